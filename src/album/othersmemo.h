// The その他 items of a photo as the photo data input window edits them: items 2 to 8, one line
// each, "label：text".
#pragma once

#include <QString>
#include <QStringList>
#include <array>

namespace t4 {

// Fields 2..8 (index 0 and 1 unused) from the memo lines.
std::array<QString, 9> othersmemo_fields(const QStringList& memo);

struct OthersMemo {
    QStringList lines;
    QString hint;  // every item line followed by a carriage return
};
// The memo of the fields: non-empty items in order, or the single line "（その他未入力）".
OthersMemo othersmemo_from_fields(const std::array<QString, 9>& fields);

// The hint of a memo: its lines, each followed by a carriage return.
QString othersmemo_hint(const QStringList& lines);

}  // namespace t4
