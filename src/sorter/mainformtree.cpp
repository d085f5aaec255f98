// The main window's folder tree: made in the stand-in's place, drawn from the session's tree,
// pressed on, and its folders added and deleted.
#include "sorter/mainform.h"

#include "sorterdata/sortcommon.h"
#include "sorter/sorterforms.h"

#include <QApplication>
#include <QCursor>
#include <QLayout>
#include <QMenu>
#include <QTreeWidget>

namespace sorter {

QTreeWidget* TmainForm::ensureTree() {
    if (TV) return TV;
    QWidget* holder = treeStandIn_->parentWidget();
    TV = new QTreeWidget(holder);
    TV->setObjectName(QStringLiteral("TV"));
    TV->setHeaderHidden(true);
    TV->setIndentation(19);
    delete holder->layout()->replaceWidget(treeStandIn_, TV);
    delete treeStandIn_;
    treeStandIn_ = nullptr;
    QWidget::setTabOrder(beforeTree_, TV);
    if (holder->isVisible()) TV->show();
    // A press on an item or on its expand button: the tree's own signals leave the button out.
    TV->viewport()->installEventFilter(this);
    // A node's picture is the open folder while it is expanded.
    auto expansion = [this](QTreeWidgetItem* item, bool expanded) {
        SortNode* n = nodeOf_.value(item);
        if (!n) return;
        n->expanded = expanded;
        n->imageindex = node_imageindex(*n);
        if (const QIcon& icon = treeIcon(n->imageindex); !icon.isNull()) item->setIcon(0, icon);
    };
    connect(TV, &QTreeWidget::itemExpanded, this, [expansion](QTreeWidgetItem* item) { expansion(item, true); });
    connect(TV, &QTreeWidget::itemCollapsed, this, [expansion](QTreeWidgetItem* item) { expansion(item, false); });
    // A folder chosen with the keys is the folder the photos go to, as one pressed is.
    connect(TV, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (fillingTree_ || !item || QApplication::mouseButtons() != Qt::NoButton) return;
        handler(QStringLiteral("TVMouseDown"), [&] {
            SortNode* n = nodeOf_.value(item);
            if (!n || n == s.tree.selected) return;
            append_log(QStringLiteral("TVMouseDownnnnnn ") + n->rec.fullpath);
            selectNode(n);
        });
    });
    return TV;
}

void TmainForm::TVMouseDown(QTreeWidgetItem* item, Qt::MouseButton button) {
    handler(QStringLiteral("TVMouseDown"), [&] {
        SortNode* n = nodeOf_.value(item);
        if (!n) return;
        s.tree.selected = n;
        {
            // The item pressed is the tree's current one, its expand button pressed too.
            fillingTree_ = true;
            TV->setCurrentItem(item);
            fillingTree_ = false;
        }
        append_log(QStringLiteral("TVMouseDownnnnnn ") + n->rec.fullpath);
        if (button == Qt::RightButton) {
            QMenu menu;
            menu.addAction(QStringLiteral("フォルダ新規作成"));
            menu.addAction(QStringLiteral("フォルダ削除"));
            menu.exec(QCursor::pos());
            return;
        }
        selectNode(n);
    });
}

const QIcon& TmainForm::treeIcon(int index) {
    // Read again when the program folder changes.
    static std::vector<QIcon> icons;
    static QString folder;
    if (icons.empty() || folder != env().sortprogramfolder) {
        folder = env().sortprogramfolder;
        icons.clear();
        for (int i = 0; i < 12; ++i)
            icons.emplace_back(folder + QStringLiteral("/treeicons/%1.png").arg(i, 2, 10, QLatin1Char('0')));
    }
    static const QIcon none;
    return index >= 0 && index < int(icons.size()) ? icons[size_t(index)] : none;
}

void TmainForm::refreshTree() {
    // The items made and the current one set here are no choice of the user's.
    fillingTree_ = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{fillingTree_};
    ensureTree()->clear();
    nodeOf_.clear();
    if (s.tree.empty()) return;
    QHash<SortNode*, QTreeWidgetItem*> itemOf;
    QTreeWidgetItem* selectedItem = nullptr;
    for (SortNode* n : s.tree.nodes()) {
        auto* item = n->parent ? new QTreeWidgetItem(itemOf.value(n->parent)) : new QTreeWidgetItem(TV);
        item->setText(0, n->text);
        if (const QIcon& icon = treeIcon(n->imageindex); !icon.isNull()) item->setIcon(0, icon);
        itemOf.insert(n, item);
        nodeOf_.insert(item, n);
        if (n == s.tree.selected) selectedItem = item;
    }
    // Each node as the user left it: a folder collapsed stays so.
    for (auto it = itemOf.cbegin(); it != itemOf.cend(); ++it) it.value()->setExpanded(it.key()->expanded);
    if (selectedItem) TV->setCurrentItem(selectedItem);
}

void TmainForm::selectNode(SortNode* n) {
    s.tree.selected = n;
    s.showSelectedFolder();
    page2 = 1;
    showNow(2);
    if (!s.tree.empty() && s.tree.selected)
        write_setting(QStringLiteral("前回"), QStringLiteral("selected"), s.tree.selected->rec.fullpath);
    Panel02->setCaption(n->rec.fullpath);
}

void TmainForm::addButtonClick() {
    if (s.tree.empty()) {
        show_messageform(QStringLiteral("ツリー表示場所指定が未指定です。\r【ツリー表示場所指定】ボタンをクリックして、先ずを指定してください。"));
        return;
    }
    SortNode* sel = s.tree.selected;
    if (!sel) return;
    QString name, parent;
    getlastfoldername(sel->rec.fullpath, &name, &parent);
    TnodenameinputDlg d(dialogs_, name, this);
    if (d.exec() != QDialog::Accepted) return;
    if (SortNode* n = s.addFolder(sel, d.edit1->text())) {
        refreshTree();
        selectNode(n);
    }
}

void TmainForm::deleteButtonClick() {
    if (s.deleteSelectedFolder()) {
        refreshTree();
        page2 = 1;
        showNow(2);
        showNow(1);
    }
}

}  // namespace sorter
