/*
 * Turns Shift_JIS bytes into UTF-8 by looking each character up in one table of 65536 UTF-16 units
 * that is built at compile time. The table is filled first from the byte ranges and the CP932
 * pairs, then corrected where the two encodings differ. The decoder and the callers of sjis_units
 * read the same constant, so both agree on which bytes are refused.
 */
#include "delivery/sjisdecode.h"

#include "inputassist/jischars.h"

#include <cstdint>

namespace t4 {

namespace {

#include "platform/cp932tables.inc"

// Unit of every one-byte (index < 0x100) and two-byte (lead << 8 | trail) character; 0 where
// Shift_JIS has none. Made while compiling.
struct tunits {
    char16_t of[0x10000] = {};
};

constexpr tunits make_units() {
    tunits t;
    // NUL keeps the entry 0 that otherwise means refused; sjis_to_utf8 copies it before any
    // lookup.
    for (unsigned b = 0; b < 0x80; ++b) t.of[b] = char16_t(b);
    t.of[0x5C] = 0x00A5;
    t.of[0x7E] = 0x203E;
    // Half-width katakana: 0xA1 gives U+FF61 and 0xDF gives U+FF9F.
    for (unsigned b = 0xA1; b <= 0xDF; ++b) t.of[b] = char16_t(0xFF61 + (b - 0xA1));
    // JIS X 0208 pairs as CP932 reads them.
    for (unsigned lead = 0x81; lead <= 0xEF; ++lead) {
        const int row = kCp932Lead[lead];
        if (row < 0) continue;
        for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
            if (!is_jisx0208_sjis(static_cast<unsigned char>(lead), static_cast<unsigned char>(trail))) continue;
            const char16_t u = kCp932Pairs[row][trail];
            // A pair marked 0xFFFF has no character and keeps its 0.
            if (u != 0xFFFF) t.of[lead << 8 | trail] = u;
        }
    }
    // Where the C library's Shift_JIS and CP932 part.
    t.of[0x8160] = 0x301C;
    t.of[0x8161] = 0x2016;
    t.of[0x817C] = 0x2212;
    t.of[0x8191] = 0x00A2;
    t.of[0x8192] = 0x00A3;
    t.of[0x81CA] = 0x00AC;
    return t;
}

constexpr tunits kUnits = make_units();

}  // namespace

const char16_t* sjis_units() { return kUnits.of; }

int sjis_to_utf8(unsigned char* out, int* outlen, const unsigned char* in, int* inlen) {
    const char16_t* t = kUnits.of;
    const unsigned char* p = in;
    const unsigned char* const pEnd = in + *inlen;
    unsigned char* o = out;
    unsigned char* const oEnd = out + *outlen;
    int result = 0;
    while (p < pEnd) {
        const unsigned char b = *p;
        // ASCII but ¥ and ‾ stands for itself.
        if (b < 0x80 && b != 0x5C && b != 0x7E) {
            // When the output is full the character stays unread, so both counts end on a whole
            // character.
            if (o == oEnd) break;
            *o++ = b;
            ++p;
            continue;
        }
        const bool pair = sjis_lead(b);
        if (pair && p + 1 == pEnd) break;  // the rest comes with the next bytes
        const char16_t u = pair ? t[b << 8 | p[1]] : t[b];
        if (!u) {
            result = -2;
            break;
        }
        // 0x5C is U+00A5 and becomes C2 A5; 0x8160 is U+301C and becomes E3 80 9C.
        if (u < 0x800) {
            if (oEnd - o < 2) break;
            o[0] = static_cast<unsigned char>(0xC0 | u >> 6);
            o[1] = static_cast<unsigned char>(0x80 | (u & 0x3F));
            o += 2;
        } else {
            if (oEnd - o < 3) break;
            o[0] = static_cast<unsigned char>(0xE0 | u >> 12);
            o[1] = static_cast<unsigned char>(0x80 | (u >> 6 & 0x3F));
            o[2] = static_cast<unsigned char>(0x80 | (u & 0x3F));
            o += 3;
        }
        p += pair ? 2 : 1;
    }
    *inlen = int(p - in);
    *outlen = int(o - out);
    return result;
}

}  // namespace t4
