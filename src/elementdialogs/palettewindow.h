// What the colour and line-type palettes share: their placement and their top row.
#pragma once

#include <QString>
#include <QTableWidget>

#include <functional>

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

// A palette's grid. Enter on a cell, with its editor open or not, is handed to enterPressed once
// the editor's text is in the cell.
class PaletteGrid : public QTableWidget {
public:
    using QTableWidget::QTableWidget;
    std::function<void(int row, int column)> enterPressed;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
};

// The way back to a refused cell: the message, then 100 ms after its box the cell is current
// again with its editor open and the edit mode on (returnTimer); the grid then ignores clicks and
// cell changes for 100 ms more (returnTimer2). The return is pending from the refusal on, so the
// activation the box gives back on closing keeps the palette's state.
class PaletteReturn {
public:
    PaletteReturn(QDialog* palette, QTableWidget* grid, std::function<void()> editMode);
    // The message of a refused cell, then the way back into it.
    void refuse(int row, int column, const QString& message);
    // The way back into the cell without a message.
    void back(int row, int column);
    // A return is pending or has just been made: clicks and cell changes are ignored.
    bool busy() const { return pending_ || ignoring_; }
    // The way back is set but the cell not yet reached.
    bool pending() const { return pending_; }
    QTimer* returnTimer;
    QTimer* returnTimer2;

private:
    QTableWidget* grid_;
    std::function<void()> editMode_;
    int row_ = -1;
    int column_ = -1;
    bool pending_ = false;
    bool ignoring_ = false;
};

}  // namespace edlg
