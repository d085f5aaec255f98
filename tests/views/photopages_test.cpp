// Photo album layouts built from the shipped templates: where each value lands, page breaks,
// blank photos, missing files, and a drawn page of every layout with nothing crossing a rule.
#include "inforecorder.h"
#include "pageengine/engine.h"
#include "pageengine/gazou.h"
#include "pageengine/painter.h"
#include "pageengine/textdraw.h"
#include "testsupport.h"
#include "views/photopages.h"
#include "views/templatepage.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineF>
#include <QPainter>
#include <QRectF>
#include <gtest/gtest.h>

#include <cmath>

using namespace viewer;

namespace {

// Read when called: the test main sets the source folder after static initialisation.
QString shippedProgram() { return testsupport::sourceDir() + QStringLiteral("/data/tessel4viewer"); }

// One row for each layout and mode under test. The name labels failures and also becomes the PNG
// file name in the drawing test, so two rows must not share one.
struct AllLayouts {
    photolayout layout;
    int mode;
    const char* name;
};
// Layouts whose result depends on the mode appear once per mode. The others carry mode 0.
const AllLayouts kLayouts[] = {
    {photolayout::A4tate1p, 0, "A4tate1p"},   {photolayout::A4tate1pm, 0, "A4tate1pm"},
    {photolayout::A4yoko2p, 0, "A4yoko2p"},   {photolayout::A4tate2p, 1, "A4tate2p-1"},
    {photolayout::A4tate2p, 2, "A4tate2p-2"}, {photolayout::A4tate3p, 1, "A4tate3p-1"},
    {photolayout::A4tate3p, 2, "A4tate3p-2"}, {photolayout::A4tate3p, 3, "A4tate3p-3"},
    {photolayout::A4tate3p, 4, "A4tate3p-4"}, {photolayout::A4tate5p, 0, "A4tate5p"},
    {photolayout::A3yoko6p, 1, "A3yoko6p-1"}, {photolayout::A3yoko6p, 2, "A3yoko6p-2"},
    {photolayout::A3yoko10p, 0, "A3yoko10p"}, {photolayout::A4tate2, 0, "A4tate2"},
    {photolayout::A4tate5, 0, "A4tate5"},     {photolayout::A3yoko5, 0, "A3yoko5"},
    {photolayout::A3yoko10, 0, "A3yoko10"},
};

// Values that tell photo n and its drawing k apart wherever they land.
QString v(const char* what, int n, int k = 0) {
    // The closing bracket directly after the number keeps values apart in a substring search: ［題1］
    // is not found inside ［題10］. With a drawing number the form is ［図名2-3］, for the third drawing
    // of photo 2.
    return k ? QStringLiteral("［%1%2-%3］").arg(QString::fromUtf8(what)).arg(n).arg(k)
             : QStringLiteral("［%1%2］").arg(QString::fromUtf8(what)).arg(n);
}

// Builds record n with a different value in each text field, so a value written into the wrong
// element cannot pass for the right one.
tsdata photo(int n, int drawings) {
    tsdata p;
    p.serialbangou = n;
    p.mediabangou = 1;
    // Padded to seven digits, so photo 3 is P0000003.JPG. The tests spell these names out, as do
    // the expected error messages.
    p.syasinfilemei = QStringLiteral("P%1.JPG").arg(n, 7, 10, QLatin1Char('0'));
    p.syasinfilenihongomei = v("名", n);
    p.syasindaibunrui = v("大", n);
    p.syasinkubun = v("区", n);
    p.kousyu = v("工", n);
    p.syubetu = v("種", n);
    p.saibetu = v("細", n);
    p.syasintitle = v("題", n);
    p.kousyukubunyobi = v("予", n);
    p.satueikasyo = v("所", n);
    p.satueinengappi = QStringLiteral("2019-04-%1").arg(n, 2, 10, QLatin1Char('0'));
    p.sekoukanriti = v("管", n);
    p.ukeoisyasetumeibun = v("説", n);
    p.daihyousyasin = v("代", n);
    p.teisyutuhindosyasin = v("頻", n);
    // A drawing name joins the photo number in five digits and the drawing number in two: photo 3,
    // drawing 1 gives D0000301.JPG. The fourth member stays empty in each drawing.
    for (int k = 1; k <= drawings; ++k)
        p.fukajyouhou.push_back({QStringLiteral("D%1%2.JPG").arg(n, 5, 10, QLatin1Char('0')).arg(k, 2, 10, QLatin1Char('0')),
                                 v("図名", n, k), v("図題", n, k), QString(), v("図予", n, k)});
    return p;
}

// A delivery whose photos and drawings exist on its medium.
struct Fixture {
    // The delivery folder lies inside this one, so it is a member and lives as long as the state
    // that points into it.
    testsupport::TempDir tmp;
    deliverystate d;
    Fixture() {
        d.programfolder = shippedProgram();
        d.deliveryfolder = tmp.path() + QStringLiteral("/Disk1");
        QDir().mkpath(d.deliveryfolder + QStringLiteral("/photo/pic"));
        QDir().mkpath(d.deliveryfolder + QStringLiteral("/photo/dra"));
        // Both work names are filled in with different texts, so a page shows which of them was
        // taken. The choice depends on flag_indexd.
        d.xmlindexcfunc.koujimeisyou = QStringLiteral("○○川護岸改修工事");
        d.xmlindexdfunc.gyoumumeisyou = QStringLiteral("○○橋詳細設計業務");
    }
    // With withFiles false the record is added but neither its photo nor its drawings are written,
    // which is how a missing file is staged. The record is copied here, so changes to p must be
    // made before the call.
    void add(const tsdata& p, bool withFiles = true) {
        d.xmlphotofunc.xmlsdata.push_back(p);
        if (!withFiles) return;
        // Photo and drawing colours are both dark, with a lightness near 64 of 255. The drawing
        // test relies on that to tell a picture from white paper.
        picture(QStringLiteral("pic/") + p.syasinfilemei, Qt::darkGreen);
        for (const tfukajyouhou& f : p.fukajyouhou) picture(QStringLiteral("dra/") + f.sankouzufilemei, Qt::darkBlue);
    }
    // Writes a small plain JPEG below the photo folder. The folders pic and dra must exist
    // already, which the constructor sees to.
    void picture(const QString& rel, Qt::GlobalColor c) {
        QImage im(64, 48, QImage::Format_RGB32);
        im.fill(c);
        im.save(d.deliveryfolder + QStringLiteral("/photo/") + rel, "JPG");
    }
};

// Joins the texts of a page, layer by layer, with a bar after each one. Searching for a value plus
// the bar therefore finds it only at the end of a text. Inactive elements are included, and both
// layers and elements count from 1.
QString allTexts(pe::Engine& e, int page) {
    QString out;
    const pe::Page* p = e.store.page(page);
    for (int layer = 1; layer <= pe::kLayerCount; ++layer)
        for (int n = 1; n <= p->moji->ll(layer).count(); ++n) out += p->moji->ll(layer).at(n)->text + QLatin1Char('|');
    return out;
}

// Counts the lines still switched on over all layers. The absolute number depends on the template,
// so callers compare two pages of the same layout.
int activeLines(pe::Engine& e, int page) {
    int count = 0;
    const pe::Page* p = e.store.page(page);
    for (int layer = 1; layer <= pe::kLayerCount; ++layer)
        for (int n = 1; n <= p->line->ll(layer).count(); ++n) count += p->line->ll(layer).at(n)->active ? 1 : 0;
    return count;
}

// Gives the bare file name of picture k, or a readable marker if the page has no such picture, so
// that a wrong number fails the comparison instead of dereferencing null. The page itself must
// exist.
QString imageName(pe::Engine& e, int page, int k) {
    const pe::tgazou* g = e.store.page(page)->gazou->nn(k);
    return g ? QFileInfo(g->filename).fileName() : QStringLiteral("(none)");
}

// Page 1 made from a shipped template.
void loadTemplate(pe::Engine& e, const QString& name) {
    // Both counters return to 0 so that the page added next becomes page 1, the number the callers
    // read.
    e.store.currentpage = e.store.pagecount = 0;
    new_template_page(e, template_path(shippedProgram(), name));
}

// Number of drawings a data sheet has room for per photo. A layout without sheet elements counts
// as 0.
int drawingsShown(photolayout layout) {
    if (const auto sp = photo_sheet_elements(layout)) return sp->maxdrawings;
    return 0;
}

}  // namespace

TEST(PhotoLayouts, MenuItemsNameTheirLayoutAndMode) {
    struct Case {
        const char16_t* item;
        photolayout layout;
        int mode;
    };
    // The suffix has two meanings: for one photo a page, その２ selects another layout with mode 0,
    // while for two, three or six photos it selects mode 2 of the same layout. The uneven spaces
    // and underscores belong to the menu texts and must be matched as they are.
    const Case cases[] = {
        {u"  　　A4縦  1写真／頁 その１", photolayout::A4tate1p, 0},
        {u"  　　A4縦  1写真／頁 その２", photolayout::A4tate1pm, 0},
        {u"  　　A4横  2写真／頁 ", photolayout::A4yoko2p, 0},
        {u"  　　A4縦  2写真／頁 その２", photolayout::A4tate2p, 2},
        {u"  　　A4縦  3写真／頁 その４", photolayout::A4tate3p, 4},
        {u"    　A4縦  5写真／頁", photolayout::A4tate5p, 0},
        {u"  　　A3横  6写真／頁 その２", photolayout::A3yoko6p, 2},
        {u"    　A3横 10写真／頁", photolayout::A3yoko10p, 0},
        {u"    　A4縦__2写真／頁", photolayout::A4tate2, 0},
        {u"    　A3横_10写真／頁", photolayout::A3yoko10, 0},
    };
    for (const Case& c : cases) {
        const auto got = photo_layout_of_menu_item(QString::fromUtf16(c.item));
        // This has to be an assertion that ends the test, because the next lines dereference the
        // result.
        ASSERT_TRUE(got.has_value()) << QString::fromUtf16(c.item).toStdString();
        EXPECT_EQ(got->first, c.layout) << QString::fromUtf16(c.item).toStdString();
        EXPECT_EQ(got->second, c.mode) << QString::fromUtf16(c.item).toStdString();
    }
    // Near misses that must give no layout: the plain data entry, a drawing list that also has
    // five a page, an unrelated item, and a fifth variant of the three-photo album, one past its
    // last mode.
    for (const char16_t* other : {u"  ＜PHOTO.XML 写真画像＋文字データ＞", u"  DRAWING.XML(A4縦  5図面／頁)", u"その他",
                                  u"  　　A4縦  3写真／頁 その５"})
        EXPECT_FALSE(photo_layout_of_menu_item(QString::fromUtf16(other)).has_value()) << QString::fromUtf16(other).toStdString();
}

// Every value of a full page of photos lands in an element of the shipped template: a value
// written into a number the template lacks would be lost.
TEST(PhotoLayouts, EveryValueOfAFullPageLandsInTheTemplate) {
    // Collects the messages shown during the builds. It is created before the loop so that the
    // check at the end covers all the layouts.
    InfoRecorder info;
    for (const AllLayouts& l : kLayouts) {
        SCOPED_TRACE(l.name);
        Fixture f;
        const bool album = photo_layout_is_album(l.layout);
        // In these modes a drawing occupies a slot of its own instead of being merely counted in
        // the caption of its photo.
        const bool slotsForDrawings = (l.layout == photolayout::A4tate3p && l.mode >= 3) ||
                                      (l.layout == photolayout::A3yoko6p && l.mode == 2);
        const int shown = slotsForDrawings ? 1 : drawingsShown(l.layout);
        // A photo and its one drawing take two slots here, so half the capacity in photos fits on
        // the page. With three slots that is 1 photo, two slots used and one left over.
        const int photos = slotsForDrawings ? photo_layout_capacity(l.layout) / 2 : photo_layout_capacity(l.layout);
        // Data sheets get one drawing more than they show: every slot then shows its notice.
        for (int n = 1; n <= photos; ++n) f.add(photo(n, album ? 1 : shown > 0 ? shown + 1 : 0));
        pe::Engine e;
        ASSERT_TRUE(prepare_photo_layout(f.d, e, l.layout, l.mode));
        // The page must be filled without spilling over, since the checks below look at page 1
        // alone.
        ASSERT_EQ(e.store.pagecount, 1);
        const QString texts = allTexts(e, 1);
        for (int n = 1; n <= photos; ++n) {
            QStringList expected{QStringLiteral("P%1.JPG").arg(n, 7, 10, QLatin1Char('0')), v("題", n)};
            // This layout joins its classification values with a full-width slash and puts a space
            // before the representative-photo value, so the expected texts are composed rather
            // than taken field by field.
            if (l.layout == photolayout::A4yoko2p) {
                expected << v("名", n) << v("大", n) + QStringLiteral("／") + v("区", n)
                         << v("工", n) + QStringLiteral("／") + v("種", n) + QStringLiteral("／") + v("細", n) << v("予", n)
                         << QStringLiteral(" ") + v("代", n) << v("所", n) << v("管", n) << v("説", n);
            } else if (album) {
                // The serial is padded to width 3, so photo 1 reads "No.  1" with two spaces. The
                // drawing count is 1 because each album photo was given one drawing.
                expected << v("名", n) << QStringLiteral("No.%1").arg(n, 3) << v("大", n) + QStringLiteral("／") + v("区", n)
                         << v("工", n) + QStringLiteral("／") + v("種", n) + QStringLiteral("／") + v("細", n) << v("所", n)
                         << v("管", n) << QStringLiteral("参考図数：1");
                // The drawing's own caption is expected only in modes that give it a slot.
                // Otherwise the count in the photo caption is all that shows.
                if (slotsForDrawings) expected << v("図名", n, 1) << v("図題", n, 1) << QStringLiteral("参No. 1");
            } else {
                expected << v("名", n) << v("大", n) << v("区", n) << v("工", n) << v("種", n) << v("細", n) << v("予", n)
                         << v("所", n) << v("代", n) << v("管", n) << v("説", n);
                // Runs to shown, not to the number of drawings added: the surplus one has no place
                // on the sheet and is covered by the notice.
                for (int k = 1; k <= shown; ++k)
                    expected << QStringLiteral("D%1%2.JPG").arg(n, 5, 10, QLatin1Char('0')).arg(k, 2, 10, QLatin1Char('0'))
                             << v("図名", n, k) << v("図題", n, k) << v("図予", n, k);
            }
            for (const QString& value : expected)
                EXPECT_TRUE(texts.contains(value + QLatin1Char('|'))) << "photo " << n << ": " << value.toStdString();
        }
        if (shown > 0 && !album) {
            // The notice names the total, not the surplus: with room for 3 and 4 drawings given it
            // says 4. Neighbouring notices share a bar, and QString::count counts overlapping
            // matches, so "|x|x|" still counts as two.
            EXPECT_EQ(texts.count(QStringLiteral("|付加情報数%1ケのため非表示のデータあり|").arg(shown + 1)), photos);
        }
        // On sheets that draw the drawings, picture 1 is the photo and drawing k is picture k + 1.
        // So picture 2 of photo 1 must be D0000101.JPG.
        if (const auto sp = photo_sheet_elements(l.layout); sp && sp->drawingimages) {
            for (int k = 1; k <= shown; ++k) {
                EXPECT_EQ(imageName(e, 1, k + 1), QStringLiteral("D00001%1.JPG").arg(k, 2, 10, QLatin1Char('0')));
            }
        }
        const QString remarks = allTexts(e, 1);
        if (album) {
            EXPECT_TRUE(remarks.contains(QStringLiteral("【代表写真】") + v("代", 1))) << remarks.toStdString();
        }
        // Every slot shows its own picture.
        const auto sp = photo_sheet_elements(l.layout);
        // Pictures to expect: none on a text-only sheet, two per photo where drawings take slots,
        // the whole capacity on other albums, and one per photo on the remaining layouts.
        const int pictures = sp && !sp->images ? 0 : slotsForDrawings ? 2 * photos : album ? photo_layout_capacity(l.layout) : photos;
        for (int k = 1; k <= pictures; ++k) EXPECT_TRUE(imageName(e, 1, k).endsWith(QStringLiteral(".JPG"))) << "image " << k;
        // The page heading is read from 7/1, 8/1 and 9/1. In an album 7/1 and 9/1 belong to the
        // first slot, as its serial and drawing count, so albums are left out.
        if (!album && l.layout != photolayout::A4yoko2p) {
            const QString title = moji_at(e.store, 1, 7, 1)->text;
            EXPECT_EQ(title, QStringLiteral("PHOTO.XML関係データ"));
            EXPECT_EQ(moji_at(e.store, 1, 8, 1)->text, QStringLiteral("○○川護岸改修工事"));
            EXPECT_EQ(moji_at(e.store, 1, 9, 1)->text, QStringLiteral("(1/1)"));
        }
    }
    EXPECT_TRUE(info.shown.isEmpty()) << info.shown.join("\n").toStdString();
}

// The lines marking empty drawing places: each drawing shown switches one off, so a full page
// with every drawing shown has slots × drawings fewer lines than one without drawings.
TEST(PhotoLayouts, EachShownDrawingClearsItsOwnMarkLine) {
    for (const AllLayouts& l : kLayouts) {
        const int shown = drawingsShown(l.layout);
        if (shown == 0) continue;
        SCOPED_TRACE(l.name);
        // The two deliveries differ in their drawings alone, so any difference in active lines
        // comes from them. The full one has exactly as many drawings as fit, which keeps the
        // surplus case out of the count.
        Fixture none, full;
        const int slotCount = photo_layout_capacity(l.layout);
        for (int n = 1; n <= slotCount; ++n) {
            none.add(photo(n, 0));
            full.add(photo(n, shown));
        }
        pe::Engine a, b;
        ASSERT_TRUE(prepare_photo_layout(none.d, a, l.layout, l.mode));
        ASSERT_TRUE(prepare_photo_layout(full.d, b, l.layout, l.mode));
        // With five slots and three drawings each, the difference would be 15. Clearing one line
        // twice, or a neighbour's line, makes the number too small.
        EXPECT_EQ(activeLines(a, 1) - activeLines(b, 1), slotCount * shown);
    }
}

TEST(PhotoLayouts, FivePhotosOnTwoAPageGiveThreePages) {
    Fixture f;
    // Two to a page gives photos 1 and 2, then 3 and 4, then 5 alone, so the last page has one
    // filled and one unfilled slot.
    for (int n = 1; n <= 5; ++n) f.add(photo(n, 0));
    pe::Engine e;
    ASSERT_TRUE(prepare_photo_layout(f.d, e, photolayout::A4tate2));
    ASSERT_EQ(e.store.pagecount, 3);
    EXPECT_EQ(moji_at(e.store, 3, 9, 1)->text, QStringLiteral("(3/3)"));
    // The first page must carry the final total as well, not the number of pages that existed when
    // it was made.
    EXPECT_EQ(moji_at(e.store, 1, 9, 1)->text, QStringLiteral("(1/3)"));
    // The serial of the first slot is element 39 of layer 7, and the second slot lies 68 elements
    // further on.
    EXPECT_EQ(moji_at(e.store, 3, 7, 39)->text, QStringLiteral("5"));
    // Slot 1 of the last page keeps the template's empty texts.
    EXPECT_EQ(moji_at(e.store, 3, 7, 39 + 68)->text, QString());
    // Shows that the element found empty on page 3 is indeed where the second slot's serial is
    // written.
    EXPECT_EQ(moji_at(e.store, 2, 7, 39 + 68)->text, QStringLiteral("4"));
}

TEST(PhotoLayouts, MoreDrawingsThanShownGiveARedNotice) {
    InfoRecorder info;
    Fixture f;
    f.add(photo(1, 0));
    f.add(photo(2, 4));
    pe::Engine e;
    ASSERT_TRUE(prepare_photo_layout(f.d, e, photolayout::A4tate5p));
    // Layer 10 has one notice per slot: element 1 for the first photo, which has no drawings, and
    // element 2 for the second, which has one too many.
    const pe::tmoji* notice = moji_at(e.store, 1, 10, 2);
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->text, QStringLiteral("付加情報数4ケのため非表示のデータあり"));
    EXPECT_EQ(notice->color, 255);
    EXPECT_EQ(moji_at(e.store, 1, 10, 1)->text, QString());
    for (int k = 0; k < 3; ++k) {
        // Each slot has three mark lines, starting at 2 for the first slot and at 5 for the
        // second. Photo 1 has no drawings and keeps its three; photo 2 shows three and loses them.
        EXPECT_TRUE(line_at(e.store, 1, 7, 2 + k)->active) << "slot 0 line " << k;
        EXPECT_FALSE(line_at(e.store, 1, 7, 5 + k)->active) << "slot 1 line " << k;
    }
    // Slots are 50 elements apart in layer 5, so 50 + 30 is the second slot's name for its third
    // drawing, the last that fits.
    EXPECT_EQ(moji_at(e.store, 1, 5, 50 + 30)->text, QStringLiteral("D0000203.JPG"));
    EXPECT_FALSE(allTexts(e, 1).contains(QStringLiteral("D0000204.JPG")));
}

TEST(PhotoLayouts, OnePhotoSheetWithoutDrawingsKeepsBothMarks) {
    Fixture f;
    f.add(photo(1, 0));
    f.add(photo(2, 1));
    pe::Engine e;
    ASSERT_TRUE(prepare_photo_layout(f.d, e, photolayout::A4tate1p));
    ASSERT_EQ(e.store.pagecount, 2);
    // One photo to a page: page 1 has no drawing and keeps both marks, while page 2 has one
    // drawing, which clears the first mark and leaves the second.
    EXPECT_TRUE(line_at(e.store, 1, 10, 1)->active);
    EXPECT_TRUE(line_at(e.store, 1, 10, 2)->active);
    EXPECT_FALSE(line_at(e.store, 2, 10, 1)->active);
    EXPECT_TRUE(line_at(e.store, 2, 10, 2)->active);
    // Picture 1 of the page is the photo, so the first drawing is picture 2.
    EXPECT_EQ(imageName(e, 2, 2), QStringLiteral("D0000201.JPG"));
}

TEST(PhotoLayouts, AlbumEvenPagesTakeTheMirroredTemplateInModesTwoAndFour) {
    // The left edge of the first picture serves as the fingerprint of a template. Each call loads
    // the template into an engine of its own, leaving the pages under test untouched.
    const auto leftOfFirstPicture = [](const QString& name) {
        pe::Engine t;
        loadTemplate(t, name);
        return t.store.page(1)->gazou->nn(1)->leftmm;
    };
    const double odd = leftOfFirstPicture(QStringLiteral("A4縦-photo_P23p.XML.dvrt"));
    const double even = leftOfFirstPicture(QStringLiteral("A4縦-photo_P23pm.XML.dvrt"));
    // If both templates had the same left edge, the comparisons below would pass whichever one was
    // used.
    ASSERT_NE(odd, even);
    for (int mode = 1; mode <= 4; ++mode) {
        Fixture f;
        // Seven photos at three to a page give three pages, enough to see that the odd template
        // returns on page 3 after the mirrored page 2.
        for (int n = 1; n <= 7; ++n) f.add(photo(n, 0));
        pe::Engine e;
        ASSERT_TRUE(prepare_photo_layout(f.d, e, photolayout::A4tate3p, mode));
        ASSERT_EQ(e.store.pagecount, 3);
        const bool mirrored = mode == 2 || mode == 4;
        EXPECT_DOUBLE_EQ(e.store.page(1)->gazou->nn(1)->leftmm, odd) << mode;
        EXPECT_DOUBLE_EQ(e.store.page(2)->gazou->nn(1)->leftmm, mirrored ? even : odd) << mode;
        EXPECT_DOUBLE_EQ(e.store.page(3)->gazou->nn(1)->leftmm, odd) << mode;
        EXPECT_EQ(moji_at(e.store, 3, 7, 1)->text, QStringLiteral("No.  7"));
    }
}

TEST(PhotoLayouts, DrawingsTakeSlotsOfTheirOwnInAlbumModesThreeAndFour) {
    Fixture f;
    // Photo 1 and its two drawings fill the three slots of page 1, which pushes photo 2 to page 2.
    tsdata p = photo(1, 2);
    // Remarks long enough to wrap: with the eight characters of the label in front they make 258
    // characters, which end in the caption row at offset 9. Row 10 must then be left alone.
    p.fukajyouhou[0].fukajyouhouyobi = QString(250, QChar(0x3042));
    p.fukajyouhou[1].fukajyouhouyobi.clear();
    f.add(p);
    f.add(photo(2, 0));
    pe::Engine e;
    ASSERT_TRUE(prepare_photo_layout(f.d, e, photolayout::A4tate3p, 3));
    ASSERT_EQ(e.store.pagecount, 2);
    EXPECT_EQ(moji_at(e.store, 1, 9, 1)->text, QStringLiteral("参考図数：2"));
    // Slots are 16 elements apart in layer 7, so 17 is the first element of the second slot and 33
    // that of the third.
    EXPECT_EQ(moji_at(e.store, 1, 7, 17)->text, QStringLiteral("参No. 1"));
    EXPECT_EQ(moji_at(e.store, 1, 7, 18)->text, v("図題", 1, 1));
    // The remarks wrapped from 7/+4 in black over the caption's own colours.
    EXPECT_TRUE(moji_at(e.store, 1, 7, 16 + 4)->text.startsWith(QStringLiteral("【付加情報予備】あ")));
    pe::Engine t;
    loadTemplate(t, QStringLiteral("A4縦-photo_P23p.XML.dvrt"));
    // The template must not already be black in this row, or the black found after the build would
    // prove nothing.
    ASSERT_NE(moji_at(t.store, 1, 7, 16 + 9)->color, 0);
    EXPECT_EQ(moji_at(e.store, 1, 7, 16 + 9)->color, 0);
    // The first row after the wrapped text keeps the template's colour: only rows that receive
    // text are recoloured.
    EXPECT_EQ(moji_at(e.store, 1, 7, 16 + 10)->color, moji_at(t.store, 1, 7, 16 + 10)->color);
    EXPECT_EQ(moji_at(e.store, 1, 7, 16 + 10)->text, QString());
    // The second drawing has no remarks: its caption rows keep the template's.
    EXPECT_EQ(moji_at(e.store, 1, 7, 32 + 4)->text, QString());
    EXPECT_EQ(moji_at(e.store, 1, 5, 3)->text, QStringLiteral("D0000101.JPG"));
    // The frame flag is set on the drawing in the second slot but not on the photo in the first.
    EXPECT_TRUE(e.store.page(1)->gazou->nn(2)->flagwaku);
    EXPECT_FALSE(e.store.page(1)->gazou->nn(1)->flagwaku);
    EXPECT_EQ(moji_at(e.store, 1, 7, 33)->text, QStringLiteral("参No. 2"));
    EXPECT_EQ(moji_at(e.store, 2, 7, 1)->text, QStringLiteral("No.  2"));
    // Mode 1 counts the drawings only.
    pe::Engine one;
    // The same delivery in mode 1 needs two slots instead of four, so it fits on one page and
    // photo 2 moves up to the slot the first drawing had.
    ASSERT_TRUE(prepare_photo_layout(f.d, one, photolayout::A4tate3p, 1));
    EXPECT_EQ(one.store.pagecount, 1);
    EXPECT_EQ(moji_at(one.store, 1, 7, 17)->text, QStringLiteral("No.  2"));
}

TEST(PhotoLayouts, AnEmptyPhotoArrayBuildsNoPage) {
    for (const AllLayouts& l : kLayouts) {
        Fixture f;
        pe::Engine e;
        // Having nothing to lay out counts as success, and both page counters stay at 0. A caller
        // therefore cannot take true to mean that a page exists.
        EXPECT_TRUE(prepare_photo_layout(f.d, e, l.layout, l.mode)) << l.name;
        EXPECT_EQ(e.store.pagecount, 0) << l.name;
        EXPECT_EQ(e.store.currentpage, 0) << l.name;
    }
}

TEST(PhotoLayouts, SecondSlotSerialMovesInModeTwoOfTheTwoPhotoSheet) {
    for (int mode : {1, 2}) {
        Fixture f;
        // Serials 11 and 12 differ from the slot positions, so the text must come from the record
        // and not from a slot counter.
        f.add(photo(11, 0));
        f.add(photo(12, 0));
        pe::Engine e;
        ASSERT_TRUE(prepare_photo_layout(f.d, e, photolayout::A4tate2p, mode));
        // The second slot's serial is element 49 in mode 1 and 48 in mode 2. The first slot's
        // serial is element 1 in both.
        EXPECT_EQ(moji_at(e.store, 1, 5, mode == 2 ? 48 : 49)->text, QStringLiteral("12")) << mode;
        EXPECT_EQ(moji_at(e.store, 1, 5, 1)->text, QStringLiteral("11")) << mode;
    }
}

TEST(PhotoLayouts, BlankPhotos) {
    Fixture f;
    f.add(photo(1, 0));
    f.add(photo(2, 0));
    // Puts a blank record in front, so photo 1 moves to the second slot while keeping serial 1.
    // The three blocks below read this same delivery.
    ASSERT_TRUE(f.d.xmlphotofunc.insertsdata(1));
    const QString blank = QFileInfo(shippedProgram() + QStringLiteral("/blank.jpg")).fileName();
    {  // Data sheet: the blank picture, numbers 0 and empty values.
        pe::Engine e;
        ASSERT_TRUE(prepare_photo_layout(f.d, e, photolayout::A4tate5p));
        EXPECT_EQ(imageName(e, 1, 1), blank);
        // The file name alone could also match a copy in the delivery; the full path shows that
        // the picture comes from the program folder.
        EXPECT_EQ(e.store.page(1)->gazou->nn(1)->filename, shippedProgram() + QStringLiteral("/blank.jpg"));
        EXPECT_EQ(moji_at(e.store, 1, 5, 1)->text, QStringLiteral("0"));
        EXPECT_EQ(moji_at(e.store, 1, 5, 7)->text, QStringLiteral("0"));
        EXPECT_EQ(moji_at(e.store, 1, 5, 2)->text, QString());
        // Element 51 is the first of the second slot, 50 after element 1, and still holds the real
        // photo's serial.
        EXPECT_EQ(moji_at(e.store, 1, 5, 51)->text, QStringLiteral("1"));
    }
    {  // Album: "No." alone.
        pe::Engine e;
        ASSERT_TRUE(prepare_photo_layout(f.d, e, photolayout::A4tate3p, 1));
        EXPECT_EQ(moji_at(e.store, 1, 7, 1)->text, QStringLiteral("No."));
        EXPECT_EQ(moji_at(e.store, 1, 7, 2)->text, QString());
        EXPECT_EQ(imageName(e, 1, 1), blank);
        EXPECT_EQ(moji_at(e.store, 1, 7, 17)->text, QStringLiteral("No.  1"));
    }
    {  // A3 album: the slot keeps the template and the next photo takes the next slot.
        // An untouched copy of the template to compare with, because this album writes neither the
        // blank picture nor a bare "No." into the slot.
        pe::Engine t;
        loadTemplate(t, QStringLiteral("A3横-photo_P26p.XML.dvrt"));
        pe::Engine e;
        ASSERT_TRUE(prepare_photo_layout(f.d, e, photolayout::A3yoko6p, 1));
        EXPECT_EQ(e.store.page(1)->gazou->nn(1)->filename, t.store.page(1)->gazou->nn(1)->filename);
        EXPECT_EQ(moji_at(e.store, 1, 7, 1)->text, moji_at(t.store, 1, 7, 1)->text);
        // The blank still uses up its slot: photo 1 is found in the second one, in its file name,
        // its serial and its picture.
        EXPECT_EQ(moji_at(e.store, 1, 5, 3)->text, QStringLiteral("P0000001.JPG"));
        EXPECT_EQ(moji_at(e.store, 1, 7, 17)->text, QStringLiteral("No.  1"));
        EXPECT_EQ(imageName(e, 1, 2), QStringLiteral("P0000001.JPG"));
    }
}

TEST(PhotoLayouts, AMissingFileStopsTheBuildAndKeepsThePagesBuilt) {
    struct Case {
        photolayout layout;
        int mode;
        bool missingDrawing;
        const char* message;
        int pages;
    };
    // The page count includes the page on which the third record failed. At two to a page that is
    // page 2, at five to a page page 1. In mode 3 of the three-photo album the photos fill page 1,
    // so the missing drawing is met on page 2.
    const Case cases[] = {
        {photolayout::A4tate2p, 1, false, "error #3337 filename=P0000003.JPG", 2},
        {photolayout::A4tate5p, 0, false, "error #3338 filename=P0000003.JPG", 1},
        {photolayout::A3yoko10p, 0, false, "error #3339 filename=P0000003.JPG", 1},
        {photolayout::A4yoko2p, 0, false, "error #3336 filename=P0000003.JPG", 2},
        {photolayout::A4tate1p, 0, false, "error #3331 filename=P0000003.JPG", 3},
        {photolayout::A4tate1pm, 0, false, "error #333f filename=P0000003.JPG", 3},
        {photolayout::A4tate1p, 0, true, "error #333h filename=D0000301.JPG", 3},
        {photolayout::A4tate1pm, 0, true, "error #3335 filename=D0000301.JPG", 3},
        {photolayout::A4tate3p, 1, false, "error #3337 filename=P0000003.JPG", 1},
        {photolayout::A4tate3p, 3, true, "error #3339 filename=D0000301.JPG", 2},
    };
    for (const Case& c : cases) {
        InfoRecorder info;
        Fixture f;
        f.add(photo(1, 0));
        f.add(photo(2, 0));
        tsdata third = photo(3, 1);
        // For a missing drawing all files are written first and just the drawing is removed, so
        // the build gets past the photo and stops at the drawing. In the other case neither file
        // exists, and the photo is the one reported.
        if (c.missingDrawing) {
            f.add(third);
            QFile::remove(f.d.deliveryfolder + QStringLiteral("/photo/dra/D0000301.JPG"));
        } else {
            f.add(third, false);
        }
        // A good record after the bad one shows that the build stops: had it gone on, the
        // one-photo layouts would have four pages instead of three.
        f.add(photo(4, 0));
        pe::Engine e;
        EXPECT_FALSE(prepare_photo_layout(f.d, e, c.layout, c.mode)) << c.message;
        // Compares the whole list, so a second message fails the test just as a wrong one does.
        EXPECT_EQ(info.shown, QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(e.store.pagecount, c.pages) << c.message;
        EXPECT_EQ(imageName(e, 1, 1), QStringLiteral("P0000001.JPG")) << c.message;
    }
}

TEST(PhotoLayouts, DesignWorkPagesCarryTheWorkName) {
    Fixture f;
    // This flag alone switches the heading from the construction name to the design work name; the
    // fixture fills in both.
    f.d.flag_indexd = true;
    f.add(photo(1, 0));
    pe::Engine e;
    ASSERT_TRUE(prepare_photo_layout(f.d, e, photolayout::A4yoko2p));
    EXPECT_EQ(moji_at(e.store, 1, 8, 1)->text, QStringLiteral("○○橋詳細設計業務"));
    // Numbers on this layout are padded to width two with a space, zero included.
    EXPECT_EQ(moji_at(e.store, 1, 7, 22)->text, QStringLiteral(" 1"));
    EXPECT_EQ(moji_at(e.store, 1, 7, 28)->text, QStringLiteral(" 0"));
}

namespace {

// Where a text is drawn: its box, cut to the drawn width.
QRectF textBox(const pe::tmoji& m) {
    // In mode 0 a short text takes its natural width and a long one is limited to its box: 25 mm
    // of text in a 40 mm box counts as 25, 60 mm as 40. In other modes the whole box width counts.
    // The height is one line of the font size.
    const double natural = pe::getstdtextwidth(m.fontsizemm, m.fontname, m.styleno, m.flagunderline, m.text);
    const double w = m.mode == 0 ? std::min(m.widthmm, natural) : m.widthmm;
    return QRectF(m.leftmm, m.topmm, w, m.fontsizemm);
}

// Tells whether a line touches the inside of a box. The box is first shrunk by 0.05 mm on each
// side, so a text that merely touches its cell border does not count.
bool crosses(const QRectF& r, const QLineF& l) {
    const QRectF in = r.adjusted(0.05, 0.05, -0.05, -0.05);
    // A rule lying wholly inside the box meets none of its edges, so the end points are tested as
    // well.
    if (in.contains(l.p1()) || in.contains(l.p2())) return true;
    const QLineF edges[4] = {{in.topLeft(), in.topRight()}, {in.topRight(), in.bottomRight()},
                             {in.bottomRight(), in.bottomLeft()}, {in.bottomLeft(), in.topLeft()}};
    for (const QLineF& e : edges)
        if (l.intersects(e, nullptr) == QLineF::BoundedIntersection) return true;
    return false;
}

// Texts with something written that leave the paper, cross a rule or frame, lie on another
// text or on a picture.
QStringList layoutFaults(pe::Engine& e, int page) {
    // Works in three steps: collect the written texts with their boxes, collect the visible rules
    // and frame edges, then test each text against paper, rules, later texts and pictures. An
    // empty list means the page has no faults.
    QStringList out;
    const pe::Page* p = e.store.page(page);
    std::vector<std::pair<QRectF, QString>> texts;
    for (int layer = 1; layer <= pe::kLayerCount; ++layer)
        for (int n = 1; n <= p->moji->ll(layer).count(); ++n) {
            const pe::tmoji* m = p->moji->ll(layer).at(n);
            // Text that is switched off or consists of spaces leaves no mark, so it may lie
            // anywhere.
            if (m->active && !m->text.trimmed().isEmpty())
                texts.push_back({textBox(*m), QStringLiteral("%1/%2 「%3」").arg(layer).arg(n).arg(m->text)});
        }
    std::vector<QLineF> rules;
    for (int layer = 1; layer <= pe::kLayerCount; ++layer) {
        for (int n = 1; n <= p->line->ll(layer).count(); ++n) {
            const pe::tline* l = p->line->ll(layer).at(n);
            // White lines do not show on the paper, so a text may cross them.
            if (l->active && l->color != 0xFFFFFF) rules.push_back(QLineF(l->startxmm, l->startymm, l->endxmm, l->endymm));
        }
        for (int n = 1; n <= p->rectangle->ll(layer).count(); ++n) {
            const pe::trectangle* r = p->rectangle->ll(layer).at(n);
            if (!r->active || r->wakuwidthmm <= 0) continue;
            // The two corners may be stored in any order; normalizing puts the top left first, so
            // that the four edges are taken correctly.
            const QRectF b = QRectF(QPointF(r->x1mm, r->y1mm), QPointF(r->x2mm, r->y2mm)).normalized();
            // A frame is added as four edges and not as an area, since a text inside a frame is
            // where it should be.
            rules.insert(rules.end(), {{b.topLeft(), b.topRight()}, {b.topRight(), b.bottomRight()},
                                       {b.bottomRight(), b.bottomLeft()}, {b.bottomLeft(), b.topLeft()}});
        }
    }
    const QRectF paper(0, 0, e.store.paperwidthmm, e.store.paperheightmm);
    for (size_t i = 0; i < texts.size(); ++i) {
        const auto& [box, name] = texts[i];
        if (!paper.contains(box)) out << QStringLiteral("outside the paper: ") + name;
        for (const QLineF& l : rules)
            if (crosses(box, l)) {
                out << QStringLiteral("crosses a rule: ") + name;
                // One crossing per text is enough, which keeps a text lying over a grid from
                // flooding the failure message.
                break;
            }
        // Starting at i + 1 reports each pair once and never compares a text with itself. One box
        // is shrunk by 0.05 mm so that neighbours sharing an edge pass.
        for (size_t j = i + 1; j < texts.size(); ++j)
            if (box.adjusted(0.05, 0.05, -0.05, -0.05).intersects(texts[j].first))
                out << QStringLiteral("overlaps: ") + name + QStringLiteral(" / ") + texts[j].second;
        for (int k = 1; k <= p->gazou->nnsuu(); ++k) {
            const pe::tgazou* g = p->gazou->nn(k);
            if (g->active && QRectF(g->leftmm, g->topmm, g->widthmm, g->heightmm).intersects(box))
                out << QStringLiteral("on picture %1: ").arg(k) + name;
        }
    }
    return out;
}

// Draws a page at 150 dots per inch on white, about 5.9 pixels per millimetre, so an A4 page comes
// to 1240 by 1753 pixels. It also makes that page current and changes the print scale of the
// engine.
QImage drawPage(pe::Engine& e, int page) {
    const double ppmm = 150 / 25.4;
    QImage im(int(e.store.paperwidthmm * ppmm), int(e.store.paperheightmm * ppmm), QImage::Format_RGB32);
    im.fill(Qt::white);
    QPainter p(&im);
    e.store.currentpage = page;
    // The scale must match the size of the image above and the resolution given to the draw
    // context, or positions in millimetres would not land on the pixels the caller samples.
    e.view.print.printpixelpermm = ppmm;
    pe::DrawContext dc;
    dc.engine = &e;
    dc.view = -1;
    dc.pageImage = false;
    dc.ppi = 150;
    pe::render_page(p, e, dc, pe::standard_render_hooks());
    // The painter refers to the image until it ends, so this has to come before the image is
    // returned.
    p.end();
    return im;
}

}  // namespace

// A page of each layout filled with long values: every written text stays inside its cell and
// the paper, and the pictures are drawn in their frames. Set TESSEL_VIEWS_PNG to a folder to keep
// the pages as PNG files.
TEST(PhotoLayouts, PagesOfEveryLayoutKeepTheirTextsInsideTheirCells) {
    InfoRecorder info;
    const QString keep = QString::fromUtf8(qgetenv("TESSEL_VIEWS_PNG"));
    // The run of 40 equal characters at the end makes the text longer than ordinary remarks and
    // gives wrapping no punctuation to break at.
    const QString longText = QStringLiteral("護岸工ブロック積の施工状況、基礎コンクリート打設後の養生状況を確認した。") + QString(40, QChar(0x8AAC));
    for (const AllLayouts& l : kLayouts) {
        SCOPED_TRACE(l.name);
        Fixture f;
        const int capacity = photo_layout_capacity(l.layout);
        for (int n = 1; n <= capacity; ++n) {
            // Odd photos get one drawing and even ones four, so both sparse and crowded slots
            // occur. None gets zero, because the first drawing is changed a few lines below.
            tsdata p = photo(n, n % 2 ? 1 : 4);
            p.syasintitle = QStringLiteral("ブロック積工　基礎コンクリート打設状況（No.%1）").arg(n);
            p.syasinfilenihongomei = QStringLiteral("基礎コンクリート打設状況_No%1_上流側から撮影.jpg").arg(n);
            p.sekoukanriti = QStringLiteral("設計値 H=1.500m 実測値 H=1.512m 差 +12mm、幅 設計値 0.500m 実測値 0.505m");
            p.ukeoisyasetumeibun = longText;
            p.fukajyouhou[0].fukajyouhouyobi = longText;
            f.add(p);
        }
        pe::Engine e;
        ASSERT_TRUE(prepare_photo_layout(f.d, e, l.layout, l.mode));
        // Page 1 alone is examined. In modes that give drawings their own slots, the remaining
        // records run on to later pages.
        EXPECT_EQ(layoutFaults(e, 1), QStringList());
        const QImage im = drawPage(e, 1);
        // The pictures are drawn in their boxes.
        const double ppmm = 150 / 25.4;
        const auto sp = photo_sheet_elements(l.layout);
        // A layout without sheet elements must have pictures, and a data sheet must have them
        // exactly when its elements say so. Without this check the loop below could pass by
        // running zero times.
        EXPECT_EQ(e.store.page(1)->gazou->nnsuu() > 0, !sp || sp->images);
        for (int k = 1; k <= e.store.page(1)->gazou->nnsuu(); ++k) {
            const pe::tgazou* g = e.store.page(1)->gazou->nn(k);
            // A blank picture need not be dark, so its centre says nothing about whether it was
            // drawn.
            if (pe::is_blank_picture(g->filename)) continue;
            const QColor mid = im.pixelColor(int((g->leftmm + g->widthmm / 2) * ppmm), int((g->topmm + g->heightmm / 2) * ppmm));
            // The fixture's pictures have a lightness near 64 and bare paper 255, so 200 separates
            // them with room for scaling and JPEG losses.
            EXPECT_LT(mid.lightness(), 200) << "picture " << k;
        }
        // With the variable unset the folder name is empty and the page is drawn for the check
        // above without being saved.
        if (!keep.isEmpty()) {
            QDir().mkpath(keep);
            im.save(keep + QStringLiteral("/%1.png").arg(QLatin1String(l.name)));
        }
    }
    EXPECT_TRUE(info.shown.isEmpty()) << info.shown.join("\n").toStdString();
}

// The menu's previews open as pages without a text out of place.
TEST(PhotoLayouts, ShippedSamplesOpenAsPages) {
    InfoRecorder info;
    const QString keep = QString::fromUtf8(qgetenv("TESSEL_VIEWS_PNG"));
    if (!keep.isEmpty()) QDir().mkpath(keep);
    for (const char* name : {"A4縦-PHOTO_P23Psample1.XML.dvrt", "A4縦-PHOTO_P23Psample2.XML.dvrt",
                             "A4縦-PHOTO_P23Psample3.XML.dvrt", "A4縦-PHOTO_P23Psample4.XML.dvrt",
                             "A3横-PHOTO_P26P.XMLsample1.dvrt", "A3横-PHOTO_P26P.XMLsample2.dvrt",
                             // previews that resolve to the layout templates
                             "A4縦-PHOTO_P21P.XML.dvrt", "A4縦-PHOTO_P21PM.XML.dvrt", "A4横-PHOTO_P22P.XML.dvrt",
                             "A4縦-PHOTO_P22P.XML.dvrt", "A4縦-PHOTO_P22PM.XML.dvrt", "A4縦-PHOTO_P25P.XML.dvrt",
                             "A3横-PHOTO_P2AP.XML.dvrt", "A4縦-PHOTO_P22.XML.dvrt", "A4縦-PHOTO_P25.XML.dvrt",
                             "A3横-PHOTO_P25.XML.dvrt", "A3横-PHOTO_P2A.XML.dvrt"}) {
        // Several of these names are spelled differently from the layout templates they lead to,
        // so the resolved path is checked before it is loaded.
        ASSERT_TRUE(QFileInfo(template_path(shippedProgram(), QString::fromUtf8(name))).isFile()) << name;
        pe::Engine e;
        loadTemplate(e, QString::fromUtf8(name));
        // A page that failed to load would have no texts and so no faults; requiring lines on
        // layer 1 rules that out.
        EXPECT_GT(e.store.page(1)->line->ll(1).count(), 0) << name;
        EXPECT_EQ(layoutFaults(e, 1), QStringList()) << name;
        if (!keep.isEmpty()) drawPage(e, 1).save(keep + QStringLiteral("/%1.png").arg(QString::fromUtf8(name)));
    }
    pe::Engine e;
    loadTemplate(e, QStringLiteral("A4縦-PHOTO_P23Psample3.XML.dvrt"));
    // First element of the third album slot: two full slots are skipped, and counting starts at 1.
    // In this sample it holds the caption of a drawing, not the serial of a photo.
    EXPECT_EQ(moji_at(e.store, 1, 7, 1 + 2 * kAlbumSlotElements)->text, QStringLiteral("参No. 1"));
    EXPECT_TRUE(info.shown.isEmpty()) << info.shown.join("\n").toStdString();
}
