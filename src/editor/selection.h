// The editor's selection lists (one per element kind) and the copy buffer that holds copies of
// the chosen elements relative to the centre of their common box.
#pragma once

#include "pageengine/elements.h"

#include <QLineF>
#include <QPolygonF>
#include <QStringList>

#include <array>
#include <vector>

namespace pe {
class PageStore;
}

namespace ed {

// Element kinds in the fixed order of the selection lists.
enum Kind { kLine = 1, kMoji, kSyamoji, kTagyoumoji, kRectangle, kEllipse, kHyou, kGazou };
constexpr int kKindCount = 8;
// Japanese name of a kind as the target dialog shows it.
QString kind_caption(int kind);

class Selection {
public:
    QStringList& list(int kind) { return lists_.at(static_cast<size_t>(kind - 1)); }
    const QStringList& list(int kind) const { return lists_.at(static_cast<size_t>(kind - 1)); }
    void clear();
    bool empty() const;
    // Number of kinds with at least one key.
    int kindsChosen() const;
    bool contains(int kind, int layer, int number) const;
    void add(int kind, int layer, int number);
    void remove(int kind, int layer, int number);

private:
    std::array<QStringList, kKindCount> lists_;
};

struct Extent {
    double cx = 0, cy = 0, width = -2000000, height = -2000000;
};

// Copies of elements, relative to the base point once filled.
struct CopyBuffer {
    std::vector<pe::tline> lines;
    std::vector<pe::tmoji> mojis;
    std::vector<pe::tsyamoji> syamojis;
    std::vector<pe::ttagyoumoji> tagyoumojis;
    std::vector<pe::trectangle> rectangles;
    std::vector<pe::tellipse> ellipses;
    std::vector<pe::thyou> hyous;
    std::vector<pe::tgazou> gazous;
    double basexmm = 0, baseymm = 0;

    void clear();
    bool empty() const;
    size_t size(int kind) const;
    // Common box of the records as they are now.
    Extent extent() const;
    // Makes every record relative to (cx, cy).
    void makeRelative(double cx, double cy);
    // Outlines of the records moved by (dx, dy), for the preview.
    void previewOutlines(double dx, double dy, std::vector<QLineF>& lines, std::vector<QPolygonF>& boxes) const;
};

// Copies the chosen elements of the current page into the buffer relative to their centre; the
// centre becomes the base point. Keys that no longer name an element are skipped.
Extent fill_copybuffer(const pe::PageStore& st, const Selection& sel, CopyBuffer& buf);

// Places the buffer at (dx, dy): moves the chosen elements (move true) or appends copies to the
// current layer. Returns the number of elements placed. A copy that would pass a layer's or the
// page's capacity shows a message and places nothing.
int place_copybuffer(pe::PageStore& st, const Selection& sel, const CopyBuffer& buf, bool move, double dx,
                     double dy);

// Takes back the copies placed last (as many elements of each kind as the buffer holds, from the
// end of the current layer and of the image table).
int remove_last_copies(pe::PageStore& st, const CopyBuffer& buf);

}  // namespace ed
