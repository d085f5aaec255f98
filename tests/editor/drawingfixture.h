// Drawings for the editor's file tests: pages with one element of every kind, values with more
// decimals than the file keeps.
#pragma once

#include "pageengine/engine.h"
#include "pageengine/message.h"

#include <QStringList>

namespace edfixture {

// Collects the page engine's messages while it lives.
class Messages {
public:
    // The lambda holds this, so the object must stay where it was built: after a copy or move the
    // sink would still write into the first object.
    Messages() { old_ = pe::setMessageSink([this](const QString& t) { list << t; }); }
    // Puts back the sink found at construction. Nested collectors must therefore end in reverse
    // order of creation, or a sink whose object is gone would come back into force.
    ~Messages() { pe::setMessageSink(old_); }
    QStringList list;

private:
    pe::MessageSink old_;
};

// Fills page pg (prepared here) with one element of every kind on layer `layer`; `seed` moves
// the coordinates so that pages differ.
inline void fillPage(pe::PageStore& st, int pg, int layer, double seed) {
    st.prepare_1_page(pg);
    pe::Page& p = *st.page(pg);
    pe::tline& l = *p.line->ll(layer).append();
    l.startxmm = 12.345 + seed; l.startymm = 6.789; l.endxmm = 100.04; l.endymm = 50.06;
    l.color = 255; l.width = 0.35; l.jissen = {0, 3, 1.5, 0}; l.kuuhaku = {0, 1, 0.5, 0};
    l.flagyajirusi = {false, false, true}; l.yajirusino = 2; l.yalength = 3.5; l.yakakudo = 30;
    l.active = true;
    pe::tline& gone = *p.line->ll(layer).append();  // deleted: not written
    // x runs from 1 to 2, so the active flag left unset is what keeps this line out of the file.
    gone.startxmm = 1; gone.endxmm = 2;
    pe::tline& dot = *p.line->ll(layer).append();  // no length: not written
    // Here active is set, so the zero length alone decides.
    dot.startxmm = dot.endxmm = 5; dot.startymm = dot.endymm = 5; dot.active = true;

    pe::tmoji& m = *p.moji->ll(layer).append();
    m.leftmm = 20.06; m.topmm = 30.04 + seed; m.widthmm = 40; m.fontsizemm = 3.9;
    m.fontname = QStringLiteral("ＭＳ 明朝"); m.text = QStringLiteral("工程表 ～① テスト");
    m.color = 0x123456; m.mode = 3; m.styleno = 2; m.juni = 7; m.flagunderline = true; m.active = true;

    pe::tsyamoji& s = *p.syamoji->ll(layer).append();
    s.leftmm = 50; s.topmm = 60; s.kakudo = 30.25; s.widthmm = 25; s.widthmmhyouji = 24.5;
    s.fontname = QStringLiteral("ＭＳ ゴシック"); s.fontsizemm = 3.5; s.text = QStringLiteral("斜め");
    s.color = 0xFF; s.styleno = 1; s.active = true;

    pe::ttagyoumoji& t = *p.tagyoumoji->ll(layer).append();
    t.x1mm = 10; t.y1mm = 100; t.x2mm = 90; t.y2mm = 140 + seed;
    t.mojiretu = QStringLiteral("{\\rtf1 一行目}$$%%&&二行目$$%%&&");
    t.flagunderline = true; t.jissen = {0, 1, 2, 3}; t.kuuhaku = {0, 0.5, 0.25, 0.75};
    t.linewidthmm = 0.1; t.spacemm = 5; t.spacemm2 = 1.5; t.stdfontsizeindex = 4; t.underlinecolor = 0x999999;
    t.pointerxmm = -9999999; t.pointerymm = -9999999; t.flagshowhaikei = true; t.haikeicolor = 0xAAFFFF;
    t.flagshowwaku = false; t.wakucolor = 0; t.wakuwidthmm = 0.3; t.active = true;

    pe::trectangle& r = *p.rectangle->ll(layer).append();
    r.x1mm = 5; r.y1mm = 150; r.x2mm = 55; r.y2mm = 180; r.wakuwidthmm = 0.5; r.marumi = 2;
    r.linecolor = 1; r.brushcolor = 0xBBFFFF; r.brushstyleno = 3; r.hattisenhabamm = 0.05; r.hattipitchmm = 2;
    r.active = true;

    pe::tellipse& e = *p.ellipse->ll(layer).append();
    e.x1mm = 60; e.y1mm = 150; e.x2mm = 100; e.y2mm = 170; e.wakuwidthmm = 0.25; e.linecolor = 2;
    e.brushcolor = 3; e.brushstyleno = 1; e.hattisenhabamm = 0.1; e.hattipitchmm = 1; e.active = true;

    pe::thyou& h = *p.hyou->ll(layer).append();
    h.x1mm = 10; h.y1mm = 200; h.x2mm = 110; h.y2mm = 240; h.gyousuu = 2; h.retusuu = 2;
    // Two entries for two columns and two for two rows, each closed by $#& and each a share of the
    // whole: 0.5 + 0.5 = 1.
    h.rcolwidths = QStringLiteral(" 0.5000$#& 0.5000$#&"); h.rrowheights = QStringLiteral(" 0.5000$#& 0.5000$#&");
    // The totals use another scale than the box: it is 110 - 10 = 100 mm wide, while totalwidths
    // is 200.
    h.totalwidths = 200; h.totalheights = 80; h.wakumm = 0.5; h.senmm = 0.25; h.mojisizemm = 3;
    // Four cells for 2 rows by 2 columns, each closed by $%#, the last one too.
    h.fontname = QStringLiteral("ＭＳ 明朝"); h.mojigun = QStringLiteral("a$%#b$%#c$%#d$%#"); h.active = true;

    // Pictures are appended to the page itself, so `layer` has no bearing on them.
    pe::tgazou& g = *p.gazou->append();
    g.leftmm = 120; g.topmm = 20; g.widthmm = 60; g.heightmm = 45; g.ratio = 0.75;
    g.filename = QStringLiteral("/nonexistent/写真1.jpg"); g.flaghizuke = true; g.flagwaku = true;
    g.flagmotosyasin = true; g.kaitenindex = 1; g.brightness = -20; g.haritukejun = 3;
    // The four cut numbers all differ, so two swapped sides would show up in a comparison.
    g.rleft = 100; g.rtop = 50; g.rright = 900; g.rbottom = 950; g.mediabangou = 2; g.active = true;
}

// A drawing of `pages` pages, A4 portrait.
inline void fillDrawing(pe::PageStore& st, int pages) {
    st.paperwidthmm = 210; st.paperheightmm = 297;
    st.leftmarginmm = 10; st.topmarginmm = 10; st.rightmarginmm = 10; st.bottommarginmm = 10;
    st.initiallayer = 7; st.koutei_layer = 3; st.gazou_frontlayer = 5;
    // Must come before the loop: fillPage appends, so elements left from an earlier drawing would
    // be counted together with the new ones.
    st.clearbyougayouso();
    st.pagecount = pages;
    st.currentpage = 1;
    // Odd pages go to layer 2 and even pages to layer 1. Page 3 gets layer 2 and seed 0.3, so its
    // first line starts at x = 12.645.
    for (int pg = 1; pg <= pages; ++pg) fillPage(st, pg, 1 + (pg % 2), pg * 0.1);
}

}  // namespace edfixture
