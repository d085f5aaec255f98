#include "fileflags.h"
#include "inputassist/phraseeditor.h"
#include "inputassist/rulesfile.h"
#include "platform/cp932.h"
#include "testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <functional>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

using namespace t4;

namespace {
class PhraseEditorTest : public iatest::IaFixture {
protected:
    void SetUp() override {
        IaFixture::SetUp();
        QDir().mkpath(phrase_group_folder());
        plat::writeCp932Lines(phrase_folder() + "/kousyulist.txt", {"土木", "建築"});
        plat::writeCp932Lines(phrase_folder() + "/gokugunlist.txt", {"（未指定）", "g1", "g2", "g3", "写真-大分類", "写真区分"});
        const QStringList s{"g1", "g2", "（未指定）", "写真-大分類", "写真区分", "（未指定）", "", "g1", "（未指定）"};
        plat::writeCp932Lines(phrase_folder() + "/土木.txt", s);
        plat::writeCp932Lines(phrase_folder() + "/建築.txt", QStringList(9, "g3"));
        plat::writeCp932Lines(phrase_group_folder() + "/g1.txt", {"p"});
        ed.load();
    }
    QStringList lines(const QString& p) { return plat::readCp932Lines(p); }
    PhraseMasterEditor ed{&dialogs};
};
}  // namespace

TEST_F(PhraseEditorTest, OkNeedsEverySlotAndWritesTheLists) {
    EXPECT_FALSE(ed.ok("土木"));
    EXPECT_EQ(forms, QStringList{"参考図ﾌｧｲﾙ日本語名が使用する語句群が未指定です。"});
    EXPECT_TRUE(ed.drop_on_slot("土木", 7, "g2"));
    EXPECT_TRUE(rules_changed);
    ed.groups << "  新群 ";
    EXPECT_TRUE(ed.ok("土木"));
    EXPECT_EQ(lines(phrase_folder() + "/gokugunlist.txt").last(), "新群");
}

TEST_F(PhraseEditorTest, FixedSlotsRefuseDrops) {
    EXPECT_FALSE(ed.drop_on_slot("土木", 4, "g2"));
    EXPECT_FALSE(ed.drop_on_slot("土木", 5, "g2"));
    EXPECT_EQ(ed.slots_of("土木")[3], "写真-大分類");
    EXPECT_FALSE(rules_changed);
}

TEST_F(PhraseEditorTest, NamesShareOneSpaceAndMustBeFileNames) {
    for (const QString& bad : QStringList{"", "土木", "g1", "../x", "a/b", "a:b", "..", "a#$b"}) {
        forms.clear();
        EXPECT_FALSE(ed.add_group(bad)) << bad.toStdString();
        EXPECT_FALSE(ed.add_classification(bad)) << bad.toStdString();
        EXPECT_EQ(forms.size(), 2);
    }
    EXPECT_TRUE(forms.last().contains("既に工種名または語句群名として登録されています") || forms.last().contains("名称に使えない文字"));
    EXPECT_TRUE(ed.add_classification(" 電気 "));
    EXPECT_EQ(ed.tabs.last(), "電気");
    EXPECT_EQ(lines(phrase_folder() + "/電気.txt"),
              (QStringList{"（未指定）", "（未指定）", "（未指定）", "写真-大分類", "写真区分", "（未指定）", "（未指定）",
                           "（未指定）", "（未指定）"}));
}

TEST_F(PhraseEditorTest, RenameGroupAcrossClassifications) {
    EXPECT_EQ(ed.rename_gokugun_in_kousyulist(false, "g1", ""), "土木");
    answer = true;
    EXPECT_FALSE(ed.rename_group(0, "x"));  // （未指定）
    EXPECT_FALSE(ed.rename_group(1, "g1")); // its own name is already registered
    EXPECT_TRUE(ed.rename_group(1, "新g1"));
    EXPECT_EQ(ed.slots_of("土木")[0], "新g1");
    EXPECT_EQ(ed.slots_of("土木")[7], "新g1");
    EXPECT_TRUE(QFile::exists(phrase_group_folder() + "/新g1.txt"));
    EXPECT_EQ(questions.size(), 1);
    forms.clear();
    EXPECT_FALSE(ed.rename_group(2, "y"));  // something already changed in this run
    EXPECT_TRUE(forms[0].startsWith("他の所が既に変更されています。"));
}

TEST_F(PhraseEditorTest, DeclinedRenameChangesNothing) {
    answer = false;
    EXPECT_FALSE(ed.rename_group(3, "z"));
    EXPECT_EQ(ed.slots_of("建築")[0], "g3");
    EXPECT_EQ(ed.groups[3], "g3");
}

TEST_F(PhraseEditorTest, MovingARun) {
    EXPECT_FALSE(ed.move_groups(1, 2, 2));
    EXPECT_FALSE(ed.move_groups(1, 2, 3));
    EXPECT_TRUE(ed.move_groups(1, 2, 5));
    EXPECT_EQ(ed.groups, (QStringList{"（未指定）", "g3", "写真-大分類", "g1", "g2", "写真区分"}));
    EXPECT_TRUE(ed.move_groups(3, 4, 0));
    EXPECT_EQ(ed.groups.mid(0, 3), (QStringList{"g1", "g2", "（未指定）"}));
}

TEST_F(PhraseEditorTest, RegisteringPhrases) {
    EXPECT_TRUE(ed.register_phrases("g2", {" a ", "", "　b"}));
    EXPECT_EQ(ed.phrases("g2"), (QStringList{"a", "b"}));
    EXPECT_FALSE(ed.register_phrases("g2", {"x%2&y"}));
    EXPECT_EQ(ed.phrases("g2"), (QStringList{"a", "b"}));
}

TEST_F(PhraseEditorTest, RenamingOntoTheNameOfADeletedClassificationTakesItsPlace) {
    answer = true;
    const QStringList doboku = ed.slots_of("土木");
    EXPECT_TRUE(ed.delete_classification(1));  // 建築; its file stays
    EXPECT_TRUE(QFile::exists(phrase_folder() + "/建築.txt"));
    EXPECT_TRUE(ed.rename_classification(0, "建築"));
    EXPECT_EQ(ed.tabs, QStringList{"建築"});
    EXPECT_EQ(ed.slots_of("建築"), doboku);
    EXPECT_FALSE(QFile::exists(phrase_folder() + "/土木.txt"));
}

TEST_F(PhraseEditorTest, DeletedGroupLeavesClassificationsAddedInThisSession) {
    answer = true;
    EXPECT_TRUE(ed.add_classification("電気"));
    EXPECT_TRUE(ed.drop_on_slot("電気", 1, "g2"));
    EXPECT_TRUE(ed.delete_group(2));
    EXPECT_EQ(questions.size(), 2);
    EXPECT_EQ(ed.slots_of("電気")[0], "（未指定）");
    EXPECT_FALSE(ed.groups.contains("g2"));
}

TEST_F(PhraseEditorTest, FixedGroupsKeepTheirNames) {
    answer = true;
    for (int i : {4, 5}) {
        forms.clear();
        EXPECT_FALSE(ed.can_rename_group(i));
        EXPECT_FALSE(ed.delete_group(i));
        EXPECT_EQ(forms, QStringList(2, "写真-大分類と写真区分は編集できません。"));
    }
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_EQ(ed.slots_of("土木")[3], "写真-大分類");
}

// A phrase registered from the photo input screen goes into the rules of its three slots and
// before the first empty line of the group file that the set file names on line k.
TEST_F(PhraseEditorTest, RegisteringAPhotoPhraseWritesItsGroupFile) {
    plat::writeCp932Lines(phrase_group_folder() + "/g2.txt", {"a", "", "古い行"});
    const struct {
        QString set;
        int k;
        QString group;     // the file expected to change
        QStringList lines;  // its lines afterwards
        QString error;
    } cases[] = {
        {"土木", 1, "g1", {"p", "新語句"}, {}},
        {"土木", 2, "g2", {"a", "新語句", "", "古い行"}, {}},
        {"土木", 3, {}, {}, "error#8888-2"},  // （未指定） has no file
        {"ない", 1, {}, {}, "error #2221b"},
        {"../土木", 1, {}, {}, "error #2221b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.set + " " + QString::number(c.k)).toStdString());
        rules_changed = false;
        QString error;
        for (int f : {c.k, 10 + c.k, 20 + c.k})
            if (tautoinput* r = autoinput_tables().edit(0, 4, f)) r->datalist.removeAll("新語句");
        EXPECT_EQ(register_photo_phrase(0, c.k, "新語句", c.set, &error), c.error.isEmpty());
        EXPECT_EQ(error, c.error);
        // The rules take the phrase only when its group file took it.
        EXPECT_EQ(rules_changed, c.error.isEmpty());
        for (int f : {c.k, 10 + c.k, 20 + c.k}) {
            const tautoinput* r = autoinput_tables().edit(0, 4, f);
            ASSERT_NE(r, nullptr) << f;
            EXPECT_EQ(r->datalist.contains("新語句"), c.error.isEmpty()) << f;
        }
        if (!c.group.isEmpty()) {
            EXPECT_EQ(lines(phrase_group_folder() + "/" + c.group + ".txt"), c.lines);
        }
    }
    EXPECT_EQ(lines(phrase_group_folder() + "/g1.txt"), QStringList({"p", "新語句"}));
}

// The rules file reads at most 1000 classification lines and 1000 group lines: the editor keeps
// its lists within them, so the file written at close stays readable.
TEST_F(PhraseEditorTest, ListsStopAtWhatTheRulesFileCarries) {
    while (ed.groups.size() < kMaxPhraseMasterEntries) ed.groups << QString("群%1").arg(ed.groups.size());
    forms.clear();
    EXPECT_FALSE(ed.add_group("もう一つ"));
    EXPECT_EQ(forms, QStringList{"語句群は1000個までしか登録できません。"});
    EXPECT_EQ(ed.groups.size(), kMaxPhraseMasterEntries);
    while (ed.tabs.size() < kMaxPhraseMasterEntries) ed.tabs << QString("分類%1").arg(ed.tabs.size());
    forms.clear();
    EXPECT_FALSE(ed.add_classification("もう一つ"));
    EXPECT_EQ(forms, QStringList{"分類は1000個までしか登録できません。"});
    EXPECT_FALSE(QFileInfo::exists(phrase_folder() + "/もう一つ.txt"));
    ed.groups.removeLast();
    EXPECT_TRUE(ed.add_group("もう一つ", 1));
    EXPECT_EQ(ed.groups.value(1), "もう一つ");
}

namespace {

// Ways a phrase file can be there and still not be read: a folder or a named pipe in its place,
// a link to nothing, bytes that are not Shift_JIS, and no permission to read (root included,
// under a NoPermissionOverride). Each makes the file unreadable
// and gives the reason the box must name.
struct Unreadable {
    const char* name;
    std::function<bool(const QString& path)> make;  // false: cannot be made here
    const char* reason;
};

std::vector<Unreadable> unreadableKinds() {
    return {
        {"a folder in its place",
         [](const QString& p) { return QFile::remove(p) && QDir().mkpath(p); }, "ファイルの代わりにフォルダがあります"},
        {"bytes that are not Shift_JIS",
         [](const QString& p) {
             // 土木, then a lead byte without its second byte.
             const QByteArray bytes("\x93\x79\x96\xd8\r\n\x82\r\n");
             return plat::fromCp932(bytes).contains(QChar(0xFFFD)) && testsupport::writeBytes(p, bytes);
         },
         "Shift_JIS（CP932）の文字として読めないバイトが含まれています"},
        {"a named pipe in its place", [](const QString& p) { return testsupport::makeFifo(p); },
         "ファイルの代わりに名前付きパイプがあります"},
        {"a link to nothing",
         [](const QString& p) { return QFile::remove(p) && QFile::link(p + ".gone", p); }, "リンク先のファイルがありません"},
        {"no permission to read", [](const QString& p) { return QFile::setPermissions(p, QFileDevice::WriteOwner); },
         "読み取りの権限がありません"},
    };
}

// Puts back a plain file's place after a kind was made there.
void undo(const QString& path) {
    const QFileInfo fi(path);
    if (fi.isDir() && !fi.isSymLink()) QDir(path).removeRecursively();
    else if (fi.isSymLink() || !fi.isFile()) QFile::remove(path);
    else QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// The file as it stands: its bytes, or a marker for what is not a file. Its permissions are
// as they were after the look.
QByteArray state(const QString& path) {
    const QFileInfo fi(path);
    if (fi.isSymLink()) return "<link>";
    if (fi.isDir()) return "<folder>";
    if (!fi.isFile()) return fi.exists() ? "<not a file>" : "<none>";
    struct stat st {};
    const QByteArray name = QFile::encodeName(path);
    if (::stat(name.constData(), &st) != 0) return "<none>";
    ::chmod(name.constData(), (st.st_mode & 07777) | S_IRUSR);
    const QByteArray b = testsupport::readBytes(path);
    ::chmod(name.constData(), st.st_mode & 07777);
    return b;
}

}  // namespace

// Lists that are there but cannot be read are neither shown empty nor written over: the editor
// does not load, says which file and why, and OK writes nothing.
TEST_F(PhraseEditorTest, UnreadableListsRefuseTheEditAndAreNeverWritten) {
    const testsupport::NoPermissionOverride asAnyone;
    ASSERT_TRUE(asAnyone.holds());
    for (const char* list : {"kousyulist.txt", "gokugunlist.txt"}) {
        for (const Unreadable& u : unreadableKinds()) {
            SCOPED_TRACE(std::string(list) + ": " + u.name);
            SetUp();
            const QString path = phrase_folder() + "/" + list;
            ASSERT_TRUE(u.make(path));
            const QString other = phrase_folder() + (QString(list).startsWith('k') ? "/gokugunlist.txt" : "/kousyulist.txt");
            const QByteArray otherBefore = testsupport::readBytes(other);
            PhraseMasterEditor fresh{&dialogs};
            EXPECT_FALSE(fresh.load());
            EXPECT_TRUE(fresh.tabs.isEmpty());
            EXPECT_TRUE(fresh.groups.isEmpty());
            EXPECT_TRUE(fresh.load_fault().contains(QString::fromUtf8(u.reason))) << fresh.load_fault().toStdString();
            EXPECT_TRUE(fresh.load_fault().contains(QDir::toNativeSeparators(path))) << fresh.load_fault().toStdString();
            EXPECT_EQ(phrase_master_lists_fault(), fresh.load_fault());
            forms.clear();
            EXPECT_FALSE(fresh.ok("土木"));
            EXPECT_EQ(forms, QStringList{fresh.load_fault()});
            const QByteArray after = state(path);
            if (QString(u.name).startsWith("a folder")) EXPECT_EQ(after, "<folder>");
            else EXPECT_FALSE(after.isEmpty());
            EXPECT_EQ(testsupport::readBytes(other), otherBefore);
            undo(path);
        }
    }
}

// A classification or group file that cannot be read refuses the change that would rewrite it.
TEST_F(PhraseEditorTest, UnreadableClassificationAndGroupFilesAreNeverWrittenOver) {
    const testsupport::NoPermissionOverride asAnyone;
    ASSERT_TRUE(asAnyone.holds());
    for (const Unreadable& u : unreadableKinds()) {
        SCOPED_TRACE(u.name);
        SetUp();
        answer = true;
        const QString cls = phrase_folder() + "/建築.txt";
        const QString grp = phrase_group_folder() + "/g1.txt";
        ASSERT_TRUE(u.make(cls) && u.make(grp));
        forms.clear();
        EXPECT_FALSE(ed.drop_on_slot("建築", 1, "g2"));
        // 建築 might use g3: renaming or deleting the group cannot replace it there.
        EXPECT_FALSE(ed.rename_group(3, "新g3"));
        EXPECT_EQ(ed.groups[3], "g3");
        EXPECT_FALSE(ed.delete_group(3));
        EXPECT_TRUE(ed.groups.contains("g3"));
        EXPECT_EQ(ed.slots_of("土木")[0], "g1");  // nothing replaced anywhere
        QString fault;
        EXPECT_TRUE(ed.phrases("g1", &fault).isEmpty());
        EXPECT_EQ(fault, QString::fromUtf8(u.reason));
        EXPECT_FALSE(ed.register_phrases("g1", {"新しい語句"}));
        EXPECT_FALSE(rules_changed);
        ASSERT_EQ(forms.size(), 4);
        for (const QString& f : forms) EXPECT_TRUE(f.contains(QString::fromUtf8(u.reason))) << f.toStdString();
        EXPECT_TRUE(forms[0].contains(QDir::toNativeSeparators(cls)));
        EXPECT_TRUE(forms[3].contains(QDir::toNativeSeparators(grp)));
        for (const QString& p : {cls, grp}) {
            EXPECT_FALSE(state(p).isEmpty()) << p.toStdString();
            undo(p);
        }
    }
}

// A group file that cannot be read whole, or its folder not written, refuses the phrase: the file
// stays as it was, the rules do not take the phrase, and an unreadable file is named with why.
TEST_F(PhraseEditorTest, RegisteringAPhotoPhraseNeverWritesOverAnUnreadableGroupFile) {
    const testsupport::NoPermissionOverride asAnyone;
    ASSERT_TRUE(asAnyone.holds());
    const QString grp = phrase_group_folder() + "/g1.txt";
    const auto refused = [&](const char* why) {
        SCOPED_TRACE(why);
        for (int f : {1, 11, 21})
            if (tautoinput* r = autoinput_tables().edit(0, 4, f)) r->datalist.removeAll("新語句");
        rules_changed = false;
        const QByteArray before = state(grp);
        QString error;
        EXPECT_FALSE(register_photo_phrase(0, 1, "新語句", "土木", &error));
        EXPECT_FALSE(rules_changed);
        for (int f : {1, 11, 21}) {
            const tautoinput* r = autoinput_tables().edit(0, 4, f);
            EXPECT_TRUE(!r || !r->datalist.contains("新語句")) << f;
        }
        EXPECT_EQ(state(grp), before);
        return error;
    };
    for (const Unreadable& u : unreadableKinds()) {
        SetUp();
        ASSERT_TRUE(u.make(grp));
        const QString error = refused(u.name);
        EXPECT_TRUE(error.contains(QString::fromUtf8(u.reason))) << error.toStdString();
        EXPECT_TRUE(error.contains(QDir::toNativeSeparators(grp))) << error.toStdString();
        EXPECT_TRUE(error.contains("この語句は登録しません。")) << error.toStdString();
        undo(grp);
    }
    // Read but not written: the folder takes no new file.
    SetUp();
    const QString folder = phrase_group_folder();
    const testsupport::ReadOnlyFolder held(folder, folder);
    if (!held.holds()) GTEST_SKIP() << "nothing stops root from writing here";
    EXPECT_TRUE(refused("a folder not written").startsWith("error#8888-2 "));
}

// A phrase registered from the photo screen becomes a line of its group file and a field of the
// rules file: a separator of either, or a character CP932 lacks, is refused naming the field
// (and the character), and neither the group file nor the rules change.
TEST_F(PhraseEditorTest, RegisteringAPhotoPhraseRefusesWhatItsFilesCannotHold) {
    const QString grp = phrase_group_folder() + "/g1.txt";
    const QByteArray before = testsupport::readBytes(grp);
    const struct {
        const char* phrase;
        const char* told;
    } cases[] = {{"a%2&b", "%2&"}, {"a%1&b", "%1&"}, {"a%&b", "%&"}, {"a#$b", "#$"},
                 {"한국", "「한」"}, {"café", "「é」"}, {"x😀", "「😀」"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.phrase);
        rules_changed = false;
        QString error;
        EXPECT_FALSE(register_photo_phrase(0, 1, QString::fromUtf8(c.phrase), "土木", &error));
        EXPECT_TRUE(error.contains("語句群「g1」の語句")) << error.toStdString();
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.told))) << error.toStdString();
        EXPECT_FALSE(rules_changed);
        for (int f : {1, 11, 21}) {
            const tautoinput* r = autoinput_tables().edit(0, 4, f);
            EXPECT_TRUE(!r || !r->datalist.contains(QString::fromUtf8(c.phrase))) << f;
        }
        EXPECT_EQ(testsupport::readBytes(grp), before);
    }
}

// Phrases and names typed into the phrase master editor that CP932 cannot hold are refused,
// naming the character; the files stay as they were.
TEST_F(PhraseEditorTest, TypedPhrasesAndNamesCp932CannotHoldAreRefused) {
    const QString grp = phrase_group_folder() + "/g1.txt";
    const QByteArray before = testsupport::readBytes(grp);
    for (const QString& bad : {QStringLiteral("한국"), QStringLiteral("café")}) {
        SCOPED_TRACE(bad.toStdString());
        forms.clear();
        EXPECT_FALSE(ed.register_phrases("g1", {"着手前", bad}));
        ASSERT_EQ(forms.size(), 1);
        EXPECT_TRUE(forms[0].contains("語句群「g1」の語句")) << forms[0].toStdString();
        EXPECT_TRUE(forms[0].contains(QStringLiteral("「%1」").arg(plat::firstWithoutCp932Form(bad)))) << forms[0].toStdString();
        EXPECT_EQ(testsupport::readBytes(grp), before);
        forms.clear();
        EXPECT_FALSE(ed.add_group(bad));
        EXPECT_FALSE(ed.add_classification(bad));
        EXPECT_FALSE(ed.groups.contains(bad));
        EXPECT_FALSE(QFileInfo::exists(phrase_folder() + "/" + bad + ".txt"));
        ASSERT_EQ(forms.size(), 2);
        EXPECT_TRUE(forms[0].contains("Shift_JIS")) << forms[0].toStdString();
    }
}
