/*
 * Lets the user pick a saved ledger in two steps: a save place in the upper list, then a ledger
 * file found in that place's ledger folder. Each showing refills the places from hozonbasyolist,
 * and each change of place refills the ledgers. The result goes out through kizonmototyoufilename
 * together with the dialog's accepted state, so the caller sets the places before showing the
 * dialog and reads the name after it closes.
 */
#include "mainwindow/openkizondlg.h"

#include "common/fileutil.h"
#include "commonui/makatibutton.h"
#include "mainwindow/helpdisplay.h"
#include "mainwindow/mainhooks.h"
#include "mainwindow/startup.h"
#include "ledger/workfolder.h"
#include "common/settings.h"

#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>

namespace t4 {

namespace {
// Begins and ends with a slash, so it goes straight between a place and a ledger name.
const QString kLedgerSub = QStringLiteral("/テッセル電子納品4データ/成果元帳/");
}

TopenkizonmototyouDlg::TopenkizonmototyouDlg(UserDialogs& dialogs, QWidget* parent) : QDialog(parent), dialogs_(dialogs) {
    setObjectName(QStringLiteral("openkizonmototyouDlg"));
    setWindowTitle(QStringLiteral("既存の成果元帳ファイルを開く"));
    setFixedSize(560, 470);
    auto* l1 = new QLabel(QStringLiteral("登録済みの各工事のデータ保存場所"), this);
    l1->setGeometry(16, 8, 520, 20);
    hozonbasyoListBox = new QListWidget(this);
    hozonbasyoListBox->setObjectName(QStringLiteral("hozonbasyoListBox"));
    hozonbasyoListBox->setGeometry(16, 30, 528, 130);
    auto* l2 = new QLabel(QStringLiteral("上記で選択したデータ保存場所の中の　テッセル電子納品4データ　のフォルダの中の\r\n"
                                         "成果元帳　のフォルダに保存されている成果元帳ファイル"),
                          this);
    l2->setGeometry(16, 166, 528, 40);
    mototyouListBox = new QListWidget(this);
    mototyouListBox->setObjectName(QStringLiteral("mototyouListBox"));
    mototyouListBox->setGeometry(16, 210, 528, 150);
    MakatiButton1 = new TMakatiButton(this);
    MakatiButton1->setObjectName(QStringLiteral("MakatiButton1"));
    MakatiButton1->setCaptionLines({QStringLiteral("本画面に表示されていない"), QStringLiteral("成果元帳ファイルを開く")});
    MakatiButton1->setGeometry(16, 372, 220, 44);
    Panel1 = new QPushButton(QStringLiteral("ヘルプ"), this);
    Panel1->setGeometry(16, 428, 80, 30);
    OKBtn = new QPushButton(QStringLiteral("開く"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setGeometry(360, 428, 85, 30);
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("キャンセル"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    CancelBtn->setGeometry(456, 428, 88, 30);

    // The ledger list follows the place chosen, by the mouse or the keys.
    connect(hozonbasyoListBox, &QListWidget::currentRowChanged, this, [this] { hozonbasyoListBoxClick(); });
    connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    // Accepting with an empty name tells the caller that the user wants a ledger from outside
    // these lists.
    connect(MakatiButton1, &QPushButton::clicked, this, [this] {
        kizonmototyoufilename.clear();
        accept();
    });
    connect(Panel1, &QPushButton::clicked, this, [] { open_help(504); });
}

void TopenkizonmototyouDlg::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    FormShow();
}

void TopenkizonmototyouDlg::FormShow() {
    {
        // Clearing and selecting would each fire currentRowChanged and run the click handler;
        // blocked here, the ledgers are read once below and an empty place is reported once.
        const QSignalBlocker quiet(hozonbasyoListBox);
        hozonbasyoListBox->clear();
        for (const QString& place : hozonbasyolist) hozonbasyoListBox->addItem(real_display_path(place));
        if (hozonbasyoListBox->count() > 0) hozonbasyoListBox->setCurrentRow(0);
    }
    // Emptied here as well, because with no places the handler that clears it is not called.
    mototyouListBox->clear();
    if (hozonbasyoListBox->count() > 0) hozonbasyoListBoxClick();
}

void TopenkizonmototyouDlg::hozonbasyoListBoxClick() {
    const QString last = read_setting(QStringLiteral("ファイル"), QStringLiteral("前回"), QString());
    mototyouListBox->clear();
    // A cleared list has no current item, so the ledger list simply stays empty.
    if (!hozonbasyoListBox->currentItem()) return;
    // The list holds the display form of the path, which is turned back before it is used on disk.
    const QString place = expand_userfolderpath(hozonbasyoListBox->currentItem()->text());
    const QStringList names = place_ledger_names(place);
    mototyouListBox->addItems(names);
    if (names.isEmpty()) {
        dialogs_.plain(QStringLiteral("error #8432"));
        return;
    }
    // The ledger opened last is preselected if it lies in this place. With three names and the
    // last path equal to the third, select ends at 2; with no match it stays 0, the first name.
    int select = 0;
    for (int i = 0; i < names.size(); ++i)
        if (place + kLedgerSub + names[i] == last) select = i;
    mototyouListBox->setCurrentRow(select);
}

void TopenkizonmototyouDlg::OKBtnClick() {
    // Without a choice in both lists the press does nothing and the dialog stays open.
    if (!hozonbasyoListBox->currentItem() || !mototyouListBox->currentItem()) return;
    const QString path = expand_userfolderpath(hozonbasyoListBox->currentItem()->text()) + kLedgerSub +
                         mototyouListBox->currentItem()->text();
    // The file may have gone since the list was filled. The dialog then stays open for another
    // choice, and the name is set only for a file that exists.
    if (QFileInfo(path).isFile()) {
        kizonmototyoufilename = path;
        accept();
    } else {
        dialogs_.information(QStringLiteral("下記のファイルは存在しません。\r  ") + real_display_path(path));
    }
}

}  // namespace t4
