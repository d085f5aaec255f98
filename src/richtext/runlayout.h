// Breaking runs into lines of a width, and printing runs onto any paint device.
#pragma once

#include "richtext/rtfruns.h"

#include <QFont>

#include <functional>

class QPainter;

namespace rtf {

// The font of a run at its true size (sizeno half points), face from the font table.
QFont runFont(const RunDocument& doc, const Run& run, const QString& fallbackFace = QString());

// Pixel width of a text in a run's format.
using Measure = std::function<double(const Run& run, const QString& text)>;
// Width measured with the run's true-size font at the given dots per inch. Holds `doc` by reference.
Measure fontMeasure(const RunDocument& doc, double dpi);

// Box width in screen pixels: Round(width mm × dpi / 25.4), halves to the even neighbour.
int boxWidthPixels(double widthMm, double dpi);

// Breaks the runs into display runs that fit `width` pixels, none longer than 127 CP932 bytes.
// A run that begins a line after a break gets cr. A box narrower than one character still takes
// one character a line. Each character (grapheme: a surrogate pair or a base with its combining
// marks, never cut) is measured once, and a line's width is the sum of its characters' widths.
// Every character of a run is kept, however long the run. copyStep: the number a failure while a
// display run is made from its raw run carries (0: none).
QVector<Run> breakRuns(const QVector<Run>& runs, int width, const Measure& measure, int copyStep = 0);

// Printing of a guide text; lengths in tenths of a millimetre on the page.
struct PrintLayout {
    double left = 200, top = 100, pitch = 45;
    double baseHeight = 3.5;  // mm of a run of baseSize
    double width = 1000;
    double scale = 1;
    int baseSize = 20;         // the sizeno of 10-point text
    double pageBottom = 2700;  // a line below this goes on a new page
};

// Prints the runs; `newPage` is called when a line falls below the page bottom (the painter's
// device is turned to the next page by the caller). False when a run reached past the width;
// that run is still printed.
bool printRuns(QPainter& painter, const RunDocument& doc, const PrintLayout& layout, const std::function<void()>& newPage = {});

}  // namespace rtf
