#include "commonui/weblink.h"

#include "common/settings.h"
#include "common/supportmail.h"

#include <QDesktopServices>
#include <QUrl>

namespace t4 {

namespace {

UrlOpener& opener() {
    static UrlOpener o;
    return o;
}

bool openUrl(const QString& url) {
    if (opener()) return opener()(url);
    return QDesktopServices::openUrl(QUrl(url, QUrl::StrictMode));
}

}  // namespace

void set_url_opener(UrlOpener o) { opener() = std::move(o); }

bool open_web_link(const QString& url, QWidget*) {
    if (!is_web_link(url)) {
        show_plain_message(QStringLiteral("このアドレスは開けません（http または https のアドレスではありません）。\r") + url);
        return false;
    }
    if (!openUrl(url.trimmed())) {
        show_plain_message(QStringLiteral("ブラウザーを起動できませんでした。\r") + url);
        return false;
    }
    return true;
}

bool open_mail_url(const QString& url) {
    if (!url.startsWith(QStringLiteral("mailto:")) || !openUrl(url)) {
        show_plain_message(QStringLiteral("メールソフトを起動できませんでした。"));
        return false;
    }
    return true;
}

}  // namespace t4
