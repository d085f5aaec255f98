/*
 * Writes rows of text as a one-sheet .xlsx file and reads the first sheet of a workbook back into
 * a sparse Sheet of texts. Zip work goes through a function table loaded from a separate library,
 * and both directions fail with a message when it cannot be loaded. Reading first finds the parts
 * through the workbook's relationships, then loads shared strings and styles ahead of the sheet,
 * because cells point into both by index. Parts are inflated in chunks one after another, and they
 * share one ReadCost so that the total bound covers the whole workbook.
 */
#include "spreadsheet/xlsxfile.h"

#include "spreadsheet/zipmodule.h"

#include "platform/delphi.h"
#include "platform/lazylibrary.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <cmath>
#include <functional>
#include <iterator>

namespace t4::xlsx {

namespace {
// The full grid of the .xlsx format, columns A to XFD. A row number or cell reference outside it
// is refused even for an empty cell, whereas the caller's Limits apply just to cells with text.
constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;

const ZipModule* zipModule() {
    // Runs once, on the first call, and its result is kept for the life of the process, a failed
    // load included. The library object is static too, so it lives as long as the table taken from
    // it.
    static const ZipModule* const module = [] {
        static plat::LazyLibrary lib(TESSEL_ZIP_MODULE);
        return lib.moduleTable<ZipModule>(kZipModuleEntry);
    }();
    return module;
}

QString zipModuleMissing() {
    return QStringLiteral("Excelブックの読み書き機能（%1）を読み込めません。").arg(QLatin1String(TESSEL_ZIP_MODULE));
}
}  // namespace

// Row and column count from 0. A cell that was not set and a row that does not exist both read as
// empty text.
QString Sheet::text(int row, int column) const {
    const auto r = cells_.constFind(row);
    return r == cells_.cend() ? QString() : r->value(column);
}

// Relies on set() erasing a row once its last cell goes; otherwise the last key could name a row
// without text.
int Sheet::rowCount() const { return cells_.isEmpty() ? 0 : cells_.lastKey() + 1; }

void Sheet::set(int row, int column, const QString& text) {
    // Empty text is stored as absence, so setting it removes the cell and, with the last cell, the
    // row.
    if (text.isEmpty()) {
        const auto r = cells_.find(row);
        if (r == cells_.end()) return;
        r->remove(column);
        if (r->isEmpty()) cells_.erase(r);
        return;
    }
    cells_[row].insert(column, text);
}

// A line ends at its last filled cell and gaps before that are padded: text in B and D alone gives
// four entries, the first and third empty. Callers must therefore expect lines shorter than
// `columns`, and empty lists for empty rows. Stopping at the first column out of range works
// because the keys come in rising order.
QList<QStringList> Sheet::rows(int columns) const {
    QList<QStringList> out(rowCount());
    for (auto r = cells_.cbegin(); r != cells_.cend(); ++r) {
        QStringList& line = out[r.key()];
        for (auto c = r->cbegin(); c != r->cend() && c.key() < columns; ++c) {
            while (line.size() < c.key()) line.append(QString());
            line.append(c.value());
        }
    }
    return out;
}

// Letters act as digits 1 to 26 without a zero, hence the c - 1 at each step. Column 27 starts
// with c = 28: 27 % 26 = 1 gives B, then c = 27 / 26 = 1 gives A, so the name is "AB".
QString columnName(int column) {
    QString name;
    for (int c = column + 1; c > 0; c = (c - 1) / 26) name.prepend(QChar('A' + (c - 1) % 26));
    return name;
}

// The reverse of columnName for the letters at the front of a reference; the digits after them are
// ignored. "AB12" gives 1, then 1 * 26 + 2 = 28, so the result is 27. Without leading letters it
// is -1, and past column XFD it is -2.
int columnOf(const QString& ref) {
    int col = 0;
    int i = 0;
    for (; i < ref.size(); ++i) {
        char16_t u = ref[i].unicode();
        if (u >= 'a' && u <= 'z') u -= 'a' - 'A';
        if (u < 'A' || u > 'Z') break;
        col = col * 26 + (u - 'A' + 1);
        // Tested at each letter, so a long run of letters ends here before the number can
        // overflow.
        if (col > kMaxColumns) return -2;
    }
    return i == 0 ? -1 : col - 1;
}

namespace {

int hexValue(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') return u - u'0';
    if (u >= u'a' && u <= u'f') return u - u'a' + 10;
    if (u >= u'A' && u <= u'F') return u - u'A' + 10;
    return -1;
}

// The code of an escape "_xHHHH_" at position i, -1 when none stands there.
int escapeAt(const QString& t, qsizetype i) {
    // The length is tested first because the other tests look up to six characters ahead. Just the
    // full form of seven characters counts, so "_x41_" is not decoded.
    if (i + 7 > t.size() || t[i] != u'_' || t[i + 1] != u'x' || t[i + 6] != u'_') return -1;
    int code = 0;
    for (qsizetype k = i + 2; k < i + 6; ++k) {
        const int h = hexValue(t[k]);
        if (h < 0) return -1;
        code = code * 16 + h;
    }
    return code;
}

// Whether a text at position i could be taken for an escape: "_x", one to four hexadecimal
// digits and "_" (Calc reads the shorter forms as escapes too).
bool escapeLike(const QString& t, qsizetype i) {
    // The shortest such form, "_x1_", has four characters, so i + 3 has to be a valid index.
    if (i + 3 >= t.size() || t[i] != u'_' || t[i + 1] != u'x') return false;
    qsizetype k = i + 2;
    while (k < t.size() && k < i + 6 && hexValue(t[k]) >= 0) ++k;
    // At least one digit is required, and the underscore has to follow within four: in "_x00041_"
    // the scan stops at the fifth digit, so this is no escape.
    return k > i + 2 && k < t.size() && t[k] == u'_';
}

// What an XML 1.0 document cannot hold as a character.
bool xmlCannotHold(const QString& t, qsizetype i) {
    const char16_t u = t[i].unicode();
    if (u < 0x20) return u != u'\t' && u != u'\n' && u != u'\r';
    if (u == 0xFFFE || u == 0xFFFF) return true;
    // A surrogate passes when its partner stands next to it, so both halves of a pair stay as they
    // are and a lone half is escaped.
    if (QChar::isHighSurrogate(u)) return i + 1 >= t.size() || !t[i + 1].isLowSurrogate();
    if (QChar::isLowSurrogate(u)) return i == 0 || !t[i - 1].isHighSurrogate();
    return false;
}

// Padded to four digits because escapeAt accepts no other length: code 7 becomes "_x0007_".
QString escapeOf(char16_t u) {
    return QStringLiteral("_x") + QString::number(uint(u), 16).toUpper().rightJustified(4, QLatin1Char('0')) + QLatin1Char('_');
}

}  // namespace

// Text that already looks like an escape gets its underscore escaped, so it survives the way back.
// "_x0041_" is written as "_x005F_x0041_"; reading decodes the first seven characters to "_" and
// keeps "x0041_" as it stands.
QString escapeCellText(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (xmlCannotHold(text, i) || escapeLike(text, i)) out += escapeOf(text[i].unicode());
        else out += text[i];
    }
    return out;
}

QString unescapeCellText(const QString& text) {
    if (!text.contains(QStringLiteral("_x"))) return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int code = escapeAt(text, i);
        if (code < 0) {
            out += text[i];
            continue;
        }
        out += QChar(char16_t(code));
        // Together with the loop's own step this moves on by seven characters. The decoded
        // character is not looked at again, so it cannot become the start of another escape.
        i += 6;
    }
    return out;
}

// --- writing --------------------------------------------------------------------------------

namespace {

// Goes over the rows twice, because the column widths have to stand in the document before the
// sheet data.
QByteArray sheetXml(const QList<QStringList>& rows, const std::function<void(int)>& progress) {
    QList<double> widths;
    for (const QStringList& row : rows) {
        for (int c = 0; c < row.size(); ++c) {
            // Width in characters: full-width characters count two.
            double w = 0;
            // Half-width katakana lie above 0x100 but are narrow, so they count one. "ab漢" comes
            // to 1 + 1 + 2 = 4.
            for (const QChar ch : row[c]) w += ch.unicode() < 0x100 || (ch.unicode() >= 0xff61 && ch.unicode() <= 0xff9f) ? 1 : 2;
            while (widths.size() <= c) widths.append(0);
            widths[c] = std::max(widths[c], w);
        }
    }
    QByteArray out;
    QXmlStreamWriter x(&out);
    x.writeStartDocument(QStringLiteral("1.0"), true);
    x.writeStartElement(QStringLiteral("worksheet"));
    x.writeDefaultNamespace(QStringLiteral("http://schemas.openxmlformats.org/spreadsheetml/2006/main"));
    if (!widths.isEmpty()) {
        x.writeStartElement(QStringLiteral("cols"));
        for (int c = 0; c < widths.size(); ++c) {
            x.writeStartElement(QStringLiteral("col"));
            x.writeAttribute(QStringLiteral("min"), QString::number(c + 1));
            x.writeAttribute(QStringLiteral("max"), QString::number(c + 1));
            // Two characters of margin are added and the width is capped at 100: a longest text of
            // 4 gives 6, one of 150 gives 100.
            x.writeAttribute(QStringLiteral("width"), QString::number(std::min(100.0, widths[c] + 2)));
            x.writeAttribute(QStringLiteral("customWidth"), QStringLiteral("1"));
            x.writeEndElement();
        }
        x.writeEndElement();
    }
    x.writeStartElement(QStringLiteral("sheetData"));
    for (int r = 0; r < rows.size(); ++r) {
        x.writeStartElement(QStringLiteral("row"));
        x.writeAttribute(QStringLiteral("r"), QString::number(r + 1));
        for (int c = 0; c < rows[r].size(); ++c) {
            // Leaving out empty cells shifts nothing, since each written cell names its own
            // position.
            if (rows[r][c].isEmpty()) continue;
            // Every cell is a text cell, so codes such as 0012 keep their leading zeros.
            x.writeStartElement(QStringLiteral("c"));
            x.writeAttribute(QStringLiteral("r"), columnName(c) + QString::number(r + 1));
            x.writeAttribute(QStringLiteral("t"), QStringLiteral("inlineStr"));
            x.writeStartElement(QStringLiteral("is"));
            x.writeStartElement(QStringLiteral("t"));
            // Without this a reader may drop blanks at the start and end of the text.
            x.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
            x.writeCharacters(escapeCellText(rows[r][c]));
            x.writeEndElement();
            x.writeEndElement();
            x.writeEndElement();
        }
        x.writeEndElement();
        // Counts rows turned into XML, so 100 is reached before the zip file is written. Three
        // rows give 33, 67 and 100; with no rows the loop does not run and nothing is divided by
        // zero.
        if (progress) progress(int(plat::delphi::round(100.0 * (r + 1) / rows.size())));
    }
    x.writeEndElement();
    x.writeEndElement();
    x.writeEndDocument();
    return out;
}

}  // namespace

bool writeTextSheet(const QString& path, const QList<QStringList>& rows, QString* why,
                    const std::function<void(int)>& progress) {
    const ZipModule* zip = zipModule();
    if (!zip) {
        if (why) *why = zipModuleMissing();
        return false;
    }
    // The workbook is built beside its target, so a failed write leaves the previous file alone. A
    // leftover from an earlier attempt is removed first.
    const QString temp = path + QStringLiteral(".part");
    QFile::remove(temp);
    // The smallest set of parts that makes a workbook: content types, relationships, the workbook
    // and one sheet. Shared strings and styles are not needed because the cells carry their text
    // inline. The names and ids have to agree across these entries, as rId1 leads from one part to
    // the next.
    const ZipEntryData entries[] = {
        {QStringLiteral("[Content_Types].xml"),
         "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
         "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
         "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
         "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
         "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
         "<Override PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
         "</Types>"},
        {QStringLiteral("_rels/.rels"),
         "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" Target=\"xl/workbook.xml\"/>"
         "</Relationships>"},
        {QStringLiteral("xl/workbook.xml"),
         "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
         "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
         "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
         "<sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {QStringLiteral("xl/_rels/workbook.xml.rels"),
         "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
         "</Relationships>"},
        {QStringLiteral("xl/worksheets/sheet1.xml"), sheetXml(rows, progress)},
    };
    bool ok = zip->write(temp, entries, std::size(entries));
    if (ok) {
        // QFile::rename does not replace an existing file, so the old one has to go first. If it
        // cannot be removed, the rename fails and the error below is reported.
        QFile::remove(path);
        ok = QFile::rename(temp, path);
    }
    if (!ok) {
        QFile::remove(temp);
        if (why) *why = QStringLiteral("下記のファイルを作成できません。\n   ") + path;
    }
    return ok;
}

// --- reading --------------------------------------------------------------------------------

namespace {

// What became of one part of the workbook.
enum class Entry { ok, missing, broken, duplicate, unsupported, tooLarge, tooLargeTotal, longRun };

// The workbook's zip file opened for reading.
struct OpenZip {
    const ZipModule& module;
    void* zip;
    // Owns the handle, so each return of readFirstSheet closes the file. Pass it by reference: a
    // copy would close the same handle a second time.
    ~OpenZip() { module.close(zip); }
};

// One part of the workbook read token by token. Its inflated bytes go to the XML reader a chunk
// at a time and only when the reader asks for more, so a token that never ends (a sheet of
// blanks) is stopped after `runBytes` instead of being gathered whole.
class Part {
public:
    // Keeps references to all three, so they have to outlive the part. Reads name just the zip
    // handle and not an entry, which is why one part is finished before the next is opened.
    Part(const OpenZip& zip, const Limits& limits, ReadCost& cost) : zip_(zip), limits_(limits), cost_(cost) {}
    Part(const Part&) = delete;
    Part& operator=(const Part&) = delete;

    Entry open(const QString& name) {
        switch (zip_.module.openEntry(zip_.zip, name, limits_.entryBytes)) {
            case ZipEntryOpen::opened: return Entry::ok;
            case ZipEntryOpen::missing: return Entry::missing;
            case ZipEntryOpen::duplicate: return Entry::duplicate;
            case ZipEntryOpen::unsupported: return Entry::unsupported;
            case ZipEntryOpen::tooLarge: return Entry::tooLarge;
            case ZipEntryOpen::broken: break;
        }
        return Entry::broken;
    }

    // The next token; false at the end of the part, on an error and past a bound.
    bool next() {
        for (;;) {
            x.readNext();
            // A premature end is how QXmlStreamReader asks for more data: a chunk is added and the
            // same token tried again. Any other result is a token, the end or a real fault.
            if (x.error() != QXmlStreamReader::PrematureEndOfDocumentError) {
                run_ = 0;
                return !x.atEnd();
            }
            // When no more bytes come, the premature end stays set in the reader, so a part cut
            // off in the middle of its XML is reported as broken by state().
            if (!feed()) return false;
        }
    }

    // After the last next(): ok when the part ended well or was left early without a fault.
    Entry state() const {
        // Has to come first: after a stop the XML reader is left with a premature end as well,
        // which would hide the real reason behind "broken".
        if (stop_ != Entry::ok) return stop_;
        return x.hasError() ? Entry::broken : Entry::ok;
    }

    // Text of the element the reader stands on (its start), ending on its end.
    QString elementText() {
        QString text;
        // Nested elements are followed by depth and their text is included. On a fault the loop
        // ends with the text gathered so far, so the result counts only once state() is ok.
        for (int depth = 1; depth > 0 && next();) {
            if (x.isStartElement()) ++depth;
            else if (x.isEndElement()) --depth;
            else if (x.isCharacters()) text += x.text();
        }
        return text;
    }

    // Text of the runs <t> inside the element the reader stands on, without the phonetic runs
    // <rPh>; ends on its end.
    QString runsText() {
        QString text;
        // Counters tell whether the reader is inside a text element and outside a phonetic one. A
        // cell with the text 東 and the phonetic run ヒガシ gives just 東; rich text split into several
        // runs is joined.
        int rph = 0, t = 0;
        for (int depth = 1; depth > 0 && next();) {
            if (x.isStartElement()) {
                ++depth;
                if (x.name() == u"rPh") ++rph;
                else if (x.name() == u"t") ++t;
            } else if (x.isEndElement()) {
                --depth;
                if (x.name() == u"rPh") --rph;
                else if (x.name() == u"t") --t;
            } else if (x.isCharacters() && rph == 0 && t > 0) {
                text += x.text();
            }
        }
        return text;
    }

    // Ends on the end tag of the element it started in, so the caller's own depth count does not
    // see that element.
    void skip() {
        for (int depth = 1; depth > 0 && next();) {
            if (x.isStartElement()) ++depth;
            else if (x.isEndElement()) --depth;
        }
    }

    // Inflates what the parse left of the part, so that its length and check sum are checked.
    void drain() {
        // These bytes bypass the XML reader, so the run bound does not apply to them, but they
        // still count towards the total.
        for (QByteArray chunk; pull(chunk);) {}
    }

    QXmlStreamReader x;

private:
    static constexpr qint64 kChunk = 64 * 1024;

    bool feed() {
        // Setting stop_ makes the pull below return false, which ends next(). The test comes
        // before each chunk, so a single token can exceed runBytes by up to one chunk.
        if (run_ >= limits_.runBytes && stop_ == Entry::ok) stop_ = Entry::longRun;
        QByteArray chunk;
        if (!pull(chunk)) return false;
        run_ += chunk.size();
        x.addData(chunk);
        return true;
    }

    // The next chunk of the part; false at its end, on a fault and past a bound.
    bool pull(QByteArray& chunk) {
        if (ended_ || stop_ != Entry::ok) return false;
        chunk.resize(kChunk);
        const qint64 n = zip_.module.read(zip_.zip, chunk.data(), kChunk);
        // A negative count is a fault and zero is the end of the part. Both set ended_, so the
        // module is not asked again.
        if (n < 0) stop_ = Entry::broken;
        if (n <= 0) {
            ended_ = true;
            return false;
        }
        // Added before the comparison, so the reported cost includes the chunk that went over;
        // that chunk is not handed to the parser.
        cost_.inflated += n;
        if (cost_.inflated > limits_.totalBytes) {
            stop_ = Entry::tooLargeTotal;
            return false;
        }
        chunk.truncate(n);
        return true;
    }

    const OpenZip& zip_;
    const Limits& limits_;
    ReadCost& cost_;
    qint64 run_ = 0;  // bytes handed over since the last token
    bool ended_ = false;
    Entry stop_ = Entry::ok;
};

// Reads the part `name` through `parse`, and the rest of it unless the parse says it need not;
// what became of it.
Entry readPart(const OpenZip& zip, const Limits& limits, ReadCost& cost, const QString& name,
               const std::function<bool(Part&)>& parse) {
    Part part(zip, limits, cost);
    const Entry opened = part.open(name);
    if (opened != Entry::ok) return opened;
    // Draining can still turn a good parse into a broken part, so what `parse` collected is valid
    // only if the returned state is ok. A parse that has already found a reason to refuse returns
    // false and saves this work.
    if (parse(part)) part.drain();
    return part.state();
}

bool sharedStrings(Part& p, QStringList& out) {
    while (p.next()) {
        // Empty strings are appended too: cells refer to this list by position, and leaving one
        // out would shift all those after it.
        if (p.x.isStartElement() && p.x.name() == u"si") out.append(unescapeCellText(p.runsText()));
    }
    return true;
}

bool isDateFormatCode(QString code) {
    // Quoted text, bracketed sections and escaped characters are literals or settings, so their
    // letters must not count: 0"day" is no date.
    code.remove(QRegularExpression(QStringLiteral("\"[^\"]*\"|\\[[^\\]]*\\]|\\\\.")));
    // "General" (Calc writes it as a custom format) is no date, though it holds "ge".
    code = code.toLower().remove(QStringLiteral("general"));
    // The letter m is not tested because it also stands for minutes; h:mm therefore stays a
    // number. "ge" catches Japanese era years.
    return code.contains(u'y') || code.contains(u'd') || code.contains(QStringLiteral("ge"));
}

// Style index → whether the cell shows a date.
bool dateStyles(Part& p, QList<bool>& out) {
    QXmlStreamReader& x = p.x;
    QHash<int, QString> custom;
    QList<int> xfFormats;
    // Elements named xf also appear in the list of named styles. Just those inside cellXfs are
    // numbered the way a cell's style index counts them.
    bool inXfs = false;
    while (p.next()) {
        if (x.isStartElement()) {
            if (x.name() == u"numFmt")
                custom.insert(x.attributes().value(QLatin1String("numFmtId")).toInt(), x.attributes().value(QLatin1String("formatCode")).toString());
            else if (x.name() == u"cellXfs") inXfs = true;
            else if (inXfs && x.name() == u"xf") xfFormats.append(x.attributes().value(QLatin1String("numFmtId")).toInt());
        } else if (x.isEndElement() && x.name() == u"cellXfs") {
            inXfs = false;
        }
    }
    // Resolved after the whole part is read, so the order of formats and styles in it does not
    // matter.
    for (const int id : xfFormats) {
        // Built-in formats have no code in the file and are judged by their id; 18 to 21, times
        // without a day, are left out. A code given in the file for the same id takes precedence.
        bool date = (id >= 14 && id <= 17) || id == 22 || (id >= 27 && id <= 36) || (id >= 50 && id <= 58);
        if (custom.contains(id)) date = isDateFormatCode(custom.value(id));
        out.append(date);
    }
    return true;
}

QString numberText(const QString& v, bool date) {
    bool ok = false;
    const double d = v.toDouble(&ok);
    // Text that is no number is passed on unchanged.
    if (!ok) return v;
    // Serial 2958465 is 31 December 9999, so the upper bound keeps the year to four digits.
    // Counted from the base day below, 45292.75 loses its time and becomes "20240101".
    if (date && d >= 1 && d < 2958466) {
        return QDate(1899, 12, 30).addDays(static_cast<qint64>(std::floor(d))).toString(QStringLiteral("yyyyMMdd"));
    }
    // Whole numbers are written without exponent or decimals: "1E3" becomes "1000" and "12.0"
    // becomes "12".
    if (std::floor(d) == d && std::fabs(d) < 1e15) return QString::number(static_cast<qint64>(d));
    // Fifteen significant digits drop the rest left by binary fractions: 0.30000000000000004
    // becomes "0.3".
    return QString::number(d, 'g', 15);
}

// The parts of the workbook read: the first sheet, its shared strings and its styles.
struct Parts {
    QString sheet = QStringLiteral("xl/worksheets/sheet1.xml");
    QString sharedStrings = QStringLiteral("xl/sharedStrings.xml");
    QString styles = QStringLiteral("xl/styles.xml");
};

QString partPath(const QString& target) {
    // Names in the zip have no leading slash, and other targets are relative to the xl folder.
    // "/xl/a.xml" gives "xl/a.xml", "worksheets/sheet1.xml" gives "xl/worksheets/sheet1.xml" and
    // "../a.xml" gives "a.xml".
    return target.startsWith(u'/') ? target.mid(1) : QDir::cleanPath(QStringLiteral("xl/") + target);
}

// The parts named by the workbook and its relationships; a part not named keeps the place
// Excel and Calc give it. The state of the workbook part.
Entry findParts(const OpenZip& zip, const Limits& limits, ReadCost& cost, Parts& parts) {
    QString rid;
    const Entry workbook = readPart(zip, limits, cost, QStringLiteral("xl/workbook.xml"), [&](Part& p) {
        // Stops at the first sheet that carries a relationship id. The attribute is matched by its
        // local name, so the namespace prefix used in the file does not matter.
        while (rid.isEmpty() && p.next()) {
            if (p.x.isStartElement() && p.x.name() == u"sheet") {
                for (const auto& a : p.x.attributes())
                    if (a.name() == u"id") rid = a.value().toString();
            }
        }
        return true;
    });
    if (workbook != Entry::ok) return workbook;
    const Entry rels = readPart(zip, limits, cost, QStringLiteral("xl/_rels/workbook.xml.rels"), [&](Part& p) {
        while (p.next()) {
            if (!p.x.isStartElement() || p.x.name() != u"Relationship") continue;
            const auto a = p.x.attributes();
            const QString target = a.value(QLatin1String("Target")).toString();
            const auto type = a.value(QLatin1String("Type"));
            if (target.isEmpty()) continue;
            // The sheet is found by id, because a workbook may have several; the other two are
            // found by the end of their type, whatever address stands before it.
            if (!rid.isEmpty() && a.value(QLatin1String("Id")) == rid) parts.sheet = partPath(target);
            else if (type.endsWith(u"/sharedStrings")) parts.sharedStrings = partPath(target);
            else if (type.endsWith(u"/styles")) parts.styles = partPath(target);
        }
        return true;
    });
    // A missing or broken relationships part is no reason to refuse, since the usual part names
    // may still fit. Going past a bound is.
    if (rels == Entry::tooLarge || rels == Entry::tooLargeTotal || rels == Entry::longRun) return rels;
    return Entry::ok;
}

}  // namespace

bool readFirstSheet(const QString& path, Sheet& sheet, QString* why, const Limits& limits, ReadCost* cost) {
    sheet.clear();
    ReadCost spent;
    ReadCost& c = cost ? *cost : spent;
    // Starts from zero for each call, and the caller gets what was spent even when the workbook is
    // refused.
    c = ReadCost();
    const QString named = QStringLiteral("\n   ") + path;
    const QString bad = QStringLiteral("下記のファイルはExcelブック(.xlsx)として読み込めません。") + named;
    auto refuse = [&](const QString& message) {
        // Cells may already have been stored when a fault is found, so a refused workbook leaves
        // the sheet empty and not half filled.
        sheet.clear();
        if (why) *why = message;
        return false;
    };
    // The refusal for a part that cannot be read, naming it.
    auto partRefused = [&](Entry state, const QString& part) {
        // The result is true when the part is in order and false once the refusal is set, so
        // callers leave on false.
        QString m;
        switch (state) {
            case Entry::ok: return true;
            case Entry::missing: m = QStringLiteral("下記のExcelブックには %1 がありませんので、読み込めません。").arg(part); break;
            case Entry::broken: m = QStringLiteral("下記のExcelブックの %1 は壊れていますので、読み込めません。").arg(part); break;
            case Entry::duplicate: m = QStringLiteral("下記のExcelブックには %1 が複数ありますので、読み込めません。").arg(part); break;
            case Entry::unsupported:
                m = QStringLiteral("下記のExcelブックの %1 は暗号化されているか、対応していない方式で圧縮されていますので、読み込めません。").arg(part);
                break;
            case Entry::tooLarge:
                m = QStringLiteral("下記のExcelブックは展開すると%1MBを超える部分（%2）がありますので、読み込めません。")
                        .arg(limits.entryBytes >> 20)
                        .arg(part);
                break;
            case Entry::tooLargeTotal:
                m = QStringLiteral("下記のExcelブックは展開すると合わせて%1MBを超えますので、読み込めません。").arg(limits.totalBytes >> 20);
                break;
            case Entry::longRun:
                m = QStringLiteral("下記のExcelブックの %1 には、区切りの無いデータが%2KBを超えて続くところがありますので、読み込めません。")
                        .arg(part)
                        .arg(limits.runBytes >> 10);
                break;
        }
        return refuse(m + named);
    };
    const auto overBounds = [](Entry state) { return state == Entry::tooLarge || state == Entry::tooLargeTotal || state == Entry::longRun; };

    const ZipModule* module = zipModule();
    if (!module) return refuse(zipModuleMissing());
    ZipDirectoryListed listed;
    // A folder or an absent file is not handed to the module; it ends in the general refusal
    // below, since `listed` then names no special reason.
    void* opened = QFileInfo(path).isFile() ? module->open(path, {limits.zipEntries, limits.directoryBytes}, &listed) : nullptr;
    c.listed = listed.listed;
    if (!opened) {
        if (listed.state == ZipOpened::tooManyEntries)
            return refuse(QStringLiteral("下記のExcelブックは中のファイルが%1個あると記録されていて、読み込める%2個を超えますので、読み込めません。")
                              .arg(listed.claimed)
                              .arg(limits.zipEntries) + named);
        if (listed.state == ZipOpened::directoryTooLarge)
            return refuse(QStringLiteral("下記のExcelブックは中のファイルの一覧が%1KBを超えますので、読み込めません。")
                              .arg(limits.directoryBytes >> 10) + named);
        return refuse(bad);
    }
    // Taken over right after the null test, so the returns from here on close the handle.
    const OpenZip zip{*module, opened};
    Parts parts;
    Entry state = findParts(zip, limits, c, parts);
    if (!partRefused(state, QStringLiteral("xl/workbook.xml"))) return false;

    // Shared strings are needed only by a cell that names one: their state is kept until then,
    // unless they went past a bound.
    QStringList shared;
    const Entry sharedState = readPart(zip, limits, c, parts.sharedStrings, [&](Part& p) { return sharedStrings(p, shared); });
    if (overBounds(sharedState) && !partRefused(sharedState, parts.sharedStrings)) return false;
    QList<bool> dates;
    state = readPart(zip, limits, c, parts.styles, [&](Part& p) { return dateStyles(p, dates); });
    // Other faults in the styles are let through: without a styles part the list stays empty and
    // date cells come out as plain numbers.
    if (overBounds(state) && !partRefused(state, parts.styles)) return false;

    // A refusal found inside the sheet: its message; the parse then stops.
    QString problem;
    const QString outOfRange = QStringLiteral("下記のExcelブックのシートの%1は範囲外ですので、読み込めません。");
    state = readPart(zip, limits, c, parts.sheet, [&](Part& p) {
        QXmlStreamReader& x = p.x;
        qint64 row = 0;  // sheet row, from 1
        qint64 col = 0;  // column, from 1
        while (problem.isEmpty() && p.next()) {
            if (!x.isStartElement()) continue;
            if (x.name() == u"row") {
                const auto r = x.attributes().value(QLatin1String("r"));
                bool ok = true;
                // A row without a number follows the one before it: after row 5 it is row 6.
                const qint64 next = r.isEmpty() ? row + 1 : r.toLongLong(&ok);
                if (!ok || next < 1 || next > kMaxRows) {
                    problem = outOfRange.arg(r.isEmpty() ? QStringLiteral("%1行目の次の行").arg(row)
                                                         : QStringLiteral("行番号 ") + r.toString()) + named;
                    break;
                }
                row = next;
                col = 0;
            } else if (x.name() == u"c") {
                const auto attrs = x.attributes();
                const QString ref = attrs.value(QLatin1String("r")).toString();
                if (row < 1) continue;  // a cell outside any row element is no cell of the sheet
                if (ref.isEmpty()) {
                    // A cell without a reference stands right after the previous one; the count
                    // starts again with each row.
                    ++col;
                } else {
                    const int cc = columnOf(ref);
                    // Both failure codes of columnOf become 0, which the range test below refuses.
                    // The row digits in the reference are not used, as the row element decides the
                    // row.
                    col = cc < 0 ? 0 : cc + 1;
                }
                if (col < 1 || col > kMaxColumns) {
                    problem = outOfRange.arg(QStringLiteral("%1行目のセル ").arg(row) +
                                             (ref.isEmpty() ? QStringLiteral("(XFD列の次)") : ref)) + named;
                    break;
                }
                const QString type = attrs.value(QLatin1String("t")).toString();
                // A cell without a style attribute gets 0, the first style.
                const int style = attrs.value(QLatin1String("s")).toInt();
                QString value;
                bool haveValue = false;
                // Each child is read to its own end by one of the three calls below, so the depth
                // falls just at the end of the cell itself. The formula is skipped and its stored
                // result, the v element, is used.
                for (int depth = 1; depth > 0 && p.next();) {
                    if (x.isEndElement()) --depth;
                    if (!x.isStartElement()) continue;
                    if (x.name() == u"v") {
                        value = p.elementText();
                        haveValue = true;
                    } else if (x.name() == u"is") {
                        value = unescapeCellText(p.runsText());
                        haveValue = true;
                    } else {
                        p.skip();
                    }
                }
                // A cell with formatting alone holds no value and does not count against the
                // limits.
                if (!haveValue) continue;
                const QString cellName = columnName(static_cast<int>(col - 1)) + QString::number(row);
                QString text;
                if (type == u"s") {
                    if (sharedState != Entry::ok) {
                        const QString fault = sharedState == Entry::missing     ? QStringLiteral("がありません")
                                              : sharedState == Entry::duplicate ? QStringLiteral("が複数あります")
                                                                                : QStringLiteral("が読み込めません");
                        problem = QStringLiteral("下記のExcelブックのセル %1 は共有文字列を使っていますが、%2 %3ので、読み込めません。")
                                      .arg(cellName, parts.sharedStrings, fault) + named;
                        break;
                    }
                    bool ok = false;
                    // The value is an index into the shared strings from 0; with 3 strings, 0 to 2
                    // are accepted.
                    const int i = value.trimmed().toInt(&ok);
                    if (!ok || i < 0 || i >= shared.size()) {
                        problem = QStringLiteral("下記のExcelブックのセル %1 が指す共有文字列「%2」は %3（%4個）にありませんので、読み込めません。")
                                      .arg(cellName, value.left(20), parts.sharedStrings)
                                      .arg(shared.size()) + named;
                        break;
                    }
                    text = shared[i];
                } else if (type == u"str") {
                    // Inline text was decoded when it was read; decoding it again could turn a
                    // literal "_x0041_" into "A".
                    text = unescapeCellText(value);
                } else if (type == u"inlineStr" || type == u"e") {
                    text = value;
                } else if (type == u"b") {
                    text = value == u"1" ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
                } else {
                    text = numberText(value, style >= 0 && style < dates.size() && dates[style]);
                }
                if (text.isEmpty()) continue;
                // Tested after empty text is passed over, so stray empty cells far out do not
                // refuse the workbook.
                if (row > limits.rows || col > limits.columns) {
                    problem = QStringLiteral("下記のExcelブックのシートの%1行目 %2列にデータがあります。読み込めるのは%3行目、%4列までです。")
                                  .arg(row)
                                  .arg(columnName(static_cast<int>(col - 1)))
                                  .arg(limits.rows)
                                  .arg(columnName(limits.columns - 1)) + named;
                    break;
                }
                // Columns past keptColumns are within bounds but not stored. The sheet counts from
                // 0, the file from 1.
                if (col <= limits.keptColumns) sheet.set(static_cast<int>(row - 1), static_cast<int>(col - 1), text);
            }
        }
        return problem.isEmpty();
    });
    // Comes before the state because it names the cell or row at fault, and because a parse
    // stopped this way can leave the state ok.
    if (!problem.isEmpty()) return refuse(problem);
    // The state includes the check of the rest of the part, so damage found there still refuses a
    // sheet whose cells were all read.
    if (!partRefused(state, parts.sheet)) return false;
    return true;
}

}  // namespace t4::xlsx
