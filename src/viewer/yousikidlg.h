// "工程表様式設定": paper size, orientation and margins of the drawing's page set.
#pragma once

#include "pageengine/pagestore.h"

#include <QDialog>
#include <QSizeF>
#include <optional>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace viewer {

// Edits the store's paper and margins. newform: a new drawing (A4 横, 5 mm margins proposed,
// no キャンセル). True on OK; false when cancelled (nothing changed). Help from programfolder.
bool run_yousikisettei_dialog(pe::PageStore& store, bool newform, QWidget* parent, const QString& programfolder);

// Paper choices: size index into "A4", "A3", "B5", "B4"; orientation 0 横, 1 縦.
struct papersize {
    int size = 0;
    int orientation = 0;
};
// Paper of a page size, each side matched within 2 mm. nullopt when the width matches no paper
// side; a known width with an unknown height gives the paper with size -1.
std::optional<papersize> paper_of_size(double widthmm, double heightmm);
// Width and height in mm of a paper choice.
QSizeF paper_mm(const papersize& paper);
// The refusal of typed margins on a paper: each 0..kMaxMarginMm, and room left between them.
inline constexpr double kMaxMarginMm = 100;
std::optional<QString> margins_refusal(QSizeF paper, double top, double bottom, double left, double right);

class TyousikisetteiDlg : public QDialog {
    Q_OBJECT
public:
    TyousikisetteiDlg(pe::PageStore& store, QWidget* parent = nullptr);

    QComboBox* yousisizeComboBox;
    QComboBox* tateyokoComboBox;
    QLineEdit* upperEdit;
    QLineEdit* lowerEdit;
    QLineEdit* leftEdit;
    QLineEdit* rightEdit;
    QPushButton* okButton;
    QPushButton* CancelBtn;
    QPushButton* helpPanel;

    bool flagfirst = false;    // load the values when shown
    bool flagnewform = false;  // a new drawing: cannot be cancelled
    QString programfolder;     // where its help pages are

    void FormShow();
    // Paper and margins into the store and closes with OK; a margin that is no number is
    // reported and the dialog stays open with nothing changed.
    void okButtonClick();
    bool setyousisizemain();
    void setyousisize(int xmm, int ymm);

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    pe::PageStore& store_;
};

}  // namespace viewer
