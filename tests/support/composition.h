// An input method's composition sent to a text editor, and the colours the editor shows its
// selected clause in.
#pragma once

#include <QApplication>
#include <QInputMethodEvent>
#include <QPalette>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextEdit>
#include <QTextLayout>

namespace testsupport {

// Sends "へんかん" as a composition whose whole text is the clause being converted (marked with
// the selection's colours, as input methods mark it) and gives the format the editor lays it
// out with; the composition is then cancelled.
inline QTextCharFormat conversionTargetFormat(QTextEdit* edit) {
    QTextCharFormat selected;
    selected.setBackground(QApplication::palette().highlight());
    selected.setForeground(QApplication::palette().highlightedText());
    QInputMethodEvent e(QStringLiteral("へんかん"), {{QInputMethodEvent::TextFormat, 0, 4, QVariant::fromValue<QTextFormat>(selected)}});
    QApplication::sendEvent(edit, &e);
    const QList<QTextLayout::FormatRange> f = edit->textCursor().block().layout()->formats();
    QInputMethodEvent cancel;
    QApplication::sendEvent(edit, &cancel);
    return f.isEmpty() ? QTextCharFormat() : f.first().format;
}

}  // namespace testsupport
