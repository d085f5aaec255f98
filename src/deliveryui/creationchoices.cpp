/*
 * Reads and writes the creation dialogs' choices as text settings, and tests what the user types
 * before it is used. Each read supplies a default, so a settings file without these keys still
 * gives a complete set of choices. The read and store functions share keys and spellings such as
 * "true" or "要", so a change on one side needs the same change on the other. The capacity and
 * pixel checks return a message to show, or an empty string when the value is accepted.
 */
#include "deliveryui/creationchoices.h"

#include "common/settings.h"
#include "platform/delphi.h"

#include <QFileInfo>

namespace t4 {

namespace {

const QString kSeika = QStringLiteral("成果作成");
const QString kXml = QStringLiteral("xml");
const QString kKankyou = QStringLiteral("環境");

// Design work and construction have separate keys, so a choice made for one leaves the other as it
// was.
QString stylesheetKey(bool design) {
    return design ? QStringLiteral("スタイルシート業務") : QStringLiteral("スタイルシート工事");
}

// Stored text that is not a number gives way to def, which must itself be a number because its
// conversion has no fallback. The range is not tested: a stored 9 comes back as 9.
int indexSetting(const QString& key, const QString& def) {
    int v = 0;
    if (!plat::delphi::tryStrToInt(read_setting(kXml, key, def), v)) v = plat::delphi::strToInt(def);
    return v;
}

}  // namespace

// The colours must match exactly; a green of (0, 254, 0) already counts as no data.
tentrystate entry_state_from_colour(const QColor& colour) {
    if (colour == QColor(0, 255, 0)) return tentrystate::complete;
    if (colour == QColor(255, 0, 255)) return tentrystate::incomplete;
    return tentrystate::nodata;
}

tcreation_choices read_creation_choices(bool design) {
    tcreation_choices c;
    // Just the exact text "true" switches the option on; "True" or "1" reads as off.
    c.viewer = read_setting(kSeika, QStringLiteral("ビューワ保存"), QStringLiteral("true")) == QLatin1String("true");
    c.autorun = read_setting(kSeika, QStringLiteral("autorun保存"), QStringLiteral("true")) == QLatin1String("true");
    // Any stored text other than "CD" is taken as DVD.
    c.medium = read_setting(kXml, QStringLiteral("媒体種類"), QStringLiteral("CD")) == QLatin1String("CD")
                   ? tmedium::cd
                   : tmedium::dvd;
    // Counted from 0 in cd_items, so the default 2 is 700MB.
    c.cdIndex = indexSetting(QStringLiteral("CD容量index"), QStringLiteral("2"));
    c.cdCapacity = read_setting(kXml, QStringLiteral("CD容量"), QString());
    c.dvdIndex = indexSetting(QStringLiteral("DVD容量index"), QStringLiteral("0"));
    c.dvdCapacity = read_setting(kXml, QStringLiteral("DVD容量"), QString());
    c.stylesheet = read_setting(kKankyou, stylesheetKey(design), QStringLiteral("否")) == QStringLiteral("要");
    // Design work does not read the copy keys and keeps the defaults of the struct.
    if (!design) {
        c.copyIndex = read_setting(kKankyou, QStringLiteral("コピー画素数indexnew"), QStringLiteral("2"));
        c.copyPixels = read_setting(kKankyou, QStringLiteral("コピー画素数"), QStringLiteral("100.0"));
    }
    return c;
}

// Uses the key of read_creation_choices, but falls back to item 1, which is 650MB, when nothing
// usable is stored.
int stored_cd_index_on_click() { return indexSetting(QStringLiteral("CD容量index"), QStringLiteral("1")); }

void store_viewer_choices(bool viewer, bool autorun) {
    write_setting(kSeika, QStringLiteral("ビューワ保存"), viewer ? QStringLiteral("true") : QStringLiteral("false"));
    write_setting(kSeika, QStringLiteral("autorun保存"), autorun ? QStringLiteral("true") : QStringLiteral("false"));
}

// Writes the keys of the chosen medium alone. Storing a DVD with item 1 and " 8.5 " writes "8.5"
// and leaves the CD keys as they were.
void store_medium_choices(tmedium medium, int cdIndex, const QString& cdCapacity, int dvdIndex,
                          const QString& dvdCapacity) {
    if (medium == tmedium::cd) {
        write_setting(kXml, QStringLiteral("媒体種類"), QStringLiteral("CD"));
        write_setting(kXml, QStringLiteral("CD容量index"), QString::number(cdIndex));
        if (cdIndex == kCdOtherItem) write_setting(kXml, QStringLiteral("CD容量"), cdCapacity.trimmed());
    } else {
        write_setting(kXml, QStringLiteral("媒体種類"), QStringLiteral("DVD"));
        write_setting(kXml, QStringLiteral("DVD容量index"), QString::number(dvdIndex));
        if (dvdIndex == kDvdOtherItem) write_setting(kXml, QStringLiteral("DVD容量"), dvdCapacity.trimmed());
    }
}

void store_stylesheet_choice(bool design, bool stylesheet) {
    write_setting(kKankyou, stylesheetKey(design), stylesheet ? QStringLiteral("要") : QStringLiteral("否"));
}

// Without reduction the stored count stays, so it is there again when the user turns reduction
// back on.
void store_copy_choices(bool reduce, const QString& pixelsText) {
    if (reduce) write_setting(kKankyou, QStringLiteral("コピー画素数"), pixelsText.trimmed());
    write_setting(kKankyou, QStringLiteral("コピー画素数indexnew"), reduce ? QStringLiteral("2") : QStringLiteral("1"));
}

// The position of "その他" must equal kCdOtherItem (3) here and kDvdOtherItem (1) in dvd_items, since
// store_medium_choices decides by these numbers whether to save the typed capacity.
QStringList cd_items() {
    return {QStringLiteral("550MB"), QStringLiteral("650MB"), QStringLiteral("700MB"), QStringLiteral("その他")};
}

QStringList dvd_items() { return {QStringLiteral("4.7GB"), QStringLiteral("その他")}; }

// A capacity of zero or less would put every photo on a Disk of its own: refused as well.
bool is_whole_number_text(const QString& text) {
    int v = 0;
    // Delphi's integer syntax also takes hexadecimal, so "$2BC" would count as 700; both
    // hexadecimal prefixes are therefore refused.
    return plat::delphi::tryStrToInt(text.trimmed(), v) && v > 0 && !text.contains(QLatin1Char('$')) &&
           !text.contains(QLatin1String("0x"), Qt::CaseInsensitive);
}

bool is_real_number_text(const QString& text) {
    double v = 0;
    return plat::delphi::tryStrToFloat(text, v) && v > 0;
}

// The form is tested before the range: "0" or "abc" gets the whole-number message, "1500" the one
// that names the limits.
QString cd_capacity_problem(const QString& text) {
    if (!is_whole_number_text(text)) return cd_capacity_message();
    const int v = plat::delphi::strToIntDef(text.trimmed(), 0);
    if (v < kMinCdCapacityMB || v > kMaxCdCapacityMB)
        return QStringLiteral("入力ミス CD-Rの容量は%1～%2(MB)の範囲で入力して下さい。")
            .arg(kMinCdCapacityMB)
            .arg(kMaxCdCapacityMB);
    return {};
}

QString dvd_capacity_problem(const QString& text) {
    double v = 0;
    if (!plat::delphi::tryStrToFloat(text, v)) return dvd_capacity_message();
    // Zero and negative numbers parse and so get the range message here. Written as a negated
    // range, the test also refuses a NaN, for which both comparisons are false.
    if (!(v >= kMinDvdCapacityGB && v <= kMaxDvdCapacityGB))
        return QStringLiteral("入力ミス DVD-Rの容量は%1～%2(GB)の範囲で入力して下さい。")
            .arg(kMinDvdCapacityGB)
            .arg(kMaxDvdCapacityGB);
    return {};
}

QString check_copy_pixels(const QString& text, double* pixels) {
    double v = 0;
    if (!plat::delphi::tryStrToFloat(text, v))
        return QStringLiteral("入力エラー。写真をコピーして取り込む場合の画素数は半角実数でなければいけません。");
    // The count is in units of 10,000 pixels, so 100 is the one million the message names.
    if (v < 100)
        return QStringLiteral("入力エラー。写真をコピーして取り込む場合の画素数は100万画素以上でなければいけません。");
    // Set on acceptance alone; a refused text leaves the caller's value as it was, and a null
    // pointer is allowed.
    if (pixels) *pixels = v;
    return {};
}

// Unreadable text is shown as the default count. The format pads to five characters, so "100.0"
// becomes "100" with two spaces before it.
QString copy_pixels_display(const QString& stored) {
    double v = 100.0;
    if (!plat::delphi::tryStrToFloat(stored, v)) v = 100.0;
    return plat::delphi::format(QStringLiteral("%5.0f"), {v});
}

QString ledger_name_for_target(const QString& mototyoufilename, bool design) {
    const QString name = QFileInfo(mototyoufilename).fileName();
    QString cut;
    if (design) {
        cut = QStringLiteral(".moto");
    } else {
        const QString suffix = QFileInfo(name).suffix();
        if (suffix.isEmpty()) return name;
        cut = QLatin1Char('.') + suffix;
    }
    // The first match counts, not the last: for construction "a.dat.old.dat" has the suffix "dat"
    // and is cut to "a". For design work "a.moto1" gives "a", and a name without ".moto" stays
    // whole.
    const qsizetype at = name.indexOf(cut);
    return at < 0 ? name : name.left(at);
}

// The last part is spelled exactly as disk1_refusal_message demands.
QString default_target(const QString& seikafolder, const QString& ledgerName) {
    return seikafolder + QLatin1Char('/') + ledgerName + QStringLiteral("/Disk1");
}

QString disk1_refusal_message() {
    return QStringLiteral(
        "入力ミス\r作成場所の最後は半角の\\Disk1でなけばなりません。\r\\disk1でも\\DISK1でもいけません。大文字小文字を使い分けて\\Disk1としてください。");
}

QString cd_capacity_message() { return QStringLiteral("入力ミス CD-Rの容量の所に半角の整数を入力して下さい。"); }
QString dvd_capacity_message() { return QStringLiteral("入力ミス DVD-Rの容量の所に半角の実数を入力して下さい。"); }

// The name stands in two places of the text, and the single arg call fills both.
QString not_complete_question(const QString& fileName) {
    return QStringLiteral("%1関係データが未だ正しく入力されていないのに\r%1を作成しようとしています。\r"
                          "この状態で電子成果を作成しようとするとエラーが発生することがあります。\r"
                          "この操作を継続実施しますか？")
        .arg(fileName);
}

QString index_required_message(bool design) {
    return design ? QStringLiteral("業務管理ファイル(INDEX_D.XML)については必ず\"只今から作成する\"が選択されていなけばいけません。")
                  : QStringLiteral("工事管理ファイル(INDEX_C.XML)については必ず\"只今から作成する\"が選択されていなけばいけません。");
}

// Value 1 of kijyunkind selects the INDEX_E names, any other value the plain ones.
// index_group_caption makes the same choice, so the two must stay in step.
QString no_index_data_message(bool design, int kijyunkind) {
    const QString file = design ? (kijyunkind == 1 ? QStringLiteral("INDEX_ED.XML") : QStringLiteral("INDEX_D.XML"))
                                : (kijyunkind == 1 ? QStringLiteral("INDEX_EC.XML") : QStringLiteral("INDEX_C.XML"));
    return file + QStringLiteral("関係データが入力されていない場合には電子成果は作成できません。");
}

// Values 3 and 4 change the caption for design work; construction ignores kijyunkind.
QString dialog_caption(bool design, int kijyunkind) {
    if (!design) return QStringLiteral("工事完成図書の電子成果作成");
    return kijyunkind == 3 || kijyunkind == 4 ? QStringLiteral("設計業務等の電子成果作成")
                                              : QStringLiteral("土木設計業務等の電子成果作成");
}

QString index_group_caption(bool design, int kijyunkind) {
    if (design)
        return kijyunkind == 1 ? QStringLiteral("業務管理ファイル(INDEX_ED.XML)") : QStringLiteral("業務管理ファイル(INDEX_D.XML)");
    return kijyunkind == 1 ? QStringLiteral("工事管理ファイル(INDEX_EC.XML)") : QStringLiteral("工事管理ファイル(INDEX_C.XML)");
}

// Tests the text and not the disk. "D:/data/OTHRS//" loses its slashes and passes, while
// "D:/data/othrs" and an empty text are refused.
bool is_road_othrs_folder(const QString& folder) {
    QString f = folder;
    while (f.endsWith(QLatin1Char('/'))) f.chop(1);
    return f.right(5) == QLatin1String("OTHRS");
}

}  // namespace t4
