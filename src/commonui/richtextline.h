// Screen position of a line of a rich-text control.
#pragma once

class QTextEdit;

namespace t4 {

// Screen y of the top of display line `line` (from 1) as shown, -1 when no shown row is at or
// below that line.
int GetScreenY(const QTextEdit* edit, int line);

}  // namespace t4
