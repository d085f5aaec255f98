#include "viewer/notice.h"

#include "commonui/messages.h"
#include "platform/errorchain.h"
#include "views/xmlframe.h"

#include <QEventLoop>
#include <QFontMetrics>
#include <QLabel>
#include <QTimer>

namespace viewer {
namespace {
int openNotices = 0;
}

bool timed_notice_shown() { return openNotices > 0; }

void show_timed_notice(const QString& text, int ms) {
    plat::guarded(10358, [&] {
        if (openNotices > 0) show_information(QStringLiteral("error #3492"));
        ++openNotices;
        struct Closer {
            ~Closer() { --openNotices; }
        } closer;
        t4::TuwagakiDlg dlg;
        dlg.setText(text);
        QPalette p = dlg.palette();
        p.setColor(QPalette::Window, QColor(0, 255, 255));
        dlg.setPalette(p);
        dlg.setAutoFillBackground(true);
        dlg.Label1->move(8, 16);
        dlg.setFixedSize(QFontMetrics(dlg.Label1->font()).horizontalAdvance(text) + 15, 48);
        dlg.show();
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
        dlg.hide();
    });
}

}  // namespace viewer
