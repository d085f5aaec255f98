/*
 * Checks the content of an electronic delivery before it is written and builds the report lines
 * for the user. check_content runs the text checks: it looks up the photo files once, collects
 * blank required values and platform-dependent characters, and may replace those characters after
 * asking. Searching and replacing share the for_each walkers, which hand texts with their item
 * names to a callback, so a text added to a walker is both searched and replaced.
 * damaged_photo_lines is a separate pass over the photo files and reuses looked-up paths and
 * stamps when the content carries them.
 */
#include "delivery/deliverycheck.h"

#include "entry/editscodec.h"
#include "inputassist/jischars.h"
#include "inputassist/valuecheck.h"
#include "ledger/photochecks.h"
#include "platform/picturecheck.h"

#include <QFileInfo>
#include <QScopeGuard>

#include <algorithm>
#include <memory>

namespace t4 {

namespace {

// One index field: no is its 1-based position in the split edits text, so no 37 is fields[36]. The
// order of a table, not no, sets the order of the report lines.
struct tfield {
    int no;
    const char16_t* name;
    bool required;
};

// Fields of the index screens that the writers put into the file, by element name; required
// marks the values the DTD demands.
const tfield kIndexC[] = {
    {1, u"発注年度", true}, {2, u"工事番号", true}, {4, u"工事名称", true},
    {3, u"工事実績システムバージョン番号", true}, {37, u"工事実績システム登録番号", true},
    {5, u"工事分野", true}, {6, u"工事業種", true}, {7, u"工種", true}, {8, u"工法型式", true},
    {9, u"住所コード", true}, {10, u"住所", true}, {38, u"工期開始日", true}, {39, u"工期終了日", true},
    {11, u"工事内容", true}, {32, u"測地系", true}, {20, u"西側境界座標経度", true},
    {21, u"東側境界座標経度", true}, {22, u"北側境界座標緯度", true}, {23, u"南側境界座標緯度", true},
    {24, u"施設名称", false}, {25, u"発注者-大分類", true}, {26, u"発注者-中分類", true},
    {27, u"発注者-小分類", false}, {28, u"発注者コード", true}, {29, u"請負者名", true},
    {30, u"請負者コード", false}, {31, u"予備", false},
};
// Numbers go up to 36 here and to 39 in kIndexC. The users of the tables pad the split fields to
// that count first, so no - 1 stays in range; a higher number needs a higher count there.
// Positions absent from a table, such as 8 to 20 here, are neither checked nor replaced.
const tfield kIndexD[] = {
    {1, u"業務実績システムバージョン番号", false}, {2, u"業務実績システム登録番号", false},
    {3, u"設計書コード", true}, {4, u"業務名称", true}, {5, u"住所コード", true}, {6, u"住所", true},
    {34, u"履行期間-着手", true}, {35, u"履行期間-完了", true}, {7, u"測地系", true},
    {21, u"西側境界座標経度", true}, {22, u"東側境界座標経度", true}, {23, u"北側境界座標緯度", true},
    {24, u"南側境界座標緯度", true}, {25, u"施設名称", false}, {26, u"発注者機関コード", true},
    {27, u"発注者機関事務所名", true}, {28, u"受注者名", true}, {29, u"受注者コード", true},
    {30, u"主な業務の内容", true}, {31, u"業務分野コード", false}, {32, u"業務キーワード", true},
    {36, u"業務概要", true}, {33, u"予備", false},
};

// List fields: entries each closed by the list separator.
bool is_pair_list(bool design, int no) { return design ? (no == 5 || no == 6) : (no >= 7 && no <= 10); }

// Text after the last separator is not an entry: with S as the separator, "aSbS" gives a and b,
// but "aSb" gives only a. Empty entries are kept, so positions still match between parallel lists,
// and an empty text gives no entries.
QStringList entries_of(const QString& list) {
    QStringList out;
    QString rest = list;
    for (;;) {
        const qsizetype at = rest.indexOf(kListSeparator);
        if (at < 0) break;
        out << rest.left(at);
        rest = rest.mid(at + kListSeparator.size());
    }
    return out;
}

QString photo_file() { return QStringLiteral("写真属性情報ファイル(PHOTO.XML)"); }

// Photos that the writer would deliver, with their 1-based album positions and their files.
template <class F>
void for_each_delivered_photo(const tdelivery_content& c, const tdeliveryservices& svc, F f) {
    if (!c.photo) return;
    const std::vector<tphotoxml_record>& photos = c.checked_photos();
    for (size_t i = 0; i < photos.size(); ++i) {
        const tphotoxml_record& r = photos[i];
        QString file;
        // photoFiles runs parallel to checked_photos(), with an empty path for a photo that is not
        // delivered. Without it the choice is made here from flagXML and the file name, and the
        // file is looked up again on each walk.
        if (c.photoFiles) {
            file = (*c.photoFiles)[i];
        } else {
            if (!r.flagXML || svc.blank(r.filename)) continue;
            file = svc.resolved(r.filename);
        }
        if (file.isEmpty()) continue;
        // The number counts skipped photos too: if the second of three is left out, the callback
        // sees 1 and 3. damaged_photo_lines relies on this when it uses no - 1 as an index into
        // the stamps.
        f(int(i) + 1, r, file);
    }
}

QString photo_label(int no) { return QStringLiteral("写真%1 ").arg(no); }

const char16_t* const kMemoLabels[] = {u"工種区分予備", u"付加情報予備(参考図1)", u"付加情報予備(参考図2)",
                                       u"付加情報予備(参考図3)", u"付加情報予備(参考図4)", u"付加情報予備(参考図5)",
                                       u"請負者説明文"};

// Every value of a photo record that goes into PHOTO.XML, with its item name; values of a
// record given as const are handed out as const.
template <class R, class F>
void for_each_photo_value(R& r, F f) {
    f(QStringLiteral("写真ファイル日本語名"), r.nihongofilename);
    f(QStringLiteral("写真-大分類"), r.daibunrui);
    f(QStringLiteral("写真区分"), r.kubun);
    f(QStringLiteral("工種"), r.kousyu);
    f(QStringLiteral("種別"), r.syubetu);
    f(QStringLiteral("細別"), r.saibetu);
    f(QStringLiteral("写真タイトル"), r.title);
    f(QStringLiteral("撮影箇所"), r.satueikasyo);
    f(QStringLiteral("施工管理値"), r.kanriti);
    for (int k = 0; k < r.sankouzunihongofilenamelist.size(); ++k)
        f(QStringLiteral("参考図%1日本語名").arg(k + 1), r.sankouzunihongofilenamelist[k]);
    for (int k = 0; k < r.sankouzutitlelist.size(); ++k)
        f(QStringLiteral("参考図%1タイトル").arg(k + 1), r.sankouzutitlelist[k]);
    // A memo line is visited only if it starts, after trimming, with one of the labels and a
    // full-width colon. The callback receives the whole line, label included, so a replacement
    // rewrites the line in place.
    for (auto& line : r.othersmemolist) {
        for (const char16_t* label : kMemoLabels) {
            const QString head = QString::fromUtf16(label) + QStringLiteral("：");
            if (line.trimmed().startsWith(head)) f(QString::fromUtf16(label), line);
        }
    }
}

// Every value of the index data that goes into the index file.
template <class F>
void for_each_index_value(bool design, tindex_input& in, F f) {
    // The callback works on a split copy of the edits text, padded so that a short text still has
    // a value for each table entry.
    QStringList fields = edits_split_fields(in.edits);
    const int count = design ? 36 : 39;
    while (fields.size() < count) fields << QString();
    // Remembers whether the callback altered a field, so that a mere search leaves in.edits
    // exactly as it was, without the padding.
    bool changed = false;
    auto visit = [&](const tfield& t) {
        QString& v = fields[t.no - 1];
        const QString before = v;
        f(QString::fromUtf16(t.name), v);
        changed = changed || v != before;
    };
    if (design)
        for (const tfield& t : kIndexD) visit(t);
    else
        for (const tfield& t : kIndexC) visit(t);
    if (changed) {
        QString s;
        for (const QString& x : fields.mid(0, count)) s += x + QStringLiteral("#$");
        // Anything the screens stored after the fields stays as it was.
        QString rest;
        // The text is split a second time to get the unsplit remainder as well. With 36 fields
        // wanted and 38 stored, the first 36 come from the visited copy, the other two from this
        // split, and the remainder follows.
        const QStringList all = edits_split_fields(in.edits, &rest);
        for (int i = count; i < all.size(); ++i) s += all[i] + QStringLiteral("#$");
        in.edits = s + rest;
    }
    // Routes are visited by reference, so changes land in the input directly and need no
    // rebuilding as the fields above do.
    for (tindex_route& r : in.routes) {
        if (design) f(QStringLiteral("対象水系路線コード"), r.taisyousuikeirosencode);
        f(QStringLiteral("対象水系路線名"), r.taisyousuikeirosenmei);
        f(QStringLiteral("現道-旧道区分"), r.gendoukyuudoukubun);
        f(QStringLiteral("対象河川コード"), r.taisyoukasencode);
        f(QStringLiteral("左右岸上下線コード"), r.sayuu);
        // Both point lists have the same four values; comparing the address tells which list is
        // being walked and so which name goes into the report.
        for (auto* points : {&r.sokuten, &r.kyorihyou}) {
            const QString what = points == &r.sokuten ? QStringLiteral("測点") : QStringLiteral("距離標");
            for (tindex_point& p : *points) {
                f(QStringLiteral("起点側%1-n").arg(what), p.kitenn);
                f(QStringLiteral("起点側%1-m").arg(what), p.kitenm);
                f(QStringLiteral("終点側%1-n").arg(what), p.syuutenn);
                f(QStringLiteral("終点側%1-m").arg(what), p.syuutenm);
            }
        }
    }
}

// Every name and field text of the listed documents of the kinds to be written, and the OTHRS
// subfolder names; file is the kind's title for the report.
template <class F>
void for_each_document_value(tdocuments_input& d, F f) {
    // Each entry points into the caller's input, so replacing through the walker changes the
    // caller's records.
    struct tkind {
        std::vector<tdocument_record>* docs;
        const char16_t* file;
        const char16_t* what;
    } kinds[] = {{&d.meet, u"打合せ簿管理ファイル(MEET.XML)", u"打合せ簿"},
                 {&d.plan, u"施工計画書管理ファイル(PLAN.XML)", u"施工計画書"},
                 {&d.othrs, u"その他管理ファイル(OTHRS.XML)", u"その他資料"},
                 {&d.fclt, u"設備図書管理ファイル(FACILITY.XML)", u"設備図書"},
                 {&d.report, u"報告書管理ファイル(REPORT.XML)", u"報告書"}};
    for (const tkind& k : kinds) {
        const QString file = QString::fromUtf16(k.file);
        if (k.docs == &d.othrs)
            for (int i = 0; i < d.othrs_subfoldernames.size(); ++i)
                f(file, QStringLiteral("サブフォルダ%1 日本語名").arg(i + 1), d.othrs_subfoldernames[i]);
        // The order list holds indexes into the stored vector, and a record it does not name is
        // not visited. The report shows doc.order rather than this index.
        for (int idx : document_writing_order(*k.docs)) {
            tdocument_record& doc = (*k.docs)[size_t(idx)];
            const QString place = QString::fromUtf16(k.what) + QString::number(doc.order) + QLatin1Char(' ');
            f(file, place + QStringLiteral("名称"), doc.name);
            f(file, place + QStringLiteral("入力データ"), doc.edits);
        }
    }
    // The drawing lists: common information and each drawing's fields (not its file paths).
    const char16_t* drawingFiles[] = {u"図面管理ファイル(DRAWING.XML)", u"発注図面管理ファイル(DRAWINGS.XML)",
                                      u"完成図面管理ファイル(DRAWINGF.XML)"};
    tdrawings_input& w = d.drawings;
    // drawingFiles, commoninfo, tuikakousyu and subfolder share the index m with lists, so another
    // list needs an entry in each of them.
    for (size_t m = 0; m < w.lists.size(); ++m) {
        // A list without drawings is skipped together with its common information, added work
        // types and subfolders.
        if (w.lists[m].empty()) continue;
        const QString file = QString::fromUtf16(drawingFiles[m]);
        f(file, QStringLiteral("対象工種"), w.commoninfo[m]);
        for (QString& v : w.tuikakousyu[m]) f(file, QStringLiteral("追加工種"), v);
        for (QString& v : w.subfolder[m]) f(file, QStringLiteral("追加サブフォルダ"), v);
        int n = 0;
        for (tdrawing_record& r : w.lists[m]) {
            // The text from "#()" on holds the file paths and is kept away from the callback,
            // since changed characters there would no longer match the files. From "a#()b" the
            // callback sees "a", and "#()b" is put back behind the result.
            const qsizetype mark = r.edits.indexOf(QStringLiteral("#()"));
            QString fields = mark < 0 ? r.edits : r.edits.left(mark);
            const QString files = mark < 0 ? QString() : r.edits.mid(mark);
            f(file, QStringLiteral("図面%1 入力データ").arg(++n), fields);
            r.edits = fields + files;
        }
    }
}

}  // namespace

QString index_file_title(bool design, int kijyunkind) {
    return design ? QStringLiteral("業務管理ファイル(%1)").arg(index_d_filename(kijyunkind))
                  : QStringLiteral("工事管理ファイル(%1)").arg(index_c_filename(kijyunkind));
}

// Collects findings in the order index file, photos, documents. char_finding_lines depends on
// findings of one file standing together.
std::vector<tchar_finding> find_platform_chars(const tdelivery_content& c, const tdeliveryservices& svc) {
    std::vector<tchar_finding> out;
    const QString indexFile = index_file_title(c.design, c.kijyunkind);
    // The walker needs a changeable input while the content is const, so a copy is searched. The
    // photos need none, because their walker also accepts const records.
    tindex_input index = c.index;
    for_each_index_value(c.design, index, [&](const QString& name, QString& v) {
        const QStringList chars = find_platform_dependent_chars(v);
        if (!chars.isEmpty()) out.push_back({indexFile, name, chars});
    });
    for_each_delivered_photo(c, svc, [&](int no, const tphotoxml_record& r, const QString&) {
        for_each_photo_value(r, [&](const QString& name, const QString& v) {
            const QStringList chars = find_platform_dependent_chars(v);
            if (!chars.isEmpty()) out.push_back({photo_file(), photo_label(no) + name, chars});
        });
    });
    tdocuments_input documents = c.documents;
    for_each_document_value(documents, [&](const QString& file, const QString& place, QString& v) {
        const QStringList chars = find_platform_dependent_chars(v);
        if (!chars.isEmpty()) out.push_back({file, place, chars});
    });
    return out;
}

// Each character is listed once, in the order of its first appearance, so the question to the user
// does not repeat it for each place.
QStringList finding_chars(const std::vector<tchar_finding>& findings) {
    QStringList all;
    for (const tchar_finding& f : findings)
        for (const QString& ch : f.chars)
            if (!all.contains(ch)) all << ch;
    return all;
}

// Changes the content in place and cannot be undone from here, so check_content calls it only
// after the user has agreed.
void replace_platform_chars(tdelivery_content& c) {
    auto replace = [](const QString&, QString& v) { v = replace_platform_dependent_chars(v); };
    for_each_index_value(c.design, c.index, replace);
    // Kept records are copied into photos and replaced there; the caller's stay as they are.
    if (c.keptPhotos) {
        c.photos = *c.keptPhotos;
        c.keptPhotos = nullptr;
    }
    // All records in photos are rewritten, including ones that would not be delivered; the search
    // looks at the delivered ones alone.
    for (tphotoxml_record& r : c.photos) for_each_photo_value(r, replace);
    for_each_document_value(c.documents, [](const QString&, const QString&, QString& v) {
        v = replace_platform_dependent_chars(v);
    });
}

// Returns up to three blocks, for the index file, the photos and the documents, with a blank line
// between them. An empty result means that nothing required was found missing.
QStringList missing_required_values(const tdelivery_content& c, const tdeliveryservices& svc) {
    QStringList lines;
    const QString missing = QStringLiteral("必須記入ですが未入力です。");
    QStringList fields = edits_split_fields(c.index.edits);
    const int count = c.design ? 36 : 39;
    while (fields.size() < count) fields << QString();
    QStringList indexLines;
    auto check = [&](const tfield& t) {
        if (!t.required) return;
        const QString name = QString::fromUtf16(t.name);
        const QString v = svc.trim(fields[t.no - 1]);
        // A list field is checked entry by entry, since a list of blank entries is not an empty
        // text. If the second of three entries is blank, the line says "2件目が未入力です。"; a list
        // without entries gets the general message.
        if (is_pair_list(c.design, t.no)) {
            const QStringList entries = entries_of(fields[t.no - 1]);
            if (entries.isEmpty()) {
                indexLines << message_line(name, missing);
                return;
            }
            for (int k = 0; k < entries.size(); ++k)
                if (svc.trim(entries[k]).isEmpty())
                    indexLines << message_line(name, QStringLiteral("%1件目が未入力です。").arg(k + 1));
            return;
        }
        if (v.isEmpty()) indexLines << message_line(name, missing);
    };
    if (c.design)
        for (const tfield& t : kIndexD) check(t);
    else
        for (const tfield& t : kIndexC) check(t);
    // Both lists of a pair hold one entry per block.
    const int a = c.design ? 5 : 9, b = a + 1;
    // Position 5 pairs with 6 for design work and 9 with 10 for construction. Three codes with two
    // addresses give one line here. If the first list has no entries the comparison is left out,
    // because check has already reported that list as missing.
    if (entries_of(fields[a - 1]).size() != entries_of(fields[b - 1]).size() && !entries_of(fields[a - 1]).isEmpty())
        indexLines << message_line(QStringLiteral("住所情報"), QStringLiteral("住所コードと住所の件数が合いません。"));
    if (!c.design && entries_of(fields[6]).size() != entries_of(fields[7]).size() && !entries_of(fields[6]).isEmpty())
        indexLines << message_line(QStringLiteral("工種-工法型式"), QStringLiteral("工種と工法型式の件数が合いません。"));
    if (!indexLines.isEmpty()) lines << QStringLiteral("＜%1＞関係").arg(index_file_title(c.design, c.kijyunkind)) << indexLines;

    QStringList photoLines;
    for_each_delivered_photo(c, svc, [&](int no, const tphotoxml_record& r, const QString&) {
        if (svc.trim(svc.clear(r.daibunrui)).isEmpty()) photoLines << message_line(photo_label(no) + QStringLiteral("写真-大分類"), missing);
        if (svc.trim(svc.clear(r.title)).isEmpty()) photoLines << message_line(photo_label(no) + QStringLiteral("写真タイトル"), missing);
        // The date is stored as a date value rather than text, so an invalid one is what counts as
        // not entered.
        if (!r.satueibi.isValid()) photoLines << message_line(photo_label(no) + QStringLiteral("撮影年月日"), missing);
    });
    if (!photoLines.isEmpty()) {
        if (!lines.isEmpty()) lines << QString();
        lines << QStringLiteral("＜%1＞関係").arg(photo_file()) << photoLines;
    }
    const QStringList documentLines = missing_document_values(c, svc);
    if (!documentLines.isEmpty()) {
        if (!lines.isEmpty()) lines << QString();
        lines << documentLines;
    }
    return lines;
}

// Checks the MEET, PLAN and OTHRS documents, each kind only when its flag in the content is set.
// The group helper puts a heading over the lines of a kind and a blank line between kinds, and
// leaves out a kind without findings.
QStringList missing_document_values(const tdelivery_content& c, const tdeliveryservices& svc) {
    QStringList lines;
    auto group = [&lines](const QString& file, const QStringList& found) {
        if (found.isEmpty()) return;
        if (!lines.isEmpty()) lines << QString();
        lines << QStringLiteral("＜%1＞関係").arg(file) << found;
    };
    auto label = [](const QString& what, const tdocument_record& d) {
        return QStringLiteral("%1%2「%3」").arg(what).arg(d.order).arg(d.name);
    };
    auto none = [](const QString& what) {
        return message_line(what, QStringLiteral("電子成果に載せる%1が1件もありません。登録するか、「作成しない」を選んでください。")
                                      .arg(what));
    };
    // The per-file lists: item i belongs to file i; a file past the last item has none.
    auto originals = [&](QStringList& out, const QString& where, const tdocument_record& d, const QString& softList,
                         const QString& contentList) {
        // Entries and files are matched by position. With three files and two software entries,
        // the third file is reported as lacking its software information, just as if its entry
        // were blank.
        const QStringList soft = entries_of(softList), content = entries_of(contentList);
        for (int i = 0; i < d.files.size(); ++i) {
            const QString file = QStringLiteral("%1 ファイル%2（%3）").arg(where).arg(i + 1).arg(QFileInfo(d.files[i]).fileName());
            if (i >= soft.size() || svc.trim(soft[i]).isEmpty())
                out << message_line(file, QStringLiteral("作成ソフトバージョン情報が未入力です。"));
            if (i >= content.size() || svc.trim(content[i]).isEmpty())
                out << message_line(file, QStringLiteral("オリジナルファイル内容が未入力です。"));
        }
    };
    // The field as the writer takes it.
    auto field = [&svc](const tdocument_record& d, int count, int no) {
        // no is 1-based and must not exceed count, the number of fields of the kind: 18 for MEET,
        // 8 for PLAN and 7 for OTHRS.
        return split_edits_fields(d.edits, count, svc, false).at(no - 1);
    };

    const tdocuments_input& docs = c.documents;
    if (c.meet) {
        const QString what = QStringLiteral("打合せ簿");
        QStringList found;
        const std::vector<int> order = document_writing_order(docs.meet);
        if (order.empty()) found << none(what);
        for (int idx : order) {
            const tdocument_record& d = docs.meet[size_t(idx)];
            const QString where = label(what, d);
            // Each date gets at most one line: a blank date is reported as missing, and a date
            // that is filled in but unreadable is quoted in the message.
            for (int no : {16, 17}) {
                const QString name = no == 16 ? QStringLiteral("発行日付") : QStringLiteral("受理日付");
                const QString v = svc.trim(field(d, 18, no));
                if (v.isEmpty())
                    found << message_line(where, name + QStringLiteral("が未入力です。"));
                else if (!read_document_date(v).isValid())
                    found << message_line(where, QStringLiteral("%1「%2」は日付として読めません。").arg(name, v));
            }
            if (d.files.isEmpty())
                found << message_line(where, QStringLiteral("オリジナルファイルが指定されていません（1つ以上必要です）。"));
            originals(found, where, d, field(d, 18, 13), field(d, 18, 14));
        }
        group(QStringLiteral("打合せ簿管理ファイル(MEET.XML)"), found);
    }
    if (c.plan) {
        const QString what = QStringLiteral("施工計画書");
        QStringList found;
        const std::vector<int> order = document_writing_order(docs.plan);
        if (order.empty()) found << none(what);
        for (int idx : order) {
            const tdocument_record& d = docs.plan[size_t(idx)];
            const QString where = label(what, d);
            if (d.files.isEmpty())
                found << message_line(where, QStringLiteral("オリジナルファイルが指定されていません（1つ以上必要です）。"));
            originals(found, where, d, field(d, 8, 7), field(d, 8, 8));
        }
        group(QStringLiteral("施工計画書管理ファイル(PLAN.XML)"), found);
    }
    if (c.othrs) {
        const QString what = QStringLiteral("その他資料");
        QStringList found;
        QStringList named;
        // The folder name comes from the position, not from a count of the named ones. If only the
        // first and third have a Japanese name, the list holds the names for 1 and 3.
        for (int i = 0; i < docs.othrs_subfoldernames.size(); ++i)
            if (!docs.othrs_subfoldernames[i].isEmpty()) named << othrs_folder_name(i + 1);  // as the writer
        if (named.isEmpty())
            found << message_line(QStringLiteral("サブフォルダ"),
                                  QStringLiteral("サブフォルダが1つもありません（日本語名のあるサブフォルダが1つ以上必要です）。"));
        int written = 0;
        for (int idx : document_writing_order(docs.othrs)) {
            const tdocument_record& d = docs.othrs[size_t(idx)];
            if (!named.contains(d.subfoldername)) continue;  // not written; the final message names it
            ++written;
            originals(found, label(what, d), d, field(d, 7, 3), field(d, 7, 4));
        }
        // Counting the documents in named subfolders catches the case where some are listed but
        // none would be written. Without a named subfolder the line above has already given the
        // cause, so this one is left out.
        if (written == 0 && !named.isEmpty()) found << none(what);
        group(QStringLiteral("その他管理ファイル(OTHRS.XML)"), found);
    }
    return lines;
}

// A heading is written whenever the file differs from the previous finding's, so unsorted findings
// would repeat headings.
QStringList char_finding_lines(const std::vector<tchar_finding>& findings) {
    QStringList lines;
    QString file;
    for (const tchar_finding& f : findings) {
        if (f.file != file) {
            if (!lines.isEmpty()) lines << QString();
            lines << QStringLiteral("＜%1＞関係").arg(f.file);
            file = f.file;
        }
        lines << message_line(f.place, format_forbidden_chars_message(f.chars));
    }
    return lines;
}

// Sets go only when nothing was found or the user accepted the replacement. Otherwise the result
// carries the report, except after a refusal. Missing values are dealt with before characters, so
// no replacement is offered while a required value is blank.
tcontent_check check_content(tdelivery_content& c, const tdeliveryservices& svc, const treplace_question& ask) {
    // Both checks walk the same photos: each one chosen is looked up once for them.
    std::vector<QString> files;
    std::vector<plat::FileStamp> stamps;
    if (c.photo && !c.photoFiles) {
        files = delivered_photo_files(c.checked_photos(), svc, &stamps);
        c.photoFiles = &files;
        c.photoStamps = &stamps;
    }
    // The content outlives these local vectors, so the pointers to them must be dropped on every
    // return. Comparing the addresses leaves pointers the caller had set untouched. The guard is
    // declared after the vectors and therefore runs before they are destroyed.
    const auto forget = qScopeGuard([&] {
        if (c.photoFiles == &files) c.photoFiles = nullptr;
        if (c.photoStamps == &stamps) c.photoStamps = nullptr;
    });
    tcontent_check r;
    const QStringList missing = missing_required_values(c, svc);
    const std::vector<tchar_finding> findings = find_platform_chars(c, svc);
    if (missing.isEmpty() && findings.empty()) {
        r.go = true;
        return r;
    }
    r.title = kCheckReportTitle;
    r.lines = missing;
    if (!missing.isEmpty() && !findings.empty()) r.lines << QString();
    r.lines << char_finding_lines(findings);
    if (!missing.isEmpty()) {
        r.message = kMissingValuesMessage;
        return r;
    }
    QStringList fixed, unfixable;
    // The characters are sorted by whether a replacement exists. A single one without leads to the
    // message below and no question, since replacing the others would still leave it in the
    // delivery.
    for (const QString& ch : finding_chars(findings)) {
        if (platform_char_replacement(ch).isEmpty())
            unfixable << ch;
        else
            fixed << describe_replacement(ch);
    }
    if (!unfixable.isEmpty()) {
        r.message = kUnreplaceableCharsMessage + unfixable.join(QStringLiteral(","));
        return r;
    }
    // Without a question callback nothing is changed: the caller gets the report with go not set.
    if (!ask) return r;
    // A refusal returns a default result without title, lines or message, and the content keeps
    // its characters.
    if (!ask(r.title, r.lines, kReplaceCharsQuestion + fixed.join(QStringLiteral("　")))) return {};
    replace_platform_chars(c);
    // The report is cleared because its findings no longer describe the content after the
    // replacement.
    r = {};
    r.go = true;
    return r;
}

// Returns report lines for photos whose files cannot be read to the end, or an empty list. numbers
// and paths grow together: if photos 1, 3 and 4 are delivered, a damaged file with index 1 is
// photo 3.
QStringList damaged_photo_lines(const tdelivery_content& c, const tdeliveryservices& svc) {
    std::vector<int> numbers;
    QStringList paths;
    // The stamps the look-ups took, when they took them: the checks look at no file again.
    std::vector<plat::FileStamp> stamps;
    // The stamps are used only if there is one for each looked-up path, as they are picked by
    // album position below. The local list then holds those of the delivered photos alone,
    // parallel to paths.
    const bool stamped = c.photoFiles && c.photoStamps && c.photoStamps->size() == c.photoFiles->size();
    for_each_delivered_photo(c, svc, [&](int no, const tphotoxml_record&, const QString& file) {
        numbers.push_back(no);
        paths << file;
        if (stamped) stamps.push_back((*c.photoStamps)[size_t(no - 1)]);
    });
    if (paths.isEmpty()) return {};
    const QString caption = QStringLiteral("　　　　　　　写真の確認中");
    // Starting at -1 lets 0 percent be reported too. After that the callback runs only when the
    // whole percentage changes: with 200 photos, the second brings 1 percent and the third no
    // call.
    int shown = -1;
    const auto progress = [&](int done, int total) {
        const int percent = done * 100 / std::max(1, total);
        if (svc.progress && percent != shown) svc.progress(caption, shown = percent);
    };
    // A photo without a decoded verdict (taken in by an older version, its verdict lost, or
    // changed since) is decoded here as the intake decodes it, and its verdict kept, so the next
    // creation only looks up its stamp.
    std::vector<plat::DamagedPicture> damaged;
    if (svc.photo_checks) {
        damaged = damaged_photos(paths, *svc.photo_checks, plat::PictureDepth::decoded, progress, stamped ? &stamps : nullptr);
        QString why;
        // A failed save is reported but does not stop the check; the verdicts just obtained are
        // still used for the lines below.
        if (!svc.photo_checks->save(&why) && svc.checks_unkept) svc.checks_unkept(kChecksUnkeptMessage + why);
    } else {
        // Without a store of verdicts the pictures are decoded on each call and nothing is kept
        // for the next one.
        damaged = plat::damagedPictures(paths, progress, plat::PictureDepth::decoded);
    }
    if (damaged.empty()) return {};
    QStringList lines{QStringLiteral("＜%1＞関係").arg(photo_file())};
    for (const plat::DamagedPicture& d : damaged) {
        // Each damaged photo takes two lines: its number and file name with the verdict, then the
        // full path, as equal file names can occur in different folders.
        lines << message_line(photo_label(numbers[size_t(d.index)]) + QFileInfo(d.path).fileName(), d.check.text());
        lines << QStringLiteral("    ") + d.path;
    }
    lines << QString()
          << QStringLiteral("これらの写真は最後まで読み込めません。元の写真（カメラやカードの中のもの）を貼り付けなおすか、"
                            "＜写真データ入力＞サブ画面で電子成果に入れないようにしてから、もう一度作成してください。");
    return lines;
}

}  // namespace t4
