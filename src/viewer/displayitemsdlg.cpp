/*
 * Lets the user put together the data shown under each photo by dragging names between two lists,
 * and shows a notice about printing. A drop is worked out on a plain string list by the
 * displayitems functions, and the list widget is then refilled from the result. The dialog loads
 * its list from the startup settings and writes back only on OK, so cancelling discards the edits.
 * flagchanged records whether OK really altered something, and the caller's result depends on it.
 */
#include "viewer/displayitemsdlg.h"

#include "platformui/windowplace.h"

#include "common/oneatatime.h"
#include "common/userdialogs.h"
#include "viewer/displayitems.h"
#include "viewer/viewersettings.h"
#include "views/xmlframe.h"

#include <QCheckBox>
#include <QDragEnterEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace viewer {

ChosenItemsList::ChosenItemsList(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
}

QStringList ChosenItemsList::items() const {
    QStringList out;
    for (int i = 0; i < count(); ++i) out << item(i)->text();
    return out;
}

void ChosenItemsList::setItems(const QStringList& items) {
    clear();
    addItems(items);
}

// Refills the whole widget at the end, so item pointers taken before the call are invalid
// afterwards and the selection is gone.
void ChosenItemsList::dropFrom(QListWidget* source, int t) {
    QStringList list = items();
    if (source == this) {
        std::vector<int> rows;
        // The order of selectedItems does not matter here: move_chosen_block uses only the
        // smallest and largest row, so unselected rows in between move along.
        for (QListWidgetItem* it : selectedItems()) rows.push_back(row(it));
        move_chosen_block(list, rows, t);
    } else if (source) {
        QStringList chosen;
        // Walks the rows instead of using selectedItems, which promises no order, so the
        // candidates arrive in the order of their list.
        for (int i = 0; i < source->count(); ++i)
            if (source->item(i)->isSelected()) chosen << source->item(i)->text();
        drop_candidates(list, chosen, t);
        source->clearSelection();
    }
    setItems(list);
}

void ChosenItemsList::dragEnterEvent(QDragEnterEvent* e) {
    // The source is null for a drag from another application, so only drags from a list widget of
    // this program are taken.
    if (qobject_cast<QListWidget*>(e->source())) e->acceptProposedAction();
}

void ChosenItemsList::dragMoveEvent(QDragMoveEvent* e) {
    if (qobject_cast<QListWidget*>(e->source())) e->acceptProposedAction();
}

// The base class is not called, since it would insert the dragged items a second time.
void ChosenItemsList::dropEvent(QDropEvent* e) {
    auto* source = qobject_cast<QListWidget*>(e->source());
    if (!source) return;
    QListWidgetItem* at = itemAt(e->position().toPoint());
    // Over blank space there is no item, and -1 appends at the end.
    dropFrom(source, at ? row(at) : -1);
    // After a move action the source view deletes the dragged rows itself. The lists are already
    // final here, so reporting a copy keeps those rows from being removed.
    e->setDropAction(Qt::CopyAction);
    e->accept();
}

void ChosenItemsList::mousePressEvent(QMouseEvent* e) {
    // The base class goes first because it makes the row under the pointer current, and the menu's
    // action deletes the current item.
    QListWidget::mousePressEvent(e);
    if (e->button() != Qt::RightButton) return;
    QMenu menu(this);
    QAction* del = menu.addAction(QStringLiteral("削除"));
    // Deleting an item also takes it out of its list; with no current item the pointer is null and
    // the delete does nothing.
    connect(del, &QAction::triggered, this, [this] { delete currentItem(); });
    menu.exec(e->globalPosition().toPoint());
}

// listno is used unchecked as an index into displayitemstrings, both here and in OKBtnClick.
TcomenthenkouDlg::TcomenthenkouDlg(int listno, QWidget* parent) : QDialog(parent), hyoujikoumokuno(listno) {
    setWindowTitle(QStringLiteral("各写真の下に表示するデータ変更"));
    resize(598, 450);
    auto* group = new QGroupBox(QStringLiteral("表示するデータ選択"), this);
    ListBox2 = new ChosenItemsList(group);
    ListBox2->setObjectName(QStringLiteral("ListBox2"));
    ListBox1 = new QListWidget(group);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListBox1->setDragEnabled(true);
    ListBox1->setDragDropMode(QAbstractItemView::DragOnly);
    ListBox1->addItems(display_item_candidates());
    ListBox2->candidates = ListBox1;
    auto* lists = new QGridLayout(group);
    lists->addWidget(new QLabel(QStringLiteral("＜＜表示するデータ＞＞"), group), 0, 0);
    lists->addWidget(new QLabel(QStringLiteral("＜＜候補＞＞"), group), 0, 1);
    lists->addWidget(ListBox2, 1, 0);
    lists->addWidget(ListBox1, 1, 1);
    auto* memo = new QLabel(QStringLiteral("表示項目を追加したい場合には＜候補＞からドラッグ＆ドロップしてきます。\n"
                                           "表示順序を変更したい場合にはドラッグ＆ドロップします。\n"
                                           "削除したい場合はその項目を左クリックの上、右クリックし、表示された\n"
                                           "【削除】をクリックします。"),
                            this);
    memo->setStyleSheet(QStringLiteral("background: #d3d3d3; padding: 4px;"));
    auto* radio = new QGroupBox(QStringLiteral("項目名の扱い"), this);
    koumokumei0 = new QRadioButton(QStringLiteral("項目名は表示しない"), radio);
    koumokumei1 = new QRadioButton(QStringLiteral("項目名も表示する"), radio);
    auto* rl = new QVBoxLayout(radio);
    rl->addWidget(koumokumei0);
    rl->addWidget(koumokumei1);
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("キャンセル"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(radio);
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    auto* all = new QVBoxLayout(this);
    all->addWidget(group, 1);
    all->addWidget(memo);
    all->addLayout(buttons);

    // FormShow
    currentk = strtoint_checked(read_setting(QStringLiteral("環境"), QStringLiteral("項目名表示"), QStringLiteral("1")),
                                QStringLiteral("項目名表示"));
    (currentk == 0 ? koumokumei0 : koumokumei1)->setChecked(true);
    // Up to 20 stored names are loaded. The limit of six applies only on OK, so a longer stored
    // list opens but has to be shortened before it can be confirmed.
    ListBox2->setItems(kaiseki_hyoujikoumokustring(startup().displayitemstrings[size_t(hyoujikoumokuno)]));

    connect(OKBtn, &QPushButton::clicked, this, &TcomenthenkouDlg::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void TcomenthenkouDlg::DeletepopupmenuClick() { delete ListBox2->currentItem(); }

void TcomenthenkouDlg::OKBtnClick() {
    const QStringList chosen = ListBox2->items();
    // Checked before anything is written: a refusal leaves the settings alone and the dialog open
    // with the edits in place.
    const QString refusal = check_display_item_count(int(chosen.size()));
    if (!refusal.isEmpty()) {
        t4::program_dialogs().information(refusal);
        return;
    }
    const QString joined = join_display_items(chosen);
    QString& current = startup().displayitemstrings[size_t(hyoujikoumokuno)];
    // Compares the joined texts, so moving an item away and back again counts as no change.
    if (joined != current) {
        flagchanged = true;
        current = joined;
        // Lists 1 to 4 are also written to the settings; another list, such as 5, changes only in
        // memory.
        if (hyoujikoumokuno >= 1 && hyoujikoumokuno <= 4)
            write_setting(QStringLiteral("環境"), QStringLiteral("表示項目string%1").arg(hyoujikoumokuno), joined);
    }
    const int k = koumokumei0->isChecked() ? 0 : 1;
    // A stored value other than 0 or 1, say 2, appears as the second choice and is written back as
    // 1 on OK.
    if (k != currentk) {
        flagchanged = true;
        write_setting(QStringLiteral("環境"), QStringLiteral("項目名表示"), QString::number(k));
    }
    accept();
}

// If such a dialog is already open, the message appears first and the new dialog opens all the
// same.
bool show_comenthenkouDlg(int listno, QWidget* parent) {
    const t4::OneAtATime one(t4::dialog_kind<TcomenthenkouDlg>());
    if (one.another()) t4::program_dialogs().information(QStringLiteral("error #3992"));
    TcomenthenkouDlg dlg(listno, parent);
    dlg.exec();
    return dlg.result() == QDialog::Accepted && dlg.flagchanged;
}

namespace {
// An empty tag type: the notice is a plain QDialog, so it needs a type of its own to be told apart
// by dialog_kind.
struct kotowari3Kind {};
}  // namespace

bool show_kotowari3Dlg(QWidget* parent) {
    const t4::OneAtATime one(t4::dialog_kind<kotowari3Kind>());
    if (one.another()) t4::program_dialogs().information(QStringLiteral("error #8843"));
    QDialog dlg(parent);
    dlg.setWindowTitle(QStringLiteral("印刷要領"));
    auto* memo = new QLabel(QStringLiteral("下記の操作をしてください。\n"
                                           "①次に表示される＜メニュー選択＞画面で希望のメニューを\n"
                                           "　　選択した後、【【次へ】ボタンをクリックします。\n"
                                           "②表示された画面で【印刷】ボタンをクリックします。\n"
                                           "\n"
                                           "なお、本ソフトでは、電子成果を色々の様式で印刷できます\n"
                                           "ので、これの機能をご活用ください。"),
                            &dlg);
    memo->setObjectName(QStringLiteral("Label1"));
    memo->setStyleSheet(QStringLiteral("background: white; padding: 6px;"));
    auto* check = new QCheckBox(QStringLiteral("今後この画面を表示しない"), &dlg);
    check->setObjectName(QStringLiteral("CheckBox1"));
    auto* ok = new QPushButton(QStringLiteral("OK"), &dlg);
    ok->setObjectName(QStringLiteral("OKBtn"));
    QObject::connect(ok, &QPushButton::clicked, &dlg, &QDialog::accept);
    auto* l = new QVBoxLayout(&dlg);
    l->addWidget(memo);
    l->addWidget(check);
    l->addWidget(ok, 0, Qt::AlignHCenter);
    dlg.adjustSize();
    // Follows adjustSize because centring needs the final size. Without a visible parent an empty
    // rectangle is passed.
    plat::centre_inside_screen(&dlg, parent && parent->isVisible() ? parent->window()->frameGeometry() : QRect());
    dlg.exec();
    // Read however the notice was closed, so a tick counts even without OK. The box belongs to dlg
    // and is still alive here.
    return check->isChecked();
}

}  // namespace viewer
