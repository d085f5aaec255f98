// A path as the bytes the system's file calls take, without an allocation for usual names.
#pragma once

#include <QByteArray>
#include <QString>

namespace plat {

// The bytes QFile::encodeName gives for `path`, null-terminated: UTF-8 written into a buffer
// kept inside; a name holding any surrogate unit, or too long for the buffer, goes through
// QFile::encodeName itself.
class NativeName {
public:
    explicit NativeName(QStringView path);
    NativeName(const NativeName&) = delete;
    NativeName& operator=(const NativeName&) = delete;
    const char* c_str() const { return spilled_.isNull() ? buf_ : spilled_.constData(); }

private:
    char buf_[1024];
    QByteArray spilled_;
};

}  // namespace plat
