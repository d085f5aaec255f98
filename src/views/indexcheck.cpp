/*
 * Looks for a reason why an index file can't be opened as a delivery and returns it as a message
 * for the user. The checks run in a fixed order: opening, content, character code, DTD, then the
 * work name. The first one that fails gives the answer, and later ones rely on earlier ones, since
 * the text can be searched only once its encoding is known to be readable.
 */
#include "views/indexcheck.h"

#include "platform/xmlencoding.h"
#include "views/xmlframe.h"
#include "platform/userfile.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringList>

namespace viewer {

QString unreadable_delivery_reason(const QString& indexfile) {
    const QString name = QFileInfo(indexfile).fileName();
    QFile f;
    QString why;
    if (const plat::ReadOpen opened = plat::openForReading(f, indexfile, &why); opened != plat::ReadOpen::opened)
        return QStringLiteral("電子納品のファイル「%1」を開けません。\r%2")
            .arg(indexfile, opened == plat::ReadOpen::missing ? QStringLiteral("ファイルがありません") : why);
    const QByteArray head = f.read(64 * 1024);
    // White space alone counts as empty, though the message gives the real size: three line feeds
    // are reported as 3 bytes.
    if (head.trimmed().isEmpty())
        return QStringLiteral("電子納品のファイル「%1」は空です（%2バイト）。\r書き込みが途中で終わったメディアかもしれません。")
            .arg(indexfile)
            .arg(f.size());
    // The readers take Shift_JIS, UTF-8, UTF-16 and what else the system converts.
    static const QRegularExpression declared(QStringLiteral("<\\?xml[^>]*encoding\\s*=\\s*[\"']([^\"']+)[\"']"),
                                             QRegularExpression::CaseInsensitiveOption);
    // Latin-1 maps each byte to one character, so the declaration can be searched before the
    // encoding is known.
    const QString ascii = QString::fromLatin1(head.left(1024));
    // With a byte-order mark (UTF-8, UTF-16 little or big endian) the declared name is not
    // checked.
    const bool marked = head.startsWith("\xEF\xBB\xBF") || head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF");
    if (const auto m = declared.match(ascii); m.hasMatch() && !marked) {
        const QString enc = m.captured(1).trimmed();
        // Brings spellings together: "Shift_JIS" becomes "shiftjis" and "x-sjis" becomes "xsjis".
        // Names outside the list pass if Qt has a decoder for them.
        const QString bare = enc.toLower().remove(QLatin1Char('-')).remove(QLatin1Char('_'));
        static const QStringList known{QStringLiteral("utf8"),      QStringLiteral("utf16"),     QStringLiteral("shiftjis"),
                                       QStringLiteral("sjis"),      QStringLiteral("xsjis"),     QStringLiteral("windows31j"),
                                       QStringLiteral("cp932"),     QStringLiteral("mskanji")};
        if (!known.contains(bare) && !QStringDecoder(enc.toLatin1().constData()).isValid())
            return QStringLiteral("電子納品のファイル「%1」の文字コード（%2）はこのビューワでは読めません。\r"
                                  "Shift_JIS、UTF-8またはUTF-16で書かれた電子納品をお選びください。")
                .arg(indexfile, enc);
    }
    const QString text = plat::decodeXmlBytes(head);
    // Refused as the index readers refuse it, in their words: no accepted DTD name in the text.
    if (const QString dtd = doctype_dtd(QStringView(text).left(4096)); !dtd.isEmpty()) {
        const xmlreaderspec c = spec_index_c(), d = spec_index_d();
        bool ok = false;
        // A DTD name of either family will do.
        for (const QString& k : c.accepted_dtds + d.accepted_dtds) ok = ok || text.contains(k);
        if (!ok) {
            const bool older = text.contains(c.older_dtd) || text.contains(d.older_dtd);
            return dtd_refusal(c, older, indexfile, dtd);
        }
    }
    // One of the two names is enough; only a text with neither is refused.
    if (!text.contains(QStringLiteral("<工事名称>")) && !text.contains(QStringLiteral("<業務名称>")))
        return QStringLiteral("電子納品のファイル「%1」に工事名称も業務名称もありません。\r"
                              "%2は電子納品のINDEXファイルではないか、壊れています。")
            .arg(indexfile, name);
    return QString();
}

}  // namespace viewer
