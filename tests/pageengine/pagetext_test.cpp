/*
 * Checks the text form of a page, in which make_string_from_byougagamen writes tokens closed by
 * "&$" and make_byougagamen_from_string reads them back. Round trips read into a second, fresh
 * Engine, so a field lost on the way cannot be hidden by its old value. Failure tests write a
 * valid text, change one part of it and expect either a plat::Error or a message with the rest of
 * the page still read. The remaining tests cover the functions that break up separators inside
 * values before saving.
 */
#include "pagefixture.h"

#include "pageengine/engine.h"
#include "pageengine/pagetext.h"
#include "platform/errorchain.h"
#include "richtext/rtfruns.h"

#include <gtest/gtest.h>

using namespace pe;
using pefixture::MessageCatcher;

namespace {

// Seven kinds with ten layer counts make 70 zeros, and images, which have no layers, add one more.
// The names must stand in the order in which the writer emits the kinds.
QString emptyBody() {
    QString s;
    for (const char* name : {"直線", "一行文字", "斜方向文字", "多行文字", "矩形", "楕円", "表"}) {
        s += QString::fromUtf8(name) + QStringLiteral("&$");
        for (int k = 0; k < 10; ++k) s += QStringLiteral("0&$");
    }
    return s + QStringLiteral("画像&$0&$");
}

tline* addLine(Engine& e, int layer, double x1, double y1, double x2, double y2) {
    tline* l = e.store.current()->line->ll(layer).append();
    l->startxmm = x1; l->startymm = y1; l->endxmm = x2; l->endymm = y2;
    // The dash of 1 and the width of 0.3 reappear in the expected tokens as 1.00 and 0.30.
    l->jissen[1] = 1; l->width = 0.3; l->active = true;
    return l;
}

// The runs and messages a multi-line text reads into.
QString runsRead(const QString& stored) {
    // Compares what the reader makes of a text, not its characters, because saving may respell "$"
    // and "&". Messages are appended so that a new complaint from the reader also counts as a
    // difference.
    const rtf::RunDocument d = rtf::readRuns(stored);
    QString s;
    for (const rtf::Run& r : d.runs)
        s += QStringLiteral("[%1 %2 %3 %4%5%6]%7\n").arg(r.colorno).arg(r.fontno).arg(r.sizeno).arg(int(r.bold)).arg(int(r.italic)).arg(int(r.cr)).arg(r.astring);
    return s + d.messages.join(QLatin1Char('\n'));
}

}  // namespace

TEST(PageText, EmptyPageIsHeaderPageTokenAndSeventyOneZeroCounts) {
    Engine e;
    e.store.paperwidthmm = 210;
    e.store.paperheightmm = 297;
    // The four margins differ, so a swapped pair would show up in the expected header.
    e.store.leftmarginmm = 12.5;
    e.store.topmarginmm = 10;
    e.store.rightmarginmm = 7.5;
    e.store.bottommarginmm = 0;
    e.store.initiallayer = 3;
    e.store.koutei_layer = 0;
    e.store.gazou_frontlayer = 5;
    // The first token holds nine fields closed by "#": six measures, eight characters wide with
    // one decimal, then three layer numbers. The second holds the page number, the zoom flag and
    // the four edges of the zoom window, where -9999999.0 means not set.
    const QString expected = QStringLiteral("   210.0#   297.0#    12.5#    10.0#     7.5#     0.0#3#0#5#&$"
                                            "1#0#-9999999.0#-9999999.0#-9999999.0#-9999999.0#&$") + emptyBody();
    EXPECT_EQ(make_string_from_byougagamen(e.store, 1), expected);
}

TEST(PageText, LineTokensFollowTheDocumentedExample) {
    Engine e;
    tline* l = addLine(e, 1, 10, 20, 110, 20);
    l->color = 255; l->width = 0.3; l->flagyajirusi[2] = true; l->yajirusino = 2; l->yalength = 3; l->yakakudo = 30;
    const QString text = make_string_from_byougagamen(e.store, 1);
    // After the colour and width come three dashes and three gaps. The arrow flags 1 and 2 share
    // one token, so flag 2 alone gives "01". Three empty tokens close the line, and the final 0 is
    // the count for layer 2.
    const QString expected = QStringLiteral(
        "直線&$1&$   10.00&$   20.00&$  110.00&$   20.00&$255&$    0.30&$    1.00&$    0.00&$    0.00&$"
        "    0.00&$    0.00&$    0.00&$01&$2&$    3.00&$   30.00&$&$&$&$0&$");
    EXPECT_TRUE(text.contains(expected)) << text.toStdString();
}

TEST(PageText, EveryKindRoundTripsByteForByte) {
    Engine e;
    pefixture::fillEveryKind(e);
    const QString first = make_string_from_byougagamen(e.store, 1);
    Engine f;
    ASSERT_TRUE(make_byougagamen_from_string(f, true, first));
    // Equal texts prove that whatever is written is also read. A field mixed up the same way in
    // both directions could still pass, which is why some values are checked directly below.
    EXPECT_EQ(make_string_from_byougagamen(f.store, 1), first);

    const Page& pg = *f.store.current();
    ASSERT_EQ(pg.tagyoumoji->ll(3).count(), 1);
    const ttagyoumoji& t = *pg.tagyoumoji->ll(3).at(1);
    EXPECT_EQ(t.mojiretu, QStringLiteral("{\\rtf1 一行目}$$%%&&{\\rtf1 二行目}$$%%&&"));
    EXPECT_TRUE(t.flagshowhaikei);
    EXPECT_EQ(t.haikeicolor, 0xCCFFFF);
    const tgazou& g = *pg.gazou->nn(1);
    EXPECT_EQ(g.mediabangou, 0x808080);
    EXPECT_EQ(g.rbottom, 980);
    EXPECT_DOUBLE_EQ(g.ratio, 0.75);
    EXPECT_EQ(f.store.gazou_frontlayer, 5);
    EXPECT_DOUBLE_EQ(f.store.leftmarginmm, 10);
}

TEST(PageText, ZeroLengthAndDeletedElementsAreDroppedAndRenumbered) {
    // Reading into a second engine shows the gaps closed: the line with coinciding ends is gone
    // and the other becomes number 1, and without the inactive second text, "t3" moves up to
    // number 2.
    Engine e;
    addLine(e, 2, 5, 5, 5, 5);  // coincident ends
    addLine(e, 2, 1, 1, 2, 2);
    tmoji* m[3];
    for (int i = 0; i < 3; ++i) {
        m[i] = e.store.current()->moji->ll(4).append();
        m[i]->text = QStringLiteral("t%1").arg(i + 1);
        m[i]->active = true;
    }
    m[1]->active = false;
    Engine f;
    make_byougagamen_from_string(f, false, make_string_from_byougagamen(e.store, 1));
    const Page& pg = *f.store.current();
    ASSERT_EQ(pg.line->ll(2).count(), 1);
    EXPECT_DOUBLE_EQ(pg.line->ll(2).at(1)->endxmm, 2);
    ASSERT_EQ(pg.moji->ll(4).count(), 2);
    EXPECT_EQ(pg.moji->ll(4).at(2)->text, QStringLiteral("t3"));
    EXPECT_TRUE(pg.moji->ll(4).at(2)->active);
}

TEST(PageText, PageChangeMakesTheCarriedPageCurrentWithoutChangingPagecount) {
    Engine e;
    addLine(e, 1, 0, 0, 10, 10);
    QString text = make_string_from_byougagamen(e.store, 1);
    // The page number opens the second token and the zoom flag follows it, so this turns page 1
    // into page 5 and leaves the zoom off.
    text.replace(QStringLiteral("&$1#0#"), QStringLiteral("&$5#0#"));
    Engine f;
    // Page 5 lies beyond this count. Reading makes it current all the same and leaves the count
    // for the caller to adjust.
    f.store.pagecount = 2;
    make_byougagamen_from_string(f, true, text);
    EXPECT_EQ(f.store.currentpage, 5);
    EXPECT_EQ(f.store.pagecount, 2);
    EXPECT_EQ(f.store.page(5)->line->ll(1).count(), 1);

    Engine g;  // without page change the text goes into the current page
    make_byougagamen_from_string(g, false, text);
    EXPECT_EQ(g.store.currentpage, 1);
    EXPECT_EQ(g.store.page(1)->line->ll(1).count(), 1);
}

TEST(PageText, ZoomStateIsAppliedOnlyWhenTheFlagChanges) {
    Engine e;
    int zoomCancels = 0;
    e.hooks.setZoomCancelEnabled = [&](bool on) { zoomCancels += on ? 0 : 1; };
    e.view.makeup_form(e.store, 800, 600);
    const double wholeScale = e.view.bpixelpermm;
    e.store.kakudaiflag = 2;
    e.store.kakudaiwindow = {10, 20, 60, 50};
    const QString zoomed = make_string_from_byougagamen(e.store, 1);

    Engine f;
    f.view.makeup_form(f.store, 800, 600);
    make_byougagamen_from_string(f, false, zoomed);
    EXPECT_EQ(f.store.kakudaiflag, 2);
    EXPECT_GT(f.view.bpixelpermm, wholeScale);  // laid out for the stored window
    // The window is 50 × 30 mm, so the width decides: 800 / 50 = 16 pixels per mm. Its height
    // takes 480 of the 600 pixels, and half of the remaining 120, 60 pixels or 3.75 mm, goes above
    // it: 20 - 3.75 = 16.25.
    EXPECT_DOUBLE_EQ(f.view.originymm, 20 - (600 - 30 * 800.0 / 50) / 2 / f.view.bpixelpermm);

    // Same flag again: the window values change, the layout does not.
    const double scale = f.view.bpixelpermm;
    QString moved = zoomed;
    moved.replace(QStringLiteral("    10.0#    20.0#    60.0#    50.0#"), QStringLiteral("    30.0#    40.0#   200.0#   190.0#"));
    // The replacement matches padded numbers exactly. If the format changed, nothing would be
    // replaced and the checks below would pass or fail for the wrong reason.
    ASSERT_NE(moved, zoomed);
    make_byougagamen_from_string(f, false, moved);
    EXPECT_DOUBLE_EQ(f.view.bpixelpermm, scale);
    EXPECT_DOUBLE_EQ(f.store.kakudaiwindow[2], 200);

    // A text that is not zoomed cancels the zoom.
    make_byougagamen_from_string(f, false, make_string_from_byougagamen(Engine().store, 1));
    // The flag went from 2 to 0, so the page is laid out again, at the scale of the whole page.
    EXPECT_EQ(f.store.kakudaiflag, 0);
    EXPECT_DOUBLE_EQ(f.view.bpixelpermm, wholeScale);
    (void)zoomCancels;
}

TEST(PageText, ImageFlagsAreReadCharacterByCharacter) {
    Engine e;
    tgazou* g = e.store.current()->gazou->append();
    g->flagellipse = true;
    g->flagmotosyasin = true;
    g->flagstretch = true;  // not carried
    g->active = true;
    const QString text = make_string_from_byougagamen(e.store, 1);
    // Six flags share one token, one character each, with the ellipse and original-photo flags in
    // the last two places. flagstretch has no place in it and comes back false.
    EXPECT_TRUE(text.contains(QStringLiteral("&$000011&$")));
    Engine f;
    make_byougagamen_from_string(f, false, text);
    const tgazou& r = *f.store.current()->gazou->nn(1);
    EXPECT_TRUE(r.flagellipse);
    EXPECT_TRUE(r.flagmotosyasin);
    EXPECT_FALSE(r.flaghizuke || r.flagfilename_disp || r.flagfilename_prnt || r.flagwaku || r.flagstretch);
}

TEST(PageText, AOneFlagTokenSetsItsFlagOnlyWhenItIsOne) {
    Engine e;
    tmoji* m = e.store.current()->moji->ll(1).append();
    m->text = QStringLiteral("t");
    m->flagunderline = true;
    m->active = true;
    const QString text = make_string_from_byougagamen(e.store, 1);
    ASSERT_TRUE(text.contains(QStringLiteral("&$1&$")));
    // The token is compared as a whole with "1". Neither a leading blank nor a longer number
    // starting with 1 sets the flag.
    const struct { const char* token; bool set; } cases[] = {
        {"1", true}, {"0", false}, {"10", false}, {"11", false}, {" 1", false}, {"", false}};
    for (const auto& c : cases) {
        QString edited = text;
        // The underline token is found by the three empty tokens that close the text's record.
        // Adding 2 steps over the leading "&$" so that the single character is replaced.
        const qsizetype at = edited.lastIndexOf(QStringLiteral("&$1&$&$&$&$"));
        ASSERT_GE(at, 0);
        edited.replace(at + 2, 1, QString::fromUtf8(c.token));
        Engine f;
        make_byougagamen_from_string(f, false, edited);
        EXPECT_EQ(f.store.current()->moji->ll(1).at(1)->flagunderline, c.set) << c.token;
    }
}

TEST(PageText, FieldsThePageTextDoesNotCarryComeBackEmpty) {
    Engine e;
    // Both fields get a value first; otherwise an empty result would not show that they are left
    // out of the page text.
    addLine(e, 1, 0, 0, 5, 0)->suisentyou = 7.5;
    ttagyoumoji* t = e.store.current()->tagyoumoji->ll(1).append();
    t->stdfontname = QStringLiteral("ＭＳ 明朝");
    t->active = true;
    Engine f;
    make_byougagamen_from_string(f, false, make_string_from_byougagamen(e.store, 1));
    EXPECT_EQ(f.store.current()->line->ll(1).at(1)->suisentyou, 0);
    EXPECT_TRUE(f.store.current()->tagyoumoji->ll(1).at(1)->stdfontname.isEmpty());
}

TEST(PageText, BadIntegerShowsTheTaggedMessageAndReadsAsZero) {
    Engine e;
    tmoji* m = e.store.current()->moji->ll(1).append();
    // An unusual number, so that the replacement below hits the colour token and no other.
    m->color = 4242;
    m->text = QStringLiteral("next");
    m->active = true;
    QString text = make_string_from_byougagamen(e.store, 1);
    text.replace(QStringLiteral("&$4242&$"), QStringLiteral("&$abc&$"));
    MessageCatcher mc;
    Engine f;
    make_byougagamen_from_string(f, false, text);
    EXPECT_EQ(mc.messages, QStringList{QStringLiteral("strtoint_error ##5001  abc")});
    const tmoji& r = *f.store.current()->moji->ll(1).at(1);
    EXPECT_EQ(r.color, 0);
    // The bad token is used up like a good one, so the tokens around it keep their places.
    EXPECT_EQ(r.text, QStringLiteral("next"));
}

TEST(PageText, MalformedTextsFailWithoutTouchingThePageWhenTheHeaderIsBad) {
    Engine e;
    addLine(e, 1, 0, 0, 5, 5);
    {
        MessageCatcher mc;
        // An empty text is reported twice over: by a message and by the exception.
        EXPECT_THROW(make_byougagamen_from_string(e, false, QString()), plat::Error);
        EXPECT_EQ(mc.messages, QStringList{QStringLiteral("error #2256")});
    }
    EXPECT_THROW(make_byougagamen_from_string(e, false, QStringLiteral("210.0#297.0#&$")), plat::Error);
    // The short header was refused before the page was cleared, so the line is still there.
    EXPECT_EQ(e.store.current()->line->ll(1).count(), 1);

    // A body cut in the middle of a line: the failure propagates.
    const QString full = make_string_from_byougagamen(e.store, 1);
    // The searched part is 7 characters long, so adding 12 cuts 5 characters into the first
    // coordinate, before its closing separator.
    const QString cut = full.left(full.indexOf(QStringLiteral("直線&$1&$")) + 12);
    EXPECT_THROW(make_byougagamen_from_string(e, false, cut), plat::Error);
}

TEST(PageText, PageNumberOutsideTheStoreIsRefused) {
    Engine e;
    QString text = make_string_from_byougagamen(e.store, 1);
    text.replace(QStringLiteral("&$1#0#"), QStringLiteral("&$1001#0#"));
    // The page number is checked before the switch, so the current page stays 1.
    EXPECT_THROW(make_byougagamen_from_string(e, true, text), plat::Error);
    EXPECT_EQ(e.store.currentpage, 1);
}

TEST(PageText, MoreElementsThanALayerHoldsAreRefused) {
    Engine e;
    QString text = make_string_from_byougagamen(e.store, 1);
    QString many = QStringLiteral("一行文字&$3001&$");
    // One record has 14 tokens: four measures, font, text, five integers and three empty ones. The
    // count of 3001 agrees with the records supplied, so the capacity of the layer is what stops
    // the reading.
    const QString one = QStringLiteral("1.00&$1.00&$1.00&$1.00&$f&$t&$0&$0&$0&$0&$0&$&$&$&$");
    for (int i = 0; i < 3001; ++i) many += one;
    text.replace(QStringLiteral("一行文字&$0&$"), many);
    EXPECT_THROW(make_byougagamen_from_string(e, false, text), plat::Error);
    // Elements read before the failure are not rolled back, so a caller has to expect a partly
    // filled page after this error.
    EXPECT_EQ(e.store.current()->moji->ll(1).count(), kSlotsPerLayer);  // those read stay
}

TEST(PageText, SeparatorInATextIsRefusedNamingItUnlessNeutralised) {
    Engine e;
    tmoji* m = e.store.current()->moji->ll(1).append();
    m->text = QStringLiteral("A&$B");
    m->color = 99;
    m->active = true;
    try {
        // Written as it is, "A&$B" would read back as two tokens and shift the rest of the page.
        // The writer therefore refuses it and names the layer, kind, number and value.
        make_string_from_byougagamen(e.store, 1);
        FAIL() << "a text holding the token separator was written";
    } catch (const plat::Error& err) {
        EXPECT_TRUE(err.message().contains(QStringLiteral("レイヤ1 の一行文字(1番)"))) << err.what();
        EXPECT_TRUE(err.message().contains(QStringLiteral("文字列「A&$B」"))) << err.what();
    }

    // Widening the "$" breaks the separator and leaves the "&" alone. The colour coming back as 99
    // shows that the tokens kept their places.
    m->text = neutralise_pagetext_value(QStringLiteral("A&$B"));
    EXPECT_EQ(m->text, QStringLiteral("A&＄B"));
    Engine g;
    make_byougagamen_from_string(g, false, make_string_from_byougagamen(e.store, 1));
    EXPECT_EQ(g.store.current()->moji->ll(1).at(1)->color, 99);
    EXPECT_EQ(g.store.current()->moji->ll(1).at(1)->text, QStringLiteral("A&＄B"));
}

TEST(PageText, CellTextsLoseTheirSeparators) {
    // The text holds all three separators, $%# for cells, $#& for widths and heights and &$ for
    // tokens; widening the "$" breaks each of them. A "$" or "&" outside such a group stays as
    // typed.
    EXPECT_EQ(neutralise_cell_text(QStringLiteral("a$%#b$#&c&$d")), QStringLiteral("a＄%#b＄#&c&＄d"));
    EXPECT_EQ(neutralise_cell_text(QStringLiteral("100$ & 50%")), QStringLiteral("100$ & 50%"));
    // Separators formed with what follows: a closing "$#" before "&$", a closing "&" before "$%#".
    EXPECT_EQ(neutralise_pagetext_value(QStringLiteral("単価$#")), QStringLiteral("単価＄#"));
    // Between two token separators a lone "#" would read "&$#&$", which contains "$#&".
    EXPECT_EQ(neutralise_pagetext_value(QStringLiteral("#")), QStringLiteral("＃"));
    EXPECT_EQ(neutralise_cell_text(QStringLiteral("a&")), QStringLiteral("a＆"));
    EXPECT_EQ(neutralise_pagetext_value(QStringLiteral("/写真/P$/1.jpg")), QStringLiteral("/写真/P$/1.jpg"));
    // The marker behind the page text is cut off, while the "&$" that closes the last token has to
    // stay.
    EXPECT_EQ(pagetext_of_templateline(QStringLiteral("abc&$$#&$dumystring")), QStringLiteral("abc&$"));
}

// Layer numbers of the page setup index the page's layers: one outside them is refused with its
// value before anything is taken.
TEST(PageText, LayerNumberOutsideThePageIsRefused) {
    Engine e;
    const QString good = make_string_from_byougagamen(e.store, 1);
    const qsizetype headEnd = good.indexOf(QStringLiteral("&$"));
    // The header ends with "#", so the split adds an empty last part, and joining the parts again
    // restores that closing "#".
    const QStringList head = good.left(headEnd).split(QLatin1Char('#'));
    ASSERT_GE(head.size(), 9);
    for (int field : {6, 7, 8}) {
        // A page has ten layers, so 11 is the first number past them. The error must quote the
        // value as it was written in the text.
        for (const char* bad : {"-1", "11", "-$80000000", "2147483647"}) {
            QStringList changed = head;
            changed[field] = QString::fromLatin1(bad);
            Engine f;
            try {
                make_byougagamen_from_string(f, true, changed.join(QLatin1Char('#')) + good.mid(headEnd));
                // ADD_FAILURE lets the loop go on to the remaining fields and values, where FAIL
                // would leave the test.
                ADD_FAILURE() << field << " " << bad;
            } catch (const plat::Error& err) {
                EXPECT_TRUE(err.message().contains(QStringLiteral("「%1」").arg(bad))) << err.message().toStdString();
            }
        }
    }
}

// A multi-line text saved with its page and read back reads as before, whatever "$", "&" and
// control symbols it holds; saving the page read back gives the same page text.
TEST(PageText, MultiLineTextsReadTheSameAfterSaving) {
    const QString j = rtf::kLineJoint;
    // The texts put "$" and "&" where separators could form by accident: side by side, as RTF
    // escapes, and at the end of a line just before the joint.
    const QString texts[] = {
        QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil A&B;}}") + j + QStringLiteral("\\pard\\f0\\fs20 $5 & \\'24\\'26\\par") + j +
            QStringLiteral("\\\\& x\\&y \\$z\\par") + j + QStringLiteral("\\b tail\\&") + j + QStringLiteral("$}") + j,
        QStringLiteral("\\pard\\lang1033 gone$&\\i kept&$") + j,
    };
    for (const QString& text : texts) {
        Engine e;
        pefixture::fillEveryKind(e);
        e.store.current()->tagyoumoji->ll(3).at(1)->mojiretu = text;
        const QString saved = make_string_from_byougagamen(e.store, 1);
        Engine f;
        ASSERT_TRUE(make_byougagamen_from_string(f, true, saved));
        const ttagyoumoji& t = *f.store.current()->tagyoumoji->ll(3).at(1);
        EXPECT_EQ(runsRead(t.mojiretu), runsRead(text)) << text.toStdString();
        // The background colour is stored in the same record, so its value shows that no character
        // of the text was taken for a separator.
        EXPECT_EQ(t.haikeicolor, 0xCCFFFF);
        // Whatever saving changes in the text, it changes once: a second save gives the same
        // characters.
        EXPECT_EQ(make_string_from_byougagamen(f.store, 1), saved);
    }
}

// A stored table may not hold more rows or columns than a table can have: such a table is left
// out with a message naming the file and the table, and the rest of the page is read.
TEST(PageText, TableCountsOutOfRangeLeaveOnlyThatTableOut) {
    Engine e;
    pefixture::fillEveryKind(e);
    const QString good = make_string_from_byougagamen(e.store, 1);
    // 201 is just over the limit in one direction at a time. 50000 × 50000 is 2.5 billion, more
    // than a 32-bit int holds, so a check of the product alone could be fooled.
    for (const auto& [rows, cols] : std::vector<std::pair<int, int>>{{50000, 50000}, {201, 1}, {1, 201}, {-1, 2}}) {
        thyou& t = *e.store.current()->hyou->ll(4).at(1);
        const int oldRows = t.gyousuu, oldCols = t.retusuu;
        t.gyousuu = rows;
        t.retusuu = cols;
        const QString bad = make_string_from_byougagamen(e.store, 1);
        // The good counts are put back at once, because the next round and the final comparison
        // use the same table.
        t.gyousuu = oldRows;
        t.retusuu = oldCols;
        Engine f;
        MessageCatcher mc;
        // The last argument is the file name that the message quotes; the reading goes on and
        // still returns true.
        ASSERT_TRUE(make_byougagamen_from_string(f, true, bad, QStringLiteral("/x/工程.dvrt")));
        const Page& pg = *f.store.current();
        EXPECT_EQ(pg.hyou->ll(4).count(), 0) << rows << "x" << cols;
        ASSERT_EQ(mc.messages.size(), 1) << rows << "x" << cols;
        EXPECT_TRUE(mc.messages[0].contains(QStringLiteral("「/x/工程.dvrt」の表（レイヤ4の1番目）"))) << mc.messages[0].toStdString();
        // Everything after the table is still there.
        EXPECT_EQ(pg.gazou->nnsuu(), e.store.current()->gazou->nnsuu());
        EXPECT_EQ(pg.ellipse->ll(1).count(), 1);
    }
    Engine g;
    // The counterpart with unchanged counts: the table is read and nothing is reported, so the
    // messages above come from the counts.
    MessageCatcher none;
    make_byougagamen_from_string(g, true, good);
    EXPECT_EQ(g.store.current()->hyou->ll(4).count(), 1);
    EXPECT_TRUE(none.messages.isEmpty());
}
