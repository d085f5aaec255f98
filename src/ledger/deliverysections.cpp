/*
 * Builds ledger line readers from text or CP932 bytes; both ways set the file kind and the raise
 * at the end before splitting the input.
 */
#include "ledger/deliverysections.h"

namespace t4 {

LedgerLines LedgerLines::fromText(QString text, QString fileKind) {
    LedgerLines in;
    in.kind_ = std::move(fileKind);
    in.pastEnd_ = PastEnd::raise;
    in.splitText(std::move(text));
    return in;
}

LedgerLines LedgerLines::fromCp932(QByteArrayView bytes, QString fileKind, bool* unwritable) {
    LedgerLines in;
    in.kind_ = std::move(fileKind);
    in.pastEnd_ = PastEnd::raise;
    in.splitCp932(bytes, unwritable);
    return in;
}

}  // namespace t4
