// The field event engine: every input screen hands the events of its fields to it. It shows the
// hint window, puts chosen or automatic phrases in, refuses unregistered values in selection
// mode, learns new phrases, validates and colours the fields.
//
// Field handling is deferred: an enter event arms a timer, and the engine runs in two passes
// (validate and show the hint; 300 ms later give the focus back and put the automatic phrase
// in). The timers are a small state machine over an injectable clock, so nothing waits; the Qt
// host (qtengine.h) arms one QTimer for the next due time and calls poll().
#pragma once

#include <QRgb>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace t4 {

class UserDialogs;

// One edit field of an input screen, as the engine sees it.
class EngineField {
public:
    virtual ~EngineField() = default;
    virtual QString text() const = 0;
    virtual void setText(const QString& text) = 0;
    virtual void setBackground(QRgb colour) = 0;
    virtual void setTextColor(QRgb colour) = 0;
    virtual void setFocus() = 0;
    virtual void setHiraganaInput(bool on) = 0;
};

class EngineLabel {
public:
    virtual ~EngineLabel() = default;
    virtual void setTextColor(QRgb colour) = 0;
};

// Colours of the engine (RGB).
namespace engine_colours {
constexpr QRgb normal = 0xFFFFFFu;     // modes 0 and 1
constexpr QRgb selection = 0xCCFFCCu;  // mode 2; mode 3 without phrases
constexpr QRgb automatic = 0xFFFFBBu;  // mode 3
constexpr QRgb valid = 0x000000u;
constexpr QRgb invalid = 0xFF0000u;
constexpr QRgb required = 0xFF00FFu;   // necessity begins with 必須記入 / 必須入力
constexpr QRgb required_later = 0x0000FFu;
}  // namespace engine_colours

// What the photo sheet offers the engine (screen 4). The sheet implements it and hands it to
// the engine for as long as its screen holds the engine (EngineScreen::setPhotoSheet).
class PhotoSheet {
public:
    virtual ~PhotoSheet() = default;
    virtual bool photo_blank(int slot) const = 0;              // slot 1..3 of the current page
    virtual bool reference_drawing_blank(int slot) const = 0;  // the slot's selected reference drawing
    virtual void notify_syasin_miharitsuke(int slot) = 0;
    virtual void notify_sankouzu_miharitsuke(int slot) = 0;
    virtual void open_kousyu_dialog(int slot) = 0;  // save_currentpage, then the work-type dialog
    // The construction management value dialog; the new text on OK.
    virtual std::optional<QString> management_value_dialog(const QString& text) = 0;
    virtual void show_gokulist(int field) = 0;
    // Hides the phrase panel: the hint window is about to stand for the field instead.
    virtual void hide_gokulist() {}
    // Whether an INDEX_C, INDEX_D, REPORT or DRAWING screen exists.
    virtual bool delivery_screen_exists() const = 0;
};

// The hint window, as the engine drives it.
class HintHost {
public:
    virtual ~HintHost() = default;
    virtual void show_hint_window(int entry) = 0;
    virtual void close_hint_window() = 0;
    // The input screen the window stands beside; a window without a place ignores it.
    virtual void setInputForm(QWidget*) {}
};

// What a screen hands the engine with its fields: its own responses and its timer host. The
// engine keeps it while that screen holds the engine; it is gone when the screen ends.
struct ScreenBinding {
    std::function<void(int field)> doubleclick_response;  // null: "ダブルクリック"
    std::function<void()> clear_meet_extras;              // MEET dates and radio button on clear
    std::function<void(qint64 due)> timer_armed;          // tells the screen the next due time
    std::function<qint64()> clock;                        // milliseconds; null: a steady clock
    // Why the screen's own formats cannot hold a value typed into a field (empty: they can);
    // null: only the engine's check of typed values.
    std::function<QString(int field, const QString& text)> value_problem;
};

// One per main window: the window owns it and hands it to its input screens, one of which holds
// it at a time (begin_screen .. end_screen).
class FieldEngine {
public:
    enum Timer { SetFocusTimer, EditEnterTimer, EditEnterAgainTimer, DoubleClickedTimer, PendingClickTimer, TimerCount };
    enum Button { LeftButton, RightButton, MiddleButton };

    // Engine state.
    int cur_formno = 0;
    std::array<EngineField*, 101> cur_edit_controls{};
    std::array<EngineLabel*, 101> cur_edit_labels{};
    int cur_editno = -1;
    QString cur_edit_oldvalue;                  // what cur_edit_oldfield held when it was entered
    const EngineField* cur_edit_oldfield = nullptr;
    EngineField* entered_control = nullptr;
    bool engine_suspended = false;
    bool edit_enter_busy = false;
    bool edit_enter_again = false;
    bool grid_focus_flag = false;
    QString photo_phrase_worktype;

    // Neighbours.
    PhotoSheet* photo = nullptr;  // the photo sheet holding the engine; null: none
    HintHost* hint = nullptr;
    // The boxes of the engine and the hint window (unregistered phrase, no photo, "error #");
    // null: none shown.
    UserDialogs* dialogs = nullptr;
    // The guideline family (0..10) of the open work, read from the work each time; unset: 0.
    std::function<int()> kijyunkind;
    int guideline_family() const { return kijyunkind ? kijyunkind() : 0; }
    int current_page = 1;                          // the photo sheet's page
    // A hint window the Qt host made for screens when none was given; the engine keeps it.
    std::unique_ptr<HintHost> own_hint;

    // Timers.
    int timer_interval = 300;
    int doubleclick_time = 400;
    // The screen's number for the work of a release on a field: a click counted once the
    // double-click time has passed, and a double click (0: none of its own).
    int release_number = 0;

    // Host contract. The binding stays the screen's; the engine uses it until end_screen.
    void begin_screen(int formno, const QList<EngineField*>& fields, const QList<EngineLabel*>& labels,
                      ScreenBinding* binding = nullptr);
    void end_screen();
    // The binding of the screen holding the engine; null: none.
    ScreenBinding* binding() const { return binding_; }
    // `returning`: the focus comes back with its window (or from a popup) to the field it was in.
    void field_enter_event(EngineField* f, bool returning = false);
    void field_exit_event(EngineField* f) { edit_exit_check_phrase(f); }
    void field_key_event(EngineField* f, int key) { edit_keypress(f, key); }
    void field_mouse_press(EngineField* f, Button b);
    void field_double_click(EngineField* f);

    // Operations.
    void edit_enter(EngineField* f);
    void edit_exit_check_phrase(EngineField* f);
    // Keeps what the field holds now as the value a refusal gives back to it.
    void remember_old_value(const EngineField* f);
    // The value a refusal gives back to the field (empty for one never entered).
    QString old_value_of(const EngineField* f) const;
    void edit_keypress(EngineField* f, int key);
    void edit_mousedown(EngineField* f, Button b, bool dbl);
    void update_alledit(int entry, QStringList& errors);
    void update_alledit_quiet(int entry);
    void update_oneedit(int n, const QString& text, QRgb colour, QStringList& errors);
    bool put_phrase_in_edit(const QString& phrase, int mode, bool into_grid);
    void clear_alledit();
    void mark_required_labels();
    bool load_photo_phrase_lists();
    int field_number(const EngineField* f) const;  // 0 when not a field of the screen
    int field_count() const;

    // Timers.
    void start_timer(Timer t, int interval = -1);
    void stop_timer(Timer t);
    bool timer_enabled(Timer t) const { return timers_[t].enabled; }
    // Enabled and not yet due by the engine clock (a late poll does not stretch it).
    bool timer_running(Timer t) const { return timers_[t].enabled && timers_[t].due > now(); }
    std::optional<qint64> next_due() const;
    // Fires every timer that is due; returns how many fired.
    int poll();

    qint64 now() const;  // the engine clock in milliseconds

private:
    struct TimerState {
        bool enabled = false;
        qint64 due = 0;
    };
    void fire(Timer t);
    void release_guarded(const std::function<void()>& body);
    void close_hint();
    bool photo_blank(int slot) const;
    void plain(const QString& text) const;
    void inform(const QString& text) const;

    std::array<TimerState, TimerCount> timers_{};
    EngineField* pending_click_ = nullptr;
    ScreenBinding* binding_ = nullptr;
    bool refusing_ = false;  // a field's refusal box is up: the field's further exits wait for it
};

// Label colour for a necessity text.
QRgb necessity_colour(const QString& kinyuuhituyoudo);

// Messages of the engine.
extern const QString kUnregisteredPhraseMessage;
extern const QString kTooManyValuesMessage;
extern const QString kNoPhotoMessage;

}  // namespace t4
