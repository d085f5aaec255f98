// The checks and stored forms of the options dialog.
#pragma once

#include <QString>
#include <QStringList>

namespace t4 {

inline const QString kFilterUnset = QStringLiteral("ファイル限定の条件未設定");

// デジカメ/禁止ドライブ (25 characters for B..Z) shown as "E,G".
QString kinsidrive_letters(const QString& stored);
// The field as the stored 25 characters; false when a part is not one letter A..Z.
bool parse_kinsidrive(const QString& field, QString& stored);
// A file filter field: the unset text, or "*.X" items separated by ",".
bool is_valid_file_filter(const QString& field);
// A backup number: any whole number (blanks around it allowed).
bool parse_backup_number(const QString& field, int& value);

inline const QString kDriveFieldMessage = QStringLiteral(
    "\"デジタルカメラなどが繋がっているか判断する時に無視するドライブ\"の入力箇所は\r"
    "全く入力しないか、下記のように無視するドライブを入力しなければいけません。\r"
    "     F     　 ←この場合はFドライブが無視されます。 \r"
    "     F,G,H 　 ←この場合はF,G,Hの３つのドライブが無視されます。 ");
inline const QString kSatueibiRowMessage = QStringLiteral(
    "撮影年月日は常に自動入力します。非自動入力には変更できません。\r自動入力した後、必要があれば撮影年月日を手で修正してください。");
inline const QString kFolderMissingMessage =
    QStringLiteral("\"本ソフトの標準的なデータ保存場所\"の所に入力したフォルダは存在しません。");
QString filter_error_message(const QString& field);
inline const QString kBackupNumberMessage =
    QStringLiteral("入力エラー　元帳のﾊﾞｯｸｱｯﾌﾟﾌｧｲﾙ作成条件の所で半角整数でない所があります。");

}  // namespace t4
