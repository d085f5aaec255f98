// A quick look for a few given UTF-16 units in a text.
#pragma once

#include <QStringView>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace plat {

// Where the text holds the first of the units a, b, c and d (repeat one for fewer) at or after
// `from`; -1 when nowhere. Eight units at a time where SSE2 is there.
inline qsizetype indexOfAny(QStringView text, qsizetype from, char16_t a, char16_t b, char16_t c, char16_t d) {
    const char16_t* const first = text.utf16();
    const char16_t* p = first + from;
    const char16_t* const end = first + text.size();
#if defined(__SSE2__)
    const __m128i va = _mm_set1_epi16(short(a)), vb = _mm_set1_epi16(short(b)), vc = _mm_set1_epi16(short(c)),
                  vd = _mm_set1_epi16(short(d));
    const auto hits = [&](const char16_t* at) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(v, va), _mm_cmpeq_epi16(v, vb)),
                                         _mm_or_si128(_mm_cmpeq_epi16(v, vc), _mm_cmpeq_epi16(v, vd)));
        return unsigned(_mm_movemask_epi8(hit));  // two bits a unit
    };
    for (; end - p >= 8; p += 8)
        if (const unsigned m = hits(p)) return p - first + __builtin_ctz(m) / 2;
    // The last few units, in a block overlapping the one before when the text is long enough.
    if (p < end && end - first >= 8) {
        const unsigned m = hits(end - 8) >> (2 * (8 - (end - p)));
        return m ? p - first + __builtin_ctz(m) / 2 : -1;
    }
#endif
    for (; p < end; ++p)
        if (*p == a || *p == b || *p == c || *p == d) return p - first;
    return -1;
}

// Whether the text holds any of the units a, b, c and d (repeat one for fewer).
inline bool holdsAnyOf(QStringView text, char16_t a, char16_t b, char16_t c, char16_t d) {
    const char16_t* p = text.utf16();
    const char16_t* const end = p + text.size();
#if defined(__SSE2__)
    const __m128i va = _mm_set1_epi16(short(a)), vb = _mm_set1_epi16(short(b)), vc = _mm_set1_epi16(short(c)),
                  vd = _mm_set1_epi16(short(d));
    const auto block = [&](const char16_t* at) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(v, va), _mm_cmpeq_epi16(v, vb)),
                                         _mm_or_si128(_mm_cmpeq_epi16(v, vc), _mm_cmpeq_epi16(v, vd)));
        return _mm_movemask_epi8(hit) != 0;
    };
    if (end - p >= 8) {
        for (; end - p > 8; p += 8)
            if (block(p)) return true;
        return block(end - 8);  // the last eight, overlapping the block before
    }
#endif
    bool hit = false;
    for (; p < end; ++p) hit |= *p == a || *p == b || *p == c || *p == d;
    return hit;
}

// Where the text holds `unit` first at or after `from`; -1 when nowhere. Eight units at a time
// where SSE2 is there.
inline qsizetype indexOfUnit(QStringView text, qsizetype from, char16_t unit) {
    const char16_t* const first = text.utf16();
    const char16_t* p = first + from;
    const char16_t* const end = first + text.size();
#if defined(__SSE2__)
    const __m128i u = _mm_set1_epi16(short(unit));
    for (; end - p >= 8; p += 8)
        if (const unsigned m = unsigned(_mm_movemask_epi8(
                _mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), u))))
            return p - first + __builtin_ctz(m) / 2;
#endif
    for (; p < end; ++p)
        if (*p == unit) return p - first;
    return -1;
}

// Where `needle` (not empty) first stands in the text at or after `from`; -1 when nowhere. Its
// first unit is looked for a block at a time, then the rest compared.
inline qsizetype indexOfText(QStringView text, qsizetype from, std::u16string_view needle) {
    const char16_t lead = needle.front();
    const char16_t* const t = text.utf16();
    const qsizetype n = qsizetype(needle.size());
    for (qsizetype at = from; (at = indexOfUnit(text, at, lead)) >= 0; ++at) {
        if (at + n > text.size()) return -1;
        qsizetype k = 1;
        while (k < n && t[at + k] == needle[size_t(k)]) ++k;
        if (k == n) return at;
    }
    return -1;
}

// Where the text holds `unit` last; -1 when nowhere. Eight units at a time from the end where
// SSE2 is there.
inline qsizetype lastIndexOfUnit(QStringView text, char16_t unit) {
    const char16_t* const first = text.utf16();
    qsizetype end = text.size();
#if defined(__SSE2__)
    const __m128i u = _mm_set1_epi16(short(unit));
    for (; end >= 8; end -= 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(first + end - 8));
        if (const unsigned m = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi16(v, u))))
            return end - 8 + (31 - __builtin_clz(m)) / 2;
    }
#endif
    while (end > 0)
        if (first[--end] == unit) return end;
    return -1;
}

// Whether the text starts with `prefix` (Latin-1), as QStringView::startsWith does case-sensitively,
// without a call into Qt: most texts differ at their first unit.
inline bool startsWithLatin1(QStringView text, QLatin1StringView prefix) {
    if (text.size() < prefix.size()) return false;
    for (qsizetype i = 0; i < prefix.size(); ++i)
        if (text[i].unicode() != static_cast<unsigned char>(prefix[i].toLatin1())) return false;
    return true;
}

}  // namespace plat
