// Printing a list of text lines in a plain layout: one print job per 50 lines, "ＭＳ 明朝",
// 11 points (16 points for heading lines holding "＜＜"), left edge at 20 mm, line n of a job
// at starty + 5 × n mm from the top of the printable area.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QPrinter;
class QWidget;

namespace t4 {

inline constexpr int kPrintLinesPerJob = 50;

// One line as it goes onto the page, in printer dots.
struct PrintedLine {
    QString text;
    int pointSize = 11;
    int left = 0;
    int top = 0;
};
using PrintJobLines = std::vector<PrintedLine>;

// Splits the lines into print jobs and places them. An empty list gives one empty job.
// restartAt: the line counter a new job's first line takes (1: each job's lines at 1 to 50; the
// sorter's 0 puts a later job's first line at starty and 51 lines on it).
std::vector<PrintJobLines> layout_printlines(const QStringList& alist, int starty,
                                             double dotsPerMm, int restartAt = 1);

// Output file of job `job` (0-based) when the printer writes a file: the first job writes the
// chosen file, later jobs "name-2.pdf", "name-3.pdf" beside it, so no job overwrites another.
QString printjob_filename(const QString& chosen, int job);

// Prints the lines on a printer that has been set up, one job after another.
// A printer failure raises "Error #10825"; jobs already ended stay printed.
void print_lines_on(QPrinter& printer, const QStringList& alist, int starty, int restartAt = 1);

// Sets up the printer for a print; false cancels.
using PrinterChooser = std::function<bool(QPrinter& printer, QWidget* parent)>;

// Lets the user choose the printer through `choose` (empty: the print dialog), then prints; a
// cancelled choice prints nothing. The printer chosen is kept for the next call, as the print
// dialog of a window would.
void printstringlist(const QStringList& alist, int starty, QWidget* parent = nullptr,
                     const PrinterChooser& choose = {}, int restartAt = 1);

}  // namespace t4
