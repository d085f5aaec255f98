/*
 * Reports ui-library code that makes a question box without a call to keep_answer_explicit. Each
 * file's text loses its line comments, then codeOnly blanks what could upset brace counting and
 * outerBlocks cuts the result into outermost blocks. Blanking keeps every offset, so a block found
 * in the blanked text is cut from the unblanked one, where captions can still be read. Two passes
 * follow, and their order matters: the first collects the classes that have a keeper, the second
 * checks each block against that list.
 */
#include "questions.h"

#include <QRegularExpression>

namespace house {

namespace {

// The text with comments, string and character literals blanked (kept as long, lines kept), so
// braces inside them do not count.
QString codeOnly(const QString& text) {
    QString out = text;
    const qsizetype n = text.size();
    auto blank = [&](qsizetype from, qsizetype to) {
        // The bound on n matters: skipping an escaped character can carry a caller's end one past
        // the text.
        for (qsizetype k = from; k < to && k < n; ++k)
            if (out[k] != u'\n') out[k] = u' ';
    };
    for (qsizetype i = 0; i < n;) {
        const QChar c = text[i];
        if (c == u'/' && i + 1 < n && text[i + 1] == u'/') {
            qsizetype e = text.indexOf(u'\n', i);
            if (e < 0) e = n;
            blank(i, e);
            // Resumes on the newline itself, which stays in the output.
            i = e;
        } else if (c == u'/' && i + 1 < n && text[i + 1] == u'*') {
            qsizetype e = text.indexOf(QStringLiteral("*/"), i + 2);
            e = e < 0 ? n : e + 2;
            blank(i, e);
            i = e;
        } else if (c == u'R' && i + 1 < n && text[i + 1] == u'"' && (i == 0 || !text[i - 1].isLetterOrNumber())) {
            // A raw string ends only at its own delimiter: for R"x(a"b)x" the closing text is )x",
            // so the inner quote does not end it.
            const qsizetype open = text.indexOf(u'(', i + 2);
            if (open < 0) break;
            const QString close = u')' + text.mid(i + 2, open - i - 2) + u'"';
            qsizetype e = text.indexOf(close, open + 1);
            e = e < 0 ? n : e + close.size();
            blank(i + 2, e - 1);
            i = e;
        } else if (c == u'"' || (c == u'\'' && !(i > 0 && text[i - 1].isLetterOrNumber()))) {
            // An apostrophe right after a letter or digit, as in 1'000, does not open a literal.
            // An unclosed literal stops at the line's end, and a backslash takes the next
            // character with it, so \" does not close the string.
            qsizetype e = i + 1;
            while (e < n && text[e] != c && text[e] != u'\n') e += text[e] == u'\\' ? 2 : 1;
            // The quotes themselves stay, since outerBlocks recognises a linkage block by them.
            blank(i + 1, e);
            i = e + 1;
        } else {
            ++i;
        }
    }
    return out;
}

// One outermost block of a file (a function's body, a class's body) with the text before it
// that names it.
struct Block {
    // Taken from the blanked code, from the end of the previous block or declaration up to the
    // opening brace.
    QString head;
    qsizetype at = 0, size = 0;  // the body, braces included
};

std::vector<Block> outerBlocks(const QString& code) {
    // Matches a head that ends in a namespace name or in extern with a quoted string; codeOnly has
    // already turned "C" into a blank between quotes.
    static const QRegularExpression scope(QStringLiteral(R"((\bnamespace\b[\w:\s]*|\bextern\s+"\s*"\s*)$)"));
    std::vector<Block> out;
    int depth = 0;
    qsizetype headFrom = 0, open = -1;
    std::vector<bool> isScope;  // the open braces: namespace or not
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (c == u'{') {
            if (open < 0) {
                const QString head = code.mid(headFrom, i - headFrom).trimmed();
                if (scope.match(head).hasMatch()) {
                    isScope.push_back(true);
                    // A namespace brace opens no block, so the functions and classes inside it
                    // still count as outermost.
                    headFrom = i + 1;
                    continue;
                }
                open = i;
                depth = 0;
            }
            ++depth;
            isScope.push_back(false);
        } else if (c == u'}') {
            // A closing brace with no partner is ignored, which keeps back() off an empty vector.
            if (isScope.empty()) continue;
            const bool wasScope = isScope.back();
            isScope.pop_back();
            if (wasScope) {
                headFrom = i + 1;
                continue;
            }
            if (--depth == 0 && open >= 0) {
                // With the braces at offsets 5 and 9 the size is 9 + 1 - 5 = 5, both braces
                // included.
                out.push_back({code.mid(headFrom, open - headFrom), open, i + 1 - open});
                open = -1;
                headFrom = i + 1;
            }
        } else if (c == u';' && open < 0) {
            // A declaration ended outside any block must not become part of the next block's head.
            headFrom = i + 1;
        }
    }
    return out;
}

// The class a block belongs to: its own name for a class body, the qualifier of a member
// function's definition; empty for a free function.
QString classOf(const Block& b) {
    // For "void n::A::build()" this gives A, because the name after the last :: must be followed
    // by a parenthesis.
    static const QRegularExpression member(QStringLiteral(R"((\w+)\s*::\s*~?\w+\s*\()"));
    // No parenthesis may follow the name, so a function that returns "struct X" is not taken for a
    // class body.
    static const QRegularExpression body(QStringLiteral(R"(\b(class|struct)\s+(\w+)[^()]*$)"));
    if (const auto m = body.match(b.head); m.hasMatch()) return m.captured(2);
    if (const auto m = member.match(b.head); m.hasMatch()) return m.captured(1);
    return QString();
}

}  // namespace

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
        // The first part of the path names the library: "commonui/a.cpp" is looked up as commonui.
        const Library* lib = table.find(f.path.section(QLatin1Char('/'), 0, 0));
        if (!lib || lib->logic) continue;
        QString text = f.text;
        // A keeper in a line comment must not count. The newlines stay, so reported line numbers
        // still fit the file.
        text.replace(lineComment, QString());
        if (const auto m = staticBox.match(text); m.hasMatch())
            out << QStringLiteral("%1: QMessageBox::question answers with its escape button when closed").arg(f.path);
        // Each block that makes a box keeps it, or a block of the same class does (a dialog that
        // builds its buttons in one member and is kept in another); code outside any block counts
        // as one more.
        const std::vector<Block> blocks = outerBlocks(codeOnly(text));
        QStringList keptClasses;
        // Starts as the whole text and has every block blanked out of it, leaving the code outside
        // blocks with its line structure.
        QString loose = text;
        for (const Block& b : blocks) {
            if (kept.match(text.mid(b.at, b.size)).hasMatch()) keptClasses << classOf(b);
            for (qsizetype k = b.at; k < b.at + b.size; ++k)
                if (loose[k] != u'\n') loose[k] = u' ';
        }
        auto check = [&](const QString& body, const QString& owner, qsizetype at) {
            QString why;
            if (boxMade.match(body).hasMatch() && body.contains(QLatin1String("addButton(")))
                why = QStringLiteral("a QMessageBox given buttons");
            else if (const auto m = roles.match(body); m.hasMatch())
                why = QStringLiteral("the button role ") + m.captured(0);
            else if (const auto m = yesNoCaption.match(body); m.hasMatch())
                why = QStringLiteral("a button captioned ") + m.captured(3);
            else if (tokens.match(body).hasMatch())
                why = QStringLiteral("a box built from the button tokens");
            // A keeper in the same body settles it, whichever pattern matched; otherwise the first
            // match alone gives the reason, so a body yields at most one line.
            if (why.isEmpty() || kept.match(body).hasMatch()) return;
            // A free function has an empty owner, and keptClasses may hold an empty name from
            // another kept free function; without the first test one would excuse the other.
            if (!owner.isEmpty() && keptClasses.contains(owner)) return;
            // Counts the newlines before the block's opening brace, so the line named is where the
            // body starts, not where the button is made.
            const int line = int(text.left(at).count(u'\n')) + 1;
            out << QStringLiteral("%1:%2: %3 without keep_answer_explicit").arg(f.path).arg(line).arg(why);
        };
        for (const Block& b : blocks) check(text.mid(b.at, b.size), classOf(b), b.at);
        check(loose, QString(), 0);
    }
    return out;
}

}  // namespace house
