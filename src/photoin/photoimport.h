// Photo import: copying the photos of a camera, card or folder into a new folder of the user,
// optionally renamed to a prefix and serial number, each copy keeping its source's time.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace t4 {

// One file of the source list: the list shows `display`, the import copies `path`.
struct ImportSource {
    QString path;
    QString name;
    QDate date;  // shooting date
    QString display;
};

// The source folder's files (".jpg", ".bmp", ".dxf", ".tif" except "*.dxf.tif"), by name.
// Symbolic links are left out. shootingDate gives the date shown (default get_satueibi).
std::vector<ImportSource> list_import_sources(const QString& folder,
                                              const std::function<QDate(const QString&)>& shootingDate = {});
// The new folder's name (yyyymmdd) and the prefix (yymmdd-) proposed from the first file's date.
QString default_folder_name(const QDate& d);
QString default_prefix(const QDate& d);
// Digit count read at opening: outside 2..7 becomes 4.
int digits_at_opening(const QString& stored);
// Target name with renaming: prefix + serial padded to `digits` + the source's extension as
// written. Numbers are never cut.
QString numbered_name(const QString& prefix, int digits, int serial, const QString& sourceName);

struct ImportRequest {
    QString sourceFolder;
    std::vector<ImportSource> sources;
    QString parentFolder;
    QStringList existingFolders;  // the folder list
    QString newName;              // as typed
    bool rename = false;
    QString prefix;  // as typed
    QString digits;
    QString startno;
};

// The checks before an import, in order. Empty when all pass; `plain` tells whether the
// message goes into a plain box rather than an information box.
QString check_import(const ImportRequest& req, bool* plain = nullptr);

struct ImportCallbacks {
    std::function<void(int percent)> progress;
    std::function<void(const QString&)> plainBox;
    // A source was copied to `copy` (in place, its time set).
    std::function<void(const QString& source, const QString& copy)> copied;
};
// Copies every source into parent/newName (which must not exist), through the scratch folder
// "kariiiii", giving each copy its source's modification time. Raises plat::Error when the
// folder cannot be made or a file cannot be copied. Returns the target folder.
QString execute_torikomi(const ImportRequest& req, const ImportCallbacks& cb);

// Rename of a folder of the parent folder: the message that refuses the new name, else empty.
QString check_folder_rename(const QString& newName, const QStringList& existingFolders);
// Whether deleting folder would delete the source folder (it is the source or holds it).
bool folder_holds_source(const QString& folder, const QString& sourceFolder);

// Path shortened to a field (modify): whole when it fits or holds "//"; otherwise the head up to
// the first "/" + "・・" and the longest tail from a later "/" that fits, or the last one.
QString modify_path(const QString& path, int width, const std::function<int(const QString&)>& textwidth);

// A mounted volume the camera finder may search.
struct CameraVolume {
    QString root;
    bool removable = false;
};
// Mounted volumes in a stable order (by mount point); the k-th has exclusion position k + 3
// (the place of drive D), so 23 volumes are covered.
std::vector<CameraVolume> mounted_volumes();
// The camera finder: the folder with the most ".jpg" files on a removable volume that is not
// excluded. Updates 禁止ドライブ as it goes; log gets the trace lines.
bool find_camera_folder(int entryno, QString& folder, const std::vector<CameraVolume>& volumes,
                        const std::function<void(const QString&)>& log);
// Breadth-first search of a volume: the first folder with the highest ".jpg" count (0 when none).
int search_jpg_folder(const QString& root, QString& best);

}  // namespace t4
