/*
 * Routes each document kind of a loaded delivery to the code that reads it, names its work or lays
 * out its pages. read_document_file fills the readers held in the delivery, and the two page
 * builders later turn those same readers into pages in the engine's store. build_view_pages starts
 * from a menu kind, build_browse_pages from a tree name, and both take the heading text from
 * view_project_name. The numbers 0, 1 and 2 for the three drawing files must mean the same when
 * reading and when building.
 */
#include "views/kindpages.h"

#include "views/drawingview.h"
#include "views/labelview.h"
#include "views/tableview.h"
#include "views/templatepage.h"

namespace viewer {

// The reader's own result is passed through unchanged. The three drawing files share one reader
// object, so the first argument of get_ddata has to match the noo that drawingKind and
// build_browse_pages use for the same file.
std::optional<bool> read_document_file(deliverystate& d, docfile f, const QString& path) {
    switch (f) {
    case docfile::report: return d.xmlreportfunc.get_reportdata(path);
    case docfile::drawing: return d.xmldrawingfunc.get_ddata(0, path);
    case docfile::drawings: return d.xmldrawingfunc.get_ddata(1, path);
    case docfile::drawingf: return d.xmldrawingfunc.get_ddata(2, path);
    case docfile::meet: return d.xmlmeetfunc.get_meetdata(path);
    case docfile::plan: return d.xmlplanfunc.get_plandata(path);
    case docfile::othrs: return d.xmlothrsfunc.get_othrsdata(path);
    case docfile::facility: return d.xmlfcltfunc.get_fcltdata(path);
    case docfile::photo: break;
    }
    return std::nullopt;
}

namespace {

struct menuitem {
    viewkind kind;
    const char16_t* text;
};
// The caption is also the lookup key in both directions, so its spaces count: the A4 drawing
// captions have two spaces before the 5, the A3 ones a single space before the 10.
const menuitem kMenuItems[] = {
    {viewkind::drawingA4, u"  DRAWING.XML(A4縦  5図面／頁)"},  {viewkind::drawingsA4, u"  DRAWINGS.XML(A4縦  5図面／頁)"},
    {viewkind::drawingfA4, u"  DRAWINGF.XML(A4縦  5図面／頁)"}, {viewkind::drawingA3, u"  DRAWING.XML(A3横 10図面／頁)"},
    {viewkind::drawingsA3, u"  DRAWINGS.XML(A3横 10図面／頁)"}, {viewkind::drawingfA3, u"  DRAWINGF.XML(A3横 10図面／頁)"},
    {viewkind::facility, u"  FACILITY.XML"},                    {viewkind::othrs, u"  OTHRS.XML"},
    {viewkind::plan, u"  PLAN.XML"},                            {viewkind::meet, u"  MEET.XML"},
    {viewkind::report, u"  REPORT.XML"},                        {viewkind::label, u"　電子成果用ＣＤラベル印刷"},
    {viewkind::filelinklist, u"　ファイルリンクリスト"},
};

// Drawing kind number (0 DRAWING, 1 DRAWINGS, 2 DRAWINGF) and layout of a drawing-list kind.
bool drawingKind(viewkind kind, int& noo, drawinglayout& layout) {
    // noo and layout are written only when the result is true. For example, drawingsA3 gives noo 1
    // with A3yoko10.
    switch (kind) {
    case viewkind::drawingA4: noo = 0; layout = drawinglayout::A4tate5; return true;
    case viewkind::drawingsA4: noo = 1; layout = drawinglayout::A4tate5; return true;
    case viewkind::drawingfA4: noo = 2; layout = drawinglayout::A4tate5; return true;
    case viewkind::drawingA3: noo = 0; layout = drawinglayout::A3yoko10; return true;
    case viewkind::drawingsA3: noo = 1; layout = drawinglayout::A3yoko10; return true;
    case viewkind::drawingfA3: noo = 2; layout = drawinglayout::A3yoko10; return true;
    default: return false;
    }
}

}  // namespace

QString view_menu_item(viewkind kind) {
    for (const menuitem& m : kMenuItems)
        if (m.kind == kind) return QString::fromUtf16(m.text);
    return {};
}

std::optional<viewkind> view_kind_of_menu_item(const QString& item) {
    for (const menuitem& m : kMenuItems)
        if (item == QString::fromUtf16(m.text)) return m.kind;
    return std::nullopt;
}

// DRAWING and REPORT take the work name from the D index, while the label and the file-link list
// follow flag_indexd. The other kinds, DRAWINGS and DRAWINGF among them, end in the default and
// use the C index.
QString view_project_name(const deliverystate& d, viewkind kind) {
    switch (kind) {
    case viewkind::drawingA4:
    case viewkind::drawingA3:
    case viewkind::report: return d.xmlindexdfunc.gyoumumeisyou;
    case viewkind::label:
    case viewkind::filelinklist: return d.flag_indexd ? d.xmlindexdfunc.gyoumumeisyou : d.xmlindexcfunc.koujimeisyou;
    default: return d.xmlindexcfunc.koujimeisyou;
    }
}

bool build_view_pages(deliverystate& d, pe::Engine& engine, viewkind kind, const viewrequest& request) {
    const QString folder = template_folder(d.programfolder);
    const QString project = view_project_name(d, kind);
    int noo = 0;
    drawinglayout layout = drawinglayout::A4tate5;
    // The six drawing kinds are settled here, so the switch below needs no case for them.
    if (drawingKind(kind, noo, layout))
        return prepare_drawing(engine, folder, layout, d.xmldrawingfunc, noo, project, request.pagewindowvisible);
    switch (kind) {
    case viewkind::facility: return prepare_fclt(engine, folder, d.xmlfcltfunc, project);
    case viewkind::othrs: return prepare_othrs(engine, folder, d.xmlothrsfunc, project);
    case viewkind::plan: return prepare_plan(engine, folder, d.xmlplanfunc, project);
    case viewkind::meet: return prepare_meet(engine, folder, d.xmlmeetfunc, project);
    case viewkind::report: return prepare_report(engine, folder, d.xmlreportfunc, project);
    case viewkind::label:
        return prepare_label(engine, folder, d.flag_indexd, request.labeltexts, request.today, project, d.mediacount);
    case viewkind::filelinklist: return prepare_filelinklist(engine, folder, d.deliveryfolder, project);
    default: return false;
    }
}

bool build_browse_pages(deliverystate& d, pe::Engine& engine, const QString& kind) {
    const QString folder = template_folder(d.programfolder);
    struct browsekind {
        const char* name;
        docfile file;
    };
    static const browsekind kinds[] = {{"REPORT", docfile::report}, {"MEET", docfile::meet},
                                       {"PLAN", docfile::plan},     {"OTHRS", docfile::othrs},
                                       {"DRAWING", docfile::drawing}, {"DRAWINGS", docfile::drawings},
                                       {"DRAWINGF", docfile::drawingf}};
    const browsekind* found = nullptr;
    for (const browsekind& k : kinds)
        if (kind == QLatin1String(k.name)) found = &k;
    // Checked before the store is cleared, so a refused kind leaves the pages now shown untouched.
    // The docfile value doubles as the index into xmlfileexists.
    if (!found || !d.xmlfileexists[size_t(found->file)]) return false;
    pe::PageStore& st = engine.store;
    st.clearbyougayouso();
    st.currentpage = st.pagecount = 0;
    switch (found->file) {
    case docfile::report:
        set_data_for_report(engine, folder, d.xmlreportfunc, view_project_name(d, viewkind::report), true);
        break;
    case docfile::meet: set_data_for_meet(engine, folder, d.xmlmeetfunc, view_project_name(d, viewkind::meet), true); break;
    case docfile::plan: set_data_for_plan(engine, folder, d.xmlplanfunc, view_project_name(d, viewkind::plan), true); break;
    case docfile::othrs:
        set_data_for_othrs(engine, folder, d.xmlothrsfunc, view_project_name(d, viewkind::othrs), true);
        break;
    // Just the three drawing kinds can get here, because the kinds table holds no facility or
    // photo entry. That is why noo may fall through to 2 for DRAWINGF.
    default: {
        const int noo = found->file == docfile::drawing ? 0 : found->file == docfile::drawings ? 1 : 2;
        const viewkind vk = noo == 0 ? viewkind::drawingA4 : noo == 1 ? viewkind::drawingsA4 : viewkind::drawingfA4;
        make_newpage_for_drawing(engine, folder, drawinglayout::A4tate5, false);
        set_data_for_drawing(engine, folder, drawinglayout::A4tate5, d.xmldrawingfunc, noo, view_project_name(d, vk));
        break;
    }
    }
    return true;
}

// One arg call replaces every %1, so "MEET" yields MEET/MEET.XML and the page name together.
QString absent_kind_message(const QString& kind) {
    return QStringLiteral("この電子成果には %1/%1.XML がありませんので、%1の頁は表示できません。").arg(kind);
}

}  // namespace viewer
