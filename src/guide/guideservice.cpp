/*
 * Holds the one guide state of the program and turns calls from the screens into guide windows
 * that open, follow links, go back and close. The course (zcno), the guide (zguideno) and the slot
 * in use (zgfsuu) are shared by the show, close and deferred routines. A step asked for with
 * start_deferred runs 300 ms later in run_deferred, which takes its target from that state. The
 * guide file is queued by zread_guidestring and read at the first table() call, so read errors
 * show up there. Stored do-not-show choices count once set_noshow_flags has run.
 */
#include "guide/guideservice.h"

#include "common/paths.h"
#include "common/settings.h"
#include "common/userdialogs.h"
#include "commonui/printsupport.h"
#include "guide/guideform.h"
#include "guide/guidemake.h"
#include "platform/delphi.h"
#include "platformui/screenfit.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QWidget>
#include <algorithm>

namespace guide {

GuideState& guide_state() {
    static GuideState s;
    return s;
}

void glog(const QString& text) { t4::append_log(text); }

GuideHost* guide_host(const char* what) {
    GuideHost* h = guide_state().host;
    if (!h) glog(QStringLiteral("guide: no host for ") + QLatin1String(what));
    return h;
}

// Looks at the host directly, not through guide_host, so a missing host leaves one log line
// holding the text and no second one about the host.
void guide_notice(const QString& text) {
    if (GuideHost* h = guide_state().host; h && h->program) h->program->dialogs().information(text);
    else glog(QStringLiteral("guide notice: ") + text);
}

bool GuideHost::setupPrinter(QPrinter& printer) {
    // Over the window the guide explains, with the PDF printer offered as the program's other
    // print dialogs offer it (a machine without a printer still prints the guide).
    return t4::printsupport::choosePrinter(printer, plat::window_in_front());
}

int GuideHost::execModal(TzguideForm* form) { return form->exec(); }

void GuideHost::backupGuideFile() {
    const GuideState& s = guide_state();
    const QString path = s.exefolder + QLatin1Char('/') + kFileName;
    const QString folder = s.datafolder + QStringLiteral("/zguidestringbackup");
    QDir().mkpath(folder);
    // The time stamp leads the name, so copies sort by age. It is exact to the second: a second
    // backup within the same second finds the name taken and leaves the first copy as it is.
    const QString target = folder + QLatin1Char('/') +
                           QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss")) + kFileName;
    if (!QFileInfo::exists(target)) QFile::copy(path, target);
}

namespace {

GuideState& S() { return guide_state(); }

// One single-shot timer for each deferred step, built at the first call of timers(). The timeouts
// need a running event loop; without one, a step runs only when run_deferred is called directly.
struct Timers {
    QTimer close, close2, link, linkreturn, showbuttons, jump, insert, remove;
    Timers() {
        for (QTimer* t : all()) {
            t->setSingleShot(true);
            t->setInterval(300);
        }
        QObject::connect(&close, &QTimer::timeout, [] { run_deferred(Deferred::Close); });
        QObject::connect(&close2, &QTimer::timeout, [] { run_deferred(Deferred::Close2); });
        QObject::connect(&link, &QTimer::timeout, [] { run_deferred(Deferred::Link); });
        QObject::connect(&linkreturn, &QTimer::timeout, [] { run_deferred(Deferred::LinkReturn); });
        QObject::connect(&showbuttons, &QTimer::timeout, [] { run_deferred(Deferred::ShowButtons); });
        QObject::connect(&jump, &QTimer::timeout, [] { run_deferred(Deferred::Jump); });
        QObject::connect(&insert, &QTimer::timeout, [] { run_deferred(Deferred::Insert); });
        QObject::connect(&remove, &QTimer::timeout, [] { run_deferred(Deferred::Delete); });
    }
    std::array<QTimer*, 8> all() { return {&close, &close2, &link, &linkreturn, &showbuttons, &jump, &insert, &remove}; }
    // Maps a step to its timer. The last return serves a value outside the enum.
    QTimer& of(Deferred d) {
        switch (d) {
        case Deferred::Close: return close;
        case Deferred::Close2: return close2;
        case Deferred::Link: return link;
        case Deferred::LinkReturn: return linkreturn;
        case Deferred::ShowButtons: return showbuttons;
        case Deferred::Jump: return jump;
        case Deferred::Insert: return insert;
        case Deferred::Delete: return remove;
        }
        return close;
    }
};

Timers& timers() {
    static Timers t;
    return t;
}

// Releases the window of a slot with its pointer windows.
void release_slot(int slot, const QString& trace) {
    if (slot < 1 || slot > 100) return;
    TzguideForm* f = S().zguideform[slot];
    if (!f) return;
    if (!trace.isEmpty()) glog(trace);
    f->release_guidebuttons();
    f->hide();
    // deleteLater keeps the object alive until control is back in the event loop, so code of the
    // window still on the call stack can finish. The slot is emptied at once and can take a new
    // window straight away.
    f->deleteLater();
    S().zguideform[slot] = nullptr;
}

// The slot must be empty and zgfsuu within 1 to 100; callers see to this, as the pointer is
// overwritten without a release. Without a host the window gets no parent.
TzguideForm* new_form_in_slot() {
    GuideHost* h = guide_host("mainWindow");
    QWidget* parent = h ? h->mainWindow() : nullptr;
    auto* f = new TzguideForm(parent);
    S().zguideform[S().zgfsuu] = f;
    return f;
}

// Brings the flags to 201 characters, index 0 to 200, so that f[n] can be written for guides 1 to
// 200. Longer text is returned uncut.
QString flagsPadded(QString flags) {
    if (flags.size() < 201) flags = flags.leftJustified(201, QLatin1Char('0'));
    return flags;
}

}  // namespace

// The timers stop first so that no pending step runs against the windows deleted below. Those are
// deleted at once, unlike in release_slot. The do-not-show flags and the courses already read
// stay; a queued read is cancelled.
void reset_guide_state() {
    for (QTimer* t : timers().all()) t->stop();
    GuideState& s = S();
    close_guidemakeform();
    for (int i = 1; i <= 100; ++i) {
        if (s.zguideform[i]) {
            s.zguideform[i]->release_guidebuttons();
            delete s.zguideform[i].data();
        }
        s.zguideform[i] = nullptr;
    }
    s.zcno = 0;
    s.zguideno = 0;
    s.zgfsuu = 1;
    s.zguide_shown_flags.fill(false);
    s.zguide_keepform = false;
    s.zguide_linkstack.clear();
    s.zguide_savedcourse = s.zguide_savedno = 0;
    s.jumpcourse = s.jumpguide = 0;
    s.cancelTableRead();
    s.unreadable = false;
}

void set_noshow_flags(const QString& stored) {
    // Character n (from 1) of the stored text is the flag of guide n; index 0 is unused.
    S().zguide_noshow_flags = flagsPadded(QStringLiteral("0") + stored.left(200));
    S().zguide_shown_flags.fill(false);
}

// Before any flags are set the text is empty, so the size test makes the answer false for each n.
bool is_noshow(int n) {
    const QString& f = S().zguide_noshow_flags;
    return n >= 1 && n < f.size() && f[n] == QLatin1Char('1');
}

void set_noshow(int n) {
    if (n < 1 || n > 200) return;
    QString f = flagsPadded(S().zguide_noshow_flags);
    f[n] = QLatin1Char('1');
    S().zguide_noshow_flags = f;
    // Index 0 is cut off again, the reverse of set_noshow_flags. Marking guide 2 in empty flags
    // stores "01" followed by 198 zeros, which reads back with the 1 at index 2.
    t4::write_setting(QStringLiteral("guide"), QStringLiteral("新ガイド表示要否"), f.mid(1, 200));
}

TzguideForm* current_guideform() {
    const int slot = S().zgfsuu;
    return slot >= 1 && slot <= 100 ? S().zguideform[slot].data() : nullptr;
}

// Shows guide n of course 1. Nothing happens when n is already the current guide or a course from
// 7 up is running.
void zshow_guide(int n) {
    GuideState& s = S();
    if (n == s.zguideno || s.zcno >= 7) return;
    // Course and guide are recorded before the do-not-show test, so a suppressed guide is still
    // the current one: asking for it again returns at the first test.
    s.zcno = 1;
    s.zguideno = n;
    if (is_noshow(n)) return;
    // A close still pending was for the guide this one replaces.
    timers().of(Deferred::Close).stop();
    // keepform is set during a link return, when the window already in the slot is to be reused
    // instead of replaced.
    if (!s.zguide_keepform) {
        if (current_guideform()) release_slot(s.zgfsuu, QStringLiteral("zguideform[zgfsuu].Releaseeeeeeeee#6"));
        new_form_in_slot();
    }
    if (TzguideForm* f = current_guideform()) f->zshowguideform(s.zguideno);
    glog(QStringLiteral("showguideformmmmm #2 %1").arg(n));
}

void zshow_guide_once(int n) {
    GuideState& s = S();
    if (zis_guideform_visible()) return;
    if (GuideHost* h = guide_host("fileSelectionVisible"); h && h->fileSelectionVisible()) return;
    // Guides past the flags' range are offered every time rather than indexing past the end.
    if (n >= 1 && n <= 200) {
        if (s.zguide_shown_flags[n]) return;
        // Marked before zshow_guide decides, so a guide held back there by its do-not-show flag
        // counts as shown too.
        s.zguide_shown_flags[n] = true;
    }
    zshow_guide(n);
}

// Shows guide n of the course already in zcno, which the caller must have set above 0.
void zshow_course_guide(int /*caller*/, int n) {
    GuideState& s = S();
    if (n <= 0 || s.zcno <= 0) return;
    // The do-not-show flags belong to course 1, and guides 30 to 49 ignore them here: with both
    // flagged, guide 12 stays hidden and guide 35 opens.
    if (s.zcno == 1 && is_noshow(n) && !(n >= 30 && n <= 49)) return;
    if (!s.zguide_keepform) {
        release_slot(s.zgfsuu, QStringLiteral("zguideform[zgfsuu].Releaseeeeeeeee#5"));
        new_form_in_slot();
    }
    glog(QStringLiteral("showguideformmmmm #1 %1").arg(n));
    if (TzguideForm* f = current_guideform()) f->zshowguideform(n);
}

// Closes the guide of courses 1 to 6; one of a course from 7 up stays open.
void zclose_guide_on_enter(int entryno) {
    GuideState& s = S();
    glog(QStringLiteral("zopenillll enterno=%1").arg(entryno));
    if (s.zgfsuu < 1 || s.zcno < 1 || s.zcno > 6) return;
    s.zcno = 0;
    // No guide has the number -1, so the next zshow_guide is not turned away as a repeat.
    s.zguideno = -1;
    if (TzguideForm* f = current_guideform()) {
        f->hide();
        release_slot(s.zgfsuu, QStringLiteral("zguideform[zgfsuu].Releaseeeeeeeee#7"));
    }
}

bool zis_guideform_visible() {
    // A guide waiting for its screen to come up counts as shown.
    for (int i = 1; i <= 100; ++i)
        if (S().zguideform[i] && (S().zguideform[i]->isVisible() || S().zguideform[i]->showPending())) return true;
    return false;
}

// Prepares the state and queues the file. The result is true whatever the file holds, since it has
// not been opened yet; the notices do not stop the preparation either.
bool zread_guidestring() {
    GuideState& s = S();
    s.zguide_savedcourse = 0;
    s.zgfsuu = 1;
    if (s.zguideform[1]) guide_notice(QStringLiteral("error #1192-2"));
    for (int i = 1; i <= 100; ++i)
        if (s.zguideform[i] && !s.zguideform[i]->guidebuttons().isEmpty()) {
            guide_notice(QStringLiteral("111112"));
            break;
        }
    // Folders that were set beforehand are kept; the empty ones take the program's own.
    if (s.exefolder.isEmpty()) s.exefolder = t4::exefolder;
    if (s.datafolder.isEmpty()) s.datafolder = t4::datafolder;
    if (s.userdatafolder.isEmpty()) s.userdatafolder = t4::userdatafolder;
    // The file is read when a guide is first needed, not during start-up.
    s.readTableLater(s.exefolder + QLatin1Char('/') + kFileName);
    return true;
}

GuideTable& GuideState::table() {
    if (tableDue_) {
        // Cleared before reading, so a table() call made while a notice is up returns the table
        // instead of starting a second read. A failed read is not tried again until readTableLater
        // is called.
        tableDue_ = false;
        const ReadResult r = readGuideFile(tableFile_, &table_);
        for (const QString& m : r.messages) guide_notice(m);
        if (!r.logText.isEmpty()) glog(r.logText);
        if (!r.ok && r.line > 0)
            guide_notice(QStringLiteral("ガイドデータファイルの %1 行目が読めません。操作ガイドは表示されません。\r%2")
                             .arg(r.line)
                             .arg(QDir::toNativeSeparators(tableFile_)));
        else if (!r.ok)
            guide_notice(QStringLiteral("ガイドデータファイルを開けません。操作ガイドは表示されません。\r%1")
                             .arg(QDir::toNativeSeparators(tableFile_)));
        // A missing file that still reads as ok leaves both flags false: nothing is loaded, yet
        // the file does not count as unreadable.
        loaded = r.ok && !r.missing;
        unreadable = !r.ok;
    }
    return table_;
}

void GuideState::readTableLater(const QString& file) {
    tableFile_ = file;
    tableDue_ = true;
}

void GuideState::dropTable() {
    tableDue_ = false;
    table_.courses.clear();
}

// The empty trace makes release_slot work without a log line for each window. Unlike
// reset_guide_state, this leaves the shown flags and the link stack alone.
void zfree_guidedata() {
    GuideState& s = S();
    close_guidemakeform();
    for (int i = 1; i <= 100; ++i) release_slot(i, QString());
    s.dropTable();
    s.zcno = 0;
    s.zguideno = 0;
    s.zgfsuu = 1;
}

// Starting a step that is already waiting begins its 300 ms anew; it still runs once.
void start_deferred(Deferred which) { timers().of(which).start(); }
bool deferred_running(Deferred which) { return timers().of(which).isActive(); }

void run_deferred(Deferred which) {
    GuideState& s = S();
    // When the step is called directly, its timer may still be waiting; stopping it prevents a
    // second run.
    timers().of(which).stop();
    switch (which) {
    case Deferred::Close:
    case Deferred::Close2:
        if (s.zgfsuu > 0 && current_guideform()) {
            current_guideform()->hide();
            release_slot(s.zgfsuu, which == Deferred::Close ? QStringLiteral("zguideform[zgfsuu].Releaseeeeeeeee#3")
                                                            : QStringLiteral("zguideform[zgfsuu].Releaseeeeeeeee#33"));
        }
        // Close ends the guide altogether, while Close2 removes the window and keeps course and
        // guide number.
        if (which == Deferred::Close) {
            s.zcno = 0;
            s.zguideno = 0;
        }
        break;
    case Deferred::Link:
        // A number of 0 or less names a course by its negative: -5 opens guide 1 of course 5,
        // while 12 opens guide 12 of kLinkCourse.
        if (s.zguideno <= 0) {
            s.zcno = -s.zguideno;
            s.zguideno = 1;
        } else {
            s.zcno = kLinkCourse;
        }
        zshow_course_guide(166, s.zguideno);
        break;
    case Deferred::LinkReturn: {
        glog(QStringLiteral("zguideform[zgfsuu].Releaseeeeeeeee#1"));
        release_slot(s.zgfsuu, QString());
        // Back from the lowest slot there is no window left to return to. Course -1 makes
        // zshow_course_guide do nothing until a new guide sets a course.
        if (s.zgfsuu <= 1) {
            s.zguide_linkstack.clear();
            s.zguide_savedcourse = 0;
            s.zcno = -1;
            s.zguideno = 0;
            break;
        }
        s.zgfsuu -= 1;
        // The stack is text with the newest entry in front, each closed by "#". From "7#-3#" the
        // entry 7 just left is dropped, and "-3#" then names the guide to go back to.
        const int hash = s.zguide_linkstack.indexOf(QLatin1Char('#'));
        if (hash < 0) guide_notice(QStringLiteral("error #2111-1"));
        else s.zguide_linkstack = s.zguide_linkstack.mid(hash + 1, 10000);
        if (!current_guideform()) new_form_in_slot();
        // Makes zshow_course_guide refill the window of the lower slot instead of releasing it. It
        // must be false again after the call, or later guides would reuse that window too.
        s.zguide_keepform = true;
        if (!s.zguide_linkstack.isEmpty()) {
            const int h2 = s.zguide_linkstack.indexOf(QLatin1Char('#'));
            if (h2 < 0) guide_notice(QStringLiteral("error #2511"));
            // Uses the same coding as Link: -3 is guide 1 of course 3. Text that is no number
            // gives 0, hence course 0, and nothing is shown.
            const int m = s.zguide_linkstack.left(h2 < 0 ? s.zguide_linkstack.size() : h2).toInt();
            if (m < 1) {
                s.zcno = -m;
                s.zguideno = 1;
            } else {
                s.zcno = kLinkCourse;
                s.zguideno = m;
            }
            zshow_course_guide(168, s.zguideno);
        } else {
            // With the stack used up, the way leads back to the course and guide saved outside the
            // links.
            s.zcno = s.zguide_savedcourse;
            s.zguide_savedcourse = 0;
            s.zguideno = s.zguide_savedno;
            zshow_course_guide(167, s.zguideno);
        }
        s.zguide_keepform = false;
        break;
    }
    case Deferred::ShowButtons:
        // The window may have been hidden or released while the timer ran; then no pointers are
        // put up.
        if (s.zgfsuu >= 1 && current_guideform() && current_guideform()->isVisible())
            current_guideform()->show_guidebuttons();
        break;
    case Deferred::Jump:
        // The table is asked for after the number tests, so a jump without a target does not
        // trigger the file read.
        if (s.jumpguide >= 1 && s.jumpcourse >= 1 && s.jumpcourse <= s.table().courseCount() && current_guideform()) {
            s.zcno = s.jumpcourse;
            glog(QStringLiteral("showguideformmmmm #7 %1").arg(s.jumpguide));
            current_guideform()->zshowguideform(s.jumpguide);
        }
        break;
    case Deferred::Insert:
        authoring_insert_now();
        break;
    case Deferred::Delete:
        authoring_delete_now();
        break;
    }
}

// Scales the window's centre, not its corner, and keeps its size. A 200 × 100 window authored at
// (100, 100), with the main window at (0, 0) on 1920 × 1080, has its centre at (200, 150), which
// moves to (375, 210.9); the result is left 275, top 161.
QRect place_guide(const QPoint& authored, const QSize& size, const QPoint& mainTopLeft, const QSize& screen) {
    const int width = size.width(), height = size.height();
    double top = authored.y() + mainTopLeft.y();
    double left = authored.x() + mainTopLeft.x();
    if (screen.width() > 1074) {
        top = double(plat::delphi::round((top + height / 2.0) * screen.height() / 768.0 - height / 2.0));
        left = double(plat::delphi::round((left + width / 2.0) * screen.width() / 1024.0 - width / 2.0));
    }
    int l = int(left), t = int(top);
    // The right edge is held on the screen and the bottom edge within 95 % of its height. The
    // limit to 0 comes last, so a window larger than the screen keeps its top left corner in
    // sight.
    if (l + width > screen.width()) l = screen.width() - width;
    const int bottom = int(plat::delphi::round(screen.height() * 0.95));
    if (t + height > bottom) t = bottom - height;
    return QRect(std::max(0, l), std::max(0, t), width, height);
}

// Every word in 【】 shares link 1. As the list is first filled up to ten entries, a new word added
// to an empty list becomes link 10, and the same word gives 10 again later.
int link_number(QStringList& linkwords, const QString& word) {
    while (linkwords.size() < 10) linkwords << QString();
    // Position m of the list is link m; position 0 stays unused.
    linkwords[1] = QStringLiteral("【】");
    if (word.startsWith(QStringLiteral("【")) && word.endsWith(QStringLiteral("】"))) return 1;
    for (int m = 1; m < linkwords.size(); ++m)
        if (linkwords[m] == word) return m;
    linkwords << word;
    return int(linkwords.size()) - 1;
}

QString old_course_hint(const QString& word) {
    if (!word.startsWith(QLatin1Char('('))) return QString();
    const int close = word.indexOf(QLatin1Char(')'));
    if (close < 0) return QString();
    bool ok = false;
    // The number between the brackets picks the tab: "(12)…" gives 12 and so 初級編, 6 is still 基礎編,
    // 100 begins 中級編 and 200 上級編. Brackets without a number give no hint.
    const int k = word.mid(1, close - 1).trimmed().toInt(&ok);
    if (!ok) return QString();
    const QString tab = k <= 6 ? QStringLiteral("基礎編タブ")
                        : k < 100 ? QStringLiteral("初級編タブ")
                        : k < 200 ? QStringLiteral("中級編タブ")
                                  : QStringLiteral("上級編タブ");
    return QStringLiteral("下記の操作をすれば更に詳細を理解することができます。\r"
                          "  ①Ｑ＆Ａを終了した後、画面上の【旧ガイド】メニューをクリックし、\r"
                          "    ＜旧ガイドコース選択＞画面を表示させます。\r  ②") +
           tab + QStringLiteral("をクリックの上、下記のコースを演習します。\r       ") + word;
}

}  // namespace guide
