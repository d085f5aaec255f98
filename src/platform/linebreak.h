// Japanese line-breaking rules shared by our own line breakers.
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>

namespace plat {

// Whether a character may not begin a line: closing brackets and quotes, 、。，．・：；？！,
// the prolonged sound mark, small kana, iteration marks and their half-width and ASCII forms.
// A line breaker moves the character before it onto the new line with it instead.
bool noLineStart(char32_t c);

// The same for the first character of a text (false for an empty one).
bool noLineStart(QStringView text);

// The text broken into lines one character at a time: a line ends as soon as it is wider than
// `limit` (`width` measures it), with the character that made it so; each following line begins
// with `continuation`. Where the next line would begin with a character that may not, the last
// character that may goes onto it along.
QStringList wrapByCharacter(const QString& text, const std::function<int(const QString&)>& width, int limit,
                            const QString& continuation = QString());

}  // namespace plat
