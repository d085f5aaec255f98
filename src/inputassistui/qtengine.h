// Qt side of the field event engine: attaches QLineEdit fields (and their labels) of an input
// screen to the engine by screen and field number, turns focus, key and mouse events into engine
// events and runs the engine's timers from one QTimer.
#pragma once

#include "inputassist/engine.h"

#include <QLabel>
#include <QLineEdit>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <memory>
#include <vector>

namespace t4 {

class LineEditField : public EngineField {
public:
    explicit LineEditField(QLineEdit* edit) : edit_(edit) {}
    QString text() const override { return edit_ ? edit_->text() : QString(); }
    void setText(const QString& text) override;
    void setBackground(QRgb colour) override;
    void setTextColor(QRgb colour) override;
    void setFocus() override;
    void setHiraganaInput(bool on) override;
    QLineEdit* edit() const { return edit_; }
    QRgb background() const { return background_; }
    QRgb textColor() const { return color_; }

private:
    void applyStyle();
    QPointer<QLineEdit> edit_;
    QRgb background_ = 0xFFFFFFu;
    QRgb color_ = 0;
};

class LabelField : public EngineLabel {
public:
    explicit LabelField(QLabel* label) : label_(label) {}
    void setTextColor(QRgb colour) override;

private:
    QPointer<QLabel> label_;
};

// One input screen bound to its window's engine. Create it with the screen, attach the fields in
// field order, set the screen's responses on binding(), then call begin(); destroy it (or call
// end()) when the screen closes. Ending lets go of the engine only while this screen holds it.
class EngineScreen : public QObject {
    Q_OBJECT
public:
    EngineScreen(FieldEngine& engine, int formno, QObject* parent = nullptr);
    ~EngineScreen() override;

    // Field number n (1-based) is the line edit; the label may be null.
    void attach(int field, QLineEdit* edit, QLabel* label = nullptr);
    // Registers the fields with the engine and starts the deferred set-up.
    void begin();
    void end();
    QLineEdit* edit(int field) const;
    FieldEngine& engine() const { return *engine_; }
    // The screen's own responses and timer host, handed to the engine by begin().
    ScreenBinding& binding() { return binding_; }
    // Whether the engine has this screen's fields now.
    bool holdsEngine() const { return engine_->binding() == &binding_; }
    // Background the field shows now (white for a field that is not attached).
    QRgb background(int field) const;
    // Sets only the field's background; the text colour the engine gave it stays.
    void setBackground(int field, QRgb colour);
    // The screen's own handler numbers of the field events (0: no number of its own); a failure
    // in the engine then reaches the top-level handler behind the number.
    struct HandlerNumbers {
        int enter = 0, mouse = 0, key = 0, exit = 0;
        int doubleClick = 0;  // 0: the double click runs under no number of its own
        int release = 0;      // a click counted and a double click, as a release on the field
    };
    void setHandlerNumbers(const HandlerNumbers& numbers) { numbers_ = numbers; }
    // Leaving a field for another control of the screen puts the hint window away before the
    // field's phrase check (a click into the hint window itself keeps it).
    void setHintHiddenOnExit(bool on) { hideHintOnExit_ = on; }
    // The photo sheet this screen is; the engine has it from begin() to end().
    void setPhotoSheet(PhotoSheet* sheet) { photo_ = sheet; }
    // Hands one event of an attached field to the engine, under the screen's handler number.
    // Raises what the engine raises.
    void dispatch(QObject* watched, QEvent* event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rearm();
    LineEditField* fieldOf(QObject* o) const;

    int formno_;
    FieldEngine* engine_;
    QTimer timer_;
    std::vector<std::unique_ptr<LineEditField>> fields_;
    std::vector<std::unique_ptr<LabelField>> labels_;
    bool active_ = false;
    HandlerNumbers numbers_;
    bool hideHintOnExit_ = false;
    PhotoSheet* photo_ = nullptr;
    ScreenBinding binding_;
};

}  // namespace t4
