/*
 * Builds the grid and snap dialog and the editor options dialog, and creates the property dialog
 * that belongs to an element kind. Both settings dialogs collect their fields into a form of
 * mostly raw text and leave the judging to a function of the editor, which stores the values or
 * refuses them, at times by an exception whose text is shown. The grid dialog is closed first and
 * opened again by its caller after a refusal, while the options dialog checks inside its OK
 * handler and stays open.
 */
#include "elementdialogs/settingsdialogs.h"

#include "elementdialogs/colorpalette.h"
#include "elementdialogs/dialogs.h"
#include "elementdialogs/formparts.h"
#include "common/oneatatime.h"
#include "pageengine/message.h"
#include "platform/delphi.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace edlg {

namespace dl = plat::delphi;

namespace {
// The call has to be qualified: inside this function a plain fmt would find only the one-argument
// version being defined.
QString fmt(double v) { return edlg::fmt("%6.1f", v); }
}  // namespace

// ---------------------------------------------------------------- grid and snap

TgridsnapDlg::TgridsnapDlg(const DialogHost& host, QWidget* parent) : QDialog(parent), host_(host) {
    setWindowTitle(QStringLiteral("グリット・スナップ特性設定"));
    setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* v = new QVBoxLayout(this);
    auto* gridBox = new QGroupBox(QStringLiteral("グリッド"), this);
    auto* gv = new QVBoxLayout(gridBox);
    auto* rbRow = new QHBoxLayout;
    gridrb0 = new QRadioButton(QStringLiteral("グリッドを表示する"), gridBox);
    gridrb1 = new QRadioButton(QStringLiteral("グリッドを表示しない"), gridBox);
    rbRow->addWidget(gridrb0);
    rbRow->addWidget(gridrb1);
    gv->addLayout(rbRow);
    // Base point and pitch share this one panel, so setGrid can show or hide both with a single
    // call.
    gridPanel = new QWidget(gridBox);
    auto* pg = new QHBoxLayout(gridPanel);
    pg->setContentsMargins(0, 0, 0, 0);
    auto* base = new QGroupBox(QStringLiteral("基準点"), gridPanel);
    auto* bg = new QGridLayout(base);
    bg->addWidget(new QLabel(QStringLiteral("用紙左上隅からを原点とした\n座標値をここで指定します。")), 0, 0, 1, 2);
    kijuntenxedit = numEdit(base, "kijuntenxedit");
    kijuntenyedit = numEdit(base, "kijuntenyedit");
    row(bg, 1, QStringLiteral("横方向(mm)"), kijuntenxedit);
    row(bg, 2, QStringLiteral("縦方向(mm)"), kijuntenyedit);
    auto* pitch = new QGroupBox(QStringLiteral("ピッチ"), gridPanel);
    auto* ptg = new QGridLayout(pitch);
    pitchxEdit = numEdit(pitch, "pitchxEdit");
    pitchyEdit = numEdit(pitch, "pitchyEdit");
    row(ptg, 0, QStringLiteral("横方向(mm)"), pitchxEdit);
    row(ptg, 1, QStringLiteral("縦方向(mm)"), pitchyEdit);
    colorPanel = new ColorPanel(pitch);
    row(ptg, 2, QStringLiteral("色"), colorPanel);
    pg->addWidget(base);
    pg->addWidget(pitch);
    gv->addWidget(gridPanel);
    v->addWidget(gridBox);

    auto* snapRow = new QHBoxLayout;
    auto* snap = new QGroupBox(QStringLiteral("スナップ"), this);
    auto* sv = new QVBoxLayout(snap);
    cb1 = new QCheckBox(QStringLiteral("２直線の交点"), snap);
    cb2 = new QCheckBox(QStringLiteral("直線の端点"), snap);
    cb3 = new QCheckBox(QStringLiteral("直線上の点"), snap);
    cb4 = new QCheckBox(QStringLiteral("左記で定義したグリッド線の交点"), snap);
    for (QCheckBox* c : {cb1, cb2, cb3, cb4}) sv->addWidget(c);
    snapRow->addWidget(snap);
    // A group title has one line: the two-line caption is a label inside the group.
    hanareGroupBox = new QGroupBox(this);
    auto* hg = new QGridLayout(hanareGroupBox);
    hg->addWidget(new QLabel(QStringLiteral("一行文字右上隅のグリッド交点からの\n離れ")), 0, 0, 1, 2);
    hanarexEdit = numEdit(hanareGroupBox, "hanarexEdit");
    hanareyEdit = numEdit(hanareGroupBox, "hanareyEdit");
    row(hg, 1, QStringLiteral("横方向(mm)"), hanarexEdit);
    row(hg, 2, QStringLiteral("縦方向(mm)"), hanareyEdit);
    snapRow->addWidget(hanareGroupBox);
    v->addLayout(snapRow);

    kijuntenhenkouButton = new QPushButton(QStringLiteral("画面上でクリックすることにより基準点変更"), this);
    hyoujunkaButton = new QPushButton(QStringLiteral("標準状態に戻す"), this);
    auto* extra = new QHBoxLayout;
    extra->addWidget(kijuntenhenkouButton);
    extra->addWidget(hyoujunkaButton);
    v->addLayout(extra);
    auto* buttons = new QHBoxLayout;
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    CancelBtn = new QPushButton(QStringLiteral("キャンセル"), this);
    auto* help = new QPushButton(QStringLiteral("ヘルプ"), this);
    buttons->addStretch(1);
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    buttons->addWidget(help);
    v->addLayout(buttons);
    // A QPushButton in a dialog is auto-default from the start and would take Enter while it has
    // the focus. With that off, Enter stays with OK.
    for (QPushButton* b : {kijuntenhenkouButton, hyoujunkaButton, CancelBtn, help}) b->setAutoDefault(false);
    OKBtn->setDefault(true);

    // The numbers given to done() are read by open_gridsnap_dialog: 1 stores the form, 4 stores it
    // and tells the caller that the base point is to be clicked on the page, and anything else
    // counts as cancelled.
    connect(OKBtn, &QPushButton::clicked, this, [this] { done(1); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { done(2); });
    connect(kijuntenhenkouButton, &QPushButton::clicked, this, [this] { done(4); });
    connect(help, &QPushButton::clicked, this, [this] {
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        // QRect::right() is the last pixel inside the rectangle, hence the + 1. On an available
        // area of 1920×1040 at the origin, the help window is placed at x = 1470 and y = 195,
        // flush right and centred in height.
        open_dialog_help(host_, this, 1071, QRect(screen.right() + 1 - 450, screen.top() + (screen.height() - 650) / 2, 450, 650));
    });
    // The handlers use clicked, which setChecked does not emit, so they can set each other's
    // buttons without setting off a chain of calls. Snapping to grid crossings needs a grid, so
    // choosing a grid state here also sets cb4 and its offset group.
    connect(gridrb0, &QRadioButton::clicked, this, [this] {
        setGrid(true);
        cb4->setChecked(true);
        hanareGroupBox->show();
    });
    connect(gridrb1, &QRadioButton::clicked, this, [this] {
        setGrid(false);
        cb4->setChecked(false);
        hanareGroupBox->hide();
    });
    connect(cb4, &QCheckBox::clicked, this, [this](bool on) {
        hanareGroupBox->setVisible(on);
        // The dependence runs one way: ticking this snap brings the grid back, but clearing it
        // leaves the grid as it was.
        if (on) setGrid(true);
    });
    connect(colorPanel, &ColorPanel::clicked, this,
            [this] { TcolorDlg::open(host_, this, 23, [this](int c) { colorPanel->setColour(c); }); });
    // Only the fields change here; the settings are stored when the dialog is left with a result
    // that open_gridsnap_dialog accepts. The colour is not among the values put back.
    connect(hyoujunkaButton, &QPushButton::clicked, this, [this] {
        kijuntenxedit->setText(fmt(0));
        kijuntenyedit->setText(fmt(0));
        pitchxEdit->setText(fmt(10));
        pitchyEdit->setText(fmt(10));
        hanarexEdit->setText(fmt(1));
        hanareyEdit->setText(fmt(1));
        setGrid(false);
        cb1->setChecked(true);
        cb2->setChecked(true);
        cb3->setChecked(true);
        cb4->setChecked(false);
        hanareGroupBox->hide();
    });
}

// Sets everything that depends on the grid being shown except cb4 and the offset group, which
// callers must set themselves. The button for clicking a new base point is usable only with the
// grid on.
void TgridsnapDlg::setGrid(bool on) {
    gridrb0->setChecked(on);
    gridrb1->setChecked(!on);
    gridPanel->setVisible(on);
    kijuntenhenkouButton->setEnabled(on);
}

void TgridsnapDlg::fillFrom(const ed::GridSnapSettings& g) {
    kijuntenxedit->setText(fmt(g.gridkijuntenx));
    kijuntenyedit->setText(fmt(g.gridkijunteny));
    pitchxEdit->setText(fmt(g.gridpitchx));
    pitchyEdit->setText(fmt(g.gridpitchy));
    hanarexEdit->setText(fmt(g.hanarex));
    hanareyEdit->setText(fmt(g.hanarey));
    colorPanel->setColour(g.gridcolor);
    setGrid(g.flaggrid);
    cb1->setChecked(g.snapOn(1));
    cb2->setChecked(g.snapOn(2));
    cb3->setChecked(g.snapOn(3));
    cb4->setChecked(g.snapOn(4));
    // This follows cb4 and not the grid, because stored settings may have the grid on with the
    // fourth snap off.
    hanareGroupBox->setVisible(cb4->isChecked());
}

// Numbers are passed on as typed; nothing is parsed here, so a bad entry comes to light only in
// check_data_and_store. The snap boxes are indexed from 1, as in snapOn.
ed::GridSnapForm TgridsnapDlg::form() const {
    ed::GridSnapForm f;
    f.gridOn = gridrb0->isChecked();
    f.kijuntenx = kijuntenxedit->text();
    f.kijunteny = kijuntenyedit->text();
    f.pitchx = pitchxEdit->text();
    f.pitchy = pitchyEdit->text();
    f.hanarex = hanarexEdit->text();
    f.hanarey = hanareyEdit->text();
    f.cb[1] = cb1->isChecked();
    f.cb[2] = cb2->isChecked();
    f.cb[3] = cb3->isChecked();
    f.cb[4] = cb4->isChecked();
    // A negative colour from the panel is stored as 0.
    f.color = std::max(colorPanel->colour(), 0);
    return f;
}

int open_gridsnap_dialog(double paperw, double paperh, const DialogHost& host, QWidget* parent) {
    const t4::OneAtATime one(t4::dialog_kind<TgridsnapDlg>());
    if (one.another()) pe::showMessage(QStringLiteral("error #42222"));
    TgridsnapDlg dlg(host, parent);
    dlg.fillFrom(ed::gridsnap());
    // The same dialog object is run again after a refusal, so what the user typed is still there
    // to correct. The loop ends only with a cancel or with values that were accepted.
    for (;;) {
        const int r = dlg.exec();
        // Esc and the close box give QDialog's own result 0, which is turned into 2 so that
        // callers see a single value for cancelling.
        if (r != 1 && r != 4) return 2;
        try {
            // A false result reopens the dialog without a message from here; an exception has its
            // text shown first.
            if (ed::check_data_and_store(dlg.form(), paperw, paperh)) return r;
        } catch (const std::exception& e) {
            pe::showMessage(QString::fromUtf8(e.what()));
        }
    }
}

// ---------------------------------------------------------------- editor options

TkankyouDlg::TkankyouDlg(ed::EditorOptions& options, QWidget* parent) : QDialog(parent), options_(options) {
    // The fields are filled from the options here in the constructor, and OK writes back through
    // options_. The options therefore have to live as long as the dialog.
    setWindowTitle(QStringLiteral("環境設定"));
    auto* v = new QVBoxLayout(this);
    auto* tabs = new QTabWidget(this);
    auto* page = new QWidget(tabs);
    tabs->addTab(page, QStringLiteral("　１ページ　"));
    for (int i = 0; i < 3; ++i) tabs->addTab(new QWidget(tabs), QStringLiteral("予備"));
    auto* pv = new QVBoxLayout(page);
    auto* zoom = new QGroupBox(QStringLiteral("拡大表示関係パラメーター"), page);
    auto* zg = new QGridLayout(zoom);
    kakudairitu_maxEdit = numEdit(zoom, "kakudairitu_maxEdit");
    kakudairitu_doubleclickEdit = numEdit(zoom, "kakudairitu_doubleclickEdit");
    row(zg, 0, QStringLiteral("最大拡大率（%）"), kakudairitu_maxEdit);
    zg->addWidget(new QLabel(QStringLiteral("（500～5000の間の値を入力）")), 0, 2);
    row(zg, 1, QStringLiteral("ダブルクリック一回当たりの拡大率（%）"), kakudairitu_doubleclickEdit);
    zg->addWidget(new QLabel(QStringLiteral("（200～1500の間の値を入力）")), 1, 2);
    pv->addWidget(zoom);
    printfontmeiRadioGroup = new RadioGroup(QStringLiteral("印刷時フォント名"),
                                            {QStringLiteral("標準"), QStringLiteral("ＭＳ 明朝"), QStringLiteral("ＭＳ ゴシック")}, page, 3);
    pv->addWidget(printfontmeiRadioGroup);
    auto* pix = new QGroupBox(QStringLiteral("画素数低減ファイルの画素数"), page);
    auto* ph = new QHBoxLayout(pix);
    gasosuuSpinEdit = new QSpinBox(pix);
    gasosuuSpinEdit->setRange(-9999, 99999);
    ph->addWidget(gasosuuSpinEdit);
    ph->addWidget(new QLabel(QStringLiteral("万画素")));
    ph->addStretch(1);
    pv->addWidget(pix);
    pv->addStretch(1);
    v->addWidget(tabs);
    auto* buttons = new QHBoxLayout;
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    CancelBtn = new QPushButton(QStringLiteral("キャンセル"), this);
    CancelBtn->setAutoDefault(false);
    OKBtn->setDefault(true);
    buttons->addStretch(1);
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    v->addLayout(buttons);

    kakudairitu_maxEdit->setText(dl::format(QStringLiteral("%5.0f"), {options.maxzoompercent}));
    kakudairitu_doubleclickEdit->setText(dl::format(QStringLiteral("%5.0f"), {options.dblclickzoompercent}));
    printfontmeiRadioGroup->setItemIndex(options.printfontindex);
    gasosuuSpinEdit->setValue(options.minpixelcount);
    tabs->setCurrentIndex(0);

    connect(CancelBtn, &QPushButton::clicked, this, [this] { done(2); });
    // done(1) is reached only after the values were accepted. A refusal or an exception returns
    // early, which leaves the dialog open with its entries.
    connect(OKBtn, &QPushButton::clicked, this, [this] {
        ed::OptionsForm f{kakudairitu_maxEdit->text(), kakudairitu_doubleclickEdit->text(),
                          std::max(printfontmeiRadioGroup->itemIndex(), 0), gasosuuSpinEdit->value()};
        bool restart = false;
        try {
            if (!ed::check_and_change_data(f, options_, restart)) return;
        } catch (const std::exception& e) {
            pe::showMessage(QString::fromUtf8(e.what()));
            return;
        }
        // By this point the new options have been taken; the flag only adds the notice that they
        // need a restart to take effect.
        if (restart)
            pe::showMessage(QStringLiteral("環境設定条件が変更されました。\rこれを有効にするために本ソフトを一旦終了してから再度起動してください。"));
        done(1);
    });
}

bool open_editor_options(ed::EditorOptions& options, QWidget* parent) {
    const t4::OneAtATime one(t4::dialog_kind<TkankyouDlg>());
    if (one.another()) pe::showMessage(QStringLiteral("error #291"));
    TkankyouDlg dlg(options, parent);
    // Cancel gives 2 and Esc gives 0, so both count as no change.
    return dlg.exec() == 1;
}

// ---------------------------------------------------------------- the dialog of a kind

ElementDialog* make_element_dialog(ElementKind kind, const DialogHost& host, QWidget* parent) {
    // Stays null for a value outside the enumeration, so the result is tested before it is used.
    ElementDialog* d = nullptr;
    switch (kind) {
    case ElementKind::line: d = new TlinetokuDlg(parent); break;
    case ElementKind::moji: d = new TmojitokuDlg(parent); break;
    case ElementKind::syamoji: d = new TsyamojitokuDlg(parent); break;
    case ElementKind::tagyoumoji: d = new TtagyoumojitokuForm(parent); break;
    // Rectangle and ellipse share one dialog class; the flag is true for the ellipse.
    case ElementKind::rectangle: d = new TboxtokuDlg(false, parent); break;
    case ElementKind::ellipse: d = new TboxtokuDlg(true, parent); break;
    case ElementKind::hyou: d = new ThyoutokuDlg(parent); break;
    case ElementKind::gazou: d = new TgazoutokuDlg(parent); break;
    }
    // The host is assigned after construction, so the constructors of the element dialogs cannot
    // rely on it; whatever needs it has to run later.
    if (d) d->host = host;
    return d;
}

}  // namespace edlg
