// The page window, the page jump, pictures on pages and thumbnails, and printing to PDF.
#include "fixturedelivery.h"
#include "modalanswerer.h"
#include "ownfolders.h"
#include "pageengine/engine.h"
#include "printpages.h"
#include "pageengine/gazou.h"
#include "pageengine/pagefixture.h"
#include "pageengine/textdraw.h"
#include "richtext/rtfruns.h"
#include "platform/pathutil.h"
#include "scripteddialogs.h"
#include "testjpeg.h"
#include "testsupport.h"
#include "editor/toolmodes.h"
#include "pageengine/message.h"
#include "viewer/pageeditorinput.h"
#include "viewer/pagejumpdlg.h"
#include "viewer/pagewindow.h"
#include "viewer/pictures.h"
#include "viewer/printmode.h"
#include "commonui/messages.h"
#include "viewer/viewersettings.h"
#include "views/xmlframe.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPrinter>

#include <fcntl.h>
#include <sys/stat.h>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>
#include <QTextCursor>
#include <QTextDocument>
#include <QThread>
#include <QWheelEvent>
#include <gtest/gtest.h>

using namespace viewer;
using namespace printpages;

namespace {

// Drives the page window, the jump and print dialogs, the picture loaders and the print path on
// small engine pages, and reads the outcome back from engine state, rendered pixels, settings or a
// PDF. InfoRecorder collects the information boxes, with shown as a second name for the same list,
// so a test can check their text in order. Tests that write settings or logs first redirect them
// with OwnViewerFolders. Those that call print_pages take the PDF apart with the poppler tools and
// are skipped where these are missing.
struct InfoRecorder : testsupport::ProgramScriptedDialogs {
    QStringList& shown = infos;
};

TEST(PageJump, EntryChecks) {
    struct Case {
        QString text;
        // 0 stands for no page and goes with each refusal; an accepted entry has its number and no
        // message.
        int page;
        QString message;
    };
    // The page count is 7 throughout, so 0 and 8 lie just outside the range and 7 is the last
    // number accepted. A full-width digit and a decimal are refused as not being half-width
    // integers, while blanks around a number are ignored.
    const std::vector<Case> cases{
        {QString(), 0, QStringLiteral("半角整数を入力して下さい。")},
        {QStringLiteral("３"), 0, QStringLiteral("半角整数を入力して下さい。")},
        {QStringLiteral("2.5"), 0, QStringLiteral("半角整数を入力して下さい。")},
        {QStringLiteral("0"), 0, QStringLiteral("1～7の数値を入力して下さい。")},
        {QStringLiteral("8"), 0, QStringLiteral("1～7の数値を入力して下さい。")},
        {QStringLiteral("7"), 7, QString()},
        {QStringLiteral(" 3 "), 3, QString()},
    };
    for (const Case& c : cases) {
        const pagejumpcheck r = check_pagejump(c.text, 7);
        EXPECT_EQ(r.page, c.page) << c.text.toStdString();
        // An absent message is compared as an empty one, which is how the table writes an accepted
        // entry.
        EXPECT_EQ(r.message.value_or(QString()), c.message) << c.text.toStdString();
    }
    TxmlpagejumpDlg dlg(7);
    // The number is padded on the left: 7 is shown after two blanks.
    EXPECT_EQ(dlg.pagesuuLabel->text(), QStringLiteral("  7"));
}

TEST(PageJump, OpensCentredOnTheScreenWithAnEmptyEntry) {
    QWidget owner;  // a window in the screen's corner
    // A small owner in the corner keeps the two possible centres apart: centring on it would put
    // the dialog near (100, 75) instead of in the middle of the screen.
    owner.setGeometry(0, 0, 200, 150);
    owner.show();
    TxmlpagejumpDlg dlg(7, &owner);
    // Text entered before the dialog is shown has to be gone afterwards, so the clearing belongs
    // to showing it and not to making it.
    dlg.Edit1->setText(QStringLiteral("12"));
    dlg.show();
    const QRect area = dlg.screen()->availableGeometry();
    // Within the frame's height of the centre (the frame is guessed before it is drawn).
    EXPECT_LE((dlg.geometry().center() - area.center()).manhattanLength(), 40)
        << dlg.geometry().center().x() << "," << dlg.geometry().center().y();
    EXPECT_TRUE(dlg.Edit1->text().isEmpty());
}

TEST(PageWindow, ButtonsJumpAndWheel) {
    testsupport::OwnViewerFolders own;  // page turns are logged
    InfoRecorder info;
    pe::Engine e;
    pages(e, 1);
    TbyougaForm w(e);
    w.resize(800, 600);
    w.show();
    w.showPage();
    w.pagejumpPanel->click();
    // value(0) gives an empty string when no box came up, so a missing box fails the comparison
    // instead of reading past the end of the list.
    EXPECT_EQ(info.shown.value(0), QStringLiteral("１頁しかありませんので、今はこの操作は無効です。"));
    EXPECT_EQ(e.store.currentpage, 1);

    pages(e, 7);
    w.showPage();
    w.lastpagePanel->click();
    EXPECT_EQ(e.store.currentpage, 7);
    w.firstpagePanel->click();
    EXPECT_EQ(e.store.currentpage, 1);

    // The jump dialog answered with 5.
    testsupport::ModalAnswerer answer({[](QWidget* dlg) {
        auto* jump = qobject_cast<TxmlpagejumpDlg*>(dlg);
        // A failed ASSERT leaves this callback only; the test itself goes on after the click.
        ASSERT_NE(jump, nullptr);
        jump->Edit1->setText(QStringLiteral("5"));
        jump->OKBtn->click();
    }});
    // The dialog runs inside this click, so the answerer has to exist beforehand; the click
    // returns once OK has been pressed.
    w.pagejumpPanel->click();
    EXPECT_EQ(e.store.currentpage, 5);

    // Two wheel turns in quick succession turn one page; rolling up turns forward.
    auto wheel = [&](int dy) {
        // Qt counts the angle in eighths of a degree, so 120 is the usual notch of 15 degrees. The
        // event is sent straight to the page widget and is handled before sendEvent returns.
        QWheelEvent ev(QPointF(300, 300), QPointF(300, 300), QPoint(), QPoint(0, dy), Qt::NoButton, Qt::NoModifier,
                       Qt::NoScrollPhase, false);
        QApplication::sendEvent(w.page, &ev);
    };
    wheel(120);
    wheel(120);
    // From page 5 the two quick turns lead to 6, not 7.
    EXPECT_EQ(e.store.currentpage, 6);
    // Waits until a further turn is accepted again; sent at once, the backward turn would be
    // swallowed like the second one above and the page would stay at 6.
    QThread::msleep(350);
    wheel(-120);
    EXPECT_EQ(e.store.currentpage, 5);

    // Zoom into a window, pan with an arrow key, release with Esc.
    ASSERT_TRUE(e.kakudaiTimerTimer(40, 40, 100, 100));
    EXPECT_TRUE(w.kakudaikaijyoPanel->isEnabled());
    // Noted before the key is sent, as the check asks for a move to the right and not for a
    // certain distance.
    const double x0 = e.view.originxmm;
    // Keys are acted on when released, so a release without a press is enough.
    QKeyEvent right(QEvent::KeyRelease, Qt::Key_Right, Qt::NoModifier);
    QApplication::sendEvent(&w, &right);
    EXPECT_GT(e.view.originxmm, x0);
    // A look at the window: kept under VIEWER_PNG_DIR when that is set.
    if (const QString keep = QString::fromLocal8Bit(qgetenv("VIEWER_PNG_DIR")); !keep.isEmpty()) {
        // Painted at once so that the grab holds the zoomed view and not an earlier one.
        w.page->paintPageNow();
        w.grab().save(keep + QStringLiteral("/pagewindow-zoomed.png"));
    }
    QKeyEvent esc(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&w, &esc);
    // 0 is the released state, and the release button goes disabled along with it.
    EXPECT_EQ(e.store.kakudaiflag, 0);
    EXPECT_FALSE(w.kakudaikaijyoPanel->isEnabled());
}

// The page window's 拡大解除 ends, with its box, a tool that cannot go on over the whole page; a
// line being drawn goes on. A page jump from a zoomed page releases the zoom the same way.
TEST(PageWindow, ZoomReleaseEndsAToolThatCannotGoOn) {
    testsupport::OwnViewerFolders own;
    InfoRecorder info;
    pe::Engine e;
    pages(e, 3);
    TbyougaForm w(e);
    w.resize(800, 600);
    w.show();
    w.showPage();
    // Gives the page an editor whose mode the release can end; the test reads that mode back
    // through input.
    PageEditorInput* input = attach_page_editor(w.page, e);
    QStringList told;
    // This box is told through the page engine's sink, so it is looked for in told and not in
    // info.shown.
    pe::ScopedMessageSink sink([&](const QString& t) { told << t; });
    const QString box = QStringLiteral("今の描画要素追加・編集モードを終了して拡大解除します。");
    const struct {
        int mode;
        // Decides both the mode expected after the release and whether the box has to appear.
        bool ends;
    } cases[] = {{ed::mode::offset1, true}, {ed::mode::toubun1, true}, {ed::mode::lineStart, false}, {0, false}};
    for (const auto& c : cases) {
        // Each round zooms in again, because the release in the round before has cleared the flag.
        ASSERT_TRUE(e.kakudaiTimerTimer(40, 40, 100, 100));
        ASSERT_TRUE(w.kakudaikaijyoPanel->isEnabled());
        // The mode is written directly, without the clicks that would start the tool, since only
        // the release is under test.
        input->editor.bmainmode = c.mode;
        told.clear();
        w.kakudaikaijyoPanel->click();
        EXPECT_EQ(e.store.kakudaiflag, 0) << c.mode;
        EXPECT_FALSE(w.kakudaikaijyoPanel->isEnabled()) << c.mode;
        // A tool that ends leaves mode 0. For the case that starts at 0 the mode tells nothing,
        // and the absence of the box is the real check.
        EXPECT_EQ(input->editor.bmainmode, c.ends ? 0 : c.mode);
        EXPECT_EQ(told, c.ends ? QStringList{box} : QStringList()) << c.mode;
    }
    ASSERT_TRUE(e.kakudaiTimerTimer(40, 40, 100, 100));
    input->editor.bmainmode = ed::mode::offset1;
    told.clear();
    testsupport::ModalAnswerer answer({[](QWidget* dlg) {
        auto* jump = qobject_cast<TxmlpagejumpDlg*>(dlg);
        ASSERT_NE(jump, nullptr);
        jump->Edit1->setText(QStringLiteral("3"));
        jump->OKBtn->click();
    }});
    // One click has to do three things here: end the tool with its box, release the zoom and turn
    // to page 3. The list compared below allows the box just once.
    w.pagejumpPanel->click();
    EXPECT_EQ(e.store.currentpage, 3);
    EXPECT_EQ(e.store.kakudaiflag, 0);
    EXPECT_EQ(input->editor.bmainmode, 0);
    EXPECT_EQ(told, QStringList{box});
}

TEST(Pictures, ExifThumbnailForSmallPhotosAndReducedCopiesInTheDataFolder) {
    testsupport::TempDir dir;
    testsupport::OwnViewerFolders own;
    const QString photo = dir.file(QStringLiteral("photos/P1.JPG"));
    // A blue 1600 × 1200 photo whose EXIF thumbnail is red.
    ASSERT_TRUE(testjpeg::write(photo, 1600, 1200, QStringLiteral("2008:02:26 10:00:00"), true, QColor(0, 0, 255)));

    pe::Engine e;
    pe::tgazou* g = e.store.page(1)->gazou->append();
    g->leftmm = 20;
    g->topmm = 20;
    // The probe at (45, 38) is close to the middle of this box: 20 + 50 / 2 = 45 across and 20 +
    // 37.5 / 2 = 38.75 down.
    g->widthmm = 50;
    g->heightmm = 37.5;
    g->filename = photo;
    g->active = true;
    pefixture::layout(e, 420, 594);
    QImage img = pe::render_page_image(e, pe::standard_render_hooks(viewer_picture));
    // The limits of 200 and 50 leave room for the colour loss of JPEG and still tell red from
    // blue.
    EXPECT_GT(pefixture::colourAt(e, img, 45, 38).red(), 200);  // under 60 mm: the thumbnail
    EXPECT_LT(pefixture::colourAt(e, img, 45, 38).blue(), 50);
    // Twice the size takes the box past 60 mm, so the blue photo is drawn. The middle moves to 20
    // + 100 / 2 = 70 and 20 + 75 / 2 = 57.5, hence the new probe.
    g->widthmm = 100;
    g->heightmm = 75;
    img = pe::render_page_image(e, pe::standard_render_hooks(viewer_picture));
    EXPECT_GT(pefixture::colourAt(e, img, 70, 57).blue(), 200);  // the photo itself
    EXPECT_LT(pefixture::colourAt(e, img, 70, 57).red(), 50);

    const QString copies = dir.file(QStringLiteral("copies"));
    // A slot the thumbnail fills.
    EXPECT_EQ(thumbnail_picture(photo, QSize(150, 110), copies, 5).size(), QSize(160, 120));
    // A slot of 200 × 150: the reduced copy (about 50,000 pixels) is written and shown.
    const QImage reduced = thumbnail_picture(photo, QSize(200, 150), copies, 5);
    EXPECT_GT(QColor(reduced.pixel(10, 10)).blue(), 200);
    // The limit is on the area and not on a side: at 4:3 it is reached at about 258 by 193 pixels,
    // which still covers the slot.
    EXPECT_LE(reduced.width() * reduced.height(), 50000);
    EXPECT_TRUE(QFileInfo::exists(reducedcopy_path(copies, photo)));
    EXPECT_EQ(QDir(dir.file(QStringLiteral("photos"))).entryList(QDir::Files).size(), 1);  // nothing beside it
    // A large slot reads the photo.
    EXPECT_EQ(thumbnail_picture(photo, QSize(400, 300), copies, 5).size(), QSize(400, 300));
    // A file that does not exist gives a null image, so a caller has to test for it.
    EXPECT_TRUE(thumbnail_picture(dir.file(QStringLiteral("missing.jpg")), QSize(100, 75), copies, 5).isNull());

    // An EXIF thumbnail that gives no picture is told to the caller; the photo is shown instead.
    bool undecodable = false;
    // The sound photo comes first, to show that the flag stays false when its thumbnail can be
    // decoded.
    thumbnail_picture(photo, QSize(150, 110), copies, 5, &undecodable);
    EXPECT_FALSE(undecodable);
    QImage green(320, 240, QImage::Format_RGB32);
    green.fill(Qt::green);
    QByteArray bad = testjpeg::encode(green);
    // A JPEG opens with a two-byte start marker, so offset 2 places the Exif segment directly
    // behind it. The 300 letters standing in for the thumbnail cannot be decoded, while the green
    // picture that follows stays whole.
    bad.insert(2, testjpeg::exifSegment(QStringLiteral("2020:01:02 03:04:05"), QByteArray(300, 'x')));
    const QString badPhoto = dir.file(QStringLiteral("photos/badthumb.jpg"));
    testsupport::writeBytes(badPhoto, bad);
    const QImage shown = thumbnail_picture(badPhoto, QSize(150, 110), copies, 5, &undecodable);
    EXPECT_TRUE(undecodable);
    EXPECT_GT(QColor(shown.pixel(5, 5)).green(), 200);
}

// Picture names of a drawing: relative ones in the drawing's folder (whatever the working folder
// is), absolute ones and links only inside the user's folders.
TEST(Pictures, DrawingPictureNamesResolveInTheDrawingsFolderAndStayInTheUsersFolders) {
    testsupport::TempDir dir;
    testsupport::OwnViewerFolders own;
    const QString drawings = dir.file(QStringLiteral("drawings"));
    const QString outside = dir.file(QStringLiteral("outside"));
    // The two files named pic.jpg differ in colour, blue in the drawing's folder and red outside,
    // so a rendered pixel later tells which was read.
    ASSERT_TRUE(testjpeg::write(drawings + QStringLiteral("/pic.jpg"), 64, 48, QString(), false, QColor(0, 0, 255)));
    ASSERT_TRUE(testjpeg::write(drawings + QStringLiteral("/sub/p2.jpg"), 64, 48));
    ASSERT_TRUE(testjpeg::write(outside + QStringLiteral("/pic.jpg"), 64, 48, QString(), false, QColor(255, 0, 0)));
    // The first link lies in the drawing's folder but leads out of it and is to be refused; the
    // second stays inside and is to be accepted.
    ASSERT_TRUE(QFile::link(outside + QStringLiteral("/pic.jpg"), drawings + QStringLiteral("/link.jpg")));
    ASSERT_TRUE(QFile::link(drawings + QStringLiteral("/pic.jpg"), drawings + QStringLiteral("/sub/same.jpg")));
    // The folder outside is not among the roots, so it is refused however it is reached: through
    // .., by its absolute path or through a link.
    const QStringList roots{drawings, dir.file(QStringLiteral("home"))};
    const struct {
        QString name;
        QString folder;
        QString want;
    } cases[] = {
        {QStringLiteral("pic.jpg"), drawings, drawings + QStringLiteral("/pic.jpg")},
        {QStringLiteral("sub\\p2.jpg"), drawings, drawings + QStringLiteral("/sub/p2.jpg")},
        {QStringLiteral("sub/same.jpg"), drawings, drawings + QStringLiteral("/sub/same.jpg")},
        {drawings + QStringLiteral("/pic.jpg"), QString(), drawings + QStringLiteral("/pic.jpg")},
        {QStringLiteral("../outside/pic.jpg"), drawings, QString()},
        {outside + QStringLiteral("/pic.jpg"), drawings, QString()},
        {QStringLiteral("link.jpg"), drawings, QString()},
        {QStringLiteral("/etc/passwd"), drawings, QString()},
        {QStringLiteral("pic.jpg"), QString(), QString()},
    };
    // An empty result means refused. A backslash counts as a folder separator, so sub\p2.jpg is
    // found as sub/p2.jpg. An accepted link keeps its own name and is not replaced by its target,
    // and a relative name without a folder is refused because there is nothing to resolve it
    // against.
    for (const auto& c : cases)
        EXPECT_EQ(drawing_picture_path(c.name, c.folder, roots), c.want) << c.name.toStdString();

    pe::Engine e;
    pe::tgazou* g = e.store.page(1)->gazou->append();
    g->leftmm = 20;
    g->topmm = 20;
    g->widthmm = 100;
    g->heightmm = 75;
    g->filename = QStringLiteral("pic.jpg");
    g->active = true;
    pefixture::layout(e, 420, 594);
    // The working folder belongs to the whole process, so it is noted here and put back at the end
    // for the tests that follow.
    const QString before = QDir::currentPath();
    QDir::setCurrent(outside);  // its pic.jpg is red
    const pe::ImageSource source = drawing_pictures([&] { return drawings; }, QString());
    QImage img = pe::render_page_image(e, pe::standard_render_hooks(source));
    // Blue shows that the name was looked up in the drawing's folder; taken from the working
    // folder, the picture would be red.
    EXPECT_GT(pefixture::colourAt(e, img, 70, 57).blue(), 200);
    EXPECT_LT(pefixture::colourAt(e, img, 70, 57).red(), 50);
    // A name leading out of the user's folders leaves the box blank.
    g->filename = outside + QStringLiteral("/pic.jpg");
    img = pe::render_page_image(e, pe::standard_render_hooks(source));
    // Pictures under the home folder are allowed, so if the temporary folder happens to lie there
    // the picture may be drawn, and a blank box cannot be demanded.
    if (!plat::liesInside(outside, QDir::homePath())) {
        EXPECT_EQ(pefixture::colourAt(e, img, 70, 57), QColor(Qt::white));
    }
    QDir::setCurrent(before);
}

// A page's picture is decoded once and kept for the next redraw (a TIFF or BMP is decoded whole),
// read again once its file changes; a print reads the file; the pictures kept are bounded.
TEST(Pictures, APagesPictureIsDecodedOnceUntilItsFileChanges) {
    testsupport::TempDir dir;
    // The kept pictures outlive a single test, so they are dropped both before and after this one.
    forget_page_pictures();
    auto write = [](const QString& path, const QColor& c) {
        QImage img(400, 300, QImage::Format_RGB32);
        img.fill(c);
        return img.save(path, "BMP");
    };
    // The file written again later: its time of change moves on.
    auto later = [](const QString& path, int seconds) {
        const QByteArray p = QFile::encodeName(path);
        // Sets the access and the change time to now plus the given seconds. Both bitmaps have the
        // same dimensions and format, so their size gives no hint of the change, and two writes in
        // quick succession could carry the same time.
        const timespec t[2] = {{time(nullptr) + seconds, 0}, {time(nullptr) + seconds, 0}};
        return ::utimensat(AT_FDCWD, p.constData(), t, 0) == 0;
    };
    const QString path = dir.file(QStringLiteral("drawing.bmp"));
    ASSERT_TRUE(write(path, Qt::red));
    pe::PictureRequest r;
    r.filename = path;
    r.pixels = QSize(200, 150);
    const QImage first = viewer_picture(r);
    ASSERT_FALSE(first.isNull());
    // QImage's cache key names the contents an image holds, so equal keys mean the decoded picture
    // was handed out again and different keys mean a new decode.
    EXPECT_EQ(viewer_picture(r).cacheKey(), first.cacheKey());

    ASSERT_TRUE(write(path, Qt::blue));
    ASSERT_TRUE(later(path, 10));
    const QImage changed = viewer_picture(r);
    EXPECT_NE(changed.cacheKey(), first.cacheKey());
    EXPECT_EQ(changed.pixelColor(100, 75), QColor(Qt::blue));
    // The newly read picture is kept in its turn, so the file is not decoded again until its next
    // change.
    EXPECT_EQ(viewer_picture(r).cacheKey(), changed.cacheKey());

    pe::PictureRequest print = r;
    print.forPrint = true;
    // Two print requests in a row differ from each other, so printing does not take the picture
    // from those kept.
    EXPECT_NE(viewer_picture(print).cacheKey(), viewer_picture(print).cacheKey());

    // Sixty more pictures go beyond what is kept, so the first one is pushed out. Asking for it
    // again below gives a new key although its file has not changed.
    for (int k = 0; k < 60; ++k) {
        pe::PictureRequest other = r;
        other.filename = dir.file(QStringLiteral("other%1.bmp").arg(k));
        ASSERT_TRUE(write(other.filename, Qt::green));
        ASSERT_FALSE(viewer_picture(other).isNull());
    }
    EXPECT_NE(viewer_picture(r).cacheKey(), changed.cacheKey());
    forget_page_pictures();
}

// The folders the image dialog took pictures from are kept a path a line, exactly as named (blanks
// at either end kept); a folder whose name holds a line break is refused, naming why, and adds no
// line that would name another folder.
TEST(Pictures, TheFoldersOfChosenPicturesAreKeptExactly) {
    testsupport::TempDir dir;
    // folders() hands out values shared by all tests, so the old folder is noted and put back at
    // the end.
    const QString before = folders().userdatafolder;
    folders().userdatafolder = dir.file(QStringLiteral("data"));
    // The name begins and ends with a blank; a list that trimmed its lines would give back a
    // different folder.
    const QString blanks = dir.file(QStringLiteral(" 現場 "));
    EXPECT_TRUE(remember_picture_folder(blanks + QStringLiteral("/a.jpg")));
    // What the list's lines cannot hold is refused by name and nothing of it is kept.
    for (const QString& bad : {QStringLiteral("x\n/etc"), QStringLiteral("x\r/etc"), QStringLiteral("x\r\n/etc"),
                               QStringLiteral("x\u0001y"), QStringLiteral("x\u007fy"), QString(QChar(0)) + QStringLiteral("y")}) {
        // A new message for each name, so that an earlier refusal cannot satisfy the check.
        // Besides line breaks the names cover a control character, the delete character and a null
        // character.
        QString error;
        EXPECT_FALSE(remember_picture_folder(dir.file(bad + QStringLiteral("/b.jpg")), &error)) << bad.toStdString();
        EXPECT_TRUE(error.contains(QStringLiteral("画像のフォルダ"))) << error.toStdString();
    }
    // Just the accepted folder is listed. Written out as it stands, x followed by a line feed and
    // /etc would have left a second line naming /etc.
    EXPECT_EQ(chosen_picture_folders(), QStringList{blanks});
    // A second picture from a folder already listed succeeds but adds no line.
    EXPECT_TRUE(remember_picture_folder(blanks + QStringLiteral("/c.jpg")));
    EXPECT_EQ(chosen_picture_folders(), QStringList{blanks});
    // Tabs, characters CP932 lacks and a trailing blank come back as they were.
    const QString odd = dir.file(QStringLiteral("\t𠮷田\u00a0地区 "));
    EXPECT_TRUE(remember_picture_folder(odd + QStringLiteral("/d.jpg")));
    // A new folder goes behind the earlier ones, so the order of the list is part of what is
    // checked.
    EXPECT_EQ(chosen_picture_folders(), (QStringList{blanks, odd}));
    folders().userdatafolder = before;
}

TEST(Printing, CopiesArePrintedInOrder) {
    if (!havePoppler()) GTEST_SKIP() << "poppler-utils missing";
    testsupport::TempDir dir;
    pe::Engine e;
    pages(e, 3);
    QPrinter printer;
    const QString pdf = dir.file(QStringLiteral("out.pdf"));
    pdfPrinter(printer, pdf);
    pe::PrintModeResult choice;
    // Pages 2 to 3 in two copies make 2 × 2 = 4 sheets, the number pdfinfo has to report. Copies
    // come as whole sets, 2, 3, 2, 3, and not as each page twice.
    choice.fpage = 2;
    choice.tpage = 3;
    choice.copies = 2;
    choice.autoposition = false;
    ASSERT_TRUE(print_pages(printer, e, choice, 1.0, printcontext{}));
    const QString info = run(QStringLiteral("pdfinfo"), {pdf});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+4")))) << info.toStdString();
    const QString text = run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    // pdftotext writes the pages in the order of the file, so the markers collected here give the
    // order in which the sheets were printed.
    const QStringList order = [&] {
        QStringList out;
        QRegularExpressionMatchIterator it = QRegularExpression(QStringLiteral("PAGE-\\d")).globalMatch(text);
        while (it.hasNext()) out << it.next().captured();
        return out;
    }();
    EXPECT_EQ(order, (QStringList{QStringLiteral("PAGE-2"), QStringLiteral("PAGE-3"), QStringLiteral("PAGE-2"),
                                  QStringLiteral("PAGE-3")}));
}

// A second job started while one prints (its notice up) is refused with its box, and the first
// job's file comes out whole; nothing else can be clicked meanwhile.
TEST(Printing, ASecondJobWhileOnePrintsIsRefused) {
    if (!havePoppler()) GTEST_SKIP() << "poppler-utils missing";
    InfoRecorder info;
    testsupport::TempDir dir;
    pe::Engine e;
    // The pages need pictures, because the request for a picture is the moment at which the test
    // gets control in the middle of the first job.
    pagesWithPictures(e, 3);
    const QString pdf = dir.file(QStringLiteral("out.pdf"));
    QPrinter printer;
    pdfPrinter(printer, pdf);
    pe::PrintModeResult choice;
    choice.fpage = 1;
    choice.tpage = 3;
    choice.autoposition = false;
    int nested = 0;
    // Starts as true so that the test also fails if the callback is not reached.
    bool secondPrinted = true;
    bool modal = false;
    printcontext ctx;
    ctx.images = [&](const pe::PictureRequest&) {
        // The counter lets just the first request start a second job. Otherwise each further
        // picture would try again and add another box, and exactly one is expected.
        if (nested++ == 0) {
            // An active modal window at this moment is the printing notice, which keeps clicks
            // from reaching other windows.
            modal = QApplication::activeModalWidget() != nullptr;
            QPrinter second;
            // Both jobs name the same file, so a second one that got going would damage the first
            // one's output, and the checks on the PDF would show it.
            pdfPrinter(second, pdf);
            secondPrinted = print_pages(second, e, choice, 1.0, printcontext{});
        }
        QImage img(40, 30, QImage::Format_RGB32);
        img.fill(Qt::red);
        return img;
    };
    ASSERT_TRUE(print_pages(printer, e, choice, 1.0, ctx));
    EXPECT_FALSE(secondPrinted);
    EXPECT_TRUE(modal);
    ASSERT_EQ(info.shown.size(), 1);
    EXPECT_TRUE(info.shown[0].startsWith(QStringLiteral("error #11812\n"))) << info.shown[0].toStdString();
    // Once the job is over the pointer to the notice has to be null again.
    EXPECT_EQ(t4::printtyuuform, nullptr);
    // Started directly here, because the exit code and the error output are checked as well as the
    // normal output.
    QProcess check;
    check.start(QStringLiteral("pdfinfo"), {pdf});
    check.waitForFinished(30000);
    const QString out = QString::fromUtf8(check.readAllStandardOutput() + check.readAllStandardError());
    EXPECT_EQ(check.exitCode(), 0) << out.toStdString();
    EXPECT_TRUE(out.contains(QRegularExpression(QStringLiteral("Pages:\\s+3")))) << out.toStdString();
    // The first letter is left out so that both Error and error are found.
    EXPECT_FALSE(out.contains(QStringLiteral("rror"))) << out.toStdString();
    const QString text = run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    for (int pg = 1; pg <= 3; ++pg) EXPECT_TRUE(text.contains(QStringLiteral("PAGE-%1").arg(pg))) << pg;
}

TEST(Printing, PhotoAndCaptionOfADeliveryLandInTheirBoxes) {
    if (!havePoppler()) GTEST_SKIP() << "poppler-utils missing";
    testsupport::TempDir dir;
    fixture::writeDelivery(dir.path(), {fixture::photo{}});
    const QString photo = dir.file(QStringLiteral("Disk1/PHOTO/PIC/P0000001.JPG"));
    ASSERT_TRUE(QFileInfo::exists(photo));
    // The colour to expect is read from the photo the fixture wrote, so the test does not depend
    // on which colour that is.
    const QColor photoColour = QImage(photo).pixelColor(20, 20);

    pe::Engine e;
    pe::Page& pg = *e.store.page(1);
    pe::tgazou* g = pg.gazou->append();
    g->leftmm = 40;
    g->topmm = 30;
    g->widthmm = 120;
    g->heightmm = 90;
    g->filename = photo;
    g->mediabangou = 1;
    g->active = true;
    pe::tmoji* m = pg.moji->ll(1).append();
    m->leftmm = 40;
    m->topmm = 130;
    m->widthmm = 120;
    m->fontsizemm = 8;
    m->fontname = QStringLiteral("ＭＳ 明朝");
    m->mode = 0;
    m->text = QStringLiteral("写真タイトル");
    m->active = true;

    QPrinter printer;
    const QString pdf = dir.file(QStringLiteral("page.pdf"));
    pdfPrinter(printer, pdf);
    pe::PrintModeResult choice;
    choice.autoposition = false;
    ASSERT_TRUE(print_pages(printer, e, choice, 1.0, printcontext{}));
    // With singlefile the output is named page.png, without a page number added to the name.
    run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("50"), QStringLiteral("-png"),
                                     QStringLiteral("-singlefile"), pdf, dir.file(QStringLiteral("page"))});
    const QImage img(dir.file(QStringLiteral("page.png")));
    ASSERT_FALSE(img.isNull());
    // Pixels per millimetre at 50 dots per inch, about 1.97: the point (50, 40) mm is read at
    // pixel (98, 78).
    const double ppm = 50 / 25.4;
    auto at = [&](double x, double y) { return img.pixelColor(int(x * ppm), int(y * ppm)); };
    // The photo fills its box (4:3 in a 4:3 box), away from the number drawn in its middle.
    for (const QPointF& q : {QPointF(50, 40), QPointF(150, 110), QPointF(50, 110)}) {
        // The points lie 10 mm inside three corners of the box, which reaches from 40 to 160 mm
        // across and from 30 to 120 mm down. The tolerance of 25 allows for compression and
        // scaling.
        const QColor c = at(q.x(), q.y());
        EXPECT_NEAR(c.red(), photoColour.red(), 25);
        EXPECT_NEAR(c.green(), photoColour.green(), 25);
        EXPECT_NEAR(c.blue(), photoColour.blue(), 25);
    }
    // This point is 10 mm left of the box and has to be bare paper.
    EXPECT_EQ(at(30, 40), QColor(Qt::white));
    // The caption is found by its ink and not by its shapes, so the test holds for whatever font
    // is used. The strip from 130 to 138 mm is one line of 8 mm, sampled each half millimetre.
    int ink = 0;
    for (double x = 40; x < 100; x += 0.5)
        for (double y = 130; y < 138; y += 0.5) ink += at(x, y).lightness() < 128;
    EXPECT_GT(ink, 20);
    // The search begins at 145 mm, clear of the caption's line that ends near 138, and counts
    // anything darker than 200, so fainter marks than those of the caption count too.
    int stray = 0;  // nothing below the caption
    for (double x = 40; x < 160; x += 1)
        for (double y = 145; y < 200; y += 1) stray += at(x, y).lightness() < 200;
    EXPECT_EQ(stray, 0);
}

// A multi-line text prints each run at its own printed width (10.5 points print at 10), and the
// next run starts where the printed one ends; the screen's width does not stretch them.
TEST(Printing, MultiLineTextRunsPrintAtTheirNaturalWidth) {
    if (!havePoppler()) GTEST_SKIP() << "poppler-utils missing";
    testsupport::TempDir dir;
    QTextDocument rich;
    QTextCursor c(&rich);
    QTextCharFormat plain;
    plain.setFontFamilies({QStringLiteral("ＭＳ ゴシック")});
    plain.setFontPointSize(10.5);
    c.insertText(QStringLiteral("ABCDEFGHIJ"), plain);
    QTextCharFormat bold = plain;
    bold.setFontWeight(QFont::Bold);
    // The blank belongs to the bold run, so the gap between the two words is later measured in the
    // bold font.
    c.insertText(QStringLiteral(" KLMNOPQRST"), bold);
    pe::Engine e;
    pe::ttagyoumoji* t = e.store.page(1)->tagyoumoji->ll(1).append();
    t->x1mm = 20, t->y1mm = 40, t->x2mm = 180, t->y2mm = 80;
    t->spacemm = 8, t->spacemm2 = 1, t->linewidthmm = 0.1;
    t->stdfontname = QStringLiteral("ＭＳ ゴシック");
    t->pointerxmm = t->pointerymm = -9999999;
    // The element holds its text in stored form, so the document is converted to the drawing
    // dialect first.
    t->mojiretu = rtf::writeStored(rich, nullptr, rtf::Dialect::Drawing);
    t->active = true;

    QPrinter printer;
    const QString pdf = dir.file(QStringLiteral("runs.pdf"));
    pdfPrinter(printer, pdf);
    pe::PrintModeResult choice;
    choice.autoposition = false;
    ASSERT_TRUE(print_pages(printer, e, choice, 1.0, printcontext{}));
    // With bbox each word comes with its box in points, which gives the printed positions without
    // rendering the page.
    const QString boxes = run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    struct Word {
        // -1 marks a word that was not found; the assertions on xMin then stop the test before any
        // width is compared.
        double xMin = -1, xMax = -1;
    };
    auto word = [&](const QString& text) {
        Word w;
        // The word goes into the pattern as it stands, so it must hold no characters with a
        // special meaning there.
        const QRegularExpression re(QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"[0-9.]+\" xMax=\"([0-9.]+)\"[^>]*>") +
                                    text + QStringLiteral("</word>"));
        if (const QRegularExpressionMatch m = re.match(boxes); m.hasMatch()) {
            w.xMin = m.captured(1).toDouble();
            w.xMax = m.captured(2).toDouble();
        }
        return w;
    };
    const Word first = word(QStringLiteral("ABCDEFGHIJ")), second = word(QStringLiteral("KLMNOPQRST"));
    ASSERT_GE(first.xMin, 0) << boxes.toStdString();
    ASSERT_GE(second.xMin, 0) << boxes.toStdString();
    // Widths in points of the fonts the runs print in.
    QImage device(1, 1, QImage::Format_RGB32);
    // 72 dots per inch, rounded to 2835 per metre, make one pixel of this device one point, so
    // font widths compare directly with the PDF's coordinates.
    device.setDotsPerMeterX(int(std::lround(72 / 0.0254)));
    device.setDotsPerMeterY(int(std::lround(72 / 0.0254)));
    QFont regular = pe::make_element_font(QStringLiteral("ＭＳ ゴシック"), 10, 0, false);
    QFont heavy = pe::make_element_font(QStringLiteral("ＭＳ ゴシック"), 10, 2, false);
    const double firstWidth = QFontMetricsF(regular, &device).horizontalAdvance(QStringLiteral("ABCDEFGHIJ"));
    const double space = QFontMetricsF(heavy, &device).horizontalAdvance(QStringLiteral(" "));
    EXPECT_NEAR(first.xMax - first.xMin, firstWidth, 1.0);
    // The second word has to begin after the first one's printed width and one bold blank. With
    // letters half as wide as the font size, ten letters take 50 points at size 10 but 52.5 at
    // 10.5, so a run spaced for 10.5 would miss the tolerance of 1.
    EXPECT_NEAR(second.xMin, first.xMin + firstWidth + space, 1.0);
    // The text begins 1 mm inside the left edge at 20 mm: 21 × 72 / 25.4 is about 59.5 points.
    EXPECT_NEAR(first.xMin, (20 + 1) * 72 / 25.4, 1.0);
    // Leaves a picture to look at when the variable names a folder; no check depends on it.
    const QString shots = qEnvironmentVariable("TESSEL_SHOT_DIR");
    if (!shots.isEmpty())
        run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("150"), QStringLiteral("-x"), QStringLiteral("100"),
                                         QStringLiteral("-y"), QStringLiteral("200"), QStringLiteral("-W"), QStringLiteral("1000"),
                                         QStringLiteral("-H"), QStringLiteral("300"), QStringLiteral("-png"),
                                         QStringLiteral("-singlefile"), pdf, shots + QStringLiteral("/printed_runs")});
}

TEST(PrintMode, DialogStartsFromThePageStateAndKeepsTheCdLabelManual) {
    InfoRecorder info;
    testsupport::OwnViewerFolders own;
    // With false as second argument the form starts on pagesiteiRB1 with the last page, 5, filled
    // in; with true, as for detail below, it starts on pagesiteiRB2 and cannot leave it.
    TprintmodeForm form(5, false, QStringLiteral("  　　A4縦  3写真／頁 その１"));
    form.set_printmodeform(0.707, QStringLiteral("A3横"), QStringLiteral("A4横"));
    // 0.707 is about one over the square root of two, the step from A3 to A4, and the title calls
    // it reduced printing.
    EXPECT_EQ(form.windowTitle(), QStringLiteral("印刷モード選択  A3横→A4横  縮小印刷"));
    EXPECT_TRUE(form.pagesiteiRB1->isChecked());
    EXPECT_EQ(form.toedit->value(), 5);
    EXPECT_TRUE(form.printitityouseirb2->isChecked());
    form.printitityouseirb1->click();  // manual position refused for an album format
    EXPECT_EQ(info.shown.value(0), QStringLiteral("現在はこちらは選択できません。"));
    // The refused click has to be undone as well, leaving the automatic position chosen.
    EXPECT_TRUE(form.printitityouseirb2->isChecked());
    form.fromEdit->setValue(3);
    // 99 lies beyond the 5 pages. The entry takes it, and the print button refuses it with a box
    // naming the range 1 to 5.
    form.toedit->setValue(99);
    form.printjikkoubtn->click();
    EXPECT_EQ(info.shown.value(1), QStringLiteral("1～5の範囲外の値を印刷開始頁や印刷最終頁に入力してはいけません。"));

    TprintmodeForm detail(5, true, QStringLiteral("　電子成果用ＣＤラベル印刷"));
    detail.set_printmodeform(1.0, QStringLiteral("A4縦"), QStringLiteral("A4縦"));
    EXPECT_TRUE(detail.pagesiteiRB2->isChecked());
    EXPECT_TRUE(detail.printitityouseirb1->isChecked());
    detail.pagesiteiRB1->click();
    // info gathers the boxes of both forms in one list, so this one is the third.
    EXPECT_EQ(info.shown.value(2), QStringLiteral("今はここは選択できません。"));
    EXPECT_TRUE(detail.pagesiteiRB2->isChecked());
    detail.xEdit->setText(QStringLiteral("2.5"));
    pe::PrintModeResult r;
    // Turns the typed text into the number held in xbityousei and also writes it, with the choice
    // of position, to the settings read below.
    ASSERT_TRUE(detail.check_and_change_printsetteiti(2, r));
    EXPECT_DOUBLE_EQ(detail.xbityousei, 2.5);
    // The default is empty, so a setting that was not written fails the comparison.
    EXPECT_EQ(read_setting(QStringLiteral("印刷"), QStringLiteral("x微調整"), QString()), QStringLiteral("2.5"));
    EXPECT_EQ(read_setting(QStringLiteral("印刷条件"), QStringLiteral("印刷位置自動調整"), QString()),
              QStringLiteral("false"));
}

// The process-chart editor may print at either position and starts on the one chosen last.
TEST(PrintMode, TheEditorOffersBothPositionsAndKeepsTheLastChoice) {
    InfoRecorder info;
    testsupport::OwnViewerFolders own;
    for (const bool last : {false, true}) {
        // Stands for the choice made last time, and is set before the form is made so that the
        // form can start from it.
        startup().flag_autoposition = last;
        TprintmodeForm form(5, false, QString());
        // Set before set_printmodeform so that the form follows the editor's rules, under which
        // both positions can be clicked without a box.
        form.buildmode = 1;
        form.set_printmodeform(1.0, QStringLiteral("A4横"), QStringLiteral("A4横"));
        EXPECT_EQ(form.printitityouseirb2->isChecked(), last);
        // isVisibleTo tells whether the group would show if the form did, so the form need not be
        // opened. The adjustment group belongs to the manual position, hence the opposite of last.
        EXPECT_EQ(form.adjustGroup->isVisibleTo(&form), !last);
        form.printitityouseirb1->click();
        EXPECT_TRUE(form.printitityouseirb1->isChecked());
        form.printitityouseirb2->click();
        EXPECT_TRUE(form.printitityouseirb2->isChecked());
        EXPECT_TRUE(form.spaceGroup->isVisibleTo(&form));
    }
    // Not one of the clicks in either round may have brought up a refusal.
    EXPECT_TRUE(info.shown.isEmpty()) << info.shown.join('|').toStdString();
    TprintmodeForm viewer(5, false, QStringLiteral("  　　A4縦  3写真／頁 その１"));
    EXPECT_EQ(viewer.Panel1->text(), QStringLiteral("ヘルプ"));
}

}  // namespace

TEST(Printing, TheDialogOpensOnTheFileOrPrinterChosenLastTime) {
    testsupport::TempDir dir;
    testsupport::OwnViewerFolders own;
    const QString pdf = dir.file(QStringLiteral("工程表.pdf"));
    {
        QPrinter chosen;
        // A name ending in .pdf also switches a QPrinter to PDF output, so a file name and a
        // format have to come back.
        chosen.setOutputFileName(pdf);
        keep_print_destination(chosen);
    }
    // The printer that was kept is gone by now, so the name can come back only through what was
    // stored.
    QPrinter next;
    restore_print_destination(next);
    EXPECT_EQ(next.outputFileName(), pdf);
    EXPECT_EQ(next.outputFormat(), QPrinter::PdfFormat);
    // Back to a printer: the file is no longer proposed.
    {
        QPrinter chosen;
        chosen.setOutputFormat(QPrinter::NativeFormat);
        keep_print_destination(chosen);
    }
    QPrinter after;
    // Keeping a native printer has to remove the file kept before, or its name would be proposed
    // again here.
    restore_print_destination(after);
    EXPECT_TRUE(after.outputFileName().isEmpty());
}
