/*
 * Paints grey numbers beside the first text lines of an edit box. No positions are stored: each
 * paint computes them again from the document's layout and the scroll bar, and a change in either
 * asks for a new paint.
 */
#include "elementdialogs/richeditparts.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>

namespace edlg {

// ---------------------------------------------------------------- line numbers

LineNumbers::LineNumbers(QTextEdit* edit, QWidget* parent) : QWidget(parent), edit_(edit) {
    setObjectName(QStringLiteral("lineNumbers"));
    QFont f(QStringLiteral("ＭＳ ゴシック"));
    f.setPointSize(10);
    setFont(f);
    // One digit is wide enough while kCount stays below 10.
    setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("0")) + 4);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    const auto again = [this] { update(); };
    connect(edit->document()->documentLayout(), &QAbstractTextDocumentLayout::update, this, again);
    connect(edit->verticalScrollBar(), &QScrollBar::valueChanged, this, again);
}

QVector<int> LineNumbers::lineTops() const {
    QVector<int> tops;
    const QTextDocument* doc = edit_->document();
    const QAbstractTextDocumentLayout* layout = doc->documentLayout();
    const int scroll = edit_->verticalScrollBar()->value();
    // Going through global coordinates keeps the numbers level with the text wherever the two
    // widgets sit in the window.
    const QPoint origin = mapFromGlobal(edit_->viewport()->mapToGlobal(QPoint(0, 0)));
    for (QTextBlock b = doc->begin(); b.isValid() && tops.size() < kCount; b = b.next()) {
        const QRectF box = layout->blockBoundingRect(b);
        const QTextLayout* lines = b.layout();
        for (int i = 0; lines && i < lines->lineCount() && tops.size() < kCount; ++i) {
            // Lines scrolled out at the top keep their number and get a negative top: 40 with a
            // scroll of 50 and an origin of 0 gives -10.
            const int y = origin.y() + int(box.top() + lines->lineAt(i).y()) - scroll;
            tops << y;
        }
    }
    return tops;
}

void LineNumbers::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(QColor(0x88, 0x88, 0x88));
    p.setFont(font());
    const QVector<int> tops = lineTops();
    const int ascent = fontMetrics().ascent();
    for (int i = 0; i < tops.size(); ++i) {
        // Tops grow from line to line, so the first number that does not fit ends the loop.
        if (tops[i] + ascent > height()) break;
        p.drawText(QPoint(1, tops[i] + 2 + ascent), QString::number(i + 1));
    }
}

}  // namespace edlg
