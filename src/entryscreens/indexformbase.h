// Widgets shared by the construction and design-work index screens: the three pages of edit
// fields, the tab controls of the repeatable groups with their add, insert and delete buttons,
// the date pickers, the command panels and the attachment to the field event engine. The data
// live in a tindexform_model; the widgets are copied into it before each operation (pull) and
// from it afterwards (push).
#pragma once

#include "entryscreens/entryhost.h"
#include "entry/indexmodel.h"
#include "entryscreens/screenreport.h"
#include "ledger/work.h"

#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <array>

class QDateEdit;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabBar;
class QTabWidget;

namespace t4 {

class EngineScreen;
class TMakatiButton;

// How one page of a screen is laid out, item by item, top to bottom.
struct tpageitem {
    enum Kind { Field, Heading, Tabs, Dates, Memo, Note } kind;
    int value = 0;        // field number, or the group for Tabs
    QString text;         // heading or note text
    // Number of the import marker ("C" / "T" label) beside the item, 0 for none; a Dates item
    // has one per picker, a Note with a number is itself the marker's explanation.
    int mark = 0;
    int mark2 = 0;
};

// The signals of both index screens (the screens themselves are templates). A screen tells the
// work of its changes and shows the records again when someone else changed them.
class TindexformSignals : public QDialog {
    Q_OBJECT
public:
    TindexformSignals(Work& work, QWidget* parent);
    Work& work() const { return work_; }
    // Work type 0..9 of the open work.
    int workType() const { return work_.st().worktype; }
signals:
    // The screen changed the work's data.
    void modified();

protected:
    // The work's records changed under the screen.
    virtual void followWork() = 0;

private:
    Work& work_;
    bool telling_ = false;  // the screen's own change coming back
};

template <class S>
class TindexformBase : public TindexformSignals {
public:
    using Model = tindexform_model<S>;

    TindexformBase(const EntryHost& host, Work& work, QWidget* parent);
    ~TindexformBase() override;

    Model& model() { return model_; }

    QTabWidget* PageControl1 = nullptr;
    std::array<QLineEdit*, S::editcount + 1> edits{};
    std::array<QLabel*, S::editcount + 1> labels{};
    std::array<QTabBar*, kEntryGroupCount> tabcontrols{};
    std::array<std::array<QPushButton*, 3>, kEntryGroupCount> groupbuttons{};  // add, insert, delete
    QDateEdit* fromDateTimePicker = nullptr;
    QDateEdit* toDateTimePicker = nullptr;
    std::array<QLabel*, 2> dateproblemlabels{};
    QPlainTextEdit* Memo1 = nullptr;
    QPushButton* okPanel = nullptr;
    QPushButton* showerrorPanel = nullptr;
    QPushButton* initaializePanel = nullptr;
    QPushButton* sampledatainputPanel = nullptr;
    QPushButton* modoruPanel = nullptr;
    QPushButton* helpPanel = nullptr;
    TMakatiButton* importButton = nullptr;   // corinsButton / tecrisButton
    TMakatiButton* MakatiButton1 = nullptr;
    QLineEdit* dummyEdit = nullptr;
    QTimer showTimer;
    QList<QLabel*> importmarks;              // the "C" / "T" labels with their explanations

    // Widgets into the model, and back.
    void pull();
    void push();
    // Stores the fields into `edits`; false (with a message) when a value cannot be stored.
    bool save_data();
    void updatedisplay();
    void edits_kaitou(bool flagg);

    // Group commands as the buttons and tab controls run them.
    void groupAdd(tentrygroup g);
    void groupInsert(tentrygroup g);
    void groupDelete(tentrygroup g);
    void tabChanged(tentrygroup g, int index);

    void initaializePanelClick();
    void showerrorPanelClick();
    void okPanelClick();
    void sampledatainputPanelClick();
    void modoruPanelClick();
    // Every way out: 入力完了 (accept), the close box and Esc (reject).
    void done(int r) override;

protected:
    // Builds the pages; the derived screen calls it from its constructor.
    void build(const std::array<QString, 3>& pagenames, const std::array<QList<tpageitem>, 3>& pages,
               const std::array<QString, S::editcount + 1>& captions, const QStringList& importcaption,
               const QString& importnote, int importnotemark);
    void buildForm(const std::array<QString, 3>& pagenames, const std::array<QList<tpageitem>, 3>& pages,
                   const std::array<QString, S::editcount + 1>& captions, const QStringList& importcaption,
                   const QString& importnote, int importnotemark);
    void showEvent(QShowEvent* e) override;

    void followWork() override;
    virtual void formShowSteps() {}
    virtual void showTimerTimer() {}
    virtual void pageChanged([[maybe_unused]] int page) {}
    virtual QStringList sampleRow() const = 0;
    virtual QDate sampleFrom() const = 0;
    virtual QDate sampleTo() const = 0;
    virtual QStringList sampleMemo() const { return {}; }
    virtual int closeGuideEntry() const = 0;
    virtual int helpTopic() const = 0;
    virtual void importClick() = 0;
    virtual bool corinsCheck() { return true; }

    void focusGroup(tentrygroup g);
    void quietCheck(tentrygroup g);
    void showDateProblems();
    void rebuildTabs();
    void setModoruEnabled(bool on);

    EntryHost host_;
    ScreenReport report_{host_.report, host_.dialogs()};
    Model model_;
    EngineScreen* engine_ = nullptr;
    bool syncing_ = false;
    bool shown_ = false;
};

// Where the main window puts an index screen (formno 7 INDEX_C, 1 INDEX_D) before it shows it:
// centred vertically on the screen; centred over the main window when the hint display is on
// for the screen (環境/ヒント表示モード), else at the main window's left edge.
void place_index_screen(QWidget& form, const QWidget* mainwindow, int formno);

extern template class TindexformBase<indexc_spec>;
extern template class TindexformBase<indexd_spec>;

}  // namespace t4
