// Templates of the photo album layouts: data sheets (rows of labelled values beside or below the
// pictures), the compact landscape sheet and the album pages with ruled captions; then the
// menu's sample pages of the album layouts, built by the layouts themselves from sample photos.
#include "photosheets.h"

#include "pageengine/pagetext.h"
#include "platform/cp932.h"
#include "platform/errorchain.h"
#include "sheet.h"
#include "views/photopages.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <vector>

using namespace templategen;
using viewer::photolayout;

namespace {

const QString kGothic = QStringLiteral("ＭＳ ゴシック");
const QString kMincho = QStringLiteral("ＭＳ 明朝");
constexpr int kRuleGrey = 0xA0A0A0;
constexpr int kRemarkBlue = 0x7F3F00;  // dark blue (Windows order: red in the low byte)

// Width of a text in ems: ASCII and half-width kana take half an em.
double ems(const QString& t) {
    // Mixed text adds up character by character: "参考図1" is 3 + 0.5 = 3.5 ems. Multiplied by the
    // font size in mm this gives the width that drawRows tests against the label column.
    double w = 0;
    for (QChar c : t) w += (c.unicode() < 0x80 || (c.unicode() >= 0xFF61 && c.unicode() <= 0xFF9F)) ? 0.5 : 1.0;
    return w;
}

// w is the paper width in mm; 10 mm stay free at both sides and the rule at 25.5 ends the header
// above kTop, where the slots begin. The header takes number 1 on text layers 7, 8 and 9, and
// Sheet::text fails on a repeated number. albumSlot uses 7/1 and 9/1 itself, so it cannot share a
// page with this header.
void pageHeader(Sheet& s, double w) {
    s.text(7, 1, {10, 9, w - 20, 5.5, QStringLiteral("PHOTO.XML関係データ"), 2, 2, kGothic});
    s.text(8, 1, {10, 19, w - 70, 3.5, QString(), 0, 0, kMincho});
    s.text(9, 1, {w - 55, 19.3, 45, 3.2, QString(), 1, 0, kMincho});
    s.addline(1, {10, 25.5, w - 10, 25.5, 0.3});
}

// Takes a corner and a size, while the rectangle is stored as two corners. The number comes from
// addrect, so nothing may rely on a fixed number for these frames.
void box(Sheet& s, double x, double y, double w, double h, double width) {
    s.addrect(1, {x, y, x + w, y + h, width});
}

// A picture element with its frame drawn just outside it; image numbers follow the calls.
void picture(Sheet& s, double x, double y, double w, double h, int expected) {
    box(s, x - 0.5, y - 0.5, w + 1, h + 1, 0.25);
    // A picture has no number but its place in the list, which image() returns. The caller states
    // the place it relies on, such as slot + 1, so a changed order of calls is caught here instead
    // of swapping frames unnoticed.
    if (s.image({x, y, w, h, QString(), false}) != expected) plat::fail(QStringLiteral("picture %1 out of order").arg(expected));
}

// ---- rows of labelled values ---------------------------------------------------------------

struct Cell {
    // drawRows falls back to shortLabel when label is too wide for the label column.
    QString label, shortLabel;
    // no is the number of the first value line with the slot offset included; further lines of the
    // row take the numbers after it.
    int layer, no;
};
struct Row {
    std::vector<Cell> cells;  // side by side, one line each; a row of several lines has one cell
    int lines = 1;
    // 0 marks a row outside any drawing. Rows of one drawing must follow each other, as drawRows
    // finds the start of a group by comparing with the row before.
    int group = 0;  // drawing k of the slot
};
struct Region {
    double x, y, w, h;
};

// Rows of one photo of a data sheet, from the element numbers the layout writes.
std::vector<Row> sheetRows(const viewer::photosheetelements& sp, int s, int mode, bool combine) {
    const int o = sp.slotoffset(s, mode);
    const int L = sp.layer;
    std::vector<Row> rows;
    // one() takes a number that already includes o, while cell() below adds o itself; mixing them
    // up would move a value to another slot's elements. Layer 0 stands for the sheet's own layer
    // L.
    const auto one = [&](const QString& label, const QString& shortLabel, int no, int lines = 1, int layer = 0) {
        rows.push_back({{{label, shortLabel, layer ? layer : L, no}}, lines, 0});
    };
    const auto cell = [&](const QString& label, const QString& shortLabel, int no) { return Cell{label, shortLabel, L, no + o}; };
    // combine puts short values side by side: serial and media number share a row, the five
    // classification values take two rows, and date and representative mark share one. That saves
    // five lines a photo. The element numbers are the same either way, only the places change.
    if (combine) {
        rows.push_back({{cell(QStringLiteral("シリアル番号"), QStringLiteral("番号"), sp.serial),
                         cell(QStringLiteral("メディア番号"), QStringLiteral("メディア"), sp.media)}});
    } else {
        one(QStringLiteral("シリアル番号"), QStringLiteral("番号"), sp.serial + o);
    }
    one(QStringLiteral("写真ファイル名"), QStringLiteral("ファイル名"), sp.filename + o);
    one(QStringLiteral("写真ファイル日本語名"), QStringLiteral("日本語名"), sp.japanesename + o, sp.japanesenamelines);
    if (!combine) one(QStringLiteral("メディア番号"), QStringLiteral("メディア"), sp.media + o);
    // The numbers from kubun on run without gaps: five classification values, the lines of the
    // title, then the spare field. With titlelines = 2 the title takes k0 + 5 and k0 + 6 and the
    // spare field k0 + 7.
    const int k0 = sp.kubun;
    if (combine) {
        rows.push_back({{cell(QStringLiteral("写真-大分類"), QStringLiteral("大分類"), k0),
                         cell(QStringLiteral("写真区分"), QStringLiteral("区分"), k0 + 1)}});
        rows.push_back({{cell(QStringLiteral("工種"), QStringLiteral("工種"), k0 + 2), cell(QStringLiteral("種別"), QStringLiteral("種別"), k0 + 3),
                         cell(QStringLiteral("細別"), QStringLiteral("細別"), k0 + 4)}});
    } else {
        one(QStringLiteral("写真-大分類"), QStringLiteral("大分類"), k0 + o);
        one(QStringLiteral("写真区分"), QStringLiteral("区分"), k0 + 1 + o);
        one(QStringLiteral("工種"), QStringLiteral("工種"), k0 + 2 + o);
        one(QStringLiteral("種別"), QStringLiteral("種別"), k0 + 3 + o);
        one(QStringLiteral("細別"), QStringLiteral("細別"), k0 + 4 + o);
    }
    one(QStringLiteral("写真タイトル"), QStringLiteral("タイトル"), k0 + 5 + o, sp.titlelines);
    one(QStringLiteral("工種区分予備"), QStringLiteral("区分予備"), k0 + 5 + sp.titlelines + o);
    one(QStringLiteral("撮影箇所"), QStringLiteral("撮影箇所"), sp.kasyo + o, sp.kasyolines);
    if (combine) {
        rows.push_back({{cell(QStringLiteral("撮影年月日"), QStringLiteral("撮影日"), sp.date),
                         cell(QStringLiteral("代表写真"), QStringLiteral("代表"), sp.daihyou)}});
    } else {
        one(QStringLiteral("撮影年月日"), QStringLiteral("撮影日"), sp.date + o);
        one(QStringLiteral("代表写真"), QStringLiteral("代表写真"), sp.daihyou + o);
    }
    one(QStringLiteral("施工管理値"), QStringLiteral("管理値"), sp.kanriti + o, sp.kanritilines);
    one(QStringLiteral("請負者説明文"), QStringLiteral("説明文"), sp.setumei + o, sp.setumeilines);
    // Layer 10 holds one text a photo, so its number counts slots and does not use o.
    one(QStringLiteral("付加情報"), QStringLiteral("付加情報"), 1 + s, 1, 10);
    const int DL = sp.drawinglayer;
    // The slot offset applies to the drawings only when they share layer L with the other values;
    // on a layer of their own they are numbered without it.
    const int dO = DL == L ? o : 0;
    for (int k = 1; k <= sp.maxdrawings; ++k) {
        // k starts at 1, so the numbers in sp lie one step before those of the first drawing. With
        // a step of 10, drawing 1 would have drawingfile + 10 and drawing 2 drawingfile + 20.
        const int b = sp.drawingstep * k + dO;
        const QString n = sp.maxdrawings > 1 ? QString::number(k) : QString();
        rows.push_back({{{QStringLiteral("参考図%1ファイル名").arg(n), QStringLiteral("参考図%1").arg(n), DL, sp.drawingfile + b}}, 1, k});
        rows.push_back({{{QStringLiteral("参考図日本語名"), QStringLiteral("日本語名"), DL, sp.drawingname + b}}, sp.drawingnamelines, k});
        rows.push_back({{{QStringLiteral("参考図タイトル"), QStringLiteral("タイトル"), DL, sp.drawingtitle + b}}, 1, k});
        rows.push_back({{{QStringLiteral("付加情報予備"), QStringLiteral("予備"), DL, sp.drawingyobi + b}}, sp.drawingyobilines, k});
    }
    return rows;
}

struct Placed {
    size_t region;
    double y;
};

// Places rows in the regions in order (a row, and the rows of a drawing, never split), at the
// largest pitch up to maxPitch that fits, and draws labels, value texts and rules. groupLine(k) gives the line
// (layer, number) crossing the value cells of drawing k, drawn where the drawing starts.
void drawRows(Sheet& s, const std::vector<Row>& rows, const std::vector<Region>& regions, double labelW,
              double maxPitch, const std::function<std::pair<int, int>(int)>& groupLine = {}) {
    // The same fill runs with a null out to test a pitch and with a list to record where each row
    // lands, so the test and the drawing cannot disagree. It returns false when rows are left over
    // after the last region.
    const auto place = [&](double pitch, std::vector<Placed>* out) {
        size_t r = 0;
        for (size_t g = 0; g < regions.size() && r < rows.size(); ++g) {
            double y = regions[g].y;
            // The small allowance keeps a row that fills the region exactly from being pushed out
            // by rounding, since the heights come from divisions.
            const double bottom = regions[g].y + regions[g].h + 1e-6;
            // A row that does not fit ends the region even if a shorter one behind it would fit.
            // This keeps the rows in order, and the rest of the region stays blank.
            while (r < rows.size() && y + rows[r].lines * pitch <= bottom) {
                // A drawing's rows start a new region rather than split.
                if (rows[r].group > 0 && (r == 0 || rows[r - 1].group != rows[r].group) && y > regions[g].y) {
                    // All lines of the drawing are counted before its first row is placed. With 7
                    // lines at a pitch of 5 and 30 mm left, the 35 mm needed do not fit and
                    // filling goes on in the next region. At the top of a region the test is
                    // skipped, so an empty region is not passed over.
                    int lines = 0;
                    for (size_t q = r; q < rows.size() && rows[q].group == rows[r].group; ++q) lines += rows[q].lines;
                    if (y + lines * pitch > bottom) break;
                }
                if (out) out->push_back({g, y});
                y += rows[r].lines * pitch;
                ++r;
            }
        }
        return r == rows.size();
    };
    // The pitch goes down in steps of 0.05 mm until the rows fit or it reaches about 3.3. One
    // pitch serves the whole call, so slots with the same rows and regions come out alike.
    double p = maxPitch;
    while (p > 3.3 && !place(p, nullptr)) p -= 0.05;
    std::vector<Placed> at;
    // The loop above can also end at its lower limit without a fit, so the result of this last
    // fill decides.
    if (!place(p, &at)) plat::fail(QStringLiteral("%1 rows do not fit in %2 regions").arg(rows.size()).arg(regions.size()));
    // The font sizes follow the pitch, cut to tenths of a millimetre and held within limits. A
    // pitch of 4.0 gives values of 2.8 (from 2.88) and labels of 2.6 (from 2.64); at 5.0 both
    // stand at their upper limits, 3.2 and 3.0.
    const double fv = std::clamp(std::floor(p * 0.72 * 10) / 10, 2.5, 3.2);
    const double fl = std::clamp(std::floor(p * 0.66 * 10) / 10, 2.5, 3.0);
    for (const Region& g : regions) box(s, g.x, g.y, g.w, g.h, 0.2);
    // The height that the rows of one drawing take in the region where it starts.
    struct Span {
        size_t region;
        double top, bottom;
    };
    std::map<int, Span> groups;
    for (size_t r = 0; r < rows.size(); ++r) {
        const Row& row = rows[r];
        const Region& g = regions[at[r].region];
        const double y = at[r].y, h = row.lines * p;
        // A row that ends at the bottom of the region gets no rule, because the frame already runs
        // there.
        if (y + h < g.y + g.h - 0.01) s.addline(1, {g.x, y + h, g.x + g.w, y + h, 0.1});
        // Cells of a row are equally wide and each has its own label column. Three cells in 190 mm
        // get 63.3 mm each; with labelW = 30 and the margins, 31.7 mm remain for the value.
        const double cw = g.w / row.cells.size();
        for (size_t c = 0; c < row.cells.size(); ++c) {
            const Cell& cell = row.cells[c];
            const double cx = g.x + c * cw;
            if (c > 0) s.addline(1, {cx, y, cx, y + h, 0.15});
            s.addline(1, {cx + labelW, y, cx + labelW, y + h, 0.1});
            // The label has 0.8 mm free on both sides. With labelW = 15 it may take 13.4 mm: at a
            // size of 2.5, "写真ファイル日本語名" needs 25 mm and gives way to "日本語名" with 10 mm.
            const QString label = ems(cell.label) * fl <= labelW - 1.6 ? cell.label : cell.shortLabel;
            // A short label that is still too wide does not stop the run; it is only reported.
            if (ems(label) * fl > labelW - 1.6)
                std::fprintf(stderr, "note: label %s squeezed\n", qPrintable(label));
            s.label(2, {cx + 0.8, y + (p - fl) / 2, labelW - 1.6, fl, label, 0, 0, kGothic});
            // Each line of a long value is an element of its own, centred in its line of height p.
            // The text stays empty in the template.
            for (int i = 0; i < row.lines; ++i)
                s.text(cell.layer, cell.no + i, {cx + labelW + 0.8, y + i * p + (p - fv) / 2, cw - labelW - 1.6, fv, QString(), 0, 0, kMincho});
        }
        if (row.group > 0) {
            // Rows that fall in a later region do not lengthen the span, so the crossing line
            // stays within one region.
            auto it = groups.find(row.group);
            if (it == groups.end())
                groups[row.group] = {at[r].region, y, y + h};
            else if (it->second.region == at[r].region)
                it->second.bottom = y + h;
        }
    }
    // Sheets that have no drawing rows, such as the compact one, pass no function and are finished
    // here.
    if (!groupLine) return;
    for (const auto& [k, span] : groups) {
        const Region& g = regions[span.region];
        const auto [layer, no] = groupLine(k);
        // Runs diagonally from the upper left of the value cells to the lower right of the
        // drawing's last row. The caller fixes the number, and Sheet::line fails if two drawings
        // get the same one.
        s.line(layer, no, {g.x + labelW, span.top, g.x + g.w, span.bottom, 0.1});
    }
}

// Splits the area into n regions of equal width and full height, from left to right, which is also
// the order in which drawRows fills them.
std::vector<Region> columns(double x, double y, double w, double h, int n) {
    std::vector<Region> out;
    for (int i = 0; i < n; ++i) out.push_back({x + i * w / n, y, w / n, h});
    return out;
}

// ---- data sheets -------------------------------------------------------------------------

struct SheetGeometry {
    double paperw, paperh;
    int slotcolumns;  // slotCount side by side
    int columns;      // value columns of a slot
    double labelW;
    bool combine = false;
    // 0 means a sheet without pictures, where the values take the full width of the slot.
    double picturew = 0;  // picture at the slot's left, 4:3
    double maxPitch = 5.0;
};

// The gap between slots above each other is kGap, between slot columns twice that.
constexpr double kTop = 28, kGap = 2;

QString dataSheet(photolayout layout, const SheetGeometry& geo) {
    const viewer::photosheetelements sp = *viewer::photo_sheet_elements(layout);
    Sheet s(geo.paperw, geo.paperh);
    pageHeader(s, geo.paperw);
    const int slotCount = viewer::photo_layout_capacity(layout);
    // The number of slots must be a multiple of slotcolumns. The division gives the slots of one
    // column, and left-over slots would open a further column beyond the planned width.
    const int rowsOfSlots = slotCount / geo.slotcolumns;
    // 10 mm stay free at each side and 7 mm at the bottom, so A4 in portrait leaves 190 by 262 mm.
    // On paper 420 mm wide, two slot columns get (400 - 4) / 2 = 198 mm each.
    const double W = geo.paperw - 20, H = geo.paperh - 7 - kTop;
    const double sw = (W - (geo.slotcolumns - 1) * 2 * kGap) / geo.slotcolumns;
    const double sh = (H - (rowsOfSlots - 1) * kGap) / rowsOfSlots;
    for (int slot = 0; slot < slotCount; ++slot) {
        // Slots run down one column before the next begins. With 10 slots in 2 columns on paper
        // 420 by 297, slot 7 is in column 1 at place 2: x = 10 + 202 = 212 and y = 28 + 2 * 52.8 =
        // 133.6.
        const double x = 10 + (slot / rowsOfSlots) * (sw + 2 * kGap);
        const double y = kTop + (slot % rowsOfSlots) * (sh + kGap);
        double dx = x, dw = sw;
        if (geo.picturew > 0) {
            const double ph = geo.picturew * 0.75;
            picture(s, x + 1.5, y + (sh - ph) / 2, geo.picturew, ph, slot + 1);
            // The 3 mm are the margins of 1.5 mm on both sides of the picture.
            dx = x + geo.picturew + 3;
            dw = sw - geo.picturew - 3;
        }
        box(s, x, y, sw, sh, 0.35);
        // The crossing lines are numbered through the whole sheet, maxdrawings for each slot: with
        // 2 drawings a slot, drawing 2 of slot 1 gets linefirst + 3.
        drawRows(s, sheetRows(sp, slot, 0, geo.combine), columns(dx, y, dw, sh, geo.columns), geo.labelW, geo.maxPitch,
                 [&](int k) { return std::make_pair(sp.linelayer, sp.linefirst + sp.maxdrawings * slot + k - 1); });
    }
    return s.templateLine();
}

// Two photos with pictures, a page in portrait: picture and the short values side by side,
// the long values below across the slot. mirrored puts the picture on the right.
QString twoPhotoSheet(int mode) {
    const viewer::photosheetelements sp = *viewer::photo_sheet_elements(photolayout::A4tate2p);
    Sheet s(210, 297);
    pageHeader(s, 210);
    // 262 mm is the height left on the page, 297 - 28 - 7, so each slot is 130 mm high.
    const double sh = (262 - kGap) / 2, pw = 84, ph = 63;
    for (int slot = 0; slot < 2; ++slot) {
        const double y = kTop + slot * (sh + kGap);
        // Mode 2 mirrors the slot: the picture moves from x = 11.5 to 114.5, 1.5 mm inside the
        // right edge at 200, and the values beside it start at 10 instead of 97.
        const double px = mode == 2 ? 200 - 1.5 - pw : 11.5;
        picture(s, px, y + 1.5, pw, ph, slot + 1);
        box(s, 10, y, 190, sh, 0.35);
        const double bx = mode == 2 ? 10 : 10 + pw + 3;
        // The region beside the picture (103 by 66 mm) is filled before the one across the slot
        // (190 by 64 mm), so the order of the rows decides which values stand beside the picture.
        const std::vector<Region> regions{{bx, y, 190 - pw - 3, ph + 3}, {10, y + ph + 3, 190, sh - ph - 3}};
        drawRows(s, sheetRows(sp, slot, mode, false), regions, 24, 5.0,
                 [&](int k) { return std::make_pair(sp.linelayer, sp.linefirst + sp.maxdrawings * slot + k - 1); });
    }
    return s.templateLine();
}

// One photo a page: the picture, its drawings at the right and the values below.
QString onePhotoSheet(photolayout layout) {
    const viewer::photosheetelements sp = *viewer::photo_sheet_elements(layout);
    Sheet s(210, 297);
    pageHeader(s, 210);
    picture(s, 10.5, 29.5, 135, 101.25, 1);
    const double dx = 150, dw = 50, dh = 37.5;
    for (int k = 1; k <= sp.maxdrawings; ++k) {
        // Drawings follow in steps of 46.5 mm. The first picture ends at 71 and the second at
        // 117.5, above the values at 135; a third would end at 164 and run into them.
        const double y = 29 + (k - 1) * (dh + 9);
        // 0xFF10 is the full-width zero, so this yields a digit for k up to 9.
        const QString caption = sp.maxdrawings > 1 ? QStringLiteral("参考図%1").arg(QChar(0xFF10 + k)) : QStringLiteral("参考図");
        s.label(2, {dx, y, dw, 3.0, caption, 0, 2, kGothic});
        // The photo is picture 1, so drawing k is picture k + 1.
        picture(s, dx, y + 4.5, dw, dh, k + 1);
    }
    const double y0 = 135, h = 290 - y0;
    const int cols = layout == photolayout::A4tate1p ? 2 : 1;
    drawRows(s, sheetRows(sp, 0, 0, false), columns(10, y0, 190, h, cols), cols == 2 ? 26 : 34, 6.0,
             [&](int k) { return std::make_pair(sp.linelayer, sp.linefirst + k - 1); });
    return s.templateLine();
}

// Two photos on landscape A4, each with its values below in one column.
QString compactSheet() {
    Sheet s(297, 210);
    pageHeader(s, 297);
    // Each half is (277 - 4) / 2 = 136.5 mm wide, which leaves 8.25 mm on both sides of the
    // centred picture.
    const double sw = (277 - 2 * kGap) / 2, pw = 120, ph = 90;
    for (int slot = 0; slot < 2; ++slot) {
        const double x = 10 + slot * (sw + 2 * kGap);
        const int o = viewer::kYoko2pSlotStep * slot;
        picture(s, x + (sw - pw) / 2, kTop + 1.5, pw, ph, slot + 1);
        // Both labels are the same because none needs shortening: the longest has 10 ems, 30 mm at
        // a size of 3.0, and the column of 36 mm offers 34.4.
        const auto r = [&](const char16_t* label, int no) {
            return Row{{{QString::fromUtf16(label), QString::fromUtf16(label), 7, no + o}}, 1, 0};
        };
        // The 14 rows need 77 mm at the full pitch of 5.5 and have 81 mm. No row uses number 33;
        // templateLine puts an empty text there, so 34 keeps its number.
        const std::vector<Row> rows{r(u"写真ファイル名", 20), r(u"写真ファイル日本語名", 21), r(u"シリアル番号", 22),
                                    r(u"メディア番号", 23),   r(u"大分類／写真区分", 24),     r(u"工種／種別／細別", 25),
                                    r(u"写真タイトル", 26),   r(u"工種区分予備", 27),         r(u"参考図数", 28),
                                    r(u"代表写真", 29),       r(u"撮影年月日", 30),           r(u"撮影箇所", 31),
                                    r(u"施工管理値", 32),     r(u"請負者説明文", 34)};
        const double y0 = kTop + ph + 4;
        box(s, x, kTop, sw, 203 - kTop, 0.35);
        drawRows(s, rows, {{x, y0, sw, 203 - y0}}, 36, 5.5);
    }
    return s.templateLine();
}

// ---- album pages -------------------------------------------------------------------------

// One album slot: the picture at the left, the caption lines ruled at the right.
void albumSlot(Sheet& s, int slot, double x, double y, double w, double h) {
    const double pw = 88, ph = 66;
    picture(s, x + 0.5, y + (h - ph) / 2, pw, ph, slot + 1);
    const double cx = x + pw + 4, cw = w - pw - 4;
    box(s, cx, y, cw, h, 0.3);
    // Row 0 holds the first element and a text of layer 5, row 1 another of layer 5, the next rows
    // the other elements and row 17 the text of layer 9. In a slot 87.67 mm high each row has 4.87
    // mm.
    const int rows = 18;
    const double p = h / rows, f = 2.6, dy = (p - f) / 2;
    const int e = 1 + viewer::kAlbumSlotElements * slot;
    const auto at = [&](int row) { return y + row * p + dy; };
    const double noW = 22;
    s.text(7, e, {cx + 1, at(0), noW - 2, f, QString(), 0, 2, kGothic});
    s.addline(1, {cx + noW, y, cx + noW, y + p, 0.1});
    // Layer 5 has two texts a slot: 1 and 2 for slot 0, 3 and 4 for slot 1.
    s.text(5, 1 + 2 * slot, {cx + noW + 1, at(0), cw - noW - 2, f, QString(), 0, 0, kGothic});
    s.text(5, 2 + 2 * slot, {cx + 1, at(1), cw - 2, f, QString(), 0, 0, kMincho});
    // Element 1 already stands in row 0. The last element must stay above row 17, so a larger
    // kAlbumSlotElements would need more rows.
    for (int n = 2; n <= viewer::kAlbumSlotElements; ++n) {
        // Elements 2..16 on rows 2..16: title, kinds, place, date, two control values, remarks.
        const int row = n;
        s.text(7, e + n - 1, {cx + 1, at(row), cw - 2, f, QString(), 0, n == 2 ? 2 : 0, n == 2 ? kGothic : kMincho,
                              n >= 9 ? kRemarkBlue : 0});
    }
    s.text(9, 1 + slot, {cx + 1, at(17), cw - 2, f, QString(), 1, 0, kGothic});
    for (int r = 1; r < rows; ++r) {
        // Rule r is the upper edge of row r. The black ones part the blocks; rule 9, for one, runs
        // above the first blue row.
        const bool strong = r == 2 || r == 7 || r == 9 || r == 17;
        s.addline(1, {cx, y + r * p, cx + cw, y + r * p, strong ? 0.15 : 0.05, strong ? 0 : kRuleGrey});
    }
}

QString albumA4(bool evenPage) {
    Sheet s(210, 297);
    // The side margins of 22 and 10 mm change places on even pages: 22 + 178 ends at 200, 10 + 178
    // at 188. Three slots of 87.67 mm with two gaps of 5 mm end at 285.
    const double x = evenPage ? 10 : 22, w = 178, top = 12, h = (285 - top - 2 * 5) / 3;
    for (int slot = 0; slot < 3; ++slot) albumSlot(s, slot, x, top + slot * (h + 5), w, h);
    return s.templateLine();
}

QString albumA3() {
    Sheet s(420, 297);
    const double w = 178, top = 12, h = (285 - top - 2 * 5) / 3;
    // Slots 0 to 2 go down the left half and 3 to 5 down the right. The right half ends at 220 +
    // 178 = 398, so 22 mm stay free at both outer edges.
    for (int slot = 0; slot < 6; ++slot) albumSlot(s, slot, slot < 3 ? 22 : 220, top + (slot % 3) * (h + 5), w, h);
    return s.templateLine();
}

// ---- sample pages ------------------------------------------------------------------------

viewer::tsdata samplePhoto(int n, const char16_t* jname, const char16_t* kubun, const char16_t* kousyu,
                           const char16_t* syubetu, const char16_t* title, const char16_t* kasyo, const char16_t* date,
                           const char16_t* kanri, const char16_t* setumei, bool daihyou) {
    viewer::tsdata p;
    p.serialbangou = n;
    p.mediabangou = 1;
    // The number is padded to seven digits, so n = 1 gives P0000001.JPG.
    p.syasinfilemei = QStringLiteral("P%1.JPG").arg(n, 7, 10, QLatin1Char('0'));
    p.syasinfilenihongomei = QString::fromUtf16(jname);
    p.syasindaibunrui = QStringLiteral("工事");
    p.syasinkubun = QString::fromUtf16(kubun);
    p.kousyu = QString::fromUtf16(kousyu);
    p.syubetu = QString::fromUtf16(syubetu);
    p.syasintitle = QString::fromUtf16(title);
    p.satueikasyo = QString::fromUtf16(kasyo);
    p.satueinengappi = QString::fromUtf16(date);
    p.sekoukanriti = QString::fromUtf16(kanri);
    p.ukeoisyasetumeibun = QString::fromUtf16(setumei);
    if (daihyou) p.daihyousyasin = QStringLiteral("1");
    p.teisyutuhindosyasin = QStringLiteral("1");
    return p;
}

std::vector<viewer::tsdata> samplePhotos() {
    std::vector<viewer::tsdata> v;
    // The six photos fill two album pages of three slots or one of six, which covers the pages
    // that writePhotoTemplates asks for. With fewer than four, page 2 could not be built.
    v.push_back(samplePhoto(1, u"着手前全景.jpg", u"着手前及び完成写真", u"護岸工", u"ブロック積工", u"着手前　全景",
                            u"No.10+5.0　左岸", u"2019-04-08", u"", u"上流側より撮影", true));
    v.push_back(samplePhoto(2, u"床掘り状況.jpg", u"施工状況写真", u"作業土工", u"床掘り", u"床掘り状況", u"No.11　左岸",
                            u"2019-04-15", u"床掘り深さ　設計1.50m　実測1.52m", u"", false));
    // One object serves both drawings, as push_back stores a copy and later changes do not reach
    // the first photo. A field the second drawing should not inherit has to be cleared. v.back()
    // is the photo added last, so a drawing must be attached before the next photo is added.
    viewer::tfukajyouhou f;
    f.sankouzufilemei = QStringLiteral("D0000001.JPG");
    f.sankouzufilenihongomei = QStringLiteral("護岸標準断面図.jpg");
    f.sankouzutitle = QStringLiteral("護岸工標準断面図");
    f.fukajyouhouyobi = QStringLiteral("床掘り位置を朱書き");
    v.back().fukajyouhou.push_back(f);
    v.push_back(samplePhoto(3, u"基礎砕石厚.jpg", u"品質管理写真", u"護岸工", u"基礎工", u"基礎砕石　厚さ測定", u"No.12　左岸",
                            u"2019-04-18", u"厚さ　設計200mm　実測205mm", u"検測状況", false));
    v.push_back(samplePhoto(4, u"ブロック据付.jpg", u"施工状況写真", u"護岸工", u"ブロック積工", u"ブロック据付状況",
                            u"No.12+10.0　左岸", u"2019-05-09", u"", u"", false));
    f.sankouzufilemei = QStringLiteral("D0000002.JPG");
    f.sankouzufilenihongomei = QStringLiteral("ブロック割付図.jpg");
    f.sankouzutitle = QStringLiteral("ブロック割付図");
    f.fukajyouhouyobi.clear();
    v.back().fukajyouhou.push_back(f);
    v.push_back(samplePhoto(5, u"裏込材.jpg", u"出来形管理写真", u"護岸工", u"ブロック積工", u"裏込材　厚さ", u"No.13　左岸",
                            u"2019-05-14", u"裏込厚　設計300mm　実測310mm", u"", false));
    v.push_back(samplePhoto(6, u"完成全景.jpg", u"着手前及び完成写真", u"護岸工", u"ブロック積工", u"完成　全景",
                            u"No.10+5.0　左岸", u"2019-06-28", u"", u"着手前と同位置より撮影", true));
    return v;
}

// Page `page` of a layout built from the sample photos, its pictures left empty.
QString samplePage(const QString& folder, photolayout layout, int mode, int page) {
    // The folder and its contents are deleted when tmp goes out of scope, so the delivery exists
    // only while the page is built.
    QTemporaryDir tmp;
    if (!tmp.isValid()) plat::fail(QStringLiteral("no temporary folder"));
    viewer::deliverystate d;
    d.programfolder = tmp.path();
    d.deliveryfolder = tmp.path() + QStringLiteral("/Disk1");
    QDir().mkpath(d.deliveryfolder + QStringLiteral("/photo/pic"));
    QDir().mkpath(d.deliveryfolder + QStringLiteral("/photo/dra"));
    d.xmlphotofunc.xmlsdata = samplePhotos();
    for (const viewer::tsdata& p : d.xmlphotofunc.xmlsdata) {
        // Opening for writing creates an empty file, which is enough for the name to exist in the
        // delivery folder when the layout is built. The unnamed QFile closes it at the end of the
        // statement.
        QFile(d.deliveryfolder + QStringLiteral("/photo/pic/") + p.syasinfilemei).open(QIODevice::WriteOnly);
        for (const viewer::tfukajyouhou& f : p.fukajyouhou)
            QFile(d.deliveryfolder + QStringLiteral("/photo/dra/") + f.sankouzufilemei).open(QIODevice::WriteOnly);
    }
    pe::Engine e;
    // The layout is built with the templates in folder, so these must have been written before.
    // The page count is looked at only after the build has succeeded.
    if (!viewer::prepare_photo_layout_from(d, e, folder, layout, mode) || e.store.pagecount < page)
        plat::fail(QStringLiteral("sample page %1 not built").arg(page));
    pe::Page* p = e.store.page(page);
    // Pictures count from 1. The names have to be cleared before the page is turned into text, as
    // the files behind them vanish with tmp.
    for (int k = 1; k <= p->gazou->nnsuu(); ++k) p->gazou->nn(k)->filename.clear();
    return pe::make_string_from_byougagamen(e.store, page) + QStringLiteral("$#&$dumystring");
}

}  // namespace

namespace templategen {

bool writePhotoTemplates(const QString& folder) {
    using L = photolayout;
    const auto name = [](L layout, int mode, int page) { return viewer::photo_layout_template(layout, mode, page); };
    try {
        // Every template is built before the first is written, so a plat::Error in one of them
        // leaves the folder as it was. The values in braces fill SheetGeometry in order: {210,
        // 297, 1, 3, 15, false, 44, 5.0} is portrait A4 with one slot column, three value columns,
        // labels of 15 mm, no combined rows, a picture 44 mm wide and a pitch of at most 5 mm.
        std::vector<std::pair<QString, QString>> files{
            {name(L::A4tate1p, 0, 1), onePhotoSheet(L::A4tate1p)},
            {name(L::A4tate1pm, 0, 1), onePhotoSheet(L::A4tate1pm)},
            {name(L::A4yoko2p, 0, 1), compactSheet()},
            {name(L::A4tate2p, 1, 1), twoPhotoSheet(1)},
            {name(L::A4tate2p, 2, 1), twoPhotoSheet(2)},
            {name(L::A4tate3p, 2, 1), albumA4(false)},
            {name(L::A4tate3p, 2, 2), albumA4(true)},
            {name(L::A4tate5p, 0, 1), dataSheet(L::A4tate5p, {210, 297, 1, 3, 15, false, 44, 5.0})},
            {name(L::A3yoko6p, 1, 1), albumA3()},
            {name(L::A3yoko10p, 0, 1), dataSheet(L::A3yoko10p, {420, 297, 2, 3, 15, false, 48, 5.0})},
            {name(L::A4tate2, 0, 1), dataSheet(L::A4tate2, {210, 297, 1, 1, 30, true, 0, 5.0})},
            {name(L::A4tate5, 0, 1), dataSheet(L::A4tate5, {210, 297, 1, 3, 17, false, 0, 5.0})},
            {name(L::A3yoko5, 0, 1), dataSheet(L::A3yoko5, {420, 297, 1, 3, 24, false, 0, 5.0})},
            {name(L::A3yoko10, 0, 1), dataSheet(L::A3yoko10, {420, 297, 2, 3, 17, false, 0, 5.0})},
        };
        bool ok = true;
        // The write stands before && ok, so one failed file does not keep the others from being
        // written.
        for (const auto& [file, line] : files) ok = writeTemplateFile(folder, file, line) && ok;
        // The samples below are built from these files, so a missing one ends the run here.
        if (!ok) return false;
        // The menu's previews of the album layouts; sample 2 and 4 show an even page.
        for (int mode = 1; mode <= 4; ++mode)
            ok = writeTemplateFile(folder, QStringLiteral("A4縦-PHOTO_P23Psample%1.XML.dvrt").arg(mode),
                       samplePage(folder, L::A4tate3p, mode, mode % 2 == 0 ? 2 : 1)) && ok;
        for (int mode = 1; mode <= 2; ++mode)
            ok = writeTemplateFile(folder, QStringLiteral("A3横-PHOTO_P26P.XMLsample%1.dvrt").arg(mode), samplePage(folder, L::A3yoko6p, mode, 1)) &&
                 ok;
        return ok;
    } catch (const plat::Error& e) {
        // An error while a sample is built also ends here; the templates already written stay in
        // the folder.
        std::fprintf(stderr, "photo templates: %s\n", qPrintable(e.message()));
        return false;
    }
}

}  // namespace templategen
