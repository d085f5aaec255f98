/*
 * Runs the user support dialog, the form that prepares a mail to support, and a notice shown
 * before the mail. The support dialog opens a web page or the mail form and then closes itself.
 * The mail form has two layouts, chosen by setup.viewer, and each has its own way of sending:
 * check the entries, store the customer data, then hand a mailto address to the mail program.
 * Nothing is sent from here; the user sends the mail, or pastes the text from the clipboard for a
 * fax. Two file-level pointers name the support dialog and the mail form that are open.
 */
#include "commonui/supportdlg.h"

#include "common/paths.h"
#include "common/settings.h"
#include "common/textutil.h"
#include "commonui/makatibutton.h"
#include "commonui/messages.h"
#include "commonui/weblink.h"
#include "platform/errorchain.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace t4 {

namespace {

// Both pointers are set by the constructor and cleared by the destructor, and neither owns its
// dialog. If two of a kind exist, the pointer names the one made last.
TsupportDlg* g_support = nullptr;
Tmail_supportDlg* g_mail = nullptr;

QStringList memoLines(const QPlainTextEdit* m) {
    // Splitting an empty text would give a list holding one empty line, so an empty memo is turned
    // into an empty list first.
    const QString t = m->toPlainText();
    return t.isEmpty() ? QStringList() : t.split(QLatin1Char('\n'));
}

// The picture of the remote-support service; drawn here when bmps/NTRsupport.bmp is not shipped.
QPixmap ntrPicture(const QSize& size) {
    QPixmap shipped(exefolder + QStringLiteral("/bmps/NTRsupport.bmp"));
    // A missing or unreadable file leaves the pixmap null, and the drawing below takes its place.
    // The aspect ratio is ignored so that the picture fills the whole label.
    if (!shipped.isNull()) return shipped.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QPixmap pic(size);
    pic.fill(QColor(0xE8, 0xF4, 0xFF));
    QPainter p(&pic);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 90, 160), 2));
    p.setBrush(QColor(255, 255, 255));
    // The inset of 4 on each side keeps the two-pixel outline inside the picture: a size of 180 by
    // 70 gives a frame of 172 by 62.
    p.drawRoundedRect(QRectF(4, 4, size.width() - 8, size.height() - 8), 8, 8);
    QFont f = p.font();
    f.setBold(true);
    f.setPointSize(11);
    p.setFont(f);
    p.setPen(QColor(0, 90, 160));
    p.drawText(pic.rect(), Qt::AlignCenter, QStringLiteral("ＮＴＲ\n遠隔操作説明サポート"));
    return pic;
}

}  // namespace

// ---------------------------------------------------------------- user support

TsupportDlg::TsupportDlg(const QString& versionLabel, const QString& osName, QWidget* parent)
    : QDialog(parent), version_(versionLabel), os_(osName) {
    // Set at the start of the constructor, so current() already finds this dialog while its
    // controls are being made.
    g_support = this;
    setObjectName(QStringLiteral("TsupportDlg"));
    setWindowTitle(QStringLiteral("ユーザーサポート"));
    // Naming only the title hint leaves the title bar without a close button. The dialog ends
    // through its buttons, the picture or Esc.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    const SupportEndpoints e = support_endpoints();
    auto* v = new QVBoxLayout(this);
    v->addWidget(new QLabel(QStringLiteral("E-mail：") + e.mail, this));
    v->addWidget(new QLabel(QStringLiteral("ホームページ：") + e.homepage, this));
    auto* Label7 = new QLabel(QStringLiteral("無料遠隔操作説明サポート"), this);
    QFont bold = Label7->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 2);
    Label7->setFont(bold);
    v->addWidget(Label7);
    auto* Label8 = new QLabel(QStringLiteral("通常の電話サポート及び遠隔操作説明サポートは弊社サポート電話（") + e.tel +
                                  QStringLiteral("）にお電話ください。"),
                              this);
    Label8->setWordWrap(true);
    v->addWidget(Label8);
    auto* Label4 = new QLabel(
        QStringLiteral("遠隔操作説明サポートを受けたい方は電話が繋がったら下記の【NTRサポート開始】ボタンをクリックください。"), this);
    Label4->setWordWrap(true);
    v->addWidget(Label4);

    auto* GroupBox1 = new QGroupBox(this);
    auto* g = new QHBoxLayout(GroupBox1);
    auto* left = new QVBoxLayout;
    ntrImage = new QLabel(GroupBox1);
    ntrImage->setObjectName(QStringLiteral("ntrImage"));
    // The size is fixed before the picture is made, because ntrPicture draws to the label's
    // current size.
    ntrImage->setFixedSize(180, 70);
    ntrImage->setPixmap(ntrPicture(ntrImage->size()));
    ntrImage->setCursor(Qt::PointingHandCursor);
    // A label has no clicked signal, and the press must tell the right mouse button from the
    // others, so the picture and the button below both go through eventFilter.
    ntrImage->installEventFilter(this);
    supportButton = new QPushButton(QStringLiteral("遠隔操作説明サポート開始"), GroupBox1);
    supportButton->setObjectName(QStringLiteral("supportButton"));
    supportButton->installEventFilter(this);
    left->addWidget(ntrImage);
    left->addWidget(supportButton);
    g->addLayout(left);
    auto* memo = new QPlainTextEdit(GroupBox1);
    memo->setReadOnly(true);
    memo->setPlainText(QStringLiteral("《遠隔操作説明サポートとは？》\n"
                                      "お電話がつながった後、弊社スタッフがインターネット経由でお客様のパソコンの画面を"
                                      "拝見し、必要なときは操作もしながら、本ソフトの操作要領をご説明するサービスです。\n"
                                      "【遠隔操作説明サポート開始】ボタンで開くページの案内に従ってください。"));
    memo->setMinimumHeight(110);
    g->addWidget(memo, 1);
    v->addWidget(GroupBox1);

    // This button and its handler lead to the mail form; the other ways out of this dialog open a
    // web page or just close it.
    mailbtn = new TMakatiButton(this);
    mailbtn->setObjectName(QStringLiteral("mailbtn"));
    mailbtn->setCaptionLines({QStringLiteral("ホロウミントへ質問・要望などを"), QStringLiteral("メールまたはファックスで送る")});
    mailbtn->setMinimumSize(240, 48);
    Button1 = new QPushButton(QStringLiteral("ホロウミントのホームページを開く"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    OKBtn = new QPushButton(QStringLiteral("閉じる"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    auto* h = new QHBoxLayout;
    h->addWidget(mailbtn);
    h->addWidget(Button1);
    h->addStretch();
    h->addWidget(OKBtn);
    v->addLayout(h);
    resize(620, 420);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    // The lambda reads openUrl when the button is clicked, not now: show_supportdlg assigns it
    // only after this constructor has returned.
    connect(Button1, &QPushButton::clicked, this, [this] {
        plat::guarded(11201, [&] {
            // The homepage is looked up again at the click rather than taken from the label. The
            // dialog then closes whether or not a page opened, as the result is not looked at.
            open_web_link(support_endpoints().homepage, this, openUrl);
            accept();
        });
    });
    connect(mailbtn, &QPushButton::clicked, this, [this] { mailbtnClick(); });
}

TsupportDlg::~TsupportDlg() {
    // Cleared only when it still names this dialog, so closing an earlier one does not hide a
    // later one from current().
    if (g_support == this) g_support = nullptr;
}

TsupportDlg* TsupportDlg::current() { return g_support; }

bool TsupportDlg::eventFilter(QObject* watched, QEvent* event) {
    // The picture and the button act on the press, not on the release. Returning true keeps the
    // press from the widget, so the push button never starts a click of its own.
    if ((watched == supportButton || watched == ntrImage) && event->type() == QEvent::MouseButtonPress) {
        // The cast holds because the event type was tested just above.
        supportPress(static_cast<QMouseEvent*>(event)->button());
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TsupportDlg::supportPress(Qt::MouseButton button) {
    plat::guarded(11206, [&] {
        const SupportEndpoints e = support_endpoints();
        // The right mouse button opens the code address; any other button opens the remote one.
        open_web_link(button == Qt::RightButton ? e.code : e.remote, this, openUrl);
        accept();
    });
}

void TsupportDlg::mailbtnClick() {
    // This only informs: the method goes on and makes a form, and current() then names the new
    // one.
    if (Tmail_supportDlg::current()) show_plain_message(QStringLiteral("error #42832"));
    SupportMailSetup setup;
    // At most five characters of the version label are used: "12.34 beta" gives "12.34", and a
    // shorter label stays whole.
    setup.softName = QStringLiteral("「テッセル電子納品4」 Version ") + version_.left(5);
    setup.osName = os_;
    setup.customer = read_customer_data();
    // The message host and the link opener are passed on, so the mail form shows its boxes and
    // opens its address the same way as this dialog.
    setup.boxes = boxes;
    setup.openUrl = openUrl;
    Tmail_supportDlg dlg(setup, this);
    dlg.setWindowTitle(QStringLiteral("質問・要望等を連絡します。"));
    dlg.Memo1->clear();
    // The result is not used: this dialog closes after the mail form whether the user went through
    // with the mail or cancelled.
    dlg.exec();
    accept();
}

void show_supportdlg(const QString& versionLabel, const QString& osName, QWidget* parent,
                     const MessageBoxHost& boxes, const UrlOpener& openUrl) {
    if (TsupportDlg::current()) show_plain_message(QStringLiteral("error #239"));
    // The dialog lives on the stack for the length of exec, and its destructor clears the pointer
    // behind current() on return.
    TsupportDlg dlg(versionLabel, osName, parent);
    // Both members must be assigned before exec, since the click handlers read them from the
    // dialog.
    dlg.boxes = boxes;
    dlg.openUrl = openUrl;
    dlg.exec();
}

// ---------------------------------------------------------------- support mail

Tmail_supportDlg::Tmail_supportDlg(const SupportMailSetup& setup, QWidget* parent) : QDialog(parent), setup_(setup) {
    g_mail = this;
    // Chooses the layout for the rest of the constructor. Controls made only for the viewer must
    // be tested for null in code that serves both layouts, as customer() does.
    const bool viewer = setup.viewer;
    setObjectName(QStringLiteral("Tmail_supportDlg"));
    setWindowTitle(viewer ? QStringLiteral("ホロウミントへ質問・要望などを伝えるメールを送る")
                          : QStringLiteral("質問・要望等を連絡します。"));
    // Read from the settings in the setup, as both ways of sending do, so the address shown is
    // looked up in the same place as the one the mail goes to.
    const SupportEndpoints e = support_endpoints(setup.settings);
    const CustomerData& c = setup.customer;
    auto* v = new QVBoxLayout(this);
    auto* head = new QFormLayout;
    head->addRow(QStringLiteral("宛先"), new QLabel(e.mail, this));
    // The viewer's form has always shown its subject so; the mail carries kSupportSubject.
    head->addRow(QStringLiteral("件名"),
                 new QLabel(viewer ? QStringLiteral("質問・要望などを伝えします。") : kSupportSubject, this));
    v->addLayout(head);
    auto* body = new QGroupBox(QStringLiteral("本文（質問・要望など）"), this);
    auto* bl = new QHBoxLayout(body);
    Memo1 = new QPlainTextEdit(body);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    BitBtn1 = new QPushButton(QStringLiteral("クリップ\nボード\nから\n貼付け"), body);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    bl->addWidget(Memo1, 1);
    bl->addWidget(BitBtn1);
    v->addWidget(body, 1);
    auto* user = new QGroupBox(QStringLiteral("ユーザー関係のデーター"), this);
    auto* f = new QFormLayout(user);
    // Makes one entry filled with the stored value; adding it to the form is left to the caller,
    // as the labels differ between the layouts. The ascii flag only gives the input method a
    // preference and does not restrict what can be typed.
    auto edit = [&](const char* name, const QString& text, bool ascii) {
        auto* le = new QLineEdit(text, user);
        le->setObjectName(QString::fromLatin1(name));
        if (ascii) le->setInputMethodHints(Qt::ImhPreferLatin | Qt::ImhNoPredictiveText);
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
        // Filled with the same stored address as the first entry, so the two start out equal.
        // sendViewer hands this second text to its check.
        mailaddress2Edit = edit("mailaddress2Edit", c.mail, true);
        f->addRow(QStringLiteral("（正確を期すため再度入力してください）"), mailaddress2Edit);
        oscb = new QComboBox(user);
        oscb->setObjectName(QStringLiteral("oscb"));
        // The choice is kept as an index, so the order of the items carries meaning: 0 is the
        // first entry, 7 is XP Professional and 8 is the blank one. Inserting or moving an item
        // would change what an existing index selects.
        oscb->addItems({QStringLiteral("Windows　95"), QStringLiteral("Windows　98"), QStringLiteral("Windows　98SE"),
                        QStringLiteral("Windows　Me"), QStringLiteral("Windows　NT"), QStringLiteral("Windows　2000"),
                        QStringLiteral("Windows　XP Personal"), QStringLiteral("Windows　XP Professional"), QString()});
        oscb->setCurrentIndex(c.osIndex);
        f->addRow(QStringLiteral("使用しているＯＳ"), oscb);
    } else {
        auto* osLabel = new QLabel(setup.osName, user);
        osLabel->setObjectName(QStringLiteral("osLabel"));
        f->addRow(QStringLiteral("使用しているＯＳ　："), osLabel);
    }
    // The label is also the source for the mail: both ways of sending read its text back for the
    // body.
    softnamelabel = new QLabel(setup.softName, user);
    softnamelabel->setObjectName(QStringLiteral("softnamelabel"));
    f->addRow(viewer ? QStringLiteral("本ソフトの名称とバージョン") : QStringLiteral("本ソフトの名称とバージョン　："),
              softnamelabel);
    if (viewer) f->addRow(new QLabel(QStringLiteral("＊は必須入力項目です"), user));
    v->addWidget(user);
    if (viewer) {
        auto* attach = new QGroupBox(QStringLiteral("本メールに添付するファイル"), this);
        auto* al = new QHBoxLayout(attach);
        // Holds one attachment path per line. It can be edited by hand as well as filled by the
        // button, so its lines may be blank or name anything. Without wrapping, a long path stays
        // on one line.
        Memo2 = new QPlainTextEdit(attach);
        Memo2->setObjectName(QStringLiteral("Memo2"));
        Memo2->setLineWrapMode(QPlainTextEdit::NoWrap);
        Memo2->setMaximumHeight(70);
        tenpufiletuikabtn = new QPushButton(QStringLiteral("添付\nﾌｧｲﾙ\n追加"), attach);
        tenpufiletuikabtn->setObjectName(QStringLiteral("tenpufiletuikabtn"));
        al->addWidget(Memo2, 1);
        al->addWidget(tenpufiletuikabtn);
        v->addWidget(attach);
        connect(tenpufiletuikabtn, &QPushButton::clicked, this, [this] { tenpufiletuikabtnClick(); });
    }
    sousinButton = new QPushButton(viewer ? QStringLiteral("メール送信") : QStringLiteral("送信"), this);
    sousinButton->setObjectName(QStringLiteral("sousinButton"));
    cancelOKBtn = new QPushButton(QStringLiteral("閉じる"), this);
    cancelOKBtn->setObjectName(QStringLiteral("cancelOKBtn"));
    auto* h = new QHBoxLayout;
    if (viewer) {
        help2Panel = new QPushButton(QStringLiteral("ヘルプ"), this);
        help2Panel->setObjectName(QStringLiteral("help2Panel"));
        h->addWidget(help2Panel);
        connect(help2Panel, &QPushButton::clicked, this, [this] {
            if (setup_.openHelp) setup_.openHelp();
        });
        // With this as the default button, Enter in a one-line entry closes the form instead of
        // starting the mail.
        cancelOKBtn->setDefault(true);
    }
    h->addStretch();
    if (viewer) {
        auto* mark = new QLabel(QStringLiteral("#"), this);
        mark->setObjectName(QStringLiteral("sousinMark"));
        mark->setStyleSheet(QStringLiteral("color: blue;"));
        h->addWidget(mark);
    }
    h->addWidget(sousinButton);
    h->addWidget(cancelOKBtn);
    v->addLayout(h);
    if (viewer) {
        auto* notice = new QLabel(QStringLiteral("（お断り）#はインターネットにつながっていないＰＣでは動作しません"), this);
        notice->setObjectName(QStringLiteral("kotowariLabel"));
        v->addWidget(notice);
    }
    resize(778, viewer ? 640 : 560);
    // Closing rejects the dialog and stores nothing; only a sending that runs to its end accepts
    // it.
    connect(cancelOKBtn, &QPushButton::clicked, this, &QDialog::reject);
    // Pastes at the cursor, replacing a selection if there is one, and leaves the rest of the text
    // as it is.
    connect(BitBtn1, &QPushButton::clicked, this, [this] { Memo1->insertPlainText(QGuiApplication::clipboard()->text()); });
    connect(sousinButton, &QPushButton::clicked, this, [this] { sousinButtonClick(); });
}

Tmail_supportDlg::~Tmail_supportDlg() {
    if (g_mail == this) g_mail = nullptr;
}

Tmail_supportDlg* Tmail_supportDlg::current() { return g_mail; }

CustomerData Tmail_supportDlg::customer() const {
    CustomerData c;
    // Gives an empty string for an entry this layout does not have, so one method serves both
    // forms. Texts are trimmed, so an entry holding only spaces counts as empty.
    auto t = [](const QLineEdit* e) { return e ? trim_spaces(e->text()) : QString(); };
    c.company = t(kaisyameiEdit);
    c.companyReading = t(kaisyameiyomiEdit);
    c.department = t(busyomeiEdit);
    c.name = t(tantousyameiEdit);
    c.nameReading = t(tantousyameiyomiEdit);
    c.tel = t(tel_noEdit);
    c.fax = t(fax_noedit);
    c.mail = t(mailaddress1Edit);
    // Without the list of systems the index is 0, which is also the index of its first item.
    c.osIndex = oscb ? oscb->currentIndex() : 0;
    return c;
}

void Tmail_supportDlg::tenpufiletuikabtnClick() {
    // The attachment list exists only in the viewer's form, and the file picker is optional;
    // without either the click does nothing.
    if (!Memo2 || !setup_.pickFile) return;
    const QString file = setup_.pickFile(this);
    // A cancelled choice, a folder or a file that does not exist adds nothing. The same file
    // picked twice is listed twice.
    if (!file.isEmpty() && QFileInfo(file).isFile()) Memo2->appendPlainText(file);
}

void Tmail_supportDlg::sousinButtonClick() {
    plat::guarded(60026, [&] {
        if (setup_.viewer) sendViewer();
        else sendMain();
    });
}

// Nothing is stored or copied until the check passes. After that the customer data and the
// clipboard are written before the mail program is tried, so both are in place even when it does
// not open.
void Tmail_supportDlg::sendMain() {
    const CustomerData c = customer();
    const QStringList question = memoLines(Memo1);
    const SupportEndpoints e = support_endpoints(setup_.settings);
    const QString problem = check_support_mail(question, c);
    // An empty text means the entries are in order. Otherwise the form stays open, as it returns
    // without accept, and the user can correct them.
    if (!problem.isEmpty()) {
        show_messageform(problem, setup_.boxes);
        return;
    }
    // The flag is false here and true in sendViewer, whose form also has the company and reading
    // entries.
    write_customer_data(c, false, setup_.settings);
    // Set as soon as the data is written, so the two members stay valid even if the user later
    // closes the form without a mail.
    stored = true;
    storedCustomer = c;
    // Built once and used for both the clipboard and the mail, so the two carry the same question
    // and user data.
    const QStringList body = support_mail_body(question, c, setup_.osName, softnamelabel->text());
    // The user asked for this text; it goes onto the clipboard for pasting elsewhere.
    QGuiApplication::clipboard()->setText(support_clipboard_lines(c, e, body).join(QLatin1Char('\n')));
    // The user's own address decides the way: with one, the mail program is opened; without one,
    // the user is told to paste the text, print it and fax it.
    if (!c.mail.isEmpty()) {
        const QString url = support_mailto_url(e.mail, kSupportSubject, body);
        // When no address could be built or nothing opened it, the form stays open for another
        // try. The text is already on the clipboard by then.
        if (url.isEmpty() || !open_mail_url(url, setup_.openUrl)) return;
        // The mail program's window comes to the front: this form stands aside, off the screen's
        // right edge, for the box and closes after it.
        if (const QScreen* screen = this->screen()) move(screen->geometry().right() + 1, y());
        show_messageform(QStringLiteral("【送信】ボタンをクリックして送信してください。\r"
                                        "送信したら、いつもお使いのメールソフトで正常に送信されたか確認してください。\r\r"
                                        "なお、この送信文は本ソフトがクリップボードにコピー済みですので、貼り付け\r"
                                        "操作で他の文書に貼り付けることができます。"),
                         setup_.boxes);
    } else {
        // The lines are joined with carriage returns, the line break used in the other box texts
        // of this form. The fax number comes from the endpoints read above.
        show_messageform(QStringList{QStringLiteral("只今本ソフトが弊社（ホロウミント）への送信文をクリップボードに入れましたので、"),
                                     QStringLiteral("本ソフトを一旦終了した上で、次の操作かそれに代わる操作をしてください。"),
                                     QStringLiteral("  ①Word等のエディタを起動します。  "),
                                     QStringLiteral("　②【編集】メニューの中の【貼り付け】を選択します。"),
                                     QStringLiteral("  ③上記操作によってクリップボードに記憶されている弊社への送信文"),
                                     QStringLiteral("    が表示されますので、印刷し、弊社へファックス(fax no：") + e.fax +
                                         QStringLiteral(")します。")}
                             .join(QLatin1Char('\r')),
                         setup_.boxes);
    }
    accept();
}

// Only for the viewer's form: it uses the attachment list and the second address entry without a
// null test, and the other layout makes neither.
void Tmail_supportDlg::sendViewer() {
    const CustomerData c = customer();
    const QStringList attachments = memoLines(Memo2);
    const QString problem = check_support_mail_viewer(c, mailaddress2Edit->text(), attachments);
    if (!problem.isEmpty()) {
        show_messageform(problem, setup_.boxes);
        return;
    }
    write_customer_data(c, true, setup_.settings);
    stored = true;
    storedCustomer = c;
    const QString guideSection = QStringLiteral("ガイド"), guideKey = QStringLiteral("メール送信サポート");
    // The notice shows unless the setting says otherwise: a missing key reads as 要, the value that
    // shows it, and any other value skips it.
    if (setup_.settings.read(guideSection, guideKey, QStringLiteral("要")) == QStringLiteral("要")) {
        Tkotowari2Dlg notice(this);
        notice.exec();
        // The box is read after exec however the notice was closed, so ticking it and pressing Esc
        // also turns the notice off. Left unticked, nothing is written and the notice comes again
        // next time.
        if (notice.CheckBox1->isChecked()) setup_.settings.write(guideSection, guideKey, QStringLiteral("否"));
    }
    const SupportEndpoints e = support_endpoints(setup_.settings);
    const QString url = support_mailto_url(e.mail, kSupportSubject,
                                           support_mail_body_viewer(memoLines(Memo1), c, softnamelabel->text()));
    // As in sendMain, the form stays open when no mail program took the address; the customer data
    // has been stored already.
    if (url.isEmpty() || !open_mail_url(url, setup_.openUrl)) return;
    // Files are attached by the user in the mail program: nothing is typed into its windows.
    QStringList files;
    // Blank lines are dropped and each path is trimmed, then indented by two spaces for the box.
    // When none is left, the box is not shown at all.
    for (const QString& a : attachments)
        if (!trim_spaces(a).isEmpty()) files << QStringLiteral("  ") + trim_spaces(a);
    if (!files.isEmpty())
        show_messageform(QStringLiteral("メールソフトの作成画面で次のファイルを添付してから送信してください。\r") +
                             files.join(QLatin1Char('\r')),
                         setup_.boxes);
    // Reached once the mail program has been opened, with or without files to attach.
    accept();
}

// ---------------------------------------------------------------- notice

Tkotowari2Dlg::Tkotowari2Dlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Tkotowari2Dlg"));
    setWindowTitle(QStringLiteral("お断り"));
    auto* v = new QVBoxLayout(this);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setStyleSheet(QStringLiteral("background: #e0e0e0;"));
    // Plain line feeds separate the lines here, since a text control shows them, unlike the
    // message boxes above that are given carriage returns.
    Memo1->setPlainText(QStringList{QStringLiteral("この機能はお客様がご使用の環境によっては正常に動作しない"),
                                    QStringLiteral("場合があります。"),
                                    QStringLiteral("この場合には、この画面に表示されているデーターを織り込んだ"),
                                    QStringLiteral("文書を、お客様が通常お使いのメール送信ソフトかファックスで"),
                                    QStringLiteral("弊社へお送りねがいます。")}
                            .join(QLatin1Char('\n')));
    v->addWidget(Memo1);
    auto* h = new QHBoxLayout;
    // The dialog stores nothing itself: sendViewer reads this box afterwards and writes the
    // setting.
    CheckBox1 = new QCheckBox(QStringLiteral("今後この画面を表示しない"), this);
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setDefault(true);
    h->addWidget(CheckBox1);
    h->addStretch();
    h->addWidget(OKBtn);
    v->addLayout(h);
    resize(420, 190);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
}

}  // namespace t4
