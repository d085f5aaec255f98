// "余白写真挿入": a blank photo put before photo N of the delivery's photo list, so the photos
// after it move one place on every album page.
#pragma once

#include "views/photoxml.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace viewer {

class TsyasininsertDlg : public QDialog {
    Q_OBJECT
public:
    explicit TsyasininsertDlg(txmlphotofunc& photos, QWidget* parent = nullptr);

    QLineEdit* Edit1;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;

    // Inserts before the typed number and closes with OK; a text that is no number or a number
    // outside 1..count shows its message and the dialog stays open.
    void OKBtnClick();

protected:
    void showEvent(QShowEvent* e) override;

private:
    txmlphotofunc& photos_;
};

// Shows the dialog; true when a blank photo was inserted.
bool run_syasininsert_dialog(txmlphotofunc& photos, QWidget* parent);

}  // namespace viewer
