/*
 * Drives the element dialogs as a user would and checks what reaches the drawing. A test puts an
 * element into the engine's store, arms whenShown with the steps to perform, then opens the
 * dialog; the opening call returns when the dialog has been closed, with an outcome that tells the
 * result and whether anything changed. Messages to the user are collected in a list instead of
 * being shown, so refusals can be compared as text. Covered are single, new and bulk modes, the
 * colour and line palettes, deleting, breaking up, and the table and rich text editors.
 */
#include "composition.h"
#include "editor/elementdefaults.h"
#include "elementdialogs/colorpalette.h"
#include "elementdialogs/dialogs.h"
#include "elementdialogs/linetypepalette.h"
#include "pageengine/engine.h"
#include "pageengine/message.h"
#include "pageengine/pagetext.h"

#include "testsupport.h"
#include "whenshown.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QComboBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>

#include "richtext/rtfruns.h"

#include <gtest/gtest.h>

namespace {

using namespace edlg;


// Gives each test a fresh engine, an empty data folder and a message list. programFolder points at
// the shipped data in the source tree, so whatever a dialog writes has to go to dataFolder, which
// is temporary.
struct Frame : ::testing::Test {
    testsupport::TempDir data;
    DialogHost host;
    pe::Engine engine;
    QStringList messages;
    pe::MessageSink old;
    void SetUp() override {
        host.programFolder = testsupport::sourceDir() + QStringLiteral("/data/tessel4viewer");
        host.dataFolder = data.path();
        host.help = [](int, QWidget*) {};
        // The sink captures this and is installed for the whole program, so TearDown must put the
        // previous one back before the fixture is destroyed.
        old = pe::setMessageSink([this](const QString& t) { messages << t; });
        engine.reset();
    }
    void TearDown() override {
        pe::setMessageSink(old);
    }
    // Adds a rectangle of 50 by 30 mm to layer 2, spanning 10 to 60 across and 10 to 40 down, so
    // the point (30, 25) used by the tests lies inside it. The reference points at the stored
    // element, which lets a test see what the dialog wrote.
    pe::trectangle& rectangle() {
        pe::trectangle& r = *engine.store.current()->rectangle->ll(2).append();
        r.x1mm = 10, r.y1mm = 10, r.x2mm = 60, r.y2mm = 40, r.wakuwidthmm = 0.3, r.brushstyleno = 1, r.active = true;
        return r;
    }
};

TEST_F(Frame, RightClickRectanglePaletteColourOkReachesThePageText) {
    pe::trectangle& r = rectangle();
    const QString before = pe::make_string_from_byougagamen(engine.store, engine.store.currentpage);
    // The steps have to be armed before the dialog is opened, because the opening call below does
    // not come back until one of them has closed it.
    whenShown([](ElementDialog* d) {
        auto* box = qobject_cast<TboxtokuDlg*>(d);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->leftmmEdit->text(), QStringLiteral(" 10.0"));
        emit box->linecolorPanel->clicked();
        TcolorDlg* palette = TcolorDlg::instance();
        // Table items count from 0 and pickRow counts from 1, so item(2, 2) and pickRow(3) mean
        // the same row. The hex text has red in its lowest byte, which is why the panel then holds
        // 0xFF.
        ASSERT_NE(palette, nullptr);
        // Row 3 of the shipped palette is red.
        EXPECT_EQ(palette->sg->item(2, 2)->text(), QStringLiteral("0000FF"));
        palette->pickRow(3);
        EXPECT_EQ(box->linecolorPanel->colour(), 0xFF);
        box->OKBtn->click();
    });
    const DialogOutcome out = open_element_dialog_at(engine.store, 1, 30, 25, host);
    ASSERT_TRUE(out.opened);
    EXPECT_EQ(out.kind, ElementKind::rectangle);
    EXPECT_EQ(out.layer, 2);
    EXPECT_EQ(out.result, kResultOk);
    EXPECT_TRUE(out.changed);
    // r was taken before the dialog opened, so this also shows that OK writes into the stored
    // element and does not replace it.
    EXPECT_EQ(r.linecolor, 0xFF);
    const QString after = pe::make_string_from_byougagamen(engine.store, engine.store.currentpage);
    EXPECT_NE(before, after);
    // The page text read back carries the new colour.
    pe::Engine other;
    // The second engine is reset first so that its current page can receive the text.
    other.reset();
    pe::make_byougagamen_from_string(other, false, after);
    EXPECT_EQ(other.store.current()->rectangle->element(2, 1)->linecolor, 0xFF);
    // The palette made the user's copy in the data folder, the shipped file stays as it was.
    EXPECT_EQ(testsupport::readBytes(data.file(QStringLiteral("colordata.txt"))),
              testsupport::readBytes(host.programFolder + QStringLiteral("/colordata.txt")));
}

// A colour panel clicked while a palette is still open tells its own number, and the new palette
// replaces the old one for that panel.
TEST_F(Frame, ASecondPaletteIsToldWithTheOpenersNumber) {
    rectangle();
    whenShown([this](ElementDialog* d) {
        auto* box = qobject_cast<TboxtokuDlg*>(d);
        ASSERT_NE(box, nullptr);
        emit box->linecolorPanel->clicked();
        EXPECT_TRUE(messages.isEmpty());
        // The first click found no palette open and was silent. This one finds the line colour's
        // palette, and the number told is that of the panel clicked now, not of the panel that
        // opened the palette.
        emit box->brushcolorPanel->clicked();
        EXPECT_EQ(messages, QStringList{QStringLiteral("error #4888")});
        emit box->linecolorPanel->clicked();
        EXPECT_EQ(messages, (QStringList{QStringLiteral("error #4888"), QStringLiteral("error #3888")}));
        TcolorDlg* palette = TcolorDlg::instance();
        ASSERT_NE(palette, nullptr);
        EXPECT_EQ(palette->colortarget, 15);
        // The line panel was the last opener, so the picked colour must go there even though the
        // brush panel had the palette in between.
        palette->pickRow(3);
        EXPECT_EQ(box->linecolorPanel->colour(), 0xFF);
        box->CancelBtn->click();
    });
    EXPECT_EQ(open_element_dialog_at(engine.store, 1, 30, 25, host).result, kResultCancel);
}

// A dialog of a kind opened while one of its kind is still open: the opener tells it with its own
// text (the right click, a new element, the bulk change each have theirs) and opens it all the same.
TEST_F(Frame, ADialogOfAKindStillOpenIsToldByItsOpener) {
    // One row per kind and mode with the exact text its opener sends. The texts are compared whole
    // and do not identify a kind by themselves: the bulk change of moji and of gazou use the same
    // one.
    struct Case {
        ElementKind kind;
        int mode;
        const char* text;
    } cases[] = {
        {ElementKind::moji, kModeOne, "8695"},          {ElementKind::syamoji, kModeOne, "82695"},
        {ElementKind::line, kModeOne, "error #8456"},   {ElementKind::tagyoumoji, kModeOne, "error #9944"},
        {ElementKind::rectangle, kModeOne, "error #33932"}, {ElementKind::ellipse, kModeOne, "error #847"},
        {ElementKind::hyou, kModeOne, "error #384"},    {ElementKind::gazou, kModeOne, "error #4454"},
        {ElementKind::moji, kModeNew, "errror #133"},   {ElementKind::syamoji, kModeNew, "errror #1233"},
        {ElementKind::tagyoumoji, kModeNew, "error #9934"}, {ElementKind::hyou, kModeNew, "error #1384"},
        {ElementKind::line, kModeBulk, "error #2134"},  {ElementKind::moji, kModeBulk, "error #234"},
        {ElementKind::gazou, kModeBulk, "error #234"},
    };
    for (const Case& k : cases) {
        messages.clear();
        // A guard marks its kind as open for as long as it lives, and its constructor tells when
        // that kind is open already. The three guards of a round end with it, so the next round
        // starts with nothing open, even where the same kind comes again in another mode.
        const ElementDialogGuard first(k.kind, k.mode);
        EXPECT_TRUE(messages.isEmpty());
        // Another kind open is no matter.
        const ElementDialogGuard other(k.kind == ElementKind::ellipse ? ElementKind::rectangle : ElementKind::ellipse, k.mode);
        EXPECT_TRUE(messages.isEmpty());
        const ElementDialogGuard second(k.kind, k.mode);
        EXPECT_EQ(messages, QStringList{QString::fromUtf8(k.text)}) << k.text;
    }
    // The right click on a rectangle while a rectangle dialog is open: told, then shown.
    rectangle();
    // The text of the last round is still in the list and would spoil the comparison below.
    messages.clear();
    // Takes the place of an open rectangle dialog, without a window.
    const ElementDialogGuard open(ElementKind::rectangle, kModeOne);
    bool shown = false;
    whenShown([&shown](ElementDialog* d) {
        shown = true;
        d->CancelBtn->click();
    });
    const DialogOutcome out = open_element_dialog_at(engine.store, 1, 30, 25, host);
    EXPECT_TRUE(out.opened);
    EXPECT_TRUE(shown);
    EXPECT_EQ(messages, QStringList{QStringLiteral("error #33932")});
}

TEST_F(Frame, CancelChangesNothing) {
    rectangle();
    const QString before = pe::make_string_from_byougagamen(engine.store, engine.store.currentpage);
    whenShown([](ElementDialog* d) {
        auto* box = qobject_cast<TboxtokuDlg*>(d);
        box->widthmmEdit->setText(QStringLiteral("99"));
        box->linecolorPanel->setColour(0xFF00);
        box->CancelBtn->click();
    });
    const DialogOutcome out = open_element_dialog_at(engine.store, 1, 30, 25, host);
    EXPECT_EQ(out.result, kResultCancel);
    EXPECT_FALSE(out.changed);
    // Comparing the whole page text catches a change to any stored value, not just to the width
    // and the line colour that were entered.
    EXPECT_EQ(pe::make_string_from_byougagamen(engine.store, engine.store.currentpage), before);
    // (150, 150) is outside the rectangle, so no dialog appears, and none has to be closed by a
    // step.
    EXPECT_FALSE(open_element_dialog_at(engine.store, 1, 150, 150, host).opened);
}

TEST_F(Frame, RefusedOkShowsTheDialogAgainWithTheEntriesKept) {
    pe::trectangle& r = rectangle();
    int shows = 0;
    // Kept in a named std::function because the step arms itself again for the second show. It
    // captures itself and shows by reference, so both must live until the opening call has
    // returned.
    std::function<void(ElementDialog*)> step = [&](ElementDialog* d) {
        auto* box = qobject_cast<TboxtokuDlg*>(d);
        ++shows;
        if (shows == 1) {
            box->widthmmEdit->setText(QStringLiteral("abc"));
            box->OKBtn->click();
            // The timer fires from the event loop, so waiting for the next show starts after this
            // step has returned and not while the refused dialog is still being handled.
            QTimer::singleShot(50, [&] { whenShown(step); });
        } else {
            EXPECT_EQ(box->widthmmEdit->text(), QStringLiteral("abc"));
            box->widthmmEdit->setText(QStringLiteral("20"));
            box->OKBtn->click();
        }
    };
    whenShown(step);
    const DialogOutcome out = open_element_dialog(engine.store, ElementKind::rectangle, 2, 1, kModeOne, host);
    EXPECT_EQ(shows, 2);
    // value(0) gives an empty string when nothing was told, so a missing message fails the
    // comparison instead of reading past the end of the list.
    EXPECT_EQ(messages.value(0), QStringLiteral("入力エラー　半角実数でない所があります。"));
    EXPECT_TRUE(out.changed);
    // The width field holds a width while the element stores its right edge: 10 + 20 = 30.
    EXPECT_DOUBLE_EQ(r.x2mm, 30);
}

TEST_F(Frame, DeleteAndExplode) {
    pe::trectangle& r = rectangle();
    whenShown([](ElementDialog* d) { d->deleteButton->click(); });
    DialogOutcome out = open_element_dialog(engine.store, ElementKind::rectangle, 2, 1, kModeOne, host);
    EXPECT_EQ(out.result, kResultDelete);
    EXPECT_FALSE(r.active);
    // Deleting clears active and leaves the element in its list, so setting the flag again brings
    // it back under the same layer and number for the second half.
    r.active = true;
    whenShown([](ElementDialog* d) {
        EXPECT_TRUE(d->bunkaiButton->isVisible());
        d->bunkaiButton->click();
    });
    out = open_element_dialog(engine.store, ElementKind::rectangle, 2, 1, kModeOne, host);
    EXPECT_EQ(out.result, kResultExplode);
    EXPECT_FALSE(r.active);
    // Breaking up turns the rectangle into four lines, its sides, on the same layer 2 and makes
    // the rectangle itself inactive.
    EXPECT_EQ(engine.store.current()->line->ll(2).count(), 4);
}

TEST_F(Frame, LinePatternFromThePaletteAndBulkKeepsArrows) {
    // Both lines start with the same pattern and the same arrow, so any difference afterwards
    // comes from the bulk OK.
    for (int i = 0; i < 2; ++i) {
        pe::tline& l = *engine.store.current()->line->ll(1).append();
        l.startxmm = 10, l.startymm = 10 + i * 10, l.endxmm = 100, l.endymm = 10 + i * 10, l.width = 0.3;
        l.jissen = {0, 100, 0, 0};
        l.yajirusino = 1, l.yalength = 7, l.yakakudo = 45, l.active = true;
    }
    whenShown([](ElementDialog* d) {
        auto* dlg = qobject_cast<TlinetokuDlg*>(d);
        ASSERT_NE(dlg, nullptr);
        EXPECT_FALSE(dlg->deleteButton->isVisible());
        EXPECT_TRUE(dlg->widthmmEdit->text().isEmpty());
        // The first click on the empty preview picks up the first line's pattern; the next opens the palette.
        emit dlg->sensyuImage->clicked();
        // The first click only copies the pattern, here the 100 from jissen; no palette is needed
        // to see it.
        EXPECT_EQ(dlg->sensyuImage->jissenn[1], 100);
        emit dlg->sensyuImage->clicked();
        TsensyuDlg* palette = TsensyuDlg::instance();
        ASSERT_NE(palette, nullptr);
        palette->pickRow(2);  // 破線
        EXPECT_EQ(dlg->sensyuImage->jissenn[1], 3);
        dlg->OKBtn->click();
    });
    // In bulk mode the elements are named by these keys, made of layer and number, so layer and
    // number are passed as 0 in the call.
    const QStringList keys{pe::selection_key(1, 1), pe::selection_key(1, 2)};
    const DialogOutcome out = open_element_dialog(engine.store, ElementKind::line, 0, 0, kModeBulk, host, keys);
    EXPECT_TRUE(out.changed);
    for (int n = 1; n <= 2; ++n) {
        const pe::tline& l = *engine.store.current()->line->element(1, n);
        EXPECT_EQ(l.jissen[1], 3);
        EXPECT_EQ(l.kuuhaku[1], 1.5);
        // The pattern was chosen in the dialog and is stored in both lines. The arrow was not
        // touched and the width field stayed empty, so those values must come through unchanged.
        EXPECT_EQ(l.yalength, 7);
        EXPECT_EQ(l.yakakudo, 45);
        EXPECT_EQ(l.width, 0.3);
    }
}

// Sends a left press straight to the widget and returns after it has been handled, so the caller
// can check the field on the next line. The event may live on the stack because sendEvent does not
// take ownership of it. No release follows; the press alone has to trigger the pick-up.
void leftPress(QWidget* w) {
    QMouseEvent e(QEvent::MouseButtonPress, QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)), Qt::LeftButton, Qt::LeftButton,
                  Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// Delivers the focus event without moving the real keyboard focus, so the result does not depend
// on whether the test window is active.
void focusIn(QWidget* w) {
    QFocusEvent e(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(w, &e);
}

// In the bulk mode an empty field, an unchosen style or font takes the first selected element's
// value when the user goes into it; the hatch fields only from an element that draws hatch lines.
TEST_F(Frame, BulkPickUpFillsEmptyFieldsFromTheFirstSelected) {
    pe::trectangle& r = rectangle();
    // Style 3 is one that draws hatch lines, so the hatch spacing and line width set here can be
    // picked up as well.
    r.marumi = 4, r.brushstyleno = 3, r.brushcolor = 0xFF, r.hattipitchmm = 2, r.hattisenhabamm = 0.25;
    whenShown([](ElementDialog* d) {
        auto* box = qobject_cast<TboxtokuDlg*>(d);
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->marumiEdit->text().isEmpty());
        leftPress(box->marumiEdit);
        EXPECT_EQ(box->marumiEdit->text(), QStringLiteral("   4.0"));
        // A typed value must survive another press: the pick-up fills empty fields and overwrites
        // nothing.
        box->marumiEdit->setText(QStringLiteral("9"));
        leftPress(box->marumiEdit);
        EXPECT_EQ(box->marumiEdit->text(), QStringLiteral("9"));
        EXPECT_EQ(box->brushstylecb->currentIndex(), -1);
        // Going into the style box brings more than the style: the brush colour, the hatch panel
        // and its two fields follow from the same element.
        focusIn(box->brushstylecb);
        EXPECT_EQ(box->brushstylecb->currentIndex(), 3);
        EXPECT_EQ(box->brushcolorPanel->colour(), 0xFF);
        EXPECT_FALSE(box->hattiPanel2->isHidden());
        EXPECT_EQ(box->hattipitchmmEdit->text(), QStringLiteral("  2.0"));
        // The stored 0.25 is shown with one decimal, and the half rounds up to 0.3.
        EXPECT_EQ(box->hattisenhabammEdit->text(), QStringLiteral("  0.3"));
        // Emptied by hand, the field counts as empty again and the next press fills it from the
        // element.
        box->hattipitchmmEdit->clear();
        leftPress(box->hattipitchmmEdit);
        EXPECT_EQ(box->hattipitchmmEdit->text(), QStringLiteral("  2.0"));
        box->CancelBtn->click();
    });
    open_element_dialog(engine.store, ElementKind::rectangle, 0, 0, kModeBulk, host, {pe::selection_key(2, 1)});

    pe::tsyamoji& t = *engine.store.current()->syamoji->ll(1).append();
    // This font name is not in the dialog's list, so focusing the font box must leave it unchosen
    // and tell the user.
    t.text = QStringLiteral("斜め"), t.fontsizemm = 3.5, t.fontname = QStringLiteral("どこにもない書体"), t.active = true;
    whenShown([](ElementDialog* d) {
        auto* dlg = qobject_cast<TsyamojitokuDlg*>(d);
        ASSERT_NE(dlg, nullptr);
        leftPress(dlg->mojiretuEdit);
        EXPECT_EQ(dlg->mojiretuEdit->text(), QStringLiteral("斜め"));
        focusIn(dlg->fontnameCombobox);
        EXPECT_EQ(dlg->fontnameCombobox->currentIndex(), -1);
        dlg->CancelBtn->click();
    });
    open_element_dialog(engine.store, ElementKind::syamoji, 0, 0, kModeBulk, host, {pe::selection_key(1, 1)});
    // One message for the whole test so far: the unknown font caused it, and the pick-ups from the
    // rectangle were silent.
    EXPECT_EQ(messages, QStringList{QStringLiteral("error #222")});

    pe::tmoji& m = *engine.store.current()->moji->ll(1).append();
    m.text = QStringLiteral("一行"), m.fontsizemm = 3.5, m.fontname = QStringLiteral("ＭＳ ゴシック"), m.mode = 2;
    m.styleno = 3, m.active = true;
    whenShown([](ElementDialog* d) {
        auto* dlg = qobject_cast<TmojitokuDlg*>(d);
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(dlg->fontnameCombobox->currentIndex(), -1);
        focusIn(dlg->fontnameCombobox);
        EXPECT_EQ(dlg->fontnameCombobox->currentIndex(), 1);
        focusIn(dlg->modeComboBox);
        EXPECT_EQ(dlg->modeComboBox->currentIndex(), 2);
        ASSERT_EQ(dlg->styleRadioGroup->itemIndex(), -1);
        // Radio buttons start with none chosen, index -1, and a press on the group takes the
        // element's style as its index.
        leftPress(dlg->styleRadioGroup);
        EXPECT_EQ(dlg->styleRadioGroup->itemIndex(), 3);
        dlg->CancelBtn->click();
    });
    open_element_dialog(engine.store, ElementKind::moji, 0, 0, kModeBulk, host, {pe::selection_key(1, 1)});

    pe::ttagyoumoji& t2 = *engine.store.current()->tagyoumoji->ll(1).append();
    t2.x1mm = 20, t2.y1mm = 20, t2.x2mm = 120, t2.y2mm = 60, t2.stdfontsizeindex = 3, t2.active = true;
    whenShown([](ElementDialog* d) {
        auto* dlg = qobject_cast<TtagyoumojitokuForm*>(d);
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(dlg->fontsizecb->currentIndex(), -1);
        focusIn(dlg->fontsizecb);
        EXPECT_EQ(dlg->fontsizecb->currentIndex(), 3);
        dlg->CancelBtn->click();
    });
    open_element_dialog(engine.store, ElementKind::tagyoumoji, 0, 0, kModeBulk, host, {pe::selection_key(1, 1)});
    // Still the one message from the unknown font, so the pick-ups for the one-line and the
    // multi-line text told nothing.
    EXPECT_EQ(messages.size(), 1);

    pe::thyou& tb = *engine.store.current()->hyou->ll(1).append();
    tb.x1mm = 20, tb.y1mm = 20, tb.x2mm = 80, tb.y2mm = 40, tb.fontname = QStringLiteral("ＭＳ 明朝"), tb.active = true;
    whenShown([](ElementDialog* d) {
        auto* dlg = qobject_cast<ThyoutokuDlg*>(d);
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(dlg->fontnamecb->currentIndex(), -1);
        focusIn(dlg->fontnamecb);
        EXPECT_EQ(dlg->fontnamecb->currentIndex(), 0);
        dlg->CancelBtn->click();
    });
    open_element_dialog(engine.store, ElementKind::hyou, 0, 0, kModeBulk, host, {pe::selection_key(1, 1)});

    // Images are appended without a layer, which is why their selection key is made with layer 0.
    pe::tgazou* g = engine.store.current()->gazou->append();
    g->leftmm = 12.5, g->topmm = 30, g->widthmm = 80, g->heightmm = 60, g->active = true;
    whenShown([](ElementDialog* d) {
        auto* dlg = qobject_cast<TgazoutokuDlg*>(d);
        ASSERT_NE(dlg, nullptr);
        leftPress(dlg->leftmmEdit);
        EXPECT_EQ(dlg->leftmmEdit->text(), QStringLiteral("  12.5"));
        leftPress(dlg->heightmmEdit);
        EXPECT_EQ(dlg->heightmmEdit->text(), QStringLiteral("  60.0"));
        EXPECT_FALSE(dlg->brightnessButton->isEnabled());  // brightness is not changed in bulk
        dlg->CancelBtn->click();
    });
    open_element_dialog(engine.store, ElementKind::gazou, 0, 0, kModeBulk, host, {pe::selection_key(0, 1)});
}

TEST_F(Frame, TableDialogStoresGridProportionsAndCells) {
    pe::thyou& h = *engine.store.current()->hyou->ll(1).append();
    h.x1mm = 10, h.y1mm = 10, h.x2mm = 100, h.y2mm = 50, h.gyousuu = 1, h.retusuu = 1, h.wakumm = 0.3, h.senmm = 0.1;
    // Proportions and cells are kept as strings in which each entry is closed by its own mark: $#&
    // after a width or height, $%# after a cell's text.
    h.mojisizemm = 3.5, h.fontname = QStringLiteral("ＭＳ 明朝"), h.rcolwidths = QStringLiteral(" 1.0000$#&");
    h.rrowheights = QStringLiteral(" 1.0000$#&"), h.mojigun = QStringLiteral("x$%#"), h.active = true;
    whenShown([this](ElementDialog* d) {
        auto* dlg = qobject_cast<ThyoutokuDlg*>(d);
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(dlg->sg->item(0, 0)->text(), QStringLiteral("x"));
        // A count above 200 is told at once and leaves the grid as it was.
        dlg->retuEdit->setText(QStringLiteral("201"));
        EXPECT_EQ(messages, QStringList{QStringLiteral("200以上は受け付けません")});
        EXPECT_EQ(dlg->sg->columnCount(), 1);
        // Changing a count resizes the grid at once, without waiting for OK, so the column and row
        // sizes can be set right below.
        dlg->retuEdit->setText(QStringLiteral("3"));
        dlg->gyouEdit->setText(QStringLiteral("2"));
        EXPECT_EQ(dlg->sg->columnCount(), 3);
        EXPECT_EQ(messages.size(), 1);
        for (int j = 0; j < 3; ++j) dlg->sg->setColumnWidth(j, 60);
        for (int i = 0; i < 2; ++i) dlg->sg->setRowHeight(i, 18);
        dlg->sg->setItem(1, 2, new QTableWidgetItem(QStringLiteral("終")));
        dlg->OKBtn->click();
    });
    const DialogOutcome out = open_element_dialog(engine.store, ElementKind::hyou, 1, 1, kModeOne, host);
    EXPECT_TRUE(out.changed);
    // The stored proportions come from the grid's sizes on screen: 60 of 180 gives 0.3333 per
    // column, and 18 of 36 gives 0.5000 per row.
    EXPECT_EQ(h.rcolwidths, QStringLiteral(" 0.3333$#& 0.3333$#& 0.3333$#&"));
    EXPECT_EQ(h.rrowheights, QStringLiteral(" 0.5000$#& 0.5000$#&"));
    // Cells are written row by row: x at (0, 0), four empty cells, then the text typed at (1, 2),
    // which makes six closing marks for two rows of three.
    EXPECT_EQ(h.mojigun, QStringLiteral("x$%#$%#$%#$%#$%#終$%#"));
}

// 分解 with a cell typed that the one-line text it would become cannot hold: refused naming the
// cell's row and column, the grid given back the cell's text, and the table kept; the page text
// (the undo step of every later edit) can still be written.
TEST_F(Frame, BreakingUpATableRefusesACellNoTextCanHold) {
    pe::thyou& h = *engine.store.current()->hyou->ll(1).append();
    h.x1mm = 10, h.y1mm = 10, h.x2mm = 100, h.y2mm = 50, h.gyousuu = 1, h.retusuu = 2, h.wakumm = 0.3, h.senmm = 0.1;
    h.mojisizemm = 3.5, h.fontname = QStringLiteral("ＭＳ 明朝"), h.rcolwidths = QStringLiteral(" 0.5000$#& 0.5000$#&");
    h.rrowheights = QStringLiteral(" 1.0000$#&"), h.mojigun = QStringLiteral("品名$%#単価$%#"), h.active = true;
    int shows = 0;
    std::function<void(ElementDialog*)> step = [&](ElementDialog* d) {
        auto* dlg = qobject_cast<ThyoutokuDlg*>(d);
        ASSERT_NE(dlg, nullptr);
        if (++shows == 1) {
            // The text now ends in $#, which a one-line text cannot hold; the cell beside it is
            // left in order.
            dlg->sg->item(0, 1)->setText(QStringLiteral("単価$#"));
            QTimer::singleShot(50, [&] { whenShown(step); });
            dlg->bunkaiButton->click();
        } else {
            // On the second show the grid has the stored text again, not the refused one. This
            // differs from a refused OK on a rectangle, where the entry stays for correcting.
            EXPECT_EQ(dlg->sg->item(0, 1)->text(), QStringLiteral("単価"));
            dlg->CancelBtn->click();
        }
    };
    whenShown(step);
    const DialogOutcome out = open_element_dialog(engine.store, ElementKind::hyou, 1, 1, kModeOne, host);
    EXPECT_EQ(shows, 2);
    EXPECT_FALSE(out.changed);
    ASSERT_EQ(messages.size(), 1);
    // The message counts from 1, so item(0, 1) is named as row 1, column 2.
    EXPECT_TRUE(messages[0].contains(QStringLiteral("1行2列目"))) << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains(QStringLiteral("「単価$#」"))) << messages[0].toStdString();
    EXPECT_TRUE(h.active);
    EXPECT_EQ(h.mojigun, QStringLiteral("品名$%#単価$%#"));
    // The first cell could have become a text, yet none was made: a refusal for one cell stops the
    // whole break-up and leaves the table active.
    EXPECT_EQ(engine.store.current()->moji->ll(1).count(), 0);
    EXPECT_NO_THROW(pe::make_string_from_byougagamen(engine.store, engine.store.currentpage));

    // The cell as the text can hold it: broken up, and the page text carries the texts.
    shows = 0;
    whenShown([](ElementDialog* d) {
        auto* dlg = qobject_cast<ThyoutokuDlg*>(d);
        // The full-width dollar sign is another character than the half-width one, so this text is
        // accepted.
        dlg->sg->item(0, 1)->setText(QStringLiteral("単価＄#"));
        dlg->bunkaiButton->click();
    });
    EXPECT_EQ(open_element_dialog(engine.store, ElementKind::hyou, 1, 1, kModeOne, host).result, kResultExplode);
    EXPECT_FALSE(h.active);
    pe::Engine back;
    back.reset();
    pe::make_byougagamen_from_string(back, false, pe::make_string_from_byougagamen(engine.store, engine.store.currentpage));
    // One text per cell, in cell order, read back from the page text by a second engine; at(2) is
    // therefore the second cell.
    ASSERT_EQ(back.store.current()->moji->ll(1).count(), 2);
    EXPECT_EQ(back.store.current()->moji->ll(1).at(2)->text, QStringLiteral("単価＄#"));
}

// Enter typed into a cell moves on along the row, then to the next row's first cell; the last cell
// keeps it.
TEST_F(Frame, EnterInTheTableGridMovesOnWhileTyping) {
    pe::thyou& h = *engine.store.current()->hyou->ll(1).append();
    h.x1mm = 10, h.y1mm = 10, h.x2mm = 100, h.y2mm = 50, h.gyousuu = 2, h.retusuu = 2, h.wakumm = 0.3, h.senmm = 0.1;
    h.mojisizemm = 3.5, h.fontname = QStringLiteral("ＭＳ 明朝"), h.rcolwidths = QStringLiteral(" 0.5000$#& 0.5000$#&");
    h.rrowheights = QStringLiteral(" 0.5000$#& 0.5000$#&"), h.mojigun = QStringLiteral("$%#$%#$%#$%#"), h.active = true;
    whenShown([](ElementDialog* d) {
        auto* dlg = qobject_cast<ThyoutokuDlg*>(d);
        ASSERT_NE(dlg, nullptr);
        QTableWidget* sg = dlg->sg;
        // The rows form one walk: the cell reached by a step is the one where the next step types.
        // From (0, 1) Enter goes to (1, 0), and at (1, 1) it stays. The assertions on the current
        // cell also require the dialog to open with (0, 0) current.
        const struct {
            int row, column;      // where the text is typed
            int nextRow, nextColumn;
        } steps[] = {{0, 0, 0, 1}, {0, 1, 1, 0}, {1, 0, 1, 1}, {1, 1, 1, 1}};
        for (const auto& st : steps) {
            SCOPED_TRACE(st.row * 10 + st.column);
            ASSERT_EQ(sg->currentRow(), st.row);
            ASSERT_EQ(sg->currentColumn(), st.column);
            QKeyEvent a(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
            // The key goes to the grid, which opens an editor in the current cell and passes the
            // letter on to it.
            QApplication::sendEvent(sg, &a);
            QLineEdit* editor = nullptr;
            // An editor closed in an earlier step may still be among the children for a while, so
            // the visible one is taken.
            for (QLineEdit* e : sg->viewport()->findChildren<QLineEdit*>())
                if (e->isVisible()) editor = e;
            ASSERT_NE(editor, nullptr);
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            // Enter is sent to the editor, not the grid, because the text is still being typed;
            // events still waiting are then handled before the cell and the position are checked.
            QApplication::sendEvent(editor, &enter);
            QApplication::processEvents();
            EXPECT_EQ(sg->item(st.row, st.column)->text(), QStringLiteral("a"));
            EXPECT_EQ(sg->currentRow(), st.nextRow);
            EXPECT_EQ(sg->currentColumn(), st.nextColumn);
            EXPECT_TRUE(d->isVisible());  // Enter is not the dialog's OK
        }
        dlg->CancelBtn->click();
    });
    open_element_dialog(engine.store, ElementKind::hyou, 1, 1, kModeOne, host);
}

TEST_F(Frame, MultiLineTextKeepsItsRichText) {
    pe::ttagyoumoji& t = *engine.store.current()->tagyoumoji->ll(1).append();
    t.x1mm = 20, t.y1mm = 20, t.x2mm = 120, t.y2mm = 60, t.spacemm = 5, t.active = true;
    t.pointerxmm = -9999999;
    t.stdfontname = QStringLiteral("ＭＳ ゴシック");
    whenShown([](ElementDialog* d) {
        auto* dlg = qobject_cast<TtagyoumojitokuForm*>(d);
        ASSERT_NE(dlg, nullptr);
        EXPECT_FALSE(dlg->pointerGroupBox->isVisible());
        // The clause the input method converts shows black on cyan.
        const QTextCharFormat target = testsupport::conversionTargetFormat(dlg->RichEdit1);
        EXPECT_EQ(target.background().color(), QColor(0, 255, 255));
        EXPECT_EQ(target.foreground().color(), QColor(Qt::black));
        dlg->RichEdit1->setPlainText(QStringLiteral("工事概要\n二行目"));
        dlg->OKBtn->click();
    });
    ASSERT_TRUE(open_element_dialog(engine.store, ElementKind::tagyoumoji, 1, 1, kModeOne, host).changed);
    QTextDocument doc;
    rtf::loadStored(&doc, t.mojiretu);
    // The stored value is rich text, so it is loaded into a document and compared as plain text.
    // startsWith leaves room for a closing line break after the typed lines.
    EXPECT_TRUE(doc.toPlainText().startsWith(QStringLiteral("工事概要\n二行目")));
}

}  // namespace
