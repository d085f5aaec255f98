#include "platform/cp932.h"

#include "platform/atomicfile.h"

#include <QFile>
#include <cerrno>
#include <iconv.h>
#include <mutex>

namespace plat {
namespace {

// One converter per direction; iconv_t is not thread-safe, so calls are serialised.
struct Converter {
    iconv_t cd;
    std::mutex mutex;
    Converter(const char* to, const char* from) : cd(iconv_open(to, from)) {}
    ~Converter() {
        if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
    }
};

Converter& encoder() {
    static Converter c("CP932", "UTF-16LE");
    return c;
}
Converter& decoder() {
    static Converter c("UTF-16LE", "CP932");
    return c;
}

// Converts one UTF-16 unit sequence (a character, maybe a surrogate pair) to CP932.
bool encodeChars(Converter& conv, const char16_t* src, size_t units, QByteArray& out) {
    char buf[16];
    char* in = reinterpret_cast<char*>(const_cast<char16_t*>(src));
    size_t inLeft = units * 2;
    char* o = buf;
    size_t oLeft = sizeof buf;
    iconv(conv.cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(conv.cd, &in, &inLeft, &o, &oLeft) == static_cast<size_t>(-1)) return false;
    out.append(buf, static_cast<int>(o - buf));
    return true;
}

}  // namespace

QByteArray toCp932(const QString& text, bool* ok) {
    Converter& conv = encoder();
    std::lock_guard lock(conv.mutex);
    QByteArray out;
    out.reserve(text.size() * 2);
    bool allOk = true;
    const char16_t* data = reinterpret_cast<const char16_t*>(text.utf16());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n;) {
        const char16_t u = data[i];
        if (u < 0x80) {
            out.append(static_cast<char>(u));
            ++i;
            continue;
        }
        size_t units = (QChar::isHighSurrogate(u) && i + 1 < n) ? 2 : 1;
        if (!encodeChars(conv, data + i, units, out)) {
            out.append('?');
            allOk = false;
        }
        i += static_cast<qsizetype>(units);
    }
    if (ok) *ok = allOk;
    return out;
}

QString fromCp932(const QByteArray& bytes) {
    Converter& conv = decoder();
    std::lock_guard lock(conv.mutex);
    QString out;
    out.reserve(bytes.size());
    const char* p = bytes.constData();
    const qsizetype n = bytes.size();
    iconv(conv.cd, nullptr, nullptr, nullptr, nullptr);
    qsizetype i = 0;
    while (i < n) {
        const unsigned char b = static_cast<unsigned char>(p[i]);
        if (b < 0x80) {
            out.append(QChar(b));
            ++i;
            continue;
        }
        // A lead byte takes two bytes; a half-width katakana one.
        const bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
        size_t len = (lead && i + 1 < n) ? 2 : 1;
        char16_t buf[4];
        char* in = const_cast<char*>(p + i);
        size_t inLeft = len;
        char* o = reinterpret_cast<char*>(buf);
        size_t oLeft = sizeof buf;
        if (iconv(conv.cd, &in, &inLeft, &o, &oLeft) == static_cast<size_t>(-1)) {
            iconv(conv.cd, nullptr, nullptr, nullptr, nullptr);
            out.append(QChar(0xFFFD));
            i += 1;
            continue;
        }
        const size_t produced = (sizeof buf - oLeft) / 2;
        for (size_t k = 0; k < produced; ++k) out.append(QChar(buf[k]));
        i += static_cast<qsizetype>(len);
    }
    return out;
}

int cp932Length(const QString& text) {
    return static_cast<int>(toCp932(text).size());
}

bool hasCp932Form(const QString& text) {
    bool ok = true;
    toCp932(text, &ok);
    return ok;
}

bool hasCp932Form(QChar c) {
    return hasCp932Form(QString(c));
}

QString readCp932File(const QString& path, bool* ok) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (ok) *ok = false;
        return {};
    }
    const QByteArray data = f.readAll();
    if (ok) *ok = true;
    return fromCp932(data);
}

QStringList readCp932Lines(const QString& path, bool* ok) {
    const QString text = readCp932File(path, ok);
    if (text.isEmpty()) return {};
    QStringList lines = text.split(QLatin1Char('\n'));
    if (lines.last().isEmpty()) lines.removeLast();
    for (QString& l : lines)
        if (l.endsWith(QLatin1Char('\r'))) l.chop(1);
    return lines;
}

bool writeCp932File(const QString& path, const QString& text, QString* error) {
    return writeFileAtomic(path, toCp932(text), error);
}

bool writeCp932Lines(const QString& path, const QStringList& lines, QString* error) {
    QByteArray data;
    for (const QString& l : lines) {
        data += toCp932(l);
        data += "\r\n";
    }
    return writeFileAtomic(path, data, error);
}

}  // namespace plat
