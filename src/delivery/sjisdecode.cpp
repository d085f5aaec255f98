#include "delivery/sjisdecode.h"

#include "inputassist/jischars.h"
#include "platform/cp932.h"

#include <QByteArrayView>

#include <vector>

namespace t4 {

namespace {

// Unit of every one-byte (index < 0x100) and two-byte (lead << 8 | trail) character; 0 where
// Shift_JIS has none.
const std::vector<char16_t>& units() {
    static const std::vector<char16_t> table = [] {
        std::vector<char16_t> t(0x10000, 0);
        for (unsigned b = 0; b < 0x80; ++b) t[b] = char16_t(b);
        t[0x5C] = 0x00A5;
        t[0x7E] = 0x203E;
        for (unsigned b = 0xA1; b <= 0xDF; ++b) t[b] = char16_t(0xFF61 + (b - 0xA1));
        for (unsigned lead = 0x81; lead <= 0xEF; ++lead) {
            for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
                if (!is_jisx0208_sjis(static_cast<unsigned char>(lead), static_cast<unsigned char>(trail))) continue;
                const char pair[2] = {char(lead), char(trail)};
                char16_t u = 0;
                bool unwritable = false;
                if (plat::decodeCp932(QByteArrayView(pair, 2), &u, &unwritable) == &u + 1) t[lead << 8 | trail] = u;
            }
        }
        // Where the C library's Shift_JIS and CP932 part.
        t[0x8160] = 0x301C;
        t[0x8161] = 0x2016;
        t[0x817C] = 0x2212;
        t[0x8191] = 0x00A2;
        t[0x8192] = 0x00A3;
        t[0x81CA] = 0x00AC;
        return t;
    }();
    return table;
}

}  // namespace

const char16_t* sjis_units() { return units().data(); }

int sjis_to_utf8(unsigned char* out, int* outlen, const unsigned char* in, int* inlen) {
    const char16_t* t = units().data();
    const unsigned char* p = in;
    const unsigned char* const pEnd = in + *inlen;
    unsigned char* o = out;
    unsigned char* const oEnd = out + *outlen;
    int result = 0;
    while (p < pEnd) {
        const unsigned char b = *p;
        // ASCII but ¥ and ‾ stands for itself.
        if (b < 0x80 && b != 0x5C && b != 0x7E) {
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
