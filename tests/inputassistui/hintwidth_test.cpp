// The hint window keeps to the strip beside its input screen, however long its phrases and rule.
#include "inputassist/engine.h"
#include "inputassistui/hintform.h"
#include "inputassistui/qtengine.h"
#include "platformui/screenfit.h"
#include "hintscreen.h"

#include <QApplication>
#include <QFormLayout>
#include <QScreen>

using namespace t4;

namespace {

class HintWidth : public iatest::HintScreenFixture {
protected:
    HintWidth() : HintScreenFixture(2, QSize(300, 200)) {}
};

}  // namespace

TEST_F(HintWidth, KeepsToTheStripBesideItsScreen) {
    // A rule whose text, phrases and explanation button would all ask for more than the strip.
    tautoinput* r = autoinput_tables().edit(0, 7, 2);
    r->gaiyou = "CORINSの登録番号 https://www.example.jp/corins/registration/number/format.html 参照";
    r->datalist = QStringList{"ＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯＰＱＲＳＴＵＶＷＸＹＺ建設株式会社", "甲", "乙"};
    r->modee = 3;

    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case {
        int strip;   // free pixels right of the screen's frame
        int client;  // the hint's client width; 0: its frame fills the strip
        bool beside; // it stands in the strip, clear of the screen
    };
    const Case cases[] = {
        {400, 230, true},               // room to spare: the width it asks for
        {198, 0, true},                 // the strip at 1024x768
        {170, 0, true},
        {120, 230, false},              // too narrow to stand beside: its whole width over the screen
        {0, 230, false},                // a screen filling the screen (the photo sheet)
    };
    for (const Case& c : cases) {
        const int formFrameWidth = plat::framed(form.get()).width();
        form->move(area.right() + 1 - c.strip - formFrameWidth, area.top());
        QApplication::processEvents();
        const QRect formFrame = form->frameGeometry();
        ASSERT_EQ(area.right() - formFrame.right(), c.strip);
        focus(1);
        focus(2);
        ASSERT_TRUE(hint->isVisible()) << c.strip;
        ASSERT_TRUE(hint->kaisetubtn->isVisible());
        const QRect frame = plat::framed(hint.get());
        if (c.client) EXPECT_EQ(hint->width(), c.client) << "strip " << c.strip;
        else EXPECT_EQ(frame.width(), c.strip) << "strip " << c.strip;
        EXPECT_TRUE(area.contains(frame)) << "strip " << c.strip;
        if (c.beside) EXPECT_GT(frame.left(), formFrame.right()) << "strip " << c.strip;
        // Everything it holds stays inside it.
        for (QWidget* w : {static_cast<QWidget*>(hint->ComboBox1), static_cast<QWidget*>(hint->helpPanel),
                           static_cast<QWidget*>(hint->gokuhensyuuButton), static_cast<QWidget*>(hint->kiteihensyuuButton),
                           static_cast<QWidget*>(hint->kaisetubtn)})
            EXPECT_TRUE(hint->rect().contains(QRect(w->mapTo(hint.get(), QPoint(0, 0)), w->size())))
                << "strip " << c.strip << " " << w->metaObject()->className();
    }
}
