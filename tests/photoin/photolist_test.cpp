/*
 * Tests listing the files of a folder, the sums and layout of the grid that shows them, and
 * pasting a whole list of photos into an album. The listing tests put real files in a temporary
 * folder; the others work on a LedgerState in memory, where paths are mere strings. In the album,
 * records count from 1 and lie three to a page, with sdatasuu as the number in use. The paste-all
 * tests therefore check both the count, which comes out in whole pages, and the record each photo
 * went to.
 */
#include "ledger/ledgerstate.h"
#include "photoin/photolist.h"
#include "testjpeg.h"
#include "testsupport.h"

#include <QDir>
#include <functional>
#include <vector>
#include <gtest/gtest.h>

using namespace t4;
using testsupport::TempDir;

namespace {
// The content is a single letter and no image, so a listing that opened the files to judge them
// would fail these tests.
void touch(const QString& p) { testsupport::writeBytes(p, "x"); }
}  // namespace

TEST(PhotoList, ListsJpgOfAnyCaseForPhotosAndDrawingsForList2) {
    TempDir d;
    for (const char* n : {"b.JPG", "a.jpg", "c.jpeg", "d.bmp", "plan.dxf", "plan.dxf.tif", "e.tif", "f.png"})
        touch(d.file(n));
    // A folder with a photo's name, to show that the listings go by more than the ending.
    QDir().mkdir(d.file("sub.jpg"));
    QStringList photos, drawings, all;
    get_zumenlistsub(1, d.path(), photos);
    get_zumenlistsub(2, d.path(), drawings);
    get_zumenlistsub2(d.path(), all);
    sort_pathlist(photos);
    EXPECT_EQ(photos, (QStringList{d.file("a.jpg"), d.file("b.JPG")}));
    sort_pathlist(drawings);
    // Kind 2 adds .tif and .dxf to .jpg. plan.dxf.tif is left out beside its plan.dxf, although
    // the plain e.tif is listed.
    EXPECT_EQ(drawings, (QStringList{d.file("a.jpg"), d.file("b.JPG"), d.file("e.tif"), d.file("plan.dxf")}));
    EXPECT_EQ(all.size(), 8);  // every file, no folder
}

TEST(PhotoList, FolderWithOnlyBmpListsNothing) {
    TempDir d;
    touch(d.file("x.bmp"));
    QStringList photos;
    get_zumenlistsub(1, d.path(), photos);
    EXPECT_TRUE(photos.isEmpty());
    // A folder that does not exist adds nothing to the list, just like one without matching files.
    get_zumenlistsub(1, d.file("missing"), photos);
    EXPECT_TRUE(photos.isEmpty());
}

// Files, pages and cells all count from 1. With 3 x 2 = 6 cells, 6 files fill one page and a
// seventh opens page 2 at cell 1; an empty folder still has one page. The other way round, page 2,
// cell 3 is file 6 + 3 = 9.
TEST(PhotoList, PageArithmetic) {
    struct Case { int count, nx, ny, pages; };
    for (const Case& c : {Case{0, 3, 2, 1}, Case{6, 3, 2, 1}, Case{7, 3, 2, 2}, Case{12, 3, 2, 2}, Case{13, 3, 2, 3},
                          Case{1, 1, 1, 1}})
        EXPECT_EQ(page_count(c.count, c.nx, c.ny), c.pages) << c.count;
    EXPECT_EQ(page_of_file(7, 3, 2), 2);
    EXPECT_EQ(cell_of_file(7, 3, 2), 1);
    EXPECT_EQ(cell_of_file(6, 3, 2), 6);
    EXPECT_EQ(file_of_cell(2, 3, 3, 2), 9);
}

TEST(PhotoList, UsedMarksIgnoreCaseAndLookAtTheRightList) {
    LedgerState st;
    st.photos.create_initialize_sdata(1);
    st.photos.create_initialize_sdata(2);
    st.photos.sdatasuu = 2;
    st.photos.sdata(1)->filename = "/Photos/A.JPG";
    st.photos.sdata(2)->filename = "/Photos/A.JPG";
    st.photos.sdata(2)->setSankouzu(1, "/Draw/Plan.DXF", "Plan.DXF", "");
    EXPECT_TRUE(is_used_file(1, "/photos/a.jpg", st));
    EXPECT_FALSE(is_used_file(1, "/photos/b.jpg", st));
    // This path is the photo of both records but a drawing of neither, so kind 2 must look at the
    // drawing names alone.
    EXPECT_FALSE(is_used_file(2, "/photos/a.jpg", st));
    EXPECT_TRUE(is_used_file(2, "/draw/plan.dxf", st));
}


TEST(PhotoList, GridFitsWindowAndRefusesNarrowOnes) {
    EXPECT_TRUE(layout_source_grid(9, 400, 30, 3, 2, 12, 0).empty());
    // 3 x 2 grid in a wide window: height decides.
    const auto cells = layout_source_grid(800, 300, 30, 3, 2, 12, -2);
    ASSERT_EQ(cells.size(), 6u);
    // Height of the grid in units of a cell 100 wide and 75 high: two captions of 12, two pictures
    // of 75 and three spaces of 7 make 195. A window 300 high then gives pictures about 115 high
    // and 154 wide; the checks below allow a pixel for rounding.
    const double GH = 2 * 12 + 2 * 75 + 3 * 7;
    const double ch = 300 * 75 / GH;
    EXPECT_NEAR(cells[0].image.height(), ch, 1);
    EXPECT_NEAR(cells[0].image.width(), ch / 0.75, 1);
    // Row 2 sits below row 1, columns step right, captions sit above their cells.
    EXPECT_GT(cells[3].image.top(), cells[0].image.bottom());
    EXPECT_GT(cells[1].image.left(), cells[0].image.right());
    EXPECT_LT(cells[0].caption.top(), cells[0].image.top());
    for (const auto& c : cells) EXPECT_LE(c.image.right(), 800);
    EXPECT_EQ(caption_point_size(0), 9);
    EXPECT_EQ(caption_point_size(4), 5);
    EXPECT_EQ(caption_offset(0), -4);
    EXPECT_EQ(caption_offset(3), 2);
}

TEST(PasteAll, FourPhotosOntoAFreshAlbumGiveSixRecords) {
    LedgerState st;
    QStringList imported;
    const QStringList files{"/p/1.jpg", "/p/2.JPG", "/p/3.jpg", "/p/4.jpg"};
    const auto r = paste_all(st, files, AllPasteOptions{true, false},
                             [&](const QString& f) { imported << f; }, [](const QString&) { return 43000.0; });
    EXPECT_EQ(r.pasted, 4);
    // Four photos need a second page, and pages are added whole, so records 5 and 6 exist without
    // a photo.
    EXPECT_EQ(st.photos.sdatasuu, 6);
    EXPECT_EQ(st.photos.pages(), 2);
    EXPECT_EQ(imported, files);
    for (int i = 1; i <= 4; ++i) {
        const tsdata* d = st.photos.sdata(i);
        EXPECT_EQ(d->filename, files[i - 1]);
        // The second option is off here, so no display name is stored; the next test turns it on
        // and expects a.jpg.
        EXPECT_TRUE(d->nihongofilename.isEmpty());
        EXPECT_EQ(d->satueibi, 43000.0);
        EXPECT_EQ(d->daibunrui, QString("(未入力)"));
        EXPECT_TRUE(d->flagXML);
        EXPECT_EQ(d->kousyuno, -1);
    }
    EXPECT_TRUE(st.photos.sdata(5)->filename.isEmpty());
    EXPECT_TRUE(st.photos.sdata(6)->filename.isEmpty());
}

TEST(PasteAll, FillsTheLastPageFirstAndDropsEmptyPages) {
    LedgerState st;
    for (int i = 1; i <= 9; ++i) st.photos.create_initialize_sdata(i);
    st.photos.sdatasuu = 9;
    st.photos.sdata(1)->filename = "/p/old1.jpg";
    st.photos.sdata(4)->filename = "/p/old4.jpg";  // page 2 holds one photo; page 3 is empty
    paste_all(st, {"/p/a.jpg", "/p/b.jpg", "/p/c.jpg", "/p/skip.png"}, AllPasteOptions{true, true}, {}, {});
    // Filling starts after the last photo, record 4, and not in the free slots 2 and 3 of page 1.
    // The first two photos complete page 2, the third opens a new page, which makes 9 records, and
    // the .png is passed over.
    EXPECT_EQ(st.photos.sdata(5)->filename, QString("/p/a.jpg"));
    EXPECT_EQ(st.photos.sdata(6)->filename, QString("/p/b.jpg"));
    EXPECT_EQ(st.photos.sdata(7)->filename, QString("/p/c.jpg"));
    EXPECT_EQ(st.photos.sdata(5)->nihongofilename, QString("a.jpg"));
    EXPECT_EQ(st.photos.sdatasuu, 9);
}

// Records without a photo that hold the user's entries are no empty slots: paste-all neither
// frees their page nor fills them (their 大分類 and 区分 stay); a value that is only its
// field's placeholder, as older ledgers store it, holds nothing.
TEST(PasteAll, PhotolessRecordsHoldingEntriesKeepTheirPlaceAndTexts) {
    using Set = std::function<void(tsdata&)>;
    const Set titled = [](tsdata& d) {
        d.title = "管渠据付";
        d.satueikasyo = "終点側";
        d.daibunrui = "工事";
        d.kubun = "施工状況写真";
    };
    // These texts look filled in but count as empty, so records holding nothing else may be
    // dropped or filled.
    const Set placeholders = [](tsdata& d) {
        d.title = "(写真ﾀｲﾄﾙ未入力)";
        d.daibunrui = "(未入力)";
        d.kubun = "(未入力)";
        d.othersmemolist = {"(その他未入力)"};
    };
    // Trailing pages with neither photo nor entry are dropped, then the photo goes right after the
    // last record that holds something, on a new page if needed. With 4 to 6 titled, page 3 goes,
    // 6 records are left, and the photo lands in 7 of 9. With a drawing in record 9 nothing is
    // dropped and the photo lands in 10 of 12. With a flag on record 3, pages 2 and 3 go and it
    // lands in 4 of 6. With placeholders only, page 1 alone is left and record 2 takes the photo.
    const struct {
        const char* name;
        std::vector<std::pair<int, Set>> photoless;  // records 2..9 set so (record 1 has a photo)
        int sdatasuu;                                // after pasting one photo
        int pastedInto;
    } cases[] = {
        {"four titled, the last slot empty", {{2, titled}, {3, titled}, {4, titled}, {5, titled}}, 6, 6},
        {"the whole last page titled", {{4, titled}, {5, titled}, {6, titled}}, 9, 7},
        {"a page holding only a memo line", {{8, [](tsdata& d) { d.othersmemolist = {"請負者説明文：後で"}; }}}, 9, 9},
        {"a page holding only a drawing", {{9, [](tsdata& d) { d.sankouzufilenamelist = {"/p/zu.jpg"}; }}}, 12, 10},
        {"a representative flag", {{3, [](tsdata& d) { d.flagdaihyou = true; }}}, 6, 4},
        {"only placeholders", {{2, placeholders}, {3, placeholders}, {4, placeholders}, {5, placeholders}}, 3, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LedgerState st;
        for (int i = 1; i <= 9; ++i) st.photos.create_initialize_sdata(i);
        st.photos.sdatasuu = 9;
        st.photos.sdata(1)->filename = "/p/old1.jpg";
        // Ten elements, so that record numbers 1 to 9 index it directly; element 0 is unused.
        std::vector<tsdata> before(10);
        for (const auto& [n, set] : c.photoless) {
            set(*st.photos.sdata(n));
            // A copy by value, taken before the paste, since the record itself may be changed or
            // dropped.
            before[size_t(n)] = *st.photos.sdata(n);
        }
        paste_all(st, {"/p/new.jpg"}, AllPasteOptions{true, false}, {}, {});
        EXPECT_EQ(st.photos.sdatasuu, c.sdatasuu);
        ASSERT_NE(st.photos.sdata(c.pastedInto), nullptr);
        EXPECT_EQ(st.photos.sdata(c.pastedInto)->filename, "/p/new.jpg");
        // The placeholder case is known by being last in the table, so a new case must go before
        // it, or its texts would not be compared.
        if (&c == &cases[std::size(cases) - 1]) continue;  // placeholders may go
        for (const auto& [n, set] : c.photoless) {
            const tsdata* d = st.photos.sdata(n);
            ASSERT_NE(d, nullptr) << n;
            EXPECT_TRUE(d->filename.isEmpty()) << n;
            EXPECT_EQ(d->title, before[size_t(n)].title) << n;
            EXPECT_EQ(d->satueikasyo, before[size_t(n)].satueikasyo) << n;
            EXPECT_EQ(d->daibunrui, before[size_t(n)].daibunrui) << n;
            EXPECT_EQ(d->kubun, before[size_t(n)].kubun) << n;
            EXPECT_EQ(d->othersmemolist, before[size_t(n)].othersmemolist) << n;
            EXPECT_EQ(d->sankouzufilenamelist, before[size_t(n)].sankouzufilenamelist) << n;
            EXPECT_EQ(d->flagdaihyou, before[size_t(n)].flagdaihyou) << n;
        }
    }
}

TEST(PasteAll, EmptyingTheAlbumClearsRecordsAndNodeLists) {
    LedgerState st;
    st.photos.create_initialize_sdata(1);
    st.photos.sdatasuu = 1;
    TreeNode* n = st.tree.addChild(nullptr, "工事");
    n->data->alist << "/p/x.jpg";
    st.albumlist << "x";
    // Only the node's list is emptied: the node must stay in the tree, as n is read again below.
    empty_album(st);
    EXPECT_EQ(st.photos.sdatasuu, 0);
    EXPECT_TRUE(n->data->alist.isEmpty());
    EXPECT_TRUE(st.albumlist.isEmpty());
}
