// Paper names, print scale, automatic position, print-mode checks, zoom and page commands.
#include "pageengine/engine.h"
#include "pageengine/pagefixture.h"
#include "pageengine/printing.h"

#include "pageengine/textdraw.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <climits>
#include <gtest/gtest.h>

using namespace pe;

namespace {

// The lookup tolerates small deviations from a nominal size: 296.6 x 209.6 still gives A4横, and
// 257 x 363 gives the same B4縦 as 257 x 364. Orientation follows the order of width and height,
// and a size without a match gives an empty name.
TEST(PaperNames, SizesRoundToTheTable) {
    struct Case {
        double w, h;
        QString name;
    };
    const std::vector<Case> cases{
        {297, 210, QStringLiteral("A4横")}, {296.6, 209.6, QStringLiteral("A4横")}, {210, 297, QStringLiteral("A4縦")},
        {420, 297, QStringLiteral("A3横")}, {257, 364, QStringLiteral("B4縦")},     {364, 257, QStringLiteral("B4横")},
        {257, 363, QStringLiteral("B4縦")}, {182, 257, QStringLiteral("B5縦")},     {148, 105, QStringLiteral("A6横")},
        {215.9, 279.4, QString()},          {210, 210, QString()},
    };
    for (const Case& c : cases) EXPECT_EQ(papername_of(c.w, c.h), c.name) << c.w << "x" << c.h;

    pefixture::MessageCatcher messages;
    // The name starts non-empty, so the check below proves that a failed lookup clears it.
    QString name = QStringLiteral("x");
    EXPECT_FALSE(get_papername(215.9, 279.4, name));
    EXPECT_TRUE(name.isEmpty());
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_TRUE(messages.messages[0].startsWith(QStringLiteral("error #746  本ソフトでは扱えない用紙サイズです\r")));
    // The message shows whole millimetres: 215.9 becomes 216 and 279.4 becomes 279.
    EXPECT_TRUE(messages.messages[0].endsWith(QStringLiteral("横216mm  縦279mm")));
}

TEST(PrintScale, PageToPrinterPaper) {
    EXPECT_NEAR(print_scale(210, QStringLiteral("A4縦"), 210, QStringLiteral("A4縦")), 1.0, 1e-9);
    // The widths alone decide here: 297 / 420 = 0.707.
    EXPECT_NEAR(print_scale(420, QStringLiteral("A3横"), 297, QStringLiteral("A4横")), 0.707, 0.001);
    // When the orientations differ, the width ratio 297 / 210 would enlarge the page past the
    // paper's height. The 297 mm page height has to fit into 210 mm, so the scale is 210 / 297 =
    // 0.707.
    EXPECT_NEAR(print_scale(210, QStringLiteral("A4縦"), 297, QStringLiteral("A4横")), 0.707, 0.001);
    EXPECT_NEAR(print_scale(297, QStringLiteral("A4横"), 210, QStringLiteral("A4縦")), 0.707, 0.001);
    // The arguments are tenths of a millimetre, and either orientation passes. 2970 / 2100 is
    // about 1.414, while 2794 / 2159 is about 1.294 and is refused.
    EXPECT_TRUE(paper_ratio_ok(2100, 2970));
    EXPECT_TRUE(paper_ratio_ok(2970, 2100));
    EXPECT_FALSE(paper_ratio_ok(2159, 2794));  // Letter
    // A scale slightly off 1 still counts as actual size: 1.005 does, but 1.01 is already an
    // enlargement and 0.99 a reduction.
    EXPECT_EQ(scale_caption(1.005), QStringLiteral("  実寸印刷"));
    EXPECT_EQ(scale_caption(1.01), QStringLiteral("  拡大印刷"));
    EXPECT_EQ(scale_caption(0.99), QStringLiteral("  縮小印刷"));
}

TEST(PrintPosition, ContentIsCentredAndShrunkOnlyWhenTooLarge) {
    Engine e;
    PrinterPaper paper;  // A4 portrait, printable everywhere
    PrintSpaces spaces;  // 21 left, 3 right, 3 top, 3 bottom
    double xs = 0, ys = 0, scale = 1;
    // Empty page: the extent (50, 50)-(60, 60), centred at scale 1.
    get_page_extent(e, 1, paper, spaces, xs, ys, scale);
    EXPECT_DOUBLE_EQ(scale, 1);
    // The usable width runs from 21 to 210 - 3 = 207, with its middle at 114. The extent's middle
    // is 55, so the shift is 59. Vertically it is 148.5 - 55 = 93.5.
    EXPECT_NEAR(xs, (21 + 207) / 2.0 - 55, 1e-9);
    EXPECT_NEAR(ys, (3 + 294) / 2.0 - 55, 1e-9);

    // A rectangle wider than the space between the margins is shrunk to fit.
    trectangle* r = e.store.page(1)->rectangle->ll(1).append();
    r->x1mm = 0;
    r->y1mm = 0;
    r->x2mm = 299;
    r->y2mm = 100;
    r->active = true;
    scale = 1;
    get_page_extent(e, 1, paper, spaces, xs, ys, scale);
    // The extent is taken as 300 mm wide for a right edge at 299, so the scale is 186 / 300 =
    // 0.62. The height of about 100 mm fits the 291 mm available and does not limit it.
    EXPECT_NEAR(scale, (207 - 21) / 300.0, 1e-9);
    // The shift is in page millimetres before scaling, so it must be multiplied by the scale to
    // give a place on the paper: about 33.87 * 0.62 = 21.
    EXPECT_NEAR(xs * scale + 0 * scale, 21, 1e-9);  // the left edge lands on the left space
}

TEST(PrintMode, ChecksOfTheDialog) {
    PrintModeValues v;
    v.from = 3;
    v.to = 99;
    // The checks return an optional message, where no value means the input is accepted. value_or
    // turns that into an empty string, so a missing error fails the comparison instead of
    // throwing.
    EXPECT_EQ(check_page_range(v, 5).value_or(QString()),
              QStringLiteral("1～5の範囲外の値を印刷開始頁や印刷最終頁に入力してはいけません。"));
    v.to = 2;
    EXPECT_EQ(check_page_range(v, 5).value_or(QString()), QStringLiteral("入力ミス。印刷開始頁が印刷最終頁より大。"));
    v.to = 4;
    EXPECT_FALSE(check_page_range(v, 5));

    PrintModeResult r;
    v.copies = 0;
    EXPECT_EQ(check_and_change_printsetteiti(v, 5, 1, r).value_or(QString()),
              QStringLiteral("印刷部数は１以上でなければなりません。"));
    v.copies = 2;
    v.left = QStringLiteral("abc");
    v.right = v.top = v.bottom = QStringLiteral("3.0");
    EXPECT_EQ(check_and_change_printsetteiti(v, 5, 1, r).value_or(QString()),
              QStringLiteral("印刷時余白の所で入力値が半角実数でないものがあります。"));
    // Leading blanks are accepted in a number field; this text is read as 21.0.
    v.left = QStringLiteral("  21.0");
    ASSERT_FALSE(check_and_change_printsetteiti(v, 5, 1, r));
    EXPECT_EQ(r.fpage, 3);
    EXPECT_EQ(r.tpage, 4);
    EXPECT_EQ(r.copies, 2);
    EXPECT_DOUBLE_EQ(r.left, 21.0);
    // With currentOnly set, the typed range 3 to 4 is replaced by the current page, passed as 4,
    // for both ends. The x and y texts are filled in because automatic position is now off.
    v.currentOnly = true;
    v.autoposition = false;
    v.x = QStringLiteral("1.5");
    v.y = QStringLiteral("-2");
    ASSERT_FALSE(check_and_change_printsetteiti(v, 5, 4, r));
    EXPECT_EQ(r.fpage, 4);
    EXPECT_EQ(r.tpage, 4);
    EXPECT_DOUBLE_EQ(r.xshift, 1.5);
    EXPECT_DOUBLE_EQ(r.yshift, -2);

    // Copies come out as whole sets, 2, 3, 2, 3, and not page by page as 2, 2, 3, 3.
    const std::vector<int> order = print_order(2, 3, 2);
    EXPECT_EQ(order, (std::vector<int>{2, 3, 2, 3}));
}

// Copies, spaces and shifts that no print could use are refused naming the field: every page
// of every copy is listed before the job, and a space of 1e300 mm overflows the page's pixels.
TEST(PrintMode, HostileNumbersAreRefusedNamingTheField) {
    struct Case { int copies; bool autoposition; const char* space; const char* shift; const char* message; };
    // An empty message marks input that must be accepted. The last two rows pin the inclusive
    // limits: 999 copies, a space of 100 and a shift of -100 pass, while 1000 and -101 do not.
    const Case cases[] = {
        {99999, true, "3.0", "0", "印刷部数は999以下でなければなりません。"},
        {1000, true, "3.0", "0", "印刷部数は999以下でなければなりません。"},
        {2, true, "-1", "0", "印刷時余白の左側余白(mm)は0～100の範囲で入力して下さい。"},
        {2, true, "1e300", "0", "印刷時余白の左側余白(mm)は0～100の範囲で入力して下さい。"},
        {2, false, "3.0", "1e9", "印刷位置調整値の横方向(mm)は-100～100の範囲で入力して下さい。"},
        {2, false, "3.0", "-101", "印刷位置調整値の横方向(mm)は-100～100の範囲で入力して下さい。"},
        {999, true, "100", "0", ""},
        {2, false, "3.0", "-100", ""},
    };
    for (const Case& c : cases) {
        PrintModeValues v;
        // The page range 1 to 5 is valid for five pages and the other fields hold harmless values,
        // so a refusal can only come from the column under test.
        v.from = 1, v.to = 5, v.copies = c.copies, v.autoposition = c.autoposition;
        v.left = QString::fromLatin1(c.space);
        v.right = v.top = v.bottom = QStringLiteral("3.0");
        v.x = QString::fromLatin1(c.shift);
        v.y = QStringLiteral("0");
        PrintModeResult r;
        EXPECT_EQ(check_and_change_printsetteiti(v, 5, 1, r).value_or(QString()), QString::fromUtf8(c.message))
            << c.copies << " " << c.space << " " << c.shift;
    }
}

TEST(PrintMode, CdLabelTextsOfLayerSeven) {
    Engine e;
    for (int n = 1; n <= 3; ++n) {
        tmoji* m = e.store.page(1)->moji->ll(7).append();
        m->text = QStringLiteral("行%1").arg(n);
        m->active = true;
    }
    const QString s = cdlabel_texts(e.store);
    EXPECT_TRUE(s.startsWith(QStringLiteral("行1#$行2#$行3#$#$")));
    // Each field ends with its own separator, and the number of fields does not depend on the
    // texts present: three texts and 19 empty fields give 22.
    EXPECT_EQ(s.count(QStringLiteral("#$")), 22);
}

TEST(Zoom, WindowStepsAndEmptyWindow) {
    pefixture::MessageCatcher messages;
    Engine e;
    pefixture::layout(e, 420, 594);
    // A window without width is refused, since no scale can be derived from it. The message
    // reports both sides, and the zoom flag stays 0.
    EXPECT_FALSE(e.kakudaiTimerTimer(50, 50, 50, 80));
    EXPECT_EQ(messages.messages.value(0), QStringLiteral("error #133  dx=  0.00  dy:= 30.00"));
    EXPECT_EQ(e.store.kakudaiflag, 0);
    ASSERT_TRUE(e.kakudaiTimerTimer(50, 50, 100, 100));
    EXPECT_EQ(e.store.kakudaiflag, 1);
    EXPECT_GT(e.view.bpixelpermm, e.view.basepixelpermm);
    const QPointF before = e.view.convertpixeltomm(0, 0);
    ASSERT_TRUE(e.kakudaihani_idou(39, 50));  // right by half the visible width
    const QPointF after = e.view.convertpixeltomm(0, 0);
    // The visible width in millimetres is 420 pixels divided by the scale, and 50 moves the view
    // by half of that. At 10 pixels per millimetre it would be 42 mm visible and 21 mm moved.
    EXPECT_NEAR(after.x() - before.x(), 420 / e.view.bpixelpermm / 2, 0.01);
    EXPECT_NEAR(after.y(), before.y(), 0.01);
    e.zoomcancelButtonClick_entity();
    EXPECT_EQ(e.store.kakudaiflag, 0);
    EXPECT_DOUBLE_EQ(e.view.bpixelpermm, e.view.basepixelpermm);
}

TEST(PageCommands, InsertAfterTheCurrentPageAndDelete) {
    pefixture::MessageCatcher messages;
    Engine e;
    auto mark = [&](int pg, const QString& text) {
        // The page is prepared before its text list is used.
        e.store.prepare_1_page(pg);
        tmoji* m = e.store.page(pg)->moji->ll(1).append();
        m->text = text;
        m->active = true;
    };
    e.store.pagecount = 3;
    mark(1, QStringLiteral("一"));
    mark(2, QStringLiteral("二"));
    mark(3, QStringLiteral("三"));
    e.store.currentpage = 2;
    ASSERT_TRUE(e.pageinsert());
    EXPECT_EQ(e.store.pagecount, 4);
    EXPECT_EQ(e.store.currentpage, 3);
    // The new page takes number 3 and is empty, and the former page 3 moves to 4. Elements are
    // counted from 1, so at(1) is the first text.
    EXPECT_EQ(e.store.page(3)->moji->ll(1).count(), 0);
    EXPECT_EQ(e.store.page(4)->moji->ll(1).at(1)->text, QStringLiteral("三"));

    ASSERT_TRUE(e.pagedelete());  // the empty page goes again
    EXPECT_EQ(e.store.pagecount, 3);
    EXPECT_EQ(e.store.currentpage, 3);
    EXPECT_EQ(e.store.page(3)->moji->ll(1).at(1)->text, QStringLiteral("三"));
    ASSERT_TRUE(e.pagedelete());  // the last page: the one before is shown
    EXPECT_EQ(e.store.pagecount, 2);
    EXPECT_EQ(e.store.currentpage, 2);
    e.store.currentpage = 1;
    ASSERT_TRUE(e.pagedelete());
    // Deleting page 1 moves the second page down into its number.
    EXPECT_EQ(e.store.page(1)->moji->ll(1).at(1)->text, QStringLiteral("二"));
    EXPECT_FALSE(e.pagedelete());
    // Finding this text as the first message also shows that the earlier insert and deletions
    // reported nothing.
    EXPECT_EQ(messages.messages.value(0), QStringLiteral("ページ数が１の場合にはこのメニューは無効です。"));
}

}  // namespace

namespace {

// Horizontal extent of dark ink in a box of the image.
QPair<int, int> darkColumns(const QImage& img, const QRect& box) {
    // Without dark ink the result stays (INT_MAX, -1), so callers must check that second is not
    // below first before using it. The box must lie inside the image.
    int lo = INT_MAX, hi = -1;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            if (qGray(img.pixel(x, y)) < 128) {
                lo = std::min(lo, x);
                hi = std::max(hi, x);
            }
    return {lo, hi};
}

}  // namespace

// On paper a table's cell text is printed as a one-line text centred in 90% of its cell: at its
// own width, not spread over the cell by blanks measured in another face.
TEST(PrintPage, TableCellTextsAreCentredAtTheirOwnWidth) {
    Engine e;
    thyou* t = e.store.page(1)->hyou->ll(1).append();
    // The cell spans 10 to 110 mm, which is pixels 100 to 1100 at ten pixels a millimetre; its
    // centre is column 600.
    t->x1mm = 10; t->y1mm = 10; t->x2mm = 110; t->y2mm = 30; t->gyousuu = 1; t->retusuu = 1;
    t->rrowheights = QStringLiteral(" 1.0000$#&"); t->rcolwidths = QStringLiteral(" 1.0000$#&");
    t->wakumm = 0.1; t->senmm = 0.1; t->mojisizemm = 6; t->fontname = QStringLiteral("ＭＳ Ｐゴシック");
    t->mojigun = QStringLiteral("iiii$%#"); t->active = true;
    PrintPageOptions o;
    o.dpi = 254;  // ten pixels a millimetre
    QImage img(1200, 400, QImage::Format_RGB32);
    img.setDotsPerMeterX(10000);
    img.setDotsPerMeterY(10000);
    img.fill(Qt::white);
    {
        // The painter lives in its own block so that painting has ended before the pixels are
        // read.
        QPainter p(&img);
        print_page(p, e, 1, o, [](const PictureRequest&) { return QImage(); });
    }
    // Inside the frame.
    const auto cols = darkColumns(img, QRect(110, 130, 980, 140));
    ASSERT_GE(cols.second, cols.first);
    QFont font = make_element_font(t->fontname, 10, 0, false);
    // The 6 mm text height is 60 pixels at this resolution, which replaces the size given to
    // make_element_font.
    font.setPixelSize(60);
    const double natural = QFontMetricsF(font, &img).horizontalAdvance(QStringLiteral("iiii"));
    // Spread over 90% of the cell, the ink would reach across about 900 pixels; the two extra
    // pixels only allow for rounding at the glyph edges.
    EXPECT_LE(cols.second - cols.first + 1, natural + 2);
    EXPECT_NEAR((cols.first + cols.second) / 2.0, 600, 6);
}

// Pictures on the printer: one missing from the drawing's own files is told and left out without
// counting; one of a delivery's medium is told and counted; a blank one is neither.
TEST(PrintPage, MissingPicturesAreToldAndOnlyThoseOfAMediumCounted) {
    pefixture::MessageCatcher messages;
    Engine e;
    e.hooks.pictureExists = [](const QString& f) { return f == QStringLiteral("/site/here.jpg"); };
    const struct {
        const char* file;
        int medium;
    } pictures[] = {{"/site/gone.jpg", 0}, {"/site/here.jpg", 0}, {"/cd/gone.jpg", 2}, {"blank.jpg", 0}};
    for (const auto& pic : pictures) {
        tgazou* g = e.store.page(1)->gazou->append();
        g->leftmm = 10, g->topmm = 10, g->widthmm = 40, g->heightmm = 30;
        g->filename = QString::fromLatin1(pic.file);
        g->mediabangou = pic.medium;
        g->active = true;
    }
    PrintPageOptions o;
    o.dpi = 100;
    QImage img(900, 1200, QImage::Format_RGB32);
    img.fill(Qt::white);
    int progress = 0;
    QStringList asked;
    {
        QPainter p(&img);
        print_page(
            p, e, 1, o,
            [&](const PictureRequest& r) {
                asked << r.filename;
                if (r.filename != QStringLiteral("/site/here.jpg")) return QImage();
                QImage pic(40, 30, QImage::Format_RGB32);
                pic.fill(Qt::red);
                return pic;
            },
            [&] { ++progress; });
    }
    // Only here.jpg, which was delivered, and the missing picture of medium 2 advance the counter.
    EXPECT_EQ(progress, 2);
    // The picture missing from the drawing's own files is dropped before the loader is asked. The
    // one on a medium is requested even though pictureExists denies it, and is reported after the
    // null image comes back.
    EXPECT_EQ(asked, (QStringList{QStringLiteral("/site/here.jpg"), QStringLiteral("/cd/gone.jpg")}));
    EXPECT_EQ(messages.messages,
              (QStringList{QStringLiteral("error #23423-1 /site/gone.jpgの画像ファイルがみつかりません。"),
                           QStringLiteral("error #23423-2 /cd/gone.jpgの画像ファイルがみつかりません。")}));
}

// Zooming a zoomed page again (a double click, a drag) never goes past 最大拡大率 of the whole
// page; moving the window at the cap keeps the scale.
TEST(Zoom, ZoomingAgainStopsAtTheMaximumOfTheWholePage) {
    pefixture::MessageCatcher messages;
    Engine e;
    pefixture::layout(e, 420, 594);
    e.view.maxzoompercent = 500;
    // The limit is a percentage of the whole-page scale, so 500 means five times basepixelpermm.
    // One step of 400 stays below it at four times; a second in full would give sixteen.
    const double cap = e.view.basepixelpermm * 5;
    for (int k = 0; k < 6; ++k) {
        ASSERT_TRUE(e.zoom_at(100, 100, 400));
        EXPECT_LE(e.view.bpixelpermm, cap * (1 + 1e-12)) << k;
    }
    EXPECT_DOUBLE_EQ(e.view.bpixelpermm, cap);
    EXPECT_TRUE(e.view.zoomCapped);
    // A window of 0.01 mm is tiny but not empty, so it is accepted, and the cap replaces the
    // enormous scale it would need.
    ASSERT_TRUE(e.kakudaiTimerTimer(100, 100, 100.01, 100.01));
    EXPECT_DOUBLE_EQ(e.view.bpixelpermm, cap);
    ASSERT_TRUE(e.kakudaihani_idou(40, 50));
    EXPECT_NEAR(e.view.bpixelpermm, cap, cap * 1e-9);
}
