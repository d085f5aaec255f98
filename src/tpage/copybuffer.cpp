#include "tpage/copybuffer.h"

#include "platform/delphi.h"
#include "platform/errorchain.h"

#include <cmath>

namespace tp {
namespace {

template <class T>
const T& slotOf(const std::vector<T>& table, const QString& slot) {
    const int n = plat::delphi::strToInt(slot);
    if (n < 1 || n > int(table.size())) plat::fail(QStringLiteral("スロット %1 にオブジェクトがありません").arg(n));
    return table[size_t(n - 1)];
}

void movePoint(double& x, double& y, QPointF by) {
    x -= by.x();
    y -= by.y();
}

void turnPoint(double& x, double& y, double a, double s) {
    const QPointF p = rotateScalePoint(QPointF(x, y), a, s);
    x = p.x();
    y = p.y();
}

}  // namespace

QPointF rotateScalePoint(QPointF p, double a, double s) {
    return QPointF((std::cos(a) * p.x() - std::sin(a) * p.y()) * s, (std::sin(a) * p.x() + std::cos(a) * p.y()) * s);
}

void CopyBuffer::clearLists() {
    lineSlots.clear();
    arcSlots.clear();
}

void CopyBuffer::freeObjects() {
    lines.clear();
    arcs.clear();
}

void CopyBuffer::copyPageObjects(const View& view) {
    plat::guarded(10214, [&] {
        freeObjects();
        for (const QString& s : lineSlots) lines.push_back(slotOf(view.lines, s));
        for (const QString& s : arcSlots) arcs.push_back(slotOf(view.arcs, s));
        double minx = 999999, miny = 999999, maxx = -999999, maxy = -999999;
        auto add = [&](double x, double y) {
            minx = std::min(minx, x);
            miny = std::min(miny, y);
            maxx = std::max(maxx, x);
            maxy = std::max(maxy, y);
        };
        for (const Line& l : lines) {
            add(l.line.startxmm, l.line.startymm);
            add(l.line.endxmm, l.line.endymm);
        }
        for (const Arc& a : arcs) arcBounds(a.xc, a.yc, a.rmm, QPointF(a.xs, a.ys), QPointF(a.xe, a.ye), minx, miny, maxx, maxy);
        centre = QPointF((minx + maxx) / 2, (miny + maxy) / 2);
        width = maxx - minx;
        height = maxy - miny;
        for (Line& l : lines) {
            movePoint(l.line.startxmm, l.line.startymm, centre);
            movePoint(l.line.endxmm, l.line.endymm, centre);
        }
        for (Arc& a : arcs) {
            movePoint(a.xc, a.yc, centre);
            movePoint(a.xs, a.ys, centre);
            movePoint(a.xe, a.ye, centre);
            movePoint(a.xm, a.ym, centre);
        }
    });
}

void CopyBuffer::rotateScale(double a, double s) {
    plat::guarded(10217, [&] {
        for (Line& l : lines) {
            pe::tline& t = l.line;
            turnPoint(t.startxmm, t.startymm, a, s);
            turnPoint(t.endxmm, t.endymm, a, s);
            t.width *= s;
            for (int j = 1; j <= 3; ++j) {
                t.jissen[j] *= s;
                t.kuuhaku[j] *= s;
            }
            t.yalength *= s;
        }
        for (Arc& c : arcs) {
            turnPoint(c.xc, c.yc, a, s);
            turnPoint(c.xs, c.ys, a, s);
            turnPoint(c.xe, c.ye, a, s);
            turnPoint(c.xm, c.ym, a, s);
            c.rmm *= s;
            c.widthmm *= s;
        }
    });
}

}  // namespace tp
