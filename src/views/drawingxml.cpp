/*
 * Reads one drawing index file into the record set of its kind. get_ddata gets the lines of an
 * accepted file from read_xml_frame, an xmlwalk moves through them, and a drawingreader fills the
 * records by giving read_block a close tag and a table of rules. A leaf rule stores a value in a
 * field; a group rule runs a routine that calls read_block again for a nested block. All routines
 * share the one walk, so each continues from where the previous one left it.
 */
#include "views/drawingxml.h"

#include "common/userdialogs.h"
#include "platform/delphi.h"
#include "views/tablexml.h"
#include "views/xmlframe.h"

#include <QFileInfo>

namespace viewer {

// The names stand in kind order, so noo indexes them directly; an invalid kind gives an empty
// string.
QString drawing_file_title(int noo) {
    static const char* const names[kDrawingKinds] = {"DRAWING.XML", "DRAWINGS.XML", "DRAWINGF.XML"};
    return txmldrawingfunc::valid(noo) ? QString::fromLatin1(names[noo]) : QString();
}

void txmldrawingfunc::memory_clear(int noo) {
    if (valid(noo)) ddata[size_t(noo)] = tdddata();
}

namespace {

// Appends the pair to the list when either value was found.
void addPair(QStringList& list, const QString& a, const QString& b) {
    // Both values go in even when one is empty. That keeps the list at an even length, which
    // pairs() in the drawing view relies on when it steps by two.
    if (a.isEmpty() && b.isEmpty()) return;
    list << a << b;
}

// The rule holds a reference to field, so the field must outlive the read_block call that uses it.
// A repeated tag overwrites, leaving the last value.
leafrule leaf(const char16_t* tag, QString& field) {
    return {QString::fromUtf16(tag), [&field](const QString& v) { field = v; }, {}};
}

leafrule group(const char16_t* tag, std::function<void(xmlwalk&)> routine) {
    return {QString::fromUtf16(tag), {}, std::move(routine)};
}

// Serves one file. kind_ refers to the caller's record set, which must outlive the reader. told_
// goes to each reader_room call in this class, so one flag covers the nested lists of all drawings
// in the file.
class drawingreader {
public:
    drawingreader(tdddata& kind, const QString& filename) : kind_(kind), file_(filename) {}

    void common(xmlwalk& w) {
        read_block(w, QStringLiteral("</共通情報>"),
                   {leaf(u"<適用要領基準>", kind_.tekiyouyouryoukijun),
                    {QStringLiteral("<対象工種-数値>"),
                     [this](const QString& v) {
                         // The tag can repeat, so values are collected instead of overwritten: "1"
                         // followed by "2" gives "1,2".
                         if (!kind_.taisyoukousyu.isEmpty()) kind_.taisyoukousyu += QLatin1Char(',');
                         kind_.taisyoukousyu += v;
                     },
                     {}},
                    group(u"<追加工種>",
                          [this](xmlwalk& w) {
                              // Fresh for each block, so a missing description can't be filled
                              // from the previous pair.
                              QString a, b;
                              read_block(w, QStringLiteral("</追加工種>"),
                                         {leaf(u"<追加対象工種-数値>", a), leaf(u"<追加対象工種-概要>", b)});
                              addPair(kind_.tuikakousyu, a, b);
                          }),
                    group(u"<サブフォルダ>", [this](xmlwalk& w) {
                        QString a, b;
                        read_block(w, QStringLiteral("</サブフォルダ>"),
                                   {leaf(u"<追加サブフォルダ名称>", a), leaf(u"<追加サブフォルダ名称の概要>", b)});
                        addPair(kind_.tuikasubfolder, a, b);
                    })});
    }

    // Fills d from one drawing block. Simple tags write straight into its fields, while the groups
    // for base points, other data and raster files go through the private routines, which append
    // to the lists of d.
    void drawing(xmlwalk& w, tddata& d) {
        read_block(
            w, QStringLiteral("</図面情報>"),
            {leaf(u"<図面名>", d.zumenmei), leaf(u"<図面ファイル名>", d.zumenfilemei), leaf(u"<作成者名>", d.sakuseisyamei),
             leaf(u"<図面ファイル作成ソフトウェア名>", d.zumenfilesakuseisoftwaremei), leaf(u"<縮尺>", d.syakudo),
             leaf(u"<図面番号>", d.zumenbangou), leaf(u"<対象工種-数値>", d.taisyoukousyu_suuti),
             leaf(u"<格納サブフォルダ>", d.kakunousubfolder),
             group(u"<追加図面種類>",
                   [&d](xmlwalk& w) {
                       read_block(w, QStringLiteral("</追加図面種類>"),
                                  {leaf(u"<追加図面種類-略語>", d.tuikazumensyurui_ryakugo),
                                   leaf(u"<追加図面種類-概要>", d.tuikazumensyurui_gaiyou)});
                   }),
             group(u"<基準点情報>", [this, &d](xmlwalk& w) { basePoints(w, d); }),
             group(u"<その他>", [this, &d](xmlwalk& w) { others(w, d); }),
             leaf(u"<SXFのバージョン>", d.SXFversion), leaf(u"<SAFファイル名>", d.SAFfilename),
             group(u"<ラスタファイル>", [this, &d](xmlwalk& w) { rasters(w, d); })});
    }

private:
    void basePoints(xmlwalk& w, tddata& d) {
        read_block(w, QStringLiteral("</基準点情報>"),
                   {leaf(u"<測地系>", d.sokutikei),
                    group(u"<緯度経度>",
                          [this, &d](xmlwalk& w) {
                              tkeidoido k;
                              read_block(w, QStringLiteral("</緯度経度>"),
                                         {leaf(u"<基準点情報緯度>", k.ido), leaf(u"<基準点情報経度>", k.keido)});
                              // The test for a value comes first, so an empty block neither takes
                              // a place in the list nor reaches the limit check.
                              if ((!k.ido.isEmpty() || !k.keido.isEmpty()) &&
                                  reader_room(d.keidoido.size(), kMaxDrawingListEntries, QStringLiteral("緯度経度"), told_))
                                  d.keidoido.push_back(k);
                          }),
                    group(u"<平面直角座標>", [this, &d](xmlwalk& w) {
                        tzahyou z;
                        read_block(w, QStringLiteral("</平面直角座標>"),
                                   {leaf(u"<基準点情報平面直角座標系番号>", z.zahyouno),
                                    leaf(u"<基準点情報平面直角座標X座標>", z.xzahyou),
                                    leaf(u"<基準点情報平面直角座標Y座標>", z.yzahyou)});
                        // One filled field out of the three is enough to keep the record.
                        if ((!z.zahyouno.isEmpty() || !z.xzahyou.isEmpty() || !z.yzahyou.isEmpty()) &&
                            reader_room(d.zahyou.size(), kMaxDrawingListEntries, QStringLiteral("平面直角座標"), told_))
                            d.zahyou.push_back(z);
                    })});
    }

    void others(xmlwalk& w, tddata& d) {
        read_block(w, QStringLiteral("</その他>"),
                   {leaf(u"<受注者説明文>", d.jyutyuusyasetumeibun), leaf(u"<発注者説明文>", d.hattyuusyasetumeibun),
                    leaf(u"<予備>", d.yobi), group(u"<新規レイヤ>", [this, &d](xmlwalk& w) {
                        tsinkilayer l;
                        read_block(w, QStringLiteral("</新規レイヤ>"),
                                   {leaf(u"<新規レイヤ-略語>", l.ryakugo), leaf(u"<新規レイヤ-概要>", l.gaiyou)});
                        if ((!l.ryakugo.isEmpty() || !l.gaiyou.isEmpty()) &&
                            reader_room(d.sinkilayer.size(), kMaxDrawingListEntries, QStringLiteral("新規レイヤ"), told_))
                            d.sinkilayer.push_back(l);
                    })});
    }

    void rasters(xmlwalk& w, tddata& d) {
        // Starts from the value already in d, so a block without a count tag leaves the stated
        // count as it was, 0 for a new drawing.
        int stated = d.rasterfilesuu2;
        read_block(w, QStringLiteral("</ラスタファイル>"),
                   {{QStringLiteral("<ラスタファイル数>"),
                     [&](const QString& v) {
                         if (!plat::delphi::tryStrToInt(v.trimmed(), stated))
                             t4::program_dialogs().information(QStringLiteral("%1の<ラスタファイル数>「%2」は数値ではありません。").arg(file_, v));
                     },
                     {}},
                    {QStringLiteral("<ラスタファイル名>"),
                     [&](const QString& v) {
                         if (reader_room(d.rasterfilemei.size(), kMaxDrawingListEntries, QStringLiteral("ラスタファイル名"),
                                         told_))
                             d.rasterfilemei << v;
                     },
                     {}}});
        d.rasterfilesuu2 = stated;
        // A mismatch is only reported: with a stated count of 3 and two names read, both names
        // stay, and rasterfilesuu() goes on giving 2.
        if (d.rasterfilesuu2 != d.rasterfilesuu()) t4::program_dialogs().information(QStringLiteral("error #8832"));
    }

    tdddata& kind_;
    QString file_;
    bool told_ = false;
};

}  // namespace

// Clears the kind before the file is read, so a refused file leaves it empty and not with its old
// records. An accepted file without drawings still returns true, after a notice.
bool txmldrawingfunc::get_ddata(int noo, const QString& drawingxmlfilename) {
    if (!valid(noo)) return false;
    memory_clear(noo);
    tdddata& kind = ddata[size_t(noo)];
    const QString upper = QFileInfo(drawingxmlfilename).fileName().toUpper();
    const xmlframeresult r = read_xml_frame(drawingxmlfilename, spec_drawing(upper));
    if (!r.accepted) return false;
    drawingreader reader(kind, upper);
    xmlwalk w(r.lines);
    bool told = false;
    while (!w.at_end()) {
        const QString& line = w.next();
        if (line.contains(QStringLiteral("</drawingdata>"))) break;
        if (line.contains(QStringLiteral("<共通情報>"))) reader.common(w);
        // Tests w.current() and not line, because reader.common may have moved the walk on. A
        // drawing tag on the line where the common section ended is therefore still seen.
        if (w.current().contains(QStringLiteral("<図面情報>"))) {
            tddata d;
            reader.drawing(w, d);
            // The drawing is read in full before the limit is checked, so the walk also gets
            // through drawings that are not kept. This flag is separate from the reader's own,
            // which belongs to the nested lists.
            if (reader_room(kind.nn.size(), kMaxDrawings, QStringLiteral("図面"), told)) kind.nn.push_back(std::move(d));
        }
    }
    if (kind.nn.empty()) tell_no_records(drawingxmlfilename);
    return true;
}

}  // namespace viewer
