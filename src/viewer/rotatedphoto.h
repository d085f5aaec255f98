// "写真を回転して表示": the picture chosen on a page, turned by a quarter, half or three-quarter
// turn, nearly the full screen high, until a click on it.
#pragma once

#include <QDialog>
#include <QImage>

namespace viewer {

// The picture turned clockwise by kaitenindex quarter turns (1, 2, 3); other values leave it.
QImage turned_picture(const QImage& picture, int kaitenindex);

class TsyasintatehyoujiForm : public QDialog {
    Q_OBJECT
public:
    TsyasintatehyoujiForm(const QString& filename, QWidget* parent = nullptr);

    QString filename;
    int kaitenindex = 0;
    QImage picture;  // as shown, turned

    // Loads, turns and places the picture ("error #1235-7" when it cannot be read).
    void FormShow();

protected:
    void showEvent(QShowEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
};

// The page window's turn buttons: a DXF drawing is refused, any other picture is shown turned.
void syasintatehyouji(QWidget* parent, const QString& filename, int kaitenindex);

}  // namespace viewer
