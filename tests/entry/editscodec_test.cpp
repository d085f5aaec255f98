/*
 * Exercises the functions that turn the screens into edits strings and back. A string is a row of
 * fields closed by "#$"; fields with several entries close each entry with "\"!%", summary lines
 * end in "%&", and a drawing adds its files behind "#()". Packing refuses a value that contains
 * such a mark or cannot be stored, since it would split differently when read. Unpacking fills
 * routes, files and points by position, so the caller has to size those vectors first. Most tests
 * pack, unpack into fresh objects and pack again, expecting the same string.
 */
#include "entry/editscodec.h"
#include "platform/errorchain.h"
#include "today.h"

#include <gtest/gtest.h>

using namespace t4;

namespace {

// Counts fields from 1 like the edit boxes; a field behind the end reads as empty.
QString fieldsOf(const QString& edits, int n) { return edits_split_fields(edits).value(n - 1); }

// Makes a route with the given numbers of points and markers and no texts, which is the state
// unpacking expects to fill.
std::unique_ptr<tsuikeirosendata_c> routeC(int points, int markers) {
    auto r = std::make_unique<tsuikeirosendata_c>();
    r->sokutendata_c.resize(points);
    r->kyorihyoudata_c.resize(markers);
    return r;
}

// Box n holds "値n", so a value that lands in the wrong field shows where it came from. Boxes 7 and
// 8 are filled too, but the packed fields 7 and 8 come from the kousyu entries.
tindexc_screen indexcScreen() {
    tindexc_screen s;
    for (int n = 1; n <= 37; ++n) s.edit[n] = QStringLiteral("値%1").arg(n);
    s.kousyu = {{QStringLiteral("A"), QStringLiteral("a")}, {QStringLiteral("B"), QStringLiteral("b")}};
    s.jyuusyo = {{QStringLiteral("08220"), QStringLiteral("茨城県つくば市")}};
    s.fromdate = QDate(2007, 11, 6);
    s.todate = QDate(2008, 3, 26);
    return s;
}

}  // namespace

TEST(EditsValue, StorableValues) {
    struct Case {
        QString value;
        bool ok;
    };
    // Half a separator is allowed, such as "#" or "\"!", but a complete one is refused, as are
    // line breaks and characters CP932 does not have, here the accented e and the emoji.
    const Case cases[] = {
        {QString(), true},
        {QStringLiteral("国道○号○○舗装修繕工事"), true},
        {QStringLiteral("～①㈱髙"), true},  // CP932 rows beyond plain Shift_JIS
        {QStringLiteral("#"), true},
        {QStringLiteral("$#"), true},
        {QStringLiteral("\"!"), true},
        {QStringLiteral("!%"), true},
        {QStringLiteral("#("), true},
        {QStringLiteral("a#$b"), false},
        {QStringLiteral("x\"!%"), false},
        {QStringLiteral("行%&"), false},
        {QStringLiteral("図#()"), false},
        {QStringLiteral("一行目\n二行目"), false},
        {QStringLiteral("a\rb"), false},
        {QStringLiteral("caf\u00e9"), false},
        {QString::fromUtf8("絵\xF0\x9F\x98\x80"), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(edits_value_ok(c.value), c.ok) << c.value.toStdString();
        // The two functions must agree: a problem text is returned exactly when the value is not
        // storable.
        EXPECT_EQ(edits_value_problem(c.value).isEmpty(), c.ok) << c.value.toStdString();
    }
    EXPECT_TRUE(edits_value_problem(QStringLiteral("a#$b")).contains(QStringLiteral("#$")));
}

TEST(EditsValue, PackRefusesAValueThatWouldSplit) {
    tindexc_screen s = indexcScreen();
    s.edit[4] = QStringLiteral("工事#$名称");
    std::vector<std::unique_ptr<tsuikeirosendata_c>> routes;
    try {
        pack_indexc_edits(s, routes);
        FAIL() << "packed a value holding the field separator";
    } catch (const plat::Error& e) {
        // The message quotes the value, so the user can find the box it stands in.
        EXPECT_TRUE(e.message().contains(QStringLiteral("工事#$名称")));
    }
    // Start again from a good screen. With the bad box 4 still there, the next check would pass
    // without ever testing the work type entries.
    s = indexcScreen();
    s.kousyu[1].kousyu = QStringLiteral("B\"!%C");
    EXPECT_THROW(pack_indexc_edits(s, routes), plat::Error);
}

TEST(EditsDate, TextAndBack) {
    // Dates are written with two digits for month and day, and read with one digit too.
    EXPECT_EQ(edits_date_text(QDate(2008, 3, 6)), QStringLiteral("2008/03/06"));
    EXPECT_EQ(edits_text_date(QStringLiteral("2008/03/06")), QDate(2008, 3, 6));
    EXPECT_EQ(edits_text_date(QStringLiteral("2008/3/6")), QDate(2008, 3, 6));
    // An empty text is an error here and not an empty date; the same goes for month 13.
    EXPECT_THROW(edits_text_date(QString()), plat::Error);
    EXPECT_THROW(edits_text_date(QStringLiteral("2008/13/01")), plat::Error);
}

TEST(IndexcEdits, WorkTypesAreListFields) {
    std::vector<std::unique_ptr<tsuikeirosendata_c>> routes;
    tindexc_screen s = indexcScreen();
    const QString edits = pack_indexc_edits(s, routes);
    // The 37 boxes and the two dates make 39 fields.
    EXPECT_EQ(edits_split_fields(edits).size(), 39);
    // Each item is closed, the last one too, so two work types give two marks.
    EXPECT_EQ(fieldsOf(edits, 7), QStringLiteral("A\"!%B\"!%"));
    EXPECT_EQ(fieldsOf(edits, 8), QStringLiteral("a\"!%b\"!%"));
    EXPECT_EQ(fieldsOf(edits, 38), QStringLiteral("2007/11/06"));
    EXPECT_TRUE(edits.endsWith(QStringLiteral("2007/11/06#$2008/03/26#$")));

    tindexc_screen back;
    const auto result = unpack_indexc_edits(edits, back, routes);
    EXPECT_TRUE(result.warning.isEmpty());
    ASSERT_EQ(back.kousyu.size(), 2u);
    EXPECT_EQ(back.kousyu[1].kousyu, QStringLiteral("B"));
    EXPECT_EQ(back.kousyu[1].kouhoukatasiki, QStringLiteral("b"));
    // Boxes 7 and 8 show the first entry of the list after unpacking.
    EXPECT_EQ(back.edit[7], QStringLiteral("A"));
    EXPECT_EQ(back.edit[8], QStringLiteral("a"));
    EXPECT_EQ(back.edit[37], QStringLiteral("値37"));
    EXPECT_EQ(back.todate, QDate(2008, 3, 26));
    EXPECT_EQ(pack_indexc_edits(back, routes), edits);

    s.kousyu.clear();
    // Without entries the field is empty. An item mark alone would read back as one empty work
    // type.
    EXPECT_EQ(fieldsOf(pack_indexc_edits(s, routes), 7), QString());
}

TEST(IndexcEdits, RoutePointsAreFlattenedRouteByRoute) {
    std::vector<std::unique_ptr<tsuikeirosendata_c>> routes;
    routes.push_back(routeC(2, 1));
    routes.push_back(routeC(1, 1));
    routes[0]->taisyousuikeirosenmei = QStringLiteral("国道○号");
    routes[1]->taisyousuikeirosenmei = QStringLiteral("奥村井筋");
    routes[0]->sokutendata_c[0].kitenn = QStringLiteral("P1");
    routes[0]->sokutendata_c[1].kitenn = QStringLiteral("P2");
    routes[1]->sokutendata_c[0].kitenn = QStringLiteral("Q1");
    routes[1]->kyorihyoudata_c[0].syuutenm = QStringLiteral("K");
    const QString edits = pack_indexc_edits(indexcScreen(), routes);
    // The points of both routes stand in one field, P1 and P2 of the first and then Q1 of the
    // second, with nothing to mark where a route ends.
    EXPECT_EQ(fieldsOf(edits, 12), QStringLiteral("P1\"!%P2\"!%Q1\"!%"));
    // The first route's marker is empty but keeps its item; without it, K would be read into the
    // first route.
    EXPECT_EQ(fieldsOf(edits, 19), QStringLiteral("\"!%K\"!%"));
    EXPECT_EQ(fieldsOf(edits, 33), QStringLiteral("国道○号\"!%奥村井筋\"!%"));

    // The ledger gives back empty routes with their counts; unpacking fills them.
    std::vector<std::unique_ptr<tsuikeirosendata_c>> read;
    // The counts must be those the string was packed with. With 2 and 1 points, items 1 and 2 go
    // to the first route and item 3 to the second.
    read.push_back(routeC(2, 1));
    read.push_back(routeC(1, 1));
    tindexc_screen s;
    unpack_indexc_edits(edits, s, read);
    EXPECT_EQ(read[0]->sokutendata_c[1].kitenn, QStringLiteral("P2"));
    EXPECT_EQ(read[1]->sokutendata_c[0].kitenn, QStringLiteral("Q1"));
    EXPECT_EQ(read[1]->kyorihyoudata_c[0].syuutenm, QStringLiteral("K"));
    EXPECT_EQ(read[1]->taisyousuikeirosenmei, QStringLiteral("奥村井筋"));
    EXPECT_EQ(s.edit[12], QStringLiteral("P1"));
    EXPECT_EQ(pack_indexc_edits(s, read), edits);

    // More points than stored items: the missing ones read as empty.
    read[1]->sokutendata_c.resize(2);
    read[1]->sokutendata_c[1].kitenn = QStringLiteral("古い値");
    unpack_indexc_edits(edits, s, read);
    EXPECT_EQ(read[1]->sokutendata_c[0].kitenn, QStringLiteral("Q1"));
    EXPECT_EQ(read[1]->sokutendata_c[1].kitenn, QString());
}

TEST(IndexcEdits, FieldCountStates) {
    std::vector<std::unique_ptr<tsuikeirosendata_c>> routes;
    const QString edits = pack_indexc_edits(indexcScreen(), routes);
    struct Case {
        QString edits;
        QString warning;
    };
    // Drops the closing date with its separator, which leaves 38 of the 39 fields.
    const QString short38 = edits.left(edits.size() - QStringLiteral("2008/03/26#$").size());
    // One field too many gives #8973, whether or not the extra text is closed by a separator, and
    // one too few gives #3121. Both are warnings and not exceptions.
    const Case cases[] = {
        {edits, QString()},
        {edits + QStringLiteral("余分#$"), QStringLiteral("error #8973")},
        {edits + QStringLiteral("余分"), QStringLiteral("error #8973")},
        {short38, QStringLiteral("error #3121")},
    };
    for (const Case& c : cases) {
        tindexc_screen s;
        EXPECT_EQ(unpack_indexc_edits(c.edits, s, routes).warning, c.warning);
        EXPECT_EQ(s.edit[4], QStringLiteral("値4"));  // what was read is kept
    }
    // A field without separator is the one work type.
    tindexc_screen s;
    // Fields 7 and 8 come without an item mark. Each is then taken as a single entry, and the two
    // make up one work type.
    unpack_indexc_edits(QStringLiteral("#$#$#$#$#$#$舗装#$工法#$"), s, routes);
    ASSERT_EQ(s.kousyu.size(), 1u);
    EXPECT_EQ(s.kousyu[0].kousyu, QStringLiteral("舗装"));
    EXPECT_EQ(s.kousyu[0].kouhoukatasiki, QStringLiteral("工法"));
}

TEST(IndexdEdits, AddressesRoutesAndSummary) {
    std::vector<std::unique_ptr<tsuikeirosendata_d>> routes;
    routes.push_back(std::make_unique<tsuikeirosendata_d>());
    routes[0]->taisyousuikeirosencode = QStringLiteral("19303");
    routes[0]->sokutendata_d.resize(2);
    routes[0]->sokutendata_d[1].kitenm = QStringLiteral("008");
    routes[0]->kyorihyoudata_d.resize(1);
    tindexd_screen s;
    s.edit[1] = QStringLiteral("4.0");
    s.edit[33] = QStringLiteral("予備");
    // The address in the middle is empty. It must keep its place in both fields, otherwise C would
    // move up to second.
    s.jyuusyo = {{QStringLiteral("A"), QStringLiteral("a")}, {QString(), QString()}, {QStringLiteral("C"), QStringLiteral("c")}};
    s.fromdate = QDate(2007, 11, 6);
    s.todate = QDate(2008, 2, 26);
    s.memo = {QStringLiteral("本業務は"), QString(), QStringLiteral("行ったものである。")};
    const QString edits = pack_indexd_edits(s, routes);
    EXPECT_EQ(edits_split_fields(edits).size(), 36);
    EXPECT_EQ(fieldsOf(edits, 5), QStringLiteral("A\"!%\"!%C\"!%"));
    EXPECT_EQ(fieldsOf(edits, 8), QStringLiteral("19303\"!%"));
    EXPECT_EQ(fieldsOf(edits, 14), QStringLiteral("\"!%008\"!%"));
    // The summary is the last field and ends its lines with "%&". The empty second line is stored
    // as a mark of its own.
    EXPECT_EQ(fieldsOf(edits, 36), QStringLiteral("本業務は%&%&行ったものである。%&"));

    std::vector<std::unique_ptr<tsuikeirosendata_d>> read;
    read.push_back(std::make_unique<tsuikeirosendata_d>());
    // Two points, as in the packed route. Field 14 starts with an empty item, so "008" goes to the
    // second point.
    read[0]->sokutendata_d.resize(2);
    read[0]->kyorihyoudata_d.resize(1);
    tindexd_screen back;
    EXPECT_TRUE(unpack_indexd_edits(edits, back, read).warning.isEmpty());
    ASSERT_EQ(back.jyuusyo.size(), 3u);
    EXPECT_EQ(back.jyuusyo[1].jyuusyocode, QString());
    EXPECT_EQ(back.jyuusyo[2].jyuusyo, QStringLiteral("c"));
    EXPECT_EQ(back.memo, s.memo);
    EXPECT_EQ(read[0]->sokutendata_d[1].kitenm, QStringLiteral("008"));
    EXPECT_EQ(pack_indexd_edits(back, read), edits);

    // A summary whose last piece has no closing mark still gives that line.
    tindexd_screen tail;
    QStringList f = edits_split_fields(edits);
    // Index 35 is field 36, the summary. join() puts separators between the fields only, so the
    // closing one is added by hand below.
    f[35] = QStringLiteral("一行目%&二行目");
    unpack_indexd_edits(f.join(QStringLiteral("#$")) + QStringLiteral("#$"), tail, read);
    EXPECT_EQ(tail.memo, (QStringList{QStringLiteral("一行目"), QStringLiteral("二行目")}));

    tindexd_screen w;
    // A separator on its own adds an empty 37th field, which is enough for the warning about too
    // many.
    EXPECT_EQ(unpack_indexd_edits(edits + QStringLiteral("#$"), w, read).warning, QStringLiteral("error #8233"));
    // Cut where the summary starts, the string has 35 fields and counts as too short.
    EXPECT_EQ(unpack_indexd_edits(edits.left(edits.lastIndexOf(QStringLiteral("本業務は"))), w, read).warning,
              QStringLiteral("error #3921"));

    // A line containing the line mark would come back as two lines, so packing throws.
    s.memo = {QStringLiteral("途中%&で切れる")};
    EXPECT_THROW(pack_indexd_edits(s, routes), plat::Error);
}

TEST(DrawingEdits, GroupsAndAttachedFiles) {
    tdrawingdata d;
    // An entry lists the longitude first, but the string stores the latitudes in field 16 and the
    // longitudes in field 17.
    d.keidoido = {{QStringLiteral("1384115"), QStringLiteral("0352250")}, {QStringLiteral("1384116"), QStringLiteral("0352251")}};
    d.zahyou = {{QStringLiteral("06"), QStringLiteral("-8298.682"), QStringLiteral("-34857.294")}};
    d.sinkilayer = {{QStringLiteral("L1"), QStringLiteral("概要")}};
    tdrawing_screen s;
    s.edit[1] = QStringLiteral("平面図");
    s.edit[26] = QStringLiteral("3.0");
    QString edits = pack_drawing_edits(s, d);
    // Without attached files the string still ends in "#()0#$", directly behind field 26.
    EXPECT_TRUE(edits.endsWith(QStringLiteral("3.0#$#()0#$")));
    EXPECT_EQ(fieldsOf(edits, 16), QStringLiteral("0352250\"!%0352251\"!%"));
    EXPECT_EQ(fieldsOf(edits, 17), QStringLiteral("1384115\"!%1384116\"!%"));

    s.myrasterlist = {QStringLiteral("/data/図面/平面図.SAF"), QStringLiteral("/data/図面/平面図.TIF")};
    edits = pack_drawing_edits(s, d);
    // With two files the count is 2, and each path is closed by a field separator.
    EXPECT_TRUE(edits.endsWith(QStringLiteral("#()2#$/data/図面/平面図.SAF#$/data/図面/平面図.TIF#$")));
    EXPECT_EQ(drawing_edits_files(edits), s.myrasterlist);

    tdrawingdata back;
    tdrawing_screen bs;
    unpack_drawing_edits(edits, bs, back);
    EXPECT_EQ(bs.myrasterlist, s.myrasterlist);
    ASSERT_EQ(back.keidoidosuu(), 2);
    EXPECT_EQ(back.keidoido[1].keido, QStringLiteral("1384116"));
    EXPECT_EQ(back.zahyou[0].yzahyou, QStringLiteral("-34857.294"));
    EXPECT_EQ(bs.edit[1], QStringLiteral("平面図"));
    // Packing what was read must give the same string, including the file part.
    EXPECT_EQ(pack_drawing_edits(bs, back), edits);
}

TEST(DrawingEdits, EmptyMiddleEntryKeepsTheEntriesAfterIt) {
    tdrawingdata d;
    // The empty pair gives an empty item in both fields. If it were left out, k3 would come back
    // as the second entry.
    d.keidoido = {{QStringLiteral("k1"), QStringLiteral("i1")}, {QString(), QString()}, {QStringLiteral("k3"), QStringLiteral("i3")}};
    d.zahyou = {{}};
    d.sinkilayer = {{QStringLiteral("L1"), QString()}, {QStringLiteral("L2"), QStringLiteral("二")}};
    const QString edits = pack_drawing_edits(tdrawing_screen{}, d);
    tdrawingdata back;
    tdrawing_screen s;
    unpack_drawing_edits(edits, s, back);
    ASSERT_EQ(back.keidoidosuu(), 3);
    EXPECT_EQ(back.keidoido[2].keido, QStringLiteral("k3"));
    EXPECT_EQ(back.sinkilayer[1].gaiyou, QStringLiteral("二"));
    EXPECT_EQ(pack_drawing_edits(s, back), edits);
}

TEST(DrawingEdits, EmptyShortAndLongStrings) {
    tdrawingdata d;
    tdrawing_screen s;
    // A leftover from the drawing shown before. Unpacking an empty string has to clear it.
    s.edit[5] = QStringLiteral("残り");
    unpack_drawing_edits(QString(), s, d);
    EXPECT_EQ(s.edit[5], QString());
    // An empty string still gives one entry in each group, so the screen has something to show.
    EXPECT_EQ(d.keidoidosuu(), 1);
    EXPECT_EQ(d.zahyousuu(), 1);
    EXPECT_EQ(d.sinkilayersuu(), 1);
    EXPECT_TRUE(s.myrasterlist.isEmpty());

    // Without a file list the fields are still read.
    unpack_drawing_edits(QStringLiteral("図面名#$C#$"), s, d);
    EXPECT_EQ(s.edit[2], QStringLiteral("C"));
    EXPECT_TRUE(s.myrasterlist.isEmpty());

    // Many entries and a long remark come back whole.
    tdrawingdata big;
    for (int i = 0; i < 100; ++i) big.keidoido.push_back({QStringLiteral("経度%1").arg(i), QStringLiteral("緯度%1").arg(i)});
    big.zahyou = {{}};
    big.sinkilayer = {{}};
    tdrawing_screen bs;
    // This remark alone has 9000 characters, and with the 100 entries the string goes past 10000.
    // Nothing may be cut at a fixed length on the way there or back.
    bs.edit[24] = QString(9000, QChar(u'長'));
    const QString edits = pack_drawing_edits(bs, big);
    ASSERT_GT(edits.size(), 10000);
    tdrawingdata back;
    tdrawing_screen out;
    unpack_drawing_edits(edits, out, back);
    EXPECT_EQ(out.edit[24].size(), 9000);
    EXPECT_EQ(back.keidoidosuu(), 100);
    EXPECT_EQ(back.keidoido[99].ido, QStringLiteral("緯度99"));
}

TEST(DocumentEdits, PlanAndFacilityLayout) {
    tplandata plan;
    plan.plansubdata.resize(1);
    // Five empty fields for the document, then three per-file fields with one empty item for the
    // one file.
    const QString empty = QStringLiteral("#$#$#$#$#$\"!%#$\"!%#$\"!%#$");
    EXPECT_EQ(pack_plan_edits(tdocument_screen{}, plan), empty);
    tfcltdata fclt;
    fclt.fcltsubdata.resize(1);
    EXPECT_EQ(pack_fclt_edits(tdocument_screen{}, fclt), empty);

    // Fields below the first rule field are stored empty whatever the screen holds.
    tdocument_screen s;
    // Box 1 lies below the first field that plans and facilities store, so its text must not
    // appear in the string.
    s.edit[1] = QStringLiteral("無視");
    s.edit[3] = QStringLiteral("請負者説明文");
    fclt.fcltsubdata.resize(3);
    fclt.fcltsubdata[2].naiyou = QStringLiteral("取り扱い説明書");
    const QString edits = pack_fclt_edits(s, fclt);
    EXPECT_TRUE(edits.startsWith(QStringLiteral("#$#$請負者説明文#$")));
    // The item for the third file comes after two empty ones, which keep its position.
    EXPECT_EQ(fieldsOf(edits, 8), QStringLiteral("\"!%\"!%取り扱い説明書\"!%"));
}

TEST(DocumentEdits, PerFileValuesGoByPosition) {
    tothrsdata doc;
    doc.othrssubdata.resize(3);
    for (int i = 0; i < 3; ++i) {
        doc.othrssubdata[i].filenameXML = QStringLiteral("CHK01_0%1.DOC").arg(i + 1);
        doc.othrssubdata[i].naiyou = QStringLiteral("内容%1").arg(i + 1);
    }
    tdocument_screen s;
    // Field 7 belongs to the document and is stored once, while field 1 has an item for each file.
    s.edit[7] = QStringLiteral("発注者説明文");
    const QString edits = pack_othrs_edits(s, doc);
    EXPECT_EQ(fieldsOf(edits, 1), QStringLiteral("CHK01_01.DOC\"!%CHK01_02.DOC\"!%CHK01_03.DOC\"!%"));

    tothrsdata back;
    // Unpacking goes by position, so the number of files has to be set beforehand.
    back.othrssubdata.resize(3);
    tdocument_screen bs;
    unpack_othrs_edits(edits, bs, back);
    EXPECT_EQ(back.othrssubdata[2].naiyou, QStringLiteral("内容3"));
    EXPECT_EQ(bs.edit[1], QStringLiteral("CHK01_01.DOC"));  // file 1 shown
    EXPECT_EQ(bs.edit[7], QStringLiteral("発注者説明文"));
    EXPECT_EQ(pack_othrs_edits(bs, back), edits);

    // A report keeps one entry per linked file, the PDF included.
    treportdata rep;
    rep.reportsubdata.resize(3);
    rep.reportsubdata[1].softmei = QStringLiteral("Microsoft_Word_2007");
    const QString r = pack_report_edits(tdocument_screen{}, rep);
    EXPECT_EQ(edits_split_fields(r).size(), 9);
    // Three files give three items, and the value of the second stays second. This function does
    // not shift the entries to allow for the PDF.
    EXPECT_EQ(fieldsOf(r, 7), QStringLiteral("\"!%Microsoft_Word_2007\"!%\"!%"));

    // Fewer entries than files leave the rest empty.
    tothrsdata more;
    more.othrssubdata.resize(4);
    // Three items for four files: the fourth entry is emptied, and the old text must not survive.
    more.othrssubdata[3].naiyou = QStringLiteral("古い値");
    unpack_othrs_edits(edits, bs, more);
    EXPECT_EQ(more.othrssubdata[3].naiyou, QString());
}

TEST(DocumentEdits, MeetingDates) {
    tmeetdata doc;
    doc.meetsubdata.resize(1);
    tdocument_screen s;
    s.edit[1] = QStringLiteral("3");  // the serial number box is never stored
    s.edit[4] = QStringLiteral("通知");
    s.hakkoudate = QDate(2007, 6, 9);
    s.jyuridate = QDate(2007, 6, 20);
    // The date is set but kanryou_entered is still false, so the first string must end in "0#"
    // without it.
    s.kanryoudate = QDate(2007, 6, 30);
    QString edits = pack_meet_edits(s, doc);
    EXPECT_EQ(edits_split_fields(edits).size(), 18);
    EXPECT_TRUE(edits.startsWith(QStringLiteral("#$#$#$通知#$")));
    EXPECT_TRUE(edits.endsWith(QStringLiteral("2007/06/09#$2007/06/20#$0##$")));
    s.kanryou_entered = true;
    edits = pack_meet_edits(s, doc);
    EXPECT_TRUE(edits.endsWith(QStringLiteral("#$1#2007/06/30#$")));

    // stored is the text of field 18, and repacked is what packing writes for it after it has been
    // read.
    struct Case {
        QString stored;
        bool entered;
        QDate date;
        QString repacked;
    };
    // Cuts off just before the flag of field 18, so each case can put its own text there.
    const QString head = edits.left(edits.indexOf(QStringLiteral("1#2007")));
    // "0#2007/06/30" counts as not entered, and the date is dropped when it is packed again. A
    // bare date without a flag counts as entered and is written back with "1#" in front.
    const Case cases[] = {
        {QStringLiteral("0#"), false, {}, QStringLiteral("0#")},
        {QStringLiteral("0#2007/06/30"), false, {}, QStringLiteral("0#")},
        {QStringLiteral("1#2007/07/01"), true, QDate(2007, 7, 1), QStringLiteral("1#2007/07/01")},
        {QStringLiteral("2007/07/02"), true, QDate(2007, 7, 2), QStringLiteral("1#2007/07/02")},
    };
    for (const Case& c : cases) {
        tdocument_screen b;
        unpack_meet_edits(head + c.stored + QStringLiteral("#$"), b, doc);
        EXPECT_EQ(b.kanryou_entered, c.entered) << c.stored.toStdString();
        // Without a completion date nothing is said about what kanryoudate holds, so it is
        // compared for entered dates only.
        if (c.entered) {
            EXPECT_EQ(b.kanryoudate, c.date);
        }
        EXPECT_EQ(b.hakkoudate, QDate(2007, 6, 9));
        EXPECT_TRUE(pack_meet_edits(b, doc).endsWith(c.repacked + QStringLiteral("#$")));
    }

    tdocument_screen fresh;
    fresh.edit[4] = QStringLiteral("前の値");
    const testsupport::Today today;
    // An empty string clears the boxes, sets the dates to today and leaves the completion date
    // off, without an exception.
    unpack_meet_edits(QString(), fresh, doc);
    EXPECT_EQ(fresh.edit[4], QString());
    EXPECT_TRUE(today.is(fresh.hakkoudate));
    EXPECT_FALSE(fresh.kanryou_entered);

    tdocument_screen bad;
    // The first date is replaced by text that is not in the stored form. At this level that
    // throws; tdocument_model::load() returns a warning for an unreadable date and shows today.
    EXPECT_THROW(unpack_meet_edits(head.left(head.indexOf(QStringLiteral("2007/06/09"))) +
                                       QStringLiteral("６月９日#$2007/06/20#$0#$"),
                                   bad, doc),
                 plat::Error);
}
