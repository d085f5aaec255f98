// Breaks rich text into the lines of a 50 mm box at 96 dpi, where the font is far wider than the
// box: 2000 characters at \fs2000, a fuzzed text of very large sizes, and the same 2000 characters
// at \fs20. Each beside the scan of every prefix (the breaking of before) and beside one
// QFontMetricsF measure of each run whole, in the same run.
// Usage: bench_breakruns [characters] [rounds]
#include "linescan.h"
#include "richtext/rtfruns.h"
#include "richtext/runlayout.h"

#include <QElapsedTimer>

#include "sidebyside.h"
#include <QFontMetricsF>
#include <QGuiApplication>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

QString body(const QString& text) { return QStringLiteral("\\pard") + text + rtf::kLineJoint; }

// The text of `n` characters, Japanese and Latin mixed.
QString sample(int n) {
    const QString base = QStringLiteral("道路土工 No.12+5.0 掘削 H=1.2m 施工状況 abcdefghij ");
    QString t;
    while (t.size() < n) t += base;
    return t.left(n);
}

// A fuzzed guide text of about a kilobyte: a few runs at very large sizes, CP932 escapes.
QString fuzzed() {
    QString t;
    for (int i = 0; i < 6; ++i) {
        t += QStringLiteral("\\fs%1 ").arg(20000 + i * 7919);
        for (int k = 0; k < 12; ++k) t += QStringLiteral("\\'82\\'a0x");
        t += sample(50);
    }
    return t;
}

template <class F>
double millis(int rounds, F&& f) {
    std::vector<double> t;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        f();
        t.push_back(timer.nsecsElapsed() / 1e6);
    }
    return sidebyside::median(t);
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int chars = std::max(argc > 1 ? atoi(argv[1]) : 2000, 1);
    const int rounds = std::max(argc > 2 ? atoi(argv[2]) : 5, 1);
    const int width = rtf::boxWidthPixels(50, 96);
    const struct {
        const char* name;
        QString text;
    } cases[] = {
        {"\\fs2000, long run", QStringLiteral("\\fs2000 ") + sample(chars)},
        {"fuzzed text", fuzzed()},
        {"\\fs20, long run", QStringLiteral("\\fs20 ") + sample(chars)},
    };
    std::printf("%-20s %8s %12s %14s %14s\n", "case", "lines", "breakRuns ms", "prefix scan ms", "one measure ms");
    for (const auto& c : cases) {
        const rtf::RunDocument doc = rtf::readRuns(body(c.text));
        const rtf::Measure measure = rtf::fontMeasure(doc, 96);
        QVector<rtf::Run> lines;
        const double ours = millis(rounds, [&] { lines = rtf::breakRuns(doc.runs, width, measure); });
        QVector<rtf::Run> scanned;
        const double scan = millis(1, [&] { scanned = linescan::breakRuns(doc.runs, width, measure); });
        bool same = scanned.size() == lines.size();
        for (int i = 0; same && i < lines.size(); ++i) same = lines[i].astring == scanned[i].astring && lines[i].cr == scanned[i].cr;
        const double whole = millis(rounds, [&] {
            for (const rtf::Run& r : doc.runs) measure(r, r.astring);
        });
        std::printf("%-20s %8lld %12.1f %14.1f %14.2f%s\n", c.name, static_cast<long long>(lines.size()), ours, scan, whole,
                    same ? "" : "  LINES DIFFER");
    }
    return 0;
}
