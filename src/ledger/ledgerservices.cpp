#include "ledger/ledgerservices.h"

namespace t4 {

bool LedgerServices::blank(const QString& name) const {
    if (isBlankPicture) return isBlankPicture(name);
    return name.isEmpty() || name.toLower().contains(QLatin1String("blank.jpg"));
}

}  // namespace t4

namespace t4 {

QString LedgerServices::strip(const QString& text) const {
    if (stripKakkonumber) return stripKakkonumber(text);
    // Until the shared text helper is wired in: a trailing "(digits, blanks, -)" goes.
    if (!text.endsWith(QLatin1Char(')'))) return text;
    const int open = text.lastIndexOf(QLatin1Char('('));
    if (open < 0) return text;
    for (int i = open + 1; i < text.size() - 1; ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char(' ') && c != QLatin1Char('-') && !(c >= QLatin1Char('0') && c <= QLatin1Char('9')))
            return text;
    }
    return text.left(open);
}

}  // namespace t4
