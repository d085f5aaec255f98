// "工事名とデータ保存場所指定": the name of a new work and the save place of its folder.
#pragma once

#include "common/userdialogs.h"
#include "ledger/workfolder.h"
#include "mainwindow/sansyoudlg.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace t4 {

class ThozonbasyoDlg : public QDialog {
    Q_OBJECT
public:
    ThozonbasyoDlg(int worktype, const QString& exefolder, UserDialogs& dialogs, const FolderPickerStart& pickerStart,
                   QWidget* parent = nullptr);

    QLabel* koujimeiLabel;
    QLineEdit* koujimeiEdit;
    QLabel* hozonbasyoLabel;
    QLineEdit* hozonbasyoEdit;
    QPushButton* sansyouButton1;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
    QPushButton* helpPanel;
    QTimer* koujimeichangefreezeTimer;

    QString hyoujunhozonbasyo;
    // The folders of the work, set on OK.
    WorkFolders folders;
    QString place;

    void FormShow();
    void koujimeiEditChange();
    void sansyouButton1Click();
    // Takes a folder chosen in the picker.
    void takeChosenFolder(const QString& folder);
    void OKBtnClick();

protected:
    void showEvent(QShowEvent* e) override;
    // Every close (OK, キャンセル, the window's own close) closes the guide standing for it.
    void done(int r) override;

private:
    UserDialogs& dialogs_;
    const FolderPickerStart& pickerStart_;
    int worktype_;
    QString exefolder_;
};

}  // namespace t4
