// Line edits made without loading a face their window does not draw.
#pragma once

class QLineEdit;
class QWidget;

namespace plat {

// A new line edit inside `parent`. Qt lays a new line edit's empty text out in the application
// font before the edit takes its own; the parent's font stands in for the application font
// for that moment, so no face of the application font is loaded for a window drawn in
// another. The edit ends up as a plain `new QLineEdit(parent)` would be.
QLineEdit* newLineEdit(QWidget* parent);

}  // namespace plat
