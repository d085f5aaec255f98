// ProgramServices for tests: boxes through the test's UserDialogs, help, guides and web pages
// recorded, modal dialogs and folder choices answered by the test.
#pragma once

#include "commonui/programservices.h"
#include "common/userdialogs.h"

#include <QDialog>
#include <QList>
#include <QStringList>
#include <functional>

namespace testsupport {

class FakeServices : public t4::ProgramServices {
public:
    explicit FakeServices(t4::UserDialogs& dialogs) : dialogs_(dialogs) {}

    QList<int> help, guides, guidesOnce, closedGuides;
    QStringList urls;
    // Answers a modal dialog; empty: exec().
    std::function<int(QDialog&)> answerDialog;
    // Answers a folder choice (start folder in, chosen out); empty: cancelled.
    std::function<bool(const QString& start, QString& chosen)> answerFolder;
    // Called for each guide shown, once: through showGuideOnce.
    std::function<void(int n, bool once)> guideShown;

    t4::UserDialogs& dialogs() override { return dialogs_; }
    void openHelp(int topic) override { help << topic; }
    void showGuide(int n) override {
        guides << n;
        if (guideShown) guideShown(n, false);
    }
    void showGuideOnce(int n) override {
        guidesOnce << n;
        if (guideShown) guideShown(n, true);
    }
    void closeGuide(int entry) override { closedGuides << entry; }
    bool guideVisible = false;  // what guideShowing() answers
    bool guideShowing() override { return guideVisible; }
    int execDialog(QDialog& dialog) override { return answerDialog ? answerDialog(dialog) : dialog.exec(); }
    bool openUrl(const QString& url) override {
        urls << url;
        return true;
    }
    bool pickFolder(QWidget*, const QString& start, QString& chosen) override {
        return answerFolder ? answerFolder(start, chosen) : false;
    }

private:
    t4::UserDialogs& dialogs_;
};

}  // namespace testsupport
