// Thumbnails of 200 photos of 4000 x 3000 from a cold page cache, on one core and on all cores,
// beside vipsthumbnail on the same files at the same size in the same run. Rounds alternate
// ours and vipsthumbnail; medians of wall time and of CPU time (user+sys: our process's own
// getrusage delta, vipsthumbnail's from its reaped children).
//   bench_photoin [count] [folder] [--rounds n] [--core c]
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
#include <sys/resource.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <tuple>
#include <vector>

namespace {

const QSize kBox(160, 120);

struct Timing {
    double wall = 0;  // ms
    double cpu = 0;   // ms, user + sys
};

double cpuMs(int who) {
    rusage ru{};
    getrusage(who, &ru);
    return (ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) * 1e3 + (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e3;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

void dropCache(const QStringList& files) {
    for (const QString& f : files) {
        const int fd = ::open(QFile::encodeName(f).constData(), O_RDONLY);
        if (fd < 0) continue;
        ::fdatasync(fd);
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
        ::close(fd);
    }
}

void pinToOneCore(bool one, cpu_set_t& saved, int core) {
    if (one) {
        sched_getaffinity(0, sizeof(saved), &saved);
        cpu_set_t set;
        CPU_ZERO(&set);
        CPU_SET(core, &set);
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

Timing runOurs(const QStringList& files, int threads) {
    dropCache(files);
    QElapsedTimer t;
    const double cpu0 = cpuMs(RUSAGE_SELF);
    t.start();
    const auto images = t4::load_cell_pictures(files, kBox, threads, false);
    const Timing r{t.nsecsElapsed() / 1e6, cpuMs(RUSAGE_SELF) - cpu0};
    for (const QImage& i : images)
        if (i.isNull() || i.width() > kBox.width()) std::fprintf(stderr, "bad thumbnail\n");
    return r;
}

Timing runVips(const QStringList& files, const QString& out, int procs, int core) {
    const bool oneCore = core >= 0;
    dropCache(files);
    QElapsedTimer t;
    const double cpu0 = cpuMs(RUSAGE_CHILDREN);
    t.start();
    std::vector<std::unique_ptr<QProcess>> running;
    for (int p = 0; p < procs; ++p) {
        QStringList args{"--size", "160x120", "-o", out + "/%s.jpg"};
        for (int i = p; i < files.size(); i += procs) args << files[i];
        auto proc = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (oneCore) {
            env.insert("VIPS_CONCURRENCY", "1");
            args = QStringList{"-c", QString::number(core), "vipsthumbnail"} + args;
        }
        proc->setProcessEnvironment(env);
        proc->start(oneCore ? "taskset" : "vipsthumbnail", args);
        running.push_back(std::move(proc));
    }
    for (auto& p : running) p->waitForFinished(-1);
    const double wall = t.nsecsElapsed() / 1e6;
    return {wall, cpuMs(RUSAGE_CHILDREN) - cpu0};
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int rounds = 1, core = 0;
    QStringList plain;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--rounds") && i + 1 < argc)
            rounds = std::max(std::atoi(argv[++i]), 1);
        else if (!std::strcmp(argv[i], "--core") && i + 1 < argc)
            core = std::atoi(argv[++i]);
        else
            plain << QString::fromLocal8Bit(argv[i]);
    }
    const int count = plain.size() > 0 ? plain[0].toInt() : 200;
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
    const int cores = QThread::idealThreadCount();
    // Per row: our wall, our CPU, vips wall, vips CPU.
    std::vector<double> one[4], all[4];
    for (int round = 0; round < rounds; ++round) {
        cpu_set_t saved;
        pinToOneCore(true, saved, core);
        const Timing o1 = runOurs(files, 1);
        pinToOneCore(false, saved, core);
        const Timing v1 = runVips(files, folder + "/thumbs", 1, core);
        const Timing oN = runOurs(files, 0);
        const Timing vN = runVips(files, folder + "/thumbs", cores, -1);
        for (auto [rows, o, v] : {std::tuple{one, o1, v1}, std::tuple{all, oN, vN}}) {
            rows[0].push_back(o.wall);
            rows[1].push_back(o.cpu);
            rows[2].push_back(v.wall);
            rows[3].push_back(v.cpu);
        }
    }
    std::printf("%d photos 4000x3000 -> 160x120, cold cache, medians of %d alternating rounds\n", count, rounds);
    std::printf("%-10s %21s %21s %21s %21s %7s %7s\n", "", "tessel wall", "tessel CPU", "vipsthumbnail wall",
                "vipsthumbnail CPU", "wall", "CPU");
    for (auto [name, rows] : {std::pair{"one core", one}, std::pair{"all cores", all}}) {
        double m[4];
        for (int i = 0; i < 4; ++i) m[i] = median(rows[i]);
        std::printf("%-10s %8.0f ms (%5.1f/ph) %8.0f ms (%5.1f/ph) %8.0f ms (%5.1f/ph) %8.0f ms (%5.1f/ph) %6.2fx %6.2fx\n",
                    name, m[0], m[0] / count, m[1], m[1] / count, m[2], m[2] / count, m[3], m[3] / count, m[2] / m[0],
                    m[3] / m[1]);
    }
    std::printf("(ratios: vipsthumbnail over tessel; above 1 means tessel is ahead; %d cores)\n", cores);
    return 0;
}
