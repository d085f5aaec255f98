// Templates of the document views: every element a builder writes exists, and a page of every
// kind prints to PDF with its texts inside the paper.
#include "inforecorder.h"
#include "pageengine/engine.h"
#include "pageengine/painter.h"
#include "pageengine/textdraw.h"
#include "testsupport.h"
#include "views/drawingview.h"
#include "views/labelview.h"
#include "views/tableview.h"
#include "views/templatepage.h"

#include <QDir>
#include <QFileInfo>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>

using namespace viewer;

namespace {
// Read when called: the test main sets the source folder after static initialisation.
QString shippedTemplates() { return template_folder(testsupport::sourceDir() + QStringLiteral("/data/tessel4viewer")); }

// Sets the page counters to zero before the template is added, so that it becomes page 1, the page
// in which expectTexts and expectLines look.
pe::Engine loaded(const QString& name) {
    pe::Engine e;
    e.store.currentpage = e.store.pagecount = 0;
    new_template_page(e, shippedTemplates() + QLatin1Char('/') + name);
    return e;
}

// A range is {layer, from, to} with both ends included: {8, 1, 2} asks for texts 1 and 2 of layer
// 8. EXPECT lets the loop go on after a failure, so one run lists all the missing texts of a
// template.
void expectTexts(const QString& name, std::initializer_list<std::array<int, 3>> ranges) {
    pe::Engine e = loaded(name);
    for (const auto& [layer, from, to] : ranges)
        for (int n = from; n <= to; ++n)
            EXPECT_NE(moji_at(e.store, 1, layer, n), nullptr) << name.toStdString() << " text " << layer << "/" << n;
}

// The same check for ruled lines, with layer 7 fixed; both ends count here too.
void expectLines(const QString& name, int from, int to) {
    pe::Engine e = loaded(name);
    for (int n = from; n <= to; ++n) EXPECT_NE(line_at(e.store, 1, 7, n), nullptr) << name.toStdString() << " line 7/" << n;
}

// Prints page `page` of the engine into a PDF file.
void printPdf(pe::Engine& e, int page, const QString& path) {
    QPdfWriter w(path);
    w.setResolution(300);
    // The paper size comes from the loaded template, so A4 upright and A3 sideways pages keep
    // their own format. With the margins at zero, the painter's origin is the corner of the paper,
    // from which the template's millimetres are measured.
    w.setPageSize(QPageSize(QSizeF(e.store.paperwidthmm, e.store.paperheightmm), QPageSize::Millimeter));
    w.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter p(&w);
    // render_page is given no page number; the page to draw is chosen through the store, so this
    // has to be set before the call.
    e.store.currentpage = page;
    // Dots per millimetre from dots per inch: 300 / 25.4 is about 11.8. It has to follow the
    // resolution of the writer, or the millimetre positions would land in the wrong place on the
    // paper.
    e.view.print.printpixelpermm = w.resolution() / 25.4;
    pe::DrawContext dc;
    dc.engine = &e;
    dc.view = -1;
    dc.pageImage = false;
    dc.ppi = w.resolution();
    pe::render_page(p, e, dc);
    // Ends the painting, which completes the PDF; the caller looks at the size of the file right
    // after this function returns.
    p.end();
}

// Active, non-empty texts of a page that reach outside the paper, with their drawn width.
QStringList textsOutside(pe::Engine& e, int page) {
    QStringList out;
    const pe::Page* p = e.store.page(page);
    // Layers and the texts in them are numbered from 1, so both loops include their upper bound.
    for (int layer = 1; layer <= pe::kLayerCount; ++layer)
        for (int n = 1; n <= p->moji->ll(layer).count(); ++n) {
            const pe::tmoji* m = p->moji->ll(layer).at(n);
            if (!m->active || m->text.isEmpty()) continue;
            // The drawn width is taken as no more than the width of the text's box. A text that
            // would run 250 mm in an 80 mm box at 20 mm from the left ends at 100 mm and counts as
            // inside an A4 page.
            const double w = std::min(m->widthmm, pe::getstdtextwidth(m->fontsizemm, m->fontname, m->styleno, false, m->text));
            if (m->leftmm < 0 || m->topmm < 0 || m->leftmm + w > e.store.paperwidthmm ||
                m->topmm + m->fontsizemm > e.store.paperheightmm)
                out << QStringLiteral("%1/%2 %3").arg(layer).arg(n).arg(m->text);
        }
    // An entry reads layer/number and the text itself, so comparing the result with an empty list
    // prints the offending texts when a test fails.
    return out;
}
}  // namespace

TEST(DocumentTemplates, EveryAddressedElementExists) {
    // The five kinds share one layout: a first page with 13 texts and 12 lines in layer 7, and a
    // following page of which just the first text of layers 7, 8 and 9 and one line are asked for.
    for (const char* kind : {"fclt", "othrs", "plan", "MEET", "REPORT"}) {
        const QString first = QStringLiteral("A4縦-%1_P1.XML.dvrt").arg(QLatin1String(kind));
        const QString next = QStringLiteral("A4縦-%1_P2.XML.dvrt").arg(QLatin1String(kind));
        expectTexts(first, {{7, 1, 13}, {8, 1, 2}, {9, 1, 1}});
        expectLines(first, 1, 12);
        expectTexts(next, {{7, 1, 1}, {8, 1, 1}, {9, 1, 1}});
        expectLines(next, 1, 1);
    }
    // These names hold Japanese characters and are decoded as UTF-8. The kinds above are plain
    // ASCII, so Latin-1 is enough for them.
    for (const char* name : {"A4縦-drawing_P1.XML.dvrt", "A4縦-drawing_P1.XMLcommenttuki.dvrt", "A3横-drawing_P1.XML.dvrt"})
        expectTexts(QString::fromUtf8(name), {{7, 1, 1}, {8, 1, 12}, {9, 1, 1}});
    expectLines(QStringLiteral("A4縦-drawing_P1.XML.dvrt"), 2, 2);
    expectLines(QStringLiteral("A4縦-drawing_P1.XMLcommenttuki.dvrt"), 2, 2);
    expectLines(QStringLiteral("A3横-drawing_P1.XML.dvrt"), 7, 7);
    // Five blocks of 45 texts follow one another from text 18, so the last number is 18 + 225 - 1
    // = 242. The A3 page below has ten blocks from text 20 and ends at 469.
    expectTexts(QStringLiteral("A4縦-drawing_P25.XML.dvrt"), {{7, 1, 18 + 45 * 5 - 1}, {8, 1, 1}, {9, 1, 1}});
    expectTexts(QStringLiteral("A3横-drawing_P2A.XML.dvrt"), {{7, 1, 20 + 45 * 10 - 1}, {8, 1, 1}, {9, 1, 1}});
    expectTexts(QStringLiteral("A4縦-labelc.dvrt"), {{7, 1, 22}});
    expectTexts(QStringLiteral("A4縦-labeld.dvrt"), {{7, 1, 22}});
    // Texts 7 to 174 are 168 in number: four columns of 42 rows.
    expectTexts(QStringLiteral("A4縦-filelinklist.dvrt"), {{7, 7, 174}, {8, 1, 1}, {9, 1, 1}});
    for (const char* sample : {"A4縦-REPORT.XMLsample.dvrt", "A4縦-MEET.XMLsample.dvrt", "A4縦-PLAN.XMLsample.dvrt",
                               "A4縦-OTHRS.XMLsample.dvrt", "A4縦-FCLT.XMLsample.dvrt", "A4縦-DRAWING.XMLsample.dvrt",
                               "A4縦-DRAWINGS.XMLsample.dvrt", "A4縦-DRAWINGF.XMLsample.dvrt", "A3横-DRAWING.XMLsample.dvrt",
                               "A3横-DRAWINGS.XMLsample.dvrt", "A3横-DRAWINGF.XMLsample.dvrt", "A4縦-filelinklist2.dvrt"})
        expectTexts(QString::fromUtf8(sample), {{7, 1, 1}});
}

// A page of each kind with long values prints with every text inside the paper. Set
// TESSEL_VIEWS_PDF to a folder to keep the PDF files.
TEST(DocumentTemplates, PagesOfEveryKindPrintInsideThePaper) {
    InfoRecorder info;
    testsupport::TempDir tmp;
    // An unset variable and an empty one are treated alike: the PDF files then go to the temporary
    // folder. A folder named by the variable is created if it does not exist yet.
    const QString keep = QString::fromUtf8(qgetenv("TESSEL_VIEWS_PDF"));
    const QString out = keep.isEmpty() ? tmp.path() : keep;
    QDir().mkpath(out);
    // Eight characters and sixty repeats make 68 full-width characters without a space, so a
    // builder can't rely on spaces for breaking the text.
    const QString longText = QStringLiteral("長い説明文です。") + QString(60, QChar(0x8AAC));
    // The name serves both as the PDF file name and as the label of a failed check. The builder
    // fills an empty engine, and page is the one page of the result that is measured and printed.
    struct Kind {
        const char* name;
        std::function<void(pe::Engine&)> build;
        int page;
    };
    // The record sets are declared at the level of the test because the builders below capture
    // them by reference and run later, in the loop.
    txmlmeetfunc meet;
    {
        txmlmeetdata r;
        r.serialno = QStringLiteral("12");
        r.jyouiutiawaseboserialbangou = QStringLiteral("11");
        r.utiawasebosyurui = QStringLiteral("協議");
        r.utiawasebomeisyou = QStringLiteral("第3回工程協議（護岸工の施工順序について）");
        r.zumenfilemei = QStringLiteral("D0GN001Z.P21、D0GN002Z.P21");
        r.hakkouhizuke = QStringLiteral("2019-03-26");
        r.jyurihizuke = QStringLiteral("2019-03-27");
        r.kanryouhizuke = QStringLiteral("2019-03-28");
        r.ukeoisyasetumeibun = longText;
        r.meetorignal = {{QStringLiteral("M0012_01.PDF"), QStringLiteral("協議書（第3回）.pdf"), QStringLiteral("Adobe Acrobat 11"),
                          QStringLiteral("協議書本文")}};
        meet.data = {r, r, r};
    }
    txmlreportfunc report;
    // The values are matched to the fields by position. Most are strings, so a field moved or
    // inserted in the record type could shift the texts without a compile error; the empty
    // QString() values hold their places for the same reason.
    report.data = {{QStringLiteral("○○橋梁詳細設計報告書"), QStringLiteral("上部工編"), QStringLiteral("REP01.PDF"),
                    QStringLiteral("報告書.pdf"), QStringLiteral("Adobe Acrobat"), QStringLiteral("詳細設計"), QStringLiteral("報告書"),
                    longText, QStringLiteral("予備"), {{QStringLiteral("REP01_01.DOC"), QStringLiteral("本文.doc"), QStringLiteral("Word")}}}};
    txmlothrsfunc othrs;
    othrs.data = {{QStringLiteral("ORG001"), QStringLiteral("品質管理資料"), QStringLiteral("材料試験成績表"), QString(), longText, QString(),
                   QString(), QString(), QString(),
                   {{QStringLiteral("1"), QStringLiteral("試験.pdf"), QStringLiteral("試験成績表.pdf"), QStringLiteral("Acrobat"),
                     QStringLiteral("コンクリート圧縮強度試験"), QString()}}}};
    txmlfcltfunc fclt;
    fclt.data = {{QStringLiteral("1"), QStringLiteral("ポンプ設備完成図書"), longText, QString(), QStringLiteral("a、b"),
                  {{QStringLiteral("FCL01_01.PDF"), QStringLiteral("完成図書.pdf"), QStringLiteral("Acrobat"), longText}}}};
    txmlplanfunc plan;
    // A nearly empty record, with no original files, takes the builder through the case where
    // there is little to fill in.
    plan.data = {{QStringLiteral("1"), QStringLiteral("施工計画書（当初）"), QString(), QString(), QString(), {}}};
    txmldrawingfunc drawing;
    // Ten drawings fill two A4 pages of five blocks or one A3 page of ten, so the page 2 checked
    // below has a value in each of its blocks.
    for (int i = 0; i < 10; ++i) {
        tddata z;
        z.zumenmei = QStringLiteral("一般平面図（その%1）護岸工及び付帯工").arg(i + 1);
        // Padded to three digits, so the names run from D0GN001Z.P21 to D0GN010Z.P21 and keep the
        // same length.
        z.zumenfilemei = QStringLiteral("D0GN%1Z.P21").arg(i + 1, 3, 10, QLatin1Char('0'));
        z.zumenfilesakuseisoftwaremei = QStringLiteral("CADソフトウェア Ver.2019 SP1 日本語版");
        z.rasterfilemei = {QStringLiteral("R1.TIF"), QStringLiteral("R2.TIF"), QStringLiteral("R3.TIF"), QStringLiteral("R4.TIF")};
        z.jyutyuusyasetumeibun = longText;
        z.yobi = longText;
        // The index has to agree with the 1 that the builders below pass to prepare_drawing.
        drawing.ddata[1].nn.push_back(z);
    }
    drawing.ddata[1].taisyoukousyu = QStringLiteral("101,102,103");
    QStringList csv;
    // A page of the list takes 42 rows, so 45 rows are needed to bring about the page 2 that is
    // checked; it then carries three rows.
    for (int i = 1; i <= 45; ++i)
        csv << QStringLiteral("0000写真,P%1.JPG,DSC%2.JPG,D:\\現場写真\\2019年3月\\護岸工\\").arg(i, 7, 10, QLatin1Char('0')).arg(i);
    const QString work = QStringLiteral("○○川護岸改修工事");
    const std::vector<Kind> kinds{
        {"meet", [&](pe::Engine& e) { prepare_meet(e, shippedTemplates(), meet, work); }, 1},
        {"report", [&](pe::Engine& e) { prepare_report(e, shippedTemplates(), report, work); }, 1},
        {"othrs", [&](pe::Engine& e) { prepare_othrs(e, shippedTemplates(), othrs, work); }, 1},
        {"fclt", [&](pe::Engine& e) { prepare_fclt(e, shippedTemplates(), fclt, work); }, 1},
        {"plan", [&](pe::Engine& e) { prepare_plan(e, shippedTemplates(), plan, work); }, 1},
        {"drawingA4p1", [&](pe::Engine& e) { prepare_drawing(e, shippedTemplates(), drawinglayout::A4tate5, drawing, 1, work); }, 1},
        {"drawingA4", [&](pe::Engine& e) { prepare_drawing(e, shippedTemplates(), drawinglayout::A4tate5, drawing, 1, work); }, 2},
        {"drawingA3", [&](pe::Engine& e) { prepare_drawing(e, shippedTemplates(), drawinglayout::A3yoko10, drawing, 1, work); }, 2},
        {"label", [&](pe::Engine& e) { prepare_label(e, shippedTemplates(), false, QString(), QDate(2026, 12, 14), work, 2); }, 1},
        {"filelink", [&](pe::Engine& e) { build_filelinklist_pages(e, shippedTemplates(), csv, work); }, 2},
    };
    for (const Kind& k : kinds) {
        // A new engine for each kind, so that pages and settings of the previous one can't hide a
        // fault of the next.
        pe::Engine e;
        k.build(e);
        // Stops here when the page was not built, because textsOutside reads through the page
        // pointer.
        ASSERT_GE(e.store.pagecount, k.page) << k.name;
        EXPECT_EQ(textsOutside(e, k.page), QStringList()) << k.name;
        const QString pdf = out + QStringLiteral("/%1.pdf").arg(QLatin1String(k.name));
        printPdf(e, k.page, pdf);
        // A floor that shows a file was really written; the positions of the texts are judged by
        // the check above, not by the PDF.
        EXPECT_GT(QFileInfo(pdf).size(), 1000) << k.name;
    }
    // Covers the builders of all kinds at once: a message shown during any of them ends up here
    // and is printed.
    EXPECT_TRUE(info.shown.isEmpty()) << info.shown.join("\n").toStdString();
}
