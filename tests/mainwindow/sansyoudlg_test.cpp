// The folder picker "参照": every activation takes the tree back to the start folder, so after a
// message box of its own the choice made before it is gone.
#include "commonui/foldertree.h"
#include "mainwindow/sansyoudlg.h"
#include "scripteddialogs.h"
#include "testsupport.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>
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

// Each picker starts at the folder it was made with; one made with none starts at the default
// place, whatever pickers came before it.
TEST_F(FolderPicker, EachPickerStartsAtItsOwnFolder) {
    testsupport::ScriptedDialogs boxes;
    struct Case {
        QString folder, shown;
    } cases[] = {{start(), start()}, {other(), other()}, {QString(), default_picker_folder()}, {start(), start()}};
    for (const Case& c : cases) {
        TsansyouDlg dlg(boxes, nullptr, c.folder);
        dlg.show();
        dlg.activateWindow();
        settle([&] { return dlg.isActiveWindow(); });
        ASSERT_TRUE(dlg.isActiveWindow());
        EXPECT_EQ(dlg.Edit2->text(), QDir::cleanPath(c.shown)) << c.folder.toStdString();
    }
    EXPECT_TRUE(boxes.infos.isEmpty());
}

}  // namespace
