#include "entry/corinsimport.h"
#include "entry/storeddate.h"
#include "entry/tecrisimport.h"
#include "platform/cp932.h"
#include "testsupport.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

using namespace t4;

// ---- Stored dates --------------------------------------------------------------------------------

TEST(StoredDate, ReadsTheFixedFormAndOlderShortForms) {
    const struct {
        const char* text;
        QDate date;
    } cases[] = {
        {"2008/03/26", QDate(2008, 3, 26)}, {"2008/3/6", QDate(2008, 3, 6)},   {"08/03/26", QDate(2008, 3, 26)},
        {"98/12/01", QDate(1998, 12, 1)},   {"2008-03-26", QDate(2008, 3, 26)}, {"2008.03.26", QDate(2008, 3, 26)},
        {"2008年3月26日", QDate(2008, 3, 26)}, {" 2008/03/26 ", QDate(2008, 3, 26)},
        {"", QDate()}, {"2008/02/30", QDate()}, {"平成20年3月26日", QDate()}, {"20080326", QDate()},
    };
    for (const auto& c : cases) EXPECT_EQ(read_stored_date(QString::fromUtf8(c.text)), c.date) << c.text;
    EXPECT_EQ(stored_date_text(QDate(2008, 4, 1)), "2008/04/01");
}

// Any text made of a date's pieces reads as the pattern of the short forms reads it.
TEST(StoredDate, ReadsAsThePatternOfTheShortForms) {
    const QRegularExpression ymd(
        QStringLiteral("^(\\d{2}|\\d{4})\\s*[/\\-.年]\\s*(\\d{1,2})\\s*[/\\-.月]\\s*(\\d{1,2})\\s*日?$"));
    const auto expected = [&ymd](const QString& text) {
        const auto m = ymd.match(text.trimmed());
        if (!m.hasMatch()) return QDate();
        int year = m.captured(1).toInt();
        if (m.captured(1).size() == 2) year += year < 30 ? 2000 : 1900;
        return QDate(year, m.captured(2).toInt(), m.captured(3).toInt());
    };
    const QStringList digits = {"", "1", "12", "123", "2008", "20081", "0", "00", "31", "13", "１２", "9"};
    const QStringList blanks = {"", "", " ", "  ", "\t", "\n", "\v", "\f", "\r", "　", " ", ""};
    const QStringList seps = {"/", "-", ".", "年", "月", "日", ":", "", "//", "／"};
    const QStringList ends = {"", "", "日", "日日", "x", "\n", " 日 ", "1"};
    QRandomGenerator random(48);
    const auto pick = [&random](const QStringList& l) { return l[random.bounded(int(l.size()))]; };
    for (int i = 0; i < 30000; ++i) {
        const QString text = pick(blanks) + pick(digits) + pick(blanks) + pick(seps) + pick(blanks) + pick(digits) +
                             pick(blanks) + pick(seps) + pick(blanks) + pick(digits) + pick(blanks) + pick(ends);
        ASSERT_EQ(read_stored_date(text), expected(text)) << text.toStdString();
    }
}

TEST(StoredDate, EightDigitDates) {
    EXPECT_EQ(read_yyyymmdd("20080401"), QDate(2008, 4, 1));
    EXPECT_FALSE(read_yyyymmdd("2008041").isValid());
    EXPECT_FALSE(read_yyyymmdd("20081301").isValid());
    EXPECT_FALSE(read_yyyymmdd("2008/4/1").isValid());
}

// ---- CORINS ---------------------------------------------------------------------------------------

TEST(CorinsImport, OrderingBodyNameSplits) {
    const struct {
        const char* name;
        const char* dai;
        const char* tyuu;
    } cases[] = {
        {"東京都建設局", "東京都", "建設局"},
        {"国土交通省関東地方整備局", "", "国土交通省関東地方整備局"},
        {"愛知県尾張建設事務所", "愛知県", "尾張建設事務所"},
        {"京都府土木事務所", "京都府", "土木事務所"},
        {"北海道開発局", "北海道", "開発局"},
        {"大阪府都市整備部", "大阪府", "都市整備部"},
        {"神奈川県横浜川崎治水事務所", "神奈川県", "横浜川崎治水事務所"},
        {"○○市都市整備局", "", "○○市都市整備局"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        QString dai, tyuu;
        split_hattyuukikanmei(QString::fromUtf8(c.name), dai, tyuu);
        EXPECT_EQ(dai, QString::fromUtf8(c.dai)) << c.name;
        EXPECT_EQ(tyuu, QString::fromUtf8(c.tyuu)) << c.name;
    }
}

TEST(CorinsImport, LinesFillFieldsGroupsAndDates) {
    const QStringList lines = {
        "<件名>○○舗装工事</件名>",
        "<開始年月日>20080401</開始年月日>",
        "<完了年月日>20090331</完了年月日>",
        "<発注機関名>東京都建設局</発注機関名>",
        "<発注機関コード>12345678</発注機関コード>",
        "<請負者名称>○○建設株式会社</請負者名称>",
        "<企業ID>10012345000</企業ID>",
        "<公共事業の分野>02:道路</公共事業の分野>",
        "<本件登録工事の入札参加資格区分>13:舗装工事</本件登録工事の入札参加資格区分>",
        "<対象水系_路線名称>国道1号</対象水系_路線名称>",
        "<工種_工法_型式>",
        "<工種>舗装工事</工種>",
        "<工法_型式>アスファルト舗装工</工法_型式>",
        "<工種_工法_型式>",
        "<工種>道路土工事</工種>",
        "<工法_型式>掘削工</工法_型式>",
        "<起点_もしくは代表地点>",
        "<施工場所コード>13101</施工場所コード>",
        "<住所>東京都千代田区</住所>",
        "</起点_もしくは代表地点>",
        "<終点>",
        "<施工場所コード>99999</施工場所コード>",
        "<住所>終点の住所</住所>",
        "<件名>no closing tag",
    };
    const tcorins_import r = interpret_corins_lines(lines);
    EXPECT_EQ(r.edits.at(4), "○○舗装工事");
    EXPECT_EQ(r.edits.at(25), "東京都");
    EXPECT_EQ(r.edits.at(26), "建設局");
    EXPECT_EQ(r.edits.at(28), "12345678");
    EXPECT_EQ(r.edits.at(29), "○○建設株式会社");
    EXPECT_EQ(r.edits.at(30), "10012345000");
    EXPECT_EQ(r.edits.at(5), "02:道路");
    EXPECT_EQ(r.edits.at(6), "13:舗装工事");
    EXPECT_EQ(r.edits.at(33), "国道1号");
    EXPECT_EQ(r.fromdate, QDate(2008, 4, 1));
    EXPECT_EQ(r.todate, QDate(2009, 3, 31));
    ASSERT_EQ(r.kousyu.size(), 2u);
    EXPECT_EQ(r.kousyu[0].kousyu, "舗装工事");
    EXPECT_EQ(r.kousyu[0].kouhoukatasiki, "アスファルト舗装工");
    EXPECT_EQ(r.kousyu[1].kousyu, "道路土工事");
    EXPECT_EQ(r.kousyu[1].kouhoukatasiki, "掘削工");
    // Only the start point gives the address.
    ASSERT_EQ(r.jyuusyo.size(), 1u);
    EXPECT_EQ(r.jyuusyo[0].jyuusyocode, "13101");
    EXPECT_EQ(r.jyuusyo[0].jyuusyo, "東京都千代田区");
}

TEST(CorinsImport, BadDateIsRefusedWithAClearMessage) {
    try {
        interpret_corins_lines({"<開始年月日>2008/04/01</開始年月日>"});
        FAIL() << "no failure";
    } catch (const std::exception& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains("開始年月日")) << e.what();
    }
}

TEST(CorinsImport, XmlExportInShiftJisBecomesElementLines) {
    const QString xml = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n"
        "<工事カルテ><件名>○○舗装\n工事 #$ 続き</件名>"
        "<場所><起点_もしくは代表地点><施工場所コード>13101</施工場所コード><住所>東京都千代田区</住所>"
        "</起点_もしくは代表地点><終点><住所>終点</住所></終点></場所>"
        "<工種_工法_型式><工種>舗装工事</工種><工法_型式>アスファルト舗装工</工法_型式></工種_工法_型式>"
        "<開始年月日>20080401</開始年月日><その他>無視</その他></工事カルテ>\n");
    const QStringList lines = corins_export_lines(plat::toCp932(xml));
    EXPECT_EQ(lines, QStringList({"<件名>○○舗装 工事 ＃＄ 続き</件名>", "<起点_もしくは代表地点>",
                                  "<施工場所コード>13101</施工場所コード>", "<住所>東京都千代田区</住所>",
                                  "</起点_もしくは代表地点>", "<住所>終点</住所>", "<工種_工法_型式>",
                                  "<工種>舗装工事</工種>", "<工法_型式>アスファルト舗装工</工法_型式>",
                                  "<開始年月日>20080401</開始年月日>"}));
    const tcorins_import r = interpret_corins_lines(lines);
    EXPECT_EQ(r.jyuusyo[0].jyuusyo, "東京都千代田区");
    EXPECT_EQ(r.kousyu[0].kouhoukatasiki, "アスファルト舗装工");
}

TEST(CorinsImport, Utf8ExportAndLineFormFile) {
    const QByteArray utf8 = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><a><件名>橋梁補修</件名></a>").toUtf8();
    EXPECT_EQ(corins_export_lines(utf8), QStringList({"<件名>橋梁補修</件名>"}));
    const QByteArray lineform = plat::toCp932(QStringLiteral("<件名>橋梁補修</件名>\r\n<企業ID>1</企業ID>\r\n"));
    EXPECT_EQ(corins_export_lines(lineform), QStringList({"<件名>橋梁補修</件名>", "<企業ID>1</企業ID>"}));
}

TEST(CorinsImport, LineFormFileEndsLinesInLfOrCrLf) {
    const struct { const char* text; QStringList lines; } cases[] = {
        {"<件名>a</件名>\n<企業ID>1</企業ID>\n", {"<件名>a</件名>", "<企業ID>1</企業ID>"}},
        {"<件名>a</件名>\r\n<企業ID>1</企業ID>", {"<件名>a</件名>", "<企業ID>1</企業ID>"}},  // last line without an end
        {"<件名>a\rb</件名>\r\n", {"<件名>a\rb</件名>"}},                               // a lone CR stays in its line
        {"<件名>a</件名>\r\n\r\n<企業ID>1</企業ID>\n", {"<件名>a</件名>", "", "<企業ID>1</企業ID>"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(corins_export_lines(plat::toCp932(QString::fromUtf8(c.text))), c.lines) << c.text;
}

TEST(CorinsImport, BrokenXmlAndMissingFileFail) {
    EXPECT_THROW(corins_export_lines("<?xml version=\"1.0\"?><a><b></a>"), std::exception);
    testsupport::TempDir dir;
    EXPECT_THROW(read_corins_export_lines(dir.file("none.xml")), std::exception);
}

// ---- TECRIS ---------------------------------------------------------------------------------------

namespace {

QStringList tecris_lines(const std::map<int, QString>& set, int count = 54) {
    QStringList lines;
    for (int i = 1; i <= count; ++i) lines << (set.count(i) ? set.at(i) : QString());
    return lines;
}

std::vector<std::pair<QString, QString>> keyword_table() {
    return parse_tecris_keywords({"  123河川総合開発", " 1001治水計画", "99999", "  777後ろは読まない"});
}

}  // namespace

TEST(TecrisImport, KeywordTableAndLookup) {
    const auto table = keyword_table();
    ASSERT_EQ(table.size(), 2u);  // ends at the line without a text
    EXPECT_EQ(getkeyword_kanji(table, "123"), "河川総合開発");
    EXPECT_EQ(getkeyword_kanji(table, "1001"), "治水計画");
    EXPECT_EQ(getkeyword_kanji(table, "00123"), "");
    EXPECT_EQ(getkeyword_kanji(table, "123456"), "");
    EXPECT_EQ(getkeyword_kanji(table, ""), "");
}

TEST(TecrisImport, WorkedValuesOfTheExport) {
    int tableReads = 0;
    const ttecris_import r = interpret_tecris_lines(
        tecris_lines({{8, "3000041690"}, {10, "040"}, {14, " ○○川流域総合治水計画業務　"}, {15, "835070058"},
                      {17, "10102123"}, {18, "○○工事事務所"}, {30, "20071106"}, {31, "20080226"},
                      {32, "12204"}, {33, "○○県△△市"}, {34, "19303"}, {35, "○○川"}, {42, "0112030"},
                      {43, ""}, {44, "3114040"}, {45, "123"}, {46, "555"}, {47, "1001"}, {50, "業務概要の一行"},
                      {54, "河川総合開発"}}),
        [&] {
            ++tableReads;
            return keyword_table();
        });
    EXPECT_EQ(r.edits.at(1), "4.0");
    EXPECT_EQ(r.edits.at(2), "3000041690");
    EXPECT_EQ(r.edits.at(4), "○○川流域総合治水計画業務");
    EXPECT_EQ(r.edits.at(3), "835070058");
    EXPECT_EQ(r.edits.at(26), "10102123");
    EXPECT_EQ(r.edits.at(27), "○○工事事務所");
    EXPECT_EQ(r.edits.at(5), "12204");
    EXPECT_EQ(r.edits.at(6), "○○県△△市");
    EXPECT_EQ(r.edits.at(8), "19303");
    EXPECT_EQ(r.edits.at(9), "○○川");
    EXPECT_EQ(r.edits.at(31), "0112030、3114040");
    EXPECT_EQ(r.edits.at(32), "河川総合開発、治水計画");  // 555 is not in the table
    EXPECT_EQ(r.edits.at(30), "河川総合開発");
    EXPECT_EQ(r.fromdate, QDate(2007, 11, 6));
    EXPECT_EQ(r.todate, QDate(2008, 2, 26));
    ASSERT_TRUE(r.memo.has_value());
    EXPECT_EQ(*r.memo, "業務概要の一行");
    EXPECT_FALSE(r.route2);
    EXPECT_EQ(tableReads, 1);
}

TEST(TecrisImport, SecondRouteAndShortFiles) {
    const ttecris_import two = interpret_tecris_lines(
        tecris_lines({{30, "20071106"}, {31, "20080226"}, {36, "86060"}, {37, "△△川"}}), keyword_table);
    EXPECT_TRUE(two.route2);
    EXPECT_EQ(two.route2code, "86060");
    EXPECT_EQ(two.route2name, "△△川");
    EXPECT_FALSE(two.route2name_without_code);

    const ttecris_import nameonly = interpret_tecris_lines(
        tecris_lines({{30, "20071106"}, {31, "20080226"}, {37, "△△川"}}), keyword_table);
    EXPECT_FALSE(nameonly.route2);
    EXPECT_TRUE(nameonly.route2name_without_code);

    // A short export sets only what it holds; no keyword line reads no table.
    const ttecris_import shortfile =
        interpret_tecris_lines(tecris_lines({{8, "1"}}, 12), [] () -> std::vector<std::pair<QString, QString>> {
            ADD_FAILURE() << "table read";
            return {};
        });
    EXPECT_EQ(shortfile.edits.count(2), 1u);  // line 8
    EXPECT_EQ(shortfile.edits.count(31), 0u);
    EXPECT_FALSE(shortfile.fromdate.has_value());
    EXPECT_FALSE(shortfile.memo.has_value());
}

TEST(TecrisImport, BadDateLineIsRefused) {
    EXPECT_THROW(interpret_tecris_lines(tecris_lines({{30, "2007116"}}), keyword_table), std::exception);
    EXPECT_THROW(interpret_tecris_lines(tecris_lines({{30, "20071106"}, {31, "20080230"}}), keyword_table),
                 std::exception);
}

TEST(TecrisImport, FilesOnDisk) {
    testsupport::TempDir dir;
    // Export with full-width digits and half-width katakana: converted before use.
    QStringList lines = tecris_lines({{10, "０４０"}, {14, "ｶﾞｽ管設計"}, {30, "20071106"}, {31, "20080226"}});
    ASSERT_TRUE(plat::writeCp932Lines(dir.file("export.txt"), lines));
    const ttecris_import r =
        interpret_tecris_lines(read_tecris_export_lines(dir.file("export.txt")), keyword_table);
    EXPECT_EQ(r.edits.at(1), "4.0");
    EXPECT_EQ(r.edits.at(4), "ガス管設計");
    EXPECT_THROW(read_tecris_export_lines(dir.file("missing.txt")), std::exception);

    // TECRIS.FD beside the export (no volume root holds one in a test).
    EXPECT_TRUE(find_tecris_fd(dir.file("export.txt")).isEmpty());
    ASSERT_TRUE(plat::writeCp932Lines(dir.file("TECRIS.FD"), {"○○建設株式会社", "2", "3", "4", "5", "6", "7", "8",
                                                              " 0000000123 "}));
    const QString fd = find_tecris_fd(dir.file("export.txt"));
    ASSERT_FALSE(fd.isEmpty());
    const auto [name, code] = read_tecris_fd(fd);
    EXPECT_EQ(name, "○○建設株式会社");
    EXPECT_EQ(code, " 0000000123 ");  // taken as it stands
    ASSERT_TRUE(plat::writeCp932Lines(dir.file("TECRIS.FD"), {"only one line"}));
    EXPECT_EQ(read_tecris_fd(fd).second, "");

    // The shipped keyword table answers in the shipped form.
    const auto shipped = load_tecris_keywords(testsupport::sourceDir() + "/data/tessel4");
    ASSERT_GT(shipped.size(), 50u);
    for (const auto& [c, t] : shipped) {
        EXPECT_EQ(c.size(), 5) << c.toStdString();
        EXPECT_FALSE(t.isEmpty());
    }
    EXPECT_EQ(getkeyword_kanji(shipped, shipped.front().first.trimmed()), shipped.front().second);
    EXPECT_THROW(load_tecris_keywords(dir.path()), std::exception);
}

TEST(TecrisImport, ShippedKeywordTableNamesTheSampleKeywords) {
    const auto table = load_tecris_keywords(testsupport::sourceDir() + "/data/tessel4");
    ASSERT_GT(table.size(), 50u);
    // The keywords of the design-work sample rows, and no code twice.
    const std::pair<const char*, const char*> cases[] = {
        {"1001", "河川総合開発"}, {"5001", "パイプライン"}, {"8001", "光ケーブル布設設計"}};
    for (const auto& [code, text] : cases) EXPECT_EQ(getkeyword_kanji(table, code), QString::fromUtf8(text)) << code;
    QSet<QString> codes;
    for (const auto& [code, text] : table) {
        EXPECT_FALSE(text.isEmpty()) << code.toStdString();
        EXPECT_FALSE(codes.contains(code)) << code.toStdString();
        codes.insert(code);
    }
}
