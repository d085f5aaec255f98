// Writes and reads a 10000-photo ledger with a 500-node tree and every delivery record, and in
// the same process, in alternating rounds, the reference: iconv(3) converting the same text to
// CP932 and saving it the same way (QSaveFile), and reading the file and converting it back to
// UTF-16 with iconv(3). The photos exist, as they do in real use. Prints medians.
// Usage: bench_ledger [photos] [rounds]
#include "entry/deliveryrecords.h"
#include "ledger/entrydelivery.h"
#include "ledger/ledgerfile.h"
#include "ledger/ledgerservices.h"
#include "ledger/ledgerstate.h"
#ifdef TESSEL_HAVE_ENTRY_FIXTURE
#include "entry/deliveryfixture.h"
#endif

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include <algorithm>
#include <iconv.h>
#include <cstdio>
#include <vector>

using namespace t4;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int photos = std::min(argc > 1 ? atoi(argv[1]) : 9999, PhotoArray::kCapacity) / 3 * 3;
    const int rounds = std::max(argc > 2 ? atoi(argv[2]) : 7, 1);
    QTemporaryDir tmp;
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

    std::vector<double> writeMs, readMs, refWriteMs, refReadMs;
    QElapsedTimer t;
    for (int round = 0; round < rounds; ++round) {
        t.start();
        mototyousavee(st, file, true, svc);
        writeMs.push_back(t.nsecsElapsed() / 1e6);

        t.start();
        {
            const QByteArray bytes = convert("CP932", "UTF-16LE",
                                             QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2));
            QSaveFile out(refFile);
            if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) return 3;
        }
        refWriteMs.push_back(t.nsecsElapsed() / 1e6);

        LedgerState back;
        back.exefolder = st.exefolder;
        back.delivery = std::make_unique<EntryDelivery>(std::make_unique<tdeliveryrecords>());
        t.start();
        if (!mototyouopenn(back, file, svc)) return 2;
        readMs.push_back(t.nsecsElapsed() / 1e6);

        t.start();
        {
            QFile in(refFile);
            if (!in.open(QIODevice::ReadOnly)) return 3;
            const QByteArray u16 = convert("UTF-16LE", "CP932", in.readAll());
            const QString back16(reinterpret_cast<const QChar*>(u16.constData()), u16.size() / 2);
            if (back16.size() != text.size()) return 5;
        }
        refReadMs.push_back(t.nsecsElapsed() / 1e6);
    }
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
    };
    const double w = median(writeMs), r = median(readMs), rw = median(refWriteMs), rr = median(refReadMs);
    const double mb = QFileInfo(file).size() / 1e6;
    std::printf("ledger: %d photos, %d nodes, %.1f MB\n", photos, st.tree.count(), mb);
    std::printf("write %.1f ms, iconv(3) + save %.1f ms, ratio %.2f\n", w, rw, w / rw);
    std::printf("read %.1f ms, read + iconv(3) %.1f ms, ratio %.2f (medians of %d alternating rounds)\n", r, rr, r / rr,
                rounds);
    return 0;
}
