/*
 * Checks how selected elements are copied into a buffer, placed again at a point as copies or as a
 * move, and taken back. The buffer is filled from the store and the selection first; placing then
 * uses all three, and removing the last copies relies on what the buffer remembers.
 */
#include "editor/selection.h"
#include "pageengine/engine.h"

#include <gtest/gtest.h>

using namespace ed;

TEST(Selection, OneRectangleIsStoredAroundItsCentre) {
    pe::Engine e;
    pe::trectangle* r = e.store.current()->rectangle->ll(2).append();
    r->x1mm = 10;
    r->y1mm = 20;
    r->x2mm = 30;
    r->y2mm = 40;
    r->active = true;
    Selection sel;
    sel.add(kRectangle, 2, 1);
    CopyBuffer buf;
    // The sides 10 to 30 and 20 to 40 give the centre 20, 30. Corners are stored relative to it,
    // so 10 becomes -10 and 30 becomes 10, and the centre itself is kept as the base.
    const Extent ex = fill_copybuffer(e.store, sel, buf);
    EXPECT_DOUBLE_EQ(ex.cx, 20);
    EXPECT_DOUBLE_EQ(ex.cy, 30);
    ASSERT_EQ(buf.rectangles.size(), 1u);
    EXPECT_DOUBLE_EQ(buf.rectangles[0].x1mm, -10);
    EXPECT_DOUBLE_EQ(buf.rectangles[0].y1mm, -10);
    EXPECT_DOUBLE_EQ(buf.rectangles[0].x2mm, 10);
    EXPECT_DOUBLE_EQ(buf.rectangles[0].y2mm, 10);
    EXPECT_DOUBLE_EQ(buf.basexmm, 20);
}

TEST(Selection, EmptyBufferExtent) {
    CopyBuffer buf;
    const Extent ex = buf.extent();
    // With nothing in the buffer the width is far below zero, so callers must not use it as a
    // size.
    EXPECT_EQ(ex.cx, 0);
    EXPECT_EQ(ex.width, -2000000);
}

TEST(Selection, CopiesLandOnTheCurrentLayerAndMovesKeepLayers) {
    pe::Engine e;
    auto* pg = e.store.current();
    pe::tline* a = pg->line->ll(2).append();
    *a = pe::tline{};
    a->startxmm = 0;
    a->endxmm = 10;
    a->active = true;
    pe::ttagyoumoji* t = pg->tagyoumoji->ll(5).append();
    t->x1mm = 0;
    t->y1mm = 0;
    t->x2mm = 10;
    t->y2mm = 10;
    t->pointerxmm = 20;
    t->pointerymm = 20;
    t->active = true;
    Selection sel;
    sel.add(kLine, 2, 1);
    sel.add(kTagyoumoji, 5, 1);
    CopyBuffer buf;
    fill_copybuffer(e.store, sel, buf);
    // Set after the buffer is filled: the target layer is read when placing, not when copying.
    e.store.currentlayer = 7;
    EXPECT_EQ(place_copybuffer(e.store, sel, buf, false, 100, 100), 2);
    ASSERT_EQ(pg->line->ll(7).count(), 1);
    EXPECT_EQ(pg->tagyoumoji->ll(7).count(), 1);
    // The copy takes the callout tip along.
    EXPECT_DOUBLE_EQ(pg->tagyoumoji->ll(7).at(1)->pointerxmm - pg->tagyoumoji->ll(7).at(1)->x1mm, 20);

    // A move leaves the callout tip where it was.
    EXPECT_EQ(place_copybuffer(e.store, sel, buf, true, 50, 50), 2);
    // The box is 10 wide, so centred on 50 it starts at 45. The tip at 20 has no part in the
    // centre; otherwise that would be 10 and the box would start at 40.
    EXPECT_DOUBLE_EQ(t->x1mm, 45);
    EXPECT_DOUBLE_EQ(t->pointerxmm, 20);
    EXPECT_EQ(pg->line->ll(2).count(), 1);

    // The two copies on layer 7 are still known after the move in between, and the moved originals
    // are not touched.
    EXPECT_EQ(remove_last_copies(e.store, buf), 2);
    EXPECT_EQ(pg->line->ll(7).count(), 0);
}

TEST(Selection, CopyPastTheLayerCapacityIsRefused) {
    pe::Engine e;
    auto* pg = e.store.current();
    // Every slot of the layer is taken, so placing one more has to return 0 and leave the count as
    // it was.
    for (int i = 0; i < pe::kSlotsPerLayer; ++i) pg->line->ll(1).append()->active = true;
    Selection sel;
    sel.add(kLine, 1, 1);
    CopyBuffer buf;
    fill_copybuffer(e.store, sel, buf);
    e.store.currentlayer = 1;
    EXPECT_EQ(place_copybuffer(e.store, sel, buf, false, 1, 1), 0);
    EXPECT_EQ(pg->line->ll(1).count(), pe::kSlotsPerLayer);
}
