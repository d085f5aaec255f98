/*
 * Finds the page of a help topic, makes a substitute for a topic without one, and works out the
 * help window's place.
 */
#include "sorter/helptopics.h"

#include "platform/delphi.h"

#include <QFileInfo>

namespace sorter {

QString help_topic_page(const QString& programFolder, int context) {
    const QString page = programFolder + QStringLiteral("/help/%1.html").arg(context);
    // An empty result means that the topic has no page.
    return QFileInfo(page).isFile() ? page : QString();
}

QString help_missing_topic_html(int context, const QString& screenName) {
    return QStringLiteral("<html><body><h3>ヘルプ No. %1</h3><p>%2</p><p>この項目の説明はまだありません。</p></body></html>")
        .arg(context)
        .arg(screenName.toHtmlEscaped());
}

// Pixels become 1024ths of the screen, each axis by its own side: at width 2048, x 100 gives 50.
QRect help_window_units(const QRect& pixels, int screenWidth, int screenHeight) {
    const double kx = screenWidth / 1024.0, ky = screenHeight / 1024.0;
    auto r = [](double v) { return int(plat::delphi::round(v)); };
    return QRect(r(pixels.x() / kx), r(pixels.y() / ky), r(pixels.width() / kx), r(pixels.height() / ky));
}

QRect help_window_rect(int screenWidth, int screenHeight) {
    return QRect(screenWidth - 520, (screenHeight - 600) / 2, 520, 600);
}

}  // namespace sorter
