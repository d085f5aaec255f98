// The 電子成果作成 buttons of the construction and design-work panels, and the phrase master of
// the photo panel.
#include "album/syasintyouform.h"
#include "mainwindow/guidewiring.h"
#include "guide/guideservice.h"
#include "commonui/makatibutton.h"
#include "deliveryui/creationcommands.h"
#include "inputassistui/inputmaster2dlg.h"
#include "mainwindow/helpdisplay.h"
#include "mainwindow/mainform.h"
#include "mainwindow/mainhooks.h"
#include "mainwindow/sansyoudlg.h"

#include <QLineEdit>

namespace t4 {

tdeliveryui_context TmainForm::creationContext(bool design) {
    tdeliveryui_context ctx;
    ctx.boxes = main_message_box_host();
    ctx.work = &work;
    ctx.ledgerServices = &services;
    ctx.entry_state = [this, design](int b) {
        TMakatiButton* btn = nullptr;
        if (design && b >= 1 && b < int(gbtntable.size())) btn = gbtntable[b];
        if (!design && b >= 1 && b < int(cbtntable.size())) btn = cbtntable[b];
        return btn ? entry_state_from_colour(btn->Color()) : tentrystate::nodata;
    };
    ctx.flagedit = [this] { return work.isModified(); };
    ctx.save_command = [this] { mototyousavebtnCClick(); };
    ctx.program = programServices.get();
    ctx.pick_folder = [this, design](QWidget* parent, const QString& start, QString* chosen) {
        // Once a design-work target has been looked for, every picker of the run starts at the
        // work's 電子成果 folder.
        if (design) pickerStart.keepDeliveryFolder();
        return pick_folder_from(dialogs, parent, pickerStart.folder(start), chosen);
    };
    ctx.report = inputErrors.get();
    ctx.checksUnkeptTold = &photoChecksUnkeptTold;
    return ctx;
}

void TmainForm::createDelivery(bool design) {
    run_delivery_creation(creationContext(design), this, design);
}

Inputmaster2Host TmainForm::phraseMasterHost() {
    Inputmaster2Host host;
    host.program = programServices.get();
    host.engine = &engine;
    return host;
}

void TmainForm::showPhraseMaster() {
    if (syasintyouForm) syasintyouForm->gokupanel_visible_false(true);
    save_currentpage(31);
    // The album page shows the phrases as they are now.
    if (open_inputmaster2dlg(this, phraseMasterHost(), execDialog)) work.showPhotos();
}

}  // namespace t4
