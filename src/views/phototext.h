// Texts of a photo's items (the lines under thumbnails) and the browse form's data panel.
#pragma once

#include "views/photoxml.h"

#include <QString>
#include <QStringList>

namespace pe {
class PageStore;
}

namespace viewer {

// Value of item s for a photo; with showName (環境/項目名表示 not 0) the item name and "：" go
// first, empty values included.
QString get_text(const tsdata& asdata, const QString& s, bool showName);
// The same; the source-file items read the file-link list of the delivery folder.
QString get_text(const tsdata& asdata, const QString& s, bool showName, const QString& deliveryfolder);

// The file-link list beside the delivery folder, one entry per line in the three lists:
// delivered photo name, source file name, source folder (the rest of the line).
struct filelinklists {
    QStringList alist, blist, clist;
    bool read = false;  // the file existed
};
// Reads "ファイルリンクリスト.csv" of the folder that holds deliveryfolder; false when it does not
// exist. An empty line ends the reading; a line with fewer than three commas shows
// "error #9543" and adds nothing, so the three lists stay in step.
bool readfilelist(const QString& deliveryfolder, filelinklists& lists);
// get_text with the file-link list already read (a sheet of thumbnails reads it once).
QString get_text(const tsdata& asdata, const QString& s, bool showName, const filelinklists& lists);
// Whether the item's text comes from the file-link list.
bool is_filelink_item(const QString& s);
// Source file name of a delivered photo; empty without a list, "error #9843" when not listed.
QString get_motofilename(const filelinklists& lists, const QString& photofile);
// Last name of the source folder, "\" and the source file name; empty without a list,
// "error #9043" when not listed; a folder without "\" gives the file name after "error #9342".
QString get_motofilename_with_folder(const filelinklists& lists, const QString& photofile);

// Fills the one-line texts 5/1..5/38 of page 1 of store with the photo's data; every text is
// emptied first, and a null photo leaves them empty.
void changedata_photo_1mai_syousai2(pe::PageStore& store, const tsdata* photo);

}  // namespace viewer
