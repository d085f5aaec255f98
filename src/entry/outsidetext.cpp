/*
 * Outside values share one neutralising rule, covering both kept delivery formats together.
 */
#include "entry/outsidetext.h"

#include "platform/keptformats.h"

namespace t4 {

QString neutralise_outside_value(const QString& text) {
    return plat::neutralise(text, {plat::Kept::deliveryEdits, plat::Kept::deliveryXml});
}

}  // namespace t4
