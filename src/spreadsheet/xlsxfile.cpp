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
constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;

const ZipModule* zipModule() {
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

QString Sheet::text(int row, int column) const {
    const auto r = cells_.constFind(row);
    return r == cells_.cend() ? QString() : r->value(column);
}

int Sheet::rowCount() const { return cells_.isEmpty() ? 0 : cells_.lastKey() + 1; }

void Sheet::set(int row, int column, const QString& text) {
    if (text.isEmpty()) {
        const auto r = cells_.find(row);
        if (r == cells_.end()) return;
        r->remove(column);
        if (r->isEmpty()) cells_.erase(r);
        return;
    }
    cells_[row].insert(column, text);
}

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

QString columnName(int column) {
    QString name;
    for (int c = column + 1; c > 0; c = (c - 1) / 26) name.prepend(QChar('A' + (c - 1) % 26));
    return name;
}

int columnOf(const QString& ref) {
    int col = 0;
    int i = 0;
    for (; i < ref.size(); ++i) {
        char16_t u = ref[i].unicode();
        if (u >= 'a' && u <= 'z') u -= 'a' - 'A';
        if (u < 'A' || u > 'Z') break;
        col = col * 26 + (u - 'A' + 1);
        if (col > kMaxColumns) return -2;
    }
    return i == 0 ? -1 : col - 1;
}

// --- writing --------------------------------------------------------------------------------

namespace {

QByteArray sheetXml(const QList<QStringList>& rows, const std::function<void(int)>& progress) {
    QList<double> widths;
    for (const QStringList& row : rows) {
        for (int c = 0; c < row.size(); ++c) {
            // Width in characters: full-width characters count two.
            double w = 0;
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
            if (rows[r][c].isEmpty()) continue;
            // Every cell is a text cell, so codes such as 0012 keep their leading zeros.
            x.writeStartElement(QStringLiteral("c"));
            x.writeAttribute(QStringLiteral("r"), columnName(c) + QString::number(r + 1));
            x.writeAttribute(QStringLiteral("t"), QStringLiteral("inlineStr"));
            x.writeStartElement(QStringLiteral("is"));
            x.writeStartElement(QStringLiteral("t"));
            x.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
            x.writeCharacters(rows[r][c]);
            x.writeEndElement();
            x.writeEndElement();
            x.writeEndElement();
        }
        x.writeEndElement();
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
    const QString temp = path + QStringLiteral(".part");
    QFile::remove(temp);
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

// One zip entry inflated piece by piece; past `cap` bytes it reports an error instead of data.
class CappedEntry : public QIODevice {
public:
    CappedEntry(const ZipModule& module, void* zip, qint64 cap) : module_(module), zip_(zip), cap_(cap) {}
    bool start() { return open(QIODevice::ReadOnly); }
    bool overCap() const { return over_; }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 max) override {
        if (over_ || broken_) return -1;
        const qint64 n = module_.read(zip_, data, std::min(max, cap_ - done_ + 1));
        if (n < 0) {
            broken_ = true;
            return -1;
        }
        done_ += n;
        if (done_ > cap_) {
            over_ = true;
            return -1;
        }
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    const ZipModule& module_;
    void* zip_;
    qint64 cap_;
    qint64 done_ = 0;
    bool over_ = false;
    bool broken_ = false;
};

enum class Entry { ok, missing, tooLarge, broken };

// The workbook's zip file opened for reading.
struct OpenZip {
    const ZipModule& module;
    void* zip;
    ~OpenZip() { module.close(zip); }
};

// Streams the entry `name` through `parse` (which reads it with a QXmlStreamReader).
Entry readEntry(const OpenZip& zip, const QString& name, qint64 cap, const std::function<void(QXmlStreamReader&)>& parse) {
    const ZipEntryOpen opened = zip.module.openEntry(zip.zip, name);
    if (opened == ZipEntryOpen::missing) return Entry::missing;
    CappedEntry dev(zip.module, zip.zip, cap);
    if (opened != ZipEntryOpen::opened || !dev.start()) return Entry::broken;
    QXmlStreamReader x(&dev);
    parse(x);
    if (dev.overCap()) return Entry::tooLarge;
    return x.hasError() ? Entry::broken : Entry::ok;
}

// Text of the element the reader stands on (its start), without phonetic runs.
QString richText(QXmlStreamReader& x) {
    QString text;
    int depth = 1;
    int rph = 0;
    while (depth > 0 && !x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            ++depth;
            if (x.name() == u"rPh") ++rph;
        } else if (x.isEndElement()) {
            --depth;
            if (x.name() == u"rPh") --rph;
        } else if (x.isCharacters() && rph == 0) {
            text += x.text();
        }
    }
    return text;
}

void sharedStrings(QXmlStreamReader& x, QStringList& out) {
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == u"si") out.append(QString());
        if (x.isStartElement() && x.name() == u"t" && !out.isEmpty()) {
            out.last() += x.readElementText(QXmlStreamReader::IncludeChildElements);
        }
        if (x.isStartElement() && x.name() == u"rPh") x.skipCurrentElement();
    }
}

bool isDateFormatCode(QString code) {
    code.remove(QRegularExpression(QStringLiteral("\"[^\"]*\"|\\[[^\\]]*\\]|\\\\.")));
    // "General" (Calc writes it as a custom format) is no date, though it holds "ge".
    code = code.toLower().remove(QStringLiteral("general"));
    return code.contains(u'y') || code.contains(u'd') || code.contains(QStringLiteral("ge"));
}

// Style index → whether the cell shows a date.
void dateStyles(QXmlStreamReader& x, QList<bool>& out) {
    QHash<int, QString> custom;
    QList<int> xfFormats;
    bool inXfs = false;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            if (x.name() == u"numFmt")
                custom.insert(x.attributes().value(QLatin1String("numFmtId")).toInt(), x.attributes().value(QLatin1String("formatCode")).toString());
            else if (x.name() == u"cellXfs") inXfs = true;
            else if (inXfs && x.name() == u"xf") xfFormats.append(x.attributes().value(QLatin1String("numFmtId")).toInt());
        } else if (x.isEndElement() && x.name() == u"cellXfs") {
            inXfs = false;
        }
    }
    for (const int id : xfFormats) {
        bool date = (id >= 14 && id <= 17) || id == 22 || (id >= 27 && id <= 36) || (id >= 50 && id <= 58);
        if (custom.contains(id)) date = isDateFormatCode(custom.value(id));
        out.append(date);
    }
}

QString numberText(const QString& v, bool date) {
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok) return v;
    if (date && d >= 1 && d < 2958466) {
        return QDate(1899, 12, 30).addDays(static_cast<qint64>(std::floor(d))).toString(QStringLiteral("yyyyMMdd"));
    }
    if (std::floor(d) == d && std::fabs(d) < 1e15) return QString::number(static_cast<qint64>(d));
    return QString::number(d, 'g', 15);
}

// The path of the first sheet; empty when the workbook names none it could hold.
QString firstSheetPath(const OpenZip& zip, qint64 cap, Entry* state) {
    QString rid;
    *state = readEntry(zip, QStringLiteral("xl/workbook.xml"), cap, [&](QXmlStreamReader& x) {
        while (!x.atEnd() && rid.isEmpty()) {
            x.readNext();
            if (x.isStartElement() && x.name() == u"sheet") {
                for (const auto& a : x.attributes())
                    if (a.name() == u"id") rid = a.value().toString();
            }
        }
    });
    if (*state == Entry::ok && !rid.isEmpty()) {
        QString target;
        bool found = false;
        const Entry rels = readEntry(zip, QStringLiteral("xl/_rels/workbook.xml.rels"), cap, [&](QXmlStreamReader& x) {
            while (!x.atEnd() && !found) {
                x.readNext();
                if (x.isStartElement() && x.name() == u"Relationship" && x.attributes().value(QLatin1String("Id")) == rid) {
                    target = x.attributes().value(QLatin1String("Target")).toString();
                    found = true;
                }
            }
        });
        if (rels == Entry::tooLarge) *state = rels;
        if (found) return target.startsWith(u'/') ? target.mid(1) : QDir::cleanPath(QStringLiteral("xl/") + target);
    }
    return QStringLiteral("xl/worksheets/sheet1.xml");
}

}  // namespace

bool readFirstSheet(const QString& path, Sheet& sheet, QString* why, const Limits& limits) {
    sheet.clear();
    const QString named = QStringLiteral("\n   ") + path;
    const QString bad = QStringLiteral("下記のファイルはExcelブック(.xlsx)として読み込めません。") + named;
    auto refuse = [&](const QString& message) {
        sheet.clear();
        if (why) *why = message;
        return false;
    };
    const QString tooLarge = QStringLiteral("下記のExcelブックは展開すると%1MBを超える部分がありますので、読み込めません。")
                                 .arg(limits.entryBytes >> 20) + named;
    const ZipModule* module = zipModule();
    if (!module) return refuse(zipModuleMissing());
    void* opened = QFileInfo(path).isFile() ? module->open(path) : nullptr;
    if (!opened) return refuse(bad);
    const OpenZip zip{*module, opened};
    Entry state = Entry::ok;
    const QString sheetPath = firstSheetPath(zip, limits.entryBytes, &state);
    if (state == Entry::tooLarge) return refuse(tooLarge);
    if (state != Entry::ok) return refuse(bad);
    QStringList shared;
    state = readEntry(zip, QStringLiteral("xl/sharedStrings.xml"), limits.entryBytes,
                      [&](QXmlStreamReader& x) { sharedStrings(x, shared); });
    if (state == Entry::tooLarge) return refuse(tooLarge);
    QList<bool> dates;
    state = readEntry(zip, QStringLiteral("xl/styles.xml"), limits.entryBytes, [&](QXmlStreamReader& x) { dateStyles(x, dates); });
    if (state == Entry::tooLarge) return refuse(tooLarge);

    // A refusal found inside the sheet: its message; the parse then stops.
    QString problem;
    const QString outOfRange = QStringLiteral("下記のExcelブックのシートの%1は範囲外ですので、読み込めません。");
    state = readEntry(zip, sheetPath, limits.entryBytes, [&](QXmlStreamReader& x) {
        qint64 row = 0;  // sheet row, from 1
        qint64 col = 0;  // column, from 1
        while (!x.atEnd() && problem.isEmpty()) {
            x.readNext();
            if (!x.isStartElement()) continue;
            if (x.name() == u"row") {
                const auto r = x.attributes().value(QLatin1String("r"));
                bool ok = true;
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
                    ++col;
                } else {
                    const int c = columnOf(ref);
                    col = c < 0 ? 0 : c + 1;
                }
                if (col < 1 || col > kMaxColumns) {
                    problem = outOfRange.arg(QStringLiteral("%1行目のセル ").arg(row) +
                                             (ref.isEmpty() ? QStringLiteral("(XFD列の次)") : ref)) + named;
                    break;
                }
                const QString type = attrs.value(QLatin1String("t")).toString();
                const int style = attrs.value(QLatin1String("s")).toInt();
                QString value;
                bool haveValue = false;
                while (!x.atEnd()) {
                    x.readNext();
                    if (x.isEndElement() && x.name() == u"c") break;
                    if (!x.isStartElement()) continue;
                    if (x.name() == u"v") {
                        value = x.readElementText();
                        haveValue = true;
                    } else if (x.name() == u"is") {
                        value = richText(x);
                        haveValue = true;
                    } else if (x.name() == u"f") {
                        x.skipCurrentElement();
                    }
                }
                if (!haveValue) continue;
                QString text;
                if (type == u"s") {
                    const int i = value.toInt();
                    text = i >= 0 && i < shared.size() ? shared[i] : QString();
                } else if (type == u"inlineStr" || type == u"str" || type == u"e") {
                    text = value;
                } else if (type == u"b") {
                    text = value == u"1" ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
                } else {
                    text = numberText(value, style >= 0 && style < dates.size() && dates[style]);
                }
                if (text.isEmpty()) continue;
                if (row > limits.rows || col > limits.columns) {
                    problem = QStringLiteral("下記のExcelブックのシートの%1行目 %2列にデータがあります。読み込めるのは%3行目、%4列までです。")
                                  .arg(row)
                                  .arg(columnName(static_cast<int>(col - 1)))
                                  .arg(limits.rows)
                                  .arg(columnName(limits.columns - 1)) + named;
                    break;
                }
                if (col <= limits.keptColumns) sheet.set(static_cast<int>(row - 1), static_cast<int>(col - 1), text);
            }
        }
    });
    if (!problem.isEmpty()) return refuse(problem);
    if (state == Entry::tooLarge) return refuse(tooLarge);
    if (state != Entry::ok) return refuse(bad);
    return true;
}

}  // namespace t4::xlsx
