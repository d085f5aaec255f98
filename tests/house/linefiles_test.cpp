// The line-based files the users keep, each written with a value that holds a line break, a tab,
// one of the file's separators or a character CP932 lacks: the value reads back as it was
// written, or the write is refused with a message naming the field and the file keeps what it held.
#include "album/albumcell.h"
#include "common/exif.h"
#include "common/userdialogs.h"
#include "editor/drawingfile.h"
#include "editor/palettes.h"
#include "editor/templates.h"
#include "guidefile/guidefile.h"
#include "inputassist/autoinput.h"
#include "inputassist/gokumaster.h"
#include "inputassist/rulesfile.h"
#include "ledger/albumtree.h"
#include "ledger/ledgerservices.h"
#include "ledger/treefile.h"
#include "ledger/workfolder.h"
#include "pageengine/engine.h"
#include "pageengine/pagetext.h"
#include "platform/cp932.h"
#include "platform/errorchain.h"
#include "platform/inifile.h"
#include "platform/linereader.h"
#include "programstate.h"
#include "spreadsheet/photoexcel.h"
#include "spreadsheet/readback.h"
#include "sorter/thumbimage.h"
#include "fileflags.h"
#include "testsupport.h"
#include "views/indexcheck.h"
#include "views/thumbpages.h"
#include "views/xmlframe.h"
#include "viewer/loader.h"

#include <QDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Boxes of the code under test: what it tells is the refusal.
struct Told : t4::UserDialogs {
    // Messages from information and plain collect here in the order they were told, so a test can
    // join them and search the result for a field name or a path.
    QStringList texts;
    void information(const QString& text) override { texts << text; }
    void plain(const QString& text) override { texts << text; }
    // Answers No at once and records nothing, so code under test that asks something neither waits
    // for a user nor adds to texts.
    int question(const QString&, const QString&) override { return t4::kAnswerNo; }
    QString openFile(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    QString saveFile(QWidget*, const QString&, const QString&, const QString&, const QString&) override { return {}; }
};

// A write that throws plat::Error: false with its message.
bool caught(const std::function<void()>& write, QString* why) {
    // Only plat::Error becomes a false result; another exception type passes through and fails the
    // test. On success *why is left as it was, so a caller that reuses the string has to clear it
    // first.
    try {
        write();
        return true;
    } catch (const plat::Error& e) {
        *why = e.message();
        return false;
    }
}

// --- the palettes: one value a line, a count first
bool writeColour(const QString& dir, const QString& name, const QString& number, QString* why) {
    // The tested entry goes second, behind a fixed black one. Written raw, the name "赤\r\n000000"
    // would put 000000 on a line of its own, where it could pass for the colour's number and push
    // the real 0000FF one line down.
    return ed::write_colordata(dir + QStringLiteral("/colordata.txt"), {{QStringLiteral("黒"), QStringLiteral("000000")}, {name, number}}, why);
}
// Reports the second entry only if exactly two came back. A value that had added or swallowed
// lines leaves another size or another entry, and the default NamedColour then fails the caller's
// comparison.
ed::NamedColour colourRead(const QString& dir) {
    std::vector<ed::NamedColour> list;
    ed::read_colordata(dir + QStringLiteral("/colordata.txt"), list);
    return list.size() == 2 ? list[1] : ed::NamedColour{};
}

// --- the rules file, with its phrase folder
struct Rules {
    // Declared first and so destroyed last: the destructor body that clears the tables, and told,
    // are both done before the program state goes.
    testsupport::ProgramState program;
    Told told;
    explicit Rules(const QString& dir) {
        // Has to run before the lines below, because t4::datafolder and the phrase folder
        // functions take no directory and depend on the program's current folders. The test then
        // looks for 使用条件.txt directly in dir.
        program.useFolder(dir, dir + QStringLiteral("/exe"));
        QDir().mkpath(t4::phrase_group_folder());
        plat::writeCp932Lines(t4::phrase_folder() + QStringLiteral("/kousyulist.txt"), {QStringLiteral("土木")});
        // All nine lines name g1, the one group that gokugunlist.txt lists and g1.txt holds, so
        // the phrase folder refers to nothing that is absent.
        plat::writeCp932Lines(t4::phrase_folder() + QStringLiteral("/土木.txt"), QStringList(9, QStringLiteral("g1")));
        plat::writeCp932Lines(t4::phrase_folder() + QStringLiteral("/gokugunlist.txt"), {QStringLiteral("g1")});
        plat::writeCp932Lines(t4::phrase_group_folder() + QStringLiteral("/g1.txt"), {QStringLiteral("着手前")});
        // The tables are shared by the whole process. Clearing before the defaults go in keeps a
        // rule set through an earlier Rules object from showing up in this one.
        t4::autoinput_tables().clear();
        t4::autoinput_tables().fill_defaults();
    }
    // Leaves the shared tables empty for whatever runs next, also when a failed check leaves the
    // scope early.
    ~Rules() { t4::autoinput_tables().clear(); }
    // Writer and reader both use this one entry, so a value set before write() is looked up in the
    // same place after read(). The pointer is dereferenced unchecked: the tables must hold the
    // entry, which is why readRule asks for it only after a successful parse.
    static t4::tautoinput& rule() { return *t4::autoinput_tables().edit(0, 7, 5); }
    bool write(QString* why) {
        // A refusal arrives through the dialogs and not through an error string, so the gathered
        // texts become *why. They are not emptied first; writeRule makes a new Rules for each
        // write, which keeps messages of two writes apart.
        const bool ok = t4::write_siyoujyouken(t4::datafolder + QStringLiteral("/使用条件.txt"), told);
        *why = told.texts.join(u'\n');
        return ok;
    }
    bool read() {
        // Drops the defaults the constructor filled in, so that what a caller finds after the
        // parse does not come from them.
        t4::autoinput_tables().clear();
        return t4::parse_siyoujyouken(t4::datafolder + QStringLiteral("/使用条件.txt"), told);
    }
};
bool writeRule(const QString& dir, const std::function<void(t4::tautoinput&)>& set, QString* why) {
    Rules rules(dir);
    // Set before the callback runs, so a row that tests a phrase or the outline still has an item
    // name, while the itemName writer simply replaces it.
    Rules::rule().koumokumei = QStringLiteral("種別");
    set(Rules::rule());
    return rules.write(why);
}
QString readRule(const QString& dir, const std::function<QString(const t4::tautoinput&)>& get) {
    // A second Rules over the same folder writes the phrase files again but leaves 使用条件.txt alone,
    // so the parse sees what writeRule left there.
    Rules rules(dir);
    // The fixed text for a failed parse equals none of the tested values, so an unreadable file
    // shows up as a mismatch and not as an empty field.
    return rules.read() ? get(Rules::rule()) : QStringLiteral("(unreadable)");
}

// --- templates: a page of one text and one table, the template's one line
pe::PageStore templatePage(const QString& text, const QString& cell) {
    pe::PageStore st;
    st.pagecount = 1;
    st.currentpage = 1;
    st.prepare_1_page(1);
    // The text object and the table below both go into ll(1) of page 1, the place the read-back
    // looks in.
    pe::tmoji* m = st.page(1)->moji->ll(1).append();
    m->text = text;
    m->fontsizemm = 5;
    m->widthmm = 50;
    m->active = true;
    pe::thyou* h = st.page(1)->hyou->ll(1).append();
    h->x2mm = h->y2mm = 20;
    // One row by one column, so the cell text passed in is the whole of mojigun and needs no
    // joining with other cells.
    h->gyousuu = h->retusuu = 1;
    h->rcolwidths = h->rrowheights = QStringLiteral("1");
    h->totalwidths = h->totalheights = 1;
    h->mojigun = cell;
    h->active = true;
    return st;
}
bool writeTemplate(const QString& dir, const QString& text, const QString& cell, QString* why) {
    // Built outside caught, since it only fills memory. Turning the page into a string, wrapping
    // that as a template line and writing the file all happen inside, so a plat::Error from any of
    // these steps counts as the refusal.
    const pe::PageStore st = templatePage(text, cell);
    return caught([&] {
        ed::write_template_file(dir + QStringLiteral("/A4縦-図.dvrt"), ed::make_template_line(pe::make_string_from_byougagamen(st, 1)));
    }, why);
}
// Runs the path of writeTemplate backwards: first line of the file, page text, page in the
// engine's store. The returned pointer refers into e.store, so the engine must outlive its use. A
// plat::Error from reading the file is not caught here.
pe::Page* templateRead(pe::Engine& e, const QString& path) {
    const QString pagetext = pe::pagetext_of_templateline(plat::readCp932FirstLine(path));
    pe::make_byougagamen_from_string(e, false, pagetext);
    return e.store.page(e.store.currentpage);
}

// --- the short names of the spreadsheet exchange: name "!% folder, a row a line
bool writeShortName(const QString& dir, const QString& name, const QString& folder, QString* why) {
    t4::excel::ShortNames t;
    // The two lists are parallel: index 1 of kanryakulist belongs to index 1 of dirlist. The
    // tested pair sits at index 1, behind a fixed pair, and is read back from there with value(1),
    // which gives an empty string if the row was lost.
    t.kanryakulist = {QStringLiteral("前"), name};
    t.dirlist = {QStringLiteral("/写真/前"), folder};
    return t4::excel::writeShortNames(dir + QStringLiteral("/写真保存場所簡略表現.txt"), t, why);
}
t4::excel::ShortNames shortNamesRead(const QString& dir) {
    return t4::excel::readShortNames(dir + QStringLiteral("/写真保存場所簡略表現.txt"));
}

// --- the guide file: the link words on one line, a guide's fields a line each
bool writeGuide(const QString& dir, const QString& word, const QString& field, QString* why) {
    guide::GuideTable t;
    t.linkwords = {QStringLiteral("次へ"), word};
    // The slot for course 1, guide 0 is made before its fields are set. The same two numbers
    // appear in the refusal the test expects, "コース1 ガイド0".
    t.ensure(1, 0);
    t.setField(1, 0, guide::Left, QStringLiteral("500"));
    t.setField(1, 0, guide::Buttons, field);
    return guide::writeGuideFile(dir + QStringLiteral("/_zguidestring.txt"), t, QStringLiteral("1"), why);
}
guide::GuideTable guideRead(const QString& dir) {
    guide::GuideTable t;
    // The result is not looked at: if nothing was read, linkwords stays empty and value(1) yields
    // an empty string, which fails the comparison in the test.
    guide::readGuideFile(dir + QStringLiteral("/_zguidestring.txt"), &t);
    return t;
}

// --- the album tree files: a node a line, its level in leading tabs
bool writeTree(const QString& dir, const QString& name, QString* why) {
    t4::AlbumTree tree;
    const t4::LedgerServices svc;
    // The inner call makes the top node, the outer one its child. The tested name replaces the
    // text 仮 directly on the node, so it is write_tree_file that has to judge it. A name "\t種別"
    // would add one tab to the node's own and read as 種別 one level deeper.
    tree.addChild(tree.addChild(nullptr, QStringLiteral("工事写真")), QStringLiteral("仮"))->text = name;
    return caught([&] { t4::write_tree_file(tree, dir + QStringLiteral("/a.tree"), true, svc); }, why);
}
QString treeRead(const QString& dir) {
    t4::AlbumTree tree;
    const t4::LedgerServices svc;
    if (!t4::read_tree_file(tree, dir + QStringLiteral("/a.tree"), false, svc)) return QStringLiteral("(unreadable)");
    // Position 1 is the child that follows the top node 工事写真. A missing node gives an empty
    // string, a failed read "(unreadable)", so the two failures can be told apart in the test
    // output.
    const t4::TreeNode* n = tree.nodeAt(1);
    return n ? n->text : QString();
}

// One case of the first test: a value put into one field of one file. The same write function
// first lays down the baseline and then tries the value, so it must accept a plain word as well.
struct Row {
    const char* file;
    const char* field;  // what a refusal names
    QString value;
    // If true, write has to return false and readBack is never called, so it may be null. If
    // false, readBack must be given.
    bool refused;
    // Writes the file with `value` in the field (beside other entries); false with *why.
    std::function<bool(const QString& dir, const QString& value, QString* why)> write;
    // The field as read back.
    std::function<QString(const QString& dir)> readBack;
};

}  // namespace

// Each row writes a harmless value, then the tested one to the same file. An accepted value must
// read back unchanged; a refused one must be explained by field name and leave the bytes of the
// first write in place.
TEST(LineFiles, AValueThatWouldSplitItsLineIsRefusedNamingItsFieldAndTheFileStays) {
    // These small writers bring the different file formats to one signature of folder, value and
    // message. Each fixes the neighbouring fields to valid text, so a refusal can only be due to
    // the value under test.
    const auto colourName = [](const QString& d, const QString& v, QString* w) { return writeColour(d, v, QStringLiteral("0000FF"), w); };
    const auto colourNumber = [](const QString& d, const QString& v, QString* w) { return writeColour(d, QStringLiteral("赤"), v, w); };
    const auto lineType = [](const QString& d, const QString& v, QString* w) {
        return ed::write_sensyudata(d + QStringLiteral("/sensyudata.txt"), {{v, {QStringLiteral("1.0"), QStringLiteral("1.0")}}}, w);
    };
    const auto phrase = [](const QString& d, const QString& v, QString* w) {
        // The phrase goes second in datalist, which is why its read-back takes value(1).
        return writeRule(d, [&](t4::tautoinput& r) { r.datalist = {QStringLiteral("工事"), v}; }, w);
    };
    const auto itemName = [](const QString& d, const QString& v, QString* w) {
        return writeRule(d, [&](t4::tautoinput& r) { r.koumokumei = v; }, w);
    };
    const auto outline = [](const QString& d, const QString& v, QString* w) {
        return writeRule(d, [&](t4::tautoinput& r) { r.gaiyou = v; }, w);
    };
    const auto text = [](const QString& d, const QString& v, QString* w) { return writeTemplate(d, v, QStringLiteral("升"), w); };
    const auto cell = [](const QString& d, const QString& v, QString* w) { return writeTemplate(d, QStringLiteral("文字"), v, w); };
    // The viewer's writer returns false with a message itself, so it is called without caught,
    // unlike the editor's template writer.
    const auto thumbTemplate = [](const QString& d, const QString& v, QString* w) {
        return viewer::write_template_file(templatePage(v, QStringLiteral("升")), d + QStringLiteral("/A4縦_20写真画像／頁（自作）.dvrt"), w);
    };
    // A row is name, separator "!%, folder. The name 現場"!%A would end at 現場 when read and hand the
    // rest to the folder, so it is refused. In the folder the same three characters come after the
    // first separator and are accepted.
    const auto shortName = [](const QString& d, const QString& v, QString* w) { return writeShortName(d, v, QStringLiteral("/写真/a"), w); };
    const auto shortFolder = [](const QString& d, const QString& v, QString* w) { return writeShortName(d, QStringLiteral("現場"), v, w); };
    const auto linkWord = [](const QString& d, const QString& v, QString* w) { return writeGuide(d, v, QStringLiteral("次へ"), w); };
    const auto guideField = [](const QString& d, const QString& v, QString* w) { return writeGuide(d, QStringLiteral("戻る"), v, w); };
    // Written raw, "土木\r\n[環境]" would cut the value to 土木 and leave a line that reads as a section
    // header.
    const auto setting = [](const QString& d, const QString& v, QString* w) {
        return plat::iniWrite(d + QStringLiteral("/tessel4.ini"), QStringLiteral("環境"), QStringLiteral("工種"), v, w);
    };
    // A plain list has no field names, so the refusal gives the line number: the value follows 一
    // and is therefore named as "2 行目".
    const auto lines = [](const QString& d, const QString& v, QString* w) {
        return plat::writeCp932Lines(d + QStringLiteral("/list.txt"), {QStringLiteral("一"), v}, w);
    };

    // A tab is accepted in fields whose format does not use it and must then survive the round
    // trip; in a.tree a leading one is refused because tabs carry the level there. The characters
    // refused in 使用条件.txt, such as %& in a phrase or #$ in an item name, are tested inside
    // otherwise ordinary text.
    const Row rows[] = {
        {"colordata.txt", "色名", QStringLiteral("赤\r\n000000"), true, colourName, [](const QString& d) { return colourRead(d).name; }},
        {"colordata.txt", "色名", QStringLiteral("赤\r"), true, colourName, [](const QString& d) { return colourRead(d).name; }},
        {"colordata.txt", "色名", QStringLiteral("赤\t朱"), false, colourName, [](const QString& d) { return colourRead(d).name; }},
        {"colordata.txt", "色番号", QStringLiteral("0000FF\n"), true, colourNumber, [](const QString& d) { return colourRead(d).number; }},
        {"sensyudata.txt", "線種名", QStringLiteral("破線\n1.0 1.0"), true, lineType, nullptr},
        {"使用条件.txt", "語句", QStringLiteral("着手前\r\n完成"), true, phrase, nullptr},
        {"使用条件.txt", "語句", QStringLiteral("着手前%&完成"), true, phrase, nullptr},
        {"使用条件.txt", "語句", QStringLiteral("着手前\t完成"), false, phrase,
         [](const QString& d) { return readRule(d, [](const t4::tautoinput& r) { return r.datalist.value(1); }); }},
        {"使用条件.txt", "項目名", QStringLiteral("種別#$細別"), true, itemName, nullptr},
        {"使用条件.txt", "概要", QStringLiteral("説明&1%補足"), true, outline, nullptr},
        {"使用条件.txt", "概要", QStringLiteral("説明\n補足"), true, outline, nullptr},
        {"A4縦-図.dvrt", "一行文字の文字列", QStringLiteral("上\n下"), true, text, nullptr},
        {"A4縦-図.dvrt", "表の升目の文字列", QStringLiteral("上\r\n下"), true, cell, nullptr},
        {"A4縦-図.dvrt", "一行文字の文字列", QStringLiteral("上\t下"), false, text,
         [](const QString& d) {
             // The engine lives only in this lambda, so the text is copied out as a QString before
             // it goes. Objects in a layer count from 1, hence at(1) after the check that count()
             // is not zero.
             pe::Engine e;
             const pe::Page* p = templateRead(e, d + QStringLiteral("/A4縦-図.dvrt"));
             return p && p->moji->ll(1).count() ? p->moji->ll(1).at(1)->text : QString();
         }},
        {"A4縦_20写真画像／頁（自作）.dvrt", "一行文字の文字列", QStringLiteral("上\n下"), true, thumbTemplate, nullptr},
        {"写真保存場所簡略表現.txt", "簡略場所名", QStringLiteral("現場\"!%A"), true, shortName, nullptr},
        {"写真保存場所簡略表現.txt", "簡略場所名", QStringLiteral("現場\nA"), true, shortName, nullptr},
        {"写真保存場所簡略表現.txt", "実際の写真保存場所", QStringLiteral("/写真/a\nb"), true, shortFolder, nullptr},
        {"写真保存場所簡略表現.txt", "簡略場所名", QStringLiteral("現場\tA"), false, shortName,
         [](const QString& d) { return shortNamesRead(d).kanryakulist.value(1); }},
        {"写真保存場所簡略表現.txt", "実際の写真保存場所", QStringLiteral("/写真/a\"!%b"), false, shortFolder,
         [](const QString& d) { return shortNamesRead(d).dirlist.value(1); }},
        {"_zguidestring.txt", "リンク語", QStringLiteral("進む\"!%戻る"), true, linkWord, nullptr},
        {"_zguidestring.txt", "リンク語", QStringLiteral("進む\n戻る"), true, linkWord, nullptr},
        {"_zguidestring.txt", "コース1 ガイド0", QStringLiteral("次へ\r\n戻る"), true, guideField, nullptr},
        {"_zguidestring.txt", "リンク語", QStringLiteral("進む\t戻る"), false, linkWord,
         [](const QString& d) { return guideRead(d).linkwords.value(1); }},
        {"a.tree", "フォルダ名", QStringLiteral("工種\n種別"), true, [](const QString& d, const QString& v, QString* w) { return writeTree(d, v, w); }, nullptr},
        {"a.tree", "フォルダ名", QStringLiteral("\t種別"), true, [](const QString& d, const QString& v, QString* w) { return writeTree(d, v, w); }, nullptr},
        {"a.tree", "フォルダ名", QStringLiteral("種別"), false, [](const QString& d, const QString& v, QString* w) { return writeTree(d, v, w); },
         treeRead},
        {"tessel4.ini", "設定値", QStringLiteral("土木\r\n[環境]"), true, setting, nullptr},
        {"list.txt", "2 行目", QStringLiteral("二\n三"), true, lines, nullptr},
        // A character CP932 cannot hold would come back as "?".
        {"colordata.txt", "色名", QStringLiteral("café"), true, colourName, nullptr},
        {"sensyudata.txt", "線種名", QStringLiteral("한국"), true, lineType, nullptr},
        {"使用条件.txt", "語句", QStringLiteral("한국"), true, phrase, nullptr},
        {"使用条件.txt", "語句", QStringLiteral("café"), true, phrase, nullptr},
        {"使用条件.txt", "概要", QStringLiteral("説明ü"), true, outline, nullptr},
        {"写真保存場所簡略表現.txt", "簡略場所名", QStringLiteral("pü"), true, shortName, nullptr},
        {"写真保存場所簡略表現.txt", "実際の写真保存場所", QStringLiteral("/püq"), true, shortFolder, nullptr},
        {"tessel4.ini", "設定値", QStringLiteral("ü"), true, setting, nullptr},
        {"list.txt", "2 行目", QStringLiteral("一😀"), true, lines, nullptr},
    };
    for (const Row& r : rows) {
        const std::string what = std::string(r.file) + " / " + r.field + " / " + r.value.toStdString();
        // A new folder for each row, so no row finds a file that an earlier one wrote.
        testsupport::TempDir dir;
        // Must match the name the row's write function builds for itself. If they differ, the read
        // of the baseline comes back empty and the check below stops the test.
        const QString file = dir.path() + u'/' + QString::fromUtf8(r.file);
        // The file as the user had it.
        QString why;
        // The baseline goes through the same writer as the tested value. Without it a refusal
        // would have no file to preserve. ASSERT ends the whole test here, leaving later rows
        // unrun, because the comparisons below would mean nothing.
        ASSERT_TRUE(r.write(dir.path(), QStringLiteral("基準"), &why)) << what << ": " << why.toStdString();
        const QByteArray before = testsupport::readBytes(file);
        // Two empty results would compare equal at the end and hide a file that was never written.
        ASSERT_FALSE(before.isEmpty()) << what;
        // Emptied so that the message checked below can only come from the second write.
        why.clear();
        const bool written = r.write(dir.path(), r.value, &why);
        EXPECT_EQ(written, !r.refused) << what << ": " << why.toStdString();
        if (written) {
            // Calling an empty std::function throws, so an accepted row without a reader is
            // reported by its label instead.
            ASSERT_TRUE(r.readBack) << what;
            EXPECT_EQ(r.readBack(dir.path()), r.value) << what;
        } else {
            EXPECT_TRUE(why.contains(QString::fromUtf8(r.field))) << what << ": " << why.toStdString();
            // For a character CP932 lacks, the message must also quote it: "café" has to give 「é」.
            // Values refused only for a line break or separator yield an empty string here and
            // skip this check.
            if (const QString c = plat::firstWithoutCp932Form(r.value); !c.isEmpty())
                EXPECT_TRUE(why.contains(QStringLiteral("「%1」").arg(c))) << what << ": " << why.toStdString();
            // Compares raw bytes, so a file rewritten with different line ends or cut short is
            // noticed even if it would still parse.
            EXPECT_EQ(testsupport::readBytes(file), before) << what << ": the file changed";
        }
    }
}

// A named pipe in the place of a file the user keeps holds none of its readers: each comes back
// at once (a refusal or nothing read), and the pipe is neither read nor replaced.
TEST(KeptFiles, APipeInAKeptFilesPlaceHoldsNoReader) {
    const struct {
        const char* file;
        // Gets both the folder and the pipe's path, since some readers take a file and others find
        // it by name in a folder.
        std::function<void(const QString& dir, const QString& path)> read;
    } rows[] = {
        {"colordata.txt",
         [](const QString&, const QString& p) {
             std::vector<ed::NamedColour> list;
             QString why;
             EXPECT_FALSE(ed::read_colordata(p, list, &why));
             EXPECT_TRUE(why.contains(QStringLiteral("名前付きパイプ"))) << why.toStdString();
         }},
        {"図面.dvr",
         [](const QString&, const QString& p) {
             QString why;
             // This reader reports by throwing, so caught turns the refusal into false and a
             // message.
             EXPECT_FALSE(caught([&] { ed::read_drawing_file(p); }, &why));
             EXPECT_TRUE(why.contains(QStringLiteral("名前付きパイプ"))) << why.toStdString();
         }},
        {"A4縦-図.dvrt", [](const QString&, const QString& p) { QString why; EXPECT_FALSE(caught([&] { plat::readCp932FirstLine(p); }, &why)); }},
        {"_zguidestring.txt", [](const QString&, const QString& p) { guide::GuideTable t; guide::readGuideFile(p, &t); }},
        {"a.tree",
         [](const QString&, const QString& p) {
             t4::AlbumTree tree;
             const t4::LedgerServices svc;
             QString why;
             // Neither the result nor the message is checked: throwing plat::Error and returning
             // false are both fine here, as long as the call comes back.
             caught([&] { t4::read_tree_file(tree, p, false, svc); }, &why);
         }},
        {"写真保存場所簡略表現.txt", [](const QString&, const QString& p) { EXPECT_TRUE(t4::excel::readShortNames(p).kanryakulist.isEmpty()); }},
        {"保存場所リスト.txt",
         [](const QString& d, const QString&) {
             // Starts as true so that the check for false proves the reader set it. The reader
             // gets only the folder and finds the pipe by the list's file name.
             bool readable = true;
             QString why;
             t4::read_hozonbasyolist(d, &readable, &why);
             EXPECT_FALSE(readable);
             EXPECT_TRUE(why.contains(QStringLiteral("名前付きパイプ"))) << why.toStdString();
         }},
        {"tessel4.ini",
         [](const QString&, const QString& p) {
             // Reading falls back to the default passed in, but writing has to report failure,
             // since replacing the file would destroy the pipe.
             EXPECT_EQ(plat::iniRead(p, QStringLiteral("環境"), QStringLiteral("工種"), QStringLiteral("既定")), QStringLiteral("既定"));
             QString why;
             EXPECT_FALSE(plat::iniWrite(p, QStringLiteral("環境"), QStringLiteral("工種"), QStringLiteral("土木"), &why));
         }},
        {"INDEX_C.XML",
         [](const QString&, const QString& p) {
             bool ok = true;
             EXPECT_TRUE(viewer::read_xml_lines(p, &ok).isEmpty());
             EXPECT_FALSE(ok);
             EXPECT_TRUE(viewer::unreadable_delivery_reason(p).contains(QStringLiteral("名前付きパイプ")));
         }},
        {"使用条件.txt",
         [](const QString& d, const QString& p) {
             // Setting up Rules writes phrase files beside the pipe and does not touch 使用条件.txt,
             // so the parse still meets the pipe.
             Rules rules(d);
             EXPECT_FALSE(t4::parse_siyoujyouken(p, rules.told));
         }},
        {"語句マスターoriginal.txt",
         [](const QString& d, const QString&) {
             // The loader below takes only the dialogs, so the program's folders must already
             // point at d for it to come upon the pipe.
             Rules rules(d);
             EXPECT_FALSE(t4::prepare_and_load_goku_master(rules.told));
             EXPECT_TRUE(rules.told.texts.join(u'|').contains(QStringLiteral("名前付きパイプ"))) << rules.told.texts.join(u'|').toStdString();
         }},
        // Photos: the EXIF thumbnail, the album's cell pictures and its reduced copies.
        {"P001.JPG", [](const QString&, const QString& p) { EXPECT_FALSE(t4::has_exif_thumbnail(p)); }},
        {"P002.BMP", [](const QString&, const QString& p) { EXPECT_TRUE(t4::load_cell_image(p).isNull()); }},
        {"P003.BMP",
         [](const QString& d, const QString& p) {
             Told told;
             t4::CellImageContext ctx;
             // The context keeps a pointer to told, which therefore has to live until the copy
             // call has returned.
             ctx.dialogs = &told;
             EXPECT_FALSE(t4::make_cell_copy(p, d + QStringLiteral("/copy.bmp"), ctx));
             EXPECT_TRUE(told.texts.join(u'|').contains(QStringLiteral("名前付きパイプ"))) << told.texts.join(u'|').toStdString();
         }},
        {"P004.TIF",
         [](const QString& d, const QString& p) {
             Told told;
             t4::CellImageContext ctx;
             ctx.dialogs = &told;
             EXPECT_FALSE(t4::reduce_to_pixel_count(p, d + QStringLiteral("/copy.tif"), 1.0, ctx));
             EXPECT_TRUE(told.texts.join(u'|').contains(QStringLiteral("名前付きパイプ"))) << told.texts.join(u'|').toStdString();
         }},
        {"P006.BMP", [](const QString&, const QString& p) { EXPECT_TRUE(sorter::load_photo(p, QSize(80, 60)).isNull()); }},
        // A delivery's photo folder copied by the viewer: the pipe is named, not copied.
        {"P005.JPG",
         [](const QString& d, const QString& p) {
             Told told;
             // The copy call takes no dialogs, so told stands in as the program's own while scope
             // lives. It is declared before scope and thus outlives it.
             t4::ScopedProgramDialogs scope(&told);
             const QString out = d + QStringLiteral("/out");
             QDir().mkpath(out);
             // The target lies inside the source folder, next to the pipe. It must end up empty,
             // and the message must hold the pipe's full path so the user can find it.
             viewer::copy_folder_files(false, d, out);
             EXPECT_TRUE(told.texts.join(u'|').contains(QStringLiteral("名前付きパイプ"))) << told.texts.join(u'|').toStdString();
             EXPECT_TRUE(told.texts.join(u'|').contains(p)) << told.texts.join(u'|').toStdString();
             EXPECT_TRUE(QDir(out).isEmpty());
         }},
        {"写真帳.xlsx",
         [](const QString& d, const QString& p) {
             t4::excel::Session s;
             s.workbook = p;
             QString why;
             // An empty return is how this call signals that no copy was made; the reason is in
             // why.
             EXPECT_TRUE(t4::excel::saveNumberedCopy(s, d + QStringLiteral("/控え"), QStringLiteral("seikamototyou"), &why).isEmpty());
             EXPECT_TRUE(why.contains(QStringLiteral("名前付きパイプ"))) << why.toStdString();
         }},
    };
    for (const auto& r : rows) {
        // The checks inside the row functions carry no label of their own; the trace adds the file
        // name to their failures.
        SCOPED_TRACE(r.file);
        testsupport::TempDir dir;
        const QString path = dir.path() + u'/' + QString::fromUtf8(r.file);
        ASSERT_TRUE(testsupport::makeFifo(path));
        // Opening a pipe for reading normally blocks until some process opens it for writing, so a
        // reader that just opened the path could hang here. The helper runs the row and reports
        // whether it came back without such a wait.
        EXPECT_TRUE(testsupport::returnsWithoutWaitingOn(path, [&] { r.read(dir.path(), path); }));
        // Still present but neither a regular file nor a folder: a reader or writer that had put
        // an ordinary file in the pipe's place would fail here.
        EXPECT_TRUE(QFileInfo::exists(path) && !QFileInfo(path).isFile() && !QFileInfo(path).isDir());
    }
}
