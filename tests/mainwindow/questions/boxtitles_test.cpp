// Each program's boxes carry its own name: what the start-up of each of the four programs
// installs as its dialogs titles the plain box and the plain question with that program's name,
// never the main program's.
#include "commonui/standarddialogs.h"
#include "mainwindow/wiring.h"
#include "modalanswerer.h"
#include "pageengine/message.h"
#include "sorter/sorterforms.h"
#include "viewer/editorform.h"
#include "viewer/programwiring.h"

#include <QApplication>
#include <QDialog>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

using testsupport::ModalAnswerer;

// The titles of a plain box and a plain question shown through the program's dialogs.
QStringList shownTitles() {
    QStringList titles;
    auto answer = [&titles](QWidget* w) {
        titles << w->windowTitle();
        if (auto* d = qobject_cast<QDialog*>(w)) {
            for (QAbstractButton* b : d->findChildren<QAbstractButton*>())
                if (b->isVisible()) {
                    b->click();
                    return;
                }
            d->done(0);
        }
    };
    ModalAnswerer a({answer, answer});
    t4::program_dialogs().plain(QStringLiteral("error #1"));
    t4::program_dialogs().plainQuestion(QStringLiteral("保存しますか？"), QStringLiteral("mbyes,mbno"));
    EXPECT_EQ(a.unexpected, 0);
    return titles;
}

}  // namespace

TEST(ProgramBoxes, EachProgramsBoxesCarryItsOwnName) {
    QApplication::setQuitOnLastWindowClosed(false);
    struct Program {
        const char* name;
        QString title;
        // Installs the program's dialogs as its start-up does, for as long as the result lives.
        std::function<std::shared_ptr<void>()> start;
    };
    const Program programs[] = {
        {"tessel4", t4::kMainTitle,
         [] { return std::make_shared<t4::ScopedProgramDialogs>(&t4::program_boxes()); }},
        {"tessel4viewer", t4::kViewerTitle, [] { return std::make_shared<viewer::ProgramWiring>(); }},
        {"tessel4koutei", viewer::kEditorTitle, [] { return std::make_shared<viewer::EditorWiring>(); }},
        {"sortdeskprj", sorter::kSorterTitle, [] { return std::make_shared<sorter::ProgramWiring>(); }},
    };
    for (const Program& p : programs) {
        t4::ScopedProgramDialogs none(nullptr);
        pe::ScopedMessageSink noSink(nullptr);
        const std::shared_ptr<void> running = p.start();
        ASSERT_TRUE(t4::program_dialogs_set()) << p.name;
        EXPECT_EQ(shownTitles(), QStringList(2, p.title)) << p.name;
    }
}
