// Sample sheets laid out by the thumbnail grid itself, with grey boxes where the pictures go.
#include "thumbsheets.h"

#include "pageengine/engine.h"
#include "pageengine/pagetext.h"
#include "platform/cp932.h"
#include "views/deliverystate.h"
#include "sheet.h"
#include "views/thumbpages.h"

#include <cstdio>

namespace templategen {
namespace {

// Passes the page setup as text through viewer::checkk and keeps the layout that comes back. Four
// columns by three rows ask for twelve cells, as many as caption() has titles.
viewer::thumblayout sampleLayout(viewer::thumbkind kind) {
    viewer::thumbinput in;
    in.yousi = QStringLiteral("A4");
    in.tateyoko = QStringLiteral("横");
    in.upper = QStringLiteral("10.0");
    in.lower = QStringLiteral("5.0");
    in.left = QStringLiteral("15.0");
    in.right = QStringLiteral("5.0");
    in.spacex = in.spacey = QStringLiteral("10");
    in.cols = 4;
    in.rows = 3;
    in.items = {QStringLiteral("写真ファイル名"), QStringLiteral("写真タイトル")};
    viewer::thumbcheck r = viewer::checkk(in, kind);
    r.layout.itemnames = false;
    return r.layout;
}

// Caption line `line` of sample cell k (from 0).
QString caption(viewer::thumbkind kind, int k, int line) {
    // Indexed with k % 12, so a thirteenth cell would start again at the first title. If the list
    // changes length, the modulus must change with it.
    static const char16_t* const titles[] = {u"着工前", u"丁張設置", u"掘削状況", u"床掘完了", u"基礎砕石敷均し", u"基礎砕石転圧",
                                             u"基礎コンクリート打設", u"ブロック据付", u"裏込材投入", u"天端コンクリート",
                                             u"埋戻し状況", u"完成"};
    // Cell 0 gives D0000001.TIF and (1,2), cell 1 gives D0000002.JPG and (4,5). Any line after the
    // first gets the number pair.
    if (kind == viewer::thumbkind::drawing)
        return line == 0 ? QStringLiteral("D%1.%2").arg(k + 1, 7, 10, QLatin1Char('0')).arg(k % 2 ? QStringLiteral("JPG") : QStringLiteral("TIF"))
                         : QStringLiteral("(%1,%2)").arg(k * 3 + 1).arg(k * 3 + 2);
    switch (line) {
    case 0: return QStringLiteral("P%1.JPG").arg(k + 1, 7, 10, QLatin1Char('0'));
    case 1: return QString::fromUtf16(titles[k % 12]);
    case 2: return QStringLiteral("護岸工・コンクリートブロック工");
    default: return QStringLiteral("No.%1+10.0").arg(k + 1);
    }
}

// Builds the page with the real layout code, then swaps its pictures and texts for sample content.
// An empty result means the page could not be built; writeTemplateFile reports that and returns
// false.
QString sampleSheet(viewer::thumbkind kind) {
    viewer::deliverystate d;
    d.xmlindexcfunc.koujimeisyou = QStringLiteral("○○川護岸改修工事");
    pe::Engine e;
    if (!viewer::build_template_page(d, e, sampleLayout(kind))) return QString();
    pe::Page& pg = *e.store.page(1);
    const bool drawing = kind == viewer::thumbkind::drawing;
    // The picture places become grey boxes with a word in the middle; the page keeps no
    // picture without a file.
    const int cells = pg.gazou->nnsuu();
    for (int k = 1; k <= cells; ++k) {
        const pe::tgazou& g = *pg.gazou->nn(k);
        pe::trectangle* r = pg.rectangle->ll(5).append();
        r->x1mm = g.leftmm;
        r->y1mm = g.topmm;
        r->x2mm = g.leftmm + g.widthmm;
        r->y2mm = g.topmm + g.heightmm;
        r->wakuwidthmm = drawing ? 0.3 : 0.1;
        r->linecolor = drawing ? 0 : 0x808080;
        r->brushcolor = drawing ? 0xF4F4F4 : 0xE8DCD0;
        r->brushstyleno = 0;
        r->active = true;
        // The word goes to layer 6 because the captions on layer 5 are counted and numbered
        // further down.
        pe::tmoji* m = pg.moji->ll(6).append();
        m->leftmm = g.leftmm;
        m->widthmm = g.widthmm;
        m->fontsizemm = 5;
        // Centres the 5 mm text vertically: a place 45 mm high puts its top 20 mm below the upper
        // edge.
        m->topmm = g.topmm + (g.heightmm - 5) / 2;
        m->fontname = QStringLiteral("ＭＳ ゴシック");
        m->text = drawing ? QStringLiteral("参考図") : QStringLiteral("写　真");
        m->color = 0x909090;
        m->mode = 2;
        m->active = true;
    }
    // Must follow the loop, which reads the position of each box from these pictures.
    pg.gazou->clear();
    auto& labels = pg.moji->ll(5);
    const int per = labels.count() / cells;
    for (int n = 1; n <= labels.count(); ++n) labels.at(n)->text = caption(kind, (n - 1) / per, (n - 1) % per);
    if (pe::tmoji* no = pg.moji->element(9, 1)) no->text = QStringLiteral("1/3");
    return pe::make_string_from_byougagamen(e.store, 1) + QStringLiteral("$#&$dumystring");
}

}  // namespace

bool writeThumbnailSamples(const QString& folder) {
    bool ok = writeTemplateFile(folder, QStringLiteral("A4横-写_真_画_像のみその他.dvrt"), sampleSheet(viewer::thumbkind::photo));
    // The call stands before "&& ok" so that the second sheet is written even when the first one
    // failed.
    ok = writeTemplateFile(folder, QStringLiteral("A4横-参_考_図のみその他.dvrt"), sampleSheet(viewer::thumbkind::drawing)) && ok;
    return ok;
}

}  // namespace templategen
