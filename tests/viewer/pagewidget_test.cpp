/*
 * Checks that fitting the page leaves the image null until a paint is run.
 */
#include "viewer/pagewidget.h"

#include "pageengine/engine.h"
#include "pageengine/pagefixture.h"

#include <gtest/gtest.h>

using namespace pe;
using pefixture::colourAt;

namespace {

TEST(PageWidgetTest, RedrawRequestsPaintTheCurrentPageOnceLater) {
    Engine e;
    pefixture::fillEveryKind(e);
    PageWidget w(e);
    // Twice A4's 210 by 297, so the fitted page image can match the widget's size exactly.
    w.resize(420, 594);
    w.fitWholePage();
    EXPECT_TRUE(w.pageImage().isNull());  // deferred
    e.redraw();
    w.paintPageNow();
    ASSERT_EQ(w.pageImage().size(), QSize(420, 594));
    EXPECT_EQ(colourAt(e, w.pageImage(), 130, 80), QColor(Qt::yellow));
}

}  // namespace
