/*
 * Edits the phrase master folder: the lists of classifications and groups, the nine-line slot
 * files and the phrase files. load() fills the two lists, the edit methods change them in memory,
 * and ok() writes them back; slot and phrase files are instead rewritten at once by the method
 * that changes them. A slot or phrase file whose content is to change is read first, and one that
 * cannot be read stops the change. Successful edits set rules_changed, which blocks a later group
 * rename. register_photo_phrase works without an editor, on a group file and the rule tables.
 */
#include "common/fileutil.h"
#include "common/mainsettings.h"
#include "common/paths.h"
#include "common/textutil.h"
#include "inputassist/phraseeditor.h"

#include "inputassist/autoinput.h"
#include "inputassist/engine.h"
#include "inputassist/gokumaster.h"
#include "inputassist/rulesfile.h"
#include "common/userdialogs.h"
#include "platform/cp932.h"
#include "platform/errorchain.h"
#include "platform/userfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace t4 {

// This is stored as ordinary text: it stands in slot files and in the group list and is compared
// by value. Changing the wording would make existing files hold an unknown group name.
const QString kReservedNoGroup = QStringLiteral("（未指定）");
const QString kFixedGroupMessage = QStringLiteral("写真-大分類と写真区分は編集できません。");

// Exact comparison, so a caller has to pass the name as it stands in the list, without extra
// spaces.
bool is_fixed_group(const QString& name) {
    return name == QStringLiteral("写真-大分類") || name == QStringLiteral("写真区分");
}

namespace {
const QString kDaibunrui = QStringLiteral("写真-大分類");
const QString kKubun = QStringLiteral("写真区分");

// A list of the folder, to its first empty line, at most 10000 lines. *fault says why a file
// that is there cannot be read (then the list is empty); bytes that are not CP932 count, since
// the editor would write them back as "?".
QStringList read_list(const QString& path, QString* fault = nullptr) {
    const plat::Cp932Read read = plat::readCp932Checked(path, true);
    if (fault) *fault = read.fault;
    QStringList out;
    for (const QString& l : read.lines()) {
        // A line holding a single NUL ends the list just as an empty one does. The size test comes
        // before the append, so 10000 lines are kept and the next one stops the loop.
        if (l.isEmpty() || l == QString(QChar(0)) || out.size() >= 10000) break;
        out << l;
    }
    return out;
}

const QString kNotWrittenOver = QStringLiteral("このファイルを上書きして内容を失わないよう、");

void write_list(const QString& path, const QStringList& lines) {
    // The path is built from datafolder, so the folder is checked before anything is written.
    // plat::fail does not come back here; callers that change memory after write_list therefore
    // change it only when the write went through.
    if (!base_folder_usable(datafolder, QStringLiteral("語句マスター2")))
        plat::fail(QStringLiteral("データフォルダが決まっていないため、語句マスターを保存できません。\r") + QFileInfo(path).fileName());
    QString err;
    if (!plat::writeCp932Lines(path, lines, &err)) plat::fail(err);
}

QString class_path(const QString& name) { return phrase_folder() + u'/' + name + QStringLiteral(".txt"); }
QString group_path(const QString& name) { return phrase_group_folder() + u'/' + name + QStringLiteral(".txt"); }

// A file left by a deleted entry of the same name gives way.
void rename_over(const QString& from, const QString& to) {
    // A missing source counts as done: a new group has no phrase file until phrases are
    // registered, and renaming it then concerns the list alone.
    if (!QFile::exists(from)) return;
    if (!base_folder_usable(datafolder, QStringLiteral("語句マスター2")))
        plat::fail(QStringLiteral("データフォルダが決まっていないため、語句マスターの名前を変更できません。\r") + QFileInfo(from).fileName());
    // QFile::rename refuses an existing target, so the leftover file has to be removed first. Its
    // content is lost, which is why callers run check_new_name beforehand: the target then belongs
    // to no listed entry.
    if (QFile::exists(to) && !QFile::remove(to)) plat::fail(QStringLiteral("ファイルを削除できません。\r") + to);
    if (!QFile::rename(from, to)) plat::fail(QStringLiteral("ファイルの名前を変更できません。\r") + from);
}

const QString kUsedInClassificationsHead = QStringLiteral("今変更しようとしている語句群名は\r   ");
const QString kAbortTail = QStringLiteral("\r\r【はい】がクリックされなかった場合にはこの操作を中断します。");
}  // namespace

void PhraseMasterEditor::plain(const QString& text) const {
    if (dialogs_) dialogs_->plain(text);
}

void PhraseMasterEditor::inform(const QString& text) const {
    if (dialogs_) dialogs_->information(text);
}

// Without dialogs the answer is No, so deletions do nothing, and neither does renaming a group
// that some classification uses.
bool PhraseMasterEditor::ask(const QString& text) const {
    return dialogs_ && dialogs_->yesNo(text);
}

QString unreadable_phrase_file_message(const QString& path, const QString& fault, const QString& notDone) {
    return QStringLiteral("語句マスターのファイルを読み込めません（%1）。\r   %2\r").arg(fault, QDir::toNativeSeparators(path)) +
           kNotWrittenOver + notDone;
}

// A throwaway editor without dialogs does the reading, so nothing is shown and no open editor is
// disturbed; only the fault text is taken from it.
QString phrase_master_lists_fault() {
    PhraseMasterEditor probe;
    return probe.load() ? QString() : probe.load_fault();
}

// Both lists are replaced together or left empty together. loaded_ stays false until both reads
// have succeeded, and ok() relies on it to avoid writing empty lists over files that merely could
// not be read.
bool PhraseMasterEditor::load() {
    tabs.clear();
    groups.clear();
    loadFault_.clear();
    loaded_ = false;
    // The first letter of the file name decides the destination below: "k" goes to tabs, anything
    // else to groups.
    for (const QString& name : {QStringLiteral("kousyulist.txt"), QStringLiteral("gokugunlist.txt")}) {
        const QString path = phrase_folder() + u'/' + name;
        QString fault;
        const QStringList list = read_list(path, &fault);
        // The first list may already be filled when the second one fails, so both are emptied
        // again.
        if (!fault.isEmpty()) {
            tabs.clear();
            groups.clear();
            loadFault_ = unreadable_phrase_file_message(
                path, fault, QStringLiteral("入力語句マスタ設定は開きません。\rファイルを読めるようにしてから、もう一度開いてください。"));
            return false;
        }
        (name.startsWith(u'k') ? tabs : groups) = list;
    }
    loaded_ = true;
    return true;
}

QStringList PhraseMasterEditor::slots_of(const QString& c) const {
    QStringList s = plat::readCp932Checked(class_path(c), true).lines().mid(0, 9);
    while (s.size() < 9) s << QString();
    return s;
}

// Differs from slots_of in telling an unreadable file from a missing one. A missing file still
// gives true with nine empty slots, so the following write creates it.
bool PhraseMasterEditor::slots_for_change(const QString& c, QStringList& s) {
    const plat::Cp932Read read = plat::readCp932Checked(class_path(c), true);
    if (!read.fault.isEmpty()) {
        inform(unreadable_phrase_file_message(class_path(c), read.fault, QStringLiteral("この変更はしません。")));
        return false;
    }
    s = read.lines().mid(0, 9);
    while (s.size() < 9) s << QString();
    return true;
}

// slot counts from 1 and must be within 1 to 9, since it indexes the nine entries directly: slot 3
// is s[2]. The file is rewritten at once with exactly nine lines, without waiting for ok().
bool PhraseMasterEditor::drop_on_slot(const QString& c, int slot, const QString& group) {
    return plat::guarded(10601, [&] {
        if (slot == 4 || slot == 5) {
            inform(QStringLiteral("写真-大分類と写真区分の所は変更できません。"));
            return false;
        }
        QStringList s;
        if (!slots_for_change(c, s)) return false;
        s[slot - 1] = group;
        write_list(class_path(c), s);
        // From here on can_rename_group refuses for as long as the flag stays set.
        rules_changed = true;
        return true;
    });
}

// Asked before an entry is added: with 999 entries one more is allowed, with 1000 it is refused.
// That matches the reader of the rules file, which refuses the 1001st line of either list.
bool PhraseMasterEditor::list_full(const QStringList& list, const QString& what) const {
    if (list.size() < kMaxPhraseMasterEntries) return false;
    inform(QStringLiteral("%1は%2個までしか登録できません。").arg(what).arg(kMaxPhraseMasterEntries));
    return true;
}

// Expects a name that the caller has already trimmed. The tests run from the cheapest to the list
// lookup, and the first one that fails shows its message and ends the check.
bool PhraseMasterEditor::check_new_name(const QString& name) {
    return plat::guarded(10616, [&] {
        if (name.isEmpty()) {
            inform(QStringLiteral("空白の名称は受付ません"));
            return false;
        }
        // The name becomes a file name and a line of the rules file.
        if (!is_safe_name(name) || !find_reserved_separator(name).isEmpty()) {
            inform(QStringLiteral("名称に使えない文字（/ \\ : 制御文字、区切り記号）が含まれているか、"
                                  "\".\"または\"..\"です。"));
            return false;
        }
        if (const QString why = plat::cp932FieldProblem(QStringLiteral("名称"), name); !why.isEmpty()) {
            inform(why);
            return false;
        }
        // Classifications and groups share one set of names, although their files lie in different
        // folders. The present name of an entry is still in its list during a rename, so renaming
        // something to itself is refused too.
        if (tabs.contains(name) || groups.contains(name)) {
            inform(name + QStringLiteral("という名称は既に工種名または語句群名として登録されていますので受け付けません"));
            return false;
        }
        return true;
    });
}

// Creates no file. The writer of the rules file accepts a group without a phrase file, unlike a
// classification without a slot file, which is why add_classification writes its file immediately.
bool PhraseMasterEditor::add_group(const QString& raw, int before) {
    const QString name = trim_spaces(raw);
    if (!check_new_name(name) || list_full(groups, QStringLiteral("語句群"))) return false;
    // A position outside 0 to size - 1, such as the default -1, appends.
    if (before >= 0 && before < groups.size()) groups.insert(before, name);
    else groups << name;
    rules_changed = true;
    return true;
}

bool PhraseMasterEditor::add_classification(const QString& raw, int before) {
    return plat::guarded(10617, [&] {
        const QString name = trim_spaces(raw);
        if (!check_new_name(name) || list_full(tabs, QStringLiteral("分類"))) return false;
        // The placeholder text counts as a filled slot, so ok() accepts a fresh classification;
        // only truly empty slots are refused there. Indexes 3 and 4 are the fixed slots 4 and 5.
        QStringList s(9, kReservedNoGroup);
        s[3] = kDaibunrui;
        s[4] = kKubun;
        // The file comes before the list entry: if the write fails, tabs still holds no name
        // without a file.
        write_list(class_path(name), s);
        if (before >= 0 && before < tabs.size()) tabs.insert(before, name);
        else tabs << name;
        rules_changed = true;
        return true;
    });
}

// Scans the slot files of the tabs in memory and returns the users of from. With replace false
// nothing is written and to plays no part, so callers run it first as a trial and again with true
// after the user agreed. An empty result can mean no user or a refused scan, so scanRefused_ has
// to be looked at as well.
QString PhraseMasterEditor::rename_gokugun_in_kousyulist(bool replace, const QString& from, const QString& to) {
    return plat::guarded(10608, [&] {
        QStringList users;
        if (!plat::somethingAt(phrase_folder() + QStringLiteral("/kousyulist.txt"))) {
            plain(QStringLiteral("error #843"));
            return QString();
        }
        // The tabs as they stand, so that classifications added in this session count too; like
        // every list of the folder, at most 10000 of them.
        if (tabs.size() > 10000) plain(replace ? QStringLiteral("error #bf1212") : QStringLiteral("error #be1212"));
        scanRefused_ = false;
        for (const QString& c : tabs.mid(0, 10000)) {
            if (!plat::somethingAt(class_path(c))) {
                plain(QStringLiteral("error #8443"));
                continue;
            }
            // A classification that cannot be read might use the group: the change is refused.
            QStringList s;
            if (!slots_for_change(c, s)) {
                scanRefused_ = true;
                return QString();
            }
            // A classification is named once however many of its slots hold the group; with
            // replace, all matching slots change in a single rewrite.
            if (!s.contains(from)) continue;
            users << c;
            if (replace) {
                for (QString& g : s)
                    if (g == from) g = to;
                write_list(class_path(c), s);
            }
        }
        return users.join(u',');
    });
}

bool PhraseMasterEditor::can_rename_group(int index) {
    return plat::guarded(10607, [&] {
        // Comes before the index test, so the message about restarting appears even when no valid
        // group is selected.
        if (rules_changed) {
            inform(QStringLiteral("他の所が既に変更されています。\rそれを有効にするために一旦本ソフトを終了し、"
                                  "再起動後この画面を\r表示されてからこのメニューを実行して下さい。"));
            return false;
        }
        if (index < 0 || index >= groups.size()) return false;
        if (groups[index] == kReservedNoGroup) {
            inform(QStringLiteral("\"（未指定）\"は変更できません。"));
            return false;
        }
        // The fixed groups of slots 4 and 5 keep their names.
        if (is_fixed_group(groups[index])) {
            inform(kFixedGroupMessage);
            return false;
        }
        return true;
    });
}

bool PhraseMasterEditor::rename_group(int index, const QString& raw) {
    return plat::guarded(10607, [&] {
        if (!can_rename_group(index)) return false;
        const QString from = groups[index];
        const QString to = trim_spaces(raw);
        if (to == kDaibunrui || to == kKubun) {
            inform(QStringLiteral("写真-大分類や写真区分には名称変更できません。"));
            return false;
        }
        if (!check_new_name(to)) return false;
        // The trial scan reads the slot files before any is written. An unreadable one or a No to
        // the question therefore ends the rename with files and list as they were.
        const QString users = rename_gokugun_in_kousyulist(false, from, to);
        if (scanRefused_) return false;
        if (!users.isEmpty()) {
            if (!ask(kUsedInClassificationsHead + users + QStringLiteral("\r") +
                     QStringLiteral("の工種の中に存在しますがそれも変更していいですか") + kAbortTail))
                return false;
            rename_gokugun_in_kousyulist(true, from, to);
        }
        // By now the slot files name the new group. The list entry and the phrase file follow, so
        // that phrases() finds the phrases under the new name.
        groups[index] = to;
        rename_over(group_path(from), group_path(to));
        rules_changed = true;
        return true;
    });
}

bool PhraseMasterEditor::delete_group(int index) {
    return plat::guarded(10609, [&] {
        if (index < 0 || index >= groups.size()) return false;
        const QString name = groups[index];
        if (name == kReservedNoGroup) {
            inform(QStringLiteral("\"（未指定）\"は削除できません。"));
            return false;
        }
        if (is_fixed_group(name)) {
            inform(kFixedGroupMessage);
            return false;
        }
        if (!ask(QString(QStringLiteral("%1の語句群を削除してもよろしいですが")).arg(name))) return false;
        // Same two-step scan as in rename_group, with the placeholder as the replacement, so no
        // slot is left empty and ok() still accepts the classification.
        const QString users = rename_gokugun_in_kousyulist(false, name, kReservedNoGroup);
        if (scanRefused_) return false;
        if (!users.isEmpty()) {
            if (!ask(kUsedInClassificationsHead + users + QStringLiteral("\r") +
                     QStringLiteral("の工種の中に存在しますがそれも削除していいですか") + kAbortTail))
                return false;
            rename_gokugun_in_kousyulist(true, name, kReservedNoGroup);
        }
        groups.removeAt(index);
        rules_changed = true;
        return true;
    });
}

bool PhraseMasterEditor::rename_classification(int index, const QString& raw) {
    return plat::guarded(10619, [&] {
        if (index < 0 || index >= tabs.size()) return false;
        const QString to = trim_spaces(raw);
        if (!check_new_name(to)) return false;
        const QString from = tabs[index];
        // The slots travel with the renamed file, so nothing has to be rewritten. The rename comes
        // before the list changes: a failure keeps the old name in tabs.
        rename_over(class_path(from), class_path(to));
        tabs[index] = to;
        rules_changed = true;
        return true;
    });
}

bool PhraseMasterEditor::delete_classification(int index) {
    return plat::guarded(10620, [&] {
        if (index < 0 || index >= tabs.size()) return false;
        // A rules file without any classification is refused when it is read, so one has to
        // remain.
        if (tabs.size() == 1) {
            inform(QStringLiteral("最後の分類は削除できません。"));
            return false;
        }
        if (!ask(tabs[index] + QStringLiteral("を削除しますが本当によろしいですか？"))) return false;
        tabs.removeAt(index);
        rules_changed = true;
        return true;
    });
}

QStringList PhraseMasterEditor::phrases(const QString& group, QString* fault) const {
    // Cleared up front because an unsafe name returns an empty list without reaching read_list,
    // and the caller must not see an older fault.
    if (fault) fault->clear();
    return is_safe_name(group) ? read_list(group_path(group), fault) : QStringList();
}

// The given lines replace the whole phrase file. All of them are checked before the write, so one
// bad phrase refuses the lot; " A ", "" and "B" are stored as "A" and "B".
bool PhraseMasterEditor::register_phrases(const QString& group, const QStringList& lines) {
    return plat::guarded(10612, [&] {
        QStringList out;
        for (const QString& l : lines) {
            const QString t = trim_spaces(l);
            if (t.isEmpty()) continue;
            const QString field = QStringLiteral("語句群「%1」の語句").arg(group);
            QString why = typed_value_problem(t, field);
            if (why.isEmpty()) why = plat::cp932FieldProblem(field, t);
            if (!why.isEmpty()) {
                inform(why);
                return false;
            }
            out << t;
        }
        if (!is_safe_name(group)) return false;
        // Only a file that is there but unreadable stops the registration; a missing one has no
        // fault and is created by write_list.
        if (const plat::Cp932Read read = plat::readCp932Checked(group_path(group), true); !read.fault.isEmpty()) {
            inform(unreadable_phrase_file_message(group_path(group), read.fault,
                                                  QStringLiteral("この語句群の語句は登録しません。")));
            return false;
        }
        write_list(group_path(group), out);
        rules_changed = true;
        return true;
    });
}

bool PhraseMasterEditor::move_groups(int first, int last, int target) {
    return plat::guarded(10626, [&] {
        if (first < 0 || last < first || last >= groups.size()) return false;
        if (target < 0) target = groups.size();
        // Any target from first to last + 1 would put the run back where it is, so nothing changes
        // and rules_changed stays untouched.
        if (target >= first && target <= last + 1) return false;
        const QStringList run = groups.mid(first, last - first + 1);
        QStringList rest = groups;
        rest.remove(first, run.size());
        // target counts positions in the old list, so the length of the run is taken off when it
        // lies behind it. With A B C D E, first 1, last 2 and target 4, the rest is A D E, at is 4
        // - 2 = 2, and the result is A D B C E.
        const int at = target < first ? target : target - int(run.size());
        for (int i = 0; i < run.size(); ++i) rest.insert(at + i, run[i]);
        groups = rest;
        rules_changed = true;
        return true;
    });
}

bool PhraseMasterEditor::ok(const QString& current) {
    return plat::guarded(10615, [&] {
        if (!loaded_) {
            // Lists that were never read are never written.
            inform(loadFault_.isEmpty() ? QStringLiteral("語句マスターを読み込んでいないため、保存できません。") : loadFault_);
            return false;
        }
        const plat::Cp932Read current_file =
            tabs.isEmpty() ? plat::Cp932Read{} : plat::readCp932Checked(class_path(current), true);
        if (!current_file.fault.isEmpty()) {
            // Its slots cannot be checked nor changed here; the lists are written all the same,
            // so OK, the window's only way out, stays open to the user.
            inform(unreadable_phrase_file_message(class_path(current), current_file.fault,
                                                  QStringLiteral("この分類の語句群の指定は確かめずに閉じます。")));
        } else {
            // With no tabs there is no file to check and nine placeholders pass. A missing file
            // gives nine empty slots instead, so the window stays open with the message for the
            // first slot.
            QStringList s = tabs.isEmpty() ? QStringList(9, kReservedNoGroup) : current_file.lines().mid(0, 9);
            while (s.size() < 9) s << QString();
            for (int i = 0; i < 9; ++i)
                if (s[i].isEmpty()) {
                    inform(phrase_slot_labels[i] + QStringLiteral("が使用する語句群が未指定です。"));
                    return false;
                }
        }
        // A blank name must not reach the file: readers stop at the first empty line, and the
        // groups after it would be lost.
        QStringList g;
        for (const QString& x : groups)
            if (!trim_spaces(x).isEmpty()) g << trim_spaces(x);
        write_list(phrase_folder() + QStringLiteral("/gokugunlist.txt"), g);
        write_list(phrase_folder() + QStringLiteral("/kousyulist.txt"), tabs);
        return true;
    });
}

bool register_photo_phrase(int family, int k, const QString& x, const QString& setname, QString* error) {
    const QString setFile = phrase_folder() + u'/' + setname + QStringLiteral(".txt");
    bool ok = false;
    const QStringList groups = is_safe_name(setname) ? plat::readCp932Lines(setFile, &ok) : QStringList();
    if (!ok) {
        if (error) *error = QStringLiteral("error #2221b");
        return false;
    }
    // value() gives an empty name for a set file with fewer than k lines, where plain indexing
    // would run past the end.
    const QString group = groups.value(k - 1);
    const QString groupFile = group_path(group);
    if (!is_safe_name(group) || !plat::somethingAt(groupFile)) {
        if (error) *error = QStringLiteral("error#8888-2");
        return false;
    }
    // The phrase becomes a line of the group file and a field of the rules file: what would split
    // either, or come back as "?", is refused before anything is written.
    const QString field = QStringLiteral("語句群「%1」の語句").arg(group);
    QString problem = typed_value_problem(x, field);
    if (problem.isEmpty()) problem = plat::cp932FieldProblem(field, x);
    if (!problem.isEmpty()) {
        if (error) *error = problem;
        return false;
    }
    // A group file that cannot be read whole is never written over.
    const plat::Cp932Read read = plat::readCp932Checked(groupFile, true);
    if (!read.ok()) {
        if (error)
            *error = unreadable_phrase_file_message(groupFile, read.fault.isEmpty() ? QStringLiteral("ファイルがありません") : read.fault,
                                                    QStringLiteral("この語句は登録しません。"));
        return false;
    }
    QStringList lines = read.lines();
    // The list ends at its first empty line: the new phrase goes before it.
    const qsizetype end = lines.indexOf(QString());
    if (end >= 0) lines.insert(end, x);
    else lines.append(x);
    QString why;
    if (!plat::writeCp932Lines(groupFile, lines, &why)) {
        if (error) *error = QStringLiteral("error#8888-2 ") + why;
        return false;
    }
    // The rules take the phrase once its group file holds it.
    for (int f : {k, 10 + k, 20 + k})
        if (tautoinput* r = autoinput_tables().edit(family, 4, f)) r->datalist.append(x);
    rules_changed = true;
    return true;
}

}  // namespace t4
