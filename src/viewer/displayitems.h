// Display-item lists: which data are printed under each thumbnail, as item names each
// followed by "#", and the editing rules of the dialog that chooses them.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace viewer {

// Items offered by the dialog, in order.
QStringList display_item_candidates();

// Splits a list: each text up to a "#" is one item; text after the last "#" is ignored; at
// most 20 items.
QStringList kaiseki_hyoujikoumokustring(const QString& list);

// Joins chosen items, each followed by "#"; an empty item ends the list.
QString join_display_items(const QStringList& items);

// The refusal of more than six items, or empty when the count is accepted.
QString check_display_item_count(int count);

// Drops the selected candidates (in their list order) at row t of chosen, or appends them when
// t is -1 (the drop point lies below the last item).
void drop_candidates(QStringList& chosen, const QStringList& selected, int t);

// Moves the block from the first to the last selected row of chosen as one, to start at t
// (t above it) or to end just above t (t below it); t -1 means the end of the list.
void move_chosen_block(QStringList& chosen, const std::vector<int>& selectedRows, int t);

}  // namespace viewer
