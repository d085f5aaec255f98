#include "systemclick.h"
#include "editor/drawingfile.h"
#include "editor/editordialogs.h"
#include "editor/griddraw.h"
#include "commonui/helpwindow.h"
#include "editor/pageeditor.h"
#include "editor/templates.h"
#include "elementdialogs/dialogs.h"
#include "modalanswerer.h"
#include "pageengine/message.h"
#include "pageengine/pagetext.h"
#include "scripteddialogs.h"
#include "testsupport.h"
#include "viewer/commanddialogs.h"
#include "viewer/editorform.h"
#include "viewer/editorstart.h"
#include "platformui/screenfit.h"
#include "viewer/guidebar.h"
#include "viewer/mainform.h"
#include "viewer/shellrules.h"
#include "viewer/networkdlg.h"
#include "viewer/pageeditorinput.h"
#include "viewer/pagejumpdlg.h"
#include "viewer/pagewindow.h"
#include "viewer/syasininsertdlg.h"
#include "viewer/toolpanel.h"
#include "viewer/viewersettings.h"
#include "views/xmlframe.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTextBrowser>
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QRadioButton>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QLineEdit>
#include <QListWidget>
#include <QLabel>
#include <QKeyEvent>
#include <QMessageBox>
#include <QWindow>
#include "commonui/standarddialogs.h"
#include <QMenuBar>
#include <QMenu>
#include "commonui/timednotice.h"
#include <cstdio>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <QFontMetrics>
#include <gtest/gtest.h>
#include <utility>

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
    ASSERT_TRUE(form.guidebarForm->isVisible());
    // Just below the page window, or at the screen's foot when there is no room below it.
    const int below = form.byougaForm->mapToGlobal(QPoint(0, form.byougaForm->height())).y();
    const int foot = form.screen()->availableGeometry().bottom() + 1 - form.guidebarForm->height();
    EXPECT_EQ(form.guidebarForm->y(), std::min(below, foot));
    QTest::keyClick(page, Qt::Key_Escape);
    EXPECT_EQ(form.input->editor.bmainmode, 0);
    // The tool is over: the bar's first line is empty.
    EXPECT_TRUE(form.guidebarForm->guidePanel->text().isEmpty());
}

// The window sees every key first: after a page turn the focus stands on the window (or on
// any control of it), and Z, Shift and Esc still reach the page's tools.
TEST_F(EditorFormTest, KeysReachTheToolsAfterAPageTurn) {
    TeditorForm form(tmp_.path());
    showForm(form);
    TbyougaForm* w = form.byougaForm;
    ed::PageEditor& editor = form.input->editor;
    w->nextpagePanelClick();  // the editor goes on to a new page
    settle();
    ASSERT_EQ(form.engine.store.currentpage, 2);
    for (QWidget* target : {static_cast<QWidget*>(w), static_cast<QWidget*>(w->printPanel2),
                            static_cast<QWidget*>(w->pageLabel)}) {
        const std::string name = target->objectName().toStdString();
        QTest::keyClick(target, Qt::Key_Z);
        EXPECT_EQ(editor.bmainmode, ed::mode::offset1) << name;
        QTest::keyClick(target, Qt::Key_Escape);
        EXPECT_EQ(editor.bmainmode, 0) << name;
        // The line tool: Shift makes it continuous, Esc ends it.
        form.bmenuForm->panels.at(ed::Panel::line)->click();
        ASSERT_EQ(editor.bmainmode, ed::mode::lineStart) << name;
        QTest::keyClick(target, Qt::Key_Shift);
        EXPECT_EQ(editor.bmainmode, ed::mode::renzokuLineStart) << name;
        QTest::keyClick(target, Qt::Key_Escape);
        EXPECT_EQ(editor.bmainmode, 0) << name;
    }
    // Z with a tool running does nothing.
    form.bmenuForm->panels.at(ed::Panel::line)->click();
    QTest::keyClick(w, Qt::Key_Z);
    EXPECT_EQ(editor.bmainmode, ed::mode::lineStart);
    QTest::keyClick(w, Qt::Key_Escape);
    EXPECT_EQ(editor.bmainmode, 0);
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
        // The place asked for, moved only as far as its frame needs to stay inside the screen.
        EXPECT_EQ(h->geometry().size(), r.place.size()) << r.topic;
        EXPECT_EQ(h->geometry().top(), r.place.top()) << r.topic;
        EXPECT_LE(std::abs(h->geometry().left() - r.place.left()), 8) << r.topic;
        EXPECT_TRUE(QGuiApplication::primaryScreen()->availableGeometry().contains(h->frameGeometry())) << r.topic;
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

// ---------------------------------------------------------------- the editor with its drawing

namespace {

// Messages of the page engine and the program's information boxes, kept instead of shown.
// Every window installs the page engine's real sink; install() takes it over again.
struct Told {
    QStringList list;
    testsupport::CallbackDialogs boxes;
    void install() {
        pe::setMessageSink([this](const QString& t) { list << t; });
        boxes.onInformation = [this](const QString& t) { list << t; };
    }
    ~Told() {
        pe::setMessageSink(nullptr);
    }
};

// The editor with the real element dialogs (none installed by the test).
class EditorWired : public ::testing::Test {
protected:
    void SetUp() override {
        oldXdg_ = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", (tmp_.path() + "/share").toUtf8());
        ed::install_element_dialogs(nullptr);
        docs_ = tmp_.file(QStringLiteral("docs"));
        QDir().mkpath(docs_);
    }
    void TearDown() override { qputenv("XDG_DATA_HOME", oldXdg_); }

    std::unique_ptr<TeditorForm> makeForm() {
        auto f = std::make_unique<TeditorForm>(tmp_.file(QStringLiteral("prog")));
        f->resize(1000, 900);
        f->show();
        told.install();
        return f;
    }
    // The start dialog left with "テンプレートを使わず": an empty A4 横 drawing.
    static void startNew(TeditorForm& f) {
        f.pageFormat = [](pe::PageStore& st, bool newform) {
            EXPECT_TRUE(newform);
            st.paperwidthmm = 297;
            st.paperheightmm = 210;
            return true;
        };
        f.startUi.run = [](TstartDlg& d) {
            d.RB4->setChecked(true);
            return int(QDialog::Accepted);
        };
        ASSERT_TRUE(f.show_startdlg());
        settle(1100);  // the page ignores the mouse for a second after the first snapshot
    }
    // The start dialog left with "前回のファイルを開く" on path.
    static bool startPrevious(TeditorForm& f, const QString& path) {
        f.doc.currentfilename = path;
        f.startUi.run = [](TstartDlg& d) {
            d.RB1->setChecked(true);
            return int(QDialog::Accepted);
        };
        const bool ok = f.show_startdlg();
        settle();
        return ok;
    }
    static void drawLine(TeditorForm& f, double x1, double y1, double x2, double y2) {
        QWidget* page = f.byougaForm->page;
        f.bmenuForm->panels.at(ed::Panel::line)->click();
        QTest::mouseClick(page, Qt::LeftButton, {}, px(f, x1, y1));
        QTest::mouseMove(page, px(f, x2, y2));
        QTest::mouseClick(page, Qt::LeftButton, {}, px(f, x2, y2));
        settle(1100);
    }
    static void drawRectangle(TeditorForm& f, double x1, double y1, double x2, double y2) {
        QWidget* page = f.byougaForm->page;
        f.bmenuForm->panels.at(ed::Panel::rectangle)->click();
        QTest::mousePress(page, Qt::LeftButton, {}, px(f, x1, y1));
        QTest::mouseMove(page, px(f, x2, y2));
        QTest::mouseRelease(page, Qt::LeftButton, {}, px(f, x2, y2));
        settle(1100);
    }
    // Active elements of a layered kind on the current page, over every layer.
    template <class T>
    static std::vector<const T*> active(const pe::LayeredPage<T>& kind) {
        std::vector<const T*> out;
        for (int l = 1; l <= pe::kLayerCount; ++l)
            for (int n = 1; n <= kind.ll(l).count(); ++n)
                if (kind.ll(l).at(n)->active) out.push_back(kind.ll(l).at(n));
        return out;
    }
    const pe::Page& page(TeditorForm& f) const { return *f.engine.store.current(); }

    testsupport::TempDir tmp_;
    QByteArray oldXdg_;
    QString docs_;
    Told told;
};

}  // namespace

TEST_F(EditorWired, NewDrawingIsDrawnSavedReadBackAndUndone) {
    auto form = makeForm();
    startNew(*form);
    EXPECT_EQ(form->engine.store.paperwidthmm, 297);
    // A new drawing has no file yet: it counts as changed until it is saved.
    EXPECT_TRUE(form->doc.flag_modified);

    drawLine(*form, 20, 30, 80, 30);
    ASSERT_EQ(active(*page(*form).line).size(), 1u);
    drawRectangle(*form, 30, 60, 120, 100);
    form->byougaForm->page->paintPageNow();
    shot(form.get(), "editor_drawing");

    // Saved under a name without extension: ".dvr" is added, nothing else is left in the folder.
    form->fileUi.askSaveFile = [this](const QString&) { return docs_ + QStringLiteral("/工程表A"); };
    form->bmenuForm->saveemainPanel->click();
    const QString path = docs_ + QStringLiteral("/工程表A.dvr");
    ASSERT_TRUE(QFileInfo::exists(path)) << told.list.join('\n').toStdString();
    EXPECT_EQ(QDir(docs_).entryList(QDir::Files), QStringList{QStringLiteral("工程表A.dvr")});
    EXPECT_FALSE(form->doc.flag_modified);
    EXPECT_EQ(form->doc.currentfilename, path);
    EXPECT_TRUE(form->windowTitle().contains(QStringLiteral("工程表A.dvr")));
    EXPECT_EQ(read_setting(QStringLiteral("環境設定"), QStringLiteral("currentfilename"), QString()), path);

    // Read back, the drawing writes the same bytes again, and the line is where it was drawn.
    const ed::DrawingData back = ed::read_drawing_file(path);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(ed::drawing_file_bytes(back.store, back.templatename, back.templatestring), f.readAll());
    const auto lines = active(*back.store.page(1)->line);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(active(*back.store.page(1)->rectangle).size(), 1u);
    const double tol = 1.0 / form->engine.view.bpixelpermm + 0.06;
    EXPECT_NEAR(lines[0]->startxmm, 20, tol);
    EXPECT_NEAR(lines[0]->endxmm, 80, tol);
    EXPECT_EQ(back.store.paperwidthmm, 297);

    // Undo takes the rectangle, then the line away; one more undo than there are changes is
    // refused; redo brings the line back.
    form->bmenuForm->undoPanel->click();
    EXPECT_TRUE(active(*page(*form).rectangle).empty());
    EXPECT_EQ(active(*page(*form).line).size(), 1u);
    form->bmenuForm->undoPanel->click();
    EXPECT_TRUE(active(*page(*form).line).empty());
    form->bmenuForm->undoPanel->click();
    EXPECT_TRUE(told.list.contains(ed::kNoMoreUndo));
    form->bmenuForm->redoPanel->click();
    EXPECT_EQ(active(*page(*form).line).size(), 1u);
}

// Templates the user registers go to the user's data folder, not the program's (which may be
// read-only); the start dialog lists them beside the shipped ones, and overwriting a shipped
// template writes the user's copy of it.
TEST_F(EditorWired, TemplatesTheUserRegistersStayOutOfTheProgramFolder) {
    const QString shipped = tmp_.file(QStringLiteral("prog/テンプレート"));
    const QString own = tmp_.file(QStringLiteral("share/hollowmint/tesseldensinouhin3viewer/テンプレート"));
    auto form = makeForm();
    startNew(*form);
    QDir().mkpath(shipped);
    const QString shippedFile = shipped + QStringLiteral("/A4横-出荷.dvrt");
    ed::write_template_file(shippedFile, form->doc.current_template_line());
    const QByteArray shippedBytes = testsupport::readBytes(shippedFile);

    QStringList proposed;
    form->templateUi.askWhere = [](bool& cb1, bool& cb2) {
        cb1 = true;
        cb2 = false;
        return true;
    };
    form->templateUi.askFileName = [&](const QString& p) {
        proposed << p;
        return QFileInfo(p).absolutePath() + QStringLiteral("/A4横-自分");
    };
    form->templatetourokuPanelClick();
    EXPECT_EQ(proposed, QStringList{own + QStringLiteral("/A4横-")});
    EXPECT_TRUE(QFileInfo::exists(own + QStringLiteral("/A4横-自分.dvrt")));
    EXPECT_EQ(QDir(shipped).entryList(QDir::Files), QStringList{QStringLiteral("A4横-出荷.dvrt")});
    // The second ﾃﾝﾌﾟ保存, at the window's top right, registers as the first.
    QPushButton* second = form->bmenuForm->templatetourokuPanel2;
    ASSERT_TRUE(second->isVisible());
    EXPECT_GT(second->mapTo(form.get(), QPoint(0, 0)).x(), form->width() / 2);
    form->templateUi.askYesNo = [](const QString&) { return true; };
    second->click();
    EXPECT_EQ(proposed.size(), 2);

    QStringList listed;
    form->startUi.run = [&](TstartDlg& d) {
        d.show();
        for (int k = 0; k < d.ListBox1->count(); ++k) listed << d.ListBox1->item(k)->text();
        d.ListBox1->setCurrentRow(int(listed.indexOf(QStringLiteral("A4横-出荷.dvrt"))));
        d.RB3->setChecked(true);
        return int(QDialog::Accepted);
    };
    ASSERT_TRUE(form->show_startdlg());
    listed.sort();
    EXPECT_EQ(listed, (QStringList{QStringLiteral("A4横-出荷.dvrt"), QStringLiteral("A4横-自分.dvrt")}));
    EXPECT_EQ(form->doc.currentfilename, shippedFile);

    form->templateuwagakiPanelClick();
    EXPECT_EQ(testsupport::readBytes(shippedFile), shippedBytes);
    EXPECT_TRUE(QFileInfo::exists(own + QStringLiteral("/A4横-出荷.dvrt")));
    EXPECT_EQ(form->doc.currentfilename, own + QStringLiteral("/A4横-出荷.dvrt"));
    EXPECT_EQ(QDir(shipped).entryList(QDir::Files), QStringList{QStringLiteral("A4横-出荷.dvrt")});
}

TEST_F(EditorWired, RightClickOnARectangleActsThroughItsDialog) {
    struct Case {
        const char* name;
        std::function<void(edlg::TboxtokuDlg*)> answer;
        size_t rectangles, lines;  // active afterwards
        double width;              // of the rectangle kept; 0: as drawn
    };
    const Case cases[] = {
        {"OK after a new width",
         [](edlg::TboxtokuDlg* d) {
             d->widthmmEdit->setText(QStringLiteral("60.0"));
             d->OKBtn->click();
         },
         1, 0, 60},
        {"削除", [](edlg::TboxtokuDlg* d) { d->deleteButton->click(); }, 0, 0, 0},
        // Broken up once: four lines, not eight.
        {"分解", [](edlg::TboxtokuDlg* d) { d->bunkaiButton->click(); }, 0, 4, 0},
        {"キャンセル", [](edlg::TboxtokuDlg* d) { d->CancelBtn->click(); }, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto form = makeForm();
        startNew(*form);
        drawRectangle(*form, 30, 60, 70, 90);
        ASSERT_EQ(active(*page(*form).rectangle).size(), 1u);
        for (int l = 1; l <= pe::kLayerCount; ++l)
            for (int n = 1; n <= page(*form).rectangle->ll(l).count(); ++n) page(*form).rectangle->ll(l).at(n)->brushstyleno = 1;
        const int undoBefore = form->doc.undo.undoindex();
        const double drawnWidth = active(*page(*form).rectangle)[0]->x2mm - active(*page(*form).rectangle)[0]->x1mm;

        bool answered = false;
        testsupport::ModalAnswerer answerer({[&](QWidget* w) {
            auto* d = qobject_cast<edlg::TboxtokuDlg*>(w);
            ASSERT_NE(d, nullptr);
            answered = true;
            shot(d, "rectangle_dialog");
            c.answer(d);
        }});
        QTest::mouseClick(form->byougaForm->page, Qt::RightButton, {}, px(*form, 50, 75));
        settle(200);
        ASSERT_TRUE(answered);
        EXPECT_EQ(answerer.unexpected, 0) << told.list.join('\n').toStdString();

        const auto rects = active(*page(*form).rectangle);
        ASSERT_EQ(rects.size(), c.rectangles);
        EXPECT_EQ(active(*page(*form).line).size(), c.lines);
        // A change is one undo step; Cancel takes none.
        const bool changed = c.width != 0 || c.rectangles == 0;
        if (!rects.empty()) {
            EXPECT_NEAR(rects[0]->x2mm - rects[0]->x1mm, changed ? c.width : drawnWidth, 0.051);
        }
        EXPECT_EQ(form->doc.undo.undoindex(), undoBefore + (changed ? 1 : 0));
        if (changed) {
            form->bmenuForm->undoPanel->click();
            EXPECT_EQ(active(*page(*form).rectangle).size(), 1u);
            EXPECT_TRUE(active(*page(*form).line).empty());
        }
    }
}

// Values stored with a dialog's standard button are taken by the very next line or rectangle
// of the same window, not only by a window opened later.
TEST_F(EditorWired, TheStandardButtonGivesTheNextElementItsValues) {
    auto form = makeForm();
    startNew(*form);
    auto storeThroughDialog = [&](double x, double y, const std::function<void(QWidget*)>& fill) {
        bool answered = false;
        testsupport::ModalAnswerer answerer({[&](QWidget* w) {
            answered = true;
            fill(w);
            static_cast<edlg::ElementDialog*>(w)->standardButton->click();
            static_cast<edlg::ElementDialog*>(w)->CancelBtn->click();
        }});
        QTest::mouseClick(form->byougaForm->page, Qt::RightButton, {}, px(*form, x, y));
        settle(200);
        EXPECT_TRUE(answered);
        EXPECT_EQ(answerer.unexpected, 0) << told.list.join('\n').toStdString();
    };

    drawLine(*form, 30, 40, 120, 40);
    storeThroughDialog(75, 40, [](QWidget* w) {
        auto* d = qobject_cast<edlg::TlinetokuDlg*>(w);
        ASSERT_NE(d, nullptr);
        d->widthmmEdit->setText(QStringLiteral("2.5"));
        d->colorPanel->setColour(255);
    });
    drawLine(*form, 30, 120, 120, 120);
    const auto lines = active(*page(*form).line);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_DOUBLE_EQ(lines[1]->width, 2.5);
    EXPECT_EQ(lines[1]->color, 255);
    EXPECT_NE(lines[0]->width, 2.5);  // the line of the dialog itself is as it was

    drawRectangle(*form, 150, 40, 200, 80);
    storeThroughDialog(175, 60, [](QWidget* w) {
        auto* d = qobject_cast<edlg::TboxtokuDlg*>(w);
        ASSERT_NE(d, nullptr);
        d->wakuwidthmmEdit->setText(QStringLiteral("0.8"));
        d->linecolorPanel->setColour(0xFF0000);
    });
    drawRectangle(*form, 150, 120, 200, 160);
    const auto rects = active(*page(*form).rectangle);
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_DOUBLE_EQ(rects[1]->wakuwidthmm, 0.8);
    EXPECT_EQ(rects[1]->linecolor, 0xFF0000);
}

// 画像: the box dragged out opens the picture's dialog at once; left without a picture, the box
// stays in sight on the page as a dashed grey frame.
TEST_F(EditorWired, ThePictureToolAsksForThePictureAndShowsABoxLeftEmpty) {
    auto form = makeForm();
    startNew(*form);
    QWidget* pg = form->byougaForm->page;
    bool asked = false;
    testsupport::ModalAnswerer answerer({[&](QWidget* w) {
        auto* d = qobject_cast<edlg::TgazoutokuDlg*>(w);
        ASSERT_NE(d, nullptr);
        asked = true;
        d->CancelBtn->click();
    }});
    form->bmenuForm->panels.at(ed::Panel::gazou)->click();
    QTest::mousePress(pg, Qt::LeftButton, {}, px(*form, 40, 50));
    QTest::mouseMove(pg, px(*form, 120, 80));
    QTest::mouseRelease(pg, Qt::LeftButton, {}, px(*form, 120, 80));
    settle(300);
    EXPECT_TRUE(asked);
    EXPECT_EQ(answerer.unexpected, 0) << told.list.join('\n').toStdString();
    const pe::tgazou* g = page(*form).gazou->nn(page(*form).gazou->nnsuu());
    ASSERT_NE(g, nullptr);
    ASSERT_TRUE(g->active);
    const QImage shown = pg->grab().toImage();
    shot(pg, "picture_box_left_empty");
    int grey = 0;
    const QPoint a = px(*form, g->leftmm, g->topmm), b = px(*form, g->leftmm + g->widthmm, g->topmm);
    for (int x = a.x() + 2; x < b.x() - 2; ++x) grey += shown.pixelColor(x, a.y()) == QColor(0x80, 0x80, 0x80);
    EXPECT_GT(grey, (b.x() - a.x()) / 4);
}

// The image dialog of the editor takes a relative picture name in the drawing's folder, not in
// the working folder.
TEST_F(EditorWired, ImageDialogTakesRelativePictureNamesInTheDrawingsFolder) {
    auto form = makeForm();
    startNew(*form);
    QImage img(40, 30, QImage::Format_RGB32);
    img.fill(Qt::darkGreen);
    ASSERT_TRUE(img.save(docs_ + QStringLiteral("/pic.jpg"), "JPEG"));
    form->doc.currentfilename = docs_ + QStringLiteral("/図面.dvr");
    pe::tgazou& g = *form->engine.store.current()->gazou->append();
    g.leftmm = 10, g.topmm = 10, g.widthmm = 40, g.heightmm = 30, g.ratio = 0.75, g.active = true;
    g.filename = QStringLiteral("pic.jpg");
    const QString oldCurrent = QDir::currentPath();
    QDir::setCurrent(tmp_.path());  // holds no pic.jpg
    QColor centre;
    testsupport::ModalAnswerer answerer({[&](QWidget* w) {
        auto* d = qobject_cast<edlg::TgazoutokuDlg*>(w);
        ASSERT_NE(d, nullptr);
        const QImage shown = d->VImageKit1->pixmap().toImage();
        centre = shown.pixelColor(shown.width() / 2, shown.height() / 2);
        d->CancelBtn->click();
    }});
    told.list.clear();
    form->input->editor.dialogs->editElement(form->engine, ed::kGazou, 0, form->engine.store.current()->gazou->nnsuu());
    QDir::setCurrent(oldCurrent);
    EXPECT_EQ(answerer.unexpected, 0);
    EXPECT_TRUE(centre.isValid());
    EXPECT_NE(centre, QColor(Qt::white));
    EXPECT_FALSE(told.list.contains(QStringLiteral("error #42184"))) << told.list.join('\n').toStdString();
}

TEST_F(EditorWired, ChoosingAnotherToolKeepsTheLineJustDrawn) {
    // Pauses of a user: between the two ends of the line, and before the next tool.
    struct Case {
        const char* name;
        ed::Panel first;
        int betweenEnds, beforeTool;
        ed::Panel next;
    } const cases[] = {
        {"slow line, 矩形 at once", ed::Panel::line, 1100, 0, ed::Panel::rectangle},
        {"slow line, 楕円 later", ed::Panel::line, 1100, 1100, ed::Panel::ellipse},
        {"quick line, 一行文字 at once", ed::Panel::line, 0, 0, ed::Panel::moji},
        {"slow 折れ線, 表 at once", ed::Panel::oresen, 1100, 0, ed::Panel::hyou},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto form = makeForm();
        startNew(*form);
        QWidget* pg = form->byougaForm->page;
        form->bmenuForm->panels.at(c.first)->click();
        QTest::mouseClick(pg, Qt::LeftButton, {}, px(*form, 20, 30));
        settle(c.betweenEnds);
        QTest::mouseMove(pg, px(*form, 80, 30));
        QTest::mouseClick(pg, Qt::LeftButton, {}, px(*form, 80, 30));
        settle(c.beforeTool);
        const int undoIndex = form->doc.undo.undoindex();
        form->bmenuForm->panels.at(c.next)->click();
        settle();
        ASSERT_EQ(active(*page(*form).line).size(), 1u);
        const pe::tline* l = active(*page(*form).line)[0];
        EXPECT_NEAR(l->endxmm, 80, 1.0);
        // No half-made line is left behind (the 折れ線's rubber band is gone).
        int held = 0;
        for (int layer = 1; layer <= pe::kLayerCount; ++layer) held += page(*form).line->ll(layer).count();
        EXPECT_EQ(held, 1);
        EXPECT_EQ(form->doc.undo.undoindex(), undoIndex);
        EXPECT_TRUE(told.list.isEmpty()) << told.list.join('\n').toStdString();
        // The new tool runs.
        EXPECT_NE(form->input->editor.bmainmode + form->input->editor.bmainmode2, 0);
    }
}

TEST_F(EditorWired, UndoAndRedoKeepAPageWithAMultiLineText) {
    auto form = makeForm();
    startNew(*form);
    drawRectangle(*form, 30, 120, 70, 150);
    // A three-line text through its dialog.
    form->bmenuForm->panels.at(ed::Panel::tagyoumoji)->click();
    {
        testsupport::ModalAnswerer answerer({[&](QWidget* w) {
            auto* d = qobject_cast<edlg::TtagyoumojitokuForm*>(w);
            ASSERT_NE(d, nullptr);
            d->RichEdit1->setPlainText(QStringLiteral("一行目\n二行目 $5&\n三行目\n"));
            d->OKBtn->click();
        }});
        QWidget* pg = form->byougaForm->page;
        QTest::mousePress(pg, Qt::LeftButton, {}, px(*form, 30, 30));
        QTest::mouseMove(pg, px(*form, 120, 80));
        QTest::mouseRelease(pg, Qt::LeftButton, {}, px(*form, 120, 80));
        settle(1100);
        EXPECT_EQ(answerer.unexpected, 0);
    }
    ASSERT_EQ(active(*page(*form).tagyoumoji).size(), 1u);
    const QString withText = pe::make_string_from_byougagamen(form->engine.store, 1);

    // The rectangle made wider through its dialog.
    {
        testsupport::ModalAnswerer answerer({[&](QWidget* w) {
            auto* d = qobject_cast<edlg::TboxtokuDlg*>(w);
            ASSERT_NE(d, nullptr);
            d->widthmmEdit->setText(QStringLiteral("60.0"));
            d->OKBtn->click();
        }});
        QTest::mouseClick(form->byougaForm->page, Qt::RightButton, {}, px(*form, 50, 135));
        settle(200);
    }
    const QString wider = pe::make_string_from_byougagamen(form->engine.store, 1);
    ASSERT_NE(wider, withText);
    told.list.clear();

    const struct {
        QPushButton* button;
        const QString& expected;
    } steps[] = {{form->bmenuForm->undoPanel, withText}, {form->bmenuForm->redoPanel, wider},
                 {form->bmenuForm->undoPanel, withText}, {form->bmenuForm->redoPanel, wider}};
    for (const auto& s : steps) {
        s.button->click();
        EXPECT_EQ(pe::make_string_from_byougagamen(form->engine.store, 1).toStdString(), s.expected.toStdString());
    }
    EXPECT_TRUE(told.list.isEmpty()) << told.list.join('\n').toStdString();
    const auto texts = active(*page(*form).tagyoumoji);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_LT(texts[0]->pointerxmm, 0);  // no callout pointer appeared
    form->byougaForm->page->paintPageNow();
    shot(form.get(), "undo_multiline");
}

TEST_F(EditorWired, LayerButtonsChooseWhereElementsGoAndTheDisplayMode) {
    auto form = makeForm();
    startNew(*form);
    TbmenuForm* panel = form->bmenuForm;
    // The two display modes stand under their group's caption.
    QStringList captions;
    for (const QLabel* l : panel->findChildren<QLabel*>()) captions << l->text();
    EXPECT_TRUE(captions.contains(QStringLiteral("表示モード"))) << captions.join(' ').toStdString();
    // A new drawing is shown on its first layer for editing, 7.
    EXPECT_EQ(form->engine.store.currentlayer, 7);
    EXPECT_TRUE(panel->layerpanel[7]->styleSheet().contains(QStringLiteral("white")));
    panel->layerpanel[4]->click();
    EXPECT_EQ(form->engine.store.currentlayer, 4);
    EXPECT_TRUE(panel->layerpanel[4]->styleSheet().contains(QStringLiteral("white")));
    EXPECT_FALSE(panel->layerpanel[7]->styleSheet().contains(QStringLiteral("white")));
    drawRectangle(*form, 30, 60, 70, 90);
    EXPECT_EQ(page(*form).rectangle->ll(4).count(), 1);
    EXPECT_EQ(page(*form).rectangle->ll(7).count(), 0);

    // While the image tool waits for its area only the images' layer can be chosen.
    panel->panels.at(ed::Panel::gazou)->click();
    panel->layerpanel[3]->click();
    EXPECT_TRUE(told.list.contains(QStringLiteral("現在画像を作成中ですので、この操作は受付けられません。")));
    EXPECT_EQ(form->engine.store.currentlayer, form->engine.store.gazou_frontlayer);
    QTest::keyClick(form->byougaForm->page, Qt::Key_Escape);

    // 現レイヤ shows the current layer only, and the editor then refuses to print.
    panel->currentlayerRadio->click();
    EXPECT_FALSE(form->engine.store.flag_alllayers);
    told.list.clear();
    form->byougaForm->printPanel2->click();
    EXPECT_EQ(told.list, QStringList{QStringLiteral("全レイヤ表示の時以外はこの操作は無効です。１")});
    panel->alllayersRadio->click();
    EXPECT_TRUE(form->engine.store.flag_alllayers);
    form->byougaForm->page->paintPageNow();
    shot(form.get(), "editor_layers");

    // The start dialog (再スタート) begins with every layer shown.
    panel->currentlayerRadio->click();
    ASSERT_FALSE(form->engine.store.flag_alllayers);
    startNew(*form);
    EXPECT_TRUE(form->engine.store.flag_alllayers);
    EXPECT_TRUE(panel->alllayersRadio->isChecked());
}

TEST_F(EditorWired, PageInsertAndDeleteAskAndTell) {
    auto form = makeForm();
    startNew(*form);
    QStringList asked;
    bool answer = false;
    form->fileUi.askYesNo = [&](const QString& q) {
        asked << q;
        return answer;
    };
    // One page: refused without a question.
    form->bmenuForm->pagedeletePanel->click();
    EXPECT_TRUE(told.list.contains(QStringLiteral("ページ数が１の場合にはこのメニューは無効です。")));
    EXPECT_TRUE(asked.isEmpty());

    drawLine(*form, 20, 30, 80, 30);
    form->bmenuForm->pageinsertPanel->click();  // returns when the notice has closed
    EXPECT_EQ(t4::TtimedNotice::current(), nullptr);
    EXPECT_EQ(form->engine.store.pagecount, 2);
    EXPECT_EQ(form->engine.store.currentpage, 2);
    EXPECT_FALSE(told.list.contains(QStringLiteral("error #22212")));
    EXPECT_TRUE(active(*page(*form).line).empty());
    EXPECT_EQ(form->doc.undo.undoindex(), 1);  // the history starts again at the new page

    // No: nothing goes. Yes: the page shown goes and page 1 with its line is shown.
    form->bmenuForm->pagedeletePanel->click();
    EXPECT_EQ(asked, QStringList{QStringLiteral("現在表示されているページを削除しますが、本当にいいですか？")});
    EXPECT_EQ(form->engine.store.pagecount, 2);
    answer = true;
    form->bmenuForm->pagedeletePanel->click();
    EXPECT_EQ(form->engine.store.pagecount, 1);
    EXPECT_EQ(form->engine.store.currentpage, 1);
    EXPECT_EQ(active(*page(*form).line).size(), 1u);
}

TEST_F(EditorWired, PointerPositionAndArrowKeysWithATool) {
    auto form = makeForm();
    startNew(*form);
    QWidget* pg = form->byougaForm->page;
    QTest::mouseMove(pg, px(*form, 50, 60));
    double x = 0, y = 0;
    const QString xy = form->bmenuForm->xyLabel->text();
    ASSERT_EQ(std::sscanf(xy.toLatin1().constData(), "X:%lfmm Y:%lfmm", &x, &y), 2) << xy.toStdString();
    const double tol = 1.0 / form->engine.view.bpixelpermm + 0.05;
    EXPECT_NEAR(x, 50, tol);
    EXPECT_NEAR(y, 60, tol);

    // The line tool follows the view; the one-line text tool ends, saying so, and the view moves.
    form->bmenuForm->panels.at(ed::Panel::line)->click();
    QTest::keyClick(pg, Qt::Key_Right);
    EXPECT_EQ(form->input->editor.bmainmode, ed::mode::lineStart);
    EXPECT_TRUE(told.list.isEmpty());
    form->bmenuForm->panels.at(ed::Panel::moji)->click();
    const QPointF before = form->engine.view.convertpixeltomm(0, 0);
    QTest::keyClick(pg, Qt::Key_Right);
    EXPECT_EQ(told.list, QStringList{QStringLiteral("今の描画要素追加・編集モードを終了して拡大表示範囲を移動します。")});
    EXPECT_EQ(form->input->editor.bmainmode, 0);
    EXPECT_GT(form->engine.view.convertpixeltomm(0, 0).x(), before.x());
}

TEST_F(EditorWired, ASnapshotFreezesThePageForASecond) {
    auto form = makeForm();
    startNew(*form);
    EXPECT_FALSE(form->input->editor.frozen());
    drawLine(*form, 20, 30, 80, 30);  // waits a second after the line
    form->bmenuForm->panels.at(ed::Panel::line)->click();
    QWidget* pg = form->byougaForm->page;
    QTest::mouseClick(pg, Qt::LeftButton, {}, px(*form, 20, 50));
    QTest::mouseClick(pg, Qt::LeftButton, {}, px(*form, 80, 50));
    EXPECT_EQ(active(*page(*form).line).size(), 2u);
    EXPECT_TRUE(form->input->editor.frozen());
    // A press during the freeze does nothing.
    form->bmenuForm->panels.at(ed::Panel::line)->click();
    QTest::mouseClick(pg, Qt::LeftButton, {}, px(*form, 20, 70));
    EXPECT_EQ(form->input->editor.bmainmode, ed::mode::lineStart);
    settle(1100);
    EXPECT_FALSE(form->input->editor.frozen());
}

TEST_F(EditorWired, MenuBarHasFileAidAndHelp) {
    const QString data = testsupport::sourceDir() + QStringLiteral("/data/tessel4viewer");
    auto form = std::make_unique<TeditorForm>(data);
    told.install();
    QStringList titles;
    for (QAction* a : form->mainMenu->actions()) titles << a->text().trimmed();
    EXPECT_EQ(titles, (QStringList{QStringLiteral("ファイル"), QStringLiteral("様式設定"), QStringLiteral("グリッド・ｽﾅｯﾌﾟ"),
                                   QStringLiteral("環境設定"), QStringLiteral("再スタート"), QStringLiteral("補助"),
                                   QStringLiteral("ヘルプ"), QStringLiteral("終了")}));
    EXPECT_FALSE(form->filemainmenu->isEnabled());
    QStringList help;
    for (QAction* a : form->helpmainmenu->actions()) help << a->text();
    EXPECT_EQ(help, (QStringList{QStringLiteral("ヘルプファイルを開く"), QStringLiteral("ユーザーサポート"), QStringLiteral("バージョン情報")}));
    EXPECT_EQ(form->hojyomainmenu->actions().size(), 2);
    form->helpmainmenu->actions()[0]->trigger();
    ASSERT_NE(t4::help_window(), nullptr);
    EXPECT_TRUE(t4::help_window()->source().toLocalFile().endsWith(QStringLiteral("/help/1.html")));
    t4::close_help_window();
    form->helpmainmenu->actions()[2]->trigger();
    ASSERT_EQ(told.list.size(), 1);
    EXPECT_TRUE(told.list[0].startsWith(QStringLiteral("テッセル電子納品4ビューワ\r\rVersion ")));
}

TEST_F(EditorWired, ClosingAChangedDrawingAsksAndASaveCancelledKeepsTheWindow) {
    auto form = makeForm();
    startNew(*form);
    QStringList asked;
    bool answer = true;
    form->fileUi.askYesNo = [&](const QString& q) {
        asked << q;
        return answer;
    };
    form->fileUi.askSaveFile = [](const QString&) { return QString(); };

    drawLine(*form, 20, 30, 80, 30);
    ASSERT_TRUE(form->doc.flag_modified);
    // Yes, then the save dialog cancelled: the window stays open with the drawing.
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(form->isVisible());
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].startsWith(kSaveQuestion));
    // No: the window closes and nothing is written.
    answer = false;
    EXPECT_TRUE(form->close());
    EXPECT_EQ(asked.size(), 2);
    EXPECT_TRUE(QDir(docs_).entryList(QDir::Files).isEmpty());
}

// The program's own question box, closed by its title bar's X and by Esc, on 終了 and on the
// window's own X: the window stays with the drawing, until a button answers.
TEST_F(EditorWired, TheSaveQuestionClosedByItsXOrEscKeepsTheWindowAndTheDrawing) {
    QApplication::setQuitOnLastWindowClosed(false);
    auto form = makeForm();
    startNew(*form);
    drawLine(*form, 20, 30, 80, 30);
    ASSERT_TRUE(form->doc.flag_modified);
    t4::StandardDialogs boxes({}, viewer::kEditorTitle);  // as the editor's wiring sets them
    t4::ScopedProgramDialogs program(&boxes);
    QStringList saveAsked;
    form->fileUi.askSaveFile = [&](const QString& proposed) {
        saveAsked << proposed;
        return QString();
    };
    struct Seen {
        QString text;
        bool stayed = false, windowStayed = false;
    };
    std::vector<Seen> seen;
    // Each question is closed by its X, then Esc, and answered with the button given.
    auto closedThenAnswered = [&](const QString& answer) {
        return [&, answer](QWidget* box) {
            Seen s;
            if (auto* m = qobject_cast<QMessageBox*>(box)) s.text = m->text();
            box->windowHandle()->close();
            QApplication::processEvents();
            QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(box->focusWidget() ? box->focusWidget() : box, &esc);
            QApplication::processEvents();
            s.stayed = box->isVisible();
            s.windowStayed = form->isVisible();
            seen.push_back(s);
            testsupport::ModalAnswerer::click(box, answer);
        };
    };
    {
        testsupport::ModalAnswerer answer({closedThenAnswered(QStringLiteral("はい"))});
        form->closemainmenu->trigger();  // 終了
        EXPECT_EQ(answer.unexpected, 0);
    }
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].text, kSaveQuestion);
    EXPECT_TRUE(seen[0].stayed);
    EXPECT_TRUE(seen[0].windowStayed);
    // はい with the save dialog cancelled: the window and its new line are still there.
    EXPECT_EQ(saveAsked.size(), 1);
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->doc.flag_modified);
    EXPECT_EQ(active(*page(*form).line).size(), 1u);

    // The window's own X asks the same; いいえ, pressed, closes it without saving.
    {
        testsupport::ModalAnswerer answer({closedThenAnswered(QStringLiteral("いいえ"))});
        form->windowHandle()->close();
        QApplication::processEvents();
        EXPECT_EQ(answer.unexpected, 0);
    }
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_TRUE(seen[1].stayed);
    EXPECT_TRUE(seen[1].windowStayed);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(saveAsked.size(), 1);
    EXPECT_TRUE(QDir(docs_).entryList(QDir::Files).isEmpty());
}

// A name in a folder that does not exist is refused in words naming the folder, and asked again;
// no folder is made.
TEST_F(EditorWired, SavingIntoAFolderThatDoesNotExistSaysSoAndAsksAgain) {
    auto form = makeForm();
    startNew(*form);
    drawLine(*form, 20, 30, 80, 30);
    const QString missing = docs_ + QStringLiteral("/無いフォルダ");
    QStringList names{missing + QStringLiteral("/工程表E"), QString()};
    int asked = 0;
    form->fileUi.askSaveFile = [&](const QString&) { return names.value(asked++); };
    told.list.clear();
    form->bmenuForm->saveemainPanel->click();
    EXPECT_EQ(asked, 2);
    ASSERT_EQ(told.list.size(), 1) << told.list.join('\n').toStdString();
    EXPECT_TRUE(told.list[0].startsWith(QStringLiteral("保存先のフォルダ「") + missing + QStringLiteral("」は存在しません")))
        << told.list[0].toStdString();
    EXPECT_FALSE(QFileInfo::exists(missing));
    EXPECT_TRUE(form->doc.flag_modified);
    EXPECT_TRUE(form->doc.currentfilename.isEmpty());
}

TEST_F(EditorWired, UnchangedDrawingClosesWithoutQuestionAndRestartCanEndTheProgram) {
    auto form = makeForm();
    startNew(*form);
    int asked = 0;
    form->fileUi.askYesNo = [&](const QString&) {
        ++asked;
        return false;
    };
    // 再スタート, then 終了 in the start dialog: the window closes, no second question.
    drawLine(*form, 20, 30, 80, 30);
    form->startUi.run = [](TstartDlg&) { return int(QDialog::Rejected); };
    form->restartmainmenu->trigger();
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(form->isVisible());

    // A drawing opened and not changed closes without the question.
    const QString path = docs_ + QStringLiteral("/工程表B.dvr");
    ed::write_drawing_file(path, pe::Engine().store, {}, {});
    auto other = makeForm();
    ASSERT_TRUE(startPrevious(*other, path));
    EXPECT_FALSE(other->doc.flag_modified);
    other->fileUi.askYesNo = [&](const QString&) {
        ++asked;
        return false;
    };
    EXPECT_TRUE(other->close());
    EXPECT_EQ(asked, 1);
}

// Turning pages and zooming show the drawing differently but change nothing of it: closing asks
// nothing, and no backup is written for them. A page appended by 次頁 at the last page, or a
// line drawn, is a change: closing asks.
TEST_F(EditorWired, TurningPagesAndZoomingLeaveTheDrawingUnchanged) {
    const QString path = docs_ + QStringLiteral("/工程表P.dvr");
    {
        pe::Engine e;
        ASSERT_TRUE(e.changepageto(3));
        ed::write_drawing_file(path, e.store, {}, {});
    }
    struct Case {
        const char* name;
        std::function<void(TeditorForm&)> act;
        bool changed;
    };
    const Case cases[] = {
        {"pages turned and zoomed",
         [](TeditorForm& f) {
             TbmenuForm& m = *f.bmenuForm;
             // The drawing opens at its last page: 次頁 there would append one.
             for (QPushButton* b : {m.firstpagePanel, m.nextpagePanel, m.lastpagePanel, m.priorpagePanel}) {
                 b->click();
                 settle(50);
             }
             ed::PageEditor& editor = f.input->editor;
             editor.windowstartxx = 10;
             editor.windowstartyy = 10;
             editor.windowendxx = 60;
             editor.windowendyy = 60;
             ASSERT_TRUE(editor.zoomStep());
             editor.zoomCancel();
             f.byougaForm->lastpagePanelClick();
         },
         false},
        {"a page appended after the last", [](TeditorForm& f) {
             f.byougaForm->lastpagePanelClick();
             f.bmenuForm->nextpagePanel->click();
             ASSERT_EQ(f.engine.store.pagecount, 4);
         },
         true},
        {"a line drawn",
         [](TeditorForm& f) {
             settle(1100);  // the page ignores the mouse for a second after the first snapshot
             drawLine(f, 20, 30, 80, 30);
         },
         true},
    };
    for (const Case& c : cases) {
        auto form = makeForm();
        ASSERT_TRUE(startPrevious(*form, path)) << c.name;
        ASSERT_EQ(form->engine.store.pagecount, 3) << c.name;
        // A backup falls due at the next change.
        form->doc.backupclock.setNow([] { return QDateTime::currentDateTime().addSecs(600); });
        int asked = 0;
        form->fileUi.askYesNo = [&](const QString&) {
            ++asked;
            return false;
        };
        c.act(*form);
        EXPECT_EQ(form->doc.flag_modified, c.changed) << c.name;
        EXPECT_GT(form->doc.undo.undoindex(), 1) << c.name << ": the view steps are still in the history";
        EXPECT_TRUE(form->close()) << c.name;
        EXPECT_EQ(asked, c.changed ? 1 : 0) << c.name;
        EXPECT_EQ(!form->doc.backupfilename.isEmpty(), c.changed) << c.name;
    }
}

TEST_F(EditorWired, PageFormatFromTheMenuLeavesTheToolAndKeepsTheChange) {
    auto form = makeForm();
    startNew(*form);
    form->bmenuForm->panels.at(ed::Panel::line)->click();
    ASSERT_NE(form->input->editor.bmainmode, 0);
    form->pageFormat = [](pe::PageStore& st, bool newform) {
        EXPECT_FALSE(newform);
        st.paperwidthmm = 420;
        st.paperheightmm = 297;
        return true;
    };
    form->yousikisetteimainmenu->trigger();
    EXPECT_EQ(form->input->editor.bmainmode, 0);
    EXPECT_EQ(form->engine.store.paperwidthmm, 420);
    EXPECT_TRUE(form->doc.flag_modified);
    // Cancelled: nothing changes.
    form->doc.flag_modified = false;
    form->pageFormat = [](pe::PageStore&, bool) { return false; };
    form->yousikisetteimainmenu->trigger();
    EXPECT_FALSE(form->doc.flag_modified);
}

TEST_F(EditorWired, SecondWindowOnOneDrawingOpensItReadOnly) {
    const QString path = docs_ + QStringLiteral("/工程表A.dvr");
    {
        pe::Engine e;
        pe::tline& l = *e.store.page(1)->line->ll(1).append();
        l.startxmm = 10; l.startymm = 10; l.endxmm = 100; l.endymm = 10; l.width = 0.3; l.jissen[1] = 100; l.active = true;
        ed::write_drawing_file(path, e.store, {}, {});
    }
    const QByteArray original = [&] {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();

    auto first = makeForm();
    auto second = makeForm();
    ASSERT_TRUE(startPrevious(*first, path));
    EXPECT_TRUE(first->locks->holds(path));
    EXPECT_FALSE(first->locks->flag_netreadonly);
    EXPECT_EQ(active(*page(*first).line).size(), 1u);

    QString holderText;
    testsupport::ModalAnswerer answerer({[&](QWidget* w) {
        auto* d = qobject_cast<TnetworkDlg*>(w);
        ASSERT_NE(d, nullptr);
        holderText = d->Label1->text();
        d->done(TnetworkDlg::OK);  // 読み取り専用モードで開く
    }});
    ASSERT_TRUE(startPrevious(*second, path));
    EXPECT_TRUE(holderText.contains(first->locks->computername)) << holderText.toStdString();
    EXPECT_TRUE(second->locks->flag_netreadonly);
    EXPECT_FALSE(second->locks->holds(path));
    EXPECT_TRUE(second->windowTitle().contains(ed::kModeReadOnly));
    EXPECT_EQ(active(*page(*second).line).size(), 1u);

    // Saving over it from the read-only window is refused and the file stays as it was.
    drawLine(*second, 20, 50, 80, 50);
    second->fileUi.askSaveFile = [&](const QString&) { return path; };
    second->fileUi.askYesNo = [](const QString&) { return true; };
    second->bmenuForm->saveemainPanel->click();
    EXPECT_TRUE(told.list.contains(ed::kLockSaveRefused)) << told.list.join('\n').toStdString();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), original);
}

// The grid on the editor's page as the window shows it: dashed lines 10 on 5 pixels between the
// number rows, twice as wide on the tens, the numbers blue before the base point and red from it.
TEST_F(EditorWired, TheGridIsPaintedOverThePaperWhenShown) {
    auto form = makeForm();
    startNew(*form);
    ed::EditorSettings& g = form->input->editor.settings;
    g.gridpitchxmm = g.gridpitchymm = 10;
    g.gridbasexmm = g.gridbaseymm = 25;
    g.gridcolor = 0x00A000;  // green
    const QColor green(0, 160, 0), blue(Qt::blue), red(Qt::red);
    QWidget* page = form->byougaForm->page;
    auto grab = [&] {
        form->byougaForm->page->paintPageNow();
        return page->grab().toImage();
    };
    auto any = [](const QImage& img, QRect box, const QColor& c) {
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x)
                if (img.valid(x, y) && img.pixelColor(x, y) == c) return true;
        return false;
    };
    g.gridshow = false;
    EXPECT_FALSE(any(grab(), QRect(QPoint(0, 0), page->size()), green));
    g.gridshow = true;
    const QImage img = grab();
    shot(form.get(), "grid");
    const int h = page->height();
    const int w3 = QFontMetrics(ed::grid_label_font(), page).horizontalAdvance(QStringLiteral("3"));

    // Where the lines of the other direction cross.
    auto crossing = [&](int pixel, bool rows) {
        for (int k = -3; k <= 30; ++k) {
            const QPoint at = px(*form, 25 + 10 * k, 25 + 10 * k);
            if (std::abs((rows ? at.y() : at.x()) - pixel) <= 1) return true;
        }
        return false;
    };
    // x = 55 mm (k = 3): one pixel wide, strokes of 10 and gaps of 5 from row 13 to h - 14.
    const int X = px(*form, 55, 0).x();
    for (int y = 13; y < h - 14; ++y)
        if (!crossing(y, true)) {
            ASSERT_EQ(img.pixelColor(X, y) == green, (y - 13) % 15 < 10) << "row " << y;
        }
    EXPECT_NE(img.pixelColor(X - 1, 13), green);
    EXPECT_NE(img.pixelColor(X + 1, 13), green);
    // x = 125 mm (k = 10): two pixels wide.
    const int X10 = px(*form, 125, 0).x();
    EXPECT_EQ(img.pixelColor(X10 - 1, 13), green);
    EXPECT_EQ(img.pixelColor(X10, 13), green);
    EXPECT_NE(img.pixelColor(X10 + 1, 13), green);
    // The numbers at the top and bottom rows: "3" red over x = 55, "1" blue over x = 15 (k = -1).
    const int X1 = px(*form, 15, 0).x();
    for (int row : {1, h - 12}) {
        EXPECT_TRUE(any(img, QRect(X - w3 / 2, row, w3, 10), red)) << row;
        EXPECT_FALSE(any(img, QRect(X - w3 / 2, row, w3, 10), blue)) << row;
        EXPECT_TRUE(any(img, QRect(X1 - w3 / 2, row, w3, 10), blue)) << row;
    }
    // y = 65 mm (k = 4): strokes from the left number column to the right one.
    const int Y = px(*form, 0, 65).y();
    const int from = 2 + 2 * w3 + 3, to = page->width() - 2 * w3 - 3 - 5;
    for (int x = from; x < to; ++x)
        if (!crossing(x, false)) {
            ASSERT_EQ(img.pixelColor(x, Y) == green, (x - from) % 15 < 10) << "column " << x;
        }
    EXPECT_TRUE(any(img, QRect(2, Y - 5, 2 * w3, 11), red));
}

// The grid lies under the elements: a filled rectangle hides it.
TEST_F(EditorWired, TheGridLiesUnderTheElements) {
    auto form = makeForm();
    startNew(*form);
    ed::EditorSettings& g = form->input->editor.settings;
    g.gridpitchxmm = g.gridpitchymm = 10;
    g.gridbasexmm = g.gridbaseymm = 25;
    g.gridcolor = 0x00A000;  // green
    g.gridshow = true;
    pe::trectangle* r = form->engine.store.current()->rectangle->ll(7).append();
    r->x1mm = 60, r->y1mm = 100, r->x2mm = 70, r->y2mm = 140;
    r->wakuwidthmm = 0.5, r->linecolor = 0x0000FF, r->brushcolor = 0x0000FF, r->brushstyleno = 0, r->active = true;
    form->byougaForm->page->paintPageNow();
    const QImage img = form->byougaForm->page->grab().toImage();
    const int X = px(*form, 65, 0).x();
    int green = 0, under = 0;
    for (int y = px(*form, 0, 103).y(); y <= px(*form, 0, 137).y(); ++y) under += img.pixelColor(X, y) == QColor(0, 160, 0);
    for (int y = px(*form, 0, 150).y(); y <= px(*form, 0, 190).y(); ++y) green += img.pixelColor(X, y) == QColor(0, 160, 0);
    EXPECT_EQ(img.pixelColor(X, px(*form, 0, 120).y()), QColor(Qt::red));
    EXPECT_EQ(under, 0);
    EXPECT_GT(green, 0);
}

// No window of the editor lies off the screen along the road of a drawing, the guide bar
// included: the page appearing, a tool's hint and its end, a zoom by double click, a file shown.
TEST_F(EditorWired, NoWindowLiesOffTheScreen) {
    auto form = makeForm();
    const QRect area = form->screen()->availableGeometry();
    // Down to the foot of the screen with its frame, so the page window ends there.
    plat::place_inside_screen(form.get(), area.size().shrunkBy(plat::frame_margins(form.get())));
    settle();
    auto check = [&](const char* step) {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (!w->isVisible()) continue;
            const QRect r = w->frameGeometry();
            EXPECT_TRUE(area.contains(r)) << step << ": " << w->objectName().toStdString() << " at " << r.x() << ","
                                          << r.y() << " " << r.width() << "x" << r.height();
        }
    };
    startNew(*form);
    check("the page appears");
    EXPECT_FALSE(form->guidebarForm->isVisible());  // nothing to tell yet
    QWidget* pg = form->byougaForm->page;
    QTest::keyClick(pg, Qt::Key_Z);
    ASSERT_TRUE(form->guidebarForm->isVisible());
    check("a tool's hint");
    QTest::keyClick(pg, Qt::Key_Escape);
    check("the tool ended");
    QTest::mouseDClick(pg, Qt::LeftButton, {}, px(*form, 100, 100));
    settle(1100);
    check("zoomed by a double click");
    form->show_byouga();
    check("the page shown again");
}

// The tool panel shows the zoom in force beside 拡大解除: lime, fuchsia with "max" at the limit.
TEST_F(EditorWired, TheToolPanelShowsTheZoom) {
    auto form = makeForm();
    startNew(*form);
    QLabel* label = form->bmenuForm->kakudairituLabel;
    EXPECT_EQ(label->text(), QStringLiteral(" 拡大率  100% "));
    EXPECT_TRUE(label->styleSheet().contains(QStringLiteral("lime")));
    ed::PageEditor& editor = form->input->editor;
    auto zoomTo = [&](double w) {
        editor.windowstartxx = 100;
        editor.windowstartyy = 100;
        editor.windowendxx = 100 + w;
        editor.windowendyy = 100 + w;
        ASSERT_TRUE(editor.zoomStep());
        settle();
    };
    zoomTo(1);  // far past the limit
    EXPECT_EQ(label->text(), QStringLiteral(" 拡大率  500% max "));
    EXPECT_TRUE(label->styleSheet().contains(QStringLiteral("fuchsia")));
    // The whole text is seen, "max" too.
    label->ensurePolished();
    EXPECT_GE(label->contentsRect().width(), QFontMetrics(label->font()).horizontalAdvance(label->text()))
        << label->text().toStdString();
    form->bmenuForm->kakudaikaijyoPanel->click();
    settle(1100);
    EXPECT_EQ(label->text(), QStringLiteral(" 拡大率  100% "));
    EXPECT_TRUE(label->styleSheet().contains(QStringLiteral("lime")));
}

// A picture file gone from where the drawing names it is told at every redraw; the rest of the
// page is drawn.
TEST_F(EditorWired, AMissingPictureIsToldAtEveryRedraw) {
    auto form = makeForm();
    startNew(*form);
    pe::tgazou* g = form->engine.store.current()->gazou->append();
    g->leftmm = 20, g->topmm = 20, g->widthmm = 40, g->heightmm = 30, g->active = true;
    g->filename = tmp_.file(QStringLiteral("prog/gone.jpg"));
    told.list.clear();
    form->engine.redraw();
    form->engine.redraw();
    const QString message = QStringLiteral("error #2323-1 ") + g->filename + QStringLiteral("の画像ファイルがみつかりません。");
    EXPECT_EQ(told.list, (QStringList{message, message}));
    form->bmenuForm->currentlayerRadio->click();  // the pictures are hidden: nothing to tell
    told.list.clear();
    form->engine.redraw();
    EXPECT_TRUE(told.list.isEmpty()) << told.list.join('\n').toStdString();
}

// Every way of turning the page keeps a snapshot of the page turned to: the first change there
// is undone alone, and undo does not jump back to the page left.
TEST_F(EditorWired, EveryWayOfTurningThePageKeepsASnapshotOfThePageShown) {
    auto wheel = [](TeditorForm& f, int dy) {
        QWidget* pg = f.byougaForm->page;
        const QPointF at(pg->width() / 2.0, pg->height() / 2.0);
        QWheelEvent ev(at, pg->mapToGlobal(at), QPoint(), QPoint(0, dy), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                       false);
        QApplication::sendEvent(pg, &ev);
    };
    // Over the panel (its buttons and labels leave the wheel to it).
    auto panelWheel = [](TeditorForm& f, int dy) {
        QWidget* over = f.bmenuForm;
        const QPointF at(over->width() / 2.0, over->height() / 2.0);
        QWheelEvent ev(at, over->mapToGlobal(at), QPoint(), QPoint(0, dy), Qt::NoButton, Qt::NoModifier,
                       Qt::NoScrollPhase, false);
        QApplication::sendEvent(over, &ev);
    };
    struct Case {
        const char* name;
        int from, to;
        std::function<void(TeditorForm&)> turn;
    };
    const Case cases[] = {
        {"最初頁", 2, 1, [](TeditorForm& f) { f.byougaForm->firstpagePanel->click(); }},
        {"前頁", 2, 1, [](TeditorForm& f) { f.byougaForm->priropagePanel2->click(); }},
        {"次頁", 1, 2, [](TeditorForm& f) { f.byougaForm->nextpagePanel2->click(); }},
        {"前　頁 of the tool panel", 2, 1, [](TeditorForm& f) { f.bmenuForm->priorpagePanel->click(); }},
        {"次　頁 of the tool panel", 1, 2, [](TeditorForm& f) { f.bmenuForm->nextpagePanel->click(); }},
        {"最終頁", 1, 2, [](TeditorForm& f) { f.byougaForm->lastpagePanel->click(); }},
        {"頁ｼﾞｬﾝﾌﾟ", 2, 1,
         [](TeditorForm& f) {
             testsupport::ModalAnswerer answer({[](QWidget* w) {
                 auto* d = qobject_cast<TxmlpagejumpDlg*>(w);
                 ASSERT_NE(d, nullptr);
                 d->Edit1->setText(QStringLiteral("1"));
                 d->OKBtnClick();
             }});
             f.byougaForm->pagejumpPanel->click();
         }},
        {"最初頁 of the tool panel", 2, 1, [](TeditorForm& f) { f.bmenuForm->firstpagePanel->click(); }},
        {"最終頁 of the tool panel", 1, 2, [](TeditorForm& f) { f.bmenuForm->lastpagePanel->click(); }},
        {"頁ｼﾞｬﾝﾌﾟ of the tool panel", 1, 2,
         [](TeditorForm& f) {
             testsupport::ModalAnswerer answer({[](QWidget* w) {
                 auto* d = qobject_cast<TxmlpagejumpDlg*>(w);
                 ASSERT_NE(d, nullptr);
                 d->Edit1->setText(QStringLiteral("2"));
                 d->OKBtnClick();
             }});
             f.bmenuForm->pagejumpPanel->click();
         }},
        {"wheel towards the user", 2, 1, [&](TeditorForm& f) { wheel(f, -120); }},
        {"wheel away from the user", 1, 2, [&](TeditorForm& f) { wheel(f, 120); }},
        {"wheel over the tool panel towards the user", 2, 1, [&](TeditorForm& f) { panelWheel(f, -120); }},
        {"wheel over the tool panel away from the user", 1, 2, [&](TeditorForm& f) { panelWheel(f, 120); }},
    };
    for (const Case& c : cases) {
        auto form = makeForm();
        form->doc.start_empty();
        form->show_byouga();
        ASSERT_TRUE(form->engine.changepageto(2));
        if (c.from == 1) {
            ASSERT_TRUE(form->engine.changepageto(1));
        }
        c.turn(*form);
        ASSERT_EQ(form->engine.store.currentpage, c.to) << c.name;
        // A change on the page turned to, with its snapshot as every tool takes one.
        pe::tline* l = form->engine.store.current()->line->ll(1).append();
        l->startxmm = 10, l->endxmm = 50, l->active = true;
        form->doc.add_undolist();
        form->bmenuForm->undoPanel->click();
        EXPECT_EQ(form->engine.store.currentpage, c.to) << c.name;
        EXPECT_TRUE(active(*page(*form).line).empty()) << c.name;
        EXPECT_TRUE(told.list.isEmpty()) << c.name << " " << told.list.join('|').toStdString();
    }
}

// One Esc does one thing: with a tool on a zoomed page it ends the tool and the page stays
// zoomed; the next Esc shows the whole page.
TEST_F(EditorWired, OneEscEndsTheToolAndTheNextOneTheZoom) {
    const struct {
        ed::Panel tool;
        const char* name;
    } tools[] = {{ed::Panel::line, "line"}, {ed::Panel::rectangle, "rectangle (area pending)"}};
    for (const auto& t : tools) {
        auto form = makeForm();
        startNew(*form);
        QWidget* pg = form->byougaForm->page;
        ASSERT_TRUE(form->engine.kakudaiTimerTimer(20, 20, 120, 90));
        ASSERT_TRUE(form->bmenuForm->panels.at(t.tool)->isEnabled());
        form->bmenuForm->panels.at(t.tool)->click();
        ed::PageEditor& editor = form->input->editor;
        ASSERT_TRUE(editor.bmainmode != 0 || editor.bmainmode2 != 0) << t.name;
        QTest::keyClick(pg, Qt::Key_Escape);
        EXPECT_EQ(editor.bmainmode, 0) << t.name;
        EXPECT_EQ(editor.bmainmode2, 0) << t.name;
        EXPECT_GT(form->engine.store.kakudaiflag, 0) << t.name;
        QTest::keyClick(pg, Qt::Key_Escape);
        EXPECT_EQ(form->engine.store.kakudaiflag, 0) << t.name;
        EXPECT_FALSE(form->byougaForm->kakudaikaijyoPanel->isEnabled()) << t.name;
    }
}

// Printing leaves the tool before anything else, also when it is then refused.
TEST_F(EditorWired, PrintingEndsTheToolFirst) {
    auto form = makeForm();
    startNew(*form);
    form->bmenuForm->panels.at(ed::Panel::line)->click();
    ASSERT_EQ(form->input->editor.bmainmode, ed::mode::lineStart);
    form->bmenuForm->currentlayerRadio->click();
    told.list.clear();
    form->byougaForm->printPanel2->click();
    EXPECT_EQ(told.list, QStringList{QStringLiteral("全レイヤ表示の時以外はこの操作は無効です。１")});
    EXPECT_EQ(form->input->editor.bmainmode, 0);
    EXPECT_TRUE(form->guidebarForm->text().isEmpty());
}

// The editor's last drawing is its own: the viewer's title never names it.
TEST_F(EditorWired, TheViewerDoesNotTakeTheEditorsLastDrawing) {
    auto form = makeForm();
    startNew(*form);
    form->fileUi.askSaveFile = [this](const QString&) { return docs_ + QStringLiteral("/big"); };
    form->bmenuForm->saveemainPanel->click();
    ASSERT_TRUE(form->windowTitle().contains(QStringLiteral("big.dvr"))) << told.list.join('\n').toStdString();
    const QString prog = tmp_.file(QStringLiteral("viewerprog"));
    QDir().mkpath(prog);
    TmainForm viewerForm(prog, QString());
    EXPECT_EQ(viewerForm.windowTitle(), mainform_caption(QString()));
    EXPECT_TRUE(read_setting(QStringLiteral("環境設定"), QStringLiteral("currentfilename"), QString()).isEmpty());
}

// The editor's window with its frame fits a screen of 1024 x 768 (a title bar of 32 and borders of
// 8): every button of the tool panel down to ヘルプ is on the screen. The start dialog lies with its
// frame inside the work area of the screen it is shown on.
TEST_F(EditorWired, TheWindowAndTheStartDialogFitTheScreen) {
    auto form = makeForm();
    const QSize least = form->minimumSizeHint().expandedTo(form->minimumSize());
    EXPECT_LE(least.width() + 16, 1024);
    EXPECT_LE(least.height() + 40, 768);
    form->resize(1024 - 16, 768 - 40);
    settle();
    for (QWidget* w : std::initializer_list<QWidget*>{form->bmenuForm->helpPanel, form->bmenuForm->xyLabel,
                                                      form->bmenuForm->syapanel, form->bmenuForm->kakudaikaijyoPanel}) {
        const QRect r(w->mapTo(form.get(), QPoint(0, 0)), w->size());
        EXPECT_TRUE(form->rect().contains(r)) << w->objectName().toStdString();
    }

    TstartDlg dlg(QString(), tmp_.path(), tmp_.path());
    dlg.show();
    settle();
    const QRect area = dlg.screen()->availableGeometry();
    EXPECT_TRUE(area.contains(dlg.frameGeometry())) << dlg.frameGeometry().width() << " in " << area.width();
    EXPECT_LE(dlg.Image1->width(), TstartDlg::kPreviewWidth);
    EXPECT_NEAR(double(dlg.Image1->width()) / dlg.Image1->height(),
                double(TstartDlg::kPreviewWidth) / TstartDlg::kPreviewHeight, 0.02);
}

// The viewer's window stands with its frame at the work area's top left, inside it.
TEST_F(EditorWired, TheViewersWindowLiesInsideTheWorkArea) {
    const QString prog = tmp_.file(QStringLiteral("viewerprog"));
    QDir().mkpath(prog);
    TmainForm viewerForm(prog, QString());
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QMargins frame = plat::frame_margins(&viewerForm);
    const QRect outer = viewerForm.geometry().marginsAdded(frame);
    EXPECT_TRUE(area.contains(outer)) << outer.width() << "x" << outer.height();
    EXPECT_EQ(outer.topLeft(), area.topLeft());
}

// The pointer's position is shown whole, also for the largest paper.
TEST_F(EditorWired, ThePointerPositionIsNeverCut) {
    auto form = makeForm();
    settle();
    QLabel* xy = form->bmenuForm->xyLabel;
    for (const QPointF p : {QPointF(183.2, 107.5), QPointF(1183.2, 1107.5), QPointF(-12.5, -8.0)}) {
        form->bmenuForm->show_xy(p.x(), p.y());
        EXPECT_GE(xy->contentsRect().width(), xy->fontMetrics().horizontalAdvance(xy->text())) << xy->text().toStdString();
    }
}

// The editor has no menus of a delivery to go back to: 戻る is not shown, nor the page window's
// column; the page buttons are the tool panel's. Its splash comes before the start dialog.
TEST_F(EditorWired, NoWayBackToADeliveryAndTheSplashBeforeTheStartDialog) {
    auto form = makeForm();
    settle();
    EXPECT_FALSE(form->byougaForm->menuPanel->isVisible());
    EXPECT_FALSE(form->byougaForm->firstpagePanel->isVisible());
    EXPECT_TRUE(form->bmenuForm->priorpagePanel->isVisible());
    QStringList order;
    form->show_splash = [&] { order << QStringLiteral("splash"); };
    form->startUi.run = [&](TstartDlg& d) {
        order << QStringLiteral("start");
        d.RB4->setChecked(true);
        return int(QDialog::Accepted);
    };
    form->pageFormat = [](pe::PageStore&, bool) { return true; };
    ASSERT_TRUE(form->start());
    EXPECT_EQ(order, (QStringList{QStringLiteral("splash"), QStringLiteral("start")}));
}

using testsupport::systemClick;

// The editor's one set of page buttons is on the tool panel: the page window's column is hidden,
// 前　頁 and 次　頁 turn the pages through the engine and the panel names the page shown.
TEST_F(EditorWired, TheToolPanelTurnsThePagesAndTheWindowsColumnIsHidden) {
    auto form = makeForm();
    startNew(*form);
    TbmenuForm* panel = form->bmenuForm;
    EXPECT_TRUE(form->byougaForm->jitudouPanel->isHidden());
    for (QPushButton* b : {panel->priorpagePanel, panel->nextpagePanel, panel->printPanel}) EXPECT_TRUE(b->isVisible());
    EXPECT_EQ(panel->priorpagePanel->text(), QStringLiteral("前　頁"));
    EXPECT_EQ(panel->nextpagePanel->text(), QStringLiteral("次　頁"));
    EXPECT_EQ(panel->pageLabel->text(), QStringLiteral("頁  1/  1"));

    systemClick(panel->nextpagePanel);  // the last page: a new empty one
    EXPECT_EQ(form->engine.store.pagecount, 2);
    EXPECT_EQ(form->engine.store.currentpage, 2);
    EXPECT_EQ(panel->pageLabel->text(), QStringLiteral("頁  2/  2"));
    systemClick(panel->priorpagePanel);
    EXPECT_EQ(form->engine.store.currentpage, 1);
    EXPECT_EQ(panel->pageLabel->text(), QStringLiteral("頁  1/  2"));
    EXPECT_TRUE(told.list.isEmpty()) << told.list.join('|').toStdString();
}

// The tool panel's page jump: refused with one page; with more, a tool in progress on a zoomed
// page is left, the zoom released and the page chosen shown. Wrong entries keep the dialog open.
TEST_F(EditorWired, TheToolPanelsPageJumpRefusesOnePageAndShowsThePageChosen) {
    auto form = makeForm();
    startNew(*form);
    TbmenuForm* panel = form->bmenuForm;
    for (QPushButton* b : {panel->firstpagePanel, panel->lastpagePanel, panel->pagejumpPanel}) EXPECT_TRUE(b->isVisible());
    EXPECT_EQ(panel->pagejumpPanel->text(), QStringLiteral("頁ｼﾞｬﾝﾌﾟ"));

    systemClick(panel->pagejumpPanel);
    EXPECT_EQ(told.list, QStringList{QStringLiteral("１頁しかありませんので、今はこの操作は無効です。")});
    EXPECT_EQ(form->engine.store.currentpage, 1);
    told.list.clear();

    ASSERT_TRUE(form->engine.changepageto(2));
    ASSERT_TRUE(form->engine.changepageto(3));
    ASSERT_TRUE(form->engine.changepageto(1));
    form->byougaForm->showPage();
    ASSERT_TRUE(form->engine.kakudaiTimerTimer(20, 20, 120, 90));
    panel->panels.at(ed::Panel::line)->click();
    ed::PageEditor& editor = form->input->editor;
    ASSERT_NE(editor.bmainmode, 0);

    QStringList pagecountShown;
    testsupport::ModalAnswerer answer({[&](QWidget* w) {
        auto* d = qobject_cast<TxmlpagejumpDlg*>(w);
        ASSERT_NE(d, nullptr);
        pagecountShown << d->pagesuuLabel->text();
        for (const char* wrong : {"", "２", "0", "4"}) {
            d->Edit1->setText(QString::fromUtf8(wrong));
            d->OKBtnClick();
            EXPECT_TRUE(d->isVisible()) << wrong;
        }
        d->Edit1->setText(QStringLiteral("3"));
        d->OKBtnClick();
    }});
    systemClick(panel->pagejumpPanel);
    EXPECT_EQ(pagecountShown, QStringList{QStringLiteral("  3")});
    EXPECT_EQ(told.list, (QStringList{QStringLiteral("半角整数を入力して下さい。"), QStringLiteral("半角整数を入力して下さい。"),
                                      QStringLiteral("1～3の数値を入力して下さい。"), QStringLiteral("1～3の数値を入力して下さい。")}));
    EXPECT_EQ(form->engine.store.currentpage, 3);
    EXPECT_EQ(panel->pageLabel->text(), QStringLiteral("頁  3/  3"));
    EXPECT_EQ(form->engine.store.kakudaiflag, 0);
    EXPECT_EQ(editor.bmainmode, 0);
    EXPECT_EQ(editor.bmainmode2, 0);
}

// 前　頁 on page 1 shows "前ページなし" and the window waits: clicks meanwhile do nothing and no
// second notice is asked for.
TEST_F(EditorWired, TheWindowWaitsWhileThePageNoticeShows) {
    auto form = makeForm();
    startNew(*form);
    TbmenuForm* panel = form->bmenuForm;
    QString shown;
    bool clickedDuring = false;
    QTimer::singleShot(300, [&] {
        if (t4::TtimedNotice* n = t4::TtimedNotice::current()) shown = n->Label1->text();
        systemClick(panel->nextpagePanel);
        systemClick(panel->priorpagePanel);
        clickedDuring = true;
    });
    systemClick(panel->priorpagePanel);
    ASSERT_TRUE(clickedDuring);
    EXPECT_EQ(shown, QStringLiteral("前ページなし"));
    EXPECT_EQ(form->engine.store.currentpage, 1);
    EXPECT_EQ(form->engine.store.pagecount, 1);
    EXPECT_TRUE(told.list.isEmpty()) << told.list.join('|').toStdString();
    EXPECT_EQ(t4::TtimedNotice::current(), nullptr);
    // Once it has gone the buttons work again.
    systemClick(panel->nextpagePanel);
    EXPECT_EQ(form->engine.store.currentpage, 2);
}

// 一頁挿入 shows "１頁挿入中" and the window waits: quick clicks meanwhile insert nothing and ask
// for no second notice; the next click after it inserts the next page.
TEST_F(EditorWired, QuickPageInsertClicksInsertOnePageAtATime) {
    auto form = makeForm();
    startNew(*form);
    TbmenuForm* panel = form->bmenuForm;
    QString shown;
    Qt::WindowModality modality = Qt::NonModal;
    int pagesDuring = 0;
    bool clickedDuring = false;
    QTimer::singleShot(300, [&] {
        if (t4::TtimedNotice* n = t4::TtimedNotice::current()) {
            shown = n->Label1->text();
            modality = n->windowModality();
        }
        pagesDuring = form->engine.store.pagecount;
        systemClick(panel->pageinsertPanel);
        systemClick(panel->pageinsertPanel);
        clickedDuring = true;
    });
    systemClick(panel->pageinsertPanel);
    ASSERT_TRUE(clickedDuring);
    EXPECT_EQ(shown, QStringLiteral("１頁挿入中"));
    EXPECT_EQ(modality, Qt::ApplicationModal);
    EXPECT_EQ(pagesDuring, 2);
    EXPECT_EQ(form->engine.store.pagecount, 2);
    EXPECT_EQ(form->engine.store.currentpage, 2);
    EXPECT_EQ(t4::TtimedNotice::current(), nullptr);
    EXPECT_TRUE(told.list.isEmpty()) << told.list.join(u'|').toStdString();

    systemClick(panel->pageinsertPanel);
    EXPECT_EQ(form->engine.store.pagecount, 3);
    EXPECT_EQ(form->engine.store.currentpage, 3);
    EXPECT_EQ(panel->pageLabel->text(), QStringLiteral("頁  3/  3"));
    EXPECT_TRUE(told.list.isEmpty()) << told.list.join(u'|').toStdString();
}

// 印刷 on the tool panel leaves the tool first; with 現レイヤ it is then refused.
TEST_F(EditorWired, ToolPanelPrintEndsTheToolFirst) {
    auto form = makeForm();
    startNew(*form);
    form->bmenuForm->panels.at(ed::Panel::line)->click();
    ASSERT_EQ(form->input->editor.bmainmode, ed::mode::lineStart);
    form->bmenuForm->currentlayerRadio->click();
    told.list.clear();
    form->bmenuForm->printPanel->click();
    EXPECT_EQ(told.list, QStringList{QStringLiteral("全レイヤ表示の時以外はこの操作は無効です。１")});
    EXPECT_EQ(form->input->editor.bmainmode, 0);
}

// Undo and Redo across a page turn show the page of the snapshot and name it: the next line
// goes onto the page the labels name.
TEST_F(EditorWired, UndoAcrossAPageTurnNamesThePageShown) {
    auto form = makeForm();
    startNew(*form);
    TbmenuForm* panel = form->bmenuForm;
    panel->nextpagePanel->click();
    settle(1100);
    panel->priorpagePanel->click();
    settle(1100);
    ASSERT_EQ(form->engine.store.currentpage, 1);
    ASSERT_EQ(panel->pageLabel->text(), QStringLiteral("頁  1/  2"));

    panel->undoPanel->click();
    ASSERT_EQ(form->engine.store.currentpage, 2);
    EXPECT_EQ(panel->pageLabel->text(), QStringLiteral("頁  2/  2"));
    EXPECT_EQ(form->byougaForm->pageLabel->text(), QStringLiteral("2／2頁"));
    settle(1100);
    drawLine(*form, 20, 30, 80, 30);
    EXPECT_EQ(active(*form->engine.store.page(2)->line).size(), 1u);
    EXPECT_TRUE(active(*form->engine.store.page(1)->line).empty());
    EXPECT_EQ(panel->pageLabel->text(), QStringLiteral("頁  2/  2"));

    panel->undoPanel->click();  // the line
    panel->undoPanel->click();  // back to page 1
    ASSERT_EQ(form->engine.store.currentpage, 1);
    EXPECT_EQ(panel->pageLabel->text(), QStringLiteral("頁  1/  2"));
    panel->redoPanel->click();
    ASSERT_EQ(form->engine.store.currentpage, 2);
    EXPECT_EQ(panel->pageLabel->text(), QStringLiteral("頁  2/  2"));
}

// A new blank drawing after a saved one has no name: the caption names none, 名前保存 proposes
// none, and the close question never saves over the drawing before.
TEST_F(EditorWired, ANewBlankDrawingNeverSavesOverThePreviousOne) {
    auto form = makeForm();
    startNew(*form);
    drawLine(*form, 20, 30, 80, 30);
    const QString test1 = docs_ + QStringLiteral("/test1.dvr");
    form->fileUi.documentfolder = [this] { return docs_; };
    form->fileUi.askSaveFile = [&](const QString&) { return test1; };
    form->bmenuForm->saveemainPanel->click();
    ASSERT_TRUE(QFileInfo::exists(test1));
    EXPECT_EQ(form->windowTitle(), kEditorTitle + QStringLiteral("　test1.dvr"));
    const QByteArray saved = testsupport::readBytes(test1);

    // 再スタート → テンプレートを使わず → 次へ → OK (startNew left the start dialog answering so).
    form->restartmainmenu->trigger();
    settle(1100);
    EXPECT_EQ(form->windowTitle(), kEditorTitle);
    EXPECT_TRUE(form->doc.currentfilename.isEmpty());
    drawLine(*form, 30, 40, 90, 40);

    QStringList proposed;
    // Enter in the save dialog takes the proposed name when it names a file; on a folder it
    // picks nothing.
    form->fileUi.askSaveFile = [&](const QString& p) {
        proposed << p;
        return QFileInfo(p).isDir() ? QString() : p;
    };
    form->bmenuForm->saveemainPanel->click();
    // 終了 → はい → Enter: the save asks for a name and nothing is written over test1.dvr.
    form->fileUi.askYesNo = [](const QString&) { return true; };
    EXPECT_FALSE(form->close());
    ASSERT_EQ(proposed.size(), 2);
    for (const QString& p : proposed) EXPECT_FALSE(p.endsWith(QStringLiteral("test1.dvr"))) << p.toStdString();
    EXPECT_EQ(testsupport::readBytes(test1), saved);
    form->fileUi.askYesNo = [](const QString&) { return false; };
    EXPECT_TRUE(form->close());
    EXPECT_EQ(testsupport::readBytes(test1), saved);
}

// 再スタート → テンプレートを使わず replaces the drawing open: its lock is let go, and a read-only
// mode it was opened in goes with it, so the blank drawing is editable and saves by name.
TEST_F(EditorWired, ANewBlankDrawingLetsGoOfThePreviousDrawingsLockAndReadOnlyMode) {
    const QString path = docs_ + QStringLiteral("/工程表A.dvr");
    {
        pe::Engine e;
        ed::write_drawing_file(path, e.store, {}, {});
    }
    const QString lock = ed::get_netfilename(path);
    auto restartBlank = [](TeditorForm& f) {
        f.pageFormat = [](pe::PageStore&, bool) { return true; };
        f.startUi.run = [](TstartDlg& d) {
            d.RB4->setChecked(true);
            return int(QDialog::Accepted);
        };
        f.restartmainmenu->trigger();
        settle(1100);
    };

    auto first = makeForm();
    auto second = makeForm();
    ASSERT_TRUE(startPrevious(*first, path));
    ASSERT_TRUE(first->locks->holds(path));
    testsupport::ModalAnswerer answerer({[](QWidget* w) {
        auto* d = qobject_cast<TnetworkDlg*>(w);
        ASSERT_NE(d, nullptr);
        d->done(TnetworkDlg::OK);  // 読み取り専用モードで開く
    }});
    ASSERT_TRUE(startPrevious(*second, path));
    ASSERT_TRUE(second->locks->flag_netreadonly);

    // The read-only window begins a blank drawing: editable, and the first window keeps its lock.
    restartBlank(*second);
    EXPECT_FALSE(second->locks->flag_netreadonly);
    EXPECT_EQ(second->locks->mode, ed::kModeEditable);
    EXPECT_EQ(second->windowTitle(), kEditorTitle);
    EXPECT_TRUE(first->locks->holds(path));
    EXPECT_TRUE(ed::lock_is_held(lock));
    drawLine(*second, 20, 30, 80, 30);
    const QString other = docs_ + QStringLiteral("/工程表B.dvr");
    second->fileUi.askSaveFile = [&](const QString&) { return other; };
    told.list.clear();
    second->bmenuForm->saveemainPanel->click();
    EXPECT_TRUE(told.list.isEmpty()) << told.list.join(u'|').toStdString();
    EXPECT_TRUE(QFileInfo::exists(other));
    EXPECT_TRUE(second->locks->holds(other));
    EXPECT_EQ(second->windowTitle(), kEditorTitle + QStringLiteral("　工程表B.dvr"));

    // The holding window begins a blank drawing: the lock of 工程表A.dvr names nobody and is free.
    restartBlank(*first);
    EXPECT_TRUE(first->locks->netfilelist.isEmpty());
    EXPECT_FALSE(ed::lock_is_held(lock));
    QString holder = QStringLiteral("?");
    ASSERT_TRUE(ed::read_lock_holder(lock, holder));
    EXPECT_TRUE(holder.isEmpty()) << holder.toStdString();
    EXPECT_TRUE(second->locks->holds(other));
}

// 仮開く on a damaged drawing: the file is named, its lock goes, and the drawing open before
// stays shown, editable and locked by this window.
TEST_F(EditorWired, ADrawingThatCannotBeReadLeavesTheLocksOfTheOneOpen) {
    const QString a = docs_ + QStringLiteral("/a.dvr");
    {
        pe::Engine e;
        pe::tline& l = *e.store.page(1)->line->ll(1).append();
        l.startxmm = 10; l.startymm = 10; l.endxmm = 100; l.endymm = 10; l.width = 0.3; l.jissen[1] = 100; l.active = true;
        ed::write_drawing_file(a, e.store, {}, {});
    }
    const QString b = docs_ + QStringLiteral("/b.dvr");
    testsupport::writeBytes(b, "TESSEL\r\n297#210#\r\n");
    const QString lockA = ed::get_netfilename(a), lockB = ed::get_netfilename(b);

    auto form = makeForm();
    ASSERT_TRUE(startPrevious(*form, a));
    ASSERT_TRUE(form->locks->holds(a));
    form->fileUi.askOpenFile = [&](const QString&) { return b; };
    told.list.clear();
    form->bmenuForm->openkariButton->click();
    settle();

    ASSERT_EQ(told.list.size(), 1) << told.list.join(u'|').toStdString();
    EXPECT_TRUE(told.list[0].contains(b)) << told.list[0].toStdString();
    EXPECT_FALSE(form->locks->holds(b));
    EXPECT_FALSE(ed::lock_is_held(lockB));
    QString holder = QStringLiteral("?");
    ASSERT_TRUE(ed::read_lock_holder(lockB, holder));
    EXPECT_TRUE(holder.isEmpty()) << holder.toStdString();
    EXPECT_EQ(form->locks->netfilelist, QStringList{a});
    EXPECT_TRUE(ed::lock_is_held(lockA));
    ASSERT_TRUE(ed::read_lock_holder(lockA, holder));
    EXPECT_EQ(holder, form->locks->computername);
    EXPECT_FALSE(form->locks->flag_netreadonly);
    EXPECT_EQ(form->doc.currentfilename, a);
    EXPECT_EQ(form->windowTitle(), kEditorTitle + QStringLiteral("　a.dvr"));
    EXPECT_EQ(active(*page(*form).line).size(), 1u);

    // Another window opening a.dvr finds it held.
    auto second = makeForm();
    bool asked = false;
    testsupport::ModalAnswerer answerer({[&](QWidget* w) {
        auto* d = qobject_cast<TnetworkDlg*>(w);
        ASSERT_NE(d, nullptr);
        asked = true;
        d->done(TnetworkDlg::OK);
    }});
    ASSERT_TRUE(startPrevious(*second, a));
    EXPECT_TRUE(asked);
    EXPECT_TRUE(second->locks->flag_netreadonly);

    // The drawing is edited and saved over a.dvr without a refusal.
    settle(1100);
    drawLine(*form, 20, 50, 80, 50);
    EXPECT_EQ(active(*page(*form).line).size(), 2u);
    form->fileUi.askSaveFile = [&](const QString&) { return a; };
    form->fileUi.askYesNo = [](const QString&) { return true; };
    told.list.clear();
    form->bmenuForm->saveemainPanel->click();
    EXPECT_TRUE(told.list.isEmpty()) << told.list.join(u'|').toStdString();
    ed::DrawingData d = ed::read_drawing_file(a, {});
    int lines = 0;
    for (int n = 1; n <= d.store.page(1)->line->ll(1).count(); ++n) lines += d.store.page(1)->line->ll(1).at(n)->active;
    EXPECT_EQ(lines, 2);
}

// A read-only drawing saved under a new name is that file, editable: the caption names no mode and
// the close question is the plain one. A save that fails keeps it read-only without the new lock.
TEST_F(EditorWired, AReadOnlyDrawingSavedUnderANewNameIsEditable) {
    const QString a = docs_ + QStringLiteral("/工程表A.dvr");
    ed::write_drawing_file(a, pe::Engine().store, {}, {});
    auto first = makeForm();
    auto second = makeForm();
    ASSERT_TRUE(startPrevious(*first, a));
    testsupport::ModalAnswerer answerer({[](QWidget* w) {
        auto* d = qobject_cast<TnetworkDlg*>(w);
        ASSERT_NE(d, nullptr);
        d->done(TnetworkDlg::OK);  // 読み取り専用モードで開く
    }});
    ASSERT_TRUE(startPrevious(*second, a));
    ASSERT_TRUE(second->locks->flag_netreadonly);
    settle(1100);
    drawLine(*second, 20, 30, 80, 30);
    QStringList asked;
    second->fileUi.askYesNo = [&](const QString& q) {
        asked << q;
        return true;
    };

    // A folder in the way: the save fails, and nothing of the new name stays held.
    const QString blocked = docs_ + QStringLiteral("/工程表D.dvr");
    QDir().mkpath(blocked);
    second->fileUi.askSaveFile = [&](const QString&) { return blocked; };
    told.list.clear();
    second->bmenuForm->saveemainPanel->click();
    EXPECT_EQ(told.list.size(), 1) << told.list.join(u'|').toStdString();
    EXPECT_FALSE(second->locks->holds(blocked));
    EXPECT_FALSE(ed::lock_is_held(ed::get_netfilename(blocked)));
    EXPECT_TRUE(second->locks->flag_netreadonly);
    EXPECT_EQ(second->locks->mode, ed::kModeReadOnly);
    EXPECT_TRUE(second->windowTitle().endsWith(QStringLiteral("［") + ed::kModeReadOnly + QStringLiteral("］")))
        << second->windowTitle().toStdString();

    const QString c = docs_ + QStringLiteral("/工程表C.dvr");
    second->fileUi.askSaveFile = [&](const QString&) { return c; };
    told.list.clear();
    second->bmenuForm->saveemainPanel->click();
    EXPECT_TRUE(told.list.isEmpty()) << told.list.join(u'|').toStdString();
    ASSERT_TRUE(QFileInfo::exists(c));
    EXPECT_TRUE(second->locks->holds(c));
    EXPECT_FALSE(second->locks->flag_netreadonly);
    EXPECT_EQ(second->windowTitle(), kEditorTitle + QStringLiteral("　工程表C.dvr"));
    EXPECT_TRUE(first->locks->holds(a));

    // Edited again, the close question is the plain one, and yes saves under the name asked.
    drawLine(*second, 20, 60, 80, 60);
    asked.clear();
    second->fileUi.askSaveFile = [&](const QString& proposed) {
        EXPECT_EQ(proposed, c);
        return proposed;
    };
    EXPECT_TRUE(second->close());
    ASSERT_FALSE(asked.isEmpty());
    EXPECT_EQ(asked[0], kSaveQuestion);
    EXPECT_TRUE(told.list.isEmpty()) << told.list.join(u'|').toStdString();
}

// 補助 holds both items; 空白写真挿入 with no photos refuses every number with its range message.
TEST_F(EditorWired, AidMenuHasTheBlankPhotoInsert) {
    auto form = makeForm();
    QStringList items;
    for (QAction* a : form->hojyomainmenu->actions()) items << a->text();
    EXPECT_EQ(items, (QStringList{QStringLiteral("ホロウミントへ質問・要望などを伝えるメールを送る"), QStringLiteral("空白写真挿入")}));
    bool cancelled = false;
    testsupport::ModalAnswerer answer({[&](QWidget* w) {
        auto* d = qobject_cast<TsyasininsertDlg*>(w);
        ASSERT_NE(d, nullptr);
        d->Edit1->setText(QStringLiteral("1"));
        d->OKBtnClick();
        EXPECT_TRUE(d->isVisible());
        d->CancelBtn->click();
        cancelled = true;
    }});
    form->syasininsertmenu->trigger();
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(told.list, QStringList{QStringLiteral("入力ミス。1～0の範囲内の数字を入力して下さい。")});
}
