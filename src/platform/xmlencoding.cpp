#include "platform/xmlencoding.h"

#include "platform/cp932.h"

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

// Well-formed UTF-8: lead bytes followed by their continuation bytes, no overlong two-byte forms.
bool valid_utf8(const QByteArray& bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        const unsigned char c = p[i];
        int more = 0;
        if (c < 0x80) more = 0;
        else if (c >= 0xC2 && c <= 0xDF) more = 1;
        else if (c >= 0xE0 && c <= 0xEF) more = 2;
        else if (c >= 0xF0 && c <= 0xF4) more = 3;
        else return false;
        if (i + more >= n && more > 0) return false;
        for (int k = 1; k <= more; ++k)
            if ((p[i + k] & 0xC0) != 0x80) return false;
        i += more + 1;
    }
    return true;
}

}  // namespace

QString decodeXmlBytes(const QByteArray& bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF")) return decode_with(QStringConverter::Utf8, bytes);
    if (bytes.startsWith("\xFF\xFE")) return decode_with(QStringConverter::Utf16LE, bytes);
    if (bytes.startsWith("\xFE\xFF")) return decode_with(QStringConverter::Utf16BE, bytes);
    // UTF-16 without a mark: "<?" with a zero byte beside each character.
    if (bytes.startsWith(QByteArrayLiteral("<\0?\0"))) return decode_with(QStringConverter::Utf16LE, bytes);
    if (bytes.startsWith(QByteArrayLiteral("\0<\0?"))) return decode_with(QStringConverter::Utf16BE, bytes);

    // The declaration is ASCII in every encoding read here.
    static const QRegularExpression declared(QStringLiteral("^\\s*<\\?xml[^>]*?encoding\\s*=\\s*[\"']([A-Za-z0-9._:-]+)[\"']"));
    const qsizetype end = bytes.indexOf("?>");
    const QString head = QString::fromLatin1(bytes.left(end < 0 ? 200 : std::min<qsizetype>(end + 2, 400)));
    const QRegularExpressionMatch m = declared.match(head);
    if (!m.hasMatch()) return valid_utf8(bytes) ? decode_with(QStringConverter::Utf8, bytes) : fromCp932(bytes);
    const QString name = m.captured(1).toLower().remove(QLatin1Char('-')).remove(QLatin1Char('_'));
    if (name == QLatin1String("utf8")) return decode_with(QStringConverter::Utf8, bytes);
    if (name == QLatin1String("utf16")) return decode_with(QStringConverter::Utf16, bytes);
    if (name == QLatin1String("shiftjis") || name == QLatin1String("sjis") || name == QLatin1String("xsjis") ||
        name == QLatin1String("windows31j") || name == QLatin1String("cp932") || name == QLatin1String("mskanji"))
        return fromCp932(bytes);
    // Another encoding the system can convert (EUC-JP and the like); else the delivery default.
    QStringDecoder other(m.captured(1).toLatin1().constData());
    if (other.isValid()) return other(bytes);
    return fromCp932(bytes);
}

}  // namespace plat
