#include "pagefixture.h"

#include "pageengine/pagetext.h"
#include "pageengine/painter.h"
#include "pageengine/textdraw.h"
#include "testsupport.h"

#include <QPainter>
#include <cmath>
#include <gtest/gtest.h>

using namespace pe;
using pefixture::colourAt;

namespace {

bool isInk(const QColor& c) { return c != QColor(Qt::white); }

// Number of runs of colour c along a pixel row between x0 and x1.
int runsOnRow(const QImage& img, int y, int x0, int x1, const QColor& c) {
    int runs = 0;
    bool in = false;
    for (int x = x0; x <= x1; ++x) {
        const bool hit = img.pixelColor(x, y) == c;
        if (hit && !in) ++runs;
        in = hit;
    }
    return runs;
}

// Horizontal extent of ink in a pixel box.
QPair<int, int> inkColumns(const QImage& img, QRect box) {
    int lo = INT_MAX, hi = -1;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            if (isInk(img.pixelColor(x, y))) {
                lo = std::min(lo, x);
                hi = std::max(hi, x);
            }
    return {lo, hi};
}

// An engine at exactly 4 px per mm with page point (0, 0) at pixel (0, 0).
void plainView(Engine& e, int w, int h) {
    e.view.width = w;
    e.view.height = h;
    e.view.bpixelpermm = e.view.basepixelpermm = 4;
    e.view.originxmm = e.view.originymm = 0;
    e.store.leftmarginmm = e.store.topmarginmm = 0;
    e.store.rightmarginmm = e.store.bottommarginmm = 0;
    e.store.paperwidthmm = w / 4.0;
    e.store.paperheightmm = h / 4.0;
}

}  // namespace

TEST(Render, FixturePageShowsEachElementWhereItsPageTextPutsIt) {
    Engine e;
    pefixture::fillEveryKind(e);
    Engine f;  // render what the page text carries
    make_byougagamen_from_string(f, true, make_string_from_byougagamen(e.store, 1));
    pefixture::layout(f, 1050, 1485);
    const QImage img = pefixture::render(f);
    testsupport::TempDir tmp;
    const QString png = pefixture::writePng(img, tmp.path(), QStringLiteral("everykind.png"));
    EXPECT_FALSE(QImage(png).isNull());

    EXPECT_EQ(colourAt(f, img, 9.6, 150), QColor(0x88, 0x88, 0x88)); // outside the margins box
    EXPECT_EQ(colourAt(f, img, 105, 180), QColor(Qt::white));       // empty paper
    EXPECT_EQ(colourAt(f, img, 20.6, 30), QColor(Qt::red));         // line colour 255 = red
    EXPECT_EQ(colourAt(f, img, 130, 80), QColor(Qt::yellow));       // ellipse filled with 0x00FFFF
    EXPECT_EQ(colourAt(f, img, 100.2, 80), QColor(Qt::blue));       // its frame 0xFF0000
    EXPECT_EQ(colourAt(f, img, 101, 62), QColor(Qt::white));        // box corner outside the curve
    EXPECT_EQ(colourAt(f, img, 50, 80), QColor(Qt::green));         // rectangle's vertical hatch at the centre
    EXPECT_EQ(colourAt(f, img, 160, 222), QColor(0x80, 0x80, 0x80)); // the image box
    EXPECT_EQ(colourAt(f, img, 20, 140), QColor(Qt::black));        // table frame
    EXPECT_EQ(colourAt(f, img, 70, 140), QColor(Qt::black));        // first row rule at 20 mm
    // Text ink stays within the one-line text's box.
    const QPoint a = f.view.mmToPixel(20, 40), b = f.view.mmToPixel(100, 48);
    const auto cols = inkColumns(img, QRect(a, b));
    EXPECT_GE(cols.first, a.x());
    EXPECT_LE(cols.second, b.x());
    EXPECT_GT(cols.second - cols.first, (b.x() - a.x()) * 0.8);  // mode 3 spreads over the box

    // The slanted text's blue ink lies in its box turned by 30 degrees about (140, 120), and
    // reaches along most of the turned top side.
    const tsyamoji* s = f.store.current()->syamoji->ll(2).at(1);
    ASSERT_NE(s, nullptr);
    const double rad = -s->kakudo * M_PI / 180;
    int inside = 0, outside = 0;
    double reach = 0;
    const QPoint lo = f.view.mmToPixel(125, 80), hi = f.view.mmToPixel(200, 140);
    for (int y = lo.y(); y <= hi.y(); ++y)
        for (int x = lo.x(); x <= hi.x(); ++x) {
            const QColor c = img.pixelColor(x, y);
            if (!(c.blue() > 150 && c.red() < 110 && c.green() < 110)) continue;
            const QPointF mm = f.view.convertpixeltomm(x, y);
            if (mm.x() < 161.5 && mm.y() < 101.5) continue;  // the ellipse's blue frame
            const double dx = mm.x() - s->leftmm, up = -(mm.y() - s->topmm);
            const double u = dx * std::cos(rad) - up * std::sin(rad);     // along the text
            const double v = -(dx * std::sin(rad) + up * std::cos(rad));  // down from the top side
            const double tol = 0.6;
            if (u > -tol && u < s->widthmmhyouji + tol && v > -tol && v < s->fontsizemm + tol) {
                ++inside;
                reach = std::max(reach, u);
            } else {
                ++outside;
            }
        }
    EXPECT_GT(inside, 200);
    EXPECT_EQ(outside, 0);
    EXPECT_GT(reach, s->widthmmhyouji * 0.8);
}

TEST(Render, DashedLineShowsTwentyDashesAndAnArrow) {
    Engine e;
    plainView(e, 480, 120);
    tline* l = e.store.current()->line->ll(1).append();
    l->startxmm = 10; l->startymm = 10; l->endxmm = 110; l->endymm = 10;
    l->width = 0.25; l->jissen[1] = 4; l->kuuhaku[1] = 1; l->color = 0; l->active = true;
    QImage img = pefixture::render(e);
    EXPECT_EQ(runsOnRow(img, 40, 30, 450, Qt::black), 20);
    EXPECT_EQ(img.pixelColor(440, 40), QColor(Qt::black));  // ends at 110 mm
    EXPECT_EQ(img.pixelColor(443, 40), QColor(Qt::white));

    l->flagyajirusi[2] = true; l->yajirusino = 2; l->yalength = 5; l->yakakudo = 40;
    img = pefixture::render(e);
    EXPECT_EQ(img.pixelColor(430, 43), QColor(Qt::black));  // inside the filled head below the line
    EXPECT_EQ(img.pixelColor(430, 50), QColor(Qt::white));
}

TEST(Render, LineWithoutFirstDashDrawsNothingAndSaysSo) {
    Engine e;
    plainView(e, 200, 100);
    tline* l = e.store.current()->line->ll(1).append();
    l->endxmm = 40; l->endymm = 20; l->width = 1; l->active = true;
    pefixture::MessageCatcher mc;
    const QImage img = pefixture::render(e);
    EXPECT_EQ(mc.messages, QStringList{QStringLiteral("error 31333-1")});
    EXPECT_EQ(img.pixelColor(80, 40), QColor(Qt::white));
}

TEST(Render, RectangleFrameWidthZeroShowsOnlyItsHatchAndEllipseAlwaysHasAFrame) {
    Engine e;
    plainView(e, 400, 200);
    trectangle* r = e.store.current()->rectangle->ll(1).append();
    r->x1mm = 10; r->y1mm = 10; r->x2mm = 40; r->y2mm = 30; r->wakuwidthmm = 0; r->brushcolor = 0xFF0000;
    r->brushstyleno = 0; r->active = true;
    tellipse* el = e.store.current()->ellipse->ll(1).append();
    el->x1mm = 50; el->y1mm = 10; el->x2mm = 70; el->y2mm = 30; el->wakuwidthmm = 0; el->linecolor = 0;
    el->brushstyleno = 1; el->active = true;
    QImage img = pefixture::render(e);
    EXPECT_EQ(img.pixelColor(100, 80), QColor(Qt::white));  // solid style but no frame: nothing
    EXPECT_TRUE(img.pixelColor(240, 40) == QColor(Qt::black) || img.pixelColor(240, 41) == QColor(Qt::black));
    EXPECT_EQ(img.pixelColor(240, 43), QColor(Qt::white));  // a one-pixel frame
    r->brushstyleno = 6;
    r->hattipitchmm = 5;
    img = pefixture::render(e);
    EXPECT_EQ(img.pixelColor(100, 80), QColor(Qt::blue));   // horizontal hatch through the centre
    EXPECT_EQ(img.pixelColor(100, 40), QColor(Qt::white));  // no frame
}

TEST(Render, DegenerateEllipseAndZeroPitchDrawNothing) {
    Engine e;
    plainView(e, 200, 200);
    tellipse* el = e.store.current()->ellipse->ll(1).append();
    el->x1mm = 10; el->y1mm = 10; el->x2mm = 10; el->y2mm = 30; el->wakuwidthmm = 1; el->brushstyleno = 7;
    el->hattipitchmm = 0; el->active = true;
    trectangle* r = e.store.current()->rectangle->ll(1).append();
    r->x1mm = 20; r->y1mm = 20; r->x2mm = 20; r->y2mm = 20; r->wakuwidthmm = 1; r->active = true;
    const QImage img = pefixture::render(e);
    for (int y = 0; y < 200; y += 2)
        for (int x = 0; x < 200; x += 2) ASSERT_EQ(img.pixelColor(x, y), QColor(Qt::white)) << x << "," << y;
}

TEST(Render, TableRulesLieAtTheirShares) {
    Engine e;
    plainView(e, 400, 240);
    thyou* t = e.store.current()->hyou->ll(1).append();
    t->x1mm = 10; t->y1mm = 10; t->x2mm = 70; t->y2mm = 50; t->gyousuu = 3; t->retusuu = 1;
    t->rrowheights = QStringLiteral(" 0.5000$#& 0.2500$#& 0.2500$#&");
    t->rcolwidths = QStringLiteral(" 1.0000$#&");
    t->wakumm = 0.25; t->senmm = 0.25; t->mojisizemm = 4; t->fontname = QStringLiteral("ＭＳ 明朝");
    t->active = true;
    const QImage img = pefixture::render(e);
    for (double ymm : {30.0, 40.0}) EXPECT_EQ(img.pixelColor(160, int(ymm * 4)), QColor(Qt::black)) << ymm;
    EXPECT_EQ(img.pixelColor(160, 100), QColor(Qt::white));
    EXPECT_EQ(img.pixelColor(160, 140), QColor(Qt::white));

    t->rrowheights = QStringLiteral(" 0.5000$#&");  // fewer shares than rows
    pefixture::MessageCatcher mc;
    pefixture::render(e);
    EXPECT_EQ(mc.messages.size(), 1);
}

TEST(Render, CellTextIsCentredInNinetyPercentOfItsColumn) {
    Engine e;
    plainView(e, 400, 200);
    thyou* t = e.store.current()->hyou->ll(1).append();
    t->x1mm = 10; t->y1mm = 10; t->x2mm = 40; t->y2mm = 20; t->gyousuu = 1; t->retusuu = 1;
    t->rrowheights = QStringLiteral(" 1.0000$#&"); t->rcolwidths = QStringLiteral(" 1.0000$#&");
    t->wakumm = 0.1; t->senmm = 0.1; t->mojisizemm = 5; t->fontname = QStringLiteral("ＭＳ ゴシック");
    t->mojigun = QStringLiteral("工$%#"); t->active = true;
    const QImage img = pefixture::render(e);
    const auto cols = inkColumns(img, QRect(42, 42, 116, 36));
    ASSERT_GE(cols.second, cols.first);
    EXPECT_NEAR((cols.first + cols.second) / 2.0, 100, 6);  // centre of the column at 25 mm
}

TEST(Render, HiddenLayersUseTheHiddenColourAndPhotosGiveWayToPlaceholders) {
    Engine e;
    pefixture::fillEveryKind(e);
    pefixture::layout(e, 1050, 1485);
    e.store.flag_alllayers = false;
    e.store.currentlayer = 2;  // below gazou_frontlayer 5
    QImage img = pefixture::render(e);
    const QColor hidden = wincolor(e.settings.hiddenlayercolor);
    EXPECT_EQ(colourAt(e, img, 20.6, 30), hidden);    // line on layer 1
    EXPECT_EQ(colourAt(e, img, 20, 140), hidden);     // table on layer 4
    EXPECT_EQ(colourAt(e, img, 160, 222), hidden);    // image placeholder

    e.store.currentlayer = 5;
    img = pefixture::render(e);
    EXPECT_EQ(colourAt(e, img, 160, 222), QColor(0x80, 0x80, 0x80));  // the photo is back
}

TEST(Render, FrontLayersAreDrawnOverImagesAndLowerOnesBehind) {
    Engine e;
    plainView(e, 400, 200);
    e.store.gazou_frontlayer = 5;
    Page& pg = *e.store.current();
    tgazou* g = pg.gazou->append();
    g->leftmm = 10; g->topmm = 10; g->widthmm = 60; g->heightmm = 30; g->mediabangou = 0x808080; g->active = true;
    for (int layer : {4, 6}) {
        trectangle* r = pg.rectangle->ll(layer).append();
        r->x1mm = layer == 4 ? 20 : 50; r->y1mm = 20; r->x2mm = r->x1mm + 10; r->y2mm = 30;
        r->wakuwidthmm = 0.5; r->brushcolor = 0x0000FF; r->brushstyleno = 0; r->active = true;
    }
    tline* l = pg.line->ll(6).append();
    l->startxmm = 15; l->startymm = 35; l->endxmm = 65; l->endymm = 35; l->jissen[1] = 1; l->width = 0.5;
    l->active = true;
    QImage img = pefixture::render(e);
    EXPECT_EQ(img.pixelColor(100, 100), QColor(0x80, 0x80, 0x80));  // layer 4 behind the photo
    EXPECT_EQ(img.pixelColor(220, 100), QColor(Qt::red));           // layer 6 in front
    EXPECT_EQ(img.pixelColor(160, 140), QColor(0x80, 0x80, 0x80));  // viewer build: lines stay behind
    e.settings.buildmode = 1;
    img = pefixture::render(e);
    EXPECT_EQ(img.pixelColor(160, 140), QColor(Qt::black));
}

// What is painted under the elements (the editor's grid) lies under every layer on the paper
// and over the pictures, under the layers drawn in front of them.
TEST(Render, TheUnderlayLiesUnderTheElementsAndOverThePictures) {
    Engine e;
    plainView(e, 400, 200);
    e.store.gazou_frontlayer = 5;
    Page& pg = *e.store.current();
    tgazou* g = pg.gazou->append();
    g->leftmm = 10; g->topmm = 10; g->widthmm = 60; g->heightmm = 30; g->mediabangou = 0x808080; g->active = true;
    for (const double x : {20.0, 80.0}) {  // on the picture (layer 6, in front) and on the paper (layer 1)
        trectangle* r = pg.rectangle->ll(x < 50 ? 6 : 1).append();
        r->x1mm = x; r->y1mm = 15; r->x2mm = x + 10; r->y2mm = 30;
        r->wakuwidthmm = 0.5; r->brushcolor = 0x0000FF; r->brushstyleno = 0; r->active = true;
    }
    RenderHooks hooks;
    hooks.gazou = [](QPainter& p, const DrawContext& dc, const tgazou& im, int) {
        p.fillRect(QRect(dc.px(im.leftmm, im.topmm), dc.px(im.leftmm + im.widthmm, im.topmm + im.heightmm)),
                   wincolor(im.mediabangou));
    };
    // A green row across the page at y = 22 mm.
    hooks.underElements = [](QPainter& p) { p.fillRect(QRect(0, 88, 400, 1), QColor(0, 255, 0)); };
    const QImage img = render_page_image(e, hooks);
    const QColor green(0, 255, 0);
    EXPECT_EQ(img.pixelColor(380, 88), green);      // bare paper
    EXPECT_EQ(img.pixelColor(60, 88), green);       // over the picture
    EXPECT_EQ(img.pixelColor(100, 88), QColor(Qt::red));  // under the rectangle in front of the picture
    EXPECT_EQ(img.pixelColor(340, 88), QColor(Qt::red));  // under the rectangle on the paper
    // A preview (not the page image) has no underlay.
    DrawContext dc;
    dc.engine = &e;
    dc.pageImage = false;
    QImage preview(400, 200, QImage::Format_RGB32);
    QPainter p(&preview);
    render_page(p, e, dc, hooks);
    p.end();
    EXPECT_NE(preview.pixelColor(380, 88), green);
}

TEST(Render, OneLineTextBoxShowsOnlyForTheEditorOrTheCdLabel) {
    Engine e;
    plainView(e, 400, 120);
    tmoji* m = e.store.current()->moji->ll(1).append();
    m->leftmm = 10; m->topmm = 10; m->widthmm = 60; m->fontsizemm = 5; m->fontname = QStringLiteral("ＭＳ 明朝");
    m->text = QStringLiteral("A"); m->mode = 0; m->active = true;
    const QColor aqua = wincolor(kClAqua);
    EXPECT_NE(pefixture::render(e).pixelColor(200, 40), aqua);
    e.settings.printformatname = QStringLiteral("　電子成果用ＣＤラベル印刷");
    EXPECT_EQ(pefixture::render(e).pixelColor(200, 40), aqua);
    e.settings.printformatname.clear();
    e.settings.buildmode = 1;
    m->text.clear();
    EXPECT_EQ(pefixture::render(e).pixelColor(200, 40), aqua);  // editor: an empty text shows its box
}

TEST(Render, RightAlignedTextEndsAtTheBoxEdgeAndLongTextIsSqueezed) {
    Engine e;
    plainView(e, 480, 120);
    tmoji* m = e.store.current()->moji->ll(1).append();
    m->leftmm = 10; m->topmm = 10; m->widthmm = 80; m->fontsizemm = 6; m->fontname = QStringLiteral("ＭＳ ゴシック");
    m->text = QStringLiteral("ABC"); m->mode = 1; m->active = true;
    auto cols = inkColumns(pefixture::render(e), QRect(0, 36, 480, 28));
    EXPECT_GT(cols.first, 200);
    EXPECT_NEAR(cols.second, 360, 12);
    m->mode = 0;
    m->widthmm = 20;
    m->text = QStringLiteral("とても長い一行の文字列です");
    cols = inkColumns(pefixture::render(e), QRect(0, 36, 480, 28));
    EXPECT_GE(cols.first, 40);
    EXPECT_LE(cols.second, 121);
}

TEST(Render, SlantedTextKeepsItsDrawnWidthAndEmptyTextIsSkipped) {
    Engine e;
    plainView(e, 400, 400);
    tsyamoji* s = e.store.current()->syamoji->ll(1).append();
    s->leftmm = 20; s->topmm = 80; s->kakudo = 90; s->widthmm = 40; s->fontsizemm = 5;
    s->fontname = QStringLiteral("ＭＳ ゴシック"); s->text = QStringLiteral("ABC"); s->color = 0; s->active = true;
    QImage img = pefixture::render(e);
    EXPECT_NEAR(s->widthmmhyouji, 3 * 53 / 4.0, 1e-9);  // round(40 × 4 / 3) = 53 px a character
    const auto cols = inkColumns(img, QRect(80, 100, 30, 225));  // turned up: ink right of the origin
    EXPECT_GE(cols.first, 79);
    EXPECT_LE(cols.second, 104);
    s->text.clear();
    pefixture::MessageCatcher mc;
    img = pefixture::render(e);
    EXPECT_TRUE(mc.messages.isEmpty());
}

TEST(TextSpread, CharactersAreSpreadByCp932Cells) {
    const SpreadLayout ab = itteihaba_layout(QStringLiteral("AB"), 20, 100);
    ASSERT_EQ(ab.x.size(), 2u);
    EXPECT_EQ(ab.x[0], 0);
    EXPECT_EQ(ab.x[1], 90);  // 10 px a cell, gap 80: B ends at 100
    const SpreadLayout one = itteihaba_layout(QStringLiteral("A"), 10, 100);
    EXPECT_EQ(one.x[0], 45);
    const SpreadLayout kanji = itteihaba_layout(QStringLiteral("工A"), 30, 60);
    EXPECT_EQ(kanji.x[1], 20 + 30);  // 工 takes two cells
    const SpreadLayout squeezed = itteihaba_layout(QStringLiteral("ABCD"), 200, 100);
    EXPECT_DOUBLE_EQ(squeezed.squeeze, 0.5);
    EXPECT_EQ(squeezed.x[3], 75);
    EXPECT_TRUE(itteihaba_layout(QString(), 0, 0).x.empty());
}

TEST(Overlay, MarksArePaintedOverThePageNotIntoIt) {
    Engine e;
    plainView(e, 200, 200);
    const QImage page = pefixture::render(e);
    Overlay ov;
    ov.lines.push_back(QLineF(10, 10, 40, 10));
    ov.outlines.push_back(outline_of_box(5, 20, 30, 40));
    ov.cross = QPointF(25, 25);
    ov.placeholders.push_back(QRectF(10, 30, 20, 15));  // pixels 40..120 × 120..180
    QImage shown = page;
    QPainter p(&shown);
    paint_overlay(p, e.view, ov);
    p.end();
    int grey = 0, white = 0;  // dashed along its top edge
    for (int x = 45; x < 115; ++x) (shown.pixelColor(x, 120) == QColor(0x80, 0x80, 0x80) ? grey : white) += 1;
    EXPECT_GT(grey, 20);
    EXPECT_GT(white, 10);
    EXPECT_EQ(shown.pixelColor(80, 150), QColor(Qt::white));  // nothing inside it
    EXPECT_EQ(shown.pixelColor(100, 40), QColor(Qt::magenta));
    EXPECT_EQ(shown.pixelColor(60, 80), QColor(Qt::magenta));
    EXPECT_EQ(shown.pixelColor(104, 104), QColor(Qt::red));
    EXPECT_EQ(page.pixelColor(100, 40), QColor(Qt::white));  // the page itself is untouched
}

// The snap marker by its kind, 7 pixels round the point: a square for crossings (1, 4), the two
// diagonals for a line end (2), a circle for a point on a line (3), nothing for another number.
TEST(Overlay, SnapMarkerShapeFollowsItsKind) {
    struct Probe {
        QPoint offset;
        const char* where;
    };
    const Probe corner{{-7, -7}, "corner"}, side{{-7, 0}, "side"}, inside{{2, 2}, "diagonal"};
    const struct {
        int type;
        bool corner, side, inside;
    } cases[] = {{1, true, true, false}, {4, true, true, false}, {2, true, false, true},
                 {3, false, true, false}, {7, false, false, false}};
    Engine e;
    plainView(e, 200, 200);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        Overlay ov;
        ov.snap = QPointF(25, 25);
        ov.snapType = c.type;
        QImage shown(200, 200, QImage::Format_RGB32);
        shown.fill(Qt::white);
        QPainter p(&shown);
        paint_overlay(p, e.view, ov);
        p.end();
        const QPoint centre = e.view.mmToPixel(25, 25);
        auto inked = [&](const Probe& pr) {
            for (int dx = -1; dx <= 1; ++dx)
                for (int dy = -1; dy <= 1; ++dy)
                    if (shown.pixelColor(centre + pr.offset + QPoint(dx, dy)) == QColor(Qt::blue)) return true;
            return false;
        };
        EXPECT_EQ(inked(corner), c.corner) << corner.where;
        EXPECT_EQ(inked(side), c.side) << side.where;
        EXPECT_EQ(inked(inside), c.inside) << inside.where;
    }
}

TEST(LineSample, DashesAtFivePixelsAMillimetre) {
    QImage img(100, 10, QImage::Format_ARGB32);
    img.fill(Qt::gray);
    const double dashes[3] = {4, 0, 0}, gaps[3] = {2, 0, 0};
    QPainter p(&img);
    draw_line_sample(p, img.rect(), dashes, gaps, 0);
    p.end();
    EXPECT_EQ(runsOnRow(img, 4, 0, 99, Qt::black), 4);  // 0-20, 30-50, 60-80, 90-100
    EXPECT_EQ(img.pixelColor(25, 4), QColor(Qt::white));
    const double none[3] = {0, 1, 1};
    QImage untouched(50, 10, QImage::Format_ARGB32);
    untouched.fill(Qt::gray);
    QPainter q(&untouched);
    draw_line_sample(q, untouched.rect(), none, gaps, 0);
    q.end();
    EXPECT_EQ(untouched.pixelColor(5, 5), QColor(Qt::gray));  // not even the background
    EXPECT_EQ(strtofloatt(QString()), 0);
    EXPECT_EQ(strtofloatt(QStringLiteral(" 2.5")), 2.5);
}

// A stored page may hold numbers no dialog lets through (the page text takes up to ±1e9).
TEST(Render, NumbersBeyondAnyPageDrawWithoutFailing) {
    for (const double huge : {5e8, 1e9, -1e9}) {
        SCOPED_TRACE(huge);
        Engine e;
        pefixture::fillEveryKind(e);
        pefixture::layout(e, 400, 560);
        Page& pg = *e.store.current();
        tline* l = pg.line->ll(1).at(1);
        l->width = std::abs(huge);
        l->yalength = huge;
        tline* far = pg.line->ll(1).append();
        *far = *l;
        far->startxmm = huge; far->endxmm = -huge; far->width = 0.5;
        pg.moji->ll(2).at(1)->fontsizemm = std::abs(huge);
        pg.moji->ll(2).at(1)->widthmm = huge;
        pg.syamoji->ll(2).at(1)->fontsizemm = std::abs(huge);
        pg.syamoji->ll(2).at(1)->widthmm = std::abs(huge);
        thyou* h = pg.hyou->ll(4).at(1);
        h->mojisizemm = std::abs(huge);
        h->senmm = h->wakumm = std::abs(huge);
        pg.rectangle->ll(1).at(1)->wakuwidthmm = std::abs(huge);
        pg.ellipse->ll(1).at(1)->wakuwidthmm = std::abs(huge);
        pefixture::MessageCatcher mc;
        QImage img;
        ASSERT_NO_THROW(img = pefixture::render(e));
        EXPECT_EQ(img.size(), QSize(400, 560));
        EXPECT_FALSE(mc.messages.join(u'\n').contains(QStringLiteral("Invalid floating point"))) << mc.messages.join(u'\n').toStdString();
    }
}

// A table with more cells than an int counts draws its few texts and stops there.
TEST(Render, HugeTableCountsDrawWithoutOverflow) {
    Engine e;
    plainView(e, 400, 240);
    thyou* t = e.store.current()->hyou->ll(1).append();
    const int n = 46341;  // n * n is past INT_MAX
    t->x1mm = 10; t->y1mm = 10; t->x2mm = 70; t->y2mm = 50; t->gyousuu = n; t->retusuu = n;
    QString shares;
    for (int k = 0; k < n; ++k) shares += QStringLiteral("0.0000$#&");
    t->rrowheights = t->rcolwidths = shares;
    t->wakumm = 0.25; t->senmm = 0.25; t->mojisizemm = 4; t->fontname = QStringLiteral("ＭＳ 明朝");
    t->mojigun = QStringLiteral("工$%#");
    t->active = true;
    const testsupport::CpuClock clock;
    pefixture::render(e);
    EXPECT_LT(clock.elapsed(), 5000);
}

// A text too wide for its width is drawn in a condensed font found by getcharwidth2; trial fonts
// that measure alike beep and give the wider trial.
TEST(TextSpread, TooWideATextIsCondensedAndAlikeTrialsBeep) {
    int beeps = 0;
    pe::ScopedBeepSink beep([&] { ++beeps; });
    QImage img(400, 60, QImage::Format_RGB32);
    img.setDotsPerMeterX(3780);
    img.setDotsPerMeterY(3780);
    img.fill(Qt::white);
    const QFont font = make_element_font(QStringLiteral("ＭＳ ゴシック"), 15, 0, false);
    EXPECT_EQ(font_cell_height(font, &img), 20);
    const int w = getcharwidth2(font, 20, QString(), 100, &img);  // an empty text measures 0 in both trials
    EXPECT_EQ(beeps, 1);
    EXPECT_GE(w, 30);
    {
        QPainter p(&img);
        p.setPen(Qt::black);
        textout_itteihaba(p, 10, 10, 150, font, QStringLiteral("とても長い一行の文字列です"));
    }
    const auto cols = inkColumns(img, QRect(0, 0, 400, 60));
    EXPECT_GE(cols.first, 10);
    EXPECT_LE(cols.second, 162);
    EXPECT_GE(cols.second, 140);
}
