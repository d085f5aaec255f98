/*
 * Drives a thumbnail pane over a small ledger and checks its cells, clicks, range moves and
 * slow-redraw advice. PaneFixture files JPEGs under one tree node, both as paths in the node's
 * list and as photo records, and hands its host to the pane. Each test that clicks or drops first
 * runs thumbupdatedisplay to make the cells. It then calls the mouse and drop handlers directly
 * with cell numbers counted from 1, while the pane's widget vectors count from 0. Results are read
 * back from the node's list, the records, and the boxes and log lines the fixture collects.
 */
#include "common/mainsettings.h"
#include "ledger/work.h"
#include "common/paths.h"
#include "common/settings.h"
#include "common/textutil.h"
#include "ledger/ledgerservices.h"
#include "ledger/ledgerstate.h"
#include "modalanswerer.h"
#include "photoin/movingform.h"
#include "photoinhostfixture.h"
#include "photoin/photolist.h"
#include "photoin/thumbform.h"
#include "testjpeg.h"
#include "testsupport.h"
#include "scripteddialogs.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

using namespace t4;
using testsupport::TempDir;

namespace {

// Member order matters: st refers into work, pin takes the addresses of work and svc, and infos,
// boxes and framed refer into pin and page, so each must follow what it refers to. The
// constructor's lambdas capture this, so a copied fixture would still write into the old one.
struct PaneFixture {
    TempDir d;
    Work work;
    LedgerState& st = work.st();
    testsupport::BoxCalls svcBoxes;  // the services' boxes
    LedgerServices svc;
    TestPhotoinHost pin{&work, &svc};
    QStringList& infos = pin.dialogs.infos;
    QStringList& boxes = pin.dialogs.plains;
    QStringList log;
    FakePhotoPage page;
    std::vector<int>& framed = page.framed;
    TreeNode* node = nullptr;
    PaneFixture() {
        setup_program_paths();
        svc.dialogs = &svcBoxes;
        // Boxes raised by the services land in the same lists as those raised by the pane's host,
        // so a test checks one list whichever side spoke.
        svcBoxes.onInformation = [this](const QString& s) { infos << s; };
        svcBoxes.onPlain = [this](const QString& s) { boxes << s; };
        svc.log = [this](const QString& s) { log << s; };
        // The tests that reorder photos change this to 8 before they drop, because a drop does
        // nothing in style 2.
        st.gamenstyleno = 2;
        pin.host.photoPage = [this]() -> PhotoPage* { return &page; };
        st.tree.addChild(nullptr, "大分類");
        node = st.tree.addChild(st.tree.nodeAt(0), "着手前");
        st.tree.selected = node;
    }
    ~PaneFixture() {
        // movingForm is global, so a zoom window left open by one test would otherwise still be
        // there in the next.
        close_movingform();
    }
    // n photos filed under the node as records 1..n, titled T1..Tn.
    void file(int n) {
        while (st.photos.sdatasuu < n) st.photos.append_page();
        // Record i and the i-th path of alist name the same file, and the record points back to
        // the node through kousyuno; clicks need both links. Paths are appended, so a second call
        // on one fixture would list the files twice.
        for (int i = 1; i <= n; ++i) {
            const QString path = d.file(QString("P%1.jpg").arg(i));
            testjpeg::write(path, 64, 48, "2020:01:02 03:04:05", true);
            tsdata* r = st.photos.sdata(i);
            r->filename = path;
            r->title = QString("T%1").arg(i);
            r->kousyuno = st.tree.absoluteIndex(node);
            node->data->alist << path;
        }
    }
    int updates() const { return int(pin.sent.count("photosChanged")); }
    QStringList names() const {
        QStringList out;
        for (const QString& f : node->data->alist) out << QFileInfo(f).baseName();
        return out;
    }
};

}  // namespace

TEST(ThumbnailPane, FitsSevenPhotosIntoTheNarrowPane) {
    PaneFixture fx;
    fx.file(7);
    fx.st.photos.sdata(2)->title = "(写真ﾀｲﾄﾙ未入力)";
    fx.st.photos.sdata(3)->flagXML = true;
    TthumbForm pane(fx.pin.host);
    // The panel's height is added on top so that 400 pixels remain for the cells.
    pane.resize(120, 400 + TthumbForm::kPanelHeight);
    pane.thumbupdatedisplay();
    EXPECT_EQ(pane.thumbnx, 2);
    EXPECT_EQ(pane.thumbny, 5);
    EXPECT_EQ(pane.thumbcellwidth, 52);
    EXPECT_EQ(pane.thumbcellheight, 39);
    // Two columns of five rows make ten cells for seven photos, so indexes 7 to 9 are the empty
    // ones.
    ASSERT_EQ(pane.thumbimages.size(), 10u);
    EXPECT_EQ(pane.thumbimages[0]->size(), QSize(52, 39));
    EXPECT_EQ(pane.filelabels[0]->text(), QString("P1.jpg"));
    EXPECT_EQ(pane.titlelabels[0]->text(), QString("T1"));
    EXPECT_EQ(pane.titlelabels[0]->toolTip(), QString("T1"));
    EXPECT_EQ(pane.titlelabels[1]->text(), QString());  // placeholder title
    EXPECT_EQ(pane.titlelabels[0]->palette().color(QPalette::WindowText), QColor(170, 0, 0));
    // flagXML turns the title of record 3 blue instead of dark red, while its file name stays
    // black.
    EXPECT_EQ(pane.titlelabels[2]->palette().color(QPalette::WindowText), QColor(Qt::blue));
    EXPECT_EQ(pane.filelabels[2]->palette().color(QPalette::WindowText), QColor(Qt::black));
    for (int k = 7; k < 10; ++k) {
        EXPECT_TRUE(pane.filelabels[k]->text().isEmpty());
        EXPECT_FALSE(pane.thumbimages[k]->pixmap().isNull());  // blank picture
    }
    EXPECT_FALSE(pane.thumbimages[0]->pixmap().isNull());
    EXPECT_TRUE(fx.boxes.isEmpty());
    // The lower label sits 12 pixels under the upper one, the picture 12 under that.
    EXPECT_EQ(pane.filelabels[0]->y() - pane.titlelabels[0]->y(), 12);
    EXPECT_EQ(pane.thumbimages[0]->y() - pane.filelabels[0]->y(), 12);

    // The same shape keeps its cells; another shape makes new ones.
    QLabel* first = pane.thumbimages[0];
    pane.thumbupdatedisplay();
    EXPECT_EQ(pane.thumbimages[0], first);
    // Going from two columns to one makes new cells, so the pointer in first must not be used from
    // here on.
    fx.node->data->alist.clear();
    pane.thumbupdatedisplay();
    EXPECT_EQ(pane.thumbnx, 1);
    EXPECT_TRUE(pane.filelabels[0]->text().isEmpty());
}

TEST(ThumbnailPane, NarrowPaneIsNotRedrawn) {
    PaneFixture fx;
    fx.file(2);
    TthumbForm pane(fx.pin.host);
    pane.resize(8, 300);
    pane.thumbupdatedisplay();
    // The redraw gives up before it sets a grid, so the column count keeps its starting 0 and no
    // cell is made.
    EXPECT_EQ(pane.thumbnx, 0);
    EXPECT_TRUE(pane.thumbimages.empty());
}

TEST(ThumbnailPane, UnreadablePictureIsReportedAndTheRestDrawn) {
    PaneFixture fx;
    fx.file(2);
    const QString broken = fx.d.file("broken.jpg");
    testsupport::writeBytes(broken, "not a jpeg");
    // The broken file goes in front, so cell 1 fails and cell 2, now holding P1, shows that
    // drawing went on.
    fx.node->data->alist.insert(0, broken);
    TthumbForm pane(fx.pin.host);
    pane.resize(120, 400);
    pane.thumbupdatedisplay();
    EXPECT_EQ(fx.boxes, QStringList{"error #1235-1-3"});
    EXPECT_TRUE(fx.log.filter("error #1235-1-3 $2 thumbzumenlist[i-1]=" + broken).size() == 1);
    EXPECT_TRUE(QFile::exists(datafolder + "/1235-1-3.jpg"));  // kept for inspection
    EXPECT_EQ(pane.filelabels[0]->text(), QString("broken.jpg"));
    EXPECT_FALSE(pane.thumbimages[1]->pixmap().isNull());
    // The copy was made in datafolder and not in the fixture's d, so the test has to remove it
    // itself.
    QFile::remove(datafolder + "/1235-1-3.jpg");
}

TEST(ThumbnailPane, ClickTurnsThePhotoScreenToThePhoto) {
    PaneFixture fx;
    fx.file(5);
    fx.st.photos.currentsyasinpage = 1;
    TthumbForm pane(fx.pin.host);
    pane.resize(200, 400);
    pane.thumbupdatedisplay();
    ASSERT_EQ(pane.thumbimages.size(), 6u);
    // Cell 5 leads to record 5. With three records to a page in this style, that is the second
    // place on page 2, hence page 2 and frame 2.
    pane.cellMouseDown(5, Qt::LeftButton, {});
    EXPECT_EQ(fx.st.photos.currentsyasinpage, 2);
    EXPECT_EQ(fx.updates(), 1);
    EXPECT_EQ(fx.framed, std::vector<int>{2});
    EXPECT_EQ(pane.fromno, 5);
    EXPECT_EQ(pane.wakufrom, 5);
    // Same page: no redraw of the photo screen, only the frame.
    pane.cellMouseDown(4, Qt::LeftButton, {});
    EXPECT_EQ(fx.updates(), 1);
    EXPECT_EQ(fx.framed.back(), 1);
    // A photo of the same name filed elsewhere is not taken.
    fx.st.photos.sdata(1)->kousyuno = 0;
    // Record 1 still carries the file name but no longer the node's index, so nothing matches and
    // framed keeps its two entries.
    pane.cellMouseDown(1, Qt::LeftButton, {});
    EXPECT_EQ(fx.framed.size(), 2u);
    // The empty cell after the last photo.
    pane.cellMouseDown(6, Qt::LeftButton, {});
    ASSERT_EQ(fx.infos.size(), 1);
    EXPECT_EQ(fx.infos.last(), QString("この操作は無効です。写真が表示されていない所がクリックされました。"));
}

TEST(ThumbnailPane, RightClickOpensTheZoomView) {
    PaneFixture fx;
    fx.file(2);
    currentsettings.kakudaihyouji = 238;
    TthumbForm pane(fx.pin.host);
    pane.resize(120, 400);
    pane.thumbupdatedisplay();
    pane.cellMouseDown(2, Qt::RightButton, {});
    ASSERT_NE(movingForm, nullptr);
    EXPECT_TRUE(drag_state().flagzoomview);
    // The width comes from the setting and the height follows the 64 by 48 photo: 238 * 48 / 64 =
    // 178.5, cut to 178.
    EXPECT_EQ(movingForm->geometry(), QRect(10, 50, 238, 178));
    EXPECT_EQ(movingForm->filenamee, fx.st.photos.sdata(2)->filename);
    pane.cellMouseUp(2);
    EXPECT_EQ(movingForm, nullptr);

    // The cell is already drawn when the file goes, so only the zoom, asked for here with Ctrl and
    // the left button, meets the missing file.
    QFile::remove(fx.st.photos.sdata(1)->filename);
    pane.cellMouseDown(1, Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(movingForm, nullptr);
    EXPECT_EQ(fx.boxes.last(), "error #1921 " + fx.st.photos.sdata(1)->filename);
}

TEST(ThumbnailPane, RangeDraggedInStyleEightReordersNodeAndRecords) {
    struct Case {
        int from, to, target;
        QStringList order;
    };
    // The range is put in front of the target, counted in the old order. For 2 to 3 on 6, taking
    // out P2 and P3 leaves P1 P4 P5 P6, and they go back in before P6.
    const std::vector<Case> cases = {
        {2, 3, 6, {"P1", "P4", "P5", "P2", "P3", "P6"}},
        {4, 5, 2, {"P1", "P4", "P5", "P2", "P3", "P6"}},
        {1, 2, 7, {"P3", "P4", "P5", "P6", "P1", "P2"}},  // just past the last photo: to the end
    };
    for (const Case& c : cases) {
        // A move changes the list and the records, so each case needs a fixture of its own.
        PaneFixture fx;
        fx.st.gamenstyleno = 8;
        fx.file(6);
        TthumbForm pane(fx.pin.host);
        int drags = 0;
        // Replacing beginDrag keeps a real drag from starting; the count shows that the plain
        // press and the Shift press each ask for one.
        pane.beginDrag = [&](int) { ++drags; };
        pane.sdata_idoukaisino = 1;
        pane.resize(200, 600);
        pane.thumbupdatedisplay();
        pane.cellMouseDown(c.from, Qt::LeftButton, {});
        pane.cellMouseDown(c.to, Qt::LeftButton, Qt::ShiftModifier);
        EXPECT_EQ(pane.wakufrom, c.from);
        EXPECT_EQ(pane.wakuto, c.to);
        EXPECT_EQ(drags, 2);
        pane.cellDragDrop(c.target);
        EXPECT_EQ(fx.names(), c.order) << c.from << "-" << c.to << " on " << c.target;
        QStringList records, titles;
        for (int i = 1; i <= 6; ++i) {
            records << QFileInfo(fx.st.photos.sdata(i)->filename).baseName();
            titles << fx.st.photos.sdata(i)->title;
        }
        EXPECT_EQ(records, c.order);
        // The titles must follow the files, which shows that whole records moved. The copy is
        // needed because replaceInStrings changes its list in place.
        EXPECT_EQ(titles, QStringList(c.order).replaceInStrings("P", "T"));
        // The range is forgotten after a move, since its cell numbers now stand for other photos.
        EXPECT_EQ(pane.fromno, 0);
        EXPECT_EQ(pane.tono, 0);
        EXPECT_TRUE(fx.log.contains("thumbform.thumbupdatedisplay#5"));
    }
}

TEST(ThumbnailPane, RangeMoveCarriesEachRecordOfAFileShownTwice) {
    // P1 is pasted twice (records 1 and 3, titled apart); moving the second copy to the front
    // must move its own record, and both records must survive.
    PaneFixture fx;
    fx.st.gamenstyleno = 8;
    fx.file(3);
    tsdata* third = fx.st.photos.sdata(3);
    third->filename = fx.st.photos.sdata(1)->filename;
    third->title = "T1bis";
    fx.node->data->alist[2] = third->filename;
    TthumbForm pane(fx.pin.host);
    pane.beginDrag = [](int) {};
    pane.sdata_idoukaisino = 1;
    pane.resize(200, 600);
    pane.thumbupdatedisplay();
    pane.cellMouseDown(3, Qt::LeftButton, {});
    // Looking the record up by file name alone would find record 1 for cell 3 as well; the titles
    // below tell the two copies apart, which the names cannot.
    pane.cellDragDrop(1);
    EXPECT_EQ(fx.names(), (QStringList{"P1", "P1", "P2"}));
    QStringList titles;
    for (int i = 1; i <= 3; ++i) titles << fx.st.photos.sdata(i)->title;
    EXPECT_EQ(titles, (QStringList{"T1bis", "T1", "T2"}));
}

TEST(ThumbnailPane, DropInsideTheRangeOrTooFarMovesNothing) {
    PaneFixture fx;
    fx.st.gamenstyleno = 8;
    fx.file(6);
    TthumbForm pane(fx.pin.host);
    pane.beginDrag = [](int) {};
    pane.sdata_idoukaisino = 1;
    pane.resize(200, 600);
    pane.thumbupdatedisplay();
    // Six photos allow targets up to 7, so cell 8 must exist for the drop that is too far.
    ASSERT_GE(pane.thumbimages.size(), 8u);
    pane.cellMouseDown(2, Qt::LeftButton, {});
    pane.cellMouseDown(4, Qt::LeftButton, Qt::ShiftModifier);
    const QStringList before = fx.names();
    pane.cellDragDrop(3);
    EXPECT_EQ(fx.names(), before);
    pane.cellDragDrop(8);
    EXPECT_EQ(fx.infos.last(), QString("移動先指定ミス"));
    EXPECT_EQ(fx.names(), before);
    // Outside style 8 a drop does nothing.
    fx.st.gamenstyleno = 2;
    // Cell 6 lies outside the range 2 to 4 and within the list, so the target itself gives no
    // reason to refuse.
    pane.cellDragDrop(6);
    EXPECT_EQ(fx.names(), before);
}

TEST(ThumbnailPane, SlowRedrawAdvisesOnceADay) {
    PaneFixture fx;
    fx.file(31);
    // An empty date together with 要 is the state in which the advice is still due.
    write_setting("サムネール", "年月日", "");
    write_setting("サムネール", "時間短縮策表示", "要");
    TthumbForm pane(fx.pin.host);
    int tick = 0;
    // The readings run 0, 2500, 0, 2500, so a redraw must read the clock exactly twice; an odd
    // number of readings would turn the next difference negative.
    pane.clock = [&] { return (tick++ % 2) * 2500; };  // each redraw takes 2.5 s
    pane.resize(200, 600);
    {
        testsupport::ModalAnswerer answer({[](QWidget* w) {
            EXPECT_TRUE(w->findChild<QPlainTextEdit*>()->toPlainText().contains("210から270に変更"));
            w->findChild<QCheckBox*>()->setChecked(true);
            testsupport::ModalAnswerer::click(w, "閉じる");
        }});
        pane.thumbupdatedisplay();
        EXPECT_EQ(answer.seen.size(), 1u) << fx.boxes.join("|").toStdString() << fx.infos.join("|").toStdString();
        EXPECT_EQ(read_setting("サムネール", "年月日", ""), get_today_text());
        EXPECT_EQ(read_setting("サムネール", "時間短縮策表示", ""), QString("否"));
    }
    // Ticked: never again, even on another day.
    write_setting("サムネール", "年月日", "2000/01/01");
    // This answerer has no replies prepared, and its seen list is checked once, after all three
    // redraws below.
    testsupport::ModalAnswerer none({});
    pane.thumbupdatedisplay();
    // Not ticked, but already considered today.
    write_setting("サムネール", "時間短縮策表示", "要");
    pane.thumbupdatedisplay();
    // A fast redraw never advises.
    write_setting("サムネール", "年月日", "2000/01/01");
    pane.clock = [] { return 0; };
    pane.thumbupdatedisplay();
    EXPECT_TRUE(none.seen.empty());
    // The old date is still there, so a fast redraw does not use up the day's advice.
    EXPECT_EQ(read_setting("サムネール", "年月日", ""), QString("2000/01/01"));
}
