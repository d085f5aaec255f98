// Connects the 電子成果作成 buttons of the main window's construction and design-work panels to
// the creation commands. Header only: the program's main includes it and links both the main
// window and this library, so neither library depends on the other.
#pragma once

#include "commonui/makatibutton.h"
#include "mainwindow/helpdisplay.h"
#include "mainwindow/mainhooks.h"
#include "mainwindow/sansyoudlg.h"
#include "deliveryui/creationcommands.h"

#include <QLineEdit>

namespace t4 {

template <class Form>
void install_delivery_creation(Form& form) {
    main_subsystems().create_delivery = [&form](QWidget* parent, bool design) {
        tdeliveryui_context ctx;
        ctx.ledger = form.ledger.get();
        ctx.ledgerServices = &form.services;
        ctx.entry_state = [&form, design](int b) {
            TMakatiButton* btn = nullptr;
            if (design && b >= 1 && b < int(form.gbtntable.size())) btn = form.gbtntable[b];
            if (!design && b >= 1 && b < int(form.cbtntable.size())) btn = form.cbtntable[b];
            return btn ? entry_state_from_colour(btn->Color()) : tentrystate::nodata;
        };
        ctx.flagedit = [&form] { return form.flagedit(); };
        ctx.save_command = [&form] { form.mototyousavebtnCClick(); };
        ctx.zshow_guide = sub_zshow_guide;
        ctx.zshow_guide_once = sub_zshow_guide_once;
        ctx.zclose_guide_on_enter = sub_zclose_guide_on_enter;
        ctx.open_help = open_help;
        ctx.pick_folder = [](QWidget* p, const QString& start, QString* chosen) {
            const int mode = sansyou_startmode;
            const QString seika = sansyou_seikafolder;
            sansyou_startmode = start.isEmpty() ? 0 : 2;
            if (!start.isEmpty()) sansyou_seikafolder = start;
            TsansyouDlg dlg(p);
            const bool ok = dlg.exec() == QDialog::Accepted;
            *chosen = dlg.Edit2->text();
            sansyou_startmode = mode;
            sansyou_seikafolder = seika;
            return ok;
        };
        run_delivery_creation(ctx, parent, design);
    };
}

}  // namespace t4
