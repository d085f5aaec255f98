/*
 * Turns a field's input rule into the text and choices of the hint window, and takes clicks and
 * rule-editor entries back into values or the rule. The text path builds rule lines first and then
 * joins them into one label. The editor path unpacks a rule into dialog values and packs them
 * again, so both must agree on how a fixed length is coded. Functions that change a rule report it
 * through the shared flag rules_changed. Messages go through a dialogs pointer that may be null,
 * in which case the refusal is silent.
 */
#include "common/paths.h"
#include "common/textutil.h"
#include "inputassist/engine.h"
#include "common/mainsettings.h"
#include "inputassist/hintmodel.h"

#include "inputassist/rulesfile.h"
#include "common/userdialogs.h"
#include "platform/linebreak.h"

namespace t4 {

const QString kModeNeedsPhrasesMessage = QStringLiteral(
    "入力例に記載されている語句が１つもないときは、通常入力モード以外には変更できません。\r"
    "【語句編集】ボタンをクリックして入力例がある状態にしてください。");
const QString kFixedOnlyForHalfWidthMessage = QStringLiteral(
    "データ表現が半角数字又は半角英数字又は半角英数大文字以外の場合は文字数の所に\"固定\"と云う文字は加えていけません。");
const QString kLengthNotIntegerMessage = QStringLiteral(
    "文字数の所には半角整数を入力して下さい。\r\r但し、データ表現が半角数字又は半角英数字又は半角英数大文字\r"
    "の場合は文字数の後に\"固定\"と云う文字は加えても結構です。");

// Classes 7, 9 and 10 repeat the texts of 0, 2 and 1 because they are the same classes with a
// fixed length; the caller adds 固定 itself. A class outside 0 to 10 gives an empty text.
QString hint_class_text(int c) {
    static const char16_t* texts[] = {u"半角数字",   u"半角英数字", u"半角英数大文字", u"全角文字、半角英数字",
                                      u"全角文字",   u"半角英字",   u"0～9、A～Z",     u"半角数字",
                                      u"半角数字,-", u"半角英数大文字", u"半角英数字"};
    return (c >= 0 && c <= 10) ? QString::fromUtf16(texts[c]) : QString();
}

QString hint_necessity_text(const QString& k) {
    if (k.contains(QStringLiteral("条件"))) return QStringLiteral("○《") + k + QStringLiteral("》");
    if (k.contains(QStringLiteral("任意"))) return QStringLiteral("△《") + k + QStringLiteral("》");
    return QStringLiteral("◎《") + k + QStringLiteral("》");
}

QStringList hint_rule_lines(const tautoinput& r, const std::function<int(const QString&)>& width, int wrap) {
    QStringList out;
    QString title = r.koumokumei;
    // Everything up to the first half-width closing parenthesis is dropped, so "3)工事名" is framed
    // as "工事名".
    const int paren = title.indexOf(u')');
    if (paren >= 0) title = title.mid(paren + 1);
    const QString middle = QStringLiteral("*  ") + title + QStringLiteral("  *");
    if (width(middle) > wrap) {
        // The first half gets size/2 + 1 characters, so it is never the shorter one and its length
        // can set the frame. A title of 9 characters splits into 5 and 4, the second is padded
        // with one blank, and the star rows are 5 + 6 = 11 long, the 6 being the star and two
        // blanks on either side.
        const QString first = title.left(title.size() / 2 + 1);
        QString second = title.mid(first.size());
        if (second.size() < first.size()) second += QString(first.size() - second.size(), u' ');
        const QString stars(first.size() + 6, u'*');
        out << stars << QStringLiteral("*  ") + first + QStringLiteral("  *")
            << QStringLiteral("*  ") + second + QStringLiteral("  *") << stars;
    } else {
        const QString stars(title.size() + 6, u'*');
        out << stars << middle << stars;
    }
    out << QString() << QStringLiteral("【記入内容】");
    // A # in the summary is a forced line break: each piece is wrapped on its own.
    for (const QString& l : r.gaiyou.split(u'#')) out << plat::wrapByCharacter(l, width, wrap);
    out << QString() << QStringLiteral("【データ表現】") << hint_class_text(r.datahyougen);
    out << QString() << QStringLiteral("【文字数】")
        << QString::number(r.mojisuu) +
               ((r.datahyougen == 7 || r.datahyougen == 9 || r.datahyougen == 10) ? QStringLiteral("固定") : QString());
    out << QString() << QStringLiteral("【入力必要度】");
    out << plat::wrapByCharacter(hint_necessity_text(r.kinyuuhituyoudo), width, wrap, QStringLiteral("　  "));
    return out;
}

QString hint_label_text(const QStringList& lines) {
    QString s;
    for (const QString& l : lines) s += (l.startsWith(u'【') ? l : QStringLiteral(" ") + l) + u'\r';
    return s;
}

bool hint_clean_phrases(tautoinput& r) {
    bool changed = false;
    // Runs from the end so that removing an entry does not shift the indexes still to be visited.
    for (int i = int(r.datalist.size()) - 1; i >= 0; --i) {
        const QString t = trim_spaces(r.datalist[i]);
        if (t.isEmpty() || t == QStringLiteral("aaa") || t == QStringLiteral("bbb") || t == QStringLiteral("ccc")) {
            r.datalist.removeAt(i);
            changed = true;
        } else if (t != r.datalist[i]) {
            r.datalist[i] = t;
            changed = true;
        }
    }
    // Only ever raised here, so a change still pending from elsewhere is not lost when this list
    // was already tidy.
    if (changed) rules_changed = true;
    return changed;
}

int hint_selected_index(const QStringList& phrases, const QString& field_text) {
    const QString t = trim_spaces(field_text);
    int sel = -1;
    if (t.isEmpty()) return -1;
    // The loop does not stop at a hit, so the last matching phrase wins. Besides an exact match,
    // "1:土工" and "土工<掘削>" both match the field text "土工", since the number and the bracketed note
    // never reach the field.
    for (int i = 0; i < phrases.size(); ++i) {
        const QString& p = phrases[i];
        if (p == t || p.contains(QStringLiteral(":") + t) || p.contains(t + QStringLiteral("<"))) sel = i;
    }
    return sel;
}

QString hint_click_value(const QString& item) {
    QString s = item;
    const int p = s.indexOf(u':');
    // The prefix goes only when everything before the first colon is a half-width digit:
    // "12:土工<掘削>" ends as "土工", while "A:土工" keeps its prefix. A colon in first place is left
    // alone.
    if (p > 0) {
        bool digits = true;
        for (int i = 0; i < p; ++i)
            if (s.at(i) < u'0' || s.at(i) > u'9') digits = false;
        if (digits) s = s.mid(p + 1);
    }
    // A note is cut from the first opening bracket, but only when the text also ends with the
    // closing one, so brackets in the middle of a phrase survive. The full-width pair is tested on
    // what remains.
    if (s.contains(u'<') && s.endsWith(u'>')) s = s.left(s.indexOf(u'<'));
    if (s.contains(QChar(0xFF1C)) && s.endsWith(QChar(0xFF1E))) s = s.left(s.indexOf(QChar(0xFF1C)));
    return s;
}

// Modes 0 and 1 share index 0, and index 0 goes back to mode 0, so mode 1 does not survive the
// round trip.
int hint_mode_index(int modee) { return modee == 2 ? 1 : modee == 3 ? 2 : 0; }
int hint_index_mode(int index) { return index == 1 ? 2 : index == 2 ? 3 : 0; }

bool hint_apply_mode(tautoinput& rule, int index, bool mark_changed, UserDialogs* dialogs) {
    // Index 0 is accepted even without phrases; any other index is refused then and the rule falls
    // back to mode 0.
    if (rule.datalist.isEmpty() && index != 0) {
        if (dialogs) dialogs->information(kModeNeedsPhrasesMessage);
        rule.modee = 0;
        return false;
    }
    rule.modee = hint_index_mode(index);
    if (mark_changed) rules_changed = true;
    return true;
}

RuleEditValues rule_edit_values(const tautoinput& r) {
    RuleEditValues v;
    v.kinyuuhituyoudo = QStringLiteral("必須記入");
    v.koumokumei = r.koumokumei;
    QString fixed;
    // Fixed-length classes are shown as their plain list entry plus 固定 behind the length: class 10
    // with length 8 becomes index 1 and "8固定". apply_rule_edit reverses this mapping, so change
    // both together.
    switch (r.datahyougen) {
    case 7: v.class_index = 0; fixed = QStringLiteral("固定"); break;
    case 10: v.class_index = 1; fixed = QStringLiteral("固定"); break;
    case 9: v.class_index = 2; fixed = QStringLiteral("固定"); break;
    default: v.class_index = r.datahyougen; break;
    }
    // Length 0 counts as not set and leaves the text empty, without 固定.
    if (r.mojisuu != 0) v.length = QString::number(r.mojisuu) + fixed;
    if (!r.kinyuuhituyoudo.isEmpty()) v.kinyuuhituyoudo = r.kinyuuhituyoudo;
    v.kinyuurei = r.kinyuurei;
    v.sonota = r.sonota;
    v.gaiyou = r.gaiyou;
    v.bikou = r.bikou;
    v.yobi = r.yobi;
    v.kisokuhosoku = r.kisokuhosoku;
    return v;
}

const QString kPhotoKousyuRuleMessage = QStringLiteral("error #4366 ここには来ない筈");

bool rule_edit_maintenance_copy() { return exefolder.contains(QStringLiteral("/_写綴")); }

std::optional<RuleEditValues> rule_edit_copy_values(const QString& ddText, int screen, int field,
                                                    const RuleEditValues& current, UserDialogs* dialogs) {
    bool ok = false;
    const int dd = ddText.trimmed().toInt(&ok);
    if (!ok) {
        if (dialogs) dialogs->plain(QStringLiteral("error #5543"));
        return std::nullopt;
    }
    const tautoinput* r = field_rule(dd, screen, field);
    // No rule under that family leaves the dialog values as they are; an empty result is kept for
    // an unreadable number.
    if (!r) return current;
    const RuleEditValues from = rule_edit_values(*r);
    // Starts from the current values so that zeros and empty texts in the source rule do not erase
    // what the dialog holds.
    RuleEditValues v = current;
    v.koumokumei = r->koumokumei;
    if (r->datahyougen != 0) v.class_index = from.class_index;
    if (r->kisokuhosoku != 0) v.kisokuhosoku = r->kisokuhosoku;
    if (r->mojisuu != 0) v.length = from.length;
    // Taken from the rule itself, not from the converted values, so an empty necessity stays empty
    // instead of becoming 必須記入.
    v.kinyuuhituyoudo = r->kinyuuhituyoudo;
    const int mark = r->kinyuuhituyoudo.indexOf(QStringLiteral("%&"));
    // Here one text carries both values: "10%&必須記入" gives length "10" and necessity "必須記入",
    // replacing the length set above.
    if (is_photo_kousyu_field(screen, field) && mark >= 0) {
        v.length = r->kinyuuhituyoudo.left(mark);
        v.kinyuuhituyoudo = r->kinyuuhituyoudo.mid(mark + 2);
    }
    if (!r->kinyuurei.isEmpty()) v.kinyuurei = r->kinyuurei;
    if (!r->sonota.isEmpty()) v.sonota = r->sonota;
    if (!r->gaiyou.isEmpty()) v.gaiyou = r->gaiyou;
    if (!r->bikou.isEmpty()) v.bikou = r->bikou;
    if (!r->yobi.isEmpty()) v.yobi = r->yobi;
    return v;
}

std::optional<QString> rule_edit_previous_value(int family, int screen, int field, int edit) {
    // The screen range must be tested before the table is indexed with it. The first rule field
    // has no predecessor, and edits outside 2 to 8 stop here, so the default case below means 8.
    if (screen < 1 || screen > kScreenCount || field <= first_rule_field_table[screen] || edit < 2 || edit > 8)
        return std::nullopt;
    const tautoinput* r = field_rule(family, screen, field - 1);
    if (!r) return std::nullopt;
    switch (edit) {
    case 2: return QString::number(r->mojisuu);
    case 3: return r->kinyuuhituyoudo;
    case 4: return r->kinyuurei;
    case 5: return r->sonota;
    case 6: return r->gaiyou;
    case 7: return r->bikou;
    default: return r->yobi;
    }
}

// All checks run before the first write, so a refused entry leaves the rule unchanged.
bool apply_rule_edit(int family, int screen, int field, const RuleEditValues& v, UserDialogs* dialogs) {
    QString len = v.length;
    const bool fixed = len.contains(QStringLiteral("固定"));
    if (fixed) {
        len = len.left(len.indexOf(QStringLiteral("固定")));
        if (v.class_index > 2) {
            if (dialogs) dialogs->information(kFixedOnlyForHalfWidthMessage);
            return false;
        }
    }
    int mojisuu = 0;
    // A photo's work-type field skips the number check, and its length is stored as 0.
    if (!is_photo_kousyu_field(screen, field)) {
        bool ok = false;
        mojisuu = len.trimmed().toInt(&ok);
        if (!ok) {
            if (dialogs) dialogs->information(kLengthNotIntegerMessage);
            return false;
        }
    }
    // Texts are stored in the rules file line: its separators are refused.
    const std::pair<const char16_t*, const QString*> texts[] = {
        {u"項目名", &v.koumokumei}, {u"記入必要度", &v.kinyuuhituyoudo}, {u"記入例", &v.kinyuurei}, {u"その他", &v.sonota},
        {u"概要", &v.gaiyou},       {u"備考", &v.bikou},                  {u"予備", &v.yobi}};
    for (const auto& [name, t] : texts) {
        if (const QString why = typed_value_problem(*t, QString::fromUtf16(name)); !why.isEmpty()) {
            if (dialogs) dialogs->information(why);
            return false;
        }
    }
    int cls = v.class_index;
    // Indexes 0, 1 and 2 become the fixed classes 7, 10 and 9; higher ones were refused above.
    if (fixed) cls = v.class_index == 0 ? 7 : v.class_index == 1 ? 10 : 9;
    const int d = family;
    if (screen == 4) {
        // The three slots hold the same fields 10 apart: field 14 gives j = 4 and updates 4, 14
        // and 24, field 30 gives 10, 20 and 30. Only name, class, length, necessity and summary
        // are stored here.
        const int j = (field - 1) % 10 + 1;
        for (int f : {j, 10 + j, 20 + j}) {
            tautoinput* r = autoinput_tables().edit(d, 4, f);
            if (!r) continue;
            r->koumokumei = v.koumokumei;
            r->datahyougen = cls;
            r->mojisuu = mojisuu;
            r->kinyuuhituyoudo = v.kinyuuhituyoudo;
            r->gaiyou = v.gaiyou;
        }
    } else if (tautoinput* r = autoinput_tables().edit(d, screen, field)) {
        r->koumokumei = v.koumokumei;
        r->datahyougen = cls;
        r->mojisuu = mojisuu;
        r->kinyuuhituyoudo = v.kinyuuhituyoudo;
        r->kinyuurei = v.kinyuurei;
        r->sonota = v.sonota;
        r->gaiyou = v.gaiyou;
        r->bikou = v.bikou;
        r->yobi = v.yobi;
        r->kisokuhosoku = v.kisokuhosoku;
    }
    rules_changed = true;
    return true;
}

}  // namespace t4
