#include "album/photoinlink.h"
#include "fakeservices.h"
#include "album/syasintyouform.h"
#include "album/treeform.h"
#include "common/settings.h"
#include "ledger/ledgerservices.h"
#include "ledger/ledgerstate.h"
#include "photoin/photoinhost.h"
#include "photoin/thumbform.h"
#include "scripteddialogs.h"
#include "testjpeg.h"
#include "testsupport.h"

#include <QDir>
#include <QLineEdit>
#include <gtest/gtest.h>

using namespace t4;

TEST(PhotoinLink, PaneAndListsReachTheRealAlbumScreens) {
    testsupport::TempDir dir;
    LedgerState st;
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
    host.st = &st;
    host.svc = &svc;
    host.program = &services;
    host.engine = &engine;
    host.cell.exefolder = dir.file("exe");
    TsyasintyouForm album(host);
    TreeHost th;
    th.st = &st;
    th.svc = &svc;
    th.program = &services;
    th.scratchFolder = dir.file("scratch");
    TtreeForm tree(th);
    album.updatedisplay(1);
    tree.treeUpdatedisplay();

    PhotoinNotifier notify;
    PhotoinHost pin;
    pin.ledger = [&] { return &st; };
    pin.svc = &svc;
    pin.program = &services;
    pin.notify = &notify;
    link_photoin_to_album(pin, [&] { return &album; }, [&] { return &tree; });
    QObject::connect(&notify, &PhotoinNotifier::updatedisplay, [&] { album.updatedisplay(0); });
    pin.selectTreeNode(1);
    EXPECT_EQ(st.tree.selected, node);

    // A photo without EXIF thumbnail gets its reduced copy in the work folder.
    const QString cellPic = pin.cellImage(st.photos.sdata(5)->filename);
    EXPECT_TRUE(cellPic.startsWith(st.workfolder + "/画素数低減ファイル/")) << cellPic.toStdString();
    EXPECT_TRUE(QFileInfo::exists(cellPic));

    // The page shown goes back into the records.
    album.slot[1].edit[2]->setText("足場");
    pin.savePage(1);
    EXPECT_EQ(st.photos.sdata(1)->title, QString("足場"));

    // A click in the pane turns the photo input screen to the photo's page.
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
    LedgerState st;
    LedgerServices svc;
    PhotoinHost pin;
    pin.ledger = [&] { return &st; };
    pin.svc = &svc;
    link_photoin_to_album(pin, [] { return nullptr; }, [] { return nullptr; });
    for (int s = 0; s <= 4; ++s) {
        EXPECT_TRUE(pin.slotPictureRect(s).isEmpty()) << s;
        EXPECT_TRUE(pin.slotDrawingRect(s).isEmpty()) << s;
        EXPECT_EQ(pin.slotDrawingTab(s), 0) << s;
        pin.frameSlot(s);
    }
    EXPECT_EQ(pin.upperPictureSize(), QSize());
    EXPECT_EQ(pin.treeWindowWidth(), 0);
    pin.savePage(1);
    pin.wheelPages(-120);
    pin.gokupanel_visible_false();
    pin.disableModoruButton();
    pin.selectTreeNode(1);
    EXPECT_EQ(st.tree.selected, nullptr);
    EXPECT_TRUE(missing_photoin_host(pin).contains("program"));
    EXPECT_FALSE(missing_photoin_host(pin).contains("slotPictureRect"));
}
