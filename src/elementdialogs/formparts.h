// Small builders the element dialogs share: number fields, label rows, colour panels and the
// Delphi-style number formats of their fields.
#pragma once

#include <QString>

class QGridLayout;
class QGroupBox;
class QLineEdit;
class QWidget;

namespace edlg {

class ColorPanel;

// v in a Delphi format pattern such as "%5.1f".
QString fmt(const char* pattern, double v);
// A fixed-width field named for the tests and the pick-up handlers.
QLineEdit* numEdit(QWidget* parent, const char* name, int width = 70);
// Label and field on one row of a grid.
void row(QGridLayout* g, int r, const QString& label, QWidget* field, int col = 0);
ColorPanel* colourPanel(QWidget* parent, const char* name);
// The group "表示位置" with the fields of the top-left corner.
QGroupBox* positionGroup(QWidget* parent, QLineEdit*& left, QLineEdit*& top);
// The group "サイズ" with the width and height fields.
QGroupBox* sizeGroup(QWidget* parent, QLineEdit*& width, QLineEdit*& height);

}  // namespace edlg
