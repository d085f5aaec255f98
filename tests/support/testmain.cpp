// Test entry point: an offscreen QApplication, XDG folders and HOME under a temporary folder.
#include "platform/application.h"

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
    plat::Application app(argc, argv);
    return RUN_ALL_TESTS();
}
