// The drawing being edited as a document: its file, its standard template, the undo history,
// the changed flag and the automatic backup. The editor build's windows call these; the
// delivery viewer build uses the file and template parts only (it never takes snapshots).
#pragma once

#include "editor/backup.h"
#include "editor/drawingfile.h"
#include "editor/undolist.h"

#include <QString>

#include <functional>

namespace pe {
class Engine;
}

namespace ed {

// What the page editor's 保　存 and 上書き保存 buttons say (drawings are kept through the
// template commands and the save under a name).
inline const QString kSavePanelNotice = QStringLiteral("【ﾃﾝﾌﾟ保存】ボタンをクリックのこと");
inline const QString kUwagakiPanelNotice = QStringLiteral("【ﾃﾝﾌﾟ上書】ボタンをクリックのこと");

struct DrawingDocHooks {
    // The document's path and folder became current (settings 環境設定/currentfilename and
    // currentfile保存場所, the main window's caption); an empty folder leaves the document folder
    // as it was (a template begun from is not a drawing of the user's folder).
    std::function<void(const QString& path, const QString& folder)> documentChanged;
    // A snapshot was taken (the page window's mouse freeze).
    std::function<void()> snapshotTaken;
    // The trace log.
    std::function<void(const QString& line)> log;
};

class DrawingDoc {
public:
    explicit DrawingDoc(pe::Engine& engine, DrawingDocHooks hooks = {});

    pe::Engine& engine;
    DrawingDocHooks hooks;

    QString currentfilename;
    QString templatename;    // the drawing's own template (file name without folder)
    QString templatestring;  // its template line
    QString chosentemplatename;  // the template the start dialog began from
    bool flag_modified = false;

    QString programfolder;  // images missing from their place are looked for under it
    QString backupfolder;   // where the automatic backups go
    UndoList undo;
    BackupClock backupclock;
    QString backupfilename;  // the last backup written

    // Writes the whole drawing to the file, atomically; the backup count restarts. Unless it is
    // a backup or a path with "テンプレート", the file becomes the current document. Throws
    // plat::Error (the earlier file is kept).
    void savee(bool flagbackup, const QString& filename);
    // Reads the drawing file, and only when it was read whole makes it the current drawing: the
    // undo history is emptied and the backup count restarts. A damaged or missing file throws
    // plat::Error and the drawing in memory stays as it was. Messages on missing images are
    // shown through the page engine's message sink. Does not redraw.
    void openn(const QString& filename);

    // Makes the engine's snapshot hooks (called after every change by the tools and page
    // commands, and when a tool takes its last change back) keep this document's history.
    void connect_engine();

    // A snapshot (editor build only). After a change (`changed`) the changed flag is set and a
    // backup is written once its interval has passed; a snapshot of a page turned to or a zoom
    // step leaves both alone. kind 0 or 1 takes the current page's text, any other the last
    // snapshot's again. A page whose text the page text cannot carry is told (naming the element
    // and field) and no snapshot is taken.
    void add_undolist(int kind = 0, bool changed = true);
    void clear_undolist() { undo.clear_undolist(); }
    // One step back or forward; at the ends the page engine shows the refusal. True when a page
    // was rebuilt (the caller's redraw follows through the engine).
    bool undo_byougagamen();
    bool redo_byougagamen();
    // One automatic backup now; false when one of the same minute exists already.
    bool make_backup();

    // The line a template command writes: the snapshot at undoindex, or the current page's
    // text + "$#&$" + "dumystring" when there is none.
    QString current_template_line() const;
    // ﾃﾝﾌﾟ上書: writes the current template line over the current document when it is a
    // template drawing. A drawing file (.dvr) is never written over with one line: that is
    // refused with a message, as is a missing document. True when written.
    bool templateuwagakiPanelClick();
    // Registration after the dialog and the file name were accepted: cb1 writes the template
    // file, cb2 makes it this drawing's own template. Throws plat::Error when writing fails.
    void register_template(const QString& path, bool cb1, bool cb2);

    // Begins a drawing from the first line of a template or drawing: the undo history is
    // emptied, one page is built from the line's page text and the first snapshot taken; the
    // file becomes the current document. A line without "$#&$" shows "error #9179" and the
    // page is built empty. Throws plat::Error when the file cannot be read.
    void start_from_first_line(const QString& path);
    // Begins an empty one-page drawing with the editor build's layers (koutei 3, initial 7,
    // images in front of 5), takes the first snapshot and makes it its own template line. It has
    // no file name until it is saved.
    void start_empty();

private:
    void trace(const QString& line) const;
};

}  // namespace ed
