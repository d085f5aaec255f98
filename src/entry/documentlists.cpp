/*
 * Puts the five document kinds, each kept in its own typed record array, behind one interface, and
 * holds the rules for rows, file filters and delivery names. tdocumentlist::of binds a template
 * instance to the array, the per-file field table and the pack, unpack and resync functions of a
 * kind. Per-file values exist twice, in the sub-records and inside the record's `edits` text;
 * load_members and store_members carry them across, and resync uses both around a change of files.
 * Numbering runs through `order`, which getsyoruino reads to choose between records of one name
 * and syorui_numbering rewrites.
 */
#include "entry/documentlists.h"

#include "platform/errorchain.h"

#include <algorithm>
#include <map>

namespace t4 {

namespace {

// Settings a case does not assign keep the defaults of tdocumentlayout, such as two document
// digits and a name limit of 40.
tdocumentlayout make_layout(int kind) {
    tdocumentlayout l;
    l.kind = kind;
    auto prompt = [](const QString& what) {
        return what + QStringLiteral("名を入力の上【OK】ボタンをクリックして下さい。");
    };
    auto texts = [&](const QString& what, const QString& filecaption, const QString& sample) {
        l.listcaption = what + QStringLiteral("リスト");
        l.filecaption = filecaption;
        l.addcaption = what + QStringLiteral("追加");
        l.addprompt = prompt(what);
        l.samplename = sample;
        l.renamecaption = what + QStringLiteral("名称変更");
    };
    switch (kind) {
    case kReportKind:
        l.screen = 2; l.fieldcount = 9; l.firstrule = 1; l.perfile = {6, 7}; l.prefix = QStringLiteral("REP");
        texts(QStringLiteral("報告書"), QStringLiteral("報告書に関連付けるファイル"), QStringLiteral("○○川流域総合治水計画業務"));
        l.namelimit = 64; l.helptopic = 54; l.guide = 153; l.filtersetting = 2;
        l.formcaption = QStringLiteral("＜報告書ﾃﾞｰﾀ入力＞サブ画面"); l.formguide = 168; l.formhelp = 54;
        l.firstmessage = QStringLiteral("最初の報告書ではこの操作は無効です。");
        l.previousmessage = QStringLiteral("前の報告書のデータがありません。");
        break;
    case kMeetKind:
        l.screen = 8; l.fieldcount = 15; l.firstrule = 2; l.perfile = {12, 13, 14}; l.prefix = QStringLiteral("M");
        // Four digits instead of two: document 3, file 1 with extension ".doc" is named
        // "M0003_01.doc".
        l.docdigits = 4;
        texts(QStringLiteral("打合せ簿"), QStringLiteral("打合せ簿に関連付けるファイル"), QStringLiteral("○○○に関する協議"));
        l.helptopic = 30; l.guide = 154; l.filtersetting = 3;
        l.formcaption = QStringLiteral("＜打合せ簿ﾃﾞｰﾀ入力＞サブ画面"); l.formguide = 165; l.formhelp = 30;
        l.firstmessage = QStringLiteral("最初の打合せ簿ではこの操作は無効です。");
        l.previousmessage = QStringLiteral("前の打合せ簿のデータがありません。");
        break;
    case kPlanKind:
        l.screen = 9; l.fieldcount = 8; l.firstrule = 3; l.perfile = {6, 7, 8}; l.prefix = QStringLiteral("PLA");
        texts(QStringLiteral("施工計画書"), QStringLiteral("施工計画書に関連付けるファイル"), QStringLiteral("○○○施工計画書"));
        l.helptopic = 33; l.guide = 155; l.filtersetting = 4;
        l.formcaption = QStringLiteral("＜施工計画ﾃﾞｰﾀ入力＞サブ画面"); l.formguide = 166; l.formhelp = 33;
        l.firstmessage = QStringLiteral("最初の施工計画書ではこの操作は無効です。");
        l.previousmessage = QStringLiteral("前のデータがありません。");
        break;
    case kOthrsKind:
        // The prefix stays empty here, which makes document_xml_name return an empty name for this
        // kind.
        l.screen = 10; l.fieldcount = 7; l.firstrule = 1; l.perfile = {1, 2, 3, 4};
        texts(QStringLiteral("その他資料"), QStringLiteral("その他資料に関連付けるﾌｧｲﾙ"), QStringLiteral("段階確認書"));
        l.helptopic = 36; l.guide = 156; l.filtersetting = 5;
        l.formcaption = QStringLiteral("＜その他資料ﾃﾞｰﾀ入力＞サブ画面"); l.formguide = 167; l.formhelp = 36;
        l.firstmessage = QStringLiteral("最初のその他資料ではこの操作は無効です。");
        l.previousmessage = QStringLiteral("前のデータがありません。");
        break;
    case kFacilityKind:
        l.screen = 12; l.fieldcount = 8; l.firstrule = 3; l.perfile = {6, 7, 8}; l.prefix = QStringLiteral("FCL");
        texts(QStringLiteral("設備図書"), QStringLiteral("設備図書に関連付けるファイル"), QStringLiteral("○○○設備図書"));
        l.helptopic = 37; l.guide = 157; l.filtersetting = 6;
        l.formcaption = QStringLiteral("＜設備図書ﾃﾞｰﾀ入力＞サブ画面"); l.formguide = 169; l.formhelp = 37;
        l.firstmessage = QStringLiteral("最初の設備図書ではこの操作は無効です。");
        l.previousmessage = QStringLiteral("前のデータがありません。");
        break;
    case kDrawingKind:
    case kDrawingsKind:
    case kDrawingfKind:
        // The three drawing kinds differ only in help topic and guide. They have no per-file
        // fields and no prefix, and tdocumentlist::of makes no list for them.
        l.screen = 3;
        l.filecaption = QStringLiteral("関連付ける図面ファイル");
        l.helptopic = kind == kDrawingKind ? 55 : kind == kDrawingsKind ? 29 : 34;
        l.guide = kind == kDrawingKind ? 150 : kind == kDrawingsKind ? 151 : 152;
        l.filtersetting = 1;
        break;
    default:
        break;
    }
    return l;
}

// Per-file members of each sub-record type by field number.
template <class Sub>
using member_table = std::vector<std::pair<int, QString Sub::*>>;

// Tells list_of where a record type keeps its name and its sub-records. The general template has
// no body, so using list_of with a record type that lacks a specialization does not compile.
template <class Doc>
struct doc_access;

template <>
struct doc_access<tmeetdata> {
    using Sub = tmeetsubdata;
    static QString& name(tmeetdata& d) { return d.meetname; }
    static auto& subs(tmeetdata& d) { return d.meetsubdata; }
    static const auto& subs(const tmeetdata& d) { return d.meetsubdata; }
};
template <>
struct doc_access<tplandata> {
    using Sub = tplansubdata;
    static QString& name(tplandata& d) { return d.planname; }
    static auto& subs(tplandata& d) { return d.plansubdata; }
    static const auto& subs(const tplandata& d) { return d.plansubdata; }
};
template <>
struct doc_access<tothrsdata> {
    using Sub = tothrssubdata;
    static QString& name(tothrsdata& d) { return d.othrsname; }
    static auto& subs(tothrsdata& d) { return d.othrssubdata; }
    static const auto& subs(const tothrsdata& d) { return d.othrssubdata; }
};
template <>
struct doc_access<treportdata> {
    using Sub = treportsubdata;
    static QString& name(treportdata& d) { return d.reportname; }
    static auto& subs(treportdata& d) { return d.reportsubdata; }
    static const auto& subs(const treportdata& d) { return d.reportsubdata; }
};
template <>
struct doc_access<tfcltdata> {
    using Sub = tfcltsubdata;
    static QString& name(tfcltdata& d) { return d.fcltname; }
    static auto& subs(tfcltdata& d) { return d.fcltsubdata; }
    static const auto& subs(const tfcltdata& d) { return d.fcltsubdata; }
};

// Works directly on the record array inside tdeliveryrecords and keeps only references, so the
// records must outlive the list. Changes made to the array elsewhere are seen at once, because
// nothing is cached.
template <class Doc>
class list_of final : public tdocumentlist {
public:
    using A = doc_access<Doc>;
    using Sub = typename A::Sub;
    using Pack = QString (*)(const tdocument_screen&, const Doc&);
    using Unpack = void (*)(const QString&, tdocument_screen&, Doc&);
    using Resync = void (tdeliveryrecords::*)(int, const QStringList&);

    list_of(int kind, tdeliveryrecords& records, std::vector<std::unique_ptr<Doc>>& docs, member_table<Sub> members,
            Pack pack, Unpack unpack, Resync resync)
        : tdocumentlist(kind), records_(records), docs_(docs), members_(std::move(members)), pack_(pack),
          unpack_(unpack), resync_(resync) {}

    int count() const override { return int(docs_.size()); }
    QString name(int n) const override { return A::name(doc(n)); }
    void setName(int n, const QString& v) override { A::name(doc(n)) = v; }
    int order(int n) const override { return doc(n).order; }
    void setOrder(int n, int v) override { doc(n).order = v; }
    QString edits(int n) const override { return doc(n).edits; }
    void setEdits(int n, const QString& v) override { doc(n).edits = v; }
    // The position in this list plus one is the file number that member and setMember take.
    QStringList files(int n) const override {
        QStringList out;
        for (const Sub& s : A::subs(doc(n))) out << s.filename;
        return out;
    }
    // A field without a table entry or a file number outside the sub-records reads as empty, and
    // setMember ignores the same cases. A wrong document number is different: doc fails on it.
    QString member(int n, int file, int field) const override {
        const auto& subs = A::subs(doc(n));
        const auto m = memberOf(field);
        if (!m || file < 1 || file > int(subs.size())) return {};
        return subs[file - 1].*m;
    }
    void setMember(int n, int file, int field, const QString& value) override {
        auto& subs = A::subs(doc(n));
        const auto m = memberOf(field);
        if (m && file >= 1 && file <= int(subs.size())) subs[file - 1].*m = value;
    }
    void append(const QString& name) override {
        // Checked before anything is created, so a refused append leaves the array as it was.
        if (count() >= kMaxDocuments)
            plat::fail(QStringLiteral("登録できる書類は%1件までです。").arg(kMaxDocuments));
        auto d = std::make_unique<Doc>();
        A::name(*d) = name;
        d->order = 0;
        docs_.push_back(std::move(d));
    }
    QString pack(int n, const tdocument_screen& s) const override { return pack_(s, doc(n)); }
    void unpack(int n, const QString& e, tdocument_screen& s) override { unpack_(e, s, doc(n)); }

protected:
    void resync_records(int n, const QStringList& files) override { (records_.*resync_)(n, files); }

private:
    // The one gate from a 1-based document number to its record; number 1 is docs_[0], and an
    // empty slot is refused like a number out of range. The dereference below relies on plat::fail
    // not returning.
    Doc& doc(int n) const {
        if (n < 1 || n > int(docs_.size()) || !docs_[n - 1])
            plat::fail(QStringLiteral("書類番号 %1 はありません。").arg(n));
        return *docs_[n - 1];
    }
    // Null means that the field is not kept per file; callers test for it before using the member
    // pointer.
    QString Sub::*memberOf(int field) const {
        for (const auto& [f, m] : members_)
            if (f == field) return m;
        return nullptr;
    }

    tdeliveryrecords& records_;
    std::vector<std::unique_ptr<Doc>>& docs_;
    member_table<Sub> members_;
    Pack pack_;
    Unpack unpack_;
    Resync resync_;
};

}  // namespace

bool is_drawing_kind(int kind) { return kind == kDrawingKind || kind == kDrawingsKind || kind == kDrawingfKind; }

// The same five kinds for which tdocumentlist::of builds a list; the two have to be changed
// together.
bool is_document_kind(int kind) {
    return kind == kReportKind || kind == kMeetKind || kind == kPlanKind || kind == kOthrsKind || kind == kFacilityKind;
}

int drawing_mode_of(int kind) {
    switch (kind) {
    case kDrawingKind: return kDrawingList;
    case kDrawingsKind: return kDrawingsList;
    case kDrawingfKind: return kDrawingfList;
    default: return -1;
    }
}

// The table is built on the first call and lives until the program ends, so the returned reference
// can be kept. A kind that is not in the table gets a default layout, whose empty perfile makes
// the per-file loops do nothing.
const tdocumentlayout& document_layout(int kind) {
    static const std::map<int, tdocumentlayout> layouts = [] {
        std::map<int, tdocumentlayout> m;
        for (int k : {kReportKind, kDrawingKind, kDrawingsKind, kMeetKind, kPlanKind, kDrawingfKind, kOthrsKind,
                      kFacilityKind})
            m[k] = make_layout(k);
        return m;
    }();
    static const tdocumentlayout none;
    const auto it = layouts.find(kind);
    return it == layouts.end() ? none : it->second;
}

// The field numbers in each member table have to match perfile in make_layout. A field listed
// there but missing here would read as empty, and store_members would then write that emptiness
// over the saved text. The tables for plan and facility are written with M, which compiles because
// their sub-record types are the same type as tmeetsubdata.
std::unique_ptr<tdocumentlist> tdocumentlist::of(tdeliveryrecords& r, int kind) {
    using M = tmeetsubdata;
    switch (kind) {
    case kMeetKind:
        return std::make_unique<list_of<tmeetdata>>(
            kind, r, r.meet_list, member_table<M>{{12, &M::nihongomei}, {13, &M::softmei}, {14, &M::naiyou}},
            &pack_meet_edits, &unpack_meet_edits, &tdeliveryrecords::resync_meetsubdata);
    case kPlanKind:
        return std::make_unique<list_of<tplandata>>(
            kind, r, r.plan_list, member_table<M>{{6, &M::nihongomei}, {7, &M::softmei}, {8, &M::naiyou}},
            &pack_plan_edits, &unpack_plan_edits, &tdeliveryrecords::resync_plansubdata);
    case kFacilityKind:
        return std::make_unique<list_of<tfcltdata>>(
            kind, r, r.fclt_list, member_table<M>{{6, &M::nihongomei}, {7, &M::softmei}, {8, &M::naiyou}},
            &pack_fclt_edits, &unpack_fclt_edits, &tdeliveryrecords::resync_fcltsubdata);
    case kOthrsKind: {
        using O = tothrssubdata;
        return std::make_unique<list_of<tothrsdata>>(
            kind, r, r.othrs_list,
            member_table<O>{{1, &O::filenameXML}, {2, &O::nihongomei}, {3, &O::softmei}, {4, &O::naiyou}},
            &pack_othrs_edits, &unpack_othrs_edits, &tdeliveryrecords::resync_othrssubdata);
    }
    case kReportKind: {
        using R = treportsubdata;
        return std::make_unique<list_of<treportdata>>(kind, r, r.report_list,
                                                      member_table<R>{{6, &R::nihongomei}, {7, &R::softmei}},
                                                      &pack_report_edits, &unpack_report_edits,
                                                      &tdeliveryrecords::resync_reportsubdata);
    }
    // Callers have to expect null for drawing kinds and unknown numbers; tdocument_model's
    // constructor turns it into a failure.
    default:
        return nullptr;
    }
}

void tdocumentlist::load_members(int n) {
    const QString e = edits(n);
    // Without saved text the sub-records keep what they hold.
    if (e.isEmpty()) return;
    const QStringList fields = edits_split_fields(e);
    const int files = filecount(n);
    for (int f : layout().perfile) {
        QString rest = fields.value(f - 1);
        for (int k = 1; k <= files; ++k) {
            // An entry counts only when its separator follows. With three files and a field
            // holding A, separator, B, separator, the sub-records get A, B and empty. Once no
            // separator is found, `rest` stays as it is, so the remaining files are emptied too.
            const int q = rest.indexOf(kEditsItemSep);
            if (q < 0) {
                setMember(n, k, f, QString());
            } else {
                setMember(n, k, f, rest.left(q));
                rest = rest.mid(q + kEditsItemSep.size());
            }
        }
    }
}

void tdocumentlist::store_members(int n) {
    const QString e = edits(n);
    if (e.isEmpty()) return;
    QString rest;
    // `rest` receives what the split leaves outside the fields; it is put back unchanged at the
    // end so that it survives the rewrite.
    QStringList fields = edits_split_fields(e, &rest);
    const int files = filecount(n);
    // Short texts are first padded with empty fields, because fields[f - 1] must exist before it
    // is assigned.
    for (int f : layout().perfile) {
        while (fields.size() < f) fields << QString();
        QStringList values;
        for (int k = 1; k <= files; ++k) values << member(n, k, f);
        fields[f - 1] = edits_join_items(values);
    }
    QString out;
    // The separator ends each field, the last one included, rather than standing between fields.
    for (const QString& v : fields) out += v + kEditsFieldSep;
    setEdits(n, out + rest);
}

// Works in a fixed order: read the saved values, note them by file name, let the records rebuild
// their sub-records, empty all per-file values, put the noted ones back and write `edits`. Noting
// must come before resync_records, since afterwards a sub-record number may belong to another
// file.
void tdocumentlist::resync(int n, const QStringList& newfiles) {
    // Tested first, so a list that is too long is refused before the document changes.
    if (newfiles.size() > kMaxDocumentFiles)
        plat::fail(QStringLiteral("1つの書類に登録できるファイルは%1個までです。").arg(kMaxDocumentFiles));
    load_members(n);
    // The values that describe each old file, by its name.
    const QStringList old = files(n);
    const QList<int>& perfile = layout().perfile;
    std::vector<std::pair<QString, QStringList>> described;
    // A REPORT's first file has no describing sub-record and is noted with empty values. For files
    // a, b, c the values of c sit in sub-record 2; when b is removed, c becomes file 2 and its
    // values go to sub-record 1.
    for (int j = 1; j <= old.size(); ++j) {
        QStringList values;
        const int sub = describingSub(j);
        for (int f : perfile) values << (sub >= 1 ? member(n, sub, f) : QString());
        described.emplace_back(old[j - 1], values);
    }
    resync_records(n, newfiles);
    // Emptying everything first keeps a new file from inheriting the values of the file that held
    // its position before.
    for (int k = 1; k <= int(newfiles.size()); ++k)
        for (int f : perfile) setMember(n, k, f, QString());
    for (int j = 1; j <= int(newfiles.size()); ++j) {
        const int sub = describingSub(j);
        if (sub < 1) continue;
        for (const auto& [file, values] : described) {
            // Names are compared exactly, including case. If a name occurred twice among the old
            // files, the values of its first occurrence are used.
            if (file != newfiles[j - 1]) continue;
            for (int i = 0; i < perfile.size(); ++i) setMember(n, sub, perfile[i], values[i]);
            break;
        }
    }
    store_members(n);
}

// With records A, B, C and rows C, A the orders become C 1, A 2 and B -1.
void syorui_numbering(tdocumentlist& list, const QStringList& rows) {
    std::vector<int> picked(rows.size());
    // All rows are looked up before any order changes. getsyoruino prefers a record with order 1
    // or more, and the reset to -1 below would erase that preference.
    for (int r = 0; r < rows.size(); ++r) picked[r] = getsyoruino(list, rows, r);
    for (int n = 1; n <= list.count(); ++n) list.setOrder(n, -1);
    // Rows without a record gave 0 and are skipped. If two rows share a name and so a record, the
    // later row's number remains.
    for (int r = 0; r < rows.size(); ++r)
        if (picked[r] > 0) list.setOrder(picked[r], r + 1);
}

// Given two records of one name with orders -1 and 2, the second is returned although the first
// comes earlier; with orders -1 and 0 it is the first.
int getsyoruino(const tdocumentlist& list, const QStringList& rows, int index) {
    if (index < 0 || index >= rows.size()) return 0;
    int first = 0;
    for (int n = 1; n <= list.count(); ++n) {
        if (list.name(n) != rows[index]) continue;
        // A record that holds a place in the list is the row's own; numbering gives the place
        // to the first record of a name, so this is the first one unless an older ledger took a
        // deleted record out before numbering.
        if (list.order(n) >= 1) return n;
        if (!first) first = n;
    }
    return first;
}

QStringList file_filter_extensions(const QString& filter) {
    QStringList out;
    if (filter == QStringLiteral("全てのファイルを表示")) return out;
    // Cuts the leading "*" and lowers the case, as file_passes_filter expects. Pieces are not
    // trimmed, so the filter text must have no spaces around its commas.
    for (const QString& piece : filter.split(u',')) out << piece.mid(1).toLower();
    return out;
}

bool file_passes_filter(const QString& filename, const QStringList& extensions) {
    if (extensions.isEmpty()) return true;
    return extensions.contains(file_extension(filename).toLower());
}

// Expects t between 0 and rowcount. With 5 rows, selected rows 1 and 2 and t = 4, the result is 0,
// 3, 1, 2, 4; with rows 2 and 3 and t = 0 it is 2, 3, 0, 1, 4. Unselected rows between the first
// and last selected travel along.
QList<int> reorder_rows(int rowcount, const QList<int>& selected, int t) {
    if (selected.isEmpty()) return {};
    const int b = *std::min_element(selected.begin(), selected.end());
    const int e = *std::max_element(selected.begin(), selected.end());
    // A target inside the block or directly behind it would give the order that is already there.
    if (b <= t && t <= e + 1) return {};
    QList<int> out;
    // Adds nothing when from is greater than to, so blocks at either end of the list need no
    // special case.
    auto range = [&](int from, int to) {
        for (int i = from; i <= to; ++i) out << i;
    };
    if (t < b) {
        range(0, t - 1);
        range(b, e);
        range(t, b - 1);
        range(e + 1, rowcount - 1);
    } else {
        range(0, b - 1);
        range(e + 1, t - 1);
        range(b, e);
        range(t, rowcount - 1);
    }
    return out;
}

QString file_name_only(const QString& path) {
    // lastIndexOf gives -1 when a separator is absent, so a bare name starts at position 0 and
    // comes back whole.
    const int p = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return path.mid(p + 1);
}

QString file_extension(const QString& filename) {
    // The path is removed first, as a dot in a folder name would otherwise count: "v1.2/README"
    // has no extension.
    const QString name = file_name_only(filename);
    const int dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot);
}

QString document_xml_name(int kind, int docno, int fileno, const QString& filename) {
    const tdocumentlayout& l = document_layout(kind);
    if (l.prefix.isEmpty()) return {};
    // Widths are minimums, so larger numbers are not cut: REPORT document 3, file 1, "a.Doc" gives
    // "REP03_01.Doc", and document 100 gives "REP100_01.Doc".
    return l.prefix + QStringLiteral("%1").arg(docno, l.docdigits, 10, QLatin1Char('0')) + u'_' +
           QStringLiteral("%1").arg(fileno, 2, 10, QLatin1Char('0')) + file_extension(filename);
}

QString report_xml_name(int docno) {
    return QStringLiteral("REPORT%1.PDF").arg(docno, 2, 10, QLatin1Char('0'));
}

}  // namespace t4
