/*
 * These tests check the pages that open for one photo or one reference drawing, and the list that
 * maps delivered photo names to their original names. The box tests build a page by hand and
 * compare millimetre positions. The page tests build a delivery in a temporary folder, open a
 * detail page over a simple start page, then step back and look for the start page's text and
 * paper size. Messages are gathered by an InfoRecorder created before the calls under test, so a
 * test can demand either silence or an exact list of messages. The list tests write CSV files
 * beside the delivery folder and look names up in them.
 */
#include "inforecorder.h"
#include "pageengine/pagetext.h"
#include "platform/cp932.h"
#include "testjpeg.h"
#include "testsupport.h"
#include "views/detailpages.h"
#include "views/phototext.h"
#include "views/templatepage.h"

#include <QDir>
#include <QImage>
#include <gtest/gtest.h>

using namespace viewer;

namespace {

// A page with the picture and the prototypes of a detail page: photo at 12 mm, 180 mm wide,
// a box 40 mm wide at 20 mm with its labels 2 mm inside.
void protoPage(pe::PageStore& st) {
    st.pagecount = st.currentpage = 1;
    st.prepare_1_page(1);
    pe::Page& p = *st.page(1);
    pe::tgazou* g = p.gazou->append();
    g->leftmm = 12;
    g->topmm = 25;
    g->widthmm = 180;
    g->heightmm = 135;
    g->active = true;
    pe::trectangle* r = p.rectangle->ll(5).append();
    r->x1mm = 20;
    r->x2mm = 60;
    r->y1mm = 166;
    r->y2mm = 186;
    r->active = true;
    // The order matters: the numbered caption becomes item 1 and the click hint item 2 of layer 5,
    // and the tests address them by those positions. Both start at 22 mm, 2 mm inside the box's
    // left edge at 20 mm.
    for (const QString& t : {QStringLiteral("付加情報"), QStringLiteral("クリックで参考図を表示")}) {
        pe::tmoji* m = p.moji->ll(5).append();
        m->leftmm = 22;
        m->topmm = 170;
        m->widthmm = 36;
        m->fontsizemm = 3;
        m->text = t;
        m->active = true;
    }
}

tsdata photo(int serial, int drawings) {
    tsdata p;
    p.serialbangou = serial;
    p.mediabangou = 1;
    // The serial is padded to seven digits, so 2 gives P0000002.JPG, the name the tests pass in as
    // a path.
    p.syasinfilemei = QStringLiteral("P%1.JPG").arg(serial, 7, 10, QLatin1Char('0'));
    p.syasintitle = QStringLiteral("写真%1").arg(serial);
    p.saibetu = QStringLiteral("床掘り");
    p.satueinengappi = QStringLiteral("2008-02-26");
    p.sekoukanriti = QString(60, QChar(0x5024));  // 60 characters over three lines of 22
    // Drawings are numbered from 1 and named without the photo's serial, so drawing 2 is
    // D0000002.JPG whichever photo holds it.
    for (int k = 1; k <= drawings; ++k) {
        tfukajyouhou f;
        f.sankouzufilemei = QStringLiteral("D%1.JPG").arg(k, 7, 10, QLatin1Char('0'));
        f.sankouzutitle = QStringLiteral("参考図%1").arg(k);
        f.sankouzufilenihongomei = QStringLiteral("平面図%1.jpg").arg(k);
        p.fukajyouhou.push_back(f);
    }
    return p;
}

// The viewer's shipped templates; a delivery folder Disk1 under dir with the drawings given.
void setupDelivery(deliverystate& d, const testsupport::TempDir& dir, const QStringList& drawings) {
    // The templates come from the source tree, so the layer and item numbers expected below are
    // positions in those files. Reordering items in a template breaks the tests even when the code
    // is right.
    d.programfolder = testsupport::sourceDir() + QStringLiteral("/data/tessel4viewer");
    d.deliveryfolder = dir.file(QStringLiteral("Disk1"));
    d.deliveryfolderlist = {d.deliveryfolder};
    // With an empty list neither the drawing folder nor a file is created, although the photo
    // records still name their drawings. That is how a missing file is set up.
    for (const QString& f : drawings) {
        QDir().mkpath(d.deliveryfolder + QStringLiteral("/PHOTO/DRA"));
        QImage img(40, 30, QImage::Format_RGB32);
        img.fill(Qt::blue);
        testjpeg::writeImage(d.deliveryfolder + QStringLiteral("/PHOTO/DRA/") + f, img);
    }
    // Photo 1 has no drawings and photo 2 has three, so one delivery serves both the refused and
    // the successful cases.
    d.xmlphotofunc.xmlsdata = {photo(1, 0), photo(2, 3)};
}

// A page that the detail page replaces: one text on layer 1.
void startPage(pe::Engine& e) {
    pe::PageStore& st = e.store;
    // Portrait paper 210 mm wide, while the photo detail sheet is 297 mm wide, so the paper width
    // alone shows which page is loaded.
    st.paperwidthmm = 210;
    st.paperheightmm = 297;
    st.pagecount = st.currentpage = 1;
    st.prepare_1_page(1);
    pe::tmoji* m = st.page(1)->moji->ll(1).append();
    m->leftmm = 10;
    m->topmm = 10;
    m->widthmm = 50;
    m->fontsizemm = 4;
    m->text = QStringLiteral("元のページ");
    m->active = true;
}

QString text(pe::Engine& e, int layer, int no) {
    const pe::tmoji* m = moji_at(e.store, e.store.currentpage, layer, no);
    // The marker keeps a missing item apart from an item that exists with empty text.
    return m ? m->text : QStringLiteral("<none>");
}

}  // namespace

TEST(DetailBoxes, SpreadEvenlyUnderThePhoto) {
    struct Case {
        int n;
        std::vector<double> lefts;  // mm right of the photo's left edge
    };
    // The space left over is shared equally between the n + 1 gaps. For three boxes (180 - 3 * 40)
    // / 4 = 15, so they start at 15, 15 + 40 + 15 = 70 and 125. One box gets (180 - 40) / 2 = 70,
    // and four get 20 / 5 = 4.
    const std::vector<Case> cases{{3, {15, 70, 125}}, {1, {70}}, {4, {4, 48, 92, 136}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        pe::PageStore st;
        protoPage(st);
        lay_fukajyouhou_boxes(st, 1, c.n);
        pe::Page& p = *st.page(1);
        // The counts are asserted, not just expected, because the loop below dereferences the
        // items by number.
        ASSERT_EQ(p.rectangle->ll(9).count(), c.n);
        ASSERT_EQ(p.moji->ll(9).count(), 2 * c.n);
        for (int k = 1; k <= c.n; ++k) {
            const pe::trectangle& r = *p.rectangle->ll(9).at(k);
            EXPECT_NEAR(r.x1mm, 12 + c.lefts[size_t(k - 1)], 1e-9);
            EXPECT_NEAR(r.x2mm - r.x1mm, 40, 1e-9);
            EXPECT_TRUE(r.active);
            // Each box has two labels in sequence, so box k owns items 2k - 1 and 2k; box 3 has
            // items 5 and 6.
            const pe::tmoji& a = *p.moji->ll(9).at(2 * k - 1);
            const pe::tmoji& b = *p.moji->ll(9).at(2 * k);
            EXPECT_EQ(a.text, QStringLiteral("付加情報%1").arg(k));
            EXPECT_EQ(b.text, QStringLiteral("クリックで参考図を表示"));
            EXPECT_NEAR(a.leftmm, r.x1mm + 2, 1e-9);
            EXPECT_NEAR(b.leftmm, r.x1mm + 2, 1e-9);
            EXPECT_TRUE(a.active && b.active);
        }
        // The prototypes on layer 5 are only models for the copies on layer 9 and have to be
        // hidden once those are laid, or they would show beneath them.
        EXPECT_FALSE(p.rectangle->ll(5).at(1)->active);
        EXPECT_FALSE(p.moji->ll(5).at(1)->active);
        EXPECT_FALSE(p.moji->ll(5).at(2)->active);
    }
}

TEST(DetailBoxes, NoDrawingsHidesThePrototypesAndLaysNothing) {
    pe::PageStore st;
    protoPage(st);
    lay_fukajyouhou_boxes(st, 1, 0);
    pe::Page& p = *st.page(1);
    EXPECT_EQ(p.rectangle->ll(9).count(), 0);
    EXPECT_EQ(p.moji->ll(9).count(), 0);
    EXPECT_FALSE(p.rectangle->ll(5).at(1)->active);
    EXPECT_FALSE(p.moji->ll(5).at(1)->active);
    EXPECT_FALSE(p.moji->ll(5).at(2)->active);
}

// Ten boxes of 40 mm need 400 mm and the photo has 180, so the even spread would give a negative
// gap. The boxes must shrink, keep a real gap between neighbours and end by the photo's right edge
// at 192 mm.
TEST(DetailBoxes, TooManyToFitAreNarrowedInsteadOfOverlapping) {
    pe::PageStore st;
    protoPage(st);
    lay_fukajyouhou_boxes(st, 1, 10);
    const auto& boxes = st.page(1)->rectangle->ll(9);
    ASSERT_EQ(boxes.count(), 10);
    for (int k = 1; k < 10; ++k) EXPECT_LT(boxes.at(k)->x2mm, boxes.at(k + 1)->x1mm);
    EXPECT_LE(boxes.at(10)->x2mm, 12 + 180 + 1e-9);
}

TEST(DetailPages, PhotoDetailFillsTheShippedTemplateAndGoesBack) {
    testsupport::TempDir dir;
    deliverystate d;
    setupDelivery(d, dir, {});
    pe::Engine e;
    startPage(e);
    InfoRecorder info;

    // The folder in the path belongs to no delivery. The record is found by the file name, here
    // the second one, while the picture item keeps the full path.
    ASSERT_TRUE(show_photo_1mai_syousai(d, e, QStringLiteral("/media/x/P0000002.JPG")));
    EXPECT_TRUE(info.shown.isEmpty()) << info.shown.join('|').toStdString();
    EXPECT_TRUE(d.detail.flag_syasinsyousai);
    EXPECT_EQ(d.detail.detailphotono, 2);
    EXPECT_DOUBLE_EQ(e.store.paperwidthmm, 297);
    EXPECT_EQ(text(e, 10, 1), QStringLiteral("P0000002.JPG"));
    EXPECT_EQ(text(e, 10, 2), QStringLiteral("写真2"));
    EXPECT_EQ(text(e, 5, 3), QStringLiteral("2"));
    EXPECT_EQ(text(e, 5, 17), QStringLiteral("床掘り"));
    EXPECT_EQ(text(e, 5, 22), QStringLiteral("2008-02-26"));
    // The 60 characters wrap as 22 + 22 + 16. Item 29 holds the first line and item 31 the last,
    // and the unused item 32 must be present but empty.
    EXPECT_EQ(text(e, 5, 29), QString(22, QChar(0x5024)));
    EXPECT_EQ(text(e, 5, 31), QString(16, QChar(0x5024)));
    EXPECT_EQ(text(e, 5, 32), QString());
    pe::Page& p = *e.store.current();
    ASSERT_GE(p.gazou->nnsuu(), 1);
    EXPECT_EQ(p.gazou->nn(1)->filename, QStringLiteral("/media/x/P0000002.JPG"));
    // The shipped sheet's photo and box give the even spread.
    ASSERT_EQ(p.rectangle->ll(9).count(), 3);
    // The hidden prototype still carries its size, so the expected gap can be worked out from the
    // sheet itself. The second box starts after two gaps and one box width.
    const double w = p.rectangle->ll(5).at(1)->x2mm - p.rectangle->ll(5).at(1)->x1mm;
    const double gap = (p.gazou->nn(1)->widthmm - 3 * w) / 4;
    EXPECT_GT(gap, 0);
    EXPECT_NEAR(p.rectangle->ll(9).at(2)->x1mm, p.gazou->nn(1)->leftmm + 2 * gap + w, 1e-6);
    EXPECT_EQ(text(e, 9, 5), QStringLiteral("付加情報3"));

    // Back: the page it replaced, as it was.
    EXPECT_EQ(modoru_from_detail(d, e, false), detailreturn::page);
    EXPECT_FALSE(d.detail.flag_syasinsyousai);
    EXPECT_DOUBLE_EQ(e.store.paperwidthmm, 210);
    EXPECT_EQ(text(e, 1, 1), QStringLiteral("元のページ"));
    EXPECT_EQ(e.store.current()->gazou->nnsuu(), 0);
    // The first return used up the saved page, so a second one has nothing to go back to.
    EXPECT_EQ(modoru_from_detail(d, e, false), detailreturn::none);
}

TEST(DetailPages, UnknownPhotoLeavesThePageAsItWas) {
    testsupport::TempDir dir;
    deliverystate d;
    setupDelivery(d, dir, {});
    pe::Engine e;
    startPage(e);
    InfoRecorder info;
    EXPECT_FALSE(show_photo_1mai_syousai(d, e, QStringLiteral("/media/x/P0000009.JPG")));
    EXPECT_EQ(info.shown, QStringList{QStringLiteral("error #8843")});
    EXPECT_FALSE(d.detail.flag_syasinsyousai);
    EXPECT_EQ(text(e, 1, 1), QStringLiteral("元のページ"));
    // No item on layer 10 means that the template was not loaded before the lookup failed.
    EXPECT_EQ(text(e, 10, 1), QStringLiteral("<none>"));

    // An empty photo list has to end in the same message as an unknown name.
    d.xmlphotofunc.xmlsdata.clear();
    info.shown.clear();
    EXPECT_FALSE(show_photo_1mai_syousai(d, e, QStringLiteral("/media/x/P0000001.JPG")));
    EXPECT_EQ(info.shown, QStringList{QStringLiteral("error #8843")});
}

TEST(DetailPages, DrawingDetailAndTheWayBackLevelByLevel) {
    testsupport::TempDir dir;
    deliverystate d;
    setupDelivery(d, dir, {QStringLiteral("D0000002.JPG")});
    pe::Engine e;
    startPage(e);
    InfoRecorder info;
    ASSERT_TRUE(show_photo_1mai_syousai(d, e, QStringLiteral("/media/x/P0000002.JPG")));

    // Both numbers count from 1: photo 2, drawing 2, the one drawing file written above.
    ASSERT_TRUE(show_sankouzu_1mai_syousai(d, e, 2, 2));
    EXPECT_TRUE(info.shown.isEmpty()) << info.shown.join('|').toStdString();
    EXPECT_TRUE(d.detail.flag_sankouzusyousai);
    EXPECT_EQ(text(e, 10, 1), QStringLiteral("D0000002.JPG"));
    EXPECT_EQ(text(e, 10, 2), QStringLiteral("参考図2"));
    EXPECT_EQ(text(e, 10, 4), QStringLiteral("平面図2.jpg"));
    ASSERT_GE(e.store.current()->gazou->nnsuu(), 1);
    EXPECT_TRUE(e.store.current()->gazou->nn(1)->filename.endsWith(QStringLiteral("/PHOTO/DRA/D0000002.JPG")));

    // One level: the photo detail page again, its boxes included.
    EXPECT_EQ(modoru_from_detail(d, e, true), detailreturn::photodetail);
    EXPECT_FALSE(d.detail.flag_sankouzusyousai);
    EXPECT_TRUE(d.detail.flag_syasinsyousai);
    EXPECT_EQ(text(e, 10, 1), QStringLiteral("P0000002.JPG"));
    EXPECT_EQ(e.store.current()->rectangle->ll(9).count(), 3);
    // Opened from the browse form: back there with everything cleared.
    d.detail.detailreturnpage = 1;
    EXPECT_EQ(modoru_from_detail(d, e, true), detailreturn::browse);
    EXPECT_EQ(text(e, 1, 1), QStringLiteral("元のページ"));
    EXPECT_FALSE(d.detail.flag_syasinsyousai);
    EXPECT_TRUE(d.detail.targetfilename.isEmpty());
    // Going back to the browse form also drops the remembered file name and return text, not just
    // the page.
    EXPECT_TRUE(d.detail.detailreturntexts[1].isEmpty());
}

TEST(DetailPages, MissingDrawingFileOrEntryIsReported) {
    testsupport::TempDir dir;
    deliverystate d;
    setupDelivery(d, dir, {});
    pe::Engine e;
    startPage(e);
    InfoRecorder info;
    ASSERT_TRUE(show_photo_1mai_syousai(d, e, QStringLiteral("/media/x/P0000002.JPG")));
    // Photo 2 does list drawing 1, but its file is not on disk, so the message names the file.
    EXPECT_FALSE(show_sankouzu_1mai_syousai(d, e, 2, 1));
    EXPECT_EQ(info.shown, QStringList{QStringLiteral("error #333c filename=D0000001.JPG")});
    info.shown.clear();
    // An entry the photo does not have changes nothing.
    d.detail.flag_sankouzusyousai = false;
    ASSERT_TRUE(modoru_from_detail(d, e, false) == detailreturn::page);
    // Photo 1 exists without drawings and photo 3 lies beyond the two records. Each call reports
    // one message and leaves the start page in place.
    EXPECT_FALSE(show_sankouzu_1mai_syousai(d, e, 1, 1));
    EXPECT_FALSE(show_sankouzu_1mai_syousai(d, e, 3, 1));
    EXPECT_EQ(info.shown.size(), 2);
    EXPECT_EQ(text(e, 1, 1), QStringLiteral("元のページ"));
}

// ---- file-link list

namespace {

// Writes CP932 text with CRLF after every line, the last included. An empty string in the list
// becomes a blank line.
void writeList(const QString& path, const QStringList& lines) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    testsupport::writeBytes(path, plat::toCp932(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
}

}  // namespace

TEST(FileLinkList, ReadFromTheFolderAboveTheDeliveryAndLookedUp) {
    testsupport::TempDir dir;
    const QString disk = dir.file(QStringLiteral("成果/Disk1"));
    QDir().mkpath(disk);
    // Each line probes one rule: a plain entry, a folder containing a comma, a line without its
    // folder field, a folder without a backslash, and an entry after a blank line.
    writeList(dir.file(QStringLiteral("成果/ファイルリンクリスト.csv")),
              {QStringLiteral("1,P0000001.JPG,IMG_0001.JPG,C:\\写真\\現場\\"),
               QStringLiteral("2,P0000002.JPG,IMG_0002.JPG,C:\\写真\\A,B工区\\"),
               QStringLiteral("3,P0000003.JPG,IMG_0003.JPG"),
               QStringLiteral("4,P0000004.JPG,IMG_0004.JPG,nofolder"),
               QString(),
               QStringLiteral("5,P0000005.JPG,IMG_0005.JPG,C:\\後\\")});
    // A list inside the delivery folder is not the one read.
    writeList(disk + QStringLiteral("/ファイルリンクリスト.csv"), {QStringLiteral("9,P0000001.JPG,WRONG.JPG,C:\\wrong\\")});

    InfoRecorder info;
    filelinklists l;
    // The short line is reported, yet the read as a whole still succeeds.
    ASSERT_TRUE(readfilelist(disk, l));
    EXPECT_EQ(info.shown, QStringList{QStringLiteral("error #9543")});
    // The short line added nothing, so the three lists stay in step; the empty line ended it.
    EXPECT_EQ(l.alist, (QStringList{QStringLiteral("P0000001.JPG"), QStringLiteral("P0000002.JPG"), QStringLiteral("P0000004.JPG")}));
    EXPECT_EQ(l.blist.size(), 3);
    EXPECT_EQ(l.clist.size(), 3);
    info.shown.clear();

    struct Case {
        QString photo, plain, withFolder;
        QStringList messages;
    };
    const std::vector<Case> cases{
        {QStringLiteral("P0000001.JPG"), QStringLiteral("IMG_0001.JPG"), QStringLiteral("現場\\IMG_0001.JPG"), {}},
        {QStringLiteral("P0000002.JPG"), QStringLiteral("IMG_0002.JPG"), QStringLiteral("A,B工区\\IMG_0002.JPG"), {}},
        {QStringLiteral("P0000004.JPG"), QStringLiteral("IMG_0004.JPG"), QStringLiteral("IMG_0004.JPG"),
         {QStringLiteral("error #9342")}},
        {QStringLiteral("P0000003.JPG"), QString(), QString(), {QStringLiteral("error #9843"), QStringLiteral("error #9043")}},
        {QStringLiteral("P0000005.JPG"), QString(), QString(), {QStringLiteral("error #9843"), QStringLiteral("error #9043")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.photo.toStdString());
        info.shown.clear();
        // The messages of both lookups are compared as one ordered list, so these two calls must
        // stay in this order.
        EXPECT_EQ(get_motofilename(l, c.photo), c.plain);
        EXPECT_EQ(get_motofilename_with_folder(l, c.photo), c.withFolder);
        EXPECT_EQ(info.shown, c.messages);
    }

    // The item texts read the list of the delivery.
    tsdata p;
    p.syasinfilemei = QStringLiteral("P0000002.JPG");
    // With true the item name and a full-width colon precede the value; with false the value
    // stands alone.
    EXPECT_EQ(get_text(p, QStringLiteral("元写真ファイル名（パス付き）"), true, disk),
              QStringLiteral("元写真ファイル名（パス付き）：A,B工区\\IMG_0002.JPG"));
    EXPECT_EQ(get_text(p, QStringLiteral("元写真ファイル名（パスなし）"), false, disk), QStringLiteral("IMG_0002.JPG"));
}

TEST(FileLinkList, MissingListGivesEmptyTextsWithoutABox) {
    testsupport::TempDir dir;
    const QString disk = dir.file(QStringLiteral("Disk1"));
    QDir().mkpath(disk);
    InfoRecorder info;
    filelinklists l;
    EXPECT_FALSE(readfilelist(disk, l));
    EXPECT_TRUE(l.alist.isEmpty());
    // Lookups in empty lists stay silent, unlike a name missing from a filled list, so a delivery
    // without the CSV raises no messages.
    EXPECT_EQ(get_motofilename(l, QStringLiteral("P0000001.JPG")), QString());
    EXPECT_EQ(get_motofilename_with_folder(l, QStringLiteral("P0000001.JPG")), QString());
    tsdata p;
    p.syasinfilemei = QStringLiteral("P0000001.JPG");
    EXPECT_EQ(get_text(p, QStringLiteral("元写真ファイル名（パスなし）"), true, disk), QStringLiteral("元写真ファイル名（パスなし）："));
    EXPECT_TRUE(info.shown.isEmpty());
}
