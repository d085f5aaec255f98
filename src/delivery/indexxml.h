// INDEX_C.XML / INDEX_EC.XML (construction) and INDEX_D.XML / INDEX_ED.XML (design work): the
// index file of a delivery, written once and then rewritten into every Disk folder.
#pragma once

#include "delivery/deliveryservices.h"
#include "delivery/deliverystate.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace t4 {

struct tindex_point {  // one survey point or distance marker
    QString kitenn, kitenm, syuutenn, syuutenm;
    bool isEmpty() const { return kitenn.isEmpty() && kitenm.isEmpty() && syuutenn.isEmpty() && syuutenm.isEmpty(); }
};

struct tindex_route {  // one 水系-路線情報 record
    QString taisyousuikeirosencode;  // design work only
    QString taisyousuikeirosenmei;
    QString gendoukyuudoukubun;
    QString taisyoukasencode;
    QString sayuu;
    std::vector<tindex_point> sokuten;
    std::vector<tindex_point> kyorihyou;
};

// The index data as the writers read them: the screen's edits string and its route records.
struct tindex_input {
    QString edits;
    std::vector<tindex_route> routes;
};

// Folders that a delivery actually holds, for the folder-name lines of the index file.
struct tindex_folders {
    bool drawings = false, meet = false, plan = false, drawingf = false, photo = false;
    bool spec = false;  // DRAWINGS/SPEC holds specification files
    bool othrs = false;
    QStringList othrs_subfoldernames;  // entry k names ORG(k+1); empty entries are unused numbers
    bool othrs_douro = false;
    bool facility = false;
    bool report = false, drawing = false;  // design work
};

// Field f (1-based) of an edits string split at "#$"; fields run through the conversion.
QStringList split_edits_fields(const QString& edits, int count, const tdeliveryservices& svc, bool reportMissing);

// File and DTD names by family.
QString index_c_filename(int kijyunkind);
QString index_c_dtd(int kijyunkind);
QString index_d_filename(int kijyunkind);
QString index_d_dtd(int kijyunkind);

// A date stored as text in the short date format, written year-month-day; other text unchanged.
QString edits_date(const QString& text);

// The lines of the file (before the per-Disk rewrite). Raise "Error #11417" / "Error #11425".
QStringList compose_INDEX_C_XML(const tindex_input& in, int kijyunkind, const QString& versionLabel,
                                const tdeliveryservices& svc);
QStringList compose_INDEX_D_XML(const tindex_input& in, int kijyunkind, const QString& versionLabel,
                                const tdeliveryservices& svc);

// Writes the file into the current Disk folder; the path written.
QString make_INDEX_C_XML(const tdeliverystate& state, const tindex_input& in, int kijyunkind,
                         const QString& versionLabel, const tdeliveryservices& svc);
QString make_INDEX_D_XML(const tdeliverystate& state, const tindex_input& in, int kijyunkind,
                         const QString& versionLabel, const tdeliveryservices& svc);

// Folder-name lines that follow the 適用要領基準 line.
QStringList index_c_folder_lines(const tindex_folders& f, const tdeliveryservices& svc);
QStringList index_d_folder_lines(const tindex_folders& f);

// The index lines for Disk folder r of total, with the folder-name lines inserted;
// mediaTabs is the indent of the two media lines (1 for INDEX_C, 2 for INDEX_D).
QStringList index_lines_for_disk(const QStringList& lines, int r, int total, int mediaTabs,
                                 const QStringList& folderLines);

// Rewrites the index file into every Disk folder diskno_first..diskno and copies its DTD where
// missing.
void write_index_to_disks(const tdeliverystate& state, const QStringList& lines, const QString& fileName,
                          const QString& dtdName, int mediaTabs, const QStringList& folderLines);

}  // namespace t4
