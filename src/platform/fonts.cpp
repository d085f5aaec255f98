#include "platform/fonts.h"

#include <QFont>
#include <QGuiApplication>

#include <utility>
#include <vector>

namespace plat {

namespace {

// The page fonts' names and the faces that stand for them here, in order of preference.
const std::vector<std::pair<QString, QStringList>>& substitutions() {
    static const std::vector<std::pair<QString, QStringList>> table = [] {
        const QStringList mincho{QStringLiteral("IPAMincho"), QStringLiteral("IPA明朝")};
        const QStringList gothic{QStringLiteral("IPAGothic"), QStringLiteral("IPAゴシック")};
        const QStringList pgothic{QStringLiteral("IPAPGothic"), QStringLiteral("IPAPゴシック"),
                                  QStringLiteral("IPAGothic")};
        const QStringList pmincho{QStringLiteral("IPAPMincho"), QStringLiteral("IPAP明朝"),
                                  QStringLiteral("IPAMincho")};
        return std::vector<std::pair<QString, QStringList>>{
            {QStringLiteral("ＭＳ 明朝"), mincho},     {QStringLiteral("MS Mincho"), mincho},
            {QStringLiteral("ＭＳ Ｐ明朝"), pmincho},  {QStringLiteral("ＭＳ ゴシック"), gothic},
            {QStringLiteral("MS Gothic"), gothic},     {QStringLiteral("ＭＳ Ｐゴシック"), pgothic},
            {QStringLiteral("MS PGothic"), pgothic},   {QStringLiteral("MS UI Gothic"), pgothic}};
    }();
    return table;
}

}  // namespace

void installFontSubstitutions() {
    for (const auto& [name, faces] : substitutions()) QFont::insertSubstitutions(name, faces);
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        QFont f(QStringLiteral("IPAPGothic"));
        f.setFamilies({QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic")});
        f.setPointSize(QGuiApplication::font().pointSize() > 0 ? QGuiApplication::font().pointSize() : 9);
        QGuiApplication::setFont(f);
    }
}

QStringList fontFamilies(const QString& name) {
    for (const auto& [page, faces] : substitutions())
        if (page.compare(name, Qt::CaseInsensitive) == 0) return faces;
    return {name};
}

QFont familyFont(const QString& name) {
    QFont f;
    f.setFamilies(fontFamilies(name));
    return f;
}

}  // namespace plat
