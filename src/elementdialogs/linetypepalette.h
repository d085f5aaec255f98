// The line-type palette "線種設定": the user's named dash patterns (sensyudata.txt). A click on a
// row in the select mode gives its three dashes and gaps to the dialog that opened it; the edit
// mode shows the six lengths for change, each within its range (ed::linetype_cell_error). How
// the list is kept and told: PaletteDialog (palettewindow.h). The samples are drawn through
// pe::line_dashes, a pattern finer than a pixel as a solid line, so no stored length can make
// one draw long.
#pragma once

#include "elementdialogs/palettewindow.h"

#include <QWidget>

#include <array>
#include <functional>

class QPainter;

namespace edlg {

using Pattern = std::array<double, 4>;  // [1..3]

// A sample of the dash pattern across the middle of rect (lengths in mm shown 3 pixels a mm); a
// pattern whose period is under a pixel there is drawn solid, one that is no length not at all.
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

class TsensyuDlg : public PaletteDialog {
    Q_OBJECT
public:
    using Pick = std::function<void(const Pattern& jissen, const Pattern& kuuhaku)>;
    static TsensyuDlg* open(const DialogHost& host, QWidget* owner, bool sensyutarget, Pick pick);
    static TsensyuDlg* instance();

    bool sensyutarget = false;

    // A row whose lengths are out of their range is refused.
    void pickRow(int row) override;
    std::vector<ed::LineType> lineTypes() const;

    ~TsensyuDlg() override;

protected:
    void editEnter(int row, int column) override;
    bool writeRows(const std::vector<QStringList>& rows, QString* error) override;
    void rowAdded(int row) override;
    void editModeChanged(bool on) override;

private:
    TsensyuDlg(const DialogHost& host, QWidget* owner, bool target, Pick pick);
    void load();
    ed::LineType rowType(int row) const;
    void cellChanged(int row, int column, int prevRow, int prevColumn);

    Pick pick_;
};

}  // namespace edlg
