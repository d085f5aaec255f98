/*
 * Collects the elements of one page and turns them into the single line of a template file. Texts,
 * lines and rectangles are kept by layer and number; the caller either gives a free number or gets
 * the lowest free one, while pictures count in the order of the calls. templateLine() appends them
 * to a fresh page, where the place in the layer is the number, so gaps get fillers, and
 * writeTemplateFile() stores the result. On a layer that mixes both ways, fixed numbers must be
 * set first, or an automatic one may already hold them.
 */
#include "sheet.h"

#include "pageengine/pagetext.h"
#include "platform/cp932.h"
#include "platform/errorchain.h"

#include <cstdio>

namespace templategen {

void Sheet::text(int layer, int no, const MojiSpec& m) {
    if (moji_[layer].count(no)) plat::fail(QStringLiteral("text %1/%2 twice").arg(layer).arg(no));
    moji_[layer][no] = m;
}

int Sheet::label(int layer, const MojiSpec& m) {
    // The search fills gaps: with 1 and 3 taken, the label becomes number 2.
    int no = 1;
    while (moji_[layer].count(no)) ++no;
    moji_[layer][no] = m;
    return no;
}

void Sheet::line(int layer, int no, const LineSpec& l) {
    if (lines_[layer].count(no)) plat::fail(QStringLiteral("line %1/%2 twice").arg(layer).arg(no));
    lines_[layer][no] = l;
}

int Sheet::addline(int layer, const LineSpec& l) {
    int no = 1;
    while (lines_[layer].count(no)) ++no;
    lines_[layer][no] = l;
    return no;
}

void Sheet::rect(int layer, int no, const RectSpec& r) {
    if (rects_[layer].count(no)) plat::fail(QStringLiteral("rectangle %1/%2 twice").arg(layer).arg(no));
    rects_[layer][no] = r;
}

int Sheet::addrect(int layer, const RectSpec& r) {
    int no = 1;
    while (rects_[layer].count(no)) ++no;
    rects_[layer][no] = r;
    return no;
}

int Sheet::image(const ImageSpec& i) {
    images_.push_back(i);
    return static_cast<int>(images_.size());
}

QString Sheet::templateLine() {
    // The engine lives only for this call and the collected elements are only read, so calling
    // again gives the same page.
    pe::Engine engine;
    pe::PageStore& st = engine.store;
    st.paperwidthmm = paperw_;
    st.paperheightmm = paperh_;
    st.pagecount = 1;
    st.currentpage = 1;
    st.prepare_1_page(1);
    pe::Page* page = st.page(1);
    for (auto& [layer, entries] : moji_) {
        // Elements are appended up to the highest number used. With texts 1 and 4 on a layer, 2
        // and 3 are added as empty texts, or the last one would become number 2.
        const int top = entries.empty() ? 0 : entries.rbegin()->first;
        for (int no = 1; no <= top; ++no) {
            pe::tmoji* e = page->moji->ll(layer).append();
            const auto it = entries.find(no);
            const MojiSpec m = it == entries.end() ? MojiSpec{0, 0, 1, 1, QString()} : it->second;
            e->leftmm = m.x;
            e->topmm = m.y;
            e->widthmm = m.w;
            e->fontsizemm = m.size;
            e->fontname = m.font;
            e->text = m.text;
            e->mode = m.mode;
            e->styleno = m.style;
            e->color = m.color;
            e->active = true;
        }
    }
    for (auto& [layer, entries] : lines_) {
        const int top = entries.empty() ? 0 : entries.rbegin()->first;
        for (int no = 1; no <= top; ++no) {
            pe::tline* e = page->line->ll(layer).append();
            const auto it = entries.find(no);
            // A filler is a white hairline in the page's corner.
            const LineSpec l = it == entries.end() ? LineSpec{0, 0, 0.1, 0, 0.01} : it->second;
            e->startxmm = l.x1;
            e->startymm = l.y1;
            e->endxmm = l.x2;
            e->endymm = l.y2;
            e->width = l.width;
            e->color = it == entries.end() ? 0xFFFFFF : l.color;
            e->jissen[1] = 100;
            e->yajirusino = 1;
            e->active = true;
        }
    }
    for (auto& [layer, entries] : rects_) {
        const int top = entries.empty() ? 0 : entries.rbegin()->first;
        for (int no = 1; no <= top; ++no) {
            pe::trectangle* e = page->rectangle->ll(layer).append();
            const auto it = entries.find(no);
            // A filler has no frame and no fill (width 0).
            const RectSpec r = it == entries.end() ? RectSpec{0, 0, 0.1, 0.1, 0, 0, 0, 1} : it->second;
            e->x1mm = r.x1;
            e->y1mm = r.y1;
            e->x2mm = r.x2;
            e->y2mm = r.y2;
            e->wakuwidthmm = r.width;
            e->linecolor = r.linecolor;
            e->brushcolor = r.brushcolor;
            e->brushstyleno = r.brushstyle;
            e->active = true;  // inactive ones are not written, which would renumber the layer
        }
    }
    for (const ImageSpec& i : images_) {
        pe::tgazou* e = page->gazou->append();
        // A null result means that the page takes no further picture.
        if (!e) plat::fail(QStringLiteral("too many pictures"));
        e->leftmm = i.x;
        e->topmm = i.y;
        e->widthmm = i.w;
        e->heightmm = i.h;
        // A picture without width gets the ratio 0 instead of a division by zero.
        e->ratio = i.w > 0 ? i.h / i.w : 0;
        e->filename = i.filename;
        e->flagwaku = i.waku;
        e->active = true;
    }
    return pe::make_string_from_byougagamen(st, 1) + QStringLiteral("$#&$dumystring");
}

bool writeTemplateFile(const QString& folder, const QString& name, const QString& line) {
    // This first text is the one printed for an empty line, because the write is then skipped.
    QString err = QStringLiteral("empty template");
    if (line.isEmpty() || !plat::writeCp932Lines(folder + QLatin1Char('/') + name, {line}, &err)) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(name), qPrintable(err));
        return false;
    }
    return true;
}

}  // namespace templategen
