/*
 * Replaces the current page by a detail page built from a template, and leads back again. The show
 * functions take the page's text first, build the template over the page, store that text in
 * d.detail and then fill in texts and picture. Photo detail uses slot 1 of detailreturntexts and
 * drawing detail slot 2, so a drawing page opened from a photo page can be undone level by level.
 * modoru_from_detail chooses the level by the flags, restores the matching text and clears what
 * belongs to it.
 */
#include "views/detailpages.h"

#include "common/userdialogs.h"
#include "pageengine/pagetext.h"
#include "pageengine/painter.h"
#include "views/templatepage.h"
#include "views/xmlframe.h"
#include "platform/linereader.h"

#include <QFileInfo>
#include <algorithm>

namespace viewer {
namespace {

// Rebuilds the current page from the first part of a template line; false after "error #9977".
bool applyTemplate(deliverystate& d, pe::Engine& engine, const QString& name) {
    const QString path = template_path(d.programfolder, name);
    const QString line = plat::readCp932FirstLine(path);
    // Only the part before the marker builds the page; a line without it, an empty one included,
    // is refused before the page is touched.
    const qsizetype at = line.indexOf(QStringLiteral("$#&$"));
    if (at < 0) {
        t4::program_dialogs().information(QStringLiteral("error #9977"));
        return false;
    }
    pe::make_byougagamen_from_string(engine, false, line.left(at), path);
    return true;
}

pe::tgazou* firstImage(pe::PageStore& st) {
    pe::Page* p = st.current();
    return p && p->gazou ? p->gazou->nn(1) : nullptr;
}

// An empty text means that no page was kept; the current page then stays as it is.
void restore(pe::Engine& engine, const QString& pagetext) {
    if (!pagetext.isEmpty()) pe::make_byougagamen_from_string(engine, false, pagetext);
}

// Keeps the current page number valid before its text is taken.
void ensureCurrentPage(pe::PageStore& st) {
    // Page 0 of 0 becomes page 1 of 1, prepared.
    if (st.currentpage < 1) st.currentpage = 1;
    if (st.pagecount < st.currentpage) st.pagecount = st.currentpage;
    if (!st.prepared(st.currentpage)) st.prepare_1_page(st.currentpage);
}

}  // namespace

void lay_fukajyouhou_boxes(pe::PageStore& st, int pageno, int n) {
    pe::Page* pg = st.page(pageno);
    if (!pg || !pg->rectangle || !pg->moji || !pg->gazou) return;
    pe::trectangle* proto = pg->rectangle->element(5, 1);
    pe::tmoji* label1 = pg->moji->element(5, 1);
    pe::tmoji* label2 = pg->moji->element(5, 2);
    const pe::tgazou* g = pg->gazou->nn(1);
    const auto hide = [&] {
        if (proto) proto->active = false;
        if (label1) label1->active = false;
        if (label2) label2->active = false;
    };
    if (!proto || !label1 || !label2 || !g || n <= 0) return hide();

    double w = proto->x2mm - proto->x1mm;
    // n boxes leave n + 1 equal gaps, the two outer ones included. With a 100 mm picture, a 30 mm
    // prototype and n = 3 the gap is 10 / 4 = 2.5, and the boxes start 2.5, 35 and 67.5 mm from
    // the picture's left edge.
    double gap = (g->widthmm - n * w) / (n + 1);
    // Boxes that would overlap are narrowed so that each stays apart from its neighbours.
    const double kMinGap = 1.0;
    if (gap < kMinGap) {
        gap = kMinGap;
        // The gap is held at 1 mm and the width gives way: four 30 mm boxes under 100 mm would
        // have a gap of -4, so w becomes 95 / 4 = 23.75. The width does not go below 1 mm.
        w = std::max((g->widthmm - (n + 1) * gap) / n, 1.0);
    }
    if (pg->rectangle->ll(9).count() > 0) t4::program_dialogs().information(QStringLiteral("error #4832"));
    std::vector<double> lefts;
    for (int k = 1; k <= n; ++k) {
        pe::trectangle* r = pg->rectangle->ll(9).append();
        if (!r) break;
        pe::copy_rectangle(*proto, *r);
        r->x1mm = g->leftmm + gap + (gap + w) * (k - 1);
        r->x2mm = r->x1mm + w;
        r->active = true;
        lefts.push_back(r->x1mm);
    }
    // Labels keep the prototype's distance from the left edge of the box; their width is cut to w
    // - dx so that they end inside a narrowed box.
    const double dx = label1->leftmm - proto->x1mm;
    if (pg->moji->ll(9).count() > 0) t4::program_dialogs().information(QStringLiteral("error #4432"));
    // lefts holds only the boxes really appended, so no label stands without its box.
    for (size_t k = 0; k < lefts.size(); ++k) {
        pe::tmoji* a = pg->moji->ll(9).append();
        if (!a) break;
        pe::copy_moji(*label1, *a);
        a->text = QStringLiteral("付加情報") + QString::number(k + 1);
        a->leftmm = lefts[k] + dx;
        a->widthmm = std::min(a->widthmm, w - dx);
        a->active = true;
        pe::tmoji* b = pg->moji->ll(9).append();
        if (!b) break;
        pe::copy_moji(*label2, *b);
        b->leftmm = lefts[k] + dx;
        b->widthmm = std::min(b->widthmm, w - dx);
        b->active = true;
        // The click hint is for the screen: paper is not clicked.
        b->color = pe::kMarkerNoPrint;
    }
    hide();
}

bool show_photo_1mai_syousai(deliverystate& d, pe::Engine& engine, const QString& imagefile) {
    pe::PageStore& st = engine.store;
    ensureCurrentPage(st);
    const QString kept = pe::make_string_from_byougagamen(st, st.currentpage);

    // The photo first: a picture that is not in the array leaves the page as it was.
    const QString name = QFileInfo(imagefile).fileName();
    const tsdataarray& list = d.xmlphotofunc.xmlsdata;
    // The file name without its folder must equal the entry exactly, case included; the first
    // match counts.
    const auto it = std::find_if(list.begin(), list.end(), [&](const tsdata& s) { return s.syasinfilemei == name; });
    if (it == list.end()) {
        t4::program_dialogs().information(QStringLiteral("error #8843"));
        return false;
    }
    const tsdata& p = *it;

    if (!applyTemplate(d, engine, kPhotoDetailTemplate)) {
        restore(engine, kept);
        return false;
    }
    // Set only after the template succeeded, so a failed call leaves d.detail as it was.
    d.detail.detailreturntexts[1] = kept;
    d.detail.targetfilename = imagefile;
    // 1-based, as show_sankouzu_1mai_syousai expects its photono.
    d.detail.detailphotono = int(it - list.begin()) + 1;
    if (pe::tgazou* g = firstImage(st)) g->filename = imagefile;

    const int pg = st.currentpage;
    set_moji_text(st, pg, 10, 1, p.syasinfilemei);
    set_moji_text(st, pg, 10, 2, p.syasintitle);
    set_moji_text(st, pg, 5, 3, QString::number(p.serialbangou));
    set_moji_text(st, pg, 5, 4, p.syasinfilemei);
    set_moji_lines(st, pg, 5, 6, 3, 22, p.syasinfilenihongomei);
    set_moji_text(st, pg, 5, 10, QString::number(p.mediabangou));
    set_moji_text(st, pg, 5, 13, p.syasindaibunrui);
    set_moji_text(st, pg, 5, 14, p.syasinkubun);
    set_moji_text(st, pg, 5, 15, p.kousyu);
    set_moji_text(st, pg, 5, 16, p.syubetu);
    set_moji_text(st, pg, 5, 17, p.saibetu);
    set_moji_text(st, pg, 5, 18, p.syasintitle);
    set_moji_text(st, pg, 5, 19, p.kousyukubunyobi);
    set_moji_lines(st, pg, 5, 20, 2, 22, p.satueikasyo);
    set_moji_text(st, pg, 5, 22, p.satueinengappi);
    set_moji_text(st, pg, 5, 26, p.daihyousyasin);
    set_moji_lines(st, pg, 5, 29, 6, 22, p.sekoukanriti);
    set_moji_lines(st, pg, 5, 35, 6, 22, p.ukeoisyasetumeibun);

    // Needs the picture and the prototypes of the new template, so it must follow applyTemplate.
    lay_fukajyouhou_boxes(st, pg, p.fukajyouhousuu());
    d.detail.flag_syasinsyousai = true;
    return true;
}

bool show_sankouzu_1mai_syousai(deliverystate& d, pe::Engine& engine, int photono, int fukano) {
    pe::PageStore& st = engine.store;
    const tsdataarray& list = d.xmlphotofunc.xmlsdata;
    // photono is tested first, since the last test indexes the array with photono - 1.
    if (photono < 1 || photono > int(list.size()) || fukano < 1 ||
        fukano > list[size_t(photono - 1)].fukajyouhousuu()) {
        t4::program_dialogs().information(QStringLiteral("error #8843"));
        return false;
    }
    const tfukajyouhou f = list[size_t(photono - 1)].fukajyouhou[size_t(fukano - 1)];
    ensureCurrentPage(st);
    const QString kept = pe::make_string_from_byougagamen(st, st.currentpage);
    if (!applyTemplate(d, engine, kDrawingDetailTemplate)) {
        restore(engine, kept);
        return false;
    }
    // Kept text and flag are set before the drawing file is looked up, so modoru_from_detail leads
    // back even when the file is not found.
    d.detail.detailreturntexts[2] = kept;
    d.detail.detailphotono = photono;
    d.detail.detailfukano = fukano;
    d.detail.flag_sankouzusyousai = true;

    const int pg = st.currentpage;
    set_moji_text(st, pg, 10, 1, f.sankouzufilemei);
    set_moji_text(st, pg, 10, 2, f.sankouzutitle);
    set_moji_text(st, pg, 10, 3, f.sankouzumime);
    set_moji_text(st, pg, 10, 4, f.sankouzufilenihongomei);
    set_moji_text(st, pg, 10, 5, f.fukajyouhouyobi);

    QString path;
    // The path is tested too, because a name that starts with neither p nor d gives true with an
    // empty path.
    if (!getfullpicdrafilemei(d, f.sankouzufilemei, path) || path.isEmpty()) {
        t4::program_dialogs().information(QStringLiteral("error #333c filename=") + f.sankouzufilemei);
        return false;
    }
    if (pe::tgazou* g = firstImage(st)) g->filename = path;
    return true;
}

detailreturn modoru_from_detail(deliverystate& d, pe::Engine& engine, bool fromBrowse) {
    detailstate& s = d.detail;
    if (!s.flag_syasinsyousai && !s.flag_sankouzusyousai) return detailreturn::none;
    // Only a photo detail page goes straight back to the browse form. With a drawing detail page
    // open, the first call returns to the photo page and a further one to the browse form.
    if (fromBrowse && !s.flag_sankouzusyousai) {
        restore(engine, s.detailreturntexts[1]);
        // Taken before clear(), which sets detailreturnpage to 0; a number outside 1..pagecount
        // leaves currentpage alone.
        const int back = s.detailreturnpage;
        s.clear();
        if (back >= 1 && back <= engine.store.pagecount) engine.store.currentpage = back;
        return detailreturn::browse;
    }
    if (s.flag_sankouzusyousai) {
        restore(engine, s.detailreturntexts[2]);
        s.detailreturntexts[2].clear();
        s.flag_sankouzusyousai = false;
        s.detailfukano = 0;
        return detailreturn::photodetail;
    }
    restore(engine, s.detailreturntexts[1]);
    s.detailreturntexts[1].clear();
    s.flag_syasinsyousai = false;
    return detailreturn::page;
}

}  // namespace viewer
