#include "commonui/helpwindow.h"

#include "platform/delphi.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTextBrowser>
#include <QUrl>

namespace t4 {
namespace {
QPointer<QTextBrowser> window;
}

QString help_topic_page(const QString& programFolder, int context) {
    const QString page = programFolder + QStringLiteral("/help/%1.html").arg(context);
    return QFileInfo(page).isFile() ? page : QString();
}

QString help_missing_topic_html(int context, const QString& screenName) {
    QString html = QStringLiteral("<h3>ヘルプ</h3><p>トピック番号 %1</p>").arg(context);
    if (!screenName.isEmpty()) html += QStringLiteral("<p>画面：%1</p>").arg(screenName.toHtmlEscaped());
    return html + QStringLiteral("<p>このトピックの説明はまだ用意されていません。</p>");
}

QRect help_window_units(const QRect& px, int screenWidth, int screenHeight) {
    const double sx = screenWidth / 1024.0;
    const double sy = screenHeight / 1024.0;
    auto r = [](double v) { return int(plat::delphi::round(v)); };
    return QRect(r(px.x() / sx), r(px.y() / sy), r(px.width() / sx), r(px.height() / sy));
}

QRect help_window_rect(int screenWidth, int screenHeight) {
    return QRect(screenWidth - 520, (screenHeight - 600) / 2, 520, 600);
}

QTextBrowser* show_help_window(const QString& title, const QString& programFolder, int context,
                               const QString& screenName, const QRect& place, bool stayOnTop) {
    if (!window) {
        window = new QTextBrowser;
        window->setObjectName(QStringLiteral("helpWindow"));
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setOpenExternalLinks(false);
    }
    window->setWindowFlag(Qt::WindowStaysOnTopHint, stayOnTop);
    window->setWindowTitle(title);
    const QString page = help_topic_page(programFolder, context);
    if (!page.isEmpty())
        window->setSource(QUrl::fromLocalFile(page));
    else
        window->setHtml(help_missing_topic_html(context, screenName));
    QRect r = place;
    if (r.isNull())
        if (QScreen* s = QGuiApplication::primaryScreen()) {
            const QRect g = s->geometry();
            r = help_window_rect(g.width(), g.height()).translated(g.topLeft());
        }
    if (!r.isNull()) window->setGeometry(r);
    window->show();
    window->raise();
    return window;
}

QTextBrowser* help_window() {
    return window;
}

}  // namespace t4
