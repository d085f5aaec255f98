// The view and print-format menu without its window: the item list of a loaded delivery, the
// item chosen first, the sample page each item previews and the page that shows a photo.
#pragma once

#include "pageengine/engine.h"
#include "views/deliverystate.h"

#include <QString>
#include <QStringList>

namespace viewer {

// Item texts the runner and the dialog compare against (leading blanks are part of them).
inline constexpr char16_t kMenuPhotoThumbnail[] = u"   \u3000 その他";
inline constexpr char16_t kMenuDrawingThumbnail[] = u"    \u3000その他_";
inline constexpr char16_t kMenuDefaultItem[] = u"  \u3000\u3000A3横  6写真／頁 その１";

inline const QString kNoValidMenuItem = QStringLiteral("有効なメニューが選択されていません。");
inline const QString kNoPhotoForMenu =
    QStringLiteral("PHOTO.XML関係の写真が１つもありませんので、このメニューは無効です。");
inline const QString kNoDrawingForMenu =
    QStringLiteral("PHOTO.XML関係の参考図が１つもありませんので、このメニューは無効です。");

// Half-width and full-width blanks removed on both sides; blanks inside stay.
QString trim_menu_text(const QString& text);

// The user's thumbnail templates of the template folder, names without ".dvrt": photo sheets
// (name contains "写真画像") and reference-drawing sheets ("参考図"), in name order. Stops after
// 10000 entries with "error #51612".
struct usertemplates {
    QStringList photo;
    QStringList drawing;
};
// The user's folder (when set) is listed too, a name once.
usertemplates list_user_templates(const QString& programfolder, const QString& usertemplatefolder = {});

// Appends the PHOTO.XML block of the menu.
void add_photo_menu_items(QStringList& items, const usertemplates& templates);

// Every item for the delivery: headings, its index and document files as its kind allows, the
// PHOTO.XML block when PHOTO.XML was read, the utilities.
QStringList make_menu(const deliverystate& d, bool telecom, const usertemplates& templates);

// Row chosen when the menu opens: the item whose trimmed text is the stored name, else the A3
// 6-photo item, else the third row.
int first_menu_row(const QStringList& items, const QString& xmlmenuname);

// Sample template of a fixed item ("" for headings and user templates).
QString sample_template_name(const QString& item, bool indexd);

// Template the preview of an item reads: a file named after the trimmed item wins over the
// sample. Empty when neither exists.
QString preview_template_path(const QString& programfolder, const QString& item, bool indexd,
                              const QString& usertemplatefolder = {});

// Replaces the engine's pages with page 1 of the item's preview template. False when there is
// no template (the pages are then empty). A template line without "$#&$" shows "error #9379"
// and page 1 stays empty.
bool load_preview_page(pe::Engine& engine, const QString& programfolder, const QString& item, bool indexd,
                       const QString& usertemplatefolder = {});

// First page (1..pagecount) with an image of the same file name as targetfilename (name part,
// case ignored); 0 when none.
int page_showing_file(const pe::PageStore& store, const QString& targetfilename);

}  // namespace viewer
