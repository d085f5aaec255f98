// Picks of the kinds that the page engine's hit tests do not cover yet: multi-line texts and
// images. Same rules: visible layers from 10 down, numbers upwards; images front (last) first.
#pragma once

#include "pageengine/hittest.h"

#include <QStringList>

namespace ed {

pe::Hit find_tagyoumoji(const pe::PageStore& st, double x, double y);
pe::Hit find_tagyoumoji_handle(const pe::PageStore& st, double bpixelpermm, double x, double y, int& code);
bool select_tagyoumoji_in_region(const pe::PageStore& st, QStringList& list, const QStringList& already, double rx1,
                                 double ry1, double rx2, double ry2);
// Image k under the point (number in Hit::number, layer 0).
pe::Hit find_gazou(const pe::PageStore& st, double x, double y);
// Handle of an image near the point (code as check_near_boxedge gives it); the nearest wins. Only
// while all layers are shown or the image layer is current.
pe::Hit find_gazou_handle(const pe::PageStore& st, double bpixelpermm, double x, double y, int& code);
bool select_gazou_in_region(const pe::PageStore& st, QStringList& list, const QStringList& already, double rx1,
                            double ry1, double rx2, double ry2);

}  // namespace ed
