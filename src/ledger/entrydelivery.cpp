/*
 * Adapts a set of delivery records to the ledger's delivery-data interface. To load without
 * touching the work's records, readSections fills the object from createEmpty, and commit then
 * moves the result over the target. Reading and writing go through records_, which points at
 * either the owned set or the borrowed target.
 */
#include "ledger/entrydelivery.h"

#include "entry/deliveryrecords.h"
#include "entry/ledgersections.h"
#include "ledger/ledgerservices.h"

namespace t4 {

namespace {

tledgersection_hooks hooksFor(const LedgerServices& svc, const LinkResolver& resolve = {}) {
    tledgersection_hooks h;
    if (resolve) h.resolve_linkedfile = resolve;
    // Holds svc by reference, so the hooks must not outlive it.
    h.notice = [&svc](const QString& t) { svc.box(t); };
    return h;
}

}  // namespace

std::unique_ptr<EntryDelivery> EntryDelivery::over(tdeliveryrecords& target) {
    std::unique_ptr<EntryDelivery> d(new EntryDelivery());
    d->records_ = &target;
    d->target_ = &target;
    return d;
}

EntryDelivery::EntryDelivery(std::unique_ptr<tdeliveryrecords> own) : own_(std::move(own)), records_(own_.get()) {}

EntryDelivery::~EntryDelivery() = default;

std::unique_ptr<DeliveryData> EntryDelivery::createEmpty() const {
    auto d = std::make_unique<EntryDelivery>(std::make_unique<tdeliveryrecords>());
    // Passed on without being written; if null, commit leaves the new records where they are.
    d->target_ = target_;
    return d;
}

void EntryDelivery::writeSections(int worktype, QStringList& out, const LedgerServices& svc) const {
    out += write_delivery_sections(*records_, worktype, hooksFor(svc));
}

void EntryDelivery::readSections(int worktype, LedgerLines& in, const LinkResolver& resolve,
                                 const LedgerServices& svc) {
    read_delivery_sections(in, *records_, worktype, hooksFor(svc, resolve));
    in.next();  // the marker of the album settings
}

bool EntryDelivery::hasData(int worktype) const {
    const tdeliveryrecords& r = *records_;
    // Odd and even work types count different lists: with only fclt_list filled, 3 gives true but
    // 1 gives false.
    if (worktype % 2 == 1) {
        return (r.indexc_data && !r.indexc_data->edits.isEmpty()) || r.drawing_lists[kDrawingsList].count > 0 ||
               r.drawing_lists[kDrawingfList].count > 0 || !r.meet_list.empty() || !r.plan_list.empty() ||
               !r.othrs_list.empty() || (worktype == 3 && !r.fclt_list.empty());
    }
    return (r.indexd_data && !r.indexd_data->edits.isEmpty()) || !r.report_list.empty() ||
           r.drawing_lists[kDrawingList].count > 0;
}

void EntryDelivery::commit() {
    // A ledger read into fresh records replaces those of the work.
    if (target_ && own_) {
        *target_ = std::move(*own_);
        // This frees what records_ points at, so records_ must be redirected next; a second commit
        // then does nothing.
        own_.reset();
        records_ = target_;
    }
}

tdeliveryrecords* entry_records(DeliveryData* data) {
    auto* entry = dynamic_cast<EntryDelivery*>(data);
    return entry ? &entry->records() : nullptr;
}

}  // namespace t4
