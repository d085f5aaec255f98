#include "delivery/deliveryfiles.h"
#include "delivery/seikasakusei.h"
#include "delivery/viewercopy.h"
#include "deliveryfixture.h"
#include "platform/cp932.h"
#include "platform/errorchain.h"

#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace t4;
using namespace deliverytest;
using testsupport::TempDir;

TEST(MediaSplit, CapacityAndPlacingRule) {
    struct Case { tmedium m; int item; double typed; double cap; };
    for (const Case& c : {Case{tmedium::cd, 0, 0, 550}, Case{tmedium::cd, 1, 0, 650}, Case{tmedium::cd, 2, 0, 750},
                          Case{tmedium::cd, 3, 300, 300}, Case{tmedium::dvd, 0, 0, 4700}, Case{tmedium::dvd, 1, 8.5, 8500}})
        EXPECT_DOUBLE_EQ(media_capacity(c.m, c.item, c.typed), c.cap) << c.item;

    TempDir tmp;
    tdeliverystate s;
    s.start(tmp.path(), 750, QString());
    EXPECT_FALSE(s.place_unit(600));
    EXPECT_FALSE(s.place_unit(75));   // exactly 675 = 0.9 × 750 stays
    EXPECT_TRUE(s.place_unit(0.001)); // passing it moves on
    EXPECT_EQ(s.diskno, 2);
    EXPECT_DOUBLE_EQ(s.siyouryou, 0.001);

    // A unit larger than the medium gets a Disk folder of its own; the next one moves on again.
    tdeliverystate t;
    QDir().mkpath(tmp.file("b"));
    t.start(tmp.file("b"), 650, QString());
    EXPECT_TRUE(t.place_unit(700));
    EXPECT_TRUE(t.place_unit(1));
    EXPECT_EQ(t.diskno, 3);
    EXPECT_TRUE(QFileInfo(tmp.file("b/Disk3")).isDir());
}

TEST(MediaSplit, DiskFoldersHaveNoLeadingZeros) {
    TempDir tmp;
    tdeliverystate s;
    s.start(tmp.path(), 1, QString());
    for (int i = 0; i < 10; ++i) s.next_disk_folder();
    EXPECT_EQ(s.diskfolder, tmp.path() + "/Disk11");
    EXPECT_TRUE(QFileInfo(tmp.path() + "/Disk9").isDir());
    EXPECT_TRUE(QFileInfo(tmp.path() + "/Disk10").isDir());
}

TEST(DeliveryFiles, CopyFailuresAndMoveRefusal) {
    TempDir tmp;
    try {
        copy_file(tmp.file("missing.jpg"), tmp.file("x.jpg"));
        FAIL();
    } catch (const plat::Error& e) {
        EXPECT_EQ(e.message(), QStringLiteral("ファイル %1 は開けません").arg(tmp.file("missing.jpg")));
    }
    makeBlob(tmp.file("a"), 10);
    EXPECT_THROW(copy_file(tmp.file("a"), tmp.file("nofolder/a")), plat::Error);
    makeBlob(tmp.file("b"), 5);
    EXPECT_THROW(move_file(tmp.file("a"), tmp.file("b")), plat::Error);
    EXPECT_EQ(file_size(tmp.file("b")), 5);
    EXPECT_EQ(file_size(tmp.file("none")), -1);
    EXPECT_EQ(get_foldersize(tmp.file("none")), -1);
}

TEST(DeliveryFiles, CopyKeepsBytesAndModeAndNeverWritesThroughALink) {
    TempDir tmp;
    const QString a = makeBlob(tmp.file("a.jpg"), 300000, 'a');
    QFile::setPermissions(a, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
    makeBlob(tmp.file("old.jpg"), 700000, 'o');
    copy_file(a, tmp.file("old.jpg"));  // a longer file is cut to the copy
    QFile got(tmp.file("old.jpg")), want(a);
    ASSERT_TRUE(got.open(QIODevice::ReadOnly) && want.open(QIODevice::ReadOnly));
    EXPECT_EQ(got.readAll(), want.readAll());
    EXPECT_EQ(QFile::permissions(tmp.file("old.jpg")), QFile::permissions(a));

    // A link at the target is replaced; the file it points at keeps its bytes.
    makeBlob(tmp.file("victim"), 4, 'v');
    ASSERT_TRUE(QFile::link(tmp.file("victim"), tmp.file("link.jpg")));
    copy_file(a, tmp.file("link.jpg"));
    EXPECT_FALSE(QFileInfo(tmp.file("link.jpg")).isSymLink());
    EXPECT_EQ(file_size(tmp.file("link.jpg")), 300000);
    EXPECT_EQ(file_size(tmp.file("victim")), 4);

    // Neither a folder nor a pipe is copied (and a pipe is not waited on).
    QDir().mkpath(tmp.file("dir"));
    EXPECT_THROW(copy_file(tmp.file("dir"), tmp.file("d.jpg")), plat::Error);
    ASSERT_EQ(::mkfifo(QFile::encodeName(tmp.file("fifo")).constData(), 0600), 0);
    EXPECT_THROW(copy_file(tmp.file("fifo"), tmp.file("f.jpg")), plat::Error);
    EXPECT_FALSE(QFileInfo::exists(tmp.file("d.jpg")) || QFileInfo::exists(tmp.file("f.jpg")));
}

// A new copy takes the source's mode whatever the creation mask lets through (the usual mask
// takes group and other write away).
TEST(DeliveryFiles, NewCopyTakesTheModeOfItsSource) {
    TempDir tmp;
    for (const mode_t mode : {0600, 0640, 0644, 0664, 0666, 0755}) {
        SCOPED_TRACE(mode);
        const QString a = makeBlob(tmp.file(QStringLiteral("m%1.jpg").arg(mode, 0, 8)), 1000, 'm');
        ASSERT_EQ(::chmod(QFile::encodeName(a).constData(), mode), 0);
        const QString b = tmp.file(QStringLiteral("c%1.jpg").arg(mode, 0, 8));
        copy_file(a, b);
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(b).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, mode);
    }
}

// A photo opened once: its first bytes, then a copy from the same handle whatever its position,
// with the shooting time set on the copy.
TEST(DeliveryFiles, SourceFileCopiesFromItsHandleAndSetsTheTime) {
    TempDir tmp;
    const QString a = makeBlob(tmp.file("a.jpg"), 200000, 'a');
    tsource_file src(a);
    ASSERT_GE(src.handle(), 0);
    EXPECT_EQ(src.size(), 200000);
    EXPECT_EQ(src.head(4), QByteArray("\xFF\xD8\xFF\xE0", 4));
    ASSERT_EQ(::lseek(src.handle(), 1234, SEEK_SET), 1234);
    const QDateTime shot(QDate(2018, 7, 15), QTime(0, 0));
    EXPECT_TRUE(src.copy_to(tmp.file("b.jpg"), shot));
    EXPECT_FALSE(src.copy_to(tmp.file("c.jpg"), QDateTime()));  // no time given: none set
    for (const char* name : {"b.jpg", "c.jpg"}) {
        QFile got(tmp.file(name)), want(a);
        ASSERT_TRUE(got.open(QIODevice::ReadOnly) && want.open(QIODevice::ReadOnly));
        EXPECT_EQ(got.readAll(), want.readAll()) << name;
    }
    EXPECT_EQ(QFileInfo(tmp.file("b.jpg")).lastModified(), shot);

    tsource_file none(tmp.file("missing.jpg"));
    EXPECT_LT(none.handle(), 0);
    EXPECT_TRUE(none.head(4).isEmpty());
    EXPECT_THROW(none.copy_to(tmp.file("d.jpg"), shot), plat::Error);
    EXPECT_FALSE(QFileInfo::exists(tmp.file("d.jpg")));
}

TEST(DeliveryFiles, FoldersThatMayNotBeEmptied) {
    TempDir tmp;
    const QString work = tmp.file("user/テッセル電子納品4データ");
    QDir().mkpath(work + "/電子成果/台帳");
    QDir().mkpath(tmp.file("elsewhere"));
    QFile::link(tmp.file("elsewhere"), tmp.file("link"));
    for (const QString& refused : {QStringLiteral("/"), QDir::homePath(), work, tmp.file("user"), tmp.file("link"), QString()})
        EXPECT_FALSE(refuse_to_empty_reason(refused, work).isEmpty()) << refused.toStdString();
    EXPECT_TRUE(refuse_to_empty_reason(work + "/電子成果/台帳", work).isEmpty());

    // A link inside a removed tree is removed as a link; its target survives.
    makeBlob(tmp.file("elsewhere/keep.jpg"), 3);
    QFile::link(tmp.file("elsewhere"), work + "/電子成果/台帳/inner");
    remove_folder_tree(work + "/電子成果/台帳", work);
    EXPECT_FALSE(QFileInfo::exists(work + "/電子成果/台帳"));
    EXPECT_TRUE(QFileInfo::exists(tmp.file("elsewhere/keep.jpg")));
    EXPECT_THROW(remove_folder_tree(work, work), plat::Error);
    EXPECT_TRUE(QFileInfo(work).isDir());
}

TEST(CreationTarget, MustEndInDisk1) {
    EXPECT_TRUE(target_ends_in_disk1("/home/u/電子成果/a/Disk1"));
    for (const char* bad : {"/home/u/a/disk1", "/home/u/a/DISK1", "/home/u/a/Disk2", "Disk1", "/home/u/a/Disk10"})
        EXPECT_FALSE(target_ends_in_disk1(QString::fromUtf8(bad))) << bad;
}

TEST(IndexWriters, ConstructionEdgeCases) {
    auto svc = default_delivery_services();
    QStringList notices;
    svc.notice = [&](const QString& s) { notices << s; };
    const QStringList lines = compose_INDEX_C_XML(indexC(), 0, kDefaultVersionLabel, svc);
    EXPECT_EQ(lines.count("\t<工種-工法型式>"), 2);
    EXPECT_EQ(lines.count("\t\t<測点情報>"), 2);  // the empty survey point is skipped
    EXPECT_TRUE(lines.contains("\t<施設名称></施設名称>"));
    EXPECT_TRUE(lines.contains("<予備></予備>"));
    EXPECT_TRUE(notices.isEmpty());

    // A separator missing from the edits string, and a work type without its method.
    tindex_input broken;
    broken.edits = "2008#$";
    const QStringList b = compose_INDEX_C_XML(broken, 1, kDefaultVersionLabel, svc);
    EXPECT_EQ(b.at(1), "<!DOCTYPE constdata SYSTEM \"IND_EC03.DTD\">");
    EXPECT_EQ(b.at(2), "<constdata DTD_version=\"04\">");
    EXPECT_TRUE(notices.contains("error #4321"));
    EXPECT_TRUE(notices.contains("error #6632"));
    notices.clear();
    QStringList f(39);
    f[6] = listOf({"舗装工", "防護柵工"});
    f[7] = listOf({"アスファルト舗装"});
    tindex_input half;
    half.edits = edits(f);
    compose_INDEX_C_XML(half, 0, kDefaultVersionLabel, svc);
    EXPECT_TRUE(notices.contains("error #9431"));
}

TEST(IndexWriters, DesignEdgeCases) {
    auto svc = default_delivery_services();
    const QStringList lines = compose_INDEX_D_XML(indexD(), 0, kDefaultVersionLabel, svc);
    EXPECT_TRUE(lines.contains("\t\t<業務概要>一行目二行目</業務概要>"));
    EXPECT_TRUE(lines.contains("\t\t<業務キーワード>護岸</業務キーワード>"));
    EXPECT_TRUE(lines.contains("\t\t<業務キーワード>河川</業務キーワード>"));
    EXPECT_FALSE(lines.join("\n").contains("<施設名称>"));
    const qsizetype yobi = lines.indexOf("\t<予備>");
    ASSERT_GE(yobi, 0);
    EXPECT_EQ(lines.at(yobi + 1), "\t</予備>");
    EXPECT_TRUE(lines.contains("\t\t<履行期間-着手>2008-05-01</履行期間-着手>"));

    // Per-Disk rewrite: media lines replaced with the design indent, folder lines inserted.
    tindex_folders folders;
    folders.photo = true;
    const QStringList disk2 = index_lines_for_disk(lines, 2, 3, 2, index_d_folder_lines(folders));
    EXPECT_TRUE(disk2.contains("\t\t<メディア番号>2</メディア番号>"));
    EXPECT_TRUE(disk2.contains("\t\t<メディア総枚数>3</メディア総枚数>"));
    EXPECT_EQ(disk2.at(disk2.indexOf(QRegularExpression(".*<適用要領基準>.*")) + 1), "\t\t<写真フォルダ名>PHOTO</写真フォルダ名>");
}

TEST(IndexWriters, FolderLinesNameOnlyWhatIsThere) {
    tindex_folders f;
    f.othrs = true;
    f.othrs_subfoldernames = {"図面", "", "ｶﾀﾛｸﾞ"};
    const QStringList l = index_c_folder_lines(f, default_delivery_services());
    EXPECT_EQ(l, (QStringList{"\t<その他フォルダ名>OTHRS</その他フォルダ名>",
                              "\t<その他オリジナルフォルダ情報>",
                              "\t\t<その他オリジナルファイルフォルダ名>OTHRS/ORG001</その他オリジナルファイルフォルダ名>",
                              "\t\t<その他オリジナルファイルフォルダ日本語名>図面</その他オリジナルファイルフォルダ日本語名>",
                              "\t</その他オリジナルフォルダ情報>",
                              "\t<その他オリジナルフォルダ情報>",
                              "\t\t<その他オリジナルファイルフォルダ名>OTHRS/ORG003</その他オリジナルファイルフォルダ名>",
                              "\t\t<その他オリジナルファイルフォルダ日本語名>カタログ</その他オリジナルファイルフォルダ日本語名>",
                              "\t</その他オリジナルフォルダ情報>"}));
    EXPECT_TRUE(index_c_folder_lines(tindex_folders{}, default_delivery_services()).isEmpty());
}

namespace {
QString fakeViewer(const TempDir& tmp) {
    const QString s = tmp.file("exe/電子納品4ビューワ");
    QDir().mkpath(s + "/テンプレート/x.dvrt");
    QDir().mkpath(s + "/オペレーションガイド関係/デモ工事/テンプレートページ");
    QDir().mkpath(s + "/autorun");
    makeBlob(s + "/tessel4viewer", 300000);
    makeBlob(s + "/BLANK.JPG", 100);
    for (const char* t : {"a.dvrt", "b.dvrt", "c.dvrt"}) makeBlob(s + "/テンプレート/" + t, 10);
    makeBlob(s + "/オペレーションガイド関係/デモ工事/テンプレートページ/k-k-k-sprash_aki.tpage", 10);
    makeBlob(s + "/autorun/AUTORUN.INF", 10);
    makeBlob(s + "/tessel4koutei", 100);
    // The list of carried files, as the build writes it: the program and the shipped data by
    // their place in the viewer folder, a system library by its absolute path, a module beside the
    // viewer folder by a relative one.
    QDir().mkpath(tmp.file("system"));
    QDir().mkpath(tmp.file("exe/modules"));
    testsupport::writeBytes(tmp.file("system/libfake.so.1.2"), QByteArray(1000, 'l'));
    QFile::link(tmp.file("system/libfake.so.1.2"), tmp.file("system/libfake.so.1"));
    testsupport::writeBytes(tmp.file("exe/modules/libtessel_m.so"), QByteArray(200, 'm'));
    QByteArray list;
    for (const char* own : {"tessel4viewer", "BLANK.JPG", "テンプレート/a.dvrt", "テンプレート/b.dvrt", "テンプレート/c.dvrt",
                            "オペレーションガイド関係/デモ工事/テンプレートページ/k-k-k-sprash_aki.tpage"})
        list += QByteArray(own) + '\t' + own + '\n';
    testsupport::writeBytes(s + "/" + kCarriedFilesName,
                            list + "lib/libfake.so.1\t" + tmp.file("system/libfake.so.1").toUtf8() +
                                "\nlib/libtessel_m.so\t../modules/libtessel_m.so\n"
                                "plugins/platforms/libqxcb.so\t" + tmp.file("system/libfake.so.1.2").toUtf8() + "\n");
    return s;
}

// The files under a folder with their bytes, by their place in it.
std::map<QString, QByteArray> filesUnder(const QString& root) {
    std::map<QString, QByteArray> out;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        out[f.mid(root.size() + 1)] = testsupport::readBytes(f);
    }
    return out;
}
}  // namespace

TEST(ViewerCopy, ViewerAndItsDataGoToDisk1) {
    TempDir tmp;
    const QString s = fakeViewer(tmp);
    const QString disk = tmp.file("Disk1");
    QDir().mkpath(disk);
    copy_viewer_to_media(s, disk, false);
    EXPECT_TRUE(QFileInfo(disk + "/VIEWER/entity/tessel4viewer").isExecutable());
    EXPECT_TRUE(QFileInfo::exists(disk + "/VIEWER/entity/BLANK.JPG"));
    EXPECT_TRUE(QFileInfo::exists(disk + "/VIEWER/entity/テンプレート/c.dvrt"));
    EXPECT_TRUE(QFileInfo::exists(disk + "/VIEWER/entity/オペレーションガイド関係/デモ工事/テンプレートページ/k-k-k-sprash_aki.tpage"));
    EXPECT_TRUE(QFileInfo(disk + "/VIEWER/VIEWER.sh").isExecutable());
    EXPECT_FALSE(QFileInfo::exists(disk + "/VIEWER/entity/autorun"));
    EXPECT_FALSE(QFileInfo::exists(disk + "/autorun.sh"));
    // The carried files, each a plain copy of its file (a link followed), and qt.conf naming them;
    // neither the editor nor the list itself.
    const QString e = disk + "/VIEWER/entity";
    EXPECT_EQ(testsupport::readBytes(e + "/lib/libfake.so.1"), QByteArray(1000, 'l'));
    EXPECT_FALSE(QFileInfo(e + "/lib/libfake.so.1").isSymLink());
    EXPECT_EQ(testsupport::readBytes(e + "/lib/libtessel_m.so"), QByteArray(200, 'm'));
    EXPECT_TRUE(QFileInfo::exists(e + "/plugins/platforms/libqxcb.so"));
    EXPECT_EQ(testsupport::readBytes(e + "/qt.conf"), QByteArray("[Paths]\nPrefix=.\nPlugins=plugins\nTranslations=translations\n"));
    EXPECT_FALSE(QFileInfo::exists(e + "/tessel4koutei"));
    EXPECT_FALSE(QFileInfo::exists(e + "/" + kCarriedFilesName));

    const QString disk2 = tmp.file("other/Disk1");
    QDir().mkpath(disk2);
    copy_viewer_to_media(s, disk2, true);
    EXPECT_TRUE(QFileInfo(disk2 + "/autorun.sh").isExecutable());

    EXPECT_THROW(copy_viewer_to_media(tmp.file("nothing"), disk2, false), plat::Error);
}

// What a program wrote into the viewer folder at run time (an editor's lock file beside a shipped
// template, a file of the user's) is not carried: the copy holds the listed files and qt.conf, and
// a delivery made after such a write is the same, byte for byte, as the one before it.
TEST(ViewerCopy, OnlyTheListedFilesAreCarried) {
    TempDir tmp;
    const QString s = fakeViewer(tmp);
    const QString before = tmp.file("before/Disk1"), after = tmp.file("after/Disk1");
    QDir().mkpath(before);
    QDir().mkpath(after);
    copy_viewer_to_media(s, before, false);
    QDir().mkpath(s + "/テンプレート/net");
    testsupport::writeBytes(s + "/テンプレート/net/a.net", QByteArray("p\0c\0", 4) + QByteArray(996, '\0'));
    testsupport::writeBytes(s + "/memo.txt", "user's note");
    testsupport::writeBytes(s + "/.hidden", "x");
    copy_viewer_to_media(s, after, false);

    const auto files = filesUnder(after + "/VIEWER/entity");
    QStringList places;
    for (const auto& [place, bytes] : files) places << place;
    EXPECT_EQ(places, QStringList({"BLANK.JPG", "lib/libfake.so.1", "lib/libtessel_m.so", "plugins/platforms/libqxcb.so",
                                   "qt.conf", "tessel4viewer", "オペレーションガイド関係/デモ工事/テンプレートページ/k-k-k-sprash_aki.tpage",
                                   "テンプレート/a.dvrt", "テンプレート/b.dvrt", "テンプレート/c.dvrt"}));
    EXPECT_EQ(filesUnder(after + "/VIEWER"), filesUnder(before + "/VIEWER"));
    EXPECT_FALSE(QFileInfo::exists(after + "/VIEWER/entity/テンプレート/net"));
    EXPECT_FALSE(QFileInfo::exists(after + "/VIEWER/entity/autorun"));
}

// The launcher is told the room its copy of the program folder takes from the bytes carried, not
// from what a CD mount reports as the medium's blocks.
TEST(ViewerCopy, TheLauncherKnowsTheRoomItsCopyTakes) {
    TempDir tmp;
    const QString s = fakeViewer(tmp);
    const QString disk = tmp.file("Disk1");
    QDir().mkpath(disk);
    copy_viewer_to_media(s, disk, false);
    const QString launcher = QString::fromUtf8(testsupport::readBytes(disk + "/VIEWER/VIEWER.sh"));
    static const QRegularExpression need(QStringLiteral("\nneed=(\\d+)\n"));
    const QRegularExpressionMatch m = need.match(launcher);
    ASSERT_TRUE(m.hasMatch()) << launcher.toStdString();
    // Nine files in whole 4 KiB blocks (the program's 300,000 bytes take 74), eight folders,
    // qt.conf and the launcher's two small files.
    EXPECT_EQ(m.captured(1).toInt(), (74 + 8 + 8 + 3) * 4);
    EXPECT_FALSE(launcher.contains(QStringLiteral("du ")));
}

// A viewer folder whose list of carried files is missing, names a file that is gone, or a place
// outside the copy is refused, naming the list or the file: a copy without them would not start.
TEST(ViewerCopy, CarriedFilesMissingOrOutsideTheCopyAreRefused) {
    const struct {
        const char* what;
        QByteArray list;  // empty: no list at all
        const char* named;
    } cases[] = {
        {"no list", "", "medialibs.txt"},
        {"no program", "lib/libfake.so.1\t/bin/sh\n", "medialibs.txt に tessel4viewer がありません"},
        {"a file gone", "tessel4viewer\ttessel4viewer\nlib/libgone.so.1\t/no/such/libgone.so.1\n", "/no/such/libgone.so.1"},
        {"a place above the copy", "../lib/libfake.so.1\t/bin/sh\n", "medialibs.txt の 1 行目"},
        {"an absolute place", "/tmp/libfake.so.1\t/bin/sh\n", "medialibs.txt の 1 行目"},
        {"no source", "lib/libfake.so.1\n", "medialibs.txt の 1 行目"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir tmp;
        const QString s = fakeViewer(tmp);
        QFile::remove(s + "/" + kCarriedFilesName);
        if (!c.list.isEmpty()) testsupport::writeBytes(s + "/" + kCarriedFilesName, c.list);
        const QString disk = tmp.file("Disk1");
        QDir().mkpath(disk);
        try {
            copy_viewer_to_media(s, disk, false);
            ADD_FAILURE() << "copied";
        } catch (const plat::Error& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.named))) << e.message().toStdString();
        }
    }
}

TEST(ViewerCopy, ViewerSizeCountsAgainstTheFirstMedium) {
    TempDir tmp;
    fakeViewer(tmp);
    std::vector<tphotoxml_record> records{photo(makeBlob(tmp.file("p.jpg"), 1000, 'p'), "写真", 1)};
    tcreation_options o;
    o.target = tmp.file("out/Disk1");
    o.exefolder = tmp.file("exe");
    o.viewer = true;
    o.mediumItem = 3;
    o.typedCapacity = 0.3;  // 0.27 MB per Disk folder; the viewer alone fills Disk1
    // DTDs from the shipped data.
    QDir().mkpath(o.exefolder + "/電子成果関係");
    for (const char* d : {"PHOTO05.DTD", "INDE_C04.DTD"})
        QFile::copy(shippedData() + "/電子成果関係/" + d, o.exefolder + "/電子成果関係/" + d);
    const tcreation_result r = seika_sakusei_kouji(o, records, indexC(), default_delivery_services());
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.disks, 2);
    EXPECT_FALSE(QFileInfo::exists(tmp.file("out/Disk1/PHOTO")));
    EXPECT_TRUE(QFileInfo::exists(tmp.file("out/Disk2/PHOTO/PIC/P0000001.JPG")));
    EXPECT_TRUE(QFileInfo::exists(tmp.file("out/Disk1/INDEX_C.XML")));
    EXPECT_FALSE(QFileInfo::exists(tmp.file("out/Disk2/VIEWER")));
}

TEST(CreationTarget, EmptiedOnlyWhenOursOrConfirmed) {
    TempDir tmp;
    const QString work = tmp.file("テッセル電子納品4データ");
    const QString hozon = work + "/電子成果/台帳";
    QStringList asked;
    auto request = [&](const QString& folder, bool answer) {
        ttarget_request rq;
        rq.hozonbasyo = folder;
        rq.workfolder = work;
        rq.oldDisk1Unasked = true;
        rq.ask = [&asked, answer](const QString& q) { asked << q; return answer; };
        return prepare_target_folder(rq);
    };

    // Missing: created.
    EXPECT_TRUE(request(hozon, false).ok);
    EXPECT_TRUE(QFileInfo(hozon).isDir());

    // An old Disk1 written by this program is kept without a question: the creation replaces it
    // once the new delivery is complete.
    QDir().mkpath(hozon + "/Disk1/PHOTO");
    makeBlob(hozon + "/Disk1/INDEX_C.XML", 10);
    EXPECT_TRUE(request(hozon, false).ok);
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(hozon + "/Disk1/INDEX_C.XML"));

    // Anything else needs a yes; the question lists what was found, a no says why nothing is done.
    makeBlob(hozon + "/memo.txt", 4);
    QDir().mkpath(hozon + "/Disk2");
    const ttarget_result no = request(hozon, false);
    EXPECT_FALSE(no.ok);
    EXPECT_TRUE(no.declined);
    EXPECT_TRUE(no.why.contains(QStringLiteral("電子成果は作成しませんでした")));
    EXPECT_TRUE(no.why.endsWith(hozon));
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].startsWith(QStringLiteral("下記のフォルダの中には既にファイルやフォルダが存在します。")));
    EXPECT_TRUE(asked[0].contains(QStringLiteral("\r   Disk2（フォルダ）")));
    EXPECT_TRUE(asked[0].contains(QStringLiteral("\r   memo.txt")));
    EXPECT_FALSE(asked[0].contains(QStringLiteral("Disk1"))) << "the old Disk1 goes unasked";
    EXPECT_TRUE(QFileInfo::exists(hozon + "/memo.txt"));
    EXPECT_TRUE(request(hozon, true).ok);
    EXPECT_EQ(QDir(hozon).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{"Disk1"});

    // Never the work folder, its parents or the home folder, even after a yes.
    makeBlob(work + "/ledger.moto", 4);
    for (const QString& bad : {work, tmp.path(), QDir::homePath(), QStringLiteral("/")}) {
        const ttarget_result r = request(bad, true);
        EXPECT_FALSE(r.ok) << bad.toStdString();
        EXPECT_FALSE(r.why.isEmpty());
    }
    EXPECT_TRUE(QFileInfo::exists(work + "/ledger.moto"));
}

TEST(CreationTarget, DesignDialogAsksAboutTheOldDeliveryAndKeepsItAfterYes) {
    TempDir tmp;
    const QString hozon = tmp.file("成果/業務");
    QDir().mkpath(hozon + "/Disk1");
    makeBlob(hozon + "/Disk1/INDEX_D.XML", 10);
    QString question;
    ttarget_request rq;
    rq.hozonbasyo = hozon;
    rq.workfolder = tmp.file("work");
    rq.ask = [&](const QString& q) { question = q; return true; };
    EXPECT_TRUE(prepare_target_folder(rq).ok);
    EXPECT_TRUE(question.contains(QStringLiteral("Disk1（前回作成した電子成果。新しい電子成果ができてから入れ替えます）")));
    EXPECT_TRUE(QFileInfo::exists(hozon + "/Disk1/INDEX_D.XML"));
}
