/*
 * Lays out the records of five XML files as ruled tables on template pages. A prepare function
 * empties the store, makes the first page and calls its set_data function, which runs one
 * tablebuilder over the records: begin_block, heading, firstrow, further rows, close_block, and
 * finish once at the end. currentymm is the top of the row being written, and every row method
 * moves it down before drawing. Texts and rules are copies of prototypes standing on page 1, so
 * that page has to keep its template elements in place until finish hides them. When the page
 * limit is reached, full_ turns the remaining drawing calls into no-ops.
 */
#include "views/tableview.h"

#include "common/userdialogs.h"
#include "pageengine/pagetext.h"
#include "platform/pathutil.h"
#include "views/templatepage.h"
#include "views/viewercommon.h"
#include "views/xmlframe.h"

#include <algorithm>
#include <cmath>

namespace viewer {

namespace {
// Slack in mm for comparing heights: currentymm is a running sum of row heights, and rounding must
// not push a row that ends exactly on the limit to the next page.
constexpr double kEps = 1e-6;
}

// The initialisers are positional, so their order has to follow the fields of tableviewspec. OTHRS
// has no fixed heading because its headings carry the subfolder name and are put together for each
// record.
tableviewspec table_view_spec(tablekind kind) {
    switch (kind) {
    case tablekind::fclt:
        return {QStringLiteral("A4縦-fclt_P1.XML.dvrt"), QStringLiteral("A4縦-fclt_P2.XML.dvrt"),
                QStringLiteral("FACILITY.XML関係データ"), QStringLiteral("【設備図書情報】"), 4, 10, 68};
    case tablekind::othrs:
        return {QStringLiteral("A4縦-othrs_P1.XML.dvrt"), QStringLiteral("A4縦-othrs_P2.XML.dvrt"),
                QStringLiteral("OTHRS.XML関係データ"), QString(), 6, 7, 68};
    case tablekind::plan:
        return {QStringLiteral("A4縦-plan_P1.XML.dvrt"), QStringLiteral("A4縦-plan_P2.XML.dvrt"),
                QStringLiteral("PLAN.XML関係データ"), QStringLiteral("【施工計画書情報】"), 5, 10, 68};
    case tablekind::meet:
        return {QStringLiteral("A4縦-MEET_P1.XML.dvrt"), QStringLiteral("A4縦-MEET_P2.XML.dvrt"),
                QStringLiteral("MEET.XML関係データ"), QStringLiteral("【打合せ簿情報】"), 4, 17, 68};
    case tablekind::report:
        return {QStringLiteral("A4縦-REPORT_P1.XML.dvrt"), QStringLiteral("A4縦-REPORT_P2.XML.dvrt"),
                QStringLiteral("REPORT.XML関係データ"), QStringLiteral("【報告書ファイル情報】"), 3, 12, 70};
    }
    return {};
}

tablebuilder::tablebuilder(pe::Engine& engine, const QString& templatefolder, const tableviewspec& spec)
    : engine_(engine), folder_(templatefolder), spec_(spec) {}

// full_ is set before the message appears and is tested first, so one builder reports the page
// limit only once. The first template is used only while no page is current; later pages take the
// other one.
bool tablebuilder::make_newpage() {
    if (full_) return false;
    pe::PageStore& st = engine_.store;
    if (st.currentpage + 1 > pe::kMaxPages) {
        full_ = true;
        t4::program_dialogs().information(QStringLiteral("頁数が上限（%1頁）に達しましたので、それ以降のデータは表示しません。").arg(pe::kMaxPages));
        return false;
    }
    new_template_page(engine_, plat::joinPath(folder_, st.currentpage == 0 ? spec_.firsttemplate : spec_.nexttemplate));
    return true;
}

// Takes the larger of the template's linear estimate and the caller's exact row count. With a = 4,
// b = 10, n = 2 and rows = 20 the estimate is max(18, 20) = 20 rows. A block that ends exactly on
// the limit still fits.
bool tablebuilder::is_pagechange_necessary(int n, int rows) const {
    const int estimate = std::max(spec_.a * n + spec_.b, rows);
    return currentymm + estimate * kTableRowMm > kTableLimitMm + kEps;
}

// Starts the bookkeeping of one block, on a new page if flagview asks for it or the block does not
// fit. False means that the page limit is reached and the caller must skip the record. inblock_
// stays false until firstrow, so the heading cannot trigger a split.
bool tablebuilder::begin_block(bool flagview, int n, int rows, int separator) {
    if (full_) return false;
    const pe::PageStore& st = engine_.store;
    // On an untouched page a new one would offer no more room. A block taller than a whole page
    // therefore starts here and is split by nextrow, where a page change would leave an empty
    // sheet behind.
    const bool fresh = st.pagecount > 0 && currentymm <= kTableTopMm + kEps;
    if (flagview || st.pagecount == 0 || (!fresh && is_pagechange_necessary(n, rows))) {
        currentymm = kTableTopMm;
        if (!make_newpage()) return false;
    }
    // -1 means that no top edge is known yet; close_block and nextrow draw the separator only once
    // grouptop_ has been set.
    blocktop_ = grouptop_ = -1;
    marknext_ = false;
    separator_ = separator;
    return true;
}

// Moves to the next row and splits the block when that row would cross the limit. Two row heights
// are tested because the new row starts one below currentymm and ends two below. With rows of,
// say, 5 mm and a limit of 280, a row begun from 270 ends at 280 and stays, while one begun from
// 275 would end at 285 and moves overleaf.
void tablebuilder::nextrow() {
    if (inblock_ && !full_ && currentymm + 2 * kTableRowMm > kTableLimitMm + kEps) {
        // The block is taller than the room left on a page: close this part, go on overleaf.
        advance();
        // The verticals have to be drawn before make_newpage, since copyLine always writes to the
        // current page.
        addyokosen1();
        for (int k = 1; k <= 3; ++k) addtatesen(k, blocktop_, currentymm);
        if (grouptop_ >= 0 && separator_ > 0) addtatesen(separator_, grouptop_, currentymm);
        currentymm = kTableTopMm;
        // If no page is left, full_ is now set and later copies do nothing, so the stale tops do
        // no harm.
        if (!make_newpage()) return;
        advance();
        addyokosen1();
        // The part overleaf gets its own top edge, and an open group restarts there too. Otherwise
        // the verticals drawn at the end would begin at a height that belongs to the previous
        // page.
        blocktop_ = currentymm;
        if (grouptop_ >= 0) grouptop_ = currentymm;
        return;
    }
    advance();
}

// Copies text number no of a layer on page 1 to layer target of the current page, at the height of
// the current row. A missing prototype, page or text list makes the call do nothing. With activate
// false the copy keeps the active state it took from the prototype, so all copying must be over
// before finish switches the prototypes off.
void tablebuilder::copyMoji(int layer, int no, int target, const QString& text, bool activate) {
    if (full_) return;
    pe::PageStore& st = engine_.store;
    const pe::tmoji* proto = moji_at(st, 1, layer, no);
    pe::Page* page = st.current();
    if (!proto || !page || !page->moji) return;
    pe::tmoji copy;
    // On page 1 the prototype can sit in the very list that append() extends, so it is copied
    // first and not read again afterwards.
    pe::copy_moji(*proto, copy);
    pe::tmoji* m = page->moji->ll(target).append();
    if (!m) return;
    copy.text = pe::neutralise_pagetext_value(text);
    copy.topmm = currentymm + 0.4;
    if (activate) copy.active = true;
    *m = copy;
}

// Copies rule number no from layer 7 of page 1. NAN for x1 keeps the start x of the prototype,
// width 0 keeps its width, and the end x always stays that of the prototype. Equal y values give a
// horizontal rule, different ones a vertical.
void tablebuilder::copyLine(int no, double x1, double y1, double y2, bool activate, double width) {
    if (full_) return;
    pe::PageStore& st = engine_.store;
    const pe::tline* proto = line_at(st, 1, 7, no);
    pe::Page* page = st.current();
    if (!proto || !page || !page->line) return;
    pe::tline copy;
    pe::copy_line(*proto, copy);
    pe::tline* l = page->line->ll(7).append();
    if (!l) return;
    if (!std::isnan(x1)) copy.startxmm = x1;
    copy.startymm = y1;
    copy.endymm = y2;
    if (activate) copy.active = true;
    if (width > 0) copy.width = width;
    *l = copy;
}

// Each of these binds a column to a prototype: source layer, number on page 1, target layer. Most
// of those that write to layer 8 still take their prototype from layer 7, so the numbers refer to
// the template and must change together with it.
void tablebuilder::addmoji70(const QString& s) { copyMoji(7, 2, 7, s, false); }
void tablebuilder::addmoji71(const QString& s) { copyMoji(7, 3, 7, s, false); }
void tablebuilder::addmoji72(const QString& s) { copyMoji(7, 5, 7, s, true); }
void tablebuilder::addmoji73(const QString& s) { copyMoji(7, 6, 7, s, true); }
void tablebuilder::addmoji74(const QString& s) { copyMoji(7, 7, 7, s, true); }
void tablebuilder::addmoji75(const QString& s) { copyMoji(7, 4, 7, s, true); }
void tablebuilder::addmoji81(const QString& s) { copyMoji(8, 2, 8, s, false); }
void tablebuilder::addmoji82(const QString& s) { copyMoji(7, 8, 8, s, true); }
void tablebuilder::addmoji83(const QString& s) { copyMoji(7, 9, 8, s, true); }
void tablebuilder::addmoji84(const QString& s) { copyMoji(7, 10, 8, s, true); }
void tablebuilder::addmoji85(const QString& s) { copyMoji(7, 11, 8, s, true); }
void tablebuilder::addmoji86(const QString& s) { copyMoji(7, 12, 8, s, true); }
void tablebuilder::addmoji87(const QString& s) { copyMoji(7, 13, 8, s, true); }

// Rules at the top of the current row: the first is drawn at the edges of a block, the second
// between rows, and the third starts at the second column so that the group label to its left is
// not crossed.
void tablebuilder::addyokosen1() { copyLine(1, NAN, currentymm, currentymm, false, 0); }
void tablebuilder::addyokosen2() { copyLine(5, NAN, currentymm, currentymm, false, 0); }
void tablebuilder::addyokosen3() { copyLine(5, kSecondColumnMm, currentymm, currentymm, false, 0); }

// Maps a vertical's number to its prototype: 1 to 3 are the ones drawn over the full height of
// each block, and 4 to 9 use prototypes 7 to 12, so k = 6 copies rule 9. 10 copies rule 9 as well,
// but 0.1 wide. Other numbers draw nothing.
void tablebuilder::addtatesen(int k, double fromy, double toy) {
    switch (k) {
    case 1: copyLine(3, NAN, fromy, toy, false, 0); break;
    case 2: copyLine(4, NAN, fromy, toy, false, 0); break;
    case 3: copyLine(2, NAN, fromy, toy, true, 0); break;
    case 10: copyLine(9, NAN, fromy, toy, true, 0.1); break;
    default:
        if (k >= 4 && k <= 9) copyLine(k + 3, NAN, fromy, toy, true, 0);
        break;
    }
}

// Uses advance and not nextrow: begin_block has already dealt with the room, and the heading
// stands above the frame.
void tablebuilder::heading(const QString& s) {
    advance();
    addmoji70(s);
}

// Opens the frame: from here on nextrow may split the block, and blocktop_ marks where its
// verticals begin.
void tablebuilder::firstrow(const QString& label, const QString& value) {
    advance();
    inblock_ = true;
    blocktop_ = currentymm;
    addyokosen1();
    addmoji71(label);
    addmoji81(value);
}

void tablebuilder::plainrow(const QString& label, const QString& value) {
    nextrow();
    addyokosen2();
    addmoji71(label);
    addmoji81(value);
}

// Always takes two rows, even when the value fits on one line, because the row counts below rely
// on it. value(0) yields an empty string for an empty list. The second line goes through nextrow
// as well and may land on the next page.
void tablebuilder::wrappedValue(void (tablebuilder::*op)(const QString&), const QString& value) {
    QStringList lines;
    wrap_text_to_lines(value, 2, spec_.wrapwidth, lines);
    (this->*op)(lines.value(0));
    nextrow();
    if (lines.size() > 1) (this->*op)(lines[1]);
}

// First row of a group, with the label in the left column. The group top is taken after nextrow,
// so that it is the row's real position even if the page has just changed. Without a preceding
// mark_group_top the old top stays.
void tablebuilder::groupfirst(const QString& grouplabel, const QString& item, const QString& value, bool wrapped) {
    nextrow();
    if (marknext_) grouptop_ = currentymm;
    marknext_ = false;
    addyokosen2();
    addmoji71(grouplabel);
    addmoji75(item);
    if (wrapped)
        wrappedValue(&tablebuilder::addmoji87, value);
    else
        addmoji87(value);
}

void tablebuilder::grouprow(const QString& item, const QString& value, bool wrapped) {
    nextrow();
    addyokosen3();
    addmoji75(item);
    if (wrapped)
        wrappedValue(&tablebuilder::addmoji87, value);
    else
        addmoji87(value);
}

// Closes the frame one row further down. A plain advance is enough, because nextrow has kept the
// space below the last row within the limit. The tops are reset so that no later rule starts from
// this block.
void tablebuilder::close_block() {
    advance();
    addyokosen1();
    for (int k = 1; k <= 3; ++k) addtatesen(k, blocktop_, currentymm);
    if (separator_ > 0 && grouptop_ >= 0) addtatesen(separator_, grouptop_, currentymm);
    inblock_ = false;
    blocktop_ = grouptop_ = -1;
}

// Call once after the last block: the "(page/total)" text needs the final page count, and the
// prototypes on page 1 are hidden here.
void tablebuilder::finish(const QString& projectname) {
    pe::PageStore& st = engine_.store;
    for (int p = 1; p <= st.pagecount; ++p) {
        set_moji_text(st, p, 7, 1, spec_.title);
        set_moji_text(st, p, 8, 1, projectname);
        set_moji_text(st, p, 9, 1, QStringLiteral("(%1/%2)").arg(p).arg(st.pagecount));
        if (p >= 2)
            if (pe::tline* l = line_at(st, p, 7, 1)) {
                l->active = true;
                l->color = kNearWhite;
            }
    }
    if (st.pagecount < 1) return;
    // Copies are appended behind the template's own elements, so these numbers still address the
    // prototypes. Text 1 is left out because it holds the title.
    for (int n = 2; n <= 13; ++n)
        if (pe::tmoji* m = moji_at(st, 1, 7, n)) m->active = false;
    for (int n = 1; n <= 12; ++n)
        if (pe::tline* l = line_at(st, 1, 7, n)) l->active = false;
    // Has to follow the loop above, which has just switched rule 6 off.
    if (pe::tline* l = line_at(st, 1, 7, 6)) {
        l->active = true;
        l->color = kNearWhite;
    }
}

// Exact rows of a block, to be kept in step with the calls that write it. For FACILITY and PLAN
// the fixed 10 are heading, serial number, name, three notes of two rows each and the closing row;
// each file adds 3 single rows and one of two. Two files give 5 * 2 + 10 = 20.
int fclt_block_rows(int n) { return 5 * n + 10; }
int othrs_block_rows(int n) { return 5 * n + 9; }
// Fixed part: heading, four rows down to the control class, two for related material, author and
// recipient, the date row, six for the notes and the closing row, 17 in all.
int meet_block_rows(int n) { return 4 * n + 17; }
// Fixed part: heading, seven rows of report data, two notes of two rows each and the closing row,
// 13 in all. Two files give 3 * 2 + 13 = 19.
int report_block_rows(int n) { return 3 * n + 13; }

namespace {

// The first page is made by a temporary builder, and fill then works with a builder of its own on
// the same store. The page therefore exists even without records, and finish can still put title
// and project name on it. The result is always true.
template <class Fill>
bool prepareView(pe::Engine& engine, const QString& folder, tablekind kind, Fill fill) {
    pe::PageStore& st = engine.store;
    st.clearbyougayouso();
    st.currentpage = st.pagecount = 0;
    tablebuilder(engine, folder, table_view_spec(kind)).make_newpage();
    fill();
    return true;
}

// Closing notes of the FACILITY, PLAN, OTHRS and MEET blocks.
void notesRows(tablebuilder& b, const QString& ukeoi, const QString& hattyuu, const QString& yobi) {
    b.mark_group_top();
    b.groupfirst(QStringLiteral("その他"), QStringLiteral("請負者説明文"), ukeoi, true);
    b.grouprow(QStringLiteral("発注者説明文"), hattyuu, true);
    b.grouprow(QStringLiteral("予備"), yobi, true);
}

struct fcltplanlabels {
    QString name, file, japanese, software;
};

// Shared by FACILITY and PLAN, which differ only in heading and labels. Any row added or removed
// here also changes fclt_block_rows.
void fcltPlanBlock(tablebuilder& b, bool flagview, const tableviewspec& spec, const fcltplanlabels& labels,
                   const QString& serialno, const QString& name, const std::vector<torignal>& files,
                   const QString& ukeoi, const QString& hattyuu, const QString& yobi) {
    const int n = static_cast<int>(files.size());
    if (!b.begin_block(flagview, n, fclt_block_rows(n))) return;
    b.heading(spec.heading);
    b.firstrow(QStringLiteral("シリアル番号"), serialno);
    b.plainrow(labels.name, name);
    for (const torignal& e : files) {
        b.mark_group_top();
        b.groupfirst(QStringLiteral("オリジナルファイル情報"), labels.file, e.originalfilemei);
        b.grouprow(labels.japanese, e.originalfilenihongomei);
        b.grouprow(labels.software, e.originalfilesakuseisoftversionjyouhou);
        b.grouprow(QStringLiteral("オリジナルファイル内容"), e.originalfilenaiyou, true);
    }
    notesRows(b, ukeoi, hattyuu, yobi);
    b.close_block();
}

}  // namespace

void set_data_for_fclt(pe::Engine& engine, const QString& templatefolder, const txmlfcltfunc& d,
                       const QString& projectname, bool flagview) {
    const tableviewspec spec = table_view_spec(tablekind::fclt);
    tablebuilder b(engine, templatefolder, spec);
    const fcltplanlabels labels{QStringLiteral("設備図書名称"), QStringLiteral("設備図書オリジナルファイル名"),
                                QStringLiteral("設備図書オリジナルファイル日本語名"),
                                QStringLiteral("設備図書オリジナルファイル作成ソフトエェアバージョン情報")};
    for (const txmlfcltdata& r : d.data)
        fcltPlanBlock(b, flagview, spec, labels, r.serialno, r.setubitosyomeisyou, r.fcltorignal, r.ukeoisyasetumeibun,
                      r.hattyuusyasetumeibun, r.yobi);
    b.finish(projectname);
}

bool prepare_fclt(pe::Engine& engine, const QString& templatefolder, const txmlfcltfunc& d, const QString& projectname) {
    return prepareView(engine, templatefolder, tablekind::fclt,
                       [&] { set_data_for_fclt(engine, templatefolder, d, projectname, false); });
}

void set_data_for_plan(pe::Engine& engine, const QString& templatefolder, const txmlplanfunc& d,
                       const QString& projectname, bool flagview) {
    const tableviewspec spec = table_view_spec(tablekind::plan);
    tablebuilder b(engine, templatefolder, spec);
    const fcltplanlabels labels{QStringLiteral("施工計画書名称"), QStringLiteral("施工計画書オリジナルファイル名"),
                                QStringLiteral("施工計画書オリジナルファイル日本語名"),
                                QStringLiteral("施工計画書オリジナルファイル作成ソフトエェアバージョン情報")};
    for (const txmlplandata& r : d.data)
        fcltPlanBlock(b, flagview, spec, labels, r.serialno, r.sekoukeikakusyomeisyou, r.planorignal,
                      r.ukeoisyasetumeibun, r.hattyuusyasetumeibun, r.yobi);
    b.finish(projectname);
}

bool prepare_plan(pe::Engine& engine, const QString& templatefolder, const txmlplanfunc& d, const QString& projectname) {
    return prepareView(engine, templatefolder, tablekind::plan,
                       [&] { set_data_for_plan(engine, templatefolder, d, projectname, false); });
}

void set_data_for_othrs(pe::Engine& engine, const QString& templatefolder, const txmlothrsfunc& d,
                        const QString& projectname, bool flagview) {
    tablebuilder b(engine, templatefolder, table_view_spec(tablekind::othrs));
    // Only neighbouring records are compared: a subfolder that comes back after another one gets
    // its block again, and leading records with an empty name get none.
    QString shown;  // the last subfolder shown
    for (size_t i = 0; i < d.data.size(); ++i) {
        const txmlothrsdata& r = d.data[i];
        const int n = static_cast<int>(r.othrsorignal.size());
        if (r.subfoldermei != shown) {
            shown = r.subfoldermei;
            // A new page when the estimate of the record's own block does not fit; the four rows
            // of the subfolder block always do then.
            if (b.begin_block(flagview, n, 4, 0)) {
                b.heading(QStringLiteral("【サブフォルダ情報】"));
                b.firstrow(QStringLiteral("その他ｻﾌﾞﾌｫﾙﾀﾞ名"), r.subfoldermei);
                b.plainrow(QStringLiteral("その他ｻﾌﾞﾌｫﾙﾀﾞ日本語名"), r.subfoldernihongomei);
                b.close_block();
            }
        }
        // With flagview the first record stays on the page of its subfolder block, while each
        // later one starts a page of its own.
        if (!b.begin_block(flagview && i > 0, n, othrs_block_rows(n))) continue;
        b.heading(QStringLiteral("【%1に属するその他資料情報】").arg(shown));
        b.firstrow(QStringLiteral("資料名"), r.siryoumei);
        for (const tothrsorignal& e : r.othrsorignal) {
            b.mark_group_top();
            b.groupfirst(QStringLiteral("オリジナルファイル情報"), QStringLiteral("シリアル番号"), e.serialno);
            b.grouprow(QStringLiteral("オリジナルファイル名"), e.originalfilemei);
            b.grouprow(QStringLiteral("オリジナルファイル日本語名"), e.originalfilenihongomei);
            b.grouprow(QStringLiteral("その他資料オリジナルファイル作成ソフトエェアバージョン情報"),
                       e.originalfilesakuseisoftversionjyouhou);
            b.grouprow(QStringLiteral("オリジナルファイル内容"), e.originalfilenaiyou);
        }
        notesRows(b, r.ukeoisyasetumeibun, r.hattyuusyasetumeibun, r.yobi);
        b.close_block();
    }
    b.finish(projectname);
}

bool prepare_othrs(pe::Engine& engine, const QString& templatefolder, const txmlothrsfunc& d, const QString& projectname) {
    return prepareView(engine, templatefolder, tablekind::othrs,
                       [&] { set_data_for_othrs(engine, templatefolder, d, projectname, false); });
}

void set_data_for_meet(pe::Engine& engine, const QString& templatefolder, const txmlmeetfunc& d,
                       const QString& projectname, bool flagview) {
    const tableviewspec spec = table_view_spec(tablekind::meet);
    tablebuilder b(engine, templatefolder, spec);
    const QString none = QStringLiteral(" - ");
    for (const txmlmeetdata& r : d.data) {
        const int n = static_cast<int>(r.meetorignal.size());
        if (!b.begin_block(flagview, n, meet_block_rows(n))) continue;
        b.heading(spec.heading);
        QString serial = r.serialno;
        serial += r.jyouiutiawaseboserialbangou.isEmpty()
                      ? QStringLiteral(" (上位打合せ簿シリアル番号：なし)")
                      : QStringLiteral(" (上位打合せ簿シリアル番号=%1)").arg(r.jyouiutiawaseboserialbangou);
        serial += r.kaiutiawaseboserialbangou.isEmpty()
                      ? QStringLiteral(" (下位打合せ簿シリアル番号：なし)")
                      : QStringLiteral(" (下位打合せ簿シリアル番号=%1)").arg(r.kaiutiawaseboserialbangou);
        b.firstrow(QStringLiteral("シリアル番号"), serial);
        b.plainrow(QStringLiteral("打合せ簿種類"), r.utiawasebosyurui);
        b.plainrow(QStringLiteral("打合せ簿名称"), r.utiawasebomeisyou);
        b.plainrow(QStringLiteral("管理区分"), r.kanrikubun);
        // No mark_group_top comes before this, so the group top stays unset and the divider of
        // these two rows has to be drawn by hand.
        b.groupfirst(QStringLiteral("関連資料"), QStringLiteral("図面ファイル名"), r.zumenfilemei.isEmpty() ? none : r.zumenfilemei);
        b.grouprow(QStringLiteral("図面番号"), r.zumenserialbangou.isEmpty() ? none : r.zumenserialbangou);
        // currentymm is the top of the second row here, so the rule runs from one row above to one
        // row below it and covers both.
        b.addtatesen(6, b.currentymm - kTableRowMm, b.currentymm + kTableRowMm);
        b.plainrow(QStringLiteral("作成者"), r.sakuseisya);
        b.plainrow(QStringLiteral("提出先"), r.teisyutusaki);
        // Three label and value pairs share this row, which the row helpers cannot write, so its
        // parts are placed one by one after nextrow. It counts as one row in meet_block_rows.
        b.nextrow();
        b.addyokosen2();
        b.addmoji71(QStringLiteral("発行日付"));
        b.addmoji84(r.hakkouhizuke);
        b.addmoji73(QStringLiteral("受理日付"));
        b.addmoji85(r.jyurihizuke);
        b.addmoji74(QStringLiteral("完了日付"));
        b.addmoji86(r.kanryouhizuke);
        // The dividers cover this row only, from its top to its bottom edge.
        for (int k = 6; k <= 9; ++k) b.addtatesen(k, b.currentymm, b.currentymm + kTableRowMm);
        for (const tmeetorignal& e : r.meetorignal) {
            b.mark_group_top();
            b.groupfirst(QStringLiteral("オリジナルファイル情報"), QStringLiteral("打合せ簿オリジナルファイル名"), e.originalfilemei);
            b.grouprow(QStringLiteral("打合せ簿オリジナルファイル日本語名"), e.originalfilenihongomei);
            b.grouprow(QStringLiteral("打合せ簿オリジナルファイル作成ソフトエェアバージョン情報"),
                       e.originalfilesakuseisoftversionjyouhou);
            b.grouprow(QStringLiteral("オリジナルファイル内容"), e.originalfilenaiyou);
        }
        notesRows(b, r.ukeoisyasetumeibun, r.hattyuusyasetumeibun, r.yobi);
        b.close_block();
    }
    b.finish(projectname);
}

bool prepare_meet(pe::Engine& engine, const QString& templatefolder, const txmlmeetfunc& d, const QString& projectname) {
    return prepareView(engine, templatefolder, tablekind::meet,
                       [&] { set_data_for_meet(engine, templatefolder, d, projectname, false); });
}

// The names of the original files are written unwrapped, one row per field, which gives the 3 rows
// per file in report_block_rows.
void set_data_for_report(pe::Engine& engine, const QString& templatefolder, const txmlreportfunc& d,
                         const QString& projectname, bool flagview) {
    const tableviewspec spec = table_view_spec(tablekind::report);
    tablebuilder b(engine, templatefolder, spec);
    for (const txmlreportdata& r : d.data) {
        const int n = static_cast<int>(r.reportorignal.size());
        if (!b.begin_block(flagview, n, report_block_rows(n), 6)) continue;
        b.heading(spec.heading);
        b.firstrow(QStringLiteral("報告書名"), r.houkokusyomei);
        b.plainrow(QStringLiteral("報告書副題"), r.houkokusyofukudai);
        b.plainrow(QStringLiteral("報告書ファイル名"), r.houkokusyofilemei);
        b.plainrow(QStringLiteral("報告書ファイル日本語名"), r.houkokusyofilenihongomei);
        b.plainrow(QStringLiteral("報告書ファイル作成ソフトウェア名"), r.houkokusyofilesakuseisoftwaremei);
        b.plainrow(QStringLiteral("設計項目"), r.sekkeikoumoku);
        b.plainrow(QStringLiteral("成果品項目"), r.seikahinkoumoku);
        for (const treportorignal& e : r.reportorignal) {
            b.groupfirst(QStringLiteral("報告書オリジナルファイル情報"), QStringLiteral("報告書オリジナルファイル名"),
                         e.originalfilemei);
            b.grouprow(QStringLiteral("報告書オリジナルファイル日本語名"), e.originalfilenihongomei);
            b.grouprow(QStringLiteral("報告書オリジナルファイル作成ソフトエェア名"), e.originalfilesakuseisoftwaremei);
        }
        b.mark_group_top();
        b.groupfirst(QStringLiteral("その他"), QStringLiteral("受注者説明文"), r.jyutyuusyasetumeibun, true);
        b.grouprow(QStringLiteral("予備"), r.yobi, true);
        b.close_block();
    }
    b.finish(projectname);
}

bool prepare_report(pe::Engine& engine, const QString& templatefolder, const txmlreportfunc& d,
                    const QString& projectname) {
    return prepareView(engine, templatefolder, tablekind::report,
                       [&] { set_data_for_report(engine, templatefolder, d, projectname, false); });
}

}  // namespace viewer
