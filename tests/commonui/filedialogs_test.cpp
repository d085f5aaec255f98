#include "commonui/filedialogs.h"

#include "platformui/application.h"
#include "platformui/screenfit.h"
#include "testsupport.h"

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QScreen>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <gtest/gtest.h>

namespace {

// What the dialog's detail view shows of a folder once its files' types are known.
struct Shown {
    QStringList cut;  // "name: text", "type: text" or "date: text" of each cell too narrow for its text
    QStringList types;
    int columnsRight = 0;
    int viewportWidth = 0;
    QRect frame;
};

Shown detailsOf(QFileDialog* dlg) {
    Shown s;
    auto* view = dlg->findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!view) return s;
    const QAbstractItemModel* m = view->model();
    const QModelIndex root = view->rootIndex();
    // The delegate keeps a margin on either side of a cell's text.
    const int margins = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
    const QFontMetrics fm(view->font());
    const struct {
        int column;
        const char* name;
    } checked[] = {{0, "name"}, {2, "type"}, {3, "date"}};
    for (int r = 0; r < m->rowCount(root); ++r)
        for (const auto& c : checked) {
            const QModelIndex cell = m->index(r, c.column, root);
            const QString text = cell.data().toString();
            if (c.column == 2) s.types << text;
            // A name has its icon before it.
            const int icon = c.column == 0 ? view->iconSize().width() + margins : 0;
            if (fm.horizontalAdvance(text) + margins + icon > view->columnWidth(c.column))
                s.cut << QStringLiteral("%1: %2").arg(QLatin1String(c.name), text);
        }
    const QHeaderView* h = view->header();
    s.columnsRight = h->sectionViewportPosition(h->logicalIndex(h->count() - 1)) + h->sectionSize(h->logicalIndex(h->count() - 1));
    s.viewportWidth = view->viewport()->width();
    s.frame = dlg->frameGeometry();
    return s;
}

}  // namespace

// At 1024×768 and 1280×1024 the file dialog shows a file's type ("平文テキストドキュメント"), its
// date with the time and a name of twenty characters whole, every column inside the view and the
// dialog inside the screen.
TEST(FileDialogColumns, TypeAndDateShowWhole) {
    if (QGuiApplication::primaryScreen()->size().width() < 1024) GTEST_SKIP() << "run on the two screen sizes";
    ASSERT_TRUE(plat::loadQtJapanese(*qApp));
    testsupport::TempDir tmp;
    ASSERT_TRUE(testsupport::writeBytes(tmp.file("工事のメモ.txt"), "memo\n"));
    ASSERT_TRUE(testsupport::writeBytes(tmp.file("写真データ.csv"), "1,2\n"));
    ASSERT_TRUE(testsupport::writeBytes(tmp.file("令和6年度市道123号線_工程表.dvr"), "x"));
    QDir().mkpath(tmp.file("写真"));
    for (const bool save : {false, true}) {
        SCOPED_TRACE(save ? "save" : "open");
        Shown shown;
        QTimer::singleShot(0, [&] {
            auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dlg) return;
            // The folder read and its types known.
            for (int i = 0; i < 100; ++i) {
                QTest::qWait(30);
                shown = detailsOf(dlg);
                if (shown.types.contains(QStringLiteral("平文テキストドキュメント"))) break;
            }
            QTest::qWait(300);
            shown = detailsOf(dlg);
            dlg->reject();
        });
        if (save)
            t4::save_file_name(nullptr, QStringLiteral("保存"), tmp.path(), QStringLiteral("すべて (*)"));
        else
            t4::open_file_name(nullptr, QStringLiteral("開く"), tmp.path(), QStringLiteral("すべて (*)"));
        ASSERT_TRUE(shown.types.contains(QStringLiteral("平文テキストドキュメント"))) << shown.types.join('|').toStdString();
        EXPECT_TRUE(shown.cut.isEmpty()) << shown.cut.join('|').toStdString();
        EXPECT_LE(shown.columnsRight, shown.viewportWidth);
        EXPECT_TRUE(plat::work_area().contains(shown.frame))
            << shown.frame.x() << "," << shown.frame.y() << " " << shown.frame.width() << "x" << shown.frame.height();
    }
}
