// The shipped rules and phrase master: every screen's sample data passes validation.
#include "inputassist/gokumaster.h"
#include "inputassist/engine.h"
#include "inputassist/rulesfile.h"
#include "inputassist/validation.h"
#include "inputassist/valuecheck.h"
#include "platform/cp932.h"
#include "testenv.h"

using namespace t4;

namespace {

using Row = std::map<int, QString>;

// Checks sample records against the rules parsed from the shipped file. problems() does the work:
// a sparse Row goes in, and an empty list must come out when the record is accepted in families 0
// to 4.
class ShippedDataTest : public iatest::IaFixture {
protected:
    void SetUp() override {
        IaFixture::SetUp();
        // The base set-up has just filled the tables with defaults. They are dropped before
        // parsing so that a default cannot cover up a rule absent from the shipped file.
        autoinput_tables().clear();
        // A fatal assertion in SetUp makes GoogleTest skip the test body, so no sample is checked
        // against half-loaded rules.
        ASSERT_TRUE(parse_siyoujyouken(testsupport::sourceDir() + "/data/tessel4/使用条件original.txt", dialogs));
        // A successful return is not enough: text the parser sends to dialogs.plain() lands in
        // messages and fails the set-up too.
        ASSERT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
    }
    // Problems of one stored record of the screen, every family.
    QStringList problems(int screen, const Row& row, const QString& listMark = QString()) {
        QStringList fields;
        // Rows number fields from 1 while the list starts at 0, so field f lands at index f - 1.
        // The loop follows the field count and not the map, because a key missing from the row
        // must still take its place as an empty string; otherwise later fields would shift.
        for (int f = 1; f <= editsuu_table[screen]; ++f) {
            const auto it = row.find(f);
            fields << (it == row.end() ? QString() : it->second + listMark);
        }
        QStringList all;
        for (int d : {0, 1, 2, 3, 4}) {
            // The callback tells the engine which family applies, so one record is checked under
            // five rule sets. d is captured by value because the stored lambda outlives the loop
            // step.
            engine.kijyunkind = [d] { return d; };
            check_stored_fields(engine, screen, fields, all);
        }
        engine.kijyunkind = nullptr;
        return all;
    }
    // a is taken by value, so the shared constants stay unchanged, and on a duplicate key b wins:
    // merging {{2, "D"}} into a drawing whose field 2 is "C" gives "D".
    static Row merge(Row a, const Row& b) {
        for (const auto& [k, v] : b) a[k] = v;
        return a;
    }
};

// Fields 12 to 24 and 32, shared by the five rows below. The rows fill other keys, so merging
// overwrites nothing here.
const Row kIndexCCommon = {{12, "0015"}, {13, "008"}, {14, "0018"}, {15, "005"}, {16, "031"}, {17, "045"},
                           {18, "036"}, {19, "067"}, {20, "1383730"}, {21, "1384500"}, {22, "0353500"},
                           {23, "0352000"}, {24, "○○トンネル"}, {32, "01"}};
const QString kIndexC11 = "掘削工8500m3、土止め工2800m2、埋戻し工9500m3、路面覆工300m2";

// No row sets field 31, and the last one also omits 33 to 36. problems() turns such gaps into
// empty strings, so the rules must accept them empty. Field 2 is tried as 12 digits, as 13 digits
// and with letters mixed in.
const Row kIndexCRows[] = {
    {{1, "2008"}, {2, "200811110123"}, {3, "6.0"}, {4, "国道○号○○舗装修繕工事"}, {5, "道路"}, {6, "土木一式工事"},
     {7, "歩行者系舗装工事"}, {8, "歩行者系舗装工"}, {9, "08220"}, {10, "茨城県つくば市○○3丁目○○番地"}, {11, kIndexC11},
     {25, "国土交通省"}, {26, "○○地方整備局"}, {27, "○○工事事務所"}, {28, "02103999"},
     {29, "○○建設株式会社△△組共同企業体（代表：○○建設株式会社）"}, {30, "10012345000"}, {33, "国道○号"}, {34, "1"},
     {35, "8606040001"}, {36, "10"}, {37, "12345678K"}},
    {{1, "2007"}, {2, "0833270010004"}, {3, "6.0"}, {4, "○○受変電・発電設備工事"}, {5, "電気"}, {6, "電気工事"},
     {7, "電気工事"}, {8, "建設電気設備工"}, {9, "08203"}, {10, "茨城県土浦○○○1234"},
     {11, "受変電設備更新6600V/150KVA、自家発電設備更新210V/150KVA"}, {25, "国土交通省"}, {26, "○○地方整備局"},
     {27, "○○河川国道事務所"}, {28, "02102102"}, {29, "株式会社○○○"}, {30, "10012345000"}, {33, "国道○号"}, {34, "1"},
     {35, "8606040001"}, {36, "10"}, {37, "0"}},
    {{1, "2007"}, {2, "H19D01J98765"}, {3, "6.0"}, {4, "一般県道日進瀬戸線舗装修繕工事"}, {5, "道路"}, {6, "土木一式工事"},
     {7, "歩行者系舗装工事"}, {8, "歩行者系舗装工"}, {9, "08220"}, {10, "一般県道日進瀬戸線○○地先～△△地先"}, {11, kIndexC11},
     {25, "愛知県"}, {26, "建設事務所"}, {27, "尾張建設事務所"}, {28, "32305001"},
     {29, "○○建設・△△組共同企業体（代表：○○建設株式会社）"}, {30, "00012345"}, {33, "一般県道日進瀬戸線"}, {34, "1"},
     {35, "8606040001"}, {36, "10"}, {37, "0"}},
    {{1, "2007"}, {2, "H19D01J98765"}, {3, "6.0"}, {4, "水質保全対策事業奥村井筋地区その２５工事"}, {5, "農業農村整備"},
     {6, "土木一式工事"}, {7, "路盤路床工事"}, {8, "路盤路床工"}, {9, "08220"}, {10, "幡豆郡幡豆町大字東幡豆字入会山地内"},
     {11, kIndexC11}, {25, "愛知県"}, {26, "農林水産事務所"}, {27, "尾張農林水産事務所"}, {28, "32303001"},
     {29, "○○建設・△△組共同企業体（代表：○○建設株式会社）"}, {30, "00012345"}, {33, "奥村井筋"}, {34, "1"},
     {35, "8606040001"}, {36, "10"}, {37, "0"}},
    {{1, "2007"}, {2, "0620042080001"}, {3, "3.0"}, {4, "○○事業△△△△工事"}, {5, "農業農村整備"}, {6, "土木一式工事"},
     {7, "路盤路床工事"}, {8, "路盤路床工"}, {9, "33201"}, {10, "岡山県岡山市○○1丁目1番地"},
     {11, "掘削工8500m3、土止め工2800m2、埋戻し工9500m3"}, {25, "農林水産省"}, {26, "東海農政局"},
     {27, "新矢作川用水農業水利事務所"}, {28, "01605105"}, {29, "○○建設株式会社△△組共同企業体（代表：○○建設株式会社）"},
     {30, "2300032171"}, {37, "0"}},
};

// Fields 6 to 24 and 30. With 1 to 5, 25 to 29, 31 and 32 from a row, the merged record covers 1
// to 32 without a gap.
const Row kIndexDCommon = {{6, "○○県△△市××町○丁目○○番地"}, {7, "00"}, {8, "19303"}, {9, "○○川"}, {10, "0"},
                           {11, "8606040001"}, {12, "02"}, {13, "0015"}, {14, "008"}, {15, "0018"}, {16, "005"},
                           {17, "031"}, {18, "045"}, {19, "036"}, {20, "067"}, {21, "1383730"}, {22, "1384500"},
                           {23, "0352500"}, {24, "0352000"}, {30, "1"}};
// The last two rows differ in field 27 alone: one names a national office, the other a prefectural
// one.
const Row kIndexDRows[] = {
    {{1, "4.0"}, {2, "3000041690"}, {3, "835070058"}, {4, "○○川流域総合治水計画業務"}, {5, "12204"}, {25, "○○トンネル"},
     {26, "10102123"}, {27, "国土交通省○○地方整備局△△工事事務所"}, {28, "○○建設コンサルタント株式会社"}, {29, "0000000123"},
     {31, "0112030"}, {32, "河川総合開発"}},
    {{1, "4.0"}, {2, "3000306287"}, {3, "20018352402004"}, {4, "○○電気通信設備設計業務"}, {5, "13101"},
     {25, "○○横断地下道"}, {26, "12017126"}, {27, "国土交通省○○地方整備局△△河川国道事務所"}, {28, "株式会社○○○○"},
     {29, "0000000123"}, {31, "3114040"}, {32, "光ケーブル布設設計"}},
    {{1, "2.10"}, {2, "10602990840"}, {3, "0220041060361"}, {4, "○○水路実施設計業務"}, {5, "12204"}, {25, "○○トンネル"},
     {26, "02006007"}, {27, "農林水産省○○農政局△△農業水利事業所"}, {28, "○○建設コンサルタント株式会社"},
     {29, "0000012300"}, {31, "1523027"}, {32, "パイプライン"}},
    {{1, "2.10"}, {2, "10602990840"}, {3, "0220041060361"}, {4, "○○水路実施設計業務"}, {5, "12204"}, {25, "○○トンネル"},
     {26, "02006007"}, {27, "愛知県尾張農林水産事務所"}, {28, "○○建設コンサルタント株式会社"}, {29, "0000012300"},
     {31, "1523027"}, {32, "パイプライン"}},
};

// Fields 13, 14 and 21 to 25 are left out and count as empty. Fields 2 and 6 are overwritten by
// the drawing test before checking.
const Row kDrawing[] = {
    {{1, "平面図"}, {2, "C"}, {3, "0"}, {4, "PL"}, {5, "001"}, {6, "Z"}, {7, "○○建設コンサルタント株式会社"},
     {8, "○○CADVer1.0"}, {9, "1:10000"}, {10, "1"}, {11, "001"}, {12, "ROAD01"}, {15, "01"}, {16, "0352250"},
     {17, "1384115"}, {18, "06"}, {19, "-8298.682"}, {20, "-34857.294"}, {26, "3.0"}},
    {{1, "平面図"}, {2, "C"}, {3, "0"}, {4, "EA"}, {5, "001"}, {6, "Z"}, {7, "○○電気株式会社"}, {8, "○○CADVer1.0"},
     {9, "1:10000"}, {10, "1"}, {11, "001"}, {12, "BOX01"}, {15, "01"}, {16, "0352250"}, {17, "1384115"}, {18, "06"},
     {19, "-8298.682"}, {20, "-34857.294"}, {26, "3.0"}},
};

}  // namespace

TEST_F(ShippedDataTest, IndexScreensSamplesPass) {
    // Comparing with an empty list, not calling isEmpty(), makes a failure print the messages
    // themselves. Field 4, the work title, tells which row it was.
    for (const Row& r : kIndexCRows) EXPECT_EQ(problems(7, merge(kIndexCCommon, r)), QStringList()) << r.at(4).toStdString();
    for (const Row& r : kIndexDRows) EXPECT_EQ(problems(1, merge(kIndexDCommon, r)), QStringList()) << r.at(4).toStdString();
}

TEST_F(ShippedDataTest, DrawingSamplesPassForEachList) {
    // Values for fields 2 and 6. With two drawings this gives six records, each checked in five
    // families, so 30 checks.
    const std::pair<QString, QString> kinds[] = {{"D", "Z"}, {"C", "0"}, {"C", "Z"}};
    for (const Row& r : kDrawing)
        for (const auto& [life, rev] : kinds)
            EXPECT_EQ(problems(3, merge(r, {{2, life}, {6, rev}})), QStringList()) << life.toStdString();
}

TEST_F(ShippedDataTest, DocumentScreensSamplesPass) {
    const QString mark = kListMark;
    // Fields of the linked files are stored as lists.
    auto listed = [&](Row r, std::initializer_list<int> perFile) {
        // A list carries the mark after each entry, so one appended mark turns a plain value into
        // a list of one. perFile must name keys the row has, since indexing a missing key would
        // insert an entry holding the mark alone.
        for (int f : perFile) r[f] += mark;
        return r;
    };
    // One linked file: fields 12 to 14 become lists of one entry, while the others belong to the
    // whole record and stay plain.
    EXPECT_EQ(problems(8, listed({{4, "通知"}, {5, "品質管理"}, {11, "発注者"},
                                  {12, "○○○に関する打ち合わせ簿0001_01.DOC"}, {13, "Microsoft_Word_2007"},
                                  {14, "○○○の通知に関する事項の鑑定"}, {15, "請負者:現場代理人"}},
                                 {12, 13, 14})),
              QStringList());
    // Two linked files, so fields 12 to 14 hold two marks each. In field 12 the marks stand side
    // by side, which makes the second entry empty but keeps its place, so that position 2 means
    // the same file in all three lists.
    EXPECT_EQ(problems(8, {{4, "通知"}, {5, "品質管理"}, {11, "発注者"},
                           {12, "○○○に関する打ち合わせ簿0001_01.DOC" + mark + mark},
                           {13, "Microsoft_Word_2007" + mark + "Microsoft_Excel_2007" + mark},
                           {14, "○○○の通知に関する事項の鑑定" + mark + "○○○の通知に関する事項の本文" + mark},
                           {15, "請負者:現場代理人"}}),
              QStringList()) << "second file without a Japanese name";
    // Both names mix half-width brackets with full-width text, and the first opens two brackets
    // but closes one. Field 1 must accept either.
    for (const QString& f1 : {QString("報告書(第1章光ファイバ(新設設計).DOC"), QString("報告書(第1章氾濫解析).DOC")})
        EXPECT_EQ(problems(2, listed({{1, f1}, {2, "第1章氾濫解析"}, {3, "Adobe_Acrobat_8.0"}, {4, "報告書"}, {5, "本報告書"},
                                      {6, "○○電気通信設備設計業務_報告書01_01.DOC"}, {7, "Microsoft_Word_2007"}},
                                     {6, 7})),
                  QStringList());
    // Fields 1 to 5 are left empty here and for screen 12 below, so a required item among them
    // would show up as a problem.
    EXPECT_EQ(problems(9, listed({{6, "○○○施工計画.DOC"}, {7, "Microsoft_Word_2007"}, {8, "工事概要、安全管理"}}, {6, 7, 8})),
              QStringList());
    EXPECT_EQ(problems(12, listed({{6, "○○○設備図書.DOC"}, {7, "Microsoft_Word_2007"}, {8, "取り扱い説明書"}}, {6, 7, 8})),
              QStringList());
    EXPECT_EQ(problems(10, listed({{1, "CHK01_01.DOC"}, {2, "20071119段階確認書.DOC"}, {3, "Microsoft_Word_2007"},
                                   {4, "○○○に関する段階確認書"}},
                                  {1, 2, 3, 4})),
              QStringList());
}

TEST_F(ShippedDataTest, EmptyRequiredItemIsReportedInWords) {
    // Starts from a record that passes as it stands and spoils field 4 alone, so the first message
    // must be about that field.
    Row r = merge(kIndexCCommon, kIndexCRows[0]);
    r[4] = "";
    // value(0) gives an empty string on an empty list, so a missing message fails the comparison
    // and does not read out of range.
    EXPECT_EQ(problems(7, r).value(0), message_line("工事名称", "必須記入ですが未入力です。"));
    r[4] = "①の工事";
    EXPECT_EQ(problems(7, r).value(0), message_line("工事名称", "右記の使用禁止文字が含まれています。：①"));
}

TEST_F(ShippedDataTest, EveryFamilyHasEveryRule) {
    for (int d = 0; d < kFamilyCount; ++d)
        for (int s = 1; s <= kScreenCount; ++s)
            for (int f = 1; f <= editsuu_table[s]; ++f) {
                const tautoinput* r = autoinput_tables().edit(d, s, f);
                // Fatal because the next line dereferences r. An empty label is merely recorded,
                // and the loops go on to the next field.
                ASSERT_NE(r, nullptr);
                EXPECT_FALSE(r->koumokumei.isEmpty()) << d << "/" << s << "/" << f;
            }
    // The photo sheet's slotNames repeat the same ten items.
    EXPECT_EQ(autoinput_tables().edit(0, 4, 22)->koumokumei, "写真タイトル");
    EXPECT_EQ(autoinput_tables().edit(0, 4, 28)->koumokumei, "参考図タイトル");
}

TEST_F(ShippedDataTest, PhraseMasterLoadsAndMatchesTheRulesFile) {
    // goku_master_load() is given no path, so the shipped original is copied into the test's data
    // folder under the working name.
    QFile::copy(testsupport::sourceDir() + "/data/tessel4/語句マスターoriginal.txt", dir.file("語句マスター.txt"));
    ASSERT_TRUE(goku_master_load(dialogs));
    EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
    // The list file gives one class per line, and the class name plus .txt is the file holding its
    // slot names.
    const QStringList classes = plat::readCp932Lines(phrase_folder() + "/kousyulist.txt");
    // Stops before classes[0], which must not be indexed on an empty list.
    ASSERT_FALSE(classes.isEmpty());
    const QStringList slotNames = plat::readCp932Lines(phrase_folder() + "/" + classes[0] + ".txt");
    ASSERT_EQ(slotNames.size(), 9);
    EXPECT_EQ(slotNames[3], "写真-大分類");
    EXPECT_EQ(slotNames[4], "写真区分");
    // The slot name 写真区分 is also the name of its phrase file in the group folder; index 1 is the
    // second line of that file.
    EXPECT_EQ(plat::readCp932Lines(phrase_group_folder() + "/写真区分.txt").value(1), "施工状況写真");
    EXPECT_EQ(plat::readCp932Lines(phrase_folder() + "/gokugunlist.txt").value(0), "（未指定）");
}
