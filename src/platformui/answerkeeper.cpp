/*
 * Filters a dialog's events so that its close and Esc become a click on one chosen button, or do
 * nothing when there is none. The filter is a named child of the dialog and the only record of the
 * setting: the query functions look it up there.
 */
#include "platformui/answerkeeper.h"

#include <QAbstractButton>
#include <QDialog>
#include <QEvent>
#include <QKeyEvent>
#include <QPointer>

namespace plat {

namespace {

class AnswerKeeper : public QObject {
public:
    AnswerKeeper(QDialog& box, QAbstractButton* answer) : QObject(&box), answer_(answer) {
        setObjectName(QStringLiteral("answerKeeper"));
    }
    QAbstractButton* answer() const { return answer_; }

    bool eventFilter(QObject* o, QEvent* e) override {
        if (o != parent()) return false;
        if (e->type() == QEvent::Close) {
            e->ignore();
            pressAnswer();
            return true;
        }
        if (e->type() == QEvent::KeyPress || e->type() == QEvent::ShortcutOverride) {
            auto* k = static_cast<QKeyEvent*>(e);
            if (k->key() != Qt::Key_Escape) return false;
            // Taken here so that neither the dialog's reject() nor a box's escape button sees it.
            if (e->type() == QEvent::KeyPress) pressAnswer();
            // Accepting a ShortcutOverride makes Qt deliver the key again as a KeyPress, and that
            // one does the click, so Esc clicks once.
            e->accept();
            return true;
        }
        return false;
    }

private:
    void pressAnswer() {
        // The QPointer turns null if the button is deleted; then, as with a disabled button, the
        // box stays open.
        if (answer_ && answer_->isEnabled()) answer_->click();
    }
    QPointer<QAbstractButton> answer_;
};

AnswerKeeper* keeperOf(const QWidget& box) {
    return box.findChild<AnswerKeeper*>(QStringLiteral("answerKeeper"), Qt::FindDirectChildrenOnly);
}

}  // namespace

void keep_answer_explicit(QDialog& box, QAbstractButton* answerOnClose) {
    if (AnswerKeeper* old = keeperOf(box)) {
        box.removeEventFilter(old);
        // Deleted at once, as keeperOf() could otherwise still find the old keeper under the
        // shared name.
        delete old;
    }
    auto* keeper = new AnswerKeeper(box, answerOnClose);
    box.installEventFilter(keeper);
    Qt::WindowFlags f = box.windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    // A close box is offered only where it gives an answer.
    f.setFlag(Qt::WindowCloseButtonHint, answerOnClose != nullptr);
    if (!answerOnClose) f &= ~Qt::WindowSystemMenuHint;
    // setWindowFlags() hides a window already shown, so it is called only for a real change.
    if (f != box.windowFlags()) box.setWindowFlags(f);
}

bool answer_kept_explicit(const QWidget& box) { return keeperOf(box) != nullptr; }

QAbstractButton* answer_on_close(const QWidget& box) {
    AnswerKeeper* k = keeperOf(box);
    return k ? k->answer() : nullptr;
}

}  // namespace plat
