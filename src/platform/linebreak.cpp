/*
 * Breaks text into lines by measured width while keeping certain characters off line starts.
 * wrapByCharacter grows a line one UTF-16 unit at a time and, once it is too wide, asks
 * noLineStart about the text that follows; that lookup uses a table sorted at compile time.
 */
#include "platform/linebreak.h"

#include <algorithm>
#include <array>

namespace plat {

namespace {

// Sorted, so a lookup is a binary search.
constexpr auto kNoStart = [] {
    auto a = std::to_array<char32_t>({
        U'!', U')', U',', U'.', U':', U';', U'?', U']', U'}',
        U'\u00BB', U'\u2010', U'\u2013', U'\u2019', U'\u201D', U'\u203C', U'\u2047', U'\u2048', U'\u2049',
        U'\u3001', U'\u3002', U'\u3005', U'\u3009', U'\u300B', U'\u300D', U'\u300F', U'\u3011', U'\u3015',
        U'\u3017', U'\u3019', U'\u301C', U'\u301F', U'\u303B',
        U'\u3041', U'\u3043', U'\u3045', U'\u3047', U'\u3049', U'\u3063', U'\u3083', U'\u3085', U'\u3087',
        U'\u308E', U'\u3095', U'\u3096', U'\u309D', U'\u309E', U'\u30A0',
        U'\u30A1', U'\u30A3', U'\u30A5', U'\u30A7', U'\u30A9', U'\u30C3', U'\u30E3', U'\u30E5', U'\u30E7',
        U'\u30EE', U'\u30F5', U'\u30F6', U'\u30FB', U'\u30FC', U'\u30FD', U'\u30FE',
        U'\uFF01', U'\uFF09', U'\uFF0C', U'\uFF0E', U'\uFF1A', U'\uFF1B', U'\uFF1F', U'\uFF3D', U'\uFF5D',
        U'\uFF5E', U'\uFF60',
        U'\uFF61', U'\uFF63', U'\uFF64', U'\uFF65', U'\uFF67', U'\uFF68', U'\uFF69', U'\uFF6A', U'\uFF6B',
        U'\uFF6C', U'\uFF6D', U'\uFF6E', U'\uFF6F', U'\uFF70', U'\uFF9E', U'\uFF9F',
    });
    std::sort(a.begin(), a.end());
    return a;
}();

}  // namespace

bool noLineStart(char32_t c) {
    // Small katakana for Ainu (ㇰ..ㇿ) in one range.
    if (c >= U'\u31F0' && c <= U'\u31FF') return true;
    return std::binary_search(kNoStart.begin(), kNoStart.end(), c);
}

bool noLineStart(QStringView text) {
    if (text.isEmpty()) return false;
    // An unpaired surrogate is looked up as its own code unit.
    const char32_t c = text.size() > 1 && text[0].isHighSurrogate() && text[1].isLowSurrogate()
                           ? QChar::surrogateToUcs4(text[0], text[1])
                           : text[0].unicode();
    return noLineStart(c);
}

QStringList wrapByCharacter(const QString& text, const std::function<int(const QString&)>& width, int limit,
                            const QString& continuation) {
    QStringList out;
    QString line;
    bool first = true;
    for (qsizetype i = 0; i < text.size(); ++i) {
        line += text[i];
        if (width(line) <= limit) continue;
        qsizetype keep = line.size();
        if (noLineStart(QStringView(text).mid(i + 1))) {
            const qsizetype head = first ? 0 : continuation.size();
            // Walks back to the last character that may begin a line. With a limit of 2, one unit
            // per character and no continuation, "あいう。え" overflows at "う"; "。" comes next, so k
            // stops at 2, "あい" is put out and "う" starts the next line.
            qsizetype k = keep - 1;
            while (k > head && noLineStart(QStringView(line).mid(k))) --k;
            // At least one character of the text must stay before the break; where none can, the
            // line is left whole and the next one begins with the barred character.
            if (k > head) keep = k;
        }
        out << line.left(keep);
        line = continuation + line.mid(keep);
        first = false;
    }
    // A rest that is only the continuation holds no text and is dropped, unless nothing was broken
    // yet: then it is the text itself. Empty text gives no lines.
    if (!line.isEmpty() && (first || line != continuation)) out << line;
    return out;
}

}  // namespace plat
