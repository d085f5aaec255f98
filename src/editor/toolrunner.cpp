/*
 * Keeps one tool per mode and passes events to the current mode's tool, resetting tools whenever
 * they are switched or replaced.
 */
#include "editor/toolrunner.h"

namespace ed {

void ToolRunner::add(int mode, std::unique_ptr<Tool> tool) {
    // The tool being replaced is reset first, because the assignment below destroys it.
    if (mode == mode_ && current()) current()->reset();
    tools_[mode] = std::move(tool);
}

bool ToolRunner::setMode(int mode) {
    auto it = tools_.find(mode);
    if (it == tools_.end() || !it->second) return false;
    // Must precede the change of mode_, which current() looks up. An unknown mode has already
    // returned, leaving the running tool undisturbed.
    if (Tool* old = current()) old->reset();
    mode_ = mode;
    it->second->reset();
    return true;
}

Tool* ToolRunner::current() const {
    auto it = tools_.find(mode_);
    return it == tools_.end() ? nullptr : it->second.get();
}

bool ToolRunner::feed(const ToolEvent& e) {
    Tool* t = current();
    if (!t) return false;
    if (e.kind == ToolEventKind::cancel) {
        // Read before reset() clears it; cancelling an idle tool counts as unused.
        const bool was = t->busy();
        t->reset();
        return was;
    }
    return t->feed(e);
}

}  // namespace ed
