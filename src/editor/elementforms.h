// The element dialogs without widgets: what each dialog's fields hold (texts as typed, choices as
// indexes, -1 for no choice; colours -1 for a panel that shows no colour), and the checks and
// writes of its OK (one element), bulk OK (every selected element) and standard button. Each
// refusal is shown through pe::showMessage and returns false, leaving the elements as they were.
#pragma once

#include "pageengine/elements.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <vector>

namespace ed {

// The one fixed grid of line patterns of a dialog that has no pattern yet (bulk change).
constexpr double kNoPatternDash = 0.02;

// Ranges of typed page numbers, each refused with its field named: a point may lie off the
// paper but not farther than this, a length or text height is at most a metre, a line width a
// decimetre. Beyond them a value is a typing slip that drawing could not bound.
constexpr double kMaxPositionMm = 1000;
constexpr double kMaxLengthMm = 1000;
constexpr double kMaxLineWidthMm = 100;
// Reduced copies (最小画素数) in units of 10,000 pixels: at most ten million pixels a picture.
constexpr int kMaxPixelCount = 1000;

// A text that would break the page text it is stored in (pe::pagetext_value_problem), or with a
// character the drawing and template files (CP932) cannot keep as it is.
bool has_pagetext_separator(const QString& text);
// A table cell the table cannot keep (table_cell_problem).
bool has_cell_separator(const QString& cell);
// Empty when the table can keep the cell: as a cell of its page text and as the one-line text
// that 分解 makes of it; else the reason naming the cell by row and column (both from 1; 0: not
// named) and its text.
QString table_cell_problem(const QString& cell, int row, int column);
// Empty when a picture's file name can be kept in a page and its files; else the refusal naming
// 画像ファイル名: a line break (it would name another file), or a separator it would form.
QString pagetext_path_problem(const QString& path);

// ---- line
struct LineForm {
    QString startx, starty, endx, endy, width;
    int color = -1;
    int startIndex = -1, endIndex = -1;  // 0 通常型, 1 特殊型
    bool tokusyuVisible = false;
    int yajirusino = 0;  // 1, 2, 0 when neither button is chosen
    QString yalength, yakakudo;
    std::array<double, 4> jissen{}, kuuhaku{};  // [1..3]
};
LineForm line_form_of(const pe::tline& l);
bool check_and_change_pagelineinput(const LineForm& f, pe::tline& l);
bool check_and_change_pagelineinput2(const LineForm& f, pe::tlinePage& page, const QStringList& keys);
bool line_standard(const LineForm& f);

// ---- slanted text
struct SyamojiForm {
    QString text, left, top, height, angle;
    QString fontname;  // the chosen font, empty when none
    int fontindex = -1;
    int color = -1;
    int style = -1;
};
bool check_and_change_syamoji(const SyamojiForm& f, pe::tsyamoji& s);
bool check_and_change_syamoji2(const SyamojiForm& f, pe::tsyamojiPage& page, const QStringList& keys);
bool syamoji_standard(const SyamojiForm& f);
// 360 and -360 become 0; false for angles beyond them.
bool map_angle(double& a);

// ---- rectangle and ellipse
struct BoxForm {
    bool ellipse = false;
    QString left, top, width, height, wakuwidth, marumi, pitch, hatchwidth;
    int linecolor = -1, brushcolor = -1;
    int style = -1;
    bool panel1Visible = false, panel2Visible = false;  // hatch colour; pitch and hatch width
};
// Visibility of the hatch panels for a style.
inline bool hatch_colour_shown(int style) { return style != 1 && style >= 0; }
inline bool hatch_lines_shown(int style) { return style >= 2; }
bool check_and_change_rectangle(const BoxForm& f, pe::trectangle& r);
bool check_and_change_ellipse(const BoxForm& f, pe::tellipse& e);
bool check_and_change_rectangle2(const BoxForm& f, pe::trectanglePage& page, const QStringList& keys);
bool check_and_change_ellipse2(const BoxForm& f, pe::tellipsePage& page, const QStringList& keys);
bool box_standard(const BoxForm& f);
// Applies the form, then replaces the rectangle by four solid lines (top, bottom, left, right)
// on its layer. False after a refusal (the apply may have happened already).
bool explode_rectangle(const BoxForm& f, pe::trectangle& r, pe::tlinePage& lines, int layer);

// ---- one-line text
using TextWidthFn = std::function<double(const QString& text, const QString& fontname, int style, bool underline,
                                         double heightmm)>;
// The page engine's text width in mm.
double standard_text_width(const QString& text, const QString& fontname, int style, bool underline, double heightmm);

struct MojiForm {
    int opening = 2;  // 0 new, 1 new in a series, 2 one text, 3 bulk
    QString text, originaltext, left, top, width, height;
    int fontindex = -1;  // 0 ＭＳ 明朝, 1 ＭＳ ゴシック, 2 その他, 3 empty item
    int mode = -1, style = -1;
    bool underline = false;
    int color = -1;
};
QString moji_fontname(int fontindex);
// The box width for the text (W × 1.05 + 1 for a new text, the typed width otherwise; never below
// the width of two blanks).
double moji_box_width(const MojiForm& f, double typedWidth, const TextWidthFn& width);
bool check_and_change_pagemoji(const MojiForm& f, pe::tmoji& m, const TextWidthFn& width = standard_text_width);
bool check_and_change_pagemoji2(const MojiForm& f, pe::tmojiPage& page, const QStringList& keys);
bool moji_standard(const MojiForm& f);

// ---- multi-line text and callout
// Point size of an entry of the size list; indexes beyond the table take the nearest size.
int getfontpoint(int indexx);
struct TagyouForm {
    bool callout = false;
    QString left, top, width, height, pointerx, pointery;
    int fontindex = -1;  // 0 ＭＳ 明朝, 1 ＭＳ ゴシック
    int sizeindex = -1;
    int ul = -1, haikei = -1, waku = -1;  // 0 なし, 1 あり
    int ulcolor = -1, haikeicolor = -1, wakucolor = -1;
    QString linewidth, spacemm, spacemm2, wakuwidth;
    std::array<double, 4> jissen{}, kuuhaku{};
    QString mojiretu;      // stored rich text of the edit box
    bool textGiven = false;  // the edit box holds a non-empty line
};
// Tip proposed for a new callout with the box (x1, y1)-(x2, y2).
void propose_callout_tip(double x1, double y1, double x2, double y2, double leftmargin, double topmargin, double& px,
                         double& py);
bool check_and_change_tagyoumoji(const TagyouForm& f, pe::ttagyoumoji& t);
bool check_and_change_tagyoumoji2(const TagyouForm& f, pe::ttagyoumojiPage& page, const QStringList& keys);
bool tagyou_standard(const TagyouForm& f);
// A stored text loaded with the default size of a size index and stored again.
QString restore_with_size(const QString& stored, const QString& fontname, int sizeindex);

// ---- table
constexpr int kMaxTableCount = pe::kMaxTableCount;
struct HyouForm {
    QString left, top, width, height, waku, sen, mojisize, retu, gyou;
    int fontindex = -1;
    std::vector<int> colwidths, rowheights;  // grid sizes in pixels of columns and rows 1..n
    QStringList cells;                       // row by row
};
QString make_fractions(const std::vector<int>& sizes, int& total);
std::vector<double> split_fractions(const QString& s, int n);
QString make_mojigun(const QStringList& cells);
QStringList split_mojigun(const QString& mojigun, int count);
// Counts typed in the dialog: an integer 1..200, else 0.
int table_count(const QString& text);
bool check_and_change_hyou(const HyouForm& f, pe::thyou& h);
bool check_and_change_hyou2(const HyouForm& f, pe::thyouPage& page, const QStringList& keys);
bool hyou_standard(const HyouForm& f);
// Four frame lines, the inner lines and one text per cell on the table's layer; the table inactive.
// A cell a one-line text cannot hold is refused naming its row and column, and nothing changes.
bool bunkai(pe::thyou& h, pe::tlinePage& lines, pe::tmojiPage& texts, int layer);

// ---- image
struct GazouForm {
    QString left, top, width, height;
    QString filename;  // "未指定" for the placeholder
    int rotation = 0;
    int zengo = 0;         // 0 現状通り, 1 最前面, 2 最後面
    int filenameChoice = -1, hizuke = -1, waku = -1, stretch = -1, motosyasin = -1;
    bool cutOn = false;
    int cutShape = 0;  // 0 矩形, 1 楕円
    int brightness = 0;
};
// The cut-out of a drag on the display of a W × H picture turned by rotation quarter turns,
// in thousandths of the unrotated picture, kept within 0..1000.
struct CutOut {
    int rleft = -1, rtop = -1, rright = -1, rbottom = -1;
};
double display_scale(int W, int H);
CutOut cut_from_drag(int W, int H, int rotation, int X1, int Y1, int X2, int Y2);
// The outline of a stored cut-out on the display (Wd × Hd pixels).
void cut_to_display(const CutOut& c, int W, int H, int Wd, int Hd, int rotation, int& x1, int& y1, int& x2, int& y2);
// Display size of a W × H picture turned by rotation (longer side 377 pixels).
void display_size(int W, int H, int rotation, int& Wd, int& Hd);
bool check_and_change_pagegazou(const GazouForm& f, pe::tgazoupage& page, int number, const QString& placeholder);
bool check_and_change_pagegazou2(const GazouForm& f, pe::tgazoupage& page, const QStringList& keys);
void gazou_standard(const GazouForm& f);

// ---- editor options
struct EditorOptions {
    double maxzoompercent = 500, dblclickzoompercent = 400;
    int printfontindex = 0;
    int minpixelcount = 5;
};
struct OptionsForm {
    QString maxzoom, dblclick;
    int printfont = 0;
    int pixels = 5;
};
// Checks, stores into options and writes; restartNeeded when the pixel count changed.
bool check_and_change_data(const OptionsForm& f, EditorOptions& options, bool& restartNeeded);

}  // namespace ed
