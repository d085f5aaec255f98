// The main window in photo mode: the sub-windows, screen styles and the photo-panel buttons.
#include "common/textutil.h"
#include "guide/guideform.h"
#include "guide/guideservice.h"
#include "album/albumdialogs.h"
#include "album/narabikae.h"
#include "album/syasintyouform.h"
#include "album/treeform.h"
#include "album/treeops.h"
#include "album/treesort.h"
#include "common/fileutil.h"
#include "common/mainsettings.h"
#include "common/oneatatime.h"
#include "common/paths.h"
#include "commonui/makatibutton.h"
#include "mainwindow/gamenstyle.h"
#include "mainwindow/gamenstyledlg.h"
#include "mainwindow/mainform.h"
#include "mainwindow/mainhooks.h"
#include "common/settings.h"
#include "inputassist/rulesfile.h"
#include "inputassistui/hintform.h"
#include "ledger/albumtree.h"
#include "ledger/datarepair.h"
#include "ledger/ledgerbackup.h"
#include "ledger/treefile.h"
#include "photoin/kousyuform.h"
#include "photoin/photolist.h"
#include "photoin/thumbform.h"
#include "photoin/sourceform.h"
#include "platform/errorchain.h"
#include "platformui/screenfit.h"
#include "platformui/windowplace.h"
#include <QApplication>

#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollArea>
#include <QWheelEvent>

namespace t4 {

namespace {

const QString kTreeEditInvalid = QStringLiteral(
    "ツリー編集中はこの操作は無効です。\r"
    "先ず【通常入力】ボタンか、＜ツリー＞サブ画面内の【戻る】ボタンをクリックして通常の表示状態にしてください。");

QRect primaryScreen() { return plat::screen_geometry(); }

QRect workArea() { return plat::work_area(); }

// The photo mode's window fills the work area with its frame (framed or not yet) around it.
QSize photoWindowRoom(const QWidget* window) {
    const QMargins m = plat::frame_margins(window);
    const QRect a = workArea();
    // A work area of 1920 x 1040 with margins of 8 left, right and below and 31 above leaves 1904
    // x 1001 for the contents.
    return {a.width() - m.left() - m.right(), a.height() - m.top() - m.bottom()};
}

// Numbers without an entry in the table share one static object that the next such call
// overwrites, so the reference is to be used before style_of is asked again.
const tgamenstyle& style_of(int no) {
    static tgamenstyle fallback;
    if (no >= 1 && no <= 9 && gamenstyle_table[no]) return *gamenstyle_table[no];
    fallback = default_gamenstyle(no);
    return fallback;
}

}  // namespace

// The sub-windows are laid out in the window's width, not the screen's.
double TmainForm::screenscale() const {
    return screen_scale(photoWindowRoom(this).width(), primaryScreen().height());
}

void TmainForm::syuufukusubmenuClick() {
    QMdiSubWindow* tree = subwindowtable[kTreeSub];
    if (!treeForm || !tree || !tree->isVisible()) {
        dialogs.information(QStringLiteral("＜ツリー＞サブ画面が表示されていない場合はこのメニューは無効です。"));
        return;
    }
    datasyuufuku_entity(work.st(), services);
    // The selection moves to the first node before the redraw, so the screens start from a node of
    // the tree as repaired.
    if (!work.st().tree.preorder().empty()) work.st().tree.selected = work.st().tree.preorder().front();
    work.showPhotos();
    dialogs.information(QStringLiteral("データ修復完了"));
}

// The execDialog hook, when set, takes the place of the modal loop, so dialogs of this window go
// through here rather than calling exec themselves.
int TmainForm::runDialog(QDialog* d) { return execDialog ? execDialog(d) : d->exec(); }

// Puts a screen into slot k, from 1 to 6, replacing what stood there; a null screen just empties
// the slot. The screen taken out is not deleted and belongs to the caller again.
void TmainForm::set_subwindow(int k, QWidget* w) {
    if (k < 1 || k > 6) return;
    ensure_panels();
    if (QMdiSubWindow* old = subwindowtable[k]) {
        // The screen outlives its sub-window: take it out of the scroller before the frame goes.
        if (auto* scroll = qobject_cast<QScrollArea*>(old->widget())) scroll->takeWidget();
        old->setWidget(nullptr);
        mdiArea->removeSubWindow(old);
        delete old;
        subwindowtable[k] = nullptr;
    }
    if (!w) return;
    // A screen without a title of its own gets the slot's standard name.
    const QString caption = w->windowTitle().isEmpty() ? subwindow_name(k) : w->windowTitle();
    // A sub-window taller than the area scrolls instead of being cut off. The photo input screen
    // keeps its fixed size; the others follow the sub-window down to their minimum.
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("subscroll%1").arg(k));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidgetResizable(k != kSyasintyouSub);
    scroll->setWidget(w);
    plat::follow_focus(scroll);  // a cell typed in is scrolled into sight
    // These flags leave a title bar without a close button, so the user cannot close a sub-window
    // and leave its slot pointing at nothing.
    QMdiSubWindow* sub = mdiArea->addSubWindow(scroll, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    sub->setWindowTitle(caption);
    sub->setObjectName(QStringLiteral("subwindow%1").arg(k));
    // Hidden until change_gamenstyle gives it a place and the style says that it shows.
    sub->hide();
    subwindowtable[k] = sub;
}

// Looks through the scroller to the screen itself; null for a number outside 1 to 6 or an empty
// slot.
QWidget* TmainForm::subwindow_widget(int k) const {
    if (k < 1 || k > 6 || !subwindowtable[k]) return nullptr;
    auto* scroll = qobject_cast<QScrollArea*>(subwindowtable[k]->widget());
    return scroll ? scroll->widget() : subwindowtable[k]->widget();
}

QScrollArea* TmainForm::subwindow_scroller(int k) const {
    if (k < 1 || k > 6 || !subwindowtable[k]) return nullptr;
    return qobject_cast<QScrollArea*>(subwindowtable[k]->widget());
}

void TmainForm::drop_album_screens() {
    // The classification screen belongs to the open work as well.
    delete kousyuForm;
    kousyuForm = nullptr;
    // The slots are emptied while the screens still exist, because set_subwindow takes each one
    // out of its scroller. After that the screens have no parent to delete them, hence the deletes
    // below.
    for (int k : {int(kMototreeSub), int(kTreeSub), int(kSyasintyouSub)}) set_subwindow(k, nullptr);
    delete syasintyouForm;
    delete treeForm;
    delete mototreeForm;
    // Nulled at once, since the other methods test these pointers to learn whether a screen
    // exists.
    syasintyouForm = nullptr;
    treeForm = nullptr;
    mototreeForm = nullptr;
}

// Makes the album screens anew for the work now open. The photo lists are made only if sourceForm
// is still null and are kept from one work to the next.
void TmainForm::rebuild_album_screens() {
    drop_album_screens();
    if (make_list_screens && !sourceForm) make_list_screens(*this);
    if (!make_album_screens) return;
    make_album_screens(*this);
    set_subwindow(kMototreeSub, mototreeForm);
    set_subwindow(kTreeSub, treeForm);
    set_subwindow(kSyasintyouSub, syasintyouForm);
    if (treeForm) {
        // The tree's own edit buttons change the layout as well.
        connect(treeForm, &TtreeForm::editModeEntered, this, [this] {
            // The signal changes the layout only when the work already carries style 1; under any
            // other number it is ignored.
            if (work.st().gamenstyleno != 1) return;
            setphotobtn(2);
            change_gamenstyle(1, Qt::LeftButton, false);
        });
    }
    // The new screens show the work as it is.
    work.showPhotos();
    if (work.st().photomodeflag) layoutPhotoArea();
}

// Outside photo mode the photo screen holds no page: only the call is traced.
void TmainForm::save_currentpage(int tag) {
    if (work.st().photomodeflag && syasintyouForm) syasintyouForm->save_currentpage(tag);
    else services.trace(QStringLiteral("save_currentpageeee enterno=%1").arg(tag));
}

void TmainForm::hide_syasi_kakei_files() {
    plat::guarded(10844, [&] {
        for (QMdiSubWindow* s : subwindowtable)
            if (s) s->hide();
        // Other code reads this width to learn whether the template tree is in sight, so it has to
        // fall to 0 when everything is hidden.
        templateTreeWidth = 0;
    });
}

void TmainForm::change_to_maxsize() {
    ensure_panels();
    const QSize room = photoWindowRoom(this);
    const int input = syasintyouForm ? scaled(649, screenscale()) : 600;
    // The height is the button panel, the input screen and 50 pixels more, but never above the
    // room. A panel of 60 without a photo screen asks for 60 + 600 + 50 = 710, which a room of 680
    // cuts to 680.
    setFixedSize(room.width(), std::min(room.height(), sPanel->height() + input + 50));
    plat::centre_inside_screen(this);
}

void TmainForm::layoutPhotoArea() {
    ensure_panels();
    const QWidget* c = centralWidget();
    // The sub-windows get everything from the top of the window down to the button panel; a panel
    // at or above the top edge gives height 0, not a negative one.
    mdiArea->setGeometry(0, 0, c->width(), std::max(0, sPanel->y()));
    mdiArea->show();
}

void TmainForm::readTemplateTreeIfEmpty() {
    // A template tree that already has nodes is kept, so switching styles does not throw away what
    // the user opened.
    if (!mototreeForm || !mototreeForm->tree().preorder().empty()) return;
    // Kind 2 has its own settings key and default file, so each kind remembers its template
    // separately.
    const bool kentiku = work.st().mototreekind == 2;
    const QString def = kentiku ? QStringLiteral("「工事写真の撮り方」フォルダ構成例.tree") : QStringLiteral("１９年度版新土木工事積算体系.tree");
    const QString name =
        read_setting(QStringLiteral("環境"), kentiku ? QStringLiteral("mototreefilename_kentiku") : QStringLiteral("mototreefilename"), def);
    const QString folder = datafolder + QStringLiteral("/テンプレートツリー/");
    QString path = folder + name;
    // The name comes from the settings file: one that is_safe_name refuses, or that is no file in
    // the template folder, gives way to the default.
    if (!is_safe_name(name) || !QFileInfo(path).isFile()) {
        if (is_developer_folder()) dialogs.plain(QStringLiteral("error #4322-4"));
        path = folder + def;
    }
    work.st().currentmototreefile = path;
    mototreeForm->open(path);
}

// Switches to style no: settings dialog on a right press, entry into tree edit, renumbering on
// leaving it, then placing, list pictures and redraw. The early returns all come before the style
// number changes, so a refused or cancelled switch keeps the old layout. flagupdatedisplay asks
// for a full redraw.
void TmainForm::change_gamenstyle(int no, Qt::MouseButton button, bool flagupdatedisplay) {
    plat::guarded(10886, [&] {
        if (syasintyouForm) syasintyouForm->gokupanel_visible_false(true);
        const double scale = screenscale();
        // In tree edit the two trees are 10 pixels shorter: 639 where the scaled height is 649.
        const int treeHeight = scaled(649, scale) - (no == 1 ? 10 : 0);
        if (button == Qt::RightButton) {
            const OneAtATime one(dialog_kind<TgamenstyleDlg>());
            if (one.another()) dialogs.plain(QStringLiteral("error #9992"));
            TgamenstyleDlg dlg(no, dialogs, this);
            if (runDialog(&dlg) != QDialog::Accepted) return;
        }
        // Read before the tree enters edit mode and before the number is overwritten, as the steps
        // below compare old and new.
        const int before = work.st().gamenstyleno;
        // A tree that cannot be marked for editing keeps the style it has.
        if (no == 1 && treeForm && !treeForm->editMode() && !treeForm->enterEditMode()) return;
        // Entering, leaving or repeating style 1 marks the work as modified; a pure layout change
        // such as 2 to 6 does not.
        if (before == 1 || no == 1) work.markModified(1251);
        bool redraw = flagupdatedisplay;
        if (before == 1 && no != 1) {
            // Tree edit may have moved or removed folders, so the photos' folder numbers are
            // brought in line with the tree. The screens then hold old numbers, and the redraw is
            // forced even if the caller passed false.
            work.st().tree.renumber_sdata_kousyuno(work.st().photos, services);
            redraw = true;
        }
        // Taken once per edit and kept until reportTreeEdit uses it, so calling with style 1 again
        // does not replace the starting state.
        if (no == 1 && !treeEditSnapshot_ && is_developer_folder()) takeTreeEditSnapshot();
        work.st().gamenstyleno = no;

        const tgamenstyle& st = style_of(no);
        const auto places = place_subwindows(st, scale);
        // Each list takes the grid of the style, also while out of sight.
        if (sourceForm) {
            sourceForm->list.sourcenx = st.nnx[1];
            sourceForm->list.sourceny = st.nny[1];
        }
        if (source2Form) {
            source2Form->list.sourcenx = st.nnx[6];
            source2Form->list.sourceny = st.nny[6];
        }
        // Must come before the loop, which caps each sub-window at the area's height.
        layoutPhotoArea();
        for (int k = 1; k <= 6; ++k) {
            QMdiSubWindow* sub = subwindowtable[k];
            if (!sub) continue;
            const SubWindowPlace& p = places[k];
            const int h = (k == kTreeSub || k == kMototreeSub) ? treeHeight : scaled(649, scale);
            // Where 649 is asked and the area has 600, the sub-window gets 600 and its scroller
            // reaches the rest.
            sub->setGeometry(p.left, 0, std::max(p.width, 0), std::min(h, mdiArea->height()));
            sub->setVisible(p.shown);
        }
        // The width counts only while the template tree shows; otherwise it is 0, whatever the
        // style gives.
        templateTreeWidth = places[kMototreeSub].shown ? places[kMototreeSub].width : 0;

        for (int f : {1, 2}) {
            TsourceForm* list = f == 1 ? sourceForm : source2Form;
            // Pictures are made only for a list in sight. A hidden one has its grid already and
            // gets its pictures when a later style shows it.
            if (!list || !subwindowtable[f == 1 ? kSourceSub : kSource2Sub]->isVisible()) continue;
            list->createimages2sub(list->list.sourcenx, list->list.sourceny);
            if (list->list.sourcenx <= 0) continue;
            const QString folder = work.st().sourcecurrentfilename[f - 1];
            if (!folder.isEmpty()) {
                QStringList& files = list->list.sourcefilelist;
                // The folder is read again, so files added or removed since the last time are
                // noticed. With no folder remembered the list stays as it is.
                files.clear();
                get_zumenlistsub(f, folder, files);
                sort_pathlist(files);
            }
            list->showimages(true);
        }
        if (no == 1) {
            readTemplateTreeIfEmpty();
            // The tree-edit guide came up before the template tree showed beside the tree: it
            // steps off what now stands under it.
            if (guide::TzguideForm* g = guide::current_guideform(); g && g->isVisible()) plat::move_helper_off(g);
        }
        // Every screen follows the renumbered work; the album's page is kept as typed when only
        // the layout changed, and the other screens fit their new places.
        if (redraw) work.showPhotos();
        else work.showPhotos(syasintyouForm);
        if (hintWindow) hintWindow->release();
    });
}

void TmainForm::takeTreeEditSnapshot() { treeEditSnapshot_ = tree_photo_snapshot(work.st().tree); }

void TmainForm::reportTreeEdit() {
    // Waits until the style has really left 1: after a cancelled switch the snapshot stays for the
    // next try.
    if (!treeEditSnapshot_ || work.st().gamenstyleno == 1) return;
    // Copied out first, because the reset destroys the stored one; the reset makes sure that an
    // edit is reported once.
    const TreeEditSnapshot before = *treeEditSnapshot_;
    treeEditSnapshot_.reset();
    if (is_developer_folder()) dialogs.plain(tree_edit_report(before, tree_photo_snapshot(work.st().tree)));
}

// Returns true when the user stays with the tree as it is, and false after the tree has been put
// back from the work file.
bool TmainForm::not_tree_hensyuucancel() {
    const OneAtATime one(dialog_kind<TtreemodoruDlg>());
    if (one.another()) dialogs.plain(QStringLiteral("error #8543"));
    TtreemodoruDlg dlg(this);
    runDialog(&dlg);
    // The dialog's result is not looked at; the chosen item alone decides, however the dialog was
    // closed.
    if (dlg.itemIndex() == 0) return true;
    // Everything the tree held is dropped and the contents of kari.tree take its place.
    work.st().tree.clear();
    read_tree_file(work.st().tree, datafolder + QStringLiteral("/作業用/kari.tree"), true, services);
    return false;
}

void TmainForm::photobtn1Click() {
    plat::guarded(10868, [&] {
        // Ends the blinking that photoModePrompts starts to draw attention to this button.
        photobtn_tenmetutimer2->stop();
        if (syasintyouForm) syasintyouForm->gokupanel_visible_false(true);
        guide::zclose_guide_on_enter(11);
        if (sourceForm) sourceForm->directopen(1, true);
        if (syasintyouForm) syasintyouForm->disableModoru();
    });
}

// Goes back to the normal input layout, style 2. Out of tree edit the tree window decides whether
// the edit may end; otherwise a wide template tree with a bad level name leads to the question.
// Only when neither keeps the user editing are the names checked, the page saved and the layout
// changed.
void TmainForm::photobtn3MouseDown(Qt::MouseButton button) {
    plat::guarded(10873, [&] {
        if (syasintyouForm) syasintyouForm->gokupanel_visible_false(true);
        const int before = work.st().gamenstyleno;
        bool keepEditing = false;
        if (before == 1 && treeForm) {
            // Leaving tree edit: the tree window checks the first two levels and offers the choice.
            // A folder name it refuses ends the press there.
            bool refused = false;
            keepEditing = !treeForm->leaveEditMode(&refused);
            if (refused) return;
        } else if (templateTreeWidth > 200 && work.st().tree.flagsinhousiki &&
                   first_bad_level_name(work.st().tree, services) >= 0) {
            keepEditing = not_tree_hensyuucancel();
        }
        if (!keepEditing) {
            // Names are checked before anything is saved or moved; on a failure the tree screen
            // goes to the work's selected node and the layout stays.
            if (!check_all_folder_names(work.st(), services)) {
                if (treeForm) treeForm->selectNode(work.st().tree.selected);
                return;
            }
            tree_logg(work.st().tree, QStringLiteral("photobtn3MouseDown start"), false, services);
            // The page is stored before the switch, because change_gamenstyle is called with a
            // full redraw that would replace what was typed.
            save_currentpage(2);
            setphotobtn(3);
            change_gamenstyle(2, button, true);
            if (syasintyouForm) syasintyouForm->disableModoru();
            // Comes after the switch, since reportTreeEdit does nothing while the style is still
            // 1.
            if (before == 1) reportTreeEdit();
        }
        tree_logg(work.st().tree, QStringLiteral("photobtn3MouseDown finished"), false, services);
    });
}

void TmainForm::photobtn7MouseDown(Qt::MouseButton button) {
    plat::guarded(10875, [&] {
        // Tree edit has to be left through its own checks first, so this button only says so and
        // changes nothing.
        if (work.st().gamenstyleno == 1) {
            dialogs.information(kTreeEditInvalid);
            return;
        }
        if (syasintyouForm) syasintyouForm->gokupanel_visible_false(true);
        if (!check_all_folder_names(work.st(), services)) return;
        save_currentpage(3);
        setphotobtn(7);
        change_gamenstyle(6, button, false);
        // Asked after the switch, because change_gamenstyle may just have filled the second list
        // from its folder.
        if (!source2Form || source2Form->list.sourcefilelist.isEmpty()) guide::zshow_guide(21);
        if (syasintyouForm) {
            syasintyouForm->disableModoru();
            syasintyouForm->start_itisyuusei();
        }
    });
}

// Bundles what the sorting code needs from this window. The host holds plain pointers and a
// reference to the window, and page is the photo screen of this moment, so it is built anew for
// each press and not kept: rebuild_album_screens deletes that screen.
NarabikaeHost TmainForm::sortHost(Qt::MouseButton button) {
    TmainForm& w = *this;
    NarabikaeHost h;
    h.work = &w.work;
    h.svc = &w.services;
    h.page = w.syasintyouForm;
    h.save_currentpage = [&w](int tag) { w.save_currentpage(tag); };
    h.setphotobtn = [&w](int n) { w.setphotobtn(n); };
    h.autoBackup = [&w] { w.auto_backup(); };
    h.program = w.programServices.get();
    h.saveLedger = [&w] { w.mototyousavebtnCClick(); };
    h.setModified = [&w] { w.work.setModified(true); };
    h.pressNormalInput = [&w] { w.photobtn3MouseDown(Qt::LeftButton); };
    h.setIdoukaisino = [&w](int record) {
        // Tested when called, not when the host is built, as the thumbnail window may come or go
        // in between.
        if (w.thumbForm) w.thumbForm->sdata_idoukaisino = record;
    };
    // The button is captured by value because the parameter is gone by the time the host calls
    // this.
    h.changeGamenstyle = [&w, button](int style) { w.change_gamenstyle(style, button, true); };
    return h;
}

void TmainForm::photobtn8MouseDown(Qt::MouseButton button) {
    // A press can arrive while the sort is still running, for instance from a dialog's event loop;
    // it is turned away so that two sorts never work on the same photos.
    if (sorting_) {
        dialogs.plain(QStringLiteral("error #4832"));
        return;
    }
    sorting_ = true;
    NarabikaeHost h = sortHost(button);
    // The t4:: prefix is needed: inside the class the plain name means this member and would call
    // itself.
    t4::photobtn8MouseDown(h, button == Qt::RightButton);
    sorting_ = false;
}

void TmainForm::photobtn9MouseDown(Qt::MouseButton button) {
    NarabikaeHost h = sortHost(button);
    if (!t4::photobtn9MouseDown(h)) return;
    // The reorder guide stands at the screen's right edge, centred top to bottom, then clear of
    // the controls (the wide thumbnail pane) it would cover there.
    if (guide::TzguideForm* g = guide::current_guideform(); g && g->isVisible()) {
        const QRect area = g->screen()->availableGeometry();
        const QRect frame = plat::framed(g);
        // The guide is moved by a difference. On an area of 1920 x 1080 from 0,0, a frame at
        // 600,100 sized 400 x 300 moves right by 1920 - 1000 = 920 and down by 390 - 100 = 290,
        // ending flush right at height 390.
        g->move(g->pos() + QPoint(area.x() + area.width() - (frame.x() + frame.width()),
                                  area.y() + (area.height() - frame.height()) / 2 - frame.y()));
        plat::move_helper_off(g);
    }
}

// A push button gives no click for the right mouse button, so those presses are caught here and
// passed to the same handlers as Qt::RightButton. Returning true keeps the button from seeing the
// press.
bool TmainForm::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(e)->button() == Qt::RightButton) {
        if (o == photobtn3) return photobtn3MouseDown(Qt::RightButton), true;
        if (o == photobtn7) return photobtn7MouseDown(Qt::RightButton), true;
        if (o == photobtn8) return photobtn8MouseDown(Qt::RightButton), true;
        if (o == photobtn9) return photobtn9MouseDown(Qt::RightButton), true;
    }
    return QMainWindow::eventFilter(o, e);
}

void TmainForm::wheelEvent(QWheelEvent* e) {
    // A negative delta, the wheel turned towards the user, goes forward as true; a purely sideways
    // turn has y 0 and changes no page.
    plat::guarded(e->angleDelta().y() < 0 ? 10837 : 10838, [&] {
        if (work.st().photomodeflag && syasintyouForm && e->angleDelta().y() != 0)
            syasintyouForm->wheelPage(e->angleDelta().y() < 0);
    });
    // Accepted even when no page turns, so the event does not travel on to a parent.
    e->accept();
}

// Brings up the next fitting guide, at most one at a time. With photos listed it depends on how
// far the first page is filled in; without photos it points to opening a photo folder.
void TmainForm::photoModePrompts() {
    // The photo screen's guides wait while a dialog stands in front of it.
    if (QApplication::activeModalWidget()) return;
    const bool hasPhotos = sourceForm && !sourceForm->list.sourcefilelist.isEmpty();
    auto guideUp = [](int n) {
        return guide::zis_guideform_visible() && guide::guide_state().zguideno == n;
    };
    if (hasPhotos) {
        if (guideUp(20) && notice_due(QStringLiteral("環境"), QStringLiteral("titleedit点滅"))) {
            // Recorded as done before the blinking starts, so that a later call no longer finds it
            // due.
            notice_done(QStringLiteral("環境"), QStringLiteral("titleedit点滅"));
            titleedittenmetuTimer->start();
        }
        // A guide already up, or a template tree wider than 20 pixels, holds back all the guides
        // below.
        if (templateTreeWidth > 20 || guide::zis_guideform_visible()) return;
        if (work.st().photos.currentsyasinpage == 1) {
            // A slot counts as empty when it has no record or its record names no file.
            auto empty = [this](int n) {
                const tsdata* r = work.st().photos.sdata(n);
                return !r || services.blank(r->filename);
            };
            // The first slot's fields as shown: an empty title shows its placeholder there.
            auto firstShows = [this](int field) {
                const QLineEdit* e = syasintyouForm ? syasintyouForm->fieldEdit(field) : nullptr;
                return e && e->text().contains(QStringLiteral("未入力"));
            };
            // Slots 2 and 3 must be empty, so these hints stop once the user has placed more
            // photos. An empty slot 1 gives guide 14; a filled one gives 18 while field 2 still
            // shows 未入力, and 22 once only field 9 does.
            if (empty(2) && empty(3)) {
                if (empty(1)) guide::zshow_guide_once(14);
                else if (firstShows(2)) guide::zshow_guide_once(18);
                else if (firstShows(9)) guide::zshow_guide_once(22);
            }
        }
        for (int n : {46, 48, 44}) {
            // Tried in this order until one is up; a number that shows nothing passes the turn to
            // the next.
            if (guide::zis_guideform_visible()) break;
            guide::zshow_guide_once(n);
        }
    } else {
        // Not while the photo folder is being chosen: the guide would stand over its dialog.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (qobject_cast<Tsansyou2Dlg*>(top) && top->isVisible()) return;
        guide::zshow_guide_once(10);
        // Checked after the call, so the button blinks only if guide 10 really came up.
        if (guideUp(10) && notice_due(QStringLiteral("環境"), QStringLiteral("写真一覧表示点滅"))) {
            notice_done(QStringLiteral("環境"), QStringLiteral("写真一覧表示点滅"));
            photobtn_tenmetutimer2->start();
        }
    }
}

}  // namespace t4
