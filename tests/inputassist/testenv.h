// Test set-up for input assistance: a temporary data folder, recorded messages, a fixed clock.
#pragma once

#include "inputassist/autoinput.h"
#include "inputassist/services.h"
#include "testsupport.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <map>

namespace iatest {

class IaFixture : public ::testing::Test {
protected:
    void SetUp() override {
        t4::ia_env() = t4::InputAssistEnv();
        t4::ia_env().datafolder = dir.path();
        t4::ia_env().userdatafolder = dir.path();
        t4::ia_env().exefolder = dir.path() + QStringLiteral("/exe");
        QDir().mkpath(t4::ia_env().exefolder);
        t4::ia_hooks() = t4::InputAssistHooks();
        t4::ia_hooks().show_message = [this](const QString& t) { messages << t; };
        t4::ia_hooks().show_messageform = [this](const QString& t) { forms << t; };
        t4::ia_hooks().append_log = [this](const QString& t) { log << t; };
        t4::ia_hooks().ask_yes_no = [this](const QString& t) {
            questions << t;
            return answer;
        };
        t4::ia_hooks().read_setting = [this](const QString& s, const QString& k, const QString& d) {
            auto it = settings.find(s + u'/' + k);
            return it == settings.end() ? d : it->second;
        };
        t4::ia_hooks().write_setting = [this](const QString& s, const QString& k, const QString& v) {
            settings[s + u'/' + k] = v;
        };
        t4::ia_hooks().now = [this] { return now; };
        t4::autoinput_tables().clear();
        t4::autoinput_tables().fill_defaults();
        t4::rules_changed = false;
    }
    void TearDown() override { t4::ia_hooks() = t4::InputAssistHooks(); }

    testsupport::TempDir dir;
    QStringList messages, forms, log, questions;
    bool answer = true;
    std::map<QString, QString> settings;
    QDateTime now = QDateTime(QDate(2024, 5, 6), QTime(10, 30));
};

}  // namespace iatest
