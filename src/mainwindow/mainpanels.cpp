// The main window's three mode panels, their menus and the switching between them.
#include "mainwindow/mainform.h"

#include "album/syasintyouform.h"
#include "album/treeform.h"
#include "common/mainsettings.h"
#include "common/paths.h"
#include "commonui/makatibutton.h"
#include "commonui/supportdlg.h"
#include "guide/guideservice.h"
#include "inputassistui/hintform.h"
#include "mainwindow/guidewiring.h"
#include "mainwindow/helpdisplay.h"
#include "mainwindow/startup.h"
#include "platform/errorchain.h"

#include <QCursor>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QPlainTextEdit>

namespace t4 {

namespace {

// A single line becomes ordinary button text, several lines go through setCaptionLines. The parent
// owns the button, so callers may drop the pointer once the signals are connected.
TMakatiButton* makati(QWidget* parent, const char* name, const QStringList& lines, int x, int y, int w, int h) {
    auto* b = new TMakatiButton(parent);
    b->setObjectName(QLatin1String(name));
    if (lines.size() == 1) b->setText(lines.first());
    else b->setCaptionLines(lines);
    b->setGeometry(x, y, w, h);
    return b;
}

// The position is relative to the parent, and widgets placed in the box count from the box's own
// corner, its title included.
QGroupBox* box(QWidget* parent, const QString& title, int x, int y, int w, int h) {
    auto* g = new QGroupBox(title, parent);
    g->setGeometry(x, y, w, h);
    return g;
}

// An arrow picture between two steps, scaled to its place.
QLabel* arrow(QWidget* parent, const QString& name, int x, int y, int w, int h) {
    auto* a = new QLabel(parent);
    a->setObjectName(name);
    a->setScaledContents(true);
    a->setGeometry(x, y, w, h);
    return a;
}

// The index name closes one line and the next begins with .XML, so it is passed without an
// extension: INDEX_C reads as INDEX_C.XML across the break. The text is the same for both kinds of
// work.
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

// Builds either delivery panel from one layout. The flag chooses the object names, the data
// buttons and the members that are filled: the c names for construction, the g names for design
// work. Pictures and memo text are not set here but each time the panel is shown.
QWidget* TmainForm::buildDeliveryPanel(bool design) {
    auto* p = new QWidget(this);
    p->setObjectName(design ? QStringLiteral("gPanel") : QStringLiteral("cPanel"));
    p->setFixedSize(760, 560);
    p->setAutoFillBackground(true);

    auto* g1 = box(p, QStringLiteral("成果元帳"), 10, 8, 740, 70);
    // The three ledger buttons have their own object names on each panel but run the same
    // commands, which work on the one open ledger.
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
    // The data buttons stand in a grid: columns 152 apart with buttons 145 wide leave 7 pixels
    // between them, rows 64 apart with buttons 56 high leave 8.
    if (!design) {
        // This caption and that of cbtnf are only starting values; cpanel_show sets them again
        // from the work type.
        cbtn1 = makati(g3, "cbtn1", {QStringLiteral("INDEX_C.XML"), data}, 10, 24, 145, 56);
        cbtn2 = makati(g3, "cbtn2", {QStringLiteral("DRAWINGS.XML"), data}, 162, 24, 145, 56);
        cbtn3 = makati(g3, "cbtn3", {QStringLiteral("MEET.XML"), data}, 314, 24, 145, 56);
        cbtn4 = makati(g3, "cbtn4", {QStringLiteral("PLAN.XML"), data}, 10, 88, 145, 56);
        cbtn5 = makati(g3, "cbtn5", {QStringLiteral("DRAWINGF.XML"), data}, 162, 88, 145, 56);
        cbtn6 = makati(g3, "cbtn6", {QStringLiteral("PHOTO.XML"), data}, 314, 88, 145, 56);
        cbtn7 = makati(g3, "cbtn7", {QStringLiteral("OTHRS.XML"), data}, 10, 152, 145, 56);
        cbtnf = makati(g3, "cbtnf", {QStringLiteral("FACILITY.XML"), data}, 162, 152, 145, 56);
        // This button has no member and no click handler; it fills the last place of the grid and
        // stays disabled.
        auto* boring = makati(g3, "MakatiButton3", {QStringLiteral("BORING.XML"), data}, 314, 152, 145, 56);
        boring->setEnabled(false);
        cbtn8 = makati(g3, "cbtn8", {QStringLiteral("電子成果"), QStringLiteral("作成")}, 50, 240, 108, 80);
        cbtn10 = makati(g3, "cbtn10",
                        {QStringLiteral("ﾁｪｯｸｼｽﾃﾑ"), QStringLiteral("による"), QStringLiteral("チェック"), QStringLiteral("実行")},
                        202, 240, 108, 80);
        cbtn9 = makati(g3, "cbtn9",
                       {QStringLiteral("電子成果"), QStringLiteral("閲覧"), QStringLiteral("検索"), QStringLiteral("印刷")},
                       354, 240, 108, 80);
        connect(cbtn1, &QPushButton::clicked, this, [this] { indexButtonClick(false); });
        // Each button is paired with its document number. That is the number in its name except
        // for cbtnf, which has 10, the same as its slot in cbtntable.
        const std::pair<TMakatiButton*, int> docs[] = {{cbtn2, 2}, {cbtn3, 3}, {cbtn4, 4}, {cbtn5, 5}, {cbtn7, 7}, {cbtnf, 10}};
        // The number is copied into each handler, because the loop variables and the array are
        // gone by the time a button is clicked.
        for (auto [b, n] : docs)
            connect(b, &QPushButton::clicked, this, [this, n = n] { documentButtonClick(n, false); });
        // Does more than the design panel's photo button: after the shared cbtn6Click_entity it
        // also calls two methods of the album form. The form is tested only after that call, since
        // it need not exist before the photo screen has been opened.
        connect(cbtn6, &QPushButton::clicked, this, [this] {
            plat::guarded(10842, [this] {
                guide::zclose_guide_on_enter(1001);
                photobtn_tenmetutimerc->stop();
                cbtn6Click_entity();
                if (syasintyouForm) {
                    syasintyouForm->disableModoru();
                    syasintyouForm->start_itisyuusei();
                }
            });
        });
        connect(cbtn8, &QPushButton::clicked, this, [this] {
            createDelivery(false);
        });
        connect(cbtn9, &QPushButton::clicked, this, [this] { viewerButtonClick(false); });
        connect(cbtn10, &QPushButton::clicked, this, [this] { checkButtonClick(false); });
        // The slot is the button number, with slot 0 left empty so that numbering starts at 1.
        // Slot 10 holds cbtnf, not cbtn10; the check button is not in the table. The delivery
        // creation reads entry states from the button colours by these numbers, so the order must
        // not change.
        cbtntable = {nullptr, cbtn1, cbtn2, cbtn3, cbtn4, cbtn5, cbtn6, cbtn7, cbtn8, cbtn9, cbtnf};
    } else {
        gbtn1 = makati(g3, "gbtn1", {QStringLiteral("INDEX_D.XML"), data}, 10, 24, 145, 56);
        gbtn2 = makati(g3, "gbtn2", {QStringLiteral("REPORT.XML"), data}, 162, 24, 145, 56);
        gbtn3 = makati(g3, "gbtn3", {QStringLiteral("DRAWING.XML"), data}, 314, 24, 145, 56);
        gbtn4 = makati(g3, "gbtn4", {QStringLiteral("PHOTO.XML"), data}, 10, 88, 145, 56);
        gbtn5 = makati(g3, "gbtn5", {QStringLiteral("SUEVEY関係"), QStringLiteral("(ｿﾌﾄ未作成)")}, 162, 88, 145, 56);
        gbtn6 = makati(g3, "gbtn6", {QStringLiteral("BORING関係"), QStringLiteral("(ｿﾌﾄ未作成)")}, 314, 88, 145, 56);
        gbtn7 = makati(g3, "gbtn7", {QStringLiteral("電子成果"), QStringLiteral("作成")}, 50, 240, 108, 80);
        gbtn9 = makati(g3, "gbtn9",
                       {QStringLiteral("ﾁｪｯｸｼｽﾃﾑ"), QStringLiteral("による"), QStringLiteral("チェック"), QStringLiteral("実行")},
                       202, 240, 108, 80);
        gbtn8 = makati(g3, "gbtn8",
                       {QStringLiteral("電子成果"), QStringLiteral("閲覧"), QStringLiteral("検索"), QStringLiteral("印刷")},
                       354, 240, 108, 80);
        connect(gbtn1, &QPushButton::clicked, this, [this] { indexButtonClick(true); });
        // The flag is needed because the numbers overlap between the panels: document 3 is
        // DRAWING.XML here but MEET.XML on the construction panel.
        connect(gbtn2, &QPushButton::clicked, this, [this] { documentButtonClick(2, true); });
        connect(gbtn3, &QPushButton::clicked, this, [this] { documentButtonClick(3, true); });
        // Uses the same cbtn6Click_entity as the construction panel, but closes its own guide and
        // stops its own timer first.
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
        // Slots again equal button numbers, but the steps lie one lower than on the construction
        // panel: creating is 7 and viewing 8, against 8 and 9 there. The check button gbtn9 is
        // left out.
        gbtntable = {nullptr, gbtn1, gbtn2, gbtn3, gbtn4, gbtn5, gbtn6, gbtn7, gbtn8};
    }

    // The arrows lead from the data buttons to creating, checking and viewing the delivery.
    auto& arrows = design ? Imageg : Imagec;
    const QString prefix = design ? QStringLiteral("Imageg") : QStringLiteral("Imagec");
    // Each arrow ends 4 pixels before its button: at x 10, 162 and 314 with a width of 36 they
    // reach 46, 198 and 350, and the buttons begin at 50, 202 and 354. Their y of 271 puts them at
    // half the height of the 80 pixel buttons. The labels stay empty until loadArrows gives them a
    // picture.
    for (int i = 0; i < 3; ++i) arrows[i] = arrow(g3, prefix + QString::number(i + 1), 10 + 152 * i, 271, 36, 19);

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
    // The menus are looked up at the click, not here, so they may be built after the panels but
    // must exist before a button can be pressed. popup returns at once and does not wait for a
    // choice.
    connect(guide, &QPushButton::clicked, this, [this] { guidePopupMenu->popup(QCursor::pos()); });
    connect(hojyo, &QPushButton::clicked, this, [this] { hojyoPopupMenu->popup(QCursor::pos()); });
    connect(zenpan, &QPushButton::clicked, this, [this] { helpPopupMenu->popup(QCursor::pos()); });
    return p;
}

// Builds the low button strip of the photo screen. Unlike the delivery panels it does not fill the
// window: spanel_show puts it at the bottom edge, and the rest is left to the album windows.
QWidget* TmainForm::buildPhotoPanel() {
    auto* p = new QWidget(this);
    p->setObjectName(QStringLiteral("sPanel"));
    p->setFixedSize(1010, 90);
    p->setAutoFillBackground(true);
    auto* g1 = box(p, QStringLiteral("成果元帳"), 4, 2, 190, 84);
    auto* restart = makati(g1, "photorestartbtn", {QStringLiteral("再"), QStringLiteral("ｽﾀｰﾄ")}, 6, 20, 56, 56);
    auto* over = makati(g1, "photouwagakibtn", {QStringLiteral("上書き"), QStringLiteral("保　存")}, 66, 20, 60, 56);
    auto* save = makati(g1, "photosavebtn", {QStringLiteral("保存")}, 130, 20, 54, 56);
    // The photo panel's ledger buttons close the phrase panel first.
    const auto closingPhrasePanel = [this](void (TmainForm::*command)()) {
        return [this, command] {
            if (syasintyouForm) syasintyouForm->gokupanel_visible_false(true);
            (this->*command)();
        };
    };
    connect(restart, &QPushButton::clicked, this, closingPhrasePanel(&TmainForm::restartbtnCClick));
    connect(over, &QPushButton::clicked, this, closingPhrasePanel(&TmainForm::mototyouuwagakiBtnCClick));
    connect(save, &QPushButton::clicked, this, closingPhrasePanel(&TmainForm::mototyousavebtnCClick));
    // The main steps, led by arrows: the photo list, then the data input, then back.
    auto* g2 = box(p, QStringLiteral("主要操作手順"), 198, 2, 80, 84);
    photobtn1 = makati(g2, "photobtn1", {QStringLiteral("写真一覧"), QStringLiteral("表示")}, 6, 20, 68, 56);
    // This arrow lies on the strip itself, in the gap between two boxes: the first ends at x 278,
    // the next begins at 312, and the arrow covers 281 to 309. The second one lies inside the
    // input box, between photobtn7 and photobtn12.
    Images[0] = arrow(p, QStringLiteral("Images1"), 281, 43, 28, 15);
    auto* g3 = box(p, QStringLiteral("データ入力"), 312, 2, 256, 84);
    photobtn3 = makati(g3, "photobtn3", {QStringLiteral("通常入力")}, 6, 20, 66, 56);
    photobtn7 = makati(g3, "photobtn7", {QStringLiteral("参考図関係"), QStringLiteral("ﾃﾞｰﾀ入力")}, 76, 20, 74, 56);
    Images[1] = arrow(g3, QStringLiteral("Images2"), 153, 42, 24, 13);
    photobtn12 = makati(g3, "photobtn12", {QStringLiteral("メイン画面"), QStringLiteral("に戻る")}, 180, 20, 70, 56);
    // Has no visible place on the strip, yet must exist because slot 2 of photobtntable points to
    // it. The explicit hide matters: showing a parent in Qt also shows its children, except those
    // hidden by themselves.
    photobtn2 = makati(g3, "photobtn2", {QStringLiteral("ツリー"), QStringLiteral("編集")}, 0, 0, 1, 1);
    photobtn2->hide();
    auto* g4 = box(p, QStringLiteral("補助機能"), 572, 2, 434, 84);
    auto* master = makati(g4, "MakatiButton2", {QStringLiteral("語句"), QStringLiteral("ﾏｽﾀｰ")}, 4, 20, 48, 56);
    photobtn8 = makati(g4, "photobtn8", {QStringLiteral("並替"), QStringLiteral("１")}, 54, 20, 44, 56);
    photobtn9 = makati(g4, "photobtn9", {QStringLiteral("並替"), QStringLiteral("２")}, 100, 20, 44, 56);
    photobtn10 = makati(g4, "photobtn10", {QStringLiteral("印刷")}, 146, 20, 44, 56);
    photobtn11 = makati(g4, "photobtn11", {QStringLiteral("工事写真"), QStringLiteral("帳作成")}, 192, 20, 60, 56);
    auto* kankyou = makati(g4, "skankyoubtn", {QStringLiteral("環境"), QStringLiteral("設定")}, 254, 20, 44, 56);
    auto* hojyo = makati(g4, "photohojyobtn", {QStringLiteral("補助")}, 300, 20, 40, 56);
    auto* guide = makati(g4, "photoguidebtn", {QStringLiteral("ｵﾍﾟﾚｰ"), QStringLiteral("ｼｮﾝｶﾞｲﾄﾞ")}, 342, 20, 44, 56);
    // Two half-height buttons share one place: 27 pixels from y 20 and 27 from y 49, with 2
    // between them, end at 76 like the full buttons of 56.
    auto* help = makati(g4, "helpPanels", {QStringLiteral("ヘルプ")}, 388, 20, 40, 27);
    auto* zenpan = makati(g4, "MakatiButton1", {QStringLiteral("全般的"), QStringLiteral("ヘルプ")}, 388, 49, 40, 27);

    connect(photobtn1, &QPushButton::clicked, this, [this] { photobtn1Click(); });
    // The handlers with MouseDown in their names expect a mouse button. QPushButton sends clicked
    // for the left one only, so that is passed as a constant.
    connect(photobtn3, &QPushButton::clicked, this, [this] { photobtn3MouseDown(Qt::LeftButton); });
    connect(photobtn7, &QPushButton::clicked, this, [this] { photobtn7MouseDown(Qt::LeftButton); });
    connect(photobtn8, &QPushButton::clicked, this, [this] { photobtn8MouseDown(Qt::LeftButton); });
    connect(photobtn9, &QPushButton::clicked, this, [this] { photobtn9MouseDown(Qt::LeftButton); });
    // The filter lets the window see the raw mouse events of these four buttons, a right press
    // among them, which clicked does not report.
    for (TMakatiButton* b : {photobtn3, photobtn7, photobtn8, photobtn9}) b->installEventFilter(this);
    // album_export is a hook that may be unset; the click then does nothing.
    connect(photobtn11, &QPushButton::clicked, this, [this] {
        if (album_export) album_export(*this);
    });
    connect(photobtn12, &QPushButton::clicked, this, [this] { photobtn12Click(); });
    connect(photobtn10, &QPushButton::clicked, this, [this] {
        plat::guarded(10915, [this] {
            if (syasintyouForm) syasintyouForm->gokupanel_visible_false(true);
            // The local button called guide does not get in the way here: a name before :: is
            // looked up only among namespaces, types and templates.
            guide::zclose_guide_on_enter(26);
            dialogs.information(QStringLiteral("ここでは印刷できませんが、本ソフトでは次に表示されるヘルプに記載の\r３つの方法で工事写真帳を印刷することができます。"));
            open_help(28);
        });
    });
    // Connected to pressed, so it runs when the button goes down and does not wait for the release
    // as the others do.
    connect(master, &QPushButton::pressed, this, [this] { showPhraseMaster(); });
    // Copied into each handler below, as this local is gone when they run; it carries the window
    // pointer with it, so a handler that needs nothing else captures only this.
    const auto closePhrasePanel = [this] {
        if (syasintyouForm) syasintyouForm->gokupanel_visible_false(true);
    };
    connect(kankyou, &QPushButton::clicked, this, [this, closePhrasePanel] {
        closePhrasePanel();
        kankyoubtnClick();
    });
    connect(hojyo, &QPushButton::clicked, this, [this, closePhrasePanel] {
        closePhrasePanel();
        hojyoPopupMenu->popup(QCursor::pos());
    });
    connect(guide, &QPushButton::clicked, this, [this, closePhrasePanel] {
        closePhrasePanel();
        guidePopupMenu->popup(QCursor::pos());
    });
    connect(help, &QPushButton::clicked, this, [closePhrasePanel] {
        closePhrasePanel();
        open_help(11);
    });
    connect(zenpan, &QPushButton::clicked, this, [this] { helpPopupMenu->popup(QCursor::pos()); });
    // The slot is the button number here too. Slots 0 and 4 to 6 are empty, so a loop over the
    // table must test for null; photobtn11 and photobtn12 are not in it.
    photobtntable = {nullptr, photobtn1, photobtn2, photobtn3, nullptr, nullptr, nullptr, photobtn7, photobtn8, photobtn9, photobtn10};
    return p;
}

// The panels are built when one is first shown. cPanel stands for the whole set, as buildPanels
// makes the three panels and the MDI area together.
void TmainForm::ensure_panels() {
    if (!cPanel) buildPanels();
}

// Needs the central widget to be in place. The panels are created under the window and then moved
// into that widget, which owns them from then on.
void TmainForm::buildPanels() {
    QWidget* central = centralWidget();
    cPanel = buildDeliveryPanel(false);
    gPanel = buildDeliveryPanel(true);
    sPanel = buildPhotoPanel();
    mdiArea = new QMdiArea(central);
    mdiArea->setObjectName(QStringLiteral("mdiArea"));
    // Without scroll bars an album window reaching past the edge does not shrink the visible area.
    mdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mdiArea->hide();
    // The memos are filled when their panel is shown (cpanel_show, gpanel_show).
    for (QWidget* p : {cPanel, gPanel, sPanel}) {
        // Each panel starts hidden, so the window opens without a mode until one of the show
        // methods picks it.
        p->setParent(central);
        p->hide();
    }
}

// Builds the three menus opened by the buttons at the foot of the delivery panels and on the photo
// strip. One set serves all the panels, so an entry added here appears in each of them.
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
    // Topic i opens course 2 + i: the first, on the folder structure, is course 2 and the fifth,
    // on the viewer, course 6. The bound must follow the length of topics, and a new topic needs
    // its course in that order.
    for (int i = 0; i < 5; ++i) {
        qa->addAction(topics[i], this, [i] {
            // An open guide is closed before the shared guide state is changed. The last call has
            // the same arguments for every topic, so the state set before it is the only thing
            // that tells the topics apart.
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
    // Changes no setting itself: it explains which buttons to right-click and then opens the help
    // page on it.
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

// Shows the construction panel, used for odd work types. The panels must exist before the other
// two are hidden, and captions and memo are renewed each time because another ledger may have
// another work type.
void TmainForm::cpanel_show() {
    plat::guarded(10840, [&] {
        ensure_panels();
        back_in_sight();
        gPanel->hide();
        sPanel->hide();
        mdiArea->hide();
        hide_syasi_kakei_files();
        cPanel->move(0, 0);
        cPanel->show();
        // The window takes the panel's size of 760 by 560 and can no longer be resized by the
        // user. It is centred afterwards, since the position depends on the new size.
        setFixedSize(cPanel->size());
        centre_on_screen();
        // Work type 3 gives INDEX_EC.XML and a usable FACILITY.XML button; with type 1 the index
        // is INDEX_C.XML and that button is disabled and hidden.
        const bool ec = work.st().worktype == 3;
        cbtnf->setCaptionLines(ec ? QStringList{QStringLiteral("FACILITY.XML"), QStringLiteral("関係ﾃﾞｰﾀ入力")}
                                  : QStringList{QStringLiteral("（予備）")});
        cbtnf->setEnabled(ec);
        cbtnf->setVisible(ec);
        cbtn1->setCaptionLines({ec ? QStringLiteral("INDEX_EC.XML") : QStringLiteral("INDEX_C.XML"),
                                QStringLiteral("関係ﾃﾞｰﾀ入力")});
        cMemo->setPlainText(memoLines(false, ec ? QStringLiteral("INDEX_EC") : QStringLiteral("INDEX_C")).join(u'\n'));
        // With the flag off, showWorkPanel comes back to a delivery panel and the save commands
        // skip the check of the tree's folder names.
        work.st().photomodeflag = false;
        setcbtn(0);
        if (hintWindow) hintWindow->release();
        loadArrows(Imagec);
    });
}

// The design-work counterpart of cpanel_show, in the same order of steps. It has no button that
// depends on the work type; only the index name changes.
void TmainForm::gpanel_show() {
    plat::guarded(10839, [&] {
        ensure_panels();
        back_in_sight();
        cPanel->hide();
        sPanel->hide();
        mdiArea->hide();
        hide_syasi_kakei_files();
        gPanel->move(0, 0);
        gPanel->show();
        setFixedSize(gPanel->size());
        centre_on_screen();
        // Work type 2 gives INDEX_ED.XML; the other types shown here give INDEX_D.XML.
        const bool ed = work.st().worktype == 2;
        gbtn1->setCaptionLines({ed ? QStringLiteral("INDEX_ED.XML") : QStringLiteral("INDEX_D.XML"),
                                QStringLiteral("関係ﾃﾞｰﾀ入力")});
        gMemo->setPlainText(memoLines(true, ed ? QStringLiteral("INDEX_ED") : QStringLiteral("INDEX_D")).join(u'\n'));
        work.st().photomodeflag = false;
        setgbtn(0);
        if (hintWindow) hintWindow->release();
        loadArrows(Imageg);
    });
}

// Shows the photo strip. The flag set here outlasts the call and is saved as part of the work
// state, which is how an opened ledger can come back to this screen.
void TmainForm::spanel_show() {
    plat::guarded(10841, [&] {
        ensure_panels();
        back_in_sight();
        cPanel->hide();
        gPanel->hide();
        // Must come before the strip is placed, because its y is taken from the window height: a
        // window 1000 high puts the 90 pixel strip at y 910.
        change_to_maxsize();
        sPanel->move(0, height() - sPanel->height());
        sPanel->show();
        work.st().photomodeflag = true;
        loadArrows(Images);
        // Comes last, when the window size and the place of the strip are settled.
        layoutPhotoArea();
    });
}

// Takes the arrows of whichever panel is being shown and reads the picture from disk on each call.
// An empty pixmap is set as well, so a missing file clears an arrow that had a picture.
void TmainForm::loadArrows(std::span<QLabel* const> arrows) {
    QImage picture(exefolder + QStringLiteral("/BMPS/yokoyajisusi167-89aqua.bmp"));
    // A picture that is not there leaves the arrows empty: they only decorate the steps.
    QPixmap shown;
    if (!picture.isNull()) {
        // The loop below treats each pixel as one 32-bit QRgb and writes an alpha value; this
        // format guarantees both, whatever the depth of the file.
        picture = picture.convertToFormat(QImage::Format_ARGB32);
        // The bottom left pixel defines the background. Only pixels of exactly that colour become
        // transparent, so the corner of a replaced picture must be background.
        const QRgb clear = picture.pixel(0, picture.height() - 1);
        for (int y = 0; y < picture.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
            for (int x = 0; x < picture.width(); ++x)
                if (line[x] == clear) line[x] = qRgba(0, 0, 0, 0);
        }
        shown = QPixmap::fromImage(picture);
    }
    for (QLabel* a : arrows)
        if (a) a->setPixmap(shown);
}

// Returns to the panel that fits the work state: photo mode goes first, then an odd work type such
// as 1 or 3 gives the construction panel and an even one such as 2 the design panel.
void TmainForm::showWorkPanel() {
    if (work.st().photomodeflag) {
        spanel_show();
        return;
    }
    // The photo screen's fields are gone: the hint window beside them with them.
    if (hintWindow) hintWindow->close_hint_window();
    if (work.st().worktype % 2 != 0) cpanel_show();
    else gpanel_show();
}

// A ledger saved in photo mode opens with the photo screens laid out as they were saved.
void TmainForm::showOpenedLedger() {
    if (!work.st().photomodeflag) {
        showWorkPanel();
        return;
    }
    // The panels and the photo area must be up before the saved style is applied to them.
    spanel_show();
    // The saved index comes from the file, so it is used only when it lies within the present
    // tree; otherwise the selection stays as it is.
    AlbumTree& tree = work.st().tree;
    if (treeForm && tree.savedselectedindex >= 0 && tree.savedselectedindex < tree.count())
        tree.selected = tree.nodeAt(tree.savedselectedindex);
    // The button number is one above the screen style: style 1, which the save commands refuse,
    // gives 2, the slot of photobtn2.
    setphotobtn(work.st().gamenstyleno + 1);
    // The screens follow the work from its first page once laid out.
    work.st().photos.currentsyasinpage = 1;
    // No mouse is involved here; the left button is passed so that the style is put up as by an
    // ordinary click.
    change_gamenstyle(work.st().gamenstyleno, Qt::LeftButton, true);
}

}  // namespace t4
