/*
 * Tells the user how to obtain an export file and lets them pick it, in one of two variants chosen
 * by the system string. The constructor sets the texts and buttons; OKBtnClick runs the file
 * dialog and ends this window with its outcome. After acceptance the caller reads the path from
 * selectedfilename.
 */
#include "entryscreens/exportfiledialog.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace t4 {

Tfileselect_corins_etcDlg::Tfileselect_corins_etcDlg(const EntryHost& host, const QString& system, QWidget* parent)
    : QDialog(parent), currentsystem(system), host_(host) {
    setObjectName(QStringLiteral("fileselect_corins_etcDlg"));
    // Any value other than corins gives the TECRIS texts. OKBtnClick makes the same test for its
    // file filter, so the two must agree.
    const bool corins = currentsystem == QStringLiteral("corins");
    setWindowTitle(corins ? QStringLiteral("CORINS入力システムで作成されたエクスポートファイル選択")
                          : QStringLiteral("TECRIS入力システムで作成された業務登録データのファイル選択"));
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    if (corins)
        Memo1->setPlainText(QStringLiteral(
            "財団法人日本建設情報総合センターのCORINS/TECRISのサイト（%1）で工事データを登録し、\n"
            "そのサイトの【エクスポート】ボタンを押してXMLファイルをダウンロードしてください。\n"
            "ダウンロードしたファイルを下のボタンで開きます。").arg(kCorinsUrl));
    else
        Memo1->setPlainText(QStringLiteral(
            "TECRIS入力システムの【業務登録ＦＤ作成】メニューで作成したデータのファイルを\n"
            "下のボタンで開きます。"));
    OKBtn = new QPushButton(corins ? QStringLiteral("xmlファイルを開く") : QStringLiteral("ファイルを開く"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    CancelBtn = new QPushButton(QStringLiteral("キャンセル"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    auto* v = new QVBoxLayout(this);
    v->addWidget(Memo1);
    auto* h = new QHBoxLayout;
    h->addStretch();
    h->addWidget(OKBtn);
    h->addWidget(CancelBtn);
    v->addLayout(h);
    resize(620, 260);
    connect(OKBtn, &QPushButton::clicked, this, &Tfileselect_corins_etcDlg::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void Tfileselect_corins_etcDlg::OKBtnClick() {
    const bool corins = currentsystem == QStringLiteral("corins");
    const QString file = host_.openFile(this, windowTitle(),
                                         corins ? QStringLiteral("XMLファイル(*.XML *.xml)")
                                                : QStringLiteral("すべてのファイル(*)"));
    // Cancelling the file dialog closes this window as well, as rejected and with selectedfilename
    // unchanged.
    if (file.isEmpty()) {
        reject();
        return;
    }
    // Stored before accept(), so the path is in place when the modal call returns.
    selectedfilename = file;
    accept();
}

}  // namespace t4
