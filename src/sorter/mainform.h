// The sorter's main window: pane 1 (photos to sort), the destination tree with the enlarged
// view, pane 2 (photos of the selected folder).
#pragma once

#include <functional>

#include "common/userdialogs.h"
#include "platform/errorchain.h"
#include "sorterdata/guidedata.h"
#include "sorter/mojidraw.h"
#include "sorter/sortsession.h"
#include "sorter/thumblayout.h"

#include <QDialog>
#include <QFrame>
#include <QHash>
#include <QIcon>
#include <QImage>
#include <QMainWindow>
#include <QPointer>
#include <QSet>
#include <QTimer>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class QTextEdit;

namespace sorter {

// A blue title bar: its label on the upper half, a caption text drawn on the lower half. The
// label, one of the program's own words, is drawn in its face alone (labelFont).
class TitleBar : public QWidget {
    Q_OBJECT
public:
    TitleBar(const QString& label, QWidget* parent);
    // The captions are drawn in colour 255 (red) unless a caller says otherwise.
    void setCaption(const QString& text, const QColor& color = windowsColor(255));
    QString caption() const { return moji_.text; }
    QColor captionColor() const { return color_; }
    QString label() const { return label_; }
    static QFont labelFont();

signals:
    // A caption had more characters than are drawn ("error #se1212"); once for each such text.
    void textCut();

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString label_;
    tmoji moji_;
    QColor color_ = windowsColor(255);
    QString cutTold_;  // the caption textCut was last sent for
    QString paintFailureTold_;
};

// A grid of thumbnail cells with a name label above and a folder label below each.
class ThumbPane : public QWidget {
    Q_OBJECT
public:
    ThumbPane(int pane, QWidget* parent);
    int pane() const { return pane_; }
    // Builds the pane's grid for the column count (make_thumbpage).
    void setLayoutFor(int columns);
    // Frees the cells of the current grid.
    void free_thumbcells();
    const PaneLayout& grid() const { return layout_; }
    struct Cell {
        QImage image;
        bool blank = true;
        QString name;
        QColor nameColor = Qt::black;
        QString folder;
    };
    std::vector<Cell> cells;
    int cellAt(const QPoint& p) const;  // 1-based, 0 for none

signals:
    void cellPressed(int cell);
    void cellHovered(int cell);
    // A name or folder label had more characters than are drawn ("error #se1212"); once for each such text.
    void textCut();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent*) override;

private:
    int pane_;
    int columns_ = 3;
    PaneLayout layout_;
    QImage blankCell_;  // the blank picture at the cells' size
    QStringList cutTold_;  // labels textCut was sent for
    QString paintFailureTold_;
};

class ImageView : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    void setImage(const QImage& img, bool stretch);
    const QImage& image() const { return image_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QImage image_;
    bool stretch_ = false;
};

// Stands where the folder tree goes until the tree is made, after the window's first paint: an
// empty tree's frame, base and size hints without the model, header and views a tree sets up.
class EmptyTreeFrame : public QFrame {
    Q_OBJECT
public:
    explicit EmptyTreeFrame(QWidget* parent);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    mutable QSize bars_;  // both scroll bars' hints, once asked
};

// A pointer window of a guide step: a borderless picture beside a line of the guide text.
class TguidebuttonForm : public QWidget {
    Q_OBJECT
public:
    TguidebuttonForm(const GuidePointer& p, QWidget* guide);
    QString imagePath;
    bool hasImage = false;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QImage image_;
};

class TguideForm : public QDialog {
    Q_OBJECT
public:
    TguideForm(const GuideData& data, int courseno, QWidget* parent);
    ~TguideForm() override;
    void showguideform(int n);
    // Recreates the pointer windows of the current step.
    void show_guidebuttons();
    // Frees the pointer windows.
    void release_guidebuttons();
    std::vector<TguidebuttonForm*> pointers() const { return pointers_; }
    // Where what a step's text speaks of shows on the screen (the window keeps off it).
    std::function<QList<QRect>(const QString& text)> namedPlaces;
    QString text() const;
    QTimer showTimer;    // 300 ms after showing: the pointer windows appear
    QTimer reshowTimer;  // a second after a move: they come back

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void moveEvent(QMoveEvent* e) override;

private:
    void showStep();
    // Off the buttons of the window it stands over and what its text speaks of, on the screen.
    void moveOffControls();
    int lineTop(int line) const;
    const GuideData& data_;
    int courseno_;
    int guideno_ = 0;
    int step_ = 0;
    QTextEdit* text_;
    QPushButton* next_;
    std::vector<TguidebuttonForm*> pointers_;
};

class TmainForm : public QMainWindow {
    Q_OBJECT
public:
    // dialogs: the boxes of the window and of the dialogs it opens.
    explicit TmainForm(t4::UserDialogs& dialogs);
    ~TmainForm() override;
    // Folders and log; the working folder is named here and made by reset_workingfolder(). False when the program must not run.
    bool FormCreate();
    // Empties the working folder; nothing on the first window needs it, so it waits for the start timer.
    void reset_workingfolder();
    // Destination chosen, tree built, panes filled. False when the program ends here.
    bool showTimerTimer();
    // The per-second guide scheduling, and the guide window it shows (null when none).
    void guideTick();
    QWidget* guideWindow() const;
    // Where what a guide text names shows: the buttons in 【】, the tree's rows when it speaks of the
    // tree, the photos of pane 1 when it asks to click them.
    QList<QRect> guidePlaces(const QString& text) const;
    // Shows guide n unless the user has turned it off.
    void show_guide_once(int n);

    SortSession s;
    ThumbPane* pane1;
    ThumbPane* pane2;
    // The folder tree: made on the first showTimerTimer() or refreshTree(), null before.
    QTreeWidget* TV = nullptr;
    TitleBar* treetopPanel;
    TitleBar* zentaikakudaitopPanel;
    TitleBar* Panel01;
    TitleBar* Panel02;
    ImageView* VImageKit1;
    QLineEdit* pageEdit1;
    QLineEdit* tpageEdit1;
    QLineEdit* pageedit2;
    QLineEdit* tpageedit2;
    QComboBox* retuComboBox1;
    QComboBox* retuComboBox2;
    QTimer elapsedtimeTimer;
    // 300 ms each. While the first runs a page is not shown again; while the others run the
    // thumbnails ignore clicks (mousefreezetimer) and moves (both).
    QTimer inihibitshowikdispstimer;
    QTimer mousefreezetimer;
    QTimer thumbVImageKitMouseMovefreezetimer;
    int page1 = 0;
    int page2 = 0;

    // Shows the pane's current page, unless a page was shown less than 300 ms ago.
    void showikdisps(int pane);
    // Shows it at once.
    void showNow(int pane);
    // Marks, names and folder labels of the page's cells, without reloading pictures.
    void mychangemojicolorstyle(int pane);
    // The same for one cell (1-based) showing list entry `index` (1-based).
    void mychangemojicolorstyle_sub(int pane, int index, int cell);
    void refreshTree();
    void selectNode(SortNode* node);
    // A press on a folder of the tree or on its expand button: the folder is chosen (a right
    // press opens the folder menu).
    void TVMouseDown(QTreeWidgetItem* item, Qt::MouseButton button);
    void show_a_gazou(int pane, int index);
    // Tells why a picture cannot be shown: once a picture for the run, whichever view meets it.
    void tellPicture(const QString& path, const QString& message);

protected:
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    t4::UserDialogs& dialogs_;

    void buildUi();
    // The pane's grid for the column count; "error #12261" when the blank picture is missing.
    void make_thumbpage(int pane, int columns);
    // Makes the folder tree in the stand-in's place.
    QTreeWidget* ensureTree();
    // The tree's picture of an image index (empty past the pictures shipped).
    static const QIcon& treeIcon(int index);
    EmptyTreeFrame* treeStandIn_ = nullptr;
    QWidget* beforeTree_ = nullptr;  // the tree follows it in the tab order
    void retuChange(int pane, int index);
    void nextPage(int pane);
    void priorPage(int pane);
    void pageJump(int pane);
    void thumbPressed(int cell);
    void thumbHovered(int pane, int cell);
    void addButtonClick();
    void deleteButtonClick();
    void allpasteButtonClick();
    void siwaketaisyousyasinButtonClick();
    // Asks for the folder of the photos to sort until one holding photos is chosen; false when
    // cancelled.
    bool get_zumenlist(QString& folder, QStringList& entries);
    bool open_photofolder();
    void firstFolders();
    void close_guides();
    void afterSourceChanged();
    template <class F>
    void handler(const QString& name, F&& body);

    QHash<QTreeWidgetItem*, SortNode*> nodeOf_;
    QSet<QString> toldPictures_;
    GuideData guides_;
    QPointer<TguideForm> guideForm_;
    bool photoListAsked_ = false;
    bool ownedByGuide(const QWidget* w) const;
    // Whether the modal window in front closes the guide: a dialog does, a window that only reports does not.
    bool closesGuide(const QWidget* modal) const;
    int hover1_ = -1;
    int hover2_ = -1;
    bool closing_ = false;
    bool started_ = false;
    bool fillingTree_ = false;
};

// Runs a handler of the window; a failure leaving it is shown with the handler's name in front.
template <class F>
void TmainForm::handler(const QString& name, F&& body) {
    try {
        guardedText(QStringLiteral("Error on siwakeForm.") + name, body);
    } catch (const std::exception& e) {
        plat::reportTopLevel(e);
    }
}

}  // namespace sorter
