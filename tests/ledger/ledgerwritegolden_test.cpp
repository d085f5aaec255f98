// The bytes a save writes, pinned by a committed file: every kind of line the writer makes (the
// header and its substitutions, photo records of every kind of photo file, drawings and memo
// lists, the closing folders, album list and tree), written one record after another and in
// parts on several threads. TESSEL_REGENERATE_FIXTURES=1 writes the file anew.
#include "ledger/ledgerfile.h"
#include "ledger/ledgerstate.h"
#include "ledgertestsupport.h"
#include "platform/cp932.h"
#include "testsupport.h"

#include <QDir>
#include <QDate>
#include <climits>
#include <cmath>
#include <vector>
#include <gtest/gtest.h>

using namespace t4;

namespace {

const QString kRoot = QStringLiteral("@ROOT@");

// A small work under `root` with one photo of each kind the writer resolves and values at the
// edges of their forms.
void fillWork(LedgerState& st, const QString& root) {
    const QString work = root + QStringLiteral("/現場/テッセル電子納品4データ");
    ledgertest::setFolders(st, root + "/exe", work);
    auto raw = std::make_unique<ledgertest::RawDelivery>();
    raw->block = {QStringLiteral("************INDEX_C.XML関係データー**********"), "0", QStringLiteral("工事名#$"),
                  QStringLiteral("************DRAWINGS.XML関係データー**********#$"), "0", "", "", ""};
    st.delivery = std::move(raw);
    st.deliveryfolder = root + QStringLiteral("/納品");
    st.syasinjidouflags = QStringLiteral("101");  // padded to eight
    st.mototreekind = 7;                          // written within 0..3
    st.currentmototreefile = QStringLiteral("/data/テンプレートツリー/工事.tree");
    st.yomikae_oldlist = {root + "/old", root + "/old2"};
    st.yomikae_newlist = {root + "/new", QString()};
    st.photomodeflag = true;
    st.worktype = 1;
    st.gamenstyleno = -3;
    st.kousyutreefilename = QStringLiteral("工種ツリー");
    st.tatemonosaigekai = -2;
    st.tatemonosaijyoukai = 12;
    st.sourcecurrentfilename = {root + QStringLiteral("/取り込み元"), QString()};

    TreeNode* top = st.tree.addChild(nullptr, QStringLiteral("工事"));
    TreeNode* kubun = st.tree.addChild(top, QStringLiteral("施工状況写真"));
    TreeNode* kousyu = st.tree.addChild(kubun, QStringLiteral("道路土工"));
    TreeNode* other = st.tree.addChild(top, QStringLiteral("安全管理写真"));
    top->expanded = kubun->expanded = true;
    st.tree.selected = kousyu;
    st.tree.kousyulevel = 3;

    const int photos = 10;
    for (int n = 1; n <= photos; n += 3) st.photos.append_page();
    for (int n = 1; n <= photos; ++n) {
        tsdata& d = *st.photos.sdata(n);
        const QString name = QStringLiteral("P%1.JPG").arg(n, 3, 10, QLatin1Char('0'));
        switch (n % 6) {
        case 0: break;  // a slot without a photo
        case 1: d.filename = root + QStringLiteral("/消えた/") + name; break;
        case 2:
            d.filename = root + "/old/" + name;
            ledgertest::makePhoto(root + "/new/" + name);
            break;
        case 3:
            d.filename = root + QStringLiteral("/どこか/") + name;
            ledgertest::makePhoto(st.exefolder + QStringLiteral("/デモ写真/") + name);
            break;
        case 4:
            d.filename = "pathh/" + name;
            ledgertest::makePhoto(st.exefolder + "/" + name);
            break;
        default:
            d.filename = root + QStringLiteral("/写真/") + name;
            ledgertest::makePhoto(d.filename);
        }
        d.flagXML = n % 2;
        d.flagdaihyou = n % 5 == 0;
        d.flagteisyutu = n % 3 == 0;
        d.nihongofilename = QStringLiteral("写真%1").arg(n);
        d.title = QStringLiteral("掘削 ～∥－￠ ①Ⅹ㈱ 髙﨑 ｶﾅ No.%1").arg(n);
        d.satueikasyo = n == 4 ? QString() : QStringLiteral("測点%1+5.0").arg(n);
        d.satueibi = n == 7 ? 0 : n == 8 ? -700000 : n == 9 ? 2958465 : 44000 + n * 37;
        d.flagnosatueibi = n % 4 == 2;
        d.kousyuno = n % 5 == 0 ? -1 : 2;
        d.kanriti = n % 2 ? QStringLiteral("幅：設計値1,000 実測値1,002") : QString();
        d.daibunrui = top->text;
        d.kubun = kubun->text;
        if (n % 3 == 1) {
            d.setSankouzu(0, root + QStringLiteral("/図/z%1.jpg").arg(n), QStringLiteral("平面図"), QStringLiteral("位置"));
            d.setSankouzu(1, root + "/b.jpg", "", "");
        }
        if (n % 2 == 0) d.othersmemolist = {QStringLiteral("請負者説明文：説明%1").arg(n), QString(), QStringLiteral("三行目")};
        if (!d.filename.isEmpty()) (n % 2 ? kousyu : other)->data->alist.append(d.filename);
    }
}

QByteArray savedWith(LedgerState& st, const QString& file, int partsFrom) {
    const int saved = ledgerWriteInPartsFrom;
    ledgerWriteInPartsFrom = partsFrom;
    ledgertest::Recorder rec;
    mototyousavee(st, file, true, rec.services());
    ledgerWriteInPartsFrom = saved;
    EXPECT_TRUE(rec.boxes.isEmpty()) << rec.boxes.join(" / ").toStdString();
    return testsupport::readBytes(file);
}

}  // namespace

TEST(LedgerWriteGolden, SavedBytesMatchTheCommittedFile) {
    const QString fixture = testsupport::sourceDir() + "/tests/fixtures/ledger/written.moto";
    testsupport::TempDir tmp;
    const QString root = tmp.path();
    ASSERT_FALSE(root.contains(kRoot));
    LedgerState st;
    fillWork(st, root);
    QDir().mkpath(st.mototyoufolder);
    const QString file = st.mototyoufolder + QStringLiteral("/工事.moto");
    // Empty slots are dated the day of the run.
    const QByteArray today = QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd")).toLatin1();
    const auto rooted = [&](QByteArray bytes) {
        return bytes.replace(plat::toCp932(root), plat::toCp932(kRoot)).replace(today, "@TODAY@");
    };
    if (qEnvironmentVariableIsSet("TESSEL_REGENERATE_FIXTURES")) {
        ASSERT_TRUE(testsupport::writeBytes(fixture, rooted(savedWith(st, file, INT_MAX))));
    }
    const QByteArray expected = testsupport::readBytes(fixture);
    ASSERT_FALSE(expected.isEmpty()) << fixture.toStdString();
    for (const int partsFrom : {INT_MAX, 1}) {
        SCOPED_TRACE(partsFrom == 1 ? "in parts" : "in order");
        // Twice: a second save in the same run writes the same.
        for (int round = 0; round < 2; ++round) EXPECT_TRUE(rooted(savedWith(st, file, partsFrom)) == expected);
    }

    // The text form gives the same lines.
    ledgertest::Recorder rec;
    QByteArray fromLines;
    for (const QString& line : ledgerLines(st, rec.services())) fromLines += plat::toCp932(line) + "\r\n";
    EXPECT_TRUE(rooted(fromLines) == expected);
}

// Shooting days are written as QDate gives them, at the edges of years, leap days and the range
// of four-digit years, and across the whole range.
TEST(LedgerWriteGolden, ShootingDaysAsQDateWritesThem) {
    testsupport::TempDir tmp;
    LedgerState st;
    fillWork(st, tmp.path());
    std::vector<double> days = {0,       -0.5,    0.99,    -1,      1,       60,      61,      36584,   36585,
                                36950,   -693593, -693594, -328716, -328717, 2958465, 2958466, 2958465.9, 73415,
                                -36522,  44000.75};
    for (double d = -700000; d < 3000000; d += 1009) days.push_back(d);
    st.photos.clear();
    for (size_t i = 0; i < days.size(); i += 3) st.photos.append_page();
    for (size_t i = 0; i < days.size(); ++i) st.photos.sdata(int(i) + 1)->satueibi = days[i];
    ledgertest::Recorder rec;
    const QStringList lines = ledgerLines(st, rec.services());
    int checked = 0;
    for (qsizetype at = 0; at < lines.size(); ++at) {
        if (!lines[at].startsWith(QStringLiteral("*********** PHOTO No"))) continue;
        const int n = lines[at].mid(20).section(' ', 0, 0).toInt();
        if (n < 1 || n > int(days.size())) continue;
        const QString expected = QDate(1899, 12, 30)
                                     .addDays(qint64(std::trunc(days[size_t(n - 1)])))
                                     .toString(QStringLiteral("yyyy/MM/dd"));
        EXPECT_EQ(lines[at + 4].section(QStringLiteral("%#"), 0, 0), expected) << days[size_t(n - 1)];
        ++checked;
    }
    EXPECT_EQ(checked, int(days.size()));
}

// The line of flags of a photo record, for every combination of the three flags.
TEST(LedgerWriteGolden, FlagLineOfEveryCombination) {
    testsupport::TempDir tmp;
    LedgerState st;
    fillWork(st, tmp.path());
    st.photos.clear();
    for (int n = 1; n <= 8; n += 3) st.photos.append_page();
    const auto word = [](bool b) { return QString(b ? "true#" : "false#"); };
    for (int n = 1; n <= 8; ++n) {
        tsdata& d = *st.photos.sdata(n);
        d.flagXML = (n - 1) & 4;
        d.flagdaihyou = (n - 1) & 2;
        d.flagteisyutu = (n - 1) & 1;
    }
    ledgertest::Recorder rec;
    const QStringList lines = ledgerLines(st, rec.services());
    for (int n = 1; n <= 8; ++n) {
        const qsizetype at = lines.indexOf(QStringLiteral("*********** PHOTO No%1 *******").arg(n));
        ASSERT_GE(at, 0) << n;
        const tsdata& d = *st.photos.sdata(n);
        EXPECT_EQ(lines[at + 1], word(d.flagXML) + word(d.flagdaihyou) + word(d.flagteisyutu)) << n;
    }
}
