// Hit tests and region picks on the current page. Points are page millimetres; the nearness
// tolerance is two screen pixels (2 / bpixelpermm). The visible layers are searched from 10 down
// (only the current layer in 現レイヤ mode); region picks take every layer.
#pragma once

#include <QStringList>

namespace pe {

class PageStore;
struct tsyamoji;

struct Hit {
    bool found = false;
    int layer = 0;
    int number = 0;
    explicit operator bool() const { return found; }
};

// Nearest active line within the tolerance; ties go to the higher layer, then the lower number.
Hit find_nearest_line(const PageStore& st, double bpixelpermm, double x, double y);
// The same over all layers, with the foot point on the line found.
Hit find_nearest_line_alllayers(const PageStore& st, double bpixelpermm, double x, double y, double& footx,
                                double& footy);
// Nearest line end within the tolerance, skipping element number skipNo on every layer.
Hit find_nearest_line_end(const PageStore& st, double bpixelpermm, int skipNo, double x, double y, bool& isStart);
// Keys "%2d%5d" of the lines meeting the region that are not in alreadySelected.
bool select_lines_in_region(const PageStore& st, QStringList& list, const QStringList& alreadySelected,
                            double rx1, double ry1, double rx2, double ry2);
// Numbers of the active images the line touches (end point inside, bounds included, or a crossed side).
bool list_images_under_line(const PageStore& st, int layer, int number, QStringList& list);

Hit find_moji(const PageStore& st, double x, double y);
Hit find_moji_handle(const PageStore& st, double bpixelpermm, double x, double y, int& code);
bool select_moji_in_region(const PageStore& st, QStringList& list, const QStringList& alreadySelected,
                           double rx1, double ry1, double rx2, double ry2);
bool get_gazoulist_under_moji(const PageStore& st, int layer, int number, QStringList& list);

Hit find_rectangle(const PageStore& st, double x, double y);
Hit find_rectangle_handle(const PageStore& st, double bpixelpermm, double x, double y, int& code);
bool select_rectangle_in_region(const PageStore& st, QStringList& list, const QStringList& alreadySelected,
                                double rx1, double ry1, double rx2, double ry2);

Hit find_ellipse(const PageStore& st, double x, double y);
Hit find_ellipse_handle(const PageStore& st, double bpixelpermm, double x, double y, int& code);
bool select_ellipse_in_region(const PageStore& st, QStringList& list, const QStringList& alreadySelected,
                              double rx1, double ry1, double rx2, double ry2);

Hit find_hyou(const PageStore& st, double x, double y);
Hit find_hyou_handle(const PageStore& st, double bpixelpermm, double x, double y, int& code);
bool select_hyou_in_region(const PageStore& st, QStringList& list, const QStringList& alreadySelected,
                           double rx1, double ry1, double rx2, double ry2);

bool is_point_in_syamoji(const tsyamoji& s, double x, double y);
Hit find_syamoji(const PageStore& st, double x, double y);
// The rotation handle (end of the top side) nearest the point; hx, hy its position.
Hit find_syamoji_handle(const PageStore& st, double bpixelpermm, double x, double y, double& hx, double& hy);
bool select_syamoji_in_region(const PageStore& st, QStringList& list, const QStringList& alreadySelected,
                              double rx1, double ry1, double rx2, double ry2);
bool get_gazoulist_under_syamoji(const PageStore& st, int layer, int number, QStringList& list);

}  // namespace pe
