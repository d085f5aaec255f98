/*
 * Checks a page-drawing engine by its scale and origin, its pages and layers, and the messages it
 * gives. Each test builds its own Engine, sets fields of the store or view directly, calls a
 * method and compares the state that results. Lambdas put into the engine's hooks count redraws
 * and collect snapshots or log lines. Within a test the order matters, since later expectations
 * build on counters and state left by earlier calls.
 */
#include "pagefixture.h"

#include "pageengine/engine.h"

#include <gtest/gtest.h>
#include <vector>

using namespace pe;
using pefixture::MessageCatcher;

TEST(PageView, A4FitsInto800By600CentredHorizontally) {
    Engine e;
    ASSERT_TRUE(e.view.makeup_form(e.store, 800, 600));
    // Fit box: -1..211 × -1..298 (no margins): taller than the area.
    const double s = 600.0 / 299;
    EXPECT_DOUBLE_EQ(e.view.bpixelpermm, s);
    EXPECT_DOUBLE_EQ(e.view.originymm, -1);
    // At this scale the 212 mm box takes about 425 of the 800 pixels. Half of the 375 left over,
    // turned back into millimetres, moves the origin further left.
    EXPECT_DOUBLE_EQ(e.view.originxmm, -1 - (800 - 212 * s) / 2 / s);
    EXPECT_EQ(e.view.basepixelpermm, e.view.bpixelpermm);
    EXPECT_EQ(e.view.kakudairituLabel, QStringLiteral(" 拡大率  100% "));
    // The page's left edge lies (800 - 212 s) / 2 + s pixels in: 189.3, rounds to 189.
    EXPECT_EQ(e.view.mmToPixel(0, 0), QPoint(189, 2));
    const QPointF back = e.view.convertpixeltomm(189, 2);
    EXPECT_NEAR(back.x(), 0, 0.5 / s);
}

TEST(PageView, LandscapeFitIsCentredVerticallyWithMargins) {
    Engine e;
    e.store.paperwidthmm = 297;
    e.store.paperheightmm = 210;
    e.store.leftmarginmm = e.store.rightmarginmm = 20;
    e.store.topmarginmm = e.store.bottommarginmm = 10;
    ASSERT_TRUE(e.view.makeup_form(e.store, 800, 600));
    // The box reaches 1 mm beyond each margin, 19 to 278 across and 9 to 201 down. That is 259 by
    // 192 mm; 800 / 259 is about 3.09 and 600 / 192 is 3.125, so the smaller, the width, sets the
    // scale.
    const double W = 297 - 20 + 1 - 19, H = 210 - 10 + 1 - 9;
    const double s = 800 / W;
    EXPECT_DOUBLE_EQ(e.view.bpixelpermm, s);
    EXPECT_DOUBLE_EQ(e.view.originxmm, 19);
    EXPECT_DOUBLE_EQ(e.view.originymm, 9 - (600 - H * s) / 2 / s);
}

TEST(PageView, HalvesRoundToEvenInConversions) {
    Engine e;
    e.view.bpixelpermm = 1;
    e.view.originxmm = e.view.originymm = 0;
    EXPECT_EQ(e.view.mmToPixel(2.5, 3.5), QPoint(2, 4));
    e.view.print.printpixelpermm = 10;
    e.view.print.printoffsetx = -5;
    e.view.print.printoffsety = 7;
    // With -1 as first argument the print scale and offsets apply. The offsets are pixels added to
    // the rounded position, so 1.0 mm ends at 5.
    EXPECT_EQ(e.view.convertmmtopixel(-1, 1.0, 0.001), QPoint(10 - 5, 0 + 7));  // 10.49 → 10, 0.50 → 0
}

TEST(PageView, ZoomIsCappedAtTheMaximumAndRefusesDegenerateWindows) {
    Engine e;
    e.view.makeup_form(e.store, 800, 600);
    const double base = e.view.bpixelpermm;
    // A window of 2 by 1 mm would need 400 pixels per mm to fill the area, but the limit is about
    // 10.03. The call still succeeds, at the limit.
    ASSERT_TRUE(e.view.makeup_form2(10, 10, 12, 11));
    EXPECT_DOUBLE_EQ(e.view.bpixelpermm, base * 5);
    EXPECT_TRUE(e.view.zoomCapped);
    EXPECT_EQ(e.view.kakudairituLabel, QStringLiteral(" 拡大率  500% max "));
    EXPECT_EQ(e.view.kakudairituLabel2, QStringLiteral("拡大率500%max "));

    Engine f;
    f.view.makeup_form(f.store, 800, 600);
    ASSERT_TRUE(f.view.makeup_form2(0, 0, 100, 100));
    EXPECT_FALSE(f.view.zoomCapped);
    // Width would allow 8 pixels per mm and height only 6, so 6 is used. The 200 pixels spare
    // across are halved, which puts the origin at about -16.67 mm.
    EXPECT_DOUBLE_EQ(f.view.bpixelpermm, 6);
    EXPECT_DOUBLE_EQ(f.view.originxmm, 0 - (800 - 100 * 6.0) / 2 / 6);
    const double kept = f.view.bpixelpermm;
    EXPECT_FALSE(f.view.makeup_form2(5, 5, 5, 20));   // no width
    EXPECT_FALSE(f.view.makeup_form2(50, 5, 10, 20));  // inverted
    EXPECT_EQ(f.view.bpixelpermm, kept);

    f.store.kakudaiflag = 1;
    {
        MessageCatcher mc;
        EXPECT_FALSE(f.view.makeup_form(f.store, 800, 600));  // whole page only after the zoom is cancelled
        EXPECT_EQ(mc.messages, QStringList{QStringLiteral("error #2222")});
    }
    EXPECT_EQ(f.view.bpixelpermm, kept);
    // Cancelling clears the flag and also refits the whole page, so no makeup_form call has to
    // follow.
    f.zoomcancelButtonClick_entity();
    EXPECT_EQ(f.store.kakudaiflag, 0);
    EXPECT_DOUBLE_EQ(f.view.bpixelpermm, 600.0 / 299);
}

// Appending pages changes the drawing; turning to a page that is there only changes the view.
TEST(PageStore, ChangingToAPageBeyondTheLastAppendsEmptyPages) {
    Engine e;
    int redraws = 0;
    std::vector<Snapshot> snapshots;
    e.hooks.redraw = [&] { ++redraws; };
    e.hooks.add_undolist = [&](Snapshot s) { snapshots.push_back(s); };
    ASSERT_TRUE(e.changepageto(2));
    e.store.current()->line->ll(1).append()->active = true;
    // One jump appends pages 3, 4 and 5, yet counts as a single redraw and a single snapshot.
    ASSERT_TRUE(e.changepageto(5));
    EXPECT_EQ(e.store.pagecount, 5);
    EXPECT_EQ(e.store.currentpage, 5);
    for (int p = 3; p <= 5; ++p) {
        ASSERT_TRUE(e.store.prepared(p));
        EXPECT_EQ(e.store.page(p)->line->ll(1).count(), 0);
    }
    EXPECT_EQ(e.store.page(2)->line->ll(1).count(), 1);
    EXPECT_EQ(redraws, 2);
    EXPECT_EQ(snapshots, (std::vector<Snapshot>{Snapshot::change, Snapshot::change}));
    ASSERT_TRUE(e.changepageto(3));
    EXPECT_EQ(e.store.pagecount, 5);
    ASSERT_TRUE(e.changepageto(5));
    EXPECT_EQ(snapshots, (std::vector<Snapshot>{Snapshot::change, Snapshot::change, Snapshot::view, Snapshot::view}));
}

TEST(PageStore, CapacityOfPagesAndLayersIsChecked) {
    Engine e;
    MessageCatcher mc;
    EXPECT_FALSE(e.changepageto(kMaxPages + 1));
    EXPECT_EQ(e.store.pagecount, 1);
    EXPECT_EQ(mc.messages.size(), 1);
    Layer<tline>& layer = e.store.current()->line->ll(10);
    for (int i = 0; i < kSlotsPerLayer; ++i) ASSERT_NE(layer.append(), nullptr);
    // A full layer answers nullptr and keeps its count, so code using the result of append must
    // test it first.
    EXPECT_EQ(layer.append(), nullptr);
    EXPECT_EQ(layer.count(), kSlotsPerLayer);
}

TEST(PageStore, ClearingEmptiesEveryPageAndPreparingGivesEmptyLayers) {
    Engine e;
    e.changepageto(3);
    for (int p = 1; p <= 3; ++p) {
        for (int i = 0; i < 3; ++i) e.store.page(p)->rectangle->ll(4).append()->active = true;
        e.store.page(p)->gazou->append()->active = true;
    }
    e.store.clearbyougayouso(1);
    for (int p = 1; p <= 3; ++p) EXPECT_FALSE(e.store.prepared(p));
    e.store.pagecount = 1;
    e.store.currentpage = 1;
    e.store.prepare_1_page(1);
    const Page& pg = *e.store.page(1);
    // Counts are not negative, so a zero sum proves each layer of all seven kinds empty. Pictures
    // have no layers and are counted separately.
    int total = 0;
    for (int k = 1; k <= kLayerCount; ++k)
        total += pg.line->ll(k).count() + pg.moji->ll(k).count() + pg.syamoji->ll(k).count() +
                 pg.tagyoumoji->ll(k).count() + pg.rectangle->ll(k).count() + pg.ellipse->ll(k).count() +
                 pg.hyou->ll(k).count();
    EXPECT_EQ(total, 0);
    EXPECT_EQ(pg.gazou->nnsuu(), 0);
}

TEST(PageStore, DeletedElementsKeepTheirSlots) {
    Engine e;
    Layer<tmoji>& layer = e.store.current()->moji->ll(1);
    layer.append()->active = true;
    tmoji* second = layer.append();
    second->active = true;
    // Clearing active deletes the element but leaves its slot, which count still includes.
    // Positions start at 1, so at(2) is the deleted one.
    second->active = false;
    tmoji* third = layer.append();
    EXPECT_EQ(layer.count(), 3);
    EXPECT_EQ(layer.at(2), second);
    EXPECT_EQ(layer.at(3), third);
}

TEST(Layers, ButtonsAndDisplayMode) {
    Engine e;
    int redraws = 0;
    bool pending = false;
    e.hooks.redraw = [&] { ++redraws; };
    e.hooks.imageAreaPending = [&] { return pending; };
    e.store.gazou_frontlayer = 5;

    e.layerPanel10Click(3);
    EXPECT_EQ(e.store.currentlayer, 3);
    EXPECT_EQ(redraws, 1);

    pending = true;
    {
        MessageCatcher mc;
        // While an image area is pending the click is turned down, but the current layer still
        // changes: to the picture layer 5, not the clicked 3, and without a redraw.
        e.layerPanel10Click(3);
        EXPECT_EQ(mc.messages, QStringList{QStringLiteral("現在画像を作成中ですので、この操作は受付けられません。")});
    }
    EXPECT_EQ(e.store.currentlayer, 5);
    EXPECT_EQ(redraws, 1);

    e.layerdispmodeRGClick(1);
    EXPECT_FALSE(e.store.flag_alllayers);
    EXPECT_EQ(redraws, 2);
    e.layerdispmodeRGClick(0);
    EXPECT_TRUE(e.store.flag_alllayers);
    EXPECT_EQ(redraws, 3);

    for (int bad : {11, -1}) {
        e.changelayer(bad);
        EXPECT_EQ(e.store.currentlayer, 0);
    }
}

// Each redraw reports the shown images whose picture file is missing, by the medium they came
// from, and writes its trace line; blank names, deleted images and hidden pictures say nothing.
TEST(PageStore, RedrawReportsMissingPicturesOfTheShownImages) {
    Engine e;
    QStringList log;
    int repaints = 0;
    e.hooks.log = [&](const QString& l) { log << l; };
    e.hooks.redraw = [&] { ++repaints; };
    e.hooks.pictureExists = [](const QString& name) { return name == QStringLiteral("/p/there.jpg"); };
    struct Image {
        const char* name;
        int medium;
        bool active;
    } images[] = {
        {"/p/there.jpg", 0, true}, {"/p/gone1.jpg", 0, true}, {"/p/gone2.jpg", 2, true},
        {"  ", 0, true},          {"/x/BLANK.JPG", 0, true},  {"/p/deleted.jpg", 0, false},
    };
    for (const Image& im : images) {
        // A slot is taken whether or not active is set, so the trace line below counts 6 images,
        // the deleted one included.
        tgazou* g = e.store.current()->gazou->append();
        g->filename = QString::fromUtf8(im.name);
        g->mediabangou = im.medium;
        g->active = im.active;
    }
    MessageCatcher mc;
    e.redraw();
    // The number after the dash depends on the medium: here 0 gives 1 and 2 gives 2. The file
    // /x/BLANK.JPG counts as a blank name and is not reported.
    EXPECT_EQ(mc.messages, (QStringList{QStringLiteral("error #2323-1 /p/gone1.jpgの画像ファイルがみつかりません。"),
                                        QStringLiteral("error #2323-2 /p/gone2.jpgの画像ファイルがみつかりません。")}));
    EXPECT_EQ(log, QStringList{QStringLiteral("redrawwwwwww #1 gazou[pno].nnsuu=6")});
    EXPECT_EQ(repaints, 1);

    // Another layer shown alone hides the pictures: nothing is looked for.
    mc.messages.clear();
    e.store.gazou_frontlayer = 5;
    e.store.flag_alllayers = false;
    e.store.currentlayer = 3;
    e.redraw();
    EXPECT_TRUE(mc.messages.isEmpty());
    // With the picture layer shown, the same two files are reported again; earlier reports do not
    // silence later ones.
    e.store.currentlayer = 5;
    e.redraw();
    EXPECT_EQ(mc.messages.size(), 2);
    EXPECT_EQ(repaints, 3);
}
