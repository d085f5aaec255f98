// A screen for the sorter's logic that records what it was asked to show: its boxes (as the
// program's dialogs) and its progress window, while it lives.
#pragma once

#include "common/userdialogs.h"
#include "sorterdata/sortcommon.h"
#include "testjpeg.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <vector>

namespace sortertest {

class RecordingUi : public sorter::SortUi, public t4::UserDialogs {
public:
    RecordingUi() { sorter::setUi(this); }
    ~RecordingUi() override { sorter::setUi(nullptr); }
    void information(const QString& t) override {
        infos << t;
        if (progressCaptions.size() > progressCloses) infosOverProgress << t;
    }
    void plain(const QString& t) override { plains << t; }
    int question(const QString& t, const QString&) override {
        questions << t;
        return answer ? t4::kAnswerYes : t4::kAnswerNo;
    }
    QString openFile(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    QString saveFile(QWidget*, const QString&, const QString&, const QString&, const QString&) override { return {}; }
    void beep(int, int) override { ++beeps; }
    void progressOpen(const QString& c) override { progressCaptions << c; }
    void progressSet(int percent) override { progressValues.push_back(percent); }
    void progressClose() override { ++progressCloses; }
    QStringList infos, plains, questions, progressCaptions;
    QStringList infosOverProgress;  // boxes shown while the progress window was open
    std::vector<int> progressValues;
    int progressCloses = 0;
    bool answer = true;
    int beeps = 0;

private:
    t4::ScopedProgramDialogs scope_{this};
};

// Points the sorter's folders into a temporary folder.
inline void setupEnv(const QString& base) {
    sorter::SortEnv& e = sorter::env();
    e = sorter::SortEnv();
    e.sortprogramfolder = base + "/prog";
    e.makerfolder = base + "/maker";
    e.sortdatafolder = e.makerfolder + "/tesselsortdesk";
    e.sortworkingfolder = e.sortdatafolder + "/workingfolder";
    e.settingsfilename = e.makerfolder + "/sortdesk.ini";
    e.logfilename = e.sortdatafolder + "/_log.txt";
    QDir().mkpath(e.sortworkingfolder);
    QDir().mkpath(e.sortprogramfolder);
    // The program folder holds the shipped blank picture of empty cells.
    QFile::copy(testsupport::sourceDir() + "/data/sortdeskprj/blank.jpg", e.sortprogramfolder + "/blank.jpg");
}

inline void makeJpeg(const QString& path, int w = 32, int h = 24) {
    testjpeg::write(path, w, h, {}, false, Qt::darkGreen);
}

}  // namespace sortertest
