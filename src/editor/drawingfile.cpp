/*
 * Turns a whole drawing into CP932 text and back. Saving builds every line in memory through Out
 * and Fields and hands the finished bytes to an atomic file write. Loading splits the bytes into
 * lines, and In hands them out strictly in order, so the line sequence in drawing_file_bytes and
 * parse_drawing must match one for one: a field added, removed or moved on one side needs the same
 * change on the other. Errors on either side go through plat::fail, and a drawing being read stays
 * in its own DrawingData until apply_drawing moves it into the engine.
 */
#include "editor/drawingfile.h"

#include "pageengine/engine.h"
#include "pageengine/pagetext.h"
#include "platform/atomicfile.h"
#include "platform/cp932.h"
#include "platform/delphi.h"
#include "platform/errorchain.h"
#include "platform/keptformats.h"
#include "platform/linefield.h"
#include "platform/linereader.h"
#include "platform/pathutil.h"
#include "platform/userfile.h"

#include <QFile>
#include <QFileInfo>

#include <cmath>

namespace ed {

namespace {

// When reading, a banner is checked only for its leading asterisk, so the wording here serves
// people looking at the file; the first character must stay '*'.
const QString kTemplateBanner = QStringLiteral("***************標準テンプレート***********************");
const QString kImageBanner = QStringLiteral("**************** gazou *******************");

// The name goes through QLatin1String, so it has to be plain Latin-1, as the ASCII kind names
// passed by drawing_file_bytes are.
QString kindBanner(const char* name) {
    return QStringLiteral("*********************** %1 **************************").arg(QLatin1String(name));
}
// The number is padded to three places, so page 7 gives "Page  7". The reader takes page and layer
// numbers from its own loop counters and not from these lines.
QString pageBanner(int page) { return QStringLiteral("********* Page%1 ************************").arg(page, 3); }
QString layerBanner(int layer) { return QStringLiteral("****************** Layer%1 ****************").arg(layer, 3); }

// Fixed point, right-aligned in width; "-0.0" is written "0.0".
QString fixed(double v, int width, int prec) {
    // Adding 0.0 turns an exact negative zero into plain zero, but a small negative value can
    // still round to one: -0.04 with one decimal gives "-0.0".
    QString s = QString::number(v + 0.0, 'f', prec);
    // The sign is dropped only if nothing but zeros and the point follow it: "-0.0" becomes "0.0",
    // while "-0.1" keeps its sign. Padding comes last, so the removed sign does not make the field
    // narrower.
    if (s.startsWith(QLatin1Char('-'))) {
        bool zero = true;
        for (qsizetype i = 1; i < s.size(); ++i)
            if (s[i] != QLatin1Char('0') && s[i] != QLatin1Char('.')) zero = false;
        if (zero) s.remove(0, 1);
    }
    return s.rightJustified(width);
}

// One file line of several fixed-width values. A value that fills its width gets a blank in
// front so that it cannot run into the value before it.
class Fields {
public:
    // The width is a minimum, because rightJustified does not cut. A value of 123456.7 in a width
    // of 8 fills the field, and a longer one overruns it; neither loses digits, since reading
    // splits at blanks and not at columns.
    Fields& r(double v, int width, int prec) { return add(fixed(v, width, prec)); }
    Fields& i(int v, int width) { return add(QString::number(v).rightJustified(width)); }
    QString line;

private:
    // The first value of a line gets no extra blank. For later ones the blank is needed because
    // In::values would otherwise see two touching numbers as one part and refuse the line for its
    // count.
    Fields& add(const QString& s) {
        if (!line.isEmpty() && !s.startsWith(QLatin1Char(' '))) line += QLatin1Char(' ');
        line += s;
        return *this;
    }
};

// One character for each flag in the order given, without blanks, so {true, false} gives "10". The
// order is part of the file format: the reader picks flags by position.
QString flags(std::initializer_list<bool> fs) {
    QString t;
    for (bool b : fs) t += b ? QLatin1Char('1') : QLatin1Char('0');
    return t;
}

// Gathers the lines of the file without their line ends. The caller sets where before writing
// texts or paths, since their refusal messages begin with it; a stale value would name the wrong
// element.
class Out {
public:
    QStringList lines;
    QString where;  // element being written, for messages

    void add(const QString& l) { lines << l; }
    void add(const Fields& f) { lines << f.line; }
    void num(int v) { lines << QString::number(v); }
    // A text line: line breaks become blanks; a character CP932 lacks or changes refuses the save.
    void text(QString s) {
        // The pair goes first so that CR LF becomes one blank; replacing the single characters
        // first would leave two. A text must end up as exactly one line, or each line read after
        // it would be taken for the wrong field.
        s.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        s.replace(QLatin1Char('\r'), QLatin1Char(' '));
        s.replace(QLatin1Char('\n'), QLatin1Char(' '));
        // Two cases are told apart: a character that CP932 would turn into another one, where the
        // message also shows the result, and one it cannot hold at all. plat::fail throws, so the
        // line is not added.
        if (const plat::Unheld u = plat::firstCp932Unheld(s)) {
            const QString why = u.kind == plat::Unheld::cp932Changes
                                    ? QStringLiteral("図面ファイルに保存すると%1 に変わってしまう文字です")
                                          .arg(plat::characterForMessage(u.instead))
                                    : QStringLiteral("図面ファイルに保存できない文字です");
            plat::fail(QStringLiteral("%1の「%2」の文字%3 は%4。\r"
                                      "この文字を別の文字に替えてから保存してください。")
                           .arg(where, plat::valueForMessage(s), plat::characterForMessage(u.what), why));
        }
        lines << s;
    }
    // A file name: a line break cannot become a blank (that names another file), so it refuses.
    void path(const QString& s) {
        if (plat::holdsLineBreak(s))
            plat::fail(QStringLiteral("%1のファイル名「%2」には改行があるため図面ファイルに保存できません。\r"
                                      "画像のファイル名を改行のない名前にしてから保存してください。")
                           .arg(where, plat::valueForMessage(s)));
        // The line breaks are already ruled out here, so text() changes nothing in the name and
        // adds just its CP932 check.
        text(s);
    }
    // These three blank lines are matched by skip(3) after each element when reading. Changing the
    // number on one side puts the reader out of step from the first element on.
    void endElement() { lines << QString() << QString() << QString(); }
};

template <class T>
bool isActive(const T& e) { return e.active; }
// A line whose ends coincide in both coordinates is treated like an inactive one. Differing in one
// coordinate is enough to count, so horizontal and vertical lines are kept.
bool lineCounts(const pe::tline& l) {
    return l.active && (l.startxmm != l.endxmm || l.startymm != l.endymm);
}

// Writes one kind of element for one page: the kind's banner, then for each layer a banner, the
// number of elements and the elements themselves. The same counts predicate decides the number and
// the elements written, so the two agree. A skipLayer of 0 skips nothing, as layers are numbered
// from 1.
template <class T, class Fn, class Pred>
void writeKind(Out& out, const char* banner, const QString& kindName, int page, const pe::LayeredPage<T>& lp,
               int skipLayer, Pred counts, Fn&& write) {
    out.add(kindBanner(banner));
    for (int k = 1; k <= pe::kLayerCount; ++k) {
        out.add(layerBanner(k));
        const pe::Layer<T>& layer = lp.ll(k);
        // A skipped layer still gets its banner and a count of 0, because the reader expects a
        // block for every layer from 1 to kLayerCount.
        if (k == skipLayer) {
            out.num(0);
            continue;
        }
        // The count stands before the elements in the file, hence the separate pass. With slots
        // active, inactive, active it gives 2.
        int n = 0;
        for (int e = 1; e <= layer.count(); ++e)
            if (counts(*layer.at(e))) ++n;
        out.num(n);
        for (int e = 1; e <= layer.count(); ++e) {
            const T& el = *layer.at(e);
            if (!counts(el)) continue;
            // The number e in messages is the slot in the layer, with uncounted slots included, so
            // it can be higher than the element's place in the file.
            out.where = QStringLiteral("%1ページ目 レイヤ%2 の%3(%4番)").arg(page).arg(k).arg(kindName).arg(e);
            write(el);
            out.endElement();
        }
    }
}

// ---- reading ----

class In {
public:
    In(QStringList lines, QString name) : lines_(std::move(lines)), name_(std::move(name)) {}

    int lineNo() const { return pos_; }  // number of the line read last

    QString next() {
        if (pos_ >= lines_.size())
            plat::fail(QStringLiteral("図面ファイル「%1」が途中で終わっています（%2行目）。\r"
                                      "このファイルは壊れているので開けません。")
                           .arg(name_)
                           .arg(pos_ + 1));
        return lines_[pos_++];
    }
    // The content of the skipped lines is not looked at, but they must exist.
    void skip(int n) {
        for (int k = 0; k < n; ++k) next();
    }
    void banner() {
        // Because counts decide how many lines are read, a wrong count soon puts an element line
        // where a banner belongs. This check stops the reading there instead of letting values
        // land in the wrong fields.
        const QString l = next();
        if (!l.startsWith(QLatin1Char('*'))) fail(QStringLiteral("区切りの行（*****）があるべき所に「%1」があります。").arg(l));
    }
    // Reports the line read last, so it has to be called before the next line is taken.
    [[noreturn]] void fail(const QString& what) const {
        plat::fail(QStringLiteral("図面ファイル「%1」の%2行目を読めません。\r%3\rこのファイルは壊れているので開けません。")
                       .arg(name_)
                       .arg(pos_)
                       .arg(what));
    }

    // A line of n blank-separated numbers.
    QStringList values(int n) {
        // Empty parts are dropped, so the padding of the fixed-width fields does not matter: "
        // 10.0    20.5" gives two parts. Any other number of parts than n is refused, which lets
        // callers index the result without checking.
        const QString l = next();
        const QStringList parts = l.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (parts.size() != n) fail(QStringLiteral("数値が%1個必要な行に「%2」があります。").arg(n).arg(l));
        return parts;
    }
    double real(const QString& t) {
        double v = 0;
        // The finite check is needed beside the limit because a comparison with NaN is false and
        // would let it pass. The limit itself, 1e9 in either direction, is still accepted.
        if (!plat::delphi::tryStrToFloat(t, v) || !std::isfinite(v) || std::fabs(v) > 1e9)
            fail(QStringLiteral("数値「%1」を読めません。").arg(t));
        return v;
    }
    int integer(const QString& t) {
        int v = 0;
        if (!plat::delphi::tryStrToInt(t.trimmed(), v)) fail(QStringLiteral("整数「%1」を読めません。").arg(t));
        return v;
    }
    int num() { return integer(values(1).front()); }
    // Callers append this many elements, so the limit keeps a damaged count from asking for more
    // than a layer or a page takes. Zero is valid and means an empty block.
    int count(int limit) {
        const int n = num();
        if (n < 0 || n > limit) fail(QStringLiteral("個数 %1 が範囲（0～%2）を外れています。").arg(n).arg(limit));
        return n;
    }
    // Reals of one line into the targets.
    void reals(std::initializer_list<double*> targets) {
        // The number of targets sets how many values the line must hold. Targets are filled from
        // left to right, so when a later value fails the earlier ones are already set; the
        // exception then discards the whole DrawingData.
        const QStringList v = values(static_cast<int>(targets.size()));
        int k = 0;
        for (double* t : targets) *t = real(v[k++]);
    }
    void ints(std::initializer_list<int*> targets) {
        const QStringList v = values(static_cast<int>(targets.size()));
        int k = 0;
        for (int* t : targets) *t = integer(v[k++]);
    }

private:
    QStringList lines_;
    QString name_;
    // Index of the next line, counted from 0, and therefore also the number of the last line read,
    // counted from 1.
    int pos_ = 0;
};

// Stands in for keep where a kind has nothing to refuse. A default argument takes no part in
// template deduction, which is why readKind also names a default type for Keep.
template <class T>
bool keepAll(const T&, int, int) { return true; }

// keep(element, layer, number in the file) refuses an element read: it is left out, the rest stays.
template <class T, class Fn, class Keep = bool (*)(const T&, int, int)>
void readKind(In& in, pe::LayeredPage<T>& lp, Fn&& read, Keep keep = keepAll<T>) {
    // Counterpart of writeKind. The banner does not tell which kind follows, so the calls in
    // parse_drawing must come in the order in which the kinds were written.
    in.banner();  // kind
    for (int k = 1; k <= pe::kLayerCount; ++k) {
        in.banner();  // layer
        const int n = in.count(pe::kSlotsPerLayer);
        for (int e = 0; e < n; ++e) {
            T* el = lp.ll(k).append();
            // The element is filled in place and its closing lines are skipped before keep is
            // asked. A refused element has then used up all its lines, and the next one starts at
            // the right place.
            read(*el);
            in.skip(3);
            if (!keep(*el, k, e + 1)) {
                // Removes the element just appended, so the following one takes its slot. If the
                // second of three is refused, the third ends up in slot 2 although its number in
                // the file is 3.
                lp.ll(k).dropLast();
                continue;
            }
            el->active = true;
        }
    }
}

// Layer numbers of the page setup. 0 is allowed here, although the layers themselves run from 1 to
// kLayerCount.
int layerValue(In& in, const QString& t) {
    const int v = in.integer(t);
    if (v < 0 || v > pe::kLayerCount) in.fail(QStringLiteral("レイヤ番号 %1 が範囲（0～%2）を外れています。").arg(v).arg(pe::kLayerCount));
    return v;
}

// Both separators are accepted whatever the platform, because file names in a drawing may hold
// either. Without a separator lastIndexOf gives -1, so mid(0) returns the whole name.
QString baseName(const QString& path) {
    const qsizetype at = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(at + 1);
}

}  // namespace

QByteArray drawing_file_bytes(const pe::PageStore& st, const QString& templatename, const QString& templatestring) {
    Out out;
    out.add(kDrawingVersionLine);
    QString head;
    // Page setup in one line: six lengths, then four whole numbers, with a '#' after each, the
    // last one included. Splitting at '#' therefore gives eleven parts, the last of them empty,
    // which is the number parse_drawing asks for.
    for (double v : {st.paperwidthmm, st.paperheightmm, st.leftmarginmm, st.topmarginmm, st.rightmarginmm,
                     st.bottommarginmm})
        head += fixed(v, 8, 1) + QLatin1Char('#');
    for (int v : {st.initiallayer, st.koutei_layer, st.gazou_frontlayer, st.currentpage})
        head += QString::number(v) + QLatin1Char('#');
    out.add(head);
    out.add(kTemplateBanner);
    out.where = QStringLiteral("標準テンプレート名");
    out.text(templatename);
    out.where = QStringLiteral("標準テンプレート");
    out.text(templatestring);
    out.num(st.pagecount);

    // This layer is left out for lines, one-line texts and rectangles; the other kinds pass 0 to
    // writeKind and are written on every layer.
    const int koutei = st.koutei_layer;
    for (int pg = 1; pg <= st.pagecount; ++pg) {
        out.add(pageBanner(pg));
        const pe::Page* p = st.page(pg);
        // Local to the loop body, so p may point at it until the page is done. Each of the eight
        // containers has to be created, since the code below dereferences them all.
        pe::Page empty;
        if (!p) {
            // A page never prepared is written empty.
            empty.line = std::make_unique<pe::tlinePage>();
            empty.moji = std::make_unique<pe::tmojiPage>();
            empty.syamoji = std::make_unique<pe::tsyamojiPage>();
            empty.tagyoumoji = std::make_unique<pe::ttagyoumojiPage>();
            empty.rectangle = std::make_unique<pe::trectanglePage>();
            empty.ellipse = std::make_unique<pe::tellipsePage>();
            empty.hyou = std::make_unique<pe::thyouPage>();
            empty.gazou = std::make_unique<pe::tgazoupage>();
            p = &empty;
        }
        writeKind<pe::tline>(out, "line", QStringLiteral("直線"), pg, *p->line, koutei, lineCounts, [&](const pe::tline& l) {
            out.add(Fields().r(l.startxmm, 8, 1).r(l.startymm, 8, 1));
            out.add(Fields().r(l.endxmm, 8, 1).r(l.endymm, 8, 1));
            out.num(l.color);
            out.add(Fields().r(l.width, 5, 2));
            // These arrays are used from index 1 to 3. Each pair has a line of its own, three
            // lines in all.
            for (int k = 1; k <= 3; ++k) out.add(Fields().r(l.jissen[k], 8, 2).r(l.kuuhaku[k], 8, 2));
            out.add(flags({l.flagyajirusi[1], l.flagyajirusi[2]}));
            out.num(l.yajirusino);
            out.add(Fields().r(l.yalength, 8, 1).r(l.yakakudo, 8, 1));
        });
        writeKind<pe::tmoji>(out, "moji", QStringLiteral("一行文字"), pg, *p->moji, koutei, isActive<pe::tmoji>, [&](const pe::tmoji& m) {
            out.add(Fields().r(m.leftmm, 8, 1).r(m.topmm, 8, 1));
            out.add(Fields().r(m.widthmm, 8, 1).r(m.fontsizemm, 8, 1));
            out.text(m.fontname);
            out.text(m.text);
            out.num(m.color);
            out.add(Fields().i(m.mode, 5).i(m.styleno, 5).i(m.juni, 5));
            out.add(flags({m.flagunderline}));
        });
        writeKind<pe::tsyamoji>(out, "syamoji", QStringLiteral("斜方向文字"), pg, *p->syamoji, 0, isActive<pe::tsyamoji>, [&](const pe::tsyamoji& m) {
            out.add(Fields().r(m.leftmm, 8, 1).r(m.topmm, 8, 1));
            out.add(Fields().r(m.widthmm, 8, 1).r(m.widthmmhyouji, 8, 1));
            out.add(Fields().r(m.kakudo, 8, 1).r(m.fontsizemm, 8, 1));
            out.text(m.fontname);
            out.text(m.text);
            out.num(m.color);
            out.add(Fields().i(m.styleno, 5));
        });
        writeKind<pe::ttagyoumoji>(out, "tagyoumoji", QStringLiteral("多行文字"), pg, *p->tagyoumoji, 0, isActive<pe::ttagyoumoji>, [&](const pe::ttagyoumoji& t) {
            out.add(Fields().r(t.x1mm, 8, 1).r(t.y1mm, 8, 1).r(t.x2mm, 8, 1).r(t.y2mm, 8, 1));
            out.text(t.mojiretu);
            out.add(flags({t.flagunderline}));
            for (int k = 1; k <= 3; ++k) out.add(Fields().r(t.jissen[k], 8, 2).r(t.kuuhaku[k], 8, 2));
            out.add(Fields().r(t.linewidthmm, 8, 2).r(t.spacemm, 8, 2).r(t.spacemm2, 8, 2));
            out.add(Fields().i(t.stdfontsizeindex, 5));
            out.num(t.underlinecolor);
            out.add(Fields().r(t.pointerxmm, 11, 1).r(t.pointerymm, 11, 1).r(t.wakuwidthmm, 8, 2));
            out.add(flags({t.flagshowhaikei, t.flagshowwaku}));
            out.num(t.haikeicolor);
            out.num(t.wakucolor);
        });
        writeKind<pe::trectangle>(out, "rectangle", QStringLiteral("矩形"), pg, *p->rectangle, koutei, isActive<pe::trectangle>, [&](const pe::trectangle& r) {
            out.add(Fields().r(r.x1mm, 8, 1).r(r.y1mm, 8, 1).r(r.x2mm, 8, 1).r(r.y2mm, 8, 1));
            out.add(Fields().r(r.wakuwidthmm, 8, 2).r(r.marumi, 8, 2).r(r.hattisenhabamm, 8, 2).r(r.hattipitchmm, 8, 2));
            out.num(r.linecolor);
            out.num(r.brushcolor);
            out.num(r.brushstyleno);
        });
        writeKind<pe::tellipse>(out, "ellipse", QStringLiteral("楕円"), pg, *p->ellipse, 0, isActive<pe::tellipse>, [&](const pe::tellipse& r) {
            out.add(Fields().r(r.x1mm, 8, 1).r(r.y1mm, 8, 1).r(r.x2mm, 8, 1).r(r.y2mm, 8, 1));
            out.add(Fields().r(r.wakuwidthmm, 8, 2).r(r.hattisenhabamm, 8, 2).r(r.hattipitchmm, 8, 2));
            out.num(r.linecolor);
            out.num(r.brushcolor);
            out.num(r.brushstyleno);
        });
        writeKind<pe::thyou>(out, "hyou", QStringLiteral("表"), pg, *p->hyou, 0, isActive<pe::thyou>, [&](const pe::thyou& h) {
            out.add(Fields().r(h.x1mm, 8, 1).r(h.y1mm, 8, 1).r(h.x2mm, 8, 1).r(h.y2mm, 8, 1));
            out.add(Fields().i(h.gyousuu, 5).i(h.retusuu, 5));
            out.text(h.rcolwidths);
            out.text(h.rrowheights);
            out.add(Fields().i(h.totalwidths, 8).i(h.totalheights, 8));
            out.add(Fields().r(h.wakumm, 8, 2).r(h.senmm, 8, 2).r(h.mojisizemm, 8, 2));
            out.text(h.fontname);
            out.text(h.mojigun);
        });
        out.add(kImageBanner);
        const pe::tgazoupage& g = *p->gazou;
        // Images have no layers: one count covers the page. As in writeKind, inactive ones are
        // left out of both the count and the list.
        int n = 0;
        for (int k = 1; k <= g.nnsuu(); ++k)
            if (g.nn(k)->active) ++n;
        out.num(n);
        for (int k = 1; k <= g.nnsuu(); ++k) {
            const pe::tgazou& im = *g.nn(k);
            if (!im.active) continue;
            out.where = QStringLiteral("%1ページ目 の画像(%2番)").arg(pg).arg(k);
            out.add(Fields().r(im.leftmm, 8, 1).r(im.topmm, 8, 1));
            out.add(Fields().r(im.widthmm, 8, 1).r(im.heightmm, 8, 1).r(im.ratio, 8, 4));
            out.path(im.filename);
            // Six characters in a fixed order; the pointer table fs in parse_drawing must list the
            // same flags in the same order.
            out.add(flags({im.flaghizuke, im.flagfilename_disp, im.flagfilename_prnt, im.flagwaku, im.flagellipse,
                           im.flagmotosyasin}));
            out.add(Fields().i(im.kaitenindex, 5).i(im.brightness, 5).i(im.haritukejun, 5));
            out.add(Fields().i(im.rleft, 8).i(im.rtop, 8).i(im.rright, 8).i(im.rbottom, 8));
            out.endElement();
        }
    }
    // join puts line ends only between lines, so the last one needs its own. The texts were
    // checked when added, before this single conversion of the whole file.
    QString text = out.lines.join(QStringLiteral("\r\n"));
    text += QStringLiteral("\r\n");
    return plat::toCp932(text);
}

void write_drawing_file(const QString& path, const pe::PageStore& store, const QString& templatename,
                        const QString& templatestring) {
    // The bytes are complete before the file is touched: a character that refuses the save throws
    // here, and the earlier file stays as it was.
    const QByteArray bytes = drawing_file_bytes(store, templatename, templatestring);
    QString error;
    if (!plat::writeFileAtomic(path, bytes, &error))
        plat::fail(QStringLiteral("図面ファイル「%1」を保存できませんでした。\r%2").arg(path, error));
}

DrawingData read_drawing_file(const QString& path, const DrawingReadOptions& options) {
    QFile f;
    QString why;
    const plat::ReadOpen opened = plat::openForReading(f, path, &why);
    // A missing file has a message of its own; any other failure to open is reported with the
    // reason in why.
    if (opened == plat::ReadOpen::missing) plat::fail(QStringLiteral("error #7766 filename=") + path);
    if (opened != plat::ReadOpen::opened) plat::fail(QStringLiteral("図面ファイル「%1」を開けません。\r%2").arg(path, why));
    return parse_drawing(f.readAll(), path, options);
}

DrawingData parse_drawing(const QByteArray& bytes, const QString& name, const DrawingReadOptions& options) {
    In in(plat::LineReader::fromCp932(bytes).lines(), name);

    DrawingData d;
    pe::PageStore& st = d.store;
    in.skip(1);  // version label
    {
        QString head = in.next();
        // The values are taken by position. More than eleven parts are accepted and the surplus is
        // ignored.
        QStringList f = head.split(QLatin1Char('#'));
        if (f.size() < 11) in.fail(QStringLiteral("用紙の設定の行に値が足りません。"));
        double* reals[] = {&st.paperwidthmm, &st.paperheightmm, &st.leftmarginmm, &st.topmarginmm, &st.rightmarginmm,
                           &st.bottommarginmm};
        for (int k = 0; k < 6; ++k) *reals[k] = in.real(f[k].trimmed());
        if (st.paperwidthmm <= 0 || st.paperheightmm <= 0) in.fail(QStringLiteral("用紙の大きさが正しくありません。"));
        st.initiallayer = layerValue(in, f[6]);
        st.koutei_layer = layerValue(in, f[7]);
        st.gazou_frontlayer = layerValue(in, f[8]);
        st.currentpage = in.integer(f[9]);
    }
    in.banner();
    d.templatename = in.next();
    d.templatestring = in.next();
    st.pagecount = in.num();
    if (st.pagecount < 1 || st.pagecount > pe::kMaxPages)
        in.fail(QStringLiteral("ページ数 %1 が範囲（1～%2）を外れています。").arg(st.pagecount).arg(pe::kMaxPages));
    // Can be tested only now that pagecount is known. An unusable current page does not refuse the
    // file: page 7 of 5 becomes page 1.
    if (st.currentpage < 1 || st.currentpage > st.pagecount) st.currentpage = 1;

    for (int pg = 1; pg <= st.pagecount; ++pg) {
        // Has to come before page(pg) is dereferenced, because a page that was never prepared can
        // be null, as the writer's test for it shows.
        st.prepare_1_page(pg);
        pe::Page& p = *st.page(pg);
        in.banner();  // page
        readKind<pe::tline>(in, *p.line, [&](pe::tline& l) {
            in.reals({&l.startxmm, &l.startymm});
            in.reals({&l.endxmm, &l.endymm});
            l.color = in.num();
            in.reals({&l.width});
            for (int k = 1; k <= 3; ++k) in.reals({&l.jissen[k], &l.kuuhaku[k]});
            const QString fl = in.next();
            // Position 0 of the text belongs to index 1 of the array. The size tests let a short
            // or empty line read as flags that are off instead of reaching past its end.
            l.flagyajirusi[1] = fl.size() > 0 && fl[0] == QLatin1Char('1');
            l.flagyajirusi[2] = fl.size() > 1 && fl[1] == QLatin1Char('1');
            l.yajirusino = in.num();
            in.reals({&l.yalength, &l.yakakudo});
        });
        readKind<pe::tmoji>(in, *p.moji, [&](pe::tmoji& m) {
            in.reals({&m.leftmm, &m.topmm});
            in.reals({&m.widthmm, &m.fontsizemm});
            m.fontname = in.next();
            m.text = in.next();
            m.color = in.num();
            in.ints({&m.mode, &m.styleno, &m.juni});
            // Only a line that is exactly "1" sets the flag; anything else, an empty line
            // included, leaves it off and raises no error.
            m.flagunderline = in.next() == QLatin1String("1");
        });
        readKind<pe::tsyamoji>(in, *p.syamoji, [&](pe::tsyamoji& m) {
            in.reals({&m.leftmm, &m.topmm});
            in.reals({&m.widthmm, &m.widthmmhyouji});
            in.reals({&m.kakudo, &m.fontsizemm});
            m.fontname = in.next();
            m.text = in.next();
            m.color = in.num();
            m.styleno = in.num();
        });
        readKind<pe::ttagyoumoji>(in, *p.tagyoumoji, [&](pe::ttagyoumoji& t) {
            in.reals({&t.x1mm, &t.y1mm, &t.x2mm, &t.y2mm});
            t.mojiretu = in.next();
            t.flagunderline = in.next() == QLatin1String("1");
            for (int k = 1; k <= 3; ++k) in.reals({&t.jissen[k], &t.kuuhaku[k]});
            in.reals({&t.linewidthmm, &t.spacemm, &t.spacemm2});
            t.stdfontsizeindex = in.num();
            t.underlinecolor = in.num();
            in.reals({&t.pointerxmm, &t.pointerymm, &t.wakuwidthmm});
            const QString fl = in.next();
            t.flagshowhaikei = fl.size() > 0 && fl[0] == QLatin1Char('1');
            t.flagshowwaku = fl.size() > 1 && fl[1] == QLatin1Char('1');
            t.haikeicolor = in.num();
            t.wakucolor = in.num();
        });
        readKind<pe::trectangle>(in, *p.rectangle, [&](pe::trectangle& r) {
            in.reals({&r.x1mm, &r.y1mm, &r.x2mm, &r.y2mm});
            in.reals({&r.wakuwidthmm, &r.marumi, &r.hattisenhabamm, &r.hattipitchmm});
            r.linecolor = in.num();
            r.brushcolor = in.num();
            r.brushstyleno = in.num();
        });
        readKind<pe::tellipse>(in, *p.ellipse, [&](pe::tellipse& r) {
            in.reals({&r.x1mm, &r.y1mm, &r.x2mm, &r.y2mm});
            in.reals({&r.wakuwidthmm, &r.hattisenhabamm, &r.hattipitchmm});
            r.linecolor = in.num();
            r.brushcolor = in.num();
            r.brushstyleno = in.num();
        });
        // Every table takes the same number of lines whatever its row and column counts say, so a
        // table with unusable counts can be read to its end and then dropped without losing the
        // place.
        readKind<pe::thyou>(in, *p.hyou, [&](pe::thyou& h) {
            in.reals({&h.x1mm, &h.y1mm, &h.x2mm, &h.y2mm});
            in.ints({&h.gyousuu, &h.retusuu});
            h.rcolwidths = in.next();
            h.rrowheights = in.next();
            in.ints({&h.totalwidths, &h.totalheights});
            in.reals({&h.wakumm, &h.senmm, &h.mojisizemm});
            h.fontname = in.next();
            h.mojigun = in.next();
        }, [&](const pe::thyou& h, int layer, int number) {
            if (pe::table_counts_usable(h)) return true;
            // Refusing a table does not fail the load. Its message is collected with the page in
            // front, and number is the table's place in the file's layer block.
            d.refusedElementMessages << QStringLiteral("%1ページ目：").arg(pg) + pe::table_count_refusal(name, h, layer, number);
            return false;
        });
        in.banner();  // images
        const int n = in.count(pe::kImagesPerPage);
        // Starts empty for each page, so the images not found on one page are gathered into a
        // single message.
        QStringList missing;
        for (int e = 0; e < n; ++e) {
            pe::tgazou& im = *p.gazou->append();
            in.reals({&im.leftmm, &im.topmm});
            in.reals({&im.widthmm, &im.heightmm, &im.ratio});
            im.filename = in.next();
            const QString fl = in.next();
            bool* fs[] = {&im.flaghizuke, &im.flagfilename_disp, &im.flagfilename_prnt, &im.flagwaku, &im.flagellipse,
                          &im.flagmotosyasin};
            // Any character other than '0' sets a flag here, and positions beyond the end of the
            // line give false. "1001" sets the first and fourth flags and clears the rest.
            for (int k = 0; k < 6; ++k) *fs[k] = k < fl.size() && fl[k] != QLatin1Char('0');
            in.ints({&im.kaitenindex, &im.brightness, &im.haritukejun});
            in.ints({&im.rleft, &im.rtop, &im.rright, &im.rbottom});
            in.skip(3);
            im.active = true;
            // A name that exists is kept. Otherwise only its last part is looked for in the guide
            // folder under programfolder: a missing "D:\pic\a.jpg" is tried there as "a.jpg".
            if (!options.programfolder.isEmpty() && !QFileInfo::exists(im.filename)) {
                const QString guide = plat::joinPath(plat::joinPath(options.programfolder, QStringLiteral("オペレーションガイド関係")),
                                                     baseName(im.filename));
                if (QFileInfo::exists(guide)) {
                    im.filename = guide;
                } else {
                    // The message lists the path tried in the guide folder, not the name stored in
                    // the file. The image stays in the drawing with its position and size and
                    // shows blank.jpg instead.
                    missing << guide;
                    im.filename = plat::joinPath(options.programfolder, QStringLiteral("blank.jpg"));
                }
            }
        }
        if (!missing.isEmpty()) {
            QString msg = QStringLiteral("下記のファイルが見つかりませんでしたのでそれを無視してこのファイルを開きます。\r");
            for (const QString& m : std::as_const(missing)) msg += QStringLiteral("   ") + m + QLatin1Char('\r');
            d.missingImageMessages << msg;
        }
    }
    return d;
}

void apply_drawing(pe::Engine& engine, DrawingData&& data) {
    // Both settings are saved first because the move replaces the whole store, these two fields
    // included. Only the store is taken; template texts and messages stay in data for the caller.
    const int layer = engine.store.currentlayer;
    const bool all = engine.store.flag_alllayers;
    engine.store = std::move(data.store);
    engine.store.currentlayer = layer;
    engine.store.flag_alllayers = all;
    // The zoom belongs to the view of the previous drawing, so the flag and all four window values
    // are reset together.
    engine.store.kakudaiflag = 0;
    engine.store.kakudaiwindow = {pe::kNoZoomWindow, pe::kNoZoomWindow, pe::kNoZoomWindow, pe::kNoZoomWindow};
}

}  // namespace ed
