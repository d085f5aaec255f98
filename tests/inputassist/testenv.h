// Test set-up for input assistance: a temporary data folder holding the settings file and the
// log, recorded messages, a fixed clock.
#pragma once

#include "common/mainsettings.h"
#include "common/paths.h"
#include "common/settings.h"
#include "inputassist/autoinput.h"
#include "inputassist/services.h"
#include "platform/cp932.h"
#include "programstate.h"
#include "testsupport.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <map>

namespace iatest {

class IaFixture : public ::testing::Test {
protected:
    void SetUp() override {
        program.useFolder(dir.path(), dir.path() + QStringLiteral("/exe"));
        QDir().mkpath(t4::exefolder);
        t4::currentsettings.kijyunkind = 0;
        t4::currentsettings.firststartflag = false;
        t4::ia_hooks() = t4::InputAssistHooks();
        t4::ia_hooks().show_message = [this](const QString& t) { messages << t; };
        t4::ia_hooks().show_messageform = [this](const QString& t) { forms << t; };
        t4::ia_hooks().ask_yes_no = [this](const QString& t) {
            questions << t;
            return answer;
        };
        t4::autoinput_tables().clear();
        t4::autoinput_tables().fill_defaults();
        t4::rules_changed = false;
    }
    void TearDown() override {
        t4::ia_hooks() = t4::InputAssistHooks();
    }
    // "section/key" of the settings file.
    static QString setting(const QString& sectionKey) {
        const QStringList p = sectionKey.split(u'/');
        return t4::read_setting(p.value(0), p.value(1), QString());
    }
    static void setSetting(const QString& sectionKey, const QString& value) {
        const QStringList p = sectionKey.split(u'/');
        t4::write_setting(p.value(0), p.value(1), value);
    }
    QStringList logLines() const { return plat::readCp932Lines(t4::logfilename); }

    testsupport::TempDir dir;
    testsupport::ProgramState program;
    QStringList messages, forms, questions;
    bool answer = true;
    QDateTime now = QDateTime(QDate(2024, 5, 6), QTime(10, 30));
};

}  // namespace iatest
