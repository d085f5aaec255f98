// The delivery-data block of the ledger (index records, drawings, documents) as the ledger file
// sees it: written as lines, read back from lines. The records themselves live with the
// delivery-data entry code, which provides the implementation.
#pragma once

#include "platform/linereader.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace t4 {

struct LedgerServices;

// resolve_linkedfile bound to the ledger being read: (file, kind, number text, list it).
using LinkResolver = std::function<QString(const QString&, const QString&, const QString&, bool)>;

// Lines of a ledger being read, with the position and the line number for messages; a read past
// the last line raises.
class LedgerLines : public plat::LineReader {
public:
    explicit LedgerLines(QStringList lines, QString fileKind = QStringLiteral("成果元帳ファイル"))
        : plat::LineReader(std::move(lines), PastEnd::raise, std::move(fileKind)) {}
    static LedgerLines fromText(QString text, QString fileKind = QStringLiteral("成果元帳ファイル"));
    // CP932 bytes; `unwritable` as plat::LineReader::fromCp932.
    static LedgerLines fromCp932(QByteArrayView bytes, QString fileKind, bool* unwritable);

private:
    LedgerLines() = default;
};

class DeliveryData {
public:
    virtual ~DeliveryData() = default;
    // A fresh, empty set of records of the same kind.
    virtual std::unique_ptr<DeliveryData> createEmpty() const = 0;
    // Appends block 5 for the work type.
    virtual void writeSections(int worktype, QStringList& out, const LedgerServices& svc) const = 0;
    // Reads block 5 for the work type, up to and including the marker line of block 6.
    virtual void readSections(int worktype, LedgerLines& in, const LinkResolver& resolve,
                              const LedgerServices& svc) = 0;
    // True when the records hold anything worth a backup.
    virtual bool hasData(int worktype) const = 0;
    // Called once a whole ledger has been read into these records.
    virtual void commit() {}
};

}  // namespace t4
