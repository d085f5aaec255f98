/*
 * Runs two commands that reorder the album: one sorts the photos into tree order after a dialog,
 * the other switches to a mode for reordering the photos of one folder. Both hide the phrase
 * panel, refuse to run during tree editing and check the folder names before they save the page or
 * make a backup. Both work on the ledger state owned by the host's work. Host callbacks are tested
 * before each call, while work and svc are used directly and must be set.
 */
#include "album/narabikae.h"

#include "album/treesort.h"
#include "ledger/albumtree.h"
#include "ledger/ledgerservices.h"
#include "ledger/ledgerstate.h"
#include "ledger/work.h"
#include "platform/errorchain.h"


namespace t4 {

namespace {
const QString kTreeEditing = QStringLiteral(
    "ツリー編集中はこの操作は無効です。\r先ず【通常入力】ボタンか、＜ツリー＞サブ画面内の【戻る】ボタンをクリックして通常の表示状態にしてください。");

// Runs the dialog through the program when there is one, so both ways give the same accepted or
// rejected answer.
bool run(NarabikaeHost& h, QDialog* d) { return (h.program ? h.program->execDialog(*d) : d->exec()) == QDialog::Accepted; }
}  // namespace

bool photobtn8MouseDown(NarabikaeHost& h, bool rightButton) {
    return plat::guarded(10983, [&] {
        LedgerState& st = h.work->st();
        const LedgerServices& svc = *h.svc;
        if (h.page) h.page->gokupanel_visible_false(true);
        if (st.gamenstyleno == 1) {
            svc.info(kTreeEditing);
            return false;
        }
        // A right press gets as far as hiding the panel and the tree-editing notice, then ends
        // without sorting.
        if (rightButton) return false;
        if (!check_all_folder_names(st, svc)) return false;
        if (h.save_currentpage) h.save_currentpage(4);
        if (h.setphotobtn) h.setphotobtn(8);
        if (h.autoBackup) h.autoBackup();
        bool sorted = false;
        TnarabikaeDlg dlg;
        dlg.showMessage = [&svc](const QString& t) { svc.box(t); };
        if (h.program) dlg.openHelp = [&h](int topic) { h.program->openHelp(topic); };
        // Loops so that cancelling the save question brings the dialog back. Rejecting the dialog,
        // an unfiled ticked photo and a finished sort each leave the loop.
        for (;;) {
            if (!run(h, &dlg)) break;
            if (h.save_currentpage) h.save_currentpage(0);
            // A nonzero result is the photo the message is about. Stopping here leaves the order
            // untouched.
            if (const int n = first_ticked_unfiled(st.photos, svc)) {
                svc.box(ticked_unfiled_message(st.photos, n));
                break;
            }
            // Without a program there is nobody to ask, and No means sorting goes ahead without
            // saving.
            const int answer = h.program ? h.program->dialogs().question(
                                               QStringLiteral(
                                                   "只今から写真の並べ替えを行いますが、これによって＜写真データ入力＞\rサブ画面内のデータが大きく変化します。\rその前に念のため今のデータを保存しますか？"),
                                               QStringLiteral("mbyes,mbno,mbcancel"))
                                         : kAnswerNo;
            if (answer != kAnswerYes && answer != kAnswerNo) continue;
            // The save comes before the sort, so the saved ledger keeps the old order.
            if (answer == kAnswerYes && h.saveLedger) h.saveLedger();
            sort_in_tree_order(st.photos, svc);
            st.tree.treeUpdatedisplay(svc);
            svc.trace(QStringLiteral("thumbform.thumbupdatedisplay#16"));
            // Set before the photos are shown again: after the sort the old page number would
            // point at different photos.
            st.photos.currentsyasinpage = 1;
            svc.trace(QStringLiteral("            syasintyouform.updatedisplay#22"));
            h.work->showPhotos();
            if (h.setModified) h.setModified();
            if (h.program) h.program->dialogs().information(QStringLiteral("ツリー順番通りに並べ替えました"));
            sorted = true;
            break;
        }
        // Reached on every way out of the loop, also when nothing was sorted; the early returns
        // above skip it.
        if (h.pressNormalInput) h.pressNormalInput();
        if (h.page) h.page->disableModoru();
        return sorted;
    });
}

bool photobtn9MouseDown(NarabikaeHost& h) {
    return plat::guarded(10984, [&] {
        LedgerState& st = h.work->st();
        const LedgerServices& svc = *h.svc;
        if (h.page) h.page->gokupanel_visible_false(true);
        if (st.gamenstyleno == 1) {
            svc.info(kTreeEditing);
            return false;
        }
        if (!check_all_folder_names(st, svc)) return false;
        TreeNode* node = st.tree.selected;
        // A selected node without data has no photo list, so it is treated like no selection.
        if (!node || !node->data) {
            svc.info(QStringLiteral("＜ツリー＞サブ画面で写真を並べ替えるフォルダを選んでください。"));
            return false;
        }
        // The folder is looked up in the album by its absolute index and the length of its photo
        // list. Any result but Ok ends the command before the state or the screen mode changes.
        const LeafRun r = find_leaf_run(st.photos, st.tree.absoluteIndex(node), int(node->data->alist.size()));
        if (r.result != LeafRun::Ok) {
            svc.box(leaf_run_message(r.result));
            return false;
        }
        if (h.setIdoukaisino) h.setIdoukaisino(r.first);
        if (h.save_currentpage) h.save_currentpage(0);
        if (h.setphotobtn) h.setphotobtn(9);
        if (h.autoBackup) h.autoBackup();
        if (h.changeGamenstyle) h.changeGamenstyle(8);
        else st.gamenstyleno = 8;
        if (h.program) h.program->showGuide(56);
        if (h.page) h.page->disableModoru();
        return true;
    });
}

QStringList missing_narabikae_host(const NarabikaeHost& h) {
    QStringList missing;
    auto need = [&missing](bool set, const char* name) {
        if (!set) missing << QString::fromLatin1(name);
    };
// The member's own name becomes the reported text, so the two cannot drift apart. page is not in
// the list because null is a valid value for it.
#define T4_NEED(m) need(bool(h.m), #m)
    T4_NEED(work); T4_NEED(svc); T4_NEED(save_currentpage); T4_NEED(setphotobtn);
    T4_NEED(autoBackup); T4_NEED(program); T4_NEED(saveLedger); T4_NEED(setModified); T4_NEED(pressNormalInput);
    T4_NEED(setIdoukaisino); T4_NEED(changeGamenstyle);
#undef T4_NEED
    return missing;
}

}  // namespace t4
