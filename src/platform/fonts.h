// Font substitutions for the ＭＳ families the pages name (IPA fonts on this platform); with a
// GUI application, its default font too.
#pragma once

namespace plat {

void installFontSubstitutions();

}  // namespace plat
