/*
 * Checks whether a value fits one field of a line-based file and words the refusal, quoting the
 * value through valueForMessage so that its line breaks stay out of the message.
 */
#include "platform/linefield.h"

#include <algorithm>

namespace plat {

bool holdsLineBreak(QStringView text) {
    for (const QChar c : text)
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) return true;
    return false;
}

QString valueForMessage(const QString& value) {
    constexpr qsizetype kShown = 40;
    qsizetype end = 0;
    while (end < value.size() && value[end] != QLatin1Char('\r') && value[end] != QLatin1Char('\n')) ++end;
    // A break after a short first line counts as a cut: "ab\ncd" shows as "ab…", while exactly 40
    // characters without a break show whole.
    const bool cut = end < value.size() || end > kShown;
    return value.left(std::min(end, kShown)) + (cut ? QStringLiteral("…") : QString());
}

QString lineFieldProblem(const QString& field, const QString& value, const QStringList& separators) {
    if (holdsLineBreak(value))
        return QStringLiteral("%1「%2」に改行が含まれています。改行を含む値は保存できません。").arg(field, valueForMessage(value));
    // Empty separators are skipped, since every string contains the empty one.
    for (const QString& sep : separators)
        if (!sep.isEmpty() && value.contains(sep))
            return QStringLiteral("%1「%2」に区切り記号「%3」が含まれています。この記号の並びはデータの区切りに使われるため保存できません。")
                .arg(field, valueForMessage(value), sep);
    return {};
}

}  // namespace plat
