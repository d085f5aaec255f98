#include "platform/fonts.h"

#include <QFont>
#include <QGuiApplication>

namespace plat {

void installFontSubstitutions() {
    const QStringList mincho{QStringLiteral("IPAMincho"), QStringLiteral("IPA明朝")};
    const QStringList gothic{QStringLiteral("IPAGothic"), QStringLiteral("IPAゴシック")};
    const QStringList pgothic{QStringLiteral("IPAPGothic"), QStringLiteral("IPAPゴシック"),
                              QStringLiteral("IPAGothic")};
    const QStringList pmincho{QStringLiteral("IPAPMincho"), QStringLiteral("IPAP明朝"),
                              QStringLiteral("IPAMincho")};
    QFont::insertSubstitutions(QStringLiteral("ＭＳ 明朝"), mincho);
    QFont::insertSubstitutions(QStringLiteral("MS Mincho"), mincho);
    QFont::insertSubstitutions(QStringLiteral("ＭＳ Ｐ明朝"), pmincho);
    QFont::insertSubstitutions(QStringLiteral("ＭＳ ゴシック"), gothic);
    QFont::insertSubstitutions(QStringLiteral("MS Gothic"), gothic);
    QFont::insertSubstitutions(QStringLiteral("ＭＳ Ｐゴシック"), pgothic);
    QFont::insertSubstitutions(QStringLiteral("MS PGothic"), pgothic);
    QFont::insertSubstitutions(QStringLiteral("MS UI Gothic"), pgothic);
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        QFont f(QStringLiteral("IPAPGothic"));
        f.setFamilies({QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic")});
        f.setPointSize(QGuiApplication::font().pointSize() > 0 ? QGuiApplication::font().pointSize() : 9);
        QGuiApplication::setFont(f);
    }
}

}  // namespace plat
