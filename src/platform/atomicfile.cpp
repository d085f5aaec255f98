#include "platform/atomicfile.h"

namespace plat {

bool writeFileAtomic(const QString& path, const QByteArray& data, QString* error) {
    AtomicFileWriter f(path);
    if (f.write(data) && f.commit()) return true;
    if (error) *error = f.errorString();
    return false;
}

bool AtomicFileWriter::fail() {
    failed_ = true;
    error_ = file_.errorString();
    file_.cancelWriting();
    return false;
}

bool AtomicFileWriter::write(QByteArrayView bytes) {
    if (failed_) return false;
    if (!file_.isOpen() && !file_.open(QIODevice::WriteOnly)) return fail();
    if (file_.write(bytes.data(), bytes.size()) != bytes.size()) return fail();
    return true;
}

bool AtomicFileWriter::commit() {
    if (!write({})) return false;
    if (!file_.commit()) {
        failed_ = true;
        error_ = file_.errorString();
        return false;
    }
    return true;
}

}  // namespace plat
