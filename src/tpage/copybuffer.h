// Copy buffers: chosen objects of a view cloned about their common centre, then turned and scaled.
#pragma once

#include "tpage/tpage.h"

namespace tp {

// Kind numbers of the index lists.
enum CopyKind {
    kCopyLines = 1, kCopyMojis, kCopySyamojis, kCopyTagyoumojis, kCopyRectangles, kCopyEllipses, kCopyHyous,
    kCopyGazous, kCopyArcs, kCopyPolygons
};

// Copy routines: every field of the source into the target, but the four Direct values of a
// one-line or multi-line text, which the target keeps.
void copyMoji(const Moji& source, Moji& target);
void copySyamoji(const Syamoji& source, Syamoji& target);
void copyTagyoumoji(const Tagyoumoji& source, Tagyoumoji& target);
void copyRectangle(const Rectangle& source, Rectangle& target);
void copyHyou(const Hyou& source, Hyou& target);
// An independent copy with every vertex.
void copyPolygon(const Polygon& source, Polygon& target);
// The position and size, ratio, turn, file, display flags, text numbers, cut-out, ellipse and
// stretch flags, brightness, offsets, block numbers and active flag; the target keeps its
// kousyuno, flagmotosyasin, haritukejun, flagdone and gazouno_in_the_block.
void copyGazou(const Gazou& source, Gazou& target);

class CopyBuffer {
public:
    // Slot numbers (from 1, as text) of the objects to clone; null outside 1..10.
    QStringList* copyList(int kind);

    // The clones.
    std::vector<Line> lines;
    std::vector<Moji> mojis;
    std::vector<Syamoji> syamojis;
    std::vector<Tagyoumoji> tagyoumojis;
    std::vector<Rectangle> rectangles;
    std::vector<Ellipse> ellipses;
    std::vector<Hyou> hyous;
    std::vector<Gazou> gazous;
    std::vector<Arc> arcs;
    std::vector<Polygon> polygons;
    QPointF centre;
    double width = 0, height = 0;

    void clearLists();
    void freeObjects();
    // Clones the listed objects of the view and moves them so the group's centre is the origin.
    // A slot that is not a number, or names no object, raises plat::Error.
    void copyPageObjects(const View& view);
    // Turns every clone by `angle` radians and scales it by `scale` about the origin. One-line
    // texts become slanted texts unless the angle is within 0.01; rectangles and ellipses become
    // polygons.
    void rotateScale(double angle, double scale);

private:
    std::array<QStringList, 11> lists_;
};

QPointF rotateScalePoint(QPointF p, double angle, double scale);

}  // namespace tp
