// Texts a window shows that its fonts draw as boxes: for checks of a program started on a machine
// without the fonts it expects (the viewer's copy on a medium).
#pragma once

#include <QStringList>

class QWidget;

namespace plat {

// Looks at the texts of the window and its visible children (labels, buttons, group titles,
// tabs, menus, lists and trees, fields and choice lists), each in its widget's font. checked
// counts the texts looked at; the result lists each text holding a character without a glyph,
// as the text, a tab and those characters.
QStringList textsWithoutGlyphs(const QWidget* window, int* checked);

}  // namespace plat
