#include "commonui/filedialogs.h"
#include "commonui/printsupport.h"

#include "platformui/application.h"
#include "platformui/screenfit.h"
#include "testsupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLocale>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QSettings>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

// What the dialog's detail view shows of a folder once its files' sizes and types are known.
struct Shown {
    QStringList cut;  // "column: text" of each cell too narrow for its text
    QStringList types, sizes;
    int columnsRight = 0;
    int viewportWidth = 0;
    QRect frame;
    int width = 0;
};

enum class Names { checked, unchecked };

Shown detailsOf(QFileDialog* dlg, Names names = Names::checked) {
    Shown s;
    auto* view = dlg->findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!view) return s;
    const QAbstractItemModel* m = view->model();
    const QModelIndex root = view->rootIndex();
    // The delegate keeps a margin on either side of a cell's text.
    const int margins = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
    const QFontMetrics fm(view->font());
    const char* column[] = {"name", "size", "type", "date"};
    for (int r = 0; r < m->rowCount(root); ++r)
        for (int c = names == Names::checked ? 0 : 1; c < 4; ++c) {
            const QModelIndex cell = m->index(r, c, root);
            const QString text = cell.data().toString();
            if (c == 1) s.sizes << text;
            if (c == 2) s.types << text;
            // A name has its icon before it. The delegate lays the text out with fractions of a
            // pixel: it elides a text whose advance rounds to the room left.
            const int icon = c == 0 ? view->iconSize().width() + margins : 0;
            const int needed = std::max(fm.horizontalAdvance(text) + margins + icon, view->sizeHintForIndex(cell).width());
            if (needed > view->columnWidth(c))
                s.cut << QStringLiteral("%1: %2").arg(QLatin1String(column[c]), text);
        }
    const QHeaderView* h = view->header();
    s.columnsRight = h->sectionViewportPosition(h->logicalIndex(h->count() - 1)) + h->sectionSize(h->logicalIndex(h->count() - 1));
    s.viewportWidth = view->viewport()->width();
    s.frame = dlg->frameGeometry();
    s.width = dlg->width();
    return s;
}

constexpr qint64 kKiB = 12600, kBig = 150'000'000;

// A folder whose files have long Japanese types and a size in KiB.
void fillFolder(const testsupport::TempDir& tmp) {
    ASSERT_TRUE(testsupport::writeBytes(tmp.file("工事のメモ.txt"), "memo\n"));
    ASSERT_TRUE(testsupport::writeBytes(tmp.file("作業記録.log"), "log\n"));
    ASSERT_TRUE(testsupport::writeBytes(tmp.file("写真データ.csv"), "1,2\n"));
    ASSERT_TRUE(testsupport::writeBytes(tmp.file("令和6年度市道123号線_工程表.dvr"), QByteArray(12600, 'x')));
    // A folder beside them with a size in MiB, wider than any of those.
    QDir().mkpath(tmp.file("写真"));
    QFile big(tmp.file("写真/航空写真.pdf"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly) && big.resize(kBig));
}

const QString kPlainText = QStringLiteral("平文テキストドキュメント");

// The whole screen, window frames included, when TESSEL_SHOTS_DIR names a folder (a run under a
// window manager).
void shoot(const QString& name) {
    const QString shots = qEnvironmentVariable("TESSEL_SHOTS_DIR");
    if (shots.isEmpty()) return;
    QDir().mkpath(shots);
    const QSize size = QGuiApplication::primaryScreen()->size();
    QGuiApplication::primaryScreen()->grabWindow(0).save(
        shots + QStringLiteral("/filedialog-%1x%2-%3.png").arg(size.width()).arg(size.height()).arg(name));
}

// What the file dialog in front shows once the folder is read with its types and the size of
// `bytes`, the columns fitted to them; the width it was shown with in `first`.
Shown readFolder(QFileDialog* dlg, Names names, int* first, const QString& shot, qint64 bytes = kKiB) {
    *first = dlg->width();
    Shown shown;
    for (int i = 0; i < 200; ++i) {
        QTest::qWait(30);
        shown = detailsOf(dlg, names);
        if (!shown.types.isEmpty() && !shown.types.contains(QString()) &&
            shown.sizes.contains(QLocale::system().formattedDataSize(bytes)))
            break;
    }
    QTest::qWait(100);
    shoot(shot);
    return detailsOf(dlg, names);
}

}  // namespace

// At 1024×768 and 1280×1024 the file dialog shows a file's size in KiB (MiB in another folder), its type
// ("平文テキストドキュメント"), its date with the time and a name of twenty characters whole, every
// column inside the view, the dialog no wider than it was shown (nor than the one before it) and
// inside the screen.
TEST(FileDialogColumns, SizeTypeAndDateShowWhole) {
    if (QGuiApplication::primaryScreen()->size().width() < 1024) GTEST_SKIP() << "run on the two screen sizes";
    ASSERT_TRUE(plat::loadQtJapanese(*qApp));
    testsupport::TempDir tmp;
    fillFolder(tmp);
    QList<int> widths;
    for (const bool save : {false, true}) {
        SCOPED_TRACE(save ? "save" : "open");
        Shown shown, inner;
        int first = 0, innerFirst = 0;
        QTimer::singleShot(0, [&] {
            auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dlg) return;
            shown = readFolder(dlg, Names::checked, &first, save ? QStringLiteral("save") : QStringLiteral("open"));
            // Another folder: fitted to its own texts.
            dlg->setDirectory(tmp.file("写真"));
            inner = readFolder(dlg, Names::checked, &innerFirst, save ? QStringLiteral("save-inner") : QStringLiteral("open-inner"),
                               kBig);
            dlg->reject();
        });
        if (save)
            t4::save_file_name(nullptr, QStringLiteral("保存"), tmp.path(), QStringLiteral("すべて (*)"));
        else
            t4::open_file_name(nullptr, QStringLiteral("開く"), tmp.path(), QStringLiteral("すべて (*)"));
        ASSERT_TRUE(shown.types.contains(kPlainText)) << shown.types.join('|').toStdString();
        EXPECT_TRUE(shown.cut.isEmpty()) << shown.cut.join('|').toStdString();
        EXPECT_LE(shown.columnsRight, shown.viewportWidth);
        EXPECT_EQ(shown.width, first);
        EXPECT_TRUE(inner.sizes.contains(QLocale::system().formattedDataSize(kBig))) << inner.sizes.join('|').toStdString();
        EXPECT_TRUE(inner.cut.isEmpty()) << inner.cut.join('|').toStdString();
        EXPECT_EQ(inner.width, first);
        widths << shown.width;
        EXPECT_TRUE(plat::work_area().contains(shown.frame))
            << shown.frame.x() << "," << shown.frame.y() << " " << shown.frame.width() << "x" << shown.frame.height();
    }
    // The columns the first left in Qt's settings make the next no wider.
    EXPECT_EQ(widths.value(1), widths.value(0));
}

// The file chooser Qt's print dialog opens for printing to a file (Qt's own dialog, not placed by
// our code) shows its sizes, types and dates whole within the width it is shown with.
TEST(FileDialogColumns, ThePrintDialogsFileChooserShowsItsColumnsWhole) {
    if (QGuiApplication::primaryScreen()->size().width() < 1024) GTEST_SKIP() << "run on the two screen sizes";
    ASSERT_TRUE(plat::loadQtJapanese(*qApp));
    testsupport::TempDir tmp;
    fillFolder(tmp);
    // Qt's own column widths, not those a dialog before left in Qt's settings.
    QSettings(QSettings::UserScope, QStringLiteral("QtProject")).remove(QStringLiteral("FileDialog"));
    plat::keep_windows_inside_screen(true);
    QWidget parent;
    parent.resize(800, 600);
    parent.show();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFileName(tmp.file("印刷.pdf"));
    Shown shown;
    int first = 0;
    bool opened = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        auto* browse = dialog->findChild<QToolButton*>(QStringLiteral("fileBrowser"));
        if (browse && browse->isEnabled()) {
            QTimer::singleShot(0, [&] {
                auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                if (!chooser) return;
                opened = true;
                shown = readFolder(chooser, Names::unchecked, &first, QStringLiteral("print-to-file"));
                chooser->reject();
            });
            browse->click();
        }
        dialog->reject();
    });
    t4::printsupport::choosePrinter(printer, &parent);
    plat::keep_windows_inside_screen(false);
    ASSERT_TRUE(opened);
    ASSERT_TRUE(shown.types.contains(kPlainText)) << shown.types.join('|').toStdString();
    EXPECT_TRUE(shown.cut.isEmpty()) << shown.cut.join('|').toStdString();
    EXPECT_EQ(shown.width, first);
}
