// Template drawings (.dvrt): one page kept as the first line of a CP932 file, the template line
// (page text, "$#&$", a second part that readers ignore). Their names carry the paper they are
// for ("A4縦-..."), and the template folder lists them for the start dialog.
#pragma once

#include <QString>
#include <QStringList>

namespace ed {

inline const QString kTemplateSeparator = QStringLiteral("$#&$");
inline const QString kTemplateDummy = QStringLiteral("dumystring");
inline const QString kTemplateExtension = QStringLiteral(".dvrt");
inline const QString kTemplateFolderName = QStringLiteral("テンプレート");
// Save dialog filter of templates.
inline const QString kTemplateFilter = QStringLiteral("テンプレート(*.dvrt)");

// Name of a paper size in millimetres ("A4縦", "A3横", ...); empty when it has none. The sides
// are rounded to whole millimetres first.
QString paper_name(double widthmm, double heightmm);
// The text of the refusal of a paper without a name.
QString paper_name_refusal(double widthmm, double heightmm);

// Page text + "$#&$" + second part.
QString make_template_line(const QString& pagetext, const QString& second = kTemplateDummy);
// The page text of a template line; false when the line has no "$#&$".
bool split_template_line(const QString& line, QString& pagetext);

// The file name of a registration as typed: ".dvrt" appended unless the name already ends so
// (compared in lower case).
QString with_template_extension(const QString& name);
// Empty when the name (without folder) holds paper + "-"; else the refusal message.
QString template_name_refusal(const QString& filename, const QString& papername);
// Whether the path names a template drawing (".dvrt" in any case).
bool is_template_path(const QString& path);

// Writes the line as the file's only line, atomically. Throws plat::Error with the reason.
void write_template_file(const QString& path, const QString& line);

// Names of the files with the extension (".dvr" or ".dvrt", in any case) in the folder, sorted,
// folders left out; an empty or missing folder gives none. At most `limit` are listed; *cut
// tells whether more were there.
QStringList list_files_with_extension(const QString& folder, const QString& extension, bool* cut = nullptr,
                                      int limit = 10000);

// The templates offered: the shipped ones of the program and the ones the user registered, which
// are kept in the user's data folder (a program folder may be read-only). A user's template
// stands in for a shipped one of the same name (letter case ignored). An empty folder is none.
struct TemplateFolders {
    QString shipped;
    QString user;
};
// Names of both folders' templates, sorted, each name once; *cut as list_files_with_extension.
QStringList list_templates(const TemplateFolders& folders, bool* cut = nullptr, int limit = 10000);
// The file of a listed name: the user's when it is there, else the shipped one.
QString template_file(const TemplateFolders& folders, const QString& name);

}  // namespace ed
