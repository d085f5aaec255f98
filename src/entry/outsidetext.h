// Values read from outside files (CORINS and TECRIS exports) before they reach a screen field:
// separators of the stored text and line breaks are neutralised so that a saved screen always
// reads back as it was.
#pragma once

#include <QString>

namespace t4 {

// The text with "#$", the list separator, "%&" and "#()" written in full-width characters,
// line breaks as blanks and characters without a Shift_JIS form as "？".
QString neutralise_outside_value(const QString& text);

}  // namespace t4
