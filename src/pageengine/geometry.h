// Plane geometry on page millimetres shared by the element kinds: intersections, perpendicular
// feet, angles, rotation, the box handle and region tests, line–ellipse crossings, hatch lines
// and the dash pattern of lines. No drawing here: the painter turns the results into pixels.
#pragma once

#include <QLineF>
#include <QPointF>
#include <QString>

#include <vector>

namespace pe {

struct tline;

// Intersection of the lines through two segments: 0 on both segments (ranges widened by
// 0.001 mm), 1 on the extended lines only, -1 parallel or a segment without length.
// With show_message the reasons are shown as "kouten error" messages.
int kouten(double x11, double y11, double x12, double y12, double x21, double y21, double x22, double y22,
           double& xc, double& yc, bool show_message = false);
// Direction of the vector in degrees: straight down gives 90, straight up -90.
double houkoukaku2(double x1p, double y1p, double x2p, double y2p);
// Foot of the perpendicular from (xp, yp) to the line and the signed distance l.
// A line without length shows "input error at suisen" and leaves the outputs unchanged.
void suisen(double x1, double y1, double x2, double y2, double xp, double yp, double& xc, double& yc, double& l);
double distance2(double x1p, double y1p, double x2p, double y2p);

// Line element geometry: foot on the infinite line and signed distance; false without length.
bool get_foot_on_line(double px, double py, double x1, double y1, double x2, double y2, double& footx,
                      double& footy, double& dist);
// Distance to the segment: beyond an end, the distance to the nearer end point (whichEnd -1 start,
// 1 end, 0 on the segment), with the sign of the perpendicular distance. False without length.
bool get_distance_to_segment(double px, double py, double x1, double y1, double x2, double y2, double& footx,
                             double& footy, int& whichEnd, double& dist);
// An end point strictly inside the region, or the segment crossing one of its four sides.
bool segment_meets_region(double x1, double y1, double x2, double y2, double rx1, double ry1, double rx2,
                          double ry2);

// (px, py) turned about (ox, oy) by angle degrees, counter-clockwise on the page.
// A point on the origin shows "error #12356" and leaves x, y unchanged.
void rotate_point(double ox, double oy, double px, double py, double angle, double& x, double& y);
// Direction of the vector in degrees (-90..270); a zero vector shows "error #1956" and gives false.
bool get_kakudo(double x1, double y1, double x2, double y2, double& angle);

// Handle codes of a box: 0 top-left, 1 bottom-left, 2 bottom-right, 3 top-right, 10 left edge,
// 11 bottom edge, 12 right edge, 13 top edge. tol is the nearness in mm (two screen pixels).
bool check_near_boxedge(double x1, double y1, double x2, double y2, double x, double y, double tol, int& code);
// Box and region overlap (strict: touching boxes do not meet).
bool check_box_in_region(double x1, double y1, double x2, double y2, double rx1, double ry1, double rx2,
                         double ry2);

// Crossing of a line with the ellipse inscribed in the box: y = k + s·x, or x = k when s > 999.
// A tangent or a degenerate box counts as missing.
bool cross_line_ellipse(double k, double s, double x1, double y1, double x2, double y2, QPointF& p1, QPointF& p2);

// Hatch lines of a brush style 2..7 clipped to a rounded rectangle (marumi) or to the inscribed
// ellipse, in drawing order. A style above 7 shows "error #4212" and gives none; a pitch of
// 0 or less, or an empty box, gives none.
std::vector<QLineF> rectangle_hatch_lines(int brushstyle, double pitch, double marumi, double x1, double y1,
                                          double x2, double y2);
std::vector<QLineF> ellipse_hatch_lines(int brushstyle, double pitch, double x1, double y1, double x2, double y2);

// The dashes of a line in mm, fitted so that it begins and ends with a full first dash;
// one segment for a solid line. Empty when the first dash is not positive or the line has no
// length. halfWidthMm pulls inner dash ends back and later starts forward (round pen caps).
// The work is bounded: a pattern with a negative dash or gap, a period shorter than pixelMm
// (one pixel of the device drawn on) or more than kMaxDashPeriods periods gives the solid line.
inline constexpr double kMaxDashPeriods = 20000;
std::vector<QLineF> line_dashes(const tline& line, double halfWidthMm, double pixelMm = 0);
// The two wing points of an arrow head with its tip at the start (atEnd false) or end point.
bool arrow_wings(const tline& line, bool atEnd, QPointF& tip, QPointF& wing1, QPointF& wing2);

}  // namespace pe
