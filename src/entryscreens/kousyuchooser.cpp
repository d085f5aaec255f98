/*
 * Lets the user pick a work type on the left and one of its methods on the right, and writes both
 * names into two line edits owned by the caller. Each showing refills the left list and looks up
 * the row matching the first edit; the current left row then decides what the right list holds.
 * The two tables run in parallel: row i of the work types owns method list i.
 */
#include "entryscreens/kousyuchooser.h"

#include "inputassist/corinscodes.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

namespace t4 {

// Without kouhoulists the built-in tables are used and kousyulist is ignored, so a caller's own
// table needs both arguments. The tables are copied, but the edits are kept as plain pointers:
// each must be null or outlive its use here.
TkousyukouhoukatasikiForm::TkousyukouhoukatasikiForm(const EntryHost& host, QLineEdit* edit7, QLineEdit* edit8, QWidget* parent,
                                                     const QStringList& kousyulist,
                                                     const std::vector<QStringList>* kouhoulists)
    : QDialog(parent), host_(host), edit7_(edit7), edit8_(edit8) {
    setObjectName(QStringLiteral("kousyukouhoukatasikiForm"));
    setWindowTitle(QStringLiteral("工種・工法型式の選択"));
    kousyulist_ = kouhoulists ? kousyulist : corins_kousyulist;
    kouhoulists_ = kouhoulists ? *kouhoulists : corins_kouhoulists;

    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox2 = new QListWidget(this);
    ListBox2->setObjectName(QStringLiteral("ListBox2"));
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setPlainText(QStringList{QStringLiteral("下記の手順で操作します。"), QStringLiteral("①画面左側のリストで工種を選択"),
                                    QStringLiteral("　します。"), QStringLiteral("②するとその工種に属する工法"),
                                    QStringLiteral("　型式が右側のリストに表示され"), QStringLiteral("　ますので、その中のいずれか"),
                                    QStringLiteral("　をクリックします。"), QString(),
                                    QStringLiteral("以上の操作によって工種と型式"), QStringLiteral("が同時に入力されます。")}
                            .join(u'\n'));
    Button1 = new QPushButton(QStringLiteral("キャンセル"), this);
    Button1->setObjectName(QStringLiteral("Button1"));

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("工種"), this), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("工法型式"), this), 0, 1);
    grid->addWidget(ListBox1, 1, 0);
    grid->addWidget(ListBox2, 1, 1);
    grid->addWidget(Memo1, 1, 2);
    grid->addWidget(Button1, 2, 2);
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(1, 3);
    grid->setColumnStretch(2, 2);
    resize(760, 460);

    connect(ListBox1, &QListWidget::currentRowChanged, this, [this] { ListBox1Click(); });
    // Only a mouse press chooses; moving through the methods with the arrow keys writes nothing.
    // The pressed item is made current first because ListBox2MouseDown reads the current row.
    connect(ListBox2, &QListWidget::itemPressed, this, [this](QListWidgetItem* item) {
        ListBox2->setCurrentItem(item);
        ListBox2MouseDown();
    });
    connect(Button1, &QPushButton::clicked, this, &QDialog::reject);
}

void TkousyukouhoukatasikiForm::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    host_.closeGuideOn(1008);
    // Refilling and preselecting would otherwise fire currentRowChanged; the right list is filled
    // once, by the direct call at the end.
    const QSignalBlocker block(ListBox1);
    ListBox1->clear();
    ListBox1->addItems(kousyulist_);
    const int i = find_corins_entry(kousyulist_, edit7_ ? edit7_->text() : QString());
    if (i >= 0) ListBox1->setCurrentRow(i);
    ListBox1Click();
}

void TkousyukouhoukatasikiForm::ListBox1Click() {
    ListBox2->clear();
    const int i = ListBox1->currentRow();
    // No current row, or a work type beyond the method lists (row 2 with two lists), leaves the
    // right list empty.
    if (i < 0 || i >= int(kouhoulists_.size())) return;
    ListBox2->addItems(kouhoulists_[i]);
    const int j = find_corins_entry(kouhoulists_[i], edit8_ ? edit8_->text() : QString());
    if (j >= 0) ListBox2->setCurrentRow(j);
}

void TkousyukouhoukatasikiForm::ListBox2MouseDown() {
    const int i = ListBox1->currentRow();
    const int j = ListBox2->currentRow();
    // Checked before either edit is written, so a bad row changes neither and the dialog stays
    // open.
    if (i < 0 || j < 0 || i >= int(kouhoulists_.size()) || j >= kouhoulists_[i].size()) return;
    if (edit7_) edit7_->setText(corins_entry_name(kousyulist_[i]));
    if (edit8_) edit8_->setText(corins_entry_name(kouhoulists_[i][j]));
    accept();
}

}  // namespace t4
