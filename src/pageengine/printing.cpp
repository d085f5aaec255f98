/*
 * Works out how pages go onto paper and paints them: paper names, scale, centring shifts, page
 * order and the checked values of the print dialog. print_page takes scale and shifts from its
 * options, or has get_page_extent derive them from what page_extent measures, then puts them into
 * the engine's print mapping and a DrawContext and paints layer by layer. Elements are placed in
 * page millimetres, while printer paper is in tenths of a millimetre, hence the factors of 10 and
 * 20. The print mapping is shared engine state, so it is replaced for one page and put back
 * afterwards. A failure in one element is shown as a message and painting goes on with the next.
 */
#include "pageengine/printing.h"

#include "pageengine/engine.h"
#include "pageengine/geometry.h"
#include "pageengine/message.h"
#include "pageengine/tagyoumoji.h"
#include "pageengine/textdraw.h"
#include "platform/delphi.h"
#include "platform/errorchain.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace pe {

using plat::delphi::round;

namespace {

// Whole-millimetre sizes that share one name. Height comes before width, the reverse of the
// argument order of papername_of.
struct PaperRow {
    std::vector<int> heights, widths;
    const char* name;
};

// Rows list neighbouring values where drivers may round differently, so 296 and 297 both count as
// the long side of A4. Both orientations need their own row, because the lookup does not swap the
// sides.
const std::vector<PaperRow>& paperTable() {
    // JIS B4 is 257 × 364 mm; 363 is kept for papers that report it.
    static const std::vector<PaperRow> rows{
        {{105}, {148, 149}, "A6横"},      {{148, 149}, {105}, "A6縦"},      {{128, 129}, {182}, "B6横"},
        {{182}, {128, 129}, "B6縦"},      {{148, 149}, {210}, "A5横"},      {{210}, {148, 149}, "A5縦"},
        {{182}, {257}, "B5横"},           {{257}, {182}, "B5縦"},           {{210}, {296, 297}, "A4横"},
        {{296, 297}, {210}, "A4縦"},      {{257}, {363, 364}, "B4横"},      {{363, 364}, {257}, "B4縦"},
        {{296, 297}, {419, 420}, "A3横"}, {{419, 420}, {296, 297}, "A3縦"},
    };
    return rows;
}

bool contains(const std::vector<int>& v, int x) { return std::find(v.begin(), v.end(), x) != v.end(); }

// These names are compared whole with the chosen print format, leading half-width and full-width
// blanks included, so a changed blank stops the match.
const QString kFukuro1 = QStringLiteral("  　　A3横  6写真／頁 その１");
const QString kFukuro2 = QStringLiteral("  　　A3横  6写真／頁 その２");
const QString kSwap2 = QStringLiteral("  　　A4縦  3写真／頁 その２");
const QString kSwap4 = QStringLiteral("  　　A4縦  3写真／頁 その４");
const QString kCdLabel = QStringLiteral("　電子成果用ＣＤラベル印刷");

bool isMarker(int c) { return c == kMarkerNoBox || c == kMarkerNoPrint; }

// A font chosen for printing replaces the element's own in build mode 0 and for index 1 or 2; in
// the other cases the element's name passes through.
QString printFont(const QString& name, int printfontindex, int buildmode) {
    if (buildmode != 0) return name;
    if (printfontindex == 1) return QStringLiteral("ＭＳ 明朝");
    if (printfontindex == 2) return QStringLiteral("ＭＳ ゴシック");
    return name;
}

// One-line text fitted to its box on the printer.
void printTextFitted(QPainter& p, const DrawContext& dc, const QString& fontname, const QString& text, bool underline,
                     int color, int style, int mode, double size, double width, double top, double left) {
    if (text.isEmpty() || mode == 4) return;
    const double ps = dc.scale();
    // Adding 0.49 before rounding makes this nearly a ceiling: 41.2 pixels become 42, while an
    // exact 41 stays 41. The box width below is treated the same way.
    const int height = int(round(size * ps + 0.49));
    if (height <= 0) return;
    QFont font = make_element_font(fontname, double(height) * 72.0 / dc.ppi, style, underline);
    // The pixel size replaces the point size given above, so the glyph height follows the computed
    // device pixels and not the device's own idea of a point.
    font.setPixelSize(height);
    // Measuring against the painter's device gives widths at the printer's resolution, the unit in
    // which the box width is computed too.
    const QFontMetricsF fm(font, p.device());
    const int tw = int(std::ceil(fm.horizontalAdvance(text)));
    const int bw = int(round(width * ps + 0.49));
    const QPoint at = dc.px(left, top);
    int x = at.x();
    int t = tw;
    // The mode sets the start x and the final width t. With a box of 1000 pixels and a text of
    // 600, mode 0 keeps x, mode 1 moves it by 400 to the right edge, mode 2 by 200 to the centre,
    // and modes 3 and 5 stretch the text to 1000. A text of 1200 is squeezed to 1000 in all of
    // these. An unknown mode is reported and the text still goes out at its natural width.
    switch (mode) {
    case 0: if (tw > bw) t = bw; break;
    case 1:
        if (tw > bw) t = bw;
        else x += bw - tw;
        break;
    case 2:
        if (tw > bw) t = bw;
        else x += int(round((bw - tw) / 2.0));
        break;
    case 3: case 5: t = bw; break;
    default: showMessage(QStringLiteral("error #3325")); break;
    }
    p.setPen(wincolor(color));
    textout_itteihaba(p, x, at.y(), std::max(t, 1), font, text);
}

// A table on the printer: its frame and rules as the screen draws them, black, and each cell
// text fitted into 90% of its cell and centred there.
void printHyou(QPainter& p, const DrawContext& dc, const thyou& t) {
    // The texts are removed from a copy, so draw_hyou is left with the frame and rules while the
    // caller's table keeps its texts for the loop below.
    thyou rules = t;
    rules.mojigun.clear();
    draw_hyou(p, dc, rules, false);
    // Negative counts become zero, which leaves both loops without a pass.
    const int rows = std::max(t.gyousuu, 0), cols = std::max(t.retusuu, 0);
    // The shares are multiplied by the table's full height and width below, so they act as
    // fractions of the whole.
    const std::vector<double> rh = table_shares(t.rrowheights, rows);
    const std::vector<double> cw = table_shares(t.rcolwidths, cols);
    const QStringList cells = split_terminated(t.mojigun, QStringLiteral("$%#"));
    const double height = t.y2mm - t.y1mm, width = t.x2mm - t.x1mm;
    double top = t.y1mm;
    for (int r = 0; r < rows; ++r) {
        const double h = rh[size_t(r)] * height;
        double left = t.x1mm;
        for (int c = 0; c < cols; ++c) {
            const double w = cw[size_t(c)] * width;
            // Cells are stored row by row, so with 3 columns row 1, column 2 is entry 5. An index
            // past the end yields an empty text, so a short list leaves the remaining cells blank.
            const QString text = cells.value(r * cols + c);
            // Mode 2 centres the text in a box 90% as wide as the cell, set in by 5%: a 20 mm cell
            // gives an 18 mm box starting 1 mm in. Vertically the free height is halved, so a 4 mm
            // text in an 8 mm row starts 2 mm down.
            if (!text.isEmpty())
                printTextFitted(p, dc, t.fontname, text, false, 0, 0, 2, t.mojisizemm, 0.9 * w, top + (h - t.mojisizemm) / 2,
                                left + 0.05 * w);
            left += w;
        }
        top += h;
    }
}

void printImages(QPainter& p, const DrawContext& dc, Page& pg, const ImageSource& source, double scale,
                 const std::function<void()>& progress) {
    const tgazoupage& g = *pg.gazou;
    for (int n = 1; n <= g.nnsuu(); ++n) {
        const tgazou& im = *g.nn(n);
        if (!im.active || is_blank_picture(im.filename)) continue;
        // A missing picture of the drawing itself is told and left out, the progress as it was;
        // one of a delivery's medium is told by its printing and counted.
        const auto& exists = dc.engine->hooks.pictureExists;
        // The test is made just when the hook is set; without it a missing file is left to
        // print_gazou.
        if (im.mediabangou == 0 && exists && !exists(im.filename)) {
            showMessage(QStringLiteral("error #23423-1 ") + im.filename + QStringLiteral("の画像ファイルがみつかりません。"));
            continue;
        }
        // Catching here, inside the loop, lets the pictures after a failed one still print.
        try {
            print_gazou(p, dc, im, source, scale);
        } catch (const std::exception& e) {
            showMessage(plat::failureText(e));
        }
        // A picture that failed in print_gazou counts as well, because the catch block falls
        // through to here.
        if (progress) progress();
    }
}

}  // namespace

// Rounding comes first, then the first row that holds both values wins: 209.9 × 297.2 mm becomes
// 210 × 297 and gives "A4縦".
QString papername_of(double widthmm, double heightmm) {
    const int w = int(round(widthmm)), h = int(round(heightmm));
    for (const PaperRow& r : paperTable())
        if (contains(r.heights, h) && contains(r.widths, w)) return QString::fromUtf8(r.name);
    return QString();
}

QString unknown_paper_message(double widthmm, double heightmm) {
    return QStringLiteral("error #746  本ソフトでは扱えない用紙サイズです\r") +
           QString::asprintf("横%3dmm  縦%3dmm", int(round(widthmm)), int(round(heightmm)));
}

// name is overwritten in both cases and is left empty on failure, so a caller cannot keep its
// earlier value.
bool get_papername(double widthmm, double heightmm, QString& name) {
    name = papername_of(widthmm, heightmm);
    if (!name.isEmpty()) return true;
    showMessage(unknown_paper_message(widthmm, heightmm));
    return false;
}

// Both orientations are tried and one match is enough. A4 at 2100 × 2970 passes, as 1.4142 × 2100
// is 2969.8; 2159 × 2794 fails, as the expected long side would be about 3053 and the other way
// round is further off.
bool paper_ratio_ok(int w, int h) { return !(std::fabs(h - 1.4142 * w) > 20 && std::fabs(w - 1.4142 * h) > 20); }

QString paper_ratio_message() {
    return QStringLiteral("error #883  本ソフトでは対応していない用紙サイズがプリンター設定画面で選択されました。");
}

double print_scale(double pagewidthmm, const QString& pagename, double printerwidthmm, const QString& printername) {
    // Written as a negation so that a zero, negative or NaN width ends here with scale 1 and never
    // reaches the division.
    if (!(pagewidthmm > 0)) return 1;
    double s = printerwidthmm / pagewidthmm;
    // The third character of a paper name is its orientation. A portrait page on landscape paper
    // gets half the sheet's width: A4縦 on A3横 is 420 / 210 = 2, halved to 1, which is actual size.
    if (pagename.mid(2, 1) == QStringLiteral("縦") && printername.mid(2, 1) == QStringLiteral("横")) s /= 2;
    return s;
}

// Anything strictly between 0.99 and 1.01 counts as actual size, so small differences in reported
// paper width do not show up as enlarging or reducing.
QString scale_caption(double scale) {
    if (scale > 0.99 && scale < 1.01) return QStringLiteral("  実寸印刷");
    return scale >= 1 ? QStringLiteral("  拡大印刷") : QStringLiteral("  縮小印刷");
}

bool is_fukuro_format(const QString& name) { return name == kFukuro1 || name == kFukuro2; }
bool is_cdlabel_format(const QString& name) { return name == kCdLabel; }

PageExtent page_extent(const Engine& engine, int pageno) {
    // The bounds start inside out, so the first element sets all four of them; an untouched minx
    // later tells that nothing was found.
    PageExtent e{999999, -1, 999999, -1};
    // Widens the extent to take in one rectangle. The right side gets one extra millimetre, so an
    // element ending at 50 mm counts as reaching 51.
    auto extend = [&](double x1, double y1, double x2, double y2) {
        e.minx = std::min(e.minx, x1);
        e.miny = std::min(e.miny, y1);
        e.maxx = std::max(e.maxx, x2 + 1);
        e.maxy = std::max(e.maxy, y2);
    };
    const Page* pg = engine.store.page(pageno);
    if (pg) {
        for (int n = 1; n <= pg->gazou->nnsuu(); ++n) {
            const tgazou& g = *pg->gazou->nn(n);
            if (g.active) extend(g.leftmm, g.topmm, g.leftmm + g.widthmm, g.topmm + g.heightmm);
        }
        for (int k = 1; k <= kLayerCount; ++k) {
            // Shared walk over the element kinds stored as two corners. grow returns half the
            // border width, because a border lies half outside its edge: a box from 10 to 50 with
            // a 2 mm border spans 9 to 51 before the extra millimetre. The min and max calls
            // accept corners stored in either order.
            auto boxes = [&](const auto& layer, auto grow) {
                for (int n = 1; n <= layer.count(); ++n) {
                    const auto& b = *layer.at(n);
                    if (!b.active) continue;
                    const double g = grow(b);
                    extend(std::min(b.x1mm, b.x2mm) - g, std::min(b.y1mm, b.y2mm) - g, std::max(b.x1mm, b.x2mm) + g,
                           std::max(b.y1mm, b.y2mm) + g);
                }
            };
            boxes(pg->rectangle->ll(k), [](const trectangle& r) { return r.wakuwidthmm / 2; });
            boxes(pg->ellipse->ll(k), [](const tellipse& r) { return r.wakuwidthmm / 2; });
            boxes(pg->hyou->ll(k), [](const thyou& r) { return r.wakumm / 2; });
            boxes(pg->tagyoumoji->ll(k), [](const ttagyoumoji& r) { return r.linewidthmm / 2; });
            const auto& lines = pg->line->ll(k);
            for (int n = 1; n <= lines.count(); ++n) {
                const tline& l = *lines.at(n);
                // Marker-coloured lines are skipped by print_page too, so they must not push the
                // centred content aside.
                if (!l.active || isMarker(l.color)) continue;
                const double g = l.width / 2;
                extend(std::min(l.startxmm, l.endxmm) - g, std::min(l.startymm, l.endymm) - g,
                       std::max(l.startxmm, l.endxmm) + g, std::max(l.startymm, l.endymm) + g);
            }
            const auto& mojis = pg->moji->ll(k);
            for (int n = 1; n <= mojis.count(); ++n) {
                const tmoji& m = *mojis.at(n);
                // Mode 4 texts are not drawn by printTextFitted and therefore take no room here.
                if (m.active && m.mode != 4) extend(m.leftmm, m.topmm, m.leftmm + m.widthmm, m.topmm + m.fontsizemm);
            }
            const auto& syas = pg->syamoji->ll(k);
            for (int n = 1; n <= syas.count(); ++n) {
                const tsyamoji& s = *syas.at(n);
                if (!s.active) continue;
                const QPolygonF poly = outline_of_syamoji(s);
                // Points are passed as rectangles without size, so the extent follows the
                // outline's real corners.
                for (const QPointF& q : poly) extend(q.x(), q.y(), q.x(), q.y());
            }
        }
    }
    // A missing page ends here as well. The default extent has a width and height above zero,
    // which get_page_extent needs for its divisions.
    if (e.minx == 999999) return PageExtent{};
    return e;
}

// scale is read and written: it enters as the wanted scale and leaves unchanged or smaller. xshift
// and yshift are output only.
void get_page_extent(const Engine& engine, int pageno, const PrinterPaper& paper, const PrintSpaces& spaces,
                     double& xshift, double& yshift, double& scale) {
    const PageExtent e = page_extent(engine, pageno);
    double ls = spaces.left, rs = spaces.right;
    const QString& format = engine.settings.printformatname;
    // On even pages of these two formats the side spaces change places, so the wider one lies on
    // the opposite side of the sheet.
    if (pageno % 2 == 0 && (format == kSwap2 || format == kSwap4)) std::swap(ls, rs);
    if (is_fukuro_format(format)) {
        ls = spaces.rightfukuro;
        rs = spaces.leftfukuro;
    }
    // Spaces are scaled and turned into tenths of a millimetre, but the printable area has the
    // last word. With scale 1 a left space of 21 mm gives 210; a space of 3 mm gives 30 and yields
    // to a paper.left of 50.
    const double top = std::max<double>(paper.top, double(round(spaces.top * 10 * scale)));
    const double bottom = std::min<double>(paper.bottom, double(round(paper.height - spaces.bottom * 10 * scale)));
    const double left = std::max<double>(paper.left, double(round(ls * 10 * scale)));
    const double right = std::min<double>(paper.right, double(round(paper.width - rs * 10 * scale)));
    double minx = e.minx * scale, maxx = e.maxx * scale, miny = e.miny * scale, maxy = e.maxy * scale;
    // The tighter direction decides. With left 210 and right 2070 there are 186 mm; content 200 mm
    // wide gives k = 0.93 unless the height asks for less.
    const double k = std::min((right - left) / 10 / (maxx - minx), (bottom - top) / 10 / (maxy - miny));
    // The bounds must shrink together with the scale, since the centring below uses them in
    // printed millimetres. Content that already fits is not enlarged.
    if (k < 1) {
        scale *= k;
        minx *= k;
        maxx *= k;
        miny *= k;
        maxy *= k;
    }
    // Dividing by 20 averages the two edges and converts to millimetres in one step: 210 and 2070
    // give a centre of 114. Content from 10 to 190 is centred at 100, so the shift is 14 at scale
    // 1. The division by scale turns printed millimetres back into page millimetres.
    xshift = ((left + right) / 20 - (maxx + minx) / 2) / scale;
    yshift = ((top + bottom) / 20 - (maxy + miny) / 2) / scale;
}

void print_page(QPainter& p, Engine& engine, int pageno, const PrintPageOptions& o, const ImageSource& source,
                const std::function<void()>& progress) {
    Page* pg = engine.store.page(pageno);
    if (!pg) return;
    double scale = o.scale, xshift = o.xshift, yshift = o.yshift;
    // Automatic positioning starts from the scale in the options and replaces the manual shifts.
    if (o.autoposition) get_page_extent(engine, pageno, o.paper, o.spaces, xshift, yshift, scale);
    // Saved because the mapping belongs to the engine and not to this print; the last line puts it
    // back.
    const PrintMapping keep = engine.view.print;
    // Device pixels per page millimetre: 600 dpi at scale 1 is about 23.62, at scale 0.5 half of
    // that.
    engine.view.print.printpixelpermm = o.dpi / 25.4 * scale;
    engine.view.print.printoffsetx = engine.view.print.printoffsety = 0;
    DrawContext dc;
    dc.engine = &engine;
    // View -1 marks printing; draw_tagyoumoji tests for it to choose its printer path.
    dc.view = -1;
    dc.pageImage = false;
    dc.dxmm = xshift;
    dc.dymm = yshift;
    dc.ppi = int(std::lround(o.dpi));
    const int build = engine.settings.buildmode;
    // Keeps an exception from one element inside this call, so the rest of the page is painted and
    // the painter and mapping are restored at the end.
    auto guarded = [&](auto&& fn) {
        try {
            fn();
        } catch (const std::exception& e) {
            showMessage(plat::failureText(e));
        }
    };
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    // Later layers paint over earlier ones, and within a layer the order of the blocks below
    // decides what lies on top, with lines last. Changing the order changes the printed result.
    for (int k = 1; k <= kLayerCount; ++k) {
        // Pictures of the whole page go under the other elements of this one layer. A front layer
        // outside the loop's range would leave them unprinted.
        if (k == engine.store.gazou_frontlayer) printImages(p, dc, *pg, source, scale, progress);
        const auto& rects = pg->rectangle->ll(k);
        for (int n = 1; n <= rects.count(); ++n)
            if (rects.at(n)->active) guarded([&] { draw_rectangle(p, dc, *rects.at(n), false); });
        const auto& ells = pg->ellipse->ll(k);
        for (int n = 1; n <= ells.count(); ++n)
            if (ells.at(n)->active && !isMarker(ells.at(n)->linecolor))
                guarded([&] { draw_ellipse(p, dc, *ells.at(n), false); });
        const auto& hyous = pg->hyou->ll(k);
        for (int n = 1; n <= hyous.count(); ++n) {
            if (!hyous.at(n)->active) continue;
            // A copy, so the printer font is not written into the stored table.
            thyou t = *hyous.at(n);
            t.fontname = printFont(t.fontname, o.printfontindex, build);
            guarded([&] { printHyou(p, dc, t); });
        }
        const auto& tags = pg->tagyoumoji->ll(k);
        for (int n = 1; n <= tags.count(); ++n)
            if (tags.at(n)->active) guarded([&] { draw_tagyoumoji(p, dc, *tags.at(n), false); });
        const auto& mojis = pg->moji->ll(k);
        for (int n = 1; n <= mojis.count(); ++n) {
            const tmoji& m = *mojis.at(n);
            // Just the no-print marker hides a one-line text; one in the no-box colour still
            // prints, unlike ellipses and lines.
            if (!m.active || m.color == kMarkerNoPrint) continue;
            guarded([&] {
                printTextFitted(p, dc, printFont(m.fontname, o.printfontindex, build), m.text, m.flagunderline, m.color,
                                m.styleno, m.mode, m.fontsizemm, m.widthmm, m.topmm, m.leftmm);
            });
        }
        const auto& syas = pg->syamoji->ll(k);
        for (int n = 1; n <= syas.count(); ++n)
            if (syas.at(n)->active)
                guarded([&] { draw_syamoji(p, dc, *syas.at(n), syas.at(n)->color, kMarkerNoBox); });
        const auto& lines = pg->line->ll(k);
        for (int n = 1; n <= lines.count(); ++n) {
            const tline& l = *lines.at(n);
            if (l.active && !isMarker(l.color)) guarded([&] { draw_tline(p, dc, l, l.color); });
        }
    }
    p.restore();
    engine.view.print = keep;
}

// Pages 2 to 4 in two copies give 2, 3, 4, 2, 3, 4. The result is empty when from is above to or
// copies is not positive.
std::vector<int> print_order(int from, int to, int copies) {
    std::vector<int> out;
    for (int c = 0; c < copies; ++c)
        for (int pg = from; pg <= to; ++pg) out.push_back(pg);
    return out;
}

// Uses the same active and blank tests as printImages, and passes over page numbers without a
// page.
int count_images(const PageStore& store, int from, int to) {
    int n = 0;
    for (int pg = from; pg <= to; ++pg) {
        const Page* page = store.page(pg);
        if (!page || !page->gazou) continue;
        for (int k = 1; k <= page->gazou->nnsuu(); ++k)
            if (page->gazou->nn(k)->active && !is_blank_picture(page->gazou->nn(k)->filename)) ++n;
    }
    return n;
}

QString cdlabel_texts(const PageStore& store) {
    QString out;
    const Page* pg = store.page(1);
    for (int n = 1; n <= 22; ++n) {
        // A missing page or text adds an empty entry with its terminator, so the result holds 22
        // entries and each text keeps its position.
        const tmoji* m = pg && pg->moji ? pg->moji->element(7, n) : nullptr;
        out += (m ? m->text : QString()) + QStringLiteral("#$");
    }
    return out;
}

// Both ends are checked against the page count before their order: of 10 pages, 5 to 3 gets the
// order message and 5 to 12 the range message.
std::optional<QString> check_page_range(const PrintModeValues& v, int pagecount) {
    if (v.from > 0 && v.from <= pagecount && v.to > 0 && v.to <= pagecount) {
        if (v.from > v.to) return QStringLiteral("入力ミス。印刷開始頁が印刷最終頁より大。");
        return std::nullopt;
    }
    return QStringLiteral("1～%1の範囲外の値を印刷開始頁や印刷最終頁に入力してはいけません。").arg(pagecount);
}

// Results are gathered in a local value and copied to r at the very end, so a refusal leaves the
// caller's result as it was.
std::optional<QString> check_and_change_printsetteiti(const PrintModeValues& v, int pagecount, int currentpage,
                                                      PrintModeResult& r) {
    if (v.copies <= 0) return QStringLiteral("印刷部数は１以上でなければなりません。");
    // Every page of every copy is laid out in advance: the copies are bounded.
    if (v.copies > kMaxPrintCopies)
        return QStringLiteral("印刷部数は%1以下でなければなりません。").arg(kMaxPrintCopies);
    PrintModeResult out;
    out.copies = v.copies;
    if (v.currentOnly) {
        out.fpage = out.tpage = currentpage;
    } else {
        out.fpage = v.from;
        if (out.fpage > pagecount) return QStringLiteral("設定ミス　印刷開始頁が全頁数より大");
        // A last page beyond the end is cut back, not refused: 3 to 20 of 12 pages becomes 3 to
        // 12. A first page beyond the end has nothing to print and is refused above.
        out.tpage = std::min(v.to, pagecount);
        if (out.tpage < out.fpage) return QStringLiteral("設定ミス　印刷最終頁が印刷開始頁より小");
    }
    out.autoposition = v.autoposition;
    // Turns the exception of strToFloat into a false, so the callers can answer with one message;
    // blanks around the number are allowed.
    auto number = [](const QString& s, double& d) {
        try {
            d = plat::delphi::strToFloat(s.trimmed());
            return true;
        } catch (const std::exception&) {
            return false;
        }
    };
    // A number outside lo..hi: the refusal naming its field.
    auto outside = [](double d, double lo, double hi, const QString& field) -> std::optional<QString> {
        // The test is for being inside the range, so a NaN fails both comparisons and is refused.
        if (d >= lo && d <= hi) return std::nullopt;
        return QStringLiteral("%1は%2～%3の範囲で入力して下さい。").arg(field).arg(lo).arg(hi);
    };
    // Just the fields of the chosen way are parsed. Bad text in the others is no obstacle, and
    // their results stay at 0.
    if (v.autoposition) {
        if (!number(v.left, out.left) || !number(v.right, out.right) || !number(v.top, out.top) ||
            !number(v.bottom, out.bottom))
            return QStringLiteral("印刷時余白の所で入力値が半角実数でないものがあります。");
        const std::pair<double, const char16_t*> spaces[] = {
            {out.left, u"左側余白(mm)"}, {out.right, u"右側余白(mm)"}, {out.top, u"上側余白(mm)"}, {out.bottom, u"下側余白(mm)"}};
        // The first field out of range ends the check, in the order left, right, top, bottom.
        for (const auto& [d, field] : spaces)
            if (auto refusal = outside(d, 0, kMaxPrintSpaceMm, QStringLiteral("印刷時余白の") + QString::fromUtf16(field)))
                return refusal;
    } else {
        if (!number(v.x, out.xshift) || !number(v.y, out.yshift))
            return QStringLiteral("印刷位置調整値で入力値が半角実数でないものがあります。");
        if (auto refusal = outside(out.xshift, -kMaxPrintSpaceMm, kMaxPrintSpaceMm, QStringLiteral("印刷位置調整値の横方向(mm)")))
            return refusal;
        if (auto refusal = outside(out.yshift, -kMaxPrintSpaceMm, kMaxPrintSpaceMm, QStringLiteral("印刷位置調整値の縦方向(mm)")))
            return refusal;
    }
    r = out;
    return std::nullopt;
}

}  // namespace pe
