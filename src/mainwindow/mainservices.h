// tessel4's program services: the main window's boxes, the help window, the operation guides,
// modal runs through TmainForm::runDialog, web pages and the folder dialog "参照".
#pragma once

#include "commonui/programservices.h"

namespace t4 {

class TmainForm;

class MainServices : public ProgramServices {
public:
    explicit MainServices(TmainForm& w) : w_(w) {}
    UserDialogs& dialogs() override;
    void openHelp(int topic) override;
    void showGuide(int n) override;
    void showGuideOnce(int n) override;
    void closeGuide(int entry) override;
    bool guideShowing() override;
    int execDialog(QDialog& dialog) override;
    bool openUrl(const QString& url) override;
    bool pickFolder(QWidget* parent, const QString& start, QString& chosen) override;

private:
    TmainForm& w_;
};

}  // namespace t4
