/*
 * Converts between doubles, dates, text and integers, and adds pattern formatting and 1-based
 * string access. Text parsing rests on two try functions, which answer a bad text with false; the
 * other forms turn that into a fail() or a default. The QStringView overloads take a short path
 * for plain numbers and hand the rest to the QString forms, so both refuse the same texts. Apart
 * from the constant epoch, calls share no state.
 */
#include "platform/delphi.h"

#include "platform/errorchain.h"

#include <charconv>
#include <cmath>
#include <optional>

namespace plat::delphi {

namespace {
// A double that has no Int64 value raises, as the original's rounding does.
double checked_int64(double r) {
    // Tested before the cast, which is undefined outside the range. 2^63 is excluded because
    // int64_t ends one below it, and the negated form also catches NaN, for which both comparisons
    // are false.
    if (!(r >= -9223372036854775808.0 && r < 9223372036854775808.0))
        fail(QStringLiteral("Invalid floating point operation"));
    return r;
}
}  // namespace

int64_t round(double v) {
    return static_cast<int64_t>(checked_int64(std::nearbyint(v)));  // to nearest, ties to even
}

int64_t trunc(double v) {
    return static_cast<int64_t>(checked_int64(std::trunc(v)));
}

int truncToInt(double v) {
    const double t = std::trunc(v);
    // Tests the truncated value, so 2147483647.9 still passes and gives 2147483647.
    if (!(t >= -2147483648.0 && t <= 2147483647.0))
        fail(QStringLiteral("数値 %1 は整数の範囲を超えています").arg(v));
    return static_cast<int>(t);
}

static const QDateTime& epoch() {
    static const QDateTime e(QDate(1899, 12, 30), QTime(0, 0), Qt::LocalTime);
    return e;
}

double toDateTime(const QDateTime& dt) {
    const qint64 days = epoch().date().daysTo(dt.date());
    const double frac = dt.time().msecsSinceStartOfDay() / 86400000.0;
    // The fraction points away from zero before the epoch: 06:00 on 1899-12-29 is day -1 with
    // 0.25, giving -1.25 and not -0.75.
    return days >= 0 ? days + frac : days - frac;
}

QDateTime fromDateTime(double v) {
    const double days = std::trunc(v);
    if (!(std::fabs(days) < 1e15)) return {};  // no date, nor a day count to convert
    // The sign belongs to the day alone, the time runs forward from midnight: -1.25 is day -1 at
    // 06:00, matching toDateTime.
    const double frac = std::fabs(v - days);
    QDate d = epoch().date().addDays(static_cast<qint64>(days));
    QTime t = QTime(0, 0).addMSecs(static_cast<int>(std::llround(frac * 86400000.0)) % 86400000);
    return QDateTime(d, t, Qt::LocalTime);
}

// Strips blanks, sign and base prefix in that order, so "-$10" gives -16; out keeps its value when
// the text is refused.
bool tryStrToInt(const QString& text, int& out) {
    QString s = text;
    int i = 0;
    while (i < s.size() && (s[i] == QLatin1Char(' ') || s[i] == QLatin1Char('\t'))) ++i;
    s = s.mid(i);
    bool neg = false;
    if (s.startsWith(QLatin1Char('-')) || s.startsWith(QLatin1Char('+'))) {
        neg = s[0] == QLatin1Char('-');
        s = s.mid(1);
    }
    int base = 10;
    if (s.startsWith(QLatin1Char('$'))) {
        base = 16;
        s = s.mid(1);
    } else if (s.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        base = 16;
        s = s.mid(2);
    }
    if (s.isEmpty()) return false;
    // Checked here because toLongLong would itself take another sign or surrounding blanks,
    // letting "--5" or "5 " through.
    for (QChar c : s) {
        const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
        const bool hex = base == 16 && ((c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
                                        (c >= QLatin1Char('A') && c <= QLatin1Char('F')));
        if (!digit && !hex) return false;
    }
    bool ok = false;
    const qlonglong v = s.toLongLong(&ok, base);
    if (!ok) return false;
    if (base == 16) {
        // Hex is taken as a 32-bit pattern, so "$FFFFFFFF" passes and becomes -1.
        if (v > 0xFFFFFFFFLL) return false;
        const uint32_t u = static_cast<uint32_t>(v);
        out = static_cast<int32_t>(neg ? 0u - u : u);  // "-$80000000" is INT_MIN, without overflow
        return true;
    }
    // Negated in 64 bits, so "-2147483648" passes although 2147483648 alone is out of range.
    const qlonglong sv = neg ? -v : v;
    if (sv < INT32_MIN || sv > INT32_MAX) return false;
    out = static_cast<int>(sv);
    return true;
}

int strToInt(const QString& text) {
    int v = 0;
    if (!tryStrToInt(text, v)) fail(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return v;
}

int strToIntDef(const QString& text, int def) {
    int v = 0;
    return tryStrToInt(text, v) ? v : def;
}

namespace {

// Plain ASCII decimals ("-12.5", "3e-4") read without a copy; anything else returns nullopt
// and goes the long way. std::from_chars rounds as QString::toDouble does.
std::optional<double> plainDecimal(QStringView text) {
    const qsizetype n = text.size();
    // The limit is the size of buf; a longer number is still read, by the caller's slower path.
    if (n == 0 || n > 64) return std::nullopt;
    char buf[64];
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (!((c >= u'0' && c <= u'9') || c == u'.' || c == u'-' || c == u'+' || c == u'e' || c == u'E'))
            return std::nullopt;
        buf[i] = char(c);
    }
    const char* first = buf;
    const char* const last = buf + n;
    // std::from_chars takes no leading '+', so it is skipped; a second sign is refused here, or
    // "+-5" would read as -5.
    if (*first == '+') {
        ++first;
        if (first == last || *first == '-' || *first == '+') return std::nullopt;
    }
    double v = 0;
    const auto [end, ec] = std::from_chars(first, last, v);
    // The whole text must be consumed: "1-2" stops after the 1 and is refused.
    if (ec != std::errc() || end != last) return std::nullopt;
    return v;
}

}  // namespace

bool tryStrToFloat(const QString& text, double& out) {
    if (const std::optional<double> v = plainDecimal(text)) {
        if (!std::isfinite(*v)) return false;
        out = *v;
        return true;
    }
    const QString s = text.trimmed();
    if (s.isEmpty()) return false;
    bool ok = false;
    const double v = s.toDouble(&ok);
    if (!ok || !std::isfinite(v)) return false;
    out = v;
    return true;
}

namespace {

// A plain decimal integer: an optional '-' and one to nine digits, so it fits an int.
bool plainInt(QStringView text, int& out) {
    qsizetype i = !text.isEmpty() && text[0] == u'-' ? 1 : 0;
    const qsizetype digits = text.size() - i;
    // Nine digits reach at most 999999999, so the sum below cannot overflow.
    if (digits < 1 || digits > 9) return false;
    int v = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9') return false;
        v = v * 10 + (c - u'0');
    }
    out = text[0] == u'-' ? -v : v;
    return true;
}

}  // namespace

int strToInt(QStringView text) {
    int v = 0;
    // A '+', blanks, hex or a tenth digit lands in the QString form, which also raises the error
    // for a bad text.
    return plainInt(text, v) ? v : strToInt(text.toString());
}

double strToFloat(QStringView text) {
    const std::optional<double> v = plainDecimal(text);
    return v && std::isfinite(*v) ? *v : strToFloat(text.toString());
}

double strToFloat(const QString& text) {
    double v = 0;
    if (!tryStrToFloat(text, v)) fail(QStringLiteral("'%1' is not a valid floating point value").arg(text));
    return v;
}

QString format(const QString& pattern, std::initializer_list<QVariant> args) {
    QString out;
    auto arg = args.begin();
    const qsizetype n = pattern.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = pattern[i];
        if (c != QLatin1Char('%')) {
            out += c;
            continue;
        }
        if (i + 1 < n && pattern[i + 1] == QLatin1Char('%')) {
            out += QLatin1Char('%');
            ++i;
            continue;
        }
        ++i;
        bool left = false;
        if (i < n && pattern[i] == QLatin1Char('-')) {
            left = true;
            ++i;
        }
        // -1 means not given, which the conversions below tell apart from an explicit 0.
        int width = -1, prec = -1;
        qsizetype st = i;
        while (i < n && pattern[i].isDigit()) ++i;
        if (i > st) width = pattern.mid(st, i - st).toInt();
        if (i < n && pattern[i] == QLatin1Char('.')) {
            ++i;
            st = i;
            while (i < n && pattern[i].isDigit()) ++i;
            // A point without digits counts as precision 0, so "%.f" prints no decimals.
            prec = i > st ? pattern.mid(st, i - st).toInt() : 0;
        }
        if (i >= n) fail(QStringLiteral("Format '%1' invalid or incompatible with argument").arg(pattern));
        // Arguments are used up strictly in pattern order; surplus ones are ignored.
        if (arg == args.end()) fail(QStringLiteral("No argument for format '%1'").arg(pattern));
        const QVariant& v = *arg++;
        const QChar type = pattern[i].toLower();
        QString piece;
        bool ok = true;
        switch (type.unicode()) {
        case 'd': {
            const qlonglong x = v.toLongLong(&ok);
            piece = QString::number(x < 0 ? -x : x);
            // Precision is a minimum digit count here and the sign comes after the zeros: "%.3d"
            // with -7 gives "-007".
            if (prec > piece.size()) piece = QString(prec - piece.size(), QLatin1Char('0')) + piece;
            if (x < 0) piece.prepend(QLatin1Char('-'));
            break;
        }
        case 'u': piece = QString::number(v.toULongLong(&ok)); break;
        case 'x': piece = QString::number(v.toLongLong(&ok), 16).toUpper();
            if (prec > piece.size()) piece = QString(prec - piece.size(), QLatin1Char('0')) + piece;
            break;
        case 'f': piece = QString::number(v.toDouble(&ok), 'f', prec < 0 ? 2 : prec); break;
        // The precision counts all significant digits while QString counts those after the point,
        // so "%.3e" asks for two decimals.
        case 'e': piece = QString::number(v.toDouble(&ok), 'E', prec < 0 ? 15 : prec - 1); break;
        case 'g': piece = QString::number(v.toDouble(&ok), 'g', prec < 0 ? 15 : prec); break;
        case 's':
            piece = v.toString();
            // For text the precision is a maximum: "%.2s" of "abc" gives "ab".
            if (prec >= 0) piece = piece.left(prec);
            break;
        default: ok = false;
        }
        if (!ok) fail(QStringLiteral("Format '%1' invalid or incompatible with argument").arg(pattern));
        // Width only pads, it never cuts: "%5d" with 42 gets three leading blanks, "%-5d" three
        // trailing ones.
        if (width > piece.size())
            piece = left ? piece.leftJustified(width) : piece.rightJustified(width);
        out += piece;
    }
    return out;
}

QString copy(const QString& s, int pos1, int count) {
    // A start below 1 moves to 1 without shortening count, so copy("abc", 0, 2) gives "ab".
    if (pos1 < 1) pos1 = 1;
    if (count <= 0 || pos1 > s.size()) return QString();
    return s.mid(pos1 - 1, count);
}

int pos(const QString& sub, const QString& s) {
    // indexOf finds an empty string at 0, which would come out as 1; here it counts as not found,
    // like the -1 that becomes 0 below.
    if (sub.isEmpty()) return 0;
    return static_cast<int>(s.indexOf(sub)) + 1;
}

}  // namespace plat::delphi
