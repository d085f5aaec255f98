// The browse form: the delivery's tree with its counts at the left; at the right the photos of
// the chosen node as a thumbnail grid with the current photo's data panel, or the data page of
// a non-photo kind.
#pragma once

#include "pageengine/engine.h"
#include "viewer/browsetree.h"
#include "viewer/thumbgrid.h"
#include "viewer/opendelivery.h"
#include "views/deliverystate.h"
#include "views/previewbuffer.h"

#include <QImage>
#include <QTimer>
#include <QSet>
#include <QElapsedTimer>
#include <QWidget>
#include <functional>
#include <map>

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QSpinBox;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace t4 {
class TMakatiButton;
}

namespace viewer {

// The grid of thumbnails over page 1 of the engine, whose layer 5 holds the data lines.
class ThumbView : public QWidget {
    Q_OBJECT
public:
    ThumbView(pe::Engine& engine, QWidget* parent = nullptr);
    thumbgrid grid;
    bool gridok = false;
    std::vector<QImage> pictures;  // per slot; null shows white
    int currentslot = 0;           // framed red; 0 none
    // Sets the virtual page and scale from the widget's size.
    void setup_page();
    QRect slot_pixels(int k) const;
    int slot_at(const QPoint& p) const;
    QImage rendered();

signals:
    void slotPressed(int k);
    void slotDoubleClicked(int k);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    pe::Engine& engine_;
};

// The data panel: page 1 of the preview buffer.
class DetailView : public QWidget {
    Q_OBJECT
public:
    DetailView(previewbuffer& buffer, QWidget* parent = nullptr);
    void redraw();
    const QImage& image() const { return image_; }

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    previewbuffer& buffer_;
    QImage image_;
};

// A data page fitted to the width, with the arrow strip that shows the lower or upper half.
class PageStripView : public QWidget {
    Q_OBJECT
public:
    PageStripView(pe::Engine& engine, QWidget* parent = nullptr);
    double originymm = 0;
    enum class strip { none, lower, upper } arrow = strip::none;
    QImage rendered();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    QRect stripRect() const;
    pe::Engine& engine_;
};

// The frame of a photo whose file is missing: "写真ファイルがありません" and its name.
QImage missing_photo_picture(const QSize& size, const QString& name);
// One message, "error #333e-3" first, listing missing photo files (the first twenty, then a count).
QString missing_photos_message(const QStringList& names);
// The photo files of the delivery that cannot be found, each once, in the delivery's order.
QStringList missing_photo_files(const deliverystate& d);

class TbyougaForm2 : public QWidget {
    Q_OBJECT
public:
    // A delivery opened or closed in d starts the form afresh: thumbnails and the missing-file notice.
    TbyougaForm2(pe::Engine& engine, OpenDelivery& d, QWidget* parent = nullptr);

    // What the form needs of the shell.
    std::function<void()> select_xmlmenu;                    // 印刷: the view and print-format menu
    std::function<void(const QString& path)> show_photo_detail;  // double click on a photo
    std::function<int()> browsemode = [] { return 2; };
    // Builds the pages of a non-photo kind other than the index files; false when it has none.
    std::function<bool(const QString& kind, pe::Engine&)> build_kind_pages;

    // Controls.
    QWidget* mkousyuPanel;
    QTreeWidget* TV;
    QPushButton* printButton;
    QPushButton* kensakuButton;
    QWidget* btnPanel;
    t4::TMakatiButton* firstbtn;
    t4::TMakatiButton* priorbtn;
    t4::TMakatiButton* nextbtn;
    t4::TMakatiButton* lastbtn;
    QGroupBox* gyouretuGroupBox;
    QSpinBox* gyousuuSpinEdit2;
    QSpinBox* retusuuSpinEdit2;
    QPushButton* Button2;
    t4::TMakatiButton* databtn;
    QPushButton* help2Panel;
    QWidget* kensakuPanel;
    QLineEdit* kensakumojiEdit;
    QRadioButton* kensakuExact;
    QRadioButton* kensakuFold;
    QPushButton* kensakujikkouButton;
    QListWidget* ListBox1;
    QScrollBar* sb;
    ThumbView* image1;
    DetailView* image2;
    PageStripView* pageview;
    QTimer* showTimer;

    // State.
    browsetree tree;
    QString currentnodetext;
    bool flag_wholephotolist = false;
    bool flag_photomode = false;
    photopaging paging;
    QStringList hyoujikoumoku;
    previewbuffer buffer;

    const tsdataarray& shown() const;
    int selected_node() const;
    void select_node(int node);

    void showTimerTimer();
    void show_kousyukensaku2();
    void TVMouseDown();
    void kensakuButtonClick();
    void kensakujikkouButtonClick();
    void ListBox1Click();
    void prepare_image_kousyu();
    void show_ikdisps();
    bool create_onepage_label();
    void show_selected_syasindata();
    void change_flagphoto_true();
    void change_flagphoto_false();
    void prepare_for_syasinsyousaidata();
    void show_index_c_data();
    void show_index_d_data();
    void firstbtnClick();
    void priorbtnClick();
    void nextbtnClick();
    void lastbtnClick();
    void sbChange(int value);
    void change_retu_gyousuu();
    void databtnClick();
    void printButtonClick();
    // Help topic of the way the form was opened (browsemode 1 or 2: 13, 3: 14, 4: 15), in a
    // window 550 x 650 at the right edge of the screen.
    void help2PanelClick();

protected:
    void showEvent(QShowEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;

private:
    // A page of page mode made current: shown from its top; stepped: by 前, 次 or 最後.
    void pageTurned(bool stepped);
    void showPhotos(bool keepBtnPanel);
    void showNonPhotoCommon();
    void setCaptions(const QString& second);
    void notice(const std::optional<QString>& text);
    void moveTo(int position);
    void slotPressed(int k);
    void slotDoubleClicked(int k);
    void spinChanged(QSpinBox* box);
    void syncTree();
    QImage loadThumbnail(const QString& path, const QSize& size);

    pe::Engine& engine_;
    deliverystate& d_;
    QStackedWidget* leftStack_;
    QStackedWidget* rightStack_;
    std::map<int, QTreeWidgetItem*> items_;
    bool inhibitScroll_ = false;
    QElapsedTimer wheelFreeze_;
    std::map<QString, QImage> thumbcache_;
    // The next show comes back from a detail page: the tree, the page and the photo stay.
public:
    void keepStateOnNextShow() { keepOnShow_ = true; }
private:
    bool keepOnShow_ = false;
    // Whether the missing photo files of the open delivery were told about: once, all of them,
    // when the first one is met.
    bool missingtold_ = false;
};

}  // namespace viewer
