// Whether an index file can be opened as a delivery at all, told before its readers run.
#pragma once

#include <QString>

namespace viewer {

// Why an index file cannot be read as a delivery, in Japanese and naming the file: missing or
// empty, a character code the readers do not know, an index of another standard's version, or
// no 工事名称 / 業務名称. Empty when none of these is found.
QString unreadable_delivery_reason(const QString& indexfile);

}  // namespace viewer
