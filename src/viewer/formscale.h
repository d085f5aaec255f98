// Proportional scaling of a form's controls for a screen larger than the one it was laid out for.
#pragma once

class QWidget;

namespace viewer {

// Logs "factorw=%8.3f factorh=%8.3f " and scales every panel, frame, label, group box, edit,
// memo, button, radio button, combo box, list, grid, spin edit and tab control of the form: left
// and width by factorw, top and height by factorh, the font size by factorw (in whole points, at
// least 7). A picture (a label showing a pixmap) keeps its font. A control placed by a layout
// keeps its place there: its height is fixed at the scaled height (or what its text in the new
// font needs, when that is more) and a minimum width is scaled.
// Other controls (check boxes, scroll bars, the layouts' own containers) are left alone.
void scale_form_controls(QWidget* form, double factorw, double factorh);

}  // namespace viewer
