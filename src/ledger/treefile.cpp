/*
 * Saves and loads an album tree as a pair of CP932 text files. The named file holds "count#level",
 * then a photo count and that many photo lines per folder, then one expansion digit per folder;
 * the same name with "2" appended holds the folder text. The two are matched only by preorder
 * position, so the folder text is loaded first and the lists are then dealt out to its nodes.
 * Further functions find which folders a replacement would lose and word the question about it.
 */
#include "ledger/treefile.h"

#include "ledger/albumtree.h"
#include "ledger/deliverysections.h"
#include "ledger/ledgerservices.h"
#include "platform/cp932.h"
#include "platform/errorchain.h"
#include "platform/linefield.h"

#include <QFileInfo>
#include <QSet>

namespace t4 {

namespace {

const QString kTreeFileKind = QStringLiteral("ツリーファイル");

// Removes the nodes of level 5 with their subtrees (the 建築 template trees stop at level 5).
void cutBelowLevel5(AlbumTree& tree, const LedgerServices& svc) {
    // Collected first, so that nothing is removed while the preorder list is being walked. No
    // level 5 node lies inside another, so one removal cannot take a later entry of the list with
    // it.
    std::vector<TreeNode*> cut;
    const auto& nodes = tree.preorder();
    const auto& levels = tree.levels();
    for (size_t i = 0; i < nodes.size(); ++i)
        if (levels[i] == 5) cut.push_back(nodes[i]);
    for (TreeNode* n : cut) {
        if (n->hasChildren())
            svc.box(QStringLiteral("写真の撮り方のフォルダツリーはサブディレクトリ５までしかない\r筈ですが、このテンプレートツリーにはサブディレクトリ６以下も\rあります。"));
        tree.removeNode(n);
    }
}

bool isCountLine(const QString& line) {
    bool ok = false;
    line.trimmed().toInt(&ok);
    return ok;
}

}  // namespace

bool isBuiltinTemplateTree(const QString& fileName) {
    static const QStringList builtin = {QStringLiteral("１９年度版新土木工事積算体系.tree"),
                                        QStringLiteral("「工事写真の撮り方」フォルダ構成例.tree"),
                                        QStringLiteral("工事工種体系ツリー.tree")};
    // The whole name must match, extension included; with a directory in front it does not.
    return builtin.contains(fileName);
}

void write_tree_file(const AlbumTree& tree, const QString& file, bool withLists,
                     [[maybe_unused]] const LedgerServices& svc) {
    plat::guarded(11351, [&] {
        const auto& nodes = tree.preorder();
        // A name with a line break or a tab would come back as other folders or at another level,
        // one with "■" would split the work-type path of its photos.
        for (const TreeNode* n : nodes)
            if (const QString problem = nodeTextProblem(n->text); !problem.isEmpty())
                plat::fail(QStringLiteral("ツリーファイルに保存できないフォルダ名があります（%1）。\r").arg(plat::valueForMessage(n->text)) +
                           problem);
        // All names have passed by now, so a refused name leaves both files as they were.
        QStringList out;
        out.append(QStringLiteral("%1#%2").arg(nodes.size()).arg(tree.kousyulevel));
        QString expansion;
        for (int i = 0; i < static_cast<int>(nodes.size()); ++i) {
            // One digit per node, in the same order as the count lines.
            expansion += tree.effectiveExpanded(i) ? QLatin1Char('1') : QLatin1Char('0');
            const TreeNode* n = nodes[i];
            if (withLists && n->data) {
                out.append(QString::number(n->data->alist.size()));
                out += n->data->alist;
            } else {
                // The zero is written even without lists: read_tree_file takes one count line for
                // every node, and leaving one out would shift all that follow.
                out.append(QStringLiteral("0"));
            }
        }
        out.append(expansion);
        QString error;
        if (!plat::writeCp932Lines(file, out, &error))
            plat::fail(QStringLiteral("ツリーファイルを保存できませんでした。\r") + file + QStringLiteral("\r") + error);
        if (!plat::writeCp932Lines(file + QStringLiteral("2"), tree.treeText(), &error))
            plat::fail(QStringLiteral("ツリーファイルを保存できませんでした。\r") + file + QStringLiteral("2\r") + error);
    });
}

bool read_tree_file(AlbumTree& tree, const QString& file, bool normalise, const LedgerServices& svc) {
    return plat::guarded(11353, [&]() -> bool {
        tree.clear();
        // The nodes must exist before the lists are read, since each list goes to the next node in
        // preorder. The returned names are reported only once the whole tree is in place.
        const QStringList fitted = tree.loadTreeText(plat::readCp932Lines(file + QStringLiteral("2")));
        LedgerLines in(plat::readCp932Lines(file), kTreeFileKind + QStringLiteral("「%1」").arg(file));
        const QString first = in.atEnd() ? QString() : in.next();
        const int hash = first.indexOf(QLatin1Char('#'));
        if (hash < 0) {
            svc.box(QStringLiteral("error#1111"));
            tree.clear();
            return false;
        }
        bool okCount = false, okLevel = false;
        // "12#3" gives 12 folders and level 3. A part that is no number stops the read, unlike in
        // read_tree_head.
        const int count = first.left(hash).trimmed().toInt(&okCount);
        const int level = first.mid(hash + 1).trimmed().toInt(&okLevel);
        if (!okCount || !okLevel) in.failHere(QStringLiteral("1行目が「件数#レベル」ではありません。"));
        tree.kousyulevel = level;
        // A differing count is only reported; reading goes on with the nodes the folder text gave.
        if (count != tree.count()) svc.box(QStringLiteral("error #432"));
        for (TreeNode* n : tree.preorder()) {
            if (normalise) n->text = svc.strip(n->text);
            n->data = std::make_unique<tnodeinfo>();
            const int c = in.nextInt();
            // The lines left after the count line bound the count, so a damaged number is refused
            // before the loop starts. With 10 lines and position 4, 0 to 6 is accepted.
            const int left = static_cast<int>(in.views().size()) - in.pos();
            if (c < 0 || c > left)
                in.failHere(QStringLiteral("写真の数「%1」が範囲（0～%2）を外れています。").arg(c).arg(left));
            for (int k = 0; k < c; ++k) n->data->alist.append(in.next());
        }
        // A file that ends after its lists is accepted and leaves the string empty.
        tree.pendingexpandflags = in.atEnd() ? QString() : in.next();
        // The word is searched in the whole path, directories included.
        if (file.contains(QStringLiteral("建築")) && !tree.isEmpty() &&
            svc.ask(QStringLiteral("このテンプレートツリーを開く際、サブディレクトリ５以下は非表示\rにしますか？")))
            cutBelowLevel5(tree, svc);
        tree.treeUpdatedisplay(svc);
        tree.lasttreefile = file;
        if (!fitted.isEmpty()) svc.info(fitted_folder_names_message(file, fitted));
        return true;
    });
}

bool read_mototree_file(AlbumTree& tree, const QString& file, bool ask, const LedgerServices& svc) {
    return plat::guarded(11355, [&]() -> bool {
        tree.clear();
        const QStringList fitted = tree.loadTreeText(plat::readCp932Lines(file + QStringLiteral("2")));
        LedgerLines in(plat::readCp932Lines(file), kTreeFileKind);
        const QString first = in.atEnd() ? QString() : in.next();
        // Only the presence of "#" matters here; neither number of the line is used.
        if (!first.contains(QLatin1Char('#'))) {
            svc.box(QStringLiteral("error #3222"));
            tree.clear();
            return false;
        }
        bool listsEnded = false;
        QString expansion;
        for (TreeNode* n : tree.preorder()) {
            n->text = svc.strip(n->text);
            n->data = std::make_unique<tnodeinfo>();
            // Nodes past the end of the lists still have their empty data by this point, because
            // update_mototree_display reads data on every node.
            if (listsEnded || in.atEnd()) continue;
            const QString line = in.next();
            // An expansion string such as "101" also reads as a number. Being the last line tells
            // it apart, since a real count is followed at least by the expansion string.
            if (!isCountLine(line) || in.atEnd()) {
                // A file without photo lists: this line is already the expansion string.
                listsEnded = true;
                expansion = line;
                continue;
            }
            const int c = line.trimmed().toInt();
            // Tolerant where read_tree_file refuses: a count beyond the end takes the lines there
            // are, a negative one takes none.
            for (int k = 0; k < c && !in.atEnd(); ++k) n->data->alist.append(in.next());
        }
        if (!listsEnded) expansion = in.atEnd() ? QString() : in.next();
        tree.pendingexpandflags = expansion;
        // With ask false the cut is made without a question.
        if (file.contains(QStringLiteral("建築")) && !tree.isEmpty() &&
            (!ask || svc.ask(QStringLiteral("このテンプレートツリーを開く際、サブディレクトリ５以下は非表示\rにしますか？"))))
            cutBelowLevel5(tree, svc);
        update_mototree_display(tree);
        tree.lasttreefile = file;
        if (!fitted.isEmpty()) svc.info(fitted_folder_names_message(file, fitted));
        return true;
    });
}

void update_mototree_display(AlbumTree& tree) {
    plat::guarded(11356, [&] {
        // Template tree display: " ( n )" after nodes holding photos.
        const auto& nodes = tree.preorder();
        // The expansion state of all nodes is settled here, before the pending string is emptied
        // below. The data flags are reset in the same pass, because the marking further down stops
        // at a flag already set.
        for (int i = 0; i < static_cast<int>(nodes.size()); ++i) {
            TreeNode* n = nodes[i];
            n->expanded = tree.effectiveExpanded(i);
            n->data->flaghasdata = false;
        }
        tree.setTemplatePictures();
        for (size_t i = 0; i < nodes.size(); ++i) {
            TreeNode* n = nodes[i];
            // An earlier count is cut off before the new one is added: "A ( 3 )" with 5 photos is
            // shown as "A ( 5 )". Only the caption changes, not the text.
            const int cut = n->text.indexOf(QStringLiteral(" ( "));
            n->caption = cut >= 0 ? n->text.left(cut) : n->text;
            const int photos = n->data->alist.size();
            if (photos > 0) {
                n->caption += QStringLiteral(" ( %1 )").arg(photos);
                // Marks the node and its ancestors as holding photos. A marked ancestor means that
                // everything above it is marked too, so the climb can stop there.
                for (TreeNode* p = n; p && !p->data->flaghasdata; p = p->parent()) p->data->flaghasdata = true;
            }
        }
        tree.pendingexpandflags.clear();
        if (!tree.selected && !tree.isEmpty()) tree.selected = tree.nodeAt(0);
    });
}

// Needs only the "2" file and leaves the open tree unchanged. Folders are compared by the path
// from make_kousyupath_of_node, and the result keeps the preorder of the open tree.
QStringList folders_not_in_tree_file(const AlbumTree& tree, const QString& file, const LedgerServices& svc) {
    AlbumTree incoming;
    incoming.loadTreeText(plat::readCp932Lines(file + QStringLiteral("2")));
    QSet<QString> held;
    for (const TreeNode* n : incoming.preorder()) held.insert(incoming.make_kousyupath_of_node(n, svc));
    QStringList dropped;
    for (const TreeNode* n : tree.preorder())
        if (const QString path = tree.make_kousyupath_of_node(n, svc); !held.contains(path)) dropped << path;
    return dropped;
}

QString tree_replace_question(const QStringList& dropped) {
    QString q = QStringLiteral("このツリーを開くと今のツリーと置き換わり、次の %1 個のフォルダは無くなります。\r").arg(dropped.size());
    // A long list is cut: the question must fit the screen.
    for (int i = 0; i < dropped.size() && i < 8; ++i) q += QStringLiteral("　　") + dropped[i] + QLatin1Char('\r');
    // With 10 dropped folders, 8 are named and this line gives the remaining 2.
    if (dropped.size() > 8) q += QStringLiteral("　　…ほか %1 個\r").arg(dropped.size() - 8);
    q += QStringLiteral("\r開いてよろしいですか？");
    return q;
}

std::optional<TreeFileHead> read_tree_head(const QString& file) {
    const QStringList lines = plat::readCp932Lines(file);
    // An empty file or a first line without "#" gives no head. Parts that are not numbers become 0
    // instead of failing.
    if (lines.isEmpty() || !lines.first().contains(QLatin1Char('#'))) return std::nullopt;
    const QStringList head = lines.first().split(QLatin1Char('#'));
    return TreeFileHead{head.value(0).trimmed().toInt(), head.value(1).trimmed().toInt()};
}

}  // namespace t4
