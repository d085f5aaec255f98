/*
 * Lays out the photos of PHOTO.XML on template pages in one of the menu's layouts.
 * prepare_photo_layout_from empties the page store and hands over to one of three builder methods:
 * album for 3 and 6 photos a page, yoko2p for the A4 landscape pair, and sheet for the rest,
 * driven by the element numbers of photo_sheet_elements. Each walks the photos in file order,
 * opens a page when the slots run out and writes to the current page. A full page store ends the
 * build early but still returns true, while an image file that can't be found returns false and
 * leaves the pages built so far.
 */
#include "views/photopages.h"

#include "common/userdialogs.h"
#include "platform/pathutil.h"
#include "views/templatepage.h"
#include "views/viewercommon.h"
#include "views/xmlframe.h"

#include <QFileInfo>

namespace viewer {

namespace {

struct menuentry {
    const char16_t* text;
    photolayout layout;
    int mode;
};

// The mode has a meaning only within its layout. For A4tate2p it picks the template and slot
// distance, for A4tate3p modes 2 and 4 alternate templates and 3 and 4 give drawings their own
// slots, and for A3yoko6p mode 2 does the latter. Captions are matched whole, so "A4縦  5写真" and
// "A4縦__5写真" are different layouts.
const menuentry kPhotoMenu[] = {
    {u"  　　A4縦  1写真／頁 その１", photolayout::A4tate1p, 0},
    {u"  　　A4縦  1写真／頁 その２", photolayout::A4tate1pm, 0},
    {u"  　　A4横  2写真／頁 ", photolayout::A4yoko2p, 0},
    {u"  　　A4縦  2写真／頁 その１", photolayout::A4tate2p, 1},
    {u"  　　A4縦  2写真／頁 その２", photolayout::A4tate2p, 2},
    {u"  　　A4縦  3写真／頁 その１", photolayout::A4tate3p, 1},
    {u"  　　A4縦  3写真／頁 その２", photolayout::A4tate3p, 2},
    {u"  　　A4縦  3写真／頁 その３", photolayout::A4tate3p, 3},
    {u"  　　A4縦  3写真／頁 その４", photolayout::A4tate3p, 4},
    {u"    　A4縦  5写真／頁", photolayout::A4tate5p, 0},
    {u"  　　A3横  6写真／頁 その１", photolayout::A3yoko6p, 1},
    {u"  　　A3横  6写真／頁 その２", photolayout::A3yoko6p, 2},
    {u"    　A3横 10写真／頁", photolayout::A3yoko10p, 0},
    {u"    　A4縦__2写真／頁", photolayout::A4tate2, 0},
    {u"    　A4縦__5写真／頁", photolayout::A4tate5, 0},
    {u"    　A3横__5写真／頁", photolayout::A3yoko5, 0},
    {u"    　A3横_10写真／頁", photolayout::A3yoko10, 0},
};

// The exact name is tried first, then one that differs in case. When neither is a file the wanted
// path is returned, not an empty one.
QString templateFile(const QString& folder, const QString& name) {
    const QString p = plat::joinPath(folder, name);
    if (QFileInfo(p).isFile()) return p;
    const QString ci = plat::findPathCaseInsensitive(p);
    return (!ci.isEmpty() && QFileInfo(ci).isFile()) ? ci : p;
}

// One build: the delivery, the page store and the template folder.
struct builder {
    // References, so the delivery and the engine must outlive the builder.
    deliverystate& d;
    pe::Engine& engine;
    QString folder;
    photolayout layout;
    int mode;

    pe::PageStore& st() { return engine.store; }
    // Text, line and image writes all go to this page, so newpage must have succeeded before the
    // first of them.
    int page() { return engine.store.currentpage; }

    // Next page from its template; false (after a message) when the page store is full.
    bool newpage() {
        if (engine.store.currentpage + 1 > pe::kMaxPages) {
            t4::program_dialogs().information(
                QStringLiteral("頁数が上限（%1頁）に達しましたので、それ以降の写真は表示しません。").arg(pe::kMaxPages));
            return false;
        }
        // The new page isn't open yet, hence + 1: the template can depend on whether the page
        // number is odd or even.
        new_template_page(engine, templateFile(folder, photo_layout_template(layout, mode, engine.store.currentpage + 1)));
        return true;
    }
    void text(int layer, int n, const QString& v) { set_moji_text(st(), page(), layer, n, v); }
    void lines(int layer, int n, int count, int width, const QString& v) {
        set_moji_lines(st(), page(), layer, n, count, width, v);
    }
    // Full path of a photo or drawing into image k; false after the failure box.
    bool picture(int k, const QString& name, const QString& failure, bool waku = false) {
        QString path;
        if (!getfullpicdrafilemei(d, name, path)) {
            t4::program_dialogs().information(failure + name);
            return false;
        }
        // A template without image k is no failure: the file was found, so the result is still
        // true and nothing is set.
        pe::Page* p = st().page(page());
        if (pe::tgazou* g = p && p->gazou ? p->gazou->nn(k) : nullptr) {
            g->filename = path;
            if (waku) g->flagwaku = true;
        }
        return true;
    }
    // Runs after the last page, when the total is known. album must not use it, because it keeps
    // its first slot's number in layer 7 element 1 and a drawing count in layer 9 element 1, which
    // these texts would overwrite.
    void finish() {
        const QString project = d.flag_indexd ? d.xmlindexdfunc.gyoumumeisyou : d.xmlindexcfunc.koujimeisyou;
        for (int p = 1; p <= st().pagecount; ++p) {
            set_moji_text(st(), p, 7, 1, QStringLiteral("PHOTO.XML関係データ"));
            set_moji_text(st(), p, 8, 1, project);
            set_moji_text(st(), p, 9, 1, QStringLiteral("(%1/%2)").arg(p).arg(st().pagecount));
        }
    }

    bool sheet(const photosheetelements& sp);
    bool yoko2p();
    bool album();
};

// Works for every layout that photo_sheet_elements describes. Element numbers in sp are those of
// slot 0, and slotoffset moves them to slot s, so serial 39 of A4tate2 becomes 39 + 68 = 107 in
// the second slot.
bool builder::sheet(const photosheetelements& sp) {
    const int capacity = photo_layout_capacity(layout);
    const int count = static_cast<int>(d.xmlphotofunc.xmlsdata.size());
    int s = 0;
    for (int i = 0; i < count; ++i) {
        const tsdata& ph = d.xmlphotofunc.xmlsdata[size_t(i)];
        if (capacity == 1 || i % capacity == 0) {
            // On a full store the loop stops but finish still runs, so the pages already made get
            // their headings and numbers.
            if (!newpage()) break;
            s = 0;
        } else {
            ++s;
        }
        if (sp.images && !picture(s + 1, ph.syasinfilemei, sp.photofailure)) return false;
        const int o = sp.slotoffset(s, mode);
        const int L = sp.layer;
        const int w = sp.wrap;
        text(L, sp.serial + o, QString::number(ph.serialbangou));
        text(L, sp.media + o, QString::number(ph.mediabangou));
        text(L, sp.filename + o, ph.syasinfilemei);
        lines(L, sp.japanesename + o, sp.japanesenamelines, w, ph.syasinfilenihongomei);
        text(L, sp.kubun + o, ph.syasindaibunrui);
        text(L, sp.kubun + 1 + o, ph.syasinkubun);
        text(L, sp.kubun + 2 + o, ph.kousyu);
        text(L, sp.kubun + 3 + o, ph.syubetu);
        text(L, sp.kubun + 4 + o, ph.saibetu);
        // A title of several lines pushes the next field down. A4tate1p has kubun 45 and two title
        // lines, so the title takes 50 and 51 and kousyukubunyobi 52; with one line it would be
        // 51.
        if (sp.titlelines > 1) {
            lines(L, sp.kubun + 5 + o, sp.titlelines, w, ph.syasintitle);
            text(L, sp.kubun + 5 + sp.titlelines + o, ph.kousyukubunyobi);
        } else {
            text(L, sp.kubun + 5 + o, ph.syasintitle);
            text(L, sp.kubun + 6 + o, ph.kousyukubunyobi);
        }
        const int firstline = sp.linefirst + sp.maxdrawings * s;
        for (int k = 0; k < sp.maxdrawings; ++k)
            if (pe::tline* l = line_at(st(), page(), sp.linelayer, firstline + k)) l->active = true;
        // Drawings beyond maxdrawings are not shown, so the slot's element in layer 10 states how
        // many there are in total.
        if (ph.fukajyouhousuu() > sp.maxdrawings) {
            text(10, 1 + s, QStringLiteral("付加情報数%1ケのため非表示のデータあり").arg(ph.fukajyouhousuu()));
            if (pe::tmoji* m = moji_at(st(), page(), 10, 1 + s)) m->color = 255;
        }
        const int DL = sp.drawinglayer;
        // The slot offset applies to drawings only when they share the photo's layer. The layout
        // with separate layers, A4tate1pm, has a single slot and needs no offset.
        const int dO = DL == L ? o : 0;
        for (int k = 1; k <= ph.fukajyouhousuu() && k <= sp.maxdrawings; ++k) {
            const tfukajyouhou& f = ph.fukajyouhou[size_t(k - 1)];
            if (pe::tline* l = line_at(st(), page(), sp.linelayer, firstline + k - 1)) l->active = false;
            // Image 1 is the photo, so drawing k goes to image k + 1. This numbering fits one
            // photo a page only; with more slots it would collide with the photo images at s + 1.
            if (sp.drawingimages && !picture(k + 1, f.sankouzufilemei, sp.drawingfailure)) return false;
            // k starts at 1, so the drawing numbers in sp lie one step before the first drawing.
            // In A4tate2 the first file name goes to 47 + 7 = 54, right after the photo's fields
            // 47 to 53.
            const int step = sp.drawingstep * k;
            text(DL, sp.drawingfile + step + dO, f.sankouzufilemei);
            lines(DL, sp.drawingname + step + dO, sp.drawingnamelines, w, f.sankouzufilenihongomei);
            text(DL, sp.drawingtitle + step + dO, f.sankouzutitle);
            lines(DL, sp.drawingyobi + step + dO, sp.drawingyobilines, w, f.fukajyouhouyobi);
        }
        lines(L, sp.kasyo + o, sp.kasyolines, w, ph.satueikasyo);
        text(L, sp.date + o, ph.satueinengappi);
        // Layouts with drawing images skip an empty value, which leaves the template's own text in
        // place.
        if (!sp.drawingimages || !ph.daihyousyasin.isEmpty()) text(L, sp.daihyou + o, ph.daihyousyasin);
        lines(L, sp.kanriti + o, sp.kanritilines, w, ph.sekoukanriti);
        lines(L, sp.setumei + o, sp.setumeilines, w, ph.ukeoisyasetumeibun);
    }
    finish();
    return true;
}

// Even photos take the left-over start of a new page as slot 0 and odd ones slot 1, with fixed
// element numbers shifted by kYoko2pSlotStep. Unlike in sheet, drawings appear only as a count.
bool builder::yoko2p() {
    const int count = static_cast<int>(d.xmlphotofunc.xmlsdata.size());
    for (int i = 0; i < count; ++i) {
        const tsdata& ph = d.xmlphotofunc.xmlsdata[size_t(i)];
        const int s = i % 2;
        if (s == 0 && !newpage()) break;
        if (!picture(s + 1, ph.syasinfilemei, QStringLiteral("error #3336 filename="))) return false;
        const int o = kYoko2pSlotStep * s;
        text(7, 20 + o, ph.syasinfilemei);
        text(7, 21 + o, ph.syasinfilenihongomei);
        text(7, 22 + o, QStringLiteral(" %1").arg(ph.serialbangou));
        text(7, 23 + o, QStringLiteral(" %1").arg(ph.mediabangou));
        // The arg overload with several strings fills all markers in one pass, so a "%2" inside
        // the photo data is not taken for a marker.
        text(7, 24 + o, QStringLiteral("%1／%2").arg(ph.syasindaibunrui, ph.syasinkubun));
        text(7, 25 + o, QStringLiteral("%1／%2／%3").arg(ph.kousyu, ph.syubetu, ph.saibetu));
        text(7, 26 + o, ph.syasintitle);
        text(7, 27 + o, ph.kousyukubunyobi);
        text(7, 28 + o, QStringLiteral(" %1").arg(ph.fukajyouhousuu()));
        text(7, 29 + o, QStringLiteral(" ") + ph.daihyousyasin);
        text(7, 30 + o, ph.satueinengappi);
        text(7, 31 + o, ph.satueikasyo);
        text(7, 32 + o, ph.sekoukanriti);
        text(7, 34 + o, ph.ukeoisyasetumeibun);
    }
    finish();
    return true;
}

QString orDashes(const QString& v) { return v.isEmpty() ? QStringLiteral(" -- ") : v; }

// Photos, and in some modes their drawings, take slots one after another through nextslot. Only
// the slot counter s decides the position, so a photo's drawings may run on to the next page.
bool builder::album() {
    const int capacity = photo_layout_capacity(layout);
    const bool drawingslots = (layout == photolayout::A4tate3p && mode >= 3) ||
                              (layout == photolayout::A3yoko6p && mode == 2);
    const QString failure = QStringLiteral("error #3337 filename=");
    int s = capacity - 1;  // the first slot taken starts page 1
    // A break in the drawing loop leaves just that loop; this flag then also ends the photo loop.
    bool full = false;
    const auto nextslot = [&] {
        if (++s >= capacity) {
            if (!newpage()) {
                full = true;
                return false;
            }
            s = 0;
        }
        return true;
    };
    // s is captured by reference, so the same call gives the new slot's element once nextslot has
    // moved on.
    const auto e7 = [&](int n) { return n + kAlbumSlotElements * s; };
    for (const tsdata& ph : d.xmlphotofunc.xmlsdata) {
        if (!nextslot()) break;
        text(5, 1 + 2 * s, ph.syasinfilemei);
        text(5, 2 + 2 * s, ph.syasinfilenihongomei);
        if (layout == photolayout::A3yoko6p) {
            // The name is read back from the page, and an empty one leaves the rest of the slot as
            // the template has it. The slot stays used, and the photo's drawings are skipped too.
            // Without such an element the name itself decides.
            const pe::tmoji* written = moji_at(st(), page(), 5, 1 + 2 * s);
            if (written ? written->text.isEmpty() : ph.syasinfilemei.isEmpty()) continue;
        }
        if (!picture(s + 1, ph.syasinfilemei, failure)) return false;
        // Serial number 0 gets a bare "No." and cleared fields 2 to 6, so no template text remains
        // there. Other numbers are padded to three places, 7 as "No.  7".
        if (ph.serialbangou != 0) {
            text(7, e7(1), QStringLiteral("No.%1").arg(ph.serialbangou, 3));
            text(7, e7(2), ph.syasintitle);
            text(7, e7(3), orDashes(ph.syasindaibunrui) + QStringLiteral("／") + ph.syasinkubun);
            text(7, e7(4), orDashes(ph.kousyu) + QStringLiteral("／") + orDashes(ph.syubetu) + QStringLiteral("／") +
                               orDashes(ph.saibetu));
            text(7, e7(5), orDashes(ph.satueikasyo));
            text(7, e7(6), orDashes(ph.satueinengappi));
        } else {
            text(7, e7(1), QStringLiteral("No."));
            for (int n = 2; n <= 6; ++n) text(7, e7(n), QString());
        }
        lines(7, e7(7), 2, 45, ph.sekoukanriti);
        // The remarks are joined into one text and wrapped together, so an empty one takes no
        // line. They fill elements 9 to 16 of the slot, after the two lines at 7 and 8.
        QString remarks;
        if (!ph.daihyousyasin.isEmpty()) remarks += QStringLiteral("【代表写真】") + ph.daihyousyasin;
        if (!ph.teisyutuhindosyasin.isEmpty()) remarks += QStringLiteral("【提出頻度写真】") + ph.teisyutuhindosyasin;
        if (!ph.kousyukubunyobi.isEmpty()) remarks += QStringLiteral("【工種区分予備】") + ph.kousyukubunyobi;
        if (!ph.ukeoisyasetumeibun.isEmpty()) remarks += QStringLiteral("【請負者説明文】") + ph.ukeoisyasetumeibun;
        lines(7, e7(9), 8, 45, remarks);
        if (ph.fukajyouhousuu() > 0) text(9, 1 + s, QStringLiteral("参考図数：%1").arg(ph.fukajyouhousuu()));
        if (!drawingslots) continue;
        // In A4tate3p mode 3, a photo in slot 1 with three drawings puts them in slot 2 and in
        // slots 0 and 1 of the next page.
        for (int k = 1; k <= ph.fukajyouhousuu(); ++k) {
            const tfukajyouhou& f = ph.fukajyouhou[size_t(k - 1)];
            if (!nextslot()) break;
            text(5, 1 + 2 * s, f.sankouzufilemei);
            text(5, 2 + 2 * s, f.sankouzufilenihongomei);
            if (!picture(s + 1, f.sankouzufilemei, QStringLiteral("error #3339 filename="), true)) return false;
            text(7, e7(1), QStringLiteral("参No.%1").arg(k, 2));
            text(7, e7(2), f.sankouzutitle);
            if (f.fukajyouhouyobi.isEmpty()) continue;
            QStringList out;
            // The 13 lines start at element 4 and end at 4 + 12 = 16, the same last element as a
            // photo's remarks. A longer text must not go further, hence the limit in the loop as
            // well.
            wrap_text_to_lines(QStringLiteral("【付加情報予備】") + f.fukajyouhouyobi, 13, 45, out);
            for (int i = 0; i < out.size() && i < 13; ++i) {
                text(7, e7(4 + i), out[i]);
                if (pe::tmoji* m = moji_at(st(), page(), 7, e7(4 + i))) m->color = 0;
            }
        }
        if (full) break;
    }
    return true;
}

}  // namespace

// The distance between slots is not uniform in each layout: A3yoko10p shifts slot 1 by 59 and slot
// 2 by 109, so 9 extra elements lie after slot 0 only. A4tate2p uses 47 in mode 2 and 48
// otherwise, matching its two templates.
int photosheetelements::slotoffset(int s, int m) const {
    switch (layout) {
    case photolayout::A4tate1p:
    case photolayout::A4tate1pm: return 0;
    case photolayout::A4tate2: return 68 * s;
    case photolayout::A4tate2p: return s == 0 ? 0 : (m == 2 ? 47 : 48) * s;
    case photolayout::A3yoko10p: return s == 0 ? 0 : 50 * s + 9;
    default: return 50 * s;
    }
}

// Gives nullopt for A4yoko2p and the album layouts, which have their own methods. Fields not set
// in a case keep the defaults of photosheetelements. The numbers belong to the templates named in
// photo_layout_template, so the two must change together.
std::optional<photosheetelements> photo_sheet_elements(photolayout layout) {
    photosheetelements sp;
    sp.layout = layout;
    switch (layout) {
    case photolayout::A4tate2:
        sp.layer = 7;
        sp.serial = 39, sp.filename = 40, sp.japanesename = 42, sp.japanesenamelines = 2, sp.media = 45, sp.kubun = 47;
        sp.maxdrawings = 3, sp.drawinglayer = 7, sp.drawingstep = 7;
        sp.drawingfile = 47, sp.drawingname = 48, sp.drawingnamelines = 2, sp.drawingtitle = 50, sp.drawingyobi = 51,
        sp.drawingyobilines = 2;
        sp.kasyo = 75, sp.date = 77, sp.daihyou = 79, sp.kanriti = 81, sp.kanritilines = 3, sp.setumei = 85,
        sp.setumeilines = 2, sp.wrap = 45;
        sp.linelayer = 7, sp.linefirst = 34;
        return sp;
    case photolayout::A4tate1p:
        sp.layer = 7;
        sp.serial = 35, sp.filename = 36, sp.japanesename = 38, sp.japanesenamelines = 3, sp.media = 42, sp.kubun = 45;
        sp.titlelines = 2;
        sp.maxdrawings = 2, sp.drawinglayer = 7, sp.drawingstep = 9;
        sp.drawingfile = 44, sp.drawingname = 45, sp.drawingnamelines = 3, sp.drawingtitle = 48, sp.drawingyobi = 49,
        sp.drawingyobilines = 2;
        sp.kasyo = 71, sp.kasyolines = 3, sp.date = 74, sp.daihyou = 78, sp.kanriti = 80, sp.kanritilines = 4,
        sp.setumei = 84, sp.setumeilines = 4, sp.wrap = 20;
        sp.linelayer = 10, sp.linefirst = 1;
        sp.images = sp.drawingimages = true;
        sp.photofailure = QStringLiteral("error #3331 filename=");
        sp.drawingfailure = QStringLiteral("error #333h filename=");
        return sp;
    case photolayout::A4tate1pm:
        sp.layer = 5;
        sp.serial = 1, sp.filename = 2, sp.japanesename = 4, sp.japanesenamelines = 2, sp.media = 7, sp.kubun = 9;
        // With a single drawing no step is needed: 45 + 0 * 1 is already the element of its file
        // name.
        sp.maxdrawings = 1, sp.drawinglayer = 7, sp.drawingstep = 0;
        sp.drawingfile = 45, sp.drawingname = 46, sp.drawingnamelines = 2, sp.drawingtitle = 48, sp.drawingyobi = 49,
        sp.drawingyobilines = 3;
        sp.kasyo = 16, sp.kasyolines = 2, sp.date = 19, sp.daihyou = 20, sp.kanriti = 22, sp.kanritilines = 4,
        sp.setumei = 26, sp.setumeilines = 3, sp.wrap = 40;
        sp.linelayer = 10, sp.linefirst = 1;
        sp.images = sp.drawingimages = true;
        sp.photofailure = QStringLiteral("error #333f filename=");
        sp.drawingfailure = QStringLiteral("error #3335 filename=");
        return sp;
    case photolayout::A4tate2p:
        sp.layer = 5;
        sp.serial = 1, sp.filename = 2, sp.japanesename = 3, sp.japanesenamelines = 2, sp.media = 7, sp.kubun = 9;
        sp.maxdrawings = 2, sp.drawinglayer = 5, sp.drawingstep = 7;
        sp.drawingfile = 9, sp.drawingname = 10, sp.drawingnamelines = 2, sp.drawingtitle = 12, sp.drawingyobi = 13,
        sp.drawingyobilines = 2;
        sp.kasyo = 30, sp.date = 32, sp.daihyou = 34, sp.kanriti = 36, sp.kanritilines = 2, sp.setumei = 40,
        sp.setumeilines = 2, sp.wrap = 45;
        sp.linelayer = 10, sp.linefirst = 1;
        sp.images = true;
        sp.photofailure = QStringLiteral("error #3337 filename=");
        return sp;
    case photolayout::A4tate5:
    case photolayout::A3yoko5:
    case photolayout::A3yoko10:
        sp.layer = 7;
        sp.serial = 57, sp.filename = 58, sp.japanesename = 60, sp.japanesenamelines = 2, sp.media = 63, sp.kubun = 65;
        sp.maxdrawings = 3, sp.drawinglayer = 7, sp.drawingstep = 7;
        sp.drawingfile = 65, sp.drawingname = 66, sp.drawingnamelines = 2, sp.drawingtitle = 68, sp.drawingyobi = 69,
        sp.drawingyobilines = 2;
        sp.kasyo = 93, sp.date = 95, sp.daihyou = 97, sp.kanriti = 99, sp.kanritilines = 4, sp.setumei = 103,
        sp.setumeilines = 4;
        // These three layouts share their element numbers and differ only in wrap width and, for
        // A3yoko10, in the first line number.
        sp.wrap = layout == photolayout::A4tate5 ? 16 : layout == photolayout::A3yoko5 ? 45 : 18;
        sp.linelayer = 7, sp.linefirst = layout == photolayout::A3yoko10 ? 43 : 38;
        return sp;
    case photolayout::A4tate5p:
    case photolayout::A3yoko10p:
        sp.layer = 5;
        sp.serial = 1, sp.filename = 2, sp.japanesename = 4, sp.japanesenamelines = 2, sp.media = 7, sp.kubun = 9;
        sp.maxdrawings = 3, sp.drawinglayer = 5, sp.drawingstep = 7;
        sp.drawingfile = 9, sp.drawingname = 10, sp.drawingnamelines = 2, sp.drawingtitle = 12, sp.drawingyobi = 13,
        sp.drawingyobilines = 2;
        sp.kasyo = 37, sp.date = 39, sp.daihyou = 41, sp.kanriti = 43, sp.setumei = 47, sp.setumeilines = 2;
        sp.images = true;
        if (layout == photolayout::A4tate5p) {
            sp.kanritilines = 2, sp.wrap = 16;
            sp.linelayer = 7, sp.linefirst = 2;
            sp.photofailure = QStringLiteral("error #3338 filename=");
        } else {
            sp.kanritilines = 3, sp.wrap = 20;
            sp.linelayer = 10, sp.linefirst = 1;
            sp.photofailure = QStringLiteral("error #3339 filename=");
        }
        return sp;
    default: return std::nullopt;
    }
}

QString photo_layout_template(photolayout layout, int mode, int page) {
    switch (layout) {
    case photolayout::A4tate1p: return QStringLiteral("A4縦-photo_P21p.XML.dvrt");
    case photolayout::A4tate1pm: return QStringLiteral("A4縦-photo_P21pm.XML.dvrt");
    case photolayout::A4yoko2p: return QStringLiteral("A4横-photo_P22p.XML.dvrt");
    case photolayout::A4tate2p:
        return mode == 2 ? QStringLiteral("A4縦-photo_P22pm.XML.dvrt") : QStringLiteral("A4縦-photo_P22p.XML.dvrt");
    case photolayout::A4tate3p:
        // Modes 2 and 4 switch to the second template on even pages, so page 1 looks the same in
        // all four modes.
        return (mode == 2 || mode == 4) && page % 2 == 0 ? QStringLiteral("A4縦-photo_P23pm.XML.dvrt")
                                                         : QStringLiteral("A4縦-photo_P23p.XML.dvrt");
    case photolayout::A4tate5p: return QStringLiteral("A4縦-photo_P25p.XML.dvrt");
    case photolayout::A3yoko6p: return QStringLiteral("A3横-photo_P26p.XML.dvrt");
    case photolayout::A3yoko10p: return QStringLiteral("A3横-photo_P2Ap.XML.dvrt");
    case photolayout::A4tate2: return QStringLiteral("A4縦-photo_P22.XML.dvrt");
    case photolayout::A4tate5: return QStringLiteral("A4縦-photo_P25.XML.dvrt");
    case photolayout::A3yoko5: return QStringLiteral("A3横-photo_P25.XML.dvrt");
    case photolayout::A3yoko10: return QStringLiteral("A3横-photo_P2A.XML.dvrt");
    }
    return {};
}

int photo_layout_capacity(photolayout layout) {
    switch (layout) {
    case photolayout::A4tate1p:
    case photolayout::A4tate1pm: return 1;
    case photolayout::A4yoko2p:
    case photolayout::A4tate2p:
    case photolayout::A4tate2: return 2;
    case photolayout::A4tate3p: return 3;
    case photolayout::A3yoko6p: return 6;
    case photolayout::A3yoko10p:
    case photolayout::A3yoko10: return 10;
    // Covers A4tate5p, A4tate5 and A3yoko5. A new layout with another capacity needs its own case,
    // or its photos would be spread five to a page.
    default: return 5;
    }
}

// Must hold for the layouts that album serves, since prepare_photo_layout_from relies on it to
// keep them away from sheet.
bool photo_layout_is_album(photolayout layout) {
    return layout == photolayout::A4tate3p || layout == photolayout::A3yoko6p;
}

std::optional<std::pair<photolayout, int>> photo_layout_of_menu_item(const QString& item) {
    for (const menuentry& e : kPhotoMenu)
        if (item == QString::fromUtf16(e.text)) return std::make_pair(e.layout, e.mode);
    return std::nullopt;
}

bool prepare_photo_layout_from(deliverystate& d, pe::Engine& engine, const QString& templatefolder,
                               photolayout layout, int mode) {
    pe::PageStore& st = engine.store;
    // The store is emptied before anything is built, so a build that fails does not bring the
    // former pages back.
    st.currentpage = 0;
    st.pagecount = 0;
    st.clearbyougayouso();
    builder b{d, engine, templatefolder, layout, mode};
    if (photo_layout_is_album(layout)) return b.album();
    if (layout == photolayout::A4yoko2p) return b.yoko2p();
    // The optional is dereferenced unchecked. That holds only because the two tests above have
    // already taken out the layouts that give nullopt, so their order before this line matters.
    return b.sheet(*photo_sheet_elements(layout));
}

bool prepare_photo_layout(deliverystate& d, pe::Engine& engine, photolayout layout, int mode) {
    return prepare_photo_layout_from(d, engine, template_folder(d.programfolder), layout, mode);
}

}  // namespace viewer
