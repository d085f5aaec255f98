// tessel4 wired as its main() wires it: every hook, host member and notification is filled once
// the work is open, and undoing the wiring leaves none pointing at the window.
#include "album/narabikae.h"
#include "album/syasintyouform.h"
#include "album/treeform.h"
#include "commonui/messages.h"
#include "commonui/standarddialogs.h"
#include "commonui/makatibutton.h"
#include "deliveryui/creationcontext.h"
#include "entry/documentlists.h"
#include "entryscreens/documentform.h"
#include "entryscreens/fileselectform.h"
#include "entryscreens/indexcform.h"
#include "entryscreens/indexdform.h"
#include "guide/guidehost.h"
#include "guide/guideservice.h"
#include "inputassistui/inputmaster2dlg.h"
#include "inputassistui/hintform.h"
#include "inputassistui/qtengine.h"
#include "pageengine/message.h"
#include "platform/toplevelbox.h"
#include "photoin/photoinhost.h"
#include "photoin/sourceform.h"
#include "photoworkfixture.h"
#include "waitfor.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QTimer>
#include <algorithm>

namespace {

class MainWiring : public PhotoWorkFixture {};

using testsupport::waitFor;

}  // namespace

TEST_F(MainWiring, EveryHookIsSetAfterStartUpAndEmptiedAfterUnwiring) {
    {
        auto w = newWork(QStringLiteral("工事W"));
        EXPECT_EQ(missing_main_wiring(*w), QStringList()) << missing_main_wiring(*w).join(u' ').toStdString();
        answers_ = {kResultNo};
        w->close();
    }
    unwire_main_program();
    const Window unwired(*this);
    const QStringList left = missing_main_wiring(unwired);
    EXPECT_TRUE(left.contains(QStringLiteral("photoinHost.program")));
    EXPECT_TRUE(left.contains(QStringLiteral("photoinSignals.flageditt")));
    // No screen follows the work of a window that was never wired.
    EXPECT_TRUE(left.contains(QStringLiteral("Work.photosChanged")));
    EXPECT_TRUE(left.contains(QStringLiteral("Work.begun")));
    EXPECT_TRUE(left.contains(QStringLiteral("TmainForm.inputErrors")));
    EXPECT_TRUE(left.contains(QStringLiteral("FieldEngine.dialogs")));
    EXPECT_TRUE(left.contains(QStringLiteral("FieldEngine.kijyunkind")));
    EXPECT_TRUE(left.contains(QStringLiteral("entryHost.engine")));
    EXPECT_TRUE(left.contains(QStringLiteral("guide::guide_state().host")));
    EXPECT_TRUE(left.contains(QStringLiteral("w.entryHost.program")));
    EXPECT_TRUE(left.contains(QStringLiteral("w.fileSelectHost.drawing_attachments")));
    EXPECT_TRUE(left.contains(QStringLiteral("pe::messageSinkSet()")));
    EXPECT_TRUE(left.contains(QStringLiteral("ThintForm.openExplanation")));
    EXPECT_TRUE(left.contains(QStringLiteral("GuideHost.program")));
    EXPECT_TRUE(left.contains(QStringLiteral("NarabikaeHost.program")));
    EXPECT_TRUE(left.contains(QStringLiteral("Inputmaster2Host.program")));
    EXPECT_TRUE(left.contains(QStringLiteral("tdeliveryui_context.program")));
}

// The hosts the window makes at each press (sorting, the phrase master, the delivery creation)
// and the guides' host: complete as the window makes them, a member left empty is named.
TEST_F(MainWiring, HostsMadeAtEachPressNameAMemberLeftEmpty) {
    auto w = newWork(QStringLiteral("工事H"));
    const auto names = [](const QStringList& l) { return l.join(u' ').toStdString(); };
    NarabikaeHost sort = w->sortHost(Qt::RightButton);
    EXPECT_EQ(missing_narabikae_host(sort), QStringList()) << names(missing_narabikae_host(sort));
    sort.setModified = nullptr;
    sort.svc = nullptr;
    EXPECT_EQ(missing_narabikae_host(sort), (QStringList{QStringLiteral("svc"), QStringLiteral("setModified")}));

    Inputmaster2Host phrases = w->phraseMasterHost();
    EXPECT_EQ(missing_inputmaster2_host(phrases), QStringList());
    phrases.program = nullptr;
    EXPECT_EQ(missing_inputmaster2_host(phrases), QStringList{QStringLiteral("program")});

    for (const bool design : {false, true}) {
        tdeliveryui_context ctx = w->creationContext(design);
        EXPECT_EQ(missing_creation_context(ctx), QStringList()) << names(missing_creation_context(ctx));
        ctx.pick_folder = nullptr;
        ctx.boxes.guideWindow = nullptr;
        EXPECT_EQ(missing_creation_context(ctx),
                  (QStringList{QStringLiteral("pick_folder"), QStringLiteral("boxes.guideWindow")}));
    }

    // Without the program's services every host made from the window lacks them.
    std::unique_ptr<ProgramServices> services = std::move(w->programServices);
    QStringList left = missing_main_wiring(*w);
    for (const char* name : {"NarabikaeHost.program", "Inputmaster2Host.program", "tdeliveryui_context.program"})
        EXPECT_EQ(left.count(QString::fromLatin1(name)), 1) << name << ": " << names(left);
    w->programServices = std::move(services);
    guide::GuideHost* guides = guide::guide_state().host;
    ASSERT_NE(guides, nullptr);
    ProgramServices* kept = guides->program;
    EXPECT_EQ(kept, w->programServices.get());
    guides->program = nullptr;
    left = missing_main_wiring(*w);
    guides->program = kept;
    EXPECT_EQ(left, QStringList{QStringLiteral("GuideHost.program")});
    EXPECT_EQ(missing_main_wiring(*w), QStringList());
    answers_ = {kResultNo};
    w->close();
}

// The photo screen's Excel button opens the exchange of the photo data.
TEST_F(MainWiring, ExcelButtonOpensThePhotoDataExchange) {
    auto w = newWork(QStringLiteral("工事X"));
    ASSERT_NE(w->syasintyouForm, nullptr);
    QStringList shown;
    w->execDialog = [&](QDialog* dlg) {
        shown << QString::fromLatin1(dlg->metaObject()->className());
        return int(QDialog::Rejected);
    };
    w->syasintyouForm->excelButtonClick();
    EXPECT_EQ(shown, QStringList{QStringLiteral("t4::TexcelDlg")});
    w->execDialog = nullptr;
    answers_ = {kResultNo};
    w->close();
}

// The guides' pages report through the page engine; the wiring sends that to the program's boxes.
TEST_F(MainWiring, PageEngineMessagesReachTheProgramsBoxes) {
    auto w = newWork(QStringLiteral("工事P"));
    ASSERT_TRUE(pe::messageSinkSet());
    pe::showMessage(QStringLiteral("error #12356"));
    EXPECT_TRUE(plain_.contains(QStringLiteral("error #12356"))) << plain_.join(u' ').toStdString();
    answers_ = {kResultNo};
    w->close();
}

TEST_F(MainWiring, AWindowWithoutItsReportWindowOrTopLevelBoxIsNamed) {
    auto w = newWork(QStringLiteral("工事R"));
    ASSERT_NE(dynamic_cast<InputErrorWindow*>(w->inputErrors.get()), nullptr);
    EXPECT_EQ(w->entryHost.report, w->inputErrors.get());
    // The screens keep pointing at the window taken away; it stays alive here.
    std::unique_ptr<InputErrorReport> kept = std::move(w->inputErrors);
    plat::ScopedTopLevelBox none(nullptr);
    const QStringList left = missing_main_wiring(*w);
    EXPECT_TRUE(left.contains(QStringLiteral("TmainForm.inputErrors"))) << left.join(u' ').toStdString();
    EXPECT_TRUE(left.contains(QStringLiteral("AlbumHost.report"))) << left.join(u' ').toStdString();
    EXPECT_TRUE(left.contains(QStringLiteral("plat::topLevelBoxSet()"))) << left.join(u' ').toStdString();
    w->inputErrors = std::move(kept);
    EXPECT_EQ(missing_main_wiring(*w), QStringList{QStringLiteral("plat::topLevelBoxSet()")});
    answers_ = {kResultNo};
    w->close();
}

// The entry screens' host as the shipped wiring fills it reaches this window and its boxes.
TEST_F(MainWiring, EntryHostServesTheEntryScreensFromTheWindow) {
    auto w = newWork(QStringLiteral("工事E"));
    const EntryHost& h = w->entryHost;
    EXPECT_EQ(h.dialogs(), &w->dialogs);
    h.pause(true);
    EXPECT_TRUE(w->timer_work_paused);
    h.pause(false);
    EXPECT_FALSE(w->timer_work_paused);

    h.info(QStringLiteral("情報の箱"));
    h.plain(QStringLiteral("error #1224"));
    EXPECT_TRUE(infos_.contains(QStringLiteral("情報の箱")));
    EXPECT_TRUE(plain_.contains(QStringLiteral("error #1224")));
    answers_ = {1, 2};  // OK, then キャンセル
    EXPECT_TRUE(h.askOkCancel(QStringLiteral("OKで続けます")));
    EXPECT_FALSE(h.askOkCancel(QStringLiteral("OKで続けます")));

    int ran = 0;
    w->execDialog = [&](QDialog*) {
        ++ran;
        return int(QDialog::Accepted);
    };
    QDialog d;
    EXPECT_EQ(h.exec(&d), int(QDialog::Accepted));
    EXPECT_EQ(ran, 1);

    // The drawings' SAF and raster window; cancelled, the list stays.
    QString shown;
    w->execDialog = [&](QDialog* dlg) {
        shown = QString::fromLatin1(dlg->metaObject()->className());
        return int(QDialog::Rejected);
    };
    QStringList files{QStringLiteral("/zu/a.saf")};
    EXPECT_FALSE(w->fileSelectHost.drawing_attachments(w.get(), files, QStringLiteral("3.0")));
    EXPECT_EQ(shown, QStringLiteral("t4::Tsource3Form"));
    EXPECT_EQ(files, QStringList{QStringLiteral("/zu/a.saf")});
    w->execDialog = nullptr;
    answers_ = {kResultNo};
    w->close();
}

// A change on an index screen marks the work modified while the screen is still open.
TEST_F(MainWiring, IndexScreenChangesMarkTheWorkAtOnce) {
    auto w = newWork(QStringLiteral("工事F"));
    w->cpanel_show();
    bool marked = false;
    ModalScript s;
    s.then<Txml_indexcForm>([&](Txml_indexcForm* f) {
        w->work.clearModified();
        f->save_data();
        marked = w->work.isModified();
        static_cast<QDialog*>(f)->reject();
    });
    s.start();
    w->cbtn1->click();
    EXPECT_TRUE(s.done());
    EXPECT_TRUE(marked);
    answers_ = {kResultNo};
    w->close();
}

// Every screen and the delivery creation are built on the window's open work, never on records
// of their own or of another window.
TEST_F(MainWiring, ScreensAndTheCreationTakeTheWindowsWork) {
    auto w = newWork(QStringLiteral("工事K"));
    const Window other(*this);
    ASSERT_NE(&other.work.records(), &w->work.records());
    EXPECT_EQ(w->creationContext(false).work, &w->work);
    EXPECT_EQ(w->creationContext(true).work, &w->work);
    EXPECT_EQ(w->photoinHost.ledger(), &w->work.st());
    ASSERT_NE(w->syasintyouForm, nullptr);
    EXPECT_EQ(w->syasintyouForm->host().work, &w->work);
    ASSERT_NE(w->treeForm, nullptr);
    EXPECT_EQ(w->treeForm->host().work, &w->work);
    EXPECT_EQ(w->photoinHost.work, &w->work);

    const tdeliveryrecords* seen = nullptr;
    const auto look = [&](const std::function<void()>& open, auto* form) {
        using Form = std::remove_pointer_t<decltype(form)>;
        seen = nullptr;
        ModalScript s;
        s.then<Form>([&](Form* f) {
            seen = &f->model().records();
            static_cast<QDialog*>(f)->reject();
        });
        s.start();
        open();
        EXPECT_TRUE(s.done());
        EXPECT_EQ(seen, &w->work.records());
    };
    look([&] { open_index_screen(*w, false); }, static_cast<Txml_indexcForm*>(nullptr));
    look([&] { open_index_screen(*w, true); }, static_cast<Txml_indexdForm*>(nullptr));
    answers_ = {kResultNo};
    w->close();
}

// The window follows its work: a change the work is told of marks it modified.
TEST_F(MainWiring, TheWindowFollowsItsWorksSignals) {
    auto w = newWork(QStringLiteral("工事S"));
    w->work.clearModified();
    w->work.markModified(2);
    EXPECT_TRUE(w->work.isModified());
    answers_ = {kResultNo};
    w->close();
}

// The program's dialogs: the wiring sets the program's boxes when none are set and unwiring takes
// them back; dialogs set before (a test's) are kept through both.
TEST_F(MainWiring, ProgramDialogsSetWhenNoneAreAndTakenBack) {
    t4::UserDialogs* const fixtures = &program_dialogs();
    {
        TmainForm w(dialogs_);
        ScopedProgramDialogs unset(nullptr);
        wire_main_program(w);
        EXPECT_NE(dynamic_cast<StandardDialogs*>(&program_dialogs()), nullptr);
        EXPECT_FALSE(missing_main_wiring(w).contains(QStringLiteral("program_dialogs_set()")));
        unwire_main_program(&w);
        EXPECT_FALSE(program_dialogs_set());
        EXPECT_TRUE(missing_main_wiring(w).contains(QStringLiteral("program_dialogs_set()")));
    }
    EXPECT_EQ(&program_dialogs(), fixtures);
    {
        TmainForm w(dialogs_);
        wire_main_program(w);
        EXPECT_EQ(&program_dialogs(), fixtures);
        unwire_main_program(&w);
        EXPECT_EQ(&program_dialogs(), fixtures);
    }
}

// What the photo intake windows tell the main window reaches it at once, through the host the
// window was built with.
TEST_F(MainWiring, PhotoIntakeNotificationsReachTheMainWindow) {
    auto w = newWork(QStringLiteral("工事N"));
    saveAs(*w, QStringLiteral("N"));
    ASSERT_FALSE(w->work.isModified());
    const PhotoinHost& pin = w->photoinHost;
    pin.flageditt();
    EXPECT_TRUE(w->work.isModified());
    pin.clearFlagedit();
    EXPECT_FALSE(w->work.isModified());
    ASSERT_FALSE(w->movingMouseUpTimer->isActive());
    pin.startDropTimer();
    EXPECT_TRUE(w->movingMouseUpTimer->isActive());
    w->movingMouseUpTimer->stop();
    // The album and tree windows are reached while they exist, whichever work is open.
    w->cbtn6->click();
    ASSERT_TRUE(w->work.st().photomodeflag);
    ASSERT_NE(w->syasintyouForm, nullptr);
    EXPECT_FALSE(pin.slotPictureRect(1).isEmpty());
    EXPECT_EQ(pin.ledger(), &w->work.st());
    answers_ = {kResultNo};
    w->close();
}

// A photo list window marks the work changed when its photos are pasted into the album.
TEST_F(MainWiring, PasteAllFromThePhotoListMarksTheWorkChanged) {
    auto w = newWork(QStringLiteral("工事P"));
    const QString a = jpeg(QStringLiteral("p1.jpg"));
    w->cbtn6->click();
    ASSERT_TRUE(w->work.st().photomodeflag);
    const QString folder = QFileInfo(a).path();
    w->sourceForm->chooseFolder = [folder](int, const QString&, QString& chosen) {
        chosen = folder;
        return true;
    };
    w->photobtn1->click();
    ASSERT_EQ(w->sourceForm->list.sourcefilelist.size(), 1);
    saveAs(*w, QStringLiteral("P"));
    ASSERT_FALSE(w->work.isModified());
    w->sourceForm->allpasteButtonClick();
    EXPECT_EQ(w->work.st().photos.sdata(1)->filename, a);
    EXPECT_TRUE(w->work.isModified());
    EXPECT_EQ(infos_.last(), QStringLiteral("すべての写真を貼り付けました。"));
    answers_ = {kResultNo};
    w->close();
}

// The photo screen and a document screen bind to the window's one engine, each with its own
// double-click response; the document screen's goes with it, and the photo screen binds again.
TEST_F(MainWiring, PhotoAndDocumentScreensBindTheirOwnResponsesToTheWindowsEngine) {
    auto w = newWork(QStringLiteral("工事B"));
    ASSERT_NE(w->syasintyouForm, nullptr);
    ASSERT_NE(w->syasintyouForm->engineScreen(), nullptr);
    FieldEngine& engine = w->engine;
    EXPECT_EQ(&w->syasintyouForm->engineScreen()->engine(), &engine);
    ASSERT_EQ(engine.binding(), &w->syasintyouForm->engineScreen()->binding());
    auto settled = [&engine] { return waitFor([&engine] { return !engine.engine_suspended; }, 3000); };
    ASSERT_TRUE(settled());
    // Slot 1 has no photo: the photo screen's response says so.
    engine.field_double_click(engine.cur_edit_controls[2]);
    ASSERT_NE(uwagakidlg, nullptr);
    EXPECT_EQ(uwagakidlg->Label1->text(), QStringLiteral("  写真未貼付け"));
    close_uwagakidlg();
    plain_.clear();
    infos_.clear();
    {
        Txml_documentForm plan(w->entryHost, w->work, kPlanKind, tdocumentsource{});
        plan.show();
        ASSERT_TRUE(waitFor([&] { return engine.cur_formno != 4; }, 3000));
        ScreenBinding* own = engine.binding();
        ASSERT_NE(own, nullptr);
        EXPECT_NE(own, &w->syasintyouForm->engineScreen()->binding());
        ASSERT_TRUE(settled());
        // The first document has none before it: the document screen's response says so.
        int field = 1;
        while (field < 15 && !engine.cur_edit_controls[field]) ++field;
        ASSERT_NE(engine.cur_edit_controls[field], nullptr);
        engine.field_double_click(engine.cur_edit_controls[field]);
        EXPECT_EQ(infos_, QStringList{document_layout(kPlanKind).firstmessage});
        EXPECT_EQ(uwagakidlg, nullptr);
    }
    EXPECT_EQ(engine.binding(), nullptr);
    EXPECT_TRUE(std::all_of(engine.cur_edit_controls.begin(), engine.cur_edit_controls.end(),
                            [](const EngineField* f) { return f == nullptr; }));
    w->syasintyouForm->updatedisplay(0);
    ASSERT_NE(w->syasintyouForm->engineScreen(), nullptr);
    EXPECT_EQ(engine.binding(), &w->syasintyouForm->engineScreen()->binding());
    answers_ = {kResultNo};
    w->close();
}
