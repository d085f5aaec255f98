/*
 * Holds one non-owning pointer to the element dialogs, null until one is installed.
 */
#include "editor/editordialogs.h"

namespace ed {

namespace {
ElementDialogs* g_elementDialogs = nullptr;
}

void install_element_dialogs(ElementDialogs* dialogs) { g_elementDialogs = dialogs; }
ElementDialogs* installed_element_dialogs() { return g_elementDialogs; }

}  // namespace ed
