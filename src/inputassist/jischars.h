// Characters that a delivery may hold: printable ASCII, half-width katakana and the characters
// of JIS X 0208. The vendor rows of CP932 (NEC special characters, NEC-selected and IBM
// extensions) and characters without a CP932 form are platform-dependent (機種依存文字): the
// ministry's checker refuses them. The usual replacements are kept here, in one table.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace t4 {

// True when the two CP932 bytes name a JIS X 0208 character. withRow3: full-width digits and
// Latin letters (row 3) count as well.
bool is_jisx0208_sjis(unsigned char lead, unsigned char trail, bool withRow3 = true);

// True when the character (one code point, a surrogate pair kept whole) may go into a delivery
// as it is.
bool is_delivery_char(const QString& ch);

// The platform-dependent characters of a value, each once, in order of first occurrence.
QStringList find_platform_dependent_chars(const QString& value);

// The usual form of a platform-dependent character (① → (1), ㈱ → (株), Ⅲ → III, 髙 → 高);
// empty when the table has none.
QString platform_char_replacement(const QString& ch);

// The value with every character of the table replaced; characters without a replacement stay.
QString replace_platform_dependent_chars(const QString& value);

// "①→(1)" for each character, for telling the user what would be replaced.
QString describe_replacement(const QString& ch);

}  // namespace t4
