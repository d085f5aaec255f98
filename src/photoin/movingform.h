// The drag image and zoom view that follows the mouse from a list cell (TmovingForm), and the
// partial zoom of a photo (TmovingForm2).
#pragma once

#include <QWidget>
#include <functional>

class QLabel;

namespace t4 {

struct PhotoinHost;

class TmovingForm : public QWidget {
    Q_OBJECT
public:
    explicit TmovingForm(const PhotoinHost& host, QWidget* parent = nullptr);
    ~TmovingForm() override;

    QString filenamee;
    int fdragx = 0;
    int fdragy = 0;
    int zoominitialx = 0;
    int zoominitialy = 0;
    QLabel* VImageKit1;
    bool showsExifThumbnail = false;  // what showw put into the view

    void showw();
    void VImageKit1MouseDown(Qt::MouseButton button, int X, int Y);
    void VImageKit1MouseMove(int X, int Y);
    void VImageKit1MouseUp(int X, int Y);

protected:
    void showEvent(QShowEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void updateDropPoint();
    const PhotoinHost& host_;
};

// The drag or zoom window while it exists.
extern TmovingForm* movingForm;
// Releases the window and clears movingForm.
void close_movingform();

class TmovingForm2 : public QWidget {
    Q_OBJECT
public:
    explicit TmovingForm2(const PhotoinHost& host, QWidget* parent = nullptr);
    int zoominitialx = 0;
    int zoominitialy = 0;
    QLabel* VImageKit1;
    QRect cut;  // the part of the photo shown
    // leftEdge: main window left + photo input screen left; viewWidth: that screen's view width;
    // slotPicture: size of the upper slot's picture.
    void showw(int ix, int iy, const QString& czumen, int leftEdge, int viewWidth, const QSize& slotPicture);
    std::function<void()> closeRequest;  // movingform2_close of the photo input screen

protected:
    void mouseMoveEvent(QMouseEvent* e) override;

private:
    const PhotoinHost& host_;
};

}  // namespace t4
