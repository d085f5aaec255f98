/*
 * Feeds the focus, key and mouse events of an input screen to a FieldEngine and puts the engine's
 * answers on the widgets. begin() hands over the wrapped edits and labels with the screen's
 * binding; from then on eventFilter() sends events through dispatch() before the edit itself
 * handles them. One single-shot timer serves the engine's deadlines, and rearm() sets it again
 * after events and polls. Another screen can take over the same engine, so end() releases it only
 * while this screen's binding is still the current one.
 */
#include "inputassistui/qtengine.h"

#include "inputassistui/hintform.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QInputMethod>
#include <QFocusEvent>
#include <QMouseEvent>

#include "platform/errorchain.h"

namespace t4 {

namespace {
// QColor ignores the alpha byte of a QRgb, and name() gives the #rrggbb form a style sheet takes:
// 0 becomes #000000.
QString css(QRgb c) { return QColor(c).name(); }

// The engine's own hint window, made when a screen first needs one and none was given.
HintHost* own_hint_window(FieldEngine& engine) {
    // The engine owns the window, so it outlives the screen that first needed it and the next
    // screen gets the same one.
    if (!engine.own_hint) engine.own_hint = std::make_unique<ThintForm>(engine);
    return engine.own_hint.get();
}
}  // namespace

void LineEditField::setText(const QString& text) {
    // QLineEdit::setText moves the cursor and drops the selection and undo history even for an
    // equal text, so an unchanged text is left alone.
    if (edit_ && edit_->text() != text) edit_->setText(text);
}

void LineEditField::setBackground(QRgb colour) {
    background_ = colour;
    applyStyle();
}

void LineEditField::setTextColor(QRgb colour) {
    color_ = colour;
    applyStyle();
}

void LineEditField::applyStyle() {
    // A new style sheet replaces the old one whole. Both remembered colours therefore go in at
    // each change; with one alone the other would be lost.
    if (edit_)
        edit_->setStyleSheet(QStringLiteral("QLineEdit { background-color: %1; color: %2; }")
                                 .arg(css(background_), css(color_)));
}

void LineEditField::setFocus() {
    if (edit_) edit_->setFocus(Qt::OtherFocusReason);
}

void LineEditField::setHiraganaInput(bool on) {
    if (!edit_) return;
    // Full-width fields take Japanese input; the others take plain Latin input.
    edit_->setInputMethodHints(on ? Qt::ImhNone : (Qt::ImhPreferLatin | Qt::ImhNoPredictiveText));
    edit_->setAttribute(Qt::WA_InputMethodEnabled, on);
}

void LabelField::setTextColor(QRgb colour) {
    if (label_) label_->setStyleSheet(QStringLiteral("QLabel { color: %1; }").arg(css(colour)));
}

EngineScreen::EngineScreen(FieldEngine& engine, int formno, QObject* parent)
    : QObject(parent), formno_(formno), engine_(&engine) {
    timer_.setSingleShot(true);
    // A single-shot timer has stopped once it fires, so the next deadline must be asked for after
    // the poll.
    connect(&timer_, &QTimer::timeout, this, [this] {
        engine_->poll();
        rearm();
    });
}

EngineScreen::~EngineScreen() { end(); }

void EngineScreen::attach(int field, QLineEdit* edit, QLabel* label) {
    // Attaching field 3 first makes three slots with the first two null; the lookups and begin()
    // accept such gaps.
    if (field < 1 || field > 100) return;
    if (fields_.size() < size_t(field)) {
        fields_.resize(field);
        labels_.resize(field);
    }
    fields_[field - 1] = std::make_unique<LineEditField>(edit);
    labels_[field - 1] = label ? std::make_unique<LabelField>(label) : nullptr;
    edit->installEventFilter(this);
}

QLineEdit* EngineScreen::edit(int field) const {
    return (field >= 1 && size_t(field) <= fields_.size() && fields_[field - 1]) ? fields_[field - 1]->edit() : nullptr;
}

QRgb EngineScreen::background(int field) const {
    return (field >= 1 && size_t(field) <= fields_.size() && fields_[field - 1]) ? fields_[field - 1]->background()
                                                                                  : engine_colours::normal;
}

void EngineScreen::setBackground(int field, QRgb colour) {
    if (field >= 1 && size_t(field) <= fields_.size() && fields_[field - 1]) fields_[field - 1]->setBackground(colour);
}

void EngineScreen::begin() {
    QList<EngineField*> f;
    QList<EngineLabel*> l;
    for (size_t i = 0; i < fields_.size(); ++i) {
        f << fields_[i].get();
        l << labels_[i].get();
    }
    engine_->doubleclick_time = QApplication::doubleClickInterval();
    engine_->release_number = numbers_.release;
    // The callback and active_ are set before begin_screen(), so a timer armed during the set-up
    // gets through rearm(), which returns at once while active_ is false.
    binding_.timer_armed = [this](qint64) { rearm(); };
    // A screen without a hint window given uses the engine's own, beside this screen.
    if (!engine_->hint) engine_->hint = own_hint_window(*engine_);
    if (auto* w = qobject_cast<QWidget*>(parent())) engine_->hint->setInputForm(w->window());
    active_ = true;
    if (photo_) engine_->photo = photo_;
    engine_->begin_screen(formno_, f, l, &binding_);
    rearm();
}

void EngineScreen::end() {
    if (!active_) return;
    // Cleared first, so a timer callback or an event arriving while the engine lets go does
    // nothing.
    active_ = false;
    timer_.stop();
    if (photo_ && engine_->photo == photo_) engine_->photo = nullptr;
    // Another screen that bound since keeps the engine.
    if (holdsEngine()) engine_->end_screen();
}

void EngineScreen::rearm() {
    if (!active_) return;
    const auto due = engine_->next_due();
    if (!due) {
        timer_.stop();
        return;
    }
    // An overdue deadline gives a wait of 0. A long one is cut: with 150000 to go the timer fires
    // after 60000, polls, and starts again for the 90000 left.
    const qint64 wait = std::max<qint64>(0, *due - engine_->now());
    timer_.start(int(std::min<qint64>(wait, 60000)));
}

// A deleted edit leaves a null QPointer, which cannot equal the watched object, so its slot is
// passed over.
LineEditField* EngineScreen::fieldOf(QObject* o) const {
    for (const auto& f : fields_)
        if (f && f->edit() == o) return f.get();
    return nullptr;
}

void EngineScreen::dispatch(QObject* watched, QEvent* event) {
    LineEditField* f = fieldOf(watched);
    if (!f) return;
    auto under = [](int number, const std::function<void()>& body) {
        if (number) plat::guarded(number, body);
        else body();
    };
    switch (event->type()) {
    case QEvent::FocusIn:
        {
            // The field the screen had when its window went behind gets the focus back with the
            // window: no entry (a hint window the user closed meanwhile stays closed).
            const Qt::FocusReason why = static_cast<QFocusEvent*>(event)->reason();
            if (why == Qt::ActiveWindowFocusReason && engine_->entered_control == f) break;
            under(numbers_.enter, [&] {
                engine_->field_enter_event(f, why == Qt::ActiveWindowFocusReason || why == Qt::PopupFocusReason);
            });
        }
        break;
    case QEvent::FocusOut:
        under(numbers_.exit, [&] {
            const Qt::FocusReason why = static_cast<QFocusEvent*>(event)->reason();
            if (hideHintOnExit_ && engine_->hint && why != Qt::ActiveWindowFocusReason && why != Qt::PopupFocusReason)
                engine_->hint->close_hint_window();
            engine_->field_exit_event(f);
        });
        break;
    case QEvent::KeyPress:
        under(numbers_.key, [&] { engine_->field_key_event(f, static_cast<QKeyEvent*>(event)->key()); });
        break;
    case QEvent::MouseButtonPress: {
        const auto b = static_cast<QMouseEvent*>(event)->button();
        // A button that is neither right nor left is reported as the middle one.
        under(numbers_.mouse, [&] {
            engine_->field_mouse_press(f, b == Qt::RightButton ? FieldEngine::RightButton
                                          : b == Qt::LeftButton ? FieldEngine::LeftButton
                                                                : FieldEngine::MiddleButton);
        });
        break;
    }
    case QEvent::MouseButtonDblClick:
        under(numbers_.doubleClick, [&] { engine_->field_double_click(f); });
        break;
    default:
        break;
    }
}

bool EngineScreen::eventFilter(QObject* watched, QEvent* event) {
    if (!active_) return false;
    if (!fieldOf(watched)) return false;
    if (event->type() == QEvent::ContextMenu) return true;  // no edit menu on the fields
    // Qt does not support exceptions passing through its event handling, so a failure stops here;
    // the timer is still set and the edit still gets the event.
    try {
        dispatch(watched, event);
    } catch (const std::exception& e) {
        plat::reportTopLevel(e);
    }
    rearm();
    return false;
}

}  // namespace t4
