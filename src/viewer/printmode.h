// Printing of the page set: the print-mode dialog (pages, copies, automatic or manual
// position) and the print command through QPrintDialog / QPrinter.
#pragma once

#include "pageengine/printing.h"

#include <QDialog>

class QGroupBox;
class QLineEdit;
class QPrinter;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace pe {
class Engine;
}

namespace viewer {

class TprintmodeForm : public QDialog {
    Q_OBJECT
public:
    TprintmodeForm(int pagecount, bool detailpage, const QString& printformatname, QWidget* parent = nullptr);

    QRadioButton* pagesiteiRB1;
    QRadioButton* pagesiteiRB2;
    QSpinBox* fromEdit;
    QSpinBox* toedit;
    QSpinBox* busuuedit;
    QRadioButton* printitityouseirb2;  // 行う
    QRadioButton* printitityouseirb1;  // 行わない
    QGroupBox* spaceGroup;
    QGroupBox* adjustGroup;
    QLineEdit* leftspaceEdit;
    QLineEdit* rightspaceEdit;
    QLineEdit* topspaceEdit;
    QLineEdit* bottomspaceEdit;
    QLineEdit* xEdit;
    QLineEdit* yEdit;
    QPushButton* printjikkoubtn;
    QPushButton* CancelBtn;
    QPushButton* Panel1;  // ヘルプ

    double xbityousei = 0, ybityousei = 0;
    // 1 in the process-chart editor: both positions can be chosen and the last choice is kept.
    int buildmode = 0;
    QString programfolder;  // its help folder holds the topic pages; the program's folder by default

    void set_printmodeform(double scale, const QString& yousimei1, const QString& yousimei2);
    pe::PrintModeValues values() const;
    // Checks the values, stores the settings; false (after its message) keeps the dialog open.
    bool check_and_change_printsetteiti(int currentpage, pe::PrintModeResult& result);
    void printjikkoubtnClick();
    void choose_auto(bool on);
    void Panel1Click();

private:
    int pagecount_;
    bool detail_;
    QString format_;
};

// What the print command needs besides the engine.
struct printcontext {
    bool detailpage = false;  // a photo or reference-drawing detail page is shown
    bool indexd = false;      // a design-work delivery (CD label key)
    pe::ImageSource images = pe::read_picture;
};

// True, after its box, while a print job runs (its notice is up): a second job is refused.
bool print_running();

// Prints the chosen pages onto a printer that is already set up (paper, resolution, output
// file); refused while another job runs. Pages in print_order; the CD-label texts saved for that format. False when nothing
// could be printed.
bool print_pages(QPrinter& printer, pe::Engine& engine, const pe::PrintModeResult& choice, double scale,
                 const printcontext& ctx, QWidget* progressParent = nullptr);

// The page command "印刷": printer dialog, paper checks, the print-mode dialog, the job.
// The printer or output file chosen in the print dialog, kept in the settings for the next time.
void restore_print_destination(QPrinter& printer);
void keep_print_destination(const QPrinter& printer);

void printPanelClick(QWidget* parent, pe::Engine& engine, const printcontext& ctx);

}  // namespace viewer
