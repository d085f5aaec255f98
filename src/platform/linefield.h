// Values written as one field of a line-based file. A line break in one (or a separator of the
// file) would split its line and shift everything after it when the file is read back, so the
// writers refuse such a value and name it; the file on disk stays as it was.
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

namespace plat {

// Whether the text holds a CR or an LF.
bool holdsLineBreak(QStringView text);

// A value as a message shows it: its first line, at most 40 characters, "…" where cut.
QString valueForMessage(const QString& value);

// Empty when `value` can be written as one field; else a Japanese reason naming the field (for
// example 色名) and the value: a line break, or the first of `separators` it holds.
QString lineFieldProblem(const QString& field, const QString& value, const QStringList& separators = {});

}  // namespace plat
