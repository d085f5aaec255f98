// The rules of the ledger commands: which path save-as accepts, what follows a save, and the
// name a backup takes when it is opened.
#pragma once

#include <QString>
#include <QStringList>

namespace t4 {

enum class SaveAsStep { accept, askAgain, stop };
struct SaveAsVerdict {
    SaveAsStep step = SaveAsStep::accept;
    QString path;           // the file to write (extension added when missing)
    QString message;        // shown before asking again or stopping
    bool askGuide = false;  // ask the guide-folder question first
};
// Checks the path chosen in the save dialog.
SaveAsVerdict check_saveas_path(const QString& chosen, const QString& mototyoufolder, const QString& exefolder,
                                int worktype, bool developer);
QString guide_folder_save_question(const QString& folder);
QString overwrite_question(const QString& path);
// Save dialog filter for the work type.
QString ledger_save_filter(int worktype);
inline const QString kLedgerOpenFilter =
    QStringLiteral("成果元帳ファイル(*.moto,*.motoe,*.motok)|*.moto;*.motoe;*.motok");

// .moto, .motoe or .motok (any case).
bool is_ledger_extension(const QString& path);

// After a ledger was written under a name: the new current file name (empty for a file in the
// data folder) and the save-place list with the work's place on top. Returns the plain box
// text for a path outside a work folder, else empty.
QString after_ledger_saved(const QString& path, const QString& datafolder, QStringList& hozonbasyolist,
                           QString& mototyoufilename);

// True for a file in the automatic backup folder.
bool is_backup_path(const QString& path);
// The current file name of an opened backup: the work's ledger folder and the name without
// its 12-character time stamp.
QString backup_ledger_name(const QString& path, const QString& workfolder);
// After the missing-photo dialog was closed without a corrected folder.
inline const QString kMissingPhotosAdvice = QStringLiteral(
    "以下の作業を優先的にしてください。\r①＜写真データ入力＞サブ画面で写真が見つかっていない所は写真が未だ貼り付けて\r"
    "　ありませんので写真を貼り付けなおします。\r②成果元帳を上書き保存します。\r③一旦本ソフトを終了した後、再度起動し、"
    "成果元帳を開き直します。");
inline const QString kBackupOpenedMessage = QStringLiteral(
    "只今からあなたが選択した成果元帳バックアップを開きます。\r開いたら、すぐ名前を付けて保存してください。");

}  // namespace t4
