// What the index and document entry screens need of the program around them. The main window
// fills one EntryHost and hands it to each screen it opens; a screen hands it on to the windows
// it opens itself. Changes to the work go upward as the screens' `modified` signals.
#pragma once

#include "common/userdialogs.h"

#include <QString>
#include <QUrl>
#include <functional>

class QDialog;

namespace t4 {

struct EntryHost {
    // Boxes, questions and the open-file dialog. Required.
    UserDialogs* dialogs = nullptr;
    std::function<int()> worktype;                  // work type 0..9 of the open project
    std::function<void(int n)> showGuide;           // zshow_guide
    std::function<void(int n)> showGuideOnce;       // zshow_guide_once
    std::function<void(int entry)> closeGuide;      // zclose_guide_on_enter
    std::function<void(int topic)> openHelp;
    std::function<void(bool paused)> pauseTimer;    // the main window's one-second timer
    // Copies a linked document file into the work's import folder.
    std::function<void(const QString& file)> filetorikomi;
    std::function<void(const QUrl& url)> openUrl;
    // Runs a modal window of the screens (work-type chooser, export-file chooser, ...); tests
    // answer them here. Null: QDialog::exec.
    std::function<int(QDialog* dialog)> execDialog;

    // The calls as the screens make them; a host without an entry (a test's) does nothing there.
    int workType() const { return worktype ? worktype() : 1; }
    void guide(int n) const { if (showGuide) showGuide(n); }
    void guideOnce(int n) const { if (showGuideOnce) showGuideOnce(n); }
    void closeGuideOn(int entry) const { if (closeGuide) closeGuide(entry); }
    void help(int topic) const { if (openHelp) openHelp(topic); }
    void pause(bool paused) const { if (pauseTimer) pauseTimer(paused); }
    void torikomi(const QString& file) const { if (filetorikomi) filetorikomi(file); }
    void open(const QUrl& url) const { if (openUrl) openUrl(url); }
    int exec(QDialog* dialog) const;

    void info(const QString& text) const { dialogs->information(text); }
    void plain(const QString& text) const { dialogs->plain(text); }
    bool askOkCancel(const QString& text) const {
        return dialogs->question(text, QStringLiteral("mbok,mbcancel")) == kAnswerOk;
    }
    bool askYesNo(const QString& text) const { return dialogs->yesNo(text); }
    QString openFile(QWidget* parent, const QString& caption, const QString& filter) const {
        return dialogs->openFile(parent, caption, QString(), filter);
    }
};

// Web pages the screens open (outside services).
inline const QString kBoundaryServiceUrl = QStringLiteral("https://vldb.gsi.go.jp/sokuchi/surveycalc/main.html");
inline const QString kCorinsUrl = QStringLiteral("https://cthp.jacic.or.jp/corins/");
inline const QString kTecrisUrl = QStringLiteral("https://cthp.jacic.or.jp/tecris/");
inline const QString kAgrisUrl = QStringLiteral("https://www.maff.go.jp/j/nousin/seko/nouhin_youryou/");

}  // namespace t4
