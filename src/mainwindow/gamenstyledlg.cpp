/*
 * Edits one entry of gamenstyle_table in a grid, with a panel inside the dialog for changing the
 * order of the sub-windows. The grid's text is the working copy: fill writes it, rows reads it,
 * and the style itself changes only when OKBtnClick has checked the rows. The order panel takes a
 * snapshot of the grid, lets RunDropList rearrange the names, and on its own OK refills the grid
 * from the snapshot in the new order.
 */
#include "mainwindow/gamenstyledlg.h"

#include "mainwindow/helpdisplay.h"
#include "mainwindow/mainhooks.h"
#include "inputassist/autoinput.h"
#include "inputassist/rulesfile.h"

#include <QDropEvent>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>

namespace t4 {

// Unselected rows between the first and the last selected one belong to the run and move along.
// Without a selection first and last stay -1, and the rows come back in their old order.
void RunDropList::dropRunOn(int drop) {
    int first = -1, last = -1;
    for (int r = 0; r < count(); ++r) {
        if (!item(r)->isSelected()) continue;
        if (first < 0) first = r;
        last = r;
    }
    const std::vector<int> rows = rows_after_run_drop(count(), first, last, drop);
    QList<QListWidgetItem*> items;
    // takeItem hands the item over to this code without deleting it. Taking from the end keeps the
    // lower row numbers valid, and prepending makes items[r] the old row r, as rows_after_run_drop
    // counts them. addItem then gives each item back to the list, with its stored data intact.
    for (int r = count() - 1; r >= 0; --r) items.prepend(takeItem(r));
    for (int r : rows) addItem(items[r]);
    clearSelection();
}

// The base class handler is not called, so the list does no move of its own on top of dropRunOn. A
// drop on the empty area below the names counts as a drop after the last row.
void RunDropList::dropEvent(QDropEvent* e) {
    const QModelIndex at = indexAt(e->position().toPoint());
    dropRunOn(at.isValid() ? at.row() : count());
    // Copy, not move: the drag's source must not remove what was dropped.
    e->setDropAction(Qt::CopyAction);
    e->accept();
}

namespace {

// Fills an empty table slot with the default style, so the reference can be used at once. The
// constructor calls this too, so the slot stays filled even if the dialog is cancelled.
tgamenstyle& style_entry(int no) {
    if (!gamenstyle_table[no]) gamenstyle_table[no] = std::make_unique<tgamenstyle>(default_gamenstyle(no));
    return *gamenstyle_table[no];
}

}  // namespace

TgamenstyleDlg::TgamenstyleDlg(int no, UserDialogs& dialogs, QWidget* parent)
    : QDialog(parent), gamenstylenoo(no), dialogs_(dialogs) {
    setObjectName(QStringLiteral("gamenstyleDlg"));
    setWindowTitle(QStringLiteral("画面構成設定"));
    setFixedSize(620, 330);

    sg = new QTableWidget(6, 5, this);
    sg->setGeometry(10, 10, 440, 230);
    sg->setHorizontalHeaderLabels({QStringLiteral("順序"), QStringLiteral("サブ画面名"), QStringLiteral("横幅（ﾋﾟｸｾﾙ）"),
                                   QStringLiteral("nx"), QStringLiteral("ny")});
    sg->verticalHeader()->hide();
    sg->setColumnWidth(0, 40);
    sg->setColumnWidth(1, 200);
    sg->setColumnWidth(2, 90);
    sg->setColumnWidth(3, 50);
    sg->setColumnWidth(4, 50);

    auto* memo = new QPlainTextEdit(this);
    memo->setReadOnly(true);
    memo->setGeometry(460, 10, 150, 160);
    memo->setPlainText(QStringList{QStringLiteral("nx,nyとは各ｻﾌﾞ画面"), QStringLiteral("に表示する写真の"),
                                   QStringLiteral("列数と行数です。"), QString(), QStringLiteral("例えばnx=3,ny=7で"),
                                   QStringLiteral("あればそのサブ画面"), QStringLiteral("に２１ケの写真が表示"),
                                   QStringLiteral("されます。")}
                           .join(u'\n'));

    jyunjyoButton = new QPushButton(QStringLiteral("サブ画面表示順序変更"), this);
    jyunjyoButton->setGeometry(460, 180, 150, 30);
    OKBtn = new QPushButton(QStringLiteral("Ｏ Ｋ"), this);
    OKBtn->setGeometry(120, 280, 100, 34);
    CancelBtn = new QPushButton(QStringLiteral("キャンセル"), this);
    CancelBtn->setGeometry(240, 280, 100, 34);
    helpPanel = new QPushButton(QStringLiteral("ヘルプ"), this);
    helpPanel->setGeometry(360, 280, 100, 34);
    connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(helpPanel, &QPushButton::clicked, this, [] { open_help(105); });
    connect(jyunjyoButton, &QPushButton::clicked, this, [this] { jyunjyoButtonClick(); });

    // The order panel is a child widget lying over the grid, not a window of its own, and stays
    // hidden until jyunjyoButtonClick.
    jyunjyohenkouPanel = new QWidget(this);
    jyunjyohenkouPanel->setAutoFillBackground(true);
    jyunjyohenkouPanel->setGeometry(160, 20, 300, 250);
    auto* title = new QLabel(QStringLiteral("　サブ画面表示順序変更"), jyunjyohenkouPanel);
    title->setGeometry(0, 0, 300, 24);
    ListBox1 = new RunDropList(jyunjyohenkouPanel);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setGeometry(10, 28, 280, 170);
    ListBox1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListBox1->setDragDropMode(QAbstractItemView::InternalMove);
    panelOKBtn = new QPushButton(QStringLiteral("Ｏ Ｋ"), jyunjyohenkouPanel);
    panelOKBtn->setGeometry(40, 208, 100, 30);
    panelCancelBtn = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), jyunjyohenkouPanel);
    panelCancelBtn->setGeometry(160, 208, 100, 30);
    connect(panelOKBtn, &QPushButton::clicked, this, [this] { panelOKBtnClick(); });
    connect(panelCancelBtn, &QPushButton::clicked, this, [this] { panelCancelBtnClick(); });
    jyunjyohenkouPanel->hide();

    // Comes last because fill writes into the grid made above.
    fill(gamenstyle_rows(style_entry(no)));
}

// Makes new items each time; setItem deletes the ones they replace, so no pointer to a grid item
// may be kept across a call.
void TgamenstyleDlg::fill(const std::array<GamenStyleRow, 6>& rows) {
    for (int r = 0; r < 6; ++r) {
        const GamenStyleRow& row = rows[r];
        const QStringList cells = {QString::number(row.number), subwindow_name(row.number), row.width, row.nx, row.ny};
        for (int c = 0; c < 5; ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            const bool list = row.number == kSourceSub || row.number == kSource2Sub;
            // Number and name are never editable, the width always is, and nx and ny only for
            // sub-windows 1 and 6. The locked number lets rows() trust column 0 to be what was
            // written here.
            if (c < 2 || (c > 2 && !list)) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            if (c == 0) item->setBackground(QColor(255, 255, 0));
            if (c == 1) item->setBackground(QColor(0, 255, 255));
            sg->setItem(r, c, item);
        }
    }
}

// Returns the text as typed, unchecked. The name column is left out because fill derives it from
// the number.
std::array<GamenStyleRow, 6> TgamenstyleDlg::rows() const {
    std::array<GamenStyleRow, 6> out{};
    for (int r = 0; r < 6; ++r) {
        auto text = [this, r](int c) { return sg->item(r, c) ? sg->item(r, c)->text() : QString(); };
        out[r].number = text(0).toInt();
        out[r].width = text(2);
        out[r].nx = text(3);
        out[r].ny = text(4);
    }
    return out;
}

// A refusal leaves the dialog open with the typed text, and the style untouched.
void TgamenstyleDlg::OKBtnClick() {
    const auto r = rows();
    const QString refusal = check_gamenstyle_rows(r);
    if (!refusal.isEmpty()) {
        dialogs_.information(refusal);
        return;
    }
    apply_gamenstyle_rows(r, style_entry(gamenstylenoo));
    // Marks the rules as changed only after the new style is in the table.
    rules_changed = true;
    accept();
}

void TgamenstyleDlg::jyunjyoButtonClick() {
    ListBox1->clear();
    remembered_.clear();
    for (int r = 0; r < 6; ++r) {
        QString joined;
        for (int c = 0; c < 5; ++c) joined += (sg->item(r, c) ? sg->item(r, c)->text() : QString()) + u'\t';
        // Each cell is followed by a tab and the row ends with "#", as in "1", name, "160", "2",
        // "4" with a tab after each and then "#". Text that check_gamenstyle_rows would refuse is
        // kept too, so the order can be changed before the entries are right.
        remembered_ << joined + u'#';
        auto* item = new QListWidgetItem(sg->item(r, 1) ? sg->item(r, 1)->text() : QString());
        // The old row number travels with the item through every drop and leads panelOKBtnClick
        // back to the remembered row.
        item->setData(Qt::UserRole, r);
        ListBox1->addItem(item);
    }
    jyunjyohenkouPanel->move((width() - jyunjyohenkouPanel->width()) / 2, (height() - jyunjyohenkouPanel->height()) / 2);
    jyunjyohenkouPanel->show();
    jyunjyohenkouPanel->raise();
    // Keeps the grid from being edited while the snapshot stands, as such edits would be lost when
    // the panel's OK refills it.
    sg->setEnabled(false);
}

void TgamenstyleDlg::panelOKBtnClick() {
    std::array<GamenStyleRow, 6> rows{};
    for (int r = 0; r < 6 && r < ListBox1->count(); ++r) {
        const int from = ListBox1->item(r)->data(Qt::UserRole).toInt();
        // chopped(1) drops the "#"; the split then gives the five cells and an empty part after
        // the last tab. Cell 1, the name, is skipped since fill makes it again.
        QStringList cells = remembered_.value(from).chopped(1).split(u'\t');
        rows[r].number = cells.value(0).toInt();
        rows[r].width = cells.value(2);
        rows[r].nx = cells.value(3);
        rows[r].ny = cells.value(4);
    }
    fill(rows);
    // Only closes the panel; the new order is in the grid by now, and reaches the style through
    // OKBtnClick.
    panelCancelBtnClick();
}

void TgamenstyleDlg::panelCancelBtnClick() {
    jyunjyohenkouPanel->hide();
    sg->setEnabled(true);
}

}  // namespace t4
