// "入力語句マスタ設定": the phrase master editor window over the folder 語句マスター2, with its
// name dialogs. The work on the files is PhraseMasterEditor's; this file is the widgets.
#pragma once

#include "commonui/programservices.h"
#include "inputassist/phraseeditor.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QTabBar>
#include <QTimer>
#include <array>
#include <functional>

namespace t4 {

class FieldEngine;
class UserDialogs;

// What the phrase master window needs of the program, given at construction.
struct Inputmaster2Host {
    // Guides, help, boxes and questions of the editor; null: none shown, questions answered No.
    ProgramServices* program = nullptr;
    // The window's field engine: the photo phrase work type and its lists; null: the editor keeps
    // the work type to itself.
    FieldEngine* engine = nullptr;
    UserDialogs* dialogs() const { return program ? &program->dialogs() : nullptr; }
};

// The members a program must set, by name ("program"); empty when the host is complete.
QStringList missing_inputmaster2_host(const Inputmaster2Host& h);

// The name dialog of adding ("工種追加", "追加する名称") and inserting ("工種挿入", "挿入する名称");
// the caller sets the caption to the operation at hand.
class TkousyunameDlg : public QDialog {
    Q_OBJECT
public:
    TkousyunameDlg(const QString& caption, const QString& label, QWidget* parent = nullptr);
    QLabel* Label1;
    QLineEdit* Edit1;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
    // Centres the dialog and puts the focus in the name.
    void FormActivate();

protected:
    void showEvent(QShowEvent* e) override;
    int activateNumber_ = 0;  // handler number of FormActivate
};

class Tkousyutuikadlg : public TkousyunameDlg {
    Q_OBJECT
public:
    explicit Tkousyutuikadlg(QWidget* parent = nullptr);
};

class Tkousyuinsertdlg : public TkousyunameDlg {
    Q_OBJECT
public:
    explicit Tkousyuinsertdlg(QWidget* parent = nullptr);
};

// The rename dialog: the old name in zenLabel, the new one in Edit1.
class TkousyumeihenkouDlg : public QDialog {
    Q_OBJECT
public:
    explicit TkousyumeihenkouDlg(QWidget* parent = nullptr);
    QLabel* Label1;  // "変更前"
    QLabel* zenLabel;
    QLabel* Label2;  // "変更後"
    QLineEdit* Edit1;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;

protected:
    void showEvent(QShowEvent* e) override;
};

class Tinputmaster2Dlg;

// A slot field: takes groups dropped from the group list, refuses clicks.
class SlotEdit : public QLineEdit {
    Q_OBJECT
public:
    SlotEdit(Tinputmaster2Dlg* dlg, int slot, QWidget* parent);
    int slot() const { return slot_; }

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    Tinputmaster2Dlg* dlg_;
    int slot_;
};

// The group list: presses go to the window first; a drop onto itself moves groups.
class GroupListBox : public QListWidget {
    Q_OBJECT
public:
    GroupListBox(Tinputmaster2Dlg* dlg, QWidget* parent);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    Tinputmaster2Dlg* dlg_;
};

class Tinputmaster2Dlg : public QDialog {
    Q_OBJECT
public:
    explicit Tinputmaster2Dlg(QWidget* parent = nullptr, Inputmaster2Host host = {});
    ~Tinputmaster2Dlg() override;

    QPushButton* OKBtn;
    QPushButton* kousyulisthensyuuButton;
    QPushButton* gokugunlisthensyuuButton;
    QPushButton* tourokuButton;
    QPushButton* helpPanel;
    QLabel* Label8;
    QWidget* tcPanel;  // the tab control's page, parent of the slots
    QTabBar* tc;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* Label1;
    GroupListBox* ListBox1;
    QLabel* Label2;
    QPlainTextEdit* Memo1;
    QMenu* PopupMenu1;
    QAction* tuikapop;
    QAction* Insertpop;
    QAction* renamepop;
    QAction* Deletepop;
    QAction* Cancelpop;
    QMenu* PopupMenu2;
    QAction* tuikapopup2;
    QAction* insertpopup2;
    QAction* renamepopup2;
    QAction* movepopup2;
    QAction* deletepopup2;
    QAction* MenuItem5;
    QTimer* dragmodeTimer;
    QTimer* showTimer;
    std::array<SlotEdit*, 9> slot_edits{};
    std::array<QLabel*, 9> slot_labels{};

    bool flagmemo1_changed = false;
    int clistbox1_itemindex = -1;
    int shown_group_index = -1;

    PhraseMasterEditor& editor() { return editor_; }

    // Handlers; each raises failures with its number in front.
    void FormShow();
    void FormHide();
    void tcChange();
    void _EditDragDrop(int slot, QObject* source);
    bool _EditDragOver(QObject* source) const;
    void _EditClick(int slot);
    // After the list has taken a press (or, for a plain right press, instead of it).
    void ListBox1MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers mods);
    bool ListBox1DragOver(QObject* source) const;
    // Drop of the list onto itself at pos (list viewport coordinates).
    void ListBox1DragDrop(const QPoint& pos);
    void Memo1Click();
    bool is_memo1change();
    void tourokuButtonClick();
    void gokugunlisthensyuuButtonClick();
    void kousyulisthensyuuButtonClick();
    void tuikapopup2Click();
    void insertpopup2Click();
    void renamepopup2Click();
    void movepopup2Click();
    void deletepopup2Click();
    void tuikapopClick();
    void InsertpopClick();
    void renamepopClick();
    void DeletepopClick();
    void OKBtnClick();

    // The phrases of group index into Memo1, as a left press on it does.
    void show_group(int index);

public slots:
    void reject() override;  // only OK closes

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void plain(const QString& text) const;
    void inform(const QString& text) const;
    bool ask(const QString& text) const;
    void createSlots();
    void freeSlots();
    void fillGroups();
    void fillTabs(int current);
    void loadSlots();
    void selectOnly(int row);
    QString currentGroup() const;
    QPoint menuPoint(QWidget* beside) const;
    // Runs a handler from an event: a failure goes to the top-level handler.
    template <class F>
    void fromEvent(F&& body);

    // The photo phrase work type, the engine's when there is one.
    QString& worktype();
    void reloadPhraseLists();

    Inputmaster2Host host_;
    QString worktype_;
    PhraseMasterEditor editor_{host_.dialogs()};
    bool fillingTabs_ = false;
};

// The open editor, null when none.
extern QPointer<Tinputmaster2Dlg> inputmaster2dlg;

// The main window's phrase master button: shows the editor modally (through exec when given) and
// frees it ("error #5493" when one is still open). True when the editor was shown.
bool open_inputmaster2dlg(QWidget* parent, Inputmaster2Host host = {}, const std::function<int(QDialog*)>& exec = {});

}  // namespace t4
