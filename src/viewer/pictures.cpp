#include "viewer/pictures.h"

#include "common/exif.h"
#include "dxfraster/dxfraster.h"
#include "platform/reducedcopy.h"
#include "platform/pathutil.h"
#include "viewer/viewersettings.h"
#include "platform/userfile.h"
#include "platform/atomicfile.h"
#include "platform/keptformats.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>

#include <list>
#include <mutex>
#include <vector>

#include <sys/stat.h>

namespace viewer {

QString reducedcopy_folder() {
    return plat::usedReducedCopyFolder(plat::dataReducedCopyFolder(folders().userdatafolder));
}

QString reducedcopy_path(const QString& folder, const QString& path) {
    return plat::reducedCopyPath(folder, path);
}

namespace {

// DXF drawings drawn as pictures; the last few are kept, as a page repaints often.
QImage dxfPicture(const pe::PictureRequest& request) {
    const QFileInfo fi(request.filename);
    if (!fi.isFile()) return QImage();
    QSize size = request.pixels;
    if (!size.isValid() || size.isEmpty()) size = QSize(2970, 2100);
    // Printing asks for no size: about A3 at the print resolution of pictures.
    if (request.forPrint) size = QSize(4080, 2886);
    struct Entry {
        QString key;
        QImage image;
    };
    static std::vector<Entry> cache;
    const QString key = fi.absoluteFilePath() + QLatin1Char('|') + QString::number(fi.lastModified().toMSecsSinceEpoch()) +
                        QLatin1Char('|') + QString::number(size.width()) + QLatin1Char('x') + QString::number(size.height());
    for (const Entry& e : cache)
        if (e.key == key) return e.image;
    const QImage img = dxf::load_dxf_image(request.filename, size);
    if (cache.size() >= 8) cache.erase(cache.begin());
    cache.push_back({key, img});
    return img;
}

}  // namespace

namespace {

// The file a picture name names, wherever it is: a relative name in the drawing's folder; empty
// when it names none.
QString namedPicture(const QString& name, const QString& drawingfolder) {
    const QString n = plat::toInternalPath(name.trimmed());
    if (n.isEmpty()) return QString();
    if (QDir::isAbsolutePath(n)) return QDir::cleanPath(n);
    if (drawingfolder.isEmpty()) return QString();
    return QDir::cleanPath(plat::joinPath(drawingfolder, n));
}

constexpr int kChosenFolders = 200;       // the most recent ones are kept
constexpr qint64 kChosenFileBytes = 1 << 20;

// Empty while the data folder is not known.
QString chosenFoldersFile() {
    const QString data = folders().userdatafolder;
    return data.isEmpty() ? QString() : plat::joinPath(data, QStringLiteral("画像フォルダ.txt"));
}

// The list as last read, kept while its file is unchanged.
struct ChosenCache {
    std::mutex lock;
    QString file;
    QDateTime changed;
    qint64 size = -1;
    QStringList folders;
};

ChosenCache& chosenCache() {
    static ChosenCache c;
    return c;
}

QStringList readChosenFolders(const QString& file) {
    QFile f(file);
    if (plat::openForReading(f, file) != plat::ReadOpen::opened) return {};
    QStringList out;
    for (const QByteArray& line : f.read(kChosenFileBytes).split('\n')) {
        const QString folder = QString::fromUtf8(line);
        if (QDir::isAbsolutePath(folder) && !out.contains(folder)) out << folder;
    }
    return out.mid(std::max<qsizetype>(0, out.size() - kChosenFolders));
}

}  // namespace

QStringList chosen_picture_folders() {
    const QString file = chosenFoldersFile();
    if (file.isEmpty()) return {};
    const QFileInfo fi(file);
    ChosenCache& c = chosenCache();
    const std::lock_guard<std::mutex> guard(c.lock);
    const QDateTime changed = fi.exists() ? fi.lastModified() : QDateTime();
    const qint64 size = fi.exists() ? fi.size() : -1;
    if (c.file != file || c.changed != changed || c.size != size) {
        c.file = file;
        c.changed = changed;
        c.size = size;
        c.folders = size < 0 ? QStringList() : readChosenFolders(file);
    }
    return c.folders;
}

bool remember_picture_folder(const QString& picture, QString* error) {
    const QFileInfo fi(picture);
    if (!fi.isAbsolute()) return true;
    // A picture at the top of the file system is remembered alone, not the whole system.
    QString place = QDir::cleanPath(fi.absolutePath());
    if (place == QLatin1String("/")) place = QDir::cleanPath(fi.absoluteFilePath());
    // A line break would split the path into two lines of the list.
    if (const QString problem = plat::fieldProblem(QStringLiteral("画像のフォルダ"), place, {plat::Kept::pictureFolders});
        !problem.isEmpty()) {
        if (error) *error = problem;
        return false;
    }
    QStringList list = chosen_picture_folders();
    if (list.contains(place)) return true;
    list << place;
    list = list.mid(std::max<qsizetype>(0, list.size() - kChosenFolders));
    const QString file = chosenFoldersFile();
    if (file.isEmpty()) {
        if (error) *error = QStringLiteral("データフォルダが決まっていません。");
        return false;
    }
    if (!QDir().mkpath(QFileInfo(file).path())) {
        if (error) *error = QStringLiteral("フォルダ %1 を作れません。").arg(QFileInfo(file).path());
        return false;
    }
    return plat::writeFileAtomic(file, (list.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8(), error);
}

QString drawing_picture_path(const QString& name, const QString& drawingfolder, const QStringList& roots) {
    const QString path = namedPicture(name, drawingfolder);
    if (path.isEmpty()) return QString();
    for (const QString& root : roots)
        if (!root.isEmpty() && plat::liesInside(path, root)) return path;
    return QString();
}

QStringList picture_roots(const QString& drawingfolder, const QString& programfolder) {
    QStringList roots{drawingfolder, QDir::homePath(), programfolder, folders().userdatafolder};
    roots << QStringLiteral("/media") << QStringLiteral("/run/media") << QStringLiteral("/mnt");
    roots << chosen_picture_folders();
    roots.removeAll(QString());
    return roots;
}

QString drawing_picture_trouble(const QString& name, const QString& drawingfolder, const QString& programfolder) {
    const QString path = namedPicture(name, drawingfolder);
    if (path.isEmpty())
        return QStringLiteral("図面がまだ保存されていないので、図面のフォルダを基準にした画像ファイルの場所が決まりません。");
    if (plat::somethingAt(path) && drawing_picture_path(name, drawingfolder, picture_roots(drawingfolder, programfolder)).isEmpty())
        return kPictureFolderRefused;
    return plat::unreadablePictureReason(path);
}

pe::ImageSource drawing_pictures(std::function<QString()> drawingfolder, const QString& programfolder) {
    return [drawingfolder = std::move(drawingfolder), programfolder](const pe::PictureRequest& request) {
        const QString folder = drawingfolder ? drawingfolder() : QString();
        pe::PictureRequest resolved = request;
        resolved.filename = drawing_picture_path(request.filename, folder, picture_roots(folder, programfolder));
        if (resolved.filename.isEmpty()) return QImage();
        return viewer_picture(resolved);
    };
}

std::function<bool(const QString&)> drawing_picture_exists(std::function<QString()> drawingfolder) {
    return [drawingfolder = std::move(drawingfolder)](const QString& name) {
        const QString path = namedPicture(name, drawingfolder ? drawingfolder() : QString());
        return !path.isEmpty() && QFileInfo(path).isFile();
    };
}

namespace {

// Pictures as a page shows them, kept so that a redraw does not decode the file again (a TIFF or
// BMP drawing is decoded whole). An entry is the file as it was (its inode, size and time of
// change) at a size of the box; a file changed since is read again.
struct PictureKey {
    QString path;
    quint64 device = 0, inode = 0;
    qint64 size = 0, changedNs = 0;
    QSize pixels;
    bool thumbnail = false;
    bool operator==(const PictureKey&) const = default;
};

constexpr qint64 kCachedBytes = 192ll << 20;
constexpr size_t kCachedPictures = 48;

struct PictureCache {
    std::mutex lock;
    std::list<std::pair<PictureKey, QImage>> entries;  // most recently used first
    qint64 bytes = 0;
};

PictureCache& pictureCache() {
    static PictureCache c;
    return c;
}

bool keyOf(const pe::PictureRequest& request, PictureKey* key) {
    struct stat st {};
    if (::stat(QFile::encodeName(request.filename).constData(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    key->path = request.filename;
    key->device = st.st_dev;
    key->inode = st.st_ino;
    key->size = st.st_size;
    key->changedNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    key->pixels = request.pixels;
    key->thumbnail = request.thumbnailOk;
    return true;
}

QImage readForPage(const pe::PictureRequest& request) {
    if (request.thumbnailOk && !request.forPrint) {
        const QImage thumb = t4::exif_thumbnail(request.filename);
        if (!thumb.isNull()) return thumb;
    }
    return pe::read_picture(request);
}

}  // namespace

QImage viewer_picture(const pe::PictureRequest& request) {
    if (pe::is_dxf_file(request.filename)) return dxfPicture(request);
    // A print reads the picture once, at its full size: not kept.
    PictureKey key;
    if (request.forPrint || !keyOf(request, &key)) return readForPage(request);
    PictureCache& c = pictureCache();
    {
        const std::lock_guard<std::mutex> guard(c.lock);
        for (auto it = c.entries.begin(); it != c.entries.end(); ++it) {
            if (!(it->first == key)) continue;
            c.entries.splice(c.entries.begin(), c.entries, it);
            return it->second;
        }
    }
    const QImage img = readForPage(request);
    if (img.isNull() || img.sizeInBytes() > kCachedBytes / 4) return img;
    const std::lock_guard<std::mutex> guard(c.lock);
    // The same file at an older state or another size of this box is of no more use.
    c.entries.remove_if([&](const auto& e) {
        const bool stale = e.first.path == key.path && (e.first.changedNs != key.changedNs || e.first.size != key.size ||
                                                        e.first.inode != key.inode || e.first.device != key.device);
        if (stale) c.bytes -= e.second.sizeInBytes();
        return stale;
    });
    c.entries.emplace_front(key, img);
    c.bytes += img.sizeInBytes();
    while (c.entries.size() > kCachedPictures || c.bytes > kCachedBytes) {
        c.bytes -= c.entries.back().second.sizeInBytes();
        c.entries.pop_back();
    }
    return img;
}

void forget_page_pictures() {
    PictureCache& c = pictureCache();
    const std::lock_guard<std::mutex> guard(c.lock);
    c.entries.clear();
    c.bytes = 0;
}

namespace {

// Writes the reduced copy (a JPEG); false when it cannot be written.
bool writeCopy(const QString& path, const QString& copy, double pixels10k) {
    QImageReader reader(plat::regularFileOnly(path));
    reader.setAutoTransform(true);
    const QImage img = plat::readShrunkPicture(reader, pixels10k);
    return !img.isNull() && plat::writeReducedCopy(img, copy, {"jpeg", 75});
}

}  // namespace

QImage thumbnail_picture(const QString& path, QSize slot, const QString& folder, double pixels10k,
                         bool* thumbUndecodable) {
    if (thumbUndecodable) *thumbUndecodable = false;
    if (!QFileInfo(path).isFile()) return QImage();
    const qint64 slotPixels = qint64(std::max(slot.width(), 1)) * std::max(slot.height(), 1);
    const QImage thumb = t4::exif_thumbnail(path, thumbUndecodable);
    if (!thumb.isNull() && qint64(thumb.width()) * thumb.height() >= slotPixels) return thumb;

    QImageReader probe(plat::regularFileOnly(path));
    const QSize full = probe.size();
    const double limit = pixels10k * 10000;
    QString source = path;
    // The copy serves only slots it can fill; larger slots read the photo itself.
    if (full.isValid() && limit >= double(slotPixels) && double(full.width()) * full.height() > limit &&
        !folder.isEmpty()) {
        const QString copy = reducedcopy_path(folder, path);
        if (!plat::isCurrentReducedCopy(copy, path)) writeCopy(path, copy, pixels10k);
        if (QFileInfo::exists(copy)) source = copy;
    }
    QImageReader reader(plat::regularFileOnly(source));
    reader.setAutoTransform(source == path);
    const QSize size = reader.size();
    if (size.isValid() && slot.isValid() && size.width() > slot.width() && size.height() > slot.height()) {
        const QSize fitted = size.scaled(slot, Qt::KeepAspectRatio);
        // A reader that decodes only whole pictures (TIFF, BMP) would sample a drawing's lines away.
        if (!reader.supportsOption(QImageIOHandler::ScaledSize))
            return plat::readShrunkPicture(reader, double(fitted.width()) * fitted.height() / 10000.0);
        reader.setScaledSize(fitted);
    }
    return reader.read();
}

}  // namespace viewer
