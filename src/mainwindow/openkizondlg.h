// "既存の成果元帳ファイルを開く": the save places of earlier works and the ledgers in each.
#pragma once

#include "common/userdialogs.h"
#include <QDialog>

class QListWidget;
class QPushButton;

namespace t4 {

class TMakatiButton;

class TopenkizonmototyouDlg : public QDialog {
    Q_OBJECT
public:
    explicit TopenkizonmototyouDlg(UserDialogs& dialogs, QWidget* parent = nullptr);

    QListWidget* hozonbasyoListBox;
    QListWidget* mototyouListBox;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
    TMakatiButton* MakatiButton1;
    QPushButton* Panel1;

    // To be filled before the dialog is shown, as showing it copies the places into the list.
    QStringList hozonbasyolist;
    // Full path after 開く; empty when MakatiButton1 accepted, so test it even on Accepted.
    QString kizonmototyoufilename;

    void FormShow();
    void hozonbasyoListBoxClick();
    void OKBtnClick();

protected:
    void showEvent(QShowEvent* e) override;

private:
    // Not owned; it must outlive the dialog.
    UserDialogs& dialogs_;
};

}  // namespace t4
