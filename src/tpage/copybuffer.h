// Copy buffers: chosen objects of a view cloned about their common centre, then turned and scaled.
#pragma once

#include "tpage/tpage.h"

namespace tp {

class CopyBuffer {
public:
    // Slot numbers (from 1) of the objects to clone, per kind: lines and arcs.
    QStringList lineSlots, arcSlots;

    std::vector<Line> lines;
    std::vector<Arc> arcs;
    QPointF centre;
    double width = 0, height = 0;

    void clearLists();
    void freeObjects();
    // Clones the listed objects of the view and moves them so the group's centre is the origin.
    // A slot that is not a number, or names no object, raises plat::Error.
    void copyPageObjects(const View& view);
    // Turns every clone by `angle` radians and scales it by `scale` about the origin.
    void rotateScale(double angle, double scale);
};

QPointF rotateScalePoint(QPointF p, double angle, double scale);

}  // namespace tp
