// Opening a delivery of many photos (all its XML read in this process) beside a streaming libxml2
// SAX parse of its PHOTO.XML in this process: alternating rounds, unpinned and pinned, wall and
// CPU time; `xmllint --stream` of the same file as a whole process for scale. Then the first
// thumbnail page, and turning thumbnail pages of 20 photos once their reduced copies exist.
//   bench_viewer [photos] [folder] [rounds]   (the delivery is kept in folder when one is given;
//   "" for a temporary folder)
#include "fixturedelivery.h"
#include "sidebyside.h"
#include "viewer/loader.h"
#include "viewer/pictures.h"
#include "viewer/viewersettings.h"
#include "views/deliverystate.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <libxml/parser.h>

#include <cstdio>

namespace {

// A streaming parse that looks at every element and every piece of text, keeping nothing.
bool saxParse(const QString& path) {
    xmlSAXHandler h{};
    h.startElement = [](void* ctx, const xmlChar*, const xmlChar**) { ++*static_cast<long*>(ctx); };
    h.characters = [](void* ctx, const xmlChar*, int len) { *static_cast<long*>(ctx) += len; };
    long seen = 0;
    return xmlSAXUserParseFile(&h, &seen, QFile::encodeName(path).constData()) == 0 && seen > 0;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toLocal8Bit());
    QGuiApplication app(argc, argv);
    const int count = argc > 1 ? std::max(20, atoi(argv[1])) : 10000;

    QTemporaryDir temp;
    const QString root = argc > 2 && *argv[2] ? QString::fromLocal8Bit(argv[2]) : temp.path();
    struct Dir {
        QString p;
        QString path() const { return p; }
    } dir{root};
    std::vector<fixture::photo> photos(static_cast<size_t>(count));
    const QString index = fixture::writeDelivery(dir.path(), {});
    const QString disk = QFileInfo(index).absolutePath();
    fixture::writeText(disk + QStringLiteral("/INDEX_C.XML"), fixture::indexC(QStringLiteral("ベンチ工事"), true));
    fixture::writeText(disk + QStringLiteral("/PHOTO/PHOTO.XML"), fixture::photoXml(photos));
    // Photos of 1600 × 1200 with EXIF thumbnails; the file of photo n is photo n mod 40.
    QStringList files;
    for (int i = 1; i <= 40; ++i) {
        const QString f = disk + QStringLiteral("/PHOTO/PIC/P%1.JPG").arg(i, 7, 10, QLatin1Char('0'));
        testjpeg::write(f, 1600, 1200, QStringLiteral("2008:02:26 10:00:00"), true, QColor::fromHsv((i * 9) % 360, 120, 200));
        files << f;
    }
    for (int i = 41; i <= count; ++i)
        QFile::copy(files[(i - 1) % 40], disk + QStringLiteral("/PHOTO/PIC/P%1.JPG").arg(i, 7, 10, QLatin1Char('0')));

    viewer::get_data_folders();
    viewer::settings_file_path();

    const int rounds = argc > 3 ? std::max(1, atoi(argv[3])) : 7;
    const QString photoXml = disk + QStringLiteral("/PHOTO/PHOTO.XML");
    viewer::deliverystate d;
    viewer::loaderhooks hooks = viewer::default_loaderhooks(viewer::folders().userdatafolder);
    bool ok = true;
    sidebyside::printHeader(rounds);
    const auto read = sidebyside::alternate(rounds, [&](int side, const std::vector<int>& cpus) {
        if (side == 1) return sidebyside::runHere([&] { return saxParse(photoXml); }, cpus);
        d.clear();
        return sidebyside::runHere([&] { return ok = viewer::read_all_xmldata(d, index, hooks); }, cpus);
    });
    sidebyside::print(QStringLiteral("opening a delivery of %1 photos, in-process").arg(count).toStdString(),
                      "tessel", "SAX", read);
    std::vector<double> lintWall, lintCpu, lintRss;
    const std::string xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint")).toStdString();
    for (int r = 0; r < rounds; ++r) {
        const sidebyside::Sample s = sidebyside::runProcess({xmllint, "--stream", photoXml.toStdString()}, {});
        lintWall.push_back(s.wallMs);
        lintCpu.push_back(s.cpuMs);
        lintRss.push_back(s.rssMb);
    }
    std::printf("  xmllint --stream PHOTO.XML, whole process: wall %.1f ms, CPU %.1f ms, peak RSS %.1f MB\n",
                sidebyside::median(lintWall), sidebyside::median(lintCpu), sidebyside::median(lintRss));
    QElapsedTimer t;

    // First page of the default grid: 3 rows × 2 columns, slots about 150 × 112 pixels.
    t.restart();
    int shown = 0;
    for (int k = 0; k < 6 && k < int(d.xmlphotofunc.xmlsdata.size()); ++k) {
        QString path;
        if (!viewer::getfullpicdrafilemei(d, d.xmlphotofunc.xmlsdata[size_t(k)].syasinfilemei, path)) continue;
        shown += !viewer::thumbnail_picture(path, QSize(150, 112), viewer::reducedcopy_folder(), 5).isNull();
    }
    const double firstPageMs = t.nsecsElapsed() / 1e6;

    // Pages of 20 photos in slots of 200 × 150 (larger than the EXIF thumbnail): reduced copies.
    auto page20 = [&](int first) {
        int n = 0;
        for (int k = first; k < first + 20 && k < int(d.xmlphotofunc.xmlsdata.size()); ++k) {
            QString path;
            if (viewer::getfullpicdrafilemei(d, d.xmlphotofunc.xmlsdata[size_t(k)].syasinfilemei, path))
                n += !viewer::thumbnail_picture(path, QSize(200, 150), viewer::reducedcopy_folder(), 5).isNull();
        }
        return n;
    };
    t.restart();
    page20(0);
    const double makeCopiesMs = t.nsecsElapsed() / 1e6;
    t.restart();
    const int turned = page20(0);
    const double turnMs = t.nsecsElapsed() / 1e6;

    std::printf("\nphotos %d, read %s\n", count, ok && read.ok ? "ok" : "FAILED");
    std::printf("first thumbnail page (%d)    %9.1f ms\n", shown, firstPageMs);
    std::printf("page of 20, copies made     %9.1f ms\n", makeCopiesMs);
    std::printf("page of 20, copies exist(%d) %9.1f ms\n", turned, turnMs);
    return ok ? 0 : 1;
}
