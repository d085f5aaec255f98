#include "ledger/ledgerservices.h"

#include "common/fileutil.h"
#include "common/textutil.h"

namespace t4 {

bool LedgerServices::blank(const QString& name) const {
    return isBlankPicture ? isBlankPicture(name) : is_blank_picture(name);
}

QString LedgerServices::strip(const QString& text) const {
    return stripKakkonumber ? stripKakkonumber(text) : strip_kakkonumber(text);
}

}  // namespace t4
