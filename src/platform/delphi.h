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
// Integer division and remainder toward zero (C++ already does this; named for clarity).
constexpr int64_t div(int64_t a, int64_t b) { return a / b; }
constexpr int64_t mod(int64_t a, int64_t b) { return a % b; }

// TDateTime: days since 1899-12-30, fraction = time of day.
double toDateTime(const QDateTime& dt);
QDateTime fromDateTime(double v);

// StrToInt: decimal with optional sign and leading blanks, or "$hex" / "0x" hex.
// Throws plat::Error "'text' is not a valid integer value" when it is not an integer.
int strToInt(const QString& text);
bool tryStrToInt(const QString& text, int& out);
int strToIntDef(const QString& text, int def);
// StrToFloat with '.' as the decimal separator; throws plat::Error when it is not a number.
double strToFloat(const QString& text);
bool tryStrToFloat(const QString& text, double& out);

// Format with the patterns %d %s %f %e %g %x %u and flags '-', width, '.prec', as Format does.
// Widths count characters. A pattern that does not fit its argument throws plat::Error.
QString format(const QString& pattern, std::initializer_list<QVariant> args);

// 1-based Copy and Pos.
QString copy(const QString& s, int pos1, int count);
int pos(const QString& sub, const QString& s);

}  // namespace plat::delphi
