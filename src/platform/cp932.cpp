#include "platform/cp932.h"

#include "platform/atomicfile.h"
#include "platform/keptformats.h"
#include "platform/linefield.h"
#include "platform/linereader.h"
#include "platform/userfile.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace plat {
namespace {

#include "platform/cp932tables.inc"

constexpr char16_t kNone = 0xFFFF;

using UnitTable = std::array<char16_t, 65536>;

// Unit to CP932 bytes: below 0x100 one byte, else lead << 8 | trail; kNone when there is none.
// Made while compiling, so a program's first encode or decode builds nothing.
constexpr UnitTable makeEncodeTable() {
    UnitTable t{};
    for (char16_t& c : t) c = kNone;
    for (unsigned b = 0; b < 256; ++b)
        if (kCp932Lead[b] < 0 && kCp932Single[b] != kNone && t[kCp932Single[b]] == kNone) t[kCp932Single[b]] = char16_t(b);
    for (unsigned l = 0; l < 256; ++l) {
        if (kCp932Lead[l] < 0) continue;
        for (unsigned tr = 0; tr < 256; ++tr) {
            const char16_t u = kCp932Pairs[int(kCp932Lead[l])][tr];
            if (u != kNone && t[u] == kNone) t[u] = char16_t(l << 8 | tr);
        }
    }
    for (const auto& e : kCp932EncodeExceptions)
        if (e[0] < 65536) t[e[0]] = e[1] > 0xFFFF ? kNone : char16_t(e[1]);
    return t;
}

constexpr UnitTable kEncode = makeEncodeTable();

// ASCII stands for itself both ways, so runs of it are copied a block at a time.
constexpr bool asciiIsItself() {
    for (unsigned c = 0; c < 0x80; ++c)
        if (kCp932Lead[c] >= 0 || kCp932Single[c] != c || kEncode[c] != c) return false;
    return true;
}

constexpr bool kAsciiIsItself = asciiIsItself();

constexpr std::uint64_t kHighUnits = 0xFF80FF80FF80FF80ull;  // four UTF-16 units above ASCII
constexpr std::uint64_t kHighBytes = 0x8080808080808080ull;   // eight bytes above ASCII

// The encoding table with each two-byte form stored trail << 8 | lead, so every form is written
// as its low byte then its high byte; the high byte of a one-byte form (0) is written over by
// what comes next. A trail byte is never 0, so the forms above 0xFF are the two-byte ones.
constexpr UnitTable makeStoreTable() {
    UnitTable t = kEncode;
    for (char16_t& code : t)
        if (code != kNone && code > 0xFF) code = char16_t(code << 8 | code >> 8);
    return t;
}

constexpr UnitTable kStore = makeStoreTable();

// Whether every character a byte pair decodes to has a form to be written back, so decoding
// need not look each one up.
constexpr bool pairsHaveForms() {
    for (const auto& row : kCp932Pairs)
        for (const char16_t u : row)
            if (u != kNone && kEncode[u] == kNone) return false;
    return true;
}

constexpr bool kPairsHaveForms = pairsHaveForms();

// Every valid pair at the two bytes read as one native 16-bit number, so a two-byte character is
// one load; kNone for the rest
// (any first byte that leads nothing) and for a character without a form to be written back, which
// both go the slow way.
constexpr UnitTable makePairTable() {
    UnitTable t{};
    for (char16_t& c : t) c = kNone;
    for (unsigned l = 0; l < 256; ++l) {
        if (kCp932Lead[l] < 0) continue;
        for (unsigned tr = 0; tr < 256; ++tr) {
            const char16_t u = kCp932Pairs[int(kCp932Lead[l])][tr];
            if (u != kNone && kEncode[u] != kNone)
                t[std::endian::native == std::endian::little ? tr << 8 | l : l << 8 | tr] = u;
        }
    }
    return t;
}

constexpr UnitTable kPairUnits = makePairTable();

// The two bytes at p as one native 16-bit number.
[[gnu::always_inline]] inline unsigned pairAt(const unsigned char* p) {
    std::uint16_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

}  // namespace

char* encodeCp932(char* o, QStringView text, bool* ok) {
    const char16_t* const enc = kStore.data();
    constexpr bool ascii = kAsciiIsItself;
    const char16_t* p = text.utf16();
    const char16_t* const end = p + text.size();
    while (p < end) {
        // Eight ASCII units at a time, while they come.
        if (ascii && end - p >= 8) {
#if defined(__SSE2__)
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(v, _mm_set1_epi16(qint16(0xFF80))),
                                                  _mm_setzero_si128())) == 0xFFFF) {
                _mm_storel_epi64(reinterpret_cast<__m128i*>(o), _mm_packus_epi16(v, v));
                p += 8;
                o += 8;
                continue;
            }
#else
            std::uint64_t w[2];
            std::memcpy(w, p, sizeof w);
            if (!((w[0] | w[1]) & kHighUnits)) {
                for (int k = 0; k < 8; ++k) o[k] = char(p[k]);
                p += 8;
                o += 8;
                continue;
            }
#endif
        }
        // Else up to eight characters through the table, two at a time while both have a form.
        const char16_t* const stop = std::min(end, p + 8);
        for (; stop - p >= 2; p += 2) {
            const char16_t a = enc[p[0]], b = enc[p[1]];
            if (a == kNone || b == kNone) [[unlikely]]
                break;
            const unsigned char first[2] = {static_cast<unsigned char>(a), static_cast<unsigned char>(a >> 8)};
            std::memcpy(o, first, 2);
            o += a > 0xFF ? 2 : 1;
            const unsigned char second[2] = {static_cast<unsigned char>(b), static_cast<unsigned char>(b >> 8)};
            std::memcpy(o, second, 2);
            o += b > 0xFF ? 2 : 1;
        }
        while (p < stop) {
            const char16_t u = *p++;
            const char16_t code = enc[u];
            if (code == kNone) [[unlikely]] {
                // No form: one '?' per character, a surrogate pair counting as one.
                *ok = false;
                *o++ = '?';
                if (QChar::isHighSurrogate(u) && p < end && QChar::isLowSurrogate(*p)) ++p;
                continue;
            }
            const unsigned char bytes[2] = {static_cast<unsigned char>(code), static_cast<unsigned char>(code >> 8)};
            std::memcpy(o, bytes, 2);
            o += code > 0xFF ? 2 : 1;
        }
    }
    return o;
}

bool appendCp932(QByteArray& out, QStringView text) {
    const qsizetype n = text.size();
    if (n == 0) return true;
    bool allOk = true;
    const qsizetype at = out.size();
    out.resize(at + n * 2);
    char* const first = out.data();
    out.resize(encodeCp932(first + at, text, &allOk) - first);
    return allOk;
}

QByteArray toCp932(const QString& text, bool* ok) {
    QByteArray out;
    const bool allOk = appendCp932(out, text);
    if (ok) *ok = allOk;
    return out;
}

namespace {

// One character that is not ASCII, c at b[i]: a pair, a single-byte kana, or U+FFFD for a byte that
// starts nothing valid (reading goes on at the next byte). `formless` is set for a character
// that cannot be written back.
[[gnu::always_inline]] inline void decodeOther(unsigned char c, const unsigned char* b, qsizetype& i, qsizetype n,
                                               char16_t*& o, bool& formless) {
    const int row = kCp932Lead[c];
    if (row >= 0 && i + 1 < n) {
        const char16_t u = kCp932Pairs[row][b[i + 1]];
        if (u != kNone) {
            if constexpr (!kPairsHaveForms) formless = formless || kEncode[u] == kNone;
            *o++ = u;
            i += 2;
            return;
        }
    }
    const char16_t u = row < 0 ? kCp932Single[c] : kNone;
    *o++ = u == kNone ? char16_t(0xFFFD) : u;
    formless = formless || u == kNone || kEncode[u] == kNone;
    ++i;
}

}  // namespace

char16_t* decodeCp932(QByteArrayView bytes, char16_t* o, bool* unwritable) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype n = bytes.size();
    constexpr bool ascii = kAsciiIsItself;
    bool formless = false;
    for (qsizetype i = 0; i < n;) {
        const unsigned char c = b[i];
        if (c < 0x80 && ascii) {
            // A run of ASCII, a block at a time.
#ifdef __SSE2__
            for (; i + 16 <= n; i += 16, o += 16) {
                const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
                if (_mm_movemask_epi8(chunk)) break;
                _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm_unpacklo_epi8(chunk, _mm_setzero_si128()));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 8), _mm_unpackhi_epi8(chunk, _mm_setzero_si128()));
            }
#endif
            for (std::uint64_t w; i + 8 <= n; i += 8, o += 8) {
                std::memcpy(&w, b + i, sizeof w);
                if (w & kHighBytes) break;
                for (int k = 0; k < 8; ++k) o[k] = b[i + k];
            }
            for (; i < n && b[i] < 0x80; ++i) *o++ = b[i];
            continue;
        }
        if (c < 0x80 && kCp932Single[c] == c) {
            *o++ = c;
            ++i;
            continue;
        }
        decodeOther(c, b, i, n, o, formless);
    }
    if (formless && unwritable) *unwritable = true;
    return o;
}

// A line end's bytes are never the second byte of a pair, so lines can be found while decoding.
constexpr bool lineEndsPairNothing() {
    for (const auto& row : kCp932Pairs)
        if (row[0x0A] != kNone || row[0x0D] != kNone) return false;
    return kCp932Lead[0x0A] < 0 && kCp932Lead[0x0D] < 0;
}

char16_t* decodeCp932Lines(QByteArrayView bytes, char16_t* o, const char16_t* base, LineSpan*& spans,
                           bool* unwritable, const LineSpan* spansEnd, qsizetype* used) {
    static_assert(kAsciiIsItself && lineEndsPairNothing());
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype n = bytes.size();
    bool formless = false, strayCr = false;
    char16_t* line = o;  // the first character of the line being decoded
    LineSpan* v = spans;
    const auto span = [base](const char16_t* first, const char16_t* end) {
        return LineSpan{std::uint32_t(first - base), std::uint32_t(end - first)};
    };
    const auto endLine = [&] {
        *v++ = span(line, o);
        *o++ = u'\0';
        line = o;
    };
    qsizetype i = 0;
    for (; i < n;) {
#ifdef __SSE2__
        // Sixteen bytes at a time while they hold no line end and nothing above ASCII; those
        // before the first that does are taken from the block, and a line end found there (a CR
        // LF when both are in the block) is taken at once.
        if (i + 16 <= n) {
            // The bytes are often a mapped file: the hardware prefetcher stops at each 4 KB page.
            _mm_prefetch(reinterpret_cast<const char*>(b + i) + 512, _MM_HINT_T0);
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
            const unsigned lf = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, _mm_set1_epi8('\n'))));
            const unsigned cr = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, _mm_set1_epi8('\r'))));
            const unsigned stop = unsigned(_mm_movemask_epi8(chunk)) | lf | cr;
            _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm_unpacklo_epi8(chunk, _mm_setzero_si128()));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 8), _mm_unpackhi_epi8(chunk, _mm_setzero_si128()));
            if (!stop) {
                i += 16;
                o += 16;
                continue;
            }
            const int k = __builtin_ctz(stop);
            i += k;
            o += k;
            if ((lf | (cr & lf >> 1)) >> k & 1) {
                endLine();
                i += 1 + (cr >> k & 1);
                if (v == spansEnd) break;
                continue;
            }
        }
#endif
        const unsigned char c = b[i];
        if (c >= 0x80) {
            // A run of pairs, one load each; whatever is not a valid pair (a line end or ASCII
            // included) ends it.
            const unsigned char* p = b + i;
            const unsigned char* const last = b + n - 1;
            const char16_t* const pairs = kPairUnits.data();
            while (p < last) {
                const char16_t u = pairs[pairAt(p)];
                if (u == kNone) break;
                *o++ = u;
                p += 2;
            }
            i = p - b;
            if (i < n && b[i] >= 0x80) decodeOther(b[i], b, i, n, o, formless);
            continue;
        }
        if (c == '\n' || c == '\r') {
            // A line ends at a line feed, or a CR right before one; any other CR stays in its line.
            const qsizetype ending = c == '\n' ? 1 : i + 1 < n && b[i + 1] == '\n' ? 2 : 0;
            if (ending == 0) {
                strayCr = true;
                *o++ = c;
                ++i;
                continue;
            }
            endLine();
            i += ending;
            if (v == spansEnd) break;
            continue;
        }
        *o++ = c;
        ++i;
    }
    if (used) *used = i;
    // A last line without its line feed; one ending in a CR has it taken off for a terminator.
    if (i == n && n > 0 && b[n - 1] != '\n') {
        const bool cr = b[n - 1] == '\r';
        if (cr) --o;
        *v++ = span(line, o);
        if (cr) *o++ = u'\0';
    }
    spans = v;
    if ((formless || strayCr) && unwritable) *unwritable = true;
    return o;
}

QString fromCp932(QByteArrayView bytes) {
    if (bytes.isEmpty()) return QString();
    QString out(bytes.size(), Qt::Uninitialized);
    char16_t* const first = reinterpret_cast<char16_t*>(out.data());
    out.truncate(decodeCp932(bytes, first, nullptr) - first);
    return out;
}

int cp932Length(const QString& text) {
    return static_cast<int>(toCp932(text).size());
}

bool hasCp932Form(const QString& text) {
    // Surrogates have no entry, so a character outside the BMP answers false as toCp932 does.
    const char16_t* enc = kEncode.data();
    constexpr bool ascii = kAsciiIsItself;
    const char16_t* p = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype n = text.size();
    qsizetype i = 0;
    for (std::uint64_t w; ascii && i + 4 <= n; i += 4) {
        std::memcpy(&w, p + i, sizeof w);
        if ((w & kHighUnits) && (enc[p[i]] == kNone || enc[p[i + 1]] == kNone || enc[p[i + 2]] == kNone ||
                                 enc[p[i + 3]] == kNone))
            return false;
    }
    for (; i < n; ++i)
        if (enc[p[i]] == kNone) return false;
    return true;
}

bool hasCp932Form(QChar c) {
    return kEncode[c.unicode()] != kNone;
}

QString firstWithoutCp932Form(const QString& text) {
    if (hasCp932Form(text)) return {};
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) return text.mid(i, 2);
        if (c.isSurrogate() || !hasCp932Form(c)) return QString(c);
    }
    return {};
}

QString cp932FieldProblem(const QString& field, const QString& value) {
    return unheldMessage(field, firstCp932Unheld(value));
}

QString readCp932File(const QString& path, bool* ok) {
    QFile f;
    if (openForReading(f, path) != ReadOpen::opened) {
        if (ok) *ok = false;
        return {};
    }
    const QByteArray data = f.readAll();
    if (ok) *ok = true;
    return fromCp932(data);
}

QStringList Cp932Read::lines() const { return LineReader::fromText(text).lines(); }

Cp932Read readCp932Checked(const QString& path, bool wholeText) {
    Cp932Read r;
    QFile f;
    const ReadOpen opened = openForReading(f, path, &r.fault);
    r.exists = opened != ReadOpen::missing;
    if (opened != ReadOpen::opened) return r;
    const QByteArray data = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        r.fault = QStringLiteral("読み込み中にエラーが発生しました（%1）").arg(f.errorString());
        return r;
    }
    r.text = fromCp932(data);
    if (wholeText && r.text.contains(QChar(0xFFFD))) {
        r.fault = QStringLiteral("Shift_JIS（CP932）の文字として読めないバイトが含まれています");
        r.text.clear();
    }
    return r;
}

QStringList readCp932Lines(const QString& path, bool* ok) {
    const LineReader in = LineReader::fromText(readCp932File(path, ok));
    return in.lines();
}

bool writeCp932File(const QString& path, const QString& text, QString* error) {
    bool ok = true;
    const QByteArray bytes = toCp932(text, &ok);
    if (!ok) {
        if (error)
            *error = QStringLiteral("%1 に書く文字%2 は Shift_JIS（CP932）にない文字のため、保存できません。")
                         .arg(QFileInfo(path).fileName(), characterForMessage(firstWithoutCp932Form(text)));
        return false;
    }
    return writeFileAtomic(path, bytes, error);
}

namespace {
QByteArray linesToCp932(const QStringList& lines) {
    QByteArray data;
    for (const QString& l : lines) {
        data += toCp932(l);
        data += "\r\n";
    }
    return data;
}

// A line that holds a line break would come back as two, a character CP932 lacks as "?": the
// file is not written.
bool linesWhole(const QString& path, const QStringList& lines, QString* error) {
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (holdsLineBreak(lines[i])) {
            if (error)
                *error = QStringLiteral("%1 の %2 行目に書く値「%3」に改行が含まれているため、保存できません。")
                             .arg(QFileInfo(path).fileName())
                             .arg(i + 1)
                             .arg(valueForMessage(lines[i]));
            return false;
        }
        if (const QString c = firstWithoutCp932Form(lines[i]); !c.isEmpty()) {
            if (error)
                *error = QStringLiteral("%1 の %2 行目に書く値「%3」の文字%4 は Shift_JIS（CP932）にない文字のため、保存できません。")
                             .arg(QFileInfo(path).fileName())
                             .arg(i + 1)
                             .arg(valueForMessage(lines[i]), characterForMessage(c));
            return false;
        }
    }
    return true;
}
}  // namespace

bool writeCp932Lines(const QString& path, const QStringList& lines, QString* error) {
    if (!linesWhole(path, lines, error)) return false;
    return writeFileAtomic(path, linesToCp932(lines), error);
}

bool writeCp932LinesIfChanged(const QString& path, const QStringList& lines, QString* error) {
    if (!linesWhole(path, lines, error)) return false;
    const QByteArray data = linesToCp932(lines);
    QFile f;
    if (openForReading(f, path) == ReadOpen::opened && f.size() == data.size() && f.readAll() == data) return true;
    f.close();
    return writeFileAtomic(path, data, error);
}

}  // namespace plat
