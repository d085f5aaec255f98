/*
 * Holds the plain logic behind the two file lists: finding a folder's files, placing them on pages
 * and in cells, telling which ones the ledger uses, and pasting them into the album's records.
 * Nothing here draws; callers hand in sizes, settings and the ledger, and get lists, numbers or
 * rectangles back. The drag state is the one thing kept between calls. paste_all changes the
 * records in place and keeps the existing ones, apart from blank ones at the end.
 */
#include "photoin/photolist.h"

#include "common/fileutil.h"
#include "ledger/ledgerstate.h"
#include "platform/delphi.h"
#include "platform/errorchain.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace t4 {

DragState& drag_state() {
    static DragState state;
    return state;
}

namespace {

QString lowerSuffix(const QString& name) {
    // Cuts at the last dot and keeps it: "A.DXF.TIF" gives ".tif", and a name without a dot gives
    // an empty string.
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot).toLower();
}

QFileInfoList plainFiles(const QString& adir) {
    QDir dir(adir);
    // The empty name is tested on its own because QDir takes it as the current directory, which
    // exists and would be listed.
    if (adir.isEmpty() || !dir.exists()) return {};
    // Hidden and system entries are listed too; folders (and links to folders) are not.
    return dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

}  // namespace

void get_zumenlistsub(int fnoo, const QString& adir, QStringList& mylist) {
    for (const QFileInfo& fi : plainFiles(adir)) {
        const QString name = fi.fileName();
        const QString ext = lowerSuffix(name);
        bool take = ext == QLatin1String(".jpg");
        if (fnoo == 2) {
            if (ext == QLatin1String(".dxf")) take = true;
            // The last suffix of a raster copy is ".tif" as well, so the whole name has to be
            // searched for ".dxf.tif".
            if (ext == QLatin1String(".tif") && !name.toLower().contains(QLatin1String(".dxf.tif"))) take = true;
        }
        if (take) mylist.append(adir + QLatin1Char('/') + name);
    }
}

void get_zumenlistsub2(const QString& adir, QStringList& mylist) {
    for (const QFileInfo& fi : plainFiles(adir)) mylist.append(adir + QLatin1Char('/') + fi.fileName());
}

void sort_pathlist(QStringList& list) {
    // Stable, so paths that differ only in case keep the order they came in.
    std::stable_sort(list.begin(), list.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
}

int page_count(int count, int nx, int ny) {
    // A grid not yet set (0 by 0) counts as one cell, which avoids a division by zero. With 3 by 2
    // cells, 6 files give 5 / 6 + 1 = 1 page and 7 give 6 / 6 + 1 = 2; an empty list still has one
    // page.
    const int per = std::max(1, nx * ny);
    return count <= 0 ? 1 : (count - 1) / per + 1;
}

int page_of_file(int i, int nx, int ny) { return (i - 1) / std::max(1, nx * ny) + 1; }

// With 3 by 2 cells, file 8 is on page 2 and in cell 8 - 6 = 2; file_of_cell turns that back into
// 2 + 6 = 8.
int cell_of_file(int i, int nx, int ny) { return i - (page_of_file(i, nx, ny) - 1) * nx * ny; }

int file_of_cell(int page, int cell, int nx, int ny) { return cell + (page - 1) * nx * ny; }

bool is_used_file(int fnoo, const QString& path, const LedgerState& st) {
    const QString lower = path.toLower();
    for (int i = 1; i <= st.photos.sdatasuu; ++i) {
        const tsdata* d = st.photos.sdata(i);
        if (!d) continue;
        if (fnoo == 1) {
            if (d->filename.toLower() == lower) return true;
        } else {
            for (const QString& s : d->sankouzufilenamelist)
                if (s.toLower() == lower) return true;
        }
    }
    return false;
}

int caption_point_size(int albumtextsize) {
    static const int sizes[] = {9, 8, 7, 6, 5};
    return albumtextsize >= 0 && albumtextsize <= 4 ? sizes[albumtextsize] : 8;
}

int caption_offset(int albumtextpos) {
    static const int offsets[] = {-4, -2, 0, 2};
    return albumtextpos >= 0 && albumtextpos <= 3 ? offsets[albumtextpos] : 0;
}

std::vector<CellGeometry> layout_source_grid(int W, int H, int panelHeight, int nx, int ny, double t, int offset) {
    std::vector<CellGeometry> cells;
    if (W < 10 || nx <= 0 || ny <= 0) return cells;
    // The grid in design units: pictures 100 by 75 with gaps of 7 around them. Three columns give
    // 4 * 7 + 300 = 328. The caption height t goes into GH in real pixels and is not scaled.
    const double GW = (nx + 1) * 7.0 + nx * 100.0;
    const double GH = ny * t + ny * 75.0 + (ny + 1) * 7.0;
    double cw, ch, gx;
    // A window taller in proportion than the design is limited by its width. For W = 656 and three
    // columns, cw = 200, ch = 150 and gx = 14, which fills 4 * 14 + 600 = 656. Otherwise the
    // height sets the picture size and the width left over is shared among the gaps.
    if (double(H) / W > GH / GW) {
        cw = W * 100.0 / GW;
        ch = cw * 0.75;
        gx = cw * 0.07;
    } else {
        ch = H * 75.0 / GH;
        cw = ch / 0.75;
        gx = (W - nx * cw) / (nx + 1);
    }
    const double gy = (H - ny * (ch + t)) / (ny + 1);
    using plat::delphi::round;
    for (int r = 1; r <= ny; ++r) {
        for (int c = 1; c <= nx; ++c) {
            const double left = gx + (gx + cw) * (c - 1);
            // The top of the picture, with room for its caption above it; the caption's own offset
            // moves the text without moving the picture.
            const double top = panelHeight + gy + t + (gy + t + ch) * (r - 1);
            CellGeometry g;
            g.image = QRect(int(round(left)), int(round(top)), int(round(cw)), int(round(ch)));
            g.caption = QRect(int(round(left)), int(round(top - t - 1 + offset)), int(round(cw)), int(round(t)));
            cells.push_back(g);
        }
    }
    return cells;
}

void empty_album(LedgerState& st) {
    for (int i = st.photos.sdatasuu; i >= 1; --i) st.photos.sdata_free(i);
    st.photos.sdatasuu = 0;
    for (TreeNode* n : st.tree.preorder())
        if (n->data) n->data->alist.clear();
    st.albumlist.clear();
}

AllPasteResult paste_all(LedgerState& st, const QStringList& files, const AllPasteOptions& opt,
                         const std::function<void(const QString&)>& import,
                         const std::function<double(const QString&)>& satueibi) {
    PhotoArray& ph = st.photos;
    auto blank = [&](int n) {
        const tsdata* d = ph.sdata(n);
        return !d || is_blank_picture(d->filename);
    };
    // Empty pages at the end go.
    while (ph.sdatasuu >= 3 && blank(ph.sdatasuu) && blank(ph.sdatasuu - 1) && blank(ph.sdatasuu - 2)) {
        for (int k = 0; k < 3; ++k) ph.sdata_free(ph.sdatasuu - k);
        ph.sdatasuu -= 3;
    }
    int insert = 0;  // 0: append
    if (opt.appendAtEnd && ph.sdatasuu > 0 && blank(ph.sdatasuu)) {
        insert = ph.sdatasuu;
        if (ph.sdatasuu > 1 && blank(ph.sdatasuu - 1)) insert = ph.sdatasuu - 1;
    }
    // Hands out the blank records left on the last page first, then appends. Once insert has
    // passed the end it goes back to 0, so the records appended here are not taken for blank ones.
    // The count goes up only after the new record exists.
    auto nextRecord = [&]() -> tsdata* {
        if (insert > 0 && insert <= ph.sdatasuu) return ph.sdata(insert++);
        insert = 0;
        QString why;
        if (!ph.create_initialize_sdata(ph.sdatasuu + 1, &why)) plat::fail(why);
        ph.sdatasuu += 1;
        return ph.sdata(ph.sdatasuu);
    };
    AllPasteResult result;
    for (const QString& file : files) {
        if (lowerSuffix(file) != QLatin1String(".jpg")) continue;
        tsdata* d = nextRecord();
        QString why;
        // A failure throws out of the loop, and the photos pasted before it stay in the album.
        if (!d->setFilename(file, &why)) plat::fail(why);
        if (import) import(file);
        if (opt.jidouNihongo) d->nihongofilename = QFileInfo(file).fileName();
        d->satueibi = satueibi ? satueibi(file) : 0;
        d->daibunrui = QStringLiteral("(未入力)");
        d->kubun = QStringLiteral("(未入力)");
        d->flagXML = true;
        ++result.pasted;
    }
    // Fills the last page up with empty records: 7 records become 9. This also runs when no file
    // was pasted.
    while (ph.sdatasuu % 3 != 0) {
        QString why;
        if (!ph.create_initialize_sdata(ph.sdatasuu + 1, &why)) plat::fail(why);
        ph.sdatasuu += 1;
    }
    return result;
}

}  // namespace t4
