/*
 * Asks at program start which ledger to work with: the last one, an existing one, a new one under
 * a chosen guideline, or an automatic backup. showEvent first lets FormShow set the radio buttons
 * from the settings, then a short timer shows the guide matching that choice and pairWithGuide
 * places dialog and guide side by side. The choices that need a file store its name in a member
 * before calling done, so it is ready when the dialog ends. done also closes the guide and clears
 * placed_, so the next showing is laid out afresh.
 */
#include "mainwindow/startdlg.h"
#include "mainwindow/guidewiring.h"
#include "guide/guideservice.h"
#include "photoin/torikomidlg.h"

#include "common/fileutil.h"
#include "common/oneatatime.h"
#include "commonui/makatibutton.h"
#include "commonui/supportdlg.h"
#include "entryscreens/outofsight.h"
#include "ledger/ledgerstate.h"
#include "mainwindow/startup.h"
#include "mainwindow/helpdisplay.h"
#include "ledger/ledgercommands.h"
#include "mainwindow/mainhooks.h"
#include "mainwindow/openkizondlg.h"
#include "common/settings.h"
#include "guide/guideform.h"
#include "platform/errorchain.h"
#include "platformui/screenfit.h"

#include <QButtonGroup>
#include <algorithm>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>

namespace t4 {

namespace {
// The last ledger in the label's room: the path shortened by its folders; where even its last
// folder and file name do not fit, the file name alone, shortened in its middle, so that its
// start and its end stay in sight.
QString fitLastLedger(const QString& shown, int room, const QFontMetrics& fm) {
    const QString fit = abbreviate_path(shown, room, fm);
    if (!fit.isEmpty()) return fit;
    // The head keeps the text up to the first slash: C:/work/a/b.moto gives "C:/ . . /" followed
    // by b.moto. With no slash, or only one at the very start, the head is empty and the name gets
    // the whole room. The width left for the name is kept at 1 or more, even when the head alone
    // is too wide.
    const qsizetype cut = shown.lastIndexOf(QLatin1Char('/'));
    const QString head = cut > 0 ? shown.left(shown.indexOf(QLatin1Char('/')) + 1) + QStringLiteral(" . . /") : QString();
    const int left = std::max(1, room - fm.horizontalAdvance(head));
    return head + fm.elidedText(shown.mid(cut + 1), Qt::ElideMiddle, left);
}

QRadioButton* radio(const QString& text, QWidget* parent, const char* name, int x, int y, int w) {
    auto* b = new QRadioButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(x, y, w, 22);
    return b;
}
}  // namespace

TstartDlg::TstartDlg(UserDialogs& dialogs, const PhotoinHost& photoin, QWidget* parent)
    : QDialog(parent), dialogs_(dialogs), photoin_(photoin) {
    setObjectName(QStringLiteral("startDlg"));
    setWindowTitle(QStringLiteral("スタート"));
    setFixedSize(560, 420);
    // It places itself: centred on the screen, then beside its guide.
    setAttribute(Qt::WA_Moved);

    // Three button groups keep three independent choices: the ledger, the kijyun guidelines and
    // the nkijyun guidelines. Without them, radio buttons under the same parent would exclude each
    // other, and the nkijyun buttons share this dialog as parent with the ledger choices.
    choiceGroup_ = new QButtonGroup(this);
    radiobutton1 = radio(QStringLiteral("前回の成果元帳ファイルを開く"), this, "radiobutton1", 20, 16, 400);
    currentmototyoufilenameLabel = new QLabel(this);
    currentmototyoufilenameLabel->setObjectName(QStringLiteral("currentmototyoufilenameLabel"));
    currentmototyoufilenameLabel->setGeometry(44, 38, 500, 20);
    RadioButton2 = radio(QStringLiteral("既存の成果元帳ファイルを開く"), this, "RadioButton2", 20, 62, 400);
    RadioButton3 = radio(QStringLiteral("新規の成果元帳ファイルを作成する"), this, "RadioButton3", 20, 88, 400);
    for (QRadioButton* b : {radiobutton1, RadioButton2, RadioButton3}) choiceGroup_->addButton(b);

    GroupBox1 = new QGroupBox(QStringLiteral("準拠する要領・基準"), this);
    GroupBox1->setGeometry(40, 114, 500, 160);
    GroupBox2 = new QGroupBox(QStringLiteral("国土交通省　"), GroupBox1);
    GroupBox2->setGeometry(10, 22, 480, 128);
    kijyunGroup_ = new QButtonGroup(this);
    kijyunRB1 = radio(QStringLiteral("工事完成図書の電子納品要領（案）　(H20.5版)"), GroupBox2, "kijyunRB1", 12, 22, 460);
    kijyunRB0 = radio(QStringLiteral("土木設計業務等の電子納品要領（案）　(H20.5版)"), GroupBox2, "kijyunRB0", 12, 48, 460);
    RadioButton5 = radio(QStringLiteral("工事完成図書の電子納品要領（案）　(H16.6版)"), GroupBox2, "RadioButton5", 12, 74, 460);
    RadioButton6 = radio(QStringLiteral("土木設計業務等の電子納品要領（案）　(H16.6版)"), GroupBox2, "RadioButton6", 12, 100, 460);
    kijyunRB2 = radio(QStringLiteral("電気通信設備の業務"), GroupBox2, "kijyunRB2", 0, 0, 10);
    kijyunRB3 = radio(QStringLiteral("電気通信設備の工事"), GroupBox2, "kijyunRB3", 0, 0, 10);
    // An exclusive group does not let its checked button simply be unchecked. Checking this hidden
    // button instead makes the visible ones all look unselected; nkijundummyRB does the same for
    // its group.
    kijundummyRB = radio(QString(), GroupBox2, "kijundummyRB", 0, 0, 10);
    for (QRadioButton* b : {kijyunRB1, kijyunRB0, RadioButton5, RadioButton6, kijyunRB2, kijyunRB3, kijundummyRB})
        kijyunGroup_->addButton(b);
    for (QRadioButton* b : {kijyunRB2, kijyunRB3, kijundummyRB}) b->hide();
    nkijyunGroup_ = new QButtonGroup(this);
    nkijyunrb0 = radio(QStringLiteral("農業農村整備事業の業務"), this, "nkijyunrb0", 0, 0, 10);
    nkijyunrb1 = radio(QStringLiteral("農業農村整備事業の工事"), this, "nkijyunrb1", 0, 0, 10);
    nkijundummyRB = radio(QString(), this, "nkijundummyRB", 0, 0, 10);
    for (QRadioButton* b : {nkijyunrb0, nkijyunrb1, nkijundummyRB}) {
        nkijyunGroup_->addButton(b);
        b->hide();
    }

    RadioButton4 = radio(QStringLiteral("本ソフトが作成してきた自動バックアップファイルを開く"), this, "RadioButton4", 20,
                         282, 480);
    // Added to the group here because it is created after the guideline boxes; from now on
    // choosing it unchecks the other three ledger choices.
    choiceGroup_->addButton(RadioButton4);

    NTRsuppoertButton = new TMakatiButton(this);
    NTRsuppoertButton->setObjectName(QStringLiteral("NTRsuppoertButton"));
    NTRsuppoertButton->setText(QStringLiteral("ユーザーサポート"));
    NTRsuppoertButton->setColor(QColor(0, 255, 0));
    NTRsuppoertButton->setGeometry(20, 320, 130, 32);
    torikomiiButton = new QPushButton(QStringLiteral("写真取り込み"), this);
    torikomiiButton->setObjectName(QStringLiteral("torikomiiButton"));
    torikomiiButton->setGeometry(160, 320, 130, 32);
    siwake_directstartButton = new QPushButton(QStringLiteral("テッセル写真仕分け"), this);
    siwake_directstartButton->setObjectName(QStringLiteral("siwake_directstartButton"));
    siwake_directstartButton->setGeometry(300, 320, 150, 32);

    helpPanel = new QPushButton(QStringLiteral("ヘルプ"), this);
    helpPanel->setObjectName(QStringLiteral("helpPanel"));
    helpPanel->setGeometry(20, 372, 80, 32);
    cancelButton = new QPushButton(QStringLiteral("終了"), this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    cancelButton->setGeometry(340, 372, 90, 32);
    nextButton = new QPushButton(QStringLiteral("次へ"), this);
    nextButton->setObjectName(QStringLiteral("nextButton"));
    nextButton->setGeometry(450, 372, 90, 32);
    nextButton->setDefault(true);

    // pressed comes before the button changes its own check state on release, so these handlers
    // set the check themselves.
    connect(radiobutton1, &QRadioButton::pressed, this, [this] { radiobutton1MouseDown(); });
    connect(RadioButton2, &QRadioButton::pressed, this, [this] { RadioButton2MouseDown(); });
    connect(RadioButton3, &QRadioButton::pressed, this, [this] { RadioButton3MouseDown(); });
    connect(RadioButton4, &QRadioButton::clicked, this, [this] { RadioButton4Click(); });
    for (QRadioButton* b : {kijyunRB0, kijyunRB1, RadioButton5, RadioButton6})
        connect(b, &QRadioButton::pressed, this, [this, b] { guidelineMouseDown(b); });
    // These two buttons react twice: the press selects them through guidelineMouseDown, then the
    // completed click shows the message and moves the choice to kijyunRB1.
    for (QRadioButton* b : {RadioButton5, RadioButton6})
        connect(b, &QRadioButton::clicked, this, [this] { oldGuidelineClick(); });
    connect(nextButton, &QPushButton::clicked, this, [this] { plat::guarded(11191, [&] { done(QDialog::Accepted); }); });
    connect(cancelButton, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
    // A result code of its own lets the caller tell this exit from Accepted and Rejected.
    connect(siwake_directstartButton, &QPushButton::clicked, this, [this] { done(kSorterResult); });
    connect(helpPanel, &QPushButton::pressed, this, [] { open_help(2); });
    connect(NTRsuppoertButton, &QPushButton::clicked, this, [this] {
        // The local object lasts until the lambda returns, so it spans the whole support dialog
        // call.
        const OutOfSight aside(this);
        show_supportdlg(kVersionLabel, current_osname(), this, main_message_box_host());
    });
    connect(torikomiiButton, &QPushButton::clicked, this, [this] {
        guide::zclose_guide_on_enter(32);
        show_torikomidlg(photoin_, this);
    });
}

void TstartDlg::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (QScreen* s = QGuiApplication::primaryScreen(); s && !placed_) {
        const QRect g = s->availableGeometry();
        move(g.x() + (g.width() - width()) / 2, g.y() + (g.height() - height()) / 2);
    }
    // FormShow has to run before the timer fires, because showTimerTimer picks the guide by
    // whether radiobutton1 is checked.
    FormShow();
    QTimer::singleShot(100, this, [this] { showTimerTimer(); });
}

void TstartDlg::showTimerTimer() {
    plat::guarded(11189, [&] {
        append_log(QStringLiteral("startDlg.showTimerTimerrrr#0"));
        const bool last = radiobutton1->isChecked();
        append_log(last ? QStringLiteral("startDlg.showTimerTimerrrr#1") : QStringLiteral("startDlg.showTimerTimerrrr#2"));
        guide::zshow_guide(last ? 2 : 1);
        pairWithGuide();
    });
}

// May run several times for one showing. While the guide is not ready it only installs an event
// filter and returns; eventFilter calls it again once the awaited event has come. A guide can be
// waited for twice, first as a hidden widget for its Show event, then as a window for its Expose
// event.
void TstartDlg::pairWithGuide() {
    plat::guarded(11189, [&] {
        guide::TzguideForm* g = guide::current_guideform();
        if (!g || !isVisible() || !screen()) return;
        // The pair is measured with the guide's frame as the window system draws it: a guide not
        // shown yet (it waits for this dialog to be put up) or not yet put up by the window system
        // is waited for.
        QWindow* gw = g->isVisible() ? g->windowHandle() : nullptr;
        QObject* awaits = !g->isVisible() ? static_cast<QObject*>(g) : gw && !gw->isExposed() ? gw : nullptr;
        // Only one object is watched at a time. The filter is taken off the earlier one, so a late
        // event there cannot start another placement.
        if (pairAwaits_ && pairAwaits_ != awaits) pairAwaits_->removeEventFilter(this);
        pairAwaits_ = awaits;
        pairGuide_ = g;
        if (awaits) {
            awaits->installEventFilter(this);
            return;
        }
        // The dialog and its guide side by side, centred together; the guide centred top to bottom.
        const QRect area = screen()->availableGeometry();
        const QRect dlg = plat::framed(this), guideFrame = plat::framed(g);
        // On a 1920 wide area starting at 0, a dialog frame of 562 and a guide frame of 400 give
        // (1920 - 962) / 2 = 479, and the guide begins at 479 + 562 = 1041. A pair wider than the
        // area starts at its left edge. Once placed_ is set the dialog keeps its position and only
        // the guide is moved next to it.
        const int left = placed_ ? dlg.x() : std::max(area.x(), area.x() + (area.width() - (dlg.width() + guideFrame.width())) / 2);
        // Client areas shifted by what their frames move: pos() and move() disagree by the frame's
        // borders while a window shown again is not framed yet.
        if (!placed_) setGeometry(geometry().translated(left - dlg.x(), 0));
        placed_ = true;
        g->setGeometry(g->geometry().translated(left + dlg.width() - guideFrame.x(),
                                                area.y() + (area.height() - guideFrame.height()) / 2 - guideFrame.y()));
        plat::move_helper_off(g);
    });
}

bool TstartDlg::eventFilter(QObject* o, QEvent* e) {
    // The filter is removed before the queued call, since pairWithGuide may install it again on
    // the next object to wait for. The event itself still goes on to its receiver.
    if (o && o == pairAwaits_ && (e->type() == QEvent::Show || e->type() == QEvent::Expose)) {
        o->removeEventFilter(this);
        pairAwaits_ = nullptr;
        // After the event has been handled: the window is up (or mapped) by then.
        QMetaObject::invokeMethod(
            this,
            [this] {
                // The guide can be closed or replaced before the queued call runs; then this
                // placement is dropped.
                if (pairGuide_ && pairGuide_ == guide::current_guideform()) pairWithGuide();
            },
            Qt::QueuedConnection);
    }
    return QDialog::eventFilter(o, e);
}

// Every way out (次へ, 終了, テッセル写真仕分け, an existing or backup ledger chosen, the close box,
// Esc) closes the guide standing beside the dialog.
void TstartDlg::done(int r) {
    guide::zclose_guide_on_enter(33);
    // Shown for the next ledger, it is centred with its guide again.
    placed_ = false;
    QDialog::done(r);
}

void TstartDlg::FormShow() {
    plat::guarded(11184, [&] { showLastLedger(); });
}

// Sets the opening state from the stored file name. If that file exists, radiobutton1 is checked
// and both guideline groups are blanked through their dummies; otherwise radiobutton1 is disabled
// and a new ledger with the stored guideline is preselected.
void TstartDlg::showLastLedger() {
    currentmototyoufilenameLabel->hide();
    const QString last = read_setting(QStringLiteral("ファイル"), QStringLiteral("前回"), QString());
    if (!last.isEmpty() && QFileInfo(last).isFile()) {
        const QString shown = real_display_path(last);
        const QFontMetrics fm(currentmototyoufilenameLabel->font());
        // The label spans the dialog's width: the path is shortened to what it shows.
        const int room = std::max(1, width() - currentmototyoufilenameLabel->x() - 8);
        currentmototyoufilenameLabel->resize(room, currentmototyoufilenameLabel->height());
        currentmototyoufilenameLabel->setText(fitLastLedger(shown, room, fm));
        currentmototyoufilenameLabel->setToolTip(shown);
        currentmototyoufilenameLabel->show();
        radiobutton1->setEnabled(true);
        radiobutton1->setChecked(true);
        kijundummyRB->setChecked(true);
        nkijundummyRB->setChecked(true);
    } else {
        // A name whose file is gone is cleared from the settings, so the next start does not look
        // for it again.
        if (!last.isEmpty()) write_setting(QStringLiteral("ファイル"), QStringLiteral("前回"), QString());
        radiobutton1->setEnabled(false);
        // Needed even though guidelineMouseDown checks the same button: for an unknown value
        // selectGuideline only sets the dummies and would leave the ledger choice as it was.
        RadioButton3->setChecked(true);
        bool ok = false;
        const int value =
            read_setting(QStringLiteral("xml"), QStringLiteral("業務or工事"), QStringLiteral("1")).toInt(&ok);
        // Text that is not a number becomes -1 and so reaches the default case, which selects no
        // guideline. A setting that is absent reads as "1", the choice kijyunRB1.
        selectGuideline(ok ? value : -1);
    }
    setWindowTitle(QStringLiteral("スタート　　　　　　　　Ver.") + versionLabel.left(5));
}

void TstartDlg::selectGuideline(int value) {
    switch (value) {
    case 0: guidelineMouseDown(kijyunRB0); break;
    case 1: guidelineMouseDown(kijyunRB1); break;
    case 2: guidelineMouseDown(kijyunRB2); break;
    case 3: guidelineMouseDown(kijyunRB3); break;
    case 8: guidelineMouseDown(nkijyunrb0); break;
    case 9: guidelineMouseDown(nkijyunrb1); break;
    // Building works (4 to 7) have no guideline in this program: the construction guideline.
    case 4: case 5: case 6: case 7: guidelineMouseDown(kijyunRB1); break;
    default:
        kijundummyRB->setChecked(true);
        nkijundummyRB->setChecked(true);
        break;
    }
}

int TstartDlg::selectedGuideline() const {
    if (kijyunRB0->isChecked()) return 0;
    if (kijyunRB1->isChecked()) return 1;
    if (kijyunRB2->isChecked()) return 2;
    if (kijyunRB3->isChecked()) return 3;
    if (nkijyunrb1->isChecked()) return 9;
    // Reached, for example, when the last ledger is chosen and both dummies are checked. 0 could
    // not serve here, as it already stands for kijyunRB0.
    return -1;
}

void TstartDlg::radiobutton1MouseDown() {
    plat::guarded(11186, [&] {
        radiobutton1->setChecked(true);
        kijundummyRB->setChecked(true);
        nkijundummyRB->setChecked(true);
    });
}

void TstartDlg::RadioButton2MouseDown() {
    plat::guarded(11187, [&] {
        // The guide is closed before the modal dialog opens.
        guide::zclose_guide_on_enter(29);
        RadioButton2->setChecked(true);
        kijundummyRB->setChecked(true);
        nkijundummyRB->setChecked(true);
        const OneAtATime one(dialog_kind<TopenkizonmototyouDlg>());
        if (one.another()) dialogs_.plain(QStringLiteral("error #4900"));
        TopenkizonmototyouDlg dlg(dialogs_, this);
        dlg.hozonbasyolist = hozonbasyolist;
        if (dlg.exec() == QDialog::Accepted) {
            // Copied before done, because dlg is local and goes away when this handler returns.
            kizonmototyoufilename = dlg.kizonmototyoufilename;
            done(QDialog::Accepted);
        } else {
            // Cancelling falls back to a new ledger with kijyunRB1, so RadioButton2 does not stay
            // checked without a file.
            RadioButton3MouseDown();
        }
    });
}

void TstartDlg::RadioButton3MouseDown() {
    plat::guarded(11188, [&] {
        RadioButton3->setChecked(true);
        guidelineMouseDown(kijyunRB1);
    });
}

void TstartDlg::guidelineMouseDown(QRadioButton* b) {
    RadioButton3->setChecked(true);
    const bool agri = b == nkijyunrb0 || b == nkijyunrb1;
    (agri ? kijundummyRB : nkijundummyRB)->setChecked(true);
    b->setChecked(true);
}

void TstartDlg::oldGuidelineClick() {
    dialogs_.information(QStringLiteral("本ソフトはこの要領（案）に対応していません。\r\r"
                           "本ソフトではなく、この要領（案）に対応している弊社の「テッセル電子納品３」をお使いください。\r"
                           "「テッセル電子納品３」については弊社のホームページをご覧ください。"));
    // Runs after the message has been closed, so the unsupported guideline does not stay selected.
    guidelineMouseDown(kijyunRB1);
}

void TstartDlg::RadioButton4Click() {
    const QString folder = datafolder + QStringLiteral("/成果元帳バックアップ");
    const QString file = dialogs_.openFile(this, QStringLiteral("成果元帳バックアップを開く"), folder, kLedgerOpenFilter);
    // A cancelled file choice leaves the dialog open and backupfilename unchanged, with
    // RadioButton4 still checked.
    if (file.isEmpty()) return;
    backupfilename = file;
    // The file dialog's filter does not bind the user to its extensions, so the name is tested
    // again; a refused file keeps the dialog open.
    if (!is_ledger_extension(file)) {
        dialogs_.plain(QStringLiteral("拡張子が.motoでも.motoeでも.motokでもないファイルは受け付けません。"));
        return;
    }
    done(QDialog::Accepted);
}

}  // namespace t4
