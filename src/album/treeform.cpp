#include "album/treeform.h"

#include "album/albumdialogs.h"
#include "common/textutil.h"
#include "ledger/ledgerservices.h"
#include "ledger/ledgerstate.h"
#include "ledger/treefile.h"
#include "platform/errorchain.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QMimeData>
#include <QVBoxLayout>

namespace t4 {

namespace {
const QString kTreeMime = QStringLiteral("application/x-tessel-treenode");

void fillView(QTreeWidget* view, const AlbumTree& tree, std::vector<QTreeWidgetItem*>& items) {
    view->clear();
    items.clear();
    for (TreeNode* n : tree.preorder()) {
        QTreeWidgetItem* parent = n->parent() ? items[static_cast<size_t>(tree.absoluteIndex(n->parent()))] : nullptr;
        auto* it = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(view);
        it->setText(0, n->caption.isEmpty() ? n->text : n->caption);
        if (!n->data) it->setForeground(0, QColor(0xBB, 0xBB, 0xBB));
        items.push_back(it);
    }
    for (TreeNode* n : tree.preorder()) items[static_cast<size_t>(tree.absoluteIndex(n))]->setExpanded(n->expanded);
}
}  // namespace

QStringList AlbumTreeView::mimeTypes() const { return {kTreeMime}; }

QMimeData* AlbumTreeView::mimeData(const QList<QTreeWidgetItem*>&) const {
    auto* m = new QMimeData;
    m->setData(kTreeMime, fromTemplate ? "template" : "album");
    return m;
}

void AlbumTreeView::dragEnterEvent(QDragEnterEvent* e) {
    if (e->mimeData()->hasFormat(kTreeMime)) e->acceptProposedAction();
}

void AlbumTreeView::dragMoveEvent(QDragMoveEvent* e) {
    if (e->mimeData()->hasFormat(kTreeMime)) e->acceptProposedAction();
}

void AlbumTreeView::dropEvent(QDropEvent* e) {
    if (!e->mimeData()->hasFormat(kTreeMime)) return;
    const bool tmpl = e->mimeData()->data(kTreeMime) == "template";
    emit nodeDropped(itemAt(e->position().toPoint()), tmpl, e->modifiers() & Qt::ControlModifier);
    e->acceptProposedAction();
}

TtreeForm::TtreeForm(TreeHost host, QWidget* parent)
    : QWidget(parent), commands(host.st->tree, *host.svc), host_(std::move(host)) {
    setObjectName(QStringLiteral("treeForm"));
    setWindowTitle(QStringLiteral("＜ツリー＞サブ画面"));
    auto* v = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto button = [&](const QString& text, const QString& hint) {
        auto* b = new QPushButton(text, this);
        b->setToolTip(hint);
        top->addWidget(b);
        return b;
    };
    treeaddbtn = button(QStringLiteral("追加"), QStringLiteral("同レベルにフォルダ追加"));
    treeaddchildbtn = button(QStringLiteral("下位"), QStringLiteral("下位レベルにフォルダ追加"));
    treecutbtn = button(QStringLiteral("切取"), QStringLiteral("切り取り"));
    treecopybtn = button(QStringLiteral("ｺﾋﾟｰ"), QStringLiteral("コピー"));
    treepastebtn = button(QStringLiteral("貼付"), QStringLiteral("貼り付け"));
    treerenamebtn = button(QStringLiteral("名称"), QStringLiteral("フォルダの名称変更"));
    treedeletebtn = button(QStringLiteral("削除"), QStringLiteral("フォルダ削除"));
    treemodorubtn = button(QStringLiteral("戻る"), QStringLiteral("戻る"));
    treehensyuubtn = button(QStringLiteral("ツリー編集開始"), QStringLiteral("ツリー編集開始"));
    top->addStretch();
    v->addLayout(top);
    TV = new AlbumTreeView(this);
    TV->setHeaderHidden(true);
    TV->setDragEnabled(true);
    TV->setAcceptDrops(true);
    TV->setDragDropMode(QAbstractItemView::DragDrop);
    v->addWidget(TV);
    auto* lower = new QHBoxLayout;
    downtreebtn = new QPushButton(QStringLiteral("フォルダを下へ移動"), this);
    uptreebtn = new QPushButton(QStringLiteral("フォルダを上へ移動"), this);
    lower->addWidget(downtreebtn);
    lower->addWidget(uptreebtn);
    v->addLayout(lower);
    setEditButtons(false);

    connect(treehensyuubtn, &QPushButton::clicked, this, &TtreeForm::enterEditMode);
    connect(treemodorubtn, &QPushButton::clicked, this, &TtreeForm::leaveEditMode);
    connect(treeaddbtn, &QPushButton::clicked, this, &TtreeForm::addSameLevel);
    connect(treeaddchildbtn, &QPushButton::clicked, this, &TtreeForm::addLowerLevel);
    connect(treerenamebtn, &QPushButton::clicked, this, &TtreeForm::renameSelected);
    connect(treedeletebtn, &QPushButton::clicked, this, &TtreeForm::deleteSelected);
    connect(treecopybtn, &QPushButton::clicked, this, [this] { syncSelection(); commands.copy(); });
    connect(treecutbtn, &QPushButton::clicked, this, [this] { syncSelection(); commands.cut(); });
    connect(treepastebtn, &QPushButton::clicked, this, [this] {
        syncSelection();
        commands.paste();
        treeUpdatedisplay();
    });
    connect(uptreebtn, &QPushButton::clicked, this, [this] {
        syncSelection();
        commands.moveUp();
        treeUpdatedisplay();
    });
    connect(downtreebtn, &QPushButton::clicked, this, [this] {
        syncSelection();
        commands.moveDown();
        treeUpdatedisplay();
    });
    connect(TV, &QTreeWidget::currentItemChanged, this, [this] { syncSelection(); });
    connect(TV, &AlbumTreeView::nodeDropped, this, &TtreeForm::dropOnTree);
    connect(TV, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* it) {
        if (TreeNode* n = nodeOfItem(it)) n->expanded = true;
    });
    connect(TV, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* it) {
        if (TreeNode* n = nodeOfItem(it)) n->expanded = false;
    });
}

TtreeForm::~TtreeForm() = default;

bool TtreeForm::editMode() const { return host_.st->gamenstyleno == 1; }

void TtreeForm::setEditButtons(bool on) {
    for (QPushButton* b : {treeaddbtn, treeaddchildbtn, treecutbtn, treecopybtn, treepastebtn, treerenamebtn, treedeletebtn,
                           treemodorubtn, uptreebtn, downtreebtn})
        b->setVisible(on);
    treehensyuubtn->setVisible(!on);
}

TreeNode* TtreeForm::nodeOfItem(QTreeWidgetItem* item) const {
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i] == item) return host_.st->tree.nodeAt(static_cast<int>(i));
    return nullptr;
}

QTreeWidgetItem* TtreeForm::itemOfNode(const TreeNode* node) const {
    const int i = host_.st->tree.absoluteIndex(node);
    return i >= 0 && i < static_cast<int>(items_.size()) ? items_[static_cast<size_t>(i)] : nullptr;
}

TreeNode* TtreeForm::selectedNode() const { return host_.st->tree.selected; }

void TtreeForm::selectNode(TreeNode* node) {
    host_.st->tree.selected = node;
    if (QTreeWidgetItem* it = itemOfNode(node)) TV->setCurrentItem(it);
}

void TtreeForm::syncSelection() {
    if (TreeNode* n = nodeOfItem(TV->currentItem())) host_.st->tree.selected = n;
}

void TtreeForm::treeUpdatedisplay() {
    AlbumTree& tree = host_.st->tree;
    if (width() < 10 && isVisible()) return;
    TreeNode* keep = tree.selected;
    tree.treeUpdatedisplay(*host_.svc);
    QSignalBlocker block(TV);
    fillView(TV, tree, items_);
    if (keep && tree.absoluteIndex(keep) >= 0) tree.selected = keep;
    if (QTreeWidgetItem* it = itemOfNode(tree.selected)) TV->setCurrentItem(it);
}

QString TtreeForm::kariTree() const { return host_.scratchFolder + QStringLiteral("/kari.tree"); }

void TtreeForm::enterEditMode() {
    if (editMode()) return;
    if (host_.savePhotoPage) host_.savePhotoPage();
    QDir().mkpath(host_.scratchFolder);
    write_tree_file(host_.st->tree, kariTree(), true, *host_.svc);
    host_.st->tree.markIdnos();
    host_.st->gamenstyleno = 1;
    host_.st->tree.kousyulevel = 2;
    setEditButtons(true);
}

bool TtreeForm::leaveEditMode() {
    if (!editMode()) return true;
    AlbumTree& tree = host_.st->tree;
    const int tw = host_.templateTreeWidth ? host_.templateTreeWidth() : 0;
    bool restored = false;
    if (tw > 200 && tree.flagsinhousiki) {
        const int bad = first_bad_level_name(tree, *host_.svc);
        if (bad >= 0) {
            selectNode(tree.nodeAt(bad));
            TtreemodoruDlg dlg(this);
            if (host_.execDialog) host_.execDialog(&dlg);
            else dlg.exec();
            if (dlg.itemIndex() == 0) return false;
            tree.clear();
            read_tree_file(tree, kariTree(), true, *host_.svc);
            restored = true;
        }
    }
    if (!check_all_folder_names(tree, *host_.svc)) {
        selectNode(tree.selected);
        return false;
    }
    if (host_.savePhotoPage) host_.savePhotoPage();
    if (!restored) tree.renumber_sdata_kousyuno(host_.st->photos, *host_.svc);
    host_.st->gamenstyleno = 2;
    setEditButtons(false);
    treeUpdatedisplay();
    if (host_.photoScreenUpdate) host_.photoScreenUpdate();
    if (host_.flageditt) host_.flageditt();
    return true;
}

QString TtreeForm::nameDialog(int lower) {
    for (;;) {
        TnodenameinputDlg dlg(this);
        dlg.flaglowerlevel = lower;
        const bool ok = host_.execDialog ? host_.execDialog(&dlg) : dlg.exec() == QDialog::Accepted;
        if (!ok) return QString();
        const QString name = convert_zenhan(trim_spaces(dlg.edit1->text()));
        QString msg;
        if (!host_.st->tree.check_folder_name(name, *host_.svc, &msg)) return name;
        host_.svc->info(msg);
    }
}

void TtreeForm::addSameLevel() {
    syncSelection();
    const QString name = nameDialog(0);
    if (name.isEmpty()) return;
    host_.st->tree.add_tree_node_samelevel(name);
    treeUpdatedisplay();
}

void TtreeForm::addLowerLevel() {
    syncSelection();
    if (!host_.st->tree.selected) return;
    const QString name = nameDialog(1);
    if (name.isEmpty()) return;
    host_.st->tree.add_tree_node_lowerlevel(name, true);
    treeUpdatedisplay();
}

void TtreeForm::renameSelected() {
    syncSelection();
    AlbumTree& tree = host_.st->tree;
    TreeNode* node = tree.selected;
    if (!node) return;
    const LedgerServices& svc = *host_.svc;
    Tnoderenamedlg dlg(svc.strip(node->text),
                       [&](const QString& name) {
                           if (!rename_accepts(tree, node, name, svc)) return false;
                           QString msg;
                           if (tree.check_folder_name(name, svc, &msg)) {
                               svc.info(msg);
                               return false;
                           }
                           return true;
                       },
                       this);
    const bool ok = host_.execDialog ? host_.execDialog(&dlg) : dlg.exec() == QDialog::Accepted;
    if (!ok) return;
    QString why;
    if (!tree.setNodeText(node, dlg.newName, &why)) {
        svc.info(why);
        return;
    }
    treeUpdatedisplay();
}

void TtreeForm::deleteSelected() {
    syncSelection();
    AlbumTree& tree = host_.st->tree;
    if (!tree.selected) return;
    if (tree.delete_tree_node(tree.selected, false, false, *host_.svc)) {
        tree.selected = nullptr;
        treeUpdatedisplay();
    }
}

void TtreeForm::dropOnTree(QTreeWidgetItem* target, bool fromTemplate, bool ctrl) {
    if (!editMode()) return;
    syncSelection();
    commands.drop(nodeOfItem(target), fromTemplate, ctrl || fromTemplate);
    treeUpdatedisplay();
}

TmototreeForm::TmototreeForm(AlbumTree& albumTree, const LedgerServices& svc, QWidget* parent)
    : QWidget(parent), tree_(std::make_unique<AlbumTree>()), album_(albumTree), svc_(svc) {
    setObjectName(QStringLiteral("mototreeForm"));
    setWindowTitle(QStringLiteral("＜元ツリー＞サブ画面"));
    auto* v = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* copy = new QPushButton(QStringLiteral("ｺﾋﾟｰ"), this);
    copy->setToolTip(QStringLiteral("コピー"));
    auto* save = new QPushButton(QStringLiteral("保存"), this);
    save->setToolTip(QStringLiteral("テンプレートツリーとして保存"));
    top->addWidget(save);
    top->addWidget(copy);
    top->addStretch();
    v->addLayout(top);
    motoTV = new AlbumTreeView(this);
    motoTV->fromTemplate = true;
    motoTV->setHeaderHidden(true);
    motoTV->setDragEnabled(true);
    motoTV->setDragDropMode(QAbstractItemView::DragOnly);
    v->addWidget(motoTV);
    connect(copy, &QPushButton::clicked, this, &TmototreeForm::copySelected);
    connect(save, &QPushButton::clicked, this, [this] {
        svc_.info(QStringLiteral("ここでは保存できません。\r＜ツリー＞サブ画面でツリーを編集した後、＜ツリー＞サブ画面で\r保存してください。\rそうして保存されたファイルは、この＜ツリー＞サブ画面でも開く\rことができます。"));
    });
    // A press on a node fills the copy buffer at once, so that a drag carries it.
    connect(motoTV, &QTreeWidget::itemPressed, this, [this](QTreeWidgetItem*, int) {
        if (!(QApplication::mouseButtons() & Qt::RightButton)) copySelected();
    });
}

bool TmototreeForm::open(const QString& file) {
    const bool ok = read_mototree_file(*tree_, file, false, svc_);
    refresh();
    return ok;
}

void TmototreeForm::refresh() {
    tree_->treeUpdatedisplay(svc_);
    fillView(motoTV, *tree_, items_);
}

bool TmototreeForm::copySelected() {
    QTreeWidgetItem* cur = motoTV->currentItem();
    int index = -1;
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i] == cur) index = static_cast<int>(i);
    if (index < 0) return false;
    tree_->selected = tree_->nodeAt(index);
    if (!tree_->copy_tree_to_copybuffer(svc_)) return false;
    album_.treecopybuffer = tree_->treecopybuffer;
    album_.treecopymode = 1;
    if (setCurrentLevel) setCurrentLevel(tree_->selected->level());
    return true;
}

}  // namespace t4
