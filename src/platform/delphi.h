// Arithmetic, conversion and string semantics of the original Windows programs, in one place.
#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <initializer_list>

namespace plat::delphi {

// Round half to even (banker's rounding).
int64_t round(double v);
// Toward zero.
int64_t trunc(double v);
// A number read from outside as an int, toward zero; raises plat::Error naming the number when it
// has no int value (out of the range, or not a number), so a reader refuses it instead of
// converting it undefined.
int truncToInt(double v);
// Integer division and remainder toward zero (C++ already does this; named for clarity).
constexpr int64_t div(int64_t a, int64_t b) { return a / b; }
constexpr int64_t mod(int64_t a, int64_t b) { return a % b; }

// TDateTime: days since 1899-12-30, fraction = time of day (invalid for a value of no day).
double toDateTime(const QDateTime& dt);
QDateTime fromDateTime(double v);
// The day count of a date of years 1 to 9999 in the Gregorian calendar, as
// QDate(1899, 12, 30).daysTo(QDate(year, month, day)) gives it; false for a date QDate does not take.
constexpr bool dayCount(int year, int month, int day, int& out) {
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    constexpr int lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (day > lengths[month - 1] + (month == 2 && leap)) return false;
    // Days from 0000-03-01, the year taken to start in March so the leap day comes last.
    const int y = month <= 2 ? year - 1 : year;
    const int era = y / 400, yearOfEra = y - era * 400;
    const int dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const int days = era * 146097 + yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    out = days - 693899;  // 1899-12-30
    return true;
}
// The date of a day count (days since 1899-12-30) within years 1 to 9999, as
// QDate(1899, 12, 30).addDays(days) gives it; false outside those years.
constexpr bool dateOfDayCount(int64_t days, int& year, int& month, int& day) {
    if (days < -693593 || days > 2958465) return false;  // 0001-01-01 .. 9999-12-31
    const int64_t z = days + 693899;                      // days since 0000-03-01
    const int64_t era = z / 146097, doe = z % 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    day = int(doy - (153 * mp + 2) / 5 + 1);
    month = int(mp < 10 ? mp + 3 : mp - 9);
    year = int(yoe + era * 400 + (month <= 2));
    return true;
}

// StrToInt: decimal with optional sign and leading blanks, or "$hex" / "0x" hex.
// Throws plat::Error "'text' is not a valid integer value" when it is not an integer.
int strToInt(const QString& text);
bool tryStrToInt(const QString& text, int& out);
int strToIntDef(const QString& text, int def);
// StrToFloat with '.' as the decimal separator; throws plat::Error when it is not a number.
double strToFloat(const QString& text);
bool tryStrToFloat(const QString& text, double& out);
// The same over a view: a plain decimal ("-12", "3.5e-2") is read in place, anything else as
// the forms above read it.
int strToInt(QStringView text);
double strToFloat(QStringView text);

// Format with the patterns %d %s %f %e %g %x %u and flags '-', width, '.prec', as Format does.
// Widths count characters. A pattern that does not fit its argument throws plat::Error.
QString format(const QString& pattern, std::initializer_list<QVariant> args);

// 1-based Copy and Pos.
QString copy(const QString& s, int pos1, int count);
int pos(const QString& sub, const QString& s);

}  // namespace plat::delphi
