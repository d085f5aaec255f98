// UserDialogs for tests: records every box and answers questions and file choices from lists.
// A question or file choice beyond its list fails the test and answers No / cancel.
#pragma once

#include "common/userdialogs.h"

#include <QList>
#include <QPoint>
#include <QStringList>
#include <deque>
#include <functional>
#include <gtest/gtest.h>

namespace testsupport {

class ScriptedDialogs : public t4::UserDialogs {
public:
    QStringList infos, plains, questions, buttonSets;
    std::deque<int> answers;      // results of question(), in order
    std::deque<QString> files;    // answers of openFile / saveFile, in order
    QStringList fileCaptions;
    // Called with each information box as it is shown, to look at the screens meanwhile.
    std::function<void(const QString&)> onInformation;

    // The places asked for by informationAt, in order.
    QList<QPoint> infoPlaces;

    void information(const QString& text) override {
        infos << text;
        if (onInformation) onInformation(text);
    }
    void informationAt(const QString& text, const QPoint& at) override {
        infoPlaces << at;
        information(text);
    }
    void plain(const QString& text) override { plains << text; }
    int question(const QString& text, const QString& buttons) override {
        questions << text;
        buttonSets << buttons;
        if (answers.empty()) {
            ADD_FAILURE() << "unanswered question: " << text.toStdString();
            return t4::kAnswerNo;
        }
        const int a = answers.front();
        answers.pop_front();
        return a;
    }
    QString openFile(QWidget*, const QString& caption, const QString&, const QString&) override {
        return nextFile(caption);
    }
    QString saveFile(QWidget*, const QString& caption, const QString&, const QString&, const QString&) override {
        return nextFile(caption);
    }

private:
    QString nextFile(const QString& caption) {
        fileCaptions << caption;
        if (files.empty()) {
            ADD_FAILURE() << "unanswered file choice: " << caption.toStdString();
            return QString();
        }
        QString f = files.front();
        files.pop_front();
        return f;
    }
};

// ScriptedDialogs standing as the program's dialogs while it lives.
class ProgramScriptedDialogs : public ScriptedDialogs {
    t4::ScopedProgramDialogs scope_{this};
};

// Boxes handed to calls, for the dialogs of a library's services (not the program's). A box
// without its call is dropped; a question is answered by onYesNo (true: Yes), without it No; a
// file choice fails the test.
class BoxCalls : public t4::UserDialogs {
public:
    std::function<void(const QString&)> onInformation, onPlain;
    std::function<bool(const QString&)> onYesNo;
    void information(const QString& text) override {
        if (onInformation) onInformation(text);
    }
    void plain(const QString& text) override {
        if (onPlain) onPlain(text);
    }
    int question(const QString& text, const QString&) override {
        return onYesNo && onYesNo(text) ? t4::kAnswerYes : t4::kAnswerNo;
    }
    QString openFile(QWidget*, const QString& caption, const QString&, const QString&) override {
        ADD_FAILURE() << "unanswered file choice: " << caption.toStdString();
        return QString();
    }
    QString saveFile(QWidget*, const QString& caption, const QString&, const QString&, const QString&) override {
        ADD_FAILURE() << "unanswered file choice: " << caption.toStdString();
        return QString();
    }
};

// The program's dialogs while it lives, handing each box to a call. An information or plain box
// without its call is dropped; a question or file choice without one fails the test.
class CallbackDialogs : public t4::UserDialogs {
public:
    std::function<void(const QString&)> onInformation, onPlain;
    std::function<int(const QString& text, const QString& buttons)> onQuestion;

    void information(const QString& text) override {
        if (onInformation) onInformation(text);
    }
    void plain(const QString& text) override {
        if (onPlain) onPlain(text);
    }
    int question(const QString& text, const QString& buttons) override {
        if (onQuestion) return onQuestion(text, buttons);
        ADD_FAILURE() << "unanswered question: " << text.toStdString();
        return 0;
    }
    QString openFile(QWidget*, const QString& caption, const QString&, const QString&) override {
        ADD_FAILURE() << "unanswered file choice: " << caption.toStdString();
        return QString();
    }
    QString saveFile(QWidget*, const QString& caption, const QString&, const QString&, const QString&) override {
        ADD_FAILURE() << "unanswered file choice: " << caption.toStdString();
        return QString();
    }

private:
    t4::ScopedProgramDialogs scope_{this};
};

}  // namespace testsupport
