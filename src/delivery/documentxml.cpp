/*
 * Puts the documents of a delivery into the current Disk folder: linked files are copied under
 * their delivery names, and an XML index describing them is saved beside its DTD. MEET, PLAN and
 * FACILITY run through write_document_kind and differ in their tkindinfo and the block callback;
 * OTHRS, REPORT and the road-facility tree have procedures of their own. The order matters
 * throughout: the size is added up, tdeliverystate is asked for room, and only then is
 * state.diskfolder read and filled. The XML is saved after the files are copied, so a failure
 * midway raises before any index exists. What was written goes back to the caller in a
 * tdocxml_result.
 */
#include "delivery/documentxml.h"

#include "common/fileutil.h"
#include "common/textutil.h"
#include "delivery/deliveryfiles.h"
#include "delivery/indexxml.h"
#include "entry/editscodec.h"
#include "entry/storeddate.h"
#include "platform/cp932.h"
#include "platform/errorchain.h"
#include "platform/pathutil.h"
#include "platform/xmlencoding.h"
#include "platform/userfile.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <functional>

namespace t4 {

namespace {

// Also put in place of a road-facility file's own declaration when make_OTHRS_XML_douro rewrites
// that file, so it has to name the encoding the files are really written in.
const QString kXmlDeclaration = QStringLiteral("<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>");

// What sets one document kind apart.
struct tkindinfo {
    int error;          // number of the writer's "Error #"
    QString folder;     // kind folder in the Disk folder
    QString xmlName;
    QString dtd;
    QString root;
    QString version;    // DTD_version of the root
    // The blocks index the split fields directly, up to fields - 1: MEET reads up to f.at(17) of
    // 18, PLAN and FACILITY up to f.at(7) of 8, OTHRS up to f.at(6) of 7, REPORT up to f.at(8) of
    // 9. Change the number and the indexes together.
    int fields;         // fields of a document's edits
    QString title;      // the kind as the user knows it
};

// The initialisers here and below are positional, so a member added to tkindinfo anywhere but at
// the end shifts the values of all the kinds.
const tkindinfo kMeet{11412, QStringLiteral("MEET"), QStringLiteral("MEET.XML"), QStringLiteral("MEET04.DTD"),
                      QStringLiteral("meetdata"), QStringLiteral("04"), 18, QStringLiteral("打合せ簿")};
const tkindinfo kPlan{11413, QStringLiteral("PLAN"), QStringLiteral("PLAN.XML"), QStringLiteral("PLAN04.DTD"),
                      QStringLiteral("plandata"), QStringLiteral("04"), 8, QStringLiteral("施工計画書")};
// The one kind whose DTD file and DTD_version are both 03; the others use 04. write_head puts both
// into the file, so they have to change together.
const tkindinfo kFclt{11415, QStringLiteral("FACILITY"), QStringLiteral("FACILITY.XML"), QStringLiteral("FCL03.DTD"),
                      QStringLiteral("facilitydata"), QStringLiteral("03"), 8, QStringLiteral("設備図書")};
const tkindinfo kOthrs{11414, QStringLiteral("OTHRS"), QStringLiteral("OTHRS.XML"), QStringLiteral("OTHRS04.DTD"),
                       QStringLiteral("othrsdata"), QStringLiteral("04"), 7, QStringLiteral("その他資料")};
const tkindinfo kReport{11424, QStringLiteral("REPORT"), QStringLiteral("REPORT.XML"), QStringLiteral("REP04.DTD"),
                        QStringLiteral("reportdata"), QStringLiteral("04"), 9, QStringLiteral("報告書")};

// Opens the root element and leaves it open; write_trailer closes it. The DOCTYPE names the DTD
// without a path, for example meetdata with MEET04.DTD, which is why the writers put that DTD into
// the same folder as the XML.
void write_head(txmlwriter& x, const tkindinfo& k) {
    x.raw(0, kXmlDeclaration);
    x.raw(0, QStringLiteral("<!DOCTYPE %1 SYSTEM \"%2\">").arg(k.root, k.dtd));
    x.raw(0, QStringLiteral("<%1 DTD_version=\"%2\">").arg(k.root, k.version));
}

// Ends the file: the software maker lines at the given depth, then the closing tag of the root
// that write_head opened. Nothing may be written to x after it.
void write_trailer(txmlwriter& x, int tabs, const tkindinfo& k, const QString& versionLabel, bool twoBlanks = false) {
    QStringList lines = software_maker_lines(versionLabel);
    // Only the first maker line is touched, and it stays as it is when it does not hold the text
    // searched for. PLAN is the kind that asks for the second blank. The list must not be empty
    // here.
    if (twoBlanks) lines[0].replace(QStringLiteral("4 Ver "), QStringLiteral("4  Ver "));
    for (const QString& l : lines) x.raw(tabs, l);
    x.raw(0, QStringLiteral("</%1>").arg(k.root));
}

// The element, or the empty-element tag when the value is empty.
void element_or_empty(txmlwriter& x, int tabs, const QString& name, const QString& value) {
    // Only a truly empty value takes the short form; a value of blanks goes to x.element like any
    // other text.
    if (value.isEmpty())
        x.raw(tabs, QLatin1Char('<') + name + QStringLiteral("/>"));
    else
        x.element(tabs, name, value);
}

// The counterpart of element_or_empty for a field that holds a list: the element is still present
// once when the list is empty.
void list_or_empty(txmlwriter& x, int tabs, const QString& name, const QString& value) {
    if (value.isEmpty())
        x.raw(tabs, QLatin1Char('<') + name + QStringLiteral("/>"));
    else
        x.write_list_elements(tabs, name, value);
}

QString where_text(const tkindinfo& k, const tdocument_record& d) {
    return QStringLiteral("%1「%2」").arg(k.title, d.name);
}

// The usable path of a linked file; raises when it is missing, the message after head.
QString linked_source(const tkindinfo& k, const tdocument_record& d, const QString& stored, const tdeliveryservices& svc,
                      const QString& head = {}) {
    // An empty answer from svc.linked means the file cannot be used. As this raises, the callers
    // can take the returned path as non-empty and go straight on to measuring or copying.
    const QString p = svc.linked(stored);
    if (p.isEmpty())
        plat::fail(head + QStringLiteral("%1のファイル %2 ").arg(where_text(k, d), stored) +
                   missing_file_text(QString(), stored));
    return p;
}

// The file delivered for a source: a DXF drawing as its raster copy.
QString delivered_file(const QString& path, const tdeliveryservices& svc) {
    return svc.delivered(path);
}

// The size of a kind's files in MB; a missing file counts -1 byte.
double files_size(const std::vector<tdocument_record>& docs, const std::vector<int>& order, bool rasterize,
                  const tdeliveryservices& svc) {
    // order holds 0-based positions in docs, so documents left out of it do not count. With
    // rasterize set, the size is that of the file actually delivered, which can differ from the
    // linked one.
    double mb = 0;
    for (int i : order) {
        for (const QString& f : docs[size_t(i)].files) {
            const QString p = svc.linked(f);
            if (p.isEmpty()) {
                // No failure is raised here: this is only the estimate for choosing a disk. The
                // missing file stops the run later, when linked_source is asked for it and can
                // name the document.
                mb += to_mb(-1);
                continue;
            }
            mb += to_mb(file_size(rasterize ? delivered_file(p, svc) : p));
        }
    }
    return mb;
}

// The disk choice of a kind whose files go together.
void place_kind(tdeliverystate& state, double mb, const tdeliveryservices& svc) {
    // A warning only; the kind is placed all the same. With a capacity of 700, for example, the
    // message comes above 630 MB. The result of place_unit is not needed, because the callers read
    // state.diskfolder afterwards.
    if (mb > 0.9 * state.baitaiyouryou) svc.tell(QStringLiteral("error #4434"));
    state.place_unit(mb);
}

// Takes the part after the last dot: plan.v2.pdf gives .PDF. A name without a suffix gives an
// empty string, so a delivery name built from it is just the stem, with no dot at the end.
QString upper_suffix(const QString& path) {
    const QString s = QFileInfo(path).suffix();
    return s.isEmpty() ? QString() : QLatin1Char('.') + s.toUpper();
}

// Copies a file to its delivery name; a name already taken is a failure, never an overwrite.
void deliver_copy(const QString& source, const QString& target) {
    // exists() follows links and is false for a link whose target is gone, so the link itself is
    // asked about too. Without that, a dangling link would pass as a free name.
    const QFileInfo t(target);
    if (t.exists() || t.isSymLink()) plat::fail(QStringLiteral("ファイル %1 は既に存在します").arg(target));
    copy_file(source, target);
}

// A DTD already in the folder is kept as it is, so this may be called again for the same folder,
// as REPORT does when it makes its folders.
void copy_dtd_if_missing(const QString& from, const QString& folder, const QString& dtd) {
    if (!QFileInfo::exists(folder + QLatin1Char('/') + dtd)) copy_file(from + QLatin1Char('/') + dtd, folder + QLatin1Char('/') + dtd);
}

// A date field: a date gives its year-month-day form; an empty optional one the empty-element
// tag; an empty required one or any other text is a failure that names the document.
void date_element(txmlwriter& x, int tabs, const QString& name, const QString& text, const QString& where,
                  const tdeliveryservices& svc, bool required = false) {
    // Blanks around the text are ignored, and a text of blanks only counts as empty. The message
    // for an unreadable date quotes the text as entered, untrimmed.
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        if (required) plat::fail(QStringLiteral("%1の%2が未入力です。").arg(where, name));
        x.raw(tabs, QLatin1Char('<') + name + QStringLiteral("/>"));
        return;
    }
    const QDate d = read_document_date(t);
    if (!d.isValid()) plat::fail(QStringLiteral("%1の%2「%3」は日付として読めません。").arg(where, name, text));
    // An early year is reported but still written: 1999 gives the message and the element, 2000
    // gives the element alone.
    if (d.year() < 2000) svc.tell(QStringLiteral("error #112045   年＝%1").arg(d.year()));
    x.element(tabs, name, hyphen_date(d));
}

// The callback is optional. The percentage is rounded: 1 of 3 gives 33, 2 of 3 gives 67. A total
// of 0 gives 100, which also keeps the division from running with zero when a kind has no
// documents.
void report_progress(const tdeliveryservices& svc, const tkindinfo& k, int done, int total) {
    if (!svc.progress) return;
    svc.progress(QString(7, QChar(0x3000)) + k.xmlName + QStringLiteral(" 作成中"),
                 total <= 0 ? 100 : int(std::lround(100.0 * done / total)));
}

// Writes the block of one document; deliver(i, stem) copies linked file i (1-based) into the
// kind's ORG folder as stem + extension and gives the new name.
using tdeliver = std::function<QString(int, const QString&)>;
using tblock = std::function<void(txmlwriter&, const tdocument_record&, const QStringList& fields, int serial,
                                  const tdeliver&)>;

// The procedure that MEET, PLAN and FACILITY share.
tdocxml_result write_document_kind(tdeliverystate& state, const std::vector<tdocument_record>& docs,
                                   const tdocxml_options& options, const tdeliveryservices& svc, const tkindinfo& k,
                                   int trailerTabs, bool twoBlanks, const tblock& block) {
    return plat::guarded(k.error, [&] {
        tdocxml_result result;
        const std::vector<int> order = document_writing_order(docs);
        // Has to come before the folder paths are built, since the disk choice decides
        // state.diskfolder. The kind is placed as one unit, so its files stay together on one
        // disk.
        place_kind(state, files_size(docs, order, true, svc), svc);

        const QString folder = state.diskfolder + QLatin1Char('/') + k.folder;
        const QString org = folder + QStringLiteral("/ORG");
        make_folder(folder);
        make_folder(org);
        copy_dtd_if_missing(state.dtdsourcefolder, folder, k.dtd);
        report_progress(svc, k, 0, int(order.size()));

        // With no documents the loop is skipped but head and trailer are still saved, and the
        // result says written with 0 documents. REPORT behaves differently and returns early.
        txmlwriter x(svc.convert_zenhan);
        write_head(x, k);
        int serial = 0;
        for (int idx : order) {
            const tdocument_record& d = docs[size_t(idx)];
            // The serial number is the position in writing order, counted from 1 without gaps; it
            // is not the document's own order value. Orders 2 and 5 give serials 1 and 2.
            ++serial;
            const QStringList fields = split_edits_fields(d.edits, k.fields, svc, false);
            // Holds references to d, result and the folder path, so it is good only during the
            // block call below and must not be kept. i counts from 1, as in the file loops of the
            // blocks; 0 or a number beyond the list is out of range for files.at.
            const tdeliver deliver = [&](int i, const QString& stem) {
                const QString source = delivered_file(linked_source(k, d, d.files.at(i - 1), svc), svc);
                // The suffix comes from the delivered file, not from the linked one: a DXF drawing
                // that is replaced by a raster copy gets the suffix of the copy.
                const QString name = stem + upper_suffix(source);
                deliver_copy(source, org + QLatin1Char('/') + name);
                ++result.files;
                return name;
            };
            block(x, d, fields, serial, deliver);
            report_progress(svc, k, serial, int(order.size()));
        }
        write_trailer(x, trailerTabs, k, options.versionLabel, twoBlanks);
        x.save(folder + QLatin1Char('/') + k.xmlName);
        result.written = true;
        result.documents = serial;
        result.diskfolders << state.diskfolder;
        return result;
    });
}

// "%.2d"-style number with at least the given digits.
QString digits(int n, int width) { return QStringLiteral("%1").arg(n, width, 10, QLatin1Char('0')); }

// The per-file part and その他 of PLAN and FACILITY (same fields, same depths).
void write_plan_like(txmlwriter& x, const tdocument_record& d, const QStringList& f, int serial,
                     const tdeliver& deliver, const QString& prefix, const QString& nameElement,
                     const QString& fileElement, const QString& stem) {
    // Fields 5 to 7 are lists that run alongside the files, and fields 2 to 4 belong to the
    // document as a whole. Fields 0 and 1 are not written.
    x.open(1, prefix + QStringLiteral("情報"));
    x.element(2, QStringLiteral("シリアル番号"), QString::number(serial));
    x.element(2, nameElement, x.zenhan(d.name));
    // Changeable copies, because f is const. They live outside the file loop so that successive
    // calls of write_next_listitem go on along the same lists, one item per file.
    QString nihongo = f.at(5), soft = f.at(6), naiyou = f.at(7);
    for (int i = 1; i <= d.files.size(); ++i) {
        // Serial 3 and file 2 give PLA03_02 plus the suffix for PLAN. The width is a minimum, so
        // serial 100 gives PLA100_02 and is not cut off.
        const QString name = deliver(i, stem + digits(serial, 2) + QLatin1Char('_') + digits(i, 2));
        x.open(2, QStringLiteral("オリジナルファイル情報"));
        x.element(3, fileElement + QStringLiteral("名"), name);
        x.write_next_listitem(3, fileElement + QStringLiteral("日本語名"), nihongo);
        x.write_next_listitem(3, fileElement + QStringLiteral("作成ソフトバージョン情報"), soft);
        x.write_next_listitem(3, QStringLiteral("オリジナルファイル内容"), naiyou);
        x.close(2, QStringLiteral("オリジナルファイル情報"));
    }
    x.open(2, QStringLiteral("その他"));
    element_or_empty(x, 3, QStringLiteral("請負者説明文"), f.at(2));
    element_or_empty(x, 3, QStringLiteral("発注者説明文"), f.at(3));
    list_or_empty(x, 3, QStringLiteral("予備"), f.at(4));
    x.close(2, QStringLiteral("その他"));
    x.close(1, prefix + QStringLiteral("情報"));
}

// The serial number attributes of a MEET document from fields 2 and 3.
QString meet_serial_attributes(const QStringList& f, const QString& where) {
    // Builds the text that goes straight behind the element name in the opening tag, hence the
    // blank before each attribute. Field 2 holding 7 and field 3 empty gives just the first
    // attribute with value 7; both empty gives nothing, leaving a plain tag.
    QString attrs;
    const QString names[] = {QStringLiteral("上位打合せ簿シリアル番号"), QStringLiteral("下位打合せ簿シリアル番号")};
    for (int j = 0; j < 2; ++j) {
        const QString v = f.at(1 + j).trimmed();
        if (v.isEmpty()) continue;
        bool ok = false;
        // The number is written back from the parsed value, so 007 comes out as 7. Text that is
        // not a whole number raises, since it would otherwise end up as a wrong reference.
        const int n = v.toInt(&ok);
        if (!ok) plat::fail(QStringLiteral("%1の%2「%3」は数値ではありません。").arg(where, names[j], v));
        attrs += QStringLiteral(" %1=\"%2\"").arg(names[j]).arg(n);
    }
    return attrs;
}

// Cuts the first item off list and returns it. Items are ended by the separator, not merely parted
// by it: A, separator, B, separator gives A, then B, then had is false. Text with no separator
// after it is not given as an item and stays in list. had must point to a bool; it is set on both
// paths.
QString field_list_item(QString& list, bool* had) {
    const qsizetype at = list.indexOf(kListSeparator);
    if (at < 0) {
        *had = false;
        return {};
    }
    *had = true;
    const QString item = list.left(at);
    // The 10000 is the most characters kept of the remaining list after an item is taken off.
    list = list.mid(at + kListSeparator.size(), 10000);
    return item;
}

QString othrs_duplicate_message(const QString& name) {
    return QStringLiteral("error #7432-2 \r＜その他資料データ入力＞サブ画面のオリジナルファイル名のXMLファイル内の\r"
                          "入力箇所に下記のファイル名が重複して入力されています。\rすべて別々の名前に修正してください。\r    ") +
           name;
}

}  // namespace

// Gives 0-based positions in docs, sorted by order from 1 up. Orders of 0 or less are not picked,
// gaps are skipped, and of several documents with the same order only the first is taken. Orders
// 2, 0, 1, 2 give positions 2, 0.
std::vector<int> document_writing_order(const std::vector<tdocument_record>& docs) {
    int most = 0;
    for (const auto& d : docs) most = std::max(most, d.order);
    std::vector<int> out;
    for (int h = 1; h <= most; ++h) {
        for (size_t i = 0; i < docs.size(); ++i) {
            if (docs[i].order == h) {
                out.push_back(int(i));
                break;
            }
        }
    }
    return out;
}

// n counts from 1: entry 0 of a subfolder name list belongs to ORG001, entry 11 to ORG012.
// Documents name their subfolder by this same text.
QString othrs_folder_name(int n) { return QStringLiteral("ORG") + digits(n, 3); }

// Tries the form used in the edits first and the stored form only when that fails. The result may
// be invalid, so callers must check isValid, as date_element does.
QDate read_document_date(const QString& text) {
    const QString t = text.trimmed();
    QDate d = edits_read_date(t).date;
    if (!d.isValid()) d = read_stored_date(t);
    return d;
}

// Supplies the block for one meeting record; copying, numbering and saving are left to
// write_document_kind. Indexes into f count from 0, so f.at(3) is field 4. The document element
// sits at depth 0 here, not at depth 1 as in PLAN and FACILITY.
tdocxml_result make_MEET_XML(tdeliverystate& state, const std::vector<tdocument_record>& docs,
                             const tdocxml_options& options, const tdeliveryservices& svc) {
    return write_document_kind(
        state, docs, options, svc, kMeet, 0, false,
        [&](txmlwriter& x, const tdocument_record& d, const QStringList& f, int serial, const tdeliver& deliver) {
            const QString where = where_text(kMeet, d);
            x.open(0, QStringLiteral("打合せ簿情報"));
            x.raw(1, QStringLiteral("<シリアル番号%1>%2</シリアル番号>").arg(meet_serial_attributes(f, where)).arg(serial));
            x.element(1, QStringLiteral("打合せ簿種類"), f.at(3));
            x.element(1, QStringLiteral("打合せ簿名称"), x.zenhan(d.name));
            // Unlike the explanation fields further down, an empty value here leaves the element
            // out entirely instead of writing an empty one.
            if (!f.at(4).isEmpty()) x.element(1, QStringLiteral("管理区分"), f.at(4));
            // One filled list is enough for the group to be written; the group is left out only
            // when both are empty.
            if (!f.at(5).isEmpty() || !f.at(6).isEmpty()) {
                x.open(1, QStringLiteral("関連資料"));
                x.write_list_elements(2, QStringLiteral("図面ファイル名"), f.at(5));
                x.write_list_elements(2, QStringLiteral("シリアル番号"), f.at(6));
                x.close(1, QStringLiteral("関連資料"));
            }
            x.element(1, QStringLiteral("作成者"), f.at(14));
            x.element(1, QStringLiteral("提出先"), f.at(10));
            // This date and the next are required: an empty one raises and ends the whole kind,
            // not only this document.
            date_element(x, 1, QStringLiteral("発行日付"), f.at(15), where, svc, true);
            date_element(x, 1, QStringLiteral("受理日付"), f.at(16), where, svc, true);
            // 完了日付: "1#date" or a plain date; "0#..." means none.
            const QString k = f.at(17);
            // The part before the sign must be exactly 1 for the date to be written. With 1 and
            // nothing after the sign an empty element is written; with any other flag no element
            // at all, even if a date follows. A blank field without the sign is left out too.
            const qsizetype hash = k.indexOf(QLatin1Char('#'));
            if (hash >= 0) {
                if (k.left(hash) == QStringLiteral("1"))
                    date_element(x, 1, QStringLiteral("完了日付"), k.mid(hash + 1), where, svc);
            } else if (!k.trimmed().isEmpty()) {
                date_element(x, 1, QStringLiteral("完了日付"), k, where, svc);
            }
            QString nihongo = f.at(11), soft = f.at(12), naiyou = f.at(13);
            for (int i = 1; i <= d.files.size(); ++i) {
                // Serial 3 and file 2 give M0003_02 plus the suffix of the delivered file.
                const QString name = deliver(i, QStringLiteral("M%1_%2").arg(digits(serial, 4), digits(i, 2)));
                x.open(1, QStringLiteral("オリジナルファイル情報"));
                x.element(2, QStringLiteral("打合せ簿オリジナルファイル名"), name);
                x.write_next_listitem(2, QStringLiteral("打合せ簿オリジナルファイル日本語名"), nihongo);
                x.write_next_listitem(2, QStringLiteral("打合せ簿オリジナルファイル作成ソフトバージョン情報"), soft);
                x.write_next_listitem(2, QStringLiteral("オリジナルファイル内容"), naiyou);
                x.close(1, QStringLiteral("オリジナルファイル情報"));
            }
            x.open(1, QStringLiteral("その他"));
            element_or_empty(x, 2, QStringLiteral("請負者説明文"), f.at(7));
            element_or_empty(x, 2, QStringLiteral("発注者説明文"), f.at(8));
            list_or_empty(x, 2, QStringLiteral("予備"), f.at(9));
            x.close(1, QStringLiteral("その他"));
            x.close(0, QStringLiteral("打合せ簿情報"));
        });
}

// Shares its block with FACILITY through write_plan_like; what differs is the element names, the
// file stem PLA and the two blanks in the maker line.
tdocxml_result make_PLAN_XML(tdeliverystate& state, const std::vector<tdocument_record>& docs,
                             const tdocxml_options& options, const tdeliveryservices& svc) {
    return write_document_kind(
        state, docs, options, svc, kPlan, 1, true,
        [&](txmlwriter& x, const tdocument_record& d, const QStringList& f, int serial, const tdeliver& deliver) {
            write_plan_like(x, d, f, serial, deliver, QStringLiteral("施工計画書"), QStringLiteral("施工計画書名称"),
                            QStringLiteral("施工計画書オリジナルファイル"), QStringLiteral("PLA"));
        });
}

// Same field layout as PLAN, with the file stem FCL. A change in write_plan_like therefore changes
// both kinds.
tdocxml_result make_FACILITY_XML(tdeliverystate& state, const std::vector<tdocument_record>& docs,
                                 const tdocxml_options& options, const tdeliveryservices& svc) {
    return write_document_kind(
        state, docs, options, svc, kFclt, 1, false,
        [&](txmlwriter& x, const tdocument_record& d, const QStringList& f, int serial, const tdeliver& deliver) {
            write_plan_like(x, d, f, serial, deliver, QStringLiteral("設備図書"), QStringLiteral("設備図書名称"),
                            QStringLiteral("設備図書オリジナルファイル"), QStringLiteral("FCL"));
        });
}

// Works in three passes: sort out documents without a named subfolder, check the delivery names of
// the rest, then place, copy and write. Names that cannot be used are told to the user and give a
// normal return with stopped set, while a missing linked file raises.
tdocxml_result make_OTHRS_XML(tdeliverystate& state, const std::vector<tdocument_record>& docs,
                              const QStringList& subfoldernames, const tdocxml_options& options,
                              const tdeliveryservices& svc) {
    const tkindinfo& k = kOthrs;
    return plat::guarded(k.error, [&] {
        tdocxml_result result;
        const std::vector<int> order = document_writing_order(docs);

        // Folders in use and the documents that belong to none of them.
        QStringList named;  // ORGnnn of every non-empty entry
        // The number comes from the position in the list, so an empty entry leaves a gap: names at
        // positions 0 and 2 give ORG001 and ORG003.
        for (int i = 0; i < subfoldernames.size(); ++i)
            if (!subfoldernames.at(i).isEmpty()) named << othrs_folder_name(i + 1);
        std::vector<int> written;
        for (int idx : order) {
            const tdocument_record& d = docs[size_t(idx)];
            // An exact comparison. A document with no subfolder never matches, as the names in the
            // list are not empty; it goes to leftout and the run continues.
            if (named.contains(d.subfoldername)) {
                written.push_back(idx);
                continue;
            }
            result.leftout << QStringLiteral("%1（サブフォルダ%2に名前がないため入れていません）")
                                  .arg(where_text(k, d),
                                       d.subfoldername.isEmpty() ? QStringLiteral("未指定") : QLatin1Char(' ') + d.subfoldername);
        }

        // Delivery names come from the user: all of them are checked before anything is copied.
        QHash<QString, QSet<QString>> taken;  // per subfolder, names in upper case
        for (int idx : written) {
            const tdocument_record& d = docs[size_t(idx)];
            // Item i of this list is the delivery name of file i. The writing loop further down
            // walks the same list in the same way and relies on this check, so both walks have to
            // stay in step.
            QString list = split_edits_fields(d.edits, k.fields, svc, false).at(0);
            for (int i = 1; i <= d.files.size(); ++i) {
                bool had = false;
                const QString n = field_list_item(list, &had);
                // An empty n covers both an empty item and a list with fewer items than files, so
                // had need not be looked at.
                if (n.isEmpty() || !is_safe_name(n, true)) {
                    svc.tell(QStringLiteral("%1の%2番目のファイル（%3）のオリジナルファイル名「%4」は"
                                            "ファイル名に使えません。\r＜その他資料データ入力＞サブ画面で正しい名前を入力してください。")
                                 .arg(where_text(k, d)).arg(i).arg(QFileInfo(d.files.at(i - 1)).fileName(), n));
                    // Up to here no disk has been chosen and no folder made, so the stop leaves
                    // the delivery untouched. Moving place_kind above this loop would break that.
                    result.stopped = true;
                    return result;
                }
                QSet<QString>& names = taken[d.subfoldername];
                // Compared in upper case, so a.pdf and A.PDF in one subfolder clash, as they would
                // on a file system that ignores case. The same name in two different subfolders is
                // fine.
                if (names.contains(n.toUpper())) {
                    svc.tell(othrs_duplicate_message(n));
                    result.stopped = true;
                    return result;
                }
                names.insert(n.toUpper());
            }
        }

        // Only the documents that will be written count towards the size, not those in leftout.
        place_kind(state, files_size(docs, written, true, svc), svc);
        const QString folder = state.diskfolder + QLatin1Char('/') + k.folder;
        make_folder(folder);
        copy_dtd_if_missing(state.dtdsourcefolder, folder, k.dtd);
        report_progress(svc, k, 0, int(written.size()));

        txmlwriter x(svc.convert_zenhan);
        write_head(x, k);
        int serial = 0, done = 0;
        // The XML is grouped by subfolder, and writing order applies within a subfolder. A
        // document matches exactly one F, so it is written once.
        for (int e = 0; e < subfoldernames.size(); ++e) {
            const QString japanese = subfoldernames.at(e);
            if (japanese.isEmpty()) continue;
            const QString F = othrs_folder_name(e + 1);
            svc.trace(QStringLiteral("othersssss kkk=%1 currentsubfoldername=%2").arg(e).arg(F));
            // Made even when no document belongs to it: a named subfolder gets its folder and its
            // entry regardless.
            make_folder(folder + QLatin1Char('/') + F);
            while (result.othrs_subfolders.size() < e) result.othrs_subfolders << QString();
            // The padding above keeps the name at index e, so position and ORG number still match
            // for whoever reads the list. If only the third entry is named, the result is two
            // empty strings and then the name.
            result.othrs_subfolders << japanese;
            x.open(1, QStringLiteral("サブフォルダ情報"));
            x.element(2, QStringLiteral("その他サブフォルダ名"), F);
            x.element(2, QStringLiteral("その他サブフォルダ日本語名"), x.zenhan(japanese));
            for (int idx : written) {
                const tdocument_record& d = docs[size_t(idx)];
                if (d.subfoldername != F) continue;
                svc.trace(QStringLiteral("othersssss j=%1").arg(idx + 1));
                const QStringList f = split_edits_fields(d.edits, k.fields, svc, false);
                QString names = f.at(0), nihongo = f.at(1), soft = f.at(2), naiyou = f.at(3);
                x.open(1, QStringLiteral("その他資料情報"));
                x.element(2, QStringLiteral("資料名"), x.zenhan(d.name));
                for (int i = 1; i <= d.files.size(); ++i) {
                    // Counts files over all subfolders, not documents as in MEET: after two files
                    // in ORG001, the first file in ORG002 gets 3.
                    ++serial;
                    const QString stored = d.files.at(i - 1);
                    const QString source = delivered_file(
                        linked_source(k, d, stored, svc, QStringLiteral("error #4322 s=") + stored + QLatin1Char('\r')), svc);
                    bool had = false;
                    const QString n = field_list_item(names, &had);
                    // The name is used as the user entered it, with no suffix added; the other
                    // kinds build theirs from a stem and a number. The earlier pass has already
                    // made sure it is usable and unique in this subfolder.
                    deliver_copy(source, folder + QLatin1Char('/') + F + QLatin1Char('/') + n);
                    ++result.files;
                    x.open(1, QStringLiteral("オリジナルファイル情報"));
                    x.element(2, QStringLiteral("シリアル番号"), QString::number(serial));
                    x.element(2, QStringLiteral("オリジナルファイル名"), n);
                    x.write_next_listitem(2, QStringLiteral("オリジナルファイル日本語名"), nihongo);
                    x.write_next_listitem(2, QStringLiteral("オリジナルファイル作成ソフトバージョン情報"), soft);
                    x.write_next_listitem(2, QStringLiteral("オリジナルファイル内容"), naiyou);
                    x.close(1, QStringLiteral("オリジナルファイル情報"));
                }
                x.open(2, QStringLiteral("その他"));
                // The field order differs from PLAN: the explanations are fields 5 and 6 and the
                // spare list is field 4, although the elements are written in the same order.
                element_or_empty(x, 3, QStringLiteral("請負者説明文"), f.at(5));
                element_or_empty(x, 3, QStringLiteral("発注者説明文"), f.at(6));
                list_or_empty(x, 3, QStringLiteral("予備"), f.at(4));
                x.close(2, QStringLiteral("その他"));
                x.close(1, QStringLiteral("その他資料情報"));
                ++result.documents;
                report_progress(svc, k, ++done, int(written.size()));
            }
            x.close(1, QStringLiteral("サブフォルダ情報"));
        }
        write_trailer(x, 1, k, options.versionLabel);
        x.save(folder + QLatin1Char('/') + k.xmlName);
        result.written = true;
        result.diskfolders << state.diskfolder;
        return result;
    });
}

// Rewrites at most the first DOCTYPE line and the first line with the root tag, and returns as
// many lines as it was given. Later lines that mention the same texts, such as document contents,
// are not touched.
QStringList othrs_lines_03_to_04(const QStringList& lines) {
    // The back reference demands the same kind of quote on both sides. Blanks around the equals
    // sign are accepted; the replacement is always written with double quotes. A root line with
    // another version stays as it is.
    static const QRegularExpression version(QStringLiteral("DTD_version\\s*=\\s*([\"'])03\\1"));
    static const QRegularExpression dtdName(QStringLiteral("OTHRS03\\.DTD"), QRegularExpression::CaseInsensitiveOption);
    QStringList out;
    out.reserve(lines.size());
    bool doctypeDone = false, rootDone = false;
    for (QString line : lines) {
        if (!doctypeDone && line.contains(QStringLiteral("<!DOCTYPE"))) {
            line.replace(dtdName, QStringLiteral("OTHRS04.DTD"));
            doctypeDone = true;
        } else if (!rootDone && line.contains(QStringLiteral("<othrsdata"))) {
            line.replace(version, QStringLiteral("DTD_version=\"04\""));
            rootDone = true;
        }
        out << line;
    }
    return out;
}

namespace {

// The subfolder names that a road-facility OTHRS.XML gives its ORGnnn folders.
QStringList road_subfolders(const QString& othrsFolder, const QStringList& xmlLines) {
    static const QRegularExpression nameRe(QStringLiteral("<その他サブフォルダ名>\\s*ORG(\\d{3})\\s*</その他サブフォルダ名>"));
    static const QRegularExpression japaneseRe(QStringLiteral("<その他サブフォルダ日本語名>(.*)</その他サブフォルダ日本語名>"));
    // Index n - 1 belongs to ORGnnn, the same layout that make_OTHRS_XML returns in
    // othrs_subfolders. Unnamed numbers in between are empty strings.
    QStringList names;
    auto put = [&](int n, const QString& japanese) {
        // A name counts only when its folder is really in the copied tree, so an entry in the XML
        // without a folder is ignored.
        if (n < 1 || japanese.isEmpty() || !QFileInfo(othrsFolder + QLatin1Char('/') + othrs_folder_name(n)).isDir()) return;
        while (names.size() < n) names << QString();
        // The first name found for a number wins; a repeated entry does not replace it.
        if (names[n - 1].isEmpty()) names[n - 1] = japanese;
    };
    // The folder number read last and still waiting for its Japanese name. It is reset once used,
    // so a Japanese name without a number before it is skipped. Number and name may stand on one
    // line, since the number is looked for first.
    int pending = 0;
    for (const QString& l : xmlLines) {
        if (const auto m = nameRe.match(l); m.hasMatch()) pending = m.captured(1).toInt();
        if (const auto m = japaneseRe.match(l); m.hasMatch() && pending > 0) {
            // The value as the index file will carry it: entities back to characters.
            QString v = m.captured(1).trimmed();
            // The ampersand has to be replaced last. Done first, an escaped ampersand followed by
            // lt; would turn into the less-than entity and then wrongly into the sign itself.
            v.replace(QStringLiteral("&lt;"), QStringLiteral("<")).replace(QStringLiteral("&gt;"), QStringLiteral(">"))
                .replace(QStringLiteral("&quot;"), QStringLiteral("\"")).replace(QStringLiteral("&amp;"), QStringLiteral("&"));
            put(pending, v);
            pending = 0;
        }
    }
    bool any = false;
    for (const QString& n : names) any = any || !n.isEmpty();
    if (!any) {
        // No readable list: every ORGnnn folder of the tree under the road data's own name.
        static const QRegularExpression folderRe(QStringLiteral("^ORG(\\d{3})$"), QRegularExpression::CaseInsensitiveOption);
        for (const QString& sub : QDir(othrsFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
            const auto m = folderRe.match(sub);
            // The pattern ignores case, but the comparison lets only upper-case names through:
            // ORG002 is taken, org002 is not. ORG000 matches the pattern and is then turned away
            // by put.
            if (m.hasMatch() && sub == sub.toUpper()) put(m.captured(1).toInt(), QStringLiteral("道路施設基本データフォルダ"));
        }
    }
    return names;
}

}  // namespace

// Takes a finished OTHRS tree instead of building one: copies it whole, lifts it from DTD 03 to 04
// where needed and reads its subfolder names back from the XML. Files and documents are not
// counted in the result.
tdocxml_result make_OTHRS_XML_douro(tdeliverystate& state, const QString& roadFolder, const tdocxml_options& options,
                                    const tdeliveryservices& svc) {
    return plat::guarded(11454, [&] {
        tdocxml_result result;
        const qint64 bytes = get_foldersize(roadFolder);
        if (bytes < 0) plat::fail(QStringLiteral("道路施設基本データのフォルダ %1 がありません。").arg(roadFolder));
        place_kind(state, to_mb(bytes), svc);

        const QString folder = state.diskfolder + QStringLiteral("/OTHRS");
        // Checked after placing, as the path depends on the disk chosen. An OTHRS folder already
        // there, for instance one from make_OTHRS_XML, stops the run instead of being mixed with
        // the road data.
        if (QFileInfo::exists(folder)) plat::fail(QStringLiteral("フォルダ %1 は既に存在します。").arg(folder));
        if (!copy_foldertree(roadFolder, folder, false, false))
            plat::fail(QStringLiteral("error #6774\r道路施設基本データのフォルダ %1 がコピーできません。").arg(roadFolder));

        // Looked up without regard to case, because the tree comes from outside and may hold
        // othrs.xml. The copy in the delivery is examined and changed, not the source folder.
        const QString dtd03 = plat::findPathCaseInsensitive(folder + QStringLiteral("/OTHRS03.DTD"));
        const QString xmlPath = plat::findPathCaseInsensitive(folder + QStringLiteral("/OTHRS.XML"));
        QStringList lines;
        if (QFileInfo(xmlPath).isFile()) {
            // Read in the encoding the file declares; a rewrite below is Shift_JIS as our files.
            QFile f;
            if (plat::openForReading(f, xmlPath) != plat::ReadOpen::opened) plat::fail(QStringLiteral("ファイル %1 が読めません。").arg(xmlPath));
            const QString text = plat::decodeXmlBytes(f.readAll());
            for (QStringView line : QStringView(text).tokenize(u'\n')) {
                if (line.endsWith(u'\r')) line.chop(1);
                lines << line.toString();
            }
            // A line feed at the very end yields one more, empty piece; it is dropped so that a
            // rewrite does not add a blank line.
            if (text.endsWith(QLatin1Char('\n'))) lines.removeLast();
        }
        // The presence of the 03 DTD decides about the conversion, not the version given in the
        // XML. Without it the copied XML is not rewritten.
        if (QFileInfo(dtd03).isFile()) {
            if (!QFileInfo(xmlPath).isFile())
                plat::fail(QStringLiteral("error #4332 s=") + folder + QStringLiteral("/OTHRS.XML\r") +
                           QStringLiteral("道路施設基本データのOTHRSフォルダに OTHRS.XML がありません。\r") + roadFolder);
            if (!QFile::remove(dtd03)) plat::fail(QStringLiteral("ファイル %1 が削除できません。").arg(dtd03));
            copy_dtd_if_missing(options.exefolder + QStringLiteral("/電子成果関係"), folder, QStringLiteral("OTHRS04.DTD"));
            lines = othrs_lines_03_to_04(lines);
            // The lines were decoded from whatever encoding the file declared and are written back
            // as Shift_JIS, so a declaration naming another encoding would make the new file
            // unreadable.
            if (!lines.isEmpty() && lines.first().startsWith(QStringLiteral("<?xml")) &&
                !lines.first().contains(QStringLiteral("Shift_JIS"), Qt::CaseInsensitive))
                lines.first() = kXmlDeclaration;
            const QString target = folder + QStringLiteral("/OTHRS.XML");
            // Removes a file found under another spelling, such as othrs.xml, so that it does not
            // remain beside OTHRS.XML. Its content is already held in lines.
            if (xmlPath != target) QFile::remove(xmlPath);
            write_xml_lines(target, lines);
        }
        // A tree already at 04 without its DTD gets the shipped one, so the file can be checked.
        if (lines.join(QLatin1Char('\n')).contains(QStringLiteral("\"OTHRS04.DTD\"")) &&
            plat::findPathCaseInsensitive(folder + QStringLiteral("/OTHRS04.DTD")).isEmpty())
            copy_dtd_if_missing(options.exefolder + QStringLiteral("/電子成果関係"), folder, QStringLiteral("OTHRS04.DTD"));
        // Read from the lines after conversion. When the tree has no XML, lines is empty and the
        // names come from the ORGnnn folders alone.
        result.othrs_subfolders = road_subfolders(folder, lines);
        result.written = true;
        result.diskfolders << state.diskfolder;
        return result;
    });
}

// The reports are placed one by one, so unlike the other kinds they can spread over several Disk
// folders. A single writer collects the entries of all of them, and the finished index goes to
// each disk used. Files are delivered as linked, without the raster copy.
tdocxml_result make_REPORT_XML(tdeliverystate& state, const std::vector<tdocument_record>& docs,
                               const tdocxml_options& options, const tdeliveryservices& svc) {
    const tkindinfo& k = kReport;
    return plat::guarded(k.error, [&] {
        tdocxml_result result;
        const std::vector<int> order = document_writing_order(docs);
        if (order.empty()) return result;  // no report listed: no REPORT folder, no file
        report_progress(svc, k, 0, int(order.size()));

        // Reads state.diskfolder at the time of the call, so it has to run after place_unit. The
        // list of disks is kept free of duplicates and in order of first use.
        auto make_folders = [&] {
            const QString folder = state.diskfolder + QStringLiteral("/REPORT");
            make_folder(folder);
            make_folder(folder + QStringLiteral("/ORG"));
            copy_dtd_if_missing(state.dtdsourcefolder, folder, k.dtd);
            if (!result.diskfolders.contains(state.diskfolder)) result.diskfolders << state.diskfolder;
        };

        txmlwriter x(svc.convert_zenhan);
        write_head(x, k);
        int serial = 0;
        for (int idx : order) {
            const tdocument_record& d = docs[size_t(idx)];
            // The first file is the report itself and gives the main PDF; any further ones are its
            // originals. An empty list would leave sources.at(0) below out of range.
            if (d.files.isEmpty())
                plat::fail(QStringLiteral("%1に報告書ファイル（PDF）が指定されていません。").arg(where_text(k, d)));
            // Resolved first, so a missing file stops the run before it is placed.
            QStringList sources;
            double mb = 0;
            for (const QString& f : d.files) {
                sources << linked_source(k, d, f, svc);
                mb += to_mb(file_size(sources.last()));
            }
            // place_unit stands first on purpose: with the operands swapped, the first report
            // would skip it and its size would never be placed. The second condition makes the
            // folders for the first report even when the disk did not change.
            if (state.place_unit(mb) || result.diskfolders.isEmpty()) make_folders();

            ++serial;
            const QStringList f = split_edits_fields(d.edits, k.fields, svc, false);
            const QString folder = state.diskfolder + QStringLiteral("/REPORT");
            const QString code = make_twocharcode(serial);
            // The suffix is fixed and not taken from the source, unlike the originals in ORG.
            const QString reportName = QStringLiteral("REPORT") + code + QStringLiteral(".PDF");
            deliver_copy(sources.at(0), folder + QLatin1Char('/') + reportName);
            ++result.files;

            x.open(1, QStringLiteral("報告書ファイル情報"));
            x.element(2, QStringLiteral("報告書名"), x.zenhan(d.name));
            x.element(2, QStringLiteral("報告書副題"), f.at(1));
            x.element(2, QStringLiteral("報告書ファイル名"), reportName);
            x.element(2, QStringLiteral("報告書ファイル日本語名"), f.at(0));
            x.element(2, QStringLiteral("報告書ファイル作成ソフトウェア名"), f.at(2));
            x.element(2, QStringLiteral("設計項目"), f.at(3));
            x.element(2, QStringLiteral("成果品項目"), f.at(4));
            // These lists start with the second file: their first item belongs to sources.at(1),
            // because the report itself is described by fields 0 and 2.
            QString nihongo = f.at(5), soft = f.at(6);
            for (int i = 2; i <= sources.size(); ++i) {
                // The number in the name is i - 1, so the first original gets the code for 1
                // although it is the second linked file.
                const QString name =
                    QStringLiteral("REP") + code + QLatin1Char('_') + make_twocharcode(i - 1) + upper_suffix(sources.at(i - 1));
                deliver_copy(sources.at(i - 1), folder + QStringLiteral("/ORG/") + name);
                ++result.files;
                x.open(2, QStringLiteral("報告書オリジナルファイル情報"));
                x.element(3, QStringLiteral("報告書オリジナルファイル名"), name);
                x.write_next_listitem(3, QStringLiteral("報告書オリジナルファイル日本語名"), nihongo);
                x.write_next_listitem(3, QStringLiteral("報告書オリジナルファイル作成ソフトウェア名"), soft);
                x.close(2, QStringLiteral("報告書オリジナルファイル情報"));
            }
            x.open(2, QStringLiteral("その他"));
            x.element(3, QStringLiteral("受注者説明文"), f.at(7));
            x.write_list_elements(3, QStringLiteral("予備"), f.at(8));
            x.close(2, QStringLiteral("その他"));
            x.close(1, QStringLiteral("報告書ファイル情報"));
            report_progress(svc, k, serial, int(order.size()));
        }
        write_trailer(x, 1, k, options.versionLabel);
        // diskfolders cannot be empty here: there is at least one report, and the first one always
        // makes its folders.
        const QString first = result.diskfolders.first() + QStringLiteral("/REPORT/REPORT.XML");
        x.save(first);
        // The other disks get the same complete index, listing also the reports that lie
        // elsewhere. An index already there is kept.
        for (int i = 1; i < result.diskfolders.size(); ++i) {
            const QString copy = result.diskfolders.at(i) + QStringLiteral("/REPORT/REPORT.XML");
            if (!QFileInfo::exists(copy)) copy_file(first, copy);
        }
        result.written = true;
        result.documents = serial;
        return result;
    });
}

}  // namespace t4
