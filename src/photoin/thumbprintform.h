// Thumbnail printing of the photo list: the mode dialog "サムネール印刷モード選択" and the run.
#pragma once

#include "ledger/thumbprint.h"

#include <QDialog>
#include <functional>

class QComboBox;
class QPrinter;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace t4 {

struct PhotoinHost;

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

// The whole run from the photo list's button.
void executethumbprint(const PhotoinHost& host, QWidget* parent);

// Replaces the printer choice (tests): returns false to cancel. The printer is set up by it.
using ThumbPrinterHook = std::function<bool(QPrinter& printer, QWidget* parent)>;
void set_thumbprint_printer_hook(ThumbPrinterHook hook);
// Replaces the mode dialog (tests): returns false for Cancel.
using ThumbDialogHook = std::function<bool(TprintthumbmodeForm& dialog)>;
void set_thumbprint_dialog_hook(ThumbDialogHook hook);

}  // namespace t4
