/*
 * Loads a page text into an engine of its own, cuts it down to lines and one-line texts, and
 * paints page 1 of the result onto an image. load_template makes page 1 current, runs the load
 * through make_byougagamen_from_stringx and then sets the scale and origin. redrawx later hands
 * that scale and origin to the engine through syncView, so a template has to be loaded before
 * drawing gives a useful picture.
 */
#include "views/previewbuffer.h"

#include "common/userdialogs.h"
#include "pageengine/message.h"
#include "pageengine/pagetext.h"
#include "pageengine/painter.h"
#include "platform/linereader.h"
#include "platform/pathutil.h"
#include "views/templatepage.h"
#include "views/xmlframe.h"

#include <QPainter>
#include <cmath>

namespace viewer {
namespace {

template <class PageT>
void reportLayers(PageT* kind, const QString& message) {
    // A page may hold no object for a kind; null counts as empty and shows nothing.
    if (!kind) return;
    for (int k = 1; k <= pe::kLayerCount; ++k)
        if (kind->ll(k).count() != 0) pe::showMessage(message);
}

}  // namespace

previewbuffer::previewbuffer() { engine_.settings.buildmode = 0; }

void previewbuffer::clearbyougayouso_subx(int pageno) {
    if (engine_.store.page(pageno)) engine_.store.clearbyougayouso_sub(pageno);
}

void previewbuffer::prepare_1_pagex(int pageno) { engine_.store.prepare_1_page(pageno); }

void previewbuffer::clearbyougayousox(int) {
    for (int p = 1; p <= pagecountx; ++p) clearbyougayouso_subx(p);
}

// Empty text also returns true: the page is then blank but already prepared, and only the message
// tells the difference.
bool previewbuffer::make_byougagamen_from_stringx(bool, const QString& astring) {
    pe::PageStore& st = engine_.store;
    const int page = currentpagex;
    clearbyougayouso_subx(page);
    prepare_1_pagex(page);
    if (astring.isEmpty()) {
        pe::showMessage(QStringLiteral("error #2256"));
        return true;
    }
    // The buffer keeps its own page setup: the reader's setup changes stay in this engine.
    st.currentpage = page;
    pe::make_byougagamen_from_string(engine_, false, astring);
    pe::Page* pg = st.page(page);
    reportLayers(pg->syamoji.get(), QStringLiteral("error#4321-1"));
    reportLayers(pg->tagyoumoji.get(), QStringLiteral("error#4321-2"));
    reportLayers(pg->rectangle.get(), QStringLiteral("error#4321-3"));
    reportLayers(pg->ellipse.get(), QStringLiteral("error#4321-4"));
    reportLayers(pg->hyou.get(), QStringLiteral("error#4321-5"));
    if (pg->gazou && pg->gazou->nnsuu() != 0) pe::showMessage(QStringLiteral("error#4321-6"));
    // Only lines and one-line texts belong to the buffer.
    pe::Page reduced;
    // Lines and texts are moved out before the page is cleared, or they would go with the other
    // kinds. pg is fetched again afterwards because clearing and preparing may replace the page it
    // pointed to.
    reduced.line = std::move(pg->line);
    reduced.moji = std::move(pg->moji);
    st.clearbyougayouso_sub(page);
    st.prepare_1_page(page);
    pg = st.page(page);
    pg->line = std::move(reduced.line);
    pg->moji = std::move(reduced.moji);
    return true;
}

void previewbuffer::syncView() {
    engine_.view.bpixelpermm = pixelpermmx;
    engine_.view.originxmm = leftmmx;
    engine_.view.originymm = topmmx;
}

// With 5 pixels per mm and leftmmx = 10, xx = 30 gives (30 - 10) * 5 = 100.
QPoint previewbuffer::convertmmtopixelx(int, double xx, double yy) const {
    return QPoint(int(std::nearbyint((xx - leftmmx) * pixelpermmx)), int(std::nearbyint((yy - topmmx) * pixelpermmx)));
}

void previewbuffer::redrawx(QImage& imagex) {
    imagex.fill(Qt::white);
    pe::Page* pg = engine_.store.page(1);
    if (!pg || !pg->line || !pg->moji) return;
    syncView();
    engine_.view.width = imagex.width();
    engine_.view.height = imagex.height();
    QPainter p(&imagex);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    pe::DrawContext dc;
    dc.engine = &engine_;
    dc.view = 0;
    dc.pageImage = true;
    dc.ppi = engine_.settings.screenppi;
    // Layers are painted in ascending order, so a higher layer covers a lower one, and within a
    // layer texts lie over lines.
    for (int k = 1; k <= pe::kLayerCount; ++k) {
        const auto& lines = pg->line->ll(k);
        for (int n = 1; n <= lines.count(); ++n) {
            const pe::tline* l = lines.at(n);
            if (l->active) pe::draw_tline(p, dc, *l, l->color);
        }
        const auto& texts = pg->moji->ll(k);
        for (int n = 1; n <= texts.count(); ++n) {
            const pe::tmoji* m = texts.at(n);
            if (m->active) pe::draw_moji(p, dc, *m, m->color, pe::kClAqua);
        }
    }
}

void previewbuffer::load_template(const QString& programfolder, int imageheight) {
    currentpagex = 0;
    pagecountx = 0;
    clearbyougayousox(0);
    // The reader fills page currentpagex, so it must be 1 during the load; it goes back to 0 at
    // the end.
    currentpagex = 1;
    pagecountx = 1;
    const QString line =
        plat::readCp932FirstLine(plat::joinPath(template_folder(programfolder), QStringLiteral("A4横-追加.dvrt")));
    // Without the marker pagetext stays empty, so "error #9977" is followed by "error #2256" from
    // the reader.
    const qsizetype at = line.indexOf(QStringLiteral("$#&$"));
    QString pagetext;
    if (at < 0)
        t4::program_dialogs().information(QStringLiteral("error #9977"));
    else
        pagetext = line.left(at);
    make_byougagamen_from_stringx(true, pagetext);
    // 210 mm is the height of a landscape A4 sheet: an image 1050 pixels high gives 5 pixels per
    // mm.
    pixelpermmx = imageheight / 210.0;
    leftmmx = topmmx = 0;
    currentpagex = 0;
}

}  // namespace viewer
