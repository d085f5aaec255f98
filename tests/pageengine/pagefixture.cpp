/*
 * Builds the sample page shared by the page tests, lays it out, paints it and reads colours back
 * from the image. The steps work on one Engine: fillEveryKind sets the store, layout derives the
 * view from it, and render paints. colourAt converts millimetres with the view as it is at that
 * moment, so the layout must not change between rendering and sampling.
 */
#include "pagefixture.h"

#include <QDir>
#include <QPainter>

namespace pefixture {

// Elements are appended, so this expects an empty page; a second call would add a second set.
// Tests reach elements by fixed layer and number, such as the table as number 1 on layer 4, so
// moving one here breaks them.
void fillEveryKind(pe::Engine& e) {
    pe::PageStore& st = e.store;
    st.paperwidthmm = 210;
    st.paperheightmm = 297;
    st.leftmarginmm = st.topmarginmm = st.rightmarginmm = st.bottommarginmm = 10;
    st.initiallayer = 1;
    st.koutei_layer = 0;
    st.gazou_frontlayer = 5;
    pe::Page& pg = *st.current();

    pe::tline* l = pg.line->ll(1).append();
    l->startxmm = 20; l->startymm = 30; l->endxmm = 120; l->endymm = 30;
    l->color = 255; l->width = 0.5; l->jissen[1] = 4; l->kuuhaku[1] = 1;
    l->flagyajirusi[2] = true; l->yajirusino = 2; l->yalength = 5; l->yakakudo = 30;
    l->active = true;

    pe::tmoji* m = pg.moji->ll(2).append();
    m->leftmm = 20; m->topmm = 40; m->widthmm = 80; m->fontsizemm = 8;
    m->fontname = QStringLiteral("ＭＳ 明朝"); m->text = QStringLiteral("工事写真帳");
    m->color = 0; m->mode = 3; m->active = true;

    pe::tsyamoji* s = pg.syamoji->ll(2).append();
    s->leftmm = 140; s->topmm = 120; s->kakudo = 30; s->widthmm = 50; s->widthmmhyouji = 50;
    s->fontname = QStringLiteral("ＭＳ ゴシック"); s->fontsizemm = 6; s->text = QStringLiteral("斜め文字");
    s->color = 0xFF0000; s->styleno = 2; s->active = true;

    pe::ttagyoumoji* t = pg.tagyoumoji->ll(3).append();
    t->x1mm = 20; t->y1mm = 200; t->x2mm = 90; t->y2mm = 240;
    // Two RTF lines, both closed by the joint $$%%&&, the last one included.
    t->mojiretu = QStringLiteral("{\\rtf1 一行目}$$%%&&{\\rtf1 二行目}$$%%&&");
    t->flagunderline = true; t->jissen[1] = 2; t->kuuhaku[1] = 1; t->linewidthmm = 0.2;
    t->spacemm = 6; t->spacemm2 = 1.5; t->stdfontsizeindex = 3; t->underlinecolor = 8421504;
    t->pointerxmm = -9999999; t->pointerymm = -9999999; t->wakuwidthmm = 0.3;
    t->flagshowhaikei = true; t->haikeicolor = 0xCCFFFF; t->flagshowwaku = true; t->wakucolor = 0; t->active = true;

    pe::trectangle* r = pg.rectangle->ll(1).append();
    r->x1mm = 20; r->y1mm = 60; r->x2mm = 80; r->y2mm = 100; r->wakuwidthmm = 0.5; r->marumi = 5;
    r->linecolor = 0; r->brushcolor = 0x00FF00; r->brushstyleno = 4; r->hattisenhabamm = 0.2; r->hattipitchmm = 5;
    r->active = true;

    pe::tellipse* el = pg.ellipse->ll(1).append();
    el->x1mm = 100; el->y1mm = 60; el->x2mm = 160; el->y2mm = 100; el->wakuwidthmm = 0.5;
    el->linecolor = 0xFF0000; el->brushcolor = 0x00FFFF; el->brushstyleno = 0; el->active = true;

    pe::thyou* h = pg.hyou->ll(4).append();
    h->x1mm = 20; h->y1mm = 120; h->x2mm = 120; h->y2mm = 160; h->gyousuu = 3; h->retusuu = 2;
    // Column widths are shares of the whole, 0.3 + 0.7 = 1, as are the row heights below, 0.5 +
    // 0.25 + 0.25. The number of entries has to agree with retusuu = 2 and gyousuu = 3.
    h->rcolwidths = QStringLiteral(" 0.3000$#& 0.7000$#&");
    h->rrowheights = QStringLiteral(" 0.5000$#& 0.2500$#& 0.2500$#&");
    h->totalwidths = 300; h->totalheights = 120; h->wakumm = 0.5; h->senmm = 0.2; h->mojisizemm = 5;
    h->fontname = QStringLiteral("ＭＳ 明朝");
    // Cells run row by row, closed by $%#: 3 × 2 = 6 entries, where the fourth is empty and still
    // needs its separator.
    h->mojigun = QStringLiteral("工種$%#舗装工$%#種別$%#$%#細別$%#A$%#");
    h->active = true;

    pe::tgazou* g = pg.gazou->append();
    g->leftmm = 130; g->topmm = 200; g->widthmm = 60; g->heightmm = 45; g->ratio = 0.75;
    g->filename = QStringLiteral("/data/photo/pic/P0000001.JPG");
    g->flagwaku = true; g->flagmotosyasin = true; g->kaitenindex = 1; g->brightness = -20; g->haritukejun = 2;
    g->rleft = 10; g->rtop = 20; g->rright = 990; g->rbottom = 980; g->mediabangou = 0x808080;
    g->active = true;
}

void layout(pe::Engine& e, int w, int h) {
    // The zoom must be off before the layout, otherwise the page would be fitted to the zoom
    // window.
    e.store.kakudaiflag = 0;
    e.view.makeup_form(e.store, w, h);
}

QImage render(pe::Engine& e) {
    pe::RenderHooks hooks;
    // Stands in for loading the picture, so the file named in the element need not exist. A QRect
    // built from two points includes both, so pixel b is painted too.
    hooks.gazou = [](QPainter& p, const pe::DrawContext& dc, const pe::tgazou& g, int) {
        const QPoint a = dc.px(g.leftmm, g.topmm), b = dc.px(g.leftmm + g.widthmm, g.topmm + g.heightmm);
        p.fillRect(QRect(a, b), pe::wincolor(g.mediabangou));
    };
    return pe::render_page_image(e, hooks);
}

QString writePng(const QImage& img, const QString& folder, const QString& name) {
    QString dir = qEnvironmentVariable("PAGEENGINE_PNG_DIR");
    if (dir.isEmpty()) dir = folder;
    // QImage::save does not create folders, so the missing ones are made first.
    QDir().mkpath(dir);
    const QString path = dir + QLatin1Char('/') + name;
    img.save(path, "PNG");
    return path;
}

QColor colourAt(const pe::Engine& e, const QImage& img, double xmm, double ymm) {
    const QPoint p = e.view.mmToPixel(xmm, ymm);
    // Outside the image pixelColor returns an invalid colour, which matches no expected one.
    return img.pixelColor(p);
}

}  // namespace pefixture
