/*
 * Shows the photos or reference drawings of a folder as pages of captioned thumbnails, from which
 * files are zoomed, dragged out or pasted into the album all at once. Opening a folder fills the
 * file list, then showimages puts one page into the cells and changemojicolorstyle marks the files
 * already in use; page turns repeat those two steps. The cells must first be built by
 * createimages2sub, because the grid size it stores decides which file belongs to which cell. A
 * press on a cell reaches cellMouseDown through the event filter, and the drag state and the one
 * global movingForm carry it on from there. The folder dialog, the paste options and a wrapping
 * row layout serve the same window.
 */
#include "photoin/sourceform.h"

#include "commonui/filenamelabel.h"
#include "commonui/foldermodel.h"
#include "commonui/foldertree.h"

#include "common/fileutil.h"
#include "common/mainsettings.h"
#include "common/oneatatime.h"
#include "commonui/messages.h"
#include "common/paths.h"
#include "common/settings.h"
#include "common/textutil.h"
#include "ledger/shootingdate.h"
#include "ledger/ledgerservices.h"
#include "ledger/ledgerstate.h"
#include "ledger/linkedfiles.h"
#include "ledger/photofiles.h"
#include "ledger/work.h"
#include "photoin/damagedphotos.h"
#include "photoin/movingform.h"
#include "photoin/pasting.h"
#include "photoin/photoinhost.h"
#include "photoin/photolist.h"
#include "photoin/thumbload.h"
#include "photoin/thumbprintform.h"
#include "platform/delphi.h"
#include "platform/errorchain.h"
#include "platform/reducedcopy.h"
#include "platformui/screenfit.h"

#include <QButtonGroup>
#include <QCursor>
#include <QDir>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace t4 {

// The result is never a null image: when blank.jpg cannot be read, a white 120 × 90 picture stands
// in and *missing is set, so the caller can still tell the user. missing may be null.
QImage blank_picture(bool* missing) {
    QImage img(exefolder + QStringLiteral("/blank.jpg"));
    if (missing) *missing = img.isNull();
    if (img.isNull()) {
        img = QImage(120, 90, QImage::Format_RGB32);
        img.fill(Qt::white);
    }
    return img;
}

// ---------------------------------------------------------------- wrapping rows

WrapLayout::WrapLayout(QWidget* parent, int spacing) : QLayout(parent) { setSpacing(spacing); }

// A QLayout owns its items but not their widgets, so the items are taken out and deleted here
// while the widgets stay with their parent.
WrapLayout::~WrapLayout() {
    while (QLayoutItem* item = takeAt(0)) delete item;
}

void WrapLayout::addItem(QLayoutItem* item) { items_.append(item); }
int WrapLayout::count() const { return int(items_.size()); }
// Qt walks a layout by raising the index until it gets null, so an index out of range has to give
// null here and in takeAt.
QLayoutItem* WrapLayout::itemAt(int index) const { return index >= 0 && index < items_.size() ? items_[index] : nullptr; }
// Hands the item over to the caller, who must then delete it, as the destructor does.
QLayoutItem* WrapLayout::takeAt(int index) {
    return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}
Qt::Orientations WrapLayout::expandingDirections() const { return {}; }
bool WrapLayout::hasHeightForWidth() const { return true; }
// Runs the same placing as setGeometry but without moving anything, so the height asked for and
// the rows drawn cannot differ.
int WrapLayout::heightForWidth(int width) const { return arrange(QRect(0, 0, width, 0), false); }

// The size of the largest single item plus margins, because in the narrowest case every item
// stands on a row of its own. The height covers one row only; the height of all rows comes from
// heightForWidth.
QSize WrapLayout::minimumSize() const {
    QSize size;
    for (const QLayoutItem* item : items_)
        if (!item->isEmpty()) size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize WrapLayout::sizeHint() const {
    // One row of everything.
    int w = 0, h = 0, n = 0;
    for (const QLayoutItem* item : items_) {
        if (item->isEmpty()) continue;
        const QSize s = item->sizeHint();
        // The gap is added in front of every item but the first: widths 40, 40 and 30 with spacing
        // 5 give 120.
        w += s.width() + (n++ ? spacing() : 0);
        h = std::max(h, s.height());
    }
    const QMargins m = contentsMargins();
    return {w + m.left() + m.right(), h + m.top() + m.bottom()};
}

void WrapLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

// Places the items from left to right and starts a new row when the next one does not fit; returns
// the full height, margins included. With width 100, no margins, gap 5 and items 40, 40 and 30
// wide, the first two sit at 0 and 45, and the third would end at 120, so it goes to the next row.
// With apply false nothing moves.
int WrapLayout::arrange(const QRect& rect, bool apply) const {
    const QRect r = rect.marginsRemoved(contentsMargins());
    // spacing() may be negative in Qt when it is unset, which would make items overlap.
    const int gap = std::max(spacing(), 0);
    int x = r.x(), y = r.y(), rowHeight = 0;
    for (QLayoutItem* item : items_) {
        if (item->isEmpty()) continue;
        QSize s = item->sizeHint().expandedTo(item->minimumSize());
        // An item wider than the whole row is narrowed to it instead of running out of the panel.
        s.setWidth(std::min(s.width(), r.width()));
        // The first item of a row never wraps, otherwise an item as wide as the panel would leave
        // an empty row above it. QRect::right() is one less than the true edge, hence the + 1.
        if (x > r.x() && x + s.width() > r.right() + 1) {
            x = r.x();
            y += rowHeight + gap;
            rowHeight = 0;
        }
        if (apply) item->setGeometry(QRect(QPoint(x, y), s));
        x += s.width() + gap;
        rowHeight = std::max(rowHeight, s.height());
    }
    // y already contains the top margin, since r starts below it, so only the bottom margin is
    // added.
    return y + rowHeight - rect.y() + contentsMargins().bottom();
}

// Makes one layout item out of several widgets so that WrapLayout cannot break a row between them.
// The widgets become children of the group, which also gives labels created without a parent their
// owner. None of them may be null.
QWidget* keep_together(QWidget* parent, std::initializer_list<QWidget*> widgets) {
    auto* group = new QWidget(parent);
    auto* h = new QHBoxLayout(group);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(2);
    for (QWidget* w : widgets) {
        w->setParent(group);
        h->addWidget(w);
    }
    group->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return group;
}

// Takes the width from the present text, font and style, so it has to be called after these are
// set; the width is fixed and does not follow a later change of the text.
void fit_button_to_text(QAbstractButton* b) {
    const int pad = b->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, b) + 2 * b->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, b);
    b->setFixedWidth(b->fontMetrics().horizontalAdvance(b->text()) + pad + 4);
}

// ---------------------------------------------------------------- folder dialog

Tsansyou2Dlg::Tsansyou2Dlg(const PhotoinHost& host, QWidget* parent) : QDialog(parent), host_(host) {
    setWindowTitle(QStringLiteral("写真が保存されている場所指定"));
    resize(640, 480);
    ShellTreeView1 = new QTreeView(this);
    model_ = show_folders_in(ShellTreeView1);
    ShellTreeView1->setHeaderHidden(true);
    FileListBox1 = new QListWidget(this);
    Edit1 = new QLineEdit(this);
    // The path is for display only; the folder is chosen in the tree.
    Edit1->setEnabled(false);
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    CancelBtn = new QPushButton(QStringLiteral("キャンセル"), this);
    auto* lists = new QHBoxLayout;
    lists->addWidget(ShellTreeView1, 3);
    lists->addWidget(FileListBox1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    auto* v = new QVBoxLayout(this);
    v->addLayout(lists);
    v->addWidget(Edit1);
    v->addLayout(buttons);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    // Setting a model on a Qt view gives it a new selection model, so this connection has to come
    // after the tree has its model.
    connect(ShellTreeView1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& i) { folderChanged(model_->filePath(i)); });
    connect(FileListBox1, &QListWidget::itemClicked, this, [this] {
        host_.info(QStringLiteral("この画面は写真や図面が保存されている場所を指定することだけを\r"
                                  "目的とした画面ですので、ここをクリックしても意味がありません。"));
    });
}

// An empty or vanished folder only clears foldernamee; showTimerTimer then picks the default
// folder once the dialog is up.
void Tsansyou2Dlg::setStartFolder(const QString& folder) {
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        foldernamee.clear();
        return;
    }
    select_folder_in_tree(ShellTreeView1, model_, folder);
    // Called directly as well, so that the path, the edit field and the file list are right even
    // if the tree reports no change, for example when the folder was already current.
    folderChanged(folder);
}

void Tsansyou2Dlg::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!shown_) {
        shown_ = true;
        // A timer of 0 ms runs only when control is back in the event loop, after this show event
        // is done. shown_ keeps it to the first showing, so a later show does not reset the folder
        // or move the window.
        QTimer::singleShot(0, this, &Tsansyou2Dlg::showTimerTimer);
    }
}

// Selects the start folder again now that the tree is on screen, then settles the guide window.
// myfnoo must be set before the dialog is shown, as it decides whether guide 12 is opened.
void Tsansyou2Dlg::showTimerTimer() {
    if (!foldernamee.isEmpty() && QFileInfo(foldernamee).isDir()) {
        setStartFolder(foldernamee);
    } else {
        // No folder yet: the tree starts at the user's pictures (or home) folder.
        foldernamee.clear();
        select_folder_in_tree(ShellTreeView1, model_, default_picker_folder());
    }
    const PhotoinHost& h = host_;
    const bool visible = h.zis_guideform_visible && h.zis_guideform_visible();
    bool besideGuide = false;
    if (visible) {
        // An open guide at step 80 or 87 goes on to 95 or 88 and stays beside the dialog; a guide
        // at any other step is closed.
        const int no = h.zguideno ? h.zguideno() : 0;
        if (no == 80 || no == 87) {
            h.guide(no == 80 ? 95 : 88);
            besideGuide = true;
        } else {
            host_.guideClose(44);
        }
    } else if (myfnoo == 1) {
        h.guide(12);
        // Asked again after the call, because the guide may not have opened; without it the dialog
        // keeps its place.
        besideGuide = h.zis_guideform_visible && h.zis_guideform_visible();
    }
    QWidget* guide = h.guideWindow ? h.guideWindow() : nullptr;
    if (!besideGuide || !guide) return;
    const int sw = plat::screen_geometry().width();
    // Dialog and guide are centred across the screen as one block. On a screen 1920 wide, a dialog
    // of 660 and a guide of 400 give left = (1920 - 1060) / 2 = 430, and the guide goes to 1090.
    // Frame widths are used so that the borders do not overlap.
    const int left = (sw - frameGeometry().width() - guide->frameGeometry().width()) / 2;
    move(left, y());
    guide->move(left + frameGeometry().width(), guide->y());
}

// Accept, reject and the close box of a QDialog all end in done, so the guide is closed whichever
// way the dialog is left.
void Tsansyou2Dlg::done(int r) {
    host_.guideClose(45);
    QDialog::done(r);
}

void Tsansyou2Dlg::folderChanged(const QString& path) {
    foldernamee = remove_lastbackslash(path);
    // A path that is nothing but a separator would become empty, and an empty foldernamee means
    // that no folder is chosen, so the path is then kept as it was.
    if (foldernamee.isEmpty()) foldernamee = path;
    Edit1->setText(foldernamee);
    FileListBox1->clear();
    if (QFileInfo(foldernamee).isDir())
        FileListBox1->addItems(QDir(foldernamee).entryList(QDir::Files, QDir::Name));
}

// ---------------------------------------------------------------- paste-all options

TallpasteDlg::TallpasteDlg(const PhotoinHost& host, QWidget* parent) : QDialog(parent), host_(host) {
    setWindowTitle(QStringLiteral("＜写真一覧＞サブ画面内の写真を＜写真データ入力＞サブ画面に全て貼り付け"));
    auto* g1 = new QGroupBox(QStringLiteral("貼り付けの仕方"), this);
    RadioButton1 = new QRadioButton(QStringLiteral("今の＜写真データ入力＞サブ画面の最後に全ての写真を貼り付け"), g1);
    RadioButton2 = new QRadioButton(QStringLiteral("＜写真データ入力＞サブ画面を空にしてから全ての写真を貼り付け"), g1);
    // Appending is preset, so pressing OK at once never empties the album.
    RadioButton1->setChecked(true);
    auto* l1 = new QVBoxLayout(g1);
    l1->addWidget(RadioButton1);
    l1->addWidget(RadioButton2);
    // Both groups number their buttons alike: 0 enters the value automatically, 1 does not.
    // OKBtnClick and allpasteButtonClick test these ids, so the order of the two captions matters.
    auto makeGroup = [this](const QString& caption, QButtonGroup*& group) {
        auto* box = new QGroupBox(caption, this);
        group = new QButtonGroup(box);
        auto* l = new QHBoxLayout(box);
        int id = 0;
        for (const QString& t : {QStringLiteral("自動入力する"), QStringLiteral("自動入力しない")}) {
            auto* b = new QRadioButton(t, box);
            group->addButton(b, id++);
            l->addWidget(b);
        }
        group->button(0)->setChecked(true);
        return box;
    };
    auto* g2 = makeGroup(QStringLiteral("写真ファイル日本語名の自動入力"), nihongomeirg);
    auto* g3 = makeGroup(QStringLiteral("撮影日の自動入力"), satueibirg);
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    CancelBtn = new QPushButton(QStringLiteral("キャンセル"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    auto* v = new QVBoxLayout(this);
    v->addWidget(g1);
    v->addWidget(g2);
    v->addWidget(g3);
    v->addLayout(buttons);
    // Wide enough for its long title whole in the title bar.
    setMinimumWidth(plat::width_for_title(windowTitle()));
    connect(OKBtn, &QPushButton::clicked, this, &TallpasteDlg::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

// Automatic entry of the shooting date cannot be turned off: the choice is put back and the dialog
// stays open, so an accepted dialog always has satueibirg at 0.
void TallpasteDlg::OKBtnClick() {
    if (satueibirg->checkedId() == 1) {
        host_.info(QStringLiteral("撮影日の所は 自動入力しない には変更できません。"));
        satueibirg->button(0)->setChecked(true);
        return;
    }
    accept();
}

// ---------------------------------------------------------------- the window

TsourceForm::TsourceForm(const PhotoinHost& host, int listno, QWidget* parent)
    : QWidget(parent), fnoo(listno), host_(host) {
    setWindowTitle(QStringLiteral("＜写真一覧＞サブ画面"));
    // The photo list is where guides tell the user to take photos from.
    if (fnoo == 1) setProperty(plat::kNamedBy, QStringLiteral("左の写真一覧"));
    // A child widget does not paint its own background unless this is set, so the white palette
    // below would have no effect without it.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    topPanel = new QWidget(this);
    auto tool = [this](const QString& text, const QString& hint) {
        auto* b = new QToolButton(topPanel);
        b->setText(text);
        b->setToolTip(hint);
        return b;
    };
    albumopen2btn = tool(QStringLiteral("開"), fnoo == 1 ? QStringLiteral("写真一覧表示") : QStringLiteral("参考図一覧表示"));
    priorpagebtn = tool(QStringLiteral("◀"), QStringLiteral("前頁"));
    nextpagebtn = tool(QStringLiteral("▶"), QStringLiteral("次頁"));
    allpasteButton = new QPushButton(QStringLiteral("Ａｌｌ"), topPanel);
    allpasteButton->setToolTip(QStringLiteral("全ての写真を貼り付け"));
    thumbprintSpeedButton = tool(QStringLiteral("印"), QStringLiteral("サムネール印刷"));
    pageEdit = new QLineEdit(topPanel);
    tpageEdit = new QLineEdit(topPanel);
    for (QLineEdit* e : {pageEdit, tpageEdit}) {
        e->setEnabled(false);
        e->setFixedWidth(34);
    }
    helpPanel = new QPushButton(QStringLiteral("ヘルプ"), topPanel);
    helpPanel->setFlat(true);
    fit_button_to_text(allpasteButton);
    fit_button_to_text(helpPanel);
    // The groups wrap onto further rows when the window is narrower than one row.
    auto* h = new WrapLayout(topPanel);
    h->setContentsMargins(2, 2, 2, 2);
    h->addWidget(keep_together(topPanel, {albumopen2btn, priorpagebtn, nextpagebtn}));
    h->addWidget(keep_together(topPanel, {pageEdit, new QLabel(QStringLiteral("頁")), new QLabel(QStringLiteral("/")), tpageEdit}));
    // The reference-drawing list pastes and prints nothing.
    if (fnoo == 1) {
        h->addWidget(keep_together(topPanel, {allpasteButton, thumbprintSpeedButton, helpPanel}));
    } else {
        // The two buttons exist for both kinds of list, so other methods can use the pointers
        // without testing fnoo.
        allpasteButton->hide();
        thumbprintSpeedButton->hide();
        h->addWidget(helpPanel);
    }
    layoutTopPanel();
    priorpagebtn->setEnabled(false);
    nextpagebtn->setEnabled(false);
    // The photo list offers only the files get_zumenlistsub picks, the reference-drawing list
    // those of get_zumenlistsub2.
    connect(albumopen2btn, &QToolButton::clicked, this, [this] {
        if (fnoo == 1) directopen(fnoo, true);
        else directopen2(fnoo, true);
    });
    connect(priorpagebtn, &QToolButton::clicked, this, &TsourceForm::priorpagebtnClick);
    connect(nextpagebtn, &QToolButton::clicked, this, &TsourceForm::nextpagebtnClick);
    connect(allpasteButton, &QPushButton::clicked, this, &TsourceForm::allpasteButtonClick);
    connect(thumbprintSpeedButton, &QToolButton::clicked, this, [this] { executethumbprint(host_, files(), this); });
    connect(helpPanel, &QPushButton::clicked, this, [this] {
        host_.help(fnoo == 1 ? 13 : 20);
    });
    setAcceptDrops(true);
    // The list marks the files the album uses, after every change of the photos.
    if (Work* work = host_.work) {
        connect(work, &Work::photosChanged, this, &TsourceForm::changemojicolorstyle);
        connect(work, &Work::begun, this, &TsourceForm::changemojicolorstyle);
    }
}

TsourceForm::~TsourceForm() = default;

QStringList& TsourceForm::files() { return list.sourcefilelist; }
int& TsourceForm::page() { return list.sourcecurrentpage; }

// Empties the file list and the cells but keeps the cell widgets, so a new folder can be shown
// without building the grid again. The page fields read 1 / 1 and both page buttons are off.
void TsourceForm::emptyList() {
    list.clear();
    // The cells are drawn again when the photo screens next take their layout.
    for (QLabel* cell : sourceimages) cell->clear();
    for (QLabel* caption : sourcelabels) {
        caption->clear();
        caption->setToolTip(QString());
    }
    pageEdit->setText(QString::asprintf("%3d", 1));
    tpageEdit->setText(QString::asprintf("%3d", 1));
    priorpagebtn->setEnabled(false);
    nextpagebtn->setEnabled(false);
}

// Goes by the extension alone, ignoring case. A file of any other kind, \".jpeg\" included, is
// still listed with its name, but its cell shows the blank picture and the reference-drawing list
// does not zoom it.
bool is_drawing_picture_kind(const QString& file) {
    const QString ext = QFileInfo(file).suffix().toLower();
    return ext == QLatin1String("jpg") || ext == QLatin1String("bmp") || ext == QLatin1String("tif") ||
           ext == QLatin1String("dxf");
}

// Fills alist with the sorted files of a folder and returns true; on false alist is left as it
// was, so a cancelled dialog keeps the list on show. With the dialog it asks again until a folder
// with files is chosen or the user cancels; without it the remembered folder is tried once and
// failure is silent.
bool TsourceForm::get_zumenlist(bool flagshowdialog, QStringList& alist, bool everyFile) {
    // One setting serves both kinds of list, so the folder chosen last for either is where the
    // next dialog starts.
    const QString key = QStringLiteral("写真直接読み取りフォルダ");
    QString folder = read_setting(QStringLiteral("環境"), key, QString());
    if (!folder.isEmpty() && !QFileInfo(folder).isDir()) folder.clear();
    QStringList found;
    for (;;) {
        if (flagshowdialog) {
            QString chosen;
            bool ok = false;
            const OneAtATime one(dialog_kind<Tsansyou2Dlg>());
            if (one.another()) host_.box(QStringLiteral("error #8883"));
            if (chooseFolder) {
                ok = chooseFolder(fnoo, folder, chosen);
            } else {
                Tsansyou2Dlg dlg(host_, this);
                dlg.setWindowTitle(fnoo == 1 ? QStringLiteral("写真が保存されている場所を指定してください")
                                             : QStringLiteral("参考図が保存されている場所を指定してください"));
                dlg.myfnoo = fnoo;
                dlg.setStartFolder(folder);
                ok = dlg.exec() == QDialog::Accepted;
                chosen = dlg.foldernamee;
            }
            if (!ok) return false;
            if (chosen.isEmpty() || !QFileInfo(chosen).isDir()) {
                host_.info(chosen + QStringLiteral(" のフォルダは存在しません。"));
                // folder is still the earlier one here, so the dialog opens there again and not at
                // the path that does not exist.
                continue;
            }
            // Taken over before the search, so when the folder turns out to hold no files the
            // dialog reopens at it.
            folder = chosen;
        }
        found.clear();
        if (everyFile) get_zumenlistsub2(folder, found);
        else get_zumenlistsub(fnoo, folder, found);
        if (!found.isEmpty()) break;
        if (!flagshowdialog) return false;
        host_.info(fnoo == 1 ? QStringLiteral("選択したフォルダには写真は存在しません。")
                             : QStringLiteral("選択したフォルダには参考図は存在しません。"));
    }
    // Written only once files were found in a folder the user chose; a folder without any is never
    // remembered.
    if (flagshowdialog) write_setting(QStringLiteral("環境"), key, folder);
    sort_pathlist(found);
    alist = found;
    if (host_.ledger()) host_.st().sourcecurrentfilename[fnoo - 1] = folder;
    return true;
}

void TsourceForm::directopen(int flagfnoo, bool flagshowdialog) {
    plat::guarded(13001, [&] {
        const PhotoinHost& h = host_;
        if (flagfnoo == 1) h.setphotobtn(1);
        if (get_zumenlist(flagshowdialog, files())) {
            // Must come before the colouring: showimages(true) sets the page to 1, and
            // changemojicolorstyle does nothing while the page is 0.
            showimages(true);
            changemojicolorstyle();
        }
        // Also done when the user cancelled the folder dialog.
        if (flagfnoo == 1 && h.pressNormalInput) h.pressNormalInput();
    });
}

void TsourceForm::directopen2(int flagfnoo, bool flagshowdialog) {
    plat::guarded(13001, [&] {
        const PhotoinHost& h = host_;
        if (flagfnoo == 1) h.setphotobtn(1);
        if (get_zumenlist(flagshowdialog, files(), true)) {
            showimages(true);
            changemojicolorstyle();
        }
        if (flagfnoo == 1 && h.pressNormalInput) h.pressNormalInput();
    });
}

// Builds a new grid of nx × ny empty cells for the present window size. The pictures are not
// carried over, so showimages has to follow. A window under 10 pixels wide keeps its old cells.
void TsourceForm::createimages2sub(int nx, int ny) {
    plat::guarded(13002, [&] {
        const int W = width();
        if (W < 10) return;
        // The height left for the cells depends on how many rows the tool groups take at this
        // width, so the panel is laid out first.
        layoutTopPanel();
        const int H = height() - topPanel->height();
        for (QLabel* l : sourceimages) delete l;
        for (QLabel* l : sourcelabels) delete l;
        sourceimages.clear();
        sourcelabels.clear();
        list.sourcenx = nx;
        list.sourceny = ny;
        const int points = caption_point_size(currentsettings.albummojisize);
        const QScreen* screen = QGuiApplication::primaryScreen();
        const double dpi = screen ? screen->logicalDotsPerInchY() : 96;
        // Text height in pixels: 9 points on a screen of 96 dots per inch are 9 / 72 × 96 = 12.
        const double t = points / 72.0 * dpi;
        const auto cells = layout_source_grid(W, H, topPanel->height(), nx, ny, t,
                                              caption_offset(currentsettings.albummojiiti));
        QFont f = font();
        f.setPointSize(points);
        for (size_t k = 0; k < cells.size(); ++k) {
            auto* cap = new FileNameLabel(this);
            cap->setFont(f);
            cap->setGeometry(cells[k].caption);
            auto* img = new QLabel(this);
            img->setFrameShape(QFrame::Box);
            img->setAlignment(Qt::AlignCenter);
            img->setGeometry(cells[k].image);
            img->installEventFilter(this);
            // Numbered from 1, because eventFilter reads a missing property as 0 and so knows that
            // the object is not a cell.
            img->setProperty("cellno", int(k) + 1);
            // Qt keeps a child hidden when it is added to a window already on screen, so each one
            // is shown by hand.
            cap->show();
            img->show();
            sourcelabels.push_back(cap);
            sourceimages.push_back(img);
        }
    });
}

// Fills the cells in two passes. The first chooses for each cell the picture file to read, making
// a reduced copy where needed; all are then loaded together, and the second pass puts them into
// the cells. With flagshowfirstpage it also goes to page 1 and sets the page fields and buttons;
// otherwise page() must already be right.
void TsourceForm::showimages(bool flagshowfirstpage) {
    const int nx = list.sourcenx, ny = list.sourceny;
    if (width() <= 10 || nx == 0) return;
    const int count = int(files().size());
    if (flagshowfirstpage) {
        const int pages = page_count(count, nx, ny);
        pageEdit->setText(QString::asprintf("%3d", 1));
        tpageEdit->setText(QString::asprintf("%3d", pages));
        priorpagebtn->setEnabled(false);
        nextpagebtn->setEnabled(pages > 1);
        page() = 1;
    }
    const QString teigenFolder =
        host_.ledger() ? plat::workReducedCopyFolder(host_.st().workfolder) : QString();
    // Pictures of the page: decoded on worker threads, put into the cells here in cell order.
    std::vector<QString> sources(sourceimages.size());
    QStringList toLoad;
    // Making reduced copies is the slow step: a progress window runs from the first one on.
    std::unique_ptr<TprinttyuuForm> progress;
    int filled = 0, remainingAtStart = 0;
    // The number of files on this page: 50 files in a grid of 4 × 3 leave min(12, 50 - 48) = 2 on
    // page 5. The subtraction is kept from going below 0.
    const int toFill = int(std::min<qsizetype>(sourceimages.size(),
                                               std::max<qsizetype>(0, count - (page() - 1) * qsizetype(nx) * ny)));
    for (size_t k = 0; k < sourceimages.size(); ++k) {
        const int f = file_of_cell(page(), int(k) + 1, nx, ny);
        if (f > count) {
            if (progress) progress->hide();
            continue;
        }
        const QString file = files()[f - 1];
        const QString ext = file.mid(file.lastIndexOf(QLatin1Char('.'))).toLower();
        if (!is_drawing_picture_kind(file)) {
            ++filled;
            continue;
        }
        QString pic = file;
        // A file with an EXIF thumbnail is loaded directly. Any other uses its reduced copy if
        // that is current, else one made through the host; without that host function the file
        // itself is read.
        if (!has_exif_thumbnail(file)) {
            const QString copy = plat::reducedCopyPath(teigenFolder, file);
            if (!copy.isEmpty() && plat::isCurrentReducedCopy(copy, file)) {
                pic = copy;
            } else if (host_.album_cell_image) {
                if (!progress) {
                    progress = std::make_unique<TprinttyuuForm>();
                    progress->setWindowTitle(QString(17, QChar(0x3000)) + QStringLiteral("読み込み中"));
                    // The bar covers only the files left when the first slow one is met. With 12
                    // to fill and 4 done it starts at 8; two files later 6 remain and it shows (8
                    // - 6) / 8 = 25 %.
                    remainingAtStart = toFill - filled;
                    progress->ProgressBar1->setValue(0);
                    progress->ProgressBar1->setVisible(remainingAtStart > 0);
                    progress->show();
                }
                pic = host_.cellImage(file);
            }
        }
        // Stored and queued in the same step, because the second pass takes the loaded pictures
        // one after another and matches them to the cells by order alone.
        sources[k] = pic;
        toLoad << pic;
        ++filled;
        if (progress && remainingAtStart > 0) {
            const int still = toFill - filled;
            progress->setProgress(int(plat::delphi::round(double(remainingAtStart - still) / remainingAtStart * 100)));
        }
    }
    progress.reset();
    const QSize box = sourceimages.empty() ? QSize(100, 75) : sourceimages.front()->size();
    const std::vector<QImage> loaded = load_cell_pictures(toLoad, box);
    int next = 0;
    bool blankMissing = false;
    const QImage blank = blank_picture(&blankMissing);
    // A missing blank.jpg is told once a page for the empty cells and once for the other files.
    bool emptyTold = false, otherTold = false;
    const auto tellBlank = [&](bool& told, const char* number) {
        if (!blankMissing || told) return;
        told = true;
        host_.info(QString::fromLatin1(number));
    };
    for (size_t k = 0; k < sourceimages.size(); ++k) {
        QLabel* cell = sourceimages[k];
        const int f = file_of_cell(page(), int(k) + 1, nx, ny);
        if (f > count) {
            tellBlank(emptyTold, "error #1235-2");
            // An unused cell has the blank picture stretched over its whole area, while the
            // pictures of files are fitted into the cell further down.
            cell->setPixmap(QPixmap::fromImage(blank.scaled(cell->size())));
            sourcelabels[k]->clear();
            sourcelabels[k]->setToolTip(QString());
            continue;
        }
        const QString file = files()[f - 1];
        sourcelabels[k]->setText(get_lastpathpart(file));
        sourcelabels[k]->setToolTip(sourcelabels[k]->text());
        if (sources[k].isEmpty()) tellBlank(otherTold, "error #1235-25");
        // next moves on only for cells with a source, which keeps it in step with toLoad; files of
        // other kinds get the blank picture and use up no entry.
        QImage img = sources[k].isEmpty() ? blank : loaded[next++];
        if (img.isNull()) {
            host_.box(QStringLiteral("error #6235-1"));
            continue;
        }
        cell->setPixmap(QPixmap::fromImage(
            img.scaled(fit_into_cell(img.size(), cell->size()), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
    }
}

// Captions of files the album uses become bold and cyan, the others plain and black. Both states
// are set each time, since a file can drop out of use and a caption is reused for another file
// after a page turn.
void TsourceForm::changemojicolorstyle() {
    plat::guarded(13003, [&] {
        if (width() < 10 || page() <= 0 || !host_.ledger()) return;
        const LedgerState& st = host_.st();
        for (size_t k = 0; k < sourcelabels.size(); ++k) {
            const int f = file_of_cell(page(), int(k) + 1, list.sourcenx, list.sourceny);
            if (f > files().size()) continue;
            const bool used = is_used_file(fnoo, files()[f - 1], st);
            QLabel* l = sourcelabels[k];
            QFont font = l->font();
            font.setBold(used);
            l->setFont(font);
            QPalette p = l->palette();
            p.setColor(QPalette::WindowText, used ? QColor(0, 221, 221) : QColor(Qt::black));
            l->setPalette(p);
        }
    });
}

void TsourceForm::nextpagebtnClick() {
    // The page count is kept only in the text of tpageEdit, padded to three places, hence the
    // trim.
    const int pages = strtoint_checked(tpageEdit->text().trimmed(), QStringLiteral("source#001"));
    if (page() < pages) {
        ++page();
        pageEdit->setText(QString::asprintf("%3d", page()));
        priorpagebtn->setEnabled(true);
        // Going from page 2 to 3 of 3 turns this button off, while the other one comes on because
        // there is now a page before.
        nextpagebtn->setEnabled(page() < pages);
        showimages(false);
        changemojicolorstyle();
    }
}

void TsourceForm::priorpagebtnClick() {
    strtoint_checked(tpageEdit->text().trimmed(), fnoo == 1 ? QStringLiteral("source#002") : QStringLiteral("source2 #002"));
    if (page() > 1) {
        --page();
        pageEdit->setText(QString::asprintf("%3d", page()));
        nextpagebtn->setEnabled(true);
        priorpagebtn->setEnabled(page() > 1);
        showimages(false);
        changemojicolorstyle();
    }
}

// Pastes every pastable file of the list, not just the page on show. All questions come first and
// each cancel returns before the album is emptied or pasted into.
void TsourceForm::allpasteButtonClick() {
    plat::guarded(13004, [&] {
        const LedgerServices& svc = host_.services();
        if (files().isEmpty()) {
            host_.info(QStringLiteral("アルバムの中に一枚も写真が入っていませんので今はこの機能は無効です。"));
            return;
        }
        LedgerState& st = host_.st();
        // Edits on the open page are stored before the photos are looked through.
        host_.savePage(13004);
        // The options matter only if the album already holds a photo; otherwise the dialog is
        // skipped and the defaults of AllPasteOptions apply.
        bool anyPhoto = false;
        for (int i = 1; i <= st.photos.sdatasuu && !anyPhoto; ++i)
            if (const tsdata* d = st.photos.sdata(i); d && !svc.blank(d->filename)) anyPhoto = true;
        AllPasteOptions opt;
        bool emptyFirst = false;
        if (anyPhoto) {
            for (;;) {
                const OneAtATime one(dialog_kind<TallpasteDlg>());
                if (one.another()) host_.box(QStringLiteral("error #8493"));
                TallpasteDlg dlg(host_, this);
                const int r = execAllpaste ? execAllpaste(dlg) : dlg.exec();
                if (r != QDialog::Accepted) return;
                opt.appendAtEnd = dlg.RadioButton1->isChecked();
                opt.jidouNihongo = dlg.nihongomeirg->checkedId() == 0;
                if (opt.appendAtEnd) break;
                // Emptying the album needs a second yes; a no goes round the loop and opens a new
                // dialog with its presets.
                if (host_.ask(QStringLiteral("今の＜写真データ入力＞サブ画面のデータをすべて削除した上でアルバムに保存\r"
                                             "されている写真をすべて工事写真帳に貼り付けますが本当によろしいですか？"))) {
                    emptyFirst = true;
                    break;
                }
            }
        }
        QStringList photos;
        for (const QString& f : files())
            if (is_pastable_photo(f)) photos << f;
        const DamagedPhotoAnswer damaged = ask_about_damaged_photos(host_, photos, DamagedAct::paste);
        if (damaged.choice == DamagedChoice::cancel) return;
        const QStringList kept = damaged.kept(photos);
        if (kept.isEmpty() && !damaged.damaged.isEmpty()) {
            host_.info(QStringLiteral("壊れた写真を除くと、貼り付ける写真がありません。"));
            return;
        }
        // Delayed until the question about damaged photos is answered, so that cancelling there
        // still leaves the album whole.
        if (emptyFirst) empty_album(st);
        st.mototyoufilename.clear();
        host_.clearFlagedit();
        // The first function brings each photo into the work's own folder and tells damaged about
        // the copy; the second supplies the shooting date. save_copies can therefore run only
        // after this call.
        paste_all(
            st, kept, opt,
            [&](const QString& f) { damaged.copied(f, filetorikomi(f, st.torikomifilesfolder, svc)); },
            [](const QString& f) { return plat::delphi::toDateTime(get_satueibi(f)); });
        damaged.save_copies();
        // The view returns to the first page, set before the other screens are told to redraw.
        st.photos.currentsyasinpage = 1;
        svc.trace(QStringLiteral("thumbform.thumbupdatedisplay#3"));
        host_.photosChanged(this, QStringLiteral("            syasintyouform.updatedisplay#4"));
        host_.flageditt();
        changemojicolorstyle();
        if (damaged.choice == DamagedChoice::skipDamaged)
            host_.info(QStringLiteral("壊れた写真%1枚を除いて、写真を貼り付けました。").arg(damaged.damaged.size()));
        else
            host_.info(QStringLiteral("すべての写真を貼り付けました。"));
    });
}

// Starts one of two things from a press on a cell, numbered from 1: Ctrl or the right button opens
// a large preview, any other press begins a drag. Both use the single movingForm, so one still
// open is reported and closed first.
void TsourceForm::cellMouseDown(int cell, Qt::MouseButton button, Qt::KeyboardModifiers mods) {
    plat::guarded(13005, [&] {
        const PhotoinHost& h = host_;
        h.hidePhrasePanel();
        if (page() <= 0 || cell < 1 || cell > int(sourceimages.size())) return;
        DragState& ds = drag_state();
        const int f = file_of_cell(page(), cell, list.sourcenx, list.sourceny);
        // Empty for a cell past the last file; such a cell can be dragged as the blank picture but
        // not zoomed.
        ds.movingfilename = f <= files().size() ? files()[f - 1] : QString();
        ds.flagzoomview = false;
        QLabel* view = sourceimages[cell - 1];
        const QPoint cellTop = view->mapToGlobal(QPoint(0, 0));
        // The reference-drawing list zooms its pictures only; any other press of it drags.
        const bool knownKind = fnoo == 1 || is_drawing_picture_kind(ds.movingfilename);
        if (((mods & Qt::ControlModifier) || button == Qt::RightButton) && knownKind) {
            if (is_blank_picture(ds.movingfilename)) return;
            host_.savePage(13005);
            QString resolved;
            // With a ledger the name is resolved as a stored photo name; without one it is taken
            // as a plain path that has to exist.
            const bool found = host_.ledger()
                                   ? get_gazoufilename(ds.movingfilename, resolved, host_.st(), host_.services())
                                   : (resolved = ds.movingfilename, QFileInfo::exists(resolved));
            if (!found) {
                host_.box((fnoo == 1 ? QStringLiteral("error #13221 ") : QStringLiteral("error #1381 ")) + ds.movingfilename);
                return;
            }
            ds.flagzoomview = true;
            if (movingForm) {
                host_.box(QStringLiteral("error #41554"));
                close_movingform();
            }
            movingForm = new TmovingForm(host_);
            // A zoom width of 0 or less in the settings means 600, and the height keeps 89 : 119,
            // so 600 gives 449.
            const int w = currentsettings.kakudaihyouji > 0 ? currentsettings.kakudaihyouji : 600;
            const int hgt = int(plat::delphi::round(w * 89.0 / 119.0));
            const int sh = plat::screen_geometry().height();
            int top = cellTop.y() + view->height() / 2 - hgt / 2 + 50;
            // Keeps the preview 50 below the top and 20 above the bottom of the screen: with a
            // height of 449 on a screen of 1080, top lies between 50 and 611. The bottom limit is
            // applied last and wins when the two conflict.
            top = std::min(std::max(top, 50), sh - hgt - 20);
            movingForm->setGeometry(10, top, w, hgt);
            movingForm->filenamee = resolved;
            movingForm->show();
            return;
        }
        if (movingForm) {
            host_.box(QStringLiteral("error #4554"));
            close_movingform();
        }
        movingForm = new TmovingForm(host_);
        movingForm->setGeometry(cellTop.x() + 10, cellTop.y() + (fnoo == 1 ? 85 : 65), view->width(), view->height());
        // Records which list the file came from, next to its name in the drag state.
        ds.movingkind = fnoo;
        movingForm->filenamee = ds.movingfilename.isEmpty() || !knownKind ? exefolder + QStringLiteral("/blank.jpg")
                                                                          : host_.cellImage(ds.movingfilename);
        movingForm->show();
        QCursor::setPos(movingForm->geometry().center());
        // The press went to the cell, not to the new window, so the cursor is put at that window's
        // centre and a left press is passed to it by hand. The window has to be shown and placed
        // before this.
        movingForm->VImageKit1MouseDown(Qt::LeftButton, movingForm->width() / 2, movingForm->height() / 2);
    });
}

// Ends only a zoom; a drag is left to movingForm. Without the flag test, a release reaching the
// cell would close the window being dragged.
void TsourceForm::cellMouseUp(int) {
    if (movingForm && drag_state().flagzoomview) {
        close_movingform();
        host_.photosChanged(this, fnoo == 1 ? QStringLiteral("            syasintyouform.updatedisplay#3")
                                            : QStringLiteral("            syasintyouform.updatedisplay#21"));
    }
}

bool TsourceForm::eventFilter(QObject* o, QEvent* e) {
    const int cell = o->property("cellno").toInt();
    if (cell > 0 && e->type() == QEvent::MouseButtonPress) {
        auto* me = static_cast<QMouseEvent*>(e);
        // Qt does not support exceptions passing out of an event handler into its event loop, so
        // they are caught and reported here.
        try {
            cellMouseDown(cell, me->button(), me->modifiers());
        } catch (const std::exception& ex) {
            plat::reportTopLevel(ex);
        }
        // The press counts as handled, so the label does not process it further.
        return true;
    }
    if (cell > 0 && e->type() == QEvent::MouseButtonRelease) {
        cellMouseUp(cell);
        return true;
    }
    return QWidget::eventFilter(o, e);
}

void TsourceForm::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    layoutTopPanel();
}

// The panel stands in no layout of the window, so its place is set by hand. The height is worked
// out for at least the width of the widest group: with a window of 60 and a group of 90 it is the
// height for 90, as narrower rows are impossible.
void TsourceForm::layoutTopPanel() {
    QLayout* l = topPanel->layout();
    const int w = std::max(width(), l->minimumSize().width());
    topPanel->setGeometry(0, 0, width(), l->heightForWidth(w));
}

// Wide enough for the widest group and as high as the panel is when wrapped at that width; the
// thumbnails demand no space of their own.
QSize TsourceForm::minimumSizeHint() const {
    const QSize top = topPanel->layout()->minimumSize();
    return {top.width(), topPanel->layout()->heightForWidth(top.width())};
}

void TsourceForm::wheelEvent(QWheelEvent* e) {
    // The host decides which pages the wheel turns; this list does not turn its own here.
    host_.wheelPages(e->angleDelta().y());
}

}  // namespace t4
