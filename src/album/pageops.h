// Page operations of the album: insert, delete, swap and move photos and pages, page jumps and
// the slot-to-slot drag. They work on the photo array and keep the node photo lists in step.
// No widgets here: the photo input screen asks the questions and redraws afterwards.
#pragma once

#include <QString>

namespace t4 {

class AlbumTree;
class PhotoArray;
struct LedgerServices;
class tsdata;

// Highest page the photo array can hold (three records a page).
int max_album_pages();

class PageOps {
public:
    PageOps(PhotoArray& photos, AlbumTree& tree, const LedgerServices& svc)
        : photos_(photos), tree_(tree), svc_(svc) {}

    // Whether record n holds a photo.
    bool hasPhoto(int n) const;
    // Whether record n is filed under a node (node index 1 or more).
    bool isFiled(int n) const;

    // 写真挿入 at record r. False (message in *why) when the album is full.
    bool insertPhoto(int r, QString* why = nullptr);
    // 写真削除 of record r.
    void deletePhoto(int r);
    // 写真上下入替え of r and r + 1; false (message shown) on the album's last record. True when
    // a node list was reordered.
    bool swapPhoto(int r, bool* listChanged = nullptr);
    // Completes 写真移動: record r goes to position t, the records between shift by one.
    void movePhoto(int r, int t);
    // １ページ挿入 before page p.
    bool insertPage(int p, QString* why = nullptr);
    // １ページ移動: swaps page P with page P + 1; false (message shown) on the last page.
    bool swapPageWithNext(int P);
    // １ページ削除 of page p.
    void deletePage(int p);
    // 全ページ削除 (after the two questions).
    void deleteAllPages();

    // 複数ページ挿入: checks of the dialog (empty when they pass), then the insert.
    QString checkInsertPages(const QString& start, const QString& count) const;
    bool insertPages(int s, int c, QString* why = nullptr);
    // 複数ページ削除.
    QString checkDeletePages(const QString& start, const QString& count) const;
    void deletePages(int s, int c);
    // 複数ページ移動: checks A, B and D in order; empty when they pass.
    QString checkMultiPageMove(const QString& a, const QString& b, const QString& d) const;
    void multiPageMove(int A, int B, int D);

    // Page jump: the check of the dialog (empty when the page is accepted), then the jump,
    // growing the album with empty records when needed.
    QString checkPageJump(const QString& text, int* page) const;
    bool jumpToPage(int a, QString* why = nullptr);
    // Next page: grows the album by one page on the last page. False when full.
    bool nextPage(QString* why = nullptr);
    bool priorPage();

    // Drag of a slot picture onto another slot of the shown page: record r goes to d.
    void dragSlot(int r, int d) { movePhoto(r, d); }

private:
    // Appends records up to n, each empty with shooting date zero.
    bool growTo(int n, bool dateZero, QString* why);
    void clearRecord(int n);
    void copyRecord(int from, int to);
    void removeFromNode(int n, const QString& error);

    PhotoArray& photos_;
    AlbumTree& tree_;
    const LedgerServices& svc_;
};

}  // namespace t4
