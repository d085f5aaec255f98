// Thumbnail sheets of photos and of reference drawings laid out from a template page the user
// registered: its pictures are the places, its layer-5 one-line texts the caption lines.
#pragma once

#include "pageengine/engine.h"
#include "views/deliverystate.h"

#include <QString>

namespace viewer {

// Photo sheets from the template file templatepath (a name containing "写真画像"). False when
// nothing could be built (a message has said why).
bool prepare_thumbnail(deliverystate& d, pe::Engine& engine, const QString& templatepath);
// Reference-drawing sheets (d.sankouzulist) from a template whose name contains "参考図".
bool prepare_thumbnail2(deliverystate& d, pe::Engine& engine, const QString& templatepath);

}  // namespace viewer
