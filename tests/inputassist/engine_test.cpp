#include "inputassist/engine.h"
#include "inputassist/rulesfile.h"
#include "platform/cp932.h"
#include "testenv.h"

#include <memory>

using namespace t4;

namespace {

class FakeField : public EngineField {
public:
    QString value;
    QRgb background = 0, color = 0;
    bool hira = false;
    int focused = 0;
    QString text() const override { return value; }
    void setText(const QString& t) override { value = t; }
    void setBackground(QRgb c) override { background = c; }
    void setTextColor(QRgb c) override { color = c; }
    void setFocus() override { ++focused; }
    void setHiraganaInput(bool on) override { hira = on; }
};

class FakeLabel : public EngineLabel {
public:
    QRgb color = 1;
    void setTextColor(QRgb c) override { color = c; }
};

class FakeHint : public HintHost {
public:
    QList<int> shown;
    int closed = 0;
    void show_hint_window(int entry) override { shown << entry; }
    void close_hint_window() override { ++closed; }
};

// The photo sheet as the engine sees it, answering from functions a test sets.
struct FakeSheet : PhotoSheet {
    std::function<bool(int)> blank, drawingBlank;
    std::function<void(int)> notified, gokulist;
    std::function<std::optional<QString>(const QString&)> valueDialog;
    bool deliveryScreen = false;
    bool photo_blank(int s) const override { return blank && blank(s); }
    bool reference_drawing_blank(int s) const override { return drawingBlank && drawingBlank(s); }
    void notify_syasin_miharitsuke(int s) override {
        if (notified) notified(s);
    }
    void notify_sankouzu_miharitsuke(int) override {}
    void open_kousyu_dialog(int) override {}
    std::optional<QString> management_value_dialog(const QString& t) override {
        return valueDialog ? valueDialog(t) : std::nullopt;
    }
    void show_gokulist(int n) override {
        if (gokulist) gokulist(n);
    }
    bool delivery_screen_exists() const override { return deliveryScreen; }
};

class EngineTest : public iatest::IaFixture {
protected:
    void SetUp() override {
        IaFixture::SetUp();
        binding.clock = [this] { return ms; };
        e().hint = &hint;
    }
    FieldEngine& e() { return engine; }
    // Shows a screen with n fake fields and lets its show timer run.
    void openScreen(int formno) {
        fields.clear();
        labels.clear();
        QList<EngineField*> f;
        QList<EngineLabel*> l;
        for (int i = 0; i < editsuu_table[formno]; ++i) {
            fields.push_back(std::make_unique<FakeField>());
            labels.push_back(std::make_unique<FakeLabel>());
            f << fields.back().get();
            l << labels.back().get();
        }
        e().begin_screen(formno, f, l, &binding);
        advance(300);
        ASSERT_FALSE(e().engine_suspended);
    }
    FakeField& F(int n) { return *fields[n - 1]; }
    tautoinput& R(int s, int n) { return *autoinput_tables().edit(0, s, n); }
    void advance(int delta) {
        ms += delta;
        e().poll();
    }
    // Focus arrives on field n and both deferred passes run.
    void enter(int n) {
        e().field_enter_event(&F(n));
        advance(300);
        advance(300);
    }

    qint64 ms = 1000;
    ScreenBinding binding;  // the screen's clock and responses
    FakeHint hint;
    std::vector<std::unique_ptr<FakeField>> fields;
    std::vector<std::unique_ptr<FakeLabel>> labels;
};

}  // namespace

TEST_F(EngineTest, TwoPassEnterPutsTheAutomaticPhrase) {
    R(10, 2).modee = 3;
    R(10, 2).datalist = QStringList{"01:打合せ", "報告"};
    R(10, 2).selected = 0;
    openScreen(10);
    EXPECT_EQ(F(2).value, "打合せ");  // every validation pass shows the selected phrase
    F(2).value = "x";
    e().field_enter_event(&F(2));
    advance(299);
    EXPECT_TRUE(hint.shown.isEmpty());
    advance(1);  // first pass
    EXPECT_EQ(hint.shown, QList<int>{2});
    EXPECT_EQ(e().cur_editno, 2);
    EXPECT_TRUE(e().edit_enter_busy);
    EXPECT_TRUE(e().edit_enter_again);
    EXPECT_EQ(F(2).value, "打合せ");  // the first pass validates all fields
    F(2).value = "y";
    advance(300);  // second pass: focus back, phrase in
    EXPECT_EQ(F(2).focused, 1);
    EXPECT_EQ(F(2).value, "打合せ");
    EXPECT_FALSE(e().edit_enter_busy);
    EXPECT_FALSE(e().edit_enter_again);
    EXPECT_EQ(F(2).background, engine_colours::automatic);
}

TEST_F(EngineTest, EventsWhileSuspendedOrBusyAreDropped) {
    fields.clear();
    FakeField a, b;
    e().begin_screen(11, {&a, &b}, {}, &binding);
    EXPECT_TRUE(e().engine_suspended);
    e().edit_enter(&a);
    EXPECT_TRUE(hint.shown.isEmpty());
    ms += 300;
    e().poll();
    EXPECT_FALSE(e().engine_suspended);
    e().field_enter_event(&a);
    ms += 300;
    e().poll();
    EXPECT_EQ(hint.shown.size(), 1);
    // A second enter event while the second pass is outstanding does not start a new first pass.
    e().edit_enter(&b);
    EXPECT_EQ(hint.shown.size(), 1);
    EXPECT_EQ(e().cur_editno, 1);
}

TEST_F(EngineTest, MultiValuePhraseSpreadsOverFollowingFields) {
    openScreen(11);  // photo input aid: 8 fields
    e().cur_editno = 6;
    EXPECT_FALSE(e().put_phrase_in_edit("a、b、c", 3, true));  // 6..8: the last field is written
    EXPECT_EQ(F(6).value, "a");
    EXPECT_EQ(F(8).value, "c");
    e().cur_editno = 7;
    messages.clear();
    EXPECT_FALSE(e().put_phrase_in_edit("x、y、z", 3, true));
    EXPECT_EQ(messages, QStringList{kTooManyValuesMessage});
    EXPECT_EQ(F(7).value, "b");
    e().cur_editno = 2;
    EXPECT_TRUE(e().put_phrase_in_edit("01:p,q", 3, true));
    EXPECT_EQ(F(2).value, "p");
    EXPECT_EQ(F(3).value, "q");
}

TEST_F(EngineTest, AutomaticFieldShowsTheFirstOfSeveralValues) {
    R(11, 6).modee = 3;
    R(11, 6).datalist = QStringList{"a、b、c"};
    R(11, 7).modee = 3;
    R(11, 7).datalist = QStringList{"x,y"};
    R(11, 7).gaiyou = "複数記入可";
    openScreen(11);
    EXPECT_EQ(F(6).value, "a");
    EXPECT_EQ(F(7).value, "x,y");
    enter(6);
    EXPECT_EQ(F(6).value, "a");
    EXPECT_EQ(F(7).value, "x,y");  // automatic again after the spread
    EXPECT_EQ(F(8).value, "c");
}

TEST_F(EngineTest, AutomaticFieldWithoutPhrasesIsEmptied) {
    R(11, 3).modee = 3;
    R(11, 4).modee = 3;
    R(11, 4).datalist = QStringList{"a"};
    R(11, 4).selected = 5;
    openScreen(11);
    F(3).value = "old";
    F(4).value = "old";
    QStringList errors;
    e().update_alledit(0, errors);
    EXPECT_EQ(F(3).value, "");
    EXPECT_EQ(F(3).background, engine_colours::selection);
    EXPECT_EQ(F(4).value, "");
    EXPECT_EQ(F(4).background, engine_colours::automatic);
}

TEST_F(EngineTest, LeavingAFieldChecksItsPhrases) {
    R(11, 2).modee = 2;
    R(11, 2).datalist = QStringList{"01:本体工"};
    openScreen(11);
    F(2).value = "元";
    enter(2);
    F(2).value = "本体工";  // a labelled phrase matches the bare word
    e().field_exit_event(&F(2));
    EXPECT_EQ(F(2).value, "本体工");
    F(2).value = "別の値";
    e().field_exit_event(&F(2));
    EXPECT_EQ(F(2).value, "元");
    EXPECT_EQ(forms, QStringList{kUnregisteredPhraseMessage});
    EXPECT_FALSE(rules_changed);

    R(11, 3).datalist = QStringList{"既存"};
    enter(3);
    F(3).value = "　新語 ";
    e().field_exit_event(&F(3));
    EXPECT_EQ(R(11, 3).datalist, (QStringList{"新語", "既存"}));
    EXPECT_TRUE(rules_changed);

    // A value CP932 cannot keep (the ledger, the rules file and the delivery's XML are CP932)
    // is refused naming the character; the field gets what it held when it was entered and
    // nothing is learnt.
    rules_changed = false;
    enter(3);
    F(3).value = "café";
    e().field_exit_event(&F(3));
    EXPECT_EQ(F(3).value, "　新語 ");
    ASSERT_FALSE(forms.isEmpty());
    EXPECT_TRUE(forms.last().contains("「é」(U+00E9)")) << forms.last().toStdString();
    EXPECT_EQ(R(11, 3).datalist, (QStringList{"新語", "既存"}));
    EXPECT_FALSE(rules_changed);
}

// A typed value that would break the rules file (a separator, a line break) is refused and the
// field gets its old value back; it never becomes a phrase.
TEST_F(EngineTest, SeparatorsAndLineBreaksInTypedValuesAreRefused) {
    const struct {
        const char* typed;
        const char* told;
    } cases[] = {{"a#$b", "#$"}, {"a\r\nb", "改行"}, {"a\nb", "改行"}, {"a%&b", "%&"}};
    R(11, 3).koumokumei = "工種";
    for (const auto& c : cases) {
        forms.clear();
        openScreen(11);
        F(3).value = "前";
        enter(3);
        F(3).value = QString::fromUtf8(c.typed);
        e().field_exit_event(&F(3));
        EXPECT_EQ(F(3).value, "前") << c.typed;
        ASSERT_EQ(forms.size(), 1) << c.typed;
        EXPECT_TRUE(forms[0].contains(QString::fromUtf8(c.told))) << forms[0].toStdString();
        EXPECT_TRUE(forms[0].startsWith(QStringLiteral("「工種」に"))) << forms[0].toStdString();
        EXPECT_FALSE(R(11, 3).datalist.contains(QString::fromUtf8(c.typed))) << c.typed;
    }
}

// On the photo sheet a click into 写真タイトル opens its phrase list and the deferred enter never
// runs: a refused paste still gives back what that field held, not an empty field nor the value
// of the field entered before.
TEST_F(EngineTest, ARefusedValueOnThePhotoSheetGivesBackWhatTheFieldHeld) {
    FakeSheet sheet;
    QList<int> lists;
    sheet.gokulist = [&](int n) { lists << n; };
    e().photo = &sheet;
    openScreen(4);
    F(12).value = "別の写真のタイトル";
    enter(12);
    F(2).value = "掘削土工";
    e().field_enter_event(&F(2));
    e().field_mouse_press(&F(2), FieldEngine::LeftButton);
    advance(500);
    advance(500);
    EXPECT_EQ(lists, QList<int>{2});
    F(2).value = "タイトル#$区切り";
    forms.clear();
    e().field_exit_event(&F(2));
    ASSERT_EQ(forms.size(), 1);
    EXPECT_TRUE(forms[0].contains("#$")) << forms[0].toStdString();
    EXPECT_EQ(F(2).value, "掘削土工");
    EXPECT_EQ(F(12).value, "別の写真のタイトル");
}

TEST_F(EngineTest, FullWidthLengthCountsHalf) {
    R(11, 2).datahyougen = 4;
    R(11, 2).mojisuu = 10;
    R(11, 2).koumokumei = "名称";
    openScreen(11);
    QStringList errors;
    F(2).value = QString(20, QChar(0x3042));
    e().update_alledit(0, errors);
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_EQ(F(2).color, engine_colours::valid);
    F(2).value = QString(21, QChar(0x3042));
    e().update_alledit(0, errors);
    EXPECT_EQ(errors, QStringList{"名称            文字数が規定値の10を超えています。"});
    EXPECT_EQ(F(2).color, engine_colours::invalid);
}

TEST_F(EngineTest, PhotoSheetChecksTheSlotOfTheField) {
    QList<int> blankAsked, notified;
    FakeSheet sheet;
    sheet.blank = [&](int slot) {
        blankAsked << slot;
        return slot == 2;
    };
    sheet.notified = [&](int slot) { notified << slot; };
    sheet.drawingBlank = [](int slot) { return slot == 3; };
    e().photo = &sheet;
    openScreen(4);
    blankAsked.clear();
    enter(10);
    EXPECT_EQ(blankAsked, QList<int>{1});
    EXPECT_EQ(hint.shown.size(), 1);
    enter(11);
    EXPECT_EQ(notified, QList<int>{2});
    EXPECT_EQ(hint.shown.size(), 1);
    enter(27);
    EXPECT_EQ(F(27).value, "(参考図日本語名未入力)");
    EXPECT_EQ(F(28).value, "(参考図ﾀｲﾄﾙ未入力)");
    // Placeholders survive a validation pass.
    QStringList errors;
    e().update_alledit(0, errors);
    EXPECT_EQ(F(27).value, "(参考図日本語名未入力)");
    const int closed = hint.closed;
    enter(4);  // a work-type field closes the hint and shows none
    EXPECT_EQ(hint.closed, closed + 1);
    EXPECT_EQ(hint.shown.size(), 1);
    EXPECT_EQ(e().cur_editno, 4);
}

TEST_F(EngineTest, SingleAndDoubleClicksWithoutWaiting) {
    QList<int> doubles;
    binding.doubleclick_response = [&](int field) { doubles << field; };
    openScreen(8);
    // Single click: handled once the double-click time has passed.
    e().field_mouse_press(&F(3), FieldEngine::LeftButton);
    EXPECT_EQ(e().cur_editno, -1);
    advance(400);
    EXPECT_EQ(e().cur_editno, 3);
    EXPECT_EQ(hint.shown.size(), 1);
    advance(300);
    // Double click: no single-click step first.
    e().field_mouse_press(&F(5), FieldEngine::LeftButton);
    advance(100);
    e().field_double_click(&F(5));
    advance(1000);
    EXPECT_EQ(doubles, QList<int>{5});
    EXPECT_EQ(hint.shown.size(), 1);
    EXPECT_FALSE(e().timer_enabled(FieldEngine::DoubleClickedTimer));
    // A screen without a response says so.
    binding.doubleclick_response = nullptr;
    e().field_double_click(&F(5));
    EXPECT_EQ(messages, QStringList{"ダブルクリック"});
}

// For a second after a double click the photo sheet ignores presses on its fields; other
// screens take them.
TEST_F(EngineTest, PhotoSheetIgnoresPressesForASecondAfterADoubleClick) {
    struct Case {
        int formno, field, after;
        bool taken;
    } const cases[] = {
        {4, 1, 300, false},   // the phrase panel stays shut
        {4, 2, 999, false},
        {4, 1, 1100, true},
        {8, 3, 300, true},    // a data screen has no such pause
    };
    for (const Case& c : cases) {
        FakeSheet sheet;
        QList<int> panels;
        sheet.gokulist = [&](int n) { panels << n; };
        e().photo = &sheet;
        binding.doubleclick_response = [](int) {};
        openScreen(c.formno);
        e().field_double_click(&F(c.field));
        const int before = hint.shown.size();
        ms += c.after;  // no poll meanwhile: a late timer does not stretch the pause
        e().field_mouse_press(&F(c.field), FieldEngine::LeftButton);
        advance(450);
        advance(600);
        const bool taken = c.formno == 4 ? !panels.isEmpty() : hint.shown.size() > before;
        EXPECT_EQ(taken, c.taken) << c.formno << " after " << c.after << " ms";
        if (c.formno == 4) {
            EXPECT_EQ(panels, c.taken ? QList<int>{c.field} : QList<int>{}) << c.after;
        }
        e().end_screen();
        e().photo = nullptr;
    }
}

TEST_F(EngineTest, IndexScreenTakesThePressAtOnceAndIgnoresDoubleClicks) {
    openScreen(7);
    F(4).value = "(工事名称未入力)";
    e().field_mouse_press(&F(4), FieldEngine::LeftButton);
    EXPECT_EQ(e().cur_editno, 4);
    EXPECT_EQ(F(4).value, "");
    e().field_double_click(&F(4));
    EXPECT_TRUE(messages.isEmpty());
    // Any button: a middle press enters the field too.
    advance(700);
    e().field_mouse_press(&F(6), FieldEngine::MiddleButton);
    EXPECT_EQ(e().cur_editno, 6);
}

TEST_F(EngineTest, DataScreenTakesAMiddlePressAsASingleClick) {
    openScreen(8);
    e().field_mouse_press(&F(3), FieldEngine::MiddleButton);
    EXPECT_EQ(e().cur_editno, 3);
    EXPECT_EQ(hint.shown.size(), 1);
}

TEST_F(EngineTest, PhotoManagementValueDialog) {
    FakeSheet sheet;
    sheet.valueDialog = [](const QString& t) { return std::optional<QString>(t + "+1"); };
    e().photo = &sheet;
    openScreen(4);
    F(16).value = "5";
    e().edit_mousedown(&F(16), FieldEngine::LeftButton, false);
    EXPECT_EQ(F(16).value, "5+1");
    sheet.deliveryScreen = true;
    QList<int> gokulist;
    sheet.gokulist = [&](int n) { gokulist << n; };
    e().edit_mousedown(&F(16), FieldEngine::LeftButton, false);
    EXPECT_EQ(F(16).value, "5+1");
    EXPECT_EQ(gokulist, QList<int>{16});
}

TEST_F(EngineTest, LabelsAndInputMethodFollowTheRule) {
    R(9, 3).kinyuuhituyoudo = "必須記入";
    R(9, 4).kinyuuhituyoudo = "条件付き必須入力";
    R(9, 5).datahyougen = 4;
    R(9, 1).kinyuuhituyoudo = "必須記入";
    openScreen(9);
    EXPECT_EQ(labels[2]->color, engine_colours::required);
    EXPECT_EQ(labels[3]->color, engine_colours::required_later);
    EXPECT_EQ(labels[5]->color, engine_colours::valid);
    EXPECT_EQ(labels[0]->color, 1u);  // PLAN starts at field 3
    EXPECT_TRUE(F(5).hira);
    EXPECT_FALSE(F(6).hira);
}

TEST_F(EngineTest, ClearEmptiesRuleFieldsOnly) {
    int meet = 0;
    binding.clear_meet_extras = [&] { ++meet; };
    openScreen(8);
    F(1).value = "keep";
    F(2).value = "gone";
    e().clear_alledit();
    EXPECT_EQ(F(1).value, "keep");
    EXPECT_EQ(F(2).value, "");
    EXPECT_EQ(meet, 1);
}

TEST_F(EngineTest, PhotoPhraseListsFollowTheClassification) {
    QDir().mkpath(phrase_group_folder());
    plat::writeCp932Lines(phrase_folder() + "/土木.txt", {"g1", "なし", "g1", "", "", "", "", "g1", ""});
    plat::writeCp932Lines(phrase_group_folder() + "/g1.txt", {"a", "b", "", "c"});
    e().photo_phrase_worktype = "土木";
    ASSERT_TRUE(e().load_photo_phrase_lists());
    EXPECT_EQ(R(4, 21).datalist, (QStringList{"a", "b"}));
    EXPECT_EQ(R(4, 18).datalist, (QStringList{"a", "b"}));
    EXPECT_EQ(R(4, 12).datalist, QStringList{"語句未登録"});
    EXPECT_EQ(R(4, 1).selected, 0);
    e().photo_phrase_worktype = "無い";
    EXPECT_FALSE(e().load_photo_phrase_lists());
    EXPECT_EQ(messages, QStringList{"error #2221c"});
}
