#include "commonui/standarddialogs.h"

#include "common/messagelayout.h"

#include "commonui/filedialogs.h"
#include "commonui/messages.h"
#include "platformui/answerkeeper.h"
#include "platformui/screenfit.h"
#include "platformui/windowplace.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <vector>

namespace t4 {

namespace {
bool haveWidgets() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }
// The text with its CRs as line breaks. A line wider than the box lets its text be before it
// wraps is broken after a folder first, so a path shows its file name whole on a line.
QString shownText(QString text) {
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return text;
    const QFontMetrics fm(QApplication::font("QMessageBox"));
    // The box wraps its text at half the screen, 500 at most, its icon and margins included.
    const int most = std::min(screen->availableGeometry().width() / 2, 500) - 100;
    QStringList lines;
    for (const QString& line : text.split(QLatin1Char('\n')))
        lines += wrap_message_line(line, most, [&fm](const QString& l) { return fm.horizontalAdvance(l); });
    return lines.join(QLatin1Char('\n'));
}

// A box placed over the window in front before it is shown, its frame inside the screen, and
// again once it has taken the size it shows with.
void placeOverFront(QMessageBox& box) {
    box.adjustSize();
    plat::centre_over_front(&box);
    QWidget* front = box.parentWidget() ? box.parentWidget()->window() : nullptr;
    const QRect over = front && front->isVisible() && !front->isMinimized() ? front->frameGeometry() : QRect();
    QTimer::singleShot(0, &box, [&box, over] { plat::centre_inside_screen(&box, over); });
}
}  // namespace

void StandardDialogs::information(const QString& text) { show_messageform(text, host_); }

void StandardDialogs::informationAt(const QString& text, const QPoint& at) { show_messageform_at(text, at, host_); }

void StandardDialogs::plain(const QString& text) {
    if (!haveWidgets()) {
        qWarning("%s", qPrintable(text));
        return;
    }
    QMessageBox box(QMessageBox::Information, title_, shownText(text), QMessageBox::Ok, plat::window_in_front());
    placeOverFront(box);
    box.exec();
}

int StandardDialogs::plainQuestion(const QString& text, const QString& buttons) {
    if (!haveWidgets()) return 0;
    QMessageBox box(QMessageBox::Question, title_, shownText(text), QMessageBox::NoButton, plat::window_in_front());
    std::vector<std::pair<QAbstractButton*, int>> made;
    for (const QString& name : buttons.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        if (const auto t = find_message_button_token(name.trimmed().toLower()))
            made.emplace_back(box.addButton(t->caption, QMessageBox::AcceptRole), t->result);
    }
    if (made.empty()) made.emplace_back(box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole), 1);
    // As in the question box, the buttons are the only way out: closing the box or Esc would
    // otherwise count as one of them.
    plat::keep_answer_explicit(box);
    placeOverFront(box);
    box.exec();
    for (const auto& [button, result] : made)
        if (box.clickedButton() == button) return result;
    return 0;
}

int StandardDialogs::question(const QString& text, const QString& buttons) {
    return show_message2form(text, 0, buttons, 0, host_);
}

QString StandardDialogs::openFile(QWidget* parent, const QString& caption, const QString& folder,
                                  const QString& filter) {
    return open_file_name(parent, caption, folder, file_dialog_filter(filter));
}

QString StandardDialogs::saveFile(QWidget* parent, const QString& caption, const QString& folder,
                                  const QString& name, const QString& filter) {
    return save_file_name(parent, caption, folder, file_dialog_filter(filter), QFileDialog::DontConfirmOverwrite, name);
}

}  // namespace t4
