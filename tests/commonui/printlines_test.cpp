/*
 * Checks how a list of text lines becomes print jobs, first as pure numbers and then as real PDF
 * files. The layout tests call layout_printlines and compare job sizes, positions in dots and
 * point sizes. The printing tests send lines through a QPrinter set to PDF output in a temporary
 * folder and read the files back with poppler's pdfinfo and pdftotext, so both tools must be on
 * the path. The numbers in the generated lines tie each printed page to its place in the source
 * list.
 */
#include "commonui/printlines.h"

#include "platform/errorchain.h"
#include "testsupport.h"

#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

using t4::layout_printlines;

QStringList numberedLines(int n) {
    QStringList lines;
    for (int i = 1; i <= n; ++i) lines << QStringLiteral("行%1 写真").arg(i, 3, 10, QLatin1Char('0'));
    return lines;
}

// Runs a poppler tool and returns its standard output.
QString runTool(const QString& tool, const QStringList& args) {
    QProcess p;
    p.start(tool, args);
    // A tool that cannot be started, or still runs after 30 seconds, yields an empty string. The
    // exit code is not looked at, so callers notice a failure only by missing text.
    if (!p.waitForFinished(30000)) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

int pdfPages(const QString& pdf) {
    const QString info = runTool(QStringLiteral("pdfinfo"), {pdf});
    const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    // -1 keeps "no page count found" apart from any real count, for instance when pdfinfo gave no
    // output.
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

QStringList pdfTextLines(const QString& pdf) {
    const QString text = runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    QStringList lines;
    // pdftotext ends a page with a form feed, and -layout keeps the left margin as spaces.
    // Trimming removes both, so the lines can be compared directly with the source strings.
    for (const QString& l : text.split(QLatin1Char('\n')))
        if (!l.trimmed().isEmpty() && l.trimmed() != QStringLiteral("\f")) lines << l.trimmed();
    return lines;
}

struct WordBox {
    QString word;
    double yMin = 0, yMax = 0;
};

// Word boxes in points from the top of the page.
std::vector<WordBox> pdfWords(const QString& pdf) {
    const QString html = runTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    std::vector<WordBox> words;
    const QRegularExpression re(
        QStringLiteral("<word xMin=\"[\\d.]+\" yMin=\"([\\d.]+)\" xMax=\"[\\d.]+\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    for (auto it = re.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        // Group 3 is the word, groups 1 and 2 are yMin and yMax, hence the changed order.
        words.push_back({m.captured(3), m.captured(1).toDouble(), m.captured(2).toDouble()});
    }
    return words;
}

void pdfPrinter(QPrinter& printer, const QString& file) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    printer.setFullPage(true);  // printable area = page, so positions are measured from the page top
    printer.setPageSize(QPageSize(QPageSize::A4));
}

// An inch is 72 points or 25.4 mm, so 1 mm is about 2.83 points; dividing a yMin by this gives
// millimetres.
constexpr double kPtPerMm = 72.0 / 25.4;

TEST(PrintLinesLayout, SplitsIntoJobsOfFiftyAndRestartsEachJobAtTheFirstPosition) {
    struct Case {
        int lines;
        std::vector<size_t> jobSizes;
    };
    const std::vector<Case> cases = {
        {0, {0}}, {1, {1}}, {50, {50}}, {51, {50, 1}}, {120, {50, 50, 20}}, {150, {50, 50, 50}}};
    for (const Case& c : cases) {
        const auto jobs = layout_printlines(numberedLines(c.lines), 20, 10.0);
        ASSERT_EQ(jobs.size(), c.jobSizes.size()) << c.lines;
        for (size_t j = 0; j < jobs.size(); ++j) {
            ASSERT_EQ(jobs[j].size(), c.jobSizes[j]) << c.lines << " job " << j;
            // front() and back() are undefined on an empty job, which occurs here for the list of
            // no lines.
            if (jobs[j].empty()) continue;
            EXPECT_EQ(jobs[j].front().top, 250) << "first line at starty + 5 mm";
            EXPECT_EQ(jobs[j].back().top, static_cast<int>(200 + 50 * jobs[j].size()));
            EXPECT_EQ(jobs[j].front().left, 200);
        }
    }
}

TEST(PrintLinesLayout, KeepsOrderAndRoundsPositionsHalfToEven) {
    // 600 dpi: 23.622... dots per mm. starty 7: line 1 at 12 mm = 283.46 dots.
    const auto jobs = layout_printlines(numberedLines(3), 7, 600 / 25.4);
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0][0].text, QStringLiteral("行001 写真"));
    EXPECT_EQ(jobs[0][2].text, QStringLiteral("行003 写真"));
    // Together these values tell rounding from truncation: 401.57 has to go up to 402, while
    // 283.46 and 472.44 go down.
    EXPECT_EQ(jobs[0][0].top, 283);
    EXPECT_EQ(jobs[0][1].top, 402);   // 17 mm = 401.57
    EXPECT_EQ(jobs[0][0].left, 472);  // 20 mm = 472.44
    // dots per mm 2.5: 20 mm + 5 × 1 → 62.5 dots rounds to the even 62.
    EXPECT_EQ(layout_printlines({QStringLiteral("a")}, 20, 2.5)[0][0].top, 62);
}

// The full-width mark ＜＜ makes a heading wherever it stands in the line, as the third line shows,
// and the half-width << does not. The size is decided for each line by itself.
TEST(PrintLinesLayout, HeadingLinesAreSixteenPointsAndTheNextLineElevenAgain) {
    const auto jobs = layout_printlines(
        {QStringLiteral("＜＜写真の不足＞＞"), QStringLiteral("本文"), QStringLiteral("前＜＜後"),
         QStringLiteral("<<半角は見出しではない")},
        5, 10.0);
    ASSERT_EQ(jobs[0].size(), 4u);
    EXPECT_EQ(jobs[0][0].pointSize, 16);
    EXPECT_EQ(jobs[0][1].pointSize, 11);
    EXPECT_EQ(jobs[0][2].pointSize, 16);
    EXPECT_EQ(jobs[0][3].pointSize, 11);
}

// The index counts from 0 but the suffix from 2: index 0 keeps the chosen name, index 1 adds "-2".
// The suffix goes before the last dot only, or at the end when there is no extension.
TEST(PrintLines, JobFileNamesNeverOverwriteEachOther) {
    EXPECT_EQ(t4::printjob_filename(QStringLiteral("/tmp/a/list.pdf"), 0), QStringLiteral("/tmp/a/list.pdf"));
    EXPECT_EQ(t4::printjob_filename(QStringLiteral("/tmp/a/list.pdf"), 1), QStringLiteral("/tmp/a/list-2.pdf"));
    EXPECT_EQ(t4::printjob_filename(QStringLiteral("/tmp/a/list.v1.pdf"), 2), QStringLiteral("/tmp/a/list.v1-3.pdf"));
    EXPECT_EQ(t4::printjob_filename(QStringLiteral("/tmp/a/list"), 1), QStringLiteral("/tmp/a/list-2"));
}

TEST(PrintLines, HundredTwentyLinesPrintAsThreeJobsOfFiftyFiftyAndTwenty) {
    testsupport::TempDir dir;
    QPrinter printer(QPrinter::HighResolution);
    pdfPrinter(printer, dir.file(QStringLiteral("一覧.pdf")));
    const int starty = 20;
    t4::print_lines_on(printer, numberedLines(120), starty);

    const QStringList files = {dir.file(QStringLiteral("一覧.pdf")), dir.file(QStringLiteral("一覧-2.pdf")),
                               dir.file(QStringLiteral("一覧-3.pdf"))};
    EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("一覧-4.pdf"))));
    EXPECT_EQ(printer.outputFileName(), files[0]) << "the chosen file name is kept";
    const std::vector<int> expected = {50, 50, 20};
    // Number of the line that opens job j: 1, 51, then 101. The last line of a job is first + size
    // - 1, so 50, 100 and 120.
    int first = 1;
    for (int j = 0; j < 3; ++j) {
        ASSERT_TRUE(QFile::exists(files[j])) << j;
        EXPECT_EQ(pdfPages(files[j]), 1) << j;
        const QStringList lines = pdfTextLines(files[j]);
        ASSERT_EQ(lines.size(), expected[j]) << j;
        EXPECT_EQ(lines.front(), numberedLines(first).last()) << j;
        EXPECT_EQ(lines.back(), numberedLines(first + expected[j] - 1).last()) << j;
        // The first line of every job stands at starty + 5 mm (glyph box, within 1.5 mm).
        const auto words = pdfWords(files[j]);
        ASSERT_FALSE(words.empty());
        const double top = words.front().yMin / kPtPerMm;
        EXPECT_NEAR(top, starty + 5, 1.5) << j;
        first += expected[j];
    }
}

TEST(PrintLines, HeadingPrintsLargerThanTheBodyLine) {
    testsupport::TempDir dir;
    QPrinter printer(QPrinter::HighResolution);
    pdfPrinter(printer, dir.file(QStringLiteral("h.pdf")));
    t4::print_lines_on(printer, {QStringLiteral("＜＜見出し"), QStringLiteral("本文行")}, 5);
    const auto words = pdfWords(dir.file(QStringLiteral("h.pdf")));
    // Neither line contains a space, so pdftotext reports one box per line.
    ASSERT_EQ(words.size(), 2u);
    const double heading = words[0].yMax - words[0].yMin;
    const double body = words[1].yMax - words[1].yMin;
    // 16 / 11 is about 1.45. A heading printed at body size would give a ratio of 1, well outside
    // the tolerance.
    EXPECT_NEAR(heading / body, 16.0 / 11.0, 0.1);
    // Second line sits 5 mm below the first line's position.
    EXPECT_NEAR(words[1].yMin / kPtPerMm, 15, 1.5);
}

TEST(PrintLines, EmptyListPrintsOneEmptyJob) {
    testsupport::TempDir dir;
    QPrinter printer(QPrinter::HighResolution);
    pdfPrinter(printer, dir.file(QStringLiteral("empty.pdf")));
    t4::print_lines_on(printer, {}, 20);
    // The page count proves that a file was written; the empty text alone would also result from a
    // tool that failed.
    EXPECT_EQ(pdfPages(dir.file(QStringLiteral("empty.pdf"))), 1);
    EXPECT_TRUE(pdfTextLines(dir.file(QStringLiteral("empty.pdf"))).isEmpty());
    EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("empty-2.pdf"))));
}

TEST(PrintLines, UnwritableOutputRaisesTheErrorChain) {
    testsupport::TempDir dir;
    QPrinter printer(QPrinter::HighResolution);
    // The folders in this path are not created, so the output file cannot be opened.
    pdfPrinter(printer, dir.file(QStringLiteral("無い/フォルダ/x.pdf")));
    try {
        t4::print_lines_on(printer, numberedLines(3), 20);
        FAIL() << "no failure";
    } catch (const plat::Error& e) {
        // The \r right after the number excludes longer numbers; the rest of the message is left
        // open.
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Error #10825\r"))) << e.what();
    }
}

TEST(PrintLines, DialogCancelPrintsNothingAndAcceptPrints) {
    testsupport::TempDir dir;
    const QString file = dir.file(QStringLiteral("d.pdf"));
    int asked = 0;
    // The callback takes the place of the print dialog: it receives the printer, may set it up,
    // and its result decides whether printing goes on.
    t4::printstringlist(numberedLines(2), 20, nullptr, [&](QPrinter&, QWidget*) {
        ++asked;
        return false;
    });
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(QFile::exists(file));

    // The printer is reachable only inside the callback, so the PDF output has to be set there,
    // before true lets the printing start.
    t4::printstringlist(numberedLines(2), 20, nullptr, [&](QPrinter& p, QWidget*) {
        pdfPrinter(p, file);
        return true;
    });
    EXPECT_EQ(pdfTextLines(file), numberedLines(2));
}

}  // namespace
