/*
 * Builds two guide windows for page operations in code, each with a read-only text and a "do not
 * show again" box. The first is a dialog whose result is the answer to its question; the second is
 * a floating tool window without buttons. Neither acts on its check box here: the public pointers
 * let the opener read it.
 */
#include "album/pageguides.h"

#include "platformui/answerkeeper.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace t4 {

namespace {
// The parent owns the text box and deletes it with the window. The lines are joined into one plain
// text, so an empty string gives a blank line.
QPlainTextEdit* memo(QWidget* parent, const QStringList& lines) {
    auto* m = new QPlainTextEdit(parent);
    m->setObjectName(QStringLiteral("Memo1"));
    m->setReadOnly(true);
    m->setPlainText(lines.join(u'\n'));
    return m;
}
}  // namespace

TmovepageDlg::TmovepageDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("ページ移動オペレーションガイド"));
    resize(430, 230);
    auto* lay = new QVBoxLayout(this);
    Memo1 = memo(this, {QStringLiteral("１ページ移動は、今表示しているページと次のページを入れ替えます。"),
                        QStringLiteral("今表示しているページが１ページ後ろへ移動し、次のページが"),
                        QStringLiteral("今のページの位置に来ます。"),
                        QString(),
                        QStringLiteral("実行しますか？")});
    lay->addWidget(Memo1);
    CheckBox1 = new QCheckBox(QStringLiteral("今後この画面を表示しない"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    lay->addWidget(CheckBox1);
    // Created without a parent; addLayout below hands it to the main layout, which then owns it.
    auto* row = new QHBoxLayout;
    OKBtn = new QPushButton(QStringLiteral("はい"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    CancelBtn = new QPushButton(QStringLiteral("いいえ"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    row->addStretch();
    row->addWidget(OKBtn);
    row->addWidget(CancelBtn);
    lay->addLayout(row);
    // Enter therefore answers はい while no other button has the focus.
    OKBtn->setDefault(true);
    // The caller learns the answer from the dialog result alone: Accepted for はい, Rejected for
    // いいえ. The move itself is not started here.
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    // Closed by its X or Esc, the move is not made.
    plat::keep_answer_explicit(*this, CancelBtn);
}

// Qt::Tool with the stay-on-top hint keeps the steps visible while the user switches pages and
// clicks the target photo. As a plain QWidget it returns no answer.
TsyasinindouForm::TsyasinindouForm(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint) {
    setWindowTitle(QStringLiteral("写真移動"));
    resize(300, 260);
    auto* lay = new QVBoxLayout(this);
    Memo1 = memo(this, {QStringLiteral("＜写真移動の操作要領＞"),
                        QStringLiteral("１．移動したい写真を右クリックし、"),
                        QStringLiteral("　　【写真移動】を選択します。"),
                        QStringLiteral("２．移動先のページに切り替えます。"),
                        QStringLiteral("３．移動先の写真をクリックします。"),
                        QString(),
                        QStringLiteral("※同じページ内での移動は、写真を"),
                        QStringLiteral("　ドラッグ＆ドロップする方が簡単です。")});
    lay->addWidget(Memo1);
    CheckBox1 = new QCheckBox(QStringLiteral("今後この画面を表示しない"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    lay->addWidget(CheckBox1);
}

}  // namespace t4
