// Plain routines of the viewer that the readers, the page builders and the shell share.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace viewer {

// Every "__" becomes one blank (the main program writes blanks of a path that way).
QString decode_command_line(const QString& argument);

// Value of a leaf as an integer; a bad number shows "error #22181 ..." and gives false.
bool get_tag_intvalue(const QString& line, const QString& tag, int& value);

// Media data of an INDEX_C / INDEX_D file: media number, kind (0 construction, 1 design work),
// the work name and the media count. False with a box when the file holds no name. `log` takes
// the trace lines.
bool get_disk_info(const QString& indexfile, int& mediano, int& kind, QString& name, int& mediacount,
                   const std::function<void(const QString&)>& log = {});

// Splits text into at most maxlines lines of width characters; the width grows when the text
// would not fit, and the last line takes the rest, up to kLastLineLimit characters of it.
inline constexpr int kLastLineLimit = 10000;
void wrap_text_to_lines(const QString& text, int maxlines, int width, QStringList& list);

// Removes the folder with every file and folder below it, level by level from the deepest
// (t4::delete_tree_by_levels, the main program's deletion too). Only a folder that the roots
// allow is touched (refused with a box naming it); links inside are removed as links, never
// followed. A folder that stays is named ("error #3212"), files left in one box ("error #2521"),
// folders no level took ("error #2e221"); any of them, or a failed listing, gives false.
bool delete_folder_contents(const QString& folder, const QStringList& roots);

bool is_dxf_file(const QString& name);
bool is_tif_file(const QString& name);
// The placeholder of a missing photograph ("blank.jpg") or no name at all.
bool is_blank_picture(const QString& name);

}  // namespace viewer
