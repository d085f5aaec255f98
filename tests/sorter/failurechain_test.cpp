// A failure inside the sorter's guarded routines comes out with their numbers in front, outermost
// first, ending with the first failure's own text.
#include "../sorterdata/recordingui.h"
#include "sorterdata/sortcommon.h"
#include "sorter/mojidraw.h"
#include "sorter/sorterforms.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <functional>
#include <gtest/gtest.h>

using namespace sorter;
using sortertest::RecordingUi;
using testsupport::TempDir;

namespace {

// Stands in for the user's screen and makes message, progress and beep calls fail. Boxes fail with
// 箱 and the beep with 音, so the last part of a chain tells which kind of call failed first.
class FailingUi : public RecordingUi {
public:
    void plain(const QString&) override { plat::fail(QStringLiteral("箱")); }
    void progressOpen(const QString&) override { plat::fail(QStringLiteral("箱")); }
    void beep(int, int) override { plat::fail(QStringLiteral("音")); }
};

// Runs the routine and returns the message of the plat::Error that leaves it. A routine that
// swallows its failure yields "no failure", which matches no expected chain, so the case fails
// instead of passing unnoticed.
QString chainOf(const std::function<void()>& routine) {
    try {
        routine();
    } catch (const plat::Error& e) {
        return e.message();
    }
    return QStringLiteral("no failure");
}

}  // namespace

TEST(SorterFailureChain, RoutinesPutTheirNumbersInFront) {
    TempDir tmp;
    sortertest::setupEnv(tmp.path());
    FailingUi ui;
    const QString photos = tmp.path() + "/photos";
    QDir().mkpath(photos);
    sortertest::makeJpeg(photos + "/a.jpg");
    const QString outside = tmp.path() + "/outside";
    QDir().mkpath(outside);
    // The outside folder is not under this single root, so deleteall_foldertree has to refuse it,
    // and the refusal's message box is what fails.
    set_deletable_roots({tmp.path() + "/maker"});

    struct Case {
        const char* what;
        std::function<void()> routine;
        QString chain;
    } cases[] = {
        {"copy_allphotos", [&] { copy_allphotos(photos, tmp.path() + "/to"); }, "Error #10402\r箱"},
        // An empty text measures alike in both trial fonts: the step beeps.
        {"getcharwidth2",
         [&] { getcharwidth2(QFont(QStringLiteral("ＭＳ 明朝")), 20, QString(), 100); },
         "Error on mojifunction2.getcharwidth2\r音"},
        {"deleteall_foldertree outside its roots", [&] { deleteall_foldertree(202, outside); }, "Error #10376\r箱"},
        {"read_setting without a settings file name",
         [&] {
             env().settingsfilename.clear();
             read_setting("環境", "x", "");
         },
         "Error #10423\r設定ファイルが決まっていません。"},
        {"source folder dialog's deferred show",
         [&] {
             // Two guarded routines are nested here: the timer handler puts 11661 in front of the
             // 10423 that read_setting has already added.
             env().settingsfilename.clear();
             SorterDialogs boxes;
             Tsansyou2Dlg dlg(boxes);
             dlg.showTimerTimer();
         },
         "Error #11661\rError #10423\r設定ファイルが決まっていません。"},
    };
    for (const Case& k : cases) {
        // Set up again for each case, because some cases clear settingsfilename in the shared
        // env().
        sortertest::setupEnv(tmp.path());
        const QString chain = chainOf(k.routine);
        // Only the start is compared, so text after the first failure's own words does not matter.
        EXPECT_TRUE(chain.startsWith(k.chain)) << k.what << ": " << chain.toStdString();
    }
    // The refused deletion must have left the folder in place.
    EXPECT_TRUE(QFileInfo(outside).isDir());
    set_deletable_roots({});
}

// A failure in the folder-name dialog's OK is shown by the top-level handler with the handler's
// name in front, and the dialog stays open.
TEST(SorterFailureChain, FolderNameDialogNamesItsHandler) {
    TempDir tmp;
    sortertest::setupEnv(tmp.path());
    FailingUi ui;
    QStringList shown;
    // The sink holds a reference to shown, so it is removed before shown goes out of scope.
    plat::setTopLevelSink([&](const QString& m) { shown << m; });
    {
        TnodenameinputDlg dlg(ui, QStringLiteral("安全管理"));
        dlg.show();
        QApplication::processEvents();
        // An empty name makes OK complain through the failing ui.
        dlg.edit1->clear();
        for (QPushButton* b : dlg.findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("OK")) b->click();
        EXPECT_TRUE(dlg.isVisible());
    }
    plat::setTopLevelSink(nullptr);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0], QStringLiteral("Error on nodenameinputDlg.OKBtnClick\r箱"));
}
