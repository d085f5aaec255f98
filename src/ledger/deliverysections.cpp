#include "ledger/deliverysections.h"

namespace t4 {

LedgerLines LedgerLines::fromText(QString text, QString fileKind) {
    LedgerLines in;
    in.kind_ = std::move(fileKind);
    in.pastEnd_ = PastEnd::raise;
    in.splitText(std::move(text));
    return in;
}

}  // namespace t4
