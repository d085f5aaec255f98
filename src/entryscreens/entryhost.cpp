/*
 * Runs a modal dialog through the program's services when there are any, else directly.
 */
#include "entryscreens/entryhost.h"

#include <QDialog>

namespace t4 {

int EntryHost::exec(QDialog* dialog) const { return program ? program->execDialog(*dialog) : dialog->exec(); }

}  // namespace t4
