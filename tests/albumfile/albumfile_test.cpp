/*
 * Checks how ledger photos become the lines of an album file, for two program formats with two
 * styles each. Fixture holds the ledger, the service callbacks and the writer input that points at
 * both; a test sets in.items, and where needed in.labelMode, before it calls a writer. The writers
 * return string lists in which a record is found by its index behind the header, so a change of
 * header length shifts these checks. The helpers for management values, labels, item lists and
 * file names are also tested directly, without a writer.
 */
#include "albumfile/albumfile.h"

#include "ledger/ledgerservices.h"
#include "ledger/ledgerstate.h"
#include "platform/cp932.h"
#include "platform/delphi.h"
#include "platform/errorchain.h"
#include "testsupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace t4;
using namespace t4::albumfile;

namespace {

const QString kTwoRows = QStringLiteral("a：設計値 1 実測値 2、b：設計値 3 実測値 4");

// Two pages: 1 and 2 with photos, 3 the blank placeholder, 4 and 5 with photos, 6 empty.
struct Fixture {
    QTemporaryDir tmp;
    LedgerState st;
    LedgerServices svc;
    // Holds pointers to st and svc, so a test can change those members after construction and the
    // next writer call sees the change.
    WriteInput in;

    Fixture() {
        // Slots 3 and 6 both count as blank here: one through the blank.jpg ending, the other
        // through its empty name.
        svc.isBlankPicture = [](const QString& f) { return f.isEmpty() || f.endsWith(QStringLiteral("blank.jpg")); };
        st.torikomifilesfolder = tmp.path() + QStringLiteral("/テッセル電子納品4データ/取込み");
        st.koujisyasintyoufolder = tmp.path() + QStringLiteral("/工事写真帳");
        st.photos.append_page();
        st.photos.append_page();
        int added = 0;
        // The path stops at 種別, which is why the 細別 item reads as empty for these photos.
        const int node = st.tree.find_or_add_kousyupath(
            {QStringLiteral("工事"), QStringLiteral("施工状況写真"), QStringLiteral("工種A"), QStringLiteral("種別B")}, added, svc);
        for (int n : {1, 2, 4, 5}) {
            tsdata& d = *st.photos.sdata(n);
            d.filename = QStringLiteral("/photos/P%1.JPG").arg(n);
            d.title = QStringLiteral("題%1").arg(n);
            // The day equals the slot number, so a date found in the output tells which slot it
            // came from.
            d.satueibi = plat::delphi::toDateTime(QDateTime(QDate(2024, 5, n), QTime()));
            d.kanriti = QStringLiteral("(施工管理値未入力)");
            d.kousyuno = node;
        }
        // Must follow the loop, which gives slot 1 the not-entered value as well.
        st.photos.sdata(1)->kanriti = kTwoRows;
        st.photos.sdata(3)->filename = QStringLiteral("/prog/blank.jpg");
        // A different year keeps the placeholder's date out of the counts of "2024/05/0".
        st.photos.sdata(3)->satueibi = plat::delphi::toDateTime(QDateTime(QDate(2023, 1, 1), QTime()));
        in.st = &st;
        in.svc = &svc;
        in.exefolder = testsupport::sourceDir() + QStringLiteral("/data/tessel4");
        in.output = st.koujisyasintyoufolder + QStringLiteral("/a.syasintyou2");
        // Stands in for the disk: the /photos paths count as present without files, and so does
        // blank.jpg, while the nameless slot 6 does not.
        in.photoExists = [](const QString& f) { return !f.isEmpty(); };
    }
    QString text(int n, const QString& item) { return getsyasintyoucoment(st, n, item, svc); }
};

}  // namespace

TEST(AlbumFile, TableStyleManagementValue) {
    const struct {
        QString value;
        bool table;
        // Stops at five: the last case has the records a to f and still gives 5. A trailing 、 adds
        // no row, and a value that is not table style leaves the list empty.
        int rows;
    } cases[] = {
        {kTwoRows, true, 2},
        {QStringLiteral("a：設計値 1実測値 2、b：設計値 3 実測値 4"), false, 0},  // no blank before 実測値
        {QStringLiteral("幅：設計値 1"), false, 0},
        {QString(), false, 0},
        {QStringLiteral("(施工管理値未入力)"), false, 0},
        {QStringLiteral("a：設計値 1 実測値 2、"), true, 1},
        {QStringLiteral("a：設計値 1 実測値 2、b：設計値 1 実測値 2、c：設計値 1 実測値 2、d：設計値 1 実測値 2、e：設計値 1 実測値 2、f：設計値 1 実測値 2"), true, 5},
    };
    for (const auto& c : cases) {
        QList<HyouRow> rows;
        EXPECT_EQ(is_hyoustyle(c.value, &rows), c.table) << c.value.toStdString();
        EXPECT_EQ(rows.size(), c.rows) << c.value.toStdString();
    }
    QList<HyouRow> rows;
    ASSERT_TRUE(is_hyoustyle(kTwoRows, &rows));
    EXPECT_EQ(rows[1].item, QStringLiteral("b"));
    EXPECT_EQ(rows[1].design, QStringLiteral("3"));
    EXPECT_EQ(rows[1].measured, QStringLiteral("4"));
    // The cells run row by row behind a heading row whose first cell is empty. The fifth field
    // counts the heading too: 3 for two rows here, 2 for the single row below. The flag shows in
    // the first field, 130.00 when true and 125.00 when false.
    EXPECT_EQ(make_hyou_string(rows, true),
              QStringLiteral("130.00&$51.34&$180.00&$72.31&$3&$3&$0.333$#&0.333$#&0.333$#&&$0.3333$#&0.3333$#&0.3333$#&&$"
                             "180&$54&$0.50&$0.20&$3.50&$ＭＳ 明朝#0#true#####&$$%#設計値$%#実測値$%#a$%#1$%#2$%#b$%#3$%#4$%#&$"));
    EXPECT_TRUE(make_hyou_string(rows.mid(0, 1), false).startsWith(QStringLiteral("125.00&$54.13&$180.00&$69.23&$2&$")));
}

TEST(AlbumFile, CommentTextsAndLabelModes) {
    Fixture fx;
    // A missing level drops out together with its slash, so no trailing "/" remains.
    EXPECT_EQ(fx.text(1, QStringLiteral("工種/種別/細別")), QStringLiteral("工種A/種別B"));
    EXPECT_EQ(fx.text(1, QStringLiteral("細別")), QString());
    EXPECT_EQ(fx.text(1, QStringLiteral("撮影年月日")), QStringLiteral("2024/05/01"));
    EXPECT_EQ(fx.text(2, kKanritiItem), QString());  // "(施工管理値未入力)" is filtered
    // Two memos share the prefix; the first one wins, and its prefix and ： are cut off.
    fx.st.photos.sdata(2)->othersmemolist = {QStringLiteral("請負者説明文：説明"), QStringLiteral("請負者説明文：後")};
    EXPECT_EQ(fx.text(2, QStringLiteral("請負者説明文")), QStringLiteral("説明"));
    const struct {
        QString item;
        QString value;
        // Mode 0 writes the label only when there is a value, mode 1 writes it even for an empty
        // value, and mode 2 writes the value alone. The blank item stays empty even in mode 1.
        int mode;
        QString line;
    } cases[] = {
        {kKanritiItem, QString(), 0, QString()},
        {kKanritiItem, QString(), 1, QStringLiteral("施工管理値：")},
        {kKanritiItem, QString(), 2, QString()},
        {kKanritiItem, QStringLiteral("x"), 0, QStringLiteral("施工管理値：x")},
        {kKanritiItem, QStringLiteral("x"), 2, QStringLiteral("x")},
        {kBlankItem, QString(), 1, QString()},
    };
    for (const auto& c : cases) EXPECT_EQ(labelledLine(c.item, c.value, c.mode), c.line);
}

TEST(AlbumFile, StoredItemsFillFromTheFront) {
    const QString sep = QStringLiteral("\"!%");
    // No separator closes the last piece, and it does not become an item: entry 2 is kBlankItem.
    // The list is still padded to nine entries.
    QStringList one = splitItems(QStringLiteral("工種") + sep + QStringLiteral("種別") + sep + QStringLiteral("半端"), 1);
    EXPECT_EQ(one.size(), 9);
    EXPECT_EQ(one.mid(0, 3), (QStringList{QStringLiteral("工種"), QStringLiteral("種別"), kBlankItem}));
    // With nothing stored the first entry is kNoItem, not kBlankItem.
    EXPECT_EQ(splitItems(QString(), 1)[0], kNoItem);
    EXPECT_EQ(splitItems(joinItems(defaultItems(2)), 2), defaultItems(2));
}

TEST(AlbumFile, ProgramOneStyleOneWritesNoForAnEmptySlot) {
    Fixture fx;
    fx.in.items = defaultItems(1);
    fx.in.labelMode = 1;
    const QStringList lines = koujisyasintyousavee(fx.in);
    // 14 header lines, 11 lines for each of the six slots and 2 closing lines make 82. Blank slots
    // take their full 11 lines, which keeps the record offsets regular.
    ASSERT_EQ(lines.size(), 14 + 6 * 11 + 2);
    EXPECT_TRUE(lines[13].startsWith(QStringLiteral("2&%&1%&1%210.0&1%297.0&1%")));
    // Zero-based indexes of the first line of a record: 14, 36 and 69.
    const int rec1 = 14, rec3 = 14 + 2 * 11, rec6 = 14 + 5 * 11;
    EXPECT_EQ(lines[rec1], QStringLiteral("/photos/P1.JPG"));
    EXPECT_EQ(lines[rec1 + 1], QStringLiteral("P1.JPG"));
    EXPECT_EQ(lines[rec1 + 2], QStringLiteral("No."));
    EXPECT_EQ(lines[rec1 + 3], QStringLiteral("題1"));
    EXPECT_EQ(lines[rec1 + 5], QStringLiteral("撮影年月日：2024/05/01"));
    // Slot 3 has a file name and slot 6 has none, yet both write an empty path, because
    // isBlankPicture holds for both.
    for (int rec : {rec3, rec6}) {
        EXPECT_EQ(lines[rec], QString());
        EXPECT_EQ(lines[rec + 2], QStringLiteral("No."));
    }
    EXPECT_EQ(lines.last(), QStringLiteral("1#%424#%2#%"));
    // The last two folders are not set in the fixture; they are placed beside 取込み, under the same
    // parent folder.
    EXPECT_EQ(lines[1], QStringLiteral("#%") + fx.st.torikomifilesfolder + QStringLiteral("#%") + fx.st.koujisyasintyoufolder +
                            QStringLiteral("#%") + fx.tmp.path() + QStringLiteral("/テッセル電子納品4データ/ビューワー用ファイル#%") +
                            fx.tmp.path() + QStringLiteral("/テッセル電子納品4データ/pdfファイル#%"));
}

TEST(AlbumFile, TemplatesAreFilledForEveryPhoto) {
    Fixture fx;
    fx.in.labelMode = 0;
    QStringList items = defaultItems(2);
    items[5] = QStringLiteral("撮影年月日");
    items[6] = kKanritiItem;
    // Must be gone from the finished lines. The search runs over the joined output, so a leftover
    // in any record fails the test.
    const QString placeholder = QStringLiteral("C:\\_ヒヨドリ");
    // Program 1, style 2: one line a page; the blank placeholder's slot still gets comments.
    fx.in.items = items;
    const QStringList p1 = koujisyasintyousavee_2(fx.in);
    ASSERT_EQ(p1.size(), 14 + 2 + 2);
    EXPECT_TRUE(p1[13].startsWith(QStringLiteral("2&1%")));
    EXPECT_FALSE(p1.join(u'\n').contains(placeholder));
    // Unlike style 1 of this program, which writes an empty path for the placeholder, style 2
    // keeps its file name.
    EXPECT_TRUE(p1[14].contains(QStringLiteral("/prog/blank.jpg")));
    // The comments are rich text (Japanese as escapes); the dates stand as they are.
    EXPECT_EQ(p1[14].count(QStringLiteral("2024/05/0")), 2);
    EXPECT_TRUE(p1[14].contains(QStringLiteral("2023/01/01")));  // the placeholder's slot
    // Photos 4 and 5 give the two dates; the empty slot 6 adds none.
    EXPECT_EQ(p1[15].count(QStringLiteral("2024/05/0")), 2);

    // Program 2, style 1: the table-style value becomes the table element of record 1.
    QStringList items1 = defaultItems(1);
    items1[4] = kKanritiItem;
    fx.in.items = items1;
    const QStringList p2 = koujisyasintyousavee2(fx.in);
    EXPECT_EQ(p2[0], fx.st.koujisyasintyoufolder);
    EXPECT_EQ(p2[5], QStringLiteral("   12   11   11"));
    // Six records follow, one line each, at indexes 19 to 24. Record 3 is therefore p2[21], and
    // the closing lines start at 25.
    EXPECT_EQ(p2[18], QStringLiteral("6"));
    const QString rec1 = p2[19];
    EXPECT_TRUE(rec1.startsWith(QStringLiteral("  1枠&$false&$0#0&$0###&$0###&$間&$0#1#2&$0#1#3&$0#1#1&$0#1#&$0#1#&$"))) << rec1.toStdString();
    EXPECT_TRUE(rec1.contains(QStringLiteral("一行文字&$No.&$題1&$")));
    EXPECT_TRUE(rec1.contains(QStringLiteral("表\"!%1\"!%130.00&$51.34&$")));
    EXPECT_TRUE(rec1.contains(QStringLiteral("画像&$/photos/P1.JPG&$")));
    // Once the value has become a table, its raw text must not appear a second time as a comment.
    EXPECT_FALSE(rec1.contains(QStringLiteral("a：設計値")));
    // The placeholder passes photoExists but is a blank picture, and program 2 then marks the
    // record true and leaves out its date, where program 1 style 2 writes it.
    const QString rec3 = p2[21];
    EXPECT_TRUE(rec3.startsWith(QStringLiteral("  3枠&$true&$")));
    EXPECT_FALSE(rec3.contains(QStringLiteral("2023/01/01")));  // no picture: empty comments
    // Frame numbers restart on each page, so record 4 is 1枠 again.
    EXPECT_TRUE(p2[22].startsWith(QStringLiteral("  1枠&$true")));  // record 4 starts page 2
    EXPECT_EQ(p2.mid(25, 3), (QStringList{QStringLiteral("写真帳終わり&$"), QStringLiteral("0"), QString()}));
    EXPECT_FALSE(p2.join(u'\n').contains(placeholder));

    // Program 2, style 2: record 1 takes the table block, record 2 the record line.
    fx.in.items = items;
    const QStringList p3 = koujisyasintyousavee2_2(fx.in);
    EXPECT_TRUE(p3[19].contains(QStringLiteral("画像&$/photos/P1.JPG&$")));
    EXPECT_TRUE(p3[19].contains(QStringLiteral("表\"!%1\"!%125.00&$51.34&$")));
    // Record 2 holds the not-entered value, which is not table style. In RTF, \fs counts half
    // points, so 19 is 9.5 points.
    EXPECT_TRUE(p3[20].contains(QStringLiteral("\\fs19")));
    EXPECT_TRUE(p3[20].contains(QStringLiteral("2024/05/02")));
    EXPECT_FALSE(p3.join(u'\n').contains(QStringLiteral("hiyodori55")));
}

// Program 1, style 2 looks for the files itself: the blank placeholder's file is there, so its
// slot gets comments; a photo whose file is gone gets none.
TEST(AlbumFile, ProgramOneStyleTwoFindsThePlaceholderFile) {
    Fixture fx;
    // Removes the fixture's stub, under which any non-empty name would count as present.
    fx.in.photoExists = {};
    const QString folder = fx.tmp.path() + QStringLiteral("/files");
    QDir().mkpath(folder);
    for (int n : {1, 2, 3, 5}) {
        // Slot 3 must keep a name ending in blank.jpg, or isBlankPicture would take it for an
        // ordinary photo.
        const QString name = n == 3 ? QStringLiteral("/blank.jpg") : QStringLiteral("/P%1.JPG").arg(n);
        fx.st.photos.sdata(n)->filename = folder + name;
        ASSERT_TRUE(testsupport::writeBytes(folder + name, "jpeg"));
    }
    fx.st.photos.sdata(4)->filename = folder + QStringLiteral("/gone.JPG");
    QStringList items = defaultItems(2);
    items[5] = QStringLiteral("撮影年月日");
    fx.in.items = items;
    const QStringList p1 = koujisyasintyousavee_2(fx.in);
    // The same 14 + 2 + 2 lines as with all files present: a missing photo empties its slot but
    // does not remove the page line.
    ASSERT_EQ(p1.size(), 18);
    EXPECT_EQ(p1[14].count(QStringLiteral("2024/05/0")), 2);
    EXPECT_TRUE(p1[14].contains(QStringLiteral("2023/01/01")));  // the placeholder's slot
    EXPECT_FALSE(p1[15].contains(QStringLiteral("2024/05/04")));  // its file is gone
    EXPECT_TRUE(p1[15].contains(QStringLiteral("2024/05/05")));
}

TEST(AlbumFile, WrittenFileIsShiftJisAndAMissingTemplateRaises) {
    Fixture fx;
    fx.in.items = defaultItems(1);
    // The fixture only sets this path; the folder has to exist before the output file can be
    // created in it.
    QDir().mkpath(fx.st.koujisyasintyoufolder);
    writeAlbumFile(2, 1, fx.in);
    bool ok = false;
    const QStringList back = plat::readCp932Lines(fx.in.output, &ok);
    ASSERT_TRUE(ok);
    // Program 2, style 1 corresponds to koujisyasintyousavee2. Equal lists show that the text
    // survives the trip through CP932 and that a second run on the same input gives the same
    // lines.
    EXPECT_EQ(back, koujisyasintyousavee2(fx.in));
    // The temporary folder holds no templates, and program 1 with style 2 needs one.
    fx.in.exefolder = fx.tmp.path();
    EXPECT_THROW(writeAlbumFile(1, 2, fx.in), plat::Error);
}

TEST(AlbumFile, TargetMustBeTheAlbumFolderWithItsExtension) {
    const QString folder = QStringLiteral("/work/工事写真帳");
    // An empty result means the target is accepted; a refusal returns the message to show.
    EXPECT_EQ(checkTargetFolder(folder + QStringLiteral("/a.syasintyou"), folder), QString());
    // A trailing slash on the album folder makes no difference.
    EXPECT_EQ(checkTargetFolder(QStringLiteral("/work/工事写真帳/a.syasintyou"), folder + QStringLiteral("/")), QString());
    EXPECT_EQ(checkTargetFolder(folder + QStringLiteral("/sub/a.syasintyou"), folder),
              QStringLiteral("下記の場所以外には工事写真帳は保存できません。\n ") + folder);
    EXPECT_FALSE(checkTargetFolder(QStringLiteral("/work/a.syasintyou"), folder).isEmpty());
    const struct {
        QString name;
        // Selects the extension: .syasintyou for 1, .syasintyou2 for 2. A name without one gets it
        // appended, and a match in other letter case is kept as typed.
        int program;
        // Empty when the name is refused, and then message says why. For the name with a tab, the
        // message shows the file name without its folder.
        QString result;
        QString message;
    } cases[] = {
        {QStringLiteral("/f/a"), 1, QStringLiteral("/f/a.syasintyou"), QString()},
        {QStringLiteral("/f/a"), 2, QStringLiteral("/f/a.syasintyou2"), QString()},
        {QStringLiteral("/f/a.SYASINTYOU"), 1, QStringLiteral("/f/a.SYASINTYOU"), QString()},
        {QStringLiteral("/f/a.syasintyou"), 2, QString(), QStringLiteral("拡張子が.syasintyou2以外のファイル名は受け付けません")},
        {QStringLiteral("/f/a.txt"), 1, QString(), QStringLiteral("拡張子が.syasintyou以外のファイル名は受け付けません")},
        {QStringLiteral("/f/a\tb"), 1, QString(), QStringLiteral("このファイル名は使えません。\n   a\tb")},
    };
    for (const auto& c : cases) {
        // Fresh for each case, so an accepted name must leave it empty.
        QString message;
        EXPECT_EQ(fileWithExtension(c.name, c.program, &message), c.result) << c.name.toStdString();
        EXPECT_EQ(message, c.message);
    }
}
