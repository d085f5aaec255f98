/*
 * Asks for a page number and gives back a page from 1 to pagecount, or 0 when no jump is to be
 * made. run_pagejump opens the modal dialog, whose OK button passes the entry to check_pagejump. A
 * refused entry shows its message and leaves the dialog open for another try. The number reaches
 * the caller through chosenpage, which counts only after the dialog was accepted.
 */
#include "viewer/pagejumpdlg.h"

#include "common/oneatatime.h"
#include "common/userdialogs.h"
#include "platformui/windowplace.h"
#include "views/xmlframe.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QShowEvent>
#include <QVBoxLayout>

namespace viewer {

pagejumpcheck check_pagejump(const QString& text, int pagecount) {
    pagejumpcheck r;
    bool ok = false;
    const QString t = text.trimmed();
    int n = 0;
    // Half-width digits only (an optional sign), as the integer conversion takes them.
    static const QRegularExpression digits(QStringLiteral("^[+-]?[0-9]+$"));
    // ok stays false when the pattern fails, and toInt leaves it false on overflow, so 99999999999
    // gets the same message as letters do.
    if (digits.match(t).hasMatch()) n = t.toInt(&ok);
    if (!ok) {
        r.message = QStringLiteral("半角整数を入力して下さい。");
        return r;
    }
    // With 12 pages, 0 and 13 are refused here, and so is -1: its sign passes the pattern but not
    // the range.
    if (n < 1 || n > pagecount) {
        r.message = QStringLiteral("1～%1の数値を入力して下さい。").arg(pagecount);
        return r;
    }
    r.page = n;
    return r;
}

TxmlpagejumpDlg::TxmlpagejumpDlg(int pagecount, QWidget* parent) : QDialog(parent), pagecount_(pagecount) {
    setObjectName(QStringLiteral("xmlpagejumpDlg"));
    setWindowTitle(QStringLiteral("頁ジャンプ"));
    pagesuuLabel = new QLabel(QString::asprintf("%3d", pagecount), this);
    pagesuuLabel->setObjectName(QStringLiteral("pagesuuLabel"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    // With the input method off, typing gives the half-width digits that check_pagejump accepts.
    Edit1->setAttribute(Qt::WA_InputMethodEnabled, false);
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("キャンセル"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));

    auto* range = new QHBoxLayout;
    range->addWidget(new QLabel(QStringLiteral("P１～P"), this));
    range->addWidget(pagesuuLabel);
    range->addWidget(new QLabel(QStringLiteral("の範囲内の希望のページ番号を"), this));
    range->addStretch();
    auto* entry = new QHBoxLayout;
    entry->addWidget(new QLabel(QStringLiteral("ジャンプ先のページ番号"), this));
    entry->addWidget(Edit1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    auto* all = new QVBoxLayout(this);
    all->addLayout(range);
    all->addWidget(new QLabel(QStringLiteral("入力の上、【OK】ボタンをクリックして下さい。"), this));
    all->addLayout(entry);
    all->addLayout(buttons);

    connect(OKBtn, &QPushButton::clicked, this, &TxmlpagejumpDlg::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    // A fixed dialog: no resize handle under it.
    all->setSizeConstraint(QLayout::SetFixedSize);
    // The size is settled first, so that the centring has the final one to work with.
    adjustSize();
    plat::centre_inside_screen(this);
}

void TxmlpagejumpDlg::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // A spontaneous show comes from the window system, for example when a minimised window is
    // restored; what was typed must survive it.
    if (e->spontaneous()) return;
    Edit1->clear();
    Edit1->setFocus();
}

void TxmlpagejumpDlg::OKBtnClick() {
    const pagejumpcheck r = check_pagejump(Edit1->text(), pagecount_);
    if (r.message) {
        t4::program_dialogs().information(*r.message);
        return;
    }
    chosenpage = r.page;
    accept();
}

int run_pagejump(QWidget* parent, int pagecount) {
    // Also catches a count of 0, for which the range from 1 to pagecount would be empty.
    if (pagecount <= 1) {
        t4::program_dialogs().information(QStringLiteral("１頁しかありませんので、今はこの操作は無効です。"));
        return 0;
    }
    const t4::OneAtATime one(t4::dialog_kind<TxmlpagejumpDlg>());
    if (one.another()) t4::program_dialogs().information(QStringLiteral("error #8843"));
    TxmlpagejumpDlg dlg(pagecount, parent);
    return dlg.exec() == QDialog::Accepted ? dlg.chosenpage : 0;
}

}  // namespace viewer
