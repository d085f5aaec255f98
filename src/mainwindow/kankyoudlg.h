// "環境設定": the general options of the main program.
#pragma once

#include "common/userdialogs.h"
#include "mainwindow/sansyoudlg.h"
#include <QDialog>
#include <array>

class QButtonGroup;
class QLineEdit;
class QRadioButton;
class QTabWidget;
class QTableWidget;

namespace t4 {

class Tkankyousetteidlg : public QDialog {
    Q_OBJECT
public:
    Tkankyousetteidlg(UserDialogs& dialogs, const FolderPickerStart& pickerStart, QWidget* parent = nullptr);

    QTabWidget* tabs;
    QLineEdit* hyoujunhozonbasyoEdit;
    std::array<QLineEdit*, 6> extEdit{};
    QLineEdit* backupcycleEdit;
    QLineEdit* backupfilesuumaxEdit;
    QRadioButton* kanrenzukerb0;
    QRadioButton* kanrenzukerb1;
    QLineEdit* kinsidriveEdit;
    QRadioButton* satueibirb0;
    QRadioButton* satueibirb1;
    QTableWidget* sg;
    QRadioButton* syasinkubunrg0;
    QRadioButton* syasinkubunrg1;

    void set_kankyoudlg_parameter();
    // "参照" of the standard folder: the folder picker ("4197" first when one is open already).
    void sansyouClick();
    // Checks and writes; true when the dialog may close.
    bool check_and_change_data();

private:
    UserDialogs& dialogs_;
    const FolderPickerStart& pickerStart_;
};

}  // namespace t4
