// Shift_JIS read as the C library's converter reads it (the checking tools' decoder): JIS X 0208
// only, 0x5C as ¥ and 0x7E as ‾, a few symbols apart from CP932. Written to UTF-8 in the form of
// libxml2's input functions.
#pragma once

namespace t4 {

// Decodes up to *inlen bytes into up to *outlen bytes; both become what was read and written.
// A character cut at the end of the input is left for the next call. Gives 0, or -2 at a byte
// sequence Shift_JIS does not define (the bytes before it decoded).
int sjis_to_utf8(unsigned char* out, int* outlen, const unsigned char* in, int* inlen);

// The character of each one-byte (index < 0x100) and two-byte (lead << 8 | trail) sequence the
// reader reads, 0 where it refuses the bytes; 0x10000 entries.
const char16_t* sjis_units();
// A byte that starts a two-byte sequence.
inline bool sjis_lead(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

}  // namespace t4
