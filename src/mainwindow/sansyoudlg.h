// "参照": the one dialog for choosing a folder, with a panel that adds a sub-folder.
#pragma once

#include "common/userdialogs.h"
#include <QDialog>
#include <functional>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeView;
class QWidget;

namespace t4 {

class FolderTreeModel;

// Where the folder pickers of a run start. Until a design-work delivery target has been chosen
// through a picker they start at the root of the program folder's drive; from then on, for the
// rest of the run, at the open work's 電子成果 folder. The program owns one and hands it to
// every picker it opens.
class FolderPickerStart {
public:
    enum class Start { programDrive, deliveryFolder };

    // programFolder and deliveryFolder give the program's folder and the open work's 電子成果
    // folder when a picker opens.
    FolderPickerStart(std::function<QString()> programFolder, std::function<QString()> deliveryFolder);
    // The design-work delivery dialog is about to open a picker.
    void keepDeliveryFolder() { start_ = Start::deliveryFolder; }
    Start start() const { return start_; }
    // The folder a picker opening now starts at (empty: none, the picker shows no folder).
    QString folder() const;
    // A caller's own start folder when it has one, else folder().
    QString folder(const QString& callerStart) const { return callerStart.isEmpty() ? folder() : callerStart; }

private:
    std::function<QString()> programFolder_;
    std::function<QString()> deliveryFolder_;
    Start start_ = Start::programDrive;
};

// Runs the picker starting at `start`. True on OK, with the folder field in *chosen either way.
bool pick_folder_from(UserDialogs& dialogs, QWidget* parent, const QString& start, QString* chosen);

class TsansyouDlg : public QDialog {
    Q_OBJECT
public:
    // startFolder: where each activation takes the tree (FolderPickerStart::folder); when it is
    // empty or missing the folder field is emptied instead.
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
    FolderTreeModel* model_;
};

}  // namespace t4
