/*
 * Builds the grid of named colours and turns clicks into either a picked colour or an edit. load()
 * fills the rows from the colour list, and refreshRow() paints a row's swatch from its number
 * text, which is what the colour is read from. In the select mode a cell click goes to pickRow(),
 * which calls the opener's callback and hides the window. In the edit mode selectCell() checks the
 * row being left before another one becomes current. The grid's handlers stand back while quiet_
 * is set.
 */
#include "elementdialogs/colorpalette.h"

#include "pageengine/message.h"

#include <QApplication>
#include <QColorDialog>
#include <QGuiApplication>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTimer>

#include <utility>

namespace edlg {

namespace {
// A QPointer turns null when the dialog is destroyed, so instance() cannot return a dead palette.
QPointer<TcolorDlg> g_palette;
constexpr int kNumber = 2;
const QString kBadNumber = QStringLiteral("色番号入力ミス\r000000～FFFFFFの16進数を入力して下さい");

// The number column is typed with the input method off.
class NumberDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QWidget* w = QStyledItemDelegate::createEditor(parent, option, index);
        if (w) {
            w->setInputMethodHints(Qt::ImhPreferLatin | Qt::ImhNoPredictiveText);
            w->setAttribute(Qt::WA_InputMethodEnabled, false);
        }
        return w;
    }
};
}  // namespace

TcolorDlg* TcolorDlg::instance() { return g_palette.data(); }

TcolorDlg* TcolorDlg::open(const DialogHost& host, QWidget* owner, int colortarget, Pick pick) {
    // The factory moves pick into the dialog, so it is good for one construction only.
    return open_palette(g_palette, owner, [&] { return new TcolorDlg(host, owner, colortarget, std::move(pick)); });
}

TcolorDlg::TcolorDlg(const DialogHost& host, QWidget* owner, int target, Pick pick)
    : PaletteDialog(host, owner, QStringLiteral("色設定"),
                    {QStringLiteral("色"), QStringLiteral("色番号が正しくないため、次の色は保存しませんでした。"), kNumber, 1,
                     [](int, QString& text) { return ed::normalise_colour_number(text); },
                     [](int, const QString&) { return kBadNumber; }, [](int) { return QStringLiteral("色番号"); }, true},
                    4),
      colortarget(target),
      pick_(std::move(pick)) {
    sg->setHorizontalHeaderLabels({QString(), QStringLiteral("色名"), QStringLiteral("色番号"), QStringLiteral("色")});
    sg->setColumnWidth(1, 210);
    sg->setColumnWidth(2, 70);
    sg->setColumnWidth(3, 50);
    sg->setItemDelegateForColumn(kNumber, new NumberDelegate(this));
    sg->setMinimumSize(370, 420);

    editorTimer = new QTimer(this);
    editorTimer->setSingleShot(true);
    editorTimer->setInterval(100);
    connect(editorTimer, &QTimer::timeout, this, [this] {
        // The row may have been deleted or the edit mode left during the 100 ms wait, so both are
        // tested again before the editor opens.
        if (editorRow_ < 0 || editorRow_ >= sg->rowCount() || !editmode()) return;
        sg->setCurrentCell(editorRow_, kNumber);
        sg->editItem(sg->item(editorRow_, kNumber));
    });
    connect(helpButton, &QPushButton::clicked, this, [this] {
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        open_dialog_help(host_, this, 303, QRect(screen.left() + 10, screen.top() + (screen.height() - 570) / 2, 500, 570));
        move(screen.left() + 510, y());
    });
    connect(sg, &QTableWidget::cellClicked, this, [this](int row, int col) {
        if (return_->busy() || quiet_) return;
        if (!editmode()) {
            // pickRow() counts rows from 1, the grid from 0.
            pickRow(row + 1);
            return;
        }
        selectCell(row, col);
        // When selectCell() refuses to leave a row with a bad number, the clicked row is not the
        // current one and the colour dialog stays shut.
        if (col == 3 && row == currentrow()) {
            const QColor c = QColorDialog::getColor(to_qcolor(ed::colour_of_number(sg->item(row, kNumber)->text())), this);
            if (c.isValid()) {
                const QString n = ed::number_of_colour(from_qcolor(c));
                sg->item(row, kNumber)->setText(n);
                sg->item(row, kNumber)->setData(kStoredValue, n);
            }
        }
    });
    connect(sg, &QTableWidget::currentCellChanged, this, [this](int row, int col, int, int) {
        if (return_->busy() || quiet_ || row < 0) return;
        selectCell(row, col);
    });
    connect(sg, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* it) {
        // Painting the swatch in column 3 raises itemChanged too; letting only the number column
        // through keeps refreshRow() from setting itself off again.
        if (quiet_ || it->column() != kNumber) return;
        refreshRow(it->row());
    });
    load();
    setEditMode(false);
}

// Called here and not left to the base destructor, where virtual calls no longer reach the
// overrides of this class.
TcolorDlg::~TcolorDlg() { goingDown(); }

void TcolorDlg::selectCell(int row, int) {
    // Leaving a row in the edit mode checks its number first; a bad one keeps the user on it.
    if (editmode() && currentrow() >= 0 && row != currentrow() && !checkRow(currentrow())) return;
    setCurrentRow(row);
}

void TcolorDlg::editEnter(int row, int column) {
    // Entering the name column of a row leads on to its number: the timer opens that editor once
    // the current event is over. Entering the number column checks the number.
    if (column == 1) {
        editorRow_ = row;
        editorTimer->start();
    } else if (column == kNumber) {
        checkRow(row);
    }
}

bool TcolorDlg::keepsStateFor(QWidget* next) {
    // The palette's own colour dialog.
    return qobject_cast<QColorDialog*>(next) && next->parentWidget() == this;
}

bool TcolorDlg::writeRows(const std::vector<QStringList>& rows, QString* error) {
    std::vector<ed::NamedColour> list;
    list.reserve(rows.size());
    // The two strings are name and number, in the order load() hands them to addRow().
    for (const QStringList& r : rows) list.push_back({r[0], r[1]});
    return write_palette_list<ed::NamedColour>(fileName(), list, ed::read_colordata, ed::write_colordata,
                                               ed::colordata_text, error);
}

void TcolorDlg::rowAdded(int row) { refreshRow(row); }

void TcolorDlg::refreshRow(int r) {
    QTableWidgetItem* sw = sg->item(r, 3);
    QTableWidgetItem* num = sg->item(r, kNumber);
    // A row still being built may lack one of the two items.
    if (!sw || !num) return;
    const int c = ed::colour_of_number(num->text());
    // A number that gives no colour is negative and gets an empty brush, which takes away an
    // earlier swatch colour.
    sw->setBackground(c >= 0 ? QBrush(to_qcolor(c)) : QBrush());
}

void TcolorDlg::load() {
    std::vector<ed::NamedColour> list;
    opened(ed::open_colordata(host_.data(), host_.program(), list));
    for (const ed::NamedColour& c : list) addRow({c.name, c.number}, true);
}

std::vector<ed::NamedColour> TcolorDlg::colours() const {
    std::vector<ed::NamedColour> out;
    for (int r = 0; r < sg->rowCount(); ++r)
        out.push_back({sg->item(r, 1) ? sg->item(r, 1)->text() : QString(),
                       sg->item(r, kNumber) ? sg->item(r, kNumber)->text() : QString()});
    return out;
}

void TcolorDlg::pickRow(int row) {
    if (row < 1 || row > sg->rowCount()) return;
    const int c = ed::colour_of_number(sg->item(row - 1, kNumber)->text());
    // A bad number leaves the palette open, so another row can be chosen.
    if (c < 0) {
        pe::showMessage(QStringLiteral("この行の色番号は正しくないので選択できません。"));
        return;
    }
    if (pick_) pick_(c);
    hide();
}

}  // namespace edlg
