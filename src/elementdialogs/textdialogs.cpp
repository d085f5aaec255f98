// One-line text and multi-line text (callout) dialogs.
#include "editor/elementdefaults.h"
#include "elementdialogs/dialogs.h"
#include "elementdialogs/formparts.h"
#include "elementdialogs/richeditparts.h"
#include "pageengine/message.h"
#include "pageengine/pagestore.h"
#include "platform/delphi.h"
#include "platformui/compositioncolours.h"
#include "richtext/rtfruns.h"
#include "platformui/screenfit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTextEdit>
#include <QVBoxLayout>

#include <memory>

namespace edlg {

namespace dl = plat::delphi;

// ---------------------------------------------------------------- one-line text

TmojitokuDlg::TmojitokuDlg(QWidget* parent) : ElementDialog(QStringLiteral("一行文字特性設定"), 254, parent) {
    // Builds the widgets and handlers without element values. The caller sets store, mode and the
    // element numbers after construction, and fill() then decides which parts are shown and what
    // they hold.
    auto* v = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    mojiretuEdit = new QLineEdit(this);
    mojiretuEdit->setObjectName(QStringLiteral("mojiretuEdit"));
    mojiretuEdit->setMinimumWidth(340);
    g->addWidget(new QLabel(QStringLiteral("文字列")), 0, 0);
    g->addWidget(mojiretuEdit, 0, 1, 1, 3);
    leftmmEdit = numEdit(this, "leftmmEdit");
    topmmEdit = numEdit(this, "topmmEdit");
    widthmmEdit = numEdit(this, "widthmmEdit");
    row(g, 1, QStringLiteral("左上角  x(mm)"), leftmmEdit);
    row(g, 1, QStringLiteral("y(mm)"), topmmEdit, 2);
    // Kept as a member because fill() hides the label together with its field when the text is
    // new.
    widthLabel = new QLabel(QStringLiteral("横幅(mm)"));
    g->addWidget(widthLabel, 2, 0);
    g->addWidget(widthmmEdit, 2, 1);
    v->addLayout(g);
    auto* std = new QGroupBox(QStringLiteral("標準値設定対象特性値"), this);
    auto* sg = new QGridLayout(std);
    mojidakaedit = numEdit(std, "mojidakaedit");
    fontnameCombobox = new QComboBox(std);
    fontnameCombobox->setObjectName(QStringLiteral("fontnameCombobox"));
    // Entries 0 and 1 are the fonts that can be chosen. Entries 2 and 3 only lead to a message,
    // after which the handler below puts the earlier choice back.
    fontnameCombobox->addItems({QStringLiteral("ＭＳ 明朝"), QStringLiteral("ＭＳ ゴシック"),
                                QStringLiteral("その他　　　　"), QString()});
    modeComboBox = new QComboBox(std);
    modeComboBox->setObjectName(QStringLiteral("modeComboBox"));
    // The index is the mode number kept in the element, so the order of these entries must not
    // change. The style buttons below follow the same rule with styleno.
    modeComboBox->addItems({QStringLiteral("左寄せ"), QStringLiteral("右寄せ"), QStringLiteral("中央配置"),
                            QStringLiteral("均等配分"), QStringLiteral("表示のみ")});
    styleRadioGroup = new RadioGroup(QStringLiteral("スタイル"),
                                     {QStringLiteral("標準"), QStringLiteral("斜体"), QStringLiteral("太字"), QStringLiteral("太字斜体")},
                                     std, 2);
    underlineCheckBox = new QCheckBox(QStringLiteral("アンダーライン"), std);
    colorPanel = colourPanel(std, "colorPanel");
    row(sg, 0, QStringLiteral("文字高(mm)"), mojidakaedit);
    row(sg, 1, QStringLiteral("フォント名"), fontnameCombobox);
    row(sg, 2, QStringLiteral("モード"), modeComboBox);
    row(sg, 3, QStringLiteral("色"), colorPanel);
    sg->addWidget(styleRadioGroup, 0, 2, 3, 1);
    sg->addWidget(underlineCheckBox, 3, 2);
    sg->addWidget(standardButton, 4, 2, Qt::AlignRight);
    v->addWidget(std);

    // Notes beside the input-mode group while a series runs; the group itself.
    auto* series = new QHBoxLayout;
    // Both notes start hidden; chooseContinuous() shows the one that fits the chosen series mode
    // and hides the other.
    const auto memo = [this](const char* name, const QString& text) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        l->setFrameShape(QFrame::Box);
        l->setAutoFillBackground(true);
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        l->hide();
        return l;
    };
    // For the two modes that go on below or to the right, where the dialog comes back after OK
    // until it is cancelled.
    guideMemo1 = memo("guideMemo1", QStringLiteral("　連続入力中\n\n文字列を入力したら【OK】ボタンを\nクリックします。\n"
                                                   "これを繰り返し、連続入力が完了\nしたら【キャンセル】ボタンをクリッ\nクします。\n\n"
                                                   "【キャンセル】ボタンをクリックする\nまで本画面は表示続けられます。"));
    // For the mode in which a mouse click gives the place of the next text and Esc ends the
    // series.
    guideMemo2 = memo("guideMemo2", QStringLiteral("　連続入力中\n\n文字列を入力したら【OK】ボタンを\nクリックします。\n"
                                                   "次に表示させたい位置をクリック\nすると、またこの画面がまた表示\nますので、文字列を入力したら\n"
                                                   "【OK】ボタンをクリックします。\nこれを繰り返し、連続入力が\n完了したらEscキーを押します。"));
    series->addWidget(guideMemo1, 0, Qt::AlignTop);
    series->addWidget(guideMemo2, 0, Qt::AlignTop);
    renzokuhenkouGroupBox = new QGroupBox(QStringLiteral("入力モード"), this);
    renzokuhenkouGroupBox->setObjectName(QStringLiteral("renzokuhenkouGroupBox"));
    auto* rg = new QVBoxLayout(renzokuhenkouGroupBox);
    // The two buttons share a parent, which makes them exclusive: checking one in chooseSingle()
    // or chooseContinuous() unchecks the other.
    renzokurb1 = new QRadioButton(QStringLiteral("１つの一行文字だけを入力"), renzokuhenkouGroupBox);
    renzokurb1->setObjectName(QStringLiteral("renzokurb1"));
    renzokurb2 = new QRadioButton(QStringLiteral("複数の一行文字を下記モードで連続入力"), renzokuhenkouGroupBox);
    renzokurb2->setObjectName(QStringLiteral("renzokurb2"));
    mojirenzokuinputcb = new QComboBox(renzokuhenkouGroupBox);
    mojirenzokuinputcb->setObjectName(QStringLiteral("mojirenzokuinputcb"));
    // The index is passed on as the series mode and compared with ed::kRenzokuByMouse, so the
    // order matters.
    mojirenzokuinputcb->addItems({QStringLiteral("順次前に入力した文字の下に表示してゆく"),
                                  QStringLiteral("順次前に入力した文字の右側に表示してゆく"),
                                  QStringLiteral("都度文字の表示位置をマウスで指定する")});
    rg->addWidget(renzokurb1);
    rg->addWidget(renzokurb2);
    auto* cbRow = new QHBoxLayout;
    cbRow->addSpacing(18);
    cbRow->addWidget(new QLabel(QStringLiteral("連続入力モード")));
    cbRow->addWidget(mojirenzokuinputcb, 1);
    rg->addLayout(cbRow);
    series->addWidget(renzokuhenkouGroupBox, 1);
    v->addLayout(series);
    v->addWidget(buttonRow());

    // clicked fires for the user's click but not for setChecked(), so the two methods can check
    // their own button without being called again.
    connect(renzokurb1, &QRadioButton::clicked, this, [this] { chooseSingle(); });
    connect(renzokurb2, &QRadioButton::clicked, this, [this] { chooseContinuous(); });
    // activated reports the user's choice alone, so the index set by fill() does not start a
    // series. While the single mode is checked, a new choice just waits in the box.
    connect(mojirenzokuinputcb, &QComboBox::activated, this, [this] {
        if (renzokurb2->isChecked()) chooseContinuous();
    });
    connect(colorPanel, &ColorPanel::clicked, this, [this] {
        // The inner function supplies the colour of the first selected text, or -1 when there is
        // none.
        colourPanelClicked(colorPanel, 7, [this] { return firstSelected() ? firstSelected()->color : -1; });
    });
    // Remembers the last real font so that entries 2 and 3 can be undone. With entry 1 chosen,
    // picking entry 2 shows the message and returns to 1, and the remembered index stays 1.
    connect(fontnameCombobox, &QComboBox::activated, this, [this](int i) {
        if (i == 2) {
            pe::showMessage(QStringLiteral(
                "ＭＳ明朝・ＭＳゴシック以外のフォント名を使いたい場合には斜方向文字をお使い下さい。\r"
                "斜方向文字ではこのパソコンに登録されている全てのフォント名が選択できます。\r"
                "＜斜方向文字特性設定＞画面で希望のフォント名を選択し、角度を0として頂ければ、\r一行文字と同じ様式になります。"));
            fontnameCombobox->setCurrentIndex(oldfontnamecombobox_itemindex_);
        } else if (i == 3) {
            pe::showMessage(QStringLiteral("error #994"));
            fontnameCombobox->setCurrentIndex(oldfontnamecombobox_itemindex_);
        } else {
            oldfontnamecombobox_itemindex_ = i;
        }
    });
    // Keeps the width in proportion while the height of an existing text is typed: a text that
    // opened 40.0 wide at height 4.0 gets 40.0 * 5 / 4.0 = 50.0 when 5 is typed. It starts from
    // the opening values, not the current ones, so rounding does not build up from key to key.
    connect(mojidakaedit, &QLineEdit::textEdited, this, [this](const QString& t) {
        double h = 0;
        // An opening height of zero would divide by zero, and half-typed input that is no number
        // leaves the width alone.
        if (flagshowing_ || mojitokumode != 2 || !(initialfontsizemm > 0) || !dl::tryStrToFloat(t.trimmed(), h)) return;
        widthmmEdit->setText(fmt("%6.1f", initialwidthmm * h / initialfontsizemm));
    });
    // Pairs each field with the member of the text it shows, so one handler serves the four of
    // them.
    for (auto [e, getter] : {std::pair<QLineEdit*, double pe::tmoji::*>{leftmmEdit, &pe::tmoji::leftmm},
                             {topmmEdit, &pe::tmoji::topmm},
                             {widthmmEdit, &pe::tmoji::widthmm},
                             {mojidakaedit, &pe::tmoji::fontsizemm}}) {
        QLineEdit* edit = e;
        auto fld = getter;
        // In bulk mode an empty field means that nothing is given yet; a click then offers the
        // first selected text's value. A field that holds something is left alone.
        on_click(edit, [this, edit, fld] {
            if (bulk() && edit->text().isEmpty())
                if (const pe::tmoji* m = firstSelected()) edit->setText(fmt("%5.1f", m->*fld));
        });
    }
    // A right press on the text beeps.
    on_press(mojiretuEdit, Qt::RightButton, [] { QApplication::beep(); });
    on_click(mojiretuEdit, [this] {
        if (bulk() && mojiretuEdit->text().isEmpty())
            if (const pe::tmoji* m = firstSelected()) mojiretuEdit->setText(m->text);
    });
    on_focus_in(fontnameCombobox, [this] {
        if (!bulk() || fontnameCombobox->currentIndex() >= 0) return;
        if (const pe::tmoji* m = firstSelected()) {
            // The remembered index is set along with the box, so a later pick of entry 2 or 3
            // falls back to this font and not to an empty choice.
            oldfontnamecombobox_itemindex_ = m->fontname == QStringLiteral("ＭＳ 明朝") ? 0 : 1;
            fontnameCombobox->setCurrentIndex(oldfontnamecombobox_itemindex_);
        }
    });
    on_focus_in(modeComboBox, [this] {
        if (!bulk() || modeComboBox->currentIndex() >= 0) return;
        if (const pe::tmoji* m = firstSelected()) modeComboBox->setCurrentIndex(m->mode);
    });
    // A click on the style group beside its buttons, with no style chosen, takes the first text's.
    on_click(styleRadioGroup, [this] {
        if (!bulk() || styleRadioGroup->itemIndex() >= 0) return;
        if (const pe::tmoji* m = firstSelected()) styleRadioGroup->setItemIndex(m->styleno);
    });
}

// Changes the display only; the series mode held on the ed side stays as it was.
void TmojitokuDlg::chooseSingle() {
    renzokurb1->setChecked(true);
    guideMemo1->hide();
    guideMemo2->hide();
}

// Reached by a click, by a new choice in the mode box, and from fill() when the dialog belongs to
// a mouse-placed series. The box must already show the wanted mode, since it is read here.
void TmojitokuDlg::chooseContinuous() {
    renzokurb2->setChecked(true);
    // A box without a selection reports -1, which is taken as the first mode.
    const int m = std::max(mojirenzokuinputcb->currentIndex(), 0);
    guideMemo1->setVisible(m != ed::kRenzokuByMouse);
    guideMemo2->setVisible(m == ed::kRenzokuByMouse);
    // The buttons and notes are already switched, so a failure here costs only the storing of the
    // mode. It is reported on the spot because an exception must not pass out through Qt's signal
    // handling.
    try {
        ed::choose_mojirenzoku_mode(m);
    } catch (const std::exception& e) {
        pe::showMessage(QString::fromUtf8(e.what()));
    }
}

// Read by NewMojiDialogs::open() after the dialog has run, to decide whether the series goes on.
bool TmojitokuDlg::continuousInput() const { return renzokurb2->isChecked(); }

int TmojitokuDlg::renzokuMode() const { return std::max(mojirenzokuinputcb->currentIndex(), 0); }

// Looks the text up anew on each call from the current layer and number, so showNext() can move
// the dialog to another text by changing those two. Null without a store, a current page or such a
// text.
pe::tmoji* TmojitokuDlg::element() const {
    return store && store->current() ? store->current()->moji->element(currentlayerno, currentno) : nullptr;
}

// firstKey() must succeed before layer and n mean anything, hence its place at the front of the
// test. The handlers that fill blank bulk fields use this and accept null.
const pe::tmoji* TmojitokuDlg::firstSelected() const {
    int layer = 0, n = 0;
    return firstKey(layer, n) && store->current() ? store->current()->moji->element(layer, n) : nullptr;
}

// First settles mojitokumode, on which the rest of the class depends: 0 is a single new text, 1 a
// new text in a series, 2 an existing text, 3 a bulk change. For a new text the 1 set by the
// caller is kept, and other values become 0.
void TmojitokuDlg::fill() {
    if (mode == kModeOne)
        mojitokumode = 2;
    else if (mode == kModeBulk)
        mojitokumode = 3;
    else if (mojitokumode != 1)
        mojitokumode = 0;
    // A choice between one text and a series applies to new texts, so the group disappears for
    // modes 2 and 3.
    renzokuhenkouGroupBox->setVisible(mojitokumode <= 1);
    if (mojitokumode <= 1) {
        // A dialog of its own in a series is a text placed by the mouse.
        if (mojitokumode == 1) {
            // The index comes first because chooseContinuous() reads it to pick the note and the
            // mode to store.
            mojirenzokuinputcb->setCurrentIndex(ed::kRenzokuByMouse);
            chooseContinuous();
            lockSeriesGroup();
        } else {
            // The last series mode is preselected in the box, yet the dialog opens set to a single
            // text.
            mojirenzokuinputcb->setCurrentIndex(ed::mojirenzokuinputmode());
            chooseSingle();
        }
    }
    if (mojitokumode == 3) {
        // Index -1 stands for "not given" in bulk mode, and the focus and click handlers test for
        // it before offering the first selected text's values.
        fontnameCombobox->setCurrentIndex(-1);
        modeComboBox->setCurrentIndex(-1);
        styleRadioGroup->setItemIndex(-1);
        // A two-state check box cannot show "not given", so it is taken away.
        underlineCheckBox->hide();
        colorPanel->setColour(-1);
    } else if (const pe::tmoji* m = element()) {
        // A new text already has an element with its position, so these two fields come from it in
        // both cases; the rest of a new text comes from the standard values.
        leftmmEdit->setText(fmt("%5.1f", m->leftmm));
        topmmEdit->setText(fmt("%5.1f", m->topmm));
        if (mojitokumode == 2) {
            mojidakaedit->setText(fmt("%5.1f", m->fontsizemm));
            widthmmEdit->setText(fmt("%6.1f", m->widthmm));
            // The basis from which the height handler works out the width in proportion.
            initialfontsizemm = m->fontsizemm;
            initialwidthmm = m->widthmm;
            mojiretuEdit->setText(m->text);
            // form() sends this beside the edited text, so the check has both the text as it was
            // opened and the text as it is now.
            originaltext = m->text;
            colorPanel->setColour(m->color);
            fontnameCombobox->setCurrentIndex(m->fontname == QStringLiteral("ＭＳ 明朝") ? 0 : 1);
            // The box has entries 0 to 4; a stored mode above 4 shows as no choice.
            modeComboBox->setCurrentIndex(m->mode <= 4 ? m->mode : -1);
            underlineCheckBox->setChecked(m->flagunderline);
            styleRadioGroup->setItemIndex(m->styleno);
        } else {
            const auto& h = ed::hyoujunti().moji;
            widthLabel->hide();
            widthmmEdit->hide();
            mojidakaedit->setText(fmt("%6.1f", h.fontsizemm));
            fontnameCombobox->setCurrentIndex(h.fontnameindex);
            modeComboBox->setCurrentIndex(h.modeindex);
            colorPanel->setColour(h.colorno);
            styleRadioGroup->setItemIndex(h.styleindex);
            underlineCheckBox->setChecked(h.underline);
        }
    }
    // Set after all branches, so that the font handler returns to whatever is shown now, which in
    // bulk mode is no choice at all.
    oldfontnamecombobox_itemindex_ = fontnameCombobox->currentIndex();
    // From here on the height handler may change the width; while the flag is set it returns at
    // once.
    flagshowing_ = false;
    setCaption();
    mojiretuEdit->setFocus();
}

// A bulk change has no single text to name, so it shows 0 for both numbers.
void TmojitokuDlg::setCaption() {
    setWindowTitle(QStringLiteral("一行文字特性設定　LayerNo=%1  MojiNo=%2")
                       .arg(mojitokumode == 3 ? 0 : currentlayerno)
                       .arg(mojitokumode == 3 ? 0 : currentno));
}

void TmojitokuDlg::shownAgain() { mojiretuEdit->setFocus(); }

// Freezes the input-mode group while a series runs. Called from fill() for a mouse-placed series
// and from showNext() for the others.
void TmojitokuDlg::lockSeriesGroup() {
    QPalette list = mojirenzokuinputcb->palette();
    list.setColor(QPalette::Base, QColor(0xCC, 0xCC, 0xCC));
    list.setColor(QPalette::Button, QColor(0xCC, 0xCC, 0xCC));
    mojirenzokuinputcb->setPalette(list);
    QPalette group = renzokuhenkouGroupBox->palette();
    group.setColor(QPalette::Window, QColor(0xDD, 0xDD, 0xDD));
    renzokuhenkouGroupBox->setPalette(group);
    // The group paints its Window colour only with this switched on.
    renzokuhenkouGroupBox->setAutoFillBackground(true);
    renzokuhenkouGroupBox->setEnabled(false);
}

// Moves a dialog that is kept for a series on to the next text. Position and caption follow the
// new element and the text is emptied, while height, font, style and colour are not touched here
// and so carry over from the text before.
void TmojitokuDlg::showNext(int layer, int number) {
    currentlayerno = layer;
    currentno = number;
    mojitokumode = 1;
    // element() uses the layer and number assigned above, so those must come first.
    if (const pe::tmoji* m = element()) {
        leftmmEdit->setText(fmt("%5.1f", m->leftmm));
        topmmEdit->setText(fmt("%5.1f", m->topmm));
    }
    mojiretuEdit->clear();
    lockSeriesGroup();
    setCaption();
}

// Passes on texts and indexes unchecked, with -1 for a choice or colour that is not given. opening
// tells the check which of the four modes the values come from.
ed::MojiForm TmojitokuDlg::form() const {
    ed::MojiForm f;
    f.opening = mojitokumode;
    f.text = mojiretuEdit->text();
    f.originaltext = originaltext;
    f.left = leftmmEdit->text();
    f.top = topmmEdit->text();
    f.width = widthmmEdit->text();
    f.height = mojidakaedit->text();
    f.fontindex = fontnameCombobox->currentIndex();
    f.mode = modeComboBox->currentIndex();
    f.style = styleRadioGroup->itemIndex();
    f.underline = underlineCheckBox->isChecked();
    f.color = colorPanel->colour();
    return f;
}

// The check works on the stored text itself. After a refusal the field is put back only for an
// existing text that contains the separator; in other cases the typed text stays so that it can be
// corrected.
bool TmojitokuDlg::applyOne() {
    pe::tmoji* m = element();
    if (!m) return false;
    if (ed::check_and_change_pagemoji(form(), *m)) return true;
    // A refused text gives the field back the text it held; a new one keeps what was typed.
    if (mojitokumode == 2 && ed::has_pagetext_separator(mojiretuEdit->text())) mojiretuEdit->setText(m->text);
    return false;
}

// Several texts have no common old text to return to, so one refused for its separator is emptied,
// which is how the field stands when nothing is given.
bool TmojitokuDlg::applyBulk() {
    if (!store->current()) return false;
    if (ed::check_and_change_pagemoji2(form(), *store->current()->moji, keys)) return true;
    if (ed::has_pagetext_separator(mojiretuEdit->text())) mojiretuEdit->clear();
    return false;
}

bool TmojitokuDlg::storeStandard() { return ed::moji_standard(form()); }

// ---------------------------------------------------------------- multi-line text

TtagyoumojitokuForm::TtagyoumojitokuForm(QWidget* parent)
    : ElementDialog(QStringLiteral("多行文字特性設定"), 256, parent) {
    helpWidth_ = 450;
    auto* v = new QVBoxLayout(this);
    RichEdit1 = new QTextEdit(this);
    RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
    RichEdit1->setFrameShape(QFrame::NoFrame);
    // Lines wrap at the width of the box, and fill() derives that width from the element's text
    // area, so the breaks here follow those of the element.
    RichEdit1->setLineWrapMode(QTextEdit::WidgetWidth);
    RichEdit1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A visible vertical bar would take width from the text and move the line breaks, so both bars
    // stay off until the button below asks for them.
    RichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    RichEdit1->setMinimumHeight(150);
    // Replaces the built-in menu with a signal; further down it opens the font dialog for the
    // selected text.
    RichEdit1->setContextMenuPolicy(Qt::CustomContextMenu);
    // The clause being converted by the input method: black on cyan.
    plat::set_conversion_target_colours(RichEdit1, Qt::black, QColor(0, 255, 255));
    auto* editRow = new QHBoxLayout;
    editRow->setSpacing(0);
    // Stretches on both sides keep the box centred at its fixed width, with the line numbers next
    // to it.
    editRow->addStretch(1);
    lineNumbers = new LineNumbers(RichEdit1, this);
    editRow->addWidget(lineNumbers);
    editRow->addSpacing(9);
    editRow->addWidget(RichEdit1);
    editRow->addStretch(1);
    v->addLayout(editRow);

    auto* top = new QHBoxLayout;
    auto* pos = positionGroup(this, leftmmEdit, topmmEdit);
    auto* size = sizeGroup(this, widthmmEdit, heightmmEdit);
    pointerGroupBox = new QGroupBox(QStringLiteral("指し示す点の座標値"), this);
    auto* ptg = new QGridLayout(pointerGroupBox);
    pointerxmmEdit = numEdit(pointerGroupBox, "pointerxmmEdit");
    pointerymmEdit = numEdit(pointerGroupBox, "pointerymmEdit");
    row(ptg, 0, QStringLiteral("x (mm)"), pointerxmmEdit);
    row(ptg, 1, QStringLiteral("y (mm)"), pointerymmEdit);
    top->addWidget(pos);
    top->addWidget(size);
    top->addWidget(pointerGroupBox);
    v->addLayout(top);

    auto* std = new QGroupBox(QStringLiteral("標準値設定対象特性値"), this);
    auto* sg = new QGridLayout(std);
    auto* fontBox = new QGroupBox(QStringLiteral("標準フォント"), std);
    auto* fg = new QHBoxLayout(fontBox);
    fontnamerg = new RadioGroup(QString(), {QStringLiteral("ＭＳ 明朝"), QStringLiteral("ＭＳ ゴシック")}, fontBox);
    fontsizecb = new QComboBox(fontBox);
    fontsizecb->setObjectName(QStringLiteral("fontsizecb"));
    // Elements store the index in this list, not the size, and setEditorFont() turns it into
    // points through ed::getfontpoint(). Inserting or moving an entry would change the size of
    // existing texts.
    for (const char* s : {"5", "6", "7", "8", "9", "10", "11", "12", "14", "16", "18", "20", "22", "24", "26", "28", "36",
                          "48", "72", ""})
        fontsizecb->addItem(QString::fromLatin1(s));
    fg->addWidget(fontnamerg);
    fg->addWidget(new QLabel(QStringLiteral("サイズ")));
    fg->addWidget(fontsizecb);
    sg->addWidget(fontBox, 0, 0);

    auto* ulBox = new QGroupBox(QStringLiteral("罫線"), std);
    auto* ug = new QHBoxLayout(ulBox);
    ulrg = new RadioGroup(QString(), {QStringLiteral("なし"), QStringLiteral("あり")}, ulBox);
    ug->addWidget(ulrg);
    // Holds the settings that matter only with ruled lines, so applyVisibility() can show or hide
    // them in one call. The background and frame groups have a holder of the same kind.
    ulWidgets_ = new QWidget(ulBox);
    auto* uwg = new QGridLayout(ulWidgets_);
    uwg->setContentsMargins(0, 0, 0, 0);
    colorPanel = colourPanel(ulWidgets_, "colorPanel");
    sensyuImage = new LineTypePreview(ulWidgets_);
    sensyuImage->setObjectName(QStringLiteral("sensyuImage"));
    linewidthmmEdit = numEdit(ulWidgets_, "linewidthmmEdit");
    row(uwg, 0, QStringLiteral("線色"), colorPanel);
    row(uwg, 0, QStringLiteral("線幅(mm)"), linewidthmmEdit, 2);
    uwg->addWidget(new QLabel(QStringLiteral("線種")), 1, 0);
    uwg->addWidget(sensyuImage, 1, 1, 1, 3);
    ug->addWidget(ulWidgets_);
    sg->addWidget(ulBox, 0, 1);

    auto* gaps = new QWidget(std);
    auto* gg = new QGridLayout(gaps);
    spacemmEdit = numEdit(gaps, "spacemmEdit");
    spacemm2Edit = numEdit(gaps, "spacemm2Edit");
    row(gg, 0, QStringLiteral("行間隔(mm)"), spacemmEdit);
    row(gg, 1, QStringLiteral("外枠と中の文字との隙間(mm)"), spacemm2Edit);
    sg->addWidget(gaps, 1, 0);

    auto* backBox = new QGroupBox(QStringLiteral("背景色"), std);
    auto* bg = new QHBoxLayout(backBox);
    haikeirg = new RadioGroup(QString(), {QStringLiteral("なし"), QStringLiteral("あり")}, backBox);
    haikeiWidgets_ = new QWidget(backBox);
    auto* hwg = new QHBoxLayout(haikeiWidgets_);
    hwg->setContentsMargins(0, 0, 0, 0);
    haikeicolorPanel = colourPanel(haikeiWidgets_, "haikeicolorPanel");
    hwg->addWidget(new QLabel(QStringLiteral("色")));
    hwg->addWidget(haikeicolorPanel);
    bg->addWidget(haikeirg);
    bg->addWidget(haikeiWidgets_);
    bg->addStretch(1);
    auto* frameBox = new QGroupBox(QStringLiteral("外枠線"), std);
    auto* wg = new QHBoxLayout(frameBox);
    wakurg = new RadioGroup(QString(), {QStringLiteral("なし"), QStringLiteral("あり")}, frameBox);
    wakuWidgets_ = new QWidget(frameBox);
    auto* wwg = new QGridLayout(wakuWidgets_);
    wwg->setContentsMargins(0, 0, 0, 0);
    wakucolorPanel = colourPanel(wakuWidgets_, "wakucolorPanel");
    wakuwidthmmEdit = numEdit(wakuWidgets_, "wakuwidthmmEdit");
    row(wwg, 0, QStringLiteral("線色"), wakucolorPanel);
    row(wwg, 1, QStringLiteral("線幅(mm)"), wakuwidthmmEdit);
    wg->addWidget(wakurg);
    wg->addWidget(wakuWidgets_);
    wg->addStretch(1);
    auto* bw = new QVBoxLayout;
    bw->addWidget(backBox);
    bw->addWidget(frameBox);
    sg->addLayout(bw, 1, 1);
    sg->addWidget(standardButton, 2, 1, Qt::AlignRight);
    v->addWidget(std);
    auto* scrollButton = new QPushButton(QStringLiteral("ｽｸﾛｰﾙﾊﾞｰ\n表示"), this);
    scrollButton->setObjectName(QStringLiteral("MakatiButton1"));
    // Push buttons in a dialog otherwise become candidates for Enter when focused; this one should
    // react to a click alone.
    scrollButton->setAutoDefault(false);
    auto* br = new QHBoxLayout;
    br->addWidget(scrollButton);
    br->addWidget(buttonRow(), 1);
    v->addLayout(br);
    okLabelFix();

    // The button's caption is the only record of the state and names what the next click does. The
    // caption for hiding ends with the same characters as the one for showing, so both endings
    // must be tested.
    connect(scrollButton, &QPushButton::clicked, this, [this, scrollButton] {
        const bool show = scrollButton->text().endsWith(QStringLiteral("表示")) &&
                          !scrollButton->text().endsWith(QStringLiteral("非表示"));
        RichEdit1->setVerticalScrollBarPolicy(show ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        RichEdit1->setHorizontalScrollBarPolicy(show ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        scrollButton->setText(show ? QStringLiteral("ｽｸﾛｰﾙﾊﾞｰ\n非表示") : QStringLiteral("ｽｸﾛｰﾙﾊﾞｰ\n表示"));
    });
    connect(ulrg, &RadioGroup::clicked, this, [this] { applyVisibility(); });
    // A callout has to keep its background. The choice is set back to 1 before applyVisibility()
    // runs, so the colour panel does not vanish.
    connect(haikeirg, &RadioGroup::clicked, this, [this](int i) {
        if (flag_fukidasi && i == 0) {
            pe::showMessage(QStringLiteral("吹き出しでは背景色をなしにはできません。"));
            haikeirg->setItemIndex(1);
        }
        applyVisibility();
    });
    // The same rule for the frame of a callout.
    connect(wakurg, &RadioGroup::clicked, this, [this](int i) {
        if (flag_fukidasi && i == 0) {
            pe::showMessage(QStringLiteral("吹き出しでは枠なしにはできません。"));
            wakurg->setItemIndex(1);
        }
        applyVisibility();
    });
    connect(fontnamerg, &RadioGroup::clicked, this, [this] { setEditorFont(); });
    connect(fontsizecb, &QComboBox::currentIndexChanged, this, [this] { setEditorFont(); });
    // Takes 0 for the ruled lines, 1 for the background and anything else for the frame; gives -1
    // when no text is selected.
    auto colourOf = [this](int ttagyoumojiField) {
        const pe::ttagyoumoji* t = firstSelected();
        if (!t) return -1;
        return ttagyoumojiField == 0 ? t->underlinecolor : ttagyoumojiField == 1 ? t->haikeicolor : t->wakucolor;
    };
    // The handlers copy colourOf, because this local is gone by the time a panel is clicked.
    connect(colorPanel, &ColorPanel::clicked, this, [=, this] { colourPanelClicked(colorPanel, 9, [=] { return colourOf(0); }); });
    connect(haikeicolorPanel, &ColorPanel::clicked, this,
            [=, this] { colourPanelClicked(haikeicolorPanel, 10, [=] { return colourOf(1); }); });
    connect(wakucolorPanel, &ColorPanel::clicked, this,
            [=, this] { colourPanelClicked(wakucolorPanel, 11, [=] { return colourOf(2); }); });
    // In bulk mode with no pattern given, a click only takes over the first selected text's
    // pattern, if there is one. Once a pattern is given, a click opens the line type dialog, which
    // hands its result back through the callback.
    connect(sensyuImage, &LineTypePreview::clicked, this, [this] {
        if (bulk() && !sensyuImage->given()) {
            if (const pe::ttagyoumoji* t = firstSelected()) sensyuImage->setPattern(t->jissen, t->kuuhaku);
            return;
        }
        TsensyuDlg::open(host, this, true, [this](const Pattern& j, const Pattern& k) { sensyuImage->setPattern(j, k); });
    });
    connect(RichEdit1, &QTextEdit::customContextMenuRequested, this,
            [this] { apply_fontdialog_to_selection(RichEdit1, this); });
    // The number is an index into the eight values below, so both lists must keep the same order.
    // As in the other dialogs, a click fills a field in bulk mode while it is empty.
    for (auto [e, getter] : {std::pair<QLineEdit*, int>{leftmmEdit, 0}, {topmmEdit, 1}, {widthmmEdit, 2}, {heightmmEdit, 3},
                             {linewidthmmEdit, 4}, {spacemmEdit, 5}, {spacemm2Edit, 6}, {wakuwidthmmEdit, 7}}) {
        QLineEdit* edit = e;
        const int which = getter;
        on_click(edit, [this, edit, which] {
            if (!bulk() || !edit->text().isEmpty()) return;
            const pe::ttagyoumoji* t = firstSelected();
            if (!t) return;
            const double values[8] = {t->x1mm,        t->y1mm,   t->x2mm - t->x1mm, t->y2mm - t->y1mm,
                                      t->linewidthmm, t->spacemm, t->spacemm2,       t->wakuwidthmm};
            edit->setText(fmt("%5.1f", values[which]));
        });
    }
    on_focus_in(fontsizecb, [this] {
        if (!bulk() || fontsizecb->currentIndex() >= 0) return;
        if (const pe::ttagyoumoji* t = firstSelected()) fontsizecb->setCurrentIndex(t->stdfontsizeindex);
    });
}

void TtagyoumojitokuForm::okLabelFix() { OKBtn->setText(QStringLiteral("Ｏ Ｋ")); CancelBtn->setText(QStringLiteral("キャンセル")); }

pe::ttagyoumoji* TtagyoumojitokuForm::element() const {
    return store && store->current() ? store->current()->tagyoumoji->element(currentlayerno, currentno) : nullptr;
}

// Null when nothing is selected or there is no current page; the bulk handlers then leave their
// fields blank.
const pe::ttagyoumoji* TtagyoumojitokuForm::firstSelected() const {
    int layer = 0, n = 0;
    return firstKey(layer, n) && store->current() ? store->current()->tagyoumoji->element(layer, n) : nullptr;
}

// Both 0 and -1 hide the settings, so in bulk mode they stay out of sight until 1 is chosen.
void TtagyoumojitokuForm::applyVisibility() {
    ulWidgets_->setVisible(ulrg->itemIndex() == 1);
    haikeiWidgets_->setVisible(haikeirg->itemIndex() == 1);
    wakuWidgets_->setVisible(wakurg->itemIndex() == 1);
}

// Sets the document's default font, so text that carries its own font or size keeps it. With no
// font chosen, index -1, ＭＳ ゴシック is used.
void TtagyoumojitokuForm::setEditorFont() {
    QFont f(fontnamerg->itemIndex() == 0 ? QStringLiteral("ＭＳ 明朝") : QStringLiteral("ＭＳ ゴシック"));
    f.setPointSize(ed::getfontpoint(fontsizecb->currentIndex()));
    RichEdit1->document()->setDefaultFont(f);
}

// Bulk mode blanks the choices and returns early. Otherwise position and size come from the
// element, and the remaining values from the element or, for a new text, from the standard values.
// The width of the edit box depends on these fields and is therefore worked out last.
void TtagyoumojitokuForm::fill() {
    if (bulk()) {
        for (RadioGroup* r : {fontnamerg, ulrg, haikeirg, wakurg}) r->setItemIndex(-1);
        fontsizecb->setCurrentIndex(-1);
        colorPanel->setColour(-1);
        haikeicolorPanel->setColour(-1);
        wakucolorPanel->setColour(-1);
        // The click handler of the preview tests this state to tell a first click from a later
        // one.
        sensyuImage->setNotGiven();
        pointerGroupBox->hide();
        RichEdit1->clear();
        // With several texts there is no single width to follow, so a fixed one is used.
        RichEdit1->setFixedWidth(360);
        applyVisibility();
        helpContext_ = flag_fukidasi ? 1121 : 256;
        return;
    }
    pe::ttagyoumoji* t = element();
    if (!t) return;
    leftmmEdit->setText(fmt("%5.1f", t->x1mm));
    topmmEdit->setText(fmt("%5.1f", t->y1mm));
    widthmmEdit->setText(fmt("%5.1f", t->x2mm - t->x1mm));
    heightmmEdit->setText(fmt("%5.1f", t->y2mm - t->y1mm));
    if (mode == kModeOne) {
        // An existing text counts as a callout when its pointer x is above 0, whatever the flag
        // held before. For a new text the flag set beforehand decides.
        flag_fukidasi = t->pointerxmm > 0;
        fontnamerg->setItemIndex(t->stdfontname == QStringLiteral("ＭＳ 明朝") ? 0 : 1);
        fontsizecb->setCurrentIndex(t->stdfontsizeindex);
        ulrg->setItemIndex(t->flagunderline ? 1 : 0);
        colorPanel->setColour(t->underlinecolor);
        linewidthmmEdit->setText(fmt("%6.2f", t->linewidthmm));
        spacemmEdit->setText(fmt("%6.2f", t->spacemm));
        spacemm2Edit->setText(fmt("%6.2f", t->spacemm2));
        wakuwidthmmEdit->setText(fmt("%6.2f", t->wakuwidthmm));
        sensyuImage->setPattern(t->jissen, t->kuuhaku);
        haikeirg->setItemIndex(t->flagshowhaikei ? 1 : 0);
        haikeicolorPanel->setColour(t->haikeicolor);
        wakurg->setItemIndex(t->flagshowwaku ? 1 : 0);
        wakucolorPanel->setColour(t->wakucolor);
        pointerxmmEdit->setText(fmt("%6.1f", t->pointerxmm));
        pointerymmEdit->setText(fmt("%6.1f", t->pointerymm));
    } else {
        // Entry 2 holds the standard values for callouts, entry 1 those for plain multi-line
        // texts.
        const auto& h = ed::hyoujunti().tagyoumoji[flag_fukidasi ? 2 : 1];
        fontnamerg->setItemIndex(h.stdfontname == QStringLiteral("ＭＳ 明朝") ? 0 : 1);
        fontsizecb->setCurrentIndex(h.stdfontsizeindex);
        ulrg->setItemIndex(h.keisen ? 1 : 0);
        colorPanel->setColour(h.keisencolor);
        double v = 0;
        // Standard values are stored as text. One that reads as a number is shown with two
        // decimals, 0.5 as 0.50; anything else is shown as it stands. The next two fields work
        // alike.
        linewidthmmEdit->setText(dl::tryStrToFloat(h.keisenwidth.trimmed(), v) ? fmt("%6.2f", v) : h.keisenwidth);
        spacemmEdit->setText(dl::tryStrToFloat(h.gyoukan.trimmed(), v) ? fmt("%6.2f", v) : h.gyoukan);
        spacemm2Edit->setText(dl::tryStrToFloat(h.sukima.trimmed(), v) ? fmt("%6.2f", v) : h.sukima);
        wakuwidthmmEdit->setText(h.wakuwidth);
        // The leading 0 fills slot 0, so the three stored lengths land in slots 1 to 3.
        sensyuImage->setPattern({0, h.jissen[0], h.jissen[1], h.jissen[2]}, {0, h.kuuhaku[0], h.kuuhaku[1], h.kuuhaku[2]});
        // A callout starts with background and frame even where the standard says none, in line
        // with the handlers that refuse to switch them off.
        haikeirg->setItemIndex(flag_fukidasi || h.haikei ? 1 : 0);
        haikeicolorPanel->setColour(h.haikeicolor);
        wakurg->setItemIndex(flag_fukidasi || h.waku ? 1 : 0);
        wakucolorPanel->setColour(h.wakucolor);
        if (flag_fukidasi) {
            double px = 0, py = 0;
            // A new callout has no tip yet, so one is worked out from its rectangle and the page
            // margins; the user can still change it in the two fields.
            ed::propose_callout_tip(t->x1mm, t->y1mm, t->x2mm, t->y2mm, leftmarginmm, topmarginmm, px, py);
            pointerxmmEdit->setText(fmt("%6.1f", px));
            pointerymmEdit->setText(fmt("%6.1f", py));
        }
    }
    // Comes after both branches because the flag may have been settled only just now from the
    // element.
    pointerGroupBox->setVisible(flag_fukidasi);
    applyVisibility();
    helpContext_ = flag_fukidasi ? 1121 : 256;  // the callout has its own topic

    // The edit box as wide as the element's text area on the screen; half of it when too wide.
    double gap = 0;
    // The gap is read from the field, not the element, since for a new text the field holds the
    // standard value.
    dl::tryStrToFloat(spacemm2Edit->text().trimmed(), gap);
    // Falls back to the primary screen, and to 96 dpi when there is no screen at all.
    const QScreen* scr = screen() ? screen() : QGuiApplication::primaryScreen();
    const double dpi = scr ? scr->logicalDotsPerInchX() : 96;
    // Millimetres to pixels, less the gap on both sides: 100 mm wide with a gap of 2 mm at 96 dpi
    // gives 96 * 96 / 25.4 = 362.8, so 363.
    int p = int(dl::round((t->x2mm - t->x1mm - 2 * gap) * dpi / 25.4));
    const int screenWidth = plat::work_area(this).width();
    // On a work area 1920 pixels wide this starts at p = 1887, which is halved to 943. Line breaks
    // in the box then no longer match those of the element, which is what the message tells the
    // user.
    if (p + 13 >= screenWidth - 20) {
        pe::showMessage(QStringLiteral("多行文字の横幅が広いので、＜多行文字特性＞画面では文字列\rを本来の横幅の半分の画面で表示します。"));
        p /= 2;
    }
    // The floor of 40 also covers a gap so large that the result would be zero or negative.
    RichEdit1->setFixedWidth(std::max(p, 40));
    // The size box signals only when its index changes, so the font is applied once more now that
    // both controls hold their final values.
    setEditorFont();
    if (t->mojiretu.isEmpty()) {
        // An empty text opens with 20 line breaks, so there are lines to type on further down.
        // form() does not count them as text.
        RichEdit1->setPlainText(QString(20, QLatin1Char('\n')));
    } else {
        QStringList messages;
        // The dialect must be the one form() writes with, or the stored text would not be read
        // back as it was saved.
        rtf::loadStored(RichEdit1->document(), t->mojiretu, &messages, rtf::Dialect::Drawing);
        for (const QString& m : messages) pe::showMessage(m);
    }
    setWindowTitle(QStringLiteral("多行文字特性設定  layerno=%1  tagyoumojino=%2").arg(currentlayerno).arg(currentno));
    RichEdit1->setFocus();
}

// Converts the whole document on each call and may show messages while doing so, so it is more
// than a plain read of the fields.
ed::TagyouForm TtagyoumojitokuForm::form() const {
    ed::TagyouForm f;
    f.callout = flag_fukidasi;
    f.left = leftmmEdit->text();
    f.top = topmmEdit->text();
    f.width = widthmmEdit->text();
    f.height = heightmmEdit->text();
    f.pointerx = pointerxmmEdit->text();
    f.pointery = pointerymmEdit->text();
    f.fontindex = fontnamerg->itemIndex();
    f.sizeindex = fontsizecb->currentIndex();
    f.ul = ulrg->itemIndex();
    f.haikei = haikeirg->itemIndex();
    f.waku = wakurg->itemIndex();
    f.ulcolor = colorPanel->colour();
    f.haikeicolor = haikeicolorPanel->colour();
    f.wakucolor = wakucolorPanel->colour();
    f.linewidth = linewidthmmEdit->text();
    f.spacemm = spacemmEdit->text();
    f.spacemm2 = spacemm2Edit->text();
    f.wakuwidth = wakuwidthmmEdit->text();
    f.jissen = sensyuImage->jissenn;
    f.kuuhaku = sensyuImage->kuuhakuu;
    QStringList messages;
    f.mojiretu = rtf::writeStored(*RichEdit1->document(), &messages, rtf::Dialect::Drawing);
    for (const QString& m : messages) pe::showMessage(m);
    // Judged by the plain text without surrounding blanks, so a box holding nothing but the line
    // breaks from fill() counts as empty.
    f.textGiven = !RichEdit1->toPlainText().trimmed().isEmpty();
    return f;
}

// The element is tested first, so without one form() is not run and shows no messages.
bool TtagyoumojitokuForm::applyOne() {
    pe::ttagyoumoji* t = element();
    return t && ed::check_and_change_tagyoumoji(form(), *t);
}

bool TtagyoumojitokuForm::applyBulk() {
    return store->current() && ed::check_and_change_tagyoumoji2(form(), *store->current()->tagyoumoji, keys);
}

bool TtagyoumojitokuForm::storeStandard() { return ed::tagyou_standard(form()); }

// A dialog kept for a series belongs to this object between calls. With none waiting the pointer
// is null, and deleting null does nothing.
NewMojiDialogs::~NewMojiDialogs() { delete series_.data(); }

// Owns the dialog while it runs. After OK in a series that goes on below or to the right, it is
// kept in series_ for the next call; in all other cases it is destroyed on return.
ed::MojiDialogOutcome NewMojiDialogs::open(pe::PageStore& store, int layer, int number, int callingMode,
                                           const DialogHost& host, QWidget* parent) {
    std::unique_ptr<TmojitokuDlg> dlg;
    // A kept dialog is reused only for the same store, since it still points to the one it was
    // opened with.
    if (callingMode == ed::kMojiSeriesNext && series_ && series_->store == &store) {
        dlg.reset(series_.data());
        // Ownership has passed to dlg; leaving the pointer here would have the dialog deleted
        // twice.
        series_ = nullptr;
        dlg->showNext(layer, number);
    } else {
        // A call that does not continue the series ends it, so a dialog still waiting is dropped
        // before a new one is made.
        delete series_.data();
        dlg = std::make_unique<TmojitokuDlg>(parent);
        dlg->host = host;
        dlg->store = &store;
        dlg->mode = kModeNew;
        // Anything but a single text starts as part of a series, and fill() keeps this 1.
        dlg->mojitokumode = callingMode == ed::kMojiSingle ? 0 : 1;
        dlg->currentlayerno = layer;
        dlg->currentno = number;
    }
    const DialogOutcome o = run_element_dialog(*dlg, ElementKind::moji);
    ed::MojiDialogOutcome out;
    // Results other than OK are passed on as cancel.
    out.result = o.result == kResultOk ? ed::DialogResult::ok : ed::DialogResult::cancel;
    out.continuous = dlg->continuousInput();
    out.renzokumode = dlg->renzokuMode();
    // The series goes on below or to the right: the same dialog shows the next text.
    if (out.result == ed::DialogResult::ok && out.continuous && out.renzokumode != ed::kRenzokuByMouse)
        series_ = dlg.release();
    return out;
}

// For a single call without a lasting NewMojiDialogs. Its helper is destroyed on return along with
// any dialog it kept, so there is never one to continue, and a request for the next text is opened
// as the start of a series.
ed::MojiDialogOutcome open_new_moji_dialog(pe::PageStore& store, int layer, int number, int callingMode,
                                           const DialogHost& host, QWidget* parent) {
    NewMojiDialogs dialogs;
    return dialogs.open(store, layer, number, callingMode == ed::kMojiSeriesNext ? ed::kMojiSeries : callingMode, host,
                        parent);
}

}  // namespace edlg
