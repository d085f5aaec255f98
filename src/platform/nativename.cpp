/*
 * Encodes a path in one pass into the object's own buffer. When that pass stops early, the whole
 * path is encoded again by Qt and c_str() gives that result, so a half-filled buffer is not seen.
 */
#include "platform/nativename.h"

#include <QFile>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace plat {

NativeName::NativeName(QStringView path) {
    const char16_t* p = path.utf16();
    const char16_t* const end = p + path.size();
    char* out = buf_;
    // Room for eight units of ASCII or the longest a unit becomes (three bytes), and the null.
    char* const last = buf_ + sizeof buf_ - 9;
    while (p < end && out < last) {
#if defined(__SSE2__)
        // ASCII eight units at a time.
        if (end - p >= 8) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            const __m128i high = _mm_and_si128(v, _mm_set1_epi16(short(0xFF80)));
            // A unit with any bit above the low seven set sends the block to the unit-wise code
            // below; the saturating pack therefore loses nothing.
            if (_mm_movemask_epi8(_mm_cmpeq_epi16(high, _mm_setzero_si128())) == 0xFFFF) {
                _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(v, v));
                p += 8;
                out += 8;
                continue;
            }
        }
#endif
        const char16_t u = *p;
        if (u < 0x80) {
            *out++ = char(u);
        } else if (u < 0x800) {
            *out++ = char(0xC0 | (u >> 6));
            *out++ = char(0x80 | (u & 0x3F));
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            // Leaves p short of end, which makes the test after the loop take the Qt route.
            break;
        } else {
            *out++ = char(0xE0 | (u >> 12));
            *out++ = char(0x80 | ((u >> 6) & 0x3F));
            *out++ = char(0x80 | (u & 0x3F));
        }
        ++p;
    }
    if (p < end) {
        spilled_ = QFile::encodeName(path.toString());
        return;
    }
    *out = '\0';
}

}  // namespace plat
