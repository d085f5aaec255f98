// Thumbnail printing of the photo list: the mode dialog "サムネール印刷モード選択" and the run.
#pragma once

#include "ledger/thumbprint.h"

#include <QDialog>
#include <QStringList>
#include <functional>

class QComboBox;
class QPrinter;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace t4 {

struct PhotoinHost;

// The kind of the printer guide shown before the print dialog (a TmymessageDlg).
class TprinterthumboperationguideDlg;

class TprintthumbmodeForm : public QDialog {
    Q_OBJECT
public:
    explicit TprintthumbmodeForm(const PhotoinHost& host, QWidget* parent = nullptr);

    // Fills the controls from the options (page range and copies at their start values).
    void setOptions(const ThumbPrintOptions& o);
    // Reads the controls; false with the message shown when an offset is not a number.
    bool readOptions(ThumbPrintOptions& o, QString& error) const;

    QComboBox* maisuucb;
    QRadioButton* RadioButton1;
    QRadioButton* RadioButton2;
    QLineEdit* Editx;
    QLineEdit* Edity;
    QLineEdit* titleEdit;
    QComboBox* titlecb;
    QComboBox* filenamecb;
    QComboBox* siyougazoucb;
    QLineEdit* fromEdit;
    QLineEdit* toedit;
    QLineEdit* busuuedit;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
    QPushButton* helpPanel;

private:
    const PhotoinHost& host_;
    void toeditChange();
    void siyougazoucbChange();
};

// The two questions of a thumbnail print; an empty one is asked on screen.
struct ThumbPrintAsk {
    // Sets up the printer; false cancels. Empty: the print dialog.
    std::function<bool(QPrinter& printer, QWidget* parent)> printer;
    // Runs the mode dialog; false for Cancel. Empty: exec().
    std::function<bool(TprintthumbmodeForm& dialog)> mode;
};

// The whole run from the photo list's button, over the files the list shows.
void executethumbprint(const PhotoinHost& host, const QStringList& files, QWidget* parent,
                       const ThumbPrintAsk& ask = {});

}  // namespace t4
