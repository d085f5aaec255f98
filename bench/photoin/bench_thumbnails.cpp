// Thumbnails of 200 photos of 4000 x 3000 from a cold page cache, in this process, beside
// vipsthumbnail on the same files at the same size in the same run (one vipsthumbnail per core,
// each with VIPS_CONCURRENCY=1 when pinned). Alternating rounds, on all cores and pinned to the
// same cores (TESSEL_BENCH_CORES=3 for one core), wall and CPU time, medians.
//   bench_photoin [count] [folder] [--rounds n]
// `intake`: the intake's check of each photo (its structure walked and libjpeg decoding it at an
// eighth, hearing its warnings) beside the thumbnail that was all the intake decoded before
// (Qt's reader at the cell size), on one thread, warm cache, time per photo.
//   bench_photoin intake [count] [folder] [--rounds n]
#include "photoin/thumbload.h"
#include "platform/parallel.h"
#include "platform/picturecheck.h"
#include "sidebyside.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

const QSize kBox(160, 120);

void dropCache(const QStringList& files) {
    for (const QString& f : files) {
        const int fd = ::open(QFile::encodeName(f).constData(), O_RDONLY);
        if (fd < 0) continue;
        ::fdatasync(fd);
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
        ::close(fd);
    }
}

QImage photo(int seed) {
    // A photo-like picture: smooth gradients with noise, so the JPEG is not trivially small.
    QImage img(4000, 3000, QImage::Format_RGB32);
    QRandomGenerator rng(seed);
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const int n = int(rng.bounded(24));
            line[x] = qRgb((x / 16 + n + seed) & 255, (y / 12 + n) & 255, ((x + y) / 24 + n) & 255);
        }
    }
    return img;
}

bool ours(const QStringList& files, int threads) {
    const auto images = t4::load_cell_pictures(files, kBox, threads, false);
    for (const QImage& i : images)
        if (i.isNull() || i.width() > kBox.width()) return false;
    return qsizetype(images.size()) == files.size();
}

// vipsthumbnail over the files, split between `procs` processes started at once.
std::vector<std::vector<std::string>> vipsCommands(const QStringList& files, const QString& out, int procs) {
    std::vector<std::vector<std::string>> commands(size_t(std::max(procs, 1)));
    for (size_t p = 0; p < commands.size(); ++p) {
        commands[p] = {"vipsthumbnail", "--size", "160x120", "-o", (out + "/%s.jpg").toStdString()};
        for (qsizetype i = qsizetype(p); i < files.size(); i += qsizetype(commands.size()))
            commands[p].push_back(QFile::encodeName(files[i]).toStdString());
    }
    return commands;
}

}  // namespace

int intake(const QStringList& files, int rounds) {
    std::printf("%lld photos 4000x3000, warm cache, one thread: the intake's check against the thumbnail\n",
                static_cast<long long>(files.size()));
    sidebyside::printHeader(rounds);
    const sidebyside::Result r = sidebyside::alternate(rounds, [&](int side, const sidebyside::Cores& pinned) {
        if (side == 0)
            return sidebyside::runHere(
                [&] {
                    for (const QString& f : files)
                        if (!plat::checkPictureFile(f, plat::PictureDepth::decoded).ok()) return false;
                    return true;
                },
                pinned);
        return sidebyside::runHere([&] { return ours(files, 1); }, pinned);
    });
    sidebyside::print("intake check per " + std::to_string(files.size()) + " photos", "decode+warnings",
                      "Qt thumbnail", r);
    const auto median = [](std::vector<sidebyside::Sample> v) {
        std::sort(v.begin(), v.end(), [](const auto& a, const auto& b) { return a.wallMs < b.wallMs; });
        return v.empty() ? 0.0 : v[v.size() / 2].wallMs;
    };
    std::printf("  per photo, unpinned wall: %.1f ms against %.1f ms\n", median(r.free[0]) / double(files.size()),
                median(r.free[1]) / double(files.size()));
    return r.ok ? 0 : 2;
}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int rounds = 7;
    QStringList plain;
    bool intakeMode = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--rounds") && i + 1 < argc)
            rounds = std::max(std::atoi(argv[++i]), 1);
        else if (i == 1 && !std::strcmp(argv[i], "intake"))
            intakeMode = true;
        else
            plain << QString::fromLocal8Bit(argv[i]);
    }
    const int count = plain.size() > 0 ? plain[0].toInt() : intakeMode ? 50 : 200;
    QTemporaryDir tmp;
    const QString folder = plain.size() > 1 ? plain[1] : tmp.path();
    QDir().mkpath(folder + "/thumbs");
    QStringList files;
    for (int i = 0; i < count; ++i) files << folder + QString("/P%1.jpg").arg(i, 4, 10, QLatin1Char('0'));
    QStringList missing;
    for (const QString& f : files)
        if (!QFile::exists(f)) missing << f;
    if (!missing.isEmpty()) {
        std::printf("making %lld photos of 4000x3000 ...\n", static_cast<long long>(missing.size()));
        std::fflush(stdout);
        const int parts = plat::partsFor(missing.size(), 1);
        plat::runParts(parts, [&](int part) {
            for (qsizetype i = part; i < missing.size(); i += parts)
                photo(int(qHash(missing[i]) & 0xff)).save(missing[i], "JPG", 90);
        });
    }
    if (intakeMode) return intake(files, rounds);
    if (QStandardPaths::findExecutable(QStringLiteral("vipsthumbnail")).isEmpty()) {
        // Our side alone, once: nothing to time it beside.
        std::printf("vipsthumbnail (libvips-tools) not installed: no reference to time beside\n");
        return ours(files, 0) ? 77 : 2;
    }
    const int cores = QThread::idealThreadCount();
    const std::vector<std::string> oneThreadEach = sidebyside::environWith({"VIPS_CONCURRENCY=1"});
    std::printf("%d photos 4000x3000 -> 160x120, cold cache, %d cores\n", count, cores);
    sidebyside::printHeader(rounds);
    const sidebyside::Result r = sidebyside::alternate(rounds, [&](int side, const sidebyside::Cores& pinned) {
        dropCache(files);
        const int n = pinned.empty() ? 0 : int(pinned.size());
        if (side == 0) return sidebyside::runHere([&] { return ours(files, n); }, pinned);
        return sidebyside::runProcesses(vipsCommands(files, folder + "/thumbs", n ? n : cores), pinned,
                                        n ? oneThreadEach : std::vector<std::string>{});
    });
    sidebyside::print("thumbnails, cold cache", "tessel", "vipsthumbnail", r);
    if (!r.ok) return 2;
    return 0;
}
