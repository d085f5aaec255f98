/*
 * Hands web and mail addresses to the caller's opener or, without one, to the desktop, and turns a
 * refusal or a failed start into a message and false.
 */
#include "commonui/weblink.h"

#include "common/settings.h"
#include "common/supportmail.h"

#include <QDesktopServices>
#include <QUrl>

namespace t4 {

namespace {

bool openUrl(const QString& url, const UrlOpener& open) {
    if (open) return open(url);
    return QDesktopServices::openUrl(QUrl(url, QUrl::StrictMode));
}

}  // namespace

bool open_web_link(const QString& url, QWidget*, const UrlOpener& open) {
    if (!is_web_link(url)) {
        show_plain_message(QStringLiteral("このアドレスは開けません（http または https のアドレスではありません）。\r") + url);
        return false;
    }
    if (!openUrl(url.trimmed(), open)) {
        show_plain_message(QStringLiteral("ブラウザーを起動できませんでした。\r") + url);
        return false;
    }
    return true;
}

bool open_mail_url(const QString& url, const UrlOpener& open) {
    // The prefix is tested first, so another kind of address gets the message without reaching the
    // opener.
    if (!url.startsWith(QStringLiteral("mailto:")) || !openUrl(url, open)) {
        show_plain_message(QStringLiteral("メールソフトを起動できませんでした。"));
        return false;
    }
    return true;
}

}  // namespace t4
