/*
 * Runs the viewer's main form on generated deliveries and works it as a user would, from the start
 * through the browse form and the view menu to the album page. Modal windows stop the code that
 * opens them, so the answers are prepared beforehand in a ModalAnswerer, and waitFor lets events
 * run until the form reaches the expected state. The usual order is program folder and delivery,
 * settings, answerer, form, show, wait. Data folders, log and settings are reached through free
 * functions and not through the form, so a test writes the settings it relies on before it makes
 * the form.
 */
#include "fixturedelivery.h"
#include "modalanswerer.h"
#include "pageengine/painter.h"
#include "testsupport.h"
#include "viewer/browseform.h"
#include "viewer/driveselect.h"
#include "viewer/guidebar.h"
#include "viewer/mainform.h"
#include "viewer/pagewindow.h"
#include "viewer/syasininsertdlg.h"
#include "viewer/viewersettings.h"
#include "viewer/xmlmenudlg.h"
#include "views/templatepage.h"
#include "waitfor.h"

#include <QApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QWheelEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace viewer;

namespace {

using testsupport::waitFor;

// The program folder of a test: <tmp>/prog/viewer with the shipped templates beside it.
QString makeProgramFolder(const QString& prog) {
    // Making the template folder also makes prog itself, so callers need not create it.
    QDir().mkpath(prog + QStringLiteral("/テンプレート"));
    const QString shipped = testsupport::sourceDir() + QStringLiteral("/data/tessel4viewer/テンプレート");
    for (const QString& f : QDir(shipped).entryList(QDir::Files))
        QFile::copy(shipped + QLatin1Char('/') + f, prog + QStringLiteral("/テンプレート/") + f);
    // Hands the path back so that a call can prepare the folder and initialise the caller's
    // variable in one go.
    return prog;
}
QString makeProgramFolder(const testsupport::TempDir& dir) { return makeProgramFolder(dir.file(QStringLiteral("prog/viewer"))); }

// Answers the medium dialog with onDialog and closes every other box (the offscreen screen is
// narrower than the viewer wants, which it says in a box and goes on).
// onOther may take any other window first (true when it did).
std::vector<testsupport::ModalAnswerer::Handler> answerAll(std::function<void(TXMLDriveselectDlg*)> onDialog,
                                                           std::function<bool(QWidget*)> onOther = {}) {
    std::vector<testsupport::ModalAnswerer::Handler> list;
    // The same handler is queued eight times, as a test may meet several windows one after
    // another. The two callbacks are captured by value because the parameters are gone when a
    // handler runs; what they refer to in a test must be declared before the answerer, so that it
    // outlives it.
    for (int i = 0; i < 8; ++i)
        list.push_back([onDialog, onOther](QWidget* w) {
            // The medium dialog is tested first, so onOther is not called for it. When onOther
            // returns false, the window still gets the default answer done(0) if it is a dialog.
            if (auto* dlg = qobject_cast<TXMLDriveselectDlg*>(w))
                onDialog(dlg);
            else if (onOther && onOther(w))
                return;
            else if (auto* box = qobject_cast<QDialog*>(w))
                box->done(0);
        });
    return list;
}

// Accepts both kinds of line ending and drops empty lines, so first() is the first line with text
// in it.
QStringList logLines() {
    return QString::fromUtf8(testsupport::readBytes(folders().logfilename)).split(QRegularExpression(QStringLiteral("\r?\n")), Qt::SkipEmptyParts);
}

// Every file and folder under root with its size and time, to see that nothing was written there.
QStringList snapshot(const QString& root) {
    QStringList out;
    // Hidden and system entries are listed as well, so a dot file left behind would also be
    // noticed.
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo fi = it.fileInfo();
        // A folder gets -1 for its size, because that figure depends on the file system. Its time
        // still counts: adding or removing an entry changes it, so a file made and deleted again
        // can leave a trace.
        out << QStringLiteral("%1 %2 %3").arg(fi.filePath()).arg(fi.isDir() ? -1 : fi.size())
                   .arg(fi.lastModified().toMSecsSinceEpoch());
    }
    // QDirIterator promises no order, so two snapshots can be compared only after sorting.
    out.sort();
    return out;
}

// Lists the captions depth first, a parent before its children and the children from top to
// bottom. The tests rely on this when they look at the entries 0, 1 and 2.
QStringList texts(QTreeWidget* tv) {
    QStringList out;
    // The walk is held in a std::function because a lambda cannot name itself; it calls itself
    // through the captured variable.
    std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* it) {
        out << it->text(0);
        for (int i = 0; i < it->childCount(); ++i) walk(it->child(i));
    };
    for (int i = 0; i < tv->topLevelItemCount(); ++i) walk(tv->topLevelItem(i));
    return out;
}

}  // namespace

// With no argument and no index near the program folder, the medium dialog is the one way to a
// delivery. Cancelling it has to close the window.
TEST(ViewerStart, NoDeliveryAndCancelInTheMediumDialogEndsWithAFreshLog) {
    testsupport::TempDir dir;
    // Without this, closing the last window could ask the whole application to quit, and later
    // tests in the same process still need their events handled.
    QApplication::setQuitOnLastWindowClosed(false);
    get_data_folders();
    // A line from an earlier run is planted so that the test can see the log being started anew
    // and not appended to.
    testsupport::writeBytes(folders().logfilename, "stale line from the last run\r\n");
    const QString prog = makeProgramFolder(dir);

    int dialogs = 0;
    bool firstLook = false;
    testsupport::ModalAnswerer answer(answerAll([&](TXMLDriveselectDlg* dlg) {
        ++dialogs;
        // The look of the dialog is noted before the click, since cancelling hides it and
        // isVisible would then be false for its parts.
        firstLook = dlg->Memo1->isVisible() && dlg->driveComboBox->isVisible() && !dlg->Memo2->isVisible();
        testsupport::ModalAnswerer::click(dlg, QStringLiteral("CancelBtn"));
    }));
    TmainForm form(prog, QString());
    // The list of drives is replaced before show, so the dialog does not depend on the drives of
    // the machine running the test.
    form.XMLDriveselectDlg()->listmedia = [] { return std::vector<mediumentry>{{QStringLiteral("/media/cd"), QStringLiteral("CDROM")}}; };
    form.show();
    // Both conditions are needed: a hidden form alone does not show that the dialog was ever
    // reached.
    ASSERT_TRUE(waitFor([&] { return !form.isVisible() && dialogs > 0; }));
    EXPECT_EQ(dialogs, 1);
    EXPECT_TRUE(firstLook);
    const QStringList log = logLines();
    ASSERT_FALSE(log.isEmpty());
    // The argument was empty, so nothing follows the equals sign. Being the first line, it also
    // proves that the log was begun at this start.
    EXPECT_EQ(log.first(), QStringLiteral("paramstr(1)))))="));
    EXPECT_FALSE(log.join('\n').contains(QStringLiteral("stale")));
    EXPECT_TRUE(log.contains(QStringLiteral("formshowwwww")));
    // The cancel travels through the loader: its false result is what the form logs before it
    // closes.
    EXPECT_TRUE(log.contains(QStringLiteral("read_all_xmldata=false")));
}

// The splash hook is used as a probe: it looks at the form at the moment the splash is up, and the
// checks after show compare that with the finished state.
TEST(ViewerStart, TheWindowComesUpOnTheBrowseFormMadeAfterTheSplash) {
    testsupport::TempDir dir;
    QApplication::setQuitOnLastWindowClosed(false);
    get_data_folders();
    const QString prog = makeProgramFolder(dir);
    testsupport::ModalAnswerer answer(answerAll([](TXMLDriveselectDlg* dlg) { dlg->reject(); }));
    shellhooks hooks;
    TmainForm* shown = nullptr;
    // Starts as true, so the later EXPECT_FALSE cannot pass merely because the hook was not run.
    bool splashed = false, browseDuringSplash = true;
    hooks.show_splash = [&] {
        splashed = true;
        browseDuringSplash = shown->browseFormIfMade() != nullptr;
    };
    TmainForm form(prog, QString(), hooks);
    // The hook is passed to the constructor but needs the finished form, so the pointer is set
    // between construction and show. A splash shown from the constructor would meet a null pointer
    // here.
    shown = &form;
    form.show();
    // There is no waitFor in between: splash and browse form must both be done when show returns.
    ASSERT_TRUE(splashed);
    EXPECT_FALSE(browseDuringSplash);
    // As before the splash went: the browse form is the page the window comes up on, wired to
    // the shell (印刷 asks for the view menu).
    ASSERT_NE(form.browseFormIfMade(), nullptr);
    EXPECT_EQ(form.stack->currentWidget(), form.byougaForm2());
    // The order in the stack is fixed as well: the browse form takes index 0 although byougaForm,
    // at index 1, is already there when it is added.
    EXPECT_EQ(form.stack->indexOf(form.byougaForm2()), 0);
    EXPECT_EQ(form.stack->indexOf(form.byougaForm), 1);
    // The menu bar stands above it.
    const auto* bar = form.findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    QStringList menus;
    for (const QAction* a : bar->actions()) menus << a->text();
    EXPECT_TRUE(menus.contains(QStringLiteral("　ヘルプ　"))) << menus.join(u'|').toStdString();
    // In the state its first show reaches behind the splash: pages, not photos.
    EXPECT_FALSE(form.byougaForm2()->flag_photomode);
    EXPECT_TRUE(form.byougaForm2()->gyouretuGroupBox->isHidden());
    EXPECT_EQ(form.byougaForm2()->browsemode(), form.browsemode);
    ASSERT_TRUE(form.byougaForm2()->select_xmlmenu);
    // The medium dialog was rejected, so the form closes by itself; waiting for this lets the
    // start run to its end before the locals go out of scope.
    ASSERT_TRUE(waitFor([&] { return !form.isVisible(); }));
}

// An empty index is given as the argument. The viewer must explain what is wrong with it, offer
// the media again and then go on with the good delivery chosen there.
TEST(ViewerStart, AnUnreadableDeliverySaysWhyAndOffersTheMediaAgain) {
    testsupport::TempDir dir;
    QApplication::setQuitOnLastWindowClosed(false);
    get_data_folders();
    const QString prog = makeProgramFolder(dir);
    const QString empty = dir.file(QStringLiteral("bad/INDEX_C.XML"));
    QDir().mkpath(QFileInfo(empty).absolutePath());
    ASSERT_TRUE(testsupport::writeBytes(empty, QByteArray()));
    const QString index = fixture::writeDelivery(dir.file(QStringLiteral("good")), fixture::samplePhotos());

    QStringList boxes;
    int dialogs = 0;
    testsupport::ModalAnswerer answer(answerAll(
        [&](TXMLDriveselectDlg* dlg) {
            ++dialogs;
            dlg->selectedfilename = index;  // the user picks a good delivery this time
            dlg->accept();
        },
        [&](QWidget* w) {
            // The texts are gathered before the box is closed, for comparison after the load.
            for (QLabel* l : w->findChildren<QLabel*>()) boxes << l->text();
            if (auto* box = qobject_cast<QDialog*>(w)) box->done(0);
            return true;
        }));
    TmainForm form(prog, empty);
    form.show();
    // Photos in the state mean that the second load has finished; the dialog count shows that it
    // was reached through the dialog and not from the bad file.
    ASSERT_TRUE(waitFor([&] { return dialogs > 0 && form.d.xmlphotofunc.xmlsdatasuu() > 0; }));
    EXPECT_TRUE(form.isVisible());
    const QString told = boxes.join('\n');
    // The message has to name the file and give the reason, here that it is empty. On failure the
    // log is printed too.
    EXPECT_TRUE(told.contains(empty) && told.contains(QStringLiteral("空です"))) << told.toStdString() << logLines().join('\n').toStdString();
    EXPECT_FALSE(told.contains(QStringLiteral("error #33221")));
    EXPECT_EQ(form.d.selectedindexfilename, index);
    form.close();
}

// Three of the sample photos are deleted while PHOTO.XML still lists them. Two of them belong to
// the node shown first, so both the pictures in the frames and the summary box can be checked.
TEST(ViewerStart, MissingPhotoFilesAreShownInTheirFramesAndListedOnce) {
    testsupport::TempDir dir;
    QApplication::setQuitOnLastWindowClosed(false);
    get_data_folders();
    const QString prog = makeProgramFolder(dir);
    const QString index = fixture::writeDelivery(dir.file(QStringLiteral("d")), fixture::samplePhotos());
    // P0000006.JPG lies under another node than the five shown first.
    for (const char* gone : {"P0000002.JPG", "P0000004.JPG", "P0000006.JPG"})
        ASSERT_TRUE(QFile::remove(dir.file(QStringLiteral("d/Disk1/PHOTO/PIC/")) + QLatin1String(gone)));

    QStringList boxes;
    testsupport::ModalAnswerer answer(answerAll([&](TXMLDriveselectDlg* dlg) { dlg->reject(); },
                                                [&](QWidget* w) {
                                                    // The view menu is no message, so it is left to the
                                                    // default answer and its labels stay out of boxes.
                                                    if (qobject_cast<Txmlmemuselectdlg*>(w)) return false;
                                                    QStringList t;
                                                    for (QLabel* l : w->findChildren<QLabel*>()) t << l->text();
                                                    // The labels of one window are joined into one
                                                    // entry, so the number of entries equals the number
                                                    // of boxes.
                                                    boxes << t.join(' ');
                                                    if (auto* box = qobject_cast<QDialog*>(w)) box->done(0);
                                                    return true;
                                                }));
    TmainForm form(prog, index);
    form.show();
    TbyougaForm2* b = form.byougaForm2();
    ASSERT_TRUE(waitFor([&] { return b->isVisible() && b->flag_photomode && b->shown().size() == 5u; }));
    // Gives events still queued after the node is shown a chance to run before the boxes are
    // counted.
    QApplication::processEvents();
    QStringList missing;
    for (const QString& t : boxes)
        if (t.contains(QStringLiteral("見つかりません"))) missing << t;
    ASSERT_EQ(missing.size(), 1) << boxes.join('\n').toStdString();
    EXPECT_TRUE(missing[0].contains(QStringLiteral("P0000002.JPG")) && missing[0].contains(QStringLiteral("P0000004.JPG")));
    // The count of three includes P0000006.JPG, which is not among the five photos shown, so the
    // list covers more than the visible node.
    EXPECT_TRUE(missing[0].contains(QStringLiteral("（3個）")) && missing[0].contains(QStringLiteral("P0000006.JPG")))
        << missing[0].toStdString();
    EXPECT_TRUE(missing[0].startsWith(QStringLiteral("error #333e-3"))) << missing[0].toStdString();
    // No box of its own per missing file.
    EXPECT_EQ(boxes.filter(QStringLiteral("error #333e")).size(), 1) << boxes.join('\n').toStdString();
    // Every slot has a picture: the missing ones say so; the data lines of all five are there.
    for (size_t k = 0; k < 5; ++k) EXPECT_FALSE(b->image1->pictures[k].isNull()) << k;
    // The pictures count from 0 and the slots from 1, so pictures[1] belongs to slot 2. The
    // substitute picture is drawn for the slot's size, so the expected one must be made with the
    // same size.
    EXPECT_EQ(b->image1->pictures[1], missing_photo_picture(b->image1->slot_pixels(2).size(), QStringLiteral("P0000002.JPG")));
    EXPECT_EQ(form.engine.store.page(1)->moji->ll(5).count(), 5 * b->image1->grid.lines);
    // Setting this variable to a folder saves a picture of the window there for a person to look
    // at; no check depends on it.
    if (const QString shots = qEnvironmentVariable("TESSEL_SHOT_DIR"); !shots.isEmpty())
        form.grab().save(shots + QStringLiteral("/viewer_missing_photos.png"));
    // The current photo's red frame ends on the photo: the room down to its data lines has none.
    {
        const QImage shown = b->image1->rendered();
        const QRect slot = b->image1->slot_pixels(b->image1->currentslot);
        int red = 0, onPhoto = 0;
        for (int x = slot.left(); x <= slot.right(); ++x) {
            // Looks for pure red in the six pixel rows under the slot. QRect::bottom is the last
            // row inside, so a slot with top 10 and height 100 ends at 109 and the rows 110 to 115
            // are searched.
            for (int y = slot.bottom() + 1; y <= slot.bottom() + 6; ++y) red += shown.pixelColor(x, y) == QColor(255, 0, 0);
            // The row just above the slot's bottom is the counterpart: it must be red for more
            // than half the width, or the check below the photo would also pass with no frame
            // drawn at all.
            onPhoto += shown.pixelColor(x, slot.bottom() - 1) == QColor(255, 0, 0);
        }
        EXPECT_EQ(red, 0);
        EXPECT_GT(onPhoto, slot.width() / 2);
    }
    // Showing the node again tells nothing new.
    b->select_node(b->tree.indexnode());
    b->select_node(b->selected_node());
    const qsizetype told = boxes.size();
    QApplication::processEvents();
    EXPECT_EQ(boxes.size(), told);
    form.close();
}

// Follows one session from the command line argument to closing: tree, thumbnails, data panel,
// index page, view menu and back. The steps build on each other, so the order matters.
TEST(ViewerStart, OpensTheDeliveryOfTheArgumentAndShowsTheBrowseForm) {
    testsupport::TempDir dir;
    QApplication::setQuitOnLastWindowClosed(false);
    const QString prog = makeProgramFolder(dir);
    const QString index = fixture::writeDelivery(dir.file(QStringLiteral("my delivery")), fixture::samplePhotos());
    get_data_folders();
    settings_file_path();
    // Four item names, each closed by "#". They decide the lines under a photo, which is where the
    // four lines per photo checked below come from.
    write_setting(QStringLiteral("環境"), QStringLiteral("表示項目string2"), QStringLiteral("写真ファイル名#写真タイトル#撮影箇所#参考図数#"));
    write_setting(QStringLiteral("環境"), QStringLiteral("項目名表示"), QStringLiteral("1"));
    QString argument = index;
    // The argument carries a space as two underscores, so "my delivery" is passed as
    // "my__delivery". The form must turn this back, or the file would not be found.
    argument.replace(QLatin1Char(' '), QStringLiteral("__"));

    int dialogs = 0;
    // Stays empty until the print button is tested, so a menu opened earlier would get the default
    // answer.
    std::vector<std::function<void(Txmlmemuselectdlg*)>> menuSteps;
    size_t menuStep = 0;
    testsupport::ModalAnswerer answer(answerAll([&](TXMLDriveselectDlg* dlg) { ++dialogs; dlg->reject(); },
                                                [&](QWidget* w) {
                                                    auto* menu = qobject_cast<Txmlmemuselectdlg*>(w);
                                                    if (!menu || menuStep >= menuSteps.size()) return false;
                                                    // The index moves on before the step runs. A step
                                                    // may wait and let events through, and a handler
                                                    // entered meanwhile must not start the same step
                                                    // again.
                                                    menuSteps[menuStep++](menu);
                                                    // The same menu comes back: answer it again.
                                                    menu->setProperty("testsupport_answered", false);
                                                    return true;
                                                }));
    TmainForm form(prog, argument);
    EXPECT_TRUE(form.flag_startedwithfile);
    form.show();
    TbyougaForm2* b = form.byougaForm2();
    ASSERT_TRUE(waitFor([&] { return b->isVisible() && b->TV->topLevelItemCount() > 0 && b->flag_photomode; }));
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(form.browsemode, 2);
    EXPECT_EQ(form.d.xmlindexcfunc.koujimeisyou, QStringLiteral("○○川護岸改修工事"));

    const QStringList tree = texts(b->TV);
    ASSERT_GE(tree.size(), 3);
    EXPECT_EQ(tree[0], QStringLiteral("電子成果"));
    EXPECT_EQ(tree[1], QStringLiteral("INDEX_C.XML"));
    EXPECT_EQ(tree[2], QStringLiteral("PHOTO ( 7-0 )"));
    EXPECT_TRUE(tree.contains(QStringLiteral("施工状況写真 ( 5-0 )")));
    EXPECT_TRUE(tree.contains(QStringLiteral("床掘り ( 3-3 )")));
    EXPECT_TRUE(tree.contains(QStringLiteral("写真区分なし ( 1-1 )")));

    // The first photo category is selected: its five photos, the first one current.
    EXPECT_FALSE(b->flag_wholephotolist);
    // The selected category holds five of the seven photos, matching the "( 5-0 )" entry in the
    // tree.
    ASSERT_EQ(b->shown().size(), 5u);
    EXPECT_EQ(b->paging.current, 1);
    EXPECT_EQ(b->image1->currentslot, 1);
    ASSERT_GE(b->image1->pictures.size(), 2u);
    EXPECT_FALSE(b->image1->pictures[0].isNull());
    EXPECT_FALSE(b->image1->pictures[1].isNull());
    // Data lines under the photos and the data panel of the current photo.
    pe::Page* page = form.engine.store.page(1);
    ASSERT_TRUE(page && page->moji);
    EXPECT_EQ(page->moji->ll(5).count(), 5 * 4);  // five photos, four lines each
    EXPECT_EQ(page->moji->ll(5).at(1)->text, QStringLiteral("写真ファイル名：P0000001.JPG"));
    // The data panel has a store of its own in buffer, apart from the engine's store that holds
    // the thumbnail page.
    EXPECT_EQ(moji_at(b->buffer.store(), 1, 5, 2)->text, QStringLiteral("P0000001.JPG"));
    EXPECT_EQ(moji_at(b->buffer.store(), 1, 5, 27)->text, QStringLiteral("D0000001.JPG"));

    // A click on the second thumbnail makes it current.
    const QRect slot2 = b->image1->slot_pixels(2);
    // An empty rectangle would send the click to a meaningless point, so the slot is checked
    // first.
    ASSERT_FALSE(slot2.isEmpty());
    // The press is sent straight to the widget with both local and global positions, so the test
    // does not depend on the real mouse or on which window is in front.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(slot2.center()), QPointF(b->image1->mapToGlobal(slot2.center())),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(b->image1, &press);
    EXPECT_EQ(b->paging.current, 2);
    EXPECT_EQ(moji_at(b->buffer.store(), 1, 5, 2)->text, QStringLiteral("P0000002.JPG"));

    // The index node shows the INDEX_C page with the work name in its slot.
    b->select_node(b->tree.indexnode());
    EXPECT_FALSE(b->flag_photomode);
    EXPECT_EQ(moji_at(form.engine.store, 1, 8, 1)->text, QStringLiteral("○○川護岸改修工事"));
    const QImage img = b->pageview->rendered();
    EXPECT_LT(img.pixelColor(img.width() / 2, img.height() / 3).lightness(), 256);
    // Every third pixel in both directions is sampled, about one in nine. More than 50 dark ones
    // show that text and lines were really drawn and not just stored.
    int dark = 0;
    for (int y = 0; y < img.height(); y += 3)
        for (int x = 0; x < img.width(); x += 3) dark += img.pixelColor(x, y).lightness() < 128;
    EXPECT_GT(dark, 50);

    // 印刷 opens the view menu: its index item shows the index page; the page window's 戻る
    // brings the menu back, whose 戻る returns to the browse form.
    write_setting(QStringLiteral("環境"), QStringLiteral("印刷要領説明"), QStringLiteral("否"));
    QStringList firstMenu;
    // The first step chooses the index page from the menu; the second answers the menu that comes
    // back and returns to the browse form.
    menuSteps = {
        [&](Txmlmemuselectdlg* m) {
            // The rows are read only after the menu's timer has stopped and a row is current, as
            // the list may not be ready when the window appears.
            ASSERT_TRUE(waitFor([&] { return !m->showTimer->isActive() && m->ListBox1->currentItem(); }));
            for (int i = 0; i < m->ListBox1->count(); ++i) firstMenu << m->ListBox1->item(i)->text();
            // The row is looked up by its text, so new entries in the menu do not disturb the
            // test. The two leading spaces belong to the entry's name, which is also compared with
            // printformatname below.
            m->ListBox1->setCurrentRow(int(firstMenu.indexOf(QStringLiteral("  INDEX_C.XML"))));
            m->nextButton->click();
        },
        [&](Txmlmemuselectdlg* m) { m->dai1Button->click(); },
    };
    b->printButton->click();
    EXPECT_TRUE(waitFor([&] { return form.byougaForm->isVisible(); }));
    EXPECT_TRUE(firstMenu.contains(QStringLiteral("  \u3000\u3000A3横  6写真／頁 その１")));
    EXPECT_EQ(form.engine.settings.printformatname, QStringLiteral("  INDEX_C.XML"));
    EXPECT_EQ(form.engine.store.pagecount, 1);
    ASSERT_TRUE(moji_at(form.engine.store, 1, 8, 1));
    EXPECT_EQ(moji_at(form.engine.store, 1, 8, 1)->text, QStringLiteral("○○川護岸改修工事"));
    form.byougaForm->menuPanel->click();
    EXPECT_TRUE(waitFor([&] { return b->isVisible() && b->flag_photomode; }));
    // Both prepared answers were used, so the way back did lead through the menu and not directly
    // to the browse form.
    EXPECT_EQ(menuStep, 2u);

    form.close();
    // Closing also empties the photo list, so the state keeps no data of the delivery.
    EXPECT_TRUE(form.d.xmlphotofunc.xmlsdata.empty());
}

// The argument names a file that does not exist, so the viewer has to fall back on the folder
// above the program, and it must leave that medium untouched.
TEST(ViewerStart, FindsTheIndexFileInTheFolderAboveTheProgram) {
    testsupport::TempDir dir;
    QApplication::setQuitOnLastWindowClosed(false);
    // A delivery medium carrying the viewer: Disk1/viewer/tessel4viewer.
    const QString index = fixture::writeDelivery(dir.path(), {fixture::photo{}});
    // The program folder is placed inside the medium, right beside the index, so one step up finds
    // it.
    const QString prog = QFileInfo(index).absolutePath() + QStringLiteral("/viewer");
    makeProgramFolder(prog);
    // Taken after the templates are copied, so what differs later can only come from the viewer's
    // own run.
    const QStringList before = snapshot(dir.path());
    int dialogs = 0;
    testsupport::ModalAnswerer answer(answerAll([&](TXMLDriveselectDlg* dlg) { ++dialogs; dlg->reject(); }));
    {
        // The inner block destroys the form before the second snapshot, so anything written while
        // closing or in the destructor is caught too.
        TmainForm form(prog, QStringLiteral("/no/such/file.xml"));
        EXPECT_FALSE(form.flag_startedwithfile);
        form.show();
        ASSERT_TRUE(waitFor([&] { return form.byougaForm2()->isVisible() && form.byougaForm2()->TV->topLevelItemCount() > 0; }));
        EXPECT_EQ(dialogs, 0);
        EXPECT_EQ(form.d.selectedindexfilename, index);
        form.close();
    }
    // The medium holding the delivery and the viewer may be read-only: nothing was written there.
    EXPECT_EQ(snapshot(dir.path()), before);
}

// The viewer copied onto a delivery medium starts from it: a drive that can be taken out (a CD,
// a DVD, a USB stick) ends nothing, and the delivery two folders above the program opens.
TEST(ViewerStart, StartsFromARemovableMediumAndOpensItsDelivery) {
    testsupport::TempDir dir;
    QApplication::setQuitOnLastWindowClosed(false);
    const QString index = fixture::writeDelivery(dir.path(), fixture::samplePhotos());
    // The program lies two levels below the index, in Disk1/VIEWER/entity, so looking one folder
    // up would not be enough.
    const QString prog = makeProgramFolder(QFileInfo(index).absolutePath() + QStringLiteral("/VIEWER/entity"));
    QStringList boxes;
    int mediumDialogs = 0;
    testsupport::ModalAnswerer answer(answerAll([&](TXMLDriveselectDlg* dlg) { ++mediumDialogs; dlg->reject(); },
                                                [&](QWidget* w) {
                                                    for (const QLabel* l : w->findChildren<QLabel*>()) boxes << l->text();
                                                    // The texts are just noted; returning false lets the
                                                    // default answer close the box.
                                                    return false;
                                                }));
    TmainForm form(prog, QString());
    // The hook is swapped between construction and show, so the load that follows show already
    // sees a removable drive.
    form.loader.is_removable = [](const QString&) { return true; };
    EXPECT_FALSE(form.flag_closing);
    form.show();
    ASSERT_TRUE(waitFor([&] { return form.byougaForm2()->isVisible() && form.byougaForm2()->TV->topLevelItemCount() > 0; }))
        << boxes.join(u'|').toStdString();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.d.selectedindexfilename, index);
    EXPECT_EQ(form.d.xmlphotofunc.xmlsdatasuu(), int(fixture::samplePhotos().size()));
    EXPECT_EQ(mediumDialogs, 0);
    EXPECT_FALSE(boxes.join(u'|').contains(QStringLiteral("error #"))) << boxes.join(u'|').toStdString();
    form.close();
}

// Inserts a blank photo twice, first from the page window and then from the browse form. The pages
// made before do not match the longer photo list, so the menu has to come back each time.
TEST(ViewerMenus, BlankPhotoInsertBringsTheMenuBackOverStalePages) {
    testsupport::TempDir dir;
    QApplication::setQuitOnLastWindowClosed(false);
    const QString prog = makeProgramFolder(dir);
    const QString index = fixture::writeDelivery(dir.file(QStringLiteral("d")), fixture::samplePhotos());
    get_data_folders();
    settings_file_path();
    // The menu remembers its last item by this setting; with the index page stored, the first step
    // can press the next button without choosing a row.
    write_setting(QStringLiteral("環境"), QStringLiteral("xmlmenuname"), QStringLiteral("INDEX_C.XML"));
    std::vector<std::function<bool(QWidget*)>> steps;
    size_t step = 0;
    testsupport::ModalAnswerer answer(answerAll([](TXMLDriveselectDlg* dlg) { dlg->reject(); }, [&](QWidget* w) {
        // A step answers false for a window of another kind. The counter then stays put and the
        // window gets the default answer, so an unexpected box does not use up a step.
        if (step >= steps.size() || !steps[step](w)) return false;
        ++step;
        // The answerer marks a window once it is handled; clearing the mark lets the same menu
        // object be answered when it comes back.
        w->setProperty("testsupport_answered", false);
        return true;
    }));
    TmainForm form(prog, index);
    form.show();
    ASSERT_TRUE(waitFor([&] { return form.byougaForm2()->isVisible() && form.byougaForm2()->TV->topLevelItemCount() > 0; }));
    // Makes a step for the menu: menu(1) presses the button that goes on to the page, menu(0) the
    // one that returns to the browse form.
    auto menu = [](int button) {
        return [button](QWidget* w) {
            auto* m = qobject_cast<Txmlmemuselectdlg*>(w);
            if (!m) return false;
            EXPECT_TRUE(waitFor([&] { return !m->showTimer->isActive(); }));
            (button ? m->nextButton : m->dai1Button)->click();
            return true;
        };
    };
    // Makes a step that types a photo position into the insert dialog and confirms it.
    auto insert = [](const QString& typed) {
        return [typed](QWidget* w) {
            auto* dlg = qobject_cast<TsyasininsertDlg*>(w);
            if (!dlg) return false;
            dlg->Edit1->setText(typed);
            dlg->OKBtn->click();
            return true;
        };
    };
    // The stored index item is shown, a blank goes before photo 1, the menu comes back.
    steps = {menu(1), insert(QStringLiteral("1")), menu(0), insert(QStringLiteral("2")), menu(0)};
    form.select_xmlmenu();
    ASSERT_TRUE(form.byougaForm->isVisible());
    form.syasininsertClick();
    // Three steps are done by now: menu to the index page, insert before photo 1, menu back to the
    // browse form. Seven photos have become eight.
    EXPECT_TRUE(waitFor([&] { return step == 3 && form.byougaForm2()->isVisible(); }));
    EXPECT_EQ(form.d.xmlphotofunc.xmlsdatasuu(), 8);
    EXPECT_TRUE(form.d.xmlphotofunc.xmlsdata[0].syasinfilemei.isEmpty());
    // From the browse form as well: the menu comes back (its 第１ returns to the browse form).
    form.syasininsertClick();
    EXPECT_TRUE(waitFor([&] { return step == 5 && form.byougaForm2()->isVisible(); }));
    EXPECT_EQ(form.d.xmlphotofunc.xmlsdatasuu(), 9);
    // Positions are typed from 1 while xmlsdata counts from 0, so the blank put before photo 2 is
    // found at index 1, right behind the first one.
    EXPECT_TRUE(form.d.xmlphotofunc.xmlsdata[1].syasinfilemei.isEmpty());
    form.close();
}

// Picks an album format from the menu and checks the page down to its pixels, then uses the same
// page to test wheel and key handling.
TEST(ViewerMenus, ThreePhotoAlbumFromTheMenuShowsThePhotosInTheirFrames) {
    testsupport::TempDir dir;
    QApplication::setQuitOnLastWindowClosed(false);
    const QString prog = makeProgramFolder(dir);
    const QString index = fixture::writeDelivery(dir.file(QStringLiteral("delivery")), fixture::samplePhotos());
    get_data_folders();
    settings_file_path();
    write_setting(QStringLiteral("環境"), QStringLiteral("印刷要領説明"), QStringLiteral("否"));
    const QString item = QStringLiteral("  \u3000\u3000A4縦  3写真／頁 その１");
    bool chosen = false;
    testsupport::ModalAnswerer answer(answerAll([](TXMLDriveselectDlg* dlg) { dlg->reject(); },
                                                [&](QWidget* w) {
                                                    auto* menu = qobject_cast<Txmlmemuselectdlg*>(w);
                                                    if (!menu || chosen) return false;
                                                    // Set before the row is looked up, so if the entry
                                                    // is missing the menu is closed by the default
                                                    // answer and not tried again; the checks after it
                                                    // then fail.
                                                    chosen = true;
                                                    const auto rows = menu->ListBox1->findItems(item, Qt::MatchExactly);
                                                    if (rows.size() != 1) return false;
                                                    menu->ListBox1->setCurrentItem(rows.first());
                                                    menu->nextButton->click();
                                                    return true;
                                                }));
    TmainForm form(prog, index);
    form.show();
    TbyougaForm2* b = form.byougaForm2();
    ASSERT_TRUE(waitFor([&] { return b->isVisible() && b->flag_photomode; }));
    b->printButton->click();
    ASSERT_TRUE(waitFor([&] { return form.byougaForm->isVisible(); }));
    ASSERT_TRUE(chosen);
    EXPECT_EQ(form.engine.settings.printformatname, item);
    ASSERT_EQ(form.engine.store.currentpage, 1);
    pe::Page* page = form.engine.store.page(1);
    ASSERT_TRUE(page && page->gazou);
    ASSERT_GE(page->gazou->nnsuu(), 3);
    // Captions: the file names of the first three photos.
    for (int s = 0; s < 3; ++s)
        EXPECT_EQ(moji_at(form.engine.store, 1, 5, 1 + 2 * s)->text, QStringLiteral("P000000%1.JPG").arg(s + 1));

    // Each photo frame holds the photo's colour, not the white of an empty frame.
    form.byougaForm->showPage();
    // Paints at once instead of waiting for a paint event, so the grab that follows holds the
    // finished page.
    form.byougaForm->page->paintPageNow();
    const QImage img = form.byougaForm->page->grab().toImage();
    ASSERT_FALSE(img.isNull());
    for (int k = 1; k <= 3; ++k) {
        // The frames count from 1, as the slots do, hence the loop from 1 to 3.
        const pe::tgazou* g = page->gazou->nn(k);
        const QPoint a = form.engine.view.mmToPixel(g->leftmm, g->topmm);
        const QPoint z = form.engine.view.mmToPixel(g->leftmm + g->widthmm, g->topmm + g->heightmm);
        // The two corners are converted separately and normalized, so the rectangle holds
        // whichever way the axes run. Three pixels are taken off each side to keep the frame's own
        // line out of the count.
        const QRect r = QRect(a, z).normalized().adjusted(3, 3, -3, -3);
        ASSERT_TRUE(img.rect().contains(r)) << k;
        // Every second pixel is tested in both directions. White, grey and black have a saturation
        // of 0, so a value above 40 means photo colour, and more than half of the samples must
        // have it.
        int ink = 0, seen = 0;
        for (int y = r.top(); y <= r.bottom(); y += 2)
            for (int x = r.left(); x <= r.right(); x += 2, ++seen) ink += img.pixelColor(x, y).saturation() > 40;
        EXPECT_GT(ink, seen / 2) << "photo " << k;
    }

    // The wheel over the window's own parts (the menu bar leaves it to the window) turns the
    // page as over the page itself.
    ASSERT_GE(form.engine.store.pagecount, 2);
    // An angle delta of 120 is one notch of a usual wheel. Sent to the main form itself, it has to
    // turn from page 1 to page 2.
    QWheelEvent up(QPointF(5, 5), form.mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 120), Qt::NoButton,
                   Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&form, &up);
    EXPECT_EQ(form.engine.store.currentpage, 2);

    // Z starts the parallel line: its hint stands in the guide bar just below the page window
    // (or at the screen's foot when there is no room below it); Esc empties its first line.
    // Keys act when released, sent where the page turn left the focus: the window itself.
    QKeyEvent z(QEvent::KeyPress, Qt::Key_Z, Qt::NoModifier, QStringLiteral("z"));
    QKeyEvent zUp(QEvent::KeyRelease, Qt::Key_Z, Qt::NoModifier, QStringLiteral("z"));
    QApplication::sendEvent(form.byougaForm, &z);
    QApplication::sendEvent(form.byougaForm, &zUp);
    TguidebarForm* bar = form.guidebarForm;
    ASSERT_TRUE(bar->isVisible());
    EXPECT_FALSE(bar->guidePanel->text().trimmed().isEmpty());
    // The bottom edge of the page window in screen coordinates, which is the first row below it.
    const int below = form.byougaForm->mapToGlobal(QPoint(0, form.byougaForm->height())).y();
    // QRect::bottom is the last row inside, hence the 1 added. With a usable height of 800 from
    // row 0 and a bar 30 high this gives 799 + 1 - 30 = 770, so a page window ending at 790 would
    // put the bar at 770.
    const int foot = form.screen()->availableGeometry().bottom() + 1 - bar->height();
    EXPECT_EQ(bar->y(), std::min(below, foot));
    QKeyEvent escDown(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QKeyEvent escUp(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(form.byougaForm, &escDown);
    QApplication::sendEvent(form.byougaForm, &escUp);
    EXPECT_TRUE(bar->guidePanel->text().isEmpty());
    form.close();
}
