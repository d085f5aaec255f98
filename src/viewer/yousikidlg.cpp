#include "viewer/yousikidlg.h"

namespace viewer {

bool run_yousikisettei_dialog(pe::PageStore&, bool, QWidget*) { return false; }

}  // namespace viewer
