// The photo data's round trip through the desktop's spreadsheet program (settings dialog with the
// short-name table, the control window that waits while the user edits the workbook) and the
// album-file export (options dialog and the export command).
#pragma once

#include "albumfile/albumfile.h"
#include "deliveryui/creationcontext.h"
#include "spreadsheet/readback.h"

#include <QDialog>
#include <array>
#include <functional>

class QButtonGroup;
class QGroupBox;
class QTimer;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;
class QTextEdit;
class QTimer;

namespace t4 {

struct ExchangeContext {
    // The open work, the program's guides, help and modal runs, and the folder picker.
    tdeliveryui_context base;
    // Opens a file with the desktop's program for it; null: QDesktopServices.
    std::function<bool(const QString& file)> openDocument;
    // After the album was rebuilt from the sheet: redraw page 1, the tree and the thumbnails,
    // mark the work edited.
    std::function<void()> afterReadBack;
    // The main window moved out of sight (true) and back (false) while the spreadsheet is used.
    std::function<void(bool)> hideMain;

    // Album export.
    std::function<bool()> treeEditing;                 // the album tree is being edited
    std::function<bool(int program)> albumProgramOk;   // installed and new enough
    std::function<void(int program, const QString& file)> openInAlbumProgram;
    std::function<void()> backToNormalInput;           // the photo panel's normal input
    // Save-file picker; empty result: cancelled. Null: t4::save_file_name.
    std::function<QString(QWidget*, const QString& folder, const QString& filter)> saveFileName;
    // Runs a dialog through the program's modal run.
    int exec(QDialog* d) const;
};

// The blank-cell rules and extension display of section "excel", kept while the program runs.
excel::Rules& excelrules();

// "Excelによる写真データ入力": the short-name table and the blank-cell rules.
class TexcelDlg : public QDialog {
    Q_OBJECT
public:
    TexcelDlg(const ExchangeContext& ctx, const QString& tableFile, QWidget* parent = nullptr);

    QTableWidget* sg;
    QRadioButton* standardRB;
    QRadioButton* customRB;
    QGroupBox* ruleGroup;
    QButtonGroup* kanryakurg;
    QButtonGroup* titlerg;
    QButtonGroup* daibunruirg;
    QRadioButton* kubunrb0;
    QRadioButton* kubunrb1;
    QButtonGroup* satueibirg;
    QButtonGroup* kakutyousiRG;
    QPushButton* excelButton;
    QPushButton* CancelBtn;
    QPushButton* helpButton;
    QString myfoldername;
    int currentrow = 0;

    void FormShow();
    // 300 ms after the dialog shows: with its guide up, the dialog with the guide below it.
    void showTimerTimer();
    QTimer* showTimer;
    void customize_change_entity(int mode);
    bool save_tansyukudata();
    void excelButtonClick();
    // The grid's rows with data (short name, folder).
    QList<QStringList> gridRows() const;
    void pickFolder(int row);

protected:
    void showEvent(QShowEvent* e) override;

private:
    void fillGrid(const excel::ShortNames& t);
    void ensureEmptyRows();
    void addFolderButton(int row);
    const ExchangeContext& ctx_;
    QString tableFile_;
    excel::ShortNames absent_;  // rows of the table whose folder is not there: kept, not shown
};

// "Excelコントロール": stays on top while the workbook is edited.
class Texcel2Form : public QDialog {
    Q_OBJECT
public:
    Texcel2Form(const ExchangeContext& ctx, const QString& tableFile, const QString& sideFile,
                const QString& workbook, QWidget* parent = nullptr);

    QLabel* Label1;
    QPushButton* kanryouButton;
    QPushButton* CancelBtn;
    int kakutyosirg_itemindex = 0;
    bool flagsaved = false;
    excel::Session session;
    excel::ReadBackChanges changes;  // of the read-back that closed the window

    // The export: writes the workbook and opens it. False after a message.
    bool showTimerTimer();
    void kanryouButtonClick();
    void CancelBtnClick();

protected:
    void showEvent(QShowEvent* e) override;

private:
    const ExchangeContext& ctx_;
    QString tableFile_;
    QString sideFile_;
};

// The photo input screen's Excel command (after its page was saved). After a read-back the album
// is redrawn, then the user is told what changed.
void run_excel_exchange(const ExchangeContext& ctx, QWidget* parent);

// "工事写真帳作成": style, comment items, label mode and album program.
class TkoujisysintyoumakeDlg : public QDialog {
    Q_OBJECT
public:
    TkoujisysintyoumakeDlg(const ExchangeContext& ctx, QWidget* parent = nullptr);

    QTabWidget* PageControl1;
    std::array<QLineEdit*, 113> edit{};  // 1..9 style 1, 101..112 style 2
    QListWidget* ListBox1;
    QListWidget* ListBox2;
    QButtonGroup* koumokumeitukiRG;
    QButtonGroup* dotiraRadioGroup;
    QButtonGroup* openRadioGroup;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;

    void FormShow();
    // 300 ms after the dialog shows: guide 58, once a run.
    void showTimerTimer();
    QTimer* showTimer;
    void set_dotiraradiogroup();
    void dotiraRadioGroupClick(int program);
    void OKBtnClick();
    // Puts the list's selected item into the edit (the drop of a dragged item).
    void dropItem(QLineEdit* target);
    albumfile::Options options() const;

    bool eventFilter(QObject* o, QEvent* e) override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    const ExchangeContext& ctx_;
};

// The not-installed message of album program 1 or 2.
QString albumProgramMissingMessage(int program);

// The album-export command of the photo panel.
void photobtn11MouseDown(const ExchangeContext& ctx, QWidget* parent);

}  // namespace t4
