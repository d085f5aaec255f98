// Templates of the document views: drawing lists, table pages, CD labels, the file-link list,
// and the menu's sample pages built from them with sample data.
#include "documentsheets.h"

#include "pageengine/pagetext.h"
#include "platform/cp932.h"
#include "platform/errorchain.h"
#include "sheet.h"
#include "views/drawingview.h"
#include "views/labelview.h"
#include "views/tableview.h"

#include <array>
#include <cstdio>
#include <vector>

using namespace templategen;

namespace {

const QString kGothic = QStringLiteral("ＭＳ ゴシック");
const QString kMincho = QStringLiteral("ＭＳ 明朝");

// Title, work name and page counter of a page of width w.
void pageHeader(Sheet& s, double w, const QString& title = {}) {
    // The header takes text number 1 on layers 7, 8 and 9, so page content on those layers has to
    // start at 2. For w = 210 the work name ends at 150 and the counter runs from 155 to 200; for
    // w = 420 they end at 360 and 410, because both are measured from the right edge.
    s.text(7, 1, {10, 9, w - 20, 5.5, title, 2, 2, kGothic});
    s.text(8, 1, {10, 19, w - 70, 3.5, QString(), 0, 0, kMincho});
    s.text(9, 1, {w - 55, 19.3, 45, 3.2, QString(), 1, 0, kMincho});
    s.addline(1, {10, 25.5, w - 10, 25.5, 0.3});
}

// ---- table pages -------------------------------------------------------------------------

constexpr double kL = 8, kR = 202, kCol2 = viewer::kSecondColumnMm, kSep = 100;
// Each date takes a label cell and a value cell: the first runs from kCol2 to kSep, the second has
// its label from kSep to kB and value to kC, the third its label from kC to kD and value to kR.
constexpr double kB = 120, kC = 150, kD = 170;  // cells of the date row

QString tableFirstPage() {
    Sheet s(210, 297);
    pageHeader(s, 210);
    const double y = 240;  // the prototypes' own place; the views set their rows
    s.text(7, 2, {kL, y, 120, 3.2, QStringLiteral("【見出し】"), 0, 2, kGothic});
    s.text(7, 3, {kL + 1, y + 5, kCol2 - kL - 2, 2.7, QStringLiteral("項目"), 0, 0, kGothic});
    s.text(7, 4, {kCol2 + 1, y + 10, kSep - kCol2 - 2, 2.6, QStringLiteral("細目"), 0, 0, kGothic});
    s.text(7, 5, {kCol2 + 1, y + 15, 20, 2.7, QString(), 0, 0, kGothic});
    s.text(7, 6, {kSep + 1, y + 15, kB - kSep - 2, 2.7, QStringLiteral("受理日付"), 0, 0, kGothic});
    s.text(7, 7, {kC + 1, y + 15, kD - kC - 2, 2.7, QStringLiteral("完了日付"), 0, 0, kGothic});
    s.text(8, 2, {kCol2 + 1, y + 5, kR - kCol2 - 2, 2.8, QString(), 0, 0, kMincho});
    s.text(7, 8, {kCol2 + 1, y + 20, 50, 2.8, QString(), 0, 0, kMincho});
    s.text(7, 9, {kCol2 + 1, y + 25, 50, 2.8, QString(), 0, 0, kMincho});
    s.text(7, 10, {kCol2 + 1, y + 15, kSep - kCol2 - 2, 2.8, QStringLiteral("発行日付の値"), 0, 0, kMincho});
    s.text(7, 11, {kB + 1, y + 15, kC - kB - 2, 2.8, QStringLiteral("受理日付の値"), 0, 0, kMincho});
    s.text(7, 12, {kD + 1, y + 15, kR - kD - 2, 2.8, QStringLiteral("完了日付の値"), 0, 0, kMincho});
    s.text(7, 13, {kSep + 1, y + 10, kR - kSep - 2, 2.8, QStringLiteral("細目の値"), 0, 0, kMincho});
    // Line numbers by role: 1 is the heavy rule under the caption, 2 the second column's edge, 3
    // and 4 the outer sides, 5 a row separator, 6 the rule at 290 near the page foot, and 7 to 12
    // further column edges. The uprights run from y + 4.5 to y + 30 so that they span the
    // prototype rows.
    s.line(7, 1, {kL, y + 4.5, kR, y + 4.5, 0.3});
    s.line(7, 2, {kCol2, y + 4.5, kCol2, y + 30, 0.15});
    s.line(7, 3, {kL, y + 4.5, kL, y + 30, 0.3});
    s.line(7, 4, {kR, y + 4.5, kR, y + 30, 0.3});
    s.line(7, 5, {kL, y + 9, kR, y + 9, 0.1});
    s.line(7, 6, {kL, 290, kR, 290, 0.1});
    s.line(7, 7, {60, y + 4.5, 60, y + 30, 0.1});
    s.line(7, 8, {80, y + 4.5, 80, y + 30, 0.1});
    s.line(7, 9, {kSep, y + 4.5, kSep, y + 30, 0.1});
    s.line(7, 10, {kB, y + 4.5, kB, y + 30, 0.1});
    s.line(7, 11, {kC, y + 4.5, kC, y + 30, 0.1});
    s.line(7, 12, {kD, y + 4.5, kD, y + 30, 0.1});
    return s.templateLine();
}

QString tableNextPage() {
    Sheet s(210, 297);
    pageHeader(s, 210);
    s.line(7, 1, {kL, 290, kR, 290, 0.1});
    return s.templateLine();
}

// ---- drawing lists -----------------------------------------------------------------------

struct Field {
    QString label;
    std::vector<int> lines;   // element offsets shown one a row
    // A hidden offset still gets a text element, so that its number exists on the page.
    std::vector<int> hidden;  // element offsets of the block that stay empty, kept on the row
};

// Sizes in mm. Four columns of 190 / 4 = 47.5 fill a block; the label takes 19 of that and leaves
// 28.5 for the value.
const double kRowH = 3.8;
const double kBlockW = 190, kColW = kBlockW / 4, kLabelW = 19;

// One drawing block: the name across the top, four columns of fields below.
void drawingBlock(Sheet& s, double x0, double y0, int first) {
    // Both helpers take the cell's top left corner and width and add the inset themselves. A
    // value's element number is first + off, which lets the same offsets serve each block on the
    // page.
    const auto value = [&](int off, double x, double y, double w) {
        s.text(7, first + off, {x + 0.6, y + 0.7, w - 1.2, 2.4, QString(), 0, 0, kMincho});
    };
    const auto label = [&](const QString& t, double x, double y, double w) {
        s.label(2, {x + 0.6, y + 0.8, w - 1.2, 2.2, t, 0, 0, kGothic});
    };
    // The offsets run from 0 (the name row) to 44, each used once, hidden ones included. The
    // stride between blocks, viewer::kDrawingBlockElements, has to be larger than the highest
    // offset, or two blocks would share numbers.
    const std::vector<std::vector<Field>> columns{
        {{QStringLiteral("図面ファイル名"), {1}, {}},
         {QStringLiteral("作成者名"), {2}, {}},
         {QStringLiteral("作成ソフトウェア名"), {3, 4}, {}},
         {QStringLiteral("縮尺"), {5}, {}},
         {QStringLiteral("図面番号"), {6}, {}},
         {QStringLiteral("対象工種-数値"), {7}, {}},
         {QStringLiteral("SXFのバージョン"), {8}, {}},
         {QStringLiteral("SAFファイル名"), {9}, {}},
         {QStringLiteral("ラスタファイル数"), {10}, {}}},
        {{QStringLiteral("ラスタファイル名"), {11, 12, 13}, {}},
         {QStringLiteral("追加図面種類-略語"), {14}, {}},
         {QStringLiteral("追加図面種類-概要"), {15, 16}, {}},
         {QStringLiteral("格納サブフォルダ"), {17}, {}},
         {QStringLiteral("測地系"), {18}, {}},
         {QStringLiteral("基準点緯度"), {19}, {20}},
         {QStringLiteral("基準点経度"), {21}, {22}}},
        {{QStringLiteral("座標系番号"), {23}, {}},
         {QStringLiteral("X座標"), {24}, {25}},
         {QStringLiteral("Y座標"), {26}, {27}},
         {QStringLiteral("新規レイヤ-略語"), {28, 29}, {}},
         {QStringLiteral("新規レイヤ-概要"), {30, 31}, {}},
         {QStringLiteral("受注者説明文"), {32, 33, 34, 35}, {}}},
        {{QStringLiteral("発注者説明文"), {36, 37, 38, 39}, {}}, {QStringLiteral("予備"), {40, 41, 42, 43, 44}, {}}}};
    // One name row plus the tallest column. The columns hold 10, 10, 11 and 9 lines, so the third
    // sets the height: 12 * 3.8 = 45.6 mm. A line added to that column needs a taller block as
    // well.
    const double h = 12 * kRowH;
    // Name row.
    label(QStringLiteral("図面名"), x0, y0, kLabelW);
    value(0, x0 + kLabelW, y0, kBlockW - kLabelW);
    s.addline(1, {x0, y0, x0 + kBlockW, y0, 0.3});
    s.addline(1, {x0, y0 + kRowH, x0 + kBlockW, y0 + kRowH, 0.2});
    s.addline(1, {x0, y0 + h, x0 + kBlockW, y0 + h, 0.3});
    s.addline(1, {x0, y0, x0, y0 + h, 0.3});
    s.addline(1, {x0 + kBlockW, y0, x0 + kBlockW, y0 + h, 0.3});
    s.addline(1, {x0 + kLabelW, y0, x0 + kLabelW, y0 + kRowH, 0.1});
    for (size_t c = 0; c < columns.size(); ++c) {
        const double cx = x0 + c * kColW;
        // The first column's left edge is already drawn as the block's frame, so only the later
        // columns get an upright here.
        if (c > 0) s.addline(1, {cx, y0 + kRowH, cx, y0 + h, 0.2});
        s.addline(1, {cx + kLabelW, y0 + kRowH, cx + kLabelW, y0 + h, 0.1});
        double y = y0 + kRowH;
        for (const Field& f : columns[c]) {
            label(f.label, cx, y, kLabelW);
            // A field with several offsets grows downward under a single label: {32, 33, 34, 35}
            // fills four lines, and y then moves on by 4 * 3.8 = 15.2 mm.
            for (size_t i = 0; i < f.lines.size(); ++i) value(f.lines[i], cx + kLabelW, y + i * kRowH, kColW - kLabelW);
            // Hidden values sit on the field's first line, only 0.5 mm wide and starting where the
            // shown value starts. They need to stay empty, since a filled one would print over its
            // neighbour.
            for (int off : f.hidden) s.text(7, first + off, {cx + kLabelW + 0.6, y + 0.7, 0.5, 2.4, QString(), 0, 0, kMincho});
            y += f.lines.size() * kRowH;
            // The third column ends exactly at the block's foot, where the 0.3 frame rule already
            // lies, so it gets no separator there. The 0.01 absorbs rounding from the repeated
            // additions to y. The shorter columns end higher and do get a closing rule.
            if (y < y0 + h - 0.01) s.addline(1, {cx, y, cx + kColW, y, 0.1});
        }
    }
}

// Cover page of a drawing list, with the common data only. hiddenLine is the number the layout
// gives the rule at 292 on layer 7, so it is passed in and differs from layout to layout if the
// specs do. comment adds the note that the drawings follow from page 2.
QString drawingFirstPage(double w, int hiddenLine, bool comment) {
    Sheet s(w, 297);
    pageHeader(s, w);
    struct Row {
        QString label;
        int first, count;
    };
    // The values take layer 8 numbers 2 to 12 without a gap, since 1 is the work name from
    // pageHeader(). The 11 lines of 5.2 mm make the table 57.2 mm high, from 34 to 91.2.
    const std::vector<Row> rows{{QStringLiteral("適用要領基準"), 2, 1},
                                {QStringLiteral("対象工種-数値"), 3, 2},
                                {QStringLiteral("追加工種（数値/概要）"), 5, 4},
                                {QStringLiteral("追加サブフォルダ（名称/概要）"), 9, 4}};
    const double x0 = 10, x1 = w - 10, lw = 46, rh = 5.2;
    double y = 34;
    s.label(2, {x0, y - 5.5, 80, 3.4, QStringLiteral("【共通情報】"), 0, 2, kGothic});
    s.addline(1, {x0, y, x1, y, 0.3});
    const double top = y;
    for (const Row& r : rows) {
        s.label(2, {x0 + 1, y + 1, lw - 2, 3.0, r.label, 0, 0, kGothic});
        for (int i = 0; i < r.count; ++i)
            s.text(8, r.first + i, {x0 + lw + 1, y + 1 + i * rh, x1 - x0 - lw - 2, 3.0, QString(), 0, 0, kMincho});
        y += r.count * rh;
        s.addline(1, {x0, y, x1, y, 0.1});
    }
    s.addline(1, {x0, y, x1, y, 0.3});
    s.addline(1, {x0, top, x0, y, 0.3});
    s.addline(1, {x1, top, x1, y, 0.3});
    s.addline(1, {x0 + lw, top, x0 + lw, y, 0.1});
    s.line(7, hiddenLine, {x0, 292, x1, 292, 0.1});
    if (comment)
        s.label(2, {x0, y + 6, x1 - x0, 3.2,
                    QStringLiteral("※　図面ごとのデータは２頁目以降にあります。頁を送ってご覧ください。"), 0, 0, kGothic});
    return s.templateLine();
}

// A following page of a drawing list with up to capacity blocks, filled down the first column and
// then down the second. The page must be wide enough for the columns that capacity asks for: five
// blocks fit a width of 210, ten need 420.
QString drawingListPage(double w, int capacity, int firstBlock) {
    Sheet s(w, 297);
    pageHeader(s, w);
    const int perColumn = 5;
    for (int b = 0; b < capacity; ++b) {
        // Integer division picks the column and the remainder the row. Block 7 gives column 1, row
        // 2: x0 = 10 + 210 = 220 and y0 = 29 + 105 = 134. The fifth row starts at 239 and ends at
        // 284.6, still on the 297 mm page; the pitch of 52.5 leaves 6.9 mm between blocks.
        const double x0 = 10 + (b / perColumn) * (kBlockW + 20);
        const double y0 = 29 + (b % perColumn) * 52.5;
        // Block b owns the numbers from firstBlock + stride * b upward. firstBlock has to lie
        // above 1, because pageHeader() already uses text 1 of layer 7.
        drawingBlock(s, x0, y0, firstBlock + viewer::kDrawingBlockElements * b);
    }
    return s.templateLine();
}

// ---- CD labels ---------------------------------------------------------------------------

// Adds clear circles (centre, radius) on layer 1 to a template line.
QString withCircles(const QString& line, const std::vector<std::array<double, 3>>& circles) {
    // The finished line is read back into page 1 of a temporary engine, the circles are appended
    // to that page, and the page is turned into a line again. What the sheet drew is kept, and the
    // circles come on top of it.
    pe::Engine engine;
    engine.store.currentpage = engine.store.pagecount = 1;
    engine.store.prepare_1_page(1);
    pe::make_byougagamen_from_string(engine, false, pe::pagetext_of_templateline(line));
    for (const auto& [cx, cy, r] : circles) {
        pe::tellipse* e = engine.store.page(1)->ellipse->ll(1).append();
        // An ellipse is given by its bounding box, so a circle needs equal distances on both axes.
        // Centre (105, 78) with radius 58 becomes 47 to 163 across and 20 to 136 down.
        e->x1mm = cx - r;
        e->y1mm = cy - r;
        e->x2mm = cx + r;
        e->y2mm = cy + r;
        e->wakuwidthmm = 0.2;
        e->linecolor = 0x808080;
        e->brushcolor = 0xFFFFFF;
        e->brushstyleno = 1;
        e->active = true;
    }
    return pe::make_string_from_byougagamen(engine.store, 1) + QStringLiteral("$#&$dumystring");
}

QString labelSheet() {
    Sheet s(210, 297);
    std::vector<std::array<double, 3>> circles;
    // Text tops and widths relative to the label's centre, kept inside the disc and off its hub.
    struct Place {
        double dy, w, size;
    };
    // dy is the top of a text, so both ends of its height count. The first, 52 wide at -50, has
    // its corners sqrt(26² + 50²) = 56.4 mm from the centre, inside the radius of 58. The fifth
    // starts at 21, just past the hub's radius of 20. Widening or moving a text calls for the same
    // check.
    const Place places[10] = {{-50, 52, 3.0}, {-44.5, 24, 3.0}, {-38.5, 82, 3.0}, {-32.5, 60, 3.0}, {21, 92, 2.9},
                              {26.5, 88, 2.9}, {32, 80, 2.9},   {37.5, 72, 2.9},  {43, 62, 2.8},  {48.5, 48, 2.6}};
    const double cx = 105;
    for (int label = 0; label < 2; ++label) {
        // Two labels on one portrait sheet. The upper disc ends at 78 + 58 = 136 and the lower
        // begins at 218 - 58 = 160, so they don't touch.
        const double cy = label == 0 ? 78 : 218;
        circles.push_back({cx, cy, 58});
        circles.push_back({cx, cy, 20});
        for (int i = 0; i < 10; ++i) {
            const Place& p = places[i];
            // The upper label takes numbers 1 to 10 and the lower 11 to 20, in the same order; the
            // text i = 2 is number 3 above and 13 below. An eleventh place would collide with the
            // lower label's first number.
            s.text(7, 1 + i + 10 * label, {cx - p.w / 2, cy + p.dy, p.w, p.size, QString(), 2, 0, kGothic});
        }
    }
    // Spare texts kept with the label texts when the sheet is printed.
    s.text(7, 21, {10, 290, 1, 2, QString(), 0, 0, kGothic});
    s.text(7, 22, {12, 290, 1, 2, QString(), 0, 0, kGothic});
    return withCircles(s.templateLine(), circles);
}

// ---- file-link list ----------------------------------------------------------------------

QString fileLinkPage() {
    Sheet s(210, 297);
    pageHeader(s, 210, QStringLiteral("ファイルリンクリスト"));
    // Five edges for four columns; column c lies between xs[c] and xs[c + 1].
    const double xs[5] = {10, 40, 75, 130, 200};
    const QString heads[4] = {QStringLiteral("項目"), QStringLiteral("電子成果のファイル名"),
                              QStringLiteral("オリジナルファイル名"), QStringLiteral("オリジナルファイルの保存場所")};
    const double top = 30, rh = 5.9;
    for (int c = 0; c < 4; ++c) s.text(7, 2 + c, {xs[c] + 1, top + 1.2, xs[c + 1] - xs[c] - 2, 3.0, heads[c], 2, 2, kGothic});
    // Number 6 lies between the headings (2 to 5) and the values (7 upward). It is placed below
    // the table and left empty.
    s.text(7, 6, {10, 292, 1, 2, QString(), 0, 0, kMincho});
    s.addline(1, {xs[0], top, xs[4], top, 0.3});
    const double first = top + rh;
    s.addline(1, {xs[0], first, xs[4], first, 0.2});
    // Values are numbered down a column first, with 42 numbers reserved for each: column 1, row 0
    // is 7 + 42 = 49. viewer::kFileLinkRows must not go above 42, or a column's last rows would
    // reuse the next column's first numbers.
    for (int k = 0; k < viewer::kFileLinkRows; ++k) {
        const double y = first + k * rh;
        for (int c = 0; c < 4; ++c)
            s.text(7, 7 + 42 * c + k, {xs[c] + 0.8, y + 1.3, xs[c + 1] - xs[c] - 1.6, 2.8, QString(), 0, 0, kMincho});
        s.addline(1, {xs[0], y + rh, xs[4], y + rh, k == viewer::kFileLinkRows - 1 ? 0.3 : 0.1});
    }
    const double bottom = first + viewer::kFileLinkRows * rh;
    for (int c = 0; c <= 4; ++c) s.addline(1, {xs[c], top, xs[c], bottom, c == 0 || c == 4 ? 0.3 : 0.1});
    return s.templateLine();
}

// ---- sample pages ------------------------------------------------------------------------

QString pageLine(pe::Engine& engine, int page) {
    // Turns one page of a filled engine into a template line, with the same closing mark
    // withCircles() appends.
    return pe::make_string_from_byougagamen(engine.store, page) + QStringLiteral("$#&$dumystring");
}

const QString kWorkC = QStringLiteral("○○川護岸改修工事");
const QString kWorkD = QStringLiteral("○○橋梁詳細設計業務");

viewer::torignal sampleOriginal(const QString& prefix) {
    // The prefix PLA01 selects the work-plan title; anything else gets the equipment one. PLA01
    // gives the file name PLA01_01.DOC. The values are positional and must follow the field order
    // of viewer::torignal.
    return {QStringLiteral("%1_01.DOC").arg(prefix), QStringLiteral("%1（本文）.doc").arg(prefix == QLatin1String("PLA01") ? QStringLiteral("施工計画書") : QStringLiteral("設備図書")),
            QStringLiteral("Microsoft Word 2007"), QStringLiteral("本文")};
}

// Returns pairs of file name and template line without writing anything. The builders get the
// folder the templates were written to, so those have to be in place before this runs. Each sample
// uses its own engine, which keeps pages of one from showing up in another.
std::vector<std::pair<QString, QString>> samplePages(const QString& folder) {
    std::vector<std::pair<QString, QString>> out;
    {
        viewer::txmlreportfunc d;
        viewer::txmlreportdata r;
        r.houkokusyomei = QStringLiteral("○○橋梁詳細設計報告書");
        r.houkokusyofukudai = QStringLiteral("上部工");
        r.houkokusyofilemei = QStringLiteral("REP01.PDF");
        r.houkokusyofilenihongomei = QStringLiteral("報告書.pdf");
        r.houkokusyofilesakuseisoftwaremei = QStringLiteral("Adobe Acrobat");
        r.sekkeikoumoku = QStringLiteral("詳細設計");
        r.seikahinkoumoku = QStringLiteral("報告書");
        r.reportorignal = {{QStringLiteral("REP01_01.DOC"), QStringLiteral("報告書本文.doc"), QStringLiteral("Microsoft Word")}};
        d.data = {r};
        pe::Engine e;
        viewer::prepare_report(e, folder, d, kWorkD);
        out.push_back({QStringLiteral("A4縦-REPORT.XMLsample.dvrt"), pageLine(e, 1)});
    }
    {
        viewer::txmlmeetdata r;
        r.serialno = QStringLiteral("1");
        r.kaiutiawaseboserialbangou = QStringLiteral("2");
        r.utiawasebosyurui = QStringLiteral("協議");
        r.utiawasebomeisyou = QStringLiteral("第1回工程協議");
        r.kanrikubun = QStringLiteral("0");
        r.sakuseisya = QStringLiteral("現場代理人");
        r.teisyutusaki = QStringLiteral("監督員");
        r.hakkouhizuke = QStringLiteral("2019-03-26");
        r.jyurihizuke = QStringLiteral("2019-03-27");
        r.kanryouhizuke = QStringLiteral("2019-03-28");
        r.meetorignal = {{QStringLiteral("M0001_01.PDF"), QStringLiteral("協議書.pdf"), QStringLiteral("Adobe Acrobat"),
                          QStringLiteral("協議書")}};
        viewer::txmlmeetfunc d;
        d.data = {r};
        pe::Engine e;
        viewer::prepare_meet(e, folder, d, kWorkC);
        out.push_back({QStringLiteral("A4縦-MEET.XMLsample.dvrt"), pageLine(e, 1)});
    }
    {
        viewer::txmlplanfunc d;
        // Positional values: number, title, three fields left empty, then the list of originals. A
        // change to the field order of the record would silently shift them, as several are plain
        // strings.
        d.data = {{QStringLiteral("1"), QStringLiteral("施工計画書（当初）"), QString(), QString(), QString(),
                   {sampleOriginal(QStringLiteral("PLA01"))}}};
        pe::Engine e;
        viewer::prepare_plan(e, folder, d, kWorkC);
        out.push_back({QStringLiteral("A4縦-PLAN.XMLsample.dvrt"), pageLine(e, 1)});
    }
    {
        viewer::txmlfcltfunc d;
        d.data = {{QStringLiteral("1"), QStringLiteral("ポンプ設備完成図書"), QString(), QString(), QString(),
                   {sampleOriginal(QStringLiteral("FCL01"))}}};
        pe::Engine e;
        viewer::prepare_fclt(e, folder, d, kWorkC);
        out.push_back({QStringLiteral("A4縦-FCLT.XMLsample.dvrt"), pageLine(e, 1)});
    }
    {
        viewer::txmlothrsfunc d;
        viewer::txmlothrsdata r;
        r.subfoldermei = QStringLiteral("ORG001");
        r.subfoldernihongomei = QStringLiteral("品質管理資料");
        r.siryoumei = QStringLiteral("材料試験成績表");
        r.othrsorignal = {{QStringLiteral("1"), QStringLiteral("試験成績.pdf"), QStringLiteral("試験成績表.pdf"),
                           QStringLiteral("Adobe Acrobat"), QStringLiteral("コンクリート試験"), QString()}};
        d.data = {r};
        pe::Engine e;
        viewer::prepare_othrs(e, folder, d, kWorkC);
        out.push_back({QStringLiteral("A4縦-OTHRS.XMLsample.dvrt"), pageLine(e, 1)});
    }
    viewer::txmldrawingfunc dr;
    // Two drawings for each kind are filled in before any page is built, because prepare_drawing()
    // below gets the whole set and picks the kind by noo.
    for (int noo = 0; noo < viewer::kDrawingKinds; ++noo) {
        for (int i = 1; i <= 2; ++i) {
            viewer::tddata z;
            z.zumenmei = QStringLiteral("一般図（その%1）").arg(i);
            // The number is padded to three digits, so i = 1 gives D0GN001Z.P21.
            z.zumenfilemei = QStringLiteral("D0GN%1Z.P21").arg(i, 3, 10, QLatin1Char('0'));
            z.sakuseisyamei = QStringLiteral("○○建設コンサルタント");
            z.zumenfilesakuseisoftwaremei = QStringLiteral("CADソフト Ver.1");
            z.syakudo = QStringLiteral("1:100");
            z.zumenbangou = QString::number(i);
            z.SXFversion = QStringLiteral("3.0");
            z.rasterfilemei = {QStringLiteral("D0GN%1Z01.TIF").arg(i, 3, 10, QLatin1Char('0'))};
            z.sokutikei = QStringLiteral("01");
            dr.ddata[size_t(noo)].nn.push_back(z);
        }
    }
    for (int noo = 0; noo < viewer::kDrawingKinds; ++noo) {
        // Four characters come off the end because .XMLsample.dvrt is appended below. chopped()
        // needs a title of at least that length.
        const QString kind = viewer::drawing_file_title(noo).chopped(4);
        for (viewer::drawinglayout layout : {viewer::drawinglayout::A4tate5, viewer::drawinglayout::A3yoko10}) {
            pe::Engine e;
            viewer::prepare_drawing(e, folder, layout, dr, noo, noo == 0 ? kWorkD : kWorkC);
            const QString prefix = layout == viewer::drawinglayout::A4tate5 ? QStringLiteral("A4縦-") : QStringLiteral("A3横-");
            // Page 2 is stored, not page 1 as for the other samples: the first page carries the
            // common data, the drawing blocks begin on the second.
            out.push_back({prefix + kind + QStringLiteral(".XMLsample.dvrt"), pageLine(e, 2)});
        }
    }
    {
        QStringList lines;
        // 3 + i / 6 is integer division, so photos 1 to 5 go to folder 3, 6 to 11 to folder 4 and
        // 12 to folder 5. The fields of a line are separated by commas, so none of them may
        // contain one.
        for (int i = 1; i <= 12; ++i)
            lines << QStringLiteral("0000写真,P%1.JPG,DSC%2.JPG,D:\\現場写真\\%3月\\")
                         .arg(i, 7, 10, QLatin1Char('0'))
                         .arg(1000 + i)
                         .arg(3 + i / 6);
        pe::Engine e;
        viewer::build_filelinklist_pages(e, folder, lines, kWorkC);
        out.push_back({QStringLiteral("A4縦-filelinklist2.dvrt"), pageLine(e, 1)});
    }
    return out;
}

}  // namespace

namespace templategen {

bool writeDocumentTemplates(const QString& folder) {
    bool ok = true;
    // The five table views share one layout, so each page is built once and written under five
    // names.
    const QString first = tableFirstPage(), next = tableNextPage();
    // The spelling goes straight into the file name, and its case matters on file systems that
    // tell cases apart.
    for (const char* kind : {"fclt", "othrs", "plan", "MEET", "REPORT"}) {
        ok = writeTemplateFile(folder, QStringLiteral("A4縦-%1_P1.XML.dvrt").arg(QLatin1String(kind)), first) && ok;
        ok = writeTemplateFile(folder, QStringLiteral("A4縦-%1_P2.XML.dvrt").arg(QLatin1String(kind)), next) && ok;
    }
    // File names, capacity and element numbers come from the viewer's own layout specs, which
    // keeps the sheets in step with the code that fills them. Only the page widths, 210 and 420,
    // are set here.
    const viewer::drawinglayoutspec a4 = viewer::drawing_layout_spec(viewer::drawinglayout::A4tate5);
    const viewer::drawinglayoutspec a3 = viewer::drawing_layout_spec(viewer::drawinglayout::A3yoko10);
    ok = writeTemplateFile(folder, a4.firsttemplate, drawingFirstPage(210, a4.hiddenline, false)) && ok;
    ok = writeTemplateFile(folder, a4.firsttemplatecomment, drawingFirstPage(210, a4.hiddenline, true)) && ok;
    ok = writeTemplateFile(folder, a4.nexttemplate, drawingListPage(210, a4.capacity, a4.firstblock)) && ok;
    ok = writeTemplateFile(folder, a3.firsttemplate, drawingFirstPage(420, a3.hiddenline, false)) && ok;
    ok = writeTemplateFile(folder, a3.nexttemplate, drawingListPage(420, a3.capacity, a3.firstblock)) && ok;
    const QString label = labelSheet();
    ok = writeTemplateFile(folder, QStringLiteral("A4縦-labelc.dvrt"), label) && ok;
    ok = writeTemplateFile(folder, QStringLiteral("A4縦-labeld.dvrt"), label) && ok;
    ok = writeTemplateFile(folder, QStringLiteral("A4縦-filelinklist.dvrt"), fileLinkPage()) && ok;
    // The samples are built from the templates just written, so a failed write ends the run here.
    if (!ok) return false;
    try {
        // samplePages() finishes the whole list before the first write. If a builder throws, no
        // sample file is written in this run.
        for (const auto& [name, line] : samplePages(folder)) ok = writeTemplateFile(folder, name, line) && ok;
    } catch (const plat::Error& e) {
        std::fprintf(stderr, "sample pages: %s\n", qPrintable(e.message()));
        return false;
    }
    return ok;
}

}  // namespace templategen
