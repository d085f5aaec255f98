/*
 * Drives the viewer's menu, its selection dialog and the dialogs for blank photos and page format,
 * and compares what they leave behind. Loaded writes a small delivery, loads it and hands item
 * texts to run_xml_menu_item; the outcome is read from the returned menurun, the pages in
 * engine.store, the stored settings and the message boxes caught by InfoRecorder. Modal dialogs
 * block in exec, so a ModalAnswerer with the steps to take must exist before the call that opens
 * them. Item texts are passed with their leading blanks, while settings keep the trimmed name.
 */
#include "../views/inforecorder.h"
#include "commonui/helpwindow.h"
#include "fixturedelivery.h"
#include "modalanswerer.h"
#include "ownfolders.h"
#include "platform/errorchain.h"
#include "platform/pathutil.h"
#include "testsupport.h"
#include "viewer/loader.h"
#include "viewer/syasininsertdlg.h"
#include "viewer/viewersettings.h"
#include "viewer/xmlmenudlg.h"
#include "viewer/yousikidlg.h"
#include "views/templatepage.h"
#include "views/thumbpages.h"
#include "views/viewmenu.h"
#include "waitfor.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QScreen>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTextBrowser>
#include <gtest/gtest.h>

using namespace viewer;

namespace {

// Read when called: the test main sets the source folder after static initialisation.
QString shippedProgram() { return testsupport::sourceDir() + QStringLiteral("/data/tessel4viewer"); }

using testsupport::waitFor;

// The fixture delivery loaded as the viewer loads it, the shipped templates as program folder.
struct Loaded {
    // Stays the first member: the private settings and log folders are then in place before the
    // constructor body loads anything, and are given up last.
    testsupport::OwnViewerFolders own;  // settings and log of this test alone
    testsupport::TempDir dir;
    deliverystate d;
    pe::Engine engine;
    // Passing an empty list gives a delivery without photos, which the tests use to see menu items
    // refused.
    explicit Loaded(const std::vector<fixture::photo>& photos = fixture::samplePhotos()) {
        const QString index = fixture::writeDelivery(dir.file(QStringLiteral("delivery")), photos);
        loaderhooks hooks = default_loaderhooks(dir.file(QStringLiteral("store")));
        hooks.ask_for_medium = [](bool, int, QString&) { return false; };
        hooks.is_removable = [](const QString&) { return false; };
        // Set before the load and once more after it, so the menu runs with the shipped templates
        // whatever the load left in this field. Tests with templates of their own replace it
        // afterwards.
        d.programfolder = shippedProgram();
        // EXPECT and not ASSERT, because the ASSERT macros contain a return that a constructor
        // does not allow. A failed load is therefore reported, but the test goes on.
        EXPECT_TRUE(read_all_xmldata(d, index, hooks));
        d.programfolder = shippedProgram();
    }
    menurun run(const QString& item) {
        // The menu takes its choice from this setting, the same string the selection dialog writes
        // to, so a run here starts as if the item had just been picked.
        engine.settings.printformatname = item;
        return run_xml_menu_item(d, engine, nullptr);
    }
};

}  // namespace

TEST(ViewMenuRun, ItemsThatCannotBeCarriedOutSayWhyAndBringTheMenuBack) {
    Loaded none(std::vector<fixture::photo>{});  // no photos, no reference drawings
    Loaded with;
    // The photos stay and just the list of reference drawings is emptied, so the refusal of the
    // drawing item cannot be caused by missing photos.
    with.d.sankouzulist.clear();
    // The first three rows are a heading, an empty choice and a name without a template, which
    // share one message. The last two differ in their blanks and a trailing underscore: その他 makes
    // photo sheets and その他_ drawing sheets, and each is tried on the delivery that lacks its
    // material.
    struct row {
        Loaded* l;
        QString item;
        QString message;
    } rows[] = {
        {&with, QStringLiteral("＜＜XML関係データ閲覧・印刷＞＞"), kNoValidMenuItem},
        {&with, QString(), kNoValidMenuItem},
        {&with, QStringLiteral("      写真画像もう無い"), kNoValidMenuItem},
        {&none, QStringLiteral("   \u3000 その他"), kNoPhotoForMenu},
        {&with, QStringLiteral("    \u3000その他_"), kNoDrawingForMenu},
    };
    for (const row& r : rows) {
        // A recorder per row, so each list of boxes starts empty and holds the messages of that
        // row alone.
        InfoRecorder info;
        // An arbitrary count that no build produced. If it is still 7 after the refusal, the item
        // was turned down before the page set was touched.
        r.l->engine.store.pagecount = 7;
        EXPECT_EQ(r.l->run(r.item), menurun::again) << r.item.toStdString();
        EXPECT_EQ(info.shown, QStringList{r.message}) << r.item.toStdString();
        EXPECT_EQ(r.l->engine.store.pagecount, 7) << "pages untouched: " << r.item.toStdString();
    }
}

// A file-link list that is missing or empty is told, and the page window then shows the pages
// it had, from page 1.
TEST(ViewMenuRun, FileLinkListRefusedShowsThePagesItHad) {
    Loaded l;
    // The sample delivery has seven photos. At three a page they fall 3, 3 and 1, which gives the
    // three pages checked next and puts P0000007.JPG on the last.
    ASSERT_EQ(l.run(QStringLiteral("  \u3000\u3000A4縦  3写真／頁 その１")), menurun::shown);
    ASSERT_EQ(l.engine.store.pagecount, 3);
    // Moved away from page 1 so that the return to page 1 after the refusal can be seen.
    l.engine.store.currentpage = 3;
    {
        InfoRecorder info;
        // A missing list does not count as a refusal for the menu: the result is shown and not
        // again, because the window has the earlier pages to display.
        EXPECT_EQ(l.run(QStringLiteral("\u3000ファイルリンクリスト")), menurun::shown);
        EXPECT_EQ(info.shown, QStringList{QStringLiteral("ファイルリンクリスト.csvが見つかりませんので、このメニューを実行できません。\r\r"
                                                         "なお、このファイルは弊社の「テッセル電子納品3」で【電子成果作成】メニューを実行\r"
                                                         "した時に、指定した電子成果保存場所に生成されます。")});
        EXPECT_EQ(l.engine.store.pagecount, 3);
        EXPECT_EQ(l.engine.store.currentpage, 1);
        // The photo is still found on page 3, so the pages are the earlier ones and not merely the
        // same number of new ones.
        EXPECT_EQ(page_showing_file(l.engine.store, QStringLiteral("P0000007.JPG")), 3);
    }
    // The list is looked for beside the delivery folder and not inside it, so the test goes one
    // level up before creating it.
    QDir folder(l.d.deliveryfolder);
    ASSERT_TRUE(folder.cdUp());
    // A file of zero bytes exists but has no rows. That case has its own message, shown through
    // the plain box, which is why plains is checked and shown must stay empty.
    ASSERT_TRUE(testsupport::writeBytes(folder.filePath(QStringLiteral("ファイルリンクリスト.csv")), QByteArray()));
    InfoRecorder info;
    EXPECT_EQ(l.run(QStringLiteral("\u3000ファイルリンクリスト")), menurun::shown);
    EXPECT_TRUE(info.shown.isEmpty());
    EXPECT_EQ(info.plains, QStringList{QStringLiteral("ファイルリンクリスト.csvは存在しますが、中に何もデータがありません。")});
    EXPECT_EQ(l.engine.store.pagecount, 3);

    // With nothing built before, an empty page stands in the window.
    Loaded fresh;
    // This store has never built anything, so there are no earlier pages to fall back on; the
    // count goes to 1 and that page is prepared so the window has something to draw.
    EXPECT_EQ(fresh.run(QStringLiteral("\u3000ファイルリンクリスト")), menurun::shown);
    EXPECT_EQ(fresh.engine.store.pagecount, 1);
    EXPECT_TRUE(fresh.engine.store.prepared(1));
}

// Sheets from a user's template stop at a missing photo: the pages built so far are shown, then
// the menu comes back.
TEST(ViewMenuRun, UserTemplateSheetsStoppedAtAMissingPhotoAreShownThenTheMenu) {
    Loaded l;
    testsupport::TempDir prog;
    QDir().mkpath(template_folder(prog.path()));
    // The inputs of the thumbnail dialog as a user would type them, which is why sizes are
    // strings. Two columns and one row mean two photos a sheet.
    thumbinput in;
    in.yousi = QStringLiteral("A4");
    in.tateyoko = QStringLiteral("縦");
    in.upper = in.lower = in.left = in.right = QStringLiteral("10");
    in.spacex = in.spacey = QStringLiteral("10");
    in.cols = 2;
    in.rows = 1;
    const thumbcheck layout = checkk(in, thumbkind::photo);
    ASSERT_TRUE(layout.ok);
    pe::Engine t;
    // The template is built in an engine of its own, so l.engine holds no pages until the menu
    // item runs.
    ASSERT_TRUE(build_template_page(l.d, t, layout.layout));
    ASSERT_TRUE(write_template_file(t.store, template_folder(prog.path()) + QStringLiteral("/t写真画像2.dvrt"), nullptr));
    // Switched over only now, after the template has been built. From here on the menu sees the
    // template in the temporary folder.
    l.d.programfolder = prog.path();
    // Photo 4 goes missing. With two a sheet, sheet 1 takes photos 1 and 2, sheet 2 takes photo 3
    // and stops at photo 4, so two pages remain to be shown.
    ASSERT_TRUE(QFile::remove(plat::findPathCaseInsensitive(l.d.deliveryfolder + QStringLiteral("/PHOTO/PIC/P0000004.JPG"))));
    InfoRecorder info;
    EXPECT_EQ(l.run(QStringLiteral("      t写真画像2")), menurun::shownThenMenu);
    EXPECT_EQ(info.shown, QStringList{QStringLiteral("error #333a filename=P0000004.JPG")});
    EXPECT_EQ(l.engine.store.pagecount, 2);
    EXPECT_EQ(l.engine.store.currentpage, 1);

    // Every photo there: shown, and the menu stays away.
    l.d.xmlphotofunc.xmlsdata.resize(3);
    // The same recorder is still in use, so the earlier message has to be removed before checking
    // that the second run shows none.
    info.shown.clear();
    EXPECT_EQ(l.run(QStringLiteral("      t写真画像2")), menurun::shown);
    EXPECT_TRUE(info.shown.isEmpty());
}

// The photo thumbnail dialog's sheets with missing photos: shown, then the menu again.
TEST(ViewMenuRun, ThumbnailSheetsWithMissingPhotosAreShownThenTheMenu) {
    Loaded l;
    ASSERT_TRUE(QFile::remove(plat::findPathCaseInsensitive(l.d.deliveryfolder + QStringLiteral("/PHOTO/PIC/P0000002.JPG"))));
    InfoRecorder info;
    using testsupport::ModalAnswerer;
    // Created before the run because the menu item opens the thumbnail dialog modally; the step
    // accepts the dialog with its preset layout.
    ModalAnswerer answers({[&](QWidget* w) { ModalAnswerer::click(w, QStringLiteral("OKBtn")); }});
    EXPECT_EQ(l.run(QStringLiteral("   \u3000 その他")), menurun::shownThenMenu);
    // One step was scripted, so a second window, such as another dialog after the sheets, would be
    // counted here.
    EXPECT_EQ(answers.unexpected, 0);
    EXPECT_EQ(info.shown, QStringList{QStringLiteral("error #333e filename=P0000002.JPG")});
    EXPECT_GE(l.engine.store.pagecount, 1);
}

TEST(ViewMenuRun, UserPhotoTemplateNeedsPhotos) {
    Loaded none(std::vector<fixture::photo>{});
    testsupport::TempDir prog;
    QDir().mkpath(template_folder(prog.path()));
    // This little content is enough: the item is refused for lack of photos, so no sheet is ever
    // built from the template.
    ASSERT_TRUE(testsupport::writeBytes(template_folder(prog.path()) + QStringLiteral("/写真画像3x2.dvrt"), "$#&$\r\n"));
    none.d.programfolder = prog.path();
    InfoRecorder info;
    EXPECT_EQ(none.run(QStringLiteral("      写真画像3x2")), menurun::again);
    EXPECT_EQ(info.shown, QStringList{kNoPhotoForMenu});
}

// A template file named like a heading is of no kind the menu builds: the box says so and the
// item goes on as any other, remembered and shown on page 1 with the detail state cleared.
TEST(ViewMenuRun, TemplateOfNoKindIsSaidAndTheItemGoesOn) {
    // The template's name has the form of a heading, yet because the file exists the item is
    // found. Compare the heading in the first test, which has no file and is refused with the menu
    // coming back.
    Loaded l;
    testsupport::TempDir prog;
    QDir().mkpath(template_folder(prog.path()));
    ASSERT_TRUE(testsupport::writeBytes(template_folder(prog.path()) + QStringLiteral("/＜＜ユーティリティーズ＞＞.dvrt"),
                                        "$#&$\r\n"));
    l.d.programfolder = prog.path();
    // Left over from an earlier look at one photo. Both values are set so that their clearing by
    // the item can be checked at the end.
    l.d.detail.targetfilename = QStringLiteral("/gone/P0000001.JPG");
    l.d.detail.flag_syasinsyousai = true;
    l.engine.store.clearbyougayouso();  // as the page window's 戻る leaves the store
    InfoRecorder info;
    EXPECT_EQ(l.run(QStringLiteral("＜＜ユーティリティーズ＞＞")), menurun::shown);
    // Must hold before first() is called, which needs a non-empty list. Only the first box is
    // compared, so further boxes are allowed.
    ASSERT_FALSE(info.shown.isEmpty());
    EXPECT_EQ(info.shown.first(), QStringLiteral("error #7734"));
    EXPECT_EQ(read_setting(QStringLiteral("環境"), QStringLiteral("xmlmenuname"), QString()),
              QStringLiteral("＜＜ユーティリティーズ＞＞"));
    EXPECT_EQ(l.engine.store.currentpage, 1);
    EXPECT_TRUE(l.engine.store.prepared(1));
    EXPECT_TRUE(l.d.detail.targetfilename.isEmpty());
    EXPECT_FALSE(l.d.detail.flag_syasinsyousai);
}

TEST(ViewMenuRun, IndexItemBuildsOnePageAndIsRemembered) {
    Loaded l;
    // Some other name is stored first, so the check below passes only if this run wrote the
    // setting.
    write_setting(QStringLiteral("環境"), QStringLiteral("xmlmenuname"), QStringLiteral("other"));
    // The index item leaves this value as it is, unlike the view items, which clear it.
    l.d.detail.targetfilename = QStringLiteral("/kept/P0000001.JPG");
    EXPECT_EQ(l.run(QStringLiteral("  INDEX_C.XML")), menurun::shown);
    EXPECT_EQ(l.engine.store.pagecount, 1);
    EXPECT_EQ(l.engine.store.currentpage, 1);
    ASSERT_TRUE(moji_at(l.engine.store, 1, 8, 1));
    EXPECT_EQ(moji_at(l.engine.store, 1, 8, 1)->text, QStringLiteral("○○川護岸改修工事"));
    // The page shown is read back from its page text: the facility rows that a delivery without
    // facility documents hides are gone, not merely hidden.
    ASSERT_FALSE(l.d.telecomindex());
    const pe::Page* p = l.engine.store.page(1);
    // Layers and the entries in them count from 1, so both loops run up to and including the
    // count. An entry that is still there but inactive means a row was hidden without being
    // removed.
    for (int layer = 1; layer <= pe::kLayerCount; ++layer) {
        for (int n = 1; n <= p->moji->ll(layer).count(); ++n)
            EXPECT_TRUE(p->moji->ll(layer).at(n)->active) << "text " << layer << "/" << n;
        for (int n = 1; n <= p->line->ll(layer).count(); ++n)
            EXPECT_TRUE(p->line->ll(layer).at(n)->active) << "line " << layer << "/" << n;
    }
    EXPECT_EQ(read_setting(QStringLiteral("環境"), QStringLiteral("xmlmenuname"), QString()), QStringLiteral("INDEX_C.XML"));
    EXPECT_EQ(l.d.detail.targetfilename, QStringLiteral("/kept/P0000001.JPG"));
}

TEST(ViewMenuRun, ViewItemStoresItsTrimmedNameAndClearsTheDetailState) {
    Loaded l;
    InfoRecorder info;
    l.d.detail.targetfilename = QStringLiteral("/gone/P0000001.JPG");
    l.d.detail.flag_syasinsyousai = true;
    // All three parts of the detail state are given values other than their cleared ones, so each
    // check below depends on the run having reset it.
    l.d.detail.detailphotono = 3;
    EXPECT_EQ(l.run(QStringLiteral("\u3000電子成果用ＣＤラベル印刷")), menurun::shown);
    EXPECT_GE(l.engine.store.pagecount, 1);
    EXPECT_EQ(l.engine.store.currentpage, 1);
    // The item text starts with a full-width blank (U+3000); the stored name does not, so trimming
    // has to cover that character too.
    EXPECT_EQ(read_setting(QStringLiteral("環境"), QStringLiteral("xmlmenuname"), QString()),
              QStringLiteral("電子成果用ＣＤラベル印刷"));
    EXPECT_TRUE(l.d.detail.targetfilename.isEmpty());
    EXPECT_FALSE(l.d.detail.flag_syasinsyousai);
    EXPECT_EQ(l.d.detail.detailphotono, 0);
    EXPECT_TRUE(info.shown.isEmpty()) << info.shown.join('\n').toStdString();
}

TEST(ViewMenuDialog, SizeAndPreviewPlaceFollowTheScreen) {
    struct row {
        int sw, sh, w, h;
    } rows[] = {{1024, 768, 997, 701}, {1280, 1024, 1246, 876}, {1920, 1080, 1402, 986}, {1366, 768, 997, 701}};
    for (const row& r : rows) {
        // The rows keep one proportion of about 1.42 to 1, and the tighter screen side decides.
        // 1024x768 and 1366x768 have the same height and give the same 997x701, while on 1280x1024
        // the width is the limit and gives 1246.
        EXPECT_EQ(xmlmenu_size(r.sw, r.sh), QSize(r.w, r.h)) << r.sw << "x" << r.sh;
    }
    deliverystate d;
    QString format;
    Txmlmemuselectdlg dlg(d, format);
    dlg.resize(1246, 876);
    // Qt delivers the resize event of a hidden widget when it is shown, so the placing of the
    // controls can be read only after this.
    dlg.show();
    EXPECT_EQ(dlg.image1->geometry(), QRect(400, 40, 801, 751));
    dlg.resize(997, 701);
    // The preview scales with the dialog: from 1246 to 997 wide is a factor of about 0.8, which
    // takes 400, 40, 800 and 750 to 320, 32, 640 and 600. Width and height carry one pixel more.
    EXPECT_EQ(dlg.image1->geometry(), QRect(320, 32, 641, 601));
    // The list and its buttons stay left of the preview.
    for (QWidget* w : std::initializer_list<QWidget*>{dlg.ListBox1, dlg.nextButton, dlg.dai1Button, dlg.Panel1}) {
        EXPECT_LE(w->geometry().right(), dlg.image1->x()) << w->objectName().toStdString();
        EXPECT_LE(w->geometry().bottom(), dlg.height()) << w->objectName().toStdString();
    }
    dlg.close();
}

TEST(ViewMenuDialog, ReselectsTheStoredItemPreviewsItAndHandsItOver) {
    Loaded l;
    write_setting(QStringLiteral("環境"), QStringLiteral("xmlmenuname"), QStringLiteral("電子成果用ＣＤラベル印刷"));
    // The second argument is bound by reference: accepting the dialog writes the chosen text
    // straight into the setting that run_xml_menu_item reads.
    Txmlmemuselectdlg dlg(l.d, l.engine.settings.printformatname);
    dlg.resize(997, 701);
    QString chosen;
    int result = -1;
    testsupport::ModalAnswerer answer({[&](QWidget* w) {
        // The dialog finishes its setup by timer after it appears. The step waits until that timer
        // has stopped and an item is selected; pressing the button sooner could hand over no item.
        ASSERT_TRUE(waitFor([&] { return !dlg.showTimer->isActive() && dlg.ListBox1->currentItem(); }));
        chosen = dlg.ListBox1->currentItem()->text();
        testsupport::ModalAnswerer::click(w, QStringLiteral("nextButton"));
    }});
    result = dlg.exec();
    EXPECT_EQ(result, QDialog::Accepted);
    // The setting held the trimmed name, but the selected entry has its leading full-width blank,
    // so the dialog matched the names without their blanks.
    EXPECT_EQ(chosen, QStringLiteral("\u3000電子成果用ＣＤラベル印刷"));
    EXPECT_EQ(l.engine.settings.printformatname, chosen);
    EXPECT_TRUE(dlg.ListBox1->findItems(QStringLiteral("  INDEX_C.XML"), Qt::MatchExactly).size() == 1);

    // The preview holds the portrait label page, centred, with ink on it.
    dlg.ListBox1->setCurrentRow(dlg.ListBox1->row(dlg.ListBox1->findItems(QStringLiteral("  INDEX_C.XML"), Qt::MatchExactly).first()));
    const QImage img = dlg.previewImage;
    ASSERT_FALSE(img.isNull());
    EXPECT_EQ(img.size(), dlg.image1->contentsRect().size());
    // Samples every second pixel in both directions and counts those with a lightness below 100 of
    // 255. More than 100 such samples mean that text or lines were drawn and not just an empty
    // sheet.
    int dark = 0;
    for (int y = 0; y < img.height(); y += 2)
        for (int x = 0; x < img.width(); x += 2) dark += img.pixelColor(x, y).lightness() < 100;
    EXPECT_GT(dark, 100);
}

TEST(ViewMenuDialog, BackAndCloseGiveTheirOwnResults) {
    Loaded l;
    // A fresh dialog for each show: the answerer takes each window once.
    Txmlmemuselectdlg dlg(l.d, l.engine.settings.printformatname), dlg2(l.d, l.engine.settings.printformatname);
    // The steps are used in the order the windows open: the first belongs to dlg, the second to
    // dlg2.
    testsupport::ModalAnswerer answer({
        [](QWidget* w) { testsupport::ModalAnswerer::click(w, QStringLiteral("dai1Button")); },
        [](QWidget* w) {
            // Escape must not end the menu, so the window still has to be visible before close()
            // ends it. kBack and Rejected are different results, so the caller can tell the back
            // button from a closed window.
            QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(w, &esc);
            EXPECT_TRUE(w->isVisible());
            w->close();
        },
    });
    EXPECT_EQ(dlg.exec(), Txmlmemuselectdlg::kBack);
    EXPECT_EQ(dlg2.exec(), QDialog::Rejected);
}

TEST(BlankPhotoInsert, TakesNumbersFromOneToTheCount) {
    // Ten photos with default contents; the upper limit in the range message is this count.
    Loaded l(std::vector<fixture::photo>(10));
    txmlphotofunc& photos = l.d.xmlphotofunc;
    ASSERT_EQ(photos.xmlsdatasuu(), 10);
    const QString range = QStringLiteral("入力ミス。1～10の範囲内の数字を入力して下さい。");
    const QString notInt = QStringLiteral("入力ミス。半角整数を入力して下さい。");
    // The messages show the order of the checks: -1 is a valid integer and fails on the range,
    // whereas 1.5 and an empty field fail as not being integers.
    struct row {
        const char* typed;
        QString message;
    } refused[] = {{"0", range}, {"11", range}, {"-1", range}, {"a", notInt}, {"", notInt}, {"1.5", notInt}};
    for (const row& r : refused) {
        // A new dialog for each entry, so result() cannot carry over. The handler is called
        // directly and the dialog is never shown.
        TsyasininsertDlg dlg(photos);
        InfoRecorder info;
        dlg.Edit1->setText(QString::fromUtf8(r.typed));
        dlg.OKBtnClick();
        EXPECT_EQ(info.shown, QStringList{r.message}) << r.typed;
        EXPECT_NE(dlg.result(), QDialog::Accepted) << r.typed;
        EXPECT_EQ(photos.xmlsdatasuu(), 10) << r.typed;
    }
    // Taken before the insertion, to find the former last photo again at its new place.
    const QString lastName = photos.xmlsdata[9].syasinfilemei;
    TsyasininsertDlg dlg(photos);
    InfoRecorder info;
    dlg.Edit1->setText(QStringLiteral("10"));
    dlg.OKBtnClick();
    EXPECT_TRUE(info.shown.isEmpty());
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    ASSERT_EQ(photos.xmlsdatasuu(), 11);
    // The typed number is the place the blank photo gets, counted from 1: 10 puts it at index 9
    // and moves the former tenth photo to index 10.
    EXPECT_TRUE(photos.xmlsdata[9].syasinfilemei.isEmpty());
    EXPECT_EQ(photos.xmlsdata[10].syasinfilemei, lastName);
}

// The sizes are the combo box indexes 0 A4, 1 A3, 2 B5 and 3 B4, with orientation 0 for 横 and 1
// for 縦. Width alone does not decide, as 297 fits A4 横 and A3 縦, so the height settles it. 297x300
// has a known width but no matching height and gives size -1; 300x210 is 3 mm off any width and
// gives no result at all.
TEST(PageFormat, PaperIsRecognisedWithinTwoMillimetres) {
    struct row {
        double w, h;
        int size, orientation;  // size -2: no paper of that width
    } rows[] = {
        {296.5, 210.4, 0, 0}, {210, 297, 0, 1}, {297, 420, 1, 1}, {420, 297, 1, 0}, {182, 257, 2, 1},
        {257, 182, 2, 0},     {257, 363, 3, 1}, {363, 257, 3, 0}, {300, 210, -2, 0}, {297, 300, -1, 0},
    };
    for (const row& r : rows) {
        const auto p = paper_of_size(r.w, r.h);
        if (r.size == -2) {
            EXPECT_FALSE(p.has_value()) << r.w << "x" << r.h;
            continue;
        }
        ASSERT_TRUE(p.has_value()) << r.w << "x" << r.h;
        EXPECT_EQ(p->size, r.size) << r.w << "x" << r.h;
        // Without a recognised size the orientation has no meaning, so it is not compared.
        if (r.size >= 0) {
            EXPECT_EQ(p->orientation, r.orientation) << r.w << "x" << r.h;
        }
    }
}

TEST(PageFormat, ShowsTheCurrentPaperAndMargins) {
    pe::PageStore st;
    st.paperwidthmm = 296.5;
    st.paperheightmm = 210.4;
    st.topmarginmm = 12.25;
    st.leftmarginmm = 20;
    st.bottommarginmm = 3;
    st.rightmarginmm = 0;
    {
        TyousikisetteiDlg dlg(st);
        // FormShow fills the fields on this flag, so it is raised by hand where the dialog is not
        // really opened. The size box is put on another entry first, to show that FormShow sets it
        // from the store.
        dlg.flagfirst = true;
        dlg.yousisizeComboBox->setCurrentIndex(3);
        InfoRecorder info;
        dlg.FormShow();
        EXPECT_TRUE(info.shown.isEmpty());
        EXPECT_EQ(dlg.yousisizeComboBox->currentText(), QStringLiteral("A4"));
        EXPECT_EQ(dlg.tateyokoComboBox->currentText(), QStringLiteral("横"));
        // 12.25 lies exactly halfway and can be held exactly in binary, so this also pins that a
        // half goes up to 12.3. The text is padded to five characters.
        EXPECT_EQ(dlg.upperEdit->text(), QStringLiteral(" 12.3"));  // %5.1f
        EXPECT_EQ(dlg.leftEdit->text(), QStringLiteral(" 20.0"));
        EXPECT_EQ(dlg.lowerEdit->text(), QStringLiteral("  3.0"));
        EXPECT_EQ(dlg.rightEdit->text(), QStringLiteral("  0.0"));
        EXPECT_FALSE(dlg.CancelBtn->isHidden());
    }
    // 300 mm is more than 2 mm away from the width of any known paper, so filling the dialog
    // reports an error in place of choosing a size.
    st.paperwidthmm = 300;
    st.paperheightmm = 210;
    TyousikisetteiDlg dlg(st);
    dlg.flagfirst = true;
    InfoRecorder info;
    dlg.FormShow();
    EXPECT_EQ(info.shown, QStringList{QStringLiteral("error #38333")});
}

TEST(PageFormat, OkWritesPaperAndMarginsOrChangesNothing) {
    pe::PageStore st;
    st.paperwidthmm = 210;
    st.paperheightmm = 297;
    st.topmarginmm = 1;
    TyousikisetteiDlg dlg(st);
    dlg.flagfirst = true;
    dlg.FormShow();
    dlg.yousisizeComboBox->setCurrentIndex(3);  // B4
    dlg.tateyokoComboBox->setCurrentIndex(0);   // 横
    dlg.upperEdit->setText(QStringLiteral("abc"));
    dlg.lowerEdit->setText(QStringLiteral("7.5"));
    QStringList failures;
    // The unreadable margin does not come back as a return value; it reaches the top-level
    // handler. The sink collects the message and the box is silenced so the test does not stop at
    // a window.
    plat::setTopLevelSink([&](const QString& m) { failures << m; });
    plat::setTopLevelBox([](const QString&) {});
    dlg.okButtonClick();
    // Both handlers are global, and the sink refers to the local failures list, so they are
    // removed before that list goes out of scope.
    plat::setTopLevelSink(nullptr);
    plat::setTopLevelBox(nullptr);
    EXPECT_EQ(failures.size(), 1);
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    // B4 was already selected, yet the store still has its old paper: nothing is written until
    // every margin could be read.
    EXPECT_EQ(st.paperwidthmm, 210);
    EXPECT_EQ(st.topmarginmm, 1);

    // A leading blank must be accepted, because FormShow itself fills the fields with padded text
    // of this form.
    dlg.upperEdit->setText(QStringLiteral(" 10.0"));
    dlg.okButtonClick();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    // B4 横 is 363 by 257 mm, so the orientation decides which side becomes the width.
    EXPECT_EQ(st.paperwidthmm, 363);
    EXPECT_EQ(st.paperheightmm, 257);
    EXPECT_EQ(st.topmarginmm, 10);
    EXPECT_EQ(st.bottommarginmm, 7.5);
}

// Margins that leave no page, or no page a printer could hold, are refused naming the side,
// and the page set keeps its own.
TEST(PageFormat, HostileMarginsAreRefused) {
    struct Case { const char* top; const char* left; const char* message; };
    const Case cases[] = {
        {"-5", "5", "入力ミス　余白の上(mm)は0～100の範囲で入力して下さい。"},
        {"5", "1e300", "入力ミス　余白の左(mm)は0～100の範囲で入力して下さい。"},
        {"100", "100", "入力ミス　余白が大き過ぎて用紙に描く所が残りません。"},  // B5 縦: 182 mm wide
    };
    // The right margin is 100 in all cases. In the third, left and right each pass the limit of
    // 100, but together they take 200 mm from a sheet 182 mm wide. 1e300 is readable as a number,
    // so it is refused by the range and not as a typing error.
    for (const Case& c : cases) {
        pe::PageStore st;
        st.paperwidthmm = 210;
        st.paperheightmm = 297;
        st.topmarginmm = st.leftmarginmm = st.bottommarginmm = st.rightmarginmm = 5;
        TyousikisetteiDlg dlg(st);
        dlg.flagfirst = true;
        dlg.FormShow();
        dlg.yousisizeComboBox->setCurrentIndex(2);  // B5
        dlg.tateyokoComboBox->setCurrentIndex(1);   // 縦
        dlg.upperEdit->setText(QString::fromLatin1(c.top));
        dlg.leftEdit->setText(QString::fromLatin1(c.left));
        dlg.rightEdit->setText(QStringLiteral("100"));
        InfoRecorder info;
        dlg.okButtonClick();
        EXPECT_EQ(info.shown, QStringList{QString::fromUtf8(c.message)}) << c.top << " " << c.left;
        EXPECT_NE(dlg.result(), QDialog::Accepted);
        EXPECT_EQ(st.paperwidthmm, 210);
        EXPECT_EQ(st.leftmarginmm, 5);
    }
}

TEST(PageFormat, NewDrawingCannotBeCancelled) {
    pe::PageStore st;
    // The store holds A3 横, but the dialog is expected to offer A4 横 with margins of 5.0: for a
    // new drawing the presets count and not the store's present values.
    st.paperwidthmm = 420;
    st.paperheightmm = 297;
    bool cancelHidden = false, stayedAfterEsc = false, stayedAfterClose = false;
    QString size, orient, margin;
    QPoint offCentre;
    // The step runs while the dialog is open, so its findings go into local variables and are
    // checked after the call returns. Escape and close() must both leave the dialog standing, and
    // OK is what ends it.
    testsupport::ModalAnswerer answer({[&](QWidget* w) {
        auto* dlg = qobject_cast<TyousikisetteiDlg*>(w);
        ASSERT_TRUE(dlg);
        // Asked before any window shows: it stands at the screen's centre, not its corner.
        offCentre = dlg->geometry().center() - dlg->screen()->availableGeometry().center();
        cancelHidden = dlg->CancelBtn->isHidden();
        size = dlg->yousisizeComboBox->currentText();
        orient = dlg->tateyokoComboBox->currentText();
        margin = dlg->leftEdit->text();
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(dlg, &esc);
        stayedAfterEsc = dlg->isVisible();
        dlg->close();
        stayedAfterClose = dlg->isVisible();
        dlg->okButton->click();
    }});
    // The parent window exists but has never been shown, so it has no useful position and the
    // dialog must centre itself on the screen. The check below allows 40 pixels in total,
    // horizontal and vertical together.
    QWidget editorNotShownYet;
    EXPECT_TRUE(run_yousikisettei_dialog(st, true, &editorNotShownYet, QString()));
    EXPECT_LE(offCentre.manhattanLength(), 40) << offCentre.x() << "," << offCentre.y();
    EXPECT_TRUE(cancelHidden);
    EXPECT_TRUE(stayedAfterEsc);
    EXPECT_TRUE(stayedAfterClose);
    EXPECT_EQ(size, QStringLiteral("A4"));
    EXPECT_EQ(orient, QStringLiteral("横"));
    EXPECT_EQ(margin, QStringLiteral("  5.0"));
    // OK was pressed without changing anything, so the presets are written and replace the A3
    // paper.
    EXPECT_EQ(st.paperwidthmm, 297);
    EXPECT_EQ(st.paperheightmm, 210);
    EXPECT_EQ(st.leftmarginmm, 5);
}

TEST(PageFormat, CancelLeavesThePageSetAloneAndHelpComesFromTheProgramFolder) {
    pe::PageStore st;
    st.paperwidthmm = 420;
    st.paperheightmm = 297;
    QString helpShown;
    testsupport::ModalAnswerer answer({[&](QWidget* w) {
        auto* dlg = qobject_cast<TyousikisetteiDlg*>(w);
        ASSERT_TRUE(dlg);
        EXPECT_EQ(dlg->yousisizeComboBox->currentText(), QStringLiteral("A3"));
        dlg->helpPanel->click();
        // The help window is separate from the dialog. Its page is noted and it is closed at once,
        // so it does not outlive the step; if no window opened, helpShown stays empty and the
        // check at the end fails.
        if (QTextBrowser* h = t4::help_window()) {
            helpShown = h->source().toLocalFile();
            h->close();
        }
        // Another paper is chosen before cancelling, otherwise an unchanged store would prove
        // nothing.
        dlg->yousisizeComboBox->setCurrentIndex(0);
        dlg->CancelBtn->click();
    }});
    // The editor build has no delivery: the folder is the one its window was given.
    EXPECT_FALSE(run_yousikisettei_dialog(st, false, nullptr, testsupport::sourceDir() + QStringLiteral("/data/tessel4viewer")));
    EXPECT_EQ(st.paperwidthmm, 420);
    EXPECT_TRUE(helpShown.endsWith(QStringLiteral("/data/tessel4viewer/help/20.html"))) << helpShown.toStdString();
}

TEST(ViewMenuRun, PhotoLayoutOpensAtThePageOfTheClickedPhoto) {
    Loaded l;
    InfoRecorder info;
    ASSERT_EQ(l.d.xmlphotofunc.xmlsdatasuu(), 7);
    // The fifth of seven photos. At three a page, page 1 holds photos 1 to 3 and page 2 holds 4 to
    // 6, so the layout must open at page 2.
    l.d.detail.targetfilename = l.d.deliveryfolder + QStringLiteral("/PHOTO/PIC/P0000005.JPG");
    ASSERT_TRUE(QFileInfo::exists(l.d.detail.targetfilename));
    EXPECT_EQ(l.run(QStringLiteral("  \u3000\u3000A4縦  3写真／頁 その１")), menurun::shown);
    EXPECT_EQ(l.engine.store.pagecount, 3);
    EXPECT_EQ(l.engine.store.currentpage, 2);
    EXPECT_EQ(page_showing_file(l.engine.store, QStringLiteral("P0000007.JPG")), 3);
    EXPECT_TRUE(l.d.detail.targetfilename.isEmpty());
    EXPECT_EQ(read_setting(QStringLiteral("環境"), QStringLiteral("xmlmenuname"), QString()),
              QStringLiteral("A4縦  3写真／頁 その１"));
    EXPECT_TRUE(info.shown.isEmpty()) << info.shown.join('\n').toStdString();

    // A photo the layout does not show opens it on page 1.
    l.d.detail.targetfilename = l.d.deliveryfolder + QStringLiteral("/PHOTO/PIC/P0000005.JPG");
    // With two records left, no page shows photo 5, so the search finds nothing and page 1 is
    // used.
    l.d.xmlphotofunc.xmlsdata.resize(2);
    EXPECT_EQ(l.run(QStringLiteral("  \u3000\u3000A4縦  3写真／頁 その１")), menurun::shown);
    EXPECT_EQ(l.engine.store.currentpage, 1);
}
