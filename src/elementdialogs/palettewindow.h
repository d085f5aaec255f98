// What the colour and line-type palettes share: their placement and their top row.
#pragma once

#include <QString>

class QDialog;
class QHBoxLayout;
class QPushButton;
class QRadioButton;
class QWidget;

namespace edlg {

// Shows the palette on top, to the right of its owner's frame.
void show_palette_beside(QDialog* palette, QWidget* owner);

struct PaletteTopRow {
    QHBoxLayout* layout = nullptr;
    QRadioButton* select = nullptr;  // "<what>選択"
    QRadioButton* edit = nullptr;    // "<what>編集"
    QPushButton* add = nullptr;      // "<what>追加"
    QPushButton* remove = nullptr;   // "<what>削除"
    QPushButton* help = nullptr;
};

// The mode group and the add, delete and help buttons; `what` is 色 or 線種.
PaletteTopRow make_palette_top_row(QDialog* palette, const QString& what);

}  // namespace edlg
