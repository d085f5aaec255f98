// The bytes of a template page holding every object kind, each field with its own value: the
// writer puts every field in its place and the reader takes every field back.
#include "tpage/tpage.h"

#include "testsupport.h"

#include <gtest/gtest.h>

namespace {

// Distinct values for consecutive fields.
struct Values {
    // Each call below raises this counter first, so the numbers start at 1 and no two calls share
    // one. Adding, dropping or moving a call in everyKind() shifts the values after it, and the
    // golden file then has to be made anew.
    int n = 0;
    // The quarter keeps a fraction in the number, so a field cut to a whole number shows up: the
    // first call gives 1.25, never a bare 1. It is also exact in binary, so it prints without a
    // long tail.
    double real() { return ++n + 0.25; }
    int integer() { return ++n; }
    // Uses up a number like the others and is false on multiples of three: real(), integer() and
    // flag() called in turn on a new Values give 1.25, 2 and false.
    bool flag() { return ++n % 3 != 0; }
    // The character outside ASCII makes the text encoding part of the byte comparison.
    QString text() { return QStringLiteral("値%1").arg(++n); }
};

template <size_t N>
void fill(std::array<double, N>& a, Values& v) {
    // Starts at 1 because these arrays are used from index 1; element 0 keeps its default. N is
    // deduced from the array, so a longer array takes more numbers and shifts the values that
    // follow.
    for (size_t i = 1; i < N; ++i) a[i] = v.real();
}

// Builds the page that the golden file holds. The assignments are joined by commas, which run from
// left to right, so the numbers fall to the fields in the order written here.
tp::View everyKind() {
    tp::View view;
    view.pagewidthmm = 297;
    view.pageheightmm = 210.5;
    Values v;
    // Two records of each kind show that counts and the step from one record to the next work.
    // Flags set by comparing copy take one value in the first record and the other in the second,
    // so a flag stuck at either value is caught.
    for (int copy = 0; copy < 2; ++copy) {
        tp::Line line;
        // A reference into the record, so the drawing fields have to be set before push_back
        // copies it into the view.
        pe::tline& l = line.line;
        l.startxmm = v.real(), l.startymm = v.real(), l.endxmm = v.real(), l.endymm = v.real();
        l.color = v.integer(), l.width = v.real();
        fill(l.jissen, v), fill(l.kuuhaku, v);
        l.flagyajirusi[1] = v.flag(), l.flagyajirusi[2] = copy == 1;
        l.yalength = v.real(), l.yakakudo = v.real();
        line.blockno2 = v.integer();
        view.lines.push_back(line);

        tp::Moji m;
        m.leftmm = v.real(), m.topmm = v.real(), m.widthmm = v.real(), m.fontname = v.text(), m.fontsizemm = v.real();
        m.mode = v.integer(), m.text = v.text(), m.color = v.integer(), m.styleno = v.integer();
        m.flagunderline = copy == 0, m.juni = v.integer(), m.inputmode_index = v.integer(), m.imemode_index = v.integer();
        fill(m.dxx, v), fill(m.dyy, v);
        m.blockno2 = v.integer(), m.mojino_in_the_block = v.integer();
        m.leftmmDirect = v.real(), m.topmmDirect = v.real(), m.widthmmDirect = v.real(), m.fontsizemmDirect = v.real();
        view.mojis.push_back(m);

        tp::Syamoji s;
        s.leftmm = v.real(), s.topmm = v.real(), s.kakudo = v.real(), s.widthmm = v.real(), s.widthmmhyouji = v.real();
        s.fontname = v.text(), s.fontsizemm = v.real(), s.text = v.text(), s.color = v.integer();
        s.styleno = v.integer(), s.blockno2 = v.integer();
        view.syamojis.push_back(s);

        tp::Tagyoumoji t;
        t.x1mm = v.real(), t.y1mm = v.real(), t.x2mm = v.real(), t.y2mm = v.real(), t.mojiretu = v.text();
        t.flagunderline = copy == 1;
        fill(t.jissen, v), fill(t.kuuhaku, v);
        t.linewidthmm = v.real(), t.spacemm = v.real(), t.spacemm2 = v.real(), t.stdfontname = v.text();
        t.stdfontsizeindex = v.integer(), t.underlinecolor = v.integer(), t.pointerxmm = v.real(), t.pointerymm = v.real();
        // The two flags are opposite in both copies, so swapping them would change the bytes even
        // though a flag carries no number.
        t.flagshowhaikei = copy == 0, t.haikeicolor = v.integer(), t.flagshowwaku = copy == 1, t.wakucolor = v.integer();
        t.wakuwidthmm = v.real(), t.inputmode_index = v.integer();
        fill(t.dxx, v), fill(t.dyy, v), fill(t.heightmm2, v);
        t.x1mmDirect = v.real(), t.y1mmDirect = v.real(), t.x2mmDirect = v.real(), t.y2mmDirect = v.real();
        t.blockno2 = v.integer();
        view.tagyoumojis.push_back(t);

        tp::Rectangle c;
        c.x1mm = v.real(), c.y1mm = v.real(), c.x2mm = v.real(), c.y2mm = v.real(), c.wakuwidthmm = v.real();
        c.marumi = v.real(), c.linecolor = v.integer(), c.brushcolor = v.integer(), c.brushstyleno = v.integer();
        c.flagdirect = copy == 0, c.hattisenhabamm = v.real(), c.hattipitchmm = v.real(), c.blockno = v.integer();
        c.blockname = v.text(), c.mojisizetyousei = v.integer(), c.blockno2 = v.integer(), c.blockno_correct = v.integer();
        view.rectangles.push_back(c);

        tp::Ellipse e;
        e.x1mm = v.real(), e.y1mm = v.real(), e.x2mm = v.real(), e.y2mm = v.real(), e.wakuwidthmm = v.real();
        e.linecolor = v.integer(), e.brushcolor = v.integer(), e.brushstyleno = v.integer();
        e.hattisenhabamm = v.real(), e.hattipitchmm = v.real(), e.blockno2 = v.integer();
        view.ellipses.push_back(e);

        tp::Hyou h;
        h.x1mm = v.real(), h.y1mm = v.real(), h.x2mm = v.real(), h.y2mm = v.real(), h.gyousuu = v.integer();
        // Column widths and row heights are lists inside a single field, with $#& after each
        // entry, so they get text of that shape instead of a numbered value. The same goes for
        // mojigun below, whose entries end in $%#.
        h.retusuu = v.integer(), h.rcolwidths = QStringLiteral("0.4$#&0.6$#&"), h.rrowheights = QStringLiteral("1$#&");
        h.totalwidths = v.integer(), h.totalheights = v.integer(), h.wakumm = v.real(), h.senmm = v.real();
        h.mojisizemm = v.real(), h.fontname = v.text(), h.blockno2 = v.integer(), h.mojigun = QStringLiteral("a$%#表$%#");
        view.hyous.push_back(h);

        tp::Arc a;
        a.xc = v.real(), a.yc = v.real(), a.xs = v.real(), a.ys = v.real(), a.xe = v.real(), a.ye = v.real();
        a.xm = v.real(), a.ym = v.real(), a.rmm = v.real(), a.color = v.integer(), a.widthmm = v.real();
        a.blockno2 = v.integer();
        view.arcs.push_back(a);

        tp::Polygon g;
        for (int k = 0; k < 3; ++k) {
            tp::Vertex x;
            x.xx = v.real(), x.yy = v.real(), x.xc = v.real(), x.yc = v.real(), x.xm = v.real(), x.ym = v.real();
            // The middle vertex is the one with flagline off and flaghantokei on, so both states
            // of both flags occur within one polygon.
            x.rmm = v.real(), x.flagline = k != 1, x.flaghantokei = k == 1, x.linearcno = v.integer();
            g.p.push_back(x);
        }
        g.linewidth = v.real(), g.linecolor = v.integer(), g.brushcolor = v.integer(), g.iti = v.integer();
        g.flagmyedit = copy == 0;
        fill(g.jissen, v), fill(g.kuuhaku, v);
        g.brushstyleno = v.integer(), g.hatticolor0 = v.integer(), g.hatticolor1 = v.integer();
        g.hattisenhabamm = v.real(), g.hattipitchmm = v.real(), g.blockno2 = v.integer();
        view.polygons.push_back(g);

        tp::Gazou z;
        z.leftmm = v.real(), z.topmm = v.real(), z.heightmm = v.real(), z.ratio = v.real(), z.kaitenindex = v.integer();
        // The second copy takes -1 and makes no call for it, so the fields after it run one number
        // lower than the pattern of the first copy would give.
        z.widthmm = v.real(), z.filename = v.text() + QStringLiteral(".jpg"), z.kousyuno = copy == 0 ? v.integer() : -1;
        z.flaghizuke = copy == 0, z.flagfilename_disp = copy == 1, z.flagfilename_prnt = copy == 0;
        z.flagwaku = copy == 1, z.flaggazouchanged = copy == 0;
        z.nomojino = v.integer(), z.titlemojino = v.integer(), z.tagyoumojino = v.integer();
        z.rleft = v.integer(), z.rtop = v.integer(), z.rright = v.integer(), z.rbottom = v.integer();
        z.flagellipse = copy == 1, z.flagstretch = copy == 0, z.flagmotosyasin = copy == 1;
        z.brightness = v.integer(), z.haritukejun = v.integer(), z.flagdone = copy == 0;
        fill(z.dxx, v), fill(z.dyy, v);
        z.blockno2 = v.integer();
        view.gazous.push_back(z);
    }
    return view;
}

// Both tests compare against this one file: the first checks the writer alone, the second the
// reader followed by the writer.
QString golden() { return testsupport::sourceDir() + QStringLiteral("/tests/fixtures/tpage/everykind.tpage"); }

TEST(TemplateRecords, EveryKindWrittenAsTheGoldenFile) {
    testsupport::TempDir dir;
    const QString path = dir.file(QStringLiteral("page.tpage"));
    // The page name is part of the compared bytes, so it has to be the same here, in the golden
    // file and in the test below.
    tp::writeDrawingPageFile(everyKind(), path, QStringLiteral("頁"));
    const QByteArray expected = testsupport::readBytes(golden());
    // Stops the test on an empty golden file, since two empty results would compare equal and
    // pass.
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(testsupport::readBytes(path), expected);
}

// A field that the reader drops or puts in the wrong place comes out with different bytes. The
// test above has to hold as well, because a reader and a writer sharing the same mistake could
// still agree with each other here.
TEST(TemplateRecords, GoldenFileReadAndWrittenBackUnchanged) {
    tp::View view;
    tp::readDrawingPageFile(view, golden(), true);
    // Some faults in a page are told in messages while reading goes on, so a read that does not
    // throw is not enough; the messages are printed when there are any.
    EXPECT_TRUE(view.messages.isEmpty()) << view.messages.join(QLatin1Char(' ')).toStdString();
    testsupport::TempDir dir;
    const QString path = dir.file(QStringLiteral("page.tpage"));
    tp::writeDrawingPageFile(view, path, QStringLiteral("頁"));
    EXPECT_EQ(testsupport::readBytes(path), testsupport::readBytes(golden()));
}

}  // namespace
