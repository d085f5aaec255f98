#include "ledger/ledgerservices.h"

#include "common/fileutil.h"
#include "common/textutil.h"
#include "common/userdialogs.h"
#include "platform/unitscan.h"

#include <iterator>

namespace t4 {

namespace {

// is_blank_picture without lowering the whole name: only ASCII letters and the Kelvin sign
// lower to the letters of "blank.jpg", so a name without the Kelvin sign is matched ASCII-wise.
bool isBlankName(const QString& name) {
    if (name.isEmpty()) return true;
    static constexpr char16_t pattern[] = u"blank.jpg";
    constexpr qsizetype n = std::size(pattern) - 1;
    const qsizetype size = name.size();
    const char16_t* s = reinterpret_cast<const char16_t*>(name.constData());
    // From each 'b' on; the Kelvin sign sends the name to the full check.
    for (qsizetype at = 0; (at = plat::indexOfAny(name, at, u'b', u'B', u'\u212A', u'b')) >= 0; ++at) {
        if (s[at] == 0x212A) return is_blank_picture(name);
        if (at + n > size) continue;
        qsizetype k = 1;
        for (; k < n; ++k) {
            const char16_t d = s[at + k];
            if ((d >= u'A' && d <= u'Z' ? char16_t(d + 32) : d) != pattern[k]) break;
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

void LedgerServices::box(const QString& text) const {
    if (dialogs) dialogs->plain(text);
}

void LedgerServices::info(const QString& text) const {
    if (dialogs) dialogs->information(text);
}

bool LedgerServices::ask(const QString& text) const { return dialogs && dialogs->yesNo(text); }

}  // namespace t4
