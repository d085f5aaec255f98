// A large ledger written with its photo records in parts on several threads gives exactly what
// writing them one after another gives: the same bytes, the same questions in the same order,
// and the same refusal with the previous file kept.
#include "ledger/ledgerfile.h"
#include "ledger/ledgerstate.h"
#include "ledgertestsupport.h"
#include "platform/errorchain.h"
#include "testsupport.h"

#include <QDir>
#include <climits>
#include <functional>
#include <gtest/gtest.h>

using namespace t4;
using ledgertest::RawDelivery;

namespace {

constexpr int kPhotos = 900;

// A work of kPhotos photos of every kind the writer resolves.
struct BigWork {
    testsupport::TempDir tmp;
    QString ledger;
    LedgerState st;
    TreeNode* leaf = nullptr;

    BigWork() {
        const QString r = tmp.path();
        leaf = ledgertest::setUpLargeWork(st, r, ledger);

        for (int n = 1; n <= kPhotos; n += 3) st.photos.append_page();
        for (int n = 1; n <= kPhotos; ++n) {
            tsdata& d = *st.photos.sdata(n);
            const QString name = QStringLiteral("P%1.JPG").arg(n, 4, 10, QLatin1Char('0'));
            switch (n % 9) {
            case 0: break;  // a slot without a photo
            case 1:         // missing everywhere: keeps its stored name
                d.filename = r + QStringLiteral("/消えた/") + name;
                break;
            case 2:  // found through the substitution of its folder
                d.filename = r + "/old/" + name;
                ledgertest::makePhoto(r + "/new/" + name);
                break;
            case 3:  // found among the demo photos of the program folder
                d.filename = r + QStringLiteral("/どこか/") + name;
                ledgertest::makePhoto(st.exefolder + QStringLiteral("/デモ写真/") + name);
                break;
            case 4:  // stored relative to the program folder
                d.filename = "pathh/" + name;
                ledgertest::makePhoto(st.exefolder + "/" + name);
                break;
            default: d.filename = ledgertest::makePhoto(r + QStringLiteral("/写真/") + name);
            }
            d.flagXML = n % 2;
            d.flagteisyutu = n % 3 == 0;
            d.nihongofilename = QStringLiteral("写真%1").arg(n);
            d.title = QStringLiteral("掘削状況 No.%1 ～①㈱").arg(n);
            d.satueikasyo = QStringLiteral("測点%1").arg(n);
            d.satueibi = 44000 + n;
            d.flagnosatueibi = n % 11 == 0;
            d.kousyuno = 2;
            d.kanriti = n % 4 ? QString() : QStringLiteral("幅：設計値100 実測値101");
            if (n % 7 == 0) d.setSankouzu(0, r + QStringLiteral("/図/z%1.jpg").arg(n), QStringLiteral("図"), "");
            if (n % 3 == 0) d.othersmemolist = {QStringLiteral("請負者説明文：説明%1").arg(n), QStringLiteral("二行目")};
            if (!d.filename.isEmpty()) leaf->data->alist.append(d.filename);
        }
    }
};

// What a save leaves: the error raised (empty when saved), the questions asked, the file's
// bytes, and the names in the ledger's folder.
struct Outcome {
    QString error;
    QStringList connects;
    QByteArray bytes;
    QStringList folder;
};

Outcome saveWith(BigWork& w, int partsFrom, bool networkHook) {
    const int saved = ledgerWriteInPartsFrom;
    ledgerWriteInPartsFrom = partsFrom;
    ledgertest::Recorder rec;
    LedgerServices svc = rec.services();
    Outcome o;
    if (networkHook)
        svc.connectNetworkFolder = [&o](const QString& p) {
            o.connects.append(p);
            return false;
        };
    try {
        mototyousavee(w.st, w.ledger, true, svc);
    } catch (const plat::Error& e) {
        o.error = e.message();
    }
    ledgerWriteInPartsFrom = saved;
    o.bytes = testsupport::readBytes(w.ledger);
    o.folder = QDir(QFileInfo(w.ledger).absolutePath()).entryList(QDir::Files | QDir::Hidden);
    return o;
}

void expectSame(const Outcome& inOrder, const Outcome& inParts) {
    EXPECT_EQ(inOrder.error.toStdString(), inParts.error.toStdString());
    EXPECT_EQ(inOrder.connects.size(), inParts.connects.size());
    EXPECT_TRUE(inOrder.connects == inParts.connects) << "the questions differ";
    EXPECT_TRUE(inOrder.bytes == inParts.bytes) << "the files differ";
    EXPECT_EQ(inOrder.folder.join('|').toStdString(), inParts.folder.join('|').toStdString());
}

}  // namespace

TEST(LedgerWriteParts, SameBytesAndQuestionsAsWritingInOrder) {
    BigWork w;
    for (bool hook : {false, true}) {
        SCOPED_TRACE(hook ? "network hook" : "no hook");
        const Outcome inOrder = saveWith(w, INT_MAX, hook);
        ASSERT_TRUE(inOrder.error.isEmpty()) << inOrder.error.toStdString();
        const Outcome inParts = saveWith(w, 1, hook);
        expectSame(inOrder, inParts);
        // Each kind of photo was met: kept missing, substituted, demo, program folder.
        EXPECT_EQ(inOrder.connects.isEmpty(), !hook);
        EXPECT_EQ(inOrder.connects.value(0).endsWith("P0001.JPG"), hook);
        EXPECT_GT(inOrder.bytes.size(), 100000);
        EXPECT_EQ(inOrder.folder, QStringList{QStringLiteral("大きな工事.moto")});
    }
}

// A refusal anywhere in the work: the same message as writing in order, and the previous ledger
// stays as it was with nothing left beside it.
TEST(LedgerWriteParts, RefusedSaveGivesTheSameMessageAndKeepsThePreviousFile) {
    const struct {
        const char* what;
        std::function<void(BigWork&)> spoil;
        QString says;  // the message holds this
    } cases[] = {
        {"line break in a late photo", [](BigWork& w) { w.st.photos.sdata(850)->title = "a\nb"; },
         QStringLiteral("（写真850）")},
        {"character without a Shift_JIS form",
         [](BigWork& w) { w.st.photos.sdata(700)->kanriti = QStringLiteral("幅😀"); }, QStringLiteral("行目）")},
        {"missing record after the last", [](BigWork& w) { w.st.photos.sdatasuu = kPhotos + 1; },
         QStringLiteral("error #10848 写真データ%1").arg(kPhotos + 1)},
        {"both: the photo's refusal comes first",
         [](BigWork& w) {
             w.st.photos.sdata(100)->kanriti = QStringLiteral("幅😀");
             w.st.photos.sdata(820)->satueikasyo = QStringLiteral("測点%#");
         },
         QStringLiteral("（写真820）")},
        {"a photo of a folder after a refused photo",
         [](BigWork& w) {
             w.leaf->data->alist.append("x\ny");
             w.st.photos.sdata(600)->kubun = "a\rb";
         },
         QStringLiteral("（写真600）")},
        {"a photo of a folder alone", [](BigWork& w) { w.leaf->data->alist.append("x\ny"); },
         QStringLiteral("フォルダの写真")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BigWork w;
        const Outcome before = saveWith(w, INT_MAX, false);
        ASSERT_TRUE(before.error.isEmpty());
        c.spoil(w);
        for (bool hook : {false, true}) {
            SCOPED_TRACE(hook ? "network hook" : "no hook");
            const Outcome inOrder = saveWith(w, INT_MAX, hook);
            EXPECT_TRUE(inOrder.error.contains(c.says)) << inOrder.error.toStdString();
            EXPECT_TRUE(inOrder.bytes == before.bytes);
            EXPECT_EQ(inOrder.folder, before.folder);
            expectSame(inOrder, saveWith(w, 1, hook));
        }
    }
}
