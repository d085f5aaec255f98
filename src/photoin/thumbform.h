// The thumbnail pane "＜ツリー内容表示＞サブ画面": the photos filed under the album tree's
// selected node, fitted into the pane; a click turns the photo input screen to the photo, and in
// screen style 8 a range of thumbnails is dragged to a new place. Also the once-a-day advice to
// hide the pane when its redraw has become slow.
#pragma once

#include "photoin/thumbgrid.h"

#include <QDialog>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <vector>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace t4 {

struct PhotoinHost;

// The advice lines of the slow-redraw notice.
QStringList supportthumbnail_lines();

// "表示動作が遅くなってきたのが気になりませんか？"
class TsupportthumbnailDlg : public QDialog {
    Q_OBJECT
public:
    explicit TsupportthumbnailDlg(const PhotoinHost& host, QWidget* parent = nullptr);
    ~TsupportthumbnailDlg() override;
    QLabel* Label1;
    QPlainTextEdit* Memo1;
    QPushButton* closeButton;
    QPushButton* printButton;
    QCheckBox* CheckBox1;
    void printButtonClick();

protected:
    void showEvent(QShowEvent* e) override;

private:
    const PhotoinHost& host_;
};
extern TsupportthumbnailDlg* supportthumbnailDlg;

class TthumbForm : public QWidget {
    Q_OBJECT
public:
    explicit TthumbForm(const PhotoinHost& host, QWidget* parent = nullptr);
    ~TthumbForm() override;

    static constexpr int kPanelHeight = 27;
    QWidget* thumbtopPanel;
    QPushButton* helpPanel;

    QStringList thumbzumenlist;
    int thumbnx = 0;
    int thumbny = 0;
    int thumbcellwidth = 0;
    int thumbcellheight = 0;
    ThumbGrid grid;
    std::vector<QLabel*> thumbimages;  // cell k at k - 1
    std::vector<QLabel*> titlelabels;
    std::vector<QLabel*> filelabels;
    int fromno = 0;
    int tono = 0;
    int sdata_idoukaisino = 0;
    // Frames last drawn (0, 0: none).
    int wakufrom = 0;
    int wakuto = 0;

    // Time of day in milliseconds; unset: get_msecofday.
    std::function<int()> clock;
    // Starts dragging the selected range; unset: a QDrag from the pressed cell.
    std::function<void(int cell)> beginDrag;

    void thumbupdatedisplay();
    void thumbshowwaku(int fromi, int toi);
    // Thumbnail `cell` (1-based) shows `title` above its picture.
    void showTitle(int cell, const QString& title);
    // Thumbnail `cell` (1-based) captioned as a photo that goes into PHOTO.XML (blue title,
    // black name) or not (both dark red).
    void showXmlMark(int cell, bool xml);
    void idousyori(int idousakino);
    // Mouse-down and drop on cell k (1-based).
    void cellMouseDown(int cell, Qt::MouseButton button, Qt::KeyboardModifiers mods);
    void cellMouseUp(int cell);
    void cellDragDrop(int cell);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;

private:
    const PhotoinHost& host_;
    void rebuildCells(const ThumbGrid& g);
    void fillCells();
    void adviseWhenSlow(int started);
    void startDrag(int cell);
    int style() const;
};

}  // namespace t4
