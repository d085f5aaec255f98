// The multi-line text and callout element: its outline (box with an optional wedge towards the
// callout tip) and its drawing on the page image, a preview or the printer page. The text is
// read and broken into lines by the rich-text runs of richtext.
#pragma once

#include "pageengine/elements.h"
#include "pageengine/painter.h"
#include "richtext/rtfruns.h"

#include <QPointF>

#include <array>

class QPainter;

namespace pe {

// Seven outline points in page millimetres, drawn as one polygon. wedge tells whether the
// callout wedge is part of it (the tip lies outside the box grown by 5 mm).
std::array<QPointF, 7> get_tagyoumoji_outline(const ttagyoumoji& t, bool* wedge = nullptr);

// Display runs of the element's text: read and broken for the box width at the screen's
// resolution, so lines break at the same places at every zoom and on paper.
QVector<rtf::Run> wrap_tagyoumoji_runs(const rtf::RunDocument& doc, const ttagyoumoji& t, int screenppi);

// Draws the outline (frame, background) and the text lines. On the printer (dc.view -1) the
// ruled lines span the whole box; on screen they stop at the margin. hidden paints in the
// hidden-layer colour.
void draw_tagyoumoji(QPainter& p, const DrawContext& dc, const ttagyoumoji& t, bool hidden);

// Copies every field, the text and the standard-font fields included.
inline void copy_tagyoumoji(const ttagyoumoji& s, ttagyoumoji& t) { t = s; }

}  // namespace pe
