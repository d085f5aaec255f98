// The export-file chooser of the CORINS and TECRIS imports.
#pragma once

#include "entryscreens/entryhost.h"

#include <QDialog>
#include <QString>

class QPlainTextEdit;
class QPushButton;

namespace t4 {

class Tfileselect_corins_etcDlg : public QDialog {
    Q_OBJECT
public:
    // currentsystem: "corins" or "tecris".
    Tfileselect_corins_etcDlg(const EntryHost& host, const QString& currentsystem, QWidget* parent = nullptr);

    QString currentsystem;
    QString selectedfilename;
    QPlainTextEdit* Memo1;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;

    void OKBtnClick();

private:
    EntryHost host_;
};

}  // namespace t4
