#include "elementdialogs/colorpalette.h"

#include "elementdialogs/dialogframe.h"
#include "elementdialogs/palettewindow.h"
#include "pageengine/message.h"

#include <QApplication>
#include <QColorDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace edlg {

namespace {
QPointer<TcolorDlg> g_palette;
const QString kFile = QStringLiteral("colordata.txt");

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
    if (g_palette) {
        g_palette->hide();
        delete g_palette.data();
    }
    auto* dlg = new TcolorDlg(host, owner, colortarget, std::move(pick));
    g_palette = dlg;
    show_palette_beside(dlg, owner);
    return dlg;
}

TcolorDlg::TcolorDlg(const DialogHost& host, QWidget* owner, int target, Pick pick)
    : QDialog(owner), colortarget(target), host_(host), pick_(std::move(pick)) {
    setWindowTitle(QStringLiteral("色設定"));
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_DeleteOnClose);
    auto* v = new QVBoxLayout(this);
    const PaletteTopRow row = make_palette_top_row(this, QStringLiteral("色"));
    QHBoxLayout* top = row.layout;
    RadioButton1 = row.select;
    RadioButton2 = row.edit;
    tuikaButton = row.add;
    deleteButton = row.remove;
    QPushButton* help = row.help;
    v->addLayout(top);
    auto* grid = new PaletteGrid(0, 4, this);
    sg = grid;
    sg->setHorizontalHeaderLabels({QString(), QStringLiteral("色名"), QStringLiteral("色番号"), QStringLiteral("色")});
    sg->verticalHeader()->hide();
    sg->verticalHeader()->setDefaultSectionSize(20);
    sg->setColumnWidth(0, 14);
    sg->setColumnWidth(1, 210);
    sg->setColumnWidth(2, 70);
    sg->setColumnWidth(3, 50);
    sg->setItemDelegateForColumn(2, new NumberDelegate(this));
    sg->setSelectionMode(QAbstractItemView::NoSelection);
    sg->setMinimumSize(370, 420);
    v->addWidget(sg);

    return_ = std::make_unique<PaletteReturn>(this, sg, [this] { setEditMode(true); });
    editorTimer = new QTimer(this);
    editorTimer->setSingleShot(true);
    editorTimer->setInterval(100);
    connect(editorTimer, &QTimer::timeout, this, [this] {
        if (editorRow_ < 0 || editorRow_ >= sg->rowCount() || !editmode_) return;
        sg->setCurrentCell(editorRow_, 2);
        sg->editItem(sg->item(editorRow_, 2));
    });
    grid->enterPressed = [this](int r, int c) { enterPressed(r, c); };

    // A mode switch first checks the current row in the edit mode; a bad number refuses it.
    auto switchTo = [this](bool edit) {
        if (!checkRow(currentrow_)) {
            setEditMode(true);
            return;
        }
        setEditMode(edit);
    };
    connect(RadioButton1, &QRadioButton::clicked, this, [switchTo] { switchTo(false); });
    connect(RadioButton2, &QRadioButton::clicked, this, [switchTo] { switchTo(true); });
    connect(tuikaButton, &QPushButton::clicked, this, &TcolorDlg::addColour);
    connect(deleteButton, &QPushButton::clicked, this, &TcolorDlg::deleteColour);
    connect(help, &QPushButton::clicked, this, [this] {
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        open_dialog_help(host_, this, 303, QRect(screen.left() + 10, screen.top() + (screen.height() - 570) / 2, 500, 570));
        move(screen.left() + 510, y());
    });
    connect(sg, &QTableWidget::cellClicked, this, [this](int row, int col) {
        if (return_->busy() || freeze_) return;
        if (!editmode_) {
            pickRow(row + 1);
            return;
        }
        selectCell(row, col);
        if (col == 3 && row == currentrow_) {
            const QColor c = QColorDialog::getColor(to_qcolor(ed::colour_of_number(sg->item(row, 2)->text())), this);
            if (c.isValid()) sg->item(row, 2)->setText(ed::number_of_colour(from_qcolor(c)));
        }
    });
    connect(sg, &QTableWidget::currentCellChanged, this, [this](int row, int col, int, int) {
        if (return_->busy() || freeze_ || row < 0) return;
        selectCell(row, col);
    });
    connect(sg, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* it) {
        if (freeze_ || it->column() != 2) return;
        refreshRow(it->row());
    });
    load();
    setEditMode(false);
}

TcolorDlg::~TcolorDlg() = default;

void TcolorDlg::setCurrentRow(int row) {
    currentrow_ = row;
    for (int r = 0; r < sg->rowCount(); ++r)
        if (QTableWidgetItem* it = sg->item(r, 0)) it->setText(r == row ? QStringLiteral("▶") : QString());
}

void TcolorDlg::selectCell(int row, int) {
    // Leaving a row in the edit mode checks its number first; a bad one keeps the user on it.
    if (editmode_ && currentrow_ >= 0 && row != currentrow_ && !checkRow(currentrow_)) return;
    setCurrentRow(row);
}

void TcolorDlg::enterPressed(int row, int column) {
    // Only clicks and cell changes are ignored just after a return; Enter is always checked.
    if (!editmode_ || return_->pending() || freeze_) return;
    if (column == 1) {
        editorRow_ = row;
        editorTimer->start();
    } else if (column == 2) {
        checkRow(row);
    }
}

void TcolorDlg::activated() {
    // Coming back from the palette's own colour dialog, or into a cell being returned to, keeps
    // the state; any other activation starts again in the select mode with no current row.
    if (ownColourDialog_) {
        ownColourDialog_ = false;
        return;
    }
    if (return_->busy()) return;
    freeze_ = false;
    setCurrentRow(-1);
    setEditMode(false);
}

void TcolorDlg::addRow(const ed::NamedColour& c) {
    const int r = sg->rowCount();
    sg->insertRow(r);
    auto* mark = new QTableWidgetItem;
    mark->setFlags(Qt::ItemIsEnabled);
    sg->setItem(r, 0, mark);
    sg->setItem(r, 1, new QTableWidgetItem(c.name));
    sg->setItem(r, 2, new QTableWidgetItem(c.number));
    auto* swatch = new QTableWidgetItem;
    swatch->setFlags(Qt::ItemIsEnabled);
    sg->setItem(r, 3, swatch);
    refreshRow(r);
}

void TcolorDlg::refreshRow(int r) {
    QTableWidgetItem* sw = sg->item(r, 3);
    QTableWidgetItem* num = sg->item(r, 2);
    if (!sw || !num) return;
    const int c = ed::colour_of_number(num->text());
    sw->setBackground(c >= 0 ? QBrush(to_qcolor(c)) : QBrush());
}

void TcolorDlg::load() {
    freeze_ = true;
    const DialogHost& h = host_;
    file_ = ed::palette_file(h.data(), h.program(), kFile);
    std::vector<ed::NamedColour> list;
    QString error;
    readOk_ = !file_.isEmpty() && ed::read_colordata(file_, list, &error);
    if (!readOk_) {
        // The shipped palette stays in use; the unreadable file is left as it is.
        ed::read_colordata(QDir(h.program()).filePath(kFile), list);
    }
    // Only the user's copy in the data folder is ever written.
    if (readOk_ && !file_.startsWith(h.data())) readOk_ = false;
    for (const ed::NamedColour& c : list) addRow(c);
    freeze_ = false;
}

std::vector<ed::NamedColour> TcolorDlg::colours() const {
    std::vector<ed::NamedColour> out;
    for (int r = 0; r < sg->rowCount(); ++r)
        out.push_back({sg->item(r, 1) ? sg->item(r, 1)->text() : QString(), sg->item(r, 2) ? sg->item(r, 2)->text() : QString()});
    return out;
}

void TcolorDlg::save() {
    if (!readOk_) return;
    const std::vector<ed::NamedColour> list = colours();
    QFile f(file_);
    if (f.open(QIODevice::ReadOnly)) {
        // Unchanged lists leave the file untouched.
        std::vector<ed::NamedColour> old;
        f.close();
        if (ed::read_colordata(file_, old) && ed::colordata_text(old) == ed::colordata_text(list)) return;
    }
    QString error;
    if (!ed::write_colordata(file_, list, &error)) pe::showMessage(error);
}

void TcolorDlg::changeEvent(QEvent* e) {
    QDialog::changeEvent(e);
    if (e->type() != QEvent::ActivationChange) return;
    if (isActiveWindow()) {
        activated();
        return;
    }
    QWidget* next = QApplication::activeWindow();
    ownColourDialog_ = qobject_cast<QColorDialog*>(next) && next->parentWidget() == this;
    save();
}

void TcolorDlg::hideEvent(QHideEvent* e) {
    save();
    QDialog::hideEvent(e);
    deleteLater();
}

void TcolorDlg::setEditMode(bool on) {
    editmode_ = on;
    RadioButton1->setChecked(!on);
    RadioButton2->setChecked(on);
    deleteButton->setEnabled(on);
    sg->setEditTriggers(on ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                 QAbstractItemView::AnyKeyPressed
                           : QAbstractItemView::NoEditTriggers);
}

bool TcolorDlg::checkRow(int row) {
    if (!editmode_ || row < 0 || row >= sg->rowCount()) return true;
    QString n = sg->item(row, 2)->text();
    if (!ed::normalise_colour_number(n)) {
        return_->back(row, 2);
        pe::showMessage(QStringLiteral("色番号入力ミス\r000000～FFFFFFの16進数を入力して下さい"));
        return false;
    }
    if (n != sg->item(row, 2)->text()) sg->item(row, 2)->setText(n);
    return true;
}

void TcolorDlg::pickRow(int row) {
    if (row < 1 || row > sg->rowCount()) return;
    const int c = ed::colour_of_number(sg->item(row - 1, 2)->text());
    if (c < 0) {
        pe::showMessage(QStringLiteral("この行の色番号は正しくないので選択できません。"));
        return;
    }
    if (pick_) pick_(c);
    hide();
}

void TcolorDlg::addColour() {
    if (!checkRow(currentrow_)) return;
    setEditMode(true);
    addRow({});
    const int r = sg->rowCount() - 1;
    sg->setCurrentCell(r, 1);
    setCurrentRow(r);
    sg->editItem(sg->item(r, 1));
}

void TcolorDlg::deleteColour() {
    const int r = currentrow_;
    if (r < 0 || r >= sg->rowCount()) return;
    if (sg->rowCount() <= 1) {
        pe::showMessage(QStringLiteral("行数が少ないのでこれ以上削除できません"));
        return;
    }
    freeze_ = true;
    sg->removeRow(r);
    const int now = std::max(r - 1, 0);
    sg->setCurrentCell(now, 1);
    setCurrentRow(now);
    freeze_ = false;
}

}  // namespace edlg
