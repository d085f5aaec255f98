#include "editor/templates.h"

#include "pageengine/pagetext.h"
#include "platform/atomicfile.h"
#include "platform/cp932.h"
#include "platform/delphi.h"
#include "platform/errorchain.h"
#include "platform/pathutil.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace ed {

namespace {

struct PaperRow {
    int h1, h2, w1, w2;
    const char16_t* name;
};

// Height range, width range, name.
constexpr PaperRow kPapers[] = {
    {105, 105, 148, 149, u"A6横"}, {148, 149, 105, 105, u"A6縦"}, {128, 129, 182, 182, u"B6横"},
    {182, 182, 128, 129, u"B6縦"}, {148, 149, 210, 210, u"A5横"}, {210, 210, 148, 149, u"A5縦"},
    {182, 182, 257, 257, u"B5横"}, {257, 257, 182, 182, u"B5縦"}, {210, 210, 296, 297, u"A4横"},
    {296, 297, 210, 210, u"A4縦"}, {257, 257, 363, 363, u"B4横"}, {363, 363, 257, 257, u"B4縦"},
    {296, 297, 419, 420, u"A3横"}, {419, 420, 296, 297, u"A3縦"},
};

}  // namespace

QString paper_name(double widthmm, double heightmm) {
    const auto w = plat::delphi::round(widthmm);
    const auto h = plat::delphi::round(heightmm);
    for (const PaperRow& r : kPapers)
        if (h >= r.h1 && h <= r.h2 && w >= r.w1 && w <= r.w2) return QString::fromUtf16(r.name);
    return {};
}

QString paper_name_refusal(double widthmm, double heightmm) {
    return QStringLiteral("error #746  本ソフトでは扱えない用紙サイズです\r") +
           QStringLiteral("横%1mm  縦%2mm")
               .arg(plat::delphi::round(widthmm), 3)
               .arg(plat::delphi::round(heightmm), 3);
}

QString make_template_line(const QString& pagetext, const QString& second) {
    return pagetext + kTemplateSeparator + second;
}

bool split_template_line(const QString& line, QString& pagetext) {
    const qsizetype at = line.indexOf(kTemplateSeparator);
    if (at < 0) {
        pagetext.clear();
        return false;
    }
    pagetext = line.left(at);
    return true;
}

QString with_template_extension(const QString& name) {
    return name.toLower().endsWith(kTemplateExtension) ? name : name + kTemplateExtension;
}

QString template_name_refusal(const QString& filename, const QString& papername) {
    const QString prefix = papername + QLatin1Char('-');
    if (!papername.isEmpty() && QFileInfo(filename).fileName().contains(prefix)) return {};
    return QStringLiteral("テンプレートファイル名の中に ") + prefix + QStringLiteral(" がないと受付られません。");
}

bool is_template_path(const QString& path) { return path.toLower().endsWith(kTemplateExtension); }

void write_template_file(const QString& path, const QString& line) {
    // A template is read by its first line: a second one would be lost.
    if (const QString why = pe::pagetext_line_problem(line); !why.isEmpty())
        plat::fail(QStringLiteral("テンプレートファイル「%1」を保存できませんでした。\r").arg(QFileInfo(path).fileName()) + why);
    bool ok = true;
    QByteArray bytes = plat::toCp932(line, &ok);
    if (!ok)
        plat::fail(QStringLiteral("このページにはテンプレートファイルに保存できない文字があります。\r"
                                  "その文字を別の文字に替えてから登録してください。"));
    bytes += "\r\n";
    QString error;
    if (!plat::writeFileAtomic(path, bytes, &error))
        plat::fail(QStringLiteral("テンプレートファイル「%1」を保存できませんでした。\r%2").arg(path, error));
}

QStringList list_files_with_extension(const QString& folder, const QString& extension, bool* cut, int limit) {
    if (cut) *cut = false;
    if (folder.isEmpty()) return {};
    QDir dir(folder);
    if (!dir.exists()) return {};
    QStringList names;
    const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    const QString ext = extension.toLower();
    for (const QFileInfo& fi : entries) {
        if (!fi.fileName().toLower().endsWith(ext)) continue;
        // ".dvr" must not match ".dvrt" and the reverse: the whole suffix is compared.
        if (QLatin1Char('.') + fi.suffix().toLower() != ext) continue;
        if (names.size() >= limit) {
            if (cut) *cut = true;
            break;
        }
        names << fi.fileName();
    }
    QCollator coll;
    coll.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(names.begin(), names.end(), [&](const QString& a, const QString& b) { return coll.compare(a, b) < 0; });
    return names;
}

QStringList list_templates(const TemplateFolders& folders, bool* cut, int limit) {
    bool cutUser = false, cutShipped = false;
    QStringList names = list_files_with_extension(folders.user, kTemplateExtension, &cutUser, limit);
    QSet<QString> taken;
    for (const QString& n : names) taken.insert(n.toLower());
    for (const QString& n : list_files_with_extension(folders.shipped, kTemplateExtension, &cutShipped, limit)) {
        if (taken.contains(n.toLower())) continue;
        if (names.size() >= limit) {
            cutShipped = true;
            break;
        }
        names << n;
    }
    if (cut) *cut = cutUser || cutShipped;
    QCollator coll;
    coll.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(names.begin(), names.end(), [&](const QString& a, const QString& b) { return coll.compare(a, b) < 0; });
    return names;
}

QString template_file(const TemplateFolders& folders, const QString& name) {
    if (!folders.user.isEmpty()) {
        const QString own = plat::joinPath(folders.user, name);
        if (QFileInfo::exists(own) || folders.shipped.isEmpty()) return own;
    }
    return plat::joinPath(folders.shipped, name);
}

}  // namespace ed
