/*
 * Checks which page elements a point or region picks. Elements are appended straight to the
 * current page of a fresh Engine, then the find, select and list functions search its store. Point
 * picks return a Hit with layer and number, counted from 1; region picks fill a list of selection
 * keys, and image searches a list of plain image numbers. Line and handle picks also take the
 * scale, because their tolerance is in screen pixels. The store's flag_alllayers and currentlayer
 * narrow the point picks.
 */
#include "pagefixture.h"

#include "pageengine/hittest.h"

#include <gtest/gtest.h>

using namespace pe;

namespace {

// The line is made active because the picks skip inactive ones. The returned pointer refers to the
// element inside the layer, so a test can go on changing it.
tline* addLine(Engine& e, int layer, double x1, double y1, double x2, double y2) {
    tline* l = e.store.current()->line->ll(layer).append();
    l->startxmm = x1; l->startymm = y1; l->endxmm = x2; l->endymm = y2;
    l->jissen[1] = 1; l->active = true;
    return l;
}

// At this scale the two-pixel tolerance is 0.5 mm.
constexpr double kScale = 4;  // pixels per mm

}  // namespace

TEST(LineHits, TwoPixelTolerance) {
    Engine e;
    addLine(e, 1, 10, 10, 100, 10);
    EXPECT_TRUE(find_nearest_line(e.store, kScale, 50, 10 + 1.9 / kScale));
    EXPECT_FALSE(find_nearest_line(e.store, kScale, 50, 10 + 2.1 / kScale));
    // Beyond the end the distance is measured to the end point.
    EXPECT_TRUE(find_nearest_line(e.store, kScale, 100 + 1.2 / kScale, 10 + 1.2 / kScale));
    // The distance is the true diagonal: 1.6 pixels both ways make 2.26 and miss, though either
    // offset alone would pass, while 1.2 both ways make 1.70 and hit.
    EXPECT_FALSE(find_nearest_line(e.store, kScale, 100 + 1.6 / kScale, 10 + 1.6 / kScale));
}

TEST(LineHits, LayerModeOrderAndInactiveLines) {
    Engine e;
    addLine(e, 2, 0, 10, 100, 10);
    addLine(e, 7, 0, 10, 100, 10);
    addLine(e, 7, 0, 10, 100, 10);
    // All three lines lie equally near. The higher layer wins, and within a layer the lower
    // number.
    Hit h = find_nearest_line(e.store, kScale, 50, 10);
    EXPECT_EQ(h.layer, 7);
    EXPECT_EQ(h.number, 1);
    // With one layer shown, just the current layer is searched. Layer 3 is empty, so the same
    // point finds nothing, while the all-layers search below still reaches layer 7 and also
    // returns the foot on the line.
    e.store.flag_alllayers = false;
    e.store.currentlayer = 3;
    EXPECT_FALSE(find_nearest_line(e.store, kScale, 50, 10));
    double fx = 0, fy = 0;
    h = find_nearest_line_alllayers(e.store, kScale, 50, 10.2, fx, fy);
    EXPECT_EQ(h.layer, 7);
    EXPECT_EQ(QPointF(fx, fy), QPointF(50, 10));
    e.store.currentlayer = 2;
    e.store.current()->line->ll(2).at(1)->active = false;
    EXPECT_FALSE(find_nearest_line(e.store, kScale, 50, 10));
}

TEST(LineHits, NearestEndSkipsTheGivenNumber) {
    Engine e;
    addLine(e, 1, 0, 0, 10, 0);
    addLine(e, 1, 10.1, 0, 20, 0);
    bool start = false;
    Hit h = find_nearest_line_end(e.store, kScale, 0, 10.08, 0, start);
    EXPECT_EQ(h.number, 2);
    EXPECT_TRUE(start);
    h = find_nearest_line_end(e.store, kScale, 2, 10.08, 0, start);
    EXPECT_EQ(h.number, 1);
    EXPECT_FALSE(start);
}

TEST(LineHits, RegionSelectionAndImagesUnderALine) {
    Engine e;
    addLine(e, 1, 0, 0, 100, 0);     // crosses the region's sides
    addLine(e, 3, 200, 200, 210, 210);
    addLine(e, 5, 45, 45, 46, 46);   // end strictly inside
    QStringList list;
    // The line on layer 1 has neither end in the region but crosses its sides x = 40 and x = 60,
    // which is enough. The line whose key is passed in does not appear in the result, although it
    // lies inside.
    ASSERT_TRUE(select_lines_in_region(e.store, list, {QStringLiteral(" 5    1")}, 40, -5, 60, 50));
    EXPECT_EQ(list, QStringList{QStringLiteral(" 1    1")});

    tgazou* g = e.store.current()->gazou->append();
    g->leftmm = 100; g->topmm = -5; g->widthmm = 20; g->heightmm = 10; g->active = true;
    tgazou* far = e.store.current()->gazou->append();
    far->leftmm = 300; far->widthmm = 5; far->heightmm = 5; far->active = true;
    ASSERT_TRUE(list_images_under_line(e.store, 1, 1, list));  // end point on the image's edge
    // The list still held a selection key from the search above, so this also shows that the call
    // starts it afresh.
    EXPECT_EQ(list, QStringList{QStringLiteral("1")});
}

TEST(BoxHits, BoundsOfEachKind) {
    Engine e;
    Page& pg = *e.store.current();
    tmoji* m = pg.moji->ll(1).append();
    // A one-line text stores no height; the font size serves as one, so this box runs from y = 10
    // to 15.
    m->leftmm = 10; m->topmm = 10; m->widthmm = 20; m->fontsizemm = 5; m->active = true;
    trectangle* r = pg.rectangle->ll(1).append();
    r->x1mm = 50; r->y1mm = 10; r->x2mm = 70; r->y2mm = 30; r->active = true;
    tellipse* el = pg.ellipse->ll(1).append();
    el->x1mm = 100; el->y1mm = 10; el->x2mm = 120; el->y2mm = 30; el->active = true;
    thyou* t = pg.hyou->ll(1).append();
    t->x1mm = 150; t->y1mm = 10; t->x2mm = 170; t->y2mm = 30; t->active = true;

    // Text edges are exclusive, whereas rectangles, ellipses and tables include their frame.
    EXPECT_FALSE(find_moji(e.store, 10, 12));  // on the edge: not inside
    EXPECT_TRUE(find_moji(e.store, 10.01, 12));
    EXPECT_TRUE(find_rectangle(e.store, 50, 30));  // on the frame: inside
    EXPECT_TRUE(find_ellipse(e.store, 100.5, 10.5));  // inside the box, outside the curve
    EXPECT_TRUE(find_hyou(e.store, 170, 20));
    EXPECT_FALSE(find_rectangle(e.store, 70.01, 20));  // just past each box
    EXPECT_FALSE(find_ellipse(e.store, 110, 9.99));
    EXPECT_FALSE(find_hyou(e.store, 149.99, 20));
    int code = -1;
    EXPECT_TRUE(find_hyou_handle(e.store, kScale, 150 - 0.25, 10 - 0.25, code));
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(find_rectangle_handle(e.store, kScale, 50 - 0.75, 10 - 0.75, code));
    // The right side of the text is at 10 + 20 = 30, and 12 is the code for the middle of a right
    // side, as in check_near_boxedge.
    EXPECT_TRUE(find_moji_handle(e.store, kScale, 30.2, 12, code));
    EXPECT_EQ(code, 12);
}

TEST(BoxHits, ImagesUnderATextCorner) {
    Engine e;
    Page& pg = *e.store.current();
    tmoji* m = pg.moji->ll(2).append();
    m->leftmm = 10; m->topmm = 10; m->widthmm = 20; m->fontsizemm = 5; m->active = true;
    // The text covers x 10 to 30 and y 10 to 15. An image counts when it holds or touches one of
    // the four corners: the first two reach (30, 15), the third lies within the text without
    // reaching a corner.
    const struct {
        double left, top, width, height;
        bool under;
    } cases[] = {
        {25, 12, 10, 10, true},    // holds the right-hand corners
        {30, 15, 5, 5, true},      // touches the bottom-right corner
        {15, 11, 10, 3, false},    // inside the text, no corner on it
        {30.01, 10, 5, 5, false},  // just right of the text
    };
    for (const auto& c : cases) {
        tgazou* g = pg.gazou->append();
        g->leftmm = c.left; g->topmm = c.top; g->widthmm = c.width; g->heightmm = c.height; g->active = true;
    }
    QStringList list;
    ASSERT_TRUE(get_gazoulist_under_moji(e.store, 2, 1, list));
    EXPECT_EQ(list, (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
}

TEST(BoxHits, OneLineTextsByLayerAndNumber) {
    Engine e;
    for (int layer : {3, 5, 5}) {
        tmoji* m = e.store.current()->moji->ll(layer).append();
        m->leftmm = 0; m->topmm = 0; m->widthmm = 50; m->fontsizemm = 10; m->active = true;
    }
    Hit h = find_moji(e.store, 5, 5);
    EXPECT_EQ(h.layer, 5);
    EXPECT_EQ(h.number, 1);
    e.store.flag_alllayers = false;
    e.store.currentlayer = 3;
    EXPECT_EQ(find_moji(e.store, 5, 5).layer, 3);
    // The region pick ignores the layer display mode.
    QStringList list;
    // The region holds no corner of the texts but crosses their right side at x = 50. Keys come
    // out from the higher layer down, with numbers ascending inside a layer.
    ASSERT_TRUE(select_moji_in_region(e.store, list, {}, 40, 5, 60, 6));
    EXPECT_EQ(list, (QStringList{QStringLiteral(" 5    1"), QStringLiteral(" 5    2"), QStringLiteral(" 3    1")}));
}

TEST(SlantedTextHits, TurnedByNinetyDegrees) {
    Engine e;
    tsyamoji* s = e.store.current()->syamoji->ll(1).append();
    // Turned by 90 degrees about (50, 100), the text runs up to y = 70 and its 5 mm height extends
    // to the right, to x = 55.
    s->leftmm = 50; s->topmm = 100; s->kakudo = 90; s->widthmm = 30; s->widthmmhyouji = 30; s->fontsizemm = 5;
    s->active = true;
    EXPECT_TRUE(find_syamoji(e.store, 52, 90));     // 10 above, 2 to the right
    EXPECT_FALSE(find_syamoji(e.store, 48, 90));    // on the other side
    EXPECT_FALSE(find_syamoji(e.store, 50, 100));   // the origin itself
    double hx = 0, hy = 0;
    // The far end of the base line is at 100 - 30 = 70. The call returns that exact corner, not
    // the point asked for.
    Hit h = find_syamoji_handle(e.store, kScale, 50.1, 70.1, hx, hy);
    ASSERT_TRUE(h);
    EXPECT_NEAR(hx, 50, 1e-9);
    EXPECT_NEAR(hy, 70, 1e-9);

    QStringList list;
    EXPECT_FALSE(select_syamoji_in_region(e.store, list, {}, 51, 80, 53, 90));  // inside, touching no side
    EXPECT_TRUE(select_syamoji_in_region(e.store, list, {}, 45, 95, 52, 105));  // holds the origin corner

    tgazou* g = e.store.current()->gazou->append();
    g->leftmm = 51; g->topmm = 80; g->widthmm = 1; g->heightmm = 1; g->active = true;  // inside the text
    // An image wholly inside a slanted text is listed, unlike one inside a straight text, where a
    // corner must be covered.
    ASSERT_TRUE(get_gazoulist_under_syamoji(e.store, 1, 1, list));
    EXPECT_EQ(list, QStringList{QStringLiteral("1")});
}
