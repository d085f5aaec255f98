#include "mainwindow/mainform.h"

#include "album/syasintyouform.h"
#include "album/treeform.h"
#include "album/treeops.h"
#include "album/photovalidation.h"
#include "common/fileutil.h"
#include "common/mainsettings.h"
#include "commonui/makatibutton.h"
#include "commonui/supportdlg.h"
#include "mainwindow/helpdisplay.h"
#include "mainwindow/wiring.h"
#include "mainwindow/hozonbasyodlg.h"
#include "mainwindow/kankyoudlg.h"
#include "ledger/ledgercommands.h"
#include "mainwindow/mainhooks.h"
#include "mainwindow/sansyoudlg.h"
#include "mainwindow/startdlg.h"
#include "mainwindow/startup.h"
#include "mainwindow/supportnarabikaedlg.h"
#include "mainwindow/youkoso2dlg.h"
#include "commonui/messages.h"
#include "common/paths.h"
#include "common/settings.h"
#include "common/textutil.h"
#include "delivery/deliveryswap.h"
#include "deliveryui/creationchoices.h"
#include "ledger/classification.h"
#include "entry/deliveryrecords.h"
#include "entryscreens/corinscodes.h"
#include "entryscreens/indexcform.h"
#include "entryscreens/indexdatasource.h"
#include "entryscreens/fileselectform.h"
#include "entryscreens/indexdform.h"
#include "guide/guideservice.h"
#include "mainwindow/guidewiring.h"
#include "inputassist/engine.h"
#include "inputassistui/hintform.h"
#include "inputassist/autoinput.h"
#include "inputassist/gokumaster.h"
#include "inputassist/rulesfile.h"
#include "inputassist/validation.h"
#include "ledger/entrydelivery.h"
#include "ledger/ledgerbackup.h"
#include "ledger/ledgerfile.h"
#include "photoin/missingphotodlg.h"
#include "photoin/movingform.h"
#include "photoin/pasting.h"
#include "platform/inifile.h"
#include "platform/errorchain.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QPalette>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStyle>
#include <QTimer>

#include <map>

namespace t4 {

TmainForm* mainForm = nullptr;

QColor buttonFaceColor() { return QApplication::palette().color(QPalette::Button); }

namespace {

QRect screenRect() {
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->geometry() : QRect(0, 0, 1024, 768);
}

TMakatiButton* makati(QWidget* parent, const char* name, const QStringList& lines, int x, int y, int w, int h) {
    auto* b = new TMakatiButton(parent);
    b->setObjectName(QLatin1String(name));
    if (lines.size() == 1) b->setText(lines.first());
    else b->setCaptionLines(lines);
    b->setGeometry(x, y, w, h);
    return b;
}

QGroupBox* box(QWidget* parent, const QString& title, int x, int y, int w, int h) {
    auto* g = new QGroupBox(title, parent);
    g->setGeometry(x, y, w, h);
    return g;
}

QStringList memoLines([[maybe_unused]] bool design, const QString& indexName) {
    return {QStringLiteral("■どのデータから入力していっても"),
            QStringLiteral("　結構です。"),
            QStringLiteral("　写真データを入力する必要がある"),
            QStringLiteral("　場合は先ず【PHOTO.XML】ボタン"),
            QStringLiteral("　をクリッしてください。"),
            QString(),
            QStringLiteral("■電子成果を作成する前に必ず入力"),
            QStringLiteral("　しなければならないのは") + indexName,
            QStringLiteral("　.XML関係データだけです。"),
            QStringLiteral("　外のデータは必要がある時だけ入"),
            QStringLiteral("　力してください。")};
}

}  // namespace

TmainForm::TmainForm(UserDialogs& userDialogs, QWidget* parent) : QMainWindow(parent), dialogs(userDialogs) {
    mainForm = this;
    setObjectName(QStringLiteral("mainForm"));
    setWindowTitle(QStringLiteral("テッセル電子納品4"));
    fresh_ledger();
    buildPanels();
    buildMenus();

    ashowTimer = new QTimer(this);
    ashowTimer->setInterval(100);
    ashowTimer->setSingleShot(true);
    connect(ashowTimer, &QTimer::timeout, this, [this] { ashowTimerTimer(); });
    autobackupTimer = new QTimer(this);
    autobackupTimer->setInterval(1000);
    connect(autobackupTimer, &QTimer::timeout, this, [this] { autobackupTimerTimer(); });
    autobackupTimer->start();
    photobtn_tenmetutimerc = new QTimer(this);
    photobtn_tenmetutimerc->setInterval(1000);
    connect(photobtn_tenmetutimerc, &QTimer::timeout, this, [this] { blinkTick(cbtn6); });
    photobtn_tenmetutimerg = new QTimer(this);
    photobtn_tenmetutimerg->setInterval(1000);
    connect(photobtn_tenmetutimerg, &QTimer::timeout, this, [this] { blinkTick(gbtn4); });
    photobtn_tenmetutimer2 = new QTimer(this);
    photobtn_tenmetutimer2->setInterval(1000);
    connect(photobtn_tenmetutimer2, &QTimer::timeout, this, [this] { blinkTick(photobtn1); });
    titleedittenmetuTimer = new QTimer(this);
    titleedittenmetuTimer->setInterval(1000);
    connect(titleedittenmetuTimer, &QTimer::timeout, this, [this] {
        if (!syasintyouForm || !syasintyouForm->slot[1].edit[2]) return;
        QLineEdit* e = syasintyouForm->slot[1].edit[2];
        const bool on = e->property("blinkOn").toBool();
        e->setStyleSheet(on ? QString() : QStringLiteral("QLineEdit { background: rgb(255,0,255); }"));
        e->setProperty("blinkOn", !on);
    });
    movingMouseUpTimer = new QTimer(this);
    movingMouseUpTimer->setInterval(100);
    movingMouseUpTimer->setSingleShot(true);
    connect(movingMouseUpTimer, &QTimer::timeout, this, [this] {
        plat::guarded(10907, [this] {
            if (const int refused = drop_moving_file_on_block(photoinHost)) reset_photo_block_later(refused);
        });
    });

    clock.backup = [this] { auto_backup(); };
    services.dialogs = &dialogs;
    services.log = [](const QString& t) { append_log(t); };
    services.connectNetworkFolder = [](const QString& p) { return connect_network_folder(p); };
    services.isBlankPicture = [](const QString& n) { return is_blank_picture(n); };
    services.stripKakkonumber = [](const QString& t) { return strip_kakkonumber(t); };
    // formatFiledateText stays empty: the listing of linked files reads each file's date with
    // format_filedate_text when it is shown, not once per photo while a ledger is read.
    services.showNotice = [](const QString& t) { show_uwagakidlg(t); };
    services.closeNotice = [] { close_uwagakidlg(); };
    services.afterSave = [this](const QString& p) { afterSave(p); };
    services.saveCurrentPage = [this](int tag) { save_currentpage(tag); };
    services.templateTreeWidth = [this] { return ledger->tree.templateTreeWidth; };
}

TmainForm::~TmainForm() {
    if (mainForm == this) mainForm = nullptr;
    // The drag window holds this window's photo intake host.
    close_movingform();
}

void TmainForm::fresh_ledger() {
    // The album screens hold the work they show: they go before it does.
    if (mdiArea) drop_album_screens();
    treeEditSnapshot_.reset();
    auto next = std::make_unique<LedgerState>();
    if (ledger) {
        next->carryOver(*ledger);
        next->worktype = ledger->worktype;
        next->kijyunkind = ledger->kijyunkind;
        next->workfolder = ledger->workfolder;
        next->mototyoufolder = ledger->mototyoufolder;
        next->torikomifilesfolder = ledger->torikomifilesfolder;
        next->seikafolder = ledger->seikafolder;
        next->koujisyasintyoufolder = ledger->koujisyasintyoufolder;
        next->gasosuteigenfolder = ledger->gasosuteigenfolder;
    }
    next->exefolder = exefolder;
    next->datafolder = datafolder;
    next->delivery = EntryDelivery::program();
    next->photos.append_page();
    next->photos.currentsyasinpage = 1;
    ledger = std::move(next);
}

// ---------------------------------------------------------------- panels

QWidget* TmainForm::buildDeliveryPanel(bool design) {
    auto* p = new QWidget(this);
    p->setObjectName(design ? QStringLiteral("gPanel") : QStringLiteral("cPanel"));
    p->setFixedSize(760, 560);
    p->setAutoFillBackground(true);

    auto* g1 = box(p, QStringLiteral("成果元帳"), 10, 8, 740, 70);
    auto* restart = makati(g1, design ? "restartbtnD" : "restartbtnC", {QStringLiteral("再スタート")}, 12, 22, 120, 40);
    auto* save = makati(g1, design ? "mototyousavebtnD" : "mototyousavebtnC", {QStringLiteral("保　存")}, 142, 22, 120, 40);
    auto* over = makati(g1, design ? "mototyouuwagakiBtnD" : "mototyouuwagakiBtnC",
                        {QStringLiteral("上書き"), QStringLiteral("保存")}, 272, 22, 120, 40);
    connect(restart, &QPushButton::clicked, this, [this] { restartbtnCClick(); });
    connect(save, &QPushButton::clicked, this, [this] { mototyousavebtnCClick(); });
    connect(over, &QPushButton::clicked, this, [this] { mototyouuwagakiBtnCClick(); });

    auto* g2 = box(p, QStringLiteral("以下の手順で操作してください。"), 10, 86, 740, 370);
    auto* g3 = box(g2, QStringLiteral("各ＸＭＬ関係データ入力"), 10, 20, 470, 340);
    auto* memo = new QPlainTextEdit(g2);
    memo->setReadOnly(true);
    memo->setGeometry(490, 24, 240, 250);
    (design ? gMemo : cMemo) = memo;

    const QString data = QStringLiteral("関係ﾃﾞｰﾀ入力");
    if (!design) {
        cbtn1 = makati(g3, "cbtn1", {QStringLiteral("INDEX_C.XML"), data}, 10, 24, 145, 56);
        cbtn2 = makati(g3, "cbtn2", {QStringLiteral("DRAWINGS.XML"), data}, 162, 24, 145, 56);
        cbtn3 = makati(g3, "cbtn3", {QStringLiteral("MEET.XML"), data}, 314, 24, 145, 56);
        cbtn4 = makati(g3, "cbtn4", {QStringLiteral("PLAN.XML"), data}, 10, 88, 145, 56);
        cbtn5 = makati(g3, "cbtn5", {QStringLiteral("DRAWINGF.XML"), data}, 162, 88, 145, 56);
        cbtn6 = makati(g3, "cbtn6", {QStringLiteral("PHOTO.XML"), data}, 314, 88, 145, 56);
        cbtn7 = makati(g3, "cbtn7", {QStringLiteral("OTHRS.XML"), data}, 10, 152, 145, 56);
        cbtnf = makati(g3, "cbtnf", {QStringLiteral("FACILITY.XML"), data}, 162, 152, 145, 56);
        auto* boring = makati(g3, "MakatiButton3", {QStringLiteral("BORING.XML"), data}, 314, 152, 145, 56);
        boring->setEnabled(false);
        cbtn8 = makati(g3, "cbtn8", {QStringLiteral("電子成果"), QStringLiteral("作成")}, 10, 240, 140, 80);
        cbtn10 = makati(g3, "cbtn10",
                        {QStringLiteral("ﾁｪｯｸｼｽﾃﾑ"), QStringLiteral("による"), QStringLiteral("チェック"), QStringLiteral("実行")},
                        162, 240, 140, 80);
        cbtn9 = makati(g3, "cbtn9",
                       {QStringLiteral("電子成果"), QStringLiteral("閲覧"), QStringLiteral("検索"), QStringLiteral("印刷")},
                       314, 240, 140, 80);
        connect(cbtn1, &QPushButton::clicked, this, [this] { indexButtonClick(false); });
        const std::pair<TMakatiButton*, int> docs[] = {{cbtn2, 2}, {cbtn3, 3}, {cbtn4, 4}, {cbtn5, 5}, {cbtn7, 7}, {cbtnf, 10}};
        for (auto [b, n] : docs)
            connect(b, &QPushButton::clicked, this, [this, n = n] { documentButtonClick(n, false); });
        connect(cbtn6, &QPushButton::clicked, this, [this] {
            guide::zclose_guide_on_enter(1001);
            photobtn_tenmetutimerc->stop();
            cbtn6Click_entity();
        });
        connect(cbtn8, &QPushButton::clicked, this, [this] {
            createDelivery(false);
        });
        connect(cbtn9, &QPushButton::clicked, this, [this] { viewerButtonClick(false); });
        connect(cbtn10, &QPushButton::clicked, this, [this] { checkButtonClick(false); });
        cbtntable = {nullptr, cbtn1, cbtn2, cbtn3, cbtn4, cbtn5, cbtn6, cbtn7, cbtn8, cbtn9, cbtnf};
    } else {
        gbtn1 = makati(g3, "gbtn1", {QStringLiteral("INDEX_D.XML"), data}, 10, 24, 145, 56);
        gbtn2 = makati(g3, "gbtn2", {QStringLiteral("REPORT.XML"), data}, 162, 24, 145, 56);
        gbtn3 = makati(g3, "gbtn3", {QStringLiteral("DRAWING.XML"), data}, 314, 24, 145, 56);
        gbtn4 = makati(g3, "gbtn4", {QStringLiteral("PHOTO.XML"), data}, 10, 88, 145, 56);
        gbtn5 = makati(g3, "gbtn5", {QStringLiteral("SUEVEY関係"), QStringLiteral("(ｿﾌﾄ未作成)")}, 162, 88, 145, 56);
        gbtn6 = makati(g3, "gbtn6", {QStringLiteral("BORING関係"), QStringLiteral("(ｿﾌﾄ未作成)")}, 314, 88, 145, 56);
        gbtn7 = makati(g3, "gbtn7", {QStringLiteral("電子成果"), QStringLiteral("作成")}, 10, 240, 140, 80);
        gbtn9 = makati(g3, "gbtn9",
                       {QStringLiteral("ﾁｪｯｸｼｽﾃﾑ"), QStringLiteral("による"), QStringLiteral("チェック"), QStringLiteral("実行")},
                       162, 240, 140, 80);
        gbtn8 = makati(g3, "gbtn8",
                       {QStringLiteral("電子成果"), QStringLiteral("閲覧"), QStringLiteral("検索"), QStringLiteral("印刷")},
                       314, 240, 140, 80);
        connect(gbtn1, &QPushButton::clicked, this, [this] { indexButtonClick(true); });
        connect(gbtn2, &QPushButton::clicked, this, [this] { documentButtonClick(2, true); });
        connect(gbtn3, &QPushButton::clicked, this, [this] { documentButtonClick(3, true); });
        connect(gbtn4, &QPushButton::clicked, this, [this] {
            guide::zclose_guide_on_enter(13);
            photobtn_tenmetutimerg->stop();
            cbtn6Click_entity();
        });
        connect(gbtn7, &QPushButton::clicked, this, [this] {
            createDelivery(true);
        });
        connect(gbtn8, &QPushButton::clicked, this, [this] { viewerButtonClick(true); });
        connect(gbtn9, &QPushButton::clicked, this, [this] { checkButtonClick(true); });
        gbtntable = {nullptr, gbtn1, gbtn2, gbtn3, gbtn4, gbtn5, gbtn6, gbtn7, gbtn8};
    }

    auto* g4 = box(p, QStringLiteral("その他"), 10, 464, 740, 86);
    auto* kankyou = makati(g4, design ? "gkankyoubtn" : "ckankyoubtn", {QStringLiteral("環境"), QStringLiteral("設定")}, 12, 22, 90, 54);
    auto* help = makati(g4, design ? "helpPaneld" : "helpPanel", {QStringLiteral("ヘルプ")}, 112, 22, 90, 54);
    auto* guide = makati(g4, design ? "MakatiButton21" : "cguidebtn",
                         {QStringLiteral("ｵﾍﾟﾚｰ"), QStringLiteral("ｼｮﾝ"), QStringLiteral("ｶﾞｲﾄﾞ")}, 212, 22, 90, 54);
    auto* hojyo = makati(g4, design ? "MakatiButton22" : "chojyobtn", {QStringLiteral("補助")}, 312, 22, 90, 54);
    auto* zenpan = makati(g4, design ? "gzenpanhelpbtn" : "czenpanhelpbtn", {QStringLiteral("全般的"), QStringLiteral("ヘルプ")},
                          412, 22, 90, 54);
    connect(kankyou, &QPushButton::clicked, this, [this] { kankyoubtnClick(); });
    connect(help, &QPushButton::clicked, this, [design] { open_help(design ? 48 : 5); });
    connect(guide, &QPushButton::clicked, this, [this] { guidePopupMenu->popup(QCursor::pos()); });
    connect(hojyo, &QPushButton::clicked, this, [this] { hojyoPopupMenu->popup(QCursor::pos()); });
    connect(zenpan, &QPushButton::clicked, this, [this] { helpPopupMenu->popup(QCursor::pos()); });
    return p;
}

QWidget* TmainForm::buildPhotoPanel() {
    auto* p = new QWidget(this);
    p->setObjectName(QStringLiteral("sPanel"));
    p->setFixedSize(1010, 90);
    p->setAutoFillBackground(true);
    auto* g1 = box(p, QStringLiteral("成果元帳"), 4, 2, 190, 84);
    auto* restart = makati(g1, "photorestartbtn", {QStringLiteral("再"), QStringLiteral("ｽﾀｰﾄ")}, 6, 20, 56, 56);
    auto* over = makati(g1, "photouwagakibtn", {QStringLiteral("上書き"), QStringLiteral("保　存")}, 66, 20, 60, 56);
    auto* save = makati(g1, "photosavebtn", {QStringLiteral("保存")}, 130, 20, 54, 56);
    connect(restart, &QPushButton::clicked, this, [this] { restartbtnCClick(); });
    connect(over, &QPushButton::clicked, this, [this] { mototyouuwagakiBtnCClick(); });
    connect(save, &QPushButton::clicked, this, [this] { mototyousavebtnCClick(); });
    auto* g2 = box(p, QStringLiteral("主要操作手順"), 198, 2, 90, 84);
    photobtn1 = makati(g2, "photobtn1", {QStringLiteral("写真一覧"), QStringLiteral("表示")}, 6, 20, 78, 56);
    auto* g3 = box(p, QStringLiteral("データ入力"), 292, 2, 260, 84);
    photobtn3 = makati(g3, "photobtn3", {QStringLiteral("通常入力")}, 6, 20, 78, 56);
    photobtn7 = makati(g3, "photobtn7", {QStringLiteral("参考図関係"), QStringLiteral("ﾃﾞｰﾀ入力")}, 90, 20, 80, 56);
    photobtn12 = makati(g3, "photobtn12", {QStringLiteral("メイン画面"), QStringLiteral("に戻る")}, 176, 20, 78, 56);
    photobtn2 = makati(g3, "photobtn2", {QStringLiteral("ツリー"), QStringLiteral("編集")}, 0, 0, 1, 1);
    photobtn2->hide();
    auto* g4 = box(p, QStringLiteral("補助機能"), 556, 2, 450, 84);
    auto* master = makati(g4, "MakatiButton2", {QStringLiteral("語句"), QStringLiteral("ﾏｽﾀｰ")}, 6, 20, 48, 56);
    photobtn8 = makati(g4, "photobtn8", {QStringLiteral("並替"), QStringLiteral("１")}, 58, 20, 44, 56);
    photobtn9 = makati(g4, "photobtn9", {QStringLiteral("並替"), QStringLiteral("２")}, 106, 20, 44, 56);
    photobtn10 = makati(g4, "photobtn10", {QStringLiteral("印刷")}, 154, 20, 44, 56);
    photobtn11 = makati(g4, "photobtn11", {QStringLiteral("工事写真"), QStringLiteral("帳作成")}, 202, 20, 60, 56);
    auto* kankyou = makati(g4, "skankyoubtn", {QStringLiteral("環境"), QStringLiteral("設定")}, 266, 20, 44, 56);
    auto* hojyo = makati(g4, "photohojyobtn", {QStringLiteral("補助")}, 314, 20, 40, 56);
    auto* guide = makati(g4, "photoguidebtn", {QStringLiteral("ｵﾍﾟﾚｰ"), QStringLiteral("ｼｮﾝｶﾞｲﾄﾞ")}, 358, 20, 44, 56);
    auto* help = makati(g4, "helpPanels", {QStringLiteral("ヘルプ")}, 406, 20, 40, 27);
    auto* zenpan = makati(g4, "MakatiButton1", {QStringLiteral("全般的"), QStringLiteral("ヘルプ")}, 406, 49, 40, 27);

    connect(photobtn1, &QPushButton::clicked, this, [this] { photobtn1Click(); });
    connect(photobtn3, &QPushButton::clicked, this, [this] { photobtn3MouseDown(Qt::LeftButton); });
    connect(photobtn7, &QPushButton::clicked, this, [this] { photobtn7MouseDown(Qt::LeftButton); });
    connect(photobtn8, &QPushButton::clicked, this, [this] { photobtn8MouseDown(Qt::LeftButton); });
    connect(photobtn9, &QPushButton::clicked, this, [this] { photobtn9MouseDown(Qt::LeftButton); });
    for (TMakatiButton* b : {photobtn3, photobtn7, photobtn8, photobtn9}) b->installEventFilter(this);
    connect(photobtn11, &QPushButton::clicked, this, [this] {
        if (album_export) album_export(*this);
    });
    connect(photobtn12, &QPushButton::clicked, this, [this] { photobtn12Click(); });
    connect(photobtn10, &QPushButton::clicked, this, [this] {
        plat::guarded(10915, [this] {
            guide::zclose_guide_on_enter(26);
            dialogs.information(QStringLiteral("ここでは印刷できませんが、本ソフトでは次に表示されるヘルプに記載の\r３つの方法で工事写真帳を印刷することができます。"));
            open_help(28);
        });
    });
    connect(master, &QPushButton::pressed, this, [this] { showPhraseMaster(); });
    connect(kankyou, &QPushButton::clicked, this, [this] { kankyoubtnClick(); });
    connect(hojyo, &QPushButton::clicked, this, [this] { hojyoPopupMenu->popup(QCursor::pos()); });
    connect(guide, &QPushButton::clicked, this, [this] { guidePopupMenu->popup(QCursor::pos()); });
    connect(help, &QPushButton::clicked, this, [] { open_help(11); });
    connect(zenpan, &QPushButton::clicked, this, [this] { helpPopupMenu->popup(QCursor::pos()); });
    photobtntable = {nullptr, photobtn1, photobtn2, photobtn3, nullptr, nullptr, nullptr, photobtn7, photobtn8, photobtn9, photobtn10};
    return p;
}

void TmainForm::buildPanels() {
    auto* central = new QWidget(this);
    setCentralWidget(central);
    cPanel = buildDeliveryPanel(false);
    gPanel = buildDeliveryPanel(true);
    sPanel = buildPhotoPanel();
    mdiArea = new QMdiArea(central);
    mdiArea->setObjectName(QStringLiteral("mdiArea"));
    mdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mdiArea->hide();
    for (QWidget* p : {cPanel, gPanel, sPanel}) {
        p->setParent(central);
        p->hide();
    }
    cMemo->setPlainText(memoLines(false, QStringLiteral("INDEX_C")).join(u'\n'));
    gMemo->setPlainText(memoLines(true, QStringLiteral("INDEX_D")).join(u'\n'));
}

void TmainForm::buildMenus() {
    guidePopupMenu = new QMenu(this);
    guidePopupMenu->addAction(QStringLiteral("今後すべてのオペレーションガイドを表示する"), this, [this] {
        zguidedisplay_entity();
        dialogs.information(QStringLiteral("今後すべてのオペレーションガイドを表示するように変更しました。"));
    });
    guidePopupMenu->addAction(QStringLiteral("今後すべてのオペレーションガイドを表示しない"), this,
                              [this] { zguidedisplay_non_entity(); });
    // The question-and-answer courses of the guide file, one a topic.
    QMenu* qa = guidePopupMenu->addMenu(QStringLiteral("よくある質問（Ｑ＆Ａ）"));
    const QString topics[] = {QStringLiteral("電子成果品のフォルダー構成"), QStringLiteral("写真の分類"),
                              QStringLiteral("メディアへの分割"), QStringLiteral("提出前のチェック"),
                              QStringLiteral("ビューワでの確認")};
    for (int i = 0; i < 5; ++i) {
        qa->addAction(topics[i], this, [i] {
            guide::zclose_guide_on_enter(3002);
            guide::guide_state().zcno = 2 + i;
            guide::guide_state().zguideno = 0;
            guide::zshow_course_guide(3002, 1);
        });
    }
    hojyoPopupMenu = new QMenu(this);
    hojyoPopupMenu->addAction(QStringLiteral("ユーザーサポート"), this, [this] {
        show_supportdlg(kVersionLabel, current_osname(), this, main_message_box_host());
    });
    hojyoPopupMenu->addSeparator();
    hojyoPopupMenu->addAction(QStringLiteral("画面構成変更"), this, [this] {
        dialogs.information(QStringLiteral("【通常入力】【参考図関係ﾃﾞｰﾀ入力】【並替２】及び＜ツリー＞サブ画面内の【ツリー編集】\r"
                               "のいずれかを、右クリックした場合には＜画面構成設定＞画面が表示されます。\r"
                               "その画面で各ボタンを左クリックした場合に表示される画面構成を変更することができます。\r"
                               "詳しいことは次に表示されるヘルプで理解ください。"));
        open_help(105);
    });
    hojyoPopupMenu->addAction(QStringLiteral("データ修復"), this, [this] { syuufukusubmenuClick(); });
    helpPopupMenu = new QMenu(this);
    helpPopupMenu->addAction(QStringLiteral("ヘルプファイルを開く"), this, [] { open_help(1); });
    helpPopupMenu->addAction(QStringLiteral("ユーザーサポート"), this, [this] {
        show_supportdlg(kVersionLabel, current_osname(), this, main_message_box_host());
    });
    helpPopupMenu->addAction(QStringLiteral("バージョン情報"), this,
                             [this] { dialogs.information(version_message(kVersionLabel)); });
}

void TmainForm::centre_on_screen() {
    const QRect s = screenRect();
    move(s.x() + (s.width() - frameGeometry().width()) / 2, s.y() + (s.height() - frameGeometry().height()) / 2);
}

// A window manager keeps part of a window moved past the screen's edge in sight (and a first
// window of 200×100 there): the window is hidden instead, the program kept running meanwhile.
void TmainForm::move_out_of_sight() {
    if (outOfSight_ || !isVisible()) return;
    outOfSight_ = true;
    QGuiApplication::setQuitOnLastWindowClosed(false);
    hide();
}

void TmainForm::back_in_sight() {
    if (!outOfSight_) return;
    outOfSight_ = false;
    show();
    QGuiApplication::setQuitOnLastWindowClosed(true);
}

void TmainForm::show_mainform_caption() {
    plat::guarded(10827, [&] { setWindowTitle(mainform_caption(ledger->worktype, ledger->mototyoufilename)); });
}

void TmainForm::cpanel_show() {
    plat::guarded(10840, [&] {
        back_in_sight();
        gPanel->hide();
        sPanel->hide();
        mdiArea->hide();
        hide_syasi_kakei_files();
        cPanel->move(0, 0);
        cPanel->show();
        setFixedSize(cPanel->size());
        centre_on_screen();
        const bool ec = ledger->worktype == 3;
        cbtnf->setCaptionLines(ec ? QStringList{QStringLiteral("FACILITY.XML"), QStringLiteral("関係ﾃﾞｰﾀ入力")}
                                  : QStringList{QStringLiteral("（予備）")});
        cbtnf->setEnabled(ec);
        cbtnf->setVisible(ec);
        cbtn1->setCaptionLines({ec ? QStringLiteral("INDEX_EC.XML") : QStringLiteral("INDEX_C.XML"),
                                QStringLiteral("関係ﾃﾞｰﾀ入力")});
        cMemo->setPlainText(memoLines(false, ec ? QStringLiteral("INDEX_EC") : QStringLiteral("INDEX_C")).join(u'\n'));
        ledger->photomodeflag = false;
        setcbtn(0);
    });
}

void TmainForm::gpanel_show() {
    plat::guarded(10839, [&] {
        back_in_sight();
        cPanel->hide();
        sPanel->hide();
        mdiArea->hide();
        hide_syasi_kakei_files();
        gPanel->move(0, 0);
        gPanel->show();
        setFixedSize(gPanel->size());
        centre_on_screen();
        const bool ed = ledger->worktype == 2;
        gbtn1->setCaptionLines({ed ? QStringLiteral("INDEX_ED.XML") : QStringLiteral("INDEX_D.XML"),
                                QStringLiteral("関係ﾃﾞｰﾀ入力")});
        gMemo->setPlainText(memoLines(true, ed ? QStringLiteral("INDEX_ED") : QStringLiteral("INDEX_D")).join(u'\n'));
        ledger->photomodeflag = false;
        setgbtn(0);
    });
}

void TmainForm::spanel_show() {
    plat::guarded(10841, [&] {
        back_in_sight();
        cPanel->hide();
        gPanel->hide();
        change_to_maxsize();
        sPanel->move(0, height() - sPanel->height());
        sPanel->show();
        ledger->photomodeflag = true;
        layoutPhotoArea();
    });
}

void TmainForm::showWorkPanel() {
    if (ledger->photomodeflag) spanel_show();
    else if (ledger->worktype % 2 != 0) cpanel_show();
    else gpanel_show();
}

// A ledger saved in photo mode opens with the photo screens laid out as they were saved.
void TmainForm::showOpenedLedger() {
    if (!ledger->photomodeflag) {
        showWorkPanel();
        return;
    }
    spanel_show();
    if (treeForm) {
        treeForm->treeUpdatedisplay();
        const int saved = ledger->tree.savedselectedindex;
        if (saved >= 0 && saved < ledger->tree.count()) treeForm->selectNode(ledger->tree.nodeAt(saved));
    }
    setphotobtn(ledger->gamenstyleno + 1);
    change_gamenstyle(ledger->gamenstyleno, Qt::LeftButton, true);
    ledger->photos.currentsyasinpage = 1;
    if (syasintyouForm) syasintyouForm->updatedisplay(0);
}

void TmainForm::colourDataButton(TMakatiButton* b, int screen, int drawkind, bool extra) {
    DeliveryDataSource src = records_data_source(deliveryrecords());
    src.any_photo_for_xml = [this] {
        const PhotoArray& photos = ledger->photos;
        for (int i = 1; i <= photos.sdatasuu; ++i) {
            const tsdata* r = photos.sdata(i);
            if (r && r->flagXML && !services.blank(r->filename)) return true;
        }
        return false;
    };
    const bool entered = is_anything_entered(src, screen, drawkind, nullptr, false);
    if (!entered) {
        b->setColor(buttonFaceColor());
        return;
    }
    bool passed;
    if (screen == 4) passed = photo_is_validdata();
    else passed = check_form_input(src, screen, drawkind, QString(), nullptr, false);
    b->setColor(passed && extra ? kLime : kFuchsia);
}

void TmainForm::setcbtn(int n) {
    plat::guarded(10871, [&] {
        for (int i = 1; i <= 10; ++i) {
            cbtntable[i]->setColor(buttonFaceColor());
            cbtntable[i]->setEnabled(n == 0);
        }
        if (n > 0 && n <= 10) {
            cbtntable[n]->setEnabled(true);
            cbtntable[n]->setColor(kAqua);
        }
        if (n == 0) {
            QString corinsMessage;
            const bool corins = check_corins_data(corinsMessage);
            colourDataButton(cbtn1, 7, 0, corins);
            colourDataButton(cbtn3, 8, 0);
            colourDataButton(cbtn4, 9, 0);
            colourDataButton(cbtn7, 10, 0);
            colourDataButton(cbtnf, 12, 0);
            colourDataButton(cbtn2, 3, 2);
            colourDataButton(cbtn5, 3, 3);
            colourDataButton(cbtn6, 4, 0);
            cbtnf->setEnabled(ledger->worktype == 3);
        }
    });
}

void TmainForm::setgbtn(int n) {
    for (int i = 1; i <= 8; ++i) {
        gbtntable[i]->setColor(buttonFaceColor());
        gbtntable[i]->setEnabled(n == 0);
    }
    if (n > 0 && n <= 8) {
        gbtntable[n]->setEnabled(true);
        gbtntable[n]->setColor(kAqua);
    }
    gbtn5->setEnabled(false);
    gbtn6->setEnabled(false);
    if (n == 0) {
        colourDataButton(gbtn1, 1, 0);
        colourDataButton(gbtn2, 2, 0);
        colourDataButton(gbtn3, 3, 1);
        colourDataButton(gbtn4, 4, 0);
    }
}

void TmainForm::setphotobtn(int n) {
    for (TMakatiButton* b : photobtntable) {
        if (!b) continue;
        b->setColor(buttonFaceColor());
        b->setEnabled(true);
    }
    if (n >= 1 && n <= 9 && photobtntable[n]) {
        photobtntable[n]->setColor(kPhotoCurrent);
        if (n == 1 || n == 8)
            for (TMakatiButton* b : photobtntable)
                if (b && b != photobtntable[n]) b->setEnabled(false);
    }
}

// ---------------------------------------------------------------- start-up

bool TmainForm::FormCreate() {
    return plat::guarded(10823, [&]() -> bool {
        osname = current_osname();
        if (!is_supported_system(osname)) {
            dialogs.information(QStringLiteral("本ソフトはWindows 8、Windows 7及びVistaにだけ対応しています。\r"
                                   "このパソコンのOSはそのいずれでもありませんので、起動を中止します。\r"
                                   "このOSに対応した版の本ソフトをインストールしてください。"));
            startabortflag = true;
            return false;
        }
        if (exefolder.isEmpty()) exefolder = remove_lastbackslash(QCoreApplication::applicationDirPath());
        if (is_program_in_root(exefolder)) {
            dialogs.plain(program_in_root_message(exefolder));
            startabortflag = true;
            return false;
        }
        setup_program_paths();
        datafolder = userdatafolder;

        settingscontext ctx;
        ctx.screenwidth = screenRect().width();
        ctx.report = [this](const QString& m) { dialogs.plain(m); };
        {
            // A first start fills in dozens of keys: the settings file is written once.
            plat::IniWriteBatch batch;
            read_startup_settings(currentsettings, kVersionLabel, ctx);
            QString why;
            if (!batch.commit(&why))
                dialogs.plain(QStringLiteral("設定ファイルに書き込めませんでした。\r") + why);
        }
        firststartflag = currentsettings.firststartflag;
        clock.backupcycle = currentsettings.backupcycle;

        copy_shipped_data(exefolder, datafolder);

        const bool haveMaster = QFileInfo::exists(datafolder + QStringLiteral("/語句マスター.txt")) ||
                                QFileInfo::exists(datafolder + QStringLiteral("/語句マスターoriginal.txt"));
        prepare_and_load_goku_master(dialogs);
        if (!haveMaster) startabortflag = true;
        read_kousyu_settings(currentsettings);
        ledger->exefolder = exefolder;
        ledger->datafolder = datafolder;
        ledger->filekanrenflag = currentsettings.filekanrenflag;
        return !startabortflag;
    });
}

void TmainForm::FormShow() {
    plat::guarded(10828, [&] {
        if (startabortflag) {
            close();
            return;
        }
        subformflag = false;
        read_formshow_settings(currentsettings);
        if (firststartflag) zguidedisplay_entity();
        read_main_guides();
        closingflag = false;
        hide_syasi_kakei_files();
        show_main_splash(this);
        // The rule tables serve the input screens only: read once the splash has gone, so its
        // picture comes up sooner and a refusal of the rules file is not hidden behind it.
        read_siyoujyouken(dialogs);
        load_corins_kousyu_table(exefolder);
        fill_corins_code_lists(dialogs);
        clock.backupcounter = BackupClock::kNotStarted;
        ashowTimer->start();
    });
}

void TmainForm::ashowTimerTimer() {
    plat::guarded(10829, [&] {
        ashowTimer->stop();
        ledger->deliveryfolder.clear();
        hozonbasyolist = read_hozonbasyolist(datafolder, &hozonbasyolistknown);
        move_out_of_sight();
        read_kousyu_settings(currentsettings);
        field_engine().photo_phrase_worktype = currentsettings.kousyu2;
        field_engine().load_photo_phrase_lists();
        show_mainform_caption();
        // The photo screens have no deferred set-up of their own here: the start runs at once.
        QTimer::singleShot(0, this, [this] { start_syori(); });
    });
}

// ---------------------------------------------------------------- start dialog

void TmainForm::xml_all_data_allclear() {
    plat::guarded(10822, [&] { deliveryrecords().xml_all_data_allclear(); });
}

bool TmainForm::start_syori() {
    return plat::guarded(11244, [&]() -> bool {
        ledger->missingphotolist.clear();
        ledger->mototyoufilename.clear();
        xml_all_data_allclear();
        fresh_ledger();
        show_youkoso_if_due(this, kVersionLabel, dialogs, runWelcome);
        return show_startdlg(1);
    });
}

bool TmainForm::show_startdlg(int enterno) {
    append_log(QStringLiteral("show_startdlgggggg#1 enterno=%1").arg(enterno));
    auto endProgram = [this] {
        noclosepromptflag = true;
        delete startdlg;
        startdlg = nullptr;
        programended = true;
        QGuiApplication::setQuitOnLastWindowClosed(true);
        close();
        // A hidden window closing ends no event loop by itself.
        if (outOfSight_) QCoreApplication::quit();
        return false;
    };
    auto release = [this] {
        delete startdlg;
        startdlg = nullptr;
    };
    for (;;) {
        move_out_of_sight();
        ledger->mototreekind = 0;
        ledger->currentmototreefile.clear();
        if (!startdlg) {
            startdlg = new TstartDlg(dialogs, photoinHost, this);
            startdlg->versionLabel = kVersionLabel;
            startdlg->datafolder = datafolder;
        }
        startdlg->hozonbasyolist = hozonbasyolist;
        startdlg->kizonmototyoufilename.clear();
        startdlg->backupfilename.clear();
        set_kousyulevel_fixed(true, [this](const QString& line) { services.trace(line); });
        const int result = startdlg->exec();
        clock.flagedit = false;
        noclosepromptflag = false;
        ledger->mototyoufilename.clear();
        clock.restart();

        if (result == QDialog::Accepted && startdlg->radiobutton1->isChecked()) {
            if (mototyouopenn(read_setting(QStringLiteral("ファイル"), QStringLiteral("前回"), QString()))) {
                release();
                return true;
            }
            continue;
        }
        if (result == QDialog::Accepted && startdlg->RadioButton2->isChecked()) {
            const QString chosen = startdlg->kizonmototyoufilename;
            const bool opened = !chosen.isEmpty() && QFileInfo(chosen).isFile() ? mototyouopenn(chosen) : mototyouopenmain();
            if (!opened) continue;
            clock.restart();
            release();
            return true;
        }
        if (result == QDialog::Accepted && !startdlg->RadioButton3->isChecked()) {
            const QString backup = startdlg->backupfilename;
            if (startdlg->RadioButton4->isChecked() && !backup.isEmpty() && mototyouopenn(backup)) {
                release();
                return true;
            }
            if (startdlg->RadioButton4->isChecked() && backup.isEmpty())
                dialogs.information(QStringLiteral("開くバックアップファイルが選択されていません。\r【本ソフトが作成してきた自動バックアップファイルを開く】をクリックしてファイルを選択してください。"));
            continue;
        }
        if (result == QDialog::Accepted) {
            write_setting(QStringLiteral("ファイル"), QStringLiteral("前回"), QString());
            ledger->mototyoufilename.clear();
            Guideline g;
            if (guideline_for_value(startdlg->selectedGuideline(), g)) {
                write_setting(QStringLiteral("xml"), QStringLiteral("業務or工事"), QString::number(g.gyoumuorkouji));
                kijyunkind = g.kijyunkind;
                ledger->kijyunkind = g.kijyunkind;
                ledger->worktype = g.worktype;
                currentsettings.kijyunkind = g.kijyunkind;
            }
            if (!kakukouji_hozonbasyositei()) continue;
            xml_all_data_allclear();
            fresh_ledger();
            ledger->photomodeflag = false;
            if (ledger->worktype % 2 != 0) {
                deliveryrecords().indexc_data = std::make_unique<tindexcdata>();
                cpanel_show();
            } else {
                deliveryrecords().indexd_data = std::make_unique<tindexddata>();
                gpanel_show();
            }
            ledger->mototyoufilename.clear();
            rebuild_album_screens();
            show_mainform_caption();
            clock.restart();
            release();
            return true;
        }
        if (result == QDialog::Rejected) return endProgram();
        if (result == TstartDlg::kSorterResult) {
            start_sortdesk_direct(launchContext());
            continue;
        }
        release();
        return false;
    }
}

bool TmainForm::kakukouji_hozonbasyositei() {
    ThozonbasyoDlg dlg(ledger->worktype, exefolder, dialogs, this);
    if (dlg.exec() != QDialog::Accepted) {
        delete startdlg;
        startdlg = nullptr;
        return false;
    }
    const WorkFolders& f = dlg.folders;
    ledger->workfolder = f.workfolder;
    ledger->torikomifilesfolder = f.torikomifilesfolder;
    ledger->mototyoufolder = f.mototyoufolder;
    ledger->seikafolder = f.seikafolder;
    ledger->koujisyasintyoufolder = f.koujisyasintyoufolder;
    ledger->gasosuteigenfolder = f.gasosuteigenfolder;
    sansyou_seikafolder = f.seikafolder;
    return true;
}

// ---------------------------------------------------------------- ledger commands

void TmainForm::afterSave(const QString& path) {
    const QString box = after_ledger_saved(path, datafolder, hozonbasyolist, ledger->mototyoufilename);
    if (!box.isEmpty()) dialogs.plain(box);
    show_mainform_caption();
    write_setting(QStringLiteral("ファイル"), QStringLiteral("前回"), ledger->mototyoufilename);
    clock.flagedit = false;
}

void TmainForm::saveAsLoop() {
    const QString folder = ledger->mototyoufolder;
    if (!QFileInfo(folder).isDir()) dialogs.plain(QStringLiteral("error#3021  ") + folder + QStringLiteral("は存在しません。"));
    const int wt = ledger->worktype;
    guide::zshow_guide(wt == 2 ? 51 : wt == 3 ? 52 : wt % 2 ? 54 : 53);
    const QString name = ledger->mototyoufilename.isEmpty() ? QString() : QFileInfo(ledger->mototyoufilename).fileName();
    for (;;) {
        const QString chosen = dialogs.saveFile(this, QStringLiteral("成果元帳ファイルの保存"), folder, name, ledger_save_filter(wt));
        append_log(QStringLiteral("mototyousavebtnCClickkkkkkkk#3 ") + chosen);
        if (chosen.isEmpty()) break;
        const SaveAsVerdict v = check_saveas_path(chosen, folder, exefolder, wt, is_developer_folder());
        if (v.step == SaveAsStep::askAgain) {
            dialogs.information(v.message);
            continue;
        }
        if (v.step == SaveAsStep::stop) {
            dialogs.information(v.message);
            guide::zclose_guide_on_enter(1003);
            return;
        }
        if (v.askGuide && !dialogs.yesNo(guide_folder_save_question(folder))) return;
        if (QFileInfo::exists(v.path) && !dialogs.yesNo(overwrite_question(v.path))) continue;
        try {
            mototyousavee(*ledger, v.path, false, services);
        } catch (const plat::Error& e) {
            dialogs.information(e.message());
        }
        break;
    }
    guide::zclose_guide_on_enter(1004);
    showWorkPanel();
}

void TmainForm::mototyousavebtnCClick() {
    plat::guarded(10846, [&] {
        append_log(QStringLiteral("mototyousavebtnCClickkkkkkkk#1"));
        if (ledger->gamenstyleno == 1) {
            dialogs.information(kTreeEditRefusal);
            return;
        }
        guide::zclose_guide_on_enter(21);
        saveAsLoop();
    });
}

void TmainForm::mototyouuwagakiBtnCClick() {
    plat::guarded(10848, [&] {
        if (ledger->gamenstyleno == 1) {
            dialogs.information(kTreeEditRefusal);
            return;
        }
        guide::zclose_guide_on_enter(22);
        const QString file = ledger->mototyoufilename;
        if (!file.isEmpty() && QFileInfo(file).isFile()) {
            try {
                mototyousavee(*ledger, file, false, services);
            } catch (const plat::Error& e) {
                dialogs.information(e.message());
                return;
            }
            if (uwagakidlg) dialogs.plain(QStringLiteral("error #2969"));
            show_uwagakidlg(QStringLiteral("上書き保存完了"));
        } else {
            saveAsLoop();
        }
    });
}

bool TmainForm::mototyouopenmain() {
    return plat::guarded(10849, [&]() -> bool {
        clock.flagedit = false;
        const QString folder = QFileInfo(ledger->mototyoufolder).isDir() ? ledger->mototyoufolder : QString();
        for (;;) {
            const QString file = dialogs.openFile(this, QStringLiteral("成果元帳ファイルを開く"), folder, kLedgerOpenFilter);
            if (file.isEmpty()) return false;
            if (!is_ledger_extension(file)) {
                dialogs.information(QStringLiteral("拡張子が.motoでも.motoeでも.motokでもないファイル名は受け付けません。"));
                continue;
            }
            return mototyouopenn(file);
        }
    });
}

// A delivery creation of this ledger that was killed midway is put right when the ledger opens:
// in the folder of its last delivery and in the default targets of both kinds.
void TmainForm::put_right_interrupted_creations() {
    QStringList folders{ledger->deliveryfolder};
    for (const bool design : {false, true})
        folders << QFileInfo(default_target(ledger->seikafolder,
                                            ledger_name_for_target(ledger->mototyoufilename, design)))
                       .absolutePath();
    folders.removeDuplicates();
    QStringList said;
    for (const QString& f : folders) {
        if (f.isEmpty() || (ledger->seikafolder.isEmpty() && f != ledger->deliveryfolder)) continue;
        try {
            said << recover_interrupted_creation(f, ledger->workfolder);
        } catch (const std::exception& e) {
            said << plat::failureText(e);
        }
    }
    if (!said.isEmpty()) dialogs.information(said.join(QStringLiteral("\r\r")));
}

bool TmainForm::mototyouopenn(const QString& path) {
    drop_album_screens();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool ok = false;
    try {
        ok = t4::mototyouopenn(*ledger, path, services);
    } catch (const plat::Error& e) {
        QApplication::restoreOverrideCursor();
        dialogs.information(e.message());
        return false;
    }
    QApplication::restoreOverrideCursor();
    rebuild_album_screens();
    if (!ok) return false;
    kijyunkind = ledger->kijyunkind;
    currentsettings.kijyunkind = kijyunkind;
    if (is_backup_path(path)) {
        ledger->mototyoufilename = backup_ledger_name(path, ledger->workfolder);
        dialogs.information(kBackupOpenedMessage);
    } else {
        ledger->mototyoufilename = path;
    }
    showOpenedLedger();
    show_mainform_caption();
    put_right_interrupted_creations();
    write_setting(QStringLiteral("ファイル"), QStringLiteral("前回"), ledger->mototyoufilename);
    clock.restart();
    clock.flagedit = false;
    if (!ledger->missingphotolist.isEmpty()) {
        const int r = show_syasingazou_findnewdlg(photoinHost, this, *ledger);
        ledger->missingphotolist.clear();
        // A corrected folder became a substitution: read the ledger again with it.
        if (r == 1) return mototyouopenn(path);
        dialogs.information(kMissingPhotosAdvice);
    } else if (is_developer_folder() && !ledger->linkedfilelist.lines.isEmpty()) {
        show_fuzaidlg(photoinHost, this, *ledger);
    }
    append_log(QStringLiteral("mototyouopennnn endd"));
    return true;
}

void TmainForm::auto_backup() {
    try {
        auto_backup_ledger(*ledger, currentsettings.backupmax, services);
    } catch (const plat::Error& e) {
        dialogs.information(e.message());
    }
}

void TmainForm::flageditt(int) {
    clock.backupcycle = currentsettings.backupcycle;
    clock.flageditt();
    // A command that left the ledger unnamed (paste-all) no longer names the old file above.
    if (ledger->mototyoufilename.isEmpty() && !windowTitle().endsWith(QStringLiteral("未指定"))) show_mainform_caption();
}

// ---------------------------------------------------------------- buttons

void TmainForm::restartbtnCClick() {
    guide::zclose_guide_on_enter(23);
    if (clock.flagedit) {
        const int r = dialogs.question(kCloseSaveQuestion, QStringLiteral("mbyes,mbno,mbabort"));
        if (r != kResultYes && r != kResultNo) return;
        if (r == kResultYes) mototyousavebtnCClick();
    }
    clock.flagedit = false;
    flagalbumedit = false;
    if (ledger->photomodeflag) {
        ledger->photomodeflag = false;
        showWorkPanel();
    }
    start_syori();
}

void TmainForm::cbtn6Click_entity() {
    plat::guarded(10843, [&] {
        spanel_show();
        if (ledger->tree.preorder().empty()) ledger->tree.tuika_initialtree(services);
        if (treeForm) treeForm->treeUpdatedisplay();
        if (ledger->gamenstyleno < 1) ledger->gamenstyleno = 2;
        setphotobtn(ledger->gamenstyleno + 1);
        ledger->photos.currentsyasinpage = 1;
        if (syasintyouForm) syasintyouForm->updatedisplay(0);
        change_gamenstyle(ledger->gamenstyleno, Qt::LeftButton, true);
    });
}

void TmainForm::photobtn12Click() {
    plat::guarded(10885, [&] {
        guide::zclose_guide_on_enter(1002);
        if (ledger->gamenstyleno == 1) {
            dialogs.information(kTreeEditRefusal);
            return;
        }
        if (!check_all_folder_names(ledger->tree, services)) return;
        save_currentpage(8);
        clock.flagedit = true;
        if (!photo_is_validdata()) return;
        hide_syasi_kakei_files();
        ledger->photomodeflag = false;
        showWorkPanel();
        if (guide::zis_guideform_visible() && guide::guide_state().zguideno == 19)
            guide::zshow_guide(20);
    });
}

void TmainForm::reset_photo_block_later(int block) {
    if (TsyasintyouForm* f = syasintyouForm)
        QTimer::singleShot(300, f, [f, block] {
            if (block >= 1 && block <= TsyasintyouForm::kSlots) f->initialize_one_syasin_block(block);
        });
}

bool TmainForm::photo_is_validdata() {
    save_currentpage(8);
    // Without the report window (a window not wired) the report goes to the plain box.
    BoxReport plain([this](const QString& t) { dialogs.plain(t); });
    InputErrorReport* report = inputErrors ? inputErrors.get() : &plain;
    return is_validdata(ledger->photos, ledger->tree, services, false, report, false);
}

LaunchContext TmainForm::launchContext() {
    LaunchContext c(dialogs);
    c.exefolder = exefolder;
    c.deliveryfolder = ledger->deliveryfolder;
    c.worktype = ledger->worktype;
    c.kijyunkind = ledger->kijyunkind;
    c.hideMain = [this] {
        savedLeft_ = x();
        showMinimized();
    };
    c.restoreMain = [this] { showNormal(); };
    return c;
}

void TmainForm::viewerButtonClick(bool design) {
    plat::guarded(design ? 10914 : 10913, [&] {
        guide::zclose_guide_on_enter(design ? 19 : 18);
        if (ledger->deliveryfolder.isEmpty() || !QFileInfo(ledger->deliveryfolder).isDir()) {
            dialogs.information(QStringLiteral("電子成果未作成のためこの操作は無効です。"));
            return;
        }
        if (!call_viewer(launchContext())) return;
        if (narabikae_question_due((design ? gbtn4 : cbtn6)->Color() == kLime))
            show_narabikae_question(this, dialogs, [this](QDialog* d) { return runDialog(d); });
    });
}

void TmainForm::checkButtonClick(bool design) {
    plat::guarded(design ? 10891 : 10892, [&] {
        guide::zclose_guide_on_enter(design ? 16 : 17);
        if (ledger->deliveryfolder.isEmpty() || !QFileInfo(ledger->deliveryfolder).isDir()) {
            dialogs.information(QStringLiteral("電子成果未作成のためこの操作は無効です。"));
            return;
        }
        if (call_checksystem(launchContext())) guide::zshow_guide_once(design ? 127 : 122);
    });
}

void TmainForm::indexButtonClick(bool design) {
    plat::guarded(design ? 10865 : 10845, [&] {
        subformflag = true;
        guide::zclose_guide_on_enter(design ? 10 : 2);
        const int left = x();
        move_out_of_sight();
        const std::unique_ptr<TmainForm, void (*)(TmainForm*)> backInSight(this, [](TmainForm* f) { f->back_in_sight(); });
        open_index_screen(*this, design);
        flageditt(design ? 3 : 2);
        subformflag = false;
        move(left, y());
        design ? gpanel_show() : cpanel_show();
    });
}

void TmainForm::documentButtonClick(int button, bool design) {
    static const std::map<std::pair<int, bool>, int> entry = {{{2, false}, 3}, {{3, false}, 7}, {{4, false}, 6},
                                                              {{5, false}, 4}, {{7, false}, 8}, {{10, false}, 20},
                                                              {{2, true}, 9},  {{3, true}, 5}};
    if (button == 10 && !design && ledger->worktype != 3) {
        guide::zclose_guide_on_enter(20);
        return;
    }
    guide::zclose_guide_on_enter(entry.at({button, design}));
    subformflag = true;
    move_out_of_sight();
    const std::unique_ptr<TmainForm, void (*)(TmainForm*)> backInSight(this, [](TmainForm* f) { f->back_in_sight(); });
    design ? setgbtn(button) : setcbtn(button);
    // The document buttons of the two delivery panels open the selection screen of their kind.
    static const std::map<std::pair<int, bool>, int> kinds = {
        {{2, true}, kReportKind}, {{3, true}, kDrawingKind}, {{2, false}, kDrawingsKind}, {{3, false}, kMeetKind},
        {{4, false}, kPlanKind},  {{5, false}, kDrawingfKind}, {{7, false}, kOthrsKind}, {{10, false}, kFacilityKind}};
    if (const auto it = kinds.find({button, design}); it != kinds.end()) open_file_selection(*this, it->second);
    subformflag = false;
    design ? gpanel_show() : cpanel_show();
}

void TmainForm::kankyoubtnClick() {
    Tkankyousetteidlg dlg(dialogs, this);
    dlg.exec();
    clock.backupcycle = currentsettings.backupcycle;
}

void TmainForm::zguidedisplay_entity() {
    currentsettings.zguide_noshow_flags = write_all_notices_on();
    guide::set_noshow_flags(currentsettings.zguide_noshow_flags);
}

void TmainForm::zguidedisplay_non_entity() {
    currentsettings.zguide_noshow_flags = write_all_blinks_off();
    guide::set_noshow_flags(currentsettings.zguide_noshow_flags);
    photobtn_tenmetutimerc->stop();
    photobtn_tenmetutimerg->stop();
}

void TmainForm::blinkTick(TMakatiButton* b) {
    b->setColor(b->Color() == kFuchsia ? buttonFaceColor() : kFuchsia);
}

void TmainForm::autobackupTimerTimer() {
    if (closingflag) return;
    clock.tick();
    const bool closing = guide::deferred_running(guide::Deferred::Close);
    if (kijyunkind != 4 && !closing) {
        if (auto* c = Txml_indexcForm::current(); c && c->isVisible() && c->flagzg110done) guide::zshow_guide_once(118);
        if (auto* d = Txml_indexdForm::current(); d && d->isVisible() && d->flagzg130done) guide::zshow_guide_once(138);
    }
    if (!flagsinhousiki || subformflag || closing || guide::deferred_running(guide::Deferred::Close2)) return;
    if (file_selection_visible()) return;
    if (ledger->photomodeflag) {
        photoModePrompts();
        return;
    }
    const bool guideUp8 = guide::zis_guideform_visible() && guide::guide_state().zguideno == 8;
    const bool guideUp9 = guide::zis_guideform_visible() && guide::guide_state().zguideno == 9;
    if (cPanel->isVisible()) {
        if (cbtn6->Color() != kLime) {
            guide::zshow_guide_once(8);
            if (guideUp8 && notice_due(QStringLiteral("環境"), QStringLiteral("PHOTObtn点滅c"))) {
                notice_done(QStringLiteral("環境"), QStringLiteral("PHOTObtn点滅c"));
                photobtn_tenmetutimerc->start();
            }
        } else {
            const bool index = cbtn1->Color() == kLime;
            guide::zshow_guide_once(index ? (kijyunkind == 1 ? 63 : 62) : (kijyunkind == 1 ? 61 : 60));
        }
    } else if (gPanel->isVisible()) {
        if (gbtn4->Color() != kLime) {
            guide::zshow_guide_once(9);
            if (guideUp9 && notice_due(QStringLiteral("環境"), QStringLiteral("PHOTObtn点滅g"))) {
                notice_done(QStringLiteral("環境"), QStringLiteral("PHOTObtn点滅g"));
                photobtn_tenmetutimerg->start();
            }
        } else {
            const bool index = gbtn1->Color() == kLime;
            guide::zshow_guide_once(index ? (kijyunkind == 1 ? 73 : 72) : (kijyunkind == 1 ? 71 : 70));
        }
    }
}

// ---------------------------------------------------------------- close

bool TmainForm::needs_save_question() const {
    return clock.flagedit || ledger->mototyoufilename.isEmpty() || !QFileInfo(ledger->mototyoufilename).isFile();
}

void TmainForm::closeEvent(QCloseEvent* e) {
    if (startabortflag) {
        e->accept();
        return;
    }
    if (ledger->gamenstyleno == 1 && ledger->photomodeflag) {
        dialogs.information(QStringLiteral("ツリー編集中は本ソフトを終了することができません。\r"
                               "先ず【通常入力】ボタンか、＜ツリー＞サブ画面内の【戻る】ボタンをクリックして通常の表示状態にしてください。"));
        e->ignore();
        return;
    }
    if (!noclosepromptflag && needs_save_question()) {
        const int r = dialogs.question(kCloseSaveQuestion, QStringLiteral("mbyes,mbno,mbabort"));
        if (r != kResultYes && r != kResultNo) {
            e->ignore();
            return;
        }
        if (r == kResultYes) {
            const QString before = ledger->mototyoufilename;
            const bool wasEdited = clock.flagedit;
            clock.flagedit = true;
            mototyousavebtnCClick();
            // Closes only when the save went through; a cancelled or failed save keeps the data.
            if (clock.flagedit) {
                clock.flagedit = wasEdited;
                e->ignore();
                return;
            }
            Q_UNUSED(before);
        }
    }
    plat::guarded(10831, [&] {
        closingflag = true;
        clock.flagedit = false;
        autobackupTimer->stop();
        write_mainform_geometry(width(), x(), y());
        if (rules_changed) {
            write_siyoujyouken(datafolder + QStringLiteral("/使用条件.txt"), dialogs);
            backup_siyoujyouken(dialogs);
        }
        free_autoinput_tables();
        xml_all_data_allclear();
        append_log(QStringLiteral("mainformcloseeee#1"));
        if (firststartflag) {
            append_log(QStringLiteral("mainformcloseeee#2"));
            delete_installfiles_in_tempp(installerleftoverfolder.isEmpty() ? installer_leftover_folder(exefolder)
                                                                          : installerleftoverfolder);
        }
        if (!hozonbasyolistknown) {
            // The list was never read (a start that ended early, or an unreadable file): keep the
            // places in the file and put this run's ones in front.
            bool readable = false;
            const QStringList kept = read_hozonbasyolist(datafolder, &readable);
            hozonbasyolistknown = readable;
            for (const QString& place : kept)
                if (!hozonbasyolist.contains(place)) hozonbasyolist << place;
        }
        if (hozonbasyolistknown) write_hozonbasyolist(datafolder, hozonbasyolist);
        goku_master_save_if_changed();
        guide::zfree_guidedata();
        write_phrase_lists(currentsettings);
    });
    close_help_window();
    e->accept();
}

}  // namespace t4
