// Checks made before a delivery is written: values that the index DTDs require, and characters
// that may not go into a delivery (platform-dependent characters), with their replacement.
#pragma once

#include "delivery/documentxml.h"
#include "delivery/indexxml.h"
#include "delivery/photoxml.h"
#include "ledger/photochecks.h"  // kChecksUnkeptMessage

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace t4 {

// What a creation is about to write.
struct tdelivery_content {
    bool design = false;  // INDEX_D instead of INDEX_C
    int kijyunkind = 0;
    tindex_input index;
    bool photo = false;   // PHOTO.XML is written
    std::vector<tphotoxml_record> photos;
    // When set, the photos checked instead of photos: records the caller keeps, read in place.
    const std::vector<tphotoxml_record>* keptPhotos = nullptr;
    const std::vector<tphotoxml_record>& checked_photos() const { return keptPhotos ? *keptPhotos : photos; }
    // When set, the photo file of each checked record as delivered_photo_files gives it: the
    // files are not looked up again.
    const std::vector<QString>* photoFiles = nullptr;
    // With photoFiles, the stamp each file had when it was looked up (unknown: none taken): the
    // photo checks take it instead of looking at the file again.
    const std::vector<plat::FileStamp>* photoStamps = nullptr;
    // The documents of the kinds that are written (kinds not chosen left empty).
    tdocuments_input documents;
    // Kinds chosen whose entered documents are written: each needs at least one document.
    bool meet = false, plan = false, othrs = false;
};

// One value holding characters that may not be delivered.
struct tchar_finding {
    QString file;     // "工事管理ファイル(INDEX_C.XML)", "写真属性情報ファイル(PHOTO.XML)"
    QString place;    // the item: element name, or "写真3 写真タイトル"
    QStringList chars;  // each once, in order
};

// Title of the index file for the report.
QString index_file_title(bool design, int kijyunkind);

// Every value that would be written with a platform-dependent character.
std::vector<tchar_finding> find_platform_chars(const tdelivery_content& c, const tdeliveryservices& svc);
// Every character of the findings, each once.
QStringList finding_chars(const std::vector<tchar_finding>& findings);
// Replaces the characters of the table in every value that would be written.
void replace_platform_chars(tdelivery_content& c);

// Values that the DTDs require but that are empty, as report lines ("%-20s  %s").
QStringList missing_required_values(const tdelivery_content& c, const tdeliveryservices& svc);

// What MEET.XML, PLAN.XML and OTHRS.XML need of the chosen documents: at least one document per
// chosen kind (and an OTHRS subfolder), a meeting's two dates, at least one file per meeting and
// per plan, the software and the content of every file. Report lines grouped per file.
QStringList missing_document_values(const tdelivery_content& c, const tdeliveryservices& svc);

// Report lines for the findings, grouped per file: a header line "＜file＞関係" and one
// "%-20s  %s" line per value.
QStringList char_finding_lines(const std::vector<tchar_finding>& findings);

inline const QString kCheckReportTitle = QStringLiteral("電子成果に書き込めないデータがあります");
inline const QString kMissingValuesMessage = QStringLiteral(
    "必須の項目が未入力のため、電子成果は作成しませんでした。\r一覧の項目を入力してから、もう一度作成してください。");
inline const QString kUnreplaceableCharsMessage = QStringLiteral(
    "次の文字は電子納品に使えず、置き換える文字もありません。\r入力データを修正してから、もう一度作成してください。\r");
inline const QString kReplaceCharsQuestion = QStringLiteral(
    "電子納品に使えない機種依存文字があります（一覧のとおり）。\r"
    "電子成果には次のように置き換えて書き込みますか？（入力データは変わりません）\r\r");

// Shows the list of values under its title, then asks the question; true writes the
// replacements.
using treplace_question = std::function<bool(const QString& title, const QStringList& lines, const QString& question)>;

// What the checks before writing decided.
struct tcontent_check {
    bool go = false;      // writing may start; the content holds the replacements agreed to
    QString title;        // when stopped on values: the list to show, under its title,
    QStringList lines;
    QString message;      // and the box after it (empty: the caller's own)
};

// The checks before writing, run once over the content. Missing values stop it, listed with any
// characters that may not be delivered. Such characters alone stop it when one has no
// replacement; otherwise ask is shown them and asked (an answer no stops it with nothing left to
// show; no ask stops it with the list). Photos are taken from content.photoFiles when set, else
// each one chosen is looked up once.
tcontent_check check_content(tdelivery_content& content, const tdeliveryservices& svc, const treplace_question& ask);

// The photos that would be delivered but do not decode completely (cut short, damaged), as report
// lines: "写真n name" and what is wrong, then the file's full path. Checked side by side, each
// decoded unless svc.photo_checks holds a decoded verdict of it as it is now (the new verdicts are
// kept there and saved; a save that fails is told through svc.checks_unkept); the progress is told
// through svc.progress. Empty when every photo is whole.
QStringList damaged_photo_lines(const tdelivery_content& c, const tdeliveryservices& svc);
inline const QString kDamagedPhotosTitle = QStringLiteral("壊れていて電子成果に入れられない写真があります");

}  // namespace t4
