/*
 * Inserts, deletes, swaps and moves photos and pages in one flat array of records counted from 1,
 * where page p holds records 3p - 2 to 3p. Insertions grow the array and shift records up;
 * deletions take the file names out of their tree folders, shift records down and free the last
 * ones. The check functions read the typed numbers and return an empty text when they are valid.
 * They have to run before the matching operation, which does not repeat the range tests.
 */
#include "album/pageops.h"

#include "ledger/albumtree.h"
#include "ledger/ledgerservices.h"
#include "ledger/photorecord.h"
#include "platform/delphi.h"
#include "platform/errorchain.h"

#include <vector>

namespace t4 {

namespace d = plat::delphi;

// Integer division drops any records left over beyond the last full page.
int max_album_pages() { return PhotoArray::kCapacity / 3; }

namespace {
QString fullMessage() {
    return QStringLiteral("写真は%1枚（%2ページ）までしか登録できませんので、この操作は無効です。")
        .arg(PhotoArray::kCapacity)
        .arg(max_album_pages());
}
}  // namespace

bool PageOps::hasPhoto(int n) const {
    const tsdata* r = photos_.sdata(n);
    return r && !svc_.blank(r->filename);
}

// kousyuno is the number of the tree node holding the photo; below 1 the photo is in no folder.
bool PageOps::isFiled(int n) const {
    const tsdata* r = photos_.sdata(n);
    return r && r->kousyuno >= 1;
}

void PageOps::clearRecord(int n) {
    if (tsdata* r = photos_.sdata(n)) clear_sdata(*r);
}

// Both records must exist, unlike in clearRecord, which passes over a missing one. Callers grow
// the array first.
void PageOps::copyRecord(int from, int to) {
    copy_sdata(*photos_.sdata(from), *photos_.sdata(to), svc_);
}

// Needs the record still intact, since it looks up the folder and the file name there. If either
// is not found the error text is shown and the caller carries on.
void PageOps::removeFromNode(int n, const QString& error) {
    tsdata* r = photos_.sdata(n);
    TreeNode* node = tree_.nodeAt(r->kousyuno);
    if (node && node->data) {
        const int i = node->data->alist.indexOf(r->filename);
        if (i >= 0) {
            node->data->alist.removeAt(i);
            return;
        }
    }
    svc_.box(error);
}

bool PageOps::growTo(int n, bool dateZero, QString* why) {
    // Tested before anything is added, so a refused growth leaves the array as it was.
    if (n > max_album_pages() * 3) {
        if (why) *why = fullMessage();
        return false;
    }
    // The count rises with each record created. An n at or below the present count adds nothing
    // and still succeeds.
    while (photos_.sdatasuu < n) {
        const int k = photos_.sdatasuu + 1;
        photos_.create_initialize_sdata(k);
        if (dateZero) photos_.sdata(k)->satueibi = 0;
        photos_.sdatasuu = k;
    }
    return true;
}

bool PageOps::insertPhoto(int r, QString* why) {
    return plat::guarded(11269, [&] {
        const int N = photos_.sdatasuu;
        // A page is added only when the last record holds a photo; otherwise the shift overwrites
        // that last record.
        if (hasPhoto(N) && !growTo(N + 3, false, why)) return false;
        const int M = photos_.sdatasuu;
        // Runs from the top down so that each record is copied before it is overwritten. With M =
        // 9 and r = 2, records 8 to 2 move to 9 to 3.
        for (int k = M - 1; k >= r; --k) copyRecord(k, k + 1);
        clearRecord(r);
        return true;
    });
}

void PageOps::deletePhoto(int r) {
    plat::guarded(11270, [&] {
        int N = photos_.sdatasuu;
        // Has to come before the shift, which overwrites record r.
        if (hasPhoto(r) && isFiled(r)) removeFromNode(r, QStringLiteral("error #4933"));
        for (int k = r + 1; k <= N; ++k) copyRecord(k, k - 1);
        clearRecord(N);
        // Frees the last page once its three records are empty, but keeps a sole page. With N = 6
        // and record 4 the only photo on page 2, deleting record 2 moves 4 to 3 and N becomes 3.
        if (N != 3 && !hasPhoto(N) && !hasPhoto(N - 1) && !hasPhoto(N - 2)) {
            for (int k = N; k > N - 3; --k) photos_.sdata_free(k);
            N -= 3;
            photos_.sdatasuu = N;
        }
        // Steps back when the page on display has just been freed.
        if (N / 3 < photos_.currentsyasinpage) photos_.currentsyasinpage -= 1;
    });
}

bool PageOps::swapPhoto(int r, bool* listChanged) {
    return plat::guarded(11276, [&] {
        if (listChanged) *listChanged = false;
        if (r >= photos_.sdatasuu) {
            svc_.box(QStringLiteral("これは最後のページの最後の写真ですので、この操作は無効てす。"));
            return false;
        }
        tsdata* a = photos_.sdata(r);
        tsdata* b = photos_.sdata(r + 1);
        // Two neighbours in the same folder also change places in its file list. Photos of
        // different folders, or of none, need no list change.
        if (a->kousyuno >= 1 && a->kousyuno == b->kousyuno) {
            TreeNode* node = tree_.nodeAt(a->kousyuno);
            const int i = node && node->data ? node->data->alist.indexOf(a->filename) : -1;
            if (i < 0) {
                svc_.box(QStringLiteral("error #3032"));
            } else {
                node->data->alist.removeAt(i);
                // After the removal the following name sits at i, so i + 1 puts this one behind
                // it. The limit covers a name that was last in the list.
                node->data->alist.insert(std::min<qsizetype>(i + 1, node->data->alist.size()), a->filename);
                if (listChanged) *listChanged = true;
            }
        }
        tsdata tmp;
        copy_sdata(*a, tmp, svc_);
        copy_sdata(*b, *a, svc_);
        copy_sdata(tmp, *b, svc_);
        return true;
    });
}

// Takes record r out and puts it at t, shifting those between by one towards r. For r = 2 and t =
// 5, records 3 to 5 move to 2 to 4 and the saved one lands at 5. Folder lists are not touched.
void PageOps::movePhoto(int r, int t) {
    if (r == t) return;
    tsdata tmp;
    copy_sdata(*photos_.sdata(r), tmp, svc_);
    if (r < t) {
        for (int k = r + 1; k <= t; ++k) copyRecord(k, k - 1);
    } else {
        for (int k = r - 1; k >= t; --k) copyRecord(k, k + 1);
    }
    copy_sdata(tmp, *photos_.sdata(t), svc_);
}

bool PageOps::insertPage(int p, QString* why) {
    return plat::guarded(11271, [&] {
        const int N = photos_.sdatasuu;
        if (!growTo(N + 3, false, why)) return false;
        // Copied from the end backwards, as the ranges overlap. With N = 9 and p = 2, records 9 to
        // 4 go to 12 to 7 and 4 to 6 are cleared.
        for (int k = N; k >= 3 * p - 2; --k) copyRecord(k, k + 3);
        for (int k = 3 * p - 2; k <= 3 * p; ++k) clearRecord(k);
        return true;
    });
}

bool PageOps::swapPageWithNext(int P) {
    if (photos_.sdatasuu / 3 == P) {
        svc_.info(QStringLiteral("これが最後のページですので、この操作は無効です。"));
        return false;
    }
    // Slot by slot: for P = 2, records 4, 5 and 6 trade places with 7, 8 and 9.
    for (int slot = 1; slot <= 3; ++slot) {
        tsdata tmp;
        tsdata* a = photos_.sdata(3 * (P - 1) + slot);
        tsdata* b = photos_.sdata(3 * P + slot);
        copy_sdata(*a, tmp, svc_);
        copy_sdata(*b, *a, svc_);
        copy_sdata(tmp, *b, svc_);
    }
    return true;
}

void PageOps::deletePage(int p) {
    plat::guarded(11277, [&] {
        int N = photos_.sdatasuu;
        for (int k = 3 * p - 2; k <= 3 * p; ++k)
            if (hasPhoto(k) && isFiled(k)) removeFromNode(k, QStringLiteral("error #4433-2"));
        for (int k = 3 * p + 1; k <= N; ++k) copyRecord(k, k - 3);
        for (int k = N; k > N - 3; --k) photos_.sdata_free(k);
        N -= 3;
        photos_.sdatasuu = N;
        // The album keeps at least one page, so deleting the last one leaves a blank page in its
        // place.
        if (N == 0) growTo(3, false, nullptr);
        if (photos_.sdatasuu / 3 < photos_.currentsyasinpage) photos_.currentsyasinpage -= 1;
    });
}

void PageOps::deleteAllPages() {
    const int N = photos_.sdatasuu;
    // The names leave the tree while the records still exist; clear() below takes away what
    // removeFromNode needs.
    for (int k = 1; k <= N; ++k)
        if (hasPhoto(k) && isFiled(k)) removeFromNode(k, QStringLiteral("error #4993-2"));
    photos_.clear();
    growTo(3, false, nullptr);
    photos_.currentsyasinpage = 1;
}

QString PageOps::checkInsertPages(const QString& start, const QString& count) const {
    return plat::guarded(10332, [&] {
        int s = 0, c = 0;
        if (!d::tryStrToInt(start, s) || !d::tryStrToInt(count, c))
            return QStringLiteral("半角整数でない入力値があります。修正してください。");
        if (s <= 0 || c <= 0) return QStringLiteral("0以下の数字は受付けられません。");
        const int pages = photos_.sdatasuu / 3;
        // One page past the end is allowed and means appending.
        if (s > pages + 1)
            return QStringLiteral("この＜写真データ入力＞サブ画面のページ数は現在%1ページですので\r\"%2ページの前に・・・\"は受付られません。")
                .arg(pages)
                .arg(s);
        // Added in 64 bits, because a huge typed count could overflow an int and pass the limit.
        if (qint64(pages) + c > max_album_pages()) return fullMessage();
        return QString();
    });
}

bool PageOps::insertPages(int s, int c, QString* why) {
    return plat::guarded(11272, [&] {
        const int N = photos_.sdatasuu;
        if (!growTo(N + 3 * c, false, why)) return false;
        // With N = 9, s = 2 and c = 2, records 9 to 4 move to 15 to 10 and the new pages 2 and 3,
        // records 4 to 9, are cleared.
        for (int k = N; k >= 3 * s - 2; --k) copyRecord(k, k + 3 * c);
        for (int k = 3 * s - 2; k <= 3 * s - 3 + 3 * c; ++k) clearRecord(k);
        return true;
    });
}

QString PageOps::checkDeletePages(const QString& start, const QString& count) const {
    return plat::guarded(10331, [&] {
        int s = 0, c = 0;
        if (!d::tryStrToInt(start, s) || !d::tryStrToInt(count, c))
            return QStringLiteral("半角整数でない入力値があります。修正してください。");
        if (s <= 0 || c <= 0) return QStringLiteral("0以下の数字は受付けられません。");
        const int pages = photos_.sdatasuu / 3;
        // s + c - 1 is the last page to go: s = 3 and c = 2 need at least 4 pages.
        if (qint64(s) + c - 1 > pages)
            return QStringLiteral("この＜写真データ入力＞サブ画面のページ数は現在%1ページ\rしかありませんので、この設定は受付られません。")
                .arg(pages);
        return QString();
    });
}

void PageOps::deletePages(int s, int c) {
    plat::guarded(11273, [&] {
        int N = photos_.sdatasuu;
        for (int k = 3 * s - 2; k <= 3 * s - 3 + 3 * c; ++k)
            if (isFiled(k)) removeFromNode(k, QStringLiteral("error #4993-1"));
        // With N = 12, s = 2 and c = 2, records 10 to 12 move down to 4 to 6, then 12 to 7 are
        // freed and N becomes 6.
        for (int k = 3 * s - 2 + 3 * c; k <= N; ++k) copyRecord(k, k - 3 * c);
        for (int k = N; k > N - 3 * c; --k) photos_.sdata_free(k);
        N -= 3 * c;
        photos_.sdatasuu = N;
        if (N == 0) growTo(3, false, nullptr);
        // Several pages may vanish at once, so the page on display jumps to the last one instead
        // of stepping back. If all went, N is 0 here while the array already has its blank page,
        // and the result is page 1.
        if (N / 3 < photos_.currentsyasinpage) photos_.currentsyasinpage = std::max(1, photos_.sdatasuu / 3);
    });
}

QString PageOps::checkMultiPageMove(const QString& a, const QString& b, const QString& dd) const {
    return plat::guarded(11112, [&] {
        int A = 0, B = 0, D = 0;
        if (!d::tryStrToInt(a, A) || !d::tryStrToInt(b, B) || !d::tryStrToInt(dd, D))
            return QStringLiteral("入力エラー 半角整数でない所があります　");
        if (A <= 0 || B <= 0 || D <= 0) return QStringLiteral("入力エラー 0以下のページは受け付けません");
        if (B < A) return QStringLiteral("入力エラー 移動元最終ベージが最初のページより小");
        if (D < B)
            return QStringLiteral(
                "このメニューでは後ろへしかページ移動できません。\r前へページ移動したときは、それと同じ結果が得られ\rるように本メニューのページ入力値を変更の上、【OK】\rボタンをクリックして下さい。");
        const int pages = photos_.sdatasuu / 3;
        // D is the page the block goes in front of, so pages + 1 means behind the last page.
        if (D > pages + 1)
            return QStringLiteral("全ページ数は現在%1ですので、移動先ページの所は%2を越えて設定してはいけません。")
                .arg(pages)
                .arg(pages + 1);
        // D = B + 1 would leave the block where it is. Together with the limit above this also
        // keeps B within the album.
        if (D < B + 2)
            return QStringLiteral("移動先ページの所は%1～%2の範囲内の数字しか入力してはいけません。").arg(B + 2).arg(pages + 1);
        return QString();
    });
}

// Pages A to B are set aside, the pages up to D - 1 close the gap, and the block follows them. For
// A = 2, B = 3 and D = 6, records 10 to 15 move to 4 to 9 and the saved six go to 10 to 15. Folder
// lists stay as they are.
void PageOps::multiPageMove(int A, int B, int D) {
    const int k = 3 * (B - A + 1);
    std::vector<tsdata> tmp(k);
    for (int i = 0; i < k; ++i) copy_sdata(*photos_.sdata(3 * A - 2 + i), tmp[i], svc_);
    for (int src = 3 * B + 1; src <= 3 * D - 3; ++src) copyRecord(src, src - k);
    for (int i = 0; i < k; ++i) copy_sdata(tmp[i], *photos_.sdata(3 * D - 3 - k + 1 + i), svc_);
}

// page is written only when the number passes every test, so a failed check leaves the caller's
// value alone.
QString PageOps::checkPageJump(const QString& text, int* page) const {
    int a = 0;
    if (!d::tryStrToInt(text, a)) return QStringLiteral("入力エラー　半角整数ではありません。");
    if (a <= 0) return QStringLiteral("0 以下のページは受け付けません");
    if (a > 4000) return QStringLiteral("4000 を超えるページは受け付けません");
    if (a > max_album_pages())
        return QStringLiteral("写真は%1枚までしか登録できませんので、%2 を超えるページは受け付けません")
            .arg(PhotoArray::kCapacity)
            .arg(max_album_pages());
    if (page) *page = a;
    return QString();
}

bool PageOps::jumpToPage(int a, QString* why) {
    return plat::guarded(11304, [&] {
        // Jumping past the end creates the pages up to a, with the date of their records set to 0.
        // From 2 pages to page 5 that is records 7 to 15; a jump to an existing page adds none.
        if (!growTo(3 * a, true, why)) return false;
        photos_.currentsyasinpage = a;
        return true;
    });
}

bool PageOps::nextPage(QString* why) {
    const int P = photos_.currentsyasinpage;
    // On the last page this appends a new one. At the capacity limit it returns false and the page
    // on display stays.
    if (!growTo(3 * (P + 1), true, why)) return false;
    photos_.currentsyasinpage = P + 1;
    return true;
}

bool PageOps::priorPage() {
    if (photos_.currentsyasinpage <= 1) return false;
    photos_.currentsyasinpage -= 1;
    return true;
}

}  // namespace t4
