/*
 * Draws a label's text shortened in the middle to the width it has at that moment, while text()
 * and the tooltip keep the name whole.
 */
#include "commonui/filenamelabel.h"

#include <QPainter>
#include <QStyle>

namespace t4 {

void FileNameLabel::setName(const QString& name) {
    setText(name);
    setToolTip(name);
}

QString FileNameLabel::shownText() const {
    return fontMetrics().elidedText(text(), Qt::ElideMiddle, contentsRect().width());
}

// A width of 0 lets a layout narrow it freely.
QSize FileNameLabel::sizeHint() const { return {0, QLabel::sizeHint().height()}; }
QSize FileNameLabel::minimumSizeHint() const { return {0, QLabel::minimumSizeHint().height()}; }

void FileNameLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    style()->drawItemText(&p, contentsRect(), int(alignment()), palette(), isEnabled(), shownText(), foregroundRole());
}

}  // namespace t4
