// The guide service: the one place through which the screens show, advance and close operation
// guides. It keeps the current course and guide, the do-not-show and shown flags, the window
// slots and the link stack, and runs the deferred steps (close, link, link return, pointer
// re-show) that the guide windows ask for.
#pragma once

#include "guidefile/guidefile.h"
#include "guide/guidehost.h"

#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QTimer>
#include <array>

class QWidget;

namespace guide {

class TzguideForm;
class TzguidemakeForm;

// Global state of the current guide.
struct GuideState {
    int zcno = 0;
    int zguideno = 0;
    std::array<QPointer<TzguideForm>, 101> zguideform{};  // slots 1..100
    int zgfsuu = 1;
    QString zguide_noshow_flags;
    std::array<bool, 201> zguide_shown_flags{};  // 1..200
    bool zguide_keepform = false;
    QString zguide_linkstack;
    int zguide_savedcourse = 0;
    int zguide_savedno = 0;
    // Jump target of the jump timer (authoring and the second button).
    int jumpcourse = 0, jumpguide = 0;
    // The guide table. zread_guidestring only names the file; it is read here, on the first use.
    GuideTable& table();
    // Names the file table() reads on its next use.
    void readTableLater(const QString& file);
    // Drops the table's courses and any read still to come.
    void dropTable();
    // Forgets a read still to come; the table stays as it is.
    void cancelTableRead() { tableDue_ = false; }
    bool loaded = false;
    // The file is there but could not be read: the authoring never writes over it.
    bool unreadable = false;
    // Program folder (the guide file and pointer pictures), data folder, per-user folder.
    QString exefolder, datafolder, userdatafolder;
    QString versionLabel;
    // Title of the link window being opened.
    QString linkstring;
    bool developerFolder = false;
    bool authoring = false;
    // The program around the guides, set at start-up; null before and after.
    GuideHost* host = nullptr;

private:
    GuideTable table_;
    QString tableFile_;
    bool tableDue_ = false;
};
GuideState& guide_state();

// The host, or null after logging that `what` was asked of a missing one.
GuideHost* guide_host(const char* what);

// Information box through the host's dialogs; logged when there is no host.
void guide_notice(const QString& text);

// Resets every window and flag (tests, and before a fresh read).
void reset_guide_state();

// The routines the screens call.
void zshow_guide(int n);
void zshow_guide_once(int n);
void zshow_course_guide(int caller, int n);
void zclose_guide_on_enter(int entryno);
bool zis_guideform_visible();
bool zread_guidestring();
void zfree_guidedata();
// Guide window of the slot in use, or null.
TzguideForm* current_guideform();

// Sets the do-not-show flags from the stored value (padded with "0" to 200) and clears the
// shown flags.
void set_noshow_flags(const QString& stored);
bool is_noshow(int n);
// Writes character n of the flags and the settings value.
void set_noshow(int n);

// Deferred steps of the main window.
enum class Deferred { Close, Close2, Link, LinkReturn, ShowButtons, Jump, Insert, Delete };
void start_deferred(Deferred which);
bool deferred_running(Deferred which);
// Runs a deferred step now (tests).
void run_deferred(Deferred which);

// Placement of a guide window of `size` authored at `authored` (main-window relative, 1024 × 768
// screen) on a screen of `screen`, with the main window's top left at `mainTopLeft`.
QRect place_guide(const QPoint& authored, const QSize& size, const QPoint& mainTopLeft, const QSize& screen);

// The link number of a link word (appending a new word to the link words); -1 for no link.
int link_number(QStringList& linkwords, const QString& word);
// Hint text of a "(…k…)" link, or empty.
QString old_course_hint(const QString& word);

// Log line.
void glog(const QString& text);

}  // namespace guide
