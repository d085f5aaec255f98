// Test set-up for input assistance: a temporary data folder holding the settings file and the
// log, recorded boxes (also the field engine's), a fixed clock, the test's own field engine.
#pragma once

#include "common/mainsettings.h"
#include "common/paths.h"
#include "common/settings.h"
#include "common/userdialogs.h"
#include "inputassist/autoinput.h"
#include "inputassist/engine.h"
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
        t4::currentsettings.firststartflag = false;
        engine.dialogs = &dialogs;
        t4::autoinput_tables().clear();
        t4::autoinput_tables().fill_defaults();
        t4::rules_changed = false;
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
    QStringList messages, forms, questions;  // plain boxes, information boxes, yes/no questions
    bool answer = true;                      // Yes
    // The boxes of the code under test: pass it, or let the engine use it.
    struct Dialogs : t4::UserDialogs {
        IaFixture* f;
        explicit Dialogs(IaFixture* fixture) : f(fixture) {}
        void information(const QString& text) override { f->forms << text; }
        void plain(const QString& text) override { f->messages << text; }
        int question(const QString& text, const QString& buttons) override {
            f->questions << text;
            EXPECT_EQ(buttons, QStringLiteral("mbyes,mbno"));
            return f->answer ? t4::kAnswerYes : t4::kAnswerNo;
        }
        QString openFile(QWidget*, const QString& caption, const QString&, const QString&) override {
            ADD_FAILURE() << "file choice: " << caption.toStdString();
            return QString();
        }
        QString saveFile(QWidget*, const QString& caption, const QString&, const QString&, const QString&) override {
            ADD_FAILURE() << "file choice: " << caption.toStdString();
            return QString();
        }
    } dialogs{this};
    QDateTime now = QDateTime(QDate(2024, 5, 6), QTime(10, 30));
    // Made before and gone after everything a derived test binds to it.
    t4::FieldEngine engine;
};

}  // namespace iatest
