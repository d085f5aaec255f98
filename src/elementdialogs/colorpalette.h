// The colour palette "色設定": the user's named colours (colordata.txt) in a grid. In the select
// mode a click on a row gives its colour to the panel that opened the palette and closes it; in
// the edit mode rows are added, renamed, recoloured and deleted. The list is written back when
// the palette loses the focus or closes, and only when it was read without fault.
#pragma once

#include "editor/palettes.h"
#include "elementdialogs/dialogframe.h"

#include <QDialog>

#include <functional>

class QTableWidget;
class QRadioButton;
class QPushButton;

namespace edlg {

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
    // The colour number of a row checked and written back in upper case; false after the message.
    bool checkRow(int row);
    std::vector<ed::NamedColour> colours() const;
    QString fileName() const { return file_; }

protected:
    void changeEvent(QEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    TcolorDlg(const DialogHost& host, QWidget* owner, int colortarget, Pick pick);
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
    bool loading_ = false;
    int lastRow_ = -1;
};

}  // namespace edlg
