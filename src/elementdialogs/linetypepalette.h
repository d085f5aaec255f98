// The line-type palette "線種設定": the user's named dash patterns (sensyudata.txt). A click on a
// row in the select mode gives its three dashes and gaps to the dialog that opened it; the edit
// mode shows the six lengths for change. Written back like the colour palette: a length typed
// wrong is never written (the cell keeps the value it had; a new row waits until it is right).
#pragma once

#include "editor/palettes.h"
#include "elementdialogs/dialogframe.h"

#include <QDialog>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class QTableWidget;
class QRadioButton;
class QPushButton;
class QPainter;

namespace edlg {

class PaletteReturn;

using Pattern = std::array<double, 4>;  // [1..3]

// A sample of the dash pattern across the middle of rect (lengths in mm shown 3 pixels a mm).
void draw_line_sample(QPainter& p, const QRect& rect, const QColor& colour, int widthPx, const Pattern& jissen,
                      const Pattern& kuuhaku);

// The preview of a line type in a dialog; a click on it is reported.
class LineTypePreview : public QWidget {
    Q_OBJECT
public:
    explicit LineTypePreview(QWidget* parent = nullptr);
    Pattern jissenn{}, kuuhakuu{};
    void setPattern(const Pattern& j, const Pattern& k);
    // The marker of a pattern not given (bulk change): first dash below 0.02 mm.
    bool given() const;
    void setNotGiven();
signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
};

class TsensyuDlg : public QDialog {
    Q_OBJECT
public:
    using Pick = std::function<void(const Pattern& jissen, const Pattern& kuuhaku)>;
    static TsensyuDlg* open(const DialogHost& host, QWidget* owner, bool sensyutarget, Pick pick);
    static TsensyuDlg* instance();

    bool sensyutarget = false;
    QTableWidget* sg;  // mark, name, preview, then the six lengths (edit mode)
    QRadioButton* RadioButton1;
    QRadioButton* RadioButton2;
    QPushButton* tuikaButton;
    QPushButton* deleteButton;

    void pickRow(int row);  // 1-based
    void setEditMode(bool on);
    bool checkRow(int row);
    std::vector<ed::LineType> lineTypes() const;
    // The row the palette counts as current (-1 after an activation until a cell is chosen).
    int currentrow() const { return currentrow_; }
    bool editable() const { return editable_; }

    ~TsensyuDlg() override;

public slots:
    // Esc and the close box: refused while a length of the current row is wrong.
    void reject() override;

protected:
    void changeEvent(QEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    TsensyuDlg(const DialogHost& host, QWidget* owner, bool target, Pick pick);
    void load();
    void save(bool closing);
    // The list as it may be written; rows with a wrong length that never had a right one are
    // named in *left.
    std::vector<ed::LineType> listToSave(QStringList* left) const;
    // The first length of the row typed wrong (not as read from the file), or -1.
    int typedWrongColumn(int row) const;
    bool refuseEditing();
    void addRow(const ed::LineType& t, bool fromFile = false);
    ed::LineType rowType(int row) const;
    // One length cell checked; a bad one gives the message and the way back into it.
    bool checkCell(int row, int column);
    void enterPressed(int row, int column);
    void cellChanged(int row, int column, int prevRow, int prevColumn);
    void setCurrentRow(int row);

    DialogHost host_;
    Pick pick_;
    QString file_;
    bool editable_ = true;
    QString notice_;
    QString cannotEdit_;
    QString lastFailure_;
    bool closedSaved_ = false;
    bool loading_ = false;
    bool editmode_ = false;
    int currentrow_ = -1;
    std::unique_ptr<PaletteReturn> return_;
};

}  // namespace edlg
