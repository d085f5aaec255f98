// Thumbnail sheets of photos and of reference drawings: the grid sheets the two thumbnail
// dialogs lay out from their settings (and register as templates), and the sheets laid out from
// a template page the user registered: its pictures are the places, its layer-5 one-line texts
// the caption lines.
#pragma once

#include "pageengine/engine.h"
#include "views/deliverystate.h"
#include "views/phototext.h"

#include <QString>
#include <QStringList>

namespace viewer {

// Photo sheets from the template file templatepath (a name containing "写真画像"). False when
// nothing could be built, or when the build stopped at a missing file ("error #333a filename=…",
// drawings "error #333b filename=…"): the pages built so far stay, to be shown, and *stoppedat
// names the file.
bool prepare_thumbnail(deliverystate& d, pe::Engine& engine, const QString& templatepath, QString* stoppedat = nullptr);
// Reference-drawing sheets (d.sankouzulist) from a template whose name contains "参考図".
bool prepare_thumbnail2(deliverystate& d, pe::Engine& engine, const QString& templatepath, QString* stoppedat = nullptr);

// ---- Grid sheets of the thumbnail dialogs ----

enum class thumbkind { photo, drawing };

// 1 in the build that authors the shipped templates: names need not contain "自作".
inline constexpr int kTemplateMakeMode = 0;

// The dialog's fields as typed.
struct thumbinput {
    QString yousi;     // "A4", "A3", "B5", "B4"; empty when no paper is chosen
    QString tateyoko;  // "縦" or "横"
    QString upper, lower, left, right;  // margins (mm)
    QString spacex, spacey;             // least gaps, percent of the cell width and height
    int cols = 3, rows = 5;
    QStringList items;  // data under each photo, in order (photo sheets only)
};

// The values a successful check takes over.
struct thumblayout {
    thumbkind kind = thumbkind::photo;
    int cols = 0, rows = 0;
    double gx = 0, gy = 0;  // gaps in percent
    double leftmm = 0, rightmm = 0, topmm = 0, bottommm = 0;
    bool haspaper = false;  // false: the store's paper stays
    double paperw = 0, paperh = 0;
    QStringList items;      // display items up to the first empty one (photo sheets)
    bool itemnames = true;  // 環境/項目名表示: item name and "：" before each caption
    int perpage() const { return cols * rows; }
    // Caption lines under each cell: the display items, or two for drawings.
    int lines() const { return kind == thumbkind::drawing ? 2 : int(items.size()); }
};

struct thumbcheck {
    bool ok = false;
    QString message;  // the refusal when not ok
    thumblayout layout;
};

// Checks the fields (margins, gaps, columns and rows, at most six display items) and takes the
// values over. Drawing sheets ignore the items.
thumbcheck checkk(const thumbinput& in, thumbkind kind);

// Paper size in mm of "A4".."B4" and "縦"/"横"; false for any other paper.
bool paper_size_mm(const QString& yousi, const QString& tateyoko, double& w, double& h);

// Cell size of a layout on its paper; false with the size refusal when a cell would be under
// 1 × 0.75 mm. The stretched gap is written back into gx or gy.
struct thumbcell {
    double pw = 0, ph = 0;  // picture width and height
    double gx = 0, gy = 0;  // gaps after stretching
};
bool thumb_cell_size(const thumblayout& lay, double W, double H, thumbcell& cell, QString& refusal);

// Top-left of the cell in row i, column j (from 0).
double thumb_cell_x(const thumblayout& lay, const thumbcell& c, int j);
double thumb_cell_y(const thumblayout& lay, const thumbcell& c, int i);

// Whether a photo counts as representative (代表写真 "1").
bool is_daihyousyasin(const tsdata& p);
bool has_daihyousyasin(const txmlphotofunc& f);
// Narrows xmlsdata to the representative photos, the full list kept in xmlsdatabackup. A list
// narrowed before is narrowed again from the backup, so the backup always holds every photo.
void narrow_to_daihyousyasin(txmlphotofunc& f);

// Header of page `page`: project name (layer 8), the sheet title (layer 7) and "page/count"
// (layer 9).
void make_hyoudaibu(const deliverystate& d, pe::Engine& engine, const thumblayout& lay, int page, int pagecount);

// What a build gathers as it goes: the file-link list, read once when a caption needs it, and
// the pictures whose file was not found.
struct thumbbuild {
    filelinklists links;
    bool linksread = false;
    QStringList missing;  // file names, in page order
};
// One page of the grid. flagyousiki lays out the template page instead: every cell filled with
// an empty picture box and the label lines of a template. False with the size refusal shown
// when the cells would be too small. A cell whose picture file is missing is left empty (its
// picture inactive, no captions) and named in result.missing.
bool create_byougayouso_and_setdata(deliverystate& d, pe::Engine& engine, const thumblayout& lay, int page,
                                    int pagecount, bool flagyousiki, thumbbuild& result);

// All pages of the photos (d.xmlphotofunc.xmlsdata as it stands) or of the reference drawings.
// False when the layout was refused (its message shown). Every picture whose file is missing is
// named in one box, a line each ("error #333e filename=…", drawings "error #333d filename=…"),
// its cell left empty and the pages built on; `outcome` lists them.
bool prepare_thumbnail_grid(deliverystate& d, pe::Engine& engine, const thumblayout& lay, thumbbuild* outcome = nullptr);

// ---- Template registration ----

// The refusal of registering a photo sheet whose display items or target differ from what a
// template can carry; empty when it may be registered.
QString template_contents_refusal(const QStringList& items, int taisyou);
// Page 1 of 1 laid out as a template (four label lines for photos). False when refused.
bool build_template_page(deliverystate& d, pe::Engine& engine, thumblayout lay);
// "A4縦_15写真画像／頁（自作）.dvrt" and its kin.
QString proposed_template_name(const QString& yousi, const QString& tateyoko, int cols, int rows, thumbkind kind,
                               int makemode = kTemplateMakeMode);
// The refusal of a template file name (without folder), or empty.
QString template_name_refusal(const QString& filename, thumbkind kind, int makemode = kTemplateMakeMode);
// The name with ".dvrt" appended unless it already ends so (any letter case).
QString with_dvrt_extension(const QString& filename);
// The menu item of a registered template file: name without folder and ".dvrt", trimmed.
QString xmlmenuname_of_template(const QString& path);
// Writes page 1 of the store as a template line ("$#&$" with an empty second part), replacing
// the file atomically. False with *error set.
bool write_template_file(const pe::PageStore& store, const QString& path, QString* error);

}  // namespace viewer
