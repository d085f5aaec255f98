#include "delivery/indexxml.h"

#include "delivery/deliveryfiles.h"
#include "entry/editscodec.h"
#include "entry/storeddate.h"
#include "platform/errorchain.h"

#include <QDate>
#include <QFileInfo>

namespace t4 {

namespace {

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
    if (!any) svc.tell(emptyBox);
}

}  // namespace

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

QString index_c_filename(int k) { return k == 1 ? QStringLiteral("INDEX_EC.XML") : QStringLiteral("INDEX_C.XML"); }
QString index_c_dtd(int k) { return k == 1 ? QStringLiteral("IND_EC03.DTD") : QStringLiteral("INDE_C04.DTD"); }
QString index_d_filename(int k) { return k == 1 ? QStringLiteral("INDEX_ED.XML") : QStringLiteral("INDEX_D.XML"); }
QString index_d_dtd(int k) { return k == 1 ? QStringLiteral("IND_ED03.DTD") : QStringLiteral("INDE_D04.DTD"); }

QString edits_date(const QString& text) {
    QDate d = read_stored_date(text);
    if (!d.isValid()) d = read_yyyymmdd(text.trimmed());
    return d.isValid() ? hyphen_date(d) : text;
}

QStringList compose_INDEX_C_XML(const tindex_input& in, int kijyunkind, const QString& versionLabel,
                                const tdeliveryservices& svc) {
    return plat::guarded(11417, [&] {
        const QStringList F = split_edits_fields(in.edits, 39, svc, true);
        auto f = [&](int n) { return F.at(n - 1); };
        txmlwriter x(svc.convert_zenhan);
        x.raw(0, QStringLiteral("<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>"));
        x.raw(0, QStringLiteral("<!DOCTYPE constdata SYSTEM \"%1\">").arg(index_c_dtd(kijyunkind)));
        x.raw(0, QStringLiteral("<constdata DTD_version=\"04\">"));
        x.open(0, QStringLiteral("基礎情報"));
        x.element(1, QStringLiteral("メディア番号"), QStringLiteral("1"));
        x.element(1, QStringLiteral("メディア総枚数"), QStringLiteral("1"));
        x.element(1, QStringLiteral("適用要領基準"), tekiyou_youryou_kijyun(kijyunkind, false));
        x.close(0, QStringLiteral("基礎情報"));

        x.open(0, QStringLiteral("工事件名等"));
        x.element(1, QStringLiteral("発注年度"), f(1));
        x.element(1, QStringLiteral("工事番号"), f(2));
        x.element(1, QStringLiteral("工事名称"), f(4));
        x.element(1, QStringLiteral("工事実績システムバージョン番号"), f(3));
        x.element(1, QStringLiteral("工事実績システム登録番号"), f(37));
        x.element(1, QStringLiteral("工事分野"), f(5));
        x.element(1, QStringLiteral("工事業種"), f(6));
        for_each_pair(f(7), f(8), svc, QStringLiteral("error #6632"), [&](const QString& a, const QString& b) {
            x.open(1, QStringLiteral("工種-工法型式"));
            x.write_list_elements_or_empty(2, QStringLiteral("工種"), a);
            x.write_list_elements_or_empty(2, QStringLiteral("工法型式"), b);
            x.close(1, QStringLiteral("工種-工法型式"));
        });
        for_each_pair(f(9), f(10), svc, QStringLiteral("error #6636"), [&](const QString& a, const QString& b) {
            x.open(1, QStringLiteral("住所情報"));
            x.write_list_elements_or_empty(2, QStringLiteral("住所コード"), a);
            x.write_list_elements_or_empty(2, QStringLiteral("住所"), b);
            x.close(1, QStringLiteral("住所情報"));
        });
        x.element(1, QStringLiteral("工期開始日"), edits_date(f(38)));
        x.element(1, QStringLiteral("工期終了日"), edits_date(f(39)));
        x.element(1, QStringLiteral("工事内容"), f(11));
        x.close(0, QStringLiteral("工事件名等"));

        x.open(0, QStringLiteral("場所情報"));
        x.element(1, QStringLiteral("測地系"), f(32));
        for (const tindex_route& r : in.routes) {
            x.open(1, QStringLiteral("水系-路線情報"));
            x.element(2, QStringLiteral("対象水系路線名"), svc.zenhan(r.taisyousuikeirosenmei));
            x.element(2, QStringLiteral("現道-旧道区分"), r.gendoukyuudoukubun);
            x.element(2, QStringLiteral("対象河川コード"), r.taisyoukasencode);
            x.write_list_elements_or_empty(2, QStringLiteral("左右岸上下線コード"), r.sayuu);
            write_points(x, 2, QStringLiteral("測点情報"), QStringLiteral("測点"), r.sokuten);
            write_points(x, 2, QStringLiteral("距離標情報"), QStringLiteral("距離標"), r.kyorihyou);
            x.close(1, QStringLiteral("水系-路線情報"));
        }
        x.open(1, QStringLiteral("境界座標情報"));
        x.element(2, QStringLiteral("西側境界座標経度"), f(20));
        x.element(2, QStringLiteral("東側境界座標経度"), f(21));
        x.element(2, QStringLiteral("北側境界座標緯度"), f(22));
        x.element(2, QStringLiteral("南側境界座標緯度"), f(23));
        x.close(1, QStringLiteral("境界座標情報"));
        x.close(0, QStringLiteral("場所情報"));

        x.open(0, QStringLiteral("施設情報"));
        x.element(1, QStringLiteral("施設名称"), f(24));
        x.close(0, QStringLiteral("施設情報"));
        x.open(0, QStringLiteral("発注者情報"));
        x.element(1, QStringLiteral("発注者-大分類"), f(25));
        x.element(1, QStringLiteral("発注者-中分類"), f(26));
        x.element(1, QStringLiteral("発注者-小分類"), f(27));
        x.element(1, QStringLiteral("発注者コード"), f(28));
        x.close(0, QStringLiteral("発注者情報"));
        x.open(0, QStringLiteral("請負者情報"));
        x.element(1, QStringLiteral("請負者名"), f(29));
        x.element(1, QStringLiteral("請負者コード"), f(30));
        x.close(0, QStringLiteral("請負者情報"));
        x.write_list_elements_or_empty(0, QStringLiteral("予備"), f(31));
        x.software_maker_trailer(0, versionLabel);
        x.raw(0, QStringLiteral("</constdata>"));
        return x.lines();
    });
}

QStringList compose_INDEX_D_XML(const tindex_input& in, int kijyunkind, const QString& versionLabel,
                                const tdeliveryservices& svc) {
    return plat::guarded(11425, [&] {
        const QStringList F = split_edits_fields(in.edits, 36, svc, false);
        auto f = [&](int n) { return F.at(n - 1); };
        txmlwriter x(svc.convert_zenhan);
        x.raw(0, QStringLiteral("<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>"));
        x.raw(0, QStringLiteral("<!DOCTYPE gyomudata SYSTEM \"%1\">").arg(index_d_dtd(kijyunkind)));
        x.raw(0, QStringLiteral("<gyomudata DTD_version=\"04\">"));
        x.open(1, QStringLiteral("基礎情報"));
        x.element(2, QStringLiteral("メディア番号"), QStringLiteral("1"));
        x.element(2, QStringLiteral("メディア総枚数"), QStringLiteral("1"));
        x.element(2, QStringLiteral("適用要領基準"), tekiyou_youryou_kijyun(kijyunkind, false));
        x.close(1, QStringLiteral("基礎情報"));

        x.open(1, QStringLiteral("業務件名等"));
        x.element(2, QStringLiteral("業務実績システムバージョン番号"), f(1));
        x.element(2, QStringLiteral("業務実績システム登録番号"), f(2));
        x.element(2, QStringLiteral("設計書コード"), f(3));
        x.element(2, QStringLiteral("業務名称"), f(4));
        for_each_pair(f(5), f(6), svc, QStringLiteral("error #6636"), [&](const QString& a, const QString& b) {
            x.open(2, QStringLiteral("住所情報"));
            x.write_list_elements(3, QStringLiteral("住所コード"), a);
            x.write_list_elements(3, QStringLiteral("住所"), b);
            x.close(2, QStringLiteral("住所情報"));
        });
        x.element(2, QStringLiteral("履行期間-着手"), edits_date(f(34)));
        x.element(2, QStringLiteral("履行期間-完了"), edits_date(f(35)));
        x.close(1, QStringLiteral("業務件名等"));

        x.open(1, QStringLiteral("場所情報"));
        x.element(2, QStringLiteral("測地系"), f(7));
        for (const tindex_route& r : in.routes) {
            x.open(2, QStringLiteral("水系-路線情報"));
            x.element(3, QStringLiteral("対象水系路線コード"), r.taisyousuikeirosencode);
            x.element(3, QStringLiteral("対象水系路線名"), r.taisyousuikeirosenmei);
            x.element(3, QStringLiteral("現道-旧道区分"), r.gendoukyuudoukubun);
            x.element(3, QStringLiteral("対象河川コード"), r.taisyoukasencode);
            x.element(3, QStringLiteral("左右岸上下線コード"), r.sayuu);
            write_points(x, 3, QStringLiteral("測点情報"), QStringLiteral("測点"), r.sokuten);
            write_points(x, 3, QStringLiteral("距離標情報"), QStringLiteral("距離標"), r.kyorihyou);
            x.close(2, QStringLiteral("水系-路線情報"));
        }
        x.open(2, QStringLiteral("境界座標情報"));
        x.element(3, QStringLiteral("西側境界座標経度"), f(21));
        x.element(3, QStringLiteral("東側境界座標経度"), f(22));
        x.element(3, QStringLiteral("北側境界座標緯度"), f(23));
        x.element(3, QStringLiteral("南側境界座標緯度"), f(24));
        x.close(2, QStringLiteral("境界座標情報"));
        x.close(1, QStringLiteral("場所情報"));

        x.open(1, QStringLiteral("施設情報"));
        if (!f(25).isEmpty()) x.element(2, QStringLiteral("施設名称"), f(25));
        x.close(1, QStringLiteral("施設情報"));
        x.open(1, QStringLiteral("発注者情報"));
        x.element(2, QStringLiteral("発注者機関コード"), f(26));
        x.element(2, QStringLiteral("発注者機関事務所名"), f(27));
        x.close(1, QStringLiteral("発注者情報"));
        x.open(1, QStringLiteral("受注者情報"));
        x.element(2, QStringLiteral("受注者名"), f(28));
        x.element(2, QStringLiteral("受注者コード"), f(29));
        x.close(1, QStringLiteral("受注者情報"));
        x.open(1, QStringLiteral("業務情報"));
        x.element(2, QStringLiteral("主な業務の内容"), f(30));
        x.write_list_elements(2, QStringLiteral("業務分野コード"), f(31));
        x.write_list_elements(2, QStringLiteral("業務キーワード"), f(32));
        x.element(2, QStringLiteral("業務概要"), f(36).split(QStringLiteral("%&")).join(QString()));
        x.close(1, QStringLiteral("業務情報"));
        if (f(33).isEmpty()) {
            x.open(1, QStringLiteral("予備"));
            x.close(1, QStringLiteral("予備"));
        } else {
            x.write_list_elements(1, QStringLiteral("予備"), f(33));
        }
        x.software_maker_trailer(1, versionLabel);
        x.raw(0, QStringLiteral("</gyomudata>"));
        return x.lines();
    });
}

QString make_INDEX_C_XML(const tdeliverystate& state, const tindex_input& in, int kijyunkind,
                         const QString& versionLabel, const tdeliveryservices& svc) {
    return plat::guarded(11417, [&] {
        const QString path = state.diskfolder + "/" + index_c_filename(kijyunkind);
        write_xml_lines(path, compose_INDEX_C_XML(in, kijyunkind, versionLabel, svc));
        return path;
    });
}

QString make_INDEX_D_XML(const tdeliverystate& state, const tindex_input& in, int kijyunkind,
                         const QString& versionLabel, const tdeliveryservices& svc) {
    return plat::guarded(11425, [&] {
        const QString path = state.diskfolder + "/" + index_d_filename(kijyunkind);
        write_xml_lines(path, compose_INDEX_D_XML(in, kijyunkind, versionLabel, svc));
        return path;
    });
}

QStringList index_c_folder_lines(const tindex_folders& f, const tdeliveryservices& svc) {
    QStringList l;
    auto e = [&](int tabs, const QString& name, const QString& value) {
        l << QString(tabs, QLatin1Char('\t')) + "<" + name + ">" + xml_escape(value) + "</" + name + ">";
    };
    if (f.drawings) {
        e(1, QStringLiteral("発注図フォルダ名"), QStringLiteral("DRAWINGS"));
        e(1, QStringLiteral("特記仕様書オリジナルファイルフォルダ名"), QStringLiteral("DRAWINGS/SPEC"));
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
            if (f.othrs_subfoldernames.at(k).isEmpty()) continue;
            l << QStringLiteral("\t<その他オリジナルフォルダ情報>");
            e(2, QStringLiteral("その他オリジナルファイルフォルダ名"), QStringLiteral("OTHRS/ORG%1").arg(k + 1, 3, 10, QLatin1Char('0')));
            e(2, QStringLiteral("その他オリジナルファイルフォルダ日本語名"), svc.zenhan(f.othrs_subfoldernames.at(k)));
            l << QStringLiteral("\t</その他オリジナルフォルダ情報>");
        }
    } else if (f.othrs_douro) {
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

QStringList index_d_folder_lines(const tindex_folders& f) {
    QStringList l;
    if (f.report) {
        l << QStringLiteral("\t\t<報告書フォルダ名>REPORT</報告書フォルダ名>");
        l << QStringLiteral("\t\t<報告書オリジナルファイルフォルダ名>REPORT/ORG</報告書オリジナルファイルフォルダ名>");
    }
    if (f.drawing) l << QStringLiteral("\t\t<図面フォルダ名>DRAWING</図面フォルダ名>");
    if (f.photo) l << QStringLiteral("\t\t<写真フォルダ名>PHOTO</写真フォルダ名>");
    return l;
}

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
            out << line << folderLines;
        } else {
            out << line;
        }
    }
    return out;
}

void write_index_to_disks(const tdeliverystate& state, const QStringList& lines, const QString& fileName,
                          const QString& dtdName, int mediaTabs, const QStringList& folderLines) {
    for (int r = state.diskno_first; r <= state.diskno; ++r) {
        const QString d = state.disk_path(r);
        make_folder(d);
        if (!QFileInfo::exists(d + "/" + dtdName)) copy_file(state.dtdsourcefolder + "/" + dtdName, d + "/" + dtdName);
        write_xml_lines(d + "/" + fileName, index_lines_for_disk(lines, r, state.diskno, mediaTabs, folderLines));
    }
}

}  // namespace t4
