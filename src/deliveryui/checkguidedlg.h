// The checking-tool guidance dialogs: install help when no checking tool is set up, and the step
// lists shown before the tool starts. The caller reads CheckBox1 after the dialog closed.
#pragma once

#include "commonui/weblink.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace t4 {

class TsupportchecksystemDlg : public QDialog {
    Q_OBJECT
public:
    explicit TsupportchecksystemDlg(QWidget* parent = nullptr);
    // Opens the distribution page and closes with OK; a failure is shown as the program shows
    // any (Error #11201) and the dialog stays.
    void homepageButtonClick();
    // Opens the page; null: the desktop's browser.
    UrlOpener openUrl;
    QPlainTextEdit* Memo1;
    QPushButton* printButton;
    QPushButton* homepageButton;
    QPushButton* OKBtn;
    QCheckBox* CheckBox1;
};

// "チェックシステム操作要領"; agricultural selects the agricultural tool's steps.
class Txml_checksystemsubDlg : public QDialog {
    Q_OBJECT
public:
    Txml_checksystemsubDlg(const QString& deliveryPath, int worktype, bool agricultural, QWidget* parent = nullptr);
    QLineEdit* Edit1;
    QPlainTextEdit* Memo1;
    QPushButton* Button1;
    QPushButton* OKBtn;
    QCheckBox* CheckBox1;
};

// Prints the memo's lines as they stand.
void print_memo(QPlainTextEdit* memo, QWidget* parent);

}  // namespace t4
