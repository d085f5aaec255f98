// The user-support window and the support-mail dialogs of the main program and of the viewer.
#pragma once

#include "common/supportmail.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace t4 {

// "ユーザーサポート" of the main program.
class TsupportDlg : public QDialog {
    Q_OBJECT
public:
    // versionLabel: the main window's version text; osName: the system found at start-up.
    TsupportDlg(const QString& versionLabel, const QString& osName, QWidget* parent = nullptr);
    QPushButton* supportButton;
    QPushButton* mailbtn;
    QPushButton* Button1;
    QPushButton* OKBtn;

private:
    QString version_, os_;
};

// "質問・要望等を連絡します。" of the main program; viewer = true gives the viewer's form with
// company data, the address twice and the OS list.
class Tmail_supportDlg : public QDialog {
    Q_OBJECT
public:
    Tmail_supportDlg(bool viewer, const QString& softName, const QString& osName, QWidget* parent = nullptr);

    QPlainTextEdit* Memo1;
    QPushButton* BitBtn1;
    QLineEdit* kaisyameiEdit = nullptr;
    QLineEdit* kaisyameiyomiEdit = nullptr;
    QLineEdit* busyomeiEdit = nullptr;
    QLineEdit* tantousyameiEdit;
    QLineEdit* tantousyameiyomiEdit = nullptr;
    QLineEdit* tel_noEdit;
    QLineEdit* fax_noedit;
    QLineEdit* mailaddress1Edit;
    QLineEdit* mailaddress2Edit = nullptr;
    QComboBox* oscb = nullptr;
    QLabel* softnamelabel;
    QPushButton* sousinButton;
    QPushButton* cancelOKBtn;

    CustomerData customer() const;
    // The send button: checks, stores, opens the mail program (or the fax notice).
    void sousinButtonClick();

private:
    bool viewer_;
    QString os_;
};

// The viewer's "ユーザーサポート": contact text and home-page button.
void show_viewer_supportdlg(const QString& contactText, QWidget* parent);

}  // namespace t4
