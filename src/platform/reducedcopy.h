// Reduced-pixel copies: the smaller picture a screen shows instead of a large photo or drawing,
// kept in a folder of the program's own (never beside the photo) under a name made from the
// source's full path. Every program names, sizes, writes and reuses its copies through here, so
// the album cells and the photo list find the same file. QtGui only.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

class QImageReader;

namespace plat {

// The copies' folder inside a work folder (the main program's work, the sorter's run); empty
// for an empty folder, as dataReducedCopyFolder.
QString workReducedCopyFolder(const QString& workfolder);
// The copies' folder inside a program's own data folder (viewer, image dialog).
QString dataReducedCopyFolder(const QString& datafolder);

// The folder as it is used: the temporaries that cut-short writes left in it are removed the
// first time this run uses it.
QString usedReducedCopyFolder(const QString& folder);

// Name of the copy of a file: its full path with ":" written "$", "/" and "\" written "%", and
// ".tif" added to a DXF drawing's name (drawings are kept as Group 4 TIFF).
QString reducedCopyName(const QString& fullpath);
// Where the copy of source goes in folder (source taken by its absolute path); empty when no
// folder is given.
QString reducedCopyPath(const QString& folder, const QString& source);

// The size of a picture shrunk, keeping its proportions, to about pixels10k × 10,000 pixels
// (each side rounded, or cut where rounding would pass the limit; at least 1); the size itself
// when it holds no more pixels than that.
QSize shrunkPictureSize(QSize size, double pixels10k);
// Reads the picture from the reader shrunk to shrunkPictureSize of its size; the result is
// reduced to exactly that size (reducePicture: lines kept) when the reader delivers another
// one, as readers that decode only whole pictures do. A null image when the
// picture cannot be read, or when that scaling fails after a good read (*resizeFailed set), or
// when the memory to decode it cannot be had (*memoryShort set): a picture whose reader cannot
// decode it smaller (BMP, TIFF) is decoded whole, past Qt's allocation limit up to 512 MB.
QImage readShrunkPicture(QImageReader& reader, double pixels10k, bool* resizeFailed = nullptr,
                         bool* memoryShort = nullptr);
// Why the picture at path did not read, for the user: not a regular file, more pixels than the
// memory a decode may take (naming its size), not a picture of a kind read here, or damaged.
QString unreadablePictureReason(const QString& path);

// A copy that may be shown again: a file no older than its source (any copy of a source dated
// ahead of the clock).
bool isCurrentReducedCopy(const QString& copy, const QString& source);

// How a copy is encoded: the image format, the quality (-1: the format's default) and, for
// JPEG, progressive scans.
struct CopyEncoding {
    QByteArray format = "jpeg";
    int quality = 75;
    bool progressive = false;
};
// The image encoded as a copy; empty when it cannot be encoded.
QByteArray encodeReducedCopy(const QImage& image, const CopyEncoding& encoding);
// Puts the bytes at path, making its folder (never under an empty or relative path, never an
// empty file); an older copy is replaced whole and a failed write
// leaves no part of one. False with the reason in *error.
bool storeReducedCopy(const QString& path, const QByteArray& bytes, QString* error = nullptr);
// encodeReducedCopy and storeReducedCopy.
bool writeReducedCopy(const QImage& image, const QString& path, const CopyEncoding& encoding,
                      QString* error = nullptr);

}  // namespace plat
