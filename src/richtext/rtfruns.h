// Rich-text runs: stored texts (RTF lines joined by "$$%%&&") read into runs of one format each,
// and a QTextDocument written back to the same RTF subset.
#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <QVector>

class QTextDocument;

namespace rtf {

// The joint after every stored RTF line.
inline const QString kLineJoint = QStringLiteral("$$%%&&");

struct Run {
    int colorno = 0;
    int fontno = 0;
    int sizeno = 0;  // half points
    bool italic = false;
    bool bold = false;
    bool underline = false;
    bool strikeout = false;
    QString astring;
    bool cr = false;  // the run begins a new line
};

struct FontEntry {
    QString number;
    QString name;
};
struct ColorEntry {
    QString number;
    QString value;  // blue, green, red as six hex digits; "0" for the automatic entry
};

// How the stored text is prepared before the body reader sees it.
enum class Dialect {
    Guide,         // guide texts
    TemplatePage,  // template-page text boxes: doubled backslashes collapsed, "\\par " dropped
    // Multi-line texts of drawing pages: read as guide texts are (a typed backslash stays one),
    // with the page engine's guard messages; the tables are read from every line holding one.
    Drawing,
};

// Message shown for a control word outside the subset.
QString unknownControlWordMessage();

// The result of reading a stored text. Guard messages are collected in `messages` for the caller
// to show; reading goes on as far as it can.
class RunDocument {
public:
    QVector<Run> runs;
    QVector<FontEntry> fonts;
    QVector<ColorEntry> colors;
    QStringList messages;

    // Font-table name of a font number; `fallback` when the number is not in the table.
    QString fontName(int fontno, const QString& fallback = QString()) const;
    // Colour of a colour number; black when the table is empty or the number is missing.
    QColor color(int colorno) const;
};

// Reads a stored text. A number without digits or a bad "\'" escape raises plat::Error.
RunDocument readRuns(const QString& stored, Dialect dialect = Dialect::Guide);

// Reads one colour table line into entries (false and a message when it is malformed).
bool readColorTable(const QString& line, QVector<ColorEntry>* colors, QStringList* messages,
                    Dialect dialect = Dialect::Guide);
// Reads one font table line into entries.
bool readFontTable(const QString& line, QVector<FontEntry>* fonts, QStringList* messages,
                   Dialect dialect = Dialect::Guide);

// Writes a document as a stored text of the subset: font table, colour table, one body line a
// paragraph, each line followed by the joint. Text outside CP932 becomes '?'; "$" and "&" of the
// text are written as byte escapes, so the text never holds the separators of a page text.
// At most 10000 lines are written; past them the text stops with "error #m1212" (guide texts)
// or "error #cf1212" (drawing and template-page texts) in messages.
QString writeStored(const QTextDocument& document, QStringList* messages = nullptr, Dialect dialect = Dialect::Guide);
// A stored text as a page text may carry it: each "$" and "&" that stands for itself written as a
// byte escape (control symbols such as "\&" kept) and the text cut at its first empty line (where
// reading stops anyway). Reads the same as the input, and is its own result.
QString storedForPageText(const QString& stored);
// A stored text in the form template-page text boxes keep: backslashes doubled, a typed
// backslash written as the escape of its byte so that a typed "\par " is not taken for a break.
QString toTemplatePageText(const QString& stored);
// Fills a document from a stored text (what loading it into the rich edit shows). At most 10000
// lines are taken; past them "error #l1212" (guide texts) or "error #cs1212" (drawing texts) goes
// to messages.
void loadStored(QTextDocument* document, const QString& stored, QStringList* messages = nullptr,
                Dialect dialect = Dialect::Guide);
// The stored form of the album-file export: the stored text from after the first font size on.
QString richeditToRtfLine(const QTextDocument& document, QStringList* messages = nullptr);
// The same cut applied to a stored text.
QString cutAfterFirstFontSize(const QString& stored, QStringList* messages = nullptr);

}  // namespace rtf
