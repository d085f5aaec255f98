// What the hint window shows for a field, without widgets: the framed title, the rule text,
// the phrase selection, the value a clicked phrase puts in, and the mode switch.
#pragma once

#include "inputassist/autoinput.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace t4 {

// Text of a data class as the hint window writes it.
QString hint_class_text(int datahyougen);
// The necessity with its mark: ○ conditional, △ optional, ◎ otherwise.
QString hint_necessity_text(const QString& kinyuuhituyoudo);
// The rule text lines. width measures a text in pixels; wrap is the wrap width.
QStringList hint_rule_lines(const tautoinput& rule, const std::function<int(const QString&)>& width, int wrap);
// The label text: lines joined with CR; lines not starting with "【" get one leading blank.
QString hint_label_text(const QStringList& lines);
// The maker's own copy tidies a field's phrases as its hint window shows them: each trimmed,
// empty ones and the test phrases "aaa", "bbb", "ccc" dropped. True (and the rules marked
// changed) when the list changed.
bool hint_clean_phrases(tautoinput& rule);
// Index of the phrase to select for the field text; -1 for none.
int hint_selected_index(const QStringList& phrases, const QString& field_text);
// The value a clicked phrase puts into the field.
QString hint_click_value(const QString& item);
// Combo index of a mode (0: modes 0 and 1, 1: mode 2, 2: mode 3) and back.
int hint_mode_index(int modee);
int hint_index_mode(int index);
extern const QString kModeNeedsPhrasesMessage;
// Applies a combo index to the rule; refuses (false, message shown) a non-normal mode without phrases.
bool hint_apply_mode(tautoinput& rule, int index, bool mark_changed, UserDialogs* dialogs);

// Rule editor: values of the dialog applied to the current field's rule.
struct RuleEditValues {
    QString koumokumei;
    int class_index = 0;  // 0..10, the data class list
    QString length;       // "文字数", optionally followed by "固定"
    QString kinyuuhituyoudo, kinyuurei, sonota, gaiyou, bikou, yobi;
    int kisokuhosoku = 0;
};
// Dialog values from the rule.
RuleEditValues rule_edit_values(const tautoinput& rule);
// Checks and stores the values into the rule of (screen, field) (all three slots on the photo
// sheet). False with the message shown when the length is refused.
bool apply_rule_edit(int family, int screen, int field, const RuleEditValues& v, UserDialogs* dialogs);
// What a double click in rule-editor edit `edit` (2..8) takes from the rule of the field before
// `field` on the same screen: 2 the length as a number, 3 the necessity, 4 the example, 5 the
// entry rule, 6 the summary, 7 the remarks, 8 the condition. Nothing on the screen's first rule field,
// when that rule is missing, or for another edit.
std::optional<QString> rule_edit_previous_value(int family, int screen, int field, int edit);
// The maker's maintenance copy: the dialog's values filled from the rule of the same screen and
// field under guideline family `ddText` (name and necessity always; class, supplement and length
// when not 0; the texts when not empty; a photo work-type field's necessity "length%&necessity"
// split into both). "error #5543" and nothing when `ddText` is no integer.
std::optional<RuleEditValues> rule_edit_copy_values(const QString& ddText, int screen, int field,
                                                    const RuleEditValues& current, UserDialogs* dialogs);
// Whether the rule editor shows its maintenance panel: the program folder is the maker's own copy.
bool rule_edit_maintenance_copy();
// Box of the rule editor opened on a photo's work-type field, shown in place of its length and necessity.
extern const QString kPhotoKousyuRuleMessage;
extern const QString kFixedOnlyForHalfWidthMessage;
extern const QString kLengthNotIntegerMessage;

}  // namespace t4
