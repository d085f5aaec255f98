/*
 * Builds two modal-style guidance dialogs around a text memo, a print button and a closing button.
 * The memo texts come from the checkguide functions, and printing reads the text back from the
 * memo, not from those functions. The closing button accepts the dialog; the homepage button
 * accepts it too, but after the page has opened. The tick in CheckBox1 is not stored here and
 * stays in the widget for the caller.
 */
#include "deliveryui/checkguidedlg.h"

#include "common/supportmail.h"
#include "commonui/printlines.h"
#include "commonui/weblink.h"
#include "delivery/checkguide.h"
#include "platform/errorchain.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace t4 {

namespace {

// Without wrapping, each line of the list stays one row on screen, matching the lines print_memo
// sends to the printer. The parent owns the widget.
QPlainTextEdit* memo(QWidget* parent, const QStringList& lines) {
    auto* m = new QPlainTextEdit(parent);
    m->setObjectName(QStringLiteral("Memo1"));
    m->setPlainText(lines.join(QLatin1Char('\n')));
    m->setLineWrapMode(QPlainTextEdit::NoWrap);
    m->setMinimumSize(620, 420);
    return m;
}

}  // namespace

void print_memo(QPlainTextEdit* memo, QWidget* parent) {
    // Takes the memo's present content, so text typed into it is printed as well. Empty lines are
    // kept by the split.
    printstringlist(memo->toPlainText().split(QLatin1Char('\n')), 5, parent);
}

TsupportchecksystemDlg::TsupportchecksystemDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TsupportchecksystemDlg"));
    setWindowTitle(QStringLiteral("チェックシステムに関するサポート"));
    // CustomizeWindowHint with the title alone drops the title bar's close button, which leaves
    // the dialog's own buttons and the Escape key.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    Memo1 = memo(this, checksystem_support_memo());
    printButton = new QPushButton(QStringLiteral("印刷"), this);
    // The caption is the address itself, and homepageButtonClick reads it back from there, so a
    // friendlier caption would break the link.
    homepageButton = new QPushButton(checksystem_homepage(), this);
    homepageButton->setObjectName(QStringLiteral("homepageButton"));
    QFont bold = homepageButton->font();
    bold.setBold(true);
    homepageButton->setFont(bold);
    OKBtn = new QPushButton(QStringLiteral("閉じる"), this);
    OKBtn->setDefault(true);
    CheckBox1 = new QCheckBox(QStringLiteral("今後この画面を表示しない"), this);
    auto* v = new QVBoxLayout(this);
    v->addWidget(Memo1);
    v->addWidget(homepageButton);
    auto* h = new QHBoxLayout;
    h->addWidget(CheckBox1);
    h->addStretch();
    h->addWidget(printButton);
    h->addWidget(OKBtn);
    v->addLayout(h);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(printButton, &QPushButton::clicked, this, [this] { print_memo(Memo1, this); });
    // A failure raised by the click is reported at this point and does not travel on into Qt's
    // signal handling.
    connect(homepageButton, &QPushButton::clicked, this, [this] { plat::reportFailures([this] { homepageButtonClick(); }); });
}

void TsupportchecksystemDlg::homepageButtonClick() {
    plat::guarded(11201, [this] {
        const QString url = homepageButton->text().trimmed();
        // Tested before anything is opened, so text that is no web link reaches neither openUrl
        // nor the desktop.
        if (!is_web_link(url))
            plat::fail(QStringLiteral("このアドレスは開けません（http または https のアドレスではありません）。\r") + url);
        // A set openUrl replaces the desktop's browser. StrictMode makes a malformed address an
        // invalid QUrl instead of letting Qt correct it.
        const bool opened = openUrl ? openUrl(url) : QDesktopServices::openUrl(QUrl(url, QUrl::StrictMode));
        if (!opened) plat::fail(QStringLiteral("ブラウザーを起動できませんでした。\r") + url);
        // Comes last so that a page that did not open leaves the dialog on screen.
        accept();
    });
}

// The agricultural form differs in object name and steps, and worktype has no effect on it.
Txml_checksystemsubDlg::Txml_checksystemsubDlg(const QString& deliveryPath, int worktype, bool agricultural,
                                               QWidget* parent)
    : QDialog(parent) {
    setObjectName(agricultural ? QStringLiteral("Txml_checksystemsubnouchiDlg")
                               : QStringLiteral("Txml_checksystemsubDlg"));
    setWindowTitle(QStringLiteral("チェックシステム操作要領"));
    auto* v = new QVBoxLayout(this);
    v->addWidget(new QLabel(QStringLiteral("本画面右下の【印刷】ボタンをクリックし、印刷された操作要領をみながら、"), this));
    v->addWidget(new QLabel(QStringLiteral("今から起動するチェックシステムを操作してください。"), this));
    v->addWidget(new QLabel(QStringLiteral("只今電子成果が保存されている場所"), this));
    Edit1 = new QLineEdit(deliveryPath, this);
    Edit1->setReadOnly(true);
    // Shows the whole path when it is longer than the field.
    Edit1->setToolTip(deliveryPath);
    v->addWidget(Edit1);
    Memo1 = memo(this, agricultural ? checksystem_steps_agri_memo(deliveryPath)
                                    : checksystem_steps_memo(deliveryPath, worktype));
    v->addWidget(Memo1);
    Button1 = new QPushButton(QStringLiteral("印刷"), this);
    OKBtn = new QPushButton(QStringLiteral("次へ"), this);
    OKBtn->setDefault(true);
    CheckBox1 = new QCheckBox(QStringLiteral("今後この画面を表示しない"), this);
    auto* h = new QHBoxLayout;
    h->addWidget(CheckBox1);
    h->addStretch();
    h->addWidget(Button1);
    h->addWidget(OKBtn);
    v->addLayout(h);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button1, &QPushButton::clicked, this, [this] { print_memo(Memo1, this); });
}

}  // namespace t4
