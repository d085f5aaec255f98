/*
 * Drives the photo list window, its folder and paste-all dialogs and the floating drag picture by
 * calling their handlers directly, with scripted hosts and boxes standing in for the user. A
 * typical test builds the fixture, creates the window, lays out the cells with createimages2sub,
 * opens a folder and then presses buttons or cells. Results are read from the window's widgets,
 * from the work's photo records and from the lists in which the fixture collects messages,
 * questions and host calls. The drag picture, the drag state, the progress window and the
 * program's paths are globals shared by the tests, so whatever a test changes there has to be
 * closed or put back.
 */
#include "common/oneatatime.h"
#include "common/fileutil.h"
#include "ledger/work.h"
#include "commonui/messages.h"
#include "common/paths.h"
#include "common/settings.h"
#include "inputassist/rulesfile.h"
#include "ledger/ledgerservices.h"
#include "ledger/ledgerstate.h"
#include "ledger/photochecks.h"
#include "photoin/damagedphotos.h"
#include "photoin/movingform.h"
#include "photoinhostfixture.h"
#include "photoin/photolist.h"
#include "photoin/sourceform.h"
#include "testjpeg.h"
#include "testsupport.h"
#include "programstate.h"
#include "scripteddialogs.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QScopeGuard>
#include <gtest/gtest.h>

using namespace t4;
using testsupport::TempDir;

namespace {

// Member order matters: st and infos are references into members declared above them, and svcBoxes
// is declared before svc, which keeps a pointer to it, so it is destroyed after svc.
struct ListFixture {
    TempDir d;
    Work work;
    LedgerState& st = work.st();
    testsupport::BoxCalls svcBoxes;  // the services' boxes
    LedgerServices svc;
    TestPhotoinHost pin{&work, &svc};
    QStringList& infos = pin.dialogs.infos;
    QStringList boxes;  // the services' own
    QString photos;
    testsupport::ProgramState program;
    ListFixture() {
        setup_program_paths();
        // The phrase folders built while reading rules go into this test's own data folder.
        datafolder = d.file("data");
        QDir().mkpath(datafolder);
        svc.dialogs = &svcBoxes;
        // Information from the services goes into the same list as information from the window's
        // own dialogs, so a test sees both in the order they were told. It also means infos can
        // hold more than the window's messages.
        svcBoxes.onInformation = [this](const QString& s) { infos << s; };
        svcBoxes.onPlain = [this](const QString& s) { boxes << s; };
        // Yes/no questions from the services are agreed to silently and are not recorded, so they
        // do not show up in pin.dialogs.questions.
        svcBoxes.onYesNo = [](const QString&) { return true; };
        st.workfolder = d.file("work");
        st.torikomifilesfolder = d.file("work/取り込みファイルズ");
        QDir().mkpath(st.torikomifilesfolder);
        photos = d.file("photos");
        QDir().mkpath(photos);
        // Seven photos, P1 to P7. P3 has an upper-case extension, to show that the list takes it
        // and keeps its spelling, and P1 is the one written with the last argument true, which
        // gives it the EXIF thumbnail later tests rely on.
        for (int i = 1; i <= 7; ++i)
            testjpeg::write(photos + QString("/P%1.%2").arg(i).arg(i == 3 ? "JPG" : "jpg"), 80, 60,
                            "2019:03:05 10:00:00", i == 1);
        // An eighth file that is not a JPEG: tests that expect seven entries also prove that it is
        // left out.
        testsupport::writeBytes(photos + "/note.png", "x");
        // With this setting in place directopen(1, false) opens the photos folder without asking
        // for one.
        write_setting("環境", "写真直接読み取りフォルダ", photos);
    }
    ~ListFixture() {
        // movingForm is a global, so a picture left open would still be there when the next test
        // checks for nullptr.
        close_movingform();
    }
};

// Cells are counted from 1 here, as in cellMouseDown, while sourcelabels starts at 0:
// caption(form, 3) reads sourcelabels[2].
QString caption(TsourceForm& f, int k) { return f.sourcelabels[k - 1]->text(); }

// The drawing list, two by two, opened on a folder through its button.
void openDrawingList(TsourceForm& form, const QString& drawings) {
    form.resize(400, 300);
    form.show();
    form.createimages2sub(2, 2);
    // The path is captured by value because the window keeps this function after openDrawingList
    // has returned.
    form.chooseFolder = [drawings](int, const QString&, QString& folder) {
        folder = drawings;
        return true;
    };
    // The click goes through the button's own connection, so its wiring is covered along with the
    // opening.
    form.albumopen2btn->click();
}

}  // namespace

// Seven photos in a grid of 3 by 2 make two pages: six cells on the first and P7 alone on the
// second.
TEST(PhotoListWindow, ShowsPagesWithUsedFilesMarked) {
    ListFixture fx;
    // The record is created first and the count set separately. Both are needed before the folder
    // is opened, since the marking is checked on the page drawn by directopen.
    fx.st.photos.create_initialize_sdata(1);
    fx.st.photos.sdatasuu = 1;
    fx.st.photos.sdata(1)->filename = fx.photos + "/p2.JPG";  // other case: still marked
    TsourceForm form(fx.pin.host);
    form.resize(400, 300);
    form.show();
    form.createimages2sub(3, 2);
    // A fatal check, because the lines below index the cells and would read outside the vector if
    // the grid were smaller.
    ASSERT_EQ(form.sourceimages.size(), 6u);
    form.directopen(1, false);
    EXPECT_EQ(form.list.sourcefilelist.size(), 7);
    EXPECT_EQ(fx.st.sourcecurrentfilename[0], fx.photos);
    // Page numbers are padded to three characters, hence the two leading spaces.
    EXPECT_EQ(form.pageEdit->text(), QString("  1"));
    EXPECT_EQ(form.tpageEdit->text(), QString("  2"));
    EXPECT_FALSE(form.priorpagebtn->isEnabled());
    EXPECT_TRUE(form.nextpagebtn->isEnabled());
    EXPECT_EQ(caption(form, 1), QString("P1.jpg"));
    EXPECT_EQ(caption(form, 3), QString("P3.JPG"));
    EXPECT_TRUE(form.sourcelabels[1]->font().bold());
    EXPECT_EQ(form.sourcelabels[1]->palette().color(QPalette::WindowText), QColor(0, 221, 221));
    EXPECT_FALSE(form.sourcelabels[0]->font().bold());
    ASSERT_FALSE(form.sourceimages[0]->pixmap().isNull());
    form.nextpagebtnClick();
    EXPECT_EQ(form.pageEdit->text(), QString("  2"));
    EXPECT_FALSE(form.nextpagebtn->isEnabled());
    EXPECT_TRUE(form.priorpagebtn->isEnabled());
    EXPECT_EQ(caption(form, 1), QString("P7.jpg"));
    // Page two holds 7 - 6 = 1 photo, so the caption left in cell 2 from page one must have been
    // cleared.
    EXPECT_TRUE(caption(form, 2).isEmpty());
    form.priorpagebtnClick();
    EXPECT_EQ(caption(form, 1), QString("P1.jpg"));
}

TEST(PhotoListWindow, FolderWithoutPhotosAsksAgainAndCancelKeepsTheList) {
    ListFixture fx;
    const QString bmps = fx.d.file("bmps");
    QDir().mkpath(bmps);
    testsupport::writeBytes(bmps + "/a.bmp", "x");
    TsourceForm form(fx.pin.host);
    form.resize(400, 300);
    form.show();
    form.createimages2sub(2, 2);
    // The seven photos are loaded first, so that there is a list for the cancelled choice to keep.
    form.directopen(1, false);
    int asked = 0;
    QStringList starts;
    form.chooseFolder = [&](int, const QString& start, QString& folder) {
        starts << start;
        folder = bmps;
        // The first call accepts the folder without photos and the second cancels: asked becomes 1
        // and gives true, then 2 and gives false. Accepting every time would hand back the same
        // unusable folder again.
        return ++asked == 1;
    };
    form.directopen(1, true);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(fx.infos, QStringList{"選択したフォルダには写真は存在しません。"});
    EXPECT_EQ(form.list.sourcefilelist.size(), 7);
    // The refused folder must not be remembered as the place to open next time.
    EXPECT_EQ(read_setting("環境", "写真直接読み取りフォルダ", ""), fx.photos);
}

TEST(PhotoListWindow, PasteAllOntoAFreshAlbum) {
    ListFixture fx;
    // The fixture's seven photos are replaced by four, a number that does not fill the last group
    // of records.
    QDir(fx.photos).removeRecursively();
    QDir().mkpath(fx.photos);
    for (int i = 1; i <= 4; ++i) testjpeg::write(fx.photos + QString("/A%1.jpg").arg(i), 16, 12, "2018:01:02 03:04:05");
    TsourceForm form(fx.pin.host);
    form.resize(400, 300);
    form.createimages2sub(2, 2);
    form.directopen(1, false);
    int dialogs = 0;
    // The comma expression counts the call and then returns Rejected, so the options dialog never
    // appears on screen and any request for it counts as cancelled.
    form.execAllpaste = [&](TallpasteDlg&) { return ++dialogs, int(QDialog::Rejected); };
    // A leftover file name, set so that the paste can be seen to clear it.
    fx.st.mototyoufilename = "/w/old.moto";
    // Opening the list may already have sent something to the host; clearing here leaves just the
    // paste's own calls to compare, in order.
    fx.pin.sent.clear();
    form.allpasteButtonClick();
    EXPECT_EQ(dialogs, 0);  // nothing pasted yet: no options asked
    // The record count is a multiple of three: four photos give six records, the last two without
    // a photo. Elsewhere in these tests three photos give 3 and seven give 9.
    EXPECT_EQ(fx.st.photos.sdatasuu, 6);
    EXPECT_TRUE(fx.st.mototyoufilename.isEmpty());
    EXPECT_TRUE(fx.st.photos.sdata(1)->nihongofilename.isEmpty());
    EXPECT_EQ(fx.infos.last(), QString("すべての写真を貼り付けました。"));
    EXPECT_EQ(fx.pin.sent, (QStringList{"clearFlagedit", "photosChanged", "flageditt"}));
    // The photos were imported into the work folder.
    QStringList folders, copies;
    list_foldertree(fx.st.torikomifilesfolder, folders, copies);
    EXPECT_EQ(copies.size(), 4);
    // A second paste asks; cancel changes nothing.
    form.allpasteButtonClick();
    // The count of dialogs goes from 0 to 1 because the album now holds photos, and the Rejected
    // answer must leave the six records as they were.
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(fx.st.photos.sdatasuu, 6);
}

// The three old records are dropped before the paste, so seven photos end in 9 records; adding to
// the old ones would give more.
TEST(PhotoListWindow, SecondWayEmptiesTheAlbumFirst) {
    ListFixture fx;
    TsourceForm form(fx.pin.host);
    form.resize(400, 300);
    form.createimages2sub(2, 2);
    form.directopen(1, false);
    for (int i = 1; i <= 3; ++i) fx.st.photos.create_initialize_sdata(i);
    fx.st.photos.sdatasuu = 3;
    fx.st.photos.sdata(1)->filename = "/old/x.jpg";
    // Plays the user inside the options dialog: picks the second way of pasting and accepts. The
    // dialog itself is never run.
    form.execAllpaste = [](TallpasteDlg& d) {
        d.RadioButton2->setChecked(true);
        return int(QDialog::Accepted);
    };
    // The answer has to be queued before the click, as the question about deleting the old data is
    // asked during it.
    fx.pin.dialogs.answers = {kAnswerYes};
    form.allpasteButtonClick();
    ASSERT_EQ(fx.pin.dialogs.questions.size(), 1);
    EXPECT_TRUE(fx.pin.dialogs.questions[0].startsWith("今の＜写真データ入力＞サブ画面のデータをすべて削除"));
    EXPECT_EQ(fx.st.photos.sdatasuu, 9);
    // Record 1 must now name the first listed photo, in its source folder, instead of the old
    // /old/x.jpg.
    EXPECT_EQ(fx.st.photos.sdata(1)->filename, fx.photos + "/P1.jpg");
    EXPECT_EQ(fx.st.photos.sdata(1)->nihongofilename, QString("P1.jpg"));
}

// OK is refused while the second shooting-date choice is selected: the dialog tells why, puts the
// selection back to button 0 and stays open. Its result remains 0, where accepting would have set
// QDialog::Accepted, which is 1.
TEST(PhotoListWindow, AllpasteDialogRefusesNoShootingDate) {
    ListFixture fx;
    TallpasteDlg dlg(fx.pin.host);
    dlg.satueibirg->button(1)->setChecked(true);
    dlg.OKBtnClick();
    EXPECT_EQ(fx.infos, QStringList{"撮影日の所は 自動入力しない には変更できません。"});
    EXPECT_EQ(dlg.satueibirg->checkedId(), 0);
    EXPECT_EQ(dlg.result(), 0);
}

TEST(PhotoListWindow, CellPressesDragOrZoom) {
    ListFixture fx;
    TsourceForm form(fx.pin.host);
    form.resize(400, 300);
    form.show();
    // Nine cells for seven photos, so cells 8 and 9 lie past the end of the list.
    form.createimages2sub(3, 3);
    form.directopen(1, false);
    // Past the end: right press does nothing, left press drags a blank picture.
    form.cellMouseDown(9, Qt::RightButton, {});
    EXPECT_EQ(movingForm, nullptr);
    form.cellMouseDown(9, Qt::LeftButton, {});
    // A fatal check, because movingForm is used through the pointer further down. The same check
    // is repeated after each press that should open the picture.
    ASSERT_NE(movingForm, nullptr);
    EXPECT_TRUE(drag_state().movingfilename.isEmpty());
    EXPECT_EQ(drag_state().movingkind, 1);
    EXPECT_TRUE(drag_state().dragmovingflag);
    close_movingform();
    // A photo with an EXIF thumbnail: the drag shows the thumbnail, the zoom view the photo.
    form.cellMouseDown(1, Qt::LeftButton, {});
    ASSERT_NE(movingForm, nullptr);
    EXPECT_EQ(drag_state().movingfilename, fx.photos + "/P1.jpg");
    EXPECT_TRUE(movingForm->showsExifThumbnail);
    close_movingform();
    // Control turns the left press from a drag into the zoom view.
    form.cellMouseDown(1, Qt::LeftButton, Qt::ControlModifier);
    ASSERT_NE(movingForm, nullptr);
    EXPECT_TRUE(drag_state().flagzoomview);
    EXPECT_FALSE(movingForm->showsExifThumbnail);
    // Moving more than 5 pixels over the zoom view closes it.
    movingForm->VImageKit1MouseMove(10, 10);
    movingForm->VImageKit1MouseMove(17, 10);
    EXPECT_EQ(movingForm, nullptr);
    EXPECT_FALSE(drag_state().flagzoomview);
}

TEST(DragImage, FollowsOnlyDiagonalMoves) {
    ListFixture fx;
    // The state is global and may hold values from an earlier test, so it starts from defaults.
    drag_state() = DragState{};
    // The global takes the new picture, and the fixture's destructor closes it through
    // close_movingform.
    movingForm = new TmovingForm(fx.pin.host);
    movingForm->setGeometry(100, 100, 80, 60);
    // The grip point (40, 30) is what later moves are measured from.
    movingForm->VImageKit1MouseDown(Qt::LeftButton, 40, 30);
    movingForm->VImageKit1MouseMove(50, 30);  // horizontal only
    EXPECT_EQ(movingForm->pos(), QPoint(100, 100));
    movingForm->VImageKit1MouseMove(50, 35);
    // The move from the grip is (50 - 40, 35 - 30) = (10, 5), which takes the window from (100,
    // 100) to (110, 105). The earlier move had a vertical part of 0 and was ignored.
    EXPECT_EQ(movingForm->pos(), QPoint(110, 105));
    // The drop point is the window position plus the grip: 110 + 40 = 150 and 105 + 30 = 135.
    EXPECT_EQ(drag_state().dropx, 150);
    EXPECT_EQ(drag_state().dropy, 135);
    movingForm->VImageKit1MouseUp(40, 30);
    // Releasing the button does not drop at once; it asks the host to start the drop timer.
    EXPECT_EQ(fx.pin.sent, QStringList{"startDropTimer"});
}

TEST(PhotoListWindow, ReadingProgressWhileReducedCopiesAreMade) {
    ListFixture fx;
    struct Seen {
        bool open;
        QString caption;
        int bar;
    };
    std::vector<Seen> seen;
    // Called for a cell that needs a reduced copy. It records how the progress window looks at
    // that moment and returns the file itself, so no copy is made. The null checks let a missing
    // window show up as a failed expectation instead of a crash.
    fx.pin.host.album_cell_image = [&](const QString& f) {
        seen.push_back({printtyuuform != nullptr, printtyuuform ? printtyuuform->windowTitle() : QString(),
                        printtyuuform ? printtyuuform->ProgressBar1->value() : -1});
        return f;
    };
    TsourceForm form(fx.pin.host);
    form.resize(400, 300);
    form.show();
    form.createimages2sub(3, 2);
    form.directopen(1, false);
    // P1 carries an EXIF thumbnail; P2..P6 need copies. Five cells remain at the first copy.
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_TRUE(seen[0].open);
    EXPECT_EQ(seen[0].caption, QString(17, QChar(0x3000)) + "読み込み中");
    EXPECT_EQ(seen[0].bar, 0);
    // The bar shows the copies already done out of five: the second call sees 1 * 100 / 5 = 20 and
    // the fifth sees 4 * 100 / 5 = 80.
    EXPECT_EQ(seen[1].bar, 20);
    EXPECT_EQ(seen[4].bar, 80);
    EXPECT_EQ(printtyuuform, nullptr);  // closed at the end of the page
}

// Which guide is shown or closed depends on whether a guide is visible, on its number and on the
// dialog's myfnoo. For example, visible guide 80 with myfnoo 1 leads to guide 95 placed beside the
// dialog, while visible guide 50 is left where it is and entry 44 is closed.
TEST(PhotoListWindow, FolderDialogStandsBesideTheGuide) {
    ListFixture fx;
    struct Case {
        bool visible;
        int guideno;
        int fnoo;
        int shown;   // guide shown, 0 none
        int closed;  // entry closed on show, 0 none
        // Whether the guide's left edge should end up directly against the dialog's right edge.
        bool beside;
    };
    const std::vector<Case> cases = {
        {true, 80, 1, 95, 0, true},
        {true, 87, 2, 88, 0, true},
        {true, 50, 1, 0, 44, false},
        {false, 0, 1, 12, 0, false},  // guide 12 did not become visible here
        {false, 0, 2, 0, 0, false},
    };
    for (const Case& c : cases) {
        QWidget guide;
        // The guide starts at x = 0, so it can meet the dialog's right edge only by being moved
        // there.
        guide.setGeometry(0, 100, 200, 300);
        QList<int>& shown = fx.pin.services.guides;
        QList<int>& closed = fx.pin.services.closedGuides;
        // The lists belong to the fixture and live through all cases, so each case has to start
        // with them empty.
        shown.clear();
        closed.clear();
        PhotoinHost& h = fx.pin.host;
        h.zis_guideform_visible = [&] { return c.visible; };
        h.zguideno = [&] { return c.guideno; };
        h.guideWindow = [&] { return &guide; };
        Tsansyou2Dlg dlg(h);
        dlg.myfnoo = c.fnoo;
        dlg.setStartFolder(fx.photos);
        dlg.move(5, 5);
        dlg.show();
        // The timer's handler is called directly, so the test does not wait for the timer.
        dlg.showTimerTimer();
        EXPECT_EQ(shown, c.shown ? QList<int>{c.shown} : QList<int>{}) << c.guideno;
        EXPECT_EQ(closed, c.closed ? QList<int>{c.closed} : QList<int>{}) << c.guideno;
        EXPECT_EQ(guide.x() == dlg.frameGeometry().right() + 1, c.beside) << c.guideno;
        EXPECT_EQ(dlg.foldernamee, fx.photos);
        dlg.reject();
        // Closing the dialog adds entry 45 after whatever was closed on show, hence the look at
        // the last element.
        EXPECT_EQ(closed.back(), 45);
    }
}

// Every shipped screen style that shows the photo list, at 1024 wide: the window's narrowest
// width fits the style's width, the top panel's controls stay inside it, and the grid starts
// below the panel however many rows the panel takes.
TEST(PhotoListWindow, FitsTheWidthOfEachShippedStyle) {
    ListFixture fx;
    testsupport::ScriptedDialogs rulesBoxes;
    // The rules must be read before the loop, which takes its widths and grid sizes from
    // gamenstyle_table.
    ASSERT_TRUE(parse_siyoujyouken(testsupport::sourceDir() + "/data/tessel4/使用条件original.txt", rulesBoxes));
    int checked = 0;
    for (int no = 1; no <= 9; ++no) {
        const int width = gamenstyle_table[no]->width[1];
        // Widths below 10 mark styles that do not show the photo list.
        if (width < 10) continue;
        SCOPED_TRACE(QString("style %1, width %2").arg(no).arg(width).toStdString());
        TsourceForm form(fx.pin.host, 1);
        EXPECT_LE(form.minimumSizeHint().width(), width);
        form.resize(width, 649);
        form.show();
        // Lets the pending layout work finish, so that the panel has its final height before the
        // cells are placed under it.
        QApplication::processEvents();
        form.createimages2sub(gamenstyle_table[no]->nnx[1], gamenstyle_table[no]->nny[1]);
        for (QWidget* w : form.topPanel->findChildren<QWidget*>()) {
            if (!w->isVisible()) continue;
            // The controls may be nested in other widgets, so their corner is mapped to the window
            // before it is compared with the window's rectangle.
            const QRect r(w->mapTo(&form, QPoint(0, 0)), w->size());
            EXPECT_TRUE(form.rect().contains(r)) << w->metaObject()->className();
        }
        EXPECT_GT(form.topPanel->height(), 20);
        ASSERT_FALSE(form.sourceimages.empty());
        for (QLabel* cell : form.sourceimages) {
            EXPECT_GE(cell->y(), form.topPanel->height());
            EXPECT_LE(cell->geometry().right(), width);
        }
        ++checked;
    }
    // Keeps the test from passing without having checked a single style.
    EXPECT_GT(checked, 0);
}

// A photo cut short is named before anything is pasted; the answer decides what is pasted.
TEST(PhotoListWindow, PasteAllAsksAboutAPhotoCutShort) {
    const struct {
        int answer;
        int records;      // 0: nothing changed
        QString message;  // the last information
    } cases[] = {
        {kAnswerYes, 6, "すべての写真を貼り付けました。"},
        {kAnswerNo, 3, "壊れた写真1枚を除いて、写真を貼り付けました。"},
        {2 /* キャンセル */, 0, ""},
    };
    for (const auto& c : cases) {
        // A new fixture for each answer, so that records and messages of one case do not reach the
        // next.
        ListFixture fx;
        QDir(fx.photos).removeRecursively();
        QDir().mkpath(fx.photos);
        for (int i = 1; i <= 4; ++i) testjpeg::write(fx.photos + QString("/A%1.jpg").arg(i), 64, 48, "2018:01:02 03:04:05");
        const QString cutShort = fx.photos + "/A3.jpg";
        const QByteArray whole = testsupport::readBytes(cutShort);
        // Keeps the first two thirds of the file: the beginning is intact and the end of the
        // picture is missing.
        ASSERT_TRUE(testsupport::writeBytes(cutShort, whole.left(whole.size() * 2 / 3)));
        TsourceForm form(fx.pin.host);
        form.resize(400, 300);
        form.createimages2sub(2, 2);
        form.directopen(1, false);
        fx.pin.dialogs.answers = {c.answer};
        form.allpasteButtonClick();
        ASSERT_EQ(fx.pin.dialogs.questions.size(), 1) << c.answer;
        const QString q = fx.pin.dialogs.questions[0];
        EXPECT_TRUE(q.startsWith("下記の写真は壊れていて、最後まで読み込めません。")) << q.toStdString();
        EXPECT_TRUE(q.contains(QDir::toNativeSeparators(cutShort) + "\r      JPEGファイルが途中で切れています"));
        EXPECT_FALSE(q.contains("A2.jpg"));
        EXPECT_EQ(fx.pin.dialogs.buttonSets[0], QString("mbyes,mbno,mbcancel"));
        EXPECT_EQ(fx.st.photos.sdatasuu, c.records) << c.answer;
        // Collects the records that hold a photo. With the answer yes there are six records but
        // four names, as the other two are empty fillers; with no, three of each.
        QStringList pasted;
        for (int i = 1; i <= fx.st.photos.sdatasuu; ++i)
            if (!fx.st.photos.sdata(i)->filename.isEmpty()) pasted << QFileInfo(fx.st.photos.sdata(i)->filename).fileName();
        EXPECT_EQ(pasted.contains("A3.jpg"), c.answer == kAnswerYes);
        EXPECT_EQ(pasted.size(), c.answer == kAnswerYes ? 4 : c.answer == kAnswerNo ? 3 : 0);
        EXPECT_EQ(fx.infos.isEmpty() ? QString() : fx.infos.last(), c.message);
    }
}

// A photo whose scan lost a block in the middle (no restart markers to tell) passes the walk of
// its structure; its decoding warns, so it is asked about, and the copy taken in is remembered as
// damaged for the delivery.
TEST(PhotoListWindow, PasteAllAsksAboutAPhotoDamagedInItsDataAndRemembersIt) {
    ListFixture fx;
    QDir(fx.photos).removeRecursively();
    QDir().mkpath(fx.photos);
    // The busy pattern keeps the compressed picture large. The scan must be longer than 6000
    // bytes, because 3000 bytes from its middle onwards are overwritten below.
    QImage img(400, 300, QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) img.setPixel(x, y, qRgb((x * 3 + y) % 256, (x * y) % 251, (x ^ y) % 256));
    QByteArray jpeg = testjpeg::encode(img, 90);
    // FF DA is the JPEG marker that starts the scan, so the headers before it stay untouched.
    const qsizetype scan = jpeg.indexOf("\xFF\xDA");
    for (qsizetype i = scan + (jpeg.size() - scan) / 2, n = 0; n < 3000; ++i, ++n) jpeg[i] = 0;
    const QString damaged = fx.photos + "/B2.jpg";
    ASSERT_TRUE(testsupport::writeBytes(damaged, jpeg));
    ASSERT_TRUE(plat::checkPictureFile(damaged).ok()) << "its structure is whole";
    ASSERT_TRUE(testjpeg::writeImage(fx.photos + "/B1.jpg", img, 90));
    for (const QString& f : {damaged, fx.photos + "/B1.jpg"}) {  // as a card's photos are: not just written
        QFile file(f);
        // QFile can set a file time only while the file is open.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime));
    }
    TsourceForm form(fx.pin.host);
    form.resize(400, 300);
    form.createimages2sub(2, 2);
    form.directopen(1, false);
    fx.pin.dialogs.answers = {kAnswerYes};
    form.allpasteButtonClick();
    ASSERT_EQ(fx.pin.dialogs.questions.size(), 1);
    const QString q = fx.pin.dialogs.questions[0];
    // Zeroed sectors in the scan leave bytes the decoding never reaches before the end marker.
    EXPECT_TRUE(q.contains(QDir::toNativeSeparators(damaged) + "\r      JPEGファイルの画像データの後に、画像に使われないデータがあります"))
        << q.toStdString();
    EXPECT_FALSE(q.contains("B1.jpg"));

    // The verdicts are kept for the files pasted and for their copies taken into the work's folder.
    t4::PhotoChecks kept(t4::photo_checks_store());
    int copies = 0;
    QDirIterator it(fx.st.torikomifilesfolder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString f = QFileInfo(path).fileName();
        // The copies are looked up at the structure depth, yet the copy of B2 must report the
        // fault that was found by decoding the original.
        const auto verdict = kept.known(path, plat::fileStamp(path), plat::PictureDepth::structure);
        ASSERT_TRUE(verdict.has_value()) << f.toStdString();
        EXPECT_EQ(verdict->fault, f.startsWith("B2") ? plat::PictureFault::unusedData : plat::PictureFault::none) << f.toStdString();
        ++copies;
    }
    // Proves that both copies were visited; with an empty folder the loop would have checked
    // nothing.
    EXPECT_EQ(copies, 2);
    const auto original = kept.known(damaged, plat::fileStamp(damaged), plat::PictureDepth::decoded);
    ASSERT_TRUE(original.has_value());
    EXPECT_EQ(original->fault, plat::PictureFault::unusedData);
}

// Verdicts that cannot be saved are told once, as the delivery tells them: not again at the save
// of the copies' verdicts, nor at a later intake of the run.
TEST(PhotoListWindow, VerdictsThatCannotBeSavedAreToldOnce) {
    ListFixture fx;
    const QString cache = t4::photo_checks_store();
    ASSERT_FALSE(cache.isEmpty());
    QDir(cache).removeRecursively();
    ASSERT_TRUE(testsupport::writeBytes(cache, "x"));  // a file where the store folder goes: it cannot be made
    for (const QString& f : QDir(fx.photos).entryList(QDir::Files)) {  // as a card's photos are: not just written
        QFile file(fx.photos + "/" + f);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime));
    }
    // The host keeps a pointer to this flag, and the same flag serves the paste and the later
    // intake, which is how the second one knows the message was already told.
    bool told = false;
    fx.pin.host.checksUnkeptTold = &told;
    TsourceForm form(fx.pin.host);
    form.resize(400, 300);
    form.createimages2sub(2, 2);
    form.directopen(1, false);
    form.allpasteButtonClick();
    // Picks the matching messages out of all information, since the paste's closing message is in
    // the same list.
    const QStringList unkept = fx.infos.filter(t4::kChecksUnkeptMessage.trimmed());
    ASSERT_EQ(unkept.size(), 1) << fx.infos.join("|").toStdString();
    EXPECT_TRUE(unkept[0].contains(QFileInfo(cache).absolutePath())) << unkept[0].toStdString();
    EXPECT_TRUE(told);
    // Failing to save the verdicts does not stop the paste.
    EXPECT_EQ(fx.infos.last(), QString("すべての写真を貼り付けました。"));
    // A later intake of the same run says nothing more.
    const QString photo = fx.photos + "/P2.jpg";
    ASSERT_TRUE(testsupport::writeBytes(photo, testsupport::readBytes(fx.photos + "/P4.jpg")));
    QFile file(photo);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // Two days back differs from the one day set before the paste, so the file no longer has the
    // time it was checked with.
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addDays(-2), QFileDevice::FileModificationTime));
    t4::ask_about_damaged_photos(fx.pin.host, {photo}, t4::DamagedAct::paste);
    EXPECT_EQ(fx.infos.filter(t4::kChecksUnkeptMessage.trimmed()).size(), 1);
    // Takes away the blocking file, so that the store folder can be made there again.
    QFile::remove(cache);
}

// A sound list is pasted without a question.
TEST(PhotoListWindow, PasteAllOfSoundPhotosAsksNothing) {
    ListFixture fx;
    TsourceForm form(fx.pin.host);
    form.resize(400, 300);
    form.createimages2sub(2, 2);
    form.directopen(1, false);
    form.allpasteButtonClick();
    EXPECT_TRUE(fx.pin.dialogs.questions.isEmpty());
    EXPECT_EQ(fx.infos.last(), QString("すべての写真を貼り付けました。"));
}

// The reference-drawing list's button lists every file of the folder; a press on a file that is
// not a picture drags the blank picture with the file's name, even a right press, and the list
// shows neither the paste-all nor the print button.
TEST(PhotoListWindow, DrawingListTakesEveryFileAndDragsOtherKinds) {
    ListFixture fx;
    const QString drawings = fx.d.file("drawings");
    QDir().mkpath(drawings);
    testsupport::writeBytes(drawings + "/plan.pdf", "x");
    testjpeg::write(drawings + "/zu.jpg", 80, 60);
    TsourceForm form(fx.pin.host, 2);
    openDrawingList(form, drawings);
    // The full list is compared, so the PDF must be present and the order by name must hold.
    EXPECT_EQ(form.list.sourcefilelist, QStringList({drawings + "/plan.pdf", drawings + "/zu.jpg"}));
    EXPECT_EQ(form.albumopen2btn->toolTip(), QString("参考図一覧表示"));
    EXPECT_FALSE(form.allpasteButton->isVisible());
    EXPECT_FALSE(form.thumbprintSpeedButton->isVisible());

    struct Case {
        int cell;
        Qt::MouseButton button;
        bool zoom;
    } cases[] = {{1, Qt::RightButton, false}, {1, Qt::LeftButton, false}, {2, Qt::RightButton, true}};
    for (const Case& c : cases) {
        // Closes the picture of the case before, so that a non-null movingForm proves this press
        // opened one.
        close_movingform();
        form.cellMouseDown(c.cell, c.button, {});
        ASSERT_NE(movingForm, nullptr) << c.cell;
        EXPECT_EQ(drag_state().flagzoomview, c.zoom) << c.cell;
        if (!c.zoom) {
            EXPECT_EQ(drag_state().movingkind, 2);
            EXPECT_TRUE(movingForm->filenamee.endsWith("/blank.jpg")) << movingForm->filenamee.toStdString();
        }
        // The state names the file that was pressed, even where the picture shown is blank.
        EXPECT_EQ(drag_state().movingfilename, form.list.sourcefilelist[c.cell - 1]);
    }
}

// The folder dialog and the paste options asked for while one of their kind is open tell their
// box first and are shown all the same.
TEST(PhotoListWindow, SecondFolderOrPasteDialogIsToldAndShown) {
    ListFixture fx;
    TsourceForm form(fx.pin.host);
    form.resize(400, 300);
    form.createimages2sub(2, 2);
    form.directopen(1, false);
    for (int i = 1; i <= 3; ++i) fx.st.photos.create_initialize_sdata(i);
    fx.st.photos.sdatasuu = 3;
    fx.st.photos.sdata(1)->filename = fx.photos + "/P1.jpg";  // a pasted photo: the options are asked
    int folders = 0, options = 0;
    // Counts the request and then cancels, so the list stays as it is and the case can be
    // repeated.
    form.chooseFolder = [&](int, const QString&, QString&) { return ++folders, false; };
    form.execAllpaste = [&](TallpasteDlg&) { return ++options, int(QDialog::Rejected); };
    struct Case {
        const char* name;
        DialogKind& kind;
        std::function<void()> open;
        QString box;
        int* asked;
    };
    const Case cases[] = {
        {"folder dialog", dialog_kind<Tsansyou2Dlg>(), [&] { form.directopen(1, true); }, "error #8883", &folders},
        {"paste options", dialog_kind<TallpasteDlg>(), [&] { form.allpasteButtonClick(); }, "error #8493", &options},
    };
    for (const Case& c : cases) {
        fx.pin.dialogs.plains.clear();
        const int before = *c.asked;
        {
            // Marks the kind of dialog as already open for the length of this block. The mark must
            // be gone before the second open below, which expects no box.
            const OneAtATime held(c.kind);
            c.open();
        }
        EXPECT_EQ(fx.pin.dialogs.plains, QStringList{c.box}) << c.name;
        EXPECT_EQ(*c.asked, before + 1) << c.name;
        fx.pin.dialogs.plains.clear();
        c.open();
        EXPECT_TRUE(fx.pin.dialogs.plains.isEmpty()) << c.name;
    }
}

// Without blank.jpg the cells past the list and the files of other kinds stay white, and each
// of the two is told once a page.
TEST(PhotoListWindow, MissingBlankPictureIsToldOnceAPage) {
    ListFixture fx;
    const QString savedExe = exefolder;
    // The guard puts the global folder back even when a fatal check leaves the test early.
    const auto restore = qScopeGuard([&] { exefolder = savedExe; });
    exefolder = fx.d.file("program");  // no blank.jpg there
    const QString drawings = fx.d.file("drawings");
    QDir().mkpath(drawings);
    testsupport::writeBytes(drawings + "/a.pdf", "x");
    testsupport::writeBytes(drawings + "/b.pdf", "x");
    testjpeg::write(drawings + "/c.jpg", 80, 60);
    TsourceForm form(fx.pin.host, 2);
    openDrawingList(form, drawings);
    ASSERT_EQ(form.list.sourcefilelist.size(), 3);
    // Three files fill a grid of four: two PDF cells and one cell past the end. Both messages must
    // appear exactly once, although two cells lack a picture for the same reason.
    EXPECT_EQ(fx.infos.count("error #1235-2"), 1) << fx.infos.join("|").toStdString();
    EXPECT_EQ(fx.infos.count("error #1235-25"), 1) << fx.infos.join("|").toStdString();
    EXPECT_EQ(form.sourceimages[3]->pixmap().toImage().pixelColor(5, 5), QColor(Qt::white));
    fx.infos.clear();
    exefolder = testsupport::sourceDir() + "/data/tessel4";
    // Redraws the same page without opening the folder again; with blank.jpg back in reach neither
    // message may return.
    form.showimages(false);
    EXPECT_FALSE(fx.infos.contains("error #1235-2")) << fx.infos.join("|").toStdString();
    EXPECT_FALSE(fx.infos.contains("error #1235-25")) << fx.infos.join("|").toStdString();
}
