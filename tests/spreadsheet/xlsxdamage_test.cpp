// Workbooks that are damaged where the reader needs them: cells naming shared strings that are
// not there, zip directories listing more entries than any workbook has, directory entries that
// lie about their part, parts that never end a token.
#include "spreadsheet/readback.h"
#include "spreadsheet/xlsxfile.h"

#include "testsupport.h"

#include <QtEndian>
#include <quazip.h>
#include <quazipfile.h>

#include <functional>
#include <gtest/gtest.h>

using namespace t4;

namespace {

using Entries = QList<QPair<QString, QByteArray>>;

// The id rId1 is looked up in kRels, whose target is relative to xl/, giving
// xl/worksheets/sheet1.xml. That is the name book() stores the sheet under, so the three have to
// be changed together.
const QByteArray kWorkbook =
    "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
    "<sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
const QByteArray kRels =
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" Type=\"x/worksheet\" Target=\"worksheets/sheet1.xml\"/></Relationships>";

// The rows go in as they are, without escaping, so a caller can hand over broken or odd markup and
// get it into the part unchanged.
QByteArray sheetOf(const QByteArray& rows) {
    return "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>" + rows +
           "</sheetData></worksheet>";
}

// No count attribute is written, so the 2個 expected in the refusals can only come from counting
// the items themselves.
QByteArray strings(const QByteArray& items) {
    return "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">" + items + "</sst>";
}

// A zip file of the entries in order, each written through `write` when given (for entries
// made piece by piece).
QString writeZip(const QString& path, const Entries& entries,
                 const std::function<void(const QString&, QuaZipFile&)>& write = {}) {
    // The tests build one workbook after another at the same path, so an earlier one is removed
    // first.
    QFile::remove(path);
    QuaZip zip(path);
    EXPECT_TRUE(zip.open(QuaZip::mdCreate));
    for (const auto& [name, data] : entries) {
        QuaZipFile f(&zip);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly, QuaZipNewInfo(name)));
        // What `write` puts in comes before the entry's own data, so the data can serve as the
        // closing part of a document begun by `write`.
        if (write) write(name, f);
        EXPECT_EQ(f.write(data), data.size());
        // An archive has one entry open for writing at a time, and closing is what records its
        // sizes and check sum, so this comes before the next entry is opened.
        f.close();
    }
    // The directory is written on closing, so the error is asked for only afterwards.
    zip.close();
    EXPECT_EQ(zip.getZipError(), ZIP_OK);
    return path;
}

// Tests lean on this order: the relationships stand at index 1, and the three parts here are the 3
// in expected counts such as 9003 and 20003.
Entries book(const QByteArray& rows, const Entries& more = {}) {
    return Entries{{QStringLiteral("xl/workbook.xml"), kWorkbook},
                   {QStringLiteral("xl/_rels/workbook.xml.rels"), kRels},
                   {QStringLiteral("xl/worksheets/sheet1.xml"), sheetOf(rows)}} +
           more;
}

// Zip fields are little-endian and need not be aligned. None of these four helpers checks `at`
// against the array's size, so the caller must stay inside it.
quint16 u16(const QByteArray& b, qsizetype at) { return qFromLittleEndian<quint16>(b.constData() + at); }
quint32 u32(const QByteArray& b, qsizetype at) { return qFromLittleEndian<quint32>(b.constData() + at); }
void put16(QByteArray& b, qsizetype at, quint16 v) { qToLittleEndian(v, b.data() + at); }
void put32(QByteArray& b, qsizetype at, quint32 v) { qToLittleEndian(v, b.data() + at); }

// A directory entry that names `name` and says it holds nothing, its part at the file's start.
QByteArray bogusEntry(const QByteArray& name, int extra = 0) {
    // A directory entry has 46 fixed bytes, then name, extra field and comment. Bytes left at zero
    // give an empty check sum, zero sizes, no comment and a part offset of 0.
    QByteArray e(46, '\0');
    put32(e, 0, 0x02014b50);
    put16(e, 4, 20);
    put16(e, 6, 20);
    put16(e, 28, quint16(name.size()));
    // The length field has 16 bits, so `extra` can be at most 65535; the 60000 used below fits.
    put16(e, 30, quint16(extra));
    return e + name + QByteArray(extra, '\0');
}

// The zip file at `path` rewritten: each directory entry passed through `edit` (given its name),
// `added` directory entries after them; the end record counts them all.
void forgeDirectory(const QString& path, const std::function<void(QByteArray&, const QByteArray&)>& edit,
                    const QByteArray& added = {}, int addedCount = 0) {
    QByteArray zip = testsupport::readBytes(path);
    // The end record is searched for from the back, as the signature could also turn up in packed
    // data. writeZip() sets no archive comment, so the record is the last 22 bytes.
    const qsizetype end = zip.lastIndexOf(QByteArray("PK\x05\x06", 4));
    // A failed ASSERT leaves this function only; the calling test goes on with the file as it was.
    ASSERT_GT(end, 0);
    const int count = u16(zip, end + 10);
    const qsizetype start = u32(zip, end + 16);
    QByteArray directory;
    qsizetype at = start;
    for (int i = 0; i < count; ++i) {
        // The three lengths are name, extra field and comment. The sheet's 24-byte name with
        // neither of the others makes 46 + 24 = 70 bytes to the next entry.
        const qsizetype size = 46 + u16(zip, at + 28) + u16(zip, at + 30) + u16(zip, at + 32);
        QByteArray entry = zip.mid(at, size);
        // The name is passed as a copy, so it stays as it was while the entry is edited. The walk
        // goes on by the size read before the edit.
        if (edit) edit(entry, entry.mid(46, u16(entry, 28)));
        directory += entry;
        at += size;
    }
    directory += added;
    // The directory's offset, at 16 in this record, is kept: the parts before it are copied
    // unchanged, so it still starts at `start`. Only the counts and the length need new values.
    QByteArray tail = zip.mid(end, 22);
    // Both counts, for this disk and for the whole archive, have 16 bits, so the sum must stay
    // below 65536. With 20000 added to 3 it is 20003.
    put16(tail, 8, quint16(count + addedCount));
    put16(tail, 10, quint16(count + addedCount));
    put32(tail, 12, quint32(directory.size()));
    ASSERT_TRUE(testsupport::writeBytes(path, zip.left(start) + directory + tail));
}

struct Read {
    bool ok = false;
    QString why;
    xlsx::Sheet sheet;
    xlsx::ReadCost cost;
};

// Reason and cost are kept for failed reads too, so a test can check how much work was done before
// the refusal.
Read read(const QString& path, const xlsx::Limits& limits = excel::photoWorkbookLimits()) {
    Read r;
    r.ok = xlsx::readFirstSheet(path, r.sheet, &r.why, limits, &r.cost);
    return r;
}

}  // namespace

TEST(XlsxDamage, ACellWhoseSharedStringCannotBeKnownIsRefusedNamingTheCell) {
    testsupport::TempDir tmp;
    const QString path = tmp.path() + QStringLiteral("/book.xlsx");
    const QByteArray sharedB7 = "<row r=\"7\"><c r=\"A7\" t=\"inlineStr\"><is><t>a</t></is></c><c r=\"B7\" t=\"s\"><v>%1</v></c></row>";
    // Item 1 is split into the runs "o" and "ne", which must be joined to "one", while its
    // phonetic text ワン must not be added.
    const QByteArray two = strings("<si><t>zero</t></si><si><r><t>o</t></r><r><t>ne</t></r><rPh><t>ワン</t></rPh></si>");
    // The cut-off part still holds item 0 whole, yet a cell asking for that item is refused. The
    // two parts in the third case differ only in upper and lower case and count as the same name.
    const struct {
        const char* what;
        QByteArray index;
        Entries parts;
        QString named;  // in the refusal; empty when the sheet reads
        QString b7;
    } cases[] = {
        {"no shared strings", "0", {}, QStringLiteral("セル B7 は共有文字列を使っていますが、xl/sharedStrings.xml がありません"), {}},
        {"unreadable shared strings", "0", {{QStringLiteral("xl/sharedStrings.xml"), "<sst><si><t>zero</t></si><si><t>on"}},
         QStringLiteral("セル B7 は共有文字列を使っていますが、xl/sharedStrings.xml が読み込めません"), {}},
        {"two shared string parts", "0",
         {{QStringLiteral("xl/sharedStrings.xml"), two}, {QStringLiteral("XL/SharedStrings.xml"), two}},
         QStringLiteral("セル B7 は共有文字列を使っていますが、xl/sharedStrings.xml が複数あります"), {}},
        {"past the end", "2", {{QStringLiteral("xl/sharedStrings.xml"), two}},
         QStringLiteral("セル B7 が指す共有文字列「2」は xl/sharedStrings.xml（2個）にありません"), {}},
        {"negative", "-1", {{QStringLiteral("xl/sharedStrings.xml"), two}},
         QStringLiteral("セル B7 が指す共有文字列「-1」は xl/sharedStrings.xml（2個）にありません"), {}},
        {"no number", "one", {{QStringLiteral("xl/sharedStrings.xml"), two}},
         QStringLiteral("セル B7 が指す共有文字列「one」は xl/sharedStrings.xml（2個）にありません"), {}},
        {"the last one, its phonetic run left out", "1", {{QStringLiteral("xl/sharedStrings.xml"), two}}, {}, QStringLiteral("one")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // replace() changes the array it is called on, so it works on a copy and the template
        // keeps its %1 for the next case.
        writeZip(path, book(QByteArray(sharedB7).replace("%1", c.index), c.parts));
        const Read r = read(path);
        if (c.named.isEmpty()) {
            ASSERT_TRUE(r.ok) << r.why.toStdString();
            // text() counts rows and columns from 0, so B7 is row 6, column 1.
            EXPECT_EQ(r.sheet.text(6, 1), c.b7);
            EXPECT_EQ(r.sheet.text(6, 0), QStringLiteral("a"));
            continue;
        }
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.why.contains(c.named)) << r.why.toStdString();
        EXPECT_TRUE(r.why.contains(path));
        // A7 holds readable inline text, but a refused workbook must not hand back even that part
        // of its sheet.
        EXPECT_TRUE(r.sheet.isEmpty());
    }

    // Without cells of shared strings the part is not needed; a missing styles part costs only
    // the dates.
    writeZip(path, book("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>a</t></is></c><c r=\"B1\"><v>12</v></c>"
                        "<c r=\"C1\" t=\"b\"><v>1</v></c></row>"));
    const Read plain = read(path);
    ASSERT_TRUE(plain.ok) << plain.why.toStdString();
    // Values come back as text: the number as "12" and the boolean 1 as "TRUE". The row ends at
    // its last filled cell, not at column 16.
    EXPECT_EQ(plain.sheet.rows(16), (QList<QStringList>{{QStringLiteral("a"), QStringLiteral("12"), QStringLiteral("TRUE")}}));

    // Shared strings where the relationships put them.
    QByteArray rels = kRels;
    // kWorkbook does not mention rId9, and the part has neither the usual name nor the usual
    // place, so the reader has to find it through this relationship.
    rels.replace("</Relationships>",
                 "<Relationship Id=\"rId9\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" "
                 "Target=\"text/strings.xml\"/></Relationships>");
    Entries moved = book(QByteArray(sharedB7).replace("%1", "0"), {{QStringLiteral("xl/text/strings.xml"), two}});
    moved[1].second = rels;
    writeZip(path, moved);
    const Read elsewhere = read(path);
    ASSERT_TRUE(elsewhere.ok) << elsewhere.why.toStdString();
    EXPECT_EQ(elsewhere.sheet.text(6, 1), QStringLiteral("zero"));
}

TEST(XlsxDamage, ADirectoryOfTooManyEntriesIsRefusedBeforeItIsListed) {
    testsupport::TempDir tmp;
    const QString path = writeZip(tmp.path() + QStringLiteral("/book.xlsx"), book("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>"));

    // Bogus entries under the bound are listed once and cost nothing more.
    QByteArray bogus;
    for (int i = 0; i < 9000; ++i) bogus += bogusEntry("bogus" + QByteArray::number(i));
    // An empty `edit` leaves the three real entries alone. With 9000 more the count is 9003, below
    // the bound of 10000.
    forgeDirectory(path, {}, bogus, 9000);
    Read r = read(path);
    ASSERT_TRUE(r.ok) << r.why.toStdString();
    EXPECT_EQ(r.sheet.text(0, 0), QStringLiteral("1"));
    EXPECT_EQ(r.cost.listed, 9003);

    // Past it, nothing is listed.
    writeZip(path, book("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>"));
    bogus.clear();
    for (int i = 0; i < 20000; ++i) bogus += bogusEntry("b" + QByteArray::number(i));
    forgeDirectory(path, {}, bogus, 20000);
    r = read(path);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.why.contains(QStringLiteral("中のファイルが20003個あると記録されていて、読み込める10000個を超えます"))) << r.why.toStdString();
    EXPECT_TRUE(r.why.contains(path));
    // Zero listed entries show that the count in the end record is enough to refuse the file.
    EXPECT_EQ(r.cost.listed, 0);
    EXPECT_EQ(r.cost.inflated, 0);

    // Entries made long by their extra fields stop the listing at the directory's byte bound.
    writeZip(path, book("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>"));
    bogus.clear();
    for (int i = 0; i < 12; ++i) bogus += bogusEntry("x" + QByteArray::number(i), 60000);
    forgeDirectory(path, {}, bogus, 12);
    xlsx::Limits small = excel::photoWorkbookLimits();
    // This is 262144 bytes. A bogus entry takes 46 + 2 + 60000 = 60048 for one-digit numbers, so
    // four of them and the real three stay below it, and the fifth crosses it.
    small.directoryBytes = 256 << 10;
    r = read(path, small);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.why.contains(QStringLiteral("中のファイルの一覧が256KBを超えます"))) << r.why.toStdString();
    // The entry that crosses the bound is still counted, then the listing stops, leaving the other
    // seven bogus ones unread.
    EXPECT_EQ(r.cost.listed, 3 + 5);
}

TEST(XlsxDamage, ADirectoryEntryThatLiesAboutItsPartIsRefusedNamingThePart) {
    testsupport::TempDir tmp;
    const QString path = tmp.path() + QStringLiteral("/book.xlsx");
    const QByteArray sheetName = "xl/worksheets/sheet1.xml";
    // Offsets in a directory entry: 8 flags, with bit 0 for encryption, 10 packing method, 16
    // check sum, 20 packed size, 24 inflated size, 42 where the part starts. Offset 0 is where the
    // workbook part starts, so there the sheet's entry leads to a different part. Method 12 is
    // neither stored nor deflated.
    const struct {
        const char* what;
        std::function<void(QByteArray&)> edit;  // of the sheet's directory entry
        QString named;
    } cases[] = {
        {"check sum", [](QByteArray& e) { put32(e, 16, u32(e, 16) ^ 1); }, QStringLiteral("xl/worksheets/sheet1.xml は壊れています")},
        {"shorter than said", [](QByteArray& e) { put32(e, 24, u32(e, 24) + 10); }, QStringLiteral("xl/worksheets/sheet1.xml は壊れています")},
        {"packed past the file", [](QByteArray& e) { put32(e, 20, 0x7fffffff); }, QStringLiteral("xl/worksheets/sheet1.xml は壊れています")},
        {"part elsewhere", [](QByteArray& e) { put32(e, 42, 0); }, QStringLiteral("xl/worksheets/sheet1.xml は壊れています")},
        {"unknown packing", [](QByteArray& e) { put16(e, 10, 12); }, QStringLiteral("xl/worksheets/sheet1.xml は暗号化されているか")},
        {"encrypted", [](QByteArray& e) { put16(e, 8, u16(e, 8) | 1); }, QStringLiteral("xl/worksheets/sheet1.xml は暗号化されているか")},
        {"says it inflates past the cap", [](QByteArray& e) { put32(e, 24, 100u << 20); },
         QStringLiteral("64MBを超える部分（xl/worksheets/sheet1.xml）があります")},
        {"named twice", {}, QStringLiteral("xl/worksheets/sheet1.xml が複数あります")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The file is built anew for each case, otherwise the edits of earlier cases would pile up
        // in its directory.
        writeZip(path, book("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>"));
        QByteArray twin;
        forgeDirectory(path, [&](QByteArray& e, const QByteArray& name) {
            if (name != sheetName) return;
            // The case without an edit leaves the entry alone and keeps a copy, which the second
            // forgeDirectory() call appends. Both entries then name the same part and point at the
            // same bytes.
            if (c.edit) c.edit(e);
            else twin = e;
        }, {}, 0);
        if (!twin.isEmpty()) forgeDirectory(path, {}, twin, 1);
        const Read r = read(path);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.why.contains(c.named)) << r.why.toStdString();
        EXPECT_TRUE(r.why.contains(path));
        // The bound holds whatever the entry claims, even for the one that says it inflates to 100
        // MB.
        EXPECT_LT(r.cost.inflated, 1 << 20);
    }
}

TEST(XlsxDamage, APartThatNeverEndsATokenIsStoppedAfterTheRunBound) {
    testsupport::TempDir tmp;
    const QString path = tmp.path() + QStringLiteral("/book.xlsx");
    const xlsx::Limits limits = excel::photoWorkbookLimits();
    // The sheet's blanks written a megabyte at a time: 48 MB deflate to about 50 kB.
    const auto blanks = [](qint64 bytes) {
        // The count is captured by value, because the inner function is called after blanks() has
        // returned.
        return [bytes](const QString& name, QuaZipFile& f) {
            // writeZip() calls this for all entries; the other two get nothing here and hold just
            // their data.
            if (!name.endsWith(QStringLiteral("sheet1.xml"))) return;
            f.write("<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
                    "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>");
            const QByteArray mb(1 << 20, ' ');
            // Blanks go out in whole blocks, so a count between two megabytes is rounded up to the
            // next.
            for (qint64 done = 0; done < bytes; done += mb.size()) f.write(mb);
        };
    };
    // The sheet's data is only the end of the document. Its start, with row 1, comes from
    // blanks(), and the blanks lie between the two rows.
    const Entries sheetLast{{QStringLiteral("xl/workbook.xml"), kWorkbook},
                            {QStringLiteral("xl/_rels/workbook.xml.rels"), kRels},
                            {QStringLiteral("xl/worksheets/sheet1.xml"), "<row r=\"2\"><c r=\"A2\"><v>2</v></c></row></sheetData></worksheet>"}};
    // 48 MB stays under the 64 MB cap for one part, so it is the bound on unbroken data that has
    // to refuse this sheet.
    writeZip(path, sheetLast, blanks(48 << 20));
    ASSERT_LT(QFileInfo(path).size(), 1 << 20);
    Read r = read(path);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.why.contains(QStringLiteral("xl/worksheets/sheet1.xml には、区切りの無いデータが1024KBを超えて続くところがあります")))
        << r.why.toStdString();
    // The allowance of 256 KB covers the smaller parts and the block being inflated when the bound
    // is passed; the rest of the 48 MB must stay packed.
    EXPECT_LT(r.cost.inflated, limits.runBytes + (256 << 10));

    // Blanks under the bound between two rows read.
    writeZip(path, sheetLast, blanks(900 << 10));
    r = read(path);
    ASSERT_TRUE(r.ok) << r.why.toStdString();
    EXPECT_EQ(r.sheet.rows(16), (QList<QStringList>{{QStringLiteral("1")}, {QStringLiteral("2")}}));

    // A sheet that says it inflates past the cap is refused before anything of it is inflated.
    writeZip(path, sheetLast, blanks(80 << 20));
    r = read(path);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.why.contains(QStringLiteral("64MBを超える部分（xl/worksheets/sheet1.xml）"))) << r.why.toStdString();
    // The allowance leaves room for the workbook and relationships parts, which have to be read to
    // find the sheet.
    EXPECT_LT(r.cost.inflated, 4096);

    // Parts within their caps but past the total together.
    xlsx::Limits small = limits;
    small.entryBytes = 3 << 20;
    // The strings come to about 2.1 MB and the styles added below to about 2.6 MB. Each is under 3
    // MB, but together they pass 4 MB.
    small.totalBytes = 4 << 20;
    QByteArray many;
    for (int i = 0; i < 100000; ++i) many += "<si><t>" + QByteArray::number(i) + "</t></si>";
    Entries both = book("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>3</v></c></row>", {{QStringLiteral("xl/sharedStrings.xml"), strings(many)}});
    writeZip(path, both);
    r = read(path, small);
    ASSERT_TRUE(r.ok) << r.why.toStdString();
    EXPECT_EQ(r.sheet.text(0, 0), QStringLiteral("3"));
    both.append({QStringLiteral("xl/styles.xml"), "<styleSheet>" + QByteArray(3 << 19, ' ') + "<cellXfs/>" + QByteArray(1 << 20, ' ') + "</styleSheet>"});
    // The styles part has 1.5 MB of blanks in one run, over the usual 1024 KB, so without a higher
    // run bound that refusal would come before the one for the total.
    small.runBytes = 8 << 20;
    writeZip(path, both);
    r = read(path, small);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.why.contains(QStringLiteral("展開すると合わせて4MBを超えます"))) << r.why.toStdString();
    EXPECT_LE(r.cost.inflated, small.totalBytes + (64 << 10));
}

TEST(XlsxDamage, APhotoWorkbookOfThousandsOfRowsStillReadsWithinTheBounds) {
    testsupport::TempDir tmp;
    const QString path = tmp.path() + QStringLiteral("/book.xlsx");
    QList<QStringList> rows;
    for (int r = 0; r < 8000; ++r) {
        QStringList row;
        // arg() fills both places of a marker at once: row 12, column 3 gives "施工状況写真 12-3
        // 測点No.12+3.5m". All 128000 texts differ, so none can be shared.
        for (int c = 0; c < 16; ++c) row << QStringLiteral("施工状況写真 %1-%2 測点No.%1+%2.5m").arg(r).arg(c);
        rows << row;
    }
    ASSERT_TRUE(xlsx::writeTextSheet(path, rows));
    const Read r = read(path);
    ASSERT_TRUE(r.ok) << r.why.toStdString();
    EXPECT_EQ(r.sheet.rows(16), rows);
    EXPECT_EQ(r.cost.listed, 5);
    // A lower bound on the size makes sure the workbook is big enough for the test to mean
    // something.
    EXPECT_GT(r.cost.inflated, 8 << 20);
}
