/*
 * Checks the printing of thumbnail sheets, from the choice of sheets to the finished page. A plan
 * turns page range and copies into a list of sheet numbers or a message, thumb_cells gives each
 * picture's rectangle on a sheet in tenths of a millimetre, and paint_thumb_sheet draws it. The
 * last two tests paint real pictures and look for their edges at the places thumb_cells gives, so
 * drawing and geometry have to agree. The settings tests and those that write pictures run in a
 * fixture with a temporary folder.
 */
#include "ledger/thumbprint.h"

#include "../support/settingsfixture.h"
#include "../support/testjpeg.h"
#include "common/settings.h"

#include <QImageReader>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QDir>
#include <cmath>
#include <gtest/gtest.h>

using namespace t4;

TEST(ThumbPrint, SheetsAndPlan) {
    // Counts are rounded up. Layout 2 holds 8 pictures a sheet, so 97 need 13; layout 4 holds 32,
    // so 96 fill 3 sheets and the 97th opens a fourth.
    EXPECT_EQ(thumb_sheet_count(97, 2), 13);
    EXPECT_EQ(thumb_sheet_count(97, 4), 4);
    EXPECT_EQ(thumb_sheet_count(96, 4), 3);
    EXPECT_EQ(thumb_sheet_count(1, 8), 1);

    struct Case {
        int from, to, copies;
        std::vector<int> sheets;
        QString message;
    };
    // With 97 pictures at 32 a sheet there are 4 sheets. A last page of 999 is cut down to 4,
    // copies repeat the whole range (2, 3, 2, 3) rather than each sheet, and a refused range
    // leaves the list empty. A message left as {} stands for success, as a null QString equals an
    // empty one.
    const Case cases[] = {
        {1, 999, 1, {1, 2, 3, 4}, {}},
        {2, 3, 2, {2, 3, 2, 3}, {}},
        {5, 999, 1, {}, QString::fromUtf16(u"設定ミス　印刷最終頁は4です。これより印刷開始頁より大")},
        {3, 2, 1, {}, QStringLiteral("設定ミス　印刷最終頁が印刷開始頁より小")},
        {1, 4, 0, {}, QStringLiteral("設定ミス　部数が０")},
    };
    for (const Case& c : cases) {
        ThumbPrintOptions o;
        o.layout = 4;
        o.fromPage = c.from;
        o.toPage = c.to;
        o.copies = c.copies;
        std::vector<int> sheets;
        EXPECT_EQ(thumb_print_plan(97, o, sheets), c.message) << c.from << "-" << c.to;
        EXPECT_EQ(sheets, c.sheets) << c.from << "-" << c.to;
    }
    // Of these three values, 995 is replaced by the second argument, while 989 and 999 come back
    // unchanged.
    EXPECT_EQ(thumb_adjust_last_page(995, 2), 2);
    EXPECT_EQ(thumb_adjust_last_page(999, 2), 999);
    EXPECT_EQ(thumb_adjust_last_page(989, 2), 989);
}

// Copies and shifts beyond any sheet: refused before a sheet is listed.
TEST(ThumbPrint, HostileCopiesAndShiftsAreRefused) {
    struct Case { int copies; double x, y; const char* message; };
    // Both limits are inclusive, as the last case shows. NaN needs its own case because each
    // comparison with it is false, so a check for "too small or too large" alone would let it
    // pass.
    const Case cases[] = {
        {2147483647, 0, 0, "設定ミス　部数は999までです"},
        {1000, 0, 0, "設定ミス　部数は999までです"},
        {1, 1e300, 0, "印刷位置微調整データ入力ミス　-100～100(mm)の範囲で入力して下さい"},
        {1, 0, -100.5, "印刷位置微調整データ入力ミス　-100～100(mm)の範囲で入力して下さい"},
        {1, std::nan(""), 0, "印刷位置微調整データ入力ミス　-100～100(mm)の範囲で入力して下さい"},
        {999, 100, -100, ""},
    };
    for (const Case& c : cases) {
        ThumbPrintOptions o;
        o.fromPage = 1, o.toPage = 1, o.copies = c.copies, o.offsetX = c.x, o.offsetY = c.y;
        std::vector<int> sheets;
        EXPECT_EQ(thumb_print_plan(97, o, sheets), QString::fromUtf8(c.message)) << c.copies << " " << c.x;
        // One sheet is asked for, so an accepted plan has as many entries as copies, and a refused
        // one has none.
        EXPECT_EQ(sheets.size(), c.message[0] ? 0u : size_t(c.copies)) << c.copies;
    }
}

TEST(ThumbPrint, PaperAndCaptions) {
    EXPECT_TRUE(thumb_paper_ok(210, 297));
    EXPECT_FALSE(thumb_paper_ok(297, 210));        // landscape
    EXPECT_FALSE(thumb_paper_ok(215.9, 279.4));    // Letter
    // The last argument picks the caption: 0 gives the file name without its leading blank, 1 the
    // part before the first dot, not the last, and 2 no caption at all.
    EXPECT_EQ(thumb_caption(QStringLiteral("/a/ DSC.001.JPG"), 0), QStringLiteral("DSC.001.JPG"));
    EXPECT_EQ(thumb_caption(QStringLiteral("/a/DSC.001.JPG"), 1), QStringLiteral("DSC"));
    EXPECT_EQ(thumb_caption(QStringLiteral("/a/DSC.JPG"), 2), QString());
}

TEST(ThumbPrint, CellGeometry) {
    ThumbPrintOptions o;
    o.layout = 0;
    // Two of the five pictures fit on a sheet in layout 0. The rectangle starts at 325 and is 1600
    // wide, so its middle is 325 + 800 = 1125, or 112.5 mm.
    auto cells = thumb_cells(1, 5, o);
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_EQ(cells[0].rect, QRect(325, 300, 1600, 1197));  // centred on 112.5 mm
    o.layout = 4;
    o.offsetX = 1.5;
    o.offsetY = -2.0;
    // Sheet 1 takes pictures 1 to 32, so 8 of the 40 are left and the list ends with them instead
    // of holding empty cells. Shifts are given in millimetres and rectangles in tenths: 1.5 mm is
    // 15 units.
    cells = thumb_cells(2, 40, o);  // cells 33..40 on sheet 2
    ASSERT_EQ(cells.size(), 8u);
    EXPECT_EQ(cells[0].number, 33);
    EXPECT_EQ(cells[5].number, 38);  // row 2, column 2
    EXPECT_EQ(cells[5].rect, QRect(735, 609, 350, 262));
}

TEST(ThumbPrint, Title) {
    ThumbPrintOptions o;
    o.layout = 2;
    o.title = QStringLiteral("　工事写真　");  // trimmed to 4 characters
    ThumbTitle t;
    ASSERT_TRUE(thumb_title(1, o, t));
    // The title is centred with blanks. At 25 units a character the 1750 unit line holds 70, and
    // half of what 4 characters leave is (70 - 4) / 2 = 33.
    EXPECT_EQ(t.text, QString(33, QLatin1Char(' ')) + QStringLiteral("工事写真"));
    EXPECT_EQ(t.at, QPoint(250, 170));
    // The underline spans the text and a little more on both sides: from 1075 - 25 = 1050 to 1175
    // + 15 = 1190.
    EXPECT_EQ(t.underline, QLine(250 + 25 * 33 - 25, 225, 250 + 1750 - 25 * 33 + 15, 225));
    EXPECT_FALSE(thumb_title(2, o, t));  // first sheet only
    o.titlePages = 1;
    EXPECT_TRUE(thumb_title(2, o, t));
    o.layout = 0;
    o.title = QString(80, QChar(u'題'));
    // 80 characters are more than the line's 70, so no blanks go in front, and the underline
    // spreads 80 * 25 / 2 = 1000 units to each side of the middle at 1125.
    ASSERT_TRUE(thumb_title(1, o, t));
    EXPECT_EQ(t.text, o.title);  // no centring blanks
    EXPECT_EQ(t.underline, QLine(1125 - 1000 - 25, 225, 1125 + 1000 + 15, 225));
    // A title of nothing but blanks counts as no title, even on the first sheet.
    o.title = QStringLiteral("  ");
    EXPECT_FALSE(thumb_title(1, o, t));
}

class ThumbPrintFiles : public SettingsFixture {};

TEST_F(ThumbPrintFiles, SettingsRoundTrip) {
    // Nothing has been stored by this test yet, so these are the values that hold without stored
    // settings.
    ThumbPrintOptions o = read_thumbprint_settings();
    EXPECT_EQ(o.layout, 4);
    EXPECT_TRUE(o.gothic);
    o.layout = 2;
    o.gothic = false;
    o.offsetX = -1.04;
    o.offsetY = 3;
    o.title = QStringLiteral("表題");
    o.titlePages = 1;
    o.fileNames = 2;
    write_thumbprint_settings(o);
    // The text is padded to six characters, which is why the stored value is trimmed before it is
    // compared.
    EXPECT_EQ(thumb_offset_text(3), QStringLiteral("   3.0"));
    EXPECT_EQ(read_setting(QStringLiteral("印刷位置調整サムネール用"), QStringLiteral("y"), {}).trimmed(), QStringLiteral("3.0"));
    // The typeface is kept as a font name, not as a flag; gothic being off has to turn into this
    // name and back.
    EXPECT_EQ(read_setting(QStringLiteral("印刷フォント"), QStringLiteral("nameサムネール用"), {}), QStringLiteral("ＭＳ 明朝"));
    const ThumbPrintOptions r = read_thumbprint_settings();
    EXPECT_EQ(r.layout, 2);
    EXPECT_FALSE(r.gothic);
    EXPECT_DOUBLE_EQ(r.offsetX, -1.0);  // kept with one decimal
    EXPECT_EQ(r.title, QStringLiteral("表題"));
    EXPECT_EQ(r.titlePages, 1);
    EXPECT_EQ(r.fileNames, 2);
}

// Prints a PDF of 97 red pictures, renders it with pdftoppm and finds each picture's edges.
TEST_F(ThumbPrintFiles, PdfPositions) {
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty()) GTEST_SKIP() << "no pdftoppm";
    QStringList files;
    // 119 x 89 has almost the shape of the cells (1.337 to 1), so a picture that keeps its
    // proportions still reaches all four edges within the tolerance below.
    QImage red(119, 89, QImage::Format_RGB32);
    red.fill(QColor(255, 0, 0));
    for (int i = 1; i <= 97; ++i) {
        const QString f = tmp_.path() + QStringLiteral("/P%1.JPG").arg(i, 3, 10, QLatin1Char('0'));
        ASSERT_TRUE(testjpeg::writeImage(f, red, 95));
        files << f;
    }
    for (int layout : {2, 4, 0}) {
        ThumbPrintOptions o;
        o.layout = layout;
        o.offsetX = 1.5;
        o.offsetY = -1.0;
        o.title = QStringLiteral("写真");
        // Sheets 2 and 3 exist and are full in all three layouts, the smallest count being 4
        // sheets for layout 4. With two copies the plan is 2, 3, 2, 3.
        o.fromPage = 2;
        o.toPage = 3;
        o.copies = 2;
        std::vector<int> sheets;
        ASSERT_TRUE(thumb_print_plan(97, o, sheets).isEmpty());
        const QString pdf = tmp_.path() + QStringLiteral("/sheet%1.pdf").arg(layout);
        {
            // The inner block ends the painter and then the writer, in that order, so the PDF is
            // complete before pdftoppm opens it.
            QPdfWriter w(pdf);
            w.setResolution(600);
            w.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
            QPainter p(&w);
            for (size_t i = 0; i < sheets.size(); ++i) {
                // The writer starts out on its first page; a new page before the first sheet would
                // put a blank one in front and move all the others.
                if (i > 0) w.newPage();
                // The scale is painter units per millimetre, here 600 dpi over 25.4.
                paint_thumb_sheet(p, 600 / 25.4, sheets[i], files, o, nullptr);
            }
        }
        // Page 2 of the PDF is sheet 3 (first copy), page 3 is sheet 2 again.
        const QString out = tmp_.path() + QStringLiteral("/r%1").arg(layout);
        ASSERT_EQ(QProcess::execute(QStringLiteral("pdftoppm"),
                                    {QStringLiteral("-r"), QStringLiteral("254"), QStringLiteral("-f"), QStringLiteral("1"),
                                     QStringLiteral("-l"), QStringLiteral("4"), QStringLiteral("-png"), pdf, out}),
                  0);
        QDir dir(tmp_.path());
        // Four pages give one digit page numbers, so sorting by name is also page order.
        const QStringList pages = dir.entryList({QStringLiteral("r%1*.png").arg(layout)}, QDir::Files, QDir::Name);
        ASSERT_EQ(pages.size(), 4);  // 2 copies of 2 sheets
        for (int page = 0; page < 4; ++page) {
            const int sheet = sheets[page];
            const QImage img(dir.filePath(pages[page]));
            ASSERT_FALSE(img.isNull());
            // 254 dpi: one pixel is 0.1 mm.
            for (const ThumbCell& cell : thumb_cells(sheet, 97, o)) {
                // From the middle of the picture the search walks outwards in four directions
                // until the red stops. This needs a red start, hence the ASSERT below.
                const QPoint mid = cell.rect.center();
                // Loose limits, because JPEG coding and the rendering may shift the pure red a
                // little.
                auto isRed = [&](int x, int y) {
                    const QColor c = img.pixelColor(x, y);
                    return c.red() > 200 && c.green() < 80 && c.blue() < 80;
                };
                ASSERT_TRUE(isRed(mid.x(), mid.y())) << layout << " cell " << cell.number;
                int l = mid.x(), r = mid.x(), t = mid.y(), b = mid.y();
                while (isRed(l - 1, mid.y())) --l;
                while (isRed(r + 1, mid.y())) ++r;
                while (isRed(mid.x(), t - 1)) --t;
                while (isRed(mid.x(), b + 1)) ++b;
                // Two pixels are 0.2 mm. r and b are the last red pixels, so one is added to
                // compare them with left + width and top + height, the first positions outside the
                // cell.
                EXPECT_NEAR(l, cell.rect.left(), 2) << layout << " cell " << cell.number;
                EXPECT_NEAR(t, cell.rect.top(), 2) << layout << " cell " << cell.number;
                EXPECT_NEAR(r + 1, cell.rect.left() + cell.rect.width(), 2) << layout << " cell " << cell.number;
                EXPECT_NEAR(b + 1, cell.rect.top() + cell.rect.height(), 2) << layout << " cell " << cell.number;
            }
            // Cell numbers of the sheet: the expected pictures only.
            const auto cells = thumb_cells(sheet, 97, o);
            // For layout 4 and sheet 3 this is 32 * 2 + 1 = 65.
            EXPECT_EQ(cells.front().number, thumb_layout(layout).perSheet() * (sheet - 1) + 1);
        }
    }
}

// Portrait photos, stored upright or stored landscape with an EXIF orientation, keep their
// proportions and come out upright, centred in the landscape cell.
TEST_F(ThumbPrintFiles, PortraitPhotosKeepTheirShapeAndOrientation) {
    // Upright: the top half red, the bottom half blue, 60 x 80.
    QImage upright(60, 80, QImage::Format_RGB32);
    // Two colours show which way is up: a picture left lying on its side or turned upside down
    // wouldn't have red above blue in its middle column.
    upright.fill(Qt::blue);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x) upright.setPixelColor(x, y, Qt::red);
    struct Case {
        const char* name;
        QImage stored;
        int orientation;  // EXIF
        QImageIOHandler::Transformations read;
    };
    const Case cases[] = {
        {"portrait", upright, 1, QImageIOHandler::TransformationNone},
        // Stored turned a quarter anticlockwise; orientation 6 turns it back clockwise.
        {"orientation6", upright.transformed(QTransform().rotate(-90)), 6, QImageIOHandler::TransformationRotate90},
        // Stored turned a quarter clockwise; orientation 8 turns it back.
        {"orientation8", upright.transformed(QTransform().rotate(90)), 8, QImageIOHandler::TransformationRotate270},
    };
    QStringList files;
    for (const Case& c : cases) {
        const QString f = tmp_.path() + QStringLiteral("/%1.JPG").arg(QLatin1String(c.name));
        ASSERT_TRUE(testjpeg::writeOriented(f, c.stored, c.orientation)) << c.name;
        // Makes sure Qt sees the orientation in the written file; otherwise a wrong result further
        // down could come from the fixture and not from the painting.
        QImageReader check(f);
        ASSERT_EQ(check.transformation(), c.read) << c.name << ": the fixture's orientation is not read";
        files << f;
    }
    ThumbPrintOptions o;
    o.layout = 2;  // 78 mm cells
    // Title and captions are left out so that they don't add coloured pixels to a search that
    // takes whatever isn't white for picture.
    o.title.clear();
    o.fileNames = 2;
    QImage sheet(2100, 2970, QImage::Format_RGB32);  // 0.1 mm a pixel
    sheet.fill(Qt::white);
    {
        QPainter p(&sheet);
        // At 10 pixels a millimetre the rectangles from thumb_cells, in tenths of a millimetre,
        // can be used directly as pixel positions.
        paint_thumb_sheet(p, 10.0, 1, files, o, nullptr);
    }
    const std::vector<ThumbCell> cells = thumb_cells(1, static_cast<int>(files.size()), o);
    ASSERT_EQ(cells.size(), files.size());
    for (size_t i = 0; i < cells.size(); ++i) {
        const QRect cell = cells[i].rect;
        const QPoint mid = cell.center();
        auto coloured = [&](int x, int y) { return sheet.pixelColor(x, y) != QColor(Qt::white); };
        int l = mid.x(), r = mid.x();
        while (coloured(l - 1, mid.y())) --l;
        while (coloured(r + 1, mid.y())) ++r;
        // Both ends are coloured pixels, so one is added. A photo stretched to fill the cell would
        // measure about 780 here.
        const int width = r - l + 1;
        // The full cell height, three quarters of it as width.
        EXPECT_NEAR(width, cell.height() * 3.0 / 4.0, 4) << cases[i].name;
        EXPECT_NEAR((l + r) / 2.0, mid.x(), 3) << cases[i].name;
        // A quarter and three quarters down the cell are the middles of the red and the blue half,
        // well away from the line between them.
        const QColor top = sheet.pixelColor(mid.x(), cell.top() + cell.height() / 4);
        const QColor bottom = sheet.pixelColor(mid.x(), cell.top() + cell.height() * 3 / 4);
        EXPECT_GT(top.red(), 200) << cases[i].name << ": not upright";
        EXPECT_GT(bottom.blue(), 200) << cases[i].name << ": not upright";
    }
}
