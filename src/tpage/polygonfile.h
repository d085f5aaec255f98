// Polygons of template pages as stored: the vertex list and the record of one polygon field.
#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace tp {

struct Vertex {
    double xx = 0, yy = 0;
    bool flagline = true;      // the arriving edge is straight
    bool flaghantokei = false; // arc edge with falling angle
    double rmm = 0, xc = 0, yc = 0, xm = 0, ym = 0;
    int linearcno = 0;
};

struct Polygon {
    std::vector<Vertex> p;
    double linewidth = 0;
    int linecolor = 0, brushcolor = 0, hatticolor0 = 0, hatticolor1 = 0;
    int iti = 0;
    int brushstyleno = 0;
    double hattisenhabamm = 0, hattipitchmm = 0;
    bool flagmyedit = false;
    std::array<double, 4> jissen{}, kuuhaku{};
    bool active = false;
    int blockno2 = 0;
};

// Polygon record reader; guard messages go to *messages.
Polygon readPolygon(const QString& record, QStringList* messages);
QString writePolygon(const Polygon& polygon);

}  // namespace tp
