// Shift_JIS text as Windows writes it (code page 932), from tables made from glibc's CP932
// converter (tools/cp932gen).
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <cstdint>

namespace plat {

// Text to CP932 bytes. Characters without a CP932 form become '?' and *ok is set false.
QByteArray toCp932(const QString& text, bool* ok = nullptr);
// Appends the text's CP932 bytes to `out` as toCp932 makes them; false when a character had no form.
bool appendCp932(QByteArray& out, QStringView text);
// Writes the text's CP932 bytes at `out`, which has room for two bytes a character; gives the
// end. *ok becomes false when a character had no form (it is left as it is otherwise).
char* encodeCp932(char* out, QStringView text, bool* ok);
// CP932 bytes to text. Invalid bytes become U+FFFD.
QString fromCp932(QByteArrayView bytes);
// Decodes the bytes at `out`, which has room for one character a byte; gives the end. Sets
// *unwritable when a character has no CP932 form to be written back (U+FFFD included).
char16_t* decodeCp932(QByteArrayView bytes, char16_t* out, bool* unwritable);
// A line inside a text: where it begins, counted from a first character, and its length.
struct LineSpan {
    std::uint32_t at;
    std::uint32_t size;
};
// Decodes CP932 lines, each ended by LF or CR LF (the last may have no end), at `out`, which has
// room for one character a byte, and puts each line's span, counted from `base` (at or before
// `out`, less than 4 Gi characters before the end of that room), at `spans`, leaving it after the
// last. Each line is followed by a 0 in the room of its end; a last line without an end has none
// unless it ended in a CR. Sets *unwritable as decodeCp932 does, and for a CR that ends no line.
// Gives the end of the text. With `spansEnd`, stops once a line's span fills the room up to it
// and sets *used to the bytes taken (all of them otherwise): the rest decodes as its own call.
char16_t* decodeCp932Lines(QByteArrayView bytes, char16_t* out, const char16_t* base, LineSpan*& spans,
                           bool* unwritable, const LineSpan* spansEnd = nullptr, qsizetype* used = nullptr);
// Byte length of the text in CP932 (a full-width character counts 2).
int cp932Length(const QString& text);
// True when every character of the text has a CP932 form.
bool hasCp932Form(const QString& text);
bool hasCp932Form(QChar c);
// The first character of the text that has no CP932 form (both halves of a surrogate pair);
// empty when there is none.
QString firstWithoutCp932Form(const QString& text);
// Empty when every character of `value` reads back from CP932 as itself; else a Japanese reason
// naming the field and the first character CP932 lacks (a writer would put "?" in its place) or
// changes (〜 would come back as ～), as plat::fieldProblem words it.
QString cp932FieldProblem(const QString& field, const QString& value);

// Whole files. Reading a missing or unreadable file, or anything but a regular file (never
// opened), gives *ok = false and an empty result.
QString readCp932File(const QString& path, bool* ok = nullptr);
// Lines of a CP932 file; CR LF or LF line ends; no trailing empty line for a final line end.
QStringList readCp932Lines(const QString& path, bool* ok = nullptr);
// A CP932 text file the user keeps, read whole, with why it could not be read.
struct Cp932Read {
    QString text;
    bool exists = false;  // false: there is no such file (not a fault)
    QString fault;        // why a file that is there cannot be read, in Japanese; empty when read
    bool ok() const { return exists && fault.isEmpty(); }
    QStringList lines() const;  // as readCp932Lines splits them
};
// Reads the file. A file that is there but cannot be opened or read (no permission, a folder, a
// named pipe or a link to nothing in its place, a read error) gives the fault, and what is not
// a regular file is never opened; with wholeText so do bytes that are not CP932, which
// a writer of the text would put back as "?".
Cp932Read readCp932Checked(const QString& path, bool wholeText = false);
// Writes the text as CP932, replacing the file atomically. Returns false with *error set on
// failure; a character CP932 cannot hold is refused (named) and the file is left as it was.
bool writeCp932File(const QString& path, const QString& text, QString* error = nullptr);
// Writes the lines as CP932, each ended by CR LF, replacing the file atomically. A line that
// holds a line break or a character CP932 cannot hold is refused (false, *error naming the file,
// the line, the value and the character) and the file is left as it was.
bool writeCp932Lines(const QString& path, const QStringList& lines, QString* error = nullptr);
// As writeCp932Lines, but a file that already holds exactly these bytes is left untouched.
bool writeCp932LinesIfChanged(const QString& path, const QStringList& lines, QString* error = nullptr);

}  // namespace plat
