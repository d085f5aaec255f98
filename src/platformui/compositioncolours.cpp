/*
 * Catches an editor's input method events, swaps the format of clauses that have a background for
 * the chosen colours, and sends the editor a rewritten event in place of the original. Events
 * without such a clause pass through untouched.
 */
#include "platformui/compositioncolours.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QTextCharFormat>
#include <QWidget>

namespace plat {

namespace {

// Rewrites the selected clause's format of every preedit event the editor receives.
class ConversionTargetColours : public QObject {
public:
    ConversionTargetColours(QWidget* editor, const QColor& text, const QColor& background)
        : QObject(editor), text_(text), background_(background) {}

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        // The rewritten event comes through this filter too. Its target clause also has a
        // background, so without resending_ it would be rewritten and sent again endlessly.
        if (e->type() != QEvent::InputMethod || resending_) return false;
        auto* ime = static_cast<QInputMethodEvent*>(e);
        QList<QInputMethodEvent::Attribute> attributes = ime->attributes();
        bool changed = false;
        for (QInputMethodEvent::Attribute& a : attributes) {
            if (a.type != QInputMethodEvent::TextFormat) continue;
            const QTextCharFormat given = qvariant_cast<QTextFormat>(a.value).toCharFormat();
            if (!given.hasProperty(QTextFormat::BackgroundBrush)) continue;
            // Starts from an empty format, so nothing of the input method's own look is left; the
            // attribute's start and length stay as they were.
            QTextCharFormat target;
            target.setForeground(text_);
            target.setBackground(background_);
            target.setFontUnderline(false);
            target.setUnderlineStyle(QTextCharFormat::NoUnderline);
            target.setFontStrikeOut(false);
            target.setFontOverline(false);
            a.value = QVariant::fromValue<QTextFormat>(target);
            changed = true;
        }
        if (!changed) return false;
        QInputMethodEvent again(ime->preeditString(), attributes);
        // The event offers no way to change its attributes, so a new one is made. The commit
        // string and its replacement range must be carried over, or text confirmed in the same
        // event would be lost.
        again.setCommitString(ime->commitString(), ime->replacementStart(), ime->replacementLength());
        resending_ = true;
        QCoreApplication::sendEvent(o, &again);
        resending_ = false;
        // The sender looks at the original event, so it gets the editor's verdict on the copy.
        ime->setAccepted(again.isAccepted());
        return true;
    }

private:
    QColor text_, background_;
    bool resending_ = false;
};

}  // namespace

// The editor owns the filter, which goes with it.
void set_conversion_target_colours(QWidget* editor, const QColor& text, const QColor& background) {
    if (!editor) return;
    auto* filter = new ConversionTargetColours(editor, text, background);
    editor->installEventFilter(filter);
    // A scroll area's viewport may hold the focus for it.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(editor)) area->viewport()->installEventFilter(filter);
}

}  // namespace plat
