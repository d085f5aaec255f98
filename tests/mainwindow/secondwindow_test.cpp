// A dialog asked for while one of its kind is still open: its "error #" box comes first and the
// dialog is shown all the same.
#include "album/albumdialogs.h"
#include "common/oneatatime.h"
#include "deliveryui/checkguidedlg.h"
#include "guide/splash.h"
#include "mainwindow/gamenstyledlg.h"
#include "mainwindow/guidewiring.h"
#include "mainwindow/hozonbasyodlg.h"
#include "mainwindow/kankyoudlg.h"
#include "mainwindow/openkizondlg.h"
#include "mainwindow/sansyoudlg.h"
#include "mainwindow/startdlg.h"
#include "mainwindowfixture.h"
#include "modalanswerer.h"

#include <QDialog>

using namespace t4;

namespace {

// Runs the code that opens a dialog while the dialog's kind is already marked open, then compares
// the boxes collected in plain_ and the windows shown with what is expected. The table test sends
// its cases through openWhileHeld and then repeats each opening with the kind free again, so the
// same call is seen with and without its box. The splash test marks the kind itself and reads the
// outcome from the top-level sink, because its window fails to open.
class SecondWindowTest : public MainWindowFixture {
protected:
    // Runs `open` while a dialog of `kind` is held open; the class names of the modal windows it
    // shows (each closed at once) come back.
    QStringList openWhileHeld(DialogKind& kind, const std::function<void()>& open) {
        QStringList shown;
        auto closeIt = [&shown](QWidget* w) {
            shown << QString::fromLatin1(w->metaObject()->className());
            if (auto* d = qobject_cast<QDialog*>(w)) d->reject();
        };
        testsupport::ModalAnswerer answer({closeIt, closeIt, closeIt});
        // No first dialog is built here; the mark on the kind stands in for it. It is released
        // when the function returns, which is what lets the caller open the same dialog again
        // without a box.
        const OneAtATime held(kind);
        open();
        return shown;
    }
};

}  // namespace

TEST_F(SecondWindowTest, EachDialogOfTheMainWindowTellsItsBoxAndOpensAnyway) {
    testsupport::writeBytes(prog_ + QStringLiteral("/語句マスターoriginal.txt"),
                            testsupport::readBytes(testsupport::sourceDir() + QStringLiteral("/data/tessel4/語句マスターoriginal.txt")));
    Window w(*this);
    ASSERT_TRUE(w.FormCreate());
    const QString tool = tmp_.file("bin/check.sh");
    testsupport::writeBytes(tool, "#!/bin/sh\n");
    struct Case {
        const char* name;
        DialogKind& kind;
        std::function<void()> open;
        QString box;
        QString shown;
    };
    TstartDlg start(dialogs_, w.photoinHost, &w);
    ThozonbasyoDlg place(1, prog_, dialogs_, w.pickerStart, &w);
    // place and options stay alive while the cases for their own kinds run, and those cases expect
    // no box on the second opening. Constructing these dialogs must therefore not count as having
    // them open.
    Tkankyousetteidlg options(dialogs_, w.pickerStart, &w);
    LaunchContext check(dialogs_);
    check.exefolder = prog_;
    // Reports success without starting a process, so call_checksystem carries on as if the tool
    // had run.
    check.runChild = [](const QString&, const QStringList&) { return true; };
    // Settings written by one case stay for the next ones. The install help runs before these
    // cases store a command, and the steps case stores one, so keep this order.
    const Case cases[] = {
        {"ledger choice of the start dialog", dialog_kind<TopenkizonmototyouDlg>(),
         [&] { start.RadioButton2MouseDown(); }, "error #4900", "t4::TopenkizonmototyouDlg"},
        {"options", dialog_kind<Tkankyousetteidlg>(), [&] { w.kankyoubtnClick(); }, "error #4933",
         "t4::Tkankyousetteidlg"},
        {"end of tree edit", dialog_kind<TtreemodoruDlg>(), [&] { w.not_tree_hensyuucancel(); }, "error #8543",
         "t4::TtreemodoruDlg"},
        {"layout of the photo screen", dialog_kind<TgamenstyleDlg>(),
         [&] { w.change_gamenstyle(2, Qt::RightButton, false); }, "error #9992", "t4::TgamenstyleDlg"},
        {"save place of a new work", dialog_kind<ThozonbasyoDlg>(),
         [&] {
             WorkFolders chosen;
             w.kakukouji_hozonbasyositei(1, chosen);
         },
         "error #222", "t4::ThozonbasyoDlg"},
        {"folder picker of the save place", dialog_kind<TsansyouDlg>(), [&] { place.sansyouButton1Click(); }, "4197",
         "t4::TsansyouDlg"},
        {"folder picker of the options", dialog_kind<TsansyouDlg>(), [&] { options.sansyouClick(); }, "4197",
         "t4::TsansyouDlg"},
        {"checking tool's install help", dialog_kind<TsupportchecksystemDlg>(),
         [&] {
             // Written inside the lambda so that it is set afresh for both openings of the case.
             write_setting(QStringLiteral("環境"), QStringLiteral("checksystemguide"), QStringLiteral("要"));
             call_checksystem(check);
         },
         "error #5543", "t4::TsupportchecksystemDlg"},
        {"checking tool's steps", dialog_kind<Txml_checksystemsubDlg>(),
         [&] {
             write_setting(QStringLiteral("チェックシステム"), QStringLiteral("コマンド"), tool);
             write_setting(QStringLiteral("チェックシステム"), QStringLiteral("操作要領表示"), QStringLiteral("要"));
             call_checksystem(check);
         },
         "error #8888-1", "t4::Txml_checksystemsubDlg"},
    };
    for (const Case& c : cases) {
        plain_.clear();
        const QStringList shown = openWhileHeld(c.kind, c.open);
        // Equality with a one-entry list: a missing box, a repeated box or an additional one fails
        // the case.
        EXPECT_EQ(plain_, QStringList{c.box}) << c.name;
        // Other modal windows may appear as well, so the dialog is only looked for among those
        // shown.
        EXPECT_TRUE(shown.contains(c.shown)) << c.name << ": " << shown.join(' ').toStdString();
        // Once the first is closed, the next one opens without a word.
        plain_.clear();
        testsupport::ModalAnswerer quiet({[](QWidget* m) { qobject_cast<QDialog*>(m)->reject(); },
                                          [](QWidget* m) { qobject_cast<QDialog*>(m)->reject(); }});
        c.open();
        EXPECT_FALSE(plain_.contains(c.box)) << c.name;
    }
    answers_ = {kResultNo};
}

// The splash asked for over another is told and still tried: here its page is missing, so its
// failure reaches the top-level box, and start-up goes on.
TEST_F(SecondWindowTest, SplashOverASplashIsToldAndShownAnyway) {
    QStringList failures;
    plat::setTopLevelSink([&](const QString& m) { failures << m; });
    {
        // The inner block ends the hold before the second call below, which must then find the
        // kind free.
        const OneAtATime held(dialog_kind<guide::TsprashForm>());
        show_main_splash(nullptr, dialogs_);
    }
    EXPECT_EQ(plain_, QStringList{"error #8540"});
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures[0].startsWith("Error #11178\r")) << failures[0].toStdString();
    plain_.clear();
    show_main_splash(nullptr, dialogs_);
    EXPECT_TRUE(plain_.isEmpty());
    // The list is not cleared between the calls: the page is still missing, so the second try adds
    // one failure to the first.
    EXPECT_EQ(failures.size(), 2);
}
