/*
 * Tests the dialog that lists missing photos and takes a corrected folder, and the dialog that
 * shows missing linked files. A chosen folder passes through two steps: sgEditButtonClick asks for
 * it and starts Timer1, and Timer1Timer checks it and either stores a substitution pair in the
 * ledger state or refuses it. The tests call both steps themselves and replace the folder dialog
 * by the chooseFolder hook. Functions that run a dialog modally are answered by a ModalAnswerer,
 * which has to exist before the call because the call returns only after the dialog is closed.
 */
#include "common/oneatatime.h"
#include "common/paths.h"
#include "ledger/work.h"
#include "common/settings.h"
#include "ledger/ledgerservices.h"
#include "ledger/ledgerstate.h"
#include "modalanswerer.h"
#include "photoin/missingphotodlg.h"
#include "photoinhostfixture.h"
#include "photoin/sourceform.h"
#include "testsupport.h"
#include "scripteddialogs.h"

#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace t4;
using testsupport::TempDir;

namespace {

// Photo a.jpg is recorded under X but lies under Y with the same folders below, so a correction
// can succeed; b.jpg has no file at all. The list entries are written as page#path.
struct MissingFixture {
    TempDir d;
    Work work;
    LedgerState& st = work.st();
    testsupport::BoxCalls svcBoxes;  // the services' boxes
    LedgerServices svc;
    TestPhotoinHost pin{&work, &svc};
    QStringList& infos = pin.dialogs.infos;
    MissingFixture() {
        setup_program_paths();
        svc.dialogs = &svcBoxes;
        svcBoxes.onInformation = [this](const QString& s) { infos << s; };
        QDir().mkpath(d.file("Y/2019/site"));
        testsupport::writeBytes(d.file("Y/2019/site/a.jpg"), "jpeg");
        st.missingphotolist << "3#" + d.file("X/2019/site/a.jpg") << "-10000#" + d.file("X/old/b.jpg");
    }
};

// A cell without an item reads as an empty text, so unused rows can be asked for too.
QString cell(QTableWidget* t, int r, int c) { return t->item(r, c) ? t->item(r, c)->text() : QString(); }

}  // namespace

TEST(MissingPhotoDialog, ListsTheMissingPhotos) {
    MissingFixture fx;
    Tsyasingazou_findnewDlg dlg(fx.pin.host, fx.st);
    dlg.show();
    EXPECT_EQ(cell(dlg.sg0, 1, 3), QString("この写真の保存場所"));
    EXPECT_EQ(cell(dlg.sg, 0, 0), QString("3"));
    EXPECT_EQ(cell(dlg.sg, 0, 1), QString("a.jpg"));
    EXPECT_EQ(cell(dlg.sg, 0, 2), fx.d.file("X/2019/site"));
    EXPECT_EQ(cell(dlg.sg, 1, 0), QString("Album"));
    // The grid has 100 rows even for two entries; the rows below the list stay empty.
    EXPECT_EQ(dlg.sg->rowCount(), 100);
    EXPECT_NE(dlg.sg->cellWidget(0, 3)->findChild<QToolButton*>(), nullptr);
    EXPECT_TRUE(dlg.Memo1->toPlainText().startsWith("只今この成果元帳ファイルを開きましたが"));
}

TEST(MissingPhotoDialog, GridGrowsToAThousandRowsAtMost) {
    MissingFixture fx;
    fx.st.missingphotolist.clear();
    // Five more than fit: the rows run from p0.jpg to p999.jpg, and the rest is left out.
    for (int i = 0; i < 1005; ++i) fx.st.missingphotolist << QString("1#/x/p%1.jpg").arg(i);
    Tsyasingazou_findnewDlg dlg(fx.pin.host, fx.st);
    dlg.show();
    EXPECT_EQ(dlg.sg->rowCount(), 1000);
    EXPECT_EQ(cell(dlg.sg, 999, 1), QString("p999.jpg"));
}

TEST(MissingPhotoDialog, CorrectedFolderAddsTheSubstitutionPair) {
    MissingFixture fx;
    Tsyasingazou_findnewDlg dlg(fx.pin.host, fx.st);
    QString offered;
    dlg.chooseFolder = [&](const QString& start, QString& chosen) {
        offered = start;
        chosen = fx.d.file("Y/2019/site");
        return true;
    };
    // Emptied first, so that the folder read back below must have been stored by this click.
    write_setting("環境", "参照画面２", "");
    dlg.show();
    dlg.sgEditButtonClick(0);
    EXPECT_TRUE(dlg.Timer1->isActive());
    EXPECT_EQ(read_setting("環境", "参照画面２", ""), fx.d.file("Y/2019/site"));
    // Called directly instead of waiting for the timer. The shared end 2019/site is cut from both
    // folders, which leaves the pair X/ and Y/ and so also serves other photos below X/.
    dlg.Timer1Timer();
    EXPECT_EQ(fx.st.yomikae_oldlist, QStringList{fx.d.file("X/")});
    EXPECT_EQ(fx.st.yomikae_newlist, QStringList{fx.d.file("Y/")});
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    ASSERT_EQ(fx.infos.size(), 1);
    EXPECT_TRUE(fx.infos[0].startsWith("今入力したデータに基づき"));
    EXPECT_TRUE(fx.infos[0].endsWith("\r③本ソフトを一旦終了した後、再度起動し、この成果元帳を開き直します。"));
}

// The folder dialog of a row asked for while one is open tells "error #6633" first, as the photo
// lists do for theirs, and is shown all the same.
TEST(MissingPhotoDialog, FolderDialogAskedWhileOneIsOpenIsToldAndShown) {
    MissingFixture fx;
    Tsyasingazou_findnewDlg dlg(fx.pin.host, fx.st);
    int asked = 0;
    // Returning false is a cancelled folder dialog; the counter shows that it was asked for all
    // the same.
    dlg.chooseFolder = [&](const QString&, QString&) { return ++asked, false; };
    dlg.show();
    {
        const OneAtATime held(dialog_kind<Tsansyou2Dlg>());
        dlg.sgEditButtonClick(0);
    }
    EXPECT_EQ(fx.infos, QStringList{"error #6633"});
    EXPECT_EQ(asked, 1);
    fx.infos.clear();
    dlg.sgEditButtonClick(0);
    EXPECT_TRUE(fx.infos.isEmpty());
    EXPECT_EQ(asked, 2);
}

TEST(MissingPhotoDialog, FolderWithoutThePhotoIsRefused) {
    MissingFixture fx;
    Tsyasingazou_findnewDlg dlg(fx.pin.host, fx.st);
    dlg.chooseFolder = [&](const QString&, QString& chosen) {
        // The folder exists, but a.jpg lies one level deeper, in site, so the check has to look
        // for the file itself.
        chosen = fx.d.file("Y/2019");
        return true;
    };
    dlg.show();
    dlg.sgEditButtonClick(0);
    dlg.Timer1Timer();
    EXPECT_EQ(fx.infos, QStringList{"修正した保存場所にこの写真は存在しません。"});
    EXPECT_TRUE(fx.st.yomikae_oldlist.isEmpty());
    EXPECT_TRUE(dlg.isVisible());
    // The refused folder stays in its cell and the dialog stays open, so the entry can be
    // corrected.
    EXPECT_EQ(cell(dlg.sg, 0, 3), fx.d.file("Y/2019"));
    // A row past the list does nothing.
    dlg.sgEditButtonClick(5);
    EXPECT_FALSE(dlg.Timer1->isActive());
}

TEST(MissingPhotoDialog, HoverShowsTheFullTextOfNameAndFolderCells) {
    MissingFixture fx;
    Tsyasingazou_findnewDlg dlg(fx.pin.host, fx.st);
    dlg.show();
    ASSERT_NE(hintForm2, nullptr);
    const QRect folderCell = dlg.sg->visualRect(dlg.sg->model()->index(0, 2));
    // The hover is simulated with the centre of a cell. Column 2 shows the whole folder behind one
    // blank, whereas the page column and rows without a photo hide the hint.
    dlg.sgMouseMove(folderCell.center());
    EXPECT_TRUE(hintForm2->isVisible());
    EXPECT_EQ(hintForm2->Label1->text(), " " + fx.d.file("X/2019/site"));
    dlg.sgMouseMove(dlg.sg->visualRect(dlg.sg->model()->index(0, 0)).center());
    EXPECT_FALSE(hintForm2->isVisible());
    dlg.sgMouseMove(dlg.sg->visualRect(dlg.sg->model()->index(5, 1)).center());  // below the list
    EXPECT_FALSE(hintForm2->isVisible());
    dlg.close();
    // The hint window lives as long as the dialog is open; after that the global pointer is null
    // and has to be tested before use.
    EXPECT_EQ(hintForm2, nullptr);
}

TEST(MissingPhotoDialog, ClosingAnswersTwo) {
    MissingFixture fx;
    testsupport::ModalAnswerer answer({[](QWidget* w) { testsupport::ModalAnswerer::click(w, "閉じる"); }});
    EXPECT_EQ(show_syasingazou_findnewdlg(fx.pin.host, nullptr, fx.st), 2);
    EXPECT_EQ(answer.seen.size(), 1u);
}

TEST(LinkedFileDialog, ShowsAndPrintsTheLinkedFiles) {
    MissingFixture fx;
    fx.st.linkedfilelist.lines = {"《写真》", "/a/b.jpg"};
    QStringList printed;
    int starty = 0;
    // The hook keeps the lines and the start position instead of printing them.
    fx.pin.host.printstringlist = [&](const QStringList& l, int y) {
        printed = l;
        starty = y;
    };
    testsupport::ModalAnswerer answer({[](QWidget* w) {
        EXPECT_EQ(w->findChild<QPlainTextEdit*>()->toPlainText(), QString("《写真》\n/a/b.jpg"));
        // Printing leaves the dialog open, so a second click is needed to end the modal call.
        testsupport::ModalAnswerer::click(w, "印刷");
        testsupport::ModalAnswerer::click(w, "次へ");
    }});
    show_fuzaidlg(fx.pin.host, nullptr, fx.st);
    EXPECT_EQ(answer.seen.size(), 1u);
    EXPECT_EQ(printed, fx.st.linkedfilelist.lines);
    EXPECT_EQ(starty, 5);
}

// Either dialog asked for while one of its kind is open tells its box first and opens anyway.
TEST(MissingPhotoDialog, SecondDialogOfAKindIsToldAndShown) {
    MissingFixture fx;
    fx.st.linkedfilelist.lines = {"《写真》", "/a/b.jpg"};
    struct Case {
        const char* name;
        DialogKind& kind;
        std::function<void()> open;
        QString box;
    };
    const Case cases[] = {
        {"missing photos", dialog_kind<Tsyasingazou_findnewDlg>(),
         [&] { show_syasingazou_findnewdlg(fx.pin.host, nullptr, fx.st); }, "error #4322-15"},
        {"missing linked files", dialog_kind<TfuzaiDlg>(), [&] { show_fuzaidlg(fx.pin.host, nullptr, fx.st); },
         "error #5655"},
    };
    for (const Case& c : cases) {
        fx.pin.dialogs.plains.clear();
        // Rejects whichever of the two dialogs opens, so one answer serves both cases.
        testsupport::ModalAnswerer answer({[](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); }});
        {
            const OneAtATime held(c.kind);
            c.open();
        }
        EXPECT_EQ(fx.pin.dialogs.plains, QStringList{c.box}) << c.name;
        // One dialog seen means that the box was a notice and did not keep the dialog from
        // opening.
        EXPECT_EQ(answer.seen.size(), 1u) << c.name;
        EXPECT_EQ(answer.unexpected, 0) << c.name;
    }
}
