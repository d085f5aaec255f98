#include "sorter/thumblayout.h"

#include <gtest/gtest.h>

using namespace sorter;

TEST(ThumbPaging, PageCountsAndRanges) {
    EXPECT_EQ(page_count(7, 6), 2);
    EXPECT_EQ(page_count(6, 6), 1);
    EXPECT_EQ(page_count(0, 6), 1);
    int first, last;
    page_range(2, 6, 7, &first, &last);
    EXPECT_EQ(first, 6);
    EXPECT_EQ(last, 7);  // one photo, five blank cells
    page_range(3, 6, 7, &first, &last);
    EXPECT_EQ(first, last);
}

TEST(ThumbLayout, SevenPhotosInThreeByTwoGiveTwoPages) {
    // Height chosen so that the pane holds two rows of three.
    const double W = 433, dpi = 96;
    const double g = W / 3 / 1.07, d = 10.0 / 72 * dpi;
    const double pitch = g * 0.75 * 1.07 + 2 * d;
    const PaneLayout L = make_pane_layout(1, 3, W, pitch * 2.2, 40, dpi);
    EXPECT_EQ(L.rows, 2);
    EXPECT_EQ(L.perPage(), 6);
    EXPECT_EQ(page_count(7, L.perPage()), 2);
    ASSERT_EQ(L.cells.size(), 6u);
    // Cells stay inside the pane and do not overlap along a row.
    for (size_t i = 0; i + 1 < L.cells.size(); ++i)
        if (i % 3 != 2) {
            EXPECT_LE(L.cells[i].cell.right(), L.cells[i + 1].cell.left());
        }
    EXPECT_LE(L.cells.back().cell.right(), W);
    EXPECT_GE(L.cells[0].nameLabel.top(), 40);
}

TEST(ThumbLayout, RoundedRowsShrinkCells) {
    const double W = 300, dpi = 96, d = 10.0 / 72 * dpi;
    const double g = W / 2 / 1.07;
    const double pitch = g * 0.75 * 1.07 + d;
    const PaneLayout L = make_pane_layout(2, 2, W, pitch * 2.7, 0, dpi);
    EXPECT_EQ(L.rows, 3);
    EXPECT_LT(L.cellHeight, 0.75 * g);
    EXPECT_NEAR(L.cellWidth, L.cellHeight / 0.75, 1e-9);
    EXPECT_LE(L.cells.back().cell.bottom(), pitch * 2.7 + 1);
}

TEST(ReducedPixel, Sizes) {
    EXPECT_EQ(reduced_size_units(0, 1024, 150.0 * 150), 4);
    EXPECT_EQ(reduced_size_units(0, 2048, 150.0 * 150), 16);
    EXPECT_EQ(reduced_size_units(0, 1024, 400.0 * 400), 19);
    EXPECT_EQ(reduced_size_units(7, 1024, 0), 7);
}

#include "sorter/mojidraw.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <functional>

TEST(CaptionText, SpreadOffsets) {
    // Fits: natural width, characters follow each other.
    EXPECT_EQ(sorter::spread_offsets("abcd", 40, 40), (std::vector<int>{0, 10, 20, 30}));
    // Wider box: the first starts at 0, gaps spread the rest; the last ends at the edge.
    const std::vector<int> s = sorter::spread_offsets("ab", 20, 100);
    EXPECT_EQ(s, (std::vector<int>{0, 90}));
    // One full-width character is centred.
    EXPECT_EQ(sorter::spread_offsets("写", 20, 100), (std::vector<int>{40}));
    // Half-width katakana counts one column like ASCII.
    EXPECT_EQ(sorter::spread_offsets("ｱｲ", 20, 20), (std::vector<int>{0, 10}));
    EXPECT_EQ(sorter::spread_offsets("写a", 30, 30), (std::vector<int>{0, 20}));
    EXPECT_TRUE(sorter::spread_offsets("", 0, 10).empty());
}

// The character width of a narrowed font is one secant step from the width found last; two
// trials that measure alike give the wider one with a beep and keep nothing.
TEST(CaptionText, CharacterWidthIsOneSecantStep) {
    const auto tenEach = [](int w) { return 10.0 * w; };
    struct Case {
        int kept, target;
        std::function<double(int)> widthAt;
        int result, keptAfter, beeps;
    } const cases[] = {
        {30, 400, tenEach, 40, 40, 0},                 // trials 20 and 40 measure 200 and 400
        {40, 300, tenEach, 30, 30, 0},                 // from the width kept last
        {12, 150, tenEach, 15, 15, 0},                 // the first trial is at least 10
        {30, 400, [](int) { return 50.0; }, 40, 30, 1},  // alike: the wider trial, nothing kept
        {30, 200, [](int w) { return 7.0 * w + 3; }, 28, 28, 0},  // 20 + round(57 × 20 ÷ 140)
    };
    for (const Case& c : cases) {
        int kept = c.kept, beeps = 0;
        EXPECT_EQ(sorter::charwidth_step(kept, c.target, c.widthAt, [&] { ++beeps; }), c.result) << c.kept << ' ' << c.target;
        EXPECT_EQ(kept, c.keptAfter) << c.kept << ' ' << c.target;
        EXPECT_EQ(beeps, c.beeps) << c.kept << ' ' << c.target;
    }
}

// At most 10000 characters are placed; a longer text is cut and says so.
TEST(CaptionText, SpreadPlacesAtMostTenThousandCharacters) {
    for (const int n : {1, 10000, 10001, 12000}) {
        bool cut = false;
        const std::vector<int> xs = sorter::spread_offsets(QString(n, QLatin1Char('a')), n, n, &cut);
        EXPECT_EQ(int(xs.size()), std::min(n, 10000)) << n;
        EXPECT_EQ(cut, n > 10000) << n;
    }
}

TEST(CaptionText, WindowsColours) {
    EXPECT_EQ(sorter::windowsColor(10066176), QColor(0, 153, 153));
    EXPECT_EQ(sorter::windowsColor(10027161), QColor(153, 0, 153));
    EXPECT_EQ(sorter::windowsColor(255), QColor(255, 0, 0));
}

#include "../sorterdata/recordingui.h"
#include "sorter/thumbimage.h"
#include "testjpeg.h"
#include <QImageReader>
#include <QScopeGuard>

TEST(ReducedPixel, LargePhotoCachedAtAboutFortyThousandPixels) {
    testsupport::TempDir tmp;
    sortertest::setupEnv(tmp.path());
    sortertest::RecordingUi ui;
    const QString photo = tmp.file("big.jpg");
    sortertest::makeJpeg(photo, 4000, 3000);
    const QString f = sorter::get_reducedpixel_filename(photo, 150.0 * 150, 1024);
    EXPECT_TRUE(f.startsWith(sorter::env().sortworkingfolder + "/画素数低減ファイル/"));
    const QImage img(f);
    EXPECT_EQ(img.size(), QSize(231, 173));
    EXPECT_EQ(sorter::thumbnail_for_cell(photo, 150, 1024).size(), QSize(231, 173));
    // A photo below a folder whose name ends in "spath" is shown as it is, without a copy.
    QDir().mkpath(tmp.file("spath"));
    const QString kept = tmp.file("spath/big.jpg");
    ASSERT_TRUE(QFile::copy(photo, kept));
    const QDir copies(sorter::env().sortworkingfolder + "/画素数低減ファイル");
    const QStringList before = copies.entryList(QDir::Files);
    EXPECT_EQ(sorter::get_reducedpixel_filename(kept, 150.0 * 150, 1024), kept);
    EXPECT_EQ(copies.entryList(QDir::Files), before);
    // Unreadable photo: reported, nothing shown.
    testsupport::writeBytes(tmp.file("bad.jpg"), "not a jpeg");
    EXPECT_TRUE(sorter::get_reducedpixel_filename(tmp.file("bad.jpg"), 100, 1024).isEmpty());
    ASSERT_FALSE(ui.infos.isEmpty());
    EXPECT_TRUE(ui.infos.last().startsWith("error #4993-3"));
}

// A BMP past Qt's allocation limit gets its copy; one whose decoding memory cannot be had is
// told "#4567" in one box naming it and its size, not an unreadable kind.
TEST(ReducedPixel, LargeBmpIsCopiedAndOneTooLargeForMemoryIsToldSo) {
    testsupport::TempDir tmp;
    sortertest::setupEnv(tmp.path());
    sortertest::RecordingUi ui;
    const int limit = QImageReader::allocationLimit();
    QImageReader::setAllocationLimit(1);
    const auto back = qScopeGuard([limit] { QImageReader::setAllocationLimit(limit); });
    QImage big(1000, 800, QImage::Format_RGB32);
    big.fill(Qt::blue);
    const QString bmp = tmp.file("big.bmp");
    ASSERT_TRUE(big.save(bmp, "BMP"));
    const QString f = sorter::get_reducedpixel_filename(bmp, 150.0 * 150, 1024);
    EXPECT_FALSE(f.isEmpty());
    EXPECT_FALSE(QImage(f).isNull());
    EXPECT_TRUE(ui.infos.isEmpty()) << ui.infos.join("|").toStdString();

    const QString huge = tmp.file("huge.bmp");
    ASSERT_TRUE(testjpeg::writeBmpHeader(huge, 12000, 12000));
    EXPECT_TRUE(sorter::get_reducedpixel_filename(huge, 150.0 * 150, 1024).isEmpty());
    ASSERT_EQ(ui.infos.size(), 1);
    EXPECT_TRUE(ui.infos[0].startsWith("#4567\r")) << ui.infos[0].toStdString();
    EXPECT_TRUE(ui.infos[0].contains(huge)) << ui.infos[0].toStdString();
    EXPECT_TRUE(ui.infos[0].contains(QStringLiteral("12000×12000画素"))) << ui.infos[0].toStdString();
    // Given a place for it, the message is handed back instead of shown.
    QString why;
    EXPECT_TRUE(sorter::get_reducedpixel_filename(huge, 150.0 * 150, 1024, &why).isEmpty());
    EXPECT_EQ(why, ui.infos[0]);
    EXPECT_EQ(ui.infos.size(), 1);
}

#include <QDir>
#include <csignal>
#include <sys/resource.h>

// A reduced copy replaces the older one whole: a write cut short (here by a file-size limit)
// leaves the older copy as it was and nothing beside it.
TEST(ReducedPixel, CopyCutShortLeavesTheOlderCopy) {
    testsupport::TempDir tmp;
    sortertest::setupEnv(tmp.path());
    sortertest::RecordingUi ui;
    const QString photo = tmp.file("big.jpg");
    sortertest::makeJpeg(photo, 4000, 3000);
    QDir().mkpath(tmp.file("copies"));
    const QString copy = tmp.file("copies/big.jpg");
    sortertest::makeJpeg(copy, 40, 30);
    const QByteArray old = testsupport::readBytes(copy);

    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    auto* const previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = before;
    small.rlim_cur = 100;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool made = sorter::make_reducedpixel_image(photo, copy, 4);
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, previous);

    EXPECT_FALSE(made);
    EXPECT_EQ(testsupport::readBytes(copy), old);
    EXPECT_EQ(QDir(tmp.file("copies")).entryList(QDir::Files | QDir::Hidden), QStringList{"big.jpg"});
    // Without the limit the copy is replaced.
    ASSERT_TRUE(sorter::make_reducedpixel_image(photo, copy, 4));
    EXPECT_EQ(QImage(copy).size(), QSize(231, 173));
}

#include <QPainter>

// The blank picture drawn once a cell size lands in each cell as drawing the picture into that
// cell would: same pixels at any place, for odd sizes, both window formats, a doubled screen and
// a screen scaled by a fraction; for a patterned picture and for pictures of one colour (the
// shipped blank picture is white), grey or coloured, with or without an alpha channel. A picture
// found white all over needs no drawing on a cell's white ground.
TEST(ThumbLayout, CellPictureDrawsAsThePictureDrawnIntoTheCell) {
    QImage pattern(97, 61, QImage::Format_RGB32);
    for (int y = 0; y < pattern.height(); ++y)
        for (int x = 0; x < pattern.width(); ++x) pattern.setPixel(x, y, qRgb((x * 37) % 256, (y * 53) % 256, (x * y) % 256));
    const auto plain = [](QImage::Format format, QColor colour) {
        QImage im(160, 120, format);
        im.fill(colour);
        return im;
    };
    // One pixel off a plain picture: drawn as a picture, not as its colour.
    QImage speck = plain(QImage::Format_Grayscale8, Qt::white);
    speck.setPixel(159, 119, qRgb(254, 254, 254));
    const struct {
        const char* name;
        QImage picture;
        bool white;
    } pictures[] = {
        {"pattern", pattern, false},
        {"white grey", plain(QImage::Format_Grayscale8, Qt::white), true},
        {"dark grey", plain(QImage::Format_Grayscale8, QColor(40, 40, 40)), false},
        {"white RGB", plain(QImage::Format_RGB32, Qt::white), true},
        {"coloured RGB", plain(QImage::Format_RGB32, QColor(12, 200, 77)), false},
        {"coloured ARGB", plain(QImage::Format_ARGB32, QColor(12, 200, 77)), false},
        {"half-transparent ARGB", plain(QImage::Format_ARGB32, QColor(12, 200, 77, 128)), false},
        {"white ARGB", plain(QImage::Format_ARGB32, Qt::white), false},  // not looked into
        {"white with a speck", speck, false},
        {"null", QImage(), false},
    };
    struct Case {
        QRect cell;
        QImage::Format format;
        qreal dpr;
    };
    const Case cases[] = {{QRect(0, 0, 160, 120), QImage::Format_RGB32, 1},
                          {QRect(7, 13, 161, 119), QImage::Format_ARGB32_Premultiplied, 1},
                          {QRect(33, 5, 48, 30), QImage::Format_RGB32, 1},
                          {QRect(3, 4, 211, 157), QImage::Format_ARGB32_Premultiplied, 2},
                          {QRect(4, 8, 161, 121), QImage::Format_RGB32, 1.25},
                          {QRect(2, 2, 99, 75), QImage::Format_RGB32, 1.5}};
    for (const auto& [name, picture, white] : pictures) {
        EXPECT_EQ(sorter::picture_is_white(picture), white) << name;
        if (picture.isNull()) continue;
        for (const Case& c : cases) {
            const auto target = [&] {
                QImage im(QSize(260, 200) * c.dpr, c.format);
                im.setDevicePixelRatio(c.dpr);
                im.fill(Qt::lightGray);
                return im;
            };
            QImage direct = target(), cached = target();
            {
                QPainter p(&direct);
                p.setRenderHint(QPainter::SmoothPixmapTransform);
                p.fillRect(c.cell, Qt::white);
                p.drawImage(c.cell, picture);
            }
            {
                QPainter p(&cached);
                p.setRenderHint(QPainter::SmoothPixmapTransform);
                p.fillRect(c.cell, Qt::white);
                p.drawImage(c.cell.topLeft(), sorter::cell_picture(picture, c.cell.size(), c.dpr));
            }
            EXPECT_EQ(direct, cached) << name << ' ' << c.cell.x() << ',' << c.cell.y() << ' ' << c.cell.width() << 'x'
                                      << c.cell.height() << " at " << c.dpr;
            if (white) {
                QImage ground = target();
                QPainter(&ground).fillRect(c.cell, Qt::white);
                EXPECT_EQ(direct, ground) << name << ' ' << c.cell.width() << 'x' << c.cell.height() << " at " << c.dpr;
            }
        }
    }
}

// A cell's frame has the pixels of a one-pixel pen drawing the cell less one pixel, on plain and
// scaled screens, at odd places and sizes, down to cells one pixel wide or high, and under a
// painter moved by a whole or a half pixel.
TEST(ThumbLayout, CellFrameDrawsAsAOnePixelPen) {
    const QRect cells[] = {QRect(0, 0, 160, 120), QRect(7, 13, 161, 119), QRect(33, 5, 48, 30), QRect(3, 4, 2, 2),
                           QRect(3, 4, 1, 9),     QRect(3, 4, 9, 1),      QRect(5, 5, 1, 1)};
    const QPointF moves[] = {QPointF(0, 0), QPointF(3, 4), QPointF(0.5, 0)};
    for (const qreal dpr : {1.0, 1.25, 2.0})
        for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied})
            for (const QPointF& move : moves)
                for (const QRect& cell : cells) {
                    const auto target = [&] {
                        QImage im(QSize(200, 160) * dpr, format);
                        im.setDevicePixelRatio(dpr);
                        im.fill(Qt::white);
                        return im;
                    };
                    QImage pen = target(), frame = target();
                    {
                        QPainter p(&pen);
                        p.translate(move);
                        p.setPen(Qt::darkGray);
                        p.drawRect(cell.adjusted(0, 0, -1, -1));
                    }
                    {
                        QPainter p(&frame);
                        p.translate(move);
                        sorter::draw_cell_frame(p, cell, Qt::darkGray);
                        EXPECT_EQ(p.pen().color(), QColor(Qt::darkGray));
                    }
                    EXPECT_EQ(pen, frame) << cell.x() << ',' << cell.y() << ' ' << cell.width() << 'x' << cell.height()
                                          << " at " << dpr << " moved " << move.x() << ',' << move.y();
                }
}

// An empty caption, centred or not, leaves its box filled and nothing else.
TEST(CaptionText, EmptyTextFillsItsBox) {
    for (const int mode : {0, 2}) {
        sorter::tmoji m;
        m.leftmm = 4;
        m.topmm = 3;
        m.widthmm = 120;
        m.fontsizemm = 14;
        m.mode = mode;
        QImage im(140, 24, QImage::Format_RGB32);
        im.fill(Qt::white);
        QPainter p(&im);
        sorter::displaymoji(p, m, Qt::blue, Qt::red);
        p.end();
        QImage filled(140, 24, QImage::Format_RGB32);
        filled.fill(Qt::white);
        QPainter f(&filled);
        f.fillRect(QRect(4, 3, 120, 14), Qt::blue);
        f.end();
        EXPECT_EQ(im, filled) << mode;
    }
}

namespace {

// The columns of the image that hold dark ink.
std::pair<int, int> inkColumns(const QImage& im) {
    int first = -1, last = -1;
    for (int x = 0; x < im.width(); ++x)
        for (int y = 0; y < im.height(); ++y)
            if (qGray(im.pixel(x, y)) < 128) {
                if (first < 0) first = x;
                last = x;
                break;
            }
    return {first, last};
}

}  // namespace

// A text twice as wide as its box is drawn with a narrowed font from the box's left edge to its
// right edge; one that fits keeps its natural width from the left. The font takes the whole
// points of the height, as the screen's dots per inch make them.
TEST(CaptionText, WideTextFillsItsBoxAndAFittingOneKeepsItsWidth) {
    sorter::tmoji m;
    m.leftmm = 10;
    m.topmm = 2;
    m.fontsizemm = 14;
    m.fontname = QStringLiteral("ＭＳ ゴシック");
    m.widthmm = 120;
    const auto draw = [&](const QString& text) {
        m.text = text;
        QImage im(200, 20, QImage::Format_RGB32);
        im.fill(Qt::white);
        QPainter p(&im);
        p.setRenderHint(QPainter::TextAntialiasing, false);
        EXPECT_FALSE(sorter::displaymoji(p, m, Qt::white, Qt::black));
        p.end();
        return im;
    };
    const QString wide = QStringLiteral("工事写真の仕分け先フォルダ名がとても長い");
    ASSERT_GT(sorter::getstdtextwidth(m.fontname, wide, false, 0, m.fontsizemm), 2 * m.widthmm);
    const auto [first, last] = inkColumns(draw(wide));
    EXPECT_GE(first, 10);
    EXPECT_LE(first, 13);
    EXPECT_LE(last, 10 + 120);
    EXPECT_GE(last, 10 + 120 - 4);

    const QString fits = QStringLiteral("IMG");
    const int natural = int(sorter::getstdtextwidth(m.fontname, fits, false, 0, m.fontsizemm) + 0.49);
    const auto [f2, l2] = inkColumns(draw(fits));
    EXPECT_GE(f2, 10);
    EXPECT_LE(f2, 13);
    EXPECT_LE(l2, 10 + natural + 1);
    EXPECT_LT(l2, 10 + 60);

    // Whole points: at 96 dots per inch a 14-pixel text is drawn at 10 points, 13.3 pixels.
    if (sorter::logpixelsx() == 96)
        for (const auto& [h, points] : {std::pair{14.0, 10}, std::pair{16.0, 12}, std::pair{13.2, 10}, std::pair{12.6, 9}})
            EXPECT_EQ(sorter::moji_points(h), points) << h;
}
