// Thumbnail sheets: the grid of the thumbnail dialogs, its template pages and the sheets laid
// out from a registered template.
#include "inforecorder.h"
#include "pageengine/engine.h"
#include "pageengine/gazou.h"
#include "pageengine/pagetext.h"
#include "pageengine/painter.h"
#include "pageengine/textdraw.h"
#include "testjpeg.h"
#include "testsupport.h"
#include "views/detailpages.h"
#include "views/templatepage.h"
#include "views/thumbpages.h"
#include "platform/cp932.h"
#include "platform/linereader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace viewer;

namespace {

// A delivery folder with photos under photo/pic and drawings under photo/dra.
struct Delivery {
    // TempDir comes before d because both folder fields of d are derived from its path in the
    // constructor, and the files the helpers write live under it.
    testsupport::TempDir dir;
    deliverystate d;

    // under: a folder of dir the delivery is kept in; empty: dir itself.
    explicit Delivery(const QString& under = {}) {
        // With under set to "Disk1", the delivery is dir/Disk1 while programfolder stays dir
        // itself. That leaves room in dir for a file that has to lie beside the delivery folder,
        // such as the file-link list.
        d.deliveryfolder = under.isEmpty() ? dir.path() : dir.file(under);
        d.programfolder = dir.path();
        d.xmlindexcfunc.koujimeisyou = QStringLiteral("○○川護岸工事");
    }
    // Photos P0000001.JPG.. of w × h pixels; every `rep`-th one (from the first) representative.
    void addPhotos(int count, int w = 64, int h = 48, int rep = 0) {
        for (int i = 0; i < count; ++i) {
            tsdata p;
            // The file number continues from the list's present size, so a second call adds new
            // names instead of overwriting files. Title and place count from 1 within the call:
            // after 3 photos, the next call starts with P0000004.JPG titled 写真1.
            p.syasinfilemei = QStringLiteral("P%1.JPG").arg(d.xmlphotofunc.xmlsdatasuu() + 1, 7, 10, QLatin1Char('0'));
            p.syasintitle = QStringLiteral("写真%1").arg(i + 1);
            p.kousyu = QStringLiteral("道路土工");
            p.satueikasyo = QStringLiteral("No.%1").arg(i + 1);
            // The rep > 0 test comes first so that the default 0 marks no photo and is never used
            // as a divisor. With count 40 and rep 20, i = 0 and i = 20 match, which are photos 1
            // and 21.
            p.daihyousyasin = rep > 0 && i % rep == 0 ? QStringLiteral("1") : QStringLiteral("0");
            // The picture is written for real, since the builders report a listed photo whose file
            // is absent. Tests that want a missing photo delete the file afterwards and leave the
            // list entry standing.
            testjpeg::write(d.deliveryfolder + QStringLiteral("/photo/pic/") + p.syasinfilemei, w, h);
            d.xmlphotofunc.xmlsdata.push_back(p);
        }
    }
    void addDrawings(int count) {
        for (int i = 1; i <= count; ++i) {
            const QString name = QStringLiteral("D%1.JPG").arg(i, 7, 10, QLatin1Char('0'));
            // Drawings go under dir itself, not under deliveryfolder, so this helper belongs with
            // a Delivery made without a subfolder.
            testjpeg::write(dir.file(QStringLiteral("photo/dra/") + name), 80, 60);
            // The list entry is the file name behind a two-character prefix, "01D0000001.JPG" for
            // the first. Captions are expected without that prefix. The two lists run in parallel:
            // drawing 7 is paired with "(7,17)".
            d.sankouzulist << QStringLiteral("01") + name;
            d.sankouzuphotonolist << QStringLiteral("(%1,%2)").arg(i).arg(i + 10);
        }
    }
};

thumblayout photoLayout(int cols, int rows, QStringList items = {QStringLiteral("写真ファイル名"), QStringLiteral("写真タイトル")}) {
    thumbinput in;
    in.yousi = QStringLiteral("A4");
    in.tateyoko = QStringLiteral("縦");
    in.upper = QStringLiteral("10.0");
    in.lower = QStringLiteral("5.0");
    in.left = QStringLiteral("15.0");
    in.right = QStringLiteral("5.0");
    // Gaps are percentages of the cell size, not millimetres: 10 makes a column take 1.1 cell
    // widths.
    in.spacex = in.spacey = QStringLiteral("10");
    in.cols = cols;
    in.rows = rows;
    in.items = items;
    const thumbcheck r = checkk(in, thumbkind::photo);
    // EXPECT rather than ASSERT, because the fatal gtest macros return without a value and cannot
    // be used in a function that returns a layout. After a refusal the caller therefore still goes
    // on with r.layout.
    EXPECT_TRUE(r.ok) << r.message.toStdString();
    return r.layout;
}

thumblayout drawingLayout(int cols, int rows) {
    // The input is checked as a photo sheet without items and turned into a drawing sheet
    // afterwards. A drawing sheet needs no items, as its two caption lines are the file name and
    // the number pair.
    thumblayout l = photoLayout(cols, rows, {});
    l.kind = thumbkind::drawing;
    return l;
}

QString text(pe::Engine& e, int page, int layer, int no) {
    const pe::tmoji* m = moji_at(e.store, page, layer, no);
    return m ? m->text : QStringLiteral("<none>");
}

int activeImages(pe::Engine& e, int page) {
    int n = 0;
    const pe::Page* p = e.store.page(page);
    // Pictures are numbered from 1. The test of p in the loop condition makes a page that does not
    // exist count as 0. Inactive pictures still take up a number, so nnsuu() can be larger than
    // the result.
    for (int k = 1; p && k <= p->gazou->nnsuu(); ++k) n += p->gazou->nn(k)->active ? 1 : 0;
    return n;
}

// Page `page` printed into an image at 4 pixels a millimetre; kept as PNG when TESSEL_VIEWS_PDF
// names a folder.
QImage printed(pe::Engine& e, int page, const QString& keepName) {
    constexpr double kPxPerMm = 4;
    // Sizes are cut to whole pixels: A4 portrait becomes 840 × 1188. Callers that probe a pixel
    // multiply millimetres by the same 4, so a change of kPxPerMm has to be carried into them.
    QImage img(int(e.store.paperwidthmm * kPxPerMm), int(e.store.paperheightmm * kPxPerMm), QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    // The engine is left changed: page stays the current page and the print scale keeps its new
    // value after the call.
    e.store.currentpage = page;
    e.view.print.printpixelpermm = kPxPerMm;
    pe::DrawContext dc;
    dc.engine = &e;
    dc.view = -1;
    dc.pageImage = false;
    dc.ppi = 96;
    pe::render_page(p, e, dc, pe::standard_render_hooks());
    // The painter has to be finished before the image is saved or returned, because a QImage must
    // not be copied or handed on while a painter is still active on it.
    p.end();
    const QString keep = QString::fromUtf8(qgetenv("TESSEL_VIEWS_PDF"));
    if (!keep.isEmpty()) {
        QDir().mkpath(keep);
        img.save(keep + QLatin1Char('/') + keepName + QStringLiteral(".png"));
    }
    return img;
}

// Active texts of layer 5 whose drawn width leaves their box, or that leave the paper.
QStringList captionsOutside(pe::Engine& e, int page) {
    QStringList out;
    const pe::Page* p = e.store.page(page);
    for (int layer = 1; layer <= pe::kLayerCount; ++layer)
        for (int n = 1; n <= p->moji->ll(layer).count(); ++n) {
            const pe::tmoji* m = p->moji->ll(layer).at(n);
            // Inactive and empty texts are passed over, so the blanked captions of unused places
            // are not reported.
            if (!m->active || m->text.isEmpty()) continue;
            const double w = pe::getstdtextwidth(m->fontsizemm, m->fontname, m->styleno, false, m->text);
            // The width test holds for layer 5 only, with 0.01 mm allowed for rounding; the paper
            // test holds for every layer. Downwards one font height is counted, not the height of
            // the box. An entry reads "5/3 text": layer, number in the layer, content.
            if ((layer == 5 && w > m->widthmm + 0.01) || m->leftmm < 0 || m->topmm < 0 ||
                m->leftmm + m->widthmm > e.store.paperwidthmm || m->topmm + m->fontsizemm > e.store.paperheightmm)
                out << QStringLiteral("%1/%2 %3").arg(layer).arg(n).arg(m->text);
        }
    return out;
}

}  // namespace

TEST(ThumbGrid, A4PortraitThreeByFiveCellsFollowTheRows) {
    // The margins leave 190 × 282 mm. Five rows with two caption lines of 3.5 mm take 35 mm, and a
    // further 15 mm are not available to the rows, which gives the 232 mm below. 232 / 5.5 = 42.18
    // mm is the height and 4/3 of it the width, 56.24 mm.
    const thumblayout lay = photoLayout(3, 5);
    thumbcell c;
    QString refusal;
    ASSERT_TRUE(thumb_cell_size(lay, 210, 297, c, refusal));
    // Width from the columns 190 / 3.3 = 57.58 is wider than the rows allow: 232 / 5.5 × 4/3.
    EXPECT_NEAR(c.pw, 56.24, 0.005);
    EXPECT_NEAR(c.ph, 42.18, 0.005);
    // Rows limit the size here, so the vertical gap stays as entered and only the horizontal one
    // grows: 190 / (3 × 56.24) = 1.126, a gap of about 12.6 % instead of 10.
    EXPECT_DOUBLE_EQ(c.gy, 10);
    // The horizontal gap is stretched so the three columns fill the width between the margins.
    EXPECT_NEAR(lay.leftmm + 3 * c.pw * (1 + c.gx / 100), 210 - lay.rightmm, 1e-9);
    // Half a gap lies on either side of a cell, hence the division by 200: the first cell starts
    // about 3.5 mm right of the 15 mm margin.
    EXPECT_NEAR(thumb_cell_x(lay, c, 0), 15 + c.pw * c.gx / 200, 1e-9);
    EXPECT_NEAR(thumb_cell_y(lay, c, 1) - thumb_cell_y(lay, c, 0), c.ph * 1.1 + 2 * 3.5, 1e-9);
}

TEST(ThumbGrid, CellsUnderOneMillimetreAreRefused) {
    thumblayout lay = photoLayout(30, 30);
    thumbcell c;
    QString refusal;
    // 300 columns leave 190 / 330 = 0.58 mm a cell, under the 1 mm limit. The 30 columns of the
    // layout before this change would have given 5.8 mm.
    lay.cols = 300;
    EXPECT_FALSE(thumb_cell_size(lay, 210, 297, c, refusal));
    EXPECT_EQ(refusal, QStringLiteral("現在の条件では各写真の寸法が1mmX0.75mm以下で小さ過ぎます。条件を変更して下さい。"));
    lay.cols = 3;
    lay.gx = -100;  // empties the divisor
    EXPECT_FALSE(thumb_cell_size(lay, 210, 297, c, refusal));
    // 80 rows with two caption lines of 3.5 mm need 560 mm for the captions alone, more than the
    // paper is high, so no height remains for pictures. The message names drawings instead of
    // photos, which shows it follows the layout's kind.
    lay = drawingLayout(3, 80);
    EXPECT_FALSE(thumb_cell_size(lay, 210, 297, c, refusal));
    EXPECT_EQ(refusal, QStringLiteral("現在の条件では各参考図の寸法が1mmX0.75mm以下で小さ過ぎます。条件を変更して下さい。"));
}

TEST(ThumbGrid, ChecksOfTheFields) {
    struct Case {
        const char* name;
        std::function<void(thumbinput&)> edit;
        QString message;  // empty: accepted
    };
    const QStringList six = {QStringLiteral("写真ファイル名"), QStringLiteral("写真タイトル"), QStringLiteral("撮影箇所"),
                             QStringLiteral("工種"), QStringLiteral("種別"), QStringLiteral("細別")};
    // Each case spoils or varies one field of an otherwise valid input. Six items is the upper
    // limit and seven is refused. Numbers must be in half-width characters, so "１５" fails, as does
    // "1O", which ends in a letter; leading blanks are accepted.
    const std::vector<Case> cases = {
        {"six items", [&](thumbinput& in) { in.items = six; }, QString()},
        {"seven items", [&](thumbinput& in) { in.items = six + QStringList{QStringLiteral("代表写真")}; },
         QStringLiteral("表示するデータが７つ以上です。\n６つ以下にして下さい。")},
        {"margin with a full-width digit", [](thumbinput& in) { in.left = QStringLiteral("１５"); },
         QStringLiteral("余白入力ミス。半角実数でない所があります。")},
        {"empty bottom margin", [](thumbinput& in) { in.lower.clear(); },
         QStringLiteral("余白入力ミス。半角実数でない所があります。")},
        {"gap not a number", [](thumbinput& in) { in.spacey = QStringLiteral("1O"); },
         QStringLiteral("最小間隔入力ミス。半角実数でない所があります。")},
        {"no rows", [](thumbinput& in) { in.rows = 0; }, QStringLiteral("行数や列数は１以上でなければいけません。")},
        {"stored margin with blanks", [](thumbinput& in) { in.upper = QStringLiteral("   10.0"); }, QString()},
    };
    // The input is built anew for each case and edited last, so no case inherits the change of the
    // one before it. The layout is looked at only after acceptance, where B4 landscape must give
    // 363 × 257 mm.
    for (const Case& c : cases) {
        thumbinput in;
        in.yousi = QStringLiteral("B4");
        in.tateyoko = QStringLiteral("横");
        in.upper = in.lower = in.left = in.right = QStringLiteral("5");
        in.spacex = in.spacey = QStringLiteral("10");
        c.edit(in);
        const thumbcheck r = checkk(in, thumbkind::photo);
        EXPECT_EQ(r.ok, c.message.isEmpty()) << c.name;
        EXPECT_EQ(r.message, c.message) << c.name;
        if (r.ok) {
            EXPECT_DOUBLE_EQ(r.layout.paperw, 363) << c.name;
            EXPECT_DOUBLE_EQ(r.layout.paperh, 257) << c.name;
        }
    }
    // Drawing sheets have no display items: seven are no reason to refuse.
    thumbinput in;
    // No paper name or orientation is set, which is accepted and reported as haspaper false; such
    // a layout takes the paper size the engine already has. The twelve items change nothing: a
    // drawing sheet still has two caption lines.
    in.upper = in.lower = in.left = in.right = in.spacex = in.spacey = QStringLiteral("1");
    in.items = six + six;
    const thumbcheck r = checkk(in, thumbkind::drawing);
    EXPECT_TRUE(r.ok);
    EXPECT_FALSE(r.layout.haspaper);
    EXPECT_EQ(r.layout.lines(), 2);
}

TEST(ThumbGrid, ThirtyOnePhotosGiveThreeNumberedPages) {
    Delivery f;
    f.addPhotos(31);
    pe::Engine e;
    // 15 places a page split 31 photos into 15, 15 and 1. The single photo on page 3 shows that
    // picture and caption numbers start again at 1 on a new page.
    ASSERT_TRUE(prepare_thumbnail_grid(f.d, e, photoLayout(3, 5)));
    ASSERT_EQ(e.store.pagecount, 3);
    EXPECT_EQ(e.store.currentpage, 1);
    for (int p = 1; p <= 3; ++p) {
        EXPECT_EQ(text(e, p, 9, 1), QStringLiteral("%1/3").arg(p));
        EXPECT_EQ(text(e, p, 8, 1), QStringLiteral("○○川護岸工事"));
        EXPECT_EQ(text(e, p, 7, 1), QStringLiteral("PHOTO.XML関係写真"));
    }
    EXPECT_EQ(activeImages(e, 1), 15);
    EXPECT_EQ(activeImages(e, 3), 1);
    // Two caption lines a photo, item name first (項目名表示 on).
    EXPECT_EQ(text(e, 3, 5, 1), QStringLiteral("写真ファイル名：P0000031.JPG"));
    EXPECT_EQ(text(e, 3, 5, 2), QStringLiteral("写真タイトル：写真31"));
    // The grid creates captions only for photos that exist, so after the two lines of photo 31
    // there is no third text object at all.
    EXPECT_EQ(text(e, 3, 5, 3), QStringLiteral("<none>"));
    EXPECT_TRUE(e.store.page(3)->gazou->nn(1)->filename.endsWith(QStringLiteral("photo/pic/P0000031.JPG")));
    EXPECT_DOUBLE_EQ(e.store.paperwidthmm, 210);
    // The store's own margin is zero because the layout's margins are already part of the cell
    // positions; a margin here as well would move the cells twice.
    EXPECT_DOUBLE_EQ(e.store.leftmarginmm, 0);
    // Marker lines at the top and below the last row: the rows fill the page down to its margin.
    const pe::tline* top = line_at(e.store, 2, 5, 1);
    const pe::tline* bottom = line_at(e.store, 2, 5, 2);
    ASSERT_TRUE(top && bottom);
    EXPECT_EQ(bottom->color, 0xFFFFFE);
    EXPECT_DOUBLE_EQ(top->startymm, 0);
    EXPECT_NEAR(bottom->startymm, 297 - 5, 1e-9);
    // On a sheet 210 mm wide the line runs from 0.5 to 0.8 of the width, 105 to 168 mm.
    EXPECT_DOUBLE_EQ(bottom->startxmm, 105);
    EXPECT_DOUBLE_EQ(bottom->endxmm, 168);
}

TEST(ThumbGrid, PicturesAreFittedIntoTheirCell) {
    struct Case {
        int w, h;
        double left, top, width, height;  // relative to the cell
    };
    // A 61.6 mm wide sheet of one column at 10 %: cells of 56 × 42 mm.
    const std::vector<Case> cases = {
        {300, 400, (56 - 31.5) / 2, 0, 31.5, 42},     // portrait: as high as the cell, centred
        {400, 200, 0, (42 - 28) / 2.0 + 0.5, 56, 28},  // wide: as wide as the cell
        {400, 300, 0, 0.5, 56, 42},
    };
    for (const Case& c : cases) {
        Delivery f;
        f.addPhotos(1, c.w, c.h);
        pe::Engine e;
        // This has to be set before the grid is built. With haspaper false the layout brings no
        // paper size, so the cell comes from this width: 61.6 / 1.1 = 56 mm, with both side
        // margins at 0.
        e.store.paperwidthmm = 61.6;
        thumblayout lay = photoLayout(1, 1, {QStringLiteral("写真ファイル名")});
        lay.haspaper = false;
        lay.leftmm = lay.rightmm = 0;
        ASSERT_TRUE(prepare_thumbnail_grid(f.d, e, lay));
        thumbcell cell;
        QString refusal;
        ASSERT_TRUE(thumb_cell_size(lay, 61.6, 297, cell, refusal));
        ASSERT_NEAR(cell.pw, 56, 1e-9);
        const double x = thumb_cell_x(lay, cell, 0), y = thumb_cell_y(lay, cell, 0);
        const pe::tgazou* g = e.store.page(1)->gazou->nn(1);
        EXPECT_NEAR(g->leftmm - x, c.left, 1e-9) << c.w << "x" << c.h;
        EXPECT_NEAR(g->topmm - y, c.top, 1e-9) << c.w << "x" << c.h;
        EXPECT_NEAR(g->widthmm, c.width, 1e-9) << c.w << "x" << c.h;
        EXPECT_NEAR(g->heightmm, c.height, 1e-9) << c.w << "x" << c.h;
        // The caption hangs from the bottom of the cell, not of the picture, so it stands at the
        // same height for a 28 mm high picture as for a 42 mm one.
        EXPECT_NEAR(moji_at(e.store, 1, 5, 1)->topmm, y + 42 + 0.5, 1e-9);
    }
}

// A delivery kept in a folder whose name holds what separates the page text's fields, or what its
// file cannot hold: a photo of the thumbnail page opens its detail page (which keeps the thumbnail
// page as page text to go back to) with the photo drawn, and 戻る gives back the thumbnail page
// with every picture found where it is.
TEST(ThumbGrid, APhotoOpensItsDetailWhateverFolderTheDeliveryIsIn) {
    for (const char* folder : {"写真&$1", "単価$#", "a$%#b", "x$#&y", "#", "%41", "改\n行", "写真é"}) {
        SCOPED_TRACE(folder);
        Delivery f(QString::fromUtf8(folder) + QStringLiteral("/Disk1"));
        // The detail page is opened with the program data of the source tree, while the photos
        // stay in the temporary folder. This replaces the constructor's value and must come before
        // show_photo_1mai_syousai.
        f.d.programfolder = testsupport::sourceDir() + QStringLiteral("/data/tessel4viewer");
        f.addPhotos(2, 160, 120);
        pe::Engine e;
        ASSERT_TRUE(prepare_thumbnail_grid(f.d, e, photoLayout(3, 2)));
        // Both paths are held as copies, since opening the detail replaces the page they come
        // from. They are the yardstick for the way there and back.
        const QString first = e.store.page(1)->gazou->nn(1)->filename;
        const QString second = e.store.page(1)->gazou->nn(2)->filename;
        // Guards the test itself: unless the odd folder name is really part of the path, the
        // comparisons below would prove nothing about separators.
        ASSERT_TRUE(first.contains(QString::fromUtf8(folder)));
        ASSERT_TRUE(QFileInfo(first).isFile());

        InfoRecorder info;
        ASSERT_TRUE(show_photo_1mai_syousai(f.d, e, first)) << info.shown.join('|').toStdString();
        EXPECT_TRUE(info.shown.isEmpty()) << info.shown.join('|').toStdString();
        EXPECT_TRUE(f.d.detail.flag_syasinsyousai);
        const pe::tgazou& g = *e.store.current()->gazou->nn(1);
        EXPECT_EQ(g.filename, first);
        const QImage img = printed(e, e.store.currentpage, QStringLiteral("detail"));
        const QColor got = img.pixelColor(int((g.leftmm + g.widthmm / 2) * 4), int((g.topmm + g.heightmm / 2) * 4));
        // The pixel in the middle of the picture must be near the colour the test JPEGs have by
        // default. The three channel differences are added and may come to just under 40, which
        // leaves room for JPEG loss but not for white paper or a missing picture.
        EXPECT_LT(std::abs(got.red() - 40) + std::abs(got.green() - 120) + std::abs(got.blue() - 200), 40);

        // Coming back rebuilds the thumbnail page from its page text. A separator or line break in
        // a path that was not protected would cut the path or shift the fields after it, and the
        // two comparisons would fail.
        EXPECT_EQ(modoru_from_detail(f.d, e, false), detailreturn::page);
        EXPECT_EQ(e.store.page(1)->gazou->nn(1)->filename, first);
        EXPECT_EQ(e.store.page(1)->gazou->nn(2)->filename, second);
    }
}

// Every missing picture is named in one box, its cell left empty (picture inactive, no
// captions), and the sheets are built on.
TEST(ThumbGrid, MissingPicturesAreNamedAndTheirCellsLeftEmpty) {
    struct Case {
        bool drawing;
        QStringList gone;
        QString message;
    } const cases[] = {
        {false, {QStringLiteral("photo/pic/P0000002.JPG"), QStringLiteral("photo/pic/P0000005.JPG")},
         QStringLiteral("error #333e filename=P0000002.JPG\rerror #333e filename=P0000005.JPG")},
        {true, {QStringLiteral("photo/dra/D0000002.JPG")}, QStringLiteral("error #333d filename=D0000002.JPG")},
    };
    for (const Case& c : cases) {
        Delivery f;
        f.addPhotos(6);
        if (c.drawing) f.addDrawings(3);
        // Files are removed after the lists were filled, so the delivery still names them and the
        // builder comes upon the gap itself.
        for (const QString& g : c.gone) QFile::remove(f.dir.file(g));
        InfoRecorder info;
        pe::Engine e;
        thumbbuild outcome;
        ASSERT_TRUE(prepare_thumbnail_grid(f.d, e, c.drawing ? drawingLayout(2, 2) : photoLayout(2, 2), &outcome));
        // One box for the whole build, its lines joined by a carriage return, not one box for each
        // file. The recorder has to exist before the build to catch it.
        EXPECT_EQ(info.shown, QStringList{c.message});
        EXPECT_EQ(outcome.missing.size(), c.gone.size());
        // Six photos in four places need two pages, three drawings need one.
        EXPECT_EQ(e.store.pagecount, 2 - int(c.drawing));
        if (c.drawing) {
            EXPECT_EQ(activeImages(e, 1), 2);
            EXPECT_FALSE(e.store.page(1)->gazou->nn(2)->active);
            EXPECT_EQ(text(e, 1, 5, 3), QStringLiteral("D0000003.JPG"));  // the third drawing's caption follows the first's
        } else {
            EXPECT_EQ(activeImages(e, 1), 3);
            EXPECT_EQ(activeImages(e, 2), 1);
            // Pictures keep their place number even when missing, but captions are numbered
            // without gaps. On page 1 photo 2 is inactive as picture 2, while captions 3 and 4
            // belong to photo 3. Caption numbers can therefore not be used to work out a place
            // once a file is missing.
            EXPECT_FALSE(e.store.page(1)->gazou->nn(2)->active);
            // Captions of photos 1, 3 and 4 on page 1, of photo 6 on page 2.
            EXPECT_EQ(e.store.page(1)->moji->ll(5).count(), 6);
            EXPECT_EQ(text(e, 1, 5, 3), QStringLiteral("写真ファイル名：P0000003.JPG"));
            EXPECT_EQ(text(e, 2, 5, 1), QStringLiteral("写真ファイル名：P0000006.JPG"));
        }
    }
}

// The source-file items read the file-link list beside the delivery folder, once for the sheet.
TEST(ThumbGrid, SourceFileItemsComeFromTheFileLinkList) {
    Delivery f(QStringLiteral("Disk1"));
    f.addPhotos(3);
    testsupport::writeBytes(f.dir.file(QStringLiteral("ファイルリンクリスト.csv")),
                            plat::toCp932(QStringLiteral("0001xx,P0000001.JPG,DSC001.JPG,D:\\現場\\4月\\\r\n"
                                                         "0002xx,P0000002.JPG,DSC002.JPG,D:\\現場\\5月\r\n")));
    InfoRecorder info;
    pe::Engine e;
    thumblayout lay = photoLayout(3, 1, {QStringLiteral("元写真ファイル名（パスなし）"), QStringLiteral("元写真ファイル名（パス付き）")});
    ASSERT_TRUE(prepare_thumbnail_grid(f.d, e, lay));
    EXPECT_EQ(text(e, 1, 5, 1), QStringLiteral("元写真ファイル名（パスなし）：DSC001.JPG"));
    EXPECT_EQ(text(e, 1, 5, 2), QStringLiteral("元写真ファイル名（パス付き）：4月\\DSC001.JPG"));
    EXPECT_EQ(text(e, 1, 5, 4), QStringLiteral("元写真ファイル名（パス付き）：5月\\DSC002.JPG"));
    // A photo the list does not name: the lookups' boxes and empty texts.
    EXPECT_EQ(text(e, 1, 5, 5), QStringLiteral("元写真ファイル名（パスなし）："));
    // Photo 3 is not in the list, and its two items report one error each. The labels stay on the
    // sheet with nothing behind them.
    EXPECT_EQ(info.shown, (QStringList{QStringLiteral("error #9843"), QStringLiteral("error #9043")}));

    // Without a list both are empty, and nothing is said.
    QFile::remove(f.dir.file(QStringLiteral("ファイルリンクリスト.csv")));
    info.shown.clear();
    // Without labels an item that finds no value is an empty text, and the comparison with
    // QString() shows that its text object still exists.
    lay.itemnames = false;
    ASSERT_TRUE(prepare_thumbnail_grid(f.d, e, lay));
    EXPECT_EQ(text(e, 1, 5, 1), QString());
    EXPECT_TRUE(info.shown.isEmpty());
}

TEST(ThumbGrid, RepresentativePhotosNarrowedTwiceComeBackWhole) {
    Delivery f;
    f.addPhotos(40, 64, 48, 20);  // photos 1 and 21
    txmlphotofunc& ph = f.d.xmlphotofunc;
    ASSERT_TRUE(has_daihyousyasin(ph));
    narrow_to_daihyousyasin(ph);
    // A refused layout shows the dialog again; the second narrowing starts from the full list.
    narrow_to_daihyousyasin(ph);
    // Had the second call saved the already narrowed list as the full one, this count would still
    // be 2; the loss would show only after restore_sdata(), where all 40 must be back.
    ASSERT_EQ(ph.xmlsdatasuu(), 2);
    EXPECT_EQ(ph.xmlsdata[1].syasinfilemei, QStringLiteral("P0000021.JPG"));
    EXPECT_TRUE(has_daihyousyasin(ph));
    pe::Engine e;
    ASSERT_TRUE(prepare_thumbnail_grid(f.d, e, photoLayout(3, 5)));
    EXPECT_EQ(e.store.pagecount, 1);
    EXPECT_EQ(activeImages(e, 1), 2);
    ph.restore_sdata();
    ASSERT_EQ(ph.xmlsdatasuu(), 40);
    EXPECT_EQ(ph.xmlsdata[39].syasinfilemei, QStringLiteral("P0000040.JPG"));

    Delivery none;
    none.addPhotos(3);
    EXPECT_FALSE(has_daihyousyasin(none.d.xmlphotofunc));
}

TEST(ThumbGrid, SevenDrawingsAtThreeByTwoGiveTwoPages) {
    Delivery f;
    f.addDrawings(7);
    pe::Engine e;
    ASSERT_TRUE(prepare_thumbnail_grid(f.d, e, drawingLayout(3, 2)));
    // Six places on the first page leave drawing 7 alone on the second, where its captions again
    // start at number 1.
    ASSERT_EQ(e.store.pagecount, 2);
    EXPECT_EQ(activeImages(e, 1), 6);
    EXPECT_EQ(activeImages(e, 2), 1);
    EXPECT_EQ(text(e, 2, 7, 1), QStringLiteral("PHOTO.XML関係参考図"));
    EXPECT_EQ(text(e, 2, 9, 1), QStringLiteral("2/2"));
    EXPECT_EQ(text(e, 2, 5, 1), QStringLiteral("D0000007.JPG"));
    EXPECT_EQ(text(e, 2, 5, 2), QStringLiteral("(7,17)"));
    const pe::tgazou* g = e.store.page(2)->gazou->nn(1);
    EXPECT_TRUE(g->flagwaku);
    EXPECT_TRUE(g->filename.endsWith(QStringLiteral("photo/dra/D0000007.JPG")));
}

TEST(ThumbTemplate, ProposedNamesAndNameChecks) {
    // The number in the name is columns × rows padded to two characters: 3 × 3 gives " 9" with a
    // blank, 5 × 4 gives "20". Mode 0 adds （自作）, mode 1 leaves it out.
    EXPECT_EQ(proposed_template_name(QStringLiteral("A4"), QStringLiteral("縦"), 3, 3, thumbkind::photo, 0),
              QStringLiteral("A4縦_ 9写真画像／頁（自作）.dvrt"));
    EXPECT_EQ(proposed_template_name(QStringLiteral("A3"), QStringLiteral("横"), 5, 4, thumbkind::drawing, 1),
              QStringLiteral("A3横_20参考図／頁.dvrt"));
    struct Case {
        QString name;
        thumbkind kind;
        int mode;
        bool ok;
    };
    // An accepted name holds the word for its kind, and in mode 0 also （自作）. The same drawing name
    // is thus refused for photos and accepted for drawings.
    const std::vector<Case> cases = {
        {QStringLiteral("A4縦_ 9写真画像／頁（自作）.dvrt"), thumbkind::photo, 0, true},
        {QStringLiteral("A4縦_ 9写真画像／頁.dvrt"), thumbkind::photo, 0, false},
        {QStringLiteral("A4縦_ 9写真画像／頁.dvrt"), thumbkind::photo, 1, true},
        {QStringLiteral("A4縦_ 9参考図（自作）.dvrt"), thumbkind::photo, 0, false},
        {QStringLiteral("A4縦_ 9参考図（自作）.dvrt"), thumbkind::drawing, 0, true},
    };
    for (const Case& c : cases) EXPECT_EQ(template_name_refusal(c.name, c.kind, c.mode).isEmpty(), c.ok) << c.name.toStdString();
    // A refusal carries a sample name that fits the mode, with （自作）in mode 0 and without it in
    // mode 1.
    EXPECT_TRUE(template_name_refusal(QStringLiteral("写真画像"), thumbkind::photo, 0)
                    .contains(QStringLiteral("A4縦_25写真画像／頁（自作）.dvrt")));
    EXPECT_TRUE(template_name_refusal(QStringLiteral("x"), thumbkind::photo, 1).contains(QStringLiteral("A4縦_20写真画像／頁.dvrt")));
    // An extension in capitals counts as present and is kept as typed, so no second one is
    // appended.
    EXPECT_EQ(with_dvrt_extension(QStringLiteral("a写真画像.DVRT")), QStringLiteral("a写真画像.DVRT"));
    EXPECT_EQ(with_dvrt_extension(QStringLiteral("a写真画像")), QStringLiteral("a写真画像.dvrt"));
    EXPECT_EQ(xmlmenuname_of_template(QStringLiteral("/t/テンプレート/A4縦_ 9写真画像／頁（自作）.dvrt")),
              QStringLiteral("A4縦_ 9写真画像／頁（自作）"));
}

TEST(ThumbTemplate, OnlyTheFourStandardItemsForAllPhotosMayBeRegistered) {
    const QStringList four = {QStringLiteral("写真ファイル名"), QStringLiteral("写真タイトル"), QStringLiteral("工種・種別・細別"),
                              QStringLiteral("撮影箇所")};
    EXPECT_TRUE(template_contents_refusal(four, 0).isEmpty());
    EXPECT_TRUE(template_contents_refusal(four, 1).startsWith(QStringLiteral("新様式として登録できるのは")));
    // Same four items, first two swapped: the order counts too, because the template's caption
    // lines are filled by position.
    EXPECT_FALSE(template_contents_refusal({four[1], four[0], four[2], four[3]}, 0).isEmpty());
    EXPECT_FALSE(template_contents_refusal(four.mid(0, 3), 0).isEmpty());
}

TEST(ThumbTemplate, RegisteredDrawingSheetIsLabelledAndFilledFromTheTemplate) {
    Delivery f;
    pe::Engine e;
    // The delivery has no drawings yet. The page is built from the layout alone, with sample names
    // and asterisks as captions, two for each place: place 4 has numbers 7 and 8.
    ASSERT_TRUE(build_template_page(f.d, e, drawingLayout(2, 2)));
    ASSERT_EQ(e.store.pagecount, 1);
    const QStringList want = {QStringLiteral("D0000001.TIF"), QStringLiteral("D0000003.JPG"), QStringLiteral("D0000005.TIF"),
                              QStringLiteral("D0000007.JPG")};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(text(e, 1, 5, 2 * k + 1), want[k]);
        EXPECT_EQ(text(e, 1, 5, 2 * k + 2), QStringLiteral("***********************"));
    }
    EXPECT_EQ(text(e, 1, 5, 9), QStringLiteral("<none>"));
    const pe::tgazou* g = e.store.page(1)->gazou->nn(4);
    ASSERT_TRUE(g);
    // An active picture without a file is what marks a place to be filled when sheets are made
    // from the template.
    EXPECT_TRUE(g->filename.isEmpty());
    EXPECT_TRUE(g->active);

    const QString path = f.dir.file(QStringLiteral("A4縦_ 4参考図（自作）.dvrt"));
    QString error;
    ASSERT_TRUE(write_template_file(e.store, path, &error)) << error.toStdString();
    ASSERT_TRUE(plat::readCp932FirstLine(path).endsWith(QStringLiteral("$#&$")));

    // Five drawings on a template of four places give a second page with one drawing. Sample texts
    // must be overwritten there too: the captions of place 2 become empty and its picture has no
    // file.
    f.addDrawings(5);
    pe::Engine v;
    ASSERT_TRUE(prepare_thumbnail2(f.d, v, path));
    ASSERT_EQ(v.store.pagecount, 2);
    EXPECT_EQ(text(v, 1, 5, 1), QStringLiteral("D0000001.JPG"));
    EXPECT_EQ(text(v, 1, 5, 2), QStringLiteral("(1,11)"));
    EXPECT_EQ(text(v, 2, 5, 1), QStringLiteral("D0000005.JPG"));
    EXPECT_EQ(text(v, 2, 5, 3), QString());
    // Template sheets put the page number in brackets, "(2/2)", where the grid writes "2/2".
    EXPECT_EQ(text(v, 2, 9, 1), QStringLiteral("(2/2)"));
    EXPECT_EQ(text(v, 2, 8, 1), QStringLiteral("○○川護岸工事"));
    EXPECT_TRUE(v.store.page(2)->gazou->nn(1)->filename.endsWith(QStringLiteral("D0000005.JPG")));
    EXPECT_TRUE(v.store.page(2)->gazou->nn(2)->filename.isEmpty());
}

// A picture path that holds the template line's separators ("&$" in a folder name) or a line
// break is kept whole in the one line of the template file.
TEST(ThumbTemplate, APagePathHoldingSeparatorsIsKeptWhole) {
    Delivery f;
    pe::Engine e;
    ASSERT_TRUE(build_template_page(f.d, e, photoLayout(3, 2)));
    // A separator, a line break, a character CP932 changes (〜 would read back as ～).
    const QString odd[] = {QStringLiteral("/home/user/写真&$1/P0000001.JPG"), QStringLiteral("/home/user/写\r\n真/P0000002.JPG"),
                           QStringLiteral("/home/user/No.1〜2/P0000003.JPG")};
    // The paths are set directly in the page, so no such files need to exist; writing and reading
    // back a template works on the names alone.
    for (int k = 0; k < 3; ++k) e.store.page(1)->gazou->nn(k + 1)->filename = odd[k];
    const QString path = f.dir.file(QStringLiteral("t写真画像（自作）.dvrt"));
    QString error;
    ASSERT_TRUE(write_template_file(e.store, path, &error)) << error.toStdString();
    // Only the first line of the file is read. A raw line break from the second path would end it
    // early and lose the rest of the page.
    const QString line = plat::readCp932FirstLine(path);
    pe::Engine back;
    pe::make_byougagamen_from_string(back, false, pe::pagetext_of_templateline(line));
    for (int k = 0; k < 3; ++k) EXPECT_EQ(back.store.current()->gazou->nn(k + 1)->filename, odd[k]);
}

TEST(ThumbTemplate, PhotoTemplateOfSixPlacesGivesFourCaptionLines) {
    Delivery f;
    pe::Engine e;
    ASSERT_TRUE(build_template_page(f.d, e, photoLayout(3, 2)));
    ASSERT_EQ(e.store.page(1)->gazou->nnsuu(), 6);
    // Six places with four caption lines make 24 texts, so caption j of place k has number 4 × (k
    // − 1) + j. Number 5 is the file name of place 2.
    ASSERT_EQ(e.store.page(1)->moji->ll(5).count(), 24);
    EXPECT_EQ(text(e, 1, 5, 5), QStringLiteral("P0000005.JPG"));
    const QString path = f.dir.file(QStringLiteral("t写真画像（自作）.dvrt"));
    ASSERT_TRUE(write_template_file(e.store, path, nullptr));

    f.addPhotos(13);
    // Index 12 is photo 13, the only one on page 3 after 6 + 6. Its three classification fields
    // are joined with ・ into one caption.
    f.d.xmlphotofunc.xmlsdata[12].syubetu = QStringLiteral("掘削工");
    f.d.xmlphotofunc.xmlsdata[12].saibetu = QStringLiteral("土砂");
    f.d.xmlphotofunc.xmlsdata[11].saibetu = QStringLiteral("土砂");  // no 種別: 工種 alone
    pe::Engine v;
    ASSERT_TRUE(prepare_thumbnail(f.d, v, path));
    ASSERT_EQ(v.store.pagecount, 3);
    const QStringList place1 = {QStringLiteral("P0000013.JPG"), QStringLiteral("写真13"), QStringLiteral("道路土工・掘削工・土砂"),
                                QStringLiteral("No.13")};
    for (int k = 0; k < 4; ++k) EXPECT_EQ(text(v, 3, 5, k + 1), place1[k]);
    for (int k = 5; k <= 24; ++k) EXPECT_EQ(text(v, 3, 5, k), QString()) << k;
    // Photo 12 sits in place 6 of page 2, so its classification is caption 4 × 5 + 3 = 23. An
    // empty 種別 ends the chain, and the 細別 behind it is not shown.
    EXPECT_EQ(text(v, 2, 5, 23), QStringLiteral("道路土工"));
    EXPECT_EQ(text(v, 3, 9, 1), QStringLiteral("(3/3)"));
}

TEST(ThumbTemplate, TemplateWithoutPicturesIsRefused) {
    Delivery f;
    f.addPhotos(3);
    pe::Engine blank;
    // The page is made by hand because build_template_page would give it pictures. Both counters
    // are set so that the store has one current page to write.
    blank.store.prepare_1_page(1);
    blank.store.currentpage = blank.store.pagecount = 1;
    const QString path = f.dir.file(QStringLiteral("空写真画像（自作）.dvrt"));
    ASSERT_TRUE(write_template_file(blank.store, path, nullptr));
    InfoRecorder info;
    pe::Engine v;
    EXPECT_FALSE(prepare_thumbnail(f.d, v, path));
    ASSERT_EQ(info.shown.size(), 1);
    EXPECT_TRUE(info.shown[0].contains(QStringLiteral("１つもありません")));

    // A line without the separator reads as an empty page: the same refusal after its notice.
    const QString broken = f.dir.file(QStringLiteral("壊写真画像（自作）.dvrt"));
    testsupport::writeBytes(broken, "no separator\r\n");
    info.shown.clear();
    EXPECT_FALSE(prepare_thumbnail(f.d, v, broken));
    // Two boxes in this order: the notice about the unreadable line, then the refusal for lack of
    // pictures that the blank template also met.
    ASSERT_EQ(info.shown.size(), 2);
    EXPECT_EQ(info.shown[0], QStringLiteral("error #9379"));
}

TEST(ThumbTemplate, MissingPhotoStopsTheTemplateSheetsWithTheirMessage) {
    Delivery f;
    pe::Engine e;
    ASSERT_TRUE(build_template_page(f.d, e, photoLayout(2, 1)));
    const QString path = f.dir.file(QStringLiteral("t写真画像（自作）.dvrt"));
    ASSERT_TRUE(write_template_file(e.store, path, nullptr));
    f.addPhotos(5);
    QFile::remove(f.dir.file(QStringLiteral("photo/pic/P0000004.JPG")));
    InfoRecorder info;
    pe::Engine v;
    // Starts with a foreign value so that the test sees the function set it, and not merely leave
    // it alone.
    QString stoppedat = QStringLiteral("left over");
    EXPECT_FALSE(prepare_thumbnail(f.d, v, path, &stoppedat));
    EXPECT_EQ(info.shown, QStringList{QStringLiteral("error #333a filename=P0000004.JPG")});
    EXPECT_EQ(stoppedat, QStringLiteral("P0000004.JPG"));
    // With two places a page, photo 4 is the second on page 2. Building stops there: the third
    // page for photo 5 is never made, and the total in the page number is 2. The grid, by
    // contrast, goes on past missing files.
    EXPECT_EQ(v.store.pagecount, 2);
    EXPECT_EQ(text(v, 2, 9, 1), QStringLiteral("(2/2)"));

    // A template refused before anything is built names no file.
    testsupport::writeBytes(path, "no separator\r\n");
    info.shown.clear();
    EXPECT_FALSE(prepare_thumbnail(f.d, v, path, &stoppedat));
    // The variable still held P0000004.JPG from the run before, so an empty result proves that it
    // is cleared even when the template is refused at once.
    EXPECT_TRUE(stoppedat.isEmpty());
}

TEST(ThumbRender, PhotosLandInTheirCellsWithTheirCaptionsBelow) {
    Delivery f;
    const QColor colours[] = {QColor(200, 30, 30), QColor(30, 160, 40), QColor(30, 60, 200), QColor(220, 180, 20)};
    for (int i = 0; i < 8; ++i) {
        tsdata p;
        p.syasinfilemei = QStringLiteral("P%1.JPG").arg(i + 1, 7, 10, QLatin1Char('0'));
        p.syasintitle = QStringLiteral("護岸ブロック据付状況");
        p.satueikasyo = QStringLiteral("No.%1+10.0").arg(i + 3);
        // Photos 3 and 6 are portrait, the others landscape, so both ways of fitting occur on one
        // sheet. Colours repeat after four, which makes neighbours in a row differ and a shift by
        // one cell visible.
        testjpeg::write(f.dir.file(QStringLiteral("photo/pic/") + p.syasinfilemei), i % 3 == 2 ? 300 : 400,
                        i % 3 == 2 ? 400 : 300, {}, false, colours[i % 4]);
        f.d.xmlphotofunc.xmlsdata.push_back(p);
    }
    thumbinput in;
    in.yousi = QStringLiteral("A4");
    in.tateyoko = QStringLiteral("横");
    in.upper = in.right = in.lower = QStringLiteral("5");
    in.left = QStringLiteral("15");
    in.spacex = in.spacey = QStringLiteral("10");
    in.cols = 4;
    in.rows = 2;
    in.items = {QStringLiteral("写真ファイル名"), QStringLiteral("写真タイトル"), QStringLiteral("撮影箇所")};
    thumbcheck r = checkk(in, thumbkind::photo);
    ASSERT_TRUE(r.ok);
    // The labels are switched off after the check, leaving only the values as captions;
    // captionsOutside then requires them to fit their boxes.
    r.layout.itemnames = false;
    pe::Engine e;
    ASSERT_TRUE(prepare_thumbnail_grid(f.d, e, r.layout));
    EXPECT_EQ(captionsOutside(e, 1), QStringList());
    const QImage img = printed(e, 1, QStringLiteral("thumbgrid"));
    const pe::Page& pg = *e.store.page(1);
    ASSERT_EQ(pg.gazou->nnsuu(), 8);
    for (int k = 1; k <= 8; ++k) {
        const pe::tgazou& g = *pg.gazou->nn(k);
        const QColor got = img.pixelColor(int((g.leftmm + g.widthmm / 2) * 4), int((g.topmm + g.heightmm / 2) * 4));
        const QColor want = colours[(k - 1) % 4];
        EXPECT_LT(std::abs(got.red() - want.red()) + std::abs(got.green() - want.green()) + std::abs(got.blue() - want.blue()), 40)
            << "photo " << k;
        // Its first caption starts below the picture's cell.
        const pe::tmoji* cap = pg.moji->ll(5).at(3 * (k - 1) + 1);
        EXPECT_GE(cap->topmm + 1e-9, g.topmm + g.heightmm) << "photo " << k;
    }
}

TEST(ThumbRender, SampleSheetsKeepCaptionsBelowTheirBoxes) {
    const QString folder = template_folder(testsupport::sourceDir() + QStringLiteral("/data/tessel4viewer"));
    for (const QString& name : {QStringLiteral("A4横-写_真_画_像のみその他.dvrt"), QStringLiteral("A4横-参_考_図のみその他.dvrt")}) {
        pe::Engine e;
        // The store is emptied of pages first, so that the template read next becomes page 1,
        // which the checks below look at.
        e.store.currentpage = e.store.pagecount = 0;
        new_template_page(e, folder + QLatin1Char('/') + name);
        EXPECT_DOUBLE_EQ(e.store.paperwidthmm, 297) << name.toStdString();
        EXPECT_EQ(captionsOutside(e, 1), QStringList()) << name.toStdString();
        const pe::Page& pg = *e.store.page(1);
        const auto& boxes = pg.rectangle->ll(5);
        const auto& caps = pg.moji->ll(5);
        ASSERT_EQ(boxes.count(), 12) << name.toStdString();
        // The division drops a remainder, which the check of 12 × per then catches: 25 captions
        // would give 2 a box, and 24 is not 25.
        const int per = caps.count() / 12;
        ASSERT_GE(per, 2) << name.toStdString();
        ASSERT_EQ(caps.count(), 12 * per) << name.toStdString();
        for (int k = 1; k <= 12; ++k) {
            const pe::tmoji* c = caps.at(per * (k - 1) + 1);
            EXPECT_GE(c->topmm, boxes.at(k)->y2mm) << name.toStdString() << " " << k;
            // Boxes stand four to a row, so box k + 4 is the one below. The caption block, 3.5 mm
            // a line, must end above it; for boxes 9 to 12 the limit is the lower edge of the
            // paper at 210 mm.
            EXPECT_LE(c->topmm + per * 3.5, k + 4 <= 12 ? boxes.at(k + 4)->y1mm : 210.0) << name.toStdString() << " " << k;
        }
        // The returned image is not examined. The call draws the sheet once and keeps a PNG when
        // the environment variable names a folder.
        printed(e, 1, QFileInfo(name).completeBaseName());
    }
}
