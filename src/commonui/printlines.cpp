/*
 * Turns a list of text lines into one or more print jobs and paints them on a printer that is
 * already set up. Placement is worked out first, in printer dots and without touching the printer,
 * and the painting then follows the finished positions. When output goes to a file, the printer's
 * file name is switched for each job and put back afterwards.
 */
#include "commonui/printlines.h"

#include "commonui/printsupport.h"
#include "platform/delphi.h"
#include "platform/errorchain.h"

#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QPainter>
#include <QPrinter>

namespace t4 {

namespace {

const QString kHeadingMark = QStringLiteral("＜＜");

QFont printFont(int pointSize) {
    QFont f(QStringLiteral("ＭＳ 明朝"));
    f.setFamilies({QStringLiteral("ＭＳ 明朝"), QStringLiteral("IPAMincho")});
    f.setPointSize(pointSize);
    return f;
}

int toDots(double mm, double dotsPerMm) {
    return static_cast<int>(plat::delphi::round(mm * dotsPerMm));
}

}  // namespace

std::vector<PrintJobLines> layout_printlines(const QStringList& alist, int starty,
                                             double dotsPerMm, int restartAt) {
    std::vector<PrintJobLines> jobs(1);
    int counter = 0;
    for (const QString& line : alist) {
        ++counter;
        if (counter > kPrintLinesPerJob) {
            jobs.emplace_back();
            counter = restartAt;
        }
        PrintedLine p;
        p.text = line;
        p.pointSize = line.contains(kHeadingMark) ? 16 : 11;
        p.left = toDots(20, dotsPerMm);
        // With starty 10, the third line of the first job stands at 10 + 5 × 3 = 25 mm.
        p.top = toDots(starty + 5.0 * counter, dotsPerMm);
        jobs.back().push_back(p);
    }
    return jobs;
}

QString printjob_filename(const QString& chosen, int job) {
    if (job == 0 || chosen.isEmpty()) return chosen;
    const QFileInfo fi(chosen);
    const QString suffix = fi.suffix();
    // Only the last suffix is split off: for job 1, "a.b.pdf" becomes "a.b-2.pdf" and "list"
    // becomes "list-2".
    const QString stem = suffix.isEmpty() ? fi.fileName() : fi.completeBaseName();
    QString name = stem + QStringLiteral("-%1").arg(job + 1);
    if (!suffix.isEmpty()) name += QLatin1Char('.') + suffix;
    return fi.dir().filePath(name);
}

void print_lines_on(QPrinter& printer, const QStringList& alist, int starty, int restartAt) {
    plat::guarded(10825, [&] {
        const double dotsPerMm = printer.logicalDpiX() / 25.4;
        // An empty list still yields one job, so the loop begins and ends the painter once without
        // drawing text.
        const auto jobs = layout_printlines(alist, starty, dotsPerMm, restartAt);
        const QString chosen = printsupport::outputFileName(printer);
        const bool toFile = !chosen.isEmpty();
        for (size_t j = 0; j < jobs.size(); ++j) {
            if (toFile) printsupport::setOutputFileName(printer, printjob_filename(chosen, static_cast<int>(j)));
            QPainter painter;
            if (!painter.begin(&printer)) {
                // Restored before failing, so the caller's printer keeps the chosen name rather
                // than a numbered one.
                if (toFile) printsupport::setOutputFileName(printer, chosen);
                plat::fail(QStringLiteral("印刷を開始できません。"));
            }
            painter.setPen(Qt::black);
            for (const PrintedLine& line : jobs[j]) {
                painter.setFont(printFont(line.pointSize));
                // The 1 × 1 rectangle only anchors the top left corner; without TextDontClip the
                // text would be cut to it.
                painter.drawText(QRect(line.left, line.top, 1, 1),
                                 Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, line.text);
            }
            const bool ended = painter.end();
            if (toFile) printsupport::setOutputFileName(printer, chosen);
            if (!ended) plat::fail(QStringLiteral("印刷を終了できません。"));
        }
    });
}

}  // namespace t4
