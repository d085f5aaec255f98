// Thumbnails of 200 photos of 4000 x 3000 from a cold page cache, on one core and on all cores,
// beside vipsthumbnail on the same files at the same size in the same run.
//   bench_photoin [count] [folder]
#include "photoin/thumbload.h"
#include "platform/parallel.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <cstdio>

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

void pinToOneCore(bool one, cpu_set_t& saved) {
    if (one) {
        sched_getaffinity(0, sizeof(saved), &saved);
        cpu_set_t set;
        CPU_ZERO(&set);
        CPU_SET(0, &set);
        sched_setaffinity(0, sizeof(set), &set);
    } else {
        sched_setaffinity(0, sizeof(saved), &saved);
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

double runOurs(const QStringList& files, int threads) {
    dropCache(files);
    QElapsedTimer t;
    t.start();
    const auto images = t4::load_cell_pictures(files, kBox, threads, false);
    const double ms = t.nsecsElapsed() / 1e6;
    for (const QImage& i : images)
        if (i.isNull() || i.width() > kBox.width()) std::fprintf(stderr, "bad thumbnail\n");
    return ms;
}

double runVips(const QStringList& files, const QString& out, int procs, bool oneCore) {
    dropCache(files);
    QElapsedTimer t;
    t.start();
    std::vector<std::unique_ptr<QProcess>> running;
    for (int p = 0; p < procs; ++p) {
        QStringList args{"--size", "160x120", "-o", out + "/%s.jpg"};
        for (int i = p; i < files.size(); i += procs) args << files[i];
        auto proc = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (oneCore) {
            env.insert("VIPS_CONCURRENCY", "1");
            args = QStringList{"-c", "0", "vipsthumbnail"} + args;
        }
        proc->setProcessEnvironment(env);
        proc->start(oneCore ? "taskset" : "vipsthumbnail", args);
        running.push_back(std::move(proc));
    }
    for (auto& p : running) p->waitForFinished(-1);
    return t.nsecsElapsed() / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 200;
    QTemporaryDir tmp;
    const QString folder = argc > 2 ? QString::fromLocal8Bit(argv[2]) : tmp.path();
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
    const int cores = QThread::idealThreadCount();
    cpu_set_t saved;
    pinToOneCore(true, saved);
    const double ours1 = runOurs(files, 1);
    pinToOneCore(false, saved);
    const double vips1 = runVips(files, folder + "/thumbs", 1, true);
    const double oursN = runOurs(files, 0);
    const double vipsN = runVips(files, folder + "/thumbs", cores, false);
    std::printf("%d photos 4000x3000 -> 160x120, cold cache\n", count);
    std::printf("one core : tessel %8.0f ms (%5.1f ms/photo)   vipsthumbnail %8.0f ms (%5.1f ms/photo)   ratio %.2f\n",
                ours1, ours1 / count, vips1, vips1 / count, vips1 / ours1);
    std::printf("%d cores  : tessel %8.0f ms (%5.1f ms/photo)   vipsthumbnail %8.0f ms (%5.1f ms/photo)   ratio %.2f\n",
                cores, oursN, oursN / count, vipsN, vipsN / count, vipsN / oursN);
    return 0;
}
