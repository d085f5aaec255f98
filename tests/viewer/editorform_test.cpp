#include "editor/editordialogs.h"
#include "editor/pageeditor.h"
#include "pageengine/pagetext.h"
#include "testsupport.h"
#include "viewer/commanddialogs.h"
#include "viewer/editorform.h"
#include "viewer/guidebar.h"
#include "viewer/pageeditorinput.h"
#include "viewer/pagewindow.h"
#include "viewer/toolpanel.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QProcess>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace viewer;

namespace {

// Fills every new one-line text with a fixed caption.
struct TextDialog : ed::ElementDialogs {
    ed::MojiDialogOutcome newMoji(pe::Engine& e, int l, int n, int) override {
        pe::tmoji* m = e.store.current()->moji->element(l, n);
        m->text = QStringLiteral("工程表");
        m->fontname = QStringLiteral("ＭＳ 明朝");
        m->fontsizemm = 5;
        m->widthmm = 24;
        return {ed::DialogResult::ok, false, 0};
    }
    ed::DialogResult newSyamoji(pe::Engine&, int, int) override { return ed::DialogResult::cancel; }
    ed::DialogResult newTagyoumoji(pe::Engine&, int, int, bool) override { return ed::DialogResult::cancel; }
    ed::DialogResult newHyou(pe::Engine&, int, int) override { return ed::DialogResult::cancel; }
    ed::DialogResult editElement(pe::Engine&, int, int, int) override { return ed::DialogResult::cancel; }
    void breakUpTable(pe::Engine&, int, int) override {}
    bool bulkChange(pe::Engine&, int, const ed::Selection&) override { return false; }
};

class EditorFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        oldXdg_ = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", (tmp_.path() + "/share").toUtf8());
        ed::install_element_dialogs(&dialogs_);
    }
    void TearDown() override {
        ed::install_element_dialogs(nullptr);
        qputenv("XDG_DATA_HOME", oldXdg_);
    }
    testsupport::TempDir tmp_;
    QByteArray oldXdg_;
    TextDialog dialogs_;
};

QPoint px(TeditorForm& f, double x, double y) { return f.engine.view.mmToPixel(x, y); }

// With TESSEL_SHOT_DIR set, keeps a picture of the widget there for a look by eye.
void shot(QWidget* w, const char* name) {
    const QString dir = qEnvironmentVariable("TESSEL_SHOT_DIR");
    if (!dir.isEmpty()) w->grab().save(dir + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
}

void settle(int ms = 50) {
    QTest::qWait(ms);
    QApplication::processEvents();
}

}  // namespace

TEST_F(EditorFormTest, DrawsALineARectangleAndATextWithTheMouse) {
    TeditorForm form(tmp_.path());
    form.resize(1000, 900);
    form.show();
    form.byougaForm->showPage();
    settle();
    QWidget* page = form.byougaForm->page;
    ASSERT_GT(form.engine.view.bpixelpermm, 0.5);

    form.bmenuForm->panels.at(ed::Panel::line)->click();
    EXPECT_FALSE(form.guidebarForm->text().isEmpty());
    QTest::mouseClick(page, Qt::LeftButton, {}, px(form, 20, 30));
    QTest::mouseMove(page, px(form, 80, 30));
    EXPECT_FALSE(form.byougaForm->page->overlay.lines.empty());  // the rubber band
    shot(&form, "rubberband");
    shot(form.guidebarForm, "guidebar");
    QTest::mouseClick(page, Qt::LeftButton, {}, px(form, 80, 30));
    settle(1100);

    form.bmenuForm->panels.at(ed::Panel::rectangle)->click();
    QTest::mousePress(page, Qt::LeftButton, {}, px(form, 30, 60));
    QTest::mouseMove(page, px(form, 70, 90));
    QTest::mouseRelease(page, Qt::LeftButton, {}, px(form, 70, 90));
    settle(1100);

    form.bmenuForm->panels.at(ed::Panel::moji)->click();
    QTest::mouseClick(page, Qt::LeftButton, {}, px(form, 40, 120));
    settle(200);
    EXPECT_EQ(form.input->editor.bmainmode, 0);
    form.byougaForm->page->paintPageNow();
    shot(&form, "drawn");

    // The page text holds the three elements where they were drawn.
    const QString text = pe::make_string_from_byougagamen(form.engine.store, 1);
    pe::Engine back;
    ASSERT_TRUE(pe::make_byougagamen_from_string(back, false, text));
    const pe::Page* pg = back.store.current();
    const double tol = 1.0 / form.engine.view.bpixelpermm + 0.05;
    ASSERT_EQ(pg->line->ll(1).count(), 1);
    const pe::tline* l = pg->line->ll(1).at(1);
    EXPECT_NEAR(l->startxmm, 20, tol);
    EXPECT_NEAR(l->startymm, 30, tol);
    EXPECT_NEAR(l->endxmm, 80, tol);
    EXPECT_NEAR(l->endymm, 30, tol);
    ASSERT_EQ(pg->rectangle->ll(1).count(), 1);
    const pe::trectangle* r = pg->rectangle->ll(1).at(1);
    EXPECT_NEAR(r->x1mm, 30, tol);
    EXPECT_NEAR(r->y1mm, 60, tol);
    EXPECT_NEAR(r->x2mm, 70, tol);
    EXPECT_NEAR(r->y2mm, 90, tol);
    ASSERT_EQ(pg->moji->ll(1).count(), 1);
    const pe::tmoji* m = pg->moji->ll(1).at(1);
    EXPECT_EQ(m->text, QStringLiteral("工程表"));
    EXPECT_NEAR(m->leftmm, 40, tol);
    EXPECT_NEAR(m->topmm, 120, tol);
}

TEST_F(EditorFormTest, KeyZStartsTheParallelLineAndEscEndsIt) {
    TeditorForm form(tmp_.path());
    form.resize(1000, 900);
    form.show();
    form.byougaForm->showPage();
    settle();
    QWidget* page = form.byougaForm->page;
    QTest::keyClick(page, Qt::Key_Z);
    EXPECT_EQ(form.input->editor.bmainmode, ed::mode::offset1);
    QTest::keyClick(page, Qt::Key_Escape);
    EXPECT_EQ(form.input->editor.bmainmode, 0);
    EXPECT_TRUE(form.guidebarForm->isHidden());
}

TEST_F(EditorFormTest, DiagonalSwitchIsKeptInTheSettings) {
    {
        TeditorForm form(tmp_.path());
        form.bmenuForm->syapanel->click();
        EXPECT_EQ(form.bmenuForm->syapanel->text(), QStringLiteral("斜移動禁止"));
    }
    TeditorForm again(tmp_.path());
    EXPECT_TRUE(again.input->editor.settings.diagonalLocked());
}

TEST_F(EditorFormTest, BulkTargetDialogShowsTheChosenKinds) {
    ViewerCommandDialogs dialogs;
    std::array<bool, ed::kKindCount + 1> ticks{};
    ticks[ed::kLine] = ticks[ed::kGazou] = true;
    QTimer::singleShot(0, [] {
        auto* d = qobject_cast<TtokuseihenkoutaisyouselectDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        EXPECT_TRUE(d->boxes[ed::kLine]->isChecked());
        EXPECT_TRUE(d->boxes[ed::kGazou]->isChecked());
        EXPECT_FALSE(d->boxes[ed::kHyou]->isChecked());
        d->boxes[ed::kLine]->setChecked(false);
        d->accept();
    });
    ASSERT_TRUE(dialogs.chooseBulkKind(ticks, true));
    EXPECT_FALSE(ticks[ed::kLine]);
    EXPECT_TRUE(ticks[ed::kGazou]);
}

TEST_F(EditorFormTest, DivisionDialogStartsWithTwo) {
    ViewerCommandDialogs dialogs;
    QTimer::singleShot(0, [] {
        auto* d = qobject_cast<TtoubunsenDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->Edit1->text(), QStringLiteral("  2"));
        d->accept();
    });
    QString text;
    ASSERT_TRUE(dialogs.askDivisionCount(text, true));
    EXPECT_EQ(text, QStringLiteral("  2"));
}

TEST(EditorBuild, TheProgramStartsWithItsToolPanel) {
    const QString bin = qEnvironmentVariable("TESSEL_BIN_DIR") + QStringLiteral("/電子納品4ビューワ/tessel4koutei");
    ASSERT_TRUE(QFileInfo::exists(bin)) << bin.toStdString();
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.start(bin, {});
    ASSERT_TRUE(p.waitForStarted(5000));
    // Still running after start-up: no failure box ended it, no crash.
    EXPECT_FALSE(p.waitForFinished(2000)) << p.readAllStandardError().toStdString();
    p.kill();
    p.waitForFinished(5000);
}
