// The data screens of the documents (MEET, PLAN, OTHRS, REPORT, FACILITY): one document at a
// time beside the document selection screen, its single fields, one tab per original file with
// the per-file fields, MEET's dates, OTHRS's subfolder and REPORT's report-file boxes. The data
// live in a tdocument_model; the widgets are copied into it before each operation and back.
#pragma once

#include "entry/documentmodel.h"
#include "entryscreens/entryhost.h"
#include "entryscreens/screenreport.h"
#include "ledger/work.h"

#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <array>
#include <functional>

class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabBar;
class QTableWidget;
class QPlainTextEdit;

namespace t4 {

class EngineScreen;

// What a data screen beside the selection screen offers it. The drawing screen of the drawing
// kinds implements the same.
class TdataScreen : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    // Loads the selected document (or drawing).
    virtual void updatedata() = 0;
    // Stores the screen into the record; false (after a message) when it cannot be stored.
    virtual bool save_data() = 0;
    // Whether the document may be left (OTHRS: its subfolder is chosen).
    virtual bool may_leave() { return true; }
    // The restore button goes back to disabled (a new document is shown).
    virtual void disable_restore() {}
    // MEET: the serial number box shows the row's number.
    virtual void set_serial(int) {}

signals:
    // The screen changed the work's data.
    void modified();
};

// Where the data screen finds its document: the selected row of the selection screen's list
// and the record of a row.
struct tdocumentsource {
    std::function<int()> clistbox3_itemindex;
    std::function<int(int row)> getsyoruino;
    // The row selected in the document list now (-1 none); unset: not asked.
    std::function<int()> selected_row;
};

class Txml_documentForm : public TdataScreen {
    Q_OBJECT
public:
    Txml_documentForm(const EntryHost& host, Work& work, int kind, tdocumentsource source,
                      QWidget* parent = nullptr);
    ~Txml_documentForm() override;

    tdocument_model& model() { return model_; }

    std::array<QLineEdit*, 16> edits{};
    std::array<QLabel*, 16> labels{};
    QTabBar* tcc = nullptr;
    QWidget* tabPage = nullptr;
    QLineEdit* Edit99 = nullptr;
    QLineEdit* Edit100 = nullptr;
    QLineEdit* dummyEdit = nullptr;
    // MEET
    QDateEdit* hakkouDateTimePicker = nullptr;
    QDateEdit* jyuriDateTimePicker = nullptr;
    QDateEdit* kanryouDateTimePicker = nullptr;
    QRadioButton* kanryouhizukerb1 = nullptr;
    QRadioButton* kanryouhizukerb2 = nullptr;
    // OTHRS: Edit96, Edit97; REPORT: Edit97, Edit98
    QLineEdit* Edit96 = nullptr;
    QLineEdit* Edit97 = nullptr;
    QLineEdit* Edit98 = nullptr;
    QPushButton* changesubfolderButton = nullptr;
    QPushButton* sampledatainputPanel = nullptr;
    QPushButton* modoruPanel = nullptr;
    QPushButton* initaializePanel = nullptr;
    QPushButton* showerrorPanel = nullptr;
    QPushButton* helpPanel = nullptr;
    QTimer showTimer;

    void updatedata() override;
    bool save_data() override;
    bool may_leave() override { return is_subfolder_inputed(); }
    void disable_restore() override { setModoruEnabled(false); }
    void set_serial(int n) override;

    void response_to_Edit_doubleclick(int field);
    // Leaving the shown tab: false (tab stays) when its fields fail their check.
    bool tccChanging();
    void tccChange(int index);
    void sampledatainputPanelClick();
    void modoruPanelClick();
    void initaializePanelClick();
    void showerrorPanelClick();
    bool is_subfolder_inputed();
    void changesubfolderButtonClick();
    void kanryouhizukerb1MouseDown();
    void kanryouhizukerb2MouseDown();

    // Widgets into the model and back.
    void pull();
    void push();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void build();
    void setModoruEnabled(bool on);
    void quietTabCheck();
    void reportLoadFailure();
    int number(int meet, int plan, int othrs, int report, int fclt) const;

    EntryHost host_;
    ScreenReport report_{host_.report, host_.dialogs()};
    Work& work_;
    tdeliveryrecords& records_;
    int kind_;
    tdocumentsource source_;
    tdocument_model model_;
    EngineScreen* engine_ = nullptr;
    bool syncing_ = false;
    bool shown_ = false;
    int shownTab_ = 0;
};

// "サブフォルダ選択": the choice of an OTHRS subfolder from the project's list.
class Txml_othrs_sub1Dlg : public QDialog {
    Q_OBJECT
public:
    Txml_othrs_sub1Dlg(const EntryHost& host, QStringList& names, const QString& current, QWidget* parent = nullptr);
    QPlainTextEdit* Memo1 = nullptr;
    QListWidget* ListBox1 = nullptr;
    QPushButton* gbtn3 = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    QPushButton* Panel1 = nullptr;
    void fill(const QString& current, bool selectFirst);
    void change_memo1_message();
    void gbtn3Click();
    void OKBtnClick();

private:
    EntryHost host_;
    QStringList& names_;
};

// "サブフォルダリスト編集": the names of ORG001 to ORG999.
class Txml_othrs_sub2Dlg : public QDialog {
    Q_OBJECT
public:
    Txml_othrs_sub2Dlg(const EntryHost& host, QStringList& names, QWidget* parent = nullptr);
    QTableWidget* sg = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    QPushButton* Panel1 = nullptr;
    void OKBtnClick();

private:
    EntryHost host_;
    QStringList& names_;
};

}  // namespace t4
