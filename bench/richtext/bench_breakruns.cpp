// Breaks rich text into the lines of a box on a 96 dpi screen, beside the prefix measure of before
// (the longest fitting prefix found by halving, each prefix measured whole) in the same run:
// the damaged-file fixture of 2000 characters at \fs2000 in a 50 mm box (one character a line),
// the fixture of very large sizes and escapes in the same box, and an ordinary page text (ＭＳ
// faces at 10.5 and 14 points, an 80 mm box). Times come from in-process rounds, the peak RSS from
// one child process a side and round that reads the text, breaks it once and ends.
// Usage: bench_breakruns [rounds]
//        bench_breakruns --break ours|prefix|none <case>   (the child)
#include "prefixmeasure.h"
#include "sidebyside.h"

#include "platform/cp932.h"
#include "platform/fonts.h"
#include "richtext/rtfruns.h"
#include "richtext/runlayout.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

struct Case {
    const char* key;
    const char* name;
    double boxMm;
};
const Case kCases[] = {
    {"fs2000", "fixture fs2000_2000_characters, 50 mm box", 50},
    {"large", "fixture large_sizes_and_escapes, 50 mm box", 50},
    {"page", "ordinary page text, 80 mm box", 80},
};

QString fixture(const char* name) {
    QFile f(QStringLiteral(TESSEL_RTF_FIXTURES "/") + QString::fromLatin1(name));
    if (!f.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(f.fileName()));
        std::exit(1);
    }
    return plat::fromCp932(f.readAll());
}

// Four paragraphs of a drawing page's text box, about 400 characters.
QString pageText() {
    const QString j = rtf::kLineJoint;
    QString s = QStringLiteral("{\\rtf1\\ansi\\ansicpg932\\deff0{\\fonttbl{\\f0\\fnil\\fcharset128 ＭＳ 明朝;}{\\f1\\fnil\\fcharset128 ＭＳ ゴシック;}}") + j +
                QStringLiteral("{\\colortbl ;\\red255\\green0\\blue0;}") + j;
    s += QStringLiteral("\\viewkind4\\uc1\\pard\\f1\\fs28 道路土工（掘削工）施工状況\\par") + j;
    for (int i = 0; i < 3; ++i)
        s += QStringLiteral("\\f0\\fs21 測点No.%1+5.0付近において、バックホウ（0.45m3）により掘削を行った。掘削深さH=1.2m、"
                            "法勾配1:0.5を確認し、\\cf1\\b 出来形管理基準\\cf0\\b0 を満たしていることを確認した。Check: OK\\par")
                 .arg(12 + i) + j;
    return s + QStringLiteral("}") + j;
}

QString caseText(const std::string& key) {
    if (key == "fs2000") return fixture("fs2000_2000_characters.read.txt");
    if (key == "large") return fixture("large_sizes_and_escapes.read.txt");
    return pageText();
}

double boxOf(const std::string& key) {
    for (const Case& c : kCases)
        if (key == c.key) return c.boxMm;
    return 50;
}

// Reads and breaks the text once; "none" stops after reading.
QVector<rtf::Run> breakOnce(const std::string& side, const QString& text, double boxMm) {
    const rtf::RunDocument doc = rtf::readRuns(text);
    const int width = rtf::boxWidthPixels(boxMm, 96);
    const rtf::Measure measure = rtf::fontMeasure(doc, 96);
    if (side == "ours") return rtf::breakRuns(doc.runs, width, measure);
    if (side == "prefix") return prefixmeasure::breakRuns(doc.runs, width, measure);
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    plat::installFontSubstitutions();
    if (argc == 4 && std::strcmp(argv[1], "--break") == 0) {
        breakOnce(argv[2], caseText(argv[3]), boxOf(argv[3]));
        return 0;
    }
    const int rounds = std::max(argc > 1 ? std::atoi(argv[1]) : 7, 1);
    const std::string self = QCoreApplication::applicationFilePath().toStdString();
    sidebyside::printHeader(rounds);
    for (const Case& c : kCases) {
        const QString text = caseText(c.key);
        const QVector<rtf::Run> ours = breakOnce("ours", text, c.boxMm);
        const QVector<rtf::Run> before = breakOnce("prefix", text, c.boxMm);
        bool same = ours.size() == before.size();
        for (int i = 0; same && i < ours.size(); ++i) same = ours[i].astring == before[i].astring && ours[i].cr == before[i].cr;
        qsizetype characters = 0;
        for (const rtf::Run& r : rtf::readRuns(text).runs) characters += r.astring.size();

        const sidebyside::Result times = sidebyside::alternate(rounds, [&](int side, const sidebyside::Cores& cores) {
            return sidebyside::runHere([&] { return !breakOnce(side == 0 ? "ours" : "prefix", text, c.boxMm).isEmpty(); }, cores);
        });
        sidebyside::print(std::string(c.name) + ": " + std::to_string(characters) + " characters, " + std::to_string(ours.size()) +
                              " display runs" + (same ? ", the same breaks" : ", BREAKS DIFFER"),
                          "sum of widths", "prefix measure", times);
        const sidebyside::Result children = sidebyside::alternate(rounds, [&](int side, const sidebyside::Cores& cores) {
            return sidebyside::runProcess({self, "--break", side == 0 ? "ours" : "prefix", c.key}, cores);
        });
        sidebyside::print(std::string("  the same, one child process a round (start-up included)"), "sum of widths", "prefix measure",
                          children);
        const sidebyside::Sample bare = sidebyside::runProcess({self, "--break", "none", c.key}, {});
        std::printf("  a child that reads the text and does not break it: peak RSS %.1f MB, wall %.1f ms\n", bare.rssMb, bare.wallMs);
    }
    return 0;
}
