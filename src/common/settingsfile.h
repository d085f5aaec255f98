// The writer of the settings files of tessel4, the viewer and the sorter and of the trace logs of
// all four programs: INI files and logs in CP932 with CR LF. No widgets here. The drawing
// editor's element settings are written by the editor library, which does not use this one,
// through plat::iniWrite (editor/elementdefaults.cpp), which refuses the same values.
#pragma once

#include <QString>

namespace t4 {

// Why value cannot be stored in a settings file, or an empty text when it can: a line break
// would split it into lines of their own, a character without a CP932 form would come back "?".
QString refuse_setting_reason(const QString& section, const QString& key, const QString& value);
// Writes key=value in section of the settings file at path, creating file, section and key as
// needed. A refused value or a file that cannot be written raises plat::Error "Error #10195";
// a refused value writes nothing.
void write_setting_file(const QString& path, const QString& section, const QString& key, const QString& value);

// Appends the text and a CR LF (CP932) to the log at path; raises plat::Error "Error #10190"
// when the log cannot be opened or written.
void append_log_file(const QString& path, const QString& text);
// Empties the log at path (start of a run); raises plat::Error when that fails.
void clear_log_file(const QString& path);

}  // namespace t4
