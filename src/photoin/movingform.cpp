/*
 * Shows a picture in a small floating window that follows the mouse during a drag, and an enlarged
 * part of a picture in a second window. Press, move and release events go to handlers that share
 * the drag state with the rest of the program; release stores the window's centre as drop point
 * and starts the host's drop timer. In zoom view the windows do not follow the pointer but close
 * once it has moved away from where it was first seen.
 */
#include "photoin/movingform.h"

#include "ledger/ledgerservices.h"
#include "photoin/photoinhost.h"
#include "photoin/photolist.h"
#include "photoin/thumbgrid.h"
#include "photoin/thumbload.h"
#include "platformui/screenfit.h"
#include "platform/userfile.h"

#include <QImageReader>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>

namespace t4 {

TmovingForm* movingForm = nullptr;

// The pointer is cleared first, so repeated calls do nothing and a new form can register at once.
// deleteLater is needed because the form calls this from its own mouse handler and must survive
// until that returns.
void close_movingform() {
    if (!movingForm) return;
    TmovingForm* f = movingForm;
    movingForm = nullptr;
    f->releaseMouse();
    f->hide();
    f->deleteLater();
}

TmovingForm::TmovingForm(const PhotoinHost& host, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), host_(host) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Starts left of the primary screen's origin until a caller places it.
    move(-500, 0);
    VImageKit1 = new QLabel(this);
    VImageKit1->setAlignment(Qt::AlignCenter);
    // Lets mouse events fall through the label to the form, whose handlers do the dragging.
    VImageKit1->setAttribute(Qt::WA_TransparentForMouseEvents);
    setStyleSheet(QStringLiteral("background: white;"));
}

TmovingForm::~TmovingForm() {
    if (movingForm == this) movingForm = nullptr;
}

void TmovingForm::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    showw();
}

// Outside zoom view the embedded EXIF thumbnail is tried first; if it is missing or unreadable, or
// in zoom view, the picture file is loaded. When neither gives an image, the label keeps what it
// had.
void TmovingForm::showw() {
    VImageKit1->setGeometry(rect());
    QImage img;
    showsExifThumbnail = false;
    if (!drag_state().flagzoomview) {
        const QByteArray thumb = exif_thumbnail_bytes(filenamee);
        if (!thumb.isEmpty() && img.loadFromData(thumb)) showsExifThumbnail = true;
    }
    if (img.isNull()) img = load_cell_picture(filenamee, size(), false);
    if (img.isNull()) return;
    VImageKit1->setPixmap(QPixmap::fromImage(
        img.scaled(fit_into_cell(img.size(), size()), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
}

void TmovingForm::updateDropPoint() {
    drag_state().dropx = x() + width() / 2;
    drag_state().dropy = y() + height() / 2;
}

void TmovingForm::VImageKit1MouseDown(Qt::MouseButton button, int X, int Y) {
    // Qt lets only visible widgets grab the mouse. The grab keeps moves coming when the pointer
    // leaves the form, and is undone on release or in close_movingform.
    if (isVisible()) grabMouse();
    DragState& ds = drag_state();
    ds.dragmovingflag = false;
    if (button == Qt::LeftButton) {
        ds.dragmovingflag = true;
        fdragx = X;
        fdragy = Y;
    }
}

void TmovingForm::VImageKit1MouseMove(int X, int Y) {
    DragState& ds = drag_state();
    if (ds.flagzoomview) {
        // 0,0 stands for "no start point yet", so the first move only records the position. From x
        // 100, a move to 105 is still tolerated and 106 closes the form.
        if (zoominitialx == 0 && zoominitialy == 0) {
            zoominitialx = X;
            zoominitialy = Y;
        } else if (std::abs(X - zoominitialx) > 5 || std::abs(Y - zoominitialy) > 5) {
            ds.flagzoomview = false;
            close_movingform();
        }
        return;
    }
    if (ds.dragmovingflag && X != fdragx && Y != fdragy) {
        // Positions are relative to the form, so the grabbed point stays under the pointer:
        // pressed at 30,20 and now at 42,25, the form shifts by 12,5.
        move(x() + X - fdragx, y() + Y - fdragy);
        updateDropPoint();
    }
}

void TmovingForm::VImageKit1MouseUp(int, int) {
    releaseMouse();
    updateDropPoint();
    host_.startDropTimer();
}

void TmovingForm::mousePressEvent(QMouseEvent* e) {
    VImageKit1MouseDown(e->button(), int(e->position().x()), int(e->position().y()));
}
void TmovingForm::mouseMoveEvent(QMouseEvent* e) {
    VImageKit1MouseMove(int(e->position().x()), int(e->position().y()));
}
void TmovingForm::mouseReleaseEvent(QMouseEvent* e) {
    VImageKit1MouseUp(int(e->position().x()), int(e->position().y()));
}

TmovingForm2::TmovingForm2(const PhotoinHost& host, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), host_(host) {
    setWindowTitle(QStringLiteral("写真部分拡大表示"));
    move(-500, 0);
    VImageKit1 = new QLabel(this);
    VImageKit1->setAttribute(Qt::WA_TransparentForMouseEvents);
    setMouseTracking(true);
}

// Stays hidden until the end, so an unreadable file or an empty cut shows a message and no window.
// The square is at most 600 wide and ends at leftEdge where there is room: leftEdge 250 and
// viewWidth 200 give 450, placed at x 0.
void TmovingForm2::showw(int ix, int iy, const QString& czumen, int leftEdge, int viewWidth, const QSize& slotPicture) {
    hide();
    int w = 600;
    if (leftEdge + viewWidth < w) w = leftEdge + viewWidth;
    w = std::max(w, 10);
    const int sh = plat::screen_geometry().height();
    setGeometry(std::max(0, leftEdge - w), (sh - w) / 2, w, w);
    VImageKit1->setGeometry(rect());
    QImageReader reader(plat::regularFileOnly(czumen));
    reader.setAutoTransform(true);
    const QImage img = reader.read();
    if (img.isNull()) {
        host_.box(QStringLiteral("error 1345"));
        return;
    }
    cut = partial_zoom_rect(ix, iy, slotPicture.width(), slotPicture.height(), img.width(), img.height());
    const QImage part = img.copy(cut);
    if (part.isNull()) {
        host_.box(QStringLiteral("error#5546"));
        return;
    }
    // Forgets the start point of the previous picture; otherwise the first move could close the
    // window at once.
    zoominitialx = zoominitialy = 0;
    VImageKit1->setPixmap(QPixmap::fromImage(part.scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
    show();
}

void TmovingForm2::mouseMoveEvent(QMouseEvent* e) {
    const int X = int(e->position().x()), Y = int(e->position().y());
    if (zoominitialx == 0 && zoominitialy == 0) {
        zoominitialx = X;
        zoominitialy = Y;
    } else if (std::abs(X - zoominitialx) > 5 || std::abs(Y - zoominitialy) > 5) {
        // A set closeRequest replaces the plain close, so it has to see to the closing itself.
        if (closeRequest) closeRequest();
        else close();
    }
}

}  // namespace t4
