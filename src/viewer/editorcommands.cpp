#include "viewer/editorcommands.h"

#include "common/settings.h"
#include "common/userdialogs.h"
#include "commonui/filedialogs.h"
#include "editor/drawingdoc.h"
#include "editor/drawingfile.h"
#include "editor/netlock.h"
#include "editor/templates.h"
#include "platform/errorchain.h"
#include "platform/pathutil.h"
#include "viewer/viewersettings.h"
#include "views/xmlframe.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace viewer {

namespace {

QString startFolder(const EditorFileUi& ui) {
    return ui.documentfolder ? ui.documentfolder()
                             : read_setting(QStringLiteral("環境設定"), QStringLiteral("currentfile保存場所"), QString());
}

bool yesNo(const EditorFileUi& ui, const QString& text) {
    return ui.askYesNo ? ui.askYesNo(text) : t4::ask_question(text, QStringLiteral("mbyes,mbno")) == t4::kAnswerYes;
}

// Where a save under a name starts: the user's drawing folder, never the program's folder or a
// template folder (a template begun from, a setting of an earlier version), which the user may
// not be able to write; failing that, the user's documents.
QString drawingFolder(const EditorFileUi& ui) {
    const QString folder = startFolder(ui);
    const bool usable = !folder.isEmpty() && QFileInfo(folder).isDir() &&
                        !(!ui.programfolder.isEmpty() && plat::liesInside(folder, ui.programfolder)) &&
                        !QDir::cleanPath(folder).split(QLatin1Char('/')).contains(ed::kTemplateFolderName);
    if (usable) return folder;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

// The program's folder or one inside it: the programs write nothing there.
bool insideProgramFolder(const QString& path, const QString& programfolder) {
    if (programfolder.isEmpty()) return false;
    const QString folder = QDir::cleanPath(QFileInfo(path).absolutePath());
    const QString prog = QDir::cleanPath(QFileInfo(programfolder).absoluteFilePath());
    return folder == prog || folder.startsWith(prog + QLatin1Char('/')) || plat::liesInside(folder, prog);
}

}  // namespace

bool openkariButtonClick(ed::DrawingDoc& doc, ed::NetLocks& locks, const EditorFileUi& ui) {
    for (;;) {
        const QString folder = startFolder(ui);
        const QString name = ui.askOpenFile ? ui.askOpenFile(folder)
                                            : t4::open_file_name(ui.parent, QString(), folder,
                                                                           ed::kDrawingFilter + QStringLiteral(";;すべてのファイル (*)"));
        if (name.isEmpty()) return false;
        const OpenThroughLock opened = open_through_lock(doc, locks, name, [&] {
            try {
                doc.openn(name);
            } catch (const std::exception& e) {
                t4::program_dialogs().information(plat::failureText(e));
                return false;
            }
            return true;
        });
        if (opened == OpenThroughLock::refused) continue;
        if (opened == OpenThroughLock::unread) return false;
        doc.flag_modified = false;
        return true;
    }
}

OpenThroughLock open_through_lock(const ed::DrawingDoc& doc, ed::NetLocks& locks, const QString& path,
                                  const std::function<bool()>& read) {
    const ed::NetLockState before = locks.state();
    if (!locks.open_netfile(path)) {
        locks.restore(before, doc.currentfilename);
        return OpenThroughLock::refused;
    }
    if (read()) return OpenThroughLock::opened;
    // The drawing in memory is still the one before: so are its locks.
    locks.restore(before, doc.currentfilename);
    return OpenThroughLock::unread;
}

bool saveemain(ed::DrawingDoc& doc, ed::NetLocks& locks, const EditorFileUi& ui) {
    for (;;) {
        const QString proposed = doc.currentfilename.isEmpty() || !doc.currentfilename.toLower().endsWith(QStringLiteral(".dvr"))
                                     ? drawingFolder(ui)
                                     : doc.currentfilename;
        QString name = ui.askSaveFile ? ui.askSaveFile(proposed)
                                      : t4::save_file_name(ui.parent, QString(), proposed, ed::kDrawingFilter,
                                                                QFileDialog::DontConfirmOverwrite);
        if (name.isEmpty()) return false;
        if (!name.toLower().endsWith(QStringLiteral(".dvr"))) name += QStringLiteral(".dvr");
        if (insideProgramFolder(name, ui.programfolder)) {
            t4::program_dialogs().information(kProgramFolderRefused);
            continue;
        }
        // A folder typed that does not exist: said so, and the name asked again.
        if (const QString refusal = ed::missing_folder_refusal(name); !refusal.isEmpty()) {
            t4::program_dialogs().information(refusal);
            continue;
        }
        if (QFileInfo::exists(name) &&
            !yesNo(ui, QStringLiteral("このファイルは既に存在します。上書きしていいですか？\r") + name))
            continue;
        const ed::NetLockState before = locks.state();
        if (!locks.check_netfile_for_save(name)) return false;
        try {
            doc.savee(false, name);
        } catch (const std::exception& e) {
            t4::program_dialogs().information(plat::failureText(e));
            // Nothing was saved under the new name: its lock goes, the drawing keeps its own.
            locks.restore(before, doc.currentfilename);
            return false;
        }
        // The file saved is this program's to edit, whoever holds the one it was opened from.
        locks.saved_as(name);
        doc.flag_modified = false;
        return true;
    }
}

bool ask_save_before_close(ed::DrawingDoc& doc, ed::NetLocks& locks, const EditorFileUi& ui) {
    if (!doc.flag_modified) return true;
    // A read-only drawing can still be kept under another name.
    const QString q = locks.flag_netreadonly
                          ? kSaveQuestion + QStringLiteral("\r（読み取り専用モードですので、別の名前で保存してください。）")
                          : kSaveQuestion;
    if (!yesNo(ui, q)) return true;
    return saveemain(doc, locks, ui);
}

}  // namespace viewer
