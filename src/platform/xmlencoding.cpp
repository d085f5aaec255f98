#include "platform/xmlencoding.h"

#include "platform/cp932.h"
#include "platform/errorchain.h"
#include "platform/userfile.h"

#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>

namespace plat {

namespace {

QString decode_with(QStringConverter::Encoding e, const QByteArray& bytes) {
    QStringDecoder dec(e);
    QString text = dec(bytes);
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    return text;
}

// Checks UTF-8 a piece at a time: lead bytes followed by their continuation bytes, no overlong
// two-byte forms. A sequence cut at the end of a piece is checked with the next one.
class Utf8Check {
public:
    bool add(QByteArrayView piece) {
        for (const char ch : piece) {
            if (!ok_) return false;
            const auto c = static_cast<unsigned char>(ch);
            if (more_ > 0) {
                ok_ = (c & 0xC0) == 0x80;
                --more_;
                continue;
            }
            if (c < 0x80) more_ = 0;
            else if (c >= 0xC2 && c <= 0xDF) more_ = 1;
            else if (c >= 0xE0 && c <= 0xEF) more_ = 2;
            else if (c >= 0xF0 && c <= 0xF4) more_ = 3;
            else ok_ = false;
        }
        return ok_;
    }
    bool valid() const { return ok_ && more_ == 0; }

private:
    bool ok_ = true;
    int more_ = 0;
};

bool valid_utf8(QByteArrayView bytes) {
    Utf8Check check;
    check.add(bytes);
    return check.valid();
}

// How a file is decoded, from its first bytes. `declEnd` is where the whole file's first "?>"
// lies, or -1.
struct Choice {
    enum Kind { Converter, Cp932, Named, Undeclared } kind;
    QStringConverter::Encoding encoding = QStringConverter::Utf8;
    QByteArray name;
};

Choice choose(QByteArrayView bytes, qsizetype declEnd) {
    if (bytes.startsWith("\xEF\xBB\xBF")) return {Choice::Converter, QStringConverter::Utf8, {}};
    if (bytes.startsWith("\xFF\xFE")) return {Choice::Converter, QStringConverter::Utf16LE, {}};
    if (bytes.startsWith("\xFE\xFF")) return {Choice::Converter, QStringConverter::Utf16BE, {}};
    // UTF-16 without a mark: "<?" with a zero byte beside each character.
    if (bytes.startsWith(QByteArrayView("<\0?\0", 4))) return {Choice::Converter, QStringConverter::Utf16LE, {}};
    if (bytes.startsWith(QByteArrayView("\0<\0?", 4))) return {Choice::Converter, QStringConverter::Utf16BE, {}};

    // The declaration is ASCII in every encoding read here.
    static const QRegularExpression declared(QStringLiteral("^\\s*<\\?xml[^>]*?encoding\\s*=\\s*[\"']([A-Za-z0-9._:-]+)[\"']"));
    const QString head = QString::fromLatin1(bytes.first(std::min<qsizetype>(bytes.size(), declEnd < 0 ? 200 : std::min<qsizetype>(declEnd + 2, 400))));
    const QRegularExpressionMatch m = declared.match(head);
    if (!m.hasMatch()) return {Choice::Undeclared, QStringConverter::Utf8, {}};
    const QString name = m.captured(1).toLower().remove(QLatin1Char('-')).remove(QLatin1Char('_'));
    if (name == QLatin1String("utf8")) return {Choice::Converter, QStringConverter::Utf8, {}};
    if (name == QLatin1String("utf16")) return {Choice::Converter, QStringConverter::Utf16, {}};
    if (name == QLatin1String("shiftjis") || name == QLatin1String("sjis") || name == QLatin1String("xsjis") ||
        name == QLatin1String("windows31j") || name == QLatin1String("cp932") || name == QLatin1String("mskanji"))
        return {Choice::Cp932, QStringConverter::Utf8, {}};
    // Another encoding the system can convert (EUC-JP and the like); else the delivery default.
    const QByteArray other = m.captured(1).toLatin1();
    if (QStringDecoder(other.constData()).isValid()) return {Choice::Named, QStringConverter::Utf8, other};
    return {Choice::Cp932, QStringConverter::Utf8, {}};
}

}  // namespace

QString decodeXmlBytes(const QByteArray& bytes) {
    const Choice c = choose(bytes, bytes.indexOf("?>"));
    switch (c.kind) {
    case Choice::Converter: return decode_with(c.encoding, bytes);
    case Choice::Named: return QStringDecoder(c.name.constData())(bytes);
    case Choice::Undeclared: return valid_utf8(bytes) ? decode_with(QStringConverter::Utf8, bytes) : fromCp932(bytes);
    case Choice::Cp932: break;
    }
    return fromCp932(bytes);
}

XmlTextReader::XmlTextReader(const QString& path, qsizetype blockBytes) : file_(path), block_(std::max<qsizetype>(blockBytes, 1)) {}

bool XmlTextReader::open() {
    if (const ReadOpen opened = openForReading(file_, file_.fileName(), &refused_); opened != ReadOpen::opened) {
        if (opened == ReadOpen::missing) refused_ = QStringLiteral("ファイルがありません");
        return false;
    }
    // The encoding is chosen from the first bytes, read whole here and handed out block by block.
    bytes_ = file_.read(std::max<qsizetype>(block_, kBlockBytes));
    const bool whole = file_.atEnd();
    qsizetype declEnd = bytes_.indexOf("?>");
    const auto scanRest = [&](auto&& look) {
        QByteArray piece;
        for (char last = bytes_.back(); !(piece = file_.read(kBlockBytes)).isEmpty(); last = piece.back())
            if (look(last, piece)) break;
        file_.seek(bytes_.size());
    };
    if (declEnd < 0 && !whole)
        scanRest([&](char last, const QByteArray& piece) {
            if ((last == '?' && piece.startsWith('>')) || piece.contains("?>")) declEnd = bytes_.size();
            return declEnd >= 0;
        });
    Choice c = choose(bytes_, declEnd);
    if (c.kind == Choice::Undeclared) {
        Utf8Check check;
        check.add(bytes_);
        if (!whole) scanRest([&](char, const QByteArray& piece) { return !check.add(piece); });
        c = check.valid() ? Choice{Choice::Converter, QStringConverter::Utf8, {}} : Choice{Choice::Cp932, QStringConverter::Utf8, {}};
    }
    if (c.kind == Choice::Converter) {
        kind_ = Kind::Converter;
        halves_ = c.encoding != QStringConverter::Utf8;
        decoder_.emplace(c.encoding);
    } else if (c.kind == Choice::Named) {
        kind_ = Kind::Named;
        decoder_.emplace(c.name.constData());
    }
    return true;
}

QByteArrayView XmlTextReader::nextBytes() {
    if (pos_ >= bytes_.size()) {
        bytes_.resize(block_);
        const qint64 n = file_.read(bytes_.data(), block_);
        if (n < 0) plat::fail(file_.errorString() + QStringLiteral(": ") + file_.fileName());
        bytes_.resize(n);
        pos_ = 0;
    }
    const QByteArrayView piece = QByteArrayView(bytes_).sliced(pos_, std::min(block_, bytes_.size() - pos_));
    pos_ += piece.size();
    return piece;
}

void XmlTextReader::decode(QByteArrayView bytes, QString& out, bool last) {
    // Bytes are decoded in runs that end where no character is cut, so that each run decodes as
    // it does inside the whole file, bad bytes included: after a line end (never part of a CP932
    // or UTF-8 character) or, in UTF-16, after a whole code unit. The rest waits for the next
    // bytes. A decoder of another encoding keeps its own state between runs.
    qsizetype cut = bytes.size();
    if (!last && kind_ != Kind::Named)
        cut = halves_ ? ((restBytes_.size() + bytes.size()) & ~qsizetype(1)) - restBytes_.size()
                      : bytes.lastIndexOf('\n') + 1;
    if (cut <= 0 && !last) {
        restBytes_.append(bytes);
        return;
    }
    QByteArrayView run = bytes.first(cut);
    if (!restBytes_.isEmpty()) {
        restBytes_.append(run);
        run = restBytes_;
    }
    const qsizetype at = out.size();
    if (kind_ == Kind::Cp932) {
        out.resize(at + run.size());
        char16_t* first = reinterpret_cast<char16_t*>(out.data()) + at;
        out.truncate(decodeCp932(run, first, nullptr) - reinterpret_cast<char16_t*>(out.data()));
    } else {
        out.resize(at + decoder_->requiredSpace(run.size()));
        const QChar* end = decoder_->appendToBuffer(out.data() + at, run);
        out.truncate(end - out.constData());
        if (kind_ == Kind::Converter && !started_ && out.startsWith(QChar(0xFEFF))) out.remove(0, 1);
    }
    restBytes_ = bytes.sliced(cut).toByteArray();
    started_ = started_ || !out.isEmpty();
}

bool XmlTextReader::next(QString& text) {
    text.resize(0);
    text.append(rest_);
    rest_.resize(0);
    for (;;) {
        if (done_) return !text.isEmpty();
        const QByteArrayView bytes = nextBytes();
        const bool last = bytes.isEmpty();
        const qsizetype searched = text.size();
        decode(bytes, text, last);
        if (last) {
            done_ = true;
            continue;
        }
        const qsizetype lf = QStringView(text).sliced(searched).lastIndexOf(u'\n');
        if (lf < 0) continue;
        rest_.append(QStringView(text).sliced(searched + lf + 1));
        text.truncate(searched + lf + 1);
        return true;
    }
}

}  // namespace plat
