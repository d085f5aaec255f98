// Image dialog: file, place and size with the aspect lock, rotation, cut-out drag on the
// picture's display, brightness, drawing order and the shown-or-printed extras.
#include "commonui/filedialogs.h"
#include "commonui/helpwindow.h"
#include "dxfraster/dxfraster.h"
#include "editor/elementdefaults.h"
#include "editor/elementforms.h"
#include "elementdialogs/dialogs.h"
#include "elementdialogs/formparts.h"
#include "elementdialogs/reducedcopy.h"
#include "pageengine/message.h"
#include "pageengine/pagestore.h"
#include "platform/delphi.h"
#include "platformui/windowplace.h"
#include "platform/userfile.h"

#include <QCheckBox>
#include <QCursor>
#include <QFileInfo>
#include <QGuiApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace edlg {

namespace dl = plat::delphi;

namespace {
// Stands in the file name field while the element has only the placeholder picture. fill writes it
// and displayy compares against it, so both must use this one constant.
const QString kNone = QStringLiteral("未指定");

// Judged by the suffix alone, in either case of letters. The brightness handler uses it to refuse
// these files.
bool isTiff(const QString& f) {
    const QString s = QFileInfo(f).suffix().toLower();
    return s == QLatin1String("tif") || s == QLatin1String("tiff");
}
// An empty name has no suffix and gives false, which displayy relies on when a picture was refused
// and its path is empty.
bool isDxf(const QString& f) { return QFileInfo(f).suffix().toLower() == QLatin1String("dxf"); }
}  // namespace

// Lays out the fields on the left and the cut-out with the picture on the right, then connects the
// handlers. Starting values are set before the connections, so building the dialog triggers no
// handler; the element's own values come later, in fill.
TgazoutokuDlg::TgazoutokuDlg(QWidget* parent) : ElementDialog(QStringLiteral("画像特性設定"), 271, parent) {
    OKBtn->setText(QStringLiteral("OK"));
    standardButton->setText(QStringLiteral("左記の値を\n標準値とし\nて登録する"));
    auto* h = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    h->addLayout(left);
    h->addLayout(right);

    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(new QLabel(QStringLiteral("画像ファイル名")));
    gazoufilenameEdit = new QLineEdit(this);
    gazoufilenameEdit->setObjectName(QStringLiteral("gazoufilenameEdit"));
    gazoufilenameEdit->setReadOnly(true);
    gazoufilenameEdit->setMinimumWidth(300);
    fileRow->addWidget(gazoufilenameEdit);
    left->addLayout(fileRow);
    auto* places = new QHBoxLayout;
    auto* pos = positionGroup(this, leftmmEdit, topmmEdit);
    auto* size = new QGroupBox(QStringLiteral("画像サイズ"), this);
    auto* zg = new QGridLayout(size);
    CheckBox1 = new QCheckBox(QStringLiteral("縦横比固定"), size);
    widthmmEdit = numEdit(size, "widthmmEdit");
    heightmmEdit = numEdit(size, "heightmmEdit");
    initializeButton = new QPushButton(QStringLiteral("縦横比を元画像通りに戻す"), size);
    // A push button in a dialog is auto-default unless told otherwise, and Enter typed in a field
    // could then press it.
    initializeButton->setAutoDefault(false);
    zg->addWidget(CheckBox1, 0, 0, 1, 2);
    row(zg, 1, QStringLiteral("横幅(mm)"), widthmmEdit);
    row(zg, 2, QStringLiteral("高さ (mm)"), heightmmEdit);
    zg->addWidget(initializeButton, 3, 0, 1, 2);
    places->addWidget(pos);
    places->addWidget(size);
    left->addLayout(places);
    kaitenradiogroup = new RadioGroup(QStringLiteral("画像回転"),
                                      {QStringLiteral("元画像通り"), QStringLiteral("元画像を時計方向へ 90度回転"),
                                       QStringLiteral("元画像を時計方向へ180度回転"), QStringLiteral("元画像を時計方向へ270度回転")},
                                      this, 2);
    left->addWidget(kaitenradiogroup);
    auto* r2 = new QHBoxLayout;
    zengoRadioGroup = new RadioGroup(QStringLiteral("前後関係"),
                                     {QStringLiteral("現状通り"), QStringLiteral("最前面に表示"), QStringLiteral("最後面に表示")}, this);
    haritukerg = new RadioGroup(QStringLiteral("ドラッグして貼り付けた時の動作"),
                                {QStringLiteral("元写真の縦横比維持"), QStringLiteral("現画像通りにストレッチ")}, this);
    siyousyasinrg = new RadioGroup(QStringLiteral("表示時使用ﾌｧｲﾙ"), {QStringLiteral("画素数低減ﾌｧｲﾙ"), QStringLiteral("元写真ファイル")}, this);
    r2->addWidget(zengoRadioGroup);
    r2->addWidget(haritukerg);
    r2->addWidget(siyousyasinrg);
    left->addLayout(r2);
    auto* std = new QGroupBox(QStringLiteral("標準値設定対象特性値"), this);
    auto* sg = new QGridLayout(std);
    hizukeRadioGroup = new RadioGroup(QStringLiteral("日付表示印刷"), {QStringLiteral("しない"), QStringLiteral("する")}, std);
    sotowakuRadioGroup = new RadioGroup(QStringLiteral("外枠表示印刷"), {QStringLiteral("しない"), QStringLiteral("する")}, std);
    filenameRadioGroup = new RadioGroup(QStringLiteral("ﾌｧｲﾙ名表示印刷"),
                                        {QStringLiteral("何もしない"), QStringLiteral("表示のみ"), QStringLiteral("表示＋印刷")}, std);
    auto* meian = new QGroupBox(QStringLiteral("明暗調整"), std);
    auto* mg = new QGridLayout(meian);
    ScrollBar1 = new QScrollBar(Qt::Horizontal, meian);
    // displayy adds this value to each 8-bit colour channel, so -255 turns the whole picture black
    // and 255 turns it white.
    ScrollBar1->setRange(-255, 255);
    ScrollBar1->setValue(0);
    ScrollBar1->setMinimumWidth(160);
    brightnessLabel = new QLabel(QStringLiteral("  0"), meian);
    brightnessButton = new QPushButton(QStringLiteral("元写真通りに戻す"), meian);
    brightnessButton->setObjectName(QStringLiteral("brightnessButton"));
    auto* brightnessButton2 = new QPushButton(QStringLiteral("標準値に合わせる"), meian);
    brightnessButton->setAutoDefault(false);
    brightnessButton2->setAutoDefault(false);
    mg->addWidget(new QLabel(QStringLiteral("暗")), 0, 0);
    mg->addWidget(ScrollBar1, 0, 1);
    mg->addWidget(new QLabel(QStringLiteral("明")), 0, 2);
    mg->addWidget(brightnessLabel, 0, 3);
    mg->addWidget(brightnessButton, 1, 0, 1, 2);
    mg->addWidget(brightnessButton2, 1, 2, 1, 2);
    sg->addWidget(hizukeRadioGroup, 0, 0);
    sg->addWidget(sotowakuRadioGroup, 0, 1);
    sg->addWidget(filenameRadioGroup, 0, 2);
    sg->addWidget(meian, 1, 0, 1, 2);
    sg->addWidget(standardButton, 1, 2);
    left->addWidget(std);
    left->addWidget(buttonRow());

    auto* cut = new QGroupBox(QStringLiteral("切り抜き"), this);
    auto* cg = new QGridLayout(cut);
    cutrb0 = new QRadioButton(QStringLiteral("切り抜きせず画像全体を表示する"), cut);
    cutrb1 = new QRadioButton(QStringLiteral("画像の一部を切り抜きする"), cut);
    cutRadioGroup1 = new RadioGroup(QStringLiteral("切抜き形状"), {QStringLiteral("矩形"), QStringLiteral("楕円")}, cut);
    cutRadioGroup2 = new RadioGroup(QStringLiteral("切抜き横縦比"), {QStringLiteral("１：１"), QStringLiteral("自由")}, cut);
    auto* memo = new QLabel(QStringLiteral("＜画像の一部切り抜きの方法＞\n「画像の一部を切り抜きする」を選び、下の画像の上で\n"
                                           "切り抜く範囲の左上から右下へマウスをドラッグします。"),
                            cut);
    cg->addWidget(cutrb0, 0, 0, 1, 2);
    cg->addWidget(cutrb1, 1, 0, 1, 2);
    cg->addWidget(cutRadioGroup1, 2, 0);
    cg->addWidget(cutRadioGroup2, 2, 1);
    cg->addWidget(memo, 3, 0, 1, 2);
    right->addWidget(cut);
    VImageKit1 = new QLabel(this);
    VImageKit1->setObjectName(QStringLiteral("VImageKit1"));
    // The same 377 pixels serve for loading a drawing and for the blank picture in displayy. The
    // picture sits at the label's top left, so mouse positions on the label are also positions in
    // the picture; centring it would shift every cut-out.
    VImageKit1->setFixedSize(377, 377);
    VImageKit1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    VImageKit1->installEventFilter(this);
    right->addWidget(VImageKit1);
    right->addStretch(1);

    // For a TIFF any value but 0 is put back. That setValue(0) runs this handler a second time,
    // and the inner call updates label, button and picture, so the outer one can simply return.
    connect(ScrollBar1, &QScrollBar::valueChanged, this, [this](int b) {
        if (b != 0 && isTiff(gazoufilenameEdit->text())) {
            pe::showMessage(QStringLiteral("TIFFファイルではこの操作は無効です。"));
            ScrollBar1->setValue(0);
            return;
        }
        brightnessButton->setEnabled(b != 0);
        brightnessLabel->setText(dl::format(QStringLiteral("%3d"), {b}));
        displayy();
    });
    connect(brightnessButton, &QPushButton::clicked, this, [this] { ScrollBar1->setValue(0); });
    // Goes through the slider's handler like a move by hand, so a standard value other than 0 is
    // refused for a TIFF too.
    connect(brightnessButton2, &QPushButton::clicked, this, [this] { ScrollBar1->setValue(ed::hyoujunti().syasinmeian); });
    // The cut-out lives in the element, not in a field of the dialog. It is cleared there at once
    // because displayy reads it from there to draw the red rectangle.
    connect(cutrb0, &QRadioButton::clicked, this, [this] {
        if (pe::tgazou* g = element()) g->rleft = g->rtop = g->rright = g->rbottom = -1;
        cutRadioGroup1->setEnabled(false);
        cutRadioGroup2->setEnabled(false);
        displayy();
    });
    // Only prepares the drag, with a rectangle of 1:1 preset; the cut-out itself is made in
    // dragEnd. Being tied to clicked, this does not run when fill checks the button, so a stored
    // shape is not overwritten.
    connect(cutrb1, &QRadioButton::clicked, this, [this] {
        cutRadioGroup1->setEnabled(true);
        cutRadioGroup2->setEnabled(true);
        cutRadioGroup1->setItemIndex(0);
        cutRadioGroup2->setItemIndex(0);
    });
    // The signal reports just the new choice, so the previous one is kept in the "rotation"
    // property. Width and height swap when the turn changes between upright and sideways: 60 x 45
    // at ratio 0.75 becomes 45 x 60 at 1.333 from index 0 to 1, while 1 to 3 leaves the size
    // alone.
    connect(kaitenradiogroup, &RadioGroup::clicked, this, [this](int now) {
        const int old = property("rotation").toInt();
        if ((old % 2) != (now % 2)) {
            const QString w = widthmmEdit->text();
            inhibit_ = true;
            widthmmEdit->setText(heightmmEdit->text());
            heightmmEdit->setText(w);
            inhibit_ = false;
            if (currentratio > 0) currentratio = 1 / currentratio;
        }
        // Must follow the comparison above; whoever sets the radio group from code has to set this
        // property as well, or the next turn compares with a stale value.
        setProperty("rotation", now);
        displayy();
    });
    // textEdited fires for typing only, so sizes written by setText do not come back here. With
    // the lock on, the height follows as currentratio times width: 80 at 0.75 gives 60.0. Text
    // that is not yet a number leaves the height as it is.
    connect(widthmmEdit, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (bulk() || inhibit_) return;
        if (!CheckBox1->isChecked()) {
            initializeButton->setEnabled(true);
            return;
        }
        double w = 0;
        inhibit_ = true;
        if (t.trimmed().isEmpty())
            heightmmEdit->clear();
        else if (dl::tryStrToFloat(t.trimmed(), w))
            heightmmEdit->setText(fmt("%6.1f", currentratio * w));
        inhibit_ = false;
    });
    // The reverse of the width handler: height 60 at ratio 0.75 gives width 80.0. A ratio of zero
    // or less leaves the width untouched, since it is the divisor here.
    connect(heightmmEdit, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (bulk() || inhibit_) return;
        if (!CheckBox1->isChecked()) {
            initializeButton->setEnabled(true);
            return;
        }
        double h = 0;
        inhibit_ = true;
        if (t.trimmed().isEmpty())
            widthmmEdit->clear();
        else if (!dl::tryStrToFloat(t.trimmed(), h))
            pe::showMessage(QStringLiteral("高さ入力エラー　半角の実数に訂正して下さい"));
        else if (currentratio > 0)
            widthmmEdit->setText(fmt("%6.1f", h / currentratio));
        inhibit_ = false;
    });
    // Keeps the width and computes the height from the picture's own ratio, height over width. A
    // quarter turn inverts that ratio: width 80 at 0.75 gives 60.0 upright and 106.7 at 90 or 270
    // degrees. The turn is read from the radio group because it may not have been applied to the
    // element yet.
    connect(initializeButton, &QPushButton::clicked, this, [this] {
        const pe::tgazou* g = element();
        double w = 0;
        if (!g || !dl::tryStrToFloat(widthmmEdit->text().trimmed(), w)) return;
        const int rot = kaitenradiogroup->itemIndex();
        const double h = (rot == 1 || rot == 3) ? (g->ratio > 0 ? w / g->ratio : w) : g->ratio * w;
        inhibit_ = true;
        heightmmEdit->setText(fmt("%6.1f", h));
        inhibit_ = false;
        // A width of zero keeps the former ratio, as there is nothing to divide by.
        currentratio = w > 0 ? h / w : currentratio;
        CheckBox1->setChecked(true);
        initializeButton->setEnabled(false);
    });
    // The field is read-only and serves as the button that opens the file choice.
    on_click(gazoufilenameEdit, [this] { chooseFile(); });
    // The bulk change: an empty position or size field takes the first selected image's value.
    for (auto [e, which] : {std::pair<QLineEdit*, int>{leftmmEdit, 0}, {topmmEdit, 1}, {widthmmEdit, 2}, {heightmmEdit, 3}}) {
        // Plain copies, because a lambda cannot capture structured bindings before C++20.
        QLineEdit* edit = e;
        const int field = which;
        on_click(edit, [this, edit, field] {
            if (!bulk() || !edit->text().isEmpty()) return;
            int layer = 0, n = 0;
            if (!firstKey(layer, n) || !store || !store->current() || !store->current()->gazou) return;
            const pe::tgazou* g = store->current()->gazou->nn(n);
            if (!g) return;
            // The order must match the field numbers 0 to 3 paired with the edits in the loop's
            // list.
            const double values[4] = {g->leftmm, g->topmm, g->widthmm, g->heightmm};
            inhibit_ = true;
            edit->setText(fmt("%6.1f", values[field]));
            inhibit_ = false;
        });
    }
}

// Greys what has no effect on a drawing, such as turn and brightness, which displayy ignores for
// DXF. chooseFile also calls it with false, so that picking an ordinary picture after a drawing
// enables the controls again.
void TgazoutokuDlg::setDxfControls(bool dxf) {
    for (QWidget* w : {static_cast<QWidget*>(kaitenradiogroup), static_cast<QWidget*>(cutrb0), static_cast<QWidget*>(cutrb1),
                       static_cast<QWidget*>(ScrollBar1), static_cast<QWidget*>(hizukeRadioGroup),
                       static_cast<QWidget*>(siyousyasinrg)})
        w->setEnabled(!dxf);
}

// Runs in two halves. Up to the reduced copy each refusal returns with the fields and the element
// unchanged; after it the element, the fields and the display are all moved to the new picture.
// New checks belong in the first half.
void TgazoutokuDlg::chooseFile() {
    pe::tgazou* g = element();
    if (bulk() || !g) return;
    if (!run_image_reading_guide(host, this)) return;
    double w = 0, h = 0;
    // The present size is the box the new picture will be fitted into, so both numbers must be
    // readable before a file is asked for.
    if (!dl::tryStrToFloat(widthmmEdit->text().trimmed(), w) || !dl::tryStrToFloat(heightmmEdit->text().trimmed(), h)) {
        pe::showMessage(QStringLiteral("横幅・高さ入力値が半角の実数でないので、ファイル名を変更する前に先ずこれを修正して下さい。"));
        return;
    }
    // A chooser supplied by the host takes the place of the file dialog.
    const QString file = host.chooseImageFile
                             ? host.chooseImageFile(this)
                             : t4::open_file_name(this, QStringLiteral("画像ファイルの指定"), QString(),
                                                            QStringLiteral("画像 (*.jpg *.bmp *.tif *.dxf)"));
    if (file.isEmpty()) return;
    // A name the page cannot carry is refused; the field keeps the file it named.
    if (const QString why = ed::pagetext_path_problem(file); !why.isEmpty()) {
        pe::showMessage(why);
        return;
    }
    const QString ext = QFileInfo(file).suffix().toLower();
    // The dialog's filter is no guarantee, as the host's chooser does not go through it. The
    // comparison is exact after lowercasing, so .jpeg and .tiff are refused here.
    if (ext != QLatin1String("jpg") && ext != QLatin1String("bmp") && ext != QLatin1String("tif") && ext != QLatin1String("dxf")) {
        pe::showMessage(QStringLiteral("拡張子が.jpgでも.bmpでも.tifでも.dxfでもない画像は読み込めません。"));
        return;
    }
    // A picture that cannot serve is refused with one message saying why; the field keeps the
    // file it named.
    double ratio = 0.75;
    QString refusal;
    if (!make_reducedpixel_file(host, file, ratio, host.minpixelcount, &refusal)) {
        pe::showMessage(refusal);
        return;
    }
    // The optional hook hears of a file only once it has been accepted.
    if (host.pictureChosen) host.pictureChosen(file);
    gazoufilenameEdit->setText(file);
    g->ratio = ratio;
    // The old edges were measured on the former picture and mean nothing on this one; -1 marks
    // that there is no cut-out.
    g->rleft = g->rtop = g->rright = g->rbottom = -1;
    cutrb0->setChecked(true);
    cutRadioGroup1->setEnabled(false);
    cutRadioGroup2->setEnabled(false);
    // With signals on, the handler would redraw before the remaining state is set. Label and
    // button are therefore updated by hand below, and the picture is drawn once at the end.
    ScrollBar1->blockSignals(true);
    ScrollBar1->setValue(0);
    ScrollBar1->blockSignals(false);
    brightnessLabel->setText(dl::format(QStringLiteral("%3d"), {0}));
    brightnessButton->setEnabled(false);
    // Any value but "0" keeps the picture's own proportion, and so does a missing entry through
    // the default "1". With "0" the picture gets a 4:3 box.
    const bool keepOwn =
        ed::read_element_setting(QStringLiteral("環境"), QStringLiteral("写真印刷縦横比"), QStringLiteral("1")).trimmed() !=
        QLatin1String("0");
    currentratio = keepOwn ? ratio : 0.75;
    kaitenradiogroup->setItemIndex(0);
    // Reset together with the radio group, so that the next turn is compared with an upright
    // picture.
    setProperty("rotation", 0);
    // Fits the new proportion inside the old box without growing it. At ratio 0.75 a box of 80 x
    // 50 would need height 60, so the width shrinks to 66.7; a box of 80 x 70 keeps its width and
    // becomes 60 high.
    if (w * currentratio > h)
        w = h / currentratio;
    else
        h = w * currentratio;
    inhibit_ = true;
    widthmmEdit->setText(fmt("%6.1f", w));
    heightmmEdit->setText(fmt("%6.1f", h));
    inhibit_ = false;
    CheckBox1->setChecked(true);
    // The element's ratio and cut-out changed already: only OK, delete or copy leave now.
    CancelBtn->setEnabled(false);
    // Offered when the box departs by more than 1 % from the picture's own ratio. That cannot
    // happen when the own proportion was kept, as both values are then the same.
    initializeButton->setEnabled(std::abs(currentratio - ratio) > ratio * 0.01);
    setDxfControls(isDxf(file));
    displayy();
}

// Looks the element up anew on each call and gives nullptr without a store, a current page or its
// images, so callers test the result before using it.
pe::tgazou* TgazoutokuDlg::element() const {
    return store && store->current() && store->current()->gazou ? store->current()->gazou->nn(currentno) : nullptr;
}

// In bulk mode there is no single element to show: the controls that concern one picture are
// hidden or greyed and the fields stay unfilled. Otherwise the element is copied into the
// controls, and displayy comes last because it reads them.
void TgazoutokuDlg::fill() {
    if (bulk()) {
        gazoufilenameEdit->hide();
        CheckBox1->hide();
        initializeButton->hide();
        standardButton->hide();
        for (QWidget* w : {static_cast<QWidget*>(kaitenradiogroup), static_cast<QWidget*>(zengoRadioGroup),
                           static_cast<QWidget*>(cutrb0), static_cast<QWidget*>(cutrb1),
                           static_cast<QWidget*>(cutRadioGroup1), static_cast<QWidget*>(cutRadioGroup2),
                           ScrollBar1->parentWidget()})
            w->setEnabled(false);
        copyButton->show();
        deleteButton->show();
        return;
    }
    pe::tgazou* g = element();
    if (!g) return;
    // Drawing order is offered as a change to make, not as a stored value, so it starts at "as it
    // is" whatever the element.
    zengoRadioGroup->setItemIndex(0);
    setProperty("rotation", g->kaitenindex);
    leftmmEdit->setText(fmt("%6.1f", g->leftmm));
    topmmEdit->setText(fmt("%6.1f", g->topmm));
    widthmmEdit->setText(fmt("%6.1f", g->widthmm));
    heightmmEdit->setText(fmt("%6.1f", g->heightmm));
    gazoufilenameEdit->setText(g->filename.toLower().contains(QStringLiteral("blank.jpg")) ? kNone : g->filename);
    kaitenradiogroup->setItemIndex(g->kaitenindex);
    // Two flags become three choices: 0 neither, 1 shown only, 2 shown and printed. A print flag
    // without the display flag counts as 0.
    filenameRadioGroup->setItemIndex(!g->flagfilename_disp ? 0 : g->flagfilename_prnt ? 2 : 1);
    hizukeRadioGroup->setItemIndex(g->flaghizuke ? 1 : 0);
    sotowakuRadioGroup->setItemIndex(g->flagwaku ? 1 : 0);
    // A left edge above zero is the mark of an existing cut-out; displayy applies the same test
    // before drawing it.
    const bool cutting = g->rleft > 0;
    cutrb0->setChecked(!cutting);
    cutrb1->setChecked(cutting);
    cutRadioGroup1->setEnabled(cutting);
    cutRadioGroup2->setEnabled(cutting);
    if (cutting) {
        cutRadioGroup1->setItemIndex(g->flagellipse ? 1 : 0);
        // An existing cut-out opens as free proportion, index 1, so a new drag is not forced into
        // a square unless the user asks for it.
        cutRadioGroup2->setItemIndex(1);
    }
    // The handler would otherwise redraw half-way through filling, and would refuse a stored
    // brightness on a TIFF with a message.
    ScrollBar1->blockSignals(true);
    ScrollBar1->setValue(g->brightness);
    ScrollBar1->blockSignals(false);
    brightnessLabel->setText(dl::format(QStringLiteral("%3d"), {g->brightness}));
    brightnessButton->setEnabled(g->brightness != 0);
    haritukerg->setItemIndex(g->flagstretch ? 1 : 0);
    siyousyasinrg->setItemIndex(g->flagmotosyasin ? 1 : 0);
    // Taken from the box on the page, not from the picture, so an image that was stretched keeps
    // its stretch while the lock is on.
    currentratio = g->widthmm > 0 ? g->heightmm / g->widthmm : 0.75;
    // The height the box would have at the picture's own ratio, inverted for a quarter turn. With
    // width 80 and ratio 0.75 that is 60: a height of 60.5 is within 1 % and leaves the button
    // off, 62 turns it on.
    const double e = (g->kaitenindex == 1 || g->kaitenindex == 3) ? (g->ratio > 0 ? g->widthmm / g->ratio : 0)
                                                                    : g->ratio * g->widthmm;
    initializeButton->setEnabled(std::abs(g->heightmm - e) > std::abs(e) * 0.01);
    if (isDxf(g->filename)) setDxfControls(true);
    CheckBox1->setChecked(true);
    setWindowTitle(QStringLiteral("画像特性設定　　GazouNo=%1").arg(currentno));
    displayy();
}

// Redraws from the controls, not from the element, so unsaved turns and brightness show. The file
// is loaded, turned, scaled to the display and brightened, and the cut-out is drawn on top. Along
// the way it sets W_, H_ and picture_, on which the drag methods depend.
void TgazoutokuDlg::displayy() {
    const QString name = gazoufilenameEdit->text();
    const bool none = name.isEmpty() || name == kNone;
    const QString path = none ? QString() : host.picture(name);  // empty: refused, shown as unreadable
    const QString file = none ? host.placeholderImage() : path.isEmpty() ? QString() : get_reducedpixel_filename(host, path);
    QImage img;
    if (isDxf(file)) {
        img = dxf::load_dxf_image(file, QSize(377, 377));
    } else {
        QImageReader reader(plat::regularFileOnly(file));
        // Applies the orientation stored in the file while reading, so W_ and H_ describe the
        // picture the right way up.
        reader.setAutoTransform(true);
        img = reader.read();
    }
    if (img.isNull()) {
        // One message, saying why.
        if (!none) pe::showMessage(QStringLiteral("error #42184 error #8211\r") + name + QStringLiteral("\r") + host.trouble(name));
        // Zero size makes dragStart refuse, as there is no picture to cut from.
        W_ = H_ = 0;
        QPixmap blank(377, 377);
        blank.fill(Qt::white);
        VImageKit1->setPixmap(blank);
        return;
    }
    // Taken before the turn on purpose: the size and cut-out conversions receive the unturned size
    // and the turn separately.
    W_ = img.width();
    H_ = img.height();
    // A drawing is shown as it is: no turn, no brightness.
    const bool drawing = isDxf(file);
    // The group gives -1 when nothing is chosen, which counts as unturned.
    int rot = drawing ? 0 : std::max(kaitenradiogroup->itemIndex(), 0);
    if (rot) {
        QImage turned = img.transformed(QTransform().rotate(90.0 * rot));
        // A turn that fails (memory) is told and the picture shown unturned.
        if (turned.isNull()) {
            pe::showMessage(rot == 1 ? QStringLiteral("error 19345-3") : rot == 2 ? QStringLiteral("error 1998") : QStringLiteral("error 194545"));
            // Scaling and the cut-out rectangle below use rot, so it must agree with the unturned
            // picture that is shown.
            rot = 0;
        } else {
            img = std::move(turned);
        }
    }
    int Wd = 0, Hd = 0;
    ed::display_size(W_, H_, rot, Wd, Hd);
    // The pixel loop below treats each line as an array of 32-bit QRgb, which holds only in a
    // 32-bit format.
    img = img.scaled(Wd, Hd, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_RGB32);
    const int b = drawing ? 0 : ScrollBar1->value();
    if (b != 0)
        for (int y = 0; y < img.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
            for (int x = 0; x < img.width(); ++x) {
                const QRgb c = line[x];
                // Clamped because a channel holds 0 to 255: 200 + 80 stops at 255 and 30 - 50 at
                // 0, where an unclamped sum would wrap to a wrong colour.
                line[x] = qRgb(std::clamp(qRed(c) + b, 0, 255), std::clamp(qGreen(c) + b, 0, 255), std::clamp(qBlue(c) + b, 0, 255));
            }
        }
    // Kept before the red rectangle is drawn, so that drawRubber starts from a clean picture.
    picture_ = img;
    QPixmap shown = QPixmap::fromImage(img);
    const pe::tgazou* g = element();
    if (g && cutrb1->isChecked() && g->rleft > 0) {
        int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        // The stored edges belong to the unturned picture and are converted to display pixels for
        // the current turn and scale.
        ed::cut_to_display({g->rleft, g->rtop, g->rright, g->rbottom}, W_, H_, Wd, Hd, rot, x1, y1, x2, y2);
        QPainter p(&shown);
        p.setPen(Qt::red);
        p.drawRect(QRect(QPoint(x1, y1), QPoint(x2, y2)));
    }
    VImageKit1->setPixmap(shown);
}

// Does nothing unless cutting is chosen and a picture is loaded. Otherwise it removes the old
// cut-out from the element and the display, then starts a rubber rectangle at the pressed point.
void TgazoutokuDlg::dragStart(int x, int y) {
    if (!cutrb1->isChecked() || W_ <= 0) return;
    if (pe::tgazou* g = element()) g->rleft = -1;
    displayy();
    // The rectangle starts 30 pixels wide and high with the pointer moved to its corner, so the
    // first move already lies right of and below the start, as dragMove demands.
    X1_ = x, Y1_ = y, X2_ = x + 30, Y2_ = y + 30;
    dragging_ = true;
    drawRubber();
    // The pointer goes onto the rubber rectangle's lower-right corner.
    QCursor::setPos(VImageKit1->mapToGlobal(QPoint(X2_, Y2_)));
}

// Draws on a fresh copy of picture_ each time, so the previous rubber rectangle disappears without
// being erased.
void TgazoutokuDlg::drawRubber() {
    QPixmap shown = QPixmap::fromImage(picture_);
    QPainter p(&shown);
    p.setPen(QPen(Qt::red, 1, Qt::DashLine));
    p.drawRect(QRect(QPoint(X1_, Y1_), QPoint(X2_, Y2_)));
    p.end();
    VImageKit1->setPixmap(shown);
}

void TgazoutokuDlg::dragMove(int x, int y) {
    if (!dragging_) return;
    // Both comparisons are strict, so X2_ stays greater than X1_ and the division in dragEnd
    // cannot meet zero.
    if (x > X1_ && y > Y1_) {
        X2_ = x;
        // For 1:1 the height follows the width: from (50, 40) to a pointer at (150, 90) the corner
        // becomes (150, 140), and the pointer's own y no longer counts.
        Y2_ = cutRadioGroup2->itemIndex() == 0 ? Y1_ + (X2_ - X1_) : y;
        drawRubber();
    } else {
        // Ended before the message appears, so mouse events that arrive meanwhile find no drag to
        // continue.
        dragging_ = false;
        pe::showMessage(QStringLiteral("ドラッグは左上から右下へ向かってしなければいけません"));
        if (pe::tgazou* g = element()) g->rleft = g->rtop = g->rright = g->rbottom = -1;
        displayy();
    }
}

// Turns the rubber rectangle into a cut-out of the unturned picture, stores it in the element and
// refits the size fields to its proportion. After a drag that dragMove broke off, the release
// finds dragging_ false and does nothing.
void TgazoutokuDlg::dragEnd() {
    if (!dragging_) return;
    dragging_ = false;
    pe::tgazou* g = element();
    if (!g) return;
    const int rot = std::max(kaitenradiogroup->itemIndex(), 0);
    const ed::CutOut c = ed::cut_from_drag(W_, H_, rot, X1_, Y1_, X2_, Y2_);
    // Too small a range is dropped. All four edges go back to -1, since dragStart had cleared only
    // the left one and the others may still hold the old cut-out.
    if (c.rright - c.rleft < 10 || c.rbottom - c.rtop < 10) {
        pe::showMessage(QStringLiteral("指定した範囲の横幅や高さが全体の横幅や高さの１％以下で、範囲指定動作を中断します。"
                                       "範囲指定する場合にはそれ以上にして下さい。"));
        g->rleft = g->rtop = g->rright = g->rbottom = -1;
        displayy();
        return;
    }
    // Stored here because form() carries only whether to cut and in which shape, not the edges.
    g->rleft = c.rleft, g->rtop = c.rtop, g->rright = c.rright, g->rbottom = c.rbottom;
    // The box on the page takes the cut-out's proportion.
    const double q = double(Y2_ - Y1_) / (X2_ - X1_);
    // Starts from the element's size, not the typed one, and fits the new proportion q inside it.
    // A box of 80 x 60 becomes 60 x 60 for q = 1 and 80 x 40 for q = 0.5. The first test keeps a
    // zero width out of the division.
    double w = g->widthmm, h = g->heightmm;
    if (w > 0 && q > h / w)
        w = h / q;
    else
        h = q * w;
    inhibit_ = true;
    widthmmEdit->setText(fmt("%6.1f", w));
    heightmmEdit->setText(fmt("%6.1f", h));
    inhibit_ = false;
    currentratio = q;
    CheckBox1->setChecked(true);
    initializeButton->setEnabled(false);
    displayy();
}

// Turns the label's mouse events into the drag calls and still passes each event on to the base
// class. Without mouse tracking, moves arrive only while a button is held.
bool TgazoutokuDlg::eventFilter(QObject* o, QEvent* e) {
    if (o == VImageKit1) {
        if (e->type() == QEvent::MouseButtonPress) {
            const auto* m = static_cast<QMouseEvent*>(e);
            dragStart(int(m->position().x()), int(m->position().y()));
        } else if (e->type() == QEvent::MouseMove) {
            const auto* m = static_cast<QMouseEvent*>(e);
            dragMove(int(m->position().x()), int(m->position().y()));
        } else if (e->type() == QEvent::MouseButtonRelease) {
            dragEnd();
        }
    }
    return ElementDialog::eventFilter(o, e);
}

// Collects the controls as they stand; the texts go out unparsed for the functions that apply the
// form. Turn and drawing order fall back to 0 when nothing is chosen, whereas choices such as
// date, frame and stretch pass -1 through.
ed::GazouForm TgazoutokuDlg::form() const {
    ed::GazouForm f;
    f.left = leftmmEdit->text();
    f.top = topmmEdit->text();
    f.width = widthmmEdit->text();
    f.height = heightmmEdit->text();
    f.filename = gazoufilenameEdit->text();
    f.rotation = std::max(kaitenradiogroup->itemIndex(), 0);
    f.zengo = std::max(zengoRadioGroup->itemIndex(), 0);
    f.filenameChoice = filenameRadioGroup->itemIndex();
    f.hizuke = hizukeRadioGroup->itemIndex();
    f.waku = sotowakuRadioGroup->itemIndex();
    f.stretch = haritukerg->itemIndex();
    f.motosyasin = siyousyasinrg->itemIndex();
    f.cutOn = cutrb1->isChecked();
    f.cutShape = cutRadioGroup1->itemIndex() == 1 ? 1 : 0;
    f.brightness = ScrollBar1->value();
    return f;
}

// Gives false when there is no page or it has no images; otherwise the result is that of the check
// on the form.
bool TgazoutokuDlg::applyOne() {
    return store->current() && store->current()->gazou &&
           ed::check_and_change_pagegazou(form(), *store->current()->gazou, currentno, host.placeholderImage());
}

// Works on the selected keys instead of currentno, so the single-element lookup is not used here.
bool TgazoutokuDlg::applyBulk() {
    return store->current() && store->current()->gazou &&
           ed::check_and_change_pagegazou2(form(), *store->current()->gazou, keys);
}

// Needs no element and no page: the standard values come from the form alone.
bool TgazoutokuDlg::storeStandard() {
    ed::gazou_standard(form());
    return true;
}

// ---------------------------------------------------------------- reading guide

TgazouyomikomiguideDlg::TgazouyomikomiguideDlg(const DialogHost& host, QWidget* parent) : QDialog(parent), host_(host) {
    setWindowTitle(QStringLiteral("画像ファイル読み込みオペレーションガイド"));
    setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* v = new QVBoxLayout(this);
    auto* text = new QLabel(QStringLiteral("只今から画像ファイルの指定を開始します。\n\n"
                                           "この画面で'[はい]をクリックした場合には次に表示される画面で\n"
                                           "拡張子が .jpg か .bmp か tif か .dxf の画像ファイル名を指定\n"
                                           "して下さい。;"),
                            this);
    text->setObjectName(QStringLiteral("guideText"));
    v->addWidget(text);
    CheckBox1 = new QCheckBox(QStringLiteral("今後この画面を表示しない"), this);
    v->addWidget(CheckBox1);
    auto* row = new QHBoxLayout;
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    cancelButton = new QPushButton(QStringLiteral("キャンセル"), this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    cancelButton->setAutoDefault(false);
    helpPanel = new QPushButton(QStringLiteral("ヘルプ"), this);
    helpPanel->setObjectName(QStringLiteral("helpPanel"));
    helpPanel->setAutoDefault(false);
    row->addStretch(1);
    row->addWidget(OKBtn);
    row->addWidget(cancelButton);
    row->addWidget(helpPanel);
    v->addLayout(row);
    // Only 1 counts as confirmed in run_image_reading_guide. Cancel gives 2 and closing the window
    // gives QDialog's 0, and both stop the file choice.
    connect(OKBtn, &QPushButton::clicked, this, [this] { done(1); });
    connect(cancelButton, &QPushButton::clicked, this, [this] { done(2); });
    connect(helpPanel, &QPushButton::clicked, this, [this] {
        // The host's own help takes precedence; both ways open the same topic, 252.
        if (host_.help) {
            host_.help(252, this);
            return;
        }
        // Without a host handler the help stands at the right edge of the primary screen, centred
        // vertically: with 1080 available pixels its top lies 215 below the upper edge.
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        t4::show_help_window(QStringLiteral("写真帳 ヘルプ"), host_.program(), 252, windowTitle(),
                             QRect(screen.right() - 450, screen.top() + (screen.height() - 650) / 2, 450, 650), true);
    });
}

bool run_image_reading_guide(const DialogHost& host, QWidget* parent) {
    const QString section = QStringLiteral("ガイド"), key = QStringLiteral("画像ファイル読み込み");
    // The guide appears only for exactly this value. A missing entry falls back to it, so the
    // guide shows until it has been switched off.
    if (ed::read_element_setting(section, key, QStringLiteral("要")) != QStringLiteral("要")) return true;
    TgazouyomikomiguideDlg dlg(host, parent);
    // Over the image dialog that opened it, inside the screen.
    dlg.adjustSize();
    // Asking for the id creates the native window before its position is worked out.
    dlg.winId();
    plat::centre_inside_screen(&dlg, parent ? parent->window()->frameGeometry() : QRect());
    const int r = dlg.exec();
    // The tick is honoured whichever way the guide was closed, even when the file choice is
    // cancelled.
    if (dlg.CheckBox1->isChecked()) {
        try {
            ed::write_element_setting(section, key, QStringLiteral("否"));
        } catch (const std::exception& e) {
            // A setting that cannot be written is reported, but the user's answer still stands.
            pe::showMessage(QString::fromUtf8(e.what()));
        }
    }
    return r == 1;
}

}  // namespace edlg
