/*
 * Tests one value against the rule of its field and gives back at most one message line.
 * check_field_value picks the finder by the rule's data class. The finders see the value through
 * chars_of, which pairs each character with its CP932 bytes, so that the byte count tells
 * half-width from full-width. Offending characters are gathered in one list over the items of a
 * multi-value field and then worded by format_forbidden_chars_message. Since a finder's result
 * looks at the whole list, a list that is not empty at the start affects it.
 */
#include "inputassist/valuecheck.h"
#include "inputassist/engine.h"

#include "common/mainsettings.h"
#include "common/textutil.h"
#include "inputassist/autoinput.h"
#include "inputassist/jischars.h"
#include "platform/cp932.h"
#include "platform/errorchain.h"
#include "platform/keptformats.h"

#include <functional>

namespace t4 {

// The characters that find_non_upper_alnum_chars rejects within its range 0x20 to 0x5F. They fill
// the gaps around the capital letters, 0x3A to 0x40 and 0x5B to 0x5E; the underscore at 0x5F stays
// permitted, as do the blank and the signs below the digits.
const std::array<QString, 11> upper_alnum_excluded_chars = {
    QStringLiteral(":"), QStringLiteral(";"), QStringLiteral("<"), QStringLiteral("="),
    QStringLiteral(">"), QStringLiteral("?"), QStringLiteral("@"), QStringLiteral("["),
    QStringLiteral("\\"), QStringLiteral("]"), QStringLiteral("^")};

namespace {

// One character (a surrogate pair stays whole) with its CP932 bytes.
struct Ch {
    QString text;
    QByteArray sjis;  // empty when the character has no CP932 form
};

// Steps by whole characters: the text A, a surrogate pair, B has four code units and gives three
// entries. Without the pairing, each half would be converted alone and reported as a character of
// its own.
QList<Ch> chars_of(const QString& value) {
    QList<Ch> out;
    for (int i = 0; i < value.size(); ++i) {
        int n = 1;
        if (value.at(i).isHighSurrogate() && i + 1 < value.size() && value.at(i + 1).isLowSurrogate()) n = 2;
        Ch c;
        c.text = value.mid(i, n);
        bool ok = true;
        const QByteArray b = plat::toCp932(c.text, &ok);
        // Bytes are stored only after a complete conversion, so a replacement byte cannot pass for
        // a real half-width character.
        if (ok) c.sjis = b;
        out.append(c);
        i += n - 1;
    }
    return out;
}

// Runs a one-byte test over every character; two-byte and unmappable characters offend.
bool find_by_byte(const QString& value, QStringList& list, const std::function<bool(unsigned char)>& ok) {
    for (const Ch& c : chars_of(value)) {
        if (c.sjis.size() == 1 && ok(static_cast<unsigned char>(c.sjis.at(0)))) continue;
        list.append(c.text);
    }
    return list.isEmpty();
}

}  // namespace

bool find_non_digit_chars(const QString& value, QStringList& list) {
    return plat::guarded(10592, [&] {
        // The decimal point passes along with the digits; a minus sign does not, which is what
        // find_non_digit_hyphen_chars adds.
        return find_by_byte(value, list, [](unsigned char b) { return (b >= '0' && b <= '9') || b == '.'; });
    });
}

bool find_nonascii_chars(const QString& value, QStringList& list) {
    return plat::guarded(10588, [&] {
        return find_by_byte(value, list, [](unsigned char b) { return b >= 0x20 && b <= 0x7E; });
    });
}

bool find_non_upper_alnum_chars(const QString& value, QStringList& list) {
    return plat::guarded(10591, [&] {
        for (const Ch& c : chars_of(value)) {
            if (c.sjis.size() != 1) { list.append(c.text); continue; }
            const unsigned char b = static_cast<unsigned char>(c.sjis.at(0));
            if (b < 0x20 || b > 0x5F) { list.append(c.text); continue; }
            for (const QString& x : upper_alnum_excluded_chars)
                if (x == c.text) list.append(c.text);
        }
        return list.isEmpty();
    });
}

bool find_non_alpha_chars(const QString& value, QStringList& list) {
    return plat::guarded(10590, [&] {
        // The range is wider than the letters: the signs from 0x40 to 0x7E such as @, [ and _ pass
        // too, while digits, blanks and hyphens offend.
        return find_by_byte(value, list, [](unsigned char b) { return b >= 0x40 && b <= 0x7E; });
    });
}

bool find_non_digit_capital_chars(const QString& value, QStringList& list) {
    return plat::guarded(10589, [&] {
        return find_by_byte(value, list,
                            [](unsigned char b) { return (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z'); });
    });
}

bool find_non_digit_hyphen_chars(const QString& value, QStringList& list) {
    return plat::guarded(10593, [&] {
        return find_by_byte(value, list,
                            [](unsigned char b) { return (b >= '0' && b <= '9') || b == '.' || b == '-'; });
    });
}

bool find_halfwidth_chars(const QString& value, QStringList& list) {
    return plat::guarded(10594, [&] {
        // A character without a CP932 form has no bytes and is not collected here. Class 4
        // therefore also runs find_forbidden_chars, which does collect it.
        for (const Ch& c : chars_of(value))
            if (c.sjis.size() == 1) list.append(c.text);
        return list.isEmpty();
    });
}

bool find_forbidden_chars(const QString& value, QStringList& list) {
    return plat::guarded(10595, [&] {
        // Half-width katakana are single bytes above 0x7E and would offend without the folding.
        // The list receives characters of the folded value, which can differ from those typed.
        for (const Ch& c : chars_of(convert_zenhan(value))) {
            if (c.sjis.size() == 1) {
                const unsigned char b = static_cast<unsigned char>(c.sjis.at(0));
                if (b >= 0x20 && b <= 0x7E) continue;
            } else if (c.sjis.size() == 2) {
                if (is_jisx0208_sjis(static_cast<unsigned char>(c.sjis.at(0)),
                                        static_cast<unsigned char>(c.sjis.at(1)), false))
                    continue;
            }
            list.append(c.text);
        }
        return !list.isEmpty();
    });
}

QString format_forbidden_chars_message(const QStringList& list) {
    QStringList distinct;
    for (const QString& c : list)
        if (!distinct.contains(c)) distinct.append(c);
    return QStringLiteral("右記の使用禁止文字が含まれています。：") + plat::visibleCharacters(distinct).join(u',');
}

// Width counts UTF-16 units, so a full-width character counts as one. A label of 3 with width 20
// gets 17 blanks and the text starts at 22; a label of 25 is kept whole and the text starts at 27.
QString message_line(const QString& label, const QString& text, int width) {
    QString l = label;
    if (l.size() < width) l += QString(width - l.size(), u' ');
    return l + QStringLiteral("  ") + text;
}

bool check_field_value(int family, const QString& value, int screen, int field, int refno, int width, QString& errtext) {
    return plat::guarded(10587, [&] {
        errtext.clear();
        const tautoinput* rule = field_rule(family, screen, field);
        // A missing rule is an error of the caller, not of the value. The checks in validation.cpp
        // look the rule up first and skip fields that have none.
        if (!rule) plat::fail(QStringLiteral("no rule for screen %1 field %2").arg(screen).arg(field));
        const QStringList items = is_multi_value_field(family, screen, field)
                                      ? split_values(value)
                                      : QStringList{value};
        QString label = rule->koumokumei;
        if (refno != 0) {
            // The number goes inside such a label, after its first three characters, so with refno
            // 2 the rest of the name follows 参考図2. Other labels take the number at their end.
            if (label.startsWith(QStringLiteral("参考図")))
                label = QStringLiteral("参考図") + QString::number(refno) + rule->koumokumei.mid(3);
            else
                label += QString::number(refno);
        }
        // In selection mode an item must equal a registered phrase once the phrase's annotation is
        // stripped. Empty items and the two placeholder texts pass, and two fields of screen 7 are
        // exempt. errtext is overwritten for each unknown item, so the last one remains.
        if (rule->modee == 2) {
            for (const QString& item : items) {
                if (item.isEmpty() || item.contains(QStringLiteral("未記入")) || item.contains(QStringLiteral("未入力")))
                    continue;
                if (screen == 7 && (field == 7 || field == 8)) continue;
                bool found = false;
                for (const QString& p : rule->datalist)
                    if (strip_phrase_annotation(p) == item) { found = true; break; }
                if (!found)
                    errtext = message_line(label,
                                           QStringLiteral("ここは選択入力モードですが ") + item +
                                               QStringLiteral(" は登録語句にありません。"),
                                           width);
            }
        }
        QStringList bad;
        const int cls = rule->datahyougen;
        switch (cls) {
        case 0: for (const QString& i : items) find_non_digit_chars(i, bad); break;
        case 1: for (const QString& i : items) find_nonascii_chars(i, bad); break;
        case 2: for (const QString& i : items) find_non_upper_alnum_chars(i, bad); break;
        case 3: for (const QString& i : items) find_forbidden_chars(i, bad); break;
        case 5: for (const QString& i : items) find_non_alpha_chars(i, bad); break;
        case 6: for (const QString& i : items) find_non_digit_capital_chars(i, bad); break;
        case 8: for (const QString& i : items) find_non_digit_hyphen_chars(i, bad); break;
        case 4:
            for (const QString& i : items) {
                QStringList half;
                // The folded test accepts half-width katakana and ASCII, so a full-width field
                // needs the second finder, which looks at the value as typed. A character found by
                // both is added once.
                find_forbidden_chars(i, bad);
                find_halfwidth_chars(i, half);
                for (const QString& c : half)
                    if (!bad.contains(c)) bad.append(c);
            }
            break;
        case 7: case 9: case 10: {
            // Fixed length; class 10 is tested as printable ASCII of fixed length.
            const QString first = items.value(0);
            // Only the first item is tested, and an empty one passes, as missing entries are
            // reported elsewhere. A wrong length returns at once, so the characters are not
            // examined and the length message replaces one from the phrase test.
            if (first.isEmpty()) break;
            if (char_count(first) != rule->mojisuu) {
                errtext = message_line(label,
                                       QStringLiteral("文字数が規定値の") + QString::number(rule->mojisuu) +
                                           QStringLiteral("ではありません。"),
                                       width);
                return errtext.isEmpty();
            }
            if (cls == 7) find_non_digit_chars(first, bad);
            else if (cls == 9) find_non_upper_alnum_chars(first, bad);
            else find_nonascii_chars(first, bad);
            break;
        }
        default: break;
        }
        // Offending characters take precedence: their line replaces an unknown-phrase message set
        // above.
        if (!bad.isEmpty()) errtext = message_line(label, format_forbidden_chars_message(bad), width);
        return errtext.isEmpty();
    });
}

}  // namespace t4
