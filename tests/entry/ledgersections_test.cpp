/*
 * Checks the text form of the delivery records in the ledger file. write_delivery_sections turns a
 * tdeliveryrecords into lines, and read_delivery_sections rebuilds the records from a line list,
 * moving a shared position forward as it goes. The work type selects the sections, so both calls
 * normally get the same one: odd types write the construction set, type 2 the design set. Most
 * tests fill records, write them, read the lines back and compare values, while others pin exact
 * lines, file bytes, hook calls or the errors raised for bad values and damaged blocks.
 */
#include "entry/deliveryfixture.h"
#include "entry/editscodec.h"
#include "entry/ledgersections.h"
#include "platform/cp932.h"
#include "platform/errorchain.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

using namespace t4;

namespace {

// Plays the heading of whatever follows in the ledger. Finding it at the read position afterwards
// proves that the reader took neither too few lines nor too many.
const QString kNextBlock = QStringLiteral("************block6**********");

// Takes the list by value, so the caller's lines stay without the extra heading and can still be
// compared as written.
QStringList withNextBlock(QStringList lines) {
    lines << kNextBlock;
    return lines;
}

// Reads the block into fresh records and checks that reading stops at the next block.
tdeliveryrecords readBack(const QStringList& block, int worktype, const tledgersection_hooks& hooks = {}) {
    const QStringList lines = withNextBlock(block);
    tdeliveryrecords r;
    int pos = 0;
    read_delivery_sections(lines, pos, r, worktype, hooks);
    // value() gives an empty string for a position past the end, so a reader that runs too far
    // fails this check instead of going out of range.
    EXPECT_EQ(lines.value(pos), kNextBlock);
    return r;
}

QString fixturePath(const QString& name) {
    return testsupport::sourceDir() + QStringLiteral("/tests/fixtures/entry/") + name;
}

// Matches a whole line and gives -1 when it is absent, which some tests use to show that a section
// was not written.
int indexOfLine(const QStringList& lines, const QString& line) { return lines.indexOf(line); }

}  // namespace

TEST(LedgerSections, BothKindsSurviveWriteReadWriteThroughTheFile) {
    struct Case {
        int worktype;
        QString fixture;
    };
    // Types 3 and 5 are both construction, but only type 3 has the FACILITY section, so each needs
    // a fixture of its own.
    const Case cases[] = {{3, QStringLiteral("construction_block.txt")},
                          {5, QStringLiteral("construction5_block.txt")},
                          {2, QStringLiteral("design_block.txt")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture.toStdString());
        tdeliveryrecords filled;
        if (c.worktype % 2) entryfixture::fill_construction_records(filled, c.worktype);
        else entryfixture::fill_design_records(filled);
        const QStringList first = write_delivery_sections(filled, c.worktype);

        testsupport::TempDir dir;
        const QString path = dir.file(QStringLiteral("block.txt"));
        ASSERT_TRUE(plat::writeCp932Lines(path, withNextBlock(first)));
        // Raw bytes are compared instead of lines, so a change of encoding or line ends is caught
        // as well.
        const QByteArray bytes = testsupport::readBytes(path);

        // With this variable set, the fixture is rewritten just before the comparison below, which
        // then compares the new output with itself. Such a run shows nothing about the format; the
        // changed fixture files have to be looked at.
        if (qEnvironmentVariableIsSet("TESSEL_REGEN_ENTRY_FIXTURES"))
            plat::writeCp932Lines(fixturePath(c.fixture), withNextBlock(first));
        // The committed block pins the format.
        EXPECT_EQ(bytes, testsupport::readBytes(fixturePath(c.fixture)));

        // The second half reads the file into empty records and writes them again. A value lost in
        // reading or changed in writing shows up as a byte difference.
        tdeliveryrecords read;
        int pos = 0;
        const QStringList lines = plat::readCp932Lines(path);
        read_delivery_sections(lines, pos, read, c.worktype);
        EXPECT_EQ(lines.value(pos), kNextBlock);
        const QString again = dir.file(QStringLiteral("again.txt"));
        ASSERT_TRUE(plat::writeCp932Lines(again, withNextBlock(write_delivery_sections(read, c.worktype))));
        EXPECT_EQ(testsupport::readBytes(again), bytes);
    }
}

TEST(LedgerSections, ConstructionRecordsComeBack) {
    tdeliveryrecords filled;
    entryfixture::fill_construction_records(filled, 3);
    // Everything below compares against what went through the lines, so a field that the writer
    // skips fails here even if the reader is right.
    const tdeliveryrecords r = readBack(write_delivery_sections(filled, 3), 3);

    ASSERT_TRUE(r.indexc_data);
    EXPECT_EQ(r.indexc_data->edits, filled.indexc_data->edits);
    ASSERT_EQ(r.indexc_suikeirosensuu(), 3);
    EXPECT_EQ(r.indexc_suikeirosen[2]->sokutendata_csuu(), 3);
    EXPECT_EQ(r.indexc_suikeirosen[2]->kyorihyoudata_csuu(), 2);

    // The routes come back with their values, whatever screen is opened later.
    for (int i = 0; i < 3; ++i) {
        // Both are references into records that outlive the loop; the routes are matched by
        // position, which writing must preserve.
        const tsuikeirosendata_c& want = *filled.indexc_suikeirosen[i];
        const tsuikeirosendata_c& got = *r.indexc_suikeirosen[i];
        EXPECT_EQ(got.taisyousuikeirosenmei, want.taisyousuikeirosenmei) << i;
        EXPECT_EQ(got.gendoukyuudoukubun, want.gendoukyuudoukubun) << i;
        EXPECT_EQ(got.taisyoukasencode, want.taisyoukasencode) << i;
        EXPECT_EQ(got.sayuu, want.sayuu) << i;
        for (int p = 0; p < want.sokutendata_csuu(); ++p) {
            EXPECT_EQ(got.sokutendata_c[p].kitenn, want.sokutendata_c[p].kitenn) << i << p;
            EXPECT_EQ(got.sokutendata_c[p].syuutenm, want.sokutendata_c[p].syuutenm) << i << p;
        }
        for (int m = 0; m < want.kyorihyoudata_csuu(); ++m)
            EXPECT_EQ(got.kyorihyoudata_c[m].kitenm, want.kyorihyoudata_c[m].kitenm) << i << m;
    }
    EXPECT_EQ(r.indexc_suikeirosen[1]->taisyousuikeirosenmei, QStringLiteral("一般県道日進瀬戸線"));

    EXPECT_EQ(r.specfilelist, filled.specfilelist);
    EXPECT_EQ(r.drawing_lists[kDrawingsList].count, 3);
    EXPECT_EQ(r.drawing_lists[kDrawingfList].count, 2);
    // An untouched drawing list must come back as empty and not pick up entries from the lists
    // written around it.
    EXPECT_EQ(r.drawing_lists[kDrawingList].count, 0);
    EXPECT_EQ(r.drawing_lists[kDrawingsList].entries[0]->edits, filled.drawing_lists[kDrawingsList].entries[0]->edits);
    EXPECT_EQ(r.drawing_tuikakousyu[kDrawingsList], filled.drawing_tuikakousyu[kDrawingsList]);
    EXPECT_TRUE(r.drawing_subfolder[kDrawingfList].isEmpty());
    EXPECT_EQ(r.drawing_commoninfo[kDrawingfList], QStringLiteral("001"));

    // Meetings were in list order 2, 3, 1: they come back in order 1, 2, 3.
    ASSERT_EQ(r.meetdatasuu(), 3);
    const QString names[] = {QStringLiteral("第１回打合せ"), QStringLiteral("第２回打合せ"), QStringLiteral("第３回打合せ")};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(r.meet_list[i]->meetname, names[i]);
        // The order numbers are given anew from 1 in the sequence of the file, so list position i
        // always holds order i + 1 here.
        EXPECT_EQ(r.meet_list[i]->order, i + 1);
    }
    EXPECT_EQ(r.meet_list[0]->meetsubdatasuu(), 3);
    // Per-file values and the drawings' groups are unpacked as the ledger is read.
    const tmeetdata& firstMeet = *filled.meet_list[2];
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(r.meet_list[0]->meetsubdata[k].nihongomei, firstMeet.meetsubdata[k].nihongomei) << k;
        EXPECT_EQ(r.meet_list[0]->meetsubdata[k].naiyou, firstMeet.meetsubdata[k].naiyou) << k;
    }
    EXPECT_EQ(r.othrs_list[0]->othrssubdata[1].filenameXML, filled.othrs_list[0]->othrssubdata[1].filenameXML);
    EXPECT_EQ(r.plan_list[0]->plansubdata[0].softmei, filled.plan_list[0]->plansubdata[0].softmei);
    const tdrawingdata& drawing = *r.drawing_lists[kDrawingsList].entries[0];
    ASSERT_EQ(drawing.keidoidosuu(), 2);
    EXPECT_EQ(drawing.keidoido[1].keido, QStringLiteral("1384111"));
    EXPECT_EQ(drawing.keidoido[1].ido, QStringLiteral("0352251"));
    ASSERT_EQ(drawing.zahyousuu(), 1);
    EXPECT_EQ(drawing.zahyou[0].yzahyou, QStringLiteral("-34857.294"));
    ASSERT_EQ(drawing.sinkilayersuu(), 1);
    EXPECT_EQ(drawing.sinkilayer[0].gaiyou, QStringLiteral("追加レイヤ0"));
    EXPECT_EQ(r.meet_list[0]->meetsubdata[0].cells, QStringLiteral("セル情報"));
    // Empty data is written as an empty line and must be read as such; skipping the line would
    // shift everything after it.
    EXPECT_EQ(r.plan_list[1]->edits, QString());
    EXPECT_EQ(r.othrs_list[1]->subfoldername, QStringLiteral("ORG003"));
    // The folder names are a list of their own with its own count, so all 999 places return even
    // though there are far fewer documents.
    EXPECT_EQ(r.othrs_subfoldernames.size(), 999);
    EXPECT_EQ(r.othrs_subfoldernames[2], QStringLiteral("材料確認書"));
    ASSERT_EQ(r.fcltdatasuu(), 1);
    EXPECT_EQ(r.fclt_list[0]->fcltsubdata[1].filename, filled.fclt_list[0]->fcltsubdata[1].filename);
}

TEST(LedgerSections, DesignRecordsComeBack) {
    tdeliveryrecords filled;
    entryfixture::fill_design_records(filled);
    const QStringList lines = write_delivery_sections(filled, 2);
    EXPECT_EQ(lines.front(), QStringLiteral("************INDEX_D.XML関係データー**********"));
    // The design set has no meeting section, so its heading must not appear anywhere in the block.
    EXPECT_EQ(indexOfLine(lines, QStringLiteral("************meet.XML関係データー**********")), -1);
    const tdeliveryrecords r = readBack(lines, 2);
    ASSERT_TRUE(r.indexd_data);
    EXPECT_EQ(r.indexd_data->edits, filled.indexd_data->edits);
    ASSERT_EQ(r.indexd_suikeirosensuu(), filled.indexd_suikeirosensuu());
    for (int i = 0; i < filled.indexd_suikeirosensuu(); ++i) {
        const tsuikeirosendata_d& want = *filled.indexd_suikeirosen[i];
        const tsuikeirosendata_d& got = *r.indexd_suikeirosen[i];
        EXPECT_EQ(got.taisyousuikeirosencode, want.taisyousuikeirosencode) << i;
        EXPECT_EQ(got.taisyousuikeirosenmei, want.taisyousuikeirosenmei) << i;
        EXPECT_EQ(got.sayuu, want.sayuu) << i;
        // An assertion and not an expectation, because the loop after it indexes both lists by the
        // wanted count.
        ASSERT_EQ(got.sokutendata_dsuu(), want.sokutendata_dsuu()) << i;
        for (int p = 0; p < want.sokutendata_dsuu(); ++p)
            EXPECT_EQ(got.sokutendata_d[p].syuutenn, want.sokutendata_d[p].syuutenn) << i << p;
        ASSERT_EQ(got.kyorihyoudata_dsuu(), want.kyorihyoudata_dsuu()) << i;
        for (int m = 0; m < want.kyorihyoudata_dsuu(); ++m)
            EXPECT_EQ(got.kyorihyoudata_d[m].kitenn, want.kyorihyoudata_d[m].kitenn) << i << m;
    }
    EXPECT_EQ(r.indexd_suikeirosen[0]->sokutendata_dsuu(), 2);
    ASSERT_EQ(r.reportdatasuu(), 3);
    EXPECT_EQ(r.report_list[0]->reportsubdatasuu(), 1);
    EXPECT_EQ(r.drawing_lists[kDrawingList].count, 4);
    EXPECT_EQ(r.drawing_commoninfo[kDrawingList], QStringLiteral("001,002"));
    // Reading a design block must not create the construction index record; a null pointer tells
    // the two kinds apart.
    EXPECT_FALSE(r.indexc_data);

    // Reading fills the DRAWING list whatever list the drawing routines address.
    tdeliveryrecords other;
    // The mode is state kept in the records that says which list the drawing routines work on. It
    // is set to another list here to show that the reader neither depends on it nor leaves it
    // changed.
    other.drawing_list_mode = kDrawingfList;
    QStringList withNext = withNextBlock(lines);
    int pos = 0;
    read_delivery_sections(withNext, pos, other, 2);
    EXPECT_EQ(other.drawing_list_mode, kDrawingfList);
    EXPECT_EQ(other.drawing_lists[kDrawingList].count, 4);
    EXPECT_EQ(other.drawing_lists[kDrawingfList].count, 0);
}

TEST(LedgerSections, LinesAsStored) {
    tdeliveryrecords r;
    r.indexc_data = std::make_unique<tindexcdata>();
    r.indexc_data->edits = QStringLiteral("a#$b\"!%#$");
    // The pairs are points and markers of a route: 2 and 1, then 1 and 1. In the expected lines
    // each number is right-aligned in five columns.
    for (auto [p, m] : {std::pair{2, 1}, std::pair{1, 1}}) {
        auto route = std::make_unique<tsuikeirosendata_c>();
        route->sokutendata_c.resize(p);
        route->kyorihyoudata_c.resize(m);
        r.indexc_suikeirosen.push_back(std::move(route));
    }
    r.specfilelist = {QStringLiteral("/s/仕様1.pdf"), QStringLiteral("/s/仕様2.pdf")};
    const QStringList lines = write_delivery_sections(r, 1);
    // The specification files have no lines of their own; they follow the DRAWINGS heading on the
    // same line. A drawing list without entries still takes its count and three empty lines, and
    // the othrs section ends with a zero name count and an empty name line.
    const QStringList expected = {
        QStringLiteral("************INDEX_C.XML関係データー**********"),
        QStringLiteral("2"),
        QStringLiteral("    2    1"),
        QStringLiteral("    1    1"),
        QStringLiteral("a#$b\"!%#$"),
        QStringLiteral("************DRAWINGS.XML関係データー**********#$/s/仕様1.pdf#$/s/仕様2.pdf#$"),
        QStringLiteral("0"),
        QString(),
        QString(),
        QString(),
        QStringLiteral("************DRAWINGF.XML関係データー**********"),
        QStringLiteral("0"),
        QString(),
        QString(),
        QString(),
        QStringLiteral("************meet.XML関係データー**********"),
        QStringLiteral("0"),
        QStringLiteral("************PLAN.XML関係データー**********"),
        QStringLiteral("0"),
        QStringLiteral("************othrs.XML関係データー**********"),
        QStringLiteral("0"),
        QStringLiteral("0"),
        QString(),
    };
    EXPECT_EQ(lines, expected);

    const tdeliveryrecords back = readBack(lines, 1);
    EXPECT_EQ(back.meetdatasuu(), 0);
    EXPECT_EQ(back.specfilelist, r.specfilelist);
    EXPECT_EQ(back.indexc_suikeirosen[0]->sokutendata_csuu(), 2);
    // The empty line must give an empty list, not a list holding one empty entry.
    EXPECT_TRUE(back.drawing_tuikakousyu[kDrawingsList].isEmpty());
}

TEST(LedgerSections, DocumentBlocks) {
    tdeliveryrecords r;
    r.indexc_data = std::make_unique<tindexcdata>();
    auto doc = std::make_unique<tothrsdata>();
    doc->othrsname = QStringLiteral("段階確認書");
    doc->subfoldername = QStringLiteral("ORG001");
    doc->edits = QStringLiteral("X\"!%#$");
    doc->order = 1;
    doc->othrssubdata.resize(1);
    doc->othrssubdata[0].filename = QStringLiteral("/o/確認書.doc");
    doc->othrssubdata[0].cells = QStringLiteral("c");
    r.othrs_list.push_back(std::move(doc));
    // The empty second name matters: it has a place in the numbering, so it may not be dropped
    // when the names are packed.
    r.othrs_subfoldernames = {QStringLiteral("段階確認書"), QString()};
    const QStringList lines = write_delivery_sections(r, 7);
    const int at = indexOfLine(lines, QStringLiteral("************othrs.XML関係データー**********"));
    ASSERT_GE(at, 0);
    // In order: document count, name, folder, edits, file count, then file name and cells for the
    // file. After the documents come the number of folder names, 2, and both names on one line,
    // where the second shows only as its end mark.
    const QStringList expected = {QStringLiteral("1"), QStringLiteral("段階確認書"), QStringLiteral("ORG001"),
                                  QStringLiteral("X\"!%#$"), QStringLiteral("1"), QStringLiteral("/o/確認書.doc"),
                                  QStringLiteral("c"), QStringLiteral("2"), QStringLiteral("段階確認書\"!%\"!%")};
    // Compared up to the end of the block, which also shows that type 7 writes nothing after the
    // othrs section.
    EXPECT_EQ(lines.mid(at + 1), expected);
    EXPECT_EQ(readBack(lines, 7).othrs_subfoldernames, r.othrs_subfoldernames);
}

TEST(LedgerSections, DocumentOrderDecidesTheFileOrder) {
    tdeliveryrecords r;
    r.indexc_data = std::make_unique<tindexcdata>();
    // Adds documents in list order with freely chosen order numbers, so that the two sequences
    // differ.
    auto add = [&](const QString& name, int order) {
        auto d = std::make_unique<tplandata>();
        d->planname = name;
        d->order = order;
        r.plan_list.push_back(std::move(d));
    };
    add(QStringLiteral("三"), 3);
    add(QStringLiteral("削除済み"), -1);
    add(QStringLiteral("一"), 1);
    add(QStringLiteral("五"), 5);  // a gap in the numbering still keeps the document
    const QStringList lines = write_delivery_sections(r, 1);
    const tdeliveryrecords back = readBack(lines, 1);
    // The orders 3, -1, 1, 5 leave three documents: the negative one is not written and the others
    // are sorted by number.
    ASSERT_EQ(back.plandatasuu(), 3);
    EXPECT_EQ(back.plan_list[0]->planname, QStringLiteral("一"));
    EXPECT_EQ(back.plan_list[1]->planname, QStringLiteral("三"));
    EXPECT_EQ(back.plan_list[2]->planname, QStringLiteral("五"));
    // The gap closes on the way: order 5 was the third document in the file, so it returns as 3.
    EXPECT_EQ(back.plan_list[2]->order, 3);
}

TEST(LedgerSections, MissingIndexcRecordWritesAnEmptyLineAndSaysSo) {
    tdeliveryrecords r;
    QStringList notices;
    tledgersection_hooks hooks;
    // The missing record is reported through this hook and not by an exception, so writing goes on
    // to the end of the block.
    hooks.notice = [&](const QString& t) { notices << t; };
    const QStringList lines = write_delivery_sections(r, 1, hooks);
    EXPECT_EQ(notices, QStringList{QStringLiteral("error #2323")});
    // Index 0 is the heading and 1 the route count, so 2 is where the edits belong. The line has
    // to be there even when empty, because the reader counts on it.
    EXPECT_EQ(lines[2], QString());
    // The reader makes a record even from the empty line, so the pointer that was null before
    // writing is set after reading.
    EXPECT_TRUE(readBack(lines, 1).indexc_data);
}

TEST(LedgerSections, Type3LedgerWithoutFacilitySection) {
    tdeliveryrecords filled;
    entryfixture::fill_construction_records(filled, 3);
    // Written as type 5 but read as type 3: the reader expects a FACILITY section, meets the next
    // heading instead and must leave it in place.
    QStringList lines = write_delivery_sections(filled, 5);  // no FACILITY section
    const tdeliveryrecords r = readBack(lines, 3);
    EXPECT_EQ(r.fcltdatasuu(), 0);
    EXPECT_EQ(r.othrsdatasuu(), 2);
}

TEST(LedgerSections, StoredFilesGoThroughTheLinkedFileLookup) {
    tdeliveryrecords filled;
    entryfixture::fill_construction_records(filled, 3);
    QStringList calls;
    tledgersection_hooks hooks;
    // Called for stored paths while reading. It notes the kind, the context and the bare file
    // name, and returns another folder so the tests below can tell whether the answer was used.
    hooks.resolve_linkedfile = [&](const QString& stored, const QString& kind, const QString& context, bool listit) {
        calls << kind + QLatin1Char('|') + context + QLatin1Char('|') + stored.section(QLatin1Char('/'), -1);
        EXPECT_TRUE(listit);
        return QStringLiteral("/copy/") + stored.section(QLatin1Char('/'), -1);
    };
    const tdeliveryrecords r = readBack(write_delivery_sections(filled, 3), 3, hooks);
    // Drawings and specification files pass an empty context, hence the double bar; for documents
    // the context is the document's name.
    EXPECT_TRUE(calls.contains(QStringLiteral("\\DRAWINGS\\SPEC||特記仕様書.pdf")));
    EXPECT_TRUE(calls.contains(QStringLiteral("DRAWINGS.XML||平面図.P21")));
    EXPECT_TRUE(calls.contains(QStringLiteral("DRAWINGS.XML||平面図.TIF")));  // attachment registered
    EXPECT_TRUE(calls.contains(QStringLiteral("DRAWINGF.XML||完成.SAF")));
    EXPECT_TRUE(calls.contains(QStringLiteral("MEET.XML|第１回打合せ|第１回打合せ_1.docx")));
    EXPECT_TRUE(calls.contains(QStringLiteral("OTHRS.XML|その他資料2|その他資料2_2.docx")));
    EXPECT_TRUE(calls.contains(QStringLiteral("FACILITY.XML|受変電設備図書|受変電設備図書_1.docx")));
    // The path returned by the hook is what ends up in the records, in place of the one stored in
    // the ledger.
    EXPECT_EQ(r.meet_list[0]->meetsubdata[0].filename, QStringLiteral("/copy/第１回打合せ_1.docx"));
    EXPECT_EQ(r.specfilelist[0], QStringLiteral("/copy/特記仕様書.pdf"));
    // The attachments inside a drawing's data are only listed, not rewritten.
    EXPECT_EQ(r.drawing_lists[kDrawingsList].entries[0]->edits, filled.drawing_lists[kDrawingsList].entries[0]->edits);
}

TEST(LedgerSections, ManyRows) {
    tdeliveryrecords r;
    r.indexc_data = std::make_unique<tindexcdata>();
    for (int i = 0; i < kMaxRoutes; ++i) {
        auto route = std::make_unique<tsuikeirosendata_c>();
        route->sokutendata_c.resize(kMaxRoutePoints);
        // Gives 0 to 6 markers, so routes without any marker are mixed in with the rest.
        route->kyorihyoudata_c.resize(i % 7);
        r.indexc_suikeirosen.push_back(std::move(route));
    }
    // set_drawingdata writes to the list named by this mode, so it has to be set before the loop
    // that fills the drawings.
    r.drawing_list_mode = kDrawingfList;
    for (int n = 1; n <= kMaxDrawings; ++n)
        r.set_drawingdata(n, QStringLiteral("/図面/%1.P21").arg(n), QStringLiteral("図面%1#$#()0#$").arg(n));
    for (int i = 1; i <= 300; ++i) {
        auto d = std::make_unique<tmeetdata>();
        d->meetname = QStringLiteral("打合せ簿%1").arg(i);
        // Runs against the list order: meeting 300 gets order 1 and must come back first, while
        // meeting 1 gets order 300.
        d->order = 301 - i;
        // Gives 0 to 4 files, so meetings without files are covered too.
        d->meetsubdata.resize(i % 5);
        for (auto& f : d->meetsubdata) f.filename = QStringLiteral("/m/%1.doc").arg(i);
        r.meet_list.push_back(std::move(d));
    }
    const QStringList lines = write_delivery_sections(r, 1);
    const tdeliveryrecords back = readBack(lines, 1);
    EXPECT_EQ(back.drawing_lists[kDrawingfList].count, kMaxDrawings);
    EXPECT_EQ(back.meetdatasuu(), 300);
    EXPECT_EQ(back.meet_list[0]->meetname, QStringLiteral("打合せ簿300"));
    EXPECT_EQ(back.indexc_suikeirosen[99]->kyorihyoudata_csuu(), 99 % 7);
    // The records read back are already in file order, unlike the originals, yet writing them must
    // give the same lines again.
    EXPECT_EQ(write_delivery_sections(back, 1), lines);
}

TEST(LedgerSections, WriterRefusesValuesThatWouldBreakTheFile) {
    // spoil makes one change to otherwise valid records, so a refusal can only come from that
    // change; what names the case in a failure message.
    struct Case {
        const char* what;
        std::function<void(tdeliveryrecords&)> spoil;
    };
    const Case cases[] = {
        {"name with a line break", [](tdeliveryrecords& r) { r.meet_list[0]->meetname += QStringLiteral("\n二行目"); }},
        {"edits with a line break", [](tdeliveryrecords& r) { r.indexc_data->edits += QStringLiteral("\r"); }},
        {"work type entry with the list separator",
         [](tdeliveryrecords& r) { r.drawing_tuikakousyu[kDrawingsList][1] += QStringLiteral("\"!%"); }},
        {"spec file with the field separator", [](tdeliveryrecords& r) { r.specfilelist[0] += QStringLiteral("#$"); }},
        {"file name without a Shift_JIS form",
         [](tdeliveryrecords& r) { r.plan_list[0]->plansubdata[0].filename += QString::fromUtf8("\xF0\x9F\x98\x80"); }},
        {"too many documents",
         [](tdeliveryrecords& r) {
             // The filled records already hold documents in this list, so adding the full limit on
             // top is certain to exceed it.
             for (int i = 0; i < kMaxDocuments; ++i) r.othrs_list.push_back(std::make_unique<tothrsdata>());
         }},
        {"too many survey points",
         [](tdeliveryrecords& r) { r.indexc_suikeirosen[0]->sokutendata_c.resize(kMaxRoutePoints + 1); }},
    };
    for (const Case& c : cases) {
        tdeliveryrecords r;
        // Filled anew for each case, so the damage of one case does not reach the next.
        entryfixture::fill_construction_records(r, 3);
        c.spoil(r);
        // The lines are the return value, so an exception leaves the caller without a half-written
        // block.
        EXPECT_THROW(write_delivery_sections(r, 3), plat::Error) << c.what;
    }
}

TEST(LedgerSections, DamagedBlockNamesTheLine) {
    tdeliveryrecords filled;
    entryfixture::fill_construction_records(filled, 3);
    const QStringList good = withNextBlock(write_delivery_sections(filled, 3));
    // An index into the block alone. The cases below add the ten lines put in front, so the
    // meeting heading sits at meetAt + 10 and its count at meetAt + 11.
    const int meetAt = indexOfLine(good, QStringLiteral("************meet.XML関係データー**********"));
    ASSERT_GT(meetAt, 0);
    struct Case {
        const char* what;
        std::function<void(QStringList&)> spoil;
        int line;  // 1-based, within the lines handed over (which start 10 lines into the file)
    };
    const Case cases[] = {
        {"route count not a number", [](QStringList& l) { l[11] = QStringLiteral("三"); }, 12},
        {"route counts damaged", [](QStringList& l) { l[12] = QStringLiteral("    2"); }, 13},
        {"meeting count past the limit", [&](QStringList& l) { l[meetAt + 11] = QStringLiteral("1001"); }, meetAt + 12},
        {"marker missing", [&](QStringList& l) { l[meetAt + 10] = QStringLiteral("打合せ"); }, meetAt + 11},
        {"file ends early", [&](QStringList& l) { l = l.mid(0, meetAt + 14); }, meetAt + 15},
    };
    for (const Case& c : cases) {
        // The lines in front stand for earlier parts of the ledger. They make sure the number in
        // the message counts from the start of the list and not from where the block begins.
        QStringList lines = QStringList(10, QStringLiteral("写真")) + good;
        c.spoil(lines);
        tdeliveryrecords r;
        int pos = 10;
        try {
            read_delivery_sections(lines, pos, r, 3);
            // Reached only if nothing was thrown; without it a reader that accepts the damage
            // would pass the test unnoticed.
            ADD_FAILURE() << c.what << ": read without complaint";
        } catch (const plat::Error& e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("%1 行目").arg(c.line)))
                << c.what << ": " << e.message().toStdString();
        }
    }
}
