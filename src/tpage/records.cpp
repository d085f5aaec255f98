/*
 * Reads and writes the records of lines, arcs, texts, boxes, tables and images from one table per
 * kind. Each table lists the fields in file order, and readRecord and writeRecord walk that same
 * table, so the order of its entries is the file format. A plain entry points at a member whose
 * type selects the conversion; a rule entry brings its own pair of functions for fields with a "#"
 * group or an older short form. The public functions at the end only choose the table. A reader
 * marks its object active after the last field, and no table stores that flag.
 */
#include "tpage/objects.h"
#include "tpage/tpage.h"

#include "tpage/recordfields.h"

#include <variant>

namespace tp {
namespace {

using plat::delphi::strToFloat;
using plat::delphi::strToInt;

// Three characters: an opening parenthesis, a backslash and a double quote. They part an image's
// file name from its kousyuno.
const QString kMarker = QStringLiteral("(\\\"");

// The values of a "#"-closed group.
QStringList groupValues(const QString& f) { return f.split(QLatin1Char('#')); }

// Empty text and the word "dummy" count as 0; other text must still convert. realOrZero makes no
// such exception for "dummy".
int intOrZero(const QString& s) { return s.isEmpty() || s == QLatin1String("dummy") ? 0 : strToInt(s); }
double realOrZero(const QString& s) { return s.isEmpty() ? 0 : strToFloat(s); }

// Closes every value with '#', the last one too: the values 3 and 0 give "3#0#". A value must not
// hold a '#' itself, or the later ones would move by one place.
QString group(std::initializer_list<QString> values) {
    QString out;
    for (const QString& v : values) out += v + QLatin1Char('#');
    return out;
}

// "value" or "value#block#": the value and the block number.
double valueAndBlock(const QString& f, int& block) {
    const int hash = f.indexOf(QLatin1Char('#'));
    // The older form has no block number: "0.5" gives 0.5 and sets the block to 0.
    if (hash < 0) {
        block = 0;
        return strToFloat(f);
    }
    // Once there is a first '#', the second is required: "0.5#12#" gives 0.5 and block 12, while
    // "0.5#12" fails. Text after the second '#' is ignored.
    const int end = f.indexOf(QLatin1Char('#'), hash + 1);
    if (end < 0) plat::fail(QStringLiteral("'%1' はブロック番号の形ではありません").arg(f));
    block = strToInt(f.mid(hash + 1, end - hash - 1));
    return strToFloat(f.left(hash));
}

// Writes the long form even for block 0: 0.5 becomes "0.5#0#", which valueAndBlock splits again.
QString valueWithBlock(double value, int block) {
    return numberText(value) + QLatin1Char('#') + QString::number(block) + QLatin1Char('#');
}

// ---------------------------------------------------------------- the record table

// Where a plain field lives; its type is the field's kind (real, integer, flag or text).
using Slot = std::variant<double*, int*, bool*, QString*>;
using Value = std::variant<const double*, const int*, const bool*, const QString*>;

// One field of a record, in file order: a plain value, or a stretch of fields with a rule of
// its own (the "#"-closed groups and the fields with an older short form).
template <class T>
struct Field {
    const char* name;
    // Set together with value for a plain field and null for a rule; readRecord writes through the
    // pointer it returns.
    Slot (*slot)(T&) = nullptr;
    // The const twin of slot, so that writeRecord can work on an object it must not change.
    Value (*value)(const T&) = nullptr;
    // When set, it replaces the plain reading and may take several fields. It must take exactly as
    // many as write puts out, or the entries after it read the wrong fields.
    void (*read)(RecordReader&, T&, QStringList* messages) = nullptr;
    void (*write)(RecordWriter&, const T&) = nullptr;
};

// The member may be a path such as line.jissen[1]. The pointer's type picks the alternative of
// Slot, so a member that is not a double, int, bool or QString does not compile. The lambdas
// capture nothing, which lets them become plain function pointers.
#define TP_FIELD(T, member)                                                                          \
    Field<T> {                                                                                       \
        #member, [](T& o) -> Slot { return &o.member; }, [](const T& o) -> Value { return &o.member; } \
    }
// The functions may be lambdas written in place, but a comma in their body must stand inside
// parentheses; otherwise the preprocessor takes it as the end of the argument.
#define TP_RULE(T, name, readFn, writeFn) Field<T>{name, nullptr, nullptr, readFn, writeFn}

// Joins several lambdas into one callable for std::visit, which demands a match for every
// alternative. A type added to Slot or Value therefore needs a lambda in readRecord or writeRecord
// before the code compiles.
template <class... F>
struct Overload : F... {
    using F::operator()...;
};
template <class... F>
Overload(F...) -> Overload<F...>;

template <class T>
struct Kind {
    int errorCode;  // guard code of the reader
    // In file order. Moving, adding or removing an entry changes how existing records are read.
    std::vector<Field<T>> fields;
};

// Line keeps its flag in the nested line member; this overload is preferred to the template below,
// which serves the kinds with a flag of their own.
void setActive(Line& l) { l.line.active = true; }
template <class T>
void setActive(T& o) {
    o.active = true;
}

// Starts from a default object and fills it entry by entry, so members that a short form leaves
// out keep their defaults. A failing field ends the whole reading and no half-filled object is
// returned. Fields beyond the last entry of the table are not looked at.
template <class T>
T readRecord(const Kind<T>& kind, const QString& record, QStringList* messages) {
    return plat::guarded(kind.errorCode, [&] {
        RecordReader r(record);
        T o;
        for (const Field<T>& f : kind.fields) {
            // Rules are tested first because their slot is null and must not be called.
            if (f.read) {
                f.read(r, o, messages);
                continue;
            }
            // Reading a value also moves the reader on, so each entry has to take its field even
            // when the value is of no interest.
            std::visit(Overload{[&](double* p) { *p = r.real(); }, [&](int* p) { *p = r.integer(); },
                                [&](bool* p) { *p = r.flag(); }, [&](QString* p) { *p = r.field(); }},
                       f.slot(o));
        }
        setActive(o);
        return o;
    });
}

// Mirrors readRecord over the same table but runs under no guard code of its own. Since the rules
// write the long forms, a record read in a short form comes back longer, with the defaults spelt
// out.
template <class T>
QString writeRecord(const Kind<T>& kind, const T& o) {
    RecordWriter w;
    for (const Field<T>& f : kind.fields) {
        if (f.write) {
            f.write(w, o);
            continue;
        }
        std::visit(Overload{[&](const double* p) { w.real(*p); }, [&](const int* p) { w.integer(*p); },
                            [&](const bool* p) { w.flag(*p); }, [&](const QString* p) { w.text(*p); }},
                   f.value(o));
    }
    return w.result();
}

// ---------------------------------------------------------------- lines and arcs

const Kind<Line> kLine{10742,
                       {TP_FIELD(Line, line.startxmm), TP_FIELD(Line, line.startymm), TP_FIELD(Line, line.endxmm),
                        TP_FIELD(Line, line.endymm), TP_FIELD(Line, line.color), TP_FIELD(Line, line.width),
                        TP_FIELD(Line, line.jissen[1]), TP_FIELD(Line, line.kuuhaku[1]), TP_FIELD(Line, line.jissen[2]),
                        TP_FIELD(Line, line.kuuhaku[2]), TP_FIELD(Line, line.jissen[3]), TP_FIELD(Line, line.kuuhaku[3]),
                        TP_FIELD(Line, line.flagyajirusi[1]), TP_FIELD(Line, line.flagyajirusi[2]),
                        TP_FIELD(Line, line.yalength),
                        TP_RULE(Line, "yakakudo#blockno2",
                                [](RecordReader& r, Line& l, QStringList*) { l.line.yakakudo = valueAndBlock(r.field(), l.blockno2); },
                                [](RecordWriter& w, const Line& l) { w.text(valueWithBlock(l.line.yakakudo, l.blockno2)); })}};

const Kind<Arc> kArc{10019,
                     {TP_FIELD(Arc, xc), TP_FIELD(Arc, yc), TP_FIELD(Arc, xs), TP_FIELD(Arc, ys), TP_FIELD(Arc, xe),
                      TP_FIELD(Arc, ye), TP_FIELD(Arc, xm), TP_FIELD(Arc, ym), TP_FIELD(Arc, rmm), TP_FIELD(Arc, color),
                      TP_RULE(Arc, "widthmm#blockno2",
                              [](RecordReader& r, Arc& a, QStringList*) { a.widthmm = valueAndBlock(r.field(), a.blockno2); },
                              [](RecordWriter& w, const Arc& a) { w.text(valueWithBlock(a.widthmm, a.blockno2)); })}};

// ---------------------------------------------------------------- one-line and slanted texts

// The input-mode group and the first offsets. The second offsets copy the first unless the
// group gives both of them.
void readMojiTail(RecordReader& r, Moji& m, QStringList*) {
    // The group comes before the first offsets in the record, so it is taken first although the
    // copying below depends on what follows it.
    const QString last = r.field();
    bool copyOffsets = true;
    if (!last.contains(QLatin1Char('#'))) {
        // The older form has no '#', and only its first character counts: "3" and "3x" both give
        // 3. An empty field does not convert.
        m.inputmode_index = strToInt(last.left(1));
    } else {
        // The closing '#' leaves an empty element at the end of the list. value() gives empty text
        // past the end, so a shorter group reads its missing entries as 0.
        const QStringList v = groupValues(last);
        m.inputmode_index = intOrZero(v.value(0));
        m.imemode_index = intOrZero(v.value(1));
        // One missing offset is enough to copy both: with "0#1#5##" the 5 is stored for a moment
        // and then replaced by dxx[1].
        copyOffsets = v.value(2).isEmpty() || v.value(3).isEmpty();
        m.dxx[2] = realOrZero(v.value(2));
        m.dyy[2] = realOrZero(v.value(3));
        m.blockno2 = intOrZero(v.value(4));
        // Entry 5 is passed over; the writer leaves it empty so that the later entries keep their
        // places.
        m.mojino_in_the_block = intOrZero(v.value(6));
        m.leftmmDirect = realOrZero(v.value(7));
        m.topmmDirect = realOrZero(v.value(8));
        m.widthmmDirect = realOrZero(v.value(9));
        m.fontsizemmDirect = realOrZero(v.value(10));
    }
    // Two plain fields after the group, present in both forms.
    m.dxx[1] = r.real();
    m.dyy[1] = r.real();
    // Has to wait until the first offsets have been read; earlier it would copy zeros.
    if (copyOffsets) {
        m.dxx[2] = m.dxx[1];
        m.dyy[2] = m.dyy[1];
    }
}

void writeMojiTail(RecordWriter& w, const Moji& m) {
    // Both second offsets are always written as numbers, never empty, so reading the record back
    // keeps them and copies nothing.
    w.text(group({QString::number(m.inputmode_index), QString::number(m.imemode_index), numberText(m.dxx[2]),
                  numberText(m.dyy[2]), QString::number(m.blockno2), QString(), QString::number(m.mojino_in_the_block),
                  numberText(m.leftmmDirect), numberText(m.topmmDirect), numberText(m.widthmmDirect),
                  numberText(m.fontsizemmDirect)}));
    w.real(m.dxx[1]).real(m.dyy[1]);
}

// Eleven plain fields, then one rule that covers the last three: the group and the two first
// offsets.
const Kind<Moji> kMoji{10958,
                       {TP_FIELD(Moji, leftmm), TP_FIELD(Moji, topmm), TP_FIELD(Moji, widthmm), TP_FIELD(Moji, fontname),
                        TP_FIELD(Moji, fontsizemm), TP_FIELD(Moji, mode), TP_FIELD(Moji, text), TP_FIELD(Moji, color),
                        TP_FIELD(Moji, styleno), TP_FIELD(Moji, flagunderline), TP_FIELD(Moji, juni),
                        TP_RULE(Moji, "inputmode group, dxx[1], dyy[1]", readMojiTail, writeMojiTail)}};

const Kind<Syamoji> kSyamoji{
    11211,
    {TP_FIELD(Syamoji, leftmm), TP_FIELD(Syamoji, topmm), TP_FIELD(Syamoji, kakudo), TP_FIELD(Syamoji, widthmm),
     TP_FIELD(Syamoji, widthmmhyouji), TP_FIELD(Syamoji, fontname), TP_FIELD(Syamoji, fontsizemm),
     TP_FIELD(Syamoji, text), TP_FIELD(Syamoji, color),
     TP_RULE(
         Syamoji, "styleno#blockno2",
         [](RecordReader& r, Syamoji& s, QStringList*) {
             // "2" gives style 2 with block 0, and "2#5#" gives style 2 in block 5. The style must
             // convert in both forms, while the block number may be empty.
             const QString last = r.field();
             if (last.contains(QLatin1Char('#'))) {
                 const QStringList v = groupValues(last);
                 s.styleno = strToInt(v.value(0));
                 s.blockno2 = intOrZero(v.value(1));
             } else {
                 s.styleno = strToInt(last);
             }
         },
         [](RecordWriter& w, const Syamoji& s) { w.text(group({QString::number(s.styleno), QString::number(s.blockno2)})); })}};

// ---------------------------------------------------------------- multi-line texts

void readTagyoumojiTail(RecordReader& r, Tagyoumoji& t, QStringList*) {
    // Relies on dxx[1], which the table entry just before this rule has already read.
    const QString last = r.field();
    // The older form holds dyy[1] alone, so the second offsets take the values of the first; the
    // heights and the Direct corners stay 0.
    if (!last.contains(QLatin1Char('#'))) {
        t.dyy[1] = strToFloat(last);
        t.dxx[2] = t.dxx[1];
        t.dyy[2] = t.dyy[1];
        return;
    }
    const QStringList v = groupValues(last);
    // In the group form an empty second offset becomes 0 and is not copied from the first, unlike
    // in readMojiTail.
    t.dyy[1] = realOrZero(v.value(0));
    t.heightmm2[1] = realOrZero(v.value(1));
    t.dxx[2] = realOrZero(v.value(2));
    t.dyy[2] = realOrZero(v.value(3));
    t.heightmm2[2] = realOrZero(v.value(4));
    // Shorter groups end before these entries; an empty one leaves the member at its default. For
    // the block number this means that "dummy" is not accepted here.
    if (!v.value(5).isEmpty()) t.x1mmDirect = strToFloat(v.value(5));
    if (!v.value(6).isEmpty()) t.y1mmDirect = strToFloat(v.value(6));
    if (!v.value(7).isEmpty()) t.x2mmDirect = strToFloat(v.value(7));
    if (!v.value(8).isEmpty()) t.y2mmDirect = strToFloat(v.value(8));
    if (!v.value(9).isEmpty()) t.blockno2 = strToInt(v.value(9));
}

void writeTagyoumojiTail(RecordWriter& w, const Tagyoumoji& t) {
    // Ten values, in the order of the indexes that readTagyoumojiTail uses; a new one belongs at
    // the end, where older groups simply lack it.
    w.text(group({numberText(t.dyy[1]), numberText(t.heightmm2[1]), numberText(t.dxx[2]), numberText(t.dyy[2]),
                  numberText(t.heightmm2[2]), numberText(t.x1mmDirect), numberText(t.y1mmDirect),
                  numberText(t.x2mmDirect), numberText(t.y2mmDirect), QString::number(t.blockno2)}));
}

// The text with its doubled backslashes is taken and written back as it stands. dxx[1] must stay
// ahead of the closing rule, which may copy it.
const Kind<Tagyoumoji> kTagyoumoji{
    11313,
    {TP_FIELD(Tagyoumoji, x1mm), TP_FIELD(Tagyoumoji, y1mm), TP_FIELD(Tagyoumoji, x2mm), TP_FIELD(Tagyoumoji, y2mm),
     TP_FIELD(Tagyoumoji, mojiretu), TP_FIELD(Tagyoumoji, flagunderline), TP_FIELD(Tagyoumoji, jissen[1]),
     TP_FIELD(Tagyoumoji, kuuhaku[1]), TP_FIELD(Tagyoumoji, jissen[2]), TP_FIELD(Tagyoumoji, kuuhaku[2]),
     TP_FIELD(Tagyoumoji, jissen[3]), TP_FIELD(Tagyoumoji, kuuhaku[3]), TP_FIELD(Tagyoumoji, linewidthmm),
     TP_FIELD(Tagyoumoji, spacemm), TP_FIELD(Tagyoumoji, spacemm2), TP_FIELD(Tagyoumoji, stdfontname),
     TP_FIELD(Tagyoumoji, stdfontsizeindex), TP_FIELD(Tagyoumoji, underlinecolor), TP_FIELD(Tagyoumoji, pointerxmm),
     TP_FIELD(Tagyoumoji, pointerymm), TP_FIELD(Tagyoumoji, flagshowhaikei), TP_FIELD(Tagyoumoji, haikeicolor),
     TP_FIELD(Tagyoumoji, flagshowwaku), TP_FIELD(Tagyoumoji, wakucolor), TP_FIELD(Tagyoumoji, wakuwidthmm),
     TP_FIELD(Tagyoumoji, inputmode_index), TP_FIELD(Tagyoumoji, dxx[1]),
     TP_RULE(Tagyoumoji, "dyy[1] group", readTagyoumojiTail, writeTagyoumojiTail)}};

// ---------------------------------------------------------------- rectangles, ellipses, tables

const Kind<Rectangle> kRectangle{
    11074,
    {TP_FIELD(Rectangle, x1mm), TP_FIELD(Rectangle, y1mm), TP_FIELD(Rectangle, x2mm), TP_FIELD(Rectangle, y2mm),
     TP_FIELD(Rectangle, wakuwidthmm), TP_FIELD(Rectangle, marumi), TP_FIELD(Rectangle, linecolor),
     TP_FIELD(Rectangle, brushcolor),
     TP_RULE(
         Rectangle, "brushstyleno#flagdirect",
         [](RecordReader& r, Rectangle& c, QStringList*) {
             const QString fill = r.field();
             // "0#true" gives style 0 with the flag on. Everything after the first '#' is
             // compared, so a closing '#' as in "0#true#" would turn the flag off.
             if (const qsizetype hash = fill.indexOf(QLatin1Char('#')); hash >= 0) {
                 c.brushstyleno = strToInt(fill.left(hash));
                 c.flagdirect = fill.mid(hash + 1) == QLatin1String("true");
             } else {
                 c.brushstyleno = strToInt(fill);
                 // The older form has no flag and derives it from the sign: "-1" sets it, "0"
                 // clears it.
                 c.flagdirect = c.brushstyleno < 0;
             }
         },
         [](RecordWriter& w, const Rectangle& c) {
             // Written without group(), because this field must not end in '#'.
             w.text(QString::number(c.brushstyleno) + QLatin1Char('#') +
                    (c.flagdirect ? QStringLiteral("true") : QStringLiteral("false")));
         }),
     TP_FIELD(Rectangle, hattisenhabamm), TP_FIELD(Rectangle, hattipitchmm), TP_FIELD(Rectangle, blockno),
     TP_RULE(
         Rectangle, "blockname group",
         [](RecordReader& r, Rectangle& c, QStringList*) {
             const QString block = r.field();
             // A field without '#' is the name alone; the three numbers keep their 0 defaults.
             if (!block.contains(QLatin1Char('#'))) {
                 c.blockname = block;
                 return;
             }
             // "A#2#7#0#" gives the name A, mojisizetyousei 2, blockno2 7 and blockno_correct 0.
             const QStringList v = groupValues(block);
             c.blockname = v.value(0);
             c.mojisizetyousei = intOrZero(v.value(1));
             c.blockno2 = intOrZero(v.value(2));
             c.blockno_correct = intOrZero(v.value(3));
         },
         [](RecordWriter& w, const Rectangle& c) {
             // The name goes in as it is, so a '#' inside it would be read back as the end of the
             // name.
             w.text(group({c.blockname, QString::number(c.mojisizetyousei), QString::number(c.blockno2),
                           QString::number(c.blockno_correct)}));
         })}};

const Kind<Ellipse> kEllipse{
    10254,
    {TP_FIELD(Ellipse, x1mm), TP_FIELD(Ellipse, y1mm), TP_FIELD(Ellipse, x2mm), TP_FIELD(Ellipse, y2mm),
     TP_FIELD(Ellipse, wakuwidthmm), TP_FIELD(Ellipse, linecolor), TP_FIELD(Ellipse, brushcolor),
     TP_FIELD(Ellipse, brushstyleno), TP_FIELD(Ellipse, hattisenhabamm),
     TP_RULE(
         Ellipse, "hattipitchmm#blockno2",
         [](RecordReader& r, Ellipse& e, QStringList*) {
             // "4#7#" gives 4 mm and block 7; a plain "4" leaves the block at 0. The length itself
             // may not be empty in either form.
             const QString last = r.field();
             if (last.contains(QLatin1Char('#'))) {
                 const QStringList v = groupValues(last);
                 e.hattipitchmm = strToFloat(v.value(0));
                 e.blockno2 = intOrZero(v.value(1));
             } else {
                 e.hattipitchmm = strToFloat(last);
             }
         },
         [](RecordWriter& w, const Ellipse& e) { w.text(group({numberText(e.hattipitchmm), QString::number(e.blockno2)})); })}};

// The width and height lists contain '&' but survive as plain fields: in "0.5$#&0.5$#&&$" the
// first "&$" is the one at the very end. An empty fraction between two separators would form "&$"
// and end the field early.
const Kind<Hyou> kHyou{
    10571,
    {TP_FIELD(Hyou, x1mm), TP_FIELD(Hyou, y1mm), TP_FIELD(Hyou, x2mm), TP_FIELD(Hyou, y2mm), TP_FIELD(Hyou, gyousuu),
     TP_FIELD(Hyou, retusuu), TP_FIELD(Hyou, rcolwidths), TP_FIELD(Hyou, rrowheights), TP_FIELD(Hyou, totalwidths),
     TP_FIELD(Hyou, totalheights), TP_FIELD(Hyou, wakumm), TP_FIELD(Hyou, senmm), TP_FIELD(Hyou, mojisizemm),
     TP_RULE(
         Hyou, "fontname#blockno2",
         [](RecordReader& r, Hyou& h, QStringList*) {
             // This field is followed by the cell texts, so unlike the other block numbers it is
             // not at the end of the record. "A#3#" gives the font name A and block 3.
             const QString font = r.field();
             if (font.contains(QLatin1Char('#'))) {
                 const QStringList v = groupValues(font);
                 h.fontname = v.value(0);
                 h.blockno2 = intOrZero(v.value(1));
             } else {
                 h.fontname = font;
             }
         },
         [](RecordWriter& w, const Hyou& h) { w.text(group({h.fontname, QString::number(h.blockno2)})); }),
     TP_FIELD(Hyou, mojigun)}};

// ---------------------------------------------------------------- images

void readGazouTail(RecordReader& r, Gazou& g, QStringList*) {
    const QString last = r.field();
    // The older form is the flag alone, which leaves all offsets and the block number at 0.
    if (!last.contains(QLatin1Char('#'))) {
        g.flagdone = last == QLatin1String("true");
        return;
    }
    const QStringList v = groupValues(last);
    g.flagdone = v.value(0) == QLatin1String("true");
    g.dxx[1] = realOrZero(v.value(1));
    g.dyy[1] = realOrZero(v.value(2));
    // Each second offset falls back on its own first one: "true#3#4#5##" gives dxx[2] = 5 and
    // dyy[2] = 4. The first offsets must therefore be set before these lines.
    g.dxx[2] = v.value(3).isEmpty() ? g.dxx[1] : strToFloat(v.value(3));
    g.dyy[2] = v.value(4).isEmpty() ? g.dyy[1] : strToFloat(v.value(4));
    g.blockno2 = intOrZero(v.value(5));
}

void writeGazouTail(RecordWriter& w, const Gazou& g) {
    // Fills all six entries, so the fallback for empty second offsets does not apply to records
    // written here.
    w.text(group({g.flagdone ? QStringLiteral("true") : QStringLiteral("false"), numberText(g.dxx[1]), numberText(g.dyy[1]),
                  numberText(g.dxx[2]), numberText(g.dyy[2]), QString::number(g.blockno2)}));
}

// The file order differs from that of the struct: the height, ratio and kaitenindex come before
// the width.
const Kind<Gazou> kGazou{
    10343,
    {TP_FIELD(Gazou, leftmm), TP_FIELD(Gazou, topmm), TP_FIELD(Gazou, heightmm), TP_FIELD(Gazou, ratio),
     TP_FIELD(Gazou, kaitenindex), TP_FIELD(Gazou, widthmm),
     TP_RULE(
         Gazou, "filename(\\\"kousyuno",
         [](RecordReader& r, Gazou& g, QStringList*) {
             const QString name = r.field();
             // The name ends at the first marker and the number follows it directly, up to the end
             // of the field: a.jpg, the marker and 12 give the file name a.jpg and kousyuno 12.
             // Without a marker kousyuno stays -1.
             if (const qsizetype at = name.indexOf(kMarker); at >= 0) {
                 g.filename = name.left(at);
                 g.kousyuno = strToInt(name.mid(at + kMarker.size()));
             } else {
                 g.filename = name;
             }
         },
         [](RecordWriter& w, const Gazou& g) {
             // A negative kousyuno is written as the bare name, which reads back as -1.
             w.text(g.kousyuno >= 0 ? g.filename + kMarker + QString::number(g.kousyuno) : g.filename);
         }),
     // A marker in place of the date flag is reported and leaves the flag off.
     TP_RULE(
         Gazou, "flaghizuke",
         [](RecordReader& r, Gazou& g, QStringList* messages) {
             const QString hizuke = r.field();
             // The message is optional, the handling is not: with a null list the flag stays off
             // silently and the reading goes on with the next field.
             if (hizuke.contains(kMarker)) {
                 if (messages) *messages << QStringLiteral("error #8778");
             } else {
                 g.flaghizuke = hizuke == QLatin1String("true");
             }
         },
         [](RecordWriter& w, const Gazou& g) { w.flag(g.flaghizuke); }),
     TP_FIELD(Gazou, flagfilename_disp), TP_FIELD(Gazou, flagfilename_prnt), TP_FIELD(Gazou, flagwaku),
     TP_FIELD(Gazou, flaggazouchanged), TP_FIELD(Gazou, nomojino), TP_FIELD(Gazou, titlemojino),
     TP_FIELD(Gazou, tagyoumojino), TP_FIELD(Gazou, rleft), TP_FIELD(Gazou, rtop), TP_FIELD(Gazou, rright),
     TP_FIELD(Gazou, rbottom), TP_FIELD(Gazou, flagellipse), TP_FIELD(Gazou, flagstretch),
     TP_FIELD(Gazou, flagmotosyasin), TP_FIELD(Gazou, brightness), TP_FIELD(Gazou, haritukejun),
     TP_RULE(Gazou, "flagdone group", readGazouTail, writeGazouTail)}};

#undef TP_FIELD
#undef TP_RULE

}  // namespace

// Defined here because numberText is declared in objects.h, which recordfields.h does not include.
RecordWriter& RecordWriter::real(double v) { return text(numberText(v)); }

QString numberText(double v) {
    // Fixed notation with six decimals, so smaller differences are lost in storing. The trimming
    // runs only while a full stop is left: 12.500000 becomes 12.5 and 100.000000 becomes 100 with
    // its own zeros kept.
    QString s = QString::number(v, 'f', 6);
    while (s.contains(QLatin1Char('.')) && (s.endsWith(QLatin1Char('0')) || s.endsWith(QLatin1Char('.')))) s.chop(1);
    // A tiny negative value such as -0.0000001 rounds to -0.000000 and is trimmed to "-0".
    if (s == QLatin1String("-0")) s = QStringLiteral("0");
    return s;
}

// Passes no message list, as do the readers below except readGazou: their tables have no rule that
// reports anything.
Line readLine(const QString& record) { return readRecord(kLine, record, nullptr); }
Arc readArc(const QString& record) { return readRecord(kArc, record, nullptr); }
Moji readMoji(const QString& record) { return readRecord(kMoji, record, nullptr); }
Syamoji readSyamoji(const QString& record) { return readRecord(kSyamoji, record, nullptr); }
Tagyoumoji readTagyoumoji(const QString& record) { return readRecord(kTagyoumoji, record, nullptr); }
Rectangle readRectangle(const QString& record) { return readRecord(kRectangle, record, nullptr); }
Ellipse readEllipse(const QString& record) { return readRecord(kEllipse, record, nullptr); }
Hyou readHyou(const QString& record) { return readRecord(kHyou, record, nullptr); }
// The list may be null; it is handed on to the rules of the table.
Gazou readGazou(const QString& record, QStringList* messages) { return readRecord(kGazou, record, messages); }

// The writers store the object whether or not it is active, so leaving out inactive ones is up to
// the caller.
QString writeLine(const Line& l) { return writeRecord(kLine, l); }
QString writeArc(const Arc& a) { return writeRecord(kArc, a); }
QString writeMoji(const Moji& m) { return writeRecord(kMoji, m); }
QString writeSyamoji(const Syamoji& s) { return writeRecord(kSyamoji, s); }
QString writeTagyoumoji(const Tagyoumoji& t) { return writeRecord(kTagyoumoji, t); }
QString writeRectangle(const Rectangle& c) { return writeRecord(kRectangle, c); }
QString writeEllipse(const Ellipse& e) { return writeRecord(kEllipse, e); }
QString writeHyou(const Hyou& h) { return writeRecord(kHyou, h); }
QString writeGazou(const Gazou& g) { return writeRecord(kGazou, g); }

}  // namespace tp
