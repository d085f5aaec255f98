// In-memory records of the delivery index and document files: INDEX_C, INDEX_D with their
// routes, the documents of MEET, PLAN, OTHRS, REPORT and FACILITY with their files, and the three
// drawing lists. Arrays of the original are 1-based; here they are vectors with the same meaning
// (entry n is element n - 1) and the count is the vector's size, except for the drawing lists,
// whose entries may stay empty below their count.
//
// Entry points for other libraries:
//   tdeliveryrecords         one set per open work (the main program's Work holds it)
//   entry/editscodec.h       pack and unpack of every screen's `edits` string
//   entry/ledgersections.h   the delivery-data block of the ledger file, as lines
#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <memory>
#include <vector>

namespace t4 {

// Capacities of the records. Past them an operation is refused with a message.
inline constexpr int kMaxRoutes = 100;        // routes of INDEX_C / INDEX_D
inline constexpr int kMaxRoutePoints = 100;   // survey points, distance markers per route
inline constexpr int kMaxGroupEntries = 100;  // work types, addresses, drawing groups
inline constexpr int kMaxDocuments = 1000;    // documents of one kind
inline constexpr int kMaxDocumentFiles = 1000;
inline constexpr int kMaxDrawings = 1000;     // drawings of one list

// ---- INDEX_C -----------------------------------------------------------------------------------

struct tindexcdata {
    QString edits;
};

struct tkousyudata_c {
    QString kousyu;
    QString kouhoukatasiki;
};

struct tjyuusyodata_c {
    QString jyuusyocode;
    QString jyuusyo;
};

// Start and end of a range along a route (-n and -m of each end).
struct tpointrange {
    QString kitenn, kitenm, syuutenn, syuutenm;
};

struct tsokutendata_c : tpointrange {};
struct tkyorihyoudata_c : tpointrange {};

struct tsuikeirosendata_c {
    QString taisyousuikeirosenmei;
    QString gendoukyuudoukubun;
    QString taisyoukasencode;
    QString sayuu;
    std::vector<tsokutendata_c> sokutendata_c;
    std::vector<tkyorihyoudata_c> kyorihyoudata_c;
    int sokutendata_csuu() const { return int(sokutendata_c.size()); }
    int kyorihyoudata_csuu() const { return int(kyorihyoudata_c.size()); }
};

// ---- INDEX_D -----------------------------------------------------------------------------------

struct tindexddata {
    QString edits;
};

using tjyuusyodata_d = tjyuusyodata_c;
using tsokutendata_d = tsokutendata_c;
using tkyorihyoudata_d = tkyorihyoudata_c;

struct tsuikeirosendata_d {
    QString taisyousuikeirosencode;
    QString taisyousuikeirosenmei;
    QString gendoukyuudoukubun;
    QString taisyoukasencode;
    QString sayuu;
    std::vector<tsokutendata_d> sokutendata_d;
    std::vector<tkyorihyoudata_d> kyorihyoudata_d;
    int sokutendata_dsuu() const { return int(sokutendata_d.size()); }
    int kyorihyoudata_dsuu() const { return int(kyorihyoudata_d.size()); }
};

// ---- Documents ---------------------------------------------------------------------------------

struct tmeetsubdata {
    QString filename, nihongomei, softmei, naiyou, cells;
};
using tplansubdata = tmeetsubdata;
using tfcltsubdata = tmeetsubdata;

struct treportsubdata {
    QString filename, nihongomei, softmei, cells;
};

struct tothrssubdata {
    QString filename, filenameXML, nihongomei, softmei, naiyou, cells;
};

struct tmeetdata {
    QString meetname;
    QString edits;
    std::vector<tmeetsubdata> meetsubdata;
    int order = 0;
    int meetsubdatasuu() const { return int(meetsubdata.size()); }
};

struct tplandata {
    QString planname;
    QString edits;
    std::vector<tplansubdata> plansubdata;
    int order = 0;
    int plansubdatasuu() const { return int(plansubdata.size()); }
};

struct tothrsdata {
    QString othrsname;
    QString edits;
    QString subfoldername;
    std::vector<tothrssubdata> othrssubdata;
    int order = 0;
    QString yobi;
    int othrssubdatasuu() const { return int(othrssubdata.size()); }
};

struct treportdata {
    QString reportname;
    QString edits;
    std::vector<treportsubdata> reportsubdata;
    int order = 0;
    int reportsubdatasuu() const { return int(reportsubdata.size()); }
};

struct tfcltdata {
    QString fcltname;
    QString edits;
    std::vector<tfcltsubdata> fcltsubdata;
    int order = 0;
    int fcltsubdatasuu() const { return int(fcltsubdata.size()); }
};

// ---- Drawings ----------------------------------------------------------------------------------

struct tkeidoido {
    QString keido, ido;
};

struct tzahyou {
    QString zahyouno, xzahyou, yzahyou;
};

struct tsinkilayer {
    QString ryakugo, gaiyou;
};

struct tdrawingdata {
    QString filename;
    std::vector<tkeidoido> keidoido;
    std::vector<tzahyou> zahyou;
    std::vector<tsinkilayer> sinkilayer;
    QString edits;
    int keidoidosuu() const { return int(keidoido.size()); }
    int zahyousuu() const { return int(zahyou.size()); }
    int sinkilayersuu() const { return int(sinkilayer.size()); }
};

// One drawing list: numbered entries 1..count, a slot may be empty.
struct tdrawinglist {
    std::vector<std::unique_ptr<tdrawingdata>> entries;  // slot n is entries[n - 1]
    int count = 0;
};

// Drawing lists by `drawing_list_mode`.
inline constexpr int kDrawingList = 0;   // DRAWING (design work)
inline constexpr int kDrawingsList = 1;  // DRAWINGS (ordered drawings)
inline constexpr int kDrawingfList = 2;  // DRAWINGF (completed drawings)

// ---- All delivery data of a project ------------------------------------------------------------

class tdeliveryrecords {
public:
    std::unique_ptr<tindexcdata> indexc_data;
    std::vector<std::unique_ptr<tsuikeirosendata_c>> indexc_suikeirosen;
    std::unique_ptr<tindexddata> indexd_data;
    std::vector<std::unique_ptr<tsuikeirosendata_d>> indexd_suikeirosen;

    std::vector<std::unique_ptr<tmeetdata>> meet_list;
    std::vector<std::unique_ptr<tplandata>> plan_list;
    std::vector<std::unique_ptr<tothrsdata>> othrs_list;
    std::vector<std::unique_ptr<treportdata>> report_list;
    std::vector<std::unique_ptr<tfcltdata>> fclt_list;

    std::array<tdrawinglist, 3> drawing_lists;
    int drawing_list_mode = 0;

    // Common information of each drawing list, indexed by `drawing_list_mode` (0 DRAWING,
    // 1 DRAWINGS, 2 DRAWINGF; the common-information dialog numbers them 1..3): the target work
    // types as typed ("001,002"; also known as drawing_taisyoukousyu), the added work types as
    // pairs number, summary, ... and the added subfolders as pairs name, summary, ... (also known
    // as drawing_tuikasubfolder).
    std::array<QString, 3> drawing_commoninfo;
    std::array<QStringList, 3> drawing_tuikakousyu;
    std::array<QStringList, 3> drawing_subfolder;

    // Full paths of the special-conditions documents (特記仕様書) of the ordered drawings (DRAWINGS\SPEC; also known
    // as drawings_speclist).
    QStringList specfilelist;
    // Japanese names of the OTHRS subfolders: entry k - 1 names ORGk; empty = not in use (also
    // known as othrs_subfolderlist).
    QStringList othrs_subfoldernames;

    int indexc_suikeirosensuu() const { return int(indexc_suikeirosen.size()); }
    int indexd_suikeirosensuu() const { return int(indexd_suikeirosen.size()); }
    int meetdatasuu() const { return int(meet_list.size()); }
    int plandatasuu() const { return int(plan_list.size()); }
    int othrsdatasuu() const { return int(othrs_list.size()); }
    int reportdatasuu() const { return int(report_list.size()); }
    int fcltdatasuu() const { return int(fclt_list.size()); }

    // Free routines.
    void free_indexcdata();
    void free_suikeirosendata_c();
    void free_indexddata();
    void free_suikeirosendata_d();
    void free_all_meetdata();
    void free_all_plandata();
    void free_all_othrsdata();
    void free_all_reportdata();
    void free_all_fcltdata();
    void free_all_drawingdata();
    // All of the above in the order the main window clears a project.
    void xml_all_data_allclear();

    // Accessors of the drawing list selected by `drawing_list_mode` (n is 1-based). With a mode
    // other than 0, 1, 2 they do nothing and get_drawingdata gives nullptr.
    tdrawingdata* get_drawingdata(int n) const;
    int get_drawingdatasuu() const;
    void set_drawingdatasuu(int value);
    // Refused (plat::Error) past kMaxDrawings.
    void set_drawingdata(int n, const QString& filename, const QString& edits);
    void free_drawingdata(int n);
    void free_drawinglist();

    // Re-sync of a document's files (n is 1-based) with the new file list: per-file values
    // follow their file by exact name; files without an old namesake start empty.
    void resync_meetsubdata(int n, const QStringList& fileselect_filelist);
    void resync_plansubdata(int n, const QStringList& fileselect_filelist);
    void resync_othrssubdata(int n, const QStringList& fileselect_filelist);
    void resync_reportsubdata(int n, const QStringList& fileselect_filelist);
    void resync_fcltsubdata(int n, const QStringList& fileselect_filelist);
    // The current drawing list becomes the files of the list; a drawing keeps its `edits`.
    void resync_drawingdata(const QStringList& fileselect_filelist);

private:
    tdrawinglist* current_drawinglist() const;
};

}  // namespace t4
