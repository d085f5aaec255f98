#include "editor/editordialogs.h"
#include "commonui/helpwindow.h"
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
#include <QGuiApplication>
#include <QScreen>
#include <QTextBrowser>
#include <QCheckBox>
#include <QFileInfo>
#include <QImage>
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

// Shows the editor window with its page laid out.
void showForm(TeditorForm& form) {
    form.resize(1000, 900);
    form.show();
    form.byougaForm->showPage();
    settle();
}

// Reads page 1 back from its page text into another engine.
bool readBack(TeditorForm& form, pe::Engine& back) {
    return pe::make_byougagamen_from_string(back, false, pe::make_string_from_byougagamen(form.engine.store, 1));
}

}  // namespace

TEST_F(EditorFormTest, DrawsALineARectangleAndATextWithTheMouse) {
    TeditorForm form(tmp_.path());
    showForm(form);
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
    pe::Engine back;
    ASSERT_TRUE(readBack(form, back));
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
    showForm(form);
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

TEST_F(EditorFormTest, ResizesAPictureByDraggingACorner) {
    TeditorForm form(tmp_.path());
    showForm(form);
    pe::tgazou* g = form.engine.store.current()->gazou->append();
    g->leftmm = 40, g->topmm = 50, g->widthmm = 40, g->heightmm = 30, g->ratio = 0.75;
    QImage picture(400, 300, QImage::Format_RGB32);
    picture.fill(QColor(70, 130, 180));
    g->filename = tmp_.path() + QStringLiteral("/site.jpg");
    ASSERT_TRUE(picture.save(g->filename));
    g->flagwaku = true;
    g->active = true;
    form.byougaForm->page->paintPageNow();
    QWidget* page = form.byougaForm->page;

    QTest::mouseMove(page, px(form, 80, 80));  // the bottom-right corner
    QTest::mousePress(page, Qt::LeftButton, {}, px(form, 80, 80));
    ASSERT_EQ(form.input->editor.bmainmode, ed::mode::resizeGazou);
    QTest::mouseMove(page, px(form, 100, 60));
    shot(&form, "resizing");
    QTest::mouseRelease(page, Qt::LeftButton, {}, px(form, 100, 60));
    settle();
    EXPECT_EQ(form.input->editor.bmainmode, 0);
    form.byougaForm->page->paintPageNow();
    shot(&form, "resized");

    pe::Engine back;
    ASSERT_TRUE(readBack(form, back));
    const pe::tgazou* b = back.store.current()->gazou->nn(1);
    ASSERT_NE(b, nullptr);
    const double tol = 1.0 / form.engine.view.bpixelpermm + 0.05;
    EXPECT_NEAR(b->leftmm, 40, tol);
    EXPECT_NEAR(b->topmm, 50, tol);
    EXPECT_NEAR(b->widthmm, 60, tol);
    EXPECT_NEAR(b->heightmm, b->widthmm * 0.75, 0.01);  // the corner kept the proportions (stored to 0.01 mm)
}

TEST_F(EditorFormTest, CtrlClickCopiesATextAndShiftClickPastesIt) {
    TeditorForm form(tmp_.path());
    showForm(form);
    auto addText = [&](double top, const QString& t) {
        pe::tmoji* m = form.engine.store.current()->moji->ll(1).append();
        m->leftmm = 30, m->topmm = top, m->widthmm = 30, m->fontsizemm = 5;
        m->fontname = QStringLiteral("ＭＳ 明朝"), m->text = t, m->active = true;
    };
    addText(40, QStringLiteral("準備工"));
    addText(70, QStringLiteral("仮"));
    form.byougaForm->page->paintPageNow();
    QWidget* page = form.byougaForm->page;
    QTest::mouseClick(page, Qt::LeftButton, Qt::ControlModifier, px(form, 45, 42));
    settle(1100);
    QTest::mouseClick(page, Qt::LeftButton, Qt::ShiftModifier, px(form, 45, 72));
    settle(1100);
    EXPECT_EQ(form.input->editor.bmainmode, 0);

    pe::Engine back;
    ASSERT_TRUE(readBack(form, back));
    const auto& layer = back.store.current()->moji->ll(1);
    ASSERT_EQ(layer.count(), 2);
    EXPECT_EQ(layer.at(1)->text, QStringLiteral("準備工"));
    EXPECT_EQ(layer.at(2)->text, QStringLiteral("準備工"));
    EXPECT_NEAR(layer.at(1)->topmm, 40, 1e-6);  // the Ctrl click moved nothing
}

TEST_F(EditorFormTest, NextPageOnTheLastPageAddsAnEmptyPage) {
    TeditorForm form(tmp_.path());
    showForm(form);
    pe::tline* l = form.engine.store.current()->line->ll(1).append();
    l->endxmm = 50, l->active = true;
    form.byougaForm->nextpagePanel2->click();
    EXPECT_EQ(form.engine.store.pagecount, 2);
    EXPECT_EQ(form.engine.store.currentpage, 2);
    EXPECT_EQ(form.engine.store.current()->line->ll(1).count(), 0);
    form.byougaForm->priropagePanel2->click();
    EXPECT_EQ(form.engine.store.currentpage, 1);
    EXPECT_EQ(form.engine.store.current()->line->ll(1).count(), 1);
    form.byougaForm->nextpagePanel2->click();  // an existing page: no new one
    EXPECT_EQ(form.engine.store.pagecount, 2);
    EXPECT_EQ(form.engine.store.currentpage, 2);
}

TEST_F(EditorFormTest, HelpPanelsShowTheirTopicsBesideTheForm) {
    const QString data = testsupport::sourceDir() + QStringLiteral("/data/tessel4viewer");
    TeditorForm form(tmp_.path());
    form.bmenuForm->programfolder = data;
    ToffsetDlg offset;
    TtoubunsenDlg division;
    TtokuseihenkoutaisyouselectDlg target;
    const QRect g = QGuiApplication::primaryScreen()->geometry();
    const int right = g.right() + 1;
    struct Row {
        QPushButton* help;
        int topic;
        QRect place;
    } rows[] = {
        {form.bmenuForm->helpPanel, 251, QRect(g.left() + 10, g.top() + (g.height() - 570) / 2, 500, 570)},
        {offset.helpPanel, 1014, QRect(right - 450, g.top() + (g.height() - 400) / 2, 450, 400)},
        {division.helpPanel, 1013, QRect(right - 450, g.top() + (g.height() - 570) / 2, 450, 570)},
        {target.helpPanel, 1023, QRect(right - 490, g.top() + (g.height() - 570) / 2, 490, 570)},
    };
    for (TcommandDlg* d : std::initializer_list<TcommandDlg*>{&offset, &division, &target}) d->programfolder = data;
    shot(&offset, "offsetdlg");
    shot(&target, "targetdlg");
    for (const Row& r : rows) {
        r.help->click();
        QTextBrowser* h = t4::help_window();
        ASSERT_NE(h, nullptr) << r.topic;
        EXPECT_TRUE(h->source().toLocalFile().endsWith(QStringLiteral("/help/%1.html").arg(r.topic))) << r.topic;
        EXPECT_EQ(h->geometry(), r.place) << r.topic;
        EXPECT_TRUE(offset.isHidden());  // the help does not close or show a dialog
    }
    t4::close_help_window();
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
