// The shipped guide file: made by the generator, and holding every guide the program asks for.
#include "guidefile/guidefile.h"

#include "richtext/rtfruns.h"
#include "testsupport.h"

#include <QDirIterator>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

using namespace guide;

namespace {

QString shippedFile() { return testsupport::sourceDir() + "/data/tessel4/_zguidestring.txt"; }

// Guide numbers named in the sources: arguments of the guide calls (every integer in the
// expression), the guide numbers of the document screens, and the check-tool guides.
QSet<int> calledGuides() {
    // The argument text may hold nested parentheses but no semicolon or brace. The lazy capture
    // runs to the first closing parenthesis with a semicolon behind it, so "zshow_guide(f(12));"
    // yields "f(12)".
    static const QRegularExpression call(QStringLiteral(
        "\\b(?:zshow_guide_once|zshow_guide|pin_guide_once|es_guide_once|es_guide|"
        "showGuideOnce|showGuide|host_?\\.guideOnce|host_?\\.guide|fail)\\s*\\(([^;{}]*?)\\)\\s*;"));
    // The right-hand side, up to the semicolon, is searched for numbers just like the arguments of
    // a call.
    static const QRegularExpression assign(QStringLiteral("\\bl\\.(?:form)?guide\\s*=([^;]*);"));
    // In such a loop the call itself names n and no number, so the numbers come from the braced
    // list. The body is followed up to its first closing brace.
    static const QRegularExpression loop(QStringLiteral("for \\(int n : \\{([\\d, ]+)\\}\\)\\s*\\{[^}]*zshow_guide_once\\(n\\)"));
    // The word boundaries keep out digits that belong to a name, such as the 2 in "page2".
    static const QRegularExpression number(QStringLiteral("\\b(\\d+)\\b"));
    // A number compared with is not a guide ("no == 80 ? 95 : 88").
    static const QRegularExpression compared(QStringLiteral("==\\s*\\d+"));
    QSet<int> out;
    QDirIterator it(testsupport::sourceDir() + "/src", {"*.cpp"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.contains("/src/sorter/") || path.contains("/src/guide/")) continue;
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) continue;
        const QString text = QString::fromUtf8(f.readAll());
        const bool launchers = path.endsWith("/launchers.cpp");
        for (const QRegularExpression* re : {&call, &assign, &loop}) {
            for (auto m = re->globalMatch(text); m.hasNext();) {
                const auto hit = m.next();
                // Calls of fail count in launchers.cpp alone; hits on that name in other sources
                // are dropped before their numbers are read.
                if (hit.captured(0).startsWith("fail") && !launchers) continue;
                // From "no == 80 ? 95 : 88" the 80 is cut out, and both 95 and 88 are collected
                // because either branch may be taken.
                const QString expr = hit.captured(1).remove(compared);
                for (auto n = number.globalMatch(expr); n.hasNext();) {
                    const int v = n.next().captured(1).toInt();
                    // Drops 0, and with it a number too large for int, for which toInt returns 0.
                    if (v > 0) out.insert(v);
                }
            }
        }
    }
    return out;
}

}  // namespace

TEST(ShippedGuides, FileIsTheGeneratorsOutput) {
    const QString gen = QString::fromUtf8(qgetenv("GUIDEGEN"));
    // Without a generator to run there is nothing to compare with, so the test is skipped instead
    // of failing.
    if (gen.isEmpty()) GTEST_SKIP() << "GUIDEGEN not set";
    testsupport::TempDir dir;
    QProcess p;
    p.start(gen, {testsupport::sourceDir() + "/tools/guidegen/guides.txt", dir.file("out.txt")});
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    // Raw bytes are compared, so a different encoding or line break fails the test as well as a
    // changed word.
    EXPECT_EQ(testsupport::readBytes(dir.file("out.txt")), testsupport::readBytes(shippedFile()))
        << "run the target guidegen_update after editing tools/guidegen/guides.txt";
}

TEST(ShippedGuides, EveryGuideTheProgramCallsExists) {
    GuideTable t;
    const ReadResult r = readGuideFile(shippedFile(), &t);
    ASSERT_TRUE(r.ok && !r.missing) << r.logText.toStdString();
    const QSet<int> called = calledGuides();
    // The scan must see the calls it is meant to see.
    for (int n : {1, 2, 8, 10, 14, 46, 110, 121, 150, 169, 36})
        EXPECT_TRUE(called.contains(n)) << "scan missed guide " << n;
    // A missing record and a record with empty text are told apart, since field alone is asked
    // only for its text.
    for (int n : called) {
        EXPECT_TRUE(t.has(1, n)) << "guide " << n << " has no record";
        EXPECT_FALSE(t.field(1, n, Text).isEmpty()) << "guide " << n << " has no text";
    }
    // These numbers are checked whether or not the scan above finds a call for them.
    for (int n : {29, 30, 100, 113}) EXPECT_FALSE(t.field(1, n, Text).isEmpty()) << n;
    EXPECT_EQ(t.field(1, 29, Buttons), "次へ");
    for (int c = 2; c <= 6; ++c) EXPECT_FALSE(t.field(c, 1, Text).isEmpty()) << "Q&A course " << c;
}

TEST(ShippedGuides, LinkWordsHaveTextsAndPointersHavePictures) {
    GuideTable t;
    ASSERT_TRUE(readGuideFile(shippedFile(), &t).ok);
    ASSERT_GE(t.linkwords.size(), 2);
    EXPECT_EQ(t.linkwords[1], "【】");
    // The index of a link word is also its guide number in kLinkCourse, so words and texts must
    // keep the same order. Index 0 is not checked.
    for (int m = 1; m < t.linkwords.size(); ++m)
        EXPECT_FALSE(t.field(kLinkCourse, m, Text).isEmpty()) << "link " << t.linkwords[m].toStdString();
    const QString images = testsupport::sourceDir() + "/data/tessel4/" + kPointerFolder;
    for (int c = 1; c <= t.courseCount(); ++c) {
        for (int g = 0; g <= t.highest(c); ++g) {
            const QStringList f = t.fields(c, g);
            for (int k = 1; k <= 4; ++k) {
                bool ok = false;
                // Only the part before the first plus sign must be a number: "500+20" is tested as
                // 500. Guide 0 of a course is exempt, as its fields may be empty.
                f.value(k).section('+', 0, 0).toInt(&ok);
                EXPECT_TRUE(ok || g == 0) << c << "/" << g << " field " << k;
            }
            for (int n = 1; n <= kPointerCount; ++n) {
                const QString img = f.value(pointerField(n, 0));
                if (!img.isEmpty()) {
                    EXPECT_TRUE(QFileInfo::exists(images + "/" + img)) << img.toStdString();
                }
            }
            if (f.value(Text).isEmpty()) continue;
            const rtf::RunDocument runs = rtf::readRuns(f.value(Text));
            EXPECT_TRUE(runs.messages.isEmpty()) << c << "/" << g;
            for (const rtf::Run& run : runs.runs) {
                // A run that is both bold and underlined is taken for a link; blank runs with that
                // formatting are passed over.
                if (!run.bold || !run.underline || run.astring.trimmed().isEmpty()) continue;
                const QString w = run.astring;
                const bool bracket = w.startsWith("【") && w.endsWith("】");
                // Text in 【】 counts as a link without being listed. Other words must match an
                // entry exactly; the search starts at index 1, and a word not found gives -1.
                EXPECT_TRUE(bracket || t.linkwords.indexOf(w, 1) > 0) << "unlisted link " << w.toStdString();
            }
        }
    }
}
