/*
 * Starts the sorter's window and runs the event loop, leaving the working-folder step and the
 * decision to stay open to a timer that fires once that loop is running.
 */
#include "commonui/messages.h"
#include "platformui/application.h"
#include "platformui/screenfit.h"
#include "platform/errorchain.h"
#include "sorter/mainform.h"
#include "sorter/sorterforms.h"

#include <QTimer>

int main(int argc, char** argv) {
    plat::Application app(argc, argv, sorter::kSorterTitle);
    plat::keep_windows_inside_screen(true);
    plat::installFontSubstitutions();
    QApplication::setApplicationName(QStringLiteral("sortdeskprj"));
    plat::loadQtJapanese(app);
    sorter::ProgramWiring wiring;
    sorter::TmainForm w(wiring.dialogs());
    if (!w.FormCreate()) return 0;
    w.show();
    QTimer::singleShot(300, &w, [&w] {
        // Stays false when either call throws, so a reported error closes the window just as a
        // false result does.
        bool go = false;
        try {
            w.reset_workingfolder();
            go = w.showTimerTimer();
        } catch (const std::exception& e) {
            plat::reportTopLevel(e);
        }
        if (!go) w.close();
    });
    return app.exec();
}
