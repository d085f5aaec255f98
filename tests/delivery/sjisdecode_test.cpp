// The Shift_JIS reader of the PHOTO.XML check gives what the C library's converter gives (the
// converter of the checking tools): the same characters, and a refusal of the same bytes.
#include "delivery/sjisdecode.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

using namespace t4;

namespace {

// The UTF-8 of the bytes by the C library, or nullopt-like false when it refuses them.
bool byLibrary(iconv_t cd, const std::string& bytes, std::string* utf8) {
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    std::string in = bytes;
    char out[64];
    char* ip = in.data();
    size_t il = in.size();
    char* op = out;
    size_t ol = sizeof out;
    if (iconv(cd, &ip, &il, &op, &ol) == size_t(-1) || il != 0) return false;
    utf8->assign(out, size_t(op - out));
    return true;
}

bool byReader(const std::string& bytes, std::string* utf8) {
    unsigned char out[64];
    int outlen = sizeof out, inlen = int(bytes.size());
    const int r = sjis_to_utf8(out, &outlen, reinterpret_cast<const unsigned char*>(bytes.data()), &inlen);
    if (r != 0 || inlen != int(bytes.size())) return false;
    utf8->assign(reinterpret_cast<const char*>(out), size_t(outlen));
    return true;
}

}  // namespace

TEST(SjisDecode, EveryOneAndTwoByteSequenceAsTheLibraryReadsIt) {
    iconv_t cd = iconv_open("UTF-8", "Shift_JIS");
    ASSERT_NE(cd, iconv_t(-1));
    int compared = 0, defined = 0;
    auto check = [&](const std::string& bytes) {
        std::string want, got;
        const bool ok = byLibrary(cd, bytes, &want);
        ASSERT_EQ(byReader(bytes, &got), ok) << std::hex << int(static_cast<unsigned char>(bytes[0])) << " " << int(static_cast<unsigned char>(bytes.back()));
        if (ok) {
            EXPECT_EQ(got, want) << std::hex << int(static_cast<unsigned char>(bytes[0])) << " " << int(static_cast<unsigned char>(bytes.back()));
            ++defined;
        }
        ++compared;
    };
    for (int b = 0; b < 0x100; ++b) check(std::string(1, char(b)));
    for (int lead = 0x80; lead < 0x100; ++lead)
        for (int trail = 0; trail < 0x100; ++trail) check(std::string{char(lead), char(trail)});
    iconv_close(cd);
    EXPECT_EQ(compared, 256 + 128 * 256);
    EXPECT_GT(defined, 6879);  // JIS X 0208 and the one-byte characters
}

TEST(SjisDecode, CharacterCutAtTheEndWaitsAndOutputRoomIsKept) {
    const unsigned char text[] = {'<', 0x8E, 0xCA, 0x90};  // "<写" and the first byte of "真"
    unsigned char out[16];
    int outlen = sizeof out, inlen = sizeof text;
    EXPECT_EQ(sjis_to_utf8(out, &outlen, text, &inlen), 0);
    EXPECT_EQ(inlen, 3);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), size_t(outlen)), "<\xE5\x86\x99");
    // Room for "<" only: the kanji waits.
    outlen = 2;
    inlen = sizeof text;
    EXPECT_EQ(sjis_to_utf8(out, &outlen, text, &inlen), 0);
    EXPECT_EQ(inlen, 1);
    EXPECT_EQ(outlen, 1);
    // A byte Shift_JIS does not define stops the reading after what came before it.
    const unsigned char bad[] = {'a', 0x87, 0x40, 'b'};  // a NEC special character
    outlen = sizeof out;
    inlen = sizeof bad;
    EXPECT_EQ(sjis_to_utf8(out, &outlen, bad, &inlen), -2);
    EXPECT_EQ(inlen, 1);
    EXPECT_EQ(outlen, 1);
}
