// Table dialog: position, size, counts, line widths, the editing grid of cells and proportions.
#include "editor/elementdefaults.h"
#include "elementdialogs/dialogs.h"
#include "elementdialogs/formparts.h"
#include "pageengine/message.h"
#include "pageengine/pagestore.h"
#include "platform/delphi.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace edlg {

namespace dl = plat::delphi;

namespace {
// Pixel size of a fresh column and row. fill() also multiplies these by the counts when an element
// has no stored totals, so 3 rows without a total give 18 * 3 = 54.
constexpr int kColWidth = 60, kRowHeight = 18;
}  // namespace

// Builds the widgets and connects them, but puts in no element values; fill() does that once mode
// and store are known. The handlers look up store and the selection when they run, so the dialog
// can be constructed before either is set.
ThyoutokuDlg::ThyoutokuDlg(QWidget* parent) : ElementDialog(QStringLiteral("表特性設定"), 254, parent) {
    OKBtn->setText(QStringLiteral("OK"));
    bunkaiButton->setText(QStringLiteral("１行文字・直線に分解"));
    auto* v = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* pos = new QGroupBox(QStringLiteral("表示位置"), this);
    auto* pg = new QGridLayout(pos);
    leftmmEdit = numEdit(pos, "leftmmEdit");
    topmmEdit = numEdit(pos, "topmmEdit");
    widthmmEdit = numEdit(pos, "widthmmEdit");
    heightmmEdit = numEdit(pos, "heightmmEdit");
    row(pg, 0, QStringLiteral("左上角  x(mm)"), leftmmEdit);
    row(pg, 1, QStringLiteral("y(mm)"), topmmEdit);
    row(pg, 0, QStringLiteral("横幅(mm)"), widthmmEdit, 2);
    row(pg, 1, QStringLiteral("高さ(mm)"), heightmmEdit, 2);
    top->addWidget(pos);
    v->addLayout(top);

    auto* cellsBox = new QGroupBox(QStringLiteral("各列各行の文字"), this);
    auto* cv = new QVBoxLayout(cellsBox);
    sg = new QTableWidget(this);
    sg->setObjectName(QStringLiteral("sg"));
    sg->horizontalHeader()->setDefaultSectionSize(kColWidth);
    sg->verticalHeader()->setDefaultSectionSize(kRowHeight);
    // The same floor of 8 pixels that fill() applies, so a row or column with a tiny share can
    // still be seen and dragged.
    sg->horizontalHeader()->setMinimumSectionSize(8);
    sg->verticalHeader()->setMinimumSectionSize(8);
    // The user sets the proportions by dragging the header borders; form() reads the resulting
    // pixel sizes back.
    sg->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    sg->verticalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    sg->setMinimumSize(440, 180);
    sg->installEventFilter(this);
    cv->addWidget(sg);
    v->addWidget(cellsBox);

    auto* std = new QGroupBox(QStringLiteral("標準値設定対象特性値"), this);
    auto* sh = new QHBoxLayout(std);
    auto* moji = new QGroupBox(QStringLiteral("文字"), std);
    auto* mg = new QGridLayout(moji);
    mojidakaedit = numEdit(moji, "mojidakaedit");
    fontnamecb = new QComboBox(moji);
    fontnamecb->setObjectName(QStringLiteral("fontnamecb"));
    fontnamecb->addItems({QStringLiteral("ＭＳ 明朝"), QStringLiteral("ＭＳ ゴシック")});
    row(mg, 0, QStringLiteral("文字高(mm)"), mojidakaedit);
    row(mg, 1, QStringLiteral("フォント名"), fontnamecb);
    sh->addWidget(moji);
    gyouretuGroupBox = new QGroupBox(QStringLiteral("列数・行数"), std);
    auto* cg = new QGridLayout(gyouretuGroupBox);
    retuEdit = numEdit(gyouretuGroupBox, "retuEdit", 50);
    gyouEdit = numEdit(gyouretuGroupBox, "gyouEdit", 50);
    row(cg, 0, QStringLiteral("列数"), retuEdit);
    row(cg, 1, QStringLiteral("行数"), gyouEdit);
    sh->addWidget(gyouretuGroupBox);
    auto* widths = new QGroupBox(QStringLiteral("線幅（mm）"), std);
    auto* wg = new QGridLayout(widths);
    wakummEdit = numEdit(widths, "wakummEdit", 50);
    senmmEdit = numEdit(widths, "senmmEdit", 50);
    row(wg, 0, QStringLiteral("枠"), wakummEdit);
    row(wg, 1, QStringLiteral("その他"), senmmEdit);
    sh->addWidget(widths);
    sh->addWidget(standardButton, 0, Qt::AlignBottom);
    v->addWidget(std);
    v->addWidget(buttonRow());

    // A count typed above the limit is told at once and leaves the grid as it is.
    auto counts = [this](QLineEdit* typed) {
        // fill() writes the two counts one after the other, and textChanged fires for setText as
        // well. Without this guard the first write would resize the grid from one new count and
        // one stale one.
        if (filling_) return;
        int n = 0;
        if (dl::tryStrToInt(typed->text().trimmed(), n) && n > ed::kMaxTableCount) {
            pe::showMessage(QStringLiteral("200以上は受け付けません"));
            return;
        }
        // Both counts are read again whichever box was typed in. A result of zero or less keeps
        // the present number: a 4 by 3 grid with results 0 for rows and 5 for columns becomes 4 by
        // 5.
        const int r = ed::table_count(gyouEdit->text()), c = ed::table_count(retuEdit->text());
        resizeGrid(r > 0 ? r : sg->rowCount(), c > 0 ? c : sg->columnCount());
    };
    connect(gyouEdit, &QLineEdit::textChanged, this, [this, counts] { counts(gyouEdit); });
    connect(retuEdit, &QLineEdit::textChanged, this, [this, counts] { counts(retuEdit); });
    // The number paired with a field is its index in the values array below, so the two lists must
    // stay in the same order.
    for (auto [e, which] : {std::pair<QLineEdit*, int>{leftmmEdit, 0}, {topmmEdit, 1}, {widthmmEdit, 2}, {heightmmEdit, 3},
                            {mojidakaedit, 4}, {wakummEdit, 5}, {senmmEdit, 6}}) {
        QLineEdit* edit = e;
        const int w = which;
        on_click(edit, [this, edit, w] {
            int layer = 0, n = 0;
            // A click fills a field only in bulk mode and only while it is empty, so a value
            // already typed is not replaced by that of the first selected table.
            if (!bulk() || !edit->text().isEmpty() || !firstKey(layer, n)) return;
            const pe::thyou* h = store->current()->hyou->element(layer, n);
            if (!h) return;
            // Width and height are not stored but derived from the corners: x1mm 20.0 and x2mm
            // 95.5 show a width of 75.5.
            const double values[7] = {h->x1mm, h->y1mm, h->x2mm - h->x1mm, h->y2mm - h->y1mm, h->mojisizemm, h->wakumm, h->senmm};
            edit->setText(fmt("%5.1f", values[w]));
        });
    }
    // Index -1 means that no font is chosen yet. Then the first selected table's font is taken,
    // and a name other than ＭＳ 明朝 shows as the second entry.
    on_focus_in(fontnamecb, [this] {
        int layer = 0, n = 0;
        if (!bulk() || fontnamecb->currentIndex() >= 0 || !firstKey(layer, n)) return;
        if (const pe::thyou* h = store->current()->hyou->element(layer, n))
            fontnamecb->setCurrentIndex(h->fontname == QStringLiteral("ＭＳ 明朝") ? 0 : 1);
    });
}

// Gives null without a store or a current page, so callers test the result. The pointer leads to
// the stored element itself: what is written through it changes the table.
pe::thyou* ThyoutokuDlg::element() const {
    return store && store->current() ? store->current()->hyou->element(currentlayerno, currentno) : nullptr;
}

// Labels count from 1 while the grid counts from 0, so column index 0 reads as column 1. The
// labels are rebuilt from the grid's own counts, which must be set beforehand.
void ThyoutokuDlg::showfixedcells() {
    QStringList cols, rows;
    for (int j = 1; j <= sg->columnCount(); ++j) cols << dl::format(QStringLiteral("第%2d列"), {j});
    for (int i = 1; i <= sg->rowCount(); ++i) rows << dl::format(QStringLiteral("第%2d行"), {i});
    sg->setHorizontalHeaderLabels(cols);
    sg->setVerticalHeaderLabels(rows);
}

// Shrinking discards the cells outside the new counts, and growing again brings empty ones.
void ThyoutokuDlg::resizeGrid(int rows, int cols) {
    sg->setRowCount(rows);
    sg->setColumnCount(cols);
    showfixedcells();
}

// Takes one of three paths: blank and locked fields for bulk, the element's values for an existing
// table, the standard values for a new one. filling_ must be cleared on each way out, or the count
// handlers would stay silent afterwards.
void ThyoutokuDlg::fill() {
    filling_ = true;
    if (bulk()) {
        bunkaiButton->hide();
        gyouretuGroupBox->setEnabled(false);
        sg->setEnabled(false);
        fontnamecb->setCurrentIndex(-1);
        // The casts give the braced list one element type; with mixed pointer types the loop would
        // not compile.
        for (QWidget* w : {static_cast<QWidget*>(retuEdit), static_cast<QWidget*>(gyouEdit), static_cast<QWidget*>(sg)}) {
            QPalette p = w->palette();
            p.setColor(QPalette::Base, QColor(0xDD, 0xDD, 0xDD));
            w->setPalette(p);
        }
        filling_ = false;
        return;
    }
    pe::thyou* h = element();
    if (!h) {
        filling_ = false;
        return;
    }
    // Removes the items but keeps the counts. A new table therefore starts without items, which
    // form() reads as empty strings.
    sg->clearContents();
    leftmmEdit->setText(fmt("%5.1f", h->x1mm));
    topmmEdit->setText(fmt("%5.1f", h->y1mm));
    widthmmEdit->setText(fmt("%5.1f", h->x2mm - h->x1mm));
    heightmmEdit->setText(fmt("%5.1f", h->y2mm - h->y1mm));
    if (mode == kModeOne) {
        wakummEdit->setText(fmt("%4.1f", h->wakumm));
        senmmEdit->setText(fmt("%4.1f", h->senmm));
        mojidakaedit->setText(fmt("%4.1f", h->mojisizemm));
        gyouEdit->setText(dl::format(QStringLiteral("%3d"), {h->gyousuu}));
        retuEdit->setText(dl::format(QStringLiteral("%3d"), {h->retusuu}));
        fontnamecb->setCurrentIndex(h->fontname == QStringLiteral("ＭＳ 明朝") ? 0 : 1);
        // At least one row and one column are shown even for stored counts of zero, so that cell
        // 0, 0 exists at the end.
        resizeGrid(std::max(h->gyousuu, 1), std::max(h->retusuu, 1));
        // A missing total is derived from the default size, 4 rows giving 18 * 4 = 72, and is
        // stored in the element, not merely used for display.
        if (h->totalheights <= 0) h->totalheights = kRowHeight * h->gyousuu;
        if (h->totalwidths <= 0) h->totalwidths = kColWidth * h->retusuu;
        // A share times the total gives pixels. With a total of 72, a share of 0.25 makes a row of
        // 18, while 0.05 gives 3.6, which rounds to 4 and is raised to 8.
        const auto rows = ed::split_fractions(h->rrowheights, h->gyousuu);
        const auto cols = ed::split_fractions(h->rcolwidths, h->retusuu);
        for (int i = 0; i < h->gyousuu; ++i)
            sg->setRowHeight(i, std::max(8, int(dl::round(rows[i] * h->totalheights))));
        for (int j = 0; j < h->retusuu; ++j)
            sg->setColumnWidth(j, std::max(8, int(dl::round(cols[j] * h->totalwidths))));
        const QStringList cells = ed::split_mojigun(h->mojigun, h->gyousuu * h->retusuu);
        // Cells lie row by row in one list: with 3 columns, row 1 column 2 is entry 1 * 3 + 2 = 5.
        for (int i = 0; i < h->gyousuu; ++i)
            for (int j = 0; j < h->retusuu; ++j) sg->setItem(i, j, new QTableWidgetItem(cells[i * h->retusuu + j]));
    } else {
        const auto& s = ed::hyoujunti().hyou;
        wakummEdit->setText(s.wakuwidth);
        senmmEdit->setText(s.senwidth);
        mojidakaedit->setText(s.mojisize);
        fontnamecb->setCurrentIndex(s.fontnameindex);
        // A standard count that yields zero or less is raised to 1, and the boxes show the raised
        // value so that they agree with the grid.
        const int r = std::max(ed::table_count(s.gyousuu), 1), c = std::max(ed::table_count(s.retusuu), 1);
        gyouEdit->setText(dl::format(QStringLiteral("%3d"), {r}));
        retuEdit->setText(dl::format(QStringLiteral("%3d"), {c}));
        resizeGrid(r, c);
    }
    filling_ = false;
    sg->setCurrentCell(0, 0);
    sg->setFocus();
}

// Enter moves right, then to the start of the next row: with 2 rows and 3 columns, (0, 2) leads to
// (1, 0), and (1, 2) stays put. Returning true ends the key here, so it does not travel on to the
// dialog.
bool ThyoutokuDlg::eventFilter(QObject* o, QEvent* e) {
    if (o == sg && e->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            int r = sg->currentRow(), c = sg->currentColumn();
            if (c + 1 < sg->columnCount())
                ++c;
            else if (r + 1 < sg->rowCount())
                ++r, c = 0;
            sg->setCurrentCell(r, c);
            return true;
        }
    }
    return ElementDialog::eventFilter(o, e);
}

// Collects the fields as typed, without judging them; the ed functions that receive the form do
// the checking. Applying, bulk changes, standard values and explode() share it.
ed::HyouForm ThyoutokuDlg::form() const {
    ed::HyouForm f;
    f.left = leftmmEdit->text();
    f.top = topmmEdit->text();
    f.width = widthmmEdit->text();
    f.height = heightmmEdit->text();
    f.waku = wakummEdit->text();
    f.sen = senmmEdit->text();
    f.mojisize = mojidakaedit->text();
    f.retu = retuEdit->text();
    f.gyou = gyouEdit->text();
    f.fontindex = fontnamecb->currentIndex();
    for (int j = 0; j < sg->columnCount(); ++j) f.colwidths.push_back(sg->columnWidth(j));
    for (int i = 0; i < sg->rowCount(); ++i) f.rowheights.push_back(sg->rowHeight(i));
    // The cells of the counts typed, row by row.
    int rows = 0, cols = 0;
    dl::tryStrToInt(f.gyou.trimmed(), rows);
    dl::tryStrToInt(f.retu.trimmed(), cols);
    // A count above the limit leaves the grid as it was, so the typed number can exceed the grid;
    // the minimum keeps the lookup inside it.
    for (int i = 0; i < std::min(rows, sg->rowCount()); ++i)
        for (int j = 0; j < std::min(cols, sg->columnCount()); ++j) {
            // A cell that was never filled has no item. It still adds an empty string, because the
            // position in the list tells which cell a text belongs to.
            const QTableWidgetItem* it = sg->item(i, j);
            f.cells << (it ? it->text() : QString());
        }
    return f;
}

bool ThyoutokuDlg::applyOne() {
    pe::thyou* h = element();
    if (!h) return false;
    if (ed::check_and_change_hyou(form(), *h)) return true;
    restoreRefusedCells(*h);
    return false;
}

// Runs after a refusal of whatever cause; when no cell contains the separator it changes nothing.
void ThyoutokuDlg::restoreRefusedCells(const pe::thyou& h) {
    // A refused cell of the table as it stands gets back the text it held; a cell the table did
    // not have yet keeps what was typed. The first refused cell becomes the current one.
    const bool existing = mode == kModeOne;
    // The stored text is the cells joined by this separator, which is why a cell may not contain
    // it: the cells after it would shift.
    const QStringList old = h.mojigun.split(QStringLiteral("$%#"));
    const int cols = sg->columnCount();
    QTableWidgetItem* first = nullptr;
    for (int i = 0; i < sg->rowCount(); ++i)
        for (int j = 0; j < cols; ++j) {
            QTableWidgetItem* it = sg->item(i, j);
            if (!it || !ed::has_cell_separator(it->text())) continue;
            if (!first) first = it;
            // Uses the element's column count, not the grid's. If the grid has grown from 3
            // columns to 4, row 1 column 2 is still old entry 5. The column test below matters
            // too: row 0 column 3 would otherwise pick up entry 3, the first cell of row 1.
            const qsizetype k = qsizetype(i) * h.retusuu + j;
            if (existing && i < h.gyousuu && j < h.retusuu && k < old.size()) it->setText(old[k]);
        }
    if (first) sg->setCurrentItem(first);
}

bool ThyoutokuDlg::applyBulk() {
    return store->current() && ed::check_and_change_hyou2(form(), *store->current()->hyou, keys);
}

bool ThyoutokuDlg::storeStandard() { return ed::hyou_standard(form()); }

// Applies the form to the table first, as applyOne() does, so the split works from the values on
// screen. A refusal stops before lines or texts are touched.
bool ThyoutokuDlg::explode() {
    pe::thyou* h = element();
    if (!h) return false;
    if (!ed::check_and_change_hyou(form(), *h)) {
        restoreRefusedCells(*h);
        return false;
    }
    return ed::bunkai(*h, *store->current()->line, *store->current()->moji, currentlayerno);
}

}  // namespace edlg
