/*
 * Turns one of three drawing lists into a delivery folder: the drawing files under their delivered
 * names, an XML file describing them, and the DTD. The work runs in two passes. The first resolves
 * source paths and delivered names into a plan and returns early on a missing file, an unusable
 * name or a duplicate. The second places each planned drawing on a Disk folder, appends its XML
 * entry and copies its files, so names and paths are not decided again there. The XML text is
 * collected over the whole second pass and saved once at the end, then copied to the other Disk
 * folders used. Mode 2 also delivers the specification files.
 */
#include "delivery/drawingxml.h"

#include "common/fileutil.h"
#include "delivery/deliveryfiles.h"
#include "delivery/xmltext.h"
#include "entry/editscodec.h"
#include "platform/errorchain.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <cmath>

namespace t4 {

namespace {

constexpr int kFields = 26;

// The dot is added here, so a name without a suffix gets no trailing dot: "tif" gives ".TIF", an
// empty suffix gives an empty string.
QString upper_suffix(const QString& suffix) { return suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix.toUpper(); }

bool is_dxf(const QString& path) {
    return QFileInfo(path).suffix().compare(QStringLiteral("dxf"), Qt::CaseInsensitive) == 0;
}

// The items of a list field: each item is followed by the list separator; a field without one
// is one item.
QStringList list_items(const QString& field) {
    if (field.isEmpty()) return {};
    if (!field.contains(kListSeparator)) return {field};
    QStringList items = field.split(kListSeparator);
    // Two items, each followed by the separator, split into three pieces; the empty third is
    // dropped. Just one piece is removed, so an empty item earlier in the field keeps its position
    // and still lines up with the partner lists. A field holding nothing but one separator yields
    // one empty item.
    if (!items.isEmpty() && items.last().isEmpty()) items.removeLast();
    return items;
}

// Lets partner lists be shorter than the list that drives a loop: a position past the end reads as
// empty. The index must not be negative.
QString at(const QStringList& l, int i) { return i < l.size() ? l[i] : QString(); }

// F1..F26 of a drawing (index 0 is F1), as stored.
QStringList drawing_fields(const QString& edits) {
    // The linked files follow the mark in the same string, so the text is cut there before
    // splitting; otherwise file names could end up among the fields.
    const int mark = edits.indexOf(kEditsFileListMark);
    QStringList f = edits_split_fields(mark < 0 ? edits : edits.left(mark));
    while (f.size() < kFields) f << QString();
    // Padding and cutting give exactly kFields entries, which is what lets write_entry and
    // make_DRAWING_XML index the fields without checking the size.
    return f.mid(0, kFields);
}

void element_or_empty(txmlwriter& x, int tabs, const QString& name, const QString& value) {
    if (value.isEmpty())
        x.raw(tabs, QLatin1Char('<') + name + QStringLiteral("/>"));
    else
        x.element(tabs, name, value);
}

// Copies a file to its delivered name; a name already taken is a failure, never an overwrite.
void deliver_copy(const QString& source, const QString& target) {
    const QFileInfo t(target);
    // exists() follows links and is false for a link whose target is gone, so isSymLink() is asked
    // too; such a link also counts as a taken name.
    if (t.exists() || t.isSymLink()) plat::fail(QStringLiteral("ファイル %1 は既に存在します").arg(target));
    copy_file(source, target);
}

// What the first pass settles for one drawing and the second pass consumes. rasterPaths runs
// parallel to names.rasters: entry k is the file copied to the delivered name k.
struct tplanned {
    const tdrawing_record* record = nullptr;
    QStringList fields;
    QString delivered;  // the file delivered for the drawing (a DXF's TIFF copy)
    QString subfolder;  // F12
    tdrawing_names names;
    QStringList rasterPaths;  // usable paths of the raster files
    QString safPath;
};

void write_header(txmlwriter& x, int mode, const tdrawings_input& in, int kijyunkind) {
    // Modes count from 1, the common information lists from 0.
    const int m = mode - 1;
    x.raw(0, QStringLiteral("<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>"));
    x.raw(0, QStringLiteral("<!DOCTYPE drawingdata SYSTEM \"%1\">").arg(drawing_dtd(kijyunkind)));
    x.raw(0, QStringLiteral("<drawingdata DTD_version=\"04\">"));
    x.open(1, QStringLiteral("共通情報"));
    x.element(2, QStringLiteral("適用要領基準"), tekiyou_youryou_kijyun(kijyunkind, false));
    const QStringList pieces = in.commoninfo[m].split(QLatin1Char(','));
    for (int i = 0; i < pieces.size(); ++i) {
        // "1,2," splits into "1", "2" and an empty piece that is skipped. With i > 0 an entirely
        // empty string still goes through as one empty element, while empty pieces in the middle
        // are kept as well.
        if (i == pieces.size() - 1 && i > 0 && pieces[i].isEmpty()) break;  // after a trailing comma
        x.element(2, QStringLiteral("対象工種-数値"), pieces[i]);
    }
    const QStringList& k = in.tuikakousyu[m];
    // The list is flat, number and description alternating, so four entries make two blocks. The
    // bound i + 1 leaves out a last entry that has no partner. The subfolder list below is read
    // the same way.
    for (int i = 0; i + 1 < k.size(); i += 2) {
        x.open(2, QStringLiteral("追加工種"));
        x.element(3, QStringLiteral("追加対象工種-数値"), k[i]);
        x.element(3, QStringLiteral("追加対象工種-概要"), k[i + 1]);
        x.close(2, QStringLiteral("追加工種"));
    }
    const QStringList& s = in.subfolder[m];
    for (int i = 0; i + 1 < s.size(); i += 2) {
        x.open(2, QStringLiteral("サブフォルダ"));
        x.element(3, QStringLiteral("追加サブフォルダ名称"), s[i]);
        x.element(3, QStringLiteral("追加サブフォルダ名称の概要"), s[i + 1]);
        x.close(2, QStringLiteral("サブフォルダ"));
    }
    x.close(1, QStringLiteral("共通情報"));
}

void write_entry(txmlwriter& x, const tplanned& p, int kijyunkind) {
    const QStringList& f = p.fields;
    // Field numbers count from 1 as in the comments, so F(12) reads index 11.
    auto F = [&](int n) { return f.at(n - 1); };
    x.open(1, QStringLiteral("図面情報"));
    x.element_z(2, QStringLiteral("図面名"), F(1));
    x.element(2, QStringLiteral("図面ファイル名"), p.names.main);
    x.element_z(2, QStringLiteral("作成者名"), F(7));
    x.element_z(2, QStringLiteral("図面ファイル作成ソフトウェア名"), F(8));
    x.element(2, QStringLiteral("縮尺"), F(9));
    x.element(2, QStringLiteral("図面番号"), F(10));
    x.element(2, QStringLiteral("対象工種-数値"), F(11));
    x.element(2, QStringLiteral("SXFのバージョン"), F(26));
    if (p.names.saf.isEmpty())
        x.raw(2, QStringLiteral("<SAFファイル名>0</SAFファイル名>"));
    else
        x.element(2, QStringLiteral("SAFファイル名"), p.names.saf);
    x.open(2, QStringLiteral("ラスタファイル"));
    // The count comes from the same list as the name elements that follow, so the two cannot
    // disagree; a drawing without raster files gets a 0 and no names.
    x.element(3, QStringLiteral("ラスタファイル数"), QString::number(p.names.rasters.size()));
    for (const QString& r : p.names.rasters) x.element(3, QStringLiteral("ラスタファイル名"), r);
    x.close(2, QStringLiteral("ラスタファイル"));
    if (kijyunkind != 1) {
        x.open(2, QStringLiteral("追加図面種類"));
        element_or_empty(x, 3, QStringLiteral("追加図面種類-略語"), F(13));
        element_or_empty(x, 3, QStringLiteral("追加図面種類-概要"), F(14));
        x.close(2, QStringLiteral("追加図面種類"));
    }
    // The same field also names the folder the files are copied into, so the entry and the place
    // on disk agree.
    if (!F(12).isEmpty()) x.element(2, QStringLiteral("格納サブフォルダ"), F(12));

    // Reference points: entries of the first field of each group, partners by position. The
    // empty entry a screen always keeps is not written.
    const QStringList ido = list_items(F(16)), keido = list_items(F(17));
    const QStringList no = list_items(F(18)), xs = list_items(F(19)), ys = list_items(F(20));
    QList<QStringList> latlong, plane;
    // The latitude list sets the number of entries: with two latitudes and one longitude the
    // second entry has an empty longitude, and a longitude beyond the last latitude is not
    // written. An entry is dropped when both parts are empty, not when one is. The plane
    // coordinates follow the same rule, led by the number field.
    for (int i = 0; i < ido.size(); ++i) {
        const QStringList e{ido[i], at(keido, i)};
        if (!e.join(QString()).isEmpty()) latlong << e;
    }
    for (int i = 0; i < no.size(); ++i) {
        const QStringList e{no[i], at(xs, i), at(ys, i)};
        if (!e.join(QString()).isEmpty()) plane << e;
    }
    // The geodetic system alone is enough to open the block, which then holds no coordinates. The
    // empty element is written when nothing at all was entered.
    if (!F(15).isEmpty() || !latlong.isEmpty() || !plane.isEmpty()) {
        x.open(2, QStringLiteral("基準点情報"));
        x.element(3, QStringLiteral("測地系"), F(15));
        for (const QStringList& e : latlong) {
            x.open(3, QStringLiteral("緯度経度"));
            x.element(4, QStringLiteral("基準点情報緯度"), e[0]);
            x.element(4, QStringLiteral("基準点情報経度"), e[1]);
            x.close(3, QStringLiteral("緯度経度"));
        }
        for (const QStringList& e : plane) {
            x.open(3, QStringLiteral("平面直角座標"));
            x.element(4, QStringLiteral("基準点情報平面直角座標系番号"), e[0]);
            x.element(4, QStringLiteral("基準点情報平面直角座標X座標"), e[1]);
            x.element(4, QStringLiteral("基準点情報平面直角座標Y座標"), e[2]);
            x.close(3, QStringLiteral("平面直角座標"));
        }
        x.close(2, QStringLiteral("基準点情報"));
    } else {
        x.raw(2, QStringLiteral("<基準点情報/>"));
    }

    x.open(2, QStringLiteral("その他"));
    const QStringList ryakugo = list_items(F(21)), gaiyou = list_items(F(22));
    for (int i = 0; i < ryakugo.size(); ++i) {
        // One of the two texts is enough to keep a layer; the abbreviation list decides how many
        // are looked at.
        if (ryakugo[i].isEmpty() && at(gaiyou, i).isEmpty()) continue;
        x.open(3, QStringLiteral("新規レイヤ"));
        x.element(4, QStringLiteral("新規レイヤ-略語"), ryakugo[i]);
        x.element(4, QStringLiteral("新規レイヤ-概要"), at(gaiyou, i));
        x.close(3, QStringLiteral("新規レイヤ"));
    }
    element_or_empty(x, 3, QStringLiteral("受注者説明文"), x.zenhan(F(23)));
    element_or_empty(x, 3, QStringLiteral("発注者説明文"), x.zenhan(F(24)));
    if (F(25).isEmpty())
        x.raw(3, QStringLiteral("<予備/>"));
    else
        x.write_list_elements(3, QStringLiteral("予備"), F(25));
    x.close(2, QStringLiteral("その他"));
    x.close(1, QStringLiteral("図面情報"));
}

// DRAWINGS/SPEC of the current Disk folder: SPEC01, SPEC02 ... with their own extensions.
int deliver_spec_files(tdeliverystate& state, const tdrawings_input& in, const tdeliveryservices& svc,
                       QStringList* leftout) {
    if (in.specfilelist.isEmpty()) return 0;
    const QString s = state.diskfolder + QStringLiteral("/DRAWINGS/SPEC");
    make_folder_path(s);
    int done = 0;
    // The number follows the position in the list, not the count of copies: when the second of
    // three files is missing, SPEC01 and SPEC03 are delivered and the function returns 2.
    for (int k = 1; k <= in.specfilelist.size(); ++k) {
        const QString stored = in.specfilelist[k - 1];
        const QString p = svc.linked(stored);
        // Unlike a missing drawing file, a missing specification file does not stop the creation;
        // it is reported, listed in leftout and passed over.
        if (p.isEmpty()) {
            svc.tell(QStringLiteral("error #2943 filename=") + stored);
            *leftout << QStringLiteral("特記仕様書 %1（%2）").arg(QDir::toNativeSeparators(stored), missing_file_reason(stored));
            continue;
        }
        state.siyouryou += to_mb(file_size(p));
        // Specification files are added straight to the used amount without place_unit, so they
        // stay on the current Disk folder. Passing nine tenths of baitaiyouryou, 630 for 700,
        // gives a message and copying goes on.
        if (state.siyouryou > 0.9 * state.baitaiyouryou) svc.tell(QStringLiteral("error#8654"));
        const QString suffix = QFileInfo(p).suffix();
        // Two digits are a minimum width: 3 gives SPEC03, 100 gives SPEC100. The suffix keeps its
        // case here, whereas drawing names get theirs in capitals.
        const QString name = QStringLiteral("SPEC%1").arg(k, 2, 10, QLatin1Char('0')) +
                             (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
        deliver_copy(p, s + QLatin1Char('/') + name);
        ++done;
    }
    return done;
}

}  // namespace

QString drawing_kind_folder(int mode) {
    return mode == 1 ? QStringLiteral("DRAWING") : mode == 2 ? QStringLiteral("DRAWINGS") : QStringLiteral("DRAWINGF");
}

QString drawing_xml_name(int mode) { return drawing_kind_folder(mode) + QStringLiteral(".XML"); }

// Kind 1 selects the E03 DTD; write_entry tests the same value to leave out the additional drawing
// type, so both must change together.
QString drawing_dtd(int kijyunkind) {
    return kijyunkind == 1 ? QStringLiteral("DRAW_E03.DTD") : QStringLiteral("DRAW04.DTD");
}

// Builds the delivered names from fields 2 to 6. With D, 0, PL, 001 and A the stem is D0PL001 and
// the base D0PL001A; a delivered suffix of tif makes the main name D0PL001A.TIF. Touches no files,
// and a short field list reads as empty fields.
tdrawing_names drawing_names(const QStringList& f, const QStringList& files, const QString& deliveredSuffix) {
    auto F = [&](int n) { return at(f, n - 1); };
    tdrawing_names n;
    const QString stem = F(2) + F(3) + F(4) + F(5);
    n.base = stem + F(6);
    n.main = n.base + upper_suffix(deliveredSuffix);
    for (const QString& file : files) {
        // SAF files stay out of the raster list and so do not use up a raster number: for a.tif,
        // b.saf, c.tif the rasters are numbered 1 and 2.
        if (QFileInfo(file).suffix().toLower() == QLatin1String("saf"))
            n.safSource = file;  // the last one
        else
            n.rasterSources << file;
    }
    if (!n.safSource.isEmpty()) n.saf = n.base + QStringLiteral(".SAF");
    const bool version2 = F(26).startsWith(QLatin1Char('2'));
    for (int k = 1; k <= n.rasterSources.size(); ++k) {
        const QString ext = upper_suffix(QFileInfo(n.rasterSources[k - 1]).suffix());
        // In version 2 a raster shares the drawing's base name and differs by extension; otherwise
        // its number takes the place of the revision, as in D0PL0011.TIF. Two version 2 rasters
        // with the same extension therefore get equal names, which the duplicate check in
        // make_DRAWING_XML refuses.
        n.rasters << (version2 ? n.base + ext : stem + QString::number(k) + ext);
    }
    return n;
}

tdrawxml_result make_DRAWING_XML(tdeliverystate& state, int mode, const tdrawings_input& in, int kijyunkind,
                                 const tdeliveryservices& svc) {
    return plat::guarded(11416, [&] {
        tdrawxml_result result;
        const std::vector<tdrawing_record>& list = in.lists.at(size_t(mode - 1));
        const QString kind = drawing_kind_folder(mode);
        if (list.empty()) {
            // Specification files can be delivered without any drawing. The folder is then made
            // and reported, but no XML is written and written stays false.
            if (mode == 2 && !in.specfilelist.isEmpty()) {
                make_folder_path(state.diskfolder + QLatin1Char('/') + kind);
                result.specfiles = deliver_spec_files(state, in, svc, &result.leftout);
                result.folder = true;
                result.diskfolders << state.diskfolder;
            }
            return result;
        }
        // Used in the planning loop alone, before any folder is made or file copied for the
        // drawings, so a refusal leaves the delivery as it was.
        auto stop = [&](const QString& message) {
            svc.tell(message);
            result.stopped = true;
            return result;
        };

        // Every name and file is settled before anything is placed.
        std::vector<tplanned> plan;
        QSet<QString> taken;
        for (const tdrawing_record& r : list) {
            tplanned p;
            p.record = &r;
            p.fields = drawing_fields(r.edits);
            p.subfolder = p.fields.at(11);
            const QString source = svc.linked(r.filename);
            if (source.isEmpty())
                return stop(QStringLiteral("error #4433 ") + QDir::toNativeSeparators(r.filename) + QLatin1Char('\r') +
                            missing_file_text(QStringLiteral("図面ファイル"), r.filename));
            p.delivered = source;
            if (is_dxf(source)) {
                QString why;
                p.delivered = svc.rasterized(source, &why);
                // Both an empty answer and a path that is no file count as a failed conversion.
                // From here on the converted copy stands for the drawing: its suffix goes into the
                // name and its size into the placement.
                if (p.delivered.isEmpty() || !QFileInfo(p.delivered).isFile())
                    return stop(tdeliveryservices::dxf_not_converted(source, why));
            }
            const QStringList files = drawing_edits_files(r.edits);
            p.names = drawing_names(p.fields, files, QFileInfo(p.delivered).suffix());
            // The empty base needs its own test, because the main name would then consist of the
            // extension alone, such as .TIF, and not be empty.
            if (!is_safe_name(p.names.main, true) || p.names.base.isEmpty())
                return stop(QStringLiteral("図面「%1」の図面ファイル名「%2」はファイル名に使えません。\r"
                                           "ライフサイクル・整理番号・図面種類・図面番号・改訂履歴を修正してください。")
                                .arg(p.fields.at(0), p.names.main));
            if (!p.subfolder.isEmpty() && !is_safe_name(p.subfolder, true))
                return stop(QStringLiteral("図面「%1」の格納サブフォルダ「%2」はフォルダ名に使えません。")
                                .arg(p.fields.at(0), p.subfolder));
            for (const QString& stored : p.names.rasterSources) {
                const QString rp = svc.linked(stored);
                if (rp.isEmpty())
                    return stop(QStringLiteral("error #4433 ") + QDir::toNativeSeparators(stored) + QLatin1Char('\r') +
                                missing_file_text(QStringLiteral("ラスタファイル"), stored));
                p.rasterPaths << rp;
            }
            if (!p.names.safSource.isEmpty()) {
                p.safPath = svc.linked(p.names.safSource);
                if (p.safPath.isEmpty())
                    return stop(QStringLiteral("error #4433 ") + QDir::toNativeSeparators(p.names.safSource) +
                                QLatin1Char('\r') + missing_file_text(QStringLiteral("SAFファイル"), p.names.safSource));
            }
            QStringList names{p.names.main};
            if (!p.names.saf.isEmpty()) names << p.names.saf;
            names << p.names.rasters;
            for (const QString& n : names) {
                // Windows file names ignore case, so keys are compared in capitals. The subfolder
                // is part of the key: the same name may occur in two subfolders but not twice in
                // one. Main, SAF and raster names share one set across all drawings.
                const QString key = (p.subfolder + QLatin1Char('/') + n).toUpper();
                if (taken.contains(key))
                    return stop(QStringLiteral("Error#3943\r下記のファイルを重複して保存しようとしています。データを修正してください。\r   ") + n);
                taken.insert(key);
            }
            plan.push_back(std::move(p));
        }

        const QString xmlName = drawing_xml_name(mode);
        const QString caption = QString(9, QChar(0x3000)) + xmlName + QStringLiteral(" 作成中");
        if (svc.progress) svc.progress(caption, 0);
        txmlwriter x(svc.convert_zenhan);
        write_header(x, mode, in, kijyunkind);
        int n = 0;
        for (const tplanned& p : plan) {
            // place_unit stands first so that it runs for each drawing; behind another operand it
            // could be skipped. state.diskfolder is read after it, for the list and for the
            // target. The other two tests record the first folder and any change of folder.
            if (state.place_unit(to_mb(file_size(p.delivered))) || result.diskfolders.isEmpty() ||
                result.diskfolders.last() != state.diskfolder)
                result.diskfolders << state.diskfolder;
            QString target = state.diskfolder + QLatin1Char('/') + kind;
            make_folder_path(target);
            if (!p.subfolder.isEmpty()) {
                target += QLatin1Char('/') + p.subfolder;
                make_folder_path(target);
            }
            write_entry(x, p, kijyunkind);
            deliver_copy(p.delivered, target + QLatin1Char('/') + p.names.main);
            if (!p.safPath.isEmpty()) deliver_copy(p.safPath, target + QLatin1Char('/') + p.names.saf);
            for (int k = 0; k < p.rasterPaths.size(); ++k) deliver_copy(p.rasterPaths[k], target + QLatin1Char('/') + p.names.rasters[k]);
            ++n;
            if (svc.progress) svc.progress(caption, int(std::lround(100.0 * n / plan.size())));
        }
        x.raw(0, QStringLiteral("</drawingdata>"));
        // The drawing list was not empty, so at least one Disk folder is recorded. The one XML
        // file describes the drawings of all Disk folders and is saved after the last copy, so a
        // failed copy leaves no XML behind.
        const QString first = result.diskfolders.first() + QLatin1Char('/') + kind;
        x.save(first + QLatin1Char('/') + xmlName);
        result.written = true;
        result.folder = true;
        result.drawings = n;

        // Runs after the drawings, so the specification files land on the Disk folder that took
        // the last drawing.
        if (mode == 2) result.specfiles = deliver_spec_files(state, in, svc, &result.leftout);
        const QString dtd = drawing_dtd(kijyunkind);
        // Each Disk folder that received drawings gets the DTD and the full XML. The first already
        // holds the saved XML, and the exists test keeps it from being copied onto itself.
        for (const QString& disk : result.diskfolders) {
            const QString folder = disk + QLatin1Char('/') + kind;
            if (!QFileInfo::exists(folder + QLatin1Char('/') + dtd))
                copy_file(state.dtdsourcefolder + QLatin1Char('/') + dtd, folder + QLatin1Char('/') + dtd);
            if (!QFileInfo::exists(folder + QLatin1Char('/') + xmlName))
                copy_file(first + QLatin1Char('/') + xmlName, folder + QLatin1Char('/') + xmlName);
        }
        return result;
    });
}

}  // namespace t4
