/*
 * Lays out the values of a construction or a work index on a single template page. Both prepare
 * functions go through preparePage, which resets the store, loads the template, runs the fill and
 * returns the page's text. The fills write to fixed layer and element numbers that belong to the
 * named template, so a change in either has to be matched in the other. Route and coordinate rows
 * are common to both indexes and go through setPlace, with a slot table for each template.
 */
#include "views/indexview.h"

#include "common/userdialogs.h"
#include "pageengine/pagetext.h"
#include "platform/pathutil.h"
#include "views/templatepage.h"
#include "views/xmlframe.h"

namespace viewer {
namespace {

// Pads with spaces on the right: "12" becomes "12" and two spaces, while four or more characters
// stay as they are.
QString pad4(const QString& s) {
    return s.size() >= 4 ? s : s.leftJustified(4);
}

// Per route, its points (or marks) joined by "・", each item padded; routes joined by "、".
QString routePoints(const std::vector<tsuikeirosendata>& routes, bool marks, QString tsokutendata::*field) {
    QStringList perRoute;
    for (const tsuikeirosendata& r : routes) {
        QStringList items;
        // Points and distance marks are kept in the same record type, so one member pointer serves
        // both lists and the flag only picks the list.
        for (const tsokutendata& p : marks ? r.kyorihyoudata : r.sokutendata) items << pad4(p.*field);
        // A route without points still yields four spaces, so the nth item in each row belongs to
        // the nth route.
        perRoute << pad4(items.join(QStringLiteral("・")));
    }
    return perRoute.join(QStringLiteral("、"));
}

// Uses the same route order, padding and separator as routePoints, so the rows can be read against
// each other.
QString routeField(const std::vector<tsuikeirosendata>& routes, QString tsuikeirosendata::*field) {
    QStringList out;
    for (const tsuikeirosendata& r : routes) out << pad4(r.*field);
    return out.join(QStringLiteral("、"));
}

QString addresses(const std::vector<tjyuusyodata>& list) {
    QStringList out;
    for (const tjyuusyodata& a : list) out << a.jyuusyocode + QLatin1Char('/') + a.jyuusyo;
    return out.join(QStringLiteral("、"));
}

// Route, point, mark and coordinate rows shared by both index pages.
struct placeslots {
    // The pairs below are (layer, element) on page 1. points and marks are ordered start n, start
    // m, end n, end m; coords run west, east, north, south.
    int routeLayer, routeFirst;  // four consecutive route fields
    std::array<std::pair<int, int>, 4> points, marks, coords;
};

// Fills the rows that both index pages have. It reads only the common base of the two readers, and
// the differences between the templates are confined to the slots passed in.
void setPlace(pe::PageStore& st, const tindexcommon& d, int sokutikeiLayer, int sokutikeiNo, const placeslots& s) {
    set_moji_text(st, 1, sokutikeiLayer, sokutikeiNo, d.sokutikei);
    // The order here decides the element: field i goes to routeFirst + i, so with routeFirst 66
    // the river code, at index 2, lands in element 68.
    QString tsuikeirosendata::*routeFields[4] = {&tsuikeirosendata::taisyousuikeirosenmei,
                                                 &tsuikeirosendata::gendoukyuudoukubun,
                                                 &tsuikeirosendata::taisyoukasencode, &tsuikeirosendata::sayuu};
    // Used for points and marks alike, and has to keep the order of the slot arrays.
    QString tsokutendata::*pointFields[4] = {&tsokutendata::kitenn, &tsokutendata::kitenm, &tsokutendata::syuutenn,
                                             &tsokutendata::syuutenm};
    for (int i = 0; i < 4; ++i) {
        set_moji_text(st, 1, s.routeLayer, s.routeFirst + i, routeField(d.suikeirosendata, routeFields[i]));
        set_moji_text(st, 1, s.points[i].first, s.points[i].second, routePoints(d.suikeirosendata, false, pointFields[i]));
        set_moji_text(st, 1, s.marks[i].first, s.marks[i].second, routePoints(d.suikeirosendata, true, pointFields[i]));
    }
    const QString coords[4] = {d.keidonisi, d.keidohigasi, d.idokita, d.idominami};
    for (int i = 0; i < 4; ++i) set_moji_text(st, 1, s.coords[i].first, s.coords[i].second, coords[i]);
}

// The order matters: the store is cleared before the template is loaded, the fill needs the
// template's elements, and the text is taken only after the fill. Both callbacks run before this
// returns, so callers can capture by reference.
QString preparePage(pe::Engine& engine, const std::function<void()>& newpage, const std::function<void()>& fill) {
    engine.store.currentpage = 1;
    engine.store.pagecount = 1;
    engine.store.clearbyougayouso();
    newpage();
    fill();
    return pe::make_string_from_byougagamen(engine.store, 1);
}

}  // namespace

void make_newpage_for_index_c(pe::Engine& engine, const QString& programfolder) {
    // Passes true as the last argument, with the page counters already preset to 1 by preparePage;
    // the drawing view starts from 0 and leaves the argument out.
    new_template_page(engine, plat::joinPath(template_folder(programfolder), QStringLiteral("A4縦-INDEX_C.XML.dvrt")), true);
}

// Expects the template to be on page 1 already. telecom changes the title, adds the facility
// document folders and decides whether their rows stay on the sheet.
void set_data_for_index_c(pe::Engine& engine, const txmlindex_cfunc& d, bool telecom) {
    pe::PageStore& st = engine.store;
    set_moji_text(st, 1, 7, 1, telecom ? QStringLiteral("INDEX_EC.XML") : QStringLiteral("INDEX_C.XML"));
    set_moji_text(st, 1, 8, 1, d.koujimeisyou);
    set_moji_text(st, 1, 9, 1, d.tekiyouryouryoukijun);
    set_moji_text(st, 1, 8, 2, QString::number(d.mediasoumaisuu));
    // Listed in template order, because the position gives the element: index 0 goes to element 3
    // and index 8 to element 11.
    const QString folders[9] = {d.hattyuuzumenfoldermei,  d.tokkifoldermei,         d.utiawasefoldermei,
                                d.utiawaseoriginalfoldermei, d.sekoufoldermaei,     d.sekouoriginalfoldermei,
                                d.kanseizumenfoldermei,   d.syasinfoldermei,        d.sonotafoldermei};
    for (int i = 0; i < 9; ++i) set_moji_text(st, 1, 8, 3 + i, folders[i]);

    // Other-original folders: "folder:Japanese name" entries, taken apart on working copies.
    QString names = d.sonotaoriginalfoldermei;
    QString japanese = d.sonotaoriginalfoldernihongomei;
    QStringList entries;
    // Each name ends with kListSeparator, so the loop takes one name per separator and ends when
    // none is left. With | for the separator, "A|B|" and "甲||" give "A:甲" and "B:".
    for (qsizetype at; (at = names.indexOf(kListSeparator)) >= 0;) {
        const QString folder = names.left(at);
        names = names.mid(at + kListSeparator.size());
        QString jp;
        const qsizetype jat = japanese.indexOf(kListSeparator);
        // The reader writes an empty Japanese name where a folder has none, so running out here
        // means the two lists don't match. The folder is still listed, with nothing after the
        // colon.
        if (jat < 0) {
            t4::program_dialogs().information(QStringLiteral("error #8343"));
        } else {
            jp = japanese.left(jat);
            japanese = japanese.mid(jat + kListSeparator.size());
        }
        entries << folder + QLatin1Char(':') + jp;
    }
    set_moji_lines(st, 1, 7, 72, 2, 80, entries.join(QStringLiteral("、")));
    if (telecom) {
        set_moji_text(st, 1, 7, 71, d.setubitosyofoldermei);
        set_moji_text(st, 1, 8, 12, d.setubitosyooriginalfoldermei);
    }
    // Goes to elements 13 to 18 in this order. The work name, already in the heading, appears
    // again in element 15.
    const QString project[6] = {d.hattyuunendo, d.koujibangou, d.koujimeisyou, d.koujijissekiversionbangou,
                                d.koujibunya,   d.koujigyousyu};
    for (int i = 0; i < 6; ++i) set_moji_text(st, 1, 8, 13 + i, project[i]);
    QStringList kousyu;
    for (const tkousyudata_c& k : d.kousyudata) kousyu << k.kousyu + QLatin1Char('/') + k.kouhoukatasiki;
    set_moji_lines(st, 1, 8, 19, 2, 90, kousyu.join(QStringLiteral("、")));
    set_moji_lines(st, 1, 8, 21, 3, 90, addresses(d.jyuusyodata));
    set_moji_text(st, 1, 8, 25, d.koukikasibi);
    set_moji_text(st, 1, 8, 26, d.koukisyuuryoubi);
    set_moji_lines(st, 1, 8, 27, 2, 90, d.koujinaiyou);
    // The slots are given one by one because they don't form a single run: the third point field
    // is in layer 7, element 64, between elements 30 and 31 of layer 8.
    setPlace(st, d, 7, 65,
             {7, 66, {{{8, 29}, {8, 30}, {7, 64}, {8, 31}}}, {{{8, 32}, {8, 33}, {8, 34}, {8, 35}}},
              {{{8, 36}, {8, 37}, {8, 38}, {8, 39}}}});
    set_moji_text(st, 1, 8, 40, d.sisetumeisyou);
    const QString orderer[4] = {d.hattyuusyadaibunrui, d.hattyuusyatyuubunrui, d.hattyuusyasyoubunrui, d.hattyuusyacode};
    for (int i = 0; i < 4; ++i) set_moji_text(st, 1, 8, 41 + i, orderer[i]);
    set_moji_lines(st, 1, 8, 45, 2, 90, d.ukeoisyamei);
    set_moji_lines(st, 1, 8, 47, 2, 90, d.ukeoisyacode);
    set_moji_lines(st, 1, 8, 49, 2, 90, d.yobi);

    if (!telecom) {
        // Without facility documents their rows drop out of the sheet.
        for (int n : {13, 70})
            if (pe::tmoji* m = moji_at(st, 1, 7, n)) m->active = false;
        for (int n : {29, 77, 78})
            if (pe::tline* l = line_at(st, 1, 7, n)) l->active = false;
        // These shifts are added to the current position, so a second fill of the same page would
        // move the two texts again; a new page has to be loaded first.
        if (pe::tmoji* m = moji_at(st, 1, 7, 52)) m->topmm += 1.2;
        if (pe::tmoji* m = moji_at(st, 1, 7, 53)) m->topmm += 3.2;
    }
}

QString prepare_index_c(pe::Engine& engine, const QString& programfolder, const txmlindex_cfunc& d, bool telecom) {
    return preparePage(engine, [&] { make_newpage_for_index_c(engine, programfolder); },
                       [&] { set_data_for_index_c(engine, d, telecom); });
}

void make_newpage_for_index_d(pe::Engine& engine, const QString& programfolder) {
    new_template_page(engine, plat::joinPath(template_folder(programfolder), QStringLiteral("A4縦-INDEX_D.XML.dvrt")), true);
}

// Expects its template on page 1, like the construction fill, but has no variants: each call
// writes the same set of elements.
void set_data_for_index_d(pe::Engine& engine, const txmlindex_dfunc& d) {
    pe::PageStore& st = engine.store;
    set_moji_text(st, 1, 8, 1, d.gyoumumeisyou);
    set_moji_text(st, 1, 9, 1, d.tekiyouryouryoukijun);
    set_moji_text(st, 1, 8, 2, QString::number(d.mediasoumaisuu));
    // Goes to elements 3 to 8 of layer 8 in this order.
    const QString folders[6] = {d.houkokusyofoldermei, d.houkokusyooriginalfilefoldermei, d.zumenfoldermei,
                                d.syasinfoldermaei,    d.sokuryoudatafoldermei,           d.tisitudatafoldermei};
    for (int i = 0; i < 6; ++i) set_moji_text(st, 1, 8, 3 + i, folders[i]);
    set_moji_text(st, 1, 7, 74, d.gyoumujissekisystemverisonbangou);
    set_moji_text(st, 1, 8, 9, d.gyoumujissekisystemtourokubangou);
    set_moji_text(st, 1, 8, 10, d.sekkeisyocode);
    set_moji_text(st, 1, 8, 11, d.gyoumumeisyou);
    set_moji_lines(st, 1, 7, 75, 2, 90, addresses(d.jyuusyodata));
    set_moji_text(st, 1, 8, 12, d.tyakusyu);
    set_moji_text(st, 1, 8, 13, d.kanryou);
    // Here all place data is in layer 7. Start and end slots alternate, so points take 62, 63, 68
    // and 69, and marks 64, 65, 70 and 71.
    setPlace(st, d, 7, 57,
             {7, 58, {{{7, 62}, {7, 63}, {7, 68}, {7, 69}}}, {{{7, 64}, {7, 65}, {7, 70}, {7, 71}}},
              {{{7, 66}, {7, 67}, {7, 72}, {7, 73}}}});
    set_moji_text(st, 1, 8, 14, d.sisetumeisyou);
    set_moji_text(st, 1, 8, 15, d.hattyuusyacode);
    set_moji_text(st, 1, 8, 16, d.hattyuusyamei);
    set_moji_text(st, 1, 8, 17, d.jyutyuusyamei);
    set_moji_text(st, 1, 8, 18, d.jyutyuusyacode);
    set_moji_text(st, 1, 8, 19, d.omonagyoumu);
    set_moji_text(st, 1, 8, 20, d.bunyacode);
    set_moji_text(st, 1, 8, 21, d.keyword);
    // Six elements from 22 on, so the text can use 22 to 27 and the spare field follows at 28.
    set_moji_lines(st, 1, 8, 22, 6, 90, d.gyoumugaiyou);
    set_moji_lines(st, 1, 8, 28, 2, 90, d.yobi);
}

QString prepare_index_d(pe::Engine& engine, const QString& programfolder, const txmlindex_dfunc& d) {
    return preparePage(engine, [&] { make_newpage_for_index_d(engine, programfolder); },
                       [&] { set_data_for_index_d(engine, d); });
}

}  // namespace viewer
