/*
 * Keeps the input rules of the fields and grid columns and offers the text routines that apply
 * them. The rules sit in two tables indexed by family, screen and position; lookups outside the
 * ranges give nullptr, which callers must expect. The tables start empty and have to be filled by
 * fill_defaults or the setters before rules can be found or reset. A separate registry maps form
 * addresses to the screen numbers used as table index. The remaining functions split, strip and
 * measure entered text.
 */
#include "inputassist/autoinput.h"
#include "inputassist/engine.h"

#include "common/mainsettings.h"
#include "common/settings.h"
#include "common/userdialogs.h"
#include "platform/cp932.h"
#include "platform/errorchain.h"

#include <QHash>

namespace t4 {

// The position is the datahyougen value stored in the rules, so the order must not change.
// Positions 3 and 4 are the full-width classes that the length functions halve.
const std::array<QString, 11> datahyougen_names = {
    QStringLiteral("半角数字"),         QStringLiteral("半角英数字"),
    QStringLiteral("半角英数字大文字"), QStringLiteral("全角文字、半角英数字"),
    QStringLiteral("全角文字"),         QStringLiteral("半角英字"),
    QStringLiteral("0～9、A～Z"),       QStringLiteral("半角数字、文字数固定"),
    QStringLiteral("半角数字、-"),      QStringLiteral("半角英数字大文字、文字数固定"),
    QStringLiteral("半角英数字、文字数固定")};

bool rules_changed = false;

namespace {
// Index 0 is allowed because grid columns count from 0, while screen 0 is refused although the
// arrays have room for it.
bool in_range(int family, int screen, int index) {
    return family >= 0 && family < kFamilyCount && screen >= 1 && screen <= kScreenCount && index >= 0 &&
           index <= kMaxFields;
}
}  // namespace

tautoinput* AutoinputTables::edit(int family, int screen, int field) const {
    return in_range(family, screen, field) ? edits_[family][screen][field].get() : nullptr;
}

tautoinput* AutoinputTables::sgg(int family, int screen, int column) const {
    return in_range(family, screen, column) ? sggs_[family][screen][column].get() : nullptr;
}

// The old rule is destroyed, so pointers obtained earlier from edit() for this slot become
// invalid. A rule for a position out of range is discarded.
void AutoinputTables::set_edit(int family, int screen, int field, std::unique_ptr<tautoinput> rule) {
    if (in_range(family, screen, field)) edits_[family][screen][field] = std::move(rule);
}

void AutoinputTables::set_sgg(int family, int screen, int column, std::unique_ptr<tautoinput> rule) {
    if (in_range(family, screen, column)) sggs_[family][screen][column] = std::move(rule);
}

// Fields count from 1 and grid columns from 0: screen 2 gets field slots 1 to 9 and column slots 0
// to 2. Existing rules in these slots are replaced, including their phrases; other slots are not
// touched.
void AutoinputTables::fill_defaults() {
    for (int d = 0; d < kFamilyCount; ++d)
        for (int s = 1; s <= kScreenCount; ++s) {
            for (int f = 1; f <= editsuu_table[s]; ++f) edits_[d][s][f] = std::make_unique<tautoinput>();
            for (int c = 0; c < sggsuu_table[s]; ++c) sggs_[d][s][c] = std::make_unique<tautoinput>();
        }
}

void AutoinputTables::clear() {
    for (auto& fam : edits_)
        for (auto& scr : fam)
            for (auto& r : scr) r.reset();
    for (auto& fam : sggs_)
        for (auto& scr : fam)
            for (auto& r : scr) r.reset();
}

// Tests a single slot as a sample: fill_defaults fills family 0, screen 1, field 1. Tables with
// rules elsewhere but none in that slot count as empty.
bool AutoinputTables::empty() const {
    return !edits_[0][1][1];
}

AutoinputTables& autoinput_tables() {
    static AutoinputTables* tables = new AutoinputTables;  // lives until program end
    return *tables;
}

tautoinput* field_rule(int family, int screen, int field) {
    return autoinput_tables().edit(family, screen, field);
}

// Overwrites the rule in place, so pointers to it stay valid, unlike with set_edit. The assignment
// relies on plat::fail not returning.
void init_autoinput_default(int family, int screen, int field) {
    tautoinput* r = autoinput_tables().edit(family, screen, field);
    if (!r) plat::fail(QStringLiteral("init_autoinput_default: empty slot"));
    *r = tautoinput();
}

namespace {
// The key is the bare address. A form must be unregistered when it is destroyed, or a later object
// at the same address would inherit its screen number.
QHash<const void*, int>& form_registry() {
    static QHash<const void*, int> forms;
    return forms;
}
}  // namespace

void register_input_form(const void* form, int formno) { form_registry().insert(form, formno); }
void unregister_input_form(const void* form) { form_registry().remove(form); }

// The 0 returned for a null or unregistered form is no valid screen: rule lookups with it give
// nullptr and is_hint_display_on gives false.
int get_formno(const void* form, UserDialogs& dialogs) {
    auto it = form_registry().constFind(form);
    if (form && it != form_registry().constEnd()) return it.value();
    dialogs.plain(QStringLiteral("error #8854"));
    return 0;
}

// The fields form three groups ten apart: 4, 5 and 9, then 14, 15 and 19, then 24, 25 and 29.
bool is_photo_kousyu_field(int screen, int field) {
    if (screen != 4) return false;
    switch (field) {
    case 4: case 5: case 9: case 14: case 15: case 19: case 24: case 25: case 29: return true;
    default: return false;
    }
}

// The property is read from the wording of the rule's description and entry requirement, so
// editing those texts can change how the field behaves. A field without a rule counts as
// single-valued.
bool is_multi_value_field(int family, int screen, int field) {
    const tautoinput* r = autoinput_tables().edit(family, screen, field);
    if (!r) return false;
    const QString a = QStringLiteral("複数入力可"), b = QStringLiteral("複数記入可");
    return r->gaiyou.contains(a) || r->gaiyou.contains(b) || r->kinyuuhituyoudo.contains(a) ||
           r->kinyuuhituyoudo.contains(b);
}

// "<注>12:橋" becomes "橋". Half-width and full-width brackets may be mixed and do not nest; an
// unclosed one drops the rest of the text.
QString strip_phrase_annotation(const QString& text) {
    QString out;
    bool inside = false;
    for (QChar c : text) {
        if (c == u'<' || c == QChar(0xFF1C)) { inside = true; continue; }
        if (c == u'>' || c == QChar(0xFF1E)) { inside = false; continue; }
        if (!inside) out += c;
    }
    const int p = out.indexOf(u':');
    // The label must be digits from the start: "A1:x" and ":x" stay whole.
    if (p > 0) {
        bool digits = true;
        for (int i = 0; i < p; ++i)
            if (out.at(i) < u'0' || out.at(i) > u'9') { digits = false; break; }
        if (digits) return out.mid(p + 1);
    }
    return out;
}

// "a、b," gives "a", "b" and an empty item. Items are not trimmed, and an empty text gives one
// empty item.
void split_values(const QString& text, QStringList& list) {
    list.clear();
    auto next_sep = [](const QString& s) {
        const int a = s.indexOf(QChar(0x3001));
        const int b = s.indexOf(u',');
        if (a < 0) return b;
        if (b < 0) return a;
        return std::min(a, b);
    };
    QString rest = text;
    int p = next_sep(rest);
    if (p < 0) {
        list.append(rest);
        return;
    }
    while (p >= 0) {
        list.append(rest.left(p));
        rest = rest.mid(p + 1);
        p = next_sep(rest);
    }
    list.append(rest);
}

QStringList split_values(const QString& text) {
    QStringList l;
    split_values(text, l);
    return l;
}

// The setting holds one character per screen, with "0" for off. The default text turns on screen 4
// alone, and with its 11 characters it leaves screen 12 off.
bool is_hint_display_on(int formno) {
    const QString v = read_setting(QStringLiteral("環境"), QStringLiteral("ヒント表示モード"),
                                      QStringLiteral("00010000000"));
    // A value shorter than the screen number counts as off.
    if (formno < 1 || formno > v.size()) return false;
    return v.at(formno - 1) != u'0';
}

// A surrogate pair counts as one character, so the result can be smaller than text.size(). An
// unpaired surrogate counts as one too.
int char_count(const QString& text) {
    int n = 0;
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) ++i;
        ++n;
    }
    return n;
}

// "橋A" is 3 bytes, which gives 2 in class 3 and 3 in class 0.
int photo_value_length(const QString& value, int datahyougen) {
    const int bytes = plat::cp932Length(value);
    return (datahyougen == 3 || datahyougen == 4) ? (bytes + 1) / 2 : bytes;
}

// Counts characters whatever their width: five full-width characters give 3 in class 4, where
// photo_value_length gives 5 from their 10 bytes.
int value_length(const QString& item, int datahyougen) {
    const int n = char_count(item);
    return (datahyougen == 3 || datahyougen == 4) ? (n + 1) / 2 : n;
}

}  // namespace t4
