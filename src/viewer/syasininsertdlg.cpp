/*
 * Asks for a photo number and inserts a blank photo before it in the photo list handed in. The OK
 * button both checks the number and performs the insertion, so an accepted dialog means that the
 * list has already changed. A refused number leaves the dialog open for another try. The dialog
 * holds only a reference to the list, which must outlive it.
 */
#include "viewer/syasininsertdlg.h"

#include "common/oneatatime.h"
#include "common/userdialogs.h"
#include "platform/delphi.h"
#include "views/xmlframe.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace viewer {

TsyasininsertDlg::TsyasininsertDlg(txmlphotofunc& photos, QWidget* parent) : QDialog(parent), photos_(photos) {
    setObjectName(QStringLiteral("syasininsertDlg"));
    setWindowTitle(QStringLiteral("余白写真挿入"));
    auto* label = new QLabel(QStringLiteral("下記の番号の写真の前に余白写真を挿入する"), this);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMaximumWidth(120);
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("キャンセル"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    // An auto-default button takes over the Enter key while it has the focus; with this off, Enter
    // stays with OK.
    CancelBtn->setAutoDefault(false);

    auto* l = new QVBoxLayout(this);
    l->addWidget(label);
    l->addWidget(Edit1, 0, Qt::AlignHCenter);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    buttons->addStretch();
    l->addLayout(buttons);
    resize(286, 127);

    connect(OKBtn, &QPushButton::clicked, this, &TsyasininsertDlg::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void TsyasininsertDlg::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Clearing at each showing keeps an earlier number from being confirmed again by mistake.
    Edit1->clear();
    Edit1->setFocus();
}

void TsyasininsertDlg::OKBtnClick() {
    int n = 0;
    if (!plat::delphi::tryStrToInt(Edit1->text(), n)) {
        t4::program_dialogs().information(QStringLiteral("入力ミス。半角整数を入力して下さい。"));
        return;
    }
    const int count = photos_.xmlsdatasuu();
    // The range is tested first, so insertsdata() is reached only with a valid number. With 5
    // photos 1 to 5 pass and 6 is refused, so no blank can be added after the last photo. An empty
    // list refuses every number, and a failed insertion shows the same message.
    if (n < 1 || n > count || !photos_.insertsdata(n)) {
        t4::program_dialogs().information(QStringLiteral("入力ミス。1～%1の範囲内の数字を入力して下さい。").arg(count));
        return;
    }
    accept();
}

bool run_syasininsert_dialog(txmlphotofunc& photos, QWidget* parent) {
    const t4::OneAtATime one(t4::dialog_kind<TsyasininsertDlg>());
    if (one.another()) t4::program_dialogs().information(QStringLiteral("error #8088"));
    TsyasininsertDlg dlg(photos, parent);
    return dlg.exec() == QDialog::Accepted;
}

}  // namespace viewer
