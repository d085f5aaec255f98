// Values read from outside files (CORINS and TECRIS exports) before they reach a screen field:
// separators of the stored text and line breaks are neutralised so that a saved screen always
// reads back as it was.
#pragma once

#include <QString>

namespace t4 {

// The text made to fit the delivery data as the kept formats' table says (plat::neutralise):
// "#$", the list separator, "%&" and "#()" in full-width characters, line breaks and tabs as
// blanks, characters CP932 changes as what it gives back and those it lacks as "？".
QString neutralise_outside_value(const QString& text);

}  // namespace t4
