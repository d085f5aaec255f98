// The self-closing notice of the sorter and the viewer: one line on aqua, borderless and on top,
// closing itself after a given time while the caller waits; the program's other windows take no
// input while it is shown.
#pragma once

#include "commonui/messages.h"

#include <QString>
#include <functional>

namespace t4 {

class TtimedNotice : public TuwagakiDlg {
    Q_OBJECT
public:
    explicit TtimedNotice(QWidget* parent = nullptr);
    // Label at (8, 16); the notice is the text's width + 15 wide and 48 high, centred on the screen.
    void setNoticeText(const QString& text);

    // Shows `text` for `ms` milliseconds, modal, and returns when it has closed. A notice asked for while
    // another is shown first goes to `report` as "error #3492". `wait` waits the time while the
    // notice is shown; empty: a local event loop.
    using Wait = std::function<void(int ms)>;
    static void showFor(const QString& text, int ms, const std::function<void(const QString&)>& report,
                        const Wait& wait = {});
    // The notice on screen, null when none.
    static TtimedNotice* current();
};

}  // namespace t4
