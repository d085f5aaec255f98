// Line editing commands: corner forming, stretch to a boundary, parallel line and equal
// division. They change the lines of the current page and tell the user why when they refuse.
#pragma once

#include "editor/editorsettings.h"

#include <QPointF>
#include <QString>

namespace pe {
class PageStore;
}

namespace ed {

struct LineRef {
    int layer = 0, number = 0;
    QPointF click;  // the point that picked the line
};

// Moves the end of the line that the click keeps to the intersection m: an end beyond which m
// lies is extended; otherwise the end on the far side of m from the click is cut back.
void move_line_end_to(pe::tline& line, QPointF m, QPointF click);

// Trims or extends both lines to their intersection. False with a message when they do not
// meet or meet off the paper.
bool kadokeisei(pe::PageStore& st, const LineRef& first, const LineRef& second);
// Trims or extends the line to the boundary line.
bool sinsyuku(pe::PageStore& st, const LineRef& boundary, const LineRef& target);

// A copy of the base line shifted by distance towards the click, with the line standard values,
// appended to the current layer; its number, or 0 with a message when it would leave the paper,
// the click lies on the base line, or the layer is full.
int make_offsetline(pe::PageStore& st, const LineRef& base, double distance, QPointF click,
                    const ElementDefaults& defaults);

// Why two lines cannot bound an equal division (empty when they can). a and b are the lines.
QString toubunsen_refusal(const pe::tline& first, const pe::tline& second, bool sameLine);
// Whether a line counts as slanted for equal division (both extents above 0.1 mm).
bool is_slanted_for_division(const pe::tline& l);
// The part count typed into the division dialog; false with a message when it is not an integer
// of 2 or more.
bool parse_division_count(const QString& text, int& n);
// Appends the n − 1 dividing lines between the two base lines to the current layer; false with a
// message when the layer has no room.
bool toubunsen(pe::PageStore& st, const LineRef& first, const LineRef& second, int n, const ElementDefaults& defaults);

}  // namespace ed
