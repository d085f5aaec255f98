// Files are replaced whole: written to a temporary file beside the target, then renamed over it.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QSaveFile>
#include <QString>

namespace plat {

// Replaces (or creates) the file with the bytes. On failure the old file is untouched,
// false is returned and *error holds a readable reason.
bool writeFileAtomic(const QString& path, const QByteArray& data, QString* error = nullptr);

// Replaces a file with bytes given piece by piece. The first piece opens a temporary file beside
// the target; commit() renames it over the target. Without a successful commit the temporary
// file is removed and the old file stays as it was.
class AtomicFileWriter {
public:
    explicit AtomicFileWriter(const QString& path) : file_(path) {}
    // False once anything has failed; later pieces are then dropped.
    bool write(QByteArrayView bytes);
    // False, with the reason in errorString(), when anything failed.
    bool commit();
    QString errorString() const { return error_; }

private:
    bool fail();
    QSaveFile file_;
    bool failed_ = false;
    QString error_;
};

}  // namespace plat
