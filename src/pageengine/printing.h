// Printing of pages: paper names, the scale from page paper to printer paper, the automatic
// position (page extent centred between the print spaces), the print-mode choices and
// print_page onto any QPainter device (a printer or a PDF writer).
#pragma once

#include "pageengine/gazou.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QPainter;

namespace pe {

class Engine;
class PageStore;

// Paper name ("A4横", "B5縦", ...) of a width and height in mm, rounded; empty when unknown.
QString papername_of(double widthmm, double heightmm);
// The refusal of an unknown paper size.
QString unknown_paper_message(double widthmm, double heightmm);
// papername_of, showing unknown_paper_message when it has no name.
bool get_papername(double widthmm, double heightmm, QString& name);

// The printer paper's sides are in the ratio √2 within 2 mm (values in 0.1 mm).
bool paper_ratio_ok(int width01, int height01);
QString paper_ratio_message();
// Printer paper width over page paper width, halved for a portrait page on landscape paper.
double print_scale(double pagewidthmm, const QString& pagename, double printerwidthmm, const QString& printername);

// "  実寸印刷", "  拡大印刷" or "  縮小印刷" of a scale.
QString scale_caption(double scale);

// Printer paper and printable area, in 0.1 mm from the sheet's corner.
struct PrinterPaper {
    int left = 0, top = 0, right = 2100, bottom = 2970, width = 2100, height = 2970;
};

// Print spaces (mm) of the automatic position.
struct PrintSpaces {
    double left = 21.0, right = 3.0, top = 3.0, bottom = 3.0, leftfukuro = 21.0, rightfukuro = 21.0;
};
// The A3 six-photo formats use the 袋 spaces.
bool is_fukuro_format(const QString& printformatname);
bool is_cdlabel_format(const QString& printformatname);

// Page extent (mm) of the printed elements of a page: min x, max x, min y, max y; an empty page
// gives (50, 50)-(60, 60).
struct PageExtent {
    double minx = 50, maxx = 60, miny = 50, maxy = 60;
};
PageExtent page_extent(const Engine& engine, int pageno);
// Scale (never enlarged) and shifts (mm) that centre the page's extent between the spaces.
void get_page_extent(const Engine& engine, int pageno, const PrinterPaper& paper, const PrintSpaces& spaces,
                     double& xshift, double& yshift, double& scale);

// One printed page's settings.
struct PrintPageOptions {
    double scale = 1;
    double xshift = 0, yshift = 0;
    bool autoposition = false;
    PrinterPaper paper;
    PrintSpaces spaces;
    int printfontindex = 0;  // 1 "ＭＳ 明朝", 2 "ＭＳ ゴシック" for one-line texts and tables
    double dpi = 600;        // device pixels per inch
};

// Prints page pageno on the painter's device: layers 1..10, images at gazou_frontlayer,
// marker-coloured elements left out. progress is called after each printed image.
void print_page(QPainter& p, Engine& engine, int pageno, const PrintPageOptions& options, const ImageSource& source,
                const std::function<void()>& progress = {});

// Pages in print order: from..to, copies times (collated).
std::vector<int> print_order(int from, int to, int copies);
// Active images on pages from..to (the progress total of one copy).
int count_images(const PageStore& store, int from, int to);

// The texts of the one-line texts 1..22 of layer 7 on page 1, each followed by "#$".
QString cdlabel_texts(const PageStore& store);

// The print-mode dialog's values and their checks.
struct PrintModeValues {
    bool currentOnly = false;  // 現在のページ
    int from = 1, to = 1, copies = 1;
    bool autoposition = true;  // 行う
    QString left, right, top, bottom;  // spaces as typed
    QString x, y;                      // manual shift as typed
};
// The check of "印刷実行": a message when the page range is refused.
std::optional<QString> check_page_range(const PrintModeValues& v, int pagecount);
// The check after OK; on success fills fpage, tpage, copies and the spaces or shifts. Copies
// run to kMaxPrintCopies, spaces 0..kMaxPrintSpaceMm and shifts ±kMaxPrintSpaceMm.
inline constexpr int kMaxPrintCopies = 999;
inline constexpr double kMaxPrintSpaceMm = 100;
struct PrintModeResult {
    int fpage = 1, tpage = 1, copies = 1;
    bool autoposition = true;
    double xshift = 0, yshift = 0;
    double left = 0, right = 0, top = 0, bottom = 0;
};
std::optional<QString> check_and_change_printsetteiti(const PrintModeValues& v, int pagecount, int currentpage,
                                                      PrintModeResult& result);

}  // namespace pe
