// A question's answer is the user's own: its box is left through its buttons, never by a close
// that the program would have to read as one of them.
#pragma once

class QAbstractButton;
class QDialog;
class QWidget;

namespace plat {

// Call before the box is shown. With no button given, the box has no close box, and the window
// system's close (the title bar's X, Alt+F4) and Esc do nothing: only a button leaves it. With a
// button (the answer that loses nothing, such as キャンセル or an いいえ that only stops a step),
// the close and Esc press that button. QDialog::done() still ends the box either way.
void keep_answer_explicit(QDialog& box, QAbstractButton* answerOnClose = nullptr);

// Whether keep_answer_explicit was called for the window, and the button its close presses (null:
// none, the close does nothing).
bool answer_kept_explicit(const QWidget& box);
QAbstractButton* answer_on_close(const QWidget& box);

}  // namespace plat
