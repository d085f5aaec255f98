// The `edits` string of each delivery-data screen, packed and unpacked without a window.
//
// Every single field of a screen is followed by "#$"; a field that holds one value per entry of
// a repeatable group joins the values, each followed by the item separator "!% (double quote,
// exclamation mark, percent sign). Values are not escaped, so a value that holds a separator
// cannot be stored: screens refuse it at entry with edits_value_problem(), and the pack
// functions raise plat::Error instead of writing a string that would read back differently.
//
// The pack functions take the screen's values (the shown group entries already stored into
// their records); the unpack functions fill the same structures. Unpacking never throws for a
// short or long string: it reports "error #..." in the result, as the screens show it.
// Dates are written in the short date format yyyy/MM/dd. The index screens' unpacking reports a
// stored date it cannot read in its result and leaves that date invalid; MEET's still throws.
#pragma once

#include "entry/deliveryrecords.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>
#include <vector>

namespace t4 {

inline const QString kEditsFieldSep = QStringLiteral("#$");
inline const QString kEditsItemSep = QStringLiteral("\"!%");
inline const QString kEditsMemoLineSep = QStringLiteral("%&");
inline const QString kEditsFileListMark = QStringLiteral("#()");

// True when the value can be stored in an `edits` string and in a ledger line: it holds no
// separator ("#$", "!%, "%&", "#()"), no line break and only characters of the Shift_JIS code
// page. The same holds for names, file paths and list entries the ledger stores.
bool edits_value_ok(const QString& value);
// Empty when the value is storable, otherwise a Japanese message saying why not.
QString edits_value_problem(const QString& value);

// Dates of the screens as text and back. edits_text_date throws plat::Error for a non-date.
QString edits_date_text(const QDate& date);
QDate edits_text_date(const QString& text);

// A stored date as read: the date, or an invalid date and a Japanese message naming the text.
struct tedits_date {
    QDate date;
    QString problem;
    bool ok() const { return date.isValid(); }
};
// Reads yyyy/M/d (yyyy/MM/dd included); never throws.
tedits_date edits_read_date(const QString& text);

// Cuts a string at each "#$": the fields that are closed by "#$", and in *rest what follows the
// last one.
QStringList edits_split_fields(const QString& edits, QString* rest = nullptr);
// Items of a list field: the text before each item separator; text after the last is no item.
QStringList edits_split_items(const QString& field);
// Each value followed by the item separator.
QString edits_join_items(const QStringList& values);

// Outcome of an unpack: the number of fields read and the lower-case state the screen shows
// ("error #..."), empty when the string had exactly the screen's fields.
struct tedits_unpack_result {
    int fields = 0;
    QString warning;
    // Date fields whose text is no date: field number and message. The date is left invalid.
    std::vector<std::pair<int, QString>> dateproblems;
};

// ---- INDEX_C: 37 edit fields, then the two dates -----------------------------------------------

struct tindexc_screen {
    // edit[n] is field n (1..37). For the list fields (7-10, 12-19, 33-36) unpacking puts the
    // first entry's value here, as the screen shows it; packing takes them from the groups.
    std::array<QString, 38> edit;
    std::vector<tkousyudata_c> kousyu;   // fields 7, 8
    std::vector<tjyuusyodata_c> jyuusyo; // fields 9, 10
    QDate fromdate, todate;              // fields 38, 39
};

// Routes (fields 33-36) with their points (12-15) and markers (16-19) come from `routes`.
QString pack_indexc_edits(const tindexc_screen& screen,
                          const std::vector<std::unique_ptr<tsuikeirosendata_c>>& routes);
// Rebuilds the work types and addresses (at least one each) and fills the values of the
// routes, points and markers that exist; their counts are not in the string.
tedits_unpack_result unpack_indexc_edits(const QString& edits, tindexc_screen& screen,
                                         std::vector<std::unique_ptr<tsuikeirosendata_c>>& routes);
// Only the values of the routes, points and markers that exist.
void unpack_indexc_routes(const QString& edits, std::vector<std::unique_ptr<tsuikeirosendata_c>>& routes);

// ---- INDEX_D: 33 edit fields, the two dates and the summary memo -------------------------------

struct tindexd_screen {
    // edit[n] is field n (1..33); list fields (5, 6, 8-20) as for INDEX_C.
    std::array<QString, 34> edit;
    std::vector<tjyuusyodata_d> jyuusyo;  // fields 5, 6
    QDate fromdate, todate;               // fields 34, 35
    QStringList memo;                     // field 36, each line followed by "%&"
};

QString pack_indexd_edits(const tindexd_screen& screen,
                          const std::vector<std::unique_ptr<tsuikeirosendata_d>>& routes);
tedits_unpack_result unpack_indexd_edits(const QString& edits, tindexd_screen& screen,
                                         std::vector<std::unique_ptr<tsuikeirosendata_d>>& routes);
void unpack_indexd_routes(const QString& edits, std::vector<std::unique_ptr<tsuikeirosendata_d>>& routes);

// ---- Drawings: 26 fields, then "#()", the file count, "#$" and each file path with "#$" ---------

struct tdrawing_screen {
    // edit[n] is field n (1..26); list fields (16-22) as for INDEX_C.
    std::array<QString, 27> edit;
    QStringList myrasterlist;  // attached files, SAF file first
};

// The groups (fields 16-22) come from the drawing's keidoido, zahyou and sinkilayer.
QString pack_drawing_edits(const tdrawing_screen& screen, const tdrawingdata& drawing);
// Fills the drawing's three groups (at least one entry each) and the attached files.
tedits_unpack_result unpack_drawing_edits(const QString& edits, tdrawing_screen& screen,
                                          tdrawingdata& drawing);
// The attached files of a drawing's `edits` (the part behind the first "#()").
QStringList drawing_edits_files(const QString& edits);

// ---- Documents -------------------------------------------------------------------------------

struct tdocument_screen {
    // edit[n] is field n of the kind. Fields below the kind's first rule field and the per-file
    // fields are not taken from here; unpacking puts file 1's per-file values here.
    std::array<QString, 16> edit;
    // MEET only: fields 16 to 18.
    QDate hakkoudate;
    QDate jyuridate;
    bool kanryou_entered = false;  // "1#" + date, else "0#"
    QDate kanryoudate;
};

// Fields of each kind, the first rule field and the per-file fields:
//   MEET 18 (15 + three dates), first 2, per file 12 nihongomei, 13 softmei, 14 naiyou
//   PLAN, FACILITY 8, first 3, per file 6 nihongomei, 7 softmei, 8 naiyou
//   OTHRS 7, first 1, per file 1 filenameXML, 2 nihongomei, 3 softmei, 4 naiyou
//   REPORT 9, first 1, per file 6 nihongomei, 7 softmei
// Per-file entries go by position: entry k belongs to the document's file k.
QString pack_meet_edits(const tdocument_screen& screen, const tmeetdata& doc);
QString pack_plan_edits(const tdocument_screen& screen, const tplandata& doc);
QString pack_othrs_edits(const tdocument_screen& screen, const tothrsdata& doc);
QString pack_report_edits(const tdocument_screen& screen, const treportdata& doc);
QString pack_fclt_edits(const tdocument_screen& screen, const tfcltdata& doc);

// An empty `edits` empties the fields (MEET: today's issue and receipt dates, no completion
// date) and leaves the per-file values as they are. A MEET date that is not a date throws.
void unpack_meet_edits(const QString& edits, tdocument_screen& screen, tmeetdata& doc);
void unpack_plan_edits(const QString& edits, tdocument_screen& screen, tplandata& doc);
void unpack_othrs_edits(const QString& edits, tdocument_screen& screen, tothrsdata& doc);
void unpack_report_edits(const QString& edits, tdocument_screen& screen, treportdata& doc);
void unpack_fclt_edits(const QString& edits, tdocument_screen& screen, tfcltdata& doc);

}  // namespace t4
