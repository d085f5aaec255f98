/*
 * Keeps the folder tree of an album as nodes owned by their parent's child list, or by roots_ at
 * the top, and numbers the folders by their place in preorder. Photos refer to a folder by that
 * number, so an edit that shifts places needs markIdnos() before it and renumber_sdata_kousyuno()
 * after it. The flat order is cached and rebuilt on demand once a structural change has set
 * dirty_. Texts go out and come in as tab-indented lines, and treeUpdatedisplay() derives counts,
 * icons and captions from the nodes. A copied subtree waits in treecopybuffer as a flat list with
 * levels until it is pasted.
 */
#include "ledger/albumtree.h"

#include "common/paths.h"
#include "common/textutil.h"

#include "ledger/ledgerservices.h"
#include "ledger/ledgerstate.h"
#include "ledger/photorecord.h"
#include "platform/errorchain.h"
#include "platform/keptformats.h"

#include <algorithm>

namespace t4 {

// The order matters: tuika_demotree() finds the root's word here and takes the one after it for
// its new root.
const QStringList& daibunruiWords() {
    static const QStringList w = {QStringLiteral("工事"), QStringLiteral("測量"), QStringLiteral("調査"),
                                  QStringLiteral("地質"), QStringLiteral("広報"), QStringLiteral("設計"),
                                  QStringLiteral("その他")};
    return w;
}

// tuika_initialtree() makes one folder under its root for each of these, in this order.
const QStringList& syasinkubunList8() {
    static const QStringList w = {QStringLiteral("着手前及び完成写真"), QStringLiteral("施工状況写真"),
                                  QStringLiteral("安全管理写真"),       QStringLiteral("使用材料写真"),
                                  QStringLiteral("品質管理写真"),       QStringLiteral("出来形管理写真"),
                                  QStringLiteral("災害写真"),           QStringLiteral("その他")};
    return w;
}

// Same as the list of eight, with 施工体制写真 added in third place.
const QStringList& syasinkubunList9() {
    static const QStringList w = {QStringLiteral("着手前及び完成写真"), QStringLiteral("施工状況写真"),
                                  QStringLiteral("施工体制写真"),       QStringLiteral("安全管理写真"),
                                  QStringLiteral("使用材料写真"),       QStringLiteral("品質管理写真"),
                                  QStringLiteral("出来形管理写真"),     QStringLiteral("災害写真"),
                                  QStringLiteral("その他")};
    return w;
}

// An empty result means the text can be used; insertAt() and setNodeText() refuse the text on
// anything else.
QString nodeTextProblem(const QString& text, bool checkCharset) {
    const plat::Reaches reaches = {plat::Kept::treeText, plat::Kept::classificationPath, plat::Kept::treeCaption};
    return plat::unheldMessage(recordValueLabel(RecordValue::folder), plat::firstUnheld(text, reaches, checkCharset));
}

// A deep tree is taken apart from the bottom without recursion: a chain of 100000 levels would
// otherwise go as deep on the stack.
TreeNode::~TreeNode() {
    std::vector<std::unique_ptr<TreeNode>> pending = std::move(children_);
    while (!pending.empty()) {
        std::unique_ptr<TreeNode> n = std::move(pending.back());
        pending.pop_back();
        // The children leave n before n is destroyed at the end of the round, so its own
        // destructor finds an empty list and does not go deeper.
        for (auto& c : n->children_) pending.push_back(std::move(c));
        n->children_.clear();
    }
}

// A root has level 0. The walk up the parents costs one step per level, so loops over the whole
// tree that need levels are better served by levels().
int TreeNode::level() const {
    int l = 0;
    for (const TreeNode* p = parent_; p; p = p->parent_) ++l;
    return l;
}

AlbumTree::AlbumTree() = default;
AlbumTree::~AlbumTree() = default;
// Moving a tree moves the lists of owning pointers, while the nodes stay where they are on the
// heap, so the parent pointers and selected still point to the right nodes.
AlbumTree::AlbumTree(AlbumTree&&) noexcept = default;
AlbumTree& AlbumTree::operator=(AlbumTree&&) noexcept = default;

// Rebuilds the flat order when dirty_ is set. Code that adds, removes or moves nodes must set
// dirty_, or indexes will point to the wrong or deleted nodes. The returned reference is to the
// cache itself, so its contents change at the first call after an edit.
const std::vector<TreeNode*>& AlbumTree::preorder() const {
    if (dirty_) {
        order_.clear();
        levels_.clear();
        std::vector<std::pair<TreeNode*, int>> stack;
        // Pushed in reverse so that the first one is popped first. Roots A (with children B, C)
        // and D come out as A, B, C, D with levels 0, 1, 1, 0.
        for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) stack.emplace_back(it->get(), 0);
        while (!stack.empty()) {
            const auto [n, level] = stack.back();
            stack.pop_back();
            order_.push_back(n);
            levels_.push_back(level);
            for (auto it = n->children_.rbegin(); it != n->children_.rend(); ++it) stack.emplace_back(it->get(), level + 1);
        }
        dirty_ = false;
    }
    return order_;
}

const std::vector<int>& AlbumTree::levels() const {
    // Called for its side effect: the levels are rebuilt together with the order, entry for entry.
    preorder();
    return levels_;
}

int AlbumTree::count() const { return static_cast<int>(preorder().size()); }

TreeNode* AlbumTree::nodeAt(int index) const {
    const auto& o = preorder();
    return index >= 0 && index < static_cast<int>(o.size()) ? o[index] : nullptr;
}

// A linear search by address; -1 for a node that is not in this tree, null included.
int AlbumTree::absoluteIndex(const TreeNode* node) const {
    const auto& o = preorder();
    auto it = std::find(o.begin(), o.end(), node);
    return it == o.end() ? -1 : static_cast<int>(it - o.begin());
}

void AlbumTree::clear() {
    roots_.clear();
    // The node it pointed to has just been destroyed. pendingexpandflags is left as it is, so
    // flags set before a load still apply to the loaded tree.
    selected = nullptr;
    dirty_ = true;
}

std::vector<std::unique_ptr<TreeNode>>& AlbumTree::siblingsOf(TreeNode* node) {
    return node->parent_ ? node->parent_->children_ : roots_;
}

// The one place where edits make a node; loadTreeText() builds its own. The text is checked before
// anything changes, and the new node gets a fresh data record. A pos past the end is cut to the
// list size, so the largest size_t appends.
TreeNode* AlbumTree::insertAt(TreeNode* parent, size_t pos, const QString& text) {
    QString problem = nodeTextProblem(text);
    if (!problem.isEmpty()) plat::fail(problem + QStringLiteral(" (") + text + QLatin1Char(')'));
    auto node = std::make_unique<TreeNode>();
    node->text = text;
    node->data = std::make_unique<tnodeinfo>();
    node->parent_ = parent;
    auto& list = parent ? parent->children_ : roots_;
    // Taken before the move below empties the unique_ptr; the address stays the same in the list.
    TreeNode* raw = node.get();
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(std::min(pos, list.size())), std::move(node));
    dirty_ = true;
    return raw;
}

TreeNode* AlbumTree::addChild(TreeNode* parent, const QString& text) {
    return insertAt(parent, static_cast<size_t>(-1), text);
}

// before must be a node of this tree: its parent is read without a null check.
TreeNode* AlbumTree::insertBefore(TreeNode* before, const QString& text) {
    auto& sibs = siblingsOf(before);
    auto it = std::find_if(sibs.begin(), sibs.end(), [&](const auto& p) { return p.get() == before; });
    return insertAt(before->parent_, static_cast<size_t>(it - sibs.begin()), text);
}

// The new node goes to the end of the list, not right behind sibling: with A, B, C and sibling A
// the result is A, B, C, new. A null sibling means the top level.
TreeNode* AlbumTree::addSiblingAfterLast(TreeNode* sibling, const QString& text) {
    return insertAt(sibling ? sibling->parent_ : nullptr, static_cast<size_t>(-1), text);
}

void AlbumTree::removeNode(TreeNode* node) {
    if (!node) return;
    // Erasing destroys the whole subtree, so the selection is dropped first if it is node or lies
    // below it. Walking up from selected finds both cases.
    for (TreeNode* s = selected; s; s = s->parent_) {
        if (s == node) {
            selected = nullptr;
            break;
        }
    }
    auto& sibs = siblingsOf(node);
    sibs.erase(std::remove_if(sibs.begin(), sibs.end(), [&](const auto& p) { return p.get() == node; }),
               sibs.end());
    dirty_ = true;
}

// The places of the nodes do not change, so the cached order stays valid. The caption keeps the
// old name until treeUpdatedisplay() runs.
bool AlbumTree::setNodeText(TreeNode* node, const QString& text, QString* why) {
    QString problem = nodeTextProblem(text);
    if (!problem.isEmpty()) {
        if (why) *why = problem;
        return false;
    }
    node->text = text;
    return true;
}

// One line per folder in preorder, with as many tabs in front as its level; loadTreeText()
// rebuilds the parents from those tabs.
QStringList AlbumTree::treeText() const {
    QStringList out;
    const auto& o = preorder();
    out.reserve(static_cast<int>(o.size()));
    const auto& lv = levels();
    for (size_t i = 0; i < o.size(); ++i) out.append(QString(lv[i], QLatin1Char('\t')) + o[i]->text);
    return out;
}

namespace {

// Counts ASCII digits only; full-width digits and an empty text give false.
bool allDigits(QStringView s) {
    return !s.isEmpty() && std::all_of(s.begin(), s.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// The name without the count an older program's tree wrote after it: "(total-own)" in the
// album tree, " ( n )" in a template tree.
QStringView withoutShownCount(QStringView name) {
    // For "橋台 ( 12 )", 9 characters long, open is 2 and the middle part is 9 - 2 - 5 = 2
    // characters, "12", so "橋台" is left.
    if (name.endsWith(QStringLiteral(" )"))) {
        const qsizetype open = name.lastIndexOf(QStringLiteral(" ( "));
        if (open >= 0 && allDigits(name.mid(open + 3, name.size() - open - 5))) return name.left(open);
    }
    if (name.endsWith(u')')) {
        // "橋台(12-3)" loses its bracket, while "橋台(3)" keeps it, as there is no dash between two
        // numbers.
        const qsizetype open = name.lastIndexOf(u'(');
        const QStringView inside = open >= 0 ? name.mid(open + 1, name.size() - open - 2) : QStringView();
        const qsizetype dash = inside.indexOf(u'-');
        if (dash >= 0 && allDigits(inside.left(dash)) && allDigits(inside.mid(dash + 1))) return name.left(open);
    }
    return name;
}

}  // namespace

QString fitted_folder_names_message(const QString& file, const QStringList& changes) {
    QString m = QStringLiteral("「%1」のフォルダ名のうち、次の %2 個はそのままでは保存や電子納品で正しく扱えないため、"
                               "名前を変えて読み込みました。\r")
                    .arg(file, QString::number(changes.size()));
    // A long list is cut: the box must fit the screen.
    for (int i = 0; i < changes.size() && i < 8; ++i) m += QStringLiteral("　　") + changes[i] + QLatin1Char('\r');
    // With 10 changes, eight are listed and this line tells of the other 2.
    if (changes.size() > 8) m += QStringLiteral("　　…ほか %1 個\r").arg(changes.size() - 8);
    m += QStringLiteral("\r保存すると変えた名前で保存されます。名前はツリー編集で変えられます。");
    return m;
}

// Replaces the tree and returns one line for each name that had to be altered, so an empty list
// means all names were kept. A name that does not fit is altered here, where insertAt() would
// refuse it. Nothing is selected afterwards.
QStringList AlbumTree::loadTreeText(const QStringList& lines) {
    QStringList changes;
    clear();
    TreeNode* prev = nullptr;
    int prevLevel = -1;
    for (const QString& line : lines) {
        int level = 0;
        while (level < line.size() && line[level] == QLatin1Char('\t')) ++level;
        // A line can go at most one level below the line before it: after level 1, four tabs count
        // as level 2. The first line is always a root, since prevLevel starts at -1.
        level = std::min(level, prevLevel + 1);
        TreeNode* parent = prev;
        // Climbs from the previous node to the new parent. From level 3 to a line of level 1 it
        // takes three steps and ends at level 0; for a line one level deeper it takes none, and
        // prev is the parent.
        for (int l = prevLevel; l >= level && parent; --l) parent = parent->parent_;
        auto node = std::make_unique<TreeNode>();
        // A folder name of a file made elsewhere or before may hold the mark that joins 工種,
        // 種別 and 細別, end in what the tree shows as a count, or be blanks only: it is made one
        // that keeps its place in the path and reads back.
        const QStringView read = QStringView(line).mid(level);
        const QStringView name = withoutShownCount(read);
        node->text = plat::neutralise(name.toString(), {plat::Kept::classificationPath, plat::Kept::treeCaption});
        // Compared with the name after its count was cut, so dropping a count alone is not
        // reported as a change.
        if (node->text != name)
            changes << QStringLiteral("「%1」→「%2」").arg(read.toString(), node->text);
        node->parent_ = parent;
        prev = node.get();
        prevLevel = level;
        (parent ? parent->children_ : roots_).push_back(std::move(node));
    }
    dirty_ = true;
    return changes;
}

// Flags waiting in pendingexpandflags win over the nodes' own state. With "101", folders 0 and 2
// are open and 1 is closed, while folder 3 goes by its own flag.
bool AlbumTree::effectiveExpanded(int index) const {
    if (!pendingexpandflags.isEmpty()) {
        // Nodes past the end of a short string keep their own state.
        if (index < pendingexpandflags.size()) return pendingexpandflags[index] == QLatin1Char('1');
    }
    const TreeNode* n = nodeAt(index);
    return n && n->expanded;
}

// Works in a fixed order: expansion comes before the pictures, which depend on it, and counts
// before the captions, which show them. The waiting flags are cleared at the end, once they are in
// the nodes; an empty tree returns earlier and keeps them for later.
void AlbumTree::treeUpdatedisplay(const LedgerServices& svc) {
    if (isEmpty()) return;
    const auto& o = preorder();
    const auto& lv = levels();
    // Photos of each node with its descendants, summed from the last node up: one pass.
    std::vector<int> parentOf(o.size(), -1), chain;
    for (size_t i = 0; i < o.size(); ++i) {
        // chain holds the indexes from the root down to the last node. Cutting it to the node's
        // level leaves its ancestors: for levels 0, 1, 2, 1 the fourth node cuts it to one entry,
        // and its parent is node 0.
        chain.resize(static_cast<size_t>(lv[i]));
        if (lv[i] > 0) parentOf[i] = chain.back();
        chain.push_back(static_cast<int>(i));
    }
    std::vector<int> total(o.size(), 0);
    // Descendants come after their ancestors in preorder, so going backwards a total is complete
    // before it is added to the parent. Own photos 1, 2, 3, 4 with levels 0, 1, 2, 1 give totals
    // 10, 5, 3, 4.
    for (size_t i = o.size(); i-- > 0;) {
        if (o[i]->data) total[i] += static_cast<int>(o[i]->data->alist.size());
        if (parentOf[i] >= 0) total[static_cast<size_t>(parentOf[i])] += total[i];
    }
    for (size_t i = 0; i < o.size(); ++i) {
        if (!o[i]->data) continue;
        o[i]->data->countt = total[i];
        o[i]->data->flaghasdata = total[i] > 0;
    }
    for (int i = 0; i < static_cast<int>(o.size()); ++i) o[i]->expanded = effectiveExpanded(i);
    setPictures(svc.templateTreeWidth ? svc.templateTreeWidth() : 0);
    for (size_t i = 0; i < o.size(); ++i) {
        TreeNode* n = o[i];
        n->caption = svc.strip(n->text);
        // Two photos of its own and three in subfolders show as "(5-2)"; a folder without photos
        // in it or below it shows its name alone. withoutShownCount() removes this form when a
        // tree is read.
        if (n->data && (n->data->countt > 0 || !n->data->alist.isEmpty()))
            n->caption += QStringLiteral("(%1-%2)").arg(n->data->countt).arg(n->data->alist.size());
    }
    pendingexpandflags.clear();
    if (!selected) selected = o.front();
}

void AlbumTree::setPictures(int templateTreeWidth) {
    const bool plainIcons = !flagsinhousiki || yousiki == QStringLiteral("様式Ｂ") || templateTreeWidth >= 10;
    const auto& o = preorder();
    const auto& lv = levels();
    for (size_t i = 0; i < o.size(); ++i) {
        TreeNode* n = o[i];
        const int level = lv[i];
        const bool open = n->hasChildren() && n->expanded;
        // The plain icons repeat after five levels, with a closed and an open one for each: level
        // 6 gives 2 + 2 = 4 closed and 5 open.
        if (plainIcons) n->imageIndex = (level % 5) * 2 + (open ? 3 : 2);
        else if (level <= 4) n->imageIndex = 12 + level;
        n->selectedIndex = (n == selected && open) ? 1 : 0;
    }
}

// The plain icons of setPictures(), whatever the style settings; a node without children is drawn
// closed even if its expanded flag is set.
void AlbumTree::setTemplatePictures() {
    const auto& o = preorder();
    const auto& lv = levels();
    for (size_t i = 0; i < o.size(); ++i) {
        TreeNode* n = o[i];
        const bool open = n->hasChildren() && n->expanded;
        n->imageIndex = (lv[i] % 5) * 2 + (open ? 3 : 2);
        n->selectedIndex = n == selected && open ? 1 : 0;
    }
}

// Gives the classification of folder noo from its ancestors. A negative number, as carried by a
// photo without a folder, returns an empty result without a message; a number past the end shows
// one.
AlbumTree::Kousyu AlbumTree::getkousyu_sub(int noo, const LedgerServices& svc) const {
    Kousyu k;
    if (noo < 0) return k;
    const TreeNode* node = nodeAt(noo);
    if (!node) {
        svc.box(QStringLiteral("error #0002"));
        return k;
    }
    if (flagsinhousiki) {
        QStringList path;
        int level = node->level();
        // level is counted down along with the climb instead of being worked out again. For 工事 /
        // 品質管理写真 / A / B / C the result is daibunrui 工事, syasinkubun 品質管理写真 and kousyu "A■B■C".
        for (const TreeNode* n = node; n; n = n->parent_, --level) {
            const QString t = svc.strip(n->text);
            if (level >= 2) path.prepend(t);
            else if (level == 1) {
                k.syasinkubun = t.contains(QStringLiteral("なし")) ? placeholder::bunrui : t;
                // Lets renumber_sdata_kousyuno() tell a folder with a 区分 above or at it from a
                // bare root, for which the photo's own kubun must stay.
                k.kubunSet = true;
            } else {
                k.daibunrui = t;
            }
        }
        k.kousyu = path.isEmpty() ? QStringLiteral("(工種・種別・細別未指定)") : path.join(QStringLiteral("■"));
        return k;
    }
    svc.box(QStringLiteral("error #3333 flagsinhousiki=trueだからここへは来ない筈 "));
    if (kousyulevel > 0) {
        QStringList path;
        for (const TreeNode* n = node; n; n = n->parent_) {
            path.prepend(svc.strip(n->text));
            // The climb stops after the ancestor at level kousyulevel - 1 is taken in: with
            // kousyulevel 2 the path starts at level 1 and leaves out the root.
            if (n->level() <= kousyulevel - 1) break;
        }
        k.kousyu = path.join(QStringLiteral("■"));
    }
    return k;
}

void AlbumTree::get_kousyu_syubetu_saibetu(int noo, QString& kousyu, QString& syubetu, QString& saibetu,
                                           const LedgerServices& svc) const {
    kousyu.clear();
    syubetu.clear();
    saibetu.clear();
    const TreeNode* node = nodeAt(noo);
    // Above level 2, getkousyu_sub() returns a "not specified" text instead of a path, which must
    // not end up in kousyu. The three results were cleared before, so they come back empty.
    if (noo < 0 || !node || (flagsinhousiki && node->level() < 2)) return;
    const QString path = getkousyu_sub(noo, svc).kousyu;
    if (path.isEmpty()) return;
    const QString sep = QStringLiteral("■");
    const int first = path.indexOf(sep);
    if (first < 0) {
        kousyu = path;
        return;
    }
    kousyu = path.left(first);
    const int second = path.indexOf(sep, first + 1);
    if (second < 0) {
        syubetu = path.mid(first + 1);
        return;
    }
    syubetu = path.mid(first + 1, second - first - 1);
    // Levels below the third stay joined in saibetu: "A■B■C■D" gives A, B and "C■D".
    saibetu = path.mid(second + 1);
}

// The full path from the root down, with the top two levels that getkousyu_sub() reports
// separately. A null node gives an empty string.
QString AlbumTree::make_kousyupath_of_node(const TreeNode* node, const LedgerServices& svc) const {
    QStringList parts;
    for (const TreeNode* n = node; n; n = n->parent_) parts.prepend(svc.strip(n->text));
    return parts.join(QStringLiteral("■"));
}

void AlbumTree::tuika_initialtree(const LedgerServices& svc) {
    TreeNode* root = addChild(nullptr, QStringLiteral("工事"));
    for (const QString& w : syasinkubunList8()) addChild(root, w);
    treeUpdatedisplay(svc);
    // Set after the refresh, which would only pick the first root, and only when nothing is
    // selected.
    selected = root;
}

// Needs exactly one root, named by one of the first six words. A root 測量 gets 調査 beside it. Below
// that comes one 区分 with 2 + 4 + 8 = 14 folders, named by their place, as in デモ細別121.
bool AlbumTree::tuika_demotree(const LedgerServices& svc) {
    if (isEmpty()) {
        svc.info(QStringLiteral("error #3333 操作ミスです。"));
        return false;
    }
    if (roots_.size() > 1) {
        svc.info(QStringLiteral("error #3334 操作ミスです。"));
        return false;
    }
    const QString name = svc.strip(roots_.front()->text);
    const int i = daibunruiWords().indexOf(name);
    if (i < 0 || i >= 6) {
        // No 大分類 follows this one: nothing to add the demonstration under.
        svc.info(QStringLiteral("error #3335 操作ミスです。"));
        return false;
    }
    TreeNode* root = addChild(nullptr, daibunruiWords()[i + 1]);
    TreeNode* kubun = addChild(root, QStringLiteral("デモ区分"));
    for (int x = 1; x <= 2; ++x) {
        TreeNode* kousyu = addChild(kubun, QStringLiteral("デモ工種%1").arg(x));
        for (int y = 1; y <= 2; ++y) {
            TreeNode* syubetu = addChild(kousyu, QStringLiteral("デモ種別%1%2").arg(x).arg(y));
            for (int z = 1; z <= 2; ++z) addChild(syubetu, QStringLiteral("デモ細別%1%2%3").arg(x).arg(y).arg(z));
        }
    }
    return true;
}

// Leaves the selection and the expansion alone, unlike the two functions below, which select the
// new node.
TreeNode* AlbumTree::add_tree_childnode(TreeNode* parent, const QString& text) {
    TreeNode* n = addChild(parent, text);
    return n;
}

TreeNode* AlbumTree::add_tree_node_samelevel(const QString& text) {
    return plat::guarded(11361, [&] {
        // With nothing selected the new folder joins the top level, and in an empty tree it
        // becomes the first root.
        TreeNode* anchor = selected ? selected : (roots_.empty() ? nullptr : roots_.back().get());
        TreeNode* n = addSiblingAfterLast(anchor, text);
        selected = n;
        return n;
    });
}

TreeNode* AlbumTree::add_tree_node_lowerlevel(const QString& text, bool expandParent) {
    return plat::guarded(11362, [&]() -> TreeNode* {
        // Without a selection there is no parent to go under, so null is returned, except in an
        // empty tree, where the folder becomes the root.
        if (!selected && !isEmpty()) return nullptr;
        TreeNode* parent = selected;
        TreeNode* n = addChild(parent, text);
        if (parent && expandParent) parent->expanded = true;
        selected = n;
        return n;
    });
}

// Either flag skips the photo check. If the check refuses, the user is told and the tree is
// unchanged.
bool AlbumTree::delete_tree_node(TreeNode* node, bool skipCheck, bool force, const LedgerServices& svc) {
    return plat::guarded(11364, [&] {
        if (!node) return false;
        if (!skipCheck && !force) {
            const int start = absoluteIndex(node);
            const int level = node->level();
            const auto& o = preorder();
            for (int i = start; i < static_cast<int>(o.size()); ++i) {
                // A subtree is one unbroken run in preorder, ending before the next node of the
                // same or a higher level. With levels 0, 1, 2, 1 and start 1, nodes 1 and 2 are
                // looked at.
                if (i > start && o[i]->level() <= level) break;
                if (o[i]->data && !o[i]->data->alist.isEmpty()) {
                    svc.info(QStringLiteral("このフォルダまたはこのフォルダのサブフォルダが写真を保有していますので、\rこのフォルダは削除できません。"));
                    return false;
                }
            }
        }
        removeNode(node);
        return true;
    });
}

// Finds the folder for a path of up to five names, adding what is absent, and returns its index,
// or -1 for an empty path. With A / B in the tree, the path A, B, C matches two levels and adds C,
// so added is 1. New folders shift the index of those behind them.
int AlbumTree::find_or_add_kousyupath(const QStringList& v0, int& added, const LedgerServices& svc) {
    QStringList v = v0;
    while (v.size() < 5) v.append(QString());
    added = 0;
    TreeNode* matched = nullptr;
    int i = 0;
    TreeNode* node = isEmpty() ? nullptr : roots_.front().get();
    // At depth i the siblings are tried one after another, and a match goes down to its first
    // child. The padding to five entries keeps v[i] in range, as a match at depth 4 returns.
    while (node && !v[i].isEmpty()) {
        const QString stripped = svc.strip(node->text);
        svc.trace(QStringLiteral("zzzzz#5  ") + QStringLiteral("%1 →　%2").arg(node->text, stripped));
        if (stripped == v[i]) {
            matched = node;
            if (i == 4) return absoluteIndex(node);
            node = node->children_.empty() ? nullptr : node->children_.front().get();
            ++i;
        } else {
            auto& sibs = siblingsOf(node);
            auto it = std::find_if(sibs.begin(), sibs.end(), [&](const auto& p) { return p.get() == node; });
            ++it;
            node = it == sibs.end() ? nullptr : it->get();
        }
    }
    TreeNode* last = matched;
    if (!matched) {
        // add_tree_node_samelevel() adds beside the selection, so the selection is moved to a root
        // first; otherwise the new top folder could land deep in the tree.
        if (!isEmpty()) selected = roots_.front().get();
        if (v[0].isEmpty()) return -1;
        last = add_tree_node_samelevel(v[0]);
        ++added;
        i = 1;
    }
    for (; i < 5 && !v[i].isEmpty(); ++i) {
        last = add_tree_childnode(last, v[i]);
        ++added;
    }
    return absoluteIndex(last);
}

// Returns true when the name has a problem, the reverse of check_all_folder_names(), which returns
// true when all names pass. The first problem found gives the message.
bool AlbumTree::check_folder_name(const QString& name, const LedgerServices& svc, QString* message) const {
    return plat::guarded(11370, [&] {
        QString msg;
        if (name.isEmpty()) {
            msg = QStringLiteral("フォルダーには必ず名前をつけて下さい。");
        } else {
            const QString forbidden = svc.findForbiddenChars ? svc.findForbiddenChars(name) : QString();
            if (!forbidden.isEmpty()) {
                msg = QStringLiteral("フォルダ名 ： ") + name + QStringLiteral("\r") +
                      QStringLiteral("このフォルダ名のうち、下記の文字はデジタル写真管理情報基準(案)で使用が禁止されている文字です。") +
                      QStringLiteral("\r") + QString(6, QLatin1Char(' ')) + forbidden;
            } else {
                // Checked for every format a folder name reaches: the tree, the work-type path,
                // the spreadsheet, PHOTO.XML.
                const QString problem = recordValueProblem(RecordValue::folder, name);
                if (!problem.isEmpty()) msg = QStringLiteral("フォルダ名 ： ") + name + QStringLiteral("\r") + problem;
            }
        }
        if (msg.isEmpty()) return false;
        if (message) *message = msg;
        return true;
    });
}

bool check_all_folder_names(AlbumTree& tree, const LedgerServices& svc) {
    return plat::guarded(11371, [&] {
        for (TreeNode* n : tree.preorder()) {
            QString msg;
            if (tree.check_folder_name(svc.strip(n->text), svc, &msg)) {
                // The first bad folder is left selected for the user to correct, and the rest are
                // not looked at.
                tree.selected = n;
                svc.info(msg);
                return false;
            }
        }
        return true;
    });
}

bool check_all_folder_names(LedgerState& st, const LedgerServices& svc) {
    // In the other screen styles the names pass unchecked.
    return st.gamenstyleno != 1 || check_all_folder_names(st.tree, svc);
}

// Does nothing outside the developer folder, even with show set. After the selection it lists just
// the folders that hold photos of their own.
void tree_logg(const AlbumTree& tree, const QString& message, bool show, const LedgerServices& svc) {
    if (!is_developer_folder()) return;
    QStringList lines;
    if (const TreeNode* sel = tree.selected)
        lines << message + QStringLiteral("    現在のselected情報") +
                     QStringLiteral("No=%1 text=%2").arg(tree.absoluteIndex(sel)).arg(sel->caption.isEmpty() ? sel->text : sel->caption);
    else
        lines << message + QStringLiteral("   現在のselected情報  選ばれているものなし");
    for (const TreeNode* n : tree.preorder()) {
        if (!n->data || n->data->alist.isEmpty()) continue;
        lines << QStringLiteral("ツリー状態 ") + QStringLiteral("%1 count=%2 IDno=%3")
                                                  .arg(tree.make_kousyupath_of_node(n, svc))
                                                  .arg(n->data->alist.size())
                                                  .arg(n->data->idno);
    }
    for (const QString& l : lines) svc.trace(l);
    if (show) svc.info(lines.join(QLatin1Char('\r')));
}

bool AlbumTree::markIdnos() {
    const auto& o = preorder();
    // Checked in a pass of its own, so that a node without data leaves no half-marked tree.
    for (const TreeNode* n : o)
        if (!n->data) return false;
    // The mark is the folder's index at this moment; it stays with the node while edits move it.
    for (int i = 0; i < static_cast<int>(o.size()); ++i) o[i]->data->idno = i;
    return true;
}

// Turns the photos' old folder numbers into the present ones by the marks of markIdnos(). If
// folder 1 of four was deleted, the table is 0, -1, 1, 2: a photo in 2 goes to 1, and one in 1
// gets -1. The marks are not renewed here, so a second run needs new ones.
void AlbumTree::renumber_sdata_kousyuno(PhotoArray& photos, const LedgerServices& svc) {
    return plat::guarded(11369, [&] {
        const auto& o = preorder();
        std::vector<std::pair<int, int>> pairs;
        int highest = -1;
        for (int j = 0; j < static_cast<int>(o.size()); ++j) {
            if (!o[j]->data) {
                svc.box(QStringLiteral("error #3533"));
                // No photo has been touched yet, so giving up here leaves all numbers as they
                // were.
                return;
            }
            const int old = o[j]->data->idno;
            if (old >= 0) {
                pairs.emplace_back(old, j);
                highest = std::max(highest, old);
            }
        }
        std::vector<int> table(static_cast<size_t>(highest + 1), -1);
        // If two folders carry the same mark, the later one in preorder gets the photos.
        for (auto [old, j] : pairs) table[static_cast<size_t>(old)] = j;
        for (int n = 1; n <= photos.sdatasuu; ++n) {
            tsdata* d = photos.sdata(n);
            if (!d) continue;
            if (d->kousyuno < 0 || d->kousyuno > highest) {
                d->kousyuno = -1;
                continue;
            }
            d->kousyuno = table[static_cast<size_t>(d->kousyuno)];
            const Kousyu k = getkousyu_sub(d->kousyuno, svc);
            // A photo whose folder is gone keeps the daibunrui and kubun it had.
            if (d->kousyuno >= 0) {
                d->daibunrui = k.daibunrui;
                if (k.kubunSet) d->kubun = k.syasinkubun;
            }
        }
    });
}

// Collects the selected subtree as a flat preorder list with levels counted from the tree's root.
// It is built aside and moved in at the end, so a subtree over the limit leaves the earlier copy
// in place.
bool AlbumTree::copy_tree_to_copybuffer([[maybe_unused]] const LedgerServices& svc, QString* why) {
    return plat::guarded(11365, [&] {
        if (!selected) return false;
        const int start = absoluteIndex(selected);
        const int level = selected->level();
        const auto& o = preorder();
        std::vector<tnodedata> buffer;
        for (int i = start; i < static_cast<int>(o.size()); ++i) {
            if (i > start && o[i]->level() <= level) break;
            if (static_cast<int>(buffer.size()) >= kCopyBufferMax) {
                if (why) *why = QStringLiteral("%1個を超えるフォルダはコピーできません。").arg(kCopyBufferMax);
                return false;
            }
            tnodedata e;
            e.textt = o[i]->text;
            e.levell = o[i]->level();
            e.expandedd = o[i]->expanded;
            if (o[i]->data) {
                e.alist = o[i]->data->alist;
                e.idno = o[i]->data->idno;
            }
            buffer.push_back(std::move(e));
        }
        treecopybuffer = std::move(buffer);
        return true;
    });
}

bool AlbumTree::paste_tree_copybuffer(TreeNode* target, int mode, const LedgerServices& svc) {
    return plat::guarded(11358, [&] {
        if (treecopybuffer.empty()) return false;
        if (!isEmpty() && !target) return false;
        TreeNode* first = nullptr;
        const QString& t0 = treecopybuffer.front().textt;
        // In an empty tree target and mode do not matter: the copy becomes the root.
        if (isEmpty()) first = addChild(nullptr, t0);
        else if (mode == 0) first = addSiblingAfterLast(target, t0);
        else if (mode == 1) first = insertBefore(target, t0);
        else if (mode == 2) first = addChild(target, t0);
        else {
            svc.box(QStringLiteral("error #3931"));
            return false;
        }
        selected = first;
        std::vector<TreeNode*> made{first};
        TreeNode* prev = first;
        int f = 0;
        // f is the level prev had in the source tree. For source levels 2, 3, 4, 3 the second
        // entry goes under first, the third under the second, and the fourth climbs 4 - 3 = 1 step
        // and becomes a sibling of the second.
        for (size_t k = 1; k < treecopybuffer.size(); ++k) {
            const tnodedata& e = treecopybuffer[k];
            if (k == 1) {
                prev = addChild(first, e.textt);
                f = e.levell;
            } else if (e.levell > f) {
                prev = addChild(prev, e.textt);
                ++f;
            } else if (e.levell == f) {
                prev = addSiblingAfterLast(prev, e.textt);
            } else {
                TreeNode* up = prev;
                for (int s = 0; s < f - e.levell && up->parent_; ++s) up = up->parent_;
                prev = addSiblingAfterLast(up, e.textt);
                f = e.levell;
            }
            made.push_back(prev);
        }
        // made and treecopybuffer run in step, one new node per entry, so the same k joins a node
        // to its source.
        for (size_t k = 0; k < made.size(); ++k) {
            const tnodedata& e = treecopybuffer[k];
            made[k]->expanded = e.expandedd;
            // In mode 2 the photos and marks go along, so renumber_sdata_kousyuno() takes the
            // photos to the new place. Otherwise the copy has no photos, and the mark -1 keeps it
            // out of the table.
            if (treecopymode == 2) {
                made[k]->data->alist += e.alist;
                made[k]->data->idno = e.idno;
            } else {
                made[k]->data->idno = -1;
            }
        }
        treeUpdatedisplay(svc);
        return true;
    });
}

}  // namespace t4
