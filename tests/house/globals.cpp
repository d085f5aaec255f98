/*
 * Finds the mutable variables that C++ source text declares at namespace scope and compares them
 * with a table in a markdown document. namespaceGlobals blanks comments and literals, walks the
 * braces to cut out namespace-level statements, and passes each one to declaredVariables for its
 * names. listedGlobals reads the documented names with their headers, and compareGlobals reports
 * differences in both directions. The matching is textual, by regular expressions and bracket
 * depth, so it depends on the blanking having been done first.
 */
#include "globals.h"

#include <QRegularExpression>
#include <QSet>

namespace house {

namespace {

bool isIdent(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

// The text with comments, preprocessor lines, string and character literals blanked; line breaks
// stay, so lines keep their numbers. A string literal leaves "" behind.
QString blanked(const QString& in) {
    QString out;
    out.reserve(in.size());
    const qsizetype n = in.size();
    // True until the first non-blank character of a line, so that a # further along is not taken
    // for a directive.
    bool lineStart = true;
    for (qsizetype i = 0; i < n;) {
        const QChar c = in[i];
        const QChar next = i + 1 < n ? in[i + 1] : QChar();
        if (c == QLatin1Char('\n')) {
            out += c;
            lineStart = true;
            ++i;
            continue;
        }
        if (lineStart && c == QLatin1Char('#')) {  // directive, with its continued lines
            while (i < n && in[i] != QLatin1Char('\n')) {
                // A backslash before the line break continues the directive. The break is still
                // copied to keep the line count, and skipping continues on the next line.
                if (in[i] == QLatin1Char('\\') && i + 1 < n && in[i + 1] == QLatin1Char('\n')) {
                    out += QLatin1Char('\n');
                    i += 2;
                    continue;
                }
                ++i;
            }
            continue;
        }
        if (!c.isSpace()) lineStart = false;
        // Stops in front of the line break, which the branch at the top of the loop then copies
        // and uses to start a new line.
        if (c == QLatin1Char('/') && next == QLatin1Char('/')) {
            while (i < n && in[i] != QLatin1Char('\n')) ++i;
            continue;
        }
        if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            i += 2;
            while (i < n && !(in[i] == QLatin1Char('*') && i + 1 < n && in[i + 1] == QLatin1Char('/'))) {
                if (in[i] == QLatin1Char('\n')) out += QLatin1Char('\n');
                ++i;
            }
            i += 2;
            out += QLatin1Char(' ');
            continue;
        }
        // The R must not be the end of a longer name, but it may follow an encoding prefix such as
        // u8 or L.
        if (c == QLatin1Char('R') && next == QLatin1Char('"') && (i == 0 || !isIdent(in[i - 1]) ||
                                                                    in[i - 1] == QLatin1Char('u') ||
                                                                    in[i - 1] == QLatin1Char('8') ||
                                                                    in[i - 1] == QLatin1Char('L'))) {
            const qsizetype open = in.indexOf(QLatin1Char('('), i + 2);
            if (open > 0) {
                // The closing mark repeats the delimiter between the quote and the parenthesis:
                // R"x(a"b)x" ends at )x" and not at the inner quote. Without a closing mark the
                // rest of the text is swallowed.
                const QString close = QLatin1Char(')') + in.mid(i + 2, open - i - 2) + QLatin1Char('"');
                qsizetype end = in.indexOf(close, open);
                end = end < 0 ? n : end + close.size();
                out += QLatin1String("\"\"");
                // Line breaks inside the raw string are put out again behind the empty quotes, so
                // a literal over three lines still adds two breaks.
                for (qsizetype k = i; k < end; ++k)
                    if (in[k] == QLatin1Char('\n')) out += QLatin1Char('\n');
                i = end;
                continue;
            }
        }
        // In 1'000 the quote separates digits; read as a literal it would swallow the code behind
        // it.
        const bool digitSeparator = c == QLatin1Char('\'') && i > 0 && in[i - 1].isDigit();
        // A backslash skips two characters, so an escaped quote does not end the literal. The
        // empty quotes left by a string matter later: extern "C" becomes extern "", which the
        // patterns for linkage look for.
        if ((c == QLatin1Char('"') || c == QLatin1Char('\'')) && !digitSeparator) {
            ++i;
            while (i < n && in[i] != c && in[i] != QLatin1Char('\n')) i += in[i] == QLatin1Char('\\') ? 2 : 1;
            ++i;
            out += c == QLatin1Char('"') ? QStringLiteral("\"\"") : QStringLiteral(" ");
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

// Leading attributes, upper-case macro calls and upper-case macro words (a macro without a
// semicolon runs into the declaration after it).
QString withoutLeadingMacros(QString s) {
    // A word without parentheses must contain an underscore to count as a macro, so a type named T
    // stays. "Q_DECLARE_METATYPE(Foo) int x" is reduced to "int x".
    static const QRegularExpression word(QStringLiteral(R"(^([A-Z][A-Z0-9]*_[A-Z0-9_]*\b|[A-Z][A-Z0-9_]*(?=\s*\())\s*)"));
    for (;;) {
        s = s.trimmed();
        if (s.startsWith(QLatin1String("[["))) {
            const qsizetype end = s.indexOf(QLatin1String("]]"));
            if (end < 0) return s;
            s = s.mid(end + 2);
            continue;
        }
        const auto m = word.match(s);
        if (!m.hasMatch()) return s;
        s = s.mid(m.capturedLength());
        if (s.startsWith(QLatin1Char('('))) {
            // Finds the parenthesis that closes the macro call, counting nested ones. If none
            // does, nothing is left of the text and the next round returns the empty string.
            int depth = 0;
            qsizetype k = 0;
            for (; k < s.size(); ++k) {
                if (s[k] == QLatin1Char('(')) ++depth;
                if (s[k] == QLatin1Char(')') && --depth == 0) break;
            }
            s = s.mid(k + 1);
        }
    }
}

// Splits at commas outside brackets of any kind.
QStringList topLevelParts(const QString& s) {
    QStringList parts;
    int depth = 0;
    qsizetype from = 0;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == QLatin1Char('(') || c == QLatin1Char('[') || c == QLatin1Char('{') || c == QLatin1Char('<')) ++depth;
        else if (c == QLatin1Char(')') || c == QLatin1Char(']') || c == QLatin1Char('}') || c == QLatin1Char('>')) --depth;
        else if (c == QLatin1Char(',') && depth == 0) {
            parts << s.mid(from, i - from);
            from = i + 1;
        }
    }
    parts << s.mid(from);
    return parts;
}

// Matches whole words, so "constexpr" does not count as "const". The word goes into the pattern
// unescaped and must hold no special characters.
bool hasWord(const QString& s, const char* word) {
    return s.contains(QRegularExpression(QStringLiteral("\\b%1\\b").arg(QLatin1String(word))));
}

// The names of the mutable variables a namespace-scope declaration (without its semicolon)
// declares.
QStringList declaredVariables(const QString& statement) {
    static const QRegularExpression notVariables(QStringLiteral(
        R"(^(using|typedef|template|friend|static_assert|namespace|class|struct|union|enum|concept|export)\b)"));
    static const QRegularExpression specifier(QStringLiteral(R"(^(extern\s*(""\s*)?|inline\b|static\b|thread_local\b|constinit\b)\s*)"));
    static const QRegularExpression functionPointer(QStringLiteral(R"(\(\s*[*&]\s*(?:const\s*)?(\w+)\s*\))"));
    static const QRegularExpression lastName(QStringLiteral(R"((\w+)\s*$)"));
    static const QRegularExpression keyword(QStringLiteral(
        R"(^(const|volatile|int|long|short|char|bool|float|double|unsigned|signed|auto|void|operator)$)"));
    QString s = withoutLeadingMacros(statement.simplified());
    // Specifiers may stand in any order and number, so they are peeled off one at a time: "static
    // inline int x" becomes "int x".
    for (auto m = specifier.match(s); m.hasMatch(); m = specifier.match(s)) s = s.mid(m.capturedLength());
    if (s.isEmpty() || notVariables.match(s).hasMatch() || hasWord(s, "constexpr") || hasWord(s, "consteval") ||
        hasWord(s, "operator"))
        return {};
    QStringList names;
    QString type;
    const QStringList parts = topLevelParts(s);
    for (int i = 0; i < parts.size(); ++i) {
        QString decl = parts[i];
        // Cuts off the initialiser, then the array bounds, so that the name is the last word: both
        // "int a = 5" and "int a[3]" end as "int a".
        const qsizetype init = decl.indexOf(QRegularExpression(QStringLiteral("[={]")));
        if (init >= 0) decl.truncate(init);
        decl.remove(QRegularExpression(QStringLiteral(R"(\[[^\]]*\])")));
        decl = decl.trimmed();
        QString name;
        if (decl.contains(QLatin1Char('('))) {
            const auto fp = functionPointer.match(decl);
            if (!fp.hasMatch()) return {};  // a function
            name = fp.captured(1);
            // Keeps the type and the parenthesised part without the name, and drops the
            // parameters. "int (*const fp)(int)" becomes "int (*const )", so a const among the
            // parameters cannot be mistaken for one on the pointer.
            decl = decl.left(fp.capturedStart()) + decl.mid(fp.capturedStart(), fp.capturedLength()).remove(fp.captured(1));
        } else {
            const auto m = lastName.match(decl);
            if (!m.hasMatch() || keyword.match(m.captured(1)).hasMatch()) return {};
            name = m.captured(1);
            decl.truncate(m.capturedStart());
        }
        // The first declarator carries the type for the whole statement. Its trailing * and &
        // belong to that name alone and are removed before the type is reused: in "int *a, b" the
        // second part becomes "int b".
        if (i == 0) {
            type = decl;
            while (type.endsWith(QLatin1Char('*')) || type.endsWith(QLatin1Char('&')) || type.endsWith(QLatin1Char(' ')))
                type.chop(1);
            if (type.isEmpty()) return {};  // a statement, not a declaration
        } else {
            decl = type + QLatin1Char(' ') + decl;
        }
        // With a pointer, only a const behind the last star makes the variable itself constant.
        // "const char* p" can be pointed elsewhere and is reported; "char* const p" is not.
        // Without a star, a const anywhere in the declaration counts.
        const qsizetype star = decl.lastIndexOf(QLatin1Char('*'));
        const bool isConst = hasWord(star < 0 ? decl : decl.mid(star), "const");
        if (!isConst) names << name;
    }
    return names;
}

// Decides what becomes of the statement when its braces close: it ends after a function, is
// ignored up to the semicolon after a type, and goes on after an initialiser.
enum class Body { function, type, init };

Body bodyAfter(const QString& head) {
    static const QRegularExpression typeHead(QStringLiteral(R"(^(template\s*<.*>\s*)?(typedef\s+)?(class|struct|union|enum)\b)"));
    const QString h = withoutLeadingMacros(head.simplified());
    if (typeHead.match(h).hasMatch()) return Body::type;
    // The equals sign is tested before the parenthesis because "auto f = [](int a)" has both and
    // is a variable, not a function.
    if (h.contains(QLatin1Char('='))) return Body::init;
    if (h.contains(QLatin1Char('('))) return Body::function;
    return Body::init;
}

}  // namespace

std::vector<Global> namespaceGlobals(const SourceFile& file) {
    // Braces behind these heads are entered, not skipped. The linkage form is written with empty
    // quotes because blanked has already removed the name inside them.
    static const QRegularExpression namespaceHead(QStringLiteral(R"(\bnamespace\b|^extern\s*""$)"));
    const QString text = blanked(file.text);
    std::vector<Global> out;
    QString statement;
    int statementLine = 0;
    bool dropStatement = false;  // a type definition runs to its semicolon
    int namespaces = 0;
    int otherDepth = 0;  // inside a function, type or initialiser
    Body body = Body::init;
    int line = 1;
    const auto reset = [&] {
        statement.clear();
        dropStatement = false;
    };
    for (const QChar c : text) {
        if (c == QLatin1Char('\n')) ++line;
        // Inside a body only braces and lines are counted, so local variables and members do not
        // reach the statement.
        if (otherDepth > 0) {
            if (c == QLatin1Char('{')) ++otherDepth;
            // An initialiser leaves {} behind and collecting goes on: "int a{1}, b{2};" arrives as
            // "int a{}, b{}" and gives both names. A function has no semicolon to wait for, so its
            // head is cleared at once.
            if (c == QLatin1Char('}') && --otherDepth == 0) {
                if (body == Body::function) reset();
                else if (body == Body::type) dropStatement = true;
                else statement += QStringLiteral("{}");
            }
            continue;
        }
        if (c == QLatin1Char('{')) {
            const QString head = statement.simplified();
            if (namespaceHead.match(head).hasMatch()) {
                ++namespaces;
                reset();
            } else {
                body = bodyAfter(head);
                otherDepth = 1;
            }
        } else if (c == QLatin1Char('}')) {
            if (namespaces > 0) --namespaces;
            reset();
        } else if (c == QLatin1Char(';')) {
            if (!dropStatement)
                for (const QString& name : declaredVariables(statement)) out.push_back({name, file.path, statementLine});
            reset();
        } else {
            // Remembers the line of the first visible character, so a declaration spread over
            // several lines is reported where it begins.
            if (!c.isSpace() && statement.trimmed().isEmpty()) statementLine = line;
            statement += c;
        }
    }
    return out;
}

std::vector<ListedGlobal> listedGlobals(const QString& markdown) {
    static const QRegularExpression ticked(QStringLiteral("`([^`]+)`"));
    std::vector<ListedGlobal> out;
    bool inSection = false;
    for (const QString& raw : markdown.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        // Another heading of the same level ends the section; a deeper one such as "### " does not
        // match and leaves it open.
        if (line.startsWith(QLatin1String("## "))) {
            inSection = line == QLatin1String("## Per-program globals");
            continue;
        }
        if (!inSection || !line.startsWith(QLatin1Char('|'))) continue;
        // The outer bars produce an empty first and last cell, so "| `a`, `b` | x.h | why |" has
        // its names in cell 1 and its header in cell 2. Rows with fewer than two real columns are
        // skipped.
        const QStringList cells = line.split(QLatin1Char('|'));
        if (cells.size() < 4) continue;
        QString header = cells[2].trimmed();
        header.remove(QLatin1Char('`'));
        // One row may name several globals, each in its own backticks; a row without them in that
        // cell, such as the dashes under the titles, adds nothing.
        for (auto it = ticked.globalMatch(cells[1]); it.hasNext();) out.push_back({it.next().captured(1), header});
    }
    return out;
}

// Name and path are joined into one key and compared as exact text, so both sides must write paths
// the same way. An empty result means that code and list agree.
QStringList compareGlobals(const std::vector<Global>& found, const std::vector<ListedGlobal>& listed) {
    QSet<QString> listedPairs, listedNames, foundPairs;
    for (const ListedGlobal& l : listed) {
        listedPairs.insert(l.name + QLatin1Char('@') + l.header);
        // The bare names let a global listed under the wrong header get a different message from
        // one that is not listed at all.
        listedNames.insert(l.name);
    }
    QStringList out;
    for (const Global& g : found) {
        // Recorded before the check that skips listed globals; otherwise the last loop would
        // report each correct entry as having no declaration.
        foundPairs.insert(g.name + QLatin1Char('@') + g.path);
        if (listedPairs.contains(g.name + QLatin1Char('@') + g.path)) continue;
        const QString where = QStringLiteral("%1:%2: ").arg(g.path).arg(g.line);
        if (listedNames.contains(g.name))
            out << where + QStringLiteral("`%1` is listed among the per-program globals under another header").arg(g.name);
        else
            out << where + QStringLiteral("`%1` is a global missing from the per-program globals of "
                                          "docs/ARCHITECTURE.md: add it to the list with its reason, or "
                                          "pass it from its owner")
                               .arg(g.name);
    }
    for (const ListedGlobal& l : listed)
        if (!foundPairs.contains(l.name + QLatin1Char('@') + l.header))
            out << QStringLiteral("`%1` is listed as a per-program global of %2, which declares no such global")
                       .arg(l.name, l.header);
    return out;
}

}  // namespace house
