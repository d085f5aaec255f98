// The formats of the files the user keeps, in one table: what each cannot hold (line breaks,
// tabs, its separators, characters its encoding lacks or changes), how a value that comes from
// outside is made to fit, and which source files write it. A field takes its check from the
// formats its value reaches: a value is refused, naming the field and the character, for what
// any of them cannot hold, before anything is written.
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace plat {

enum class Kept : std::uint8_t {
    ledger,              // 成果元帳 (.moto): one value a line
    ledgerRecord,        // its photo record lines: fields closed by "%#"
    ledgerList,          // its head lines: items closed by "\"!%"
    deliveryEdits,       // the delivery data screens' values, packed into the ledger
    treeText,            // the album tree: a folder a line, its level in leading tabs
    classificationPath,  // 工種, 種別 and 細別 joined by "■" (the album tree's path, recent lists)
    treeCaption,         // a folder as the tree shows it: a trailing "(12)" is its photo count
    excelSide,           // the spreadsheet export's side data (写真保存場所簡略表現2.txt)
    excelShortNames,     // the short names of photo folders (写真保存場所簡略表現.txt)
    workbook,            // the exported .xlsx, read back trimmed
    photoXml,            // PHOTO.XML
    deliveryXml,         // INDEX_C.XML and the other XML files of a delivery
    pageText,            // page texts of drawings, templates and views (pe::pagetext_value_problem)
    tableCell,           // a table cell inside a page text (pe::pagetext_cell_problem)
    rulesFile,           // 使用条件.txt: a rule a line, fields closed by "#$"
    phraseLists,         // 語句マスター2 and 語句マスターoriginal.txt: phrase and group lists
    palette,             // colordata.txt, sensyudata.txt
    ini,                 // settings files (CP932 INI)
    guideFile,           // _zguidestring.txt
    sorterLists,         // the sorter's destination list and sorting data files
    albumFile,           // the photo-album files for the album programs
    lineList,            // other CP932 lists, a value a line (保存場所リスト, ...)
    pictures,            // photo and drawing copies, reduced copies, TIFF pages: no typed value
    photoChecks,         // the verdict store: paths and stamps the program makes
    viewerCopy,          // the viewer copied onto a medium: paths the program makes
    pictureFolders,      // the folders the editor's image dialog took pictures from, a path a line
};

// How a value from outside (a delivery being viewed, a folder name, a third-party file) is made
// to fit a format: a line break, tab or other control character becomes a blank; a character of
// a separator becomes its full-width form (or "■" becomes "□"), and so do the brackets of a
// trailing count group ("(2)" becomes "（2）"); a value of blanks only becomes 「（名前なし）」; a
// character CP932 changes becomes the one it reads back as, one it lacks becomes "？".
enum class Outside : std::uint8_t {
    neutralise,  // as above
    refuse,      // a file name or path: refused with a word, never changed
    none,        // nothing typed or imported reaches it
};

struct KeptFormat {
    Kept id;
    QString name;            // as a refusal names it
    QStringList reserved;    // sequences a value may not hold
    bool lineBreaks = true;  // a CR or LF cannot be held
    bool tabs = false;       // a tab cannot be held
    // A control character other than tab, CR and LF (U+0000-U+001F, U+007F) cannot be held: it
    // is invisible in a field and no XML file can carry it.
    bool controls = true;
    bool edgeTabs = false;   // a tab at either end is lost on reading (values read trimmed)
    // A trailing group of digits, blanks and hyphens in round brackets ("(12)", "()") is taken
    // for a count and dropped where the name is used.
    bool countSuffix = false;
    bool blanksOnly = false; // a value of blanks only cannot be held: it is read back as none
    bool trimmed = false;    // blanks and tabs at either end are lost on reading
    bool cp932 = true;       // kept in CP932: a character must read back as itself
    // The reserved sequences are also refused where they form with the separators written
    // before and after the value (page texts); `before` and `after` are those separators.
    QStringList before, after;
    Outside outside = Outside::neutralise;
    QString rule;            // the routine that applies the row where it is not fieldProblem
    QStringList writers;     // source files under src/ that write it
};

// Every row, in the order of Kept.
const std::vector<KeptFormat>& keptFormats();
const KeptFormat& keptFormat(Kept id);

// A set of formats: those a field's value reaches.
class Reaches {
public:
    constexpr Reaches() = default;
    constexpr Reaches(std::initializer_list<Kept> ids) {
        for (Kept k : ids) bits_ |= bit(k);
    }
    constexpr Reaches operator|(Reaches o) const { return fromBits(bits_ | o.bits_); }
    constexpr bool has(Kept k) const { return bits_ & bit(k); }
    constexpr bool empty() const { return bits_ == 0; }
    std::vector<Kept> list() const;

private:
    static constexpr std::uint64_t bit(Kept k) { return std::uint64_t(1) << unsigned(k); }
    static constexpr Reaches fromBits(std::uint64_t b) {
        Reaches r;
        r.bits_ = b;
        return r;
    }
    std::uint64_t bits_ = 0;
};

// The first thing in a value that one of the formats cannot hold.
struct Unheld {
    enum Kind : std::uint8_t { none, lineBreak, tab, control, sequence, countSuffix, blanksOnly, noCp932, cp932Changes };
    Kind kind = none;
    Kept format = Kept::ledger;
    QString what;     // the character (a surrogate pair whole) or the sequence
    QString instead;  // for cp932Changes: the character it would read back as
    explicit operator bool() const { return kind != none; }
};
// Without `charset`, only line breaks, tabs and sequences are looked for.
Unheld firstUnheld(QStringView value, Reaches formats, bool charset = true);
// The first character CP932 lacks or changes.
Unheld firstCp932Unheld(QStringView value);

// Empty when every format the value reaches can hold it; else the refusal, in Japanese, naming
// the field and the character or sequence, e.g. 「写真タイトルに「𠮷」(U+20BB7) は使えません。…」.
QString fieldProblem(const QString& field, const QString& value, Reaches formats);
// The refusal for what firstUnheld found.
QString unheldMessage(const QString& field, const Unheld& u);

// A value from outside made to fit every format it reaches, as the table says. Formats whose
// outside values are refused, and page texts (neutralised by their own rule), are skipped.
QString neutralise(const QString& value, Reaches formats);

// A character as a message names it: 「𠮷」(U+20BB7); a tab, a line break or another control
// character by its name and code, 制御文字(U+0001).
QString characterForMessage(QStringView c);
// A control character other than tab, CR and LF.
bool isControlCharacter(QChar c);
// The characters of a list as a message shows them: a control character named as above, any
// other as it is.
QStringList visibleCharacters(const QStringList& characters);

// The character CP932 gives back for c (a surrogate pair whole): c itself when it reads back
// unchanged, another for one CP932 changes (〜 gives ～), empty when CP932 has no form for it.
QString cp932ReadsBackAs(QStringView c);

// Whether `file` (a path under src/) is a writer of a row.
bool isRegisteredWriter(const QString& file);

}  // namespace plat
