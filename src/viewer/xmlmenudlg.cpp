/*
 * Lets the user pick a menu item beside a rendered sample page, and then builds the pages of the
 * item picked. The dialog fills its list on show, reselects the remembered item a moment later and
 * redraws the sample whenever the current row changes; the next button writes the item's text into
 * the caller's string. run_xml_menu_item takes the item from engine.settings.printformatname,
 * which therefore has to be set before the call, and tries the kinds of item in turn until one
 * matches. Its result tells the caller whether pages are shown, the menu is needed again, or both.
 * The two halves share the stored menu name, which a finished item writes and the dialog reads
 * back.
 */
#include "viewer/xmlmenudlg.h"

#include "platformui/screenfit.h"

#include "common/userdialogs.h"
#include "editor/previewfit.h"
#include "pageengine/gazou.h"
#include "pageengine/painter.h"
#include "pageengine/pagetext.h"
#include "platform/delphi.h"
#include "platform/errorchain.h"
#include "viewer/pictures.h"
#include "viewer/supportdlg.h"
#include "viewer/thumbnaildlg.h"
#include "viewer/viewersettings.h"
#include "views/indexview.h"
#include "views/kindpages.h"
#include "views/photopages.h"
#include "views/templatepage.h"
#include "views/thumbpages.h"
#include "views/viewmenu.h"
#include "views/xmlframe.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <algorithm>

namespace viewer {

namespace {

const QString kEnv = QStringLiteral("環境");
const QString kMenuNameKey = QStringLiteral("xmlmenuname");

// Multiplies in double before dividing, so the product cannot overflow an int and the result is
// rounded instead of cut off.
int scaled(int v, int num, int den) { return int(plat::delphi::round(double(v) * num / den)); }

}  // namespace

// Fits the largest 4:3 area into the screen and takes 997/1024 of its width and 701/768 of its
// height. A 1920x1080 screen gives the area 1440x1080 and the size 1402x986. On a portrait screen
// of 1080x1920 the width is the limit: the area is 1080x810 and the size 1052x739.
QSize xmlmenu_size(int screenwidth, int screenheight) {
    using plat::delphi::round;
    const int w = int(round(screenheight / 0.75));
    int width = screenwidth, height = int(round(screenwidth * 0.75));
    if (w < screenwidth) {
        width = w;
        height = screenheight;
    }
    return QSize(scaled(width, 997, 1024), scaled(height, 701, 768));
}

Txmlmemuselectdlg::Txmlmemuselectdlg(deliverystate& d, QString& printformatname, QWidget* parent)
    : QDialog(parent), d_(d), printformatname_(printformatname) {
    setObjectName(QStringLiteral("xmlmemuselectdlg"));
    setWindowTitle(QStringLiteral("メニュー選択（第２）"));
    Label1 = new QLabel(QStringLiteral("表示・印刷するメニューを選んで【次へ】を押して下さい。"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    Label3 = new QLabel(QStringLiteral("選択したメニューの見本"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    image1 = new QLabel(this);
    image1->setObjectName(QStringLiteral("image1"));
    image1->setAlignment(Qt::AlignCenter);
    image1->setFrameShape(QFrame::Box);
    nextButton = new QPushButton(QStringLiteral("次      へ"), this);
    nextButton->setObjectName(QStringLiteral("nextButton"));
    nextButton->setAutoDefault(false);
    dai1Button = new QPushButton(QStringLiteral("戻る"), this);
    dai1Button->setObjectName(QStringLiteral("dai1Button"));
    // Enter therefore goes back by default. The next button gives up autoDefault so that it does
    // not take over this role when it gets the focus.
    dai1Button->setDefault(true);
    Panel1 = new QPushButton(QStringLiteral("ヘルプ"), this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setAutoDefault(false);
    Panel1->setFocusPolicy(Qt::NoFocus);
    showTimer = new QTimer(this);
    showTimer->setSingleShot(true);
    showTimer->setInterval(300);

    // The sample is drawn through an engine of the dialog's own, so picking items leaves the pages
    // of the main engine alone.
    preview.settings.buildmode = 0;
    preview.store.flag_alllayers = true;

    connect(showTimer, &QTimer::timeout, this, &Txmlmemuselectdlg::showTimerTimer);
    // Row changes rather than clicks are followed, so moving through the list with the arrow keys
    // updates the sample too.
    connect(ListBox1, &QListWidget::currentRowChanged, this, [this] { ListBox1Click(); });
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, [this] { nextButtonClick(); });
    connect(nextButton, &QPushButton::clicked, this, &Txmlmemuselectdlg::nextButtonClick);
    // A result code of its own keeps going back distinct from accept() and from closing the box.
    connect(dai1Button, &QPushButton::clicked, this, [this] { done(kBack); });
    connect(Panel1, &QPushButton::clicked, this, [this] { open_viewer_help(30, 550, 350, d_.programfolder); });

    // FormCreate: sized after the screen, then placed at its left edge, vertically centred.
    const QRect screen = plat::work_area();
    // The frame (title bar and borders) lies inside the screen too.
    const QMargins m = plat::frame_margins(this);
    // The work area less the frame is the upper limit, and 1x1 the lower one in case the frame
    // leaves nothing.
    const QSize size = xmlmenu_size(screen.width(), screen.height())
                           .boundedTo(screen.size().shrunkBy(m))
                           .expandedTo(QSize(1, 1));
    const int frameHeight = size.height() + m.top() + m.bottom();
    // setGeometry places the area inside the frame, so the left and top margins are added to the
    // position. With a work area 1080 high starting at 0, margins of 30 and 8 and a height of 986,
    // the framed height is 1024, the frame starts at 28 and the contents at 58.
    setGeometry(QRect(QPoint(screen.left() + m.left(), screen.top() + (screen.height() - frameHeight) / 2 + m.top()), size));
}

// Derives the image from a 997x701 layout and hangs everything else on it. At exactly that size
// the image is 641x601 at (320, 32), the list is 296 wide, and each of the three buttons is 93
// wide with gaps of 8. The list height gives up the button height plus 12, so the buttons end
// level with the bottom of the image.
void Txmlmemuselectdlg::placeControls() {
    const int w = width(), h = height();
    const QRect img(scaled(w, 320, 997), scaled(h, 32, 701), scaled(w, 641, 997), scaled(h, 601, 701));
    image1->setGeometry(img);
    const int labelH = std::max(Label3->sizeHint().height(), 16);
    Label3->setGeometry(img.left(), std::max(2, img.top() - labelH - 4), img.width(), labelH);
    const int listW = img.left() - 24;
    Label1->setGeometry(12, std::max(2, img.top() - labelH - 4), listW, labelH);
    const int buttonH = std::max(nextButton->sizeHint().height(), 28);
    const int listH = img.height() - buttonH - 12;
    ListBox1->setGeometry(12, img.top(), listW, listH);
    const int by = img.top() + listH + 12;
    const int bw = (listW - 16) / 3;
    nextButton->setGeometry(12, by, bw, buttonH);
    dai1Button->setGeometry(12 + bw + 8, by, bw, buttonH);
    Panel1->setGeometry(12 + 2 * (bw + 8), by, bw, buttonH);
}

void Txmlmemuselectdlg::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    placeControls();
}

void Txmlmemuselectdlg::make_menu() {
    // The qualifier is needed because the member function of the same name hides the free one.
    const QStringList items = viewer::make_menu(d_, d_.telecomindex(), list_user_templates(d_.programfolder, d_.usertemplatefolder));
    // Clearing and filling could change the current row; with the signals blocked no sample is
    // rendered for a half-built list.
    const QSignalBlocker block(ListBox1);
    ListBox1->clear();
    ListBox1->addItems(items);
}

// The list has to be filled before the timer starts, because its handler searches the rows. It is
// rebuilt at each show event, which also drops the selection until the handler restores it.
void Txmlmemuselectdlg::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    placeControls();
    make_menu();
    showTimer->start();
}

void Txmlmemuselectdlg::showTimerTimer() {
    showTimer->stop();
    QStringList items;
    for (int i = 0; i < ListBox1->count(); ++i) items << ListBox1->item(i)->text();
    const int row = first_menu_row(items, read_setting(kEnv, kMenuNameKey, QString()));
    // With no row to select, the list stays without a selection and the image as it was.
    if (row < 0) return;
    // Blocking the signal and calling ListBox1Click by hand renders the sample exactly once, even
    // when the row was already the current one and no change would be signalled.
    const QSignalBlocker block(ListBox1);
    ListBox1->setCurrentRow(row);
    ListBox1->scrollToItem(ListBox1->item(row), QAbstractItemView::PositionAtCenter);
    ListBox1Click();
}

// Renders the sample for the current row. A failed load and an exception end the same way, with
// shown still false and a blank white image, so the sample of the previous item never stays beside
// the new selection.
void Txmlmemuselectdlg::ListBox1Click() {
    QListWidgetItem* it = ListBox1->currentItem();
    if (!it) return;
    const QString item = it->text();
    // contentsRect leaves out the box frame, so the page is fitted to the area that is really
    // visible.
    const QSize size = image1->contentsRect().size();
    bool shown = false;
    try {
        preview.settings.printformatname = item;
        shown = load_preview_page(preview, d_.programfolder, item, d_.flag_indexd, d_.usertemplatefolder);
    } catch (const std::exception& e) {
        t4::program_dialogs().information(plat::failureText(e));
    }
    if (!shown || size.isEmpty()) {
        previewImage = QImage(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
        previewImage.fill(Qt::white);
    } else {
        // The view has to be fitted before rendering, as the paper size is known only after the
        // page has loaded and the image is drawn from that view.
        ed::fit_preview(preview.view, preview.store.paperwidthmm, preview.store.paperheightmm, size.width(),
                        size.height());
        previewImage = pe::render_page_image(preview, pe::standard_render_hooks(viewer_picture));
    }
    image1->setPixmap(QPixmap::fromImage(previewImage));
}

void Txmlmemuselectdlg::nextButtonClick() {
    if (QListWidgetItem* it = ListBox1->currentItem()) {
        // The text is passed on with its leading blanks, because run_xml_menu_item compares whole
        // items such as "  INDEX_D.XML". Without a selection the caller's string keeps its former
        // value, yet the dialog is still accepted.
        printformatname_ = it->text();
        append_log(QStringLiteral("xmlmemuselectdlg.nextButtonClickkkkk"));
    }
    accept();
}

// Drops the sample's page elements and both copies of the image before the base class finishes the
// close.
void Txmlmemuselectdlg::closeEvent(QCloseEvent* e) {
    preview.store.clearbyougayouso();
    previewImage = QImage();
    image1->clear();
    QDialog::closeEvent(e);
}

void Txmlmemuselectdlg::keyPressEvent(QKeyEvent* e) {
    // Escape would end the program through the close result; only the close box does that.
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

namespace {

bool photosExist(const deliverystate& d) { return d.xmlphotofunc.xmlsdatasuu() > 0; }

// Stores the item as the one to reselect; a value that cannot be stored does not stop the view.
void storeMenuName(const QString& item) {
    try {
        // The stored form is what trim_menu_text returns, not the item itself, so first_menu_row
        // has to find the row from that form.
        write_setting(kEnv, kMenuNameKey, trim_menu_text(item));
    } catch (const std::exception& e) {
        t4::program_dialogs().information(plat::failureText(e));
    }
}

// The common tail of every built item: the remembered name, the page of the clicked photo, the
// detail state cleared.
void finishPages(deliverystate& d, pe::Engine& engine, const QString& item) {
    storeMenuName(item);
    pe::PageStore& st = engine.store;
    // Page 0 stands for "no page found": if there is no target, or the search gives 0, page 1 is
    // taken below. A target file that no longer exists is reported but still searched for, since
    // the pages may name it. The detail state is cleared last, after its target has been used.
    st.currentpage = 0;
    const QString target = d.detail.targetfilename;
    if (!target.isEmpty()) {
        if (!QFileInfo::exists(target)) t4::program_dialogs().information(QStringLiteral("error #7743"));
        st.currentpage = page_showing_file(st, target);
    }
    if (st.currentpage == 0) st.currentpage = 1;
    d.detail.clear();
}

}  // namespace

// An item that ends in again returns before its name is stored, so the next menu reselects the
// last item that did finish. The template branch comes last because it accepts any name that has a
// file, after the built-in items have been ruled out.
menurun run_xml_menu_item(deliverystate& d, pe::Engine& engine, QWidget* parent) {
    const QString item = engine.settings.printformatname;
    const QString name = trim_menu_text(item);
    pe::PageStore& st = engine.store;

    if (item == QStringLiteral("  INDEX_D.XML") || item == QStringLiteral("  INDEX_ED.XML") ||
        item == QStringLiteral("  INDEX_C.XML") || item == QStringLiteral("  INDEX_EC.XML")) {
        // The index is built in two passes: the store is emptied, prepare_index_d or
        // prepare_index_c returns the page as text, and the single page is then made from that
        // text. This branch does not use finishPages, so the detail state is left untouched.
        st.clearbyougayouso();
        const QString pagestring = item == QStringLiteral("  INDEX_D.XML") || item == QStringLiteral("  INDEX_ED.XML")
                                       ? prepare_index_d(engine, d.programfolder, d.xmlindexdfunc)
                                       : prepare_index_c(engine, d.programfolder, d.xmlindexcfunc, d.telecomindex());
        // The page shown is the one its own page text describes.
        st.clearbyougayouso();
        st.currentpage = st.pagecount = 1;
        st.prepare_1_page(1);
        if (!pe::make_byougagamen_from_string(engine, false, pagestring))
            t4::program_dialogs().information(QStringLiteral("error #9943"));
        storeMenuName(item);
        return menurun::shown;
    }

    if (const std::optional<viewkind> kind = view_kind_of_menu_item(item)) {
        viewrequest request;
        request.labeltexts = read_setting(QStringLiteral("ラベル作成"),
                                          d.flag_indexd ? QStringLiteral("業務") : QStringLiteral("工事"), QString());
        // Cleared before the build so that a photo clicked earlier does not steer finishPages to
        // its page.
        d.detail.targetfilename.clear();
        if (!build_view_pages(d, engine, *kind, request)) {
            // The file-link list refused after its box: the page window shows the pages it had.
            if (*kind != viewkind::filelinklist) return menurun::again;
            // finishPages will choose page 1 at least, so the count must not stay at 0.
            if (st.pagecount < 1) st.pagecount = 1;
        }
        finishPages(d, engine, item);
        // This has to follow finishPages, which decides the current page. A page already prepared
        // is left as it is.
        if (!st.prepared(st.currentpage)) st.prepare_1_page(st.currentpage);
        return menurun::shown;
    }

    if (const auto layout = photo_layout_of_menu_item(item)) {
        // The clicked photo's target is kept here, so finishPages can open the page showing it. An
        // incomplete layout is still shown, and the result then asks for the menu afterwards.
        const bool complete = prepare_photo_layout(d, engine, layout->first, layout->second);
        finishPages(d, engine, item);
        return complete ? menurun::shown : menurun::shownThenMenu;
    }

    if (item == QString::fromUtf16(kMenuPhotoThumbnail)) {
        if (!photosExist(d)) {
            t4::program_dialogs().information(kNoPhotoForMenu);
            return menurun::again;
        }
        bool missing = false;
        // A false return ends the item with nothing remembered; missing matters only after a true
        // one, where it turns the result into shownThenMenu.
        if (!run_photo_thumbnail_dialog(d, engine, parent, {}, &missing)) return menurun::again;
        finishPages(d, engine, item);
        return missing ? menurun::shownThenMenu : menurun::shown;
    }

    if (item == QString::fromUtf16(kMenuDrawingThumbnail)) {
        if (d.sankouzulist.isEmpty()) {
            t4::program_dialogs().information(kNoDrawingForMenu);
            return menurun::again;
        }
        bool missing = false;
        if (!run_drawing_thumbnail_dialog(d, engine, parent, {}, &missing)) return menurun::again;
        // The target names a photo, which has no place among drawing pages, so it is cleared
        // before finishPages looks for it.
        d.detail.targetfilename.clear();
        finishPages(d, engine, item);
        return missing ? menurun::shownThenMenu : menurun::shown;
    }

    // A user's thumbnail template.
    const QString path = name.isEmpty() ? QString() : view_template_path(d.programfolder, d.usertemplatefolder, name + QStringLiteral(".dvrt"));
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        t4::program_dialogs().information(kNoValidMenuItem);
        return menurun::again;
    }
    const QString file = QFileInfo(path).fileName();
    // A build stopped at a missing file keeps the pages so far: shown, then the menu again.
    QString stoppedat;
    // The file name alone decides whether photos or drawings fill the template. 写真画像 is tested
    // first, so a name containing both words is treated as a photo template.
    if (file.contains(QStringLiteral("写真画像"))) {
        if (!photosExist(d)) {
            t4::program_dialogs().information(kNoPhotoForMenu);
            return menurun::again;
        }
        // A false return has two meanings, told apart by stoppedat: empty means there is nothing
        // to show, while a file name means the build broke off there and its pages are kept.
        if (!prepare_thumbnail(d, engine, path, &stoppedat) && stoppedat.isEmpty()) return menurun::again;
    } else if (file.contains(QStringLiteral("参考図"))) {
        if (d.sankouzulist.isEmpty()) {
            t4::program_dialogs().information(kNoDrawingForMenu);
            return menurun::again;
        }
        if (!prepare_thumbnail2(d, engine, path, &stoppedat) && stoppedat.isEmpty()) return menurun::again;
        d.detail.targetfilename.clear();
    } else {
        // A file named like a heading: nothing is built from it, and the pages in the store are
        // shown as they are.
        t4::program_dialogs().information(QStringLiteral("error #7734"));
        if (st.pagecount < 1) st.pagecount = 1;
    }
    finishPages(d, engine, item);
    if (!st.prepared(st.currentpage)) st.prepare_1_page(st.currentpage);
    return stoppedat.isEmpty() ? menurun::shown : menurun::shownThenMenu;
}

}  // namespace viewer
