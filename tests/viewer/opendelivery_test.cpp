// Each viewer window owns the delivery it opened: another window neither sees nor clears it,
// and the window's delivery tells its screens when it was opened, closed or its photos changed.
#include "../views/inforecorder.h"
#include "fixturedelivery.h"
#include "testsupport.h"
#include "viewer/mainform.h"
#include "viewer/opendelivery.h"
#include "viewer/viewersettings.h"
#include "viewer/xmlmenudlg.h"

#include <QApplication>
#include <QListWidget>
#include <gtest/gtest.h>

using namespace viewer;

namespace {

// Opens small deliveries written to a temporary folder, in whole viewer windows and in a bare
// OpenDelivery, and checks that their contents and signals stay apart. Told counts the three
// signals of one delivery, so a signal reaching the wrong window shows as a wrong count. Its slots
// hold its own address, so it must not be copied or moved once connected. After each open or close
// the tests read back the index name, photo count and folder list, which closing empties while the
// program folder stays.
struct Told {
    int opened = 0, closed = 0, photos = 0;
    explicit Told(OpenDelivery& d) {
        QObject::connect(&d, &OpenDelivery::opened, [this] { ++opened; });
        QObject::connect(&d, &OpenDelivery::closed, [this] { ++closed; });
        QObject::connect(&d, &OpenDelivery::photosChanged, [this] { ++photos; });
    }
};

}  // namespace

TEST(OpenDelivery, TwoWindowsKeepTheirOwnDeliveries) {
    testsupport::TempDir dir;
    InfoRecorder info;
    // Qt otherwise quits the application when the last window closes, and this test closes one and
    // goes on.
    QApplication::setQuitOnLastWindowClosed(false);
    get_data_folders();
    const QString prog = dir.file(QStringLiteral("prog/viewer"));
    // The first delivery is a telecom one: its index is INDEX_EC.XML naming the telecom DTD.
    const QString ordinaryName = fixture::writeDelivery(dir.file(QStringLiteral("a")), fixture::samplePhotos(), QStringLiteral("甲川護岸工事"));
    // The fixture writes the folders and photos with an ordinary index; the same index text with
    // its DTD name exchanged is then saved beside it as INDEX_EC.XML.
    const QString first = QFileInfo(ordinaryName).absolutePath() + QStringLiteral("/INDEX_EC.XML");
    fixture::writeText(first, fixture::indexC(QStringLiteral("甲川護岸工事")).replace(QStringLiteral("INDE_C04.DTD"), QStringLiteral("IND_EC04.DTD")));
    // Removes the ordinary index so that the folder does not carry both kinds.
    ASSERT_TRUE(QFile::remove(ordinaryName));
    std::vector<fixture::photo> two(2);
    const QString second = fixture::writeDelivery(dir.file(QStringLiteral("b")), two, QStringLiteral("乙川護岸工事"));

    TmainForm a(prog, QString());
    TmainForm b(prog, QString());
    // Connected before the first open, or that signal would be missed.
    Told toldA(a.d), toldB(b.d);
    ASSERT_TRUE(a.d.open(first, a.loader));
    EXPECT_EQ(toldA.opened, 1);
    EXPECT_EQ(toldB.opened, 0);
    EXPECT_EQ(a.d.xmlindexcfunc.koujimeisyou, QStringLiteral("甲川護岸工事"));
    // Seven entries come from samplePhotos and two from the vector above, so a count read from the
    // wrong window is noticed.
    EXPECT_EQ(a.d.xmlphotofunc.xmlsdatasuu(), 7);
    // The other window has none.
    EXPECT_TRUE(b.d.selectedindexfilename.isEmpty());
    EXPECT_TRUE(b.d.xmlindexcfunc.koujimeisyou.isEmpty());
    EXPECT_EQ(b.d.xmlphotofunc.xmlsdatasuu(), 0);

    // A window made later starts empty and leaves the first one's delivery alone.
    {
        // The block also destroys this window, so the checks after it cover both its making and
        // its end.
        TmainForm c(prog, QString());
        EXPECT_TRUE(c.d.deliveryfolderlist.isEmpty());
    }
    EXPECT_EQ(a.d.xmlindexcfunc.koujimeisyou, QStringLiteral("甲川護岸工事"));
    EXPECT_EQ(a.d.selectedindexfilename, first);

    ASSERT_TRUE(b.d.open(second, b.loader));
    EXPECT_EQ(b.d.xmlindexcfunc.koujimeisyou, QStringLiteral("乙川護岸工事"));
    EXPECT_EQ(b.d.xmlphotofunc.xmlsdatasuu(), 2);
    EXPECT_EQ(a.d.xmlphotofunc.xmlsdatasuu(), 7);
    EXPECT_EQ(a.d.deliveryfolderlist, QStringList{QFileInfo(first).absolutePath()});

    // Both open at once, each window's menu names its own kind of index.
    auto menuHas = [](TmainForm& w, const QString& item) {
        Txmlmemuselectdlg* dlg = w.xmlmemuselectdlg();
        // The menu is built again on each call, so the list follows the delivery open at that
        // moment. The match is exact, so the two leading blanks of an item count.
        dlg->make_menu();
        return !dlg->ListBox1->findItems(item, Qt::MatchExactly).isEmpty();
    };
    EXPECT_TRUE(a.d.telecomindex());
    EXPECT_FALSE(b.d.telecomindex());
    EXPECT_TRUE(menuHas(a, QStringLiteral("  INDEX_EC.XML")));
    EXPECT_FALSE(menuHas(a, QStringLiteral("  INDEX_C.XML")));
    EXPECT_TRUE(menuHas(b, QStringLiteral("  INDEX_C.XML")));
    EXPECT_FALSE(menuHas(b, QStringLiteral("  INDEX_EC.XML")));

    // Closing one window forgets its delivery only.
    b.close();
    EXPECT_EQ(toldB.closed, 1);
    EXPECT_TRUE(b.d.selectedindexfilename.isEmpty());
    EXPECT_EQ(toldA.closed, 0);
    EXPECT_EQ(a.d.xmlindexcfunc.koujimeisyou, QStringLiteral("甲川護岸工事"));
    EXPECT_TRUE(a.d.telecomindex());
    EXPECT_TRUE(menuHas(a, QStringLiteral("  INDEX_EC.XML")));
    // The program folder is given when the window is made and does not belong to the delivery, so
    // b keeps it after closing.
    EXPECT_EQ(a.d.programfolder, prog);
    EXPECT_EQ(b.d.programfolder, prog);
    EXPECT_TRUE(info.shown.isEmpty()) << info.shown.join('|').toStdString();
}

TEST(OpenDelivery, CloseKeepsTheProgramFolderAndAnEditIsTold) {
    testsupport::TempDir dir;
    InfoRecorder info;
    const QString index = fixture::writeDelivery(dir.file(QStringLiteral("a")), fixture::samplePhotos());
    const loaderhooks hooks = default_loaderhooks(dir.file(QStringLiteral("store")));
    // The folder is passed with a trailing slash and is expected back without it: prog/ becomes
    // prog.
    OpenDelivery d(dir.file(QStringLiteral("prog/")));
    Told told(d);
    EXPECT_EQ(d.programfolder, dir.file(QStringLiteral("prog")));
    // Starts as true so that the check after open proves the flag was written.
    bool refused = true;
    ASSERT_TRUE(d.open(index, hooks, &refused));
    EXPECT_FALSE(refused);
    d.photosEdited();
    EXPECT_EQ(told.photos, 1);
    d.close();
    EXPECT_EQ(told.closed, 1);
    EXPECT_EQ(d.xmlphotofunc.xmlsdatasuu(), 0);
    EXPECT_TRUE(d.deliveryfolderlist.isEmpty());
    EXPECT_EQ(d.programfolder, dir.file(QStringLiteral("prog")));

    // A refused delivery is not announced.
    const QString empty = dir.file(QStringLiteral("e/INDEX_C.XML"));
    fixture::writeText(empty, QString());
    // An index without any text makes open fail, set the flag and show one box. The count of
    // openings stays at the 1 from the delivery opened earlier.
    EXPECT_FALSE(d.open(empty, hooks, &refused));
    EXPECT_TRUE(refused);
    EXPECT_EQ(info.shown.size(), 1);
    EXPECT_EQ(told.opened, 1);
}
