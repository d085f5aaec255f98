/*
 * Cleans typed text, converts character widths, builds short codes and formats dates. Many
 * routines run inside plat::guarded with an error number of their own. The file date routines
 * build on get_filedate, and a doubtful year or unreadable date is reported through
 * show_plain_message while the caller still gets a result. Apart from those messages and
 * set_filedate, which changes a file, the routines only compute or read.
 */
#include "common/textutil.h"

#include "common/settings.h"
#include "platform/delphi.h"
#include "platform/errorchain.h"
#include "platform/unitscan.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace t4 {


namespace {

// Tabs and line breaks are not blanks here, so trim_spaces leaves them at the ends.
bool isBlank(QChar c) {
    return c == QLatin1Char(' ') || c == QChar(0x3000);
}

// Full-width forms of the half-width katakana U+FF61 (｡) .. U+FF9D (ﾝ).
const char16_t kKanaTable[] =
    u"。「」、・ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモヤユヨラリルレロワン";
// These bounds index kKanaTable: ｶ (U+FF76) minus U+FF61 is 21, the place of カ. Range and table
// must change together. The two sound marks lie just above the range and are handled apart.
constexpr char16_t kHalfFirst = 0xFF61;
constexpr char16_t kHalfLast = 0xFF9D;
constexpr char16_t kVoiced = 0xFF9E;      // ﾞ
constexpr char16_t kSemiVoiced = 0xFF9F;  // ﾟ

// Only warns; the caller goes on and formats the date. An invalid QDate has year 0 and so brings
// up the message too.
void checkYear(int year, const char* box) {
    if (year < 2000) show_plain_message(QString::fromUtf8(box) + QString::number(year));
}

}  // namespace

QString trim_spaces(const QString& text) {
    return plat::guarded(10189, [&] {
        qsizetype first = 0;
        while (first < text.size() && isBlank(text[first])) ++first;
        // A text of blanks only ends here, so the steps below have at least one character to keep.
        if (first == text.size()) return QString();
        // Shortcut for text that needs no change: it is handed back without building a new string.
        if (first == 0 && text.size() <= 1000 && !isBlank(text.back())) return text;
        // The 1000 characters count from the first non-blank. Trailing blanks go after the cut,
        // because the cut itself may end on one.
        QString kept = text.mid(first, 1000);
        qsizetype n = kept.size();
        while (n > 0 && isBlank(kept[n - 1])) --n;
        kept.truncate(n);
        return kept;
    });
}

QString clear_if_minyuuryoku(const QString& text) {
    return plat::guarded(10163, [&] {
        // The marker counts anywhere in the text: "担当：未入力" becomes empty, not just the bare word.
        return plat::indexOfText(text, 0, u"未入力") >= 0 ? QString() : trim_spaces(text);
    });
}

void convert_zenhan_sub(const QString& text, QString& converted) {
    plat::guarded(10205, [&] {
        // converted is emptied before text is read, so the two must not be the same string.
        converted.clear();
        converted.reserve(text.size());
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char16_t c = text[i].unicode();
            if ((c >= u'０' && c <= u'９') || (c >= u'Ａ' && c <= u'Ｚ') || (c >= u'ａ' && c <= u'ｚ')) {
                // The full-width forms lie 0xFEE0 above their ASCII partners: １ (U+FF11) becomes
                // U+0031, "1".
                converted += QChar(char16_t(c - 0xFEE0));
                continue;
            }
            if (c < kHalfFirst || c > kHalfLast) {
                converted += QChar(c);
                continue;
            }
            char16_t full = kKanaTable[c - kHalfFirst];
            // 0 stands for the end of the text and matches neither sound mark.
            const char16_t next = i + 1 < text.size() ? text[i + 1].unicode() : 0;
            const bool kaToTo = c >= u'ｶ' && c <= u'ﾄ';
            const bool haToHo = c >= u'ﾊ' && c <= u'ﾎ';
            if (next == kVoiced && (kaToTo || haToHo)) {
                // In Unicode the voiced letter follows its plain one: ｶﾞ gives カ (U+30AB) plus 1,
                // ガ. The extra ++i consumes the mark, so two characters become one. A mark after a
                // letter that cannot carry it, as in ｱﾞ, stays as it is.
                full += 1;
                ++i;
            } else if (next == kVoiced && c == u'ｳ') {
                // ヴ does not stand next to ウ in Unicode, so adding 1 would give the wrong letter.
                full = u'ヴ';
                ++i;
            } else if (next == kSemiVoiced && haToHo) {
                // The ハ row runs plain, voiced, semi-voiced: ﾊﾟ gives ハ (U+30CF) plus 2, パ.
                full += 2;
                ++i;
            }
            converted += QChar(full);
        }
    });
}

QString convert_zenhan(const QString& text) {
    return plat::guarded(10204, [&] {
        // Nothing from full-width ０ to half-width ﾝ: nothing to convert.
        if (!text.isEmpty() && std::none_of(text.begin(), text.end(), [](QChar c) {
                return c.unicode() >= u'０' && c.unicode() <= kHalfLast;
            }))
            return text;
        QString out;
        convert_zenhan_sub(text, out);
        return out;
    });
}

bool is_kinsimoji_included(int table, const QString& text) {
    return plat::guarded(10181, [&] {
        static const QString table1 = QStringLiteral("\\/:*?\"<>|");
        static const QString table2 = QStringLiteral("/:*?\"<>|");
        if (table != 1 && table != 2) return false;
        const QString& chars = table == 1 ? table1 : table2;
        for (QChar c : text)
            if (chars.contains(c)) return true;
        return false;
    });
}

QString strip_kakkonumber(const QString& text, bool sinhousiki) {
    if (!text.contains(QLatin1Char('(')) || !text.endsWith(QLatin1Char(')'))) return text;
    // The search starts before the closing bracket and takes the last "(", so only the final group
    // goes: "A (1) (12)" keeps "A (1)".
    const qsizetype open = text.lastIndexOf(QLatin1Char('('), text.size() - 2);
    if (open < 0) return text;
    for (qsizetype i = open + 1; i < text.size() - 1; ++i) {
        const QChar c = text[i];
        // Blanks and hyphens may stand among the digits, so "(1-2)" is stripped; one other
        // character, as in "(2a)", leaves the whole text alone.
        if (c != QLatin1Char(' ') && c != QLatin1Char('-') && !(c >= QLatin1Char('0') && c <= QLatin1Char('9'))) return text;
    }
    QString result = text.left(open);
    // Only one blank is dropped: "A (12)" gives "A", or "A " with sinhousiki.
    if (!sinhousiki && result.endsWith(QLatin1Char(' '))) result.chop(1);
    return result;
}

// From 100 on, tens choose the letter and units the digit: 123 leaves 23, giving "C3". The last
// letter code is Z9, for 359; n must lie in 0 to 359.
QString make_twocharcode(int n) {
    if (n < 100) return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
    return QString(QChar(char16_t(65 + (n - 100) / 10))) + QString::number((n - 100) % 10);
}

QString copy_string(const QString& text) {
    return plat::guarded(10169, [&] { return QString(text); });
}

int get_msecofday(const QTime& now) {
    return plat::guarded(10172, [&] { return now.msecsSinceStartOfDay(); });
}

QString get_nowstamp(const QDateTime& now) {
    return plat::guarded(10158, [&] {
        const QDate d = now.date();
        checkYear(d.year(), "error #112043   年＝");
        // Zero padding keeps the stamp at 12 characters, so stamps sort by time as plain text: 5
        // March 2019, 9:07 gives "201903050907".
        return QString::asprintf("%04d%02d%02d%02d%02d", d.year(), d.month(), d.day(), now.time().hour(),
                                 now.time().minute());
    });
}

QString get_today_text(const QDate& today) {
    return plat::guarded(10159, [&] {
        checkYear(today.year(), "error #112045   年＝");
        return plat::delphi::format(QStringLiteral("%4d年%2d月%2d日"), {today.year(), today.month(), today.day()});
    });
}

QString format_date_hyphen(const QDate& date) {
    return plat::guarded(10162, [&] {
        checkYear(date.year(), "error #112045   年＝");
        return plat::delphi::format(QStringLiteral("%4d-%.2d-%.2d"), {date.year(), date.month(), date.day()});
    });
}

// A missing file and an unreadable date both return an invalid time; only error tells them apart.
QDateTime get_filedate(const QString& path, bool& error) {
    error = false;
    const QFileInfo info(path);
    if (!info.exists()) return QDateTime();
    const QDateTime when = info.lastModified();
    if (!when.isValid()) error = true;
    return when;
}

bool get_filedate_parts(const QString& path, int& year, int& month, int& day, int& hour, int& minute, int& second,
                        int& msec) {
    bool error = false;
    const QDateTime when = get_filedate(path, error);
    if (!when.isValid()) {
        show_plain_message(QStringLiteral("error #4341"));
        // All parts are set to 0 on failure, so callers that ignore the result never read
        // leftovers.
        year = month = day = hour = minute = second = msec = 0;
        return false;
    }
    year = when.date().year();
    month = when.date().month();
    day = when.date().day();
    hour = when.time().hour();
    minute = when.time().minute();
    second = when.time().second();
    msec = when.time().msec();
    return true;
}

QString format_filedate_text(const QString& path) {
    int y = 0, m = 0, d = 0, h = 0, n = 0, s = 0, ms = 0;
    // The result is not tested: for a missing file the message appears and the text carries zeros
    // for year, month and day.
    get_filedate_parts(path, y, m, d, h, n, s, ms);
    return plat::delphi::format(QStringLiteral(" (%d年%2d月%2d日)"), {y, m, d});
}

bool set_filedate(const QString& filename, const QDateTime& when,
                  const std::function<QString(const QString& filename)>& resolve) {
    const QString path = resolve ? resolve(filename) : filename;
    if (path.isEmpty() || !QFileInfo::exists(path)) return false;
    QFile f(path);
    // setFileTime works only on an open file, and changing the date needs write access; the
    // contents are not touched.
    if (!f.open(QIODevice::ReadWrite)) return false;
    return f.setFileTime(when, QFileDevice::FileModificationTime);
}

}  // namespace t4
