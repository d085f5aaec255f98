/*
 * Judges characters by their CP932 bytes and swaps undeliverable ones for a usual form from a
 * lookup table. A value is walked one code point at a time with surrogate pairs kept together;
 * each piece is tested first, and only a refused one is looked up. The table is built on first use
 * and then shared by the lookups. A character can be refused and still have no replacement, so
 * replacing does not guarantee a deliverable value.
 */
#include "inputassist/jischars.h"

#include "platform/cp932.h"

#include <QHash>

namespace t4 {

namespace {

// The answer for one or two UTF-16 units, by their CP932 bytes.
bool is_delivery_units(QStringView ch) {
    // ASCII is settled without encoding: tab, CR and LF pass, other control characters and DEL do
    // not. Anything from 0x80 up goes on to the byte test.
    if (ch.size() == 1) {
        const char16_t u = ch.at(0).unicode();
        if (u == '\t' || u == '\r' || u == '\n') return true;
        if (u < 0x20 || u == 0x7F) return false;
        if (u < 0x7F) return true;
    }
    if (ch.size() > 2) return false;
    char b[4];
    bool ok = true;
    // The encoder returns the end of what it wrote, so the difference is the byte count.
    const qsizetype n = plat::encodeCp932(b, ch, &ok) - b;
    if (!ok) return false;
    // A single byte from 0xA1 to 0xDF is half-width katakana or its punctuation.
    if (n == 1) return static_cast<unsigned char>(b[0]) >= 0xA1 && static_cast<unsigned char>(b[0]) <= 0xDF;
    // Having a CP932 form is not enough: ① encodes as 87 40, which works out to row 13, cell 1,
    // and that row is refused.
    if (n == 2) return is_jisx0208_sjis(static_cast<unsigned char>(b[0]), static_cast<unsigned char>(b[1]));
    return false;
}

}  // namespace

bool is_delivery_char(const QString& ch) { return is_delivery_units(ch); }

namespace {

template <class F>
void for_each_char(const QString& value, F f) {
    for (qsizetype i = 0; i < value.size(); ++i) {
        qsizetype n = 1;
        // An unpaired surrogate is handed on alone as one unit.
        if (value.at(i).isHighSurrogate() && i + 1 < value.size() && value.at(i + 1).isLowSurrogate()) n = 2;
        f(value.mid(i, n));
        i += n - 1;
    }
}

const QHash<QString, QString>& replacements() {
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> t;
        // Circled numbers ①..⑳.
        for (int n = 1; n <= 20; ++n) t.insert(QString(QChar(char16_t(0x2460 + n - 1))), QStringLiteral("(%1)").arg(n));
        // Roman numerals Ⅰ..Ⅹ and ⅰ..ⅹ.
        const char* roman[] = {"I", "II", "III", "IV", "V", "VI", "VII", "VIII", "IX", "X"};
        // For n = 2 this enters U+2162 as "III" and U+2172 as "iii".
        for (int n = 0; n < 10; ++n) {
            t.insert(QString(QChar(char16_t(0x2160 + n))), QString::fromLatin1(roman[n]));
            t.insert(QString(QChar(char16_t(0x2170 + n))), QString::fromLatin1(roman[n]).toLower());
        }
        // Right-hand texts go into the output without another test, so each must consist of
        // deliverable characters only.
        const std::pair<const char16_t*, const char16_t*> pairs[] = {
            // Unit symbols and abbreviations of the NEC row.
            {u"㍉", u"ミリ"}, {u"㌔", u"キロ"}, {u"㌢", u"センチ"}, {u"㍍", u"メートル"}, {u"㌘", u"グラム"},
            {u"㌧", u"トン"}, {u"㌃", u"アール"}, {u"㌶", u"ヘクタール"}, {u"㍑", u"リットル"}, {u"㍗", u"ワット"},
            {u"㌍", u"カロリー"}, {u"㌦", u"ドル"}, {u"㌣", u"セント"}, {u"㌫", u"パーセント"}, {u"㍊", u"ミリバール"},
            {u"㌻", u"ページ"}, {u"㎜", u"mm"}, {u"㎝", u"cm"}, {u"㎞", u"km"}, {u"㎎", u"mg"}, {u"㎏", u"kg"},
            {u"㏄", u"cc"}, {u"㎡", u"m2"}, {u"№", u"No."}, {u"㏍", u"K.K."}, {u"℡", u"TEL"},
            {u"㍻", u"平成"}, {u"㍼", u"昭和"}, {u"㍽", u"大正"}, {u"㍾", u"明治"},
            {u"㊤", u"(上)"}, {u"㊥", u"(中)"}, {u"㊦", u"(下)"}, {u"㊧", u"(左)"}, {u"㊨", u"(右)"},
            {u"㈱", u"(株)"}, {u"㈲", u"(有)"}, {u"㈹", u"(代)"}, {u"〝", u"“"}, {u"〟", u"”"}, {u"∑", u"Σ"},
            // IBM extension symbols.
            {u"￤", u"|"}, {u"＇", u"'"}, {u"＂", u"\""},
            // Variant kanji of names, to their JIS X 0208 forms.
            {u"髙", u"高"}, {u"﨑", u"崎"}, {u"德", u"徳"}, {u"栁", u"柳"}, {u"濵", u"浜"}, {u"瀨", u"瀬"},
            {u"靍", u"鶴"}, {u"黑", u"黒"}, {u"增", u"増"}, {u"昻", u"昂"}, {u"凞", u"熙"}, {u"敎", u"教"},
            // Compatibility ideographs (IBM extensions), written by code point.
            {u"\uFA10", u"\u585A"}, {u"\uFA19", u"\u795E"}, {u"\uFA1B", u"\u798F"}, {u"\uFA12", u"\u6674"}, {u"\uFA1E", u"\u7FBD"}, {u"\uFA16", u"\u732A"},
            {u"\uFA26", u"\u90FD"}, {u"\uFA22", u"\u8AF8"}, {u"\uFA67", u"\u9038"}, {u"\uFA2C", u"\u9928"}, {u"\uF929", u"\u6717"}, {u"\uF9DC", u"\u9686"},
            // Characters typed on other systems whose CP932 forms differ.
            {u"〜", u"～"}, {u"−", u"－"}, {u"‖", u"∥"}, {u"—", u"―"}, {u"¢", u"￠"}, {u"£", u"￡"},
            {u"¬", u"￢"}, {u"¦", u"|"},
        };
        for (const auto& [from, to] : pairs) t.insert(QString::fromUtf16(from), QString::fromUtf16(to));
        return t;
    }();
    return table;
}

}  // namespace

QStringList find_platform_dependent_chars(const QString& value) {
    QStringList out;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const qsizetype n =
            value.at(i).isHighSurrogate() && i + 1 < value.size() && value.at(i + 1).isLowSurrogate() ? 2 : 1;
        // Works on views, so a string is created only for a refused character not yet in the list.
        const QStringView c = QStringView(value).mid(i, n);
        if (!is_delivery_units(c) && !out.contains(c)) out << c.toString();
        i += n - 1;
    }
    return out;
}

// A missing entry comes back as an empty string, which callers read as no replacement; an entry
// with an empty text would look the same.
QString platform_char_replacement(const QString& ch) { return replacements().value(ch); }

QString replace_platform_dependent_chars(const QString& value) {
    QString out;
    // Only a starting size, as replacements can be longer than the original, such as ㎡ to m2.
    out.reserve(value.size());
    for_each_char(value, [&](const QString& c) {
        // Tested before the lookup, so a table entry for a deliverable character has no effect
        // here.
        if (is_delivery_char(c)) {
            out += c;
            return;
        }
        const QString r = platform_char_replacement(c);
        out += r.isEmpty() ? c : r;
    });
    return out;
}

// Does not test whether the character is deliverable; one without an entry, such as ㌀, is reported
// as not replaceable.
QString describe_replacement(const QString& ch) {
    const QString r = platform_char_replacement(ch);
    return r.isEmpty() ? ch + QStringLiteral("→（置き換えできません）") : ch + QStringLiteral("→") + r;
}

}  // namespace t4
