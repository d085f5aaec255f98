// The one-photo and one-reference-drawing detail pages, built into the current page from
// their templates; the page they replace is kept in d.detail for the way back.
#pragma once

#include "pageengine/engine.h"
#include "views/deliverystate.h"

#include <QString>

namespace viewer {

// Photo detail page of the picture file imagefile. False when the photo is not in the
// photo array (a message has said so).
bool show_photo_1mai_syousai(deliverystate& d, pe::Engine& engine, const QString& imagefile);
// Reference-drawing detail page of drawing fukano (1-based) of photo photono (1-based).
bool show_sankouzu_1mai_syousai(deliverystate& d, pe::Engine& engine, int photono, int fukano);

}  // namespace viewer
