/*
 * Builds the small album dialogs in code and turns what is typed into members the caller reads
 * after acceptance. Where an OK handler checks its input, a failed check leaves the dialog open
 * and the results untouched. The construction value table is loaded from resultstring when first
 * shown and written back there on completion, along with the registered names. The photo data
 * window also lends its fields to an input engine from its show event until done(), so every way
 * of closing has to release the engine.
 */
#include "album/albumdialogs.h"

#include "album/othersmemo.h"
#include "common/textutil.h"
#include "ledger/photorecord.h"

#include "common/settings.h"
#include "commonui/makatibutton.h"
#include "inputassist/engine.h"
#include "inputassistui/qtengine.h"
#include "platform/errorchain.h"
#include "platformui/answerkeeper.h"
#include "platformui/screenfit.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTableWidget>
#include <QVBoxLayout>

namespace t4 {

namespace {
// Message texts here may use "\r" as a line break, as the one in load() does; the box needs "\n".
// Each "\r" is replaced on its own, so "\r\n" would show as two breaks.
void defaultMessage(QWidget* parent, const QString& text) {
    QString t = text;
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QMessageBox::information(parent, QStringLiteral("情報"), t);
}

// Only キャンセル is connected here. The caller gets the other button through ok and must connect it,
// since some dialogs check their input first and others accept at once. The row has no parent
// until the caller adds it to a layout.
QHBoxLayout* okCancel(QDialog* d, QPushButton*& ok, const QString& okText = QStringLiteral("OK")) {
    auto* row = new QHBoxLayout;
    ok = new QPushButton(okText, d);
    ok->setObjectName(QStringLiteral("OKBtn"));
    auto* cancel = new QPushButton(QStringLiteral("キャンセル"), d);
    cancel->setObjectName(QStringLiteral("CancelBtn"));
    QObject::connect(cancel, &QPushButton::clicked, d, &QDialog::reject);
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}
}  // namespace

// check gets both texts as typed and returns the message to show, or an empty string to let the
// dialog close.
TpagerangeDlg::TpagerangeDlg(const QString& caption, const QString& label1, const QString& label2,
                             std::function<QString(const QString&, const QString&)> check, QWidget* parent)
    : QDialog(parent), check_(std::move(check)) {
    setWindowTitle(caption);
    auto* v = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    Edit1 = new QLineEdit(this);
    Edit2 = new QLineEdit(this);
    row->addWidget(Edit1);
    row->addWidget(new QLabel(label1, this));
    row->addWidget(Edit2);
    row->addWidget(new QLabel(label2, this));
    v->addLayout(row);
    v->addLayout(okCancel(this, OKBtn));
    connect(OKBtn, &QPushButton::clicked, this, &TpagerangeDlg::OKBtnClick);
}

void TpagerangeDlg::OKBtnClick() {
    const QString msg = check_ ? check_(Edit1->text(), Edit2->text()) : QString();
    if (!msg.isEmpty()) {
        showMessage ? showMessage(msg) : defaultMessage(this, msg);
        return;
    }
    // Reached only when the check passed or none was given. toInt gives 0 for text that is not a
    // number, so rejecting such text is up to the check.
    startpageno = Edit1->text().trimmed().toInt();
    pagesuu = Edit2->text().trimmed().toInt();
    accept();
}

TmultipagemoveDlg::TmultipagemoveDlg(int pages, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("複数ページ移動"));
    auto* v = new QVBoxLayout(this);
    auto* g = new QGroupBox(QStringLiteral("移動条件設定"), this);
    auto* row = new QHBoxLayout(g);
    idoumotoEdit1 = new QLineEdit(g);
    idoumotoEdit2 = new QLineEdit(g);
    idousakiEdit = new QLineEdit(g);
    row->addWidget(new QLabel(QStringLiteral("P"), g));
    row->addWidget(idoumotoEdit1);
    row->addWidget(new QLabel(QStringLiteral("～"), g));
    row->addWidget(idoumotoEdit2);
    row->addWidget(new QLabel(QStringLiteral("を P"), g));
    row->addWidget(idousakiEdit);
    row->addWidget(new QLabel(QStringLiteral("の前に移動"), g));
    v->addWidget(g);
    // The field width of 2 pads a small count with a space: 5 pages read "P 5", 12 read "P12".
    sankouEdit = new QLineEdit(QStringLiteral("＜参考＞現在の全ページ数は P%1 です").arg(pages, 2), this);
    sankouEdit->setEnabled(false);
    v->addWidget(sankouEdit);
    auto* memo = new QPlainTextEdit(this);
    memo->setReadOnly(true);
    // The numbers work out as follows: P100 to P150 are 51 pages, so the 50 pages P151 to P200
    // move down by 51 to P100 to P149, and the moved block fills P150 to P200.
    memo->setPlainText(QStringLiteral("例：P100～P150 を P201 の前に移動すると、\n元の P151～P200 が P100～P149 に、\n元の P100～P150 が P150～P200 になります。"));
    v->addWidget(memo);
    QPushButton* ok;
    v->addLayout(okCancel(this, ok));
    // Nothing is checked or converted here: the caller reads the three edits as raw text and has
    // to validate the range and the target itself.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

TpagejumpDlg::TpagejumpDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("ページジャンプ先指定"));
    auto* v = new QVBoxLayout(this);
    Edit1 = new QLineEdit(this);
    // Keeps the Japanese input method out of this field, so that digits arrive directly instead of
    // through a conversion step.
    Edit1->setAttribute(Qt::WA_InputMethodEnabled, false);
    v->addWidget(Edit1);
    QPushButton* ok;
    v->addLayout(okCancel(this, ok));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    Edit1->setFocus();
    setMinimumWidth(plat::width_for_title(windowTitle()));
}

// Runs at each show, so a dialog that is opened again has its former number selected and the next
// key typed replaces it.
void TpagejumpDlg::FormActivate() {
    plat::guarded(10990, [&] {
        Edit1->setFocus();
        Edit1->selectAll();
    });
}

void TpagejumpDlg::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    FormActivate();
}

TsekoukanritiinputForm::TsekoukanritiinputForm(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("施工管理値入力"));
    resize(469, 505);
    auto* v = new QVBoxLayout(this);
    sg = new QTableWidget(5, 3, this);
    sg->setHorizontalHeaderLabels({QStringLiteral("項目名"), QStringLiteral("設計値"), QStringLiteral("実測値")});
    sg->setColumnWidth(0, 70);
    sg->setColumnWidth(1, 78);
    sg->setColumnWidth(2, 91);
    sg->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sg->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A new table has no items, and item() returns null for such a cell. load(), rows() and the
    // cell handlers use item() without a test, so all 15 cells must be filled here.
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 3; ++c) sg->setItem(r, c, new QTableWidgetItem);
    v->addWidget(sg);
    auto* g = new QGroupBox(QStringLiteral("項目名として登録されている語句リスト"), this);
    auto* gl = new QVBoxLayout(g);
    ListBox1 = new QListWidget(g);
    gl->addWidget(ListBox1);
    MakatiButton1 = new TMakatiButton(g);
    MakatiButton1->setObjectName(QStringLiteral("MakatiButton1"));
    MakatiButton1->setCaptionLines({QStringLiteral("語句リスト"), QStringLiteral("編集")});
    MakatiButton1->setFixedSize(90, 44);
    gl->addWidget(MakatiButton1);
    auto* hint = new QLabel(QStringLiteral("このリストで希望の\n項目名をクリックし\nた後、上表をクリッ\nクすれば、その項目\nが入力されます。"), g);
    hint->setObjectName(QStringLiteral("Memo3"));
    // A label normally lets its parent show through; without this the Window colour set below
    // would not be painted.
    hint->setAutoFillBackground(true);
    QPalette hp = hint->palette();
    hp.setColor(QPalette::Window, QColor(0xFF, 0xFF, 0xE0));
    hint->setPalette(hp);
    gl->addWidget(hint);
    v->addWidget(g);
    // Left out of the layout on purpose: it floats above the other widgets with the fixed size
    // given here, and MakatiButton1Click places it.
    koumokumeiPanel = new QFrame(this);
    koumokumeiPanel->setObjectName(QStringLiteral("koumokumeiPanel"));
    koumokumeiPanel->setFrameShape(QFrame::Panel);
    koumokumeiPanel->setFrameShadow(QFrame::Raised);
    koumokumeiPanel->setAutoFillBackground(true);
    koumokumeiPanel->resize(260, 300);
    auto* pl = new QVBoxLayout(koumokumeiPanel);
    auto* heading = new QLabel(QStringLiteral("項目名語句リスト編集"), koumokumeiPanel);
    QPalette blue = heading->palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    heading->setPalette(blue);
    pl->addWidget(heading);
    Memo2 = new QPlainTextEdit(koumokumeiPanel);
    Memo2->setObjectName(QStringLiteral("Memo2"));
    Memo2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    pl->addWidget(Memo2);
    hennsyuukanryoubtn = new QPushButton(QStringLiteral("編集完了"), koumokumeiPanel);
    hennsyuukanryoubtn->setObjectName(QStringLiteral("hennsyuukanryoubtn"));
    pl->addWidget(hennsyuukanryoubtn);
    koumokumeiPanel->hide();
    connect(MakatiButton1, &QPushButton::clicked, this, &TsekoukanritiinputForm::MakatiButton1Click);
    connect(hennsyuukanryoubtn, &QPushButton::clicked, this, &TsekoukanritiinputForm::hennsyuukanryoubtnClick);
    auto* rule = new QLabel(QStringLiteral("＜入力規定＞\n【記入内容】\n黒板の判読が困難な場合、設計寸法\n及び実測寸法等の補足事項を記入する。\n\n【データ表現】\n全角文字、半角英数字\n\n【文字数】\n127\n\n【入力必要度】\n○≪条件付き必須記入≫"), this);
    v->addWidget(rule);
    auto* row = new QHBoxLayout;
    Button1 = new QPushButton(QStringLiteral("入力完了"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    auto* cancel = new QPushButton(QStringLiteral("キャンセル"), this);
    row->addStretch();
    row->addWidget(Button1);
    row->addWidget(cancel);
    v->addLayout(row);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(Button1, &QPushButton::clicked, this, [this] {
        if (Button1Click()) accept();
    });
    // Both signals are needed. Moving through the list with the keys changes the current item
    // without a click, while clicking the item that is already current changes nothing but must
    // still choose it again after its selection was cleared.
    connect(ListBox1, &QListWidget::itemClicked, this, [this](QListWidgetItem* it) { goku = it->text(); });
    connect(ListBox1, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* it) {
        if (it) goku = it->text();
    });
    // A cell chosen with the mouse or the keys takes the chosen item name.
    auto selectCell = [this](int r) {
        // The row is -1 when the table has no current cell. The name goes to column 0 whichever
        // column was chosen, and the selection is then cleared, so one choice in the list fills
        // one row and later clicks in the table overwrite nothing.
        if (r >= 0 && ListBox1->currentItem() && ListBox1->currentItem()->isSelected() && !goku.isEmpty()) {
            sg->item(r, 0)->setText(goku);
            ListBox1->clearSelection();
        }
    };
    // A click on another cell raises both signals, and the second finds the selection already
    // cleared. A click on the current cell raises only this one; a move by keys raises only the
    // next.
    connect(sg, &QTableWidget::cellClicked, this, [selectCell](int r, int) { selectCell(r); });
    connect(sg, &QTableWidget::currentCellChanged, this, [selectCell](int r, int, int, int) { selectCell(r); });
}

void TsekoukanritiinputForm::MakatiButton1Click() {
    // Centred anew at each opening, because the form may have been resized since.
    koumokumeiPanel->move((width() - koumokumeiPanel->width()) / 2, (height() - koumokumeiPanel->height()) / 2);
    QStringList names;
    for (int i = 0; i < ListBox1->count(); ++i) names << ListBox1->item(i)->text();
    Memo2->setPlainText(names.join(u'\n'));
    koumokumeiPanel->show();
    koumokumeiPanel->raise();
    Memo2->setFocus();
}

// Replaces the whole list with the edited lines. goku is emptied as well, so that a name just
// removed does not stay behind as the chosen one. Repeated lines are kept as they are.
void TsekoukanritiinputForm::hennsyuukanryoubtnClick() {
    ListBox1->clear();
    goku.clear();
    for (const QString& line : Memo2->toPlainText().split(u'\n')) {
        // A blank line would be an item without a name, and "、" would split one name in two.
        const QString name = trim_spaces(line);
        if (!name.isEmpty() && !name.contains(QStringLiteral("、"))) ListBox1->addItem(name);
    }
    koumokumeiPanel->hide();
}

void TsekoukanritiinputForm::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Loading happens once. A further show event must not put the old values over what the user
    // has typed.
    if (!loaded_done_) load();
}

void TsekoukanritiinputForm::load() {
    // Set before anything else, because the message below may run its own event loop, and a show
    // event arriving there would start a second load.
    loaded_done_ = true;
    const KanritiParse p = parse_kanriti(resultstring, loaded_);
    // True when the text did not fit the table's form. Button1Click uses it to keep resultstring
    // when the table is left empty, instead of wiping a value the user never saw in the table.
    loadedFree_ = p != KanritiParse::Parsed;
    for (int r = 0; r < 5; ++r) {
        sg->item(r, 0)->setText(loaded_[r].name);
        sg->item(r, 1)->setText(loaded_[r].design);
        sg->item(r, 2)->setText(loaded_[r].measured);
    }
    if (p == KanritiParse::TooMany) {
        const QString msg = QStringLiteral("この施工管理値は項目が５つを超えていますので、表では編集できません。\r表に入力しない限り、今の値がそのまま残ります。");
        showMessage ? showMessage(msg) : defaultMessage(this, msg);
    }
    // Starts at the measured value of the first row. This raises currentCellChanged, but on the
    // first load the list is still empty, so no name is filled in.
    sg->setCurrentCell(0, 2);
    sg->setFocus();
    ListBox1->clear();
    const QString names = readNames ? readNames() : QString();
    // Skipping empty parts matters for an empty setting, which would otherwise give one nameless
    // item. "A、、B" gives the two items A and B.
    for (const QString& n : names.split(QStringLiteral("、"), Qt::SkipEmptyParts)) ListBox1->addItem(n);
}

KanritiRows TsekoukanritiinputForm::rows() const {
    KanritiRows r;
    for (int i = 0; i < 5; ++i) r[i] = {sg->item(i, 0)->text(), sg->item(i, 1)->text(), sg->item(i, 2)->text()};
    return r;
}

// Checks the table, then updates resultstring and the registered names. Closing is left to the
// caller: the button's handler calls accept() only on true. It loads first if the form was never
// shown, since the table would otherwise be empty whatever resultstring holds.
bool TsekoukanritiinputForm::Button1Click() {
    if (!loaded_done_) load();
    KanritiRows r = rows();
    // A value the table could not show stays as it was while the table is left empty.
    if (loadedFree_ && kanriti_rows_empty(r)) return true;
    const QString msg = check_kanriti_rows(r);
    if (!msg.isEmpty()) {
        showMessage ? showMessage(msg) : defaultMessage(this, msg);
        return false;
    }
    // Set only after the check has passed, so a refused or cancelled input leaves the former value
    // in place.
    resultstring = build_kanriti(r);
    // Stops at the first row without a name. Each new name joins the list once: if two rows share
    // a name, the first adds it and the second finds it there.
    for (int i = 0; i < 5 && !r[i].name.isEmpty(); ++i) {
        sg->item(i, 0)->setText(r[i].name);
        if (ListBox1->findItems(r[i].name, Qt::MatchExactly).isEmpty()) ListBox1->addItem(r[i].name);
    }
    QStringList names;
    for (int i = 0; i < ListBox1->count(); ++i) names << ListBox1->item(i)->text();
    // Stored as one string joined by "、", the form load() splits again. Changes made in the list
    // editor are also saved only here, so キャンセル drops them.
    if (writeNames) writeNames(names.join(QStringLiteral("、")));
    return true;
}

TinputsubForm::TinputsubForm(QWidget* parent, FieldEngine* engine, std::function<void(int)> openHelp)
    : QDialog(parent), openHelp_(std::move(openHelp)) {
    setWindowTitle(QStringLiteral("写真データ入力補助"));
    resize(642, 252);
    auto* v = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    const QStringList& labels = othersmemoLabels();
    std::array<QLabel*, 9> captions{};
    // Fields are numbered 2 to 8, and slots 0 and 1 of the array stay null. The labels count from
    // zero, so field 2 takes labels[1] and field 8 takes labels[7].
    for (int j = 2; j <= 8; ++j) {
        edits[j] = new QLineEdit(this);
        edits[j]->setObjectName(QStringLiteral("Edit%1").arg(j));
        edits[j]->setMinimumWidth(449);
        captions[j] = new QLabel(labels[j - 1], this);
        form->addRow(captions[j], edits[j]);
    }
    v->addLayout(form);
    // Holds the focus while no item field has it.
    dummyEdit = new QLineEdit(this);
    dummyEdit->setObjectName(QStringLiteral("dummyEdit"));
    // Placed outside the visible area and in no layout, yet not hidden, because a hidden widget
    // cannot take the focus.
    dummyEdit->setGeometry(-200, 0, 10, 10);
    auto* row = new QHBoxLayout;
    initaializePanel = new QPushButton(QStringLiteral("入力値初期化"), this);
    initaializePanel->setObjectName(QStringLiteral("initaializePanel"));
    auto* ok = new QPushButton(QStringLiteral("Ｏ Ｋ"), this);
    ok->setObjectName(QStringLiteral("okButton"));
    auto* cancel = new QPushButton(QStringLiteral("キャンセル"), this);
    Panel4 = new QPushButton(QStringLiteral("ヘルプ"), this);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    row->addWidget(initaializePanel);
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    row->addWidget(Panel4);
    v->addLayout(row);
    connect(initaializePanel, &QPushButton::clicked, this, &TinputsubForm::initaializePanelClick);
    connect(ok, &QPushButton::clicked, this, &TinputsubForm::okButtonClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(Panel4, &QPushButton::clicked, this, [this] {
        if (openHelp_) openHelp_(511);
    });
    // Without an engine the fields are ordinary line edits and engine_ stays null, which the other
    // methods test for. With one, each field is attached under its own number, and the event
    // filter lets this window see when it loses the focus.
    if (engine) {
        engine_ = new EngineScreen(*engine, 11, this);
        for (int j = 2; j <= 8; ++j) {
            engine_->attach(j, edits[j], captions[j]);
            edits[j]->installEventFilter(this);
        }
    }
}

TinputsubForm::~TinputsubForm() {
    // Covers a window destroyed without passing through done(). After a normal close, end() has
    // already run once and is called again here.
    if (engine_) engine_->end();
}

void TinputsubForm::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored. The screen is still in use then and must not begin a second time.
    if (!engine_ || e->spontaneous()) return;
    if (engine_->engine().hint) engine_->engine().hint->close_hint_window();
    // Moves the focus off the item fields before the engine begins, so that none of them is the
    // active one at that moment.
    dummyEdit->setFocus();
    engine_->begin();
}

bool TinputsubForm::eventFilter(QObject* o, QEvent* e) {
    // Leaving a field puts its hint window away.
    if (engine_ && e->type() == QEvent::FocusOut && engine_->engine().hint) engine_->engine().hint->close_hint_window();
    return QDialog::eventFilter(o, e);
}

// accept(), reject(), Escape and the close button all end up here, so this one override puts the
// hint away and releases the engine however the window is closed.
void TinputsubForm::done(int r) {
    if (engine_) {
        if (engine_->engine().hint) engine_->engine().hint->close_hint_window();
        engine_->end();
    }
    QDialog::done(r);
}

bool TinputsubForm::holdsEngine() const {
    if (!engine_) return false;
    const FieldEngine& eng = engine_->engine();
    // The form number alone is not enough, since another window could use screen 11 too. Field 2
    // must also be this window's own edit; the cast gives null for an empty entry or another kind
    // of field, and the answer is then false.
    const auto* f = dynamic_cast<const LineEditField*>(eng.cur_edit_controls[2]);
    return eng.cur_formno == 11 && f && f->edit() == edits[2];
}

void TinputsubForm::initaializePanelClick() {
    // The engine empties the fields and checks them again.
    if (holdsEngine()) {
        engine_->engine().clear_alledit();
        return;
    }
    // Used without an engine, or when its current screen is a different one; clearing through the
    // engine would then not act on these fields.
    for (int j = 2; j <= 8; ++j) edits[j]->clear();
}

// To be called before the window is used. It presets the results with the given values, so they
// hold the unchanged memo if the user cancels, and keeps the hint for the comparison made on OK.
void TinputsubForm::setMemo(const QStringList& lines, const QString& hint) {
    previoushint = hint;
    memoLines = lines;
    memoHint = hint;
    const auto f = othersmemo_fields(lines);
    for (int j = 2; j <= 8; ++j) edits[j]->setText(f[j]);
}

void TinputsubForm::okButtonClick() {
    std::array<QString, 9> f;
    for (int j = 2; j <= 8; ++j) f[j] = edits[j]->text();
    const OthersMemo m = othersmemo_from_fields(f);
    memoLines = m.lines;
    memoHint = m.hint;
    // Compares the hint only. If the lines come out different but the hint is the same, changed
    // stays false.
    changed = memoHint != previoushint;
    accept();
}

TnodenameinputDlg::TnodenameinputDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("フォルダ名入力"));
    auto* v = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("フォルダ名"), this));
    edit1 = new QLineEdit(this);
    row->addWidget(edit1);
    v->addLayout(row);
    QPushButton* ok;
    v->addLayout(okCancel(this, ok));
    connect(ok, &QPushButton::clicked, this, &TnodenameinputDlg::OKBtnClick);
    edit1->setFocus();
    setMinimumWidth(plat::width_for_title(windowTitle(), this));
}

void TnodenameinputDlg::OKBtnClick() {
    // Only the test trims. A name of nothing but spaces is refused, while " A " passes and stays
    // in edit1 with its spaces.
    if (trim_spaces(edit1->text()).isEmpty()) {
        const QString msg = QStringLiteral("名称未入力です。");
        showMessage ? showMessage(msg) : defaultMessage(this, msg);
        return;
    }
    accept();
}

Tnoderenamedlg::Tnoderenamedlg(const QString& oldName, std::function<bool(const QString&)> accepts, QWidget* parent)
    : QDialog(parent), accepts_(std::move(accepts)) {
    setWindowTitle(QStringLiteral("フォルダ名称変更"));
    auto* v = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    Edit1 = new QLineEdit(oldName, this);
    Edit1->setEnabled(false);
    Edit1->setStyleSheet(QStringLiteral("background:#DDDDDD"));
    Edit2 = new QLineEdit(oldName, this);
    form->addRow(QStringLiteral("変更前"), Edit1);
    form->addRow(QStringLiteral("変更後"), Edit2);
    v->addLayout(form);
    QPushButton* ok;
    v->addLayout(okCancel(this, ok));
    connect(ok, &QPushButton::clicked, this, &Tnoderenamedlg::OKBtnClick);
    setMinimumWidth(plat::width_for_title(windowTitle(), this));
}

// Without an accepts function any name passes, even an empty one. On refusal no message is shown
// here and newName keeps its former value, so explaining the refusal falls to accepts.
void Tnoderenamedlg::OKBtnClick() {
    const QString name = trim_spaces(Edit2->text());
    if (accepts_ && !accepts_(name)) return;
    newName = name;
    accept();
}

TtreemodoruDlg::TtreemodoruDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("以下のいずれかを選択してください。"));
    auto* v = new QVBoxLayout(this);
    item0 = new QRadioButton(QStringLiteral("戻るのを中断してツリーを編集し直す。"), this);
    item1 = new QRadioButton(QStringLiteral("戻る。但しツリーは編集前の状態に戻す。"), this);
    // Starts on the choice that loses nothing; going back and dropping the edits has to be picked
    // deliberately.
    item0->setChecked(true);
    v->addWidget(item0);
    v->addWidget(item1);
    auto* next = new QPushButton(QStringLiteral("次へ"), this);
    next->setObjectName(QStringLiteral("OKBtn"));
    next->setDefault(true);
    v->addWidget(next);
    connect(next, &QPushButton::clicked, this, &QDialog::accept);
    // The caller acts on the chosen item, which may drop the tree's edits: only 次へ leaves.
    plat::keep_answer_explicit(*this);
    setMinimumWidth(plat::width_for_title(windowTitle()));
}

// 0 means stay and go on editing the tree, 1 means go back and restore it.
int TtreemodoruDlg::itemIndex() const { return item1->isChecked() ? 1 : 0; }

TnarabikaeDlg::TnarabikaeDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("写真を並べ替え"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    auto* v = new QVBoxLayout(this);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setReadOnly(true);
    Memo1->setPlainText(QStringLiteral(
        "＜写真データ入力＞サブ画面の写真には、大分類・写真区分・工種・種別・細別のデータが付けられています。\n"
        "只今から、写真を＜ツリー＞サブ画面のフォルダの順番通りに並べ替えます。\n"
        "写真を並べ替える方法は、この他に３通りあります。詳しくはヘルプをご覧ください。"));
    v->addWidget(Memo1);
    // Makes one pair of exclusive choices and hands the buttons out through out. Neither is
    // checked at first, which OKButtonClick relies on to detect a missing choice.
    auto group = [&](const QString& caption, const QString& a, const QString& b, std::array<QRadioButton*, 2>& out) {
        auto* g = new QGroupBox(caption, this);
        auto* gl = new QVBoxLayout(g);
        auto* bg = new QButtonGroup(g);
        out[0] = new QRadioButton(a, g);
        out[1] = new QRadioButton(b, g);
        for (QRadioButton* r : out) {
            bg->addButton(r);
            gl->addWidget(r);
        }
        g->hide();  // the sort does not read the choices
        v->addWidget(g);
    };
    group(QStringLiteral("チェックマークが付けられていない写真の処理方法"),
          QStringLiteral("＜写真データ入力＞サブ画面にそのまま残す"), QStringLiteral("＜写真データ入力＞サブ画面から削除する"),
          RadioGroup1);
    group(QStringLiteral("工種・種別・細別の欄が未入力の状態の写真の処理方法"), QStringLiteral("＜写真データ入力＞サブ画面の最後の方に残す"),
          QStringLiteral("＜写真データ入力＞サブ画面から削除する"), RadioGroup2);
    auto* row = new QHBoxLayout;
    OKButton = new QPushButton(QStringLiteral("＜ツリー＞サブ画面の順番通りに並び替え実行"), this);
    CancelBtn = new QPushButton(QStringLiteral("キャンセル"), this);
    helpPanel = new QPushButton(QStringLiteral("ヘルプ"), this);
    row->addWidget(OKButton);
    row->addWidget(CancelBtn);
    row->addWidget(helpPanel);
    v->addLayout(row);
    showTimer.setSingleShot(true);
    showTimer.setInterval(300);
    // Picks the second choice of both groups. The groups are hidden, so the user cannot do this,
    // and OK is refused until it has happened.
    connect(&showTimer, &QTimer::timeout, this, [this] {
        RadioGroup1[1]->setChecked(true);
        RadioGroup2[1]->setChecked(true);
    });
    connect(OKButton, &QPushButton::clicked, this, &TnarabikaeDlg::OKButtonClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(helpPanel, &QPushButton::clicked, this, [this] {
        if (openHelp) openHelp(103);
    });
}

void TnarabikaeDlg::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Restarted at each show. On the first showing, OK pressed after 100 ms gets the message, and
    // after 400 ms it goes through.
    showTimer.start();
}

void TnarabikaeDlg::OKButtonClick() {
    // Tests the second group only; a missing choice in the first does not stop the sort.
    if (!RadioGroup2[0]->isChecked() && !RadioGroup2[1]->isChecked()) {
        const QString msg = QStringLiteral("\"") + QStringLiteral("工種・種別・細別の欄が未入力の状態の写真の処理方法") + QStringLiteral("\"の所が未選択です。");
        if (showMessage) showMessage(msg);
        else show_plain_message(msg);
        return;
    }
    accept();
}

}  // namespace t4
