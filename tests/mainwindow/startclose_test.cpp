// The welcome window before the start dialog, the installer's leftover folder at close, the
// save-place list kept when the start ended early, and the tree-edit report of development copies.
#include "album/syasintyouform.h"
#include "album/treeform.h"
#include "common/mainsettings.h"
#include "commonui/helpwindow.h"
#include "commonui/makatibutton.h"
#include "mainwindow/startup.h"
#include "mainwindow/treeeditreport.h"
#include "mainwindow/youkoso2dlg.h"
#include "common/supportmail.h"
#include "ledger/albumtree.h"
#include "platform/cp932.h"
#include "photoworkfixture.h"
#include "scripteddialogs.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QLabel>

namespace {

// Drives the main window through starting, tree editing, screen layout and closing, and reads back
// what each leaves behind in settings, files, boxes and widget sizes. Tests that need a work get a
// window from newWork; those about the start itself build the window, wire it and call FormCreate
// in that order. answers_ is filled before close, since closing asks a question that would
// otherwise have no prepared reply. The ten names below are shared by the two tests of the
// installer's leftover folder.
const QStringList kInstallerFiles = {"_INST32I.EX_", "_ISDEL.EXE", "_SETUP.1",  "_SETUP.DLL", "_setup.lib",
                                     "DISK1.ID",     "SETUP.EXE",  "SETUP.INI", "SETUP.INS",  "SETUP.PKG"};

// Adds to whatever the folder already holds and creates missing parent folders. A caller that
// needs an exact set of files has to empty the folder first.
void makeFiles(const QString& folder, const QStringList& names) {
    QDir().mkpath(folder);
    for (const QString& n : names) testsupport::writeBytes(folder + u'/' + n, "x");
}

using StartCloseTest = PhotoWorkFixture;

TEST_F(StartCloseTest, WelcomeWindowComesBeforeTheStartDialogUntilTheBoxIsTicked) {
    struct Case {
        bool tick;
        QString stored;    // ガイド/理解 afterwards
        bool shownAgain;   // at the next start processing
    };
    for (const Case& c : {Case{false, QStringLiteral("要"), true}, Case{true, QStringLiteral("否"), false}}) {
        SCOPED_TRACE(c.tick ? "ticked" : "not ticked");
        // Puts the setting back for each round, so neither case depends on what the other one
        // stored.
        write_setting(QStringLiteral("ガイド"), QStringLiteral("理解"), QStringLiteral("要"));
        QStringList order;
        // Takes the place of running the window modally: it gets the real dialog, sets the box as
        // the case asks and returns 1. A dialog of another type fails the test and returns 0
        // without being recorded in order.
        auto welcome = [&](QDialog* d) {
            auto* w = qobject_cast<Tyoukoso2Dlg*>(d);
            EXPECT_NE(w, nullptr);
            if (!w) return 0;
            order << QStringLiteral("welcome");
            EXPECT_EQ(w->windowTitle(), QStringLiteral("本ソフトの操作要領を理解するには・・"));
            w->CheckBox1->setChecked(c.tick);
            return 1;
        };
        auto w = std::make_unique<Window>(*this);
        w->runWelcome = welcome;
        wire_main_program(*w);
        ASSERT_TRUE(w->FormCreate());
        ModalScript s;
        s.then<TstartDlg>([&](TstartDlg* d) {
            order << QStringLiteral("start");
            d->cancelButton->click();
        });
        // The script must be started before start_syori, which opens the start dialog modally and
        // comes back once the script has clicked cancel. That cancel is why start_syori is
        // expected to return false.
        s.start();
        EXPECT_FALSE(w->start_syori());
        EXPECT_EQ(order, (QStringList{QStringLiteral("welcome"), QStringLiteral("start")}));
        EXPECT_EQ(read_setting(QStringLiteral("ガイド"), QStringLiteral("理解"), QString()), c.stored);

        order.clear();
        // A second window stands for the next program start: it shares no state with the first but
        // the stored setting, which decides whether the welcome comes again.
        auto again = std::make_unique<Window>(*this);
        again->runWelcome = welcome;
        wire_main_program(*again);
        ASSERT_TRUE(again->FormCreate());
        ModalScript s2;
        s2.then<TstartDlg>([](TstartDlg* d) { d->cancelButton->click(); });
        s2.start();
        again->start_syori();
        EXPECT_EQ(order.contains(QStringLiteral("welcome")), c.shownAgain);
    }
}

TEST_F(StartCloseTest, WelcomePanelBlinksOffForHalfASecondEverySixSeconds) {
    Tyoukoso2Dlg d(kVersionLabel);
    d.FormShow();
    EXPECT_EQ(d.versionLabel->text(), QStringLiteral("Ver 3.69"));
    d.show();
    // The timer slots are called by hand, so the test checks the steps of the blinking without
    // waiting for real time to pass.
    d.showTimerTimer();
    EXPECT_TRUE(d.Timer1.isActive());
    EXPECT_EQ(d.Timer1.interval(), 3000);
    d.Timer1Timer();  // 3 s: still on
    EXPECT_TRUE(d.Panel1->isVisible());
    d.Timer1Timer();  // 6 s: off
    EXPECT_FALSE(d.Panel1->isVisible());
    // The two timers take turns. The second 3000 ms tick hides the panel, stops Timer1 and starts
    // Timer2; the 500 ms tick shows the panel and starts Timer1 again. A full round is thus 2 ×
    // 3000 + 500 = 6500 ms, with the panel hidden for the last 500.
    EXPECT_FALSE(d.Timer1.isActive());
    EXPECT_TRUE(d.Timer2.isActive());
    EXPECT_EQ(d.Timer2.interval(), 500);
    d.Timer2Timer();
    EXPECT_TRUE(d.Panel1->isVisible());
    EXPECT_TRUE(d.Timer1.isActive());
    d.Timer1Timer();
    EXPECT_TRUE(d.Panel1->isVisible());  // the count starts again

    QUrl opened;
    // Replaces the opening of the page, so the click records the address and no browser is
    // started.
    d.openUrl = [&](const QUrl& u) { opened = u; };
    d.MakatiButton2->click();
    EXPECT_EQ(opened, QUrl(support_endpoints().lesson));
}

TEST_F(StartCloseTest, SecondWelcomeWindowIsReported) {
    write_setting(QStringLiteral("ガイド"), QStringLiteral("理解"), QStringLiteral("要"));
    // Constructed but not shown, and that alone makes the next welcome window a second one. It has
    // to stay alive across the call below.
    Tyoukoso2Dlg first(kVersionLabel);
    show_youkoso_if_due(nullptr, kVersionLabel, dialogs_, [](QDialog*) { return 0; });
    EXPECT_TRUE(plain_.contains(QStringLiteral("error #3333-3")));
}

TEST_F(StartCloseTest, InstallerFolderDeletedOnlyWhenItHoldsExactlyTheTenFiles) {
    struct Case {
        const char* what;
        QStringList files;
        QString subfolder;  // an extra folder entry
        bool link;          // one of the ten is a symbolic link
        bool deleted;
    };
    // mid(1) drops the first name, _INST32I.EX_. The last two cases put a folder or a link under
    // that very name, so the names and the count of ten are right and only the kind of the entry
    // can give the folder away.
    const Case cases[] = {
        {"the ten", kInstallerFiles, {}, false, true},
        {"ten and one more", kInstallerFiles + QStringList{"readme.txt"}, {}, false, false},
        {"nine", kInstallerFiles.mid(1), {}, false, false},
        {"nine and a folder named like the tenth", kInstallerFiles.mid(1), QStringLiteral("_INST32I.EX_"), false, false},
        {"nine and a link as the tenth", kInstallerFiles.mid(1), {}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString folder = tmp_.path() + QStringLiteral("/root/tempp");
        // A refused deletion leaves the folder in place, so each round has to start by clearing
        // it.
        QDir(folder).removeRecursively();
        makeFiles(folder, c.files);
        if (!c.subfolder.isEmpty()) makeFiles(folder + u'/' + c.subfolder, {QStringLiteral("inner.txt")});
        const QString outside = tmp_.path() + QStringLiteral("/keep.txt");
        testsupport::writeBytes(outside, "keep");
        // The link points to a file outside the folder. That file must survive every case, since a
        // deletion that followed the link would destroy something that does not belong to the
        // installer.
        if (c.link) QFile::link(outside, folder + QStringLiteral("/_INST32I.EX_"));
        EXPECT_EQ(delete_installfiles_in_tempp(folder), c.deleted);
        EXPECT_EQ(QFileInfo::exists(folder), !c.deleted);
        EXPECT_TRUE(QFileInfo::exists(outside));
    }
    // A folder that does not exist gives false, the same answer as one that was left alone.
    EXPECT_FALSE(delete_installfiles_in_tempp(tmp_.path() + QStringLiteral("/none/tempp")));
    EXPECT_TRUE(installer_leftover_folder(prog_).endsWith(QStringLiteral("/tempp")));
    EXPECT_FALSE(installer_leftover_folder(prog_).contains(QStringLiteral("//")));
}

TEST_F(StartCloseTest, CloseAfterAFirstStartRemovesTheInstallerFolder) {
    for (bool first : {true, false}) {
        SCOPED_TRACE(first ? "first start" : "later start");
        const QString folder = tmp_.path() + QStringLiteral("/root/tempp");
        makeFiles(folder, kInstallerFiles);
        auto w = newWork(QStringLiteral("工事I"));
        // Set after newWork so that the test's own folder and flag are the ones the close sees.
        // The flag is what differs between the rounds: the folder holds the ten files both times,
        // yet it may go only after a first start.
        w->installerleftoverfolder = folder;
        w->firststartflag = first;
        answers_ = {kResultNo};
        ASSERT_TRUE(w->close());
        EXPECT_EQ(QFileInfo::exists(folder), !first);
        QDir(folder).removeRecursively();
    }
}

TEST_F(StartCloseTest, CloseBeforeTheSavePlacesWereReadKeepsTheirFile) {
    // A place holding a ledger, listed in the file from an earlier run.
    const QString root = place(QStringLiteral("前回"));
    const QString ledgers = root + QStringLiteral("/テッセル電子納品4データ/成果元帳");
    QDir().mkpath(ledgers);
    testsupport::writeBytes(ledgers + QStringLiteral("/a.moto"), "x");
    const QString list = datafolder + QStringLiteral("/保存場所リスト.txt");
    QDir().mkpath(datafolder);
    ASSERT_TRUE(plat::writeCp932Lines(list, {root}));

    // The window closes before the deferred start step read the list.
    auto w = std::make_unique<Window>(*this);
    wire_main_program(*w);
    ASSERT_TRUE(w->FormCreate());
    // Empty here means not yet read, which is different from having no places. If close wrote this
    // empty list out, the places from earlier runs would be lost.
    EXPECT_TRUE(w->hozonbasyolist.isEmpty());
    answers_ = {kResultNo};
    ASSERT_TRUE(w->close());
    bool ok = false;
    EXPECT_EQ(plat::readCp932Lines(list, &ok), QStringList{root});
    EXPECT_TRUE(ok);
}

// A save-place list that cannot be read is said once, at the start step, naming the file and
// the reason; at close it is kept as it is, whatever this run saved.
TEST_F(StartCloseTest, AnUnreadableSavePlaceListIsToldOnceAndKept) {
    const QString list = datafolder + QStringLiteral("/保存場所リスト.txt");
    QDir().mkpath(datafolder);
    // The length is given because the data contains a zero byte, where a string without a length
    // would end. 4 bytes, 11 characters of text and the closing zero make 16.
    const QByteArray damaged("\x80\xff\x00\x01 not a list", 16);
    ASSERT_TRUE(testsupport::writeBytes(list, damaged));
    auto w = newWork(QStringLiteral("工事L"));
    w->read_hozonbasyolist_at_start();
    // Counts the messages that name both the file and the encoding, so other messages do not
    // disturb the count. It is taken again after the close to show that nothing was added.
    const auto told = [&] {
        int n = 0;
        for (const QString& i : dialogs_.infos)
            if (i.contains(QStringLiteral("保存場所リスト.txt")) && i.contains(QStringLiteral("Shift_JIS"))) ++n;
        return n;
    };
    EXPECT_EQ(told(), 1);
    EXPECT_TRUE(w->hozonbasyolist.isEmpty());
    saveAs(*w, QStringLiteral("工事L.moto"));
    // Saving put a place into the list in memory, so at close it is no longer empty. Its being
    // empty is therefore not enough to protect the file; the failed read has to be remembered, or
    // the damaged file would be overwritten.
    EXPECT_FALSE(w->hozonbasyolist.isEmpty());
    answers_ = {kResultNo};
    ASSERT_TRUE(w->close());
    EXPECT_EQ(told(), 1);
    EXPECT_EQ(testsupport::readBytes(list), damaged);
}

// At close a place holding a line break is left out of the list and named; a list that cannot be
// written is said, and the old one stays.
TEST_F(StartCloseTest, SavePlacesTheCloseCannotWriteAreTold) {
    auto w = newWork(QStringLiteral("工事M"));
    w->read_hozonbasyolist_at_start();
    saveAs(*w, QStringLiteral("工事M.moto"));
    const QString kept = place(QStringLiteral("工事M"));
    // The file holds one place per line, so the first entry would come back as two places, neither
    // of them real. The close has to drop it and still write the second one.
    w->hozonbasyolist = {QStringLiteral("/現場\n二行目"), kept};
    answers_ = {kResultNo};
    ASSERT_TRUE(w->close());
    EXPECT_TRUE(dialogs_.infos.join(u'|').contains(QStringLiteral("改行"))) << dialogs_.infos.join(u'|').toStdString();
    bool ok = false;
    EXPECT_EQ(plat::readCp932Lines(datafolder + QStringLiteral("/保存場所リスト.txt"), &ok), QStringList{kept});

    // The list read at the start step, then its name taken by a folder that cannot be replaced:
    // the write fails and is said.
    auto again = newWork(QStringLiteral("工事N"));
    // The read has to succeed before the file's name is taken. A list that was never read is not
    // written at close, and then the failure looked for here would not come up.
    again->read_hozonbasyolist_at_start();
    EXPECT_EQ(again->hozonbasyolist, QStringList{kept});
    const QString list = datafolder + QStringLiteral("/保存場所リスト.txt");
    QFile::remove(list);
    // The subfolder x keeps the folder from being empty, so it cannot simply be replaced by the
    // new file. It must still be there after the failed write.
    QDir().mkpath(list + QStringLiteral("/x"));
    // Drops the messages of the first window, so the text found below can come only from this
    // close.
    dialogs_.infos.clear();
    answers_ = {kResultNo};
    ASSERT_TRUE(again->close());
    EXPECT_TRUE(dialogs_.infos.join(u'|').contains(QStringLiteral("保存場所の一覧のファイルを保存できませんでした")))
        << dialogs_.infos.join(u'|').toStdString();
    EXPECT_TRUE(QFileInfo(list + QStringLiteral("/x")).isDir());
}

TEST(TreeEditReport, CountsPerNodeAndTheChangeOfTheTotal) {
    AlbumTree tree;
    LedgerServices svc;
    tree.tuika_initialtree(svc);
    TreeNode* a = tree.nodeAt(1);
    TreeNode* b = tree.nodeAt(2);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    a->data->alist = {QStringLiteral("p1.jpg"), QStringLiteral("p2.jpg")};
    const TreeEditSnapshot before = tree_photo_snapshot(tree);
    EXPECT_EQ(before.total, 2);
    // Nodes without photos get no line: a holds two, b none, so there is one line and a total of
    // 2.
    ASSERT_EQ(before.lines.size(), 1);
    EXPECT_EQ(before.lines[0], tree.nodeAt(0)->text + QStringLiteral("■") + a->text + QStringLiteral("  2"));

    // A snapshot compared with itself gives both halves of the report but no closing error line,
    // because the total stays at 2.
    const QString same = tree_edit_report(before, before);
    EXPECT_TRUE(same.startsWith(QStringLiteral("＜＜ツリー編集開始前＞＞\r") + before.lines[0] +
                                QStringLiteral("\r＜＜ツリー編集開始後＞＞")));
    EXPECT_FALSE(same.contains(QStringLiteral("error #4444")));

    // One photo on b takes the total from 2 to 3 and the lines from 1 to 2; the changed total is
    // what adds the error line at the end.
    b->data->alist = {QStringLiteral("p3.jpg")};
    const TreeEditSnapshot after = tree_photo_snapshot(tree);
    EXPECT_EQ(after.lines.size(), 2);
    EXPECT_TRUE(tree_edit_report(before, after).endsWith(QStringLiteral("\rerror #4444 写真貼り付け数が変化しました。")));
}

TEST_F(StartCloseTest, DevelopmentCopyReportsTheTreeEditWhenItEnds) {
    for (bool developer : {true, false}) {
        SCOPED_TRACE(developer ? "development copy" : "installed copy");
        const QString shipped = prog_;
        // The leading underscore in the program folder's name is what makes a development copy;
        // the rest of the round is the same for both.
        prog_ = tmp_.path() + (developer ? QStringLiteral("/_tessel4") : QStringLiteral("/tessel4"));
        QDir().mkpath(prog_);
        // The new folder starts empty, so the phrase master is brought along. In the second round
        // shipped is the first round's folder, which has the file because it was copied there.
        QFile::copy(shipped + QStringLiteral("/語句マスターoriginal.txt"), prog_ + QStringLiteral("/語句マスターoriginal.txt"));
        exefolder = prog_;
        auto w = newWork(developer ? QStringLiteral("工事開発") : QStringLiteral("工事通常"));
        w->cbtn6->click();
        w->work.st().tree.nodeAt(1)->data->alist = {QStringLiteral("p1.jpg")};
        w->treeForm->treehensyuubtn->click();
        ASSERT_EQ(w->work.st().gamenstyleno, 1);
        // Clears boxes shown so far, so a report found below comes from leaving the tree edit, the
        // step from screen style 1 to 2.
        plain_.clear();
        w->photobtn3->click();
        ASSERT_EQ(w->work.st().gamenstyleno, 2);
        const bool reported = std::any_of(plain_.begin(), plain_.end(), [](const QString& t) {
            return t.startsWith(QStringLiteral("＜＜ツリー編集開始前＞＞"));
        });
        EXPECT_EQ(reported, developer);
        // The start and end of the step go through the tree window's trace, with the tree's
        // state, in a development copy only.
        const QString log = plat::readCp932File(logfilename);
        // The expected state line: parent and node text joined by ■, then count=1 for the single
        // photo placed above. The text stops at the IDno label, so the number after it is not
        // checked.
        const QString fileNode = QStringLiteral("ツリー状態 ") + w->work.st().tree.nodeAt(0)->text + QStringLiteral("■") +
                                 w->work.st().tree.nodeAt(1)->text + QStringLiteral(" count=1 IDno=");
        for (const QString& step : {QStringLiteral("photobtn3MouseDown start"), QStringLiteral("photobtn3MouseDown finished")}) {
            const qsizetype at = log.indexOf(step);
            // The installed round expects neither step in the log, so traces of the development
            // round must not be carried over into it.
            EXPECT_EQ(at >= 0, developer) << step.toStdString();
            if (at < 0) continue;
            EXPECT_TRUE(log.mid(at + step.size()).startsWith(QStringLiteral("    現在のselected情報")) ||
                        log.mid(at + step.size()).startsWith(QStringLiteral("   現在のselected情報")))
                << log.mid(at, 80).toStdString();
            // Searches from the step onwards, so a state written before the step does not count.
            EXPECT_TRUE(log.indexOf(fileNode, at) > at) << log.mid(at).toStdString();
        }
        answers_ = {kResultNo};
        w->close();
    }
}

}  // namespace

namespace {

// Every shipped screen style fits a 1024-wide and a 1280-wide screen, and the photo input screen,
// whose controls stand at fixed places, is never narrower than its content with the frame.
TEST_F(StartCloseTest, ShippedScreenStylesFitTheScreens) {
    auto w = newWork(QStringLiteral("工事S"));
    w->cbtn6->click();
    QMdiSubWindow* sub = w->subwindowtable[kSyasintyouSub];
    ASSERT_NE(sub, nullptr);
    const int frame = sub->width() - sub->widget()->width();
    // right() is the last column inside the rectangle, hence the + 1: controls from 0 that are 600
    // wide end at 599. The frame is added because the places compared below are sizes of the whole
    // subwindow.
    const int needed = w->syasintyouForm->childrenRect().right() + 1 + frame;
    ASSERT_GT(needed, 600);

    testsupport::ScriptedDialogs rulesBoxes;
    // Has to run before the loop, which takes the styles from gamenstyle_table. The built-in
    // defaults are checked beside them, so both sets must fit.
    ASSERT_TRUE(parse_siyoujyouken(testsupport::sourceDir() + QStringLiteral("/data/tessel4/使用条件original.txt"), rulesBoxes));
    for (const QSize screen : {QSize(1024, 768), QSize(1280, 1024)}) {
        const double scale = screen_scale(screen.width(), screen.height());
        for (int no = 1; no <= 9; ++no) {
            SCOPED_TRACE(QStringLiteral("style %1 on %2 wide").arg(no).arg(screen.width()).toStdString());
            ASSERT_TRUE(gamenstyle_table[no]);
            for (const tgamenstyle& style : {*gamenstyle_table[no], default_gamenstyle(no)}) {
                const auto places = place_subwindows(style, scale);
                int right = 0;
                for (int k = 1; k <= 6; ++k)
                    if (places[k].shown) right = std::max(right, places[k].left + places[k].width);
                // left + width is one past the last column, so equality still fits: 342 + 682 =
                // 1024. Hidden subwindows were skipped and may have any place.
                EXPECT_LE(right, screen.width());
                if (places[kSyasintyouSub].shown) {
                    EXPECT_GE(places[kSyasintyouSub].width, needed);
                }
            }
        }
    }
    answers_ = {kResultNo};
    w->close();
}

}  // namespace

namespace {

// On a 1024×768 screen the area above the photo panel is lower than the photo input screen: the
// screen keeps its size and scrolls, so its third slot can still be brought into view.
TEST_F(StartCloseTest, PhotoInputScrollsToItsLastSlotOnA768HighScreen) {
    auto w = newWork(QStringLiteral("工事S"));
    w->cbtn6->click();
    // A fixed size keeps the layout from growing the window, and the panel is then moved to its
    // lower edge by hand. change_gamenstyle must come after both, as the area above the panel is
    // worked out from them.
    w->setFixedSize(1024, 768);
    w->sPanel->move(0, w->height() - w->sPanel->height());
    w->change_gamenstyle(2, Qt::LeftButton, false);
    QCoreApplication::processEvents();
    ASSERT_EQ(w->mdiArea->size(), QSize(1024, 768 - w->sPanel->height()));

    TsyasintyouForm* form = w->syasintyouForm;
    QMdiSubWindow* sub = w->subwindowtable[kSyasintyouSub];
    QScrollArea* scroll = w->subwindow_scroller(kSyasintyouSub);
    ASSERT_NE(scroll, nullptr);
    // The form now sits inside a scroll area, yet subwindow_widget still has to return the form
    // itself, not the scroller around it.
    ASSERT_EQ(w->subwindow_widget(kSyasintyouSub), form);
    ASSERT_TRUE(sub->isVisible());
    EXPECT_LE(sub->geometry().bottom(), w->mdiArea->height() - 1);
    EXPECT_EQ(form->size(), QSize(682, 622));  // designed size, not squeezed

    QScrollBar* bar = scroll->verticalScrollBar();
    EXPECT_TRUE(bar->isVisible());
    ASSERT_GT(bar->maximum(), 0);
    // The largest scroll position plus the visible height is the lowest point that can be reached.
    // With a viewport 500 high, the 622 high form needs a maximum of at least 122.
    EXPECT_GE(bar->maximum() + scroll->viewport()->height(), form->height());

    const auto& last = form->slot[3];
    const std::vector<QWidget*> parts = {last.blockPanel, last.vimagekit, last.edit[1], last.datepicker,
                                         last.othersmemo, last.XMLCheckBox};
    // Maps the top edge into the viewport's coordinates, where a part scrolled off above becomes
    // negative. Only the height is checked: a part counts when it is visible from top to bottom.
    const auto inView = [&](QWidget* p) {
        const QPoint top = p->mapTo(scroll->viewport(), QPoint(0, 0));
        return top.y() >= 0 && top.y() + p->height() <= scroll->viewport()->height();
    };
    EXPECT_FALSE(inView(last.blockPanel));  // cut off until scrolled
    bar->setValue(bar->maximum());
    // Lets the scroll take effect before the positions are measured.
    QCoreApplication::processEvents();
    for (QWidget* p : parts) {
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(inView(p)) << p->objectName().toStdString();
    }
    answers_ = {kResultNo};
    w->close();
}

}  // namespace

namespace {
using HelpCloseTest = PhotoWorkFixture;
}

// Quitting with the help window open closes it too, so nothing keeps the program running.
TEST_F(HelpCloseTest, ClosingTheMainWindowClosesTheHelpWindow) {
    auto w = std::make_unique<Window>(*this);
    wire_main_program(*w);
    ASSERT_TRUE(w->FormCreate());
    show_help_window(QStringLiteral("ヘルプ"), exefolder, 1, QStringLiteral("メイン画面"));
    ASSERT_NE(help_window(), nullptr);
    answers_ = {kResultNo};
    ASSERT_TRUE(w->close());
    // A window released with deleteLater lives on until its event is handled, and no event loop
    // runs here. Sending those events now makes the check below see the result of the close.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(help_window(), nullptr);
}
