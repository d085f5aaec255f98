// Value checks by data class. Characters are judged by their Shift_JIS (CP932) form: one byte is
// half-width, two bytes full-width. A character without a CP932 form is offending everywhere.
#pragma once

#include <QString>
#include <QStringList>
#include <array>

namespace t4 {

extern const std::array<QString, 11> upper_alnum_excluded_chars;

// Finders append each offending character to list, in order, keeping duplicates. They return
// true when list is empty afterwards.
bool find_non_digit_chars(const QString& value, QStringList& list);
bool find_nonascii_chars(const QString& value, QStringList& list);
bool find_non_upper_alnum_chars(const QString& value, QStringList& list);
bool find_non_alpha_chars(const QString& value, QStringList& list);
bool find_non_digit_capital_chars(const QString& value, QStringList& list);
bool find_non_digit_hyphen_chars(const QString& value, QStringList& list);
bool find_halfwidth_chars(const QString& value, QStringList& list);
// Opposite sense: true when list holds at least one character afterwards. The value is folded
// (half-width katakana to full-width, full-width alphanumerics to ASCII) before the test.
bool find_forbidden_chars(const QString& value, QStringList& list);

QString format_forbidden_chars_message(const QStringList& list);

// "%-<width>s  %s": the label padded to width (never cut), two blanks, the text.
QString message_line(const QString& label, const QString& text, int width = 20);

// Checks one value of (screen, field) under the guideline family. errtext receives at
// most one message line (the last problem found); true when it is empty.
bool check_field_value(int family, const QString& value, int screen, int field, int refno, int width, QString& errtext);

}  // namespace t4
