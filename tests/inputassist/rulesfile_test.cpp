#include "common/fileutil.h"
#include "inputassist/rulesfile.h"
#include "platform/cp932.h"
#include "testenv.h"

using namespace t4;

namespace {

class RulesFileTest : public iatest::IaFixture {
protected:
    // A small complete rules file written from the current tables.
    QString makeFile(const QString& name = "使用条件.txt") {
        QDir().mkpath(phrase_group_folder());
        plat::writeCp932Lines(phrase_folder() + "/kousyulist.txt", {"土木"});
        plat::writeCp932Lines(phrase_folder() + "/土木.txt",
                              {"（未指定）", "g1", "（未指定）", "写真-大分類", "写真区分", "（未指定）", "（未指定）",
                               "（未指定）", "（未指定）"});
        plat::writeCp932Lines(phrase_folder() + "/gokugunlist.txt", {"（未指定）", "g1", "写真-大分類", "写真区分"});
        plat::writeCp932Lines(phrase_group_folder() + "/g1.txt", {"着手前", "完成"});
        plat::writeCp932Lines(phrase_group_folder() + "/写真-大分類.txt", {"工事"});
        for (int i = 1; i <= 9; ++i) {
            gamenstyle_table[i] = std::make_unique<tgamenstyle>();
            gamenstyle_table[i]->order = "123456";
            for (int r = 1; r <= 6; ++r) {
                gamenstyle_table[i]->width[r] = 100 * i + r;
                gamenstyle_table[i]->nnx[r] = r;
                gamenstyle_table[i]->nny[r] = i;
            }
        }
        tautoinput* r = autoinput_tables().edit(0, 7, 5);
        r->datalist = QStringList{"工事", "業務"};
        r->modee = 2;
        r->koumokumei = "種別";
        r->datahyougen = 4;
        r->gaiyou = "説明";
        r->bikou = "備";
        r->yobi = "予";
        autoinput_tables().sgg(3, 8, 3)->koumokumei = "列";
        const QString path = dir.file(name);
        EXPECT_TRUE(write_siyoujyouken(path, dialogs));
        return path;
    }
    QStringList lines(const QString& path) { return plat::readCp932Lines(path); }
    void saveLines(const QString& path, const QStringList& l) { ASSERT_TRUE(plat::writeCp932Lines(path, l)); }
};

}  // namespace

// The phrase folder is rebuilt from the rules file at every start: what the folder holds that
// the file does not (phrases added after the file was last written, a group the file lacks) is
// said before it goes, and a copy of each such file is kept. A folder as the file has it is
// rebuilt without a word.
TEST_F(RulesFileTest, RebuildingThePhraseFolderSaysWhatItDropsAndKeepsACopy) {
    const QString path = makeFile();
    ASSERT_TRUE(parse_siyoujyouken(path, dialogs));
    EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();

    saveLines(phrase_group_folder() + "/g1.txt", {"着手前", "完成", "床掘り", "埋戻し"});
    saveLines(phrase_group_folder() + "/自分の語句.txt", {"一", "二", "三"});
    saveLines(phrase_folder() + "/gokugunlist.txt", {"（未指定）", "g1", "写真-大分類", "写真区分", "自分の語句"});
    ASSERT_TRUE(parse_siyoujyouken(path, dialogs));
    ASSERT_EQ(messages.size(), 1);
    const QString m = messages[0];
    EXPECT_TRUE(m.contains("　　語句群「g1」 の 2 行\r")) << m.toStdString();
    EXPECT_TRUE(m.contains("　　語句群「自分の語句」（3 行）\r")) << m.toStdString();
    EXPECT_FALSE(m.contains("一覧")) << m.toStdString();
    EXPECT_EQ(lines(phrase_group_folder() + "/g1.txt"), (QStringList{"着手前", "完成"}));
    EXPECT_FALSE(QFileInfo::exists(phrase_group_folder() + "/自分の語句.txt"));
    const QStringList copies = QDir(datafolder + "/語句マスター2の控え").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_EQ(copies.size(), 1);
    const QString copy = datafolder + "/語句マスター2の控え/" + copies[0];
    EXPECT_TRUE(m.contains(QDir::toNativeSeparators(copy))) << m.toStdString();
    EXPECT_EQ(lines(copy + "/語句群/g1.txt"), (QStringList{"着手前", "完成", "床掘り", "埋戻し"}));
    EXPECT_EQ(lines(copy + "/語句群/自分の語句.txt"), (QStringList{"一", "二", "三"}));

    messages.clear();
    ASSERT_TRUE(parse_siyoujyouken(path, dialogs));
    EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
}

// Where no copy can be kept, nothing goes.
TEST_F(RulesFileTest, RebuildingThePhraseFolderWithoutRoomForTheCopyLeavesItAsItIs) {
    const QString path = makeFile();
    ASSERT_TRUE(parse_siyoujyouken(path, dialogs));
    saveLines(phrase_group_folder() + "/g1.txt", {"着手前", "完成", "床掘り"});
    saveLines(phrase_group_folder() + "/自分の語句.txt", {"一", "二"});
    // A file where the copies' folder would be: no copy can be made under it.
    saveLines(datafolder + "/語句マスター2の控え", {"x"});
    messages.clear();
    ASSERT_TRUE(parse_siyoujyouken(path, dialogs));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("作り直さず")) << messages[0].toStdString();
    EXPECT_EQ(lines(phrase_group_folder() + "/g1.txt"), (QStringList{"着手前", "完成", "床掘り"}));
    EXPECT_EQ(lines(phrase_group_folder() + "/自分の語句.txt"), (QStringList{"一", "二"}));
}

TEST_F(RulesFileTest, RuleLineMatchesTheDocumentedExample) {
    tautoinput r;
    r.datalist = QStringList{"工事", "業務"};
    r.modee = 2;
    r.koumokumei = "種別";
    r.datahyougen = 4;
    r.kinyuuhituyoudo = "必須記入";
    r.gaiyou = "説明";
    const QString line = "100#$100#$200#$40#$2#$工事%&業務%&#$0#$2#$種別#$4#$50#$必須記入#$#$#$0#$説明&1%&1%&1%#$";
    EXPECT_EQ(rule_to_line(r), line);
    tautoinput back;
    ASSERT_TRUE(line_to_rule(line, back));
    EXPECT_EQ(rule_to_line(back), line);
    EXPECT_FALSE(line_to_rule("1#$2#$", back));
}

TEST_F(RulesFileTest, MissingPhraseSeparatorAddsAnEmptyPhrase) {
    tautoinput r;
    ASSERT_TRUE(line_to_rule("1#$2#$3#$4#$2#$a%&xb#$0#$0#$n#$0#$5#$#$#$#$0#$g#$", r));
    EXPECT_EQ(r.datalist, (QStringList{"a", ""}));
    EXPECT_EQ(r.gaiyou, "");  // no "&1%": all three empty
}

TEST_F(RulesFileTest, WriteParseWriteIsIdentical) {
    const QString path = makeFile();
    const QByteArray first = testsupport::readBytes(path);
    autoinput_tables().clear();
    for (auto& s : gamenstyle_table) s.reset();
    QDir(phrase_folder()).removeRecursively();
    ASSERT_TRUE(parse_siyoujyouken(path, dialogs));
    EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
    EXPECT_FALSE(rules_changed);
    EXPECT_EQ(autoinput_tables().edit(0, 7, 5)->datalist, (QStringList{"工事", "業務"}));
    EXPECT_EQ(autoinput_tables().edit(0, 7, 5)->yobi, "予");
    EXPECT_EQ(autoinput_tables().sgg(3, 8, 3)->koumokumei, "列");
    EXPECT_EQ(gamenstyle_table[9]->width[6], 906);
    EXPECT_EQ(lines(phrase_group_folder() + "/g1.txt"), (QStringList{"着手前", "完成"}));
    // A group without a phrase file goes out as one empty phrase and comes back as an empty
    // group; from then on parse and write are stable.
    const QString again = dir.file("again.txt");
    ASSERT_TRUE(write_siyoujyouken(again, dialogs));
    QByteArray expected = first;
    expected.replace(plat::toCp932("写真区分%1&%2&"), plat::toCp932("写真区分%1&"));
    expected.replace(plat::toCp932("（未指定）%1&%2&"), plat::toCp932("（未指定）%1&"));
    EXPECT_EQ(testsupport::readBytes(again), expected);
    ASSERT_TRUE(parse_siyoujyouken(again, dialogs));
    const QString third = dir.file("third.txt");
    ASSERT_TRUE(write_siyoujyouken(third, dialogs));
    EXPECT_EQ(testsupport::readBytes(third), expected);
    const QStringList l = lines(path);
    EXPECT_EQ(l[2], "土木%1&（未指定）%2&g1%2&（未指定）%2&写真-大分類%2&写真区分%2&（未指定）%2&（未指定）%2&（未指定）%2&（未指定）%2&");
    EXPECT_TRUE(l.contains("（未指定）%1&%2&"));  // a group without a phrase file
    EXPECT_TRUE(l.contains("    9    6"));
    EXPECT_EQ(l.size(), 2 + 1 + 1 + 4 + 1 + 1 + 63 + 2 + 1 + 1 + 12 + 1 + 12 + 11 * (12 * 3 + 185 + 19));
}

TEST_F(RulesFileTest, RefusedFilesChangeNothing) {
    const QString path = makeFile();
    const QStringList good = lines(path);
    struct Case { const char* what; std::function<void(QStringList&)> edit; QString message; };
    const Case cases[] = {
        {"8 items", [](QStringList& l) { l[2] = "土木%1&a%2&b%2&c%2&d%2&e%2&f%2&g%2&h%2&"; }, "error #34565"},
        {"no %1&", [](QStringList& l) { l[2] = "土木"; }, "error #34265"},
        {"no group", [](QStringList& l) { l.erase(l.begin() + 4, l.begin() + 8); }, "error #4391-2"},
        {"grid count", [](QStringList& l) { l[l.indexOf("****************sggsuu**************") + 2] = "4"; },
         "error #2122 4<>3 at 2"},
        {"version", [](QStringList& l) { l[0] = "x.69"; }, "x.69"},
        {"screens", [](QStringList& l) { l[l.indexOf("******************画面数**************") + 1] = "13"; }, "error #3432"},
        {"short rule line", [](QStringList& l) { l[l.size() - 1] = "1#$2#$"; }, "error #7239"},
        {"bad number", [](QStringList& l) { l[l.indexOf("**************autoinput_for_edits***********************") + 1].replace(0, 3, "abc"); }, "abc"},
    };
    for (const Case& c : cases) {
        QStringList l = good;
        c.edit(l);
        const QString bad = dir.file("bad.txt");
        saveLines(bad, l);
        autoinput_tables().edit(0, 1, 1)->koumokumei = "marker";
        messages.clear();
        EXPECT_FALSE(parse_siyoujyouken(bad, dialogs)) << c.what;
        if (c.message.startsWith("error #"))
            EXPECT_TRUE(messages.contains(c.message)) << c.what << messages.join("|").toStdString();
        else  // an unreadable value: the message names the file and the value
            EXPECT_TRUE(messages.size() == 1 && messages[0].contains(bad) && messages[0].contains(c.message))
                << c.what << messages.join("|").toStdString();
        EXPECT_EQ(autoinput_tables().edit(0, 1, 1)->koumokumei, "marker") << c.what;
        EXPECT_TRUE(QFileInfo::exists(phrase_group_folder() + "/g1.txt")) << c.what;
    }
}

TEST_F(RulesFileTest, MoreFieldsInTheFileAreSkippedFewerGetDefaults) {
    QStringList l = lines(makeFile());
    const int editsuu = l.indexOf("****************editsuu***************");
    l[editsuu + 2] = "10";  // screen 2 (REPORT) claims 10 fields, one more than we have
    l[editsuu + 7] = "36";  // screen 7 (INDEX_C) claims 36 fields, one fewer
    // Insert the surplus line for screen 2 of every family; drop the last field line of screen 7.
    for (int d = 10; d >= 0; --d) {
        int block7 = -1, block2 = -1, seen = -1;
        for (int i = 0; i < l.size(); ++i) {
            if (l[i] == "***********formno=2*****************" && ++seen == d) block2 = i;
        }
        seen = -1;
        for (int i = 0; i < l.size(); ++i)
            if (l[i] == "***********formno=7*****************" && ++seen == d) block7 = i;
        l.removeAt(block7 + 2 + 37 - 1);
        l.insert(block2 + 2 + 9, "1#$1#$1#$1#$0#$#$0#$0#$余分#$0#$5#$#$#$#$0#$&1%&1%&1%#$");
    }
    autoinput_tables().edit(0, 7, 37)->koumokumei = "消える";
    saveLines(dir.file("x.txt"), l);
    ASSERT_TRUE(parse_siyoujyouken(dir.file("x.txt"), dialogs));
    EXPECT_TRUE(messages.contains("error #2932 10<>9 at 2"));
    EXPECT_TRUE(messages.contains("error #2932 36<>37 at 7"));
    EXPECT_TRUE(rules_changed);
    EXPECT_EQ(autoinput_tables().edit(0, 7, 37)->koumokumei, "");
    EXPECT_EQ(autoinput_tables().edit(0, 7, 5)->koumokumei, "種別");
    EXPECT_EQ(autoinput_tables().sgg(3, 8, 3)->koumokumei, "列");
}

TEST_F(RulesFileTest, RefusedUserFileIsKeptAsideAndShippedRulesLoad) {
    userdatafolder = dir.path();
    makeFile("使用条件original.txt");
    QFile::copy(dir.file("使用条件original.txt"), exefolder + "/使用条件original.txt");
    saveLines(dir.file("使用条件.txt"), {"garbage"});
    autoinput_tables().clear();
    read_siyoujyouken(dialogs, now);
    EXPECT_TRUE(rules_changed);
    EXPECT_EQ(autoinput_tables().edit(0, 7, 5)->koumokumei, "種別");
    EXPECT_FALSE(QFileInfo::exists(dir.file("使用条件.txt")));
    const QString aside = dir.file("使用条件_読込不可_202405061030.txt");
    EXPECT_EQ(lines(aside), QStringList{"garbage"});
    ASSERT_EQ(forms.size(), 1);
    EXPECT_TRUE(forms[0].contains(aside));
    EXPECT_TRUE(logLines().contains("read_siyoujyoukennnn#2v"));
}

// A refused file that cannot be put aside is named, with what happens to it at close.
TEST_F(RulesFileTest, RefusedUserFileThatCannotBeKeptAsideIsTold) {
    userdatafolder = dir.path();
    makeFile("使用条件original.txt");
    QFile::copy(dir.file("使用条件original.txt"), exefolder + "/使用条件original.txt");
    saveLines(dir.file("使用条件.txt"), {"garbage"});
    ASSERT_TRUE(QDir().mkpath(dir.file("使用条件_読込不可_202405061030.txt")));  // the name is taken
    autoinput_tables().clear();
    read_siyoujyouken(dialogs, now);
    EXPECT_EQ(autoinput_tables().edit(0, 7, 5)->koumokumei, "種別");
    EXPECT_EQ(lines(dir.file("使用条件.txt")), QStringList{"garbage"});
    ASSERT_EQ(forms.size(), 1);
    EXPECT_TRUE(forms[0].contains(dir.file("使用条件.txt")));
    EXPECT_TRUE(forms[0].contains("終了時に置き換えられます")) << forms[0].toStdString();
}

TEST_F(RulesFileTest, WrongGridCountAtStartLoadsTheShippedRulesWithTheMessage) {
    userdatafolder = dir.path();
    makeFile("使用条件original.txt");
    QFile::copy(dir.file("使用条件original.txt"), exefolder + "/使用条件original.txt");
    QStringList l = lines(dir.file("使用条件original.txt"));
    l[l.indexOf("****************sggsuu**************") + 2] = "4";
    l[l.indexOf("**************autoinput_for_edits***********************") + 5] =
        "1#$1#$1#$1#$0#$#$0#$0#$利用者の規定#$0#$5#$#$#$#$0#$&1%&1%&1%#$";
    saveLines(dir.file("使用条件.txt"), l);
    autoinput_tables().clear();
    messages.clear();
    read_siyoujyouken(dialogs, now);
    EXPECT_EQ(messages, QStringList{"error #2122 4<>3 at 2"});
    EXPECT_TRUE(rules_changed);
    EXPECT_EQ(autoinput_tables().edit(0, 1, 5)->koumokumei, "");  // nothing of the refused file
    EXPECT_EQ(autoinput_tables().edit(0, 7, 5)->koumokumei, "種別");
    EXPECT_EQ(autoinput_tables().sgg(3, 8, 3)->koumokumei, "列");
    const QString aside = dir.file("使用条件_読込不可_202405061030.txt");
    EXPECT_EQ(lines(aside), l);
    ASSERT_EQ(forms.size(), 1);
    EXPECT_TRUE(forms[0].contains(aside));
}

TEST_F(RulesFileTest, WriterKeepsThePreviousFileWhenTheFolderIsBroken) {
    const QString path = makeFile();
    const QByteArray before = testsupport::readBytes(path);
    QFile::remove(phrase_folder() + "/土木.txt");
    EXPECT_FALSE(write_siyoujyouken(path, dialogs));
    EXPECT_TRUE(messages.contains("error #7584"));
    EXPECT_EQ(testsupport::readBytes(path), before);
    QFile::remove(phrase_folder() + "/kousyulist.txt");
    EXPECT_FALSE(write_siyoujyouken(path, dialogs));
    EXPECT_TRUE(messages.contains("error #99922"));
    EXPECT_EQ(testsupport::readBytes(path), before);
}

// A phrase file that is there but cannot be read (a folder in its place) is not taken for a
// missing one: the writer says which and why and keeps the previous rules file, where a missing
// group file would have been written as one empty phrase and rebuilt empty at the next start.
TEST_F(RulesFileTest, WriterRefusesAPhraseFileItCannotRead) {
    const QString path = makeFile();
    const QByteArray before = testsupport::readBytes(path);
    for (const QString& file : {phrase_folder() + "/kousyulist.txt", phrase_folder() + "/土木.txt",
                                phrase_folder() + "/gokugunlist.txt", phrase_group_folder() + "/g1.txt"}) {
        SCOPED_TRACE(file.toStdString());
        const QByteArray content = testsupport::readBytes(file);
        ASSERT_TRUE(QFile::remove(file) && QDir().mkpath(file));
        messages.clear();
        EXPECT_FALSE(write_siyoujyouken(path, dialogs));
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].contains(QDir::toNativeSeparators(file))) << messages[0].toStdString();
        EXPECT_TRUE(messages[0].contains("ファイルの代わりにフォルダがあります")) << messages[0].toStdString();
        EXPECT_EQ(testsupport::readBytes(path), before);
        ASSERT_TRUE(QDir(file).removeRecursively());
        ASSERT_TRUE(testsupport::writeBytes(file, content));
    }
    // A missing group file stays one empty phrase, as before.
    QFile::remove(phrase_group_folder() + "/g1.txt");
    messages.clear();
    EXPECT_TRUE(write_siyoujyouken(path, dialogs));
    EXPECT_TRUE(lines(path).contains("g1%1&%2&"));
    EXPECT_TRUE(messages.isEmpty());
}

// A phrase file whose bytes are not CP932 (a list saved as UTF-8) would go into the rules file
// garbled: the writer refuses it naming the file, and the rules file stays as it was.
TEST_F(RulesFileTest, WriterRefusesAPhraseFileThatIsNotCp932) {
    const QString path = makeFile();
    const QByteArray before = testsupport::readBytes(path);
    for (const QString& file : {phrase_folder() + "/kousyulist.txt", phrase_folder() + "/土木.txt",
                                phrase_folder() + "/gokugunlist.txt", phrase_group_folder() + "/g1.txt"}) {
        SCOPED_TRACE(file.toStdString());
        const QByteArray content = testsupport::readBytes(file);
        // The same lines with a word CP932 reads only in part, saved as UTF-8.
        const QByteArray utf8 = (plat::fromCp932(content) + QStringLiteral("着手前\r\n")).toUtf8();
        ASSERT_TRUE(plat::fromCp932(utf8).contains(QChar(0xFFFD)));
        ASSERT_TRUE(testsupport::writeBytes(file, utf8));
        messages.clear();
        EXPECT_FALSE(write_siyoujyouken(path, dialogs));
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].contains(QDir::toNativeSeparators(file))) << messages[0].toStdString();
        EXPECT_TRUE(messages[0].contains("Shift_JIS（CP932）の文字として読めないバイト")) << messages[0].toStdString();
        EXPECT_EQ(testsupport::readBytes(path), before);
        EXPECT_EQ(testsupport::readBytes(file), utf8);
        ASSERT_TRUE(testsupport::writeBytes(file, content));
    }
}

// A rules file holding bytes that are not CP932 in a phrase does not rebuild the phrase folder
// with "?" in their place: the folder stays as it was and the user is told which file.
TEST_F(RulesFileTest, ARulesFileWithBytesThatAreNotCp932LeavesThePhraseFolder) {
    const QString path = makeFile();
    QByteArray bytes = testsupport::readBytes(path);
    const QByteArray phrase = plat::toCp932("着手前");
    ASSERT_TRUE(bytes.contains(phrase));
    bytes.replace(phrase, QByteArray("\xe7\x9d\x80\xe6\x89\x8b"));
    ASSERT_TRUE(plat::fromCp932(bytes).contains(QChar(0xFFFD)));
    ASSERT_TRUE(testsupport::writeBytes(path, bytes));
    const QString g1 = phrase_group_folder() + "/g1.txt";
    const QByteArray g1Before = testsupport::readBytes(g1);
    const QByteArray listBefore = testsupport::readBytes(phrase_folder() + "/gokugunlist.txt");
    messages.clear();
    parse_siyoujyouken(path, dialogs);
    EXPECT_EQ(testsupport::readBytes(g1), g1Before);
    EXPECT_EQ(testsupport::readBytes(phrase_folder() + "/gokugunlist.txt"), listBefore);
    EXPECT_TRUE(QFileInfo::exists(phrase_group_folder() + "/写真-大分類.txt"));
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_TRUE(messages.last().contains("Shift_JIS")) << messages.last().toStdString();
    EXPECT_TRUE(messages.last().contains(QDir::toNativeSeparators(g1))) << messages.last().toStdString();
}

TEST_F(RulesFileTest, EmptyGroupRoundTrip) {
    QStringList l = lines(makeFile());
    l.insert(l.indexOf("**************写真関係画面データー**************"), "空群%1&");
    saveLines(dir.file("y.txt"), l);
    ASSERT_TRUE(parse_siyoujyouken(dir.file("y.txt"), dialogs));
    EXPECT_TRUE(QFileInfo::exists(phrase_group_folder() + "/空群.txt"));
    EXPECT_TRUE(lines(phrase_group_folder() + "/空群.txt").isEmpty());
    ASSERT_TRUE(write_siyoujyouken(dir.file("z.txt"), dialogs));
    EXPECT_TRUE(lines(dir.file("z.txt")).contains("空群%1&"));
}

TEST_F(RulesFileTest, BackupsOnePerMinuteAndPrunedTo99) {
    makeFile();
    const QString folder = siyoujyouken_backup_folder();
    backup_siyoujyouken(dialogs, now);
    backup_siyoujyouken(dialogs, now);  // same minute
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{"202405061030使用条件.txt"});
    now = now.addSecs(-3600);  // clock set back: nothing until it passes the newest stamp
    backup_siyoujyouken(dialogs, now);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 1);
    for (int i = 0; i < 98; ++i)
        testsupport::writeBytes(folder + QString("/2003%1使用条件.txt").arg(i, 8, 10, QChar('0')), "x");
    now = QDateTime(QDate(2024, 5, 6), QTime(11, 0));
    backup_siyoujyouken(dialogs, now);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 100);
    now = now.addSecs(60);
    backup_siyoujyouken(dialogs, now);
    const QStringList names = QDir(folder).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(names.size(), 100);  // pruned to 99, then one more
    EXPECT_FALSE(names.contains("200300000000使用条件.txt"));
    EXPECT_EQ(names.last(), "202405061101使用条件.txt");
    EXPECT_EQ(find_backup_stamp(folder, 1, dialogs), "202405061101");
    EXPECT_EQ(find_backup_stamp(dir.file("none"), 1, dialogs), "200301010101");
}

TEST_F(RulesFileTest, ReservedSeparators) {
    EXPECT_EQ(find_reserved_separator("ab#$c"), "#$");
    EXPECT_EQ(find_reserved_separator("a\"!%"), "\"!%");
    EXPECT_EQ(find_reserved_separator("a%1&"), "%1&");
    EXPECT_EQ(find_reserved_separator("普通の値#"), "");
}

// Without a usable data folder the rules are still read, but nothing of the phrase folder is
// written: "" would put it at the root of the file system, a relative one into the current folder.
TEST_F(RulesFileTest, PhraseFolderIsNotWrittenWithoutAUsableDataFolder) {
    const QString path = makeFile();
    // A folder left at the root by an older build is not this run's doing.
    const bool atRootBefore = QFileInfo::exists("/語句マスター2");
    for (const QString& base : {QString(), QStringLiteral("相対"), QStringLiteral("/")}) {
        EXPECT_FALSE(t4::base_folder_usable(base, "test")) << base.toStdString();
        datafolder = base;
        const QString old = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(dir.path()));
        const bool parsed = parse_siyoujyouken(path, dialogs);
        QDir::setCurrent(old);
        EXPECT_TRUE(parsed);
        EXPECT_FALSE(QFileInfo::exists(dir.file("相対/語句マスター2")));
        if (!atRootBefore && (base.isEmpty() || base == "/")) {
            EXPECT_FALSE(QFileInfo::exists("/語句マスター2")) << base.toStdString();
        }
    }
    EXPECT_TRUE(t4::base_folder_usable(dir.path(), "test"));
}

// The folder lists hold at most 10000 lines: more classifications keep the previous file, more
// groups write the first 10000, a longer group keeps its first 10000 phrases.
TEST_F(RulesFileTest, WriterTellsListsPastTenThousandLines) {
    const QString path = makeFile();
    QStringList many;
    for (int i = 0; i < 10001; ++i) many << QString("p%1").arg(i);
    ASSERT_TRUE(plat::writeCp932Lines(phrase_group_folder() + "/g1.txt", many));
    messages.clear();
    ASSERT_TRUE(write_siyoujyouken(path, dialogs));
    EXPECT_EQ(messages, QStringList{"error #g1212"});
    const QStringList written = lines(path);
    const QString g1 = written.value(written.indexOf("********以下語句群リスト************") + 2);
    EXPECT_TRUE(g1.startsWith("g1%1&p0%2&"));
    EXPECT_EQ(g1.count("%2&"), 10000);

    ASSERT_TRUE(plat::writeCp932Lines(phrase_group_folder() + "/g1.txt", {"着手前"}));
    QStringList groups{"（未指定）"};
    for (int i = 1; i <= 10000; ++i) groups << QString("群%1").arg(i);
    ASSERT_TRUE(plat::writeCp932Lines(phrase_folder() + "/gokugunlist.txt", groups));
    messages.clear();
    ASSERT_TRUE(write_siyoujyouken(path, dialogs));
    EXPECT_EQ(messages, QStringList{"error #f1212"});
    const QStringList w2 = lines(path);
    const int from = w2.indexOf("********以下語句群リスト************");
    const int to = w2.indexOf("**************写真関係画面データー**************");
    EXPECT_EQ(to - from - 1, 10000);
    EXPECT_FALSE(w2.contains("群10000%1&%2&"));

    ASSERT_TRUE(plat::writeCp932Lines(path, {"keep"}));
    QStringList classes;
    for (int i = 0; i < 10001; ++i) classes << "土木";
    ASSERT_TRUE(plat::writeCp932Lines(phrase_folder() + "/kousyulist.txt", classes));
    messages.clear();
    EXPECT_FALSE(write_siyoujyouken(path, dialogs));
    EXPECT_EQ(messages, QStringList{"error #7564"});
    EXPECT_EQ(lines(path), QStringList{"keep"});
}

TEST_F(RulesFileTest, FreeingTellsAnEmptyFieldSlotOfLoadedTables) {
    autoinput_tables().set_edit(2, 8, 3, nullptr);
    free_autoinput_tables(&dialogs);
    EXPECT_EQ(messages, QStringList{"error#3211 myd=2 formnoo=8 i=3"});
    EXPECT_TRUE(autoinput_tables().empty());
    messages.clear();
    free_autoinput_tables(&dialogs);  // nothing loaded: nothing to tell
    EXPECT_TRUE(messages.isEmpty());
}
