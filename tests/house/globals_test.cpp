/*
 * Runs the scanner and the table reader of globals.h on fixture text, then on the project's own
 * headers and document. A fixture's result is turned into "name:line" strings, so a wrong name,
 * line or order shows in one comparison. The last test joins the three functions: globals scanned
 * from the headers below src/ are compared with the rows read from docs/ARCHITECTURE.md, and no
 * difference may remain. The tests share no state and can run in any order.
 */
#include "globals.h"

#include "testsupport.h"

#include <QDirIterator>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// A file that cannot be opened reads as an empty string, the same as an empty file. For the
// document this shows up as a list without rows.
QString readText(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

std::string joined(const QStringList& l) { return l.join(QLatin1Char('\n')).toStdString(); }

// "name:line" for each global of a fixture header.
QStringList globalsOf(const char* text) {
    QStringList out;
    // The path is the same for all fixtures and is left out of the result. Lines count from 1
    // within the text.
    for (const house::Global& g : house::namespaceGlobals({"x/fixture.h", QString::fromUtf8(text)}))
        out << g.name + ":" + QString::number(g.line);
    return out;
}

}  // namespace

TEST(Globals, ScannerFindsMutableNamespaceVariablesOnly) {
    struct Case {
        const char* name;
        const char* text;
        QStringList expected;
    };
    const Case cases[] = {
        {"extern in a namespace", "namespace t4 {\n\nextern QString exefolder;\n}\n", {"exefolder:3"}},
        {"const and constexpr",
         "extern const QString a;\nconstexpr int b = 1;\ninline constexpr int c = 2;\n"
         "extern const char* const d;\nstatic const int e = 3;\ninline const QString f = \"f\";\n",
         {}},
        {"a pointer to const is itself mutable", "extern const char* p;\nextern QWidget* const q;\n", {"p:1"}},
        {"functions",
         "extern int f(int a);\nint g();\nstatic QString h(const QString& s);\n"
         "inline void i() { static int counter = 0; }\nvoid j(int) {}\nauto k() -> int;\n",
         {}},
        {"extern \"C\"", "extern \"C\" int cfun(void);\nextern \"C\" {\nvoid cfun2(int);\nextern int cvar;\n}\n",
         {"cvar:4"}},
        {"class members",
         "struct S {\n  static int count;\n  int x = 0;\n  inline static int y = 1;\n};\n"
         "class C : public Base {\npublic:\n  QString name;\n  void f() { int z; }\n  enum { none };\n};\n"
         "union U { int i; float f; };\n",
         {}},
        {"function-local statics", "inline int& counter() {\n    static int n = 0;\n    return n;\n}\n", {}},
        {"inline and static non-const",
         "namespace a { namespace b {\ninline int mode = 0;\ninline QStringList names{\"x\", \"y\"};\n} }\n"
         "static int hits;\n",
         {"mode:2", "names:3", "hits:5"}},
        {"types, aliases and templates",
         "extern template class Foo<int>;\nusing X = int;\ntypedef int Y;\nenum class E { a, b };\nclass F;\n"
         "namespace fs = std::filesystem;\ntemplate <class T> struct G { static T value; };\n",
         {}},
        {"comments, strings and directives",
         "// extern int commented;\n/* extern int\n block; */\n#define DECL \\\n  extern int macro;\n"
         "inline QString text = \"extern int instring; }\";\ninline char brace = '{';\n",
         {"text:6", "brace:7"}},
        {"function pointers", "extern void (*hook)(int);\nextern void (*const fixed)(int);\n", {"hook:1"}},
        {"initialisers with braces and lambdas",
         "inline std::map<int, QString> table = {{1, \"a\"}, {2, \"b\"}};\n"
         "inline auto fn = [] { return 1; };\nextern int after;\n",
         {"table:1", "fn:2", "after:3"}},
        {"a macro without semicolon", "Q_DECLARE_METATYPE(Foo)\nextern int afterMacro;\n", {"afterMacro:1"}},
        {"several declarators and arrays", "extern int a, *b;\nextern QString names[3];\n",
         {"a:1", "b:1", "names:2"}},
        {"a constructor defined outside its class", "inline X::X() : a{1}, b(2) { init(); }\nextern int z;\n",
         {"z:2"}},
    };
    for (const Case& c : cases) EXPECT_EQ(globalsOf(c.text), c.expected) << c.name;
}

TEST(Globals, ListedAndFoundAreCompared) {
    const QString doc =
        "## Before\n| global | header | why |\n|---|---|---|\n| `elsewhere` | a/a.h | not this section |\n"
        "## Per-program globals\n\nText.\n\n| global | header | why it is one per program |\n|---|---|---|\n"
        "| `one`, `two` | `common/paths.h` | folders |\n| `moved` | common/old.h | a reason |\n"
        "| `gone` | ui/form.h | a reason |\n## Adding things\n| `after` | a/a.h | no |\n";
    const std::vector<house::ListedGlobal> listed = house::listedGlobals(doc);
    // `one` and `two` share a row but give an entry each, which makes four with `moved` and
    // `gone`. The tables before and after the section must add nothing.
    ASSERT_EQ(listed.size(), 4u);
    EXPECT_EQ(listed[1].name, "two");
    EXPECT_EQ(listed[1].header, "common/paths.h");

    const std::vector<house::Global> found = {{"one", "common/paths.h", 3},
                                              {"two", "common/paths.h", 4},
                                              {"moved", "common/new.h", 7},
                                              {"stray", "ledger/x.h", 12}};
    // Problems of found globals come first, in the order of found, then those of the list. `moved`
    // counts twice, once for its new header and once for the old one; with `stray` and `gone` that
    // makes four.
    const QStringList problems = house::compareGlobals(found, listed);
    ASSERT_EQ(problems.size(), 4) << joined(problems);
    EXPECT_TRUE(problems[0].startsWith("common/new.h:7: `moved` is listed") && problems[0].contains("another header"))
        << joined(problems);
    EXPECT_TRUE(problems[1].startsWith("ledger/x.h:12: `stray`") && problems[1].contains("add it to the list"))
        << joined(problems);
    EXPECT_TRUE(problems[2].startsWith("`moved` is listed as a per-program global of common/old.h")) << joined(problems);
    EXPECT_TRUE(problems[3].startsWith("`gone` is listed")) << joined(problems);
}

TEST(Globals, EveryGlobalOfTheSourceTreeIsListed) {
    const QString root = testsupport::sourceDir();
    const QDir src(root + "/src");
    std::vector<house::Global> found;
    int headers = 0;
    QDirIterator it(src.path(), {"*.h"}, QDir::Files, QDirIterator::Subdirectories);
    QStringList lost;  // headers after which the scanner is not back at file scope
    while (it.hasNext()) {
        const QString path = it.next();
        ++headers;
        const QString name = src.relativeFilePath(path);
        // The probe is a known global at the very end. If the scanner misjudged a brace or a quote
        // and still believes itself inside a body, the probe is not the last result. The newline
        // before it keeps it out of a // comment on an unended last line.
        std::vector<house::Global> inFile = house::namespaceGlobals({name, readText(path) + "\nextern int probe;\n"});
        if (inFile.empty() || inFile.back().name != "probe") {
            lost << name;
            continue;
        }
        // The probe is in no table and would be reported as unlisted if it stayed.
        inFile.pop_back();
        for (house::Global& g : inFile) found.push_back(std::move(g));
    }
    // With a wrong source directory no header is read, and the check of lost would pass without
    // having tested anything.
    ASSERT_GT(headers, 100);
    EXPECT_TRUE(lost.isEmpty()) << joined(lost);
    const std::vector<house::ListedGlobal> listed = house::listedGlobals(readText(root + "/docs/ARCHITECTURE.md"));
    ASSERT_FALSE(listed.empty()) << "no table under \"## Per-program globals\" in docs/ARCHITECTURE.md";
    const QStringList problems = house::compareGlobals(found, listed);
    EXPECT_TRUE(problems.isEmpty()) << joined(problems);
}
