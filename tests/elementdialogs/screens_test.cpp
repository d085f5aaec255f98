// With TESSEL_DIALOG_SHOTS set to a folder, every dialog is shown with sample data and saved as a
// picture there, to be looked at; otherwise each is only shown and checked for clipped controls.
#include "editor/elementdefaults.h"
#include "elementdialogs/colorpalette.h"
#include "elementdialogs/dialogs.h"
#include "elementdialogs/linetypepalette.h"
#include "elementdialogs/richeditparts.h"
#include "elementdialogs/settingsdialogs.h"
#include "pageengine/engine.h"
#include "pageengine/message.h"

#include "testsupport.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace {

using namespace edlg;

// Every visible push button and line edit lies inside its window and keeps its size hint's width.
void expectNothingClipped(QWidget* w, const char* name) {
    for (QWidget* c : w->findChildren<QWidget*>()) {
        // Hidden controls are passed over, so a button that depends on the mode has to be shown
        // before this runs or it goes unchecked. Child windows are skipped too, because their
        // position is not bound to the inside of w.
        if (!c->isVisibleTo(w) || c->isWindow() || (!qobject_cast<QPushButton*>(c) && !qobject_cast<QLineEdit*>(c))) continue;
        // Controls may sit several containers deep, so the corner is mapped into w's coordinates
        // before it is compared with w's own rectangle.
        const QRect r(c->mapTo(w, QPoint(0, 0)), c->size());
        EXPECT_TRUE(w->rect().contains(r)) << name << " " << c->objectName().toStdString();
        if (auto* b = qobject_cast<QPushButton*>(c)) {
            // A caption of two lines is measured by its first line: "A\nB" needs the width of "A".
            EXPECT_GE(b->width(), b->fontMetrics().horizontalAdvance(b->text().section(QLatin1Char('\n'), 0, 0)))
                << name << " " << b->text().toStdString();
        }
    }
}

// The widget stays the caller's: it is shown, checked, perhaps saved, and hidden again. Events are
// processed after adjustSize() so that layouts have settled before the positions are measured.
void shoot(QWidget* w, const QString& name) {
    w->show();
    w->adjustSize();
    QApplication::processEvents();
    expectNothingClipped(w, name.toUtf8().constData());
    const QString dir = QString::fromUtf8(qgetenv("TESSEL_DIALOG_SHOTS"));
    // An unset variable reads as an empty string, which leaves the check in place and skips the
    // picture.
    if (!dir.isEmpty()) {
        QDir().mkpath(dir);
        w->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
    }
    w->hide();
}

TEST(Screens, EveryDialogShowsWhole) {
    testsupport::TempDir data;
    DialogHost host;
    host.programFolder = testsupport::sourceDir() + QStringLiteral("/data/tessel4viewer");
    host.dataFolder = data.path();
    // Messages raised during the test are dropped. The former sink is kept and put back on the
    // last line, which is reached even after a clipped control, since EXPECT failures do not end
    // the test.
    pe::MessageSink old = pe::setMessageSink([](const QString&) {});
    pe::Engine engine;
    engine.reset();
    pe::Page& pg = *engine.store.current();
    // Each layered kind gets its first element on layer 1, so the same layer and element number, 1
    // and 1, fit all kinds in the loop below.
    pe::tline& l = *pg.line->ll(1).append();
    l.startxmm = 10, l.endxmm = 90, l.startymm = l.endymm = 20, l.width = 0.5, l.jissen = {0, 3, 0, 0},
    l.kuuhaku = {0, 1.5, 0, 0}, l.flagyajirusi = {false, false, true}, l.yajirusino = 2, l.yalength = 3, l.yakakudo = 30;
    pe::tsyamoji& s = *pg.syamoji->ll(1).append();
    s.text = QStringLiteral("斜めの文字"), s.fontname = QStringLiteral("ＭＳ 明朝"), s.fontsizemm = 5, s.kakudo = 30;
    pe::trectangle& r = *pg.rectangle->ll(1).append();
    r.x2mm = 40, r.y2mm = 30, r.brushstyleno = 4, r.hattipitchmm = 2, r.hattisenhabamm = 0.1, r.brushcolor = 0xBBFFFF;
    pe::tellipse& e = *pg.ellipse->ll(1).append();
    e.x2mm = 40, e.y2mm = 30, e.brushstyleno = 0, e.brushcolor = 0xAAFFFF;
    pe::tmoji& m = *pg.moji->ll(1).append();
    m.text = QStringLiteral("工事名称"), m.fontname = QStringLiteral("ＭＳ ゴシック"), m.fontsizemm = 3.9, m.widthmm = 40;
    pe::ttagyoumoji& t = *pg.tagyoumoji->ll(1).append();
    t.x1mm = 20, t.y1mm = 30, t.x2mm = 110, t.y2mm = 70, t.pointerxmm = 10, t.pointerymm = 10, t.spacemm = 5, t.flagunderline = true,
    t.linewidthmm = 0.1, t.jissen = {0, 0.7, 0.7, 0.7}, t.kuuhaku = {0, 0.7, 0.7, 0.7}, t.flagshowhaikei = true, t.flagshowwaku = true,
    t.wakuwidthmm = 0.6, t.stdfontname = QStringLiteral("ＭＳ 明朝");
    pe::thyou& h = *pg.hyou->ll(1).append();
    // Widths, heights and cell texts are strings with a mark after each item, "$#&" for sizes and
    // "$%#" for texts. The counts have to agree: 3 widths for retusuu 3, 2 heights for gyousuu 2,
    // and 2 x 3 = 6 texts.
    h.x2mm = 90, h.y2mm = 40, h.gyousuu = 2, h.retusuu = 3, h.rcolwidths = QStringLiteral(" 0.3333$#& 0.3333$#& 0.3333$#&"),
    h.rrowheights = QStringLiteral(" 0.5000$#& 0.5000$#&"), h.mojigun = QStringLiteral("項目$%#数量$%#単位$%#床版$%#12$%#m3$%#"),
    h.wakumm = 0.3, h.senmm = 0.1, h.mojisizemm = 3.5, h.fontname = QStringLiteral("ＭＳ 明朝");
    pe::tgazou& g = *pg.gazou->append();
    // The ratio is height over width, 60 / 80 = 0.75.
    g.widthmm = 80, g.heightmm = 60, g.ratio = 0.75, g.filename = QStringLiteral("blank.jpg");

    const std::pair<ElementKind, const char*> kinds[] = {
        {ElementKind::line, "line"},         {ElementKind::syamoji, "syamoji"}, {ElementKind::rectangle, "rectangle"},
        {ElementKind::ellipse, "ellipse"},   {ElementKind::moji, "moji"},       {ElementKind::tagyoumoji, "tagyoumoji"},
        {ElementKind::hyou, "hyou"},         {ElementKind::gazou, "gazou"}};
    for (const auto& [kind, name] : kinds) {
        // Eight kinds in two modes give 16 pictures, named like "line_one" and "line_bulk".
        for (int mode : {kModeOne, kModeBulk}) {
            std::unique_ptr<ElementDialog> d(make_element_dialog(kind, host));
            d->store = &engine.store;
            d->mode = mode;
            d->currentlayerno = 1;
            d->currentno = 1;
            d->keys = {pe::selection_key(1, 1)};
            // These buttons are shown by hand because the clipping check ignores hidden ones.
            if (mode == kModeOne) d->deleteButton->show();
            if (mode == kModeOne && (kind == ElementKind::rectangle || kind == ElementKind::hyou)) d->bunkaiButton->show();
            shoot(d.get(), QString::fromLatin1(name) + (mode == kModeOne ? QStringLiteral("_one") : QStringLiteral("_bulk")));
        }
    }
    // A new one-line text with continuous input chosen: the note beside the input-mode group.
    for (int series : {0, 1}) {
        pe::tmoji& fresh = *pg.moji->ll(1).append();
        // The layer already holds one text, so count() below gives 2 on the first pass and 3 on
        // the second, which is the number of the text just appended.
        fresh.leftmm = 30, fresh.topmm = 40;
        TmojitokuDlg d;
        d.store = &engine.store;
        d.mode = kModeNew;
        d.mojitokumode = series;
        d.currentlayerno = 1;
        d.currentno = pg.moji->ll(1).count();
        // The dialog is shown before the choices are made, so they come after whatever it sets up
        // on showing. The show() inside shoot() then has nothing left to do.
        d.show();
        if (series == 0) {
            d.mojirenzokuinputcb->setCurrentIndex(2);
            // click() runs the handlers a user's click would, which setChecked() would not do for
            // clicked().
            d.renzokurb2->click();
        }
        shoot(&d, series == 0 ? QStringLiteral("moji_new_continuous") : QStringLiteral("moji_series"));
    }
    TgazouyomikomiguideDlg guide(host);
    shoot(&guide, QStringLiteral("gazou_readingguide"));
    FontColorDialog fonts;
    shoot(&fonts, QStringLiteral("tagyoumoji_fontdialog"));
    TcolorDlg* cp = TcolorDlg::open(host, nullptr, 0, {});
    shoot(cp, QStringLiteral("colorpalette"));
    TsensyuDlg* lp = TsensyuDlg::open(host, nullptr, false, {});
    shoot(lp, QStringLiteral("linetypepalette"));
    // shoot() has hidden the palette, so it is opened again before switching to edit mode.
    lp = TsensyuDlg::open(host, nullptr, false, {});
    lp->setEditMode(true);
    shoot(lp, QStringLiteral("linetypepalette_edit"));
    TgridsnapDlg grid(host);
    ed::GridSnapSettings gs;
    gs.flaggrid = true;
    gs.snapflags = QStringLiteral("1111111111");
    grid.fillFrom(gs);
    shoot(&grid, QStringLiteral("gridsnap"));
    ed::EditorOptions options;
    TkankyouDlg opt(options);
    shoot(&opt, QStringLiteral("editoroptions"));
    // Events still queued are handled while messages are being dropped, before the old sink
    // returns.
    QApplication::processEvents();
    pe::setMessageSink(old);
}

}  // namespace
