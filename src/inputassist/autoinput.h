// Field rules of the input screens: the rule record, the two rule tables (per guideline family,
// screen and field or grid column), the fixed per-screen counts and the small text routines that
// the engine, the validation and the delivery writers share.
#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <memory>

namespace t4 {

class UserDialogs;

// The rule of one input field or grid column.
class tautoinput {
public:
    int leftt = 100;
    int topp = 100;
    int widthh = 200;
    int heightt = 40;
    QStringList datalist;   // registered phrases
    int selected = 0;       // phrase that automatic mode puts in; -1 for none
    int modee = 0;          // 0 normal, 1 free (old 0), 2 selection, 3 automatic
    QString koumokumei;     // item name
    int datahyougen = 0;    // data class 0..10
    int mojisuu = 50;       // maximum (or, for the fixed classes, exact) length
    QString kinyuuhituyoudo = QStringLiteral("任意入力");
    QString kinyuurei;
    QString sonota;
    int kisokuhosoku = 0;
    QString yobi;
    QString gaiyou;         // description, lines separated by "#"
    QString bikou;
};

constexpr int kFamilyCount = 11;   // guideline families 0..10
constexpr int kScreenCount = 12;   // screens 1..12
constexpr int kMaxFields = 100;

// Per-screen constants, indexed by screen number 1..12 (entry 0 unused).
constexpr std::array<int, 13> editsuu_table = {0, 33, 9, 26, 30, 2, 2, 37, 15, 8, 7, 8, 8};
constexpr std::array<int, 13> sggsuu_table = {0, 0, 3, 0, 0, 0, 0, 0, 4, 4, 4, 0, 4};
constexpr std::array<int, 13> first_rule_field_table = {0, 1, 1, 1, 1, 1, 1, 1, 2, 3, 1, 1, 3};
constexpr std::array<int, 13> field_after_grid_table = {0, 1, 7, 1, 1, 1, 1, 1, 8, 3, 5, 1, 3};
constexpr std::array<int, 13> first_grid_rule_column_table = {0, 0, 2, 0, 0, 0, 0, 0, 2, 2, 2, 0, 2};
constexpr int field_before_grid = 99;  // no field leads into a grid

// Data class names as the rule editor lists them.
extern const std::array<QString, 11> datahyougen_names;

// Both rule tables. Slots outside the screen's counts stay empty.
class AutoinputTables {
public:
    tautoinput* edit(int family, int screen, int field) const;
    tautoinput* sgg(int family, int screen, int column) const;
    // Replaces the slot with the given rule (or empties it with nullptr).
    void set_edit(int family, int screen, int field, std::unique_ptr<tautoinput> rule);
    void set_sgg(int family, int screen, int column, std::unique_ptr<tautoinput> rule);
    // A fresh default rule in every slot that the per-screen counts name.
    void fill_defaults();
    void clear();
    bool empty() const;

private:
    std::unique_ptr<tautoinput> edits_[kFamilyCount][kScreenCount + 1][kMaxFields + 1];
    std::unique_ptr<tautoinput> sggs_[kFamilyCount][kScreenCount + 1][kMaxFields + 1];
};

// The program's rule tables (autoinput_edit_rules and autoinput_sgg_rules).
AutoinputTables& autoinput_tables();

// Rule of a field under the current guideline family; nullptr when the slot is empty.
tautoinput* field_rule(int family, int screen, int field);

// A rule or phrase list changed: the rules file is rewritten at close.
extern bool rules_changed;

// Sets the rule in that slot back to the defaults with an empty phrase list.
void init_autoinput_default(int family, int screen, int field);

// Screen numbers of the program's input forms, registered by the forms when they are created.
void register_input_form(const void* form, int formno);
void unregister_input_form(const void* form);
// Screen number of a registered form; any other form gives "error #8854" and 0.
int get_formno(const void* form, UserDialogs& dialogs);

bool is_photo_kousyu_field(int screen, int field);
bool is_multi_value_field(int family, int screen, int field);

// Drops the annotation of a phrase: bracketed notes and a leading "digits:" label.
QString strip_phrase_annotation(const QString& text);
// Splits a multi-value text at "、" or ",". Always at least one item.
void split_values(const QString& text, QStringList& list);
QStringList split_values(const QString& text);

// Whether the hint display is on for the current screen (環境/ヒント表示モード).
bool is_hint_display_on(int formno);

// Length of one item as the length limit counts it: characters, halved (rounded up) for the
// full-width classes 3 and 4.
int value_length(const QString& item, int datahyougen);
// The photo data's length (screen 4): Shift_JIS bytes, halved (rounded up) for the full-width
// classes 3 and 4, as the photo check counts it, so a field is marked as the check reports it.
int photo_value_length(const QString& value, int datahyougen);
int char_count(const QString& text);

}  // namespace t4
