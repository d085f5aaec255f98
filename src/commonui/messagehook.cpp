// The default plain message box and question box: program title, standard buttons.
#include "commonui/messages.h"
#include "common/programinfo.h"
#include "common/settings.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace t4 {

namespace {
bool haveWidgets() {
    // False for a console program's QCoreApplication and also when no application object exists;
    // message boxes need a full QApplication.
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}
QString shownText(QString text) {
    return text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
}
}  // namespace

namespace {
void show_default_message(const QString& text) {
    if (!haveWidgets()) {
        qWarning("%s", qPrintable(text));
        return;
    }
    QMessageBox::information(QApplication::activeWindow(), kMainTitle, shownText(text));
}

// Names are trimmed and compared without regard to case, and unknown ones are dropped: "mbYes,
// mbNo" shows はい and いいえ and returns 6 or 7. Without widgets it returns 0 at once.
int ask_default_question(const QString& text, const QString& buttons) {
    if (!haveWidgets()) return 0;
    QMessageBox box(QMessageBox::Question, kMainTitle, shownText(text), QMessageBox::NoButton,
                    QApplication::activeWindow());
    struct Token {
        const char* name;
        const char* caption;
        int result;
    };
    static const Token tokens[] = {{"mbok", "OK", 1},      {"mbyes", "はい", 6},  {"mbno", "いいえ", 7},
                                   {"mbcancel", "キャンセル", 2}, {"mbabort", "中止", 3}};
    // Every button gets the same role, so the role cannot tell the answers apart; each button is
    // kept with its result instead.
    std::vector<std::pair<QAbstractButton*, int>> made;
    for (const QString& name : buttons.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        for (const Token& t : tokens)
            if (name.trimmed().compare(QLatin1String(t.name), Qt::CaseInsensitive) == 0)
                made.emplace_back(box.addButton(QString::fromUtf8(t.caption), QMessageBox::AcceptRole), t.result);
    }
    // Guarantees a way out when the list is empty or holds no known name; that button returns 1.
    if (made.empty()) made.emplace_back(box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole), 1);
    box.exec();
    // The return value of exec() is not used. The clicked button decides, and 0 remains if none of
    // them was clicked.
    for (const auto& [button, result] : made)
        if (box.clickedButton() == button) return result;
    return 0;
}
}  // namespace

// Replaces whichever handlers were set before.
void install_default_boxes() {
    default_messagebox = show_default_message;
    default_question = ask_default_question;
}

}  // namespace t4
