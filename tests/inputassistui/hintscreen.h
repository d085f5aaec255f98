// A form of line edits bound to input screen 7, with the hint window beside it and a clock the test
// moves.
#pragma once

#include "inputassist/engine.h"
#include "inputassistui/hintform.h"
#include "inputassistui/qtengine.h"
#include "testenv.h"

#include <QApplication>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <functional>
#include <memory>

namespace iatest {

// Tests drive it through focus and advance. The number of fields must not exceed 7, because edits
// has 8 places and place 0 stays unused.
class HintScreenFixture : public IaFixture {
protected:
    // fields: line edits 1..fields; size: the form's size (empty: its own).
    explicit HintScreenFixture(int fields, QSize size = QSize()) : fields_(fields), size_(size) {}

    void SetUp() override {
        IaFixture::SetUp();
        form = std::make_unique<QWidget>();
        auto* layout = new QFormLayout(form.get());
        screen = new t4::EngineScreen(engine, 7, form.get());
        // The binding reads the time from ms, so time passes for it only when a test calls
        // advance.
        screen->binding().clock = [this] { return ms; };
        for (int i = 1; i <= fields_; ++i) {
            edits[i] = new QLineEdit(form.get());
            layout->addRow(new QLabel(QString("項目%1").arg(i), form.get()), edits[i]);
            screen->attach(i, edits[i]);
        }
        // The member opener is looked up at the moment of the call, so a test can set or replace
        // it after SetUp. An empty one is skipped.
        hint = std::make_unique<t4::ThintForm>(engine, std::function<void(int)>{}, [this](const QString& system) {
            if (opener) opener(system);
        });
        hint->setInputForm(form.get());
        engine.hint = hint.get();
        if (size_.isValid()) form->resize(size_);
        form->show();
        QApplication::processEvents();
        screen->begin();
        advance(300);
    }
    // The engine's pointer is cleared before the hint window is destroyed, and the hint window
    // goes before the form it was given as its input form.
    void TearDown() override {
        screen->end();
        engine.hint = nullptr;
        hint.reset();
        form.reset();
        IaFixture::TearDown();
    }
    void advance(int delta) {
        ms += delta;
        engine.poll();
        QApplication::processEvents();
    }
    // The window is activated first, since a line edit gets the keyboard focus only in an active
    // window. Two steps of 300 then give the engine two polls, 600 on the clock in all.
    void focus(int n) {
        form->activateWindow();
        QApplication::processEvents();
        edits[n]->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        advance(300);
        advance(300);
    }

    qint64 ms = 5000;
    std::unique_ptr<QWidget> form;
    std::unique_ptr<t4::ThintForm> hint;
    std::function<void(const QString& system)> opener;  // what the hint window's opener calls
    t4::EngineScreen* screen = nullptr;
    QLineEdit* edits[8] = {};

private:
    int fields_;
    QSize size_;
};

}  // namespace iatest
