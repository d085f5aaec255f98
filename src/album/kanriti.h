// The construction management value (施工管理値): up to five items of name, design value and
// measured value, stored as one text "W：設計値400 実測値405、H：設計値700 実測値704".
#pragma once

#include <QString>
#include <QStringList>
#include <array>

namespace t4 {

struct KanritiRow {
    QString name;
    QString design;
    QString measured;
};
using KanritiRows = std::array<KanritiRow, 5>;

enum class KanritiParse { Parsed, FreeText, TooMany };

// Reads a stored value into the rows. A value that is not in the item form, or that has more
// than five items, leaves every row empty and is reported as FreeText or TooMany: the caller
// keeps the stored text unless the user fills the table.
KanritiParse parse_kanriti(const QString& value, KanritiRows& rows);

// Checks of the "入力完了" button; empty when the rows pass, else the message.
QString check_kanriti_rows(const KanritiRows& rows);

// The stored text of the rows (names with full-width digits made half-width, written back
// into rows). Empty when row 1 has no name.
QString build_kanriti(KanritiRows& rows);

bool kanriti_rows_empty(const KanritiRows& rows);

}  // namespace t4
