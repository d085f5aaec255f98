// A guide host for tests: records what the guides ask of the program (web links through its
// FakeServices) and answers boxes through ScriptedDialogs. Installed by the fixture and removed
// again in its TearDown.
#pragma once

#include "guide/guideform.h"
#include "guide/guidehost.h"
#include "fakeservices.h"
#include "scripteddialogs.h"

#include <QStringList>

class RecordingGuideHost : public guide::GuideHost {
public:
    testsupport::ScriptedDialogs boxes;
    testsupport::FakeServices services{boxes};
    QStringList& opened = services.urls;
    int demoTrees = 0, phrasePanelsHidden = 0, backups = 0;
    bool fileSelection = false;
    bool countBackups = false;  // false: the default backup copy runs

    RecordingGuideHost() { program = &services; }
    QWidget* mainWindow() override { return nullptr; }
    bool fileSelectionVisible() override { return fileSelection; }
    void addDemoTree() override { ++demoTrees; }
    void hidePhrasePanel() override { ++phrasePanelsHidden; }
    void backupGuideFile() override {
        ++backups;
        if (!countBackups) guide::GuideHost::backupGuideFile();
    }
};
