// A fresh data location and program folder per test, message boxes recorded, questions
// answered from a list, and a small script that acts on modal dialogs as they open.
#pragma once

#include "mainwindow/launchers.h"
#include "mainwindow/mainhooks.h"
#include "mainwindow/wiring.h"
#include "common/paths.h"
#include "common/settings.h"
#include "inputassist/validation.h"
#include "platform/errorchain.h"
#include "scripteddialogs.h"
#include "testsupport.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QTimer>
#include <deque>
#include <functional>
#include <gtest/gtest.h>

class MainWindowFixture : public ::testing::Test {
protected:
    void SetUp() override {
        oldXdg_ = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", (tmp_.path() + "/share").toUtf8());
        prog_ = tmp_.path() + "/prog";
        QDir().mkpath(prog_);
        t4::exefolder = prog_;
        dialogs_.onPlain = [this](const QString& t) { plain_ << t; };
        t4::setup_program_paths();
        t4::datafolder = t4::userdatafolder;
        t4::main_ui().info = [this](const QString& t) { infos_ << t; };
        t4::main_ui().plain = [this](const QString& t) { plain_ << t; };
        t4::main_ui().ask = [this](const QString& t, const QString&) {
            questions_ << t;
            if (answers_.empty()) return t4::kResultNo;
            const int a = answers_.front();
            answers_.pop_front();
            return a;
        };
        t4::main_ui().welcome = [this](QDialog*) {
            ++welcomes_;
            return 0;
        };
    }
    void TearDown() override {
        qputenv("XDG_DATA_HOME", oldXdg_);
        t4::unwire_main_program();
        t4::main_ui() = {};
        t4::child_runner() = nullptr;
        plat::setTopLevelSink(nullptr);
    }
    // A place for works, outside the program folder.
    QString place(const QString& name) {
        const QString p = tmp_.path() + "/works/" + name;
        QDir().mkpath(p);
        return p;
    }

    testsupport::CallbackDialogs dialogs_;
    testsupport::TempDir tmp_;
    QByteArray oldXdg_;
    QString prog_;
    QStringList infos_;
    QStringList plain_;
    QStringList questions_;
    std::deque<int> answers_;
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
