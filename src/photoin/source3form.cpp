/*
 * Lets the user attach SAF and raster files to one drawing by dragging thumbnails into a list.
 * get_zumenlist collects a folder's files, showimages puts one page of them into the cells, and a
 * press on a cell starts a drag or a zoom preview. A drop on the list comes back to the window
 * through the list's callbacks. rasterlist and the rows of ListBox1 describe the same files in the
 * same order, so they have to change together. OK checks rasterlist and leaves the result in
 * accepted for the caller.
 */
#include "photoin/source3form.h"

#include "common/exif.h"
#include "common/mainsettings.h"
#include "common/oneatatime.h"
#include "common/paths.h"
#include "common/userdialogs.h"
#include "common/settings.h"
#include "commonui/filenamelabel.h"
#include "commonui/messages.h"
#include "entry/drawingmodel.h"
#include "ledger/ledgerservices.h"
#include "ledger/ledgerstate.h"
#include "ledger/linkedfiles.h"
#include "photoin/movingform.h"
#include "photoin/photoinhost.h"
#include "photoin/photolist.h"
#include "photoin/sourceform.h"
#include "photoin/thumbload.h"
#include "platform/delphi.h"
#include "platform/errorchain.h"
#include "platform/reducedcopy.h"
#include "platform/reducepicture.h"
#include "platformui/screenfit.h"

#include <QApplication>
#include <QDir>
#include <QDrag>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace t4 {

namespace {

// The drag's data under this type is the candidate's full path in UTF-8. eventFilter writes it and
// TattachListBox::dropEvent reads it.
const QLatin1String kMime("application/x-tessel-drawing-candidate");
const QString kKey = QStringLiteral("図面ラスタファイルフォルダ");

// Wraps what slots and callbacks run, because an exception must not escape into Qt's event loop.
// Only exceptions derived from std::exception are caught.
template <class F>
void report_failures(F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        plat::reportTopLevel(e);
    }
}

// Without the dot, so compare with "jpg" and not ".jpg".
QString lower_suffix(const QString& path) { return QFileInfo(path).suffix().toLower(); }

}  // namespace

QStringList list_drawing_candidates(const QString& folder) {
    QStringList out;
    // The order is left to the sort below, which ignores case. A folder that does not exist gives
    // an empty list.
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden, QDir::NoSort);
    for (const QFileInfo& fi : entries) {
        const QString ext = fi.suffix().toLower();
        if (ext == QLatin1String("saf") || ext == QLatin1String("tif") || ext == QLatin1String("jpg"))
            out << QDir(folder).filePath(fi.fileName());
    }
    std::sort(out.begin(), out.end(), [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return out;
}

// An empty list still has one page. With three columns of six cells, 18 files make one page and 19
// make two.
int drawing_candidate_pages(int count) { return count <= 0 ? 1 : (count - 1) / Tsource3Form::kCells + 1; }

bool resolve_drawing_file(const QString& stored, QString& resolved, const QString& programfolder,
                          const LedgerServices& svc, UserDialogs& dialogs) {
    // A blank entry counts as success with an empty path, so a caller has to test resolved as well
    // as the result.
    if (svc.blank(stored)) {
        resolved.clear();
        return true;
    }
    // The five letters "pathh" stand for the program folder: "pathh/a.tif" becomes programfolder +
    // "/a.tif".
    resolved = stored.startsWith(QLatin1String("pathh")) ? programfolder + stored.mid(5) : stored;
    if (QFileInfo(resolved).isFile()) return true;
    // A true answer from connect is not enough; the file is looked up again before the path is
    // accepted. If that fails too, the message shows the entry as stored, not as resolved.
    if (svc.connect(resolved) && QFileInfo(resolved).isFile()) return true;
    dialogs.plain(QStringLiteral("error #9987\r") + stored);
    return false;
}

// ---- the page layout ----

thumbnail_page_layout drawing_thumbnail_layout(int W, int H, int topPanel, double dpiY) {
    using plat::delphi::round;
    thumbnail_page_layout l;
    // Sizes below 1 are raised, as H is divided by W below.
    W = std::max(W, 1);
    H = std::max(H, 1);
    l.top = topPanel;
    // The pixel height of 9 point text, the size the constructor gives the captions: 12 at 96 dpi.
    l.Lh = int(round(9.0 / 72.0 * dpiY));
    const double column = 6.0 * l.Lh + 6 * 75 + 7 * 7;  // six captions and thumbnails, seven gaps of 7
    // 328 is three thumbnails of 100 and four gaps of 7. At 96 dpi column is 72 + 450 + 49 = 571,
    // so the width decides once H / W is above 571 / 328, about 1.74.
    l.widthDecides = double(H) / W > column / 328.0;
    if (l.widthDecides) {
        // For W = 656 and H = 1200 at 96 dpi this gives Tw = 200, Th = 150 and Gx = 14, and below
        // Gy = (1200 - 6 * 162) / 7, rounded to 33.
        l.Tw = int(round(W * 100.0 / 328.0));
        l.Th = int(round(0.75 * l.Tw));
        l.Gx = int(round(0.07 * l.Tw));
    } else {
        // Here the height is the tight side. For W = 500 and H = 571 at 96 dpi, Th = 75 and Tw =
        // 100, and the 200 pixels left over make four gaps of 50.
        l.Th = int(round(H * 75.0 / column));
        l.Tw = int(round(l.Th / 0.75));
        l.Gx = int(round((W - 3.0 * l.Tw) / 4.0));
    }
    l.Gy = int(round((H - 6.0 * (l.Th + l.Lh)) / 7.0));
    return l;
}

QRect thumbnail_page_layout::image(int cell) const {
    // Cells count from 0, row by row, with c from 1 and r from 0. In the 656 by 1200 example cell
    // 4 has c = 2 and r = 1: left is 14 + 214 = 228 and top is the panel height + 45 + 195.
    const int c = cell % 3 + 1, r = cell / 3;
    return QRect(Gx + (Gx + Tw) * (c - 1), top + Gy + Lh + (Gy + Lh + Th) * r, Tw, Th);
}

QRect thumbnail_page_layout::label(int cell) const {
    const QRect i = image(cell);
    // Sits directly above the picture with one pixel between them; image() has left room for it.
    return QRect(i.left(), i.top() - Lh - 1, Tw, Lh);
}

// ---- the list ----

void TattachListBox::dragEnterEvent(QDragEnterEvent* e) {
    // Drags from another list widget are let in too, so that dropEvent can answer them with
    // strayDrop instead of the drag just being refused.
    if (e->mimeData()->hasFormat(kMime) || e->source() == this) e->acceptProposedAction();
    else if (qobject_cast<QListWidget*>(e->source())) e->acceptProposedAction();
    else e->ignore();
}

// Replaces the base class's test of the position, so a drag once let in may be dropped anywhere on
// the list.
void TattachListBox::dragMoveEvent(QDragMoveEvent* e) { e->acceptProposedAction(); }

void TattachListBox::dropEvent(QDropEvent* e) {
    // For a drag within the list the action must not be a move: Qt's item view removes the dragged
    // row itself after a move, and moveEntry already shifts it.
    e->setDropAction(Qt::CopyAction);
    e->accept();
    // Tested before the source, because a candidate's drag comes from the window and not from this
    // list, and would otherwise count as stray.
    if (e->mimeData()->hasFormat(kMime)) {
        if (droppedFile) droppedFile(QString::fromUtf8(e->mimeData()->data(kMime)));
        return;
    }
    if (e->source() != this) {
        if (strayDrop) strayDrop();
        return;
    }
    // A drop below the last row has no item under it and gives count(), which means the end of the
    // list. currentRow is the row being dragged.
    const QListWidgetItem* target = itemAt(e->position().toPoint());
    if (moved) moved(currentRow(), target ? row(target) : count());
}

// ---- the window ----

Tsource3Form::Tsource3Form(const PhotoinHost& host, const QStringList& myrasterlist, const QString& sxfVersion,
                           QWidget* parent)
    : QDialog(parent), host_(host), sxf_(sxfVersion) {
    setObjectName(QStringLiteral("source3Form"));
    setWindowTitle(QStringLiteral("SAFファイル・ラスタファイル指定"));
    auto* outer = new QHBoxLayout(this);

    auto* left = new QVBoxLayout;
    topPanel = new QWidget(this);
    topPanel->setObjectName(QStringLiteral("topPanel"));
    auto* top = new QHBoxLayout(topPanel);
    top->setContentsMargins(0, 0, 0, 0);
    folderButton = new QPushButton(QStringLiteral("写真一覧表示"), this);
    folderButton->setObjectName(QStringLiteral("folderButton"));
    priorpagebtn = new QToolButton(this);
    priorpagebtn->setText(QStringLiteral("前頁"));
    priorpagebtn->setObjectName(QStringLiteral("priorpagebtn"));
    nextpagebtn = new QToolButton(this);
    nextpagebtn->setText(QStringLiteral("次頁"));
    nextpagebtn->setObjectName(QStringLiteral("nextpagebtn"));
    pageEdit = new QLineEdit(this);
    tpageEdit = new QLineEdit(this);
    for (QLineEdit* e : {pageEdit, tpageEdit}) {
        e->setMaximumWidth(40);
        e->setReadOnly(true);
    }
    top->addWidget(folderButton);
    top->addWidget(priorpagebtn);
    top->addWidget(nextpagebtn);
    top->addWidget(pageEdit);
    top->addWidget(new QLabel(QStringLiteral("/"), this));
    top->addWidget(tpageEdit);
    top->addWidget(new QLabel(QStringLiteral("頁"), this));
    top->addStretch(1);
    left->addWidget(topPanel);
    // The thumbnail area: the cells stand in it where createimages2sub puts them.
    left->addStretch(1);
    QFont captionFont = font();
    captionFont.setPointSize(9);
    for (int c = 0; c < kCells; ++c) {
        auto* cap = new FileNameLabel(this);
        cap->setObjectName(QStringLiteral("labeld%1").arg(c + 1));
        cap->setFont(captionFont);
        auto* img = new QLabel(this);
        img->setObjectName(QStringLiteral("vimagekitd%1").arg(c + 1));
        img->setFrameShape(QFrame::Box);
        img->setAlignment(Qt::AlignCenter);
        // QLabel has no click signal, so presses on a thumbnail are caught in eventFilter.
        img->installEventFilter(this);
        labeld.push_back(cap);
        vimagekitd.push_back(img);
    }
    // Has to have its full size before createimages2sub runs, since that reads one entry per cell.
    cellPictures_.resize(kCells);
    outer->addLayout(left, 1);

    auto* right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("この図面に関連付ける\nSAFファイル 及び ラスタファイル"), this));
    ListBox1 = new TattachListBox(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setAcceptDrops(true);
    ListBox1->setDragEnabled(true);
    ListBox1->setDragDropMode(QAbstractItemView::DragDrop);
    ListBox1->setMinimumWidth(220);
    ListBox1->droppedFile = [this](const QString& p) { report_failures([&] { drop_file_on_rasterlist(p); }); };
    ListBox1->moved = [this](int from, int to) { moveEntry(from, to); };
    ListBox1->strayDrop = [this] { host_.box(QStringLiteral("操作ミスです。")); };
    right->addWidget(ListBox1, 1);
    auto button = [&](const QString& name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        // Otherwise Enter in the dialog could press one of these buttons.
        b->setAutoDefault(false);
        right->addWidget(b);
        return b;
    };
    deleteButton = button(QStringLiteral("deleteButton"), QStringLiteral("削　除"));
    sortButton = button(QStringLiteral("sortButton"), QStringLiteral("並べ替え"));
    helpPanel = button(QStringLiteral("helpPanel"), QStringLiteral("ヘルプ"));
    okButton = button(QStringLiteral("okButton"), QStringLiteral("Ｏ Ｋ"));
    cancelButton = button(QStringLiteral("cancelButton"), QStringLiteral("キャンセル"));
    outer->addLayout(right);

    QObject::connect(folderButton, &QPushButton::clicked, this, [this] { report_failures([&] { directopen(true); }); });
    QObject::connect(nextpagebtn, &QToolButton::clicked, this, [this] { report_failures([&] { nextpagebtnClick(); }); });
    QObject::connect(priorpagebtn, &QToolButton::clicked, this, [this] { report_failures([&] { priorpagebtnClick(); }); });
    QObject::connect(deleteButton, &QPushButton::clicked, this, [this] { report_failures([&] { deleteButtonClick(); }); });
    QObject::connect(sortButton, &QPushButton::clicked, this, [this] {
        host_.info(QStringLiteral("左のリストの中でドラッグ＆ドロップすれば並び替えることができます。"));
    });
    QObject::connect(helpPanel, &QPushButton::clicked, this, [this] {
        host_.help(600);
    });
    QObject::connect(okButton, &QPushButton::clicked, this, [this] { report_failures([&] { okButtonClick(); }); });
    QObject::connect(cancelButton, &QPushButton::clicked, this, [this] { reject(); });

    pageEdit->clear();
    tpageEdit->clear();
    priorpagebtn->setEnabled(false);
    nextpagebtn->setEnabled(false);
    // Row i of ListBox1 shows the bare file name of rasterlist[i]. The rows carry no path, so
    // adding, moving and deleting rely on the two having the same order.
    for (const QString& p : myrasterlist) {
        rasterlist << p;
        ListBox1->addItem(QFileInfo(p).fileName());
    }
    resize(720, 640);
    // The window has not been shown yet, so the layout is run by hand. createimages2sub reads the
    // geometry of topPanel and ListBox1, which would not be set otherwise.
    layout()->activate();
    createimages2sub();
    const QString start = read_setting(QStringLiteral("環境"), kKey, QString());
    // The folder used last opens by itself if it still exists. If it holds no candidates the cells
    // stay empty and no message comes.
    if (!start.isEmpty() && QFileInfo(start).isDir()) directopen(false);
}

Tsource3Form::~Tsource3Form() {
    // Only a preview whose parent is this window is closed here; one opened from elsewhere is left
    // alone.
    if (movingForm && movingForm->parent() == this) {
        drag_state().flagzoomview = false;
        close_movingform();
    }
}

// With the dialog it asks again until the user cancels or picks a folder that holds candidates;
// without it, the stored folder gets one try and fails silently. zumenlistd and folder change only
// on success, so a cancel leaves the thumbnails shown as they are.
bool Tsource3Form::get_zumenlist(bool withDialog) {
    QString start = read_setting(QStringLiteral("環境"), kKey, QString());
    if (!start.isEmpty() && !QFileInfo(start).isDir()) start.clear();
    QString chosen = start;
    QStringList found;
    for (;;) {
        if (withDialog) {
            bool ok = false;
            // Marks the folder dialog as open for this pass of the loop. If another one is open
            // already the user is told, and the choice still goes on.
            const OneAtATime one(dialog_kind<Tsansyou2Dlg>());
            if (one.another()) host_.info(QStringLiteral("error #8883"));
            // When set, this callback answers in place of the folder dialog.
            if (chooseFolder) {
                ok = chooseFolder(start, chosen);
            } else {
                Tsansyou2Dlg dlg(host_, this);
                dlg.setWindowTitle(QStringLiteral("SAFファイル・ラスタファイルが保存されている場所を指定してください"));
                dlg.myfnoo = 3;
                dlg.setStartFolder(start);
                ok = dlg.exec() == QDialog::Accepted;
                chosen = dlg.foldernamee;
            }
            if (!ok) return false;
            if (chosen.isEmpty() || !QFileInfo(chosen).isDir()) {
                host_.info(chosen + QStringLiteral(" のフォルダは存在しません。"));
                continue;
            }
        }
        found = list_drawing_candidates(chosen);
        if (!found.isEmpty()) break;
        if (!withDialog) return false;
        host_.info(QStringLiteral("選択したフォルダには参考図は存在しません。"));
    }
    // Stored only after the user chose a folder with candidates in it. Without the dialog the
    // folder came from this very setting.
    if (withDialog) write_setting(QStringLiteral("環境"), kKey, chosen);
    zumenlistd = found;
    folder = chosen;
    return true;
}

void Tsource3Form::directopen(bool withDialog) {
    plat::guarded(13101, [&] {
        if (get_zumenlist(withDialog)) {
            // showimages(true) goes first because it sets page to 1. The colouring goes by the
            // page shown and does nothing while page is 0.
            showimages(true);
            changemojicolorstyle();
        }
    });
}

// Places the cells by hand between the top panel and the list, ending 10 pixels left of it.
// Pictures are fitted again from cellPictures_, so a resize reads no files.
void Tsource3Form::createimages2sub() {
    const int panel = topPanel->geometry().bottom() + 1;
    const thumbnail_page_layout l =
        drawing_thumbnail_layout(ListBox1->geometry().left() - 10, height() - panel, panel, logicalDpiY());
    for (int c = 0; c < kCells; ++c) {
        vimagekitd[size_t(c)]->setGeometry(l.image(c));
        labeld[size_t(c)]->setGeometry(l.label(c));
        setCellPicture(c, cellPictures_[size_t(c)]);
    }
}

void Tsource3Form::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    createimages2sub();
}

void Tsource3Form::setCellPicture(int cell, const QImage& img) {
    // The picture is kept at the size it was loaded. Each resize then scales from that one, and
    // shrinking and enlarging the window does not wear it down.
    cellPictures_[size_t(cell)] = img;
    QLabel* view = vimagekitd[size_t(cell)];
    const QSize fitted = img.size().scaled(view->contentsRect().size(), Qt::KeepAspectRatio);
    // A null picture, or a label too small to hold one, clears the cell instead of asking for a
    // reduction to nothing.
    view->setPixmap(img.isNull() || fitted.isEmpty() ? QPixmap() : QPixmap::fromImage(plat::reducePicture(img, fitted)));
}

QString Tsource3Form::drawing_cell_image(const QString& candidate) const {
    const LedgerState* st = host_.ledger();
    // The open work's program folder comes before the global one. It serves both for "pathh"
    // entries and for blank.jpg.
    const QString programfolder = st && !st->exefolder.isEmpty() ? st->exefolder : exefolder;
    QString resolved;
    UserDialogs* dialogs = host_.dialogs();
    // An empty path is tested too, since resolve_drawing_file reports a blank entry as success.
    // Without dialogs there is nowhere to report a failure, so blank.jpg is used without trying.
    if (!dialogs || !resolve_drawing_file(candidate, resolved, programfolder, host_.services(), *dialogs) ||
        resolved.isEmpty())
        return programfolder + QStringLiteral("/blank.jpg");
    return host_.cellImage(resolved);
}

QString Tsource3Form::candidateOfCell(int cell) const {
    // page counts from 1 and cell from 0: with 18 cells, cell 3 of page 2 is entry 21. Before a
    // folder is opened page is 0, and the answer is empty.
    const int k = (page - 1) * kCells + cell;
    return page > 0 && k >= 0 && k < zumenlistd.size() ? zumenlistd[k] : QString();
}

void Tsource3Form::showimages(bool firstPage) {
    plat::guarded(13102, [&] {
        const int pages = drawing_candidate_pages(int(zumenlistd.size()));
        // Only a newly opened folder resets the page fields and buttons. The paging handlers set
        // them themselves and pass false.
        if (firstPage) {
            page = 1;
            pageEdit->setText(QStringLiteral("%1").arg(1, 3));
            tpageEdit->setText(QStringLiteral("%1").arg(pages, 3));
            priorpagebtn->setEnabled(false);
            nextpagebtn->setEnabled(pages > 1);
        }
        bool blankMissing = false;
        const QImage blank = blank_picture(&blankMissing);
        bool blankTold = false, safTold = false;
        // Gives the blank picture and, if its file is missing, says so once per flag. Empty cells
        // and SAF files have separate flags, so one call shows at most two such messages, however
        // many cells need the picture.
        auto blankOr = [&](bool& told, const char* number) {
            if (blankMissing && !told) {
                host_.info(QString::fromLatin1(number));
                told = true;
            }
            return blank;
        };
        // Without an open work the folder name is empty.
        const QString teigenFolder = host_.ledger() ? plat::workReducedCopyFolder(host_.st().workfolder) : QString();
        int candidates = 0;
        for (int c = 0; c < kCells; ++c)
            if (!candidateOfCell(c).isEmpty()) ++candidates;
        // Making reduced copies is the slow step: a progress window runs from the first one on.
        std::unique_ptr<TprinttyuuForm> progress;
        for (int c = 0; c < kCells; ++c) {
            QLabel* cell = vimagekitd[size_t(c)];
            const QString p = candidateOfCell(c);
            QImage img;
            if (p.isEmpty()) {
                labeld[size_t(c)]->clear();
                labeld[size_t(c)]->setToolTip(QString());
                img = blankOr(blankTold, "error #1235-2");
            } else {
                labeld[size_t(c)]->setText(QFileInfo(p).fileName());
                labeld[size_t(c)]->setToolTip(labeld[size_t(c)]->text());
                const QString ext = lower_suffix(p);
                if (ext == QLatin1String("jpg") || ext == QLatin1String("tif")) {
                    // A file with an EXIF thumbnail or an up-to-date reduced copy needs no new
                    // copy, so a page made up of those shows no progress window. Once the window
                    // is up the test is skipped.
                    if (!progress && !has_exif_thumbnail(p)) {
                        const QString copy = plat::reducedCopyPath(teigenFolder, p);
                        if (copy.isEmpty() || !plat::isCurrentReducedCopy(copy, p)) {
                            progress = std::make_unique<TprinttyuuForm>();
                            progress->setWindowTitle(QString(17, QChar(0x3000)) + QStringLiteral("読み込み中"));
                            progress->ProgressBar1->setValue(0);
                            progress->ProgressBar1->setVisible(candidates > 0);
                            progress->show();
                        }
                    }
                    const QString pic = drawing_cell_image(p);
                    img = load_cell_picture(pic, cell->size(), true);
                    // A file that cannot be loaded is reported, and the loop goes on with the
                    // blank picture in its cell.
                    if (img.isNull()) {
                        host_.info(QStringLiteral("error #6235-1"));
                        img = blank;
                    }
                } else {
                    // A SAF file gets the blank picture; its caption is what identifies it.
                    img = blankOr(safTold, "error #1235-25");
                }
                if (progress && candidates > 0)
                    progress->setProgress(int(plat::delphi::round(double(c + 1) / candidates * 100)));
            }
            setCellPicture(c, img);
        }
    });
}

void Tsource3Form::changemojicolorstyle() {
    // No folder has been opened yet, so there are no captions to colour.
    if (page <= 0) return;
    for (int c = 0; c < kCells; ++c) {
        const QString p = candidateOfCell(c);
        bool attached = false;
        for (const QString& r : rasterlist)
            if (!p.isEmpty() && r.compare(p, Qt::CaseInsensitive) == 0) attached = true;
        labeld[size_t(c)]->setStyleSheet(attached ? QStringLiteral("QLabel { color: rgb(0, 221, 221); font-weight: bold; }")
                                                  : QStringLiteral("QLabel { color: black; }"));
    }
}

void Tsource3Form::nextpagebtnClick() {
    const int pages = drawing_candidate_pages(int(zumenlistd.size()));
    if (page <= 0 || page >= pages) return;
    // page has to change before showimages and the colouring, as both find their files through
    // candidateOfCell.
    ++page;
    pageEdit->setText(QStringLiteral("%1").arg(page, 3));
    priorpagebtn->setEnabled(true);
    nextpagebtn->setEnabled(page < pages);
    showimages(false);
    changemojicolorstyle();
}

void Tsource3Form::priorpagebtnClick() {
    if (page <= 1) return;
    --page;
    pageEdit->setText(QStringLiteral("%1").arg(page, 3));
    priorpagebtn->setEnabled(page > 1);
    // Having stepped back, there is a later page to go to.
    nextpagebtn->setEnabled(true);
    showimages(false);
    changemojicolorstyle();
}

bool Tsource3Form::eventFilter(QObject* o, QEvent* e) {
    // A click on the zoom preview ends it.
    if (movingForm && o == movingForm && e->type() == QEvent::MouseButtonRelease) {
        drag_state().flagzoomview = false;
        close_movingform();
        // The event ends here, so it is not passed on to the preview just closed.
        return true;
    }
    if (e->type() == QEvent::MouseButtonPress && page > 0) {
        for (int c = 0; c < kCells; ++c) {
            if (o != vimagekitd[size_t(c)]) continue;
            const QString p = candidateOfCell(c);
            // A press on an empty cell is swallowed: there is nothing to drag or enlarge.
            if (p.isEmpty() || p.contains(QStringLiteral("blank.jpg"), Qt::CaseInsensitive)) return true;
            drag_state().flagzoomview = false;
            const auto* me = static_cast<QMouseEvent*>(e);
            // A right click, or a click with Ctrl held, enlarges the picture. A plain left press
            // starts the drag at once, without waiting for the mouse to move.
            if (me->button() == Qt::RightButton || (me->modifiers() & Qt::ControlModifier)) {
                report_failures([&] { zoomCandidate(c, p); });
                return true;
            }
            auto* drag = new QDrag(this);
            auto* mime = new QMimeData;
            mime->setData(kMime, p.toUtf8());
            // The drag takes ownership of the mime data, and Qt deletes the drag object after use,
            // so neither is freed here.
            drag->setMimeData(mime);
            if (const QPixmap pm = vimagekitd[size_t(c)]->pixmap(); !pm.isNull()) drag->setPixmap(pm);
            // Returns only when the drag has ended, so a drop on ListBox1, and with it
            // drop_file_on_rasterlist, runs inside this call.
            drag->exec(Qt::CopyAction);
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void Tsource3Form::zoomCandidate(int cell, const QString& path) {
    plat::guarded(13103, [&] {
        const QString ext = lower_suffix(path);
        // SAF files have no picture to enlarge, so the request ends before any state is touched.
        if (ext != QLatin1String("jpg") && ext != QLatin1String("tif")) return;
        drag_state().flagzoomview = true;
        // A preview still open is closed first, so that movingForm refers to one window at a time.
        if (movingForm) {
            host_.box(QStringLiteral("error #41554"));
            close_movingform();
        }
        QString resolved = path;
        // A file not found at once gets a second look after connect. If that fails, flagzoomview
        // is taken back, since no preview will open.
        if (!QFileInfo::exists(resolved) && (!host_.services().connect(resolved) || !QFileInfo::exists(resolved))) {
            drag_state().flagzoomview = false;
            host_.box(QStringLiteral("error #13221 ") + path);
            return;
        }
        const QLabel* view = vimagekitd[size_t(cell)];
        const int w = std::max(1, currentsettings.kakudaihyouji);
        // Keeps the preview at 119 to 89: a width of 595 gives a height of 445.
        const int h = int(plat::delphi::round(w * 89.0 / 119.0));
        const int sh = plat::screen_geometry(this).height();
        // The thumbnail's centre in this window's client coordinates decides the height.
        const int centre = view->mapTo(this, QPoint(0, view->height() / 2)).y();
        // Keeps the preview at least 50 below the top and its bottom 20 above the screen's end.
        // With h = 445 and a screen of 1080, a centre of 400 gives 400 - 222 + 50 = 228, and a
        // centre of 100 gives -72, raised to 50. On a low screen the bottom limit wins, as it is
        // applied last.
        const int top = std::min(std::max(centre - h / 2 + 50, 50), sh - h - 20);
        movingForm = new TmovingForm(host_, this);
        movingForm->setGeometry(10, top, w, h);
        movingForm->filenamee = resolved;
        // The button is up while the preview is looked at: it hears plain moves.
        movingForm->setMouseTracking(true);
        // Lets eventFilter see the mouse release on the preview, which is what closes it.
        movingForm->installEventFilter(this);
        movingForm->show();
    });
}

void Tsource3Form::drop_file_on_rasterlist(const QString& path) {
    if (rasterlist.contains(path)) {
        // The drop is still being handled at this point; the delay lets the drag finish before the
        // message opens.
        QTimer::singleShot(300, this, [this] { host_.info(QStringLiteral("このファイルは既に関連付けられています。")); });
        return;
    }
    ListBox1->addItem(QFileInfo(path).fileName());
    if (host_.ledger()) filetorikomi(path, host_.st().torikomifilesfolder, host_.services());
    rasterlist << path;
    // The file's caption changes to the attached colour if it is on the page shown.
    changemojicolorstyle();
}

void Tsource3Form::moveEntry(int from, int to) {
    if (from < 0 || from >= rasterlist.size()) return;
    // to is the row the entry should stand before. Its own row and the one after it both mean
    // where it is already.
    if (to == from || to == from + 1) return;
    // Taking the entry out shifts the later rows up by one. Moving row 1 before row 4 makes target
    // 3; moving row 3 before row 0 keeps 0.
    const int target = to < from ? to : to - 1;
    rasterlist.move(from, target);
    QListWidgetItem* item = ListBox1->takeItem(from);
    ListBox1->insertItem(target, item);
    ListBox1->setCurrentRow(0);
}

void Tsource3Form::deleteButtonClick() {
    const int r = ListBox1->currentRow();
    // Without a selection currentRow is -1, and the button does nothing.
    if (r < 0 || r >= rasterlist.size()) return;
    if (!host_.ask(ListBox1->item(r)->text() + QStringLiteral("を削除してもいいですか？"))) return;
    // takeItem hands the item over to the caller, who has to delete it. The file on disk is not
    // touched; only its entry goes.
    delete ListBox1->takeItem(r);
    rasterlist.removeAt(r);
    changemojicolorstyle();
}

void Tsource3Form::okButtonClick() {
    const tattachment_check c = check_drawing_attachments(rasterlist, sxf_);
    // Each unknown file is reported, but that alone does not stop the OK; c.ok decides. When it is
    // false the window stays open with the list as it was.
    for (const QString& p : c.unknown) host_.box(QStringLiteral("error #8855 filename=") + p);
    if (!c.ok) {
        host_.box(c.message);
        return;
    }
    // Set before accept() closes the window, so a caller finds it ready when exec returns. A
    // cancel leaves accepted unchanged.
    accepted = c.files;
    accept();
}

}  // namespace t4
