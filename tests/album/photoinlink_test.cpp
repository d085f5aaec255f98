#include "album/photoinlink.h"
#include "fakeservices.h"
#include "album/syasintyouform.h"
#include "album/treeform.h"
#include "common/settings.h"
#include "ledger/ledgerservices.h"
#include "ledger/ledgerstate.h"
#include "ledger/work.h"
#include "photoin/photoinhost.h"
#include "photoin/thumbform.h"
#include "scripteddialogs.h"
#include "testjpeg.h"
#include "testsupport.h"
#include "waitfor.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

using namespace t4;

TEST(PhotoinLink, PaneAndListsReachTheRealAlbumScreens) {
    testsupport::TempDir dir;
    Work work;
    LedgerState& st = work.st();
    QStringList boxes;
    testsupport::BoxCalls svcBoxes;
    svcBoxes.onPlain = [&](const QString& t) { boxes << t; };
    LedgerServices svc;
    svc.dialogs = &svcBoxes;
    testsupport::CallbackDialogs programBoxes;
    programBoxes.onPlain = [&](const QString& t) { boxes << t; };
    st.workfolder = dir.file("work");
    QDir().mkpath(st.workfolder + "/画素数低減ファイル");
    st.tree.tuika_initialtree(svc);
    TreeNode* node = st.tree.nodeAt(1);
    ASSERT_NE(node, nullptr);
    st.photos.append_page();
    st.photos.append_page();
    for (int i = 1; i <= 6; ++i) {
        const QString p = dir.file(QString("P%1.jpg").arg(i));
        testjpeg::write(p, 640, 480, "2020:05:06 07:08:09", false);
        st.photos.sdata(i)->filename = p;
        st.photos.sdata(i)->kousyuno = 1;
        node->data->alist << p;
    }
    testsupport::ScriptedDialogs dialogs;
    testsupport::FakeServices services(dialogs);
    FieldEngine engine;
    AlbumHost host;
    host.work = &work;
    host.svc = &svc;
    host.program = &services;
    host.engine = &engine;
    host.cell.exefolder = dir.file("exe");
    TsyasintyouForm album(host);
    TreeHost th;
    th.work = &work;
    th.svc = &svc;
    th.program = &services;
    th.scratchFolder = dir.file("scratch");
    TtreeForm tree(th);
    album.updatedisplay(1);
    tree.treeUpdatedisplay();

    PhotoinNotifier notify;
    PhotoinHost pin;
    pin.work = &work;
    pin.svc = &svc;
    pin.program = &services;
    pin.notify = &notify;
    link_photoin_to_album(pin, [&] { return &album; });

    // A photo without EXIF thumbnail gets its reduced copy in the work folder.
    const QString cellPic = pin.cellImage(st.photos.sdata(5)->filename);
    EXPECT_TRUE(cellPic.startsWith(st.workfolder + "/画素数低減ファイル/")) << cellPic.toStdString();
    EXPECT_TRUE(QFileInfo::exists(cellPic));

    // The page shown goes back into the records.
    album.slot[1].edit[2]->setText("足場");
    pin.savePage(1);
    EXPECT_EQ(st.photos.sdata(1)->title, QString("足場"));

    // The slots' pictures and frames are those of the screen shown.
    album.show();
    EXPECT_FALSE(pin.slotPictureRect(3).isEmpty());
    EXPECT_TRUE(pin.slotPictureRect(4).isEmpty());
    pin.frameSlot(2);
    EXPECT_EQ(album.slot[2].wakuPanel->palette().color(QPalette::Window), QColor(0xFF, 0x00, 0xFF));
    EXPECT_NE(album.slot[1].wakuPanel->palette().color(QPalette::Window), QColor(0xFF, 0x00, 0xFF));

    // A click in the pane turns the photo input screen to the photo's page, through the work.
    st.tree.selected = node;
    TthumbForm pane(pin);
    pane.resize(200, 600);
    pane.thumbupdatedisplay();
    pane.cellMouseDown(5, Qt::LeftButton, {});
    EXPECT_EQ(st.photos.currentsyasinpage, 2);
    EXPECT_EQ(album.pageEdit->text().trimmed(), QString("2"));
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join("|").toStdString();
    EXPECT_TRUE(dialogs.plains.isEmpty()) << dialogs.plains.join("|").toStdString();
}

// Before the album screens exist, and after they went, every call answers empty and does nothing.
TEST(PhotoinLink, NoScreensNothingHappens) {
    Work work;
    LedgerServices svc;
    PhotoinHost pin;
    pin.work = &work;
    pin.svc = &svc;
    link_photoin_to_album(pin, [] { return nullptr; });
    for (int s = 0; s <= 4; ++s) {
        EXPECT_TRUE(pin.slotPictureRect(s).isEmpty()) << s;
        EXPECT_TRUE(pin.slotDrawingRect(s).isEmpty()) << s;
        EXPECT_EQ(pin.slotDrawingTab(s), 0) << s;
        pin.frameSlot(s);
    }
    pin.savePage(1);
    pin.wheelPages(-120);
    pin.hidePhrasePanel();
    pin.disableModoru();
    EXPECT_TRUE(missing_photoin_host(pin).contains("program"));
    EXPECT_FALSE(missing_photoin_host(pin).contains("photoPage"));
}

namespace {

// The photo input screen and the thumbnail pane linked on a work of two pages: photos 1 to 5
// filed under node 1, which the pane shows; the sixth not filed.
struct LinkedPane {
    testsupport::TempDir dir;
    Work work;
    LedgerState& st = work.st();
    LedgerServices svc;
    TreeNode* node = nullptr;
    testsupport::ScriptedDialogs dialogs;
    testsupport::FakeServices services{dialogs};
    FieldEngine engine;
    TthumbForm* panePtr = nullptr;
    AlbumHost host;
    std::unique_ptr<TsyasintyouForm> album;
    PhotoinNotifier notify;
    PhotoinHost pin;
    std::unique_ptr<TthumbForm> pane;
    LinkedPane() {
        st.workfolder = dir.file("work");
        QDir().mkpath(st.workfolder + "/画素数低減ファイル");
        st.tree.tuika_initialtree(svc);
        node = st.tree.nodeAt(1);
        st.photos.append_page();
        st.photos.append_page();
        for (int i = 1; i <= 6; ++i) {
            const QString p = dir.file(QString("P%1.jpg").arg(i));
            testjpeg::write(p, 64, 48);
            st.photos.sdata(i)->filename = p;
            if (i <= 5) {
                st.photos.sdata(i)->kousyuno = 1;
                node->data->alist << p;
            }
        }
        host.work = &work;
        host.svc = &svc;
        host.program = &services;
        host.engine = &engine;
        host.cell.exefolder = dir.file("exe");
        host.thumbPane = [this] { return panePtr; };
        album = std::make_unique<TsyasintyouForm>(host);
        pin.work = &work;
        pin.svc = &svc;
        pin.program = &services;
        pin.notify = &notify;
        link_photoin_to_album(pin, [this] { return album.get(); });
        st.tree.selected = node;
        pane = std::make_unique<TthumbForm>(pin);
        panePtr = pane.get();
        pane->resize(200, 600);
        pane->thumbupdatedisplay();
    }
    ~LinkedPane() { panePtr = nullptr; }
};

}  // namespace

// The thumbnail pane follows the photo input screen: a press on a filed photo frames its thumbnail
// once the pane has redrawn, a redraw of the page takes the frame away, and a title typed in a
// slot shows under the photo's thumbnail at once.
TEST(PhotoinLink, ThumbnailPaneFollowsPressesAndTitles) {
    LinkedPane fx;
    LedgerState& st = fx.st;
    TsyasintyouForm& album = *fx.album;
    TthumbForm& pane = *fx.pane;
    st.photos.currentsyasinpage = 2;
    album.updatedisplay(1);

    // Record 5 (the middle slot of page 2) is the fifth thumbnail.
    album.VImageKit1MouseDown(2, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(pane.fromno, 5);
    EXPECT_TRUE(testsupport::waitFor([&] { return pane.wakufrom == 5 && pane.wakuto == 5; }));
    album.updatedisplay(0);
    EXPECT_EQ(pane.wakufrom, 0);

    // An unfiled photo's press frames nothing.
    album.VImageKit1MouseDown(3, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(album.thumbshowwakuTimer.isActive());

    QLineEdit* title = album.slot[1].edit[2];
    title->setText("床掘り");
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, "a");
    QApplication::sendEvent(title, &release);
    EXPECT_EQ(pane.titlelabels[3]->text(), QString("床掘り"));
    EXPECT_EQ(st.photos.sdata(4)->title, QString("床掘り"));
    EXPECT_TRUE(fx.dialogs.plains.isEmpty()) << fx.dialogs.plains.join("|").toStdString();
}

// Ticking or unticking a photo's XML box recolours its thumbnail's captions at once: blue title
// and black name for a photo that goes into PHOTO.XML, both dark red for one that does not. A
// photo of the shown node that the pane does not list is a state that cannot happen.
TEST(PhotoinLink, XmlBoxRecoloursTheThumbnailCaptions) {
    LinkedPane fx;
    fx.st.photos.currentsyasinpage = 1;
    fx.album->updatedisplay(1);
    auto colour = [&](QLabel* l) { return l->palette().color(QPalette::WindowText); };
    QLabel* title = fx.pane->titlelabels[1];
    QLabel* name = fx.pane->filelabels[1];
    const bool before = fx.album->slot[2].XMLCheckBox->isChecked();
    for (int press = 0; press < 2; ++press) {
        fx.album->XMLCheckBox1MouseDown(2);
        const bool xml = fx.album->slot[2].XMLCheckBox->isChecked();
        EXPECT_NE(xml, press == 0 ? before : !before);
        EXPECT_EQ(colour(title), xml ? QColor(Qt::blue) : QColor(170, 0, 0)) << press;
        EXPECT_EQ(colour(name), xml ? QColor(Qt::black) : QColor(170, 0, 0)) << press;
    }
    EXPECT_TRUE(fx.dialogs.plains.isEmpty());

    fx.pane->thumbzumenlist.removeAt(1);
    fx.album->XMLCheckBox1MouseDown(2);
    EXPECT_EQ(fx.dialogs.plains, QStringList{"error #7163"});
}
