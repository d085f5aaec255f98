// A dialog asked for while one of its kind is still open: its opener tells it by its own number
// and opens it all the same.
#include "common/oneatatime.h"
#include "editor/drawingdoc.h"
#include "editor/netlock.h"
#include "elementdialogs/settingsdialogs.h"
#include "modalanswerer.h"
#include "pageengine/engine.h"
#include "pageengine/message.h"
#include "scripteddialogs.h"
#include "testsupport.h"
#include "viewer/commanddialogs.h"
#include "viewer/displayitemsdlg.h"
#include "viewer/editorstart.h"
#include "viewer/networkdlg.h"
#include "viewer/pagejumpdlg.h"
#include "viewer/shellrules.h"
#include "viewer/syasininsertdlg.h"
#include "viewer/templatedlg.h"
#include "viewer/yousikidlg.h"
#include "views/photoxml.h"

#include <QApplication>
#include <QDialog>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace viewer;

namespace {

// Runs each dialog opener twice, once with no dialog of its kind held and once under a live
// t4::OneAtATime for that kind, and compares what was reported. The first opening has to be
// silent, and the second has to report exactly the opener's own text. Both have to go through,
// which is counted by the modal answerer for openers with a window and by a counter raised in the
// callbacks for the others. Reports are gathered from the message sink and from the scripted
// information boxes, and both lists are emptied before each case.
template <class Kind>
std::function<std::unique_ptr<t4::OneAtATime>()> held() {
    return [] { return std::make_unique<t4::OneAtATime>(t4::dialog_kind<Kind>()); };
}

}  // namespace

TEST(OneDialogOfAKind, EachOpenerTellsItsOwnNumber) {
    testsupport::TempDir dir;
    testsupport::ProgramScriptedDialogs boxes;
    QStringList told;
    // The two routes are joined before the check, so a case need not say whether its opener
    // reports through the sink or through a box.
    const pe::ScopedMessageSink sink([&told](const QString& t) { told << t; });
    pe::Engine engine;
    engine.reset();
    ed::DrawingDoc doc(engine);
    ed::NetLocks locks;
    txmlphotofunc photos;
    ViewerCommandDialogs commands(nullptr);
    int opened = 0;

    struct Case {
        // The exact text expected, prefix included: one opener gives the bare 11321, another
        // e11321, the rest put error # in front.
        const char* told;
        // Kept as a factory so that nothing is held while the table is built; a hold made here
        // would already be alive during the first, silent opening.
        std::function<std::unique_ptr<t4::OneAtATime>()> hold;
        std::function<void()> open;
        bool shows;  // the opener shows a window of its own
    } cases[] = {
        {"11321", held<ToffsetDlg>(), [&] { QString t; commands.askOffsetDistance(t); }, true},
        {"e11321", held<TtoubunsenDlg>(), [&] { QString t; commands.askDivisionCount(t, true); }, true},
        {"error #532", held<TtokuseihenkoutaisyouselectDlg>(),
         [&] { std::array<bool, ed::kKindCount + 1> ticks{}; commands.chooseBulkKind(ticks, true); }, true},
        {"error #3211", held<TyousikisetteiDlg>(), [&] { run_yousikisettei_dialog(engine.store, true, nullptr, dir.path()); }, true},
        {"error #5433-1", held<TyousikisetteiDlg>(), [&] { run_yousikisettei_dialog(engine.store, false, nullptr, dir.path()); }, true},
        {"error #8088", held<TsyasininsertDlg>(), [&] { run_syasininsert_dialog(photos, nullptr); }, true},
        {"error #8843", held<TxmlpagejumpDlg>(), [&] { run_pagejump(nullptr, 5); }, true},
        {"error #3992", held<TcomenthenkouDlg>(), [&] { show_comenthenkouDlg(1, nullptr); }, true},
        {"error #2219", held<TnetworkDlg>(), [&] { ask_locked_choice(QStringLiteral("PC1"), dir.path(), nullptr); }, true},
        {"error #42222", held<edlg::TgridsnapDlg>(),
         [&] { edlg::open_gridsnap_dialog(297, 210, edlg::DialogHost{}, nullptr); }, true},
        {"error #291", held<edlg::TkankyouDlg>(),
         [&] { ed::EditorOptions o; edlg::open_editor_options(o, nullptr); }, true},
        {"error #8540", held<SplashWindow>(), [&] { show_splash_once([&] { ++opened; }); }, false},
        {"error #1995", held<TstartDlg>(),
         [&] {
             EditorStart how;
             how.engine = &engine;
             how.doc = &doc;
             how.locks = &locks;
             how.programfolder = dir.path();
             how.documentfolder = [&] { return dir.path(); };
             // Takes the place of running the dialog: it counts the call and answers Rejected, so
             // nobody has to close a window.
             how.run = [&](TstartDlg&) { ++opened; return int(QDialog::Rejected); };
             run_editor_start_dialog(how);
         },
         false},
        {"error #9973", held<TtemplateDlg>(),
         [&] {
             TemplateRegistration how;
             how.templatefolder = dir.file(QStringLiteral("テンプレート"));
             // Counts the question and answers false, leaving both flags as they came.
             how.askWhere = [&](bool&, bool&) { ++opened; return false; };
             templatetourokuPanelClick(doc, how);
         },
         false},
    };
    for (const Case& k : cases) {
        told.clear();
        boxes.infos.clear();
        opened = 0;
        // With no scripted answers, each window that comes up is counted as unexpected, which
        // gives the number of windows shown. A new answerer per case starts that count at zero.
        testsupport::ModalAnswerer answer({});
        // None open: nothing is told.
        k.open();
        EXPECT_TRUE(told.isEmpty() && boxes.infos.isEmpty()) << k.told;
        {
            // The hold ends with this block, so it cannot leak into the next case.
            const auto open = k.hold();
            k.open();
        }
        const QStringList all = told + boxes.infos;
        // Comparing with a list of one entry also fails on a second report or on one with another
        // opener's number.
        EXPECT_EQ(all, QStringList{QString::fromUtf8(k.told)}) << k.told << ": " << all.join('|').toStdString();
        // Shown both times.
        EXPECT_EQ(k.shows ? answer.unexpected : opened, 2) << k.told;
    }
}
