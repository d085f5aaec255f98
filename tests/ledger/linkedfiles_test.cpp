/*
 * Takes files linked from a ledger through their import: the path a copy gets inside the import
 * folder, the copying, the choice between original and copy, and the listing of what was chosen.
 * The tests work on real files in a temporary folder, with a Recorder collecting the message
 * boxes. A LinkContext carries the folder, the setting, the services and the list from call to
 * call, so a test changes it between calls to ask the same question under other conditions. The
 * list remembers its headings and the lines still waiting for a date, so both the order of the
 * calls and the moment the lines are read decide what is expected.
 */
#include "ledger/filestatcache.h"
#include "ledger/linkedfiles.h"
#include "ledgertestsupport.h"
#include "testsupport.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace t4;
using ledgertest::unwrapped;

TEST(LinkedFiles, MirrorPaths) {
    ledgertest::Recorder rec;
    const QString t = QStringLiteral("/w/取り込みファイルズ");
    struct Case {
        QString file;
        QString mirror;
    };
    // An empty mirror means the path is refused, which happens as soon as one whole part of it is
    // "..", even where the rest would lead back inside. Names that merely contain dots, such as
    // "..." or "b..", are ordinary. Otherwise backslashes become slashes, doubled separators
    // become one and a drive loses its colon: C:\写真\a.jpg lands at /C/写真/a.jpg under the folder.
    const Case cases[] = {
        {QStringLiteral("C:\\写真\\a.jpg"), t + QStringLiteral("/C/写真/a.jpg")},
        {"\\\\srv\\share\\\\x.jpg", t + "/srv/share/x.jpg"},
        {"//srv/share/b.jpg", t + "/srv/share/b.jpg"},
        {QStringLiteral("/home/u/写真/a.jpg"), t + QStringLiteral("/home/u/写真/a.jpg")},
        {"/home/u/../../etc/passwd", QString()},
        {"../x.jpg", QString()},
        {"/a/..", QString()},
        {"..", QString()},
        {"/a/.../b..", t + "/a/.../b.."},
        {"/a/..b/c", t + "/a/..b/c"},
        {"a/b", t + "/a/b"},
        {"/", t + "/"},
        {"", t + "/"},
    };
    for (const Case& c : cases) EXPECT_EQ(make_torikomipath(c.file, t, rec.services()), c.mirror) << c.file.toStdString();
    // The same forms at every place around the blocks a path is looked at in.
    for (int at = 1; at <= 20; ++at) {
        // The lead is one slash and `at` characters of one UTF-16 unit each, so the separator
        // after it moves from index 2 to index 21, and each form below is met at every offset
        // between.
        const QString lead = "/" + QString(at, QChar(u'写'));
        const Case placed[] = {
            {lead + "/y.jpg", t + lead + "/y.jpg"},
            {lead + "//y.jpg", t + lead + "/y.jpg"},
            {lead + "\\y.jpg", t + lead + "/y.jpg"},
            {lead + "/../y.jpg", QString()},
            {lead + "/..", QString()},
            {lead + "/y..jpg", t + lead + "/y..jpg"},
            {lead + "/y.", t + lead + "/y."},
            {lead + "/y\\", t + lead + "/y/"},
            {lead + "/y//", t + lead + "/y/"},
        };
        for (const Case& c : placed)
            EXPECT_EQ(make_torikomipath(c.file, t, rec.services()), c.mirror) << c.file.toStdString();
    }
    EXPECT_TRUE(rec.boxes.isEmpty());
    // Only the drive's colon is dropped. A later one stays in the mirrored name and is reported in
    // a box, yet the path is still returned.
    EXPECT_EQ(make_torikomipath("C:/a:b.jpg", t, rec.services()), t + "/C/a:b.jpg");
    EXPECT_EQ(rec.boxes, QStringList{"error #9988 C:/a:b.jpg"});
}

TEST(LinkedFiles, ImportReplacesTheCopyAndKeepsTheDate) {
    testsupport::TempDir tmp;
    ledgertest::Recorder rec;
    const QString src = ledgertest::makePhoto(tmp.path() + QStringLiteral("/写真/a.jpg"), "first");
    // Both imports use this same folder, so the second has to overwrite the copy left by the
    // first.
    const QString folder = tmp.path() + QStringLiteral("/取り込みファイルズ");
    QString copy = filetorikomi(src, folder, rec.services());
    EXPECT_EQ(testsupport::readBytes(copy), QByteArray("first"));
    ledgertest::makePhoto(src, "second");
    QFile f(src);
    // ReadWrite leaves the content in place, where WriteOnly alone would empty the file. The date
    // is set after "second" is written because that write would move it to the present.
    f.open(QIODevice::ReadWrite);
    const QDateTime when = QDateTime::fromString("2020-05-06T07:08:09", Qt::ISODate);
    f.setFileTime(when, QFileDevice::FileModificationTime);
    f.close();
    copy = filetorikomi(src, folder, rec.services());
    EXPECT_EQ(testsupport::readBytes(copy), QByteArray("second"));
    // A date years back tells a carried-over time from the time of copying.
    EXPECT_EQ(QFileInfo(copy).lastModified(), when);
    EXPECT_EQ(testsupport::readBytes(src), QByteArray("second"));  // the original is untouched
}

TEST(LinkedFiles, ResolveChoosesByTheSettingAndListsOnce) {
    testsupport::TempDir tmp;
    ledgertest::Recorder rec;
    LedgerServices svc = rec.services();
    // A fixed date text keeps the listed lines independent of the real file dates.
    svc.formatFiledateText = [](const QString&) { return QStringLiteral(" (2020年 5月 6日)"); };
    LinkedFileList list;
    LinkContext ctx;
    ctx.torikomifilesfolder = tmp.path() + QStringLiteral("/取り込みファイルズ");
    ctx.list = &list;
    ctx.svc = &svc;
    const QString photo = ledgertest::makePhoto(tmp.path() + "/p/a.jpg");
    // Original and copy both exist from here, so the setting alone decides the first answer.
    const QString copy = filetorikomi(photo, ctx.torikomifilesfolder, svc);

    // ファイル関連付け on: the file at its place wins while it exists.
    ctx.filekanrenflag = true;
    EXPECT_EQ(resolve_linkedfile(photo, "PHOTO.XML", "3", true, ctx), photo);
    // Only a fallback is listed. With the setting on, that is the copy standing in for a lost
    // original; with it off, the original used for want of a copy.
    EXPECT_TRUE(list.lines.isEmpty());
    QFile::remove(photo);
    EXPECT_EQ(resolve_linkedfile(photo, "PHOTO.XML", "3", true, ctx), copy);
    EXPECT_EQ(resolve_linkedfile(photo, "PHOTO.XML", "4", true, ctx), copy);
    // The four are a blank line, the heading, P3 and P4: the second photo of a kind gets no
    // heading of its own.
    ASSERT_EQ(unwrapped(list.lines).size(), 4);
    EXPECT_EQ(list.lines[0], QString());
    EXPECT_EQ(list.lines[1], QStringLiteral("************************ PHOTO.XMLに関連付けた写真 ************************"));
    // "P3" and two full-width blanks make four characters; the path after them depends on the
    // temporary folder.
    EXPECT_EQ(list.lines[2].left(2 + 2), QStringLiteral("P3　　"));

    // Off: the copy wins.
    ctx.filekanrenflag = false;
    EXPECT_EQ(resolve_linkedfile(photo, "DRAWINGF.XML", "", true, ctx), copy);
    EXPECT_EQ(resolve_linkedfile("", "PHOTO.XML", "1", true, ctx), QString());
    EXPECT_EQ(resolve_linkedfile("/x/blank.jpg", "PHOTO.XML", "1", true, ctx), "/x/blank.jpg");
    // None of the three calls above adds a line, nor a heading for the new kind DRAWINGF.XML.
    EXPECT_EQ(unwrapped(list.lines).size(), 4);

    // A copy whose path is longer than most (over 512 characters) is found as well.
    QString deep = tmp.path() + "/p";
    while (deep.size() < 600) deep += "/" + QString(60, QChar(u'深'));
    // The length comes from many folders of 60 characters, 180 bytes each in UTF-8, because common
    // file systems refuse a single name over 255 bytes.
    const QString deepPhoto = ledgertest::makePhoto(deep + "/b.jpg");
    const QString deepCopy = filetorikomi(deepPhoto, ctx.torikomifilesfolder, svc);
    ASSERT_GT(deepCopy.size(), 512);
    EXPECT_EQ(resolve_linkedfile(deepPhoto, "PHOTO.XML", "5", true, ctx), deepCopy);
}

TEST(LinkedFiles, LongLinesAreWrapped) {
    LinkedFileList list;
    list.addLine(QString(86, 'a'));
    // A line of exactly 86 characters is already broken, leaving a continuation of four blanks
    // alone; 85 is the longest that stays whole.
    EXPECT_EQ(list.lines, (QStringList{QString(86, 'a'), "    "}));
    list.lines.clear();
    list.addLine(QString(86, 'a') + "b");
    EXPECT_EQ(list.lines, (QStringList{QString(86, 'a'), "    b"}));
    list.lines.clear();
    list.addLine(QString(85, 'a'));
    EXPECT_EQ(list.lines, QStringList{QString(85, 'a')});
}

namespace {

void setMtime(const QString& path, const QDate& day) {
    QFile f(path);
    // A failed ASSERT leaves only this helper; the calling test runs on, marked as failed.
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(QDateTime(day, QTime(12, 0)), QFileDevice::FileModificationTime));
}

}  // namespace

// Dated lines keep their place among headings and plain lines, are wrapped with their date, and
// carry the file's date at the time the listing is read.
TEST(LinkedFiles, DatedLinesInOrderWithTheDateWhenListed) {
    testsupport::TempDir tmp;
    ledgertest::Recorder rec;
    // No date form is set here, unlike in the test above, so the dates come from the files
    // themselves.
    const LedgerServices svc = rec.services();
    LinkedFileList list;
    LinkContext ctx;
    ctx.torikomifilesfolder = tmp.path() + QStringLiteral("/取り込みファイルズ");
    ctx.list = &list;
    ctx.svc = &svc;
    const QString a = ledgertest::makePhoto(tmp.path() + "/p/a.jpg");
    // The 94-character name makes this line wrap however short the temporary folder's path is.
    const QString draw = ledgertest::makePhoto(tmp.path() + "/d/" + QString(90, 'x') + ".p21");
    setMtime(a, QDate(2021, 2, 3));
    setMtime(draw, QDate(2022, 11, 30));

    EXPECT_EQ(resolve_linkedfile(a, "PHOTO.XML", "1", true, ctx), a);
    EXPECT_EQ(resolve_linkedfile(draw, "DRAWINGS.XML", "", true, ctx), draw);
    EXPECT_EQ(resolve_linkedfile(a, "PHOTO.XML", "2", true, ctx), a);
    // Asking whether the lines are empty must not settle their dates: the change made next still
    // has to show.
    EXPECT_FALSE(list.lines.isEmpty());
    setMtime(a, QDate(2021, 2, 4));  // changed after the read, before the listing is shown

    // Lines holding a path are wrapped: 86 characters, then 82 after four blanks.
    auto wrapped = [](const QString& line) {
        QStringList out{line.left(86)};
        // A line of 200 characters gives pieces of 86, 82 and 32.
        for (qsizetype pos = 86; pos < line.size(); pos += 82) out.append("    " + line.mid(pos, 82));
        return out;
    };
    QStringList expected = {
        QString(),
        QStringLiteral("************************ PHOTO.XMLに関連付けた写真 ************************"),
    };
    expected << wrapped(QStringLiteral("P1　　") + a + QStringLiteral(" (2021年 2月 4日)"));
    expected << QString() << QStringLiteral("************************ DRAWINGS.XMLに関連付けたファイル ************************");
    expected << wrapped(draw + QStringLiteral(" (2022年11月30日)"));
    // P2 stays behind the drawing, in the order of the calls, and PHOTO.XML is not headed again.
    expected << wrapped(QStringLiteral("P2　　") + a + QStringLiteral(" (2021年 2月 4日)"));
    EXPECT_EQ(list.lines, expected);

    // Lines added once the listing was read follow it; the dates already shown stay.
    setMtime(a, QDate(2021, 2, 5));
    resolve_linkedfile(a, "PHOTO.XML", "3", true, ctx);
    list.addLine("plain");
    expected << wrapped(QStringLiteral("P3　　") + a + QStringLiteral(" (2021年 2月 5日)")) << "plain";
    EXPECT_EQ(expected, list.lines);
    const QStringList& asList = list.lines;
    EXPECT_EQ(asList.join('\n'), expected.join('\n'));

    // Replacing the lines drops what was waiting for its date.
    resolve_linkedfile(a, "PHOTO.XML", "4", true, ctx);
    // P4 has not been read yet, so if it were still waiting it would turn up beside "x".
    list.lines = {"x"};
    EXPECT_EQ(list.lines, QStringList{"x"});
    list.clear();
    EXPECT_TRUE(list.lines.isEmpty());
    EXPECT_TRUE(rec.boxes.isEmpty());
}

// A line listed by its number reads as the line its head would make, for every kind, with the
// program's own date form or the file's date read when listed.
TEST(LinkedFiles, NumberedListingReadsAsItsHead) {
    testsupport::TempDir tmp;
    const QString photo = ledgertest::makePhoto(tmp.path() + "/p/" + QString(80, 'y') + ".jpg");
    setMtime(photo, QDate(2021, 2, 3));
    for (const bool ownDateForm : {false, true}) {
        SCOPED_TRACE(ownDateForm);
        ledgertest::Recorder rec;
        LedgerServices svc = rec.services();
        if (ownDateForm) svc.formatFiledateText = [](const QString&) { return QStringLiteral(" (日付)"); };
        // Each list keeps its own headings, so the two ways of adding cannot influence each other.
        LinkedFileList byHead, byNumber;
        LinkContext ctx;
        ctx.svc = &svc;
        for (const QString& kind : {QStringLiteral("PHOTO.XML"), QStringLiteral("PHOTO.XML参"), QStringLiteral("DRAWINGS.XML")}) {
            for (const int number : {7, 123}) {
                ctx.list = &byHead;
                add_linked_listing(kind, linked_listing_head(kind, QString::number(number), photo), photo, ctx);
                ctx.list = &byNumber;
                add_linked_listing(kind, number, photo, ctx);
            }
        }
        EXPECT_EQ(byNumber.lines.get(), byHead.lines.get());
        EXPECT_EQ(byNumber.headedKinds, byHead.headedKinds);
        // Makes sure the lists did not agree by both being empty. The head and 40 characters of
        // path fit within the first 86, so wrapping cannot split the text looked for.
        EXPECT_TRUE(byNumber.lines.get().join('\n').contains(QStringLiteral("P123　　") + photo.left(40)));
    }
}

TEST(LinkedFiles, CopyChosenAlikeWithAndWithoutFileChecks) {
    testsupport::TempDir tmp;
    const QString photo = ledgertest::makePhoto(tmp.path() + "/p/a.jpg");
    const QString gone = tmp.path() + "/p/gone.jpg";
    // Neither this file nor gone.jpg is ever made; only their paths are asked about.
    const QString colon = tmp.path() + "/p/a:b.jpg";
    const QString holding = tmp.path() + "/holding", empty = tmp.path() + "/empty", other = tmp.path() + "/other";
    ledgertest::Recorder setup;
    const QString copy = filetorikomi(photo, holding, setup.services());
    // Gives this folder some content but not the wanted copy, which sets it apart from the empty
    // one.
    ledgertest::makePhoto(other + "/x.jpg");
    QDir().mkpath(empty);
    struct Case {
        const char* what;
        QString folder, file;
        LinkedFileChoice want;
        int boxes;
    };
    // `listed` is true just where an import folder is set, holds no copy and the original exists.
    // With no folder set, the same original is returned unlisted.
    const Case cases[] = {
        {"copy present", holding, photo, {copy, false}, 0},
        {"copy absent, photo there", other, photo, {photo, true}, 0},
        {"copy absent, photo gone", other, gone, {gone, false}, 0},
        {"import folder empty", empty, photo, {photo, true}, 0},
        {"import folder empty, photo gone", empty, gone, {gone, false}, 0},
        {"import folder missing", tmp.path() + "/none", photo, {photo, true}, 0},
        {"import folder unset", QString(), photo, {photo, false}, 0},
        {"colon in an empty import folder", empty, colon, {colon, false}, 1},
    };
    for (const Case& c : cases) {
        for (const bool cached : {false, true}) {
            ledgertest::Recorder rec;
            const LedgerServices svc = rec.services();
            // A new cache for each run keeps answers about one case's folder from reaching the
            // next.
            FileStatCache stats;
            LinkContext ctx;
            ctx.torikomifilesfolder = c.folder;
            ctx.svc = &svc;
            ctx.stats = cached ? &stats : nullptr;
            // Twice, so that an answer kept from the first ask is used as well.
            for (int round = 0; round < 2; ++round) {
                const LinkedFileChoice got = choose_nonblank_linkedfile(c.file, ctx);
                EXPECT_EQ(got.path, c.want.path) << c.what << (cached ? " (cached)" : "");
                EXPECT_EQ(got.listed, c.want.listed) << c.what << (cached ? " (cached)" : "");
            }
            // The colon is reported on both asks, two boxes in all, so a kept answer must not
            // swallow the message.
            EXPECT_EQ(rec.boxes.size(), 2 * c.boxes) << c.what << (cached ? " (cached)" : "");
        }
    }
}
