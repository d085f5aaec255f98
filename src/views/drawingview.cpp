/*
 * Turns the drawing records of one kind into filled template pages. prepare_drawing empties the
 * page store, starts page 1 and hands over to set_data_for_drawing, which fills the common data
 * there and starts a further page for each group of drawings. Text goes to elements addressed by
 * page, layer and number, so the offsets here have to match the templates named by the same layout
 * spec. The total page count is known only at the end, so headings and page numbers are written
 * last.
 */
#include "views/drawingview.h"

#include "common/userdialogs.h"
#include "platform/pathutil.h"
#include "views/templatepage.h"
#include "views/xmlframe.h"

namespace viewer {

drawinglayoutspec drawing_layout_spec(drawinglayout layout) {
    if (layout == drawinglayout::A3yoko10)
        return {QStringLiteral("A3横-drawing_P1.XML.dvrt"), QStringLiteral("A3横-drawing_P1.XML.dvrt"),
                QStringLiteral("A3横-drawing_P2A.XML.dvrt"), 10, 20, 7};
    return {QStringLiteral("A4縦-drawing_P1.XML.dvrt"), QStringLiteral("A4縦-drawing_P1.XMLcommenttuki.dvrt"),
            QStringLiteral("A4縦-drawing_P25.XML.dvrt"), 5, 18, 2};
}

namespace {

// Pairs (value, description) as "value/description", pairs joined by "、".
QString pairs(const QStringList& list) {
    // The loop stops before an unpaired last entry: {a, b, c, d} gives "a/b、c/d", and an empty
    // list gives an empty string.
    QStringList out;
    for (qsizetype i = 0; i + 1 < list.size(); i += 2) out << list[i] + QLatin1Char('/') + list[i + 1];
    return out.join(QStringLiteral("、"));
}

template <class T>
QString joined(const std::vector<T>& list, QString T::*field, const QString& joint) {
    QStringList out;
    for (const T& e : list) out << e.*field;
    return out.join(joint);
}

// Writes one drawing into the block that starts at element s of layer 7. A lines call takes as
// many offsets as its count, so the last one, 40 with count 5, ends at 44, just inside
// kDrawingBlockElements.
void fillBlock(pe::PageStore& st, int page, int s, const tddata& d) {
    const auto text = [&](int k, const QString& v) { set_moji_text(st, page, 7, s + k, v); };
    const auto lines = [&](int k, int count, const QString& v) { set_moji_lines(st, page, 7, s + k, count, 16, v); };
    text(0, d.zumenmei);
    text(1, d.zumenfilemei);
    text(2, d.sakuseisyamei);
    lines(3, 2, d.zumenfilesakuseisoftwaremei);
    text(5, d.syakudo);
    text(6, d.zumenbangou);
    text(7, d.taisyoukousyu_suuti);
    text(8, d.SXFversion);
    text(9, d.SAFfilename);
    text(10, QString::number(d.rasterfilesuu()));
    // Clears the three raster slots first, so that no template text stays in a slot without a
    // name. Up to three names get a slot each; four or more are joined by "," and share the same
    // three.
    for (int k = 11; k <= 13; ++k) text(k, QString());
    if (d.rasterfilesuu() <= 3) {
        for (int i = 0; i < d.rasterfilesuu(); ++i) text(11 + i, d.rasterfilemei[i]);
    } else {
        lines(11, 3, d.rasterfilemei.join(QLatin1Char(',')));
    }
    text(14, d.tuikazumensyurui_ryakugo);
    lines(15, 2, d.tuikazumensyurui_gaiyou);
    text(17, d.kakunousubfolder);
    text(18, d.sokutikei);
    text(19, joined(d.keidoido, &tkeidoido::ido, QStringLiteral(",")));
    text(21, joined(d.keidoido, &tkeidoido::keido, QStringLiteral(",")));
    text(23, joined(d.zahyou, &tzahyou::zahyouno, QStringLiteral(",")));
    text(24, joined(d.zahyou, &tzahyou::xzahyou, QStringLiteral(",")));
    text(26, joined(d.zahyou, &tzahyou::yzahyou, QStringLiteral(",")));
    lines(28, 2, joined(d.sinkilayer, &tsinkilayer::ryakugo, QStringLiteral("、")));
    lines(30, 2, joined(d.sinkilayer, &tsinkilayer::gaiyou, QStringLiteral("、")));
    lines(32, 4, d.jyutyuusyasetumeibun);
    lines(36, 4, d.hattyuusyasetumeibun);
    lines(40, 5, d.yobi);
}

}  // namespace

void make_newpage_for_drawing(pe::Engine& engine, const QString& templatefolder, drawinglayout layout,
                              bool pagewindowvisible) {
    const drawinglayoutspec spec = drawing_layout_spec(layout);
    // The number of the page about to be started. From page 2 on pagewindowvisible has no effect,
    // so set_data_for_drawing can leave it at its default.
    const int page = engine.store.currentpage + 1;
    const QString name =
        page == 1 ? (pagewindowvisible ? spec.firsttemplate : spec.firsttemplatecomment) : spec.nexttemplate;
    new_template_page(engine, plat::joinPath(templatefolder, name));
}

void set_data_for_drawing(pe::Engine& engine, const QString& templatefolder, drawinglayout layout,
                          const txmldrawingfunc& d, int noo, const QString& projectname) {
    if (!txmldrawingfunc::valid(noo)) return;
    const drawinglayoutspec spec = drawing_layout_spec(layout);
    pe::PageStore& st = engine.store;
    const tdddata& kind = d.ddata[size_t(noo)];
    if (st.pagecount >= 1) {
        set_moji_text(st, 1, 8, 2, kind.tekiyouyouryoukijun);
        set_moji_lines(st, 1, 8, 3, 2, 90, kind.taisyoukousyu);
        set_moji_lines(st, 1, 8, 5, 4, 90, pairs(kind.tuikakousyu));
        set_moji_lines(st, 1, 8, 9, 4, 90, pairs(kind.tuikasubfolder));
    }
    const int count = static_cast<int>(kind.nn.size());
    for (int i = 0; i < count; ++i) {
        // True for record 0 as well, so drawings begin on a new page and not on page 1. The limit
        // is tested before a page is made; reaching it drops the remaining drawings, but the
        // headings below are still written.
        if (i % spec.capacity == 0) {
            if (st.currentpage + 1 > pe::kMaxPages) {
                t4::program_dialogs().information(QStringLiteral("頁数が上限（%1頁）に達しましたので、それ以降の図面は表示しません。").arg(pe::kMaxPages));
                break;
            }
            make_newpage_for_drawing(engine, templatefolder, layout);
        }
        // Block within the page: on A4, record 7 has b = 2 and starts at element 18 + 45 * 2 =
        // 108.
        const int b = i % spec.capacity;
        fillBlock(st, st.currentpage, spec.firstblock + kDrawingBlockElements * b, kind.nn[size_t(i)]);
    }
    const QString title = drawing_file_title(noo) + QStringLiteral("関係データ");
    // Needs the final page count: 12 drawings on A4 take three pages after page 1, so the numbers
    // run from (1/4) to (4/4).
    for (int p = 1; p <= st.pagecount; ++p) {
        set_moji_text(st, p, 7, 1, title);
        set_moji_text(st, p, 8, 1, projectname);
        set_moji_text(st, p, 9, 1, QStringLiteral("(%1/%2)").arg(p).arg(st.pagecount));
    }
    if (pe::tline* l = line_at(st, 1, 7, spec.hiddenline)) l->color = 0xFFFFFE;
}

bool prepare_drawing(pe::Engine& engine, const QString& templatefolder, drawinglayout layout, const txmldrawingfunc& d,
                     int noo, const QString& projectname, bool pagewindowvisible) {
    pe::PageStore& st = engine.store;
    st.clearbyougayouso();
    // With currentpage at 0, make_newpage_for_drawing works out page 1 and takes a first-page
    // template.
    st.currentpage = st.pagecount = 0;
    make_newpage_for_drawing(engine, templatefolder, layout, pagewindowvisible);
    set_data_for_drawing(engine, templatefolder, layout, d, noo, projectname);
    return true;
}

}  // namespace viewer
