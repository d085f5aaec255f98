// Holds the tool of the current mode and feeds it the canvas events. Changing the mode resets the
// tool that was under way, so no half-drawn element survives a mode change.
#pragma once

#include "editor/toolevent.h"

#include <map>
#include <memory>

namespace ed {

class ToolRunner {
public:
    // Registers the tool of a mode number; replaces an earlier one.
    void add(int mode, std::unique_ptr<Tool> tool);
    // Switches the mode; false (nothing changes) when no tool has that number.
    bool setMode(int mode);
    int mode() const { return mode_; }
    Tool* current() const;
    // Feeds the current tool; false when there is none or it did not use the event.
    bool feed(const ToolEvent& e);

private:
    std::map<int, std::unique_ptr<Tool>> tools_;
    int mode_ = -1;
};

}  // namespace ed
