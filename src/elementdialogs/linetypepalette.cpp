#include "elementdialogs/linetypepalette.h"

#include "elementdialogs/dialogframe.h"
#include "elementdialogs/palettewindow.h"
#include "pageengine/elements.h"
#include "pageengine/geometry.h"
#include "pageengine/message.h"

#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace edlg {

namespace {
QPointer<TsensyuDlg> g_palette;
// The value a length cell had in the file, or last had right: what is written while it is wrong.
constexpr int kStoredValue = Qt::UserRole;
constexpr double kPxPerMm = 3;
constexpr int kValueColumn = 3;

// Paints the sample of the row's pattern in the preview column.
class PreviewDelegate : public QStyledItemDelegate {
public:
    explicit PreviewDelegate(TsensyuDlg* dlg) : QStyledItemDelegate(dlg), dlg_(dlg) {}
    void paint(QPainter* p, const QStyleOptionViewItem& opt, const QModelIndex& index) const override {
        QStyledItemDelegate::paint(p, opt, index);
        ed::LineType t;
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
    if (!(j[1] > 0)) return;
    pe::tline l;
    const double y = rect.center().y();
    l.startxmm = rect.left() / kPxPerMm;
    l.endxmm = (rect.right() + 1) / kPxPerMm;
    l.startymm = l.endymm = y / kPxPerMm;
    l.jissen = j;
    l.kuuhaku = k;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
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

bool LineTypePreview::given() const { return !(jissenn[1] < 0.02); }

void LineTypePreview::setNotGiven() { setPattern({0, 0.01, 0, 0}, {0, 100, 100, 100}); }

void LineTypePreview::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(Qt::gray);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    const QRect r = rect();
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
    if (g_palette) {
        g_palette->hide();
        delete g_palette.data();
    }
    auto* dlg = new TsensyuDlg(host, owner, target, std::move(pick));
    g_palette = dlg;
    show_palette_beside(dlg, owner);
    if (target && owner) {
        // 300 ms after showing: the multi-line text dialog to the main window's left edge, the
        // palette against its right edge.
        QPointer<QWidget> dialog(owner);
        QTimer::singleShot(300, dlg, [dlg, dialog] {
            if (!dialog) return;
            const QWidget* main = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
            const QScreen* s = dialog->screen() ? dialog->screen() : QGuiApplication::primaryScreen();
            const int left = main ? main->frameGeometry().left() : s ? s->availableGeometry().left() : 0;
            dialog->move(left, dialog->frameGeometry().top());
            dlg->move(dialog->frameGeometry().right() + 1, dlg->frameGeometry().top());
        });
    }
    return dlg;
}

TsensyuDlg::TsensyuDlg(const DialogHost& host, QWidget* owner, bool target, Pick pick)
    : QDialog(owner), sensyutarget(target), host_(host), pick_(std::move(pick)) {
    setWindowTitle(QStringLiteral("線種設定"));
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_DeleteOnClose);
    auto* v = new QVBoxLayout(this);
    const PaletteTopRow row = make_palette_top_row(this, QStringLiteral("線種"));
    QHBoxLayout* top = row.layout;
    RadioButton1 = row.select;
    RadioButton2 = row.edit;
    tuikaButton = row.add;
    deleteButton = row.remove;
    QPushButton* help = row.help;
    top->addStretch(1);
    v->addLayout(top);
    auto* grid = new PaletteGrid(0, 9, this);
    sg = grid;
    sg->setHorizontalHeaderLabels({QString(), QStringLiteral("線種名"), QStringLiteral("イメージ"), QStringLiteral("実線長1"),
                                   QStringLiteral("空白長1"), QStringLiteral("実線長1"), QStringLiteral("空白長1"),
                                   QStringLiteral("実線長1"), QStringLiteral("空白長1")});
    sg->verticalHeader()->hide();
    sg->verticalHeader()->setDefaultSectionSize(20);
    sg->setColumnWidth(0, 14);
    sg->setColumnWidth(1, 120);
    sg->setColumnWidth(2, 160);
    for (int c = kValueColumn; c < 9; ++c) sg->setColumnWidth(c, 58);
    sg->setItemDelegateForColumn(2, new PreviewDelegate(this));
    sg->setSelectionMode(QAbstractItemView::NoSelection);
    sg->setMinimumHeight(300);
    v->addWidget(sg);

    return_ = std::make_unique<PaletteReturn>(this, sg, [this] { setEditMode(true); });
    grid->enterPressed = [this](int r, int c) { enterPressed(r, c); };
    // A mode switch first checks the current row in the edit mode; a bad length refuses it.
    auto switchTo = [this](bool edit) {
        if (!checkRow(currentrow_)) {
            setEditMode(true);
            return;
        }
        if (edit && refuseEditing()) return;
        setEditMode(edit);
    };
    connect(RadioButton1, &QRadioButton::clicked, this, [switchTo] { switchTo(false); });
    connect(RadioButton2, &QRadioButton::clicked, this, [switchTo] { switchTo(true); });
    connect(tuikaButton, &QPushButton::clicked, this, [this] {
        if (!checkRow(currentrow_) || refuseEditing()) return;
        setEditMode(true);
        addRow({});
        const int r = sg->rowCount() - 1;
        // The grid lays out the new row first, so the scroll reaches it.
        sg->scrollToBottom();
        loading_ = true;
        sg->setCurrentCell(r, 1);
        loading_ = false;
        setCurrentRow(r);
        sg->editItem(sg->item(r, 1));
    });
    connect(deleteButton, &QPushButton::clicked, this, [this] {
        const int r = currentrow_;
        if (r < 0 || r >= sg->rowCount()) return;
        if (sg->rowCount() <= 1) {
            pe::showMessage(QStringLiteral("行数が少ないのでこれ以上削除できません"));
            return;
        }
        loading_ = true;
        sg->removeRow(r);
        const int now = std::min(r, sg->rowCount() - 1);
        sg->setCurrentCell(now, 1);
        loading_ = false;
        setCurrentRow(now);
    });
    connect(help, &QPushButton::clicked, this, [this] {
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        move(std::max(screen.left(), screen.right() + 1 - 450 - frameGeometry().width()), y());
        open_dialog_help(host_, this, 304, QRect(screen.right() + 1 - 450, screen.top() + (screen.height() - 570) / 2, 450, 570));
    });
    connect(sg, &QTableWidget::cellClicked, this, [this](int row, int) {
        if (return_->busy() || loading_) return;
        if (!editmode_) pickRow(row + 1);
    });
    connect(sg, &QTableWidget::currentCellChanged, this, &TsensyuDlg::cellChanged);
    connect(sg, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* it) {
        if (!loading_ && it->column() >= kValueColumn) sg->viewport()->update();
    });
    load();
    setEditMode(false);
}

TsensyuDlg::~TsensyuDlg() {
    // Taken down with its owner while still shown: the list is kept all the same.
    if (!closedSaved_) {
        pe::ScopedMessageSink quiet([](const QString&) {});
        save(false);
    }
}

bool TsensyuDlg::refuseEditing() {
    if (editable_) return false;
    pe::showMessage(cannotEdit_);
    setEditMode(false);
    return true;
}

void TsensyuDlg::setCurrentRow(int row) {
    currentrow_ = row;
    for (int r = 0; r < sg->rowCount(); ++r)
        if (QTableWidgetItem* it = sg->item(r, 0)) it->setText(r == row ? QStringLiteral("▶") : QString());
}

void TsensyuDlg::cellChanged(int row, int column, int prevRow, int prevColumn) {
    if (return_->busy() || loading_ || row < 0) return;
    // Leaving a length cell in the edit mode checks it first; a bad one keeps the user on it.
    if (editmode_ && prevRow >= 0 && prevRow < sg->rowCount() && prevColumn >= kValueColumn &&
        (row != prevRow || column != prevColumn) && !checkCell(prevRow, prevColumn))
        return;
    setCurrentRow(row);
}

void TsensyuDlg::enterPressed(int row, int column) {
    if (return_->pending() || loading_) return;
    // In the select mode Enter picks the row as a click does.
    if (!editmode_) {
        if (!return_->busy()) pickRow(row + 1);
        return;
    }
    // Enter goes from the name to the first length, and from each length to the next one.
    int next = -1;
    if (column == 1) next = kValueColumn;
    else if (column >= kValueColumn && column < kValueColumn + 5) next = column + 1;
    if (next < 0) return;
    QTimer::singleShot(0, this, [this, row, next] {
        if (row >= sg->rowCount() || !editmode_) return;
        sg->setCurrentCell(row, next);
        if (sg->currentRow() == row && sg->currentColumn() == next) sg->editItem(sg->item(row, next));
    });
}

bool TsensyuDlg::checkCell(int row, int column) {
    if (!editmode_ || row < 0 || row >= sg->rowCount() || column < kValueColumn) return true;
    QTableWidgetItem* it = sg->item(row, column);
    if (ed::check_linetype_cell(it->text(), column - kValueColumn)) {
        it->setData(kStoredValue, it->text());
        return true;
    }
    return_->refuse(row, column, QStringLiteral("入力ミス"));
    return false;
}

void TsensyuDlg::addRow(const ed::LineType& t, bool fromFile) {
    const bool was = loading_;
    loading_ = true;
    const int r = sg->rowCount();
    sg->insertRow(r);
    auto* mark = new QTableWidgetItem;
    mark->setFlags(Qt::ItemIsEnabled);
    sg->setItem(r, 0, mark);
    sg->setItem(r, 1, new QTableWidgetItem(t.name));
    auto* preview = new QTableWidgetItem;
    preview->setFlags(Qt::ItemIsEnabled);
    sg->setItem(r, 2, preview);
    for (int k = 0; k < 6; ++k) {
        auto* it = new QTableWidgetItem(t.cells[k]);
        if (fromFile) it->setData(kStoredValue, t.cells[k]);
        it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        sg->setItem(r, kValueColumn + k, it);
    }
    loading_ = was;
}

ed::LineType TsensyuDlg::rowType(int row) const {
    ed::LineType t;
    t.name = sg->item(row, 1)->text();
    for (int k = 0; k < 6; ++k) t.cells[k] = sg->item(row, kValueColumn + k)->text();
    return t;
}

std::vector<ed::LineType> TsensyuDlg::lineTypes() const {
    std::vector<ed::LineType> out;
    for (int r = 0; r < sg->rowCount(); ++r) out.push_back(rowType(r));
    return out;
}

void TsensyuDlg::load() {
    loading_ = true;
    std::vector<ed::LineType> list;
    const ed::PaletteOpening o = ed::open_sensyudata(host_.data(), host_.program(), list);
    file_ = o.file;
    editable_ = o.editable;
    notice_ = o.notice;
    if (!editable_) cannotEdit_ = o.notice;
    for (const ed::LineType& t : list) addRow(t, true);
    loading_ = false;
}

int TsensyuDlg::typedWrongColumn(int row) const {
    for (int k = 0; k < 6; ++k) {
        const QTableWidgetItem* it = sg->item(row, kValueColumn + k);
        if (!it || ed::check_linetype_cell(it->text(), k)) continue;
        const QVariant stored = it->data(kStoredValue);
        if (!stored.isValid() || stored.toString() != it->text()) return kValueColumn + k;
    }
    return -1;
}

std::vector<ed::LineType> TsensyuDlg::listToSave(QStringList* left) const {
    std::vector<ed::LineType> out;
    for (int r = 0; r < sg->rowCount(); ++r) {
        ed::LineType t = rowType(r);
        bool whole = true;
        for (int k = 0; k < 6; ++k) {
            if (ed::check_linetype_cell(t.cells[k], k)) continue;
            const QVariant stored = sg->item(r, kValueColumn + k)->data(kStoredValue);
            if (stored.isValid() && ed::check_linetype_cell(stored.toString(), k))
                t.cells[k] = stored.toString();
            else
                whole = false;
        }
        if (whole)
            out.push_back(t);
        else if (left)
            *left << QStringLiteral("「%1」").arg(t.name);
    }
    return out;
}

void TsensyuDlg::save(bool closing) {
    if (file_.isEmpty() || !editable_) return;
    QStringList left;
    const std::vector<ed::LineType> list = listToSave(&left);
    std::vector<ed::LineType> old;
    // An unchanged list leaves the file untouched.
    const bool same = ed::read_sensyudata(file_, old) && ed::sensyudata_text(old) == ed::sensyudata_text(list);
    QString error;
    if (!same) {
        QDir().mkpath(QFileInfo(file_).absolutePath());
        if (ed::write_sensyudata(file_, list, &error)) {
            lastFailure_.clear();
        } else if (closing || error != lastFailure_) {
            lastFailure_ = error;
            pe::showMessage(QStringLiteral("線種の一覧を保存できませんでした。追加・変更した線種は保存されていません。\r") + error);
        }
    }
    if (closing && !left.isEmpty())
        pe::showMessage(QStringLiteral("実線長・空白長が正しくないため、次の線種は保存しませんでした。\r") +
                        left.join(QStringLiteral("\r")));
}

void TsensyuDlg::changeEvent(QEvent* e) {
    QDialog::changeEvent(e);
    if (e->type() != QEvent::ActivationChange) return;
    if (!isActiveWindow()) {
        save(false);
        return;
    }
    // Each activation starts again in the select mode with no current row, unless the user is
    // being taken back into a refused cell or left a wrong length in the current row.
    if (return_->busy()) return;
    if (editmode_ && currentrow_ >= 0 && currentrow_ < sg->rowCount()) {
        const int column = typedWrongColumn(currentrow_);
        if (column >= 0) {
            return_->back(currentrow_, column);
            return;
        }
    }
    setCurrentRow(-1);
    setEditMode(false);
    if (!notice_.isEmpty()) pe::showMessage(std::exchange(notice_, QString()));
}

void TsensyuDlg::hideEvent(QHideEvent* e) {
    closedSaved_ = true;
    save(true);
    QDialog::hideEvent(e);
    deleteLater();
}

void TsensyuDlg::reject() {
    if (!checkRow(currentrow_)) return;
    QDialog::reject();
}

void TsensyuDlg::setEditMode(bool on) {
    editmode_ = on;
    RadioButton1->setChecked(!on);
    RadioButton2->setChecked(on);
    deleteButton->setEnabled(on);
    for (int c = kValueColumn; c < 9; ++c) sg->setColumnHidden(c, !on);
    sg->setEditTriggers(on ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                 QAbstractItemView::AnyKeyPressed
                           : QAbstractItemView::NoEditTriggers);
    sg->setMinimumWidth(on ? 14 + 120 + 160 + 6 * 58 + 24 : 14 + 120 + 160 + 24);
    adjustSize();
}

bool TsensyuDlg::checkRow(int row) {
    if (!editmode_ || row < 0 || row >= sg->rowCount()) return true;
    for (int k = 0; k < 6; ++k)
        if (!checkCell(row, kValueColumn + k)) return false;
    return true;
}

void TsensyuDlg::pickRow(int row) {
    if (row < 1 || row > sg->rowCount()) return;
    Pattern j{}, k{};
    ed::linetype_pattern(rowType(row - 1), j, k);
    if (pick_) pick_(j, k);
    hide();
}

}  // namespace edlg
