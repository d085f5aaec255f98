// Writes and reads a 10000-photo ledger with a 500-node tree and every delivery record, beside
// references doing the same conversion with glibc: opening it as a whole process against
// `iconv -f CP932 -t UTF-8` of the same file; opening it in-process against reading the file and
// converting it with iconv(3); saving it in-process against iconv(3) and QSaveFile. Each pair
// runs in alternating rounds, unpinned and pinned to the same cores, with wall and CPU time.
// The photos exist, as they do in real use, and their folder is over 3 s old when saves are timed.
// Usage: bench_ledger [photos] [rounds]; bench_ledger --open <ledger> <program folder> [times] opens
// one (the last of [times] opens in one process); bench_ledger --save <ledger> <program folder>
// [times] opens one and saves it over itself [times] times, printing the median CPU and wall
// time of a save and its page faults, to profile the save alone.
#include "entry/deliveryrecords.h"
#include "ledger/entrydelivery.h"
#include "ledger/ledgerfile.h"
#include "ledger/ledgerservices.h"
#include "ledger/ledgerstate.h"
#include "platform/startupheap.h"
#ifdef TESSEL_HAVE_ENTRY_FIXTURE
#include "entry/deliveryfixture.h"
#endif

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QThread>

#include "sidebyside.h"

#include <algorithm>
#include <climits>
#include <iconv.h>
#include <cstdio>
#include <vector>

using namespace t4;

namespace {

// The child of the whole-process rounds: one ledger opened as the program opens it, on the heap
// the program's start sets up, and left at the end as the program leaves it.
int openOnce(const QString& file, const QString& exefolder, int times) {
    plat::growHeapForStartup();
    if (qEnvironmentVariableIsSet("TESSEL_BENCH_SERIAL")) ledgerReadAheadFrom = INT_MAX;
    LedgerServices svc;
    for (int n = 1; n < times; ++n) {  // earlier opens in this process, to profile the open alone
        LedgerState st;
        st.exefolder = exefolder;
        st.delivery = std::make_unique<EntryDelivery>(std::make_unique<tdeliveryrecords>());
        if (!mototyouopenn(st, file, svc)) return 1;
    }
    LedgerState st;
    st.exefolder = exefolder;
    st.delivery = std::make_unique<EntryDelivery>(std::make_unique<tdeliveryrecords>());
    const int code = mototyouopenn(st, file, svc) && st.photos.sdatasuu > 0 ? 0 : 1;
    st.photos.abandonAtExit();  // as the program ends
    return code;
}

// Opens the ledger, then saves it over itself `times` times as the program saves it.
int saveTimes(const QString& file, const QString& exefolder, int times) {
    plat::growHeapForStartup();
    if (qEnvironmentVariableIsSet("TESSEL_BENCH_SERIAL")) ledgerReadAheadFrom = ledgerWriteInPartsFrom = INT_MAX;
    LedgerServices svc;
    LedgerState st;
    st.exefolder = exefolder;
    st.delivery = std::make_unique<EntryDelivery>(std::make_unique<tdeliveryrecords>());
    if (!mototyouopenn(st, file, svc)) return 1;
    std::vector<double> cpu, wall, faults;
    for (int n = 0; n < times; ++n) {
        rusage a{}, b{};
        getrusage(RUSAGE_SELF, &a);
        const double t0 = sidebyside::nowMs();
        mototyousavee(st, file, true, svc);
        wall.push_back(sidebyside::nowMs() - t0);
        getrusage(RUSAGE_SELF, &b);
        cpu.push_back(sidebyside::cpuMsOf(b) - sidebyside::cpuMsOf(a));
        faults.push_back(double(b.ru_minflt - a.ru_minflt));
    }
    std::printf("%d saves, medians: CPU %.2f ms, wall %.2f ms, %.0f page faults\n", times, sidebyside::median(cpu),
                sidebyside::median(wall), sidebyside::median(faults));
    st.photos.abandonAtExit();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc > 3 && QByteArray(argv[1]) == "--open")
        return openOnce(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                        argc > 4 ? std::max(atoi(argv[4]), 1) : 1);
    if (argc > 3 && QByteArray(argv[1]) == "--save")
        return saveTimes(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                         argc > 4 ? std::max(atoi(argv[4]), 1) : 1);
    plat::growHeapForStartup();  // the program's heap, as its start sets it up
    // TESSEL_BENCH_SERIAL=1: records read and written on this thread only, to compare.
    if (qEnvironmentVariableIsSet("TESSEL_BENCH_SERIAL")) ledgerReadAheadFrom = ledgerWriteInPartsFrom = INT_MAX;
    const int photos = std::min(argc > 1 ? atoi(argv[1]) : 9999, PhotoArray::kCapacity) / 3 * 3;
    const int rounds = std::max(argc > 2 ? atoi(argv[2]) : 7, 1);
    QTemporaryDir tmp;
    // TESSEL_BENCH_KEEP=1 keeps the ledger and its photos, to profile `--open` alone.
    if (qEnvironmentVariableIsSet("TESSEL_BENCH_KEEP")) {
        tmp.setAutoRemove(false);
        std::printf("ledger kept in %s\n", qPrintable(tmp.path()));
    }
    const QString work = tmp.filePath(QStringLiteral("テッセル電子納品4データ"));
    QDir().mkpath(work + QStringLiteral("/成果元帳"));
    QDir().mkpath(tmp.filePath("photos"));
    LedgerServices svc;

    LedgerState st;
    st.exefolder = tmp.filePath("exe");
    st.workfolder = work;
    st.worktype = 1;
    auto recs = std::make_unique<tdeliveryrecords>();
#ifdef TESSEL_HAVE_ENTRY_FIXTURE
    entryfixture::fill_construction_records(*recs, 3);
    st.worktype = 3;
#endif
    st.delivery = std::make_unique<EntryDelivery>(std::move(recs));

    // 500 nodes: 1 root, 9 categories, 49 work types under each of 5 of them, one kind each.
    TreeNode* root = st.tree.addChild(nullptr, QStringLiteral("工事"));
    std::vector<TreeNode*> leaves;
    for (int k = 0; k < 9 && st.tree.count() < 500; ++k) {
        TreeNode* kubun = st.tree.addChild(root, QStringLiteral("区分%1").arg(k));
        for (int w = 0; w < 49 && st.tree.count() < 499; ++w) {
            TreeNode* kousyu = st.tree.addChild(kubun, QStringLiteral("工種%1-%2").arg(k).arg(w));
            leaves.push_back(st.tree.addChild(kousyu, QStringLiteral("種別%1-%2").arg(k).arg(w)));
        }
    }
    for (int n = 1; n <= photos; n += 3) st.photos.append_page();
    for (int n = 1; n <= photos; ++n) {
        tsdata& d = *st.photos.sdata(n);
        d.filename = tmp.filePath(QStringLiteral("photos/IMG_%1.JPG").arg(n, 5, 10, QLatin1Char('0')));
        QFile f(d.filename);
        if (!f.open(QIODevice::WriteOnly)) return 1;
        f.write("x");
        TreeNode* leaf = leaves[static_cast<size_t>(n) % leaves.size()];
        d.kousyuno = st.tree.absoluteIndex(leaf);
        leaf->data->alist.append(d.filename);
        d.nihongofilename = QStringLiteral("写真%1").arg(n);
        d.title = QStringLiteral("掘削状況 測点No.%1").arg(n);
        d.satueikasyo = QStringLiteral("測点No.%1+5.0").arg(n);
        d.satueibi = 44000 + n % 300;
        d.kanriti = QStringLiteral("幅：設計値1,000 実測値1,002");
        d.daibunrui = QStringLiteral("工事");
        d.kubun = leaf->parent()->parent()->text;
        d.othersmemolist = {QStringLiteral("請負者説明文：説明%1").arg(n)};
    }
    QElapsedTimer sincePhotos;  // the photos' folder last changed now
    sincePhotos.start();
    const QString file = work + QStringLiteral("/成果元帳/bench.motoe");

    // The reference: glibc's converter over the whole text, in this process.
    const auto convert = [](const char* to, const char* from, const QByteArray& in) {
        iconv_t cd = iconv_open(to, from);
        QByteArray out(in.size() * 2 + 16, Qt::Uninitialized);
        char* src = const_cast<char*>(in.constData());
        size_t left = size_t(in.size()), oleft = size_t(out.size());
        char* o = out.data();
        iconv(cd, &src, &left, &o, &oleft);
        iconv_close(cd);
        out.truncate(o - out.data());
        return out;
    };
    mototyousavee(st, file, true, svc);
    QFile written(file);
    if (!written.open(QIODevice::ReadOnly)) return 4;
    const QString text = QString::fromUtf16(
        reinterpret_cast<const char16_t*>(convert("UTF-16LE", "CP932", written.readAll()).constData()));
    written.close();
    const QString refFile = work + QStringLiteral("/成果元帳/reference.motoe");

    const std::string self = QCoreApplication::applicationFilePath().toStdString();
    const std::string ledger = file.toLocal8Bit().toStdString();
    const std::string exefolder = st.exefolder.toLocal8Bit().toStdString();
    sidebyside::printHeader(rounds);
    const sidebyside::Result open = sidebyside::alternate(rounds, [&](int side, const sidebyside::Cores& cores) {
        return side == 0 ? sidebyside::runProcess({self, "--open", ledger, exefolder}, cores)
                         : sidebyside::runProcess({"iconv", "-f", "CP932", "-t", "UTF-8", ledger}, cores);
    });
    const sidebyside::Result read = sidebyside::alternate(rounds, [&](int side, const sidebyside::Cores& cores) {
        if (side == 0) {
            LedgerState back;
            back.exefolder = st.exefolder;
            back.delivery = std::make_unique<EntryDelivery>(std::make_unique<tdeliveryrecords>());
            return sidebyside::runHere(
                [&] { return mototyouopenn(back, file, svc) && back.photos.sdatasuu == photos; }, cores);
        }
        return sidebyside::runHere(
            [&] {
                QFile in(file);
                if (!in.open(QIODevice::ReadOnly)) return false;
                const QByteArray u16 = convert("UTF-16LE", "CP932", in.readAll());
                const QString back16(reinterpret_cast<const QChar*>(u16.constData()), u16.size() / 2);
                return back16.size() == text.size();
            },
            cores);
    });
    // In use the photos were imported well before a save. A save reads a photo folder changed in
    // the last 3 s whole again instead of taking its listing from the last save, so the write
    // rounds start once the folder is that old.
    if (const qint64 left = 3500 - sincePhotos.elapsed(); left > 0) QThread::msleep(static_cast<unsigned long>(left));
    const sidebyside::Result write = sidebyside::alternate(rounds, [&](int side, const sidebyside::Cores& cores) {
        if (side == 0) return sidebyside::runHere([&] {
            mototyousavee(st, file, true, svc);
            return true;
        }, cores);
        return sidebyside::runHere(
            [&] {
                const QByteArray bytes = convert(
                    "CP932", "UTF-16LE", QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2));
                QSaveFile out(refFile);
                return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size() && out.commit();
            },
            cores);
    });

    std::printf("ledger: %d photos, %d nodes, %.1f MB\n", photos, st.tree.count(), QFileInfo(file).size() / 1e6);
    sidebyside::print("ledger open, whole process", "tessel", "iconv(1)", open);
    sidebyside::print("ledger open, in-process", "tessel", "iconv(3)", read);
    sidebyside::print("ledger write, in-process", "tessel", "iconv+QSave", write);
    if (!open.ok || !read.ok || !write.ok) return 2;
    return 0;
}
