// The module that links libdxflib: reads a drawing with the library's reader into DxfDrawing.
#include "dxfraster/dxfreadermodule.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include <dl_creationadapter.h>
#include <dl_dxf.h>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Points of the arc of a polyline segment with a bulge (tan of a quarter of its angle).
void addBulge(QPolygonF& poly, const QPointF& a, const QPointF& b, double bulge) {
    // Adds only the points strictly between a and b; the caller appends the ends. From (0,0) to
    // (2,0) with bulge 1, theta is pi, the radius 1 and the centre (1,0), so 32 steps add 31
    // points through (1,-1).
    const double chord = std::hypot(b.x() - a.x(), b.y() - a.y());
    // Two equal points have no direction, and the divisions by chord below would fail.
    if (chord <= 0) return;
    const double theta = 4 * std::atan(bulge);  // signed, counter-clockwise when positive
    const double radius = chord / (2 * std::sin(std::abs(theta) / 2));
    const QPointF mid = (a + b) / 2;
    // Negative once the arc is more than half a circle, which moves the centre to the other side
    // of the chord.
    const double h = radius * std::cos(theta / 2);  // centre's distance from the chord
    const QPointF dir((b.x() - a.x()) / chord, (b.y() - a.y()) / chord);
    const QPointF normal(-dir.y(), dir.x());
    const QPointF centre = mid + normal * (theta > 0 ? h : -h);
    const double start = std::atan2(a.y() - centre.y(), a.x() - centre.x());
    const int steps = std::clamp(int(std::abs(theta) / (kPi / 32)), 2, 64);
    // a and b may refer to points inside poly, as they do in addVertex and flush, so nothing from
    // here on may read them: an append can move the storage.
    for (int i = 1; i < steps; ++i) {
        const double t = start + theta * i / steps;
        poly << centre + QPointF(radius * std::cos(t), radius * std::sin(t));
    }
}

// Turns the library's callbacks into entries of the drawing. A polyline arrives in pieces,
// gathered in poly_ while open_ is set; each callback that starts another entity flushes it first,
// so entries keep the file's order within their list.
class Collector : public DL_CreationAdapter {
public:
    Collector(dxf::DxfDrawing& d, dxf::DxfTextDecoder decode) : d_(d), decode_(decode) {}

    void setVariableString(const std::string& key, const std::string& value, int) override {
        // Compared as text: "AC1015" gives false, "AC1032" true. Texts met before this variable
        // are decoded with utf8_ false.
        if (key == "$ACADVER") utf8_ = value >= "AC1021";
    }
    void addBlock(const DL_BlockData&) override {
        // Flushed before inBlock_ is set, since the polyline still open belongs to the drawing and
        // not to the block.
        flush();
        inBlock_ = true;
    }
    void endBlock() override { inBlock_ = false; }
    void endSequence() override { flush(); }

    void addLine(const DL_LineData& l) override {
        flush();
        if (inBlock_) return;
        d_.polylines.push_back(QPolygonF{QPointF(l.x1, l.y1), QPointF(l.x2, l.y2)});
    }
    void addPolyline(const DL_PolylineData& p) override {
        flush();
        if (inBlock_) return;
        open_ = true;
        closed_ = (p.flags & 1) != 0;
    }
    void addVertex(const DL_VertexData& v) override {
        // Vertices of a polyline inside a block are dropped here, as addPolyline left open_ false.
        if (!open_) return;
        const QPointF pt(v.x, v.y);
        // A vertex's bulge bends the segment that leaves it, so the one kept from the previous
        // vertex applies here.
        if (!poly_.isEmpty() && std::abs(lastBulge_) > 1e-9) addBulge(poly_, poly_.back(), pt, lastBulge_);
        poly_ << pt;
        lastBulge_ = v.bulge;
    }
    void addCircle(const DL_CircleData& c) override {
        flush();
        if (inBlock_) return;
        d_.arcs.push_back({QPointF(c.cx, c.cy), c.radius, 0, 360});
    }
    void addArc(const DL_ArcData& a) override {
        flush();
        if (inBlock_) return;
        d_.arcs.push_back({QPointF(a.cx, a.cy), a.radius, a.angle1, a.angle2});
    }
    void addText(const DL_TextData& t) override {
        flush();
        if (inBlock_) return;
        d_.texts.push_back({QPointF(t.ipx, t.ipy), t.height, t.angle * 180 / kPi, decode_(t.text, utf8_)});
    }
    // Harmless when nothing is open. A closed polyline gets its last segment, bent by the last
    // vertex's bulge, and its first point again: three straight vertices give four points. A
    // single vertex is dropped.
    void flush() {
        if (!open_) return;
        open_ = false;
        if (closed_ && poly_.size() > 1) {
            if (std::abs(lastBulge_) > 1e-9) addBulge(poly_, poly_.back(), poly_.front(), lastBulge_);
            poly_ << poly_.front();
        }
        if (poly_.size() > 1) d_.polylines.push_back(poly_);
        poly_.clear();
        lastBulge_ = 0;
    }

private:
    dxf::DxfDrawing& d_;
    dxf::DxfTextDecoder decode_;
    bool inBlock_ = false;
    bool utf8_ = false;
    bool open_ = false;
    bool closed_ = false;
    QPolygonF poly_;
    double lastBulge_ = 0;
};

// No exception leaves the module: each becomes false. After a failure *out may still hold the
// entities collected so far.
bool read(const char* data, std::size_t size, dxf::DxfDrawing* out, dxf::DxfTextDecoder decode) {
    try {
        std::istringstream in(std::string(data, size));
        Collector c(*out, decode);
        DL_Dxf dxf;
        if (!dxf.in(in, &c)) return false;
        // A polyline at the very end has no later callback to flush it.
        c.flush();
        return true;
    } catch (...) {
        return false;
    }
}

const dxf::DxfReaderModule kModule{&read};

}  // namespace

// C linkage keeps the name unmangled, so it can be looked up by that name. The result points into
// the module and is valid only while that stays loaded.
extern "C" __attribute__((visibility("default"))) const dxf::DxfReaderModule* tessel_dxf_reader_module() {
    return &kModule;
}
