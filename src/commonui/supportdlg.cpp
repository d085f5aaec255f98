#include "commonui/supportdlg.h"

#include "common/settings.h"
#include "common/textutil.h"
#include "commonui/messages.h"
#include "commonui/weblink.h"

#include <QClipboard>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace t4 {

namespace {

QStringList memoLines(const QPlainTextEdit* m) {
    const QString t = m->toPlainText();
    return t.isEmpty() ? QStringList() : t.split(QLatin1Char('\n'));
}

}  // namespace

TsupportDlg::TsupportDlg(const QString& versionLabel, const QString& osName, QWidget* parent)
    : QDialog(parent), version_(versionLabel), os_(osName) {
    setObjectName(QStringLiteral("TsupportDlg"));
    setWindowTitle(QStringLiteral("ユーザーサポート"));
    const SupportEndpoints e = support_endpoints();
    auto* v = new QVBoxLayout(this);
    v->addWidget(new QLabel(QStringLiteral("E-mail：") + e.mail, this));
    v->addWidget(new QLabel(QStringLiteral("ホームページ：") + e.homepage, this));
    auto* title = new QLabel(QStringLiteral("無料遠隔操作説明サポート"), this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    v->addWidget(title);
    v->addWidget(new QLabel(QStringLiteral("通常の電話サポート及び遠隔操作説明サポートは弊社サポート電話（") + e.tel +
                                QStringLiteral("）にお電話ください。"),
                            this));
    auto* l4 = new QLabel(QStringLiteral("遠隔操作説明サポートを受けたい方は電話が繋がったら下記の【NTRサポート開始】ボタンをクリックください。"), this);
    l4->setWordWrap(true);
    v->addWidget(l4);
    auto* group = new QGroupBox(this);
    auto* g = new QVBoxLayout(group);
    supportButton = new QPushButton(QStringLiteral("遠隔操作説明サポート開始"), group);
    g->addWidget(supportButton);
    auto* memo = new QPlainTextEdit(group);
    memo->setReadOnly(true);
    memo->setPlainText(QStringLiteral("《遠隔操作説明サポートとは？》\n"
                                      "弊社スタッフがインターネット経由でお客様のパソコンの画面を拝見し、"
                                      "本ソフトの操作要領をご説明するサービスです。"));
    memo->setMaximumHeight(80);
    g->addWidget(memo);
    v->addWidget(group);
    mailbtn = new QPushButton(QStringLiteral("ホロウミントへ質問・要望などを\nメールまたはファックスで送る"), this);
    Button1 = new QPushButton(QStringLiteral("ホロウミントのホームページを開く"), this);
    OKBtn = new QPushButton(QStringLiteral("閉じる"), this);
    auto* h = new QHBoxLayout;
    h->addWidget(mailbtn);
    h->addWidget(Button1);
    h->addStretch();
    h->addWidget(OKBtn);
    v->addLayout(h);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(supportButton, &QPushButton::clicked, this, [this] {
        open_web_link(support_endpoints().remote, this);
        accept();
    });
    connect(Button1, &QPushButton::clicked, this, [this] {
        open_web_link(support_endpoints().homepage, this);
        accept();
    });
    connect(mailbtn, &QPushButton::clicked, this, [this] {
        Tmail_supportDlg dlg(false, QStringLiteral("「テッセル電子納品4」 Version ") + version_.left(5), os_, this);
        dlg.setWindowTitle(QStringLiteral("質問・要望等を連絡します。"));
        dlg.exec();
        accept();
    });
}

Tmail_supportDlg::Tmail_supportDlg(bool viewer, const QString& softName, const QString& osName, QWidget* parent)
    : QDialog(parent), viewer_(viewer), os_(osName) {
    setObjectName(QStringLiteral("Tmail_supportDlg"));
    setWindowTitle(viewer ? QStringLiteral("ホロウミントへ質問・要望などを伝えるメールを送る")
                          : QStringLiteral("質問・要望等を連絡します。"));
    const SupportEndpoints e = support_endpoints();
    const CustomerData c = read_customer_data();
    auto* v = new QVBoxLayout(this);
    v->addWidget(new QLabel(QStringLiteral("宛先　") + e.mail, this));
    v->addWidget(new QLabel(QStringLiteral("件名　") + kSupportSubject, this));
    auto* body = new QGroupBox(QStringLiteral("本文（質問・要望など）"), this);
    auto* bl = new QHBoxLayout(body);
    Memo1 = new QPlainTextEdit(body);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    BitBtn1 = new QPushButton(QStringLiteral("クリップ\nボード\nから\n貼付け"), body);
    bl->addWidget(Memo1, 1);
    bl->addWidget(BitBtn1);
    v->addWidget(body, 1);
    auto* user = new QGroupBox(QStringLiteral("ユーザー関係のデーター"), this);
    auto* f = new QFormLayout(user);
    auto edit = [&](const char* name, const QString& text, bool ascii) {
        auto* le = new QLineEdit(text, user);
        le->setObjectName(QString::fromLatin1(name));
        if (ascii) le->setInputMethodHints(Qt::ImhPreferLatin);
        return le;
    };
    if (viewer) {
        kaisyameiEdit = edit("kaisyameiEdit", c.company, false);
        kaisyameiyomiEdit = edit("kaisyameiyomiEdit", c.companyReading, false);
        busyomeiEdit = edit("busyomeiEdit", c.department, false);
        f->addRow(QStringLiteral("会社名"), kaisyameiEdit);
        f->addRow(QStringLiteral("会社名よみ"), kaisyameiyomiEdit);
        f->addRow(QStringLiteral("部署名"), busyomeiEdit);
    }
    tantousyameiEdit = edit("tantousyameiEdit", c.name, false);
    f->addRow(viewer ? QStringLiteral("＊ご担当者名") : QStringLiteral("お名前"), tantousyameiEdit);
    if (viewer) {
        tantousyameiyomiEdit = edit("tantousyameiyomiEdit", c.nameReading, false);
        f->addRow(QStringLiteral("＊ご担当者名よみ"), tantousyameiyomiEdit);
    }
    tel_noEdit = edit("tel_noEdit", c.tel, true);
    fax_noedit = edit("fax_noedit", c.fax, true);
    mailaddress1Edit = edit("mailaddress1Edit", c.mail, true);
    f->addRow(QStringLiteral("TEL.No."), tel_noEdit);
    f->addRow(QStringLiteral("FAX.No"), fax_noedit);
    f->addRow(viewer ? QStringLiteral("＊ﾒｰﾙｱﾄﾞﾚｽ") : QStringLiteral("ﾒｰﾙｱﾄﾞﾚｽ"), mailaddress1Edit);
    if (viewer) {
        mailaddress2Edit = edit("mailaddress2Edit", c.mail, true);
        f->addRow(QStringLiteral("（正確を期すため再度入力してください）"), mailaddress2Edit);
        oscb = new QComboBox(user);
        oscb->addItems({QStringLiteral("Windows　95"), QStringLiteral("Windows　98"), QStringLiteral("Windows　98SE"),
                        QStringLiteral("Windows　Me"), QStringLiteral("Windows　NT"), QStringLiteral("Windows　2000"),
                        QStringLiteral("Windows　XP Personal"), QStringLiteral("Windows　XP Professional"), QString()});
        oscb->setCurrentIndex(c.osIndex);
        f->addRow(QStringLiteral("使用しているＯＳ"), oscb);
    } else {
        f->addRow(QStringLiteral("使用しているＯＳ　："), new QLabel(osName, user));
    }
    softnamelabel = new QLabel(softName, user);
    f->addRow(viewer ? QStringLiteral("本ソフトの名称とバージョン") : QStringLiteral("本ソフトの名称とバージョン　："),
              softnamelabel);
    if (viewer) f->addRow(new QLabel(QStringLiteral("＊は必須入力項目です"), user));
    v->addWidget(user);
    sousinButton = new QPushButton(viewer ? QStringLiteral("メール送信") : QStringLiteral("送信"), this);
    cancelOKBtn = new QPushButton(QStringLiteral("閉じる"), this);
    auto* h = new QHBoxLayout;
    h->addStretch();
    h->addWidget(sousinButton);
    h->addWidget(cancelOKBtn);
    v->addLayout(h);
    resize(700, 600);
    connect(cancelOKBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { Memo1->insertPlainText(QGuiApplication::clipboard()->text()); });
    connect(sousinButton, &QPushButton::clicked, this, [this] { sousinButtonClick(); });
}

CustomerData Tmail_supportDlg::customer() const {
    CustomerData c;
    auto t = [](const QLineEdit* e) { return e ? trim_spaces(e->text()) : QString(); };
    c.company = t(kaisyameiEdit);
    c.companyReading = t(kaisyameiyomiEdit);
    c.department = t(busyomeiEdit);
    c.name = t(tantousyameiEdit);
    c.nameReading = t(tantousyameiyomiEdit);
    c.tel = t(tel_noEdit);
    c.fax = t(fax_noedit);
    c.mail = t(mailaddress1Edit);
    c.osIndex = oscb ? oscb->currentIndex() : 0;
    return c;
}

void Tmail_supportDlg::sousinButtonClick() {
    const CustomerData c = customer();
    const QStringList question = memoLines(Memo1);
    const SupportEndpoints e = support_endpoints();
    if (viewer_) {
        const QString problem = check_support_mail_viewer(c, mailaddress2Edit->text(), {});
        if (!problem.isEmpty()) {
            show_messageform(problem);
            return;
        }
        write_customer_data(c, true);
        const QString url = support_mailto_url(e.mail, kSupportSubject,
                                               support_mail_body_viewer(question, c, softnamelabel->text()));
        if (url.isEmpty() || !open_mail_url(url)) return;
        accept();
        return;
    }
    const QString problem = check_support_mail(question, c);
    if (!problem.isEmpty()) {
        show_messageform(problem);
        return;
    }
    write_customer_data(c, false);
    const QStringList body = support_mail_body(question, c, os_, softnamelabel->text());
    // The user asked for this text; it goes onto the clipboard for pasting elsewhere.
    QGuiApplication::clipboard()->setText(support_clipboard_lines(c, e, body).join(QLatin1Char('\n')));
    if (!c.mail.isEmpty()) {
        const QString url = support_mailto_url(e.mail, kSupportSubject, body);
        if (url.isEmpty() || !open_mail_url(url)) return;
        show_messageform(QStringLiteral("【送信】ボタンをクリックして送信してください。\r"
                                        "送信したら、いつもお使いのメールソフトで正常に送信されたか確認してください。\r\r"
                                        "なお、この送信文は本ソフトがクリップボードにコピー済みですので、貼り付け\r"
                                        "操作で他の文書に貼り付けることができます。"));
    } else {
        show_messageform(QStringList{QStringLiteral("只今本ソフトが弊社（ホロウミント）への送信文をクリップボードに入れましたので、"),
                                     QStringLiteral("本ソフトを一旦終了した上で、次の操作かそれに代わる操作をしてください。"),
                                     QStringLiteral("  ①Word等のエディタを起動します。  "),
                                     QStringLiteral("　②【編集】メニューの中の【貼り付け】を選択します。"),
                                     QStringLiteral("  ③上記操作によってクリップボードに記憶されている弊社への送信文"),
                                     QStringLiteral("    が表示されますので、印刷し、弊社へファックス(fax no：") + e.fax +
                                         QStringLiteral(")します。")}
                             .join(QLatin1Char('\r')));
    }
    accept();
}

void show_viewer_supportdlg(const QString& contactText, QWidget* parent) {
    QDialog dlg(parent);
    dlg.setObjectName(QStringLiteral("TsupportDlg"));
    dlg.setWindowTitle(QStringLiteral("ユーザーサポート"));
    auto* lay = new QVBoxLayout(&dlg);
    auto* Label1 = new QLabel(contactText, &dlg);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lay->addWidget(Label1);
    const QString home = support_endpoints().homepage;
    auto* Button1 = new QPushButton(QStringLiteral("＊ホロウミントのホームページを開く"), &dlg);
    lay->addWidget(Button1);
    lay->addWidget(new QLabel(home, &dlg));
    lay->addWidget(new QLabel(QStringLiteral("（お断り）＊はインターネットにつながっていないＰＣでは動作しません"), &dlg));
    auto* ok = new QPushButton(QStringLiteral("閉じる"), &dlg);
    QObject::connect(ok, &QPushButton::clicked, &dlg, &QDialog::accept);
    QObject::connect(Button1, &QPushButton::clicked, &dlg, [&dlg, home] { open_web_link(home, &dlg); });
    lay->addWidget(ok, 0, Qt::AlignRight);
    dlg.exec();
}

}  // namespace t4
