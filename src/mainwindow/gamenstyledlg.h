// 画面構成設定: edits one screen style of the photo screens.
#pragma once

#include "common/userdialogs.h"
#include "mainwindow/gamenstyle.h"

#include <QDialog>

class QListWidget;
class QPushButton;
class QTableWidget;
class QWidget;

namespace t4 {

class TgamenstyleDlg : public QDialog {
    Q_OBJECT
public:
    TgamenstyleDlg(int gamenstylenoo, UserDialogs& dialogs, QWidget* parent = nullptr);

    int gamenstylenoo;
    QTableWidget* sg;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
    QPushButton* helpPanel;
    QPushButton* jyunjyoButton;  // サブ画面表示順序変更
    QWidget* jyunjyohenkouPanel;
    QListWidget* ListBox1;
    QPushButton* panelOKBtn;
    QPushButton* panelCancelBtn;

    std::array<GamenStyleRow, 6> rows() const;
    void OKBtnClick();
    void jyunjyoButtonClick();
    void panelOKBtnClick();
    void panelCancelBtnClick();

private:
    UserDialogs& dialogs_;
    void fill(const std::array<GamenStyleRow, 6>& rows);
    QStringList remembered_;  // each row's cells joined and ended by "#"
};

}  // namespace t4
