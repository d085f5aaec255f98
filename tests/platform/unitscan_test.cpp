#include "platform/unitscan.h"

#include <QString>
#include <gtest/gtest.h>

using plat::indexOfAny;

// Each of the four units is found wherever it stands, from every starting place, in texts of
// every length around the block size; units that differ only in their high byte are not.
TEST(UnitScan, FindsTheFirstWantedUnitFromEveryPlace) {
    const char16_t wanted[] = {u'\r', u'\n', u'%', u'"'};
    const auto find = [&](const QString& t, qsizetype from) {
        return indexOfAny(t, from, wanted[0], wanted[1], wanted[2], wanted[3]);
    };
    for (int size = 0; size <= 33; ++size) {
        QString clean;
        for (int i = 0; i < size; ++i) clean += QChar(i % 2 ? u'漢' : char16_t(0x0100 + u'%'));
        EXPECT_EQ(find(clean, 0), -1) << size;
        for (int at = 0; at < size; ++at)
            for (char16_t w : wanted) {
                QString text = clean;
                text[at] = QChar(w);
                text[size - 1] = QChar(wanted[3]);  // a second one at the end
                for (int from = 0; from <= size; ++from) {
                    const qsizetype expected = from <= at ? at : from <= size - 1 ? size - 1 : -1;
                    ASSERT_EQ(find(text, from), expected) << size << " " << at << " " << from;
                }
                ASSERT_TRUE(plat::holdsAnyOf(text, wanted[0], wanted[1], wanted[2], wanted[3]));
                ASSERT_FALSE(plat::holdsAnyOf(text, u'x', u'y', u'z', u'x')) << size << " " << at;
            }
    }
}

// The Latin-1 prefix test answers as QStringView::startsWith, units above 0xFF included.
TEST(UnitScan, StartsWithLatin1AsQt) {
    const struct {
        QString text;
        const char* prefix;
    } cases[] = {
        {"pathh/a.jpg", "pathh/"}, {"pathh", "pathh/"}, {"pathh\\a", "pathh/"}, {"", "pathh"}, {"", ""},
        {"x", ""}, {"Pathh/a", "pathh/"}, {QString(QChar(u'\u0170')) + "athh", "pathh"},
        {QStringLiteral("pathh写真"), "pathh"}, {"/pathh/a", "pathh"}, {QString::fromLatin1("\xe9t\xe9"), "\xe9t"},
    };
    for (const auto& c : cases) {
        const QLatin1StringView prefix(c.prefix);
        EXPECT_EQ(plat::startsWithLatin1(c.text, prefix), QStringView(c.text).startsWith(prefix))
            << c.text.toStdString() << " " << c.prefix;
    }
}

// Texts of every length around the block size holding the needle (or only its first unit, or a
// unit equal in its low byte) at every place: the same answers as QStringView's searches, for the
// needle, its first unit and (from the end) its first unit.
TEST(UnitScan, TextAndLastUnitFoundAsQtFindsThem) {
    const QString needles[] = {QStringLiteral("%#"), QStringLiteral("blank.jpg"), QStringLiteral("/")};
    for (const QString& needle : needles) {
        const std::u16string_view nv(reinterpret_cast<const char16_t*>(needle.utf16()), size_t(needle.size()));
        for (int size = 0; size <= 33; ++size) {
            for (int at = -1; at < size; ++at) {
                for (const QString& piece : {needle, needle.left(1), QString(QChar(char16_t(needle[0].unicode() + 0x100)))}) {
                    QString text(size, QChar(u'写'));
                    if (at >= 0) text.replace(at, std::min<qsizetype>(piece.size(), size - at), piece.left(size - at));
                    for (int from = 0; from <= size; ++from) {
                        ASSERT_EQ(plat::indexOfText(text, from, nv), QStringView(text).indexOf(needle, from))
                            << text.toStdString() << " " << from;
                        ASSERT_EQ(plat::indexOfUnit(text, from, nv.front()), QStringView(text).indexOf(needle[0], from))
                            << text.toStdString() << " " << from;
                    }
                    QString twice = text;
                    if (at > 0) twice[at / 2] = needle[0];  // an earlier one in the same block
                    for (const QString& t : {text, twice}) {
                        ASSERT_EQ(plat::lastIndexOfUnit(t, nv.front()), QStringView(t).lastIndexOf(needle[0]))
                            << t.toStdString();
                        ASSERT_EQ(plat::indexOfUnit(t, 0, nv.front()), QStringView(t).indexOf(needle[0]))
                            << t.toStdString();
                    }
                }
            }
        }
    }
}
