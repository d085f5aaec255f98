// Line, slanted-text, rectangle and ellipse dialogs, and the widgets they share.
#include "editor/elementdefaults.h"
#include "elementdialogs/dialogs.h"
#include "elementdialogs/formparts.h"
#include "pageengine/message.h"
#include "pageengine/pagestore.h"
#include "platform/delphi.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace edlg {

namespace dl = plat::delphi;

// ---------------------------------------------------------------- RadioGroup

RadioGroup::RadioGroup(const QString& title, const QStringList& items, QWidget* parent, int columns)
    : QGroupBox(title, parent), group_(new QButtonGroup(this)) {
    // Items fill the grid row by row: with two columns, item 3 goes to row 3 / 2 = 1, column 3 % 2
    // = 1. columns must be at least 1, since it is used as a divisor.
    auto* g = new QGridLayout(this);
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items[i], this);
        // The button id is the position in items, so itemIndex() and setItemIndex() work in list
        // positions. Reordering the items changes what the indexes kept in elements and forms
        // refer to.
        group_->addButton(b, i);
        g->addWidget(b, i / columns, i % columns);
    }
    // idClicked comes from user clicks, not from setChecked(), so setItemIndex() does not emit
    // clicked. Code that sets an index must update dependent widgets itself, as
    // TlinetokuDlg::fill() does for the arrow box.
    connect(group_, &QButtonGroup::idClicked, this, &RadioGroup::clicked);
}

// Gives -1 while no button is checked, the same value setItemIndex() takes to clear the group, so
// an unset choice survives the trip through a form.
int RadioGroup::itemIndex() const { return group_->checkedId(); }

// A negative index clears the group, an index with a button checks that button, and an index
// beyond the last item leaves the choice as it was.
void RadioGroup::setItemIndex(int index) {
    if (index < 0) {
        // An exclusive QButtonGroup does not let its checked button be unchecked, so exclusivity
        // is lifted while all buttons are cleared. It must be restored afterwards, or several
        // buttons could be checked at once.
        group_->setExclusive(false);
        for (QAbstractButton* b : group_->buttons()) b->setChecked(false);
        group_->setExclusive(true);
    } else if (QAbstractButton* b = group_->button(index)) {
        b->setChecked(true);
    }
}

QStringList slanted_font_names() {
    // These four names come first whether or not they are installed, so their indexes 0 to 3 are
    // the same on every machine. Positions from 4 on depend on the installed fonts, which matters
    // because the stored default font is an index into this list.
    QStringList names{QStringLiteral("ＭＳ 明朝"), QStringLiteral("ＭＳ ゴシック"), QStringLiteral("ＭＳ Ｐ明朝"),
                      QStringLiteral("ＭＳ Ｐゴシック")};
    // A family that is already listed is skipped, so each name has one position and findText()
    // cannot land on a second copy.
    for (const QString& f : QFontDatabase::families())
        if (!names.contains(f)) names << f;
    return names;
}

// ---------------------------------------------------------------- line

TlinetokuDlg::TlinetokuDlg(QWidget* parent) : ElementDialog(QStringLiteral("直線特性設定"), 258, parent) {
    auto* v = new QVBoxLayout(this);
    auto* pos = new QGroupBox(QStringLiteral("始点・終点座標"), this);
    auto* pg = new QGridLayout(pos);
    startxmmEdit = numEdit(pos, "startxmmEdit");
    startymmEdit = numEdit(pos, "startymmEdit");
    endxmmedit = numEdit(pos, "endxmmedit");
    endymmedit = numEdit(pos, "endymmedit");
    row(pg, 0, QStringLiteral("始点　x(mm)"), startxmmEdit);
    row(pg, 0, QStringLiteral("y(mm)"), startymmEdit, 2);
    row(pg, 1, QStringLiteral("終点　x(mm)"), endxmmedit);
    row(pg, 1, QStringLiteral("y(mm)"), endymmedit, 2);
    v->addWidget(pos);

    auto* std = new QGroupBox(QStringLiteral("標準値設定対象特性値"), this);
    auto* sv = new QVBoxLayout(std);
    auto* sg = new QGridLayout;
    widthmmEdit = numEdit(std, "widthmmEdit");
    colorPanel = colourPanel(std, "colorPanel");
    sensyuImage = new LineTypePreview(std);
    sensyuImage->setObjectName(QStringLiteral("sensyuImage"));
    row(sg, 0, QStringLiteral("線幅(mm)"), widthmmEdit);
    row(sg, 0, QStringLiteral("線色"), colorPanel, 2);
    sg->addWidget(new QLabel(QStringLiteral("線種")), 1, 0);
    sg->addWidget(sensyuImage, 1, 1, 1, 3);
    sv->addLayout(sg);
    auto* ends = new QGroupBox(QStringLiteral("先端形状"), std);
    auto* eh = new QHBoxLayout(ends);
    const QStringList shapes{QStringLiteral("通常型"), QStringLiteral("特殊型")};
    // Both ends share one shapes list, so index 0 is the normal end and index 1 the special end on
    // either side. The visibility test in onEnds relies on that 1.
    sitengawaRadioGroup = new RadioGroup(QStringLiteral("始点側"), shapes, ends);
    syuutengawaRadioGroup = new RadioGroup(QStringLiteral("終点側"), shapes, ends);
    eh->addWidget(sitengawaRadioGroup);
    eh->addWidget(syuutengawaRadioGroup);
    tokusyuGroupBox = new QGroupBox(QStringLiteral("特殊型"), ends);
    auto* th = new QVBoxLayout(tokusyuGroupBox);
    // The two arrow buttons exclude each other only because they share a parent widget: Qt radio
    // buttons are auto-exclusive among siblings. Moving one into another container would allow
    // both to be checked.
    yajirusiRB1 = new QRadioButton(QStringLiteral("矢印（塗りつぶしなし）"), tokusyuGroupBox);
    yajirusiRB2 = new QRadioButton(QStringLiteral("矢印（塗りつぶしあり）"), tokusyuGroupBox);
    th->addWidget(yajirusiRB1);
    th->addWidget(yajirusiRB2);
    auto* ya = new QGroupBox(QStringLiteral("矢印の形状"), tokusyuGroupBox);
    auto* yg = new QGridLayout(ya);
    yalengthEdit = numEdit(ya, "yalengthEdit", 60);
    yakakudoEdit = numEdit(ya, "yakakudoEdit", 60);
    row(yg, 0, QStringLiteral("長さ(mm)"), yalengthEdit);
    row(yg, 1, QStringLiteral("角度(度)"), yakakudoEdit);
    th->addWidget(ya);
    eh->addWidget(tokusyuGroupBox);
    sv->addWidget(ends);
    sv->addWidget(standardButton, 0, Qt::AlignRight);
    v->addWidget(std);
    v->addWidget(buttonRow());

    // The arrow settings serve both ends together, so the box stays while either end is special:
    // indexes 0 and 1 show it, 0 and 0 hide it. The dialog is then resized to fit what is left.
    auto onEnds = [this] {
        tokusyuGroupBox->setVisible(sitengawaRadioGroup->itemIndex() == 1 || syuutengawaRadioGroup->itemIndex() == 1);
        adjustSize();
    };
    connect(sitengawaRadioGroup, &RadioGroup::clicked, this, onEnds);
    connect(syuutengawaRadioGroup, &RadioGroup::clicked, this, onEnds);
    connect(colorPanel, &ColorPanel::clicked, this, [this] {
        // The callback supplies the first selected line's colour, or -1 when there is no such
        // line; -1 is also the value fill() uses for a colour that is not given.
        colourPanelClicked(colorPanel, 12, [this] { return firstSelected() ? firstSelected()->color : -1; });
    });
    connect(sensyuImage, &LineTypePreview::clicked, this, [this] {
        // In bulk mode a click on a preview without a pattern copies the first selected line's
        // pattern instead of opening the chooser. The return applies even if no line is found, so
        // the chooser opens only once a pattern is given.
        if (bulk() && !sensyuImage->given()) {
            if (const pe::tline* l = firstSelected()) sensyuImage->setPattern(l->jissen, l->kuuhaku);
            return;
        }
        if (TsensyuDlg::instance()) pe::showMessage(QStringLiteral("error #2121"));
        // The chosen pattern comes back through the callback and only changes the preview. The
        // line itself changes when form() is applied.
        TsensyuDlg::open(host, this, false, [this](const Pattern& j, const Pattern& k) { sensyuImage->setPattern(j, k); });
    });
    // Pick-up of the bulk mode: an empty edit takes the first selected line's value.
    auto pick = [this](QLineEdit* e, double pe::tline::*field) {
        // The edit and the member pointer are captured by value because the handler runs long
        // after pick() has returned. Text that is already there is kept, so a click never
        // overwrites a typed value.
        on_click(e, [this, e, field] {
            if (bulk() && e->text().isEmpty())
                if (const pe::tline* l = firstSelected()) e->setText(fmt("%5.1f", l->*field));
        });
    };
    pick(startxmmEdit, &pe::tline::startxmm);
    pick(startymmEdit, &pe::tline::startymm);
    pick(endxmmedit, &pe::tline::endxmm);
    pick(endymmedit, &pe::tline::endymm);
    pick(widthmmEdit, &pe::tline::width);
}

// Looks the line up again on every call instead of keeping a pointer, and gives null when there is
// no store, no current page or no such element. Callers must test the result.
pe::tline* TlinetokuDlg::line() const {
    return store && store->current() ? store->current()->line->element(currentlayerno, currentno) : nullptr;
}

// Finds the element that bulk mode uses as its source of sample values. It is null when firstKey()
// yields no key or there is no current page.
const pe::tline* TlinetokuDlg::firstSelected() const {
    int layer = 0, n = 0;
    return firstKey(layer, n) && store->current() ? store->current()->line->element(layer, n) : nullptr;
}

void TlinetokuDlg::fill() {
    if (bulk()) {
        // Bulk mode starts with colour, end shapes and pattern marked as not given, because the
        // selected lines may differ. The arrow length and angle get the starting values 3.0 and
        // 30.
        colorPanel->setColour(-1);
        yalengthEdit->setText(fmt("%5.1f", 3.0));
        yakakudoEdit->setText(fmt("%2.0f", 30));
        sitengawaRadioGroup->setItemIndex(-1);
        syuutengawaRadioGroup->setItemIndex(-1);
        sensyuImage->setNotGiven();
        // The arrow box is shown although neither end is chosen yet, so that arrow values can be
        // entered for the whole selection. It also makes form() report tokusyuVisible as true
        // until a click on an end shape decides again.
        tokusyuGroupBox->setVisible(true);
        return;
    }
    const pe::tline* l = line();
    if (!l) return;
    // The edit texts, end indexes and box visibility are derived in line_form_of(), while colour,
    // arrow kind and pattern are read straight from the element.
    const ed::LineForm f = ed::line_form_of(*l);
    startxmmEdit->setText(f.startx);
    startymmEdit->setText(f.starty);
    endxmmedit->setText(f.endx);
    endymmedit->setText(f.endy);
    widthmmEdit->setText(f.width);
    colorPanel->setColour(l->color);
    yalengthEdit->setText(f.yalength);
    yakakudoEdit->setText(f.yakakudo);
    sitengawaRadioGroup->setItemIndex(f.startIndex);
    syuutengawaRadioGroup->setItemIndex(f.endIndex);
    // Set explicitly because the setItemIndex() calls above do not run onEnds.
    tokusyuGroupBox->setVisible(f.tokusyuVisible);
    // form() maps these back the same way: 1 for the first button, 2 for the second, 0 when
    // neither is checked. A new arrow kind needs a change in both places.
    yajirusiRB1->setChecked(l->yajirusino == 1);
    yajirusiRB2->setChecked(l->yajirusino == 2);
    sensyuImage->setPattern(l->jissen, l->kuuhaku);
    setWindowTitle(QStringLiteral("直線特性設定　レイヤ=%1  線No=%2").arg(currentlayerno).arg(currentno));
}

// Collects the widget state without judging it: numbers stay as typed text and unset choices stay
// -1. Parsing and range checks belong to the ed functions that receive the form.
ed::LineForm TlinetokuDlg::form() const {
    ed::LineForm f;
    f.startx = startxmmEdit->text();
    f.starty = startymmEdit->text();
    f.endx = endxmmedit->text();
    f.endy = endymmedit->text();
    f.width = widthmmEdit->text();
    f.color = colorPanel->colour();
    f.startIndex = sitengawaRadioGroup->itemIndex();
    f.endIndex = syuutengawaRadioGroup->itemIndex();
    // isHidden() tells whether the box itself was hidden. isVisible() would also be false whenever
    // the dialog is not on screen, and the arrow settings would then look switched off.
    f.tokusyuVisible = !tokusyuGroupBox->isHidden();
    f.yajirusino = yajirusiRB1->isChecked() ? 1 : yajirusiRB2->isChecked() ? 2 : 0;
    f.yalength = yalengthEdit->text();
    f.yakakudo = yakakudoEdit->text();
    f.jissen = sensyuImage->jissenn;
    f.kuuhaku = sensyuImage->kuuhakuu;
    return f;
}

// The element is handed over by reference, so an accepted form changes the line on the page
// directly. A missing line and a refused form both give false.
bool TlinetokuDlg::applyOne() {
    pe::tline* l = line();
    return l && ed::check_and_change_pagelineinput(form(), *l);
}

// Passes the whole line list with the selected keys, so one form is applied to many lines in a
// single call.
bool TlinetokuDlg::applyBulk() {
    return store->current() && ed::check_and_change_pagelineinput2(form(), *store->current()->line, keys);
}

// Works from the fields as they stand, not from the stored line, so values that have not been
// applied yet can become the defaults.
bool TlinetokuDlg::storeStandard() { return ed::line_standard(form()); }

// ---------------------------------------------------------------- slanted text

TsyamojitokuDlg::TsyamojitokuDlg(QWidget* parent) : ElementDialog(QStringLiteral("斜方向文字特性設定"), 1011, parent) {
    auto* v = new QVBoxLayout(this);
    auto* top = new QGridLayout;
    mojiretuEdit = new QLineEdit(this);
    mojiretuEdit->setObjectName(QStringLiteral("mojiretuEdit"));
    mojiretuEdit->setMinimumWidth(320);
    mojiretuEdit->setAttribute(Qt::WA_InputMethodEnabled, true);
    top->addWidget(new QLabel(QStringLiteral("文字列")), 0, 0);
    top->addWidget(mojiretuEdit, 0, 1, 1, 3);
    leftmmEdit = numEdit(this, "leftmmEdit");
    topmmEdit = numEdit(this, "topmmEdit");
    row(top, 1, QStringLiteral("原点　x(mm)"), leftmmEdit);
    row(top, 1, QStringLiteral("y(mm)"), topmmEdit, 2);
    v->addLayout(top);
    auto* std = new QGroupBox(QStringLiteral("標準値設定対象特性値"), this);
    auto* sg = new QGridLayout(std);
    mojidakaedit = numEdit(std, "mojidakaedit");
    kakudoEdit = numEdit(std, "kakudoEdit");
    fontnameCombobox = new QComboBox(std);
    fontnameCombobox->setObjectName(QStringLiteral("fontnameCombobox"));
    fontnameCombobox->setMinimumWidth(220);
    colorPanel = colourPanel(std, "colorPanel");
    // Two columns put the plain and italic styles (0, 1) above bold and bold italic (2, 3). The
    // order has to match styleno, which fill() uses directly as the index.
    styleRadioGroup = new RadioGroup(QStringLiteral("スタイル"),
                                     {QStringLiteral("標準"), QStringLiteral("斜体"), QStringLiteral("太字"), QStringLiteral("太字斜体")},
                                     std, 2);
    row(sg, 0, QStringLiteral("文字高(mm)"), mojidakaedit);
    row(sg, 1, QStringLiteral("フォント名"), fontnameCombobox);
    row(sg, 2, QStringLiteral("角度(度)"), kakudoEdit);
    sg->addWidget(new QLabel(QStringLiteral("（水平方向から反時計方向の回転角度）")), 3, 0, 1, 2);
    row(sg, 4, QStringLiteral("色"), colorPanel);
    sg->addWidget(styleRadioGroup, 0, 2, 3, 1);
    sg->addWidget(standardButton, 4, 2, Qt::AlignRight);
    v->addWidget(std);
    v->addWidget(buttonRow());

    connect(colorPanel, &ColorPanel::clicked, this, [this] {
        colourPanelClicked(colorPanel, 8, [this] { return firstSelected() ? firstSelected()->color : -1; });
    });
    // All four tuples must deduce to the same type, here an edit, a pointer to a double member and
    // a format, or the braced list will not compile. A field of another type, such as the text,
    // needs its own handler below.
    for (auto [e, field, pattern] : {std::tuple{leftmmEdit, &pe::tsyamoji::leftmm, "%5.1f"},
                                     std::tuple{topmmEdit, &pe::tsyamoji::topmm, "%5.1f"},
                                     std::tuple{mojidakaedit, &pe::tsyamoji::fontsizemm, "%6.1f"},
                                     std::tuple{kakudoEdit, &pe::tsyamoji::kakudo, "%5.1f"}}) {
        // The handlers outlive the temporary list, so they capture copies. Ordinary variables are
        // used because some compilers refuse to capture structured bindings in a lambda.
        QLineEdit* edit = e;
        auto fld = field;
        const char* p = pattern;
        on_click(edit, [this, edit, fld, p] {
            if (bulk() && edit->text().isEmpty())
                if (const pe::tsyamoji* s = firstSelected()) edit->setText(fmt(p, s->*fld));
        });
    }
    on_click(mojiretuEdit, [this] {
        if (bulk() && mojiretuEdit->text().isEmpty())
            if (const pe::tsyamoji* s = firstSelected()) mojiretuEdit->setText(s->text);
    });
    // A combo box has no empty text to click on, so gaining focus triggers the pick-up here.
    // Merely tabbing into it therefore fills in the first selected element's font, and form() then
    // reports that font as given.
    on_focus_in(fontnameCombobox, [this] {
        if (!bulk() || fontnameCombobox->currentIndex() >= 0) return;
        const pe::tsyamoji* s = firstSelected();
        if (!s) return;
        // findText() gives -1 for a font that is not in the list, for example one missing on this
        // machine. The user is told, and the combo box stays without a choice.
        const int i = fontnameCombobox->findText(s->fontname);
        if (i < 0) pe::showMessage(QStringLiteral("error #222"));
        fontnameCombobox->setCurrentIndex(i);
    });
}

pe::tsyamoji* TsyamojitokuDlg::element() const {
    return store && store->current() ? store->current()->syamoji->element(currentlayerno, currentno) : nullptr;
}

const pe::tsyamoji* TsyamojitokuDlg::firstSelected() const {
    int layer = 0, n = 0;
    return firstKey(layer, n) && store->current() ? store->current()->syamoji->element(layer, n) : nullptr;
}

void TsyamojitokuDlg::fill() {
    // The list is rebuilt on every fill, which resets the current index, so each branch below has
    // to set the font after this point.
    fontnameCombobox->clear();
    fontnameCombobox->addItems(slanted_font_names());
    if (bulk()) {
        fontnameCombobox->setCurrentIndex(-1);
        styleRadioGroup->setItemIndex(-1);
        colorPanel->setColour(-1);
    } else if (const pe::tsyamoji* s = element()) {
        // The position comes from the element in every non-bulk mode. The other values come from
        // the element only in kModeOne; otherwise they are taken from the stored defaults.
        leftmmEdit->setText(fmt("%5.1f", s->leftmm));
        topmmEdit->setText(fmt("%5.1f", s->topmm));
        if (mode == kModeOne) {
            mojiretuEdit->setText(s->text);
            mojidakaedit->setText(fmt("%5.1f", s->fontsizemm));
            kakudoEdit->setText(fmt("%5.1f", s->kakudo));
            const int i = fontnameCombobox->findText(s->fontname);
            if (i < 0) pe::showMessage(QStringLiteral("error #95432"));
            fontnameCombobox->setCurrentIndex(i);
            colorPanel->setColour(s->color);
            styleRadioGroup->setItemIndex(s->styleno);
        } else {
            const auto& h = ed::hyoujunti().syamoji;
            mojidakaedit->setText(fmt("%6.1f", h.fontsizemm));
            kakudoEdit->setText(fmt("%6.1f", h.kakudo));
            // An index past the end of the list becomes -1 and falls back to the first fixed font:
            // with 25 fonts, a stored 40 gives -1, and the lookup by name then gives 0. A negative
            // stored index takes the same path.
            int i = h.fontnameindex < fontnameCombobox->count() ? h.fontnameindex : -1;
            if (i < 0) i = fontnameCombobox->findText(QStringLiteral("ＭＳ 明朝"));
            if (i < 0) pe::showMessage(QStringLiteral("error #9522432"));
            fontnameCombobox->setCurrentIndex(i);
            colorPanel->setColour(h.color);
            styleRadioGroup->setItemIndex(h.style);
        }
    }
    mojiretuEdit->setFocus();
}

ed::SyamojiForm TsyamojitokuDlg::form() const {
    ed::SyamojiForm f;
    f.text = mojiretuEdit->text();
    f.left = leftmmEdit->text();
    f.top = topmmEdit->text();
    f.height = mojidakaedit->text();
    f.angle = kakudoEdit->text();
    f.fontindex = fontnameCombobox->currentIndex();
    // The name is filled only when a font is chosen, so index -1 always travels with an empty name
    // and the two cannot disagree.
    f.fontname = f.fontindex >= 0 ? fontnameCombobox->currentText() : QString();
    f.color = colorPanel->colour();
    f.style = styleRadioGroup->itemIndex();
    return f;
}

bool TsyamojitokuDlg::applyOne() {
    pe::tsyamoji* s = element();
    if (!s) return false;
    // Tested before the form is checked, so a missing font gets its own message and the element is
    // left untouched. Bulk mode has no such test, since there an unset font is the normal starting
    // state.
    if (fontnameCombobox->currentIndex() < 0) {
        pe::showMessage(QStringLiteral("フォントが未指定です。"));
        return false;
    }
    if (ed::check_and_change_syamoji(form(), *s)) return true;
    // A refused text gives the field back the text it held; a new one keeps what was typed.
    if (mode != kModeNew && ed::has_pagetext_separator(mojiretuEdit->text())) mojiretuEdit->setText(s->text);
    return false;
}

bool TsyamojitokuDlg::applyBulk() {
    if (!store->current()) return false;
    if (ed::check_and_change_syamoji2(form(), *store->current()->syamoji, keys)) return true;
    // The selected elements have no single old text to restore, so the refused text is cleared. An
    // empty field also lets the next click fetch the first selected element's text again.
    if (ed::has_pagetext_separator(mojiretuEdit->text())) mojiretuEdit->clear();
    return false;
}

bool TsyamojitokuDlg::storeStandard() { return ed::syamoji_standard(form()); }

// ---------------------------------------------------------------- rectangle and ellipse

TboxtokuDlg::TboxtokuDlg(bool ellipse, QWidget* parent)
    : ElementDialog(ellipse ? QStringLiteral("楕円特性設定") : QStringLiteral("矩形特性設定"), ellipse ? 262 : 260, parent),
      isEllipse(ellipse) {
    auto* v = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* pos = positionGroup(this, leftmmEdit, topmmEdit);
    auto* size = sizeGroup(this, widthmmEdit, heightmmEdit);
    top->addWidget(pos);
    top->addWidget(size);
    v->addLayout(top);

    auto* std = new QGroupBox(QStringLiteral("標準値設定対象特性値"), this);
    auto* sv = new QVBoxLayout(std);
    auto* outer = new QGroupBox(QStringLiteral("外周線"), std);
    auto* og = new QGridLayout(outer);
    wakuwidthmmEdit = numEdit(outer, "wakuwidthmmEdit");
    linecolorPanel = colourPanel(outer, "linecolorPanel");
    // Created for ellipses too, because form() and the handlers below use it unconditionally. For
    // an ellipse it gets no layout row and must be hidden, or it would float over the group box.
    marumiEdit = numEdit(outer, "marumiEdit");
    row(og, 0, QStringLiteral("線幅(mm)"), wakuwidthmmEdit);
    row(og, 0, QStringLiteral("線色"), linecolorPanel, 2);
    if (!ellipse) row(og, 1, QStringLiteral("角丸み(mm)"), marumiEdit);
    marumiEdit->setVisible(!ellipse);
    sv->addWidget(outer);
    auto* hatch = new QGroupBox(QStringLiteral("内部ハッチング"), std);
    auto* hg = new QGridLayout(hatch);
    brushstylecb = new QComboBox(hatch);
    brushstylecb->setObjectName(QStringLiteral("brushstylecb"));
    // The position in this list is the brushstyleno stored in the element: 0 is solid, 1
    // transparent and 2 to 7 draw hatch lines. The comparisons with 1 and 2 further down depend on
    // this order.
    brushstylecb->addItems({ellipse ? QStringLiteral("ベタべた塗り") : QStringLiteral("ベタ塗り"), QStringLiteral("透明"),
                            QStringLiteral("斜め線"), QStringLiteral("逆斜め線"), QStringLiteral("格子線"),
                            QStringLiteral("斜め格子線"), QStringLiteral("水平線"), QStringLiteral("垂直線")});
    row(hg, 0, QStringLiteral("パターン"), brushstylecb);
    // Colour and line settings sit in separate panels because they are shown under different
    // conditions; applyVisibility() decides on each one.
    hattiPanel1 = new QWidget(hatch);
    auto* h1 = new QHBoxLayout(hattiPanel1);
    h1->setContentsMargins(0, 0, 0, 0);
    brushcolorPanel = colourPanel(hattiPanel1, "brushcolorPanel");
    h1->addWidget(new QLabel(QStringLiteral("ハッチ線線色")));
    h1->addWidget(brushcolorPanel);
    h1->addStretch(1);
    hg->addWidget(hattiPanel1, 1, 0, 1, 2);
    hattiPanel2 = new QWidget(hatch);
    auto* h2 = new QGridLayout(hattiPanel2);
    h2->setContentsMargins(0, 0, 0, 0);
    hattipitchmmEdit = numEdit(hattiPanel2, "hattipitchmmEdit");
    hattisenhabammEdit = numEdit(hattiPanel2, "hattisenhabammEdit");
    row(h2, 0, QStringLiteral("ハッチ線どおしの間隔(mm)"), hattipitchmmEdit);
    row(h2, 1, QStringLiteral("ハッチ線の線幅(mm)"), hattisenhabammEdit);
    hg->addWidget(hattiPanel2, 2, 0, 1, 2);
    sv->addWidget(hatch);
    sv->addWidget(standardButton, 0, Qt::AlignRight);
    v->addWidget(std);
    v->addWidget(buttonRow());
    hattiPanel1->hide();
    hattiPanel2->hide();
    if (!ellipse) bunkaiButton->setText(QStringLiteral("直線に分解"));

    // currentIndexChanged also fires for changes made in code, so setting the style in fill() or
    // in the pick-up updates the panels. Connecting after addItems() keeps the automatic selection
    // of the first item from triggering it during construction.
    connect(brushstylecb, &QComboBox::currentIndexChanged, this, [this] { applyVisibility(); });
    connect(linecolorPanel, &ColorPanel::clicked, this, [this] {
        // c keeps -1 when there is no first element. It is read before the call and captured by
        // value, so the inner callback does not refer to this handler's locals.
        int c = -1;
        withFirst([&](const auto& e) { c = e.linecolor; });
        colourPanelClicked(linecolorPanel, isEllipse ? 17 : 15, [c] { return c; });
    });
    connect(brushcolorPanel, &ColorPanel::clicked, this, [this] {
        int c = -1;
        withFirst([&](const auto& e) { c = e.brushcolor; });
        colourPanelClicked(brushcolorPanel, isEllipse ? 18 : 16, [c] { return c; });
    });
    // The getters are generic lambdas so that one handler serves both rectangles and ellipses.
    // They also allow derived values: corners at x1mm 20 and x2mm 50 give a width of 30.0.
    auto pick = [this](QLineEdit* e, auto getter, const char* pattern) {
        on_click(e, [this, e, getter, pattern] {
            if (!bulk() || !e->text().isEmpty()) return;
            withFirst([&](const auto& el) { e->setText(fmt(pattern, getter(el))); });
        });
    };
    pick(leftmmEdit, [](const auto& e) { return e.x1mm; }, "%5.1f");
    pick(topmmEdit, [](const auto& e) { return e.y1mm; }, "%5.1f");
    pick(widthmmEdit, [](const auto& e) { return e.x2mm - e.x1mm; }, "%5.1f");
    pick(heightmmEdit, [](const auto& e) { return e.y2mm - e.y1mm; }, "%5.1f");
    pick(wakuwidthmmEdit, [](const auto& e) { return e.wakuwidthmm; }, "%5.1f");
    on_click(marumiEdit, [this] {
        if (!bulk() || !marumiEdit->text().isEmpty()) return;
        withFirst([&](const auto& e) {
            // Only elements with a marumi member compile this branch. The check is needed because
            // withFirst() instantiates the callback for ellipses as well.
            if constexpr (requires { e.marumi; }) marumiEdit->setText(fmt("%6.1f", e.marumi));
        });
    });
    // The hatch edits take the first element's values only when its style draws hatch lines.
    auto pickHatch = [this](QLineEdit* edit, auto getter) {
        on_click(edit, [this, edit, getter] {
            if (!bulk() || !edit->text().isEmpty()) return;
            withFirst([&](const auto& e) {
                if (e.brushstyleno >= 2) edit->setText(fmt("%5.1f", getter(e)));
            });
        });
    };
    pickHatch(hattipitchmmEdit, [](const auto& e) { return e.hattipitchmm; });
    pickHatch(hattisenhabammEdit, [](const auto& e) { return e.hattisenhabamm; });
    on_focus_in(brushstylecb, [this] {
        if (!bulk() || brushstylecb->currentIndex() >= 0) return;
        withFirst([&](const auto& e) {
            // Setting the index runs applyVisibility(), so the matching panels appear at once.
            // Style 0 then takes only the colour, style 1 nothing more, and style 4 the colour,
            // pitch and line width, replacing the starting values from fill().
            brushstylecb->setCurrentIndex(e.brushstyleno);
            if (e.brushstyleno != 1) brushcolorPanel->setColour(e.brushcolor);
            if (e.brushstyleno > 1) {
                hattipitchmmEdit->setText(fmt("%5.1f", e.hattipitchmm));
                hattisenhabammEdit->setText(fmt("%5.1f", e.hattisenhabamm));
            }
        });
    });
}

template <class F>
void TboxtokuDlg::withElement(F f) const {
    // Calls f at most once, and silently not at all when the page or element is missing, so
    // callers need a result that already means failure. Both branches are compiled, so f must
    // accept either element type.
    if (!store || !store->current()) return;
    if (isEllipse) {
        if (pe::tellipse* e = store->current()->ellipse->element(currentlayerno, currentno)) f(*e);
    } else if (pe::trectangle* r = store->current()->rectangle->element(currentlayerno, currentno)) {
        f(*r);
    }
}

template <class F>
void TboxtokuDlg::withFirst(F f) const {
    // Works like withElement(), but on the first key of the selection instead of the current
    // element.
    int layer = 0, n = 0;
    if (!firstKey(layer, n) || !store->current()) return;
    if (isEllipse) {
        if (pe::tellipse* e = store->current()->ellipse->element(layer, n)) f(*e);
    } else if (pe::trectangle* r = store->current()->rectangle->element(layer, n)) {
        f(*r);
    }
}

void TboxtokuDlg::applyVisibility() {
    // The index can be -1 in bulk mode while no style is chosen, so the two ed rules are asked
    // about that value too.
    const int s = brushstylecb->currentIndex();
    hattiPanel1->setVisible(ed::hatch_colour_shown(s));
    hattiPanel2->setVisible(ed::hatch_lines_shown(s));
    adjustSize();
}

void TboxtokuDlg::fill() {
    if (bulk()) {
        linecolorPanel->setColour(-1);
        brushcolorPanel->setColour(-1);
        brushstylecb->setCurrentIndex(-1);
        // Hatch pitch and line width start with usable values, so choosing a hatch style for a
        // mixed selection does not demand further input. The panels stay hidden until a style is
        // chosen.
        hattipitchmmEdit->setText(QStringLiteral("  1.0"));
        hattisenhabammEdit->setText(QStringLiteral(" 0.05"));
        hattiPanel1->hide();
        hattiPanel2->hide();
        return;
    }
    withElement([this](const auto& e) {
        leftmmEdit->setText(fmt("%5.1f", e.x1mm));
        topmmEdit->setText(fmt("%5.1f", e.y1mm));
        // Elements hold two corners while the dialog edits a corner and a size, so width and
        // height are differences: y1mm 10 and y2mm 35 show as 25.0.
        widthmmEdit->setText(fmt("%5.1f", e.x2mm - e.x1mm));
        heightmmEdit->setText(fmt("%5.1f", e.y2mm - e.y1mm));
        wakuwidthmmEdit->setText(fmt(isEllipse ? "%5.1f" : "%6.1f", e.wakuwidthmm));
        linecolorPanel->setColour(e.linecolor);
        brushcolorPanel->setColour(e.brushcolor);
        brushstylecb->setCurrentIndex(e.brushstyleno);
        hattipitchmmEdit->setText(fmt("%5.1f", e.hattipitchmm));
        // Two decimals keep thin hatch lines apart: 0.05 is shown as 0.05.
        hattisenhabammEdit->setText(fmt("%5.2f", e.hattisenhabamm));
    });
    if (!isEllipse) {
        if (const pe::trectangle* r = store->current()->rectangle->element(currentlayerno, currentno))
            marumiEdit->setText(fmt("%6.1f", r->marumi));
        setWindowTitle(QStringLiteral("矩形特性設定　LayerNo=%1  rectangleNo=%2").arg(currentlayerno).arg(currentno));
    }
    // Needed although the combo box signal also calls it: when the element's style equals the
    // index already selected, no signal is sent and the panels would keep their old state.
    applyVisibility();
}

ed::BoxForm TboxtokuDlg::form() const {
    ed::BoxForm f;
    // The form carries the kind of shape because box_standard() receives nothing else and serves
    // both rectangles and ellipses.
    f.ellipse = isEllipse;
    f.left = leftmmEdit->text();
    f.top = topmmEdit->text();
    f.width = widthmmEdit->text();
    f.height = heightmmEdit->text();
    f.wakuwidth = wakuwidthmmEdit->text();
    f.marumi = marumiEdit->text();
    f.pitch = hattipitchmmEdit->text();
    f.hatchwidth = hattisenhabammEdit->text();
    f.linecolor = linecolorPanel->colour();
    f.brushcolor = brushcolorPanel->colour();
    f.style = brushstylecb->currentIndex();
    // As in the line dialog, isHidden() reports the panel's own state and does not depend on the
    // dialog being on screen.
    f.panel1Visible = !hattiPanel1->isHidden();
    f.panel2Visible = !hattiPanel2->isHidden();
    return f;
}

bool TboxtokuDlg::applyOne() {
    // Stays false if withElement() finds no element, so a missing element counts as a refused
    // change.
    bool ok = false;
    if (isEllipse) {
        withElement([&](auto& e) {
            // withElement() compiles this callback for both element types, but the check function
            // takes only one. The compile-time test drops the call for the other type; the
            // isEllipse test above picks the branch at run time.
            if constexpr (std::is_same_v<std::decay_t<decltype(e)>, pe::tellipse>) ok = ed::check_and_change_ellipse(form(), e);
        });
    } else {
        withElement([&](auto& e) {
            if constexpr (std::is_same_v<std::decay_t<decltype(e)>, pe::trectangle>)
                ok = ed::check_and_change_rectangle(form(), e);
        });
    }
    return ok;
}

bool TboxtokuDlg::applyBulk() {
    if (!store->current()) return false;
    return isEllipse ? ed::check_and_change_ellipse2(form(), *store->current()->ellipse, keys)
                     : ed::check_and_change_rectangle2(form(), *store->current()->rectangle, keys);
}

bool TboxtokuDlg::storeStandard() { return ed::box_standard(form()); }

bool TboxtokuDlg::explode() {
    // Only rectangles can be split into lines; an ellipse gives false before any lookup.
    if (isEllipse || !store->current()) return false;
    pe::trectangle* r = store->current()->rectangle->element(currentlayerno, currentno);
    // Uses the form as well as the stored rectangle, so edits still in the fields are passed
    // along. The page's line list and the rectangle's layer number go with them.
    return r && ed::explode_rectangle(form(), *r, *store->current()->line, currentlayerno);
}

}  // namespace edlg
