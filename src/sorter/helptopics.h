// Help topics of the sorter, shown in the shared help window.
#pragma once

#include "commonui/helpwindow.h"

namespace sorter {

// Help of the base-folder dialog "全写真保存基フォルダ指定".
inline constexpr int kHelpBaseFolderDialog = 1;

using t4::help_missing_topic_html;
using t4::help_topic_page;
using t4::help_window_rect;
using t4::help_window_units;

}  // namespace sorter
