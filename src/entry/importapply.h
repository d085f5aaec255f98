// Putting an interpreted CORINS or TECRIS export into the index screens' data.
#pragma once

#include "entry/corinsimport.h"
#include "entry/indexmodel.h"
#include "entry/tecrisimport.h"

#include <QStringList>

#include <functional>
#include <optional>
#include <utility>

namespace t4 {

// Empties the fields the import owns, makes its work types and addresses the entries (the last
// of each current and shown) and sets the fields and dates it read.
void apply_corins_import(tindexc_model& model, const tcorins_import& data);

// Reduces the addresses and routes to the first one, then sets the fields, dates and memo read
// from the export; a second route is added when the export names one. contractor holds lines 1
// and 9 of TECRIS.FD when that file was found. notice shows the lower-case states.
void apply_tecris_import(tindexd_model& model, const ttecris_import& data,
                         const std::optional<std::pair<QString, QString>>& contractor,
                         const std::function<void(const QString&)>& notice);

// What applying an import would lose of what the screen holds: the entries of its lists (work
// types, addresses, routes with their points and markers) that hold values and that the import
// does not carry, and the fields holding a value that the import leaves empty; one line each,
// the field named through `caption`. Empty when nothing would be lost. The shown entries are
// first stored into their lists, as the import does.
QStringList corins_import_losses(tindexc_model& model, const tcorins_import& data,
                                 const std::function<QString(int field)>& caption);
QStringList tecris_import_losses(tindexd_model& model, const ttecris_import& data,
                                 const std::optional<std::pair<QString, QString>>& contractor,
                                 const std::function<QString(int field)>& caption);
// The question asked before an import ("CORINS", "TECRIS") that would lose `losses`.
QString import_loss_question(const QString& system, const QStringList& losses);

}  // namespace t4
