/*
 * Shows one picture file, turned by quarter turns, in a modal dialog that a mouse press closes.
 * The caller sets kaitenindex before exec, because the first show event loads and turns the
 * picture and sizes the window from it. Painting then only scales the stored picture.
 */
#include "viewer/rotatedphoto.h"

#include "common/userdialogs.h"
#include "platformui/screenfit.h"

#include "views/viewercommon.h"
#include "views/xmlframe.h"
#include "platform/userfile.h"

#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QTransform>
#include <algorithm>

namespace viewer {

// A positive angle turns clockwise because Qt's y axis points down: 1 gives 90 degrees, 3 gives
// 270.
QImage turned_picture(const QImage& picture, int kaitenindex) {
    if (picture.isNull() || kaitenindex < 1 || kaitenindex > 3) return picture;
    return picture.transformed(QTransform().rotate(90.0 * kaitenindex));
}

TsyasintatehyoujiForm::TsyasintatehyoujiForm(const QString& file, QWidget* parent)
    : QDialog(parent), filename(file) {
    setObjectName(QStringLiteral("syasintatehyoujiForm"));
    setWindowTitle(QStringLiteral("写真を回転して表示"));
    setToolTip(QStringLiteral("クリックすると閉じます"));
}

void TsyasintatehyoujiForm::FormShow() {
    QImageReader reader(plat::regularFileOnly(filename));
    // Applies the orientation stored in the file first, so the quarter turns count from the
    // upright picture.
    reader.setAutoTransform(true);
    QImage img = reader.read();
    if (img.isNull()) t4::program_dialogs().information(QStringLiteral("error #1235-7"));
    picture = turned_picture(img, kaitenindex);
    if (picture.isNull() && !img.isNull()) {
        // The turn failed (no memory for the turned copy): the picture is shown as it is.
        static const char16_t* const failures[] = {u"error 19345-3", u"error 1998", u"error 194545"};
        // The index stays within 0..2: outside 1..3 turned_picture hands back the picture itself,
        // which is not null here.
        t4::program_dialogs().information(QString::fromUtf16(failures[kaitenindex - 1]));
        picture = img;
    }

    const QRect area = plat::work_area(this);
    // The window with its frame fills the work area's height and no more.
    const QMargins fm = plat::frame_margins(this);
    const int roomw = area.width() - fm.left() - fm.right();
    const int h = std::max(area.height() - fm.top() - fm.bottom(), 100);
    int w = roomw * 2 / 3;
    // The width follows the picture's proportions: at h 1000 a 3000 x 4000 picture gives 750. It
    // is at least 200, unless the room itself is narrower.
    if (!picture.isNull()) w = std::min(roomw, std::max(200, h * picture.width() / std::max(picture.height(), 1)));
    // setGeometry places the area inside the frame, hence the added margins.
    setGeometry(area.x() + fm.left() + (roomw - w) / 2, area.y() + fm.top(), w, h);
}

void TsyasintatehyoujiForm::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Spontaneous show events come from the window system, such as on restoring a minimized
    // window; they must not reload the file or move the window.
    if (!e->spontaneous()) FormShow();
}

void TsyasintatehyoujiForm::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    if (picture.isNull()) return;
    const QSize sz = picture.size().scaled(size(), Qt::KeepAspectRatio);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.drawImage(QRect(QPoint((width() - sz.width()) / 2, (height() - sz.height()) / 2), sz), picture);
}

void TsyasintatehyoujiForm::mousePressEvent(QMouseEvent* e) {
    e->accept();
    accept();
}

void syasintatehyouji(QWidget* parent, const QString& filename, int kaitenindex) {
    if (is_dxf_file(filename)) {
        t4::program_dialogs().information(QStringLiteral("DXFファイルは回転表示できません。"));
        return;
    }
    TsyasintatehyoujiForm form(filename, parent);
    form.kaitenindex = kaitenindex;
    form.exec();
}

}  // namespace viewer
