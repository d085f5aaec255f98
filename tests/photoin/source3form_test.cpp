// The SAF and raster file window of a drawing: candidates and pages, drops, order and the OK
// check.
#include "common/oneatatime.h"
#include "common/mainsettings.h"
#include "common/paths.h"
#include "commonui/filenamelabel.h"
#include "commonui/messages.h"
#include "photoin/movingform.h"
#include "photoin/photolist.h"
#include "platform/reducedcopy.h"
#include "ledger/work.h"
#include "common/settings.h"
#include "ledger/ledgerservices.h"
#include "ledger/ledgerstate.h"
#include "photoinhostfixture.h"
#include "photoin/source3form.h"
#include "photoin/sourceform.h"
#include "testjpeg.h"
#include "testsupport.h"
#include "scripteddialogs.h"

#include <QApplication>
#include <QDir>
#include <QProgressBar>
#include <QMouseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace t4;
using testsupport::TempDir;

namespace {

void press(QWidget* w, Qt::MouseButton button, Qt::KeyboardModifiers mods = {}) {
    QMouseEvent e(QEvent::MouseButtonPress, QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)), button, button, mods);
    QApplication::sendEvent(w, &e);
}
void release(QWidget* w, Qt::MouseButton button) {
    QMouseEvent e(QEvent::MouseButtonRelease, QPointF(20, 20), w->mapToGlobal(QPointF(20, 20)), button, Qt::NoButton, {});
    QApplication::sendEvent(w, &e);
}

struct Fixture {
    TempDir d;
    Work work;
    LedgerState& st = work.st();
    testsupport::BoxCalls svcBoxes;  // the services' boxes
    LedgerServices svc;
    TestPhotoinHost pin{&work, &svc};
    QStringList infos, boxes;  // the services' own boxes
    QString folder;
    Fixture() {
        setup_program_paths();
        svc.dialogs = &svcBoxes;
        svcBoxes.onInformation = [this](const QString& s) { infos << s; };
        svcBoxes.onPlain = [this](const QString& s) { boxes << s; };
        svcBoxes.onYesNo = [](const QString&) { return true; };
        st.workfolder = d.file("work");
        st.torikomifilesfolder = d.file("work/取り込みファイルズ");
        QDir().mkpath(st.torikomifilesfolder);
        folder = d.file("zu");
        QDir().mkpath(folder);
    }
};

}  // namespace

TEST(DrawingCandidates, KindsSortedAndPaged) {
    Fixture f;
    for (const char* n : {"b.TIF", "A.jpg", "c.saf", "d.dxf", "e.pdf", "F.Jpg"}) testsupport::writeBytes(f.folder + "/" + n, "x");
    QDir().mkpath(f.folder + "/sub.jpg");
    EXPECT_EQ(list_drawing_candidates(f.folder),
              (QStringList{f.folder + "/A.jpg", f.folder + "/b.TIF", f.folder + "/c.saf", f.folder + "/F.Jpg"}));
    const struct { int count, pages; } cases[] = {{0, 1}, {1, 1}, {18, 1}, {19, 2}, {36, 2}, {37, 3}};
    for (const auto& c : cases) EXPECT_EQ(drawing_candidate_pages(c.count), c.pages) << c.count;
}

TEST(DrawingAttachmentsWindow, NineteenCandidatesTwoPagesDropsOrderAndOk) {
    Fixture f;
    for (int i = 1; i <= 19; ++i) testjpeg::write(f.folder + QString("/R%1.jpg").arg(i, 2, 10, QChar('0')), 40, 30);
    testsupport::writeBytes(f.folder + "/plan.saf", "SAF");
    write_setting("環境", "図面ラスタファイルフォルダ", f.folder);
    Tsource3Form w(f.pin.host, {}, "3.0");
    ASSERT_EQ(w.zumenlistd.size(), 20);
    EXPECT_EQ(w.page, 1);
    EXPECT_EQ(w.tpageEdit->text().trimmed(), "2");
    EXPECT_TRUE(w.nextpagebtn->isEnabled());
    w.nextpagebtn->click();
    EXPECT_EQ(w.page, 2);
    EXPECT_EQ(w.labeld[0]->text(), "R18.jpg");  // plan.saf sorts first
    EXPECT_EQ(w.labeld[1]->text(), "R19.jpg");
    EXPECT_TRUE(w.labeld[2]->text().isEmpty());
    EXPECT_FALSE(w.nextpagebtn->isEnabled());
    w.priorpagebtn->click();
    EXPECT_EQ(w.labeld[0]->text(), "plan.saf");

    w.drop_file_on_rasterlist(f.folder + "/R01.jpg");
    w.drop_file_on_rasterlist(f.folder + "/R02.jpg");
    w.drop_file_on_rasterlist(f.folder + "/plan.saf");
    EXPECT_EQ(w.ListBox1->count(), 3);
    EXPECT_TRUE(w.labeld[0]->styleSheet().contains("rgb(0, 221, 221)"));  // attached: marked
    EXPECT_FALSE(w.labeld[5]->styleSheet().contains("rgb(0, 221, 221)"));
    w.drop_file_on_rasterlist(f.folder + "/R01.jpg");  // already there
    EXPECT_EQ(w.rasterlist.size(), 3);
    EXPECT_FALSE(QDir(f.st.torikomifilesfolder).isEmpty());  // imported into the work

    w.moveEntry(0, 2);  // R01 down: just before plan.saf
    EXPECT_EQ(w.rasterlist, (QStringList{f.folder + "/R02.jpg", f.folder + "/R01.jpg", f.folder + "/plan.saf"}));
    w.okButton->click();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(w.accepted, (QStringList{f.folder + "/plan.saf", f.folder + "/R02.jpg", f.folder + "/R01.jpg"}));
}

TEST(DrawingAttachmentsWindow, SecondRasterRefusedForVersionTwo) {
    Fixture f;
    Tsource3Form w(f.pin.host, {f.folder + "/a.jpg", f.folder + "/b.tif"}, "2.0");
    EXPECT_EQ(w.ListBox1->count(), 2);
    w.okButton->click();
    EXPECT_NE(w.result(), QDialog::Accepted);
    const QStringList& boxes = f.pin.dialogs.plains;
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith("SXF Ve2.0以下の場合")) << boxes[0].toStdString();
}

TEST(DrawingAttachmentsWindow, DeleteAsksYesNoAndKeepsTheEntryOnNo) {
    Fixture f;
    Tsource3Form w(f.pin.host, {f.folder + "/a.jpg", f.folder + "/b.tif"}, "3.0");
    f.pin.dialogs.answers = {kAnswerNo, kAnswerYes};
    const QString shown = w.ListBox1->item(1)->text();
    w.ListBox1->setCurrentRow(1);
    w.deleteButtonClick();
    EXPECT_EQ(w.rasterlist.size(), 2);
    w.ListBox1->setCurrentRow(1);
    w.deleteButtonClick();
    EXPECT_EQ(w.rasterlist, QStringList{f.folder + "/a.jpg"});
    ASSERT_EQ(f.pin.dialogs.questions.size(), 2);
    EXPECT_EQ(f.pin.dialogs.questions[0], shown + "を削除してもいいですか？");
    EXPECT_EQ(f.pin.dialogs.buttonSets[0], QString("mbyes,mbno"));
}

// Making the reduced copies of a page shows the progress window with its bar; a page whose
// copies are made shows none.
TEST(DrawingAttachmentsWindow, MakingReducedCopiesShowsTheProgressWindow) {
    Fixture f;
    for (int i = 1; i <= 3; ++i) testjpeg::write(f.folder + QString("/R%1_of_the_north_abutment_drawings.jpg").arg(i), 40, 30);
    testsupport::writeBytes(f.folder + "/plan.saf", "SAF");
    write_setting("環境", "図面ラスタファイルフォルダ", f.folder);
    struct Seen {
        QString title;
        bool bar = false;
        int value = -1;
    };
    std::vector<Seen> seen;
    f.pin.host.album_cell_image = [&](const QString& file) {
        Seen now;
        if (printtyuuform && printtyuuform->isVisible()) {
            now.title = printtyuuform->windowTitle();
            now.bar = printtyuuform->ProgressBar1->isVisible();
            now.value = printtyuuform->ProgressBar1->value();
        }
        seen.push_back(now);
        const QString copy = plat::reducedCopyPath(plat::workReducedCopyFolder(f.st.workfolder), file);
        QDir().mkpath(QFileInfo(copy).path());
        QFile::copy(file, copy);
        return copy;
    };
    Tsource3Form w(f.pin.host, {}, "3.0");
    ASSERT_EQ(seen.size(), 3u);
    const QString title = QString(17, QChar(0x3000)) + "読み込み中";
    for (const Seen& s : seen) {
        EXPECT_EQ(s.title, title);
        EXPECT_TRUE(s.bar);
    }
    // plan.saf, then R1 to R3: the bar stands at the share of the page's four candidates done.
    EXPECT_EQ(seen[0].value, 0);
    EXPECT_EQ(seen[1].value, 50);
    EXPECT_EQ(seen[2].value, 75);
    EXPECT_EQ(printtyuuform, nullptr);  // gone with the page shown
    // A long name keeps its ending in its cell's width and leaves the columns where they are.
    w.show();
    auto* caption = qobject_cast<FileNameLabel*>(w.labeld[1]);
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->toolTip(), "R1_of_the_north_abutment_drawings.jpg");
    EXPECT_TRUE(caption->shownText().endsWith(".jpg")) << caption->shownText().toStdString();
    EXPECT_LE(caption->width(), w.vimagekitd[1]->width() + 10);
    EXPECT_EQ(w.vimagekitd[1]->x() - w.vimagekitd[0]->x(), w.vimagekitd[2]->x() - w.vimagekitd[1]->x());
    w.hide();

    seen.clear();
    w.showimages(true);
    ASSERT_EQ(seen.size(), 3u);
    for (const Seen& s : seen) EXPECT_TRUE(s.title.isEmpty());
}

// A right press, or any press with Ctrl, on a JPEG or TIFF candidate opens the zoom preview of
// the file at the zoom width, left 10; moving over it or clicking it ends it. Other candidates
// and a file gone since the listing open none, the latter with its box.
TEST(DrawingAttachmentsWindow, RightOrCtrlPressOpensTheZoomPreview) {
    Fixture f;
    testjpeg::write(f.folder + "/A.jpg", 400, 300);
    testjpeg::write(f.folder + "/B.tif", 40, 30);
    testsupport::writeBytes(f.folder + "/C.saf", "SAF");
    testjpeg::write(f.folder + "/D.jpg", 40, 30);
    write_setting("環境", "図面ラスタファイルフォルダ", f.folder);
    const int savedWidth = currentsettings.kakudaihyouji;
    currentsettings.kakudaihyouji = 476;
    Tsource3Form w(f.pin.host, {}, "3.0");
    w.show();
    ASSERT_EQ(w.labeld[0]->text(), "A.jpg");

    const struct {
        int cell;
        Qt::MouseButton button;
        Qt::KeyboardModifiers mods;
        QString file;  // the preview's file; empty: none
    } cases[] = {
        {0, Qt::RightButton, Qt::NoModifier, f.folder + "/A.jpg"},
        {1, Qt::LeftButton, Qt::ControlModifier, f.folder + "/B.tif"},
        {2, Qt::RightButton, Qt::NoModifier, ""},  // a SAF file has no preview
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cell);
        press(w.vimagekitd[size_t(c.cell)], c.button, c.mods);
        if (c.file.isEmpty()) {
            EXPECT_EQ(movingForm, nullptr);
            continue;
        }
        ASSERT_NE(movingForm, nullptr);
        EXPECT_TRUE(movingForm->isVisible());
        EXPECT_TRUE(drag_state().flagzoomview);
        EXPECT_EQ(movingForm->filenamee, c.file);
        EXPECT_EQ(movingForm->geometry().left(), 10);
        EXPECT_EQ(movingForm->geometry().size(), QSize(476, 356));
        EXPECT_GE(movingForm->geometry().top(), 50);
        // The first move over it is its start; one more than 5 pixels away ends it.
        QMouseEvent first(QEvent::MouseMove, QPointF(100, 100), QPointF(100, 100), Qt::NoButton, Qt::NoButton, {});
        QApplication::sendEvent(movingForm, &first);
        ASSERT_NE(movingForm, nullptr);
        QMouseEvent away(QEvent::MouseMove, QPointF(108, 100), QPointF(108, 100), Qt::NoButton, Qt::NoButton, {});
        QApplication::sendEvent(movingForm, &away);
        EXPECT_EQ(movingForm, nullptr);
        EXPECT_FALSE(drag_state().flagzoomview);
    }
    // A click on the preview ends it, attaching nothing.
    press(w.vimagekitd[0], Qt::RightButton);
    ASSERT_NE(movingForm, nullptr);
    press(movingForm, Qt::LeftButton);
    release(movingForm, Qt::LeftButton);
    EXPECT_EQ(movingForm, nullptr);
    EXPECT_TRUE(w.rasterlist.isEmpty());
    EXPECT_TRUE(f.pin.sent.isEmpty()) << f.pin.sent.join(' ').toStdString();  // no drop timer

    // A candidate deleted since the listing.
    QFile::remove(f.folder + "/D.jpg");
    press(w.vimagekitd[3], Qt::RightButton);
    EXPECT_EQ(movingForm, nullptr);
    EXPECT_EQ(f.pin.dialogs.plains.value(0), "error #13221 " + f.folder + "/D.jpg");
    currentsettings.kakudaihyouji = savedWidth;
    w.hide();
}

// The folder dialog asked for while one is open says so in an information box and opens anyway.
TEST(DrawingAttachmentsWindow, SecondFolderDialogIsToldAndShown) {
    Fixture f;
    Tsource3Form w(f.pin.host, {}, "3.0");
    int asked = 0;
    w.chooseFolder = [&](const QString&, QString&) { return ++asked, false; };
    {
        const OneAtATime held(dialog_kind<Tsansyou2Dlg>());
        w.directopen(true);
    }
    EXPECT_EQ(f.pin.dialogs.infos, QStringList{"error #8883"});
    EXPECT_EQ(asked, 1);
    w.directopen(true);
    EXPECT_EQ(f.pin.dialogs.infos.size(), 1);
    EXPECT_EQ(asked, 2);
}
