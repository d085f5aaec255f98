// The file lists of the photo list (list 1) and the reference-drawing list (list 2): folder
// listing, page arithmetic, used-file marks, reduced-copy names and the cell grid geometry.
#pragma once

#include <QRect>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <vector>

namespace t4 {

struct LedgerState;

// One list's files, grid and page: each list window holds its own, and the start of a work
// empties it (SourceList::clear).
struct SourceList {
    QStringList sourcefilelist;
    int sourcenx = 0;
    int sourceny = 0;
    int sourcecurrentpage = 1;
    // No files, page 1; the grid stays as the screen style made it.
    void clear() {
        sourcefilelist.clear();
        sourcecurrentpage = 1;
    }
};

// Drag state shared by the lists, the drag window and the drop.
struct DragState {
    QString movingfilename;
    int movingkind = 0;
    bool flagzoomview = false;
    bool dragmovingflag = false;
    int dropx = 0;
    int dropy = 0;
};
DragState& drag_state();

// get_zumenlistsub: the files of folder adir that list fnoo shows (".jpg" for list 1; also
// ".dxf" and ".tif" except raster copies "*.dxf.tif" for list 2), appended as adir + "/" + name.
// Folders and symbolic links to folders are skipped.
void get_zumenlistsub(int fnoo, const QString& adir, QStringList& mylist);
// get_zumenlistsub2: every file of adir.
void get_zumenlistsub2(const QString& adir, QStringList& mylist);
// Case-insensitive sort of full paths.
void sort_pathlist(QStringList& list);

// Page arithmetic: files are counted from 1, cells row by row from 1.
int page_count(int count, int nx, int ny);
int page_of_file(int i, int nx, int ny);
int cell_of_file(int i, int nx, int ny);
int file_of_cell(int page, int cell, int nx, int ny);

// Whether a listed file is used by the ledger: list 1 compares with the photo records' file
// names, list 2 with their reference drawings, both without regard to case.
bool is_used_file(int fnoo, const QString& path, const LedgerState& st);

// Caption font size (points) and offset (pixels) of the list cells from the two settings.
int caption_point_size(int albumtextsize);
int caption_offset(int albumtextpos);

// Geometry of one list's grid (createimages2sub).
struct CellGeometry {
    QRect image;
    QRect caption;
};
// W, H: the window's client width and height below the top panel; panelHeight: that panel's
// height; captionHeight: the caption height in pixels. Empty when W is below 10.
std::vector<CellGeometry> layout_source_grid(int W, int H, int panelHeight, int nx, int ny, double captionHeight,
                                             int offset);

// Paste-all of the photo list into the album.
struct AllPasteOptions {
    bool appendAtEnd = true;    // first way: paste after the album's last photo
    bool jidouNihongo = false;  // 写真ファイル日本語名 from the file name
};
struct AllPasteResult {
    int pasted = 0;
};
// Steps 3 to 7 of paste-all on the records (the caller has already emptied the album for the
// second way). Files other than ".jpg" are skipped. Each photo is imported through `import`.
AllPasteResult paste_all(LedgerState& st, const QStringList& files, const AllPasteOptions& opt,
                         const std::function<void(const QString&)>& import,
                         const std::function<double(const QString&)>& satueibi);
// Empties the album for the second way: every record freed, every node list and the album list
// emptied.
void empty_album(LedgerState& st);

}  // namespace t4
