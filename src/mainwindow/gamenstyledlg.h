// 画面構成設定: edits one screen style of the photo screens.
#pragma once

#include "common/userdialogs.h"
#include "mainwindow/gamenstyle.h"

#include <QDialog>
#include <QListWidget>

class QDropEvent;
class QPushButton;
class QTableWidget;
class QWidget;

namespace t4 {

// The order list of サブ画面表示順序変更: a drop moves the run from the first to the last selected
// name before the name dropped on, and clears the selection.
class RunDropList : public QListWidget {
public:
    using QListWidget::QListWidget;
    // The run goes before row `drop` (count(): after the last row); see rows_after_run_drop.
    void dropRunOn(int drop);

protected:
    void dropEvent(QDropEvent* e) override;
};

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
    RunDropList* ListBox1;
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
