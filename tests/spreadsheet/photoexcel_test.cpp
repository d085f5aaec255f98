#include "spreadsheet/photoexcel.h"
#include "spreadsheet/xlsxfile.h"

#include "ledger/ledgerservices.h"
#include "ledger/ledgerstate.h"
#include "platform/delphi.h"
#include "testjpeg.h"
#include "testsupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace t4;

namespace {

struct Fixture {
    QTemporaryDir tmp;
    QString photos;
    LedgerState st;
    LedgerServices svc;
    QStringList boxes;
    excel::ShortNames table;

    Fixture() {
        photos = tmp.path() + QStringLiteral("/写真");
        QDir().mkpath(photos);
        svc.plainBox = [this](const QString& t) { boxes.append(t); };
        for (const char* name : {"P00012.JPG", "0012.JPG", "P3.JPG", "skip.JPG"})
            testjpeg::write(photos + QStringLiteral("/") + QString::fromLatin1(name), 8, 8);
        table.kanryakulist = {QStringLiteral("現場")};
        table.dirlist = {photos};
        st.photos.append_page();
        st.photos.append_page();
        add(1, QStringLiteral("P00012.JPG"), true, QStringLiteral("工事"), QStringLiteral("施工状況写真"));
        add(2, QStringLiteral("0012.JPG"), true, QStringLiteral("工事"), QStringLiteral("(未入力)"));
        add(3, QStringLiteral("skip.JPG"), false, QStringLiteral("工事"), QStringLiteral("施工状況写真"));
        add(4, QStringLiteral("P3.JPG"), true, QStringLiteral("測量"), QStringLiteral("その他"));
        tsdata& d = *st.photos.sdata(1);
        d.kanriti = QStringLiteral("設計値 1");
        d.flagdaihyou = true;
        d.othersmemolist = {QStringLiteral("工種区分予備：A1"), QStringLiteral("付加情報予備(参考図1)：図面"),
                            QStringLiteral("メモ"), QStringLiteral("請負者説明文：説明")};
        d.sankouzufilenamelist = {QStringLiteral("z.jpg")};
        d.sankouzunihongofilenamelist = {QStringLiteral("図")};
        d.sankouzutitlelist = {QStringLiteral("題")};
    }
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
        QStringList r(16);
        r[0] = a; r[1] = b; r[3] = d; r[5] = f; r[6] = g; r[7] = h;
        return r;
    }
};

}  // namespace

TEST(PhotoExcel, ExportWritesTheSixteenColumnsAsTextAndReadsBack) {
    Fixture fx;
    excel::Export ex;
    ASSERT_TRUE(excel::preparedata(fx.st, fx.table, excel::Rules{}, fx.svc, ex));
    const QString file = fx.tmp.path() + QStringLiteral("/out.xlsx");
    QString why;
    ASSERT_TRUE(xlsx::writeTextSheet(file, ex.rows, &why)) << why.toStdString();
    QList<QStringList> sheet;
    ASSERT_TRUE(xlsx::readFirstSheet(file, sheet, &why)) << why.toStdString();
    ASSERT_EQ(sheet.size(), 4);  // header and three photos; the unmarked one is left out
    EXPECT_EQ(sheet[0].join(u'|'), excel::headers().join(u'|'));
    EXPECT_EQ(sheet[1].join(u'|').toStdString(),
              QStringLiteral("現場|P00012||題1||20240501|工事|施工状況写真||||設計値 1|1||説明|A1").toStdString());
    // "0012" stays text (a number cell would read back as 12); (未入力) becomes an empty cell.
    EXPECT_EQ(sheet[2].value(1), QStringLiteral("0012"));
    EXPECT_EQ(sheet[2].value(7), QString());
    EXPECT_EQ(sheet[3].value(1), QStringLiteral("P3"));
    ASSERT_EQ(ex.otherslist.size(), 1);
    EXPECT_TRUE(ex.otherslist[0].contains(QStringLiteral("付加情報予備(参考図1)：図面$&")));

    // With the 写真区分 rule "the row above", an empty 写真区分 is written as データなし.
    excel::Rules rules;
    rules.kubun = 1;
    rules.kakutyousi = 1;
    ASSERT_TRUE(excel::preparedata(fx.st, fx.table, rules, fx.svc, ex));
    EXPECT_EQ(ex.rows[2][7], QStringLiteral("データなし"));
    EXPECT_EQ(ex.rows[2][1], QStringLiteral("0012.JPG"));

    // The round trip rebuilds records, memo lines, drawings and the tree.
    QList<QStringList> accepted;
    ASSERT_TRUE(excel::checkRows(sheet, fx.table, excel::Rules{}, accepted, &why)) << why.toStdString();
    excel::rebuildRecords(fx.st, accepted, ex.otherslist, fx.svc);
    EXPECT_EQ(fx.st.photos.sdatasuu, 6);
    const tsdata& d = *fx.st.photos.sdata(1);
    EXPECT_EQ(d.filename, fx.photos + QStringLiteral("/P00012.JPG"));
    EXPECT_EQ(d.othersmemolist, (QStringList{QStringLiteral("工種区分予備：A1"), QStringLiteral("付加情報予備(参考図1)：図面"),
                                             QStringLiteral("請負者説明文：説明")}));
    EXPECT_EQ(d.sankouzufilenamelist, QStringList{QStringLiteral("z.jpg")});
    EXPECT_EQ(fx.st.photos.sdata(2)->kubun, QStringLiteral("(未入力)"));
    EXPECT_EQ(fx.st.tree.treeText().join(u'|'),
              QStringLiteral("工事|\t施工状況写真|\t写真区分なし|測量|\tその他"));
    EXPECT_EQ(fx.st.tree.nodeAt(fx.st.photos.sdata(2)->kousyuno)->text, QStringLiteral("写真区分なし"));
    EXPECT_EQ(fx.st.photos.sdata(5)->kousyuno, -1);
    EXPECT_TRUE(fx.boxes.isEmpty());
}

TEST(PhotoExcel, DroppedPhotosAndMemoLinesAreCounted) {
    Fixture fx;
    const excel::Dropped d = excel::countDropped(fx.st, fx.svc);
    EXPECT_EQ(d.photos, 1);
    EXPECT_EQ(d.memoLines, 1);  // "メモ"
}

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
    EXPECT_TRUE(accepted.isEmpty());
    sheet.erase(sheet.begin() + 1, sheet.begin() + 3);  // ten empty rows remain
    ASSERT_TRUE(excel::checkRows(sheet, fx.table, excel::Rules{}, accepted, &why)) << why.toStdString();
    ASSERT_EQ(accepted.size(), 10);
    excel::rebuildRecords(fx.st, accepted, {}, fx.svc);
    EXPECT_EQ(fx.st.photos.sdatasuu, 12);
    EXPECT_EQ(fx.st.tree.treeText().join(u'|'), QStringLiteral("工事|\t写真区分なし"));
}

TEST(PhotoExcel, EveryRowCheckNamesTheRow) {
    Fixture fx;
    const QString ok = QStringLiteral("20240102");
    struct Case {
        QStringList row;
        excel::Rules rules;
        QString message;
    };
    excel::Rules above;
    above.kanryaku = 1;
    excel::Rules noDate;
    noDate.satueibi = 0;
    excel::Rules kubunAbove;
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
    ASSERT_TRUE(excel::checkRows({excel::headers(), good, second}, fx.table, above, accepted, &message)) << message.toStdString();
    ASSERT_EQ(accepted.size(), 2);
    EXPECT_EQ(accepted[0][0], fx.photos + QStringLiteral("/0012.JPG"));
    EXPECT_EQ(accepted[1][6], QString());
}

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
    t.dirlist = {other + QStringLiteral("x"), other};
    ASSERT_TRUE(excel::writeShortNames(file, t));
    const excel::ShortNames shown = excel::tableForDialog(file, fx.st, fx.svc);
    EXPECT_EQ(shown.kanryakulist, (QStringList{QStringLiteral("他"), QStringLiteral("写真")}));
}

TEST(Xlsx, UnreadableWorkbookIsRefused) {
    QTemporaryDir tmp;
    const QString file = tmp.path() + QStringLiteral("/bad.xlsx");
    ASSERT_TRUE(testsupport::writeBytes(file, "not a zip"));
    QList<QStringList> rows;
    QString why;
    EXPECT_FALSE(xlsx::readFirstSheet(file, rows, &why));
    EXPECT_TRUE(why.contains(QStringLiteral("読み込めません")));
    EXPECT_EQ(xlsx::columnName(0), QStringLiteral("A"));
    EXPECT_EQ(xlsx::columnName(27), QStringLiteral("AB"));
    EXPECT_EQ(xlsx::columnOf(QStringLiteral("AB12")), 27);
}
