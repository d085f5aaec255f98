// The two thumbnail-sheet dialogs of the view menu: "写真サムネール印刷の様式設定" (photos) and
// "参考図サムネール印刷の様式設定" (reference drawings).
#pragma once

#include "pageengine/engine.h"
#include "views/deliverystate.h"
#include "views/thumbpages.h"

#include <QDialog>
#include <functional>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QWidget;

namespace viewer {

class ChosenItemsList;

// Asks where to save a template: the folder to start in and the proposed file name; an empty
// result cancels. Unset: the save-file dialog filtered "様式ファイル(*.dvrt)".
using TemplateSaveChooser = std::function<QString(QWidget* parent, const QString& folder, const QString& proposed)>;

// Shows the dialog until its settings are accepted and the pages built (true), or it is left
// with キャンセル or after registering a template (false). chooser: where a template is saved.
// *filesmissing: pictures were missing (named in a box, their cells left empty); the view menu
// comes back once the pages are shown.
bool run_photo_thumbnail_dialog(deliverystate& d, pe::Engine& engine, QWidget* parent,
                                const TemplateSaveChooser& chooser = {}, bool* filesmissing = nullptr);
bool run_drawing_thumbnail_dialog(deliverystate& d, pe::Engine& engine, QWidget* parent,
                                  const TemplateSaveChooser& chooser = {}, bool* filesmissing = nullptr);

// What the two dialogs share: paper, margins, gaps, grid and the four buttons.
class ThumbnailDlgBase : public QDialog {
    Q_OBJECT
public:
    QComboBox* yousisizeComboBox;
    QComboBox* tateyokoComboBox;
    QLineEdit* upperEdit;
    QLineEdit* lowerEdit;
    QLineEdit* leftEdit;
    QLineEdit* rightEdit;
    QLineEdit* spacexEdit;
    QLineEdit* spaceyEdit;
    QSpinBox* retuEdit;
    QSpinBox* gyouedit;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
    QPushButton* templateButton;
    QPushButton* Panel1;

    // Validates the fields and takes the values over (the layout is kept for the build).
    virtual bool checkk() = 0;
    // checkk, the settings written, the pages built.
    virtual bool check_and_store() = 0;
    // Registers the layout as a template of the view menu; closes the dialog with Cancel.
    void templateButtonClick();

    thumblayout layout;
    // Where templateButtonClick saves; unset: the save-file dialog.
    TemplateSaveChooser chooseTemplateFile;
    // The last build left the cells of missing pictures empty (the view menu comes back).
    bool missingfile = false;

protected:
    ThumbnailDlgBase(deliverystate& d, pe::Engine& engine, thumbkind kind, QWidget* parent);
    thumbinput input() const;
    void loadCommon(const QString& section);
    void storeCommon(const QString& section);
    // Extra check of the registration (photo sheets); false ends it.
    virtual bool mayRegister() { return true; }
    virtual void afterRegister() {}
    QWidget* buildCommonPanel(const QString& spacingCaption, const QString& spacexCaption,
                              const QString& spaceyCaption, const QString& gridCaption);
    QWidget* buildButtons();

    deliverystate& d_;
    pe::Engine& engine_;
    thumbkind kind_;
};

class TxmlthumbnailDlg : public ThumbnailDlgBase {
    Q_OBJECT
public:
    TxmlthumbnailDlg(deliverystate& d, pe::Engine& engine, QWidget* parent = nullptr);

    QRadioButton* taisyouAll;
    QRadioButton* taisyouDaihyou;
    ChosenItemsList* ListBox2;
    QListWidget* ListBox1;

    bool checkk() override;
    bool check_and_store() override;
    void taisyouRadioGroupClick();
    int taisyouIndex() const;

    // Candidates of the data shown under each photo, in order.
    static QStringList candidates();

protected:
    bool mayRegister() override;
    void afterRegister() override;
};

class Txmlthumbnail2Dlg : public ThumbnailDlgBase {
    Q_OBJECT
public:
    Txmlthumbnail2Dlg(deliverystate& d, pe::Engine& engine, QWidget* parent = nullptr);

    bool checkk() override;
    bool check_and_store() override;
};

}  // namespace viewer
