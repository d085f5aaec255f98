// The small dialogs of the album screens: page dialogs, the construction management value
// dialog, the photo data input window, the tree folder dialogs and the sort dialog. The rename dialog of the
// phrase-master editor (TkousyumeihenkouDlg) lives with that editor.
#pragma once

#include "album/kanriti.h"

#include <QDialog>
#include <QTimer>
#include <QRadioButton>
#include <QPlainTextEdit>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>

class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QLabel;

class QFrame;
class QPlainTextEdit;

namespace t4 {

class EngineScreen;
class FieldEngine;
class TMakatiButton;

// Two-field page dialogs (複数ページ挿入, 複数ページ削除): OK runs the check and stays open on failure.
class TpagerangeDlg : public QDialog {
    Q_OBJECT
public:
    TpagerangeDlg(const QString& caption, const QString& label1, const QString& label2,
                  std::function<QString(const QString&, const QString&)> check, QWidget* parent = nullptr);
    QLineEdit* Edit1;
    QLineEdit* Edit2;
    QPushButton* OKBtn;
    int startpageno = 0;
    int pagesuu = 0;
    std::function<void(const QString&)> showMessage;
    void OKBtnClick();

private:
    std::function<QString(const QString&, const QString&)> check_;
};

class TmultipagemoveDlg : public QDialog {
    Q_OBJECT
public:
    explicit TmultipagemoveDlg(int pages, QWidget* parent = nullptr);
    QLineEdit* idoumotoEdit1;
    QLineEdit* idoumotoEdit2;
    QLineEdit* idousakiEdit;
    QLineEdit* sankouEdit;
};

class TpagejumpDlg : public QDialog {
    Q_OBJECT
public:
    explicit TpagejumpDlg(QWidget* parent = nullptr);
    QLineEdit* Edit1;
    void FormActivate();

protected:
    void showEvent(QShowEvent* e) override;
};

// 施工管理値入力.
class TsekoukanritiinputForm : public QDialog {
    Q_OBJECT
public:
    explicit TsekoukanritiinputForm(QWidget* parent = nullptr);
    QString resultstring;
    QString goku;
    QTableWidget* sg;
    QListWidget* ListBox1;
    QPushButton* Button1;
    TMakatiButton* MakatiButton1;         // 語句リスト / 編集
    QFrame* koumokumeiPanel;              // the item-name list editor, hidden until asked
    QPlainTextEdit* Memo2;
    QPushButton* hennsyuukanryoubtn;      // 編集完了
    // Opens the list editor with the list's names, one per line.
    void MakatiButton1Click();
    // The list takes the editor's non-blank lines; the setting is written by 入力完了.
    void hennsyuukanryoubtnClick();
    // Loads resultstring and the registered names (called when shown).
    void load();
    // The "入力完了" button; false when a message kept the dialog open.
    bool Button1Click();
    std::function<void(const QString&)> showMessage;
    std::function<QString()> readNames;
    std::function<void(const QString&)> writeNames;

protected:
    void showEvent(QShowEvent* e) override;

private:
    KanritiRows rows() const;
    KanritiRows loaded_;
    bool loadedFree_ = false;
    bool loaded_done_ = false;
};

// 写真データ入力補助: the その他 items of one photo. With an engine, its fields are the input
// screen 11 of that engine while the window is shown; openHelp serves its help panel.
class TinputsubForm : public QDialog {
    Q_OBJECT
public:
    explicit TinputsubForm(QWidget* parent = nullptr, FieldEngine* engine = nullptr,
                           std::function<void(int topic)> openHelp = {});
    ~TinputsubForm() override;
    std::array<QLineEdit*, 9> edits{};  // 2..8
    QLineEdit* dummyEdit;
    QPushButton* initaializePanel;
    QPushButton* Panel4;  // help topic 511
    void setMemo(const QStringList& lines, const QString& hint);
    QStringList memoLines;
    QString memoHint;
    bool changed = false;
    void okButtonClick();
    void initaializePanelClick();
    void done(int r) override;
    EngineScreen* engineScreen() const { return engine_; }
    // Whether the engine has this window's fields as its current screen.
    bool holdsEngine() const;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QString previoushint;
    EngineScreen* engine_ = nullptr;
    std::function<void(int topic)> openHelp_;
};

// フォルダ名入力.
class TnodenameinputDlg : public QDialog {
    Q_OBJECT
public:
    explicit TnodenameinputDlg(QWidget* parent = nullptr);
    QLineEdit* edit1;
    int flaglowerlevel = 0;
    std::function<void(const QString&)> showMessage;
    void OKBtnClick();
};

// フォルダ名称変更: OK runs `accepts` on the trimmed new name.
class Tnoderenamedlg : public QDialog {
    Q_OBJECT
public:
    Tnoderenamedlg(const QString& oldName, std::function<bool(const QString&)> accepts, QWidget* parent = nullptr);
    QLineEdit* Edit1;
    QLineEdit* Edit2;
    QString newName;
    void OKBtnClick();

private:
    std::function<bool(const QString&)> accepts_;
};

class TtreemodoruDlg : public QDialog {
    Q_OBJECT
public:
    explicit TtreemodoruDlg(QWidget* parent = nullptr);
    QRadioButton* item0;
    QRadioButton* item1;
    int itemIndex() const;
};

// 写真を並べ替え: OK needs a choice in the second (hidden) group, which the dialog makes 300 ms
// after it is shown.
class TnarabikaeDlg : public QDialog {
    Q_OBJECT
public:
    explicit TnarabikaeDlg(QWidget* parent = nullptr);
    QPlainTextEdit* Memo1;
    QPushButton* OKButton;
    QPushButton* CancelBtn;
    QPushButton* helpPanel;
    std::array<QRadioButton*, 2> RadioGroup1{};
    std::array<QRadioButton*, 2> RadioGroup2{};
    QTimer showTimer;
    std::function<void(const QString&)> showMessage;  // null: a plain message box
    std::function<void(int topic)> openHelp;
    void OKButtonClick();

protected:
    void showEvent(QShowEvent* e) override;
};

}  // namespace t4
