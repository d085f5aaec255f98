// Contact sheets of the photo list: the nine layouts, the page range and copies, the cell and
// title geometry in tenths of a millimetre on A4 portrait, and the drawing of one sheet onto any
// paint device whose origin is the paper's top-left corner.
#pragma once

#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QPainter;

namespace t4 {

struct ThumbLayout {
    const char16_t* text;  // item of the layout list
    int columns;
    int rows;
    double width;      // picture width, mm
    double left;       // left edge of column 1, mm
    double columnGap;  // mm
    double rowGap;     // mm
    double height() const { return width * 89.0 / 119.0; }
    int perSheet() const { return columns * rows; }
};
inline constexpr int kThumbLayoutCount = 9;
inline constexpr double kThumbFirstRowTop = 30.0;
const ThumbLayout& thumb_layout(int index);  // index clamped to 0..8

struct ThumbPrintOptions {
    int layout = 4;
    bool gothic = true;         // "ＭＳ ゴシック", else "ＭＳ 明朝"
    double offsetX = 0;         // mm, right positive
    double offsetY = 0;         // mm, down positive
    QString title;
    int titlePages = 0;         // 0 first sheet only, 1 every sheet
    int fileNames = 0;          // 0 with extension, 1 without, 2 none
    int pictures = 0;           // 0 reduced copies, 1 originals
    int fromPage = 1;
    int toPage = 999;
    int copies = 1;
};

// The settings of the dialog (section 印刷フォント etc.), read and written.
ThumbPrintOptions read_thumbprint_settings();
void write_thumbprint_settings(const ThumbPrintOptions& o);
QString thumb_offset_text(double mm);  // "%6.1f"

// Number of sheets for count photos.
int thumb_sheet_count(int count, int layout);
// Checks the page range, the copies (1..kMaxThumbCopies) and the shifts (±kMaxThumbOffsetMm);
// on success fills the sheets to print in order (copies repeat the range) and returns an empty
// text, otherwise the message to show.
inline constexpr int kMaxThumbCopies = 999;
inline constexpr double kMaxThumbOffsetMm = 100;
QString thumb_print_plan(int count, const ThumbPrintOptions& o, std::vector<int>& sheets);
// A last sheet typed as 990..998 goes back to the first sheet's value.
int thumb_adjust_last_page(int last, int first);

// Paper accepted: A4 portrait within 1.9 mm (sizes in mm).
bool thumb_paper_ok(double widthMm, double heightMm);
inline const QString kThumbPaperMessage = QStringLiteral("エラー　A4縦以外は受け付けません");

// One cell of a sheet in tenths of a millimetre from the paper's corner.
struct ThumbCell {
    int number = 0;  // 1-based index into the file list
    QRect rect;      // left, top, width, height
};
std::vector<ThumbCell> thumb_cells(int sheet, int count, const ThumbPrintOptions& o);

// Caption of a file: name with extension trimmed, cut before the first "." or empty.
QString thumb_caption(const QString& file, int fileNames);

// Title of a sheet, or none (empty text).
struct ThumbTitle {
    QString text;      // with the centring blanks
    QPoint at;         // left, top (tenths of mm)
    QLine underline;   // tenths of mm
};
bool thumb_title(int sheet, const ThumbPrintOptions& o, ThumbTitle& out);

// Draws one sheet. picture(n) gives the picture file of cell n; an empty text or a file that
// cannot be loaded stops with plat::Error carrying the message. dotsPerMm: device dots per mm.
void paint_thumb_sheet(QPainter& p, double dotsPerMm, int sheet, const QStringList& files,
                       const ThumbPrintOptions& o,
                       const std::function<QString(const QString& file)>& picture);

}  // namespace t4
