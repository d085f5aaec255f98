// Small helpers shared by the tests.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <ctime>

namespace testsupport {

// A temporary folder removed at the end of the test.
class TempDir {
public:
    TempDir() { dir_.setAutoRemove(true); }
    QString path() const { return dir_.path(); }
    QString file(const QString& name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
};

inline QByteArray readBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool writeBytes(const QString& path, const QByteArray& data) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return false;
    return f.write(data) == data.size();
}

// Processor time since construction, in ms: a loaded machine does not stretch it, a runaway loop
// over a huge count in a damaged file still does.
class CpuClock {
public:
    qint64 elapsed() const { return qint64(std::clock() - start_) * 1000 / CLOCKS_PER_SEC; }

private:
    std::clock_t start_ = std::clock();
};

// Root of the source tree (fixtures live in tests/fixtures).
inline QString sourceDir() { return QString::fromUtf8(qgetenv("TESSEL_SOURCE_DIR")); }

}  // namespace testsupport
