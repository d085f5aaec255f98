// File operations of the delivery writers. Sources are only read; photos stay byte-identical.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

#include "common/fileutil.h"  // make_folder, is_emptyfolder, get_foldersize
#include "platform/errorchain.h"

namespace t4 {

// Copies a file to a path (an existing target is replaced). Raises
// "ファイル %s は開けません" when the source cannot be read, "ファイル %s が作成できません"
// when the target cannot be written.
void copy_file(const QString& source, const QString& target);

// A file opened once for reading, to learn what it holds and copy it from the same handle.
class tsource_file {
public:
    // Not usable (handle() < 0) when the path is no regular file that can be read.
    explicit tsource_file(const QString& path);
    ~tsource_file();
    tsource_file(const tsource_file&) = delete;
    tsource_file& operator=(const tsource_file&) = delete;

    int handle() const { return fd_; }
    qint64 size() const { return size_; }
    // Up to n bytes from the start; fewer when the file is shorter or not usable.
    QByteArray head(int n) const;
    // Copies the file as copy_file does, raising the same messages; a valid mtime is set as the
    // target's access and modification time through the open target. True when the time was set.
    bool copy_to(const QString& target, const QDateTime& mtime) const;
    // The same with the time as milliseconds since the epoch, none to leave it.
    bool copy_to(const QString& target, std::optional<qint64> mtimeMs) const;

private:
    QString path_;
    int fd_ = -1;
    qint64 size_ = -1;
    unsigned mode_ = 0600;
};
// Copies a file into a folder under its own name; the target path.
QString copy_file_into(const QString& source, const QString& folder);
// Renames a file; raises when the target exists or the source is missing.
void move_file(const QString& source, const QString& target);
// Bytes of a file, -1 when there is none.
qint64 file_size(const QString& path);
// A copy that failed for want of room on the disk (the partial file is gone by then).
class tno_room_error : public plat::Error {
public:
    using plat::Error::Error;
};

// Free bytes and block size of the file system holding the folder; false when not known.
bool free_space_of(const QString& folder, qint64* free, qint64* block);
// Why a file the data name cannot be delivered, for a message: 「<what>が見つかりません。」 when
// nothing stands at its place, else what stands there, e.g. 「<what>を読み込めません
// （ファイルの代わりにフォルダがあります）。」.
QString missing_file_text(const QString& what, const QString& stored);
// What stands at the place of a file the data name, e.g. 「ファイルの代わりにフォルダがあります」;
// 「ファイルが見つかりません」 when nothing does.
QString missing_file_reason(const QString& stored);
// A folder made by the program, known by its path, the path with links resolved and its device
// and inode, so that a folder or link put in its place later is never taken for it.
struct tmade_folder {
    QString path, real;
    quint64 device = 0, inode = 0;
    qint64 born = 0;  // birth time in ns; 0: not kept by the file system
};
using tmade_folders = std::vector<tmade_folder>;
// Creates every missing folder of the path; raises on failure. The folders made are added to
// `made`, outermost first.
void make_folder_path(const QString& folder, tmade_folders* made = nullptr);
// Removes the folders of `made` that are still empty, innermost first: only a real folder (no
// link) that is the one made, and none above one that cannot go.
void remove_made_folders(const tmade_folders& made);
// Sets a file's modification time; false on failure.
bool set_file_mtime(const QString& path, const QDateTime& when);

// Why a folder may not be emptied or removed by the program, or an empty text when it may
// (refuse_delete_reason with the work folder and no roots).
QString refuse_to_empty_reason(const QString& folder, const QString& workfolder);
// Removes a folder tree after refuse_to_empty_reason allowed it; symbolic links inside are
// removed as links, never followed. Raises on refusal or failure.
void remove_folder_tree(const QString& folder, const QString& workfolder);

}  // namespace t4
