// Screen styles of the photo screens: where each sub-window stands, and the checks of the
// 画面構成設定 grid. No widgets here.
#pragma once

#include <QString>
#include <array>
#include <vector>

namespace t4 {

class tgamenstyle;

// Sub-window numbers of a style.
enum SubWindowNo { kSourceSub = 1, kMototreeSub = 2, kTreeSub = 3, kThumbSub = 4, kSyasintyouSub = 5, kSource2Sub = 6 };

// Caption of sub-window k (1..6) as the style dialog names it.
QString subwindow_name(int k);

// The smaller of the screen width and round(height / 0.75), divided by 1024.
double screen_scale(int screenWidth, int screenHeight);
// round(units × scale), halves to even.
int scaled(int units, double scale);

struct SubWindowPlace {
    int left = -100;
    int width = 0;
    bool shown = false;
};

// Places the six sub-windows of a style from left to right (index 1..6 by sub-window number).
// A width below 10 puts the window at -100, out of sight.
std::array<SubWindowPlace, 7> place_subwindows(const tgamenstyle& style, double scale);

// The style used when the rules file gave none for a number.
tgamenstyle default_gamenstyle(int no);

// One row of the style dialog's grid, as typed.
struct GamenStyleRow {
    int number = 0;  // sub-window number
    QString width;
    QString nx;
    QString ny;
};

// Rows of a style in its order.
std::array<GamenStyleRow, 6> gamenstyle_rows(const tgamenstyle& style);
// The first refusal of the dialog's OK, empty when the rows pass.
QString check_gamenstyle_rows(const std::array<GamenStyleRow, 6>& rows);
// Takes passed rows into the style: order, widths, and nx, ny of sub-windows 1 and 6.
void apply_gamenstyle_rows(const std::array<GamenStyleRow, 6>& rows, tgamenstyle& style);

// The rows of a list of `count` after the run from row `first` to row `last` (the first and last
// selected) is dropped on row `drop` (`count`: below the last row): the run, in its order, goes
// just before that row. A drop inside the run or on the row just after it, or an empty run,
// moves nothing. Result[i] is the old row now at row i.
std::vector<int> rows_after_run_drop(int count, int first, int last, int drop);

}  // namespace t4
