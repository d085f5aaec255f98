// The columns of Qt's widget file dialog (ours and the one Qt's print dialog opens for a file).
#pragma once

class QFileDialog;

namespace plat {

// Sizes the size, type and date columns of the dialog's detail view to their widest texts (the
// cells of the folder shown and the header's own), the name taking the rest of the view, and again
// whenever the view shows other rows (a folder read or entered, its sizes and types known). The
// dialog keeps its width. Once per dialog; nothing for a dialog without a detail view.
void fit_file_dialog_columns(QFileDialog* dialog);

}  // namespace plat
