#include "questions.h"

#include <QRegularExpression>

namespace house {

QStringList questionsNotKept(const LayerTable& table, const std::vector<SourceFile>& files) {
    static const QRegularExpression staticBox(QStringLiteral(R"(QMessageBox::question\s*\()"));
    static const QRegularExpression boxMade(QStringLiteral(R"((new\s+QMessageBox\b|\bQMessageBox\s+\w+\s*[({;]))"));
    static const QRegularExpression roles(QStringLiteral(R"(Q(MessageBox|DialogButtonBox)::(Yes|No|YesToAll|NoToAll)\b)"));
    static const QRegularExpression yesNoCaption(QStringLiteral(
        R"((QPushButton|addButton)\s*\(\s*(QStringLiteral\s*\(|QString::fromUtf8\s*\(|tr\s*\()?\s*u?"(はい|いいえ)[^"]*")"));
    static const QRegularExpression tokens(QStringLiteral(R"(\b(find_message_button_token|message_button_tokens)\s*\()"));
    static const QRegularExpression kept(QStringLiteral(R"(\bkeep_answer_explicit\s*\()"));
    static const QRegularExpression lineComment(QStringLiteral(R"(//[^\n]*)"));
    QStringList out;
    for (const SourceFile& f : files) {
        const Library* lib = table.find(f.path.section(QLatin1Char('/'), 0, 0));
        if (!lib || lib->logic) continue;
        QString text = f.text;
        text.replace(lineComment, QString());
        if (const auto m = staticBox.match(text); m.hasMatch())
            out << QStringLiteral("%1: QMessageBox::question answers with its escape button when closed").arg(f.path);
        QString why;
        if (boxMade.match(text).hasMatch() && text.contains(QLatin1String("addButton(")))
            why = QStringLiteral("a QMessageBox given buttons");
        else if (const auto m = roles.match(text); m.hasMatch())
            why = QStringLiteral("the button role ") + m.captured(0);
        else if (const auto m = yesNoCaption.match(text); m.hasMatch())
            why = QStringLiteral("a button captioned ") + m.captured(3);
        else if (tokens.match(text).hasMatch())
            why = QStringLiteral("a box built from the button tokens");
        if (!why.isEmpty() && !kept.match(text).hasMatch())
            out << QStringLiteral("%1: %2 without keep_answer_explicit").arg(f.path, why);
    }
    return out;
}

}  // namespace house
