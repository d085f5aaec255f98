// Shared by the source files of the main window only.
#pragma once

#include <QRect>

namespace t4 {

// The primary screen's geometry; 1024×768 when there is no screen.
QRect screenRect();

}  // namespace t4
