#include "platformui/lineedit.h"

#include "platform/fonts.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QProcess>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace {

const char* const kPGothicFile = "/usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf";

// FreeType maps the font files it opens.
bool fileMapped(const char* path) {
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly)) return false;
    return maps.readAll().contains(path);
}

// Puts the application font back when a test ends.
struct KeepApplicationFont {
    const QFont saved = QGuiApplication::font();
    ~KeepApplicationFont() { QApplication::setFont(saved); }
};

QImage drawn(QLineEdit* e, const QString& text) {
    e->setText(text);
    e->resize(60, e->sizeHint().height());
    return e->grab().toImage();
}

}  // namespace

// With the programs' application font (IPAPGothic) and a window in another face, making the
// window's line edits opens no file of the application font; a plain line edit does. Other tests
// of this program draw text, so the check runs in a process of its own.
TEST(LineEdit, LoadsNoFaceOfTheApplicationFont) {
    if (!QFile::exists(QString::fromLatin1(kPGothicFile))) GTEST_SKIP() << kPGothicFile << " is not installed";
    if (!qEnvironmentVariableIsSet("TESSEL_LINEEDIT_FRESH")) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TESSEL_LINEEDIT_FRESH"), QStringLiteral("1"));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=LineEdit.LoadsNoFaceOfTheApplicationFont")});
        ASSERT_TRUE(child.waitForFinished(60000)) << child.errorString().toStdString();
        const QByteArray out = child.readAll();
        EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
        EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.toStdString();
        return;
    }
    const KeepApplicationFont keep;
    plat::installFontSubstitutions();
    ASSERT_FALSE(fileMapped(kPGothicFile));
    QWidget window;
    window.setFont(QFont(QStringLiteral("DejaVu Sans"), 8));
    auto* box = new QWidget(&window);
    QLineEdit* a = plat::newLineEdit(box);
    QLineEdit* b = plat::newLineEdit(box);
    ASSERT_EQ(a->parentWidget(), box);
    ASSERT_EQ(b->parentWidget(), box);
    EXPECT_FALSE(fileMapped(kPGothicFile));
    new QLineEdit(box);
    EXPECT_TRUE(fileMapped(kPGothicFile)) << "a plain line edit lays its text out in the application font";
}

// A line edit made this way has the font, size and pixels of a plain one, and the application
// font is as it was, for windows in the application font, in another face, in a face that is
// not installed, and at a pixel size.
TEST(LineEdit, EndsAsAPlainOne) {
    const KeepApplicationFont keep;
    plat::installFontSubstitutions();
    const QFont app = QGuiApplication::font();
    struct Case {
        const char* name;
        bool setFont;
        QFont font;
    };
    QFont pixels(QStringLiteral("IPAGothic"));
    pixels.setPixelSize(13);
    const Case cases[] = {
        {"application font", false, QFont()},
        {"DejaVu Sans 8", true, QFont(QStringLiteral("DejaVu Sans"), 8)},
        {"Tahoma 8", true, QFont(QStringLiteral("Tahoma"), 8)},
        {"IPAGothic 13 px", true, pixels},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        if (c.setFont) window.setFont(c.font);
        auto* box = new QWidget(&window);
        QLineEdit* ours = plat::newLineEdit(box);
        auto* plain = new QLineEdit(box);
        EXPECT_EQ(QGuiApplication::font(), app);
        EXPECT_EQ(QGuiApplication::font().resolveMask(), app.resolveMask());
        EXPECT_EQ(ours->parentWidget(), box);
        EXPECT_EQ(ours->font(), plain->font());
        EXPECT_EQ(ours->font().resolveMask(), plain->font().resolveMask());
        EXPECT_EQ(ours->sizeHint(), plain->sizeHint());
        EXPECT_EQ(ours->minimumSizeHint(), plain->minimumSizeHint());
        for (const QString& text : {QString(), QStringLiteral("１２"), QStringLiteral("頁 12 ｶﾞｲﾄﾞ")})
            EXPECT_EQ(drawn(ours, text), drawn(plain, text)) << text.toStdString();
    }
}

TEST(LineEdit, WithoutParentIsAWindowOfItsOwn) {
    const std::unique_ptr<QLineEdit> e(plat::newLineEdit(nullptr));
    EXPECT_EQ(e->parentWidget(), nullptr);
    EXPECT_TRUE(e->isWindow());
}
