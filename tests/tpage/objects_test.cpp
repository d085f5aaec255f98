/*
 * Exercises the objects of a template page through their whole life: reading and writing their
 * text records, working out outlines, cloning, and drawing to images and to PDF. sampleView builds
 * the page that many tests share, and their expected pixels, centres and sizes follow from its
 * millimetre values. View::fit has to come before positions are turned into pixels with mmToView,
 * and painters are ended before pixels are read. Drawing reports what it could not do in the
 * view's messages, which several tests compare as well.
 */
#include "tpage/copybuffer.h"
#include "tpage/objectdraw.h"
#include "tpage/polygon.h"
#include "tpage/tpage.h"

#include "platform/errorchain.h"
#include "richtext/rtfruns.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTextCursor>
#include <QTextDocument>

namespace {

const QString S = tp::kPageSeparator;

// Records in the long form the writer uses: reading and writing them back gives the same text.
struct RoundTrip {
    // The name is printed on failure, as the records themselves are hard to tell apart.
    const char* name;
    QString record;
    std::function<QString(const QString&)> readWrite;
};

TEST(TemplateObjects, RecordsComeBackAsWritten) {
    const std::vector<RoundTrip> cases = {
        {"moji", "10&$20&$30&$ＭＳ 明朝&$5&$3&$見出し&$255&$2&$true&$0&$1#0#0.5#0.25#4##7#1#2#3#4#&$0.5&$0.25&$",
         [](const QString& r) { return tp::writeMoji(tp::readMoji(r)); }},
        {"syamoji", "10&$20&$90&$40&$40&$ＭＳ ゴシック&$6&$斜め&$0&$3#2#&$",
         [](const QString& r) { return tp::writeSyamoji(tp::readSyamoji(r)); }},
        {"tagyoumoji",
         "10&$10&$50&$30&${\\\\rtf1}$$%%&&&$true&$1&$0.5&$0&$0&$0&$0&$0.2&$5&$1&$ＭＳ 明朝&$3&$255&$80&$12&$true&$65535&$true&$0&$"
         "0.3&$0&$0&$0#0#0#0#0#1#2#3#4#5#&$",
         [](const QString& r) { return tp::writeTagyoumoji(tp::readTagyoumoji(r)); }},
        {"rectangle", "1&$2&$30&$20&$0.5&$2&$255&$65280&$0#false&$0.1&$2&$3&$A#3#0#7#&$",
         [](const QString& r) { return tp::writeRectangle(tp::readRectangle(r)); }},
        {"ellipse", "1&$2&$30&$20&$0.5&$255&$65280&$0&$0.1&$0.5#4#&$",
         [](const QString& r) { return tp::writeEllipse(tp::readEllipse(r)); }},
        {"hyou", "0&$0&$60&$20&$2&$3&$0.2$#&0.3$#&0.5$#&$0.5$#&0.5$#&$0&$0&$0.5&$0.2&$4&$ＭＳ 明朝#5#&$a$%#b$%#c$%#d$%#e$%#f$%#&$",
         [](const QString& r) { return tp::writeHyou(tp::readHyou(r)); }},
        {"gazou", "5&$6&$30&$1.5&$0&$40&$photo.jpg(\\\"12&$false&$true&$false&$true&$false&$1&$2&$3&$4&$5&$6&$7&$false&$"
                  "true&$false&$10&$0&$true#1.5#2#1.5#2#0#&$",
         [](const QString& r) { return tp::writeGazou(tp::readGazou(r, nullptr)); }},
        {"polygon", "2&$0&$0&$0&$0&$0&$0&$0&$true&$false&$0&$0&$10&$0&$0&$0&$5&$5&$10&$false&$true&$3&$0&$0.3&$255&$65280&$1&$"
                    "true#1#0.5#0#0#0#0#0#1#2#0#0.1#2#9#&$",
         [](const QString& r) { return tp::writePolygon(tp::readPolygon(r, nullptr)); }},
        {"arc", "50&$50&$60&$50&$40&$50&$50&$40&$10&$0&$0.5#3#&$", [](const QString& r) { return tp::writeArc(tp::readArc(r)); }},
        {"line", "10&$20.5&$110&$20.5&$255&$0.35&$5&$5&$0&$0&$0&$0&$true&$false&$3&$30#2#&$",
         [](const QString& r) { return tp::writeLine(tp::readLine(r)); }},
    };
    // The whole text is compared, so a field that is lost, moved or written in another number
    // format fails the case.
    for (const RoundTrip& c : cases) EXPECT_EQ(c.readWrite(c.record), c.record) << c.name;
}

TEST(TemplateObjects, ShortFormsOfTheLastFields) {
    // The start shared by the records below; it ends just before the field that has a short and a
    // long form.
    const QString moji = "10&$20&$30&$f&$5&$3&$t&$0&$0&$false&$0&$";
    const tp::Moji m = tp::readMoji(moji + "1&$0.5&$0.25&$");
    EXPECT_EQ(m.inputmode_index, 1);
    EXPECT_EQ(m.dxx[2], 0.5);
    EXPECT_EQ(m.dyy[2], 0.25);
    // Split at "#", the items are 1, 2, four empty ones and 9, so the 9 is the seventh item.
    const tp::Moji g = tp::readMoji(moji + "1#2#####9#####&$0.5&$0.25&$");
    EXPECT_EQ(g.imemode_index, 2);
    EXPECT_EQ(g.mojino_in_the_block, 9);
    EXPECT_EQ(g.dxx[2], 0.5);  // empty third value: the first offsets are copied

    const QString rect = "1&$2&$30&$20&$0.5&$2&$255&$65280&$";
    // Three forms of one field: "1#true" sets the flag, the same with a closing "#" does not, and
    // a plain "-1" sets it with no second item at all.
    EXPECT_TRUE(tp::readRectangle(rect + "1#true&$0&$0&$0&$A&$").flagdirect);
    EXPECT_FALSE(tp::readRectangle(rect + "1#true#&$0&$0&$0&$A&$").flagdirect);
    EXPECT_TRUE(tp::readRectangle(rect + "-1&$0&$0&$0&$A&$").flagdirect);
    EXPECT_EQ(tp::readRectangle(rect + "-1&$0&$0&$0&$A&$").blockname, "A");

    // The last field is a plain 0.5 with no "#" items after it, so blockno2 stays 0.
    EXPECT_EQ(tp::readEllipse("1&$2&$3&$4&$0&$0&$0&$0&$0&$0.5&$").blockno2, 0);
    EXPECT_EQ(tp::readSyamoji("0&$0&$0&$1&$1&$f&$1&$t&$0&$2&$").styleno, 2);
    // The font field has no "#" part here, so the whole of it is the font name.
    EXPECT_EQ(tp::readHyou("0&$0&$1&$1&$1&$1&$1$#&&$1$#&&$0&$0&$0&$0&$1&$ＭＳ 明朝&$x$%#&$").fontname, "ＭＳ 明朝");

    // %1 stands for the field right after the file name, so the same record can be tried with a
    // good and a bad value.
    const QString gazou = "5&$6&$30&$1&$0&$40&$photo.jpg&$%1&$false&$false&$true&$false&$0&$0&$0&$0&$0&$0&$0&$false&$true&$false&$"
                          "0&$0&$true&$";
    QStringList messages;
    const tp::Gazou plain = tp::readGazou(gazou.arg("true"), &messages);
    // The file name has no number joined to it, which reads as -1. The last field is a plain
    // "true" without offsets, so those are 0.
    EXPECT_EQ(plain.kousyuno, -1);
    EXPECT_TRUE(plain.flagdone);
    EXPECT_EQ(plain.dxx[1], 0);
    EXPECT_TRUE(messages.isEmpty());
    // A value that is neither true nor false does not throw: it reads as false and leaves a
    // message.
    EXPECT_FALSE(tp::readGazou(gazou.arg("x(\\\"1"), &messages).flaghizuke);
    EXPECT_EQ(messages, QStringList{"error #8778"});

    // A record with too few fields throws instead of being filled up with defaults.
    EXPECT_THROW(tp::readMoji("10&$20&$"), plat::Error);
}

TEST(TemplateObjects, CalloutOutline) {
    tp::Tagyoumoji t;
    t.x1mm = 10;
    t.y1mm = 10;
    t.x2mm = 50;
    t.y2mm = 30;
    // Captures t by reference, so the change of x2mm further down reaches the later calls.
    auto tail = [&](double px, double py) {
        t.pointerxmm = px;
        t.pointerymm = py;
        return tp::calloutOutline(t);
    };
    const QPolygonF right = tail(80, 12);
    ASSERT_EQ(right.size(), 7);
    // Points 4 and 6 are where the tail leaves the box, here on the right side x = 50 from y = 12
    // to 16, and point 5 is the tip at the pointer.
    EXPECT_EQ(right[4], QPointF(50, 12));
    EXPECT_EQ(right[5], QPointF(80, 12));
    EXPECT_EQ(right[6], QPointF(50, 16));
    EXPECT_EQ(tail(52, 12)[0], tail(52, 12)[3]);  // too near: no tail
    // The pointer (60, 40) lies 10 mm beyond both the right and the bottom side, and the tail
    // leaves at the bottom. At (65, 40) it is 15 mm beyond the right side and 10 beyond the
    // bottom, and the tail leaves at the right.
    EXPECT_EQ(tail(60, 40)[5], QPointF(60, 40));
    EXPECT_EQ(tail(60, 40)[4].y(), 30);  // bottom side
    EXPECT_EQ(tail(65, 40)[4].x(), 50);  // right side
    t.x2mm = 30;
    const QPolygonF top = tail(12, -20);
    // The box is now 20 mm wide, so the tail's ends on the top side are at 10 + 80 / 30 ≈ 12.67
    // and 10 + 240 / 30 = 18.
    EXPECT_NEAR(top[4].x(), 10 + 20 * 4 / 30.0, 1e-9);
    EXPECT_NEAR(top[6].x(), 10 + 20 * 12 / 30.0, 1e-9);

    tp::View view;
    t.pointerxmm = 0;
    t.active = true;
    view.tagyoumojis = {t};
    // The result is the object's number counted from 1, with 0 for no hit. The box now ends at
    // (30, 30), so that corner is still inside and 31 is not.
    EXPECT_EQ(tp::findTagyoumojiAt(view, 30, 30), 1);  // border included; 0 counts as no pointer
    EXPECT_EQ(tp::findTagyoumojiAt(view, 31, 30), 0);
}

TEST(TemplateObjects, RotatePointTurnsCounterClockwiseOnTheScreen) {
    // The point lies 10 to the right of the centre; after 90 degrees it lies 10 above it, which is
    // a smaller y on the screen.
    const QPointF p = tp::rotatePoint(90, QPointF(20, 10), QPointF(10, 10));
    EXPECT_NEAR(p.x(), 10, 1e-9);
    EXPECT_NEAR(p.y(), 0, 1e-9);
    EXPECT_EQ(tp::rotatePoint(30, QPointF(3, 4), QPointF(3, 4)), QPointF(3, 4));
}

// A stored text typed into a box, in the form template pages keep.
QString boxText(const QString& typed) {
    QTextDocument doc;
    QFont f(QStringLiteral("IPAGothic"));
    f.setPointSize(20);
    doc.setDefaultFont(f);
    QTextCursor c(&doc);
    QTextCharFormat red;
    red.setForeground(QColor(200, 0, 0));
    red.setFontWeight(QFont::Bold);
    c.insertText(typed, red);
    // Two steps: the document is first written in the stored form, then turned into the one
    // template pages use, with its doubled backslashes.
    return rtf::toTemplatePageText(rtf::writeStored(doc));
}

TEST(TemplateObjects, TypedControlCharactersComeBackAsTyped) {
    // The text holds what the format itself uses: backslashes, a "\par" that must not become a
    // paragraph, and braces.
    const QString typed = QStringLiteral("C:\\作業\\par {x} \\\\");
    const rtf::RunDocument doc = rtf::readRuns(boxText(typed), rtf::Dialect::TemplatePage);
    QString back;
    // The reader may split the text into several runs, so they are joined before comparing.
    for (const rtf::Run& r : doc.runs) back += r.astring;
    EXPECT_EQ(back, typed);
}

// Text boxes keep their backslashes doubled: the tables' ends are found once they are collapsed, a
// line holding both tables gives both, and the guard messages are those of the drawing pages.
TEST(TemplateObjects, TextBoxTablesAndGuardMessages) {
    const QString J = rtf::kLineJoint;
    const QString tables = QStringLiteral("{\\\\rtf1{\\\\fonttbl{\\\\f0\\\\fnil ＭＳ 明朝;}}{\\\\colortbl ;\\\\red255\\\\green0\\\\blue0;}");
    const QString body = QStringLiteral("\\\\pard\\\\cf1\\\\f0\\\\fs20 赤") + J + QStringLiteral("}") + J;
    const struct {
        const char* name;
        QString stored;
        int fonts, colors;
        QStringList messages;
    } cases[] = {
        {"both tables on one line", tables + J + body, 1, 2, {}},
        {"font table closed by escaped braces", QStringLiteral("{\\\\fonttbl{\\\\f0\\\\fnil ＭＳ 明朝;\\\\}\\\\}") + J + body, 1, 0, {}},
        {"wrong letter of red", QStringLiteral("{\\\\colortbl ;\\\\rex0\\\\green0\\\\blue0;}") + J + body, 0, 1, {"error #1321"}},
        {"unknown control word", tables + J + QStringLiteral("\\\\pard\\\\cf1\\\\zz 赤") + J, 1, 2, {"error #98763"}},
    };
    for (const auto& c : cases) {
        const rtf::RunDocument doc = rtf::readRuns(c.stored, rtf::Dialect::TemplatePage);
        EXPECT_EQ(doc.fonts.size(), c.fonts) << c.name;
        EXPECT_EQ(doc.colors.size(), c.colors) << c.name;
        // A message does not stop the reading: the counts above are still checked for the cases
        // that leave one.
        EXPECT_EQ(doc.messages, c.messages) << c.name;
        if (c.fonts == 1) EXPECT_EQ(doc.fontName(0), QStringLiteral("ＭＳ 明朝")) << c.name;
        if (c.colors == 2) EXPECT_EQ(doc.color(1), QColor(255, 0, 0)) << c.name;
    }
}

// Counts the pixels that differ from the paper colour, both edges of the rectangle included. The
// rectangle must lie within the image; paper is given when the background is coloured.
int inkPixels(const QImage& im, const QRect& r, QRgb paper = qRgb(255, 255, 255)) {
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) n += im.pixel(x, y) != paper;
    return n;
}

// One object each of six kinds on a page of 200 × 100 mm. Colours are written blue, green, red:
// 0xDDFFFF is drawn as the light yellow (255, 255, 221). Moving or resizing an object here changes
// the expected values in the tests that use the page.
tp::View sampleView() {
    tp::View v;
    v.pagewidthmm = 200;
    v.pageheightmm = 100;
    tp::Moji m;
    m.leftmm = 10;
    m.topmm = 10;
    m.widthmm = 60;
    m.fontsizemm = 8;
    m.fontname = QStringLiteral("ＭＳ 明朝");
    m.text = QStringLiteral("一行文字テキスト");
    m.mode = 3;
    m.active = true;
    v.mojis.push_back(m);
    tp::Syamoji s;
    s.leftmm = 100;
    s.topmm = 40;
    s.kakudo = 30;
    s.widthmm = 50;
    s.fontsizemm = 7;
    s.fontname = QStringLiteral("ＭＳ ゴシック");
    s.text = QStringLiteral("斜めの文字");
    s.color = 0xFF0000;
    s.active = true;
    v.syamojis.push_back(s);
    tp::Tagyoumoji t;
    t.x1mm = 10;
    t.y1mm = 30;
    t.x2mm = 70;
    t.y2mm = 60;
    // A pointer outside the box gives the text a callout tail with its tip at (90, 80).
    t.pointerxmm = 90;
    t.pointerymm = 80;
    t.flagshowwaku = true;
    t.wakuwidthmm = 0.5;
    t.flagshowhaikei = true;
    t.haikeicolor = 0xDDFFFF;
    t.flagunderline = true;
    t.jissen[1] = 1;
    t.kuuhaku[1] = 1;
    t.linewidthmm = 0.2;
    t.spacemm = 8;
    t.spacemm2 = 1;
    t.underlinecolor = 0x888888;
    t.mojiretu = boxText(QStringLiteral("吹き出しの中の文字です。長い文は箱の幅で折り返します。"));
    t.active = true;
    v.tagyoumojis.push_back(t);
    tp::Rectangle r;
    r.x1mm = 120;
    r.y1mm = 5;
    r.x2mm = 190;
    r.y2mm = 25;
    r.wakuwidthmm = 0.6;
    r.marumi = 4;
    r.linecolor = 0x008000;
    r.brushcolor = 0xCCFFCC;
    r.active = true;
    v.rectangles.push_back(r);
    tp::Ellipse e;
    e.x1mm = 150;
    e.y1mm = 60;
    e.x2mm = 190;
    e.y2mm = 90;
    e.wakuwidthmm = 0.5;
    e.brushcolor = 0xFFCCCC;
    e.active = true;
    v.ellipses.push_back(e);
    tp::Hyou h;
    h.x1mm = 80;
    h.y1mm = 70;
    h.x2mm = 140;
    h.y2mm = 90;
    h.gyousuu = 2;
    h.retusuu = 3;
    // Shares of the table's width: of 60 mm from x = 80, the inner rules fall at 80 + 12 = 92 and
    // 92 + 18 = 110.
    h.rcolwidths = QStringLiteral("0.2$#&0.3$#&0.5$#&");
    h.rrowheights = QStringLiteral("0.5$#&0.5$#&");
    h.wakumm = 0.5;
    h.senmm = 0.2;
    h.mojisizemm = 4;
    h.fontname = QStringLiteral("ＭＳ 明朝");
    // Six cells for 2 rows of 3, the first row first; the third text is too long for a cell at
    // this size.
    h.mojigun = QStringLiteral("工種$%#種別$%#とても長い細別の名前$%#1$%#2$%#3$%#");
    h.active = true;
    v.hyous.push_back(h);
    return v;
}

TEST(TemplateObjects, EveryKindDrawsItsInk) {
    tp::View v = sampleView();
    QImage im(1000, 500, QImage::Format_RGB32);
    v.fit(im.width(), im.height());
    // 1000 pixels over 200 mm and 500 over 100 mm both give 5 pixels a millimetre, so the page
    // fills the image without a margin.
    ASSERT_DOUBLE_EQ(v.dotpermm, 5);
    {
        QPainter p(&im);
        tp::drawPage(p, v);
    }
    // With the variable unset no picture is kept; set to a folder, it lets someone look at the
    // result.
    const QString out = QString::fromUtf8(qgetenv("TPAGE_RENDER_DIR"));
    if (!out.isEmpty()) im.save(out + "/objects.png");
    auto px = [&](double x, double y) { return v.mmToView(x, y); };
    EXPECT_GT(inkPixels(im, QRect(px(10, 10), px(70, 18))), 500);                 // one-line text
    EXPECT_EQ(im.pixel(px(10.4, 55)), qRgb(0xff, 0xff, 0xdd));                  // box background
    // Counted against the box's own background; against white the fill itself would count as ink.
    EXPECT_GT(inkPixels(im, QRect(px(11, 31), px(69, 46)), qRgb(0xff, 0xff, 0xdd)), 300);  // rich text
    // Just inside the tip at (90, 80), where the tail is already very thin.
    EXPECT_NE(im.pixel(px(89.6, 79.6)), qRgb(255, 255, 255));                     // callout tip
    EXPECT_EQ(im.pixel(px(155, 15)), qRgb(0xcc, 0xff, 0xcc));                    // rectangle fill
    EXPECT_EQ(im.pixel(px(170, 75)), qRgb(0xcc, 0xcc, 0xff));                    // ellipse fill
    // Where the rule between columns 1 and 2 crosses the one between the two rows: x = 92, y = 70
    // + 10.
    EXPECT_EQ(im.pixel(px(92, 80)), qRgb(0, 0, 0));                              // table's inner rule
    // The text starts at (100, 40) and rises to the right by 30 degrees, so its ink is looked for
    // mostly above y = 40.
    EXPECT_GT(inkPixels(im, QRect(px(110, 30), px(150, 45))), 200);               // slanted text, turned up
    // Set by the drawing itself, which is why the view is not const.
    EXPECT_EQ(v.syamojis[0].widthmmhyouji, 50);
    EXPECT_TRUE(v.messages.isEmpty()) << v.messages.join(',').toStdString();
}

TEST(TemplateObjects, DrawsIntoPdf) {
    testsupport::TempDir dir;
    tp::View v = sampleView();
    {
        QPdfWriter pdf(dir.file("page.pdf"));
        // Page size, orientation and resolution are set before the painter begins, because the
        // device size given to fit follows from them.
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setPageOrientation(QPageLayout::Landscape);
        pdf.setResolution(300);
        QPainter p(&pdf);
        v.fit(p.device()->width(), p.device()->height());
        tp::drawPage(p, v);
    }
    // Checked after the block has ended: the painter and then the writer are destroyed there,
    // which completes the file.
    EXPECT_GT(QFileInfo(dir.file("page.pdf")).size(), 2000);
    const QString out = QString::fromUtf8(qgetenv("TPAGE_RENDER_DIR"));
    if (!out.isEmpty()) QFile::copy(dir.file("page.pdf"), out + "/objects.pdf");
}

TEST(TemplateObjects, DegenerateShapesDrawNothingAndEnd) {
    tp::View v;
    v.pagewidthmm = v.pageheightmm = 100;
    tp::Tagyoumoji t;
    t.x1mm = 10;
    t.y1mm = 10;
    t.x2mm = 10.5;  // narrower than one character
    t.y2mm = 40;
    t.flagunderline = true;
    t.jissen[1] = 1;
    // With a pitch of 0 a loop that steps from rule to rule would not advance, so the test also
    // shows that drawing comes to an end.
    t.spacemm = 0;  // no pitch
    t.mojiretu = boxText(QStringLiteral("文字"));
    t.active = true;
    v.tagyoumojis = {t};
    tp::Ellipse flat;
    flat.x1mm = 10;
    flat.x2mm = 50;
    flat.y1mm = flat.y2mm = 70;
    flat.active = true;
    v.ellipses = {flat};
    QImage im(200, 200, QImage::Format_RGB32);
    v.fit(200, 200);
    QPainter p(&im);
    EXPECT_NO_THROW(tp::drawPage(p, v));
    tp::Box b{10, 70, 50, 70, 0, 0.3, 0, 0, 0};
    // An ellipse of height 0 still gives its 16 points; they are not merged or dropped.
    EXPECT_EQ(tp::ellipseToPolygon(b).p.size(), 16u);
}

TEST(TemplateObjects, CopyBufferTurnsTextsAndBoxes) {
    tp::View v = sampleView();
    tp::CopyBuffer buffer;
    *buffer.copyList(tp::kCopyMojis) = QStringList{"1"};
    *buffer.copyList(tp::kCopyRectangles) = QStringList{"1"};
    buffer.copyPageObjects(v);
    // The text covers x 10 to 70 and y 10 to 18, the rectangle x 120 to 190 and y 5 to 25.
    // Together that is 10 to 190 by 5 to 25, so the centre is (100, 15) and the width 180.
    EXPECT_EQ(buffer.centre, QPointF(100, 15));
    EXPECT_EQ(buffer.width, 180);
    // So small a turn leaves the text a straight one, with its size doubled from 8 to 16, while
    // the rectangle becomes a polygon all the same.
    buffer.rotateScale(0.005, 2);
    EXPECT_EQ(buffer.mojis.size(), 1u);
    EXPECT_EQ(buffer.mojis[0].fontsizemm, 16);
    ASSERT_EQ(buffer.polygons.size(), 1u);
    EXPECT_TRUE(buffer.rectangles.empty());
    EXPECT_EQ(buffer.polygons[0].p.size(), 8u);

    // Copying again starts from the page with the same slot lists; the result of the former turn
    // is replaced, not added to.
    buffer.copyPageObjects(v);
    buffer.rotateScale(0.02, 1);
    EXPECT_TRUE(buffer.mojis.empty());
    ASSERT_EQ(buffer.syamojis.size(), 1u);
    // 0.02 radians are 1.1459 degrees. The sign turns because kakudo counts counter-clockwise
    // while a positive turn of the buffer goes clockwise on the page.
    EXPECT_NEAR(buffer.syamojis[0].kakudo, -1.1459, 1e-3);
    EXPECT_EQ(buffer.syamojis[0].text, v.mojis[0].text);
    // 0 and 11 are no kinds of object and give null, so a caller must check the result before
    // using it.
    EXPECT_EQ(buffer.copyList(0), nullptr);
    EXPECT_EQ(buffer.copyList(11), nullptr);
}

// A multi-line text is copied without its four Direct values; a table whole.
TEST(TemplateObjects, CopyBufferCopiesBoxesButTheDirectValues) {
    tp::View v = sampleView();
    v.tagyoumojis[0].x1mmDirect = 11;
    v.tagyoumojis[0].y1mmDirect = 12;
    v.tagyoumojis[0].x2mmDirect = 13;
    v.tagyoumojis[0].y2mmDirect = 14;
    v.tagyoumojis[0].blockno2 = 7;
    v.hyous[0].blockno2 = 9;
    tp::CopyBuffer buffer;
    *buffer.copyList(tp::kCopyTagyoumojis) = QStringList{"1"};
    *buffer.copyList(tp::kCopyHyous) = QStringList{"1"};
    buffer.copyPageObjects(v);
    ASSERT_EQ(buffer.tagyoumojis.size(), 1u);
    const tp::Tagyoumoji& t = buffer.tagyoumojis[0];
    // The four source values are 11 to 14, and the clone holds none of them.
    EXPECT_EQ(t.x1mmDirect + t.y1mmDirect + t.x2mmDirect + t.y2mmDirect, 0);
    EXPECT_EQ(t.mojiretu, v.tagyoumojis[0].mojiretu);
    EXPECT_EQ(t.blockno2, 7);
    // The coordinates are now relative to the centre, but the width is still 70 - 10 = 60.
    EXPECT_EQ(t.x2mm - t.x1mm, 60);
    ASSERT_EQ(buffer.hyous.size(), 1u);
    EXPECT_EQ(buffer.hyous[0].mojigun, v.hyous[0].mojigun);
    EXPECT_EQ(buffer.hyous[0].blockno2, 9);
    // The page keeps its own.
    EXPECT_EQ(v.tagyoumojis[0].x1mmDirect, 11);
}

// A failure while drawing a table or a multi-line text carries the routine's number and the
// number of its drawing on the canvas.
TEST(TemplateObjects, DrawingFailuresCarryTheirRoutineNumbers) {
    tp::View v = sampleView();
    QImage im(800, 400, QImage::Format_RGB32);
    QPainter p(&im);
    // The second column share is not a number, so working out the column positions fails in the
    // middle of the drawing.
    v.hyous[0].rcolwidths = QStringLiteral("0.2$#&x$#&0.5$#&");
    try {
        tp::drawHyou(p, v, v.hyous[0], false);
        // Reached when nothing was thrown; without it the test would then pass unnoticed.
        ADD_FAILURE() << "a column share that is no number drew";
    } catch (const plat::Error& e) {
        // The outer routine's number comes first and the inner one's after it, separated by
        // carriage returns.
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Error #10566\rError #10567\r"))) << e.what();
    }
}

TEST(TemplatePage, WrittenPageReadsBackTheSame) {
    tp::View v = sampleView();
    tp::Line l;
    l.line.endxmm = 10;
    l.line.jissen[1] = 1;
    l.line.active = true;
    v.lines = {l};
    const QString line = tp::writeDrawingPage(v, QStringLiteral("名前"));
    tp::View back;
    tp::readDrawingPage(back, line, true);
    EXPECT_TRUE(back.messages.isEmpty());
    EXPECT_EQ(back.mojis.size(), 1u);
    EXPECT_EQ(back.hyous[0].mojigun, v.hyous[0].mojigun);
    EXPECT_EQ(back.tagyoumojis[0].mojiretu, v.tagyoumojis[0].mojiretu);
    // Writing the page again and comparing the text covers the fields that are not compared one by
    // one above.
    EXPECT_EQ(tp::writeDrawingPage(back, QStringLiteral("名前")), line);
}

}  // namespace

namespace {

TEST(TemplatePolygon, HatchStylesAndVertexMarks) {
    tp::View v;
    v.pagewidthmm = v.pageheightmm = 40;
    QImage im(200, 200, QImage::Format_RGB32);
    // drawPolygon paints only the polygon and no paper, so the image must be white beforehand.
    im.fill(Qt::white);
    v.fit(200, 200);
    // The last value is the fill style: 3 leaves a message and no fill, whereas a box with 0 there
    // is filled.
    tp::Box b{10, 10, 30, 30, 0, 0.2, 0, 0xFF0000, 3};
    tp::Polygon g = tp::rectangleToPolygon(b);
    g.flagmyedit = true;
    QPainter p(&im);
    tp::drawPolygon(p, v, g, false);
    EXPECT_EQ(v.messages, QStringList{"この部分はプログラム未作成"});
    EXPECT_EQ(im.pixel(v.mmToView(20, 20)), qRgb(255, 255, 255));  // not filled
    const QPoint corner = v.mmToView(10, 10);
    EXPECT_EQ(im.pixel(corner - QPoint(4, 4)), qRgb(255, 255, 255));  // view 0 shows no marks
    // The marks need both flagmyedit and a view whose number is not 0; only the number changes
    // between the two drawings.
    v.number = 1;
    tp::drawPolygon(p, v, g, false);
    EXPECT_EQ(im.pixel(corner - QPoint(4, 4)), qRgb(0xff, 0xdd, 0xdd));  // diagonal tick at the corner
}

TEST(TemplateObjects, CursorOverBoxesWithoutPointer) {
    tp::View v = sampleView();
    // At 5 pixels a millimetre the point (5, 5) is 1 mm from the page corner, clear of the text
    // box that starts at (10, 30).
    v.fit(1000, 500);
    EXPECT_EQ(tp::cursorOverTagyoumoji(v, 5, 5), Qt::ArrowCursor);
    const QPoint inside = v.mmToView(20, 40);
    EXPECT_EQ(tp::cursorOverTagyoumoji(v, inside.x(), inside.y()), Qt::ArrowCursor);  // a callout
    // Not above 0, so the box counts as having no pointer, and the same point now offers to move
    // it.
    v.tagyoumojis[0].pointerxmm = -1;
    EXPECT_EQ(tp::cursorOverTagyoumoji(v, inside.x(), inside.y()), Qt::SizeAllCursor);
}

}  // namespace

namespace {

// Leftmost and rightmost columns holding ink.
std::pair<int, int> inkColumns(const QImage& im) {
    // The limits start crossed, so an image without ink gives {width, -1} and fails the range
    // checks instead of passing them.
    int lo = im.width(), hi = -1;
    for (int y = 0; y < im.height(); ++y)
        for (int x = 0; x < im.width(); ++x)
            if (im.pixel(x, y) != qRgb(255, 255, 255)) {
                lo = std::min(lo, x);
                hi = std::max(hi, x);
            }
    return {lo, hi};
}

TEST(TemplateObjects, OneLineTextModes) {
    // By the ink expected, mode 0 sets the text at the left, 1 at the right, 2 in the middle, and
    // 3 spreads it over the box. The last case is too long for mode 0 and must be squeezed to end
    // at the box's edge.
    const struct {
        int mode;
        const char* text;
        int minLeft, maxLeft, minRight, maxRight;  // ink columns; the box runs from 50 to 450
    } cases[] = {
        {0, "ABC", 50, 60, 80, 200},
        {1, "ABC", 300, 420, 430, 451},
        {2, "ABC", 150, 260, 240, 350},
        {3, "ABC", 50, 60, 430, 451},
        {0, "とても長い一行の文字列が箱の幅をはみ出す", 50, 60, 430, 451},
    };
    for (const auto& c : cases) {
        tp::View v;
        v.pagewidthmm = 100;
        v.pageheightmm = 20;
        QImage im(500, 100, QImage::Format_RGB32);
        im.fill(Qt::white);
        // 5 pixels a millimetre: the box from 10 to 90 mm covers the columns 50 to 450.
        v.fit(500, 100);
        tp::Moji m;
        m.leftmm = 10;
        m.topmm = 5;
        m.widthmm = 80;
        m.fontsizemm = 8;
        m.fontname = QStringLiteral("ＭＳ ゴシック");
        m.text = QString::fromUtf8(c.text);
        m.mode = c.mode;
        QPainter p(&im);
        tp::drawMoji(p, v, m, 0, -1);  // drawn although not active
        // Ended by hand, as the painter is still in scope when the pixels are read.
        p.end();
        const auto [left, right] = inkColumns(im);
        EXPECT_GE(left, c.minLeft) << c.mode << c.text;
        EXPECT_LE(left, c.maxLeft) << c.mode << c.text;
        EXPECT_GE(right, c.minRight) << c.mode << c.text;
        EXPECT_LE(right, c.maxRight) << c.mode << c.text;
    }
}

TEST(TemplateObjects, ImagesFillTheirBox) {
    testsupport::TempDir dir;
    QImage red(80, 60, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(dir.file("red.png")));
    tp::View v;
    v.pagewidthmm = 100;
    v.pageheightmm = 100;
    v.folder = dir.path();
    // Not filled here: the white expected below has to come from drawPageBase.
    QImage im(500, 500, QImage::Format_RGB32);
    v.fit(500, 500);
    tp::Gazou g;
    g.leftmm = 10;
    g.topmm = 10;
    g.widthmm = 40;
    g.heightmm = 30;
    g.filename = QStringLiteral("red.png");
    g.flagstretch = true;
    g.active = true;
    tp::Gazou missing = g;
    missing.leftmm = 60;
    missing.filename = QStringLiteral("nothere.jpg");
    tp::Gazou hidden = g;
    hidden.topmm = 60;
    hidden.active = false;
    v.gazous = {g, missing, hidden};
    QPainter p(&im);
    tp::drawPageBase(p, v, false);
    p.end();
    // 40 × 30 mm at 5 pixels a millimetre: 200 × 150 pixels from (50, 50).
    EXPECT_EQ(im.pixel(50, 50), qRgb(255, 0, 0));
    // The last pixel inside: 50 + 200 - 1 = 249 and 50 + 150 - 1 = 199; the next one diagonally is
    // paper.
    EXPECT_EQ(im.pixel(249, 199), qRgb(255, 0, 0));
    EXPECT_EQ(im.pixel(250, 200), qRgb(255, 255, 255));
    EXPECT_EQ(im.pixel(100, 350), qRgb(255, 255, 255));  // inactive
    // The missing picture is reported, while the inactive one leaves neither ink nor a message.
    EXPECT_EQ(v.messages, QStringList{"error #1918 filename=nothere.jpg"});
}

// Pictures lie over the page like windows: the depth-0 polygons and the rectangles of negative fill
// style stay under them, every other object is drawn over them too. A picture is placed and loaded
// at its first drawing only, and a missing one leaves a blank window, said once.
TEST(TemplateObjects, ImagesAreWindowsOverThePage) {
    testsupport::TempDir dir;
    QImage red(80, 60, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(dir.file("red.png")));
    // The order of pictures and objects must be the same with the flag on and off.
    for (const bool splashShown : {false, true}) {
        SCOPED_TRACE(splashShown);
        tp::View v;
        v.pagewidthmm = v.pageheightmm = 100;
        v.folder = dir.path();
        v.fit(500, 500);
        tp::Gazou g;
        g.leftmm = 10;
        g.topmm = 10;
        g.widthmm = 40;
        g.heightmm = 30;
        g.filename = QStringLiteral("red.png");
        g.flagstretch = true;
        g.active = true;
        tp::Gazou missing = g;
        missing.leftmm = 55;
        missing.filename = QStringLiteral("nothere.jpg");
        v.gazous = {g, missing};
        tp::Box whole{0, 0, 100, 100, 0, 0.2, 0, 0xFF0000, 0};  // blue, under everything
        tp::Polygon under = tp::rectangleToPolygon(whole);
        // Depth 0 is what puts this polygon beneath the pictures.
        under.iti = 0;
        v.polygons = {under};
        tp::Rectangle frame;  // no fill, green frame across the picture
        frame.x1mm = 15;
        frame.y1mm = 15;
        frame.x2mm = 90;
        frame.y2mm = 30;
        frame.wakuwidthmm = 1;
        frame.linecolor = 0x00FF00;
        // A negative fill style gives no fill and also places the rectangle under the pictures.
        frame.brushstyleno = -1;
        frame.active = true;
        v.rectangles = {frame};
        tp::Line line;  // black, across both pictures
        line.line.startxmm = 5;
        line.line.endxmm = 95;
        line.line.startymm = line.line.endymm = 20;
        line.line.width = 1;
        line.line.jissen[1] = 1;
        line.line.active = true;
        v.lines = {line};
        // The first round loads the picture; the second draws the same view after the file has
        // changed and expects the same pixels.
        for (int round = 0; round < 2; ++round) {
            QImage im(500, 500, QImage::Format_RGB32);
            {
                QPainter p(&im);
                tp::drawPage(p, v, splashShown);
            }
            EXPECT_EQ(im.pixel(v.mmToView(30, 35)), qRgb(255, 0, 0));      // picture over the polygon
            EXPECT_EQ(im.pixel(v.mmToView(30, 15)), qRgb(255, 0, 0));      // and over the frame
            // The pictures span 10 to 50 and 55 to 95 mm, so x = 52 is in the gap, where the
            // frame's top edge shows.
            EXPECT_EQ(im.pixel(v.mmToView(52, 15)), qRgb(0, 255, 0));      // the frame between them
            EXPECT_EQ(im.pixel(v.mmToView(30, 20)), qRgb(0, 0, 0));        // the line over it
            // White, not the polygon's blue: the missing picture still covers its place.
            EXPECT_EQ(im.pixel(v.mmToView(70, 35)), qRgb(255, 255, 255));  // blank window
            EXPECT_EQ(im.pixel(v.mmToView(70, 20)), qRgb(0, 0, 0));
            EXPECT_EQ(im.pixel(v.mmToView(30, 60)), qRgb(0, 0, 255));      // the polygon elsewhere
            // The file changed after the first drawing: the window keeps what it loaded.
            QImage green(80, 60, QImage::Format_RGB32);
            green.fill(Qt::green);
            ASSERT_TRUE(green.save(dir.file("red.png")));
        }
        EXPECT_EQ(v.messages.count("error #1918 filename=nothere.jpg"), 1) << v.messages.join(',').toStdString();
        // Puts the red picture back, or the next pass with a new view would load the green one.
        red.save(dir.file("red.png"));
    }
}

// One character is centred in its box; two are spread so that the first starts at the box's left
// edge and the last ends at its right edge.
TEST(TemplateObjects, FittedTextCentresOneCharacterAndSpreadsTwo) {
    const struct {
        const char* text;
        int minLeft, maxLeft, minRight, maxRight;  // ink columns; the target runs from 50 to 450
    } cases[] = {{"W", 225, 250, 250, 275}, {"WW", 50, 60, 430, 451}, {"全", 220, 250, 250, 280}};
    // The target's middle is column 50 + 400 / 2 = 250, so a single character must have ink on
    // both sides of it.
    for (const auto& c : cases) {
        QImage im(500, 100, QImage::Format_RGB32);
        im.fill(Qt::white);
        QFont font(QStringLiteral("IPAGothic"));
        font.setPixelSize(40);
        QPainter p(&im);
        p.setPen(Qt::black);
        tp::drawFittedText(p, 50, 20, 400, font, QString::fromUtf8(c.text));
        p.end();
        const auto [left, right] = inkColumns(im);
        EXPECT_GE(left, c.minLeft) << c.text;
        EXPECT_LE(left, c.maxLeft) << c.text;
        EXPECT_GE(right, c.minRight) << c.text;
        EXPECT_LE(right, c.maxRight) << c.text;
    }
}

// A text wider than its target is drawn in a narrow font: the glyph width is one step from the
// width found last; trial fonts that measure alike give the wider trial.
TEST(TemplateObjects, FittedTextWiderThanItsTargetGetsANarrowFont) {
    QImage im(500, 100, QImage::Format_RGB32);
    im.fill(Qt::white);
    QFont font(QStringLiteral("IPAGothic"));
    font.setPixelSize(40);
    // An empty text measures the same in any trial font, which makes this the case where the
    // trials are alike.
    const int alike = tp::find_font_width(font, 40, QString(), 100, &im);
    EXPECT_GE(alike, 30);
    // Only the glyph width changes to 12; the font keeps its height of 40 pixels.
    EXPECT_EQ(tp::make_narrow_font(font, 12, 40).pixelSize(), 40);
    QPainter p(&im);
    p.setPen(Qt::black);
    // 13 full-width characters of 40 pixels need 520, far more than the 200 given.
    tp::drawFittedText(p, 50, 20, 200, font, QStringLiteral("とても長い一行の文字列です"));
    p.end();
    const auto [left, right] = inkColumns(im);
    EXPECT_GE(left, 50);
    // The target ends at 50 + 200 = 250. A few pixels beyond are allowed because the width is
    // found in steps, and the lower limit below makes sure the text is not squeezed too far.
    EXPECT_LE(right, 255);
    EXPECT_GE(right, 230);
}

}  // namespace
