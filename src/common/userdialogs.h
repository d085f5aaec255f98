// Telling and asking the user: the one interface through which a screen or library shows a box
// or asks for a file. The program hands its implementation (StandardDialogs of commonui) to the
// screens at construction; tests hand them a scripted one.
#pragma once

#include "common/settings.h"

#include <QString>

class QWidget;

namespace t4 {

class UserDialogs {
public:
    virtual ~UserDialogs() = default;
    // Information box "情報".
    virtual void information(const QString& text) = 0;
    // Plain box: lower-case "error #" states and short refusals.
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

    bool yesNo(const QString& text) { return question(text, QStringLiteral("mbyes,mbno")) == kAnswerYes; }
};

// "caption|*.a;*.b" as a file dialog filter: "caption (*.a *.b)".
QString file_dialog_filter(const QString& filter);

}  // namespace t4
