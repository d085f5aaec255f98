/*
 * Edits straight lines of the current page: joins two at their intersection, takes one to a
 * boundary, draws a parallel and divides the space between two. A command looks up its LineRef,
 * makes its checks, and only then changes or adds lines, so a refusal leaves the page as it was.
 * Where an end has to move, the click kept in the LineRef helps to choose it. New lines go on the
 * current layer, whichever layer the base is on. toubunsen does not call toubunsen_refusal or
 * parse_division_count; they have to run before it.
 */
#include "editor/linecommands.h"

#include "pageengine/geometry.h"
#include "pageengine/message.h"
#include "pageengine/pagestore.h"
#include "platform/delphi.h"

#include <cmath>

namespace ed {

namespace {

// Gives null without a page or line table, so the commands test the result and return without a
// message.
pe::tline* line_of(pe::PageStore& st, const LineRef& r) {
    pe::Page* pg = st.current();
    return pg && pg->line ? pg->line->element(r.layer, r.number) : nullptr;
}

// The edges count as on the paper.
bool off_paper(const pe::PageStore& st, double x, double y) {
    return x < 0 || x > st.paperwidthmm || y < 0 || y > st.paperheightmm;
}

// Intersection of two lines, with the refusal messages.
bool meet(const pe::PageStore& st, const pe::tline& a, const pe::tline& b, QPointF& m) {
    double xc = 0, yc = 0;
    if (pe::kouten(a.startxmm, a.startymm, a.endxmm, a.endymm, b.startxmm, b.startymm, b.endxmm, b.endymm, xc, yc) <
        0) {
        pe::showMessage(QStringLiteral("指定された２直線の交点はありません。"));
        return false;
    }
    if (off_paper(st, xc, yc)) {
        pe::showMessage(QStringLiteral("指定された２直線の交点は表示範囲外です。"));
        return false;
    }
    m = QPointF(xc, yc);
    return true;
}

}  // namespace

// Ends, intersection and click are compared along one coordinate: x, or y for a line whose x
// extent is at most 0.01 mm, where x could not tell the ends apart.
void move_line_end_to(pe::tline& line, QPointF m, QPointF click) {
    const bool vertical = std::abs(line.startxmm - line.endxmm) <= 0.01;
    auto u = [vertical](double x, double y) { return vertical ? y : x; };
    const double us = u(line.startxmm, line.startymm), ue = u(line.endxmm, line.endymm);
    const double um = u(m.x(), m.y()), uk = u(click.x(), click.y());
    auto setStart = [&] {
        line.startxmm = m.x();
        line.startymm = m.y();
    };
    auto setEnd = [&] {
        line.endxmm = m.x();
        line.endymm = m.y();
    };
    // Outside the line the nearer end is moved, which lengthens it: with ends at 0 and 10 and m at
    // 14, the end at 10 goes to 14.
    if (um > std::max(us, ue) || um < std::min(us, ue)) {
        if (std::abs(um - us) < std::abs(um - ue))
            setStart();
        else
            setEnd();
        return;
    }
    // Inside the line the clicked part is kept. With ends at 0 and 10, m at 6 and the click at 2,
    // (0 - 6) × (2 - 6) = 24 is positive, so the end moves and 0 to 6 remains.
    if ((us - um) * (uk - um) > 0)
        setEnd();
    else
        setStart();
}

bool kadokeisei(pe::PageStore& st, const LineRef& first, const LineRef& second) {
    pe::tline* a = line_of(st, first);
    pe::tline* b = line_of(st, second);
    if (!a || !b) return false;
    QPointF m;
    if (!meet(st, *a, *b, m)) return false;
    move_line_end_to(*a, m, first.click);
    move_line_end_to(*b, m, second.click);
    return true;
}

// Only the target changes; the boundary's click is not used.
bool sinsyuku(pe::PageStore& st, const LineRef& boundary, const LineRef& target) {
    pe::tline* a = line_of(st, boundary);
    pe::tline* b = line_of(st, target);
    if (!a || !b) return false;
    QPointF m;
    if (!meet(st, *a, *b, m)) return false;
    move_line_end_to(*b, m, target.click);
    return true;
}

int make_offsetline(pe::PageStore& st, const LineRef& base, double distance, QPointF click,
                    const ElementDefaults& defaults) {
    pe::tline* b = line_of(st, base);
    if (!b) return 0;
    double fx = 0, fy = 0, dist = 0;
    if (!pe::get_foot_on_line(click.x(), click.y(), b->startxmm, b->startymm, b->endxmm, b->endymm, fx, fy, dist)) {
        pe::showMessage(QStringLiteral("長さのない直線には平行線を描けません。"));
        return 0;
    }
    const double d = std::hypot(click.x() - fx, click.y() - fy);
    // A click on the line itself names no side, and d is the divisor of the shift below.
    if (d < 1e-6) {
        pe::showMessage(QStringLiteral("基準の直線の上ではなく、平行線を描きたい側をクリックして下さい。"));
        return 0;
    }
    // The click gives only the direction, distance the length. For a level line at y = 50, a click
    // 8 mm below it and a distance of 5, vy is 8 × 5 / 8 = 5 and the new line lies at y = 55.
    const double vx = (click.x() - fx) * distance / d, vy = (click.y() - fy) * distance / d;
    if (off_paper(st, b->startxmm + vx, b->startymm + vy) || off_paper(st, b->endxmm + vx, b->endymm + vy)) {
        pe::showMessage(QStringLiteral("指示されたオフセット線は表示範囲を越える部分があるので作成されません。"));
        return 0;
    }
    const int cl = st.currentlayer;
    pe::Page* pg = st.current();
    if (!pg || cl < 1 || cl > pe::kLayerCount) return 0;
    pe::Layer<pe::tline>& layer = pg->line->ll(cl);
    const pe::tline copy = *b;  // the append may move nothing, but keep the base apart
    pe::tline* n = layer.append();
    if (!n) {
        pe::showMessage(QStringLiteral("レイヤ%1の直線の数が上限(%2)に達しているため、平行線を描けません。")
                            .arg(cl)
                            .arg(pe::kSlotsPerLayer));
        return 0;
    }
    pe::copy_line(copy, *n);
    n->startxmm += vx;
    n->endxmm += vx;
    n->startymm += vy;
    n->endymm += vy;
    apply_line_defaults(*n, defaults, true);
    // The new line's number on the current layer; 0 is kept for a refusal.
    return layer.count();
}

bool is_slanted_for_division(const pe::tline& l) {
    return std::abs(l.startxmm - l.endxmm) > 0.1 && std::abs(l.startymm - l.endymm) > 0.1;
}

// Returns the reason instead of showing it, empty when the pair can be divided. Only the second
// line is tested for slant here; the first needs its own call of is_slanted_for_division.
QString toubunsen_refusal(const pe::tline& a, const pe::tline& b, bool sameLine) {
    if (is_slanted_for_division(b))
        return QStringLiteral("本ソフトでは斜め線に対しては等分線を描けません。但し【平行線】メニューで平行線を描くことはできます。");
    const double adx = std::abs(a.startxmm - a.endxmm), ady = std::abs(a.startymm - a.endymm);
    const double bdx = std::abs(b.startxmm - b.endxmm), bdy = std::abs(b.startymm - b.endymm);
    if (adx <= 1.0 && bdx > 1.0)
        return QStringLiteral("指定された第１線は垂直線で第２線は水平線ですので等分線は描けません。");
    if (ady <= 1.0 && bdy > 1.0)
        return QStringLiteral("指定された第１線は水平線で第２線は垂直線ですので等分線は描けません。");
    if (sameLine) return QStringLiteral("指定された第２線は第１線と同じですので等分線は描けません。");
    return {};
}

bool parse_division_count(const QString& text, int& n) {
    // The conversion also takes Delphi's hexadecimal form, so "$10" would pass as 16; the second
    // test refuses it. The text is trimmed first because blanks may precede the sign.
    if (!plat::delphi::tryStrToInt(text, n) || text.trimmed().startsWith(QLatin1Char('$'))) {
        pe::showMessage(QStringLiteral("入力エラー　分割数の所には半角整数を入れて下さい。"));
        return false;
    }
    if (n <= 1) {
        pe::showMessage(QStringLiteral("分割数は２以上にして下さい。"));
        return false;
    }
    return true;
}

bool toubunsen(pe::PageStore& st, const LineRef& first, const LineRef& second, int n, const ElementDefaults& defaults) {
    pe::tline* a = line_of(st, first);
    pe::tline* b = line_of(st, second);
    pe::Page* pg = st.current();
    const int cl = st.currentlayer;
    if (!a || !b || !pg || n < 2 || cl < 1 || cl > pe::kLayerCount) return false;
    pe::Layer<pe::tline>& layer = pg->line->ll(cl);
    // n parts need n - 1 new lines, counted before the first append so that a full layer does not
    // end up with half a set.
    if (layer.count() + n - 1 > pe::kSlotsPerLayer) {
        pe::showMessage(QStringLiteral("レイヤ%1の直線の数が上限(%2)を超えるため、等分線を描けません。")
                            .arg(cl)
                            .arg(pe::kSlotsPerLayer));
        return false;
    }
    // One rule for both the step and the drawing: line 1 is vertical when its x extent is at most
    // 0.1 mm, horizontal otherwise.
    const pe::tline l1 = *a, l2 = *b;
    const bool vertical = std::abs(l1.startxmm - l1.endxmm) <= 0.1;
    // The step carries a sign, so the second line may lie on either side. From x = 20 to x = 80
    // with n = 3 it is 20, and the new lines stand at 40 and 60.
    const double step = vertical ? (l2.startxmm - l1.startxmm) / n : (l2.startymm - l1.startymm) / n;
    for (int k = 1; k < n; ++k) {
        pe::tline* l = layer.append();
        apply_rubber_defaults(*l);
        apply_line_defaults(*l, defaults, false);
        if (vertical) {
            // Only the position across comes from the step; the length is that of the first line,
            // even when the second is longer or shorter.
            l->startxmm = l->endxmm = l1.startxmm + k * step;
            l->startymm = l1.startymm;
            l->endymm = l1.endymm;
        } else {
            l->startxmm = l1.startxmm;
            l->endxmm = l1.endxmm;
            l->startymm = l->endymm = l1.startymm + k * step;
        }
    }
    return true;
}

}  // namespace ed
