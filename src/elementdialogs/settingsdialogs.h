// The grid and snap dialog and the editor options dialog.
#pragma once

#include "editor/elementforms.h"
#include "editor/gridsnap.h"
#include "elementdialogs/dialogframe.h"

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace edlg {

class ColorPanel;
class RadioGroup;

class TgridsnapDlg : public QDialog {
    Q_OBJECT
public:
    explicit TgridsnapDlg(const DialogHost& host, QWidget* parent = nullptr);
    QRadioButton *gridrb0, *gridrb1;
    QWidget* gridPanel;
    QLineEdit *kijuntenxedit, *kijuntenyedit, *pitchxEdit, *pitchyEdit, *hanarexEdit, *hanareyEdit;
    ColorPanel* colorPanel;
    QCheckBox *cb1, *cb2, *cb3, *cb4;
    QGroupBox* hanareGroupBox;
    QPushButton *OKBtn, *CancelBtn, *kijuntenhenkouButton, *hyoujunkaButton;
    void fillFrom(const ed::GridSnapSettings& g);
    ed::GridSnapForm form() const;

private:
    void setGrid(bool on);
    DialogHost host_;
};

// Runs the dialog until its entries are stored or it is cancelled: 1 stored (repaint), 4 stored
// and the base point is to be picked on the page, 2 nothing changed.
int open_gridsnap_dialog(double paperwidthmm, double paperheightmm, const DialogHost& host, QWidget* parent = nullptr);

class TkankyouDlg : public QDialog {
    Q_OBJECT
public:
    TkankyouDlg(ed::EditorOptions& options, QWidget* parent = nullptr);
    QLineEdit *kakudairitu_maxEdit, *kakudairitu_doubleclickEdit;
    RadioGroup* printfontmeiRadioGroup;
    QSpinBox* gasosuuSpinEdit;
    QPushButton *OKBtn, *CancelBtn;

private:
    ed::EditorOptions& options_;
};

// The editor options dialog; true when the options were changed and written.
bool open_editor_options(ed::EditorOptions& options, QWidget* parent = nullptr);

}  // namespace edlg
