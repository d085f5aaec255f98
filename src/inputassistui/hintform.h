// The hint window "入力補助" beside an input screen, the phrase editor "語句編集", the rule editor
// "入力規定設定" and the error report window "入力エラー".
#pragma once

#include "inputassist/autoinput.h"
#include "inputassist/engine.h"
#include "inputassist/hintmodel.h"
#include "inputassist/validation.h"

#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

namespace t4 {

class ThintForm : public QWidget, public HintHost {
    Q_OBJECT
public:
    // The window shows the field of `engine` (which must outlive it) that has the focus.
    // openHelp serves the help button (topic 533); without it the button does nothing.
    // openExplanation opens the explanation window of one code list, "CORINS", "TECRIS" or "AGRIS",
    // modally; without it the explanation button does nothing but move the window.
    explicit ThintForm(FieldEngine& engine, std::function<void(int topic)> openHelp = {},
                       std::function<void(const QString& system)> openExplanation = {}, QWidget* parent = nullptr);
    ~ThintForm() override;
    bool hasHelp() const { return bool(openHelp_); }
    bool hasExplanations() const { return bool(openExplanation_); }
    // The input screen the window stands beside.
    void setInputForm(QWidget* form) override { inputForm_ = form; }
    QWidget* inputForm() const { return inputForm_; }
    void show_hint_window(int entry) override;
    void close_hint_window() override { hide(); }

    QGroupBox* gokuGroupBox;
    QListWidget* ListBox1;
    QGroupBox* kiteigb;
    QLabel* Label1;
    QWidget* lowerPanel;
    QPushButton* gokuhensyuuButton;
    QPushButton* kiteihensyuuButton;
    QComboBox* ComboBox1;
    QPushButton* kaisetubtn;
    QPushButton* helpPanel;  // help topic 533
    bool flagshowmodal = false;
    QTimer* showTimer;  // started by FormShow; its first tick only stops it

    void ListBox1Click(int index);
    void ComboBox1Change(int index);
    void gokuhensyuuButtonClick();
    void kiteihensyuuButtonClick();
    // Moves the window out of sight, opens the explanation of every code list that the button's
    // caption names, then puts the window back.
    void kaisetubtnClick();

protected:
    // Gives up height to a guide that needs room (plat::HeightEvent): its phrase list shortens,
    // down to two lines, and grows back to what its phrases ask.
    bool event(QEvent* e) override;

private:
    FieldEngine& engine_;
    std::function<void(int topic)> openHelp_;
    std::function<void(const QString& system)> openExplanation_;
    tautoinput* rule() const;
    void applyModeColours(int index);
    // Selects the mode of the field's rule in the combo box.
    void FormShow(tautoinput& r);
    QPointer<QWidget> inputForm_;
    bool filling_ = false;
    int phraseHeight_ = 0;  // what the phrases of the field ask
};

// The program's hint window, made when it is first shown: the window and its children cost a font
// load that the first screen does not need. It is made with the two actions given here.
class LazyHintWindow : public HintHost {
public:
    LazyHintWindow(FieldEngine& engine, std::function<void(int topic)> openHelp,
                   std::function<void(const QString& system)> openExplanation);
    ~LazyHintWindow() override;
    bool hasHelp() const { return bool(openHelp_); }
    bool hasExplanations() const { return bool(openExplanation_); }
    void setInputForm(QWidget* form) override;
    void show_hint_window(int entry) override { window().show_hint_window(entry); }
    void close_hint_window() override {
        if (form_) form_->close_hint_window();
    }
    // Lets the window go (once control is back in the event loop); the next show makes it again.
    void release();
    // The window, made on the first call.
    ThintForm& window();
    ThintForm* made() const { return form_.get(); }

private:
    FieldEngine& engine_;
    std::function<void(int topic)> openHelp_;
    std::function<void(const QString& system)> openExplanation_;
    QPointer<QWidget> inputForm_;
    std::unique_ptr<ThintForm> form_;
};

// "語句編集": the field's phrases, one a line. Its box goes to `dialogs` (null: none).
class TgokuhensyuuForm : public QDialog {
    Q_OBJECT
public:
    TgokuhensyuuForm(tautoinput* rule, UserDialogs* dialogs, QWidget* parent = nullptr);
    QPlainTextEdit* Memo1;
    QPushButton* Button1;
    void Button1Click();

private:
    tautoinput* rule_;
    UserDialogs* dialogs_;
};

// "入力規定設定" on the rule of (screen, field) in guideline family `family`. Its boxes go to
// `dialogs` (null: none); openHelp serves its help button (topic 92). In the maker's own copy a
// maintenance panel copies the rule of another guideline family (入力規定/dd) into the dialog.
class TinputruleDlg : public QDialog {
    Q_OBJECT
public:
    TinputruleDlg(int family, int screen, int field, UserDialogs* dialogs, QWidget* parent = nullptr,
                  std::function<void(int topic)> openHelp = {});
    QLineEdit* Edit1;      // 項目名
    QComboBox* ComboBox1;  // データ表現
    QLineEdit* Edit2;      // 文字数
    QLineEdit* Edit6;      // 概要
    QLineEdit* Edit3;      // 入力必要度
    QLineEdit* Edit8;      // 入力が必要な場合 (hidden)
    QLineEdit* Edit4;      // 記入例 (hidden)
    QLineEdit* Edit7;      // 備考 (hidden)
    QLineEdit* Edit5;      // 入力規則 (hidden)
    QComboBox* ComboBox2;  // 記入規則補足 (hidden)
    std::array<QLineEdit*, 9> myedit{};  // 1..8: Edit1 … Edit8
    QPushButton* okPanel;
    QPushButton* Panel2;
    QPushButton* helpPanel;
    QWidget* mentePanel;   // maker's copy only
    QLabel* ddLabel;
    QLineEdit* ddEdit;
    QPushButton* Button2;  // "をコピー"
    QTimer* showTimer;     // started on showing; its first tick only stops it
    void okPanelClick();
    void Button2Click();
    // A double click in edit n (2..8): the value of the previous field's rule.
    void editDoubleClick(int n);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void build();
    void FormShow();
    void showValues(const RuleEditValues& v);
    // The name, class, length and the six texts as the dialog shows them.
    void readShown(RuleEditValues& v) const;
    int family_, screen_, field_;
    bool mente_ = false;
    UserDialogs* dialogs_;
    std::function<void(int topic)> openHelp_;
};

// "入力エラー": the report; with the question it asks whether to ignore the problems. The item
// and message columns are laid out against one tab stop, so the messages line up whatever the
// widths of the item names. openHelp opens a help topic in the program's help window.
class TinputerrorForm : public QDialog {
    Q_OBJECT
public:
    TinputerrorForm(const QStringList& memo, bool question, std::function<void(int topic)> openHelp = {},
                    QWidget* parent = nullptr);
    QTextEdit* Memo1;  // a message too long for the window wraps under its own column
    QPushButton* closeButton;
    QWidget* buttonPanel;
    QPushButton* OkButton;
    QPushButton* cancelButton;
    QPushButton* printButton;
    QPushButton* helpPanel;  // help topic 94
    QTimer* showTimer;       // started on showing; its first tick only stops it

protected:
    void showEvent(QShowEvent* e) override;
};

// The program's input-error report: TinputerrorForm, modal; openHelp serves its help button.
class InputErrorWindow : public InputErrorReport {
public:
    // `dialogs` takes the box of a report started while an earlier one is still open.
    explicit InputErrorWindow(std::function<void(int topic)> openHelp, UserDialogs* dialogs = nullptr)
        : openHelp_(std::move(openHelp)), dialogs_(dialogs) {}
    // A report over one still open says "error #8342-2" first.
    bool show(const QStringList& memo_lines, bool question) override;
    bool showTellingOpen(const QString& openBox, const QStringList& memo_lines, bool question) override;
    bool hasHelp() const { return bool(openHelp_); }

private:
    std::function<void(int topic)> openHelp_;
    UserDialogs* dialogs_;
    int open_ = 0;  // report windows being shown
};

}  // namespace t4
