/*
 * Converts between a stored RTF subset, whose lines are parted by kLineJoint, and a QTextDocument.
 * When reading, readRuns splits the lines, hands the tables to readFontTable and readColorTable
 * and the body to one BodyReader, whose state lasts from line to line; loadStored then builds
 * paragraphs from the runs. writeStored goes the other way and emits only attribute changes. The
 * remaining functions reshape stored text for embedding in pages. Problems are appended to a
 * message list, while malformed numbers and hex escapes go to plat::fail. The dialect selects
 * messages, limits and how tables and body lines are told apart.
 */
#include "richtext/rtfruns.h"

#include "platform/cp932.h"
#include "platform/errorchain.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>

#include <optional>

namespace rtf {
namespace {

// Counts stored lines, table lines and closing brace included; the same limit holds in readRuns,
// writeStored and loadStored.
constexpr int kMaxLines = 10000;
// Shared by several loops: the steps through one body line, the digits of a number and the rounds
// over table entries.
constexpr int kMaxSteps = 10000;

// The attributes in force while reading. Control words change them at once, but a run copies them
// only when its first text or blank arrives. Sizes are in half-points, as "\fs" gives them.
struct Attributes {
    int color = 0, font = 0, size = 0;
    bool italic = false, bold = false, underline = false, strikeout = false;
    bool pendingCr = false;
};

// Pairs are replaced from left to right without overlap, so four backslashes become two, not one.
QString undoubleBackslashes(QString line) {
    return line.replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
}

int hexDigit(QChar c) {
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) return c.unicode() - '0';
    if (c >= QLatin1Char('a') && c <= QLatin1Char('f')) return c.unicode() - 'a' + 10;
    if (c >= QLatin1Char('A') && c <= QLatin1Char('F')) return c.unicode() - 'A' + 10;
    return -1;
}

// The byte of a "\'xx" escape at pos (pointing at the backslash).
char escapedByte(const QString& line, int pos) {
    // A digit missing at the end of the line counts as a wrong one, so a truncated escape fails
    // instead of being read past the end. "\'5c" gives 5 * 16 + 12 = 92, the backslash.
    const int hi = pos + 2 < line.size() ? hexDigit(line[pos + 2]) : -1;
    const int lo = pos + 3 < line.size() ? hexDigit(line[pos + 3]) : -1;
    if (hi < 0 || lo < 0) plat::fail(QStringLiteral("'%1' は正しい16進数ではありません").arg(line.mid(pos + 2, 2)));
    return char(hi * 16 + lo);
}

QByteArray plainBytes(QChar c) {
    if (c.unicode() < 0x80) return QByteArray(1, char(c.unicode()));
    return plat::toCp932(QString(c));
}

// Turns body lines into runs. A control word opens a new run unless the last one is still fresh,
// so neighbouring words share a run: "\cf1\b A\b0 B" gives a bold "A" and a plain "B", both in
// colour 1. Text is gathered as CP932 bytes, because a two-byte character may arrive as two
// separate "\'xx" escapes, and is decoded only in finish().
class BodyReader {
public:
    // numbered: the steps carry the numbers of the template-page reader in a failure.
    BodyReader(RunDocument& doc, Dialect dialect, bool numbered = false) : doc_(doc), dialect_(dialect), numbered_(numbered) {}

    // Reads one line; false when a control word outside the subset dropped the rest of it.
    bool readLine(const QString& line, bool& body, bool& ended) {
        // Everything up to and including the first "\pard" of a line is skipped. Lines before the
        // first "\pard" of the text are ignored, while later lines need none and are read from
        // their start.
        int pos = 0;
        const int pard = line.indexOf(QLatin1String("\\pard"));
        if (pard >= 0) {
            body = true;
            pos = pard + 5;
        } else if (!body) {
            return false;
        }
        // The first control word of a line opens a run even if the previous line ended in an empty
        // one. That empty run stays in the list with default attributes; a pending paragraph break
        // is still in cur_ and goes to the new run.
        fresh_ = false;
        for (int step = 0;; ++step) {
            if (step >= kMaxSteps) {
                doc_.messages << (dialect_ == Dialect::Guide ? QStringLiteral("error #o1212") : QStringLiteral("error #cg1212"));
                return true;
            }
            if (pos >= line.size()) return true;
            const QChar c = line[pos];
            // A bare brace closes the whole text; one that is part of the text arrives as "\}" and
            // is handled further down.
            if (c == QLatin1Char('}')) {
                ended = true;
                return true;
            }
            if (c != QLatin1Char('\\')) {
                ensureRun();
                // Only the first blank after control words is swallowed. In "\b  x" it starts the
                // run, and the second blank is text.
                if (c == QLatin1Char(' ') && !started_) {
                    apply();  // the blank ends the control word before it
                } else {
                    if (!started_) apply();
                    bytes_.last() += plainBytes(c);
                }
                fresh_ = false;
                ++pos;
                continue;
            }
            const QStringView rest = QStringView(line).mid(pos);
            // A plain prefix test, so the order of the branches matters: "\fs" must be tried
            // before "\f", or "\fs20" would be taken as a font word with no digits after it and
            // fail.
            auto is = [&](const char* word) { return rest.startsWith(QLatin1String(word)); };
            bool opens = true;
            if (is("\\plain")) {
                cur_ = Attributes{};
                pos += 6;
            } else if (is("\\lang")) {
                // Everything up to the next backslash is dropped, not just the language number. A
                // skip longer than kMaxSteps adds a message but is still made.
                int next = line.indexOf(QLatin1Char('\\'), pos + 5);
                if (next < 0) next = line.size();
                if (next - pos - 5 > kMaxSteps)
                    doc_.messages << (dialect_ == Dialect::Drawing ? QStringLiteral("error #ch1212") : QStringLiteral("error #aa1212"));
                pos = next;
            } else if (is("\\rquote")) {
                // The quote starts the run but leaves it fresh, so a control word directly after
                // it opens no new run; the changed attribute then waits for the next run.
                addText(plat::toCp932(QStringLiteral("’")), false);
                pos += 7;
                opens = false;
            } else if (is("\\rdblquote")) {
                addText(plat::toCp932(QStringLiteral("”")), false);
                pos += 10;
                opens = false;
            } else if (is("\\fs")) {
                // `pos += 3` steps over the word and passes pos itself by reference, so number()
                // moves it on past the digits: "\fs20" returns 20 and leaves pos five characters
                // further.
                cur_.size = number(line, pos += 3);
            } else if (is("\\cf")) {
                cur_.color = number(line, pos += 3);
            } else if (is("\\ul")) {
                const bool none = is("\\ulnone");
                cur_.underline = !none;
                pos += none ? 7 : 3;
            } else if (is("\\f")) {
                cur_.font = number(line, pos += 2);
            } else if (is("\\b")) {
                const bool off = is("\\b0");
                cur_.bold = !off;
                pos += off ? 3 : 2;
            } else if (is("\\i")) {
                const bool off = is("\\i0");
                cur_.italic = !off;
                pos += off ? 3 : 2;
            } else if (is("\\\\") || is("\\{") || is("\\}")) {
                addText(QByteArray(1, char(line[pos + 1].unicode())), true);
                pos += 2;
                opens = false;
            } else if (is("\\'")) {
                addText(QByteArray(1, escapedByte(line, pos)), true);
                pos += 4;
                opens = false;
            } else if (is("\\par")) {
                // The break is only noted here and goes to the next run that starts. Several
                // "\par" with nothing between them therefore give a single cr, and empty
                // paragraphs are not represented.
                cur_.pendingCr = true;
                pos += 4;
            } else if (is("\\strike")) {
                const bool off = is("\\strike0");
                cur_.strikeout = !off;
                pos += off ? 8 : 7;
            } else {
                // The rest of this line is given up, but the runs read so far stay and the caller
                // goes on with the next line.
                doc_.messages << (dialect_ == Dialect::Guide ? unknownControlWordMessage() : QStringLiteral("error #98763"));
                return false;
            }
            if (opens && !fresh_) addRun();
        }
    }

    void finish() {
        // Each run's bytes are complete by now, so halves of a two-byte character added by
        // separate escapes are decoded together.
        for (int i = 0; i < doc_.runs.size(); ++i) doc_.runs[i].astring = plat::fromCp932(bytes_[i]);
    }

private:
    template <class F>
    auto step(int n, F&& body) {
        // Only template pages number their steps; for the other dialects the body is called
        // directly.
        return numbered_ ? plat::guarded(n, std::forward<F>(body)) : body();
    }
    int number(const QString& line, int& pos) {
        return step(10116, [&] { return readNumber(line, pos); });
    }
    int readNumber(const QString& line, int& pos) {
        // isDigit() also accepts full-width and other Unicode digits; the test against 0x80 keeps
        // the number to ASCII.
        const int start = pos;
        while (pos < line.size() && line[pos].isDigit() && line[pos].unicode() < 0x80 && pos - start < kMaxSteps) ++pos;
        if (dialect_ == Dialect::Drawing && pos - start >= kMaxSteps && pos < line.size() && line[pos].isDigit())
            doc_.messages << QStringLiteral("error #cj1212");
        if (pos == start) plat::fail(QStringLiteral("'' は正しい整数値ではありません"));
        // A digit string too large for an int comes out as 0, which is what toInt() returns on
        // failure.
        return line.mid(start, pos - start).toInt();
    }
    void addRun() {
        // runs and bytes_ grow together: entry i of one belongs to entry i of the other, and
        // finish() relies on that.
        step(10115, [&] {
            doc_.runs.append(Run{});
            bytes_.append(QByteArray());
            fresh_ = true;
            started_ = false;
        });
    }
    // Needed for text that follows "\pard" directly, with no control word before it to open a run.
    void ensureRun() {
        if (doc_.runs.isEmpty()) addRun();
    }
    void apply() {
        Run& r = doc_.runs.last();
        r.colorno = cur_.color;
        r.fontno = cur_.font;
        r.sizeno = cur_.size;
        r.italic = cur_.italic;
        r.bold = cur_.bold;
        r.underline = cur_.underline;
        r.strikeout = cur_.strikeout;
        r.cr = cur_.pendingCr;
        // Cleared once handed over, so that one "\par" marks one run only.
        cur_.pendingCr = false;
        started_ = true;
    }
    void addText(const QByteArray& bytes, bool clearsFresh) {
        ensureRun();
        if (!started_) apply();
        bytes_.last() += bytes;
        if (clearsFresh) fresh_ = false;
    }

    RunDocument& doc_;
    Dialect dialect_;
    bool numbered_;
    Attributes cur_;
    QVector<QByteArray> bytes_;
    // True while the last run was opened by a control word on this line and nothing has cleared it
    // since; further control words then reuse that run.
    bool fresh_ = false;
    // True once the last run has taken its attributes. Until then a blank counts as the end of a
    // control word, not as text.
    bool started_ = false;
};

}  // namespace

QString unknownControlWordMessage() {
    return QStringLiteral(
        "Error #9876\n\n＜このエラーについての解説＞\n"
        "全角で小文字のリットルやm3などの特殊文字を使うとこのエラーが発生します。\n\n"
        "《外字登録の仕方》\n外字エディタでその特殊文字を外字として登録してください。\n\n"
        "《外字の使い方》\n特殊文字の代わりに登録した外字を入力してください。\n\n"
        "《お断り》\n外字を使って作った圧縮ファイルは、同じ外字を登録したパソコンでしか正しく表示されません。");
}

// Numbers are compared as text, so an entry stored as "01" does not answer to 1. With duplicate
// numbers the first entry wins.
QString RunDocument::fontName(int fontno, const QString& fallback) const {
    const QString key = QString::number(fontno);
    for (const FontEntry& f : fonts)
        if (f.number == key) return f.name;
    return fallback;
}

QColor RunDocument::color(int colorno) const {
    const QString key = QString::number(colorno);
    for (const ColorEntry& c : colors) {
        if (c.number != key) continue;
        bool ok = false;
        const uint v = c.value.toUInt(&ok, 16);  // blue, green, red
        if (!ok) return QColor(Qt::black);
        // The value is stored as bbggrr, so red is the lowest byte: "0080ff" gives red 255, green
        // 128, blue 0. An unknown number or unreadable value falls back to black.
        return QColor(int(v & 0xff), int((v >> 8) & 0xff), int((v >> 16) & 0xff));
    }
    return QColor(Qt::black);
}

bool readFontTable(const QString& line, QVector<FontEntry>* fonts, QStringList* messages, Dialect dialect) {
    // Emptied before the search, so a line without a table leaves the list empty. After a failure
    // partway, the entries read up to that point remain.
    fonts->clear();
    const bool drawing = dialect == Dialect::Drawing;
    const int at = line.indexOf(QLatin1String("\\fonttbl"));
    if (at < 0) return false;
    QString rest = line.mid(at);
    const int end = rest.indexOf(QLatin1String(";}}"));
    if (end < 0) {
        *messages << QStringLiteral("error #0459");
        return false;
    }
    // Cutting at the table's end keeps the searches below from running into body text on the same
    // line.
    rest.truncate(end + 3);
    // The drawing pages count the entries and the names' characters together.
    int steps = 0;
    for (int round = 0;; ++round) {
        if (drawing ? ++steps > kMaxSteps : round >= kMaxSteps) {
            *messages << (drawing ? QStringLiteral("error #cu1212") : QStringLiteral("error #ae1212"));
            return false;
        }
        const int open = rest.indexOf(QLatin1String("{\\f"));
        if (open < 0) return true;
        // In "{\f0\fnil\fcharset128 Name;}" the number is what stands between "{\f" and the next
        // backslash, here "0". The words after it are skipped, as the name begins after the first
        // blank.
        const int slash = rest.indexOf(QLatin1Char('\\'), open + 3);
        if (slash < 0 || slash - open - 3 > (drawing ? kMaxSteps : 1000)) {
            *messages << QStringLiteral("error #10659");
            return false;
        }
        const QString number = rest.mid(open + 3, slash - open - 3);
        const int blank = rest.indexOf(QLatin1Char(' '), slash);
        if (blank < 0) {
            *messages << QStringLiteral("error #0459");
            return false;
        }
        QByteArray name;
        int pos = blank + 1;
        for (; pos < rest.size() && rest[pos] != QLatin1Char(';'); ++pos) {
            if (drawing && ++steps > kMaxSteps) {
                *messages << QStringLiteral("error #cy1212");
                return false;
            }
            if (rest[pos] == QLatin1Char('\\')) {
                if (pos + 1 >= rest.size() || rest[pos + 1] != QLatin1Char('\'')) {
                    *messages << QStringLiteral("error #59");
                    return false;
                }
                name += escapedByte(rest, pos);
                // With the loop's own increment this passes the four characters of "\'xx".
                pos += 3;
            } else {
                name += plainBytes(rest[pos]);
            }
        }
        fonts->append({number, plat::fromCp932(name).left(1000)});
        // Resumes at the semicolon ending the name, so the next search finds the following entry.
        rest = rest.mid(pos);
    }
}

bool readColorTable(const QString& line, QVector<ColorEntry>* colors, QStringList* messages, Dialect dialect) {
    colors->clear();
    const bool drawing = dialect == Dialect::Drawing;
    const int at = line.indexOf(QLatin1String("\\colortbl"));
    if (at < 0) return false;
    const QString rest = line.mid(at);
    if (!rest.contains(QLatin1String(";}"))) {
        *messages << QStringLiteral("error #0459");
        return false;
    }
    // 9 is the length of "\colortbl". Each semicolon before the first colour adds an entry
    // numbered "0" with the value "0", which reads as black.
    int pos = 9;
    for (; pos < rest.size() && rest[pos] != QLatin1Char('\\'); ++pos) {
        if (drawing && pos - 9 >= kMaxSteps) {
            *messages << QStringLiteral("error #ck1212");
            return false;
        }
        if (rest[pos] == QLatin1Char(';')) colors->append({QStringLiteral("0"), QStringLiteral("0")});
    }
    // The usual single leading semicolon makes the first real colour number 1, which is the
    // numbering writeStored uses.
    int next = int(colors->size());
    // The letters of \red, \green and \blue after their first one, with the message for each.
    static const char* const wrongLetter[] = {"error #11", "error #121", "error #131", "error #1241-1", "error #141-1", "error #151-1",
                                              "error #161-1", "error #171", "error #1a1", "error #1b1", "error #1c1"};
    static const char* const wrongLetterDrawing[] = {"error #11",    "error #1321",  "error #131",
                                                     "error #1241-2", "error #141-2", "error #151-2",
                                                     "error #161-2", "error #171",   "error #1a1",
                                                     "error #1b1",   "error #1c1"};
    static const QLatin1String words[] = {QLatin1String("\\red"), QLatin1String("\\green"), QLatin1String("\\blue")};
    for (int round = 0; pos < rest.size(); ++round) {
        if (round >= kMaxSteps) {
            *messages << (drawing ? QStringLiteral("error #co1212") : QStringLiteral("error #ad1212"));
            return false;
        }
        if (rest[pos] == QLatin1Char('}')) return true;
        if (rest[pos] != QLatin1Char('\\')) {
            ++pos;
            continue;
        }
        // Indexes the message tables. The backslashes do not advance it, so the "e" of \red is
        // checked at 0, the "g" of \green at 2 and the last "e" of \blue at 10, the final entry.
        int letter = -1;  // "r" of \red has no message of its own
        int component[3] = {0, 0, 0};
        for (int k = 0; k < 3; ++k) {
            for (int i = 0; i < words[k].size(); ++i, ++pos) {
                if (pos >= rest.size() || rest[pos] != words[k][i]) {
                    const int at = letter < 0 ? 0 : std::min(letter, 10);
                    *messages << QString::fromLatin1(drawing ? wrongLetterDrawing[at] : wrongLetter[at]);
                    return false;
                }
                if (i > 0) ++letter;
            }
            const QChar stop = k < 2 ? QLatin1Char('\\') : QLatin1Char(';');
            // Red and green run up to the next word's backslash, blue up to its semicolon. If that
            // stop is missing, the digits stay empty, toInt() refuses them and the entry fails.
            const int end = rest.indexOf(stop, pos);
            bool ok = false;
            const QString digits = end < 0 ? QString() : rest.mid(pos, end - pos);
            component[k] = digits.size() <= 5 ? digits.toInt(&ok) : 0;
            if (!ok || component[k] < 0) {
                *messages << QStringLiteral("error #1p1");
                return false;
            }
            // After red and green, pos stays on the backslash that the next word's comparison
            // expects; after blue it steps over the semicolon.
            pos = end + (k < 2 ? 0 : 1);
        }
        auto hex = [](int v) { return QString::number(v, 16).rightJustified(2, QLatin1Char('0')); };
        // Blue comes first and each part is padded to two digits: "\red255\green128\blue0;" is
        // stored as "0080ff", the order RunDocument::color takes apart.
        colors->append({QString::number(next++), hex(component[2]) + hex(component[1]) + hex(component[0])});
    }
    // Reached when the line ends before a round meets the closing brace.
    return false;
}

RunDocument readRuns(const QString& stored, Dialect dialect) {
    RunDocument doc;
    // Template-page texts give the guard messages of the drawing pages.
    const bool templatePage = dialect == Dialect::TemplatePage;
    BodyReader reader(doc, templatePage ? Dialect::Drawing : dialect, templatePage);
    bool fontsRead = false, colorsRead = false, body = false, ended = false;
    int from = 0;
    for (int count = 0; from <= stored.size(); ++count) {
        if (count >= kMaxLines) {
            doc.messages << (dialect == Dialect::Guide ? QStringLiteral("error #n1212") : QStringLiteral("error #bcg1212"));
            break;
        }
        const int joint = stored.indexOf(kLineJoint, from);
        QString line = joint < 0 ? stored.mid(from) : stored.mid(from, joint - from);
        // Without a further joint, `from` goes one past the end and stops the loop. After a
        // trailing joint it equals the size, and the empty line this yields ends the text, as does
        // an empty line in the middle.
        from = joint < 0 ? stored.size() + 1 : joint + kLineJoint.size();
        if (line.isEmpty()) break;
        if (dialect == Dialect::Guide) {
            // Each table is looked for until it has been read once. The same line then still goes
            // to the body reader, so tables and body may share a line.
            if (!fontsRead) fontsRead = readFontTable(line, &doc.fonts, &doc.messages);
            if (!colorsRead) colorsRead = readColorTable(line, &doc.colors, &doc.messages);
            reader.readLine(line, body, ended);
            if (ended) break;
        } else if (dialect == Dialect::Drawing) {
            // A table line is read as a table alone; a later table replaces an earlier one.
            const bool fontLine = line.contains(QLatin1String("fonttbl"));
            const bool colorLine = line.contains(QLatin1String("colortbl"));
            if (fontLine) readFontTable(line, &doc.fonts, &doc.messages, dialect);
            if (colorLine) readColorTable(line, &doc.colors, &doc.messages, dialect);
            if (fontLine || colorLine) continue;
            reader.readLine(line, body, ended);
            if (ended) break;
        } else {
            // Backslashes are collapsed before a table's end is looked for; a line holding both
            // tables gives both.
            const bool fontLine = line.contains(QLatin1String("fonttbl"));
            if (fontLine)
                plat::guarded(10112, [&] {
                    // The escaped braces at the table's end are turned back into ";}}" because
                    // that is the mark readFontTable searches for; this works only after the
                    // backslashes have been collapsed.
                    readFontTable(undoubleBackslashes(line).replace(QStringLiteral(";\\}\\}"), QStringLiteral(";}}")), &doc.fonts,
                                  &doc.messages, Dialect::Drawing);
                });
            if (line.contains(QLatin1String("colortbl"))) {
                plat::guarded(10111, [&] {
                    readColorTable(undoubleBackslashes(line).replace(QStringLiteral(";\\}"), QStringLiteral(";}")), &doc.colors,
                                   &doc.messages, Dialect::Drawing);
                });
                continue;
            }
            if (fontLine) continue;
            // Must come before the collapsing below, since the pattern contains the doubled
            // backslash. A "\par" followed by a blank thus gives no break here, while one followed
            // by anything else still does.
            line.remove(QStringLiteral("\\\\par "));
            if (plat::guarded(10110, [&] { return reader.readLine(undoubleBackslashes(line), body, ended); }) && ended) break;
        }
    }
    // The runs have no text until this call decodes their bytes, so it has to follow the last
    // readLine.
    reader.finish();
    return doc;
}

namespace {

// Escapes text so that BodyReader reads it back as text. A tab becomes a blank, and other control
// characters match no branch and are left out.
QString escapeText(const QString& text) {
    QString out;
    for (QChar c : text) {
        if (c == QChar::LineSeparator || c == QChar::ParagraphSeparator) {
            out += QStringLiteral("\\par ");
        } else if (c == QLatin1Char('\\')) {
            // As its byte: "\\" before "pard" would hold the "\pard" that starts a text's body.
            out += QStringLiteral("\\'5c");
        } else if (c == QLatin1Char('{') || c == QLatin1Char('}')) {
            out += QLatin1Char('\\');
            out += c;
        } else if (c == QLatin1Char('\t')) {
            out += QLatin1Char(' ');
        } else if (c == QLatin1Char('$') || c == QLatin1Char('&')) {
            out += QStringLiteral("\\'%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        } else if (c.unicode() >= 0x20 && c.unicode() < 0x7f) {
            out += c;
        } else if (c.unicode() >= 0x80) {
            // Each CP932 byte becomes an escape of its own: "あ", bytes 82 and a0, is written
            // "\'82\'a0". Each half of a surrogate pair becomes "?", so such a character ends up
            // as two of them.
            for (char b : plat::toCp932(QString(c.isSurrogate() ? QLatin1Char('?') : c)))
                out += QStringLiteral("\\'%1").arg(uchar(b), 2, 16, QLatin1Char('0'));
        }
    }
    return out;
}

QString familyOf(const QTextCharFormat& fmt, const QTextDocument& doc) {
    const QStringList families = fmt.fontFamilies().toStringList();
    if (!families.isEmpty() && !families.first().isEmpty()) return families.first();
    return doc.defaultFont().family();
}

int sizeOf(const QTextCharFormat& fmt, const QTextDocument& doc) {
    double pt = fmt.fontPointSize();
    if (pt <= 0) pt = doc.defaultFont().pointSizeF();
    // Reached when the default font has no point size either, as with a font sized in pixels. The
    // result is in half-points: 10.5 pt gives 21, and this fallback gives 20.
    if (pt <= 0) pt = 10;
    return qRound(pt * 2);
}

std::optional<QColor> colorOf(const QTextCharFormat& fmt) {
    // No colour set is kept apart from black: the former is written as "\cf0", while an explicit
    // black gets its own table entry.
    if (!fmt.hasProperty(QTextFormat::ForegroundBrush) || fmt.foreground().style() == Qt::NoBrush) return std::nullopt;
    return fmt.foreground().color();
}

}  // namespace

QString writeStored(const QTextDocument& document, QStringList* messages, Dialect dialect) {
    // The tables stand before the body, so a first pass over all fragments collects fonts and
    // colours. The second pass uses the same familyOf and colorOf, so its indexOf calls find each
    // entry.
    QStringList fonts;
    QVector<QRgb> colors;
    for (QTextBlock b = document.begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat fmt = it.fragment().charFormat();
            const QString family = familyOf(fmt, document);
            if (!fonts.contains(family)) fonts << family;
            if (const auto c = colorOf(fmt); c && !colors.contains(c->rgb())) colors << c->rgb();
        }
    }
    if (fonts.isEmpty()) fonts << document.defaultFont().family();

    QStringList lines;
    QString head = QStringLiteral("{\\rtf1\\ansi\\ansicpg932\\deff0{\\fonttbl");
    for (int i = 0; i < fonts.size(); ++i) head += QStringLiteral("{\\f%1\\fnil\\fcharset128 %2;}").arg(i).arg(escapeText(fonts[i]));
    lines << head + QStringLiteral("}");
    // The leading semicolon is colour 0, "none set", so colors[i] has the number i + 1.
    QString table = QStringLiteral("{\\colortbl ;");
    for (QRgb c : colors) table += QStringLiteral("\\red%1\\green%2\\blue%3;").arg(qRed(c)).arg(qGreen(c)).arg(qBlue(c));
    lines << table + QStringLiteral("}");

    // Attributes are written only where they differ from these. Font and size start at -1 so that
    // the first fragment always states them; the others start at the reader's own defaults.
    int f = -1, fs = -1, cf = 0;
    bool bold = false, italic = false, ul = false, strike = false;
    bool first = true;
    for (QTextBlock b = document.begin(); b.isValid(); b = b.next()) {
        QString line = first ? QStringLiteral("\\viewkind4\\uc1\\pard") : QString();
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            const QTextCharFormat fmt = frag.charFormat();
            QString words;
            const auto c = colorOf(fmt);
            const int ncf = c ? int(colors.indexOf(c->rgb())) + 1 : 0;
            if (ncf != cf) words += QStringLiteral("\\cf%1").arg(cf = ncf);
            // DemiBold and anything heavier is stored as bold.
            const bool nb = fmt.fontWeight() >= QFont::DemiBold;
            if (nb != bold) words += (bold = nb) ? QStringLiteral("\\b") : QStringLiteral("\\b0");
            if (fmt.fontItalic() != italic) words += (italic = fmt.fontItalic()) ? QStringLiteral("\\i") : QStringLiteral("\\i0");
            if (fmt.fontUnderline() != ul) words += (ul = fmt.fontUnderline()) ? QStringLiteral("\\ul") : QStringLiteral("\\ulnone");
            if (fmt.fontStrikeOut() != strike) words += (strike = fmt.fontStrikeOut()) ? QStringLiteral("\\strike") : QStringLiteral("\\strike0");
            const int nf = int(fonts.indexOf(familyOf(fmt, document)));
            if (nf != f) words += QStringLiteral("\\f%1").arg(f = nf);
            const int nfs = sizeOf(fmt, document);
            if (nfs != fs) words += QStringLiteral("\\fs%1").arg(fs = nfs);
            // This blank ends the control words and is swallowed by the reader, so a blank that
            // begins the fragment's own text survives.
            if (!words.isEmpty()) line += words + QLatin1Char(' ');
            line += escapeText(frag.text());
        }
        first = false;
        // A blank opening a line would be read as the end of the control word before it.
        if (line.startsWith(QLatin1Char(' '))) line.replace(0, 1, QStringLiteral("\\'20"));
        if (b.next().isValid()) line += QStringLiteral("\\par");
        // An empty last paragraph adds nothing; an empty line would end the text for its reader.
        if (!line.isEmpty()) lines << line;
    }
    lines << QStringLiteral("}");
    if (lines.size() > kMaxLines) {
        // The closing brace is the last line, so it goes with the surplus; the reader also stops
        // at the end of the text.
        lines.resize(kMaxLines);
        if (messages) *messages << (dialect == Dialect::Guide ? QStringLiteral("error #m1212") : QStringLiteral("error #cf1212"));
    }
    QString out;
    for (const QString& l : lines) out += l + kLineJoint;
    return out;
}

namespace {

// One stored line with each "$" and "&" that stands for itself written as its byte escape. Control
// words and symbols are copied whole, so "\\&" keeps its escaped backslash and escapes the "&",
// while "\&" and "\$" stay control symbols. The reader skips what follows "\lang" up to the next
// backslash; a "$" or "&" there becomes a blank, as an escape would end the skip early.
QString escapeSeparators(const QString& line) {
    QString out;
    out.reserve(line.size() + 16);
    bool skipping = false;
    bool endsInSymbol = false;  // the last thing copied was "\&"
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        endsInSymbol = false;
        if (c == QLatin1Char('\\')) {
            skipping = false;
            if (i + 1 >= line.size()) {
                out += c;
                break;
            }
            const QChar next = line[i + 1];
            // Without two hex digits after it, "\'" is copied as an ordinary two-character symbol.
            const bool hex = next == QLatin1Char('\'') && i + 3 < line.size() && hexDigit(line[i + 2]) >= 0 && hexDigit(line[i + 3]) >= 0;
            const qsizetype n = hex ? 4 : 2;
            out += QStringView(line).mid(i, n);
            skipping = QStringView(line).mid(i).startsWith(QLatin1String("\\lang"));
            endsInSymbol = next == QLatin1Char('&');
            i += n - 1;
        } else if (c == QLatin1Char('$') || c == QLatin1Char('&')) {
            // "A&B" becomes "A\'26B", but in "\lang1041&" the "&" turns into a blank.
            out += skipping ? QStringLiteral(" ") : QStringLiteral("\\'%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        } else {
            out += c;
        }
    }
    // "\&" before a joint or a page separator would make "&$"; the blank after it is never read.
    if (endsInSymbol) out += QLatin1Char(' ');
    return out;
}

}  // namespace

QString storedForPageText(const QString& stored) {
    QString out;
    qsizetype from = 0;
    while (from < stored.size()) {
        // The text is split at the joints so that the joints themselves are not escaped. An empty
        // line ends the copy, just as it ends the reading in readRuns.
        const qsizetype joint = stored.indexOf(kLineJoint, from);
        const QString line = joint < 0 ? stored.mid(from) : stored.mid(from, joint - from);
        if (line.isEmpty()) break;
        out += escapeSeparators(line);
        if (joint < 0) break;
        out += kLineJoint;
        from = joint + kLineJoint.size();
    }
    return out;
}

QString toTemplatePageText(const QString& stored) {
    QString out;
    out.reserve(stored.size() * 2);
    for (qsizetype i = 0; i < stored.size(); ++i) {
        if (stored[i] != QLatin1Char('\\')) {
            out += stored[i];
        } else if (i + 1 < stored.size() && stored[i + 1] == QLatin1Char('\\')) {
            // readRuns collapses doubled backslashes for template pages, so single ones are
            // doubled, and an escaped backslash becomes the byte escape "\'5c" with its own
            // backslash doubled. The text "\b A\\B" is written "\\b A\\'5cB" and collapses to "\b
            // A\'5cB".
            out += QStringLiteral("\\\\'5c");
            ++i;
        } else {
            out += QStringLiteral("\\\\");
        }
    }
    return out;
}

namespace {

// A piece of a run's text as the rich edit holds it: without the control characters the writer
// leaves out (a tab, which it writes as a blank, stays).
QString editableText(QStringView text) {
    QString out;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= 0x20 && u != 0x7f) || u == u'\t') out += c;
    }
    return out;
}

}  // namespace

void loadStored(QTextDocument* document, const QString& stored, QStringList* messages, Dialect dialect) {
    // The lines past the 10000th are not taken.
    qsizetype end = 0;
    // Moves `end` just behind the 10000th joint. If there are fewer joints, `end` becomes -1 and
    // nothing is cut.
    for (int n = 0; n < kMaxLines && end >= 0; ++n) {
        end = stored.indexOf(kLineJoint, end);
        if (end >= 0) end += kLineJoint.size();
    }
    const bool cut = end >= 0 && end < stored.size();
    if (cut && messages)
        *messages << (dialect == Dialect::Guide ? QStringLiteral("error #l1212") : QStringLiteral("error #cs1212"));
    const RunDocument runs = readRuns(cut ? stored.left(end) : stored);
    document->clear();
    QTextCursor cursor(document);
    // A paragraph begins only with text in it, so the edit never holds an empty paragraph: its
    // writer has no form for one that would read back.
    bool any = false, breakPending = false;
    for (const Run& r : runs.runs) {
        if (r.cr && any) breakPending = true;
        QTextCharFormat fmt;
        const QString family = runs.fontName(r.fontno);
        if (!family.isEmpty()) fmt.setFontFamilies({family});
        if (r.sizeno > 0) fmt.setFontPointSize(r.sizeno / 2.0);
        fmt.setFontWeight(r.bold ? QFont::Bold : QFont::Normal);
        fmt.setFontItalic(r.italic);
        fmt.setFontUnderline(r.underline);
        fmt.setFontStrikeOut(r.strikeout);
        // Colour 0 leaves the foreground unset, so that writeStored finds no colour and writes 0
        // again.
        if (r.colorno > 0) fmt.setForeground(runs.color(r.colorno));
        // A line end inside the text parts paragraphs, as it does in the edit.
        const QStringView all(r.astring);
        // "A\r\nB" splits into "A", an empty piece and "B". The empty piece inserts nothing and
        // merely leaves the break pending, so the result is two paragraphs.
        for (qsizetype from = 0; from <= all.size();) {
            qsizetype end = from;
            while (end < all.size() && all[end] != u'\n' && all[end] != u'\r') ++end;
            const QString text = editableText(all.sliced(from, end - from));
            if (!text.isEmpty()) {
                // The break is made only now that text follows, so breaks at the end of the text
                // add no paragraph.
                if (breakPending) cursor.insertBlock();
                breakPending = false;
                cursor.insertText(text, fmt);
                any = true;
            }
            if (end < all.size() && any) breakPending = true;
            from = end + 1;
        }
    }
}

QString cutAfterFirstFontSize(const QString& stored, QStringList* messages) {
    QString text = stored;
    if (!text.endsWith(kLineJoint)) text += kLineJoint;
    const int at = text.indexOf(QLatin1String("\\fs"));
    if (at < 0) return text;
    // Everything up to the first "\fs" and its digits is dropped: "...\fs20 ABC" leaves " ABC". In
    // text from writeStored this removes the tables and the first fragment's other control words,
    // because "\fs" is written last among them.
    text = text.mid(at + 3);
    int digits = 0;
    while (digits < text.size() && digits < 6 && text[digits].isDigit()) ++digits;
    // Counting stops at six, which is enough to tell that there are more than five digits; then a
    // message is added and only the first five are removed.
    if (digits == 6) {
        if (messages) *messages << QStringLiteral("error #2235");
        return text.mid(5);
    }
    return text.mid(digits);
}

QString richeditToRtfLine(const QTextDocument& document, QStringList* messages) {
    return cutAfterFirstFontSize(writeStored(document, messages, Dialect::TemplatePage), messages);
}

}  // namespace rtf
