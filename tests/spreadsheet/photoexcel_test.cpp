/*
 * Tests the way a photo album goes out to a workbook and comes back. preparedata turns records
 * into rows of sixteen text columns plus side data, writeTextSheet and readFirstSheet carry them
 * through a file, checkRows accepts or refuses what was read, and rebuildRecords makes records and
 * tree anew from the accepted rows. The read-back tests run the same path through exportWorkbook
 * and readBack, sharing one session, and check that refusal or cancel leaves the album alone. The
 * Calc tests repeat the checks on workbooks saved by LibreOffice. Sheet rows in messages count
 * from 1 with the header as row 1, while indexes into the row lists count from 0.
 */
#include "spreadsheet/photoexcel.h"
#include "spreadsheet/readback.h"
#include "spreadsheet/xlsxfile.h"

#include "entry/deliveryrecords.h"
#include "ledger/entrydelivery.h"
#include "ledger/ledgerfile.h"
#include "ledger/ledgerservices.h"
#include "ledger/ledgerstate.h"
#include "platform/delphi.h"
#include "testjpeg.h"
#include "testsupport.h"
#include "scripteddialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <functional>
#include <quazip.h>
#include <quazipfile.h>
#include <gtest/gtest.h>

using namespace t4;

namespace {

// A ledger with four photos on two pages of three records, so records 5 and 6 stay empty. Each
// photo covers one case: full data with side data (1), a digits-only name with an unset 写真区分 (2),
// a photo not marked for export (3) and a second 大分類 (4). Many expected counts below follow from
// this set, so a change here moves them.
struct Fixture {
    // Declared first and so destroyed last: the folder with the photos goes away only after the
    // members declared below it are gone.
    QTemporaryDir tmp;
    QString photos;
    LedgerState st;
    // Declared before svc because svc.dialogs points at it: members are destroyed in reverse
    // order, so the pointer's target outlives its holder.
    testsupport::BoxCalls svcBoxes;  // the services' boxes
    LedgerServices svc;
    QStringList boxes;
    excel::ShortNames table;

    Fixture() {
        photos = tmp.path() + QStringLiteral("/写真");
        QDir().mkpath(photos);
        svc.dialogs = &svcBoxes;
        // Keeps each plain message box's text instead of showing it, so a test can check that a
        // step ran without telling the user anything.
        svcBoxes.onPlain = [this](const QString& t) { boxes.append(t); };
        // The files really exist on disk, since checkRows looks each photo up in the folder of its
        // short name when it is given no lookup of its own.
        for (const char* name : {"P00012.JPG", "0012.JPG", "P3.JPG", "skip.JPG"})
            testjpeg::write(photos + QStringLiteral("/") + QString::fromLatin1(name), 8, 8);
        table.kanryakulist = {QStringLiteral("現場")};
        table.dirlist = {photos};
        // Each page brings three records, and sdata() gives null past the last one, so both pages
        // must be there before add() writes to record 4.
        st.photos.append_page();
        st.photos.append_page();
        add(1, QStringLiteral("P00012.JPG"), true, QStringLiteral("工事"), QStringLiteral("施工状況写真"));
        add(2, QStringLiteral("0012.JPG"), true, QStringLiteral("工事"), QStringLiteral("(未入力)"));
        // The false is flagXML: this photo stays in the album but gets no row, so the next photo,
        // record 4, lands in rows[3] of an export and in sheet row 4.
        add(3, QStringLiteral("skip.JPG"), false, QStringLiteral("工事"), QStringLiteral("施工状況写真"));
        add(4, QStringLiteral("P3.JPG"), true, QStringLiteral("測量"), QStringLiteral("その他"));
        tsdata& d = *st.photos.sdata(1);
        d.kanriti = QStringLiteral("設計値 1");
        d.flagdaihyou = true;
        // Four kinds of memo line: 工種区分予備 goes to column P, 請負者説明文 to column O, 付加情報予備 has no
        // column and travels in the side data, and "メモ" has no label, so it is lost in a round
        // trip. The tests count that one line as dropped.
        d.othersmemolist = {QStringLiteral("工種区分予備：A1"), QStringLiteral("付加情報予備(参考図1)：図面"),
                            QStringLiteral("メモ"), QStringLiteral("請負者説明文：説明")};
        // The three 参考図 lists run in parallel: entry 0 of each gives the file, the Japanese file
        // name and the title of the same drawing. They have no column either and come back only
        // through the side data.
        d.sankouzufilenamelist = {QStringLiteral("z.jpg")};
        d.sankouzunihongofilenamelist = {QStringLiteral("図")};
        d.sankouzutitlelist = {QStringLiteral("題")};
    }
    // Fills record n, counted from 1, which must already exist on a page. n also gives the title
    // and the day of May 2024, so n = 1 yields 題1 and 20240501, and the records can be told apart
    // in a sheet.
    void add(int n, const QString& name, bool xml, const QString& dai, const QString& kubun) {
        tsdata& d = *st.photos.sdata(n);
        d.filename = photos + QStringLiteral("/") + name;
        d.flagXML = xml;
        d.title = QStringLiteral("題") + QString::number(n);
        d.satueibi = plat::delphi::toDateTime(QDateTime(QDate(2024, 5, n), QTime()));
        d.daibunrui = dai;
        d.kubun = kubun;
    }
    // A sheet row from the fields A..P.
    static QStringList row(const QString& a, const QString& b, const QString& f, const QString& d,
                           const QString& g, const QString& h = {}) {
        // Sixteen empty cells, with only A, B, D, F, G and H filled. The parameters come in the
        // order A, B, F, D, G, H: the date is passed before the title, though column D stands left
        // of column F. Swapping the two compiles and makes a row fail for another reason than the
        // test means.
        QStringList r(16);
        r[0] = a; r[1] = b; r[3] = d; r[5] = f; r[6] = g; r[7] = h;
        return r;
    }
};

}  // namespace

// Follows the album through the whole chain twice over: first the exact cells of an export with
// the default rules, then the rows under other rules, and last the records rebuilt from the first
// sheet. The sheet is checked with the same default rules it was written with; otherwise its empty
// cells could be read differently.
TEST(PhotoExcel, ExportWritesTheSixteenColumnsAsTextAndReadsBack) {
    Fixture fx;
    excel::Export ex;
    ASSERT_TRUE(excel::preparedata(fx.st, fx.table, excel::Rules{}, fx.svc, ex));
    const QString file = fx.tmp.path() + QStringLiteral("/out.xlsx");
    QString why;
    ASSERT_TRUE(xlsx::writeTextSheet(file, ex.rows, &why)) << why.toStdString();
    xlsx::Sheet cells;
    ASSERT_TRUE(xlsx::readFirstSheet(file, cells, &why)) << why.toStdString();
    const QList<QStringList> sheet = cells.rows(16);
    ASSERT_EQ(sheet.size(), 4);  // header and three photos; the unmarked one is left out
    EXPECT_EQ(sheet[0].join(u'|'), excel::headers().join(u'|'));
    EXPECT_EQ(sheet[1].join(u'|').toStdString(),
              QStringLiteral("現場|P00012||題1||20240501|工事|施工状況写真||||設計値 1|1||説明|A1").toStdString());
    // "0012" stays text (a number cell would read back as 12); (未入力) becomes an empty cell.
    EXPECT_EQ(sheet[2].value(1), QStringLiteral("0012"));
    EXPECT_EQ(sheet[2].value(7), QString());
    EXPECT_EQ(sheet[3].value(1), QStringLiteral("P3"));
    // Only record 1 has drawings or a labelled memo line without a column, so there is one entry
    // for three exported photos. Each value in it is closed by the separator "$&", which the next
    // check includes.
    ASSERT_EQ(ex.otherslist.size(), 1);
    EXPECT_TRUE(ex.otherslist[0].contains(QStringLiteral("付加情報予備(参考図1)：図面$&")));

    // With the 写真区分 rule "the row above", an empty 写真区分 is written as データなし.
    excel::Rules rules;
    // Under this rule an empty cell stands for the value of the row above, so a photo without a
    // 写真区分 needs a word of its own. With an empty cell, record 2 would take over 施工状況写真 from
    // record 1.
    rules.kubun = 1;
    // Set here, the name keeps its extension: column B reads 0012.JPG where the default rules gave
    // 0012.
    rules.kakutyousi = 1;
    // Run again into the same Export: the rows are replaced, not appended, so rows[2] is still the
    // second photo.
    ASSERT_TRUE(excel::preparedata(fx.st, fx.table, rules, fx.svc, ex));
    EXPECT_EQ(ex.rows[2][7], QStringLiteral("データなし"));
    EXPECT_EQ(ex.rows[2][1], QStringLiteral("0012.JPG"));

    // The round trip rebuilds records, memo lines, drawings and the tree.
    QList<QStringList> accepted;
    ASSERT_TRUE(excel::checkRows(sheet, fx.table, excel::Rules{}, accepted, &why)) << why.toStdString();
    // The accepted rows bring back what the sheet shows, and otherslist adds the drawings and the
    // 付加情報予備 line. The album itself is thrown away and built anew, so skip.JPG, which had no row,
    // is gone afterwards.
    excel::rebuildRecords(fx.st, accepted, ex.otherslist, fx.svc);
    EXPECT_EQ(fx.st.photos.sdatasuu, 6);  // three photos fill one page; an empty page follows
    const tsdata& d = *fx.st.photos.sdata(1);
    EXPECT_EQ(d.filename, fx.photos + QStringLiteral("/P00012.JPG"));
    // Three of the four lines return, with their labels put back: the first from column P, the
    // second from the side data, the third from column O. The unlabelled "メモ" has no way back.
    EXPECT_EQ(d.othersmemolist, (QStringList{QStringLiteral("工種区分予備：A1"), QStringLiteral("付加情報予備(参考図1)：図面"),
                                             QStringLiteral("請負者説明文：説明")}));
    EXPECT_EQ(d.sankouzufilenamelist, QStringList{QStringLiteral("z.jpg")});
    EXPECT_EQ(fx.st.photos.sdata(2)->kubun, QStringLiteral("(未入力)"));
    // One tab for each level below the top. Nodes stand in the order in which the rows first need
    // them, and a photo without a 写真区分 hangs under a node 写真区分なし of its own.
    EXPECT_EQ(fx.st.tree.treeText().join(u'|'),
              QStringLiteral("工事|\t施工状況写真|\t写真区分なし|測量|\tその他"));
    // The tree and the record differ on purpose: the node is called 写真区分なし while the record's own
    // field keeps (未入力), as checked above.
    EXPECT_EQ(fx.st.tree.nodeAt(fx.st.photos.sdata(2)->kousyuno)->text, QStringLiteral("写真区分なし"));
    EXPECT_TRUE(fx.st.photos.sdata(4)->filename.isEmpty());
    // Records are numbered 1 to sdatasuu; asking for the one after the last gives null, not an
    // empty record.
    EXPECT_EQ(fx.st.photos.sdata(7), nullptr);
    EXPECT_TRUE(fx.boxes.isEmpty());
}

// The side data joins a photo's drawings and memo lines with "$&" and "\"!%": a value holding
// one would come back split (a drawing D1$&.DXF as D1 with 日本語名 .DXF). The export refuses
// it before anything is written, naming the photo, the field and the sequence.
TEST(PhotoExcel, SideDataHoldingItsSeparatorsIsRefusedNamingTheFieldAndTheSequence) {
    // Each case spoils one field of record 1 and names the text the refusal must hold. The
    // drawing's path is put into the photo's own folder, by cutting the last part off the photo's
    // path, so only the "$&" in its name is out of order.
    const struct {
        const char* what;
        std::function<void(tsdata&)> set;
        QString named;
    } cases[] = {
        {"drawing file", [](tsdata& d) { d.sankouzufilenamelist = {d.filename.section(u'/', 0, -2) + QStringLiteral("/D1$&.DXF")}; },
         QStringLiteral("参考図ファイル名に「$&」")},
        {"drawing title", [](tsdata& d) { d.sankouzutitlelist = {QStringLiteral("図\"!%面")}; }, QStringLiteral("参考図タイトルに「\"!%」")},
        {"memo line", [](tsdata& d) { d.othersmemolist[1] = QStringLiteral("付加情報予備(参考図1)：a$&b"); }, QStringLiteral("その他に「$&」")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new fixture for each case, so a field spoiled by one case cannot cause the refusal
        // expected of the next.
        Fixture fx;
        c.set(*fx.st.photos.sdata(1));
        excel::Export ex;
        QString why;
        EXPECT_FALSE(excel::preparedata(fx.st, fx.table, excel::Rules{}, fx.svc, ex, &why));
        EXPECT_TRUE(why.contains(QStringLiteral("写真「P00012.JPG」の") + c.named)) << why.toStdString();
    }
    // The field refuses them where they are entered.
    tsdata d;
    // Puts the record into its empty state before the setters are tried on it, so the check below
    // that no drawing file was stored starts from an empty list.
    clear_sdata(d);
    QString why;
    EXPECT_FALSE(d.setSankouzu(0, QStringLiteral("/図面/D1$&.DXF"), QStringLiteral("図"), QStringLiteral("題"), &why));
    EXPECT_TRUE(why.contains(QStringLiteral("参考図ファイル名に「$&」"))) << why.toStdString();
    // A refused value must not be stored in part: the file list stays without an entry, although
    // the Japanese name and the title passed along with it were fine.
    EXPECT_TRUE(d.sankouzufilenamelist.value(0).isEmpty());
    EXPECT_FALSE(d.setOthersmemo({QStringLiteral("付加情報予備(参考図1)：a$&b")}, &why));
    EXPECT_TRUE(why.contains(QStringLiteral("その他に「$&」"))) << why.toStdString();
}

// Columns A and B are written empty for 未入力 and 未指定 as every other column is.
TEST(PhotoExcel, ShortNameAndFileNameMarkedUnsetAreWrittenEmpty) {
    Fixture fx;
    testjpeg::write(fx.photos + QStringLiteral("/未指定.JPG"), 8, 8);
    fx.st.photos.sdata(4)->filename = fx.photos + QStringLiteral("/未指定.JPG");
    // The short name only contains 未入力 and still counts as unset, so the match is on part of the
    // text, not on the whole. All three rows share this short name, hence the loop over column A.
    fx.table.kanryakulist = {QStringLiteral("未入力の現場")};
    excel::Export ex;
    ASSERT_TRUE(excel::preparedata(fx.st, fx.table, excel::Rules{}, fx.svc, ex));
    ASSERT_EQ(ex.rows.size(), 4);
    for (int r = 1; r < 4; ++r) EXPECT_EQ(ex.rows[r][0], QString()) << r;
    EXPECT_EQ(ex.rows[1][1], QStringLiteral("P00012"));
    // Record 4 is the third exported photo, as record 3 is not marked for export. Its file 未指定.JPG
    // exists, so the cell is empty because of the name and not because the photo is missing.
    EXPECT_EQ(ex.rows[3][1], QString());
}

// Gives the counts the user is asked about before a read-back: photos that have no row, how many
// of these hold texts, records without a photo, and memo lines that no column or side data
// carries.
TEST(PhotoExcel, DroppedPhotosAndMemoLinesAreCounted) {
    Fixture fx;
    const excel::Dropped d = excel::countDropped(fx.st, fx.svc);
    EXPECT_EQ(d.photos, 1);
    EXPECT_EQ(d.photosWithTexts, 1);  // skip.JPG has its title
    EXPECT_EQ(d.photoless, 0);        // the empty records after the last photo are not counted
    EXPECT_EQ(d.memoLines, 1);  // "メモ"
}

// The end of the sheet is found by its empty B cells: eleven in a row stop the reading, ten are
// read over. Twelve empty rows therefore hide the ten photos behind them, and taking two away
// brings all ten into view.
TEST(PhotoExcel, TenRowsGiveTwelveRecordsAndEmptyRowsEndTheSheet) {
    Fixture fx;
    QList<QStringList> sheet{excel::headers()};
    for (int i = 0; i < 12; ++i) sheet.append(QStringList(16));  // leading empty rows are read over
    for (int i = 0; i < 10; ++i)
        sheet.append(Fixture::row(QStringLiteral("現場"), QStringLiteral("P3"), QStringLiteral("20240102"),
                                  QStringLiteral("t"), QStringLiteral("工事")));
    QList<QStringList> accepted;
    QString why;
    // Eleven empty B cells in a row end the sheet before the photos.
    EXPECT_TRUE(excel::checkRows(sheet, fx.table, excel::Rules{}, accepted, &why));
    // A sheet that ends early is no error: checkRows returns true with nothing accepted, so a
    // caller has to look at the size of the list as well as at the result.
    EXPECT_TRUE(accepted.isEmpty());
    // Erases indexes 1 and 2; index 0 is the header and must stay. Of the twelve empty rows ten
    // are left, one short of the run that ends the sheet.
    sheet.erase(sheet.begin() + 1, sheet.begin() + 3);  // ten empty rows remain
    ASSERT_TRUE(excel::checkRows(sheet, fx.table, excel::Rules{}, accepted, &why)) << why.toStdString();
    ASSERT_EQ(accepted.size(), 10);
    excel::rebuildRecords(fx.st, accepted, {}, fx.svc);
    // Ten photos take four pages of three, hence twelve records. The ten rows name the same file,
    // and none is merged or refused for that.
    EXPECT_EQ(fx.st.photos.sdatasuu, 12);
    EXPECT_EQ(fx.st.tree.treeText().join(u'|'), QStringLiteral("工事|\t写真区分なし"));
}

// Empty records fill the last page; a whole page of photos gets an empty page after it.
TEST(PhotoExcel, ReadBackRecordsEndWithRoomOnTheLastPage) {
    // The record count is (rows / 3 + 1) * 3 in whole numbers: 2 rows give 3, 3 rows give 6, 10
    // rows give 12. At least one empty record always follows the last photo, so even no rows at
    // all give one empty page.
    const struct {
        int rows;
        int records;
    } cases[] = {{0, 3}, {1, 3}, {2, 3}, {3, 6}, {4, 6}, {6, 9}, {7, 9}, {10, 12}, {12, 15}};
    for (const auto& c : cases) {
        Fixture fx;
        QList<QStringList> accepted;
        for (int i = 0; i < c.rows; ++i) {
            // An accepted row has fifteen fields, one fewer than the sheet: A and B have become
            // one full path in field 0, and each later column moves one to the left. The date from
            // column F is field 4, the 大分類 from column G is field 5 and the 写真区分 from column H is
            // field 6.
            QStringList f(15);
            f[0] = fx.photos + QStringLiteral("/P3.JPG");
            f[4] = QStringLiteral("20240102");
            f[5] = QStringLiteral("工事");
            accepted.append(f);
        }
        excel::rebuildRecords(fx.st, accepted, {}, fx.svc);
        EXPECT_EQ(fx.st.photos.sdatasuu, c.records) << c.rows << " rows";
        // Checks the fill behind the photos: those records must exist and must not carry over a
        // file name from the four photos the fixture had before the rebuild.
        for (int n = c.rows + 1; n <= fx.st.photos.sdatasuu; ++n) {
            ASSERT_NE(fx.st.photos.sdata(n), nullptr);
            EXPECT_TRUE(fx.st.photos.sdata(n)->filename.isEmpty());
        }
    }
}

// Places each bad row behind a good one, as sheet row 3, and compares the whole message. A row is
// made to break one rule only, so a message for another check shows that the order or the
// conditions of the checks have moved.
TEST(PhotoExcel, EveryRowCheckNamesTheRow) {
    Fixture fx;
    const QString ok = QStringLiteral("20240102");
    struct Case {
        QStringList row;
        excel::Rules rules;
        QString message;
    };
    excel::Rules above;
    // Value 1 lets an empty column A take the short name of the row above; with the default rules
    // the same empty cell is refused, as the first case shows.
    above.kanryaku = 1;
    excel::Rules noDate;
    // With 0 an empty date is refused. It is the rules' value, not the row alone, that decides
    // here.
    noDate.satueibi = 0;
    excel::Rules kubunAbove;
    // Changes what the 写真区分 message offers as a way out: with this rule it asks for the word
    // データなし, since leaving the cell empty would mean the row above.
    kubunAbove.kubun = 1;
    QStringList jShibetu = Fixture::row(QStringLiteral("現場"), QStringLiteral("P3"), ok, QStringLiteral("t"), QStringLiteral("工事"));
    jShibetu[9] = QStringLiteral("種");
    QStringList kSaibetu = jShibetu;
    kSaibetu[8] = QStringLiteral("工");
    kSaibetu[9].clear();
    kSaibetu[10] = QStringLiteral("細");
    const std::vector<Case> cases = {
        {Fixture::row({}, QStringLiteral("P3"), ok, QStringLiteral("t"), QStringLiteral("工事")), {},
         QStringLiteral("3行のA列に簡略場所名が入力されていません。")},
        {Fixture::row(QStringLiteral("他"), QStringLiteral("P3"), ok, QStringLiteral("t"), QStringLiteral("工事")), {},
         QStringLiteral("3行のA列に入力されている 他 は簡略場所名に登録されていません。")},
        {Fixture::row(QStringLiteral("現場"), QStringLiteral("nofile"), ok, QStringLiteral("t"), QStringLiteral("工事")), {},
         QStringLiteral("3行目に下記の写真ファイル名が入力されていますが、そのファイルは存在しません。\n    簡略場所名 ： 現場\n  　ファイル名 ： nofile")},
        {Fixture::row(QStringLiteral("現場"), QStringLiteral("P3"), QStringLiteral("20240230"), QStringLiteral("t"), QStringLiteral("工事")), {},
         QStringLiteral("3行に入力されている撮影日はありえない月日です。")},
        {Fixture::row(QStringLiteral("現場"), QStringLiteral("P3"), {}, QStringLiteral("t"), QStringLiteral("工事")), noDate,
         QStringLiteral("3行の撮影日の欄にデータが入力されていません。")},
        {Fixture::row(QStringLiteral("現場"), QStringLiteral("P3"), ok, {}, QStringLiteral("工事")), {},
         QStringLiteral("3行の 写真タイトル の欄にデータが入力されていません。")},
        {Fixture::row(QStringLiteral("現場"), QStringLiteral("P3"), ok, QStringLiteral("t"), {}), {},
         QStringLiteral("3行の 写真大分類 に入力されているデータは異常です。\n  入力されているデータ：(未入力)\n\n下記のいずれかを入力してください。\n     工事 , 測量 , 調査 , 地質 , 広報 , 設計 , その他")},
        {Fixture::row(QStringLiteral("現場"), QStringLiteral("P3"), ok, QStringLiteral("t"), QStringLiteral("工事"), QStringLiteral("x")), kubunAbove,
         QStringLiteral("3行の 写真区分 に入力されているデータは異常です。\n  入力されているデータ：x\n\n\"データなし\"と入力するか下記のいずれかを入力してください。\n     着手前及び完成写真 , 施工状況写真 , 安全管理写真 , 使用材料写真\n      , 品質管理写真 , 出来形管理写真 , 災害写真 , その他")},
        {jShibetu, {}, QStringLiteral("3行の 種別 の欄にはデータが入力されていますが、その親である 工種 の欄にはデータが入力されていません。")},
        {kSaibetu, {}, QStringLiteral("3行の 細別 の欄にはデータが入力されていますが、その親である 種別 の欄にはデータが入力されていません。")},
    };
    // The apostrophe in front, the spreadsheet way of marking a cell as text, is taken off before
    // the lookup: '0012 finds 0012.JPG. This row must pass under each set of rules used here, or
    // the message would speak of row 2.
    const QStringList good = Fixture::row(QStringLiteral("現場"), QStringLiteral("'0012"), ok, QStringLiteral("t"), QStringLiteral("工事"));
    for (const Case& c : cases) {
        QList<QStringList> accepted;
        QString message;
        EXPECT_FALSE(excel::checkRows({excel::headers(), good, c.row}, fx.table, c.rules, accepted, &message));
        EXPECT_EQ(message, c.message);
    }
    // With the short-name rule "the row above" only the first row needs column A; データなし
    // is an empty 写真区分; a name without extension is looked up with .JPG.
    QList<QStringList> accepted;
    QString message;
    QStringList second = Fixture::row({}, QStringLiteral("P3"), ok, QStringLiteral("t"), QStringLiteral("工事"), QStringLiteral("データなし"));
    // The same empty column A that fails in the first case passes here, because row 2 has given a
    // short name to carry on. Without that earlier row there would be nothing to take over.
    ASSERT_TRUE(excel::checkRows({excel::headers(), good, second}, fx.table, above, accepted, &message)) << message.toStdString();
    ASSERT_EQ(accepted.size(), 2);
    EXPECT_EQ(accepted[0][0], fx.photos + QStringLiteral("/0012.JPG"));
    EXPECT_EQ(accepted[1][6], QString());
}

// A photo name must be one file directly in its short-name folder: a way out of the folder
// through "..", an absolute path or a link is refused with the row and column.
TEST(PhotoExcel, PhotoNamesLeadingOutOfTheirFolderAreRefused) {
    Fixture fx;
    const QString outside = fx.tmp.path() + QStringLiteral("/outside");
    QDir().mkpath(outside);
    // The file outside really exists, so the names pointing at it are not refused merely because
    // nothing is found there. The test is about where the file lies.
    testjpeg::write(outside + QStringLiteral("/secret.JPG"), 8, 8);
    // QFile::link takes the target first and the name of the link second. The link stands in the
    // photo folder but leads out of it; the next one, same.JPG, leads to a neighbour in the same
    // folder and is accepted at the end.
    ASSERT_TRUE(QFile::link(outside + QStringLiteral("/secret.JPG"), fx.photos + QStringLiteral("/link.JPG")));
    ASSERT_TRUE(QFile::link(fx.photos + QStringLiteral("/P3.JPG"), fx.photos + QStringLiteral("/same.JPG")));
    const QString ok = QStringLiteral("20240102");
    const QString good = QStringLiteral("'0012");
    // The names cover both kinds of slash, an absolute path, the bare parent folder, and the link
    // with and without its extension. The last shows that the place is checked on the name after
    // .JPG has been added.
    for (const QString& name : {QStringLiteral("../outside/secret.JPG"), QStringLiteral("..\\outside\\secret.JPG"),
                                outside + QStringLiteral("/secret.JPG"), QStringLiteral(".."), QStringLiteral("link.JPG"),
                                QStringLiteral("link")}) {
        QList<QStringList> accepted;
        QString message;
        const QStringList row = Fixture::row(QStringLiteral("現場"), name, ok, QStringLiteral("t"), QStringLiteral("工事"));
        EXPECT_FALSE(excel::checkRows({excel::headers(), Fixture::row(QStringLiteral("現場"), good, ok, QStringLiteral("t"), QStringLiteral("工事")), row},
                                      fx.table, excel::Rules{}, accepted, &message))
            << name.toStdString();
        EXPECT_TRUE(message.startsWith(QStringLiteral("3行目のB列の写真ファイル名は、簡略場所名のフォルダの中のファイルを指していません")))
            << name.toStdString() << " " << message.toStdString();
        // The message quotes the name as typed in the cell, not the path it was resolved to, so
        // the user can find it in the sheet.
        EXPECT_TRUE(message.contains(QStringLiteral("ファイル名 ： ") + name)) << message.toStdString();
    }
    // A link to a photo of the same folder stays a photo of that folder.
    QList<QStringList> accepted;
    QString message;
    ASSERT_TRUE(excel::checkRows({excel::headers(), Fixture::row(QStringLiteral("現場"), QStringLiteral("same"), ok, QStringLiteral("t"), QStringLiteral("工事"))},
                                 fx.table, excel::Rules{}, accepted, &message))
        << message.toStdString();
    // The link is followed only for the check; the record keeps the path of the link itself, not
    // that of P3.JPG.
    EXPECT_EQ(accepted[0][0], fx.photos + QStringLiteral("/same.JPG"));
}

// Checks the table of short names and folders as the user edits it. checkShortNames returns the
// first complaint as text and an empty string when the table can be used; a row with both cells
// empty is passed over. The table also has to cover the folders of the photos already in the
// album, hence the case where only another folder is listed.
TEST(PhotoExcel, ShortNameTableChecks) {
    Fixture fx;
    const QString other = fx.tmp.path() + QStringLiteral("/別");
    QDir().mkpath(other);
    const struct {
        QList<QStringList> grid;
        QString message;
    } cases[] = {
        {{{QStringLiteral("a"), fx.photos}, {QStringLiteral("a"), other}}, QStringLiteral("a という簡略場所名が重複して使われています。")},
        {{{QStringLiteral("a"), fx.photos}, {QStringLiteral("b"), fx.photos}}, fx.photos + QStringLiteral(" という実際の写真保存場所が重複して入力されています。")},
        {{{QStringLiteral("a"), fx.photos}, {QStringLiteral("b"), other + QStringLiteral("x")}}, QStringLiteral("2行目に入力されている下記のフォルダは存在しません。\n   ") + other + QStringLiteral("x")},
        {{{QStringLiteral("a"), fx.photos}, {{}, other}}, QStringLiteral("2行目の実際の写真保存場所の所にはデータが入力されていますが、簡略場所名の所にデータが入力されていません。")},
        {{{QStringLiteral("a"), fx.photos}, {QStringLiteral("b"), {}}}, QStringLiteral("2行目の簡略場所名の所にはデータが入力されていますが、実際の写真保存場所の所にはデータが入力されていません。")},
        {{{QStringLiteral("b"), other}}, QStringLiteral("下記の写真が＜写真データ入力＞サブ画面に貼り付けてありますが、この保存場所の簡略場所名が適宜されていません。\n  ") + fx.photos + QStringLiteral("/P00012.JPG")},
        {{{QStringLiteral("a"), fx.photos}, {{}, {}}}, QString()},
    };
    for (const auto& c : cases) EXPECT_EQ(excel::checkShortNames(c.grid, fx.st, fx.svc), c.message);
    // The table file keeps its lines; folders gone are left out and new photo folders added.
    const QString file = fx.tmp.path() + QStringLiteral("/t.txt");
    excel::ShortNames t;
    t.kanryakulist = {QStringLiteral("gone"), QStringLiteral("他")};
    // The first folder does not exist, since only 別 was made, so its entry "gone" must be missing
    // from what the dialog shows. The second exists and keeps its short name.
    t.dirlist = {other + QStringLiteral("x"), other};
    ASSERT_TRUE(excel::writeShortNames(file, t));
    const excel::ShortNames shown = excel::tableForDialog(file, fx.st, fx.svc);
    // The entry 写真 was not in the file: it is added for the folder of the album's photos, which
    // the table lacked, and it reads like the last part of that folder's path.
    EXPECT_EQ(shown.kanryakulist, (QStringList{QStringLiteral("他"), QStringLiteral("写真")}));
}

TEST(Xlsx, UnreadableWorkbookIsRefused) {
    QTemporaryDir tmp;
    const QString file = tmp.path() + QStringLiteral("/bad.xlsx");
    ASSERT_TRUE(testsupport::writeBytes(file, "not a zip"));
    xlsx::Sheet rows;
    QString why;
    EXPECT_FALSE(xlsx::readFirstSheet(file, rows, &why));
    EXPECT_TRUE(why.contains(QStringLiteral("読み込めません")));
    EXPECT_EQ(xlsx::columnName(0), QStringLiteral("A"));
    // Columns count from 0 and the letters run on without a zero: Z is 25, AA is 26, AB is 27.
    // columnOf goes the other way and leaves out the row number of the cell name.
    EXPECT_EQ(xlsx::columnName(27), QStringLiteral("AB"));
    EXPECT_EQ(xlsx::columnOf(QStringLiteral("AB12")), 27);
}

// --- the read-back as the control window runs it ----------------------------------------------

namespace {

// What the album looks like from outside: the number of records, their file names in order and the
// tree's text. Two of them are compared to prove that a refused or cancelled read-back changed
// nothing. Titles and other texts are not part of it, so a test that cares about those has to
// check them itself.
struct Snapshot {
    int count = 0;
    QStringList files;
    QStringList tree;
    static Snapshot of(const LedgerState& st) {
        Snapshot s;
        s.count = st.photos.sdatasuu;
        for (int n = 1; n <= st.photos.sdatasuu; ++n) s.files << st.photos.sdata(n)->filename;
        s.tree = st.tree.treeText();
        return s;
    }
    bool operator==(const Snapshot&) const = default;
};

// The fixture after an export, ready for readBack: the table, side file and workbook exist and
// session knows the workbook. A test edits the workbook through sheet() and save(), calls
// readBack, then looks at the state, the questions asked and the backups made. The answer to the
// question is yes unless a test sets it otherwise.
struct RoundTrip : Fixture {
    excel::Session session;
    QString tableFile;
    QString sideFile;
    QStringList questions;
    excel::ReadBackHooks hooks;
    bool answer = true;

    RoundTrip() {
        st.datafolder = tmp.path() + QStringLiteral("/data");
        st.delivery = std::make_unique<EntryDelivery>(std::make_unique<tdeliveryrecords>());
        tableFile = tmp.path() + QStringLiteral("/table.txt");
        sideFile = tmp.path() + QStringLiteral("/side.txt");
        excel::writeShortNames(tableFile, table);
        QString why;
        const bool ok = excel::exportWorkbook(st, tableFile, sideFile, tmp.path() + QStringLiteral("/写真データ入力.xlsx"),
                                              excel::Rules{}, svc, session, &why);
        // EXPECT and not ASSERT, since ASSERT returns from the function with a plain return, which
        // GoogleTest does not allow in a constructor. For the same reason sheet(), which returns a
        // value, uses EXPECT.
        EXPECT_TRUE(ok) << why.toStdString();
        // Notes each question before answering, so a test can tell a read-back that asked and was
        // refused from one that never asked. The answer is looked up at the time of the call: a
        // test may change it between two read-backs.
        hooks.confirmDrop = [this](const QString& q) {
            questions << q;
            return answer;
        };
    }
    QStringList backups() const {
        // The folder comes into being with the first backup; until then QDir lists nothing for it
        // and the result is an empty list, so this can be called at any time.
        return QDir(st.datafolder + QStringLiteral("/成果元帳バックアップ")).entryList(QDir::Files);
    }
    // Replaces the workbook by the sheet as the user saved it.
    void save(const QList<QStringList>& rows) { ASSERT_TRUE(xlsx::writeTextSheet(session.workbook, rows)); }
    // Reads the workbook as it is on disk now, including what an earlier save() in the same test
    // put there, and brings each row to sixteen cells.
    QList<QStringList> sheet() const {
        xlsx::Sheet cells;
        EXPECT_TRUE(xlsx::readFirstSheet(session.workbook, cells));
        return cells.rows(16);
    }
};

}  // namespace

// The side file of the export keeps what the sheet does not show: an export that cannot write it
// whole (a character CP932 lacks, a folder that is not there) stops, naming it, before the
// workbook is written.
TEST(PhotoExcel, AnExportWhoseSideFileCannotBeWrittenWholeStops) {
    // Two ways for the same step to fail: a character the side file's encoding cannot hold, and a
    // folder that does not exist. Both must leave neither the side file nor the workbook behind,
    // since a workbook without its side data would lose drawings on the way back.
    for (const bool oddCharacter : {true, false}) {
        SCOPED_TRACE(oddCharacter ? "a character CP932 lacks" : "no folder");
        Fixture fx;
        fx.st.datafolder = fx.tmp.path() + QStringLiteral("/data");
        fx.st.delivery = std::make_unique<EntryDelivery>(std::make_unique<tdeliveryrecords>());
        if (oddCharacter) fx.st.photos.sdata(1)->othersmemolist[1] = QStringLiteral("付加情報予備(参考図1)：図面ü");
        const QString tableFile = fx.tmp.path() + QStringLiteral("/table.txt");
        ASSERT_TRUE(excel::writeShortNames(tableFile, fx.table));
        const QString sideFile = fx.tmp.path() + (oddCharacter ? QStringLiteral("/side.txt") : QStringLiteral("/none/side.txt"));
        const QString workbook = fx.tmp.path() + QStringLiteral("/写真データ入力.xlsx");
        excel::Session session;
        QString why;
        EXPECT_FALSE(excel::exportWorkbook(fx.st, tableFile, sideFile, workbook, excel::Rules{}, fx.svc, session, &why));
        // A character CP932 lacks is refused before anything is written, naming the photo, the
        // field and the character; a folder that is not there names the side file.
        if (oddCharacter)
            EXPECT_TRUE(why.contains(QStringLiteral("写真「P00012.JPG」のその他に「ü」(U+00FC)"))) << why.toStdString();
        else
            EXPECT_TRUE(why.contains(QDir::toNativeSeparators(sideFile))) << why.toStdString();
        EXPECT_FALSE(QFileInfo::exists(sideFile));
        EXPECT_FALSE(QFileInfo::exists(workbook));
    }
}

// The read-back's progress is row r of the estimated n rows: n is 100, and 100 more while one
// of B(n+101)..B(n+110) is filled.
TEST(PhotoExcelReadBack, ProgressFollowsTheRowsOfTheEstimatedCount) {
    // Builds a sheet with an "x" in column B of the given rows. The rows count from 1 as in the
    // sheet, so row 201 is index 200, and rows in between are filled up empty.
    auto sheetWithB = [](QList<int> filledRows) {
        QList<QStringList> sheet;
        for (int row : filledRows) {
            while (sheet.size() < row) sheet.append(QStringList(16));
            sheet[row - 1][1] = QStringLiteral("x");
        }
        return sheet;
    };
    EXPECT_EQ(excel::estimatedRowCount({}), 100);
    // With n = 100 the cells looked at are B201 to B210. Rows 150 and 200 lie before them, so the
    // estimate stays at 100 although the sheet is longer than that.
    EXPECT_EQ(excel::estimatedRowCount(sheetWithB({2, 150, 200})), 100);
    EXPECT_EQ(excel::estimatedRowCount(sheetWithB({2, 201})), 200);
    // Row 210 is the last of the ten cells and still counts; together with 201 above, it fixes
    // both ends of the range.
    EXPECT_EQ(excel::estimatedRowCount(sheetWithB({2, 210})), 200);
    // Goes step by step: 205 lies in 201 to 210 and gives 200, 305 lies in 301 to 310 and gives
    // 300, but 420 is past 401 to 410, so the count stops at 300.
    EXPECT_EQ(excel::estimatedRowCount(sheetWithB({2, 205, 305, 420})), 300);
    EXPECT_EQ(excel::readBackPercent(2, 100), 2);
    EXPECT_EQ(excel::readBackPercent(3, 200), 2);  // 1.5 rounds to even
    // A row beyond the estimate would give 150 percent; the value is held at 100.
    EXPECT_EQ(excel::readBackPercent(150, 100), 100);

    RoundTrip rt;
    QList<int> heard;
    rt.hooks.progress = [&heard](int p) { heard << p; };
    const excel::ReadBackResult r = excel::readBack(rt.st, rt.session, rt.svc, rt.hooks);
    ASSERT_EQ(r.outcome, excel::ReadBackOutcome::Done) << r.message.toStdString();
    // The leading 0 is reported before the first row. After that, each row gives its own sheet
    // number as the percentage, because the estimate for a sheet this short is 100.
    EXPECT_EQ(heard, (QList<int>{0, 2, 3, 4}));  // three rows, 2 to 4, of an estimated 100
}

// Three sheets that cannot be taken over, one after the other on the same album: an unknown 大分類, a
// line break in a title and a file that is no workbook. Each must be refused before a question is
// asked, a backup written or a record touched.
TEST(PhotoExcelReadBack, AFailingRowOrAnUnreadableWorkbookChangesNothing) {
    RoundTrip rt;
    const Snapshot before = Snapshot::of(rt.st);
    QList<QStringList> rows = rt.sheet();
    rows[3][6] = QStringLiteral("工事中");
    rt.save(rows);
    excel::ReadBackResult r = excel::readBack(rt.st, rt.session, rt.svc, rt.hooks);
    EXPECT_EQ(r.outcome, excel::ReadBackOutcome::Refused);
    EXPECT_TRUE(r.message.startsWith(QStringLiteral("4行の 写真大分類 に入力されているデータは異常です。"))) << r.message.toStdString();
    EXPECT_TRUE(Snapshot::of(rt.st) == before);
    EXPECT_TRUE(rt.questions.isEmpty());
    EXPECT_TRUE(rt.backups().isEmpty());

    // A line break typed into a cell would break the ledger file: refused with the row.
    rows = rt.sheet();
    // sheet() reads back the workbook saved with the bad value above, so that cell has to be put
    // right first. Otherwise the read-back could stop at row 4 for the old reason instead of at
    // the line break in row 3.
    rows[3][6] = QStringLiteral("工事");
    rows[2][3] = QStringLiteral("一行目\n二行目");
    rt.save(rows);
    r = excel::readBack(rt.st, rt.session, rt.svc, rt.hooks);
    EXPECT_EQ(r.outcome, excel::ReadBackOutcome::Refused);
    EXPECT_TRUE(r.message.startsWith(QStringLiteral("3行の 写真タイトルに改行は使えません。")))
        << r.message.toStdString();
    EXPECT_TRUE(Snapshot::of(rt.st) == before);

    ASSERT_TRUE(testsupport::writeBytes(rt.session.workbook, "PK\x03\x04 broken"));
    r = excel::readBack(rt.st, rt.session, rt.svc, rt.hooks);
    EXPECT_EQ(r.outcome, excel::ReadBackOutcome::Refused);
    EXPECT_TRUE(r.message.startsWith("error #9367\n")) << r.message.toStdString();
    // The first line with its line break is twelve characters long, so anything longer means that
    // a reason follows it.
    EXPECT_GT(r.message.size(), 12);
    EXPECT_TRUE(Snapshot::of(rt.st) == before);
    EXPECT_TRUE(rt.backups().isEmpty());
}

namespace {

// The rows as a workbook of shared strings, as Excel saves one, with the first `kept` strings in
// its shared-string part (none: no such part).
void saveWithSharedStrings(const QString& path, const QList<QStringList>& rows, int kept) {
    // cells collects the rows of the sheet and items the shared strings. Each filled cell gets the
    // next number n, counted over the whole sheet; equal texts are not merged, and empty cells are
    // left out and use up no number.
    QByteArray cells, items;
    int n = 0;
    for (int r = 0; r < rows.size(); ++r) {
        cells += "<row r=\"" + QByteArray::number(r + 1) + "\">";
        for (int c = 0; c < rows[r].size(); ++c) {
            if (rows[r][c].isEmpty()) continue;
            cells += "<c r=\"" + xlsx::columnName(c).toLatin1() + QByteArray::number(r + 1) + "\" t=\"s\"><v>" +
                     QByteArray::number(n) + "</v></c>";
            // n goes up for each filled cell, also past kept, so the later cells point at strings
            // that are not in the part. With kept = 2 the third filled cell refers to number 2,
            // while the part holds only 0 and 1.
            if (n++ < kept) items += "<si><t>" + rows[r][c].toHtmlEscaped().toUtf8() + "</t></si>";
        }
        cells += "</row>";
    }
    QList<QPair<QString, QByteArray>> parts{
        {QStringLiteral("xl/workbook.xml"), "<workbook xmlns:r=\"r\"><sheets><sheet r:id=\"rId1\"/></sheets></workbook>"},
        {QStringLiteral("xl/_rels/workbook.xml.rels"),
         "<Relationships><Relationship Id=\"rId1\" Type=\"x/worksheet\" Target=\"worksheets/sheet1.xml\"/></Relationships>"},
        {QStringLiteral("xl/worksheets/sheet1.xml"), "<worksheet><sheetData>" + cells + "</sheetData></worksheet>"}};
    // With kept at 0 the part is left out altogether rather than written empty: the two cases give
    // the reader different things to complain about.
    if (kept > 0) parts.append({QStringLiteral("xl/sharedStrings.xml"), "<sst>" + items + "</sst>"});
    // Removes the exported workbook first, so nothing of the old archive can end up in the new
    // one.
    QFile::remove(path);
    QuaZip zip(path);
    ASSERT_TRUE(zip.open(QuaZip::mdCreate));
    for (const auto& [name, data] : parts) {
        QuaZipFile f(&zip);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly, QuaZipNewInfo(name)));
        f.write(data);
        // A zip takes one entry at a time, so each has to be closed before the next is opened.
        // Closing the archive at the end writes its directory, without which no reader could open
        // it.
        f.close();
    }
    zip.close();
}

}  // namespace

// A cell whose shared string is not there must not pass for an empty one: an emptied column B
// would look like a deleted photo, and the read-back would drop it. The workbook is refused
// instead, first with the whole part gone, then with only the last string gone.
TEST(PhotoExcelReadBack, CellsWhoseSharedStringsAreMissingRefuseTheWorkbookAndDropNothing) {
    RoundTrip rt;
    const Snapshot before = Snapshot::of(rt.st);
    const QList<QStringList> rows = rt.sheet();
    int strings = 0;
    for (const QStringList& r : rows)
        for (const QString& c : r) strings += c.isEmpty() ? 0 : 1;

    // Read whole, the shared strings give the sheet as it was exported.
    saveWithSharedStrings(rt.session.workbook, rows, strings);
    // A check on the helper itself: with all strings kept, the sheet comes back cell for cell. The
    // refusals below are then due to the strings left out and not to the way the workbook is put
    // together.
    EXPECT_EQ(rt.sheet(), rows);

    saveWithSharedStrings(rt.session.workbook, rows, 0);
    excel::ReadBackResult r = excel::readBack(rt.st, rt.session, rt.svc, rt.hooks);
    EXPECT_EQ(r.outcome, excel::ReadBackOutcome::Refused);
    EXPECT_TRUE(r.message.contains(QStringLiteral("セル A1 は共有文字列を使っていますが、xl/sharedStrings.xml がありません")))
        << r.message.toStdString();
    EXPECT_TRUE(rt.questions.isEmpty());
    EXPECT_TRUE(Snapshot::of(rt.st) == before);
    EXPECT_TRUE(rt.backups().isEmpty());

    saveWithSharedStrings(rt.session.workbook, rows, strings - 1);
    r = excel::readBack(rt.st, rt.session, rt.svc, rt.hooks);
    EXPECT_EQ(r.outcome, excel::ReadBackOutcome::Refused);
    // The same number stands in both places: numbering starts at 0, so a part with strings - 1
    // entries ends at strings - 2, and the last cell asks for number strings - 1. arg() fills in
    // both places at once.
    EXPECT_TRUE(r.message.contains(QStringLiteral("共有文字列「%1」は xl/sharedStrings.xml（%1個）にありません").arg(strings - 1)))
        << r.message.toStdString();
    EXPECT_TRUE(rt.questions.isEmpty());
    EXPECT_TRUE(Snapshot::of(rt.st) == before);
}

// The question comes before the backup and before any change, so a no leaves the album, the tree
// and the backup folder as they were. Deleting a row in the sheet counts as dropping its photo,
// just like a photo that never had a row.
TEST(PhotoExcelReadBack, WhatWouldBeDroppedIsAskedFirstAndCancelKeepsEverything) {
    RoundTrip rt;
    const Snapshot before = Snapshot::of(rt.st);
    QList<QStringList> rows = rt.sheet();
    rows.removeAt(3);  // the user deleted the row of P3
    rt.save(rows);
    rt.answer = false;
    excel::ReadBackResult r = excel::readBack(rt.st, rt.session, rt.svc, rt.hooks);
    EXPECT_EQ(r.outcome, excel::ReadBackOutcome::Cancelled);
    ASSERT_EQ(rt.questions.size(), 1);
    // skip.JPG (not for PHOTO.XML) and the deleted P3; the unlabelled memo line of P00012.
    EXPECT_TRUE(rt.questions[0].contains(QStringLiteral("2 枚"))) << rt.questions[0].toStdString();
    EXPECT_TRUE(rt.questions[0].contains(QStringLiteral("1 行")));
    EXPECT_TRUE(Snapshot::of(rt.st) == before);
    EXPECT_TRUE(rt.backups().isEmpty());
}

// A record without a photo file has no row: the read-back drops it, and says so, with how
// many of them hold texts, even when nothing else would go. いいえ keeps every one.
TEST(PhotoExcelReadBack, RecordsWithoutAPhotoFileAreCountedInTheQuestion) {
    RoundTrip rt;
    // A first full round trip clears away skip.JPG and the unlabelled memo line. What the second
    // question counts is then due only to the records set up below.
    ASSERT_EQ(excel::readBack(rt.st, rt.session, rt.svc, rt.hooks).outcome, excel::ReadBackOutcome::Done);
    // Three photos, then: 4 a title without its photo, 5 and 6 empty, 7 a memo line only,
    // 8 and 9 empty (the last page's room, not counted).
    ASSERT_EQ(rt.st.photos.sdatasuu, 6);
    ASSERT_TRUE(rt.st.photos.append_page());
    const QString blank = rt.tmp.path() + QStringLiteral("/prog/blank.jpg");
    tsdata& planned = *rt.st.photos.sdata(4);
    // The path of the blank picture stands for "no photo": such a record gets no row in the export
    // and is counted as one without a photo file.
    planned.filename = blank;
    planned.title = QStringLiteral("床掘り予定");
    rt.st.photos.sdata(5)->title = placeholder::title;  // what the screen shows for an empty one
    tsdata& memo = *rt.st.photos.sdata(7);
    memo.filename = blank;
    memo.othersmemolist = {QStringLiteral("請負者説明文：後で撮る")};
    QString why;
    ASSERT_TRUE(excel::exportWorkbook(rt.st, rt.tableFile, rt.sideFile, rt.session.workbook, excel::Rules{}, rt.svc,
                                      rt.session, &why))
        << why.toStdString();
    ASSERT_EQ(rt.sheet().size(), 4);  // the header and the three photos
    const Snapshot before = Snapshot::of(rt.st);
    const int backups = int(rt.backups().size());

    rt.questions.clear();
    rt.answer = false;
    excel::ReadBackResult r = excel::readBack(rt.st, rt.session, rt.svc, rt.hooks);
    EXPECT_EQ(r.outcome, excel::ReadBackOutcome::Cancelled);
    ASSERT_EQ(rt.questions.size(), 1);
    // Four records, 4 to 7: counting goes up to the last one that holds something, so the empty 5
    // and 6 in between are included, but 8 and 9 are not. Two of them hold texts, 4 its title and
    // 7 its memo line; the placeholder title of 5 does not count.
    EXPECT_TRUE(rt.questions[0].contains(QStringLiteral("写真ファイルの無いデータ 4 件（うち文字の入力されたもの 2 件）")))
        << rt.questions[0].toStdString();
    EXPECT_FALSE(rt.questions[0].contains(QStringLiteral("シートに無い写真"))) << rt.questions[0].toStdString();
    EXPECT_TRUE(Snapshot::of(rt.st) == before);
    // Looked at separately, since the snapshot compares file names and the tree but no titles.
    EXPECT_EQ(rt.st.photos.sdata(4)->title, QStringLiteral("床掘り予定"));
    EXPECT_EQ(rt.st.photos.sdata(7)->othersmemolist, memo.othersmemolist);
    EXPECT_EQ(int(rt.backups().size()), backups);

    rt.answer = true;
    r = excel::readBack(rt.st, rt.session, rt.svc, rt.hooks);
    ASSERT_EQ(r.outcome, excel::ReadBackOutcome::Done) << r.message.toStdString();
    // Back from nine records to six: the three photos fill one page and an empty one follows. The
    // page with the memo line is gone along with its record.
    EXPECT_EQ(rt.st.photos.sdatasuu, 6);
    for (int n = 1; n <= rt.st.photos.sdatasuu; ++n) EXPECT_NE(rt.st.photos.sdata(n)->title, QStringLiteral("床掘り予定"));
    EXPECT_EQ(r.changes.photoless, 4);
    EXPECT_TRUE(excel::readBackReport(r.changes).contains(QStringLiteral("写真ファイルの無いデータ　　4 件")));
}

// What counts as texts of a record: anything typed or attached, not the placeholders the
// photo screen shows for empty values.
TEST(PhotoExcel, ARecordHoldsTextsWhenAnythingIsTypedOrAttached) {
    // No dialogs are needed to decide this, so the services stay in their default state.
    const LedgerServices svc;
    const struct {
        const char* what;
        std::function<void(tsdata&)> set;
        bool holds;
    } cases[] = {
        {"nothing", [](tsdata&) {}, false},
        {"placeholders", [](tsdata& d) {
             d.title = placeholder::title;
             d.kubun = placeholder::bunrui;
             d.othersmemolist = {placeholder::othersmemo};
             d.sankouzutitlelist = {placeholder::sankouzuTitle};
         }, false},
        {"blanks", [](tsdata& d) { d.satueikasyo = QStringLiteral("　 "); }, false},
        {"flags only", [](tsdata& d) { d.flagdaihyou = d.flagteisyutu = true; }, false},
        {"title", [](tsdata& d) { d.title = QStringLiteral("床掘り"); }, true},
        {"日本語名", [](tsdata& d) { d.nihongofilename = QStringLiteral("写真"); }, true},
        {"撮影箇所", [](tsdata& d) { d.satueikasyo = QStringLiteral("No.5"); }, true},
        {"施工管理値", [](tsdata& d) { d.kanriti = QStringLiteral("W：設計値400 実測値405"); }, true},
        {"大分類", [](tsdata& d) { d.daibunrui = QStringLiteral("工事"); }, true},
        {"工種", [](tsdata& d) { d.kousyu = QStringLiteral("道路土工"); }, true},
        {"memo line", [](tsdata& d) { d.othersmemolist = {QStringLiteral("請負者説明文：説明")}; }, true},
        {"drawing file", [](tsdata& d) { d.sankouzufilenamelist = {QStringLiteral("/図/平面図.jpg")}; }, true},
        {"drawing title", [](tsdata& d) { d.sankouzutitlelist = {QStringLiteral("平面図")}; }, true},
    };
    for (const auto& c : cases) {
        tsdata d;
        c.set(d);
        EXPECT_EQ(excel::holdsTexts(d, svc), c.holds) << c.what;
    }
}

// The backup must hold the album from before the read-back. So it is opened as a ledger of its own
// and has to contain skip.JPG, which the album in memory has lost by then.
TEST(PhotoExcelReadBack, TheLedgerIsBackedUpBeforeTheAlbumIsReplaced) {
    RoundTrip rt;
    rt.answer = true;
    const excel::ReadBackResult r = excel::readBack(rt.st, rt.session, rt.svc, rt.hooks);
    ASSERT_EQ(r.outcome, excel::ReadBackOutcome::Done) << r.message.toStdString();
    ASSERT_EQ(rt.backups().size(), 1);
    EXPECT_EQ(r.backup, rt.st.datafolder + QStringLiteral("/成果元帳バックアップ/") + rt.backups()[0]);
    // The backup holds the album as it was, the state the sheet.
    LedgerState old;
    // The second ledger gets the same data folder and its own empty delivery records, as the
    // fixture's ledger did, before the backup is opened into it.
    old.datafolder = rt.st.datafolder;
    old.delivery = std::make_unique<EntryDelivery>(std::make_unique<tdeliveryrecords>());
    ASSERT_TRUE(mototyouopenn(old, r.backup, rt.svc));
    QStringList oldFiles;
    // Compares bare file names, so the check does not depend on how the folder part is restored
    // from the ledger file.
    for (int n = 1; n <= old.photos.sdatasuu; ++n) oldFiles << QFileInfo(old.photos.sdata(n)->filename).fileName();
    EXPECT_TRUE(oldFiles.contains(QStringLiteral("skip.JPG")));
    EXPECT_EQ(rt.st.photos.sdatasuu, 6);
    for (int n = 1; n <= rt.st.photos.sdatasuu; ++n)
        EXPECT_FALSE(rt.st.photos.sdata(n)->filename.endsWith(QStringLiteral("skip.JPG")));

    // Numbered copies of the workbook count on across completion and cancel.
    QString why;
    const QString copies = rt.tmp.path() + QStringLiteral("/user");
    // The number belongs to the session and not to the name: the first copy is seikamototyou1, and
    // the next is syasintyoucancel2 even though no syasintyoucancel1 exists. The test does not
    // make the folder; the call does that.
    EXPECT_EQ(excel::saveNumberedCopy(rt.session, copies, QStringLiteral("seikamototyou"), &why),
              copies + QStringLiteral("/seikamototyou1.xlsx"));
    EXPECT_EQ(excel::saveNumberedCopy(rt.session, copies, QStringLiteral("syasintyoucancel"), &why),
              copies + QStringLiteral("/syasintyoucancel2.xlsx"));
    EXPECT_EQ(testsupport::readBytes(copies + QStringLiteral("/syasintyoucancel2.xlsx")),
              testsupport::readBytes(rt.session.workbook));
}

// The read-back says what it changed: a sheet read back as it was written changes nothing; then
// one title edited, one row deleted and one photo added.
TEST(PhotoExcelReadBack, TheChangesOfTheAlbumAreCountedPhotoByPhoto) {
    // Counts one album through four read-backs in turn. Each starts from what the one before left
    // behind, so the order of the steps matters: the unchanged sheet comes first, the edits next,
    // and the swap of rows works on the edited album.
    RoundTrip rt;
    // The first read-back files the photos in the tree and drops the unlabelled memo line.
    excel::ReadBackResult r = excel::readBack(rt.st, rt.session, rt.svc, rt.hooks);
    ASSERT_EQ(r.outcome, excel::ReadBackOutcome::Done) << r.message.toStdString();
    EXPECT_EQ(r.changes.removed, 1);  // skip.JPG, not for PHOTO.XML
    EXPECT_EQ(r.changes.added, 0);
    EXPECT_EQ(r.changes.pagesBefore, 2);
    EXPECT_EQ(r.changes.pagesAfter, 2);  // three photos and an empty page
    // Only the sum is fixed: how the first read-back splits the three photos between changed and
    // unchanged depends on what filing them in the tree does to each record.
    EXPECT_EQ(r.changes.updated + r.changes.unchanged, 3);

    // One round as a user would do it: export the album as it is now, change the rows, save the
    // workbook and read it back. The new export is needed each time, because a sheet from an
    // earlier round would bring back the old rows.
    const auto again = [&rt](const std::function<void(QList<QStringList>&)>& edit) {
        QString why;
        EXPECT_TRUE(excel::exportWorkbook(rt.st, rt.tableFile, rt.sideFile, rt.session.workbook, excel::Rules{},
                                          rt.svc, rt.session, &why))
            << why.toStdString();
        QList<QStringList> rows = rt.sheet();
        edit(rows);
        rt.save(rows);
        const excel::ReadBackResult res = excel::readBack(rt.st, rt.session, rt.svc, rt.hooks);
        EXPECT_EQ(res.outcome, excel::ReadBackOutcome::Done) << res.message.toStdString();
        return res.changes;
    };
    excel::ReadBackChanges c = again([](QList<QStringList>&) {});
    EXPECT_EQ(c.unchanged, 3);
    EXPECT_EQ(c.updated, 0);
    EXPECT_EQ(c.added + c.removed, 0);
    EXPECT_FALSE(c.reordered);
    EXPECT_EQ(c.pagesBefore, 2);
    EXPECT_EQ(c.pagesAfter, 2);

    // The photo has to exist before the sheet names it; a row for a file that is not there would
    // refuse the whole sheet.
    testjpeg::write(rt.photos + QStringLiteral("/new.JPG"), 8, 8);
    c = again([](QList<QStringList>& rows) {
        rows[2][3] = QStringLiteral("手直し");  // 0012
        // From here on the later rows have moved up by one, which is why the title in rows[2] is
        // edited before this and the new rows are appended after it.
        rows.removeAt(3);                        // P3
        rows.append(Fixture::row(QStringLiteral("現場"), QStringLiteral("new"), QStringLiteral("20240601"),
                                 QStringLiteral("新"), QStringLiteral("工事")));
        rows.append(Fixture::row(QStringLiteral("現場"), QStringLiteral("new2"), QStringLiteral("20240602"),
                                 QStringLiteral("新2"), QStringLiteral("工事")));
        // No file new2 was written, so if this row were still in the sheet the read-back would be
        // refused instead of done.
        rows.removeLast();  // a row typed and taken back
    });
    EXPECT_EQ(c.updated, 1);
    EXPECT_EQ(c.unchanged, 1);
    EXPECT_EQ(c.removed, 1);
    EXPECT_EQ(c.added, 1);
    // P3 removed and a photo added at the end leave P00012 before 0012. The order is judged by the
    // photos that stay, so deletions and additions alone do not count as moving.
    EXPECT_FALSE(c.reordered);

    // Exchanges the first two photos, the header being row 0. Their data stays the same, so all
    // three count as unchanged, and only the order is reported.
    c = again([](QList<QStringList>& rows) { rows.swapItemsAt(1, 2); });
    EXPECT_TRUE(c.reordered);
    EXPECT_EQ(c.unchanged, 3);
}

// A value holding a control character (as an older ledger may hold one) goes into the workbook as
// its escape and comes back with a blank in its place, the report counting the cell: it is
// neither dropped nor kept invisibly.
TEST(PhotoExcelReadBack, ControlCharactersComeBackAsBlanksAndAreCounted) {
    // Two cells with control characters, one with a single one and one with two in a row, are set
    // directly in the records after a first round trip, then exported and read back.
    RoundTrip rt;
    ASSERT_EQ(excel::readBack(rt.st, rt.session, rt.svc, rt.hooks).outcome, excel::ReadBackOutcome::Done);
    rt.st.photos.sdata(1)->title = QStringLiteral("a") + QChar(1) + QStringLiteral("b");
    rt.st.photos.sdata(2)->satueikasyo = QStringLiteral("c") + QChar(0x7F) + QChar(0x1F) + QStringLiteral("d");
    QString why;
    ASSERT_TRUE(excel::exportWorkbook(rt.st, rt.tableFile, rt.sideFile, rt.session.workbook, excel::Rules{}, rt.svc,
                                      rt.session, &why))
        << why.toStdString();
    QuaZip zip(rt.session.workbook);
    ASSERT_TRUE(zip.open(QuaZip::mdUnzip));
    ASSERT_TRUE(zip.setCurrentFile(QStringLiteral("xl/worksheets/sheet1.xml")));
    QuaZipFile part(&zip);
    ASSERT_TRUE(part.open(QIODevice::ReadOnly));
    const QByteArray xml = part.readAll();
    // The entry and the archive are closed before readBack opens the same workbook again.
    part.close();
    zip.close();
    EXPECT_TRUE(xml.contains("a_x0001_b")) << xml.toStdString();
    EXPECT_TRUE(xml.contains("c\x7F_x001F_d")) << xml.toStdString();  // XML holds U+007F itself

    const excel::ReadBackResult r = excel::readBack(rt.st, rt.session, rt.svc, rt.hooks);
    ASSERT_EQ(r.outcome, excel::ReadBackOutcome::Done) << r.message.toStdString();
    EXPECT_EQ(rt.st.photos.sdata(1)->title, QStringLiteral("a b"));
    // Two characters give two blanks, so the length of the text stays the same. U+007F is replaced
    // as well, although XML can hold it as it is.
    EXPECT_EQ(rt.st.photos.sdata(2)->satueikasyo, QStringLiteral("c  d"));
    // Counts cells, not characters: three characters were replaced, but in two cells.
    EXPECT_EQ(r.changes.blanked, 2);
    EXPECT_TRUE(excel::readBackReport(r.changes).contains(QStringLiteral("目に見えない制御文字を空白に替えた欄　　2 個")));
}

// A record without a photo file that holds a flag only, after the last photo, goes like the others
// without a photo: it is counted in the question asked first.
TEST(PhotoExcelReadBack, ARecordHoldingOnlyAFlagIsCountedInTheQuestion) {
    for (const int flag : {0, 1, 2}) {
        SCOPED_TRACE(flag);
        RoundTrip rt;
        ASSERT_EQ(excel::readBack(rt.st, rt.session, rt.svc, rt.hooks).outcome, excel::ReadBackOutcome::Done);
        ASSERT_EQ(rt.st.photos.sdatasuu, 6);
        // Record 6 is the very last one, and 4 and 5 before it are empty. Without the flag none of
        // the three would be counted, as they are the free room behind the photos; the flag on 6
        // draws 4 and 5 into the count, which gives 3.
        tsdata& d = *rt.st.photos.sdata(6);
        // Makes sure the record has no photo before its flag is set; with one, flagXML would put
        // it into the sheet and the case would test something else.
        ASSERT_TRUE(rt.svc.blank(d.filename));
        (flag == 0 ? d.flagXML : flag == 1 ? d.flagdaihyou : d.flagteisyutu) = true;
        QString why;
        ASSERT_TRUE(excel::exportWorkbook(rt.st, rt.tableFile, rt.sideFile, rt.session.workbook, excel::Rules{}, rt.svc,
                                          rt.session, &why))
            << why.toStdString();
        rt.questions.clear();
        rt.answer = false;
        EXPECT_EQ(excel::readBack(rt.st, rt.session, rt.svc, rt.hooks).outcome, excel::ReadBackOutcome::Cancelled);
        ASSERT_EQ(rt.questions.size(), 1);
        EXPECT_TRUE(rt.questions[0].contains(QStringLiteral("写真ファイルの無いデータ 3 件（うち文字の入力されたもの 0 件）")))
            << rt.questions[0].toStdString();
        rt.answer = true;
        // The cancelled read-back has left the session and the workbook usable: the same sheet is
        // read once more without a new export, this time with a yes.
        const excel::ReadBackResult r = excel::readBack(rt.st, rt.session, rt.svc, rt.hooks);
        ASSERT_EQ(r.outcome, excel::ReadBackOutcome::Done);
        EXPECT_EQ(r.changes.photoless, 3);
    }
}

// A kind of change with a count of 0 gets no line at all, so the first report must not mention
// additions, deletions or the order. The page line is there both times, with an arrow only when
// the two counts differ.
TEST(PhotoExcelReadBack, TheReportNamesEachKindOfChange) {
    excel::ReadBackChanges c;
    c.updated = 2;
    c.unchanged = 4;
    c.pagesBefore = 2;
    c.pagesAfter = 2;
    QString t = excel::readBackReport(c);
    EXPECT_TRUE(t.contains(QStringLiteral("データが変わった写真　　2 枚"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("データが変わらなかった写真　　4 枚")));
    EXPECT_TRUE(t.contains(QStringLiteral("2 ページ（変わりません）")));
    EXPECT_FALSE(t.contains(QStringLiteral("追加")));
    EXPECT_FALSE(t.contains(QStringLiteral("削除")));
    EXPECT_FALSE(t.contains(QStringLiteral("並び順")));
    c.added = 1;
    c.removed = 3;
    c.reordered = true;
    c.pagesAfter = 3;
    t = excel::readBackReport(c);
    EXPECT_TRUE(t.contains(QStringLiteral("追加された写真　　1 枚"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("削除された写真　　3 枚")));
    EXPECT_TRUE(t.contains(QStringLiteral("並び順")));
    EXPECT_TRUE(t.contains(QStringLiteral("2 ページ → 3 ページ")));
}

// --- workbooks as LibreOffice Calc saves them --------------------------------------------------

namespace {

// Ten photos for the sheet: two 大分類, three 写真区分 (one left empty), some under work types,
// one named with digits only.
void tenPhotos(LedgerState& st, const LedgerServices& svc) {
    // Starts from nothing and makes four pages, so twelve records for ten photos. The photos need
    // not exist on disk: the checks that use them are given anyPhoto for the lookup.
    st.photos.clear();
    st.tree.clear();
    for (int p = 0; p < 4; ++p) st.photos.append_page();
    const QStringList kubun = {QStringLiteral("施工状況写真"), QStringLiteral("(未入力)"), QStringLiteral("品質管理写真")};
    for (int n = 1; n <= 10; ++n) {
        tsdata& d = *st.photos.sdata(n);
        d.filename = n == 4 ? QStringLiteral("/photos/0004.JPG") : QStringLiteral("/photos/C%1.JPG").arg(n, 2, 10, QChar('0'));
        d.flagXML = true;
        d.title = QStringLiteral("写真%1").arg(n);
        d.satueibi = plat::delphi::toDateTime(QDateTime(QDate(2024, 6, n), QTime()));
        d.daibunrui = n <= 7 ? QStringLiteral("工事") : QStringLiteral("測量");
        // Goes round by n % 3: photos 3, 6 and 9 get 施工状況写真, photos 1, 4, 7 and 10 none, and 2, 5
        // and 8 品質管理写真. As the 大分類 changes at 8, 測量 meets them in another order than 工事 does,
        // which the tree expected below shows.
        d.kubun = kubun[n % 3];
        d.kanriti = n == 2 ? QStringLiteral("幅：設計値 3.0 実測値 3.1") : QString();
        d.flagdaihyou = n == 5;
        // The same photos that have 施工状況写真 also get a work type. The path is added to the tree on
        // first use and found again afterwards; the record keeps the number of its lowest node.
        if (n % 3 == 0) {
            int added = 0;
            d.kousyuno = st.tree.find_or_add_kousyupath(
                {d.daibunrui, d.kubun, QStringLiteral("道路土工"), QStringLiteral("掘削工")}, added, svc);
        }
    }
}

excel::ShortNames photosTable() {
    excel::ShortNames t;
    t.kanryakulist = {QStringLiteral("現場")};
    t.dirlist = {QStringLiteral("/photos")};
    return t;
}

// Takes the place of the lookup on disk in checkRows: each path counts as an existing photo unless
// it contains "nofile". The checks thus give the same result on a machine without a folder
// /photos.
bool anyPhoto(const QString& path) { return !path.contains(QStringLiteral("nofile")); }

// Rows that each fail one check when read after a good row (as sheet row 3).
struct BadRow {
    // Tied by position to the saved fixture: case i belongs to sheet row i + 3 of
    // calc_badrows.xlsx. Adding, removing or reordering cases means that the workbook has to be
    // saved anew, or rows and messages no longer match.
    QStringList row;
    excel::Rules rules;
    QString message;
};
std::vector<BadRow> badRows() {
    const QString ok = QStringLiteral("20240102");
    auto row = [](const QString& a, const QString& b, const QString& f, const QString& d, const QString& g,
                  const QString& h = {}) { return Fixture::row(a, b, f, d, g, h); };
    excel::Rules noDate;
    noDate.satueibi = 0;
    excel::Rules kubunAbove;
    kubunAbove.kubun = 1;
    QStringList jOnly = row(QStringLiteral("現場"), QStringLiteral("C01"), ok, QStringLiteral("t"), QStringLiteral("工事"));
    // The 種別 has no 工種 above it. The copy made next gets a 工種 and a 細別 but loses the 種別, so each
    // of the two rows breaks the chain at a different level.
    jOnly[9] = QStringLiteral("種");
    QStringList kOnly = jOnly;
    kOnly[8] = QStringLiteral("工");
    kOnly[9].clear();
    kOnly[10] = QStringLiteral("細");
    return {
        {row({}, QStringLiteral("C01"), ok, QStringLiteral("t"), QStringLiteral("工事")), {},
         QStringLiteral("3行のA列に簡略場所名が入力されていません。")},
        {row(QStringLiteral("他"), QStringLiteral("C01"), ok, QStringLiteral("t"), QStringLiteral("工事")), {},
         QStringLiteral("3行のA列に入力されている 他 は簡略場所名に登録されていません。")},
        {row(QStringLiteral("現場"), QStringLiteral("nofile"), ok, QStringLiteral("t"), QStringLiteral("工事")), {},
         QStringLiteral("3行目に下記の写真ファイル名が入力されていますが、そのファイルは存在しません。\n    簡略場所名 ： 現場\n  　ファイル名 ： nofile")},
        {row(QStringLiteral("現場"), QStringLiteral("C01"), QStringLiteral("20241332"), QStringLiteral("t"), QStringLiteral("工事")), {},
         QStringLiteral("3行に入力されている撮影日はありえない月日です。")},
        {row(QStringLiteral("現場"), QStringLiteral("C01"), {}, QStringLiteral("t"), QStringLiteral("工事")), noDate,
         QStringLiteral("3行の撮影日の欄にデータが入力されていません。")},
        {row(QStringLiteral("現場"), QStringLiteral("C01"), ok, {}, QStringLiteral("工事")), {},
         QStringLiteral("3行の 写真タイトル の欄にデータが入力されていません。")},
        {row(QStringLiteral("現場"), QStringLiteral("C01"), ok, QStringLiteral("t"), QStringLiteral("工作")), {},
         QStringLiteral("3行の 写真大分類 に入力されているデータは異常です。\n  入力されているデータ：工作\n\n下記のいずれかを入力してください。\n     工事 , 測量 , 調査 , 地質 , 広報 , 設計 , その他")},
        {row(QStringLiteral("現場"), QStringLiteral("C01"), ok, QStringLiteral("t"), QStringLiteral("工事"), QStringLiteral("施工写真")), {},
         QStringLiteral("3行の 写真区分 に入力されているデータは異常です。\n  入力されているデータ：施工写真\n\nデータを入れないか下記のいずれかを入力してください。\n     着手前及び完成写真 , 施工状況写真 , 安全管理写真 , 使用材料写真\n      , 品質管理写真 , 出来形管理写真 , 災害写真 , その他")},
        {row(QStringLiteral("現場"), QStringLiteral("C01"), ok, QStringLiteral("t"), QStringLiteral("工事"), QStringLiteral("x")), kubunAbove,
         QStringLiteral("3行の 写真区分 に入力されているデータは異常です。\n  入力されているデータ：x\n\n\"データなし\"と入力するか下記のいずれかを入力してください。\n     着手前及び完成写真 , 施工状況写真 , 安全管理写真 , 使用材料写真\n      , 品質管理写真 , 出来形管理写真 , 災害写真 , その他")},
        {jOnly, {}, QStringLiteral("3行の 種別 の欄にはデータが入力されていますが、その親である 工種 の欄にはデータが入力されていません。")},
        {kOnly, {}, QStringLiteral("3行の 細別 の欄にはデータが入力されていますが、その親である 種別 の欄にはデータが入力されていません。")},
    };
}

QString calcFixture(const QString& name) {
    return testsupport::sourceDir() + QStringLiteral("/tests/fixtures/spreadsheet/") + name;
}

}  // namespace

// Reads a workbook that Calc has opened and saved again, so its inner form is Calc's and not ours.
// The ten photos of tenPhotos must still come back with their names, dates, flags and work types,
// this time into an empty ledger.
TEST(PhotoExcelCalc, WorkbookSavedByCalcReadsBackIntoTwelveRecords) {
    xlsx::Sheet cells;
    QString why;
    ASSERT_TRUE(xlsx::readFirstSheet(calcFixture(QStringLiteral("calc_export.xlsx")), cells, &why)) << why.toStdString();
    const QList<QStringList> sheet = cells.rows(16);
    ASSERT_EQ(sheet.size(), 11);
    EXPECT_EQ(sheet[4].value(1), QStringLiteral("0004"));  // a text cell stays text through Calc
    QList<QStringList> accepted;
    ASSERT_TRUE(excel::checkRows(sheet, photosTable(), excel::Rules{}, accepted, &why, anyPhoto)) << why.toStdString();
    ASSERT_EQ(accepted.size(), 10);
    // Accepted row 3 is the fourth photo. Its name has kept the leading zeros, without which the
    // path would be /photos/4.JPG, and the extension left out of the sheet has been added again.
    EXPECT_EQ(accepted[3][0], QStringLiteral("/photos/0004.JPG"));
    LedgerState st;
    LedgerServices svc;
    excel::rebuildRecords(st, accepted, {}, svc);
    EXPECT_EQ(st.photos.sdatasuu, 12);
    // Follows the rows: photo 1 has no 写真区分, 2 is 品質管理写真, 3 is 施工状況写真 with its work types. 測量
    // starts at photo 8, so there 品質管理写真 comes first and 写真区分なし, from photo 10, last.
    EXPECT_EQ(st.tree.treeText().join(u'|').toStdString(),
              QStringLiteral("工事|\t写真区分なし|\t品質管理写真|\t施工状況写真|\t\t道路土工|\t\t\t掘削工|"
                             "測量|\t品質管理写真|\t施工状況写真|\t\t道路土工|\t\t\t掘削工|\t写真区分なし").toStdString());
    const tsdata& third = *st.photos.sdata(3);
    EXPECT_EQ(st.tree.nodeAt(third.kousyuno)->text, QStringLiteral("掘削工"));
    EXPECT_EQ(third.kousyu, QStringLiteral("道路土工"));
    EXPECT_EQ(st.photos.sdata(2)->kanriti, QStringLiteral("幅：設計値 3.0 実測値 3.1"));
    EXPECT_TRUE(st.photos.sdata(5)->flagdaihyou);
    EXPECT_EQ(plat::delphi::fromDateTime(st.photos.sdata(10)->satueibi).date(), QDate(2024, 6, 10));
    EXPECT_TRUE(st.photos.sdata(11)->filename.isEmpty());
}

TEST(PhotoExcelCalc, EveryRowCheckOnRowsSavedByCalc) {
    xlsx::Sheet cells;
    QString why;
    ASSERT_TRUE(xlsx::readFirstSheet(calcFixture(QStringLiteral("calc_badrows.xlsx")), cells, &why)) << why.toStdString();
    const QList<QStringList> sheet = cells.rows(16);
    const std::vector<BadRow> cases = badRows();
    // One header and one good row stand before the bad ones. A difference here means that the
    // fixture and badRows() have drifted apart, and comparing further would only give misleading
    // messages.
    ASSERT_EQ(sheet.size(), static_cast<qsizetype>(cases.size()) + 2);
    for (size_t i = 0; i < cases.size(); ++i) {
        QList<QStringList> accepted;
        QString message;
        // Builds a sheet of three rows for each case, with the bad one as row 3, because the
        // expected messages name that row. Read all at once, the sheet would stop at its first bad
        // row and the others would never be checked.
        EXPECT_FALSE(excel::checkRows({sheet[0], sheet[1], sheet[i + 2]}, photosTable(), cases[i].rules, accepted, &message,
                                      anyPhoto));
        EXPECT_EQ(message, cases[i].message);
    }
}

// Needs LibreOffice: opens our export in Calc and compares the cells Calc shows. With
// TESSEL_CALC_FIXTURES set to a folder it also leaves there the workbooks as Calc saves them
// (the fixtures of the two tests above).
TEST(PhotoExcelCalc, CalcShowsTheCellsOfTheExport) {
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty()) GTEST_SKIP() << "LibreOffice Calc is not installed";
    QTemporaryDir tmp;
    LedgerState st;
    LedgerServices svc;
    // The same photos and bad rows from which the two fixtures are made, so a change to either
    // function shows here first and then calls for new fixtures.
    tenPhotos(st, svc);
    excel::Export ex;
    ASSERT_TRUE(excel::preparedata(st, photosTable(), excel::Rules{}, svc, ex));
    const QString ours = tmp.path() + QStringLiteral("/export.xlsx");
    ASSERT_TRUE(xlsx::writeTextSheet(ours, ex.rows));
    QList<QStringList> bad = {excel::headers(), Fixture::row(QStringLiteral("現場"), QStringLiteral("C01"), QStringLiteral("20240102"),
                                                             QStringLiteral("t"), QStringLiteral("工事"))};
    for (const BadRow& b : badRows()) bad << b.row;
    const QString badFile = tmp.path() + QStringLiteral("/badrows.xlsx");
    ASSERT_TRUE(xlsx::writeTextSheet(badFile, bad));

    // Runs Calc without a window, with a profile of its own in the temporary folder so that the
    // user's settings and a running LibreOffice stay out of it. The result counts only if Calc
    // ends within two minutes with exit code 0.
    auto convert = [&](const QString& file, const QString& to, const QString& outdir) {
        QProcess p;
        p.start(soffice, {QStringLiteral("-env:UserInstallation=file://") + tmp.path() + QStringLiteral("/profile"),
                          QStringLiteral("--headless"), QStringLiteral("--convert-to"), to, QStringLiteral("--outdir"), outdir, file});
        return p.waitForFinished(120000) && p.exitCode() == 0;
    };
    ASSERT_TRUE(convert(ours, QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76"), tmp.path() + QStringLiteral("/csv")));
    const QStringList lines = QString::fromUtf8(testsupport::readBytes(tmp.path() + QStringLiteral("/csv/export.csv")))
                                  .split(u'\n', Qt::SkipEmptyParts);
    // Empty lines are dropped when the text is split, so the counts agree only as long as each
    // exported row has something in it, as the rows of tenPhotos do.
    ASSERT_EQ(lines.size(), ex.rows.size());
    for (int r = 0; r < lines.size(); ++r) {
        // A simple split that takes out all quotes and cuts at each comma. It is enough only
        // because no value in tenPhotos holds a comma, a quote or a line break; a title with one
        // would shift the cells of its row.
        QStringList cells = QString(lines[r]).remove(u'\r').remove(u'"').split(u',');
        while (cells.size() < 16) cells << QString();
        EXPECT_EQ(cells, ex.rows[r]) << "row " << r + 1;
    }

    const QString keep = QString::fromLocal8Bit(qgetenv("TESSEL_CALC_FIXTURES"));
    // Without the variable the test is complete at this point; the rest only makes new fixtures
    // and compares nothing more.
    if (keep.isEmpty()) return;
    // Goes to a folder of its own, since Calc names its result after the input: written next to
    // it, export.xlsx would replace the workbook being converted.
    ASSERT_TRUE(convert(ours, QStringLiteral("xlsx:Calc MS Excel 2007 XML"), tmp.path() + QStringLiteral("/calc")));
    ASSERT_TRUE(convert(badFile, QStringLiteral("xlsx:Calc MS Excel 2007 XML"), tmp.path() + QStringLiteral("/calc")));
    QDir().mkpath(keep);
    // QFile::copy does not overwrite, so the old fixtures have to go first or the copies below
    // would fail.
    QFile::remove(keep + QStringLiteral("/calc_export.xlsx"));
    QFile::remove(keep + QStringLiteral("/calc_badrows.xlsx"));
    EXPECT_TRUE(QFile::copy(tmp.path() + QStringLiteral("/calc/export.xlsx"), keep + QStringLiteral("/calc_export.xlsx")));
    EXPECT_TRUE(QFile::copy(tmp.path() + QStringLiteral("/calc/badrows.xlsx"), keep + QStringLiteral("/calc_badrows.xlsx")));
}

// Cells typed into Calc: dates become serial numbers in a date format, numbers number cells.
TEST(PhotoExcelCalc, DatesAndNumbersTypedIntoCalcReadAsTheSheetShowsThem) {
    xlsx::Sheet cells;
    QString why;
    ASSERT_TRUE(xlsx::readFirstSheet(calcFixture(QStringLiteral("calc_typed.xlsx")), cells, &why)) << why.toStdString();
    const QList<QStringList> sheet = cells.rows(16);
    ASSERT_EQ(sheet.size(), 3);
    EXPECT_EQ(sheet[1].value(5), QStringLiteral("20240601"));
    EXPECT_EQ(sheet[2].value(5), QStringLiteral("20241231"));
    EXPECT_EQ(sheet[1].value(12), QStringLiteral("1"));
    EXPECT_EQ(sheet[2].value(11), QStringLiteral("12.5"));
    QList<QStringList> accepted;
    // Cells typed as dates and numbers must pass the same checks as our own text cells, so the
    // user need not format anything before the read-back.
    ASSERT_TRUE(excel::checkRows(sheet, photosTable(), excel::Rules{}, accepted, &why, anyPhoto)) << why.toStdString();
    ASSERT_EQ(accepted.size(), 2);
    EXPECT_EQ(accepted[1][4], QStringLiteral("20241231"));
    EXPECT_EQ(accepted[1][6], QString());  // 写真区分 left empty
}
