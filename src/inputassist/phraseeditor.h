// The phrase master editor's work on the folder 語句マスター2, without widgets: classifications
// (tabs) with their nine slots, the group list and each group's phrases.
#pragma once

#include <QString>
#include <QStringList>

namespace t4 {

class UserDialogs;

class PhraseMasterEditor {
public:
    // Refusals, "error #" states and the questions go to dialogs (null: none shown, answered No).
    explicit PhraseMasterEditor(UserDialogs* dialogs = nullptr) : dialogs_(dialogs) {}
    // Reads kousyulist.txt and gokugunlist.txt. False, with both lists empty and load_fault()
    // naming the file and why, when one of them is there but cannot be read: the editor then
    // never writes the lists (ok() refuses).
    bool load();
    const QString& load_fault() const { return loadFault_; }
    QStringList tabs;    // classification names, tab order
    QStringList groups;  // group names, first "（未指定）"

    // The nine slots of the classification, empty ones for a file that is missing or unreadable.
    QStringList slots_of(const QString& classification) const;
    // Puts a group into a slot of the classification; slots 4 and 5 are fixed.
    bool drop_on_slot(const QString& classification, int slot, const QString& group);
    // Whether a new classification or group name may be used (message shown otherwise).
    bool check_new_name(const QString& name);
    bool add_group(const QString& name, int before = -1);
    bool add_classification(const QString& name, int before = -1);
    // Classifications that use the group, joined by ","; with replace, the group is replaced by to.
    QString rename_gokugun_in_kousyulist(bool replace, const QString& from, const QString& to);
    // Whether the group may be renamed now (message shown otherwise); rename_group asks it too.
    bool can_rename_group(int index);
    bool rename_group(int index, const QString& to);
    // Removes a group from the list after the questions; classifications that used it get
    // "（未指定）". The phrase file stays.
    bool delete_group(int index);
    bool rename_classification(int index, const QString& to);
    // Removes a tab after the question (its file stays); the last one is kept.
    bool delete_classification(int index);
    // Phrases of a group; *fault says why a group file that is there cannot be read. Registering
    // them (trimmed, empty lines left out) refuses such a file instead of writing over it.
    QStringList phrases(const QString& group, QString* fault = nullptr) const;
    bool register_phrases(const QString& group, const QStringList& lines);
    // Moves the run first..last before target (or to the end for -1); false when nothing moves.
    bool move_groups(int first, int last, int target);
    // OK: every slot of the current classification holds a group; then the lists are written.
    // Refused, writing nothing, when the lists could not be read.
    bool ok(const QString& current_classification);

private:
    // The slots of the classification for a change that rewrites its file; false, after telling
    // why, when the file is there but cannot be read.
    bool slots_for_change(const QString& classification, QStringList& slots);
    bool loaded_ = false;
    QString loadFault_;
    bool scanRefused_ = false;  // the last classification scan met a file it could not read
    // True, after telling so, when the list holds as many entries as the rules file can carry.
    bool list_full(const QStringList& list, const QString& what) const;
    void plain(const QString& text) const;
    void inform(const QString& text) const;
    bool ask(const QString& text) const;
    UserDialogs* dialogs_;
};

// The rules file carries at most 1000 classifications and 1000 groups; a longer list would
// make it unreadable at the next start.
constexpr int kMaxPhraseMasterEntries = 1000;
extern const QString kReservedNoGroup;  // "（未指定）"
extern const QString kFixedGroupMessage;  // the fixed groups cannot be edited
// "写真-大分類" and "写真区分", the groups of slots 4 and 5.
bool is_fixed_group(const QString& name);

// The box text for a phrase master file that is there but cannot be read: the file, why, and
// what is not done so that it is not written over.
QString unreadable_phrase_file_message(const QString& path, const QString& fault, const QString& notDone);
// Why the editor cannot open: the box text of the first of kousyulist.txt and gokugunlist.txt
// that is there but cannot be read; empty when both can be read (or are missing).
QString phrase_master_lists_fault();

// Registers phrase x for field kind k: the rules of fields k, 10 + k and 20 + k of the photo
// input screen (guideline family `family`) and the phrase group file that line k of the set
// file <phrase folder>/<setname>.txt names. The rules take it only once the group file was
// written. False with the "error" text when a file is missing, the group file cannot be read
// whole (the file and the reason named; the file is left as it was) or cannot be written.
bool register_photo_phrase(int family, int k, const QString& x, const QString& setname, QString* error);

}  // namespace t4
