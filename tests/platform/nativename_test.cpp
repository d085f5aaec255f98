/*
 * Checks that NativeName yields the same bytes as QFile::encodeName, taking Qt's result as the
 * reference so that no expected bytes are written by hand. Fixed names cover chosen borders, and
 * random ones range over the rest.
 */
#include "platform/nativename.h"

#include <QFile>
#include <QRandomGenerator>
#include <gtest/gtest.h>

#include <cstring>

using plat::NativeName;

namespace {
void expectSameBytes(const QString& path) {
    const QByteArray want = QFile::encodeName(path);
    EXPECT_STREQ(NativeName(path).c_str(), want.constData()) << path.toStdString();
}
}  // namespace

TEST(NativeName, SameBytesAsQt) {
    QString lone = QStringLiteral("/写真/a");
    // Index 3 puts the high surrogate between 真 and the slash, where it has no low partner.
    lone.insert(3, QChar(0xD800));
    QString pair = QStringLiteral("/x/");
    pair += QChar(0xD842);
    pair += QChar(0xDFB7);  // 𠮷
    QString reversed = QStringLiteral("/x/");
    reversed += QChar(0xDC00);
    reversed += QChar(0xD800);
    const QString cases[] = {
        QString(), QStringLiteral(""), QStringLiteral("/tmp/IMG_00001.JPG"),
        QStringLiteral("/home/現場/工事写真/ＤＳＣ０１.jpg"), QStringLiteral("/é/ß/Ω/\u07FF/\u0800/\uFFFF"),
        QStringLiteral("/a/\u0080\u00FF"), lone, pair, reversed,
        QString(1023, QLatin1Char('a')), QString(1024, QLatin1Char('b')), QString(340, QChar(0x5199)),
        QString(341, QChar(0x5199)), QString(600, QChar(0x5199)),
    };
    // In UTF-8 the long names come to 1023, 1024, 1020, 1023 and 1800 bytes.
    for (const QString& path : cases) expectSameBytes(path);
}

// Random units over the whole range, surrogates included, in names of every length up to past
// the buffer.
TEST(NativeName, SameBytesAsQtOnRandomNames) {
    QRandomGenerator rng(48);
    for (int i = 0; i < 3000; ++i) {
        QString path;
        const int n = int(rng.bounded(i < 2500 ? 40 : 1200));
        for (int k = 0; k < n; ++k) {
            const quint32 kind = rng.bounded(8);
            // Starts at 1 because EXPECT_STREQ stops at the first NUL and would not compare what
            // follows. The first three ranges take one, two and three UTF-8 bytes.
            const char16_t u = kind < 3   ? char16_t(1 + rng.bounded(0x7F))
                               : kind < 5 ? char16_t(0x80 + rng.bounded(0x780))
                               : kind < 7 ? char16_t(0x800 + rng.bounded(0xF800))
                                          : char16_t(0xD800 + rng.bounded(0x800));
            path += QChar(u);
        }
        expectSameBytes(path);
    }
}
