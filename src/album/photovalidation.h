// Checks of the photo records against the input rules of the photo screens, with the error
// report grouped by page and slot.
#pragma once

#include <QString>
#include <QStringList>

namespace t4 {

class AlbumTree;
class PhotoArray;
struct LedgerServices;
class InputErrorReport;

// The rules are those of guideline family `family`.
// Report lines of pages first .. last (empty when nothing is wrong). With onlyCurrentPage the
// report starts at the column header, without the title lines.
QStringList photo_validation_report(int family, const PhotoArray& photos, const AlbumTree& tree, const LedgerServices& svc,
                                    int first, int last, bool onlyCurrentPage);

// is_validdata without the colour update (the screen does that itself): checks the shown page
// or every page, shows the problems in the report window when given one (null: quiet) and returns
// true when nothing is wrong, or when the user chose to ignore the errors.
bool is_validdata(int family, const PhotoArray& photos, const AlbumTree& tree, const LedgerServices& svc,
                  bool flagonlycurrentpage, InputErrorReport* window, bool flagselect);

// Why the value typed into field k of a photo slot (1 写真ファイル日本語名 .. 6 施工管理値,
// 7 参考図日本語名, 8 参考図タイトル; 0 the その他 memo, a line at a time) cannot be kept: what a
// format it reaches (the ledger, the spreadsheet export, PHOTO.XML) cannot hold, naming the field
// and the character. Empty when it can; other fields are not typed into.
QString photo_sheet_value_problem(int k, const QString& text);

}  // namespace t4
