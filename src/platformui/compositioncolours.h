// The input method's composition in a text editor: the clause being converted (the part the
// input method marks as selected, with a background of its own) shown in colours the window
// chooses, without underline or other effects; the other clauses keep the input method's look.
// The input method's preedit event is rewritten before the editor sees it, so every input
// method that marks its selected clause with a background is covered. One that marks it by
// underline alone (no background) shows as it chooses.
#pragma once

#include <QColor>

class QWidget;

namespace plat {

// Shows the conversion target of `editor` (a QTextEdit, QPlainTextEdit or QLineEdit) as `text`
// on `background` for as long as the editor lives.
void set_conversion_target_colours(QWidget* editor, const QColor& text, const QColor& background);

}  // namespace plat
