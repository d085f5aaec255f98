// A large ledger read with its photo records read ahead on several threads gives exactly what
// reading it in order gives: records, missing photos, linked-file listing, messages, errors.
#include "ledger/ledgerfile.h"
#include "ledger/ledgerstate.h"
#include "ledgertestsupport.h"
#include "platform/cp932.h"
#include "platform/errorchain.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QThreadPool>
#include <climits>
#include <latch>
#include <gtest/gtest.h>

using namespace t4;
using ledgertest::RawDelivery;

namespace {

constexpr int kPhotos = 900;

// A work of kPhotos photos of every kind a reader has to resolve; the first `plainFirst` of them
// lie in one folder (so that folder is listed while the records are read).
struct BigWork {
    testsupport::TempDir tmp;
    QString ledger;
    LedgerState st;

    explicit BigWork(int plainFirst = 0) {
        const QString r = tmp.path();
        TreeNode* leaf = ledgertest::setUpLargeWork(st, r, ledger);

        for (int n = 1; n <= kPhotos; n += 3) st.photos.append_page();
        for (int n = 1; n <= kPhotos; ++n) {
            tsdata& d = *st.photos.sdata(n);
            const QString name = QStringLiteral("P%1.JPG").arg(n, 4, 10, QLatin1Char('0'));
            switch (n <= plainFirst ? 4 : n % 9) {
            case 0: break;  // a slot without a photo
            case 1:         // missing everywhere
                d.filename = r + QStringLiteral("/消えた/") + name;
                break;
            case 2:  // found through the substitution of its folder (moved there once written)
                d.filename = ledgertest::makePhoto(r + "/old/" + name);
                break;
            case 3:  // its imported copy is used
                d.filename = ledgertest::makePhoto(r + QStringLiteral("/写真/") + name);
                ledgertest::makePhoto(st.torikomifilesfolder + d.filename);
                break;
            default: d.filename = ledgertest::makePhoto(r + QStringLiteral("/写真/") + name);
            }
            // Names of the placeholder picture, in its own case and in another, there or not.
            if (n == 20) d.filename = r + QStringLiteral("/写真/blank.jpg");
            if (n == 38) d.filename = ledgertest::makePhoto(r + QStringLiteral("/写真/Blank.JPG"));
            if (n == 56) d.filename = r + QStringLiteral("/写真/xBLANK.jpg.JPG");
            d.flagXML = n % 2;
            d.flagdaihyou = n % 5 == 0;
            d.nihongofilename = QStringLiteral("写真%1").arg(n);
            d.title = QStringLiteral("掘削状況 No.%1").arg(n);
            d.satueikasyo = QStringLiteral("測点%1").arg(n);
            d.satueibi = 44000 + n;
            d.kousyuno = 2;
            d.kanriti = n % 4 ? QString() : QStringLiteral("幅：設計値100 実測値101");
            if (n % 7 == 0) {
                d.setSankouzu(0, ledgertest::makePhoto(r + QStringLiteral("/図/z%1.jpg").arg(n)), QStringLiteral("図"),
                              QStringLiteral("平面図"));
                d.setSankouzu(1, r + QStringLiteral("/図/無い%1.jpg").arg(n), "", "");
            }
            if (n % 3 == 0) d.othersmemolist = {QStringLiteral("請負者説明文：説明%1").arg(n), QStringLiteral("二行目")};
            if (!d.filename.isEmpty()) leaf->data->alist.append(d.filename);
        }
        ledgertest::Recorder rec;
        mototyousavee(st, ledger, false, rec.services());
        QDir().rename(r + "/old", r + "/new");
    }

    // Replaces line `k` (0: the heading) of photo record `n` in the ledger file.
    void editRecordLine(int n, int k, const QString& to) {
        QString text = plat::fromCp932(testsupport::readBytes(ledger));
        qsizetype line = text.indexOf(QStringLiteral("*********** PHOTO No%1 ").arg(n));
        ASSERT_GE(line, 0);
        for (int i = 0; i < k; ++i) line = text.indexOf("\r\n", line) + 2;
        text.replace(line, text.indexOf("\r\n", line) - line, to);
        QFile f(ledger);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(plat::toCp932(text));
    }
};

// What a read leaves: state, messages and the error raised, one line each.
struct Outcome {
    QStringList lines;
    bool operator==(const Outcome& o) const { return lines == o.lines; }
};

Outcome readWith(const BigWork& w, int aheadFrom, bool networkHook) {
    const int saved = ledgerReadAheadFrom;
    ledgerReadAheadFrom = aheadFrom;
    ledgertest::Recorder rec;
    LedgerServices svc = rec.services();
    QStringList connects;
    if (networkHook)
        svc.connectNetworkFolder = [&](const QString& p) {
            connects.append(p);
            return false;
        };
    LedgerState st;
    st.carryOver(w.st);
    st.delivery = std::make_unique<RawDelivery>();
    Outcome o;
    try {
        o.lines.append(mototyouopenn(st, w.ledger, svc) ? "opened" : "refused");
    } catch (const plat::Error& e) {
        o.lines.append("error " + e.message());
    }
    ledgerReadAheadFrom = saved;
    for (int n = 1; n <= st.photos.sdatasuu; ++n) {
        const tsdata& d = *st.photos.sdata(n);
        o.lines.append(QStringList{QString::number(n), d.filename, d.nihongofilename, d.title, d.satueikasyo,
                                   QString::number(d.satueibi), QString::number(d.kousyuno), d.kanriti,
                                   QString::number(d.flagXML * 4 + d.flagdaihyou * 2 + d.flagteisyutu),
                                   d.sankouzufilenamelist.join('|'), d.sankouzunihongofilenamelist.join('|'),
                                   d.sankouzutitlelist.join('|'), d.othersmemolist.join('|')}
                           .join('#'));
    }
    o.lines += QStringLiteral("missing:") + st.missingphotolist.join('|');
    o.lines += QStringLiteral("listed:") + QStringList(st.linkedfilelist.lines.get()).join('|');
    o.lines += QStringLiteral("boxes:") + rec.boxes.join('|');
    o.lines += QStringLiteral("infos:") + rec.infos.join('|');
    o.lines += QStringLiteral("connects:") + connects.join('|');
    return o;
}

void expectSame(const Outcome& inOrder, const Outcome& ahead) {
    ASSERT_EQ(inOrder.lines.size(), ahead.lines.size());
    for (qsizetype i = 0; i < inOrder.lines.size(); ++i)
        EXPECT_EQ(inOrder.lines[i].toStdString(), ahead.lines[i].toStdString()) << "line " << i;
}

}  // namespace

TEST(LedgerReadAhead, SameRecordsListingAndMessagesAsReadingInOrder) {
    for (const auto& [plainFirst, hook] : {std::pair{0, false}, std::pair{0, true}, std::pair{8, false}}) {
        SCOPED_TRACE(hook ? "network hook" : "no hook");
        SCOPED_TRACE(plainFirst ? "photo folder listed first" : "mixed folders first");
        BigWork w(plainFirst);
        const Outcome inOrder = readWith(w, INT_MAX, hook);
        const Outcome ahead = readWith(w, 1, hook);
        ASSERT_EQ(inOrder.lines.value(0), "opened");
        expectSame(inOrder, ahead);
        // The kinds above were all met: a photo from the substitution, an imported copy, a
        // missing photo, listed photos and drawings.
        EXPECT_TRUE(inOrder.lines.value(11).contains("/new/P0011.JPG"));
        EXPECT_TRUE(inOrder.lines.value(12).contains(QStringLiteral("取り込みファイルズ")));
        EXPECT_TRUE(inOrder.lines.filter("missing:").value(0).contains(QStringLiteral("1#")));
        EXPECT_TRUE(inOrder.lines.filter("listed:").value(0).contains(QStringLiteral("PHOTO.XMLに関連付けた参考図")));
        EXPECT_EQ(inOrder.lines.filter("connects:").value(0) != "connects:", hook);
    }
}

// Every thread of the shared pool held busy, so the parts of a read ahead run on the calling
// thread one after another.
class PoolHeld {
public:
    PoolHeld() {
        for (int i = 0; i < threads_; ++i)
            QThreadPool::globalInstance()->start([this] {
                started_.count_down();
                release_.wait();
            });
        started_.wait();
    }
    ~PoolHeld() {
        release_.count_down();
        QThreadPool::globalInstance()->waitForDone();
    }

private:
    const int threads_ = QThreadPool::globalInstance()->maxThreadCount();
    std::latch started_{threads_};
    std::latch release_{1};
};

// No pool thread free: the parts, the one that lists the photos' folder last, still read
// everything as reading in order does.
TEST(LedgerReadAhead, PartsOnTheCallingThreadWhenThePoolIsBusy) {
    BigWork w(8);
    const Outcome inOrder = readWith(w, INT_MAX, false);
    ASSERT_EQ(inOrder.lines.value(0), "opened");
    const PoolHeld held;
    expectSame(inOrder, readWith(w, 1, false));
}

// A damaged record in the middle raises the same error or message, after the same messages.
TEST(LedgerReadAhead, DamagedRecordInTheMiddleGivesTheSameOutcome) {
    const struct {
        const char* what;
        int record, line;
        QString text;
        QString first;  // the outcome's first line starts so
    } cases[] = {
        {"date", 450, 4, QStringLiteral("x2020/01/01%#2%#%#%#%#"), QStringLiteral("error ")},
        {"drawing count", 455, 5, QStringLiteral("二"), QStringLiteral("error ")},
        {"pathh name", 460, 2, QStringLiteral("pathh/x.jpg"), QStringLiteral("opened")},
        {"separator missing", 470, 3, QStringLiteral("題名だけ"), QStringLiteral("refused")},
    };
    for (const auto& c : cases)
    for (int plainFirst : {0, 8}) {
        SCOPED_TRACE(c.what);
        SCOPED_TRACE(plainFirst);
        BigWork w(plainFirst);
        w.editRecordLine(c.record, c.line, c.text);
        const Outcome inOrder = readWith(w, INT_MAX, false);
        const Outcome ahead = readWith(w, 1, false);
        EXPECT_TRUE(inOrder.lines.value(0).startsWith(c.first)) << inOrder.lines.value(0).toStdString();
        expectSame(inOrder, ahead);
    }
    BigWork w;
    w.editRecordLine(460, 2, QStringLiteral("pathh/x.jpg"));
    EXPECT_TRUE(readWith(w, 1, false).lines.filter("boxes:").value(0).contains(QStringLiteral("error #3221")));
}
