#include "entry/storeddate.h"

#include <QRegularExpression>

namespace t4 {

QString stored_date_text(const QDate& date) { return date.toString(QStringLiteral("yyyy/MM/dd")); }

namespace {

// Reads the text's date parts in turn; each step is false when the text does not go on so.
class tdatereader {
public:
    explicit tdatereader(QStringView text) : t_(text) {}
    // Up to `most` ASCII digits; their count.
    int digits(int most, int& value) {
        int n = 0;
        value = 0;
        while (n < most && i_ < t_.size() && t_[i_] >= u'0' && t_[i_] <= u'9') {
            value = value * 10 + (t_[i_].unicode() - u'0');
            ++i_;
            ++n;
        }
        return n;
    }
    // Blanks as a pattern's \s takes them (ASCII only).
    void blanks() {
        while (i_ < t_.size() && (t_[i_] == u' ' || (t_[i_] >= u'\t' && t_[i_] <= u'\r'))) ++i_;
    }
    bool separator(char16_t wordMark) {
        if (i_ == t_.size()) return false;
        const QChar c = t_[i_];
        if (c != u'/' && c != u'-' && c != u'.' && c != wordMark) return false;
        ++i_;
        return true;
    }
    void optional(char16_t c) {
        if (i_ < t_.size() && t_[i_] == c) ++i_;
    }
    // At the end, or before a last line feed.
    bool at_end() const { return i_ == t_.size() || (i_ + 1 == t_.size() && t_[i_] == u'\n'); }

private:
    QStringView t_;
    qsizetype i_ = 0;
};

}  // namespace

QDate read_stored_date(const QString& text) {
    // yy or yyyy, a separator (/ - . 年), m or mm, a separator (/ - . 月), d or dd, then 日 or not;
    // blanks around the separators.
    const QString trimmed = text.trimmed();
    tdatereader r(trimmed);
    int year = 0, month = 0, day = 0;
    const int yearDigits = r.digits(4, year);
    if (yearDigits != 2 && yearDigits != 4) return {};
    r.blanks();
    if (!r.separator(u'年')) return {};
    r.blanks();
    if (r.digits(2, month) == 0) return {};
    r.blanks();
    if (!r.separator(u'月')) return {};
    r.blanks();
    if (r.digits(2, day) == 0) return {};
    r.blanks();
    r.optional(u'日');
    if (!r.at_end()) return {};
    if (yearDigits == 2) year += year < 30 ? 2000 : 1900;
    return QDate(year, month, day);
}

QDate read_yyyymmdd(const QString& text) {
    static const QRegularExpression digits(QStringLiteral("^\\d{8}$"));
    if (!digits.match(text).hasMatch()) return {};
    return QDate(text.left(4).toInt(), text.mid(4, 2).toInt(), text.mid(6, 2).toInt());
}

QString unreadable_date_message(const QString& caption, const QString& text) {
    return QStringLiteral("保存されていた%1「%2」は日付として読めません。今日の日付を仮に入れました。正しい日付を入力してください。")
        .arg(caption, text);
}

}  // namespace t4
