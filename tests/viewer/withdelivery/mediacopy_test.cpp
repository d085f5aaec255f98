// The viewer a delivery carries on its first medium, started from there: it opens the delivery
// and shows a drawing, loading nothing from outside the copy but the receiving machine's base
// system (cmake/viewerbase.txt).
#include "../../delivery/deliveryfixture.h"
#include "delivery/seikasakusei.h"
#include "delivery/viewercopy.h"
#include "platform/cp932.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <map>
#include <memory>

using namespace deliverytest;
using testsupport::TempDir;

namespace {

QString binDir() { return qEnvironmentVariable("TESSEL_BIN_DIR"); }

QByteArray drawingDxf() {
    const QStringList p = {"0", "SECTION", "2", "ENTITIES",
                           "0", "LINE", "8", "0", "10", "0", "20", "0", "30", "0", "11", "100", "21", "50", "31", "0",
                           "0", "LINE", "8", "0", "10", "0", "20", "50", "30", "0", "11", "100", "21", "0", "31", "0",
                           "0", "CIRCLE", "8", "0", "10", "50", "20", "25", "30", "0", "40", "20",
                           "0", "ENDSEC", "0", "EOF"};
    return (p.join("\n") + "\n").toLatin1();
}

// One construction delivery with the viewer, made once: a photo whose reference drawing is a
// DXF file (delivered as its TIFF copy).
struct Delivered {
    TempDir tmp;
    QString disk = tmp.file("納品/Disk1");
    t4::tcreation_result result;
    QString entity() const { return disk + "/VIEWER/entity"; }

    Delivered() {
        QDir().mkpath(tmp.file("photos"));
        const QString dxf = tmp.file("photos/平面図.dxf");
        testsupport::writeBytes(dxf, drawingDxf());
        t4::tphotoxml_record r = photo(makeJpeg(tmp.file("photos/p1.jpg"), 64, 48, 120), QStringLiteral("護岸"), 1);
        r.sankouzufilenamelist = {dxf};
        r.sankouzunihongofilenamelist = {QStringLiteral("平面図")};
        r.sankouzutitlelist = {QStringLiteral("平面図")};
        t4::tcreation_options o;
        o.target = disk;
        o.exefolder = binDir();
        o.workfolder = tmp.path();
        o.mediumItem = 3;  // その他: typed capacity
        o.typedCapacity = 700;
        o.viewer = true;
        t4::tdeliveryservices svc = t4::default_delivery_services();
        svc.notice = [](const QString&) {};
        result = t4::seika_sakusei_kouji(o, {r}, indexC(), svc);
    }
};

const Delivered& delivered() {
    static const std::unique_ptr<Delivered> d = std::make_unique<Delivered>();
    return *d;
}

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

// Runs the medium's launcher VIEWER/VIEWER.sh with the page check asked for; the environment
// names no library or plugin folder. extra: more variables.
struct ViewerRun {
    int exitCode = -1;
    QString log;
};
ViewerRun runViewer(const QString& program, const QStringList& args, const QString& home, const QString& screenConfig,
              const QString& png, const std::map<QString, QString>& extra = {}) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* v : {"LD_LIBRARY_PATH", "LD_PRELOAD", "QT_PLUGIN_PATH", "QT_QPA_PLATFORM_PLUGIN_PATH"}) env.remove(v);
    env.insert("QT_QPA_PLATFORM", "offscreen:configfile=" + screenConfig);
    env.insert("XDG_DATA_HOME", home);
    env.insert("TESSEL_VIEWER_CHECK_DRAWING", "1/1");  // the first photo's drawing
    env.insert("TESSEL_VIEWER_CHECK_PNG", png);
    for (const auto& [k, v] : extra) env.insert(k, v);
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    ViewerRun r;
    if (!p.waitForStarted() || !p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
    } else {
        r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }
    r.log = plat::fromCp932(testsupport::readBytes(home + "/hollowmint/tesseldensinouhin3viewer/_log.txt")) +
            QStringLiteral("\n[output]\n") + QString::fromLocal8Bit(p.readAll());
    return r;
}

// A 1920×1080 offscreen screen (the platform plugin reads the file name as Latin-1: an ASCII path).
QString screenConfig(const TempDir& tmp) {
    const QString config = tmp.file("screen.json");
    testsupport::writeBytes(config, R"({"screens":[{"name":"s1","x":0,"y":0,"width":1920,"height":1080,"logicalDpi":96}]})");
    return config;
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
    const QString png = run.file("page.png");
    const ViewerRun r = runViewer("/bin/sh", {d.disk + "/VIEWER/VIEWER.sh"}, run.file("home"), screenConfig(run), png,
                            {{"LD_DEBUG", "files"}, {"LD_DEBUG_OUTPUT", run.file("ld")}});
    EXPECT_EQ(r.exitCode, 0) << r.log.toStdString();
    EXPECT_TRUE(r.log.contains("read_all_xmldata=true")) << r.log.toStdString();
    EXPECT_TRUE(r.log.contains("drawing_page photo=1 drawing=1 shown=1 pictures=1/1")) << r.log.toStdString();
    EXPECT_FALSE(QImage(png).isNull());

    // What the loader opened, from its own account.
    BaseSystem base;
    QStringList loaded, outside;
    static const QRegularExpression init(QStringLiteral("calling init: (\\S+)"));
    for (const QString& f : QDir(run.path()).entryList({"ld.*"}, QDir::Files)) {
        auto it = init.globalMatch(QString::fromLocal8Bit(testsupport::readBytes(run.file(f))));
        while (it.hasNext()) loaded << it.next().captured(1);
    }
    ASSERT_FALSE(loaded.isEmpty());
    base.learn(loaded);
    for (const QString& path : loaded)
        if (!inside(path, d.entity()) && !base.holds(path)) outside << path;
    EXPECT_TRUE(outside.isEmpty()) << outside.join(' ').toStdString();
    // Qt, the platform plugin and the TIFF reader came from the copy.
    for (const char* own : {"/lib/libQt6Core.so.6", "/plugins/platforms/libqoffscreen.so", "/plugins/imageformats/libqtiff.so",
                            "/lib/libtiff.so.6"}) {
        bool found = false;
        for (const QString& path : loaded) found = found || path.endsWith(QString::fromLatin1(own));
        EXPECT_TRUE(found) << own << " not loaded";
    }
}

// ldd of the copied program, and of each library, module and plugin of the copy with the copy's
// library folder first (as the program's RPATH gives it to what it opens): every library found
// lies in the copy or is the machine's base system, none is missing. The copy made again is the
// same, byte for byte.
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
                            "lib/libQt6Widgets.so.6", "plugins/platforms/libqxcb.so", "plugins/imageformats/libqjpeg.so", "qt.conf"})
        EXPECT_TRUE(QFileInfo::exists(e + "/" + own)) << own;
    // Nothing the base system gives is carried.
    for (const QString& lib : QDir(e + "/lib").entryList(QDir::Files)) EXPECT_FALSE(base.named(lib)) << lib.toStdString();

    TempDir again;
    QDir().mkpath(again.file("Disk1"));
    t4::copy_viewer_to_media(t4::viewer_source_folder(binDir()), again.file("Disk1"), false);
    EXPECT_EQ(treeDigest(again.file("Disk1/VIEWER")), treeDigest(d.disk + "/VIEWER"));
}

// The medium mounted under /media, as a desktop mounts a CD, DVD or USB stick, on a machine
// without Qt: the viewer starts from it (no refusal of a drive that is not a fixed disk) and shows
// the drawing with the system's copies of every library it carries hidden and no Qt plugin
// folder. The mounts are made in a mount namespace of the viewer's own: the machine is untouched.
namespace {

// Whether this process may make a mount namespace of its own with mounts in it.
bool mountNamespaces(std::string* why) {
    QProcess probe;
    probe.start("unshare", {"-m", "sh", "-c", "mount -t tmpfs tessel /media && mkdir /media/usb && mount -t tmpfs tessel /media/usb"});
    const bool ok = probe.waitForFinished(30000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0;
    *why = probe.readAllStandardError().toStdString();
    return ok;
}

// Runs the launcher of a copy of the medium at /media/usb/Disk1, on a tmpfs mounted with
// options, in a mount namespace of its own; with hideQt the system's copies of every library
// the copy carries and Qt's plugin folder are hidden first, as on a machine without Qt.
ViewerRun runFromMedia(const QString& disk, const TempDir& run, const QString& options, bool hideQt,
                       const std::map<QString, QString>& extra = {}) {
    QString script = "set -e; mount -t tmpfs tessel /media; mkdir /media/usb; mount -t tmpfs -o " + options +
                     " tessel /media/usb; cp -r \"$1\" /media/usb/Disk1; grep -q ' /media/usb ' /proc/self/mountinfo; ";
    if (hideQt)
        script += "sys=/usr/lib/x86_64-linux-gnu; [ -d $sys/qt6 ] && mount -t tmpfs tessel $sys/qt6; "
                  // libpcre2-8 last: mount itself loads it.
                  "for n in $(ls /media/usb/Disk1/VIEWER/entity/lib | grep -v '^libpcre2-8') libpcre2-8.so.0; do "
                  "if [ -e $sys/$n ]; then mount --bind /dev/null $sys/$n; fi; done; ";
    script += "exec sh /media/usb/Disk1/VIEWER/VIEWER.sh";
    return runViewer("unshare", {"-m", "sh", "-c", script, "sh", disk}, run.file("home"), screenConfig(run), run.file("page.png"),
                     extra);
}

}  // namespace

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
    const ViewerRun r = runFromMedia(d.disk, run, "rw", true);
    EXPECT_EQ(r.exitCode, 0) << r.log.toStdString();
    EXPECT_FALSE(r.log.contains("error #")) << r.log.toStdString();
    EXPECT_TRUE(r.log.contains("read_all_xmldata=true")) << r.log.toStdString();
    EXPECT_TRUE(r.log.contains("drawing_page photo=1 drawing=1 shown=1 pictures=1/1")) << r.log.toStdString();
}

// A medium that keeps no execute permission (mounted noexec; a FAT stick keeps none either): the
// launcher runs a copy of the viewer from a temporary folder, told the delivery's index file, and
// removes the copy afterwards.
TEST(ViewerOnMedium, StartsFromAMediumWithoutExecutePermission) {
    const Delivered& d = delivered();
    ASSERT_TRUE(d.result.ok);
    std::string why;
    if (!mountNamespaces(&why)) GTEST_SKIP() << "no mount namespace here (unshare -m needs CAP_SYS_ADMIN): " << why;
    TempDir run;
    QDir().mkpath(run.file("tmp"));
    QDir().mkpath(run.file("runtime"));
    QFile::setPermissions(run.file("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Qt's own runtime folder elsewhere: the temporary folder holds only what the launcher makes.
    const ViewerRun r =
        runFromMedia(d.disk, run, "noexec", false, {{"TMPDIR", run.file("tmp")}, {"XDG_RUNTIME_DIR", run.file("runtime")}});
    EXPECT_EQ(r.exitCode, 0) << r.log.toStdString();
    EXPECT_TRUE(r.log.contains("paramstr(1)))))=/media/usb/Disk1/INDEX_C.XML")) << r.log.toStdString();
    EXPECT_TRUE(r.log.contains("drawing_page photo=1 drawing=1 shown=1 pictures=1/1")) << r.log.toStdString();
    const QDir left(run.file("tmp"));
    EXPECT_TRUE(left.exists() && left.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System).isEmpty())
        << left.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System).join(u' ').toStdString();
}
