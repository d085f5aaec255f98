// Folder trees of the folder pickers: where they start and how a chosen folder is shown.
#pragma once

#include <QString>

#include <functional>

class QModelIndex;
class QObject;
class QTreeView;

namespace t4 {

class FolderTreeModel;

// The folder a picker starts at when it has none of its own: the user's Pictures folder when
// there is one, else the home folder.
QString default_picker_folder();

// Selects folder in the tree, opens its parents and keeps it chosen and in view while the view
// takes its size, until the user scrolls, presses, turns the wheel or types in the tree, or
// chooses another folder (a few seconds at most). The folder chosen already, in view in a tree on
// the screen, is left where it is under the user's pointer. False when the folder does not exist.
bool select_folder_in_tree(QTreeView* tree, FolderTreeModel* model, const QString& folder);

// Calls `chosen` (while `context` lives) for the folder the user chooses in the tree: a click,
// or the keys moving the tree's current row while it has the focus.
void on_folder_chosen(QTreeView* tree, QObject* context, std::function<void(const QModelIndex&)> chosen);

}  // namespace t4
