/*
 * Exercises the photo album's export to the album programs and its round trip through a
 * spreadsheet, with dialogs answered in code. Each test sets up a ledger and an ExchangeContext
 * whose callbacks note what the exchange asks for, then either builds one dialog and calls its
 * handlers or runs a whole exchange through photobtn11MouseDown or run_excel_exchange. In a whole
 * exchange, programServices.answerDialog plays the user in each dialog, while message boxes are
 * caught by ModalAnswerer or by the fixture's own lists. The outcome is then read from the ledger,
 * the settings, the files written and those notes.
 */
#include "deliveryuifixture.h"

#include "common/fileutil.h"
#include "common/oneatatime.h"
#include "commonui/messages.h"
#include "commonui/standarddialogs.h"
#include "deliveryui/photoexchange.h"
#include "platform/cp932.h"
#include "spreadsheet/xlsxfile.h"

#include <QApplication>
#include <QButtonGroup>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressBar>
#include <QTableWidget>
#include <QTest>
#include <QScreen>
#include <QWindow>
#include "platformui/screenfit.h"

using namespace deliveryuitest;

namespace {

// Shared set-up for the exchange tests. The callbacks in ex write into the lists and counters
// below, so a test changes the behaviour by filling installed and reads the effects from the rest.
class PhotoExchange : public CreationFixture {
protected:
    void SetUp() override {
        // The base set-up runs first, so the folders and callbacks set here are laid over its
        // state and not overwritten by it.
        CreationFixture::SetUp();
        t4::exefolder = deliverytest::shippedData();
        ledger.torikomifilesfolder = work + "/取込み";
        ledger.koujisyasintyoufolder = work + "/工事写真帳";
        // This folder is only named here, not made. Tests look for the backup folder under it as
        // the sign that a read-back went as far as replacing the album.
        ledger.datafolder = tmp.path() + "/data";
        QDir().mkpath(ledger.torikomifilesfolder);
        QDir().mkpath(ledger.koujisyasintyoufolder);
        ex.base = ctx;
        // The list is looked up at the time of the call, so a test may set installed after SetUp
        // as long as it does so before making the dialog.
        ex.albumProgramOk = [this](int p) { return installed.contains(p); };
        // Noted as program number, blank, file, while openDocument notes the bare file. The two
        // ways of opening therefore stay distinguishable in one list.
        ex.openInAlbumProgram = [this](int p, const QString& f) { opened << QStringLiteral("%1 %2").arg(p).arg(f); };
        ex.backToNormalInput = [this] { ++normalInput; };
        ex.openDocument = [this](const QString& f) {
            opened << f;
            return true;
        };
        ex.afterReadBack = [this] { ++redrawn; };
        // Each message stores the redraw count of that moment at the same index. A value of 1
        // means the album had been redrawn once before the user was told; 0 would mean the message
        // came first.
        dialogs.onInformation = [this](const QString& t) {
            informations << t;
            redrawnBeforeInformation << redrawn;
        };
    }

    t4::ExchangeContext ex;
    QList<int> installed;
    QStringList opened;
    int normalInput = 0;
    int redrawn = 0;
    QStringList informations;
    QList<int> redrawnBeforeInformation;
};

// Reads the choice through options(), the result the export works from, and not from the radio
// buttons. 0 means that no program is chosen.
int checkedProgram(t4::TkoujisysintyoumakeDlg& d) { return d.options().program; }

// The progress windows shown, each as its title and the bar's value when it was hidden.
class ProgressWatch : public QObject {
public:
    // The filter sits on the application object, so it sees the progress windows the exchange
    // creates internally, to which the test has no pointer.
    ProgressWatch() { qApp->installEventFilter(this); }
    ~ProgressWatch() override { qApp->removeEventFilter(this); }
    QStringList seen;
    bool eventFilter(QObject* o, QEvent* e) override {
        auto* f = qobject_cast<t4::TprinttyuuForm*>(o);
        if (f && e->type() == QEvent::Hide) seen << f->windowTitle() + QStringLiteral(" %1").arg(f->ProgressBar1->value());
        // False passes the event on, so watching does not change how the windows behave.
        return false;
    }
};

}  // namespace

TEST_F(PhotoExchange, OptionsDialogPreselectsAnInstalledProgram) {
    // The stored choice is program 2 but only program 1 is installed below, so the dialog has to
    // fall back to 1 on opening.
    t4::write_setting("テッセル工事写真帳", "どちら", "2");
    // Every item in the stored text is closed by the mark "!%. Two items are given here, so edits
    // 1 and 2 are filled and 3 to 9 must show the blank item.
    t4::write_setting("環境", "工事写真帳作成条件", QStringLiteral("撮影箇所\"!%工種\"!%"));
    installed = {1};
    t4::TkoujisysintyoumakeDlg d(ex);
    EXPECT_EQ(checkedProgram(d), 1);
    EXPECT_TRUE(d.options().open);
    EXPECT_EQ(d.edit[1]->text(), QStringLiteral("撮影箇所"));
    EXPECT_EQ(d.edit[2]->text(), QStringLiteral("工種"));
    for (int i = 3; i <= 9; ++i) EXPECT_EQ(d.edit[i]->text(), t4::albumfile::kBlankItem);
    EXPECT_EQ(d.edit[101]->text(), QStringLiteral("工種"));  // style 2 defaults
    EXPECT_EQ(d.koumokumeitukiRG->checkedId(), 2);
    // The comment lines are captioned with full-width numbers.
    QStringList captions;
    for (const QLabel* l : d.findChildren<QLabel*>()) captions << l->text();
    for (const char* c : {"その他　１行目", "７行目", "１行目", "１２行目"})
        EXPECT_TRUE(captions.contains(QString::fromUtf8(c))) << c;
    EXPECT_FALSE(captions.contains(QStringLiteral("その他　２行目")));

    // Items come only by dropping from the list; the edits cannot be typed into.
    EXPECT_TRUE(d.edit[3]->isReadOnly());
    // The row is found by the item's position in itemList(1), which relies on the list box showing
    // the items in that same order. dropItem then takes whichever row is current.
    d.ListBox1->setCurrentRow(t4::albumfile::itemList(1).indexOf(QStringLiteral("写真区分")));
    d.dropItem(d.edit[3]);
    EXPECT_EQ(d.edit[3]->text(), QStringLiteral("写真区分"));
    EXPECT_EQ(d.PageControl1->currentIndex(), 1);  // style 2 unless chosen
    d.PageControl1->setCurrentIndex(0);
    d.OKBtnClick();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    // The style is stored as the zero-based page index, so the first page is saved as "0".
    EXPECT_EQ(t4::read_setting("工事写真帳作成条件", "様式", ""), "0");
    // All nine items are written, each with its closing mark: the two loaded, the one dropped on
    // edit 3, and six blanks.
    EXPECT_EQ(t4::read_setting("環境", "工事写真帳作成条件", ""),
              QStringLiteral("撮影箇所\"!%工種\"!%写真区分\"!%（空白）\"!%（空白）\"!%（空白）\"!%（空白）\"!%（空白）\"!%（空白）\"!%"));
}

TEST_F(PhotoExchange, WithoutAlbumProgramsTheChoiceIsAskedForAndTheFileStaysClosed) {
    installed = {};
    t4::TkoujisysintyoumakeDlg d(ex);
    EXPECT_EQ(checkedProgram(d), 0);
    EXPECT_FALSE(d.options().open);
    {
        // The boxes are recorded in seen. Its size is asserted before the first entry is read, so
        // a box that fails to appear ends the test instead of reading past the end.
        ModalAnswerer boxes({});
        d.OKBtnClick();
        ASSERT_EQ(boxes.seen.size(), 1u);
        EXPECT_EQ(boxes.seen[0], QStringLiteral("どの工事写真帳で開ける工事写真帳ファイルを作成するか指定されていませんので、この操作は無効です。"));
    }
    EXPECT_NE(d.result(), QDialog::Accepted);
    {
        ModalAnswerer boxes({});
        d.dotiraRadioGroupClick(2);
        ASSERT_EQ(boxes.seen.size(), 1u);
        EXPECT_TRUE(boxes.seen[0].startsWith(QStringLiteral("「テッセル工事写真帳２」は未だインストールされていません。")));
        EXPECT_TRUE(boxes.seen[0].contains(QStringLiteral("  ■Ver4.67より古いバージョン")));
    }
    // The choice is made again: still none, and OK stays refused.
    EXPECT_EQ(checkedProgram(d), 0);
    EXPECT_FALSE(d.options().open);
    {
        ModalAnswerer boxes({});
        d.OKBtnClick();
        EXPECT_EQ(boxes.seen.size(), 1u);
    }
    EXPECT_NE(d.result(), QDialog::Accepted);
}

// Choosing a program that is not installed tells so and chooses again as on opening; an installed
// one is taken as chosen.
TEST_F(PhotoExchange, ChoosingAnAlbumProgramTakesOnlyAnInstalledOne) {
    // Each row gives the installed programs, the stored choice, the program clicked, whether a box
    // is expected and the program chosen at the end. In the second row 1 is stored but only 2 is
    // installed: the dialog opens on 2, the click on 1 brings the box, and the choice returns to
    // 2.
    const struct {
        QList<int> installed;
        const char* stored;
        int clicked;
        bool told;
        int chosen;
    } cases[] = {
        {{1}, "1", 2, true, 1},
        {{2}, "1", 1, true, 2},
        {{1, 2}, "1", 2, false, 2},
        {{1, 2}, "2", 1, false, 1},
    };
    for (const auto& c : cases) {
        // Both the installed list and the stored choice must be in place before the dialog is
        // made, because it makes its opening choice from them in the constructor.
        installed = c.installed;
        t4::write_setting("テッセル工事写真帳", "どちら", c.stored);
        t4::TkoujisysintyoumakeDlg d(ex);
        ModalAnswerer boxes({});
        d.dotiraRadioGroupClick(c.clicked);
        EXPECT_EQ(boxes.seen.size(), c.told ? 1u : 0u) << c.clicked;
        EXPECT_EQ(checkedProgram(d), c.chosen) << c.clicked;
        EXPECT_TRUE(d.options().open) << c.clicked;
    }
}

TEST_F(PhotoExchange, AlbumExportRefusesSubfoldersThenWritesAndOpens) {
    addThreePhotos();
    installed = {1};
    // The names are offered in turn. The first lies in a subfolder and the second has the wrong
    // extension, so each brings a box and a new request; the third has no extension and is
    // accepted, with .syasintyou added.
    QStringList offered = {ledger.koujisyasintyoufolder + "/sub/a", ledger.koujisyasintyoufolder + "/a.txt",
                           ledger.koujisyasintyoufolder + "/工事写真帳1"};
    ex.saveFileName = [&](QWidget*, const QString& folder, const QString& filter) {
        EXPECT_EQ(folder, ledger.koujisyasintyoufolder);
        EXPECT_EQ(filter, QStringLiteral("工事写真帳(*.syasintyou)"));
        // Once the names are used up an empty one is returned, since takeFirst must not be called
        // on an empty list.
        return offered.isEmpty() ? QString() : offered.takeFirst();
    };
    programServices.answerDialog = [](QDialog& dialog) {
        QDialog* d = &dialog;
        // The cast is unchecked, so this answer holds only while the album options are the one
        // dialog that comes through answerDialog in this test.
        auto* dlg = static_cast<t4::TkoujisysintyoumakeDlg*>(d);
        dlg->PageControl1->setCurrentIndex(0);
        dlg->OKBtnClick();
        return dlg->result();
    };
    ModalAnswerer boxes({});
    t4::photobtn11MouseDown(ex, nullptr);
    ASSERT_EQ(boxes.seen.size(), 2u);
    EXPECT_EQ(boxes.seen[0], QStringLiteral("下記の場所以外には工事写真帳は保存できません。\n ") + ledger.koujisyasintyoufolder);
    EXPECT_EQ(boxes.seen[1], QStringLiteral("拡張子が.syasintyou以外のファイル名は受け付けません"));
    const QString file = ledger.koujisyasintyoufolder + "/工事写真帳1.syasintyou";
    bool ok = false;
    const QStringList lines = plat::readCp932Lines(file, &ok);
    ASSERT_TRUE(ok);
    // 14 lines stand before the first photo, then 11 for each of the three photos and 2 more, 49
    // in all. That is why index 14 below is the first photo's file name.
    EXPECT_EQ(lines.size(), 14 + 3 * 11 + 2);
    EXPECT_EQ(lines[14], ledger.photos.sdata(1)->filename);
    EXPECT_EQ(opened, QStringList{"1 " + file});
    EXPECT_EQ(t4::read_setting("テッセル工事写真帳", "どちら", ""), "1");
    EXPECT_EQ(normalInput, 1);
    EXPECT_TRUE(failures.isEmpty()) << failures.join("\n").toStdString();
}

// Guide 57 comes 300 ms after the Excel dialog shows, the guide running before closed then; with
// it up the two stand centred top to bottom on the screen, the guide directly below the dialog.
TEST_F(PhotoExchange, ExcelDialogAndItsGuideAreCentredTogetherTheGuideBelow) {
    QWidget guide(nullptr, Qt::Tool);
    guide.setProperty(plat::kHelperWindow, true);
    guide.resize(300, 60);
    guide.move(0, 0);
    // The guide is reported only while it is visible, so the dialog has nothing to line up with
    // until guide 57 is shown.
    ex.base.boxes.guideWindow = [&guide]() -> QWidget* { return guide.isVisible() ? &guide : nullptr; };
    QElapsedTimer sinceShown;
    qint64 shownAfter = -1;
    programServices.guideShown = [&](int n, bool) {
        guides << n;
        // The timer is not valid until it is started just before show(), so a guide brought up by
        // the constructor would leave shownAfter at -1 and fail the check below.
        if (sinceShown.isValid()) shownAfter = sinceShown.elapsed();
        if (n == 57) guide.show();
    };
    t4::TexcelDlg dlg(ex, ledger.torikomifilesfolder + QStringLiteral("/table.txt"));
    EXPECT_TRUE(guides.isEmpty());
    EXPECT_TRUE(programServices.closedGuides.isEmpty());
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // The height is capped to leave 160 pixels for the 60 pixel guide and the window frames. On a
    // 768 pixel area the dialog gets at most 608, so the pair fits on a small screen.
    dlg.resize(dlg.minimumSizeHint().width(), std::min(dlg.height(), area.height() - 160));
    sinceShown.start();
    dlg.show();
    // The check is repeated while events run, since the guide and the move both come from a timer.
    // QRect::bottom() is the last row inside the rectangle, hence the + 1: a dialog from 100 with
    // height 200 ends at 299 and the guide starts at 300.
    QTRY_COMPARE_WITH_TIMEOUT(plat::framed(&guide).top(), plat::framed(&dlg).bottom() + 1, 3000);
    EXPECT_EQ(guides, QList<int>{57});
    // The bound is a little under the 300 ms delay, because a timer may fire slightly early.
    EXPECT_GE(shownAfter, 250);
    EXPECT_EQ(programServices.closedGuides, QList<int>{1});
    const QRect d = plat::framed(&dlg);
    const QRect g = plat::framed(&guide);
    EXPECT_EQ(g.left(), d.left());
    // The space above the dialog and below the guide may differ by one pixel when the rest is odd:
    // 299 spare pixels split into 149 and 150.
    EXPECT_LE(std::abs((d.top() - area.top()) - (area.bottom() - g.bottom())), 1) << d.top() << " " << g.bottom();
    dlg.reject();
}

// An Excel dialog closed before its 300 ms are up brings no guide afterwards.
TEST_F(PhotoExchange, ExcelDialogClosedAtOnceBringsNoGuide) {
    t4::TexcelDlg dlg(ex, ledger.torikomifilesfolder + QStringLiteral("/table.txt"));
    dlg.show();
    dlg.reject();
    // The wait runs the event loop well past 300 ms, so a timer still pending after the close
    // would have fired by now.
    QTest::qWait(450);
    EXPECT_TRUE(guides.isEmpty());
}

// Guide 58 of the album options comes once the dialog is up, 300 ms after it shows, not while it
// is being made; a dialog closed before then brings none.
TEST_F(PhotoExchange, AlbumOptionsGuideComesAfterTheDialogShows) {
    installed = {1};
    QElapsedTimer sinceShown;
    qint64 shownAfter = -1;
    bool dialogUp = false;
    programServices.guideShown = [&](int n, bool) {
        guides << n;
        if (sinceShown.isValid()) shownAfter = sinceShown.elapsed();
        // The callback is given only the guide's number, so the dialog is looked for among the
        // top-level windows to show that it was already visible.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<t4::TkoujisysintyoumakeDlg*>(w) && w->isVisible()) dialogUp = true;
    };
    {
        t4::TkoujisysintyoumakeDlg d(ex);
        EXPECT_TRUE(guides.isEmpty());
        d.show();
        d.reject();
        QTest::qWait(450);
        EXPECT_TRUE(guides.isEmpty());
    }
    t4::TkoujisysintyoumakeDlg d(ex);
    // Started only for the second dialog; the first was closed before its delay ended and has been
    // destroyed by now.
    sinceShown.start();
    d.show();
    QTRY_COMPARE_WITH_TIMEOUT(guides, QList<int>{58}, 3000);
    EXPECT_GE(shownAfter, 250);
    EXPECT_TRUE(dialogUp);
    d.reject();
    // The list covers both dialogs of this test, so only the presence of 1010 is checked, not the
    // whole list.
    EXPECT_TRUE(programServices.closedGuides.contains(1010));
}

// A row of the short-name table whose folder is not there when the dialog opens (a stick not
// plugged in) is not offered, and is kept in the table file when the dialog saves it; a row
// whose short name the grid now gives another folder goes.
TEST_F(PhotoExchange, ShortNamesOfAbsentFoldersStayInTheTable) {
    addThreePhotos();
    const QString tableFile = ledger.torikomifilesfolder + QStringLiteral("/table.txt");
    const QString stick = tmp.path() + QStringLiteral("/usb/写真");
    t4::excel::ShortNames before;
    // The two lists run in parallel, entry i of both forming one row. Of the three folders only
    // the last is there, so the grid offers one row.
    before.kanryakulist = {QStringLiteral("外付け"), QStringLiteral("古い"), QStringLiteral("写真")};
    before.dirlist = {stick, tmp.path() + QStringLiteral("/消えた"), tmp.path() + QStringLiteral("/写真")};
    ASSERT_TRUE(t4::excel::writeShortNames(tableFile, before));
    t4::TexcelDlg dlg(ex, tableFile);
    const QList<QStringList> rows = dlg.gridRows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].value(0), QStringLiteral("写真"));
    // The user gives 古い to another folder, which is there.
    QDir().mkpath(tmp.path() + QStringLiteral("/別"));
    // Row 1 is the empty row after the one offered. Its cells must already hold items, because
    // item() returns null for a cell that was never given one.
    dlg.sg->item(1, 0)->setText(QStringLiteral("古い"));
    dlg.sg->item(1, 1)->setText(tmp.path() + QStringLiteral("/別"));
    ASSERT_TRUE(dlg.save_tansyukudata()) << informations.join("|").toStdString();
    const t4::excel::ShortNames after = t4::excel::readShortNames(tableFile);
    // The grid's rows are written first and the kept ones after them. 外付け moves to the end with
    // its absent folder, while the old row of 古い is dropped because the grid now gives that name a
    // folder.
    EXPECT_EQ(after.kanryakulist, (QStringList{QStringLiteral("写真"), QStringLiteral("古い"), QStringLiteral("外付け")}));
    EXPECT_EQ(after.dirlist.value(2), stick);
    EXPECT_EQ(after.dirlist.value(1), tmp.path() + QStringLiteral("/別"));
    dlg.reject();
}

// The album options asked for while one is open tell their box first and open all the same.
TEST_F(PhotoExchange, SecondAlbumOptionsDialogIsToldAndOpensAnyway) {
    addThreePhotos();
    installed = {1};
    // For this scope the program's messages go to the fixture's dialogs, which note them in boxes.
    const t4::ScopedProgramDialogs programBoxes(&dialogs);
    QStringList shown;
    programServices.answerDialog = [&](QDialog& d) {
        shown << QString::fromLatin1(d.metaObject()->className());
        return int(QDialog::Rejected);
    };
    {
        // Holding the slot for this kind of dialog has the same effect as having one open, without
        // showing any. It is released at the end of the block, so the second call below brings no
        // box.
        const t4::OneAtATime held(t4::dialog_kind<t4::TkoujisysintyoumakeDlg>());
        t4::photobtn11MouseDown(ex, nullptr);
    }
    EXPECT_EQ(boxes, QStringList{"error #3921"});
    EXPECT_EQ(shown, QStringList{"t4::TkoujisysintyoumakeDlg"});
    boxes.clear();
    t4::photobtn11MouseDown(ex, nullptr);
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_EQ(normalInput, 2);
}

TEST_F(PhotoExchange, AlbumExportNeedsPhotosAndASavedLedger) {
    ModalAnswerer boxes({});
    t4::photobtn11MouseDown(ex, nullptr);
    addThreePhotos();
    ledger.mototyoufilename.clear();
    t4::photobtn11MouseDown(ex, nullptr);
    // The ledger's file name is still empty here, yet the box is the one about tree editing, so
    // that check comes before the one for a saved ledger.
    ex.treeEditing = [] { return true; };
    t4::photobtn11MouseDown(ex, nullptr);
    ASSERT_EQ(boxes.seen.size(), 3u);
    EXPECT_EQ(boxes.seen[0], QStringLiteral("＜写真データ入力＞サブ画面には一枚も写真が貼り付けてありません。"));
    EXPECT_EQ(boxes.seen[1], QStringLiteral("【成果元帳保存】メニューをクリックしてデータを保存してから再度このボタンをクリックして下さい。"));
    EXPECT_TRUE(boxes.seen[2].startsWith(QStringLiteral("ツリー編集中はこの操作は無効です。")));
    EXPECT_EQ(normalInput, 2);  // not after the tree-edit refusal
}

TEST_F(PhotoExchange, SpreadsheetRoundTripReplacesTheAlbumFromTheSavedWorkbook) {
    addThreePhotos();
    ProgressWatch progress;
    QString workbook;
    // This counter hides the fixture's member of the same name within the test.
    int dialogs = 0;
    programServices.answerDialog = [&](QDialog& dialog) {
        QDialog* d = &dialog;
        ++dialogs;
        // The exchange shows two dialogs in turn through this one callback: the first makes the
        // workbook, the second waits for the user to finish with it. The type of the dialog tells
        // which step it is.
        if (auto* dlg = qobject_cast<t4::TexcelDlg*>(d)) {
            // The folder of the photos is offered with its last name.
            EXPECT_EQ(dlg->gridRows().value(0), (QStringList{"写真", t4::shorten_userfolderpath(tmp.path() + "/写真")}));
            dlg->excelButtonClick();
            return dlg->result();
        }
        auto* form = qobject_cast<t4::Texcel2Form*>(d);
        EXPECT_NE(form, nullptr);
        workbook = form->session.workbook;
        // The user changes a title in the spreadsheet program and saves.
        t4::xlsx::Sheet cells;
        EXPECT_TRUE(t4::xlsx::readFirstSheet(workbook, cells));
        QList<QStringList> rows = cells.rows(16);
        // One heading row and three photos. Photo n is therefore rows[n], so rows[2][3] is the
        // title of the second photo.
        EXPECT_EQ(rows.size(), 4);
        rows[2][3] = QStringLiteral("手直し後");
        EXPECT_TRUE(t4::xlsx::writeTextSheet(workbook, rows));
        QFile f(workbook);
        f.open(QIODevice::ReadWrite);
        // The file time is moved five seconds ahead so the workbook counts as saved. The rewrite
        // may follow the export too closely for the times to differ, and a workbook that looks
        // unsaved brings a question first.
        f.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime);
        f.close();
        form->kanryouButtonClick();
        return form->result();
    };
    t4::run_excel_exchange(ex, nullptr);
    EXPECT_EQ(dialogs, 2);
    EXPECT_EQ(opened, QStringList{workbook});
    // The export and the read-back each show their progress up to the end.
    ASSERT_GE(progress.seen.size(), 2) << progress.seen.join(u'/').toStdString();
    EXPECT_EQ(progress.seen.first(), QStringLiteral("　　　　　　　　　　　　Excelへ工事写真帳データ転送中 100"));
    EXPECT_TRUE(progress.seen.last().startsWith(QStringLiteral("　　　　　　　　　　　工事写真帳へExcelデータ取込み中")));
    EXPECT_EQ(redrawn, 1);
    EXPECT_EQ(ledger.photos.sdata(2)->title, QStringLiteral("手直し後"));
    EXPECT_EQ(ledger.photos.sdatasuu, 6);  // a whole page of photos and an empty page after it
    // Told what changed, through the program's dialogs, after the album was redrawn.
    ASSERT_EQ(informations.size(), 1);
    // The count noted with the message is 1, so the redraw had already taken place when the user
    // was told.
    EXPECT_EQ(redrawnBeforeInformation, QList<int>{1});
    EXPECT_TRUE(informations[0].contains(QStringLiteral("データが変わった写真　　1 枚"))) << informations[0].toStdString();
    EXPECT_TRUE(informations[0].contains(QStringLiteral("1 ページ → 2 ページ"))) << informations[0].toStdString();
    EXPECT_TRUE(QFileInfo::exists(t4::userdatafolder + "/seikamototyou1.xlsx"));
    EXPECT_EQ(QDir(ledger.datafolder + "/成果元帳バックアップ").entryList(QDir::Files).size(), 1);
    EXPECT_TRUE(QFileInfo::exists(ledger.torikomifilesfolder + "/写真保存場所簡略表現.txt"));
    EXPECT_TRUE(failures.isEmpty()) << failures.join("\n").toStdString();
}

TEST_F(PhotoExchange, AFailingRowKeepsTheControlWindowOpenAndTheAlbumAsItWas) {
    addThreePhotos();
    programServices.answerDialog = [&](QDialog& dialog) {
        QDialog* d = &dialog;
        if (auto* dlg = qobject_cast<t4::TexcelDlg*>(d)) {
            dlg->excelButtonClick();
            return dlg->result();
        }
        auto* form = static_cast<t4::Texcel2Form*>(d);
        t4::xlsx::Sheet cells;
        t4::xlsx::readFirstSheet(form->session.workbook, cells);
        QList<QStringList> rows = cells.rows(16);
        rows[3][6] = QStringLiteral("工事中");
        t4::xlsx::writeTextSheet(form->session.workbook, rows);
        answers = {true};  // read the workbook although it looks unsaved
        {
            ModalAnswerer boxes({});
            form->kanryouButtonClick();
            EXPECT_EQ(boxes.seen.size(), 1u);
            if (!boxes.seen.empty()) {
                EXPECT_TRUE(boxes.seen[0].startsWith(QStringLiteral("4行の 写真大分類")));
            }
        }
        EXPECT_NE(form->result(), QDialog::Accepted);
        // The failed read leaves the window open, so it has to be cancelled here for the exchange
        // to end.
        form->CancelBtnClick();
        return form->result();
    };
    const QString before = ledger.photos.sdata(1)->title;
    t4::run_excel_exchange(ex, nullptr);
    EXPECT_EQ(redrawn, 0);
    EXPECT_EQ(ledger.photos.sdata(1)->title, before);
    // Still three records: a read-back that goes through would have left six, with an empty page
    // added.
    EXPECT_EQ(ledger.photos.sdatasuu, 3);
    EXPECT_TRUE(QFileInfo::exists(t4::userdatafolder + "/syasintyoucancel2.xlsx"));
    // No backup folder exists, which shows that the row was refused before the album was about to
    // be replaced.
    EXPECT_FALSE(QDir(ledger.datafolder + "/成果元帳バックアップ").exists());
}

// The read-back files the photos in the tree it found: empty folders, expansion and node numbers
// stay; a folder the sheet needs is added at the end of its parent, after the user was told.
TEST_F(PhotoExchange, ReadBackKeepsEveryFolderOfTheTreeAndNamesTheFoldersItAdds) {
    ledger.tree.tuika_initialtree(services);
    t4::TreeNode* root = ledger.tree.roots().front().get();
    t4::TreeNode* sekou = nullptr;
    for (const auto& c : root->children())
        if (c->text == "施工状況写真") sekou = c.get();
    ASSERT_NE(sekou, nullptr);
    t4::TreeNode* bougo = ledger.tree.addChild(sekou, "防護柵工");
    ledger.tree.addChild(nullptr, "測量");
    root->expanded = true;
    sekou->expanded = true;
    ASSERT_TRUE(ledger.photos.append_page());
    QDir().mkpath(tmp.path() + "/写真");
    // Photos refer to their folder by its number in the whole tree, not by a pointer. Inserting a
    // folder ahead of this one would shift the number and leave the photos pointing elsewhere.
    const int bougoNo = ledger.tree.absoluteIndex(bougo);
    const int sekouNo = ledger.tree.absoluteIndex(sekou);
    for (int i = 1; i <= 3; ++i) {
        t4::tsdata* d = ledger.photos.sdata(i);
        d->flagXML = true;
        d->filename = deliverytest::makeJpeg(tmp.path() + QStringLiteral("/写真/p%1.jpg").arg(i), 32, 24, 0);
        d->title = QStringLiteral("設置状況%1").arg(i);
        d->daibunrui = "工事";
        d->kubun = "施工状況写真";
        d->satueibi = 39600 + i;
        d->kousyuno = bougoNo;
    }
    ledger.tree.treeUpdatedisplay(services);
    const QStringList before = ledger.tree.treeText();
    const int folders = ledger.tree.count();

    // First a sheet the user changed only in a title: the tree is the same, nothing is asked.
    // Then one that moves photo 3 to a work type the tree does not have.
    for (const bool newKousyu : {false, true}) {
        programServices.answerDialog = [&](QDialog& dialog) {
            QDialog* d = &dialog;
            if (auto* dlg = qobject_cast<t4::TexcelDlg*>(d)) {
                dlg->excelButtonClick();
                return dlg->result();
            }
            auto* form = static_cast<t4::Texcel2Form*>(d);
            t4::xlsx::Sheet sheet;
            EXPECT_TRUE(t4::xlsx::readFirstSheet(form->session.workbook, sheet));
            QList<QStringList> rows = sheet.rows(16);
            rows[1][3] = QStringLiteral("手直し後");
            if (newKousyu) rows[3][8] = QStringLiteral("区画線工");
            EXPECT_TRUE(t4::xlsx::writeTextSheet(form->session.workbook, rows));
            QFile f(form->session.workbook);
            f.open(QIODevice::ReadWrite);
            f.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime);
            f.close();
            // Set anew on each pass. The first pass asks nothing and leaves the answer unused; the
            // second needs it to agree to the new folder.
            answers = {true};
            form->kanryouButtonClick();
            return form->result();
        };
        questions.clear();
        t4::run_excel_exchange(ex, nullptr);
        ASSERT_EQ(ledger.photos.sdata(1)->title, QStringLiteral("手直し後"));
        if (!newKousyu) {
            EXPECT_TRUE(questions.isEmpty()) << questions.join("\n").toStdString();
            EXPECT_EQ(ledger.tree.treeText(), before);
            EXPECT_EQ(ledger.tree.count(), folders);
        } else {
            ASSERT_EQ(questions.size(), 1);
            EXPECT_TRUE(questions[0].contains(QStringLiteral("工事■施工状況写真■区画線工"))) << questions[0].toStdString();
            QStringList expected = before;
            // The tabs give the depth in the tree. The new folder comes right after 防護柵工, the only
            // child until now, and so is the last child of 施工状況写真; the top-level folder 測量 stays
            // behind it.
            expected.insert(before.indexOf("\t\t防護柵工") + 1, "\t\t区画線工");
            EXPECT_EQ(ledger.tree.treeText(), expected);
        }
        EXPECT_TRUE(ledger.tree.nodeAt(0)->expanded);
        ASSERT_EQ(ledger.tree.nodeAt(sekouNo)->text, "施工状況写真");
        EXPECT_TRUE(ledger.tree.nodeAt(sekouNo)->expanded);
        // The number taken before the exchange must still be right, since the new folder was added
        // after this one.
        EXPECT_EQ(ledger.photos.sdata(1)->kousyuno, bougoNo);
        EXPECT_EQ(ledger.photos.sdata(2)->kousyuno, bougoNo);
        const t4::TreeNode* third = ledger.tree.nodeAt(ledger.photos.sdata(3)->kousyuno);
        ASSERT_NE(third, nullptr);
        EXPECT_EQ(third->text, newKousyu ? "区画線工" : "防護柵工");
        EXPECT_EQ(third->parent(), ledger.tree.nodeAt(sekouNo));
        // Every 写真区分 folder of the first tree is still there, empty ones included.
        for (const QString& kubun : t4::syasinkubunList8()) EXPECT_TRUE(before.contains("\t" + kubun)) << kubun.toStdString();
        for (const QString& line : before) EXPECT_TRUE(ledger.tree.treeText().contains(line)) << line.toStdString();
        EXPECT_TRUE(failures.isEmpty()) << failures.join("\n").toStdString();
    }
}

// The question before a read-back that would drop a record without its photo file: the title
// bar's X and Esc leave it up, and いいえ keeps the album, that record's texts included.
TEST_F(PhotoExchange, ClosingTheDropQuestionByXOrEscKeepsTheAlbum) {
    addThreePhotos();
    ASSERT_TRUE(ledger.photos.append_page());
    // Three photos fill the first page, so record 4 is the first of the page just appended.
    // Records 5 and 6 stay empty and are not counted in the question, which speaks of one record.
    t4::tsdata& planned = *ledger.photos.sdata(4);
    planned.filename = tmp.path() + "/prog/blank.jpg";
    planned.title = QStringLiteral("床掘り予定");
    planned.satueikasyo = QStringLiteral("No.5");
    const int records = ledger.photos.sdatasuu;
    // Shows actual message boxes, which the test needs because the fixture's recorder has no
    // window to close or send keys to.
    t4::StandardDialogs standard({}, t4::kMainTitle);
    QString asked;
    bool stayed = false;
    programServices.answerDialog = [&](QDialog& dialog) {
        if (auto* dlg = qobject_cast<t4::TexcelDlg*>(&dialog)) {
            dlg->excelButtonClick();
            return dlg->result();
        }
        auto* form = static_cast<t4::Texcel2Form*>(&dialog);
        QFile f(form->session.workbook);
        f.open(QIODevice::ReadWrite);
        f.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime);
        f.close();
        {
            const t4::ScopedProgramDialogs real(&standard);
            ModalAnswerer box({[&](QWidget* w) {
                // As read, the lines the box breaks joined again.
                if (auto* mb = qobject_cast<QMessageBox*>(w)) asked = mb->text().remove(QLatin1Char('\n'));
                // Closing the native window takes the same way as the X in the title bar. The
                // events are processed before Esc is sent, so each attempt has its effect before
                // the next one.
                w->windowHandle()->close();
                QApplication::processEvents();
                // A key press goes to the widget with the focus, as it would from the keyboard,
                // and to the box itself if none has it.
                QWidget* to = w->focusWidget() ? w->focusWidget() : w;
                QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QApplication::sendEvent(to, &esc);
                QApplication::processEvents();
                // Noted before いいえ is clicked, as the box must still be the active modal window
                // after both attempts. The click is then needed to end its modal loop.
                stayed = w->isVisible() && QApplication::activeModalWidget() == w;
                ModalAnswerer::click(w, QStringLiteral("いいえ"));
            }});
            form->kanryouButtonClick();
            EXPECT_EQ(box.unexpected, 0);
        }
        EXPECT_NE(form->result(), QDialog::Accepted);
        form->CancelBtnClick();
        return form->result();
    };
    t4::run_excel_exchange(ex, nullptr);
    EXPECT_TRUE(asked.contains(QStringLiteral("写真ファイルの無いデータ 1 件（うち文字の入力されたもの 1 件）"))) << asked.toStdString();
    EXPECT_TRUE(stayed);
    EXPECT_EQ(redrawn, 0);
    EXPECT_EQ(ledger.photos.sdatasuu, records);
    EXPECT_EQ(ledger.photos.sdata(4)->title, QStringLiteral("床掘り予定"));
    EXPECT_EQ(ledger.photos.sdata(4)->satueikasyo, QStringLiteral("No.5"));
    EXPECT_FALSE(QDir(ledger.datafolder + "/成果元帳バックアップ").exists());
    EXPECT_TRUE(failures.isEmpty()) << failures.join("\n").toStdString();
}

// The Excel windows and the exchange's progress windows asked for while one of their kind is
// open tell their box first, and the exchange goes its way.
TEST_F(PhotoExchange, SecondExcelWindowOrProgressIsToldAndTheExchangeGoesOn) {
    addThreePhotos();
    const t4::ScopedProgramDialogs programBoxes(&dialogs);
    QStringList shown;
    programServices.answerDialog = [&](QDialog& d) {
        shown << QString::fromLatin1(d.metaObject()->className());
        return int(QDialog::Rejected);
    };
    {
        // Only the slot of the first Excel window is held, and the dialog is then rejected, so
        // this half ends before any progress window is needed.
        const t4::OneAtATime held(t4::dialog_kind<t4::TexcelDlg>());
        t4::run_excel_exchange(ex, nullptr);
    }
    EXPECT_EQ(boxes, QStringList{"error #4322"});
    EXPECT_EQ(shown, QStringList{"t4::TexcelDlg"});

    boxes.clear();
    shown.clear();
    programServices.answerDialog = [&](QDialog& dialog) {
        shown << QString::fromLatin1(dialog.metaObject()->className());
        if (auto* dlg = qobject_cast<t4::TexcelDlg*>(&dialog)) {
            dlg->excelButtonClick();
            return dlg->result();
        }
        auto* form = static_cast<t4::Texcel2Form*>(&dialog);
        const t4::TprinttyuuForm other;  // a progress window still about at the read-back
        answers = {true};                // read the workbook although it looks unsaved
        form->kanryouButtonClick();
        return form->result();
    };
    {
        // Now the second window's slot is held instead, so the first opens without a box and the
        // exchange can run to its end.
        const t4::OneAtATime held(t4::dialog_kind<t4::Texcel2Form>());
        const t4::TprinttyuuForm other;  // and at the export
        t4::run_excel_exchange(ex, nullptr);
    }
    // #4322 serves both Excel windows, as the first half received it for TexcelDlg; #9333 belongs
    // to the progress windows and comes twice. The single redraw below shows that the read-back
    // was still completed.
    EXPECT_EQ(boxes, (QStringList{"error #4322", "error #9333", "error #9333"}));
    EXPECT_EQ(shown, (QStringList{"t4::TexcelDlg", "t4::Texcel2Form"}));
    EXPECT_EQ(redrawn, 1);
}
