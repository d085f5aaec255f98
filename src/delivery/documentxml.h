// The document files of a delivery: MEET.XML (meeting records), PLAN.XML (construction plans),
// OTHRS.XML (other documents, also from road-facility base data), FACILITY.XML (equipment
// documents) and REPORT.XML (reports of design work). Each writer copies the documents' linked
// files into its kind folder under delivery names and writes the XML file beside them.
#pragma once

#include "delivery/deliveryservices.h"
#include "delivery/deliverystate.h"
#include "delivery/drawingxml.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

namespace t4 {

// One document as the writers read it (built from tmeetdata, tplandata, ...).
struct tdocument_record {
    QString name;           // 打合せ簿名称, 施工計画書名称, 資料名, 設備図書名称, 報告書名
    QString edits;          // the screen's fields, each followed by "#$"
    QStringList files;      // the linked files as stored, in file order
    int order = -1;         // position in the document list; -1 when not listed
    QString subfoldername;  // OTHRS: "ORG001" ... of the subfolder it belongs to
};

struct tdocuments_input {
    std::vector<tdocument_record> meet, plan, othrs, fclt, report;
    // Entry k names the OTHRS subfolder ORG(k+1); empty entries are unused numbers.
    QStringList othrs_subfoldernames;
    // The three drawing lists with their common information and the 特記仕様書 folders.
    tdrawings_input drawings;
};

struct tdocxml_options {
    QString versionLabel = kDefaultVersionLabel;
    QString exefolder;  // program folder: road-facility data take OTHRS04.DTD from its 電子成果関係
};

struct tdocxml_result {
    bool written = false;      // the kind's XML file was written
    bool stopped = false;      // refused: the creation stops (a notice has said why)
    int documents = 0;
    int files = 0;
    QStringList diskfolders;   // Disk folders that received the kind, in order
    QStringList leftout;       // lines for the final message
    // OTHRS: entry k names the subfolder ORG(k+1) that the delivery holds (empty: none).
    QStringList othrs_subfolders;
};

// Indexes of the documents in writing order: for h = 1 .. the largest order, the first record
// whose order is h. Records with order -1 (or a number without its predecessors) are skipped.
std::vector<int> document_writing_order(const std::vector<tdocument_record>& docs);

// "ORG%.3d" of n.
QString othrs_folder_name(int n);

// A date of a document's fields as the screens store it; invalid when the text is no date.
QDate read_document_date(const QString& text);

// Each writer raises its "Error #" on a failure; nothing of a failed creation stays because the
// drivers write into a staging folder.
tdocxml_result make_MEET_XML(tdeliverystate& state, const std::vector<tdocument_record>& docs,
                             const tdocxml_options& options, const tdeliveryservices& svc);
tdocxml_result make_PLAN_XML(tdeliverystate& state, const std::vector<tdocument_record>& docs,
                             const tdocxml_options& options, const tdeliveryservices& svc);
tdocxml_result make_FACILITY_XML(tdeliverystate& state, const std::vector<tdocument_record>& docs,
                                 const tdocxml_options& options, const tdeliveryservices& svc);
// Stops (result.stopped) when two files of one subfolder would get the same name or a name is
// empty or unusable, before any file is copied.
tdocxml_result make_OTHRS_XML(tdeliverystate& state, const std::vector<tdocument_record>& docs,
                              const QStringList& subfoldernames, const tdocxml_options& options,
                              const tdeliveryservices& svc);
// Copies the OTHRS folder of road-facility base data into the delivery; a tree that holds
// OTHRS03.DTD is brought to OTHRS04.DTD (document type and root version only).
tdocxml_result make_OTHRS_XML_douro(tdeliverystate& state, const QString& roadFolder,
                                    const tdocxml_options& options, const tdeliveryservices& svc);
// Nothing is written when no report is listed.
tdocxml_result make_REPORT_XML(tdeliverystate& state, const std::vector<tdocument_record>& docs,
                               const tdocxml_options& options, const tdeliveryservices& svc);

// The road-facility OTHRS.XML lines brought from the 03 to the 04 DTD.
QStringList othrs_lines_03_to_04(const QStringList& lines);

}  // namespace t4
