// The application object of every program: no failure crosses the event loop; the top-level
// handler shows it and the program goes on with the next event. Every single-line field of the
// program holds one line (platformui/singleline.h). The programs speak Japanese whatever the
// user's locale: Qt's default and system locales are Japanese (dates in Qt's own dialogs too),
// while the C library and the programs started from here keep the user's.
#pragma once

#include "platform/fonts.h"

#include <QApplication>

namespace plat {

// `title` is the program's name for its own boxes (the top-level failure box), kept apart from
// applicationDisplayName, which the window system would append to every window title; empty: the
// application name.
class Application : public QApplication {
public:
    Application(int& argc, char** argv, const QString& title = QString());
    bool notify(QObject* receiver, QEvent* event) override;
};

// Loads qtbase's Japanese translation so the standard dialogs (files, printing, colours, fonts)
// speak Japanese, with the few texts it lacks; false when it is not installed.
bool loadQtJapanese(QCoreApplication& app);

// With TESSEL_EXIT_AFTER_FIRST_PAINT set, the program ends once its first window has been
// painted (start-up timing), without running any closing code.
void exitAfterFirstPaintIfAsked(QApplication& app);

}  // namespace plat
