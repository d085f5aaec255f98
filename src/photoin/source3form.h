// "SAFファイル・ラスタファイル指定": the files attached to one drawing. The left side shows the
// SAF, TIFF and JPEG files of a folder as pages of 18 thumbnails; they are dragged onto the list
// on the right, whose entries are removed or dragged into a new order. OK checks the list
// (one SAF file at most, raster files by SXF version) and hands it back with the SAF file first.
#pragma once

#include <QDialog>
#include <QListWidget>
#include <QStringList>
#include <functional>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace t4 {

struct PhotoinHost;

// The candidate files of a folder (".saf", ".tif", ".jpg" in any case), as full paths sorted
// ignoring case.
QStringList list_drawing_candidates(const QString& folder);
// Pages of 18 candidates.
int drawing_candidate_pages(int count);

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

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

    // A right or Ctrl press on cell (0-based) of a JPEG or TIFF candidate: the preview of the
    // file itself at the zoom width, until the mouse moves over it or clicks it.
    void zoomCandidate(int cell, const QString& path);

private:
    QString candidateOfCell(int cell) const;
    const PhotoinHost& host_;
    QString sxf_;
};

}  // namespace t4
