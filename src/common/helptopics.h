// The help topics each program offers: context number and the screen its page explains. Every
// help call of the programs uses a number of its program's table, and every number has a page
// <program folder>/help/<number>.html (checked by the tests).
#pragma once

#include <QString>

#include <span>

namespace t4 {

enum class HelpProgram { Main, Viewer, Sorter };

struct HelpTopic {
    int context;
    const char* screen;  // UTF-8
};

// The table of one program, in ascending context order.
std::span<const HelpTopic> help_topics(HelpProgram program);
// The screen a topic explains; empty when the program has no such topic.
QString help_topic_screen(HelpProgram program, int context);

// The contents page every help folder holds: <program folder>/help/index.html.
inline constexpr const char* kHelpContentsPage = "index.html";

}  // namespace t4
