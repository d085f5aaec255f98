#include "screenrect.h"

#include "testsupport.h"

#include <QDirIterator>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// Gives empty text when the file cannot be opened, and empty text yields no report.
QString readText(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

}  // namespace

TEST(ScreenStandIns, ScannerFindsMadeUpScreensOnly) {
    struct Case {
        const char* name;
        const char* text;
        QStringList expected;
    };
    // The last case holds the near misses: 500 x 570 is narrower than the 640 limit, frameGeometry
    // is not a screen's geometry to the pattern, and area.topLeft() behind the colon is neither a
    // QRect nor a number.
    const Case cases[] = {
        {"a stand-in behind the work area", "const QRect a = s ? s->availableGeometry() : QRect(0, 0, 1280, 1024);\n",
         {"x.cpp:1: const QRect a = s ? s->availableGeometry() : QRect(0, 0, 1280, 1024);"}},
        {"an empty stand-in behind the geometry", "\n    return s ? s->geometry() : QRect();\n",
         {"x.cpp:2: return s ? s->geometry() : QRect();"}},
        {"a size of the screen with a stand-in", "const int sw = scr ? scr->geometry().width() : 1024;\n",
         {"x.cpp:1: const int sw = scr ? scr->geometry().width() : 1024;"}},
        {"an edge of the screen with a stand-in", "const int right = s ? s->geometry().right() + 1 : 1024;\n",
         {"x.cpp:1: const int right = s ? s->geometry().right() + 1 : 1024;"}},
        {"a screen spelt out", "QRect screen(0, 0, 1024, 768);\nscreen = QRect{0, 0, 800, 600};\n",
         {"x.cpp:1: QRect screen(0, 0, 1024, 768);", "x.cpp:2: screen = QRect{0, 0, 800, 600};"}},
        {"small rectangles and the house's own calls",
         "QRect place(0, 0, 500, 570);\nconst QRect r = QRect(0, 0, 20, 20);\nconst QRect area = plat::work_area(this);\n"
         "const QRect g = w->geometry();\nx = c ? w->frameGeometry() : QRect();\n"
         "const QPoint o = p ? p->geometry().topLeft() : area.topLeft();\n// s ? s->geometry() : QRect(0, 0, 1024, 768)\n",
         {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(house::screenStandIns({{QStringLiteral("x.cpp"), QString::fromUtf8(c.text)}}), c.expected) << c.name;
}

// The stand-in for a missing screen has one home: plat::screen_geometry and plat::work_area.
TEST(ScreenStandIns, OnlyThePlatformLayerMakesUpAScreen) {
    const QString root = testsupport::sourceDir();
    std::vector<house::SourceFile> files;
    for (const QString& top : {QStringLiteral("src"), QStringLiteral("apps")}) {
        QDirIterator it(root + u'/' + top, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            // The extra 1 drops the slash after the root: with root "/r", "/r/src/a.cpp" becomes
            // "src/a.cpp", the form the prefix test below needs.
            const QString name = path.mid(root.size() + 1);
            if (name.startsWith(QStringLiteral("src/platformui/"))) continue;
            files.push_back({name, readText(path)});
        }
    }
    // Guards against a walk that finds next to nothing and would pass without checking anything.
    ASSERT_GT(files.size(), 100u);
    const QStringList found = house::screenStandIns(files);
    EXPECT_TRUE(found.isEmpty()) << found.join(u'\n').toStdString();
}
