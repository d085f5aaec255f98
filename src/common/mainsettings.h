// The main program's settings from tessel4.ini: values read at start-up with their defaults,
// the phrase lists of the photo data, and the writes of start-up, close and one-time notices.
#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <functional>

namespace t4 {

// Closes each item of a stored phrase list: double quote, exclamation mark, percent sign.
inline const QString kPhraseItemEnd = QStringLiteral("\"!%");
// Most phrases kept per list when the lists are written back.
constexpr int kPhraseListMax = 21;
// Number of characters of the guide no-show flags held in memory.
constexpr int kGuideFlagCount = 201;

struct mainsettings {
    // 環境: start-up version keys
    QString previousversion;  // versionno of the last run
    bool firststartflag = false;

    // 環境: keys read in table order
    QString syasindatajidou = QStringLiteral("000010");  // 写真データ自動入力
    std::array<bool, 6> jidouflags{};                     // character k == "1"
    int kakudaihyouji = 0;                                // 写真拡大表示 (pixels)
    int saisyougasosuu = 3;                               // 最小画素数 (x 10,000 pixels)
    int albummojisize = 1;                                // アルバム内容表示文字サイズ
    int albummojiiti = 2;                                 // アルバム内容表示文字位置
    std::array<QString, 6> filegentei;                    // ファイル限定1..6
    QString filegenteisentaku = QStringLiteral("000000");  // ファイル限定選択値
    int backupcycle = 5;                                  // 元帳ﾊﾞｯｸｱｯﾌﾟｻｲｸﾙ (minutes)
    int backupmax = 50;                                   // 元帳ﾊﾞｯｸｱｯﾌﾟ保存最大数
    bool satueibiexifflag = true;                         // 撮影日
    int syasinkubunlistno = 0;                            // syasinkubunrg_itemindex
    bool filekanrenflag = true;                           // ファイル関連付け
    std::array<QString, 12> copyitems;                    // コピー項目1..12
    bool kiteihyouji = true;                              // 写真帳規定表示1
    bool kiteihyouji2 = true;                             // 写真帳規定表示2
    int kousyutreegbheight = 604;                         // kousyutreegbheight
    bool kousyutreehyouji = true;                         // 工種ツリー表示
    int kousyumeyasu = 0;                                 // 工種入力目安 (0..2)
    bool syasinidouform = true;                           // syasinidouform

    // 環境: 工種 and 工種2 (with the kousyulist.txt fallback)
    QString kousyu;
    QString kousyu2;

    // ガイド
    bool rikai = true;  // 理解

    // 写真データ入力/inputedgoku1..8
    std::array<QStringList, 8> inputedgokulist;

    // Read when the main window is shown
    QString zguide_noshow_flags;                     // guide/新ガイド表示要否, padded to 201
    QString treeyousiki = QStringLiteral("様式Ａ");  // ツリー/様式
};

// The settings in force for this run, filled at start-up.
extern mainsettings currentsettings;

// What the settings depend on besides the file.
struct settingscontext {
    int screenwidth = 1024;
    int mainfontheight = -12;  // the main window's font height (-15 at 120 dots per inch)
    // Reports a stored text that is not a number; the default is used afterwards.
    // Unset: the top-level failure box.
    std::function<void(const QString& message)> report;
};

// Writes 環境/pathh and versionno, reads the last run's version and decides the first start of
// this version (環境/初期化); on a first start after a version whose first decimal digit is at
// most 5, 写真データ自動入力 is reset to "000010".
void start_version_settings(mainsettings& s, const QString& versionlabel);

// Items of a stored phrase list: an empty item ends the list, text after the last mark is ignored.
QStringList parse_phrase_items(const QString& value);
// The stored form of the first kPhraseListMax items.
QString join_phrase_items(const QStringList& items);
void read_phrase_lists(mainsettings& s);
void write_phrase_lists(const mainsettings& s);

// The 環境 and ガイド keys from 写真データ自動入力 to syasinidouform, with their conversions.
void read_main_settings(mainsettings& s, const settingscontext& ctx);
// 環境/工種 and 工種2; an empty value takes the first line of the phrase master's kousyulist.txt.
void read_kousyu_settings(mainsettings& s);
// guide/新ガイド表示要否 (padded with "0" to 201 characters) and ツリー/様式.
void read_formshow_settings(mainsettings& s);

// Start-up settings in their order: the version keys, the eight phrase lists, then the 環境 and
// ガイド keys. Call after setup_program_paths. 工種/工種2 are read again once the phrase master
// is in place (read_kousyu_settings).
void read_startup_settings(mainsettings& s, const QString& versionlabel, const settingscontext& ctx);

// ガイド/hozonbasyoroot<n>, the save-place root proposed for work type n (0..9).
QString hozonbasyoroot_default(int worktype);
QString read_hozonbasyoroot(int worktype);
// xml/業務or工事: work type of the last new ledger, 0..9 (1 when missing or out of range).
int read_last_worktype();

// One-time notices: shown while the key reads "要", switched off by writing "否".
bool notice_due(const QString& section, const QString& key);
void notice_done(const QString& section, const QString& key);
// Every one-time notice and guide on again; returns the new guide no-show flags.
QString write_all_notices_on();
// Every blink and guide off; returns the new guide no-show flags.
QString write_all_blinks_off();

// Main window geometry written at close (never read).
void write_mainform_geometry(int width, int left, int top);

}  // namespace t4
