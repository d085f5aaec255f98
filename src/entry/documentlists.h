// The documents of one kind (MEET, PLAN, OTHRS, REPORT, FACILITY) seen through one interface,
// and the rules of the document selection screen that need no window: numbering, names, the
// file filter, the moving of selected rows and the names files get in the delivery.
//
//   auto list = tdocumentlist::of(records, kMeetKind);
//   list->append(name);                 // new record, no files, order 0
//   syorui_numbering(*list, rows);      // order = row + 1, -1 for records not listed
//   int n = getsyoruino(*list, rows, 0);
//   list->resync(n, files);             // per-file values follow their file by name
#pragma once

#include "entry/deliveryrecords.h"
#include "entry/editscodec.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace t4 {

// Document kinds as the selection screen numbers them (2 is the photo sheet).
inline constexpr int kReportKind = 0;
inline constexpr int kDrawingKind = 1;
inline constexpr int kDrawingsKind = 3;
inline constexpr int kMeetKind = 4;
inline constexpr int kPlanKind = 5;
inline constexpr int kDrawingfKind = 6;
inline constexpr int kOthrsKind = 7;
inline constexpr int kFacilityKind = 8;

bool is_drawing_kind(int kind);
bool is_document_kind(int kind);
// drawing_list_mode of a drawing kind (0 DRAWING, 1 DRAWINGS, 2 DRAWINGF), -1 otherwise.
int drawing_mode_of(int kind);

// What sets the kinds apart.
struct tdocumentlayout {
    int kind = 0;
    int screen = 0;        // screen number of the rules and the input check
    int fieldcount = 0;    // fields of the rules (MEET: 15, its dates follow in `edits`)
    int firstrule = 1;
    QList<int> perfile;    // per-file fields in field order
    QString prefix;        // name of a file in the XML: prefix + document + "_" + file
    int docdigits = 2;
    QString listcaption;   // "打合せ簿リスト"
    QString filecaption;   // "打合せ簿に関連付けるファイル"
    QString addcaption, addprompt, samplename, renamecaption;
    int namelimit = 40;
    int helptopic = 0;     // selection screen
    int guide = 0;         // selection screen
    int filtersetting = 1; // ファイル限定n
    QString formcaption;   // data screen
    int formguide = 0, formhelp = 0;
    QString firstmessage, previousmessage;  // double-click copy
};
const tdocumentlayout& document_layout(int kind);

class tdocumentlist {
public:
    virtual ~tdocumentlist() = default;
    static std::unique_ptr<tdocumentlist> of(tdeliveryrecords& records, int kind);

    const tdocumentlayout& layout() const { return document_layout(kind_); }
    int kind() const { return kind_; }

    // n is the 1-based index in the kind's record array.
    virtual int count() const = 0;
    virtual QString name(int n) const = 0;
    virtual void setName(int n, const QString& name) = 0;
    virtual int order(int n) const = 0;
    virtual void setOrder(int n, int order) = 0;
    virtual QString edits(int n) const = 0;
    virtual void setEdits(int n, const QString& edits) = 0;
    virtual QStringList files(int n) const = 0;
    // Per-file value of `field` kept in sub-record `file` (1-based); empty past the count.
    virtual QString member(int n, int file, int field) const = 0;
    virtual void setMember(int n, int file, int field, const QString& value) = 0;
    // A new record (no files, order 0) at the end; refused past kMaxDocuments.
    virtual void append(const QString& name) = 0;
    virtual QString pack(int n, const tdocument_screen& screen) const = 0;
    virtual void unpack(int n, const QString& edits, tdocument_screen& screen) = 0;

    int filecount(int n) const { return int(files(n).size()); }
    bool isPerFile(int field) const { return layout().perfile.contains(field); }
    // The sub-record whose per-file values describe linked file `file` (REPORT keeps them one
    // before the file), 0 for none.
    int describingSub(int file) const { return kind_ == kReportKind ? file - 1 : file; }

    // Fills the per-file values of every sub-record from `edits`, entry k into sub-record k.
    void load_members(int n);
    // Rewrites the per-file fields of `edits` from the sub-records; other fields stay.
    void store_members(int n);
    // The document's files become `files`. The values that describe a file go with it by name,
    // in the sub-records and in `edits`; a file new to the document starts empty.
    void resync(int n, const QStringList& files);

protected:
    explicit tdocumentlist(int kind) : kind_(kind) {}
    virtual void resync_records(int n, const QStringList& files) = 0;

private:
    int kind_;
};

// Records are found by name: a document deleted from the list keeps its record, and one added
// later under the same name finds that record again, with its data and files.
// Numbering: the record of row r (getsyoruino) gets order r (1-based), every other -1.
void syorui_numbering(tdocumentlist& list, const QStringList& rows);
// The record of row `index` of the document list: the first record named like the row (one that
// holds a place in the list, order 1 or more, first); 0 when there is none or index is no row.
int getsyoruino(const tdocumentlist& list, const QStringList& rows, int index);

// Accepted extensions of a filter text ("*.PDF,*.DOC" gives ".pdf", ".doc"); empty for
// "全てのファイルを表示".
QStringList file_filter_extensions(const QString& filter);
// Whether a file name passes the extensions (all pass when there are none).
bool file_passes_filter(const QString& filename, const QStringList& extensions);

// Moving the selected rows (0-based, any order) of a list of `rowcount` rows before row t (t =
// rowcount: to the end). The rows from the first to the last selected move as one block. Gives
// the new order as old row indexes, or an empty list when nothing moves.
QList<int> reorder_rows(int rowcount, const QList<int>& selected, int t);

// Name of a linked file in the XML: prefix, the document number with its digits, "_", the file
// number with two digits and the file's extension as it is (OTHRS has none: empty).
QString document_xml_name(int kind, int docno, int fileno, const QString& filename);
// REPORT's own file: "REPORT" and two digits, ".PDF".
QString report_xml_name(int docno);

// The extension of a file name with its dot, as written ("a.Doc" gives ".Doc").
QString file_extension(const QString& filename);
// The name after the last "/" or "\".
QString file_name_only(const QString& path);

}  // namespace t4
