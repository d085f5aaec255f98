// The browse form's tree of a delivery: the data kinds, and under PHOTO the photos filed by
// major class, photo category, 工種, 種別 and 細別 with their counts; the selection of photos by
// a node, by words or by shooting place.
#pragma once

#include "views/photoxml.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace viewer {

struct browsenode {
    QString text;  // with the " ( total-own )" suffix once built
    int level = 0;
    int parent = -1;  // index in the node list, -1 for the root
    std::vector<int> children;
    int owncount = 0;
    int totalcount = 0;
    bool expanded = false;
};

class browsetree {
public:
    // Builds the tree. indexfile: the index file the loader chose (its upper-cased name gives the
    // index node: INDEX_C, INDEX_D, INDEX_EC or INDEX_ED; any other name shows "error#8888").
    // photos: xmlsdata.
    void build(const QString& indexfile, const tsdataarray& photos);

    const std::vector<browsenode>& nodes() const { return nodes_; }
    // Node list positions in tree (pre-)order.
    std::vector<int> preorder() const;
    int photonode() const { return photonode_; }
    int indexnode() const { return indexnode_; }
    // The node selected after building: the first node of level 3, else the index node.
    int initialselection() const;
    // The node's text without its count suffix.
    QString plaintext(int node) const;

    // Photos of a classification node (levels 2..6), in file order.
    tsdataarray select(int node, const tsdataarray& photos) const;

private:
    int add(int parent, const QString& text);
    std::vector<browsenode> nodes_;
    int photonode_ = -1;
    int indexnode_ = -1;
};

// Photos in which every word occurs in one of their texts. Words are cut at half- and full-width
// blanks; caseSensitive false folds ASCII letters only.
tsdataarray search_photos(const QString& text, bool caseSensitive, const tsdataarray& photos);
// Distinct non-empty shooting places, sorted.
QStringList shooting_places(const tsdataarray& photos);
tsdataarray photos_at_place(const QString& place, const tsdataarray& photos);

}  // namespace viewer
