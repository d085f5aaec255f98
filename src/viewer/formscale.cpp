/*
 * Enlarges or shrinks the controls of a form in two passes: the first records the font and size of
 * each control that qualifies, the second sets the scaled values from those records. Controls
 * placed by a layout get a fixed height and leave their position to the layout, while the others
 * get a scaled rectangle.
 */
#include "viewer/formscale.h"

#include "platform/delphi.h"
#include "viewer/viewersettings.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QWidget>

#include <utility>
#include <vector>

namespace viewer {

namespace {

using plat::delphi::round;

bool scaled_kind(const QWidget* w) {
    // QLabel, list, table and text edit widgets all derive from QFrame, so this first cast covers
    // them too.
    return qobject_cast<const QFrame*>(w) || qobject_cast<const QGroupBox*>(w) || qobject_cast<const QLineEdit*>(w) ||
           qobject_cast<const QPushButton*>(w) || qobject_cast<const QRadioButton*>(w) ||
           qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           qobject_cast<const QTabWidget*>(w);
}

bool is_picture(const QWidget* w) {
    const auto* l = qobject_cast<const QLabel*>(w);
    return l && !l->pixmap().isNull();
}

// Whether one of the parent's layouts places the widget.
bool laid_out(const QWidget* w) {
    const QWidget* parent = w->parentWidget();
    if (!parent || !parent->layout()) return false;
    std::vector<const QLayout*> layouts{parent->layout()};
    // Nested layouts are appended while the list is walked, hence the index: push_back may move
    // the elements and would invalidate an iterator.
    for (size_t i = 0; i < layouts.size(); ++i) {
        if (layouts[i]->indexOf(const_cast<QWidget*>(w)) >= 0) return true;
        for (int k = 0; k < layouts[i]->count(); ++k)
            if (const QLayout* inner = layouts[i]->itemAt(k)->layout()) layouts.push_back(inner);
    }
    return false;
}

int scaled(int v, double f) { return int(round(v * f)); }

}  // namespace

void scale_form_controls(QWidget* form, double factorw, double factorh) {
    append_log(QString::asprintf("factorw=%8.3f factorh=%8.3f ", factorw, factorh));
    if (!form) return;
    // Every size is read before any is changed: a font set on a control reaches the controls
    // inside it, which must not be scaled twice.
    struct Before {
        QWidget* w;
        QFont font;
        QRect geometry;
        int height, minimumWidth;
        bool inLayout;
    };
    std::vector<Before> controls;
    for (QWidget* w : form->findChildren<QWidget*>()) {
        if (!scaled_kind(w)) continue;
        const bool inLayout = laid_out(w);
        // A control its layout has not placed yet still has its creation size, so the height its
        // content asks for is taken instead.
        const int height = inLayout && !w->testAttribute(Qt::WA_LaidOut) ? w->sizeHint().height() : w->height();
        controls.push_back({w, w->font(), w->geometry(), height, w->minimumWidth(), inLayout});
    }
    for (const Before& c : controls) {
        if (!is_picture(c.w)) {
            QFont f = c.font;
            // A font set in pixels reports no positive point size and is converted: 16 pixels at
            // 96 dpi are 12 points, which a factor of 1.25 makes 15.
            const double points = f.pointSizeF() > 0 ? f.pointSizeF() : f.pixelSize() * 72.0 / c.w->logicalDpiY();
            f.setPointSize(std::max(int(round(points * factorw)), 7));
            c.w->setFont(f);
        }
        if (c.inLayout) {
            // Never lower than its text in the new font needs.
            const int text = std::max(c.w->sizeHint().height(), c.w->fontMetrics().height());
            // A height of 25 at factor 1.2 becomes 30, but 34 when the new font needs 34.
            c.w->setFixedHeight(std::max(scaled(c.height, factorh), text));
            if (c.minimumWidth > 0) c.w->setMinimumWidth(scaled(c.minimumWidth, factorw));
        } else {
            // Positions are relative to the parent, so a control inside a scaled panel keeps its
            // proportions there without the panel's offset being added.
            const QRect& g = c.geometry;
            c.w->setGeometry(scaled(g.x(), factorw), scaled(g.y(), factorh), scaled(g.width(), factorw),
                             scaled(g.height(), factorh));
        }
    }
}

}  // namespace viewer
