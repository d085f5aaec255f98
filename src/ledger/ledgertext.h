// The ledger being written: its text buffer and the forms its values take in it.
#pragma once

#include "ledger/photorecord.h"
#include "platform/cp932.h"
#include "platform/delphi.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <charconv>
#include <cstring>
#include <utility>

namespace t4::ledgertext {

// Characters a photo record takes in the ledger, about: its buffers are made this large at once.
constexpr qsizetype kRecordReserve = 320;

inline QString wide5(int v) { return QStringLiteral("%1").arg(v, 5); }
inline QLatin1StringView boolText(bool b) { return b ? QLatin1StringView("true") : QLatin1StringView("false"); }

// The field separator as the ASCII word it is.
inline QLatin1StringView fieldSep() {
    static const QByteArray bytes = kFieldSep.toLatin1();
    return QLatin1StringView(bytes);
}

// A photo record's line of flags, "true#false#false#" and the like.
inline QLatin1StringView flagsText(bool a, bool b, bool c) {
    static constexpr const char* lines[8] = {"false#false#false#", "false#false#true#", "false#true#false#",
                                             "false#true#true#",   "true#false#false#", "true#false#true#",
                                             "true#true#false#",   "true#true#true#"};
    return QLatin1StringView(lines[a * 4 + b * 2 + c]);
}

// A day as the ledger writes it, yyyy/MM/dd; years outside 1000..9999 in QDate's form.
struct DateText {
    char digits[10];
    QString other;  // set when the year is outside 1000..9999
};

inline DateText dateText(double dayCount) {
    DateText out;
    const qint64 days = plat::delphi::trunc(dayCount);
    if (int y = 0, m = 0, day = 0; plat::delphi::dateOfDayCount(days, y, m, day) && y >= 1000) {
        const char text[] = {char('0' + y / 1000), char('0' + y / 100 % 10), char('0' + y / 10 % 10),
                             char('0' + y % 10), '/', char('0' + m / 10), char('0' + m % 10), '/',
                             char('0' + day / 10), char('0' + day % 10)};
        std::memcpy(out.digits, text, sizeof text);
        return out;
    }
    out.other = QDate(1899, 12, 30).addDays(days).toString(QStringLiteral("yyyy/MM/dd"));
    return out;
}

// A stretch of the ledger, closed by a line end: its text, or its CP932 bytes made straight from
// the values. `lines` counts its lines; `firstBad` is the first (0-based) holding a character
// without a CP932 form, `badLine` its text.
struct Piece {
    QString text;
    QByteArray bytes;
    int lines = 0;
    int firstBad = -1;
    QString badLine;
};

// The ledger being written: lines closed by CR LF, as text or (with `bytes`) encoded as they come.
class LedgerText {
public:
    LedgerText(qsizetype reserve, bool bytes) : bytes_(bytes) {
        if (bytes_) {
            data_.resize(reserve * 3 / 2);
            end_ = data_.data();
            limit_ = end_ + data_.size();
        } else {
            text_.reserve(reserve);
        }
    }
    template <class... Parts>
    void line(const Parts&... parts) {
        if (bytes_) {
            lineOk_ = true;
            room((size(parts) + ... + 2));
            (put(parts), ...);
            *end_++ = '\r';
            *end_++ = '\n';
            if (!lineOk_ && firstBad_ < 0) {
                firstBad_ = lines_;
                (add(badLine_, parts), ...);
            }
        } else {
            (add(text_, parts), ...);
            text_ += QLatin1StringView("\r\n");
        }
        ++lines_;
    }
    void lines(const QStringList& l) {
        for (const QString& s : l) line(s);
    }
    Piece take() {
        if (bytes_) data_.truncate(used());
        end_ = limit_ = nullptr;
        Piece p{std::exchange(text_, QString()), std::exchange(data_, QByteArray()), lines_, firstBad_,
                std::exchange(badLine_, QString())};
        lines_ = 0;
        firstBad_ = -1;
        return p;
    }
    struct Mark {
        qsizetype size;
        int lines;
    };
    Mark mark() const { return {bytes_ ? used() : text_.size(), lines_}; }
    // Drops what was written after `m`.
    void rollback(const Mark& m) {
        if (bytes_) end_ = data_.data() + m.size;
        else text_.truncate(m.size);
        lines_ = m.lines;
        if (firstBad_ >= lines_) {
            firstBad_ = -1;
            badLine_.clear();
        }
    }

private:
    static void add(QString& t, const QString& s) { t += s; }
    static void add(QString& t, QLatin1StringView s) { t += s; }
    static void add(QString& t, QChar c) { t += c; }
    static void add(QString& t, const DateText& d) {
        if (d.other.isNull()) t += QLatin1StringView(d.digits, sizeof d.digits);
        else t += d.other;
    }
    static void add(QString& t, int n) {
        char buf[16];
        const auto r = std::to_chars(buf, buf + sizeof buf, n);
        t += QLatin1StringView(buf, r.ptr - buf);
    }
    // Most bytes each part can take.
    static qsizetype size(const QString& s) { return 2 * s.size(); }
    static qsizetype size(QLatin1StringView s) { return 2 * s.size(); }
    static qsizetype size(QChar) { return 2; }
    static qsizetype size(const DateText& d) { return d.other.isNull() ? qsizetype(sizeof d.digits) : 2 * d.other.size(); }
    static qsizetype size(int) { return 12; }
    qsizetype used() const { return end_ ? end_ - data_.constData() : 0; }
    // No offset is applied to end_ before it is known to point into data_.
    void room(qsizetype n) {
        if (n > limit_ - end_) grow(n);
    }
    Q_DECL_COLD_FUNCTION void grow(qsizetype n) {
        const qsizetype at = used();
        if (at + n > data_.size()) data_.resize(std::max(2 * data_.size(), at + n + 4096));
        end_ = data_.data() + at;
        limit_ = data_.data() + data_.size();
    }
    // ASCII stands for itself in CP932.
    static bool asciiIsItself() {
        static const bool same = [] {
            QByteArray ascii(0x80, Qt::Uninitialized);
            for (int c = 0; c < 0x80; ++c) ascii[c] = char(c);
            return plat::toCp932(QString::fromLatin1(ascii)) == ascii;
        }();
        return same;
    }
    void put(const QString& s) {
        // Separators and other short ASCII words are copied here.
        const qsizetype n = s.size();
        if (n <= 4 && asciiIsItself()) {
            const char16_t* p = reinterpret_cast<const char16_t*>(s.constData());
            char16_t any = 0;
            for (qsizetype i = 0; i < n; ++i) any |= p[i];
            if (any < 0x80) {
                for (qsizetype i = 0; i < n; ++i) end_[i] = char(p[i]);
                end_ += n;
                return;
            }
        }
        end_ = plat::encodeCp932(end_, s, &lineOk_);
    }
    void put(QChar c) {
        if (c.unicode() < 0x80 && asciiIsItself()) *end_++ = char(c.unicode());
        else end_ = plat::encodeCp932(end_, QStringView(&c, 1), &lineOk_);
    }
    // The Latin-1 parts written here are ASCII words.
    [[gnu::always_inline]] void put(QLatin1StringView s) {
        Q_ASSERT(std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }));
        if (s.size() > 16) {
            std::memcpy(end_, s.data(), size_t(s.size()));
            end_ += s.size();
        } else {
            for (char c : s) *end_++ = c;  // short words: no call
        }
    }
    void put(int n) { end_ = std::to_chars(end_, end_ + 12, n).ptr; }
    void put(const DateText& d) {
        if (!d.other.isNull()) return put(d.other);
        std::memcpy(end_, d.digits, sizeof d.digits);
        end_ += sizeof d.digits;
    }
    const bool bytes_;
    QString text_;
    QByteArray data_;  // written up to end_
    char* end_ = nullptr;
    char* limit_ = nullptr;  // end of data_ while end_ is set (both null after take())
    int lines_ = 0;
    int firstBad_ = -1;
    bool lineOk_ = true;
    QString badLine_;
};

}  // namespace t4::ledgertext
