/*
 * Puts calls with fallbacks over the optional pointers and callbacks that a program fills in, so
 * that an intake window need not test them itself. A call goes on to the open work, the program's
 * boxes and guides, the photo input screen found through page(), or a signal of the notifier. With
 * nothing behind it, it does nothing or answers null, zero, false or something empty; st() is the
 * exception and throws. The end of the code reports what a program has left unset, for signal
 * connections and for host members.
 */
#include "photoin/photoinhost.h"

#include "common/signalcheck.h"
#include "common/userdialogs.h"
#include "commonui/programservices.h"
#include "ledger/ledgerservices.h"
#include "ledger/ledgerstate.h"
#include "ledger/work.h"
#include "photoin/photopage.h"
#include "platform/errorchain.h"

#include <QMetaMethod>

namespace t4 {

LedgerState* PhotoinHost::ledger() const { return work ? &work->st() : nullptr; }

int PhotoinHost::gamenstyle() const {
    const LedgerState* s = ledger();
    return s ? s->gamenstyleno : 0;
}

LedgerState& PhotoinHost::st() const {
    LedgerState* s = ledger();
    if (!s) plat::fail(QStringLiteral("成果元帳が開かれていません。"));
    return *s;
}

const LedgerServices& PhotoinHost::services() const {
    // A function static, because a reference to it is returned and has to outlive the call.
    static const LedgerServices none;
    return svc ? *svc : none;
}

UserDialogs* PhotoinHost::dialogs() const { return program ? &program->dialogs() : nullptr; }

void PhotoinHost::info(const QString& text) const {
    if (program) program->dialogs().information(text);
}

void PhotoinHost::box(const QString& text) const {
    if (program) program->dialogs().plain(text);
}

bool PhotoinHost::ask(const QString& text) const { return program && program->dialogs().yesNo(text); }

void PhotoinHost::help(int topic) const {
    if (program) program->openHelp(topic);
}

void PhotoinHost::guide(int n) const {
    if (program) program->showGuide(n);
}

void PhotoinHost::guideOnce(int n) const {
    if (program) program->showGuideOnce(n);
}

void PhotoinHost::guideClose(int entryno) const {
    if (program) program->closeGuide(entryno);
}

bool PhotoinHost::pickFolder(QWidget* parent, const QString& start, QString& chosen) const {
    return program && program->pickFolder(parent, start, chosen);
}

void PhotoinHost::savePage(int tag) const {
    if (PhotoPage* p = page()) p->save_currentpage(tag);
}

void PhotoinHost::hidePhrasePanel() const {
    if (PhotoPage* p = page()) p->gokupanel_visible_false(false);
}

void PhotoinHost::wheelPages(int delta) const {
    // A negative delta pages on and a positive one pages back: -120 gives wheelPage(true). Zero is
    // dropped, since it would otherwise count as a step back.
    if (PhotoPage* p = page(); p && delta != 0) p->wheelPage(delta < 0);
}

QRect PhotoinHost::slotPictureRect(int s) const {
    const PhotoPage* p = page();
    return p ? p->slotPictureRect(s) : QRect();
}

QRect PhotoinHost::slotDrawingRect(int s) const {
    const PhotoPage* p = page();
    return p ? p->slotDrawingRect(s) : QRect();
}

int PhotoinHost::slotDrawingTab(int s) const {
    const PhotoPage* p = page();
    return p ? p->slotDrawingTab(s) : 0;
}

void PhotoinHost::frameSlot(int s) const {
    if (PhotoPage* p = page()) p->frameSlot(s);
}

void PhotoinHost::disableModoru() const {
    if (PhotoPage* p = page()) p->disableModoru();
}

void PhotoinHost::start_itisyuusei() const {
    if (PhotoPage* p = page()) p->start_itisyuusei();
}

void PhotoinHost::photosChanged(const QObject* by, const QString& trace) const {
    // The trace is written even when no work is open; services() then supplies the default set.
    services().trace(trace);
    if (work) work->showPhotos(by);
}

void PhotoinHost::flageditt() const {
    if (notify) emit notify->flageditt();
}

void PhotoinHost::clearFlagedit() const {
    if (notify) emit notify->clearFlagedit();
}

void PhotoinHost::setphotobtn(int n) const {
    if (notify) emit notify->setphotobtn(n);
}

void PhotoinHost::startDropTimer() const {
    if (notify) emit notify->startDropTimer();
}

QStringList PhotoinNotifier::unconnected() const {
    // isSignalConnected is protected in QObject, so the check is handed over as a lambda made
    // inside this class.
    return unconnected_signals(metaObject(), [this](const QMetaMethod& m) { return isSignalConnected(m); });
}

QStringList missing_photoin_host(const PhotoinHost& h) {
    QStringList missing;
    auto need = [&missing](bool set, const char* name) {
        if (!set) missing << QString::fromLatin1(name);
    };
// bool() works alike for the raw pointers and the std::function members, and #m makes the reported
// name the member's own. A member added to the host needs its own T4_NEED entry to be checked
// here.
#define T4_NEED(m) need(bool(h.m), #m)
    T4_NEED(work); T4_NEED(svc); T4_NEED(program); T4_NEED(notify); T4_NEED(album_cell_image);
    T4_NEED(photoPage); T4_NEED(pressNormalInput);
    T4_NEED(mainTopLeft); T4_NEED(zis_guideform_visible); T4_NEED(zguideno);
    T4_NEED(guideWindow); T4_NEED(printstringlist); T4_NEED(checksUnkeptTold);
#undef T4_NEED
    return missing;
}

}  // namespace t4
