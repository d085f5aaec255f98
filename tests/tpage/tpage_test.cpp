/*
 * Checks reading page text into a view, and the geometry and drawing built on it. Small records
 * are put together as strings, read, and compared field by field or by writing them back. The
 * drawing tests fit a page to a small image so that millimetres map to whole pixels, then look at
 * single pixels. Faults come in two kinds throughout: some throw plat::Error and end the read,
 * others add a message and let the work go on. Many expected values are limits, such as point
 * counts, index ranges and integer bounds.
 */
#include "tpage/tpage.h"

#include "pageengine/geometry.h"
#include "platform/errorchain.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

namespace {

const QString S = tp::kPageSeparator;

// Writes a line record the way the page files hold it.
QString testWriteLine(const tp::Line& in) {
    const pe::tline& l = in.line;
    // Fifteen digits give back decimals as they were typed: 0.35 prints as 0.35, without the
    // binary tail that 17 digits would show.
    auto n = [](double v) { return QString::number(v, 'g', 15) + tp::kFieldEnd; };
    QString r = n(l.startxmm) + n(l.startymm) + n(l.endxmm) + n(l.endymm) + QString::number(l.color) + tp::kFieldEnd + n(l.width);
    for (int j = 1; j <= 3; ++j) r += n(l.jissen[j]) + n(l.kuuhaku[j]);
    for (int j = 1; j <= 2; ++j) r += (l.flagyajirusi[j] ? QStringLiteral("true") : QStringLiteral("false")) + tp::kFieldEnd;
    r += n(l.yalength);
    // A block number other than 0 is packed into the last field with the angle, as 30#2#; with 0
    // the field is the plain angle.
    r += in.blockno2 ? QString::number(l.yakakudo, 'g', 15) + '#' + QString::number(in.blockno2) + '#' + tp::kFieldEnd : n(l.yakakudo);
    return r;
}

// Two fields hold several values split by #: 1#true is the brush style and flagdirect, and the
// last holds the block name, mojisizetyousei, blockno2 and blockno_correct. The word dummy in the
// place of blockno2 is read as 0.
const QString kRect = QStringLiteral("1&$2&$30&$20&$0.5&$2&$255&$65280&$1#true&$0&$0&$0&$A#3#dummy#7#&$");
// The file name field also carries kousyuno: photo.jpg is the name and 12 the number. The empty
// entries of the last field are there on purpose, to show what a record gets when they are blank.
const QString kGazou = QStringLiteral("5&$6&$30&$1&$0&$40&$photo.jpg(\\\"12&$false&$false&$false&$true&$false&$0&$0&$0&$0&$0&$0&$0&$"
                                      "false&$true&$false&$0&$0&$true#1.5#2####&$");
const QString kLine = QStringLiteral("10&$20.5&$110&$20.5&$255&$0.35&$5&$5&$0&$0&$0&$0&$true&$false&$3&$30#2#&$");

// Builds a page with one line and one rectangle. The line section comes first and has no label;
// the later ones have a label, a count and their records. The tail has to begin with the label of
// the section after the tables and end with a separator.
QString page(const QString& flags, const QString& tail) {
    return QStringLiteral("100") + S + QStringLiteral("100") + S + QStringLiteral("名前") + S + flags + S + QStringLiteral("1") + S + kLine + S
           + QStringLiteral("文字%1").arg(S) + QStringLiteral("0") + S + QStringLiteral("斜め") + S + QStringLiteral("0") + S
           + QStringLiteral("複数行") + S + QStringLiteral("0") + S + QStringLiteral("四角") + S + QStringLiteral("1") + S
           + kRect + S + QStringLiteral("楕円") + S + QStringLiteral("0") + S + QStringLiteral("表") + S
           + QStringLiteral("0") + S + tail;
}

TEST(TemplatePage, ReadsLinesArcsAndRecords) {
    tp::View view;
    const QString arc = QStringLiteral("50&$50&$60&$50&$40&$50&$50&$40&$10&$0&$0.5&$");
    // The flags entry holds 12,5 with a comma, and the read neither throws nor leaves a message.
    tp::readDrawingPage(view,
                        page(QStringLiteral("a#12,5#true#"), QStringLiteral("円弧") + S + QStringLiteral("1") + S + arc + S + QStringLiteral("多角形") + S
                                                             + QStringLiteral("0") + S + QStringLiteral("画像") + S + QStringLiteral("0") + S),
                        true);
    EXPECT_TRUE(view.messages.isEmpty());
    EXPECT_EQ(view.pagewidthmm, 100);
    ASSERT_EQ(view.lines.size(), 1u);
    EXPECT_EQ(view.lines[0].blockno2, 2);
    EXPECT_EQ(view.lines[0].line.yakakudo, 30);
    EXPECT_TRUE(view.lines[0].line.flagyajirusi[1]);
    // Writing the line back compares all sixteen fields at once, so a shift in any of them shows
    // here.
    EXPECT_EQ(testWriteLine(view.lines[0]), kLine);
    ASSERT_EQ(view.arcs.size(), 1u);
    EXPECT_EQ(view.arcs[0].rmm, 10);
    ASSERT_EQ(view.rectangles.size(), 1u);
    EXPECT_EQ(view.rectangles[0].brushstyleno, 1);
    EXPECT_TRUE(view.rectangles[0].flagdirect);
    EXPECT_EQ(view.rectangles[0].blockname, "A");
    EXPECT_EQ(view.rectangles[0].mojisizetyousei, 3);
    EXPECT_EQ(view.rectangles[0].blockno2, 0);
    EXPECT_EQ(view.rectangles[0].blockno_correct, 7);
}

TEST(TemplatePage, FlagsAndLabels) {
    tp::View view;
    // The second flag entry has to be a number, and a flags field with fewer entries than needed
    // is refused too; a third entry that is no truth value passes without a message further down.
    EXPECT_THROW(tp::readDrawingPage(view, page(QStringLiteral("a#x#true#"), QStringLiteral("画像") + S + "0" + S), true), plat::Error);
    EXPECT_THROW(tp::readDrawingPage(view, page(QStringLiteral("a#"), QStringLiteral("画像") + S + "0" + S), true), plat::Error);
    tp::View other;
    // An unknown label after the tables is told in a message, yet its records are still read as
    // pictures. The arc and polygon sections are simply absent here, which is allowed.
    tp::readDrawingPage(other, page(QStringLiteral("a#1#x#"), QStringLiteral("何か") + S + "1" + S + kGazou + S), true);
    EXPECT_EQ(other.messages, QStringList{"error #8321"});
    ASSERT_EQ(other.gazous.size(), 1u);
    const tp::Gazou& g = other.gazous[0];
    EXPECT_EQ(g.filename, "photo.jpg");
    EXPECT_EQ(g.kousyuno, 12);
    EXPECT_EQ(g.widthmm, 40);
    EXPECT_TRUE(g.flagstretch);
    EXPECT_TRUE(g.flagdone);
    EXPECT_EQ(g.dxx[1], 1.5);
    // The text holds 1.5 once, yet both dxx entries have it: the blank entry takes over the value
    // of the first.
    EXPECT_EQ(g.dxx[2], 1.5);
    EXPECT_EQ(g.dyy[2], 2);
    EXPECT_EQ(g.blockno2, 0);
    tp::View empty;
    // An empty first field ends the read quietly: no exception, and the view keeps its width of 0.
    tp::readDrawingPage(empty, S + "ignored", true);
    EXPECT_EQ(empty.pagewidthmm, 0);
}

// After each field at most 100000 characters of the line are left: a page whose name and
// what follows fit in that reads whole; a name over it loses what follows and the page fails.
TEST(TemplatePage, WhatFollowsAFieldIsCutAtOneHundredThousandCharacters) {
    const QString tail = QStringLiteral("画像") + S + "0" + S;
    auto withName = [&](int length) {
        QString line = page(QStringLiteral("a#1#x#"), tail);
        line.replace(QStringLiteral("名前"), QString(length, QLatin1Char('n')));
        return line;
    };
    tp::View fits;
    // A name of 99000 leaves 1000 characters for the rest of the page, which is enough for its
    // line and its rectangle.
    tp::readDrawingPage(fits, withName(99000), true);
    EXPECT_TRUE(fits.messages.isEmpty());
    EXPECT_EQ(fits.lines.size(), 1u);
    EXPECT_EQ(fits.rectangles.size(), 1u);
    tp::View cut;
    // The name alone is longer than the cut, so its separator and the flags behind it are gone.
    EXPECT_THROW(tp::readDrawingPage(cut, withName(100010), true), plat::Error);
}

TEST(TemplatePage, LastLineFieldWithBlockNumber) {
    // The first fifteen fields; each case adds the sixteenth.
    const QString head = QStringLiteral("0&$0&$1&$1&$0&$0.1&$1&$0&$0&$0&$0&$0&$false&$false&$3&$");
    EXPECT_EQ(tp::readLine(head + "30#2#&$").blockno2, 2);
    EXPECT_EQ(tp::readLine(head + "30&$").blockno2, 0);
    // An entry after # needs its own closing #, so 30#2 is refused and not read as block 2.
    EXPECT_THROW(tp::readLine(head + "30#2&$"), plat::Error);
}

TEST(TemplatePage, ViewFitsPageIntoImage) {
    tp::View view;
    view.pagewidthmm = 100;
    view.pageheightmm = 100;
    // The smaller of 1000 / 100 and 500 / 100 wins, so 5 dots a millimetre. The page is then 500
    // dots wide, which leaves 250 dots or 50 mm on either side, hence the origin at -50 and page
    // corner 0,0 at dot 250.
    view.fit(1000, 500);
    EXPECT_DOUBLE_EQ(view.dotpermm, 5);
    EXPECT_DOUBLE_EQ(view.originxmm, -50);
    EXPECT_DOUBLE_EQ(view.originymm, 0);
    EXPECT_EQ(view.mmToView(0, 0), QPoint(250, 0));
    EXPECT_EQ(view.viewToMm(250, 500), QPointF(0, 100));
    // A pen of width 0 still gets one dot, so thin lines do not vanish.
    EXPECT_EQ(view.penWidth(0), 1);
    tp::Views views;
    // Views are numbered from 1 to 100; both neighbours of that range throw.
    EXPECT_NO_THROW(views[100]);
    EXPECT_THROW(views[0], plat::Error);
    EXPECT_THROW(views[101], plat::Error);
}

TEST(TemplatePage, BlendColor) {
    // The last argument is the share of the first colour: half of 255 is 127.5, rounded up to 128
    // or 0x80 in each channel. Shares below 0 or above 1 count as 0 and 1, as the last two cases
    // show.
    EXPECT_EQ(tp::blendColor(0xffffff, 0, 0.5), 0x808080);
    EXPECT_EQ(tp::blendColor(0x0000ff, 0xff0000, 1), 0x0000ff);
    EXPECT_EQ(tp::blendColor(0x0000ff, 0xff0000, -3), 0xff0000);
    EXPECT_EQ(tp::blendColor(0x0000ff, 0xff0000, 7), 0x0000ff);
}

TEST(TemplatePage, LineAngle) {
    bool same = false;
    // Angles grow from the positive x axis towards positive y and stay within one turn, so 5,-5
    // gives 315 and not -45.
    EXPECT_DOUBLE_EQ(tp::lineAngle(0, 0, 0, 5), 90);
    EXPECT_DOUBLE_EQ(tp::lineAngle(0, 0, -5, 0), 180);
    EXPECT_DOUBLE_EQ(tp::lineAngle(0, 0, 5, -5), 315);
    // Points closer than the tolerance have no direction; 361 cannot be mistaken for a real angle,
    // and the optional flag says the same.
    EXPECT_DOUBLE_EQ(tp::lineAngle(0, 0, 0.0005, 0, &same), 361);
    EXPECT_TRUE(same);
}

TEST(TemplatePage, ArcBoundsAndCircle) {
    double minx = 0, miny = 0, maxx = 0, maxy = 0;
    // From 0 degrees (second point) growing to 180 (first point): passes 90, i.e. y + r.
    tp::arcBounds(0, 0, 10, QPointF(-10, 0), QPointF(10, 0), minx, miny, maxx, maxy);
    EXPECT_EQ(maxy, 10);
    // Running the other way would pass 270 degrees and give -10 here, so this pins the direction
    // of the arc.
    EXPECT_EQ(miny, 0);
    QPointF c;
    double r = 0;
    ASSERT_TRUE(tp::circleThrough({0, 10}, {10, 0}, {-10, 0}, c, r));
    EXPECT_NEAR(c.x(), 0, 1e-9);
    EXPECT_NEAR(r, 10, 1e-9);
    ASSERT_TRUE(tp::circleThrough({0, 0}, {1, 1}, {2, 2}, c, r));  // collinear: nudged
    EXPECT_GT(r, 1);
    EXPECT_FALSE(tp::circleThrough({1, 1}, {1, 1}, {5, 5}, c, r));  // coincident: gives up
}

TEST(TemplatePage, DashedLineFitsItsLength) {
    tp::Line l;
    l.line.endxmm = 100;
    l.line.jissen[1] = 5;
    l.line.kuuhaku[1] = 5;
    l.line.width = 0;
    // One pattern is 5 + 5 = 10 mm. Nine patterns and a closing dash make 95 mm, so all lengths
    // are stretched by 100 / 95 and the last dash ends exactly at the end point.
    const auto dashes = pe::line_dashes(l.line, 0);
    ASSERT_EQ(dashes.size(), 10u);  // N = 9 patterns and one more dash
    EXPECT_NEAR(dashes[0].length(), 5 * 100.0 / 95, 1e-9);
    EXPECT_NEAR(dashes.back().x2(), 100, 1e-9);

    // Drawn on a 1 px/mm view: ink at the first dash, none in the first gap.
    tp::View view;
    view.pagewidthmm = 120;
    view.pageheightmm = 20;
    view.fit(120, 20);
    l.line.startymm = l.line.endymm = 10;
    // Set for the drawing below; line_dashes above gave its dashes without it.
    l.line.active = true;
    QImage image(120, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        tp::drawLine(p, view, l, false, 0);
    }
    // After stretching, the first dash ends near 5.26 mm and the next begins near 10.53, so 2 lies
    // well inside ink and 7.8 near the middle of the gap.
    const QPoint first = view.mmToView(2, 10), gap = view.mmToView(7.8, 10);
    EXPECT_EQ(image.pixelColor(first), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(gap), QColor(Qt::white));
}

}  // namespace

#include "tpage/polygon.h"

#include <limits>

namespace {

TEST(TemplatePolygon, QuarterArcOfTenMillimetresHasSevenChordPoints) {
    tp::Polygon g;
    tp::Vertex a, b;
    a.xx = 10;  // angle 0 about the origin
    b.xx = 0;
    b.yy = 10;  // angle 90
    // The arc is described on the vertex where it ends, so b holds the radius and direction of the
    // edge from a to b. Its centre stays at the default, the origin.
    b.flagline = false;
    b.rmm = 10;
    g.p = {a, b};
    const QPolygonF outline = tp::polygonOutline(g);
    // Seven points between the ends make eight chords of 11.25 degrees, each just under 2 mm long.
    ASSERT_EQ(outline.size(), 9);  // 7 points between the two vertices
    for (int i = 1; i <= 7; ++i) EXPECT_NEAR(std::hypot(outline[i].x(), outline[i].y()), 10, 1e-9);
    g.p[1].flaghantokei = true;  // the other way round: three quarters
    EXPECT_GT(tp::polygonOutline(g).size(), 20);
}

// An arc whose radius leaves no room for a step of its own is drawn as its chord.
TEST(TemplatePolygon, AnArcTooLargeForItsStepsIsDrawnStraight) {
    // With chords near 2 mm, a radius of 1e300 would mean steps of about 2e-300 radians, and
    // adding that to an angle such as 1.57 leaves a double unchanged. What remains is the two
    // vertices.
    for (const double r : {1e300, std::numeric_limits<double>::infinity()}) {
        tp::Polygon g;
        tp::Vertex a, b;
        a.xx = 10;
        b.yy = 10;
        b.flagline = false;
        b.rmm = r;
        g.p = {a, b};
        EXPECT_EQ(tp::polygonOutline(g).size(), 2) << r;
    }
}

TEST(TemplatePolygon, BoxesBecomePolygons) {
    tp::Box box{0, 0, 20, 10, 12, 0.3, 0, 0xffffff, 0};
    // The rounding of 12 exceeds half of both sides, 10 and 5, so the box becomes an ellipse of
    // sixteen arc vertices.
    const tp::Polygon ellipse = tp::rectangleToPolygon(box);
    ASSERT_EQ(ellipse.p.size(), 16u);
    for (const auto& v : ellipse.p) EXPECT_FALSE(v.flagline);
    // The vertices sit half a step off the axes, at (k + 0.5) * 22.5 degrees: number 3 is at 78.75
    // degrees, about 11.95 mm across.
    EXPECT_NEAR(ellipse.p[3].xx, 10 + 10 * std::cos(3.5 * M_PI / 8), 1e-9);
    box.marumi = 3;
    // A rounding that fits gives two vertices for each of the four corners; one as small as 0.05
    // counts as none and leaves four plain corners.
    EXPECT_EQ(tp::rectangleToPolygon(box).p.size(), 8u);
    box.marumi = 0.05;
    EXPECT_EQ(tp::rectangleToPolygon(box).p.size(), 4u);
    tp::Box flat{0, 5, 20, 5, 30, 0.3, 0, 0, 0};
    EXPECT_EQ(tp::rectangleToPolygon(flat).p.size(), 16u);  // degenerate: straight edges, no endless nudging
}

// Damaged polygon records: each refusal names what is wrong; a last field without '#' reads with a
// message and the defaults.
TEST(TemplatePolygon, DamagedRecordsAreRefusedOrReportedAsTheyStand) {
    // The coordinates 1 and 2, the two flags and the arc number 4 are what the good cases check
    // below; the eleventh field is text that has to be stepped over.
    const QString vertex = QStringLiteral("1&$2&$0&$0&$0&$0&$0&$true&$false&$4&$x&$");
    // Four plain fields, then a last one packed with #: after false come six numbers, the brush
    // style, two hatch colours, and further on the block number 3 at the very end.
    const QString tail = QStringLiteral("0.2&$0&$255&$1&$false#0#0#0#0#0#0#0#0#0#0#0#0#3#&$");
    const struct {
        QString record;
        QString error;  // empty: read
    } cases[] = {
        {QStringLiteral("1&$") + vertex + tail, {}},
        {QStringLiteral("head$\"f1&$") + vertex + tail, {}},
        {QStringLiteral("1&$") + vertex + tail.chopped(2), QStringLiteral("レコードの終わりがありません")},
        {QStringLiteral("1&$") + vertex + QStringLiteral("0.2&$0&$"), QStringLiteral("レコードの項目が足りません")},
        {QString(), QStringLiteral("レコードの項目が足りません")},
        {QStringLiteral("2&$") + vertex + tail, QStringLiteral("is not a valid floating point value")},
        {QStringLiteral("10001&$"), QStringLiteral("頂点の数 10001 は範囲外です")},
        {QStringLiteral("-1&$"), QStringLiteral("頂点の数 -1 は範囲外です")},
        // Whole numbers of the last field beyond an int: brush style, hatch colours, block number.
        {QStringLiteral("1&$") + vertex + QStringLiteral("0.2&$0&$255&$1&$false#0#0#0#0#0#0#1e10#0#0#0#0#0#3#&$"),
         QStringLiteral("数値 1e+10 は整数の範囲を超えています")},
        {QStringLiteral("1&$") + vertex + QStringLiteral("0.2&$0&$255&$1&$false#0#0#0#0#0#0#0#1e10#0#0#0#0#3#&$"),
         QStringLiteral("数値 1e+10 は整数の範囲を超えています")},
        {QStringLiteral("1&$") + vertex + QStringLiteral("0.2&$0&$255&$1&$false#0#0#0#0#0#0#0#0#-1e10#0#0#0#3#&$"),
         QStringLiteral("数値 -1e+10 は整数の範囲を超えています")},
        {QStringLiteral("1&$") + vertex + QStringLiteral("0.2&$0&$255&$1&$false#0#0#0#0#0#0#0#0#0#0#0#0#3e9#&$"),
         QStringLiteral("数値 3e+09 は整数の範囲を超えています")},
    };
    // An empty error text marks a record that must read; the others must throw with that text
    // somewhere in the message.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record.toStdString());
        if (c.error.isEmpty()) {
            // The message list may be null.
            const tp::Polygon g = tp::readPolygon(c.record, nullptr);
            ASSERT_EQ(g.p.size(), 1u);
            EXPECT_EQ(g.p[0].xx, 1.0);
            EXPECT_EQ(g.p[0].yy, 2.0);
            EXPECT_TRUE(g.p[0].flagline);
            EXPECT_FALSE(g.p[0].flaghantokei);
            EXPECT_EQ(g.p[0].linearcno, 4);
            EXPECT_EQ(g.linewidth, 0.2);
            EXPECT_EQ(g.brushcolor, 255);
            EXPECT_EQ(g.blockno2, 3);
            continue;
        }
        try {
            tp::readPolygon(c.record, nullptr);
            // Reached when nothing was thrown, which would otherwise let a damaged record pass
            // unnoticed.
            ADD_FAILURE() << "read";
        } catch (const plat::Error& e) {
            EXPECT_TRUE(e.message().contains(c.error)) << e.message().toStdString();
        }
    }
    QStringList messages;
    const tp::Polygon plain = tp::readPolygon(QStringLiteral("1&$") + vertex + QStringLiteral("0.2&$0&$255&$1&$false&$"), &messages);
    // The fields before the last one keep their values and the polygon stays active; the message
    // is what tells this record from a complete one.
    EXPECT_EQ(messages, QStringList{QStringLiteral("#8788")});
    EXPECT_EQ(plain.brushcolor, 255);
    EXPECT_TRUE(plain.active);
    // "x&&$": the field is "x&", ended by the first "&$"; the fields after it stay in place.
    const tp::Polygon amp = tp::readPolygon(QStringLiteral("1&$1&$2&$0&$0&$0&$0&$0&$true&$false&$4&$x&&$") + tail, nullptr);
    EXPECT_EQ(amp.brushcolor, 255);
    EXPECT_EQ(amp.blockno2, 3);
}

TEST(TemplatePolygon, ReadsRecordAndFills) {
    const QString v = QStringLiteral("%1&$%2&$0&$0&$0&$0&$0&$true&$false&$0&$x&$");
    // The corners run round a square from 10 to 30 mm; the last side, back to the first corner, is
    // closed without a vertex of its own.
    const QString rec = QStringLiteral("head$\"f4&$") + v.arg(10).arg(10) + v.arg(30).arg(10) + v.arg(30).arg(30) + v.arg(10).arg(30)
                        + QStringLiteral("0.2&$0&$255&$1&$false#0#0#0#0#0#0#0#0#0#0#0#0#3#&$");
    QStringList messages;
    const tp::Polygon g = tp::readPolygon(rec, &messages);
    EXPECT_TRUE(messages.isEmpty());
    ASSERT_EQ(g.p.size(), 4u);
    EXPECT_EQ(g.brushcolor, 255);
    EXPECT_EQ(g.blockno2, 3);
    tp::View view;
    view.pagewidthmm = view.pageheightmm = 40;
    // One dot a millimetre, so the pixel numbers below are page millimetres.
    view.fit(40, 40);
    QImage image(40, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        tp::drawPolygon(p, view, g, false);
    }
    // The low byte of a page colour is red, so 255 draws as pure red.
    EXPECT_EQ(image.pixelColor(20, 20), QColor(255, 0, 0));
    EXPECT_EQ(image.pixelColor(5, 5), QColor(Qt::white));
}

}  // namespace

namespace {

// An outline holds at most 9999 points: the arc points past them are told once, then the vertices.
TEST(TemplatePolygon, OutlineStopsAtItsLimitAndSaysWhy) {
    tp::Polygon g;
    // The four vertices lie a quarter turn apart and all have flagline off, so the side that
    // closes the figure is an arc as well.
    for (int k = 0; k < 4; ++k) {  // quarter arcs of 10 km: thousands of chords each
        tp::Vertex v;
        v.xx = 1e7 * std::cos(k * M_PI / 2);
        v.yy = 1e7 * std::sin(k * M_PI / 2);
        v.flagline = false;
        v.rmm = 1e7;
        g.p.push_back(v);
    }
    QStringList messages;
    const QPolygonF outline = tp::polygonOutline(g, &messages);
    EXPECT_EQ(outline.size(), 9999);
    // Several arcs run over the limit, yet each message appears once in a call.
    EXPECT_EQ(messages, (QStringList{"error #7477", "error #1932"}));
    for (tp::Vertex& v : g.p) v.flagline = true;
    messages.clear();
    // With straight sides the same vertices give four points and no message, so the limit was
    // reached by the arc points and not by the size of the figure.
    EXPECT_EQ(tp::polygonOutline(g, &messages).size(), 4);
    EXPECT_TRUE(messages.isEmpty());
}

// Fill styles 0 and 8 on fill; 1 draws the outline only; 2 to 7 and 8 on are hatch styles this
// drawing does not make, said at every drawing.
TEST(TemplatePolygon, FillStylesAndTheirMessage) {
    const struct {
        int style;
        bool filled;
        bool told;
    } cases[] = {{0, true, false}, {1, false, false}, {3, false, true}, {7, false, true}, {8, true, true}, {12, true, true}};
    for (const auto& c : cases) {
        tp::View v;
        v.pagewidthmm = v.pageheightmm = 40;
        v.fit(200, 200);
        QImage im(200, 200, QImage::Format_RGB32);
        im.fill(Qt::white);
        tp::Box b{10, 10, 30, 30, 0, 0.2, 0, 0x0000FF, c.style};
        const tp::Polygon g = tp::rectangleToPolygon(b);
        QPainter p(&im);
        // Drawn twice on purpose: a message told at each drawing is counted as 2, one told once
        // for the view would give 1.
        tp::drawPolygon(p, v, g, false);
        tp::drawPolygon(p, v, g, false);
        p.end();
        // The centre of the box is far from its outline, so it shows the fill alone: red when
        // filled, the white ground when not.
        EXPECT_EQ(im.pixel(v.mmToView(20, 20)), c.filled ? qRgb(255, 0, 0) : qRgb(255, 255, 255)) << c.style;
        EXPECT_EQ(v.messages.count("この部分はプログラム未作成"), c.told ? 2 : 0) << c.style;
    }
}

// A line whose first dash is not above 0 is not drawn and says so; drawing goes on.
TEST(TemplatePage, LineWithoutFirstDashIsSkippedWithItsMessage) {
    tp::View v;
    v.pagewidthmm = v.pageheightmm = 100;
    v.fit(100, 100);
    tp::Line l;
    l.line.startxmm = 10;
    l.line.endxmm = 90;
    l.line.startymm = l.line.endymm = 50;
    l.line.width = 1;
    l.line.active = true;
    QImage im(100, 100, QImage::Format_RGB32);
    im.fill(Qt::white);
    QPainter p(&im);
    // The first dash has not been set yet, which is the case under test; the line is active, so
    // that is not what keeps it from being drawn.
    tp::drawLine(p, v, l, false, 0);
    EXPECT_EQ(v.messages, QStringList{"error 31333"});
    EXPECT_EQ(im.pixel(50, 50), qRgb(255, 255, 255));
    l.line.jissen[1] = 5;
    tp::drawLine(p, v, l, false, 0);
    p.end();
    EXPECT_EQ(im.pixel(50, 50), qRgb(0, 0, 0));
    // The second drawing succeeds and adds no message; the first one is still there, since drawing
    // does not clear the list.
    EXPECT_EQ(v.messages.size(), 1);
}

}  // namespace
