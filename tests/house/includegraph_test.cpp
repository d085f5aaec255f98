/*
 * Tests the include rules twice over: on small made-up tables and file texts that show what each
 * check reports, and on the project's own tree, where nothing may be reported. The tree tests read
 * the files with readText and filesUnder, bring the paths into the form the check expects, parse
 * cmake/layers.txt and pass both on. Most of them first assert a minimum number of files, because
 * a check given no files finds no include to complain of. The fixture texts need no files on disk.
 */
#include "includegraph.h"

#include "testsupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// A missing file gives an empty string and no failure here; the caller has to notice.
QString readText(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// No filter on the ending, because Qt's class headers such as QMessageBox have none. A folder that
// does not exist adds nothing.
QSet<QString> headersIn(const QStringList& dirs) {
    QSet<QString> names;
    for (const QString& d : dirs)
        for (const QString& n : QDir(d).entryList(QDir::Files)) names.insert(n);
    return names;
}

// TESSEL_WIDGET_HEADER_DIRS has to be defined by the build, as folders separated by semicolons.
QSet<QString> widgetHeaders() {
    return headersIn(QString::fromUtf8(TESSEL_WIDGET_HEADER_DIRS).split(QLatin1Char(';'), Qt::SkipEmptyParts));
}

const char* kTable = R"(
platform   logic
common     logic  platform
commonui   ui     common
ledger     logic  common
album      ui     ledger commonui
)";

std::string joined(const QStringList& l) { return l.join(QLatin1Char('\n')).toStdString(); }

}  // namespace

TEST(LayerTable, ShippedTableIsOrderedAndLogicNeverUsesUi) {
    const auto table = house::parseLayerTable(readText(testsupport::sourceDir() + "/cmake/layers.txt"));
    // Order and kinds are checked by the parser itself, so an empty error list is the whole proof.
    EXPECT_TRUE(table.errors.isEmpty()) << joined(table.errors);
    // A missing layers.txt would parse as an empty table without errors; finding platform shows
    // that the file was read.
    ASSERT_NE(table.find("platform"), nullptr);
    EXPECT_TRUE(table.find("ledger")->logic);
}

TEST(LayerTable, UseOfALibraryBelowOnlyAndKindsKept) {
    const auto table = house::parseLayerTable("a logic b\nb logic\nc logic d\nd ui\ne logic d\nf other\n");
    ASSERT_EQ(table.errors.size(), 4) << joined(table.errors);
    EXPECT_TRUE(table.errors[0].contains("a uses b"));       // a cycle would need this
    EXPECT_TRUE(table.errors[1].contains("c uses d"));
    EXPECT_TRUE(table.errors[2].contains("logic library e uses ui library d"));
    EXPECT_TRUE(table.errors[3].startsWith("line 6"));
}

TEST(IncludeCheck, FixtureFilesShowEachKindOfBreak) {
    const auto table = house::parseLayerTable(kTable);
    ASSERT_TRUE(table.errors.isEmpty());
    // A fixed set, so that these cases do not depend on the Qt installed. QLabel is left out of
    // it: <QtWidgets/QLabel> has to be caught by its module name.
    const QSet<QString> widgets{"QMessageBox", "QWidget"};
    struct Case {
        const char* path;
        const char* text;
        const char* expected;  // part of the only complaint, or nullptr for none
    };
    // Each bad text holds a single break. ledger/a.cpp may include platform although ledger lists
    // only common, since common uses it, and album/f.cpp may include a message box because album
    // is a ui library.
    const Case cases[] = {
        {"ledger/a.cpp", "#include \"ledger/a.h\"\n#include \"common/x.h\"\n#include \"platform/y.h\"\n", nullptr},
        {"ledger/b.cpp", "#include <QString>\n#include <QMessageBox>\n", "widget header <QMessageBox>"},
        {"ledger/c.cpp", "#include <QtWidgets/QLabel>\n", "widget header <QtWidgets/QLabel>"},
        {"ledger/d.cpp", "  #  include \"album/form.h\"\n", "ledger may not include album"},
        {"common/e.h", "#include \"commonui/m.h\"\n", "common may not include commonui"},
        {"album/f.cpp", "#include <QMessageBox>\n#include \"platform/y.h\"\n#include \"commonui/m.h\"\n", nullptr},
        {"album/g.cpp", "#include \"helper.h\"\n", "names no library"},
        {"album/h.cpp", "#include \"nowhere/x.h\"\n", "names no library"},
        {"stray/i.cpp", "#include <QString>\n", "not in the library table"},
    };
    for (const Case& c : cases) {
        const QStringList found = house::checkIncludes(table, {{c.path, c.text}}, widgets);
        if (!c.expected) {
            EXPECT_TRUE(found.isEmpty()) << c.path << "\n" << joined(found);
            continue;
        }
        // Has to be an ASSERT, because found[0] is read next. It ends the test, so the cases after
        // a wrong count are not run.
        ASSERT_EQ(found.size(), 1) << c.path << "\n" << joined(found);
        EXPECT_TRUE(found[0].contains(c.expected)) << joined(found);
        EXPECT_TRUE(found[0].startsWith(QString::fromUtf8(c.path) + ":")) << joined(found);
    }
}

// QPrinter shows that the print support folder is among those listed. QImage belongs to QtGui,
// which logic libraries may use, so it must be absent.
TEST(IncludeCheck, WidgetHeaderListComesFromQt) {
    const QSet<QString> names = widgetHeaders();
    EXPECT_TRUE(names.contains("QMessageBox"));
    EXPECT_TRUE(names.contains("QPrinter"));
    EXPECT_FALSE(names.contains("QImage"));
}

TEST(IncludeCheck, TestsAndProgramsIncludeOnlyWhatTheyLink) {
    const auto table = house::parseLayerTable(kTable);
    ASSERT_TRUE(table.errors.isEmpty());
    // tests/common and apps/tool have no entry on purpose. The first may still include common, the
    // library it is named after; tool is no library, so apps/tool may include none. tests/house
    // has an entry with nothing linked and is refused in the same way.
    const QMap<QString, QStringList> linked{{"tests/ledger", {"ledger"}}, {"tests/support", {"commonui"}},
                                            {"apps/prog", {"album"}}, {"tests/house", {}}};
    struct Case {
        const char* path;
        const char* text;
        const char* expected;  // part of the only complaint, or nullptr for none
    };
    // Includes such as "testsupport.h" and "../common/fixture.h" name no library folder and are
    // ignored here, while checkIncludes would report them. The file in tests/ledger/deeper is
    // judged as part of tests/ledger.
    const Case cases[] = {
        {"tests/ledger/a_test.cpp", "#include \"ledger/a.h\"\n#include \"platform/y.h\"\n#include \"testsupport.h\"\n", nullptr},
        {"tests/ledger/b_test.cpp", "#include \"../common/fixture.h\"\n#include <QString>\n", nullptr},
        {"tests/ledger/c_test.cpp", "#include \"album/form.h\"\n", "tests/ledger may not include album"},
        {"tests/ledger/deeper/d_test.cpp", "#include \"commonui/m.h\"\n", "tests/ledger may not include commonui"},
        {"tests/common/e_test.cpp", "#include \"common/x.h\"\n#include \"ledger/a.h\"\n", "tests/common may not include ledger"},
        {"tests/support/f.h", "#include \"commonui/m.h\"\n#include \"common/x.h\"\n", nullptr},
        {"apps/prog/main.cpp", "#include \"album/form.h\"\n#include \"platform/y.h\"\n", nullptr},
        {"apps/prog/other.cpp", "#include \"ledger/a.h\"\n#include \"stray.h\"\n", nullptr},
        {"apps/tool/main.cpp", "#include \"platform/y.h\"\n", "apps/tool may not include platform"},
        {"tests/house/g_test.cpp", "#include \"common/x.h\"\n", "tests/house may not include common"},
    };
    for (const Case& c : cases) {
        const QStringList found = house::checkClientIncludes(table, {{c.path, c.text}}, linked);
        if (!c.expected) {
            EXPECT_TRUE(found.isEmpty()) << c.path << "\n" << joined(found);
            continue;
        }
        ASSERT_EQ(found.size(), 1) << c.path << "\n" << joined(found);
        EXPECT_TRUE(found[0].contains(c.expected)) << joined(found);
        EXPECT_TRUE(found[0].startsWith(QString::fromUtf8(c.path) + ":")) << joined(found);
    }
}

TEST(IncludeCheck, LinkedLibrariesAreTheTargetsOfListedLibraries) {
    const auto table = house::parseLayerTable(kTable);
    // Holds names that must not count: tessel_test yields "test" and tessel_ledger_testfixture
    // yields "ledger_testfixture", neither of them in the table. tessel_ledger appears on both
    // lines but is expected once.
    const QString cmake = "tessel_test(ledger_tests ledger SOURCES a.cpp DEPS tessel_ledger tessel_ledger_testfixture)\n"
                          "tessel_test(x_tests ledger SOURCES b.cpp DEPS tessel_album tessel_ledger TIFF::TIFF)\n";
    EXPECT_EQ(house::linkedLibraries(table, cmake), (QStringList{"ledger", "album"}));
}

TEST(LayerTable, EveryListedUseIsIncluded) {
    const auto table = house::parseLayerTable(kTable);
    // commonui has only an include in angle brackets and ledger only one behind //, so neither
    // shows its use of common. platform has no file here, but lists no uses that could be missed.
    const std::vector<house::SourceFile> files = {
        {"common/a.cpp", "#include \"common/a.h\"\n#include \"platform/y.h\"\n"},
        {"commonui/b.cpp", "#include <QWidget>\n"},
        {"ledger/c.h", "// #include \"common/x.h\" in a comment does not count\n"},
        {"album/d.cpp", "#include \"ledger/a.h\"\n#include \"commonui/m.h\"\n"},
    };
    // The lines follow the order of the table, not that of the files.
    EXPECT_EQ(house::unusedEdges(table, files),
              (QStringList{"commonui uses common, but no #include of commonui names common",
                           "ledger uses common, but no #include of ledger names common"}));
}

TEST(IncludeCheck, SourceTreeKeepsTheTable) {
    const QString src = testsupport::sourceDir() + "/src";
    const auto table = house::parseLayerTable(readText(testsupport::sourceDir() + "/cmake/layers.txt"));
    std::vector<house::SourceFile> files;
    QDirIterator it(src, {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Relative to src/, so that the first folder of the path is the library's name.
        files.push_back({QDir(src).relativeFilePath(path), readText(path)});
    }
    ASSERT_GT(files.size(), 100u);
    const QStringList found = house::checkIncludes(table, files, widgetHeaders());
    EXPECT_TRUE(found.isEmpty()) << joined(found);
}

namespace {

// Paths are relative to root, not to sub: filesUnder(root, "src") gives "src/ledger/a.h". Callers
// that need library paths cut the first four characters.
std::vector<house::SourceFile> filesUnder(const QString& root, const QString& sub) {
    std::vector<house::SourceFile> files;
    QDirIterator it(root + "/" + sub, {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.push_back({QDir(root).relativeFilePath(path), readText(path)});
    }
    return files;
}

}  // namespace

TEST(IncludeCheck, TestsAndProgramsOfTheTreeIncludeWhatTheyLink) {
    const QString root = testsupport::sourceDir();
    const auto table = house::parseLayerTable(readText(root + "/cmake/layers.txt"));
    QMap<QString, QStringList> linked;
    std::vector<house::SourceFile> files;
    for (const QString& top : {QStringLiteral("tests"), QStringLiteral("apps")}) {
        for (const QString& folder : QDir(root + "/" + top).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            // Must equal the first two folders of the paths from filesUnder, since
            // checkClientIncludes looks linked up by them.
            const QString key = top + "/" + folder;
            // A folder without a CMakeLists.txt reads as empty text and so links nothing.
            linked[key] = house::linkedLibraries(table, readText(root + "/" + key + "/CMakeLists.txt"));
            // Only files inside a folder of tests/ or apps/ are collected, not those lying
            // directly in the two.
            for (house::SourceFile& f : filesUnder(root, key)) files.push_back(std::move(f));
        }
    }
    ASSERT_GT(files.size(), 100u);
    const QStringList found = house::checkClientIncludes(table, files, linked);
    EXPECT_TRUE(found.isEmpty()) << joined(found);
}

TEST(LayerTable, EveryUseOfTheShippedTableIsIncluded) {
    const QString root = testsupport::sourceDir();
    const auto table = house::parseLayerTable(readText(root + "/cmake/layers.txt"));
    std::vector<house::SourceFile> files;
    for (house::SourceFile& f : filesUnder(root, "src")) {
        // With "src/" left on, the includes would all be booked under a library "src", and each
        // listed use would be reported as missing.
        f.path = f.path.mid(4);  // relative to src/
        files.push_back(std::move(f));
    }
    ASSERT_GT(files.size(), 100u);
    const QStringList found = house::unusedEdges(table, files);
    EXPECT_TRUE(found.isEmpty()) << joined(found);
}

TEST(IncludeCircle, CirclesAmongALibrarysFilesAreNamed) {
    struct Case {
        const char* name;
        std::vector<house::SourceFile> files;
        QStringList expected;
    };
    // In the second case no header circle exists: page.cpp includes poly.h, and poly.h includes
    // page.h. It becomes one because page.h and page.cpp are one unit; page/objects is included
    // but does not lead back, so it is not named. In the last case a way from a to b exists only
    // through another library or behind //, and neither may close the circle with b's include of
    // a.
    const Case cases[] = {
        {"a header and its own source are one file",
         {{"page/a.h", "#include \"page/b.h\"\n"}, {"page/a.cpp", "#include \"page/a.h\"\n"}, {"page/b.h", ""}},
         {}},
        {"a source using the header of a file that uses it",
         {{"page/page.h", "#include \"page/objects.h\"\n"},
          {"page/page.cpp", "#include \"page/page.h\"\n#include \"page/poly.h\"\n"},
          {"page/poly.h", "#include \"page/page.h\"\n"}},
         {"page/page, page/poly include one another"}},
        {"three around, another apart",
         {{"page/c.cpp", "#include \"page/a.h\"\n"}, {"page/a.h", "#include \"page/b.h\"\n"},
          {"page/b.cpp", "#include \"page/c.h\"\n"}, {"page/d.h", "#include \"page/e.h\"\n"},
          {"page/e.cpp", "#include \"page/d.h\"\n"}},
         {"page/a, page/b, page/c include one another", "page/d, page/e include one another"}},
        {"other libraries and commented includes are no edges",
         {{"page/a.cpp", "#include \"other/b.h\"\n// #include \"page/b.h\"\n"},
          {"page/b.cpp", "#include \"page/a.h\"\n"},
          {"other/b.h", "#include \"page/a.h\"\n"}},
         {}},
    };
    for (const Case& c : cases) EXPECT_EQ(house::includeCircles(c.files, "page"), c.expected) << c.name;
}

TEST(IncludeCircle, TemplatePagesIncludeOneWay) {
    const QString root = testsupport::sourceDir();
    std::vector<house::SourceFile> files;
    for (house::SourceFile& f : filesUnder(root, "src/tpage")) {
        // The first folder has to be "tpage"; includeCircles skips files of other libraries, so
        // the uncut path would let the test pass unchecked.
        f.path = f.path.mid(4);  // relative to src/
        files.push_back(std::move(f));
    }
    ASSERT_GT(files.size(), 5u);
    const QStringList found = house::includeCircles(files, "tpage");
    EXPECT_TRUE(found.isEmpty()) << joined(found);
}

TEST(FileLength, OverlongFilesAreNamed) {
    // Exactly 1200 lines, each ended by a newline: the longest text still allowed.
    const QString limit = QString(QStringLiteral("x\n")).repeated(1200);
    // One more line is too many whether or not a newline ends it, so both the "y" and the "y\n"
    // variant count 1201.
    const std::vector<house::SourceFile> files = {
        {QStringLiteral("a/ok.cpp"), limit},
        {QStringLiteral("a/unended.cpp"), limit + QStringLiteral("y")},
        {QStringLiteral("a/long.h"), limit + QStringLiteral("y\n")},
        {QStringLiteral("a/empty.h"), QString()},
    };
    EXPECT_EQ(house::overlongFiles(files, 1200),
              (QStringList{QStringLiteral("a/unended.cpp: 1201 lines"), QStringLiteral("a/long.h: 1201 lines")}));
}

TEST(FileLength, NoSourceFileIsOver1200Lines) {
    const QString root = testsupport::sourceDir();
    std::vector<house::SourceFile> files;
    // Files under tests/ are not measured. The paths keep their "src/" here, as they serve only to
    // name the file in the message.
    for (const char* sub : {"src", "apps"})
        for (house::SourceFile& f : filesUnder(root, QString::fromLatin1(sub))) files.push_back(std::move(f));
    ASSERT_GT(files.size(), 100u);
    const QStringList found = house::overlongFiles(files, 1200);
    EXPECT_TRUE(found.isEmpty()) << joined(found);
}
