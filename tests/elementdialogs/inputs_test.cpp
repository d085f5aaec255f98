// The one-line text's input-mode group, the multi-line text's line numbers and font colour, and
// the image dialog's reading guide, reduced copies and drawings, each run through the dialogs.
#include "editor/elementdefaults.h"
#include "elementdialogs/colorpalette.h"
#include "elementdialogs/dialogs.h"
#include "elementdialogs/formparts.h"
#include "elementdialogs/reducedcopy.h"
#include "elementdialogs/richeditparts.h"
#include "elementdialogs/settingsdialogs.h"
#include "pageengine/engine.h"
#include "pageengine/gazou.h"
#include "pageengine/message.h"
#include "platform/cp932.h"
#include "platform/inifile.h"
#include "richtext/rtfruns.h"

#include "testjpeg.h"
#include "testsupport.h"

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QImageReader>
#include <QImageWriter>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextEdit>
#include <QTableWidget>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using namespace edlg;

// Runs f on the first visible top-level window of type T (polling, so it works inside exec).
template <class T>
void whenTop(std::function<void(T*)> f) {
    // The timer has no parent, since it must outlive this call: the window it waits for usually
    // opens only afterwards. It frees itself once it has found its window.
    auto* timer = new QTimer;
    timer->setInterval(10);
    // Both captures are copies, because the slot runs after whenTop has returned and its parameter
    // is gone.
    QObject::connect(timer, &QTimer::timeout, [timer, f] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* t = qobject_cast<T*>(w);
            // The "seen" mark keeps a second wait from taking a window that an earlier one has
            // already handled. A test that expects the same window to come back sets the mark to
            // false first.
            if (!t || !t->isVisible() || t->property("seen").toBool()) continue;
            t->setProperty("seen", true);
            // Stopped before f runs: f may open another dialog with its own event loop, and a
            // timer still running there would fire again. The deletion is deferred because the
            // timer is still inside its own timeout signal.
            timer->stop();
            timer->deleteLater();
            f(t);
            return;
        }
    });
    timer->start();
}

// Common ground for the dialog tests: a temporary data folder, a host pointing at it, an emptied
// engine and a list of the messages shown. Settings path, message sink and input mode live outside
// the fixture, so SetUp and TearDown must stay matched or one test leaks into the next.
struct Inputs : ::testing::Test {
    testsupport::TempDir data;
    DialogHost host;
    pe::Engine engine;
    QStringList messages;
    pe::MessageSink old;
    void SetUp() override {
        host.programFolder = testsupport::sourceDir() + QStringLiteral("/data/tessel4viewer");
        host.dataFolder = data.path();
        // Help does nothing by default; tests about help topics put in a function that records the
        // topic asked for.
        host.help = [](int, QWidget*) {};
        // The path is reached through a reference, so this assignment redirects every later read
        // and write of the element settings to an ini file in the temporary folder.
        ed::element_settings_path() = data.file(QStringLiteral("tessel4viewer.ini"));
        // Messages are collected in a list that tests can examine. The sink holds this fixture's
        // address, so TearDown has to put the old one back before the fixture is destroyed.
        old = pe::setMessageSink([this](const QString& t) { messages << t; });
        engine.reset();
    }
    void TearDown() override {
        pe::setMessageSink(old);
        ed::element_settings_path().clear();
        // Tests change the input mode, and it outlasts a dialog, so it is set back to "below" for
        // whatever test runs next.
        ed::mojirenzokuinputmode() = ed::kRenzokuBelow;
    }
    QString ini(const QString& section, const QString& key) const {
        return plat::iniRead(ed::element_settings_path(), section, key, QStringLiteral("<none>"));
    }
    // Appends a text with a place only, at 30 mm and 40 mm. The reference leads into the store, so
    // tests read the dialog's result through it; take it after engine.reset(), not before.
    pe::tmoji& newMoji() {
        pe::tmoji& m = *engine.store.current()->moji->ll(1).append();
        m.leftmm = 30, m.topmm = 40;
        return m;
    }
};

// ---------------------------------------------------------------- one-line text series

TEST_F(Inputs, SingleTextChangedToContinuousWhileOpen) {
    pe::tmoji& m = newMoji();
    // The answer is arranged before the dialog is opened, because the opening call returns only
    // once the dialog has been closed. The other tests keep this order too.
    whenTop<TmojitokuDlg>([](TmojitokuDlg* d) {
        EXPECT_TRUE(d->renzokuhenkouGroupBox->isVisible());
        EXPECT_TRUE(d->renzokuhenkouGroupBox->isEnabled());
        EXPECT_TRUE(d->renzokurb1->isChecked());
        EXPECT_FALSE(d->guideMemo1->isVisible() || d->guideMemo2->isVisible());
        EXPECT_FALSE(d->copyButton->isVisible());
        // The mode is picked while single input is still chosen, so the note that the click on the
        // next line brings up has to match a mode already set in the list.
        d->mojirenzokuinputcb->setCurrentIndex(ed::kRenzokuRight);
        d->renzokurb2->click();
        EXPECT_TRUE(d->guideMemo1->isVisible());
        EXPECT_FALSE(d->guideMemo2->isVisible());
        d->mojiretuEdit->setText(QStringLiteral("工区"));
        d->OKBtn->click();
    });
    // Returns after the lambda above has pressed OK; the outcome and the stored text are then
    // compared with what it entered.
    const ed::MojiDialogOutcome o = open_new_moji_dialog(engine.store, 1, 1, 0, host);
    EXPECT_EQ(o.result, ed::DialogResult::ok);
    EXPECT_TRUE(o.continuous);
    EXPECT_EQ(o.renzokumode, ed::kRenzokuRight);
    EXPECT_EQ(m.text, QStringLiteral("工区"));
    EXPECT_GT(m.widthmm, 1.0);  // sized by the text
    // The chosen mode is kept in two places, the running program's variable and the settings file,
    // where the "right" mode is stored as the text "1".
    EXPECT_EQ(ed::mojirenzokuinputmode(), ed::kRenzokuRight);
    EXPECT_EQ(ini(QStringLiteral("環境"), QStringLiteral("一行文字連続入力モード")), QStringLiteral("1"));
}

// A text that would cut the page where it is kept ("単価$#" before the next field's "&$") is
// refused naming the field, and the dialog stays: a text on the page gets back what it held, a
// new one keeps what was typed so that only the character named needs mending.
TEST_F(Inputs, RefusedTextIsGivenBackOrKept) {
    const struct {
        const char* name;
        bool existing;
        QString expected;  // in the field when the dialog is shown again
    } cases[] = {
        {"new text", false, QStringLiteral("単価$#")},
        {"text on the page", true, QStringLiteral("単価表")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptying the engine makes the text appended below number 1 again, so both cases can open
        // the element by the same numbers.
        engine.reset();
        messages.clear();
        pe::tmoji& m = newMoji();
        if (c.existing) {
            // The text on the page holds a string of its own, which is what the field must show
            // again after the refusal.
            m.text = QStringLiteral("単価表");
            m.fontsizemm = 3.5;
            m.widthmm = 12;
            m.fontname = QStringLiteral("ＭＳ 明朝");
            m.active = true;
        }
        QString again;
        whenTop<TmojitokuDlg>([&](TmojitokuDlg* d) {
            d->mojiretuEdit->setText(QStringLiteral("単価$#"));
            // The mark and the second wait are both set up before OK is pressed. Otherwise nobody
            // would answer the dialog when it comes back, and the opening call would not return.
            d->setProperty("seen", false);  // shown again after the refusal
            whenTop<TmojitokuDlg>([&](TmojitokuDlg* shown) {
                // Read before the mended text is typed in, so it holds what the dialog itself put
                // in the field.
                again = shown->mojiretuEdit->text();
                shown->mojiretuEdit->setText(QStringLiteral("単価"));
                shown->OKBtn->click();
            });
            d->OKBtn->click();
        });
        // An existing text and a new one go through different entry points with different results,
        // a changed flag and an outcome; the refusal has to work in both.
        if (c.existing) {
            EXPECT_TRUE(open_element_dialog(engine.store, ElementKind::moji, 1, 1, kModeOne, host).changed);
        } else {
            EXPECT_EQ(open_new_moji_dialog(engine.store, 1, 1, 0, host).result, ed::DialogResult::ok);
        }
        EXPECT_EQ(again, c.expected);
        ASSERT_FALSE(messages.isEmpty());
        EXPECT_TRUE(messages.first().contains(QStringLiteral("文字列「単価$#」"))) << messages.first().toStdString();
        // Whatever the field was given back, the mended text is the one stored in the end.
        EXPECT_EQ(m.text, QStringLiteral("単価"));
    }
}

// A refused cell of a new table keeps what was typed and becomes the current cell; the other
// cells keep theirs.
TEST_F(Inputs, RefusedCellOfANewTableKeepsWhatWasTyped) {
    pe::thyou& h = *engine.store.current()->hyou->ll(1).append();
    h.x1mm = 10, h.y1mm = 10, h.x2mm = 100, h.y2mm = 50;
    int shows = 0;
    QString refused, other;
    int row = -1, column = -1;
    // Kept as a std::function, not auto, because the lambda names itself to wait for the second
    // showing. It is captured by reference and so must live until the dialog call has returned.
    std::function<void(ThyoutokuDlg*)> step = [&](ThyoutokuDlg* d) {
        if (++shows == 1) {
            d->wakummEdit->setText(QStringLiteral("0.3"));
            d->senmmEdit->setText(QStringLiteral("0.1"));
            d->mojidakaedit->setText(QStringLiteral("3.5"));
            d->fontnamecb->setCurrentIndex(0);
            d->gyouEdit->setText(QStringLiteral("2"));
            d->retuEdit->setText(QStringLiteral("2"));
            d->sg->setItem(0, 0, new QTableWidgetItem(QStringLiteral("品名")));
            d->sg->setItem(1, 0, new QTableWidgetItem(QStringLiteral("単価$%#")));
            d->sg->setItem(1, 1, new QTableWidgetItem(QStringLiteral("円")));
            // The current cell is set to one that is not at fault, so finding row 1, column 0
            // current afterwards shows that the refusal moved it there.
            d->sg->setCurrentCell(1, 1);
            d->setProperty("seen", false);
            whenTop<ThyoutokuDlg>(step);
            d->OKBtn->click();
            return;
        }
        // Second showing: the cells are read before anything is mended, then only the refused cell
        // is corrected and OK is pressed again.
        other = d->sg->item(0, 0)->text();
        refused = d->sg->item(1, 0)->text();
        row = d->sg->currentRow();
        column = d->sg->currentColumn();
        d->sg->item(1, 0)->setText(QStringLiteral("単価"));
        d->OKBtn->click();
    };
    whenTop<ThyoutokuDlg>(step);
    const DialogOutcome out = open_element_dialog(engine.store, ElementKind::hyou, 1, 1, kModeNew, host);
    EXPECT_EQ(shows, 2);
    EXPECT_TRUE(out.changed);
    EXPECT_EQ(refused, QStringLiteral("単価$%#"));
    EXPECT_EQ(other, QStringLiteral("品名"));
    EXPECT_EQ(row, 1);
    EXPECT_EQ(column, 0);
    ASSERT_FALSE(messages.isEmpty());
    // The message counts rows and columns from one, the widget from zero: item (1, 0) is reported
    // as row 2, column 1.
    EXPECT_TRUE(messages.first().contains(QStringLiteral("2行1列目"))) << messages.first().toStdString();
    // The cells are stored as one string with "$%#" between neighbours, so the mended "単価" and the
    // "円" beside it give "単価$%#円". This is why a cell may not contain that mark itself.
    EXPECT_TRUE(h.mojigun.contains(QStringLiteral("単価$%#円"))) << h.mojigun.toStdString();
}

// The list changed while continuous input is on shows the note of the new mode at once.
TEST_F(Inputs, NoteFollowsTheContinuousMode) {
    newMoji();
    whenTop<TmojitokuDlg>([](TmojitokuDlg* d) {
        d->renzokurb2->click();
        // The first entry switches to the mouse note and the second back to the other one, so each
        // note is seen both to appear and to go. "Below" and "right" share a note.
        const struct {
            int mode;
            bool memo1, memo2;
        } cases[] = {{ed::kRenzokuByMouse, false, true}, {ed::kRenzokuBelow, true, false}, {ed::kRenzokuRight, true, false}};
        for (const auto& c : cases) {
            d->mojirenzokuinputcb->setCurrentIndex(c.mode);
            // Setting the index from code does not emit activated, which Qt sends only for a
            // choice by the user, so the signal is emitted by hand.
            emit d->mojirenzokuinputcb->activated(c.mode);
            EXPECT_EQ(d->guideMemo1->isVisible(), c.memo1) << c.mode;
            EXPECT_EQ(d->guideMemo2->isVisible(), c.memo2) << c.mode;
            // The mode takes effect as soon as it is picked in the list, without waiting for OK.
            EXPECT_EQ(ed::mojirenzokuinputmode(), c.mode);
        }
        // Back to one text: notes go, the series is not chosen.
        d->renzokurb1->click();
        EXPECT_FALSE(d->guideMemo1->isVisible() || d->guideMemo2->isVisible());
        d->CancelBtn->click();
    });
    const ed::MojiDialogOutcome o = open_new_moji_dialog(engine.store, 1, 1, 0, host);
    // The dialog was cancelled after going back to a single text, so the outcome must not report a
    // series.
    EXPECT_EQ(o.result, ed::DialogResult::cancel);
    EXPECT_FALSE(o.continuous);
}

// A text of a series placed by the mouse has a dialog of its own, locked on that mode; a refused
// OK shows the dialog again with the series kept.
TEST_F(Inputs, TextOfASeriesByMouseIsLockedOnItsMode) {
    // The remembered mode is deliberately another one. The dialog showing "by mouse" must
    // therefore get it from the argument of the opening call, not from this variable.
    ed::mojirenzokuinputmode() = ed::kRenzokuBelow;
    newMoji();
    int shows = 0;
    // Runs for both showings, so the lock, the mode and the note are checked again after the
    // refusal. The first pass enters a height of 0.5 mm, which is refused; the second enters 3.5.
    std::function<void(TmojitokuDlg*)> answer = [&](TmojitokuDlg* d) {
        ++shows;
        EXPECT_FALSE(d->renzokuhenkouGroupBox->isEnabled());
        EXPECT_TRUE(d->renzokurb2->isChecked());
        EXPECT_EQ(d->mojirenzokuinputcb->currentIndex(), ed::kRenzokuByMouse);
        EXPECT_TRUE(d->guideMemo2->isVisible());
        EXPECT_EQ(d->leftmmEdit->text(), QStringLiteral(" 30.0"));
        if (shows == 1) {
            d->mojidakaedit->setText(QStringLiteral("0.5"));
            // Queued so that it runs when an event loop is next active, after the OK below has
            // been handled. Only then is the current dialog the one whose mark must be cleared for
            // the second wait.
            QTimer::singleShot(0, [&] {
                auto* again = qobject_cast<TmojitokuDlg*>(current_element_dialog());
                ASSERT_NE(again, nullptr);
                whenTop<TmojitokuDlg>(answer);
                again->setProperty("seen", false);
            });
        } else {
            d->mojidakaedit->setText(QStringLiteral("3.5"));
            d->mojiretuEdit->setText(QStringLiteral("二つ目"));
        }
        d->OKBtn->click();
    };
    whenTop<TmojitokuDlg>(answer);
    const ed::MojiDialogOutcome o = open_new_moji_dialog(engine.store, 1, 1, 1, host);
    EXPECT_EQ(shows, 2);
    // value(0) gives an empty string when no message came, so a missing message fails the
    // comparison instead of indexing past the end.
    EXPECT_EQ(messages.value(0), QStringLiteral("1mm以下の文字高は受け付けません。"));
    EXPECT_EQ(o.result, ed::DialogResult::ok);
    EXPECT_TRUE(o.continuous);
    EXPECT_EQ(o.renzokumode, ed::kRenzokuByMouse);
}

// A series placed below the last text: the dialog of the first text shows every next one, with
// its place and an empty text, so the height, font, mode, colour, style and underline chosen
// carry over; a cancel ends the series and lets the dialog go.
TEST_F(Inputs, SeriesBelowKeepsItsDialogAndWhatWasChosen) {
    // This object holds the dialog between calls, so it must live through the whole series; the
    // three openings below all go through it.
    NewMojiDialogs dialogs;
    newMoji();
    // Remembers the first dialog's address, to prove that later openings show the same window and
    // not a new one set up alike.
    TmojitokuDlg* first = nullptr;
    whenTop<TmojitokuDlg>([&](TmojitokuDlg* d) {
        first = d;
        d->mojirenzokuinputcb->setCurrentIndex(ed::kRenzokuBelow);
        d->renzokurb2->click();
        // These values are set in the first dialog only. The second showing reads them back
        // without setting them, and the second text must then be stored with them.
        d->mojidakaedit->setText(QStringLiteral("5.5"));
        d->fontnameCombobox->setCurrentIndex(0);
        d->modeComboBox->setCurrentIndex(1);
        d->colorPanel->setColour(0x0000FF);
        d->styleRadioGroup->setItemIndex(2);
        d->underlineCheckBox->setChecked(true);
        d->mojiretuEdit->setText(QStringLiteral("一つ目"));
        d->OKBtn->click();
    });
    ed::MojiDialogOutcome o = dialogs.open(engine.store, 1, 1, ed::kMojiSingle, host);
    ASSERT_EQ(o.result, ed::DialogResult::ok);
    EXPECT_TRUE(o.continuous);
    EXPECT_EQ(o.renzokumode, ed::kRenzokuBelow);
    ASSERT_NE(first, nullptr);
    // The call has returned with OK, yet the dialog is still held, ready for the next text of the
    // series.
    EXPECT_EQ(dialogs.seriesDialog(), first);

    // The editor places the next text below and asks for it.
    pe::tmoji& second = newMoji();
    // Differs from the 40 mm of the first text, so the dialog can show 51.0 only by reading the
    // place of the second one.
    second.topmm = 51;
    // The same window returns, so its mark has to be cleared or the wait below would pass over it
    // until the test hangs.
    first->setProperty("seen", false);
    whenTop<TmojitokuDlg>([&](TmojitokuDlg* d) {
        EXPECT_EQ(d, first);
        EXPECT_TRUE(d->mojiretuEdit->text().isEmpty());
        EXPECT_EQ(d->leftmmEdit->text(), QStringLiteral(" 30.0"));
        EXPECT_EQ(d->topmmEdit->text(), QStringLiteral(" 51.0"));
        EXPECT_EQ(d->mojidakaedit->text(), QStringLiteral("5.5"));
        EXPECT_EQ(d->fontnameCombobox->currentIndex(), 0);
        EXPECT_EQ(d->modeComboBox->currentIndex(), 1);
        EXPECT_EQ(d->colorPanel->colour(), 0x0000FF);
        EXPECT_EQ(d->styleRadioGroup->itemIndex(), 2);
        EXPECT_TRUE(d->underlineCheckBox->isChecked());
        // Once a series runs, the group is locked, and its mode can no longer be changed from the
        // dialog of a following text.
        EXPECT_FALSE(d->renzokuhenkouGroupBox->isEnabled());
        EXPECT_EQ(d->mojirenzokuinputcb->currentIndex(), ed::kRenzokuBelow);
        EXPECT_TRUE(d->windowTitle().endsWith(QStringLiteral("MojiNo=2"))) << d->windowTitle().toStdString();
        // The cursor already stands in the text field, so a following text can be typed at once.
        EXPECT_EQ(d->focusWidget(), d->mojiretuEdit);
        d->mojiretuEdit->setText(QStringLiteral("二つ目"));
        d->OKBtn->click();
    });
    o = dialogs.open(engine.store, 1, 2, ed::kMojiSeriesNext, host);
    ASSERT_EQ(o.result, ed::DialogResult::ok);
    EXPECT_EQ(o.renzokumode, ed::kRenzokuBelow);
    EXPECT_EQ(second.text, QStringLiteral("二つ目"));
    // From here on the values come from the carried-over fields: the second showing typed nothing
    // but the text.
    EXPECT_DOUBLE_EQ(second.fontsizemm, 5.5);
    EXPECT_EQ(second.fontname, QStringLiteral("ＭＳ 明朝"));
    EXPECT_EQ(second.mode, 1);
    EXPECT_EQ(second.color, 0x0000FF);
    EXPECT_EQ(second.styleno, 2);
    EXPECT_TRUE(second.flagunderline);
    EXPECT_DOUBLE_EQ(second.topmm, 51);

    newMoji();
    first->setProperty("seen", false);
    whenTop<TmojitokuDlg>([&](TmojitokuDlg* d) {
        EXPECT_EQ(d, first);
        d->CancelBtn->click();
    });
    o = dialogs.open(engine.store, 1, 3, ed::kMojiSeriesNext, host);
    EXPECT_EQ(o.result, ed::DialogResult::cancel);
    // After this point the address kept in first is not used again, as the dialog it named has
    // been let go.
    EXPECT_EQ(dialogs.seriesDialog(), nullptr);
}

// The choice between one text and a series belongs to new texts only; editing one text or several
// at once must not offer it.
TEST_F(Inputs, ExistingAndBulkTextsHaveNoInputModeGroup) {
    pe::tmoji& m = newMoji();
    m.text = QStringLiteral("既存"), m.fontsizemm = 3.9, m.widthmm = 20, m.active = true;
    for (int mode : {kModeOne, kModeBulk}) {
        whenTop<TmojitokuDlg>([](TmojitokuDlg* d) {
            EXPECT_FALSE(d->renzokuhenkouGroupBox->isVisible());
            // Cancelled, so the text is unchanged when the second mode opens it.
            d->CancelBtn->click();
        });
        open_element_dialog(engine.store, ElementKind::moji, 1, 1, mode, host, {pe::selection_key(1, 1)});
    }
}

// ---------------------------------------------------------------- multi-line text

pe::ttagyoumoji& textBox(pe::Engine& engine) {
    pe::ttagyoumoji& t = *engine.store.current()->tagyoumoji->ll(1).append();
    t.x1mm = 20, t.y1mm = 20, t.x2mm = 120, t.y2mm = 60, t.spacemm = 5, t.active = true;
    // A pointer place this far off stands for a text without a callout; the help test below sets
    // 140 here to get one.
    t.pointerxmm = -9999999;
    t.stdfontname = QStringLiteral("ＭＳ ゴシック");
    return t;
}

// Where the edit box puts the top of text line n, in the numbers' coordinates.
int editLineTop(QTextEdit* edit, QWidget* numbers, int block) {
    // Blocks count from zero. The cursor rectangle is relative to the viewport, not to the edit
    // box with its frame, so the viewport's own mapping has to be used on the way to the numbers'
    // coordinates.
    QTextCursor c(edit->document()->findBlockByNumber(block));
    const QRect r = edit->cursorRect(c);
    return numbers->mapFromGlobal(edit->viewport()->mapToGlobal(r.topLeft())).y();
}

TEST_F(Inputs, LineNumbersStandBesideTheirTextLines) {
    textBox(engine);
    whenTop<TtagyoumojitokuForm>([](TtagyoumojitokuForm* d) {
        // Lets the newly shown window finish its layout before anything is measured; the same is
        // needed after each change of text or size.
        QApplication::processEvents();
        QTextEdit* e = d->RichEdit1;
        // A large first line pushes the second number down with its line.
        e->setHtml(QStringLiteral("<p style='font-size:28pt'>大</p><p>二</p><p>三</p><p>四</p><p>五</p><p>六</p><p>七</p><p>八</p>"));
        QApplication::processEvents();
        LineNumbers* n = d->lineNumbers;
        const QVector<int> tops = n->lineTops();
        // Stops here on a wrong count, because the lines below index into the list.
        ASSERT_EQ(tops.size(), LineNumbers::kCount);
        for (int i = 0; i < tops.size(); ++i) EXPECT_NEAR(tops[i], editLineTop(e, n, i), 1) << i;
        // If the numbers were spaced evenly the two gaps would be equal. The 28-point first line
        // must make the first gap more than twice the second.
        EXPECT_GT(tops[1] - tops[0], 2 * (tops[2] - tops[1]));
        // 9 pixels between the numbers and the edit box.
        EXPECT_EQ(e->mapTo(d, QPoint(0, 0)).x() - (n->mapTo(d, QPoint(0, 0)).x() + n->width()), 9);
        // Scrolled, the numbers move with the lines.
        e->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        // Makes the box too low for its eight lines, so that there is something to scroll.
        e->setFixedHeight(60);
        QApplication::processEvents();
        const int before = n->lineTops().value(1);
        e->verticalScrollBar()->setValue(10);
        // The scroll bar counts in pixels, so 10 steps raise the second number by exactly 10. No
        // events are processed in between, so the tops have to reflect the new scroll position
        // immediately.
        EXPECT_EQ(n->lineTops().value(1), before - 10);
        EXPECT_NEAR(n->lineTops().value(1), editLineTop(e, n, 1), 1);
        d->CancelBtn->click();
    });
    open_element_dialog(engine.store, ElementKind::tagyoumoji, 1, 1, kModeOne, host);
}

// Declared ahead of its definition, which stands with the palette tests further down.
QPushButton* helpButton(QWidget* w);

// The callout has its own help topic; the help window is 450 wide with the dialog beside it.
TEST_F(Inputs, MultiLineTextHelpTopicFollowsTheCallout) {
    QList<int> asked;
    host.help = [&](int context, QWidget*) { asked << context; };
    pe::ttagyoumoji& t = textBox(engine);
    // The first value means no callout. The second lies to the right of the box, which ends at 120
    // mm, and gives it one.
    for (double pointerx : {-9999999.0, 140.0}) {
        t.pointerxmm = pointerx;
        t.pointerymm = 70;
        whenTop<TtagyoumojitokuForm>([](TtagyoumojitokuForm* d) {
            helpButton(d)->click();
            // 450 for the help window and a gap of 10.
            EXPECT_EQ(d->x(), 460);
            d->CancelBtn->click();
        });
        open_element_dialog(engine.store, ElementKind::tagyoumoji, 1, 1, kModeOne, host);
    }
    // In the order of the loop: the plain text asks for 256, the one with a callout for 1121.
    EXPECT_EQ(asked, (QList<int>{256, 1121}));
}

TEST_F(Inputs, RightPressFontDialogColoursTheSelection) {
    pe::ttagyoumoji& t = textBox(engine);
    whenTop<TtagyoumojitokuForm>([](TtagyoumojitokuForm* d) {
        d->RichEdit1->setPlainText(QStringLiteral("赤い文字です"));
        QTextCursor c(d->RichEdit1->document());
        // The first position sets the anchor and the second extends from it, selecting characters
        // 0 and 1 and leaving character 2 as the nearest one that must not change.
        c.setPosition(0);
        c.setPosition(2, QTextCursor::KeepAnchor);
        d->RichEdit1->setTextCursor(c);
        // Waits for the font dialog from within the text dialog, and again has to be in place
        // before the request that opens it.
        whenTop<FontColorDialog>([](FontColorDialog* f) {
            EXPECT_EQ(f->currentColour(), QColor(Qt::black));
            f->setCurrentColour(QColor(0xFF, 0, 0));
            // Setting the colour also moves the list to the matching name.
            EXPECT_EQ(f->colourBox()->currentText(), QStringLiteral("赤"));
            f->accept();
        });
        // Stands for the right press. The font dialog has been answered when this returns, so the
        // OK after it stores the recoloured text.
        emit d->RichEdit1->customContextMenuRequested(QPoint(5, 5));
        d->OKBtn->click();
    });
    ASSERT_TRUE(open_element_dialog(engine.store, ElementKind::tagyoumoji, 1, 1, kModeOne, host).changed);
    // The colour and weight survive the stored text; the rest of the line keeps its own.
    QTextDocument doc;
    rtf::loadStored(&doc, t.mojiretu);
    const QTextBlock b = doc.firstBlock();
    ASSERT_TRUE(b.text().startsWith(QStringLiteral("赤い文字です")));
    // A cursor's charFormat describes the character before it, so the character at pos is read
    // with the cursor at pos + 1.
    const auto formatAt = [&](int pos) {
        QTextCursor c(&doc);
        c.setPosition(pos + 1);
        return c.charFormat();
    };
    EXPECT_EQ(formatAt(0).foreground().color(), QColor(0xFF, 0, 0));
    EXPECT_EQ(formatAt(1).foreground().color(), QColor(0xFF, 0, 0));
    // Character 2 is the first after the selection, where a range one too long would show.
    EXPECT_NE(formatAt(2).foreground().color(), QColor(0xFF, 0, 0));
}

// Every attribute of the font dialog reaches the selection and the stored text.
TEST(FontColorDialog, SelectionTakesTheWholeFont) {
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("工事概要です"));
    QTextCursor c(&doc);
    // Selects characters 2 and 3, "概要", from the middle of the line, leaving untouched text on
    // both sides.
    c.setPosition(2);
    c.setPosition(4, QTextCursor::KeepAnchor);
    QFont f(QStringLiteral("ＭＳ 明朝"), 16);
    f.setBold(true), f.setItalic(true), f.setUnderline(true), f.setStrikeOut(true);
    apply_font_to_selection(c, f, QColor(0, 0x80, 0));
    QTextDocument back;
    // Written to the stored form and read back into a second document, so an attribute lost in
    // either direction fails below.
    rtf::loadStored(&back, rtf::writeStored(doc));
    const auto at = [&](int pos) {
        QTextCursor k(&back);
        k.setPosition(pos + 1);
        return k.charFormat();
    };
    // Character 2 is the first inside the selection and character 1 the last before it, so the
    // pair checks the exact boundary.
    const QTextCharFormat in = at(2), out = at(1);
    EXPECT_EQ(in.foreground().color(), QColor(0, 0x80, 0));
    EXPECT_EQ(in.fontWeight(), QFont::Bold);
    EXPECT_TRUE(in.fontItalic());
    EXPECT_TRUE(in.fontUnderline());
    EXPECT_TRUE(in.fontStrikeOut());
    EXPECT_EQ(in.fontPointSize(), 16);
    EXPECT_EQ(in.fontFamilies().toStringList().value(0), QStringLiteral("ＭＳ 明朝"));
    EXPECT_NE(out.fontWeight(), QFont::Bold);
    EXPECT_FALSE(out.fontItalic() || out.fontUnderline() || out.fontStrikeOut());
    EXPECT_NE(out.foreground().color(), QColor(0, 0x80, 0));
}

// A colour without a name in the list must still be shown and returned unaltered, which takes an
// entry of its own.
TEST(FontColorDialog, ColourOutsideTheListIsOfferedAsItself) {
    FontColorDialog f;
    const int listed = f.colourBox()->count();
    f.setCurrentColour(QColor(0x12, 0x34, 0x56));
    EXPECT_EQ(f.currentColour(), QColor(0x12, 0x34, 0x56));
    EXPECT_EQ(f.colourBox()->count(), listed + 1);
    f.setCurrentColour(QColor(0, 0, 0xFF));
    EXPECT_EQ(f.colourBox()->currentText(), QStringLiteral("青"));
    // Blue is already in the list, so choosing it adds nothing; the entry made for the earlier
    // colour is still counted.
    EXPECT_EQ(f.colourBox()->count(), listed + 1);
}

TEST(FontColorDialog, NothingSelectedNothingChanged) {
    QTextEdit e;
    e.setPlainText(QStringLiteral("文字"));
    // A cursor with a position but no selection, for which applying the font must do nothing.
    QTextCursor c = e.textCursor();
    apply_font_to_selection(c, QFont(QStringLiteral("ＭＳ 明朝"), 20, QFont::Bold), Qt::red);
    QTextCursor k(e.document());
    k.setPosition(1);
    // Asks whether a colour was set at all, which is stricter than comparing colours: even an
    // explicit default would be a change.
    EXPECT_FALSE(k.charFormat().hasProperty(QTextFormat::ForegroundBrush));
    EXPECT_FALSE(apply_fontdialog_to_selection(&e, nullptr));  // no dialog without a selection
}

// ---------------------------------------------------------------- help of the palettes

QPushButton* helpButton(QWidget* w) {
    // Finds the button by its caption, so it works for any of these windows; null when none
    // carries it.
    for (QPushButton* b : w->findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("ヘルプ")) return b;
    return nullptr;
}

// Each palette and the grid dialog ask for their own topic and stand clear of the help window.
TEST_F(Inputs, PaletteAndGridHelpTopicsAndPlaces) {
    QList<int> asked;
    host.help = [&](int context, QWidget*) { asked << context; };
    // The available area leaves out space the desktop reserves, such as a task bar, and need not
    // start at zero, hence the offsets from left() below.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    TcolorDlg* colours = TcolorDlg::open(host, nullptr, 0, {});
    ASSERT_NE(helpButton(colours), nullptr);
    helpButton(colours)->click();
    EXPECT_EQ(colours->x(), screen.left() + 510);
    colours->close();
    TsensyuDlg* lines = TsensyuDlg::open(host, nullptr, false, {});
    // Moved to the right edge, so that the dialog stands where the help window will be and has to
    // give way.
    lines->move(screen.right() - lines->width(), lines->y());
    helpButton(lines)->click();
    const int w = lines->frameGeometry().width();
    // QRect::right() is one less than the true edge, hence the + 1 on both sides. The dialog ends
    // 450 short of the screen's edge, unless that would push it past the left: a 1920-wide screen
    // gives 1470, but with a 400-wide dialog an 800-wide screen gives 400, not 350.
    EXPECT_EQ(lines->frameGeometry().right() + 1, std::max(screen.left() + w, screen.right() + 1 - 450));
    lines->close();
    TgridsnapDlg grid(host);
    helpButton(&grid)->click();
    // Topics in the order of the clicks: colours, lines, grid.
    EXPECT_EQ(asked, (QList<int>{303, 304, 1071}));
}

// ---------------------------------------------------------------- image dialog

struct Images : Inputs {
    QString copies;
    int asked = 0;
    QString answer;
    void SetUp() override {
        Inputs::SetUp();
        copies = data.file(QStringLiteral("copies"));
        host.reducedCopyFolder = copies;
        host.minpixelcount = 5;  // 50,000 pixels
        // Replaces the file selection by the path in answer and counts the calls, so a test can
        // tell whether the dialog got as far as asking for a file.
        host.chooseImageFile = [this](QWidget*) {
            ++asked;
            return answer;
        };
    }
    // An image of 80 × 60 mm; ratio is height over width, here 60 / 80 = 0.75.
    pe::tgazou& image() {
        pe::tgazou& g = *engine.store.current()->gazou->append();
        g.leftmm = 10, g.topmm = 10, g.widthmm = 80, g.heightmm = 60, g.ratio = 0.75, g.active = true;
        g.filename = QStringLiteral("blank.jpg");
        return g;
    }
    // Saves a plain picture in the temporary folder and returns its path. An existing file of that
    // name is overwritten, which one test uses to shrink a picture in place.
    QString picture(const QString& name, int w, int h, const char* format = "JPEG") {
        QImage img(w, h, QImage::Format_RGB32);
        img.fill(QColor(90, 140, 60));
        const QString path = data.file(name);
        EXPECT_TRUE(img.save(path, format));
        return path;
    }
    // Opens the image dialog, runs f on it, then OK.
    void withDialog(std::function<void(TgazoutokuDlg*)> f) {
        whenTop<TgazoutokuDlg>([f](TgazoutokuDlg* d) {
            f(d);
            // Reached even when an ASSERT in f fails, since that leaves f alone; the dialog is
            // closed and the test does not hang.
            d->OKBtn->click();
        });
        open_element_dialog(engine.store, ElementKind::gazou, 0, 1, kModeOne, host);
    }
};

TEST_F(Images, ReadingGuideBeforeTheFileUntilTurnedOff) {
    pe::tgazou& g = image();
    answer = picture(QStringLiteral("a.jpg"), 400, 300);
    withDialog([&](TgazoutokuDlg* d) {
        // Cancelled guide: no file asked for.
        // It stands over the image dialog, not in the screen's corner over another window.
        QPoint guideCentre;
        // Set before chooseFile, which does not return until the guide is answered.
        whenTop<TgazouyomikomiguideDlg>([&](TgazouyomikomiguideDlg* gd) {
            guideCentre = gd->frameGeometry().center();
            gd->cancelButton->click();
        });
        d->chooseFile();
        EXPECT_LE((guideCentre - d->frameGeometry().center()).manhattanLength(), 16)
            << guideCentre.x() << "," << guideCentre.y();
        EXPECT_EQ(asked, 0);
        // The element still has "blank.jpg", which the dialog shows as not specified.
        EXPECT_EQ(d->gazoufilenameEdit->text(), QStringLiteral("未指定"));
        // Confirmed with "do not show again".
        whenTop<TgazouyomikomiguideDlg>([](TgazouyomikomiguideDlg* gd) {
            gd->CheckBox1->setChecked(true);
            gd->OKBtn->click();
        });
        d->chooseFile();
        EXPECT_EQ(asked, 1);
        // The box ticked in the guide is kept in the settings file as "否", the value other tests
        // write beforehand to skip the guide.
        EXPECT_EQ(ini(QStringLiteral("ガイド"), QStringLiteral("画像ファイル読み込み")), QStringLiteral("否"));
        // Next time straight to the file.
        d->chooseFile();
        // Nobody waits for a guide this time, and the count goes up directly.
        EXPECT_EQ(asked, 2);
        EXPECT_EQ(d->gazoufilenameEdit->text(), answer);
        // Once a picture has been taken in, the dialog can no longer be cancelled.
        EXPECT_FALSE(d->CancelBtn->isEnabled());
    });
    EXPECT_EQ(g.filename, answer);
}

// Pictures above the limit get a copy of about the limit's pixels, in their own format; smaller
// ones none (TIFF has three times the limit); the display then shows the copy.
// A press on the picture with the cut-out chosen shows a 30-pixel rubber rectangle at once and
// puts the pointer on its lower-right corner, ready to drag.
TEST_F(Images, CutOutPressShowsTheRubberAndMovesThePointerToItsCorner) {
    pe::tgazou& g = image();
    // Shown at half size, 377 pixels wide. The press at (50, 40) and the corner at (80, 70) become
    // (100, 80) and (160, 140) in the picture. In thousandths that is 100 / 754 = 133 and 160 /
    // 754 = 212 across, 80 / 377 = 212 and 140 / 377 = 371 down.
    g.filename = picture(QStringLiteral("cut.jpg"), 754, 377);
    withDialog([&](TgazoutokuDlg* d) {
        d->cutrb1->click();
        d->dragStart(50, 40);
        const QImage shown = d->VImageKit1->pixmap().toImage();
        EXPECT_EQ(shown.pixelColor(50, 40), QColor(Qt::red));
        // The press point plus 30 in both directions.
        EXPECT_EQ(QCursor::pos(), d->VImageKit1->mapToGlobal(QPoint(80, 70)));
        // Ends without a move in between, so the initial rectangle itself is what gets stored.
        d->dragEnd();
    });
    // Released where it was pressed: the 30-pixel square at scale 2, in thousandths of the picture.
    EXPECT_EQ(g.rleft, 133);
    EXPECT_EQ(g.rtop, 212);
    EXPECT_EQ(g.rright, 212);
    EXPECT_EQ(g.rbottom, 371);
}

TEST_F(Images, ReducedCopiesByPixelCount) {
    // Turns the reading guide off, as no one here would answer it.
    ed::write_element_setting(QStringLiteral("ガイド"), QStringLiteral("画像ファイル読み込み"), QStringLiteral("否"));
    // Qt writes TIFF only where its plugin is installed; without it those two cases are skipped.
    const bool tiff = QImageWriter::supportedImageFormats().contains("tiff");
    // Against 50,000 pixels: big.jpg has 180,000 and small.jpg 45,000, while edge.bmp has exactly
    // 50,000 and still gets a copy. Against 150,000 for TIFF: mid.tif has 120,000 and huge.tif
    // 480,000.
    const struct {
        const char* name;
        const char* format;
        int w, h;
        bool copy;
    } cases[] = {
        {"big.jpg", "JPEG", 600, 300, true},   {"small.jpg", "JPEG", 300, 150, false}, {"edge.bmp", "BMP", 250, 200, true},
        {"mid.tif", "TIFF", 400, 300, false},  {"huge.tif", "TIFF", 800, 600, true},
    };
    for (const auto& c : cases) {
        if (QByteArray(c.format) == "TIFF" && !tiff) continue;
        // Each case starts from a new 80 × 60 mm image, since choosing a file changes the size
        // that the next fit would start from.
        engine.reset();
        image();
        answer = picture(QString::fromLatin1(c.name), c.w, c.h, c.format);
        const QString copy = reducedcopy_path(host, answer);
        EXPECT_EQ(QFileInfo(copy).path(), copies);
        // The largest box of the picture's proportion inside the old 80 × 60 mm.
        const double r = double(c.h) / c.w;
        // 600 × 300 gives r = 0.5 and a height of 40, so the width stays 80. 250 × 200 gives r =
        // 0.8 and a height of 64, over 60, so the height is held at 60 and the width becomes 75.
        const double w = 80 * r > 60 ? 60 / r : 80, h = 80 * r > 60 ? 60 : 80 * r;
        withDialog([&](TgazoutokuDlg* d) {
            d->chooseFile();
            EXPECT_EQ(d->widthmmEdit->text(), fmt("%6.1f", w)) << c.name;
            EXPECT_EQ(d->heightmmEdit->text(), fmt("%6.1f", h)) << c.name;
        });
        EXPECT_NEAR(engine.store.current()->gazou->nn(1)->ratio, double(c.h) / c.w, 1e-9) << c.name;
        EXPECT_EQ(QFileInfo::exists(copy), c.copy) << c.name;
        EXPECT_EQ(get_reducedpixel_filename(host, answer), c.copy ? copy : answer) << c.name;
        if (!c.copy) continue;
        QImageReader reader(copy);
        EXPECT_EQ(reader.format(), QImageReader(answer).format()) << c.name;
        const QSize s = reader.size();
        const int limit = QByteArray(c.format) == "TIFF" ? 150000 : 50000;
        EXPECT_LE(s.width() * s.height(), limit) << c.name;
        // The copy must also use the room it has: more than nine tenths of the limit, so it is not
        // reduced further than needed.
        EXPECT_GT(s.width() * s.height(), limit * 9 / 10) << c.name;
        // Whole pixel sizes cannot keep the proportion exactly, hence the tolerance.
        EXPECT_NEAR(double(s.height()) / s.width(), double(c.h) / c.w, 0.02) << c.name;
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
}

// A copy is found by the picture's path alone, so one left from a former file under the same name
// would be shown in place of the new picture.
TEST_F(Images, CopyOfAnEarlierLargerPictureIsNotShownForASmallOne) {
    const QString path = picture(QStringLiteral("p.jpg"), 600, 300);
    double ratio = 0;
    ASSERT_TRUE(make_reducedpixel_file(host, path, ratio, 5));
    // Makes sure there is a copy to begin with; without it the check for its absence below would
    // prove nothing.
    ASSERT_TRUE(QFileInfo::exists(reducedcopy_path(host, path)));
    picture(QStringLiteral("p.jpg"), 200, 100);
    // Now 20,000 pixels, below the limit: the call succeeds without making a copy and removes the
    // old one.
    ASSERT_TRUE(make_reducedpixel_file(host, path, ratio, 5));
    EXPECT_FALSE(QFileInfo::exists(reducedcopy_path(host, path)));
    EXPECT_EQ(get_reducedpixel_filename(host, path), path);
    // A name of blanks only counts as no picture and leads to the placeholder.
    EXPECT_EQ(get_reducedpixel_filename(host, QStringLiteral("  ")), host.placeholderImage());
}

// A file that cannot be read as a picture is reported, but its name is still taken over and OK
// still works.
TEST_F(Images, UnreadablePictureReportedAndTheChoiceGoesOn) {
    ed::write_element_setting(QStringLiteral("ガイド"), QStringLiteral("画像ファイル読み込み"), QStringLiteral("否"));
    pe::tgazou& g = image();
    answer = data.file(QStringLiteral("broken.jpg"));
    ASSERT_TRUE(testsupport::writeBytes(answer, "not a picture"));
    withDialog([](TgazoutokuDlg* d) { d->chooseFile(); });
    // Guards the two indexed reads that follow.
    ASSERT_GE(messages.size(), 2);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("error #43\r下記のファイルは読み込めない画像形式です"))) << messages[0].toStdString();
    EXPECT_TRUE(messages[0].endsWith(answer));
    EXPECT_EQ(messages[1], QStringLiteral("#68"));
    EXPECT_TRUE(messages.contains(QStringLiteral("error #42184")));
    EXPECT_EQ(g.filename, answer);
    EXPECT_FALSE(QFileInfo::exists(reducedcopy_path(host, answer)));
}

// A picture past the memory a decode may take is told as too large, not as an unreadable kind;
// a large one-bit TIFF within it gets its copy.
TEST_F(Images, PictureTooLargeForMemoryIsToldSoAndALargeTiffIsCopied) {
    const QString huge = data.file(QStringLiteral("huge.bmp"));
    // The header alone announces 144 million pixels, so the size has to be judged before any pixel
    // is read.
    ASSERT_TRUE(testjpeg::writeBmpHeader(huge, 12000, 12000));  // its pixels not there
    double ratio = 0;
    EXPECT_FALSE(make_reducedpixel_file(host, huge, ratio, 5));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("error #43\r下記のファイルは画素数が多すぎて（12000×12000画素）、"
                                                      "読み込むためのメモリが足りません")))
        << messages[0].toStdString();
    EXPECT_TRUE(messages[0].endsWith(huge));

    messages.clear();
    // 72 million pixels, but at one bit each only about 9 MB; at four bytes each they would need
    // 288 MB.
    QImage drawing(9000, 8000, QImage::Format_Mono);
    drawing.fill(1);
    const QString tif = data.file(QStringLiteral("large.tif"));
    QImageWriter writer(tif, "tiff");
    writer.setCompression(1);
    ASSERT_TRUE(writer.write(drawing));
    ASSERT_TRUE(make_reducedpixel_file(host, tif, ratio, 5));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
    // The size is empty when the file is absent or unreadable, so this checks both that the copy
    // exists and that it opens.
    EXPECT_FALSE(QImageReader(reducedcopy_path(host, tif)).size().isEmpty());
}

// A relative picture name is taken where the host says (the drawing's folder), never in the
// working folder; without a host that resolves names it is refused as unreadable.
TEST_F(Images, RelativeNamesTakenWhereTheHostSaysNotInTheWorkingFolder) {
    const QString drawingFolder = data.file(QStringLiteral("図面"));
    QDir().mkpath(drawingFolder);
    QImage img(40, 30, QImage::Format_RGB32);
    img.fill(Qt::darkGreen);
    ASSERT_TRUE(img.save(drawingFolder + QStringLiteral("/beside.jpg"), "JPEG"));
    testsupport::TempDir working;
    ASSERT_TRUE(img.save(working.file(QStringLiteral("cwd.jpg")), "JPEG"));
    // The working folder belongs to the whole process, so it is remembered here and set back after
    // the loop.
    const QString oldCurrent = QDir::currentPath();
    QDir::setCurrent(working.path());
    // cwd.jpg exists only in the working folder. With a resolver it is looked for beside the
    // drawing and not found; without one it is refused. Showing it in either case would mean the
    // working folder had been searched.
    const struct {
        const char* name;
        bool resolver;
        bool shown;
    } cases[] = {
        {"beside.jpg", true, true},
        {"cwd.jpg", true, false},
        {"cwd.jpg", false, false},
    };
    for (const auto& c : cases) {
        engine.reset();
        image().filename = QString::fromLatin1(c.name);
        // Cleared in each pass, so the last case does not inherit the resolver of the one before.
        // The resolver refers to a local folder name and is cleared again after the loop.
        host.picturePath = nullptr;
        if (c.resolver) host.picturePath = [&](const QString& n) { return QDir(drawingFolder).filePath(n); };
        messages.clear();
        QColor centre;
        withDialog([&](TgazoutokuDlg* d) {
            const QImage shown = d->VImageKit1->pixmap().toImage();
            // Dark green when the picture is shown and white when it is not, so the centre pixel
            // decides between the two.
            centre = shown.pixelColor(shown.width() / 2, shown.height() / 2);
        });
        EXPECT_EQ(!messages.contains(QStringLiteral("error #42184")), c.shown) << c.name << " " << c.resolver;
        EXPECT_EQ(centre != QColor(Qt::white), c.shown) << c.name << " " << c.resolver;
    }
    QDir::setCurrent(oldCurrent);
    host.picturePath = nullptr;
    // Without a resolver an absolute name passes unchanged, while a relative one gives an empty
    // string.
    EXPECT_EQ(host.picture(QStringLiteral("/abs/p.jpg")), QStringLiteral("/abs/p.jpg"));
    EXPECT_EQ(host.picture(QStringLiteral("rel/p.jpg")), QString());
}

// A small DXF of alternating group codes and values. Codes 10, 20 and 30 give a line's start and
// 11, 21 and 31 its end. Five lines make a frame of 200 × 100 and one diagonal.
QByteArray wideDrawing() {
    const QStringList p = {"0", "SECTION", "2", "ENTITIES",
                           "0", "LINE", "8", "0", "10", "0", "20", "0", "30", "0", "11", "200", "21", "0", "31", "0",
                           "0", "LINE", "8", "0", "10", "200", "20", "0", "30", "0", "11", "200", "21", "100", "31", "0",
                           "0", "LINE", "8", "0", "10", "200", "20", "100", "30", "0", "11", "0", "21", "100", "31", "0",
                           "0", "LINE", "8", "0", "10", "0", "20", "100", "30", "0", "11", "0", "21", "0", "31", "0",
                           "0", "LINE", "8", "0", "10", "0", "20", "0", "30", "0", "11", "200", "21", "100", "31", "0",
                           "0", "ENDSEC", "0", "EOF"};
    return p.join(QStringLiteral("\r\n")).toLatin1() + "\r\n";
}

// A drawing is drawn for display from its own lines, and the controls that make sense only for
// photographs are switched off.
TEST_F(Images, DrawingShownFromTheDxfWithPictureControlsOff) {
    ed::write_element_setting(QStringLiteral("ガイド"), QStringLiteral("画像ファイル読み込み"), QStringLiteral("否"));
    pe::tgazou& g = image();
    answer = data.file(QStringLiteral("平面図.dxf"));
    ASSERT_TRUE(testsupport::writeBytes(answer, wideDrawing()));
    withDialog([](TgazoutokuDlg* d) {
        d->chooseFile();
        const QPixmap pm = d->VImageKit1->pixmap();
        ASSERT_FALSE(pm.isNull());
        EXPECT_EQ(pm.width(), 377);
        // The drawing is twice as wide as high, so about 188 is expected; the tolerance leaves
        // room for a margin around it.
        EXPECT_NEAR(pm.height(), 377 / 2, 12);
        const QImage img = pm.toImage();
        int dark = 0;
        // Counts the pixels darker than mid-grey; each comparison adds 0 or 1. A one-pixel frame
        // of 377 × 188 alone would give over 1,000, so 300 separates a drawn picture from an empty
        // one.
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) dark += qGray(img.pixel(x, y)) < 128;
        EXPECT_GT(dark, 300);  // the frame and the diagonal
        // With this environment variable naming a folder, a picture of the dialog is saved there
        // for looking at; otherwise nothing is written.
        const QString shots = QString::fromUtf8(qgetenv("TESSEL_DIALOG_SHOTS"));
        if (!shots.isEmpty()) d->grab().save(shots + QStringLiteral("/gazou_dxf.png"));
        for (QWidget* w : {static_cast<QWidget*>(d->kaitenradiogroup), static_cast<QWidget*>(d->cutrb1),
                           static_cast<QWidget*>(d->ScrollBar1), static_cast<QWidget*>(d->hizukeRadioGroup),
                           static_cast<QWidget*>(d->siyousyasinrg)})
            EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    });
    // Height over width, taken from the drawing's 200 × 100 extent.
    EXPECT_NEAR(g.ratio, 0.5, 0.05);
    EXPECT_EQ(g.filename, answer);
    // The drawing always gets its raster copy, the display uses the drawing itself.
    EXPECT_TRUE(QFileInfo::exists(reducedcopy_path(host, answer)));
    // The copy keeps the full name and adds ".tif", so a drawing and a picture that differ only in
    // extension do not share a copy.
    EXPECT_TRUE(reducedcopy_path(host, answer).endsWith(QStringLiteral(".dxf.tif")));
    EXPECT_EQ(get_reducedpixel_filename(host, answer), answer);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
}

}  // namespace
