/*
 * Checks the viewer's rules that need no window: sizes and start-up texts, clearing of installer
 * files, thumbnail layout, photo paging, display-item lists, photo texts and the preview buffer.
 * Most cases call a function with fixed input and compare the result with worked values. The
 * paging and grid cases instead change one object step by step, so their lines depend on the order
 * they stand in. The preview cases replace the page engine's program-wide message sink and put the
 * old one back at the end.
 */
#include "pageengine/message.h"
#include "pageengine/pagestore.h"
#include "pageengine/pagetext.h"
#include "testsupport.h"
#include "viewer/displayitems.h"
#include "viewer/shellrules.h"
#include "viewer/thumbgrid.h"
#include "views/phototext.h"
#include "views/previewbuffer.h"
#include "views/templatepage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <functional>
#include <gtest/gtest.h>

using namespace viewer;

TEST(MainWindowSize, FourToThreeOnTheScreen) {
    // On the wide screen the height sets the width: 1080 * 4 / 3 = 1440. The other two screens are
    // narrower than 4:3 and keep their full width. The height is then about 97.4 percent of three
    // quarters of the width, for example 1024 * 3 / 4 = 768, which gives 748.
    EXPECT_EQ(mainwindow_size(1920, 1080), QSize(1440, 1052));
    EXPECT_EQ(mainwindow_size(1024, 1024), QSize(1024, 748));
    EXPECT_EQ(mainwindow_size(1280, 1024), QSize(1280, 935));
}

TEST(MainWindowTexts, VersionBoxAndRootInstall) {
    EXPECT_EQ(version_box_text(),
              QStringLiteral("テッセル電子納品4ビューワ\r\rVersion 3.28      \r最新改訂日付：2011年12月20日"));
    EXPECT_TRUE(root_install_message(QStringLiteral("/")).startsWith(QStringLiteral("error #5633 pathh=/\r本ソフトの")));
    // An empty text means that the folder is accepted; a text is the refusal to show, with the
    // offending path in its first line.
    EXPECT_TRUE(root_install_message(QStringLiteral("/opt/viewer")).isEmpty());
    // A mount point is a drive root too; a folder on it is not.
    const QString mount = QStorageInfo(QDir::tempPath()).rootPath();
    EXPECT_TRUE(root_install_message(mount).startsWith(QStringLiteral("error #5633 pathh=") + mount)) << mount.toStdString();
    EXPECT_TRUE(root_install_message(QDir::tempPath() + QStringLiteral("/viewer")).isEmpty());
}

// The installer's folder goes only when it holds its ten setup files and nothing else.
TEST(InstallerLeftovers, OnlyTheTenSetupFilesAreCleared) {
    const QStringList ten = {QStringLiteral("_INST32I.EX_"), QStringLiteral("_isdel.exe"), QStringLiteral("_SETUP.1"),
                             QStringLiteral("_SETUP.DLL"),   QStringLiteral("_SETUP.LIB"), QStringLiteral("DISK1.ID"),
                             QStringLiteral("SETUP.EXE"),    QStringLiteral("SETUP.INI"),  QStringLiteral("SETUP.INS"),
                             QStringLiteral("SETUP.PKG")};
    // Each row changes a folder of ten good files before the call. The flag serves twice: as the
    // expected return value and as whether the folder is gone afterwards. The link row still has
    // ten entries with the right names, so counting and comparing names would not be enough to
    // refuse it.
    const struct {
        const char* what;
        std::function<void(const QString&)> extra;
        bool removed;
    } cases[] = {
        {"the ten files", [](const QString&) {}, true},
        {"one more file", [](const QString& f) { testsupport::writeBytes(f + QStringLiteral("/readme.txt"), "x"); }, false},
        {"one missing", [](const QString& f) { QFile::remove(f + QStringLiteral("/SETUP.PKG")); }, false},
        {"a folder besides", [](const QString& f) { QDir().mkpath(f + QStringLiteral("/sub")); }, false},
        {"a setup name that is a link",
         [](const QString& f) {
             // The real file has to go first, because QFile::link does not replace an existing
             // one.
             QFile::remove(f + QStringLiteral("/SETUP.INI"));
             QFile::link(f + QStringLiteral("/SETUP.INS"), f + QStringLiteral("/SETUP.INI"));
         },
         false},
    };
    for (const auto& c : cases) {
        // A new root for each row, since a row that succeeds deletes the folder and a refused one
        // leaves its changes behind.
        testsupport::TempDir root;
        const QString tempp = root.file(QStringLiteral("tempp"));
        QDir().mkpath(tempp);
        for (const QString& n : ten) testsupport::writeBytes(tempp + QLatin1Char('/') + n, "x");
        c.extra(tempp);
        EXPECT_EQ(delete_installfiles_in_tempp(tempp, root.path()), c.removed) << c.what;
        EXPECT_EQ(QFileInfo::exists(tempp), !c.removed) << c.what;
        if (!c.removed) {
            // No row touches DISK1.ID, so its presence shows that a refusal came before any
            // deletion of it and did not leave a half-emptied folder.
            EXPECT_TRUE(QFileInfo::exists(tempp + QStringLiteral("/DISK1.ID"))) << c.what;
        }
    }
    // A folder that does not exist counts as nothing removed.
    EXPECT_FALSE(delete_installfiles_in_tempp(QStringLiteral("/nonexistent-tempp"), QStringLiteral("/")));
    EXPECT_TRUE(installer_leftover_folder(QStringLiteral("/")).endsWith(QStringLiteral("/tempp")));
}

TEST(ThumbGrid, PhotoSizeFillsTheNarrowerDirection) {
    thumbgrid g;
    g.paperheightmm = 280;
    g.rows = 3;
    g.cols = 2;
    g.lines = 4;
    ASSERT_TRUE(g.compute());
    // Photos are 4:3, so the height follows from the width and compute() has one size to find.
    EXPECT_NEAR(g.ph, g.pw * 0.75, 1e-9);
    // The widest row of photos with their gaps spans the page between the margins.
    const double right = g.slotx(2) + g.pw + g.pw * g.gapxpercent / 100 / 2;
    const double bottom = g.sloty(3) + g.ph + g.captionroom() + g.ph * g.gapypercent / 100 / 2;
    // One direction must be used up to its limit while the other may have room left. The test
    // accepts either, and the two checks below make sure that neither is exceeded.
    EXPECT_TRUE(std::abs(right - 208) < 1e-6 || std::abs(bottom - 278) < 1e-6);
    EXPECT_LE(right, 208 + 1e-6);
    EXPECT_LE(bottom, 278 + 1e-6);
    // Lines under a photo are centred on it.
    EXPECT_NEAR(g.linex(1) + g.linewidth() / 2, g.slotx(1) + g.pw / 2, 1e-9);
    // They start clear of the photo and the last one ends before the next row's photo.
    EXPECT_NEAR(g.liney(1, 2), g.sloty(1) + g.ph + 6 + thumbgrid::kCaptionGap, 1e-9);
    // liney() gives the top of a line and lines are 6 mm apart. Adding 6 to the last line's top
    // therefore gives its bottom edge, which may touch the next row but not enter it.
    EXPECT_GE(g.liney(1, 1) - (g.sloty(1) + g.ph), 1.5);
    EXPECT_LE(g.liney(1, g.lines) + 6, g.sloty(2) + 1e-9);

    // The captions alone would take 8 * 6 * 6 = 288 mm, which leaves nothing for the photos, so
    // compute() reports failure.
    g.lines = 6;
    g.rows = 8;
    EXPECT_FALSE(g.compute());  // 8 rows of six 6 mm lines do not fit 280 mm
    EXPECT_EQ(grid_too_small_message(),
              QStringLiteral("現在の条件では各写真の寸法が1mmX0.75mm以下で小さ過ぎます。条件を変更して下さい。"));
}

TEST(ThumbGrid, ScrollMaximum) {
    // Read as count, rows and columns, in the order photopaging uses, 40 photos in 2 columns make
    // 20 rows, and with 3 of them visible the result is 20 - 3 + 1 = 18. The two short lists both
    // give 3, even where 2 photos fill a single row.
    EXPECT_EQ(scroll_maximum(7, 2, 3), 3);
    EXPECT_EQ(scroll_maximum(2, 3, 2), 3);
    EXPECT_EQ(scroll_maximum(40, 3, 2), 18);
}

TEST(PhotoPaging, StepsAndNotices) {
    // 7 photos in 2 rows of 3.
    photopaging p{7, 2, 3, 0, 1};
    EXPECT_EQ(p.first(), QStringLiteral("既に最初の写真が表示されています。"));
    EXPECT_EQ(p.prior(), QStringLiteral("これより前の写真はありません。"));
    EXPECT_FALSE(p.last());
    EXPECT_EQ(p.current, 7);
    // Photo 7 is in row 2, and with two rows visible the top one becomes row 1.
    EXPECT_EQ(p.position, 1);  // photo 7 on the bottom row
    EXPECT_EQ(p.last(), QStringLiteral("既に最後の写真が表示されています。"));
    EXPECT_EQ(p.next(), QStringLiteral("これより後の写真はありません。"));
    // Three steps back lead from 7 to 4. Photo 4 is the first of row 1, which is still the top
    // visible row, so the view does not scroll yet.
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(p.prior());
    EXPECT_EQ(p.current, 4);
    EXPECT_EQ(p.position, 1);
    EXPECT_FALSE(p.prior());  // photo 3 lies above the visible rows
    EXPECT_EQ(p.position, 0);
    EXPECT_FALSE(p.first());
    EXPECT_EQ(p.current, 1);
    // Six steps run from 1 to 7. The view scrolls down by itself once photo 7 falls below the two
    // visible rows.
    for (int i = 0; i < 6; ++i) EXPECT_FALSE(p.next());
    EXPECT_EQ(p.current, 7);
    EXPECT_EQ(p.position, 1);

    // With no photos, first() is silent and next() gives its notice, and the current photo stays 0
    // instead of becoming 1.
    photopaging empty{0, 3, 2, 0, 0};
    EXPECT_FALSE(empty.first());
    EXPECT_EQ(empty.next(), QStringLiteral("これより後の写真はありません。"));
    EXPECT_EQ(empty.current, 0);
}

TEST(PhotoPaging, ScrollKeepsTheCurrentPhotoVisible) {
    // With top row 2 the visible photos are 7 to 12. Photo 1 lies before them, so the current
    // photo becomes the nearest visible one, 7. After scrolling to row 0 photos 1 to 6 are visible
    // and 7 is pulled back to 6.
    photopaging p{20, 2, 3, 2, 1};
    p.keep_visible();
    EXPECT_EQ(p.current, 7);
    p.position = 0;
    p.keep_visible();
    EXPECT_EQ(p.current, 6);
    // Row 2 would begin with photo 7, but the list ends at 6, so the result is limited to the
    // count.
    p = {6, 2, 3, 2, 1};  // scrolled past the end of the list
    p.keep_visible();
    EXPECT_EQ(p.current, 6);
}

TEST(DisplayItems, ParseJoinAndCount) {
    EXPECT_EQ(kaiseki_hyoujikoumokustring(QStringLiteral("写真ファイル名#写真タイトル#撮影箇所#参考図数#")),
              (QStringList{QStringLiteral("写真ファイル名"), QStringLiteral("写真タイトル"), QStringLiteral("撮影箇所"),
                           QStringLiteral("参考図数")}));
    // Each item must be closed by its own #; text after the last # is dropped.
    EXPECT_EQ(kaiseki_hyoujikoumokustring(QStringLiteral("工種#種別")), QStringList{QStringLiteral("工種")});
    EXPECT_TRUE(kaiseki_hyoujikoumokustring(QString()).isEmpty());
    // Joining stops at the first empty item, so an item behind a gap is lost.
    EXPECT_EQ(join_display_items({QStringLiteral("工種"), QString(), QStringLiteral("細別")}), QStringLiteral("工種#"));
    EXPECT_TRUE(check_display_item_count(6).isEmpty());
    EXPECT_EQ(check_display_item_count(7), QStringLiteral("６データを超えるデータは表示できません。\r６データ以下にして下さい。"));
}

TEST(DisplayItems, DropsAndMoves) {
    const QStringList base{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")};
    // rows holds the selected indices in ascending order and t the row dropped on, with -1 for the
    // space below the list. The block reaches from the first to the last selected row and is put
    // in front of row t as it was before the move. Rows 0 and 1 dropped on 3 thus land before d,
    // which gives c, a, b, d.
    struct Case {
        std::vector<int> rows;
        int t;
        QStringList want;
    };
    const std::vector<Case> moves{
        {{0}, -1, {"b", "c", "d", "a"}},   // first item below the last one
        {{2, 3}, 0, {"c", "d", "a", "b"}},  // block up
        {{0, 1}, 3, {"c", "a", "b", "d"}},  // block down, ends above t
        {{1}, 2, {"a", "b", "c", "d"}},     // just below itself: nothing moves
        {{1, 3}, 0, {"b", "c", "d", "a"}},  // unselected items inside the block move along
    };
    for (const Case& c : moves) {
        QStringList l = base;
        move_chosen_block(l, c.rows, c.t);
        EXPECT_EQ(l, c.want) << c.t;
    }
    QStringList l = base;
    // Dropped candidates go in front of row 1 and keep their order. With -1 they are appended, and
    // x is taken again although the list already has it.
    drop_candidates(l, {QStringLiteral("x"), QStringLiteral("y")}, 1);
    EXPECT_EQ(l, (QStringList{"a", "x", "y", "b", "c", "d"}));
    drop_candidates(l, {QStringLiteral("x")}, -1);
    EXPECT_EQ(l.last(), QStringLiteral("x"));
}

TEST(PhotoText, ItemsWithAndWithoutNames) {
    tsdata p;
    p.syasinfilemei = QStringLiteral("P0000003.JPG");
    p.mediabangou = 2;
    p.saibetu = QStringLiteral("床掘り");
    // Without names the parts are joined by ■, and an empty part leaves a full-width space, so the
    // reader can still tell which of the three is filled.
    EXPECT_EQ(get_text(p, QStringLiteral("工種・種別・細別"), false), QStringLiteral("　■　■床掘り"));
    EXPECT_EQ(get_text(p, QStringLiteral("参考図数"), true), QStringLiteral("参考図数："));
    EXPECT_EQ(get_text(p, QStringLiteral("写真ファイル名・メディア番号"), false), QStringLiteral("P0000003.JPG■2"));
    // The count appears once the photo has additional entries; without them the item keeps nothing
    // but its name, as above.
    p.fukajyouhou.resize(2);
    EXPECT_EQ(get_text(p, QStringLiteral("参考図数"), false), QStringLiteral("参考図数=2"));
    EXPECT_EQ(get_text(p, QStringLiteral("（空白）"), true), QStringLiteral("（空白）："));
}

TEST(PreviewBuffer, DataPanelTemplateAndPhotoData) {
    QStringList messages;
    // The sink keeps a reference to the local list, so the old sink must be back before this
    // function returns. For that reason the checks here are EXPECT: a failing ASSERT would return
    // early and leave the sink pointing at a dead list.
    pe::MessageSink old = pe::setMessageSink([&](const QString& t) { messages << t; });
    previewbuffer b;
    b.load_template(testsupport::sourceDir() + QStringLiteral("/data/tessel4viewer"), 630);
    EXPECT_TRUE(messages.isEmpty());
    // At 3 pixels per millimetre the 630 pixels asked for cover 210 mm. The point 10, 20 mm
    // therefore lands on pixel 30, 60.
    EXPECT_DOUBLE_EQ(b.pixelpermmx, 3.0);
    EXPECT_EQ(b.currentpagex, 0);
    EXPECT_EQ(b.convertmmtopixelx(0, 10, 20), QPoint(30, 60));
    EXPECT_EQ(b.convertmmtopixelx(0, 110, 20), QPoint(330, 60));

    tsdata p;
    p.serialbangou = 12;
    p.syasinfilemei = QStringLiteral("P0000012.JPG");
    // Thirty characters are too long for one text of the panel. They are divided between texts 20
    // and 21, and joined again they must give the whole value without loss.
    p.sekoukanriti = QString(30, QChar(0x3042));
    // Five additional entries are supplied, and the third must reach its own texts: its file name
    // is text 35 and its title text 37.
    for (int j = 1; j <= 5; ++j) p.fukajyouhou.push_back({QStringLiteral("D%1.JPG").arg(j), {}, QStringLiteral("図%1").arg(j), {}, {}});
    changedata_photo_1mai_syousai2(b.store(), &p);
    EXPECT_EQ(moji_at(b.store(), 1, 5, 1)->text, QStringLiteral("12"));
    EXPECT_EQ(moji_at(b.store(), 1, 5, 20)->text + moji_at(b.store(), 1, 5, 21)->text, p.sekoukanriti);
    EXPECT_EQ(moji_at(b.store(), 1, 5, 35)->text, QStringLiteral("D3.JPG"));
    EXPECT_EQ(moji_at(b.store(), 1, 5, 37)->text, QStringLiteral("図3"));
    EXPECT_EQ(moji_at(b.store(), 1, 5, 38)->text, QString());
    // A null photo empties the panel, so the data of the photo shown before does not stay on it.
    changedata_photo_1mai_syousai2(b.store(), nullptr);
    EXPECT_TRUE(moji_at(b.store(), 1, 5, 2)->text.isEmpty());

    QImage img(400, 630, QImage::Format_ARGB32_Premultiplied);
    b.redrawx(img);
    int dark = 0;
    // Column 9 lies 3 mm from the left edge. Every second pixel is sampled, 315 in all, and more
    // than 100 dark ones mean a long vertical line and not a stray mark.
    for (int y = 0; y < img.height(); y += 2) dark += img.pixelColor(9, y).lightness() < 128;  // the left rule
    EXPECT_GT(dark, 100);
    pe::setMessageSink(old);
}

TEST(PreviewBuffer, KeepsOnlyLinesAndTextsAndLeavesTheDrawingAlone) {
    QStringList messages;
    pe::MessageSink old = pe::setMessageSink([&](const QString& t) { messages << t; });
    // A page with a line, a one-line text and a rectangle, written by the page engine.
    pe::Engine src;
    // The page must be counted and prepared before page(1) and its lists can be used.
    src.store.currentpage = src.store.pagecount = 1;
    src.store.prepare_1_page(1);
    src.store.paperwidthmm = 297;
    pe::Page* pg = src.store.page(1);
    *pg->line->ll(1).append() = pe::tline{10, 20, 110, 20, 0, 0, 0.2, {0, 1, 0, 0}, {}, {}, 0, 0, 0, true};
    pe::tmoji* m = pg->moji->ll(5).append();
    m->text = QStringLiteral("x");
    m->active = true;
    pg->rectangle->ll(3).append()->active = true;
    const QString text = pe::make_string_from_byougagamen(src.store, 1);

    previewbuffer b;
    b.currentpagex = b.pagecountx = 1;
    // Reading succeeds in spite of the rectangle: the unwanted element is reported once through
    // the sink and skipped, while the line and the text are kept.
    EXPECT_TRUE(b.make_byougagamen_from_stringx(false, text));
    EXPECT_EQ(messages, QStringList{QStringLiteral("error#4321-3")});
    pe::Page* got = b.store().page(1);
    EXPECT_EQ(got->line->ll(1).count(), 1);
    EXPECT_EQ(got->moji->ll(5).count(), 1);
    EXPECT_EQ(got->rectangle->ll(3).count(), 0);
    b.clearbyougayousox(0);
    // The page may be gone or merely without its line list; both count as cleared. The null test
    // comes first so that a missing page is not dereferenced.
    EXPECT_TRUE(!b.store().page(1) || !b.store().page(1)->line);
    pe::setMessageSink(old);
}
