#include "platform/reducedcopy.h"

#include "platform/atomicfile.h"
#include "platform/delphi.h"
#include "platform/reducepicture.h"
#include "platform/userfile.h"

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

namespace {

// Qt decodes no picture above QImageReader::allocationLimit() (128 MB unless set). A reader that
// decodes only whole pictures (BMP, TIFF) may take up to this much for one picture, shrunk at once.
constexpr qint64 kWholeDecodeMB = 512;

qint64 wholeDecodeMB(QSize size) { return (qint64(size.width()) * size.height() * 4 + (1 << 20) - 1) >> 20; }

// Raises Qt's process-wide limit while any whole decode needs more; the last one puts it back.
QMutex limitMutex;
int raisedReads = 0;
int savedLimit = 0;

class RaisedAllocationLimit {
public:
    explicit RaisedAllocationLimit(qint64 mb) {
        const QMutexLocker lock(&limitMutex);
        if (raisedReads++ == 0) savedLimit = QImageReader::allocationLimit();
        const int now = QImageReader::allocationLimit();
        if (now > 0 && now < mb) QImageReader::setAllocationLimit(int(mb));
    }
    ~RaisedAllocationLimit() {
        const QMutexLocker lock(&limitMutex);
        if (--raisedReads == 0) QImageReader::setAllocationLimit(savedLimit);
    }
    RaisedAllocationLimit(const RaisedAllocationLimit&) = delete;
    RaisedAllocationLimit& operator=(const RaisedAllocationLimit&) = delete;
};

}  // namespace

QImage readShrunkPicture(QImageReader& reader, double pixels10k, bool* resizeFailed, bool* memoryShort) {
    if (resizeFailed) *resizeFailed = false;
    if (memoryShort) *memoryShort = false;
    const QSize full = reader.size();
    if (!full.isValid()) return QImage();
    const QSize target = shrunkPictureSize(full, pixels10k);
    // A reader that cannot decode at the smaller size holds the whole picture for a moment; it
    // is reduced here, keeping its lines (Qt would sample it).
    const bool scalable = reader.supportsOption(QImageIOHandler::ScaledSize);
    if (target != full && scalable) reader.setScaledSize(target);
    const bool whole = target == full || !scalable;
    const qint64 needMB = whole ? wholeDecodeMB(full) : 0;
    const int limit = QImageReader::allocationLimit();
    const bool overLimit = limit > 0 && needMB >= limit;
    if (overLimit && needMB > kWholeDecodeMB) {
        if (memoryShort) *memoryShort = true;
        return QImage();
    }
    QImage img;
    if (overLimit) {
        const RaisedAllocationLimit raised(needMB + 1);
        img = reader.read();
        // Not read although the picture is sound: the memory for it could not be had.
        if (img.isNull() && memoryShort) *memoryShort = QImage(full, QImage::Format_ARGB32).isNull();
    } else {
        img = reader.read();
    }
    // A turned photograph comes out with its sides exchanged.
    const QSize want = reader.autoTransform() && (reader.transformation() & QImageIOHandler::TransformationRotate90)
                           ? target.transposed() : target;
    if (!img.isNull() && target != full && img.size() != want) {
        img = reducePicture(img, want);
        if (img.isNull() && resizeFailed) *resizeFailed = true;
    }
    return img;
}

QString unreadablePictureReason(const QString& path) {
    bool exists = false;
    const QString notFile = notRegularFileReason(path, &exists);
    if (!notFile.isEmpty()) return notFile;
    if (!exists) return QStringLiteral("ファイルが見つかりません。");
    QImageReader reader(path);
    const QSize size = reader.size();
    const QString damaged = QStringLiteral("画像のデータが壊れているか、読み込めない画像形式です。");
    // A file named as a kind read here that does not read as one is taken as damaged.
    if (!reader.canRead())
        return QImageReader::supportedImageFormats().contains(QFileInfo(path).suffix().toLower().toLatin1())
                   ? damaged
                   : QStringLiteral("読み込めない画像形式です。");
    const bool whole = !reader.supportsOption(QImageIOHandler::ScaledSize);
    if (size.isValid() && whole &&
        (wholeDecodeMB(size) > kWholeDecodeMB || QImage(size, QImage::Format_ARGB32).isNull()))
        return QStringLiteral("画素数が多すぎて（%1×%2画素）、読み込むためのメモリが足りません。")
            .arg(size.width())
            .arg(size.height());
    return damaged;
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
