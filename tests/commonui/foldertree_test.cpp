#include "commonui/foldermodel.h"
#include "commonui/foldertree.h"

#include "testsupport.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using t4::FolderTreeModel;

namespace {

void settle(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QTest::qWait(20);
}

std::string pathOf(const QModelIndex& i) { return i.data(FolderTreeModel::FilePathRole).toString().toStdString(); }

// The folder under each point down the tree's left side, top to bottom.
std::vector<std::string> rowsInSight(QTreeView& tree) {
    std::vector<std::string> rows;
    for (int y = 2; y < tree.viewport()->height(); y += 4) rows.push_back(pathOf(tree.indexAt(QPoint(40, y))));
    return rows;
}

// A folder with thirty folders in it, in a temporary folder beside others.
struct Site {
    testsupport::TempDir tmp;
    QString base = tmp.path() + QStringLiteral("/現場");
    Site() {
        for (int i = 1; i <= 30; ++i) QDir().mkpath(base + QStringLiteral("/工区%1/写真").arg(i));
    }
    QString folder(int i) const { return base + QStringLiteral("/工区%1").arg(i); }
    std::string name(int i) const { return folder(i).toStdString(); }
};

// A picker's tree with the site open at 工区15, as a dialog shows it.
struct Picker {
    QTreeView tree;
    FolderTreeModel* model = t4::show_folders_in(&tree);
    explicit Picker(const Site& site) {
        tree.resize(300, 320);
        tree.show();
        t4::select_folder_in_tree(&tree, model, site.folder(15));
        settle(200);
    }
};

// Folders made and removed where the tree is open: above the rows in sight, among them, and
// beside the site in the temporary folder, which the tree shows open too.
void foldersComeAndGo(const Site& site, std::vector<std::unique_ptr<QTemporaryDir>>& beside) {
    QDir().mkpath(site.base + QStringLiteral("/工区0"));
    QDir().mkpath(site.base + QStringLiteral("/工区15a"));
    QDir(site.folder(3)).removeRecursively();
    QDir(site.folder(16)).removeRecursively();
    const QString tmp = QFileInfo(site.tmp.path()).absolutePath();
    for (int i = 0; i < 3; ++i) beside.push_back(std::make_unique<QTemporaryDir>(tmp + QStringLiteral("/0-folder-tree-XXXXXX")));
}

}  // namespace

// Folders come and go where the tree is open while the user looks at it: no row moves.
TEST(FolderTree, RowsStayStillWhileFoldersComeAndGoElsewhere) {
    Site site;
    Picker p(site);
    const std::vector<std::string> before = rowsInSight(p.tree);
    ASSERT_NE(std::find(before.begin(), before.end(), site.name(15)), before.end());
    std::vector<std::unique_ptr<QTemporaryDir>> beside;
    foldersComeAndGo(site, beside);
    settle(1500);
    EXPECT_EQ(rowsInSight(p.tree), before);
}

// A click, folders coming and going, then a double click at the same place: both take the folder
// under the pointer, which opens.
TEST(FolderTree, ADoubleClickTakesTheRowUnderThePointer) {
    Site site;
    Picker p(site);
    std::string chosen;
    // As ファイル選択 does, the folder chosen is selected again.
    t4::on_folder_chosen(&p.tree, &p.tree, [&](const QModelIndex& i) {
        chosen = pathOf(i);
        t4::select_folder_in_tree(&p.tree, p.model, QString::fromStdString(chosen));
    });
    const QModelIndex aim = p.model->index(site.folder(17));
    const QPoint at = p.tree.visualRect(aim).center();
    ASSERT_TRUE(p.tree.viewport()->rect().contains(at));
    QTest::mouseClick(p.tree.viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(chosen, site.name(17));
    std::vector<std::unique_ptr<QTemporaryDir>> beside;
    foldersComeAndGo(site, beside);
    settle(1000);
    QTest::mouseDClick(p.tree.viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(p.tree.viewport(), Qt::LeftButton, {}, at);  // QTest leaves the button down
    EXPECT_EQ(chosen, site.name(17));
    EXPECT_EQ(pathOf(p.tree.currentIndex()), site.name(17));
    EXPECT_TRUE(p.tree.isExpanded(p.model->index(site.folder(17))));
    EXPECT_TRUE(p.tree.visualRect(p.model->index(site.folder(17) + QStringLiteral("/写真"))).isValid());
}

// Opening a folder again shows its folders as they are now, in a file manager's order; a hidden
// folder is reached by its path and kept; a missing one has no row.
TEST(FolderTree, OpeningAFolderAgainShowsItsFoldersAsTheyAreNow) {
    testsupport::TempDir tmp;
    for (const char* name : {"工区10", "工区2", "b", "A", ".隠し"}) QDir().mkpath(tmp.file(QString::fromUtf8(name)));
    QTreeView tree;
    FolderTreeModel* model = t4::show_folders_in(&tree);
    tree.show();
    ASSERT_TRUE(t4::select_folder_in_tree(&tree, model, tmp.path()));
    const QModelIndex folder = model->index(tmp.path());
    ASSERT_TRUE(folder.isValid());
    tree.expand(folder);
    auto names = [&] {
        QStringList n;
        for (int r = 0; r < model->rowCount(folder); ++r) n << model->index(r, 0, folder).data().toString();
        return n.join('|').toStdString();
    };
    EXPECT_EQ(names(), std::string("A|b|工区2|工区10"));

    QDir().mkpath(tmp.file("工区3"));
    QDir(tmp.file("b")).removeRecursively();
    EXPECT_EQ(names(), std::string("A|b|工区2|工区10"));  // not before it is opened again
    tree.collapse(folder);
    tree.expand(folder);
    EXPECT_EQ(names(), std::string("A|工区2|工区3|工区10"));

    const QModelIndex hidden = model->index(tmp.file(".隠し"));
    ASSERT_TRUE(hidden.isValid());
    EXPECT_EQ(model->filePath(hidden), tmp.file(".隠し"));
    tree.collapse(folder);
    tree.expand(folder);
    EXPECT_EQ(names(), std::string(".隠し|A|工区2|工区3|工区10"));

    EXPECT_FALSE(model->index(tmp.file("ない")).isValid());
    EXPECT_FALSE(model->index(QString()).isValid());
    const QModelIndex root = model->index(0, 0);
    EXPECT_EQ(model->filePath(root), QStringLiteral("/"));
    EXPECT_EQ(model->index(QStringLiteral("/")), root);
}

// A folder read empty has no arrow to open it again: choosing it reads it again, and once it holds
// a folder it can be opened to show it; the rows in sight stay as they were.
TEST(FolderTree, ChoosingAFolderReadEmptyShowsTheFoldersMadeInItSince) {
    Site site;
    Picker p(site);
    const QString empty = site.folder(17) + QStringLiteral("/写真");
    const QModelIndex photos = p.model->index(empty);
    ASSERT_TRUE(photos.isValid());
    p.tree.expand(p.model->index(site.folder(17)));
    p.tree.expand(photos);
    p.tree.collapse(photos);
    settle(100);
    EXPECT_FALSE(p.model->hasChildren(photos));
    ASSERT_TRUE(p.tree.viewport()->rect().contains(p.tree.visualRect(photos)));
    QDir().mkpath(empty + QStringLiteral("/1日目"));
    const std::vector<std::string> before = rowsInSight(p.tree);
    p.tree.setCurrentIndex(photos);
    settle(100);
    EXPECT_TRUE(p.model->hasChildren(photos));
    EXPECT_EQ(rowsInSight(p.tree), before);
    p.tree.expand(photos);
    ASSERT_EQ(p.model->rowCount(photos), 1);
    EXPECT_EQ(p.model->index(0, 0, photos).data().toString(), QStringLiteral("1日目"));
}

// A folder opened while it held nothing, then given a folder by another program: a click on it,
// whether another row was chosen in between or it is still the chosen one, reads it again and
// shows the new folder under it.
TEST(FolderTree, AFolderOpenedEmptyShowsTheFolderMadeInItOnTheNextClick) {
    for (const bool otherRowFirst : {false, true}) {
        SCOPED_TRACE(otherRowFirst ? "another row chosen in between" : "clicked again");
        Site site;
        Picker p(site);
        const QString empty = site.folder(17) + QStringLiteral("/写真");
        const QModelIndex photos = p.model->index(empty);
        ASSERT_TRUE(photos.isValid());
        p.tree.expand(p.model->index(site.folder(17)));
        settle(50);
        auto click = [&](const QModelIndex& i) {
            ASSERT_TRUE(p.tree.viewport()->rect().contains(p.tree.visualRect(i).center()));
            QTest::mouseClick(p.tree.viewport(), Qt::LeftButton, {}, p.tree.visualRect(i).center());
            settle(50);
        };
        click(photos);
        p.tree.expand(photos);
        settle(50);
        ASSERT_EQ(p.model->rowCount(photos), 0);

        QDir().mkpath(empty + QStringLiteral("/1日目"));
        if (otherRowFirst) click(p.model->index(site.folder(16)));
        click(photos);
        ASSERT_EQ(p.model->rowCount(photos), 1);
        const QModelIndex day = p.model->index(0, 0, photos);
        EXPECT_EQ(day.data().toString(), QStringLiteral("1日目"));
        // In sight under its folder, open or opened by a click on its arrow.
        if (!p.tree.isExpanded(photos)) p.tree.expand(photos);
        settle(50);
        EXPECT_TRUE(p.tree.viewport()->rect().contains(p.tree.visualRect(day).center()));
    }
}
