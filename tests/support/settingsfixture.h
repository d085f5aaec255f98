// A fresh data location per test, with the start-up path sequence run and boxes captured.
#pragma once

#include "common/paths.h"
#include "common/settings.h"
#include "platform/errorchain.h"
#include "scripteddialogs.h"
#include "testsupport.h"

#include <QStringList>
#include <gtest/gtest.h>

// Each test gets its own temporary tree: SetUp points XDG_DATA_HOME and the program folder into
// it, then runs the path setup; TearDown puts the variable back.
class SettingsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        oldXdg_ = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", (tmp_.path() + "/share").toUtf8());
        t4::exefolder = tmp_.path() + "/prog";
        // Set before the path setup, because CallbackDialogs drops a plain box that has no
        // handler.
        dialogs_.onPlain = [this](const QString& t) { boxes_ << t; };
        t4::setup_program_paths();
    }
    void TearDown() override {
        qputenv("XDG_DATA_HOME", oldXdg_);
        t4::developer_todoufuken_folder = QStringLiteral("/_都道府県");
        plat::setTopLevelSink(nullptr);
    }
    // Stands as the program's dialogs from construction; a question fails the test unless it sets
    // onQuestion.
    testsupport::CallbackDialogs dialogs_;
    testsupport::TempDir tmp_;
    QByteArray oldXdg_;
    QStringList boxes_;
};
