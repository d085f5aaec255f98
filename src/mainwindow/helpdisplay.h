// Help topics: shipped HTML pages by context number, shown beside the window they explain.
#pragma once

#include "commonui/helpwindow.h"

#include <QString>

namespace t4 {

// The screen a context number belongs to, for the page-less topics.
QString help_screen_name(int context);

// The text of the version entry of the help menu.
QString version_message(const QString& versionlabel);

// Hook of the help window: shows the topic. Unset means the help window.
void open_help(int context);

}  // namespace t4
