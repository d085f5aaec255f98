/*
 * Exercises the album's logic without its windows: the item-value text and its five-row grid, the
 * memo fields, sorting photos into tree order, editing the tree, and the small pictures shown in
 * album cells. Dialog boxes are recorded rather than shown, so a test performs an action and then
 * reads the returned value, the changed data and the recorded texts. Photo positions count from 1,
 * while tree nodes are numbered from 0 in preorder, and a filed photo's kousyuno holds its node's
 * number. The tree fixtures build a fresh tree before a test, so the literal node numbers below
 * depend on the order in which SetUp adds the nodes. The picture tests work on real files in a
 * temporary folder and compare sizes, bytes and the path returned.
 */
#include "common/textutil.h"
#include "album/albumcell.h"
#include "album/kanriti.h"
#include "album/othersmemo.h"
#include "album/treeops.h"
#include "album/treesort.h"
#include "albumtestsupport.h"
#include "common/paths.h"
#include "common/settings.h"
#include "scripteddialogs.h"
#include "testjpeg.h"
#include "testsupport.h"

#include <QDateTime>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QScopeGuard>
#include <gtest/gtest.h>

using namespace t4;
using albumtest::names;

namespace {

// Parsing and building must be inverses, or opening and saving a photo's data would alter its
// text. Items are separated by "、" and fill the rows from index 0, so H with 704 lands in rows[1].
TEST(Kanriti, ItemValueRoundTripsUnchanged) {
    const QString v = "W：設計値400 実測値405、H：設計値700 実測値704";
    KanritiRows rows;
    ASSERT_EQ(parse_kanriti(v, rows), KanritiParse::Parsed);
    EXPECT_EQ(rows[1].name, "H");
    EXPECT_EQ(rows[1].measured, "704");
    EXPECT_TRUE(check_kanriti_rows(rows).isEmpty());
    EXPECT_EQ(build_kanriti(rows), v);
}

// The first text has no "：設計値" marker and counts as free text; the second is well formed but has
// six items for five rows. The same rows object serves both calls, and in both cases the caller
// gets an empty grid, not a partly filled one.
TEST(Kanriti, FreeTextAndMoreThanFiveItemsLeaveTheGridEmpty) {
    KanritiRows rows;
    EXPECT_EQ(parse_kanriti("締付けトルク: 設計500kg/cm2 ", rows), KanritiParse::FreeText);
    EXPECT_TRUE(kanriti_rows_empty(rows));
    QStringList six;
    for (int i = 1; i <= 6; ++i) six << QString("A%1：設計値1 実測値2").arg(i);
    EXPECT_EQ(parse_kanriti(six.join("、"), rows), KanritiParse::TooMany);
    EXPECT_TRUE(kanriti_rows_empty(rows));
}

// Messages count rows from 1, and an empty message means the grid is accepted. A row without a
// name is an error only when a named row follows: {"", "5", ""} in row 2 passes when nothing is
// below it, while an empty row 2 above H is refused. Names may not hold "、" or "：設計値", because the
// built text would then be split at the wrong place when parsed again.
TEST(Kanriti, RowChecks) {
    struct Case {
        const char* what;
        KanritiRows rows;
        QString message;
    };
    const Case cases[] = {
        {"measured missing", {{{"W", "400", ""}}}, "1行目には項目名が入力されていますが、その行には設計値と実測値が完全には入力されていません。"},
        {"gap at row 2", {{{"W", "1", "2"}, {}, {"H", "3", "4"}}},
         "2行目には項目名が入力されていません。この場合にはそれ以下の行にはデーターを入力してはいけません。"},
        {"nameless row then nothing", {{{"W", "1", "2"}, {"", "5", ""}}}, ""},
        {"full-width design value", {{{"W", "４００", "405"}}}, "入力エラー。1行目の設計値や実測値は半角数値でなければなりません。"},
        {"all empty", {}, ""},
        {"name holding the item separator", {{{"W", "1", "2"}, {"幅、高さ", "10", "11"}}},
         "2行目の項目名には「、」と「：設計値」は使えません。"},
        {"name holding the design marker", {{{"高さ：設計値", "10", "11"}}}, "1行目の項目名には「、」と「：設計値」は使えません。"},
    };
    // The case's label is printed on failure, since the loop gives all cases the same source line.
    for (const Case& c : cases) EXPECT_EQ(check_kanriti_rows(c.rows), c.message) << c.what;
}

// Building also changes the rows passed in, so the grid shows what was stored. Only digits are
// converted: in "幅１２Ａ" the 12 becomes half-width and the Ａ stays full-width. The nameless second
// row is left out of the text although it holds a 9.
TEST(Kanriti, FullWidthDigitsOfNamesBecomeHalfWidth) {
    KanritiRows rows{{{"幅１２Ａ", "1", "2"}, {"", "9", ""}}};
    EXPECT_EQ(build_kanriti(rows), "幅12Ａ：設計値1 実測値2");
    EXPECT_EQ(rows[0].name, "幅12Ａ");
    KanritiRows none;
    EXPECT_EQ(build_kanriti(none), "");
}

// A field's index is fixed by its heading, not by its line's place in the memo: 工種区分予備 goes to 2
// and 請負者説明文 to 8, though they stand in the opposite order here. Rebuilding follows the field
// order and writes neither the 代表写真 line nor the line without a heading. With no field filled, one
// placeholder line stands in.
TEST(OthersMemo, FieldsAndRebuild) {
    const QStringList memo = {"代表写真/非代表写真：代表", "請負者説明文：説明", "工種区分予備：予備", "雑記"};
    const auto f = othersmemo_fields(memo);
    EXPECT_EQ(f[2], "予備");
    EXPECT_EQ(f[8], "説明");
    for (int j = 3; j <= 7; ++j) EXPECT_TRUE(f[j].isEmpty());
    const OthersMemo m = othersmemo_from_fields(f);
    EXPECT_EQ(m.lines, QStringList({"工種区分予備：予備", "請負者説明文：説明"}));
    EXPECT_EQ(m.hint, "工種区分予備：予備\r請負者説明文：説明\r");
    EXPECT_EQ(othersmemo_from_fields({}).lines, QStringList({"（その他未入力）"}));
}

// Gives one root, node 0, with two leaves, nodes 1 and 2. The tests file photos under these leaves
// by number.
class TreeSortTest : public ::testing::Test {
protected:
    void SetUp() override {
        svc = rec.services();
        TreeNode* root = tree.addChild(nullptr, "工事");
        tree.addChild(root, "施工状況写真");    // 1
        tree.addChild(root, "出来形管理写真");  // 2
    }
    albumtest::Recorder rec;
    LedgerServices svc;
    PhotoArray photos;
    AlbumTree tree;
};

// Photos of node 1 come first, then those of node 2, in album order within a node; u1, which is
// unfiled, follows, and the empty places go last. Nine places result from three pages of three.
TEST_F(TreeSortTest, SortsByNodeKeepingAlbumOrderAndMovesTheRestToTheEnd) {
    albumtest::fillAlbum(photos, 3, {"u1", "b1", "", "a1", "b2", "a2", "x", "x"});
    albumtest::file(photos, tree, 2, 2);
    albumtest::file(photos, tree, 4, 1);
    albumtest::file(photos, tree, 5, 2);
    albumtest::file(photos, tree, 6, 1);
    // Only the number is set here, so the node's alist does not gain the two records. They still
    // sort in with node 1, which shows that the order comes from kousyuno, and equal file names
    // are not merged.
    photos.sdata(7)->kousyuno = 1;  // two records of one file
    photos.sdata(8)->kousyuno = 1;
    // 0 means that no ticked photo is unfiled; it cannot be mistaken for a photo because positions
    // start at 1.
    EXPECT_EQ(first_ticked_unfiled(photos, svc), 0);
    sort_in_tree_order(photos, svc);
    EXPECT_EQ(names(photos), QStringList({"a1", "a2", "x", "x", "b1", "b2", "u1", "", ""}));
    EXPECT_EQ(tree.nodeAt(1)->data->alist, QStringList({"a1", "a2"}));
}

// Position 4 is the first place of page 2 at three photos a page, hence "P2" in the message. The
// file is named without its folder.
TEST_F(TreeSortTest, TickedUnfiledPhotoIsNamed) {
    albumtest::fillAlbum(photos, 2, {"", "", "", "/p/DSC01.JPG"});
    photos.sdata(4)->flagXML = true;
    const int r = first_ticked_unfiled(photos, svc);
    ASSERT_EQ(r, 4);
    EXPECT_TRUE(ticked_unfiled_message(photos, r).startsWith("＜写真データ入力＞サブ画面のP2の DSC01.JPG の写真には\r"));
}

// Photos a and c belong to node 1 but b stands between them, so there is no single run to sort
// until the tree sort has brought them together at position 1. Node 2 then gets a single photo,
// which is TooFew.
TEST_F(TreeSortTest, LeafRunOfSecondSort) {
    albumtest::fillAlbum(photos, 2, {"a", "b", "c", "d"});
    albumtest::file(photos, tree, 1, 1);
    albumtest::file(photos, tree, 3, 1);
    EXPECT_EQ(find_leaf_run(photos, 1, 2).result, LeafRun::NotTogether);
    sort_in_tree_order(photos, svc);
    const LeafRun run = find_leaf_run(photos, 1, 2);
    EXPECT_EQ(run.result, LeafRun::Ok);
    EXPECT_EQ(run.first, 1);
    albumtest::file(photos, tree, 4, 2);
    EXPECT_EQ(find_leaf_run(photos, 2, 1).result, LeafRun::TooFew);
}

// Preorder numbers from SetUp: 工事 0, 施工状況写真 1, A1 2, A2 3, 安全管理写真 4, 測量 5, C 6, C1 7. The
// second-level names under 工事 are words the naming rules accept, so the tree starts without a bad
// name.
class TreeOpsTest : public ::testing::Test {
protected:
    void SetUp() override {
        svc = rec.services();
        programBoxes.onPlain = [this](const QString& t) { programPlains.append(t); };
        // 工事 / {A / {A1, A2}, B}, 測量 / {C / {C1}}
        TreeNode* k = tree.addChild(nullptr, "工事");
        TreeNode* a = tree.addChild(k, "施工状況写真");
        tree.addChild(a, "A1");
        tree.addChild(a, "A2");
        tree.addChild(k, "安全管理写真");
        TreeNode* s = tree.addChild(nullptr, "測量");
        TreeNode* c = tree.addChild(s, "C");
        tree.addChild(c, "C1");
    }
    // Takes the first match in preorder and gives nullptr for an unknown text. The tests use the
    // result without checking it, so the name must be in the tree at that moment.
    TreeNode* find(const QString& text) {
        for (TreeNode* n : tree.preorder())
            if (n->text == text) return n;
        return nullptr;
    }
    QStringList texts() { return tree.treeText(); }
    albumtest::Recorder rec;
    // Declared before programBoxes, whose callback appends to it, so it is destroyed after the
    // callback.
    QStringList programPlains;
    testsupport::CallbackDialogs programBoxes;
    LedgerServices svc;
    AlbumTree tree;
};

// A caption shows the photos of the whole branch, then the node's own: 施工状況写真 has 3 itself and 2
// in A1, giving (5-3), and 工事 has none itself, giving (5-0). A branch without photos shows the
// bare text.
TEST_F(TreeOpsTest, CountsAndCaptions) {
    TreeNode* a = find("施工状況写真");
    a->data->alist = {"p1", "p2", "p3"};
    find("A1")->data->alist = {"p4", "p5"};
    tree.treeUpdatedisplay(svc);
    EXPECT_EQ(a->caption, "施工状況写真(5-3)");
    EXPECT_EQ(find("A1")->caption, "A1(2-2)");
    EXPECT_EQ(find("A2")->caption, "A2");
    EXPECT_EQ(find("工事")->caption, "工事(5-0)");
}

// A1 is on the third level and C on the second, so the first paste is refused, but the copy
// remains available and goes in behind C1. That paste uses it up. The new node, number 8, takes
// neither the photos nor an identity from A1: its list is empty and its idno is -1.
TEST_F(TreeOpsTest, CopyServesOnePasteAndPastesOnlyAtTheSameLevel) {
    TreeCommands cmd(tree, svc);
    tree.selected = find("A1");
    find("A1")->data->alist = {"p"};
    ASSERT_TRUE(cmd.copy());
    tree.selected = find("C");
    EXPECT_FALSE(cmd.paste());
    EXPECT_EQ(rec.infos.last(), "同じレベルにしか貼り付けできません。");
    tree.selected = find("C1");
    ASSERT_TRUE(cmd.paste());
    EXPECT_FALSE(cmd.paste());
    EXPECT_EQ(tree.count(), 9);
    EXPECT_TRUE(tree.nodeAt(8)->data->alist.isEmpty());
    EXPECT_EQ(tree.nodeAt(8)->data->idno, -1);
}

// Unlike a copy, a cut node keeps its photos. Moving A1 from 2 to 7 makes the number stored in the
// photo stale, so the renumbering must follow the edit.
TEST_F(TreeOpsTest, CutCarriesPhotosAndRenumbersWhenEditEnds) {
    PhotoArray photos;
    albumtest::fillAlbum(photos, 1, {"p"});
    albumtest::file(photos, tree, 1, 2);  // A1
    // The identities must be marked while photo numbers and node positions still agree; the
    // renumbering after the edit depends on them to find where a node went.
    tree.markIdnos();
    TreeCommands cmd(tree, svc);
    tree.selected = find("A1");
    ASSERT_TRUE(cmd.cut());
    tree.selected = find("C1");
    ASSERT_TRUE(cmd.paste());
    EXPECT_EQ(texts(), QStringList({"工事", "\t施工状況写真", "\t\tA2", "\t安全管理写真", "測量", "\tC", "\t\tC1", "\t\tA1"}));
    tree.renumber_sdata_kousyuno(photos, svc);
    EXPECT_EQ(photos.sdata(1)->kousyuno, 7);
    EXPECT_EQ(tree.nodeAt(7)->data->alist, QStringList({"p"}));
}

// In a development copy, cut and copy each trace their own start and finished lines.
TEST_F(TreeOpsTest, CutAndCopyTraceTheirOwnLines) {
    const QString savedFolder = exefolder;
    // exefolder is shared by the whole program; the guard restores it even when a failed ASSERT
    // leaves the test early, so later tests do not run as a development copy.
    const auto restore = qScopeGuard([&] { exefolder = savedFolder; });
    exefolder = "/home/dev/_tessel4";
    TreeCommands cmd(tree, svc);
    tree.selected = find("A1");
    // Cuts a trace at its first wide gap, keeping only the heading, and skips the dumps of the
    // tree. Clearing the list afterwards means the second call sees the copy's lines alone.
    auto heads = [this] {
        QStringList out;
        for (const QString& t : rec.traces)
            if (!t.startsWith("ツリー状態")) out << t.section("    ", 0, 0).section("   ", 0, 0);
        rec.traces.clear();
        return out;
    };
    ASSERT_TRUE(cmd.cut());
    EXPECT_EQ(heads(), (QStringList{"treecutbtnClick start", "treecutbtnClick finished"}));
    ASSERT_TRUE(cmd.copy());
    EXPECT_EQ(heads(), (QStringList{"treedcopycutbtnClick start", "treecopybtnClick finished"}));
}

// C has no sibling above it, so it leaves 測量 and becomes the last child of 工事, taking C1 along. A2
// does have one and simply changes places with A1. The first root has nowhere to go and is refused
// with a message.
TEST_F(TreeOpsTest, MoveUpIntoThePrecedingFolderOfTheParentsLevel) {
    TreeCommands cmd(tree, svc);
    tree.selected = find("C");
    ASSERT_TRUE(cmd.moveUp());
    EXPECT_EQ(texts(), QStringList({"工事", "\t施工状況写真", "\t\tA1", "\t\tA2", "\t安全管理写真", "\tC", "\t\tC1", "測量"}));
    tree.selected = find("A2");
    ASSERT_TRUE(cmd.moveUp());
    EXPECT_EQ(texts().mid(1, 3), QStringList({"\t施工状況写真", "\t\tA2", "\t\tA1"}));
    tree.selected = find("工事");
    EXPECT_FALSE(cmd.moveUp());
    EXPECT_EQ(rec.infos.last(), "これより上には移動できません。");
}

// The mirror of moving up: without a next sibling the node enters the following folder as its
// first child, otherwise it steps past that sibling together with its own children. The last root
// is refused.
TEST_F(TreeOpsTest, MoveDownBecomesFirstChildOfTheFollowingFolder) {
    TreeCommands cmd(tree, svc);
    tree.selected = find("A2");
    ASSERT_TRUE(cmd.moveDown());  // no next sibling: first child of 安全管理写真
    EXPECT_EQ(texts().mid(0, 5), QStringList({"工事", "\t施工状況写真", "\t\tA1", "\t安全管理写真", "\t\tA2"}));
    tree.selected = find("施工状況写真");
    ASSERT_TRUE(cmd.moveDown());
    EXPECT_EQ(texts().mid(0, 4), QStringList({"工事", "\t安全管理写真", "\t\tA2", "\t施工状況写真"}));
    tree.selected = find("測量");
    EXPECT_FALSE(cmd.moveDown());
    EXPECT_EQ(rec.infos.last(), "これより下には移動できません。");
}

// The level decides, not the branch: A1 may be dropped on C1 under another root, where it lands
// behind it, but not on C, which is one level higher.
TEST_F(TreeOpsTest, DropInsideTheTreeNeedsTheSameLevel) {
    TreeCommands cmd(tree, svc);
    tree.selected = find("A1");
    EXPECT_FALSE(cmd.drop(find("C"), false, false));
    EXPECT_EQ(rec.infos.last(), "同じレベルのドロップしない操作は無効です。");
    ASSERT_TRUE(cmd.drop(find("C1"), false, false));
    EXPECT_EQ(texts().last(), "\t\tA1");
}

// First-level names come from a fixed list, and so do second-level names under 工事; the second
// level under 測量 and the third level are free. The check only judges and does not rename: "工事" is
// still found after its change to 測量 was accepted.
TEST_F(TreeOpsTest, RenameWordRules) {
    struct Case {
        const char* node;
        QString name;
        bool ok;
        QString box;  // start of the refusal shown in the information box
    };
    const Case cases[] = {
        {"工事", "測量", true, ""},
        {"工事", "道路工事", false, "ツリーの第１階層は大分類ですので下記の語句以外認められません。\r\r  工事、"},
        {"施工状況写真", "品質管理写真", true, ""},
        {"施工状況写真", "自由な名前", false, "大分類が工事ですので、第２階層の写真区分では下記の語句以外認められません。\r\r  着手前"},
        {"C", "自由な名前", true, ""},
        {"A1", "なんでも", true, ""},
    };
    for (const Case& c : cases) {
        // Both records are emptied per case, so that a refusal can be required to show exactly one
        // information box and an acceptance none.
        rec.boxes.clear();
        rec.infos.clear();
        EXPECT_EQ(rename_accepts(find(c.node), c.name, true, svc), c.ok) << c.node;
        EXPECT_TRUE(rec.boxes.isEmpty()) << c.node;
        if (c.ok) EXPECT_TRUE(rec.infos.isEmpty()) << c.node;
        else EXPECT_TRUE(rec.infos.size() == 1 && rec.infos[0].startsWith(c.box)) << c.node;
    }
    EXPECT_TRUE(programPlains.isEmpty());
    // An empty name is refused even on the free third level. With the third argument false the
    // word list is not applied: 道路工事, refused for the root above, passes.
    EXPECT_FALSE(rename_accepts(find("A1"), "", true, svc));
    EXPECT_TRUE(rename_accepts(find("工事"), "道路工事", false, svc));
}

// setNodeText changes the name without the check made on renaming, so the whole tree is looked
// through. The result is the preorder number of the first offender, here 測量's 5, or -1 when there
// is none.
TEST_F(TreeOpsTest, LeaveCheckFindsTheFirstBadLevelName) {
    EXPECT_EQ(first_bad_level_name(tree, svc), -1);
    tree.setNodeText(find("測量"), "道路工事");
    rec.infos.clear();
    EXPECT_EQ(first_bad_level_name(tree, svc), 5);
    ASSERT_EQ(rec.infos.size(), 1);
    EXPECT_TRUE(rec.infos[0].startsWith("ツリーの第１階層に 道路工事 の語句が存在しますので"));
}

// The slashes of the path become "%", so photos of equal name in different folders do not share a
// cached copy. A DXF drawing gets ".tif" appended, since its copy is a picture and not a drawing.
TEST(AlbumCell, CacheNamesEncodeTheWholePath) {
    EXPECT_EQ(cell_cache_name("/c", "/photos/P001.JPG"), "/c/%photos%P001.JPG");
    EXPECT_EQ(cell_cache_name("/c", "/w/a.DXF"), "/c/%w%a.DXF.tif");
    EXPECT_NE(cell_cache_name("/c", "/a/x.jpg"), cell_cache_name("/c", "/b/x.jpg"));
}

// The cache folder is deliberately not created in SetUp: tests check that it is still absent when
// no copy was needed. Resolving a photo leaves its path as stored and succeeds when the file
// exists.
class AlbumCellTest : public ::testing::Test {
protected:
    void SetUp() override {
        ctx.exefolder = dir.file("exe");
        ctx.cachefolder = dir.file("work/画素数低減ファイル");
        QDir().mkpath(ctx.exefolder);
        testjpeg::write(ctx.blankPicture(), 8, 8);
        ctx.resolve = [](const QString& stored, QString& resolved) {
            resolved = stored;
            return QFileInfo::exists(stored);
        };
        ctx.dialogs = &dialogs;
    }
    QString photo(const QString& name, QSize size) {
        const QString p = dir.file(name);
        testjpeg::write(p, size.width(), size.height(), {}, false, Qt::darkGreen);
        return p;
    }
    testsupport::TempDir dir;
    CellImageContext ctx;
    testsupport::ScriptedDialogs dialogs;
    // Bound to a member of dialogs, so it must stay declared after it.
    QStringList& infos = dialogs.infos;
};

// 1200 x 900 is 1,080,000 pixels; a sixth of each side gives 200 x 150, the 30,000 a cell's copy
// may have. The 300 x 100 photo has exactly 30,000 and keeps its size.
TEST_F(AlbumCellTest, PhotoWithoutThumbnailGetsAReducedCopyOnceAndIsNeverChanged) {
    const QString p = photo("a/DSC1.JPG", {1200, 900});
    const QByteArray before = testsupport::readBytes(p);
    const QString cell = album_cell_image(p, ctx);
    EXPECT_EQ(cell, cell_cache_name(ctx.cachefolder, p));
    const QSize s = QImageReader(cell).size();
    EXPECT_EQ(s, QSize(200, 150));  // 30,000 pixels
    EXPECT_EQ(testsupport::readBytes(p), before);
    // A second photo of the same name elsewhere gets its own copy.
    const QString q = photo("b/DSC1.JPG", {300, 100});
    EXPECT_NE(album_cell_image(q, ctx), cell);
    EXPECT_EQ(QImageReader(album_cell_image(q, ctx)).size(), QSize(300, 100));
}

// A photo replaced under the same name after its copy was made gets a new copy.
TEST_F(AlbumCellTest, CopyOlderThanItsPhotoIsMadeAgain) {
    const QString p = photo("r/DSC2.JPG", {1200, 900});
    const QString cell = album_cell_image(p, ctx);
    ASSERT_EQ(QImageReader(cell).size(), QSize(200, 150));
    QFile c(cell);
    ASSERT_TRUE(c.open(QIODevice::ReadWrite));
    // Puts the copy an hour back, so that it is certainly older than the photo written next; two
    // writes in quick succession could otherwise carry the same time.
    ASSERT_TRUE(c.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    c.close();
    photo("r/DSC2.JPG", {600, 1200});
    EXPECT_EQ(album_cell_image(p, ctx), cell);
    // 600 x 1200 is 720,000 pixels, so the sides shrink by the root of 30,000/720,000, about
    // 0.204: 122.5 x 244.9, giving 122 x 245. The old 200 x 150 would mean the stale copy was
    // used.
    EXPECT_EQ(QImageReader(cell).size(), QSize(122, 245));
}

TEST_F(AlbumCellTest, MissingPhotoShowsTheBlankPictureAndMakesNoCopy) {
    EXPECT_EQ(album_cell_image(dir.file("nothere.jpg"), ctx), ctx.blankPicture());
    EXPECT_FALSE(QFileInfo::exists(ctx.cachefolder));
}

// The wanted size is given in units of 10,000 pixels. 250 x 100 is 2.5 units, below the 100 asked
// for, so the file is copied byte for byte and the user is told; 400 x 400 brought to 4 units
// becomes 200 x 200.
TEST_F(AlbumCellTest, SmallPhotoIsCopiedWholeWithItsSizeReported) {
    const QString p = photo("small.jpg", {250, 100});
    const QString dst = dir.file("out.jpg");
    ASSERT_TRUE(reduce_to_pixel_count(p, dst, 100, ctx));
    EXPECT_EQ(testsupport::readBytes(dst), testsupport::readBytes(p));
    ASSERT_EQ(dialogs.plains.size(), 1);
    EXPECT_TRUE(infos.isEmpty());
    EXPECT_TRUE(dialogs.plains[0].startsWith("下記のファイルは   2.5万画素しかありませんが")) << dialogs.plains[0].toStdString();
    ASSERT_TRUE(reduce_to_pixel_count(photo("big.jpg", {400, 400}), dst, 4, ctx));
    EXPECT_EQ(QImageReader(dst).size(), QSize(200, 200));
}

// The thumbnail is red and the photo green, so the colour tells which one was loaded. The test
// allows for JPEG loss by asking for red above 200 instead of 255.
TEST_F(AlbumCellTest, CameraThumbnailIsUsedInPlaceWithoutACopy) {
    QImage big(1200, 900, QImage::Format_RGB32);
    big.fill(Qt::darkGreen);
    QImage thumb(160, 120, QImage::Format_RGB32);
    thumb.fill(Qt::red);
    const QString p = dir.file("cam/IMG_0001.JPG");
    QDir().mkpath(dir.file("cam"));
    ASSERT_TRUE(albumtest::writeJpegWithExifThumbnail(p, big, thumb));
    const QByteArray before = testsupport::readBytes(p);
    ASSERT_TRUE(has_exif_thumbnail(p));
    EXPECT_EQ(album_cell_image(p, ctx), p);
    EXPECT_FALSE(QFileInfo::exists(ctx.cachefolder));
    const QImage shown = load_cell_image(p);
    EXPECT_EQ(shown.size(), QSize(160, 120));
    EXPECT_GT(qRed(shown.pixel(80, 60)), 200);
    EXPECT_EQ(testsupport::readBytes(p), before);
    // The photo itself still decodes whole.
    EXPECT_EQ(QImageReader(p).size(), QSize(1200, 900));
}

TEST_F(AlbumCellTest, DxfDrawingIsDrawnIntoItsCopy) {
    const QString p = dir.file("zu/plan.dxf");
    QDir().mkpath(dir.file("zu"));
    // A frame with a diagonal: ink along the frame and the diagonal, white elsewhere.
    const QStringList g = {"0", "SECTION", "2", "ENTITIES",
                           "0", "LWPOLYLINE", "8", "0", "90", "4", "70", "1",
                           "10", "0", "20", "0", "10", "200", "20", "0", "10", "200", "20", "150", "10", "0", "20", "150",
                           "0", "LINE", "8", "0", "10", "0", "20", "0", "30", "0", "11", "200", "21", "150", "31", "0",
                           "0", "ENDSEC", "0", "EOF"};
    ASSERT_TRUE(testsupport::writeBytes(p, (g.join("\n") + "\n").toLatin1()));
    const QString cell = album_cell_image(p, ctx);
    EXPECT_TRUE(cell.endsWith("plan.dxf.tif")) << cell.toStdString();
    const QImage img(cell);
    ASSERT_FALSE(img.isNull());
    EXPECT_NEAR(double(img.width()) * img.height(), 30000, 3000);
    // Takes a place as fractions of the picture and looks at the 3 x 3 pixels around it, since
    // rounding can put a thin line one pixel off. valid() keeps the search inside the picture at
    // its edges.
    auto dark = [&](double fx, double fy) {
        const int x = int(fx * (img.width() - 1)), y = int(fy * (img.height() - 1));
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (img.valid(x + dx, y + dy) && qGray(img.pixel(x + dx, y + dy)) < 128) return true;
        return false;
    };
    EXPECT_TRUE(dark(0.5, 0.5));    // the diagonal's middle
    EXPECT_FALSE(dark(0.25, 0.3));  // above the diagonal, inside the frame
    EXPECT_TRUE(infos.isEmpty());
}

// A TIFF past Qt's allocation limit (its reader decodes only whole pictures) gets its small copy,
// not "unreadable"; a compressed TIFF's copy is a one-bit Group 4 TIFF, an uncompressed one's
// keeps its colours.
TEST_F(AlbumCellTest, TiffPastQtsLimitGetsItsCopyCompressedOneInGroup4) {
    const int limit = QImageReader::allocationLimit();
    QImageReader::setAllocationLimit(1);  // MB: a 1000 x 800 picture passes it, as 9000 x 8000 passes 128
    const auto back = qScopeGuard([limit] { QImageReader::setAllocationLimit(limit); });
    QImage big(1000, 800, QImage::Format_RGB32);
    big.fill(QColor(40, 60, 200));
    QDir().mkpath(dir.file("t"));
    // For Qt's TIFF writer 1 means LZW and 0 uncompressed, so the loop covers both kinds of copy.
    for (const int compression : {1, 0}) {
        const QString p = dir.file(QString("t/plan%1.tif").arg(compression));
        QImageWriter w(p, "tiff");
        w.setCompression(compression);
        ASSERT_TRUE(w.write(big));
        ASSERT_TRUE(QImageReader(p).read().isNull());  // Qt alone refuses it
        const QString cell = album_cell_image(p, ctx);
        EXPECT_TRUE(infos.isEmpty()) << infos.join("|").toStdString();
        ASSERT_EQ(cell, cell_cache_name(ctx.cachefolder, p));
        const QImage img(cell);
        ASSERT_FALSE(img.isNull()) << compression;
        // The exact sides would be 193.6 x 154.9; the tolerance covers rounding to whole pixels.
        EXPECT_NEAR(double(img.width()) * img.height(), 30000, 500);
        EXPECT_EQ(img.depth() == 1, compression == 1) << img.depth();
    }
    EXPECT_EQ(QImageReader::allocationLimit(), 1);  // put back
}

// Where the memory to decode a picture cannot be had, the box says so ("#4567"), not that the
// picture is of an unreadable kind.
TEST_F(AlbumCellTest, PictureTooLargeForMemoryIsToldSo) {
    // At four bytes a pixel the picture would need 576 MB. The cell copy and the reduction report
    // the failure under different numbers, so the box tells which of them failed.
    const QString p = dir.file("huge.bmp");
    ASSERT_TRUE(testjpeg::writeBmpHeader(p, 12000, 12000));
    EXPECT_FALSE(make_cell_copy(p, dir.file("copy.bmp"), ctx));
    EXPECT_EQ(infos, QStringList{"#4567"});
    infos.clear();
    EXPECT_FALSE(reduce_to_pixel_count(p, dir.file("out.bmp"), 12, ctx));
    EXPECT_EQ(infos, QStringList{"#4506"});
}

// A kind other than BMP, JPEG and TIFF is named, and its copy is still made.
TEST_F(AlbumCellTest, KindOtherThanBmpJpegTiffIsNamed) {
    QImage img(400, 300, QImage::Format_RGB32);
    img.fill(Qt::darkGreen);
    const QString p = dir.file("p.png");
    ASSERT_TRUE(img.save(p, "PNG"));
    const QString cell = album_cell_image(p, ctx);
    EXPECT_EQ(infos, QStringList{"#9878-2 type=png   filename=" + p});
    EXPECT_EQ(QImageReader(cell).size(), QSize(200, 150));
}

// A picture of a known kind without a pixel ("error #4932-3") gets no copy; its kind is still named.
TEST_F(AlbumCellTest, PictureWithoutPixelsIsToldAndNotCopied) {
    // A GIF whose screen and only image are 0 × 0.
    const QByteArray gif = QByteArray("GIF89a\0\0\0\0\0\0\0,\0\0\0\0\0\0\0\0\0\2\2D\1\0;", 29);
    const QString p = dir.file("empty.gif");
    testsupport::writeBytes(p, gif);
    EXPECT_FALSE(make_cell_copy(p, dir.file("copy.gif"), ctx));
    // The order matters: the kind is named first, then the lack of pixels is reported.
    EXPECT_EQ(infos, QStringList({"#9878-2 type=6   filename=" + p, "error #4932-3"}));
    EXPECT_FALSE(QFileInfo::exists(dir.file("copy.gif")));
}

// The smaller of the two scales is used, so the picture fits both ways and keeps its shape. 300 x
// 400 is bound by the height: 170/400 gives a width of 127.5, rounded to 128. 1000 x 300 is bound
// by the width: 226/1000 gives a height of 67.8, rounded to 68.
TEST(AlbumCellFit, PortraitTakesTheBoxHeight) {
    EXPECT_EQ(fit_into_box({300, 400}, {226, 170}), QSize(128, 170));
    EXPECT_EQ(fit_into_box({400, 300}, {226, 170}), QSize(226, 170));
    EXPECT_EQ(fit_into_box({1000, 300}, {226, 170}), QSize(226, 68));
}

}  // namespace
