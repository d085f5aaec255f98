// The delivery records of the entry screens as the ledger's delivery-data block.
#pragma once

#include "ledger/deliverysections.h"

#include <memory>

namespace t4 {

class tdeliveryrecords;

class EntryDelivery : public DeliveryData {
public:
    // Works on `target`; a ledger read into a fresh set replaces its contents on commit.
    static std::unique_ptr<EntryDelivery> over(tdeliveryrecords& target);
    // Works on records of its own.
    explicit EntryDelivery(std::unique_ptr<tdeliveryrecords> own);
    ~EntryDelivery() override;

    tdeliveryrecords& records() const { return *records_; }

    std::unique_ptr<DeliveryData> createEmpty() const override;
    void writeSections(int worktype, QStringList& out, const LedgerServices& svc) const override;
    void readSections(int worktype, LedgerLines& in, const LinkResolver& resolve, const LedgerServices& svc) override;
    bool hasData(int worktype) const override;
    void commit() override;

private:
    EntryDelivery() = default;
    std::unique_ptr<tdeliveryrecords> own_;
    tdeliveryrecords* records_ = nullptr;
    tdeliveryrecords* target_ = nullptr;  // what a fresh set read whole replaces
};

// The records behind an open work's delivery data; null when it holds none of these.
tdeliveryrecords* entry_records(DeliveryData* data);

}  // namespace t4
