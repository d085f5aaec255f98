#include "ledger/work.h"

#include "common/signalcheck.h"
#include "ledger/entrydelivery.h"
#include "ledger/ledgerfile.h"

#include <QMetaMethod>

namespace t4 {

Work::Work(QObject* parent) : QObject(parent) { state_.delivery = EntryDelivery::over(records_); }

Work::~Work() = default;

void Work::begin(LedgerState&& next) {
    state_ = std::move(next);
    state_.delivery = EntryDelivery::over(records_);
    emit begun();
}

bool Work::open(const QString& file, const LedgerServices& svc) {
    if (!mototyouopenn(state_, file, svc)) return false;
    emit begun();
    emit deliveryChanged();
    return true;
}

QStringList Work::unconnected() const {
    return unconnected_signals(metaObject(), [this](const QMetaMethod& m) { return isSignalConnected(m); });
}

void Work::showPhotos(const QObject* by) {
    struct Restore {
        const QObject*& slot;
        const QObject* outer;
        ~Restore() { slot = outer; }
    } restore{changedBy_, changedBy_};
    changedBy_ = by;
    emit photosChanged();
}

void Work::clearRecords() {
    records_.xml_all_data_allclear();
    emit deliveryChanged();
}

}  // namespace t4
