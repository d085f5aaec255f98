// What the index and document entry screens need of the program around them. The main window
// fills one EntryHost and hands it to each screen it opens; a screen hands it on to the windows
// it opens itself. Changes to the work go upward as the screens' `modified` signals.
#pragma once

#include "common/userdialogs.h"
#include "commonui/programservices.h"

#include <QString>
#include <QUrl>
#include <functional>

class QDialog;

namespace t4 {

class FieldEngine;
class InputErrorReport;

struct EntryHost {
    // The program's boxes, help, guides, modal runs and web pages. Required.
    ProgramServices* program = nullptr;
    // The input-error report window of the screens' checks; null: the report in the plain box.
    InputErrorReport* report = nullptr;
    std::function<void(bool paused)> pauseTimer;    // the main window's one-second timer
    // Copies a linked document file into the work's import folder.
    std::function<void(const QString& file)> filetorikomi;
    // The main window's field engine the screens bind their fields to. Required by the screens
    // with input fields.
    FieldEngine* engine = nullptr;

    // The calls as the screens make them; a host without an entry (a test's) does nothing there.
    UserDialogs* dialogs() const { return program ? &program->dialogs() : nullptr; }
    void guide(int n) const { if (program) program->showGuide(n); }
    void guideOnce(int n) const { if (program) program->showGuideOnce(n); }
    void closeGuideOn(int entry) const { if (program) program->closeGuide(entry); }
    bool guideShowing() const { return program && program->guideShowing(); }
    void help(int topic) const { if (program) program->openHelp(topic); }
    void pause(bool paused) const { if (pauseTimer) pauseTimer(paused); }
    void torikomi(const QString& file) const { if (filetorikomi) filetorikomi(file); }
    void open(const QUrl& url) const { if (program) program->openUrl(url.toString()); }
    // Runs a modal window of the screens (work-type chooser, export-file chooser, ...).
    int exec(QDialog* dialog) const;

    void info(const QString& text) const { dialogs()->information(text); }
    void infoAt(const QString& text, const QPoint& at) const { dialogs()->informationAt(text, at); }
    void plain(const QString& text) const { dialogs()->plain(text); }
    bool askOkCancel(const QString& text) const {
        return dialogs()->question(text, QStringLiteral("mbok,mbcancel")) == kAnswerOk;
    }
    bool askYesNo(const QString& text) const { return dialogs()->yesNo(text); }
    QString openFile(QWidget* parent, const QString& caption, const QString& filter) const {
        return dialogs()->openFile(parent, caption, QString(), filter);
    }
};

// Web pages the screens open (outside services).
inline const QString kBoundaryServiceUrl = QStringLiteral("https://vldb.gsi.go.jp/sokuchi/surveycalc/main.html");
inline const QString kCorinsUrl = QStringLiteral("https://cthp.jacic.or.jp/corins/");
inline const QString kTecrisUrl = QStringLiteral("https://cthp.jacic.or.jp/tecris/");
inline const QString kAgrisUrl = QStringLiteral("https://www.maff.go.jp/j/nousin/seko/nouhin_youryou/");

}  // namespace t4
