// Telling and asking the user: the one interface through which a screen or library shows a box
// or asks for a file. The program hands its implementation (StandardDialogs of commonui) to the
// screens at construction; tests hand them a scripted one.
#pragma once

#include "common/settings.h"

#include <QPoint>
#include <QString>

class QWidget;

namespace t4 {

class UserDialogs {
public:
    virtual ~UserDialogs() = default;
    // Information box "情報".
    virtual void information(const QString& text) = 0;
    // The same with its top left at `at` (screen pixels), where a screen wants it there.
    virtual void informationAt(const QString& text, const QPoint& at) {
        (void)at;
        information(text);
    }
    // Plain box with the program's title: lower-case "error #" states and short refusals.
    virtual void plain(const QString& text) = 0;
    // Question box with the buttons of a token list ("mbyes,mbno", "mbok,mbcancel",
    // "mbyes,mbno,mbabort"); the pressed button's result (はい 6, いいえ 7, OK 1, キャンセル 2,
    // 中止 3), 0 when none was pressed.
    virtual int question(const QString& text, const QString& buttons) = 0;
    // File choice; filter in "caption|patterns" form. Empty: cancelled.
    virtual QString openFile(QWidget* parent, const QString& caption, const QString& folder,
                             const QString& filter) = 0;
    virtual QString saveFile(QWidget* parent, const QString& caption, const QString& folder,
                             const QString& name, const QString& filter) = 0;

    // Question in the plain box's style (the program's title), same buttons and results as
    // question(); ask_question's box.
    virtual int plainQuestion(const QString& text, const QString& buttons) { return question(text, buttons); }

    bool yesNo(const QString& text) { return question(text, QStringLiteral("mbyes,mbno")) == kAnswerYes; }
};

// The program's dialogs, for code without a caller to hand them over (checks deep in common and
// ledger reporting "error #" states; show_plain_message and ask_question). Each program sets them
// at start-up; unset, a default writes every text to stderr and answers no button (0).
UserDialogs& program_dialogs();
// Sets the program's dialogs (null: the default) and returns the ones set before.
UserDialogs* set_program_dialogs(UserDialogs* dialogs);
bool program_dialogs_set();

// Dialogs that show nothing, answer no button (0) and choose no file: for a caller handed none.
UserDialogs& silent_dialogs();

// Sets the program's dialogs while it lives and puts the earlier ones back after.
class ScopedProgramDialogs {
public:
    explicit ScopedProgramDialogs(UserDialogs* dialogs) : previous_(set_program_dialogs(dialogs)) {}
    ~ScopedProgramDialogs() { set_program_dialogs(previous_); }
    ScopedProgramDialogs(const ScopedProgramDialogs&) = delete;
    ScopedProgramDialogs& operator=(const ScopedProgramDialogs&) = delete;

private:
    UserDialogs* previous_;
};

// A program's start-up: sets its dialogs unless some are set already (a test's), and takes them
// back when it ends if they are still the program's.
class ProgramDialogsUnlessSet {
public:
    explicit ProgramDialogsUnlessSet(UserDialogs* dialogs)
        : dialogs_(dialogs), own_(!program_dialogs_set()) {
        if (own_) set_program_dialogs(dialogs_);
    }
    ~ProgramDialogsUnlessSet() {
        if (own_ && &program_dialogs() == dialogs_) set_program_dialogs(nullptr);
    }
    ProgramDialogsUnlessSet(const ProgramDialogsUnlessSet&) = delete;
    ProgramDialogsUnlessSet& operator=(const ProgramDialogsUnlessSet&) = delete;

private:
    UserDialogs* dialogs_;
    bool own_;
};

// "caption|*.a;*.b" as a file dialog filter: "caption (*.a *.b)".
QString file_dialog_filter(const QString& filter);

}  // namespace t4
