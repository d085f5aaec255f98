/*
 * Saves a prepared work to a ledger file, damages or varies single lines of that file, and opens
 * it again into another state. mototyousavee writes and mototyouopenn reads; an open ends in true,
 * in false with a message in the recorder, or in a plat::Error. The tests check that a refused
 * open leaves the receiving state as it was and that a failed save leaves the old file's bytes.
 * Lines are found by their marker text plus an offset, counted from 0, whereas messages count
 * lines from 1. The recorder belongs to the fixture and collects over several calls, so loops that
 * share one fixture clear it before they look.
 */
#include "ledger/ledgerfile.h"
#include "ledger/ledgerstate.h"
#include "ledger/treefile.h"
#include "common/textutil.h"
#include "ledgertestsupport.h"
#include "platform/cp932.h"
#include "platform/errorchain.h"
#include "testsupport.h"

#include <QDir>
#include <functional>
#include <QFileInfo>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include "../support/smalldisk.h"
#include <gtest/gtest.h>
#include <optional>
#include <climits>

using namespace t4;
using ledgertest::RawDelivery;

namespace {

QStringList constructionBlock() {
    return {QStringLiteral("************INDEX_C.XML関係データー**********"), "0", QStringLiteral("工事名#$"),
            QStringLiteral("************DRAWINGS.XML関係データー**********#$"), "0", "", "", ""};
}

// A work with photos, a tree and every ledger value set.
struct Work {
    // Declared first, so it is destroyed last: the folder exists for as long as the other members,
    // whose paths point into it.
    testsupport::TempDir tmp;
    QString workfolder;
    QString ledger;
    LedgerState st;
    ledgertest::Recorder rec;
    LedgerServices svc;

    Work() {
        // The ledger lies in 成果元帳 directly under the work folder, which makes it a ledger in its
        // own work folder. That subfolder is the only one of the work folder's subfolders created
        // here; tests that watch an open create the others rely on their absence.
        workfolder = tmp.path() + QStringLiteral("/現場/テッセル電子納品4データ");
        ledger = workfolder + QStringLiteral("/成果元帳/工事A.moto");
        QDir().mkpath(workfolder + QStringLiteral("/成果元帳"));
        svc = rec.services();
        ledgertest::setFolders(st, tmp.path() + "/exe", workfolder);
        auto raw = std::make_unique<RawDelivery>();
        raw->block = constructionBlock();
        st.delivery = std::move(raw);
        st.deliveryfolder = tmp.path() + "/納品";
        st.mototreekind = 1;
        st.currentmototreefile = QStringLiteral("/data/テンプレートツリー/工事工種体系ツリー.tree");
        st.yomikae_oldlist = {"/old"};
        st.yomikae_newlist = {"/new"};
        st.worktype = 1;
        st.gamenstyleno = 2;
        st.kousyutreefilename = QStringLiteral("工種ツリー");
        st.tatemonosaigekai = -2;
        st.tatemonosaijyoukai = 5;

        // Nodes are numbered from 0 in the order they appear in the tree text: 0 工事, 1 施工状況写真, 2
        // 道路土工, 3 安全管理写真. Tests address them through nodeAt() and through line offsets after the
        // tree marker, so adding or moving a node here shifts those numbers.
        TreeNode* root = st.tree.addChild(nullptr, QStringLiteral("工事"));
        TreeNode* kubun = st.tree.addChild(root, QStringLiteral("施工状況写真"));
        TreeNode* kousyu = st.tree.addChild(kubun, QStringLiteral("道路土工"));
        st.tree.addChild(root, QStringLiteral("安全管理写真"));
        root->expanded = true;
        st.tree.selected = kousyu;

        // Both photos exist on disk, so that an open finds them and reports no missing photo.
        const QString photo1 = ledgertest::makePhoto(tmp.path() + QStringLiteral("/写真/001.JPG"));
        const QString photo2 = ledgertest::makePhoto(tmp.path() + QStringLiteral("/写真/002.JPG"));
        // A page holds three slots, so two pages give slots 1 to 6. Slots 1 and 2 are filled below
        // and the rest have no photo, which puts both kinds of record into each saved ledger.
        st.photos.append_page();
        st.photos.append_page();
        tsdata& a = *st.photos.sdata(1);
        a.filename = photo1;
        a.flagXML = true;
        a.flagdaihyou = true;
        a.nihongofilename = QStringLiteral("掘削状況");
        // ① and ㈱ exist in code page 932 but not in plain Shift_JIS, so a conversion with the
        // narrower table would already fail on this title.
        a.title = QStringLiteral("掘削 ～ ① ㈱");
        a.satueikasyo = QStringLiteral("No.3+20");
        // Dates are days counted from 1899/12/30: 43000 is 2017/09/22 and the next photo's 43001
        // is 2017/09/23.
        a.satueibi = 43000;
        // The number of the photo's folder in the tree: 2 is 道路土工, the same node whose list
        // receives both photos further down.
        a.kousyuno = 2;
        a.kanriti = QStringLiteral("幅：設計値100 実測値101");
        a.daibunrui = QStringLiteral("工事");
        a.kubun = QStringLiteral("施工状況写真");
        // One filled and one blank drawing. The record therefore states a count of 2 and holds 2 x
        // 3 drawing lines, which is what the offsets to the memo lines are computed from.
        a.setSankouzu(0, tmp.path() + "/図/z1.jpg", QStringLiteral("図1"), QStringLiteral("平面図"));
        a.setSankouzu(1, "", "", "");
        a.othersmemolist = {QStringLiteral("請負者説明文：説明"), QStringLiteral("代表写真/非代表写真：代表")};
        tsdata& b = *st.photos.sdata(2);
        b.filename = photo2;
        b.satueibi = 43001;
        b.kousyuno = 2;
        b.title = QStringLiteral("(写真ﾀｲﾄﾙ未入力)");
        kousyu->data->alist = {photo1, photo2};
        // Day 0 is a date of its own for the writer: this slot has no photo, yet its record must
        // carry 1899/12/30.
        st.photos.sdata(4)->satueibi = 0;
    }
};

}  // namespace

TEST(LedgerFile, ConstructionLedgerRoundTripIsByteIdentical) {
    Work w;
    // The third argument tells an ordinary save (false) from a backup (true). The ordinary one
    // records the path as the work's file name, which is checked below.
    mototyousavee(w.st, w.ledger, false, w.svc);
    const QByteArray first = testsupport::readBytes(w.ledger);
    ASSERT_FALSE(first.isEmpty());
    EXPECT_EQ(w.st.mototyoufilename, w.ledger);

    LedgerState read;
    read.carryOver(w.st);
    read.delivery = std::make_unique<RawDelivery>();
    ASSERT_TRUE(mototyouopenn(read, w.ledger, w.svc));
    EXPECT_TRUE(w.rec.boxes.isEmpty()) << w.rec.boxes.join(',').toStdString();
    // Saved beside the first ledger, so that nothing that depends on the ledger's folder can make
    // the bytes differ.
    const QString again = w.tmp.path() + QStringLiteral("/現場/テッセル電子納品4データ/成果元帳/再.moto");
    mototyousavee(read, again, true, w.svc);
    // Comparing the second file with the first catches a field that is written but not read back.
    // It can't catch a value missing from both files, so the fields are also checked one by one
    // below.
    EXPECT_EQ(testsupport::readBytes(again), first);

    // What came back.
    EXPECT_EQ(read.photos.sdatasuu, 6);
    const tsdata& a = *read.photos.sdata(1);
    EXPECT_EQ(a.title, QStringLiteral("掘削 ～ ① ㈱"));
    EXPECT_EQ(a.satueibi, 43000);
    EXPECT_EQ(a.kousyuno, 2);
    EXPECT_TRUE(a.flagdaihyou);
    EXPECT_FALSE(a.flagteisyutu);
    EXPECT_EQ(a.sankouzunihongofilenamelist, (QStringList{QStringLiteral("図1"), ""}));
    EXPECT_EQ(a.othersmemolist.size(), 2);
    EXPECT_EQ(read.tree.count(), 4);
    EXPECT_EQ(read.tree.nodeAt(2)->data->alist.size(), 2);
    EXPECT_EQ(read.tree.selected, read.tree.nodeAt(2));
    EXPECT_EQ(read.deliveryfolder, w.st.deliveryfolder);
    EXPECT_EQ(read.mototreekind, 1);
    EXPECT_EQ(read.tatemonosaigekai, -2);
    EXPECT_EQ(read.kousyutreefilename, QStringLiteral("工種ツリー"));
    EXPECT_EQ(read.workfolder, w.workfolder);
}

// The saved bytes are the ledger's lines in Shift_JIS, each closed by CR LF.
TEST(LedgerFile, SavedBytesAreTheLinesInShiftJis) {
    Work w;
    // Half-width kana take one byte. Several of the signs are ones that conversion tables disagree
    // about, and 髙﨑 are extension characters, so the line covers single-byte, double-byte and
    // extended forms together.
    w.st.photos.sdata(2)->title = QStringLiteral("ｶﾅ ～∥－￠ ①Ⅹ㈱ 髙﨑 ￢");
    mototyousavee(w.st, w.ledger, true, w.svc);
    QByteArray expected;
    // The expected bytes are built from ledgerLines(), the same list the save writes, so this test
    // judges the conversion and the line ends and not the content of the lines.
    for (const QString& line : ledgerLines(w.st, w.svc)) {
        bool ok = false;
        expected += plat::toCp932(line, &ok) + "\r\n";
        ASSERT_TRUE(ok) << line.toStdString();
    }
    EXPECT_EQ(testsupport::readBytes(w.ledger), expected);
}

// A character without a Shift_JIS form is refused with the number of its line, the photo and
// field (or the value) holding it and the character whole, wherever the line lies.
TEST(LedgerFile, UnstorableCharacterNamesItsLineFieldAndCharacter) {
    // Emoji and 𠮷 are two UTF-16 units each, so a message built from one unit would show half a
    // character; the code points in the expected texts rule that out. The page follows from three
    // slots a page: photo 5 is on page (5 - 1) / 3 + 1 = 2.
    const struct {
        const char* where;
        std::function<void(Work&)> spoil;
        QString named;
    } cases[] = {
        {"header", [](Work& w) { w.st.deliveryfolder += QStringLiteral("😀"); }, QStringLiteral("納品先フォルダに「😀」(U+1F600)")},
        {"photo title", [](Work& w) { w.st.photos.sdata(1)->title = QStringLiteral("絵文字😀"); },
         QStringLiteral("写真1（1ページ）の写真タイトルに「😀」(U+1F600)")},
        {"memo of a later photo", [](Work& w) { w.st.photos.sdata(2)->othersmemolist = {"a", QStringLiteral("b😀")}; },
         QStringLiteral("写真2（1ページ）のその他に「😀」(U+1F600)")},
        {"two lines: the first is named",
         [](Work& w) {
             // The later photo is spoiled first, so the order in the file must decide which one is
             // named, not the order of the changes. Of the two unstorable characters in photo 1,
             // the first is the one reported.
             w.st.photos.sdata(2)->kanriti = QStringLiteral("𠮷");
             w.st.photos.sdata(1)->satueikasyo = QStringLiteral("\u2603\u26C4");
         },
         QStringLiteral("写真1（1ページ）の撮影箇所に「\u2603」(U+2603)")},
        {"a photo of another page", [](Work& w) { w.st.photos.sdata(5)->kanriti = QStringLiteral("𠮷"); },
         QStringLiteral("写真5（2ページ）の施工管理値に「𠮷」(U+20BB7)")},
        {"folder photo list", [](Work& w) { w.st.tree.nodeAt(2)->data->alist.append(QStringLiteral("/写真/😀.JPG")); },
         QStringLiteral("の写真ファイル名に「😀」(U+1F600)")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        // A fresh work for each case, since a spoiled value stays in the state and would be found
        // again by the next case.
        Work w;
        mototyousavee(w.st, w.ledger, false, w.svc);
        const QByteArray before = testsupport::readBytes(w.ledger);
        c.spoil(w);
        // The expected line is worked out apart from the save: the index of the first line without
        // a CP932 form, plus 1 because the message counts from 1.
        const QStringList lines = ledgerLines(w.st, w.svc);
        qsizetype bad = 0;
        while (bad < lines.size() && plat::hasCp932Form(lines[bad])) ++bad;
        ASSERT_LT(bad, lines.size());
        try {
            mototyousavee(w.st, w.ledger, false, w.svc);
            ADD_FAILURE() << "saved a character the file cannot hold";
        } catch (const plat::Error& e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("（%1行目）。\r").arg(bad + 1))) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(c.named)) << e.message().toStdString();
            // A '?' would mean that the text had gone through the lossy conversion before it was
            // put into the message.
            EXPECT_FALSE(e.message().contains(u'?')) << e.message().toStdString();
        }
        EXPECT_EQ(testsupport::readBytes(w.ledger), before);
    }
}

TEST(LedgerFile, LayoutOfAnEmptyLedger) {
    Work w;
    w.st.photos.clear();
    w.st.tree.clear();
    mototyousavee(w.st, w.ledger, false, w.svc);
    const QStringList lines = plat::readCp932Lines(w.ledger);
    ASSERT_GT(lines.size(), 10);
    // The header consists of fields each closed by the list separator. The third is the delivery
    // folder, the fourth mototreekind, the fifth the tree file and the sixth the flag
    // flagsinhousiki; other tests alter it by these positions.
    EXPECT_EQ(lines[0], QStringLiteral("テッセル電子納品4 Ver3.69      -20190326\"!%00000000\"!%") + w.st.deliveryfolder +
                            QStringLiteral("\"!%1\"!%/data/テンプレートツリー/工事工種体系ツリー.tree\"!%true\"!%"));
    int photoxml = -1;
    for (int i = 0; i < lines.size() && photoxml < 0; ++i)
        if (lines[i].startsWith(QStringLiteral("****************PHOTO_XML関係"))) photoxml = i;
    ASSERT_GT(photoxml, 0);
    // The tree name and the two floor values -2 and 5 share the marker's line, followed by two
    // empty fields. The empty ones still get their separators, so the number of fields stays the
    // same.
    EXPECT_EQ(lines[photoxml], QStringLiteral("****************PHOTO_XML関係***************\"!%工種ツリー\"!%-2\"!%5\"!%\"!%\"!%"));
    EXPECT_EQ(lines[photoxml - 1], QStringLiteral("    2"));
    // The photo count, set right in five columns. It is the line just before the first photo
    // record when there are photos.
    EXPECT_EQ(lines[photoxml + 1], QStringLiteral("    0"));
    // A ledger without folders still ends with the tree data marker, a folder count of 0 and the
    // closing values; none of them is left out because the tree is empty.
    EXPECT_EQ(lines.mid(lines.size() - 5),
              (QStringList{QStringLiteral("*******************以下ツリーデーター************"), "0", "", "0", "2"}));
    QByteArray bytes = testsupport::readBytes(w.ledger);
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    // An empty line is stored as CR LF, so two line feeds in a row could only come from a line
    // closed without its carriage return.
    EXPECT_FALSE(bytes.contains("\n\n"));
}

// Fixes the layout of a photo record, counted from its heading: +1 flags, +2 file name, +3 three
// texts, +4 date, folder number and three more texts, +5 the drawing count. Three lines for each
// drawing follow, then the memo count and the memos. Later tests damage lines by these offsets.
TEST(LedgerFile, PhotoRecordLines) {
    Work w;
    w.st.photos.sdata(2)->flagnosatueibi = true;
    const QStringList lines = ledgerLines(w.st, w.svc);
    const int p1 = lines.indexOf(QStringLiteral("*********** PHOTO No1 *******"));
    ASSERT_GT(p1, 0);
    EXPECT_EQ(lines[p1 + 1], QStringLiteral("true#true#false#"));
    EXPECT_EQ(lines[p1 + 3], QStringLiteral("掘削状況%#掘削 ～ ① ㈱%#No.3+20%#"));
    EXPECT_EQ(lines[p1 + 4], QStringLiteral("2017/09/22%#2%#幅：設計値100 実測値101%#工事%#施工状況写真%#"));
    EXPECT_EQ(lines[p1 + 5], QStringLiteral("2"));
    const int p2 = lines.indexOf(QStringLiteral("*********** PHOTO No2 *******"));
    EXPECT_TRUE(lines[p2 + 4].startsWith(QStringLiteral("n2017/09/23%#")));
    const int p4 = lines.indexOf(QStringLiteral("*********** PHOTO No4 *******"));
    EXPECT_EQ(lines[p4 + 2], QString());  // no photo
    EXPECT_TRUE(lines[p4 + 4].startsWith(QStringLiteral("1899/12/30%#-1%#")));

    // Read back: the "n" flag is dropped, the date kept.
    mototyousavee(w.st, w.ledger, false, w.svc);
    LedgerState read;
    read.delivery = std::make_unique<RawDelivery>();
    // A slot stored without a file name is given the blank picture of the program folder, so the
    // folder has to be known before the open for the check on slot 4 to hold.
    read.exefolder = w.st.exefolder;
    ASSERT_TRUE(mototyouopenn(read, w.ledger, w.svc));
    EXPECT_FALSE(read.photos.sdata(2)->flagnosatueibi);
    EXPECT_EQ(read.photos.sdata(2)->satueibi, 43001);
    EXPECT_EQ(read.photos.sdata(4)->filename, w.st.exefolder + "/blank.jpg");

    // Saved again, the slot without a photo still stores no file name.
    mototyousavee(read, w.ledger, false, w.svc);
    const QStringList again = plat::readCp932Lines(w.ledger);
    const int q4 = again.indexOf(QStringLiteral("*********** PHOTO No4 *******"));
    ASSERT_GE(q4, 0);
    EXPECT_EQ(again[q4 + 2], QString());
}

TEST(LedgerFile, MissingPhotoKeepsItsStoredName) {
    Work w;
    // The folder どこか is never created, so the path can't be found. The name is nevertheless kept
    // in the slot and entered in missingphotolist, with a 1 before the '#' and not the slot's
    // number 3.
    const QString gone = w.tmp.path() + QStringLiteral("/どこか/消えた.JPG");
    w.st.photos.sdata(3)->filename = gone;
    mototyousavee(w.st, w.ledger, false, w.svc);
    const QStringList lines = plat::readCp932Lines(w.ledger);
    const int p3 = lines.indexOf(QStringLiteral("*********** PHOTO No3 *******"));
    EXPECT_EQ(lines[p3 + 2], gone);

    LedgerState read;
    read.delivery = std::make_unique<RawDelivery>();
    ASSERT_TRUE(mototyouopenn(read, w.ledger, w.svc));
    EXPECT_EQ(read.photos.sdata(3)->filename, gone);
    EXPECT_EQ(read.missingphotolist, QStringList{"1#" + gone});
    // Saved again, the photo is still linked.
    mototyousavee(read, w.ledger, false, w.svc);
    const QStringList again = plat::readCp932Lines(w.ledger);
    EXPECT_EQ(again[again.indexOf(QStringLiteral("*********** PHOTO No3 *******")) + 2], gone);
}

// Three causes of failure in turn, each compared with the same bytes: a line break in a value, a
// character that can't be stored, and a folder that can't be written. The first two must be found
// before the file is touched; the third fails during the writing itself.
TEST(LedgerFile, FailedSaveLeavesThePreviousLedger) {
    Work w;
    mototyousavee(w.st, w.ledger, false, w.svc);
    const QByteArray before = testsupport::readBytes(w.ledger);
    // A value the format cannot hold stops the save before anything is written.
    w.st.photos.sdata(1)->title = QStringLiteral("二行\r\nの題");
    try {
        mototyousavee(w.st, w.ledger, false, w.svc);
        FAIL() << "saved a value with a line break";
    } catch (const plat::Error& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Error #10847")));
        EXPECT_TRUE(e.message().contains(QStringLiteral("写真1")));
    }
    EXPECT_EQ(testsupport::readBytes(w.ledger), before);
    // A character without a Shift_JIS form is named with its line, not saved as "?".
    w.st.photos.sdata(1)->title = QStringLiteral("絵文字😀");
    try {
        mototyousavee(w.st, w.ledger, false, w.svc);
        ADD_FAILURE() << "saved a character the file cannot hold";
    } catch (const plat::Error& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("行目"))) << e.message().toStdString();
    }
    EXPECT_EQ(testsupport::readBytes(w.ledger), before);

    // A folder that cannot be written: the old file stays, the message says so.
    w.st.photos.sdata(1)->title = QStringLiteral("題");
    const QString folder = QFileInfo(w.ledger).absolutePath();
    // Without write permission on the folder no new file can be created beside the ledger. This
    // does not stop a process running as root, which is why the next steps try it out instead of
    // assuming it.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    bool locked = false;
    if (QFileInfo(folder + "/probe").absoluteDir().exists()) {
        QFile probe(folder + "/probe");
        locked = !probe.open(QIODevice::WriteOnly);
        probe.remove();
    }
    // The fallback for root is the immutable attribute, which holds for root too.
    // QProcess::execute gives a value other than 0 when the tool is missing or fails, so that case
    // counts as not locked.
    const bool immutable = !locked && QProcess::execute("chattr", {"+i", folder}) == 0;
    // The result is kept in a flag instead of failing inside the try: an early return would leave
    // the folder locked, and the temporary folder could not be removed.
    bool failed = false;
    try {
        mototyousavee(w.st, w.ledger, false, w.svc);
    } catch (const plat::Error& e) {
        failed = true;
        EXPECT_TRUE(e.message().contains(QStringLiteral("前の成果元帳ファイルはそのまま残っています")));
    }
    if (immutable) QProcess::execute("chattr", {"-i", folder});
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // If neither way locked the folder, the save has gone through and replaced the ledger, so the
    // two checks below would be meaningless.
    if (!locked && !immutable) GTEST_SKIP() << "no way to make the folder read-only here";
    EXPECT_TRUE(failed);
    EXPECT_EQ(testsupport::readBytes(w.ledger), before);
}

// The tree is stored as one name a line, indented by tabs and ended by a marker. A name holding a
// marker word would end the tree early, and a tab would change its depth, so the tree refuses
// both: renaming returns false with a reason, adding throws. The count of 4 shows that nothing was
// added.
TEST(LedgerFile, NodeNameThatLooksLikeAMarkerIsRefused) {
    Work w;
    QString why;
    EXPECT_FALSE(w.st.tree.setNodeText(w.st.tree.nodeAt(3), QStringLiteral("以下ツリーデーター"), &why));
    EXPECT_FALSE(why.isEmpty());
    EXPECT_THROW(w.st.tree.addChild(nullptr, QStringLiteral("a\tb")), plat::Error);
    EXPECT_EQ(w.st.tree.count(), 4);
}

TEST(LedgerFile, HeaderRefusals) {
    Work w;
    mototyousavee(w.st, w.ledger, false, w.svc);
    QStringList lines = plat::readCp932Lines(w.ledger);
    const QString good = lines[0];
    struct Case {
        QString header;
        bool ok;
        QString message;
    };
    const QString sep = kLedgerListSep;
    // The third case stops after five fields and the fourth has "false" as its sixth; both are
    // refused with the same message. The last one has a short old-style header, but its sixth
    // field is "true", and it opens.
    const Case cases[] = {
        {QStringLiteral("テッセル電子納品3 Ver3.0") + sep, false, QStringLiteral("テッセル電子納品3")},
        {QStringLiteral("なにか別のファイル"), false, QStringLiteral("「テッセル電子納品4」で作成された成果元帳ではありません")},
        {QStringLiteral("テッセル電子納品4 Ver3.69") + sep + "0" + sep + "d" + sep + "1" + sep + "t" + sep, false,
         QStringLiteral("テッセル電子納品２")},
        {QStringLiteral("テッセル電子納品4 Ver3.69") + sep + "0" + sep + "d" + sep + "1" + sep + "t" + sep + "false" + sep,
         false, QStringLiteral("テッセル電子納品２")},
        {"1.02" + sep + "0" + sep + "d" + sep + "1" + sep + "t" + sep + "true" + sep, true, QString()},
    };
    for (const Case& c : cases) {
        lines[0] = c.header;
        plat::writeCp932Lines(w.ledger, lines);
        LedgerState st;
        st.delivery = std::make_unique<RawDelivery>();
        st.photos.append_page();
        st.photos.sdata(1)->title = QStringLiteral("前の状態");
        w.rec.infos.clear();
        // The flag is the work's: a refusal leaves it, an accepted ledger fixes it.
        st.tree.flagsinhousiki = false;
        EXPECT_EQ(mototyouopenn(st, w.ledger, w.svc), c.ok) << c.header.toStdString();
        EXPECT_EQ(st.tree.flagsinhousiki, c.ok) << c.header.toStdString();
        if (!c.ok) {
            ASSERT_EQ(w.rec.infos.size(), 1);
            EXPECT_TRUE(w.rec.infos[0].contains(c.message)) << w.rec.infos[0].toStdString();
            EXPECT_EQ(st.photos.sdata(1)->title, QStringLiteral("前の状態"));
        } else {
            EXPECT_EQ(st.deliveryfolder, "d");
            // Written back as it was read.
            mototyousavee(st, w.ledger, false, w.svc);
            EXPECT_TRUE(plat::readCp932Lines(w.ledger)[0].contains(sep + "true" + sep));
        }
    }
}

// Two works in one process, one with the fixed depth and one without: each is written with its
// own value, and reading one leaves the other alone.
TEST(LedgerFile, TwoWorksKeepTheirOwnFixedDepth) {
    Work fixed, free;
    // One flag differs between two otherwise equal works. Saving one after the other would show a
    // value shared between trees, as both headers would then end alike.
    free.st.tree.flagsinhousiki = false;
    mototyousavee(fixed.st, fixed.ledger, false, fixed.svc);
    mototyousavee(free.st, free.ledger, false, free.svc);
    const QString sep = kLedgerListSep;
    EXPECT_TRUE(plat::readCp932Lines(fixed.ledger)[0].endsWith(sep + "true" + sep));
    EXPECT_TRUE(plat::readCp932Lines(free.ledger)[0].endsWith(sep + "false" + sep));
    EXPECT_TRUE(fixed.st.tree.flagsinhousiki);
    EXPECT_FALSE(free.st.tree.flagsinhousiki);

    // The fixed one reads back as it was; the other's ledger is refused and its work keeps its value.
    LedgerState reread;
    reread.carryOver(fixed.st);
    reread.delivery = std::make_unique<RawDelivery>();
    // Set back after the carry-over, so that a true found after the open can only have come from
    // the file.
    reread.tree.flagsinhousiki = false;
    ASSERT_TRUE(mototyouopenn(reread, fixed.ledger, fixed.svc));
    EXPECT_TRUE(reread.tree.flagsinhousiki);
    // A header ending in "false" is refused on opening, although the save wrote it. The refusal
    // must change neither this work nor the one opened before it.
    EXPECT_FALSE(mototyouopenn(free.st, free.ledger, free.svc));
    EXPECT_FALSE(free.st.tree.flagsinhousiki);
    EXPECT_TRUE(reread.tree.flagsinhousiki);
    ASSERT_EQ(free.rec.infos.size(), 1);
    EXPECT_TRUE(free.rec.infos[0].contains(QStringLiteral("テッセル電子納品２")));

    // Written again, the file read gives the same bytes.
    const QString again = QFileInfo(fixed.ledger).absolutePath() + QStringLiteral("/再.moto");
    mototyousavee(reread, again, true, fixed.svc);
    EXPECT_EQ(testsupport::readBytes(again), testsupport::readBytes(fixed.ledger));
}

// Field 3 of the header, counted from 0, is replaced by a 7. Such a value is ignored instead of
// refusing the ledger: the state keeps its 2, which also differs from the 1 that was saved.
TEST(LedgerFile, MototreekindFieldOutsideItsRangeLeavesTheValue) {
    Work w;
    mototyousavee(w.st, w.ledger, false, w.svc);
    QStringList lines = plat::readCp932Lines(w.ledger);
    QStringList fields = lines[0].split(kLedgerListSep);
    fields[3] = "7";
    lines[0] = fields.join(kLedgerListSep);
    plat::writeCp932Lines(w.ledger, lines);
    LedgerState st;
    st.delivery = std::make_unique<RawDelivery>();
    st.mototreekind = 2;
    ASSERT_TRUE(mototyouopenn(st, w.ledger, w.svc));
    EXPECT_EQ(st.mototreekind, 2);
}

TEST(LedgerFile, UnreadableLineNamesTheLineAndKeepsThePreviousState) {
    Work w;
    mototyousavee(w.st, w.ledger, false, w.svc);
    const QStringList good = plat::readCp932Lines(w.ledger);
    const int p1 = good.indexOf(QStringLiteral("*********** PHOTO No1 *******"));

    struct Case {
        int line;
        QString text;
        bool raises;
        QString box;
    };
    // Two ways of refusing. A text that can't be read as a number or date raises an error naming
    // the line; a line with too few separated fields returns false and shows a box with its
    // number. 二 is a numeral but no digit, and month 13 does not exist.
    const Case cases[] = {
        {p1 + 5, QStringLiteral("二"), true, QString()},                      // count of drawings
        {p1 + 4, QStringLiteral("2017/13/40%#2%#%#%#%#"), true, QString()},  // date
        {p1 + 3, QStringLiteral("題だけ"), false, QStringLiteral("error #4391-1")},
        {p1 + 4, QStringLiteral("2017/09/22%#2%#"), false, QStringLiteral("error #4381")},
    };
    for (const Case& c : cases) {
        QStringList lines = good;
        lines[c.line] = c.text;
        plat::writeCp932Lines(w.ledger, lines);
        LedgerState st;
        st.delivery = std::make_unique<RawDelivery>();
        st.photos.append_page();
        st.photos.sdata(1)->title = QStringLiteral("前の状態");
        w.rec.boxes.clear();
        if (c.raises) {
            try {
                mototyouopenn(st, w.ledger, w.svc);
                ADD_FAILURE() << "read a broken line " << c.line;
            } catch (const plat::Error& e) {
                EXPECT_TRUE(e.message().startsWith(QStringLiteral("Error #10850")));
                EXPECT_TRUE(e.message().contains(QStringLiteral("%1行目").arg(c.line + 1))) << e.message().toStdString();
            }
        } else {
            EXPECT_FALSE(mototyouopenn(st, w.ledger, w.svc));
            EXPECT_EQ(w.rec.boxes, QStringList{c.box});
        }
        // The state had one page, so 3 slots and the old title show that no half-read ledger was
        // put in place. The ledger itself would have brought 6.
        EXPECT_EQ(st.photos.sdatasuu, 3);
        EXPECT_EQ(st.photos.sdata(1)->title, QStringLiteral("前の状態"));
    }

    // Cut short.
    plat::writeCp932Lines(w.ledger, good.mid(0, p1 + 2));
    LedgerState st;
    st.delivery = std::make_unique<RawDelivery>();
    EXPECT_THROW(mototyouopenn(st, w.ledger, w.svc), plat::Error);
}

// A photo's date reads as its three numbers split at "/" make a day of QDate, or is refused,
// read in order and read ahead alike.
TEST(LedgerFile, PhotoDatesReadAsTheirDayOrAreRefused) {
    Work w;
    mototyousavee(w.st, w.ledger, false, w.svc);
    const QStringList good = plat::readCp932Lines(w.ledger);
    const int p1 = good.indexOf(QStringLiteral("*********** PHOTO No1 *******"));
    ASSERT_GE(p1, 0);
    // Everything from the first separator on, so that only the date changes and a refusal can't
    // come from the other fields of the line.
    const QString rest = good[p1 + 4].mid(good[p1 + 4].indexOf(QStringLiteral("%#")));
    // The day of the text as QDate makes it, if any.
    const auto expected = [](const QString& text) -> std::optional<double> {
        const QStringList parts = text.split(QLatin1Char('/'));
        if (parts.size() != 3) return std::nullopt;
        bool oky, okm, okd;
        const QDate date(parts[0].toInt(&oky), parts[1].toInt(&okm), parts[2].toInt(&okd));
        if (!oky || !okm || !okd || !date.isValid()) return std::nullopt;
        return double(QDate(1899, 12, 30).daysTo(date));
    };
    const QString dates[] = {
        "2019/03/05", "1899/12/30", "1899/12/29", "2000/02/29", "2020/02/29", "2019/02/29", "1900/02/29",
        "2100/02/28", "2100/02/29", "0001/01/01", "9999/12/31", "2019/12/31", "2019/04/30", "2019/04/31",
        "2019/00/10", "2019/13/01", "2019/12/00", "2019/12/32", "2019/1a/05", "2019-03-05", "2019/03/5",
        "2019/3/05", "19/03/05", "02019/03/05", "2019/03/05/", " 2019/03/05", "2019/03/05 ", "+019/03/05",
        "-001/01/01", "0000/01/01", "20190305", "2019/03/0５", "２０１９/03/05", "/2019/03/0", "2019//03/5", "",
        // ':' follows '9': in each place of a digit
        ":019/03/05", "2:19/03/05", "20:9/03/05", "201:/03/05", "2019/:3/05", "2019/0:/05", "2019/03/:5",
        "2019/03/1:", "2019/1:/05", "2019:03/05", "2019/03:05",
    };
    const int saved = ledgerReadAheadFrom;
    // The threshold is a global shared with the other tests. The guard puts it back even when an
    // ASSERT leaves the test early.
    const auto restore = qScopeGuard([&] { ledgerReadAheadFrom = saved; });
    // INT_MAX keeps this six-slot ledger below the threshold, so it is read in order; 1 makes it
    // read ahead. Both passes go through the same dates and must agree with the same expectation.
    for (const int aheadFrom : {INT_MAX, 1}) {
        ledgerReadAheadFrom = aheadFrom;
        for (const QString& date : dates) {
            SCOPED_TRACE((date + (aheadFrom == 1 ? " ahead" : " in order")).toStdString());
            QStringList lines = good;
            lines[p1 + 4] = date + rest;
            plat::writeCp932Lines(w.ledger, lines);
            LedgerState st;
            st.delivery = std::make_unique<RawDelivery>();
            const std::optional<double> day = expected(date);
            try {
                // Whichever way the open ends is checked against the expectation: a date that was
                // read must have an expected day equal to it, and an error is right only where
                // there is none.
                ASSERT_TRUE(mototyouopenn(st, w.ledger, w.svc));
                ASSERT_TRUE(day.has_value()) << "read as " << st.photos.sdata(1)->satueibi;
                EXPECT_EQ(st.photos.sdata(1)->satueibi, *day);
            } catch (const plat::Error& e) {
                EXPECT_FALSE(day.has_value()) << e.message().toStdString();
                EXPECT_TRUE(e.message().contains(QStringLiteral("%1行目").arg(p1 + 5))) << e.message().toStdString();
            }
        }
    }
}

TEST(LedgerFile, TooManyPhotosIsRefused) {
    Work w;
    mototyousavee(w.st, w.ledger, false, w.svc);
    QStringList lines = plat::readCp932Lines(w.ledger);
    const int p1 = lines.indexOf(QStringLiteral("*********** PHOTO No1 *******"));
    // Only the stated count changes. 10002 is the first multiple of three above the limit of
    // 10000, so it is refused for its size and not for an incomplete page. The refusal is a
    // message and false, not an error.
    lines[p1 - 1] = QStringLiteral("10002");
    plat::writeCp932Lines(w.ledger, lines);
    LedgerState st;
    st.delivery = std::make_unique<RawDelivery>();
    EXPECT_FALSE(mototyouopenn(st, w.ledger, w.svc));
    ASSERT_EQ(w.rec.infos.size(), 1);
    EXPECT_TRUE(w.rec.infos[0].contains("10000"));
}

TEST(LedgerFile, MissingFileIsReported) {
    Work w;
    LedgerState st;
    st.delivery = std::make_unique<RawDelivery>();
    // Neither this path nor the ledger without the "x" exists, as nothing was saved. The open must
    // report the path it was given and return false before it tries to read.
    EXPECT_FALSE(mototyouopenn(st, w.ledger + "x", w.svc));
    EXPECT_EQ(w.rec.infos, QStringList{QStringLiteral("下記の成果元帳ファイルが見つかりません。 \r   ") + w.ledger + "x"});
}

// A file without even a header line is treated like a file of another kind: one message, false,
// and the state untouched. It must not be read as a ledger with no photos, which would clear the
// open work.
TEST(LedgerFile, EmptyFileIsRefusedAndKeepsTheOpenWork) {
    Work w;
    QFile empty(w.ledger);
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    LedgerState st;
    st.delivery = std::make_unique<RawDelivery>();
    st.photos.append_page();
    st.photos.sdata(1)->title = QStringLiteral("前の状態");
    EXPECT_FALSE(mototyouopenn(st, w.ledger, w.svc));
    EXPECT_EQ(w.rec.infos, QStringList{QStringLiteral("本ソフトは「テッセル電子納品4」で作成された成果元帳ではありません。")});
    EXPECT_EQ(st.photos.sdata(1)->title, QStringLiteral("前の状態"));
}

TEST(LedgerFile, WorkFolderOfABackupComesFromTheFile) {
    Work w;
    // A backup in the backup folder is expected to lie away from its work, so it opens without a
    // box. The same ledger in an arbitrary folder opens too, but reports its own path. Both take
    // the work folder from the stored line, since their location does not give it.
    const QString backup = w.tmp.path() + QStringLiteral("/データ/成果元帳バックアップ/202401011230工事A.moto");
    const QString elsewhere = w.tmp.path() + QStringLiteral("/どこか/工事A.moto");
    QDir().mkpath(QFileInfo(backup).absolutePath());
    QDir().mkpath(QFileInfo(elsewhere).absolutePath());
    mototyousavee(w.st, backup, true, w.svc);
    mototyousavee(w.st, elsewhere, true, w.svc);
    EXPECT_TRUE(w.st.mototyoufilename.isEmpty());  // backups change no file name

    LedgerState st;
    st.delivery = std::make_unique<RawDelivery>();
    ASSERT_TRUE(mototyouopenn(st, backup, w.svc));
    EXPECT_EQ(st.workfolder, w.workfolder);
    EXPECT_TRUE(w.rec.boxes.isEmpty());
    ASSERT_TRUE(mototyouopenn(st, elsewhere, w.svc));
    EXPECT_EQ(st.workfolder, w.workfolder);
    EXPECT_EQ(w.rec.boxes, QStringList{QStringLiteral("error #8843-2 ") + elsewhere});
}

// The four folders of the work folder are made where they are missing, for a ledger inside
// its work folder and for a backup alike: in the work folder the backup names, never beside the
// backup, and never for a stored folder that is empty, relative (another machine's drive
// letter), missing or a root.
TEST(LedgerFile, OpeningMakesTheWorkFoldersMissingFoldersWhereverTheLedgerLies) {
    Work w;
    const QString backupDir = w.tmp.path() + QStringLiteral("/データ/成果元帳バックアップ");
    const QString backup = backupDir + QStringLiteral("/202401011230工事A.moto");
    QDir().mkpath(backupDir);
    mototyousavee(w.st, backup, true, w.svc);
    mototyousavee(w.st, w.ledger, true, w.svc);
    const QStringList four{QStringLiteral("取り込みファイルズ"), QStringLiteral("成果元帳"), QStringLiteral("電子成果"),
                           QStringLiteral("工事写真帳")};
    const QString marker = QStringLiteral("****************データー保存場所************");
    const QString cwd = QDir::currentPath();
    // The order of the cases matters. A changed work folder line stays in the backup file, so the
    // case that uses the line as written has to come before those that replace it.
    const struct {
        const char* name;
        QString file;         // the ledger opened
        QString storedWork;   // its work folder line ("-": as written)
        QString madeIn;       // where the four must stand afterwards; empty: nowhere new
    } cases[] = {
        {"ledger in its work folder", w.ledger, "-", w.workfolder},
        {"backup naming the work folder", backup, "-", w.workfolder},
        {"backup naming no folder", backup, "", ""},
        {"backup naming a drive letter", backup, QStringLiteral("C:\\現場\\テッセル電子納品4データ"), ""},
        {"backup naming a relative folder", backup, QStringLiteral("現場/テッセル電子納品4データ"), ""},
        {"backup naming a missing folder", backup, w.tmp.path() + QStringLiteral("/抜いたUSB/テッセル電子納品4データ"), ""},
        {"backup naming the root", backup, "/", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the case before may have created. 成果元帳 is spared because it holds the ledger
        // itself, which is also why it is expected to exist in every case further down.
        for (const QString& f : four)
            if (f != QStringLiteral("成果元帳")) QDir(w.workfolder + u'/' + f).removeRecursively();
        if (c.storedWork != "-") {
            QStringList lines = plat::readCp932Lines(c.file);
            const int at = lines.indexOf(marker);
            ASSERT_GE(at, 0);
            lines[at + 1] = c.storedWork;
            ASSERT_TRUE(plat::writeCp932Lines(c.file, lines));
        }
        // Listings taken before the open and compared after it. They cover the backup's folder,
        // the one above it, and the current directory, where a relative name would end up; a drive
        // letter path is such a relative name on a system without drives.
        const QStringList besideBackup = QDir(backupDir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        const QStringList aboveBackup = QDir(backupDir + "/..").entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        const QStringList inCwd = QDir(cwd).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        LedgerState st;
        st.delivery = std::make_unique<RawDelivery>();
        ASSERT_TRUE(mototyouopenn(st, c.file, w.svc));
        for (const QString& f : four) {
            const bool made = QFileInfo(w.workfolder + u'/' + f).isDir();
            EXPECT_EQ(made, !c.madeIn.isEmpty() || f == QStringLiteral("成果元帳")) << f.toStdString();
        }
        if (!c.madeIn.isEmpty()) {
            EXPECT_EQ(st.seikafolder, c.madeIn + QStringLiteral("/電子成果"));
        }
        EXPECT_EQ(QDir(backupDir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), besideBackup);
        EXPECT_EQ(QDir(backupDir + "/..").entryList(QDir::AllEntries | QDir::NoDotAndDotDot), aboveBackup);
        EXPECT_EQ(QDir(cwd).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), inCwd);
        EXPECT_FALSE(QFileInfo::exists(w.tmp.path() + QStringLiteral("/抜いたUSB")));
    }
}

// A folder name of an older ledger or a tree file that ends in a count group or is blanks only
// would be shown one way and delivered another (「第1工区(2)」 as 工種 「第1工区」, blanks as an empty
// 工種 the workbook cannot read back). Read, it is made to fit and the user is told once, naming
// each change; the count an older program's tree wrote after a name is dropped without a word.
TEST(LedgerFile, FolderNamesReadFromAFileAreMadeToFitAndToldOnce) {
    const struct {
        QString read;  // the name of 工種 (node 2) in the file
        QString kept;
        bool told;
    } cases[] = {
        {QStringLiteral("第1工区(2)"), QStringLiteral("第1工区（2）"), true},
        {QStringLiteral("第1工区()"), QStringLiteral("第1工区（）"), true},
        {QStringLiteral("　"), QStringLiteral("（名前なし）"), true},
        {QStringLiteral("  "), QStringLiteral("（名前なし）"), true},
        {QStringLiteral("道路■土工"), QStringLiteral("道路□土工"), true},
        {QStringLiteral("道路土工(3-3)"), QStringLiteral("道路土工"), false},
        {QStringLiteral("道路土工 ( 3 )"), QStringLiteral("道路土工"), false},
        {QStringLiteral("道路土工(改)"), QStringLiteral("道路土工(改)"), false},
    };
    const QString marker = QStringLiteral("**************** 以下ツリー本体 ****************");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.read.toStdString());
        Work w;
        mototyousavee(w.st, w.ledger, false, w.svc);
        QStringList lines = plat::readCp932Lines(w.ledger);
        const int at = lines.indexOf(marker);
        ASSERT_GE(at, 0);
        // Confirms the offsets used next: the tree text starts right after the marker, so node n
        // is at + 1 + n and 道路土工, node 2, is at + 3.
        ASSERT_EQ(lines[at + 3], QStringLiteral("\t\t道路土工"));
        lines[at + 2] = QStringLiteral("\t施工状況写真(2-0)");  // as an older program's tree showed it
        lines[at + 3] = QStringLiteral("\t\t") + c.read;
        ASSERT_TRUE(plat::writeCp932Lines(w.ledger, lines));

        LedgerState st;
        st.delivery = std::make_unique<RawDelivery>();
        ASSERT_TRUE(mototyouopenn(st, w.ledger, w.svc));
        EXPECT_EQ(st.tree.nodeAt(1)->text, QStringLiteral("施工状況写真"));
        EXPECT_EQ(st.tree.nodeAt(2)->text, c.kept);
        QString kousyu, syubetu, saibetu;
        // Looks the name up through the photo's folder number, 2, so the name used for delivery is
        // compared with the one shown in the tree.
        st.tree.get_kousyu_syubetu_saibetu(st.photos.sdata(1)->kousyuno, kousyu, syubetu, saibetu, w.svc);
        EXPECT_EQ(kousyu, c.kept);  // what is delivered is what the tree shows
        if (c.told) {
            ASSERT_EQ(w.rec.infos.size(), 1);
            EXPECT_TRUE(w.rec.infos[0].contains(w.ledger)) << w.rec.infos[0].toStdString();
            EXPECT_TRUE(w.rec.infos[0].contains(QStringLiteral("「%1」→「%2」").arg(c.read, c.kept))) << w.rec.infos[0].toStdString();
            // The dropped (2-0) of node 1 must not be listed next to the real change. In the
            // silent cases it is present as well and must not cause a message by itself.
            EXPECT_FALSE(w.rec.infos[0].contains(QStringLiteral("施工状況写真(2-0)")));
        } else {
            EXPECT_TRUE(w.rec.infos.isEmpty()) << w.rec.infos.join("|").toStdString();
        }
        // Saved, the names are kept as they were made: reading again tells nothing.
        w.rec.infos.clear();
        mototyousavee(st, w.ledger, false, w.svc);
        LedgerState again;
        again.delivery = std::make_unique<RawDelivery>();
        ASSERT_TRUE(mototyouopenn(again, w.ledger, w.svc));
        EXPECT_EQ(again.tree.nodeAt(2)->text, c.kept);
        EXPECT_TRUE(w.rec.infos.isEmpty());
    }

    // A tree file the same way; a name of blanks only typed is refused naming the field.
    Work w;
    const QString tree = w.tmp.path() + QStringLiteral("/外.tree");
    ASSERT_TRUE(plat::writeCp932Lines(tree, {QStringLiteral("3#2"), "0", "0", "0", "111"}));
    // The names of a tree file are in a companion file with "2" added to its name, indented by
    // tabs as in the ledger.
    ASSERT_TRUE(plat::writeCp932Lines(tree + "2", {QStringLiteral("工事"), QStringLiteral("\t施工状況写真(1-1)"),
                                                   QStringLiteral("\t\t第1工区(2)")}));
    AlbumTree t;
    ASSERT_TRUE(read_tree_file(t, tree, true, w.svc));
    EXPECT_EQ(t.nodeAt(1)->text, QStringLiteral("施工状況写真"));
    EXPECT_EQ(t.nodeAt(2)->text, QStringLiteral("第1工区（2）"));
    ASSERT_EQ(w.rec.infos.size(), 1);
    EXPECT_TRUE(w.rec.infos[0].contains(QStringLiteral("「第1工区(2)」→「第1工区（2）」")));
    QString why;
    // This check returns true when the name is refused and then fills in the reason, the reverse
    // of check_all_folder_names(), which returns true when all is well.
    EXPECT_TRUE(t.check_folder_name(QStringLiteral("　 "), w.svc, &why));
    EXPECT_TRUE(why.contains(QStringLiteral("フォルダ名が空白だけです"))) << why.toStdString();
    EXPECT_FALSE(t.check_folder_name(QStringLiteral("第1工区（2）"), w.svc, &why));
}

TEST(LedgerFile, TreeTextEndedEarlyByAMarkerWordIsReported) {
    Work w;
    mototyousavee(w.st, w.ledger, false, w.svc);
    QStringList lines = plat::readCp932Lines(w.ledger);
    const int text = lines.indexOf(QStringLiteral("**************** 以下ツリー本体 ****************"));
    // Replaces node 3, the last folder, by a word that also occurs in the marker after the tree
    // text. The text then appears to end after three folders although four are stated. Either an
    // error or box #4232 is accepted; after an error the fresh state must still be empty.
    lines[text + 4] = QStringLiteral("\tツリーデーター");  // a node line, as an old build could write it
    plat::writeCp932Lines(w.ledger, lines);
    LedgerState st;
    st.delivery = std::make_unique<RawDelivery>();
    bool raised = false;
    try {
        mototyouopenn(st, w.ledger, w.svc);
    } catch (const plat::Error&) {
        raised = true;
    }
    EXPECT_TRUE(raised || w.rec.boxes.contains("error #4232"));
    if (raised) {
        EXPECT_EQ(st.photos.sdatasuu, 0);
    }
}

namespace {

// A state that an open must leave as it was: a tree of its own and one page of photos.
void holdPreviousWork(LedgerState& st) {
    st.delivery = std::make_unique<RawDelivery>();
    TreeNode* root = st.tree.addChild(nullptr, QStringLiteral("前の木"));
    root->data->alist = {QStringLiteral("/前/写真.JPG")};
    st.photos.append_page();
    st.photos.sdata(1)->title = QStringLiteral("前の写真");
}

void expectPreviousWork(const LedgerState& st) {
    // The count is asserted before node 0 is used, since an emptied tree has no such node. The
    // assertion leaves this helper but not the test that called it.
    ASSERT_EQ(st.tree.count(), 1);
    EXPECT_EQ(st.tree.nodeAt(0)->text, QStringLiteral("前の木"));
    EXPECT_EQ(st.photos.sdatasuu, 3);
    EXPECT_EQ(st.photos.sdata(1)->title, QStringLiteral("前の写真"));
}

// Opens a damaged ledger that must be refused; the refusal's text.
QString refusalOf(LedgerState& st, const QString& file, const LedgerServices& svc) {
    const testsupport::CpuClock t;
    QString message;
    try {
        if (mototyouopenn(st, file, svc)) ADD_FAILURE() << "opened";
    } catch (const plat::Error& e) {
        message = e.message();
    }
    EXPECT_LT(t.elapsed(), 1000);
    return message;
}

}  // namespace

// Without the tree text marker the file is refused: the tree of the work held before must never
// be taken into this ledger (its next save would write that tree here).
TEST(LedgerFile, MissingTreeMarkerRefusesTheFileAndKeepsThePreviousWork) {
    Work w;
    mototyousavee(w.st, w.ledger, false, w.svc);
    QStringList lines = plat::readCp932Lines(w.ledger);
    const int text = lines.indexOf(QStringLiteral("**************** 以下ツリー本体 ****************"));
    ASSERT_GT(text, 0);
    // Overwrites the marker but keeps the line, so the line numbers after it stay right and the
    // message can quote what stood in its place.
    lines[text] = QStringLiteral("壊れた行");
    plat::writeCp932Lines(w.ledger, lines);
    LedgerState st;
    holdPreviousWork(st);
    const QString message = refusalOf(st, w.ledger, w.svc);
    EXPECT_TRUE(message.contains(w.ledger)) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("%1行目").arg(text + 1))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("壊れた行"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("error #4322-3"))) << message.toStdString();
    expectPreviousWork(st);
}

// One node line deleted from the tree text (or one too many) would shift every photo list after
// it onto the wrong folder: the file is refused naming the lines.
TEST(LedgerFile, DeletedOrAddedTreeLineIsRefused) {
    Work w;
    mototyousavee(w.st, w.ledger, false, w.svc);
    const QStringList lines = plat::readCp932Lines(w.ledger);
    const int text = lines.indexOf(QStringLiteral("**************** 以下ツリー本体 ****************"));
    for (const bool add : {false, true}) {
        QStringList changed = lines;
        // Both changes leave the tabs well formed: the added line is a second-level folder, and
        // the removed one is the last node. Only the comparison with the stated count of 4 can
        // reveal them, with 5 and 3 lines.
        if (add) changed.insert(text + 2, QStringLiteral("\t増えた行"));
        else changed.removeAt(text + 4);
        plat::writeCp932Lines(w.ledger, changed);
        LedgerState st;
        holdPreviousWork(st);
        const QString message = refusalOf(st, w.ledger, w.svc);
        EXPECT_TRUE(message.contains(QStringLiteral("error #4232 フォルダの数「4」"))) << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("の%1行と合いません").arg(add ? 5 : 3))) << message.toStdString();
        expectPreviousWork(st);
    }
}

// A count of substitution pairs, reference drawings, memo lines or photos of a folder that the
// rest of the file cannot hold is refused with its value; 2 x 1073741825 would overflow.
TEST(LedgerFile, CountsBeyondTheFileAreRefusedWithTheirValue) {
    Work w;
    mototyousavee(w.st, w.ledger, false, w.svc);
    const QStringList lines = plat::readCp932Lines(w.ledger);
    const int yomikae = lines.indexOf(QStringLiteral("****************写真保存場所読み替え***********")) + 1;
    const int p1 = lines.indexOf(QStringLiteral("*********** PHOTO No1 *******"));
    const int drawings = p1 + 5;
    // Skips the count line and three lines for each of the two drawings, which gives p1 + 12. The
    // assertions below confirm both offsets before the lines are overwritten.
    const int memo = drawings + 1 + 3 * 2;
    const int treedata = lines.indexOf(QStringLiteral("*******************以下ツリーデーター************"));
    ASSERT_EQ(lines[drawings], "2");
    ASSERT_EQ(lines[memo], "2");
    // The large values are chosen by how many lines an entry takes: 2 x 1073741825 and 3 x
    // 715827883 both exceed the int maximum of 2147483647, and the memo count is that maximum
    // itself. The negative ones would pass a check that looks at the upper limit only.
    const std::pair<int, const char*> cases[] = {
        {yomikae, "1073741825"}, {yomikae, "-1"},        {drawings, "715827883"},
        {memo, "2147483647"},    {treedata + 2, "99999"}, {treedata + 2, "-4"},
    };
    for (const auto& [line, value] : cases) {
        QStringList changed = lines;
        changed[line] = QString::fromLatin1(value);
        plat::writeCp932Lines(w.ledger, changed);
        LedgerState st;
        holdPreviousWork(st);
        const QString message = refusalOf(st, w.ledger, w.svc);
        EXPECT_TRUE(message.contains(QStringLiteral("%1行目").arg(line + 1))) << value << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("「%1」").arg(value))) << message.toStdString();
        expectPreviousWork(st);
    }
}

// A byte that is no Shift_JIS character or a CR inside a value cannot be written back: the
// ledger is refused at once, naming the line, the photo and the field, so that a ledger that
// opens can always be saved. Lines that are not kept do not matter.
TEST(LedgerFile, ValuesThatCannotBeSavedAreNamedWhenOpening) {
    Work w;
    mototyousavee(w.st, w.ledger, false, w.svc);
    const QByteArray original = testsupport::readBytes(w.ledger);
    // Works on bytes, since the damage can't be expressed as text. Splitting at LF leaves the CR
    // on each line, so joining restores the file exactly, and it can't cut a character because no
    // second byte of CP932 is a line feed.
    QList<QByteArray> lines = original.split('\n');
    const auto lineOf = [&](const QString& text) {
        const QByteArray b = plat::toCp932(text);
        for (int i = 0; i < lines.size(); ++i)
            if (lines[i].startsWith(b)) return i;
        return -1;
    };
    const int p1 = lineOf(QStringLiteral("*********** PHOTO No1 *******"));
    const int p2 = lineOf(QStringLiteral("*********** PHOTO No2 *******"));
    const int tree = lineOf(QStringLiteral("**************** 以下ツリー本体 ****************"));
    ASSERT_GT(p1, 0);
    ASSERT_GT(p2, 0);
    struct Case {
        int line;
        QByteArray after;  // the damage goes in after these bytes of the line
        QByteArray damage;
        const char* where;  // empty: the line is not kept and the ledger opens
    };
    const QByteArray badByte("\x85\x40", 2);  // a row CP932 leaves empty
    // The bytes in "after" place the damage inside one field. Photo 2 has no Japanese file name,
    // so its text line begins with the separator and the title follows it; the two tabs lead to
    // the name of node 2. The last two cases hit lines that are not taken over and must open.
    const Case cases[] = {
        {p2 + 3, "%#", badByte, "写真2（1ページ）の写真タイトル"},
        {p1 + 4, plat::toCp932(QStringLiteral("2017/09/22%#2%#幅")), "\r", "写真1（1ページ）の施工管理値"},
        {p1 + 3, plat::toCp932(QStringLiteral("掘削状況%#")), badByte, "写真1（1ページ）の写真タイトル"},
        {p1 + 13, "", badByte, "写真1（1ページ）のその他"},
        {p1 + 7, "", "\r", "写真1（1ページ）の参考図1のファイル名"},
        {tree + 3, "\t\t", badByte, "フォルダ名"},
        {1, "", badByte, ""},  // the program folder is the program's own
        {tree - 1, "", "\r", ""},  // the album list is dropped
    };
    for (const Case& c : cases) {
        QList<QByteArray> changed = lines;
        QByteArray& line = changed[c.line];
        // Makes sure that the line really begins as assumed, so that a shifted layout fails here
        // and not with a puzzling message about another field.
        ASSERT_TRUE(line.startsWith(c.after)) << c.where << " " << line.toStdString();
        line.insert(c.after.size(), c.damage);
        testsupport::writeBytes(w.ledger, changed.join('\n'));
        LedgerState st;
        holdPreviousWork(st);
        if (!*c.where) {
            ASSERT_TRUE(mototyouopenn(st, w.ledger, w.svc));
            // The other half of the rule: a ledger that was accepted despite the damaged line must
            // be savable, so the bad bytes can't have reached the state.
            EXPECT_NO_THROW(mototyousavee(st, w.tmp.file("再.moto"), true, w.svc));
            continue;
        }
        const QString message = refusalOf(st, w.ledger, w.svc);
        EXPECT_TRUE(message.contains(w.ledger)) << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("%1 行目").arg(c.line + 1))) << message.toStdString();
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.where))) << message.toStdString();
        expectPreviousWork(st);
    }
}

// A ledger opened from outside its work folder (a copy on a stick) takes the stored work folder,
// but makes no folders there; a ledger in its own work folder gets its missing folders.
TEST(LedgerFile, FoldersAreMadeOnlyInTheLedgersOwnWorkFolder) {
    Work w;
    const QString gone = w.tmp.file("消えた現場/テッセル電子納品4データ");
    // Points the work at a folder that does not exist, which makes it visible whether an open
    // creates it.
    w.st.workfolder = gone;
    const QString elsewhere = w.tmp.file("USB/工事A.moto");
    QDir().mkpath(w.tmp.file("USB"));
    mototyousavee(w.st, elsewhere, true, w.svc);
    LedgerState st;
    st.delivery = std::make_unique<RawDelivery>();
    ASSERT_TRUE(mototyouopenn(st, elsewhere, w.svc));
    EXPECT_EQ(st.workfolder, gone);
    EXPECT_FALSE(QFileInfo::exists(w.tmp.file("消えた現場")));

    // The state being saved still names the missing folder, but this ledger lies in its own work
    // folder. The new folders must appear there, so the ledger's location decides and not the
    // stored path.
    mototyousavee(w.st, w.ledger, false, w.svc);
    ASSERT_FALSE(QFileInfo::exists(w.workfolder + QStringLiteral("/電子成果")));
    ASSERT_TRUE(mototyouopenn(st, w.ledger, w.svc));
    EXPECT_TRUE(QFileInfo(w.workfolder + QStringLiteral("/電子成果")).isDir());
    EXPECT_TRUE(QFileInfo(w.workfolder + QStringLiteral("/工事写真帳")).isDir());
}

TEST(LedgerFile, RefusedLedgerMakesNoFolders) {
    Work w;
    mototyousavee(w.st, w.ledger, false, w.svc);
    QStringList lines = plat::readCp932Lines(w.ledger);
    // Cuts the file at its very end, so that almost everything has been read before the damage is
    // met. Folders created while reading would already exist by then.
    lines.removeLast();
    lines.removeLast();
    plat::writeCp932Lines(w.ledger, lines);
    LedgerState st;
    holdPreviousWork(st);
    EXPECT_FALSE(refusalOf(st, w.ledger, w.svc).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(w.workfolder + QStringLiteral("/電子成果")));
    expectPreviousWork(st);
}

// What a save cut short leaves (the ledger's name and six random characters) goes at the next
// open of the folder; other files stay.
TEST(LedgerFile, LeftoverTemporaryFilesOfACutSaveAreRemovedAtOpen) {
    Work w;
    w.st.datafolder = w.tmp.file("データ");
    mototyousavee(w.st, w.ledger, false, w.svc);
    const QString folder = w.workfolder + QStringLiteral("/成果元帳/");
    const QString backups = w.st.datafolder + QStringLiteral("/成果元帳バックアップ/");
    QDir().mkpath(backups);
    QDir().mkpath(w.workfolder + QStringLiteral("/画素数低減ファイル"));
    // Two forms are removed: a ledger name with six characters added, and a longer marked form
    // that may follow a tree or photo file as well. They lie in the ledger folder, the backup
    // folder and the folder of reduced pictures, so all three have to be searched.
    const QStringList leftovers = {folder + QStringLiteral("工事A.moto.a1B2c3"), folder + QStringLiteral("別.motoe.QWERTY"),
                                   backups + QStringLiteral("202401011230工事A.moto.Zx9y8W"),
                                   folder + QStringLiteral("工事A.moto.tessel-tmp-a1B2c3"),
                                   folder + QStringLiteral("工事A.tree.tessel-tmp-Q1w2E3"),
                                   w.workfolder + QStringLiteral("/画素数低減ファイル/写真1.JPG.tessel-tmp-k9L8m7")};
    // Near misses. "backup" also has six letters but is an ordinary word a user might choose,
    // 1234567 has seven characters, and the short form after a .tree name does not count as a
    // leftover.
    const QStringList kept = {folder + QStringLiteral("工事A.moto.backup"), folder + QStringLiteral("メモ.txt"),
                              folder + QStringLiteral("工事A.moto.1234567"), folder + QStringLiteral("工事A.tree.a1B2c3"),
                              w.workfolder + QStringLiteral("/画素数低減ファイル/写真1.JPG")};
    for (const QString& f : leftovers + kept) ASSERT_TRUE(testsupport::writeBytes(f, "x"));
    LedgerState st;
    st.carryOver(w.st);
    st.delivery = std::make_unique<RawDelivery>();
    ASSERT_TRUE(mototyouopenn(st, w.ledger, w.svc));
    for (const QString& f : leftovers) EXPECT_FALSE(QFileInfo::exists(f)) << f.toStdString();
    for (const QString& f : kept) EXPECT_TRUE(QFileInfo::exists(f)) << f.toStdString();
    EXPECT_TRUE(QFileInfo::exists(w.ledger));
}

// The reader takes the writer's own forms fast and everything else as before: dates without
// leading zeros, LF line ends and a last line without its line end.
TEST(LedgerFile, ReaderAcceptsOtherLineEndsAndDateForms) {
    Work w;
    mototyousavee(w.st, w.ledger, true, w.svc);
    QStringList lines = plat::readCp932Lines(w.ledger);
    const int p1 = lines.indexOf(QStringLiteral("*********** PHOTO No1 *******"));
    ASSERT_GT(p1, 0);
    ASSERT_TRUE(lines[p1 + 4].startsWith(QStringLiteral("2017/09/22%#")));
    // Ten characters are replaced by nine, which shifts the rest of the line. Taking the date from
    // fixed columns would then fail; it has to be split at its slashes. The blank put before photo
    // 2's date shifts its line the other way.
    lines[p1 + 4].replace(0, 10, QStringLiteral("2017/9/22"));
    const int p2 = lines.indexOf(QStringLiteral("*********** PHOTO No2 *******"));
    lines[p2 + 4].replace(0, 10, QStringLiteral(" 2017/09/23"));
    // Joining puts a bare LF between the lines and nothing after the last, so both variations are
    // covered by one file.
    const QByteArray lf = plat::toCp932(lines.join(QLatin1Char('\n')));  // no final line end
    testsupport::writeBytes(w.ledger, lf);

    LedgerState read;
    read.delivery = std::make_unique<RawDelivery>();
    ASSERT_TRUE(mototyouopenn(read, w.ledger, w.svc));
    EXPECT_EQ(read.photos.sdata(1)->satueibi, 43000);
    EXPECT_EQ(read.photos.sdata(2)->satueibi, 43001);
    EXPECT_EQ(read.tree.kousyulevel, w.st.tree.kousyulevel);

    // Saved again, the file is the writer's own form once more.
    mototyousavee(read, w.ledger, true, w.svc);
    const QStringList again = plat::readCp932Lines(w.ledger);
    const int a1 = again.indexOf(QStringLiteral("*********** PHOTO No1 *******"));
    const int a2 = again.indexOf(QStringLiteral("*********** PHOTO No2 *******"));
    ASSERT_GT(a1, 0);
    ASSERT_GT(a2, 0);
    EXPECT_TRUE(again[a1 + 4].startsWith(QStringLiteral("2017/09/22%#")));
    EXPECT_TRUE(again[a2 + 4].startsWith(QStringLiteral("2017/09/23%#")));
    EXPECT_TRUE(testsupport::readBytes(w.ledger).endsWith("\r\n"));
}

TEST(LedgerFile, ImpossibleDateNamesItsLine) {
    Work w;
    mototyousavee(w.st, w.ledger, true, w.svc);
    QStringList lines = plat::readCp932Lines(w.ledger);
    const int p1 = lines.indexOf(QStringLiteral("*********** PHOTO No1 *******"));
    // Three kinds of failure in ten characters each: a day February lacks, a letter among the
    // digits, and the year 0, which QDate does not know. The message must quote the text so that
    // it can be found in the file.
    for (const QString& bad : {QStringLiteral("2017/02/30"), QStringLiteral("2017/0a/22"), QStringLiteral("0000/01/01")}) {
        QStringList changed = lines;
        changed[p1 + 4].replace(0, 10, bad);
        ASSERT_TRUE(plat::writeCp932Lines(w.ledger, changed));
        LedgerState read;
        read.delivery = std::make_unique<RawDelivery>();
        try {
            mototyouopenn(read, w.ledger, w.svc);
            ADD_FAILURE() << "no error for " << bad.toStdString();
        } catch (const plat::Error& e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("%1行目").arg(p1 + 5))) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(bad)) << e.message().toStdString();
        }
    }
}

// Fields holding a lone '%' or '#' next to their separator, at every place around the blocks the
// separator is looked for in, come back as they were written.
TEST(LedgerFile, FieldsHoldingHalvesOfTheSeparator) {
    Work w;
    std::vector<QString> values;
    // 19 lengths, four pieces and two positions give 152 values. The run of letters moves the
    // piece one character at a time, at the end of a field and at its start. None of the values
    // contains the whole separator, which a field could not hold.
    for (int size = 0; size <= 18; ++size)
        for (const QString& piece : {QStringLiteral("%"), QStringLiteral("#"), QStringLiteral("%%"), QStringLiteral("#%")}) {
            values.push_back(QString(size, QLatin1Char('a')) + piece);
            values.push_back(piece + QString(size, QChar(u'漢')));
        }
    // Rounded down to full pages: 152 / 3 is 50, and 48 of those fill 16 pages. The highest index
    // used is then 3 x 48 - 1 = 143, inside the list.
    const int photos = int(values.size() / 3) / 3 * 3;
    while (w.st.photos.sdatasuu < photos) w.st.photos.append_page();
    for (int n = 1; n <= photos; ++n) {
        tsdata& d = *w.st.photos.sdata(n);
        // A value ending in '%' is followed directly by the separator, so "a%" is stored as
        // "a%%#". The reader has to split at the first complete "%#", which gives "a%" back;
        // stepping over two characters after the first '%' would miss it.
        d.nihongofilename = values[size_t(3 * n - 3)];
        d.title = values[size_t(3 * n - 2)];
        d.satueikasyo = values[size_t(3 * n - 1)];
        d.kanriti = values[size_t(n - 1)];
        // Taken from the end of the list, so that the neighbouring fields of a line combine
        // differently from photo to photo.
        d.daibunrui = values[values.size() - size_t(n)];
        d.kubun = values[size_t(n)] + QStringLiteral("%");
    }
    mototyousavee(w.st, w.ledger, false, w.svc);
    LedgerState read;
    read.carryOver(w.st);
    read.delivery = std::make_unique<RawDelivery>();
    ASSERT_TRUE(mototyouopenn(read, w.ledger, w.svc));
    ASSERT_EQ(read.photos.sdatasuu, photos);
    for (int n = 1; n <= photos; ++n) {
        const tsdata& a = *w.st.photos.sdata(n);
        const tsdata& b = *read.photos.sdata(n);
        EXPECT_EQ(b.nihongofilename, a.nihongofilename) << n;
        EXPECT_EQ(b.title, a.title) << n;
        EXPECT_EQ(b.satueikasyo, a.satueikasyo) << n;
        EXPECT_EQ(b.kanriti, a.kanriti) << n;
        EXPECT_EQ(b.daibunrui, a.daibunrui) << n;
        EXPECT_EQ(b.kubun, a.kubun) << n;
        EXPECT_EQ(b.kousyuno, a.kousyuno) << n;
    }
}

// The flags line: each of its three '#'-closed words is true only when it is exactly "true".
TEST(LedgerFile, FlagsLineForms) {
    Work w;
    mototyousavee(w.st, w.ledger, true, w.svc);
    const QStringList lines = plat::readCp932Lines(w.ledger);
    const int p1 = lines.indexOf(QStringLiteral("*********** PHOTO No1 *******"));
    ASSERT_GT(p1, 0);
    ASSERT_EQ(lines[p1 + 1], QStringLiteral("true#true#false#"));
    const struct {
        const char* text;
        int flags;  // XML * 4 + representative * 2 + submitted
    } cases[] = {
        {"false#true#true#", 3}, {"true#false#true", 5}, {"true#true#true#true#", 7}, {"true", 4},
        {"true#", 4},            {"", 0},                {"##true#", 1},            {"TRUE#true #true#", 1},
        {" true#truex#true#", 1}, {"#", 0},              {"true#true", 6},          {"tru#true#true#", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        QStringList changed = lines;
        changed[p1 + 1] = QString::fromUtf8(c.text);
        ASSERT_TRUE(plat::writeCp932Lines(w.ledger, changed));
        LedgerState read;
        read.delivery = std::make_unique<RawDelivery>();
        ASSERT_TRUE(mototyouopenn(read, w.ledger, w.svc));
        const tsdata& d = *read.photos.sdata(1);
        EXPECT_EQ(d.flagXML * 4 + d.flagdaihyou * 2 + d.flagteisyutu, c.flags);
    }
}

// The folder number of a photo: digits with blanks around, a sign, leading zeros; anything else
// names its line.
TEST(LedgerFile, FolderNumberForms) {
    Work w;
    mototyousavee(w.st, w.ledger, true, w.svc);
    const QStringList lines = plat::readCp932Lines(w.ledger);
    const int p1 = lines.indexOf(QStringLiteral("*********** PHOTO No1 *******"));
    ASSERT_GT(p1, 0);
    // The number stands between the first and second separator of the line. Replacing just that
    // stretch keeps the date before it and the texts after it valid.
    const qsizetype from = lines[p1 + 4].indexOf(QStringLiteral("%#")) + 2;
    const qsizetype to = lines[p1 + 4].indexOf(QStringLiteral("%#"), from);
    const struct {
        const char* text;
        std::optional<int> value;  // none: refused
    } cases[] = {
        {"5", 5},        {" 7 ", 7},         {"007", 7},          {"+3", 3},
        {"-1", -1},      {"123456789", 123456789}, {"2147483647", 2147483647},
        {"2147483648", std::nullopt}, {"", std::nullopt}, {"x", std::nullopt}, {"1x", std::nullopt},
        {"１", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        QStringList changed = lines;
        changed[p1 + 4].replace(from, to - from, QString::fromUtf8(c.text));
        ASSERT_TRUE(plat::writeCp932Lines(w.ledger, changed));
        LedgerState read;
        read.delivery = std::make_unique<RawDelivery>();
        try {
            ASSERT_TRUE(mototyouopenn(read, w.ledger, w.svc));
            ASSERT_TRUE(c.value.has_value()) << "read as " << read.photos.sdata(1)->kousyuno;
            EXPECT_EQ(read.photos.sdata(1)->kousyuno, *c.value);
        } catch (const plat::Error& e) {
            EXPECT_FALSE(c.value.has_value()) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QStringLiteral("%1行目").arg(p1 + 5))) << e.message().toStdString();
        }
    }
}

// A full disk while saving: the old ledger stays, and the message says the disk is full and where.
TEST(LedgerFile, SaveOnAFullDiskNamesTheCauseAndKeepsTheOldLedger) {
    testsupport::SmallDisk disk;
    if (!disk.valid()) GTEST_SKIP() << "no right to mount a small tmpfs here";
    Work w;
    const QString ledger = disk.path() + QStringLiteral("/工事A.moto");
    mototyousavee(w.st, ledger, false, w.svc);
    const QByteArray before = testsupport::readBytes(ledger);
    ASSERT_FALSE(before.isEmpty());
    // Filled only after the first save, so there is an old ledger to keep and the second save is
    // the one that runs out of space.
    disk.fill();
    try {
        mototyousavee(w.st, ledger, false, w.svc);
        FAIL() << "expected the save to fail";
    } catch (const plat::Error& e) {
        const QString m = e.message();
        EXPECT_TRUE(m.contains(QStringLiteral("前の成果元帳ファイルはそのまま残っています。"))) << m.toStdString();
        EXPECT_TRUE(m.contains(QStringLiteral("ディスクの空き容量が足りません。保存先のフォルダ：") + disk.path()))
            << m.toStdString();
        // The cause has to be taken from the failed write; a general text would leave the user
        // without a hint to free space.
        EXPECT_FALSE(m.contains(QStringLiteral("Unknown error")));
    }
    EXPECT_EQ(testsupport::readBytes(ledger), before);
    // Hidden files are listed too, so that a temporary file left by the failed save would show up
    // next to the filler and the ledger.
    EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"filler", QStringLiteral("工事A.moto")}));
}
