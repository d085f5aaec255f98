// Files are replaced whole: written to a temporary file beside the target, then renamed over it.
// The temporary file is named "<name>.tessel-tmp-XXXXXX" (six letters or digits), so one that a
// killed program left behind is recognised as ours and removed the next time its folder is opened.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

namespace plat {

// Replaces (or creates) the file with the bytes. On failure the old file is untouched,
// false is returned and *error holds a readable reason in Japanese (the disk being full is named
// with the folder).
bool writeFileAtomic(const QString& path, const QByteArray& data, QString* error = nullptr);

// Replaces a file with bytes given piece by piece. The first piece opens a temporary file beside
// the target; commit() renames it over the target. Without a successful commit the temporary
// file is removed and the old file stays as it was. A target that is a symbolic link is
// followed: the file it points to is replaced. A link to nothing, a named pipe or a device in
// the target's place is refused: nothing is written.
class AtomicFileWriter {
public:
    explicit AtomicFileWriter(const QString& path);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // False once anything has failed; later pieces are then dropped.
    bool write(QByteArrayView bytes);
    // False, with the reason in errorString(), when anything failed.
    bool commit();
    QString errorString() const { return error_; }

private:
    bool open();
    bool fail(int err);
    void discard();
    QString target_;
    QString temp_;
    QString refusal_;  // why the target may not be replaced: a link to nothing, a pipe
    int fd_ = -1;
    bool failed_ = false;
    bool committed_ = false;
    QString error_;
};

// True for a file name that an atomic write uses for its temporary file.
bool isAtomicTemporaryName(const QString& fileName);

// Removes the temporary files that cut-short atomic writes left in the folder (not below it).
// A temporary file still being written by a running program is locked by it and kept. Returns
// the names removed.
QStringList removeLeftoverTemporaries(const QString& folder);
// The same for the temporary files of one file only ("<name>.tessel-tmp-XXXXXX" beside it).
QStringList removeLeftoverTemporariesOf(const QString& file);

// A Japanese reason for a failed write with the errno value: the disk being full, no permission,
// a read-only medium and the like, naming the folder written into.
QString writeErrorText(int err, const QString& folder);

}  // namespace plat
