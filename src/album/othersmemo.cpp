/*
 * Converts the その他 items between memo lines and an array indexed by item number. Item j uses label
 * j - 1.
 */
#include "album/othersmemo.h"

#include "ledger/photorecord.h"

namespace t4 {

std::array<QString, 9> othersmemo_fields(const QStringList& memo) {
    std::array<QString, 9> f;
    const QStringList& labels = othersmemoLabels();
    // Lines with no known label are dropped, and when a label occurs twice the later line wins.
    for (const QString& line : memo)
        for (int j = 2; j <= 8; ++j) {
            const QString head = labels[j - 1] + QStringLiteral("：");
            if (line.startsWith(head)) f[j] = line.mid(head.size());
        }
    return f;
}

OthersMemo othersmemo_from_fields(const std::array<QString, 9>& fields) {
    OthersMemo m;
    const QStringList& labels = othersmemoLabels();
    for (int j = 2; j <= 8; ++j) {
        if (fields[j].isEmpty()) continue;
        m.lines.append(labels[j - 1] + QStringLiteral("：") + fields[j]);
        m.hint += m.lines.last() + QLatin1Char('\r');
    }
    // Added after the hint is built, so the hint of an empty memo stays empty.
    if (m.lines.isEmpty()) m.lines.append(QStringLiteral("（その他未入力）"));
    return m;
}

QString othersmemo_hint(const QStringList& lines) {
    QString h;
    for (const QString& l : lines) h += l + QLatin1Char('\r');
    return h;
}

}  // namespace t4
