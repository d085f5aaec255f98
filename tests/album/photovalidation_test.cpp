/*
 * Checks the photo record validation against the shipped rules file, from the report lines it
 * builds to the yes or no that is_validdata returns. Each test starts from a good record, spoils
 * chosen fields or edits a rule in place through field_rule, then compares the lines with ones
 * composed by message_line. The rules sit in tables shared by the whole process, so they must be
 * loaded before a test asks for a rule and emptied after it.
 */
#include "album/photovalidation.h"
#include "inputassist/engine.h"
#include "albumtestsupport.h"
#include "inputassist/autoinput.h"
#include "inputassist/rulesfile.h"
#include "inputassist/validation.h"
#include "inputassist/valuecheck.h"
#include "testsupport.h"
#include "programstate.h"
#include "recordedreport.h"
#include "scripteddialogs.h"

#include <gtest/gtest.h>

using namespace t4;

namespace {

// Loads the rules and builds a one-branch tree six levels deep and an album of two pages, three
// records each. A record points into the tree by node number, so a node inserted in the middle
// would shift the numbers used in the tests.
class PhotoValidationTest : public ::testing::Test {
protected:
    testsupport::ProgramState program;
    void SetUp() override {
        autoinput_tables().clear();
        testsupport::ScriptedDialogs rulesBoxes;
        // A fatal failure here also keeps the test body from running, so no test works on empty
        // rule tables.
        ASSERT_TRUE(parse_siyoujyouken(testsupport::sourceDir() + "/data/tessel4/使用条件original.txt", rulesBoxes));
        svc = rec.services();
        TreeNode* k = tree.addChild(nullptr, "工事");
        TreeNode* s = tree.addChild(k, "施工状況写真");
        TreeNode* a = tree.addChild(s, "道路土工");  // 2
        TreeNode* b = tree.addChild(a, "掘削工");    // 3
        TreeNode* c = tree.addChild(b, "土砂掘削");  // 4
        tree.addChild(c, "深さ1m");                  // 5
        albumtest::fillAlbum(photos, 2, {});
    }
    // Tests change rules through pointers into the shared tables; without this their edits could
    // reach tests of other fixtures.
    void TearDown() override { autoinput_tables().clear(); }
    // A record that passes every rule.
    tsdata& goodPhoto(int n) {
        tsdata& r = *photos.sdata(n);
        r.filename = QString("/p/P%1.JPG").arg(n);
        r.flagXML = true;
        r.nihongofilename = "写真";
        r.title = "掘削状況";
        r.satueikasyo = "測点1";
        r.daibunrui = "工事";
        r.kubun = "施工状況写真";
        // The deepest node that still passes: its path 道路土工■掘削工■土砂掘削 holds two ■, the most
        // allowed.
        r.kousyuno = 4;
        return r;
    }
    // Covers page 1 to the last page, as three records make a page. With onlyCurrent the lines
    // begin at the column headings, without the PHOTO.XML banner.
    QStringList report(bool onlyCurrent = false) {
        return photo_validation_report(0, photos, tree, svc, 1, photos.sdatasuu / 3, onlyCurrent);
    }
    albumtest::Recorder rec;
    LedgerServices svc;
    PhotoArray photos;
    AlbumTree tree;
};

// Records 2 and 3 both carry a wrong 大分類, but one is not ticked for XML and the other has no
// photo, so neither is tested.
TEST_F(PhotoValidationTest, GoodPhotosAndUncheckedSlotsGiveNoReport) {
    goodPhoto(1);
    tsdata& unticked = *photos.sdata(2);
    unticked.filename = "/p/x.jpg";
    unticked.daibunrui = "工事写真";
    photos.sdata(3)->daibunrui = "工事写真";  // no photo
    EXPECT_TRUE(report().isEmpty()) << report().join("\n").toStdString();
    testsupport::RecordedReport window;
    EXPECT_TRUE(is_validdata(0, photos, tree, svc, false, &window, true));
    EXPECT_TRUE(window.reports.isEmpty());
}

TEST_F(PhotoValidationTest, PlaceholderTitleCountsAsEmpty) {
    tautoinput* rule = field_rule(0, 4, 2);
    ASSERT_NE(rule, nullptr);
    goodPhoto(1).title = "(写真ﾀｲﾄﾙ未入力)";
    rule->kinyuuhituyoudo = "必須記入";
    const QStringList r = report(true);
    ASSERT_EQ(r.size(), 5);
    EXPECT_EQ(r[0], message_line("＜＜入力項目＞＞", "＜＜エラー内容＞＞"));
    EXPECT_EQ(r[1], "");
    EXPECT_EQ(r[2], QString(32, '*') + " Page 1 " + QString(32, '*'));
    EXPECT_EQ(r[3], "＜上段写真関係＞");
    EXPECT_EQ(r[4], message_line(rule->koumokumei, "必須記入ですが未入力です。"));
    rule->kinyuuhituyoudo = "任意入力";
    EXPECT_TRUE(report().isEmpty());
}

TEST_F(PhotoValidationTest, LengthCountsShiftJisBytesHalvedForFullWidthClasses) {
    tautoinput* rule = field_rule(0, 4, 2);
    ASSERT_NE(rule, nullptr);
    // In Shift JIS these are 60 bytes: class 4 halves them to 30, which just fits the limit of 30,
    // while class 1 counts all 60 and fails.
    goodPhoto(1).title = QString(30, QChar(0x3042));  // あ × 30
    rule->mojisuu = 30;
    rule->datahyougen = 4;
    EXPECT_TRUE(report().isEmpty()) << report().join("\n").toStdString();
    rule->datahyougen = 1;
    const QString line = message_line(rule->koumokumei, "文字数が規定値の30を超えています。");
    EXPECT_TRUE(report().contains(line)) << report().join("\n").toStdString();
}

TEST_F(PhotoValidationTest, PathMajorClassAndOmissionLines) {
    goodPhoto(1).kousyuno = 5;  // three ■
    goodPhoto(2).daibunrui = "工事写真";
    goodPhoto(4).kousyuno = 0;  // node 0 is not tested
    photos.sdata(4)->daibunrui = "";
    const QStringList r = report();
    EXPECT_EQ(r[0], QString(56, '*'));
    EXPECT_EQ(r[1], "写真属性情報ファイル(PHOTO.XML)関係入力データエラー");
    EXPECT_TRUE(r.contains(message_line("工種・種別・細別",
                                        "\"道路土工■掘削工■土砂掘削\"のように含まれている■の数は２つ以下でなければいけません。")));
    EXPECT_TRUE(r.contains(message_line("写真-大分類", "\"写真-大分類で規定されている以外のデータが入力されています。")));
    EXPECT_TRUE(r.contains("＜中段写真関係＞"));
    // Page 2: the empty 大分類 is only missing, and node 0 has no path test.
    const int p2 = r.indexOf(QString(32, '*') + " Page 2 " + QString(32, '*'));
    ASSERT_GT(p2, 0);
    // Comparing everything up to the end also proves that the empty slots 5 and 6 add no lines.
    EXPECT_EQ(r.mid(p2 + 1), QStringList({"＜上段写真関係＞", message_line("写真-大分類", "必須記入ですが未入力です。")}))
        << r.join("\n").toStdString();
}

TEST_F(PhotoValidationTest, NineErrorsShowSixAndTheOmissionLine) {
    tsdata& r = goodPhoto(1);
    for (int k = 1; k <= 6; ++k) field_rule(0, 4, k)->kinyuuhituyoudo = "必須入力";
    r.nihongofilename = r.title = r.satueikasyo = r.kanriti = "";
    r.daibunrui = "工事写真";  // and its class message
    r.kubun = "";
    r.kousyuno = 5;
    const QStringList lines = report(true);
    const int head = lines.indexOf("＜上段写真関係＞");
    ASSERT_GE(head, 0);
    // Only slot 1 holds a photo, so all lines after its heading are its own: six errors and the
    // omission line.
    EXPECT_EQ(lines.size() - head - 1, 7);
    EXPECT_EQ(lines.last(), "**************未だエラーがありますが表示を省略します。**************");
}

TEST_F(PhotoValidationTest, ReportWindowDecidesOnlyWithTheQuestion) {
    goodPhoto(1).daibunrui = "工事写真";
    // This local hides the fixture's report() for the rest of the test.
    testsupport::RecordedReport report;
    report.ignore = true;
    // With no window to ask in, errors simply make the check fail.
    EXPECT_FALSE(is_validdata(0, photos, tree, svc, true, nullptr, true));
    EXPECT_TRUE(report.reports.isEmpty());
    EXPECT_TRUE(is_validdata(0, photos, tree, svc, true, &report, true));
    ASSERT_EQ(report.questions, QList<bool>{true});
    // Over a report window still open, the photo check's own box is named.
    EXPECT_EQ(report.openBoxes, QStringList{"error #8342-1"});
    EXPECT_TRUE(report.last().first().startsWith("  ＜＜入力項目＞＞"));
    EXPECT_FALSE(is_validdata(0, photos, tree, svc, false, &report, false)) << "ignoring needs the question";
}

}  // namespace
