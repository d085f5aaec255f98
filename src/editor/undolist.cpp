/*
 * Keeps the snapshots in one list with an index on the current one, so that undo and redo only
 * move the index while add() cuts off what lies after it.
 */
#include "editor/undolist.h"

#include "editor/templates.h"

namespace ed {

void UndoList::clear_undolist() {
    undolist = QStringList{QString()};
    index = 0;
}

void UndoList::add(const QString& pagetext) {
    index += 1;
    while (undolist.size() > index) undolist.removeLast();
    currentbyougadatastring = pagetext;
    undolist.append(make_template_line(pagetext, QString()));
    // At 20 entries and index 19 an add gives 21 entries and index 20; removing the oldest brings
    // them back to 20 and 19.
    if (undolist.size() > kMaxEntries) {
        undolist.removeFirst();
        index -= 1;
    }
}

void UndoList::drop_last() {
    if (index < 1) return;
    index -= 1;
    while (undolist.size() > index + 1) undolist.removeLast();
    // A later add_again repeats the page as it is now, not the change taken back.
    QString pagetext;
    if (index >= 1 && split_template_line(undolist[index], pagetext)) currentbyougadatastring = pagetext;
}

std::optional<QString> UndoList::undo() {
    // Entry 1 is as far back as undo goes.
    if (index <= 1) return std::nullopt;
    index -= 1;
    return undolist[index];
}

std::optional<QString> UndoList::redo() {
    if (index + 1 >= undolist.size()) return std::nullopt;
    index += 1;
    return undolist[index];
}

QString UndoList::current_entry() const {
    return index >= 1 && index < undolist.size() ? undolist[index] : QString();
}

}  // namespace ed
