#include "ledger/deliverysections.h"

#include "platform/errorchain.h"

#include <climits>

namespace t4 {

const QString& LedgerLines::peek() const {
    static const QString empty;
    return atEnd() ? empty : lines_[pos_];
}

QString LedgerLines::next() {
    if (atEnd())
        plat::fail(kind_ + QStringLiteral("が途中で終わっています（%1行目）。").arg(pos_ + 1));
    return lines_[pos_++];
}

int LedgerLines::nextInt() {
    const QString line = next();
    int i = 0;
    while (i < line.size() && line[i] == QLatin1Char(' ')) ++i;
    const int start = i;
    if (i < line.size() && (line[i] == QLatin1Char('-') || line[i] == QLatin1Char('+'))) ++i;
    const int digits = i;
    while (i < line.size() && line[i].isDigit() && line[i].unicode() < 128) ++i;
    bool ok = i > digits;
    long long v = ok ? line.mid(start, i - start).toLongLong(&ok) : 0;
    if (!ok || v < INT_MIN || v > INT_MAX) failHere(QStringLiteral("整数が必要な行に「%1」があります。").arg(line));
    return static_cast<int>(v);
}

void LedgerLines::skip(int n) {
    for (int k = 0; k < n; ++k) next();
}

void LedgerLines::failHere(const QString& what) const {
    plat::fail(kind_ + QStringLiteral("の%1行目を読めません。\r").arg(pos_) + what);
}

}  // namespace t4
