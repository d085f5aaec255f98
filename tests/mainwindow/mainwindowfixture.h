// A fresh data location and program folder per test, message boxes recorded, questions
// answered from a list, and a small script that acts on modal dialogs as they open.
#pragma once

#include "guide/guideservice.h"
#include "mainwindow/launchers.h"
#include "mainwindow/mainhooks.h"
#include "mainwindow/wiring.h"
#include "common/paths.h"
#include "common/settings.h"
#include "inputassist/validation.h"
#include "platform/cp932.h"
#include "platform/errorchain.h"
#include "mainwindow/mainform.h"
#include "scripteddialogs.h"
#include "testsupport.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QTimer>
#include <deque>
#include <functional>
#include <gtest/gtest.h>

// The fixture's boxes: scripted, and a save choice may be worked out from the offered folder.
class MainTestDialogs : public testsupport::ScriptedDialogs {
public:
    std::function<QString(const QString& folder)> saveAs;
    // Called with each question as it is asked, to look at the windows meanwhile.
    std::function<void(const QString&)> onQuestion;
    // When set, questions go to it (a real box, answered by the test) and are recorded.
    std::function<int(const QString& text, const QString& buttons)> ownQuestion;
    // When set, plain boxes go to it as well (a real box, closed by the test).
    std::function<void(const QString& text)> ownPlain;
    void plain(const QString& text) override {
        ScriptedDialogs::plain(text);
        if (ownPlain) ownPlain(text);
    }
    int question(const QString& text, const QString& buttons) override {
        if (onQuestion) onQuestion(text);
        if (ownQuestion) {
            questions << text;
            return ownQuestion(text, buttons);
        }
        return ScriptedDialogs::question(text, buttons);
    }
    // The names the save dialogs were offered, in order.
    QStringList offeredNames;
    QString saveFile(QWidget* parent, const QString& caption, const QString& folder, const QString& name,
                     const QString& filter) override {
        offeredNames << name;
        if (!saveAs) return ScriptedDialogs::saveFile(parent, caption, folder, name, filter);
        fileCaptions << caption;
        return saveAs(folder);
    }
};

class MainWindowFixture : public ::testing::Test {
protected:
    // The main window under test: its boxes go to the fixture, its welcome window is counted.
    class Window : public t4::TmainForm {
    public:
        explicit Window(MainWindowFixture& f) : TmainForm(f.dialogs_) {
            runWelcome = [&f](QDialog*) {
                ++f.welcomes_;
                return 0;
            };
        }
    };

    void SetUp() override {
        oldXdg_ = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", (tmp_.path() + "/share").toUtf8());
        prog_ = tmp_.path() + "/prog";
        QDir().mkpath(prog_);
        t4::exefolder = prog_;
        t4::setup_program_paths();
        t4::datafolder = t4::userdatafolder;
    }
    void TearDown() override {
        qputenv("XDG_DATA_HOME", oldXdg_);
        t4::unwire_main_program();
        guide::reset_guide_state();
        plat::setTopLevelSink(nullptr);
    }
    // The program's log so far (the guide service writes its steps there).
    QString logText() const { return plat::fromCp932(testsupport::readBytes(t4::logfilename)); }
    // A place for works, outside the program folder.
    QString place(const QString& name) {
        const QString p = tmp_.path() + "/works/" + name;
        QDir().mkpath(p);
        return p;
    }

    testsupport::TempDir tmp_;
    QByteArray oldXdg_;
    QString prog_;
    MainTestDialogs dialogs_;
    // Boxes of the checks deep in common and ledger reach the same recorder.
    t4::ScopedProgramDialogs programDialogs_{&dialogs_};
    QStringList& infos_ = dialogs_.infos;
    QStringList& plain_ = dialogs_.plains;
    QStringList& questions_ = dialogs_.questions;
    std::deque<int>& answers_ = dialogs_.answers;
    int welcomes_ = 0;  // welcome windows shown before the start dialog
};

// Acts on modal dialogs in order: each step waits for a visible modal of its type.
class ModalScript {
public:
    template <class T>
    ModalScript& then(std::function<void(T*)> act) {
        steps_.push_back([act](QWidget* w) {
            auto* t = qobject_cast<T*>(w);
            if (!t) return false;
            act(t);
            return true;
        });
        return *this;
    }
    void start() {
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (steps_.empty()) {
                timer_.stop();
                return;
            }
            QWidget* w = QApplication::activeModalWidget();
            if (!w || !w->isVisible()) return;
            if (steps_.front()(w)) steps_.pop_front();
        });
        timer_.start();
    }
    bool done() const { return steps_.empty(); }

private:
    std::deque<std::function<bool(QWidget*)>> steps_;
    QTimer timer_;
};
