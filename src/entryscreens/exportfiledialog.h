// The export-file chooser of the CORINS and TECRIS imports.
#pragma once

#include <QDialog>
#include <QString>

class QPlainTextEdit;
class QPushButton;

namespace t4 {

class Tfileselect_corins_etcDlg : public QDialog {
    Q_OBJECT
public:
    // currentsystem: "corins" or "tecris".
    explicit Tfileselect_corins_etcDlg(const QString& currentsystem, QWidget* parent = nullptr);

    QString currentsystem;
    QString selectedfilename;
    QPlainTextEdit* Memo1;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;

    void OKBtnClick();
};

}  // namespace t4
