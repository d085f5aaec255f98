/*
 * Drives the two index screens, and the functions that open them, as a user would: it types into
 * the numbered fields, presses buttons, changes tabs and sends mouse, focus and key events, then
 * reads the fields, the stored records and the collected boxes. Dialogs the screens would run go
 * to the answer function and guides to the guide function, so no test waits for a person. The
 * forms share the fixture's engine and host, so host is filled in before a form is built. Further
 * tests cover ledger files, failure numbers and the screens' position.
 */
#include "commonui/makatibutton.h"
#include "fakeservices.h"
#include "common/paths.h"
#include "entry/editscodec.h"
#include "inputassist/corinscodes.h"
#include "ledger/work.h"
#include "entryscreens/exportfiledialog.h"
#include "entryscreens/indexcform.h"
#include "entryscreens/indexdform.h"
#include "entryscreens/indexformbase.h"
#include "entryscreens/kousyuchooser.h"
#include "inputassist/autoinput.h"
#include "inputassist/engine.h"
#include "scripteddialogs.h"
#include "inputassist/validation.h"
#include "platform/errorchain.h"
#include "ledger/entrydelivery.h"
#include "ledger/ledgerfile.h"
#include "ledger/ledgerservices.h"
#include "ledger/ledgerstate.h"
#include "platform/cp932.h"
#include "scripteddialogs.h"
#include "testsupport.h"
#include "today.h"
#include "common/mainsettings.h"
#include "common/settings.h"
#include "programstate.h"
#include "waitfor.h"

#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <gtest/gtest.h>

#include <memory>

using namespace t4;

namespace {

using testsupport::waitFor;

// The order of the members matters: services and the two references are built on dialogs, so
// dialogs precedes them. answer and guide start empty; a dialog then gets 0, which is
// QDialog::Rejected, and a guide is ignored.
class Screens : public ::testing::Test {
protected:
    void SetUp() override {
        autoinput_tables().clear();
        host.program = &services;
        host.engine = &engine;
        // The two lambdas look at guide and answer on each call, so a test can exchange or empty
        // them while a form is open.
        services.guideShown = [this](int n, bool) {
            if (guide) guide(n);
        };
        services.answerDialog = [this](QDialog& d) { return answer ? answer(&d) : 0; };
    }

    template <class Form>
    void showAndSettle(Form& form) {
        form.show();
        // The show timer does work after the window appears, such as raising a guide, so a visible
        // form is not yet a settled one. A failed ASSERT returns from this helper only.
        ASSERT_TRUE(waitFor([&] { return form.isVisible() && !form.showTimer.isActive(); }));
        QApplication::processEvents();
    }

    QLineEdit* edit(QWidget& form, int n) { return form.findChild<QLineEdit*>(QStringLiteral("Edit%1").arg(n)); }
    QTabBar* tabs(QWidget& form, const char* name) { return form.findChild<QTabBar*>(QString::fromLatin1(name)); }
    QPushButton* button(QWidget& form, const QString& name) { return form.findChild<QPushButton*>(name); }

    FieldEngine engine;
    testsupport::ScriptedDialogs dialogs;
    testsupport::FakeServices services{dialogs};
    QStringList& infos = dialogs.infos;
    QStringList& plains = dialogs.plains;
    std::function<int(QWidget*)> answer;
    std::function<void(int)> guide;  // the guides the screens show
    EntryHost host;
};

}  // namespace

TEST_F(Screens, EmptyConstructionDataOpenWithYearAndGeodeticCode) {
    Work work;
    const testsupport::Today today;
    Txml_indexcForm form(host, nullptr, work);
    showAndSettle(form);
    EXPECT_EQ(form.windowTitle(), "工事管理ﾃﾞｰﾀ入力");
    EXPECT_TRUE(today.isYear(edit(form, 1)->text().toInt()));
    EXPECT_EQ(edit(form, 32)->text(), "01");
    EXPECT_TRUE(form.flagzg110done);
    EXPECT_TRUE(today.is(form.findChild<QDateEdit*>("fromDateTimePicker")->date()));
    EXPECT_TRUE(today.is(form.findChild<QDateEdit*>("toDateTimePicker")->date()));
    // The captions end in a space, which is part of the compared text; the number in them is the
    // entry's place, counted from 1.
    const std::pair<const char*, const char*> bars[] = {{"kousyuTabControl", "工種・工法型式 1 "},
                                                        {"jyuusyoTabControl", "住所情報 1 "},
                                                        {"suikeirosenTabControl", "水系・路線情報 1 "},
                                                        {"sokutenTabControl", "測点情報 1 "},
                                                        {"kyorihyouTabControl", "距離標情報 1 "}};
    for (const auto& [name, caption] : bars) {
        QTabBar* bar = tabs(form, name);
        ASSERT_NE(bar, nullptr) << name;
        EXPECT_EQ(bar->count(), 1) << name;
        EXPECT_EQ(bar->tabText(0), QString::fromUtf8(caption));
    }
    // Before a sample has been shown there is nothing to go back to, so the way back is closed.
    EXPECT_FALSE(button(form, "modoruPanel")->isEnabled());
    EXPECT_FALSE(form.findChild<QWidget*>("corinsButton")->isHidden());
}

// Each page's guide comes with the page it speaks of: the place page's and the orderer and
// contractor page's; the first page has none of its own.
TEST_F(Screens, PageGuidesFollowThePageShown) {
    QList<int> shown;
    guide = [&](int n) { shown << n; };
    struct Case {
        int worktype;
        bool construction;
        QList<int> guides;  // after pages 1, 2, 0 in turn
    } const cases[] = {{1, true, {115, 117}}, {1, false, {135, 137}}, {8, false, {145, 147}}};
    for (const Case& c : cases) {
        Work work;
        work.st().worktype = c.worktype;
        std::unique_ptr<QWidget> form;
        if (c.construction) form = std::make_unique<Txml_indexcForm>(host, nullptr, work);
        else form = std::make_unique<Txml_indexdForm>(host, nullptr, work);
        auto* pages = form->findChild<QTabWidget*>("PageControl1");
        ASSERT_NE(pages, nullptr);
        // Cleared after building, so that only the page changes count. Page 0 comes last to make
        // it a real change, since setting the page already shown raises no signal. In the first
        // case pages 1, 2 and 0 give 115, 117 and nothing, hence two numbers for three steps.
        shown.clear();
        pages->setCurrentIndex(1);
        pages->setCurrentIndex(2);
        pages->setCurrentIndex(0);
        EXPECT_EQ(shown, c.guides) << c.worktype;
    }
}

TEST_F(Screens, WorkTypeNineHidesCorinsAndLeavesYearEmpty) {
    Work work;
    work.st().worktype = 9;
    Txml_indexcForm form(host, nullptr, work);
    showAndSettle(form);
    EXPECT_TRUE(edit(form, 1)->text().isEmpty());
    EXPECT_TRUE(edit(form, 32)->text().isEmpty());
    EXPECT_TRUE(form.findChild<QWidget*>("corinsButton")->isHidden());
    for (QLabel* l : form.importmarks) EXPECT_TRUE(l->isHidden()) << l->objectName().toStdString();
}

TEST_F(Screens, SampleThenRestoreThroughThePanels) {
    Work work;
    Txml_indexcForm form(host, nullptr, work);
    showAndSettle(form);
    // Leaves two routes: A as the form opened it, and B with a second point called B2. Both must
    // survive the sample, which shows a single route.
    edit(form, 33)->setText("route A");
    button(form, "suikeirosenaddButton")->click();
    edit(form, 33)->setText("route B");
    button(form, "sokutenaddButton")->click();
    edit(form, 12)->setText("B2");
    ASSERT_EQ(tabs(form, "suikeirosenTabControl")->count(), 2);

    button(form, "sampledatainputPanel")->click();
    EXPECT_TRUE(button(form, "modoruPanel")->isEnabled());
    EXPECT_EQ(edit(form, 4)->text(), "国道○号○○舗装修繕工事");
    EXPECT_EQ(tabs(form, "suikeirosenTabControl")->count(), 1);
    EXPECT_EQ(form.findChild<QDateEdit*>("toDateTimePicker")->date(), QDate(2008, 3, 26));

    button(form, "modoruPanel")->click();
    EXPECT_FALSE(button(form, "modoruPanel")->isEnabled());
    EXPECT_EQ(tabs(form, "suikeirosenTabControl")->count(), 2);
    // After going back the first route is current, so its name shows without choosing a tab; B and
    // its second point have to be chosen first.
    EXPECT_EQ(edit(form, 33)->text(), "route A");
    tabs(form, "suikeirosenTabControl")->setCurrentIndex(1);
    EXPECT_EQ(edit(form, 33)->text(), "route B");
    EXPECT_EQ(tabs(form, "sokutenTabControl")->count(), 2);
    tabs(form, "sokutenTabControl")->setCurrentIndex(1);
    EXPECT_EQ(edit(form, 12)->text(), "B2");
    EXPECT_TRUE(plains.isEmpty());
}

// A route saved with 入力完了; the screen opened again, another route name typed and a route
// added, then closed without 入力完了 (close box, Esc): the work keeps what was stored, routes
// and string, and is not told of a change.
TEST_F(Screens, AnIndexScreenClosedWithoutItsOkLeavesTheStoredRoutes) {
    for (const int wt : {1, 2}) {
        SCOPED_TRACE(wt);
        const bool design = wt == 2;
        // The two forms number the route name differently, so the field is picked once here and
        // the rest of the test runs the same for both.
        const int name = design ? 9 : 33;  // the route name field
        const char* addButton = "suikeirosenaddButton";
        Work work;
        work.st().worktype = wt;
        int modified = 0;
        QObject::connect(&work, &Work::deliveryChanged, [&] { ++modified; });
        // The screen runs inside the show function, which hands the dialog to answer; act works on
        // it there and its return value stands for the dialog's result. The closure refers to act,
        // a parameter, so it is valid only during this call.
        const auto open = [&](const std::function<int(QDialog&)>& act) {
            answer = [&](QWidget* w) { return act(*static_cast<QDialog*>(w)); };
            return design ? show_indexd_screen(host, nullptr, work, {}) : show_indexc_screen(host, nullptr, work, {});
        };
        const auto settle = [&](QDialog& f) {
            f.show();
            EXPECT_TRUE(waitFor([&] { return f.isVisible(); }));
            QApplication::processEvents();
        };
        EXPECT_TRUE(open([&](QDialog& f) {
            settle(f);
            edit(f, name)->setText("Ａ路線");
            const bool saved = design ? static_cast<Txml_indexdForm&>(f).save_data() : static_cast<Txml_indexcForm&>(f).save_data();
            EXPECT_TRUE(saved);
            f.accept();
            return int(QDialog::Accepted);
        }));
        const tdeliveryrecords& rec = work.records();
        const QString stored = design ? rec.indexd_data->edits : rec.indexc_data->edits;
        ASSERT_TRUE(stored.contains("Ａ路線"));
        // The first visit may tell the work of several changes; this is the count that leaving
        // without the OK must not move.
        const int told = modified;

        for (const bool esc : {false, true}) {
            EXPECT_FALSE(open([&](QDialog& f) {
                settle(f);
                EXPECT_EQ(edit(f, name)->text(), "Ａ路線");
                edit(f, name)->setText("Ｂ路線");
                // Adding a route takes the typed name out of the field into the first route, so
                // the stored routes are tested against a renamed route and an added one, not just
                // against field text.
                button(f, addButton)->click();
                EXPECT_EQ(tabs(f, "suikeirosenTabControl")->count(), 2);
                edit(f, name)->setText("Ｃ路線");
                if (esc) {
                    QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                    QApplication::sendEvent(&f, &key);
                } else {
                    f.close();
                }
                EXPECT_FALSE(f.isVisible());
                return f.result();
            }));
            EXPECT_EQ(design ? rec.indexd_data->edits : rec.indexc_data->edits, stored);
            ASSERT_EQ(design ? rec.indexd_suikeirosensuu() : rec.indexc_suikeirosensuu(), 1);
            EXPECT_EQ(design ? rec.indexd_suikeirosen[0]->taisyousuikeirosenmei : rec.indexc_suikeirosen[0]->taisyousuikeirosenmei,
                      "Ａ路線");
            EXPECT_EQ(modified, told);
        }
        // Opened once more, it shows what is stored.
        open([&](QDialog& f) {
            settle(f);
            EXPECT_EQ(tabs(f, "suikeirosenTabControl")->count(), 1);
            EXPECT_EQ(edit(f, name)->text(), "Ａ路線");
            f.reject();
            return int(QDialog::Rejected);
        });
    }
}

TEST_F(Screens, PressOnWorkTypeOpensTheChooserNotTheEngine) {
    // The chooser's lists come from this table, so it has to be loaded before the press.
    load_corins_kousyu_table(testsupport::sourceDir() + "/data/tessel4");
    Work work;
    tdeliveryrecords& rec = work.records();
    Txml_indexcForm form(host, nullptr, work);
    showAndSettle(form);
    edit(form, 7)->setText("歩行者系舗装工事");
    int opened = 0;
    // Answers in place of the user; a dialog of another kind gets 0, a rejection. Rows are looked
    // up by name, and the methods are searched in the list at the work type's row, so the test
    // does not depend on the order of the table.
    answer = [&](QWidget* w) {
        auto* chooser = qobject_cast<TkousyukouhoukatasikiForm*>(w);
        if (!chooser) return 0;
        ++opened;
        chooser->show();
        // The current work type is selected and its methods are listed.
        EXPECT_EQ(corins_entry_name(chooser->ListBox1->currentItem()->text()), "歩行者系舗装工事");
        EXPECT_GT(chooser->ListBox2->count(), 1);
        const int row = find_corins_entry(corins_kousyulist, "電気工事");
        chooser->ListBox1->setCurrentRow(row);
        const int m = find_corins_entry(corins_kouhoulists[row], "建設電気設備工");
        chooser->ListBox2->setCurrentRow(m);
        chooser->ListBox2MouseDown();
        return chooser->result();
    };
    // Emptied so that the check after the press tells something: had the engine entered the field,
    // the pointer would no longer be null.
    engine.entered_control = nullptr;
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), edit(form, 7)->mapToGlobal(QPointF(5, 5)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(edit(form, 7), &press);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(edit(form, 7)->text(), "電気工事");
    EXPECT_EQ(edit(form, 8)->text(), "建設電気設備工");
    EXPECT_EQ(engine.entered_control, nullptr);
    ASSERT_TRUE(form.save_data());
    // The split counts from 0, so [6] is field 7. The value keeps the mark that closes an entry,
    // since the field can hold several work types.
    EXPECT_EQ(edits_split_fields(rec.indexc_data->edits)[6], "電気工事\"!%");
}

TEST_F(Screens, UnreadableStoredDateIsShownOnItsField) {
    Work work;
    tdeliveryrecords& rec = work.records();
    {
        // A record is stored through the model first, with 2020-01-02 as both dates, so the one
        // field changed below is all that differs from what the model wrote.
        tindexd_model m(rec);
        m.open(QDate(2020, 1, 2));
        m.edit[4] = "業務";
        m.save_data();
    }
    QStringList f = edits_split_fields(rec.indexd_data->edits);
    f[33] = "99/99/99";
    // join puts #$ between the fields only, so the closing one is added to give back the stored
    // form. Index 33, the 34th field, is the start date.
    rec.indexd_data->edits = f.join("#$") + "#$";
    Txml_indexdForm form(host, nullptr, work);
    showAndSettle(form);
    EXPECT_EQ(edit(form, 4)->text(), "業務");
    QLabel* problem = form.findChild<QLabel*>("fromDateProblem");
    ASSERT_NE(problem, nullptr);
    EXPECT_FALSE(problem->isHidden());
    EXPECT_TRUE(problem->text().contains("99/99/99"));
    // One unreadable date must not take the other along: the end date still shows 2020-01-02 and
    // has no message.
    EXPECT_TRUE(form.findChild<QLabel*>("toDateProblem")->isHidden());
    EXPECT_EQ(form.findChild<QDateEdit*>("toDateTimePicker")->date(), QDate(2020, 1, 2));
}

TEST_F(Screens, CorinsImportThroughTheButton) {
    testsupport::TempDir dir;
    // Holds two work types, to make a second tab, and no order year, which the import therefore
    // empties. The text names Shift_JIS as its encoding, so the bytes are written in CP932 to
    // match.
    const QString xml = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><工事><件名>○○舗装工事</件名>"
        "<発注機関名>東京都建設局</発注機関名><開始年月日>20080401</開始年月日>"
        "<工種_工法_型式><工種>舗装工事</工種><工法_型式>A</工法_型式></工種_工法_型式>"
        "<工種_工法_型式><工種>道路土工事</工種><工法_型式>B</工法_型式></工種_工法_型式></工事>");
    ASSERT_TRUE(testsupport::writeBytes(dir.file("export file.XML"), plat::toCp932(xml)));
    dialogs.files = {dir.file("export file.XML")};
    bool paused = false;
    int pauses = 0;
    // Counts the calls as well as keeping the last state: 2 calls that end in false mean the timer
    // was paused and let go again.
    host.pauseTimer = [&](bool on) {
        paused = on;
        ++pauses;
    };
    answer = [](QWidget* w) {
        auto* d = qobject_cast<Tfileselect_corins_etcDlg*>(w);
        if (!d) return 0;
        EXPECT_EQ(d->windowTitle(), "CORINS入力システムで作成されたエクスポートファイル選択");
        d->OKBtn->click();
        return d->result();
    };
    Work work;
    Txml_indexcForm form(host, nullptr, work);
    showAndSettle(form);
    // The import empties 発注年度, which a new screen fills with this year: said first.
    dialogs.answers = {kAnswerYes};
    EXPECT_TRUE(form.corinsdata_torikomi());
    ASSERT_EQ(dialogs.questions.size(), 1);
    EXPECT_TRUE(dialogs.questions[0].contains("　　発注年度：" + QString::number(QDate::currentDate().year()) + "\r"))
        << dialogs.questions[0].toStdString();
    EXPECT_EQ(infos, QStringList{"CORINS入力システムの出力データ取り込み完了"});
    EXPECT_FALSE(paused);
    EXPECT_EQ(pauses, 2);
    EXPECT_EQ(edit(form, 4)->text(), "○○舗装工事");
    // The one client name 東京都建設局 is split over two fields, 25 for 東京都 and 26 for 建設局.
    EXPECT_EQ(edit(form, 25)->text(), "東京都");
    EXPECT_EQ(edit(form, 26)->text(), "建設局");
    EXPECT_TRUE(edit(form, 1)->text().isEmpty());
    EXPECT_EQ(tabs(form, "kousyuTabControl")->count(), 2);
    // The last imported entry is the one shown, so field 7 reads 道路土工事, not 舗装工事.
    EXPECT_EQ(tabs(form, "kousyuTabControl")->currentIndex(), 1);
    EXPECT_EQ(edit(form, 7)->text(), "道路土工事");
    EXPECT_EQ(form.findChild<QDateEdit*>("fromDateTimePicker")->date(), QDate(2008, 4, 1));

    // A cancelled chooser changes nothing.
    answer = [](QWidget*) { return int(QDialog::Rejected); };
    edit(form, 4)->setText("typed");
    EXPECT_FALSE(form.corinsdata_torikomi());
    EXPECT_EQ(edit(form, 4)->text(), "typed");

    // An import that would drop what was typed asks first: いいえ keeps the screen as it is,
    // はい imports.
    answer = [](QWidget* w) {
        auto* d = qobject_cast<Tfileselect_corins_etcDlg*>(w);
        if (!d) return 0;
        d->OKBtn->click();
        return d->result();
    };
    edit(form, 1)->setText("2024");
    // Entry 2 is still the one shown, so this overwrites its imported B, and the question names it
    // as number 2.
    edit(form, 8)->setText("手入力");
    infos.clear();
    // No goes first, as Yes replaces the typed values that the checks rely on. The file, the
    // questions and the answer are set again on each lap, so that both imports start from the same
    // script.
    for (const int said : {kAnswerNo, kAnswerYes}) {
        dialogs.files = {dir.file("export file.XML")};
        dialogs.questions.clear();
        dialogs.answers = {said};
        EXPECT_EQ(form.corinsdata_torikomi(), said == kAnswerYes);
        ASSERT_EQ(dialogs.questions.size(), 1);
        EXPECT_TRUE(dialogs.questions[0].contains("工種・工法型式 2：道路土工事 手入力")) << dialogs.questions[0].toStdString();
        EXPECT_TRUE(dialogs.questions[0].contains("発注年度：2024")) << dialogs.questions[0].toStdString();
        EXPECT_FALSE(dialogs.questions[0].contains("工事名称")) << "filled again by the import";
        EXPECT_EQ(edit(form, 1)->text(), said == kAnswerYes ? "" : "2024");
        EXPECT_EQ(edit(form, 8)->text(), said == kAnswerYes ? "B" : "手入力");
        EXPECT_EQ(edit(form, 4)->text(), said == kAnswerYes ? "○○舗装工事" : "typed");
    }
    // One message for two laps: the refused import reports nothing.
    EXPECT_EQ(infos, QStringList{"CORINS入力システムの出力データ取り込み完了"});
}

TEST_F(Screens, TecrisImportThroughTheButton) {
    testsupport::TempDir dir;
    // exefolder is a global under which the import finds its keyword file, so it points at the
    // temporary folder for the call and is put back afterwards.
    const QString saved = exefolder;
    exefolder = dir.path();
    QDir().mkpath(dir.file("作業用"));
    ASSERT_TRUE(plat::writeCp932Lines(dir.file("作業用/tecriskeyword.kwd"), {"  123河川総合開発"}));
    QStringList lines;
    for (int i = 1; i <= 54; ++i) lines << QString();
    lines[9] = "040";
    lines[29] = "20071106";
    lines[30] = "20080226";
    lines[41] = "0112030";
    lines[43] = "3114040";
    lines[44] = "123";
    lines[49] = "概要の行";
    ASSERT_TRUE(plat::writeCp932Lines(dir.file("tecris.dat"), lines));
    dialogs.answers = {kAnswerOk};
    dialogs.files = {dir.file("tecris.dat")};
    answer = [](QWidget* w) {
        auto* d = qobject_cast<Tfileselect_corins_etcDlg*>(w);
        if (!d) return 0;
        d->OKBtn->click();
        return d->result();
    };
    Work work;
    work.st().worktype = 2;
    Txml_indexdForm form(host, nullptr, work);
    showAndSettle(form);
    EXPECT_TRUE(form.tecrisdata_torikomi());
    exefolder = saved;
    EXPECT_EQ(infos, QStringList{"TECRIS入力システムの出力データ取り込み完了"});
    EXPECT_EQ(dialogs.buttonSets, QStringList{"mbok,mbcancel"});
    EXPECT_TRUE(dialogs.questions.value(0).startsWith("TECRIS入力システムの【業務登録ＦＤ作成】メニュー"));
    EXPECT_EQ(dialogs.fileCaptions, QStringList{"TECRIS入力システムで作成された業務登録データのファイル選択"});
    EXPECT_EQ(edit(form, 1)->text(), "4.0");
    EXPECT_EQ(edit(form, 31)->text(), "0112030、3114040");
    EXPECT_EQ(edit(form, 32)->text(), "河川総合開発");
    EXPECT_EQ(form.findChild<QPlainTextEdit*>("Memo1")->toPlainText(), "概要の行");
    EXPECT_EQ(form.findChild<QDateEdit*>("fromDateTimePicker")->date(), QDate(2007, 11, 6));

    // A second route typed since would go: the import asks first, and いいえ keeps it.
    button(form, "suikeirosenaddButton")->click();
    edit(form, 9)->setText("自分の路線");
    ASSERT_EQ(tabs(form, "suikeirosenTabControl")->count(), 2);
    exefolder = dir.path();
    for (const int said : {kAnswerNo, kAnswerYes}) {
        dialogs.questions.clear();
        // Two answers are needed for an import that would drop something: OK for the opening
        // question, then the reply on overwriting, which is why questions[1] is examined below.
        dialogs.answers = {kAnswerOk, said};
        dialogs.files = {dir.file("tecris.dat")};
        EXPECT_EQ(form.tecrisdata_torikomi(), said == kAnswerYes);
        ASSERT_EQ(dialogs.questions.size(), 2);
        // The added route opens with one empty point and one empty marker, yet the question gives
        // 0 for both, so entries left blank are not counted.
        EXPECT_TRUE(dialogs.questions[1].contains("水系・路線 2：自分の路線（測点 0 件、距離標 0 件）")) << dialogs.questions[1].toStdString();
        EXPECT_EQ(tabs(form, "suikeirosenTabControl")->count(), said == kAnswerYes ? 1 : 2);
    }
    exefolder = saved;
}

TEST_F(Screens, BothScreensSurviveALedgerSaveAndOpen) {
    testsupport::TempDir tmp;
    const LedgerServices svc;
    for (int wt : {1, 2}) {
        const bool design = wt == 2;
        Work typed;
        typed.st().worktype = wt;
        tdeliveryrecords& r = typed.records();
        if (!design) {
            Txml_indexcForm form(host, nullptr, typed);
            showAndSettle(form);
            button(form, "sampledatainputPanel")->click();
            button(form, "jyuusyoaddButton")->click();
            edit(form, 9)->setText("13101");
            edit(form, 10)->setText("千代田区");
            button(form, "kyorihyouaddButton")->click();
            edit(form, 16)->setText("m2");
            ASSERT_TRUE(form.save_data());
        } else {
            Txml_indexdForm form(host, nullptr, typed);
            showAndSettle(form);
            button(form, "sampledatainputPanel")->click();
            button(form, "suikeirosenaddButton")->click();
            edit(form, 8)->setText("route2");
            ASSERT_TRUE(form.save_data());
        }
        // Copied now because the records are moved into the ledger state below and typed is left
        // without them.
        const QString edits = design ? r.indexd_data->edits : r.indexc_data->edits;

        LedgerState st;
        st.worktype = wt;
        st.exefolder = tmp.path();
        st.workfolder = tmp.file("テッセル電子納品4データ");
        st.mototyoufolder = st.workfolder + "/成果元帳";
        QDir().mkpath(st.mototyoufolder);
        st.delivery = std::make_unique<EntryDelivery>(std::make_unique<tdeliveryrecords>(std::move(r)));
        // The extension follows the work type, so the construction and the design ledger are
        // written to files named differently.
        const QString file = st.mototyoufolder + "/index" + ledgerExtension(wt);
        mototyousavee(st, file, false, svc);

        // Starts with just exefolder and empty records, so the entries the checks below find have
        // come from the file.
        LedgerState back;
        back.exefolder = st.exefolder;
        back.delivery = std::make_unique<EntryDelivery>(std::make_unique<tdeliveryrecords>());
        ASSERT_TRUE(mototyouopenn(back, file, svc)) << wt;
        Work reread;
        reread.st().worktype = wt;
        tdeliveryrecords& got = reread.records();
        got = std::move(static_cast<EntryDelivery&>(*back.delivery).records());
        if (!design) {
            ASSERT_TRUE(got.indexc_data);
            // The stored string must come back character for character; the form built next shows
            // that the separate entries came back too, such as the second address.
            EXPECT_EQ(got.indexc_data->edits, edits);
            Txml_indexcForm form(host, nullptr, reread);
            showAndSettle(form);
            EXPECT_EQ(edit(form, 4)->text(), "国道○号○○舗装修繕工事");
            EXPECT_EQ(tabs(form, "jyuusyoTabControl")->count(), 2);
            tabs(form, "jyuusyoTabControl")->setCurrentIndex(1);
            EXPECT_EQ(edit(form, 10)->text(), "千代田区");
            EXPECT_EQ(tabs(form, "kyorihyouTabControl")->count(), 2);
            EXPECT_EQ(form.findChild<QDateEdit*>("toDateTimePicker")->date(), QDate(2008, 3, 26));
        } else {
            ASSERT_TRUE(got.indexd_data);
            EXPECT_EQ(got.indexd_data->edits, edits);
            EXPECT_EQ(got.indexd_suikeirosensuu(), 2);
            Txml_indexdForm form(host, nullptr, reread);
            showAndSettle(form);
            EXPECT_EQ(edit(form, 4)->text(), "○○電気通信設備設計業務");  // telecom row
            EXPECT_TRUE(form.findChild<QPlainTextEdit*>("Memo1")->toPlainText().startsWith("本業務は△△河川国道事務所"));
            tabs(form, "suikeirosenTabControl")->setCurrentIndex(1);
            EXPECT_EQ(edit(form, 8)->text(), "route2");
        }
    }
    EXPECT_TRUE(plains.isEmpty()) << plains.join(" | ").toStdString();
}

// A failure inside a guarded routine of an index screen comes out with the routine's number in
// front: the boxes and the report window raise here.
TEST_F(Screens, FailuresInsideTheIndexScreensCarryTheirHandlerNumbers) {
    // The overrides raise the same text, so a chain ending in it began at a box or a report and
    // passed outwards through the handlers.
    struct FailingDialogs : testsupport::ScriptedDialogs {
        void information(const QString&) override { plat::fail(QStringLiteral("箱")); }
        void plain(const QString&) override { plat::fail(QStringLiteral("箱")); }
    } failing;
    struct FailingReport : InputErrorReport {
        bool show(const QStringList&, bool) override { plat::fail(QStringLiteral("箱")); }
    } failingReport;
    testsupport::FakeServices failingServices(failing);
    // Set before the forms are built, so that both work with the failing services.
    host.program = &failingServices;
    host.report = &failingReport;
    // A required first field left empty, so OK reaches the report of the stored records.
    autoinput_tables().fill_defaults();
    for (int screen : {1, 7}) {
        tautoinput* r = autoinput_tables().edit(engine.guideline_family(), screen, 1);
        r->koumokumei = QStringLiteral("項目1");
        r->kinyuuhituyoudo = QStringLiteral("必須記入");
    }
    // Gives the message of the error that leaves the routine, or a text that no case expects, so a
    // routine that does not fail shows up as a failed check.
    auto chainOf = [](const std::function<void()>& routine) {
        try {
            routine();
        } catch (const plat::Error& e) {
            return e.message();
        }
        return QStringLiteral("no failure");
    };
    Work work;
    Txml_indexcForm c(host, nullptr, work);
    Txml_indexdForm d(host, nullptr, work);
    struct Case {
        const char* what;
        std::function<void()> routine;
        QString chain;
    } cases[] = {
        {"C error display", [&] { c.showerrorPanelClick(); }, QStringLiteral("Error #11553\r")},
        {"C OK", [&] { c.okPanelClick(); }, QStringLiteral("Error #11547\r")},
        {"D error display", [&] { d.showerrorPanelClick(); }, QStringLiteral("Error #11595\r")},
        {"D OK", [&] { d.okPanelClick(); }, QStringLiteral("Error #11600\r")},
    };
    for (const Case& k : cases) {
        const QString chain = chainOf(k.routine);
        // Only the two ends are fixed: the screen's own number in front and the cause at the back.
        // Numbers that handlers add in between are left open.
        EXPECT_TRUE(chain.startsWith(k.chain) && chain.endsWith(QStringLiteral("箱"))) << k.what << ": " << chain.toStdString();
    }
    autoinput_tables().clear();
}

// The field events, the check on leaving a tab and the show timer of both index screens carry
// the screen's own numbers; what reaches the top-level handler is the full chain.
TEST_F(Screens, FieldEventsTabChecksAndTimersCarryTheScreensNumbers) {
    QStringList reported;
    // Failures in event handlers end at the top-level handler instead of reaching the test, so
    // they are collected here. The sink refers to the local list and must be taken off before the
    // function ends.
    plat::setTopLevelSink([&](const QString& m) { reported << m; });
    auto fail = [] { plat::fail(QStringLiteral("箱")); };
    auto lastReport = [&](const std::function<void()>& act) {
        reported.clear();
        act();
        QApplication::processEvents();
        // The act's own failure; a timer of the engine that falls due meanwhile may add more.
        return reported.isEmpty() ? QStringLiteral("no failure") : reported.first();
    };
    struct Numbers {
        const char* screen;
        QString enter, mouse, exit, changing, timer, markerAdd;
    };
    // Takes either form, as both offer the same calls under different classes. Each step plants a
    // failure at one point, sets it off, compares the chain and then takes the failure out again,
    // so that later steps do not fail in the wrong place.
    auto check = [&](auto& form, const Numbers& n) {
        showAndSettle(form);
        QLineEdit* first = edit(form, 1);
        ASSERT_NE(engine.binding(), nullptr) << n.screen;
        // Fetched after the form has settled, when the engine is bound to it, so each call of
        // check changes the hooks of its own form.
        ScreenBinding& binding = *engine.binding();
        const auto armed = binding.timer_armed;
        // Entering a field arms a timer, so a hook that raises makes the failure come from the
        // midst of the enter handling.
        binding.timer_armed = [&](qint64) { fail(); };
        EXPECT_EQ(lastReport([&] {
                      QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
                      QApplication::sendEvent(first, &in);
                  }),
                  n.enter + QStringLiteral("箱"))
            << n.screen;
        binding.timer_armed = armed;

        // A press on a field of an index screen enters it at once; a failure there comes out
        // under the screen's mouse number and the engine's.
        binding.timer_armed = [&](qint64) { fail(); };
        engine.engine_suspended = false;
        const QString pressed = lastReport([&] {
            QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), first->mapToGlobal(QPointF(2, 2)),
                              Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(first, &press);
        });
        // The chain reads from the outside in: the screen's mouse number, the engine's 10059, and
        // at the end the text raised by the hook.
        EXPECT_TRUE(pressed.startsWith(n.mouse + QStringLiteral("Error #10059\r")) && pressed.endsWith(QStringLiteral("箱")))
            << n.screen << ": " << pressed.toStdString();
        binding.timer_armed = armed;

        // A field left holding a stored-data separator is told about through the box.
        struct FailingBoxes : testsupport::ScriptedDialogs {
            void information(const QString&) override { plat::fail(QStringLiteral("箱")); }
        } failingBoxes;
        UserDialogs* const oldBoxes = engine.dialogs;
        engine.dialogs = &failingBoxes;
        engine.engine_suspended = false;
        engine.cur_editno = 1;
        // #$ separates the fields in stored data, so a#$b would be read back as two fields.
        // Leaving the field therefore brings up the box, which raises here.
        first->setText(QStringLiteral("a#$b"));
        EXPECT_EQ(lastReport([&] {
                      QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
                      QApplication::sendEvent(first, &out);
                  }),
                  n.exit + QStringLiteral("箱"))
            << n.screen;
        engine.dialogs = oldBoxes;

        // Leaving an address entry checks its fields first.
        const auto oldCheck = form.model().check_range;
        // The two routines below are called directly, not through an event, so the failure reaches
        // the test as an exception, and ADD_FAILURE marks the case in which none comes.
        form.model().check_range = [&](int, int) -> bool {
            fail();
            return false;
        };
        try {
            form.tabChanged(tentrygroup::jyuusyo, 0);
            ADD_FAILURE() << n.screen << ": no failure";
        } catch (const plat::Error& e) {
            EXPECT_EQ(e.message(), n.changing + QStringLiteral("箱")) << n.screen;
        }
        // Adding a marker entry checks the shown one first, under the marker button's number.
        try {
            form.groupAdd(tentrygroup::marker);
            ADD_FAILURE() << n.screen << ": no failure";
        } catch (const plat::Error& e) {
            EXPECT_EQ(e.message(), n.markerAdd + QStringLiteral("箱")) << n.screen;
        }
        form.model().check_range = oldCheck;

        // The show timer raises a guide when it fires, so starting it once more with a raising
        // guide tests its handler. Emptying guide afterwards keeps the failure out of the next
        // form's opening.
        guide = [&](int) { fail(); };
        reported.clear();
        form.showTimer.start();
        EXPECT_TRUE(waitFor([&] { return !reported.isEmpty(); })) << n.screen;
        EXPECT_EQ(reported.value(0), n.timer + QStringLiteral("箱")) << n.screen;
        guide = nullptr;
    };
    Work work;
    {
        // The block ends the first form before the second one attaches to the same engine.
        Txml_indexcForm c(host, nullptr, work);
        check(c, {"C", "Error #11543\r", "Error #11544\r", "Error #11586\r", "Error #11567\r", "Error #11554\r",
                  "Error #11574\r"});
    }
    {
        Txml_indexdForm d(host, nullptr, work);
        check(d, {"D", "Error #11597\r", "Error #11598\r", "Error #11628\r", "Error #11619\r", "Error #11603\r",
                  "Error #11616\r"});
    }
    plat::setTopLevelSink(nullptr);
}

// Closed by 入力完了 with nothing changed, an index screen leaves the work unmodified; a change
// made on it marks the work.
TEST_F(Screens, InputCompleteWithoutAChangeLeavesTheWorkUnmodified) {
    for (const bool design : {false, true}) {
        SCOPED_TRACE(design ? "design" : "construction");
        Work work;
        int modified = 0;
        auto open = [&](const QString& title) {
            // title is captured by value and the rest by reference, which holds because answer is
            // called during show_index_screen below, while they still exist. An empty title means
            // that nothing is typed, so the screen is closed unchanged.
            answer = [&, title](QWidget* d) {
                d->show();
                waitFor([&] { return d->isVisible(); });
                QApplication::processEvents();
                if (!title.isEmpty()) edit(*d, 3)->setText(title);
                button(*d, QStringLiteral("okPanel"))->click();
                QApplication::processEvents();
                return int(QDialog::Accepted);
            };
            // The form is created inside show_index_screen, so its signal has to be connected
            // through this callback.
            show_index_screen(host, nullptr, work, design, [&](TindexformSignals& f) {
                QObject::connect(&f, &TindexformSignals::modified, [&] { ++modified; });
            });
        };
        open(QStringLiteral("道路改良工事"));  // the first visit stores its entries
        ASSERT_GT(modified, 0);
        modified = 0;
        open(QString());
        EXPECT_EQ(modified, 0);
        // This title differs from the stored one, so the same OK that stayed silent on the visit
        // before has to report now.
        open(QStringLiteral("橋梁補修工事"));
        EXPECT_GT(modified, 0);
    }
}

// However an index screen is left (入力完了, the close box, Esc), the guide running over it is
// closed once, with the screen's own entry, and the screen is gone.
TEST_F(Screens, EveryWayOutClosesTheRunningGuideOnce) {
    struct Way {
        const char* name;
        std::function<void(QDialog&)> leave;
    };
    const Way ways[] = {
        {"入力完了", [this](QDialog& f) { button(f, QStringLiteral("okPanel"))->click(); }},
        {"close box", [](QDialog& f) { f.close(); }},
        {"Esc",
         [](QDialog& f) {
             // Sent to the focused field if there is one, as a real key press would be, so Esc has
             // to find its way from there to the form.
             QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             QApplication::sendEvent(f.focusWidget() ? f.focusWidget() : &f, &esc);
         }},
    };
    auto leave = [&](auto& form, int entry, const Way& way) {
        showAndSettle(form);
        // Emptied after settling, so only what leaving the screen closes is counted.
        services.closedGuides.clear();
        way.leave(form);
        QApplication::processEvents();
        EXPECT_FALSE(form.isVisible());
        // Counts the closings under the screen's own entry, 40 for construction and 41 for design:
        // 0 would mean a guide left running, 2 one closed twice.
        EXPECT_EQ(services.closedGuides.count(entry), 1) << services.closedGuides.size();
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        Work work;
        {
            Txml_indexcForm form(host, nullptr, work);
            leave(form, 40, way);
        }
        {
            Txml_indexdForm form(host, nullptr, work);
            leave(form, 41, way);
        }
    }
}

// An index screen open while the work reads another ledger shows that ledger's records; one
// beginning anew shows empty fields again.
TEST_F(Screens, AnOpenIndexScreenFollowsTheWorksRecords) {
    testsupport::TempDir tmp;
    const LedgerServices svc;
    Work typed;
    {
        Txml_indexcForm form(host, nullptr, typed);
        showAndSettle(form);
        button(form, "sampledatainputPanel")->click();
        button(form, "jyuusyoaddButton")->click();
        // The added address is the second entry, after the sample's own, which is why the open
        // screen has to show 2 tabs later.
        edit(form, 10)->setText("千代田区");
        ASSERT_TRUE(form.save_data());
    }
    LedgerState st;
    st.worktype = 1;
    st.exefolder = tmp.path();
    st.workfolder = tmp.file("テッセル電子納品4データ");
    st.mototyoufolder = st.workfolder + "/成果元帳";
    QDir().mkpath(st.mototyoufolder);
    st.delivery = std::make_unique<EntryDelivery>(std::make_unique<tdeliveryrecords>(std::move(typed.records())));
    const QString file = st.mototyoufolder + "/index.moto";
    mototyousavee(st, file, false, svc);

    Work work;
    work.st().exefolder = tmp.path();
    Txml_indexcForm form(host, nullptr, work);
    showAndSettle(form);
    // The screen is already open and empty when the work reads the file. The test runs no event
    // loop between open and the checks, so the screen has to follow during the call itself.
    ASSERT_TRUE(edit(form, 4)->text().isEmpty());
    ASSERT_TRUE(work.open(file, svc));
    EXPECT_EQ(edit(form, 4)->text(), "国道○号○○舗装修繕工事");
    EXPECT_EQ(tabs(form, "jyuusyoTabControl")->count(), 2);
    LedgerState fresh;
    work.begin(std::move(fresh));
    EXPECT_TRUE(edit(form, 4)->text().isEmpty());
    EXPECT_EQ(tabs(form, "jyuusyoTabControl")->count(), 1);
}

// The screen's own change goes to the work once and does not show the records again: the entry
// being typed stays current.
TEST_F(Screens, AnIndexScreensOwnChangeIsNotShownAgain) {
    Work work;
    int changed = 0, marked = 0;
    QObject::connect(&work, &Work::deliveryChanged, [&] { ++changed; });
    QObject::connect(&work, &Work::modified, [&] { ++marked; });
    Txml_indexcForm form(host, nullptr, work);
    showAndSettle(form);
    button(form, "jyuusyoaddButton")->click();
    // The second address is made current on purpose: showing the records again would be seen as a
    // move away from it.
    ASSERT_EQ(tabs(form, "jyuusyoTabControl")->currentIndex(), 1);
    edit(form, 10)->setText("港区");
    // Adding and typing may already have told the work, so the counts start anew right before the
    // save.
    changed = marked = 0;
    ASSERT_TRUE(form.save_data());
    EXPECT_GT(changed, 0);
    // Equal counts mean that marking the work keeps step with telling it of a change, one for one.
    EXPECT_EQ(marked, changed);
    EXPECT_TRUE(work.isModified());
    EXPECT_EQ(tabs(form, "jyuusyoTabControl")->currentIndex(), 1);
    EXPECT_EQ(edit(form, 10)->text(), "港区");
}

// The main window puts an index screen centred over itself only when the hint display is on for
// that screen; otherwise at its own left edge. Vertically the screen is centred.
TEST(IndexScreenPlace, CentredOverTheMainWindowOnlyWithTheHintDisplayOn) {
    testsupport::TempDir dir;
    testsupport::ProgramState program;
    // Points the program at the temporary folder before any setting is written.
    program.useFolder(dir.path(), dir.path() + "/exe");
    QWidget mainwindow;
    mainwindow.setGeometry(100, 50, 600, 400);
    QWidget form;
    form.resize(200, 100);
    const QRect area = mainwindow.screen()->availableGeometry();
    struct Case {
        const char* setting;  // 環境/ヒント表示モード; null: not set (hint display on screen 4 only)
        int formno;
        // Expected left edge: the main window's own is 100, and centred over it the form stands at
        // 100 + (600 - 200) / 2 = 300.
        int x;
    } const cases[] = {{nullptr, 7, 100},        {nullptr, 1, 100},  {"000000100000", 7, 300},
                       {"100000000000", 1, 300}, {"100000000000", 7, 100}, {"1", 7, 100}};
    // The cases without a setting come first, because a written value stays for the later laps.
    // The setting holds one character per screen: the 1 in 000000100000 is the seventh and counts
    // for screen 7, the one in 100000000000 counts for screen 1, and a single character does not
    // reach screen 7.
    for (const Case& c : cases) {
        if (c.setting) write_setting("環境", "ヒント表示モード", QString::fromLatin1(c.setting));
        place_index_screen(form, &mainwindow, c.formno);
        EXPECT_EQ(form.x(), c.x) << (c.setting ? c.setting : "-") << " " << c.formno;
        // Taken from the available area of the display, not from the main window: in an area
        // starting at 0 and 800 high, a form 100 high sits at 350.
        EXPECT_EQ(form.y(), area.y() + (area.height() - 100) / 2);
    }
}
