// Opening web pages and the user's mail program. Only http/https addresses are opened as web
// pages; anything else gets a message and nothing starts.
#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace t4 {

bool open_web_link(const QString& url, QWidget* parent = nullptr);
// Opens a mailto: URL in the user's mail program.
bool open_mail_url(const QString& url);

// Replaces the opening (tests): receives the URL, returns whether it opened.
using UrlOpener = std::function<bool(const QString& url)>;
void set_url_opener(UrlOpener opener);

}  // namespace t4
