/*
 * Shows and edits two folder trees: the album's own tree, and a template tree that serves as a
 * source for copying and dragging. The AlbumTree models hold the data; each window's items_ lists
 * the view's items in the model's preorder, so node and item are matched by index. That match
 * holds until nodes are added or removed, which is why a structural change is followed by
 * treeUpdatedisplay or refresh. Folders travel between the trees through the model's copy buffer,
 * while the dragged mime data just names the source tree. Album editing runs from enterEditMode to
 * leaveEditMode, with a scratch file to go back to.
 */
#include "album/treeform.h"
#include "common/userdialogs.h"

#include "album/albumdialogs.h"
#include "common/oneatatime.h"
#include "common/textutil.h"
#include "commonui/filedialogs.h"
#include "commonui/treeicons.h"
#include "ledger/ledgerservices.h"
#include "ledger/ledgerstate.h"
#include "ledger/treefile.h"
#include "ledger/work.h"
#include "photoin/sourceform.h"
#include "platform/errorchain.h"

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QHash>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QMimeData>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace t4 {

namespace {
// The payload under this type is "album" or "template", telling the drop which tree the drag began
// in; the dragged folder itself is not in it.
const QString kTreeMime = QStringLiteral("application/x-tessel-treenode");

// The items' icons from the nodes' pictures; an item keeps its icon while its pictures stay.
void showPictures(const AlbumTree& tree, const std::vector<QTreeWidgetItem*>& items) {
    const auto& nodes = tree.preorder();
    // The items' signals can arrive while the model already has another number of nodes than the
    // view; index i would then pair an item with a wrong node, so nothing is drawn until the next
    // full redraw.
    if (items.size() != nodes.size()) return;
    constexpr int kPicturesRole = Qt::UserRole + 1;
    for (size_t i = 0; i < nodes.size(); ++i) {
        // Both picture numbers packed into one value: image 3 with selected image 4 gives 304. It
        // is stored plus one, 305, because an item without stored data reads as 0 and would
        // otherwise pass for the pair 0/0 and get no icon.
        const int pictures = nodes[i]->imageIndex * 100 + nodes[i]->selectedIndex;
        if (items[i]->data(0, kPicturesRole).toInt() == pictures + 1) continue;
        items[i]->setIcon(0, tree_node_icon(nodes[i]->imageIndex, nodes[i]->selectedIndex));
        items[i]->setData(0, kPicturesRole, pictures + 1);
    }
}

// Shows the tree in the view: captions, pictures, colours and expansion from the last redraw.
// While the view holds a tree of the same shape its items are kept, so a redraw during a press
// leaves the pressed item and the scroll position where they are.
void fillView(QTreeWidget* view, const AlbumTree& tree, std::vector<QTreeWidgetItem*>& items) {
    // Works in two stages: it decides whether the old items can stay and rebuilds them if not,
    // then writes texts, colours, icons and expansion to the items in either case. Callers block
    // the view's signals around it, or the expand handlers would write back into the model during
    // the redraw.
    const auto& nodes = tree.preorder();
    bool sameShape = items.size() == nodes.size() && view->topLevelItemCount() > 0;
    if (sameShape) {
        // Two preorder lists of equal length have the same shape when each entry has the same
        // parent index. A top-level item counts as -1 on both sides; an item whose parent is not
        // in the list gives -2, which matches no node and forces a rebuild.
        QHash<const QTreeWidgetItem*, int> indexOf;
        for (size_t i = 0; i < items.size(); ++i) indexOf.insert(items[i], int(i));
        for (size_t i = 0; i < nodes.size() && sameShape; ++i) {
            const int parentNode = nodes[i]->parent() ? tree.absoluteIndex(nodes[i]->parent()) : -1;
            const QTreeWidgetItem* parentItem = items[i]->parent();
            sameShape = (parentItem ? indexOf.value(parentItem, -2) : -1) == parentNode;
        }
    }
    if (!sameShape) {
        view->clear();
        items.clear();
        // Preorder puts a parent before its children, so the parent's item is already in the
        // vector when a child looks it up by index.
        for (TreeNode* n : nodes) {
            QTreeWidgetItem* parent = n->parent() ? items[static_cast<size_t>(tree.absoluteIndex(n->parent()))] : nullptr;
            items.push_back(parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(view));
        }
    }
    for (size_t i = 0; i < nodes.size(); ++i) {
        const TreeNode* n = nodes[i];
        QTreeWidgetItem* it = items[i];
        it->setText(0, n->caption.isEmpty() ? n->text : n->caption);
        // Folders without data are grey. The other branch clears the role instead of setting
        // black: a kept item may still be grey from the last redraw, and an empty value returns it
        // to the view's own colour.
        if (!n->data) it->setForeground(0, QColor(0xBB, 0xBB, 0xBB));
        else it->setData(0, Qt::ForegroundRole, QVariant());
    }
    showPictures(tree, items);
    // Expansion comes last, when all the child items exist; an item without children has nothing
    // to expand.
    for (size_t i = 0; i < nodes.size(); ++i) items[i]->setExpanded(nodes[i]->expanded);
}
}  // namespace

QStringList AlbumTreeView::mimeTypes() const { return {kTreeMime}; }

// The list of dragged items is not used: the receiving window takes the folder from the selection
// or the copy buffer, so the payload needs to carry no more than the source.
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

// The base class is not called, so the widget never moves items by itself; the receiver changes
// the model and the redraw moves them. The target is null when the drop lands below the last
// folder.
void AlbumTreeView::dropEvent(QDropEvent* e) {
    if (!e->mimeData()->hasFormat(kTreeMime)) return;
    const bool tmpl = e->mimeData()->data(kTreeMime) == "template";
    emit nodeDropped(itemAt(e->position().toPoint()), tmpl);
    e->acceptProposedAction();
}

// Builds the buttons, the view, the pop-up menu and the timers, then connects them. The
// connections to the work come first and let this window follow changes made on other screens.
TtreeForm::TtreeForm(TreeHost host, QWidget* parent)
    : QWidget(parent), commands(host.work->st().tree, *host.svc), host_(std::move(host)) {
    setObjectName(QStringLiteral("treeForm"));
    setWindowTitle(QStringLiteral("＜ツリー＞サブ画面"));
    connect(host_.work, &Work::photosChanged, this, [this] {
        // A change sent out from here names this window as its source and has been drawn already,
        // so it is not drawn a second time.
        if (host_.work->changedBy() != this) treeUpdatedisplay();
    });
    connect(host_.work, &Work::begun, this, &TtreeForm::treeUpdatedisplay);
    connect(host_.work, &Work::selectionChanged, this, [this] {
        if (host_.work->changedBy() == this) return;
        // Without the block, setCurrentItem would run the currentItemChanged handler, which is
        // meant for a folder chosen in this view.
        const QSignalBlocker block(TV);
        if (QTreeWidgetItem* it = itemOfNode(st().tree.selected)) TV->setCurrentItem(it);
    });
    auto* v = new QVBoxLayout(this);
    // The buttons wrap onto further rows in a narrow window.
    auto* top = new WrapLayout(nullptr, 3);
    auto button = [&](const QString& text, const QString& hint) {
        auto* b = new QPushButton(text, this);
        b->setToolTip(hint);
        fit_button_to_text(b);
        top->addWidget(b);
        return b;
    };
    treeopenbtn = button(QStringLiteral("開く"), QStringLiteral("テンプレートツリーを開く"));
    treesavebtn = button(QStringLiteral("保存"), QStringLiteral("テンプレートツリーとして保存"));
    treeaddbtn = button(QStringLiteral("追加"), QStringLiteral("同レベルにフォルダ追加"));
    treeaddchildbtn = button(QStringLiteral("下位"), QStringLiteral("下位レベルにフォルダ追加"));
    treecutbtn = button(QStringLiteral("切取"), QStringLiteral("切り取り"));
    treecopybtn = button(QStringLiteral("ｺﾋﾟｰ"), QStringLiteral("コピー"));
    treepastebtn = button(QStringLiteral("貼付"), QStringLiteral("貼り付け"));
    treerenamebtn = button(QStringLiteral("名称"), QStringLiteral("フォルダの名称変更"));
    treedeletebtn = button(QStringLiteral("削除"), QStringLiteral("フォルダ削除"));
    treemodorubtn = button(QStringLiteral("戻る"), QStringLiteral("戻る"));
    treehensyuubtn = button(QStringLiteral("ツリー編集開始"), QStringLiteral("ツリー編集開始"));
    // The button text doubles as the state that yousikiButtonClick toggles, so a stored style
    // other than 様式Ｂ is shown as 様式Ａ.
    yousikiButton = button(st().tree.yousiki == QStringLiteral("様式Ｂ") ? QStringLiteral("様式Ｂ") : QStringLiteral("様式Ａ"),
                           QString());
    kousyulevelPanel = new QWidget(this);
    auto* kl = new QHBoxLayout(kousyulevelPanel);
    kl->setContentsMargins(0, 0, 0, 0);
    kl->addWidget(new QLabel(QStringLiteral("工種ﾚﾍﾞﾙ"), kousyulevelPanel));
    kousyuspinedit = new QSpinBox(kousyulevelPanel);
    // The range reaches below 1 on purpose of the check in kousyuspineditChange: stepping from 1
    // to 0 gets through, is explained in a box and put back to 1. The start value is set before
    // the signal is connected, so it triggers no redraw.
    kousyuspinedit->setRange(-1, 99);
    kousyuspinedit->setValue(st().tree.kousyulevel);
    kl->addWidget(kousyuspinedit);
    top->addWidget(kousyulevelPanel);
    helpbtn = button(QStringLiteral("ヘルプ"), QString());
    v->addLayout(top);
    TV = new AlbumTreeView(this);
    // With a photo page present the wheel over the tree turns photo pages instead of scrolling.
    // The lambda keeps the bare pointer, so the page must live as long as this view is used.
    if (PhotoPage* page = host_.page) TV->wheelPages = [page](bool down) { page->wheelPage(down); };
    TV->setHeaderHidden(true);
    TV->setDragEnabled(true);
    TV->setAcceptDrops(true);
    TV->setDragDropMode(QAbstractItemView::DragDrop);
    v->addWidget(TV);
    auto* lower = new WrapLayout(nullptr, 3);
    downtreebtn = new QPushButton(QStringLiteral("フォルダを下へ移動"), this);
    uptreebtn = new QPushButton(QStringLiteral("フォルダを上へ移動"), this);
    lower->addWidget(downtreebtn);
    lower->addWidget(uptreebtn);
    v->addLayout(lower);
    treePopupMenu = new QMenu(this);
    treePopupMenu->addAction(QStringLiteral("追加（同レベルに）"), this, &TtreeForm::addSameLevel);
    treePopupMenu->addAction(QStringLiteral("追加（下位レベルに）"), this, &TtreeForm::addLowerLevel);
    // The commands act on the model's selected node, so syncSelection goes before each of them to
    // take over the view's current item.
    treePopupMenu->addAction(QStringLiteral("切り取り"), this, [this] { syncSelection(); commands.cut(); });
    treePopupMenu->addAction(QStringLiteral("コピー"), this, [this] { syncSelection(); commands.copy(); });
    treePopupMenu->addAction(QStringLiteral("貼り付け"), this, [this] {
        syncSelection();
        commands.paste();
        treeUpdatedisplay();
    });
    treePopupMenu->addAction(QStringLiteral("名称変更"), this, &TtreeForm::renameSelected);
    treePopupMenu->addAction(QStringLiteral("削除"), this, &TtreeForm::deleteSelected);
    treePopupMenu->addAction(QStringLiteral("すべて削除"), this, &TtreeForm::allDeletePopup);
    treepopupTimer.setSingleShot(true);
    treepopupTimer.setInterval(300);
    connect(&treepopupTimer, &QTimer::timeout, this, [this] {
        plat::guarded(11359, [&] {
            // The mode is looked at again when the timer fires, because editing may have ended in
            // the 300 ms since the press. The menu opens 20 pixels right of the pressed point.
            if (editMode()) treePopupMenu->popup(TV->viewport()->mapToGlobal(treepopup + QPoint(20, 0)));
        });
    });
    kousyuspineditChangetimer.setSingleShot(true);
    kousyuspineditChangetimer.setInterval(1000);
    connect(&kousyuspineditChangetimer, &QTimer::timeout, this, [this] { kousyuspinedit->setEnabled(true); });
    TV->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(TV, &QWidget::customContextMenuRequested, this, &TtreeForm::rightPress);
    TV->viewport()->installEventFilter(this);
    setEditButtons(false);

    connect(treeopenbtn, &QPushButton::clicked, this, [this] { plat::guarded(11352, [&] { treeopenbtnClick(); }); });
    connect(treesavebtn, &QPushButton::clicked, this, [this] { plat::guarded(11350, [&] { treesavebtnClick(); }); });
    connect(yousikiButton, &QPushButton::clicked, this, &TtreeForm::yousikiButtonClick);
    connect(kousyuspinedit, &QSpinBox::valueChanged, this, &TtreeForm::kousyuspineditChange);
    connect(helpbtn, &QPushButton::clicked, this, [this] {
        if (host_.program) host_.program->openHelp(513);
    });
    // A click covers the left button and the keyboard; the right button produces no click and is
    // caught in eventFilter.
    connect(treehensyuubtn, &QPushButton::clicked, this, [this] { treehensyuubtnMouseDown(Qt::LeftButton); });
    treehensyuubtn->installEventFilter(this);
    // 戻る: the guide hears that its entry 34 was met, then 通常入力 of the main window runs.
    connect(treemodorubtn, &QPushButton::clicked, this, [this] {
        if (host_.program) host_.program->closeGuide(34);
        if (host_.pressNormalInput) host_.pressNormalInput();
        else leaveEditMode();
    });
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
    // A folder chosen here: the screens showing the selection (the thumbnail pane) follow.
    connect(TV, &QTreeWidget::currentItemChanged, this, [this] {
        // The selection is compared before and after, so a current item that stands for the
        // already selected node does not make the other screens redraw.
        const TreeNode* before = st().tree.selected;
        syncSelection();
        showNodePictures();
        if (st().tree.selected != before) host_.work->showSelection(this);
    });
    connect(TV, &AlbumTreeView::nodeDropped, this, &TtreeForm::dropOnTree);
    // A folder opened or closed in the view shows its open or closed picture at once.
    connect(TV, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* it) {
        // The model has to learn of the change, since the next redraw sets each item's expansion
        // from its node and would undo what the user opened.
        if (TreeNode* n = nodeOfItem(it)) n->expanded = true;
        showNodePictures();
    });
    connect(TV, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* it) {
        if (TreeNode* n = nodeOfItem(it)) n->expanded = false;
        showNodePictures();
    });
}

TtreeForm::~TtreeForm() = default;

LedgerState& TtreeForm::st() const { return host_.work->st(); }

// Passing this window as the source keeps its own photosChanged handler from reacting.
void TtreeForm::tellOthers() { host_.work->showPhotos(this); }

// The mode is one number in the ledger state, shared with the other screens: 1 is tree editing, 2
// normal input, and 8 a running 並替２, which eventFilter refuses to disturb.
bool TtreeForm::editMode() const { return st().gamenstyleno == 1; }

// Shows the editing buttons or hides them, then tells listeners. With flagsinhousiki set, the
// start and style buttons appear outside editing and the level box during it. Without the flag
// those two buttons stay hidden, and the level box is shown outside editing and left as it is when
// editing starts.
void TtreeForm::setEditButtons(bool on) {
    for (QPushButton* b : {treeopenbtn, treesavebtn, treeaddbtn, treeaddchildbtn, treecutbtn, treecopybtn, treepastebtn,
                           treerenamebtn, treedeletebtn, treemodorubtn, uptreebtn, downtreebtn})
        b->setVisible(on);
    const bool sinhousiki = st().tree.flagsinhousiki;
    treehensyuubtn->setVisible(!on && sinhousiki);
    yousikiButton->setVisible(!on && sinhousiki);
    if (sinhousiki) kousyulevelPanel->setVisible(on);
    else if (!on) kousyulevelPanel->setVisible(true);
    emit editButtonsShown(on);
}

// These two switch the buttons alone; the mode number stays as it is, unlike in enterEditMode and
// leaveEditMode.
void TtreeForm::change_to_editmode() { setEditButtons(true); }
void TtreeForm::change_to_non_editmode() { setEditButtons(false); }

// Finds the item's position and takes the node at the same preorder index. A null item matches
// none and gives null. After nodes were added or removed the result is meaningless until the
// redraw.
TreeNode* TtreeForm::nodeOfItem(QTreeWidgetItem* item) const {
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i] == item) return st().tree.nodeAt(static_cast<int>(i));
    return nullptr;
}

QTreeWidgetItem* TtreeForm::itemOfNode(const TreeNode* node) const {
    const int i = st().tree.absoluteIndex(node);
    return i >= 0 && i < static_cast<int>(items_.size()) ? items_[static_cast<size_t>(i)] : nullptr;
}

TreeNode* TtreeForm::selectedNode() const { return st().tree.selected; }

// The model is set before the view. When setCurrentItem then fires currentItemChanged, the handler
// finds the selection unchanged and does not announce it to the other screens. A node without an
// item leaves the view's current item alone.
void TtreeForm::selectNode(TreeNode* node) {
    st().tree.selected = node;
    if (QTreeWidgetItem* it = itemOfNode(node)) TV->setCurrentItem(it);
}

// With no current item in the view the model keeps its selection; it is not cleared.
void TtreeForm::syncSelection() {
    if (TreeNode* n = nodeOfItem(TV->currentItem())) st().tree.selected = n;
}

// Refreshes the icons without touching the items or texts, which makes it fit for use inside the
// view's own signals. Without a source for the template tree's width, 0 is passed.
void TtreeForm::showNodePictures() {
    AlbumTree& tree = st().tree;
    tree.setPictures(host_.svc && host_.svc->templateTreeWidth ? host_.svc->templateTreeWidth() : 0);
    showPictures(tree, items_);
}

void TtreeForm::treeUpdatedisplay() {
    AlbumTree& tree = st().tree;
    // A visible window squeezed to under 10 pixels has nothing to show and skips the work; a
    // hidden one is still updated, so it is current when it appears.
    if (width() < 10 && isVisible()) return;
    TreeNode* keep = tree.selected;
    tree.treeUpdatedisplay(*host_.svc);
    // Rebuilding and expanding items would otherwise fire the selection and expansion handlers on
    // a half-filled view, and these would change the model.
    QSignalBlocker block(TV);
    fillView(TV, tree, items_);
    // The selection from before the model's own redraw is put back, provided its node is still in
    // the tree. Code that deletes the selected node must therefore clear the selection before
    // calling here.
    if (keep && tree.absoluteIndex(keep) >= 0) tree.selected = keep;
    if (QTreeWidgetItem* it = itemOfNode(tree.selected)) TV->setCurrentItem(it);
}

// The scratch copy of the tree: enterEditMode writes it, and leaveEditMode reads it back when the
// edits are dropped.
QString TtreeForm::kariTree() const { return host_.scratchFolder + QStringLiteral("/kari.tree"); }

void TtreeForm::treehensyuubtnMouseDown(Qt::MouseButton button) {
    // editModeEntered goes out after a successful entry only; a cancelled layout dialog or a
    // failed check stays silent.
    plat::reportFailures([&] {
        if (editMode() || !enterEditMode(button)) return;
        emit editModeEntered();
    });
}

// Saves the page and the tree first, then asks and checks, and switches the mode last. A false
// return up to that point leaves the mode and the buttons as they were.
bool TtreeForm::enterEditMode(Qt::MouseButton button) {
    if (editMode()) return false;
    if (host_.page) host_.page->gokupanel_visible_false(true);
    tree_logg(st().tree, QStringLiteral("photobtn2MouseDown start"), false, *host_.svc);
    // Taken before guide 12 is closed, because the choice of the tree-edit guide at the end
    // depends on which guide was up when the button was pressed.
    const int guideBefore = host_.guideNumber ? host_.guideNumber() : 0;
    if (host_.program) host_.program->closeGuide(12);
    if (host_.savePhotoPage) host_.savePhotoPage();
    QDir().mkpath(host_.scratchFolder);
    // The copy has to be made before any edit; it is what leaveEditMode falls back to.
    write_tree_file(st().tree, kariTree(), true, *host_.svc);
    // A layout dialog closed without OK leaves the style as it was.
    if (button == Qt::RightButton && (!host_.chooseEditLayout || !host_.chooseEditLayout())) return false;
    if (!st().tree.markIdnos()) {
        host_.svc->box(QStringLiteral("error #3933"));
        return false;
    }
    // Adds up the list sizes of all nodes that have data: lists of 3, 0 and 2 give 5. The sum is
    // taken once on entry, and treeopenbtnClick refuses to replace the tree unless it is 0.
    treeeditphotocount = 0;
    for (TreeNode* n : st().tree.preorder())
        if (n->data) treeeditphotocount += int(n->data->alist.size());
    st().gamenstyleno = 1;
    st().tree.kousyulevel = 2;
    {
        // Blocked, since kousyuspineditChange would otherwise lock the box for a second, redraw
        // and notify the other screens.
        QSignalBlocker b(kousyuspinedit);
        kousyuspinedit->setValue(2);
    }
    setEditButtons(true);
    if (host_.page) host_.page->disableModoru();
    tree_logg(st().tree, QStringLiteral("photobtn2MouseDown finished"), false, *host_.svc);
    // The tree-edit guide: its second part when the guide that led here was up.
    if (host_.program) host_.program->showGuideOnce(guideBefore == 32 ? 42 : 40);
    return true;
}

// Returns true when the window is out of edit mode, including when it was never in it, and false
// when editing goes on. The optional flag lets the caller tell a refused folder name from a user
// who chose to continue editing.
bool TtreeForm::leaveEditMode(bool* folderNameRefused) {
    if (folderNameRefused) *folderNameRefused = false;
    if (!editMode()) return true;
    AlbumTree& tree = st().tree;
    const int tw = host_.templateTreeWidth ? host_.templateTreeWidth() : 0;
    bool restored = false;
    // The level names are checked just for a tree with flagsinhousiki and while the template tree
    // is wider than 200 pixels. A result below 0 means that no bad name was found; otherwise it is
    // the index of the folder to show.
    if (tw > 200 && tree.flagsinhousiki) {
        const int bad = first_bad_level_name(tree, *host_.svc);
        if (bad >= 0) {
            selectNode(tree.nodeAt(bad));
            const OneAtATime one(dialog_kind<TtreemodoruDlg>());
            if (one.another()) host_.svc->box(QStringLiteral("error #8543"));
            TtreemodoruDlg dlg(this);
            if (host_.program) host_.program->execDialog(dlg);
            else dlg.exec();
            // The first choice goes back to editing. Any other gives up the edits: the tree is
            // emptied and read again from the scratch copy.
            if (dlg.itemIndex() == 0) return false;
            tree.clear();
            read_tree_file(tree, kariTree(), true, *host_.svc);
            restored = true;
        }
    }
    if (!check_all_folder_names(tree, *host_.svc)) {
        // Brings the view to the node that the check left selected.
        selectNode(tree.selected);
        if (folderNameRefused) *folderNameRefused = true;
        return false;
    }
    // Entries still on the open page go into the records before the renumbering works on those
    // records.
    if (host_.savePhotoPage) host_.savePhotoPage();
    // Carries the edited tree over to the photo records. A restored tree skips this, as there are
    // no edits left to carry over.
    if (!restored) tree.renumber_sdata_kousyuno(st().photos, *host_.svc);
    // The mode changes before the redraw and the notice, so whatever asks for it from here on
    // already sees normal input.
    st().gamenstyleno = 2;
    setEditButtons(false);
    treeUpdatedisplay();
    tellOthers();
    if (host_.flageditt) host_.flageditt();
    return true;
}

// Asks until the name is accepted or the dialog is cancelled; an empty result means cancelled, and
// the callers then add nothing. check_folder_name returns true for a refusal and fills the
// message. Each round opens a fresh dialog.
QString TtreeForm::nameDialog(int lower) {
    for (;;) {
        // The guard lives for one round, so the dialog of the previous round does not count as
        // another one. If one of the same kind is open elsewhere, that is reported and this one
        // opens all the same.
        const OneAtATime one(dialog_kind<TnodenameinputDlg>());
        if (one.another()) host_.svc->box(lower ? QStringLiteral("error #322-3") : QStringLiteral("error #322-2"));
        TnodenameinputDlg dlg(this);
        dlg.flaglowerlevel = lower;
        const bool ok = (host_.program ? host_.program->execDialog(dlg) : dlg.exec()) == QDialog::Accepted;
        if (!ok) return QString();
        const QString name = convert_zenhan(trim_spaces(dlg.edit1->text()));
        QString msg;
        if (!st().tree.check_folder_name(name, *host_.svc, &msg)) return name;
        host_.program->dialogs().information(msg);
    }
}

void TtreeForm::addSameLevel() {
    syncSelection();
    const QString name = nameDialog(0);
    if (name.isEmpty()) return;
    st().tree.add_tree_node_samelevel(name);
    treeUpdatedisplay();
}

void TtreeForm::addLowerLevel() {
    syncSelection();
    // A lower folder needs a parent, so without a selection the name is not even asked for;
    // addSameLevel has no such condition.
    if (!st().tree.selected) return;
    const QString name = nameDialog(1);
    if (name.isEmpty()) return;
    st().tree.add_tree_node_lowerlevel(name, true);
    treeUpdatedisplay();
}

void TtreeForm::renameSelected() {
    plat::guarded(11363, [&] {
        syncSelection();
        AlbumTree& tree = st().tree;
        TreeNode* node = tree.selected;
        if (!node) return;
        const LedgerServices& svc = *host_.svc;
        const OneAtATime one(dialog_kind<Tnoderenamedlg>());
        if (one.another()) svc.box(QStringLiteral("error #21215"));
        Tnoderenamedlg dlg(svc.strip(node->text),
                           [&](const QString& name) {
                               if (!rename_accepts(node, name, tree.flagsinhousiki, svc)) return false;
                               QString msg;
                               if (tree.check_folder_name(convert_zenhan(name), svc, &msg)) {
                                   host_.program->dialogs().information(msg);
                                   return false;
                               }
                               return true;
                           },
                           this);
        const bool ok = (host_.program ? host_.program->execDialog(dlg) : dlg.exec()) == QDialog::Accepted;
        if (!ok) return;
        const QString before = node->text;
        QString why;
        // The name as a new folder would take it: half-width letters and digits.
        if (!tree.setNodeText(node, convert_zenhan(dlg.newName), &why)) {
            host_.program->dialogs().information(why);
            return;
        }
        // Both values go into one arg call, so a "%2" typed in the old name is not taken for a
        // placeholder.
        svc.trace(QStringLiteral("名称変更されました %1 → %2").arg(before, node->text));
        treeUpdatedisplay();
    });
}

void TtreeForm::deleteSelected() {
    syncSelection();
    AlbumTree& tree = st().tree;
    if (!tree.selected) return;
    if (tree.delete_tree_node(tree.selected, false, false, *host_.svc)) {
        // The node is gone, and treeUpdatedisplay would otherwise start from a pointer to it.
        tree.selected = nullptr;
        treeUpdatedisplay();
    }
}

void TtreeForm::dropOnTree(QTreeWidgetItem* target, bool fromTemplate) {
    // Only with the template tree beside the album tree.
    if (!editMode() || (host_.templateTreeWidth && host_.templateTreeWidth() < 20)) return;
    // The current item is the dragged folder for a drag within this tree, while the drop target
    // arrives separately and may be null.
    syncSelection();
    tree_logg(st().tree, QStringLiteral("dragdrop start"), false, *host_.svc);
    // A drop from the template tree is handled like one with Ctrl. For a drag within the album
    // tree, the Ctrl state is the one eventFilter noted at the press, not the one at the drop.
    commands.drop(nodeOfItem(target), fromTemplate, flagssctrl_ || fromTemplate);
    treeUpdatedisplay();
    tree_logg(st().tree, QStringLiteral("dragdrop finishted"), false, *host_.svc);
}

// Selects the folder under the pointer in every mode, so the menu acts on what was pressed.
// Another press before the 300 ms are over moves the position and starts the wait again.
void TtreeForm::rightPress(QPoint pos) {
    if (QTreeWidgetItem* it = TV->itemAt(pos)) {
        TV->setCurrentItem(it);
        syncSelection();
    }
    if (!editMode()) return;
    treepopup = pos;
    treepopupTimer.start();
}

void AlbumTreeView::wheelEvent(QWheelEvent* e) {
    if (!wheelPages) {
        QTreeWidget::wheelEvent(e);
        return;
    }
    // A negative delta means wheel down: -120 calls wheelPages(true). A purely horizontal movement
    // turns no page, but is accepted too and does not scroll the tree.
    if (e->angleDelta().y() != 0) wheelPages(e->angleDelta().y() < 0);
    e->accept();
}

bool TtreeForm::eventFilter(QObject* o, QEvent* e) {
    // ツリー編集開始 takes a press of any button; the right one asks for the layout first.
    if (o == treehensyuubtn && e->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(e)->button() == Qt::RightButton) {
        treehensyuubtnMouseDown(Qt::RightButton);
        return true;
    }
    if (o == TV->viewport() && e->type() == QEvent::MouseButtonPress) {
        // During 並替２ the press is swallowed after the message, so the view does not change folder
        // while the program returns to normal input.
        if (st().gamenstyleno == 8) {
            host_.program->dialogs().information(QStringLiteral("並替２を実行中はこの操作は無効です。\rツリー内の別のフォルダについて連続して並替２を実行することはできません。\r通常入力状態に戻します。"));
            if (host_.pressNormalInput) host_.pressNormalInput();
            return true;
        }
        if (host_.page) host_.page->gokupanel_visible_false(true);
        tree_logg(st().tree, QStringLiteral("mousedown start"), false, *host_.svc);
        if (!st().tree.isEmpty()) {
            // The redraw runs before the view handles the press. As fillView keeps the items of an
            // unchanged shape, the press still meets the item the user aimed at.
            plat::reportFailures([this] { treeUpdatedisplay(); });
            host_.work->showSelection(this);
        }
        const auto* me = static_cast<QMouseEvent*>(e);
        // Kept for dropOnTree, which runs later and needs to know how the drag began.
        flagssctrl_ = me->modifiers() & Qt::ControlModifier;
        if (flagssctrl_) {
            syncSelection();
            if (st().tree.selected) st().tree.copy_tree_to_copybuffer(*host_.svc);
        }
        tree_logg(st().tree, QStringLiteral("mousedown end"), false, *host_.svc);
    }
    return QWidget::eventFilter(o, e);
}

// Replaces the whole album tree by a template file. The file's type and existence are checked
// first and the user is asked about folders that would be lost; until the read at the end the tree
// is unchanged.
bool TtreeForm::treeopenbtnClick() {
    if (treeeditphotocount != 0) {
        host_.program->dialogs().information(QStringLiteral(
            "ツリーの中のいずれかに写真が関連付けられていますので、この操作は無効です。\r＜写真データ入力＞サブ画面で大分類・写真区分・工種・種別・細別の入力箇所に\r何もデータが入力されていない段階で、ツリー編集状態に入れば、この操作は受付\rられます。"));
        return false;
    }
    const QString file = host_.chooseOpenFile
                             ? host_.chooseOpenFile(host_.templateFolder)
                             : open_file_name(this, QString(), host_.templateFolder,
                                                            QStringLiteral("ツリー( .tree ) (*.tree)"));
    if (file.isEmpty()) return false;
    if (QFileInfo(file).suffix().toLower() != QStringLiteral("tree")) {
        host_.program->dialogs().information(QStringLiteral("拡張子が.tree以外のファイル名は受け付けません。"));
        return false;
    }
    // When the file is not found, connect gets one chance to make its location reachable, and the
    // file is then looked for again. Either step failing ends with the message.
    if (!QFileInfo::exists(file) && (!host_.svc->connect(file) || !QFileInfo::exists(file))) {
        host_.program->dialogs().information(QStringLiteral("下記のファイルが見つかりません。 \r   ") + file);
        return false;
    }
    // The folders of the tree the file does not hold go: said first.
    const QStringList dropped = folders_not_in_tree_file(st().tree, file, *host_.svc);
    if (!dropped.isEmpty() && !host_.program->dialogs().yesNo(tree_replace_question(dropped))) return false;
    const bool ok = read_tree_file(st().tree, file, true, *host_.svc);
    treeUpdatedisplay();
    return ok;
}

bool TtreeForm::treesavebtnClick() {
    AlbumTree& tree = st().tree;
    if (tree.isEmpty()) {
        host_.program->dialogs().information(QStringLiteral("保存すべきデータが何もなりません。"));
        return false;
    }
    QString file = host_.chooseSaveFile ? host_.chooseSaveFile(host_.templateFolder)
                                        : save_file_name(this, QString(), host_.templateFolder,
                                                                       QStringLiteral("ツリー（ .tree ） (*.tree)"));
    if (file.isEmpty()) return false;
    // Runs before the checks below, so they see the final name: "A" becomes "A.tree", while
    // "a.TREE" stays as it is.
    if (!file.toLower().endsWith(QStringLiteral(".tree"))) file += QStringLiteral(".tree");
    const QFileInfo fi(file);
    // Built-in template names are refused in the template folder alone; the same name in another
    // folder may be written.
    if (isBuiltinTemplateTree(fi.fileName()) &&
        fi.absolutePath() == QFileInfo(host_.templateFolder).absoluteFilePath()) {
        host_.program->dialogs().information(QStringLiteral("ここには上書き保存できません。"));
        return false;
    }
    if (fi.exists() && !host_.program->dialogs().yesNo(QStringLiteral("このファイルは既に存在します。上書き保存しますか？"))) return false;
    write_tree_file(tree, file, false, *host_.svc);
    return true;
}

void TtreeForm::yousikiButtonClick() {
    const QString next = yousikiButton->text() == QStringLiteral("様式Ａ") ? QStringLiteral("様式Ｂ") : QStringLiteral("様式Ａ");
    yousikiButton->setText(next);
    fit_button_to_text(yousikiButton);
    st().tree.yousiki = next;
    treeUpdatedisplay();
    if (host_.writeSetting) host_.writeSetting(QStringLiteral("ツリー"), QStringLiteral("様式"), next);
}

void TtreeForm::kousyuspineditChange(int value) {
    // Changes within a second of the last one are ignored. The box is also disabled for that time,
    // which keeps a held arrow from running through the levels with a redraw for each.
    if (kousyuspineditChangetimer.isActive()) return;
    kousyuspineditChangetimer.start();
    kousyuspinedit->setEnabled(false);
    if (value < 1) {
        host_.program->dialogs().information(QStringLiteral("０以下にしてはいけません。"));
        // The message may stay open longer than the one-second lock. Once the lock has ended,
        // setting 1 without the block would run this method again from within itself.
        QSignalBlocker b(kousyuspinedit);
        kousyuspinedit->setValue(1);
        value = 1;
    }
    st().tree.kousyulevel = value;
    treeUpdatedisplay();
    tellOthers();
}

void TtreeForm::allDeletePopup() {
    const auto ask = [this](const QString& q) { return host_.program->dialogs().yesNo(q); };
    if (!ask(QStringLiteral("今＜ツリー＞サブ画面に表示されているツリーすべて削除しますがよろしいですか？"))) return;
    if (!ask(QStringLiteral("今＜ツリー＞サブ画面に表示されているツリーすべて削除しますが本当によろしいですか？"))) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    AlbumTree& tree = st().tree;
    // Clearing frees the nodes, so the selection must not outlive them, and the waiting expansion
    // flags belonged to the old tree. All three steps come before the redraw.
    tree.clear();
    tree.selected = nullptr;
    tree.pendingexpandflags.clear();
    treeUpdatedisplay();
    QApplication::restoreOverrideCursor();
}

void TtreeForm::tuika_initialtree() {
    st().tree.tuika_initialtree(*host_.svc);
    treeUpdatedisplay();
    selectNode(st().tree.nodeAt(0));
}

void TtreeForm::tuika_demotree() {
    if (st().tree.tuika_demotree(*host_.svc)) treeUpdatedisplay();
}

// Builds the template window around a tree of its own. The album's tree is held by reference, to
// receive copied folders, and must outlive this window.
TmototreeForm::TmototreeForm(AlbumTree& albumTree, const LedgerServices& svc, QWidget* parent)
    : QWidget(parent), tree_(std::make_unique<AlbumTree>()), album_(albumTree), svc_(svc) {
    setObjectName(QStringLiteral("mototreeForm"));
    setWindowTitle(QStringLiteral("＜元ツリー＞サブ画面"));
    auto* v = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* copy = mototreecopybtn = new QPushButton(QStringLiteral("ｺﾋﾟｰ"), this);
    copy->setToolTip(QStringLiteral("コピー"));
    copy->setVisible(false);  // normal input
    auto* save = new QPushButton(QStringLiteral("保存"), this);
    save->setToolTip(QStringLiteral("テンプレートツリーとして保存"));
    mototreeopenbtn = new QPushButton(QStringLiteral("開く"), this);
    mototreeopenbtn->setToolTip(QStringLiteral("テンプレートツリーを開く"));
    helpPanel = new QPushButton(QStringLiteral("ヘルプ"), this);
    top->addWidget(mototreeopenbtn);
    top->addWidget(save);
    top->addWidget(copy);
    top->addWidget(helpPanel);
    top->addStretch();
    v->addLayout(top);
    motoTV = new AlbumTreeView(this);
    motoTV->fromTemplate = true;
    motoTV->setHeaderHidden(true);
    motoTV->setDragEnabled(true);
    // The template tree gives folders away but takes none; fromTemplate marks its drags so that
    // the album tree can tell them from its own.
    motoTV->setDragDropMode(QAbstractItemView::DragOnly);
    v->addWidget(motoTV);
    connect(copy, &QPushButton::clicked, this, &TmototreeForm::copySelected);
    connect(mototreeopenbtn, &QPushButton::clicked, this, [this] { plat::guarded(11354, [&] { open_mototree(); }); });
    connect(helpPanel, &QPushButton::clicked, this, [this] {
        if (openHelp) openHelp(16);
    });
    treePopupMenu2 = new QMenu(this);
    treePopupMenu2->addAction(QStringLiteral("コピー"), this, &TmototreeForm::copySelected);
    treepopupTimer2.setSingleShot(true);
    treepopupTimer2.setInterval(300);
    motoTV->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(motoTV, &QWidget::customContextMenuRequested, this, &TmototreeForm::rightPress);
    connect(save, &QPushButton::clicked, this, [this] {
        svc_.info(QStringLiteral("ここでは保存できません。\r＜ツリー＞サブ画面でツリーを編集した後、＜ツリー＞サブ画面で\r保存してください。\rそうして保存されたファイルは、この＜ツリー＞サブ画面でも開く\rことができます。"));
    });
    // A press on a node fills the copy buffer at once, so that a drag carries it.
    connect(motoTV, &QTreeWidget::itemPressed, this, [this](QTreeWidgetItem*, int) {
        // A right press is left out, because its menu has its own copy entry and the press alone
        // should not overwrite the copy buffer.
        if (!(QApplication::mouseButtons() & Qt::RightButton)) copySelected();
    });
    // The tree keeps what the view shows, for the next redraw, and the pictures follow at once.
    auto pictures = [this] {
        tree_->setTemplatePictures();
        showPictures(*tree_, items_);
    };
    connect(motoTV, &QTreeWidget::itemExpanded, this, [this, pictures](QTreeWidgetItem* it) {
        if (TreeNode* n = nodeOfItem(it)) n->expanded = true;
        pictures();
    });
    connect(motoTV, &QTreeWidget::itemCollapsed, this, [this, pictures](QTreeWidgetItem* it) {
        if (TreeNode* n = nodeOfItem(it)) n->expanded = false;
        pictures();
    });
    connect(motoTV, &QTreeWidget::currentItemChanged, this, [this, pictures](QTreeWidgetItem* it) {
        // When the view has no current item the tree keeps its last selection, which refresh then
        // shows again.
        if (TreeNode* n = nodeOfItem(it)) tree_->selected = n;
        pictures();
    });
    motoTV->viewport()->installEventFilter(this);
}

TreeNode* TmototreeForm::nodeOfItem(QTreeWidgetItem* item) const {
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i] == item) return tree_->nodeAt(static_cast<int>(i));
    return nullptr;
}

bool TmototreeForm::eventFilter(QObject* o, QEvent* e) {
    // Every press redraws the tree first; the view then takes the press.
    if (o == motoTV->viewport() && e->type() == QEvent::MouseButtonPress)
        plat::reportFailures([this] { refresh(); });
    return QWidget::eventFilter(o, e);
}

bool TmototreeForm::open(const QString& file, bool ask) {
    const bool ok = read_mototree_file(*tree_, file, ask, svc_);
    // Redraws after a failed read as well, so the view matches whatever the tree now holds.
    refresh();
    return ok;
}

// Like treeUpdatedisplay for the album tree: the model first, then the view with its signals
// blocked, then the selected item.
void TmototreeForm::refresh() {
    update_mototree_display(*tree_);
    const QSignalBlocker block(motoTV);
    fillView(motoTV, *tree_, items_);
    if (QTreeWidgetItem* it = tree_->selected ? itemOfIndex(tree_->absoluteIndex(tree_->selected)) : nullptr)
        motoTV->setCurrentItem(it);
}

QTreeWidgetItem* TmototreeForm::itemOfIndex(int i) const {
    return i >= 0 && i < static_cast<int>(items_.size()) ? items_[static_cast<size_t>(i)] : nullptr;
}

void TmototreeForm::setEditMode(bool on) { mototreecopybtn->setVisible(on); }

bool TmototreeForm::copySelected() {
    return plat::guarded(11366, [&] {
        QTreeWidgetItem* cur = motoTV->currentItem();
        int index = -1;
        // Searches by item to get the preorder index. With no current item the index stays -1 and
        // nothing is copied.
        for (size_t i = 0; i < items_.size(); ++i)
            if (items_[i] == cur) index = static_cast<int>(i);
        if (index < 0) return false;
        tree_->selected = tree_->nodeAt(index);
        if (!tree_->copy_tree_to_copybuffer(svc_)) return false;
        // The copy is made in the template's own tree first and then handed to the album's tree,
        // where paste and drop look for it. A failed copy returns earlier and leaves the album's
        // buffer as it was.
        album_.treecopybuffer = tree_->treecopybuffer;
        album_.treecopymode = 1;
        if (setCurrentLevel) setCurrentLevel(tree_->selected->level());
        return true;
    });
}

void TmototreeForm::rightPress(QPoint pos) {
    if (QTreeWidgetItem* it = motoTV->itemAt(pos)) motoTV->setCurrentItem(it);
    // The menu belongs to style 2, and a missing gamenstyle function counts as 2. In the other
    // styles a right press just selects; during editing the copy button is there instead.
    if ((gamenstyle ? gamenstyle() : 2) != 2) return;
    // The position is captured in the connection, so the old one has to go first; otherwise each
    // earlier right press would open the menu again at its own place.
    treepopupTimer2.disconnect();
    connect(&treepopupTimer2, &QTimer::timeout, this, [this, pos] {
        plat::guarded(11360, [&] { treePopupMenu2->popup(motoTV->viewport()->mapToGlobal(pos + QPoint(20, 0))); });
    });
    treepopupTimer2.start();
}

// Reads another template file after the same type and existence checks as treeopenbtnClick, but
// without a question about lost folders from here.
bool TmototreeForm::open_mototree() {
    const QString file = chooseOpenFile ? chooseOpenFile(templateFolder)
                                        : open_file_name(this, QString(), templateFolder,
                                                                       QStringLiteral("ツリー( .tree ) (*.tree)"));
    if (file.isEmpty()) return false;
    if (QFileInfo(file).suffix().toLower() != QStringLiteral("tree")) {
        svc_.info(QStringLiteral("拡張子が.tree以外のファイル名は受け付けません。"));
        return false;
    }
    if (!QFileInfo::exists(file) && (!svc_.connect(file) || !QFileInfo::exists(file))) {
        svc_.info(QStringLiteral("下記のファイルが見つかりません。 \r   ") + file);
        return false;
    }
    if (!open(file, true)) return false;
    // Remembered after a successful read only, so a file that failed never becomes the stored
    // choice. The key depends on mototreekind, giving kind 2 an entry of its own, and the value is
    // the bare file name without its folder.
    if (writeSetting)
        writeSetting(QStringLiteral("環境"),
                     mototreekind == 2 ? QStringLiteral("mototreefilename_kentiku") : QStringLiteral("mototreefilename"),
                     QFileInfo(file).fileName());
    return true;
}

}  // namespace t4
