// What the colour and line-type palettes share: their placement, their top row, their grid and
// the way back into a refused cell, and PaletteDialog, the palette itself.
//
// A palette is a grid of named rows: column 0 the pointer mark, column 1 the name, then the
// value cells the user types (the colour number; the six lengths) beside cells drawn from them.
// Its list is written back (a new file renamed over the old, only when it changed) each time the
// palette loses the focus and when it closes. A value typed wrong is never written: its cell
// keeps the value it had in the file or last had right (kept under kStoredValue), and a row
// that never had one is left out and named when the palette closes, however it closes (its own
// close box or Esc, a pick, its owner's closing or deletion). A notice about its list (an
// unreadable file put aside) is told on the first activation, or on closing when it never was
// active. The palette's own boxes stand over it (t4::kBoxesOverProperty).
#pragma once

#include "editor/palettes.h"
#include "elementdialogs/dialogframe.h"

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QTableWidget>

#include <functional>
#include <memory>
#include <vector>

class QHBoxLayout;
class QPushButton;
class QRadioButton;
class QWidget;

namespace edlg {

// Shows the palette on top, to the right of its owner's frame; the place it was put is kept in
// its property kPlacedAt.
void show_palette_beside(QDialog* palette, QWidget* owner);
inline constexpr char kPlacedAt[] = "palettePlacedAt";
// Set on the line-type palette once it and its text dialog have taken their places side by side.
inline constexpr char kPlacedBeside[] = "palettePlacedBeside";

// Opens a palette of a kind in place of the one still open (`open`), which goes first and so
// writes its list before the new one reads it; shown beside owner.
template <class P, class Make>
P* open_palette(QPointer<P>& open, QWidget* owner, Make make) {
    if (open) {
        open->hide();
        delete open.data();
    }
    P* made = make();
    open = made;
    show_palette_beside(made, owner);
    return made;
}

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

// Where a value cell keeps the value it had in the file, or last had right: what is written while
// the cell is wrong.
inline constexpr int kStoredValue = Qt::UserRole;

// Makes the folder `file` lies in when it is missing.
void make_folder_of(const QString& file);

// Writes `list` to `file` unless the file already reads as the same list; its folder is made
// when missing. False (with *error) when the write fails.
template <class T>
bool write_palette_list(const QString& file, const std::vector<T>& list,
                        bool (*read)(const QString&, std::vector<T>&, QString*),
                        bool (*write)(const QString&, const std::vector<T>&, QString*),
                        QString (*text)(const std::vector<T>&), QString* error);

class PaletteDialog : public QDialog {
    Q_OBJECT
public:
    // What tells one palette from the other.
    struct Kind {
        QString what;     // 色, 線種
        QString leftOut;  // the heading of the rows not kept on closing
        int firstValue;   // the value columns
        int values;
        // A value as typed: true when it may be written, made into its written form.
        std::function<bool(int column, QString& text)> right;
        // The message of a wrong value, naming it.
        std::function<QString(int column, const QString& text)> wrong;
        // The name of a value column, for the rows left out.
        std::function<QString(int column)> name;
        // After a deletion the row above is current, else the row moved into its place.
        bool aboveAfterDelete;
    };

    QTableWidget* sg;
    QRadioButton* RadioButton1;  // <what>選択
    QRadioButton* RadioButton2;  // <what>編集
    QPushButton* tuikaButton;    // <what>追加
    QPushButton* deleteButton;   // <what>削除
    QPushButton* helpButton;

    // The row the palette counts as current (-1 after an activation until a cell is chosen).
    int currentrow() const { return currentrow_; }
    // False when the list's file could not be put aside after a failed read: picking only.
    bool editable() const { return editable_; }
    QString fileName() const { return file_; }
    void setEditMode(bool on);
    // The select mode's pick of a row (1-based as the grid's rows under the header): its value
    // to the dialog that opened the palette, which then closes.
    virtual void pickRow(int row) = 0;
    // Every value cell of the row checked in the edit mode and written back as taken; the first
    // wrong one gives its message and the way back into it, and false.
    bool checkRow(int row);

public slots:
    // Esc and the close box: refused while the current row holds a wrong value.
    void reject() override;

protected:
    PaletteDialog(const DialogHost& host, QWidget* owner, const QString& caption, Kind kind, int columns);
    // Each palette's destructor calls it first: the last write while its rows are still there.
    void goingDown();

    // Enter on a cell in the edit mode.
    virtual void editEnter(int row, int column) = 0;
    // Writes the rows (name, then the values) when they differ from the file.
    virtual bool writeRows(const std::vector<QStringList>& rows, QString* error) = 0;
    // A row was added (its items set) or the edit mode changed.
    virtual void rowAdded(int) {}
    virtual void editModeChanged(bool) {}
    // The palette lost the focus to `next`: true when the activation that follows must keep the
    // palette as it is (a window of its own, as the colour dialog).
    virtual bool keepsStateFor(QWidget*) { return false; }

    bool isValueColumn(int column) const { return column >= kind_.firstValue && column < kind_.firstValue + kind_.values; }
    // Takes what opening the list gave; its rows are added by the palette.
    void opened(const ed::PaletteOpening& o);
    // A row at the end: the name, then the values (as read from the file when fromFile).
    void addRow(const QStringList& cells, bool fromFile);
    // One value cell checked (see checkRow).
    bool checkCell(int row, int column);
    // The first value column of the row typed wrong (not as kept), or -1.
    int typedWrongColumn(int row) const;
    void setCurrentRow(int row);
    bool editmode() const { return editmode_; }
    // The program is changing the grid: its cell signals are not the user's.
    bool quiet_ = false;
    const DialogHost host_;
    QHBoxLayout* topRow_;
    std::unique_ptr<PaletteReturn> return_;

    void changeEvent(QEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void enterPressed(int row, int column);
    bool refuseEditing();
    void addBlankRow();
    void deleteCurrentRow();
    // The rows as they may be written; rows with a value that was never right are named in *left.
    std::vector<QStringList> rowsToSave(QStringList* left) const;
    // Writes the list; on closing also says what was left out (and the notice never told), now
    // or, when later, once the event loop is back.
    void save(bool closing, bool later = false);
    // Tells the notice once the palette stands where it was put.
    void tellNotice();

    const Kind kind_;
    QString file_;
    bool editable_ = true;
    QString notice_;       // told on the first activation
    QString cannotEdit_;   // why the edit mode is refused
    QString lastFailure_;  // a write failure already told
    bool closed_ = false;  // the last write is done
    bool editmode_ = false;
    bool keepState_ = false;
    int currentrow_ = -1;
    int noticeWaits_ = 0;
};

template <class T>
bool write_palette_list(const QString& file, const std::vector<T>& list,
                        bool (*read)(const QString&, std::vector<T>&, QString*),
                        bool (*write)(const QString&, const std::vector<T>&, QString*),
                        QString (*text)(const std::vector<T>&), QString* error) {
    std::vector<T> old;
    if (read(file, old, nullptr) && text(old) == text(list)) return true;
    make_folder_of(file);
    return write(file, list, error);
}

}  // namespace edlg
