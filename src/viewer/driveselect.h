// Choosing the medium of a delivery: the medium selection dialog and its file chooser.
#pragma once

#include "views/deliverystate.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTimer;
class QTreeView;

namespace t4 {
class FolderTreeModel;
}

namespace viewer {

// A mounted removable medium offered in the drive list.
struct mediumentry {
    QString root;  // mount point
    QString kind;  // "REMOVABLE" or "CDROM"
};
// Removable media from the mount table, in mount-point order.
std::vector<mediumentry> removable_media();

// The first of index_d.xml, index_c.xml, index_ed.xml, index_ec.xml in folder (any case), or
// empty.
QString find_index_file_in(const QString& folder);
bool is_index_file_name(const QString& name);

class Tfileselect2Dlg : public QDialog {
    Q_OBJECT
public:
    // programfolder: where its help pages are.
    explicit Tfileselect2Dlg(const QString& programfolder, QWidget* parent = nullptr);

    bool flagmultiselect = false;
    QString foldernamee;
    QString inidir;

    QTreeView* ShellTreeView1;
    QListWidget* FileListBox1;
    QLineEdit* Edit1;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
    QPushButton* help2Panel;
    QTimer* dirchangeTimer;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void showFolderFiles();
    void fileClicked();
    QString programfolder_;
    t4::FolderTreeModel* model_;
};

class TXMLDriveselectDlg : public QDialog {
    Q_OBJECT
public:
    TXMLDriveselectDlg(deliverystate& d, QWidget* parent = nullptr);

    int diskno = 1;
    bool flagfirstt = true;
    QString selectedfilename;

    // The file the viewer was started with (its medium root serves a further medium).
    QString startedwithfile;
    // The media offered; defaults to removable_media().
    std::function<std::vector<mediumentry>()> listmedia;
    // Called before showing (the shell hides its page windows).
    std::function<void()> onshow;

    QLabel* Memo1;
    QLabel* Memo2;
    QComboBox* driveComboBox;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
    QPushButton* sansyoubtn;

    bool check_selectedfilename();
    void OKBtnClick();
    void sansyoubtnClick();

protected:
    void showEvent(QShowEvent* e) override;

private:
    deliverystate& d_;
    std::vector<mediumentry> media_;
};

}  // namespace viewer
