/*
 * Puts the viewer's short notices on screen through TtimedNotice, whose current instance tells
 * whether one is showing.
 */
#include "viewer/notice.h"

#include "common/userdialogs.h"
#include "commonui/timednotice.h"
#include "views/xmlframe.h"


namespace viewer {

bool timed_notice_shown() { return t4::TtimedNotice::current() != nullptr; }

void show_timed_notice(const QString& text, int ms) {
    t4::TtimedNotice::showFor(text, ms, [](const QString& t) { t4::program_dialogs().information(t); });
}

void show_page_notice(const QString& text) {
    // The error box does not replace the notice; showFor runs either way.
    if (timed_notice_shown()) t4::program_dialogs().information(QStringLiteral("error #8843"));
    t4::TtimedNotice::showFor(text, 1000, {});
}

}  // namespace viewer
