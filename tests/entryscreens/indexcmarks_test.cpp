// The construction index screen's import markers, its one-second colour timer and the contractor
// hint, on an offscreen form with the engine attached.
#include "commonui/messages.h"
#include "fakeservices.h"
#include "common/paths.h"
#include "common/settings.h"
#include "entry/deliveryrecords.h"
#include "ledger/work.h"
#include "entryscreens/indexcform.h"
#include "entryscreens/indexdform.h"
#include "inputassist/autoinput.h"
#include "inputassist/engine.h"
#include "scripteddialogs.h"
#include "testsupport.h"
#include "waitfor.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <gtest/gtest.h>

using namespace t4;

namespace {

using testsupport::waitFor;

// Looks for the literal text, with one space after the colon and the colour spelled as in the
// argument, so a sheet naming the same colour in another notation does not match.
bool hasBackground(QLineEdit* e, const char* colour) {
    return e->styleSheet().contains(QStringLiteral("background-color: ") + QLatin1String(colour));
}

// Joins the form, the engine and the scripted dialogs through host. The dialogs are declared
// before the services and the two list references built on them, since members are built in order
// of declaration. Forms are locals of the tests and so are gone before TearDown clears the tables.
class IndexcScreen : public ::testing::Test {
protected:
    void SetUp() override {
        autoinput_tables().clear();
        autoinput_tables().fill_defaults();
        host.program = &services;
        host.engine = &engine;
    }
    void TearDown() override {
        autoinput_tables().clear();
    }

    // The form counts as settled when it is visible, its show timer has run out and the engine is
    // no longer suspended. A failed ASSERT ends this helper alone; the calling test goes on.
    template <class Form>
    void showAndSettle(Form& form) {
        form.show();
        ASSERT_TRUE(waitFor([&] { return form.isVisible() && !form.showTimer.isActive(); }));
        // The engine's deferred first validation colours the fields.
        ASSERT_TRUE(waitFor([this] { return !engine.engine_suspended; }));
        QApplication::processEvents();
    }
    static QLineEdit* edit(QWidget& form, int n) {
        return form.findChild<QLineEdit*>(QStringLiteral("Edit%1").arg(n));
    }
    static QLabel* label(QWidget& form, const QString& name) { return form.findChild<QLabel*>(name); }

    FieldEngine engine;
    testsupport::ScriptedDialogs dialogs;
    testsupport::FakeServices services{dialogs};
    QStringList& infos = dialogs.infos;
    QStringList& plains = dialogs.plains;
    EntryHost host;
};

// Marker number beside each item the CORINS import fills.
struct Beside {
    int mark;
    const char* widget;
};
// Numbers 10 to 13 have no entry, and 16 is left out because it is the legend that explains the
// mark and is not paired with a field.
const Beside kCorinsMarks[] = {
    {1, "Edit4"},  {2, "Edit5"},  {3, "Edit6"},  {4, "Edit7"},  {5, "Edit8"},
    {6, "Edit9"},  {7, "Edit10"}, {8, "fromDateTimePicker"},    {9, "toDateTimePicker"},
    {14, "Edit33"}, {15, "Edit25"}, {17, "Edit26"}, {18, "Edit28"}, {19, "Edit29"}, {20, "Edit30"},
    {21, "kousyuTabControl"}, {22, "jyuusyoTabControl"},
};

}  // namespace

TEST_F(IndexcScreen, CorinsMarkersStandBesideTheFieldsTheImportFills) {
    Work work;
    Txml_indexcForm form(host, nullptr, work);
    showAndSettle(form);
    QSet<QString> expected;
    for (const Beside& b : kCorinsMarks) expected << QStringLiteral("cLabel%1").arg(b.mark);
    expected << "cLabel16";
    QSet<QString> names;
    for (QLabel* l : form.importmarks) names << l->objectName();
    // Compared as sets, so a marker too many fails as surely as one too few: the 17 of the table
    // plus cLabel16 make 18 names.
    EXPECT_EQ(names, expected);
    EXPECT_EQ(label(form, "cLabel16")->text(), " ： CORINSで入力したデータを読み込む操作をした時に自動的に入力される項目です。");

    for (int page = 0; page < 3; ++page) {
        form.PageControl1->setCurrentIndex(page);
        QApplication::processEvents();
        for (const Beside& b : kCorinsMarks) {
            QWidget* target = form.findChild<QWidget*>(QString::fromLatin1(b.widget));
            QLabel* mark = label(form, QStringLiteral("cLabel%1").arg(b.mark));
            ASSERT_TRUE(target && mark) << b.widget;
            // A field on a page not shown now is invisible and is left to the lap that shows its
            // page.
            if (!target->isVisible()) continue;
            EXPECT_EQ(mark->text(), "C");
            EXPECT_TRUE(mark->isVisible()) << b.mark;
            // Marker and field may have different parents, so both are mapped to the form before
            // they are compared. The marker's centre must fall within the field's height: a field
            // at y 100 and 20 high has bottom() 119, so 100 to 119 pass. Its left edge must lie
            // left of the field's.
            const int markY = mark->mapTo(&form, mark->rect().center()).y();
            const QRect r(target->mapTo(&form, QPoint(0, 0)), target->size());
            EXPECT_TRUE(markY >= r.top() && markY <= r.bottom()) << "cLabel" << b.mark << " beside " << b.widget;
            EXPECT_LT(mark->mapTo(&form, QPoint(0, 0)).x(), r.left()) << b.mark;
        }
    }
}

TEST_F(IndexcScreen, WorkTypeNineHidesEveryNumberedMarker) {
    for (int wt : {1, 9}) {
        Work work;
        work.st().worktype = wt;
        Txml_indexcForm form(host, nullptr, work);
        showAndSettle(form);
        for (int n = 1; n <= 22; ++n) {
            QLabel* l = label(form, QStringLiteral("cLabel%1").arg(n));
            if (!l) continue;
            // isHidden() tells whether the label itself was hidden, not whether its page is
            // showing, so the labels can be checked without turning the pages.
            EXPECT_EQ(l->isHidden(), wt == 9) << "work type " << wt << " cLabel" << n;
        }
    }
}

TEST_F(IndexcScreen, TecrisMarkersAndTheirNotesOnTheDesignWorkScreen) {
    for (int wt : {1, 8}) {
        Work work;
        work.st().worktype = wt;
        Txml_indexdForm form(host, nullptr, work);
        showAndSettle(form);
        QSet<QString> names, expected;
        for (QLabel* l : form.importmarks) {
            names << l->objectName();
            EXPECT_EQ(l->isHidden(), wt == 8) << "work type " << wt << " " << l->objectName().toStdString();
        }
        for (int n = 1; n <= 21; ++n) expected << QStringLiteral("TLabel%1").arg(n);
        EXPECT_EQ(names, expected);
        EXPECT_EQ(label(form, "TLabel10")->text(), " ： TECRISで入力したデータを読み込む操作をした時に自動的に入力される項目です。");
        EXPECT_EQ(label(form, "TLabel11")->text(), "但し住所の所は一部しか自動入力されませんので、書き加えてください。");
        EXPECT_EQ(label(form, "TLabel20")->text(), "T");
        EXPECT_EQ(form.findChild<QWidget*>("tecrisButton")->isHidden(), wt == 8);
    }
}

TEST_F(IndexcScreen, TimerTurnsYearAndNumberWhiteButLeavesTheOtherFields) {
    // Puts the first three fields of screen 7 in mode 2 with a one-line list before the form is
    // built, so that the first validation paints them #ccffcc.
    for (int n : {1, 2, 3}) {
        tautoinput* r = autoinput_tables().edit(0, 7, n);
        r->modee = 2;
        r->datalist = QStringList{"x"};
    }
    Work work;
    Txml_indexcForm form(host, nullptr, work);
    // Held still while the form settles: a tick during that time would turn fields 1 and 2 white
    // before their green is checked.
    form.Timer1.stop();
    showAndSettle(form);
    ASSERT_TRUE(hasBackground(edit(form, 1), "#ccffcc")) << edit(form, 1)->styleSheet().toStdString();
    ASSERT_TRUE(hasBackground(edit(form, 2), "#ccffcc"));
    EXPECT_EQ(form.Timer1.interval(), 1000);
    form.Timer1.start();
    EXPECT_TRUE(waitFor([&] { return hasBackground(edit(form, 1), "#ffffff"); }, 2500));
    EXPECT_TRUE(hasBackground(edit(form, 2), "#ffffff"));
    // Field 3 has the same rule as 1 and 2, so its unchanged green shows that the tick picks out
    // certain fields.
    EXPECT_TRUE(hasBackground(edit(form, 3), "#ccffcc"));
}

TEST_F(IndexcScreen, ContractorHintExplainsHowToChangeTheContractorOnce) {
    testsupport::TempDir dir;
    // The settings location is process-wide. Restoring it in a destructor covers an early return
    // from a failed ASSERT, and as restore is declared after dir, it runs before dir is destroyed.
    const QString savedFolder = settingsfolder, savedFile = settingsfilename;
    settingsfolder = dir.path();
    settingsfilename = dir.file("tessel4.ini");
    struct Restore {
        QString folder, file;
        ~Restore() {
            settingsfolder = folder;
            settingsfilename = file;
        }
    } restore{savedFolder, savedFile};
    write_setting("ガイド", "自動選択説明", "要");
    Work work;
    Txml_indexcForm form(host, nullptr, work);
    // sendEvent delivers the move at once and returns when the handler is done. A notice run
    // modally inside it holds the test there until answerer closes it, so notices is complete on
    // return.
    auto moveOver = [&] {
        QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), edit(form, 29)->mapToGlobal(QPointF(5, 5)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(edit(form, 29), &move);
    };
    // Answers the notice when it comes: records its text and ticks the box when asked to.
    QStringList notices;
    bool tick = false;
    QTimer answerer;
    answerer.setInterval(20);
    // Runs from the notice's own event loop. While no such dialog is up the cast gives null and
    // nothing happens. The variable tick is read by reference, so setting it later changes the
    // answer.
    QObject::connect(&answerer, &QTimer::timeout, [&] {
        if (auto* dlg = qobject_cast<TmymessageDlg*>(QApplication::activeModalWidget())) {
            notices << dlg->Label1->text();
            dlg->CheckBox1->setChecked(tick);
            dlg->OKBtn->click();
        }
    });
    answerer.start();

    struct Case {
        const char* what;
        int mode29, mode30;
        const char* contractor;
        bool shown;
    };
    const Case cases[] = {
        {"both fields in selection input", 2, 2, "○○建設株式会社", true},
        {"code field in normal input", 2, 0, "○○建設株式会社", false},
        {"name field in normal input", 0, 2, "○○建設株式会社", false},
        {"empty name", 2, 2, "", false},
    };
    showAndSettle(form);
    // One form serves all cases, so each lap sets both modes, both lists and the name anew. Modes
    // 2 and 2 with a name give one notice; 2 and 0, 0 and 2, or an empty name give none.
    for (const Case& c : cases) {
        autoinput_tables().edit(0, 7, 29)->modee = c.mode29;
        autoinput_tables().edit(0, 7, 29)->datalist = QStringList{"○○建設株式会社,10012345000"};
        autoinput_tables().edit(0, 7, 30)->modee = c.mode30;
        autoinput_tables().edit(0, 7, 30)->datalist = QStringList{"10012345000"};
        edit(form, 29)->setText(QString::fromUtf8(c.contractor));
        engine.update_alledit_quiet(0);
        notices.clear();
        moveOver();
        QApplication::processEvents();
        EXPECT_EQ(notices.size(), c.shown ? 1 : 0) << c.what;
        if (c.shown && !notices.isEmpty()) {
            EXPECT_TRUE(notices.front().startsWith("請負者名と請負者コードは次のようにすれば変更できます。")) << c.what;
            EXPECT_TRUE(notices.front().contains("▽▽株式会社,10012345000"));
            EXPECT_TRUE(notices.front().contains("　④＜入力モード設定＞画面に戻りますので、【OK】ボタンをクリックします。"));
        }
    }

    // Ticking "今後この画面を表示しない" stops it for good.
    autoinput_tables().edit(0, 7, 29)->modee = 2;
    autoinput_tables().edit(0, 7, 30)->modee = 2;
    edit(form, 29)->setText("○○建設株式会社");
    engine.update_alledit_quiet(0);
    notices.clear();
    tick = true;
    moveOver();
    EXPECT_EQ(notices.size(), 1);
    EXPECT_EQ(read_setting("ガイド", "自動選択説明", "要"), "否");
    // Emptied so that only the second move counts; the box ticked at the first has turned the
    // setting from 要 to 否.
    notices.clear();
    moveOver();
    EXPECT_TRUE(notices.isEmpty());
}
