// Tree files (.tree): node count and level, the photo list of every node and the expansion
// string; the node texts are in the companion file (the name with "2" appended), one line per
// node with one tab per level.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace t4 {

class AlbumTree;
struct LedgerServices;

// Writes the tree to file and companion, each replaced atomically. Without lists every node
// holds "0". Raises plat::Error ("Error #11351") when a file cannot be written.
void write_tree_file(const AlbumTree& tree, const QString& file, bool withLists, const LedgerServices& svc);

// read_tree_file: replaces the album tree by the file and its companion. False when line 1 is
// not a tree file header ("error#1111"); the tree is then left cleared.
bool read_tree_file(AlbumTree& tree, const QString& file, bool normalise, const LedgerServices& svc);

// read_mototree_file: the same for the template tree window's tree (texts always normalised,
// the level not used, files without photo lists accepted).
bool read_mototree_file(AlbumTree& tree, const QString& file, bool ask, const LedgerServices& svc);
// The template tree's expansion, pictures, photo counts in the captions and has-photos flags.
void update_mototree_display(AlbumTree& tree);

// The folders of `tree` (each as its texts from the top, joined by "■") that the tree file
// `file` does not hold: what opening it in the tree's place would drop. The tree is not changed.
QStringList folders_not_in_tree_file(const AlbumTree& tree, const QString& file, const LedgerServices& svc);
// The question before a tree file replaces a tree that has the folders `dropped`.
QString tree_replace_question(const QStringList& dropped);

// The head line of a tree file, "count#level".
struct TreeFileHead {
    int count = 0;
    int level = 0;
};
// Empty when the file cannot be read or its first line holds no "#".
std::optional<TreeFileHead> read_tree_head(const QString& file);

// The three built-in template trees that cannot be overwritten from the program.
bool isBuiltinTemplateTree(const QString& fileName);

}  // namespace t4
