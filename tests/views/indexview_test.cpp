/*
 * Builds pages from the shipped template files, fills them with hand-made index data and looks at
 * single elements by page, layer and number through moji_at and line_at. load() puts a bare
 * template on page 1, which serves the checks that addressed elements exist and gives the
 * positions from which prepare_index_c moves texts. sampleIndexC() supplies values with awkward
 * shapes: lists with end marks, an overlong address, an empty route and page-text separators.
 * Other tests compare the templates with the generator's output, feed in a broken template and
 * measure captions against the rules around them.
 */
#include "pageengine/engine.h"
#include "pageengine/pagetext.h"
#include "pageengine/textdraw.h"
#include "platform/cp932.h"
#include "platform/errorchain.h"
#include "scripteddialogs.h"
#include "testsupport.h"
#include "views/indexview.h"
#include "views/templatepage.h"
#include "views/xmlframe.h"

#include <QDir>
#include <QFontMetricsF>
#include <QImage>
#include <QProcess>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

using namespace viewer;

namespace {
// Read when called: the test main sets the source folder after static initialisation.
QString shippedProgram() { return testsupport::sourceDir() + QStringLiteral("/data/tessel4viewer"); }

struct Addr {
    int layer, no;
};

// Both ends are included, so range(7, 64, 73) gives ten addresses; a from above to gives none.
std::vector<Addr> range(int layer, int from, int to) {
    std::vector<Addr> out;
    for (int n = from; n <= to; ++n) out.push_back({layer, n});
    return out;
}

// Puts the parts one after another without sorting or dropping repeats, so single addresses and
// ranges can stand in one call.
std::vector<Addr> join(std::initializer_list<std::vector<Addr>> parts) {
    std::vector<Addr> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Loads a template into page 1 of a fresh engine.
void load(pe::Engine& engine, const QString& name) {
    // The store is set to page 1 of 1 before the template goes in, because the checks then ask for
    // page 1 by number.
    engine.store.currentpage = 1;
    engine.store.pagecount = 1;
    new_template_page(engine, template_folder(shippedProgram()) + QLatin1Char('/') + name, true);
}

void expectTexts(pe::Engine& engine, const std::vector<Addr>& addrs, const char* what) {
    // EXPECT rather than ASSERT, so one run lists all the missing addresses of a template and not
    // just the first.
    for (const Addr& a : addrs) EXPECT_NE(moji_at(engine.store, 1, a.layer, a.no), nullptr) << what << " text " << a.layer << "/" << a.no;
}

txmlindex_cfunc sampleIndexC() {
    txmlindex_cfunc d;
    d.koujimeisyou = QStringLiteral("○○川護岸改修工事");
    d.tekiyouryouryoukijun = QStringLiteral("土木200805-01");
    d.mediasoumaisuu = 2;
    d.syasinfoldermei = QStringLiteral("PHOTO");
    // The three characters "!% close each entry instead of standing between two, so this is a list
    // of two folders. The names in the next field pair with them by position; the first one is
    // empty, and the page must show ORG001:、ORG002:品質記録.
    d.sonotaoriginalfoldermei = QStringLiteral("ORG001\"!%ORG002\"!%");
    d.sonotaoriginalfoldernihongomei = QStringLiteral("\"!%品質記録\"!%");
    d.kousyudata = {{QStringLiteral("護岸工"), QStringLiteral("ブロック積")}, {QStringLiteral("土工"), QStringLiteral("掘削")}};
    // 120 characters do not fit the usual width of the address texts, which makes this value the
    // test for widening them.
    d.jyuusyodata = {{QStringLiteral("13101"), QString(120, QChar(0x6771))}};
    tsuikeirosendata r;
    r.taisyousuikeirosenmei = QStringLiteral("○○川");
    r.sokutendata = {{QStringLiteral("10"), QStringLiteral("5"), QStringLiteral("20"), QString()},
                     {QStringLiteral("30"), QString(), QStringLiteral("40"), QString()}};
    // The second route has no values. It still takes its place in the joined texts, so blanks are
    // expected after the 、 that follows the first route.
    d.suikeirosendata = {r, tsuikeirosendata{}};
    // The &$# at the end has a meaning in page text; the slot test expects text 8/45 to come out
    // without &$.
    d.ukeoisyamei = QStringLiteral("㈱テッセル建設&$#");
    return d;
}
}  // namespace

// The slot tests use the results of moji_at and line_at without a null check. An element lost from
// a template is reported here by its address, where those tests would run into a null pointer.
TEST(Templates, EveryAddressedElementExists) {
    pe::Engine c;
    load(c, QStringLiteral("A4縦-INDEX_C.XML.dvrt"));
    expectTexts(c, join({{{7, 1}, {7, 13}, {7, 52}, {7, 53}}, range(7, 64, 73), range(8, 1, 23), range(8, 25, 50), {{9, 1}}}),
                "INDEX_C");
    for (int n : {29, 77, 78}) EXPECT_NE(line_at(c.store, 1, 7, n), nullptr) << "INDEX_C line 7/" << n;

    pe::Engine d;
    load(d, QStringLiteral("A4縦-INDEX_D.XML.dvrt"));
    expectTexts(d, join({range(7, 57, 76), range(8, 1, 29), {{9, 1}}}), "INDEX_D");

    pe::Engine panel;
    load(panel, QStringLiteral("A4横-追加.dvrt"));
    expectTexts(panel, range(5, 1, 38), "data panel");
    // Layers count from 1, so the loop below runs up to and including kLayerCount.
    const pe::Page* p = panel.store.page(1);
    // The data panel is read into the reduced buffer: lines and one-line texts only.
    for (int layer = 1; layer <= pe::kLayerCount; ++layer) {
        EXPECT_EQ(p->rectangle->ll(layer).count(), 0);
        EXPECT_EQ(p->syamoji->ll(layer).count(), 0);
        EXPECT_EQ(p->tagyoumoji->ll(layer).count(), 0);
        EXPECT_EQ(p->ellipse->ll(layer).count(), 0);
        EXPECT_EQ(p->hyou->ll(layer).count(), 0);
    }

    pe::Engine blank;
    load(blank, QStringLiteral("A4横-hakusi.dvrt"));
    EXPECT_DOUBLE_EQ(blank.store.paperwidthmm, 297);
    EXPECT_DOUBLE_EQ(blank.store.paperheightmm, 210);
}

TEST(Templates, ShippedFilesMatchTheGenerator) {
    const QString gen = QString::fromUtf8(qgetenv("TEMPLATEGEN"));
    // Without TEMPLATEGEN in the environment the comparison is skipped and does not count as a
    // failure.
    if (gen.isEmpty()) GTEST_SKIP() << "generator not built";
    testsupport::TempDir dir;
    // execute() waits for the generator and returns its exit code, or a negative number when it
    // cannot start or crashes, so a 0 covers all three. The output goes to a temporary folder and
    // the shipped files stay untouched.
    ASSERT_EQ(QProcess::execute(gen, {dir.path()}), 0);
    // The loop goes by the files the generator has just written; a shipped file that it does not
    // produce is not compared.
    for (const QString& name : QDir(dir.path()).entryList(QDir::Files))
        EXPECT_EQ(testsupport::readBytes(dir.file(name)),
                  testsupport::readBytes(template_folder(shippedProgram()) + QLatin1Char('/') + name))
            << name.toStdString() << " differs from the generator's output: run templategen again";
}

TEST(IndexCView, ValuesGoIntoTheirSlots) {
    pe::Engine engine;
    const txmlindex_cfunc d = sampleIndexC();
    // The returned string is the page text of the page just built; it is kept for the round trip
    // further down.
    const QString pagetext = prepare_index_c(engine, shippedProgram(), d, false);
    pe::PageStore& st = engine.store;
    EXPECT_EQ(moji_at(st, 1, 7, 1)->text, QStringLiteral("INDEX_C.XML"));
    EXPECT_EQ(moji_at(st, 1, 8, 1)->text, QStringLiteral("○○川護岸改修工事"));
    // The project name has two places on the sheet, 8/1 and 8/15, and both must be filled from the
    // one field.
    EXPECT_EQ(moji_at(st, 1, 8, 15)->text, QStringLiteral("○○川護岸改修工事"));
    EXPECT_EQ(moji_at(st, 1, 9, 1)->text, QStringLiteral("土木200805-01"));
    EXPECT_EQ(moji_at(st, 1, 8, 2)->text, QStringLiteral("2"));
    EXPECT_EQ(moji_at(st, 1, 8, 10)->text, QStringLiteral("PHOTO"));
    EXPECT_EQ(moji_at(st, 1, 7, 72)->text, QStringLiteral("ORG001:、ORG002:品質記録"));
    EXPECT_EQ(moji_at(st, 1, 8, 19)->text, QStringLiteral("護岸工/ブロック積、土工/掘削"));
    // A long address widens its three lines instead of being cut.
    const QString addr = moji_at(st, 1, 8, 21)->text + moji_at(st, 1, 8, 22)->text + moji_at(st, 1, 8, 23)->text;
    // The code, a slash and the address make 5 + 1 + 120 = 126 characters. Joining the three texts
    // must give them back in order, with nothing lost or doubled where one line ends and the next
    // begins.
    EXPECT_EQ(addr, QStringLiteral("13101/") + QString(120, QChar(0x6771)));
    EXPECT_EQ(moji_at(st, 1, 7, 66)->text, QStringLiteral("○○川 、    "));
    // Points of one route are joined by ・ and routes by 、. Of the first point only its 10 belongs
    // here, not the 5 or the 20, and the route without points leaves blanks alone.
    EXPECT_EQ(moji_at(st, 1, 8, 29)->text, QStringLiteral("10  ・30  、    "));
    // Without facility documents their rows drop out and two texts move down.
    EXPECT_FALSE(moji_at(st, 1, 7, 13)->active);
    EXPECT_FALSE(moji_at(st, 1, 7, 70)->active);
    EXPECT_FALSE(line_at(st, 1, 7, 77)->active);
    // Page-text separators in a value cannot shift the page's fields.
    EXPECT_FALSE(moji_at(st, 1, 8, 45)->text.contains(QStringLiteral("&$")));
    pe::Engine again;
    again.store.currentpage = 1;
    again.store.pagecount = 1;
    // The page has to be prepared before the text is read into it, as this engine has loaded no
    // template that would have done so.
    again.store.prepare_1_page(1);
    pe::make_byougagamen_from_string(again, false, pagetext);
    ASSERT_NE(moji_at(again.store, 1, 8, 1), nullptr);
    // The rebuilt page must write out as the very text it was read from, so a field that reading
    // drops or alters shows up here.
    EXPECT_EQ(pe::make_string_from_byougagamen(again.store, 1), pagetext);

    pe::Engine base;
    load(base, QStringLiteral("A4縦-INDEX_C.XML.dvrt"));
    // The offsets are measured against a second engine holding the bare template, since the page
    // in st has already been changed. Positions are doubles, hence the small tolerance.
    EXPECT_NEAR(moji_at(st, 1, 7, 52)->topmm - moji_at(base.store, 1, 7, 52)->topmm, 1.2, 1e-9);
    EXPECT_NEAR(moji_at(st, 1, 7, 53)->topmm - moji_at(base.store, 1, 7, 53)->topmm, 3.2, 1e-9);
}

TEST(IndexCView, TelecomShowsFacilityRowsAndBuildingTwiceGivesTheSamePage) {
    pe::Engine engine;
    txmlindex_cfunc d = sampleIndexC();
    // The slot test leaves this field empty and passes false; here the folder is filled and the
    // flag is true. Both change together, so the test does not show which of the two keeps the
    // rows active.
    d.setubitosyofoldermei = QStringLiteral("FACILITY");
    const QString first = prepare_index_c(engine, shippedProgram(), d, true);
    EXPECT_EQ(moji_at(engine.store, 1, 7, 1)->text, QStringLiteral("INDEX_EC.XML"));
    EXPECT_TRUE(moji_at(engine.store, 1, 7, 13)->active);
    EXPECT_EQ(moji_at(engine.store, 1, 7, 71)->text, QStringLiteral("FACILITY"));
    // The second build uses the engine that still holds the first page. Equal text means it starts
    // from the template again and does not add to what was there.
    EXPECT_EQ(prepare_index_c(engine, shippedProgram(), d, true), first);
}

TEST(IndexDView, ValuesGoIntoTheirSlots) {
    pe::Engine engine;
    txmlindex_dfunc d;
    d.gyoumumeisyou = QStringLiteral("△△橋梁詳細設計業務");
    d.keyword = QStringLiteral("橋梁、設計");
    d.gyoumugaiyou = QString(200, QChar(0x6982));
    prepare_index_d(engine, shippedProgram(), d);
    pe::PageStore& st = engine.store;
    EXPECT_EQ(moji_at(st, 1, 8, 1)->text, d.gyoumumeisyou);
    EXPECT_EQ(moji_at(st, 1, 8, 11)->text, d.gyoumumeisyou);
    EXPECT_EQ(moji_at(st, 1, 8, 21)->text, QStringLiteral("橋梁、設計"));
    QString summary;
    // The 200 characters are spread over six texts; joined in number order they must equal the
    // value, so no break may drop or add a character.
    for (int n = 22; n <= 27; ++n) summary += moji_at(st, 1, 8, n)->text;
    EXPECT_EQ(summary, d.gyoumugaiyou);
}

TEST(TemplatePage, LineWithoutSeparatorGivesAnEmptyPageAndABox) {
    testsupport::TempDir dir;
    ASSERT_TRUE(testsupport::writeBytes(dir.file(QStringLiteral("bad.dvrt")), "no separator here\r\n"));
    testsupport::ProgramScriptedDialogs boxes;
    // A reference, not a copy, so it also shows boxes that come up after this line.
    QStringList& shown = boxes.infos;
    pe::Engine engine;
    engine.store.currentpage = 0;
    new_template_page(engine, dir.file(QStringLiteral("bad.dvrt")));
    EXPECT_EQ(shown, QStringList{QStringLiteral("error #9977")});
    EXPECT_EQ(engine.store.pagecount, 1);
    EXPECT_EQ(moji_at(engine.store, 1, 8, 1), nullptr);
    set_moji_text(engine.store, 1, 8, 1, QStringLiteral("x"));  // a missing element is passed over
    // A file that is not there raises an error, unlike one that opens but holds a bad line, which
    // gives the box above and an empty page.
    EXPECT_THROW(new_template_page(engine, dir.file(QStringLiteral("none.dvrt"))), plat::Error);
}

// Each group caption in the left column of the index sheets lies between the rules of its block
// with the whole height of its text (a group of one row is no lower than its caption).
TEST(Templates, GroupCaptionsFitBetweenTheirBlockRules) {
    QImage device(1, 1, QImage::Format_ARGB32);
    // 96 dots per inch are 96 / 0.0254 = 3779.5, rounded to 3780 per metre. Measuring against this
    // image keeps the font heights independent of the screen the test runs on.
    device.setDotsPerMeterX(int(std::lround(96 / 0.0254)));
    device.setDotsPerMeterY(device.dotsPerMeterX());
    for (const char* name : {"A4縦-INDEX_C.XML.dvrt", "A4縦-INDEX_D.XML.dvrt"}) {
        pe::Engine engine;
        load(engine, QString::fromUtf8(name));
        std::vector<double> rules;  // the full-width rules, top to bottom
        // Numbers without a line give null and are passed over. A rule counts when it is level and
        // reaches from 10 mm to 200 mm, give or take 0.01; min and max let it be drawn from either
        // end.
        for (int n = 1; n <= 500; ++n)
            if (const pe::tline* l = line_at(engine.store, 1, 7, n); l && l->active && l->startymm == l->endymm &&
                                                                      std::min(l->startxmm, l->endxmm) <= 10.01 &&
                                                                      std::max(l->startxmm, l->endxmm) >= 199.99)
                rules.push_back(l->startymm);
        // Sorted because upper_bound needs it and because front() is then the topmost rule. The
        // count check that follows also keeps front() from being called on an empty list.
        std::sort(rules.begin(), rules.end());
        ASSERT_GE(rules.size(), 5u) << name;
        int captions = 0;
        for (int n = 1; n <= 500; ++n) {
            const pe::tmoji* m = moji_at(engine.store, 1, 7, n);
            // Captions are picked by position: texts starting within 12 mm of the left edge and
            // not above the topmost rule, which leaves out headings over the table.
            if (!m || !m->active || m->text.isEmpty() || m->leftmm > 12 || m->topmm < rules.front()) continue;
            ++captions;
            // Millimetres become whole points, going up only from a fraction of 0.51: 4 mm is
            // 11.34 points and gives 11, while 4.1 mm is 11.62 and gives 12.
            const double points = std::trunc(m->fontsizemm / 25.4 * 72 + 0.49);
            const QFontMetricsF fm(pe::make_element_font(m->fontname, points, m->styleno, false), &device);
            // The height comes in dots of the 96-per-inch device, so 16 dots are 16 / 96 * 25.4 =
            // 4.23 mm.
            const double top = m->topmm, bottom = m->topmm + fm.height() / 96 * 25.4;
            // Finds the first rule strictly below the top of the text, so a caption whose top lies
            // on a rule is measured against the next one down. The two asserts make sure there is
            // a rule on either side before it is read.
            const auto below = std::upper_bound(rules.begin(), rules.end(), top);
            ASSERT_NE(below, rules.begin()) << name << " " << m->text.toStdString();
            ASSERT_NE(below, rules.end()) << name << " " << m->text.toStdString();
            EXPECT_LE(bottom, *below) << name << " " << m->text.toStdString() << " runs over the rule below it";
        }
        // Keeps the test from passing with nothing measured, should the filter above stop matching
        // the captions.
        EXPECT_GE(captions, 7) << name;
    }
}
