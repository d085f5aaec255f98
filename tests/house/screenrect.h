// Finds the places that make up a screen of their own when there is none: a screen's geometry
// taken with a stand-in rectangle behind it ("s ? s->geometry() : QRect(0, 0, 1024, 768)"), or a
// screen-sized rectangle spelt out at the origin. plat::screen_geometry and plat::work_area are
// the one home of that stand-in.
#pragma once

#include "includegraph.h"

#include <QStringList>
#include <vector>

namespace house {

// "path:line: text" for each such place in the files.
QStringList screenStandIns(const std::vector<SourceFile>& files);

}  // namespace house
