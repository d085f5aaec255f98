#include "elementdialogs/colorpalette.h"

#include "elementdialogs/dialogframe.h"
#include "elementdialogs/palettewindow.h"
#include "pageengine/message.h"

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
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace edlg {

namespace {
QPointer<TcolorDlg> g_palette;
const QString kFile = QStringLiteral("colordata.txt");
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
    sg = new QTableWidget(0, 4, this);
    sg->setHorizontalHeaderLabels({QString(), QStringLiteral("色名"), QStringLiteral("色番号"), QStringLiteral("色")});
    sg->verticalHeader()->hide();
    sg->verticalHeader()->setDefaultSectionSize(20);
    sg->setColumnWidth(0, 14);
    sg->setColumnWidth(1, 210);
    sg->setColumnWidth(2, 70);
    sg->setColumnWidth(3, 50);
    sg->setSelectionMode(QAbstractItemView::NoSelection);
    sg->setMinimumSize(370, 420);
    v->addWidget(sg);

    connect(RadioButton1, &QRadioButton::clicked, this, [this] {
        if (!RadioButton1->isChecked()) return;
        if (sg->currentRow() >= 0 && !checkRow(sg->currentRow())) {
            RadioButton2->setChecked(true);
            return;
        }
        setEditMode(false);
    });
    connect(RadioButton2, &QRadioButton::clicked, this, [this] { setEditMode(true); });
    connect(tuikaButton, &QPushButton::clicked, this, &TcolorDlg::addColour);
    connect(deleteButton, &QPushButton::clicked, this, &TcolorDlg::deleteColour);
    connect(help, &QPushButton::clicked, this, [this] {
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        open_dialog_help(host_, this, 303, QRect(screen.left() + 10, screen.top() + (screen.height() - 570) / 2, 500, 570));
        move(screen.left() + 510, y());
    });
    connect(sg, &QTableWidget::cellClicked, this, [this](int row, int col) {
        if (!RadioButton2->isChecked()) {
            pickRow(row + 1);
            return;
        }
        if (col == 3 && row == sg->currentRow()) {
            const QColor c = QColorDialog::getColor(to_qcolor(ed::colour_of_number(sg->item(row, 2)->text())), this);
            if (c.isValid()) sg->item(row, 2)->setText(ed::number_of_colour(from_qcolor(c)));
        }
    });
    connect(sg, &QTableWidget::currentCellChanged, this, [this](int row, int, int prevRow, int) {
        if (loading_) return;
        if (RadioButton2->isChecked() && prevRow >= 0 && prevRow != row && prevRow < sg->rowCount() && !checkRow(prevRow))
            QTimer::singleShot(100, this, [this, prevRow] {
                if (prevRow < sg->rowCount()) {
                    sg->setCurrentCell(prevRow, 2);
                    sg->editItem(sg->item(prevRow, 2));
                }
            });
        for (int r = 0; r < sg->rowCount(); ++r)
            if (QTableWidgetItem* it = sg->item(r, 0)) it->setText(r == sg->currentRow() ? QStringLiteral("▶") : QString());
    });
    connect(sg, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* it) {
        if (loading_ || it->column() != 2) return;
        refreshRow(it->row());
    });
    load();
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
    loading_ = true;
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
    loading_ = false;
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
    if (e->type() == QEvent::ActivationChange && !isActiveWindow()) save();
}

void TcolorDlg::hideEvent(QHideEvent* e) {
    save();
    QDialog::hideEvent(e);
    deleteLater();
}

void TcolorDlg::setEditMode(bool on) {
    RadioButton1->setChecked(!on);
    RadioButton2->setChecked(on);
    deleteButton->setEnabled(on);
    sg->setEditTriggers(on ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                 QAbstractItemView::AnyKeyPressed
                           : QAbstractItemView::NoEditTriggers);
}

bool TcolorDlg::checkRow(int row) {
    if (!RadioButton2->isChecked() || row < 0 || row >= sg->rowCount()) return true;
    QString n = sg->item(row, 2)->text();
    if (!ed::normalise_colour_number(n)) {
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
    if (!checkRow(sg->currentRow())) return;
    setEditMode(true);
    addRow({});
    const int r = sg->rowCount() - 1;
    sg->setCurrentCell(r, 1);
    sg->editItem(sg->item(r, 1));
}

void TcolorDlg::deleteColour() {
    const int r = sg->currentRow();
    if (r < 0) return;
    if (sg->rowCount() <= 1) {
        pe::showMessage(QStringLiteral("行数が少ないのでこれ以上削除できません"));
        return;
    }
    loading_ = true;
    sg->removeRow(r);
    loading_ = false;
    sg->setCurrentCell(std::max(r - 1, 0), 1);
}

}  // namespace edlg
