// The colour palette "色設定": the user's named colours (colordata.txt) in a grid. In the select
// mode a click on a row gives its colour to the panel that opened the palette and closes it; in
// the edit mode rows are added, renamed, recoloured and deleted. The list is written back when
// the palette loses the focus or closes, and only when it was read without fault. Each activation
// from another window starts again in the select mode with no current row.
#pragma once

#include "editor/palettes.h"
#include "elementdialogs/dialogframe.h"

#include <QDialog>

#include <functional>
#include <memory>

class QTableWidget;
class QRadioButton;
class QPushButton;
class QTimer;

namespace edlg {

class PaletteGrid;
class PaletteReturn;

class TcolorDlg : public QDialog {
    Q_OBJECT
public:
    using Pick = std::function<void(int colour)>;
    // Shows the palette beside owner (modeless, on top); a palette still open is replaced.
    static TcolorDlg* open(const DialogHost& host, QWidget* owner, int colortarget, Pick pick);
    // The open palette, or nullptr.
    static TcolorDlg* instance();

    int colortarget = 0;
    QTableWidget* sg;
    QRadioButton* RadioButton1;  // 色選択
    QRadioButton* RadioButton2;  // 色編集
    QPushButton* tuikaButton;
    QPushButton* deleteButton;

    // The select mode's pick of a colour row (1-based as the grid's rows under the header).
    void pickRow(int row);
    void setEditMode(bool on);
    // The colour number of a row checked and written back in upper case. A bad one gives the
    // message and the way back into its cell; false then.
    bool checkRow(int row);
    // The row the palette counts as current (-1 after an activation until a cell is chosen).
    int currentrow() const { return currentrow_; }
    QTimer* editorTimer;
    std::vector<ed::NamedColour> colours() const;
    QString fileName() const { return file_; }

    ~TcolorDlg() override;

protected:
    void changeEvent(QEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    TcolorDlg(const DialogHost& host, QWidget* owner, int colortarget, Pick pick);
    void activated();
    void selectCell(int row, int column);
    void enterPressed(int row, int column);
    void setCurrentRow(int row);
    void load();
    void save();
    void addRow(const ed::NamedColour& c);
    void refreshRow(int row);
    void addColour();
    void deleteColour();

    DialogHost host_;
    Pick pick_;
    QString file_;
    bool readOk_ = false;
    bool freeze_ = false;
    bool editmode_ = false;
    bool ownColourDialog_ = false;
    int currentrow_ = -1;
    int editorRow_ = -1;
    std::unique_ptr<PaletteReturn> return_;
};

}  // namespace edlg
