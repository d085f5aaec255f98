// "SAFファイル・ラスタファイル指定": the files attached to one drawing. The left side shows the
// SAF, TIFF and JPEG files of a folder as pages of 18 thumbnails; they are dragged onto the list
// on the right, whose entries are removed or dragged into a new order. OK checks the list
// (one SAF file at most, raster files by SXF version) and hands it back with the SAF file first.
#pragma once

#include <QDialog>
#include <QImage>
#include <QListWidget>
#include <QRect>
#include <QStringList>
#include <functional>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace t4 {

struct LedgerServices;
struct PhotoinHost;
class UserDialogs;

// The candidate files of a folder (".saf", ".tif", ".jpg" in any case), as full paths sorted
// ignoring case.
QStringList list_drawing_candidates(const QString& folder);
// Pages of 18 candidates.
int drawing_candidate_pages(int count);

// The file a stored attachment name stands for. The blank picture (an empty name, or one holding
// "blank.jpg") resolves to an empty path; "pathh" in front stands for the program folder; a file
// not found is looked for again once its network folder is connected. Still missing: the plain
// box "error #9987" with the name, and false.
bool resolve_drawing_file(const QString& stored, QString& resolved, const QString& programfolder,
                          const LedgerServices& svc, UserDialogs& dialogs);

// One page of 3 × 6 thumbnails in an area W wide and H high under a top panel topPanel high,
// each under its caption in 9-point type (Lh = 9 / 72 × the screen's vertical dots per inch).
// A row needs 328 units (three thumbnails of 100, four gaps of 7), a column 6 Lh + 6 × 75 +
// 7 × 7; the width decides when H / W is greater than that column over 328, else the height.
// Every size is a whole number of pixels.
struct thumbnail_page_layout {
    int Lh = 0, Tw = 0, Th = 0, Gx = 0, Gy = 0, top = 0;
    bool widthDecides = false;
    // Cell 0..17: column cell % 3, row cell / 3.
    QRect image(int cell) const;
    QRect label(int cell) const;  // at the image's left, Lh + 1 above it
};
thumbnail_page_layout drawing_thumbnail_layout(int W, int H, int topPanel, double dpiY);

// The attached list: takes thumbnails dragged from its window and moves its own entries.
class TattachListBox : public QListWidget {
public:
    using QListWidget::QListWidget;
    std::function<void(const QString& path)> droppedFile;
    std::function<void(int from, int to)> moved;  // to: the row dropped on, count() below the last
    std::function<void()> strayDrop;               // something dropped from another window

protected:
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;
};

class Tsource3Form : public QDialog {
    Q_OBJECT
public:
    Tsource3Form(const PhotoinHost& host, const QStringList& myrasterlist, const QString& sxfVersion,
                 QWidget* parent = nullptr);
    ~Tsource3Form() override;

    static constexpr int kCells = 18;
    QStringList rasterlist;  // full paths, entry k shown as row k of ListBox1
    QStringList zumenlistd;  // candidates of the folder on show
    int page = 0;            // 1-based; 0 while no folder is shown
    QString folder;
    QStringList accepted;    // the checked list after OK, SAF file first

    std::vector<QLabel*> vimagekitd, labeld;
    TattachListBox* ListBox1 = nullptr;
    QToolButton* priorpagebtn = nullptr;
    QToolButton* nextpagebtn = nullptr;
    QLineEdit* pageEdit = nullptr;
    QLineEdit* tpageEdit = nullptr;
    QPushButton* folderButton = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;
    QPushButton* deleteButton = nullptr;
    QPushButton* sortButton = nullptr;
    QPushButton* helpPanel = nullptr;
    QWidget* topPanel = nullptr;

    // Asks for a folder; unset: the photo-folder dialog.
    std::function<bool(const QString& start, QString& chosen)> chooseFolder;

    void directopen(bool withDialog);
    bool get_zumenlist(bool withDialog);
    void showimages(bool firstPage);
    void changemojicolorstyle();
    void nextpagebtnClick();
    void priorpagebtnClick();
    // A candidate dropped on the list.
    void drop_file_on_rasterlist(const QString& path);
    void moveEntry(int from, int to);
    void deleteButtonClick();
    void okButtonClick();

    // Places the 18 cells for the window's size (createimages2sub): the area is as wide as
    // ListBox1's left edge less 10 and as high as the window under the top panel.
    void createimages2sub();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

    // A right or Ctrl press on cell (0-based) of a JPEG or TIFF candidate: the preview of the
    // file itself at the zoom width, until the mouse moves over it or clicks it.
    void zoomCandidate(int cell, const QString& path);

private:
    QString candidateOfCell(int cell) const;
    // The picture file a candidate shows (drawing_cell_image): blank.jpg of the program folder
    // when its name does not resolve, else its album-cell image, the reduced copy made if missing.
    QString drawing_cell_image(const QString& candidate) const;
    void setCellPicture(int cell, const QImage& img);
    std::vector<QImage> cellPictures_;  // as read, scaled into each cell when it is placed
    const PhotoinHost& host_;
    QString sxf_;
};

}  // namespace t4
