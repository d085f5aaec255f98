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

// Runs the picker starting at `start` (at the default place when empty). True on OK, with the
// folder field in *chosen either way.
bool pick_folder_from(UserDialogs& dialogs, QWidget* parent, const QString& start, QString* chosen);

class TsansyouDlg : public QDialog {
    Q_OBJECT
public:
    // startFolder: where each activation takes the tree (the work's 電子成果 folder, say); empty
    // starts at the default place.
    explicit TsansyouDlg(UserDialogs& dialogs, QWidget* parent = nullptr, const QString& startFolder = QString());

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
    const QString startFolder_;
    QFileSystemModel* model_;
};

}  // namespace t4
