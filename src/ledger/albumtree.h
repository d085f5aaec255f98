// The album tree: folders of 大分類, 写真区分 and work-type levels under which every photo is
// filed. Nodes are counted in pre-order (parent before children, the first root is 0); a photo
// record's kousyuno holds that absolute index.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace t4 {

struct LedgerServices;
struct LedgerState;
class PhotoArray;

// Record attached to every node.
struct tnodeinfo {
    QStringList alist;  // photo file names filed under this node
    int idno = -1;      // absolute index when tree editing began; -1 for nodes made since
    int countt = 0;     // photos of the node and its descendants (set by the redraw)
    bool flaghasdata = false;
};

class TreeNode {
public:
    QString text;
    bool expanded = false;
    std::unique_ptr<tnodeinfo> data;

    TreeNode() = default;
    ~TreeNode();
    TreeNode(const TreeNode&) = delete;
    TreeNode& operator=(const TreeNode&) = delete;

    TreeNode* parent() const { return parent_; }
    const std::vector<std::unique_ptr<TreeNode>>& children() const { return children_; }
    bool hasChildren() const { return !children_.empty(); }
    int level() const;  // walks up to the root: use AlbumTree::levels() in loops
    // Display state set by the redraw.
    QString caption;
    int imageIndex = 0;
    int selectedIndex = 0;

private:
    friend class AlbumTree;
    TreeNode* parent_ = nullptr;
    std::vector<std::unique_ptr<TreeNode>> children_;
};

// One entry of the tree copy buffer.
struct tnodedata {
    QString textt;
    int levell = 0;
    bool expandedd = false;
    QStringList alist;
    int idno = -1;
};

// Whether a node text can be stored (tree text and tree files hold one node per line, and a
// line holding "ツリーデーター" ends the tree text of a ledger), named in a work-type path
// (joined by "■") and read back as it is (no trailing count group, not blanks only): empty, or
// the refusal naming the character; with checkCharset, a character CP932 lacks or changes too. A typed name is checked for every format it reaches
// (check_folder_name: recordValueProblem of RecordValue::folder).
QString nodeTextProblem(const QString& text, bool checkCharset = true);

// The notice that names read from `file` were changed to fit (`changes` as loadTreeText gives
// them).
QString fitted_folder_names_message(const QString& file, const QStringList& changes);

class AlbumTree {
public:
    static constexpr int kCopyBufferMax = 3000;

    AlbumTree();
    ~AlbumTree();
    AlbumTree(AlbumTree&&) noexcept;
    AlbumTree& operator=(AlbumTree&&) noexcept;

    // Structure.
    const std::vector<std::unique_ptr<TreeNode>>& roots() const { return roots_; }
    int count() const;
    bool isEmpty() const { return roots_.empty(); }
    TreeNode* nodeAt(int index) const;  // null when out of range
    int absoluteIndex(const TreeNode* node) const;  // -1 when not in this tree
    const std::vector<TreeNode*>& preorder() const;
    // The level of each node of preorder(), made with it.
    const std::vector<int>& levels() const;
    void clear();  // tree_all_delete

    // Adds a node: the last child of parent (a root when parent is null), or before `before`
    // among its siblings. The node gets a fresh record. Refused texts throw plat::Error.
    TreeNode* addChild(TreeNode* parent, const QString& text);
    TreeNode* insertBefore(TreeNode* before, const QString& text);
    TreeNode* addSiblingAfterLast(TreeNode* sibling, const QString& text);  // last sibling of sibling
    void removeNode(TreeNode* node);  // with its subtree
    // Renames; false with *why when the text cannot be stored.
    bool setNodeText(TreeNode* node, const QString& text, QString* why = nullptr);

    TreeNode* selected = nullptr;
    QString pendingexpandflags;
    // The tree file last read into this tree (lasttreefile, or lastmototreefile of the template tree).
    QString lasttreefile;
    int kousyulevel = 2;  // value of the work-type level control
    // The work types are the levels below 大分類 and 写真区分 (depth fixed at 2); stored in the
    // ledger's header, written only by set_kousyulevel_fixed.
    bool flagsinhousiki = true;
    int savedselectedindex = 0;
    QString yousiki = QStringLiteral("様式Ａ");

    // The tree view's own text: one line per node in pre-order, one tab per level before it.
    QStringList treeText() const;
    // Replaces the tree by the text (records are not created). Each name is made to fit what a
    // folder name reaches: the count an older program's tree showed after it ("(12-3)",
    // " ( 4 )") is dropped; a "■" becomes "□", the brackets of any other trailing count group
    // their full-width forms, a name of blanks only 「（名前なし）」. Returns the names so
    // changed, each 「as read」→「as kept」.
    QStringList loadTreeText(const QStringList& lines);

    // Expanded state as it will show: the pending flags when they are not yet applied.
    bool effectiveExpanded(int index) const;

    // Redraw: counts, has-photos flags, expansion, icons and captions; selects node 0 when none.
    void treeUpdatedisplay(const LedgerServices& svc);
    // The icons alone, from the nodes' expansion and the selection as they are now: a node with
    // children shows its open picture while expanded, and the selected one picture 1 then. In
    // style Ａ with the template tree hidden (templateTreeWidth under 10) the levels 0 .. 4 take
    // their style Ａ pictures 12 .. 16 instead, and deeper nodes keep theirs.
    void setPictures(int templateTreeWidth);
    // The template tree's icons: the level pictures, open while expanded.
    void setTemplatePictures();

    // Lookups.
    struct Kousyu {
        QString daibunrui;
        QString kousyu;  // work-type path joined by "■"
        QString syasinkubun;
        bool kubunSet = false;
    };
    Kousyu getkousyu_sub(int noo, const LedgerServices& svc) const;
    void get_kousyu_syubetu_saibetu(int noo, QString& kousyu, QString& syubetu, QString& saibetu,
                                    const LedgerServices& svc) const;
    QString make_kousyupath_of_node(const TreeNode* node, const LedgerServices& svc) const;

    // Initial and demonstration trees.
    void tuika_initialtree(const LedgerServices& svc);
    bool tuika_demotree(const LedgerServices& svc);

    // Tree routines.
    TreeNode* add_tree_childnode(TreeNode* parent, const QString& text);
    TreeNode* add_tree_node_samelevel(const QString& text);
    TreeNode* add_tree_node_lowerlevel(const QString& text, bool expandParent);
    bool delete_tree_node(TreeNode* node, bool skipCheck, bool force, const LedgerServices& svc);
    int find_or_add_kousyupath(const QStringList& v, int& added, const LedgerServices& svc);
    // True when the name is REFUSED (empty, forbidden characters, or a problem of the tree text);
    // *message then holds why. The name and its sense are the ones the tree screens expect.
    bool check_folder_name(const QString& name, const LedgerServices& svc, QString* message) const;
    void renumber_sdata_kousyuno(PhotoArray& photos, const LedgerServices& svc);
    // Sets every node's idno to its absolute index (start of tree editing). False, with nothing
    // marked, when a node has no record.
    bool markIdnos();

    // Copy buffer.
    std::vector<tnodedata> treecopybuffer;
    int treecopymode = 0;
    bool copy_tree_to_copybuffer(const LedgerServices& svc, QString* why = nullptr);
    bool paste_tree_copybuffer(TreeNode* target, int mode, const LedgerServices& svc);

    void invalidate() const { dirty_ = true; }

private:
    std::vector<std::unique_ptr<TreeNode>>& siblingsOf(TreeNode* node);
    TreeNode* insertAt(TreeNode* parent, size_t pos, const QString& text);

    std::vector<std::unique_ptr<TreeNode>> roots_;
    mutable std::vector<TreeNode*> order_;
    mutable std::vector<int> levels_;
    mutable bool dirty_ = true;
};

// check_all_folder_names: the first node in pre-order whose name check_folder_name refuses is
// selected and its message shown (information box); false then.
bool check_all_folder_names(AlbumTree& tree, const LedgerServices& svc);
// The check of the operations that leave or use the tree: the names are judged only while the
// tree is edited (screen style 1); otherwise true, so a name that came with a ledger or a
// template tree stops no save, sort or page change.
bool check_all_folder_names(LedgerState& st, const LedgerServices& svc);

// The tree window's trace, written only in a development copy: the message with the selected
// node, then each folder holding photos with its count and old node number; with `show` also
// in an information box.
void tree_logg(const AlbumTree& tree, const QString& message, bool show, const LedgerServices& svc);

// The 大分類 words and the two 写真区分 lists.
const QStringList& daibunruiWords();
const QStringList& syasinkubunList8();
const QStringList& syasinkubunList9();

}  // namespace t4
