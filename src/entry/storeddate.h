// Dates of the index screens as stored text. New data are written as yyyy/MM/dd; older ledgers
// may hold the short date form of the machine that wrote them, so reading accepts that too.
#pragma once

#include <QDate>
#include <QString>

namespace t4 {

// The one form dates are written in.
QString stored_date_text(const QDate& date);

// Reads yyyy/MM/dd and the older short forms (yyyy/M/d, yy/MM/dd, yyyy-MM-dd, yyyy.MM.dd,
// yyyy年M月d日). Two-digit years 00-29 are 20xx, 30-99 19xx. Invalid when unreadable.
QDate read_stored_date(const QString& text);

// Eight digits yyyymmdd as the outside registration systems write them; invalid otherwise.
QDate read_yyyymmdd(const QString& text);

// The message shown beside a date field whose stored text could not be read.
QString unreadable_date_message(const QString& caption, const QString& text);

}  // namespace t4
