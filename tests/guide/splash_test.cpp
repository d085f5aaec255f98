#include "guide/splash.h"

#include "common/settingsfile.h"
#include "platform/errorchain.h"
#include "platform/inifile.h"
#include "scripteddialogs.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QFile>
#include <QTimer>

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
    testsupport::ScriptedDialogs boxes;
    guide::TsprashForm form({programFolder(), ini, [&](const QString& s) { log << s; }, QDate(2026, 2, 15)}, boxes);
    ASSERT_NO_THROW(form.FormShow()) << log.join('\n').toStdString();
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
    EXPECT_TRUE(boxes.plains.isEmpty()) << boxes.plains.join('\n').toStdString();
}

TEST(Splash, GrabShowsThePageInsideTheBevel) {
    testsupport::ScriptedDialogs boxes;
    guide::TsprashForm form({programFolder(), QString(), {}, QDate(2026, 5, 3)}, boxes);
    ASSERT_NO_THROW(form.FormShow());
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
    testsupport::ScriptedDialogs boxes;
    guide::TsprashForm form({programFolder(), QString(), {}, QDate(2026, 5, 3)}, boxes);
    ASSERT_NO_THROW(form.FormShow());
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

// Failures reaching the top-level box, recorded while it lives.
struct TopLevelBoxes {
    QStringList shown;
    TopLevelBoxes() {
        plat::setTopLevelSink([this](const QString& m) { shown << m; });
    }
    ~TopLevelBoxes() { plat::setTopLevelSink({}); }
};

// A page that cannot be read fails FormShow with its number; show_splash shows that in the
// failure box and returns at once, so the start-up goes on.
TEST(Splash, MissingPageIsToldAndStartUpGoesOn) {
    testsupport::TempDir dir;
    QStringList log;
    testsupport::ScriptedDialogs boxes;
    {
        guide::TsprashForm form({dir.path(), QString(), [&](const QString& s) { log << s; }, QDate(2026, 7, 1)}, boxes);
        try {
            form.FormShow();
            FAIL() << "a missing page was shown";
        } catch (const plat::Error& e) {
            EXPECT_TRUE(e.message().startsWith("Error #11178\r")) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains("k-k-k-sprash_natu.tpage")) << e.message().toStdString();
        }
        EXPECT_FALSE(form.Timer1->isActive());
    }
    TopLevelBoxes top;
    guide::show_splash(nullptr, {dir.path(), QString(), [&](const QString& s) { log << s; }, QDate(2026, 7, 1)}, boxes);
    ASSERT_EQ(top.shown.size(), 1);
    EXPECT_TRUE(top.shown[0].startsWith("Error #11178\r")) << top.shown[0].toStdString();
    EXPECT_TRUE(top.shown[0].contains("k-k-k-sprash_natu.tpage"));
    EXPECT_TRUE(log.join('\n').contains("k-k-k-sprash_natu.tpage"));
    EXPECT_TRUE(boxes.plains.isEmpty());
}

// The guard messages of the page, from its reading, its first picture and every swing step, each
// shown once in a plain box, however often the step repeats it.
TEST(Splash, GuardMessagesOfThePageAreShownOnceEach) {
    testsupport::TempDir dir;
    const QString folder = tp::splashPageFolder(dir.path());
    QDir().mkpath(folder);
    tp::View page;
    tp::readDrawingPageFile(page, tp::splashPageFolder(programFolder()) + "/k-k-k-sprash_haru.tpage", true);
    ASSERT_GE(page.polygons.size(), 20u);
    page.polygons[16].brushstyleno = 3;  // a hatched swinging figure: drawn at every step
    tp::Gazou missing;
    missing.leftmm = 5;
    missing.topmm = 5;
    missing.widthmm = 10;
    missing.heightmm = 10;
    missing.filename = dir.file("ない写真.jpg");
    missing.active = true;
    page.gazous.push_back(missing);
    tp::writeDrawingPageFile(page, folder + "/k-k-k-sprash_haru.tpage");

    testsupport::ScriptedDialogs boxes;
    guide::TsprashForm form({dir.path(), QString(), {}, QDate(2026, 5, 3)}, boxes);
    ASSERT_NO_THROW(form.FormShow());
    const QStringList expected{"error #1918 filename=" + dir.file("ない写真.jpg"), "この部分はプログラム未作成"};
    QStringList first = boxes.plains;
    std::sort(first.begin(), first.end());
    EXPECT_EQ(first, expected);
    for (int i = 0; i < 10; ++i) form.Timer1Timer();
    EXPECT_EQ(boxes.plains.size(), 2) << boxes.plains.join('\n').toStdString();
    EXPECT_TRUE(form.scene.view.messages.isEmpty());
    form.done(QDialog::Accepted);
}

// A step that fails closes the splash and goes to the failure box with its numbers; the angle
// reached is still stored.
TEST(Splash, FailingStepClosesTheSplashAndIsTold) {
    testsupport::TempDir dir;
    const QString ini = dir.file("tessel4.ini");
    testsupport::ScriptedDialogs boxes;
    TopLevelBoxes top;
    guide::TsprashForm form({programFolder(), ini, {}, QDate(2026, 5, 3)}, boxes);
    ASSERT_NO_THROW(form.FormShow());
    *form.scene.buffer.copyList(tp::kCopyPolygons) << "999";  // a slot the page does not hold
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &form, [&] { form.done(QDialog::Accepted); });
    guard.start(5000);
    EXPECT_EQ(form.exec(), int(QDialog::Rejected));
    ASSERT_EQ(top.shown.size(), 1);
    EXPECT_TRUE(top.shown[0].startsWith("Error #11183\rError #11179\r")) << top.shown[0].toStdString();
    EXPECT_TRUE(top.shown[0].contains("999"));
    EXPECT_FALSE(form.Timer1->isActive());
    EXPECT_FALSE(plat::iniRead(ini, "sprashform", "角度", "").isEmpty());
}

}  // namespace
