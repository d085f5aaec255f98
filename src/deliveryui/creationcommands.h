// The 電子成果作成 buttons of the construction and design-work panels: check that the project can
// be delivered, offer to save the ledger, ask the creation dialog, write the delivery, save the
// ledger again and offer PHOTO.XML in the browser.
#pragma once

#include "deliveryui/creationcontext.h"

class QWidget;

namespace t4 {

class TxmlsakuseiDlgBase;

// The construction panel's button (cbtn8). Failures are shown by the top-level handler.
void cbtn8Click(const tdeliveryui_context& ctx, QWidget* parent);
// The design-work panel's button (gbtn7).
void gbtn7Click(const tdeliveryui_context& ctx, QWidget* parent);
// Either button (TmainForm::createDelivery).
void run_delivery_creation(const tdeliveryui_context& ctx, QWidget* parent, bool design);

// Writes the delivery with the choices of a dialog that was answered OK; true when written.
// roadFolder: the OTHRS folder of road-facility base data when that choice was made.
// Shows the final message; the writers report their own refusals.
bool run_creation_driver(const tdeliveryui_context& ctx, const TxmlsakuseiDlgBase& dlg, QWidget* parent,
                         const QString& roadFolder = {});

// Default browser preview: asks, then opens the file with the desktop's handler.
void show_photo_xml_in_browser(const QString& file);

// The writers' services: the context's hooks over the program's defaults.
tdeliveryservices creation_services(const tdeliveryui_context& ctx);

}  // namespace t4
