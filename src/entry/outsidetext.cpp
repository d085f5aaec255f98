#include "entry/outsidetext.h"

#include "platform/cp932.h"

namespace t4 {

QString neutralise_outside_value(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\r' || c == u'\n' || c == u'\t') {
            out += u' ';
        } else if (c.isHighSurrogate() && i + 1 < text.size()) {
            out += u'？';  // outside the Shift_JIS set
            ++i;
        } else if (!plat::hasCp932Form(c)) {
            out += u'？';
        } else {
            out += c;
        }
    }
    out.replace(QStringLiteral("#$"), QStringLiteral("＃＄"));
    out.replace(QStringLiteral("\"!%"), QStringLiteral("”！％"));
    out.replace(QStringLiteral("%&"), QStringLiteral("％＆"));
    out.replace(QStringLiteral("#()"), QStringLiteral("＃（）"));
    return out;
}

}  // namespace t4
