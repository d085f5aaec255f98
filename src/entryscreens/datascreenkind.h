// The data screen of a delivery document kind is one at a time for the program: a selection
// screen entering data-input mode while one of the kind is open is told by the kind's number.
#pragma once

#include <QObject>
#include <QString>
#include <memory>

namespace t4 {

// Holds the data screen of the kind for as long as the object lives: parent it to the screen.
// *told is the box to show when a screen of the kind was still open, else empty. The drawing
// kinds share one screen; FACILITY's screen is built as PLAN's and tells PLAN's number.
std::unique_ptr<QObject> hold_datascreen_kind(int kind, QString* told);

}  // namespace t4
