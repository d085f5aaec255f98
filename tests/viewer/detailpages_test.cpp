/*
 * Drives the viewer's windows with synthetic mouse events on a generated delivery and checks what
 * they draw, print and report. The longer tests start the main form, wait until the browse form
 * holds photos, open a photo's detail page and may go on to a drawing page and back. Results are
 * read from the flags in form.d.detail, from the texts and pictures in form.engine.store and from
 * grabs of the page window. Pages are painted with a delay, so a grab needs a wait before it.
 * Handlers for modal windows must be in place before a step that can open one.
 */
#include "fixturedelivery.h"
#include "lineart.h"
#include "testjpeg.h"
#include "modalanswerer.h"
#include "scripteddialogs.h"
#include "testsupport.h"
#include "viewer/browseform.h"
#include "viewer/detailwiring.h"
#include "viewer/mainform.h"
#include "viewer/pagewindow.h"
#include "viewer/pictures.h"
#include "viewer/printmode.h"
#include "viewer/rotatedphoto.h"
#include "viewer/viewersettings.h"
#include "commonui/makatibutton.h"
#include "platformui/screenfit.h"
#include <QGuiApplication>
#include <QScreen>
#include "views/templatepage.h"
#include "views/thumbpages.h"
#include "views/xmlframe.h"
#include "waitfor.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QMouseEvent>
#include <memory>
#include <QTimer>
#include <gtest/gtest.h>

using namespace viewer;

namespace {

using testsupport::waitFor;

// Gives the viewer a program folder of its own, filled with the template files from the source
// tree. Only files lying directly in the template folder are copied; subfolders are not entered.
QString makeProgramFolder(const testsupport::TempDir& dir) {
    const QString prog = dir.file(QStringLiteral("prog/viewer"));
    QDir().mkpath(prog + QStringLiteral("/テンプレート"));
    const QString shipped = testsupport::sourceDir() + QStringLiteral("/data/tessel4viewer/テンプレート");
    for (const QString& f : QDir(shipped).entryList(QDir::Files))
        QFile::copy(shipped + QLatin1Char('/') + f, prog + QStringLiteral("/テンプレート/") + f);
    return prog;
}

// The position is in the widget's own coordinates. sendEvent delivers directly, so the widget's
// handlers have run when this returns, but work they put off to a timer or the event queue still
// needs a waitFor.
void click(QWidget* w, QPoint at, Qt::MouseButton b) {
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), QPointF(w->mapToGlobal(at)), b, b, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    // On a release Qt reports the button that changed but no longer lists it among those held,
    // hence NoButton here against b in the press.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), QPointF(w->mapToGlobal(at)), b, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

// Share of clearly coloured pixels inside a box of the image.
double colourShare(const QImage& img, const QRect& box) {
    int coloured = 0, all = 0;
    // Stepping by two in both directions looks at about a quarter of the pixels, which is enough
    // for a share.
    for (int y = box.top(); y <= box.bottom(); y += 2)
        for (int x = box.left(); x <= box.right(); x += 2) {
            ++all;
            // Saturation runs from 0 to 255 and is 0 for white, grey and black, so paper, text and
            // frame lines do not count as coloured.
            coloured += img.pixelColor(x, y).saturation() > 60;
        }
    // An empty box, such as a photo lying wholly outside the grab, gives 0 and so fails a minimum
    // check instead of dividing by zero.
    return all ? double(coloured) / all : 0;
}

// The viewer on the sample delivery, every modal window it shows closed.
struct SampleDeliveryViewer {
    // Declared first and so destroyed last: the form is gone before the folder holding its program
    // files and delivery.
    testsupport::TempDir dir;
    // Six copies of one handler, each ending a dialog with result 0. A modal window that is not a
    // QDialog is left alone.
    testsupport::ModalAnswerer answer{std::vector<testsupport::ModalAnswerer::Handler>(6, [](QWidget* m) {
        if (auto* dlg = qobject_cast<QDialog*>(m)) dlg->done(0);
    })};
    std::unique_ptr<TmainForm> form;
    // Points into form and is not owned here; it stays null until showBrowseForm() has run.
    TbyougaForm2* b = nullptr;
    QString disk;  // the delivery's Disk1

    // Starts the viewer and waits for its browse form to show the photos.
    bool showBrowseForm(const std::vector<fixture::photo>& photos = fixture::samplePhotos()) {
        // Going from one form to the other can leave no window visible for a moment, which by
        // default would make Qt quit the application.
        QApplication::setQuitOnLastWindowClosed(false);
        const QString prog = makeProgramFolder(dir);
        const QString index = fixture::writeDelivery(dir.file(QStringLiteral("delivery")), photos);
        disk = QFileInfo(index).absolutePath();
        get_data_folders();
        settings_file_path();
        form = std::make_unique<TmainForm>(prog, index);
        form->show();
        b = form->byougaForm2();
        // Three photos are required, not just one, because tests go on to press slot 3.
        return waitFor([&] { return b->isVisible() && b->flag_photomode && b->shown().size() >= 3; });
    }
};

}  // namespace

// The red pixel starts at the left of a 2 × 1 picture. One clockwise quarter turn makes it 1 × 2
// with red on top, two put red at the right, three put it at the bottom. Index 4 is a full turn
// and equals index 0.
TEST(RotatedPhoto, QuarterTurnsClockwise) {
    QImage img(2, 1, QImage::Format_RGB32);
    img.setPixel(0, 0, qRgb(255, 0, 0));
    img.setPixel(1, 0, qRgb(0, 0, 255));
    struct Case {
        int kaitenindex;
        QSize size;
        QPoint red;
    };
    for (const Case& c : std::vector<Case>{{0, {2, 1}, {0, 0}}, {1, {1, 2}, {0, 0}}, {2, {2, 1}, {1, 0}},
                                           {3, {1, 2}, {0, 1}}, {4, {2, 1}, {0, 0}}}) {
        SCOPED_TRACE(c.kaitenindex);
        const QImage t = turned_picture(img, c.kaitenindex);
        ASSERT_EQ(t.size(), c.size);
        // The other pixel is pure blue with a red value of 0, so 255 here can only come from the
        // red one.
        EXPECT_EQ(QColor(t.pixel(c.red)).red(), 255);
    }
}

// No handlers are supplied, so a rotation window that opened in spite of the message would be
// counted in answer.unexpected.
TEST(RotatedPhoto, DxfIsRefused) {
    testsupport::ModalAnswerer answer({});
    testsupport::ProgramScriptedDialogs boxes;
    QStringList& shown = boxes.infos;
    syasintatehyouji(nullptr, QStringLiteral("/x/D0000001.DXF"), 1);
    EXPECT_EQ(shown, QStringList{QStringLiteral("DXFファイルは回転表示できません。")});
    EXPECT_EQ(answer.unexpected, 0);
}

// FormShow() is called directly, without showing the window. A failed load must give one message,
// leave the picture null and still end with a usable window height.
TEST(RotatedPhoto, UnreadablePictureStillOpensEmpty) {
    testsupport::ProgramScriptedDialogs boxes;
    QStringList& shown = boxes.infos;
    TsyasintatehyoujiForm form(QStringLiteral("/no/such/P0000001.JPG"));
    form.kaitenindex = 1;
    form.FormShow();
    EXPECT_EQ(shown, QStringList{QStringLiteral("error #1235-7")});
    EXPECT_TRUE(form.picture.isNull());
    EXPECT_GT(form.height(), 0);
}

TEST(DetailPagesInTheViewer, FromTheBrowseFormToTheDrawingAndBack) {
    testsupport::TempDir dir;
    QApplication::setQuitOnLastWindowClosed(false);
    const QString prog = makeProgramFolder(dir);
    const QString index = fixture::writeDelivery(dir.file(QStringLiteral("delivery")), fixture::samplePhotos());
    const QString disk = QFileInfo(index).absolutePath();
    // The drawing opened later by clicking its label is written here, under the file name that its
    // page is expected to show.
    fixture::writeJpeg(disk + QStringLiteral("/PHOTO/DRA/D0000002.JPG"), 42);
    get_data_folders();
    settings_file_path();
    // Two display items, each ended by "#". They are stored before the form is made, so they are
    // in place when the first thumbnail page is built.
    write_setting(QStringLiteral("環境"), QStringLiteral("表示項目string2"), QStringLiteral("写真ファイル名#写真タイトル#"));

    testsupport::CallbackDialogs boxes;
    QStringList shown;
    // The rotated window is looked at and closed by a click; any other modal window is closed.
    QSize turned;
    int turns = 0;
    std::vector<testsupport::ModalAnswerer::Handler> handlers;
    for (int i = 0; i < 6; ++i)
        handlers.push_back([&](QWidget* m) {
            if (auto* r = qobject_cast<TsyasintatehyoujiForm*>(m)) {
                // The size and turn are read before the click, since the click closes the window.
                turned = r->picture.size();
                turns = r->kaitenindex;
                click(r, r->rect().center(), Qt::LeftButton);
            } else if (auto* dlg = qobject_cast<QDialog*>(m)) {
                dlg->done(0);
            }
        });
    testsupport::ModalAnswerer answer(handlers);
    TmainForm form(prog, index);
    boxes.onInformation = [&](const QString& t) { shown << t; };
    form.show();
    TbyougaForm2* b = form.byougaForm2();
    ASSERT_TRUE(waitFor([&] { return b->isVisible() && b->flag_photomode && !b->shown().empty(); }));
    pe::Page* thumbs = form.engine.store.page(1);
    ASSERT_TRUE(thumbs && thumbs->moji);
    // The number of data lines and the first line's text are kept to compare with the page found
    // after returning. These lists count from 1, so at(1) is the first entry.
    const int lines = thumbs->moji->ll(5).count();
    ASSERT_GT(lines, 0);
    const QString firstLine = thumbs->moji->ll(5).at(1)->text;

    // A double click on the first photo opens its detail page in the page window.
    emit b->image1->slotDoubleClicked(1);
    TbyougaForm* w = form.byougaForm;
    ASSERT_TRUE(waitFor([&] { return w->isVisible() && form.d.detail.flag_syasinsyousai; }));
    // The page was opened from the browse form, so the window offers the way back there in place
    // of its menu.
    EXPECT_TRUE(form.detailpages->frombrowse);
    EXPECT_TRUE(w->modoruPanel->isVisible());
    EXPECT_FALSE(w->menuPanel->isVisible());
    // Text 10/1 of page 1 holds the name of the file on display, which tells a photo page from a
    // drawing page below.
    EXPECT_EQ(moji_at(form.engine.store, 1, 10, 1)->text, QStringLiteral("P0000001.JPG"));
    pe::Page* page = form.engine.store.current();
    ASSERT_EQ(page->rectangle->ll(9).count(), 2);
    // The photo is drawn in its frame (the page is painted 100 ms after a change).
    QElapsedTimer settle;
    settle.start();
    // Used as a plain pause: the condition is only that time has passed, and the result is not
    // needed.
    waitFor([&] { return settle.elapsed() > 400; });
    const QImage grab = w->page->grab().toImage();
    const pe::tgazou& g = *page->gazou->nn(1);
    // The box is drawn in by 5 mm on every side to keep the frame's edge out of the measurement.
    // It is later cut to the grab, as part of the page may lie outside the window.
    const QRect photo(form.engine.view.mmToPixel(g.leftmm + 5, g.topmm + 5),
                      form.engine.view.mmToPixel(g.leftmm + g.widthmm - 5, g.topmm + g.heightmm - 5));
    EXPECT_GT(colourShare(grab, photo.intersected(grab.rect())), 0.3);

    // A right click on the photo asks again, which is refused while the page is shown.
    shown.clear();
    click(w->page, photo.center(), Qt::RightButton);
    ASSERT_TRUE(waitFor([&] { return !shown.isEmpty(); }));
    EXPECT_EQ(shown.last(), QStringLiteral("既に写真は拡大表示されていますので、この操作は無効です。"));

    // -９０° shows the 320 × 240 photo turned upright until it is clicked.
    w->kaitenm90Panel->click();
    // Minus 90° is stored as three clockwise quarter turns. No wait is needed: the window is
    // modal, so click() returns only after the handler has closed it.
    EXPECT_EQ(turns, 3);
    EXPECT_EQ(turned, QSize(240, 320));

    // The second label of drawing 2 (text 9/4) opens that drawing.
    const pe::tmoji& label = *page->moji->ll(9).at(4);
    // The label's corner is moved 3 mm right and half a font height down, so the click lands
    // inside the text and not on its edge.
    click(w->page, form.engine.view.mmToPixel(label.leftmm + 3, label.topmm + label.fontsizemm / 2), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return form.d.detail.flag_sankouzusyousai; }));
    EXPECT_EQ(form.d.detail.detailfukano, 2);
    EXPECT_EQ(moji_at(form.engine.store, 1, 10, 1)->text, QStringLiteral("D0000002.JPG"));

    // 戻/る: the photo detail page, then the browse form with its data lines.
    w->modoruMakatiButton->click();
    // The first step back only leaves the drawing. The photo page is there again and still offers
    // the way back, which the second click uses.
    EXPECT_FALSE(form.d.detail.flag_sankouzusyousai);
    EXPECT_EQ(moji_at(form.engine.store, 1, 10, 1)->text, QStringLiteral("P0000001.JPG"));
    EXPECT_TRUE(w->modoruPanel->isVisible());
    w->modoruMakatiButton->click();
    EXPECT_TRUE(waitFor([&] { return b->isVisible(); }));
    EXPECT_FALSE(form.d.detail.flag_syasinsyousai);
    EXPECT_FALSE(w->detailmode);
    // Fetched again instead of reusing the old pointer, because the detail pages have taken the
    // place of page 1 in the meantime.
    thumbs = form.engine.store.page(1);
    ASSERT_EQ(thumbs->moji->ll(5).count(), lines);
    EXPECT_EQ(thumbs->moji->ll(5).at(1)->text, firstLine);
    EXPECT_EQ(answer.unexpected, 0);
    form.close();
}

// A delivery kept under a folder whose name holds the page text's separators: a right click on a
// photo of the thumbnail page opens its detail page with the photo drawn.
TEST(DetailPagesInTheViewer, ARightClickOnAThumbnailOpensTheDetailWhateverFolderTheDeliveryIsIn) {
    testsupport::TempDir dir;
    QApplication::setQuitOnLastWindowClosed(false);
    const QString prog = makeProgramFolder(dir);
    const QString index = fixture::writeDelivery(dir.file(QStringLiteral("写真&$1/delivery")), fixture::samplePhotos());
    get_data_folders();
    settings_file_path();
    testsupport::CallbackDialogs boxes;
    QStringList shown;
    testsupport::ModalAnswerer answer{std::vector<testsupport::ModalAnswerer::Handler>(6, [](QWidget* m) {
        if (auto* dlg = qobject_cast<QDialog*>(m)) dlg->done(0);
    })};
    TmainForm form(prog, index);
    boxes.onInformation = [&](const QString& t) { shown << t; };
    form.show();
    TbyougaForm2* b = form.byougaForm2();
    ASSERT_TRUE(waitFor([&] { return b->isVisible() && b->flag_photomode && !b->shown().empty(); }));

    // The layout is entered as text, as in an input form, with three columns and two rows making
    // six photos a page.
    thumbinput in;
    in.yousi = QStringLiteral("A4");
    in.tateyoko = QStringLiteral("横");
    in.upper = in.lower = in.left = in.right = QStringLiteral("10");
    in.spacex = in.spacey = QStringLiteral("10");
    in.cols = 3;
    in.rows = 2;
    in.items = {QStringLiteral("写真ファイル名")};
    // checkk() turns the entries into a layout. It may be used only when ok is set, and the grid
    // has to be prepared before the page window is shown.
    const thumbcheck layout = checkk(in, thumbkind::photo);
    ASSERT_TRUE(layout.ok);
    ASSERT_TRUE(prepare_thumbnail_grid(form.d, form.engine, layout.layout));
    form.show_byouga();
    TbyougaForm* w = form.byougaForm;
    QElapsedTimer settle;
    settle.start();
    ASSERT_TRUE(waitFor([&] { return w->isVisible() && settle.elapsed() > 400; }));
    const pe::tgazou& thumb = *form.engine.store.page(1)->gazou->nn(1);
    // Makes sure that the separators are really part of the path under test before the click
    // relies on them.
    ASSERT_TRUE(thumb.filename.contains(QStringLiteral("写真&$1")));
    shown.clear();
    click(w->page, form.engine.view.mmToPixel(thumb.leftmm + thumb.widthmm / 2, thumb.topmm + thumb.heightmm / 2),
          Qt::RightButton);
    // The page window is already visible here, so only the flag tells that the detail page has
    // replaced the thumbnails. Collected messages are printed if it never does.
    ASSERT_TRUE(waitFor([&] { return form.d.detail.flag_syasinsyousai; })) << shown.join('|').toStdString();
    EXPECT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
    settle.restart();
    waitFor([&] { return settle.elapsed() > 400; });
    const pe::tgazou& g = *form.engine.store.current()->gazou->nn(1);
    EXPECT_TRUE(g.filename.contains(QStringLiteral("写真&$1")));
    const QImage grab = w->page->grab().toImage();
    const QRect photo(form.engine.view.mmToPixel(g.leftmm + 5, g.topmm + 5),
                      form.engine.view.mmToPixel(g.leftmm + g.widthmm - 5, g.topmm + g.heightmm - 5));
    EXPECT_GT(colourShare(grab, photo.intersected(grab.rect())), 0.3);
    EXPECT_EQ(answer.unexpected, 0);
    form.close();
}

TEST(PagePictures, DxfDrawingsAreDrawnNotReportedMissing) {
    testsupport::TempDir dir;
    const QString path = dir.file(QStringLiteral("D0000001.DXF"));
    // DXF text alternates group codes and values. This one holds a line from (0, 0) to (100, 60)
    // and a circle of radius 20 around (50, 30).
    const QStringList dxf = {"0", "SECTION", "2", "ENTITIES",
                             "0", "LINE", "8", "0", "10", "0", "20", "0", "30", "0", "11", "100", "21", "60", "31", "0",
                             "0", "CIRCLE", "8", "0", "10", "50", "20", "30", "30", "0", "40", "20",
                             "0", "ENDSEC", "0", "EOF"};
    testsupport::writeBytes(path, (dxf.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1());
    for (const bool print : {false, true}) {
        SCOPED_TRACE(print);
        pe::PictureRequest r;
        r.filename = path;
        // For printing no size is asked for, so the picture has to come back with a size of its
        // own.
        r.pixels = print ? QSize() : QSize(200, 120);
        r.forPrint = print;
        const QImage img = viewer_picture(r);
        ASSERT_FALSE(img.isNull());
        int dark = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) dark += QColor(img.pixel(x, y)).lightness() < 100;
        // A line crossing the full width leaves about one dark pixel in each column. Half the
        // width, 100 for a 200 pixel picture, leaves room for margins and pale edge pixels.
        EXPECT_GT(dark, img.width() / 2);  // the diagonal line at least
    }
    // The counterpart of the drawings above: a file that does not exist gives a null image.
    pe::PictureRequest missing;
    missing.filename = dir.file(QStringLiteral("none.dxf"));
    EXPECT_TRUE(viewer_picture(missing).isNull());
}

TEST(DetailPagesInTheViewer, ZoomBoxOnTheDetailPageAndBackToTheSamePhoto) {
    SampleDeliveryViewer v;
    ASSERT_TRUE(v.showBrowseForm());
    TmainForm& form = *v.form;
    TbyougaForm2* b = v.b;
    // Pressing makes slot 3 current before the double click opens it. A photo other than the first
    // is used so that falling back to the start would be noticed on return.
    emit b->image1->slotPressed(3);
    ASSERT_EQ(b->paging.current, 3);
    emit b->image1->slotDoubleClicked(3);
    TbyougaForm* w = form.byougaForm;
    ASSERT_TRUE(waitFor([&] { return w->isVisible() && form.d.detail.flag_syasinsyousai; }));

    // A drag over the photo shows its box and zooms to it.
    const pe::tgazou& g = *form.engine.store.current()->gazou->nn(1);
    // Both corners are converted before the drag begins, because zooming changes how millimetres
    // map to pixels.
    const QPoint from = form.engine.view.mmToPixel(g.leftmm + 10, g.topmm + 10);
    const QPoint to = form.engine.view.mmToPixel(g.leftmm + 50, g.topmm + 40);
    QWidget* page = w->page;
    auto send = [&](QEvent::Type t, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent ev(t, QPointF(at), QPointF(page->mapToGlobal(at)), button, held, Qt::NoModifier);
        QApplication::sendEvent(page, &ev);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    // A move has no button of its own but reports the left one as held, which is what marks it as
    // a drag.
    send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    EXPECT_FALSE(w->page->overlay.outlines.empty());
    send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    EXPECT_GT(form.engine.store.kakudaiflag, 0);
    // The zoom is released first, so that the return starts from the page at its normal size.
    w->kakudaikaijyoPanelClick();

    // 戻/る: the browse form with the same photo current.
    w->modoruMakatiButton->click();
    ASSERT_TRUE(waitFor([&] { return b->isVisible(); }));
    QElapsedTimer settle;
    settle.start();
    // The extra half second lets delayed updates of the browse form run, so a late jump to another
    // photo would show in the checks below.
    waitFor([&] { return settle.elapsed() > 500; });
    EXPECT_EQ(b->paging.current, 3);
    EXPECT_EQ(b->image1->currentslot, 3);
    form.close();
}

// A double click on the photo detail page zooms around the point clicked, as on the album pages,
// though its press went to the page window's zoom box.
TEST(DetailPagesInTheViewer, DoubleClickZoomsAroundThePointClicked) {
    SampleDeliveryViewer v;
    ASSERT_TRUE(v.showBrowseForm());
    TmainForm& form = *v.form;
    TbyougaForm2* b = v.b;
    emit b->image1->slotPressed(3);
    emit b->image1->slotDoubleClicked(3);
    TbyougaForm* w = form.byougaForm;
    ASSERT_TRUE(waitFor([&] { return w->isVisible() && form.d.detail.flag_syasinsyousai; }));
    QElapsedTimer settle;
    settle.start();
    waitFor([&] { return settle.elapsed() > 1100; });  // past the page's freeze after it was shown
    // Rules out a zoom left over from opening the page, which would satisfy the wait further down
    // at once.
    ASSERT_EQ(form.engine.store.kakudaiflag, 0);

    const pe::tgazou& g = *form.engine.store.current()->gazou->nn(1);
    // Three quarters along each side lies away from the photo's centre, so zooming around the
    // centre instead of the click would miss the target.
    const QPointF aim(g.leftmm + g.widthmm * 0.75, g.topmm + g.heightmm * 0.75);
    const QPoint at = form.engine.view.mmToPixel(aim.x(), aim.y());
    QWidget* page = w->page;
    auto send = [&](QEvent::Type t, Qt::MouseButtons held) {
        QMouseEvent ev(t, QPointF(at), QPointF(page->mapToGlobal(at)), Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(page, &ev);
    };
    // Qt reports a double click as press, release, double click, release. The first press has to
    // be sent too, since it is the one the zoom box takes.
    send(QEvent::MouseButtonPress, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, Qt::NoButton);
    send(QEvent::MouseButtonDblClick, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, Qt::NoButton);
    ASSERT_TRUE(waitFor([&] { return form.engine.store.kakudaiflag > 0; }));
    // The point clicked is now in the middle of the page view.
    const QPoint now = form.engine.view.mmToPixel(aim.x(), aim.y());
    EXPECT_NEAR(now.x(), form.engine.view.width / 2, 3);
    EXPECT_NEAR(now.y(), form.engine.view.height / 2, 3);
    form.close();
}

// The printed photo detail page keeps its reference-drawing boxes but not their click hints,
// which stay on the screen.
TEST(DetailPagesInTheViewer, ThePrintedPageLeavesTheClickHintOff) {
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) GTEST_SKIP() << "poppler-utils missing";
    SampleDeliveryViewer v;
    ASSERT_TRUE(v.showBrowseForm());
    TmainForm& form = *v.form;
    emit v.b->image1->slotDoubleClicked(1);
    ASSERT_TRUE(waitFor([&] { return form.byougaForm->isVisible() && form.d.detail.flag_syasinsyousai; }));
    const QString hint = QStringLiteral("クリックで参考図を表示");
    int hints = 0;
    const auto& texts = form.engine.store.current()->moji->ll(9);
    // Inactive texts are skipped, so only hints in use on the page are counted.
    for (int n = 1; n <= texts.count(); ++n) hints += texts.at(n)->active && texts.at(n)->text == hint;
    EXPECT_EQ(hints, 2);  // on the screen, under each of the two boxes

    QPrinter printer;
    const QString pdf = v.dir.file(QStringLiteral("detail.pdf"));
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setResolution(300);
    printer.setFullPage(true);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Landscape);
    pe::PrintModeResult choice;
    // First and last page are the same, so just the detail page is printed.
    choice.fpage = choice.tpage = form.engine.store.currentpage;
    printcontext ctx;
    ctx.detailpage = true;
    ctx.images = viewer_picture;
    ASSERT_TRUE(print_pages(printer, form.engine, choice, 1.0, ctx));
    QProcess p;
    // The "-" sends the extracted text to standard output, where it is read without a second file.
    p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(30000));
    // Extraction may put spaces between characters placed one by one, which would break up the
    // words looked for.
    const QString text = QString::fromUtf8(p.readAllStandardOutput()).remove(QLatin1Char(' '));
    // Shows that text was extracted at all; without it the missing hint would prove nothing.
    EXPECT_TRUE(text.contains(QStringLiteral("付加情報1"))) << text.toStdString();
    EXPECT_FALSE(text.contains(hint)) << text.toStdString();
    if (const QString shots = qEnvironmentVariable("TESSEL_SHOTS_DIR"); !shots.isEmpty()) QFile::copy(pdf, shots + "/detail.pdf");
    form.close();
}

TEST(RotatedPhoto, WindowWithItsFrameStaysInsideTheWorkArea) {
    testsupport::TempDir dir;
    const QString path = dir.file(QStringLiteral("P0000001.JPG"));
    fixture::writeJpeg(path, 3);
    TsyasintatehyoujiForm form(path);
    // One form is used for both turns, so the second round also checks that the window is fitted
    // anew when width and height change places.
    for (int turn : {0, 1}) {
        form.kaitenindex = turn;
        form.FormShow();
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        // geometry() leaves out the title bar and borders, so their margins are added before
        // comparing with the work area.
        const QRect framed = form.geometry().marginsAdded(plat::frame_margins(&form));
        EXPECT_TRUE(area.contains(framed)) << turn;
        EXPECT_EQ(framed.top(), area.top());
    }
}

// The drawing page of a reference drawing. A one-bit drawing shown at 100 % keeps each line
// whole and its paper white; one of 9000 × 8000 pixels (past Qt's allocation limit) is shown;
// one that cannot be read fails the check and says why in its box.
TEST(DrawingPage, OneBitAndLargeDrawingsShowEveryLineAndAnUnreadableOneSaysWhy) {
    std::vector<fixture::photo> photos = fixture::samplePhotos();
    // Set before the viewer starts, because the delivery is written from this list.
    photos[0].drawingSuffix = QStringLiteral("TIF");
    SampleDeliveryViewer v;
    ASSERT_TRUE(v.showBrowseForm(photos));
    TmainForm& form = *v.form;
    testsupport::ScriptedDialogs boxes;
    // Declared after boxes, so the redirection ends before the object it points to is destroyed.
    t4::ScopedProgramDialogs scoped(&boxes);
    const QString drawingFile = v.disk + QStringLiteral("/PHOTO/DRA/D0000001.TIF");
    QDir().mkpath(QFileInfo(drawingFile).absolutePath());
    const QString png = v.dir.file(QStringLiteral("page.png"));
    const QString shots = qEnvironmentVariable("TESSEL_SHOTS_DIR");
    // Both sizes are written to the same path, so the second round also needs the page to read the
    // changed file again.
    for (const QSize drawing : {QSize(2400, 1700), QSize(9000, 8000)}) {
        SCOPED_TRACE(drawing.width());
        ASSERT_TRUE(lineart::writeTiff(drawingFile, lineart::page(drawing.width(), drawing.height())));
        ASSERT_TRUE(form.show_drawing_page(1, 1, png));
        QApplication::processEvents();
        EXPECT_TRUE(boxes.plains.isEmpty()) << boxes.plains.join(QLatin1Char('|')).toStdString();
        const QImage page(png);
        ASSERT_FALSE(page.isNull());
        const pe::tgazou& g = *form.engine.store.current()->gazou->nn(1);
        ASSERT_EQ(g.filename, drawingFile);
        const QRect box = QRect(form.engine.view.mmToPixel(g.leftmm, g.topmm),
                                form.engine.view.mmToPixel(g.leftmm + g.widthmm, g.topmm + g.heightmm))
                              .normalized();
        // The drawing keeps its proportions and is centred in its frame. In a frame of 300 × 200
        // pixels, 2400 × 1700 becomes 282 × 200 and starts 9 pixels from the left.
        const QSize s = drawing.scaled(box.size(), Qt::KeepAspectRatio);
        const QRect placed(QPoint(box.x() + (box.width() - s.width()) / 2, box.y() + (box.height() - s.height()) / 2), s);
        // Both checks return a text that is empty when nothing was found, so a failure prints what
        // is wrong.
        EXPECT_EQ(lineart::lineGap(page, drawing, placed), QString());
        EXPECT_EQ(lineart::darkPaper(page, drawing, placed), QString());
        if (!shots.isEmpty()) QFile::copy(png, shots + QStringLiteral("/drawingpage%1.png").arg(drawing.width()));
    }
    // A picture whose decoding would take more memory than it may.
    QFile::remove(drawingFile);
    // Only a header is written, so the refusal has to come from the stated size, 144 million
    // pixels, and not from decoding. The name still ends in TIF although the content is a BMP.
    ASSERT_TRUE(testjpeg::writeBmpHeader(drawingFile, 12000, 12000));
    EXPECT_FALSE(form.show_drawing_page(1, 1, QString()));
    // The message may come after show_drawing_page() has returned, so it is waited for before its
    // text is compared.
    ASSERT_TRUE(waitFor([&] { return !boxes.plains.isEmpty(); }));
    EXPECT_EQ(boxes.plains.value(0), QStringLiteral("error #1235-5\r") + drawingFile +
                                         QStringLiteral("\r画素数が多すぎて（12000×12000画素）、読み込むためのメモリが足りません。"));
    form.close();
}
