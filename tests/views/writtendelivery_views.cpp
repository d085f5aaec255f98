// Deliveries written by the main program's writers, read back by the viewer's readers: every
// document kind builds its pages, and the first page of each draws its texts inside the paper.
#include "../delivery/deliveryfixture.h"
#include "delivery/deliveryservices.h"
#include "delivery/seikasakusei.h"
#include "inforecorder.h"
#include "pageengine/engine.h"
#include "pageengine/painter.h"
#include "platform/pathutil.h"
#include "views/kindpages.h"
#include "views/templatepage.h"

#include <QImage>
#include <gtest/gtest.h>

#include <map>

using namespace viewer;
using deliverytest::edits;
using deliverytest::listOf;

namespace {

// Keys are field numbers from 1 and must lie within 1 to n: key 7 of 8 fills index 6. Fields
// without a key stay empty, so a case names only the values it cares about.
QString fields(int n, const std::map<int, QString>& values) {
    QStringList f(n);
    for (const auto& [k, v] : values) f[k - 1] = v;
    return edits(f);
}

// The subfolder is left empty unless given; below, only the OTHRS documents set one.
t4::tdocument_record doc(const QString& name, const QString& editsText, const QStringList& files, int order,
                         const QString& subfolder = {}) {
    t4::tdocument_record d;
    d.name = name;
    d.edits = editsText;
    d.files = files;
    d.order = order;
    d.subfoldername = subfolder;
    return d;
}

// Holds one delivery's folder, services and notices for the length of a test. Members are
// initialised in the order they are declared, so tmp has to stay ahead of disk1, whose path is
// taken from it.
struct Written {
    testsupport::TempDir tmp;
    QString disk1 = tmp.file(QStringLiteral("電子成果/Disk1"));
    QStringList notices;
    t4::tdeliveryservices svc = t4::default_delivery_services();
    Written() {
        QDir().mkpath(tmp.file(QStringLiteral("src")));
        // The lambda keeps a pointer to this object, so a Written must not be copied or moved: the
        // copy's notices would go to the old object. What it collects is printed when a writer
        // fails.
        svc.notice = [this](const QString& s) { notices << s; };
    }
    // Gives a document a file that exists on disk. Its content is 64 times the letter x, whatever
    // the extension says.
    QString source(const QString& name) {
        const QString p = tmp.file(QStringLiteral("src/") + name);
        testsupport::writeBytes(p, QByteArray(64, 'x'));
        return p;
    }
    // Photos are switched off, so a test turns on just the kinds it supplies documents for. The
    // two numbers go together with the writer called: 1 and 3 lead to INDEX_EC.XML below, 0 and 1
    // to INDEX_D.XML.
    t4::tcreation_options options(int kijyunkind, int worktype) const {
        t4::tcreation_options o;
        o.target = disk1;
        o.exefolder = deliverytest::shippedData();
        o.workfolder = tmp.path();
        o.kijyunkind = kijyunkind;
        o.worktype = worktype;
        o.photo = false;
        return o;
    }
};

// Renders page 1 of the store as the page window shows it and counts its non-white pixels.
int inkOf(pe::Engine& e) {
    e.store.currentpage = 1;
    // The form is made for the same 600 × 800 that the view gets, so layout and rendering agree on
    // the size.
    e.view.makeup_form(e.store, 600, 800);
    e.view.width = 600;
    e.view.height = 800;
    const QImage img = pe::render_page_image(e);
    int ink = 0;
    // Steps of two in both directions look at one pixel in four, so the result is a sample to hold
    // against a threshold, not an exact count.
    for (int y = 0; y < img.height(); y += 2)
        for (int x = 0; x < img.width(); x += 2) {
            const QRgb c = img.pixel(x, y);
            // A pixel counts only when all three channels are dark: pure red, with 255 in one
            // channel, adds nothing. The bool adds 0 or 1.
            ink += qRed(c) < 128 && qGreen(c) < 128 && qBlue(c) < 128;
        }
    return ink;
}

// Active, non-empty texts of page 1 that reach outside the paper.
QStringList textsOutside(pe::Engine& e) {
    QStringList out;
    const pe::Page* p = e.store.page(1);
    // Layers and the texts within a layer both count from 1, hence the inclusive upper bounds.
    for (int layer = 1; layer <= pe::kLayerCount; ++layer)
        for (int n = 1; n <= p->moji->ll(layer).count(); ++n) {
            const pe::tmoji* m = p->moji->ll(layer).at(n);
            // The height of a text is taken as its font size. Touching the edge is allowed: on
            // paper 210 mm wide, a text at 200 with a width of 10 is inside and one with a width
            // of 11 is outside.
            if (m->active && !m->text.isEmpty() &&
                (m->leftmm < 0 || m->topmm < 0 || m->leftmm + m->widthmm > e.store.paperwidthmm ||
                 m->topmm + m->fontsizemm > e.store.paperheightmm))
                out << m->text;
        }
    // The texts themselves are returned, so a failed comparison with an empty list prints the
    // offenders.
    return out;
}

// Gathers the active texts of layers 7 and 8 on all pages. The bar between them keeps a search
// from matching across the end of one text and the start of the next.
QString allTexts(pe::Engine& e) {
    QStringList out;
    for (int page = 1; page <= e.store.pagecount; ++page)
        for (int layer = 7; layer <= 8; ++layer) {
            const pe::Page* p = e.store.page(page);
            for (int n = 1; n <= p->moji->ll(layer).count(); ++n)
                if (p->moji->ll(layer).at(n)->active) out << p->moji->ll(layer).at(n)->text;
        }
    return out.join(QLatin1Char('|'));
}

}  // namespace

TEST(WrittenDelivery, ConstructionKindsOpenAndTheirPagesDraw) {
    InfoRecorder info;
    Written w;
    t4::tcreation_options o = w.options(1, 3);
    // Each kind switched on here gets its documents in docs below.
    o.meet = o.plan = o.othrs = o.facility = true;
    t4::tdocuments_input docs;
    // Fields 12 to 14 are lists; each has one entry, matching the single file of the meeting.
    docs.meet = {doc(QStringLiteral("第1回協議"),
                     fields(18, {{4, QStringLiteral("協議")}, {11, QStringLiteral("監督員")}, {12, listOf({QStringLiteral("協議書")})},
                                 {13, listOf({QStringLiteral("Word")})}, {14, listOf({QStringLiteral("本文")})},
                                 {15, QStringLiteral("現場代理人")}, {16, QStringLiteral("2019/03/26")},
                                 {17, QStringLiteral("2019/03/27")}, {18, QStringLiteral("0#")}}),
                     {w.source(QStringLiteral("協議.pdf"))}, 1)};
    docs.plan = {doc(QStringLiteral("施工計画書"),
                     fields(8, {{7, listOf({QStringLiteral("Word")})}, {8, listOf({QStringLiteral("本文")})}}),
                     {w.source(QStringLiteral("計画.doc"))}, 1)};
    const QString soft = listOf({QStringLiteral("Acrobat")}), content = listOf({QStringLiteral("資料")});
    // Two documents in two subfolders, so that the pages have to show a second group as well as
    // the first.
    docs.othrs = {doc(QStringLiteral("基準"), fields(7, {{1, listOf({QStringLiteral("基準.pdf")})}, {3, soft}, {4, content}}),
                      {w.source(QStringLiteral("基準.pdf"))}, 1, QStringLiteral("ORG001")),
                  doc(QStringLiteral("試験"), fields(7, {{1, listOf({QStringLiteral("試験.pdf")})}, {3, soft}, {4, content}}),
                      {w.source(QStringLiteral("試験.pdf"))}, 2, QStringLiteral("ORG002"))};
    // One name for each of the two subfolders used above.
    docs.othrs_subfoldernames = {QStringLiteral("基準書"), QStringLiteral("試験成績")};
    // All eight fields are empty: a document with nothing but a name and a file must still be
    // written and read.
    docs.fclt = {doc(QStringLiteral("設備"), fields(8, {}), {w.source(QStringLiteral("設備.pdf"))}, 1)};
    const t4::tcreation_result r = t4::seika_sakusei_kouji(o, {}, deliverytest::indexC(), w.svc, docs);
    ASSERT_TRUE(r.ok) << r.problems.join("\n").toStdString() << w.notices.join("\n").toStdString();

    deliverystate d;
    // The viewer takes its templates from its own data folder, while the writer above was given
    // the one from deliverytest::shippedData.
    d.programfolder = testsupport::sourceDir() + QStringLiteral("/data/tessel4viewer");
    d.deliveryfolder = w.disk1;
    // The index is read first because its work name is expected on the pages of each kind below.
    // The lookup ignores case, so the spelling the writer chose for the file does not matter.
    ASSERT_TRUE(d.xmlindexcfunc.get_index_cdata(plat::findPathCaseInsensitive(w.disk1 + QStringLiteral("/INDEX_EC.XML"))));
    for (docfile f : {docfile::meet, docfile::plan, docfile::othrs, docfile::facility}) {
        const QString path = plat::findPathCaseInsensitive(w.disk1 + QLatin1Char('/') + docfile_relative_path(f));
        ASSERT_FALSE(path.isEmpty()) << docfile_relative_path(f).toStdString();
        // The result is an optional, and only a present true passes: an empty value and false both
        // stop the test.
        ASSERT_EQ(read_document_file(d, f, path), std::optional<bool>(true)) << docfile_relative_path(f).toStdString();
        // Set only after the read has succeeded.
        d.xmlfileexists[size_t(f)] = true;
    }
    EXPECT_EQ(d.xmlmeetfunc.data.size(), 1u);
    EXPECT_EQ(d.xmlmeetfunc.data[0].utiawasebomeisyou, QStringLiteral("第1回協議"));
    ASSERT_EQ(d.xmlmeetfunc.data[0].meetorignal.size(), 1u);
    EXPECT_EQ(d.xmlothrsfunc.data.size(), 2u);
    EXPECT_EQ(d.xmlfcltfunc.data.size(), 1u);

    struct Expect {
        viewkind kind;
        const char* text;
    };
    // The OTHRS text names the second subfolder, so finding it proves that the pages go on past
    // the first one.
    for (const Expect& x : {Expect{viewkind::meet, "第1回協議"}, Expect{viewkind::plan, "施工計画書"},
                            Expect{viewkind::othrs, "【ORG002に属するその他資料情報】"}, Expect{viewkind::facility, "設備"}}) {
        // A new engine for each kind, so a text left from the previous kind cannot satisfy the
        // search.
        pe::Engine e;
        ASSERT_TRUE(build_view_pages(d, e, x.kind));
        EXPECT_TRUE(allTexts(e).contains(QString::fromUtf8(x.text))) << x.text;
        EXPECT_TRUE(allTexts(e).contains(d.xmlindexcfunc.koujimeisyou));
        EXPECT_EQ(textsOutside(e), QStringList()) << x.text;
        // The texts could be in the store without being drawn; the threshold makes a blank or
        // nearly blank image fail.
        EXPECT_GT(inkOf(e), 500) << x.text;
    }
    // Here the kind is given by its folder name and not by a viewkind value, so this entry point
    // is checked separately.
    for (const char* kind : {"MEET", "PLAN", "OTHRS"}) {
        pe::Engine e;
        EXPECT_TRUE(build_browse_pages(d, e, QLatin1String(kind)));
        EXPECT_GE(e.store.pagecount, 1) << kind;
    }
    pe::Engine none;
    EXPECT_FALSE(build_browse_pages(d, none, QStringLiteral("REPORT")));  // not in this delivery
    EXPECT_EQ(absent_kind_message(QStringLiteral("REPORT")),
              QStringLiteral("この電子成果には REPORT/REPORT.XML がありませんので、REPORTの頁は表示できません。"));
}

TEST(WrittenDelivery, DesignWorkReportOpensAndDraws) {
    InfoRecorder info;
    Written w;
    // The design-work counterpart: other option numbers, another writer and INDEX_D in place of
    // INDEX_C.
    t4::tcreation_options o = w.options(0, 1);
    o.report = true;
    t4::tdocuments_input docs;
    docs.report = {doc(QStringLiteral("詳細設計報告書"),
                       fields(9, {{1, QStringLiteral("報告書本文")}, {2, QStringLiteral("第1章")}, {3, QStringLiteral("Acrobat")},
                                  {4, QStringLiteral("報告書")}, {5, QStringLiteral("本報告書")}}),
                       {w.source(QStringLiteral("報告.pdf"))}, 1)};
    const t4::tcreation_result r = t4::seika_sakusei_gyoumu(o, {}, deliverytest::indexD(), w.svc, docs);
    ASSERT_TRUE(r.ok) << r.problems.join("\n").toStdString() << w.notices.join("\n").toStdString();
    deliverystate d;
    d.programfolder = testsupport::sourceDir() + QStringLiteral("/data/tessel4viewer");
    // Set before any page is built, since the work name then has to come from xmlindexdfunc and
    // not from the construction index.
    d.flag_indexd = true;
    ASSERT_TRUE(d.xmlindexdfunc.get_index_ddata(plat::findPathCaseInsensitive(w.disk1 + QStringLiteral("/INDEX_D.XML"))));
    const QString path = plat::findPathCaseInsensitive(w.disk1 + QStringLiteral("/REPORT/REPORT.XML"));
    ASSERT_EQ(read_document_file(d, docfile::report, path), std::optional<bool>(true));
    ASSERT_EQ(d.xmlreportfunc.data.size(), 1u);
    EXPECT_EQ(d.xmlreportfunc.data[0].houkokusyomei, QStringLiteral("詳細設計報告書"));
    pe::Engine e;
    ASSERT_TRUE(build_view_pages(d, e, viewkind::report));
    EXPECT_TRUE(allTexts(e).contains(QStringLiteral("詳細設計報告書")));
    EXPECT_TRUE(allTexts(e).contains(d.xmlindexdfunc.gyoumumeisyou));
    EXPECT_EQ(textsOutside(e), QStringList());
    EXPECT_GT(inkOf(e), 500);

    // The label sheet of a design-work delivery names the work.
    viewrequest req;
    // A fixed date keeps the label independent of the day the test runs: 2026 - 2018 = 8 gives the
    // 令和8年 expected below.
    req.today = QDate(2026, 12, 14);
    ASSERT_TRUE(build_view_pages(d, e, viewkind::label, req));
    // The engine still held the report, so this also shows that the label page has taken its
    // place.
    EXPECT_EQ(moji_at(e.store, 1, 7, 3)->text, QStringLiteral("業務名称：令和8年　　") + d.xmlindexdfunc.gyoumumeisyou);
    EXPECT_EQ(textsOutside(e), QStringList());
}

// A work name as long as a field lets the user type is delivered whole and read whole, with the
// fields after it (issue 95 B7).
TEST(WrittenDelivery, ALongWorkNameIsReadWhole) {
    InfoRecorder info;
    Written w;
    t4::tindex_input index = deliverytest::indexC();
    // 9999 equal characters and a different last one make 10000, so losing even the final
    // character is noticed.
    const QString name = QString(9999, QChar(0x5DE5)) + QStringLiteral("了");
    // Without this check a changed fixture would make the replacement do nothing, and the test
    // would pass on a short name.
    ASSERT_TRUE(index.edits.contains(QStringLiteral("国道１号ｶﾞｰﾄﾞﾚｰﾙ設置工事")));
    index.edits.replace(QStringLiteral("国道１号ｶﾞｰﾄﾞﾚｰﾙ設置工事"), name);
    // No documents are passed: the index alone is enough for this case.
    const t4::tcreation_result r = t4::seika_sakusei_kouji(w.options(1, 3), {}, index, w.svc, {});
    ASSERT_TRUE(r.ok) << r.problems.join("\n").toStdString() << w.notices.join("\n").toStdString();

    deliverystate d;
    d.programfolder = testsupport::sourceDir() + QStringLiteral("/data/tessel4viewer");
    ASSERT_TRUE(d.xmlindexcfunc.get_index_cdata(plat::findPathCaseInsensitive(w.disk1 + QStringLiteral("/INDEX_EC.XML"))));
    EXPECT_EQ(d.xmlindexcfunc.koujimeisyou, name);
    // These fields come after the name, so a reader that lost its place in the long text would get
    // them wrong.
    EXPECT_EQ(d.xmlindexcfunc.koujibunya, QStringLiteral("道路"));
    EXPECT_EQ(d.xmlindexcfunc.koujigyousyu, QStringLiteral("土木一式工事"));
    // The messages may contain the long name, so the printed part is cut to 200 characters.
    EXPECT_TRUE(info.shown.isEmpty()) << info.shown.join("\n").left(200).toStdString();
}

TEST(ViewMenuItems, TextsMapToTheirKinds) {
    // A round trip from kind to menu text and back, so the two tables cannot drift apart for these
    // kinds.
    for (viewkind k : {viewkind::drawingA4, viewkind::drawingfA3, viewkind::meet, viewkind::label, viewkind::filelinklist})
        EXPECT_EQ(view_kind_of_menu_item(view_menu_item(k)), std::optional<viewkind>(k));
    EXPECT_EQ(view_kind_of_menu_item(QStringLiteral("  DRAWINGS.XML(A3横 10図面／頁)")), std::optional<viewkind>(viewkind::drawingsA3));
    // The text has to match with its leading blanks; the bare file name belongs to no kind.
    EXPECT_EQ(view_kind_of_menu_item(QStringLiteral("MEET.XML")), std::nullopt);
}
