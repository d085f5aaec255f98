// The start-up wiring of the viewer and of its editor build: the program's dialogs, the page
// engine's message boxes and the element dialogs behind the page editors are installed while it
// stands and taken back with it.
#include "commonui/standarddialogs.h"
#include "editor/editordialogs.h"
#include "pageengine/message.h"
#include "platform/toplevelbox.h"
#include "testsupport.h"
#include "viewer/editorform.h"
#include "viewer/toolpanel.h"
#include "viewer/elementdialogbinding.h"
#include "viewer/pageeditorinput.h"
#include "viewer/programwiring.h"

#include <functional>
#include <gtest/gtest.h>

TEST(ViewerWiring, DialogsInstalledWhileTheWiringStands) {
    // Null goes into three program-wide slots first, so that missing() has something to report and
    // the checks after the inner block can expect the slots to be empty again.
    t4::ScopedProgramDialogs unset(nullptr);
    pe::ScopedMessageSink noSink(nullptr);
    pe::ScopedBeepSink noBeep(nullptr);
    ASSERT_EQ(ed::installed_element_dialogs(), nullptr);
    // The comparison covers order as well as content, so a slot added to the wiring has to be
    // added here at its own place. The top-level failure box is not among the names, so it must
    // already be in place before this test runs.
    EXPECT_EQ(viewer::ProgramWiring::missing(),
              (QStringList{QStringLiteral("program dialogs"), QStringLiteral("page engine messages"),
                           QStringLiteral("page engine beep"), QStringLiteral("element dialogs")}));
    {
        // The inner block ends the wiring's life before the test does. The checks below the block
        // depend on its destructor having run.
        viewer::ProgramWiring wiring;
        EXPECT_NE(ed::installed_element_dialogs(), nullptr);
        // A dynamic_cast of the address gives null for another type, so this proves which dialogs
        // were installed and not merely that some were.
        EXPECT_NE(dynamic_cast<t4::StandardDialogs*>(&t4::program_dialogs()), nullptr);
        EXPECT_TRUE(pe::messageSinkSet());
        EXPECT_TRUE(pe::beepSinkSet());
        EXPECT_EQ(viewer::ProgramWiring::missing(), QStringList());
    }
    EXPECT_FALSE(pe::messageSinkSet());
    EXPECT_EQ(ed::installed_element_dialogs(), nullptr);
    EXPECT_FALSE(t4::program_dialogs_set());
}

// The top-level failure box stays program-wide; the wiring check names it when it is missing.
TEST(ViewerWiring, NamesAMissingTopLevelBox) {
    viewer::ProgramWiring wiring;
    // A complete wiring is proved first; the single name expected below can then come from nothing
    // but the box taken away in between.
    ASSERT_EQ(viewer::ProgramWiring::missing(), QStringList());
    plat::ScopedTopLevelBox none(nullptr);
    EXPECT_EQ(viewer::ProgramWiring::missing(), QStringList{QStringLiteral("top-level failure box")});
}

// The editor build's start-up: what tessel4koutei's main makes, then its window.
class EditorWiringTest : public ::testing::Test {
protected:
    // The data folder is redirected before a test body creates a form, which keeps the form's
    // files inside the temporary folder.
    void SetUp() override {
        oldXdg_ = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", (tmp_.path() + "/share").toUtf8());
    }
    void TearDown() override { qputenv("XDG_DATA_HOME", oldXdg_); }
    testsupport::TempDir tmp_;
    QByteArray oldXdg_;
    // As fixture members these are built before SetUp and destroyed after TearDown. A wiring made
    // in a test body therefore finds the slots empty and is gone before they are released.
    t4::ScopedProgramDialogs unset_{nullptr};
    pe::ScopedMessageSink noSink_{nullptr};
    pe::ScopedBeepSink noBeep_{nullptr};
};

TEST_F(EditorWiringTest, NothingIsLeftUnsetAfterStartUp) {
    ASSERT_EQ(ed::installed_element_dialogs(), nullptr);
    {
        // The wiring comes before the form, so the form is destroyed first and the installed
        // dialogs outlive it.
        viewer::EditorWiring wiring;
        viewer::TeditorForm form(tmp_.path());
        EXPECT_EQ(viewer::EditorWiring::missing(form), QStringList());
        EXPECT_NE(dynamic_cast<t4::StandardDialogs*>(&t4::program_dialogs()), nullptr);
        EXPECT_NE(dynamic_cast<viewer::ElementDialogBinding*>(form.input->editor.dialogs), nullptr);
    }
    EXPECT_FALSE(pe::messageSinkSet());
    EXPECT_FALSE(t4::program_dialogs_set());
}

TEST_F(EditorWiringTest, EachMissingPieceIsNamed) {
    // Each row takes one piece away from a finished form and gives the name missing() must report
    // for it. In the wheel row the null receiver and null slot drop all connections of that
    // signal.
    const struct {
        const char* name;
        std::function<void(viewer::TeditorForm&)> unset;
    } cases[] = {
        {"element dialogs", [](viewer::TeditorForm& f) { f.input->editor.dialogs = nullptr; }},
        {"command dialogs", [](viewer::TeditorForm& f) { f.input->editor.commands = nullptr; }},
        {"guide bar", [](viewer::TeditorForm& f) { f.input->guidebar = nullptr; }},
        {"pointer coordinates", [](viewer::TeditorForm& f) { f.input->editor.host.showxy = nullptr; }},
        {"tool panel wheel", [](viewer::TeditorForm& f) { QObject::disconnect(f.bmenuForm, &viewer::TbmenuForm::wheelTurned, nullptr, nullptr); }},
    };
    viewer::EditorWiring wiring;
    for (const auto& c : cases) {
        // A new form for each row keeps a piece cleared by one row from showing up in the next.
        // The wiring can be shared because the rows touch nothing but the form.
        viewer::TeditorForm form(tmp_.path());
        c.unset(form);
        EXPECT_EQ(viewer::EditorWiring::missing(form), QStringList{QString::fromUtf8(c.name)});
    }
}

TEST_F(EditorWiringTest, WithoutTheWiringItsPlugInPointsAreNamed) {
    viewer::TeditorForm form(tmp_.path());
    // The element dialogs are not named here, unlike in the viewer's list above: the form supplies
    // them and its other pieces itself. What remains are the three slots that the fixture emptied.
    EXPECT_EQ(viewer::EditorWiring::missing(form),
              (QStringList{QStringLiteral("program dialogs"), QStringLiteral("page engine messages"),
                           QStringLiteral("page engine beep")}));
}

TEST_F(EditorWiringTest, NamesAMissingTopLevelBox) {
    viewer::EditorWiring wiring;
    viewer::TeditorForm form(tmp_.path());
    ASSERT_EQ(viewer::EditorWiring::missing(form), QStringList());
    // Declared last and so destroyed first: the box is back before the form and the wiring go.
    plat::ScopedTopLevelBox none(nullptr);
    EXPECT_EQ(viewer::EditorWiring::missing(form), QStringList{QStringLiteral("top-level failure box")});
}
