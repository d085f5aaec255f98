// The sorter's dialogs and the screen that shows the logic's boxes.
#pragma once

#include "commonui/messages.h"
#include "commonui/printlines.h"
#include "commonui/standarddialogs.h"
#include "sorterdata/sortcommon.h"

#include <QDialog>
#include <QRect>
#include <QStringList>
#include <functional>

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTreeView;
class QWidget;

namespace t4 {
class FolderTreeModel;
class TprinttyuuForm;
}

namespace sorter {

inline const QString kSorterTitle = QStringLiteral("テッセル写真仕分け");

// The shared information box, behind the sorter's own handler text.
void show_messageform(const QString& text);
// Self-closing notice: shows text, waits ms, closes; the caller goes on after it.
void show_timed_notice(const QString& text, int ms);

// Shows help topic `context` in the help window, placed at `place` (screen pixels); a topic
// without a page shows its number and screenName.
void open_help(int context, const QString& screenName, const QRect& place);
// The help window, null while none is open.
QWidget* help_window();
// The help window at the contents page of the sorter's help.
void open_help_contents();

// Prints the lines through the print dialog (or `choose`): 50 lines on the first job and 51 on
// each later one (its counter starts again at 0), "＜＜" lines larger.
void printstringlist(const QStringList& alist, int starty, QWidget* parent = nullptr,
                     const t4::PrinterChooser& choose = {});
// What the sorter's information boxes need: printing from 10 lines on through printstringlist
// with `choose` (empty: the print dialog), and the open guide window, which they stand above.
t4::MessageBoxHost message_box_host(const t4::PrinterChooser& choose = {});

// The program's boxes in the sorter: the plain boxes with the sorter's title, the information box
// behind the sorter's handler text.
class SorterDialogs : public t4::StandardDialogs {
public:
    SorterDialogs() : StandardDialogs(message_box_host(), kSorterTitle) {}
    void information(const QString& text) override;
};

class WidgetSortUi : public SortUi {
public:
    void beep(int hz, int ms) override;
    void progressOpen(const QString& caption) override;
    void progressSet(int percent) override;
    void progressClose() override;
    bool progressShowing() const override { return progress_ != nullptr; }

private:
    t4::TprinttyuuForm* progress_ = nullptr;
};

// What sortdeskprj installs at start-up and takes back at exit: its boxes (with the sorter's title)
// as the program's dialogs, unless some are set already, and behind the sorter's logic with its
// progress window.
class ProgramWiring {
public:
    ProgramWiring();
    ~ProgramWiring();
    ProgramWiring(const ProgramWiring&) = delete;
    ProgramWiring& operator=(const ProgramWiring&) = delete;
    // The plug-in points left empty, by name; empty while a wiring stands.
    static QStringList missing();
    // The program's dialogs, for the forms.
    t4::UserDialogs& dialogs() { return t4::program_dialogs(); }

private:
    SorterDialogs dialogs_;
    t4::ProgramDialogsUnlessSet programDialogs_{&dialogs_};
    WidgetSortUi ui_;
};

// The forms below show their boxes through the dialogs they are made with.
class TstartForm : public QDialog {
    Q_OBJECT
public:
    // gone: destinations of the list whose root folder is not found now (a drive taken out); they
    // are listed after the others, told as such, and taken once their folder is there again.
    TstartForm(t4::UserDialogs& dialogs, const QStringList& folders, const QStringList& gone = {},
               QWidget* parent = nullptr);
    QString chosen() const { return chosen_; }
    QListWidget* ListBox1;
    QPlainTextEdit* Memo1;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    // A destination of the list taken, or refused when its folder has gone.
    void choose(QListWidgetItem* item);
    // The destination of a list entry.
    static QString folderOf(const QListWidgetItem* item);
    t4::UserDialogs& dialogs_;
    QString chosen_;
};

// The help memo of the folder dialogs' panel for a new folder: how to make one, with an example
// below the documents folder (the destination dialog's, or the base-folder dialog's).
QStringList sansyou_memo(bool destination);

// Folder choice with a folder tree; tree=true is the destination dialog "写真仕分け先指定".
class TsansyoutreeDlg : public QDialog {
    Q_OBJECT
public:
    TsansyoutreeDlg(t4::UserDialogs& dialogs, bool destination, QWidget* parent = nullptr);
    QString folder() const;
    void setFolder(const QString& path);
    QLineEdit* Edit1;
    QLineEdit* Edit2;
    // Beside the tree while a new folder is named: Edit1, its buttons and the help memo.
    QWidget* Panel1;
    QPlainTextEdit* Memo1;
    QPushButton* mkdirButton;
    QPushButton* helpPanel = nullptr;  // the base-folder dialog only
    QLabel* whereLabel = nullptr;      // the destination dialog: where the root folder will be

protected:
    void showEvent(QShowEvent* e) override;

private:
    void tuikaButtonClick();
    void OKBtnClick();
    void showWhere();
    t4::UserDialogs& dialogs_;
    QTreeView* tree_;
    t4::FolderTreeModel* model_;
};

class ThozonsakisiteiForm : public QDialog {
    Q_OBJECT
public:
    ThozonsakisiteiForm(t4::UserDialogs& dialogs, const QString& rootfolder, QWidget* parent = nullptr);
    QString hozonsakistring;
    QString sold;
    QLineEdit* Edit1;
    QLineEdit* Edit2;
    QLineEdit* Edit3;
    QRadioButton* RadioButton1;
    QRadioButton* RadioButton2;
    QPlainTextEdit* Memo2;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void listSubfolders(const QString& folder);
    void okbuttonClick();
    t4::UserDialogs& dialogs_;
};

// The folder holding the photos to sort.
class Tsansyou2Dlg : public QDialog {
    Q_OBJECT
public:
    explicit Tsansyou2Dlg(t4::UserDialogs& dialogs, QWidget* parent = nullptr);
    void presetPath(const QString& path);
    QString foldernamee;
    int myfnoo = 0;
    QLineEdit* Edit1;
    QListWidget* FileListBox1;

protected:
    void showEvent(QShowEvent* e) override;

public:
    // Deferred steps after showing and after the folder changed.
    void showTimerTimer();
    void dirchangeTimerTimer();

private:
    void selectionChanged();
    t4::UserDialogs& dialogs_;
    QTreeView* tree_;
    t4::FolderTreeModel* model_;
    bool preset_ = false;
};

class TnodenameinputDlg : public QDialog {
    Q_OBJECT
public:
    TnodenameinputDlg(t4::UserDialogs& dialogs, const QString& parentName, QWidget* parent = nullptr);
    QLineEdit* edit1;

protected:
    void showEvent(QShowEvent* e) override;

private:
    t4::UserDialogs& dialogs_;
};

class TnodenameinputmultiDlg : public QDialog {
    Q_OBJECT
public:
    TnodenameinputmultiDlg(t4::UserDialogs& dialogs, const QString& rootfolder, const QStringList& examples,
                           QWidget* parent = nullptr);
    QStringList names() const;
    QPlainTextEdit* Memo1;
    QPlainTextEdit* Memo2;
    QPlainTextEdit* Memo3;

private:
    bool checkk();
    t4::UserDialogs& dialogs_;
};

class TpagejumpDlg : public QDialog {
    Q_OBJECT
public:
    TpagejumpDlg(t4::UserDialogs& dialogs, int pe, QWidget* parent = nullptr);
    int page = 0;
    int pe = 1;
    QLineEdit* Edit1;
    QLabel* hanniLabel;
    // Centred on the screen; the number field takes the focus.
    void FormShow();
    void FormActivate();

protected:
    void showEvent(QShowEvent* e) override;

private:
    t4::UserDialogs& dialogs_;
};

}  // namespace sorter
