/*
 * Opens the enlarged view of a photo or of its drawing and leads back from it. A request only
 * stores its target in the shared detail state and starts a single-shot timer; the timer's slot
 * then checks the state flags, has the page built and shows it. On the way back, the result of
 * modoru_from_detail decides which form appears and whether the page window stays in detail mode.
 * The steps share form_.d.detail and frombrowse, which have to be reset together when the detail
 * view is abandoned.
 */
#include "viewer/detailwiring.h"

#include "common/userdialogs.h"
#include "platform/errorchain.h"
#include "viewer/browseform.h"
#include "viewer/mainform.h"
#include "viewer/pageeditorinput.h"
#include "viewer/pagewindow.h"
#include "viewer/rotatedphoto.h"
#include "viewer/viewersettings.h"
#include "views/detailpages.h"
#include "views/xmlframe.h"

#include <QFileInfo>
#include <QStackedWidget>
#include <QTimer>

namespace viewer {

DetailPages::DetailPages(TmainForm& form) : QObject(&form), form_(form) {
    // Starting a running timer restarts its 300 ms, so several requests in quick succession lead
    // to one call of the slot.
    auto timer = [this](void (DetailPages::*slot)()) {
        auto* t = new QTimer(this);
        t->setSingleShot(true);
        t->setInterval(300);
        connect(t, &QTimer::timeout, this, slot);
        return t;
    };
    showsyasinsyousaiTimer = timer(&DetailPages::showsyasinsyousaiTimerTimer);
    showfukajyouhousyousaiTimer = timer(&DetailPages::showfukajyouhousyousaiTimerTimer);

    // A hook that is already set keeps its place.
    if (!form.hooks.show_photo_detail)
        form.hooks.show_photo_detail = [this](const QString& path) { request_photo_detail(path); };
    // The two editor callbacks are installed only if the page's input handler is a PageEditorInput
    // at this moment, so that handler has to be in place before this constructor runs.
    if (auto* input = dynamic_cast<PageEditorInput*>(form.byougaForm->page->inputHandler)) {
        ed::EditorHost& h = input->editor.host;
        h.photoDetailShown = [this] {
            return form_.d.detail.flag_syasinsyousai && !form_.d.detail.flag_sankouzusyousai;
        };
        h.showFukajyouhou = [this](int fukano) { request_drawing_detail(fukano); };
    }
    TbyougaForm* w = form.byougaForm;
    w->onmodoru = [this] { modoruMakatiButtonClick(); };
    w->onkaiten = [this](int k) { syasintatehyouji(form_.byougaForm, chosen_picture(), k); };
    // Back to the menu forgets the detail page.
    w->onreturn = [this, before = w->onreturn] {
        // The capture list copies onreturn before the assignment replaces it, so before is the
        // earlier handler. It runs last and finds the detail state already cleared.
        form_.d.detail.clear();
        frombrowse = false;
        if (before) before();
    };
}

void DetailPages::request_photo_detail(const QString& path) {
    detailstate& s = form_.d.detail;
    // Only a fresh request records where it came from; a refused one changes nothing.
    if (!s.flag_syasinsyousai && !s.flag_sankouzusyousai) {
        // The browse form counts as the origin only if the stack is visible, the form has been
        // made and it is the current page of the stack.
        frombrowse = form_.stack->isVisible() && form_.browseFormIfMade() && form_.stack->currentWidget() == form_.browseFormIfMade();
        if (frombrowse) s.detailreturnpage = form_.engine.store.currentpage;
        s.targetfilename = path;
    }
    // The timer starts even for a refused request, because its slot is what tells the user why
    // nothing happens.
    showsyasinsyousaiTimer->start();
}

void DetailPages::request_drawing_detail(int fukano) {
    form_.d.detail.detailfukano = fukano;
    showfukajyouhousyousaiTimer->start();
}

void DetailPages::showsyasinsyousaiTimerTimer() {
    detailstate& s = form_.d.detail;
    // A drawing is opened from the photo's detail page, so the photo flag may be set as well;
    // testing the drawing first gives the message that fits.
    if (s.flag_sankouzusyousai) {
        t4::program_dialogs().information(QStringLiteral("既に参考図は拡大表示されていますので、この操作は無効です。"));
        return;
    }
    if (s.flag_syasinsyousai) {
        t4::program_dialogs().information(QStringLiteral("既に写真は拡大表示されていますので、この操作は無効です。"));
        return;
    }
    // A file name starting with "d" in either case is taken for a drawing, e.g. "D0000001.JPG".
    // Only the name counts, so a folder starting with "d" does not matter.
    if (QFileInfo(s.targetfilename).fileName().toLower().startsWith(QLatin1Char('d'))) {
        t4::program_dialogs().information(QStringLiteral(
            "参考図を右クリックしても拡大表示されません。\r\r参考図の拡大は次のいずれかのよってください。\r"
            "1)本画面で参考図をダブルクリック・範囲指定などで拡大表示させる\r"
            "2)この参考図を引用している写真を右クリックし、表示された画面で\r"
            "  【付加情報詳細表示】ボタンをクリックする。"));
        return;
    }
    bool ok = false;
    // Exceptions must not travel into Qt's event loop, which called this slot. After one, ok is
    // still false and the state is reset as for an ordinary failure.
    try {
        ok = show_photo_1mai_syousai(form_.d, form_.engine, s.targetfilename);
    } catch (const std::exception& e) {
        plat::reportTopLevel(e);
    }
    if (!ok) {
        s.targetfilename.clear();
        s.detailreturnpage = 0;
        frombrowse = false;
        return;
    }
    form_.byougaForm->setDetailMode(true);
    form_.show_byouga();
}

void DetailPages::showfukajyouhousyousaiTimerTimer() {
    detailstate& s = form_.d.detail;
    // A drawing opens only from the photo's detail page; in other states the request is dropped
    // silently.
    if (!s.flag_syasinsyousai || s.flag_sankouzusyousai) return;
    bool ok = false;
    try {
        ok = show_sankouzu_1mai_syousai(form_.d, form_.engine, s.detailphotono, s.detailfukano);
    } catch (const std::exception& e) {
        plat::reportTopLevel(e);
    }
    if (ok) {
        // A failure that leaves the drawing flag unset changes nothing here, and the photo's
        // detail page stays up.
        form_.show_byouga();
    } else if (s.flag_sankouzusyousai) {
        // The drawing file is missing: back to the view menu.
        s.clear();
        frombrowse = false;
        form_.byougaForm->setDetailMode(false);
        form_.showmenutimer->start();
    }
}

void DetailPages::modoruMakatiButtonClick() {
    append_log(QStringLiteral("modoruuuu #1"));
    // Stays none if the call below throws; the switch then only ends detail mode and changes no
    // form.
    detailreturn r = detailreturn::none;
    try {
        r = modoru_from_detail(form_.d, form_.engine, frombrowse);
    } catch (const std::exception& e) {
        plat::reportTopLevel(e);
    }
    TbyougaForm* w = form_.byougaForm;
    switch (r) {
    case detailreturn::browse:
        append_log(QStringLiteral("modoruuuu #2"));
        frombrowse = false;
        w->setDetailMode(false);
        // Back to the browse form as it was, with the same photo current.
        if (TbyougaForm2* browse = form_.byougaForm2()) {
            append_log(QString::asprintf("modoruuuu #2 bpixelpermm=%7.2f", browse->image1->width() / 210.0));
            // Has to come before setCurrentWidget, which triggers the show that this call prepares
            // for.
            if (!browse->isVisible()) browse->keepStateOnNextShow();
            form_.stack->setCurrentWidget(browse);
            browse->image1->update();
        }
        break;
    // From the drawing back to the photo: detail mode stays on, unlike in the other cases.
    case detailreturn::photodetail:
        append_log(QStringLiteral("modoruuuu #3"));
        append_log(QStringLiteral("modoruuuu #4"));
        w->menuPanel->show();
        form_.show_byouga();
        append_log(QStringLiteral("modoruuuu #6"));
        break;
    case detailreturn::page:
        append_log(QStringLiteral("modoruuuu #5"));
        w->setDetailMode(false);
        form_.show_byouga();
        append_log(QStringLiteral("modoruuuu #6"));
        break;
    case detailreturn::none:
        w->setDetailMode(false);
        break;
    }
}

// While a detail flag is set, the picture nn(1) of the current page is used, which may be the
// drawing rather than the photo. Otherwise, or if the page has no such picture, the requested file
// name serves.
QString DetailPages::chosen_picture() const {
    const pe::Page* p = form_.engine.store.current();
    if (p && p->gazou && p->gazou->nn(1) && (form_.d.detail.flag_syasinsyousai || form_.d.detail.flag_sankouzusyousai))
        return p->gazou->nn(1)->filename;
    return form_.d.detail.targetfilename;
}

DetailPages* install_detail_pages(TmainForm& form) { return new DetailPages(form); }

}  // namespace viewer
