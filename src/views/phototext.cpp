/*
 * Turns one photo record into text, either a single value chosen by its Japanese item name or the
 * whole set of texts on page 1, layer 5 of a page store. Most items come straight from the record.
 * The two source-file items are looked up in a list read from a CSV file, with the photo's
 * delivered file name as the key. That list must be read before a lookup; until then its read flag
 * is false and lookups quietly give empty text.
 */
#include "views/phototext.h"

#include "common/userdialogs.h"
#include "pageengine/pagestore.h"
#include "platform/cp932.h"
#include "views/labelview.h"
#include "views/templatepage.h"
#include "views/xmlframe.h"

#include <QFileInfo>

namespace viewer {
namespace {

const QString kMark = QStringLiteral("■");

// The item name must match exactly; an unknown one gives an empty string, not an error.
QString itemValue(const tsdata& d, const QString& s) {
    if (s == QStringLiteral("写真ファイル名")) return d.syasinfilemei;
    if (s == QStringLiteral("写真ファイル名・メディア番号")) return d.syasinfilemei + kMark + QString::number(d.mediabangou);
    if (s == QStringLiteral("写真ファイル日本語名")) return d.syasinfilenihongomei;
    if (s == QStringLiteral("写真タイトル")) return d.syasintitle;
    if (s == QStringLiteral("撮影箇所")) return d.satueikasyo;
    if (s == QStringLiteral("撮影年月日")) return d.satueinengappi;
    if (s == QStringLiteral("撮影箇所・撮影年月日")) return d.satueikasyo + kMark + d.satueinengappi;
    if (s == QStringLiteral("写真-大分類")) return d.syasindaibunrui;
    if (s == QStringLiteral("写真区分")) return d.syasinkubun;
    if (s == QStringLiteral("写真-大分類・写真区分")) return d.syasindaibunrui + kMark + d.syasinkubun;
    if (s == QStringLiteral("工種")) return d.kousyu;
    if (s == QStringLiteral("種別")) return d.syubetu;
    if (s == QStringLiteral("細別")) return d.saibetu;
    if (s == QStringLiteral("工種・種別・細別")) {
        const QString gap = QStringLiteral("　■");
        return (d.kousyu.isEmpty() ? gap : d.kousyu + kMark) + (d.syubetu.isEmpty() ? gap : d.syubetu + kMark) +
               d.saibetu;
    }
    if (s == QStringLiteral("工種区分予備")) return d.kousyukubunyobi;
    if (s == QStringLiteral("代表写真")) return d.daihyousyasin;
    if (s == QStringLiteral("提出頻度写真")) return d.teisyutuhindosyasin;
    if (s == QStringLiteral("施工管理値")) return d.sekoukanriti;
    if (s == QStringLiteral("請負者説明文")) return d.ukeoisyasetumeibun;
    if (s == QStringLiteral("参考図数"))
        return d.fukajyouhousuu() > 0 ? QStringLiteral("参考図数=") + QString::number(d.fukajyouhousuu()) : QString();
    // The file-link list items and "（空白）" give nothing here.
    return QString();
}

}  // namespace

QString get_text(const tsdata& asdata, const QString& s, bool showName) {
    const QString value = itemValue(asdata, s);
    return showName ? s + QStringLiteral("：") + value : value;
}

// The lookup in get_text tests only for the first of these names and treats the other as the
// with-folder item, so a name added here would take that branch too.
bool is_filelink_item(const QString& s) {
    return s == QStringLiteral("元写真ファイル名（パスなし）") || s == QStringLiteral("元写真ファイル名（パス付き）");
}

QString get_text(const tsdata& asdata, const QString& s, bool showName, const filelinklists& lists) {
    if (!is_filelink_item(s)) return get_text(asdata, s, showName);
    const QString value = s == QStringLiteral("元写真ファイル名（パスなし）") ? get_motofilename(lists, asdata.syasinfilemei)
                                                                           : get_motofilename_with_folder(lists, asdata.syasinfilemei);
    return showName ? s + QStringLiteral("：") + value : value;
}

QString get_text(const tsdata& asdata, const QString& s, bool showName, const QString& deliveryfolder) {
    if (!is_filelink_item(s)) return get_text(asdata, s, showName);
    filelinklists lists;
    // The result can be ignored: on failure lists.read stays false and the value comes out empty.
    // The file is read again on each such call.
    readfilelist(deliveryfolder, lists);
    return get_text(asdata, s, showName, lists);
}

bool readfilelist(const QString& deliveryfolder, filelinklists& lists) {
    const QString path = filelinklist_path(deliveryfolder);
    if (deliveryfolder.isEmpty() || !QFileInfo(path).isFile()) return false;
    for (const QString& line : plat::readCp932Lines(path)) {
        if (line.isEmpty()) break;
        // The indexes f[1] to f[3] below depend on this check.
        if (line.count(QLatin1Char(',')) < 3) {
            t4::program_dialogs().information(QStringLiteral("error #9543"));
            continue;
        }
        const QStringList f = split_filelink_line(line);
        // Entries are appended and nothing here clears the lists, so pass a fresh filelinklists to
        // avoid doubling them.
        lists.alist << f[1];
        lists.blist << f[2];
        lists.clist << f[3];
    }
    // Set even when the file held no entries; lookups then report the photo as not listed instead
    // of staying silent.
    lists.read = true;
    return true;
}

QString get_motofilename(const filelinklists& lists, const QString& photofile) {
    if (!lists.read) return QString();
    // The match is exact, including case, and the first of several equal names wins.
    const qsizetype i = lists.alist.indexOf(photofile);
    if (i < 0 || i >= lists.blist.size()) {
        t4::program_dialogs().information(QStringLiteral("error #9843"));
        return QString();
    }
    return lists.blist[i];
}

QString get_motofilename_with_folder(const filelinklists& lists, const QString& photofile) {
    if (!lists.read) return QString();
    const qsizetype i = lists.alist.indexOf(photofile);
    if (i < 0 || i >= lists.blist.size() || i >= lists.clist.size()) {
        t4::program_dialogs().information(QStringLiteral("error #9043"));
        return QString();
    }
    const QString file = lists.blist[i];
    QString folder = lists.clist[i];
    // Without this a trailing "\" would leave an empty last name. "D:\a\b\" with "x.jpg" gives
    // "b\x.jpg", while "D:\" shrinks to "D:" and ends in the message below.
    if (folder.endsWith(QLatin1Char('\\'))) folder.chop(1);
    const qsizetype at = folder.lastIndexOf(QLatin1Char('\\'));
    if (at < 0) {
        t4::program_dialogs().information(QStringLiteral("error #9342"));
        return file;
    }
    return folder.mid(at + 1) + QLatin1Char('\\') + file;
}

void changedata_photo_1mai_syousai2(pe::PageStore& st, const tsdata* p) {
    // Clearing comes before the null check so that nothing of the previous photo remains,
    // including drawing texts the new photo doesn't fill.
    for (int k = 1; k <= 38; ++k) set_moji_text(st, 1, 5, k, QString());
    if (!p) return;
    set_moji_text(st, 1, 5, 1, QString::number(p->serialbangou));
    set_moji_text(st, 1, 5, 2, p->syasinfilemei);
    // Multi-line values take consecutive elements: three lines from 3 occupy 3 to 5, so the next
    // value starts at 6.
    set_moji_lines(st, 1, 5, 3, 3, 22, p->syasinfilenihongomei);
    set_moji_text(st, 1, 5, 6, QString::number(p->mediabangou));
    set_moji_text(st, 1, 5, 7, p->syasindaibunrui);
    set_moji_text(st, 1, 5, 8, p->syasinkubun);
    set_moji_text(st, 1, 5, 9, p->kousyu);
    set_moji_text(st, 1, 5, 10, p->syubetu);
    set_moji_text(st, 1, 5, 11, p->saibetu);
    set_moji_text(st, 1, 5, 12, p->syasintitle);
    set_moji_text(st, 1, 5, 13, p->kousyukubunyobi);
    set_moji_lines(st, 1, 5, 14, 3, 22, p->satueikasyo);
    set_moji_text(st, 1, 5, 17, p->satueinengappi);
    set_moji_text(st, 1, 5, 18, p->daihyousyasin);
    set_moji_text(st, 1, 5, 19, p->teisyutuhindosyasin);
    set_moji_lines(st, 1, 5, 20, 4, 22, p->sekoukanriti);
    set_moji_lines(st, 1, 5, 24, 3, 22, p->ukeoisyasetumeibun);
    // Each drawing takes four elements: the first 27 to 30, the third 35 to 38, the last ones
    // cleared above. Further drawings are not shown.
    for (int j = 1; j <= 3 && j <= p->fukajyouhousuu(); ++j) {
        const tfukajyouhou& f = p->fukajyouhou[size_t(j - 1)];
        set_moji_text(st, 1, 5, 23 + 4 * j, f.sankouzufilemei);
        set_moji_text(st, 1, 5, 24 + 4 * j, f.sankouzufilenihongomei);
        set_moji_text(st, 1, 5, 25 + 4 * j, f.sankouzutitle);
        set_moji_text(st, 1, 5, 26 + 4 * j, f.fukajyouhouyobi);
    }
}

}  // namespace viewer
