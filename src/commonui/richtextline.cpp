/*
 * Finds where a display line sits on the screen by asking the control, row by row from the top of
 * its viewport, which text lies there.
 */
#include "commonui/richtextline.h"

#include "platform/errorchain.h"

#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>

namespace t4 {
namespace {

// Display line index (from 0) of a cursor position, counting wrapped lines.
int displayLine(const QTextCursor& cursor) {
    const QTextBlock block = cursor.block();
    int index = 0;
    // A block whose layout has no lines yet still counts as one.
    for (QTextBlock b = block.document()->begin(); b.isValid() && b != block; b = b.next())
        index += b.layout() ? std::max(1, b.layout()->lineCount()) : 1;
    if (const QTextLayout* layout = block.layout()) {
        const QTextLine line = layout->lineForTextPosition(cursor.position() - block.position());
        if (line.isValid()) index += line.lineNumber();
    }
    return index;
}

}  // namespace

int GetScreenY(const QTextEdit* edit, int line) {
    return plat::guarded(10203, [&] {
        const QWidget* view = edit->viewport();
        for (int y = 0; y < view->height(); ++y) {
            if (displayLine(edit->cursorForPosition(QPoint(0, y))) >= line - 1) return view->mapToGlobal(QPoint(0, y)).y();
        }
        return -1;
    });
}

}  // namespace t4
