#include "platform/fonts.h"

#include <QGuiApplication>
#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <gtest/gtest.h>

// The test main installs the substitutions when it starts the application.
TEST(FontSubstitution, MsFontsResolveToTheMatchingIpaFaces) {
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("ＭＳ 明朝"), QStringLiteral("IPAMincho")},
        {QStringLiteral("ＭＳ ゴシック"), QStringLiteral("IPAGothic")},
        {QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic")},
        {QStringLiteral("ＭＳ Ｐ明朝"), QStringLiteral("IPAPMincho")},
        {QStringLiteral("MS Gothic"), QStringLiteral("IPAGothic")},
        {QStringLiteral("MS UI Gothic"), QStringLiteral("IPAPGothic")},
    };
    for (const auto& [name, face] : cases) {
        const QFont font(name, 12);
        EXPECT_EQ(QFontInfo(font).family(), face) << name.toStdString();
        EXPECT_TRUE(QFontMetrics(font).inFont(QChar(u'漢'))) << name.toStdString();
    }
}

TEST(FontSubstitution, ApplicationFontShowsJapanese) {
    const QFont font = QGuiApplication::font();
    EXPECT_EQ(QFontInfo(font).family(), QStringLiteral("IPAPGothic"));
    EXPECT_GT(font.pointSize(), 0);
}
