#include "platform/cp932.h"

#include "platform/atomicfile.h"

#include <QFile>
#include <cerrno>
#include <cstring>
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

// Output buffers seen as bytes: encoded text in a QByteArray, decoded text straight in a QString.
struct ByteOut {
    QByteArray& a;
    char* data() { return a.data(); }
    size_t bytes() const { return static_cast<size_t>(a.size()); }
    void resizeBytes(size_t n) { a.resize(static_cast<qsizetype>(n)); }
};
struct Utf16Out {
    QString& s;
    char* data() { return reinterpret_cast<char*>(s.data()); }
    size_t bytes() const { return static_cast<size_t>(s.size()) * 2; }
    void resizeBytes(size_t n) { s.resize(static_cast<qsizetype>((n + 1) / 2)); }
};

// Runs the converter over the whole input. At a sequence it cannot convert, onBad appends a
// replacement and returns how many input bytes to skip; conversion then goes on.
template <class Out, class OnBad>
void convertAll(Converter& conv, const char* src, size_t len, Out out, OnBad onBad) {
    iconv(conv.cd, nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(src);
    size_t inLeft = len;
    out.resizeBytes(len * 2 + 16);
    size_t produced = 0;
    while (inLeft > 0) {
        char* o = out.data() + produced;
        size_t oLeft = out.bytes() - produced;
        const size_t r = iconv(conv.cd, &in, &inLeft, &o, &oLeft);
        produced = static_cast<size_t>(o - out.data());
        if (r != static_cast<size_t>(-1)) break;
        if (errno == E2BIG) {
            out.resizeBytes(out.bytes() * 2);
            continue;
        }
        // EILSEQ or EINVAL (a truncated sequence at the end): replace and skip.
        QByteArray rep;
        const size_t skip = onBad(in, inLeft, rep);
        iconv(conv.cd, nullptr, nullptr, nullptr, nullptr);
        if (produced + static_cast<size_t>(rep.size()) + 16 > out.bytes())
            out.resizeBytes(out.bytes() * 2 + static_cast<size_t>(rep.size()));
        memcpy(out.data() + produced, rep.constData(), static_cast<size_t>(rep.size()));
        produced += static_cast<size_t>(rep.size());
        in += skip;
        inLeft -= skip;
    }
    out.resizeBytes(produced);
}

}  // namespace

QByteArray toCp932(const QString& text, bool* ok) {
    bool allOk = true;
    QByteArray out;
    if (!text.isEmpty()) {
        Converter& conv = encoder();
        std::lock_guard lock(conv.mutex);
        convertAll(conv, reinterpret_cast<const char*>(text.utf16()), static_cast<size_t>(text.size()) * 2, ByteOut{out},
                   [&](const char* at, size_t left, QByteArray& rep) -> size_t {
                       allOk = false;
                       rep = "?";
                       // Skip one character: a surrogate pair counts as one.
                       if (left >= 4) {
                           const char16_t u = static_cast<char16_t>(static_cast<unsigned char>(at[0]) |
                                                                    (static_cast<unsigned char>(at[1]) << 8));
                           if (QChar::isHighSurrogate(u)) return 4;
                       }
                       return left >= 2 ? 2 : left;
                   });
    }
    if (ok) *ok = allOk;
    return out;
}

QString fromCp932(const QByteArray& bytes) {
    if (bytes.isEmpty()) return QString();
    Converter& conv = decoder();
    std::lock_guard lock(conv.mutex);
    QString out;
    const QByteArray replacement("\xFD\xFF", 2);  // U+FFFD in UTF-16LE
    convertAll(conv, bytes.constData(), static_cast<size_t>(bytes.size()), Utf16Out{out},
               [&](const char*, size_t left, QByteArray& rep) -> size_t {
                   rep = replacement;
                   return left >= 1 ? 1 : 0;
               });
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
