// "参照": the one dialog for choosing a folder, with a panel that adds a sub-folder.
#pragma once

#include "common/userdialogs.h"
#include <QDialog>

class QFileSystemModel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeView;
class QWidget;

namespace t4 {

// Start folder of the picker: 2 makes it start at the work's 電子成果 folder.
extern int sansyou_startmode;
// The work's delivery folder (電子成果) for mode 2.
extern QString sansyou_seikafolder;

// Runs the picker starting at `start` (at the default place when empty); the start mode and
// folder are given back afterwards. True on OK, with the folder field in *chosen either way.
bool pick_folder_from(UserDialogs& dialogs, QWidget* parent, const QString& start, QString* chosen);

class TsansyouDlg : public QDialog {
    Q_OBJECT
public:
    explicit TsansyouDlg(UserDialogs& dialogs, QWidget* parent = nullptr);

    QTreeView* ShellTreeView1;
    QLineEdit* Edit2;
    QPushButton* mkdirButton;
    QWidget* Panel1;
    QLineEdit* Edit1;
    QPushButton* tuikaButton;
    QPushButton* Button1;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;

    bool flaghozonbasyo = false;
    QString koujimei;

    // Moves the tree to the folder and shows it in Edit2; false when it does not exist.
    bool gotoFolder(const QString& folder);
    // The start folder; run each time the window becomes active.
    void FormActivate();
    void mkdirButtonClick();
    void tuikaButtonClick();
    void OKBtnClick();

protected:
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    UserDialogs& dialogs_;
    QFileSystemModel* model_;
};

}  // namespace t4
