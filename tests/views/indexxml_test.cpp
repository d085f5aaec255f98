/*
 * Writes index files in code page 932, reads them with txmlindex_cfunc or txmlindex_dfunc and
 * compares the fields and the boxes shown. Most construction tests start from the template text
 * kIndexC and cut or replace parts of it, so each shows the effect of one change. An InfoRecorder
 * has to be alive while a reader runs, since refusals and notices reach the test through it. The
 * last tests read the delivery fixtures, which ties the readers to what the writing side produces.
 */
#include "platform/cp932.h"
#include "inforecorder.h"
#include "testsupport.h"
#include "views/indexxml.h"
#include "views/xmlframe.h"

#include <gtest/gtest.h>

using namespace viewer;

namespace {
// Converts to code page 932, in line with the Shift_JIS that the texts here declare. A failed
// write is recorded but the path is still returned, so the test goes on to the reader.
QString write(const testsupport::TempDir& dir, const QString& name, const QString& text) {
    const QString path = dir.file(name);
    EXPECT_TRUE(testsupport::writeBytes(path, plat::toCp932(text)));
    return path;
}

// %1 takes the DTD name and %2 whatever is to stand just before the closing root tag. The text
// holds the cases the tests rely on: repeated leaves, groups without content, a folder name with
// no Japanese name and a leaf that is present but empty. Tests that replace parts of it search for
// exact text, tabs and CR LF included, so a change of layout here can turn their replacements into
// no-ops.
const QString kIndexC = QStringLiteral(
    "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n"
    "<!DOCTYPE constdata SYSTEM \"%1\">\r\n"
    "<constdata DTD_version=\"04\">\r\n"
    "<基礎情報>\r\n"
    "\t<メディア番号>1</メディア番号>\r\n\t<メディア総枚数>2</メディア総枚数>\r\n"
    "\t<適用要領基準>土木200805-01</適用要領基準>\r\n"
    "\t<写真フォルダ名>PHOTO</写真フォルダ名>\r\n"
    "\t<その他フォルダ名>OTHRS</その他フォルダ名>\r\n"
    "\t<その他オリジナルファイルフォルダ名>ORG001</その他オリジナルファイルフォルダ名>\r\n"
    "\t<その他オリジナルファイルフォルダ名>ORG002</その他オリジナルファイルフォルダ名>\r\n"
    "\t<その他オリジナルファイルフォルダ日本語名>品質記録</その他オリジナルファイルフォルダ日本語名>\r\n"
    "\t<その他オリジナルファイルフォルダ名>ORG003</その他オリジナルファイルフォルダ名>\r\n"
    "</基礎情報>\r\n"
    "<工事件名等>\r\n"
    "\t<発注年度>2008</発注年度>\r\n\t<工事番号>123</工事番号>\r\n\t<工事名称>○○川改修工事</工事名称>\r\n"
    "\t<工種-工法型式>\r\n\t\t<工種>土工</工種>\r\n\t\t<工法型式>掘削</工法型式>\r\n\t</工種-工法型式>\r\n"
    "\t<工種-工法型式>\r\n\t</工種-工法型式>\r\n"
    "\t<住所情報>\r\n\t\t<住所コード>13101</住所コード>\r\n\t\t<住所>東京都千代田区</住所>\r\n\t</住所情報>\r\n"
    "\t<工期開始日>2008-04-01</工期開始日>\r\n\t<工期終了日>2009-03-31</工期終了日>\r\n"
    "</工事件名等>\r\n"
    "<場所情報>\r\n\t<測地系>01</測地系>\r\n"
    "\t<水系-路線情報>\r\n\t\t<対象水系路線名>国道1号</対象水系路線名>\r\n"
    "\t\t<測点情報>\r\n\t\t\t<起点側測点-n>10</起点側測点-n>\r\n\t\t\t<終点側測点-n>20</終点側測点-n>\r\n\t\t</測点情報>\r\n"
    "\t\t<距離標情報>\r\n\t\t\t<起点側距離標-n>1</起点側距離標-n>\r\n\t\t</距離標情報>\r\n"
    "\t</水系-路線情報>\r\n"
    "\t<境界座標情報>\r\n\t\t<西側境界座標経度>1394500</西側境界座標経度>\r\n"
    "\t\t<南側境界座標緯度>0354000</南側境界座標緯度>\r\n\t</境界座標情報>\r\n"
    "</場所情報>\r\n"
    "<施設情報>\r\n\t<施設名称>A橋</施設名称>\r\n\t<施設名称>B橋</施設名称>\r\n</施設情報>\r\n"
    "<発注者情報>\r\n\t<発注者-大分類>国土交通省</発注者-大分類>\r\n\t<発注者コード>2001</発注者コード>\r\n</発注者情報>\r\n"
    "<請負者情報>\r\n\t<請負者名>㈱テスト建設</請負者名>\r\n</請負者情報>\r\n"
    "<予備>a</予備>\r\n<予備>b</予備>\r\n<予備>\r\n</予備>\r\n"
    "%2"
    "</constdata>\r\n");
// Goes into %2 of kIndexC. Files carrying it are read without a box; leaving it out brings up the
// notice checked in the telecom test.
const QString kTessel = QStringLiteral("<ソフトメーカ用TAG>ソフトウェア名:テッセル電子納品4 Ver 4.0.0</ソフトメーカ用TAG>\r\n");
}  // namespace

TEST(IndexC, ReadsEverySectionWithGroupsAndJoinedLeaves) {
    testsupport::TempDir dir;
    InfoRecorder info;
    txmlindex_cfunc f;
    ASSERT_TRUE(f.get_index_cdata(write(dir, QStringLiteral("INDEX_C.XML"), kIndexC.arg(QStringLiteral("INDE_C04.DTD"), kTessel))));
    EXPECT_FALSE(f.telecom);
    EXPECT_EQ(f.mediabangou, 1);
    EXPECT_EQ(f.mediasoumaisuu, 2);
    EXPECT_EQ(f.tekiyouryouryoukijun, QStringLiteral("土木200805-01"));
    EXPECT_EQ(f.koujimeisyou, QStringLiteral("○○川改修工事"));
    // The first folder has no Japanese name: an empty entry stands for it; the last one too.
    EXPECT_EQ(f.sonotaoriginalfoldermei, QStringLiteral("ORG001\"!%ORG002\"!%ORG003\"!%"));
    // In the file the Japanese name follows ORG002, and it has to land in second place for that
    // reason. Both lists end up with three end marks, which lets later code pair them by position.
    EXPECT_EQ(f.sonotaoriginalfoldernihongomei, QStringLiteral("\"!%品質記録\"!%\"!%"));
    ASSERT_EQ(f.kousyudata.size(), 1u);  // the empty group adds nothing
    EXPECT_EQ(f.kousyudata[0].kouhoukatasiki, QStringLiteral("掘削"));
    ASSERT_EQ(f.jyuusyodata.size(), 1u);
    EXPECT_EQ(f.jyuusyodata[0].jyuusyo, QStringLiteral("東京都千代田区"));
    ASSERT_EQ(f.suikeirosendata.size(), 1u);
    const tsuikeirosendata& r = f.suikeirosendata[0];
    EXPECT_EQ(r.taisyousuikeirosenmei, QStringLiteral("国道1号"));
    ASSERT_EQ(r.sokutendata.size(), 1u);
    EXPECT_EQ(r.sokutendata[0].syuutenn, QStringLiteral("20"));
    // A group counts as soon as one of its fields is filled: this one has a start value and no end
    // value, and is kept where the wholly empty work-type group is not.
    ASSERT_EQ(r.kyorihyoudata.size(), 1u);
    EXPECT_EQ(f.keidonisi, QStringLiteral("1394500"));
    // Coordinates stay text. As a number 0354000 would lose its leading zero.
    EXPECT_EQ(f.idominami, QStringLiteral("0354000"));
    // 施設名称 stands twice in the file and the later one wins: A橋 is replaced, not joined.
    EXPECT_EQ(f.sisetumeisyou, QStringLiteral("B橋"));
    EXPECT_EQ(f.hattyuusyacode, QStringLiteral("2001"));
    EXPECT_EQ(f.ukeoisyamei, QStringLiteral("㈱テスト建設"));
    // Repeats of 予備 are joined by 、 instead. The third one is empty and adds neither text nor a
    // trailing mark, so the result is not a、b、.
    EXPECT_EQ(f.yobi, QStringLiteral("a、b"));
    EXPECT_TRUE(info.shown.isEmpty()) << info.shown.join('|').toStdString();
}

// The main program writes one 工種 element per work type of a group; none of them is lost.
TEST(IndexC, SeveralWorkTypesInOneGroupAreAllKept) {
    testsupport::TempDir dir;
    InfoRecorder info;
    txmlindex_cfunc f;
    QString text = kIndexC.arg(QStringLiteral("INDE_C04.DTD"), kTessel);
    // The single 工種 line makes way for two within the same group. The group count must stay 1 and
    // the two types must share one field, so the 掘削 beside them still belongs to both.
    text.replace(QStringLiteral("\t\t<工種>土工</工種>\r\n"),
                 QStringLiteral("\t\t<工種>防護柵工</工種>\r\n\t\t<工種>区画線工</工種>\r\n"));
    ASSERT_TRUE(f.get_index_cdata(write(dir, QStringLiteral("INDEX_C.XML"), text)));
    ASSERT_EQ(f.kousyudata.size(), 1u);
    EXPECT_EQ(f.kousyudata[0].kousyu, QStringLiteral("防護柵工、区画線工"));
    EXPECT_EQ(f.kousyudata[0].kouhoukatasiki, QStringLiteral("掘削"));
}

TEST(IndexC, TelecomFlagSoftmakerNoticeAndFreshSecondRead) {
    testsupport::TempDir dir;
    InfoRecorder info;
    // One object serves both reads in this test; that is what lets the second half see whether
    // values of the first file remain.
    txmlindex_cfunc f;
    // The empty second argument leaves the software maker's element out. The read still succeeds:
    // the box is a notice, not a refusal.
    ASSERT_TRUE(f.get_index_cdata(write(dir, QStringLiteral("INDEX_EC.XML"), kIndexC.arg(QStringLiteral("IND_EC04.DTD"), QString()))));
    EXPECT_TRUE(f.telecom);
    ASSERT_EQ(info.shown.size(), 1);
    EXPECT_TRUE(info.shown[0].startsWith(QStringLiteral("このビューワは「テッセル電子納品3」専用のビューワです。\r")));
    QString other = kIndexC.arg(QStringLiteral("INDE_C04.DTD"), kTessel);
    // The second file lacks the values that the first one set in yobi and sisetumeisyou. Reading
    // it gives nothing to overwrite them with, so they are empty afterwards only if the reader
    // clears its fields first.
    other.replace(QStringLiteral("<予備>a</予備>\r\n<予備>b</予備>\r\n"), QString());
    other.replace(QStringLiteral("<施設名称>A橋</施設名称>\r\n\t<施設名称>B橋</施設名称>"), QString());
    ASSERT_TRUE(f.get_index_cdata(write(dir, QStringLiteral("INDEX_C.XML"), other)));
    EXPECT_FALSE(f.telecom);
    EXPECT_TRUE(f.yobi.isEmpty());
    EXPECT_TRUE(f.sisetumeisyou.isEmpty());
    // Both files hold one filled work-type group; a list that was not emptied between the reads
    // would have 2 entries.
    EXPECT_EQ(f.kousyudata.size(), 1u);
}

TEST(IndexD, ReadsDesignWorkIndexAndJoinsKeywords) {
    testsupport::TempDir dir;
    InfoRecorder info;
    txmlindex_dfunc f;
    const QString text = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n<!DOCTYPE gyomudata SYSTEM \"IND_ED04.DTD\">\r\n"
        "<gyomudata DTD_version=\"04\">\r\n<基礎情報>\r\n<メディア番号>1</メディア番号>\r\n<メディア総枚数>1</メディア総枚数>\r\n"
        "<報告書フォルダ名>REPORT</報告書フォルダ名>\r\n</基礎情報>\r\n"
        "<業務件名等>\r\n<業務名称>△△設計業務</業務名称>\r\n<住所情報>\r\n<住所>大阪府</住所>\r\n</住所情報>\r\n"
        "<履行期間-着手>2008-05-01</履行期間-着手>\r\n</業務件名等>\r\n"
        "<発注者情報>\r\n<発注者機関事務所名>近畿地方整備局</発注者機関事務所名>\r\n</発注者情報>\r\n"
        "<受注者情報>\r\n<受注者名>○○コンサルタント</受注者名>\r\n</受注者情報>\r\n"
        "<業務情報>\r\n<業務分野コード>01</業務分野コード>\r\n<業務分野コード>02</業務分野コード>\r\n"
        "<業務キーワード>橋梁</業務キーワード>\r\n<業務キーワード>設計</業務キーワード>\r\n<業務概要>概要</業務概要>\r\n</業務情報>\r\n"
        "\t<ソフトメーカ用TAG>ソフトウェア名:テッセル電子納品4</ソフトメーカ用TAG>\r\n"
        "</gyomudata>\r\n");
    ASSERT_TRUE(f.get_index_ddata(write(dir, QStringLiteral("INDEX_ED.XML"), text)));
    EXPECT_TRUE(f.telecom);
    EXPECT_EQ(f.gyoumumeisyou, QStringLiteral("△△設計業務"));
    EXPECT_EQ(f.houkokusyofoldermei, QStringLiteral("REPORT"));
    // Unlike 施設名称 in the construction index, repeated codes and keywords are all kept, joined by 、
    // in file order.
    EXPECT_EQ(f.bunyacode, QStringLiteral("01、02"));
    EXPECT_EQ(f.keyword, QStringLiteral("橋梁、設計"));
    EXPECT_EQ(f.jyutyuusyamei, QStringLiteral("○○コンサルタント"));
    // This address group has no 住所コード; the address alone is enough to make an entry.
    ASSERT_EQ(f.jyuusyodata.size(), 1u);
    EXPECT_EQ(f.jyuusyodata[0].jyuusyo, QStringLiteral("大阪府"));
    EXPECT_TRUE(info.shown.isEmpty());
}

// An index whose work section is broken is refused naming the file; one whose work section is
// not there at all is read with that section's fields empty.
TEST(IndexC, BrokenWorkSectionIsRefusedAndAMissingOneReadsEmpty) {
    testsupport::TempDir dir;
    const QString whole = kIndexC.arg(QStringLiteral("INDE_C04.DTD"), kTessel);
    const qsizetype from = whole.indexOf(QStringLiteral("<工事件名等>"));
    const qsizetype to = whole.indexOf(QStringLiteral("<場所情報>"));
    QString openingGone = whole;
    // Takes out the opening tag with its line end and nothing more, so the closing tag further
    // down has no partner.
    openingGone.remove(from, QStringLiteral("<工事件名等>\r\n").size());
    QString sectionGone = whole;
    // Removes from the opening tag up to the start of the next section. What is left is well
    // formed, which is the difference between this text and the one above.
    sectionGone.remove(from, to - from);
    struct Case {
        QString text;
        const char* what;
    };
    // The second text ends just before the closing root tag. Its work section is complete, yet the
    // file must be refused.
    const Case cases[] = {
        {openingGone, "対応する開始タグのない「</工事件名等>」"},
        {whole.left(whole.indexOf(QStringLiteral("</constdata>"))), "途中で切れています"},
    };
    for (const Case& c : cases) {
        // Recorder and reader are new for each case, so the count of one box and the empty fields
        // belong to this file alone.
        InfoRecorder info;
        txmlindex_cfunc f;
        const QString path = write(dir, QStringLiteral("INDEX_C.XML"), c.text);
        EXPECT_FALSE(f.get_index_cdata(path)) << c.what;
        // In the cut-off file the project name stands in full before the cut, so this also checks
        // that a refused file leaves no partly read values behind.
        EXPECT_TRUE(f.koujimeisyou.isEmpty());
        ASSERT_EQ(info.shown.size(), 1) << c.what;
        EXPECT_TRUE(info.shown[0].contains(path)) << info.shown[0].toStdString();
        EXPECT_TRUE(info.shown[0].contains(QString::fromUtf8(c.what))) << info.shown[0].toStdString();
    }
    InfoRecorder info;
    txmlindex_cfunc f;
    // Set beforehand so the check below means something: on a new object the field would be empty
    // even if the reader never touched it.
    f.koujimeisyou = QStringLiteral("前の工事");
    ASSERT_TRUE(f.get_index_cdata(write(dir, QStringLiteral("INDEX_C.XML"), sectionGone)));
    EXPECT_TRUE(info.shown.isEmpty()) << info.shown.join('|').toStdString();
    EXPECT_TRUE(f.koujimeisyou.isEmpty());
    EXPECT_TRUE(f.koujibangou.isEmpty());
    EXPECT_TRUE(f.kousyudata.empty());
    EXPECT_EQ(f.mediabangou, 1);  // the sections that are there are read
    EXPECT_TRUE(f.softmakertag.contains(QStringLiteral("テッセル電子納品")));
}

// The index files as the delivery writes them (the delivery tests' golden files): the sections
// both families share come back the same way.
TEST(IndexCD, WrittenFilesGiveTheSharedSections) {
    const QString folder = testsupport::sourceDir() + QStringLiteral("/tests/fixtures/delivery/index/");
    // One recorder covers both reads; it is checked once after them and must have stayed empty.
    InfoRecorder info;
    txmlindex_cfunc c;
    ASSERT_TRUE(c.get_index_cdata(folder + QStringLiteral("INDEX_C.XML")));
    txmlindex_dfunc d;
    ASSERT_TRUE(d.get_index_ddata(folder + QStringLiteral("INDEX_D.XML")));
    EXPECT_TRUE(info.shown.isEmpty()) << info.shown.join(QLatin1Char('|')).toStdString();

    // Holds a reference to the part both readers have in common, so one loop can check either. The
    // readers are declared before the table and outlive it.
    struct Expected {
        const tindexcommon& index;
        const char* name;
        QString sokutikei, keidonisi, idominami, sisetumeisyou, yobi, firstRoute;
        size_t routes, points;
    };
    // The two files differ in their shared sections: the first has one route with two points, the
    // second has two routes with one point in the first. A reader that fixed either number would
    // fail one row.
    const Expected cases[] = {
        {c, "C", "01", "1394000", "0353900", "", "", "一般国道1号", 1, 2},
        {d, "D", "01", "1394000", "0353900", "荒川橋", "予備一、予備二", "荒川", 2, 1},
    };
    for (const Expected& e : cases) {
        const tindexcommon& i = e.index;
        EXPECT_EQ(i.mediabangou, 1) << e.name;
        EXPECT_EQ(i.mediasoumaisuu, 2) << e.name;
        EXPECT_EQ(i.tekiyouryouryoukijun, QStringLiteral("土木200805-01")) << e.name;
        EXPECT_EQ(i.sokutikei, e.sokutikei) << e.name;
        EXPECT_EQ(i.keidonisi, e.keidonisi) << e.name;
        EXPECT_EQ(i.idominami, e.idominami) << e.name;
        EXPECT_EQ(i.sisetumeisyou, e.sisetumeisyou) << e.name;
        EXPECT_EQ(i.yobi, e.yobi) << e.name;
        // Asserted, because the next two lines index the first route; for the second file it also
        // guarantees the entry [1] used after the loop.
        ASSERT_EQ(i.suikeirosendata.size(), e.routes) << e.name;
        EXPECT_EQ(i.suikeirosendata[0].taisyousuikeirosenmei, e.firstRoute) << e.name;
        EXPECT_EQ(i.suikeirosendata[0].sokutendata.size(), e.points) << e.name;
        ASSERT_EQ(i.jyuusyodata.size(), 1u) << e.name;
        EXPECT_EQ(i.jyuusyodata[0].jyuusyo, QStringLiteral("東京都千代田区")) << e.name;
        EXPECT_TRUE(i.softmakertag.contains(QStringLiteral("テッセル電子納品"))) << e.name;
    }
    EXPECT_EQ(d.suikeirosendata[1].taisyousuikeirosenmei, QStringLiteral("入間川"));
    EXPECT_EQ(d.suikeirosendata[0].kyorihyoudata.size(), 1u);  // the empty marker is not written
    EXPECT_EQ(d.gyoumumeisyou, QStringLiteral("○○川護岸設計業務"));
    EXPECT_EQ(c.koujimeisyou, QStringLiteral("国道1号ガードレール設置工事"));  // as converted when written
}

TEST(IndexD, MissingWorkSectionReadsEmpty) {
    testsupport::TempDir dir;
    // The fixture is decoded to text so the section can be found by its tags; write() encodes it
    // again before the read.
    QString text = plat::fromCp932(
        testsupport::readBytes(testsupport::sourceDir() + QStringLiteral("/tests/fixtures/delivery/index/INDEX_D.XML")));
    const qsizetype from = text.indexOf(QStringLiteral("\t<業務件名等>"));
    const qsizetype to = text.indexOf(QStringLiteral("\t<場所情報>"));
    // indexOf gives -1 when a tag is not found. Stopping here keeps remove() from cutting at a
    // wrong place if the layout of the fixture, with its leading tabs, should change.
    ASSERT_TRUE(from > 0 && to > from);
    text.remove(from, to - from);
    InfoRecorder info;
    txmlindex_dfunc d;
    const QString path = write(dir, QStringLiteral("INDEX_D.XML"), text);
    ASSERT_TRUE(d.get_index_ddata(path));
    EXPECT_TRUE(info.shown.isEmpty()) << info.shown.join('|').toStdString();
    EXPECT_TRUE(d.gyoumumeisyou.isEmpty());
    // Two routes show that the reader carries on past the gap; the assert also covers the use of
    // [1] below.
    ASSERT_EQ(d.suikeirosendata.size(), 2u);  // the place section after it is read
    EXPECT_EQ(d.suikeirosendata[1].taisyousuikeirosenmei, QStringLiteral("入間川"));
}
