// A test's own viewer data folder: the settings file and the log live under a temporary XDG data
// folder for the test's lifetime; afterwards the folder values point back at the shared ones.
#pragma once

#include "testsupport.h"
#include "viewer/viewersettings.h"

#include <QByteArray>

namespace testsupport {

class OwnViewerFolders {
public:
    OwnViewerFolders() : oldXdg_(qgetenv("XDG_DATA_HOME")) {
        qputenv("XDG_DATA_HOME", dir_.file(QStringLiteral("share")).toUtf8());
        viewer::get_data_folders();
        viewer::settings_file_path();
    }
    ~OwnViewerFolders() {
        qputenv("XDG_DATA_HOME", oldXdg_);
        viewer::get_data_folders();
        viewer::settings_file_path();
    }
    OwnViewerFolders(const OwnViewerFolders&) = delete;
    OwnViewerFolders& operator=(const OwnViewerFolders&) = delete;

private:
    QByteArray oldXdg_;
    TempDir dir_;
};

}  // namespace testsupport
