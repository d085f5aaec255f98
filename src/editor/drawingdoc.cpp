/*
 * Ties the page engine's store to a file, an undo history and a backup clock. Opening or starting
 * a drawing replaces the store, empties the history and restarts the clock; after that the
 * engine's hooks report changes to add_undolist, which records the page and, when the clock is
 * due, writes a backup through savee. Undo and redo rebuild the page from the recorded lines. Work
 * that can throw is mostly done before the document's own state is touched, and that order must be
 * kept.
 */
#include "editor/drawingdoc.h"

#include "editor/templates.h"
#include "pageengine/engine.h"
#include "pageengine/message.h"
#include "pageengine/pagetext.h"
#include "platform/atomicfile.h"
#include "platform/linereader.h"
#include "platform/errorchain.h"

#include <QFileInfo>

namespace ed {

namespace {

// Looks at the whole path, so the word in a file name or a parent folder counts as well.
bool inTemplateFolder(const QString& path) { return path.contains(kTemplateFolderName); }

}  // namespace

DrawingDoc::DrawingDoc(pe::Engine& e, DrawingDocHooks h) : engine(e), hooks(std::move(h)) {}

void DrawingDoc::trace(const QString& line) const {
    if (hooks.log) hooks.log(line);
}

void DrawingDoc::savee(bool flagbackup, const QString& filename) {
    // Comes first: if it throws, the clock and the current document stay as they were.
    write_drawing_file(filename, engine.store, templatename, templatestring);
    backupclock.restart();
    // A backup must not become the current document, or later saves would go into the backup
    // folder.
    if (!flagbackup && !inTemplateFolder(filename)) {
        currentfilename = filename;
        if (hooks.documentChanged) hooks.documentChanged(filename, QFileInfo(filename).absolutePath());
    }
}

void DrawingDoc::openn(const QString& filename) {
    // What a save cut short left beside the drawings of this folder.
    plat::removeLeftoverTemporaries(QFileInfo(filename).absolutePath());
    DrawingReadOptions opt;
    opt.programfolder = programfolder;
    // May throw, so no member is changed above this line.
    DrawingData d = read_drawing_file(filename, opt);
    // Copied out before d is moved into the engine; shown last, when the new drawing is fully in
    // place.
    const QStringList missing = d.refusedElementMessages + d.missingImageMessages;
    templatename = d.templatename;
    templatestring = d.templatestring;
    apply_drawing(engine, std::move(d));
    undo.clear_undolist();
    backupclock.restart();
    if (!inTemplateFolder(filename)) {
        currentfilename = filename;
        if (hooks.documentChanged) hooks.documentChanged(filename, QFileInfo(filename).absolutePath());
    }
    for (const QString& m : missing) pe::showMessage(m);
}

void DrawingDoc::connect_engine() {
    // The hooks capture this: the document must stay alive and at the same address for as long as
    // the engine can call them.
    engine.hooks.add_undolist = [this](pe::Snapshot kind) { add_undolist(0, kind == pe::Snapshot::change); };
    engine.hooks.drop_undolist = [this] { undo.drop_last(); };
}

void DrawingDoc::add_undolist(int kind, bool changed) {
    // In build mode 0 nothing below happens: no history, no changed flag, no backup.
    if (engine.settings.buildmode == 0) return;
    if (hooks.snapshotTaken) hooks.snapshotTaken();
    // Set before the page text is made, so a change whose text is refused still counts as a
    // change. That path returns early, without a backup.
    if (changed) flag_modified = true;
    if (kind == 0 || kind == 1) {
        // A page whose text cannot be kept (a text that would cut it) is told; the change stands
        // without a step to go back to.
        QString pagetext;
        try {
            pagetext = pe::make_string_from_byougagamen(engine.store, engine.store.currentpage);
        } catch (const plat::Error& e) {
            pe::showMessage(e.message());
            return;
        }
        undo.add(pagetext);
    } else {
        undo.add_again();
    }
    trace(QStringLiteral("backlist.add currentbyougadatastring=") + undo.last_pagetext());
    // Only a change is worth a backup: a page turned to leaves the drawing as it was.
    if (changed && backupclock.due() && !backupfolder.isEmpty()) {
        // Restarted before the attempt, so a backup that fails or is refused for the same minute
        // waits another 120 s instead of being tried again at each change.
        backupclock.restart();
        // A backup that cannot be written is told, and the change itself stands.
        try {
            make_backup();
        } catch (const std::exception& e) {
            pe::showMessage(plat::failureText(e));
        }
        // Again afterwards, so that time spent writing or showing a message does not count towards
        // the next interval.
        backupclock.restart();
    }
}

bool DrawingDoc::undo_byougagamen() {
    const std::optional<QString> entry = undo.undo();
    if (!entry) {
        pe::showMessage(kNoMoreUndo);
        return false;
    }
    QString text;
    // An entry is a template line: the page's text, the mark and the template part. Only the text
    // rebuilds the page; a line without the mark is reported and the rebuild goes on with what the
    // split left in text.
    if (!split_template_line(*entry, text)) pe::showMessage(QStringLiteral("error #9978"));
    pe::make_byougagamen_from_string(engine, true, text);
    engine.redraw();
    return true;
}

bool DrawingDoc::redo_byougagamen() {
    const std::optional<QString> entry = undo.redo();
    if (!entry) {
        pe::showMessage(kNoMoreRedo);
        return false;
    }
    trace(QStringLiteral("#111111111116"));
    QString text;
    if (!split_template_line(*entry, text)) pe::showMessage(QStringLiteral("error #9976"));
    pe::make_byougagamen_from_string(engine, true, text);
    engine.redraw();
    return true;
}

bool DrawingDoc::make_backup() {
    // The ed:: is needed, as the member of the same name hides the free function. savee(true, ...)
    // keeps currentfilename on the user's drawing. Errors pass to the caller; add_undolist catches
    // them, a direct caller must do so itself.
    const BackupResult r = ed::make_backup(
        backupfolder, backupclock.now(), currentfilename, [this](const QString& path) { savee(true, path); },
        &backupfilename);
    if (r == BackupResult::sameMinute) {
        pe::showMessage(kBackupSameMinute);
        return false;
    }
    return true;
}

QString DrawingDoc::current_template_line() const {
    // Index 0 means no snapshot to take the line from. openn, for one, empties the history without
    // taking a first snapshot.
    if (undo.undoindex() != 0) return undo.current_entry();
    return make_template_line(pe::make_string_from_byougagamen(engine.store, engine.store.currentpage));
}

bool DrawingDoc::templateuwagakiPanelClick() {
    if (currentfilename.isEmpty() || !QFileInfo::exists(currentfilename)) {
        pe::showMessage(QStringLiteral("currentfilenameが存在しません。"));
        return false;
    }
    if (!is_template_path(currentfilename)) {
        pe::showMessage(QStringLiteral("現在のファイル「%1」はテンプレート（.dvrt）ではありませんので、"
                                       "テンプレートで上書きすることはできません。\r"
                                       "テンプレートとして残すには【ﾃﾝﾌﾟ保存】ボタンをクリックしてください。")
                            .arg(QFileInfo(currentfilename).fileName()));
        return false;
    }
    write_template_file(currentfilename, current_template_line());
    return true;
}

void DrawingDoc::register_template(const QString& path, bool cb1, bool cb2) {
    // Written before the names below change: a failed write throws and leaves the drawing's own
    // template as it was.
    if (cb1) write_template_file(path, current_template_line());
    if (cb2) {
        templatename = QFileInfo(path).fileName();
        templatestring = undo.current_entry();
    }
}

void DrawingDoc::start_from_first_line(const QString& path) {
    const QString line = plat::readCp932FirstLine(path);
    QString pagetext;
    if (!split_template_line(line, pagetext)) pe::showMessage(QStringLiteral("error #9179"));
    // The page is built aside first: a damaged line leaves the drawing in memory as it was.
    pe::Engine scratch;
    // The page is built under the same settings, but scratch has not been through connect_engine,
    // so building it adds nothing to this document's history.
    scratch.settings = engine.settings;
    if (!pagetext.isEmpty()) pe::make_byougagamen_from_string(scratch, false, pagetext, path);
    DrawingData d;
    d.store = std::move(scratch.store);
    d.store.currentpage = 1;
    d.store.pagecount = 1;
    // The first change to the drawing in memory; reading the file and building the page are behind
    // us.
    engine.store.clearbyougayouso(1);
    apply_drawing(engine, std::move(d));
    templatestring = line;
    undo.clear_undolist();
    backupclock.restart();
    // Counts as a change, so flag_modified is set. The clock was restarted just above, which keeps
    // this snapshot from setting off a backup while currentfilename is still the previous one.
    add_undolist();
    currentfilename = path;
    // A template's folder is not where the user keeps drawings: the document folder stays.
    if (hooks.documentChanged) hooks.documentChanged(path, QString());
}

void DrawingDoc::start_empty() {
    pe::PageStore& st = engine.store;
    st.clearbyougayouso(1);
    undo.clear_undolist();
    backupclock.restart();
    st.currentpage = 1;
    st.pagecount = 1;
    st.prepare_1_page(1);
    st.koutei_layer = 3;
    st.initiallayer = 7;
    st.gazou_frontlayer = 5;
    // Must follow the page and layer set-up, which it records, and precede the current_entry()
    // below, which reads this snapshot back as the template line.
    add_undolist();
    templatename.clear();
    templatestring = undo.current_entry();
    // A new drawing has no file until it is saved: a save must never go over the last one's.
    currentfilename.clear();
}

}  // namespace ed
