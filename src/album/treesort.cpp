/*
 * Backs two ways of reordering the album with checks, refusal texts and the sort itself. The tree
 * sort copies the records out, orders text keys and copies the records back, so it overwrites
 * photos in place. The leaf check only reads: it measures the first run of a node's records and
 * compares it with the count the caller expects.
 */
#include "album/treesort.h"

#include "common/fileutil.h"
#include "ledger/ledgerservices.h"
#include "ledger/photorecord.h"
#include "platform/delphi.h"

#include <QFileInfo>
#include <algorithm>
#include <vector>

namespace t4 {

int first_ticked_unfiled(const PhotoArray& photos, const LedgerServices& svc) {
    for (int k = 1; k <= photos.sdatasuu; ++k) {
        const tsdata* r = photos.sdata(k);
        if (r && r->flagXML && !svc.blank(r->filename) && r->kousyuno < 0) return k;
    }
    return 0;
}

QString ticked_unfiled_message(const PhotoArray& photos, int record) {
    const tsdata* r = photos.sdata(record);
    const QString name = r ? get_lastpathpart(QStringLiteral("/") + r->filename) : QString();
    return QStringLiteral("＜写真データ入力＞サブ画面のP%1の %2 の写真には").arg(PhotoArray::pageOf(record)).arg(name) +
           QStringLiteral("\rチェックマークが付けられていますが、大分類・写真区分\r・工種・種別・細別が未入力の状態です。\r\r"
                          "このようなデータが含まれている場合には、この写真並び\r替え機能は実行されません。");
}

void sort_in_tree_order(PhotoArray& photos, const LedgerServices& svc) {
    const int n = photos.sdatasuu;
    // A full snapshot is needed because the last loop overwrites records that later keys still
    // refer to.
    std::vector<tsdata> tmp(n);
    QStringList keys;
    for (int i = 1; i <= n; ++i) {
        const tsdata* r = photos.sdata(i);
        copy_sdata(*r, tmp[i - 1], svc);
        // Both numbers are padded to six places so that text order equals number order: node 12,
        // record 3 gives six places, #, six places. The record number therefore starts at position
        // 7. Unfiled records get 888888 and sort behind lower node indexes.
        if (r->kousyuno >= 0)
            keys << plat::delphi::format(QStringLiteral("%6d#%6d"), {r->kousyuno, i});
        else
            keys << QStringLiteral("888888") + plat::delphi::format(QStringLiteral("#%6d"), {i});
    }
    std::sort(keys.begin(), keys.end());
    for (int k = 1; k <= n; ++k) {
        const int from = keys[k - 1].mid(7).trimmed().toInt();
        copy_sdata(tmp[from - 1], *photos.sdata(k), svc);
    }
}

LeafRun find_leaf_run(const PhotoArray& photos, int node, int listSize) {
    LeafRun run;
    for (int k = 1; k <= photos.sdatasuu; ++k) {
        if (photos.sdata(k)->kousyuno != node) continue;
        run.first = k;
        // The break after this loop ends the search, so a later run is not counted. With listSize
        // 5 and runs of 2 and 3, length stays 2: NotTogether.
        while (k <= photos.sdatasuu && photos.sdata(k)->kousyuno == node) {
            ++run.length;
            ++k;
        }
        break;
    }
    if (run.length < listSize) run.result = LeafRun::NotTogether;
    else if (run.length > listSize) run.result = LeafRun::TooLong;
    else if (run.length <= 1) run.result = LeafRun::TooFew;
    else run.result = LeafRun::Ok;
    return run;
}

QString leaf_run_message(LeafRun::Result r) {
    switch (r) {
    case LeafRun::NotTogether:
        return QStringLiteral("現在選択されているツリー末端に関連付けられている写真が＜写真デー\rタ入力＞サブ画面の中で連続して並んでいませんので、この方法での\r並び替えはできません。\r【並替1】ボタンをクリックして写真をツリーの順番通りに並べ替た後\rであればそのような状態ですので、この操作は有効です。");
    case LeafRun::TooLong: return QStringLiteral("error #4444");
    case LeafRun::TooFew:
        return QStringLiteral("現在選択されているツリー末端に関連付けられている写真の数が\r０又は１ですので、この操作は無効です。");
    case LeafRun::Ok: break;
    }
    return QString();
}

}  // namespace t4
