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
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTimer>
#include <QVariant>
#include <QVBoxLayout>

#include <utility>

namespace edlg {

namespace {
QPointer<TcolorDlg> g_palette;
// The number a row had in the file, or last had right: what is written while the cell is wrong.
constexpr int kStoredNumber = Qt::UserRole;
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
        if (edit && refuseEditing()) return;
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
            if (c.isValid()) {
                const QString n = ed::number_of_colour(from_qcolor(c));
                sg->item(row, 2)->setText(n);
                sg->item(row, 2)->setData(kStoredNumber, n);
            }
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

TcolorDlg::~TcolorDlg() {
    // Taken down with its owner while still shown: the list is kept all the same.
    if (!closedSaved_) {
        pe::ScopedMessageSink quiet([](const QString&) {});
        save(false);
    }
}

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
    if (return_->pending() || freeze_) return;
    // In the select mode Enter picks the row as a click does.
    if (!editmode_) {
        if (!return_->busy()) pickRow(row + 1);
        return;
    }
    if (column == 1) {
        editorRow_ = row;
        editorTimer->start();
    } else if (column == 2) {
        checkRow(row);
    }
}

void TcolorDlg::activated() {
    // Coming back from the palette's own colour dialog, or into a cell being returned to, keeps
    // the state; so does a wrong number left in the current row, whose cell the user is taken
    // back to. Any other activation starts again in the select mode with no current row.
    if (ownColourDialog_) {
        ownColourDialog_ = false;
        return;
    }
    if (return_->busy()) return;
    if (editmode_ && currentrow_ >= 0 && currentrow_ < sg->rowCount() && typedWrong(currentrow_)) {
        return_->back(currentrow_, 2);
        return;
    }
    freeze_ = false;
    setCurrentRow(-1);
    setEditMode(false);
    if (!notice_.isEmpty()) pe::showMessage(std::exchange(notice_, QString()));
}

bool TcolorDlg::refuseEditing() {
    if (editable_) return false;
    pe::showMessage(cannotEdit_);
    setEditMode(false);
    return true;
}

void TcolorDlg::addRow(const ed::NamedColour& c, bool fromFile) {
    const int r = sg->rowCount();
    sg->insertRow(r);
    auto* mark = new QTableWidgetItem;
    mark->setFlags(Qt::ItemIsEnabled);
    sg->setItem(r, 0, mark);
    sg->setItem(r, 1, new QTableWidgetItem(c.name));
    auto* number = new QTableWidgetItem(c.number);
    if (fromFile) number->setData(kStoredNumber, c.number);
    sg->setItem(r, 2, number);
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
    std::vector<ed::NamedColour> list;
    const ed::PaletteOpening o = ed::open_colordata(host_.data(), host_.program(), list);
    file_ = o.file;
    editable_ = o.editable;
    notice_ = o.notice;
    if (!editable_) cannotEdit_ = o.notice;
    for (const ed::NamedColour& c : list) addRow(c, true);
    freeze_ = false;
}

std::vector<ed::NamedColour> TcolorDlg::colours() const {
    std::vector<ed::NamedColour> out;
    for (int r = 0; r < sg->rowCount(); ++r)
        out.push_back({sg->item(r, 1) ? sg->item(r, 1)->text() : QString(), sg->item(r, 2) ? sg->item(r, 2)->text() : QString()});
    return out;
}

bool TcolorDlg::typedWrong(int row) const {
    const QTableWidgetItem* it = sg->item(row, 2);
    if (!it) return false;
    QString n = it->text();
    if (ed::normalise_colour_number(n)) return false;
    const QVariant stored = it->data(kStoredNumber);
    return !stored.isValid() || stored.toString() != it->text();
}

std::vector<ed::NamedColour> TcolorDlg::listToSave(QStringList* left) const {
    std::vector<ed::NamedColour> out;
    for (int r = 0; r < sg->rowCount(); ++r) {
        const QString name = sg->item(r, 1) ? sg->item(r, 1)->text() : QString();
        const QTableWidgetItem* num = sg->item(r, 2);
        QString n = num ? num->text() : QString();
        if (ed::normalise_colour_number(n)) {
            out.push_back({name, n});
        } else if (num && num->data(kStoredNumber).isValid()) {
            out.push_back({name, num->data(kStoredNumber).toString()});
        } else if (left) {
            *left << QStringLiteral("「%1」（色番号「%2」）").arg(name, num ? num->text() : QString());
        }
    }
    return out;
}

void TcolorDlg::save(bool closing) {
    if (file_.isEmpty() || !editable_) return;
    QStringList left;
    const std::vector<ed::NamedColour> list = listToSave(&left);
    std::vector<ed::NamedColour> old;
    // An unchanged list leaves the file untouched.
    const bool same = ed::read_colordata(file_, old) && ed::colordata_text(old) == ed::colordata_text(list);
    QString error;
    if (!same) {
        QDir().mkpath(QFileInfo(file_).absolutePath());
        if (ed::write_colordata(file_, list, &error)) {
            lastFailure_.clear();
        } else if (closing || error != lastFailure_) {
            lastFailure_ = error;
            pe::showMessage(QStringLiteral("色の一覧を保存できませんでした。追加・変更した色は保存されていません。\r") + error);
        }
    }
    if (closing && !left.isEmpty())
        pe::showMessage(QStringLiteral("色番号が正しくないため、次の色は保存しませんでした。\r") + left.join(QStringLiteral("\r")));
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
    save(false);
}

void TcolorDlg::hideEvent(QHideEvent* e) {
    closedSaved_ = true;
    save(true);
    QDialog::hideEvent(e);
    deleteLater();
}

void TcolorDlg::reject() {
    if (!checkRow(currentrow_)) return;
    QDialog::reject();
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
        return_->refuse(row, 2, kBadNumber);
        return false;
    }
    if (n != sg->item(row, 2)->text()) sg->item(row, 2)->setText(n);
    sg->item(row, 2)->setData(kStoredNumber, n);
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
    if (!checkRow(currentrow_) || refuseEditing()) return;
    setEditMode(true);
    addRow({});
    const int r = sg->rowCount() - 1;
    // The grid lays out the new row first, so the scroll reaches it.
    sg->scrollToBottom();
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
