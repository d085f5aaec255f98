#include "common/settings.h"
#include "common/paths.h"
#include "common/mainsettings.h"
#include "common/fileutil.h"
#include "common/textutil.h"
#include "inputassist/engine.h"

#include "inputassist/autoinput.h"
#include "inputassist/rulesfile.h"
#include "common/userdialogs.h"
#include "inputassist/valuecheck.h"
#include "platform/cp932.h"
#include "platform/errorchain.h"

#include <QElapsedTimer>
#include <QFileInfo>

namespace t4 {

const QString kUnregisteredPhraseMessage = QStringLiteral(
    "登録されている語句以外のデータを入力してはいけません。只今から以前のデータに本ソフトが戻します。\r"
    "必要があれば、＜入力補助＞画面の【語句登録】ボタンをクリックして登録されている語句を増やしてください。");
const QString kTooManyValuesMessage =
    QStringLiteral("入力欄を越える複数のデータ入力をするように指示されましたので、これを無視します。");
const QString kNoPhotoMessage = QStringLiteral("写真が貼り付けてない所ではこの操作は無効です。");

QRgb necessity_colour(const QString& k) {
    const QString a = QStringLiteral("必須記入"), b = QStringLiteral("必須入力");
    if (k.startsWith(a) || k.startsWith(b)) return engine_colours::required;
    if (k.contains(a) || k.contains(b)) return engine_colours::required_later;
    return engine_colours::valid;
}

qint64 FieldEngine::now() const {
    if (binding_ && binding_->clock) return binding_->clock();
    static QElapsedTimer steady;
    if (!steady.isValid()) steady.start();
    return steady.elapsed();
}

void FieldEngine::start_timer(Timer t, int interval) {
    timers_[t].enabled = true;
    timers_[t].due = now() + (interval < 0 ? timer_interval : interval);
    if (binding_ && binding_->timer_armed) binding_->timer_armed(*next_due());
}

void FieldEngine::stop_timer(Timer t) { timers_[t].enabled = false; }

std::optional<qint64> FieldEngine::next_due() const {
    std::optional<qint64> best;
    for (const TimerState& s : timers_)
        if (s.enabled && (!best || s.due < *best)) best = s.due;
    return best;
}

int FieldEngine::poll() {
    int fired = 0;
    for (;;) {
        int which = -1;
        for (int i = 0; i < TimerCount; ++i)
            if (timers_[i].enabled && timers_[i].due <= now() && (which < 0 || timers_[i].due < timers_[which].due))
                which = i;
        if (which < 0) break;
        timers_[which].enabled = false;  // each timer disables itself when it fires
        ++fired;
        try {
            fire(static_cast<Timer>(which));
        } catch (const std::exception& e) {
            plat::reportTopLevel(e);
        }
    }
    if (binding_ && binding_->timer_armed) {
        if (auto d = next_due()) binding_->timer_armed(*d);
    }
    return fired;
}

void FieldEngine::fire(Timer t) {
    switch (t) {
    case SetFocusTimer:
        plat::guarded(10859, [&] {
            update_alledit_quiet(0);
            cur_editno = -1;
            engine_suspended = false;
        });
        break;
    case EditEnterTimer:
        plat::guarded(10860, [&] { edit_enter(entered_control); });
        break;
    case EditEnterAgainTimer:
        if (cur_editno >= 1 && cur_editno <= field_count() && cur_edit_controls[cur_editno])
            cur_edit_controls[cur_editno]->setFocus();
        edit_enter(entered_control);
        break;
    case DoubleClickedTimer:  // it only runs: field_mouse_press asks it
        break;
    case PendingClickTimer: {
        EngineField* f = pending_click_;
        pending_click_ = nullptr;
        if (f) release_guarded([&] { edit_mousedown(f, LeftButton, false); });
        break;
    }
    case TimerCount:
        break;
    }
}

void FieldEngine::plain(const QString& text) const {
    if (dialogs) dialogs->plain(text);
}

void FieldEngine::inform(const QString& text) const {
    if (dialogs) dialogs->information(text);
}

int FieldEngine::field_count() const {
    return (cur_formno >= 1 && cur_formno <= kScreenCount) ? editsuu_table[cur_formno] : 0;
}

int FieldEngine::field_number(const EngineField* f) const {
    if (!f) return 0;
    for (int i = 1; i <= field_count(); ++i)
        if (cur_edit_controls[i] == f) return i;
    return 0;
}

void FieldEngine::close_hint() {
    if (hint) hint->close_hint_window();
}

bool FieldEngine::photo_blank(int slot) const {
    return photo && photo->photo_blank(slot);
}

void FieldEngine::begin_screen(int formno, const QList<EngineField*>& fields, const QList<EngineLabel*>& labels,
                               ScreenBinding* binding) {
    binding_ = binding;
    engine_suspended = true;
    cur_edit_controls.fill(nullptr);
    cur_edit_labels.fill(nullptr);
    cur_formno = formno;
    for (int i = 0; i < fields.size() && i < 100; ++i) cur_edit_controls[i + 1] = fields[i];
    for (int i = 0; i < labels.size() && i < 100; ++i) cur_edit_labels[i + 1] = labels[i];
    cur_editno = -1;
    remember_old_value(nullptr);
    edit_enter_busy = false;
    edit_enter_again = false;
    mark_required_labels();
    start_timer(SetFocusTimer);
}

void FieldEngine::end_screen() {
    close_hint();
    for (int t = 0; t < TimerCount; ++t) stop_timer(static_cast<Timer>(t));
    cur_edit_controls.fill(nullptr);
    cur_edit_labels.fill(nullptr);
    entered_control = nullptr;
    pending_click_ = nullptr;
    cur_editno = -1;
    remember_old_value(nullptr);
    edit_enter_busy = false;
    edit_enter_again = false;
    binding_ = nullptr;
}

void FieldEngine::field_enter_event(EngineField* f, bool returning) {
    entered_control = f;
    // The value a refused entry gives back: what the field held as the focus came, since the
    // photo sheet's fields may be left without the deferred enter ever running. A focus that
    // comes back with its window keeps the value the field held when it was entered.
    if (!returning || cur_edit_oldfield != f) remember_old_value(f);
    start_timer(EditEnterTimer);
}

void FieldEngine::field_mouse_press(EngineField* f, Button b) {
    // For a second after a double click the photo sheet ignores presses on its fields.
    if (cur_formno == 4 && timer_running(DoubleClickedTimer)) return;
    stop_timer(EditEnterTimer);
    // The right button, and on the index screens every button, goes on at once; on the data
    // screens a press of another button than the left one counts as a single click.
    if (b == RightButton || cur_formno == 1 || cur_formno == 7 || (b != LeftButton && cur_formno != 4)) {
        edit_mousedown(f, b, false);
        return;
    }
    if (b != LeftButton) return;
    // A single click counts once the double-click time has passed without a second one.
    pending_click_ = f;
    start_timer(PendingClickTimer, doubleclick_time);
}

void FieldEngine::field_double_click(EngineField* f) {
    stop_timer(EditEnterTimer);
    stop_timer(PendingClickTimer);
    pending_click_ = nullptr;
    if (cur_formno == 1 || cur_formno == 7) return;  // the index screens never report a double click
    release_guarded([&] { edit_mousedown(f, LeftButton, true); });
}

void FieldEngine::release_guarded(const std::function<void()>& body) {
    if (release_number) plat::guarded(release_number, body);
    else body();
}

void FieldEngine::edit_enter(EngineField* f) {
    plat::guarded(10057, [&] {
        if (engine_suspended || timers_[EditEnterTimer].enabled || timers_[EditEnterAgainTimer].enabled) return;
        if (edit_enter_busy && !edit_enter_again) return;
        if (!edit_enter_again) {
            QStringList scratch;
            update_alledit(15, scratch);
            edit_enter_busy = true;
            grid_focus_flag = false;
            const int n = field_number(f);
            if (n == 0) {
                edit_enter_busy = false;
                return;
            }
            cur_editno = n;
            if (cur_edit_oldfield != f) remember_old_value(f);
            append_log(QStringLiteral("editenterrrrrr editno=") + QString::number(n));
            if (is_photo_kousyu_field(cur_formno, n)) {
                close_hint();
                edit_enter_busy = false;
                return;
            }
            if (n < first_rule_field_table[cur_formno]) {
                edit_enter_busy = false;
                return;
            }
            if (cur_formno == 4) {
                const int slot = (n - 1) / 10 + 1;
                if (photo_blank(slot)) {
                    if (photo) photo->notify_syasin_miharitsuke(slot);
                    close_hint();
                    edit_enter_busy = false;
                    return;
                }
                if (n % 10 == 7 || n % 10 == 8) {
                    if (photo && photo->reference_drawing_blank(slot)) {
                        photo->notify_sankouzu_miharitsuke(slot);
                        const int base = (slot - 1) * 10;
                        if (cur_edit_controls[base + 7])
                            cur_edit_controls[base + 7]->setText(QStringLiteral("(参考図日本語名未入力)"));
                        if (cur_edit_controls[base + 8])
                            cur_edit_controls[base + 8]->setText(QStringLiteral("(参考図ﾀｲﾄﾙ未入力)"));
                        close_hint();
                        edit_enter_busy = false;
                        return;
                    }
                }
            }
            // One helper at a time: the photo sheet's phrase panel goes when the hint window comes.
            if (hint && photo && cur_formno == 4) photo->hide_gokulist();
            if (hint) hint->show_hint_window(2);
            start_timer(EditEnterAgainTimer);
            edit_enter_again = true;
            return;
        }
        edit_enter_again = false;
        const tautoinput* r = field_rule(guideline_family(), cur_formno, cur_editno);
        if (r && r->modee == 3 && r->selected >= 0 && r->selected < r->datalist.size())
            put_phrase_in_edit(r->datalist.at(r->selected), 3, true);
        edit_enter_busy = false;
    });
}

void FieldEngine::remember_old_value(const EngineField* f) {
    cur_edit_oldfield = f;
    cur_edit_oldvalue = f ? f->text() : QString();
}

QString FieldEngine::old_value_of(const EngineField* f) const { return f == cur_edit_oldfield ? cur_edit_oldvalue : QString(); }

void FieldEngine::edit_exit_check_phrase(EngineField* f) {
    if (engine_suspended || refusing_ || !f || field_number(f) != cur_editno || cur_editno < 1) return;
    const QString t = trim_spaces(f->text());
    if (t.isEmpty()) return;
    tautoinput* r = field_rule(guideline_family(), cur_formno, cur_editno);
    QString why = typed_value_problem(t, r ? r->koumokumei.trimmed() : QString());
    if (why.isEmpty() && binding_ && binding_->value_problem) why = binding_->value_problem(cur_editno, t);
    // The box takes the focus from the field: that exit is the one being refused.
    const auto refuse = [&](const QString& message) {
        const QString old = old_value_of(f);
        refusing_ = true;
        struct Done {
            bool& flag;
            ~Done() { flag = false; }
        } done{refusing_};
        inform(message);
        f->setText(old);
    };
    if (!why.isEmpty()) {
        refuse(why);  // it would break the stored data
        return;
    }
    if (!r) return;
    for (const QString& p : r->datalist) {
        const QString cmp = (cur_formno == 3 && cur_editno == 9) ? p : strip_phrase_annotation(p);
        if (cmp == t) return;
    }
    if (r->modee == 2 || r->modee == 3) {
        refuse(kUnregisteredPhraseMessage);
    } else if (cur_formno != 4) {
        // The photo sheet keeps typed phrases as recent ones of its phrase panel instead. A value
        // the rules file cannot hold is not learnt: it would keep the rules from being saved.
        r->datalist.insert(0, t);
        rules_changed = true;
    }
}

void FieldEngine::edit_keypress(EngineField*, int) {
    plat::guarded(10058, [&] { grid_focus_flag = false; });
}

void FieldEngine::edit_mousedown(EngineField* f, Button b, bool dbl) {
    plat::guarded(10059, [&] {
        if (engine_suspended) return;
        grid_focus_flag = false;
        int n = field_number(f);
        if (n == 0) n = field_count() + 1;
        cur_editno = n;
        append_log(QStringLiteral("EditMouseDownnnnn ceditno=") + QString::number(n));
        if (dbl) {
            if (binding_ && binding_->doubleclick_response)
                binding_->doubleclick_response(n);
            else
                plain(QStringLiteral("ダブルクリック"));
            start_timer(DoubleClickedTimer, 1000);
            return;
        }
        if (b == RightButton) return;
        if (n > field_count() || !f) return;
        const int slot = (n - 1) / 10 + 1;
        if (is_photo_kousyu_field(cur_formno, n)) {
            if (photo_blank(slot)) {
                inform(kNoPhotoMessage);
                return;
            }
            close_hint();
            if (photo) photo->open_kousyu_dialog(slot);
            return;
        }
        const bool delivery = photo && photo->delivery_screen_exists();
        if (!delivery && cur_formno == 4 && (n == 6 || n == 16 || n == 26)) {
            if (photo) {
                if (auto v = photo->management_value_dialog(f->text())) f->setText(*v);
            }
            return;
        }
        if (f->text().contains(QStringLiteral("未入力)")) && !f->text().contains(QStringLiteral("細別未入力)")))
            f->setText(QString());
        const int j = n % 10;
        if (cur_formno == 4 && (j == 1 || j == 2 || j == 3 || j == 6 || j == 7 || j == 8)) {
            if (photo_blank(slot))
                inform(kNoPhotoMessage);
            else if (photo)
                photo->show_gokulist(n);
            return;
        }
        // The field clicked is the one entered, also when a refusal in the field left took the
        // focus back there before the click came: the hint and the entry then speak of one field.
        if (entered_control != f) {
            entered_control = f;
            if (cur_edit_oldfield != f) remember_old_value(f);
        }
        edit_enter(f);
    });
}

void FieldEngine::update_alledit_quiet(int entry) {
    QStringList scratch;
    if (is_developer_folder()) append_log(QStringLiteral("update_alledit0000 enterno=") + QString::number(entry));
    update_alledit(entry, scratch);
}

void FieldEngine::update_alledit(int entry, QStringList& errors) {
    plat::guarded(10063, [&] {
        if (cur_formno < 1 || cur_formno > kScreenCount) return;
        if (is_developer_folder()) {
            append_log(QStringLiteral("update_alledittttt#1 enterno=") + QString::number(entry));
            append_log(QString::asprintf("update_alledittttt#2 d__d=%d formno=%d k=%d", guideline_family(), cur_formno,
                                     first_rule_field_table[cur_formno]));
        }
        for (int i = first_rule_field_table[cur_formno]; i <= field_count(); ++i) {
            const tautoinput* r = field_rule(guideline_family(), cur_formno, i);
            EngineField* f = cur_edit_controls[i];
            if (!r || !f) continue;
            switch (r->modee) {
            case 2: update_oneedit(i, f->text(), engine_colours::selection, errors); break;
            case 3:
                if (r->datalist.isEmpty())
                    update_oneedit(i, QString(), engine_colours::selection, errors);
                else if (r->selected >= 0 && r->selected < r->datalist.size()) {
                    // A phrase of several values belongs to this and the following fields: this
                    // field shows its first value, unless the field itself takes several values.
                    QString shown = strip_phrase_annotation(r->datalist.at(r->selected));
                    if (!is_multi_value_field(guideline_family(), cur_formno, i)) shown = split_values(shown).value(0);
                    update_oneedit(i, shown, engine_colours::automatic, errors);
                }
                else
                    update_oneedit(i, QString(), engine_colours::automatic, errors);
                break;
            default: update_oneedit(i, f->text(), engine_colours::normal, errors); break;
            }
        }
    });
}

void FieldEngine::update_oneedit(int n, const QString& text, QRgb colour, QStringList& errors) {
    EngineField* f = cur_edit_controls[n];
    const tautoinput* r = field_rule(guideline_family(), cur_formno, n);
    if (!f || !r) return;
    bool placeholder = false;
    QString value;
    if (cur_formno == 4 && text.contains(u'(') && text.contains(QStringLiteral("未入力)")))
        placeholder = true;
    else
        value = trim_spaces(text);
    bool valid = true;
    if (!value.isEmpty()) {
        QString err;
        if (!check_field_value(guideline_family(), value, cur_formno, n, 0, 20, err)) {
            errors.append(err);
            valid = false;
        }
    }
    if (!is_photo_kousyu_field(cur_formno, n)) {
        const QStringList items =
            is_multi_value_field(guideline_family(), cur_formno, n) ? split_values(value) : QStringList{value};
        for (const QString& item : items) {
            const int length =
                cur_formno == 4 ? photo_value_length(item, r->datahyougen) : value_length(item, r->datahyougen);
            if (length > r->mojisuu) {
                if (!(cur_formno == 4 && (n == 10 || n == 20 || n == 30)))
                    append_log(QString::asprintf("文字数数数数数#1 formno=%d editno=%d ", cur_formno, n) + value);
                errors.append(message_line(r->koumokumei,
                                           QStringLiteral("文字数が規定値の%1を超えています。").arg(r->mojisuu), 12));
                valid = false;
                break;
            }
        }
    }
    f->setBackground(colour);
    f->setTextColor(valid ? engine_colours::valid : engine_colours::invalid);
    if (!placeholder && f->text() != value) f->setText(value);
}

bool FieldEngine::put_phrase_in_edit(const QString& phrase, int, bool) {
    return plat::guarded(10067, [&] {
        const QStringList items = split_values(strip_phrase_annotation(phrase));
        if (cur_editno < 1 || cur_editno + items.size() - 1 > field_count()) {
            plain(kTooManyValuesMessage);
            return false;
        }
        for (int i = 0; i < items.size(); ++i)
            if (EngineField* f = cur_edit_controls[cur_editno + i]) f->setText(items[i]);
        QStringList scratch;
        update_alledit(18, scratch);
        return cur_editno + items.size() - 1 != field_count();
    });
}

void FieldEngine::clear_alledit() {
    plat::guarded(10066, [&] {
        for (int i = first_rule_field_table[cur_formno]; i <= field_count(); ++i)
            if (cur_edit_controls[i]) cur_edit_controls[i]->setText(QString());
        if (cur_formno == 8 && binding_ && binding_->clear_meet_extras) binding_->clear_meet_extras();
        QStringList scratch;
        update_alledit(16, scratch);
    });
}

void FieldEngine::mark_required_labels() {
    if (cur_formno < 1 || cur_formno > kScreenCount) return;
    for (int i = (cur_formno == 9 ? 3 : 1); i <= field_count(); ++i) {
        const tautoinput* r = field_rule(guideline_family(), cur_formno, i);
        if (!r) continue;
        if (cur_edit_controls[i]) cur_edit_controls[i]->setHiraganaInput(r->datahyougen == 3 || r->datahyougen == 4);
        if (cur_edit_labels[i]) cur_edit_labels[i]->setTextColor(necessity_colour(r->kinyuuhituyoudo));
    }
}

bool FieldEngine::load_photo_phrase_lists() {
    return plat::guarded(10090, [&] {
        const QString path = phrase_folder() + u'/' + photo_phrase_worktype + QStringLiteral(".txt");
        bool ok = false;
        const QStringList groups = plat::readCp932Lines(path, &ok);
        if (!ok || photo_phrase_worktype.isEmpty() || !is_safe_name(photo_phrase_worktype)) {
            plain(QStringLiteral("error #2221c"));
            return false;
        }
        const int d = guideline_family();
        for (int i = 1; i <= 8; ++i) {
            const QString g = groups.value(i - 1);
            QStringList phrases;
            bool found = false;
            if (is_safe_name(g)) {
                const QStringList lines =
                    plat::readCp932Lines(phrase_group_folder() + u'/' + g + QStringLiteral(".txt"), &found);
                for (const QString& l : lines) {
                    if (l.isEmpty()) break;
                    phrases.append(l);
                }
            }
            if (!found) phrases = QStringList{QStringLiteral("語句未登録")};
            for (int f : {i, 10 + i, 20 + i}) {
                tautoinput* r = autoinput_tables().edit(d, 4, f);
                if (!r) continue;
                r->datalist = phrases;
                r->selected = phrases.isEmpty() ? -1 : 0;
            }
        }
        return true;
    });
}

}  // namespace t4
