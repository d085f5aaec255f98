#include "spreadsheet/xlsxfile.h"

#include <quazip.h>
#include <quazipfile.h>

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

namespace t4::xlsx {

QString columnName(int column) {
    QString name;
    for (int c = column + 1; c > 0; c = (c - 1) / 26) name.prepend(QChar('A' + (c - 1) % 26));
    return name;
}

int columnOf(const QString& ref) {
    int col = 0;
    int i = 0;
    for (; i < ref.size() && ref[i].isLetter(); ++i) col = col * 26 + (ref[i].toUpper().unicode() - 'A' + 1);
    return i == 0 ? -1 : col - 1;
}

// --- writing --------------------------------------------------------------------------------

namespace {

bool writeEntry(QuaZip& zip, const QString& name, const QByteArray& data) {
    QuaZipFile f(&zip);
    if (!f.open(QIODevice::WriteOnly, QuaZipNewInfo(name))) return false;
    const bool ok = f.write(data) == data.size();
    f.close();
    return ok && f.getZipError() == ZIP_OK;
}

QByteArray sheetXml(const QList<QStringList>& rows) {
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
    }
    x.writeEndElement();
    x.writeEndElement();
    x.writeEndDocument();
    return out;
}

}  // namespace

bool writeTextSheet(const QString& path, const QList<QStringList>& rows, QString* why) {
    const QString temp = path + QStringLiteral(".part");
    QFile::remove(temp);
    bool ok = false;
    {
        QuaZip zip(temp);
        if (zip.open(QuaZip::mdCreate)) {
            ok = writeEntry(zip, QStringLiteral("[Content_Types].xml"),
                            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                            "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                            "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                            "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                            "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
                            "<Override PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
                            "</Types>") &&
                 writeEntry(zip, QStringLiteral("_rels/.rels"),
                            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                            "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                            "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" Target=\"xl/workbook.xml\"/>"
                            "</Relationships>") &&
                 writeEntry(zip, QStringLiteral("xl/workbook.xml"),
                            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                            "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                            "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                            "<sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>") &&
                 writeEntry(zip, QStringLiteral("xl/_rels/workbook.xml.rels"),
                            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                            "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                            "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
                            "</Relationships>") &&
                 writeEntry(zip, QStringLiteral("xl/worksheets/sheet1.xml"), sheetXml(rows));
            zip.close();
            ok = ok && zip.getZipError() == ZIP_OK;
        }
    }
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

bool readEntry(QuaZip& zip, const QString& name, QByteArray& out) {
    if (!zip.setCurrentFile(name, QuaZip::csInsensitive)) return false;
    QuaZipFile f(&zip);
    if (!f.open(QIODevice::ReadOnly)) return false;
    out = f.readAll();
    f.close();
    return true;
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

QStringList sharedStrings(const QByteArray& xml) {
    QStringList out;
    QXmlStreamReader x(xml);
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == u"si") out.append(QString());
        if (x.isStartElement() && x.name() == u"t" && !out.isEmpty()) {
            out.last() += x.readElementText(QXmlStreamReader::IncludeChildElements);
        }
        if (x.isStartElement() && x.name() == u"rPh") x.skipCurrentElement();
    }
    return out;
}

bool isDateFormatCode(QString code) {
    code.remove(QRegularExpression(QStringLiteral("\"[^\"]*\"|\\[[^\\]]*\\]|\\\\.")));
    // "General" (Calc writes it as a custom format) is no date, though it holds "ge".
    code = code.toLower().remove(QStringLiteral("general"));
    return code.contains(u'y') || code.contains(u'd') || code.contains(QStringLiteral("ge"));
}

// Style index → whether the cell shows a date.
QList<bool> dateStyles(const QByteArray& xml) {
    QHash<int, QString> custom;
    QList<int> xfFormats;
    QXmlStreamReader x(xml);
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
    QList<bool> out;
    for (const int id : xfFormats) {
        bool date = (id >= 14 && id <= 17) || id == 22 || (id >= 27 && id <= 36) || (id >= 50 && id <= 58);
        if (custom.contains(id)) date = isDateFormatCode(custom.value(id));
        out.append(date);
    }
    return out;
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

QString firstSheetPath(QuaZip& zip) {
    QByteArray wbXml;
    QByteArray relsXml;
    if (!readEntry(zip, QStringLiteral("xl/workbook.xml"), wbXml)) return {};
    QString rid;
    {
        QXmlStreamReader x(wbXml);
        while (!x.atEnd() && rid.isEmpty()) {
            x.readNext();
            if (x.isStartElement() && x.name() == u"sheet") {
                for (const auto& a : x.attributes())
                    if (a.name() == u"id") rid = a.value().toString();
            }
        }
    }
    if (!rid.isEmpty() && readEntry(zip, QStringLiteral("xl/_rels/workbook.xml.rels"), relsXml)) {
        QXmlStreamReader x(relsXml);
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == u"Relationship" && x.attributes().value(QLatin1String("Id")) == rid) {
                QString target = x.attributes().value(QLatin1String("Target")).toString();
                if (target.startsWith(u'/')) return target.mid(1);
                return QDir::cleanPath(QStringLiteral("xl/") + target);
            }
        }
    }
    return QStringLiteral("xl/worksheets/sheet1.xml");
}

}  // namespace

bool readFirstSheet(const QString& path, QList<QStringList>& rows, QString* why) {
    rows.clear();
    const QString bad = QStringLiteral("下記のファイルはExcelブック(.xlsx)として読み込めません。\n   ") + path;
    QuaZip zip(path);
    if (!QFileInfo(path).isFile() || !zip.open(QuaZip::mdUnzip)) {
        if (why) *why = bad;
        return false;
    }
    const QString sheetPath = firstSheetPath(zip);
    QByteArray sheetXml;
    if (sheetPath.isEmpty() || !readEntry(zip, sheetPath, sheetXml)) {
        if (why) *why = bad;
        return false;
    }
    QByteArray xml;
    const QStringList shared = readEntry(zip, QStringLiteral("xl/sharedStrings.xml"), xml) ? sharedStrings(xml) : QStringList();
    const QList<bool> dates = readEntry(zip, QStringLiteral("xl/styles.xml"), xml) ? dateStyles(xml) : QList<bool>();
    zip.close();

    QXmlStreamReader x(sheetXml);
    int row = -1;
    int col = -1;
    auto put = [&](int r, int c, const QString& text) {
        if (r < 0 || c < 0 || r > 1048575 || c > 16383 || text.isEmpty()) return;
        while (rows.size() <= r) rows.append(QStringList());
        QStringList& line = rows[r];
        while (line.size() <= c) line.append(QString());
        line[c] = text;
    };
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement()) continue;
        if (x.name() == u"row") {
            const QString r = x.attributes().value(QLatin1String("r")).toString();
            row = r.isEmpty() ? row + 1 : r.toInt() - 1;
            col = -1;
        } else if (x.name() == u"c") {
            const auto attrs = x.attributes();
            const QString ref = attrs.value(QLatin1String("r")).toString();
            col = ref.isEmpty() ? col + 1 : columnOf(ref);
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
            put(row, col, text);
        }
    }
    if (x.hasError()) {
        rows.clear();
        if (why) *why = bad;
        return false;
    }
    return true;
}

}  // namespace t4::xlsx
