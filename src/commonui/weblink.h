// Opening web pages and the user's mail program. Only http/https addresses are opened as web
// pages; anything else gets a message and nothing starts.
#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace t4 {

// Opens a URL, returning whether it opened.
using UrlOpener = std::function<bool(const QString& url)>;

// Opens an http/https page through `open` (empty: the desktop's browser).
bool open_web_link(const QString& url, QWidget* parent = nullptr, const UrlOpener& open = {});
// Opens a mailto: URL through `open` (empty: the user's mail program).
bool open_mail_url(const QString& url, const UrlOpener& open = {});

}  // namespace t4
