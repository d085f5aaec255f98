// A construction delivery carrying the viewer, and the viewer started from it by its launcher
// VIEWER/VIEWER.sh as a receiver starts it: from the delivery's folder, or from a medium mounted
// under /media in a mount namespace of its own (the machine is untouched), with what the machine
// has of its own hidden where asked.
#pragma once

#include "../../delivery/deliveryfixture.h"
#include "delivery/seikasakusei.h"
#include "platform/cp932.h"

#include <QDirIterator>
#include <QProcess>

#include <map>
#include <memory>

namespace mediatest {

using testsupport::TempDir;

inline QString binDir() { return qEnvironmentVariable("TESSEL_BIN_DIR"); }

inline QByteArray drawingDxf() {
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
        t4::tphotoxml_record r =
            deliverytest::photo(deliverytest::makeJpeg(tmp.file("photos/p1.jpg"), 64, 48, 120), QStringLiteral("護岸"), 1);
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
        result = t4::seika_sakusei_kouji(o, {r}, deliverytest::indexC(), svc);
    }
};

inline const Delivered& delivered() {
    static const std::unique_ptr<Delivered> d = std::make_unique<Delivered>();
    return *d;
}

// Copies a folder tree (files and folders; the launcher and the program keep their modes).
inline bool copyTree(const QString& from, const QString& to) {
    QProcess cp;
    cp.start("cp", {"-a", from, to});
    return cp.waitForFinished(120000) && cp.exitStatus() == QProcess::NormalExit && cp.exitCode() == 0;
}

// The delivery as another program may write it: the photo's reference drawing is the DXF file
// itself, so its page holds a DXF picture that the viewer draws through its DXF module.
struct DxfDelivered {
    TempDir tmp;
    QString disk = tmp.file("Disk1");
    bool ok = false;
    QString why;

    DxfDelivered() {
        const Delivered& d = delivered();
        if (!d.result.ok || !copyTree(d.disk, disk)) {
            why = "no delivery to copy";
            return;
        }
        const QDir dra(disk + "/PHOTO/DRA");
        const QStringList tifs = dra.entryList({"*.TIF"}, QDir::Files);
        if (tifs.size() != 1) {
            why = "DRA holds " + dra.entryList(QDir::Files).join(' ');
            return;
        }
        const QString tif = tifs[0], dxf = QFileInfo(tif).completeBaseName() + ".DXF";
        QFile::remove(dra.filePath(tif));
        testsupport::writeBytes(dra.filePath(dxf), drawingDxf());
        QByteArray xml = testsupport::readBytes(disk + "/PHOTO/PHOTO.XML");
        if (!xml.contains(tif.toLatin1())) {
            why = "PHOTO.XML does not name " + tif;
            return;
        }
        xml.replace(tif.toLatin1(), dxf.toLatin1());
        ok = testsupport::writeBytes(disk + "/PHOTO/PHOTO.XML", xml);
    }
};

inline const DxfDelivered& dxfDelivered() {
    static const std::unique_ptr<DxfDelivered> d = std::make_unique<DxfDelivered>();
    return *d;
}

// A 1920×1080 offscreen screen (the platform plugin reads the file name as Latin-1: an ASCII path).
inline QString screenConfig(const TempDir& tmp) {
    const QString config = tmp.file("screen.json");
    testsupport::writeBytes(config, R"({"screens":[{"name":"s1","x":0,"y":0,"width":1920,"height":1080,"logicalDpi":96}]})");
    return config;
}

// The environment of a viewer started as a receiver starts it: no library or plugin folder, the
// user's data folder at home. With check set, the first photo's drawing page is shown, written to
// home/../page.png and logged, and the viewer ends.
inline QProcessEnvironment viewerEnvironment(const QString& home, const QString& screenConfig, bool check,
                                             const std::map<QString, QString>& extra = {}) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* v : {"LD_LIBRARY_PATH", "LD_PRELOAD", "QT_PLUGIN_PATH", "QT_QPA_PLATFORM_PLUGIN_PATH"}) env.remove(v);
    env.insert("QT_QPA_PLATFORM", "offscreen:configfile=" + screenConfig);
    env.insert("XDG_DATA_HOME", home);
    if (check) {
        env.insert("TESSEL_VIEWER_CHECK_DRAWING", "1/1");  // the first photo's drawing
        env.insert("TESSEL_VIEWER_CHECK_PNG", QFileInfo(home).path() + "/page.png");
    }
    for (const auto& [k, v] : extra) env.insert(k, v);
    return env;
}

struct ViewerRun {
    int exitCode = -1;
    QString log;     // the viewer's log, then what the launcher and the viewer wrote
    QString output;  // what they wrote
};

// The viewer's log under home and the output of the process, once it has ended.
inline ViewerRun finishRun(QProcess& p, const QString& home, int waitMs = 120000) {
    ViewerRun r;
    if (!p.waitForFinished(waitMs)) {
        p.kill();
        p.waitForFinished();
    } else {
        r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }
    r.output = QString::fromLocal8Bit(p.readAll());
    r.log = plat::fromCp932(testsupport::readBytes(home + "/hollowmint/tesseldensinouhin3viewer/_log.txt")) +
            QStringLiteral("\n[output]\n") + r.output;
    return r;
}

// Runs program (the launcher, or a shell that ends in it) with the drawing check; home is
// run/home. extra: more variables.
inline ViewerRun runViewer(const QString& program, const QStringList& args, const TempDir& run,
                           const std::map<QString, QString>& extra = {}) {
    QProcess p;
    p.setProcessEnvironment(viewerEnvironment(run.file("home"), screenConfig(run), true, extra));
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForStarted()) return {};
    return finishRun(p, run.file("home"));
}

// Whether this process may make a mount namespace of its own with mounts in it.
inline bool mountNamespaces(std::string* why) {
    QProcess probe;
    probe.start("unshare", {"-m", "sh", "-c", "mount -t tmpfs tessel /media && mkdir /media/usb && mount -t tmpfs tessel /media/usb"});
    const bool ok = probe.waitForFinished(30000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0;
    *why = probe.readAllStandardError().toStdString();
    return ok;
}

// How a copy of Disk1 is put on a medium at /media/usb/Disk1 and its launcher started there.
struct Medium {
    QString options = "rw";  // mount options of the medium's tmpfs
    // The system's copies of every library the copy carries, Qt's plugin folder and dxflib hidden,
    // as on a machine without Qt.
    bool hideLibraries = false;
    // Every font that has Japanese hidden, and the font caches, as on a machine without them.
    bool hideJapaneseFonts = false;
    QString setup;  // more shell lines, run in the namespace before the launcher
    // Shell lines run after the launcher has ended (it then runs as a child, not in the shell's
    // place); the launcher's status is in $status.
    QString after;
};

// A medium that lets no program run, with more shell lines before and after the launcher.
inline Medium noexecMedium(const QString& setup = {}, const QString& after = {}) {
    Medium m;
    m.options = "noexec";
    m.setup = setup;
    m.after = after;
    return m;
}

// A medium on a machine without Qt and dxflib, and with japaneseFonts false without Japanese
// fonts either.
inline Medium machineWithout(bool japaneseFonts, const QString& setup = {}) {
    Medium m;
    m.hideLibraries = true;
    m.hideJapaneseFonts = !japaneseFonts;
    m.setup = setup;
    return m;
}

// The shell line that sets up the medium in a new mount namespace and starts its launcher; the
// Disk1 folder copied is the shell's first argument.
inline QString mediumScript(const Medium& m) {
    QString script = "set -e; mount -t tmpfs tessel /media; mkdir /media/usb; mount -t tmpfs -o " + m.options +
                     " tessel /media/usb; cp -r \"$1\" /media/usb/Disk1; grep -q ' /media/usb ' /proc/self/mountinfo; ";
    if (m.hideJapaneseFonts)
        script += "command -v fc-list >/dev/null || { echo 'no fc-list' >&2; exit 92; }; "
                  "for f in $(fc-list :lang=ja file | sed 's/: *$//'); do mount --bind /dev/null \"$f\"; done; "
                  "mount -t tmpfs tessel /var/cache/fontconfig; "
                  "if [ -n \"$(fc-list :lang=ja)\" ]; then echo 'Japanese fonts still seen' >&2; exit 90; fi; ";
    if (m.hideLibraries)
        script += "sys=/usr/lib/x86_64-linux-gnu; [ -d $sys/qt6 ] && mount -t tmpfs tessel $sys/qt6; "
                  // libpcre2-8 last: mount itself loads it.
                  "for n in $(ls /media/usb/Disk1/VIEWER/entity/lib | grep -v '^libpcre2-8') libpcre2-8.so.0; do "
                  "if [ -e $sys/$n ]; then mount --bind /dev/null $sys/$n; fi; done; "
                  "if [ -s $sys/libdxflib.so.3 ]; then echo 'dxflib still seen' >&2; exit 91; fi; ";
    script += m.setup;
    if (m.after.isEmpty())
        script += "exec sh /media/usb/Disk1/VIEWER/VIEWER.sh";
    else
        script += "set +e; sh /media/usb/Disk1/VIEWER/VIEWER.sh; status=$?; " + m.after + "; exit $status";
    return script;
}

// Starts the launcher of a copy of disk on the medium (not waited for).
inline void startFromMedia(QProcess& p, const QString& disk, const TempDir& run, const Medium& m, bool check,
                           const std::map<QString, QString>& extra = {}) {
    p.setProcessEnvironment(viewerEnvironment(run.file("home"), screenConfig(run), check, extra));
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start("unshare", {"-m", "sh", "-c", mediumScript(m), "sh", disk});
}

// Runs the launcher of a copy of disk on the medium with the drawing check, to its end.
inline ViewerRun runFromMedia(const QString& disk, const TempDir& run, const Medium& m,
                              const std::map<QString, QString>& extra = {}) {
    QProcess p;
    startFromMedia(p, disk, run, m, true, extra);
    if (!p.waitForStarted()) return {};
    return finishRun(p, run.file("home"));
}

// The entries of a folder, hidden ones too.
inline QStringList entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}

}  // namespace mediatest
