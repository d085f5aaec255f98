// The choices of the delivery creation dialogs as the settings file keeps them, the checks of
// typed values and the texts the dialogs and the create commands show. No widgets here.
#pragma once

#include "delivery/deliverystate.h"

#include <QColor>
#include <QString>
#include <QStringList>

namespace t4 {

// Entry state of one data kind, as the mode panel's button shows it.
enum class tentrystate { nodata, complete, incomplete };
// The state a panel button's colour shows: lime complete, fuchsia incomplete, else no data.
tentrystate entry_state_from_colour(const QColor& colour);

// What the dialogs store in the settings file.
struct tcreation_choices {
    bool viewer = true;
    bool autorun = true;
    tmedium medium = tmedium::cd;
    int cdIndex = 2;
    QString cdCapacity;   // typed MB ("その他")
    int dvdIndex = 0;
    QString dvdCapacity;  // typed GB ("その他")
    bool stylesheet = false;
    QString copyIndex = QStringLiteral("2");
    QString copyPixels = QStringLiteral("100.0");
};

// The stored choices with the defaults of a first run.
tcreation_choices read_creation_choices(bool design);
// Viewer and autorun keys (OK of the dialog).
void store_viewer_choices(bool viewer, bool autorun);
// Medium keys (check_and_store): the typed capacity only with the "その他" item.
void store_medium_choices(tmedium medium, int cdIndex, const QString& cdCapacity, int dvdIndex,
                          const QString& dvdCapacity);
void store_stylesheet_choice(bool design, bool stylesheet);
// Copy-pixel keys (OK, construction only): the count only when photos are reduced.
void store_copy_choices(bool reduce, const QString& pixelsText);
// Item of the CD list that clicking CD-R selects (its own default differs from the show's).
int stored_cd_index_on_click();

// Items of the medium lists; the last item of each lets the user type the capacity.
QStringList cd_items();
QStringList dvd_items();
constexpr int kCdOtherItem = 3;
constexpr int kDvdOtherItem = 1;

// The typed CD capacity must be a whole number, the DVD capacity a real number.
bool is_whole_number_text(const QString& text);
bool is_real_number_text(const QString& text);
// Bounds of a typed capacity: a medium of a few bytes would take a Disk per photo.
constexpr int kMinCdCapacityMB = 1;
constexpr int kMaxCdCapacityMB = 1000;
constexpr double kMinDvdCapacityGB = 0.1;
constexpr double kMaxDvdCapacityGB = 200;
// Empty when the typed capacity is accepted, else the message naming the field and its range.
QString cd_capacity_problem(const QString& text);
QString dvd_capacity_problem(const QString& text);

// Copy-pixel count: empty when accepted (value in *pixels), else the message to show.
QString check_copy_pixels(const QString& text, double* pixels);
// The stored count as the edit shows it ("%5.0f").
QString copy_pixels_display(const QString& stored);

// Name of the ledger in the default target: construction cuts the file name before the first
// occurrence of its extension, design work before ".moto".
QString ledger_name_for_target(const QString& mototyoufilename, bool design);
// seikafolder/<ledger name>/Disk1.
QString default_target(const QString& seikafolder, const QString& ledgerName);

// Messages.
QString disk1_refusal_message();
QString cd_capacity_message();
QString dvd_capacity_message();
// The question when a kind is to be created while its data are not complete.
QString not_complete_question(const QString& fileName);
QString index_required_message(bool design);
QString no_index_data_message(bool design, int kijyunkind);
QString dialog_caption(bool design, int kijyunkind);
QString index_group_caption(bool design, int kijyunkind);

inline const QString kNotEditableMessage = QStringLiteral("ここは変更できません。");
inline const QString kNotSelectableMessage = QStringLiteral("ここは選択できません。");
inline const QString kNoPhotoDataMessage =
    QStringLiteral("電子成果に入れるべき写真関係データがまだ何も入っていませんので、ここは選択できません。");
inline const QString kAutorunWithoutViewerMessage = QStringLiteral("ビューワを入れない場合は自動起動機能は入れれません。");
inline const QString kStylesheetWithoutPhotoMessage = QStringLiteral(
    "\"写真属性情報ファイル(PHOTO.XML)\"の所で\"只今から作成する\"が選択されていない場合この操作は無効です。");
inline const QString kRestartMessage = QStringLiteral("パソコン再起動後、この操作を実施してください。");
inline const QString kSaveQuestion = QStringLiteral("今のデータを成果元帳ファイルに保存しますか？ ");
inline const QString kNeverSavedMessage = QStringLiteral(
    "画面左上の【保存】メニューをクリックし、成果元帳保存を実行してからこのボタンをクリックしてください。");
inline const QString kRoadDataNotice = QStringLiteral(
    "只今より、道路施設基本データをも取り込んだ電子成果を作成します。\r次の画面で道路施設台帳作成支援システムで作成された道路施設基本データ\rの中のOTHRSフォルダを指定してください。");
inline const QString kRoadFolderWrongMessage =
    QStringLiteral("作成された道路施設基本データの中のOTHRSフォルダが選択されていません。");
inline const QString kPreviewQuestion = QStringLiteral("只今からスタイルシートを使ってPHOTO.XMLを表示させますか？");

// The road-facility folder must end in "OTHRS".
bool is_road_othrs_folder(const QString& folder);

}  // namespace t4
