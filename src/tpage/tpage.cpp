/*
 * Converts a page between its one-line text form and a View, maps page millimetres to pixels, and
 * draws lines and arcs with the geometry they need. Reader and writer share one field order, so a
 * change to either has to be made in both. fit sets the scale and origin that mmToView, viewToMm,
 * penWidth and the draw functions depend on, so it belongs before any drawing. Page y grows
 * downward like pixel y, which makes the angles here run clockwise on the screen.
 */
#include "tpage/tpage.h"

#include "tpage/recordfields.h"

#include "pageengine/geometry.h"
#include "pageengine/painter.h"
#include "platform/cp932.h"
#include "platform/delphi.h"
#include "platform/errorchain.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace tp {
namespace {

constexpr double kPi = 3.14159265358979323846;

// The fields of one page line, each cut at the page separator.
// Fields off the front of a page line. What is left after a field is at most 100000
// characters, and a line without a separator loses two characters a cut. The line is walked
// by position rather than copied at every field.
class PageCutter {
public:
    explicit PageCutter(const QString& line) : text_(line), end_(line.size()) {}
    // An empty field and a missing separator both give an empty string; callers cannot tell them
    // apart by the result.
    QString cut() {
        const QStringView rest = QStringView(text_).mid(pos_, end_ - pos_);
        const qsizetype p = rest.indexOf(kPageSeparator);
        if (p < 0) {
            pos_ = std::min(pos_ + 2, end_);
            return QString();
        }
        const QString field = rest.left(p).toString();
        pos_ += p + kPageSeparator.size();
        // Because pos_ only grows, the first successful cut fixes this limit: a line of 250000
        // characters keeps at most 100000 after that field.
        end_ = std::min(end_, pos_ + 100000);
        return field;
    }
    int cutInt() { return plat::delphi::strToInt(cut()); }

private:
    // Held as a member so that the string view taken in cut() refers to text that lives as long as
    // the cutter.
    const QString text_;
    qsizetype pos_ = 0;
    qsizetype end_;
};

QColor wincolor(int c) { return QColor(c & 0xff, (c >> 8) & 0xff, (c >> 16) & 0xff); }

}  // namespace

// Takes the scale of the tighter direction and centres the page in the other. A page of 210 by 297
// mm in an image of 420 by 900 pixels gets 2 dots per mm; originymm becomes 148.5 - 225 = -76.5,
// so the page's top edge lands on pixel row 153, with as much room below.
void View::fit(int imageWidth, int imageHeight) {
    plat::guarded(10133, [&] {
        // With an empty page or image the former scale and origin stay as they were, and no
        // division by zero can occur.
        if (pagewidthmm <= 0 || pageheightmm <= 0 || imageWidth <= 0 || imageHeight <= 0) return;
        if (double(imageHeight) / imageWidth >= pageheightmm / pagewidthmm)
            dotpermm = imageWidth / pagewidthmm;
        else
            dotpermm = imageHeight / pageheightmm;
        originxmm = pagewidthmm / 2 - (imageWidth / 2.0) / dotpermm;
        originymm = pageheightmm / 2 - (imageHeight / 2.0) / dotpermm;
    });
}

// The origin is the page position shown at pixel (0, 0); it is negative where the image has a
// margin beside the page.
QPoint View::mmToView(double xmm, double ymm) const {
    return QPoint(int(plat::delphi::round((xmm - originxmm) * dotpermm)), int(plat::delphi::round((ymm - originymm) * dotpermm)));
}

// Inverse of mmToView without the rounding. It divides by dotpermm, so the scale must not be zero.
QPointF View::viewToMm(double px, double py) const {
    return plat::guarded(10130, [&] { return QPointF(px / dotpermm + originxmm, py / dotpermm + originymm); });
}

// At 2 dots per mm a width of 0.1 mm rounds to 0 and is raised to one pixel, so thin lines stay
// visible.
int View::penWidth(double widthMm) const { return std::max<int>(1, int(plat::delphi::round(widthMm * dotpermm))); }

void View::clear() {
    plat::guarded(10129, [&] {
        mojis.clear();
        gazous.clear();
        gazouWindows.clear();
    });
}

Views::Views() {
    for (size_t i = 0; i < views_.size(); ++i) views_[i].number = int(i) + 1;
}

// Numbers start at 1, matching the number given to every view in the constructor; the range is
// checked before the number becomes an index.
View& Views::operator[](int number) {
    if (number < 1 || number > int(views_.size())) plat::fail(QStringLiteral("ビュー番号 %1 は範囲外です").arg(number));
    return views_[size_t(number - 1)];
}

// Field order is width, height, a skipped field, flags, then for each kind of object a label, a
// count and that many records. The lines come first and have no label.
void readDrawingPage(View& view, const QString& line, bool clear) {
    plat::guarded(10132, [&] {
        view.messages.clear();
        if (clear) view.clear();
        PageCutter page(line);
        const QString width = page.cut();
        // An empty first field ends the reading here, leaving the page size as it was.
        if (width.isEmpty()) return;
        view.pagewidthmm = plat::delphi::strToFloat(width);
        view.pageheightmm = plat::delphi::strToFloat(page.cut());
        page.cut();
        const QString flags = page.cut();
        if (flags.contains(QLatin1Char('#'))) {
            const QStringList values = flags.split(QLatin1Char('#'));
            QString second = values.value(1);
            if (const int comma = second.indexOf(QLatin1Char(',')); comma >= 0) second.truncate(comma);
            plat::delphi::strToInt(second);
        }
        // The count is cut once, when the loop starts, and the records follow it directly. A count
        // of zero or less reads no record.
        for (int n = page.cutInt(); n > 0; --n) view.lines.push_back(readLine(page.cut()));
        // Labels up to this point in the sequence are skipped without a test, so these kinds are
        // recognised by position alone.
        page.cut();
        for (int n = page.cutInt(); n > 0; --n) view.mojis.push_back(readMoji(page.cut()));
        page.cut();
        for (int n = page.cutInt(); n > 0; --n) view.syamojis.push_back(readSyamoji(page.cut()));
        page.cut();
        for (int n = page.cutInt(); n > 0; --n) view.tagyoumojis.push_back(readTagyoumoji(page.cut()));
        page.cut();
        for (int n = page.cutInt(); n > 0; --n) view.rectangles.push_back(readRectangle(page.cut()));
        page.cut();
        for (int n = page.cutInt(); n > 0; --n) view.ellipses.push_back(readEllipse(page.cut()));
        page.cut();
        for (int n = page.cutInt(); n > 0; --n) view.hyous.push_back(readHyou(page.cut()));
        // Here the label decides: a page may have arcs and polygons before the pictures or go
        // straight on to the pictures. In the second case the label just cut already belongs to
        // the pictures.
        QString label = page.cut();
        if (label == QStringLiteral("円弧")) {
            for (int n = page.cutInt(); n > 0; --n) view.arcs.push_back(readArc(page.cut()));
            page.cut();
            for (int n = page.cutInt(); n > 0; --n) view.polygons.push_back(readPolygon(page.cut(), &view.messages));
            label = page.cut();
        }
        // An unexpected label is only noted in messages; the next field is still read as the
        // picture count.
        if (label != QStringLiteral("画像")) view.messages << QStringLiteral("error #8321");
        for (int n = page.cutInt(); n > 0; --n) view.gazous.push_back(readGazou(page.cut(), &view.messages));
    });
}

void readDrawingPageFile(View& view, const QString& path, bool clear) {
    bool ok = false;
    const QStringList lines = plat::readCp932Lines(path, &ok);
    if (!ok) plat::fail(QStringLiteral("テンプレートページ %1 を読めません").arg(path));
    // Only the first line of the file counts. For a file without lines, value(0) is an empty
    // string and readDrawingPage returns early.
    readDrawingPage(view, lines.value(0), clear);
}

QString writeDrawingPage(const View& view, const QString& name) {
    QString out;
    // The separator follows the last field too, because PageCutter::cut returns an empty string
    // for a field without one.
    auto field = [&](const QString& f) { out += f + kPageSeparator; };
    // Writes label, count and records as the reader expects them. The empty label for lines leaves
    // that field out, so their count comes straight after the flags.
    auto kind = [&](const QString& label, const auto& objects, auto writer) {
        if (!label.isEmpty()) field(label);
        field(QString::number(objects.size()));
        for (const auto& o : objects) field(writer(o));
    };
    field(numberText(view.pagewidthmm));
    field(numberText(view.pageheightmm));
    field(name);
    // The reader splits this field at '#' and converts the second value to an integer, so that
    // value has to stay numeric.
    field(QStringLiteral("0#0#false#"));
    kind(QString(), view.lines, writeLine);
    kind(QStringLiteral("一行文字"), view.mojis, writeMoji);
    kind(QStringLiteral("斜方向文字"), view.syamojis, writeSyamoji);
    kind(QStringLiteral("多行文字"), view.tagyoumojis, writeTagyoumoji);
    kind(QStringLiteral("矩形"), view.rectangles, writeRectangle);
    kind(QStringLiteral("楕円"), view.ellipses, writeEllipse);
    kind(QStringLiteral("表"), view.hyous, writeHyou);
    kind(QStringLiteral("円弧"), view.arcs, writeArc);
    kind(QStringLiteral("多角形"), view.polygons, writePolygon);
    kind(QStringLiteral("画像"), view.gazous, writeGazou);
    return out;
}

void writeDrawingPageFile(const View& view, const QString& path, const QString& name) {
    QString error;
    if (!plat::writeCp932Lines(path, {writeDrawingPage(view, name)}, &error))
        plat::fail(QStringLiteral("テンプレートページ %1 を書けません: %2").arg(path, error));
}

// t is the share of c1, held within 0..1, and every colour byte is mixed by itself. Blending
// 0x00AAFF with 0xFFFFFF at 0.2 gives 255, 238 and 204 from the low byte up, that is 0xCCEEFF.
int blendColor(int c1, int c2, double t) {
    return plat::guarded(10136, [&] {
        t = std::clamp(t, 0.0, 1.0);
        int out = 0;
        for (int shift = 0; shift < 24; shift += 8) {
            const int b1 = (c1 >> shift) & 0xff, b2 = (c2 >> shift) & 0xff;
            out |= int(plat::delphi::round(b1 * t + (1 - t) * b2)) << shift;
        }
        return out;
    });
}

namespace {

// Direction from the first point to the second in degrees, brought into the range from 0 to 360.
// Points closer than 0.001 on both axes have no direction: the result is 361 and same is set, if
// given.
double angleBetween(double x1, double y1, double x2, double y2, bool* same) {
    const double dx = x2 - x1, dy = y2 - y1;
    if (same) *same = false;
    if (std::abs(dx) < 0.001 && std::abs(dy) < 0.001) {
        if (same) *same = true;
        return 361;
    }
    double r;
    if (std::abs(dx) < 0.001) {
        r = dy >= 0 ? 90 : -90;
    } else {
        // atan covers only the right half, so the left half is turned by 180: dx -1, dy 1 gives
        // -45 + 180 = 135. For dx 1, dy -1 the -45 becomes 315.
        r = std::atan(dy / dx) * 180 / kPi;
        if (dx > 0 && r < 0) r += 360;
        if (dx < 0) r += 180;
    }
    if (r < 0) r += 360;
    return r;
}

// Widens the box passed in rather than starting a new one, so the caller must initialise the four
// limits. The arc runs from the angle of second up to that of first.
void boundsOfArc(double xc, double yc, double r, QPointF first, QPointF second, double& minx, double& miny, double& maxx,
                 double& maxy) {
    auto add = [&](double x, double y) {
        minx = std::min(minx, x);
        miny = std::min(miny, y);
        maxx = std::max(maxx, x);
        maxy = std::max(maxy, y);
    };
    add(first.x(), first.y());
    add(second.x(), second.y());
    double a1 = lineAngle(xc, yc, first.x(), first.y());
    const double a2 = lineAngle(xc, yc, second.x(), second.y());
    // Lifts the upper angle past a wrap at 360. With first at 45 and second at 315, a1 becomes
    // 405; the axis angle 0 is lifted to 360 below, lies between them, and adds the circle's
    // rightmost point.
    if (a1 < a2) a1 += 360;
    const QPointF axis[] = {{xc + r, yc}, {xc, yc + r}, {xc - r, yc}, {xc, yc - r}};
    for (int i = 0; i < 4; ++i) {
        double k = 90.0 * i;
        if (k < a2) k += 360;
        if (a2 < k && k < a1) add(axis[i].x(), axis[i].y());
    }
}

// Solves the equations of two perpendicular bisectors, a with b and a with c, for the centre. c is
// a copy, so the nudging does not reach the caller. On false, centre and radius are left
// untouched.
bool circleOf(QPointF a, QPointF b, QPointF c, QPointF& centre, double& radius) {
    // Coincident points never become a circle however far the third is nudged: stop after a few.
    for (int attempt = 0; attempt < 100; ++attempt, c.rx() += 0.01) {
        const double c1 = (a.x() * a.x() + a.y() * a.y() - b.x() * b.x() - b.y() * b.y()) / 2;
        const double c2 = (a.x() * a.x() + a.y() * a.y() - c.x() * c.x() - c.y() * c.y()) / 2;
        const double det = (a.y() - b.y()) * (a.x() - c.x()) - (a.x() - b.x()) * (a.y() - c.y());
        // A determinant near zero means the points are nearly in a line. Moving c along x frees a
        // vertical row, but points at one height stay in line and end in false.
        if (std::abs(det) < 0.0001) continue;
        const double y = (c1 * (a.x() - c.x()) - c2 * (a.x() - b.x())) / det;
        double x;
        // Puts y back into whichever equation has a usable x coefficient, to avoid dividing by
        // nearly zero.
        if (std::abs(a.x() - b.x()) > 0.0001)
            x = (c1 - (a.y() - b.y()) * y) / (a.x() - b.x());
        else if (std::abs(a.x() - c.x()) > 0.0001)
            x = (c2 - (a.y() - c.y()) * y) / (a.x() - c.x());
        else
            continue;
        centre = QPointF(x, y);
        radius = std::hypot(a.x() - x, a.y() - y);
        return true;
    }
    return false;
}

}  // namespace

double lineAngle(double x1, double y1, double x2, double y2, bool* same) {
    return plat::guarded(10097, [&] { return angleBetween(x1, y1, x2, y2, same); });
}

void arcBounds(double xc, double yc, double r, QPointF first, QPointF second, double& minx, double& miny, double& maxx,
               double& maxy) {
    plat::guarded(10017, [&] { boundsOfArc(xc, yc, r, first, second, minx, miny, maxx, maxy); });
}

bool circleThrough(QPointF a, QPointF b, QPointF c, QPointF& centre, double& radius) {
    return plat::guarded(10018, [&] { return circleOf(a, b, c, centre, radius); });
}

void drawLine(QPainter& p, const View& view, const Line& line, bool highlight, int color) {
    const pe::tline& l = line.line;
    if (!l.active && !highlight) return;
    plat::guarded(10738, [&] { plat::guarded(canvasStep(view, 10739, 10740), [&] {
        // This exit stands before p.save(), so the painter's save and restore stay paired.
        if (!(l.jissen[1] > 0)) {
            view.messages << QStringLiteral("error 31333");
            return;
        }
        p.save();
        const int w = view.penWidth(l.width);
        QPen pen(wincolor(color), w, Qt::SolidLine, Qt::RoundCap);
        p.setPen(pen);
        // With this raster operation, drawing the same highlight a second time brings the former
        // pixels back.
        if (highlight) p.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
        pe::tline solid = l;
        if (highlight) solid.kuuhaku = {};
        // Pen half-width and pixel size are passed in millimetres: a pen of 4 pixels at 2 dots per
        // mm gives 1 and 0.5.
        const std::vector<QLineF> dashes = pe::line_dashes(solid, w / 2.0 / view.dotpermm, 1 / view.dotpermm);
        for (const QLineF& d : dashes) {
            QPoint a = view.mmToView(d.x1(), d.y1()), b = view.mmToView(d.x2(), d.y2());
            // A dash whose ends round to the same pixel is stretched by one pixel along the line's
            // longer direction, towards its end. For a line from (0, 0) to (10, 3) that is one
            // pixel to the right.
            if (a == b) {
                if (std::abs(l.endxmm - l.startxmm) >= std::abs(l.endymm - l.startymm))
                    b.rx() += l.endxmm >= l.startxmm ? 1 : -1;
                else
                    b.ry() += l.endymm >= l.startymm ? 1 : -1;
            }
            p.drawLine(a, b);
        }
        if (!highlight && !dashes.empty()) {
            for (int end = 1; end <= 2; ++end) {
                if (!l.flagyajirusi[end]) continue;
                QPointF tip, w1, w2;
                if (!pe::arrow_wings(l, end == 2, tip, w1, w2)) continue;
                p.drawLine(view.mmToView(tip.x(), tip.y()), view.mmToView(w1.x(), w1.y()));
                p.drawLine(view.mmToView(tip.x(), tip.y()), view.mmToView(w2.x(), w2.y()));
            }
        }
        p.restore();
    }); });
}

void drawArc(QPainter& p, const View& view, const Arc& arc, bool highlight, int color, int markColor, bool marks) {
    if (!arc.active && !highlight) return;
    plat::guarded(10012, [&] { plat::guarded(canvasStep(view, 10013, 10014), [&] {
        p.save();
        const int w = view.penWidth(arc.widthmm);
        p.setPen(QPen(wincolor(color), w));
        if (highlight) p.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
        const QPoint c = view.mmToView(arc.xc, arc.yc);
        const int h = int(plat::delphi::round(arc.rmm * view.dotpermm));
        // Counter-clockwise on the screen from the start ray to the end ray; Qt angles grow that way.
        const double a0 = -lineAngle(arc.xc, arc.yc, arc.xs, arc.ys);
        // A start at 90 and an end at 0 give a sweep of 90; swapped, -90 is raised to 270. Equal
        // angles give 0, which becomes a full circle of 360.
        double sweep = -lineAngle(arc.xc, arc.yc, arc.xe, arc.ye) - a0;
        while (sweep <= 0) sweep += 360;
        // Qt takes these angles in sixteenths of a degree, so 90 degrees is passed as 1440.
        p.drawArc(QRect(c.x() - h, c.y() - h, 2 * h, 2 * h), int(std::lround(a0 * 16)), int(std::lround(sweep * 16)));
        if (marks) {
            // The mark is a short stroke through (xm, ym) along the ray from the centre, so it
            // crosses the arc. It reaches the pen width plus 3 pixels to either side: 7 for a pen
            // of 4.
            const double phi = lineAngle(arc.xc, arc.yc, arc.xm, arc.ym) * kPi / 180;
            const double t = w + 3;
            const QPoint m = view.mmToView(arc.xm, arc.ym);
            const QPoint off(int(plat::delphi::round(std::cos(phi) * t)), int(plat::delphi::round(std::sin(phi) * t)));
            p.setPen(QPen(wincolor(markColor), 1));
            p.drawLine(m + off, m - off);
        }
        p.restore();
    }); });
}

}  // namespace tp
