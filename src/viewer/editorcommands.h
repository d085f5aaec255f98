// File commands of the editor build's page editor: 仮開く (open a drawing through its lock),
// saving under a name, and the save question before the drawing is closed.
#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace ed {
class DrawingDoc;
class NetLocks;
}

namespace viewer {

inline const QString kSaveQuestion = QStringLiteral("現在のデーターを保存しますか");
inline const QString kProgramFolderRefused =
    QStringLiteral("プログラムのフォルダには保存できません。\r別のフォルダを指定してください。");

struct EditorFileUi {
    QString programfolder;
    QWidget* parent = nullptr;
    // The folder the file dialogs start in (環境設定/currentfile保存場所); unset: the settings.
    std::function<QString()> documentfolder;
    // File dialogs; "" cancels. Unset: the system's file dialogs.
    std::function<QString(const QString& folder)> askOpenFile;
    std::function<QString(const QString& proposed)> askSaveFile;
    // Yes/no question; unset: the program's question box.
    std::function<bool(const QString& text)> askYesNo;
};

// 仮開く: a drawing chosen in the file dialog is opened through its lock (the dialog comes back
// when the lock is refused) and read whole; a damaged file is refused with its message and the
// drawing in memory stays, with its locks. True when a drawing was opened (the caller redraws).
bool openkariButtonClick(ed::DrawingDoc& doc, ed::NetLocks& locks, const EditorFileUi& ui);

enum class OpenThroughLock { opened, refused, unread };
// Takes the lock of path (open_netfile) and then reads the drawing with read (false: not read,
// the user told why). When the lock is refused or the drawing is not read, the locks, the mode
// and the notice poll go back to how they were for the drawing still in memory.
OpenThroughLock open_through_lock(const ed::DrawingDoc& doc, ed::NetLocks& locks, const QString& path,
                                  const std::function<bool()>& read);

// Saves the drawing under a name asked for (".dvr" added when missing), after the overwrite
// question and with the document's lock; the program folder is refused. The dialog starts at the
// drawing's own file, else in the user's drawing folder (never the program's or a template
// folder; else the user's documents). True when saved; the
// changed flag is then cleared and a read-only drawing becomes the editable one saved.
bool saveemain(ed::DrawingDoc& doc, ed::NetLocks& locks, const EditorFileUi& ui);

// Before the drawing is closed (program end, 再スタート): a changed drawing gets the save
// question (read-only ones too: they can be kept under another name). True when closing may go on (saved, or not to be saved);
// false when the user chose to save and then cancelled the save.
bool ask_save_before_close(ed::DrawingDoc& doc, ed::NetLocks& locks, const EditorFileUi& ui);

}  // namespace viewer
