/*
 * Shows a modal explanation of where the codes of CORINS, TECRIS or AGRIS are published, with a
 * button that opens the system's home page. open_code_explanation picks the dialog by name and
 * open_one runs it on the stack through the EntryHost. TcodeexplanationDlg builds the window from
 * the caption, address and lines its three subclasses pass in. Each subclass also records itself
 * in a file-level pointer while it lives, which open_one checks before creating another.
 */
#include "entryscreens/codeexplanation.h"

#include "commonui/makatibutton.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace t4 {

namespace {

// Set at the end of each constructor and cleared by the destructor; they do not own the dialogs.
Txml_indexc_corinscodeDlg* g_corins = nullptr;
Txml_indexd_tecriscodeDlg* g_tecris = nullptr;
Txml_index_agriscodeDlg* g_agris = nullptr;

}  // namespace

// Each entry is one unwrapped row, and the constructor sizes the window from the longest row and
// their number. The blanks inside are layout. Note 1 marks lists whose codes the user must type
// in, note 3 those already built into the program.
QStringList corins_explanation_lines() {
    return {
        QStringLiteral("下記のボタンを開けばCORINSのホームページが表示されます。"),
        QStringLiteral(""),
        QStringLiteral("なお、そのホームページの左にある"),
        QStringLiteral("　　コード一覧"),
        QStringLiteral("の所をクリックすれば、その画面下に"),
        QStringLiteral("　　施工場所コード一覧表　　　←(注１)"),
        QStringLiteral("　　発注機関コード一覧表　　　←(注１)(注２)"),
        QStringLiteral("　　工事の分野コード一覧表　　←(注３)"),
        QStringLiteral("　　工事の業種コード一覧表　　←(注３)"),
        QStringLiteral("　　工種・工法型式体系　　  　←(注３)"),
        QStringLiteral("が表示されます。"),
        QStringLiteral(""),
        QStringLiteral("     (注１)この一覧表に記載のコードは本ソフトに取り込まれておりませんので、"),
        QStringLiteral("　　　　　この一覧表で調べて、データを手入力ください。"),
        QStringLiteral(""),
        QStringLiteral("      (注２)発注機関コードを調べる場合には、このホームページの　コード一覧　"),
        QStringLiteral("　　　　　　の下にある発注機関コード新旧対応表もご覧ください。"),
        QStringLiteral(""),
        QStringLiteral("      (注３)この一覧表に記載のコードは本ソフトにすべて取り込み済であり、"),
        QStringLiteral("　　　　　　選択入力でデータが入力できるようになっています。"),
        QStringLiteral("　　　　　　従ってこの一覧表でコードを調べる必要はありません。"),
    };
}

// Unlike the CORINS text, all five lists here carry note 1: none of their codes are built in, so
// the user looks them up and types them.
QStringList tecris_explanation_lines() {
    return {
        QStringLiteral("下記のボタンを開けばTECRISのホームページが表示されます。"),
        QStringLiteral(""),
        QStringLiteral("なお、そのホームページの左にある"),
        QStringLiteral("　　マニュアル＆コード一覧"),
        QStringLiteral("の所をクリックすれば、そのホームページがの下部に"),
        QStringLiteral("　　入力システムコード一覧表（発注機関コード）　　     ←(注１)(注２)"),
        QStringLiteral("　　入力システムコード一覧表（業務対象地域コード）　 　←(注１)"),
        QStringLiteral("　　入力システムコード一覧表（業務水系・路線コード） 　←(注１)"),
        QStringLiteral("　　入力システムコード一覧表（業務分野コード）　       ←(注１)"),
        QStringLiteral("　　入力システムコード一覧表（業務キーワード一覧）　 　←(注１)"),
        QStringLiteral("が表示されます。"),
        QStringLiteral(""),
        QStringLiteral("     (注１)この一覧表に記載のコードは本ソフトに取り込まれておりませんので、"),
        QStringLiteral("　　　　　この一覧表で調べて、データを手入力ください。"),
        QStringLiteral(""),
        QStringLiteral("     (注２)発注機関コードを調べる場合には、このホームページの"),
        QStringLiteral("　　　　　　　　マニュアル＆コード一覧"),
        QStringLiteral("　　　　　　の下にある発注機関コード新旧対応表もご覧ください。"),
        QStringLiteral(" "),
    };
}

QStringList agris_explanation_lines() {
    return {
        QStringLiteral("下記のボタンを開けばAGRISのホームページが表示されます。"),
        QStringLiteral(""),
        QStringLiteral("このホームページがの下部に"),
        QStringLiteral("　　対象水系・路線コード表 "),
        QStringLiteral("　　発注者機関コード及び発注者コード表"),
        QStringLiteral("　　業務分野コード表　       "),
        QStringLiteral("　　業務キーワード表　 　"),
        QStringLiteral("が表示されています。"),
        QStringLiteral(" "),
    };
}

// The address serves both as the button's second caption line and as the page opened, so the two
// cannot differ.
TcodeexplanationDlg::TcodeexplanationDlg(const QString& caption, const QString& buttonName,
                                         const QString& buttonCaption, const QUrl& address,
                                         const QStringList& memo, const EntryHost& host, QWidget* parent)
    : QDialog(parent), url(address), host_(host) {
    setWindowTitle(caption);
    showTimer.setSingleShot(true);
    showTimer.setInterval(300);
    QObject::connect(&showTimer, &QTimer::timeout, this, [this] { showTimer.stop(); });

    auto* v = new QVBoxLayout(this);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    // Wrapping would break up the rows laid out with blanks; the width computed below makes room
    // for them instead.
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont gothic(QStringLiteral("ＭＳ ゴシック"));
    gothic.setPointSize(10);
    Memo1->setFont(gothic);
    Memo1->setPlainText(memo.join(u'\n'));
    v->addWidget(Memo1, 1);

    auto* line = new QHBoxLayout;
    homepageButton = new TMakatiButton(this);
    homepageButton->setObjectName(buttonName);
    homepageButton->setCaptionLines({buttonCaption, url.toString()});
    homepageButton->setMinimumSize(320, 44);
    // Keeps Enter from opening the home page by making this the dialog's default button. OKBtn
    // keeps Qt's setting and can take that role.
    homepageButton->setAutoDefault(false);
    line->addWidget(homepageButton);
    line->addStretch(1);
    OKBtn = new QPushButton(QStringLiteral("閉じる"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setMinimumHeight(32);
    line->addWidget(OKBtn);
    v->addLayout(line);

    QObject::connect(OKBtn, &QPushButton::clicked, this, [this] { accept(); });
    QObject::connect(homepageButton, &QPushButton::clicked, this, [this] { host_.open(url); });

    // Measured with the memo's own font, since the dialog's font would give other widths.
    const QFontMetrics fm(gothic);
    int widest = 0;
    for (const QString& l : memo) widest = std::max(widest, fm.horizontalAdvance(l));
    // At least 520 wide, otherwise the longest row plus 60 for frame and margins: 600 gives 660.
    // The height allows two spare rows and 90 for the button line; the 21 CORINS rows at a spacing
    // of 14 give 23 * 14 + 90 = 412.
    resize(std::max(520, widest + 60), fm.lineSpacing() * (int(memo.size()) + 2) + 90);
}

void TcodeexplanationDlg::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    showTimer.start();
}

// accept, reject, Esc and the title bar's close button all end in done, so the guide call placed
// here covers each way of closing. An override of accept alone would miss the others.
void TcodeexplanationDlg::done(int result) {
    host_.closeGuideOn(50);
    QDialog::done(result);
}

Txml_indexc_corinscodeDlg::Txml_indexc_corinscodeDlg(const EntryHost& host, QWidget* parent)
    : TcodeexplanationDlg(QStringLiteral("CORINSについて解説"), QStringLiteral("MakatiButton1"),
                          QStringLiteral("CORINSのﾎｰﾑﾍﾟｰｼﾞを開く"), QUrl(kCorinsUrl), corins_explanation_lines(),
                          host, parent) {
    setObjectName(QStringLiteral("xml_indexc_corinscodeDlg"));
    // Runs after the base constructor, so current() does not return a dialog whose widgets are
    // still being built.
    g_corins = this;
}

Txml_indexc_corinscodeDlg::~Txml_indexc_corinscodeDlg() {
    // The comparison keeps an older dialog from clearing the pointer when a newer one has taken it
    // over.
    if (g_corins == this) g_corins = nullptr;
}

Txml_indexc_corinscodeDlg* Txml_indexc_corinscodeDlg::current() { return g_corins; }

// The button's object name is MakatiButton2 here and in the AGRIS dialog, but MakatiButton1 for
// CORINS; code finding it by name must allow for that.
Txml_indexd_tecriscodeDlg::Txml_indexd_tecriscodeDlg(const EntryHost& host, QWidget* parent)
    : TcodeexplanationDlg(QStringLiteral("TECRISについて解説"), QStringLiteral("MakatiButton2"),
                          QStringLiteral("TECRISのﾎｰﾑﾍﾟｰｼﾞを開く"), QUrl(kTecrisUrl), tecris_explanation_lines(),
                          host, parent) {
    setObjectName(QStringLiteral("xml_indexd_tecriscodeDlg"));
    g_tecris = this;
}

Txml_indexd_tecriscodeDlg::~Txml_indexd_tecriscodeDlg() {
    if (g_tecris == this) g_tecris = nullptr;
}

Txml_indexd_tecriscodeDlg* Txml_indexd_tecriscodeDlg::current() { return g_tecris; }

Txml_index_agriscodeDlg::Txml_index_agriscodeDlg(const EntryHost& host, QWidget* parent)
    : TcodeexplanationDlg(QStringLiteral("AGRISについて解説"), QStringLiteral("MakatiButton2"),
                          QStringLiteral("AGRISのﾎｰﾑﾍﾟｰｼﾞを開く"), QUrl(kAgrisUrl), agris_explanation_lines(),
                          host, parent) {
    setObjectName(QStringLiteral("xml_index_agriscodeDlg"));
    g_agris = this;
}

Txml_index_agriscodeDlg::~Txml_index_agriscodeDlg() {
    if (g_agris == this) g_agris = nullptr;
}

Txml_index_agriscodeDlg* Txml_index_agriscodeDlg::current() { return g_agris; }

namespace {

// Dlg must offer a static current() and a constructor taking the host and a parent.
template <class Dlg>
void open_one(const EntryHost& host, const char* state, QWidget* parent) {
    // Only tells that one is already recorded; the new dialog is opened all the same.
    if (Dlg::current()) host.plain(QString::fromLatin1(state));
    // Over the modal input screen, which stays on top.
    Dlg dlg(host, parent ? parent : QApplication::activeModalWidget());
    // The dialog is a local, so exec has to return only after it is closed. Leaving the function
    // then destroys it and clears its pointer.
    host.exec(&dlg);
}

}  // namespace

// The name must match exactly, capitals included; with another one nothing opens and no message
// appears. The three error numbers tell which dialog was already recorded.
void open_code_explanation(const EntryHost& host, const QString& system, QWidget* parent) {
    if (system == QStringLiteral("CORINS")) open_one<Txml_indexc_corinscodeDlg>(host, "error #3322", parent);
    else if (system == QStringLiteral("TECRIS")) open_one<Txml_indexd_tecriscodeDlg>(host, "error #3323", parent);
    else if (system == QStringLiteral("AGRIS")) open_one<Txml_index_agriscodeDlg>(host, "error #3324", parent);
}

}  // namespace t4
