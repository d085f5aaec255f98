// Drawing lists, the CD-label sheet and the file-link list on the shipped templates.
#include "docfixtures.h"
#include "inforecorder.h"
#include "pageengine/engine.h"
#include "testsupport.h"
#include "views/drawingview.h"
#include "views/labelview.h"
#include "views/templatepage.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace viewer;

namespace {
// Read when called: the test main sets the source folder after static initialisation.
QString shippedTemplates() { return template_folder(testsupport::sourceDir() + QStringLiteral("/data/tessel4viewer")); }

// Fills the one record set noo and leaves the others empty, so the caller has to pass the same
// number on to prepare_drawing. The drawings have just a name, 図面1 up to 図面 with the count.
txmldrawingfunc drawings(int noo, int count) {
    txmldrawingfunc d;
    for (int i = 1; i <= count; ++i) {
        tddata z;
        z.zumenmei = QStringLiteral("図面%1").arg(i);
        d.ddata[size_t(noo)].nn.push_back(z);
    }
    d.ddata[size_t(noo)].tekiyouyouryoukijun = QStringLiteral("土木201003-01");
    return d;
}

QString text(pe::Engine& e, int page, int layer, int no) {
    const pe::tmoji* m = moji_at(e.store, page, layer, no);
    return m ? m->text : QStringLiteral("<none>");
}
}  // namespace

TEST(DrawingView, SixDrawingsOnA4GiveThreePages) {
    pe::Engine e;
    prepare_drawing(e, shippedTemplates(), drawinglayout::A4tate5, drawings(1, 6), 1, QStringLiteral("○○工事"));
    // One front page plus the pages of five blocks: six drawings need two of those, which makes
    // three.
    ASSERT_EQ(e.store.pagecount, 3);
    EXPECT_EQ(text(e, 1, 8, 2), QStringLiteral("土木201003-01"));
    EXPECT_EQ(text(e, 2, 7, 18), QStringLiteral("図面1"));
    // A block takes 45 texts and the name is its first, so drawing n of a page stands at 18 + 45 *
    // (n - 1); the fifth is at text 198.
    EXPECT_EQ(text(e, 2, 7, 18 + 45 * 4), QStringLiteral("図面5"));
    EXPECT_EQ(text(e, 3, 7, 18), QStringLiteral("図面6"));
    // Page 3 has one drawing, and the block after it must be emptied; a sample value of the
    // template left standing there would look like data.
    EXPECT_EQ(text(e, 3, 7, 18 + 45), QString());
    for (int p = 1; p <= 3; ++p) {
        EXPECT_EQ(text(e, p, 7, 1), QStringLiteral("DRAWINGS.XML関係データ"));
        EXPECT_EQ(text(e, p, 8, 1), QStringLiteral("○○工事"));
        EXPECT_EQ(text(e, p, 9, 1), QStringLiteral("(%1/3)").arg(p));
    }
    EXPECT_EQ(line_at(e.store, 1, 7, 2)->color, 0xFFFFFE);
}

TEST(DrawingView, ElevenDrawingsOnA3GiveThreePagesAndTenFillOnePage) {
    pe::Engine e;
    // Ten drawings are exactly one A3 page of blocks behind the front page, and the tenth name
    // stands at text 20 + 45 * 9 = 425.
    prepare_drawing(e, shippedTemplates(), drawinglayout::A3yoko10, drawings(0, 10), 0, QString());
    EXPECT_EQ(e.store.pagecount, 2);
    EXPECT_EQ(text(e, 2, 7, 20 + 45 * 9), QStringLiteral("図面10"));
    // The same engine is filled again with one drawing more. Three pages show both the overflow to
    // a new page and that the earlier two pages were replaced; adding to them would give five.
    prepare_drawing(e, shippedTemplates(), drawinglayout::A3yoko10, drawings(0, 11), 0, QString());
    ASSERT_EQ(e.store.pagecount, 3);
    EXPECT_EQ(text(e, 3, 7, 20), QStringLiteral("図面11"));
    EXPECT_DOUBLE_EQ(e.store.paperwidthmm, 420);
    EXPECT_EQ(line_at(e.store, 1, 7, 7)->color, 0xFFFFFE);
}

TEST(DrawingView, BlockValuesListsAndRasterNames) {
    txmldrawingfunc d = drawings(2, 1);
    // A reference into d, so the later change of the raster names reaches the second
    // prepare_drawing call without building the records again.
    tddata& z = d.ddata[2].nn[0];
    z.zahyou = {{QStringLiteral("9"), QStringLiteral("1.5"), QStringLiteral("2.5")},
                {QStringLiteral("10"), QStringLiteral("3.5"), QStringLiteral("4.5")}};
    z.rasterfilemei = {QStringLiteral("RASTER01.TIF"), QStringLiteral("RASTER02.TIF"), QStringLiteral("RASTER03.TIF"),
                       QStringLiteral("RASTER04.TIF")};
    z.sinkilayer = {{QStringLiteral("S-A"), QStringLiteral("一")}, {QStringLiteral("S-B"), QStringLiteral("二")}};
    pe::Engine e;
    prepare_drawing(e, shippedTemplates(), drawinglayout::A4tate5, d, 2, QString());
    // Number of the first text of the first A4 block; the checks below add the offset of a value
    // within its block.
    const int s = 18;
    EXPECT_EQ(text(e, 2, 7, s + 10), QStringLiteral("4"));
    // The names are joined with commas and cut into three lines without regard to where a name
    // ends, so just the lines put together give the full list back: 4 * 12 characters and 3 commas
    // make 51.
    EXPECT_EQ(text(e, 2, 7, s + 11) + text(e, 2, 7, s + 12) + text(e, 2, 7, s + 13),
              QStringLiteral("RASTER01.TIF,RASTER02.TIF,RASTER03.TIF,RASTER04.TIF"));
    EXPECT_EQ(text(e, 2, 7, s + 11).size(), 17);  // 51 characters in three lines: widened to 17
    // The coordinate entries are turned into columns: the system numbers, the X values and the Y
    // values each have a text of their own, with the entries in the same order.
    EXPECT_EQ(text(e, 2, 7, s + 23), QStringLiteral("9,10"));
    EXPECT_EQ(text(e, 2, 7, s + 24), QStringLiteral("1.5,3.5"));
    EXPECT_EQ(text(e, 2, 7, s + 26), QStringLiteral("2.5,4.5"));
    EXPECT_EQ(text(e, 2, 7, s + 28), QStringLiteral("S-A、S-B"));

    // Three names fit one to a line, so the last line now holds the whole third name and not a
    // part cut from a longer list.
    z.rasterfilemei.removeLast();
    prepare_drawing(e, shippedTemplates(), drawinglayout::A4tate5, d, 2, QString());
    EXPECT_EQ(text(e, 2, 7, s + 13), QStringLiteral("RASTER03.TIF"));
}

TEST(DrawingView, BrowseFormTakesTheFirstPageWithItsNote) {
    pe::Engine a, b;
    // The last argument is the sole difference between the two calls: true asks for the browse
    // form, whose front page lacks the note on the second and later pages.
    prepare_drawing(a, shippedTemplates(), drawinglayout::A4tate5, drawings(0, 1), 0, QString(), true);
    prepare_drawing(b, shippedTemplates(), drawinglayout::A4tate5, drawings(0, 1), 0, QString(), false);
    // Collects the texts of layer 2 on the front page, by which the two forms can be told apart.
    const auto labels = [](pe::Engine& e) {
        QStringList out;
        const pe::Page* p = e.store.page(1);
        for (int n = 1; n <= p->moji->ll(2).count(); ++n) out << p->moji->ll(2).at(n)->text;
        return out.join(QLatin1Char('|'));
    };
    EXPECT_FALSE(labels(a).contains(QStringLiteral("２頁目以降")));
    EXPECT_TRUE(labels(b).contains(QStringLiteral("２頁目以降")));
}

TEST(LabelView, ComputedTextsInTheEraOfTheDate) {
    pe::Engine e;
    prepare_label(e, shippedTemplates(), false, QString(), QDate(2015, 3, 17), QStringLiteral("○○工事"), 3);
    // The year is counted in the era of the date: 2015 is 平成27年, since 2015 - 1988 = 27. The check
    // date further down keeps the western year.
    EXPECT_EQ(text(e, 1, 7, 3), QStringLiteral("工事名称：平成27年　　○○工事"));
    // Some texts appear twice on the sheet, the second time ten numbers higher: 3 and 13 here, 2
    // and 12 below.
    EXPECT_EQ(text(e, 1, 7, 13), text(e, 1, 7, 3));
    EXPECT_EQ(text(e, 1, 7, 4), QStringLiteral("平成27年3月"));
    EXPECT_EQ(text(e, 1, 7, 9), QStringLiteral("チェック年月日：2015年3月17日"));
    EXPECT_EQ(text(e, 1, 7, 2), QStringLiteral("1/3"));
    EXPECT_EQ(text(e, 1, 7, 12), QStringLiteral("1/3"));
    EXPECT_EQ(text(e, 1, 7, 16), QStringLiteral("請負者：△△株式会社　　　　　　"));
    EXPECT_EQ(text(e, 1, 7, 20), QStringLiteral("フォーマット形式：ISO9660(レベル1)"));

    // The second argument switches the wording from 工事 to 業務 and from 請負者 to 受注者. The date lies in
    // the next era: 2026 - 2018 gives 令和8年.
    prepare_label(e, shippedTemplates(), true, QString(), QDate(2026, 12, 14), QStringLiteral("○○業務"), 0);
    EXPECT_EQ(text(e, 1, 7, 4), QStringLiteral("令和8年12月"));
    EXPECT_EQ(text(e, 1, 7, 3), QStringLiteral("業務名称：令和8年　　○○業務"));
    EXPECT_EQ(text(e, 1, 7, 2), QStringLiteral("1/0"));
    EXPECT_EQ(text(e, 1, 7, 12), QStringLiteral("1/1"));
    EXPECT_EQ(text(e, 1, 7, 6), QStringLiteral("受注者：△△株式会社"));
    EXPECT_EQ(text(e, 1, 7, 10), QStringLiteral("フォーマット形式：ISO9680(レベル1)"));
    EXPECT_EQ(text(e, 1, 7, 20), text(e, 1, 7, 10));
    // The era changes within the year 2019, so the day decides: 30 April still belongs to 平成, 1
    // May to 令和. The first year of an era is written 元年 and not 1年.
    EXPECT_EQ(era_year_text(QDate(2019, 4, 30)), QStringLiteral("平成31年"));
    EXPECT_EQ(era_year_text(QDate(2019, 5, 1)), QStringLiteral("令和元年"));
}

TEST(LabelView, StoredTextsComeBackExceptTheComputedOnes) {
    pe::Engine e;
    prepare_label(e, shippedTemplates(), false, QString(), QDate(2015, 3, 17), QString(), 1);
    // Stands for an edit by the user, in one text that is stored and, on the next line, in one
    // that is computed.
    moji_at(e.store, 1, 7, 5)->text = QStringLiteral("発注者：関東地方整備局");
    moji_at(e.store, 1, 7, 4)->text = QStringLiteral("書き換え");
    const QString stored = label_texts_of_page(e.store);
    // Each of the 22 texts is followed by the mark, the last one too, so the number of marks
    // equals the number of texts.
    EXPECT_EQ(stored.count(QStringLiteral("#$")), 22);
    // Another date than before, so a computed text can be told from a stored one: text 4 must show
    // January 2016 and neither the edited words nor March 2015.
    prepare_label(e, shippedTemplates(), false, stored, QDate(2016, 1, 5), QString(), 1);
    EXPECT_EQ(text(e, 1, 7, 5), QStringLiteral("発注者：関東地方整備局"));
    EXPECT_EQ(text(e, 1, 7, 4), QStringLiteral("平成28年1月"));
    // Fewer fields than texts: the rest are empty.
    prepare_label(e, shippedTemplates(), false, QStringLiteral("a#$b#$"), QDate(2016, 1, 5), QString(), 1);
    // Fields are assigned from text 1 onwards. The two given here leave text 15 without one, and
    // it must become empty and not keep the words of the template.
    EXPECT_EQ(text(e, 1, 7, 1), QStringLiteral("a"));
    EXPECT_EQ(text(e, 1, 7, 15), QString());
}

TEST(FileLinkList, FortyTwoLinesAPageAndTheFourFields) {
    // The line is cut at the first three commas and the rest goes whole into the fourth field, so
    // a folder name with a comma in it survives.
    EXPECT_EQ(split_filelink_line(QStringLiteral("ABCDxyz,P0000001.JPG,DSC1.JPG,D:\\写真\\a,b")),
              (QStringList{QStringLiteral("ABCDxyz"), QStringLiteral("P0000001.JPG"), QStringLiteral("DSC1.JPG"),
                           QStringLiteral("D:\\写真\\a,b")}));
    // With fewer commas the last part still goes to the fourth field, and the fields in between
    // stay empty: one,rest fills the first and the fourth.
    EXPECT_EQ(split_filelink_line(QStringLiteral("no comma")),
              (QStringList{QString(), QString(), QString(), QStringLiteral("no comma")}));
    EXPECT_EQ(split_filelink_line(QStringLiteral("one,rest")),
              (QStringList{QStringLiteral("one"), QString(), QString(), QStringLiteral("rest")}));

    testsupport::TempDir dir;
    InfoRecorder info;
    // The list is looked for in the folder above the disk folder: disk is 保存/Disk1, while the CSV
    // file is written to 保存.
    QDir().mkpath(dir.file(QStringLiteral("保存/Disk1")));
    const QString disk = dir.file(QStringLiteral("保存/Disk1"));
    pe::Engine e;
    EXPECT_FALSE(prepare_filelinklist(e, shippedTemplates(), disk, QString()));
    ASSERT_EQ(info.shown.size(), 1);
    EXPECT_TRUE(info.shown[0].startsWith(QStringLiteral("ファイルリンクリスト.csvが見つかりません")));
    // Now the list exists but is empty, which is refused as well, with a message of its own.
    docfixtures::write(dir, QStringLiteral("保存/ファイルリンクリスト.csv"), QString());
    EXPECT_FALSE(prepare_filelinklist(e, shippedTemplates(), disk, QString()));
    // An empty list is told in the plain box, not the information box.
    EXPECT_EQ(info.shown.size(), 1);
    EXPECT_EQ(info.plains, QStringList{QStringLiteral("ファイルリンクリスト.csvは存在しますが、中に何もデータがありません。")});

    // Both sides of the page limit: 42 rows fill one page exactly, and the 43rd opens a second.
    for (int lines : {42, 43}) {
        QStringList l;
        for (int i = 1; i <= lines; ++i) l << QStringLiteral("ABCD%1,P%2.JPG,o.jpg,C:\\f\\").arg(i).arg(i, 7, 10, QLatin1Char('0'));
        docfixtures::write(dir, QStringLiteral("保存/ファイルリンクリスト.csv"), l.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
        ASSERT_TRUE(prepare_filelinklist(e, shippedTemplates(), disk, QStringLiteral("○○工事")));
        EXPECT_EQ(e.store.pagecount, lines == 42 ? 1 : 2);
        // The first field loses its first four characters: ABCD1 is shown as 1. The columns lie
        // one after the other with 42 texts each, so the first runs from 7 to 48, the second
        // starts at 49 and the fourth ends at 174.
        EXPECT_EQ(text(e, 1, 7, 7), QStringLiteral("1"));
        EXPECT_EQ(text(e, 1, 7, 48), QStringLiteral("42"));
        EXPECT_EQ(text(e, 1, 7, 49), QStringLiteral("P0000001.JPG"));
        EXPECT_EQ(text(e, 1, 7, 174), QStringLiteral("C:\\f\\"));
        EXPECT_EQ(text(e, 1, 9, 1), QStringLiteral("(1/%1)").arg(e.store.pagecount));
        if (lines == 43) {
            // Numbering goes on across pages while the text positions start again: row 43 stands
            // at text 7 of page 2.
            EXPECT_EQ(text(e, 2, 7, 7), QStringLiteral("43"));
        }
    }
}
