#include "common/mainwindow/helpdisplay.h"
#include "common/mainwindow/mainhooks.h"
#include "common/paths.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTextBrowser>
#include <QUrl>

namespace t4 {

namespace {
QPointer<QTextBrowser> helpWindow;
}

void open_help(int context) {
    sub_zclose_guide_on_enter(3001);
    if (!helpWindow) {
        helpWindow = new QTextBrowser;
        helpWindow->setObjectName(QStringLiteral("helpWindow"));
        helpWindow->setAttribute(Qt::WA_DeleteOnClose);
        helpWindow->setOpenExternalLinks(false);
    }
    helpWindow->setWindowTitle(QStringLiteral("テッセル電子納品4 ヘルプ"));
    const QString page = help_topic_page(exefolder, context);
    if (!page.isEmpty()) helpWindow->setSource(QUrl::fromLocalFile(page));
    else helpWindow->setHtml(help_missing_topic_html(context, help_screen_name(context)));
    if (QScreen* s = QGuiApplication::primaryScreen()) {
        const QRect g = s->geometry();
        helpWindow->setGeometry(help_window_rect(g.width(), g.height()).translated(g.topLeft()));
    }
    helpWindow->show();
    helpWindow->raise();
}

}  // namespace t4
