/*
 * Shows advice on putting the photos in the wished order, prints it on request and lets the user
 * turn the screen off. narabikae_question_due reads the setting that show_narabikae_question
 * writes, so the two must keep using the same section, key and values. The caller asks the first
 * before calling the second, which does not look at the setting itself. g_open notes the dialog
 * that is up.
 */
#include "mainwindow/supportnarabikaedlg.h"
#include "guide/guideservice.h"

#include "common/settings.h"
#include "commonui/printlines.h"
#include "mainwindow/mainhooks.h"
#include "platform/errorchain.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QHBoxLayout>

namespace t4 {

namespace {
// The dialog constructed last, while it lives. It is a note only and owns nothing; the constructor
// sets it and the destructor clears it.
TsupportnarabikaeDlg* g_open = nullptr;
const QString kSection = QStringLiteral("環境");
const QString kKey = QStringLiteral("並び替え解説");
}  // namespace

TsupportnarabikaeDlg::TsupportnarabikaeDlg(QWidget* parent) : QDialog(parent) {
    g_open = this;
    setWindowTitle(QStringLiteral("今閲覧した電子成果の中の写真の表示順序は希望している通りでしたか？"));
    resize(620, 460);
    auto* lay = new QVBoxLayout(this);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setPlainText(adviceLines().join(u'\n'));
    lay->addWidget(Memo1);
    auto* row = new QHBoxLayout;
    CheckBox1 = new QCheckBox(QStringLiteral("今後この画面を表示しない"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    printButton = new QPushButton(QStringLiteral("印刷"), this);
    printButton->setObjectName(QStringLiteral("printButton"));
    OKBtn = new QPushButton(QStringLiteral("閉じる"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    row->addWidget(CheckBox1);
    row->addStretch();
    row->addWidget(printButton);
    row->addWidget(OKBtn);
    lay->addLayout(row);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(printButton, &QPushButton::clicked, this, &TsupportnarabikaeDlg::printButtonClick);
}

TsupportnarabikaeDlg::~TsupportnarabikaeDlg() {
    // Only the dialog noted here clears the note, so an older one destroyed later does not wipe
    // out the mark of a newer one.
    if (g_open == this) g_open = nullptr;
}

QStringList TsupportnarabikaeDlg::adviceLines() {
    return {
        QStringLiteral("テッセル電子納品４ビューワで表示された写真の順序が希望通りでなかった場合は、"),
        QStringLiteral("次の手順で＜ツリー＞サブ画面の順番通りに写真を並べ替えてください。"),
        QString(),
        QStringLiteral("１．必要であれば【印刷】ボタンをクリックしてこの説明を印刷してください。"),
        QStringLiteral("２．【閉じる】ボタンをクリックしてこの画面を閉じてください。"),
        QStringLiteral("３．メイン画面の緑色の【PHOTO.XML】ボタンをクリックしてください。"),
        QStringLiteral("４．＜ツリー＞サブ画面の【ツリー編集】ボタンをクリックし、【↑】【↓】ボタンで"),
        QStringLiteral("　　ツリーの順番を希望通りに並べ替えた後、【戻る】ボタンをクリックしてください。"),
        QStringLiteral("５．【並替１】ボタンをクリックし、次に表示される２つの質問に対して"),
        QStringLiteral("　　【いいえ】と【OK】で答えてください。写真がツリーの順番通りに並びます。"),
        QStringLiteral("６．写真が複数あるフォルダ（ツリー末端）毎に、そのフォルダを選択して【並替2】"),
        QStringLiteral("　　ボタンをクリックし、幅の広い＜ツリー内容表示＞サブ画面の中でドラッグ＆ドロップ"),
        QStringLiteral("　　して写真の順番を並べ替えた後、【通常入力】ボタンをクリックしてください。"),
        QStringLiteral("７．【メイン画面に戻る】ボタンをクリックしてメイン画面に戻ってください。"),
        QStringLiteral("８．【上書き保存】ボタンで成果元帳を保存した後、もう一度電子成果を作成してください。"),
    };
}

void TsupportnarabikaeDlg::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    plat::guarded(10983, [&] { guide::zclose_guide_on_enter(1000); });
}

void TsupportnarabikaeDlg::printButtonClick() {
    plat::guarded(10984, [&] {
        // Split at LF, the character the constructor joined the lines with, so the printed lines
        // are those of adviceLines, blank one included.
        const QStringList lines = Memo1->toPlainText().split(u'\n');
        if (printLines) printLines(lines, 5);
        else printstringlist(lines, 5, this);
    });
}

bool narabikae_question_due(bool photoButtonComplete) {
    // A missing entry reads as "要", so the question comes until the user declines it. Any other
    // value turns it off, not just "否".
    return photoButtonComplete && read_setting(kSection, kKey, QStringLiteral("要")) == QStringLiteral("要");
}

void show_narabikae_question(QWidget* parent, UserDialogs& dialogs, const std::function<int(QDialog*)>& exec) {
    plat::guarded(10985, [&] {
        // A second dialog is reported but still shown; the message does not end the call.
        if (g_open) dialogs.plain(QStringLiteral("error#3232"));
        TsupportnarabikaeDlg dlg(parent);
        if (exec) exec(&dlg);
        else dlg.exec();
        // dlg is a local that outlives its closing, so the box can still be read here. The result
        // of the dialog is not looked at: a tick counts however it was closed. Without a tick the
        // stored value stays as it is.
        if (dlg.CheckBox1->isChecked()) write_setting(kSection, kKey, QStringLiteral("否"));
    });
}

}  // namespace t4
