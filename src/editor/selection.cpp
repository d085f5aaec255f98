/*
 * Keeps the chosen elements as keys, one list for each kind, and carries their values through a
 * copy buffer to a new place. fill_copybuffer reads the elements behind the keys and stores their
 * positions relative to the centre of their common extent. previewOutlines then draws that content
 * at a trial position, and place_copybuffer either writes the positions back to the originals or
 * appends copies to the current layer. remove_last_copies takes such copies off again by count
 * alone, so it must follow the placing before anything else is appended.
 */
#include "editor/selection.h"

#include "pageengine/gazou.h"
#include "pageengine/geometry.h"
#include "pageengine/message.h"
#include "pageengine/pagestore.h"
#include "pageengine/painter.h"
#include "pageengine/tagyoumoji.h"

#include <algorithm>
#include <cmath>

namespace ed {

// An unknown kind gives an empty string.
QString kind_caption(int kind) {
    switch (kind) {
    case kLine: return QStringLiteral("直線");
    case kMoji: return QStringLiteral("一行文字");
    case kSyamoji: return QStringLiteral("斜方向文字");
    case kTagyoumoji: return QStringLiteral("多行文字");
    case kRectangle: return QStringLiteral("矩形２");
    case kEllipse: return QStringLiteral("楕円");
    case kHyou: return QStringLiteral("表");
    case kGazou: return QStringLiteral("画像");
    default: return {};
    }
}

void Selection::clear() {
    for (auto& l : lists_) l.clear();
}

bool Selection::empty() const { return kindsChosen() == 0; }

// Counts kinds, not elements: three lines and two tables give 2.
int Selection::kindsChosen() const {
    return static_cast<int>(std::count_if(lists_.begin(), lists_.end(), [](const QStringList& l) { return !l.isEmpty(); }));
}

bool Selection::contains(int kind, int layer, int number) const {
    return list(kind).contains(pe::selection_key(layer, number));
}

// Adding a key twice has no effect. A doubled key would be copied twice by fill_copybuffer, and
// remove(), which takes out one occurrence, would leave the other selected.
void Selection::add(int kind, int layer, int number) {
    if (!contains(kind, layer, number)) list(kind).append(pe::selection_key(layer, number));
}

void Selection::remove(int kind, int layer, int number) { list(kind).removeOne(pe::selection_key(layer, number)); }

// Assigning a fresh buffer also resets the base position, not just the element lists.
void CopyBuffer::clear() { *this = CopyBuffer{}; }

bool CopyBuffer::empty() const {
    for (int k = 1; k <= kKindCount; ++k)
        if (size(k) > 0) return false;
    return true;
}

// empty() is built on this switch, so a kind without a case here counts as 0, and place_copybuffer
// would do nothing for a buffer holding only that kind.
size_t CopyBuffer::size(int kind) const {
    switch (kind) {
    case kLine: return lines.size();
    case kMoji: return mojis.size();
    case kSyamoji: return syamojis.size();
    case kTagyoumoji: return tagyoumojis.size();
    case kRectangle: return rectangles.size();
    case kEllipse: return ellipses.size();
    case kHyou: return hyous.size();
    case kGazou: return gazous.size();
    default: return 0;
    }
}

namespace {

// Smallest upright box around the points added. It starts inside out, so the first point sets all
// four sides; this works for coordinates within ±1000000.
struct Box {
    double minx = 1000000, miny = 1000000, maxx = -1000000, maxy = -1000000;
    void add(double x, double y) {
        minx = std::min(minx, x);
        maxx = std::max(maxx, x);
        miny = std::min(miny, y);
        maxy = std::max(maxy, y);
    }
};

}  // namespace

// The box is taken from the elements' position fields; line widths and callout tips do not enlarge
// it. A line from (10, 20) to (30, 60) gives the centre (20, 40), width 20 and height 40.
Extent CopyBuffer::extent() const {
    Box b;
    for (const auto& l : lines) {
        b.add(l.startxmm, l.startymm);
        b.add(l.endxmm, l.endymm);
    }
    for (const auto& m : mojis) {
        b.add(m.leftmm, m.topmm);
        // A one-line text has no stored bottom edge; its font size serves as the height.
        b.add(m.leftmm + m.widthmm, m.topmm + m.fontsizemm);
    }
    // A slanted text needs the points of its outline, since its left, top and size alone do not
    // tell how far it reaches.
    for (const auto& s : syamojis)
        for (const QPointF& p : pe::outline_of_syamoji(s)) b.add(p.x(), p.y());
    for (const auto& t : tagyoumojis) {
        b.add(t.x1mm, t.y1mm);
        b.add(t.x2mm, t.y2mm);
    }
    for (const auto& r : rectangles) {
        b.add(r.x1mm, r.y1mm);
        b.add(r.x2mm, r.y2mm);
    }
    for (const auto& e : ellipses) {
        b.add(e.x1mm, e.y1mm);
        b.add(e.x2mm, e.y2mm);
    }
    for (const auto& h : hyous) {
        b.add(h.x1mm, h.y1mm);
        b.add(h.x2mm, h.y2mm);
    }
    for (const auto& g : gazous) {
        b.add(g.leftmm, g.topmm);
        b.add(g.leftmm + g.widthmm, g.topmm + g.heightmm);
    }
    Extent e;
    // Without any point the box is still inside out and its width would come out as -2000000, so
    // the centre is set to 0 and the box is not used.
    if (empty()) {
        e.cx = e.cy = 0;
        return e;
    }
    e.cx = (b.minx + b.maxx) / 2;
    e.cy = (b.miny + b.maxy) / 2;
    e.width = b.maxx - b.minx;
    e.height = b.maxy - b.miny;
    return e;
}

namespace {

// Works for every element type that keeps its box as x1mm, y1mm, x2mm and y2mm.
template <class T>
void shift_box(T& r, double dx, double dy) {
    r.x1mm += dx;
    r.x2mm += dx;
    r.y1mm += dy;
    r.y2mm += dy;
}

}  // namespace

// Moves the origin of all contents to (cx, cy). With the centre (20, 40), the line from (10, 20)
// to (30, 60) becomes (-10, -20) to (10, 20). It must run once for each filling: a second call
// would subtract again and overwrite the base position.
void CopyBuffer::makeRelative(double cx, double cy) {
    for (auto& l : lines) {
        l.startxmm -= cx;
        l.endxmm -= cx;
        l.startymm -= cy;
        l.endymm -= cy;
    }
    for (auto& m : mojis) {
        m.leftmm -= cx;
        m.topmm -= cy;
    }
    for (auto& s : syamojis) {
        s.leftmm -= cx;
        s.topmm -= cy;
    }
    for (auto& t : tagyoumojis) {
        shift_box(t, -cx, -cy);
        if (t.pointerxmm > 0) {
            t.pointerxmm -= cx;
            t.pointerymm -= cy;
        }
    }
    for (auto& r : rectangles) shift_box(r, -cx, -cy);
    for (auto& e : ellipses) shift_box(e, -cx, -cy);
    for (auto& h : hyous) shift_box(h, -cx, -cy);
    for (auto& g : gazous) {
        g.leftmm -= cx;
        g.topmm -= cy;
    }
    // The base remembers where the centre lay on the page; placing with dx = basexmm and dy =
    // baseymm puts the elements' boxes back where they were.
    basexmm = cx;
    baseymm = cy;
}

// dx and dy are the page position that the centre of the contents is to take, as in
// place_copybuffer. Lines go to out, every other kind to boxes. Both lists are appended to and not
// cleared, so a caller that redraws must empty them first.
void CopyBuffer::previewOutlines(double dx, double dy, std::vector<QLineF>& out,
                                 std::vector<QPolygonF>& boxes) const {
    for (const auto& l : lines) out.emplace_back(l.startxmm + dx, l.startymm + dy, l.endxmm + dx, l.endymm + dy);
    for (const auto& m : mojis)
        boxes.push_back(pe::outline_of_box(m.leftmm + dx, m.topmm + dy, m.leftmm + m.widthmm + dx,
                                           m.topmm + m.fontsizemm + dy));
    // Taken by value on purpose: the shift is applied to a copy and the buffer keeps its relative
    // positions.
    for (auto s : syamojis) {
        s.leftmm += dx;
        s.topmm += dy;
        boxes.push_back(pe::outline_of_syamoji(s));
    }
    auto box = [&](double x1, double y1, double x2, double y2) {
        boxes.push_back(pe::outline_of_box(x1 + dx, y1 + dy, x2 + dx, y2 + dy));
    };
    // A multi-line text as its outline, a callout with its wedge towards the moved tip.
    for (pe::ttagyoumoji t : tagyoumojis) {
        t.x1mm += dx;
        t.x2mm += dx;
        t.y1mm += dy;
        t.y2mm += dy;
        t.pointerxmm += dx;
        t.pointerymm += dy;
        const auto pts = pe::get_tagyoumoji_outline(t);
        boxes.push_back(QPolygonF(QList<QPointF>(pts.begin(), pts.end())));
    }
    for (const auto& r : rectangles) box(r.x1mm, r.y1mm, r.x2mm, r.y2mm);
    for (const auto& e : ellipses) box(e.x1mm, e.y1mm, e.x2mm, e.y2mm);
    for (const auto& h : hyous) box(h.x1mm, h.y1mm, h.x2mm, h.y2mm);
    for (const auto& g : gazous) box(g.leftmm, g.topmm, g.leftmm + g.widthmm, g.topmm + g.heightmm);
}

// Replaces whatever the buffer held. The result is the extent in page coordinates, measured before
// the contents are made relative. Without a page the buffer stays empty and the extent is that of
// an empty buffer.
Extent fill_copybuffer(const pe::PageStore& st, const Selection& sel, CopyBuffer& buf) {
    buf.clear();
    const pe::Page* pg = st.current();
    if (!pg) return buf.extent();
    for (int k = 1; k <= kKindCount; ++k) {
        for (const QString& key : sel.list(k)) {
            int layer = 0, n = 0;
            // A key that cannot be decoded, or that leads to no element, is left out and the rest
            // are still copied.
            if (!pe::decode_selectionkey(key, layer, n)) continue;
            switch (k) {
            case kLine:
                if (auto* e = pg->line->element(layer, n)) {
                    pe::tline c;
                    // Lines pass through copy_line here and again when placed, so only the fields
                    // it transfers reach the copy; most other kinds are assigned whole.
                    pe::copy_line(*e, c);
                    buf.lines.push_back(c);
                }
                break;
            case kMoji:
                if (auto* e = pg->moji->element(layer, n)) buf.mojis.push_back(*e);
                break;
            case kSyamoji:
                if (auto* e = pg->syamoji->element(layer, n)) buf.syamojis.push_back(*e);
                break;
            case kTagyoumoji:
                if (auto* e = pg->tagyoumoji->element(layer, n)) buf.tagyoumojis.push_back(*e);
                break;
            case kRectangle:
                if (auto* e = pg->rectangle->element(layer, n)) buf.rectangles.push_back(*e);
                break;
            case kEllipse:
                if (auto* e = pg->ellipse->element(layer, n)) buf.ellipses.push_back(*e);
                break;
            case kHyou:
                if (auto* e = pg->hyou->element(layer, n)) buf.hyous.push_back(*e);
                break;
            case kGazou:
                // Images are looked up by number alone; the layer part of the key plays no role.
                if (auto* e = pg->gazou->nn(n)) {
                    // What an image's copy carries; the rest starts as a new image's.
                    pe::tgazou c;
                    pe::copy_gazou(*e, c);
                    buf.gazous.push_back(c);
                }
                break;
            }
        }
    }
    // The extent has to be taken first, because its centre is what makeRelative subtracts.
    const Extent ex = buf.extent();
    buf.makeRelative(ex.cx, ex.cy);
    return ex;
}

namespace {

// True when n more elements fit into the layer; filling it exactly to kSlotsPerLayer is allowed.
template <class T>
bool room(const pe::Layer<T>& l, size_t n) {
    return static_cast<size_t>(l.count()) + n <= static_cast<size_t>(pe::kSlotsPerLayer);
}

}  // namespace

// Returns the number of elements moved or copied, 0 when nothing was done. dx and dy are where the
// centre goes, not a distance from the old position: since positions are computed from the buffer,
// moving to x = 50 and then to x = 60 ends with the centre at 60, not 110.
int place_copybuffer(pe::PageStore& st, const Selection& sel, const CopyBuffer& buf, bool move, double dx,
                     double dy) {
    pe::Page* pg = st.current();
    if (!pg || buf.empty()) return 0;
    int placed = 0;
    if (move) {
        // Pairs the buffer's entry i with key i of the same kind. This holds only while the
        // selection has the order it had in fill_copybuffer and no key was left out there;
        // otherwise an element would receive another one's position.
        auto element_of = [&](int kind, size_t i, int& layer, int& n) {
            const QStringList& l = sel.list(kind);
            return i < static_cast<size_t>(l.size()) && pe::decode_selectionkey(l.at(static_cast<int>(i)), layer, n);
        };
        int layer = 0, n = 0;
        for (size_t i = 0; i < buf.lines.size(); ++i)
            if (element_of(kLine, i, layer, n))
                if (auto* e = pg->line->element(layer, n)) {
                    e->startxmm = buf.lines[i].startxmm + dx;
                    e->startymm = buf.lines[i].startymm + dy;
                    e->endxmm = buf.lines[i].endxmm + dx;
                    e->endymm = buf.lines[i].endymm + dy;
                    ++placed;
                }
        for (size_t i = 0; i < buf.mojis.size(); ++i)
            if (element_of(kMoji, i, layer, n))
                if (auto* e = pg->moji->element(layer, n)) {
                    // Only the position is written; text, size and layer of the original stay as
                    // they are.
                    e->leftmm = buf.mojis[i].leftmm + dx;
                    e->topmm = buf.mojis[i].topmm + dy;
                    ++placed;
                }
        for (size_t i = 0; i < buf.syamojis.size(); ++i)
            if (element_of(kSyamoji, i, layer, n))
                if (auto* e = pg->syamoji->element(layer, n)) {
                    e->leftmm = buf.syamojis[i].leftmm + dx;
                    e->topmm = buf.syamojis[i].topmm + dy;
                    ++placed;
                }
        // Writes all four edges from the buffer, so the box gets back its copied size as well as
        // its new place.
        auto move_box = [&](auto* e, const auto& r) {
            e->x1mm = r.x1mm + dx;
            e->y1mm = r.y1mm + dy;
            e->x2mm = r.x2mm + dx;
            e->y2mm = r.y2mm + dy;
            ++placed;
        };
        for (size_t i = 0; i < buf.tagyoumojis.size(); ++i)
            if (element_of(kTagyoumoji, i, layer, n))
                if (auto* e = pg->tagyoumoji->element(layer, n)) move_box(e, buf.tagyoumojis[i]);
        for (size_t i = 0; i < buf.rectangles.size(); ++i)
            if (element_of(kRectangle, i, layer, n))
                if (auto* e = pg->rectangle->element(layer, n)) move_box(e, buf.rectangles[i]);
        for (size_t i = 0; i < buf.ellipses.size(); ++i)
            if (element_of(kEllipse, i, layer, n))
                if (auto* e = pg->ellipse->element(layer, n)) move_box(e, buf.ellipses[i]);
        for (size_t i = 0; i < buf.hyous.size(); ++i)
            if (element_of(kHyou, i, layer, n))
                if (auto* e = pg->hyou->element(layer, n)) move_box(e, buf.hyous[i]);
        for (size_t i = 0; i < buf.gazous.size(); ++i)
            if (element_of(kGazou, i, layer, n))
                if (auto* e = pg->gazou->nn(n)) {
                    e->leftmm = buf.gazous[i].leftmm + dx;
                    e->topmm = buf.gazous[i].topmm + dy;
                    ++placed;
                }
        return placed;
    }

    // Copies all go to the current layer, whichever layers the originals were in. A move does not
    // get here, so it works without a current layer.
    const int cl = st.currentlayer;
    if (cl < 1 || cl > pe::kLayerCount) {
        pe::showMessage(QStringLiteral("複写先のレイヤが選択されていません。"));
        return 0;
    }
    // Every kind is checked before the first append, so a copy is made whole or not at all. The
    // appends below rely on this and use the returned pointer without a test. Images are counted
    // for the page, not for the layer.
    if (!room(pg->line->ll(cl), buf.lines.size()) || !room(pg->moji->ll(cl), buf.mojis.size()) ||
        !room(pg->syamoji->ll(cl), buf.syamojis.size()) || !room(pg->tagyoumoji->ll(cl), buf.tagyoumojis.size()) ||
        !room(pg->rectangle->ll(cl), buf.rectangles.size()) || !room(pg->ellipse->ll(cl), buf.ellipses.size()) ||
        !room(pg->hyou->ll(cl), buf.hyous.size()) ||
        static_cast<size_t>(pg->gazou->nnsuu()) + buf.gazous.size() > static_cast<size_t>(pe::kImagesPerPage)) {
        pe::showMessage(QStringLiteral("レイヤ%1の描画要素数が上限(%2)を超えるため、複写できません。")
                            .arg(cl)
                            .arg(pe::kSlotsPerLayer));
        return 0;
    }
    for (const auto& r : buf.lines) {
        pe::tline* e = pg->line->ll(cl).append();
        pe::copy_line(r, *e);
        // The slot now holds relative coordinates; adding dx and dy turns them into page
        // coordinates. The line (-10, -20) to (10, 20) placed at (50, 50) runs from (40, 30) to
        // (60, 70).
        e->startxmm += dx;
        e->endxmm += dx;
        e->startymm += dy;
        e->endymm += dy;
        ++placed;
    }
    for (const auto& r : buf.mojis) {
        pe::tmoji* e = pg->moji->ll(cl).append();
        *e = r;
        e->leftmm += dx;
        e->topmm += dy;
        ++placed;
    }
    for (const auto& r : buf.syamojis) {
        pe::tsyamoji* e = pg->syamoji->ll(cl).append();
        *e = r;
        e->leftmm += dx;
        e->topmm += dy;
        ++placed;
    }
    for (const auto& r : buf.tagyoumojis) {
        pe::ttagyoumoji* e = pg->tagyoumoji->ll(cl).append();
        *e = r;
        shift_box(*e, dx, dy);
        if (e->pointerxmm > -9000000) {
            e->pointerxmm += dx;
            e->pointerymm += dy;
        }
        ++placed;
    }
    for (const auto& r : buf.rectangles) {
        *pg->rectangle->ll(cl).append() = r;
        // Numbers start at 1, so at(count()) is the element just appended.
        shift_box(*pg->rectangle->ll(cl).at(pg->rectangle->ll(cl).count()), dx, dy);
        ++placed;
    }
    for (const auto& r : buf.ellipses) {
        *pg->ellipse->ll(cl).append() = r;
        shift_box(*pg->ellipse->ll(cl).at(pg->ellipse->ll(cl).count()), dx, dy);
        ++placed;
    }
    for (const auto& r : buf.hyous) {
        *pg->hyou->ll(cl).append() = r;
        shift_box(*pg->hyou->ll(cl).at(pg->hyou->ll(cl).count()), dx, dy);
        ++placed;
    }
    // append() puts the copies at the end of the page's images, in front of the existing ones and
    // in the buffer's order.
    for (const auto& r : buf.gazous) {
        pe::tgazou* e = pg->gazou->append();
        pe::copy_gazou(r, *e);
        e->leftmm += dx;
        e->topmm += dy;
        ++placed;
    }
    return placed;
}

// Takes off as many elements of each kind as the buffer holds, without comparing them. With two
// lines in the buffer, a layer of seven lines goes back to five. The current layer must still be
// the one copied to, and the copy must have succeeded; after a refused copy or a move, older
// elements would be dropped instead.
int remove_last_copies(pe::PageStore& st, const CopyBuffer& buf) {
    pe::Page* pg = st.current();
    const int cl = st.currentlayer;
    if (!pg || cl < 1 || cl > pe::kLayerCount) return 0;
    int removed = 0;
    // Stops early when the layer runs empty, so the result counts what was really removed and may
    // be less than the buffer holds.
    auto drop = [&](auto& layer, size_t n) {
        for (size_t i = 0; i < n && layer.count() > 0; ++i, ++removed) layer.dropLast();
    };
    drop(pg->line->ll(cl), buf.lines.size());
    drop(pg->moji->ll(cl), buf.mojis.size());
    drop(pg->syamoji->ll(cl), buf.syamojis.size());
    drop(pg->tagyoumoji->ll(cl), buf.tagyoumojis.size());
    drop(pg->rectangle->ll(cl), buf.rectangles.size());
    drop(pg->ellipse->ll(cl), buf.ellipses.size());
    drop(pg->hyou->ll(cl), buf.hyous.size());
    // Images sit in one list for the whole page, so they are taken off there and not through a
    // layer.
    for (size_t i = 0; i < buf.gazous.size() && pg->gazou->nnsuu() > 0; ++i, ++removed) pg->gazou->dropLast();
    return removed;
}

}  // namespace ed
