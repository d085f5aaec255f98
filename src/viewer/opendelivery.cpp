/*
 * Loads and clears the delivery state that the object itself inherits, and signals each change to
 * its listeners.
 */
#include "viewer/opendelivery.h"

#include <QDir>

namespace viewer {

OpenDelivery::OpenDelivery(const QString& programfolder, QObject* parent) : QObject(parent) {
    this->programfolder = QDir::cleanPath(programfolder);
}

bool OpenDelivery::open(const QString& startfile, const loaderhooks& hooks, bool* refused) {
    const bool ok = read_all_xmldata(*this, startfile, hooks, refused);
    // A failed read emits nothing; only the result tells of it.
    if (ok) emit opened();
    return ok;
}

void OpenDelivery::close() {
    clear();
    emit closed();
}

void OpenDelivery::photosEdited() { emit photosChanged(); }

}  // namespace viewer
