// Polygons of template pages: outlines of straight and arc edges, and the conversions of boxes.
#pragma once

#include "tpage/tpage.h"

#include <QPolygonF>

namespace tp {

// The outline in mm: arc edges cut into chords lying 0.05 mm from their arc, at most 9999 points
// (past them "error #7477" for an arc point, "error #1932" for a vertex, once each).
QPolygonF polygonOutline(const Polygon& polygon, QStringList* messages = nullptr);
// Draws the polygon filled (style 0 or 8 and above) or as an outline.
void drawPolygon(QPainter& p, const View& view, const Polygon& polygon, bool highlight);

// A box with rounded corners (corner radius marumi) as a polygon; an ellipse polygon when the
// radius exceeds the box's smaller side.
struct Box {
    double x1mm = 0, y1mm = 0, x2mm = 0, y2mm = 0;
    double marumi = 0, widthmm = 0;
    int linecolor = 0, brushcolor = 0, brushstyleno = 0;
};
Polygon rectangleToPolygon(const Box& box);
// The ellipse inscribed in the box as 16 arc edges.
Polygon ellipseToPolygon(const Box& box);

}  // namespace tp
