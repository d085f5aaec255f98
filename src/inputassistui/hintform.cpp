/*
 * Shows the hint window beside an input screen, the editors for a field's phrases and rule, and
 * the input-error report. The hint window takes the current screen and field from the FieldEngine
 * and looks the rule up anew for each action. Taking a phrase writes it into the field and hides
 * the window; the two editors run modally, set rules_changed when they store something, and are
 * followed by a fresh show_hint_window. LazyHintWindow creates the hint window on demand and can
 * drop it again. The report works apart from this: InputErrorWindow runs a TinputerrorForm over
 * memo lines that validation.cpp laid out.
 */
#include "common/oneatatime.h"
#include "common/paths.h"
#include "common/settings.h"
#include "common/textutil.h"
#include "platformui/screenfit.h"
#include "inputassistui/hintform.h"

#include "commonui/printlines.h"
#include "inputassist/hintmodel.h"
#include "inputassistui/inputmaster2dlg.h"
#include "common/userdialogs.h"
#include "inputassist/rulesfile.h"
#include "inputassist/validation.h"
#include "platform/errorchain.h"
#include "platform/fonts.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QScreen>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>

#include <cmath>

namespace t4 {

namespace {
// Both tables are indexed by the row of the mode box: 0 normal, 1 selection, 2 automatic. The
// field, the window and the mode box take the first table, the panels the stronger shades of the
// second. No alpha is given, as QColor makes a QRgb opaque.
const QRgb kModeColours[3] = {0xFFFFFFu, 0xCCFFCCu, 0xFFFFBBu};
const QRgb kPanelColours[3] = {0xDDDDDDu, 0xAAFFAAu, 0xFFFF99u};
QString bg(QRgb c) { return QStringLiteral("background-color: %1;").arg(QColor(c).name()); }
QFont minchoFont() {
    QFont f = plat::familyFont(QStringLiteral("ＭＳ 明朝"));
    f.setPointSize(9);
    return f;
}
// Tight margins: the window stands in the narrow strip beside the index screen.
void tighten(QLayout* l, int margin) {
    l->setContentsMargins(margin, margin, margin, margin);
    l->setSpacing(3);
}
// A button no wider than its caption needs (the style's 80-pixel least width would not fit).
void captionWidth(QPushButton* b) {
    // Measures the caption the button has now, so it must be called again after a change of text,
    // as show_hint_window does for the explanation button.
    b->setMinimumWidth(b->fontMetrics().horizontalAdvance(b->text()) + 8);
}
// A list that reports the row its keys move to.
class KeyChoiceList : public QListWidget {
public:
    using QListWidget::QListWidget;
    std::function<void(int row)> chosen;

protected:
    // The base class moves the row first, and only a real change is reported, so a key that leaves
    // the row alone does not take a phrase. Rows set by the program do not come through here;
    // otherwise filling the list would write into the field.
    void keyPressEvent(QKeyEvent* e) override {
        const int before = currentRow();
        QListWidget::keyPressEvent(e);
        if (currentRow() >= 0 && currentRow() != before && chosen) chosen(currentRow());
    }
};
}  // namespace

// Builds the layout once and leaves it without data. Phrases, rule text, colours and heights are
// set by each show_hint_window call, so the window can serve one field after another.
ThintForm::ThintForm(FieldEngine& engine, std::function<void(int)> openHelp,
                     std::function<void(const QString&)> openExplanation, QWidget* parent)
    // A title without border icons: the window goes when its field is left or a phrase is taken.
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint),
      engine_(engine),
      openHelp_(std::move(openHelp)),
      openExplanation_(std::move(openExplanation)) {
    setWindowTitle(QStringLiteral("入力補助"));
    setAttribute(Qt::WA_ShowWithoutActivating);  // typing goes on in the field
    setFont(minchoFont());
    auto* v = new QVBoxLayout(this);
    tighten(v, 2);
    gokuGroupBox = new QGroupBox(QStringLiteral("登録されている語句"), this);
    auto* gl = new QVBoxLayout(gokuGroupBox);
    tighten(gl, 3);
    auto* phrases = new KeyChoiceList(gokuGroupBox);
    phrases->chosen = [this](int row) { ListBox1Click(row); };  // a phrase chosen with the keys counts as clicked
    ListBox1 = phrases;
    gl->addWidget(ListBox1);
    kiteigb = new QGroupBox(QStringLiteral("入力規定"), this);
    auto* kl = new QVBoxLayout(kiteigb);
    tighten(kl, 3);
    Label1 = new QLabel(kiteigb);
    Label1->setFont(minchoFont());
    Label1->setWordWrap(false);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);  // a tall text loses its end, not its title
    Label1->setMinimumWidth(1);  // the lines come wrapped to the window's width; an unbreakable one is cut
    kl->addWidget(Label1);
    lowerPanel = new QWidget(this);
    auto* ll = new QVBoxLayout(lowerPanel);
    tighten(ll, 2);
    auto* modeBox = new QGroupBox(QStringLiteral("入力モード"), lowerPanel);
    auto* ml = new QHBoxLayout(modeBox);
    tighten(ml, 3);
    ComboBox1 = new QComboBox(modeBox);
    ComboBox1->addItems({QStringLiteral("通常入力ﾓｰﾄﾞ"), QStringLiteral("選択入力ﾓｰﾄﾞ"), QStringLiteral("自動入力ﾓｰﾄﾞ")});
    ComboBox1->setMinimumContentsLength(4);  // narrower than its longest mode, the mode's name is cut
    ComboBox1->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    ml->addWidget(ComboBox1, 1);
    helpPanel = new QPushButton(QStringLiteral("ヘルプ"), modeBox);
    ml->addWidget(helpPanel);
    auto* bl = new QHBoxLayout;
    bl->setSpacing(3);
    gokuhensyuuButton = new QPushButton(QStringLiteral("語句編集"), lowerPanel);
    kiteihensyuuButton = new QPushButton(QStringLiteral("入力規定編集"), lowerPanel);
    bl->addWidget(gokuhensyuuButton);
    bl->addWidget(kiteihensyuuButton);
    kaisetubtn = new QPushButton(lowerPanel);
    kaisetubtn->setStyleSheet(bg(0xFFFF00u));
    kaisetubtn->hide();
    for (QPushButton* b : {helpPanel, gokuhensyuuButton, kiteihensyuuButton}) captionWidth(b);
    helpPanel->setFixedWidth(helpPanel->minimumWidth());  // the mode box takes the rest of its row, its mode whole
    ll->addWidget(modeBox);
    ll->addLayout(bl);
    ll->addWidget(kaisetubtn);
    v->addWidget(gokuGroupBox, 1);
    v->addWidget(kiteigb);
    v->addWidget(lowerPanel);
    showTimer = new QTimer(this);
    showTimer->setInterval(300);
    // The timer stops itself at its first timeout, which makes each start a single 300 ms run.
    connect(showTimer, &QTimer::timeout, showTimer, &QTimer::stop);
    connect(ListBox1, &QListWidget::itemClicked, this, [this](QListWidgetItem* it) { ListBox1Click(ListBox1->row(it)); });
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this](int i) {
        // While show_hint_window fills the window, a new index comes from the rule and not from
        // the user. Passing it on would apply the mode to the rule again, with the messages that
        // can bring.
        if (!filling_) ComboBox1Change(i);
    });
    connect(gokuhensyuuButton, &QPushButton::clicked, this, [this] { gokuhensyuuButtonClick(); });
    connect(kiteihensyuuButton, &QPushButton::clicked, this, [this] { kiteihensyuuButtonClick(); });
    connect(helpPanel, &QPushButton::clicked, this, [this] {
        if (openHelp_) openHelp_(533);
    });
    connect(kaisetubtn, &QPushButton::clicked, this, [this] {
        // An exception must not leave a slot and pass through Qt's event loop, so it is reported
        // here.
        try {
            kaisetubtnClick();
        } catch (const std::exception& e) {
            plat::reportTopLevel(e);
        }
    });
}

ThintForm::~ThintForm() {
    // The engine's pointer is cleared only while it names this window; another host set there
    // meanwhile is kept. The cast matters because the engine holds the HintHost part of the
    // object.
    if (engine_.hint == static_cast<HintHost*>(this)) engine_.hint = nullptr;
}

LazyHintWindow::LazyHintWindow(FieldEngine& engine, std::function<void(int)> openHelp,
                               std::function<void(const QString&)> openExplanation)
    : engine_(engine), openHelp_(std::move(openHelp)), openExplanation_(std::move(openExplanation)) {}

// Withdraws itself from the engine under the same condition as ThintForm, so that the engine does
// not keep a pointer to a destroyed host.
LazyHintWindow::~LazyHintWindow() {
    if (engine_.hint == static_cast<HintHost*>(this)) engine_.hint = nullptr;
}

// The screen is remembered as well as passed on, because the window may not exist yet; window()
// hands it to the one it creates.
void LazyHintWindow::setInputForm(QWidget* form) {
    inputForm_ = form;
    if (form_) form_->setInputForm(form);
}

void LazyHintWindow::release() {
    if (!form_) return;
    form_->hide();
    // Ownership is given up and deletion left to the event loop, so the window may be released
    // while one of its own handlers is still running. form_ is null from here on, and the next
    // window() call builds a new one.
    form_.release()->deleteLater();
}

ThintForm& LazyHintWindow::window() {
    if (!form_) {
        // The callbacks are copied, not moved, since another window may have to be built after a
        // release().
        form_ = std::make_unique<ThintForm>(engine_, openHelp_, openExplanation_);
        form_->setInputForm(inputForm_);
    }
    return *form_;
}

void ThintForm::kaisetubtnClick() {
    const QPoint place = pos();
    const QRect screen = plat::screen_geometry();
    // Moves the window past the right edge of the screen so that it does not cover the
    // explanation.
    move(screen.width(), place.y());
    // The destructor puts the window back on every way out, also when opening the explanation
    // throws.
    struct PutBack {
        ThintForm* w;
        QPoint p;
        ~PutBack() { w->move(p); }
    } putBack{this, place};
    const QString caption = kaisetubtn->text();
    // The caption is the only record of which explanation is meant; show_hint_window builds it
    // from the same three names, so the two lists must stay alike.
    for (const char* w : {"CORINS", "TECRIS", "AGRIS"})
        if (caption.contains(QLatin1String(w)) && openExplanation_) openExplanation_(QLatin1String(w));
}

// Null when the current field has no rule. Otherwise the pointer leads to the stored rule itself,
// and what the callers write through it changes that rule.
tautoinput* ThintForm::rule() const {
    return field_rule(engine_.guideline_family(), engine_.cur_formno, engine_.cur_editno);
}

void ThintForm::applyModeColours(int index) {
    index = std::clamp(index, 0, 2);
    // The window itself takes the mode's colour, as the mode box and the field do.
    QPalette own = palette();
    own.setColor(QPalette::Window, QColor(kModeColours[index]));
    setPalette(own);
    setAutoFillBackground(true);
    ComboBox1->setStyleSheet(QStringLiteral("QComboBox { %1 }").arg(bg(kModeColours[index])));
    kiteigb->setStyleSheet(QStringLiteral("QGroupBox { %1 }").arg(bg(kPanelColours[index])));
    lowerPanel->setStyleSheet(QStringLiteral("QWidget { %1 }").arg(bg(kPanelColours[index])));
    gokuGroupBox->setTitle(index == 0 ? QStringLiteral("入力例") : QStringLiteral("登録されている語句"));
    FieldEngine& e = engine_;
    // Control numbers run from 1 to 100 and a slot may be empty, so both are tested before the
    // field is coloured.
    if (e.cur_editno >= 1 && e.cur_editno <= 100 && e.cur_edit_controls[e.cur_editno])
        e.cur_edit_controls[e.cur_editno]->setBackground(kModeColours[index]);
}

// Runs inside show_hint_window while filling_ is set, so setting the mode box does not reach
// ComboBox1Change. That is why the colours are applied here directly.
void ThintForm::FormShow(tautoinput& r) {
    plat::guarded(10555, [&] {
        // Mode: a free-input rule shows as normal input and becomes it.
        const int index = hint_mode_index(r.modee);
        if (r.modee == 1) r.modee = 0;
        ComboBox1->setCurrentIndex(index);
        applyModeColours(index);
        showTimer->start();
    });
}

// Fills, sizes and places the window for the current field. The value of entry goes to the log
// only. The control that was entered must be the engine's current field; otherwise the call ends
// with a box before the window is touched, so that a phrase cannot land in another field.
void ThintForm::show_hint_window(int entry) {
    plat::guarded(10071, [&] {
        append_log(QStringLiteral("show_jidouhintformnew_tatenagaaaaa#1 enterno=") + QString::number(entry));
        FieldEngine& e = engine_;
        const int found = e.field_number(e.entered_control);
        if (found == 0) {
            if (e.dialogs) e.dialogs->plain(QStringLiteral("error #3322-4"));
            return;
        }
        if (found != e.cur_editno) {
            if (e.dialogs) e.dialogs->information(QString::asprintf("error #8888-4 editnoo=%d ceditno=%d", found, e.cur_editno));
            return;
        }
        if (e.cur_editno <= 0) {
            if (e.dialogs) e.dialogs->information(QStringLiteral("ceditno<=000000000000000"));
            return;
        }
        tautoinput* r = rule();
        if (!r) return;
        if (is_developer_folder()) hint_clean_phrases(*r);
        const QRect screen = plat::screen_geometry();
        int left = 0, width = 230;
        bool beside = false;  // in the strip right of the screen, where it has its place
        if (inputForm_) {
            // Beside the screen in the strip it leaves, at most 230 wide; where the strip is
            // narrower than 150 it cannot stand beside and takes its whole width over the screen.
            left = inputForm_->frameGeometry().right() + 1;
            const QMargins frame = plat::frame_margins(this);
            // On a screen 1366 wide, with left at 1150 and 8 pixels of frame on either side, the
            // strip is 200: the window stands beside and is 200 wide. With left at 1250 the strip
            // is 100, too narrow, and the window takes 230 over the screen.
            const int strip = screen.width() - left - frame.left() - frame.right();
            beside = strip >= 150;
            width = beside ? std::min(230, strip) : 230;
        }
        resize(width, height());
        // Phrases.
        filling_ = true;
        ListBox1->clear();
        ListBox1->addItems(r->datalist);
        const int sel = hint_selected_index(r->datalist, e.cur_edit_controls[e.cur_editno]->text());
        if (sel >= 0) ListBox1->setCurrentRow(sel);
        // Rule text.
        const QFontMetrics fm(Label1->font());
        // Wraps to the window's width less two full-width characters and 24 pixels for margins and
        // frames. With a width of 230 and characters 12 wide that is 230 - 24 - 24 = 182. The
        // label itself does not wrap, so the lines must fit as they come.
        const int wrap = width - 2 * fm.horizontalAdvance(QStringLiteral("あ")) - 24;
        const QStringList lines = hint_rule_lines(*r, [&fm](const QString& s) { return fm.horizontalAdvance(s); }, wrap);
        Label1->setText(hint_label_text(lines).replace(u'\r', u'\n'));
        // Explanation button of the code lists.
        kaisetubtn->hide();
        // The button is hidden first because the previous field may have shown it. If the summary
        // holds more than one of the names, the last in this list sets the caption.
        for (const char* w : {"CORINS", "TECRIS", "AGRIS"})
            if (r->gaiyou.contains(QLatin1String(w))) {
                kaisetubtn->setText(QLatin1String(w) + QStringLiteral("について解説"));
                captionWidth(kaisetubtn);
                kaisetubtn->show();
            }
        FormShow(*r);
        filling_ = false;
        // Height: the phrase box shrinks so that the window stays within 600 pixels.
        const int h = fm.height();
        const int ruleHeight = (lines.size() + 3) * h;
        int phraseHeight = h * (r->datalist.size() + 4);
        const int lowerHeight = kaisetubtn->isVisible() ? 98 : 72;
        // With rows of 12, ten rule lines and 50 phrases, the rule box needs 156 and the phrases
        // 648. With 72 for the lower part this exceeds 600, so the phrase box gets 600 - 156 - 72
        // = 372. Two rows are kept even when the rule text alone fills the height; in that case
        // the total may pass 600.
        if (ruleHeight + phraseHeight + lowerHeight > 600) phraseHeight = std::max(h * 2, 600 - ruleHeight - lowerHeight);
        gokuGroupBox->setFixedHeight(phraseHeight);
        // Kept as the upper limit for event(), which may shrink the list and later let it grow
        // back this far.
        phraseHeight_ = phraseHeight;
        kiteigb->setFixedHeight(ruleHeight);
        // As wide as asked, not as wide as the phrase list would like; one resize, so that a window
        // manager answering an earlier one cannot leave it wider.
        const auto fitContents = [this, width] { resize(std::max(width, minimumSizeHint().width()), sizeHint().height()); };
        fitContents();
        int top = screen.top() + (screen.height() - height()) / 2;
        // Screens other than 1, 7 and 11 have the window centred on themselves instead of on the
        // display. For a screen at y 100 and 500 high, a window of 400 goes to 100 + 50 = 150; the
        // maximum keeps its title from going above the top edge.
        if (inputForm_ && e.cur_formno != 1 && e.cur_formno != 7 && e.cur_formno != 11)
            top = std::max(screen.top(), inputForm_->y() + (inputForm_->height() - height()) / 2);
        move(left, top);
        flagshowmodal = false;
        // Beside a modal screen the window must take clicks too: it becomes that screen's transient.
        plat::usable_over_front_window(this);
        show();
        plat::keep_inside_screen(this);
        // Pushed back onto the screen it may cover the screen beside it: off its buttons then,
        // and off the field being typed in.
        if (inputForm_ && inputForm_->isVisible()) {
            QList<QRect> field;
            // The focused control is kept free only if it belongs to the input screen's window.
            // Its rectangle is turned into global coordinates, as its own position is relative to
            // its parent.
            if (QWidget* c = QApplication::focusWidget(); c && c->window() == inputForm_->window())
                field << QRect(c->mapToGlobal(QPoint(0, 0)), c->size());
            // Beside the screen it has its place, and a guide up there makes room for it; over the
            // screen it keeps off the guides' buttons as they keep off its own.
            plat::move_off_controls_of(this, inputForm_, field, !beside);
            // Where no place of its size leaves the screen's buttons free, its phrase list gives up
            // height until one does.
            auto coversButton = [&] { return plat::buttons_clash(this, inputForm_, !beside); };
            // Each round takes two rows off the list, then resizes and looks for a place again.
            // The floor of two rows ends the loop even if a button stays covered: with rows of 12,
            // a list of 60 goes to 36, then 24, and stops.
            while (coversButton() && gokuGroupBox->height() > h * 2) {
                gokuGroupBox->setFixedHeight(std::max(h * 2, gokuGroupBox->height() - 2 * h));
                fitContents();
                plat::move_off_controls_of(this, inputForm_, field, !beside);
            }
            if (beside) plat::make_room_for(this);
        }
    });
}

// Answers a request about the window's height. The least possible height is always given back; a
// height above 0 also asks the window to take it. Only the phrase list gives way, as the rule text
// and the buttons keep their size.
bool ThintForm::event(QEvent* e) {
    if (e->type() != plat::HeightEvent::eventType()) return QWidget::event(e);
    auto* he = static_cast<plat::HeightEvent*>(e);
    const int least = 2 * QFontMetrics(Label1->font()).height();
    const int list = gokuGroupBox->height();
    // With a window of 500, a list of 200 and a least list of 24, the least height is 500 - 176 =
    // 324.
    he->least = height() - std::max(0, list - least);
    if (he->height > 0) {
        // The list takes up the whole difference: asked for 400 instead of 500, a list of 200
        // becomes 100. The inner maximum keeps the upper bound from falling below the lower one,
        // which std::clamp does not allow.
        gokuGroupBox->setFixedHeight(std::clamp(list + he->height - height(), least, std::max(least, phraseHeight_)));
        resize(std::max(width(), minimumSizeHint().width()), sizeHint().height());
    }
    return true;
}

// Serves mouse clicks and the list's keys alike. It checks the rule, the row and the control
// again, because the engine's current field is read at the moment of the click and not when the
// list was filled.
void ThintForm::ListBox1Click(int index) {
    tautoinput* r = rule();
    FieldEngine& e = engine_;
    if (!r || index < 0 || index >= ListBox1->count() || e.cur_editno < 1 || !e.cur_edit_controls[e.cur_editno]) return;
    e.cur_edit_controls[e.cur_editno]->setText(hint_click_value(ListBox1->item(index)->text()));
    // Only a rule of mode 3 remembers which phrase was taken, so only then has the rule set
    // changed.
    if (r->modee == 3) {
        r->selected = index;
        rules_changed = true;
    }
    hide();
}

void ThintForm::ComboBox1Change(int index) {
    tautoinput* r = rule();
    if (!r) return;
    // A refused mode puts the box back to its first row. filling_ keeps that from calling this
    // method again, and index is set to 0 so that the colours follow the row shown.
    if (!hint_apply_mode(*r, index, true, engine_.dialogs)) {
        filling_ = true;
        ComboBox1->setCurrentIndex(0);
        filling_ = false;
        index = 0;
    }
    applyModeColours(index);
}

void ThintForm::gokuhensyuuButtonClick() {
    tautoinput* r = rule();
    if (!r) return;
    {
        // The inner block ends the dialog and its OneAtATime guard before the hint window is shown
        // again. An editor of this kind already open is only reported; the new one opens all the
        // same.
        const OneAtATime one(dialog_kind<TgokuhensyuuForm>());
        if (one.another() && engine_.dialogs) engine_.dialogs->plain(QStringLiteral("error #4444"));
        TgokuhensyuuForm dlg(r, engine_.dialogs, this);
        if (const QScreen* s = QGuiApplication::primaryScreen()) dlg.move(s->geometry().width() - dlg.width(), dlg.y());
        dlg.exec();
    }
    // Fills the window again from the rule, as the phrase list and the heights derived from it may
    // have changed.
    show_hint_window(100);
}

void ThintForm::kiteihensyuuButtonClick() {
    const FieldEngine& e = engine_;
    {
        const OneAtATime one(dialog_kind<TinputruleDlg>());
        if (one.another() && e.dialogs) e.dialogs->information(QStringLiteral("error #6666"));
        TinputruleDlg dlg(e.guideline_family(), e.cur_formno, e.cur_editno, e.dialogs, this, openHelp_);
        dlg.exec();
    }
    // The dialog's result is not looked at, so the rules count as changed after a cancel too.
    rules_changed = true;
    // The necessity of the field may have been edited, and the labels of the input screen depend
    // on it.
    engine_.mark_required_labels();
    show_hint_window(8);
}

// Edits the phrases as plain text, one to a line. It keeps the rule pointer until the dialog is
// finished, so the rule must outlive it.
TgokuhensyuuForm::TgokuhensyuuForm(tautoinput* rule, UserDialogs* dialogs, QWidget* parent)
    : QDialog(parent), rule_(rule), dialogs_(dialogs) {
    setWindowTitle(QStringLiteral("語句編集"));
    auto* v = new QVBoxLayout(this);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setPlainText(rule->datalist.join(u'\n'));
    Button1 = new QPushButton(QStringLiteral("編集完了"), this);
    v->addWidget(Memo1);
    v->addWidget(Button1);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
}

void TgokuhensyuuForm::Button1Click() {
    // The phrases are collected apart and stored only when each has passed. At the first problem
    // the dialog stays open with the text as typed and the rule unchanged. Blank lines are
    // dropped, and repeated phrases are kept.
    QStringList phrases;
    for (const QString& l : Memo1->toPlainText().split(u'\n')) {
        const QString t = trim_spaces(l);
        if (t.isEmpty()) continue;
        if (const QString why = typed_value_problem(t, QStringLiteral("語句")); !why.isEmpty()) {
            if (dialogs_) dialogs_->information(why);
            return;
        }
        phrases << t;
    }
    rule_->datalist = phrases;
    rules_changed = true;
    accept();
}

TinputruleDlg::TinputruleDlg(int family, int screen, int field, UserDialogs* dialogs, QWidget* parent,
                             std::function<void(int)> openHelp)
    : QDialog(parent), family_(family), screen_(screen), field_(field), dialogs_(dialogs), openHelp_(std::move(openHelp)) {
    plat::guarded(10630, [&] { build(); });
    // Runs once, from the constructor, and needs the widgets that build() has just created.
    FormShow();
}

void TinputruleDlg::build() {
    setWindowTitle(QStringLiteral("入力規定設定"));
    setMinimumWidth(480);  // room for a summary of a sentence or two
    auto* v = new QVBoxLayout(this);
    // Puts the label and its editor into one holder so that both can be hidden together. Editors
    // in hidden rows still exist and carry their values from the rule and back on OK.
    auto row = [&](const QString& label, QWidget* w, bool shown = true) {
        auto* holder = new QWidget(this);
        auto* h = new QHBoxLayout(holder);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(new QLabel(label, holder));
        w->setParent(holder);
        h->addWidget(w, 1);
        v->addWidget(holder);
        holder->setVisible(shown);
    };
    Edit1 = new QLineEdit(this);
    ComboBox1 = new QComboBox(this);
    for (const QString& n : datahyougen_names) ComboBox1->addItem(n);
    ComboBox1->addItem(QString());
    Edit2 = new QLineEdit(this);
    Edit6 = new QLineEdit(this);
    Edit3 = new QLineEdit(this);
    Edit8 = new QLineEdit(this);
    Edit4 = new QLineEdit(this);
    Edit7 = new QLineEdit(this);
    Edit5 = new QLineEdit(this);
    ComboBox2 = new QComboBox(this);
    ComboBox2->addItems({QStringLiteral("特になし"), QStringLiteral("＊＊＊＊＊")});
    row(QStringLiteral("項目名"), Edit1);
    row(QStringLiteral("データ表現"), ComboBox1);
    row(QStringLiteral("文字数"), Edit2);
    row(QStringLiteral("概要"), Edit6);
    row(QStringLiteral("入力必要度"), Edit3);
    row(QStringLiteral("入力が必要な場合"), Edit8, false);
    row(QStringLiteral("記入例"), Edit4, false);
    row(QStringLiteral("備考"), Edit7, false);
    row(QStringLiteral("入力規則"), Edit5, false);
    row(QStringLiteral("記入規則補足"), ComboBox2, false);
    // The index is the number in the editor's name, not its place in the dialog, and slot 0 is
    // unused so that the loops can count from 1. The same number tells rule_edit_previous_value
    // which value is wanted.
    myedit = {nullptr, Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit8};
    // Starts at 2, so a double click in Edit1, the item name, keeps its usual effect.
    for (int n = 2; n <= 8; ++n) myedit[n]->installEventFilter(this);
    auto* b = new QHBoxLayout;
    okPanel = new QPushButton(QStringLiteral("Ｏ Ｋ"), this);
    Panel2 = new QPushButton(QStringLiteral("キャンセル"), this);
    helpPanel = new QPushButton(QStringLiteral("ヘルプ"), this);
    b->addWidget(okPanel);
    b->addWidget(Panel2);
    b->addWidget(helpPanel);
    v->addLayout(b);
    mentePanel = new QWidget(this);
    mentePanel->setObjectName(QStringLiteral("mentePanel"));
    auto* m = new QHBoxLayout(mentePanel);
    m->setContentsMargins(0, 0, 0, 0);
    ddLabel = new QLabel(mentePanel);
    ddEdit = new QLineEdit(mentePanel);
    ddEdit->setObjectName(QStringLiteral("ddEdit"));
    Button2 = new QPushButton(QStringLiteral("をコピー"), mentePanel);
    m->addWidget(ddLabel);
    m->addWidget(ddEdit);
    m->addWidget(Button2);
    v->addWidget(mentePanel);
    // Enter moves on from 項目名 and 文字数 and does nothing elsewhere: no button is the default.
    for (QPushButton* button : {okPanel, Panel2, helpPanel, Button2}) button->setAutoDefault(false);
    // Wraps a method for use as a slot: guarded() gets the number of the step, and what still
    // escapes is reported instead of passing into Qt's event loop. The body is a template
    // parameter so that QDialog::reject fits as well as the dialog's own methods.
    auto handler = [this](int number, auto body) {
        return [this, number, body] {
            try {
                plat::guarded(number, [&] { (this->*body)(); });
            } catch (const std::exception& e) {
                plat::reportTopLevel(e);
            }
        };
    };
    connect(okPanel, &QPushButton::clicked, this, handler(10632, &TinputruleDlg::okPanelClick));
    connect(Panel2, &QPushButton::clicked, this, handler(10633, &QDialog::reject));
    connect(helpPanel, &QPushButton::clicked, this, [this] {
        plat::guarded(10638, [&] {
            if (openHelp_) openHelp_(92);
        });
    });
    connect(Button2, &QPushButton::clicked, this, handler(10637, &TinputruleDlg::Button2Click));
    showTimer = new QTimer(this);
    showTimer->setInterval(300);
    connect(showTimer, &QTimer::timeout, this, [this] {
        plat::reportFailures([&] { plat::guarded(10639, [&] { showTimer->stop(); }); });
    });
    connect(Edit1, &QLineEdit::returnPressed, this, [this] { plat::guarded(10634, [&] { Edit2->setFocus(); }); });
    connect(Edit2, &QLineEdit::returnPressed, this, [this] { plat::guarded(10634, [&] { Edit3->setFocus(); }); });
}

void TinputruleDlg::FormShow() {
    plat::guarded(10631, [&] {
        mente_ = rule_edit_maintenance_copy();
        mentePanel->setVisible(mente_);
        if (mente_) {
            ddLabel->setText(QStringLiteral("d__d=") + QString::number(family_));
            ddEdit->setText(read_setting(QStringLiteral("入力規定"), QStringLiteral("dd"), QStringLiteral("0")));
        }
        // The editors are reset before the rule is looked up, so a field without a rule shows the
        // first class, empty texts and 必須記入.
        ComboBox1->setCurrentIndex(0);
        ComboBox2->setCurrentIndex(0);
        for (int n = 1; n <= 8; ++n) myedit[n]->clear();
        Edit3->setText(QStringLiteral("必須記入"));
        if (const tautoinput* r = field_rule(family_, screen_, field_)) {
            const RuleEditValues vals = rule_edit_values(*r);
            Edit1->setText(vals.koumokumei);
            ComboBox1->setCurrentIndex(vals.class_index);
            // For these photo fields the length and the necessity are not taken from the rule: the
            // length stays empty, the necessity keeps the default set above, and the message tells
            // the user.
            if (is_photo_kousyu_field(screen_, field_)) {
                if (dialogs_) dialogs_->information(kPhotoKousyuRuleMessage);
            } else {
                Edit2->setText(vals.length);
                Edit3->setText(vals.kinyuuhituyoudo);
            }
            Edit4->setText(vals.kinyuurei);
            Edit5->setText(vals.sonota);
            Edit6->setText(vals.gaiyou);
            Edit7->setText(vals.bikou);
            Edit8->setText(vals.yobi);
            // A supplement that the list does not have leaves the first entry showing;
            // okPanelClick makes sure the stored number is not lost by that.
            if (vals.kisokuhosoku >= 0 && vals.kisokuhosoku < ComboBox2->count()) ComboBox2->setCurrentIndex(vals.kisokuhosoku);
        }
        Edit1->setFocus();
        showTimer->start();
    });
}

// Shows copied values in the editors without storing them; they reach the rule only through OK. A
// supplement outside the list leaves the present selection alone.
void TinputruleDlg::showValues(const RuleEditValues& v) {
    Edit1->setText(v.koumokumei);
    ComboBox1->setCurrentIndex(std::clamp(v.class_index, 0, 10));
    if (v.kisokuhosoku >= 0 && v.kisokuhosoku < ComboBox2->count()) ComboBox2->setCurrentIndex(v.kisokuhosoku);
    Edit2->setText(v.length);
    Edit3->setText(v.kinyuuhituyoudo);
    Edit4->setText(v.kinyuurei);
    Edit5->setText(v.sonota);
    Edit6->setText(v.gaiyou);
    Edit7->setText(v.bikou);
    Edit8->setText(v.yobi);
}

// Reads every editor but not the supplement, which ComboBox2 may be unable to show. The caller has
// to set kisokuhosoku itself, as Button2Click and okPanelClick do beforehand.
void TinputruleDlg::readShown(RuleEditValues& v) const {
    v.koumokumei = Edit1->text();
    v.class_index = std::clamp(ComboBox1->currentIndex(), 0, 10);
    v.length = Edit2->text();
    v.kinyuuhituyoudo = Edit3->text();
    v.kinyuurei = Edit4->text();
    v.sonota = Edit5->text();
    v.gaiyou = Edit6->text();
    v.bikou = Edit7->text();
    v.yobi = Edit8->text();
}

void TinputruleDlg::Button2Click() {
    RuleEditValues now;
    now.kisokuhosoku = ComboBox2->currentIndex();
    readShown(now);
    // Without a result the editors keep what was typed.
    if (const std::optional<RuleEditValues> v = rule_edit_copy_values(ddEdit->text(), screen_, field_, now, dialogs_))
        showValues(*v);
}

// A double click in one of the watched editors is used up here by returning true, so the editor
// does not also select the word under the mouse. Other events go on to the base class.
bool TinputruleDlg::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::MouseButtonDblClick)
        for (int n = 2; n <= 8; ++n)
            if (o == myedit[n]) {
                try {
                    editDoubleClick(n);
                } catch (const std::exception& ex) {
                    plat::reportTopLevel(ex);
                }
                return true;
            }
    return QDialog::eventFilter(o, e);
}

void TinputruleDlg::editDoubleClick(int n) {
    plat::guarded(10635, [&] {
        // Having no previous value leaves the editor as it is, which differs from an empty
        // previous value: that one clears it.
        if (const std::optional<QString> value = rule_edit_previous_value(family_, screen_, field_, n))
            myedit[n]->setText(*value);
    });
}

void TinputruleDlg::okPanelClick() {
    RuleEditValues v;
    // Starts from the stored values, so that what the dialog does not read back survives;
    // readShown then overwrites the rest.
    if (const tautoinput* r = field_rule(family_, screen_, field_)) v = rule_edit_values(*r);
    // A stored supplement the hidden list cannot show is kept as it is.
    if (v.kisokuhosoku >= 0 && v.kisokuhosoku < ComboBox2->count()) v.kisokuhosoku = ComboBox2->currentIndex();
    readShown(v);
    // When the values are not accepted the dialog stays open, and the maintenance setting is not
    // written either.
    if (!apply_rule_edit(family_, screen_, field_, v, dialogs_)) return;
    if (mente_) write_setting(QStringLiteral("入力規定"), QStringLiteral("dd"), ddEdit->text());
    accept();
}

namespace {

// One memo line split for display: the item (with its indent) and the message after the column
// gap; a line without a message column keeps its text in item.
struct ReportRow {
    QString item;
    QString message;
    bool hasMessage = false;
};

// Undoes the layout of titled_report_lines. A line of 2 blanks, ABC, 19 blanks and a message has
// its gap at 5 and the message at 24, giving the item with its indent and the message.
ReportRow split_report_line(const QString& line) {
    int i = 0;
    while (i < line.size() && line[i] == u' ') ++i;
    // A short item is indented by 2 only, so 24 or more leading blanks mean a message whose item
    // stands on the line before. Its item stays empty, and the message still falls into the
    // message column.
    if (i >= 24 && i < line.size()) return {QString(), line.mid(i), true};  // a long item's message
    const int gap = line.indexOf(QStringLiteral("  "), i);
    // Lines without an indent or without a gap, such as the banner and a long item name, are kept
    // whole.
    if (i == 0 || gap < 0) return {line, QString(), false};
    int m = gap;
    while (m < line.size() && line[m] == u' ') ++m;
    if (m >= line.size()) return {line, QString(), false};
    QString item = line.left(gap);
    return {item, line.mid(m), true};
}

}  // namespace

// Lays the memo lines out in two columns by measured width, since counted blanks line up only in a
// fixed-width font. Lines are split first, then the tab stop is derived from them, and only then
// can the text be put together.
TinputerrorForm::TinputerrorForm(const QStringList& memo, bool question, std::function<void(int)> openHelp,
                                 QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("入力エラー"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    QFont f(QStringLiteral("ＭＳ 明朝"));
    f.setPointSize(10);
    setFont(f);
    auto* v = new QVBoxLayout(this);
    Memo1 = new QTextEdit(this);
    Memo1->setReadOnly(true);
    Memo1->setAcceptRichText(false);
    Memo1->setLineWrapMode(QTextEdit::WidgetWidth);
    Memo1->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    Memo1->setFont(f);

    // The messages start at one tab stop just past the widest item.
    const QFontMetricsF fm(f);
    QList<ReportRow> rows;
    qreal itemWidth = 0;
    for (const QString& l : memo) {
        rows << split_report_line(l);
        // Only items with a message beside them count, so a long item name on a line of its own
        // does not push the message column to the right.
        if (rows.back().hasMessage) itemWidth = std::max(itemWidth, fm.horizontalAdvance(rows.back().item));
    }
    const qreal tabStop = std::ceil(itemWidth + fm.horizontalAdvance(QStringLiteral("  ")));
    Memo1->setTabStopDistance(tabStop);
    QStringList shown;
    qreal textWidth = 0;
    for (const ReportRow& r : rows) {
        if (r.hasMessage) {
            shown << r.item + u'\t' + r.message;
            textWidth = std::max(textWidth, tabStop + fm.horizontalAdvance(r.message));
        } else {
            shown << r.item;
            textWidth = std::max(textWidth, fm.horizontalAdvance(r.item));
        }
    }
    Memo1->setPlainText(shown.join(u'\n'));
    // The lines of a wrapped message start under its first.
    QTextCursor cursor(Memo1->document());
    for (QTextBlock b = Memo1->document()->begin(); b.isValid(); b = b.next()) {
        // Lines without a tab have no message column and keep their normal margin.
        if (!b.text().contains(u'\t')) continue;
        QTextBlockFormat hanging = b.blockFormat();
        hanging.setLeftMargin(tabStop);
        hanging.setTextIndent(-tabStop);
        cursor.setPosition(b.position());
        cursor.setBlockFormat(hanging);
    }
    v->addWidget(Memo1, 1);

    auto* btm = new QHBoxLayout;
    closeButton = new QPushButton(QStringLiteral("閉じる"), this);
    buttonPanel = new QWidget(this);
    auto* bp = new QHBoxLayout(buttonPanel);
    bp->addWidget(new QLabel(QStringLiteral("上記の入力エラーがありますが、無視しますか？"), buttonPanel));
    OkButton = new QPushButton(QStringLiteral("無視する"), buttonPanel);
    cancelButton = new QPushButton(QStringLiteral("無視せず今から修正する"), buttonPanel);
    bp->addWidget(OkButton);
    bp->addWidget(cancelButton);
    printButton = new QPushButton(QStringLiteral("印刷"), this);
    helpPanel = new QPushButton(QStringLiteral("ヘルプ"), this);
    btm->addStretch();
    btm->addWidget(closeButton);
    btm->addWidget(buttonPanel);
    btm->addWidget(printButton);
    btm->addWidget(helpPanel);
    btm->addStretch();
    v->addLayout(btm);
    // Exactly one of the two sets is shown: a single close button, or the question with its two
    // answers.
    closeButton->setVisible(!question);
    buttonPanel->setVisible(question);
    // Closing a plain report counts as accepted; show_input_error_report takes this back by asking
    // for the question as well.
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // Keeps its own copy of the memo and prints the original lines with their blanks, not the
    // tabbed text on display.
    connect(printButton, &QPushButton::clicked, this, [this, memo] {
        plat::guarded(10597, [&] { printstringlist(memo, 5, this); });
    });
    connect(helpPanel, &QPushButton::clicked, this, [openHelp = std::move(openHelp)] {
        if (openHelp) openHelp(94);
    });
    showTimer = new QTimer(this);
    showTimer->setInterval(300);
    connect(showTimer, &QTimer::timeout, this, [this] {
        plat::reportFailures([&] { plat::guarded(10598, [&] { showTimer->stop(); }); });
    });
    const int h = std::min(600, int(std::ceil(fm.height() * memo.size())) + 140);
    // The longest line plus 50 sets the width, with a larger minimum when the question and its two
    // buttons share the bottom row: a text of 500 gives 550 for a plain report and 640 with the
    // question.
    resize(std::max(int(std::ceil(textWidth)) + 50, question ? 640 : 360), h);
}

void TinputerrorForm::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    plat::guarded(10596, [this] {
        // Done at each showing, because the width follows the longest line and could reach past
        // the screen.
        plat::keep_inside_screen(this);
        showTimer->start();
    });
}

// The same report with this window's own number in the box about one still open.
bool InputErrorWindow::show(const QStringList& memo_lines, bool question) {
    return showTellingOpen(QStringLiteral("error #8342-2"), memo_lines, question);
}

bool InputErrorWindow::showTellingOpen(const QString& openBox, const QStringList& memo_lines, bool question) {
    // exec() runs its own event loop, so a second report can be requested while the first is open.
    // The box only tells the user; the new report is shown all the same.
    if (open_ > 0 && dialogs_) dialogs_->plain(openBox);
    ++open_;
    // Lowers the count on every way out, also by an exception. Otherwise later calls would claim
    // that a report is still open.
    struct Done {
        int& n;
        ~Done() { --n; }
    } done{open_};
    TinputerrorForm form(memo_lines, question, openHelp_);
    return form.exec() == QDialog::Accepted;
}

}  // namespace t4
