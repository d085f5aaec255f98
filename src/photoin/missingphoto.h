// Missing photos: the rows of the missing-photo list and the substitution pair derived from one
// corrected folder. Also the small value rules of the floor and usage-condition dialogs.
#pragma once

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace t4 {

struct MissingRow {
    QString page;    // "Album" for -10000
    QString name;    // file name
    QString folder;  // stored folder, display form, no trailing "/"
    QString path;    // stored path as listed
};
// Rows of missingphotolist ("page#path" lines), at most 1000.
std::vector<MissingRow> missing_rows(const QStringList& missingphotolist);

// The substitution pair from a stored folder and its corrected folder: their common tail of
// folder names is cut off (each keeps the "/" in front of the cut part).
std::pair<QString, QString> derive_substitution(const QString& oldFolder, const QString& newFolder);

// Floors from the building floor dialog: one storey gives 1 and 1, otherwise combo index - 4.
std::pair<int, int> floors_from_dialog(bool hiraya, int lowIndex, int highIndex);
// The floor names offered by both combo boxes: B5F..B1F, 1F..30F.
QStringList floor_items();

// Height of the classification screen's tree: an integer from 300 to 604, else false.
bool valid_tree_height(const QString& text, int& height);
inline const QString kTreeHeightMessage =
    QStringLiteral("工種ツリーの所には300～604に範囲内の整数を入力しなければいけません。");

}  // namespace t4
