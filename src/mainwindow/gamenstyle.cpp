/*
 * Turns a style's order string and widths into sub-window positions, and carries the style through
 * the setup grid and back. The style's arrays are indexed by sub-window number 1 to 6. For
 * editing, gamenstyle_rows makes text rows, check_gamenstyle_rows refuses bad ones and
 * apply_gamenstyle_rows writes them back, so the check must come first. rows_after_run_drop works
 * on bare row numbers and knows nothing of styles.
 */
#include "mainwindow/gamenstyle.h"

#include "inputassist/rulesfile.h"
#include "platform/delphi.h"

#include <algorithm>

namespace t4 {

QString subwindow_name(int k) {
    switch (k) {
    case kSourceSub: return QStringLiteral("＜写真一覧＞サブ画面");
    case kMototreeSub: return QStringLiteral("＜元ツリー＞サブ画面");
    case kTreeSub: return QStringLiteral("＜ツリー＞サブ画面");
    case kThumbSub: return QStringLiteral("＜ツリー内容表示＞サブ画面");
    case kSyasintyouSub: return QStringLiteral("＜写真データ入力＞サブ画面");
    case kSource2Sub: return QStringLiteral("＜参考図一覧＞サブ画面");
    default: return {};
    }
}

// A 1920 by 1080 screen gives round(1080 / 0.75) = 1440, less than 1920, so the scale is 1440 /
// 1024 = 1.40625. On a wide screen the height sets the limit.
double screen_scale(int screenWidth, int screenHeight) {
    const int h = int(plat::delphi::round(screenHeight / 0.75));
    return std::min(screenWidth, h) / 1024.0;
}

int scaled(int units, double scale) { return int(plat::delphi::round(units * scale)); }

// Order "135246" with widths 160, 170 and 690 for 1, 3 and 5 at scale 1 puts these at 0, 160 and
// 330; 2, 4 and 6 have width 0 and stay hidden.
std::array<SubWindowPlace, 7> place_subwindows(const tgamenstyle& style, double scale) {
    std::array<SubWindowPlace, 7> out{};
    int x = 0;
    for (int i = 0; i < 6 && i < style.order.size(); ++i) {
        const int k = style.order.at(i).digitValue();
        // digitValue gives -1 for a character that is no digit, so this also keeps k inside the
        // arrays.
        if (k < 1 || k > 6) continue;
        const int w = style.width[k];
        SubWindowPlace& p = out[k];
        p.width = scaled(w, scale);
        if (w >= 10) {
            p.left = x;
            p.shown = true;
            // Adding the rounded width makes the next window start exactly where this one ends.
            x += p.width;
        } else {
            p.left = -100;
            p.shown = false;
        }
    }
    return out;
}

// Slot 0 of each array is unused. The widths of each style add up to 1020 units, just under the
// 1024 that screen_scale divides by.
tgamenstyle default_gamenstyle(int no) {
    tgamenstyle s;
    auto set = [&s](const char* order, std::array<int, 7> widths) {
        s.order = QString::fromLatin1(order);
        s.width = widths;
    };
    switch (no) {
    // The same widths as the shipped rules file: the photo input screen needs 690 units.
    case 1: set("231456", {0, 0, 510, 510, 0, 0, 0}); break;      // tree edit
    case 6: set("635124", {0, 0, 0, 160, 0, 690, 170}); break;    // reference drawings
    case 8: set("341256", {0, 0, 0, 300, 720, 0, 0}); break;      // per-folder reordering
    default: set("135246", {0, 160, 0, 170, 0, 690, 0}); break;   // normal input
    }
    s.nnx = {0, 2, 1, 1, 1, 1, 2};
    s.nny = {0, 4, 1, 1, 1, 1, 4};
    return s;
}

std::array<GamenStyleRow, 6> gamenstyle_rows(const tgamenstyle& style) {
    std::array<GamenStyleRow, 6> rows{};
    for (int i = 0; i < 6; ++i) {
        int k = i < style.order.size() ? style.order.at(i).digitValue() : i + 1;
        // A missing or unusable order character falls back to the row's own position, so an empty
        // order lists 1 to 6.
        if (k < 1 || k > 6) k = i + 1;
        GamenStyleRow& r = rows[i];
        r.number = k;
        r.width = QString::number(style.width[k]);
        const bool list = k == kSourceSub || k == kSource2Sub;
        r.nx = list ? QString::number(style.nnx[k]) : QStringLiteral("―");
        r.ny = list ? QString::number(style.nny[k]) : QStringLiteral("―");
    }
    return rows;
}

namespace {

bool integer(const QString& text, int& v) { return plat::delphi::tryStrToInt(text.trimmed(), v); }

}  // namespace

// Goes through all rows once per rule, so the message depends first on the kind of error and only
// then on the row. The first pass proves each width an integer, which lets the later ones read it
// without testing again.
QString check_gamenstyle_rows(const std::array<GamenStyleRow, 6>& rows) {
    int v = 0;
    for (const GamenStyleRow& r : rows)
        if (!integer(r.width, v)) return QStringLiteral("入力エラー。横幅の欄で半角整数でない行があります。");
    for (const GamenStyleRow& r : rows) {
        integer(r.width, v);
        if (v >= 1 && v <= 9)
            return QStringLiteral("横幅の欄には1～9の間の数値を入れてはいけません。\r"
                                  "そのサブ画面を表示するときは10以上の値を入力して下さい。\r"
                                  "そのサブ画面を表示しない場合には0と入力して下さい。");
    }
    for (const GamenStyleRow& r : rows) {
        if (r.number != kSourceSub && r.number != kSource2Sub) continue;
        int nx = 0, ny = 0;
        // nx and ny must be integers even if the sub-window's width is 0; only their range depends
        // on the width.
        if (!integer(r.width, v) || !integer(r.nx, nx) || !integer(r.ny, ny))
            return QStringLiteral("＜写真一覧＞サブ画面や＜参考図一覧＞サブ画面\rの行のnxやnyの欄の入力値が半角整数ではありません。");
    }
    for (const GamenStyleRow& r : rows) {
        if (r.number != kSourceSub && r.number != kSource2Sub) continue;
        int nx = 0, ny = 0;
        integer(r.width, v);
        integer(r.nx, nx);
        integer(r.ny, ny);
        if (v > 0 && (nx < 1 || nx > 20 || ny < 1 || ny > 20))
            return QStringLiteral("＜写真一覧＞サブ画面や＜参考図一覧＞サブ画面の横幅欄に\r"
                                  "10以上の数値を入力した場合には、その行のnxやnyの欄の\r"
                                  "入力値は1～20の範囲内の整数でなければいけません。");
    }
    return {};
}

// Expects rows that passed check_gamenstyle_rows, since conversion results are not tested here. nx
// and ny of the other sub-windows keep their old values, as their cells hold only a dash.
void apply_gamenstyle_rows(const std::array<GamenStyleRow, 6>& rows, tgamenstyle& style) {
    QString order;
    for (const GamenStyleRow& r : rows) {
        order += QString::number(r.number);
        int v = 0;
        integer(r.width, v);
        style.width[r.number] = v;
        if (r.number == kSourceSub || r.number == kSource2Sub) {
            integer(r.nx, v);
            style.nnx[r.number] = v;
            integer(r.ny, v);
            style.nny[r.number] = v;
        }
    }
    style.order = order;
}

// With count 6, run 1 to 2 and drop 5 the result is 0, 3, 4, 1, 2, 5. Arguments out of range, such
// as first = -1 for no selection, give the unchanged order.
std::vector<int> rows_after_run_drop(int count, int first, int last, int drop) {
    std::vector<int> rows(std::max(count, 0));
    for (int i = 0; i < count; ++i) rows[i] = i;
    if (first < 0 || last < first || last >= count || drop < 0 || drop > count) return rows;
    if (drop >= first && drop <= last + 1) return rows;
    std::vector<int> out;
    // Runs one step past the last row, so that drop == count appends the run at the end.
    for (int i = 0; i <= count; ++i) {
        if (i == drop)
            for (int r = first; r <= last; ++r) out.push_back(r);
        if (i < count && (i < first || i > last)) out.push_back(i);
    }
    return out;
}

}  // namespace t4
