#include "platform/atomicfile.h"

#include <QSaveFile>

namespace plat {

bool writeFileAtomic(const QString& path, const QByteArray& data, QString* error) {
    return writeFileAtomic(path, QList<QByteArray>{data}, error);
}

bool writeFileAtomic(const QString& path, const QList<QByteArray>& parts, QString* error) {
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        if (error) *error = f.errorString();
        return false;
    }
    for (const QByteArray& data : parts) {
        if (f.write(data) != data.size()) {
            if (error) *error = f.errorString();
            f.cancelWriting();
            return false;
        }
    }
    if (!f.commit()) {
        if (error) *error = f.errorString();
        return false;
    }
    return true;
}

}  // namespace plat
