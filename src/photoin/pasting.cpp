/*
 * Applies a dropped photo or drawing to a ledger record and works out which slot a drop point
 * falls in. A photo paste first settles refusal and clearing, then swaps the file in the record
 * and its album node, and last copies values from record n - 1 as the option flags ask. The record
 * and its node's alist name the same file, so both have to change together. Drawings take a
 * shorter path that does not create records.
 */
#include "photoin/pasting.h"

#include "common/fileutil.h"
#include "common/mainsettings.h"
#include "common/textutil.h"
#include "ledger/ledgerservices.h"
#include "ledger/ledgerstate.h"
#include "ledger/linkedfiles.h"
#include "photoin/photolist.h"
#include "platform/delphi.h"
#include "platform/errorchain.h"

#include <QFileInfo>

namespace t4 {

// Only '1' switches an option on, and a short setting leaves the rest off: "101" sets items 1 and
// 3.
AutoInputFlags autoinputflags_from(const QString& setting) {
    AutoInputFlags f{};
    for (int i = 1; i <= 6; ++i) f[i] = setting.size() >= i && setting.at(i - 1) == QLatin1Char('1');
    return f;
}

bool is_pastable_photo(const QString& file) { return file.toLower().endsWith(QLatin1String(".jpg")); }

namespace {

// Fills the gap up to n one record at a time: with sdatasuu 2 and n 5 it creates 3, 4 and 5. The
// count rises only after a creation has succeeded.
tsdata* recordAt(LedgerState& st, int n) {
    PhotoArray& ph = st.photos;
    while (ph.sdatasuu < n) {
        QString why;
        if (!ph.create_initialize_sdata(ph.sdatasuu + 1, &why)) plat::fail(why);
        ph.sdatasuu += 1;
    }
    if (!ph.sdata(n)) ph.create_initialize_sdata(n);
    return ph.sdata(n);
}

// Null for an unknown index or a node without data, so callers test it before touching alist.
tnodeinfo* nodeInfo(LedgerState& st, int index) {
    TreeNode* node = st.tree.nodeAt(index);
    return node ? node->data.get() : nullptr;
}

}  // namespace

PasteOutcome paste_photo_into_record(LedgerState& st, int n, const QString& file, const PhotoPasteEnv& env,
                                     const LedgerServices& svc) {
    // Blank is tested before the extension, so a blank picture clears the record whatever its
    // kind. A refusal returns before recordAt can add records.
    const bool blank = svc.blank(file);
    if (!blank && !is_pastable_photo(file)) return PasteOutcome::refused;
    tsdata* d = recordAt(st, n);
    if (blank) {
        st.photos.initialize_sdata(n, true, &st.tree, svc);
        return PasteOutcome::cleared;
    }
    // The node's entry is looked up by the old file name, so this has to run before setFilename. A
    // negative kousyuno means the record is in no node.
    if (d->kousyuno >= 0) {
        tnodeinfo* info = nodeInfo(st, d->kousyuno);
        const int i = info ? info->alist.indexOf(d->filename) : -1;
        if (i >= 0)
            info->alist[i] = file;
        else
            svc.box(QStringLiteral("error#8940 ") + d->filename);
    }
    QString why;
    if (!d->setFilename(file, &why)) plat::fail(why);
    if (env.import) env.import(file);
    d->flagnosatueibi = false;
    d->satueibi = env.satueibi ? env.satueibi(file) : todayDayCount();
    d->flagXML = true;
    d->flagdaihyou = false;
    d->flagteisyutu = true;
    const QString name = QFileInfo(file).fileName();
    if (env.flags[1]) d->nihongofilename = name;
    if (n > 1) {
        const tsdata* p = st.photos.sdata(n - 1);
        if (p) {
            if (env.flags[3]) d->title = p->title;
            if (env.flags[4]) d->satueikasyo = p->satueikasyo;
            if (env.flags[6]) d->kanriti = p->kanriti;
            if (env.flags[2]) {
                // A filed photo leaves its node first (node 0 is a node like any other).
                if (d->kousyuno >= 0) {
                    tnodeinfo* info = nodeInfo(st, d->kousyuno);
                    const int i = info ? info->alist.indexOf(d->filename) : -1;
                    if (i >= 0)
                        info->alist.removeAt(i);
                    else
                        svc.box(QStringLiteral("error #9035"));
                }
                d->kousyuno = p->kousyuno;
                if (d->kousyuno >= 0) {
                    if (env.selectNode) env.selectNode(d->kousyuno);
                    // Counts the earlier records of the same node so that alist follows record
                    // order: for n = 5 with records 2 and 4 in the node, the photo goes in at
                    // index 2. The min keeps the index valid when the list is shorter.
                    int before = 0;
                    for (int k = 1; k < n; ++k) {
                        const tsdata* r = st.photos.sdata(k);
                        if (r && r->kousyuno == d->kousyuno) ++before;
                    }
                    if (tnodeinfo* info = nodeInfo(st, d->kousyuno))
                        info->alist.insert(std::min<int>(before, info->alist.size()), d->filename);
                    if (st.tree.flagsinhousiki) {
                        const AlbumTree::Kousyu k = st.tree.getkousyu_sub(d->kousyuno, svc);
                        d->daibunrui = k.daibunrui;
                        if (k.kubunSet) d->kubun = k.syasinkubun;
                    }
                }
            }
        }
    }
    return PasteOutcome::pasted;
}

DrawingPasteResult paste_drawing_into_record(LedgerState& st, int n, int tab, const QString& file, bool filekanren,
                                             const std::function<QString(const QString&)>& import,
                                             const LedgerServices& svc) {
    DrawingPasteResult r;
    tsdata* d = st.photos.sdata(n);
    if (!d) return r;
    // Only adding needs a photo in the record; removing a drawing is allowed without one.
    if (!file.isEmpty() && svc.blank(d->filename)) return r;
    QString stored;
    if (!file.isEmpty()) {
        r.name = QFileInfo(file).fileName();
        // The import runs even with filekanren set, when only its returned path is ignored.
        const QString copy = import ? import(file) : file;
        stored = filekanren ? file : copy;
    }
    QString why;
    if (!d->setSankouzu(tab, stored, r.name, QString(), &why)) plat::fail(why);
    r.done = true;
    return r;
}

// Points on the border miss: with left 10 and width 100, cx counts from 11 to 109.
int hit_slot(const std::array<QRect, 4>& rects, int cx, int cy) {
    for (int s = 1; s <= 3; ++s) {
        const QRect& r = rects[s];
        if (r.isEmpty()) continue;
        if (r.left() < cx && cx < r.left() + r.width() && r.top() < cy && cy < r.top() + r.height()) return s;
    }
    return 0;
}

}  // namespace t4
