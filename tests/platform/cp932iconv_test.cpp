// The CP932 tables against glibc's converter itself: every UTF-16 unit, every byte and byte
// pair, and random mixed text convert exactly as iconv converts them.
#include "platform/cp932.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <QByteArray>
#include <QRandomGenerator>
#include <QString>

namespace {

// iconv over the whole input; at a sequence it cannot convert, '?' (skipping one character)
// when encoding and U+FFFD (skipping one byte) when decoding.
struct Iconv {
    // Holds iconv's conversion state between calls, so run resets it at its start and after a
    // sequence it could not convert.
    iconv_t cd;
    Iconv(const char* to, const char* from) : cd(iconv_open(to, from)) {}
    ~Iconv() { iconv_close(cd); }
    QByteArray run(const QByteArray& input, bool encoding, bool* ok) {
        // With null arguments iconv puts the descriptor back into its initial state. The
        // converters below are static and shared by all calls, so a state left by an earlier input
        // must not reach this one.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        QByteArray out;
        char* in = const_cast<char*>(input.constData());
        size_t left = size_t(input.size());
        bool allOk = true;
        while (left > 0) {
            // Longer output than 4096 bytes is collected over several turns of the loop through
            // the E2BIG branch.
            char buf[4096];
            char* o = buf;
            size_t oLeft = sizeof buf;
            // iconv moves in and left past what it converted and o past what it wrote, even when
            // it fails. The append below therefore comes before the result is looked at, or the
            // good text before a bad sequence would be lost.
            const size_t r = iconv(cd, &in, &left, &o, &oLeft);
            out.append(buf, o - buf);
            if (r != size_t(-1)) break;
            // A full buffer is no conversion failure: in and left already stand at the rest, so
            // the next turn goes on with an empty buffer and ok stays true.
            if (errno == E2BIG) continue;
            // A sequence cut off by the end of the input (EINVAL) arrives here as well as an
            // invalid one (EILSEQ), so a lone lead byte at the end is replaced like other bad
            // bytes.
            allOk = false;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            if (encoding) {
                out.append('?');
                // UTF-16LE stores the low byte first: the bytes 42 D8 give 0xD842.
                const char16_t u = char16_t(uchar(in[0]) | uchar(in[1]) << 8);
                // The length is tested first, since in[2] and in[3] lie beyond the input when a
                // high surrogate is its last unit.
                const bool pair = left >= 4 && QChar::isHighSurrogate(u) &&
                                  QChar::isLowSurrogate(char16_t(uchar(in[2]) | uchar(in[3]) << 8));
                // U+2000B is the pair D842 DC0B, so its four bytes go for one '?'. After a lone
                // surrogate only two bytes go, and the next character is converted normally.
                const size_t skip = pair ? 4 : 2;
                in += skip;
                left -= skip;
            } else {
                // U+FFFD in little-endian order, as two bytes with the length given.
                out.append("\xFD\xFF", 2);
                // Just the first byte of a broken pair is given up; the second is tried again as
                // the start of something new.
                ++in;
                --left;
            }
        }
        if (ok) *ok = allOk;
        return out;
    }
};

// Reference encoder. The converter is opened at the first call and kept, as the tests below call
// this many thousands of times.
QByteArray iconvEncode(const QString& s, bool* ok) {
    static Iconv c("CP932", "UTF-16LE");
    // iconv counts bytes and QString counts 16-bit units, hence the doubled size: two kanji are
    // four bytes.
    return c.run(QByteArray(reinterpret_cast<const char*>(s.utf16()), s.size() * 2), true, ok);
}

QString iconvDecode(const QByteArray& b) {
    // iconv_open takes the target encoding first, so the two names stand the other way round than
    // in iconvEncode.
    static Iconv c("UTF-16LE", "CP932");
    const QByteArray u = c.run(b, false, nullptr);
    return QString(reinterpret_cast<const QChar*>(u.constData()), u.size() / 2);
}

}  // namespace

// Surrogates are among the units, each as a string of its own, so this also covers 0xD800 to
// 0xDFFF standing alone.
TEST(Cp932Iconv, EveryUnitEncodesAsIconvDoes) {
    int differences = 0;
    // The counter is wider than 16 bits because a char16_t would wrap from 0xFFFF to 0 and never
    // reach the bound.
    for (unsigned u = 0; u < 0x10000; ++u) {
        const QString s{QChar(char16_t(u))};
        bool ok = true, refOk = true;
        const QByteArray ours = plat::toCp932(s, &ok);
        const QByteArray ref = iconvEncode(s, &refOk);
        // The flags count as much as the bytes: a real '?' and a replaced character both come out
        // as 3F, and ok alone tells them apart.
        if (ours != ref || ok != refOk) {
            // The first nine differences are printed; the rest are just counted, so a broken table
            // does not flood the log.
            if (++differences < 10)
                ADD_FAILURE() << "U+" << QString::number(u, 16).toStdString() << ": " << ours.toHex().toStdString()
                              << " vs " << ref.toHex().toStdString();
        }
    }
    EXPECT_EQ(differences, 0);
}

TEST(Cp932Iconv, EveryByteAndBytePairDecodesAsIconvDoes) {
    int differences = 0;
    for (unsigned a = 0; a < 256; ++a) {
        const QByteArray one(1, char(a));
        if (plat::fromCp932(one) != iconvDecode(one)) ++differences;
        for (unsigned b = 0; b < 256; ++b) {
            // Braces make a two-byte array of exactly these values, zero bytes included, where a C
            // string would stop at the first zero.
            const QByteArray two{char(a), char(b)};
            if (plat::fromCp932(two) != iconvDecode(two)) {
                if (++differences < 10) ADD_FAILURE() << two.toHex().toStdString();
            }
        }
    }
    EXPECT_EQ(differences, 0);
}

TEST(Cp932Iconv, RandomTextConvertsAsIconvDoes) {
    // The fixed seed gives the same texts on each run, so a failing round can be repeated.
    QRandomGenerator rng(932);
    // Bytes weighted towards lead and trail ranges, so broken and valid pairs both occur.
    auto byte = [&] {
        switch (rng.bounded(4)) {
        case 0: return char(rng.bounded(0x20, 0x80));
        // The upper bound of bounded is exclusive: this yields 0x81 to 0x9F.
        case 1: return char(rng.bounded(0x81, 0xA0));
        case 2: return char(rng.bounded(0xE0, 0x100));
        default: return char(rng.bounded(0x100));
        }
    };
    // Favours ASCII, kana, kanji and full-width forms; the last case draws from the whole 16-bit
    // range, where characters without a CP932 form turn up.
    auto unit = [&] {
        switch (rng.bounded(5)) {
        case 0: return char16_t(rng.bounded(0x20, 0x80));
        case 1: return char16_t(rng.bounded(0x3000, 0x3100));
        case 2: return char16_t(rng.bounded(0x4E00, 0xA000));
        case 3: return char16_t(rng.bounded(0xFF00, 0x10000));
        default: return char16_t(rng.bounded(0x10000));
        }
    };
    for (int round = 0; round < 20000; ++round) {
        QByteArray b;
        // n is drawn once, in the loop's initialiser, and lies between 1 and 15.
        for (int i = 0, n = int(rng.bounded(1, 16)); i < n; ++i) b.append(byte());
        ASSERT_EQ(plat::fromCp932(b), iconvDecode(b)) << b.toHex().toStdString();
        QString s;
        for (int i = 0, n = int(rng.bounded(1, 16)); i < n; ++i) {
            const char16_t u = unit();
            // Surrogates are left out, so s can be shorter than n units or even empty; an empty
            // text must give no bytes and leave ok true.
            if (!QChar::isSurrogate(u)) s.append(QChar(u));
        }
        bool ok = true, refOk = true;
        // Both flags are filled in while this assertion evaluates its arguments, which is why they
        // are compared only after it.
        ASSERT_EQ(plat::toCp932(s, &ok), iconvEncode(s, &refOk)) << s.toStdString();
        ASSERT_EQ(ok, refOk);
    }
}

// ASCII runs of every length around the block sizes, broken by other characters, invalid bytes
// and characters without a form at every position.
TEST(Cp932Iconv, AsciiRunsBesideOtherTextConvertAsIconvDoes) {
    const QString breakers[] = {QStringLiteral("漢"), QStringLiteral("ｱ"), QString(QChar(0x00E9)), QStringLiteral("①"),
                                QString(QChar(0x007F)) + QStringLiteral("漢"), QStringLiteral("\U0002000B")};
    // 8A BF is a whole pair and B1 a one-byte katakana. 81 is a lead byte whose fate depends on
    // its neighbour: a digit (30 to 39) cannot be a trail byte, but 'a' (61) can and is swallowed
    // into a pair.
    const QByteArray byteBreakers[] = {QByteArray("\x8A\xBF"), QByteArray("\xB1"), QByteArray("\x80"), QByteArray("\x81"),
                                       QByteArray("\xFF\x41")};
    for (int before = 0; before <= 19; ++before) {
        for (int after = 0; after <= 9; ++after) {
            const QByteArray a = QByteArray("abcdefghijklmnopqrstuvwxyz").left(before);
            const QByteArray z = QByteArray("0123456789").left(after);
            for (const QString& mid : breakers) {
                // The breaker stands twice, so each text has an ASCII run at its start, between
                // two breakers and at its end; a length of 0 puts the breakers side by side or at
                // the very edge.
                const QString s = QString::fromLatin1(a) + mid + QString::fromLatin1(z) + mid + QString::fromLatin1(a);
                bool ok = true, refOk = true;
                ASSERT_EQ(plat::toCp932(s, &ok), iconvEncode(s, &refOk)) << s.toStdString();
                ASSERT_EQ(ok, refOk) << s.toStdString();
                // Having a form means that the whole string encodes without replacement, which is
                // the reference's ok.
                ASSERT_EQ(plat::hasCp932Form(s), refOk) << s.toStdString();
            }
            for (const QByteArray& mid : byteBreakers) {
                const QByteArray b = a + mid + z + mid + a;
                ASSERT_EQ(plat::fromCp932(b), iconvDecode(b)) << b.toHex().toStdString();
            }
        }
    }
}

// A character outside the BMP is one '?'; a lone surrogate is one '?' and the next character
// is kept.
TEST(Cp932Iconv, SurrogatesGiveOneQuestionMarkEach) {
    bool ok = true;
    EXPECT_EQ(plat::toCp932(QStringLiteral("a\U0002000Bb"), &ok), QByteArray("a?b"));
    EXPECT_FALSE(ok);
    const QString lone = QString(QChar(char16_t(0xD842))) + QStringLiteral("漢");
    // D842 opens a pair, but 漢 is no low surrogate, so the high one is replaced alone and 漢 still
    // yields its own bytes.
    EXPECT_EQ(plat::toCp932(lone, &ok), QByteArray("?") + plat::toCp932(QStringLiteral("漢")));
    EXPECT_FALSE(ok);
    // A low surrogate with no high one before it, at the very end of the text.
    const QString trailing = QStringLiteral("x") + QChar(char16_t(0xDC00));
    EXPECT_EQ(plat::toCp932(trailing), QByteArray("x?"));
}
