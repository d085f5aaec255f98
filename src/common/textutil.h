// Small text, character and date routines of the main program.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <functional>

namespace t4 {

// Without leading and trailing half-width and full-width blanks; at most 1000 characters are
// taken from the first non-blank one.
QString trim_spaces(const QString& text);
// Empty when the text holds "未入力", else trim_spaces of it.
QString clear_if_minyuuryoku(const QString& text);
// Full-width digits and Latin letters to half-width; half-width katakana (with their sound
// marks) to full-width; everything else kept.
QString convert_zenhan(const QString& text);
void convert_zenhan_sub(const QString& text, QString& converted);
// True when the text holds a character forbidden in file names: table 1 \ / : * ? " < > |,
// table 2 the same without \. Other table numbers give false.
bool is_kinsimoji_included(int table, const QString& text);
// Without a trailing "(digits)" such as " (12)". sinhousiki: the work's tree has its work types
// at fixed levels; without it a blank before the bracket goes too.
QString strip_kakkonumber(const QString& text, bool sinhousiki);
// "00".."99", then A0..Z9 from 100 on.
QString make_twocharcode(int n);
QString copy_string(const QString& text);

int get_msecofday(const QTime& now = QTime::currentTime());
// yyyymmddhhnn
QString get_nowstamp(const QDateTime& now = QDateTime::currentDateTime());
// "2019年 3月 5日"
QString get_today_text(const QDate& today = QDate::currentDate());
// "2019-03-05"
QString format_date_hyphen(const QDate& date);
// " (2019年 3月 5日)" from the file's modification date.
QString format_filedate_text(const QString& path);
// Modification date and time; invalid when the file is missing (error false) or its date cannot
// be read (error true).
QDateTime get_filedate(const QString& path, bool& error);
bool get_filedate_parts(const QString& path, int& year, int& month, int& day, int& hour, int& minute, int& second,
                        int& msec);
// Sets the modification date of the photo's file; false when it cannot be found or changed.
// `resolve` maps a photo file name to its file (empty when not found); without it the name is the
// path.
bool set_filedate(const QString& filename, const QDateTime& when,
                  const std::function<QString(const QString& filename)>& resolve = {});

}  // namespace t4
