// Font substitutions for the ＭＳ families the pages name (IPA fonts on this platform); with a
// GUI application, its default font too, and where the machine has no Japanese face the font
// carried in the program's folder fonts/ (the viewer's copy on a medium).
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

// The characters of text that the font, with every face the font database falls back to, draws
// as a box: it has no glyph for them. Blanks and control characters are not looked at.
QString charactersWithoutGlyph(const QString& text, const QFont& font);

}  // namespace plat
