// Records the viewer's information boxes for the length of a test.
#pragma once

#include "views/xmlframe.h"

#include <QStringList>

struct InfoRecorder {
    QStringList shown;
    InfoRecorder() {
        viewer::set_information_sink([this](const QString& t) { shown << t; });
    }
    ~InfoRecorder() { viewer::set_information_sink(nullptr); }
};
