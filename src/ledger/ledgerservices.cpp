#include "ledger/ledgerservices.h"

#include "common/fileutil.h"
#include "common/textutil.h"
#include "common/userdialogs.h"

#include <iterator>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace t4 {

namespace {

// is_blank_picture without lowering the whole name: only ASCII letters and the Kelvin sign
// lower to the letters of "blank.jpg", so a name without the Kelvin sign is matched ASCII-wise.
bool isBlankName(const QString& name) {
    if (name.isEmpty()) return true;
    static constexpr char16_t pattern[] = u"blank.jpg";
    constexpr qsizetype n = std::size(pattern) - 1;
    const qsizetype size = name.size();
    const char16_t* s = reinterpret_cast<const char16_t*>(name.constData());
    const auto matchesAt = [s](qsizetype at) {
        for (qsizetype k = 0; k < n; ++k) {
            const char16_t d = s[at + k];
            if ((d >= u'A' && d <= u'Z' ? char16_t(d + 32) : d) != pattern[k]) return false;
        }
        return true;
    };
    qsizetype at = 0;
#if defined(__SSE2__)
    // Eight starts at a time: only one with a 'b' or 'B' at it and a 'g' or 'G' eight units on
    // is compared; the Kelvin sign sends the name to the full check.
    static_assert(n == 9);
    const __m128i lower = _mm_set1_epi16(0x20), first = _mm_set1_epi16(short(u'b')),
                  last = _mm_set1_epi16(short(u'g')), kelvin = _mm_set1_epi16(short(0x212A));
    // The last block overlaps the one before; it ends the search.
    for (qsizetype next = 0; size >= 16 && at < size; at = next) {
        next = at + 8;
        if (at + 16 > size) at = size - 16, next = size;
        const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + at));
        const __m128i on = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + at + 8));
        if (_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi16(here, kelvin), _mm_cmpeq_epi16(on, kelvin))))
            return is_blank_picture(name);
        unsigned m = unsigned(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi16(_mm_or_si128(here, lower), first),
                                                              _mm_cmpeq_epi16(_mm_or_si128(on, lower), last))));
        for (; m; m &= m - 1, m &= m - 1)  // two bits a unit
            if (matchesAt(at + __builtin_ctz(m) / 2)) return true;
    }
#endif
    for (; at < size; ++at) {
        if (s[at] == 0x212A) return is_blank_picture(name);
        if (at + n <= size && matchesAt(at)) return true;
    }
    return false;
}

}  // namespace

bool LedgerServices::blank(const QString& name) const {
    return isBlankPicture ? isBlankPicture(name) : isBlankName(name);
}

QString LedgerServices::strip(const QString& text) const {
    return stripKakkonumber ? stripKakkonumber(text) : strip_kakkonumber(text, true);
}

UserDialogs& LedgerServices::boxes() const { return dialogs ? *dialogs : silent_dialogs(); }

void LedgerServices::box(const QString& text) const {
    if (dialogs) dialogs->plain(text);
}

void LedgerServices::info(const QString& text) const {
    if (dialogs) dialogs->information(text);
}

bool LedgerServices::ask(const QString& text) const { return dialogs && dialogs->yesNo(text); }

}  // namespace t4
