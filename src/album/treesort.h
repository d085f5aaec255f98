// Putting the album in the order of the album tree (並替１) and the test of the per-leaf
// reorder mode (並替２).
#pragma once

#include <QString>

namespace t4 {

class PhotoArray;
struct LedgerServices;

// First record (1-based) that is ticked for the delivery, has a photo and is not filed; 0 when
// there is none.
int first_ticked_unfiled(const PhotoArray& photos, const LedgerServices& svc);
// The refusal naming that record's page and file.
QString ticked_unfiled_message(const PhotoArray& photos, int record);

// Sorts every record by its node index (tree order), keeping the album order within a node;
// unfiled and empty records follow in album order. Records are mapped by position, so two
// records of the same file both stay. The node photo lists are not touched.
void sort_in_tree_order(PhotoArray& photos, const LedgerServices& svc);

// The run of records filed under one node, for 並替２.
struct LeafRun {
    enum Result { Ok, NotTogether, TooLong, TooFew } result = TooFew;
    int first = 0;  // first record of the run (1-based), 0 when none
    int length = 0;
};
LeafRun find_leaf_run(const PhotoArray& photos, int node, int listSize);
QString leaf_run_message(LeafRun::Result r);

}  // namespace t4
