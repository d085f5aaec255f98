// The hint window's code-list explanation button and the engine field colours a screen may set.
#include "inputassist/engine.h"
#include "inputassistui/hintform.h"
#include "inputassistui/qtengine.h"
#include "hintscreen.h"

#include <QApplication>
#include <QFormLayout>
#include <QScreen>

using namespace t4;

namespace {

// Three line edits are bound, and the rule under test sits on field 2. Field 1 serves as the place
// to move the focus away to.
class ExplanationButton : public iatest::HintScreenFixture {
protected:
    ExplanationButton() : HintScreenFixture(3) {}
};

}  // namespace

TEST_F(ExplanationButton, OpensTheWindowOfTheNamedCodeListWhileTheHintIsOutOfSight) {
    struct Case {
        const char* gaiyou;
        const char* caption;  // empty: no button
        QStringList opened;
    };
    const Case cases[] = {
        {"コードはCORINSのコード表による", "CORINSについて解説", {"CORINS"}},
        {"TECRISの業務分野コード", "TECRISについて解説", {"TECRIS"}},
        {"AGRISまたはTECRISのコード", "AGRISについて解説", {"AGRIS"}},  // the last match names the button
        {"自由に入力", "", {}},
    };
    const int screenWidth = QGuiApplication::primaryScreen()->geometry().width();
    for (const Case& c : cases) {
        autoinput_tables().edit(0, 7, 2)->gaiyou = QString::fromUtf8(c.gaiyou);
        // Field 2 still has the focus from the previous case, and focusing it again would change
        // nothing. Going through field 1 makes the hint window pick up the edited rule.
        focus(1);
        focus(2);
        ASSERT_TRUE(hint->isVisible()) << c.gaiyou;
        EXPECT_EQ(hint->kaisetubtn->isVisible(), *c.caption != 0) << c.gaiyou;
        if (!*c.caption) continue;
        EXPECT_EQ(hint->kaisetubtn->text(), QString::fromUtf8(c.caption));
        const QPoint before = hint->pos();
        QStringList opened;
        int xWhileOpen = 0;
        // Runs in the middle of the click, so it can record where the hint window stands while the
        // explanation is open: at x equal to the screen width, just past the right edge.
        opener = [&](const QString& system) {
            opened << system;
            xWhileOpen = hint->x();
        };
        hint->kaisetubtn->click();
        EXPECT_EQ(opened, c.opened) << c.gaiyou;
        EXPECT_EQ(xWhileOpen, screenWidth);
        EXPECT_EQ(hint->pos(), before);
    }
}

// The fixture's opener is left empty, so nothing is opened, but the step that moves the window
// back must still run.
TEST_F(ExplanationButton, WithoutAnOpenerTheWindowStillComesBack) {
    autoinput_tables().edit(0, 7, 2)->gaiyou = "CORINS";
    focus(2);
    const QPoint before = hint->pos();
    hint->kaisetubtnClick();
    EXPECT_EQ(hint->pos(), before);
}

TEST_F(ExplanationButton, ScreenSetsOnlyTheBackgroundOfAField) {
    EngineField* f = engine.cur_edit_controls[1];
    ASSERT_NE(f, nullptr);
    f->setBackground(engine_colours::selection);
    f->setTextColor(engine_colours::invalid);
    EXPECT_EQ(screen->background(1), engine_colours::selection);

    screen->setBackground(1, engine_colours::normal);
    EXPECT_EQ(screen->background(1), engine_colours::normal);
    const QString style = edits[1]->styleSheet();
    EXPECT_TRUE(style.contains("background-color: #ffffff")) << style.toStdString();
    // The background is #ffffff by now, so this text cannot match inside the background-color
    // entry. It proves that the text colour set on the field survived.
    EXPECT_TRUE(style.contains("color: #ff0000")) << style.toStdString();

    // Fields that are not attached are left alone.
    screen->setBackground(50, engine_colours::selection);
    // The fixture attached fields 1 to 3 only, so field 50 has no colour to keep and reads as
    // normal.
    EXPECT_EQ(screen->background(50), engine_colours::normal);
}
