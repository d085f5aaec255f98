/*
 * Fills a delivery record set with fixed sample values, either for construction or for design
 * work. For most sections a screen structure is filled first, then packed together with its record
 * or route list into the stored edits, so files and routes have to be in place before the pack
 * call. Small helpers build the routes, drawings, file lists and meetings, and the two fill
 * functions clear the record set and then append to it. Files are named by path text alone; none
 * is opened or created here.
 */
#include "entry/deliveryfixture.h"

#include "entry/editscodec.h"

using namespace t4;

namespace entryfixture {

namespace {

// Ends in a slash, so file names are appended to it directly.
const QString kBase = QStringLiteral("/home/genba/テッセル電子納品4データ/取り込みファイルズ/");

// Builds a route with the given numbers of points and markers; zero leaves that list empty. The
// caller owns the result and moves it into the record set.
std::unique_ptr<tsuikeirosendata_c> route_c(const QString& name, int points, int markers) {
    auto r = std::make_unique<tsuikeirosendata_c>();
    r->taisyousuikeirosenmei = name;
    r->gendoukyuudoukubun = QStringLiteral("1");
    r->taisyoukasencode = QStringLiteral("8606040001");
    r->sayuu = QStringLiteral("10");
    // Point numbers are padded to four digits: two points give "0001" and "0002".
    for (int i = 1; i <= points; ++i)
        r->sokutendata_c.push_back({QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0')),
                                    QStringLiteral("008"), QStringLiteral("0018"), {}});
    // The number is appended without padding, so the first marker is "031". Three characters hold
    // as long as there are at most 9 markers.
    for (int i = 1; i <= markers; ++i)
        r->kyorihyoudata_c.push_back(
            {QStringLiteral("03%1").arg(i), QStringLiteral("045"), QStringLiteral("036"),
             QStringLiteral("067")});
    return r;
}

// Adds drawing n to the list that mode selects. The last three parameters set how many positions
// and layers it has and which files are attached, so callers can vary the length of each group.
void add_drawing(tdeliveryrecords& r, int mode, int n, const QString& name, int latlongs,
                 int layers, const QStringList& attachments) {
    tdrawingdata d;
    tdrawing_screen s;
    // Slots are filled by index and those not named here keep their initial value, so tests meet
    // both filled and untouched slots.
    s.edit[1] = name;
    s.edit[2] = mode == kDrawingList ? QStringLiteral("D") : QStringLiteral("C");
    s.edit[3] = QStringLiteral("0");
    s.edit[4] = QStringLiteral("PL");
    // The same number is stored in two forms: for n = 2 this slot holds "002" and slot 10 holds
    // "2".
    s.edit[5] = QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
    s.edit[6] = QStringLiteral("Z");
    s.edit[7] = QStringLiteral("○○建設コンサルタント株式会社");
    s.edit[8] = QStringLiteral("○○CADVer1.0");
    s.edit[9] = QStringLiteral("1:10000");
    s.edit[10] = QString::number(n);
    s.edit[11] = QStringLiteral("001");
    s.edit[12] = QStringLiteral("ROAD01");
    s.edit[15] = QStringLiteral("01");
    s.edit[23] = QStringLiteral("受注者の説明：～①㈱");  // CP932-only characters
    s.edit[26] = QStringLiteral("3.0");
    // One digit is appended per position, so i = 0 gives "1384110" and "0352250". The
    // seven-character width holds for up to ten positions.
    for (int i = 0; i < latlongs; ++i)
        d.keidoido.push_back({QStringLiteral("138411%1").arg(i), QStringLiteral("035225%1").arg(i)});
    d.zahyou.push_back({QStringLiteral("06"), QStringLiteral("-8298.682"), QStringLiteral("-34857.294")});
    for (int i = 0; i < layers; ++i)
        d.sinkilayer.push_back({QStringLiteral("L%1").arg(i), QStringLiteral("追加レイヤ%1").arg(i)});
    s.myrasterlist = attachments;
    // set_drawingdata() has no parameter for the list, so the mode is passed through the record
    // set itself. The former value is put back afterwards so that adding a drawing does not change
    // which list the caller has selected.
    const int saved = r.drawing_list_mode;
    r.drawing_list_mode = mode;
    r.set_drawingdata(n, kBase + name + QStringLiteral(".P21"), pack_drawing_edits(s, d));
    r.drawing_list_mode = saved;
}

// Makes count file entries for any of the sub-record types, numbered from 1: stem "A" gives
// "A_1.docx" and "A_2.docx". The first entry differs from the rest in its software name and is the
// one that receives cells.
template <class Sub>
std::vector<Sub> files(const QString& stem, int count, const QString& cells = {}) {
    std::vector<Sub> out;
    for (int i = 1; i <= count; ++i) {
        Sub s;
        s.filename = kBase + stem + QStringLiteral("_%1.docx").arg(i);
        s.nihongomei = stem + QStringLiteral("（%1）").arg(i);
        s.softmei = i == 1 ? QStringLiteral("Microsoft_Word_2007") : QStringLiteral("Microsoft_Excel_2007");
        // The member is tested at compile time, so types without naiyou can use this template too.
        // The test works because s has a type that depends on the template parameter.
        if constexpr (requires { s.naiyou; }) s.naiyou = QStringLiteral("○○○に関する事項 %1").arg(i);
        s.cells = i == 1 ? cells : QString();
        out.push_back(s);
    }
    return out;
}

// order is stored as a value of its own and need not match the position in the list: the first
// meeting added below has order 2.
void add_meet(tdeliveryrecords& r, const QString& name, int order, int nfiles) {
    auto d = std::make_unique<tmeetdata>();
    d->meetname = name;
    d->order = order;
    d->meetsubdata = files<tmeetsubdata>(name, nfiles, QStringLiteral("セル情報"));
    tdocument_screen s;
    s.edit[4] = QStringLiteral("通知");
    s.edit[5] = QStringLiteral("品質管理");
    s.edit[11] = QStringLiteral("発注者");
    s.edit[15] = QStringLiteral("請負者:現場代理人");
    s.hakkoudate = QDate(2007, 6, 9);
    s.jyuridate = QDate(2007, 6, 20);
    // The meeting with order 2 is marked as not entered although its date is set below, so the
    // flag and the date can disagree in the data.
    s.kanryou_entered = order != 2;
    s.kanryoudate = QDate(2007, 6, 30);
    // Packing reads the record through *d, so it has to come before the move on the next line,
    // which leaves d empty.
    d->edits = pack_meet_edits(s, *d);
    r.meet_list.push_back(std::move(d));
}

}  // namespace

// worktype decides just the last section; all the others are filled the same way for any value.
void fill_construction_records(tdeliveryrecords& r, int worktype) {
    // Everything below appends to lists, so the clearing has to come first.
    r.xml_all_data_allclear();

    r.indexc_suikeirosen.push_back(route_c(QStringLiteral("国道○号"), 2, 1));
    r.indexc_suikeirosen.push_back(route_c(QStringLiteral("一般県道日進瀬戸線"), 1, 1));
    r.indexc_suikeirosen.push_back(route_c(QStringLiteral("奥村井筋"), 3, 2));
    tindexc_screen c;
    c.edit[1] = QStringLiteral("2008");
    c.edit[2] = QStringLiteral("200811110123");
    c.edit[3] = QStringLiteral("6.0");
    c.edit[4] = QStringLiteral("国道○号○○舗装修繕工事");
    c.edit[5] = QStringLiteral("道路");
    c.edit[6] = QStringLiteral("土木一式工事");
    c.edit[11] = QStringLiteral("掘削工8500m3、土止め工2800m2、埋戻し工9500m3、路面覆工300m2");
    c.edit[20] = QStringLiteral("1383730");
    c.edit[24] = QStringLiteral("○○トンネル");
    c.edit[25] = QStringLiteral("国土交通省");
    c.edit[29] = QStringLiteral("○○建設株式会社△△組共同企業体（代表：○○建設株式会社）");
    c.edit[32] = QStringLiteral("01");
    c.edit[37] = QStringLiteral("12345678K");
    // The second pair has no second part, which puts a half-filled row into the data.
    c.kousyu = {{QStringLiteral("歩行者系舗装工事"), QStringLiteral("歩行者系舗装工")},
                {QStringLiteral("路盤路床工事"), QString()}};
    c.jyuusyo = {{QStringLiteral("08220"), QStringLiteral("茨城県つくば市○○3丁目○○番地")},
                 {QStringLiteral("33201"), QStringLiteral("岡山県岡山市○○1丁目1番地")}};
    c.fromdate = QDate(2007, 11, 6);
    c.todate = QDate(2008, 3, 26);
    r.indexc_data = std::make_unique<tindexcdata>();
    // The routes are packed along with the screen values, so the three routes above must already
    // be in the list.
    r.indexc_data->edits = pack_indexc_edits(c, r.indexc_suikeirosen);

    r.specfilelist = {kBase + QStringLiteral("特記仕様書.pdf"), kBase + QStringLiteral("数量総括表.xlsx")};
    add_drawing(r, kDrawingsList, 1, QStringLiteral("平面図"), 2, 1,
                {kBase + QStringLiteral("平面図.SAF"), kBase + QStringLiteral("平面図.TIF")});
    add_drawing(r, kDrawingsList, 2, QStringLiteral("縦断図"), 1, 2, {});
    add_drawing(r, kDrawingsList, 3, QStringLiteral("横断図"), 3, 1, {});
    r.drawing_commoninfo[kDrawingsList] = QStringLiteral("001,002,003");
    // A flat list read in pairs of code and name: four strings make two entries, "100" and "600".
    r.drawing_tuikakousyu[kDrawingsList] = {QStringLiteral("100"), QStringLiteral("道路網・路線計画"),
                                            QStringLiteral("600"), QStringLiteral("橋梁")};
    r.drawing_subfolder[kDrawingsList] = {QStringLiteral("ROAD01"), QStringLiteral("○○道路計画1工区")};
    // Numbering starts again at 1, as each mode has its own list.
    add_drawing(r, kDrawingfList, 1, QStringLiteral("完成平面図"), 1, 1, {kBase + QStringLiteral("完成.SAF")});
    add_drawing(r, kDrawingfList, 2, QStringLiteral("完成縦断図"), 2, 3, {});
    r.drawing_commoninfo[kDrawingfList] = QStringLiteral("001");

    add_meet(r, QStringLiteral("第２回打合せ"), 2, 2);
    add_meet(r, QStringLiteral("第３回打合せ"), 3, 1);
    add_meet(r, QStringLiteral("第１回打合せ"), 1, 3);

    for (int i = 1; i <= 2; ++i) {
        auto d = std::make_unique<tplandata>();
        d->planname = QStringLiteral("施工計画書%1").arg(i);
        d->order = i;
        // Plan i gets i files, so the two plans have 1 and 2.
        d->plansubdata = files<tplansubdata>(d->planname, i);
        if (i == 1) {  // the second was never saved from its screen
            tdocument_screen s;
            s.edit[3] = QStringLiteral("請負者の説明");
            d->edits = pack_plan_edits(s, *d);
        }
        r.plan_list.push_back(std::move(d));
    }

    r.othrs_subfoldernames.clear();
    // The slots must exist before they are assigned by index. Index k stands for folder k + 1:
    // index 0 belongs to "ORG001" and index 2 to "ORG003", while index 1 stays empty as a gap
    // between used folders.
    for (int i = 0; i < 999; ++i) r.othrs_subfoldernames << QString();
    r.othrs_subfoldernames[0] = QStringLiteral("段階確認書");
    r.othrs_subfoldernames[2] = QStringLiteral("材料確認書");
    for (int i = 1; i <= 2; ++i) {
        auto d = std::make_unique<tothrsdata>();
        d->othrsname = QStringLiteral("その他資料%1").arg(i);
        d->order = i;
        d->subfoldername = i == 1 ? QStringLiteral("ORG001") : QStringLiteral("ORG003");
        d->othrssubdata = files<tothrssubdata>(d->othrsname, 2);
        // files() returned two entries, so k = 0 and 1 are in range. For i = 2 and k = 1 the name
        // is "CHK02_02.DOC". It is set before packing, which takes the whole record.
        for (int k = 0; k < 2; ++k) d->othrssubdata[k].filenameXML = QStringLiteral("CHK0%1_0%2.DOC").arg(i).arg(k + 1);
        tdocument_screen s;
        s.edit[6] = QStringLiteral("請負者説明文");
        d->edits = pack_othrs_edits(s, *d);
        r.othrs_list.push_back(std::move(d));
    }

    if (worktype == 3) {
        auto d = std::make_unique<tfcltdata>();
        d->fcltname = QStringLiteral("受変電設備図書");
        d->order = 1;
        d->fcltsubdata = files<tfcltsubdata>(d->fcltname, 2);
        tdocument_screen s;
        s.edit[5] = QStringLiteral("予備");
        d->edits = pack_fclt_edits(s, *d);
        r.fclt_list.push_back(std::move(d));
    }
}

void fill_design_records(tdeliveryrecords& r) {
    r.xml_all_data_allclear();

    for (int i = 1; i <= 2; ++i) {
        auto route = std::make_unique<tsuikeirosendata_d>();
        route->taisyousuikeirosencode = QStringLiteral("1930%1").arg(i);
        route->taisyousuikeirosenmei = QStringLiteral("○○川%1").arg(i);
        route->gendoukyuudoukubun = QStringLiteral("0");
        route->taisyoukasencode = QStringLiteral("8606040001");
        route->sayuu = QStringLiteral("02");
        // The first route gets 3 - 1 = 2 points and the second gets 1, with endings counted from
        // "000".
        for (int p = 0; p < 3 - i; ++p)
            route->sokutendata_d.push_back({QStringLiteral("0015"), QStringLiteral("008"),
                                            QStringLiteral("0018"), QStringLiteral("00%1").arg(p)});
        route->kyorihyoudata_d.push_back({QStringLiteral("031"), QString(), QStringLiteral("036"),
                                          QStringLiteral("067")});
        r.indexd_suikeirosen.push_back(std::move(route));
    }
    tindexd_screen s;
    s.edit[1] = QStringLiteral("4.0");
    s.edit[2] = QStringLiteral("3000041690");
    s.edit[3] = QStringLiteral("835070058");
    s.edit[4] = QStringLiteral("○○川流域総合治水計画業務");
    s.edit[7] = QStringLiteral("00");
    s.edit[27] = QStringLiteral("国土交通省○○地方整備局△△工事事務所");
    s.edit[31] = QStringLiteral("0112030、0112031");
    s.edit[32] = QStringLiteral("河川総合開発,パイプライン");
    // The three rows cover a complete address, one without a code and one with a code alone.
    s.jyuusyo = {{QStringLiteral("12204"), QStringLiteral("○○県△△市××町○丁目○○番地")},
                 {QString(), QStringLiteral("住所コードなし")},
                 {QStringLiteral("13101"), QString()}};
    s.fromdate = QDate(2007, 11, 6);
    s.todate = QDate(2008, 2, 26);
    // The middle entry is empty, so the text after it sits at index 2, not 1.
    s.memo = {QStringLiteral("本業務は、○○川を対象として、流域総合治水計画を立案したものである。"),
              QString(), QStringLiteral("被害の実態調査と測量の結果による氾濫解析も行った。")};
    r.indexd_data = std::make_unique<tindexddata>();
    r.indexd_data->edits = pack_indexd_edits(s, r.indexd_suikeirosen);

    for (int i = 1; i <= 3; ++i) {
        auto d = std::make_unique<treportdata>();
        d->reportname = QStringLiteral("報告書%1").arg(i);
        d->order = i;
        d->reportsubdata = files<treportsubdata>(d->reportname, i);
        // Report i has i files, so index 0 exists each time. Its path is replaced by a PDF, which
        // leaves report 1 with the PDF alone and report 3 with the PDF and two .docx files.
        d->reportsubdata[0].filename = kBase + d->reportname + QStringLiteral(".pdf");
        tdocument_screen rs;
        rs.edit[1] = QStringLiteral("報告書(第%1章氾濫解析).DOC").arg(i);
        rs.edit[3] = QStringLiteral("Adobe_Acrobat_8.0");
        rs.edit[4] = QStringLiteral("報告書");
        rs.edit[5] = QStringLiteral("本報告書");
        d->edits = pack_report_edits(rs, *d);
        r.report_list.push_back(std::move(d));
    }

    // Drawing n has n positions, from 1 to 4, and drawing 2 is the one with an attachment.
    for (int n = 1; n <= 4; ++n)
        add_drawing(r, kDrawingList, n, QStringLiteral("設計図%1").arg(n), n, 1,
                    n == 2 ? QStringList{kBase + QStringLiteral("設計図2.SAF")} : QStringList{});
    r.drawing_commoninfo[kDrawingList] = QStringLiteral("001,002");
    r.drawing_tuikakousyu[kDrawingList] = {QStringLiteral("100"), QStringLiteral("道路網・路線計画")};
}

}  // namespace entryfixture
