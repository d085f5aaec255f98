/*
 * Keeps the one set of dialogs that code without a caller's dialogs talks to. Messages and
 * questions go through program_dialogs, which looks up the installed object at each call and falls
 * back to stderr. The installed pointer is shared by the whole program and not owned here, so
 * whoever sets it must keep the object alive until it is replaced.
 */
#include "common/userdialogs.h"

#include <cstdio>

namespace t4 {

namespace {

// Says each text on stderr; answers no button and no file.
class StderrDialogs : public UserDialogs {
public:
    void information(const QString& text) override { say(text); }
    void plain(const QString& text) override { say(text); }
    int question(const QString& text, const QString&) override {
        say(text);
        // 0 equals none of the answer constants, so yesNo comes out false: an unattended run never
        // agrees to anything.
        return 0;
    }
    QString openFile(QWidget*, const QString& caption, const QString&, const QString&) override {
        say(caption);
        return QString();
    }
    QString saveFile(QWidget*, const QString& caption, const QString&, const QString&, const QString&) override {
        say(caption);
        return QString();
    }

private:
    // The text is passed as an argument, not as the format, so a % in a message prints as it is.
    static void say(const QString& text) { std::fprintf(stderr, "%s\n", qPrintable(text)); }
};

class SilentDialogs : public UserDialogs {
public:
    void information(const QString&) override {}
    void plain(const QString&) override {}
    int question(const QString&, const QString&) override { return 0; }
    QString openFile(QWidget*, const QString&, const QString&, const QString&) override { return QString(); }
    QString saveFile(QWidget*, const QString&, const QString&, const QString&, const QString&) override {
        return QString();
    }
};

// Returns the pointer by reference so that set_program_dialogs can assign through it. Being local,
// it is ready at first use, even during static initialisation.
UserDialogs*& installed() {
    static UserDialogs* d = nullptr;
    return d;
}

}  // namespace

UserDialogs& program_dialogs() {
    static StderrDialogs fallback;
    UserDialogs* d = installed();
    return d ? *d : fallback;
}

// Handing back the earlier pointer lets callers nest, provided they restore in reverse order, as
// ScopedProgramDialogs does.
UserDialogs* set_program_dialogs(UserDialogs* dialogs) {
    UserDialogs* previous = installed();
    installed() = dialogs;
    return previous;
}

bool program_dialogs_set() { return installed() != nullptr; }

UserDialogs& silent_dialogs() {
    static SilentDialogs silent;
    return silent;
}

int ask_question(const QString& text, const QString& buttons) {
    return program_dialogs().plainQuestion(text, buttons);
}

void show_plain_message(const QString& text) { program_dialogs().plain(text); }

// "Photos|*.jpg;*.bmp" splits at the first bar and becomes "Photos (*.jpg *.bmp)". A filter
// without a bar is returned unchanged.
QString file_dialog_filter(const QString& filter) {
    const int bar = filter.indexOf(QLatin1Char('|'));
    if (bar < 0) return filter;
    QString patterns = filter.mid(bar + 1);
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    return filter.left(bar) + QStringLiteral(" (") + patterns + u')';
}

}  // namespace t4
