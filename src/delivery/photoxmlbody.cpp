/*
 * Turns photo records into the lines of PHOTO.XML and lets an optional parser read the bytes while
 * the rest is still being written. The order of calls makes the document: header() first, photo()
 * for each record, save() last, with flush_if_long() in between to keep the pending lines few. The
 * text gathers in one txmlwriter, so a block left open or written twice shows up directly in the
 * file.
 */
#include "delivery/photoxmlbody.h"

#include <QFileInfo>

namespace t4 {

// Options and services are kept as references, so both objects must outlive the body.
tphotoxml_body::tphotoxml_body(const tphotoxml_options& options, const tdeliveryservices& svc)
    : options_(options), svc_(svc), xml_(svc.convert_zenhan, true) {}

// Scans to the end without a break, so of several lines with the same label the last one wins. A
// line counts when, once cleared, it starts with the label and a full-width colon: for 請負者説明文 the
// line 請負者説明文：確認済 yields 確認済, which then goes through zenhan(). No match gives an empty string,
// just as an empty value does.
QString tphotoxml_body::memo(const QStringList& memo, const QString& label) const {
    if (memo.isEmpty()) return {};
    const QString head = label + QStringLiteral("：");
    QString value;
    for (const QString& line : memo) {
        const QString l = svc_.clear(line);
        if (l.startsWith(head)) value = svc_.zenhan(l.mid(head.size()));
    }
    return value;
}

void tphotoxml_body::header() {
    const bool kouji = options_.stylesheetflag_kouji;
    xml_.raw(0, QStringLiteral("<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>"));
    xml_.raw(0, QStringLiteral("<!DOCTYPE photodata SYSTEM \"PHOTO05.DTD\">"));
    // Either flag asks for the link; if both are set, kouji decides the path. The href is the bare
    // file name, so a reader looks for the stylesheet beside PHOTO.XML.
    if (options_.stylesheetflag_kouji || options_.stylesheetflag_gyoumu) {
        const QString xslName = QFileInfo(photo_stylesheet_path(options_.kijyunkind, kouji)).fileName();
        xml_.raw(0, QStringLiteral("<?xml-stylesheet type=\"text/xsl\" href=\"%1\" ?>").arg(xslName));
    }
    xml_.raw(0, QStringLiteral("<photodata DTD_version=\"05\">"));
    xml_.open(1, QStringLiteral("基礎情報"));
    xml_.element(2, QStringLiteral("写真フォルダ名"), QStringLiteral("PHOTO/PIC"));
    xml_.element(2, QStringLiteral("参考図フォルダ名"), QStringLiteral("PHOTO/DRA"));
    xml_.element(2, QStringLiteral("適用要領基準"), tekiyou_youryou_kijyun(options_.kijyunkind, true));
    xml_.close(1, QStringLiteral("基礎情報"));
    // header() does not test this flag itself; a second call would append a second prolog, so
    // callers have started() to ask first.
    started_ = true;
}

void tphotoxml_body::photo(const tphotoxml_record& r, int serial, const QString& fileName, int diskno,
                           const std::vector<tphotoxml_drawing>& drawings) {
    xml_.open(1, QStringLiteral("写真情報"));
    file_info(r, serial, fileName, diskno);
    xml_.empty_line();
    classification(r);
    for (const tphotoxml_drawing& d : drawings) drawing(r, d);
    shooting(r);
    xml_.close(1, QStringLiteral("写真情報"));
}

void tphotoxml_body::file_info(const tphotoxml_record& r, int serial, const QString& fileName, int diskno) {
    xml_.open(2, QStringLiteral("写真ファイル情報"));
    xml_.element(3, QStringLiteral("シリアル番号"), QString::number(serial));
    xml_.element(3, QStringLiteral("写真ファイル名"), fileName);
    if (const QString s = value(r.nihongofilename); !s.isEmpty()) xml_.element(3, QStringLiteral("写真ファイル日本語名"), s);
    xml_.element(3, QStringLiteral("メディア番号"), QString::number(diskno));
    xml_.close(2, QStringLiteral("写真ファイル情報"));
}

void tphotoxml_body::classification(const tphotoxml_record& r) {
    xml_.open(2, QStringLiteral("撮影工種区分"));
    xml_.element(3, QStringLiteral("写真-大分類"), value(r.daibunrui));
    if (const QString s = value(r.kubun); !s.isEmpty()) xml_.element(3, QStringLiteral("写真区分"), s);
    // Written by the haskousyu flag and not by emptiness, unlike the two levels below it, which
    // are left out when nothing remains after stripping.
    if (r.haskousyu) xml_.element(3, QStringLiteral("工種"), svc_.zenhan(strip_asterisk_value(r.kousyu, svc_)));
    if (const QString s = svc_.zenhan(strip_asterisk_value(r.syubetu, svc_)); !s.isEmpty())
        xml_.element(3, QStringLiteral("種別"), s);
    if (const QString s = svc_.zenhan(strip_asterisk_value(r.saibetu, svc_)); !s.isEmpty())
        xml_.element(3, QStringLiteral("細別"), s);
    xml_.element(3, QStringLiteral("写真タイトル"), value(r.title));
    xml_.write_list_elements(3, QStringLiteral("工種区分予備"), memo(r.othersmemolist, QStringLiteral("工種区分予備")));
    xml_.close(2, QStringLiteral("撮影工種区分"));
}

void tphotoxml_body::drawing(const tphotoxml_record& r, const tphotoxml_drawing& d) {
    xml_.open(2, QStringLiteral("付加情報"));
    xml_.element(3, QStringLiteral("参考図ファイル名"), d.name);
    // The lists are 0-based and k starts at 1, so drawing 1 reads index 0. QStringList::value()
    // gives an empty string past the end, so a list shorter than the drawings does no harm.
    if (const QString s = value(r.sankouzunihongofilenamelist.value(d.k - 1)); !s.isEmpty())
        xml_.element(3, QStringLiteral("参考図ファイル日本語名"), s);
    xml_.element(3, QStringLiteral("参考図タイトル"), value(r.sankouzutitlelist.value(d.k - 1)));
    // The memo label carries the drawing's number, for example 付加情報予備(参考図2) for k = 2; from the
    // sixth drawing on no such memo is looked up.
    if (d.k <= 5)
        xml_.write_list_elements(3, QStringLiteral("付加情報予備"),
                                 memo(r.othersmemolist, QStringLiteral("付加情報予備(参考図%1)").arg(d.k)));
    xml_.close(2, QStringLiteral("付加情報"));
}

// 撮影情報 and the lines after it.
void tphotoxml_body::shooting(const tphotoxml_record& r) {
    xml_.open(2, QStringLiteral("撮影情報"));
    if (const QString s = value(r.satueikasyo); !s.isEmpty()) xml_.element(3, QStringLiteral("撮影箇所"), s);
    xml_.element(3, QStringLiteral("撮影年月日"), hyphen_date(r.satueibi));
    xml_.close(2, QStringLiteral("撮影情報"));
    // From here on the elements stand at depth 2, beside 撮影情報 and no longer inside it. Both flags
    // are written even when false, as 0.
    xml_.element(2, QStringLiteral("代表写真"), r.flagdaihyou ? QStringLiteral("1") : QStringLiteral("0"));
    xml_.element(2, QStringLiteral("提出頻度写真"), r.flagteisyutu ? QStringLiteral("1") : QStringLiteral("0"));
    if (const QString s = value(r.kanriti); !s.isEmpty()) xml_.element(2, QStringLiteral("施工管理値"), s);
    if (const QString s = memo(r.othersmemolist, QStringLiteral("請負者説明文")); !s.isEmpty())
        xml_.element(2, QStringLiteral("請負者説明文"), s);
}

// The pending lines must become bytes first, or the parser would be shown a text that lacks them.
void tphotoxml_body::flush() {
    xml_.flush_lines();
    if (options_.parseAhead) options_.parseAhead->advance(xml_.bytes());
}

void tphotoxml_body::flush_if_long() {
    if (xml_.pending_lines() >= 512) flush();
}

// The trailer and the closing tag go in before the flush, so that the parser gets the document to
// its end. It is then told the path and the bytes written there, which ties its result to that
// file.
void tphotoxml_body::save(const QString& path) {
    xml_.software_maker_trailer(1, options_.versionLabel);
    xml_.raw(0, QStringLiteral("</photodata>"));
    flush();
    const QByteArray written = xml_.save(path);
    if (options_.parseAhead) options_.parseAhead->saved_as(path, written);
}

}  // namespace t4
