// The "Error #" chain: a guarded routine prefixes its five-digit number to any failure passing
// through it, so the final message names the routines from the outermost to the innermost.
#pragma once

#include <QString>
#include <exception>
#include <functional>
#include <string>
#include <utility>

namespace plat {

// The general failure kind. Carries the message text (line breaks as CR).
class Error : public std::exception {
public:
    explicit Error(QString message) : message_(std::move(message)), utf8_(message_.toStdString()) {}
    const QString& message() const noexcept { return message_; }
    const char* what() const noexcept override { return utf8_.c_str(); }

private:
    QString message_;
    std::string utf8_;
};

// Text of any failure as the chain sees it.
QString failureText(const std::exception& e);

// "Error #" + number + CR + inner text.
QString chainText(int number, const QString& inner);

// Runs body; a failure leaving it is raised again as Error with the number in front.
template <class F>
decltype(auto) guarded(int number, F&& body) {
    try {
        return std::forward<F>(body)();
    } catch (const std::exception& e) {
        throw Error(chainText(number, failureText(e)));
    }
}

// Raises a plain failure with the text (the first link of a chain).
[[noreturn]] void fail(const QString& text);

// Where the top-level handler sends a failure that reached the event loop: the sink when set
// (tests), else the box the widget application installs (a critical message box titled with the
// application name), else the log.
using TopLevelSink = std::function<void(const QString& message)>;
void setTopLevelSink(TopLevelSink sink);
void setTopLevelBox(TopLevelSink box);
// Shows a failure the way the top-level handler does.
void reportTopLevel(const std::exception& e);

// Runs a handler called from the event loop; a failure leaving it is shown by reportTopLevel.
template <class F>
void reportFailures(F&& body) {
    try {
        std::forward<F>(body)();
    } catch (const std::exception& e) {
        reportTopLevel(e);
    }
}

}  // namespace plat
