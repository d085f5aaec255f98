// Records the program's boxes for the length of a test: information boxes in shown; a question
// nobody scripted fails the test.
#pragma once

#include "scripteddialogs.h"

#include <QStringList>

struct InfoRecorder : testsupport::ProgramScriptedDialogs {
    QStringList& shown = infos;
};
