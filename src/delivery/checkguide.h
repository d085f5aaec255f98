// Texts of the checking-tool guidance: the install help shown when no checking tool is set up,
// and the step lists shown before the tool starts, with the delivery's path wrapped into them.
#pragma once

#include <QString>
#include <QStringList>

namespace t4 {

// Distribution page of the checking system (button caption, memo line and page opened).
QString checksystem_homepage();
// The install help (27 lines).
QStringList checksystem_support_memo();
// The construction/design step list for the work type, path lines inserted (W = 50).
QStringList checksystem_steps_memo(const QString& path, int worktype);
// The agricultural step list, path lines inserted (W = 60).
QStringList checksystem_steps_agri_memo(const QString& path);
// The path split at "/" into lines of at most width characters: the first line starts with six
// blanks, continuation lines with ten blanks and "/", a last piece that does not fit stands
// alone with its "/".
QStringList wrap_check_path(const QString& path, int width);
// Index file the tool is pointed at for the work type.
QString checksystem_index_name(int worktype);

// The checking command set in the settings (チェックシステム or チェックシステム農地 / コマンド);
// empty when none.
QString checksystem_command(bool agricultural);

}  // namespace t4
