/*
 * Tests the checks of whole input screens: whether anything was entered, which items are wrong and
 * how the report is laid out. The fixture feeds them through src, whose callbacks hand over
 * documents or drawings held by the test. Window plays the report window by recording the lines
 * and answering with the ignore flag, while nullptr as the report gives the verdict alone. Rules
 * come from the shared tables, so they must be set before a check is called.
 */
#include "inputassist/validation.h"
#include "inputassist/valuecheck.h"
#include "testenv.h"

using namespace t4;

namespace {

class ValidationTest : public iatest::IaFixture {
protected:
    void SetUp() override {
        IaFixture::SetUp();
        // Reads docs at call time, so a test can assign the documents after set-up.
        src.documents = [this](int) { return docs; };
        // Uniform rules with the labels 項目1 to 項目15 make the expected messages predictable; field
        // 2 is then made required.
        for (int f = 1; f <= 15; ++f) {
            tautoinput* r = autoinput_tables().edit(0, 8, f);
            r->koumokumei = QString("項目%1").arg(f);
            r->datahyougen = 3;
            r->mojisuu = 127;
        }
        autoinput_tables().edit(0, 8, 2)->kinyuuhituyoudo = "必須記入";
    }
    // Closes each field with #$, the last one too: {"", "x"} becomes #$x#$.
    static QString edits(const QStringList& fields) {
        QString s;
        for (const QString& f : fields) s += f + "#$";
        return s;
    }
    DeliveryDataSource src;
    QList<DocumentEntry> docs;
    QStringList shown;
    bool asked = false;
    bool ignore = false;
    struct Window : InputErrorReport {
        ValidationTest* t;
        explicit Window(ValidationTest* test) : t(test) {}
        bool show(const QStringList& memo, bool question) override {
            t->shown = memo;
            t->asked = question;
            return t->ignore;
        }
    } window{this};
};

}  // namespace

TEST_F(ValidationTest, NothingEnteredWhenLargestOrderIsZero) {
    docs = {{"会議1", "", 0}};
    EXPECT_FALSE(is_anything_entered(0, src, 8, 0, nullptr, false));
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_FALSE(is_anything_entered(0, src, 8, 0, &window, false));
    EXPECT_TRUE(shown.contains("  打合せ簿管理ファイル(MEET.XML)関係入力データエラー"));
    EXPECT_EQ(shown.last(), "  全く何も入力されていません。");
    // Order 1 is enough although the stored text is still empty: the decision goes by order, not
    // by content.
    docs[0].order = 1;
    EXPECT_TRUE(is_anything_entered(0, src, 8, 0, &window, false));
}

TEST_F(ValidationTest, DocumentBlocksAndRequiredItems) {
    // Given in the order 2, 1, 3, but reported by ascending order. 第1回 holds no #$ and is reported
    // as entirely empty, 第2回 has its required field, and 第3回 has an empty entry between a and b in
    // required field 2.
    docs = {{"第2回", edits({"", "打合せの内容"}), 2}, {"第1回", "short", 1}, {"第3回", edits({"", "a\"!%\"!%b\"!%"}), 3}};
    EXPECT_FALSE(check_form_input(engine, src, 8, 0, "", nullptr, false));
    // A name limits the check to that document, so the problems of the other two do not count.
    EXPECT_TRUE(check_form_input(engine, src, 8, 0, "第2回", nullptr, false));
    ignore = true;
    EXPECT_TRUE(check_form_input(engine, src, 8, 0, "", &window, true));
    EXPECT_TRUE(asked);
    // Skips the five heading lines of the report, leaving the document blocks.
    const QStringList body = shown.mid(5);
    EXPECT_EQ(body, (QStringList{"  ＜第1回＞関係", "  " + message_line("全項目", "未入力です。"), "  ", "  ＜第3回＞関係",
                                 "  " + message_line("項目2", "必須記入ですが未入力です。")}));
    ignore = false;
    EXPECT_FALSE(check_form_input(engine, src, 8, 0, "", &window, true));
    EXPECT_FALSE(check_form_input(engine, src, 8, 0, "", &window, false)) << "closing without the question never ignores";
}

// A label of 20 characters shares the line with its message. At 21 the message moves to the next
// line, indented by 2 + 20 + 2 = 24 so that it keeps its column.
TEST_F(ValidationTest, ReportLayout) {
    const QStringList memo = input_error_report_lines(1, 1, 0, {message_line(QString(20, u'a'), "m"),
                                                            message_line(QString(21, u'b'), "n")});
    EXPECT_EQ(memo[0], "  " + QString(56, u'*'));
    EXPECT_EQ(memo[1], "  業務管理ファイル(INDEX_ED.XML)関係入力データエラー");
    EXPECT_EQ(memo[4], "  ＜＜入力項目＞＞" + QString(12, u' ') + "  ＜＜エラー内容＞＞");
    EXPECT_EQ(memo[5], "  " + QString(20, u'a') + "  m");
    EXPECT_EQ(memo[6], "  " + QString(21, u'b'));
    EXPECT_EQ(memo[7], QString(24, u' ') + "n");
}

TEST_F(ValidationTest, DrawingLifeCycle) {
    QList<DrawingEntry> list = {{"/w/D0001.P21", edits({"図面名称あり", "X"})}, {"/w/D0002.P21", edits({"図面名称あり", "S"})}};
    // list is captured by reference, so the later clear() takes effect. No list and an empty list
    // differ: kind 5 gives nullopt and counts as entered, while the emptied list for kind 1 does
    // not.
    src.drawings = [&](int kind) -> std::optional<QList<DrawingEntry>> {
        if (kind > 3) return std::nullopt;
        return list;
    };
    for (int f = 1; f <= 26; ++f) autoinput_tables().edit(0, 3, f)->datahyougen = 3;
    // Kind 1 accepts S but not X, so D0001 alone is reported, by its file name without the folder.
    // Kind 2 below refuses the same S.
    EXPECT_FALSE(check_form_input(engine, src, 3, 1, "", &window, false));
    EXPECT_EQ(shown.mid(5), (QStringList{"  ＜D0001.P21＞関係",
                                         "  " + message_line("ライフサイクル", "入力データはD又はSでなければいけません。")}));
    EXPECT_FALSE(check_form_input(engine, src, 3, 2, "/w/D0002.P21", nullptr, false));
    EXPECT_TRUE(is_anything_entered(0, src, 3, 5, nullptr, false));
    list.clear();
    EXPECT_FALSE(is_anything_entered(0, src, 3, 1, nullptr, false));
}

TEST_F(ValidationTest, ScreensWithoutStoredChecksAlwaysPass) {
    for (int s : {4, 5, 6, 11}) EXPECT_TRUE(check_form_input(engine, src, s, 0, "", &window, false)) << s;
    EXPECT_TRUE(shown.isEmpty());
}

// The whole report goes into one box, its lines joined by \r and stripped of their indentation.
// The call passes true for the question, yet the result stays false.
TEST_F(ValidationTest, BoxReportShowsTrimmedLinesAndNeverIgnores) {
    QStringList boxes;
    BoxReport box([&](const QString& t) { boxes << t; });
    docs = {{"第1回", "short", 1}};
    EXPECT_FALSE(check_form_input(engine, src, 8, 0, "", &box, true));
    ASSERT_EQ(boxes.size(), 1);
    const QStringList lines = boxes[0].split(u'\r');
    EXPECT_TRUE(lines.contains("＜第1回＞関係")) << boxes[0].toStdString();
    EXPECT_EQ(lines.last(), message_line("全項目", "未入力です。").trimmed());
}

TEST_F(ValidationTest, SplitEditsFillsMissingFields) {
    // Screen 10 yields seven fields, so four empty ones follow a, b and c. The last piece needs no
    // closing #$.
    const QStringList f = split_edits_into_fields(10, "a#$b#$c");
    EXPECT_EQ(f, (QStringList{"a", "b", "c", "", "", "", ""}));
}
