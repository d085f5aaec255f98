/*
 * Keeps the containers of the current drawing's pages in a fixed vector indexed by page number. A
 * page goes from empty to prepared in prepare_1_page and back in clearbyougayouso_sub; page()
 * hands out prepared pages and gives null for the rest, so callers must test the result.
 */
#include "pageengine/pagestore.h"

#include "platform/errorchain.h"

namespace pe {

PageStore::PageStore() : pages_(kMaxPages + 1) {}

Page* PageStore::page(int pageno) const {
    if (pageno < 1 || pageno > kMaxPages) return nullptr;
    Page* p = const_cast<Page*>(&pages_[static_cast<size_t>(pageno)]);
    // prepare_1_page creates the eight containers together, so line alone tells whether the page
    // is prepared. Creating or freeing them separately would break this test.
    return p->line ? p : nullptr;
}

bool PageStore::prepared(int pageno) const { return page(pageno) != nullptr; }

void PageStore::prepare_1_page(int pageno) {
    if (pageno < 1 || pageno > kMaxPages)
        plat::fail(QStringLiteral("ページ数が上限(%1ページ)を超えます。").arg(kMaxPages));
    clearbyougayouso_sub(pageno);
    Page& p = pages_[static_cast<size_t>(pageno)];
    p.line = std::make_unique<tlinePage>();
    p.moji = std::make_unique<tmojiPage>();
    p.syamoji = std::make_unique<tsyamojiPage>();
    p.tagyoumoji = std::make_unique<ttagyoumojiPage>();
    p.rectangle = std::make_unique<trectanglePage>();
    p.ellipse = std::make_unique<tellipsePage>();
    p.hyou = std::make_unique<thyouPage>();
    p.gazou = std::make_unique<tgazoupage>();
}

void PageStore::clearbyougayouso_sub(int pageno) {
    if (pageno < 1 || pageno > kMaxPages) return;
    pages_[static_cast<size_t>(pageno)] = Page{};
}

void PageStore::swap_pages(int a, int b) {
    if (a < 1 || a > kMaxPages || b < 1 || b > kMaxPages) return;
    std::swap(pages_[static_cast<size_t>(a)], pages_[static_cast<size_t>(b)]);
}

void PageStore::clearbyougayouso(int /*entryno*/) {
    for (int p = 1; p <= pagecount && p <= kMaxPages; ++p) clearbyougayouso_sub(p);
}

}  // namespace pe
