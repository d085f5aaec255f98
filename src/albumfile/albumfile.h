// Photo-album files for the two album programs: a .syasintyou file (program 1) or a
// .syasintyou2 file (program 2), each in page style 1 or 2. Program 1 style 1 is written line by
// line; the other three are filled into templates shipped beside the program. Each photo gives
// its path and comment lines made from the chosen data items.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace t4 {

struct LedgerServices;
struct LedgerState;

namespace albumfile {

inline const QString kBlankItem = QStringLiteral("（空白）");
inline const QString kNoItem = QStringLiteral("（No.）");
inline const QString kKanritiItem = QStringLiteral("施工管理値");

// The data items that a comment line can show: style 1 with "（No.）", style 2 without.
const QStringList& itemList(int style);
// Items of a comment line when nothing is stored: 9 for style 1, 12 for style 2.
const QStringList& defaultItems(int style);
int lineCount(int style);

// Stored items: each value followed by the list separator. Lines beyond the stored values stay
// "（空白）" (style 1's first line "（No.）"); a value without its separator ends the filling.
QStringList splitItems(const QString& stored, int style);
QString joinItems(const QStringList& items);

// The choices of the options dialog.
struct Options {
    int style = 1;           // 1 or 2
    QStringList items;       // the items of the style's comment lines
    int labelMode = 2;       // 0: name when there is data, 1: always the name, 2: data only
    int program = 1;         // 1 or 2; 0 none
    bool open = false;       // open the file in the album program afterwards
};

// The text of one data item for record n.
QString getsyasintyoucoment(const LedgerState& st, int n, const QString& item, const LedgerServices& svc);
// A comment line: the item's text passed through the label mode; empty for "（空白）".
QString labelledLine(const QString& item, const QString& text, int labelMode);

// A construction management value of up to five parts "item：設計値 a 実測値 b" joined by "、".
struct HyouRow {
    QString item;
    QString design;
    QString measured;
};
bool is_hyoustyle(const QString& value, QList<HyouRow>* rows = nullptr);
// The table element of the rows (1 to 5); x at 130.00 or 125.00.
QString make_hyou_string(const QList<HyouRow>& rows, bool at130);
// The table section of a record line replaced by the table element.
QString replaceTableSection(const QString& line, const QString& hyoustring);
// The record line of program 2 style 1 with its table switched on and the element put in.
QString convertToTable(const QString& line, const QString& hyoustring);

// Comment lines as one stored rich-text line (from the first font size on).
QString commentLine(const QStringList& lines);

// Five data folders of the work folder, each followed by "#%".
QString folderLine(const LedgerState& st);

// The template files below the program folder.
QString templatePath(const QString& exefolder, int program, int style);
QString tableBlockPath(const QString& exefolder);

struct WriteInput {
    const LedgerState* st = nullptr;
    const LedgerServices* svc = nullptr;
    QString exefolder;            // holds the templates
    QString output;               // the album file
    QStringList items;            // of the chosen style
    int labelMode = 2;
    // Whether the record's photo file exists; null: get_gazoufilename.
    std::function<bool(const QString&)> photoExists;
};

// The lines of each writer. A missing or short template raises plat::Error.
QStringList koujisyasintyousavee(const WriteInput& in);
QStringList koujisyasintyousavee_2(const WriteInput& in);
QStringList koujisyasintyousavee2(const WriteInput& in);
QStringList koujisyasintyousavee2_2(const WriteInput& in);
// Builds the lines of the program and style and replaces the output file at once (CP932).
void writeAlbumFile(int program, int style, const WriteInput& in);

// The album file's extension for the program (".syasintyou" / ".syasintyou2").
QString extensionOf(int program);
// The name as given, with the extension added when there is none; empty with *message when the
// name has another extension or is not a usable file name.
QString fileWithExtension(const QString& path, int program, QString* message);
// Empty when the file lies directly in the album folder, else the refusal.
QString checkTargetFolder(const QString& file, const QString& albumFolder);

}  // namespace albumfile
}  // namespace t4
