/*
 * Opens the help window at a context number, first telling the guide code of entry 3001 so the
 * guide can close.
 */
#include "mainwindow/helpdisplay.h"
#include "guide/guideservice.h"
#include "mainwindow/mainhooks.h"
#include "common/paths.h"
#include "platform/errorchain.h"

namespace t4 {

void open_help(int context) {
    plat::guarded(10923, [&] {
        guide::zclose_guide_on_enter(3001);
        show_help_window(QStringLiteral("テッセル電子納品4 ヘルプ"), exefolder, context, help_screen_name(context));
    });
}

}  // namespace t4
