// The folder picker "参照": every activation takes the tree back to the start folder, so after a
// message box of its own the choice made before it is gone.
#include "common/paths.h"
#include "commonui/foldermodel.h"
#include "commonui/foldertree.h"
#include "deliveryui/creationcontext.h"
#include "mainwindow/hozonbasyodlg.h"
#include "mainwindow/sansyoudlg.h"
#include "modalanswerer.h"
#include "photoworkfixture.h"
#include "scripteddialogs.h"
#include "testsupport.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStorageInfo>
#include <QThread>
#include <QTreeView>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

using namespace t4;

namespace {

// The boxes are real modal windows that close themselves, so the picker loses activation while
// one is shown; the window it came from is activated again afterwards, as a window manager does.
class ShownBoxes : public testsupport::ScriptedDialogs {
public:
    void information(const QString& text) override {
        ScriptedDialogs::information(text);
        QWidget* before = QApplication::activeWindow();
        QMessageBox box(QMessageBox::Information, QStringLiteral("テッセル電子納品4"), text);
        QTimer::singleShot(50, &box, [&box] { box.accept(); });
        box.exec();
        if (before) before->activateWindow();
    }
};

class FolderPicker : public ::testing::Test {
protected:
    void SetUp() override {
        QDir().mkpath(start());
        QDir().mkpath(other());
    }
    QString start() const { return tmp_.path() + QStringLiteral("/電子成果"); }
    QString other() const { return tmp_.path() + QStringLiteral("/写真"); }
    static void settle(const std::function<bool()>& done) {
        for (int i = 0; i < 200 && !done(); ++i) {
            QApplication::processEvents();
            QThread::msleep(10);
        }
    }

    testsupport::TempDir tmp_;
};

TEST_F(FolderPicker, ActivationAfterItsOwnMessageGoesBackToTheStartFolder) {
    ShownBoxes boxes;
    TsansyouDlg dlg(boxes, nullptr, start());
    dlg.show();
    dlg.activateWindow();
    settle([&] { return dlg.isActiveWindow(); });
    ASSERT_TRUE(dlg.isActiveWindow());
    EXPECT_EQ(dlg.Edit2->text(), start());

    // A folder chosen, a name typed into the add panel but not added, then OK.
    ASSERT_TRUE(dlg.gotoFolder(other()));
    EXPECT_EQ(dlg.Edit2->text(), other());
    dlg.mkdirButtonClick();
    dlg.Edit1->setText(QStringLiteral("工事写真帳"));
    dlg.OKBtnClick();
    ASSERT_EQ(boxes.infos.size(), 1);
    EXPECT_TRUE(boxes.infos[0].startsWith(QStringLiteral("追加フォルダの所に入力されていますが、")));
    settle([&] { return dlg.isActiveWindow(); });
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.Edit2->text(), start());
    EXPECT_FALSE(QFileInfo::exists(other() + QStringLiteral("/工事写真帳")));
}

TEST_F(FolderPicker, AnyOtherWindowActivatedMeanwhileAlsoResetsTheChoice) {
    testsupport::ScriptedDialogs boxes;
    TsansyouDlg dlg(boxes, nullptr, start());
    dlg.show();
    dlg.activateWindow();
    settle([&] { return dlg.isActiveWindow(); });
    ASSERT_TRUE(dlg.gotoFolder(other()));
    QWidget elsewhere;
    elsewhere.show();
    elsewhere.activateWindow();
    settle([&] { return elsewhere.isActiveWindow(); });
    // Not active: the choice stands.
    EXPECT_EQ(dlg.Edit2->text(), other());
    dlg.activateWindow();
    settle([&] { return dlg.isActiveWindow(); });
    EXPECT_EQ(dlg.Edit2->text(), start());
}

// OK takes the chosen folder only while it is there: one removed or renamed since the tree
// listed it is named in the refusal and the picker stays open.
TEST_F(FolderPicker, AFolderGoneSinceTheTreeListedItIsRefusedByName) {
    const QString site = other() + QStringLiteral("/現場A");
    const struct Case {
        const char* what;
        std::function<void()> meanwhile;
        bool taken;
    } cases[] = {
        {"still there", [] {}, true},
        {"removed", [&] { QDir(site).removeRecursively(); }, false},
        {"renamed", [&] { QDir().rename(site, other() + QStringLiteral("/現場B")); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(other()).removeRecursively();
        QDir().mkpath(site);
        testsupport::ScriptedDialogs boxes;
        TsansyouDlg dlg(boxes, nullptr, start());
        dlg.show();
        ASSERT_TRUE(dlg.gotoFolder(site));
        c.meanwhile();
        dlg.OKBtnClick();
        EXPECT_EQ(dlg.result() == QDialog::Accepted, c.taken);
        EXPECT_EQ(dlg.isVisible(), !c.taken);
        if (c.taken) {
            EXPECT_TRUE(boxes.infos.isEmpty());
        } else {
            ASSERT_EQ(boxes.infos.size(), 1);
            EXPECT_TRUE(boxes.infos[0].endsWith(site)) << boxes.infos[0].toStdString();
        }
    }
}

// The start folder shows its sub-folders, as a desktop folder tree does, and no deeper.
TEST_F(FolderPicker, StartFolderOpensOneLevel) {
    QDir().mkpath(start() + QStringLiteral("/工区1/写真"));
    QDir().mkpath(start() + QStringLiteral("/工区2"));
    testsupport::ScriptedDialogs boxes;
    TsansyouDlg dlg(boxes, nullptr, start());
    auto* model = qobject_cast<t4::FolderTreeModel*>(dlg.ShellTreeView1->model());
    ASSERT_NE(model, nullptr);
    dlg.show();
    dlg.activateWindow();
    // The model loads in the background and sorts its rows: indexes are taken after it settled.
    settle([&] { return model->rowCount(model->index(start())) == 2; });
    const QModelIndex folder = model->index(start());
    ASSERT_EQ(model->rowCount(folder), 2);
    EXPECT_TRUE(dlg.ShellTreeView1->isExpanded(folder));
    const QModelIndex child = model->index(start() + QStringLiteral("/工区1"));
    EXPECT_FALSE(dlg.ShellTreeView1->isExpanded(child));
    EXPECT_TRUE(dlg.ShellTreeView1->visualRect(child).isValid());
    EXPECT_EQ(dlg.ShellTreeView1->currentIndex(), folder);
}

// The pickers of a run start at the root of the program folder's drive until the design-work
// delivery dialog looks for its target; from then on at the open work's 電子成果 folder, and with
// no folder shown while that folder does not exist.
TEST_F(FolderPicker, StartFolderOfTheRun) {
    const QString root = QStorageInfo(tmp_.path()).rootPath();
    QString seika;
    FolderPickerStart run([this] { return tmp_.path(); }, [&seika] { return seika; });
    EXPECT_EQ(run.start(), FolderPickerStart::Start::programDrive);
    testsupport::ScriptedDialogs boxes;
    const struct Case {
        bool design;         // the design-work delivery dialog opens this picker
        QString seika;       // the open work's 電子成果 folder
        QString caller;      // the caller's own start folder
        QString shown;
    } cases[] = {
        {false, start(), QString(), root},
        {false, start(), other(), other()},
        {true, start(), QString(), start()},
        {false, start(), QString(), start()},
        {false, other(), QString(), other()},
        {false, tmp_.path() + QStringLiteral("/なし"), QString(), QString()},
    };
    for (const Case& c : cases) {
        seika = c.seika;
        if (c.design) run.keepDeliveryFolder();
        TsansyouDlg dlg(boxes, nullptr, run.folder(c.caller));
        dlg.show();
        dlg.activateWindow();
        settle([&] { return dlg.isActiveWindow(); });
        ASSERT_TRUE(dlg.isActiveWindow());
        EXPECT_EQ(dlg.Edit2->text(), c.shown.isEmpty() ? QString() : QDir::cleanPath(c.shown)) << c.seika.toStdString();
    }
    EXPECT_EQ(run.start(), FolderPickerStart::Start::deliveryFolder);
    EXPECT_TRUE(boxes.infos.isEmpty());
}

// In save-place mode the picker moves on, 300 ms after showing, to the standard folder (the
// Documents folder while none is set), and only when that folder exists.
TEST_F(FolderPicker, SavePlaceModeMovesToTheStandardFolderOnlyWhenItExists) {
    const QString oldDocuments = documentsfolder;
    const struct {
        QString documents, shown;
    } cases[] = {{other(), other()}, {tmp_.path() + QStringLiteral("/なし"), start()}};
    for (const auto& c : cases) {
        documentsfolder = c.documents;
        testsupport::ScriptedDialogs boxes;
        TsansyouDlg dlg(boxes, nullptr, start());
        dlg.flaghozonbasyo = true;
        dlg.show();
        dlg.activateWindow();
        settle([&] { return dlg.mkdirButton->isVisible(); });
        ASSERT_TRUE(dlg.mkdirButton->isVisible());
        EXPECT_EQ(dlg.Edit2->text(), QDir::cleanPath(c.shown)) << c.documents.toStdString();
    }
    documentsfolder = oldDocuments;
}

// Through the window: once the design-work delivery dialog has opened its picker, the pickers the
// screens open (the import's parent folder, say) start at the work's 電子成果 folder.
class PickerRunTest : public PhotoWorkFixture {};

// The work-name dialog's 参照 on a folder removed since it was listed: refused, so neither the
// place nor the work's name comes from it.
TEST_F(PickerRunTest, TheWorkNameDialogTakesNoNameFromAFolderGoneMeanwhile) {
    const QString site = tmp_.path() + QStringLiteral("/写真/現場A");
    QDir().mkpath(site);
    testsupport::ScriptedDialogs boxes;
    const FolderPickerStart pickerStart([this] { return prog_; }, nullptr);
    ThozonbasyoDlg d(1, prog_, boxes, pickerStart);
    d.show();
    int pickers = 0;
    testsupport::ModalAnswerer answer({[&](QWidget* w) {
        auto* picker = qobject_cast<TsansyouDlg*>(w);
        ASSERT_NE(picker, nullptr);
        ++pickers;
        // Chosen after the standard folder's move, then removed before OK.
        QTimer::singleShot(400, picker, [&, picker] {
            picker->gotoFolder(site);
            QDir(site).removeRecursively();
            picker->OKBtn->click();
            picker->CancelBtn->click();
        });
    }});
    d.sansyouButton1->click();
    EXPECT_EQ(pickers, 1);
    ASSERT_EQ(boxes.infos.size(), 1);
    EXPECT_TRUE(boxes.infos[0].endsWith(site));
    EXPECT_TRUE(d.koujimeiEdit->text().isEmpty());
    EXPECT_FALSE(d.hozonbasyoEdit->text().contains(QStringLiteral("現場A"))) << d.hozonbasyoEdit->text().toStdString();
}

TEST_F(PickerRunTest, AfterTheDesignTargetEveryPickerStartsAtTheDeliveryFolder) {
    auto w = newWork(QStringLiteral("工事S"));
    const QString seika = w->work.st().seikafolder;
    ASSERT_FALSE(seika.isEmpty());
    QDir().mkpath(seika);
    QStringList shown;
    const std::function<void(TsansyouDlg*)> look = [&shown](TsansyouDlg* d) {
        shown << d->Edit2->text();
        d->CancelBtn->click();
    };
    ModalScript s;
    s.then<TsansyouDlg>(look).then<TsansyouDlg>(look).then<TsansyouDlg>(look);
    s.start();
    QString chosen;
    EXPECT_FALSE(w->programServices->pickFolder(w.get(), QString(), chosen));
    tdeliveryui_context ctx = w->creationContext(true);
    ctx.pick_folder(w.get(), QString(), &chosen);
    EXPECT_FALSE(w->programServices->pickFolder(w.get(), QString(), chosen));
    EXPECT_TRUE(s.done());
    EXPECT_EQ(shown, (QStringList{QStorageInfo(exefolder).rootPath(), seika, seika}));
    answers_ = {kResultNo};
    w->close();
}

}  // namespace
