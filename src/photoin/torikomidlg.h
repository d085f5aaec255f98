// The import dialog "写真取り込み": copies the photos of a camera, card or folder into a new
// folder of the parent folder, optionally renamed to a prefix and serial number; renames and
// deletes folders of the parent folder.
#pragma once

#include "photoin/photoimport.h"

#include <QDialog>
#include <functional>
#include <vector>

class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QWidget;

namespace t4 {

struct PhotoinHost;

class TtorikomiDlg : public QDialog {
    Q_OBJECT
public:
    explicit TtorikomiDlg(const PhotoinHost& host, QWidget* parent = nullptr);
    ~TtorikomiDlg() override;

    QLineEdit* motoEdit;
    QPushButton* motoButton;
    QListWidget* syasinListBox;
    QLineEdit* oyaEdit;
    QPushButton* oyaButton;
    QListWidget* folderListBox;
    QListWidget* naiyouListBox;
    QLineEdit* sakiEdit;
    QRadioButton* filenamerb1;
    QRadioButton* filenamerb2;
    QLineEdit* kasiraEdit;
    QLineEdit* ketasuuEdit;
    QLineEdit* startnoEdit;
    QPushButton* torikomiButton;
    QPushButton* renameButton;
    QPushButton* deleteButton;
    QPushButton* closeButton;
    QPushButton* helpPanel;
    QWidget* renamePanel;
    QLineEdit* beforeEdit;
    QLineEdit* afterEdit;
    QPushButton* renameOKBtn;
    QPushButton* renameCancelBtn;

    std::vector<ImportSource> sources;  // what syasinListBox shows, row by row

    // Volumes the camera finder searches; unset: mounted_volumes().
    std::function<std::vector<CameraVolume>()> volumes;

    // Real paths of the two fields (from their hints).
    QString sourceFolder() const;
    QString parentFolder() const;
    void setSourceFolder(const QString& folder);
    void setParentFolder(const QString& folder);

    void FormShow();
    void show_syasinlist();
    void show_folderlist();
    void folderListBoxClick();
    void motoButtonClick();
    void oyaButtonClick();
    void torikomiButtonClick();
    void renameButtonClick();
    void renameOKBtnClick();
    void deleteButtonClick();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    const PhotoinHost& host_;
    void setPathField(QLineEdit* edit, const QString& folder);
    void selectLastFolder();
    QStringList folderNames() const;
    bool shown_ = false;
};

// Opens the import dialog modally (the start dialog's "写真取り込み").
void show_torikomidlg(const PhotoinHost& host, QWidget* parent);

}  // namespace t4
