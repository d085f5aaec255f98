// Keeps the program-wide folders, settings and log paths
// for one test and puts them back when it ends, so no test sees another's values.
#pragma once

#include "common/mainsettings.h"
#include "common/paths.h"

#include <QString>

namespace testsupport {

class ProgramState {
public:
    ProgramState()
        : exe_(t4::exefolder), data_(t4::datafolder), userdata_(t4::userdatafolder),
          settings_(t4::settingsfilename), log_(t4::logfilename), vista_(t4::vistalayoutflag),
          firststart_(t4::currentsettings.firststartflag) {}
    ~ProgramState() {
        t4::exefolder = exe_;
        t4::datafolder = data_;
        t4::userdatafolder = userdata_;
        t4::settingsfilename = settings_;
        t4::logfilename = log_;
        t4::vistalayoutflag = vista_;
        t4::currentsettings.firststartflag = firststart_;
    }
    ProgramState(const ProgramState&) = delete;
    ProgramState& operator=(const ProgramState&) = delete;

    // Data, per-user data, settings and log in one folder; the program folder beside them.
    void useFolder(const QString& folder, const QString& exe) {
        t4::datafolder = folder;
        t4::userdatafolder = folder;
        t4::exefolder = exe;
        t4::settingsfilename = folder + QStringLiteral("/tessel4.ini");
        t4::logfilename = folder + QStringLiteral("/_log.txt");
        t4::vistalayoutflag = true;
    }

private:
    QString exe_, data_, userdata_, settings_, log_;
    bool vista_;
    bool firststart_;
};

}  // namespace testsupport
