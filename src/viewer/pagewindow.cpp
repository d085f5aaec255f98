/*
 * Builds the page window, a narrow column of buttons beside the page widget, and carries out
 * paging, zoom release, printing and the detail mode. Page turns from buttons, wheel and jump
 * dialog go to the engine's changepageto and, when it succeeds, on to showPage, which drops the
 * zoom and lays the new page out. The window also sets several engine hooks, so that redraws and
 * zoom changes refresh its labels. An application-wide event filter gives it the keys before the
 * focused control sees them, and formKey offers them to the page's input handler first.
 */
#include "viewer/pagewindow.h"

#include "common/userdialogs.h"
#include "commonui/makatibutton.h"
#include "pageengine/gazou.h"
#include "platform/fonts.h"
#include "platform/reducedcopy.h"
#include "viewer/guidebar.h"
#include "viewer/notice.h"
#include "viewer/pagejumpdlg.h"
#include "viewer/viewersettings.h"

#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace viewer {

namespace {

// The load failure of a picture and why, in a plain box once the paint that met it is over.
void tell_unreadable_picture(QObject* context, const QString& name, const QString& reason) {
    // The reason goes on a line of its own; without one the text ends after the name.
    const QString why = reason.isEmpty() ? QString() : QStringLiteral("\r") + reason;
    // The zero timer fires from the event loop. If context is destroyed before that, Qt drops the
    // call and no box appears.
    QTimer::singleShot(0, context, [name, why] {
        t4::program_dialogs().plain(QStringLiteral("error #1235-5\r") + name + why);
    });
}

}  // namespace

TbyougaForm::TbyougaForm(pe::Engine& engine, QWidget* parent) : QWidget(parent), engine_(engine) {
    setObjectName(QStringLiteral("byougaForm"));
    QFont f = plat::familyFont(QStringLiteral("ＭＳ Ｐゴシック"));
    // A size in pixels keeps the text matched to the fixed 59-pixel column whatever the screen's
    // resolution.
    f.setPixelSize(12);
    setFont(f);
    setFocusPolicy(Qt::StrongFocus);
    // Must come before the hooks below: the constructor of PageWidget sets the engine's redraw
    // hook, which is wrapped further down. In the other order the widget would overwrite the
    // wrapper and the labels would miss the redraws.
    page = new pe::PageWidget(engine_, this);
    page->setObjectName(QStringLiteral("page"));
    page->installEventFilter(this);
    // On the application the filter sees the events of all objects in the GUI thread, so
    // eventFilter has to check whom each one is meant for.
    qApp->installEventFilter(this);
    jitudouPanel = new QWidget(this);
    jitudouPanel->setObjectName(QStringLiteral("jitudouPanel"));
    jitudouPanel->setFixedWidth(59);
    auto button = [&](const QString& name, const QString& caption, const QString& hint) {
        auto* b = new QPushButton(caption, jitudouPanel);
        b->setObjectName(name);
        b->setToolTip(hint);
        b->setMinimumHeight(40);
        // A click on a button must not take the keyboard focus away from the page or the window.
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    menuPanel = button(QStringLiteral("menuPanel"), QStringLiteral("戻る"), QStringLiteral("メニュー選択画面を表示します"));
    firstpagePanel = button(QStringLiteral("firstpagePanel"), QStringLiteral("最初頁"), QStringLiteral("Ｐ１へ移動します"));
    priropagePanel2 = button(QStringLiteral("priropagePanel2"), QStringLiteral("前頁"), QStringLiteral("前頁へ移動します"));
    nextpagePanel2 = button(QStringLiteral("nextpagePanel2"), QStringLiteral("次頁"), QStringLiteral("次頁へ移動します"));
    lastpagePanel = button(QStringLiteral("lastpagePanel"), QStringLiteral("最終頁"), QStringLiteral("最終頁へ移動します"));
    pagejumpPanel = button(QStringLiteral("pagejumpPanel"), QStringLiteral("頁ｼﾞｬﾝﾌﾟ"),
                           QStringLiteral("指定した頁へジャンプします"));
    kakudaikaijyoPanel = button(QStringLiteral("kakudaikaijyoPanel"), QStringLiteral("拡大解除"),
                                QStringLiteral("頁全体を表示します"));
    // There is no zoom to release yet; later the engine switches the button through
    // setZoomCancelEnabled.
    kakudaikaijyoPanel->setEnabled(false);
    printPanel2 = button(QStringLiteral("printPanel2"), QStringLiteral("印刷"), QStringLiteral("印刷します"));
    kakudairituLabel2 = new QLabel(QStringLiteral(" 拡大率　　　　　"), jitudouPanel);
    kakudairituLabel2->setObjectName(QStringLiteral("kakudairituLabel2"));
    kakudairituLabel2->setWordWrap(true);
    kakudairituLabel2->setAlignment(Qt::AlignCenter);
    pageLabel = new QLabel(jitudouPanel);
    pageLabel->setObjectName(QStringLiteral("pageLabel"));
    pageLabel->setAlignment(Qt::AlignCenter);
    pageLabel->setWordWrap(true);

    // Holds the buttons of the detail page. It shares the column with the paging buttons and
    // starts hidden; setDetailMode swaps the two groups.
    modoruPanel = new QWidget(jitudouPanel);
    modoruPanel->setObjectName(QStringLiteral("modoruPanel"));
    modoruMakatiButton = new t4::TMakatiButton(modoruPanel);
    modoruMakatiButton->setObjectName(QStringLiteral("modoruMakatiButton"));
    modoruMakatiButton->setCaptionLines({QString(), QStringLiteral("戻"), QString(), QStringLiteral("る"), QString()});
    QFont mf = plat::familyFont(QStringLiteral("ＭＳ ゴシック"));
    mf.setPixelSize(27);
    mf.setBold(true);
    modoruMakatiButton->setFont(mf);
    modoruMakatiButton->setMinimumHeight(200);
    modoruMakatiButton->setFocusPolicy(Qt::NoFocus);
    auto turnButton = [&](const QString& name, const QString& first) {
        auto* b = new t4::TMakatiButton(modoruPanel);
        b->setObjectName(name);
        b->setCaptionLines({first, QStringLiteral("回転")});
        b->setToolTip(QStringLiteral("写真を回転して表示します"));
        b->setMinimumHeight(44);
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    kaiten90Panel = turnButton(QStringLiteral("kaiten90Panel"), QStringLiteral("９０°"));
    kaitenm90Panel = turnButton(QStringLiteral("kaitenm90Panel"), QStringLiteral("-９０°"));
    auto* ml = new QVBoxLayout(modoruPanel);
    ml->setContentsMargins(0, 0, 0, 0);
    ml->setSpacing(4);
    ml->addWidget(modoruMakatiButton);
    ml->addSpacing(8);
    ml->addWidget(kaiten90Panel);
    ml->addWidget(kaitenm90Panel);
    modoruPanel->hide();

    auto* col = new QVBoxLayout(jitudouPanel);
    col->setContentsMargins(2, 2, 2, 2);
    col->setSpacing(4);
    col->addWidget(menuPanel);
    col->addSpacing(12);
    col->addWidget(firstpagePanel);
    col->addWidget(priropagePanel2);
    col->addWidget(nextpagePanel2);
    col->addWidget(lastpagePanel);
    col->addWidget(pageLabel);
    col->addWidget(pagejumpPanel);
    col->addSpacing(12);
    col->addWidget(kakudairituLabel2);
    col->addWidget(kakudaikaijyoPanel);
    col->addSpacing(12);
    col->addWidget(printPanel2);
    col->addWidget(modoruPanel);
    col->addStretch();

    auto* all = new QHBoxLayout(this);
    all->setContentsMargins(0, 0, 0, 0);
    all->setSpacing(0);
    all->addWidget(jitudouPanel);
    // Only the page has a stretch factor, so it takes all the width beside the column: a window
    // 800 pixels wide leaves it 741.
    all->addWidget(page, 1);

    engine_.hooks.setZoomCancelEnabled = [this](bool on) {
        kakudaikaijyoPanel->setEnabled(on);
        updateLabels();
    };
    // print is also handed to printPanelClick, so the screen and the printing work from the same
    // images member.
    page->renderHooks = pe::standard_render_hooks(print.images);
    engine_.hooks.log = [](const QString& line) { append_log(line); };
    // The viewer reads a picture by its name; the editor takes names in the drawing's folder.
    engine_.hooks.pictureExists = [](const QString& name) { return QFileInfo(name).isFile(); };
    // pictureTrouble gives the reason when it is set. Otherwise the reason is looked up for an
    // absolute path only, and a relative name is reported without one.
    engine_.hooks.pictureUnreadable = [this](const QString& name) {
        tell_unreadable_picture(this, name,
                                pictureTrouble                  ? pictureTrouble(name)
                                : QFileInfo(name).isAbsolute() ? plat::unreadablePictureReason(name)
                                                               : QString());
    };
    // A redraw may show another page (an undo step makes the page of its snapshot current).
    engine_.hooks.redraw = [this, repaint = engine_.hooks.redraw] {
        if (repaint) repaint();
        updateLabels();
    };

    connect(menuPanel, &QPushButton::clicked, this, [this] {
        setDetailMode(false);
        if (onreturn) onreturn();
    });
    connect(firstpagePanel, &QPushButton::clicked, this, &TbyougaForm::firstpagePanelClick);
    connect(priropagePanel2, &QPushButton::clicked, this, &TbyougaForm::priropagePanel2Click);
    connect(nextpagePanel2, &QPushButton::clicked, this, &TbyougaForm::nextpagePanel2Click);
    connect(lastpagePanel, &QPushButton::clicked, this, &TbyougaForm::lastpagePanelClick);
    connect(pagejumpPanel, &QPushButton::clicked, this, &TbyougaForm::pagejumpPanelClick);
    connect(printPanel2, &QPushButton::clicked, this, &TbyougaForm::printPanel2Click);
    connect(kakudaikaijyoPanel, &QPushButton::clicked, this, &TbyougaForm::kakudaikaijyoPanelClick);
    connect(modoruMakatiButton, &QPushButton::clicked, this, [this] {
        if (onmodoru) onmodoru();
    });
    connect(kaiten90Panel, &QPushButton::clicked, this, [this] {
        if (onkaiten) onkaiten(1);
    });
    connect(kaitenm90Panel, &QPushButton::clicked, this, [this] {
        // -90° is the same turn as 270°, so it is passed as 3 where 90° is passed as 1.
        if (onkaiten) onkaiten(3);
    });
}

// Swaps the paging buttons for those of the detail page, or back. The zoom label, the zoom release
// and the print button belong to neither group and stay visible in both modes.
void TbyougaForm::setDetailMode(bool on) {
    detailmode = on;
    // Both flags must change together: detailmode blocks the page turns here, while print takes
    // the mode along into printPanelClick.
    print.detailpage = on;
    // What goes is hidden before what comes is shown: a column holding both for a moment would
    // grow the window to hold them, and it would not shrink again.
    const std::initializer_list<QWidget*> paging{menuPanel, firstpagePanel, priropagePanel2, nextpagePanel2,
                                                 lastpagePanel, pageLabel, pagejumpPanel};
    if (on) {
        for (QWidget* w : paging) w->hide();
        modoruPanel->show();
    } else {
        modoruPanel->hide();
        for (QWidget* w : paging) w->show();
    }
}

void TbyougaForm::updateLabels() {
    // Set only what changed: this runs on every redraw request.
    auto setText = [](QLabel* l, const QString& t) {
        if (l->text() != t) l->setText(t);
    };
    setText(pageLabel, QStringLiteral("%1／%2頁").arg(engine_.store.currentpage).arg(engine_.store.pagecount));
    const QString zoom = engine_.view.kakudairituLabel2;
    setText(kakudairituLabel2, zoom.isEmpty() ? QStringLiteral(" 拡大率　　　　　") : zoom);
    // Fuchsia marks a zoom that the view has capped, lime every other state.
    const QString look = engine_.view.zoomCapped ? QStringLiteral("background-color: fuchsia;")
                                                 : QStringLiteral("background-color: lime;");
    if (kakudairituLabel2->styleSheet() != look) kakudairituLabel2->setStyleSheet(look);
    // Goes out on every call, even when no label changed. A directly connected slot must not
    // request a redraw through the engine's hook, as that calls updateLabels again and would never
    // end.
    emit labelsUpdated();
}

void TbyougaForm::showPage() {
    engine_.store.kakudaiflag = 0;
    // fitWholePage resets the flag but not these coordinates, so the old zoom window is cleared
    // here.
    for (double& v : engine_.store.kakudaiwindow) v = pe::kNoZoomWindow;
    // Made anew at each showing, so a change made directly to the page's renderHooks lasts only
    // until the next showPage.
    page->renderHooks = pe::standard_render_hooks(print.images);
    page->fitWholePage();
    // Comes after fitWholePage because the new layout is in place by then; the page image itself
    // follows later by the timer.
    if (guidebarForm) guidebarForm->pageLaidOut();
    kakudaikaijyoPanel->setEnabled(false);
    updateLabels();
    // The page's tools still get their keys with the focus here, since formKey hands them on.
    setFocus();
}

// Turns to an existing page. A number outside 1 to pagecount is dropped without a word, so a
// caller that wants a notice at either end shows it itself.
void TbyougaForm::changepageto(int n) {
    // The detail page stands in for the current page until 戻/る.
    if (detailmode) return;
    if (n < 1 || n > engine_.store.pagecount) return;
    // Through the engine, so that the editor keeps a snapshot of the page turned to.
    if (engine_.changepageto(n)) showPage();
}

void TbyougaForm::firstpagePanelClick() { changepageto(1); }

void TbyougaForm::priorpagePanelClick() {
    // Checked before the notice, because the wheel still reaches this method on the detail page
    // and should give neither a page turn nor a message there.
    if (detailmode) return;
    if (engine_.store.currentpage <= 1) {
        append_log(QStringLiteral("bmenuForm.priorpagePanelClickkkkkk"));
        return show_page_notice(QStringLiteral("前ページなし"));
    }
    changepageto(engine_.store.currentpage - 1);
}

void TbyougaForm::nextpagePanelClick() {
    if (detailmode) return;
    if (engine_.store.currentpage >= engine_.store.pagecount) {
        // On page 5 of 5 the viewer only shows the notice, while buildmode 1 asks the engine for
        // page 6 directly, because this window's own changepageto refuses numbers past the count.
        if (engine_.settings.buildmode != 1) return show_page_notice(QStringLiteral("次頁なし"));
        // The editor goes on to a new empty page after the last.
        if (engine_.changepageto(engine_.store.currentpage + 1)) showPage();
        return;
    }
    changepageto(engine_.store.currentpage + 1);
}

void TbyougaForm::priropagePanel2Click() {
    append_log(QStringLiteral("priorpagePanel2Clickkkk"));
    priorpagePanelClick();
}

void TbyougaForm::nextpagePanel2Click() { nextpagePanelClick(); }

// With a pagecount of 0 the range check in changepageto drops the call.
void TbyougaForm::lastpagePanelClick() { changepageto(engine_.store.pagecount); }

void TbyougaForm::pagejumpPanelClick() {
    const int n = run_pagejump(this, engine_.store.pagecount);
    // 0 stands for a cancelled dialog and also for a document of one page, where run_pagejump has
    // already shown its own box.
    if (n <= 0) return;
    // A zoomed page is released as by 拡大解除 before the jump.
    if (engine_.store.kakudaiflag != 0) kakudaikaijyoPanelClick();
    changepageto(n);
}

void TbyougaForm::printPanel2Click() {
    if (page->inputHandler) page->inputHandler->leaveTool();
    if (guidebarForm) guidebarForm->printing = true;
    // The guard clears the flag however printPanelClick is left, by return or by exception, and
    // reads guidebarForm afresh at that moment.
    const auto printed = qScopeGuard([this] {
        if (guidebarForm) guidebarForm->printing = false;
    });
    printPanelClick(this, engine_, print);
    updateLabels();
}

void TbyougaForm::kakudaikaijyoPanelClick() {
    // As the tool panel's 拡大解除: a tool that cannot go on over the whole page is ended, with a box.
    if (!(page->inputHandler && page->inputHandler->releaseZoom())) engine_.zoomcancelButtonClick_entity();
    kakudaikaijyoPanel->setEnabled(false);
    updateLabels();
}

void TbyougaForm::kakudaihani_idou(int keyno) {
    // The labels need a refresh only when the engine reports that it moved the zoomed area.
    if (engine_.kakudaihani_idou(keyno, zoomscrollpercent)) updateLabels();
}

// Returns true when the key must not reach the control it was meant for. A held arrow key pans
// once, on its final release, because its repeats are claimed without any action.
bool TbyougaForm::formKey(QKeyEvent* e) {
    const int key = e->key();
    const bool arrow = key == Qt::Key_Left || key == Qt::Key_Up || key == Qt::Key_Right || key == Qt::Key_Down;
    // The page's tools first: Z, Shift and Esc, and the end of a tool that cannot follow a pan.
    const bool used = page->inputHandler && page->inputHandler->pageKey(e);
    // Ctrl has no action in this window but is still kept from the controls.
    const bool own = arrow || key == Qt::Key_Escape || key == Qt::Key_Control;
    // Keys act when released; arrows are kept from moving the focus between buttons.
    if (e->type() != QEvent::KeyRelease || e->isAutoRepeat()) return used || own;
    if (arrow) {
        // The engine takes the arrows as Windows virtual key codes: 37 left, 38 up, 39 right, 40
        // down.
        kakudaihani_idou(key == Qt::Key_Left ? 37 : key == Qt::Key_Up ? 38 : key == Qt::Key_Right ? 39 : 40);
        return true;
    }
    if (key == Qt::Key_Escape) {
        // With no tool to end, or without the editing tools, the zoom goes.
        if (!used && engine_.store.kakudaiflag != 0) engine_.zoomcancelButtonClick_entity();
        // Read from the flag afterwards, since Esc may have ended only a tool and left the page
        // zoomed.
        kakudaikaijyoPanel->setEnabled(engine_.store.kakudaiflag != 0);
        updateLabels();
        return true;
    }
    return used || own;
}

void TbyougaForm::keyPressEvent(QKeyEvent* e) {
    // Keys the window does not act on stop here.
    e->accept();
}

void TbyougaForm::keyReleaseEvent(QKeyEvent* e) { QWidget::keyReleaseEvent(e); }

void TbyougaForm::wheelEvent(QWheelEvent* e) {
    e->accept();
    wheelTurn(e->angleDelta().y());
}

void TbyougaForm::wheelTurn(int dy) {
    // Lets a burst of wheel events turn one page. Dropped events do not restart the clock: of
    // events at 0, 100, 200 and 350 ms, the first and the last turn a page.
    if (wheelFreeze_.isValid() && wheelFreeze_.elapsed() < 300) return;
    wheelFreeze_.start();
    if (dy < 0) {
        // Rolled towards the user: the page before.
        append_log(QStringLiteral("byougaForm.downTimerTimerrrrr"));
        priropagePanel2Click();
    } else if (dy > 0) {
        nextpagePanel2Click();
    }
}

bool TbyougaForm::eventFilter(QObject* watched, QEvent* e) {
    // Key preview: the window sees every key meant for itself or a control on it, before the
    // control does, whichever has the focus (a page turn leaves it on the window).
    if (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) {
        // The application filter also sees keys on their way to a QWindow, which is no widget; the
        // cast then gives null and the event passes on.
        auto* w = qobject_cast<QWidget*>(watched);
        // isAncestorOf is true only within the same window, so keys typed in a dialog opened over
        // this one, such as the page jump entry, are left alone.
        if (w && (w == this || isAncestorOf(w))) return formKey(static_cast<QKeyEvent*>(e));
        return false;
    }
    if (watched == page && e->type() == QEvent::Wheel) {
        wheelEvent(static_cast<QWheelEvent*>(e));
        // Left untaken, the event would be passed up by Qt from the page to this window and be
        // handled a second time.
        return true;
    }
    // Both events can change the zoom, but the filter runs before the page handles them. The
    // queued call refreshes the labels once that is done.
    if (watched == page && (e->type() == QEvent::MouseButtonRelease || e->type() == QEvent::MouseButtonDblClick))
        QMetaObject::invokeMethod(this, [this] { updateLabels(); }, Qt::QueuedConnection);
    return QWidget::eventFilter(watched, e);
}

}  // namespace viewer
