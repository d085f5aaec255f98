// File operations of the delivery writers. Sources are only read; photos stay byte-identical.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include "common/fileutil.h"  // make_folder, is_emptyfolder, get_foldersize

namespace t4 {

// Copies a file to a path (an existing target is replaced). Raises
// "ファイル %s は開けません" when the source cannot be read, "ファイル %s が作成できません"
// when the target cannot be written.
void copy_file(const QString& source, const QString& target);
// Copies a file into a folder under its own name; the target path.
QString copy_file_into(const QString& source, const QString& folder);
// Renames a file; raises when the target exists or the source is missing.
void move_file(const QString& source, const QString& target);
// Bytes of a file, -1 when there is none.
qint64 file_size(const QString& path);
// Creates every missing folder of the path; raises on failure.
void make_folder_path(const QString& folder);
// Sets a file's modification time; false on failure.
bool set_file_mtime(const QString& path, const QDateTime& when);

// Why a folder may not be emptied or removed by the program, or an empty text when it may
// (refuse_delete_reason with the work folder and no roots).
QString refuse_to_empty_reason(const QString& folder, const QString& workfolder);
// Removes a folder tree after refuse_to_empty_reason allowed it; symbolic links inside are
// removed as links, never followed. Raises on refusal or failure.
void remove_folder_tree(const QString& folder, const QString& workfolder);

}  // namespace t4
