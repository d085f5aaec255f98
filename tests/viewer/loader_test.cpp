/*
 * Builds small deliveries in temporary folders, runs read_all_xmldata on them and checks what ends
 * up in the deliverystate and what the user is told. Whatever depends on the machine or on a
 * person, such as the drive type, the free space or the medium dialog, is replaced through
 * loaderhooks, so a test runs unattended. An InfoRecorder that lives through the load collects the
 * message boxes in shown, which lets a test demand an exact list or an empty one. Two tests call
 * copy_folder_files directly, one of them with an event filter on the application to follow the
 * progress window.
 */
#include "platform/cp932.h"
#include "../views/inforecorder.h"
#include "testsupport.h"
#include "commonui/messages.h"
#include "viewer/loader.h"
#include "views/indexcheck.h"
#include "views/xmlframe.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProgressBar>
#include <gtest/gtest.h>

using namespace viewer;

namespace {
// The missing parent folders are made first, so a caller can name a deep path at once. The
// assertion inside a void helper leaves just this helper when it fails; the calling test is marked
// as failed but goes on.
void writeText(const QString& path, const QString& text) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    ASSERT_TRUE(testsupport::writeBytes(path, plat::toCp932(text)));
}

// The two arg calls fill %1 with the medium's number and then %2 with the total, so indexC(2, 3)
// describes medium 2 of 3. A total of 0 stands for a delivery that does not say how many media it
// has.
QString indexC(int no, int count) {
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n<!DOCTYPE constdata SYSTEM \"INDE_C04.DTD\">\r\n"
                          "<constdata DTD_version=\"04\">\r\n<基礎情報>\r\n<メディア番号>%1</メディア番号>\r\n"
                          "<メディア総枚数>%2</メディア総枚数>\r\n</基礎情報>\r\n<工事件名等>\r\n<工事名称>○○工事</工事名称>\r\n"
                          "</工事件名等>\r\n<ソフトメーカ用TAG>テッセル電子納品4</ソフトメーカ用TAG>\r\n</constdata>\r\n")
        .arg(no)
        .arg(count);
}

// Each pair gives one photo record, and each name in its list adds one drawing block inside that
// record. An empty list gives a photo without drawings.
QString photoXml(const QList<QPair<int, QStringList>>& photos) {
    QString s = QStringLiteral("<!DOCTYPE photodata SYSTEM \"PHOTO05.DTD\">\r\n<photodata>\r\n<基礎情報>\r\n</基礎情報>\r\n");
    for (const auto& [no, drawings] : photos) {
        // The number is padded with zeros to seven digits, so 12 becomes P0000012.JPG, the same
        // form as the file names written by makeDelivery.
        s += QStringLiteral("<写真情報>\r\n<写真ファイル情報>\r\n<写真ファイル名>P%1.JPG</写真ファイル名>\r\n</写真ファイル情報>\r\n")
                 .arg(no, 7, 10, QLatin1Char('0'));
        for (const QString& d : drawings)
            s += QStringLiteral("<付加情報>\r\n<参考図ファイル名>%1</参考図ファイル名>\r\n</付加情報>\r\n").arg(d);
        s += QStringLiteral("</写真情報>\r\n");
    }
    return s + QStringLiteral("</photodata>\r\n");
}

// A delivery of `count` media written to a hard disk: root/DiskN/INDEX_C.XML.
void makeDelivery(const QString& root, int count) {
    // Each index carries its own number and the shared total, so for three media Disk2 holds
    // number 2 of 3.
    for (int i = 1; i <= count; ++i) writeText(root + QStringLiteral("/Disk%1/INDEX_C.XML").arg(i), indexC(i, count));
    // The photo list lies on Disk1 alone but names files on several media. D0000001.JPG is shared
    // by photos 3, 7 and 12, and D0000002.TIF belongs to photo 12 and is written to Disk2.
    writeText(root + QStringLiteral("/Disk1/PHOTO/PHOTO.XML"),
              photoXml({{3, {QStringLiteral("D0000001.JPG")}}, {7, {QStringLiteral("D0000001.JPG")}},
                        {12, {QStringLiteral("D0000001.JPG"), QStringLiteral("D0000002.TIF")}}}));
    writeText(root + QStringLiteral("/Disk1/PHOTO/PIC/P0000003.JPG"), QStringLiteral("x"));
    writeText(root + QStringLiteral("/Disk1/PHOTO/DRA/D0000001.JPG"), QStringLiteral("x"));
    // This file is in the drawing folder without being a drawing; the expected drawing list leaves
    // it out.
    writeText(root + QStringLiteral("/Disk1/PHOTO/DRA/notes.txt"), QStringLiteral("x"));
    if (count > 1) {
        writeText(root + QStringLiteral("/Disk2/PHOTO/DRA/D0000002.TIF"), QStringLiteral("x"));
        // No photo record names this drawing, which gives the case of a drawing with an empty list
        // of photos.
        writeText(root + QStringLiteral("/Disk2/PHOTO/DRA/D0000009.JPG"), QStringLiteral("x"));
        writeText(root + QStringLiteral("/Disk2/PHOTO/PIC/P0000012.JPG"), QStringLiteral("x"));
    }
}
}  // namespace

// With three sibling folders and a drive that is not removable, the loader has to work out Disk2
// and Disk3 from the path of Disk1 and the total in its index.
TEST(Loader, ReadsEveryMediumBesideTheFirstWithoutAsking) {
    testsupport::TempDir dir;
    InfoRecorder info;
    makeDelivery(dir.path(), 3);
    deliverystate d;
    loaderhooks hooks = default_loaderhooks(dir.file(QStringLiteral("store")));
    int asked = 0;
    // The hook counts the question and then cancels, so a loader that did ask would both fail the
    // load and show up in asked.
    hooks.ask_for_medium = [&](bool, int, QString&) { ++asked; return false; };
    hooks.is_removable = [](const QString&) { return false; };
    ASSERT_TRUE(read_all_xmldata(d, dir.file(QStringLiteral("Disk1/INDEX_C.XML")), hooks));
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(d.mediacount, 3);
    // The state is left standing on the medium read last, hence number 3 and the folder Disk3,
    // while deliveryfolderlist keeps the folders of the three media.
    EXPECT_EQ(d.mediano, 3);
    EXPECT_EQ(d.deliveryfolderlist.size(), 3);
    EXPECT_TRUE(d.deliveryfolder.endsWith(QStringLiteral("/Disk3")));
    EXPECT_FALSE(d.flag_indexd);
    EXPECT_FALSE(d.flag_tempstore);
    EXPECT_EQ(d.xmlindexcfunc.koujimeisyou, QStringLiteral("○○工事"));
    EXPECT_TRUE(d.xmlfileexists[static_cast<int>(docfile::photo)]);
    EXPECT_FALSE(d.xmlfileexists[static_cast<int>(docfile::meet)]);
    EXPECT_EQ(d.xmlphotofunc.xmlsdatasuu(), 3);
    // An entry is the medium's number in two digits followed by the file name: D0000002.TIF found
    // on Disk2 becomes 02D0000002.TIF.
    EXPECT_EQ(d.sankouzulist, (QStringList{QStringLiteral("01D0000001.JPG"), QStringLiteral("02D0000002.TIF"),
                                           QStringLiteral("02D0000009.JPG")}));
    // This list runs parallel to sankouzulist. The first entry belongs to 01D0000001.JPG and names
    // photos 3, 7 and 12; the unused D0000009.JPG still keeps its place with "()", or the
    // positions would shift.
    EXPECT_EQ(d.sankouzuphotonolist, (QStringList{QStringLiteral("(3,7,12)"), QStringLiteral("(12)"), QStringLiteral("()")}));

    // Photographs are found on whichever medium holds them.
    QString full;
    EXPECT_TRUE(getfullpicdrafilemei(d, QStringLiteral("P0000012.JPG"), full));
    EXPECT_TRUE(full.endsWith(QStringLiteral("/Disk2/PHOTO/PIC/P0000012.JPG")));
    EXPECT_TRUE(getfullpicdrafilemei(d, QStringLiteral("P0000003.JPG"), full));
    EXPECT_TRUE(full.endsWith(QStringLiteral("/Disk1/PHOTO/PIC/P0000003.JPG")));
    EXPECT_FALSE(getfullpicdrafilemei(d, QStringLiteral("P0000099.JPG"), full));
    // Names that would leave the delivery's folders are refused.
    for (const QString& bad : {QStringLiteral("P/../../INDEX_C.XML"), QStringLiteral("../PIC/P0000003.JPG"),
                               QStringLiteral("P..\\x.jpg"), QStringLiteral("/etc/passwd")})
        EXPECT_FALSE(getfullpicdrafilemei(d, bad, full)) << bad.toStdString();
    // A link in the photo folder is followed only while it stays in the medium's folder.
    testsupport::writeBytes(dir.file(QStringLiteral("secret.txt")), "secret");
    ASSERT_TRUE(QFile::link(dir.file(QStringLiteral("secret.txt")), dir.file(QStringLiteral("Disk1/PHOTO/PIC/P0000050.JPG"))));
    EXPECT_FALSE(getfullpicdrafilemei(d, QStringLiteral("P0000050.JPG"), full));
    // The same link asked for in lower case has to be refused too, whether or not the lookup
    // ignores case.
    EXPECT_FALSE(getfullpicdrafilemei(d, QStringLiteral("p0000050.jpg"), full));
    // This link also lies in the photo folder, but its target is a file of the same medium, so it
    // is followed.
    ASSERT_TRUE(QFile::link(dir.file(QStringLiteral("Disk1/PHOTO/PIC/P0000003.JPG")), dir.file(QStringLiteral("Disk1/PHOTO/PIC/P0000051.JPG"))));
    EXPECT_TRUE(getfullpicdrafilemei(d, QStringLiteral("P0000051.JPG"), full));
    EXPECT_TRUE(info.shown.isEmpty()) << info.shown.join('|').toStdString();
}

// Both media count as removable, so their files must be copied while each medium is at hand and
// later be found in the copy.
TEST(Loader, RemovableMediaGoThroughTheTemporaryStore) {
    testsupport::TempDir dir;
    InfoRecorder info;
    makeDelivery(dir.file(QStringLiteral("cd")), 2);
    // Medium 2 is not beside medium 1: the dialog gives it.
    QDir(dir.path()).rename(QStringLiteral("cd/Disk2"), QStringLiteral("other"));
    deliverystate d;
    loaderhooks hooks = default_loaderhooks(dir.file(QStringLiteral("store")));
    QList<QPair<bool, int>> asked;
    // Stands in for the dialog: it notes what was asked for and hands back the index in the
    // renamed folder.
    hooks.ask_for_medium = [&](bool first, int n, QString& path) {
        asked << qMakePair(first, n);
        path = dir.file(QStringLiteral("other/INDEX_C.XML"));
        return true;
    };
    hooks.is_removable = [](const QString&) { return true; };
    ASSERT_TRUE(read_all_xmldata(d, dir.file(QStringLiteral("cd/Disk1/INDEX_C.XML")), hooks));
    // Medium 1 came with the path argument, so the one question is for number 2, with first being
    // false.
    EXPECT_EQ(asked, (QList<QPair<bool, int>>{{false, 2}}));
    EXPECT_TRUE(d.flag_tempstore);
    const QString store = dir.file(QStringLiteral("store/テッセル電子納品4ビューワ仮保存場所"));
    // Photos of both media end up in one pic folder: P0000003.JPG comes from medium 1 and
    // P0000012.JPG from medium 2.
    EXPECT_TRUE(QFileInfo::exists(store + QStringLiteral("/pic/P0000003.JPG")));
    EXPECT_TRUE(QFileInfo::exists(store + QStringLiteral("/pic/P0000012.JPG")));
    EXPECT_TRUE(QFileInfo::exists(store + QStringLiteral("/dra/D0000002.TIF")));
    // The first medium is gone from the drive: its photograph is found in the store.
    QDir(dir.file(QStringLiteral("cd"))).removeRecursively();
    QString full;
    EXPECT_TRUE(getfullpicdrafilemei(d, QStringLiteral("P0000003.JPG"), full));
    EXPECT_TRUE(full.startsWith(store));
}

// The store needs room in the data folder; without it the load ends with its box.
TEST(Loader, NoRoomForTheTemporaryStoreEndsTheLoad) {
    testsupport::TempDir dir;
    InfoRecorder info;
    makeDelivery(dir.file(QStringLiteral("cd")), 2);
    deliverystate d;
    loaderhooks hooks = default_loaderhooks(dir.file(QStringLiteral("store")));
    hooks.is_removable = [](const QString&) { return true; };
    QString asked;
    // Reports a full disk and remembers which folder was measured.
    hooks.freebytes = [&](const QString& folder) {
        asked = folder;
        return qint64(0);
    };
    int copies = 0;
    // Replaces the copying by a counter. Its staying at 0 shows that the room is checked before
    // the first file is copied.
    hooks.copy_folder_files = [&](const QString&, const QString&) { ++copies; };
    bool refused = false;
    EXPECT_FALSE(read_all_xmldata(d, dir.file(QStringLiteral("cd/Disk1/INDEX_C.XML")), hooks, &refused));
    // A false result alone could also mean that the user cancelled; refused tells the caller that
    // the loader itself gave up and has already shown its message.
    EXPECT_TRUE(refused);
    EXPECT_EQ(info.shown, QStringList{QStringLiteral("error #8934")});
    // The room is measured on the folder given to default_loaderhooks, not on the store's own
    // subfolder inside it.
    EXPECT_EQ(asked, dir.file(QStringLiteral("store")));
    EXPECT_FALSE(d.flag_tempstore);
    EXPECT_EQ(copies, 0);
    // The default measure sees the room of a real folder.
    EXPECT_GT(default_loaderhooks(dir.path()).freebytes(dir.path()), 0);
}

// The first half gives a total of 0: the load succeeds, yet PHOTO.XML is left unread although it
// lies in its place. The second half gives no path and cancels the dialog, which ends the load
// with false.
TEST(Loader, MissingMediaCountReadsOnlyTheIndexAndCancelEndsTheLoad) {
    testsupport::TempDir dir;
    InfoRecorder info;
    writeText(dir.file(QStringLiteral("Disk1/INDEX_C.XML")), indexC(1, 0));
    writeText(dir.file(QStringLiteral("Disk1/PHOTO/PHOTO.XML")), photoXml({{1, {}}}));
    deliverystate d;
    loaderhooks hooks = default_loaderhooks(dir.file(QStringLiteral("store")));
    ASSERT_TRUE(read_all_xmldata(d, dir.file(QStringLiteral("Disk1/INDEX_C.XML")), hooks));
    EXPECT_FALSE(d.xmlfileexists[static_cast<int>(docfile::photo)]);
    EXPECT_EQ(d.xmlphotofunc.xmlsdatasuu(), 0);

    deliverystate e;
    // This folder is not created, so the search from the program folder finds no index and the
    // dialog is the last resort.
    e.programfolder = dir.file(QStringLiteral("nowhere/viewer"));
    hooks.ask_for_medium = [](bool, int, QString&) { return false; };
    EXPECT_FALSE(read_all_xmldata(e, QString(), hooks));
}

// With an empty path the search starts at programfolder and reaches the index one level up, here
// under a lower-case name. The dialog hook cancels, so a failed search would fail the load.
TEST(Loader, FindsTheIndexAboveTheProgramFolder) {
    testsupport::TempDir dir;
    InfoRecorder info;
    writeText(dir.file(QStringLiteral("Disk1/index_c.xml")), indexC(1, 1));
    deliverystate d;
    d.programfolder = dir.file(QStringLiteral("Disk1/VIEWER"));
    loaderhooks hooks = default_loaderhooks(dir.file(QStringLiteral("store")));
    hooks.ask_for_medium = [](bool, int, QString&) { return false; };
    ASSERT_TRUE(read_all_xmldata(d, QString(), hooks));
    EXPECT_EQ(d.mediacount, 1);
    EXPECT_EQ(photo_number_of(QStringLiteral("P0000012.JPG")), 12);
}

// The main program copies the viewer to Disk1/VIEWER/entity; the delivery's index lies in Disk1,
// under any of the four index names.
TEST(Loader, FindsTheIndexOfTheMediumTheViewerWasCopiedTo) {
    struct Case { const char* index; const char* program; };
    for (const Case& c : {Case{"INDEX_C.XML", "Disk1/VIEWER/entity"}, Case{"INDEX_EC.XML", "Disk1/VIEWER/entity"},
                          Case{"INDEX_C.XML", "Disk1/VIEWER"}, Case{"INDEX_EC.XML", "Disk1/VIEWER"}}) {
        // A new folder for each case keeps the index of one case from being found by the next.
        testsupport::TempDir dir;
        InfoRecorder info;
        writeText(dir.file(QStringLiteral("Disk1/") + c.index), indexC(1, 1));
        deliverystate d;
        d.programfolder = dir.file(QString::fromLatin1(c.program));
        QDir().mkpath(d.programfolder);
        loaderhooks hooks = default_loaderhooks(dir.file(QStringLiteral("store")));
        int asked = 0;
        hooks.ask_for_medium = [&](bool, int, QString&) { ++asked; return false; };
        ASSERT_TRUE(read_all_xmldata(d, QString(), hooks)) << c.index << " " << c.program;
        EXPECT_EQ(asked, 0) << c.index << " " << c.program;
        EXPECT_EQ(d.selectedindexfilename, dir.file(QStringLiteral("Disk1/") + c.index));
        EXPECT_EQ(d.xmlindexcfunc.koujimeisyou, QStringLiteral("○○工事"));
    }
}

namespace {
// Watches the progress window of the copy: its caption and the last bar value.
struct ProgressWatch : QObject {
    QStringList captions;
    // Stays at -1 when no progress window was ever hidden or destroyed, so a missing window cannot
    // pass for a finished one.
    int last = -1;
    // The filter sits on the application because the copy makes and drops its window by itself,
    // and the test gets no pointer to it beforehand.
    ProgressWatch() { qApp->installEventFilter(this); }
    ~ProgressWatch() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* o, QEvent* e) override {
        if (auto* f = qobject_cast<t4::TprinttyuuForm*>(o)) {
            if (e->type() == QEvent::Show) captions << f->windowTitle();
            // The bar is read as the window goes away, since printtyuuform is null again once the
            // copy has returned.
            if (e->type() == QEvent::Hide || e->type() == QEvent::Destroy) last = f->ProgressBar1->value();
        }
        return false;
    }
};
}  // namespace

TEST(Loader, CopyOfAFolderShowsItsProgressAndCopiesOnlyFiles) {
    testsupport::TempDir dir;
    const QString src = dir.file("src"), dst = dir.file("dst");
    QDir().mkpath(src + "/sub");
    QDir().mkpath(dst);
    // Each file contains its own name, so the copied a.jpg can be told from the "old" one it has
    // to replace.
    for (const char* f : {"a.jpg", "b.tif", "c.jpg"}) testsupport::writeBytes(src + "/" + f, f);
    testsupport::writeBytes(dst + "/a.jpg", "old");
    // A link to a file outside the folder is left behind.
    testsupport::writeBytes(dir.file("secret.txt"), "secret");
    ASSERT_TRUE(QFile::link(dir.file("secret.txt"), src + "/d.jpg"));
    InfoRecorder info;
    ProgressWatch watch;
    copy_folder_files(true, src, dst);
    // entryList sorts by name, so the lists can be compared directly. The absence of d.jpg shows
    // that the link was not copied.
    EXPECT_EQ(QDir(dst).entryList(QDir::Files), (QStringList{"a.jpg", "b.tif", "c.jpg"}));
    EXPECT_EQ(testsupport::readBytes(dst + "/a.jpg"), "a.jpg");
    EXPECT_FALSE(QFileInfo::exists(dst + "/sub"));
    EXPECT_EQ(watch.captions, QStringList{QStringLiteral("　　　　　　　　　　　　写真や図面を読み込み中")});
    EXPECT_EQ(watch.last, 100);
    EXPECT_TRUE(info.shown.isEmpty());
    EXPECT_EQ(t4::printtyuuform, nullptr);
}

TEST(Loader, CopyStopsAfterTenThousandEntries) {
    testsupport::TempDir dir;
    const QString src = dir.file("src"), dst = dir.file("dst");
    QDir().mkpath(src);
    QDir().mkpath(dst);
    // The loop includes 10000, which makes 10001 files: one more than the limit, so exactly one is
    // left behind and the message appears once.
    for (int i = 0; i <= 10000; ++i) {
        QFile f(src + QStringLiteral("/%1.jpg").arg(i, 5, 10, QLatin1Char('0')));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    InfoRecorder info;
    copy_folder_files(false, src, dst);
    EXPECT_EQ(info.shown, QStringList{QStringLiteral("error #51612")});
    EXPECT_EQ(QDir(dst).entryList(QDir::Files).size(), 10000);
}

TEST(Loader, AnUnreadableIndexStopsTheLoadWithTheReason) {
    testsupport::TempDir dir;
    QString otherVersion = indexC(1, 1);
    // Just the DTD name changes, so the rest of the index is well formed and the version is the
    // sole reason to refuse it.
    otherVersion.replace(QStringLiteral("INDE_C04.DTD"), QStringLiteral("INDE_C05.DTD"));
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {{"empty", QByteArray()}, {"another version", plat::toCp932(otherVersion)}};
    for (const auto& c : cases) {
        const QString path = dir.file(QStringLiteral("INDEX_C.XML"));
        ASSERT_TRUE(testsupport::writeBytes(path, c.bytes));
        // The reason is asked for separately first; the load must then show this very text and no
        // second box.
        const QString why = unreadable_delivery_reason(path);
        ASSERT_FALSE(why.isEmpty()) << c.name;

        // The load stops with that one message and tells the caller it was refused, not cancelled.
        InfoRecorder info;
        deliverystate d;
        loaderhooks hooks;
        bool asked = false, refused = false;
        // The comma expression sets asked and then returns false, as a cancelled dialog would.
        hooks.ask_for_medium = [&](bool, int, QString&) { return asked = true, false; };
        EXPECT_FALSE(read_all_xmldata(d, path, hooks, &refused));
        EXPECT_TRUE(refused) << c.name;
        EXPECT_FALSE(asked);
        EXPECT_EQ(info.shown, QStringList{why}) << c.name;
    }
}
