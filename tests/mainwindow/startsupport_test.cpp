// The start dialog goes out of sight while ユーザーサポート is up: hidden (a window manager keeps a
// strip of a window moved past the screen's edge in sight), and back at its place afterwards,
// its modal run going on.
#include "commonui/makatibutton.h"
#include "commonui/supportdlg.h"
#include "mainwindow/startdlg.h"
#include "mainwindowfixture.h"
#include "modalanswerer.h"

#include <QAbstractButton>
#include <QDir>
#include <QFontMetrics>
#include <QLabel>

using namespace t4;

namespace {

class StartSupportTest : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        testsupport::writeBytes(prog_ + QStringLiteral("/語句マスターoriginal.txt"),
                                testsupport::readBytes(testsupport::sourceDir() + QStringLiteral("/data/tessel4/語句マスターoriginal.txt")));
    }
};

}  // namespace

TEST_F(StartSupportTest, StartDialogIsHiddenWhileSupportIsUpAndComesBack) {
    Window w(*this);
    ASSERT_TRUE(w.FormCreate());
    TstartDlg start(dialogs_, w.photoinHost, &w);
    bool hiddenMeanwhile = false;
    bool supportSeen = false;
    int result = -1;
    QPoint placed;
    testsupport::ModalAnswerer answer({[&](QWidget* m) {
                                           // The start dialog itself: its support button.
                                           placed = m->pos();
                                           // Out of the answerer's own call, so it answers the support dialog.
                                           QTimer::singleShot(0, &start, [&start] {
                                               start.NTRsuppoertButton->click();
                                               start.done(QDialog::Rejected);
                                           });
                                       },
                                       [&](QWidget* m) {
                                           supportSeen = qobject_cast<TsupportDlg*>(m) != nullptr;
                                           hiddenMeanwhile = start.isHidden();
                                           qobject_cast<QDialog*>(m)->reject();
                                       }});
    result = start.exec();
    EXPECT_TRUE(supportSeen);
    EXPECT_TRUE(hiddenMeanwhile);
    EXPECT_EQ(result, int(QDialog::Rejected));  // its own answer, not ended by the hiding
    EXPECT_EQ(start.pos(), placed);
    EXPECT_TRUE(QGuiApplication::quitOnLastWindowClosed());
    answers_ = {kResultNo};
}

// The last ledger's path is shortened to the width its label shows: for paths of every length
// around the dialog's width, the whole text stands inside the label and the label inside the
// dialog, and the file's name keeps its start and its end in sight, also a name longer than the
// label.
TEST_F(StartSupportTest, LastLedgerPathFitsItsLabel) {
    Window w(*this);
    ASSERT_TRUE(w.FormCreate());
    QString name = QStringLiteral("R");
    for (int n = 0; n < 90; ++n, name += (n % 3 ? QStringLiteral("o") : QStringLiteral("道"))) {
        SCOPED_TRACE(n);
        const QString folder = tmp_.path() + QStringLiteral("/保存場所/テッセル電子納品4データ/成果元帳");
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString ledger = folder + QLatin1Char('/') + name + QStringLiteral(".moto");
        ASSERT_TRUE(testsupport::writeBytes(ledger, "x"));
        write_setting(QStringLiteral("ファイル"), QStringLiteral("前回"), ledger);
        TstartDlg start(dialogs_, w.photoinHost, &w);
        start.FormShow();
        QLabel* label = start.currentmototyoufilenameLabel;
        ASSERT_FALSE(label->isHidden());
        EXPECT_LE(QFontMetrics(label->font()).horizontalAdvance(label->text()), label->width())
            << label->text().toStdString();
        EXPECT_LE(label->geometry().right(), start.width());
        EXPECT_TRUE(label->text().endsWith(name.right(2) + QStringLiteral(".moto"))) << label->text().toStdString();
        EXPECT_TRUE(label->text().contains(QStringLiteral("/R"))) << label->text().toStdString();
    }
    answers_ = {kResultNo};
}
