/*
 * Routes the requests of the screens through one shared set of callbacks, with a free function in
 * front of most of them. Each function tests its callback at the moment of the call, so a callback
 * may be installed, replaced or cleared at any time and the next call follows it.
 */
#include "entryscreens/entryscreenhooks.h"

#include "commonui/messages.h"
#include "common/settings.h"

#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>

namespace t4 {

EntryScreenHooks& entryscreen_hooks() {
    // Built on the first call, so code running during static initialisation can already use it.
    static EntryScreenHooks h;
    return h;
}

int es_worktype() { return entryscreen_hooks().worktype ? entryscreen_hooks().worktype() : 1; }

void es_flageditt() {
    if (entryscreen_hooks().flageditt) entryscreen_hooks().flageditt();
}

void es_guide(int n) {
    if (entryscreen_hooks().zshow_guide) entryscreen_hooks().zshow_guide(n);
}

void es_guide_once(int n) {
    if (entryscreen_hooks().zshow_guide_once) entryscreen_hooks().zshow_guide_once(n);
}

void es_close_guide(int entry) {
    if (entryscreen_hooks().zclose_guide_on_enter) entryscreen_hooks().zclose_guide_on_enter(entry);
}

void es_info(const QString& text) {
    if (entryscreen_hooks().info) entryscreen_hooks().info(text);
    else show_messageform(text);
}

void es_plain(const QString& text) {
    if (entryscreen_hooks().plain) entryscreen_hooks().plain(text);
    else show_plain_message(text);
}

bool es_ask_ok_cancel(const QString& text) {
    if (entryscreen_hooks().ask_ok_cancel) return entryscreen_hooks().ask_ok_cancel(text);
    // Any answer other than 1, the OK of this box, counts as a refusal.
    return show_message2form(text, 0, QStringLiteral("mbok,mbcancel"), 0) == 1;
}

bool es_ask_yes_no(const QString& text) {
    if (entryscreen_hooks().ask_yes_no) return entryscreen_hooks().ask_yes_no(text);
    // 6 is the Yes of this box; anything else is taken as No.
    return show_message2form(text, 0, QStringLiteral("mbyes,mbno"), 0) == 6;
}

void es_filetorikomi(const QString& file) {
    if (entryscreen_hooks().filetorikomi) entryscreen_hooks().filetorikomi(file);
}

QString es_open_file(QWidget* parent, const QString& caption, const QString& filter) {
    if (entryscreen_hooks().open_file) return entryscreen_hooks().open_file(parent, caption, filter);
    return QFileDialog::getOpenFileName(parent, caption, QString(), filter);
}

void es_open_url(const QUrl& url) {
    if (entryscreen_hooks().open_url) entryscreen_hooks().open_url(url);
    else QDesktopServices::openUrl(url);
}

int es_exec(QWidget* dialog) {
    if (entryscreen_hooks().exec_dialog) return entryscreen_hooks().exec_dialog(dialog);
    // A widget that is not a QDialog has no modal loop to run; the 0 it gives equals
    // QDialog::Rejected.
    auto* d = qobject_cast<QDialog*>(dialog);
    return d ? d->exec() : 0;
}

}  // namespace t4
