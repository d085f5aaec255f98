#include "platform/reducedcopy.h"

#include "platform/atomicfile.h"
#include "platform/delphi.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QMutex>
#include <QSet>
#include <algorithm>
#include <cmath>

namespace plat {

QString workReducedCopyFolder(const QString& workfolder) {
    if (workfolder.isEmpty()) return QString();
    return workfolder + QStringLiteral("/画素数低減ファイル");
}

QString dataReducedCopyFolder(const QString& datafolder) {
    if (datafolder.isEmpty()) return QString();
    return QDir(datafolder).filePath(QStringLiteral("画素数低減ファイルズ"));
}

QString usedReducedCopyFolder(const QString& folder) {
    static QMutex mutex;
    static QSet<QString> cleaned;
    if (folder.isEmpty()) return folder;
    const QMutexLocker lock(&mutex);
    if (!cleaned.contains(folder)) {
        removeLeftoverTemporaries(folder);
        cleaned.insert(folder);
    }
    return folder;
}

QString reducedCopyName(const QString& fullpath) {
    QString s = fullpath;
    s.replace(QLatin1Char(':'), QLatin1Char('$'));
    s.replace(QLatin1Char('\\'), QLatin1Char('%'));
    s.replace(QLatin1Char('/'), QLatin1Char('%'));
    if (fullpath.endsWith(QLatin1String(".dxf"), Qt::CaseInsensitive)) s += QStringLiteral(".tif");
    return s;
}

QString reducedCopyPath(const QString& folder, const QString& source) {
    if (folder.isEmpty()) return QString();
    return folder + QLatin1Char('/') + reducedCopyName(QFileInfo(source).absoluteFilePath());
}

QSize shrunkPictureSize(QSize size, double pixels10k) {
    const double budget = pixels10k * 10000.0;
    const double p = double(size.width()) * size.height();
    if (p <= budget || p <= 0) return size;
    const double d = std::sqrt(budget / p);
    const QSize rounded(std::max(1, int(delphi::round(size.width() * d))),
                        std::max(1, int(delphi::round(size.height() * d))));
    if (double(rounded.width()) * rounded.height() <= budget) return rounded;
    // Rounding up may pass the limit (a delivery's pixel limit is a hard one): cut instead.
    return QSize(std::max(1, int(size.width() * d)), std::max(1, int(size.height() * d)));
}

QImage readShrunkPicture(QImageReader& reader, double pixels10k, bool* resizeFailed) {
    if (resizeFailed) *resizeFailed = false;
    const QSize full = reader.size();
    if (!full.isValid()) return QImage();
    const QSize target = shrunkPictureSize(full, pixels10k);
    if (target != full) reader.setScaledSize(target);
    QImage img = reader.read();
    // A turned photograph comes out with its sides exchanged.
    const QSize want = reader.autoTransform() && (reader.transformation() & QImageIOHandler::TransformationRotate90)
                           ? target.transposed() : target;
    if (!img.isNull() && target != full && img.size() != want) {
        img = img.scaled(want, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (img.isNull() && resizeFailed) *resizeFailed = true;
    }
    return img;
}

bool isCurrentReducedCopy(const QString& copy, const QString& source) {
    const QFileInfo c(copy);
    if (!c.isFile()) return false;
    const QDateTime changed = QFileInfo(source).lastModified();
    // A file dated ahead of the clock (a camera set wrong) says nothing of its copy's age; its
    // copy would otherwise be made again at every look.
    return c.lastModified() >= changed || changed > QDateTime::currentDateTime();
}

QByteArray encodeReducedCopy(const QImage& image, const CopyEncoding& encoding) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, encoding.format);
    if (encoding.quality >= 0) writer.setQuality(encoding.quality);
    if (encoding.progressive) writer.setProgressiveScanWrite(true);
    if (!writer.write(image)) return QByteArray();
    return bytes;
}

bool storeReducedCopy(const QString& path, const QByteArray& bytes, QString* error) {
    if (!QDir::isAbsolutePath(path)) {
        if (error) *error = QStringLiteral("画素数低減ファイルのフォルダが決まっていません");
        return false;
    }
    if (bytes.isEmpty()) {
        if (error) *error = QStringLiteral("画像を書き出せません: ") + QDir::toNativeSeparators(path);
        return false;
    }
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder)) {
        if (error) *error = QStringLiteral("フォルダを作成できません: ") + QDir::toNativeSeparators(folder);
        return false;
    }
    return writeFileAtomic(path, bytes, error);
}

bool writeReducedCopy(const QImage& image, const QString& path, const CopyEncoding& encoding, QString* error) {
    return storeReducedCopy(path, encodeReducedCopy(image, encoding), error);
}

}  // namespace plat
