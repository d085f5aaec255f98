/*
 * Runs the browsing form: a tree or search panel on the left, and on the right either a grid of
 * photos with a data panel or one data page. A chosen tree node or search fills xmlsdata2, or
 * flag_wholephotolist picks the whole list; shown() hands that list to the paging, the grid
 * pictures, the labels and the data panel. showPhotos lays the grid out first, then moves to a
 * row, then picks the current photo. The grid and the data page draw from the same engine store
 * and view, so each sets the view before it renders. flag_photomode decides whether the four move
 * buttons step through photos or pages.
 */
#include "viewer/browseform.h"
#include "viewer/listchoice.h"

#include "common/userdialogs.h"
#include "commonui/makatibutton.h"
#include "pageengine/gazou.h"
#include "pageengine/pagetext.h"
#include "pageengine/painter.h"
#include "platform/delphi.h"
#include "platform/pathutil.h"
#include "viewer/displayitemsdlg.h"
#include "viewer/displayitems.h"
#include "viewer/notice.h"
#include "viewer/pictures.h"
#include "viewer/supportdlg.h"
#include "viewer/viewersettings.h"
#include "views/indexview.h"
#include "views/kindpages.h"
#include "views/phototext.h"
#include "views/templatepage.h"
#include "views/xmlframe.h"

#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace viewer {
namespace {

// TVMouseDown matches these names whole, so DRAWING does not stand for DRAWINGS or DRAWINGF. A
// listed name is handed to build_kind_pages.
const QStringList kOtherKinds{QStringLiteral("REPORT"), QStringLiteral("MEET"),     QStringLiteral("PLAN"),
                              QStringLiteral("DRAWING"), QStringLiteral("DRAWINGS"), QStringLiteral("DRAWINGF"),
                              QStringLiteral("OTHRS")};

// A stored value below 1 is replaced by the default both in the result and in the settings. With
// retusuu stored as 0 and default "2", the caller gets 2 and "2" is written back.
int settingAtLeastOne(const QString& key, const QString& def) {
    int v = strtoint_checked(read_setting(QStringLiteral("mkousyu"), key, def), key);
    if (v < 1) {
        v = def.toInt();
        write_setting(QStringLiteral("mkousyu"), key, def);
    }
    return v;
}

// The scale comes from the width alone, for a page 210 mm wide: 840 pixels give 4 pixels per mm.
// The height only limits how much of the page is seen, and originymm chooses the part.
void setViewForWidth(pe::Engine& engine, int w, int h, double originymm) {
    engine.view.width = w;
    engine.view.height = h;
    engine.view.bpixelpermm = w / 210.0;
    engine.view.originxmm = 0;
    engine.view.originymm = originymm;
}

QImage renderPage(pe::Engine& engine, const QSize& size) {
    // A widget without a size yet would give a null image, on which a painter cannot work, so each
    // side is at least 1 pixel.
    QImage img(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    QPainter p(&img);
    pe::DrawContext dc;
    dc.engine = &engine;
    dc.view = 0;
    dc.pageImage = true;
    dc.ppi = engine.settings.screenppi;
    pe::render_page(p, engine, dc, pe::standard_render_hooks(viewer_picture));
    return img;
}

}  // namespace

// ---- thumbnail grid

ThumbView::ThumbView(pe::Engine& engine, QWidget* parent) : QWidget(parent), engine_(engine) {
    setObjectName(QStringLiteral("image1"));
    setMinimumSize(200, 200);
}

// Gives the paper the proportions of the widget, so the page fills it exactly: 840 × 600 pixels
// make 210 × 150 mm. The grid takes the same measures, so this must run before grid.compute().
void ThumbView::setup_page() {
    pe::PageStore& st = engine_.store;
    st.paperwidthmm = 210;
    st.paperheightmm = double(plat::delphi::round(height() * 210.0 / std::max(width(), 1)));
    st.leftmarginmm = st.topmarginmm = st.rightmarginmm = st.bottommarginmm = 0;
    st.kakudaiflag = 0;
    setViewForWidth(engine_, width(), height(), 0);
    grid.paperwidthmm = st.paperwidthmm;
    grid.paperheightmm = st.paperheightmm;
}

// Slots count from 1, row by row. In a grid of 2 columns slot 5 gives r = 4 / 2 + 1 = 3 and c = 4
// % 2 + 1 = 1. An unusable grid or a number out of range gives an empty rectangle, which contains
// no point.
QRect ThumbView::slot_pixels(int k) const {
    if (!gridok || k < 1 || k > grid.slotcount()) return QRect();
    const int r = (k - 1) / grid.cols + 1, c = (k - 1) % grid.cols + 1;
    const QRectF mm = grid.slotrect(r, c);
    const QPoint a = engine_.view.convertmmtopixel(0, mm.left(), mm.top());
    const double s = engine_.view.bpixelpermm;
    return QRect(a, QSize(int(std::lround(mm.width() * s)), int(std::lround(mm.height() * s))));
}

// Returns 0 when the point lies in no slot. Slot numbers start at 1, so the mouse handlers can
// test the result as true or false.
int ThumbView::slot_at(const QPoint& p) const {
    for (int k = 1; gridok && k <= grid.slotcount(); ++k)
        if (slot_pixels(k).contains(p)) return k;
    return 0;
}

QImage ThumbView::rendered() {
    // PageStripView sets its own width and origin in the same engine view, so both are set again
    // before each rendering here.
    setViewForWidth(engine_, width(), height(), 0);
    QImage img = renderPage(engine_, size());
    QPainter p(&img);
    for (int k = 1; gridok && k <= grid.slotcount(); ++k) {
        const QRect r = slot_pixels(k);
        p.fillRect(r, Qt::white);
        // pictures can be shorter than the grid, for example after showNonPhotoCommon has emptied
        // it. A missing or null picture leaves the cell white.
        const QImage& pic = k <= int(pictures.size()) ? pictures[size_t(k - 1)] : QImage();
        if (!pic.isNull()) {
            // The picture is fitted into the slot and centred. A 400 × 300 picture in a 200 × 100
            // slot becomes 133 × 100 and starts 33 pixels from the slot's left edge.
            const QSize s = pic.size().scaled(r.size(), Qt::KeepAspectRatio);
            p.drawImage(QRect(QPoint(r.x() + (r.width() - s.width()) / 2, r.y() + (r.height() - s.height()) / 2), s),
                        pic);
        }
        p.setPen(QPen(QColor(0x80, 0x80, 0x80), 1));
        // A one-pixel outline is drawn one pixel past the rectangle's width and height; taking 1
        // off both keeps it inside the slot.
        p.drawRect(r.adjusted(0, 0, -1, -1));
    }
    // The current photo framed red, the others white. The frame's lower edge lies on the photo
    // so that it never reaches the data lines below.
    for (int k = 1; gridok && k <= grid.slotcount(); ++k) {
        // The frames need a pass of their own after all cells are filled: they reach 2 pixels
        // outside their slot, and the white fill of a later neighbour could cover them.
        p.setPen(QPen(k == currentslot ? QColor(255, 0, 0) : QColor(255, 255, 255), 4));
        p.setBrush(Qt::NoBrush);
        p.drawRect(slot_pixels(k).adjusted(-2, -2, 2, -2));
    }
    // The data lines stay readable where a photo's frame reaches them.
    if (pe::Page* pg = engine_.store.page(1); pg && pg->moji) {
        pe::DrawContext dc;
        dc.engine = &engine_;
        dc.ppi = engine_.settings.screenppi;
        // List 5 is the one create_onepage_label fills. Its entries count from 1, so the loop runs
        // up to and including count().
        const auto& lines = pg->moji->ll(5);
        for (int n = 1; n <= lines.count(); ++n) pe::draw_moji(p, dc, *lines.at(n), lines.at(n)->color, pe::kClAqua);
    }
    return img;
}

// The whole image is built again at each paint, so changing pictures, the grid or currentslot and
// calling update() is enough to show the change.
void ThumbView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, rendered());
}

// Qt delivers a press before a double click, so slotPressed has already made the photo current
// when slotDoubleClicked arrives.
void ThumbView::mousePressEvent(QMouseEvent* e) {
    if (const int k = slot_at(e->position().toPoint())) emit slotPressed(k);
}

void ThumbView::mouseDoubleClickEvent(QMouseEvent* e) {
    const int k = slot_at(e->position().toPoint());
    if (k && e->button() == Qt::LeftButton) emit slotDoubleClicked(k);
}

// ---- data panel

DetailView::DetailView(previewbuffer& buffer, QWidget* parent) : QWidget(parent), buffer_(buffer) {
    setObjectName(QStringLiteral("image2"));
    setMinimumWidth(120);
}

// Draws the buffer into an image kept at the panel's size. paintEvent only copies that image, so
// after a change in the buffer update() alone would show the old data.
void DetailView::redraw() {
    image_ = QImage(size().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    buffer_.redrawx(image_);
    update();
}

// The smaller of the two scales wins, so the table fits both ways: 630 pixels high and 216 wide
// gives min(3, 2) = 2 pixels per mm. The scale must be set before redraw() uses it.
void DetailView::resizeEvent(QResizeEvent*) {
    // The panel's table is about 108 mm wide: a narrow panel scales it to its width.
    buffer_.pixelpermmx = std::min(height() / 210.0, width() / 108.0);
    redraw();
}

void DetailView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (!image_.isNull()) p.drawImage(0, 0, image_);
}

// ---- data page

PageStripView::PageStripView(pe::Engine& engine, QWidget* parent) : QWidget(parent), engine_(engine) {
    setObjectName(QStringLiteral("pageview"));
}

// The strip is a band 35 pixels high at the edge towards the hidden part of the page. With no
// arrow the rectangle is empty.
QRect PageStripView::stripRect() const {
    if (arrow == strip::lower) return QRect(0, height() - 35, width(), 35);
    if (arrow == strip::upper) return QRect(0, 0, width(), 35);
    return QRect();
}

QImage PageStripView::rendered() {
    setViewForWidth(engine_, width(), height(), originymm);
    QImage img = renderPage(engine_, size());
    if (arrow != strip::none) {
        QPainter p(&img);
        const QRect r = stripRect();
        p.fillRect(r, QColor(0xFF, 0xFF, 0xAA));
        const int w = r.width(), y0 = r.top();
        QPolygon tri;
        // The triangle points to where a click leads: for the lower strip its tip is at y0 + 25
        // below the base, for the upper strip at y0 + 5 above it.
        if (arrow == strip::lower)
            tri << QPoint(w / 2, y0 + 25) << QPoint(w / 2 - 17, y0 + 5) << QPoint(w / 2 + 17, y0 + 5);
        else
            tri << QPoint(w / 2, y0 + 5) << QPoint(w / 2 - 17, y0 + 25) << QPoint(w / 2 + 17, y0 + 25);
        p.setPen(QPen(Qt::black, 2));
        p.setBrush(QColor(255, 255, 0));
        p.drawPolygon(tri);
    }
    return img;
}

void PageStripView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, rendered());
}

// A click on the strip switches between the top and the bottom of the page and moves the strip to
// the other edge; clicks elsewhere do nothing.
void PageStripView::mousePressEvent(QMouseEvent* e) {
    if (arrow == strip::none || !stripRect().contains(e->position().toPoint())) return;
    if (arrow == strip::lower) {
        // Puts the lower end of a 297 mm page at the lower edge of the widget. At 420 × 400 pixels
        // the widget shows 400 / 420 × 210 = 200 mm, so the origin becomes 97 mm.
        originymm = 297 - double(height()) / std::max(width(), 1) * 210;
        arrow = strip::upper;
    } else {
        originymm = 0;
        arrow = strip::lower;
    }
    update();
}

// ---- the form

TbyougaForm2::TbyougaForm2(pe::Engine& engine, OpenDelivery& d, QWidget* parent)
    : QWidget(parent), engine_(engine), d_(d) {
    // Thumbnails are cached by path and size, and another delivery may hold a different picture
    // under the same path, so the cache is dropped at each opening and closing. Resetting
    // missingtold_ lets the missing-files message appear once for the next delivery.
    const auto afresh = [this] {
        thumbcache_.clear();
        missingtold_ = false;
    };
    connect(&d, &OpenDelivery::opened, this, afresh);
    connect(&d, &OpenDelivery::closed, this, afresh);
    setObjectName(QStringLiteral("byougaForm2"));
    setWindowTitle(QStringLiteral("工種による絞込み"));
    QFont f(QStringLiteral("ＭＳ Ｐゴシック"));
    f.setPixelSize(12);
    setFont(f);

    // Command area.
    mkousyuPanel = new QWidget(this);
    printButton = new QPushButton(QStringLiteral("印刷"), mkousyuPanel);
    printButton->setObjectName(QStringLiteral("printButton"));
    kensakuButton = new QPushButton(QStringLiteral("検索開始"), mkousyuPanel);
    kensakuButton->setObjectName(QStringLiteral("kensakuButton"));
    btnPanel = new QWidget(mkousyuPanel);
    // The second caption line set here is only the starting one; setCaptions replaces it whenever
    // the form changes between photos and pages.
    auto makeBtn = [&](const QString& name, const QString& first) {
        auto* b = new t4::TMakatiButton(btnPanel);
        b->setObjectName(name);
        b->setCaptionLines({first, QStringLiteral("写真")});
        b->setMinimumHeight(38);
        return b;
    };
    firstbtn = makeBtn(QStringLiteral("firstbtn"), QStringLiteral("最初の"));
    priorbtn = makeBtn(QStringLiteral("priorbtn"), QStringLiteral("前の"));
    nextbtn = makeBtn(QStringLiteral("nextbtn"), QStringLiteral("次の"));
    lastbtn = makeBtn(QStringLiteral("lastbtn"), QStringLiteral("最後の"));
    auto* bl = new QHBoxLayout(btnPanel);
    bl->setContentsMargins(0, 0, 0, 0);
    for (auto* b : {firstbtn, priorbtn, nextbtn, lastbtn}) bl->addWidget(b);

    gyouretuGroupBox = new QGroupBox(QStringLiteral("行列の変更"), mkousyuPanel);
    gyousuuSpinEdit2 = new QSpinBox(gyouretuGroupBox);
    gyousuuSpinEdit2->setObjectName(QStringLiteral("gyousuuSpinEdit2"));
    retusuuSpinEdit2 = new QSpinBox(gyouretuGroupBox);
    retusuuSpinEdit2->setObjectName(QStringLiteral("retusuuSpinEdit2"));
    // The range takes in 0 and negative numbers so that such an entry reaches spinChanged, which
    // puts 1 back and tells the user.
    for (QSpinBox* s : {gyousuuSpinEdit2, retusuuSpinEdit2}) s->setRange(-99, 99);
    Button2 = new QPushButton(QStringLiteral("行列変更実行"), gyouretuGroupBox);
    Button2->setObjectName(QStringLiteral("Button2"));
    auto* gl = new QHBoxLayout(gyouretuGroupBox);
    gl->addWidget(new QLabel(QStringLiteral("行"), gyouretuGroupBox));
    gl->addWidget(gyousuuSpinEdit2);
    gl->addWidget(new QLabel(QStringLiteral("列"), gyouretuGroupBox));
    gl->addWidget(retusuuSpinEdit2);
    gl->addWidget(Button2);
    databtn = new t4::TMakatiButton(mkousyuPanel);
    databtn->setObjectName(QStringLiteral("databtn"));
    databtn->setCaptionLines({QStringLiteral("写真の下に"), QStringLiteral("表示する"), QStringLiteral("データ変更")});
    databtn->setMinimumHeight(52);
    help2Panel = new QPushButton(QStringLiteral("ヘルプ"), mkousyuPanel);
    help2Panel->setObjectName(QStringLiteral("help2Panel"));

    auto* top = new QHBoxLayout;
    top->addWidget(printButton);
    top->addWidget(kensakuButton);
    top->addWidget(help2Panel);
    auto* ml = new QVBoxLayout(mkousyuPanel);
    ml->setContentsMargins(2, 2, 2, 2);
    ml->addLayout(top);
    ml->addWidget(btnPanel);
    ml->addWidget(gyouretuGroupBox);
    ml->addWidget(databtn);

    // Tree and search panel.
    TV = new QTreeWidget(this);
    TV->setObjectName(QStringLiteral("TV"));
    TV->setHeaderHidden(true);
    TV->setIndentation(19);
    kensakuPanel = new QWidget(this);
    kensakuPanel->setObjectName(QStringLiteral("kensakuPanel"));
    auto* g1 = new QGroupBox(QStringLiteral("文字による検索"), kensakuPanel);
    kensakumojiEdit = new QLineEdit(g1);
    kensakumojiEdit->setObjectName(QStringLiteral("kensakumojiEdit"));
    auto* rg = new QGroupBox(QStringLiteral("検索の仕方"), g1);
    // Radio buttons with the same parent exclude each other, so both must be children of rg.
    // kensakuButtonClick checks the first one each time the search panel opens.
    kensakuExact = new QRadioButton(QStringLiteral("大文字・小文字を別文字とする"), rg);
    kensakuFold = new QRadioButton(QStringLiteral("　　　　〃　　　を別文字としない"), rg);
    auto* rl = new QVBoxLayout(rg);
    rl->addWidget(kensakuExact);
    rl->addWidget(kensakuFold);
    kensakujikkouButton = new QPushButton(QStringLiteral("検索実行"), g1);
    kensakujikkouButton->setObjectName(QStringLiteral("kensakujikkouButton"));
    auto* g1l = new QVBoxLayout(g1);
    g1l->addWidget(new QLabel(QStringLiteral("検索文字"), g1));
    g1l->addWidget(kensakumojiEdit);
    g1l->addWidget(rg);
    g1l->addWidget(kensakujikkouButton);
    auto* g2 = new QGroupBox(QStringLiteral("撮影箇所による検索"), kensakuPanel);
    ListBox1 = new QListWidget(g2);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    auto* g2l = new QVBoxLayout(g2);
    g2l->addWidget(ListBox1);
    auto* kl = new QVBoxLayout(kensakuPanel);
    kl->setContentsMargins(0, 0, 0, 0);
    kl->addWidget(g1);
    kl->addWidget(g2, 1);
    leftStack_ = new QStackedWidget(this);
    leftStack_->addWidget(TV);
    leftStack_->addWidget(kensakuPanel);

    auto* left = new QWidget(this);
    // The left column keeps its width, so a change of the window's width goes to the grid or page
    // on the right.
    left->setFixedWidth(270);
    auto* ll = new QVBoxLayout(left);
    ll->setContentsMargins(0, 0, 0, 0);
    ll->addWidget(mkousyuPanel);
    ll->addWidget(leftStack_, 1);

    // Photo mode: grid, scroll bar, data panel; page mode: the data page.
    image1 = new ThumbView(engine_, this);
    sb = new QScrollBar(Qt::Vertical, this);
    sb->setObjectName(QStringLiteral("sb"));
    image2 = new DetailView(buffer, this);
    auto* photoArea = new QWidget(this);
    auto* pl = new QHBoxLayout(photoArea);
    pl->setContentsMargins(0, 0, 0, 0);
    pl->setSpacing(0);
    pl->addWidget(image1, 6);
    pl->addWidget(sb);
    pl->addWidget(image2, 4);
    pageview = new PageStripView(engine_, this);
    rightStack_ = new QStackedWidget(this);
    // showPhotos selects the photo area by index 0, so it must be added before pageview.
    rightStack_->addWidget(photoArea);
    rightStack_->addWidget(pageview);

    auto* all = new QHBoxLayout(this);
    all->setContentsMargins(0, 0, 0, 0);
    all->setSpacing(4);
    all->addWidget(left);
    all->addWidget(rightStack_, 1);

    // The work of opening runs in showTimerTimer, 300 ms after the show event and once per start.
    showTimer = new QTimer(this);
    showTimer->setSingleShot(true);
    showTimer->setInterval(300);

    connect(showTimer, &QTimer::timeout, this, &TbyougaForm2::showTimerTimer);
    // Both signals are needed: a click on the node already current sends only itemClicked, and
    // moving by keyboard sends only currentItemChanged. A click on another node sends both, so
    // TVMouseDown must stand being called twice.
    connect(TV, &QTreeWidget::itemClicked, this, [this] { TVMouseDown(); });
    connect(TV, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* cur) {
        // While the search panel covers the tree, a change of the current node must not replace
        // the search result.
        if (cur && TV->isVisible()) TVMouseDown();
    });
    connect(kensakuButton, &QPushButton::clicked, this, &TbyougaForm2::kensakuButtonClick);
    connect(kensakujikkouButton, &QPushButton::clicked, this, &TbyougaForm2::kensakujikkouButtonClick);
    connect(kensakumojiEdit, &QLineEdit::returnPressed, this, &TbyougaForm2::kensakujikkouButtonClick);
    connect_list_choice(ListBox1, this, [this] { ListBox1Click(); });
    connect(firstbtn, &QPushButton::clicked, this, &TbyougaForm2::firstbtnClick);
    connect(priorbtn, &QPushButton::clicked, this, &TbyougaForm2::priorbtnClick);
    connect(nextbtn, &QPushButton::clicked, this, &TbyougaForm2::nextbtnClick);
    connect(lastbtn, &QPushButton::clicked, this, &TbyougaForm2::lastbtnClick);
    connect(sb, &QScrollBar::valueChanged, this, &TbyougaForm2::sbChange);
    connect(Button2, &QPushButton::clicked, this, &TbyougaForm2::change_retu_gyousuu);
    connect(gyousuuSpinEdit2, &QSpinBox::valueChanged, this, [this] { spinChanged(gyousuuSpinEdit2); });
    connect(retusuuSpinEdit2, &QSpinBox::valueChanged, this, [this] { spinChanged(retusuuSpinEdit2); });
    connect(databtn, &QPushButton::clicked, this, &TbyougaForm2::databtnClick);
    connect(printButton, &QPushButton::clicked, this, &TbyougaForm2::printButtonClick);
    connect(help2Panel, &QPushButton::clicked, this, &TbyougaForm2::help2PanelClick);
    connect(image1, &ThumbView::slotPressed, this, &TbyougaForm2::slotPressed);
    connect(image1, &ThumbView::slotDoubleClicked, this, &TbyougaForm2::slotDoubleClicked);
}

// The list that photo numbers refer to; photo n is at index n - 1. It is a reference into the
// delivery, so filling xmlsdata2 again changes what a holder sees.
const tsdataarray& TbyougaForm2::shown() const {
    return flag_wholephotolist ? d_.xmlphotofunc.xmlsdata : d_.xmlphotofunc.xmlsdata2;
}

// The node number is the index into tree.nodes() that syncTree stored in the item; -1 means
// nothing is selected.
int TbyougaForm2::selected_node() const {
    QTreeWidgetItem* it = TV->currentItem();
    return it ? it->data(0, Qt::UserRole).toInt() : -1;
}

void TbyougaForm2::select_node(int node) {
    auto it = items_.find(node);
    if (it == items_.end()) return;
    // With the signals blocked, setCurrentItem does not start TVMouseDown through the connection.
    // The direct call below then runs it exactly once, even while the tree is not visible.
    const QSignalBlocker block(TV);
    TV->setCurrentItem(it->second);
    TVMouseDown();
}

void TbyougaForm2::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // keepOnShow_ holds for a single showing: the form then appears as it was left, and the next
    // showing starts afresh again.
    if (keepOnShow_) {
        keepOnShow_ = false;
        return;
    }
    // The button's caption doubles as the state of the search, read by kensakuButtonClick, so it
    // must change together with the page of the left stack.
    kensakuButton->setText(QStringLiteral("検索開始"));
    leftStack_->setCurrentWidget(TV);
    showTimer->start();
}

void TbyougaForm2::showTimerTimer() {
    showTimer->stop();
    change_flagphoto_false();
    int cols = settingAtLeastOne(QStringLiteral("retusuu"), QStringLiteral("2"));
    int rows = settingAtLeastOne(QStringLiteral("gyousuu"), QStringLiteral("3"));
    // The product is taken in 64 bits because large stored values would overflow an int: 50000 ×
    // 50000 is 2,500,000,000. The fallback is not written to the settings, so the message comes
    // back at the next showing until the user stores another size.
    if (qint64(rows) * cols > 100) {
        // The grid holds at most 100 thumbnails: a larger setting falls back to 3 × 2.
        t4::program_dialogs().information(QStringLiteral("写真の数（行×列）は100までです。"));
        rows = 3;
        cols = 2;
    }
    {
        // Only the display is being set here, so spinChanged is kept from running.
        const QSignalBlocker b1(gyousuuSpinEdit2), b2(retusuuSpinEdit2);
        gyousuuSpinEdit2->setValue(rows);
        retusuuSpinEdit2->setValue(cols);
    }
    // The grid places the slots and the paging turns slots into photo numbers, so both must always
    // hold the same rows and columns.
    image1->grid.rows = paging.rows = rows;
    image1->grid.cols = paging.cols = cols;
    if (browsemode() == 2) show_kousyukensaku2();
}

void TbyougaForm2::syncTree() {
    // Clearing and refilling would otherwise report changes of the current item and run
    // TVMouseDown on a half-built tree.
    const QSignalBlocker block(TV);
    TV->clear();
    items_.clear();
    const auto& nodes = tree.nodes();
    // Preorder yields a parent before its children, so items_ already holds the parent when a
    // child is attached to it.
    for (int n : tree.preorder()) {
        const browsenode& bn = nodes[size_t(n)];
        QTreeWidgetItem* item = bn.parent < 0 ? new QTreeWidgetItem(TV) : new QTreeWidgetItem(items_[bn.parent]);
        item->setText(0, bn.text);
        item->setData(0, Qt::UserRole, n);
        items_[n] = item;
    }
    // Levels 0 and 1 start open; a deeper node opens only if the tree model marks it as expanded.
    for (auto& [n, item] : items_) item->setExpanded(nodes[size_t(n)].level <= 1 || nodes[size_t(n)].expanded);
}

// Rebuilds the tree and the list of items shown under each photo, then selects the first node.
// Used at opening and after the items have been changed.
void TbyougaForm2::show_kousyukensaku2() {
    // Without this, TVMouseDown would take a first node with the same text as before for a
    // repeated click and show nothing.
    currentnodetext.clear();
    engine_.store.clearbyougayouso();
    hyoujikoumoku = kaiseki_hyoujikoumokustring(startup().displayitemstrings[2]);
    // The grid reserves this many text lines under each photo, and create_onepage_label asks for a
    // position for each item, so the count must be set before the grid is computed.
    image1->grid.lines = int(hyoujikoumoku.size());
    tree.build(d_.selectedindexfilename, d_.xmlphotofunc.xmlsdata);
    // select_node looks the node up in items_, so the items must be built before the first
    // selection.
    syncTree();
    const int first = tree.initialselection();
    if (first >= 0) select_node(first);
}

// The level of the node decides what appears: level 0 changes nothing on the right, level 1 opens
// an index file or a kind of document, and deeper levels show the photos that tree.select finds
// beneath them.
void TbyougaForm2::TVMouseDown() {
    const int node = selected_node();
    if (node < 0) return;
    const browsenode& bn = tree.nodes()[size_t(node)];
    if (bn.level == 0) {
        d_.xmlphotofunc.memory_clear2();
        return;
    }
    if (bn.level == 1) {
        // A click can arrive here twice, so a level 1 node already shown is skipped. The text is
        // noted before the work starts, so a second click on a kind that failed does not repeat
        // the message.
        if (bn.text == currentnodetext) return;
        currentnodetext = bn.text;
        if (bn.text.contains(QLatin1String("PHOTO"))) {
            flag_wholephotolist = true;
            showPhotos(false);
        } else if (bn.text == QLatin1String("INDEX_C.XML") || bn.text == QLatin1String("INDEX_EC.XML")) {
            show_index_c_data();
        } else if (bn.text == QLatin1String("INDEX_D.XML") || bn.text == QLatin1String("INDEX_ED.XML")) {
            show_index_d_data();
        } else if (kOtherKinds.contains(bn.text)) {
            showNonPhotoCommon();
            // With both numbers at 0 the move buttons find nothing to turn to if no pages get
            // built. The builder is a replaceable function that may be unset, hence the test
            // before the call.
            engine_.store.currentpage = 0;
            engine_.store.pagecount = 0;
            if (!build_kind_pages || !build_kind_pages(bn.text, engine_)) {
                t4::program_dialogs().information(absent_kind_message(bn.text));
                return;
            }
            btnPanel->show();
            engine_.store.currentpage = 1;
            pageview->update();
        } else {
            t4::program_dialogs().information(QStringLiteral("別の所を開いてください。"));
        }
        return;
    }
    // Forgotten so that a later click on the level 1 node shows it again instead of counting as a
    // repeat.
    currentnodetext.clear();
    d_.xmlphotofunc.memory_clear2();
    d_.xmlphotofunc.xmlsdata2 = tree.select(node, d_.xmlphotofunc.xmlsdata);
    flag_wholephotolist = false;
    showPhotos(false);
}

// Shows the list given by shown() from its first photo. The callers must have set xmlsdata2 and
// flag_wholephotolist before. The photo controls are only set up when coming from page mode; with
// keepBtnPanel, as the searches ask, the row of move buttons keeps its visibility.
void TbyougaForm2::showPhotos(bool keepBtnPanel) {
    if (!flag_photomode) {
        if (!keepBtnPanel) btnPanel->show();
        prepare_for_syasinsyousaidata();
        change_flagphoto_true();
    }
    rightStack_->setCurrentIndex(0);
    prepare_image_kousyu();
    for (auto& [n, item] : items_) {
        const browsenode& bn = tree.nodes()[size_t(n)];
        // A second value beside the node number: 100 for the tree's index node, 10 for other nodes
        // of level 0 or 1, and level + 10 below that, so 13 at level 3.
        item->setData(0, Qt::UserRole + 1, n == tree.indexnode() ? 100 : bn.level <= 1 ? 10 : bn.level + 10);
    }
    // moveTo leaves the current photo alone, so it is set afterwards: photo 1, or 0 for an empty
    // list.
    moveTo(0);
    paging.current = shown().empty() ? 0 : 1;
    show_selected_syasindata();
}

// The flag, the captions and the visible controls change together, because the move buttons and
// the scroll bar act by the flag. The grid is drawn as page 1 of the store.
void TbyougaForm2::change_flagphoto_true() {
    flag_photomode = true;
    sb->show();
    engine_.store.currentpage = 1;
    setCaptions(QStringLiteral("写真"));
    gyouretuGroupBox->show();
    databtn->show();
}

// The scroll bar is not touched here; showNonPhotoCommon hides it when a data page takes over.
void TbyougaForm2::change_flagphoto_false() {
    flag_photomode = false;
    setCaptions(QStringLiteral("頁"));
    gyouretuGroupBox->hide();
    databtn->hide();
}

void TbyougaForm2::setCaptions(const QString& second) {
    firstbtn->setCaptionLines({QStringLiteral("最初の"), second});
    priorbtn->setCaptionLines({QStringLiteral("前の"), second});
    nextbtn->setCaptionLines({QStringLiteral("次の"), second});
    lastbtn->setCaptionLines({QStringLiteral("最後の"), second});
}

// Loads the data panel's template and sets its scale by the same rule as DetailView::resizeEvent,
// since entering photo mode need not bring a resize.
void TbyougaForm2::prepare_for_syasinsyousaidata() {
    buffer.load_template(d_.programfolder, std::max(image2->height(), 1));
    buffer.pixelpermmx = std::min(image2->height() / 210.0, image2->width() / 108.0);
    paging.current = 0;
}

// Lays the grid out for the current list. The order matters: setup_page gives the paper size,
// compute() needs it, and pictures and labels need the computed slots. Both callers follow with
// moveTo(0), which loads the pictures and labels for the top row.
void TbyougaForm2::prepare_image_kousyu() {
    engine_.store.clearbyougayouso();
    engine_.store.pagecount = 1;
    engine_.store.currentpage = 1;
    engine_.store.prepare_1_page(1);
    image1->setup_page();
    paging.count = int(shown().size());
    paging.rows = image1->grid.rows;
    paging.cols = image1->grid.cols;
    image1->gridok = image1->grid.compute();
    if (!image1->gridok) t4::program_dialogs().information(grid_too_small_message());
    show_ikdisps();
    create_onepage_label();
    // setRange and setValue can both emit valueChanged, which would run sbChange in the middle of
    // the layout.
    const QSignalBlocker block(sb);
    sb->setRange(0, scroll_maximum(paging.count, paging.rows, paging.cols));
    sb->setValue(0);
    image1->update();
}

// The key joins path and size, as in "P1.JPG|200x150", so a changed grid loads new thumbnails. A
// null result is cached as well, so a picture that cannot be decoded is not tried and reported at
// each redraw.
QImage TbyougaForm2::loadThumbnail(const QString& path, const QSize& size) {
    const QString key = path + QLatin1Char('|') + QString::number(size.width()) + QLatin1Char('x') +
                        QString::number(size.height());
    if (auto it = thumbcache_.find(key); it != thumbcache_.end()) return it->second;
    bool thumbUndecodable = false;
    QImage img = thumbnail_picture(path, size, reducedcopy_folder(), startup().minpixelcount, &thumbUndecodable);
    if (thumbUndecodable) t4::program_dialogs().information(QStringLiteral("error #8889-3"));
    // The cache is emptied whole rather than entry by entry. With at most 100 slots in the grid,
    // 400 entries cover at least four full screens.
    if (thumbcache_.size() > 400) thumbcache_.clear();
    thumbcache_[key] = img;
    return img;
}

void TbyougaForm2::show_ikdisps() {
    const tsdataarray& list = shown();
    bool missing = false;
    // All slots start with a null picture, so nothing from the previous position remains in a slot
    // that gets none below.
    image1->pictures.assign(size_t(std::max(image1->grid.slotcount(), 0)), QImage());
    if (!image1->gridok) return;
    const QString blank = plat::joinPath(d_.programfolder, QStringLiteral("blank.jpg"));
    for (int k = 1; k <= image1->grid.slotcount(); ++k) {
        const int n = paging.photo_in_slot(k);
        const QSize size = image1->slot_pixels(k).size();
        // Slots past the end of the list show blank.jpg if the program folder has one, otherwise
        // they stay white.
        if (n > int(list.size())) {
            if (QFileInfo::exists(blank)) image1->pictures[size_t(k - 1)] = loadThumbnail(blank, size);
            continue;
        }
        QString path;
        const QString name = list[size_t(n - 1)].syasinfilemei;
        if (!getfullpicdrafilemei(d_, name, path) || path.isEmpty()) {
            image1->pictures[size_t(k - 1)] = missing_photo_picture(size, name);
            missing = true;
            continue;
        }
        image1->pictures[size_t(k - 1)] = loadThumbnail(path, size);
    }
    // Told once per delivery, not at each scroll. The message lists the missing files of the whole
    // delivery, not just those on the screen.
    if (missing && !missingtold_) {
        missingtold_ = true;
        t4::program_dialogs().information(missing_photos_message(missing_photo_files(d_)));
    }
}

// Goes through all photos and looks each file name up once; a name used by several photos is
// listed once, where it first occurs.
QStringList missing_photo_files(const deliverystate& d) {
    QStringList names;
    QSet<QString> seen;
    for (const tsdata& p : d.xmlphotofunc.xmlsdata) {
        QString path;
        if (seen.contains(p.syasinfilemei)) continue;
        seen.insert(p.syasinfilemei);
        if (!getfullpicdrafilemei(d, p.syasinfilemei, path) || path.isEmpty()) names << p.syasinfilemei;
    }
    return names;
}

QImage missing_photo_picture(const QSize& size, const QString& name) {
    QImage img(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    img.fill(QColor(235, 235, 235));
    QPainter p(&img);
    p.setPen(QColor(160, 160, 160));
    p.drawRect(img.rect().adjusted(0, 0, -1, -1));
    QFont f(QStringLiteral("ＭＳ ゴシック"));
    // A tenth of the slot height, kept between 9 and 16 pixels: 150 gives 15, 40 gives 9 and 300
    // gives 16.
    f.setPixelSize(std::clamp(size.height() / 10, 9, 16));
    p.setFont(f);
    p.setPen(QColor(200, 0, 0));
    p.drawText(img.rect().adjusted(4, 4, -4, -4), Qt::AlignCenter | Qt::TextWordWrap,
               QStringLiteral("写真ファイルがありません\n") + name);
    return img;
}

// Lists at most 20 names and then the number left over: 25 names give 20 lines and a last one for
// 5 more. The names are appended after arg() has run, so a percent sign in a file name is not
// taken for a place marker.
QString missing_photos_message(const QStringList& names) {
    constexpr int kListed = 20;
    QString text = QStringLiteral("error #333e-3\r次の写真ファイルが電子納品の中に見つかりません（%1個）。その欄には写真が表示されません。").arg(names.size());
    for (int i = 0; i < std::min(kListed, int(names.size())); ++i) text += QStringLiteral("\r　") + names[i];
    if (names.size() > kListed) text += QStringLiteral("\r　ほか%1個").arg(names.size() - kListed);
    return text;
}

// Writes the item lines under each visible photo into list 5 of page 1. Returns false if the grid
// is unusable or a text cannot be appended; moveTo reports only the second case, as
// prepare_image_kousyu has already told of the first.
bool TbyougaForm2::create_onepage_label() {
    engine_.store.prepare_1_page(1);
    if (!image1->gridok) return false;
    const thumbgrid& g = image1->grid;
    const tsdataarray& list = shown();
    const bool showName =
        strtoint_checked(read_setting(QStringLiteral("環境"), QStringLiteral("項目名表示"), QStringLiteral("1")),
                         QStringLiteral("項目名表示")) != 0;
    pe::tmojiPage& texts = *engine_.store.page(1)->moji;
    for (int r = 1; r <= g.rows; ++r) {
        for (int c = 1; c <= g.cols; ++c) {
            // position counts rows scrolled away, not photos. With 3 columns and position 2, row 1
            // and column 2 give (0 + 2) × 3 + 2 = photo 8.
            const int n = ((r - 1) + paging.position) * g.cols + c;
            if (n > int(list.size())) continue;
            for (int i = 1; i <= int(hyoujikoumoku.size()); ++i) {
                pe::tmoji* m = texts.ll(5).append();
                if (!m) return false;
                m->leftmm = g.linex(c);
                m->topmm = g.liney(r, i);
                m->widthmm = g.linewidth();
                m->fontname = QStringLiteral("ＭＳ 明朝");
                m->fontsizemm = 6;
                m->mode = 2;
                m->color = hyoujikoumoku[i - 1] == QStringLiteral("参考図数") ? 0xFF00FF : 0;
                m->styleno = 0;
                m->flagunderline = false;
                m->juni = 0;
                m->text = pe::neutralise_pagetext_value(get_text(list[size_t(n - 1)], hyoujikoumoku[i - 1], showName, d_.deliveryfolder));
                m->active = true;
            }
        }
    }
    return true;
}

// Brings the data panel and the red frame in line with paging.current. A number past the end of
// the list becomes 0, for which the panel is filled from a null photo.
void TbyougaForm2::show_selected_syasindata() {
    const tsdataarray& list = shown();
    if (paging.current > int(list.size())) paging.current = 0;
    changedata_photo_1mai_syousai2(buffer.store(),
                                   paging.current > 0 ? &list[size_t(paging.current - 1)] : nullptr);
    image2->redraw();
    // The reverse of the reckoning in create_onepage_label: photo 5 at position 1 with 2 columns
    // is slot 3. A photo scrolled out above gives 0 or less, which matches no slot, so no red
    // frame is drawn.
    image1->currentslot = paging.current > 0 ? paging.current - paging.position * paging.cols : 0;
    image1->update();
}

// Scrolls to a row and reloads its pictures and labels. It neither checks the row nor changes the
// current photo; both are left to the caller.
void TbyougaForm2::moveTo(int position) {
    paging.position = position;
    const QSignalBlocker block(sb);
    // The paging may ask for a row beyond the bar's range. Without a larger maximum setValue would
    // cut the value, and bar and grid would disagree.
    if (position > sb->maximum()) sb->setMaximum(position);
    sb->setValue(position);
    show_ikdisps();
    if (!create_onepage_label() && image1->gridok) t4::program_dialogs().information(QStringLiteral("error #6544"));
    image1->update();
}

void TbyougaForm2::sbChange(int value) {
    if (inhibitScroll_) return;
    if (!flag_photomode) {
        t4::program_dialogs().information(QStringLiteral("error #8843"));
        return;
    }
    moveTo(value);
    // Comes after moveTo, which stores the new position that the current photo has to be matched
    // with.
    paging.keep_visible();
    show_selected_syasindata();
}

// The paging's moves return a text when there is something to tell and no value when the move was
// made; without a value nothing is shown.
void TbyougaForm2::notice(const std::optional<QString>& text) {
    if (text) show_timed_notice(*text, 1000);
}

void TbyougaForm2::firstbtnClick() {
    if (!flag_photomode) {
        engine_.store.currentpage = 1;
        pageTurned(false);
        return;
    }
    // The old row is kept for comparison, so the pictures are loaded again only when the move
    // scrolls the grid. A move within the visible rows just shifts the red frame and changes the
    // data panel. The other three buttons work the same way.
    const int before = paging.position;
    const auto n = paging.first();
    if (!n && paging.position != before) moveTo(paging.position);
    notice(n);
    if (!n) show_selected_syasindata();
}

void TbyougaForm2::priorbtnClick() {
    if (!flag_photomode) {
        // Also covers the state without pages, where currentpage is 0.
        if (engine_.store.currentpage <= 1) return notice(QStringLiteral("これより前のデータはありません。"));
        --engine_.store.currentpage;
        pageTurned(true);
        return;
    }
    const int before = paging.position;
    const auto n = paging.prior();
    if (!n && paging.position != before) moveTo(paging.position);
    notice(n);
    if (!n) show_selected_syasindata();
}

void TbyougaForm2::nextbtnClick() {
    if (!flag_photomode) {
        // With no pages built both numbers are 0, so the button answers with the notice and does
        // not step to a page 1 that does not exist.
        if (engine_.store.currentpage >= engine_.store.pagecount)
            return notice(QStringLiteral("これより後のデータはありません。"));
        ++engine_.store.currentpage;
        pageTurned(true);
        return;
    }
    const int before = paging.position;
    const auto n = paging.next();
    if (!n && paging.position != before) moveTo(paging.position);
    notice(n);
    if (!n) show_selected_syasindata();
}

void TbyougaForm2::lastbtnClick() {
    if (!flag_photomode) {
        engine_.store.currentpage = engine_.store.pagecount;
        pageTurned(true);
        return;
    }
    const int before = paging.position;
    const auto n = paging.last();
    if (!n && paging.position != before) moveTo(paging.position);
    notice(n);
    if (!n) show_selected_syasindata();
}

// Each turned page starts at its top. stepped is false only for the button to the first page.
void TbyougaForm2::pageTurned(bool stepped) {
    pageview->originymm = 0;
    // The drawing lists' later pages offer their lower half through the strip.
    const bool drawing = currentnodetext == QLatin1String("DRAWING") || currentnodetext == QLatin1String("DRAWINGS") ||
                         currentnodetext == QLatin1String("DRAWINGF");
    // Stepping to page 3 of DRAWING shows the lower strip. Page 1 shows none, even when reached by
    // the last button in a list of one page.
    pageview->arrow = stepped && drawing && engine_.store.currentpage != 1 ? PageStripView::strip::lower
                                                                           : PageStripView::strip::none;
    pageview->update();
}

void TbyougaForm2::wheelEvent(QWheelEvent* e) {
    // The wheel moves neither the grid nor the pages.
    e->accept();
    // Turning the wheel sends many events; after one is logged, the following 300 ms are left out
    // of the log. The timer restarts only with a logged event, so steady turning is still logged
    // at intervals.
    if (wheelFreeze_.isValid() && wheelFreeze_.elapsed() < 300) return;
    wheelFreeze_.start();
    append_log(e->angleDelta().y() < 0 ? QStringLiteral("FormMouseWheelDownnnnn") : QStringLiteral("FormMouseWheeluppppp"));
}

// Keeps both boxes at 1 or more, so change_retu_gyousuu gets usable numbers. An entry of -5
// becomes 1, set with the signals blocked so that the correction does not call this method again.
void TbyougaForm2::spinChanged(QSpinBox* box) {
    if (box->value() > 0) return;
    {
        const QSignalBlocker block(box);
        box->setValue(1);
    }
    show_timed_notice(QStringLiteral("0以下は受け付けません。"), 1000);
}

void TbyougaForm2::change_retu_gyousuu() {
    const int rows = gyousuuSpinEdit2->value(), cols = retusuuSpinEdit2->value();
    // 10 × 10 is accepted and 12 × 9 = 108 is refused. A refusal leaves the grid, the paging and
    // the settings as they were.
    if (qint64(rows) * cols > 100) {
        t4::program_dialogs().information(QStringLiteral("写真の数（行×列）は100までです。"));
        return;
    }
    image1->grid.rows = paging.rows = rows;
    image1->grid.cols = paging.cols = cols;
    // showTimerTimer reads these two keys at the next showing, so the chosen grid is kept.
    write_setting(QStringLiteral("mkousyu"), QStringLiteral("retusuu"), QString::number(cols));
    write_setting(QStringLiteral("mkousyu"), QStringLiteral("gyousuu"), QString::number(rows));
    prepare_image_kousyu();
    moveTo(0);
    paging.current = shown().empty() ? 0 : 1;
    show_selected_syasindata();
}

// A slot past the end of the list has no photo, so a press there keeps the current one.
void TbyougaForm2::slotPressed(int k) {
    const int n = paging.photo_in_slot(k);
    if (n >= 1 && n <= int(shown().size())) {
        paging.current = n;
        show_selected_syasindata();
    }
}

void TbyougaForm2::slotDoubleClicked(int k) {
    const int n = paging.photo_in_slot(k);
    if (n < 1 || n > int(shown().size())) return;
    const QString name = shown()[size_t(n - 1)].syasinfilemei;
    QString path;
    if (!getfullpicdrafilemei(d_, name, path)) {
        t4::program_dialogs().information(QStringLiteral("error #333e-4 filename=") + name);
        return;
    }
    // The detail window is opened through a function that may be unset; a double click then has no
    // further effect.
    if (show_photo_detail) show_photo_detail(path);
}

// Common start of all data pages: empties the store and leaves photo mode. Clearing the flag also
// makes the next showPhotos set its controls up again. The page numbers stay 0 until the caller
// has built its pages.
void TbyougaForm2::showNonPhotoCommon() {
    image1->pictures.clear();
    sb->hide();
    rightStack_->setCurrentWidget(pageview);
    engine_.store.clearbyougayouso();
    change_flagphoto_false();
    engine_.store.kakudaiflag = 0;
    pageview->originymm = 0;
    pageview->arrow = PageStripView::strip::none;
    engine_.store.currentpage = 0;
    engine_.store.pagecount = 0;
}

void TbyougaForm2::show_index_c_data() {
    showNonPhotoCommon();
    prepare_index_c(engine_, d_.programfolder, d_.xmlindexcfunc, d_.telecomindex());
    engine_.store.currentpage = engine_.store.pagecount = 1;
    // There is a single page, so the move buttons have nothing to do; showPhotos brings them back.
    // The strip set below leads to the lower part of the page.
    btnPanel->hide();
    pageview->arrow = PageStripView::strip::lower;
    pageview->update();
}

// Works like show_index_c_data, with the page built from the other index.
void TbyougaForm2::show_index_d_data() {
    showNonPhotoCommon();
    prepare_index_d(engine_, d_.programfolder, d_.xmlindexdfunc);
    engine_.store.currentpage = engine_.store.pagecount = 1;
    btnPanel->hide();
    pageview->arrow = PageStripView::strip::lower;
    pageview->update();
}

void TbyougaForm2::kensakuButtonClick() {
    // Cleared for the way back: TVMouseDown below would otherwise skip a level 1 node that was on
    // show before the search.
    currentnodetext.clear();
    if (kensakuButton->text() == QStringLiteral("検索終了")) {
        kensakuButton->setText(QStringLiteral("検索開始"));
        leftStack_->setCurrentWidget(TV);
        TVMouseDown();
        return;
    }
    kensakuButton->setText(QStringLiteral("検索終了"));
    leftStack_->setCurrentWidget(kensakuPanel);
    kensakumojiEdit->clear();
    kensakuExact->setChecked(true);
    ListBox1->clear();
    // The places come from the whole photo list, so the choice does not depend on what the tree
    // had selected.
    ListBox1->addItems(shooting_places(d_.xmlphotofunc.xmlsdata));
    d_.xmlphotofunc.memory_clear2();
    // The search starts with the selected list instead of the whole one, so the grid does not show
    // all photos before something has been searched for.
    flag_wholephotolist = false;
    showPhotos(true);
    paging.current = 0;
    show_selected_syasindata();
}

void TbyougaForm2::kensakujikkouButtonClick() {
    d_.xmlphotofunc.memory_clear2();
    if (kensakumojiEdit->text().isEmpty()) return;
    d_.xmlphotofunc.xmlsdata2 =
        search_photos(kensakumojiEdit->text(), kensakuExact->isChecked(), d_.xmlphotofunc.xmlsdata);
    flag_wholephotolist = false;
    showPhotos(true);
}

// Shows the photos taken at the chosen place, again picked from the whole list. Without a current
// entry the grid stays as it is.
void TbyougaForm2::ListBox1Click() {
    QListWidgetItem* it = ListBox1->currentItem();
    if (!it) return;
    d_.xmlphotofunc.xmlsdata2 = photos_at_place(it->text(), d_.xmlphotofunc.xmlsdata);
    flag_wholephotolist = false;
    showPhotos(true);
}

void TbyougaForm2::databtnClick() {
    // Other items can mean another number of lines under each photo, so the grid and tree are
    // built again. This returns to the tree's first selection.
    if (show_comenthenkouDlg(2, this) && TV->currentItem()) show_kousyukensaku2();
}

// The explanation appears while the setting is 要, which is also the default. Once its dialog
// returns true the setting becomes 否 and later prints go straight to the menu. The menu follows
// whatever the dialog returned.
void TbyougaForm2::printButtonClick() {
    if (read_setting(QStringLiteral("環境"), QStringLiteral("印刷要領説明"), QStringLiteral("要")) ==
        QStringLiteral("要")) {
        if (show_kotowari3Dlg(this))
            write_setting(QStringLiteral("環境"), QStringLiteral("印刷要領説明"), QStringLiteral("否"));
    }
    if (select_xmlmenu) select_xmlmenu();
}

void TbyougaForm2::help2PanelClick() {
    const int mode = browsemode ? browsemode() : 2;
    // Mode 3 opens topic 14, mode 4 topic 15 and any other mode topic 13. Without a browsemode
    // function mode 2 is assumed, which also leads to 13.
    const int topic = mode == 3 ? 14 : mode == 4 ? 15 : 13;
    open_viewer_help(topic, 550, 650, d_.programfolder);
}

}  // namespace viewer
