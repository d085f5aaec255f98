// What the ledger code needs from the rest of the main program: its boxes, the trace log, a few
// path and text helpers and the state of windows it must not depend on. The main window fills
// these in; a hook left empty does nothing, or uses the shared helper noted beside it.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace t4 {

class UserDialogs;

struct LedgerServices {
    // Boxes and questions: `box` is the plain box of a state that should not happen ("error #...";
    // the routine goes on), `info` the information box, `ask` a yes/no question. Null: no box, and
    // every question answered "no".
    UserDialogs* dialogs = nullptr;
    // One line of the trace log.
    std::function<void(const QString&)> log;
    // Connects the network folder of a file; no hook means nothing to connect.
    std::function<bool(const QString&)> connectNetworkFolder;
    // Photo name without a photo (empty or naming the blank placeholder); default is_blank_picture.
    std::function<bool(const QString&)> isBlankPicture;
    // Node text without the trailing bracketed count of the tree display; default
    // strip_kakkonumber of a tree with fixed levels.
    std::function<QString(const QString&)> stripKakkonumber;
    // Characters of a name that the photo standard forbids, joined by "、"; empty when none.
    std::function<QString(const QString&)> findForbiddenChars;
    // " (yyyy年mm月dd日)" text of a file's date, for the linked-file listing; default format_filedate_text.
    std::function<QString(const QString&)> formatFiledateText;
    // Expansion flags of the classification screen's tree when that screen shows it.
    std::function<bool(QString&)> classificationExpand;
    // Width of the template tree window (backups pause while it is shown).
    std::function<int()> templateTreeWidth;
    // Self-closing notice around an automatic backup: shown with a caption, then closed.
    std::function<void(const QString&)> showNotice;
    std::function<void()> closeNotice;
    // Writes the shown page of the photo input screen back into its records (tag of the caller).
    std::function<void(int)> saveCurrentPage;
    // Steps after a ledger was saved under a name (not for backups).
    std::function<void(const QString&)> afterSave;

    // The dialogs, or silent ones when there are none.
    UserDialogs& boxes() const;
    void box(const QString& text) const;
    void info(const QString& text) const;
    bool ask(const QString& text) const;
    void trace(const QString& text) const { if (log) log(text); }
    bool connect(const QString& path) const { return connectNetworkFolder ? connectNetworkFolder(path) : true; }
    bool blank(const QString& name) const;
    QString strip(const QString& text) const;
};

}  // namespace t4
