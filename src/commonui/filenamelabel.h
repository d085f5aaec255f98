// A file name in a fixed width: a name too long for it keeps its start and its ending (the
// extension), with "…" between; the whole name is its tooltip. Its width in a layout never
// follows the name.
#pragma once

#include <QLabel>

namespace t4 {

class FileNameLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
    // The text as drawn in the label's width.
    QString shownText() const;
    // Shows name (empty: nothing) with it as the tooltip.
    void setName(const QString& name);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;
};

}  // namespace t4
