// The colour palette "色設定": the user's named colours (colordata.txt) in a grid. In the select
// mode a click on a row gives its colour to the panel that opened the palette and closes it; in
// the edit mode rows are added, renamed, recoloured and deleted. The list is written back (a new
// file renamed over the old) when the palette loses the focus or closes; a colour number typed
// wrong is never written: its row keeps the number it had, a new row waits until its number is
// right. An unreadable file is put aside and named to the user. Each activation from another
// window starts again in the select mode with no current row, unless a wrong number holds the user.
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

    // False when the list's file could not be put aside after a failed read: picking only.
    bool editable() const { return editable_; }

    ~TcolorDlg() override;

public slots:
    // Esc and the close box: refused while the current row holds a wrong number.
    void reject() override;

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
    // Writes the list when it differs from the file. closing: the last write, which also names
    // the rows it could not keep.
    void save(bool closing);
    // The list as it may be written; rows with no right number are named in *left.
    std::vector<ed::NamedColour> listToSave(QStringList* left) const;
    // The row's number was typed wrong (not as read from the file).
    bool typedWrong(int row) const;
    bool refuseEditing();
    void addRow(const ed::NamedColour& c, bool fromFile = false);
    void refreshRow(int row);
    void addColour();
    void deleteColour();

    DialogHost host_;
    Pick pick_;
    QString file_;
    bool editable_ = true;
    QString notice_;       // told on the first activation
    QString cannotEdit_;   // why the edit mode is refused
    QString lastFailure_;  // a write failure already told
    bool closedSaved_ = false;
    bool freeze_ = false;
    bool editmode_ = false;
    bool ownColourDialog_ = false;
    int currentrow_ = -1;
    int editorRow_ = -1;
    std::unique_ptr<PaletteReturn> return_;
};

}  // namespace edlg
