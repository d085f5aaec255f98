// The photo list window "＜写真一覧＞サブ画面": a folder's photos as pages of thumbnails with the
// used files marked; cells are dragged onto the album or zoomed; "Ａｌｌ" pastes every photo.
// Also the folder dialog shared by the lists and the import, and the paste-all options.
#pragma once

#include "photoin/photolist.h"

#include <QDialog>
#include <QImage>
#include <QLayout>
#include <QWidget>
#include <functional>
#include <vector>

class QAbstractButton;
class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QToolButton;
class QTreeView;

namespace t4 {

class FolderTreeModel;
class TmovingForm;
struct PhotoinHost;

// Lays its items out left to right and starts a new row where the next item would not fit, so
// a row of buttons keeps inside a narrow window. Height follows the width.
class WrapLayout : public QLayout {
public:
    explicit WrapLayout(QWidget* parent = nullptr, int spacing = 2);
    ~WrapLayout() override;
    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    int arrange(const QRect& rect, bool apply) const;
    QList<QLayoutItem*> items_;
};

// A widget of small controls side by side that stay together when a WrapLayout wraps.
QWidget* keep_together(QWidget* parent, std::initializer_list<QWidget*> widgets);
// Narrows a button to its caption (the style's minimum button width is not kept).
void fit_button_to_text(QAbstractButton* b);

// A reference drawing the list shows as a picture (.jpg, .bmp, .tif, .dxf; case ignored).
bool is_drawing_picture_kind(const QString& file);

// The picture of an empty cell: blank.jpg of the program folder, or white when it cannot be
// loaded (then *missing is set).
QImage blank_picture(bool* missing = nullptr);

// Folder dialog "写真が保存されている場所指定".
class Tsansyou2Dlg : public QDialog {
    Q_OBJECT
public:
    explicit Tsansyou2Dlg(const PhotoinHost& host, QWidget* parent = nullptr);
    void setStartFolder(const QString& folder);
    int myfnoo = 1;
    QString foldernamee;
    QTreeView* ShellTreeView1;
    QListWidget* FileListBox1;
    QLineEdit* Edit1;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;

    // The deferred start: the start folder's files and the operation guide beside the dialog.
    void showTimerTimer();

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;

private:
    void folderChanged(const QString& path);
    const PhotoinHost& host_;
    FolderTreeModel* model_;
    bool shown_ = false;
};

// Options of paste-all.
class TallpasteDlg : public QDialog {
    Q_OBJECT
public:
    explicit TallpasteDlg(const PhotoinHost& host, QWidget* parent = nullptr);
    QRadioButton* RadioButton1;
    QRadioButton* RadioButton2;
    QButtonGroup* nihongomeirg;
    QButtonGroup* satueibirg;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
    void OKBtnClick();

private:
    const PhotoinHost& host_;
};

class TsourceForm : public QWidget {
    Q_OBJECT
public:
    explicit TsourceForm(const PhotoinHost& host, int fnoo = 1, QWidget* parent = nullptr);
    ~TsourceForm() override;

    const int fnoo;
    // The files this list shows, its grid and its page.
    SourceList list;
    QWidget* topPanel;
    QToolButton* albumopen2btn;
    QToolButton* priorpagebtn;
    QToolButton* nextpagebtn;
    QPushButton* allpasteButton;
    QToolButton* thumbprintSpeedButton;
    QLineEdit* pageEdit;
    QLineEdit* tpageEdit;
    QPushButton* helpPanel;
    std::vector<QLabel*> sourceimages;  // cells of the grid, row by row
    std::vector<QLabel*> sourcelabels;

    // Asks for a folder: true and the folder on OK. Unset: Tsansyou2Dlg.
    std::function<bool(int fnoo, const QString& start, QString& folder)> chooseFolder;
    // Runs the paste-all options; Accepted or Rejected. Unset: exec().
    std::function<int(TallpasteDlg&)> execAllpaste;

    // The start of a work: the list emptied, page 1, the cells blank.
    void emptyList();
    void directopen(int flagfnoo, bool flagshowdialog);
    // directopen2: the same with every file of the chosen folder (the reference-drawing list's
    // own button).
    void directopen2(int flagfnoo, bool flagshowdialog);
    // everyFile: every file of the folder (get_zumenlistsub2), else the list's kinds.
    bool get_zumenlist(bool flagshowdialog, QStringList& alist, bool everyFile = false);
    void createimages2sub(int nx, int ny);
    void showimages(bool flagshowfirstpage);
    void changemojicolorstyle();
    void nextpagebtnClick();
    void priorpagebtnClick();
    void allpasteButtonClick();
    // The cell presses and releases (left: drag image; right or Ctrl: zoom view).
    void cellMouseDown(int cell, Qt::MouseButton button, Qt::KeyboardModifiers mods);
    void cellMouseUp(int cell);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;

public:
    // The narrowest width keeps the widest control group of the top panel.
    QSize minimumSizeHint() const override;

private:
    // Top panel across the width, as many rows high as its controls need.
    void layoutTopPanel();
    const PhotoinHost& host_;
    QStringList& files();
    int& page();
};

}  // namespace t4
