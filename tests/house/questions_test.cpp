/*
 * Tests the question-box scanner on small snippets and then on the real source tree. The snippets
 * pair boxes that must be reported with near misses that must not, using a small layer table of
 * their own. The tree test reads the project's layer table and expects no report, then disables
 * the keepers in two files to prove that the scanner still sees their boxes.
 */
#include "questions.h"

#include "testsupport.h"

#include <QDirIterator>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// A file that cannot be opened reads as empty text, so a wrong path shows up only through what the
// tests check afterwards.
QString readText(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

std::string joined(const QStringList& l) { return l.join(QLatin1Char('\n')).toStdString(); }

// Each row starts with a library and its kind. The cases rely on commonui being ui, so that it is
// scanned, and on common being logic, so that the same kind of text there is passed over.
const char* const kTable = "platform   logic\ncommon     logic  platform\nplatformui ui     platform\n"
                           "commonui   ui     common platformui\n";

}  // namespace

// Each case is scanned as a file of its own, so a keeper in one case cannot excuse a box in
// another.
TEST(Questions, ScannerNamesQuestionBoxesWhoseCloseCouldAnswer) {
    struct Case {
        const char* name;
        const char* path;
        const char* text;
        bool reported;
    };
    const Case cases[] = {
        {"a QMessageBox given buttons", "commonui/a.cpp",
         "QMessageBox box;\nbox.addButton(QStringLiteral(\"続ける\"), QMessageBox::AcceptRole);\nbox.exec();\n", true},
        {"the same box kept", "commonui/a.cpp",
         "QMessageBox box;\nbox.addButton(t.caption, QMessageBox::AcceptRole);\nplat::keep_answer_explicit(box);\n", false},
        {"a keeper only mentioned in a comment", "commonui/a.cpp",
         "QMessageBox box;\nbox.addButton(t.caption, QMessageBox::AcceptRole);\n// keep_answer_explicit(box);\n", true},
        {"Qt's static question, even beside a keeper", "commonui/a.cpp",
         "plat::keep_answer_explicit(d);\nQMessageBox::question(nullptr, t, q);\n", true},
        {"Qt's yes and no roles", "commonui/a.cpp", "QDialogButtonBox b(QDialogButtonBox::Yes | QDialogButtonBox::No);\n", true},
        {"a hand-made yes button", "commonui/a.cpp", "OKBtn = new QPushButton(QStringLiteral(\"はい\"), this);\n", true},
        {"a hand-made no button, kept", "commonui/a.cpp",
         "b = new QPushButton(QStringLiteral(\"いいえ\"), this);\nplat::keep_answer_explicit(*this, b);\n", false},
        {"a box from the button tokens", "commonui/a.cpp", "if (auto t = find_message_button_token(item)) {}\n", true},
        {"an information box", "commonui/a.cpp", "QMessageBox::information(parent, title, text);\n", false},
        {"the failure box with its one button", "commonui/a.cpp", "QMessageBox::critical(parent, caption, shown);\n", false},
        {"OK and キャンセル of a dialog's button box", "commonui/a.cpp",
         "#include <QMessageBox>\nauto* ok = box->addButton(QStringLiteral(\"OK\"), QDialogButtonBox::AcceptRole);\n", false},
        {"the token table of a logic library", "common/a.cpp",
         "{QStringLiteral(\"mbyes\"), QStringLiteral(\"はい\"), 6}\nfind_message_button_token(item);\n", false},
        {"a text that speaks of the yes button", "commonui/a.cpp", "ask(QStringLiteral(\"【はい】ボタンを押して\"));\n", false},
        {"two boxes of a file, one kept", "commonui/a.cpp",
         "namespace t4 {\nA::A() {\n    b = new QPushButton(QStringLiteral(\"はい\"), this);\n"
         "    plat::keep_answer_explicit(*this);\n}\nvoid ask() {\n    QMessageBox box;\n"
         "    box.addButton(t.caption, QMessageBox::AcceptRole);\n    box.exec();\n}\n}\n",
         true},
        {"a box kept in another member of its class", "commonui/a.cpp",
         "void A::build() {\n    b = new QPushButton(QStringLiteral(\"いいえ\"), this);\n}\n"
         "A::A() {\n    build();\n    plat::keep_answer_explicit(*this, b);\n}\n",
         false},
        {"a kept box of another class", "commonui/a.cpp",
         "void A::build() {\n    b = new QPushButton(QStringLiteral(\"いいえ\"), this);\n}\n"
         "B::B() {\n    plat::keep_answer_explicit(*this);\n}\n",
         true},
        {"braces in a text do not end the box's block", "commonui/a.cpp",
         "void ask() {\n    setStyleSheet(\"}\");\n    QMessageBox box;\n    box.addButton(t.caption, QMessageBox::AcceptRole);\n"
         "    plat::keep_answer_explicit(box);\n}\n",
         false},
    };
    // The table is plain ASCII, while the case texts hold Japanese captions and must be read as
    // UTF-8 for the caption pattern to match.
    const house::LayerTable table = house::parseLayerTable(QString::fromLatin1(kTable));
    ASSERT_TRUE(table.errors.isEmpty()) << joined(table.errors);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList found = house::questionsNotKept(table, {{QString::fromLatin1(c.path), QString::fromUtf8(c.text)}});
        EXPECT_EQ(!found.isEmpty(), c.reported) << joined(found);
        // Holds for both report forms, "path: ..." for the static question and "path:line: ..."
        // for a block.
        for (const QString& line : found) EXPECT_TRUE(line.startsWith(QString::fromLatin1(c.path) + ":")) << line.toStdString();
    }
}

// A new box in a ui library that lacks its keeper fails here, and the failure text lists each
// place.
TEST(Questions, EveryQuestionBoxOfTheSourceTreeKeepsItsAnswerExplicit) {
    const QString root = testsupport::sourceDir();
    const house::LayerTable table = house::parseLayerTable(readText(root + "/cmake/layers.txt"));
    ASSERT_TRUE(table.errors.isEmpty()) << joined(table.errors);
    const QDir src(root + "/src");
    std::vector<house::SourceFile> files;
    QDirIterator it(src.path(), {"*.h", "*.cpp"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Paths are made relative to src so that their first part is the library name the scanner
        // looks up; with a full path no library would be found and the file would be skipped.
        files.push_back({src.relativeFilePath(path), readText(path)});
    }
    // An empty or misplaced walk would report nothing and so pass the check below; this floor
    // rules that out.
    ASSERT_GT(files.size(), 200u);
    const QStringList found = house::questionsNotKept(table, files);
    EXPECT_TRUE(found.isEmpty()) << joined(found);
    // The scanner sees the boxes that ask: the program's two question boxes are among them.
    QStringList boxes;
    // Changes the texts in place, so it has to come after the scan of the whole tree.
    for (house::SourceFile& f : files)
        if (f.path == "commonui/messages.cpp" || f.path == "commonui/standarddialogs.cpp") {
            // The new name no longer matches the scanner's keeper pattern, so a box that was
            // accepted above must now be reported.
            f.text.replace("keep_answer_explicit(", "kept(");
            boxes << house::questionsNotKept(table, {f});
        }
    // Fewer than two means the scanner has gone blind to a box. A box added to or taken from
    // either file changes the count, and this number must then follow.
    EXPECT_EQ(boxes.size(), 2) << joined(boxes);
}
