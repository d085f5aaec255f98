#include "platform/delphi.h"
#include "platform/errorchain.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>

using namespace plat;
namespace d = plat::delphi;

// A half goes to the even neighbour, so 0.5 gives 0 while 1.5 and 2.5 both give 2. trunc drops the
// fraction: -2.7 becomes -2 where round gives -3.
TEST(Delphi, RoundIsHalfToEvenAndTruncTowardZero) {
    struct Case { double v; int64_t round, trunc; } cases[] = {
        {0.5, 0, 0}, {1.5, 2, 1}, {2.5, 2, 2}, {-0.5, 0, 0}, {-1.5, -2, -1}, {2.4999, 2, 2}, {-2.7, -3, -2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(d::round(c.v), c.round) << c.v;
        EXPECT_EQ(d::trunc(c.v), c.trunc) << c.v;
    }
    // The quotient is cut toward zero and the remainder takes the dividend's sign: 2 * -3 + -1 =
    // -7.
    EXPECT_EQ(d::div(-7, 2), -3);
    EXPECT_EQ(d::mod(-7, 2), -1);
}

TEST(Delphi, StrToIntAcceptsWhatDelphiAccepts) {
    // A leading blank is accepted and a trailing one refused. Hexadecimal may use all 32 bits, so
    // $FFFFFFFF is -1, whereas decimal 2147483648 is one too large and fails. Full-width digits
    // are refused.
    struct Case { const char* text; bool ok; int value; } cases[] = {
        {"12", true, 12}, {"-3", true, -3}, {" 5", true, 5}, {"+4", true, 4}, {"$1F", true, 31},
        {"0x10", true, 16}, {"$FFFFFFFF", true, -1}, {"12a", false, 0}, {"", false, 0}, {"5 ", false, 0},
        {"2147483648", false, 0}, {"-2147483648", true, INT32_MIN}, {"１２", false, 0}, {"-", false, 0},
        {"007", true, 7}, {"-0", true, 0}, {"999999999", true, 999999999}, {"1234567890", true, 1234567890},
        {"-1234567890", true, -1234567890}, {"--1", false, 0}, {"1-", false, 0},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        int v = 0;
        EXPECT_EQ(d::tryStrToInt(text, v), c.ok) << c.text;
        // What a refused text leaves in v is not part of this check; the throwing form must refuse
        // the same text.
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
            EXPECT_EQ(d::strToInt(QStringView(text)), c.value) << c.text;
        } else {
            EXPECT_THROW(d::strToInt(QStringView(text)), Error) << c.text;
        }
    }
    EXPECT_THROW(d::strToInt(QStringLiteral("x")), Error);
    EXPECT_EQ(d::strToIntDef(QStringLiteral("x"), 9), 9);
}

TEST(Delphi, FormatPatterns) {
    // Width 6 and one decimal: 3.14159 becomes "3.1" behind three blanks.
    EXPECT_EQ(d::format(QStringLiteral("%6.1f"), {3.14159}), QStringLiteral("   3.1"));
    // Width counts characters, not screen columns or CP932 bytes: 写真 counts as 2 and gets four
    // blanks, on the right because of the minus.
    EXPECT_EQ(d::format(QStringLiteral("%-6s|"), {QStringLiteral("写真")}), QStringLiteral("写真    |"));
    EXPECT_EQ(d::format(QStringLiteral("%.7d"), {42}), QStringLiteral("0000042"));
    // The precision counts digits without the sign, so -12 with .4 becomes -0012, five characters
    // long.
    EXPECT_EQ(d::format(QStringLiteral("P%.4d.JPG"), {-12}), QStringLiteral("P-0012.JPG"));
    EXPECT_EQ(d::format(QStringLiteral("%d%%"), {5}), QStringLiteral("5%"));
    EXPECT_EQ(d::format(QStringLiteral("%3d/%x"), {7, 255}), QStringLiteral("  7/FF"));
    // Too few arguments raise, and so does an argument of the wrong type for its pattern on the
    // next line.
    EXPECT_THROW(d::format(QStringLiteral("%d %d"), {1}), Error);
    EXPECT_THROW(d::format(QStringLiteral("%d"), {QStringLiteral("a")}), Error);
}

TEST(Delphi, DateTimeDayZeroIs18991230) {
    EXPECT_DOUBLE_EQ(d::toDateTime(QDateTime(QDate(1899, 12, 30), QTime(0, 0))), 0.0);
    // 1 January 1900 is two days after day zero, and noon adds half a day.
    EXPECT_DOUBLE_EQ(d::toDateTime(QDateTime(QDate(1900, 1, 1), QTime(12, 0))), 2.5);
    // The fraction is the part of the day gone by: 0.25 is six hours.
    const QDateTime back = d::fromDateTime(45000.25);
    EXPECT_EQ(back.date(), QDate(2023, 3, 15));
    EXPECT_EQ(back.time(), QTime(6, 0));
}

TEST(Delphi, CopyAndPosCountFromOne) {
    EXPECT_EQ(d::copy(QStringLiteral("abcdef"), 2, 3), QStringLiteral("bcd"));
    // A start past the end gives an empty string, and a start of 0 is taken as 1, so the copy
    // below yields "ab" and not just "a".
    EXPECT_EQ(d::copy(QStringLiteral("abc"), 5, 3), QString());
    EXPECT_EQ(d::copy(QStringLiteral("abc"), 0, 2), QStringLiteral("ab"));
    // The text sought comes first. "#$" begins at the third character of "ab#$c"; 0 is kept for
    // not found, which works because positions start at 1.
    EXPECT_EQ(d::pos(QStringLiteral("#$"), QStringLiteral("ab#$c")), 3);
    EXPECT_EQ(d::pos(QStringLiteral("x"), QStringLiteral("abc")), 0);
}

TEST(Delphi, OutOfRangeValuesRaiseOrWrapWithoutOverflow) {
    // 9.3e18 lies just above the largest int64, about 9.22e18, while -9.2e18 below still fits. NaN
    // needs its own entry because every ordered comparison with it is false, so a plain range test
    // could let it through.
    for (const double v : {1e300, -1e300, 9.3e18, std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_THROW(plat::delphi::round(v), plat::Error) << v;
        EXPECT_THROW(plat::delphi::trunc(v), plat::Error) << v;
    }
    EXPECT_EQ(plat::delphi::round(-9.2e18), int64_t(-9.2e18));
    int out = 0;
    // 80000000 in 32 bits is already INT_MIN, and its negation wraps back to the same value.
    ASSERT_TRUE(plat::delphi::tryStrToInt(QStringLiteral("-$80000000"), out));
    EXPECT_EQ(out, INT_MIN);
    ASSERT_TRUE(plat::delphi::tryStrToInt(QStringLiteral("-$7FFFFFFF"), out));
    EXPECT_EQ(out, -INT_MAX);
    ASSERT_TRUE(plat::delphi::tryStrToInt(QStringLiteral("-2147483648"), out));
    EXPECT_EQ(out, INT_MIN);
    // One below the smallest int: decimal input is refused where the hexadecimal above wraps.
    EXPECT_FALSE(plat::delphi::tryStrToInt(QStringLiteral("-2147483649"), out));
}

// StrToFloat reads what QString::toDouble reads, to the bit, with trimming; anything else
// (letters, commas, overflow) is refused.
TEST(Delphi, StrToFloatReadsAsQtDoesToTheBit) {
    const auto qtReading = [](const QString& text, double& out) {
        bool ok = false;
        const double v = text.trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(v)) return false;
        out = v;
        return true;
    };
    QStringList cases = {QStringLiteral("0"), QStringLiteral("-0"), QStringLiteral("+2"), QStringLiteral("12.5"),
                         QStringLiteral("-0.5"), QStringLiteral(".5"), QStringLiteral("5."), QStringLiteral("1e3"),
                         QStringLiteral("1E-3"), QStringLiteral("-2.5e+2"), QStringLiteral(" 7.25 "),
                         QStringLiteral("0.1"), QStringLiteral("123456789012345678901234567890"),
                         QStringLiteral("1e308"), QStringLiteral("1e309"), QStringLiteral("-1e999"),
                         QStringLiteral("4.9e-324"), QStringLiteral("1e-400"), QStringLiteral("00012"),
                         QString(), QStringLiteral(" "), QStringLiteral("."), QStringLiteral("-"), QStringLiteral("+"),
                         QStringLiteral("e5"), QStringLiteral("1e"), QStringLiteral("1.5x"), QStringLiteral("+-1"),
                         QStringLiteral("--1"), QStringLiteral("++1"), QStringLiteral("1-"), QStringLiteral("1.2.3"),
                         QStringLiteral("1,5"), QStringLiteral("inf"), QStringLiteral("nan"), QStringLiteral("0x10"),
                         QStringLiteral("１２"), QStringLiteral("12\t")};
    // Printed doubles of every shape, as pages and settings hold them.
    quint64 bits = 0x9E3779B97F4A7C15ull;
    for (int i = 0; i < 2000; ++i) {
        // Unsigned arithmetic wraps by definition, so this yields the same sequence of bit
        // patterns everywhere and on each run.
        bits = bits * 6364136223846793005ull + 1442695040888963407ull;
        double v = 0;
        // Taking the 64 bits as a double reaches the whole exponent range; patterns that mean
        // infinity or NaN are skipped below.
        std::memcpy(&v, &bits, sizeof v);
        if (!std::isfinite(v)) continue;
        int exponent = 0;
        // frexp leaves a magnitude from 0.5 up to 1, and the shift of -20 to 19 keeps the result
        // below 2^19. Printing v itself in 'f' form could take hundreds of digits.
        const double scaled = std::ldexp(std::frexp(v, &exponent), int(bits % 40) - 20);
        // 17 significant digits identify a double exactly; the other two forms vary their
        // decimals, 0 to 8 and 0 to 16, so rounded texts occur too.
        cases << QString::number(v, 'g', 17) << QString::number(scaled, 'f', int(bits % 9))
              << QString::number(scaled, 'e', int(bits % 17));
    }
    for (const QString& c : cases) {
        // 42 marks the outputs as untouched: after a refusal ours must still hold it.
        double ours = 42, qt = 42;
        const bool okOurs = d::tryStrToFloat(c, ours);
        const bool okQt = qtReading(c, qt);
        ASSERT_EQ(okOurs, okQt) << c.toStdString();
        if (okQt) {
            // Bytes are compared because == takes -0 and 0 as equal, and the sign of zero has to
            // survive.
            ASSERT_EQ(std::memcmp(&ours, &qt, sizeof ours), 0) << c.toStdString();
            const double viewed = d::strToFloat(QStringView(c));
            ASSERT_EQ(std::memcmp(&viewed, &qt, sizeof viewed), 0) << c.toStdString();
        } else {
            EXPECT_EQ(ours, 42) << c.toStdString();
            EXPECT_THROW(d::strToFloat(QStringView(c)), Error) << c.toStdString();
        }
    }
}

// The day count of every day of years 1 to 9999, and of dates that do not exist, as QDate gives.
TEST(Delphi, DayCountOfEveryDateAsQDate) {
    const QDate zero(1899, 12, 30);
    int days = 0;
    // Walks day by day, so each leap rule and month end in the range is met; dates before 30
    // December 1899 must give negative counts.
    for (QDate d(1, 1, 1); d.year() <= 9999; d = d.addDays(1)) {
        ASSERT_TRUE(plat::delphi::dayCount(d.year(), d.month(), d.day(), days)) << d.toString().toStdString();
        ASSERT_EQ(days, zero.daysTo(d)) << d.toString().toStdString();
    }
    // 1900 and 2100 divide by 100 but not by 400, so they have no 29 February; 2000 does and is
    // accepted below.
    const int wrong[][3] = {{0, 1, 1},      {10000, 1, 1}, {2017, 0, 1},  {2017, 13, 1}, {2017, 1, 0},
                            {2017, 1, 32},  {2017, 2, 29}, {1900, 2, 29}, {2100, 2, 29}, {2017, 4, 31},
                            {-1, 12, 31}};
    for (const auto& w : wrong) {
        EXPECT_FALSE(plat::delphi::dayCount(w[0], w[1], w[2], days)) << w[0] << "/" << w[1] << "/" << w[2];
        // Checks the table itself: each entry must be a date QDate refuses, or a year outside 1 to
        // 9999, such as 10000, which QDate would take.
        EXPECT_FALSE(QDate(w[0], w[1], w[2]).isValid() && w[0] >= 1 && w[0] <= 9999);
    }
    EXPECT_TRUE(plat::delphi::dayCount(2000, 2, 29, days));
    // 1 January 2000 is day 36526, and 29 February comes 59 days later.
    EXPECT_EQ(days, 36585);
}

// The date of every day count of years 1 to 9999 as QDate gives it, and none just outside.
TEST(Delphi, DateOfEveryDayCountAsQDate) {
    const QDate zero(1899, 12, 30);
    int y = 0, m = 0, d = 0;
    // The reverse of the walk above: starting from the count, year, month and day are rebuilt and
    // compared with day zero plus that count.
    for (qint64 days = zero.daysTo(QDate(1, 1, 1)); days <= zero.daysTo(QDate(9999, 12, 31)); ++days) {
        ASSERT_TRUE(plat::delphi::dateOfDayCount(days, y, m, d)) << days;
        ASSERT_EQ(QDate(y, m, d), zero.addDays(days)) << days;
    }
    // The day before 1 January of year 1; the next line tries the day after 31 December 9999.
    EXPECT_FALSE(plat::delphi::dateOfDayCount(zero.daysTo(QDate(1, 1, 1)) - 1, y, m, d));
    EXPECT_FALSE(plat::delphi::dateOfDayCount(zero.daysTo(QDate(9999, 12, 31)) + 1, y, m, d));
}
