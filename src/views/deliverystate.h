// An opened delivery as a viewer window and its page builders share it: folders of the media,
// the reader instances and the reference-drawing lists. Each window owns its own.
#pragma once

#include "views/drawingxml.h"
#include "views/indexxml.h"
#include "views/photoxml.h"
#include "views/tablexml.h"

#include <QString>
#include <QStringList>
#include <array>

namespace viewer {

// Document files of a medium, in reading order (paths relative to the medium's root).
enum class docfile { report, drawing, drawings, meet, plan, drawingf, photo, othrs, facility };
inline constexpr int kDocFileCount = 9;
QString docfile_relative_path(docfile f);

// What the page window, the main window and the detail pages share about a detail page.
struct detailstate {
    std::array<QString, 3> detailreturntexts;  // [1] page a photo detail page replaced, [2] the
                                               // photo detail page a drawing detail page replaced
    int detailreturnpage = 0;                  // page to go back to (detail opened from the browse form)
    QString targetfilename;                    // photo (or drawing) clicked last
    int detailphotono = 0, detailfukano = 0;   // photo and reference drawing shown
    bool flag_syasinsyousai = false;           // a photo detail page is shown
    bool flag_sankouzusyousai = false;         // a reference-drawing detail page is shown

    void clear() { *this = detailstate{}; }
};

struct deliverystate {
    QString programfolder;  // folder of the viewer program, no trailing "/"
    // The view templates the user registers (新様式登録), in the user's data folder: a program
    // folder may be read-only. Unset: the program's template folder.
    QString usertemplatefolder;
    QString currentindexfilename;
    QString deliveryfolder;         // folder of currentindexfilename
    QStringList deliveryfolderlist;  // every medium read, in order, each once
    int mediano = 0;
    int mediacount = 0;
    bool flag_indexd = false;
    QString firstmedianame;
    QString selectedindexfilename;
    bool flag_tempstore = false;
    QString tempstorefolder;
    std::array<bool, kDocFileCount> xmlfileexists{};
    QStringList sankouzulist;        // "%-0.2d" medium number + file name, sorted
    QStringList sankouzuphotonolist;  // "(3,7,12)" parallel to sankouzulist

    txmlindex_cfunc xmlindexcfunc;
    txmlindex_dfunc xmlindexdfunc;
    txmlphotofunc xmlphotofunc;
    txmldrawingfunc xmldrawingfunc;
    txmlmeetfunc xmlmeetfunc;
    txmlplanfunc xmlplanfunc;
    txmlothrsfunc xmlothrsfunc;
    txmlfcltfunc xmlfcltfunc;
    txmlreportfunc xmlreportfunc;

    detailstate detail;

    // The index read is a telecom one (INDEX_EC / INDEX_ED).
    bool telecomindex() const { return flag_indexd ? xmlindexdfunc.telecom : xmlindexcfunc.telecom; }

    // Forgets the delivery (readers, lists and folders) but keeps programfolder and usertemplatefolder.
    void clear();
};

// Full path of a photograph ("p...") or drawing ("d...") of the delivery, looked up in the
// current medium, every medium read, then the temporary store. An empty name gives the
// program's blank.jpg. Another first letter shows "error #2243 filename=" and gives true with
// an empty path.
bool getfullpicdrafilemei(const deliverystate& d, const QString& picdrafilemei, QString& fullpathname);

}  // namespace viewer
