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
// Latin letters (row 3) count as well. Usable while compiling.
constexpr bool is_jisx0208_sjis(unsigned char lead, unsigned char trail, bool withRow3 = true) {
    int cell = 0;
    bool odd = true;
    if (trail >= 0x40 && trail <= 0x7E) {
        cell = trail - 0x3F;
    } else if (trail >= 0x80 && trail <= 0x9E) {
        cell = trail - 0x40;
    } else if (trail >= 0x9F && trail <= 0xFC) {
        cell = trail - 0x9E;
        odd = false;
    } else {
        return false;
    }
    int row = 0;
    if (lead >= 0x81 && lead <= 0x9F)
        row = 2 * (lead - 0x81) + (odd ? 1 : 2);
    else if (lead >= 0xE0 && lead <= 0xEF)
        row = 2 * (lead - 0xC1) + (odd ? 1 : 2);
    else
        return false;
    auto in = [cell](int a, int b) { return cell >= a && cell <= b; };
    switch (row) {
    case 1: return in(1, 94);
    case 2: return in(1, 14) || in(26, 33) || in(42, 48) || in(60, 74) || in(82, 89) || cell == 94;
    case 3: return withRow3 && (in(16, 25) || in(33, 58) || in(65, 90));
    case 4: return in(1, 83);
    case 5: return in(1, 86);
    case 6: return in(1, 24) || in(33, 56);
    case 7: return in(1, 33) || in(49, 81);
    case 8: return in(1, 32);
    case 47: return in(1, 51);
    case 84: return in(1, 6);
    default: break;
    }
    return (row >= 16 && row <= 46) || (row >= 48 && row <= 83) ? in(1, 94) : false;
}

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
