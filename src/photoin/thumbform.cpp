/*
 * Shows the photos of the selected tree node as a grid of thumbnail cells, and lets the user
 * click, zoom and reorder them. Each redraw copies the node's list from the ledger, fits a grid to
 * the pane and fills the cells. Mouse and drag events on the cells pass through an event filter
 * that calls the cell methods with a 1-based cell number. The range fromno to tono carries the
 * selection from the press to the drop, where the node's list and its photo records are reordered
 * together. A redraw that is slow with many photos can bring up an advice dialog, also defined
 * here.
 */
#include "photoin/thumbform.h"

#include "common/mainsettings.h"
#include "common/paths.h"
#include "common/settings.h"
#include "common/textutil.h"
#include "commonui/filenamelabel.h"
#include "ledger/ledgerservices.h"
#include "ledger/ledgerstate.h"
#include "ledger/photofiles.h"
#include "ledger/work.h"
#include "photoin/movingform.h"
#include "photoin/photoinhost.h"
#include "photoin/photolist.h"
#include "photoin/sourceform.h"
#include "photoin/thumbload.h"
#include "platform/delphi.h"
#include "platform/errorchain.h"
#include "platform/userfile.h"

#include <QCheckBox>
#include <QDrag>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace t4 {

// Set by the dialog's constructor and cleared by its destructor, so adviseWhenSlow can tell
// whether one still exists.
TsupportthumbnailDlg* supportthumbnailDlg = nullptr;

namespace {

// Marks a drag as coming from a thumbnail cell; the event filter accepts drags and drops by this
// type alone.
const char* const kCellMime = "application/x-tessel-thumbcell";
const QString kSection = QStringLiteral("サムネール");
const QColor kDarkRed(170, 0, 0);

}  // namespace

// ---------------------------------------------------------------- slow-redraw notice

QStringList supportthumbnail_lines() {
    // The full-width space U+3000, used to indent continuation lines so that they align with the
    // full-width Japanese text.
    const QString z = QString(QChar(0x3000));
    // The same lines fill the memo and go to the printer. The widths quoted in them belong
    // together: the tree gains the 60 pixels this pane gives up, 210 + 60 = 270.
    return {
        QStringLiteral("＜ツリー内容表示＞サブ画面の表示更新に要する時間にご注目ください。"),
        QStringLiteral("（＜ツリー内容表示＞サブ画面とは＜ツリー＞サブ画面と＜写真データ入力＞"),
        z + QStringLiteral("サブ画面との間にある幅が狭い画面のことです。）"),
        QString(),
        QStringLiteral("このサブ画面に表示すべき写真が増えてきましたので、この画面の表示更新"),
        QStringLiteral("にかなりの時間が掛かるようになってきました。"),
        QStringLiteral("これが気になるようでした、下記の操作をしてこのサブ画面を非表示にしてくだ"),
        QStringLiteral("さい。そうすれば、表示動作が速くなります。"),
        QStringLiteral("但し下記《注１》の欠点も生まれます。"),
        QStringLiteral("①画面右下の【印刷】ボタンをクリックして、この案内を印刷します。"),
        z + QStringLiteral("下記の②以降の操作は、印刷した案内を見ながら操作します。"),
        QStringLiteral("②【通常入力】ボタンを右クリックします。"),
        QStringLiteral("③＜画面構成設定＞画面が表示されますので、下記の設定変更をした後、"),
        z + QStringLiteral("  【OK】ボタンをクリックしてこの画面を閉じます。"),
        z + z + z + QStringLiteral("■＜ツリー＞サブ画面の横幅(ﾋﾟｸｾﾙ)を210から270に変更します。"),
        z + z + z + QStringLiteral("■＜ツリー内容表示＞サブ画面の横幅(ﾋﾟｸｾﾙ)を60から0に変更します。"),
        QString(),
        QStringLiteral("《注１》"),
        QStringLiteral("＜ツリー内容表示＞サブ画面を非表示にすると、下記のことが出来なくなり"),
        QStringLiteral("ます。"),
        QStringLiteral("１）＜ツリー内容表示＞サブ画面内に表示されている写真をクリックすると、"),
        z + z + QStringLiteral("＜写真データ入力＞サブ画面の表示ページがその写真が貼り付けてある"),
        z + QStringLiteral("ページに変わるとともに、その写真に赤枠が付く。"),
        QString(),
        QStringLiteral("なお、設定を元に戻せば、また＜ツリー内容表示＞サブ画面が表示される"),
        QStringLiteral("ようになります。"),
    };
}

TsupportthumbnailDlg::TsupportthumbnailDlg(const PhotoinHost& host, QWidget* parent) : QDialog(parent), host_(host) {
    setWindowTitle(QStringLiteral("表示動作が遅くなってきたのが気になりませんか？"));
    Label1 = new QLabel(QStringLiteral("注意：この画面は表示されるとしても一日一回しか表示されません。"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QPalette p = Label1->palette();
    p.setColor(QPalette::WindowText, Qt::red);
    Label1->setPalette(p);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setReadOnly(true);
    Memo1->setPlainText(supportthumbnail_lines().join(QLatin1Char('\n')));
    Memo1->setMinimumSize(560, 420);
    CheckBox1 = new QCheckBox(QStringLiteral("明日以降もこの画面を表示しない"), this);
    closeButton = new QPushButton(QStringLiteral("閉じる"), this);
    printButton = new QPushButton(QStringLiteral("印刷"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(CheckBox1);
    buttons->addStretch();
    buttons->addWidget(closeButton);
    buttons->addWidget(printButton);
    auto* v = new QVBoxLayout(this);
    v->addWidget(Label1);
    v->addWidget(Memo1);
    v->addLayout(buttons);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(printButton, &QPushButton::clicked, this, &TsupportthumbnailDlg::printButtonClick);
    // Registered last, once all the controls exist.
    supportthumbnailDlg = this;
}

TsupportthumbnailDlg::~TsupportthumbnailDlg() {
    // Clears the pointer only if it still names this dialog, so destroying one instance never
    // unregisters another.
    if (supportthumbnailDlg == this) supportthumbnailDlg = nullptr;
}

void TsupportthumbnailDlg::showEvent(QShowEvent* e) {
    host_.guideClose(1000);
    QDialog::showEvent(e);
}

void TsupportthumbnailDlg::printButtonClick() {
    // The print hook is optional; without it the button does nothing.
    if (host_.printstringlist) host_.printstringlist(supportthumbnail_lines(), 5);
}

// ---------------------------------------------------------------- the pane

TthumbForm::TthumbForm(const PhotoinHost& host, QWidget* parent) : QWidget(parent), host_(host) {
    setWindowTitle(QStringLiteral("＜ツリー内容表示＞サブ画面"));
    // The white fill matters to paintEvent, which draws the frames of unselected cells in white so
    // that they vanish into the background.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    thumbtopPanel = new QWidget(this);
    thumbtopPanel->setFixedHeight(kPanelHeight);
    helpPanel = new QPushButton(QStringLiteral("ヘルプ"), thumbtopPanel);
    helpPanel->setFlat(true);
    auto* h = new QHBoxLayout(thumbtopPanel);
    h->setContentsMargins(1, 1, 1, 1);
    h->addWidget(helpPanel);
    connect(helpPanel, &QPushButton::clicked, this, [this] {
        host_.help(101);
    });
    setAcceptDrops(true);
    // The pane follows the work; a change made here is already shown.
    if (Work* work = host_.work) {
        // The pane is the context object of these connections, so Qt drops them when the pane is
        // destroyed and the lambdas never run on a dead object.
        connect(work, &Work::photosChanged, this, [this, work] {
            if (work->changedBy() != this) thumbupdatedisplay();
        });
        connect(work, &Work::selectionChanged, this, [this, work] {
            if (work->changedBy() != this) thumbupdatedisplay();
        });
        // The start of a work redraws without the changedBy test, whoever caused it.
        connect(work, &Work::begun, this, &TthumbForm::thumbupdatedisplay);
    }
}

TthumbForm::~TthumbForm() = default;

int TthumbForm::style() const {
    return host_.gamenstyle();
}

// Rebuilds the whole view from the ledger: clears the frame, copies the selected node's list, fits
// the grid, fills the cells and then checks the time taken. With no ledger or no selected node the
// list stays empty and the cells are shown blank.
void TthumbForm::thumbupdatedisplay() {
    plat::guarded(12201, [&] {
        // A pane narrower than 10 pixels counts as hidden and costs no loading time. This is what
        // makes the advice dialog's tip of setting the width to 0 work.
        if (width() < 10) return;
        // The start time must come from the same source as the end time in adviseWhenSlow, so both
        // use the clock hook when it is set.
        const int started = clock ? clock() : get_msecofday();
        if (thumbnx > 0) thumbshowwaku(0, 0);
        thumbzumenlist.clear();
        if (LedgerState* st = host_.ledger(); st && st->tree.selected && st->tree.selected->data)
            thumbzumenlist = st->tree.selected->data->alist;
        const int W = width();
        const int H = height() - kPanelHeight;
        const ThumbGrid g = fit_thumb_grid(W, H, int(thumbzumenlist.size()));
        // The labels are recreated only when the number of columns or rows changes; otherwise the
        // existing ones are just refilled.
        if (g.cols != thumbnx || g.rows != thumbny) rebuildCells(g);
        grid = g;
        thumbcellwidth = g.boxW;
        thumbcellheight = g.boxH;
        fillCells();
        thumbshowwaku(0, 0);
        // Comes last because the advice dialog is modal: the cells have their new contents before
        // it opens.
        adviseWhenSlow(started);
    });
}

// Deletes the old labels and creates three for each cell: title, file name and picture. The three
// vectors grow in step, row by row, so one index addresses the same cell in all of them.
void TthumbForm::rebuildCells(const ThumbGrid& g) {
    for (auto* list : {&thumbimages, &titlelabels, &filelabels}) {
        for (QLabel* l : *list) delete l;
        list->clear();
    }
    thumbnx = g.cols;
    thumbny = g.rows;
    QFont f(QStringLiteral("ＭＳ Ｐ明朝"));
    f.setPointSize(8);
    for (int row = 1; row <= g.rows; ++row) {
        for (int column = 1; column <= g.cols; ++column) {
            const QPoint o = thumb_cell_origin(g, row, column, kPanelHeight);
            QLabel* upper = new QLabel(this);
            QLabel* lower = new FileNameLabel(this);
            for (QLabel* l : {upper, lower}) {
                l->setFont(f);
                l->resize(g.boxW, 12);
            }
            upper->move(o);
            // The two text rows are 12 pixels high each, so the picture starts 24 below the cell's
            // origin. paintEvent relies on that offset when it draws the frame around all three
            // labels.
            lower->move(o.x(), o.y() + 12);
            auto* view = new QLabel(this);
            view->setGeometry(o.x(), o.y() + 24, g.boxW, g.boxH);
            view->setAlignment(Qt::AlignCenter);
            // Numbers the cells from 1, row by row: with 3 columns, row 2, column 1 gives (2 - 1)
            // * 3 + 1 = 4. Zero has to stay unused, because eventFilter reads it as "not a cell".
            view->setProperty("thumbcell", (row - 1) * g.cols + column);
            view->installEventFilter(this);
            view->setAcceptDrops(true);
            for (QWidget* w : {static_cast<QWidget*>(upper), static_cast<QWidget*>(lower), static_cast<QWidget*>(view)})
                w->show();
            titlelabels.push_back(upper);
            filelabels.push_back(lower);
            thumbimages.push_back(view);
        }
    }
}

// Works in two passes: first it collects a picture file for each shown photo and loads them in one
// call, then it fills the labels. Cells beyond the list get the blank picture and no text.
void TthumbForm::fillCells() {
    LedgerState* st = host_.ledger();
    const LedgerServices& svc = host_.services();
    const int n = int(thumbzumenlist.size());
    const QSize box(grid.boxW, grid.boxH);
    // Which file shows each photo: its own EXIF thumbnail, else its reduced copy.
    QStringList pictures;
    // Stops at the shorter of list and grid. The second loop reads loaded[k] under the same two
    // bounds, so the indexes of pictures, loaded and the cells agree.
    for (int k = 0; k < n && k < int(thumbimages.size()); ++k) {
        const QString& f = thumbzumenlist[k];
        QString resolved = f;
        if (st) get_gazoufilename(f, resolved, *st, svc);
        // Falls back to the listed name when resolving leaves nothing, so the thumbnail test
        // always has a name to work on.
        if (resolved.isEmpty()) resolved = f;
        pictures << (has_exif_thumbnail(resolved) ? resolved : host_.cellImage(f));
    }
    const std::vector<QImage> loaded = load_cell_pictures(pictures, box);
    const QImage blank = blank_picture();
    for (int k = 0; k < int(thumbimages.size()); ++k) {
        QLabel* view = thumbimages[k];
        QLabel* upper = titlelabels[k];
        QLabel* lower = filelabels[k];
        if (k >= n) {
            view->setPixmap(QPixmap::fromImage(blank.scaled(box)));
            upper->clear();
            lower->clear();
            upper->setToolTip(QString());
            lower->setToolTip(QString());
            continue;
        }
        const QString& f = thumbzumenlist[k];
        const QImage& img = loaded[k];
        // The picture could not be loaded. If the photo file exists, a copy is kept in the data
        // folder with its own extension, for example 1235-1-3.jpg for a .jpg photo; then the names
        // are traced and an error box is shown.
        if (img.isNull()) {
            if (QFileInfo::exists(f)) {
                const int dot = f.lastIndexOf(QLatin1Char('.'));
                const QString keep = datafolder + QStringLiteral("/1235-1-3") + (dot < 0 ? QString() : f.mid(dot));
                // QFile::copy does not overwrite an existing file, so the copy of an earlier
                // failure has to go first.
                QFile::remove(keep);
                if (!plat::notAFile(f)) QFile::copy(f, keep);
            } else {
                svc.trace(QStringLiteral("error #1235-1-3 $1 file not exists"));
            }
            svc.trace(QStringLiteral("error #1235-1-3 $2 ") +
                      QStringLiteral("thumbzumenlist[i-1]=%1 s=%2").arg(f, pictures.value(k)));
            host_.box(QStringLiteral("error #1235-1-3"));
        } else {
            view->setPixmap(QPixmap::fromImage(
                img.scaled(fit_into_cell(img.size(), box), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
        }
        lower->setText(QFileInfo(f).fileName());
        QString title;
        bool xml = false;
        if (st) {
            // Photo records are numbered from 1. The first record with this file name supplies
            // title and XML flag, even if the file occurs more than once; a title that is still
            // the placeholder is shown as empty.
            for (int i = 1; i <= st->photos.sdatasuu; ++i) {
                const tsdata* d = st->photos.sdata(i);
                if (d && d->filename == f) {
                    if (d->title != placeholder::title) title = d->title;
                    xml = d->flagXML;
                    break;
                }
            }
        }
        upper->setText(title);
        showXmlMark(k + 1, xml);
        upper->setToolTip(upper->text());
        lower->setToolTip(lower->text());
    }
}

// Offers the advice only when there are more than 30 photos and the redraw took over 2000 ms: 31
// photos in 2001 ms qualify, 30 photos never do.
void TthumbForm::adviseWhenSlow(int started) {
    const int now = clock ? clock() : get_msecofday();
    if (thumbzumenlist.size() <= 30 || now - started <= 2000) return;
    const QString today = get_today_text();
    const QString last = read_setting(kSection, QStringLiteral("年月日"), QString());
    // Today's date is stored before the remaining tests, so a second slow redraw on the same day
    // ends at the next line. That keeps the dialog's promise of appearing at most once a day.
    write_setting(kSection, QStringLiteral("年月日"), today);
    if (last == today) return;
    if (read_setting(kSection, QStringLiteral("時間短縮策表示"), QStringLiteral("要")) != QStringLiteral("要")) return;
    if (supportthumbnailDlg) {
        host_.box(QStringLiteral("error #8844"));
        delete supportthumbnailDlg;
    }
    auto* dlg = new TsupportthumbnailDlg(host_, this);
    dlg->exec();
    // Read after exec returns and before the delete, while the check box still exists. Closing the
    // dialog in any way honours the tick, and the stored value then stops the dialog on later
    // days.
    if (dlg->CheckBox1->isChecked()) write_setting(kSection, QStringLiteral("時間短縮策表示"), QStringLiteral("否"));
    delete dlg;
}

// Sets the range of framed cells and schedules a repaint; 0, 0 removes the frame, since cells
// count from 1.
void TthumbForm::thumbshowwaku(int fromi, int toi) {
    wakufrom = fromi;
    wakuto = toi;
    update();
}

// Colours title and file name by the record's XML flag: blue and black when it is set, dark red
// for both when not. Cell numbers outside the grid are ignored.
void TthumbForm::showXmlMark(int cell, bool xml) {
    if (cell < 1 || cell > int(titlelabels.size())) return;
    auto colour = [](QLabel* l, const QColor& c) {
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, c);
        l->setPalette(p);
    };
    colour(titlelabels[size_t(cell - 1)], xml ? QColor(Qt::blue) : kDarkRed);
    colour(filelabels[size_t(cell - 1)], xml ? QColor(Qt::black) : kDarkRed);
}

void TthumbForm::showTitle(int cell, const QString& title) {
    if (cell < 1 || cell > int(titlelabels.size())) return;
    titlelabels[size_t(cell - 1)]->setText(title);
    titlelabels[size_t(cell - 1)]->setToolTip(title);
}

void TthumbForm::paintEvent(QPaintEvent* e) {
    QWidget::paintEvent(e);
    QPainter p(this);
    p.setBrush(Qt::NoBrush);
    // The range may be given in either order. A lower end of 0 means no selection, even if the
    // other end is a real cell.
    const int lo = std::min(wakufrom, wakuto), hi = std::max(wakufrom, wakuto);
    for (int i = 1; i <= int(thumbimages.size()); ++i) {
        const QRect r = thumbimages[i - 1]->geometry();
        p.setPen(QPen(i >= lo && i <= hi && lo > 0 ? QColor(255, 0, 255) : QColor(Qt::white), 2));
        // Starts 25 above the picture, which takes in the 24 pixels of the two text rows and one
        // pixel of margin.
        p.drawRect(QRect(QPoint(r.left() - 1, r.top() - 25), QPoint(r.right() + 2, r.bottom() + 2)));
    }
}

// Handles a press in one of two ways. Right button or Ctrl opens the zoom view until the release;
// otherwise the cell is selected, the matching record is brought up on its page, and in style 8 a
// drag starts.
void TthumbForm::cellMouseDown(int cell, Qt::MouseButton button, Qt::KeyboardModifiers mods) {
    plat::guarded(12202, [&] {
        const PhotoinHost& h = host_;
        h.hidePhrasePanel();
        if (cell < 1 || cell > int(thumbimages.size())) {
            host_.box(QStringLiteral("error #8454"));
            return;
        }
        if (cell > thumbzumenlist.size()) {
            host_.info(QStringLiteral("この操作は無効です。写真が表示されていない所がクリックされました。"));
            return;
        }
        host_.savePage(12202);
        // A copy, not a reference: a redraw set off by the calls below would clear thumbzumenlist.
        const QString f = thumbzumenlist[cell - 1];
        if ((mods & Qt::ControlModifier) || button == Qt::RightButton) {
            QString resolved;
            LedgerState* st = host_.ledger();
            const bool found = st ? get_gazoufilename(f, resolved, *st, host_.services())
                                  : (resolved = f, QFileInfo::exists(f));
            if (!found || resolved.isEmpty()) {
                host_.box(QStringLiteral("error #1921 ") + f);
                return;
            }
            if (movingForm) {
                host_.box(QStringLiteral("error #41554"));
                close_movingform();
            }
            // cellMouseUp closes the zoom window only while this flag is set.
            drag_state().flagzoomview = true;
            movingForm = new TmovingForm(host_);
            const int w = currentsettings.kakudaihyouji > 0 ? currentsettings.kakudaihyouji : 600;
            // Height follows width at 89 : 119 in integer arithmetic: the default 600 gives 600 *
            // 89 / 119 = 448.
            movingForm->setGeometry(10, 50, w, w * 89 / 119);
            movingForm->filenamee = resolved;
            movingForm->show();
            return;
        }
        const bool style8 = style() == 8;
        // Shift moves one end of the existing range. With 3 to 5 selected, cell 2 gives 2 to 5 and
        // cell 4 gives 3 to 4; cell 3 itself changes nothing. The drag then starts with the new
        // range.
        if (style8 && (mods & Qt::ShiftModifier) && fromno > 0) {
            if (cell < fromno) fromno = cell;
            else if (cell > fromno) tono = cell;
            thumbshowwaku(fromno, tono);
            startDrag(cell);
            return;
        }
        // A press inside the selected range drags the whole range. Without this case the code
        // below would shrink the selection to the pressed cell.
        if (style8 && fromno > 0 && cell >= std::min(fromno, tono) && cell <= std::max(fromno, tono)) {
            startDrag(cell);
            return;
        }
        fromno = tono = cell;
        if (LedgerState* st = host_.ledger()) {
            // The same file may be attached to several nodes, so a record must match both the name
            // and the selected node. The index is -1 when no node is selected.
            const int node = st->tree.selected ? st->tree.absoluteIndex(st->tree.selected) : -1;
            for (int i = 1; i <= st->photos.sdatasuu; ++i) {
                const tsdata* d = st->photos.sdata(i);
                if (!d || d->filename != f || d->kousyuno != node) continue;
                const int page = PhotoArray::pageOf(i);
                if (page != st->photos.currentsyasinpage) {
                    // The page is switched and announced before the slot is framed, because a slot
                    // number counts within a page. The pane passes itself as the source, so its
                    // own handler skips the redraw.
                    st->photos.currentsyasinpage = page;
                    host_.photosChanged(this, QStringLiteral("            syasintyouform.updatedisplay#5"));
                }
                h.frameSlot(PhotoArray::slotOf(i));
                break;
            }
        }
        thumbshowwaku(cell, cell);
        if (style8) startDrag(cell);
    });
}

void TthumbForm::cellMouseUp(int) {
    if (movingForm && drag_state().flagzoomview) {
        close_movingform();
        drag_state().flagzoomview = false;
    }
}

// Runs the drag for the current range, or hands over to the beginDrag hook when one is set. The
// cell number in the mime data only labels the drag; the drop works from fromno and tono.
void TthumbForm::startDrag(int cell) {
    if (beginDrag) {
        beginDrag(cell);
        return;
    }
    // Both objects must be on the heap: the drag takes ownership of the mime data, and Qt deletes
    // the drag itself once it is over.
    auto* drag = new QDrag(thumbimages[cell - 1]);
    auto* mime = new QMimeData;
    mime->setData(QLatin1String(kCellMime), QByteArray::number(cell));
    drag->setMimeData(mime);
    if (const QPixmap pm = thumbimages[cell - 1]->pixmap(); !pm.isNull()) drag->setPixmap(pm.scaledToWidth(48));
    // Blocks until the drag ends, so cellDragDrop has normally run before this returns.
    drag->exec(Qt::MoveAction);
}

void TthumbForm::cellDragDrop(int target) {
    plat::guarded(12203, [&] {
        if (style() != 8) return;
        if (target < 1 || target > int(thumbimages.size())) {
            host_.box(QStringLiteral("error #8454"));
            return;
        }
        // One cell past the last photo is a valid target, meaning the end of the list: with 5
        // photos, cell 6 is accepted and cell 7 is refused.
        if (target > thumbzumenlist.size() + 1) {
            host_.info(QStringLiteral("移動先指定ミス"));
            return;
        }
        const int a = std::min(fromno, tono), b = std::max(fromno, tono);
        // Nothing happens without a selected range or when the range is dropped onto itself.
        if (a < 1 || (target >= a && target <= b)) return;
        idousyori(target);
        // Cleared only after the move, because idousyori reads both values. The next press then
        // starts a new selection.
        fromno = tono = 0;
    });
}

// Moves the selected range to the target, first in the node's file list and then in the photo
// records, so that both keep the same order.
void TthumbForm::idousyori(int idousakino) {
    plat::guarded(12204, [&] {
        LedgerState& st = host_.st();
        const LedgerServices& svc = host_.services();
        TreeNode* node = st.tree.selected;
        if (!node || !node->data) return;
        QStringList& alist = node->data->alist;
        const int N = int(alist.size());
        const std::vector<int> order = idousyori_order(N, fromno, tono, idousakino);
        const QStringList before = alist;
        // Each entry of order is the 1-based old position of the item that goes to place k: order
        // 3, 1, 2 turns A, B, C into C, A, B. Reading from the copy is necessary because alist is
        // overwritten on the way.
        for (int k = 0; k < int(order.size()) && k < N; ++k) alist[k] = before[order[k] - 1];
        svc.trace(QStringLiteral("thumbform.thumbupdatedisplay#5"));
        thumbupdatedisplay();
        // The node's photos lie in a row from sdata_idoukaisino while the per-node reorder runs.
        const int first = sdata_idoukaisino;
        // The whole run must lie inside the records: with first = 10 and N = 5, at least 14 are
        // needed. Otherwise only the list is reordered.
        if (first >= 1 && first + N - 1 <= st.photos.sdatasuu) {
            // All N records are copied aside before the first is written back, since source and
            // target places overlap.
            std::vector<tsdata> aside(N);
            bool inStep = int(order.size()) == N;
            for (int k = 0; k < N; ++k) {
                copy_sdata(*st.photos.sdata(first + k), aside[k], svc);
                // Stays true only while each record names the same file as the old list does at
                // that position.
                inStep = inStep && aside[k].filename == before[k];
            }
            if (inStep) {
                // Records follow the list one to one: move them by position, so two records of
                // one file keep their own data and go where their cells went.
                for (int k = 0; k < N; ++k) copy_sdata(aside[order[k] - 1], *st.photos.sdata(first + k), svc);
            } else {
                // The records are not in list order, so they are matched by file name. Marking the
                // used ones lets a file that occurs twice take two different records instead of
                // the same one twice.
                std::vector<bool> used(N, false);
                for (int k = 0; k < N; ++k) {
                    for (int j = 0; j < N; ++j) {
                        if (used[j] || aside[j].filename != alist[k]) continue;
                        copy_sdata(aside[j], *st.photos.sdata(first + k), svc);
                        used[j] = true;
                        break;
                    }
                }
            }
        }
        host_.flageditt();
        // The pane was already redrawn above, so it names itself as the source and only the other
        // views need to react.
        host_.photosChanged(this, QStringLiteral("            syasintyouform.updatedisplay#6"));
    });
}

bool TthumbForm::eventFilter(QObject* o, QEvent* e) {
    // An object without the property yields 0, and its events pass through untouched.
    const int cell = o->property("thumbcell").toInt();
    if (cell <= 0) return QWidget::eventFilter(o, e);
    try {
        switch (e->type()) {
        case QEvent::MouseButtonPress: {
            auto* me = static_cast<QMouseEvent*>(e);
            cellMouseDown(cell, me->button(), me->modifiers());
            return true;
        }
        case QEvent::MouseButtonRelease:
            cellMouseUp(cell);
            return true;
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // Drag-enter and drag-move events derive from QDropEvent, so one cast serves both. The
            // enter event must be accepted, or Qt delivers no drop to this cell.
            auto* de = static_cast<QDropEvent*>(e);
            if (de->mimeData()->hasFormat(QLatin1String(kCellMime))) de->acceptProposedAction();
            return true;
        }
        case QEvent::Drop: {
            auto* de = static_cast<QDropEvent*>(e);
            if (!de->mimeData()->hasFormat(QLatin1String(kCellMime))) return true;
            de->acceptProposedAction();
            cellDragDrop(cell);
            return true;
        }
        default:
            break;
        }
    } catch (const std::exception& ex) {
        plat::reportTopLevel(ex);
        return true;
    }
    return QWidget::eventFilter(o, e);
}

void TthumbForm::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // Only the top panel follows the new width here; the grid is fitted again by the next
    // thumbupdatedisplay.
    thumbtopPanel->setGeometry(0, 0, width(), kPanelHeight);
}

void TthumbForm::wheelEvent(QWheelEvent* e) {
    // The wheel does not scroll the thumbnails; its movement goes to the host, which receives the
    // signed vertical delta.
    host_.wheelPages(e->angleDelta().y());
}

}  // namespace t4
