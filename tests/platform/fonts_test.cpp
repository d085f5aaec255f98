/*
 * Checks that the Windows font names used for Japanese text lead to the matching IPA faces, and
 * that a font built from the resolved families draws the same pixels as one built from the name.
 * The IPA fonts have to be installed, and the GUI application must be running before the first
 * QFont is made.
 */
#include "platform/fonts.h"

#include <QGuiApplication>
#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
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
        // QFont keeps the name it was asked for; QFontInfo tells which face was really chosen.
        EXPECT_EQ(QFontInfo(font).family(), face) << name.toStdString();
        // Makes sure that the chosen face holds kanji itself.
        EXPECT_TRUE(QFontMetrics(font).inFont(QChar(u'漢'))) << name.toStdString();
    }
}

TEST(FontSubstitution, ApplicationFontShowsJapanese) {
    const QFont font = QGuiApplication::font();
    EXPECT_EQ(QFontInfo(font).family(), QStringLiteral("IPAPGothic"));
    // Qt gives -1 here for a font sized in pixels, so this also requires a size in points.
    EXPECT_GT(font.pointSize(), 0);
}

// A font named by its families draws what the font named by the page's name draws, glyphs
// that only a fallback face holds included; a name without substitutes stands for itself.
TEST(FontSubstitution, FamiliesOfANameDrawAsTheName) {
    // value(0) yields an empty string for an empty list, so a missing substitution fails the
    // comparison instead of ending the program.
    EXPECT_EQ(plat::fontFamilies(QStringLiteral("ＭＳ Ｐゴシック")).value(0), QStringLiteral("IPAPGothic"));
    EXPECT_EQ(plat::fontFamilies(QStringLiteral("ＭＳ 明朝")).value(0), QStringLiteral("IPAMincho"));
    EXPECT_EQ(plat::fontFamilies(QStringLiteral("DejaVu Sans")), QStringList{QStringLiteral("DejaVu Sans")});
    // Takes the font by value and gives it the same size and weight, so the two pictures can
    // differ only through the choice of faces.
    const auto draw = [](QFont font) {
        font.setPixelSize(24);
        font.setBold(true);
        QImage im(420, 40, QImage::Format_RGB32);
        // A new QImage has undefined pixels; without the fill, equal texts could compare as
        // different.
        im.fill(Qt::white);
        QPainter p(&im);
        p.setFont(font);
        p.drawText(4, 30, QStringLiteral("Ag電子納品ホロウミント₹∯"));
        return im;
    };
    for (const QString& name : {QStringLiteral("ＭＳ 明朝"), QStringLiteral("ＭＳ ゴシック"), QStringLiteral("ＭＳ Ｐゴシック"),
                                QStringLiteral("ＭＳ Ｐ明朝"), QStringLiteral("DejaVu Sans")}) {
        QFont byName;
        byName.setFamilies({name});
        // Compares whole images, so a different fallback face for even one glyph is noticed.
        EXPECT_EQ(draw(plat::familyFont(name)), draw(byName)) << name.toStdString();
    }
}
