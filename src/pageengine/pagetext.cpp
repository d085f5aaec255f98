/*
 * Turns one prepared page and the store's page setup into a single string, and rebuilds a page
 * from such a string. Writing sends the setup, a page token and eight sections through Writer.
 * Reading takes the setup and target page first, brings the zoom into line, empties and prepares
 * the page, then walks the sections with Reader. Section names are not checked and fields carry no
 * labels, so the order and number of tokens must agree on both sides. Values that would form a
 * separator are refused on writing, while the neutralise functions alter them instead.
 */
#include "pageengine/pagetext.h"

#include "pageengine/engine.h"
#include "pageengine/message.h"
#include "platform/cp932.h"
#include "platform/delphi.h"
#include "platform/errorchain.h"
#include "platform/keptformats.h"
#include "platform/linefield.h"
#include "richtext/rtfruns.h"

#include <QUrl>

#include <algorithm>
#include <cmath>

namespace pe {

namespace {

// Page numbers are millimetres, angles and sizes; anything past this is damage, refused before
// it reaches rounding to integers.
constexpr double kMaxPageNumber = 1e9;

double page_float(const QString& text) {
    const double v = plat::delphi::strToFloat(text);
    if (std::fabs(v) > kMaxPageNumber)
        plat::fail(QStringLiteral("ページデータの数値「%1」が範囲（±%2）を外れています。").arg(text.trimmed()).arg(kMaxPageNumber));
    return v;
}


// A layer number of the page setup: 0 (none) or one of the page's layers.
int page_layer(const QString& text) {
    const int v = plat::delphi::strToInt(text);
    if (v < 0 || v > kLayerCount)
        plat::fail(QStringLiteral("ページデータのレイヤー番号「%1」が範囲（0～%2）を外れています。").arg(text.trimmed()).arg(kLayerCount));
    return v;
}

// Reader::next and make_byougagamen_from_string step over this separator with a literal 2, so a
// separator of another length needs those places changed as well.
const QString kSep = QStringLiteral("&$");

// A picture's path that cannot stand in the text as it is (a separator it would form, a line
// break, a character CP932 lacks or changes) is written percent-encoded (UTF-8), this marker in the image's
// first free spare token; older texts leave that token empty.
const QString kEncodedPath = QStringLiteral("%UTF-8");

// The empty field name is enough here because only the emptiness of the answer is used, not its
// wording.
bool pathStandsAsItIs(const QString& path) {
    return !plat::holdsLineBreak(path) && !plat::firstCp932Unheld(path) && pagetext_value_problem({}, path).isEmpty();
}

// "/" is left readable, while "&", "$", "#" and "%" are all encoded, so the result cannot form a
// separator: "a&$b" becomes "a%26%24b".
QString encodedPath(const QString& path) { return QString::fromLatin1(QUrl::toPercentEncoding(path, "/")); }

// Meant for tokens that carry the kEncodedPath marker. An unmarked path may hold a literal "%20",
// which decoding would change.
QString decodedPath(const QString& token) { return QUrl::fromPercentEncoding(token.toUtf8()); }

// Fixed-point text, padded on the left to width; a longer number is not cut. The sign is dropped
// when rounding leaves nothing but zeros: -0.001 with two decimals gives "-0.00" and is written as
// "    0.00".
QString real(double v, int width, int prec) {
    QString s = QString::number(v + 0.0, 'f', prec);
    if (s.startsWith(QLatin1Char('-'))) {
        bool allZero = true;
        for (int i = 1; i < s.size(); ++i)
            if (s[i] != QLatin1Char('0') && s[i] != QLatin1Char('.')) allZero = false;
        if (allZero) s.remove(0, 1);
    }
    return s.rightJustified(width);
}

// Collects the page text in out, each token followed by its separator. where has to be set before
// text() or cells() is called, because a refusal starts with it. s() and tok() write without
// checking the value.
class Writer {
public:
    QString out;
    QString where;  // the element being written, for refusals
    void r(double v) { tok(real(v, 8, 2)); }
    void i(int v) { tok(QString::number(v)); }
    void s(const QString& v) { tok(v); }
    // A text of the element: refused, naming the element and field, when it breaks the page text.
    void text(const QString& field, const QString& v) {
        refuseIf(pagetext_value_problem(field, v));
        tok(v);
    }
    // The cells of a table of `columns` columns, row by row; a refusal names the cell's row and column.
    void cells(const QString& field, const QString& mojigun, int columns) {
        // The cells are split apart just for checking; the string is then written whole as one
        // token, with its cell separators in place.
        const QStringList list = mojigun.split(QStringLiteral("$%#"));
        for (qsizetype k = 0; k < list.size(); ++k) {
            // With 3 columns, k = 4 is row 4 / 3 + 1 = 2, column 4 % 3 + 1 = 2. A column count of
            // 0 or less leaves the position out, which also avoids dividing by zero.
            const QString at = columns > 0 ? QStringLiteral("%1行%2列目の").arg(k / columns + 1).arg(k % columns + 1) : QString();
            refuseIf(pagetext_cell_problem(at + field, list[k]));
        }
        tok(mojigun);
    }
    void refuseIf(const QString& why) {
        if (!why.isEmpty()) plat::fail(QStringLiteral("%1のページデータを作れません。\r").arg(where) + why);
    }
    // All flags share one token, the first flag first: {true, false} gives "10". Reader::f takes
    // them apart by position.
    void f(std::initializer_list<bool> flags) {
        QString t;
        for (bool b : flags) t += b ? QLatin1Char('1') : QLatin1Char('0');
        tok(t);
    }
    // Three empty tokens end an element of a layered section; readSection passes over them with
    // skip(3).
    void spare() { out += kSep + kSep + kSep; }
    void tok(const QString& t) {
        out += t;
        out += kSep;
    }
};

// Writes the section name, then for each layer a count followed by that many elements. The count
// stands before the elements, so the layer is walked twice, and both walks must use the same
// counts test or the reader would lose its place.
template <class T, class Fn>
void writeSection(Writer& w, const QString& name, const LayeredPage<T>& page, Fn&& fields,
                  bool (*counts)(const T&)) {
    w.s(name);
    for (int k = 1; k <= kLayerCount; ++k) {
        const Layer<T>& layer = page.ll(k);
        int n = 0;
        for (int e = 1; e <= layer.count(); ++e)
            if (counts(*layer.at(e))) ++n;
        w.i(n);
        for (int e = 1; e <= layer.count(); ++e) {
            const T& el = *layer.at(e);
            if (!counts(el)) continue;
            // e is the position in the layer with skipped elements included, so it can be higher
            // than the element's number in the text.
            w.where = QStringLiteral("レイヤ%1 の%2(%3番)").arg(k).arg(name).arg(e);
            fields(el);
            w.spare();
        }
    }
}

template <class T>
bool isActive(const T& e) { return e.active; }
// A line whose two ends coincide is left out like an inactive one, so it is gone after the page
// has been written and read back.
bool lineCounts(const tline& l) {
    return l.active && (l.startxmm != l.endxmm || l.startymm != l.endymm);
}

// Reads the body token by token from a cursor.
class Reader {
public:
    // Just a reference to text is stored, so the string must outlive the reader. from has to be
    // the start of a token.
    explicit Reader(const QString& text, qsizetype from) : text_(text), pos_(from) {}

    // Next token; false when no further "&$" exists (the token is missing).
    bool next(QString& token) {
        const qsizetype at = text_.indexOf(kSep, pos_);
        if (at < 0) {
            // Parking the cursor at the end makes every later call fail too, so a text that stops
            // early gives missing tokens and not a partial last one.
            pos_ = text_.size();
            return false;
        }
        token = text_.mid(pos_, at - pos_);
        pos_ = at + 2;
        return true;
    }
    // The result of next() is not looked at: a missing token goes to page_float as an empty
    // string. This differs from i(), where a missing token counts as 0.
    double r() {
        QString t;
        next(t);
        return page_float(t);
    }
    // A missing or empty token is silently 0. Text that is no integer is reported and also read as
    // 0, and since its token has been consumed, the fields after it still line up.
    int i() {
        QString t;
        if (!next(t) || t.isEmpty()) return 0;
        int v = 0;
        if (plat::delphi::tryStrToInt(t, v)) return v;
        showMessage(QStringLiteral("strtoint_error ##5001  ") + t);
        return 0;
    }
    // A missing token leaves target as it was, while an empty token that is present sets it to
    // empty.
    void s(QString& target) {
        QString t;
        if (next(t)) target = t;
    }
    // Flag token: a one-flag token sets its flag only when it is "1"; in a longer token
    // character n sets flag n when it is "1".
    void f(std::initializer_list<bool*> flags) {
        QString t;
        next(t);
        if (flags.size() == 1) {
            **flags.begin() = t == QLatin1String("1");
            return;
        }
        // Flags beyond the end of a short token become false: "1" read into two flags gives true
        // and false.
        int n = 0;
        for (bool* b : flags) {
            *b = n < t.size() && t[n] == QLatin1Char('1');
            ++n;
        }
    }
    // Running past the end of the text does no harm, as next() then simply fails.
    void skip(int n) {
        QString t;
        for (int k = 0; k < n; ++k) next(t);
    }

private:
    const QString& text_;
    qsizetype pos_;
};

[[noreturn]] void capacityFailure(const QString& what, int limit) {
    plat::fail(QStringLiteral("ページテキストの%1が上限(%2)を超えています。").arg(what).arg(limit));
}

template <class T>
bool keepAll(const T&, int, int) { return true; }

// keep(element, layer, number in the text) refuses an element read: it is left out, the rest stays.
template <class T, class Fn, class Keep = bool (*)(const T&, int, int)>
void readSection(Reader& rd, LayeredPage<T>& page, Fn&& fields, Keep keep = keepAll<T>) {
    // The name is consumed unseen, so which section this is depends on the order of the
    // readSection calls alone.
    rd.skip(1);  // section name, not checked
    for (int k = 1; k <= kLayerCount; ++k) {
        // A missing count reads as 0, so a text that ends early leaves the remaining layers empty.
        // A negative count adds nothing either.
        const int n = rd.i();
        for (int e = 0; e < n; ++e) {
            T* el = page.ll(k).append();
            // append() gives null when it cannot add another element. Reading stops here because
            // skipping the element would need its fields to be consumed as well.
            if (!el) capacityFailure(QStringLiteral("１レイヤの要素数"), kSlotsPerLayer);
            fields(*el);
            // The spare tokens are passed before keep is asked, so a refused element has been
            // consumed in full and the cursor stands at the next one.
            rd.skip(3);
            if (!keep(*el, k, e + 1)) {
                page.ll(k).dropLast();
                continue;
            }
            // Set last, once the fields have been read without an exception and the element has
            // been accepted.
            el->active = true;
        }
    }
}

// Header field up to the next "#"; a missing "#" is a conversion failure.
QString field(QString& rest) {
    // Cuts the field off the front of rest, so repeated calls walk through the token: "1#0#" gives
    // "1" and leaves "0#", then gives "0" and leaves nothing. A third call would fail.
    const qsizetype at = rest.indexOf(QLatin1Char('#'));
    if (at < 0) plat::fail(QStringLiteral("'' is not a valid value"));
    QString f = rest.left(at);
    rest.remove(0, at + 1);
    return f;
}

}  // namespace

QString make_string_from_byougagamen(const PageStore& st, int pnoo) {
    // Null covers both a page number out of range and a page without containers, and either one
    // ends in the same error.
    const Page* p = st.page(pnoo);
    if (!p) plat::fail(QStringLiteral("error #2257 page=%1").arg(pnoo));
    Writer w;
    // The nine setup values form one token, each closed by "#" inside it: a width of 210 and a
    // height of 297 start it as "   210.0#   297.0#".
    QString head;
    for (double v : {st.paperwidthmm, st.paperheightmm, st.leftmarginmm, st.topmarginmm, st.rightmarginmm,
                     st.bottommarginmm})
        head += real(v, 8, 1) + QLatin1Char('#');
    for (int v : {st.initiallayer, st.koutei_layer, st.gazou_frontlayer}) head += QString::number(v) + QLatin1Char('#');
    w.tok(head);
    // The second token holds the page number, the zoom flag and the four edges of the zoom window,
    // in the order the reader takes them.
    QString pageTok = QString::number(pnoo) + QLatin1Char('#') + QString::number(st.kakudaiflag) + QLatin1Char('#');
    for (double v : st.kakudaiwindow) pageTok += real(v, 8, 1) + QLatin1Char('#');
    w.tok(pageTok);

    // Each of these field lists has a twin in make_byougagamen_from_string. A field added, removed
    // or moved in one must be changed in the other, since one token too many shifts all that
    // follow.
    writeSection<tline>(w, QStringLiteral("直線"), *p->line, [&](const tline& l) {
        w.r(l.startxmm); w.r(l.startymm); w.r(l.endxmm); w.r(l.endymm);
        w.i(l.color); w.r(l.width);
        for (int k = 1; k <= 3; ++k) { w.r(l.jissen[k]); w.r(l.kuuhaku[k]); }
        w.f({l.flagyajirusi[1], l.flagyajirusi[2]});
        w.i(l.yajirusino); w.r(l.yalength); w.r(l.yakakudo);
    }, lineCounts);
    writeSection<tmoji>(w, QStringLiteral("一行文字"), *p->moji, [&](const tmoji& m) {
        w.r(m.leftmm); w.r(m.topmm); w.r(m.widthmm); w.r(m.fontsizemm);
        w.text(QStringLiteral("フォント名"), m.fontname); w.text(QStringLiteral("文字列"), m.text);
        w.i(m.color); w.i(m.mode); w.i(m.styleno); w.i(m.juni);
        w.f({m.flagunderline});
    }, isActive<tmoji>);
    writeSection<tsyamoji>(w, QStringLiteral("斜方向文字"), *p->syamoji, [&](const tsyamoji& m) {
        w.r(m.leftmm); w.r(m.topmm); w.r(m.widthmm); w.r(m.widthmmhyouji); w.r(m.kakudo); w.r(m.fontsizemm);
        w.text(QStringLiteral("フォント名"), m.fontname); w.text(QStringLiteral("文字列"), m.text);
        w.i(m.color); w.i(m.styleno);
    }, isActive<tsyamoji>);
    writeSection<ttagyoumoji>(w, QStringLiteral("多行文字"), *p->tagyoumoji, [&](const ttagyoumoji& t) {
        w.r(t.x1mm); w.r(t.y1mm); w.r(t.x2mm); w.r(t.y2mm);
        // The check is made on the converted text, because that is what enters the token.
        w.text(QStringLiteral("文字列"), rtf::storedForPageText(t.mojiretu));
        w.f({t.flagunderline});
        for (int k = 1; k <= 3; ++k) { w.r(t.jissen[k]); w.r(t.kuuhaku[k]); }
        w.r(t.linewidthmm); w.r(t.spacemm); w.r(t.spacemm2);
        w.i(t.stdfontsizeindex); w.i(t.underlinecolor);
        w.r(t.pointerxmm); w.r(t.pointerymm); w.r(t.wakuwidthmm);
        w.f({t.flagshowhaikei, t.flagshowwaku});
        w.i(t.haikeicolor); w.i(t.wakucolor);
    }, isActive<ttagyoumoji>);
    writeSection<trectangle>(w, QStringLiteral("矩形"), *p->rectangle, [&](const trectangle& r) {
        w.r(r.x1mm); w.r(r.y1mm); w.r(r.x2mm); w.r(r.y2mm); w.r(r.wakuwidthmm); w.r(r.marumi);
        w.r(r.hattisenhabamm); w.r(r.hattipitchmm);
        w.i(r.linecolor); w.i(r.brushcolor); w.i(r.brushstyleno);
    }, isActive<trectangle>);
    writeSection<tellipse>(w, QStringLiteral("楕円"), *p->ellipse, [&](const tellipse& r) {
        w.r(r.x1mm); w.r(r.y1mm); w.r(r.x2mm); w.r(r.y2mm); w.r(r.wakuwidthmm);
        w.r(r.hattisenhabamm); w.r(r.hattipitchmm);
        w.i(r.linecolor); w.i(r.brushcolor); w.i(r.brushstyleno);
    }, isActive<tellipse>);
    writeSection<thyou>(w, QStringLiteral("表"), *p->hyou, [&](const thyou& h) {
        w.r(h.x1mm); w.r(h.y1mm); w.r(h.x2mm); w.r(h.y2mm);
        w.i(h.gyousuu); w.i(h.retusuu);
        w.s(h.rcolwidths); w.s(h.rrowheights);
        w.i(h.totalwidths); w.i(h.totalheights);
        w.r(h.wakumm); w.r(h.senmm); w.r(h.mojisizemm);
        w.text(QStringLiteral("フォント名"), h.fontname); w.cells(QStringLiteral("升目の文字列"), h.mojigun, h.retusuu);
    }, isActive<thyou>);

    // Pictures are not split by layer, so this section has a single count and is written by hand
    // instead of through writeSection.
    w.s(QStringLiteral("画像"));
    const tgazoupage& g = *p->gazou;
    int n = 0;
    for (int k = 1; k <= g.nnsuu(); ++k)
        if (g.nn(k)->active) ++n;
    w.i(n);
    for (int k = 1; k <= g.nnsuu(); ++k) {
        const tgazou& im = *g.nn(k);
        if (!im.active) continue;
        w.where = QStringLiteral("%1番目の画像").arg(k);
        w.r(im.leftmm); w.r(im.topmm); w.r(im.widthmm); w.r(im.heightmm);
        // The ratio gets six decimals, where r() would round it to two.
        w.tok(real(im.ratio, 9, 6));
        // Decided once and used twice: the path token and the marker token further down must
        // agree, or the reader would decode a plain path or keep an encoded one.
        const bool plain = pathStandsAsItIs(im.filename);
        w.tok(plain ? im.filename : encodedPath(im.filename));
        w.f({im.flaghizuke, im.flagfilename_disp, im.flagfilename_prnt, im.flagwaku, im.flagellipse,
             im.flagmotosyasin});
        w.i(im.kaitenindex); w.i(im.brightness); w.i(im.haritukejun);
        w.i(im.rleft); w.i(im.rtop); w.i(im.rright); w.i(im.rbottom);
        w.i(im.mediabangou);
        // These two tokens stand where other elements have spare(). Together with mediabangou they
        // make the three tokens that the reader takes after rbottom.
        w.tok(plain ? QString() : kEncodedPath);
        w.tok(QString());
    }
    return w.out;
}

// An empty source makes the message speak of the page data instead of naming a file. number is
// counted within the layer as the text lists it, starting at 1.
QString table_count_refusal(const QString& source, const thyou& t, int layer, int number) {
    const QString where = source.isEmpty() ? QStringLiteral("ページデータ") : QStringLiteral("ファイル「%1」").arg(source);
    return QStringLiteral("%1の表（レイヤ%2の%3番目）は行数 %4・列数 %5 が範囲（0～%6）を外れているので読み込みません。\r"
                          "ほかの要素はそのまま読み込みます。")
        .arg(where)
        .arg(layer)
        .arg(number)
        .arg(t.gyousuu)
        .arg(t.retusuu)
        .arg(kMaxTableCount);
}

bool make_byougagamen_from_string(Engine& engine, bool flagpagechange, const QString& astring, const QString& source) {
    using plat::delphi::strToInt;
    PageStore& st = engine.store;
    // Execution goes on after the message; the empty header then fails in the first field() call,
    // so an empty text still ends in an exception.
    if (astring.isEmpty()) showMessage(QStringLiteral("error #2256"));

    // Without a first separator the whole text is the header, and without a second one the rest is
    // the page token. body is then the end of the text, so no elements are read.
    const qsizetype h = astring.indexOf(kSep);
    QString head = h < 0 ? astring : astring.left(h);
    const qsizetype afterHead = h < 0 ? astring.size() : h + 2;
    const qsizetype pt = astring.indexOf(kSep, afterHead);
    QString pageTok = pt < 0 ? astring.mid(afterHead) : astring.mid(afterHead, pt - afterHead);
    const qsizetype body = pt < 0 ? astring.size() : pt + 2;

    // The values go straight into the store one after another, so a failure partway leaves the
    // earlier ones already replaced.
    st.paperwidthmm = page_float(field(head));
    st.paperheightmm = page_float(field(head));
    st.leftmarginmm = page_float(field(head));
    st.topmarginmm = page_float(field(head));
    st.rightmarginmm = page_float(field(head));
    st.bottommarginmm = page_float(field(head));
    st.initiallayer = page_layer(field(head));
    st.koutei_layer = page_layer(field(head));
    st.gazou_frontlayer = page_layer(field(head));

    const int pageno = strToInt(field(pageTok));
    const int newflag = strToInt(field(pageTok));
    for (double& v : st.kakudaiwindow) v = page_float(field(pageTok));

    // Without flagpagechange the page number in the text is parsed but not used, so a page can be
    // loaded into the place of another. The range is checked before the current page is emptied.
    const int target = flagpagechange ? pageno : st.currentpage;
    if (target < 1 || target > kMaxPages)
        plat::fail(QStringLiteral("ページテキストのページ番号 %1 は範囲(1～%2)外です。").arg(target).arg(kMaxPages));

    // The old flag is copied before the cancel call and the new one is stored after it, whatever
    // that call does to the flag. Going from 2 to 0 only cancels; from 0 to 2, or from 2 to 3,
    // cancels and then lays out the stored window. Equal flags leave the view alone.
    const int oldflag = st.kakudaiflag;
    if (oldflag != 0 && newflag == 0) {
        engine.zoomcancelButtonClick_entity();
    } else if (oldflag != newflag) {
        engine.zoomcancelButtonClick_entity();
        engine.view.makeup_form2(st.kakudaiwindow[0], st.kakudaiwindow[1], st.kakudaiwindow[2],
                                 st.kakudaiwindow[3]);
        if (engine.hooks.setZoomCancelEnabled) engine.hooks.setZoomCancelEnabled(true);
    }
    st.kakudaiflag = newflag;
    // Must come before the clearing and preparing below, which work on currentpage.
    st.currentpage = target;

    st.clearbyougayouso_sub(st.currentpage);
    st.prepare_1_page(st.currentpage);
    // The pointer can be used unchecked: target is within range and prepare_1_page has just
    // created the containers.
    Page& p = *st.page(st.currentpage);

    // From here the calls follow the order of the sections in make_string_from_byougagamen. Within
    // a field list each value is read in its own statement, which fixes the order of the reads.
    Reader rd(astring, body);
    readSection<tline>(rd, *p.line, [&](tline& l) {
        l.startxmm = rd.r(); l.startymm = rd.r(); l.endxmm = rd.r(); l.endymm = rd.r();
        l.color = rd.i(); l.width = rd.r();
        for (int k = 1; k <= 3; ++k) { l.jissen[k] = rd.r(); l.kuuhaku[k] = rd.r(); }
        rd.f({&l.flagyajirusi[1], &l.flagyajirusi[2]});
        l.yajirusino = rd.i(); l.yalength = rd.r(); l.yakakudo = rd.r();
    });
    readSection<tmoji>(rd, *p.moji, [&](tmoji& m) {
        m.leftmm = rd.r(); m.topmm = rd.r(); m.widthmm = rd.r(); m.fontsizemm = rd.r();
        rd.s(m.fontname); rd.s(m.text);
        m.color = rd.i(); m.mode = rd.i(); m.styleno = rd.i(); m.juni = rd.i();
        rd.f({&m.flagunderline});
    });
    readSection<tsyamoji>(rd, *p.syamoji, [&](tsyamoji& m) {
        m.leftmm = rd.r(); m.topmm = rd.r(); m.widthmm = rd.r(); m.widthmmhyouji = rd.r();
        m.kakudo = rd.r(); m.fontsizemm = rd.r();
        rd.s(m.fontname); rd.s(m.text);
        m.color = rd.i(); m.styleno = rd.i();
    });
    readSection<ttagyoumoji>(rd, *p.tagyoumoji, [&](ttagyoumoji& t) {
        t.x1mm = rd.r(); t.y1mm = rd.r(); t.x2mm = rd.r(); t.y2mm = rd.r();
        rd.s(t.mojiretu);
        rd.f({&t.flagunderline});
        for (int k = 1; k <= 3; ++k) { t.jissen[k] = rd.r(); t.kuuhaku[k] = rd.r(); }
        t.linewidthmm = rd.r(); t.spacemm = rd.r(); t.spacemm2 = rd.r();
        t.stdfontsizeindex = rd.i(); t.underlinecolor = rd.i();
        t.pointerxmm = rd.r(); t.pointerymm = rd.r(); t.wakuwidthmm = rd.r();
        rd.f({&t.flagshowhaikei, &t.flagshowwaku});
        t.haikeicolor = rd.i(); t.wakucolor = rd.i();
    });
    readSection<trectangle>(rd, *p.rectangle, [&](trectangle& r) {
        r.x1mm = rd.r(); r.y1mm = rd.r(); r.x2mm = rd.r(); r.y2mm = rd.r();
        r.wakuwidthmm = rd.r(); r.marumi = rd.r(); r.hattisenhabamm = rd.r(); r.hattipitchmm = rd.r();
        r.linecolor = rd.i(); r.brushcolor = rd.i(); r.brushstyleno = rd.i();
    });
    readSection<tellipse>(rd, *p.ellipse, [&](tellipse& r) {
        r.x1mm = rd.r(); r.y1mm = rd.r(); r.x2mm = rd.r(); r.y2mm = rd.r();
        r.wakuwidthmm = rd.r(); r.hattisenhabamm = rd.r(); r.hattipitchmm = rd.r();
        r.linecolor = rd.i(); r.brushcolor = rd.i(); r.brushstyleno = rd.i();
    });
    readSection<thyou>(rd, *p.hyou, [&](thyou& t) {
        t.x1mm = rd.r(); t.y1mm = rd.r(); t.x2mm = rd.r(); t.y2mm = rd.r();
        t.gyousuu = rd.i(); t.retusuu = rd.i();
        rd.s(t.rcolwidths); rd.s(t.rrowheights);
        t.totalwidths = rd.i(); t.totalheights = rd.i();
        t.wakumm = rd.r(); t.senmm = rd.r(); t.mojisizemm = rd.r();
        rd.s(t.fontname); rd.s(t.mojigun);
    }, [&](const thyou& t, int layer, int number) {
        // Returning false makes readSection take the table off the layer again. Its tokens have
        // been consumed by then, so the next table is read from the right place.
        if (table_counts_usable(t)) return true;
        showMessage(table_count_refusal(source, t, layer, number));
        return false;
    });

    rd.skip(1);
    const int n = rd.i();
    for (int e = 0; e < n; ++e) {
        tgazou* im = p.gazou->append();
        // The same stop as for a full layer, here with the limit for pictures on a page.
        if (!im) capacityFailure(QStringLiteral("画像の数"), kImagesPerPage);
        im->leftmm = rd.r(); im->topmm = rd.r(); im->widthmm = rd.r(); im->heightmm = rd.r();
        im->ratio = rd.r();
        rd.s(im->filename);
        rd.f({&im->flaghizuke, &im->flagfilename_disp, &im->flagfilename_prnt, &im->flagwaku,
              &im->flagellipse, &im->flagmotosyasin});
        im->kaitenindex = rd.i(); im->brightness = rd.i(); im->haritukejun = rd.i();
        im->rleft = rd.i(); im->rtop = rd.i(); im->rright = rd.i(); im->rbottom = rd.i();
        QString mb;
        // An empty token keeps the value the new picture started with. Other text goes through
        // strToInt, not through the message and 0 of Reader::i.
        if (rd.next(mb) && !mb.isEmpty()) im->mediabangou = plat::delphi::strToInt(mb);
        QString mark;
        rd.next(mark);
        // Decoding has to wait until here, because the marker stands many tokens after the path it
        // describes.
        if (mark == kEncodedPath) im->filename = decodedPath(im->filename);
        rd.skip(1);
        im->active = true;
    }
    return true;
}

QString pagetext_of_templateline(const QString& line) {
    // The first "$#&$" ends the page text: "A$#&$B" gives "A". A value holding or completing that
    // sequence would cut the page short, which is why pagetext_value_problem refuses it.
    const qsizetype at = line.indexOf(QStringLiteral("$#&$"));
    return at < 0 ? line : line.left(at);
}

QString pagetext_line_problem(const QString& line) {
    // Finds the first line break. Reaching the end of the line means there is none, and the empty
    // string returned then is the answer for a usable line.
    qsizetype at = 0;
    while (at < line.size() && line[at] != QLatin1Char('\r') && line[at] != QLatin1Char('\n')) ++at;
    if (at == line.size()) return {};
    // The token that holds the break, and the section (element kind) it is in.
    const qsizetype from = line.lastIndexOf(kSep, at);
    // Before the first separator the token starts at 0. A break inside the token does not end it:
    // the token runs on to the next separator or the end of the line.
    const qsizetype start = from < 0 ? 0 : from + kSep.size();
    const qsizetype end = line.indexOf(kSep, at);
    QString token = line.mid(start, (end < 0 ? line.size() : end) - start);
    static const QStringList sections = {QStringLiteral("直線"), QStringLiteral("一行文字"), QStringLiteral("斜方向文字"),
                                         QStringLiteral("多行文字"), QStringLiteral("矩形"),     QStringLiteral("楕円"),
                                         QStringLiteral("表"),       QStringLiteral("画像")};
    QString kind = QStringLiteral("ページ");
    // Looks through the tokens before the broken one and keeps the last section name met, which is
    // the section the token lies in. With none found, the break is in the setup or page token and
    // the kind stays ページ.
    for (const QStringView t : QStringView(line).left(start).split(kSep))
        if (sections.contains(t)) kind = t.toString();
    QString field = kind + QStringLiteral("の文字列");
    if (kind == QStringLiteral("表")) {
        // Narrows the token to the cell holding the break, so that the message does not quote the
        // whole table. With several such cells the last one is named.
        for (const QString& cell : token.split(QStringLiteral("$%#")))
            if (plat::holdsLineBreak(cell)) token = cell;
        field = QStringLiteral("表の升目の文字列");
    } else if (kind == QStringLiteral("画像")) {
        field = QStringLiteral("画像のファイル名");
    }
    return plat::lineFieldProblem(field, token);
}

namespace {

// Every separator a page text, its template line or a table in it is cut at: the row of the
// kept formats' table.
const QStringList& separators() { return plat::keptFormat(plat::Kept::pageText).reserved; }

// The first separator that, with `before` and `after` written around the value, reaches into the
// value; *at is the position in the value of a character of it, a "$" where one lies in the value.
QString formedSeparator(const QString& value, const QStringList& befores, const QStringList& afters, qsizetype* at) {
    for (const QString& before : befores)
        for (const QString& after : afters) {
            // The value is searched within its surroundings because a separator can arise across
            // the border: "#" alone gives "&$#&$", which contains "$#&$".
            const QString whole = before + value + after;
            const qsizetype from = before.size(), to = from + value.size();
            for (const QString& sep : separators()) {
                for (qsizetype i = whole.indexOf(sep); i >= 0; i = whole.indexOf(sep, i + 1)) {
                    // A match lying wholly in the text before or after is the normal separator
                    // there and does not count. It must cover at least one character of the value,
                    // so an empty value gives no match.
                    if (i + sep.size() <= from || i >= to) continue;
                    if (at) {
                        *at = std::max(i, from) - from;
                        // Looks for a "$" among the characters of the match that belong to the
                        // value. For "#" alone there is none, so the position stays at the first
                        // shared character, the "#" itself.
                        for (qsizetype k = std::max(i, from); k < std::min(i + sep.size(), to); ++k)
                            if (whole[k] == QLatin1Char('$')) {
                                *at = k - from;
                                break;
                            }
                    }
                    return sep;
                }
            }
        }
    return {};
}

// What is written before and after a token, and a table cell (the first cell follows a token).
const QStringList kTokenAround = {kSep};
// A cell is tried after both a token separator and a cell separator, since the first cell of a
// table follows the one and later cells the other.
const QStringList kCellBefore = {kSep, QStringLiteral("$%#")};
const QStringList kCellAfter = {QStringLiteral("$%#")};

QString valueProblem(const QString& field, const QString& value, const QStringList& before, const QStringList& after) {
    // The position is not needed for a message, so null is passed and the search for the "$" is
    // skipped.
    const QString sep = formedSeparator(value, before, after, nullptr);
    if (sep.isEmpty()) return {};
    return QStringLiteral("%1「%2」は、そのままでは区切りの「%3」ができてしまうため使えません。"
                          "「&」「$」「#」「%」の並びを変えてください。")
        .arg(field, plat::valueForMessage(value), sep);
}

QString neutralise(const QString& value, const QStringList& before, const QStringList& after) {
    QString v = value;
    // Each pass makes one character of a separator its full-width form (＄ ＃ ＆ ％).
    for (qsizetype guard = v.size(); guard >= 0; --guard) {
        // Each pass searches afresh, because replacing one character may leave another separator
        // standing. The guard allows one pass more than there are characters, enough to replace
        // each of them once and then find nothing.
        qsizetype at = 0;
        if (formedSeparator(v, before, after, &at).isEmpty()) break;
        // Moves the ASCII character to its full-width form: "$" is 0x24, and 0x24 - 0x20 + 0xFF00
        // is 0xFF04, "＄". The length stays the same, so positions in the text do not shift.
        v[at] = QChar(v[at].unicode() - 0x20 + 0xFF00);
    }
    return v;
}

}  // namespace

QString pagetext_value_problem(const QString& field, const QString& value) {
    return valueProblem(field, value, kTokenAround, kTokenAround);
}

// Differs from the value check in what is assumed around the text: a cell is followed by a cell
// separator, not by the end of a token.
QString pagetext_cell_problem(const QString& field, const QString& cell) {
    return valueProblem(field, cell, kCellBefore, kCellAfter);
}

QString neutralise_pagetext_value(const QString& value) { return neutralise(value, kTokenAround, kTokenAround); }

// Must use the same surroundings as pagetext_cell_problem, so that a text changed here also passes
// that check.
QString neutralise_cell_text(const QString& value) { return neutralise(value, kCellBefore, kCellAfter); }

}  // namespace pe
