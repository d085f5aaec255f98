// The engine attached to real line edits of an offscreen form.
#include "inputassist/engine.h"
#include "inputassistui/hintform.h"
#include "inputassist/hintmodel.h"
#include "inputassistui/inputmaster2dlg.h"
#include "inputassistui/qtengine.h"
#include "testenv.h"

#include <QApplication>
#include <QFormLayout>
#include <QTest>
#include <QTimer>

using namespace t4;

namespace {

class QtEngineTest : public iatest::IaFixture {
protected:
    void SetUp() override {
        IaFixture::SetUp();
        form = std::make_unique<QWidget>();
        auto* layout = new QFormLayout(form.get());
        screen = new EngineScreen(engine, 11, form.get());
        screen->binding().clock = [this] { return ms; };
        for (int i = 1; i <= 8; ++i) {
            edits[i] = new QLineEdit(form.get());
            auto* label = new QLabel(QString("項目%1").arg(i), form.get());
            layout->addRow(label, edits[i]);
            screen->attach(i, edits[i], label);
        }
        hint = std::make_unique<ThintForm>(engine);
        hint->setInputForm(form.get());
        engine.hint = hint.get();
        form->show();
        form->activateWindow();
        QApplication::processEvents();
    }
    void TearDown() override {
        screen->end();
        engine.hint = nullptr;
        hint.reset();
        form.reset();
        IaFixture::TearDown();
    }
    void begin() {
        screen->begin();
        advance(300);
        ASSERT_FALSE(engine.engine_suspended);
    }
    void advance(int delta) {
        ms += delta;
        engine.poll();
        QApplication::processEvents();
    }
    void focus(int n) {
        form->activateWindow();
        QApplication::processEvents();
        edits[n]->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        advance(300);  // first pass: hint window
        advance(300);  // second pass: focus back, automatic phrase
        advance(300);  // a second pass that came back through the field's own enter event
    }
    tautoinput& R(int n) { return *autoinput_tables().edit(0, 11, n); }

    qint64 ms = 5000;
    std::unique_ptr<QWidget> form;
    std::unique_ptr<ThintForm> hint;
    EngineScreen* screen = nullptr;
    QLineEdit* edits[9] = {};
};

}  // namespace

TEST_F(QtEngineTest, AutomaticPhraseSpreadsOrIsRefused) {
    R(6).modee = 3;
    R(6).datalist = QStringList{"a、b、c"};
    R(6).selected = 0;
    begin();
    focus(6);
    EXPECT_EQ(edits[6]->text(), "a");
    EXPECT_EQ(edits[7]->text(), "b");
    EXPECT_EQ(edits[8]->text(), "c");
    EXPECT_TRUE(messages.isEmpty());
    edits[8]->clear();
    R(6).modee = 0;
    R(7) = R(6);
    R(7).modee = 3;
    focus(7);  // three values from field 7 would need field 9
    EXPECT_EQ(messages, QStringList{kTooManyValuesMessage});
    EXPECT_EQ(edits[8]->text(), "");
}

TEST_F(QtEngineTest, ScreenWithoutAHintWindowOfItsOwnUsesTheProgramsOne) {
    engine.hint = nullptr;
    R(2).datalist = QStringList{"甲", "乙"};
    begin();
    auto* shared = dynamic_cast<ThintForm*>(engine.hint);
    ASSERT_NE(shared, nullptr);
    EXPECT_NE(shared, hint.get());
    focus(2);
    EXPECT_TRUE(shared->isVisible());
    EXPECT_EQ(shared->ListBox1->count(), 2);
    EXPECT_EQ(shared->x(), form->frameGeometry().right() + 1);  // beside the screen
    screen->end();
    EXPECT_FALSE(shared->isVisible());
    // The next screen gets the same window; a released window is not used again.
    screen->begin();
    EXPECT_EQ(engine.hint, static_cast<HintHost*>(shared));
    screen->end();
    engine.own_hint.reset();
    EXPECT_EQ(engine.hint, nullptr);
}

// The hint window keeps its title but has no close, minimise or maximise button: it goes only when
// its field is left or a phrase is taken.
TEST_F(QtEngineTest, HintWindowHasATitleButNoBorderIcons) {
    R(2).datalist = QStringList{"甲", "乙"};
    begin();
    focus(2);
    ASSERT_TRUE(hint->isVisible());
    const Qt::WindowFlags flags = hint->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowSystemMenuHint));
}

TEST_F(QtEngineTest, SelectionFieldRefusesAnUnregisteredValueOnLeaving) {
    R(3).modee = 2;
    R(3).datalist = QStringList{"01:本体工＜例＞", "付属工"};
    edits[3]->setText("付属工");
    begin();
    focus(3);
    EXPECT_TRUE(hint->isVisible());
    EXPECT_EQ(hint->ListBox1->count(), 2);
    EXPECT_EQ(hint->ListBox1->currentRow(), 1);
    edits[3]->setText("勝手な値");
    form->activateWindow();
    QApplication::processEvents();
    ASSERT_TRUE(edits[3]->hasFocus());
    edits[4]->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(edits[3]->text(), "付属工");
    EXPECT_EQ(forms, QStringList{kUnregisteredPhraseMessage});
}

TEST_F(QtEngineTest, HintWindowPhraseClickAndModeChoice) {
    R(2).datalist = QStringList{"01:本体工＜例＞"};
    R(2).koumokumei = "工種区分予備";
    R(4).koumokumei = "空の欄";
    begin();
    focus(2);
    ASSERT_TRUE(hint->isVisible());
    EXPECT_TRUE(hint->Label1->text().contains("*  工種区分予備  *"));
    EXPECT_EQ(hint->gokuGroupBox->title(), "入力例");
    hint->ListBox1Click(0);
    EXPECT_EQ(edits[2]->text(), "本体工");
    EXPECT_FALSE(hint->isVisible());
    focus(4);
    hint->ComboBox1->setCurrentIndex(1);  // selection mode without phrases
    EXPECT_EQ(forms, QStringList{kModeNeedsPhrasesMessage});
    EXPECT_EQ(hint->ComboBox1->currentIndex(), 0);
    EXPECT_EQ(R(4).modee, 0);
    focus(2);
    hint->ComboBox1->setCurrentIndex(2);
    EXPECT_EQ(R(2).modee, 3);
    EXPECT_TRUE(rules_changed);
    EXPECT_EQ(hint->gokuGroupBox->title(), "登録されている語句");
}

// The hint window itself is painted in the mode's colour, as its field is: as it shows for a field
// and when the mode is chosen in it.
TEST_F(QtEngineTest, HintWindowTakesTheColourOfTheMode) {
    const QStringList phrases{"甲", "乙"};
    struct Case {
        int field, modee;
        QRgb colour;
    } const shown[] = {{2, 0, 0xFFFFFF}, {3, 1, 0xFFFFFF}, {4, 2, 0xCCFFCC}, {5, 3, 0xFFFFBB}};
    for (const Case& c : shown) {
        R(c.field).modee = c.modee;
        R(c.field).datalist = phrases;
    }
    begin();
    // A pixel of the window's own ground: inside its margin, outside every control.
    auto ground = [this] { return hint->grab().toImage().pixel(1, 1) & 0xFFFFFFu; };
    for (const Case& c : shown) {
        focus(c.field);
        ASSERT_TRUE(hint->isVisible()) << c.field;
        EXPECT_EQ(ground(), c.colour) << "mode " << c.modee;
        EXPECT_EQ(edits[c.field]->palette().color(QPalette::Base).rgb() & 0xFFFFFFu, c.colour) << "mode " << c.modee;
    }
    focus(2);
    for (const auto& [index, colour] : {std::pair{2, 0xFFFFBBu}, std::pair{1, 0xCCFFCCu}, std::pair{0, 0xFFFFFFu}}) {
        hint->ComboBox1->setCurrentIndex(index);
        EXPECT_EQ(ground(), colour) << "index " << index;
    }
}

TEST_F(QtEngineTest, HintWindowHelpOpensItsTopic) {
    QList<int> topics;
    hint = std::make_unique<ThintForm>(engine, [&](int context) { topics << context; });
    hint->setInputForm(form.get());
    engine.hint = hint.get();
    begin();
    focus(2);
    ASSERT_TRUE(hint->isVisible());
    EXPECT_EQ(hint->helpPanel->text(), "ヘルプ");
    EXPECT_TRUE(hint->helpPanel->isVisible());
    hint->helpPanel->click();
    EXPECT_EQ(topics, QList<int>{533});
}

// The program's hint window is made on the first field that shows it, beside the screen, with the
// help action it was wired with; closing before that makes nothing; it leaves the engine when gone.
TEST_F(QtEngineTest, LazyHintWindowIsMadeOnFirstShowWithItsActions) {
    QList<int> topics;
    auto lazy = std::make_unique<LazyHintWindow>(engine, [&](int context) { topics << context; }, [](const QString&) {});
    engine.hint = lazy.get();
    R(2).datalist = QStringList{"甲", "乙"};
    begin();
    lazy->close_hint_window();
    EXPECT_EQ(lazy->made(), nullptr);
    focus(2);
    ThintForm* made = lazy->made();
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->isVisible());
    EXPECT_EQ(made->ListBox1->count(), 2);
    EXPECT_EQ(made->x(), form->frameGeometry().right() + 1);
    EXPECT_TRUE(made->hasExplanations());
    made->helpPanel->click();
    EXPECT_EQ(topics, QList<int>{533});
    focus(4);
    EXPECT_EQ(lazy->made(), made);  // the same window for the next field
    screen->end();
    EXPECT_FALSE(made->isVisible());
    lazy.reset();
    EXPECT_EQ(engine.hint, nullptr);
}

TEST_F(QtEngineTest, PhraseEditorAndRuleEditor) {
    R(5).datalist = QStringList{"x"};
    TgokuhensyuuForm g(&R(5), &dialogs);
    g.Memo1->setPlainText(" 甲\n\n　乙　\n");
    g.Button1Click();
    EXPECT_EQ(R(5).datalist, (QStringList{"甲", "乙"}));
    EXPECT_EQ(g.result(), QDialog::Accepted);
    g.Memo1->setPlainText("a%&b");
    g.Button1Click();
    EXPECT_EQ(R(5).datalist, (QStringList{"甲", "乙"}));
    EXPECT_EQ(forms.size(), 1);  // the separator is refused in the box

    TinputruleDlg d(0, 11, 5, &dialogs);
    d.Edit2->setText("10固定");
    d.ComboBox1->setCurrentIndex(3);
    d.okPanelClick();
    EXPECT_EQ(forms.last(), kFixedOnlyForHalfWidthMessage);
    d.Edit2->setText("abc");
    d.okPanelClick();
    EXPECT_EQ(forms.last(), kLengthNotIntegerMessage);
    d.ComboBox1->setCurrentIndex(1);
    d.Edit2->setText("8固定");
    d.Edit1->setText("番号");
    d.okPanelClick();
    EXPECT_EQ(R(5).datahyougen, 10);
    EXPECT_EQ(R(5).mojisuu, 8);
    EXPECT_EQ(R(5).koumokumei, "番号");
}

TEST(HintModel, TitleFrameNecessityAndClickValue) {
    const auto chars = [](const QString& s) { return int(s.size()) * 10; };
    tautoinput r;
    r.koumokumei = QString(40, QChar(0x3042));
    const QStringList lines = hint_rule_lines(r, chars, 230);
    EXPECT_EQ(lines[0], QString(27, u'*'));
    EXPECT_EQ(lines[1], "*  " + QString(21, QChar(0x3042)) + "  *");
    EXPECT_EQ(lines[2], "*  " + QString(19, QChar(0x3042)) + "  " + "  *");
    EXPECT_EQ(hint_necessity_text("条件付き必須記入"), "○《条件付き必須記入》");
    EXPECT_EQ(hint_necessity_text("任意入力"), "△《任意入力》");
    EXPECT_EQ(hint_necessity_text("必須入力"), "◎《必須入力》");
    EXPECT_EQ(hint_click_value("01:本体工＜例＞"), "本体工");
    EXPECT_EQ(hint_click_value("a<b>"), "a");
    EXPECT_EQ(hint_selected_index({"01:x", "y<n>", "x"}, " x "), 2);
    EXPECT_EQ(hint_selected_index({"01:x", "y<n>"}, "y"), 1);
}

// A phrase reached with the arrow keys is taken as a click takes it; the mouse takes it on its
// click, also the phrase already selected.
TEST_F(QtEngineTest, HintPhraseChosenWithTheKeysOrTheMouse) {
    R(3).modee = 2;
    R(3).datalist = QStringList{"01:本体工", "02:付属工", "03:仮設工"};
    begin();
    struct Case {
        const char* how;
        std::function<void(QListWidget*)> choose;
        QString taken;
    } const cases[] = {
        {"down arrow", [](QListWidget* l) { QTest::keyClick(l, Qt::Key_Down); }, "付属工"},
        {"mouse on the selected one",
         [](QListWidget* l) {
             QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(0)).center());
         },
         "本体工"},
        {"mouse on another",
         [](QListWidget* l) {
             QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(2)).center());
         },
         "仮設工"},
    };
    for (const Case& c : cases) {
        edits[3]->setText("本体工");
        focus(2);
        focus(3);
        ASSERT_TRUE(hint->isVisible()) << c.how;
        ASSERT_EQ(hint->ListBox1->currentRow(), 0) << c.how;
        hint->ListBox1->setFocus();
        c.choose(hint->ListBox1);
        QApplication::processEvents();
        EXPECT_EQ(edits[3]->text(), c.taken) << c.how;
        EXPECT_FALSE(hint->isVisible()) << c.how;
    }
}

// The rule text never begins a line with 。、」 and the like: the character before it moves down too.
TEST(HintModel, RuleTextKeepsClosingMarksOffALinesStart) {
    const auto chars = [](const QString& s) { return int(s.size()) * 10; };
    struct Case {
        QString gaiyou;
        QStringList lines;  // the summary's lines at a wrap of 30 pixels (a line ends past it)
    } const cases[] = {
        {"あいうえ。かき", {"あいう", "え。かき"}},
        {"あいうえ」。か", {"あいう", "え」。か"}},
        {"あいうえおか", {"あいうえ", "おか"}},
        {"。。。。。", {"。。。。", "。"}},  // nothing can go down with them
    };
    for (const Case& c : cases) {
        tautoinput r;
        r.koumokumei = "項目";
        r.gaiyou = c.gaiyou;
        const QStringList lines = hint_rule_lines(r, chars, 30);
        const qsizetype from = lines.indexOf("【記入内容】") + 1;
        const qsizetype to = lines.indexOf("【データ表現】") - 1;  // the blank line before it
        ASSERT_GT(from, 0);
        EXPECT_EQ(lines.mid(from, to - from), c.lines) << c.gaiyou.toStdString();
    }
    // The necessity's continuation lines too.
    tautoinput r;
    r.kinyuuhituyoudo = "必須記入で。";
    const QStringList lines = hint_rule_lines(r, chars, 60);
    EXPECT_EQ(lines.mid(lines.size() - 2), (QStringList{"◎《必須記入", "　  で。》"}));
}

// The hint window stands right of its input screen; beside a screen at the right edge of the
// work area it is brought back inside, and a long list never makes it taller than the area.
TEST_F(QtEngineTest, HintWindowBesideAScreenAtTheRightEdgeStaysOnScreen) {
    const QRect area = form->screen()->availableGeometry();
    R(3).modee = 2;
    R(3).datalist = QStringList(80, QStringLiteral("付属工"));
    form->move(area.right() + 1 - form->frameGeometry().width(), area.bottom() + 1 - form->frameGeometry().height());
    QApplication::processEvents();
    begin();
    focus(3);
    ASSERT_TRUE(hint->isVisible());
    EXPECT_TRUE(area.contains(hint->frameGeometry()))
        << hint->frameGeometry().x() << "," << hint->frameGeometry().y() << " " << hint->frameGeometry().width() << "x"
        << hint->frameGeometry().height();
}

// The rule editor through its window: a double click in one of its edits takes the value of the
// previous field's rule (文字数 as a number), nothing happens on the screen's first field, ヘルプ
// opens topic 92, and a photo's work-type field gives its box instead of length and necessity.
TEST_F(QtEngineTest, RuleEditorTakesThePreviousFieldsRuleOnDoubleClick) {
    R(4).mojisuu = 12;
    R(4).datahyougen = 7;  // fixed length: the double click still gives the plain number
    R(4).kinyuuhituyoudo = "任意記入";
    R(4).kinyuurei = "例：No.1";
    R(4).sonota = "規則";
    R(4).gaiyou = "前の概要";
    R(4).bikou = "前の備考";
    R(4).yobi = "必要な場合";
    R(5).gaiyou = "元の概要";
    R(5).mojisuu = 30;
    QList<int> topics;
    TinputruleDlg d(0, 11, 5, &dialogs, nullptr, [&](int topic) { topics << topic; });
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    EXPECT_EQ(d.Edit6->text(), "元の概要");
    EXPECT_EQ(d.Edit2->text(), "30");
    QTest::mouseDClick(d.Edit6, Qt::LeftButton);
    EXPECT_EQ(d.Edit6->text(), "前の概要");
    QTest::mouseDClick(d.Edit2, Qt::LeftButton);
    EXPECT_EQ(d.Edit2->text(), "12");
    QTest::mouseDClick(d.Edit3, Qt::LeftButton);
    EXPECT_EQ(d.Edit3->text(), "任意記入");
    d.Edit1->setText("番号");
    QTest::mouseDClick(d.Edit1, Qt::LeftButton);  // the name is not taken over
    EXPECT_EQ(d.Edit1->text(), "番号");
    // The hidden edits answer the same way.
    struct Case {
        int edit;
        const char* value;
    } const cases[] = {{4, "例：No.1"}, {5, "規則"}, {7, "前の備考"}, {8, "必要な場合"}};
    for (const Case& c : cases) {
        d.editDoubleClick(c.edit);
        EXPECT_EQ(d.myedit[c.edit]->text(), QString::fromUtf8(c.value)) << c.edit;
    }
    d.helpPanel->click();
    EXPECT_EQ(topics, QList<int>{92});
    // Enter in 項目名 moves to 文字数, from there to 入力必要度, and closes nothing.
    d.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    d.Edit1->setFocus();
    QTest::keyClick(d.Edit1, Qt::Key_Return);
    EXPECT_TRUE(d.Edit2->hasFocus());
    QTest::keyClick(d.Edit2, Qt::Key_Return);
    EXPECT_TRUE(d.Edit3->hasFocus());
    QTest::keyClick(d.Edit3, Qt::Key_Return);
    EXPECT_TRUE(d.isVisible());
    EXPECT_NE(d.result(), QDialog::Accepted);
    d.okPanelClick();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(R(5).gaiyou, "前の概要");
    EXPECT_EQ(R(5).mojisuu, 12);
    EXPECT_EQ(R(5).kinyuurei, "例：No.1");
    EXPECT_EQ(R(5).yobi, "必要な場合");

    const QString firstSummary = R(1).gaiyou;
    TinputruleDlg first(0, 11, 1, &dialogs);
    first.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&first));
    first.Edit6->setText("打ち込んだ概要");
    QTest::mouseDClick(first.Edit6, Qt::LeftButton);
    EXPECT_EQ(first.Edit6->text(), "打ち込んだ概要");
    EXPECT_FALSE(rule_edit_previous_value(0, 11, 1, 6).has_value());
    EXPECT_EQ(R(1).gaiyou, firstSummary);

    forms.clear();
    ASSERT_TRUE(is_photo_kousyu_field(4, 9));
    TinputruleDlg kousyu(0, 4, 9, &dialogs);
    EXPECT_EQ(forms, QStringList{kPhotoKousyuRuleMessage});
    EXPECT_TRUE(kousyu.Edit2->text().isEmpty());
    EXPECT_EQ(kousyu.Edit3->text(), "必須記入");
}

// The hint window's 入力規定編集 opens the rule editor with the window's help.
TEST_F(QtEngineTest, RuleEditorFromTheHintWindowHasItsHelp) {
    QList<int> topics;
    hint = std::make_unique<ThintForm>(engine, [&](int context) { topics << context; });
    hint->setInputForm(form.get());
    engine.hint = hint.get();
    begin();
    focus(3);
    ASSERT_TRUE(hint->isVisible());
    bool shown = false;
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<TinputruleDlg*>(QApplication::activeModalWidget());
        if (!d) return;
        shown = true;
        d->helpPanel->click();
        d->Panel2->click();
    });
    hint->kiteihensyuuButton->click();
    EXPECT_TRUE(shown);
    EXPECT_EQ(topics, QList<int>{92});
}

// Beside a modal window (the index screens run modally) the hint window still takes the user's
// clicks: shown for a field again, its buttons are not blocked by the modality.
TEST_F(QtEngineTest, HintWindowBesideAModalWindowTakesClicks) {
    QList<int> topics;
    hint = std::make_unique<ThintForm>(engine, [&](int context) { topics << context; });
    hint->setInputForm(form.get());
    engine.hint = hint.get();
    begin();
    focus(2);
    ASSERT_TRUE(hint->isVisible());
    QDialog modal;
    modal.setWindowModality(Qt::ApplicationModal);
    modal.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&modal));
    ASSERT_EQ(QApplication::activeModalWidget(), &modal);
    hint->show_hint_window(2);
    ASSERT_TRUE(hint->isVisible());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(hint.get()));
    // Through the window system, as a user's click comes: a blocked window drops it.
    const QPoint at = hint->helpPanel->mapTo(hint.get(), hint->helpPanel->rect().center());
    QTest::mouseClick(hint->windowHandle(), Qt::LeftButton, {}, at);
    EXPECT_EQ(topics, QList<int>{533});
    modal.hide();
}

// Two screens bound in turn to one engine: a double click runs the response of the screen that
// holds the engine; a screen that ends takes its responses and timer host with it and leaves a
// screen that bound since untouched.
TEST_F(QtEngineTest, EachScreenBindsItsOwnResponsesAndTakesThemAlongWhenItEnds) {
    QStringList calls;
    screen->binding().doubleclick_response = [&](int field) { calls << QString("first %1").arg(field); };
    QWidget otherForm;
    auto* otherEdit = new QLineEdit(&otherForm);
    auto other = std::make_unique<EngineScreen>(engine, 8, &otherForm);
    other->binding().clock = [this] { return ms; };
    other->binding().doubleclick_response = [&](int field) { calls << QString("second %1").arg(field); };
    int cleared = 0;
    other->binding().clear_meet_extras = [&] { ++cleared; };
    other->attach(1, otherEdit);

    begin();
    EXPECT_TRUE(screen->holdsEngine());
    engine.field_double_click(engine.cur_edit_controls[3]);
    other->begin();
    advance(300);
    EXPECT_FALSE(screen->holdsEngine());
    EXPECT_TRUE(other->holdsEngine());
    engine.field_double_click(engine.cur_edit_controls[1]);
    engine.clear_alledit();
    EXPECT_EQ(calls, (QStringList{"first 3", "second 1"}));
    EXPECT_EQ(cleared, 1);

    // The first screen ends while the second holds the engine: nothing of the second goes.
    screen->end();
    ASSERT_EQ(engine.binding(), &other->binding());
    EXPECT_EQ(engine.cur_formno, 8);
    auto* kept = dynamic_cast<LineEditField*>(engine.cur_edit_controls[1]);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->edit(), otherEdit);

    // The second ends: no screen's response is left behind.
    other.reset();
    EXPECT_EQ(engine.binding(), nullptr);
    EXPECT_EQ(engine.cur_edit_controls[1], nullptr);
    QLineEdit strayEdit;
    LineEditField stray(&strayEdit);
    engine.cur_formno = 8;
    engine.edit_mousedown(&stray, FieldEngine::LeftButton, true);
    engine.clear_alledit();
    EXPECT_EQ(calls.size(), 2);
    EXPECT_EQ(cleared, 1);
    EXPECT_EQ(messages, QStringList{"ダブルクリック"});
}

// Leaving a field for another control puts the hint window away; a click into another window
// (the hint window itself) keeps it.
TEST_F(QtEngineTest, LeavingAFieldHidesTheHintWindowWhenTheScreenAsks) {
    struct Case {
        bool asked;
        Qt::FocusReason why;
        bool shownAfter;
    };
    const Case cases[] = {{true, Qt::TabFocusReason, false},
                          {true, Qt::MouseFocusReason, false},
                          {true, Qt::ActiveWindowFocusReason, true},
                          {true, Qt::PopupFocusReason, true},
                          {false, Qt::TabFocusReason, true}};
    R(1).datalist = QStringList{"甲"};
    begin();
    for (const Case& c : cases) {
        screen->setHintHiddenOnExit(c.asked);
        focus(3);  // field 1 then gains the focus afresh
        focus(1);
        ASSERT_TRUE(hint->isVisible());
        QFocusEvent out(QEvent::FocusOut, c.why);
        QApplication::sendEvent(edits[1], &out);
        EXPECT_EQ(hint->isVisible(), c.shownAfter) << int(c.why) << " asked " << c.asked;
    }
}

// The hint window closed by the user (its window manager's close box) stays closed when the
// screen's window comes back to the front with the same field; a click into the field or another
// field shows it again.
TEST_F(QtEngineTest, HintWindowClosedByTheUserStaysClosedUntilAskedAgain) {
    R(1).datalist = QStringList{"甲"};
    R(2).datalist = QStringList{"乙"};
    begin();
    focus(3);
    focus(1);  // field 1 gains the focus afresh
    ASSERT_TRUE(hint->isVisible());
    // The close box activates the hint window, which closes; the screen comes back to the front.
    QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(edits[1], &out);
    ASSERT_TRUE(hint->close());
    QFocusEvent in(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(edits[1], &in);
    for (int i = 0; i < 4; ++i) advance(300);
    EXPECT_FALSE(hint->isVisible());
    // A click into the field asks for it again.
    QTest::mouseClick(edits[1], Qt::LeftButton);
    for (int i = 0; i < 4; ++i) advance(300);
    EXPECT_TRUE(hint->isVisible()) << messages.join(u'|').toStdString() << " / " << forms.join(u'|').toStdString() << " editno " << engine.cur_editno;
    ASSERT_TRUE(hint->close());
    focus(2);
    EXPECT_TRUE(hint->isVisible());
    EXPECT_EQ(hint->ListBox1->item(0)->text(), QStringLiteral("乙"));
}

TEST(HintModel, MakersCopyTidiesThePhrasesItShows) {
    t4::rules_changed = false;
    tautoinput r;
    r.datalist = QStringList{" 甲 ", "aaa", "", "乙", "　ccc　", "bbbb"};
    EXPECT_TRUE(hint_clean_phrases(r));
    EXPECT_EQ(r.datalist, (QStringList{"甲", "乙", "bbbb"}));
    EXPECT_TRUE(t4::rules_changed);
    t4::rules_changed = false;
    EXPECT_FALSE(hint_clean_phrases(r));
    EXPECT_FALSE(t4::rules_changed);
}

// A double click takes the previous field's rule, but not on a screen's first rule field, which
// is not always field 1 (MEET 2, PLAN 3).
TEST_F(QtEngineTest, RuleEditorDoubleClickStopsAtTheFirstRuleField) {
    autoinput_tables().edit(0, 9, 3)->gaiyou = "三";
    autoinput_tables().edit(0, 8, 1)->gaiyou = "一";
    struct Case {
        int screen, field;
        bool copies;
    } const cases[] = {{9, 3, false}, {9, 4, true}, {8, 2, false}, {8, 3, true}, {11, 1, false}, {11, 2, true}};
    for (const Case& c : cases)
        EXPECT_EQ(rule_edit_previous_value(0, c.screen, c.field, 6).has_value(), c.copies) << c.screen << "/" << c.field;
    EXPECT_EQ(rule_edit_previous_value(0, 9, 4, 6), std::optional<QString>("三"));
}

// In the maker's own copy the rule editor offers to copy the rule of another guideline family;
// its family number is kept in the settings on OK.
TEST_F(QtEngineTest, RuleEditorMaintenancePanelOfTheMakersCopy) {
    {
        TinputruleDlg plainCopy(0, 7, 4, &dialogs);
        EXPECT_TRUE(plainCopy.mentePanel->isHidden());
    }
    const QString was = exefolder;
    exefolder = dir.path() + "/_写綴/exe";
    tautoinput& other = *autoinput_tables().edit(3, 7, 4);
    other.koumokumei = "工事名称";
    other.datahyougen = 9;
    other.mojisuu = 6;
    other.kinyuuhituyoudo = "条件付き必須記入";
    other.gaiyou = "他の概要";
    other.kisokuhosoku = 1;
    autoinput_tables().edit(0, 7, 4)->bikou = "元の備考";
    TinputruleDlg d(0, 7, 4, &dialogs);
    EXPECT_FALSE(d.mentePanel->isHidden());
    EXPECT_EQ(d.ddLabel->text(), "d__d=0");
    EXPECT_EQ(d.ddEdit->text(), "0");
    d.ddEdit->setText("x");
    d.Button2Click();
    EXPECT_EQ(messages, QStringList{"error #5543"});
    d.ddEdit->setText("3");
    d.Button2Click();
    EXPECT_EQ(d.Edit1->text(), "工事名称");
    EXPECT_EQ(d.ComboBox1->currentIndex(), 2);  // fixed upper-case alphanumerics
    EXPECT_EQ(d.Edit2->text(), "6固定");
    EXPECT_EQ(d.Edit3->text(), "条件付き必須記入");
    EXPECT_EQ(d.Edit6->text(), "他の概要");
    EXPECT_EQ(d.Edit7->text(), "元の備考");  // empty there: kept
    EXPECT_EQ(d.ComboBox2->currentIndex(), 1);
    d.okPanelClick();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(setting("入力規定/dd"), "3");
    EXPECT_EQ(autoinput_tables().edit(0, 7, 4)->datahyougen, 9);
    exefolder = was;
}

TEST(HintModel, MaintenanceCopySplitsAPhotoWorkTypeNecessity) {
    t4::autoinput_tables().clear();
    t4::autoinput_tables().fill_defaults();
    tautoinput& r = *t4::autoinput_tables().edit(2, 4, 9);
    r.kinyuuhituyoudo = "40%&必須入力";
    r.mojisuu = 0;
    const auto v = rule_edit_copy_values("2", 4, 9, RuleEditValues{}, nullptr);
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ(v->length, "40");
    EXPECT_EQ(v->kinyuuhituyoudo, "必須入力");
}
