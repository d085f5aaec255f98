// Every guide of the sorter's own guide file shown over the sorting screen on the screen its
// ctest entry configures (sorter_guides_1024x768, sorter_guides_1280x1024), each step of it
// checked: on the screen, over no button of the screen and nothing it names in 【】, clear of the
// folder rows of the tree when it speaks of the tree, gone with the screen. Prints the table.
#include "../sorterdata/recordingui.h"
#include "commonui/makatibutton.h"
#include "platformui/screenfit.h"
#include "sorter/mainform.h"
#include "sorter/sorterforms.h"
#include "windowmanager.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>

using namespace sorter;

namespace {

// Until the window manager (offscreen: the events posted) has answered all asked of it.
void settle() { ASSERT_TRUE(testsupport::wm::settle()) << "the window manager did not settle"; }

void wait(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

QRect globalRect(const QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); }

QString caption(const QAbstractButton* b) {
    QString c = b->text();
    if (const auto* m = qobject_cast<const t4::TMakatiButton*>(b)) c = m->CaptionLines().join(QString());
    return c.remove(u'&').remove(u' ').remove(QChar(0x3000)).remove(u'\n');
}

// What is wrong with the guide shown over the sorting screen: off the screen, over a button of
// the screen, naming in 【】 what is not there, over a folder row of the tree it speaks of, over a
// photo of pane 1 it asks to click.
QStringList guideFaults(TmainForm& w, QWidget* g) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect frame = plat::framed(g);
    const QString text = g->findChild<QTextEdit*>(QStringLiteral("RichEdit1"))->toPlainText();
    QStringList faults;
    if (!area.contains(frame)) faults << QStringLiteral("off the screen");
    for (const QAbstractButton* b : w.findChildren<QAbstractButton*>())
        if (b->isVisible() && b->window() == &w && globalRect(b).intersects(frame))
            faults << QStringLiteral("covers %1").arg(caption(b).isEmpty() ? b->objectName() : caption(b));
    static const QRegularExpression bracket(QStringLiteral("【([^】]+)】"));
    for (auto m = bracket.globalMatch(text); m.hasNext();) {
        const QString name = m.next().captured(1).remove(u' ').remove(QChar(0x3000));
        bool found = false;
        for (const QAbstractButton* b : w.findChildren<QAbstractButton*>())
            found = found || (b->isVisible() && caption(b) == name);
        for (const QAbstractButton* b : g->findChildren<QAbstractButton*>())
            found = found || caption(b) == name;
        if (!found) faults << QStringLiteral("【%1】 is not on the screen").arg(name);
    }
    if (text.contains(QStringLiteral("ツリー"))) {
        const QRect view = globalRect(w.TV->viewport());
        int rows = 0, covered = 0;
        for (QTreeWidgetItemIterator it(w.TV); *it; ++it) {
            const QRect r = w.TV->visualItemRect(*it);
            const QRect gr = QRect(w.TV->viewport()->mapToGlobal(r.topLeft()), r.size()) & view;
            if (gr.isEmpty()) continue;
            ++rows;
            covered += gr.intersects(frame) ? 1 : 0;
        }
        if (covered) faults << QStringLiteral("covers %1 of the tree's %2 rows").arg(covered).arg(rows);
    }
    if (text.contains(QStringLiteral("写真をクリック")) && w.page1 >= 1) {
        const int first = (w.page1 - 1) * w.pane1->grid().perPage();
        QStringList photos;
        for (size_t k = 0; k < w.pane1->grid().cells.size(); ++k) {
            if (first + int(k) >= w.s.sourcephotolist.size()) break;
            const QRect cell = w.pane1->grid().cells[k].cell;
            if (QRect(w.pane1->mapToGlobal(cell.topLeft()), cell.size()).intersects(frame))
                photos << QStringLiteral("p%1").arg(first + int(k) + 1);
        }
        if (!photos.isEmpty()) faults << QStringLiteral("covers the photos %1").arg(photos.join(u','));
    }
    return faults;
}

void printRow(const QString& id, QWidget* g, const QStringList& faults) {
    const QRect frame = plat::framed(g);
    std::printf("%-10s %4d,%4d %4dx%-4d %s\n", qPrintable(id), frame.x(), frame.y(), frame.width(), frame.height(),
                faults.isEmpty() ? "ok" : qPrintable(QStringLiteral("FAIL ") + faults.join(QStringLiteral("; "))));
}

}  // namespace

TEST(SorterGuideTour, EveryGuideStepKeepsOffTheButtonsAndTheTreeItNames) {
    if (QGuiApplication::primaryScreen()->size().width() < 1024) GTEST_SKIP() << "run on the two screen sizes";
    testsupport::TempDir tmp;
    sortertest::setupEnv(tmp.path());
    sortertest::RecordingUi ui;
    const QString dest = tmp.file("仕分け先"), root = dest + "/仕分け基フォルダ", src = tmp.file("photos");
    const QStringList folders = {root, root + "/着手前", root + "/施工中", root + "/完成"};
    for (const QString& f : folders) QDir().mkpath(f);
    QDir().mkpath(src);
    for (int i = 1; i <= 12; ++i) sortertest::makeJpeg(src + QString("/IMG_%1.JPG").arg(i, 4, 10, QChar('0')), 400, 300);
    const QString data = testsupport::sourceDir() + "/data/sortdeskprj";
    QFile::copy(data + "/_guidestring.txt", env().sortprogramfolder + "/_guidestring.txt");
    write_destinationlist(env().sortdatafolder, {dest});
    write_sortdatafile(root + "/" + kSortDataFileName, root, folders, {}, src);
    plat::keep_windows_inside_screen(true);

    SorterDialogs boxes;
    TmainForm w(boxes);
    w.setGeometry(QGuiApplication::primaryScreen()->availableGeometry().marginsRemoved(QMargins(8, 32, 8, 8)));
    w.show();
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [] {
        QWidget* m = QApplication::activeModalWidget();
        if (auto* start = qobject_cast<TstartForm*>(m)) emit start->ListBox1->itemClicked(start->ListBox1->item(0));
        else if (auto* names = qobject_cast<TnodenameinputmultiDlg*>(m)) names->reject();
    });
    answer.start(20);
    ASSERT_TRUE(w.showTimerTimer());
    answer.stop();
    ASSERT_NE(w.TV, nullptr);
    w.TV->expandAll();
    wait(100);

    const QSize size = QGuiApplication::primaryScreen()->size();
    std::printf("sorter guides at %dx%d\n%-10s %-20s %s\n", size.width(), size.height(), "guide", "rect", "result");
    QStringList failures;
    int shown = 0;
    for (int n = 1; n <= 10; ++n) {
        w.show_guide_once(n);
        auto* g = qobject_cast<QDialog*>(w.guideWindow());
        if (!g || !g->isVisible()) continue;
        for (int step = 1; g->isVisible() && step <= 10; ++step) {
            ++shown;
            wait(50);
            const QStringList faults = guideFaults(w, g);
            const QString id = QStringLiteral("%1.%2").arg(n).arg(step);
            printRow(id, g, faults);
            if (!faults.isEmpty()) failures << id + QStringLiteral(": ") + faults.join(QStringLiteral("; "));
            // The step's button: 次へ to the next step, 閉じる on the last.
            QPushButton* next = nullptr;
            for (QPushButton* b : g->findChildren<QPushButton*>())
                if (b->objectName() != QStringLiteral("guideButtona") && b->isVisible()) next = b;
            if (!next) break;
            next->click();
            wait(50);
        }
    }
    std::fflush(stdout);
    EXPECT_GE(shown, 3) << "the guide file's three guides were not shown";
    EXPECT_TRUE(failures.isEmpty()) << failures.join(u'\n').toStdString();

    // A guide goes with the screen.
    w.show_guide_once(1);
    QPointer<QWidget> g = w.guideWindow();
    ASSERT_TRUE(g && g->isVisible());
    w.close();
    wait(50);
    EXPECT_TRUE(!g || !g->isVisible()) << "the guide stays after the sorting screen closes";
    plat::keep_windows_inside_screen(false);
}

// The sorting road as a new user walks it, each guide the scheduler shows checked as above: the
// folders guide while the tree has its root only, the photos guide once a folder is added, the
// sorting guide once the photos are listed (clear of them) and while the first is sorted, none
// once it is closed, and the sorting guide again at once when ｶﾞｲﾄﾞ再開 is pressed.
TEST(SorterGuideTour, TheSortingRoadShowsEachGuideClearOfWhatItNames) {
    if (QGuiApplication::primaryScreen()->size().width() < 1024) GTEST_SKIP() << "run on the two screen sizes";
    testsupport::TempDir tmp;
    sortertest::setupEnv(tmp.path());
    sortertest::RecordingUi ui;
    const QString dest = tmp.file("仕分け先"), root = dest + "/仕分け基フォルダ", src = tmp.file("photos");
    QDir().mkpath(root);
    QDir().mkpath(src);
    for (int i = 1; i <= 12; ++i) sortertest::makeJpeg(src + QString("/IMG_%1.JPG").arg(i, 4, 10, QChar('0')), 400, 300);
    QFile::copy(testsupport::sourceDir() + "/data/sortdeskprj/_guidestring.txt", env().sortprogramfolder + "/_guidestring.txt");
    write_destinationlist(env().sortdatafolder, {dest});
    write_sortdatafile(root + "/" + kSortDataFileName, root, {root}, {}, QString());
    plat::keep_windows_inside_screen(true);

    SorterDialogs boxes;
    TmainForm w(boxes);
    w.setGeometry(QGuiApplication::primaryScreen()->availableGeometry().marginsRemoved(QMargins(8, 32, 8, 8)));
    w.show();
    // The user's answers: the listed destination, no first folder names, a folder "安全管理",
    // the photo folder chosen in its tree.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        QWidget* m = QApplication::activeModalWidget();
        auto ok = [](QWidget* d) {
            for (QPushButton* b : d->findChildren<QPushButton*>())
                if (b->text() == QStringLiteral("OK")) return b->click();
        };
        if (auto* start = qobject_cast<TstartForm*>(m)) {
            emit start->ListBox1->itemClicked(start->ListBox1->item(0));
        } else if (auto* names = qobject_cast<TnodenameinputmultiDlg*>(m)) {
            names->reject();
        } else if (auto* name = qobject_cast<TnodenameinputDlg*>(m)) {
            // As the user does, once the dialog has taken the focus, which closes the guide.
            if (QWidget* g = w.guideWindow(); g && g->isVisible()) return;
            name->edit1->setText(QStringLiteral("安全管理"));
            ok(name);
        } else if (auto* photos = qobject_cast<Tsansyou2Dlg*>(m)) {
            photos->presetPath(src);
            if (photos->foldernamee == src) ok(photos);
        }
    });
    answer.start(20);
    ASSERT_TRUE(w.showTimerTimer());
    ASSERT_NE(w.TV, nullptr);
    wait(100);

    const QSize size = QGuiApplication::primaryScreen()->size();
    std::printf("the sorting road at %dx%d\n%-10s %-20s %s\n", size.width(), size.height(), "step", "rect", "result");
    QStringList failures;
    // One step of the road: the guide the tick shows, n (0: none), checked.
    auto step = [&](const QString& id, int n) {
        w.guideTick();
        wait(50);
        QWidget* g = w.guideWindow();
        const bool visible = g && g->isVisible();
        if (!n) {
            if (visible) failures << id + QStringLiteral(": a guide shows");
            std::printf("%-10s %s\n", qPrintable(id), visible ? "FAIL a guide shows" : "ok (no guide)");
            return;
        }
        if (!visible) {
            failures << id + QStringLiteral(": no guide %1").arg(n);
            std::printf("%-10s FAIL no guide %d\n", qPrintable(id), n);
            return;
        }
        QStringList faults = guideFaults(w, g);
        const QString text = g->findChild<QTextEdit*>(QStringLiteral("RichEdit1"))->toPlainText();
        const QString heading[] = {QStringLiteral("仕分け先のフォルダを作ります"), QStringLiteral("仕分ける写真を表示させます"),
                                   QStringLiteral("写真を仕分けます")};
        if (!text.startsWith(heading[n - 1])) faults << QStringLiteral("not guide %1: %2").arg(n).arg(text.left(20));
        printRow(id, g, faults);
        if (!faults.isEmpty()) failures << id + QStringLiteral(": ") + faults.join(QStringLiteral("; "));
    };
    auto button = [&](const QString& name) {
        for (QAbstractButton* b : w.findChildren<QAbstractButton*>())
            if (caption(b) == name) return b;
        ADD_FAILURE() << "no button " << name.toStdString();
        return static_cast<QAbstractButton*>(nullptr);
    };

    step(QStringLiteral("start"), 1);
    button(QStringLiteral("仕分け先ﾌｫﾙﾀﾞ追加"))->click();
    ASSERT_EQ(w.s.tree.count(), 2);
    step(QStringLiteral("folder"), 2);
    button(QStringLiteral("仕分け対象写真表示"))->click();
    ASSERT_EQ(w.s.sourcephotolist.size(), 12);
    wait(100);
    step(QStringLiteral("photos"), 3);
    w.mousefreezetimer.stop();
    emit w.pane1->cellPressed(1);
    ASSERT_FALSE(w.s.sourcephotolist[0].startsWith(u'_')) << "the first photo was not sorted";
    // 次頁 on the last page: the notice that there is none comes and goes by itself; the guide
    // stays where it stands while the notice is up and once it has gone.
    {
        QAbstractButton* next = nullptr;
        for (QAbstractButton* b : w.findChildren<QAbstractButton*>())
            if (!next && b->toolTip() == QStringLiteral("次頁") && b->isVisible()) next = b;
        ASSERT_NE(next, nullptr);
        QPointer<QWidget> g = w.guideWindow();
        ASSERT_TRUE(g && g->isVisible());
        const QRect before = plat::framed(g);
        QStringList seen;
        struct NoticeWatch : QObject {
            std::function<void(QWidget*)> shown;
            bool eventFilter(QObject* o, QEvent* e) override {
                if (e->type() == QEvent::Show && o->inherits("t4::TtimedNotice")) {
                    auto* n = static_cast<QWidget*>(o);
                    QTimer::singleShot(0, n, [this, n] { shown(n); });
                }
                return false;
            }
        } watch;
        // While the notice is up: once the program has handled what its showing posted (the
        // window manager may not report the borderless notice's place back to the program).
        watch.shown = [&](QWidget* notice) {
            for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
            seen << notice->findChild<QLabel*>()->text();
            if (!g || !g->isVisible()) return;
            if (plat::framed(g) != before)
                failures << QStringLiteral("次頁 on the last page: the guide went from %1,%2 to %3,%4 under the notice")
                                .arg(before.x()).arg(before.y()).arg(plat::framed(g).x()).arg(plat::framed(g).y());
        };
        qApp->installEventFilter(&watch);
        // A page shown a moment ago is not left yet: the tour waits for that to end.
        if (w.inihibitshowikdispstimer.isActive()) {
            QEventLoop loop;
            QObject::connect(&w.inihibitshowikdispstimer, &QTimer::timeout, &loop, &QEventLoop::quit);
            loop.exec();
        }
        for (int i = 0; i < 5 && seen.isEmpty(); ++i) {
            next->click();
            settle();
        }
        qApp->removeEventFilter(&watch);
        EXPECT_EQ(seen.size(), 1) << "no notice of the last page";
        ASSERT_TRUE(g && g->isVisible()) << "the guide went at 次頁";
        EXPECT_EQ(plat::framed(g), before) << "the guide did not stay after the notice";
        step(QStringLiteral("lastpage"), 3);
    }
    // The open guide stays while the user sorts; closed, it does not come back once a photo is sorted.
    step(QStringLiteral("sorted"), 3);
    if (QWidget* g = w.guideWindow()) g->close();
    step(QStringLiteral("closed"), 0);
    button(QStringLiteral("ｶﾞｲﾄﾞ再開"))->click();
    wait(50);
    {
        QWidget* g = w.guideWindow();
        const bool visible = g && g->isVisible();
        const QStringList faults = visible ? guideFaults(w, g) : QStringList{QStringLiteral("no guide")};
        if (visible) printRow(QStringLiteral("restart"), g, faults);
        else std::printf("%-10s FAIL no guide\n", "restart");
        if (!faults.isEmpty()) failures << QStringLiteral("restart: ") + faults.join(QStringLiteral("; "));
    }
    std::fflush(stdout);
    answer.stop();
    EXPECT_TRUE(failures.isEmpty()) << failures.join(u'\n').toStdString();
    QPointer<QWidget> g = w.guideWindow();
    w.close();
    wait(50);
    EXPECT_TRUE(!g || !g->isVisible()) << "the guide stays after the sorting screen closes";
    plat::keep_windows_inside_screen(false);
}

// A dialog shown over the sorting screen closes the guide as it opens, before any event is
// handled: a dialog answered at once leaves no guide of the step before behind it.
TEST(SorterGuideTour, ADialogClosesTheGuideAsItOpens) {
    testsupport::TempDir tmp;
    sortertest::setupEnv(tmp.path());
    sortertest::RecordingUi ui;
    const QString dest = tmp.file("仕分け先"), root = dest + "/仕分け基フォルダ";
    QDir().mkpath(root);
    QFile::copy(testsupport::sourceDir() + "/data/sortdeskprj/_guidestring.txt", env().sortprogramfolder + "/_guidestring.txt");
    write_destinationlist(env().sortdatafolder, {dest});
    write_sortdatafile(root + "/" + kSortDataFileName, root, {root}, {}, QString());

    SorterDialogs boxes;
    TmainForm w(boxes);
    w.show();
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (auto* start = qobject_cast<TstartForm*>(QApplication::activeModalWidget()))
            emit start->ListBox1->itemClicked(start->ListBox1->item(0));
    });
    answer.start(20);
    ASSERT_TRUE(w.showTimerTimer());
    answer.stop();
    w.guideTick();
    QPointer<QWidget> g = w.guideWindow();
    ASSERT_TRUE(g && g->isVisible());

    QDialog d(&w);
    d.setModal(true);
    d.show();
    EXPECT_TRUE(!g || !g->isVisible()) << "the guide stays over the dialog";
    d.reject();
}
