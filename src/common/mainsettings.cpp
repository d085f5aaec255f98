/*
 * Carries settings between the settings file and a mainsettings record, putting usable values in
 * place of many that are missing, malformed or out of range. At start-up read_startup_settings
 * runs three steps: the version check, the phrase lists, then the main values. The version check
 * has to come first because it may rewrite a key that the main step reads. The functions that set
 * many keys at once open a write batch, write through write_setting and commit at the end, raising
 * an error when the file cannot be written.
 */
#include "common/mainsettings.h"

#include "common/paths.h"
#include "common/settings.h"
#include "platform/cp932.h"
#include "platform/delphi.h"
#include "platform/errorchain.h"
#include "platform/inifile.h"

#include <QDir>

namespace t4 {

// The functions below never touch this object directly; the readers fill whichever record the
// caller passes.
mainsettings currentsettings;

namespace {

const QString kKankyou = QStringLiteral("環境");
// Widest zoom preview in pixels; largest reduced copy in units of 10,000 pixels.
constexpr int kMostZoomWidth = 8000;
// 1000 units of 10,000 make the upper limit 10 million pixels.
constexpr int kMostPixelCount = 1000;
const QString kGuide = QStringLiteral("ガイド");
// These texts are stored in the file and compared exactly, so changing one would turn the flags
// already saved by users into "not set".
const QString kYes = QStringLiteral("要");
const QString kNo = QStringLiteral("否");

// A key read without the checked conversion: a text that is not a number is reported and the
// default is used, so start-up goes on.
int readPlainInt(const settingscontext& ctx, const QString& key, const QString& def) {
    const QString text = read_setting(kKankyou, key, def);
    int v = 0;
    if (plat::delphi::tryStrToInt(text, v)) return v;
    // The four texts go into one arg call, which replaces all markers in a single pass; a "%1"
    // inside the user's value therefore stays as it is.
    const QString message = QStringLiteral("設定ファイルの %1/%2 の値「%3」は数値ではありません。既定値 %4 を使います。")
                                .arg(kKankyou, key, text, def);
    if (ctx.report)
        ctx.report(message);
    else
        plat::reportTopLevel(plat::Error(message));
    // def has to be a numeric text itself, as toInt gives 0 for anything else.
    return def.toInt();
}

// The comparison is exact: a stored text other than `on`, even one differing only in case, counts
// as false.
bool readFlag(const QString& section, const QString& key, const QString& def, const QString& on) {
    return read_setting(section, key, def) == on;
}

// First line of a phrase-master list file, or an empty text.
QString firstLineOf(const QString& path) {
    bool ok = false;
    const QStringList lines = plat::readCp932Lines(path, &ok);
    return ok && !lines.isEmpty() ? lines.first() : QString();
}

// The setting wins; the list file under datafolder is opened only when the setting is empty, so
// datafolder must be set before. The text found there is not written back to the settings.
QString kousyuWithFallback(const QString& key, const QString& folder) {
    QString v = read_setting(kKankyou, key, QString());
    if (v.isEmpty()) v = firstLineOf(datafolder + QLatin1Char('/') + folder + QStringLiteral("/kousyulist.txt"));
    return v;
}

}  // namespace

// The stored version is read into previousversion before the new label replaces it. versionno is
// written at every start, while 初期化 changes only when it differs from the label, which makes
// firststartflag true once per version label.
void start_version_settings(mainsettings& s, const QString& versionlabel) {
    write_setting(kKankyou, QStringLiteral("pathh"), exefolder);
    s.previousversion = read_setting(kKankyou, QStringLiteral("versionno"), QString());
    write_setting(kKankyou, QStringLiteral("versionno"), versionlabel);

    const QString init = read_setting(kKankyou, QStringLiteral("初期化"), QString());
    s.firststartflag = init != versionlabel;
    if (!s.firststartflag) return;
    write_setting(kKankyou, QStringLiteral("初期化"), versionlabel);
    // The version text reads "3.69      -20190326": the first digit after the point decides.
    if (s.previousversion.size() >= 3) {
        // Position 2 is the character after the point: "3.52" gives 5 and resets the key, "3.69"
        // gives 6 and leaves it. An empty text, as on a first installation, fails the length test
        // above.
        const QChar digit = s.previousversion.at(2);
        if (digit.isDigit() && digit.digitValue() <= 5)
            write_setting(kKankyou, QStringLiteral("写真データ自動入力"), QStringLiteral("000010"));
    }
}

// An item counts only when its end mark follows. With E as the mark, "aEbEc" gives a and b and
// drops c; an empty item ends the list, so "aEEb" gives a alone.
QStringList parse_phrase_items(const QString& value) {
    QStringList items;
    qsizetype from = 0;
    for (;;) {
        const qsizetype end = value.indexOf(kPhraseItemEnd, from);
        if (end < 0) break;
        const QString item = value.mid(from, end - from);
        if (item.isEmpty()) break;
        items << item;
        from = end + kPhraseItemEnd.size();
    }
    return items;
}

// Every item gets the end mark, the last one too, because parse_phrase_items drops an item without
// it. Items beyond kPhraseListMax are not stored.
QString join_phrase_items(const QStringList& items) {
    QString out;
    for (qsizetype i = 0; i < items.size() && i < kPhraseListMax; ++i) out += items[i] + kPhraseItemEnd;
    return out;
}

void read_phrase_lists(mainsettings& s) {
    for (int n = 1; n <= 8; ++n)
        s.inputedgokulist[n - 1] =
            parse_phrase_items(read_setting(QStringLiteral("写真データ入力"), QStringLiteral("inputedgoku%1").arg(n), QString()));
}

void write_phrase_lists(const mainsettings& s) {
    for (int n = 1; n <= 8; ++n)
        write_setting(QStringLiteral("写真データ入力"), QStringLiteral("inputedgoku%1").arg(n),
                      join_phrase_items(s.inputedgokulist[n - 1]));
}

void read_main_settings(mainsettings& s, const settingscontext& ctx) {
    s.syasindatajidou = read_setting(kKankyou, QStringLiteral("写真データ自動入力"), QStringLiteral("000010"));
    // The length test lets a shorter stored text leave the remaining flags false. The default
    // "000010" sets jidouflags[4] alone.
    for (int k = 0; k < 6; ++k) s.jidouflags[k] = k < s.syasindatajidou.size() && s.syasindatajidou[k] == QLatin1Char('1');

    // The default 0 lies below 400 on purpose, so a missing key takes the width from the screen:
    // 1920 gives 1796.
    s.kakudaihyouji = readPlainInt(ctx, QStringLiteral("写真拡大表示"), QStringLiteral("0"));
    // Beyond 8000 px the zoom window's picture alone would take hundreds of megabytes.
    if (s.kakudaihyouji < 400 || s.kakudaihyouji > kMostZoomWidth) s.kakudaihyouji = ctx.screenwidth - 124;
    s.saisyougasosuu = readPlainInt(ctx, QStringLiteral("最小画素数"), QStringLiteral("3"));
    if (s.saisyougasosuu < 1 || s.saisyougasosuu > kMostPixelCount) s.saisyougasosuu = 3;
    s.albummojisize = readPlainInt(ctx, QStringLiteral("アルバム内容表示文字サイズ"),
                                   ctx.mainfontheight == -15 ? QStringLiteral("2") : QStringLiteral("1"));
    s.albummojiiti = readPlainInt(ctx, QStringLiteral("アルバム内容表示文字位置"), QStringLiteral("2"));
    for (int n = 1; n <= 6; ++n)
        s.filegentei[n - 1] = read_setting(kKankyou, QStringLiteral("ファイル限定%1").arg(n), QStringLiteral("ファイル限定の条件未設定"));
    s.filegenteisentaku = read_setting(kKankyou, QStringLiteral("ファイル限定選択値"), QStringLiteral("000000"));

    s.backupcycle = strtoint_checked(read_setting(kKankyou, QStringLiteral("元帳ﾊﾞｯｸｱｯﾌﾟｻｲｸﾙ"), QStringLiteral("5")),
                                     QStringLiteral("create002"));
    s.backupmax = strtoint_checked(read_setting(kKankyou, QStringLiteral("元帳ﾊﾞｯｸｱｯﾌﾟ保存最大数"), QStringLiteral("50")),
                                   QStringLiteral("create003"));
    s.satueibiexifflag = readFlag(kKankyou, QStringLiteral("撮影日"), QStringLiteral("true"), QStringLiteral("true"));
    s.syasinkubunlistno = readPlainInt(ctx, QStringLiteral("syasinkubunrg_itemindex"), QStringLiteral("0"));
    s.filekanrenflag = readFlag(kKankyou, QStringLiteral("ファイル関連付け"), QStringLiteral("true"), QStringLiteral("true"));
    for (int n = 1; n <= 12; ++n) s.copyitems[n - 1] = read_setting(kKankyou, QStringLiteral("コピー項目%1").arg(n), QString());
    s.kiteihyouji = readFlag(kKankyou, QStringLiteral("写真帳規定表示1"), kYes, kYes);
    s.kiteihyouji2 = readFlag(kKankyou, QStringLiteral("写真帳規定表示2"), kYes, kYes);
    s.kousyutreegbheight = readPlainInt(ctx, QStringLiteral("kousyutreegbheight"), QStringLiteral("604"));
    s.kousyutreehyouji = readFlag(kKankyou, QStringLiteral("工種ツリー表示"), kYes, kYes);

    const QString meyasu = read_setting(kKankyou, QStringLiteral("工種入力目安"), QStringLiteral("0"));
    // A text that is not a number is replaced by 0 in the file as well, without a message. A
    // number outside 0 to 2 becomes 0 in the record only.
    if (!plat::delphi::tryStrToInt(meyasu, s.kousyumeyasu)) {
        s.kousyumeyasu = 0;
        write_setting(kKankyou, QStringLiteral("工種入力目安"), QStringLiteral("0"));
    }
    if (s.kousyumeyasu < 0 || s.kousyumeyasu > 2) s.kousyumeyasu = 0;

    read_kousyu_settings(s);
    s.syasinidouform = readFlag(kKankyou, QStringLiteral("syasinidouform"), kYes, kYes);
    s.rikai = readFlag(kGuide, QStringLiteral("理解"), kYes, kYes);
}

void read_startup_settings(mainsettings& s, const QString& versionlabel, const settingscontext& ctx) {
    start_version_settings(s, versionlabel);
    read_phrase_lists(s);
    read_main_settings(s, ctx);
}

void read_kousyu_settings(mainsettings& s) {
    s.kousyu = kousyuWithFallback(QStringLiteral("工種"), QStringLiteral("語句マスター"));
    s.kousyu2 = kousyuWithFallback(QStringLiteral("工種2"), QStringLiteral("語句マスター2"));
}

void read_formshow_settings(mainsettings& s) {
    s.zguide_noshow_flags = read_setting(QStringLiteral("guide"), QStringLiteral("新ガイド表示要否"), QString());
    // Pads on the right with "0", which leaves a guide still to be shown; a missing key thus shows
    // them all. Existing flags keep their positions, and a text longer than 200 is taken
    // unchanged.
    if (s.zguide_noshow_flags.size() <= 200)
        s.zguide_noshow_flags = s.zguide_noshow_flags.leftJustified(kGuideFlagCount, QLatin1Char('0'));
    s.treeyousiki = read_setting(QStringLiteral("ツリー"), QStringLiteral("様式"), QStringLiteral("様式Ａ"));
}

// Even work types get the 業務 folder, odd ones the 工事 folder; the home folder stands in when
// documentsfolder is empty.
QString hozonbasyoroot_default(int worktype) {
    const QString base = documentsfolder.isEmpty() ? QDir::homePath() : documentsfolder;
    return base + (worktype % 2 == 0 ? QStringLiteral("/○○業務") : QStringLiteral("/○○工事"));
}

QString read_hozonbasyoroot(int worktype) {
    return read_setting(kGuide, QStringLiteral("hozonbasyoroot%1").arg(worktype), hozonbasyoroot_default(worktype));
}

// Yields 0 to 9 whatever the file holds; a text that is no number, or a number outside that range,
// becomes 1.
int read_last_worktype() {
    const int v = plat::delphi::strToIntDef(read_setting(QStringLiteral("xml"), QStringLiteral("業務or工事"), QStringLiteral("1")), 1);
    return v >= 0 && v <= 9 ? v : 1;
}

// A notice stays due until notice_done stores 否 under the same section and key; a missing key
// counts as due.
bool notice_due(const QString& section, const QString& key) {
    return read_setting(section, key, kYes) == kYes;
}

void notice_done(const QString& section, const QString& key) {
    write_setting(section, key, kNo);
}

namespace {
// Many keys at once: the settings file is written once at the end.
void commit_or_fail(plat::IniWriteBatch& batch) {
    QString why;
    if (!batch.commit(&why)) plat::fail(QStringLiteral("設定ファイルに書き込めませんでした（%1）。").arg(why));
}
}  // namespace

QString write_all_notices_on() {
    // The batch is opened ahead of the first write_setting, so that the whole group reaches the
    // file in the one commit below.
    plat::IniWriteBatch batch;
    write_setting(QStringLiteral("サムネール"), QStringLiteral("年月日"), QString());
    const std::pair<const char16_t*, const char16_t*> keys[] = {
        {u"サムネール", u"時間短縮策表示"}, {u"環境", u"並び替え解説"},    {u"環境", u"checksystemguide"},
        {u"環境", u"PHOTObtn点滅c"},        {u"環境", u"PHOTObtn点滅g"},   {u"環境", u"写真一覧表示点滅"},
        {u"環境", u"titleedit点滅"},        {u"ガイド", u"理解"},          {u"ガイド", u"ようこそ"},
        {u"環境", u"必須入力モード説明"},   {u"ガイド", u"自動選択説明"},  {u"環境", u"CORINSとは"},
        {u"環境", u"TECRISとは"},           {u"環境", u"syasinidouform"},  {u"ガイド", u"ページ移動"},
        {u"チェックシステム", u"操作要領表示"}, {u"チェックシステム農地", u"操作要領表示"},
    };
    for (const auto& [section, key] : keys) write_setting(QString::fromUtf16(section), QString::fromUtf16(key), kYes);
    write_setting(kKankyou, QStringLiteral("画面スタイル"), QStringLiteral("表示"));
    // The same text is stored and returned, so the caller can bring its flags in memory into line
    // without reading the file again.
    const QString flags(200, QLatin1Char('0'));
    write_setting(QStringLiteral("guide"), QStringLiteral("新ガイド表示要否"), flags);
    commit_or_fail(batch);
    return flags;
}

// Turns off the four blinking hints and marks all 200 guide flags as not to be shown; the other
// notices switched on by write_all_notices_on keep their state.
QString write_all_blinks_off() {
    plat::IniWriteBatch batch;
    for (const char16_t* key : {u"PHOTObtn点滅c", u"PHOTObtn点滅g", u"写真一覧表示点滅", u"titleedit点滅"})
        write_setting(kKankyou, QString::fromUtf16(key), kNo);
    const QString flags(200, QLatin1Char('1'));
    write_setting(QStringLiteral("guide"), QStringLiteral("新ガイド表示要否"), flags);
    commit_or_fail(batch);
    return flags;
}

// Stores the width and the position; the height is not kept here.
void write_mainform_geometry(int width, int left, int top) {
    write_setting(kKankyou, QStringLiteral("mainform_width"), QString::number(width));
    write_setting(kKankyou, QStringLiteral("mainform_left"), QString::number(left));
    write_setting(kKankyou, QStringLiteral("mainform_top"), QString::number(top));
}

}  // namespace t4
