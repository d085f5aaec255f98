// Multi-line texts, callouts and images on pages.
#include "pageengine/engine.h"
#include "pageengine/gazou.h"
#include "pageengine/message.h"
#include "pageengine/pagefixture.h"
#include "pageengine/tagyoumoji.h"
#include "platform/cp932.h"
#include "richtext/rtfruns.h"
#include "testsupport.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QTextDocument>
#include <gtest/gtest.h>

using namespace pe;

namespace {

ttagyoumoji box(double x1, double y1, double x2, double y2, double px, double py) {
    ttagyoumoji t;
    t.x1mm = x1;
    t.y1mm = y1;
    t.x2mm = x2;
    t.y2mm = y2;
    t.pointerxmm = px;
    t.pointerymm = py;
    t.active = true;
    return t;
}

QString stored(const QString& text, int points = 10) {
    QTextDocument doc;
    QFont f(QStringLiteral("ＭＳ 明朝"));
    f.setPointSize(points);
    doc.setDefaultFont(f);
    doc.setPlainText(text);
    return rtf::writeStored(doc);
}

struct OutlineCase {
    double px, py;
    bool wedge;
    std::vector<QPointF> wedgePoints;  // points 5..7 when a wedge is drawn
};

TEST(TagyoumojiOutline, WedgeSideAndPlaceFollowTheTip) {
    // Box (10,10)-(50,30): 40 wide, 20 high.
    const std::vector<OutlineCase> cases{
        {30, 34, false, {}},                                                          // 4 mm below
        {30, 36, true, {QPointF(50 - 4, 30), QPointF(30, 36), QPointF(50 - 12, 30)}},  // 6 mm below, right half
        {20, 36, true, {QPointF(10 + 12, 30), QPointF(20, 36), QPointF(10 + 4, 30)}},  // 6 mm below, left half
        {60, 0, true, {QPointF(50 - 12, 10), QPointF(60, 0), QPointF(50 - 4, 10)}},    // corner tie: top, right end
        {62, 0, true, {QPointF(50, 10 + 2), QPointF(62, 0), QPointF(50, 10 + 6)}},     // right side, top end
        {30, 5, true, {QPointF(50 - 12, 10), QPointF(30, 5), QPointF(50 - 4, 10)}},    // exactly 5 mm above counts
    };
    for (const OutlineCase& c : cases) {
        bool wedge = false;
        const auto pts = get_tagyoumoji_outline(box(10, 10, 50, 30, c.px, c.py), &wedge);
        EXPECT_EQ(wedge, c.wedge) << c.px << "," << c.py;
        for (size_t i = 0; i < c.wedgePoints.size(); ++i) {
            EXPECT_NEAR(pts[4 + i].x(), c.wedgePoints[i].x(), 1e-9) << c.px << "," << c.py << " point " << 5 + i;
            EXPECT_NEAR(pts[4 + i].y(), c.wedgePoints[i].y(), 1e-9) << c.px << "," << c.py << " point " << 5 + i;
        }
    }
}

TEST(TagyoumojiOutline, LowBoxGetsAProportionalWedge) {
    // 12 mm high, tip to the left below the middle: base 3.2 mm wide, 1.6 mm from the bottom corner.
    const auto pts = get_tagyoumoji_outline(box(10, 10, 50, 22, 0, 20));
    EXPECT_NEAR(pts[4].y(), 22 - 1.6, 1e-9);
    EXPECT_NEAR(pts[6].y(), 22 - 1.6 - 3.2, 1e-9);
    EXPECT_EQ(pts[5], QPointF(0, 20));
}

TEST(TagyoumojiText, RunsStayWithin127BytesAndBreakAlikeAtEveryZoom) {
    ttagyoumoji t = box(10, 10, 200, 100, -1, -1);
    const rtf::RunDocument doc = rtf::readRuns(stored(QString(200, QLatin1Char('a'))));
    const QVector<rtf::Run> runs = wrap_tagyoumoji_runs(doc, t, 96);
    int total = 0;
    for (const rtf::Run& r : runs) {
        EXPECT_LE(plat::cp932Length(r.astring), 127);
        total += int(r.astring.size());
    }
    EXPECT_EQ(total, 200);

    // Drawn at 100 % and at 400 %: the same line breaks, so the same rows of ink scaled by 4.
    t.mojiretu = stored(QStringLiteral("あいうえおかきくけこさしすせそたちつてと"));
    t.x2mm = 40;
    t.spacemm = 6;
    auto inkRows = [&](double ppm) {
        Engine e;
        e.store.prepare_1_page(1);
        e.view.width = int(60 * ppm);
        e.view.height = int(120 * ppm);
        e.view.bpixelpermm = e.view.basepixelpermm = ppm;
        QImage img(e.view.width, e.view.height, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        DrawContext dc;
        dc.engine = &e;
        draw_tagyoumoji(p, dc, t, false);
        p.end();
        std::vector<int> starts;  // first row of each band of ink, in mm
        bool inInk = false;
        for (int y = 0; y < img.height(); ++y) {
            bool ink = false;
            for (int x = 0; x < img.width() && !ink; ++x) ink = qGray(img.pixel(x, y)) < 128;
            if (ink && !inInk) starts.push_back(int(std::lround(y / ppm)));
            inInk = ink;
        }
        return starts;
    };
    const std::vector<int> at100 = inkRows(96 / 25.4), at400 = inkRows(4 * 96 / 25.4);
    ASSERT_GE(at100.size(), 2u);
    ASSERT_EQ(at100.size(), at400.size());
    for (size_t i = 0; i < at100.size(); ++i) EXPECT_NEAR(at100[i], at400[i], 1);
}

TEST(TagyoumojiText, NarrowBoxAndZeroPitchEnd) {
    pefixture::MessageCatcher messages;
    Engine e;
    e.store.prepare_1_page(1);
    e.view.width = e.view.height = 200;
    e.view.bpixelpermm = e.view.basepixelpermm = 4;
    ttagyoumoji t = box(10, 10, 10.1, 40, -1, -1);
    t.mojiretu = stored(QStringLiteral("あいう") + QString(1100, QLatin1Char('x')));
    t.flagunderline = true;
    t.jissen[1] = 1;
    t.linewidthmm = 0.1;
    QImage img(200, 200, QImage::Format_RGB32);
    QPainter p(&img);
    DrawContext dc;
    dc.engine = &e;
    // A box narrower than one character still takes one a line; nothing is lost past 1000.
    const rtf::RunDocument doc = rtf::readRuns(t.mojiretu);
    int chars = 0;
    for (const rtf::Run& r : wrap_tagyoumoji_runs(doc, t, 96)) chars += int(r.astring.size());
    EXPECT_EQ(chars, 1103);
    t.spacemm = 0;  // no line pitch: drawing ends
    draw_tagyoumoji(p, dc, t, false);
    t.spacemm = 5;
    draw_tagyoumoji(p, dc, t, false);
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join(QLatin1Char('|')).toStdString();
}

TEST(TagyoumojiDraw, FramedCalloutOnThePage) {
    Engine e;
    e.store.prepare_1_page(1);
    ttagyoumoji* t = e.store.page(1)->tagyoumoji->ll(1).append();
    *t = box(20, 20, 100, 60, 60, 90);
    t->flagshowhaikei = true;
    t->haikeicolor = 0x00FFFF;  // yellow
    t->flagshowwaku = true;
    t->wakucolor = 0;
    t->wakuwidthmm = 0.5;
    t->spacemm = 8;
    t->spacemm2 = 2;
    t->mojiretu = stored(QStringLiteral("吹き出し"), 20);
    pefixture::layout(e, 420, 594);
    const QImage img = render_page_image(e, standard_render_hooks());
    EXPECT_EQ(pefixture::colourAt(e, img, 90, 50), QColor(Qt::yellow));  // background inside the box
    EXPECT_EQ(pefixture::colourAt(e, img, 70.7, 80), QColor(Qt::yellow));  // inside the wedge
    EXPECT_EQ(pefixture::colourAt(e, img, 150, 80), QColor(Qt::white));
    int ink = 0;  // the text on its first line
    for (double x = 22; x < 60; x += 0.25)
        for (double y = 23; y < 29; y += 0.25) ink += pefixture::colourAt(e, img, x, y).lightness() < 100;
    EXPECT_GT(ink, 10);
}

TEST(Gazou, BlankPictures) {
    EXPECT_TRUE(is_blank_picture(QStringLiteral("  ")));
    EXPECT_TRUE(is_blank_picture(QStringLiteral("/x/BLANK.JPG")));
    EXPECT_FALSE(is_blank_picture(QStringLiteral("/x/p.jpg")));
}

TEST(Gazou, ResizeKeepsProportionsAndRefusesSmallBoxes) {
    pefixture::MessageCatcher messages;
    const QRectF start(10, 10, 40, 30);
    const QRectF corner = gazou_resize_box(start, 2, 30, 0);  // bottom-right corner to x = 30
    EXPECT_DOUBLE_EQ(corner.width(), 20);
    EXPECT_DOUBLE_EQ(corner.height(), 15);
    EXPECT_EQ(gazou_resize_box(start, 11, 0, 50), QRectF(10, 10, 40, 40));
    tgazou g;
    g.leftmm = 10;
    g.topmm = 10;
    g.widthmm = 40;
    g.heightmm = 30;
    EXPECT_FALSE(finish_gazou_resize(g, gazou_resize_box(start, 2, 12.5, 0)));  // 2.5 mm wide
    EXPECT_EQ(messages.messages.value(0), QStringLiteral("画像の横幅や高さは3mm以下にはできません。"));
    EXPECT_DOUBLE_EQ(g.widthmm, 40);
    EXPECT_FALSE(g.flaggazouchanged);
    EXPECT_TRUE(finish_gazou_resize(g, corner));
    EXPECT_DOUBLE_EQ(g.widthmm, 20);
    EXPECT_TRUE(g.flaggazouchanged);
}

TEST(Gazou, PrintTreatment) {
    tgazou g;
    g.leftmm = 0;
    g.topmm = 0;
    g.widthmm = 100;
    g.heightmm = 100;
    // A 4:3 picture in a square box sits in the middle, full width.
    EXPECT_EQ(fitted_box(g, QSize(400, 300)), QRectF(0, 12.5, 100, 75));
    g.flagadjusted = true;
    EXPECT_EQ(fitted_box(g, QSize(400, 300)), QRectF(0, 0, 100, 100));

    QImage pic(100, 50, QImage::Format_RGB32);
    pic.fill(QColor(100, 100, 100));
    g.rleft = 0;  // a cut-out from the left edge is not applied
    g.rtop = 0;
    g.rright = 500;
    g.rbottom = 500;
    EXPECT_EQ(treat_picture(pic, g).size(), QSize(100, 50));
    g.rleft = 100;
    EXPECT_EQ(treat_picture(pic, g).size(), QSize(40, 25));
    g.rleft = -1;
    g.brightness = 50;
    g.kaitenindex = 1;
    const QImage turned = treat_picture(pic, g);
    EXPECT_EQ(turned.size(), QSize(50, 100));
    EXPECT_EQ(QColor(turned.pixel(10, 10)), QColor(150, 150, 150));

    // Downsampled to about 9.717 pixels a millimetre at the print scale.
    const QImage big(4000, 3000, QImage::Format_RGB32);
    EXPECT_EQ(downsample_for_print(big, 100, 75, 1).size(), QSize(972, 729));
    EXPECT_EQ(downsample_for_print(big, 100, 75, 0.5).size(), QSize(486, 364));
    EXPECT_EQ(downsample_for_print(QImage(500, 400, QImage::Format_RGB32), 100, 75, 1).size(), QSize(500, 400));
}

// A cut-out that leaves nothing of the picture is told by the kind of cut: the ellipse's
// selection or the plain cut; the picture is then used whole.
TEST(Gazou, ACutOutOutsideThePictureIsToldByItsKind) {
    QImage pic(100, 50, QImage::Format_RGB32);
    pic.fill(QColor(100, 100, 100));
    tgazou g;
    g.rleft = 2000, g.rtop = 0, g.rright = 3000, g.rbottom = 500;
    for (const auto& [ellipse, told] : {std::pair{true, "error #3332"}, std::pair{false, "error #2998"}}) {
        QStringList shown;
        const ScopedMessageSink sink([&shown](const QString& t) { shown << t; });
        g.flagellipse = ellipse;
        EXPECT_EQ(treat_picture(pic, g).size(), QSize(100, 50));
        EXPECT_EQ(shown, QStringList{QString::fromLatin1(told)});
    }
}

// On screen the viewer fits the picture untreated; the editor shows it cut out, brightened and
// turned as it prints, stretched to the box. A picture that cannot be read paints nothing, so
// what lies under it stays in sight; a blank name paints a white box.
TEST(Gazou, ScreenPictureInEachBuild) {
    // 200 × 100: red left half, blue right half.
    QImage pic(200, 100, QImage::Format_RGB32);
    pic.fill(Qt::blue);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) pic.setPixelColor(x, y, Qt::red);
    QList<PictureRequest> asked;
    const ImageSource source = [&](const PictureRequest& r) {
        asked << r;
        return r.filename == QStringLiteral("/p/pic.jpg") ? pic : QImage();
    };
    Engine e;
    e.view.width = 200;
    e.view.height = 200;
    e.view.bpixelpermm = e.view.basepixelpermm = 4;
    e.view.originxmm = e.view.originymm = 0;
    auto paint = [&](const tgazou& g) {
        QImage img(200, 200, QImage::Format_RGB32);
        img.fill(QColor(0, 255, 0));  // what lies under the image
        QPainter p(&img);
        DrawContext dc;
        dc.engine = &e;
        draw_gazou(p, dc, g, source);
        return img;
    };
    tgazou g;
    g.leftmm = 0, g.topmm = 0, g.widthmm = 40, g.heightmm = 40, g.active = true;
    g.filename = QStringLiteral("/p/pic.jpg");
    g.brightness = -100;
    g.rleft = 10, g.rtop = 10, g.rright = 490, g.rbottom = 990;  // the red half

    e.settings.buildmode = 0;  // viewer: fitted, white above and below, untreated
    QImage img = paint(g);
    EXPECT_EQ(img.pixelColor(20, 10), QColor(Qt::white));
    EXPECT_EQ(img.pixelColor(20, 80), QColor(Qt::red));
    EXPECT_EQ(img.pixelColor(140, 80), QColor(Qt::blue));
    EXPECT_TRUE(asked.last().thumbnailOk);

    e.settings.buildmode = 1;  // editor: the cut-out fills the box, darkened
    img = paint(g);
    EXPECT_EQ(img.pixelColor(20, 10), QColor(155, 0, 0));
    EXPECT_EQ(img.pixelColor(140, 150), QColor(155, 0, 0));
    EXPECT_FALSE(asked.last().thumbnailOk);
    EXPECT_GE(asked.last().pixels.width(), 160 * 1000 / 480);  // read large enough for the cut

    g.rleft = g.rtop = g.rright = g.rbottom = -1;
    g.brightness = 0;
    g.kaitenindex = 1;  // turned clockwise: the red half on top
    img = paint(g);
    EXPECT_EQ(img.pixelColor(80, 20), QColor(Qt::red));
    EXPECT_EQ(img.pixelColor(80, 140), QColor(Qt::blue));

    g.filename = QStringLiteral("/p/gone.jpg");
    EXPECT_EQ(paint(g).pixelColor(80, 80), QColor(0, 255, 0));
    g.filename = QStringLiteral("blank.jpg");
    EXPECT_EQ(paint(g).pixelColor(80, 80), QColor(Qt::white));
}

// The editor prints a picture in its own box; the viewer fits it into the box. A file that is
// there but cannot be read is a load failure; one that is not there is named as missing.
TEST(Gazou, TheEditorPrintsInTheImagesOwnBox) {
    QImage pic(200, 100, QImage::Format_RGB32);
    pic.fill(Qt::red);
    const ImageSource source = [&](const PictureRequest& r) {
        return r.filename == QStringLiteral("/p/pic.jpg") ? pic : QImage();
    };
    Engine e;
    e.view.print.printpixelpermm = 4;
    tgazou g;
    g.leftmm = 0, g.topmm = 0, g.widthmm = 40, g.heightmm = 40, g.active = true;
    g.filename = QStringLiteral("/p/pic.jpg");
    auto print = [&] {
        QImage img(200, 200, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        DrawContext dc;
        dc.engine = &e;
        dc.view = -1;
        dc.pageImage = false;
        print_gazou(p, dc, g, source, 1);
        return img;
    };
    e.settings.buildmode = 0;
    EXPECT_EQ(print().pixelColor(80, 10), QColor(Qt::white));
    EXPECT_EQ(print().pixelColor(80, 80), QColor(Qt::red));
    e.settings.buildmode = 1;
    EXPECT_EQ(print().pixelColor(80, 10), QColor(Qt::red));

    pefixture::MessageCatcher mc;
    e.hooks.pictureExists = [](const QString& name) { return name != QStringLiteral("/p/gone.jpg"); };
    g.filename = QStringLiteral("/p/bad.jpg");
    EXPECT_EQ(print().pixelColor(80, 80), QColor(Qt::white));
    g.filename = QStringLiteral("/p/gone.jpg");
    g.mediabangou = 2;
    print();
    EXPECT_EQ(mc.messages, (QStringList{QStringLiteral("error #1235-4"),
                                        QStringLiteral("error #23423-2 /p/gone.jpgの画像ファイルがみつかりません。")}));
}

TEST(Gazou, ThumbnailOnlyForSmallPhotosOnScreen) {
    Engine e;
    e.view.basepixelpermm = 2;
    e.view.bpixelpermm = 2;
    tgazou g;
    g.widthmm = 59;
    EXPECT_TRUE(use_exif_thumbnail(g, e.view));
    e.view.bpixelpermm = 4;  // zoomed to 200 %: 118 mm on screen
    EXPECT_FALSE(use_exif_thumbnail(g, e.view));
    g.widthmm = 60;
    e.view.bpixelpermm = 2;
    EXPECT_FALSE(use_exif_thumbnail(g, e.view));
}

}  // namespace

// A picture file that is there but cannot be read is told once for the picture on its page:
// the screen repaints it often, and another page holding it tells again. A missing file is the
// redraw's own message; printing has its own.
TEST(Gazou, UnreadablePictureIsToldOncePerPictureAndPage) {
    testsupport::TempDir dir;
    const QString bad = dir.file(QStringLiteral("壊れた写真.jpg"));
    {
        QFile f(bad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a picture at all");
    }
    const QString gone = dir.file(QStringLiteral("ない.jpg"));
    Engine e;
    e.settings.buildmode = 1;
    e.store.paperwidthmm = 210;
    e.store.paperheightmm = 297;
    QStringList told;
    e.hooks.pictureExists = [](const QString& name) { return QFileInfo(name).isFile(); };
    e.hooks.pictureUnreadable = [&](const QString& name) { told << name; };
    auto place = [&](const QString& name) {
        tgazou* g = e.store.current()->gazou->append();
        g->leftmm = 20, g->topmm = 20, g->widthmm = 50, g->heightmm = 40, g->active = true;
        g->filename = name;
    };
    place(bad);
    place(gone);
    pefixture::layout(e, 300, 400);
    for (int i = 0; i < 3; ++i) render_page_image(e, standard_render_hooks());
    EXPECT_EQ(told, QStringList{bad});
    // Page 2 holds the same picture: told for it too, once.
    ASSERT_TRUE(e.changepageto(2));
    place(bad);
    for (int i = 0; i < 2; ++i) render_page_image(e, standard_render_hooks());
    EXPECT_EQ(told, (QStringList{bad, bad}));
    // Back on page 1 nothing more is said.
    ASSERT_TRUE(e.changepageto(1));
    render_page_image(e, standard_render_hooks());
    EXPECT_EQ(told.size(), 2);
}

// However far the page is zoomed, a picture is asked for no larger than the bound: a 60 × 45 mm
// picture at 666 pixels a millimetre would be 40000 × 30000 pixels.
TEST(Gazou, PictureAskedForAtMostTheBoundAtAnyZoom) {
    QList<PictureRequest> asked;
    const ImageSource source = [&](const PictureRequest& r) {
        asked << r;
        QImage img(std::min(r.pixels.width(), 64), std::min(r.pixels.height(), 64), QImage::Format_RGB32);
        img.fill(Qt::red);
        return img;
    };
    Engine e;
    e.view.width = 800;
    e.view.height = 600;
    e.view.basepixelpermm = 4;
    e.view.bpixelpermm = 666;
    e.view.originxmm = e.view.originymm = 10;
    tgazou g;
    g.leftmm = 0, g.topmm = 0, g.widthmm = 60, g.heightmm = 45, g.active = true;
    g.filename = QStringLiteral("/p/plan.dxf");
    for (int build : {0, 1}) {
        e.settings.buildmode = build;
        QImage img(800, 600, QImage::Format_RGB32);
        QPainter p(&img);
        DrawContext dc;
        dc.engine = &e;
        draw_gazou(p, dc, g, source);
        ASSERT_FALSE(asked.isEmpty());
        const QSize s = asked.last().pixels;
        EXPECT_LE(double(s.width()) * s.height(), kMaxPicturePixels) << build;
        EXPECT_NEAR(double(s.width()) / s.height(), 60.0 / 45, 0.01) << build;
    }
}
