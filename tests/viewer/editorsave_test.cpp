// Where the editor's save dialogs stand and start: ﾃﾝﾌﾟ保存 keeps the page in sight beside its
// save dialog; 名前保存 starts in the user's drawing folder, never in the program's template folder.
#include "common/settings.h"
#include "editor/templates.h"
#include "modalanswerer.h"
#include "pageengine/message.h"
#include "platform/pathutil.h"
#include "platformui/screenfit.h"
#include "scripteddialogs.h"
#include "testsupport.h"
#include "viewer/editorform.h"
#include "viewer/editorstart.h"
#include "viewer/pagewindow.h"
#include "viewer/shellrules.h"
#include "viewer/toolpanel.h"
#include "viewer/viewersettings.h"
#include "waitfor.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStandardPaths>
#include <gtest/gtest.h>

using namespace viewer;

namespace {

class EditorSave : public ::testing::Test {
protected:
    void SetUp() override {
        oldXdg_ = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", (tmp_.path() + "/share").toUtf8());
        prog_ = tmp_.file(QStringLiteral("prog"));
        docs_ = tmp_.file(QStringLiteral("図面"));
        QDir().mkpath(docs_);
        boxes_.onInformation = [this](const QString& t) { told_ << t; };
        old_ = pe::setMessageSink([this](const QString& t) { told_ << t; });
    }
    void TearDown() override {
        pe::setMessageSink(old_);
        qputenv("XDG_DATA_HOME", oldXdg_);
        // Back to the shared folders and settings: the temporary ones go with the test.
        get_data_folders();
        settings_file_path();
    }

    // The editor window as the program places it, an empty A4 横 drawing begun.
    std::unique_ptr<TeditorForm> makeForm() {
        auto f = std::make_unique<TeditorForm>(prog_);
        const QRect area = plat::work_area();
        plat::place_inside_screen(f.get(), mainwindow_size(area.width(), area.height()).shrunkBy(plat::frame_margins(f.get())));
        f->show();
        f->pageFormat = [](pe::PageStore& st, bool) {
            st.paperwidthmm = 297;
            st.paperheightmm = 210;
            return true;
        };
        f->startUi.run = [](TstartDlg& d) {
            d.RB4->setChecked(true);
            return int(QDialog::Accepted);
        };
        EXPECT_TRUE(f->show_startdlg());
        return f;
    }
    // A shipped template of the program folder, made from the page shown.
    QString shipTemplate(TeditorForm& f) {
        const QString shipped = prog_ + QStringLiteral("/テンプレート");
        QDir().mkpath(shipped);
        const QString file = shipped + QStringLiteral("/A4横-出荷.dvrt");
        ed::write_template_file(file, f.doc.current_template_line());
        return file;
    }
    // The start dialog left with that template chosen.
    static void startFromTemplate(TeditorForm& f, const QString& name) {
        f.startUi.run = [name](TstartDlg& d) {
            d.show();
            for (int k = 0; k < d.ListBox1->count(); ++k)
                if (d.ListBox1->item(k)->text() == name) d.ListBox1->setCurrentRow(k);
            d.RB3->setChecked(true);
            return int(QDialog::Accepted);
        };
        ASSERT_TRUE(f.show_startdlg());
    }

    testsupport::TempDir tmp_;
    QByteArray oldXdg_;
    QString prog_, docs_;
    QStringList told_;
    testsupport::CallbackDialogs boxes_;
    pe::MessageSink old_;
};

// A drawing begun from a shipped template is saved under a name from the user's drawing folder:
// beginning it leaves that folder as it was, and a folder an earlier version recorded inside the
// program folder gives way to the user's documents.
TEST_F(EditorSave, NameSaveOfADrawingBegunFromAShippedTemplateStartsInTheDrawingFolder) {
    auto form = makeForm();
    const QString shipped = shipTemplate(*form);
    const QString documents = [] {
        const QString d = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        return QFileInfo(d).isDir() ? d : QDir::homePath();
    }();
    const struct {
        const char* name;
        QString recorded;  // 環境設定/currentfile保存場所 before the template is begun from
        QString start;     // where the save dialog starts
    } cases[] = {
        {"the user's drawing folder", docs_, docs_},
        {"the template folder, as an earlier version recorded it", QFileInfo(shipped).absolutePath(), documents},
        {"nothing recorded yet", QString(), documents},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write_setting(QStringLiteral("環境設定"), QStringLiteral("currentfile保存場所"), c.recorded);
        startFromTemplate(*form, QStringLiteral("A4横-出荷.dvrt"));
        ASSERT_EQ(form->doc.currentfilename, shipped);
        EXPECT_EQ(read_setting(QStringLiteral("環境設定"), QStringLiteral("currentfile保存場所"), QString()), c.recorded);
        QStringList proposed;
        form->fileUi.askSaveFile = [&](const QString& p) {
            proposed << p;
            return QString();
        };
        form->bmenuForm->saveemainPanel->click();
        ASSERT_EQ(proposed.size(), 1);
        EXPECT_EQ(QDir::cleanPath(proposed[0]), QDir::cleanPath(c.start));
        EXPECT_FALSE(plat::liesInside(proposed[0], prog_));
    }
    // Saved there, the drawing's folder becomes the drawing folder.
    form->fileUi.askSaveFile = [this](const QString&) { return docs_ + QStringLiteral("/工程表"); };
    form->bmenuForm->saveemainPanel->click();
    EXPECT_TRUE(QFileInfo::exists(docs_ + QStringLiteral("/工程表.dvr"))) << told_.join('\n').toStdString();
    EXPECT_EQ(read_setting(QStringLiteral("環境設定"), QStringLiteral("currentfile保存場所"), QString()), docs_);
    EXPECT_EQ(QDir(QFileInfo(shipped).absolutePath()).entryList(QDir::Files), QStringList{QStringLiteral("A4横-出荷.dvrt")});
}

// ﾃﾝﾌﾟ保存: the save dialog stands at the left of the screen and the page window beside it, the
// page whole in sight; the window goes back where it stood when the dialog closes.
TEST_F(EditorSave, TemplateSaveDialogLeavesThePageInSightBesideIt) {
    auto form = makeForm();
    const QString sizeName = qEnvironmentVariable("TESSEL_SCREEN_SIZE", QStringLiteral("default"));
    testsupport::waitFor([&] { return form->byougaForm->page->isVisible(); });
    const QRect before = form->geometry();
    const QRect area = plat::work_area(form.get());
    form->templateUi.askWhere = [](bool& cb1, bool& cb2) {
        cb1 = true;
        cb2 = false;
        return true;
    };
    QRect dialog, page, editor;
    double pxPerMm = 0;
    bool asked = false;
    testsupport::ModalAnswerer answer({[&](QWidget* w) {
        auto* d = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(d, nullptr);
        asked = true;
        // The page is painted again 100 ms after it is resized.
        QElapsedTimer painted;
        painted.start();
        testsupport::waitFor([&] { return painted.elapsed() > 400; });
        dialog = plat::framed(d);
        QWidget* p = form->byougaForm->page;
        page = QRect(p->mapToGlobal(QPoint(0, 0)), p->size());
        editor = plat::framed(form.get());
        pxPerMm = form->engine.view.bpixelpermm;
        const QString shots = qEnvironmentVariable("TESSEL_SHOT_DIR");
        if (!shots.isEmpty())
            if (QScreen* s = QGuiApplication::primaryScreen())
                s->grabWindow(0).save(shots + QStringLiteral("/template_save_") + sizeName + QStringLiteral(".png"));
        d->reject();
    }});
    form->bmenuForm->templatetourokuPanel->click();
    ASSERT_TRUE(asked);
    EXPECT_EQ(answer.unexpected, 0);
    EXPECT_TRUE(area.contains(dialog)) << dialog.x() << "," << dialog.y() << " " << dialog.width() << "x" << dialog.height();
    EXPECT_TRUE(area.contains(editor)) << editor.x() << "," << editor.y() << " " << editor.width() << "x" << editor.height();
    EXPECT_FALSE(dialog.intersects(page)) << "page at " << page.x() << "," << page.y() << " " << page.width() << "x"
                                          << page.height();
    // The page is fitted whole into what is left of the screen.
    EXPECT_GE(page.width(), area.width() / 4);
    EXPECT_LE(297 * pxPerMm, page.width() + 1);
    EXPECT_LE(210 * pxPerMm, page.height() + 1);
    EXPECT_EQ(form->geometry(), before);
    EXPECT_TRUE(told_.isEmpty()) << told_.join('\n').toStdString();
}

}  // namespace
