#include "entry/storeddate.h"

#include <QRegularExpression>

namespace t4 {

QString stored_date_text(const QDate& date) { return date.toString(QStringLiteral("yyyy/MM/dd")); }

QDate read_stored_date(const QString& text) {
    static const QRegularExpression ymd(
        QStringLiteral("^(\\d{2}|\\d{4})\\s*[/\\-.年]\\s*(\\d{1,2})\\s*[/\\-.月]\\s*(\\d{1,2})\\s*日?$"));
    const auto m = ymd.match(text.trimmed());
    if (!m.hasMatch()) return {};
    int year = m.captured(1).toInt();
    if (m.captured(1).size() == 2) year += year < 30 ? 2000 : 1900;
    return QDate(year, m.captured(2).toInt(), m.captured(3).toInt());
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
