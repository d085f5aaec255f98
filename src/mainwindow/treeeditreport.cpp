/*
 * Writes the photo counts of an album tree as lines of text and puts two such snapshots, from
 * before and after an edit, into one report.
 */
#include "mainwindow/treeeditreport.h"

#include "ledger/albumtree.h"

namespace t4 {

TreeEditSnapshot tree_photo_snapshot(const AlbumTree& tree) {
    TreeEditSnapshot s;
    for (const TreeNode* n : tree.preorder()) {
        const int count = n->data ? int(n->data->alist.size()) : 0;
        if (count == 0) continue;
        QStringList parts;
        // Climbing from the node and prepending gives the path root first: node C under B under A
        // with 3 photos becomes "A■B■C  3".
        for (const TreeNode* p = n; p; p = p->parent()) parts.prepend(p->text);
        s.lines << parts.join(QStringLiteral("■")) + QStringLiteral("  ") + QString::number(count);
        s.total += count;
    }
    return s;
}

QString tree_edit_report(const TreeEditSnapshot& before, const TreeEditSnapshot& after) {
    QStringList out;
    out << QStringLiteral("＜＜ツリー編集開始前＞＞") << before.lines;
    out << QStringLiteral("＜＜ツリー編集開始後＞＞") << after.lines;
    // Only the totals are compared, so photos that merely moved to another node raise no error.
    if (before.total != after.total) out << QStringLiteral("error #4444 写真貼り付け数が変化しました。");
    return out.join(QLatin1Char('\r'));
}

}  // namespace t4
