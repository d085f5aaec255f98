// The undo history of the page editor: up to 20 snapshots, each a template line of the page as
// it was after a change (page text + "$#&$" + an empty second part). Entry 0 stays an empty text
// until the list overflows; undoindex is the snapshot that shows the page as it is now.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace ed {

inline const QString kNoMoreUndo = QStringLiteral("これ以上前のUndoするためのデーターはありません。");
inline const QString kNoMoreRedo = QStringLiteral("これ以上前のRedoするためのデーターはありません。");

class UndoList {
public:
    static constexpr int kMaxEntries = 20;

    // Empty entry 0 only, undoindex 0.
    void clear_undolist();
    // Appends a snapshot of the page text after undoindex, dropping the redo steps; the oldest
    // entry goes when the list grows past kMaxEntries.
    void add(const QString& pagetext);
    // The last snapshot's page text again (a settings change that left the page as it was).
    void add_again() { add(currentbyougadatastring); }
    // Forgets the snapshot at undoindex and the redo steps after it: its change was taken back.
    void drop_last();

    // The entry one step back or forward, made current; nullopt at the ends of the list.
    std::optional<QString> undo();
    std::optional<QString> redo();

    // The entry at undoindex; empty when there is none.
    QString current_entry() const;

    const QStringList& entries() const { return undolist; }
    int undoindex() const { return index; }
    int count() const { return static_cast<int>(undolist.size()); }
    const QString& last_pagetext() const { return currentbyougadatastring; }

private:
    QStringList undolist{QString()};
    int index = 0;
    QString currentbyougadatastring;
};

}  // namespace ed
