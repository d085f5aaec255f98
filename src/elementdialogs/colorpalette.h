// The colour palette "色設定": the user's named colours (colordata.txt) in a grid. In the select
// mode a click on a row gives its colour to the panel that opened the palette and closes it; in
// the edit mode rows are added, renamed, recoloured and deleted. How the list is kept and told:
// PaletteDialog (palettewindow.h).
#pragma once

#include "elementdialogs/palettewindow.h"

#include <functional>

class QTimer;

namespace edlg {

class TcolorDlg : public PaletteDialog {
    Q_OBJECT
public:
    using Pick = std::function<void(int colour)>;
    // Shows the palette beside owner (modeless, on top); a palette still open is replaced.
    static TcolorDlg* open(const DialogHost& host, QWidget* owner, int colortarget, Pick pick);
    // The open palette, or nullptr.
    static TcolorDlg* instance();

    int colortarget = 0;
    QTimer* editorTimer;

    void pickRow(int row) override;
    std::vector<ed::NamedColour> colours() const;

    ~TcolorDlg() override;

protected:
    void editEnter(int row, int column) override;
    bool writeRows(const std::vector<QStringList>& rows, QString* error) override;
    void rowAdded(int row) override;
    bool keepsStateFor(QWidget* next) override;

private:
    TcolorDlg(const DialogHost& host, QWidget* owner, int colortarget, Pick pick);
    void selectCell(int row, int column);
    void load();
    void refreshRow(int row);

    Pick pick_;
    int editorRow_ = -1;
};

}  // namespace edlg
