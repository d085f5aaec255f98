/*
 * Rebuilds the photo lists of the nodes from the photo records. The lists are emptied first, so a
 * second run adds no duplicates; with an empty tree it returns before touching a record.
 */
#include "ledger/datarepair.h"

#include "ledger/ledgerservices.h"
#include "ledger/ledgerstate.h"

namespace t4 {

void datasyuufuku_entity(LedgerState& st, const LedgerServices& svc) {
    AlbumTree& tree = st.tree;
    if (tree.isEmpty()) return;
    const auto& nodes = tree.preorder();
    for (TreeNode* n : nodes) {
        if (n->data) n->data->alist.clear();
        else svc.box(QStringLiteral("error #7743"));
    }
    // With 5 nodes the highest index is 4, so a kousyuno of 5 becomes -1; negative values stay as
    // they are.
    const int highest = static_cast<int>(nodes.size()) - 1;
    for (int i = 1; i <= st.photos.sdatasuu; ++i) {
        tsdata* d = st.photos.sdata(i);
        if (!d) continue;
        const int k = d->kousyuno;
        if (k > highest) {
            d->kousyuno = -1;
        } else if (k >= 0) {
            if (svc.blank(d->filename)) {
                d->kousyuno = -1;
            } else if (nodes[k]->data) {
                nodes[k]->data->alist.append(d->filename);
            } else {
                svc.box(QStringLiteral("error #7743"));
            }
        }
    }
}

}  // namespace t4
