// Locks on drawing documents in folders that several computers share. The lock of a document
// is the file net/<name>.net beside it: 1000 bytes, the holding computer's name in UTF-16 with a
// zero after it (an empty name: nobody holds it). The holder keeps the file open with an
// exclusive flock, so the lock ends with the holder's process however it ends. Past the name,
// where readers of the name never look, the holder's process id and start time are written: a
// lock of this computer whose process no longer runs is stale and is taken over, even when a
// descriptor it handed on still holds the flock.
//
// A share may keep the flock of a client that crashed (an NFS client that never comes back):
// the holder therefore writes its field again every kBeatSeconds, and the force gesture takes a
// lock only when it went unwritten for kGoneAfterSeconds by the share's own clock (a file made
// in the net folder tells the share's time). A holder that finds its lock file replaced on its
// next beat or save turns read-only and says so; it never writes into the new file.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace ed {

inline const QString kModeEditable = QStringLiteral("編集可能モード");
inline const QString kModeReadOnly = QStringLiteral("読み取り専用モード");
inline const QString kModeReadOnlyNotify = QStringLiteral("読み取り専用モード＋通知待ち");
inline const QString kModeForced = QStringLiteral("強制編集可能専用モード");

inline const QString kLockBusyMessage = QStringLiteral(
    "只今他のパソコンがこのファイルへ書き込み中などで、このファイルを\r占有していますので、開くことができません。\r"
    "数分後に再度開いてみてください。");
inline const QString kLockSaveRefused = QStringLiteral("このファイルは他のパソコンで使われていますので保存できません");
inline const QString kLockEndedNotice = QStringLiteral(
    "他のパソコンでの本ファイルの使用が終了しました。\r本ファイルを編集したいのであれば、このファイル\r"
    "を開き直してください。");

constexpr int kLockFieldBytes = 1000;
// A holder writes its field again this often; a lock left unwritten this long has no live holder.
constexpr int kBeatSeconds = 60;
constexpr int kGoneAfterSeconds = 10 * 60;

// The user's answer when another computer holds the document.
enum class LockedChoice { readOnly, readOnlyNotify, force, cancel };

// Ticks every interval until stopped; the default runs on a QTimer.
class PollTimer {
public:
    virtual ~PollTimer() = default;
    virtual void start(int intervalms, std::function<void()> tick) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
};
std::unique_ptr<PollTimer> make_poll_timer();

struct NetLockHooks {
    // The choice dialog; holder is the name read from the lock file. Unset: cancel.
    std::function<LockedChoice(const QString& holder)> askLocked;
    // Information and refusal boxes. Unset: the page engine's message sink.
    std::function<void(const QString& text)> inform;
    // The mode text changed.
    std::function<void(const QString& mode)> modeChanged;
};

// The lock-file path of a document: its folder + "/net/" + its name without extension + ".net".
// Creates the net folder when missing (false in *made when it could not); the document's own
// folder is never made.
QString get_netfilename(const QString& document, bool* made = nullptr);
// Why a document cannot be saved where it is named, its folder not being there; empty when it is.
QString missing_folder_refusal(const QString& document);
// This computer's name (QSysInfo), at most 15 characters.
QString get_computer_name();
// The holder named in a lock file; false when the file cannot be read.
bool read_lock_holder(const QString& lockpath, QString& holder);
// Whether a process holds the lock file now (a holder that ended holds nothing, whatever name
// the file still carries).
bool lock_is_held(const QString& lockpath);
// The 1000-byte field of a name.
QByteArray lock_field(const QString& name);
// The same with the holding process (its id and start time) past the name, and that it writes
// the field again every kBeatSeconds.
QByteArray lock_field(const QString& name, qint64 pid, qint64 started);
// A running process's start time (clock ticks since boot); -1 when no such process runs.
qint64 process_start_time(qint64 pid);
// The lock was written by this computer (computername) for a process that no longer runs.
bool lock_is_stale(const QString& lockpath, const QString& computername);
// The lock was written by a holder that writes it again every kBeatSeconds, and it went
// unwritten for kGoneAfterSeconds by the clock of the file system it lies on. False when that
// cannot be learnt (an older holder, a folder where no file can be made).
bool lock_beat_stopped(const QString& lockpath);

// What the locks stood at before an open or a save that may still fail.
struct NetLockState {
    QStringList documents;
    bool readonly = false;
    QString mode;
    QString watched;  // the document of the notice poll, while it runs
};

class NetLocks {
public:
    // timer runs the notice poll, beatTimer the holder's beat; both default to QTimers.
    explicit NetLocks(NetLockHooks hooks = {}, std::unique_ptr<PollTimer> timer = {},
                      std::unique_ptr<PollTimer> beatTimer = {});
    ~NetLocks();
    NetLocks(const NetLocks&) = delete;
    NetLocks& operator=(const NetLocks&) = delete;

    // Before a document is opened. True: open it, editable when flag_netreadonly is false,
    // read-only otherwise. False: do not open it.
    bool open_netfile(const QString& document);
    // Before a document is saved. True: saving may go on (this program holds its lock). A document
    // whose folder does not exist is refused with missing_folder_refusal.
    bool check_netfile_for_save(const QString& document);
    // Lets go of every held lock; each lock file then names nobody.
    void release_netfiles();
    // The locks as they stand, to go back to with restore.
    NetLockState state() const;
    // Back to a state taken before: locks taken since are let go, those let go since are taken
    // again, the mode and the notice poll are as they were. When the lock of current cannot be
    // taken again, the user is told and current stays open read-only.
    void restore(const NetLockState& before, const QString& current);
    // The drawing was saved under document, whose lock this program holds: that is the document
    // open now, editable, and a notice poll for the one before stops.
    void saved_as(const QString& document);
    // A new document without a file replaces the one open: every lock is let go, the notice
    // poll stops and the mode is editable again.
    void release_for_new_document();
    // One tick of the notice poll: when the watched document's holder has let go, the poll
    // stops and the notice is shown (once). A holder that ended without letting go counts as gone.
    void closefindTimerTimer();
    // The holder's beat: every held lock's field is written again. A lock whose file was replaced
    // meanwhile (taken by force) is given up without a write; when it was the current document's,
    // the user is told and the document is read-only from then on.
    void beat();

    bool holds(const QString& document) const { return netfilelist.contains(document); }
    bool polling() const { return timer_->isActive(); }

    QStringList netfilelist;
    bool flag_netreadonly = false;
    QString mode;
    QString computername;  // written into the locks taken; get_computer_name() by default
    // The program's own folder: a document there (a shipped template) opens read-only and no
    // lock file is written into it.
    QString programfolder;

private:
    static constexpr int kHeldElsewhere = -1, kCannotOpen = -2;
    // Opens the lock file and takes its exclusive flock: the descriptor, or one of the above.
    int take(const QString& lockpath);
    // take, and when the lock is held by a stale holder of this computer, the lock file is
    // made anew and taken.
    int takeOrTakeOver(const QString& lockpath);
    bool hold(const QString& document, int fd, const QString& newmode);
    // Writes the empty name into a held lock file and closes it.
    void letGo(int fd);
    // Whether the held descriptor is still the lock file of its document (not replaced by force).
    bool stillOurs(size_t i) const;
    // Gives up the held lock i without writing into it.
    void dropLost(size_t i);
    // The user is told that the lock of document was taken from this program; read-only from then.
    void lockLost(const QString& document);
    void startPoll(const QString& document);
    void setMode(const QString& m);
    void inform(const QString& text) const;

    NetLockHooks hooks_;
    std::unique_ptr<PollTimer> timer_;
    std::unique_ptr<PollTimer> beat_;
    std::vector<int> netstreams;
    QString watched_;
    bool pollFailureShown_ = false;
};

}  // namespace ed
