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
#include "lineart.h"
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

// A stored attachment name: the blank picture, the program folder's "pathh", a file that is
// there, one that its network folder brings back, and one missing, told by "error #9987".
TEST(DrawingAttachments, ResolveDrawingFile) {
    Fixture f;
    const QString prog = f.d.file("prog");
    QDir().mkpath(prog);
    testsupport::writeBytes(prog + "/見本.tif", "x");
    testsupport::writeBytes(f.folder + "/A.tif", "x");
    const QString remote = f.d.file("net/B.tif");
    QDir().mkpath(f.d.file("net"));
    LedgerServices svc;
    svc.connectNetworkFolder = [&](const QString& p) {
        if (p == remote) testsupport::writeBytes(remote, "x");  // the share comes up
        return true;
    };
    const struct {
        QString stored, resolved;
        bool ok;
    } cases[] = {
        {"", "", true},
        {f.folder + "/BLANK.JPG", "", true},
        {"pathh/見本.tif", prog + "/見本.tif", true},
        {f.folder + "/A.tif", f.folder + "/A.tif", true},
        {remote, remote, true},
        {f.folder + "/gone.tif", f.folder + "/gone.tif", false},
    };
    for (const auto& c : cases) {
        testsupport::ScriptedDialogs boxes;
        QString resolved = "unset";
        EXPECT_EQ(resolve_drawing_file(c.stored, resolved, prog, svc, boxes), c.ok) << c.stored.toStdString();
        EXPECT_EQ(resolved, c.resolved) << c.stored.toStdString();
        EXPECT_EQ(boxes.plains, c.ok ? QStringList() : QStringList{"error #9987\r" + c.stored});
        EXPECT_TRUE(boxes.infos.isEmpty());
    }
}

// A candidate deleted since its folder was listed: its cell shows the blank picture after the
// "error #9987" box; the others show their pictures.
TEST(DrawingAttachmentsWindow, CandidateGoneSinceTheListingIsTold) {
    Fixture f;
    testjpeg::write(f.folder + "/R1.jpg", 40, 30);
    testjpeg::write(f.folder + "/R2.jpg", 40, 30);
    f.st.exefolder = f.d.file("prog");
    testjpeg::write(f.st.exefolder + "/blank.jpg", 16, 12, {}, false, Qt::white);
    write_setting("環境", "図面ラスタファイルフォルダ", f.folder);
    QStringList asked;
    f.pin.host.album_cell_image = [&](const QString& file) {
        asked << file;
        return file;
    };
    Tsource3Form w(f.pin.host, {}, "3.0");
    ASSERT_EQ(asked, (QStringList{f.folder + "/R1.jpg", f.folder + "/R2.jpg"}));
    QFile::remove(f.folder + "/R1.jpg");
    asked.clear();
    w.showimages(true);
    EXPECT_EQ(asked, QStringList{f.folder + "/R2.jpg"});
    EXPECT_EQ(f.pin.dialogs.plains, QStringList{"error #9987\r" + f.folder + "/R1.jpg"});
    EXPECT_FALSE(f.pin.dialogs.infos.contains("error #6235-1")) << f.pin.dialogs.infos.join('|').toStdString();
    EXPECT_EQ(w.labeld[0]->text(), "R1.jpg");
    const QImage shown = w.vimagekitd[0]->pixmap().toImage();
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(shown.pixelColor(shown.rect().center()), QColor(Qt::white));  // blank.jpg
}

// The page of 18 cells by the window's size: the width decides in a tall narrow area, the
// height otherwise; every size a whole pixel, halves to the even one.
TEST(DrawingAttachments, ThumbnailPageLayout) {
    const struct {
        int W, H, top;
        double dpi;
        bool widthDecides;
        int Lh, Tw, Th, Gx, Gy;
        QRect first, last, firstLabel;
    } cases[] = {
        {479, 605, 35, 96, false, 12, 105, 79, 41, 8, {41, 55, 105, 79}, {333, 550, 105, 79}, {41, 42, 105, 12}},
        {477, 605, 35, 96, false, 12, 105, 79, 40, 8, {40, 55, 105, 79}, {330, 550, 105, 79}, {40, 42, 105, 12}},
        {481, 605, 35, 96, false, 12, 105, 79, 42, 8, {42, 55, 105, 79}, {336, 550, 105, 79}, {42, 42, 105, 12}},
        {300, 800, 30, 96, true, 12, 91, 68, 6, 46, {6, 88, 91, 68}, {200, 718, 91, 68}, {6, 75, 91, 12}},
        {600, 700, 40, 120, false, 15, 119, 89, 61, 11, {61, 66, 119, 89}, {421, 641, 119, 89}, {61, 50, 119, 15}},
        {328, 571, 0, 96, false, 12, 100, 75, 7, 7, {7, 19, 100, 75}, {221, 489, 100, 75}, {7, 6, 100, 12}},
        {328, 572, 0, 96, true, 12, 100, 75, 7, 7, {7, 19, 100, 75}, {221, 489, 100, 75}, {7, 6, 100, 12}},
        {400, 480, 20, 72, false, 9, 87, 65, 35, 5, {35, 34, 87, 65}, {279, 429, 87, 65}, {35, 24, 87, 9}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString("%1x%2 at %3 dpi").arg(c.W).arg(c.H).arg(c.dpi).toStdString());
        const thumbnail_page_layout l = drawing_thumbnail_layout(c.W, c.H, c.top, c.dpi);
        EXPECT_EQ(l.widthDecides, c.widthDecides);
        EXPECT_EQ(l.Lh, c.Lh);
        EXPECT_EQ(l.Tw, c.Tw);
        EXPECT_EQ(l.Th, c.Th);
        EXPECT_EQ(l.Gx, c.Gx);
        EXPECT_EQ(l.Gy, c.Gy);
        EXPECT_EQ(l.image(0), c.first);
        EXPECT_EQ(l.image(17), c.last);
        EXPECT_EQ(l.label(0), c.firstLabel);
        EXPECT_EQ(l.image(4).topLeft(), QPoint(c.first.left() + c.Gx + c.Tw, c.first.top() + c.Gy + c.Lh + c.Th));
    }
}

// The window lays its cells out for its size, left of the list and under the top panel; a
// one-bit drawing's thumbnail keeps its lines at every size.
TEST(DrawingAttachmentsWindow, CellsFollowTheWindowsSize) {
    Fixture f;
    const QSize drawing(2400, 1700);
    ASSERT_TRUE(lineart::writeTiff(f.folder + "/A.tif", lineart::page(drawing.width(), drawing.height())));
    for (int i = 1; i <= 4; ++i) testjpeg::write(f.folder + QString("/R%1.jpg").arg(i), 400, 300);
    write_setting("環境", "図面ラスタファイルフォルダ", f.folder);
    Tsource3Form w(f.pin.host, {}, "3.0");
    ASSERT_EQ(w.labeld[0]->text(), "A.tif");
    w.show();
    const QString shots = qEnvironmentVariable("TESSEL_SHOTS_DIR");
    for (const QSize size : {QSize(720, 640), QSize(1000, 700), QSize(640, 760)}) {
        SCOPED_TRACE(size.width());
        w.resize(size);
        QApplication::processEvents();
        const int panel = w.topPanel->geometry().bottom() + 1;
        const thumbnail_page_layout l =
            drawing_thumbnail_layout(w.ListBox1->geometry().left() - 10, w.height() - panel, panel, w.logicalDpiY());
        for (int c = 0; c < Tsource3Form::kCells; ++c) {
            EXPECT_EQ(w.vimagekitd[size_t(c)]->geometry(), l.image(c)) << c;
            EXPECT_EQ(w.labeld[size_t(c)]->geometry(), l.label(c)) << c;
            EXPECT_LT(w.vimagekitd[size_t(c)]->geometry().right(), w.ListBox1->geometry().left()) << c;
            EXPECT_LE(w.vimagekitd[size_t(c)]->geometry().bottom(), w.height()) << c;
            EXPECT_GE(w.labeld[size_t(c)]->geometry().top(), panel) << c;
        }
        const QImage thumb = w.vimagekitd[0]->pixmap().toImage();
        ASSERT_FALSE(thumb.isNull());
        EXPECT_EQ(lineart::lineGap(thumb, drawing, QRectF(QPointF(0, 0), QSizeF(thumb.size()))), QString());
        if (!shots.isEmpty()) w.grab().save(shots + QString("/source3form%1.png").arg(size.width()));
    }
    w.hide();
}
