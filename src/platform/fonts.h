// Font substitutions for the ＭＳ families the pages name (IPA fonts on this platform); with a
// GUI application, its default font too.
#pragma once

#include <QFont>
#include <QStringList>

namespace plat {

void installFontSubstitutions();

// The families a font name stands for here: the IPA faces of an ＭＳ name (the substitutions
// installFontSubstitutions installs), else the name itself. A font made with them draws as one
// made with the name, and the font database skips the fallback search for a name no installed
// font carries.
QStringList fontFamilies(const QString& name);

// A font of fontFamilies(name).
QFont familyFont(const QString& name);

}  // namespace plat
