#include "guide/splash.h"

#include "common/settingsfile.h"
#include "platform/inifile.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QFile>

namespace {

// A program folder holding the shipped seasonal pages.
QString programFolder() { return testsupport::sourceDir() + QStringLiteral("/data/tessel4"); }

QSet<QRgb> colours(const QImage& im, const QRect& r) {
    QSet<QRgb> out;
    for (int y = r.top(); y <= r.bottom(); y += 2)
        for (int x = r.left(); x <= r.right(); x += 2) out.insert(im.pixel(x, y));
    return out;
}

TEST(Splash, ClosesAfterSixtyOneTicksAndStoresTheAngle) {
    testsupport::TempDir dir;
    const QString ini = dir.file("tessel4.ini");
    t4::write_setting_file(ini, "sprashform", "角度", "7.25");
    QStringList log;
    guide::TsprashForm form({programFolder(), ini, [&](const QString& s) { log << s; }, QDate(2026, 2, 15)});
    ASSERT_TRUE(form.FormShow()) << log.join('\n').toStdString();
    EXPECT_EQ(form.scene.style.season, tp::Season::Winter);
    EXPECT_GE(form.scene.scale, 0.5);
    EXPECT_LE(form.scene.scale, 1.09);
    EXPECT_EQ(form.scene.degrees, 7.25);
    form.Timer1Timer();
    EXPECT_EQ(form.scene.degrees, 6.75);
    for (int i = 2; i <= 60; ++i) form.Timer1Timer();
    EXPECT_EQ(form.result(), 0);
    form.Timer1Timer();
    EXPECT_EQ(form.result(), int(QDialog::Accepted));
    EXPECT_EQ(form.myellaplsetime, 3050);
    // Down to 0.25, up from 0.75 to 20, back from 19.25: 61 steps end at 15.75.
    EXPECT_EQ(plat::iniRead(ini, "sprashform", "角度", ""), QStringLiteral("15.75"));
    EXPECT_TRUE(log.isEmpty()) << log.join('\n').toStdString();
}

TEST(Splash, GrabShowsThePageInsideTheBevel) {
    guide::TsprashForm form({programFolder(), QString(), {}, QDate(2026, 5, 3)});
    ASSERT_TRUE(form.FormShow());
    for (int i = 0; i < 3; ++i) form.Timer1Timer();
    form.show();
    const QImage shot = form.grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shot.size(), QSize(530, 376));
    const int b = form.scene.b;
    EXPECT_EQ(b, 4);
    EXPECT_EQ(shot.pixel(1, 1), qRgb(0xAA, 0xFF, 0xAA));        // light bevel, spring
    EXPECT_EQ(shot.pixel(528, 374), qRgb(0x00, 0x88, 0x00));    // dark bevel
    EXPECT_EQ(shot.pixel(20, 376 - b), qRgb(0x00, 0xAA, 0x00));  // the swinging corner keeps the frame (pen)
    EXPECT_GT(colours(shot, QRect(b + 2, b + 2, 530 - 2 * b - 4, 376 - 2 * b - 4)).size(), 20);
    const QString out = QString::fromUtf8(qgetenv("TPAGE_RENDER_DIR"));
    if (!out.isEmpty()) shot.save(out + "/splashgrab.png");
    form.done(QDialog::Accepted);
}

// Over a text box of the page without a pointer the cursor is the four-way move cursor.
TEST(Splash, CursorOverATextBoxWithoutPointer) {
    guide::TsprashForm form({programFolder(), QString(), {}, QDate(2026, 5, 3)});
    ASSERT_TRUE(form.FormShow());
    tp::Tagyoumoji box;
    box.x1mm = form.scene.view.pagewidthmm * 0.4;
    box.x2mm = form.scene.view.pagewidthmm * 0.6;
    box.y1mm = form.scene.view.pageheightmm * 0.4;
    box.y2mm = form.scene.view.pageheightmm * 0.6;
    box.active = true;
    form.scene.view.tagyoumojis = {box};
    auto moveTo = [&](QPoint at) {
        QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(form.mapToGlobal(at)), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&form, &move);
        return form.cursor().shape();
    };
    EXPECT_EQ(moveTo(QPoint(265, 188)), Qt::SizeAllCursor);
    EXPECT_EQ(moveTo(QPoint(20, 20)), Qt::ArrowCursor);
    form.scene.view.tagyoumojis[0].pointerxmm = 5;  // a callout
    EXPECT_EQ(moveTo(QPoint(265, 188)), Qt::ArrowCursor);
    form.done(QDialog::Accepted);
}

TEST(Splash, MissingPageLetsStartUpGoOn) {
    testsupport::TempDir dir;
    QStringList log;
    guide::TsprashForm form({dir.path(), QString(), [&](const QString& s) { log << s; }, QDate(2026, 7, 1)});
    EXPECT_FALSE(form.FormShow());
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].contains("k-k-k-sprash_natu.tpage")) << log[0].toStdString();
    guide::show_splash(nullptr, {dir.path(), QString(), [&](const QString& s) { log << s; }, QDate(2026, 7, 1)});  // returns at once
    EXPECT_EQ(log.size(), 2);
}

}  // namespace
