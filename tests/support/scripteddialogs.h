// UserDialogs for tests: records every box and answers questions and file choices from lists.
// A question or file choice beyond its list fails the test and answers No / cancel.
#pragma once

#include "common/userdialogs.h"

#include <QStringList>
#include <deque>
#include <gtest/gtest.h>

namespace testsupport {

class ScriptedDialogs : public t4::UserDialogs {
public:
    QStringList infos, plains, questions, buttonSets;
    std::deque<int> answers;      // results of question(), in order
    std::deque<QString> files;    // answers of openFile / saveFile, in order
    QStringList fileCaptions;

    void information(const QString& text) override { infos << text; }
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

}  // namespace testsupport
