// Test entry point: XDG folders and HOME under a temporary folder, offscreen, and the application
// object of the tests' kind: the widget application, or for tests of logic libraries a
// QGuiApplication (TESSEL_TEST_HEADLESS), so nothing in them can reach a widget.
#ifdef TESSEL_TEST_HEADLESS
#include "platform/fonts.h"

#include <QGuiApplication>
#else
#include "commonui/standarddialogs.h"
#include "platformui/application.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#endif

#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + "/.local/share").toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
    qputenv("XDG_CACHE_HOME", (home.path() + "/.cache").toUtf8());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("TESSEL_SOURCE_DIR")) qputenv("TESSEL_SOURCE_DIR", TESSEL_DEFAULT_SOURCE_DIR);
    if (qEnvironmentVariableIsEmpty("TESSEL_BIN_DIR")) qputenv("TESSEL_BIN_DIR", TESSEL_DEFAULT_BIN_DIR);
    ::testing::InitGoogleTest(&argc, argv);
#ifdef TESSEL_TEST_HEADLESS
    QGuiApplication app(argc, argv);
    plat::installFontSubstitutions();
#else
    plat::Application app(argc, argv);
    // The program's boxes, as each program sets them at start-up.
    t4::StandardDialogs boxes({}, t4::kMainTitle);
    t4::set_program_dialogs(&boxes);
    // A modal window that nobody answers fails its test within seconds instead of holding the
    // whole run until the suite's timeout.
    const int limitMs = qEnvironmentVariableIntValue("TESSEL_TEST_MODAL_LIMIT_MS") > 0
                            ? qEnvironmentVariableIntValue("TESSEL_TEST_MODAL_LIMIT_MS")
                            : 15000;
    QPointer<QWidget> modal;
    QElapsedTimer since;
    QTimer watchdog;
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        QWidget* w = QApplication::activeModalWidget();
        if (w != modal) {
            modal = w;
            since.start();
            return;
        }
        if (!w || since.elapsed() < limitMs) return;
        ADD_FAILURE() << "modal window left open: " << w->metaObject()->className() << " \""
                      << w->windowTitle().toStdString() << "\"";
        if (auto* d = qobject_cast<QDialog*>(w)) d->done(-98);
        else w->close();
        modal = nullptr;
    });
    watchdog.start(250);
#endif
    const int result = RUN_ALL_TESTS();
#ifndef TESSEL_TEST_HEADLESS
    t4::set_program_dialogs(nullptr);
#endif
    return result;
}
