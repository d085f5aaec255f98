#include "commonui/timednotice.h"

#include "platform/errorchain.h"
#include "platformui/screenfit.h"

#include <QEventLoop>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>

namespace t4 {

namespace {
TtimedNotice* g_current = nullptr;
}

TtimedNotice::TtimedNotice(QWidget* parent) : TuwagakiDlg(parent) {
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0, 255, 255));
    setPalette(p);
    setAutoFillBackground(true);
    // It only reports and goes by itself: helper windows up stay where they are.
    setProperty(plat::kStatusWindow, true);
}

void TtimedNotice::setNoticeText(const QString& text) {
    setText(text);
    Label1->move(8, 16);
    setFixedSize(QFontMetrics(Label1->font()).horizontalAdvance(text) + 15, 48);
    if (QScreen* s = QGuiApplication::primaryScreen()) {
        const QRect r = s->geometry();
        move(r.x() + (r.width() - width()) / 2, r.y() + (r.height() - height()) / 2);
    }
}

TtimedNotice* TtimedNotice::current() { return g_current; }

void TtimedNotice::showFor(const QString& text, int ms, const std::function<void(const QString&)>& report,
                           const Wait& wait) {
    plat::guarded(10358, [&] {
        if (g_current && report) report(QStringLiteral("error #3492"));
        TtimedNotice dlg;
        TtimedNotice* const outer = g_current;
        g_current = &dlg;
        struct Restore {
            TtimedNotice* outer;
            ~Restore() { g_current = outer; }
        } restore{outer};
        dlg.setNoticeText(text);
        // The caller waits: the windows behind take no input meanwhile. A dialog shown in the
        // meantime hides the notice, and with it the block.
        dlg.setWindowModality(Qt::ApplicationModal);
        dlg.show();
        if (wait) {
            wait(ms);
        } else {
            QEventLoop loop;
            QTimer::singleShot(ms, &loop, &QEventLoop::quit);
            loop.exec();
        }
        dlg.hide();
    });
}

}  // namespace t4
