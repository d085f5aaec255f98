#include "ledger/ledgerservices.h"

#include "common/fileutil.h"
#include "common/textutil.h"

namespace t4 {

namespace {

// is_blank_picture without lowering the whole name: only ASCII letters and the Kelvin sign
// lower to the letters of "blank.jpg", so a name without the Kelvin sign is matched ASCII-wise.
bool isBlankName(const QString& name) {
    if (name.isEmpty()) return true;
    if (name.contains(QChar(0x212A))) return is_blank_picture(name);
    static constexpr char pattern[] = "blank.jpg";
    constexpr qsizetype n = sizeof pattern - 1;
    const QChar* s = name.constData();
    for (qsizetype at = 0; at + n <= name.size(); ++at) {
        qsizetype k = 0;
        while (k < n) {
            const char16_t c = s[at + k].unicode();
            const char16_t lower = c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
            if (lower != char16_t(pattern[k])) break;
            ++k;
        }
        if (k == n) return true;
    }
    return false;
}

}  // namespace

bool LedgerServices::blank(const QString& name) const {
    return isBlankPicture ? isBlankPicture(name) : isBlankName(name);
}

QString LedgerServices::strip(const QString& text) const {
    return stripKakkonumber ? stripKakkonumber(text) : strip_kakkonumber(text);
}

}  // namespace t4
