/*
 * Builds the welcome dialog at fixed positions, blinks its advertisement panel and remembers
 * whether the user wants to see it again. show_youkoso_if_due checks the stored setting, runs the
 * dialog and, once it has closed, stores the checkbox's choice. Showing the window starts a chain
 * in which each timer handler starts the next: showTimer once, then Timer1 and Timer2 by turns.
 * The constructor and destructor keep a file-level pointer through which current() finds the open
 * window.
 */
#include "mainwindow/youkoso2dlg.h"

#include "common/mainsettings.h"
#include "common/supportmail.h"
#include "commonui/makatibutton.h"
#include "commonui/weblink.h"
#include "mainwindow/mainhooks.h"
#include "platform/errorchain.h"

#include <QApplication>
#include <QCheckBox>
#include <QGuiApplication>
#include <QScreen>
#include <QLabel>
#include <QPushButton>

namespace t4 {

namespace {

Tyoukoso2Dlg* g_youkoso = nullptr;

// The check and the write in show_youkoso_if_due must use the same section and key, or ticking the
// box would not silence the notice.
const QString kGuideSection = QStringLiteral("ガイド");
const QString kRikaiKey = QStringLiteral("理解");

QLabel* label(QWidget* parent, const QString& text, int x, int y, int w, int h) {
    auto* l = new QLabel(text, parent);
    l->setGeometry(x, y, w, h);
    return l;
}

}  // namespace

Tyoukoso2Dlg::Tyoukoso2Dlg(const QString& versionlabel, QWidget* parent) : QDialog(parent) {
    // Registered at construction, so current() already answers before the window is visible.
    g_youkoso = this;
    setObjectName(QStringLiteral("youkoso2Dlg"));
    setWindowTitle(QStringLiteral("本ソフトの操作要領を理解するには・・"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(560, 430);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xE8, 0xF0, 0xFF));  // 16773352 as a Windows colour value (BGR)
    setPalette(pal);

    Label1 = label(this, QStringLiteral("「テッセル電子納品４」へようこそ"), 20, 12, 520, 40);
    QFont big = Label1->font();
    big.setPointSize(20);
    big.setBold(true);
    big.setItalic(true);
    Label1->setFont(big);
    QPalette teal = Label1->palette();
    teal.setColor(QPalette::WindowText, QColor(0, 128, 128));
    Label1->setPalette(teal);
    versionLabel = label(this, QString(), 440, 52, 100, 18);
    // The label stays empty until FormShow; the property carries the full version string there.
    versionLabel->setProperty("versionText", versionlabel);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(20, 76, 520, 230);
    const QStringList ad = {QStringLiteral("本ソフトの操作要領を"), QStringLiteral("手っ取り早く"),
                            QStringLiteral("理解したいとお思いであれば"), QStringLiteral("無料遠隔操作説明サービス"),
                            QStringLiteral("をご利用下さい。")};
    // y runs on through both loops: the five advertisement lines stand at 4 to 92, the gap moves y
    // from 114 to 120, and the four detail lines end at 195, inside the panel's height of 230.
    int y = 4;
    for (const QString& line : ad) {
        label(Panel1, line, 10, y, 360, 20);
        y += 22;
    }
    const QStringList detail = {
        QStringLiteral("弊社へ電話いただければ、弊社から電話を掛けなおし、そちらのパソコン"),
        QStringLiteral("を弊社でも遠隔操作できるようにした上で、弊社スタッフが本ソフトの操作"),
        QStringLiteral("要領を逐一説明します。"), QStringLiteral("（注１、注２）")};
    y += 6;
    for (const QString& line : detail) {
        label(Panel1, line, 10, y, 500, 18);
        y += 19;
    }
    // A child of Panel1, so it disappears and cannot be clicked while the panel is hidden; the
    // notes, checkbox and close button belong to the dialog and stay.
    MakatiButton2 = new TMakatiButton(Panel1);
    MakatiButton2->setObjectName(QStringLiteral("MakatiButton2"));
    MakatiButton2->setText(QStringLiteral("詳しいことはこちら"));
    MakatiButton2->setGeometry(380, 20, 130, 50);

    label(this, QStringLiteral("(注１)インターネットに繋がっていないパソコンではこのサービスは受けられません。"), 20, 312, 520, 18);
    label(this, QStringLiteral("(注２)このサービスは中止することがあります。"), 20, 332, 520, 18);
    CheckBox1 = new QCheckBox(QStringLiteral("今後この画面を表示しない"), this);
    CheckBox1->setGeometry(20, 378, 260, 24);
    OK = new QPushButton(QStringLiteral("閉じる"), this);
    OK->setGeometry(440, 374, 100, 32);
    OK->setDefault(true);

    // Only the intervals are set here; FormShow starts the chain. Timer1 and Timer2 repeat by
    // nature, so their handlers have to stop them.
    showTimer.setInterval(300);
    showTimer.setSingleShot(true);
    Timer1.setInterval(3000);
    Timer2.setInterval(500);
    connect(&showTimer, &QTimer::timeout, this, [this] { showTimerTimer(); });
    connect(&Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    connect(&Timer2, &QTimer::timeout, this, [this] { Timer2Timer(); });
    connect(MakatiButton2, &QPushButton::clicked, this, [this] { MakatiButton2Click(); });
    connect(OK, &QPushButton::clicked, this, &QDialog::accept);
}

Tyoukoso2Dlg::~Tyoukoso2Dlg() {
    // The comparison keeps the pointer of a window constructed later from being cleared by an
    // older one.
    if (g_youkoso == this) g_youkoso = nullptr;
}

Tyoukoso2Dlg* Tyoukoso2Dlg::current() { return g_youkoso; }

void Tyoukoso2Dlg::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    FormShow();
}

void Tyoukoso2Dlg::FormShow() {
    plat::guarded(12254, [&] {
        // Keeps four characters at most: "4.123" would show as "Ver 4.12".
        versionLabel->setText(QStringLiteral("Ver ") + versionLabel->property("versionText").toString().left(4));
        // Centred on the screen: the main window stands out of sight while it is shown.
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect g = screen->geometry();
            move(g.x() + (g.width() - width()) / 2, g.y() + (g.height() - height()) / 2);
        }
        showTimer.start();
    });
}

void Tyoukoso2Dlg::showTimerTimer() {
    showTimer.stop();
    Timer1.start();
    // Takes back one override cursor; Qt ignores the call when none is set.
    QApplication::restoreOverrideCursor();
}

// The first tick at 3000 ms only counts; the second, at 6000 ms, hides the panel and hands over to
// Timer2. tickcount returns to 0 so that the next round again takes two ticks.
void Tyoukoso2Dlg::Timer1Timer() {
    if (++tickcount < 2) return;
    Timer1.stop();
    Timer2.start();
    Panel1->hide();
    tickcount = 0;
}

void Tyoukoso2Dlg::Timer2Timer() {
    Timer2.stop();
    Timer1.start();
    Panel1->show();
}

void Tyoukoso2Dlg::MakatiButton2Click() {
    plat::guarded(12256, [&] {
        const QString lesson = support_endpoints().lesson;
        // A set openUrl replaces the browser call entirely.
        if (openUrl) openUrl(QUrl(lesson));
        else open_web_link(lesson, this);
    });
}

void show_youkoso_if_due(QWidget* parent, const QString& versionlabel, UserDialogs& dialogs,
                         const std::function<int(QDialog*)>& run) {
    if (!notice_due(kGuideSection, kRikaiKey)) return;
    if (Tyoukoso2Dlg::current()) dialogs.plain(QStringLiteral("error #3333-3"));
    Tyoukoso2Dlg dlg(versionlabel, parent);
    if (run) run(&dlg);
    else dlg.exec();
    // Read after the dialog has closed, whichever way that happened, so the title bar's close
    // button stores a ticked box too.
    if (dlg.CheckBox1->isChecked()) notice_done(kGuideSection, kRikaiKey);
}

}  // namespace t4
