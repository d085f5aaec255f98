/*
 * Shows the user's named dash patterns in a grid and hands the clicked one to the dialog that
 * opened the palette. The texts in the grid cells are the working data: load fills them, the
 * preview delegate and rowType read them back, and ed::linetype_pattern turns six texts into a
 * Pattern just before drawing or picking. PaletteDialog decides when to save and calls back here
 * through virtual methods such as writeRows. A pick ends in hide(), which also saves the list and
 * deletes the palette. LineTypePreview draws with the same draw_line_sample as the grid.
 */
#include "elementdialogs/linetypepalette.h"

#include "pageengine/elements.h"
#include "pageengine/geometry.h"
#include "pageengine/message.h"
#include "platformui/screenfit.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <utility>

namespace edlg {

namespace {
// Becomes null by itself when the palette is destroyed, so instance() does not return a dangling
// pointer.
QPointer<TsensyuDlg> g_palette;
constexpr double kPxPerMm = 3;
// Columns 0 to 2 hold the row marker, the name and the sample; columns 3 to 8 alternate dash and
// gap, so value k sits in column 3 + k.
constexpr int kValueColumn = 3;

// Paints the sample of the row's pattern in the preview column.
class PreviewDelegate : public QStyledItemDelegate {
public:
    explicit PreviewDelegate(TsensyuDlg* dlg) : QStyledItemDelegate(dlg), dlg_(dlg) {}
    void paint(QPainter* p, const QStyleOptionViewItem& opt, const QModelIndex& index) const override {
        QStyledItemDelegate::paint(p, opt, index);
        ed::LineType t;
        // The cells are read again at every paint, so the sample follows an edit without a cached
        // pattern to keep in step.
        for (int k = 0; k < 6; ++k)
            if (QTableWidgetItem* it = dlg_->sg->item(index.row(), kValueColumn + k)) t.cells[k] = it->text();
        Pattern j{}, g{};
        ed::linetype_pattern(t, j, g);
        const QRect r = opt.rect;
        draw_line_sample(*p, QRect(r.left() + r.width() / 20, r.top(), r.width() * 9 / 10, r.height()), Qt::black, 2, j, g);
    }

private:
    TsensyuDlg* dlg_;
};
}  // namespace

void draw_line_sample(QPainter& p, const QRect& rect, const QColor& colour, int widthPx, const Pattern& j,
                      const Pattern& k) {
    // Written as a negation so that NaN is refused along with zero and negative lengths.
    if (!(j[1] > 0)) return;
    double period = 0;
    for (int i = 1; i <= 3; ++i) period += j[i] + k[i];
    if (!std::isfinite(period)) return;
    pe::tline l;
    const double y = rect.center().y();
    l.startxmm = rect.left() / kPxPerMm;
    // QRect::right() is left + width - 1, so the 1 makes the line span the full width: left 0 and
    // width 90 give 0 to 30 mm.
    l.endxmm = (rect.right() + 1) / kPxPerMm;
    l.startymm = l.endymm = y / kPxPerMm;
    l.jissen = j;
    l.kuuhaku = k;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    // A flat cap ends a dash exactly at its length; a square cap would add half the pen width at
    // both ends and eat into the gaps.
    p.setPen(QPen(colour, widthPx, Qt::SolidLine, Qt::FlatCap));
    for (const QLineF& s : pe::line_dashes(l, 0, 1 / kPxPerMm))
        p.drawLine(QPointF(s.p1().x() * kPxPerMm, y), QPointF(s.p2().x() * kPxPerMm, y));
    p.restore();
}

LineTypePreview::LineTypePreview(QWidget* parent) : QWidget(parent) {
    setMinimumSize(140, 24);
    setCursor(Qt::PointingHandCursor);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
}

void LineTypePreview::setPattern(const Pattern& j, const Pattern& k) {
    jissenn = j;
    kuuhakuu = k;
    update();
}

// The zero-filled pattern of a new widget counts as not given, like the 0.01 from setNotGiven;
// exactly 0.02 counts as given.
bool LineTypePreview::given() const { return !(jissenn[1] < 0.02); }

void LineTypePreview::setNotGiven() { setPattern({0, 0.01, 0, 0}, {0, 100, 100, 100}); }

void LineTypePreview::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(Qt::gray);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    const QRect r = rect();
    // The sample is inset from the frame: a 140 by 24 widget gets a 126 by 14 area starting at (7,
    // 4).
    if (given())
        draw_line_sample(p, QRect(r.left() + r.width() / 20, r.top() + r.height() / 5, r.width() * 9 / 10, r.height() * 3 / 5),
                         Qt::black, 2, jissenn, kuuhakuu);
}

void LineTypePreview::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) emit clicked();
}

// ---------------------------------------------------------------- palette

TsensyuDlg* TsensyuDlg::instance() { return g_palette.data(); }

TsensyuDlg* TsensyuDlg::open(const DialogHost& host, QWidget* owner, bool target, Pick pick) {
    TsensyuDlg* dlg = open_palette(g_palette, owner, [&] { return new TsensyuDlg(host, owner, target, std::move(pick)); });
    if (target && owner) {
        // 300 ms after showing: the multi-line text dialog to the main window's left edge, the
        // palette against its right edge.
        QPointer<QWidget> dialog(owner);
        // With dlg as context the call is dropped if the palette is destroyed first. The owner can
        // go separately, hence the QPointer.
        QTimer::singleShot(300, dlg, [dlg, dialog] {
            if (!dialog) return;
            const QWidget* main = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
            const int left = main ? main->frameGeometry().left() : plat::work_area(dialog).left();
            dialog->move(left, dialog->frameGeometry().top());
            // The owner must have moved before its right edge is read here, and kPlacedAt is
            // stored after the last move because tellNotice compares the palette's position with
            // it.
            dlg->move(dialog->frameGeometry().right() + 1, dlg->frameGeometry().top());
            plat::keep_inside_screen(dlg);
            dlg->setProperty(kPlacedAt, dlg->pos());
            dlg->setProperty(kPlacedBeside, true);
        });
    }
    return dlg;
}

TsensyuDlg::TsensyuDlg(const DialogHost& host, QWidget* owner, bool target, Pick pick)
    : PaletteDialog(host, owner, QStringLiteral("線種設定"),
                    {QStringLiteral("線種"), QStringLiteral("実線長・空白長が正しくないため、次の線種は保存しませんでした。"),
                     kValueColumn, 6,
                     [](int column, QString& text) { return ed::check_linetype_cell(text, column - kValueColumn); },
                     [](int column, const QString& text) {
                         return QStringLiteral("入力ミス\r") + ed::linetype_cell_error(text, column - kValueColumn);
                     },
                     [](int column) {
                         // Column 8 gives k = 5: 5 / 2 + 1 names the third pair, and an odd k is a
                         // gap, an even one a dash.
                         const int k = column - kValueColumn;
                         return QStringLiteral("%1番目の%2").arg(k / 2 + 1).arg(k % 2 ? QStringLiteral("空白長") : QStringLiteral("実線長"));
                     },
                     false},
                    9),
      sensyutarget(target),
      pick_(std::move(pick)) {
    topRow_->addStretch(1);
    sg->setHorizontalHeaderLabels({QString(), QStringLiteral("線種名"), QStringLiteral("イメージ"), QStringLiteral("実線長1"),
                                   QStringLiteral("空白長1"), QStringLiteral("実線長1"), QStringLiteral("空白長1"),
                                   QStringLiteral("実線長1"), QStringLiteral("空白長1")});
    sg->setColumnWidth(1, 120);
    sg->setColumnWidth(2, 160);
    for (int c = kValueColumn; c < 9; ++c) sg->setColumnWidth(c, 58);
    // The view does not take ownership of a delegate; the dialog, as its parent, deletes it.
    sg->setItemDelegateForColumn(2, new PreviewDelegate(this));
    sg->setMinimumHeight(300);

    connect(helpButton, &QPushButton::clicked, this, [this] {
        const QRect screen = plat::work_area();
        // Shifts the palette left to leave the right 450 pixels for the help: on a screen 1920
        // wide, a palette 318 wide goes to x = 1152 at most.
        move(std::max(screen.left(), screen.right() + 1 - 450 - frameGeometry().width()), y());
        plat::keep_inside_screen(this);
        open_dialog_help(host_, this, 304, QRect(screen.right() + 1 - 450, screen.top() + (screen.height() - 570) / 2, 450, 570));
    });
    connect(sg, &QTableWidget::cellClicked, this, [this](int row, int) {
        if (return_->busy() || quiet_) return;
        if (!editmode()) pickRow(row + 1);
    });
    connect(sg, &QTableWidget::currentCellChanged, this, &TsensyuDlg::cellChanged);
    // A changed length repaints its own cell only, so the whole viewport is updated to redraw the
    // sample in column 2.
    connect(sg, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* it) {
        if (!quiet_ && it->column() >= kValueColumn) sg->viewport()->update();
    });
    // Both calls reach overrides of this class (rowAdded, editModeChanged), which a call from the
    // base constructor would not. The mode is set last, so the length columns start hidden.
    load();
    setEditMode(false);
}

// The last save needs writeRows of this class, which is no longer reachable once the base
// destructor runs; so the call has to stand here.
TsensyuDlg::~TsensyuDlg() { goingDown(); }

void TsensyuDlg::cellChanged(int row, int column, int prevRow, int prevColumn) {
    if (return_->busy() || quiet_ || row < 0) return;
    // Leaving a length cell in the edit mode checks it first; a bad one keeps the user on it.
    if (editmode() && prevRow >= 0 && prevRow < sg->rowCount() && isValueColumn(prevColumn) &&
        (row != prevRow || column != prevColumn) && !checkCell(prevRow, prevColumn))
        return;
    // Not reached after a refused cell, so the marker and currentrow_ stay on the row that holds
    // the wrong value.
    setCurrentRow(row);
}

void TsensyuDlg::editEnter(int row, int column) {
    // Enter goes from the name to the first length, and from each length to the next one.
    int next = -1;
    if (column == 1) next = kValueColumn;
    else if (column >= kValueColumn && column < kValueColumn + 5) next = column + 1;
    if (next < 0) return;
    // Deferred until the event loop runs again, when the editor that reported Enter has finished
    // closing. The row may be gone or the mode changed by then, so both are tested again.
    QTimer::singleShot(0, this, [this, row, next] {
        if (row >= sg->rowCount() || !editmode()) return;
        sg->setCurrentCell(row, next);
        if (sg->currentRow() == row && sg->currentColumn() == next) sg->editItem(sg->item(row, next));
    });
}

bool TsensyuDlg::writeRows(const std::vector<QStringList>& rows, QString* error) {
    std::vector<ed::LineType> list(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        // Relies on the layout built by rowsToSave: the name at index 0, then the six lengths at 1
        // to 6.
        list[i].name = rows[i][0];
        for (int k = 0; k < 6; ++k) list[i].cells[size_t(k)] = rows[i][1 + k];
    }
    return write_palette_list<ed::LineType>(fileName(), list, ed::read_sensyudata, ed::write_sensyudata,
                                            ed::sensyudata_text, error);
}

void TsensyuDlg::rowAdded(int row) {
    for (int c = kValueColumn; c < 9; ++c) sg->item(row, c)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

// Every column of the row must have an item; addRow sees to that.
ed::LineType TsensyuDlg::rowType(int row) const {
    ed::LineType t;
    t.name = sg->item(row, 1)->text();
    for (int k = 0; k < 6; ++k) t.cells[size_t(k)] = sg->item(row, kValueColumn + k)->text();
    return t;
}

std::vector<ed::LineType> TsensyuDlg::lineTypes() const {
    std::vector<ed::LineType> out;
    for (int r = 0; r < sg->rowCount(); ++r) out.push_back(rowType(r));
    return out;
}

void TsensyuDlg::load() {
    std::vector<ed::LineType> list;
    opened(ed::open_sensyudata(host_.data(), host_.program(), list));
    // Passing true records the file's texts as stored values, so a bad length that nobody touched
    // is written back as it was and its row is not dropped.
    for (const ed::LineType& t : list) addRow(QStringList{t.name} << QStringList(t.cells.begin(), t.cells.end()), true);
}

void TsensyuDlg::editModeChanged(bool on) {
    for (int c = kValueColumn; c < 9; ++c) sg->setColumnHidden(c, !on);
    // The terms are the column widths set in the constructor plus 24 spare: 318 in the select
    // mode, 666 with the six length columns.
    sg->setMinimumWidth(on ? 14 + 120 + 160 + 6 * 58 + 24 : 14 + 120 + 160 + 24);
    adjustSize();
}

// Rows count from 1 here, while the grid and rowType count from 0.
void TsensyuDlg::pickRow(int row) {
    if (row < 1 || row > sg->rowCount()) return;
    const ed::LineType t = rowType(row - 1);
    // Lengths from a file written by hand or by an older version may lie outside their range.
    for (int k = 0; k < 6; ++k) {
        const QString why = ed::linetype_cell_error(t.cells[size_t(k)], k);
        if (!why.isEmpty()) {
            pe::showMessage(QStringLiteral("この線種は長さが正しくないので選択できません。線種編集で直して下さい。\r") + why);
            return;
        }
    }
    Pattern j{}, k{};
    ed::linetype_pattern(t, j, k);
    if (pick_) pick_(j, k);
    // Leads to hideEvent, which saves the list and schedules the deletion, so the pattern is
    // handed over before it.
    hide();
}

}  // namespace edlg
