/*
 * Loads the operation guides, chooses which one is due, and prepares a step's text and pointer
 * windows. read_guidestring limits the numeric pointer fields once on loading, using
 * guide_plain_text to find how many lines a step can have, so guide_pointers converts them without
 * range checks of its own. The seen-flags are a string owned by the caller: guide_may_show pads it
 * in place, while guide_dismissed returns a changed copy that the caller must keep.
 */
#include "sorterdata/guidedata.h"

#include "platform/cp932.h"
#include "platform/errorchain.h"

#include <QFileInfo>

#include <algorithm>

namespace sorter {

namespace {

// A number field kept within [low, high]; a field that is no number is left as it is.
void bound_field(QString& field, int low, int high) {
    bool ok = false;
    const qlonglong n = field.trimmed().toLongLong(&ok);
    // With a limit of 32767, "40000" becomes "32767". A number too long for 64 bits fails the
    // conversion and stays as it is; toInt in guide_pointers later reads it as 0.
    if (ok && (n < low || n > high)) field = QString::number(std::clamp<qlonglong>(n, low, high));
}

// The pointer fields of a step within what its window can show: a line within the lines of the
// step's text (each holds a character at least), places and sizes within a screen's reach.
void bound_pointers(QStringList& fields) {
    const int lines = int(std::min<qsizetype>(guide_plain_text(fields.value(0)).size() + 1, kGuideMaxLines));
    for (int n = 1; n <= 4; ++n) {
        // The pointers' blocks of five start at 7, 12, 17 and 22, so the last index used is 26.
        // The list must therefore hold all kGuideFieldCount entries, as operator[] does not extend
        // it.
        const int f = 7 + 5 * (n - 1);
        bound_field(fields[f + 1], -kGuideMaxPixels, kGuideMaxPixels);
        bound_field(fields[f + 2], 0, lines);
        bound_field(fields[f + 3], 0, kGuideMaxPixels);
        bound_field(fields[f + 4], 0, kGuideMaxPixels);
    }
}

}  // namespace

GuideData read_guidestring(const QString& path) {
    GuideData d;
    if (!QFileInfo::exists(path)) return d;
    const QStringList lines = plat::readCp932Lines(path);
    int i = 1;  // the first line is not used
    // Past the end of the file this gives empty strings: a step cut short gets empty fields,
    // whereas a missing count fails in number().
    auto next = [&]() { return i < lines.size() ? lines[i++] : QString(); };
    auto number = [&]() {
        bool ok = false;
        const QString l = next();
        const int n = l.trimmed().toInt(&ok);
        // No count can exceed the number of lines, which keeps a damaged one from driving the
        // loops below far past the file.
        if (!ok || n < 0 || n > lines.size()) plat::fail(QStringLiteral("'%1' is not a valid integer value").arg(l));
        return n;
    };
    const int g = number();
    for (int k = 0; k < g; ++k) {
        const int s = number();
        std::vector<QStringList> steps;
        // The count line holds the number of the last step, not how many there are: 2 reads steps
        // 0, 1 and 2, and 0 still reads one.
        for (int st = 0; st <= s; ++st) {
            next();  // "cno=  1 guideno=  0"
            QStringList fields;
            for (int f = 0; f < kGuideFieldCount; ++f) fields << next();
            bound_pointers(fields);
            steps.push_back(fields);
        }
        d.guides.push_back(steps);
    }
    return d;
}

bool guide_may_show(int n, QString& flags) {
    if (n > 10) return true;
    // Flags "01" asked for guide 4 become "0100", and the guide may show. For n of 0 or less
    // nothing is padded, and the n > 0 test below guards the index.
    if (flags.size() < n) flags = flags.leftJustified(n, QLatin1Char('0'));
    return n > 0 && flags[n - 1] == QLatin1Char('0');
}

QString guide_dismissed(QString flags, int n) {
    if (n < 1) return flags;
    // Empty flags with n = 3 become "000" and then "001"; the padding makes the index below valid.
    if (flags.size() < n) flags = flags.leftJustified(n, QLatin1Char('0'));
    flags[n - 1] = QLatin1Char('1');
    return flags;
}

int guide_to_offer(int treeNodeCount, const QStringList& list, bool photoListAsked) {
    if (treeNodeCount <= 1) return 1;
    // Must come before the loop, which would find no sorted entry in an empty list and fall
    // through to guide 3.
    if (list.isEmpty()) return photoListAsked ? 0 : 2;
    for (const QString& e : list)
        if (!e.startsWith(QLatin1Char('_'))) return 0;
    return 3;
}

int guide_of_step(int treeNodeCount, const QStringList& list) {
    if (treeNodeCount <= 1) return 1;
    return list.isEmpty() ? 2 : 3;
}

std::vector<GuidePointer> guide_pointers(const QStringList& fields, const QPoint& guideTopLeft, int frame,
                                         const std::function<int(int line)>& lineTop, const QString& programFolder) {
    std::vector<GuidePointer> out;
    for (int n = 1; n <= 4; ++n) {
        const int f = 7 + 5 * (n - 1);
        const QString image = fields.value(f).trimmed();
        if (image.isEmpty()) continue;
        GuidePointer p;
        p.number = n;
        p.image = programFolder + QLatin1Char('/') + kGuidePointerFolder + QLatin1Char('/') + image;
        const QString left = fields.value(f + 1).trimmed();
        if (left.isEmpty()) {
            // With the guide window at (100, 50), pointer 2 stands at (120, 70).
            p.rect = QRect(guideTopLeft + QPoint(10 * n, 10 * n), QSize(11, 11));
        } else {
            // The left field counts from inside the guide window, so frame and corner are added:
            // 30 with frame 4 and corner x 100 gives 134. lineTop already answers in screen
            // coordinates, so y gets no corner.
            p.rect = QRect(left.toInt() + frame + guideTopLeft.x(), lineTop(fields.value(f + 2).toInt()) - 1,
                           fields.value(f + 3).toInt(), fields.value(f + 4).toInt());
        }
        out.push_back(p);
    }
    return out;
}

QString guide_plain_text(const QString& stored) {
    const QString rtf = stored.split(QStringLiteral("$$%%&&")).join(QLatin1Char('\n'));
    if (!rtf.startsWith(QLatin1String("{\\rtf"))) return rtf;
    // Enough of rich text for guide texts: groups, control words, \par, \'xx in CP932.
    QString out;
    // Bytes wait here until a run ends, because a CP932 character may be split over two escapes:
    // \'82 and \'a0 decode only together, to one kana.
    QByteArray pending;
    auto flush = [&]() {
        if (!pending.isEmpty()) out += plat::fromCp932(pending);
        pending.clear();
    };
    // One flag per open group tells whether its text is hidden. A group inherits the flag and "}"
    // restores the outer one; the first entry, for text outside groups, is never popped, so back()
    // stays valid.
    std::vector<bool> skip{false};
    for (int i = 0; i < rtf.size(); ++i) {
        const QChar c = rtf[i];
        if (c == QLatin1Char('{')) {
            skip.push_back(skip.back());
        } else if (c == QLatin1Char('}')) {
            flush();
            if (skip.size() > 1) skip.pop_back();
        } else if (c == QLatin1Char('\\') && i + 1 < rtf.size()) {
            const QChar n = rtf[i + 1];
            if (n == QLatin1Char('\'') && i + 3 < rtf.size()) {
                if (!skip.back()) pending.append(char(rtf.mid(i + 2, 2).toInt(nullptr, 16)));
                i += 3;
            } else if (n.isLetter()) {
                int j = i + 1;
                while (j < rtf.size() && rtf[j].isLetter()) ++j;
                const QString word = rtf.mid(i + 1, j - i - 1);
                while (j < rtf.size() && (rtf[j].isDigit() || rtf[j] == QLatin1Char('-'))) ++j;
                // One space after a control word only ends it and is no text: "\fs20 Text" yields
                // "Text". Any further spaces are kept.
                if (j < rtf.size() && rtf[j] == QLatin1Char(' ')) ++j;
                i = j - 1;
                if (word == QLatin1String("fonttbl") || word == QLatin1String("colortbl") ||
                    word == QLatin1String("stylesheet") || word == QLatin1String("info"))
                    skip.back() = true;
                else if (!skip.back() && (word == QLatin1String("par") || word == QLatin1String("line"))) {
                    flush();
                    out += QLatin1Char('\n');
                }
            } else {
                // Waiting bytes are decoded first so that the escaped character lands after them.
                // "\*" yields no text and hides the rest of its group.
                flush();
                if (!skip.back() && n != QLatin1Char('*')) out += n;
                if (n == QLatin1Char('*')) skip.back() = true;
                ++i;
            }
        } else if (c != QLatin1Char('\n') && c != QLatin1Char('\r')) {
            // Literal characters may be trail bytes of an escaped lead byte.
            if (!skip.back()) pending.append(plat::toCp932(QString(c)));
        }
    }
    flush();
    return out.trimmed();
}

bool has_unknown_control_word(const QString& stored) {
    // In the order they are tried: the first that the text at a backslash begins with is taken.
    static const QLatin1String known[] = {
        QLatin1String("\\plain"), QLatin1String("\\lang"), QLatin1String("\\rquote"), QLatin1String("\\rdblquote"),
        QLatin1String("\\fs"),    QLatin1String("\\cf"),   QLatin1String("\\ul"),     QLatin1String("\\f"),
        QLatin1String("\\b"),     QLatin1String("\\i"),    QLatin1String("\\\\"),     QLatin1String("\\{"),
        QLatin1String("\\}"),     QLatin1String("\\'"),    QLatin1String("\\par"),    QLatin1String("\\strike")};
    bool body = false;
    for (const QString& line : stored.split(QStringLiteral("$$%%&&"))) {
        if (line.isEmpty()) break;
        qsizetype pos = 0;
        if (const qsizetype pard = line.indexOf(QLatin1String("\\pard")); pard >= 0) {
            body = true;
            pos = pard + 5;
        } else if (!body) {
            continue;
        }
        while (pos < line.size()) {
            const QChar c = line[pos];
            if (c == QLatin1Char('}')) return false;
            if (c != QLatin1Char('\\')) {
                ++pos;
                continue;
            }
            const QStringView rest = QStringView(line).mid(pos);
            // Only the beginning is compared, so "\bullet" passes as "\b" and its remaining
            // letters are stepped over as text. Escapes are matched whole, which keeps the brace
            // of "\}" from ending the body.
            const QLatin1String* word = std::find_if(std::begin(known), std::end(known),
                                                     [&](QLatin1String k) { return rest.startsWith(k); });
            if (word == std::end(known)) return true;
            // An escape takes its characters along; a control word is read on past its letters.
            pos += *word == QLatin1String("\\'") ? 4 : word->size();
        }
    }
    return false;
}

int check_pagejump(const QString& text, int pe, QString* message) {
    bool ok = false;
    int n = 0;
    // Half-width digits only (with an optional sign), as StrToInt takes them.
    static const QRegularExpression halfwidth(QStringLiteral("^\\s*[+-]?[0-9]+\\s*$"));
    // ok stays false when the pattern fails and also when the number overflows an int, so
    // "99999999999" gets the message asking for an integer, not the one about the range.
    if (halfwidth.match(text).hasMatch()) n = text.trimmed().toInt(&ok);
    if (!ok) {
        *message = QStringLiteral("半角整数を入力してください。");
        return 0;
    }
    // With pe = 12, "+3" gives 3 and "13" gives 0. The message is written only on failure, so the
    // caller should go by the returned number.
    if (n < 1 || n > pe) {
        *message = QStringLiteral("1～%1の整数を入力して下さい。").arg(pe);
        return 0;
    }
    return n;
}

}  // namespace sorter
