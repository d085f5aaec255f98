// Start-up and close steps of the main program that work on files and values only.
#pragma once

#include "ledger/workfolder.h"

#include <QString>
#include <QStringList>

namespace t4 {

// Windows name of a version number ("Vista", "Windows7", ...), empty for any other version.
QString osname_for_version(int major, int minor);
// The name of the running system ("Linux" here), told in the support mail.
QString current_osname();

// True when the program lies in the root of a drive (no folder above it).
bool is_program_in_root(const QString& exefolder);
// The lines of the box shown for a program in the root folder.
QString program_in_root_message(const QString& exefolder);

// Copies the shipped data that is missing from the data folder: 語句マスターoriginal.txt and the
// files of the template-tree folders. Returns the names copied.
QStringList copy_shipped_data(const QString& exefolder, const QString& datafolder);

// The main window caption for the work type and the current ledger file.
QString mainform_caption(int worktype, const QString& mototyoufilename);

// Installer leftovers: true when the names are exactly the ten installer files (any case).
bool is_installer_leftover(const QStringList& names);
// The installer's leftover folder: "tempp" in the root of the file system holding the program.
QString installer_leftover_folder(const QString& exefolder);
// Deletes the folder when it holds exactly the ten installer files, each a plain file (no
// subfolder, no link). Anything else leaves it as it is. True when it was deleted.
bool delete_installfiles_in_tempp(const QString& folder);

inline const QString kCloseSaveQuestion = QStringLiteral("今のデータを成果元帳ファイルに保存しますか？");
inline const QString kTreeEditRefusal = QStringLiteral(
    "ツリー編集中はこの操作は無効です。\r先ず【通常入力】ボタンか、＜ツリー＞サブ画面内の【戻る】ボタンをクリックして通常の表示状態にしてください。");

}  // namespace t4
