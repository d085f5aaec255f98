// The delivery a viewer window has open. The window owns it and hands it by reference to the
// screens and dialogs it makes; a second window has its own.
#pragma once

#include "viewer/loader.h"
#include "views/deliverystate.h"

#include <QObject>

namespace viewer {

class OpenDelivery : public QObject, public deliverystate {
    Q_OBJECT
public:
    // programfolder: the folder of the program file (templates, blank.jpg, help), kept by close().
    explicit OpenDelivery(const QString& programfolder, QObject* parent = nullptr);

    // Reads the delivery whole through the loader (read_all_xmldata); opened() when it was read.
    bool open(const QString& startfile, const loaderhooks& hooks, bool* refused = nullptr);
    // Forgets the delivery; closed().
    void close();
    // Says that the photo list was changed in place (a blank photo inserted): photosChanged().
    void photosEdited();

signals:
    void opened();
    void closed();
    void photosChanged();
};

}  // namespace viewer
