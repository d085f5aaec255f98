/*
 * Builds the index file of a delivery as a list of text lines, then writes those lines into the
 * Disk folders. The compose functions cut the edits string into numbered fields and pass them,
 * with the route records, to one txmlwriter, using IndexBody for the sections both families share.
 * The make functions store that result in the current Disk folder. Once the folders and the number
 * of Disks are known, write_index_to_disks goes over the same lines again and fills in media
 * numbers and folder names. It finds its places by tag text, so each of the three tags it looks
 * for must stay on a line of its own.
 */
#include "delivery/indexxml.h"

#include "delivery/deliveryfiles.h"
#include "entry/editscodec.h"
#include "entry/storeddate.h"
#include "platform/errorchain.h"

#include <QDate>
#include <QFileInfo>

#include <array>

namespace t4 {

namespace {

// Cuts the first entry off the list and returns it. An entry counts only when a separator follows
// it: with ";" as the separator, "a;b;" yields a and b, while "a;b" yields a alone and leaves b in
// the list. The flag is needed because an empty entry before a separator is a real one and returns
// the same empty string as the end of the list.
QString take_entry(QString& list, bool* had) {
    const qsizetype at = list.indexOf(kListSeparator);
    if (at < 0) {
        *had = false;
        return {};
    }
    *had = true;
    const QString entry = list.left(at);
    list = list.mid(at + kListSeparator.size());
    return entry;
}

// Writes one block per point. A point with all four values empty is passed over, but one filled
// value is enough for the block, and then all four elements are handed to the writer.
void write_points(txmlwriter& x, int tabs, const QString& block, const QString& what,
                  const std::vector<tindex_point>& points) {
    for (const tindex_point& p : points) {
        if (p.isEmpty()) continue;
        x.open(tabs, block);
        x.element(tabs + 1, QStringLiteral("起点側%1-n").arg(what), p.kitenn);
        x.element(tabs + 1, QStringLiteral("起点側%1-m").arg(what), p.kitenm);
        x.element(tabs + 1, QStringLiteral("終点側%1-n").arg(what), p.syuutenn);
        x.element(tabs + 1, QStringLiteral("終点側%1-m").arg(what), p.syuutenm);
        x.close(tabs, block);
    }
}

// Per entry pair of two list fields: the block with both entries.
template <class F>
void for_each_pair(QString first, QString second, const tdeliveryservices& svc, const QString& emptyBox, F block) {
    // The first list decides how many blocks there are. With ";" as the separator, "a;b;" against
    // "x;" calls the block with (a, x) and (b, empty) and gives one notice for the missing
    // partner. Entries of the second list beyond the length of the first are not read.
    bool any = false;
    for (;;) {
        bool had = false;
        const QString a = take_entry(first, &had);
        if (!had) break;
        any = true;
        bool hadB = false;
        QString b = take_entry(second, &hadB);
        if (!hadB) svc.tell(QStringLiteral("error #9431"));
        block(a, b);
    }
    // Without a single complete entry in the first list the block is not called, and the caller's
    // own notice is given instead.
    if (!any) svc.tell(emptyBox);
}

// Picks the root element, the indent and the elements in which the two files differ.
enum class IndexFamily { construction, design };

// The parts the two index files share. Their sections sit at indent t (0 in INDEX_C, 1 in
// INDEX_D) under the root element (constdata, gyomudata).
struct IndexBody {
    // The writer and the services belong to the compose function and must outlive this object; the
    // sections land in the writer in the order of the calls.
    txmlwriter& x;
    IndexFamily family;
    const tdeliveryservices& svc;

    bool design() const { return family == IndexFamily::design; }
    int t() const { return design() ? 1 : 0; }
    QString root() const { return design() ? QStringLiteral("gyomudata") : QStringLiteral("constdata"); }

    // Declaration, root and the media section (its numbers are set per Disk folder later).
    void head(const QString& dtd, int kijyunkind) {
        x.raw(0, QStringLiteral("<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>"));
        x.raw(0, QStringLiteral("<!DOCTYPE %1 SYSTEM \"%2\">").arg(root(), dtd));
        x.raw(0, QStringLiteral("<%1 DTD_version=\"04\">").arg(root()));
        // Both media values are placeholders: index_lines_for_disk replaces their whole lines. The
        // third element stays as written and marks the place after which the folder names go in,
        // which keeps them inside this section.
        section(QStringLiteral("基礎情報"), {{QStringLiteral("メディア番号"), QStringLiteral("1")},
                                             {QStringLiteral("メディア総枚数"), QStringLiteral("1")},
                                             {QStringLiteral("適用要領基準"), tekiyou_youryou_kijyun(kijyunkind, false)}});
    }

    // A section at the given indent (the family's by default) with its plain elements one further in.
    void section(const QString& name, std::initializer_list<std::pair<QString, QString>> elements, int tabs = -1) {
        // A default argument cannot call t(), so a negative indent stands for the family's own.
        if (tabs < 0) tabs = t();
        x.open(tabs, name);
        for (const auto& [tag, value] : elements) x.element(tabs + 1, tag, value);
        x.close(tabs, name);
    }

    // The address blocks of the project section, one per pair of code and name entries.
    // INDEX_C writes the empty pair of tags for an empty entry; INDEX_D leaves it out.
    void addresses(const QString& codes, const QString& names) {
        const int in = t() + 1;
        // The codes lead: a name without a matching code entry is not written, and a code without
        // a name still gets its block. No code entry at all means a notice and no block.
        for_each_pair(codes, names, svc, QStringLiteral("error #6636"), [&](const QString& a, const QString& b) {
            x.open(in, QStringLiteral("住所情報"));
            if (design()) {
                x.write_list_elements(in + 1, QStringLiteral("住所コード"), a);
                x.write_list_elements(in + 1, QStringLiteral("住所"), b);
            } else {
                x.write_list_elements_or_empty(in + 1, QStringLiteral("住所コード"), a);
                x.write_list_elements_or_empty(in + 1, QStringLiteral("住所"), b);
            }
            x.close(in, QStringLiteral("住所情報"));
        });
    }

    // The place section: geodetic system, routes and the west, east, north and south bounds.
    // INDEX_D routes carry their code and one bank code; INDEX_C converts the route name and
    // lists the bank codes.
    void place(const QString& geodetic, const std::array<QString, 4>& bounds, const std::vector<tindex_route>& routes) {
        const int in = t() + 1;
        x.open(t(), QStringLiteral("場所情報"));
        x.element(in, QStringLiteral("測地系"), geodetic);
        // With no routes the section still holds the geodetic system and the bounds.
        for (const tindex_route& r : routes) {
            x.open(in, QStringLiteral("水系-路線情報"));
            if (design()) {
                x.element(in + 1, QStringLiteral("対象水系路線コード"), r.taisyousuikeirosencode);
                x.element(in + 1, QStringLiteral("対象水系路線名"), r.taisyousuikeirosenmei);
            } else {
                // Route records do not pass through split_edits_fields, where the edits fields are
                // converted, so the name is converted here.
                x.element(in + 1, QStringLiteral("対象水系路線名"), svc.zenhan(r.taisyousuikeirosenmei));
            }
            x.element(in + 1, QStringLiteral("現道-旧道区分"), r.gendoukyuudoukubun);
            x.element(in + 1, QStringLiteral("対象河川コード"), r.taisyoukasencode);
            if (design()) x.element(in + 1, QStringLiteral("左右岸上下線コード"), r.sayuu);
            else x.write_list_elements_or_empty(in + 1, QStringLiteral("左右岸上下線コード"), r.sayuu);
            // Survey points and distance markers have the same four values; only the block name
            // and the word inside the element names change.
            write_points(x, in + 1, QStringLiteral("測点情報"), QStringLiteral("測点"), r.sokuten);
            write_points(x, in + 1, QStringLiteral("距離標情報"), QStringLiteral("距離標"), r.kyorihyou);
            x.close(in, QStringLiteral("水系-路線情報"));
        }
        // The bounds must arrive as west, east, north, south. They are plain strings taken by
        // position, so a caller that changes the order writes longitudes under latitude tags
        // without any notice.
        section(QStringLiteral("境界座標情報"),
                {{QStringLiteral("西側境界座標経度"), bounds[0]}, {QStringLiteral("東側境界座標経度"), bounds[1]},
                 {QStringLiteral("北側境界座標緯度"), bounds[2]}, {QStringLiteral("南側境界座標緯度"), bounds[3]}},
                in);
        x.close(t(), QStringLiteral("場所情報"));
    }

    // Closes the root element that head opened, so it has to be the last call on the body.
    void tail(const QString& versionLabel) {
        x.software_maker_trailer(t(), versionLabel);
        x.raw(0, QStringLiteral("</%1>").arg(root()));
    }
};

// One line of the media section naming a folder, inserted after the 適用要領基準 line.
QString folder_line(int tabs, const QString& name, const QString& value) {
    // These lines go into text that is already finished, without a txmlwriter, so the indent and
    // the escaping of the value are done here. The name is not escaped and must be a valid tag.
    return QString(tabs, QLatin1Char('\t')) + QLatin1Char('<') + name + QLatin1Char('>') + xml_escape(value) +
           QStringLiteral("</") + name + QLatin1Char('>');
}

// Uses the Disk folder that is current in the state at the time of the call; the other Disk
// folders are served by write_index_to_disks.
QString write_index_file(const tdeliverystate& state, const QString& fileName, const QStringList& lines) {
    const QString path = state.diskfolder + QLatin1Char('/') + fileName;
    write_xml_lines(path, lines);
    return path;
}

}  // namespace

// The result has exactly count entries, which is what lets the compose functions fetch a field by
// number without a check. Fields beyond count are dropped. With 37 fields where 39 are asked for,
// the last two come back empty, with one notice each if reportMissing is set.
QStringList split_edits_fields(const QString& edits, int count, const tdeliveryservices& svc, bool reportMissing) {
    const QStringList cut = edits_split_fields(edits);
    QStringList fields;
    for (int i = 0; i < count; ++i) {
        if (i < cut.size()) {
            fields << svc.zenhan(cut[i]);
            continue;
        }
        if (reportMissing) svc.tell(QStringLiteral("error #4321"));
        fields << QString();
    }
    return fields;
}

// Kind 1 has its own file and DTD names, and every other value takes the second set. The DTD name
// also goes into the DOCTYPE line, so the name given to write_index_to_disks has to come from the
// same kind as the composed lines.
QString index_c_filename(int k) { return k == 1 ? QStringLiteral("INDEX_EC.XML") : QStringLiteral("INDEX_C.XML"); }
QString index_c_dtd(int k) { return k == 1 ? QStringLiteral("IND_EC03.DTD") : QStringLiteral("INDE_C04.DTD"); }
QString index_d_filename(int k) { return k == 1 ? QStringLiteral("INDEX_ED.XML") : QStringLiteral("INDEX_D.XML"); }
QString index_d_dtd(int k) { return k == 1 ? QStringLiteral("IND_ED03.DTD") : QStringLiteral("INDE_D04.DTD"); }

// Tries two readings in turn: the stored date format first, then year, month and day run together,
// with surrounding blanks removed. Text that neither accepts is returned as it came, blanks
// included.
QString edits_date(const QString& text) {
    QDate d = read_stored_date(text);
    if (!d.isValid()) d = read_yyyymmdd(text.trimmed());
    return d.isValid() ? hyphen_date(d) : text;
}

// The order of the calls is the order of the elements in the file and differs from the field
// order: F4 is written before F3, and F37 to F39 are drawn forward into the first section. The
// field numbers are therefore the only link between the edits string and the tags, and a shifted
// number puts a value under the wrong tag.
QStringList compose_INDEX_C_XML(const tindex_input& in, int kijyunkind, const QString& versionLabel,
                                const tdeliveryservices& svc) {
    return plat::guarded(11417, [&] {
        // 39 is the highest field number used below; reading a higher one means raising the count
        // as well. A short edits string is reported here, field by field.
        const QStringList F = split_edits_fields(in.edits, 39, svc, true);
        // Takes field numbers counted from 1, so f(1) is the first entry of F.
        auto f = [&](int n) { return F.at(n - 1); };
        txmlwriter x(svc.convert_zenhan);
        IndexBody body{x, IndexFamily::construction, svc};
        body.head(index_c_dtd(kijyunkind), kijyunkind);

        x.open(0, QStringLiteral("工事件名等"));
        x.element(1, QStringLiteral("発注年度"), f(1));
        x.element(1, QStringLiteral("工事番号"), f(2));
        x.element(1, QStringLiteral("工事名称"), f(4));
        x.element(1, QStringLiteral("工事実績システムバージョン番号"), f(3));
        x.element(1, QStringLiteral("工事実績システム登録番号"), f(37));
        x.element(1, QStringLiteral("工事分野"), f(5));
        x.element(1, QStringLiteral("工事業種"), f(6));
        // F7 leads and F8 follows: each entry of F7 gives one block, with an empty second part
        // where F8 has run out.
        for_each_pair(f(7), f(8), svc, QStringLiteral("error #6632"), [&](const QString& a, const QString& b) {
            x.open(1, QStringLiteral("工種-工法型式"));
            x.write_list_elements_or_empty(2, QStringLiteral("工種"), a);
            x.write_list_elements_or_empty(2, QStringLiteral("工法型式"), b);
            x.close(1, QStringLiteral("工種-工法型式"));
        });
        body.addresses(f(9), f(10));
        x.element(1, QStringLiteral("工期開始日"), edits_date(f(38)));
        x.element(1, QStringLiteral("工期終了日"), edits_date(f(39)));
        x.element(1, QStringLiteral("工事内容"), f(11));
        x.close(0, QStringLiteral("工事件名等"));

        // F20 to F23 are passed in the order west, east, north, south that place expects.
        body.place(f(32), {f(20), f(21), f(22), f(23)}, in.routes);
        body.section(QStringLiteral("施設情報"), {{QStringLiteral("施設名称"), f(24)}});
        body.section(QStringLiteral("発注者情報"), {{QStringLiteral("発注者-大分類"), f(25)},
                                                 {QStringLiteral("発注者-中分類"), f(26)},
                                                 {QStringLiteral("発注者-小分類"), f(27)},
                                                 {QStringLiteral("発注者コード"), f(28)}});
        body.section(QStringLiteral("請負者情報"),
                  {{QStringLiteral("請負者名"), f(29)}, {QStringLiteral("請負者コード"), f(30)}});
        x.write_list_elements_or_empty(0, QStringLiteral("予備"), f(31));
        body.tail(versionLabel);
        return x.lines();
    });
}

// Works as compose_INDEX_C_XML does, but with its own field numbers and one indent level deeper,
// since the sections sit inside the root at indent 1 and their elements at 2.
QStringList compose_INDEX_D_XML(const tindex_input& in, int kijyunkind, const QString& versionLabel,
                                const tdeliveryservices& svc) {
    return plat::guarded(11425, [&] {
        // Missing fields are filled with empty strings without a notice here, unlike in the
        // construction file.
        const QStringList F = split_edits_fields(in.edits, 36, svc, false);
        auto f = [&](int n) { return F.at(n - 1); };
        txmlwriter x(svc.convert_zenhan);
        IndexBody body{x, IndexFamily::design, svc};
        body.head(index_d_dtd(kijyunkind), kijyunkind);

        x.open(1, QStringLiteral("業務件名等"));
        x.element(2, QStringLiteral("業務実績システムバージョン番号"), f(1));
        x.element(2, QStringLiteral("業務実績システム登録番号"), f(2));
        x.element(2, QStringLiteral("設計書コード"), f(3));
        x.element(2, QStringLiteral("業務名称"), f(4));
        body.addresses(f(5), f(6));
        x.element(2, QStringLiteral("履行期間-着手"), edits_date(f(34)));
        x.element(2, QStringLiteral("履行期間-完了"), edits_date(f(35)));
        x.close(1, QStringLiteral("業務件名等"));

        body.place(f(7), {f(21), f(22), f(23), f(24)}, in.routes);
        // An empty facility name leaves the section empty.
        if (f(25).isEmpty()) body.section(QStringLiteral("施設情報"), {});
        else body.section(QStringLiteral("施設情報"), {{QStringLiteral("施設名称"), f(25)}});
        body.section(QStringLiteral("発注者情報"),
                  {{QStringLiteral("発注者機関コード"), f(26)}, {QStringLiteral("発注者機関事務所名"), f(27)}});
        body.section(QStringLiteral("受注者情報"), {{QStringLiteral("受注者名"), f(28)}, {QStringLiteral("受注者コード"), f(29)}});
        x.open(1, QStringLiteral("業務情報"));
        x.element(2, QStringLiteral("主な業務の内容"), f(30));
        x.write_list_elements(2, QStringLiteral("業務分野コード"), f(31));
        x.write_list_elements(2, QStringLiteral("業務キーワード"), f(32));
        // The "%&" marks are taken out and the pieces joined with nothing between them: "ab%&cd"
        // is written as "abcd".
        x.element(2, QStringLiteral("業務概要"), f(36).split(QStringLiteral("%&")).join(QString()));
        x.close(1, QStringLiteral("業務情報"));
        // write_list_elements leaves an empty entry out, so the section is opened and closed by
        // hand to keep its tags in the file.
        if (f(33).isEmpty()) {
            x.open(1, QStringLiteral("予備"));
            x.close(1, QStringLiteral("予備"));
        } else {
            x.write_list_elements(1, QStringLiteral("予備"), f(33));
        }
        body.tail(versionLabel);
        return x.lines();
    });
}

QString make_INDEX_C_XML(const tdeliverystate& state, const tindex_input& in, int kijyunkind,
                         const QString& versionLabel, const tdeliveryservices& svc) {
    // The compose function has a guard of its own; this one puts the file write under the same
    // error number.
    return plat::guarded(11417, [&] {
        return write_index_file(state, index_c_filename(kijyunkind), compose_INDEX_C_XML(in, kijyunkind, versionLabel, svc));
    });
}

QString make_INDEX_D_XML(const tdeliverystate& state, const tindex_input& in, int kijyunkind,
                         const QString& versionLabel, const tdeliveryservices& svc) {
    return plat::guarded(11425, [&] {
        return write_index_file(state, index_d_filename(kijyunkind), compose_INDEX_D_XML(in, kijyunkind, versionLabel, svc));
    });
}

// Only names folders; whether they exist is the caller's knowledge, given in the flags. The order
// of the tests is the order of the lines in the media section.
QStringList index_c_folder_lines(const tindex_folders& f, const tdeliveryservices& svc) {
    QStringList l;
    auto e = [&](int tabs, const QString& name, const QString& value) { l << folder_line(tabs, name, value); };
    // The SPEC flag counts only together with this one, so a delivery that holds nothing but SPEC
    // documents must set both to have them named.
    if (f.drawings) {
        e(1, QStringLiteral("発注図フォルダ名"), QStringLiteral("DRAWINGS"));
        // Only a folder that is there is named.
        if (f.spec) e(1, QStringLiteral("特記仕様書オリジナルファイルフォルダ名"), QStringLiteral("DRAWINGS/SPEC"));
    }
    if (f.meet) {
        e(1, QStringLiteral("打合せ簿フォルダ名"), QStringLiteral("MEET"));
        e(1, QStringLiteral("打合せ簿オリジナルファイルフォルダ名"), QStringLiteral("MEET/ORG"));
    }
    if (f.plan) {
        e(1, QStringLiteral("施工計画書フォルダ名"), QStringLiteral("PLAN"));
        e(1, QStringLiteral("施工計画書オリジナルファイルフォルダ名"), QStringLiteral("PLAN/ORG"));
    }
    if (f.drawingf) e(1, QStringLiteral("完成図フォルダ名"), QStringLiteral("DRAWINGF"));
    if (f.photo) e(1, QStringLiteral("写真フォルダ名"), QStringLiteral("PHOTO"));
    if (f.othrs) {
        e(1, QStringLiteral("その他フォルダ名"), QStringLiteral("OTHRS"));
        for (int k = 0; k < f.othrs_subfoldernames.size(); ++k) {
            // An empty name is skipped but keeps its number: the names A, empty, C give
            // OTHRS/ORG001 and OTHRS/ORG003.
            if (f.othrs_subfoldernames.at(k).isEmpty()) continue;
            l << QStringLiteral("\t<その他オリジナルフォルダ情報>");
            e(2, QStringLiteral("その他オリジナルファイルフォルダ名"), QStringLiteral("OTHRS/ORG%1").arg(k + 1, 3, 10, QLatin1Char('0')));
            e(2, QStringLiteral("その他オリジナルファイルフォルダ日本語名"), svc.zenhan(f.othrs_subfoldernames.at(k)));
            l << QStringLiteral("\t</その他オリジナルフォルダ情報>");
        }
    } else if (f.othrs_douro) {
        // Reached only when the general flag is off. The folder number is fixed at 999 here and
        // not counted from the name list.
        e(1, QStringLiteral("その他フォルダ名"), QStringLiteral("OTHRS"));
        l << QStringLiteral("\t<その他オリジナルフォルダ情報>");
        e(2, QStringLiteral("その他オリジナルファイルフォルダ名"), QStringLiteral("OTHRS/ORG999"));
        e(2, QStringLiteral("その他オリジナルファイルフォルダ日本語名"), QStringLiteral("道路施設基本データフォルダ"));
        l << QStringLiteral("\t</その他オリジナルフォルダ情報>");
    }
    if (f.facility) {
        e(0, QStringLiteral("設備図書フォルダ名"), QStringLiteral("FACILITY"));
        e(0, QStringLiteral("設備図書オリジナルファイルフォルダ名"), QStringLiteral("FACILITY/ORG"));
    }
    return l;
}

// The indent is fixed at 2 because the media section of the design file sits at 1. The names are
// constants, so no conversion service is needed.
QStringList index_d_folder_lines(const tindex_folders& f) {
    QStringList l;
    auto e = [&](const QString& name, const QString& value) { l << folder_line(2, name, value); };
    if (f.report) {
        e(QStringLiteral("報告書フォルダ名"), QStringLiteral("REPORT"));
        e(QStringLiteral("報告書オリジナルファイルフォルダ名"), QStringLiteral("REPORT/ORG"));
    }
    if (f.drawing) e(QStringLiteral("図面フォルダ名"), QStringLiteral("DRAWING"));
    if (f.photo) e(QStringLiteral("写真フォルダ名"), QStringLiteral("PHOTO"));
    return l;
}

// Leaves the given lines as they are and returns a new list, so one composed file serves every
// Disk. For r = 2 and total = 3 the two media lines are built anew with 2 and 3, whatever they
// held before.
QStringList index_lines_for_disk(const QStringList& lines, int r, int total, int mediaTabs,
                                 const QStringList& folderLines) {
    QStringList out;
    const QString indent(mediaTabs, QLatin1Char('\t'));
    for (const QString& line : lines) {
        if (line.contains(QStringLiteral("<メディア番号>"))) {
            out << indent + QStringLiteral("<メディア番号>%1</メディア番号>").arg(r);
        } else if (line.contains(QStringLiteral("<メディア総枚数>"))) {
            out << indent + QStringLiteral("<メディア総枚数>%1</メディア総枚数>").arg(total);
        } else if (line.contains(QStringLiteral("<適用要領基準>"))) {
            // The folder lines carry their own indent and are added as they are. If no line has
            // this tag, they do not appear in the result.
            out << line << folderLines;
        } else {
            out << line;
        }
    }
    return out;
}

// Must run when the last Disk number is final, because it is written as the total on each Disk.
// With diskno_first 2 and diskno 4, the folders 2, 3 and 4 are written as 2 of 4, 3 of 4 and 4 of
// 4; nothing is written when the first number is above the last.
void write_index_to_disks(const tdeliverystate& state, const QStringList& lines, const QString& fileName,
                          const QString& dtdName, int mediaTabs, const QStringList& folderLines) {
    for (int r = state.diskno_first; r <= state.diskno; ++r) {
        const QString d = state.disk_path(r);
        make_folder(d);
        // A DTD that is already in the folder is kept and not compared with the source; the index
        // file itself is written on each call.
        if (!QFileInfo::exists(d + QLatin1Char('/') + dtdName))
            copy_file(state.dtdsourcefolder + QLatin1Char('/') + dtdName, d + QLatin1Char('/') + dtdName);
        write_xml_lines(d + QLatin1Char('/') + fileName, index_lines_for_disk(lines, r, state.diskno, mediaTabs, folderLines));
    }
}

}  // namespace t4
