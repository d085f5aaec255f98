// The viewer a delivery carries on its first medium, started from there: it opens the delivery
// and shows a drawing, loading nothing from outside the copy but the receiving machine's base
// system (cmake/viewerbase.txt).
#include "mediafixture.h"
#include "delivery/viewercopy.h"
#include "platform/errorchain.h"
#include "../../support/smalldisk.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace mediatest;

namespace {

QString stem(const QString& name) { return name.left(name.indexOf(QStringLiteral(".so"))); }

// The libraries taken from the receiving machine, and everything they load.
class BaseSystem {
public:
    BaseSystem() {
        const QByteArray text = testsupport::readBytes(testsupport::sourceDir() + "/cmake/viewerbase.txt");
        for (QByteArray line : text.split('\n')) {
            line = line.trimmed();
            if (line.isEmpty() || line.startsWith('#')) continue;
            QString re = QRegularExpression::escape(QString::fromUtf8(line));
            re.replace(QStringLiteral("\\*"), QStringLiteral(".*"));
            patterns_ << QRegularExpression(QRegularExpression::anchoredPattern(re));
        }
    }
    bool named(const QString& soname) const {
        for (const QRegularExpression& p : patterns_)
            if (p.match(stem(soname)).hasMatch()) return true;
        return false;
    }
    // Takes in the base libraries among paths with what they load (as ldd lists them).
    void learn(const QStringList& paths) {
        for (const QString& path : paths) {
            if (!named(QFileInfo(path).fileName()) || opened_.contains(path)) continue;
            opened_ << path;
            for (const auto& [n, p] : ldd(path)) brought_ << n;
        }
    }
    // Whether the library at path is a base one or loaded by one learnt.
    bool holds(const QString& path) const {
        const QString name = QFileInfo(path).fileName();
        return named(name) || name.startsWith(QStringLiteral("linux-vdso")) || brought_.contains(name);
    }
    // ldd of a file: each library it resolves by name, with its path ("" when not found).
    static std::map<QString, QString> ldd(const QString& file, const QString& libraryPath = {}) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("LD_LIBRARY_PATH");
        if (!libraryPath.isEmpty()) env.insert("LD_LIBRARY_PATH", libraryPath);
        p.setProcessEnvironment(env);
        p.start(QStringLiteral("ldd"), {file});
        p.waitForFinished(60000);
        std::map<QString, QString> out;
        static const QRegularExpression arrow(QStringLiteral("^\\s*(\\S+) => (\\S+)")), plain(QStringLiteral("^\\s*(/\\S+) \\("));
        for (const QString& line : QString::fromLocal8Bit(p.readAllStandardOutput()).split(u'\n')) {
            if (const auto m = arrow.match(line); m.hasMatch())
                out[m.captured(1)] = m.captured(2) == QLatin1String("not") ? QString() : m.captured(2);
            else if (const auto m2 = plain.match(line); m2.hasMatch())
                out[QFileInfo(m2.captured(1)).fileName()] = m2.captured(1);
        }
        return out;
    }

private:
    QList<QRegularExpression> patterns_;
    QStringList opened_, brought_;
};

bool inside(const QString& path, const QString& folder) {
    const QString p = QFileInfo(path).canonicalFilePath(), f = QFileInfo(folder).canonicalFilePath();
    return !p.isEmpty() && p.startsWith(f + u'/');
}

// Name and SHA-1 of every file under root.
QStringList treeDigest(const QString& root) {
    QStringList out;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        out << f.mid(root.size()) + u' ' +
                   QString::fromLatin1(QCryptographicHash::hash(testsupport::readBytes(f), QCryptographicHash::Sha1).toHex());
    }
    out.sort();
    return out;
}

// The shared objects the loader opened, from its own account (LD_DEBUG=files written to
// run/ld.*); outside: those neither in the copy's folder entity nor the machine's base system.
QStringList loadedObjects(const TempDir& run, const QString& entity, QStringList* outside) {
    BaseSystem base;
    QStringList loaded;
    static const QRegularExpression init(QStringLiteral("calling init: (\\S+)"));
    for (const QString& f : QDir(run.path()).entryList({"ld.*"}, QDir::Files)) {
        auto it = init.globalMatch(QString::fromLocal8Bit(testsupport::readBytes(run.file(f))));
        while (it.hasNext()) loaded << it.next().captured(1);
    }
    base.learn(loaded);
    for (const QString& path : loaded)
        if (!inside(path, entity) && !base.holds(path)) *outside << path;
    return loaded;
}

// Each of own (paths under the copy's folder) was loaded from the copy.
void expectLoadedFromTheCopy(const QStringList& loaded, const QString& entity, std::initializer_list<const char*> own) {
    QStringList real;
    for (const QString& path : loaded) real << QFileInfo(path).canonicalFilePath();
    for (const char* o : own)
        EXPECT_TRUE(real.contains(QFileInfo(entity + "/" + o).canonicalFilePath()))
            << o << " not loaded from the copy: " << loaded.join(' ').toStdString();
}

// The library search paths an ELF file names (RPATH and RUNPATH, as readelf shows them).
QStringList searchPaths(const QString& file) {
    QProcess p;
    p.start("readelf", {"-d", "-W", file});
    p.waitForFinished(30000);
    QStringList out;
    static const QRegularExpression entry(QStringLiteral("\\((RPATH|RUNPATH)\\)\\s+Library \\w+: \\[(.*)\\]"));
    auto it = entry.globalMatch(QString::fromLocal8Bit(p.readAllStandardOutput()));
    while (it.hasNext()) out << it.next().captured(2).split(u':');
    return out;
}

bool isElf(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) && f.read(4) == QByteArray("\x7f" "ELF");
}

}  // namespace

// Started by its launcher from the medium, not from the build, the viewer reads the delivery two
// folders above it and shows the DXF drawing's page (its TIFF copy, enlarged) with the picture
// read; every shared object it loaded lies in the copy or is the machine's base system.
TEST(ViewerOnMedium, StartsFromTheMediumAndShowsTheDrawing) {
    const Delivered& d = delivered();
    ASSERT_TRUE(d.result.ok) << (d.result.message + d.result.problems.join("\n")).toStdString();
    ASSERT_TRUE(QFileInfo(d.disk + "/VIEWER/VIEWER.sh").isExecutable());
    const QDir dra(d.disk + "/PHOTO/DRA");
    ASSERT_EQ(dra.entryList({"*.TIF"}, QDir::Files).size(), 1) << dra.entryList(QDir::Files).join(' ').toStdString();

    TempDir run;
    const ViewerRun r =
        runViewer("/bin/sh", {d.disk + "/VIEWER/VIEWER.sh"}, run, {{"LD_DEBUG", "files"}, {"LD_DEBUG_OUTPUT", run.file("ld")}});
    EXPECT_EQ(r.exitCode, 0) << r.log.toStdString();
    EXPECT_TRUE(r.log.contains("read_all_xmldata=true")) << r.log.toStdString();
    EXPECT_TRUE(r.log.contains("drawing_page photo=1 drawing=1 shown=1 pictures=1/1")) << r.log.toStdString();
    EXPECT_FALSE(QImage(run.file("page.png")).isNull());

    QStringList outside;
    const QStringList loaded = loadedObjects(run, d.entity(), &outside);
    ASSERT_FALSE(loaded.isEmpty());
    EXPECT_TRUE(outside.isEmpty()) << outside.join(' ').toStdString();
    // Qt, the platform plugin and the TIFF reader came from the copy.
    expectLoadedFromTheCopy(loaded, d.entity(),
                            {"lib/libQt6Core.so.6", "plugins/platforms/libqoffscreen.so", "plugins/imageformats/libqtiff.so",
                             "lib/libtiff.so.6"});
}

// A page holding a DXF picture: the viewer draws it through its DXF module, and the module finds
// dxflib in the copy, not where the program was built nor in the machine's own library folder.
TEST(ViewerOnMedium, DrawsADxfPictureWithTheCopysDxfReader) {
    const DxfDelivered& d = dxfDelivered();
    ASSERT_TRUE(d.ok) << d.why.toStdString();
    TempDir run;
    const ViewerRun r = runViewer("/bin/sh", {d.disk + "/VIEWER/VIEWER.sh"}, run,
                                  {{"LD_DEBUG", "files"}, {"LD_DEBUG_OUTPUT", run.file("ld")}});
    EXPECT_EQ(r.exitCode, 0) << r.log.toStdString();
    EXPECT_TRUE(r.log.contains("drawing_page photo=1 drawing=1 shown=1 pictures=1/1")) << r.log.toStdString();
    QStringList outside;
    const QString entity = d.disk + "/VIEWER/entity";
    const QStringList loaded = loadedObjects(run, entity, &outside);
    EXPECT_TRUE(outside.isEmpty()) << outside.join(' ').toStdString();
    expectLoadedFromTheCopy(loaded, entity, {"lib/libtessel_dxfreader.so", "lib/libdxflib.so.3"});
}

// The folder a search path of the ELF file names, $ORIGIN read as the file's own folder; empty
// when the path is not relative to it.
QString searchedFolder(const QString& file, const QString& path) {
    for (const QString origin : {"$ORIGIN", "${ORIGIN}"})
        if (path == origin || path.startsWith(origin + "/"))
            return QDir::cleanPath(QFileInfo(file).path() + path.mid(origin.size()));
    return QString();
}

// No shipped program, module or library, in the build's bin folder or in the copy on the medium,
// names a folder to search for libraries other than one relative to its own ($ORIGIN): one named
// by its absolute path is the build machine's. Those of the copy stay inside the copy's program
// folder: run from a temporary folder, a path above it ($ORIGIN/..) is a folder anyone may write.
TEST(ViewerOnMedium, NoShippedFileSearchesALibraryFolderOutsideItsOwn) {
    const Delivered& d = delivered();
    ASSERT_TRUE(d.result.ok);
    for (const QString& root : {binDir(), d.disk + "/VIEWER"}) {
        const bool copy = root != binDir();
        QStringList elves, problems;
        QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString f = it.next();
            if (QFileInfo(f).isSymLink() || !isElf(f)) continue;
            elves << f;
            for (const QString& path : searchPaths(f)) {
                const QString folder = searchedFolder(f, path);
                if (folder.isEmpty() || (copy && folder != d.entity() && !folder.startsWith(d.entity() + "/")))
                    problems << f + ": " + path;
            }
        }
        EXPECT_TRUE(elves.contains(root + (copy ? "/entity/lib/libtessel_dxfreader.so" : "/modules/libtessel_dxfreader.so")))
            << root.toStdString();
        EXPECT_TRUE(elves.contains(root + (copy ? "/entity/tessel4viewer" : "/電子納品4ビューワ/tessel4viewer"))) << root.toStdString();
        EXPECT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();
    }
    // The program on the medium searches its lib/ only.
    EXPECT_EQ(searchPaths(d.entity() + "/tessel4viewer"), QStringList{"$ORIGIN/lib"});
}

// ldd of the copied program, and of each library, module and plugin of the copy with the copy's
// library folder first (as the program's RPATH gives it to what it opens): every library found
// lies in the copy or is the machine's base system, none is missing. The copy carries a Japanese
// font with its licence. The copy made again is the same, byte for byte.
TEST(ViewerOnMedium, EveryLibraryTheCopyResolvesIsInsideItOrBase) {
    const Delivered& d = delivered();
    ASSERT_TRUE(d.result.ok);
    const QString e = d.entity();
    BaseSystem base;
    QStringList files{e + "/tessel4viewer"};
    QDirIterator it(e, {"*.so", "*.so.*"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) files << it.next();
    EXPECT_GT(files.size(), 30);
    QStringList problems;
    for (const QString& f : files) {
        const auto resolved = BaseSystem::ldd(f, f.endsWith("/tessel4viewer") ? QString() : e + "/lib");
        QStringList paths;
        for (const auto& [name, path] : resolved) paths << path;
        base.learn(paths);
        for (const auto& [name, path] : resolved) {
            if (path.isEmpty())
                problems << f + ": " + name + " not found";
            else if (!inside(path, e) && !base.holds(path))
                problems << f + ": " + name + " => " + path;
        }
    }
    EXPECT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();
    for (const char* own : {"lib/libtessel_dxfreader.so", "lib/libdxflib.so.3", "lib/libexif.so.12", "lib/libjpeg.so.62",
                            "lib/libQt6Widgets.so.6", "plugins/platforms/libqxcb.so", "plugins/imageformats/libqjpeg.so", "qt.conf",
                            "fonts/ipag.ttf", "fonts/IPA_Font_License_Agreement_v1.0.txt"})
        EXPECT_TRUE(QFileInfo::exists(e + "/" + own)) << own;
    // Nothing the base system gives is carried.
    for (const QString& lib : QDir(e + "/lib").entryList(QDir::Files)) EXPECT_FALSE(base.named(lib)) << lib.toStdString();

    TempDir again;
    QDir().mkpath(again.file("Disk1"));
    t4::copy_viewer_to_media(t4::viewer_source_folder(binDir()), again.file("Disk1"), false);
    EXPECT_EQ(treeDigest(again.file("Disk1/VIEWER")), treeDigest(d.disk + "/VIEWER"));
}

// The licence carried with the font is the one the installed font package gives it (the IPA Font
// License of Debian's copyright file, as plain text).
TEST(ViewerOnMedium, TheCarriedFontsLicenceIsTheFontPackages) {
    const Delivered& d = delivered();
    ASSERT_TRUE(d.result.ok);
    const QString copyright = "/usr/share/doc/fonts-ipafont-gothic/copyright";
    ASSERT_TRUE(QFileInfo(copyright).isFile());
    // The stand-alone paragraph "License: IPA-1" and its text, each line indented by one blank and
    // an empty line written " ." (the file's first paragraph names the licence without its text).
    const QStringList lines = QString::fromUtf8(testsupport::readBytes(copyright)).split(u'\n');
    QStringList licence;
    for (qsizetype i = 0; i + 1 < lines.size() && licence.isEmpty(); ++i) {
        if (lines[i] != "License: IPA-1") continue;
        for (qsizetype k = i + 1; k < lines.size() && lines[k].startsWith(u' '); ++k)
            licence << (lines[k] == " ." ? QString() : lines[k].mid(1));
    }
    while (!licence.isEmpty() && licence.last().isEmpty()) licence.removeLast();
    ASSERT_GT(licence.size(), 100);
    EXPECT_EQ(QString::fromUtf8(testsupport::readBytes(d.entity() + "/fonts/IPA_Font_License_Agreement_v1.0.txt")),
              licence.join(u'\n') + u'\n');
    EXPECT_EQ(testsupport::readBytes(d.entity() + "/fonts/ipag.ttf"),
              testsupport::readBytes("/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf"));
}

// The medium mounted under /media, as a desktop mounts a CD, DVD or USB stick, on a machine
// without Qt: the viewer starts from it (no refusal of a drive that is not a fixed disk) and shows
// the drawing with the system's copies of every library it carries hidden and no Qt plugin
// folder. The mounts are made in a mount namespace of the viewer's own: the machine is untouched.
TEST(ViewerOnMedium, StartsFromAFileSystemMountedUnderMedia) {
    const Delivered& d = delivered();
    ASSERT_TRUE(d.result.ok);
    std::string why;
    if (!mountNamespaces(&why)) GTEST_SKIP() << "no mount namespace here (unshare -m needs CAP_SYS_ADMIN): " << why;
    TempDir run;
    const ViewerRun r = runFromMedia(d.disk, run, machineWithout(true));
    EXPECT_EQ(r.exitCode, 0) << r.log.toStdString();
    EXPECT_FALSE(r.log.contains("error #")) << r.log.toStdString();
    EXPECT_TRUE(r.log.contains("read_all_xmldata=true")) << r.log.toStdString();
    EXPECT_TRUE(r.log.contains("drawing_page photo=1 drawing=1 shown=1 pictures=1/1")) << r.log.toStdString();
}

// A machine with neither Qt nor dxflib nor a Japanese font: the viewer started from the medium
// draws the DXF picture of a page, and every text of its window and of the page has its glyphs
// (the font the copy carries). Without that font the same texts are boxes: the fonts were hidden.
TEST(ViewerOnMedium, DrawsDxfAndJapaneseTextWhereTheMachineHasNeither) {
    const DxfDelivered& d = dxfDelivered();
    ASSERT_TRUE(d.ok) << d.why.toStdString();
    std::string why;
    if (!mountNamespaces(&why)) GTEST_SKIP() << "no mount namespace here (unshare -m needs CAP_SYS_ADMIN): " << why;
    static const QRegularExpression glyphs(QStringLiteral("glyphs texts=(\\d+) boxes=(\\d+)"));
    for (const bool carried : {true, false}) {
        SCOPED_TRACE(carried ? "with the carried font" : "without it");
        TempDir run;
        const Medium m = machineWithout(false, carried ? QString() : QString("rm -r /media/usb/Disk1/VIEWER/entity/fonts; "));
        const ViewerRun r = runFromMedia(d.disk, run, m);
        EXPECT_EQ(r.exitCode, 0) << r.log.toStdString();
        EXPECT_TRUE(r.log.contains("drawing_page photo=1 drawing=1 shown=1 pictures=1/1")) << r.log.toStdString();
        const QRegularExpressionMatch g = glyphs.match(r.log);
        ASSERT_TRUE(g.hasMatch()) << r.log.toStdString();
        EXPECT_GE(g.captured(1).toInt(), 5) << r.log.toStdString();
        if (carried)
            EXPECT_EQ(g.captured(2).toInt(), 0) << r.log.toStdString();
        else
            EXPECT_GT(g.captured(2).toInt(), 0) << r.log.toStdString();
    }
}

// A folder with no room for the viewer: the creation stops before the viewer is copied, saying it
// cannot make the delivery, how much the viewer needs and how much there is in the folder chosen
// (not a file of the copy that was never made); the earlier delivery is kept.
TEST(ViewerOnMedium, AFolderWithoutRoomForTheViewerIsToldBeforeCopying) {
    testsupport::SmallDisk disk;
    if (!disk.valid()) GTEST_SKIP() << "no right to mount a small tmpfs here";
    TempDir tmp;
    const QString hozon = disk.path() + "/成果";
    t4::tcreation_options o;
    o.target = hozon + "/Disk1";
    o.exefolder = binDir();
    o.workfolder = tmp.file("work");
    const std::vector<t4::tphotoxml_record> records{
        deliverytest::photo(deliverytest::makeJpeg(tmp.file("p1.jpg")), QStringLiteral("写真"), 1)};
    t4::tdeliveryservices svc = t4::default_delivery_services();
    svc.notice = [](const QString&) {};
    ASSERT_TRUE(t4::seika_sakusei_kouji(o, records, deliverytest::indexC(), svc).ok);
    const QByteArray index = testsupport::readBytes(hozon + "/Disk1/INDEX_C.XML");
    o.viewer = true;
    try {
        t4::seika_sakusei_kouji(o, records, deliverytest::indexC(), svc);
        FAIL() << "expected the full folder to stop the creation";
    } catch (const plat::Error& e) {
        const QString m = e.message();
        EXPECT_TRUE(m.startsWith(QStringLiteral("Error #11411\r電子成果を作成できません。\r"))) << m.toStdString();
        static const QRegularExpression room(
            QStringLiteral("ビューワのコピー（(\\d+) MB）を書き込む空き容量がありません（空き容量 (\\d+) MB）。\r保存先のフォルダ：([^\r]*)\r"));
        const QRegularExpressionMatch r = room.match(m);
        ASSERT_TRUE(r.hasMatch()) << m.toStdString();
        EXPECT_GT(r.captured(1).toInt(), 50);
        EXPECT_LE(r.captured(2).toInt(), 2);
        EXPECT_EQ(r.captured(3), hozon);
        EXPECT_FALSE(m.contains("VIEWER")) << m.toStdString();
    }
    EXPECT_EQ(testsupport::readBytes(hozon + "/Disk1/INDEX_C.XML"), index);
    EXPECT_FALSE(QFileInfo::exists(hozon + "/Disk1/VIEWER"));
}
