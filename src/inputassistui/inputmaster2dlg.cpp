/*
 * Drives a modal window that edits phrase groups, the phrases in them, and the assignment of
 * groups to nine slots per classification tab. Events arrive through widget overrides or the
 * connections made in the constructor, and the numbered handlers change editor_ first and refill
 * the widgets from it only when the change succeeded. The handlers share the shown group, the list
 * row and a flag for phrases not yet registered, and several of them ask is_memo1change before
 * going on. Slots exist only while the window is shown, so FormShow creates them before it loads
 * the lists and selects a tab.
 */
#include "inputassistui/inputmaster2dlg.h"

#include "common/settings.h"
#include "common/fileutil.h"
#include "commonui/messages.h"
#include "inputassist/engine.h"
#include "inputassist/gokumaster.h"
#include "inputassist/rulesfile.h"
#include "common/userdialogs.h"
#include "platform/errorchain.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QScreen>
#include <QVBoxLayout>

namespace t4 {

// Set in FormShow and null again by itself once the window is destroyed, so nothing has to reset
// it.
QPointer<Tinputmaster2Dlg> inputmaster2dlg;

namespace {

QFont namedFont(const QString& family) {
    QFont f(family);
    f.setPointSize(9);
    return f;
}

// The distance from the top of tc (26) to the top of tcPanel (49); createSlots subtracts it from
// offsets measured from the top of the tabs.
constexpr int kTabsHeight = 23;

const QString kMemoQuestion = QStringLiteral(
    "\"選択された語句群に登録されている語句\"の所の編集内容はまだ登録され\rていません。\r"
    "登録するには画面右上の【語句登録】ボタンをクリックする必要があります。\rこの操作を行いますか？");

// Name dialogs still open (a re-entered handler finds its own).
QPointer<QDialog> kousyutuikadlg;
// These pointers turn null when a handler's dialog leaves the stack. The group handlers and the
// classification handlers share them.
QPointer<QDialog> kousyuinsertdlg;
QPointer<QDialog> kousyumeihenkoudlg;

// Centres on the primary screen less its reserved areas: with 1920 x 1040 available at the origin,
// a window of 760 x 430 goes to (580, 305).
void centre(QWidget* w) {
    if (const QScreen* s = QGuiApplication::primaryScreen()) {
        const QRect r = s->availableGeometry();
        w->move(r.x() + (r.width() - w->width()) / 2, r.y() + (r.height() - w->height()) / 2);
    }
}

// CustomizeWindowHint drops the default title bar buttons and WindowTitleHint brings back only the
// caption, so the dialogs show no close button.
Qt::WindowFlags fixedDialogFlags() {
    return Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint;
}

}  // namespace

// ---- name dialogs ----

TkousyunameDlg::TkousyunameDlg(const QString& caption, const QString& label, QWidget* parent)
    : QDialog(parent, fixedDialogFlags()) {
    setWindowTitle(caption);
    auto* v = new QVBoxLayout(this);
    Label1 = new QLabel(label, this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMinimumWidth(240);
    v->addWidget(Label1);
    v->addWidget(Edit1);
    auto* b = new QHBoxLayout;
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("キャンセル"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    b->addStretch();
    b->addWidget(OKBtn);
    b->addWidget(CancelBtn);
    v->addLayout(b);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    adjustSize();
    setFixedSize(sizeHint());
}

void TkousyunameDlg::FormActivate() {
    auto body = [this] {
        centre(this);
        Edit1->setFocus();
    };
    // Zero means that the subclass gave no handler number, and the body then runs without the
    // guard.
    if (activateNumber_) plat::guarded(activateNumber_, body);
    else body();
}

void TkousyunameDlg::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    FormActivate();
}

Tkousyutuikadlg::Tkousyutuikadlg(QWidget* parent)
    : TkousyunameDlg(QStringLiteral("工種追加"), QStringLiteral("追加する名称"), parent) {
    // Setting this after the base constructor is early enough, because FormActivate reads it only
    // when the dialog is shown.
    activateNumber_ = 10714;
}

Tkousyuinsertdlg::Tkousyuinsertdlg(QWidget* parent)
    : TkousyunameDlg(QStringLiteral("工種挿入"), QStringLiteral("挿入する名称"), parent) {
    activateNumber_ = 10712;
}

// The callers put the present name into both zenLabel and Edit1 before exec, so the user edits the
// old name instead of typing from nothing.
TkousyumeihenkouDlg::TkousyumeihenkouDlg(QWidget* parent) : QDialog(parent, fixedDialogFlags()) {
    setWindowTitle(QStringLiteral("工種名称変更"));
    auto* v = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    Label1 = new QLabel(QStringLiteral("変更前"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    zenLabel = new QLabel(this);
    zenLabel->setObjectName(QStringLiteral("zenLabel"));
    Label2 = new QLabel(QStringLiteral("変更後"), this);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMinimumWidth(240);
    g->addWidget(Label1, 0, 0);
    g->addWidget(zenLabel, 0, 1);
    g->addWidget(Label2, 1, 0);
    g->addWidget(Edit1, 1, 1);
    v->addLayout(g);
    auto* b = new QHBoxLayout;
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("キャンセル"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    b->addStretch();
    b->addWidget(OKBtn);
    b->addWidget(CancelBtn);
    v->addLayout(b);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void TkousyumeihenkouDlg::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    centre(this);
    Edit1->setFocus();
}

// ---- slot fields and the group list ----

SlotEdit::SlotEdit(Tinputmaster2Dlg* dlg, int slot, QWidget* parent) : QLineEdit(parent), dlg_(dlg), slot_(slot) {
    // The text comes from loadSlots alone. Read-only does not hinder drops, because the drag
    // overrides below never call QLineEdit's own.
    setReadOnly(true);
    setFocusPolicy(Qt::NoFocus);
    setAcceptDrops(true);
    setObjectName(QStringLiteral("slot_edit%1").arg(slot));
}

// The base class is not called, so a press sets no cursor and selects nothing; any button leads to
// the explanation.
void SlotEdit::mousePressEvent(QMouseEvent* e) {
    e->accept();
    dlg_->_EditClick(slot_);
}

void SlotEdit::dragEnterEvent(QDragEnterEvent* e) {
    if (dlg_->_EditDragOver(e->source())) {
        e->setDropAction(Qt::CopyAction);
        e->accept();
    } else {
        e->ignore();
    }
}

// Repeats the test of dragEnterEvent, because Qt asks again as the pointer moves and drops only
// where the drag is accepted.
void SlotEdit::dragMoveEvent(QDragMoveEvent* e) {
    if (dlg_->_EditDragOver(e->source())) {
        e->setDropAction(Qt::CopyAction);
        e->accept();
    } else {
        e->ignore();
    }
}

void SlotEdit::dropEvent(QDropEvent* e) {
    // A copy, so that the list keeps its items.
    e->setDropAction(Qt::CopyAction);
    e->accept();
    // The dragged data itself is not read; _EditDragDrop takes the group from the current row of
    // ListBox1.
    dlg_->_EditDragDrop(slot_, e->source());
}

GroupListBox::GroupListBox(Tinputmaster2Dlg* dlg, QWidget* parent) : QListWidget(parent), dlg_(dlg) {
    // Extended selection lets several groups be dragged at once.
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    // With a move as the result, the view would remove the dragged rows itself once the drag
    // ended.
    setDefaultDropAction(Qt::CopyAction);
}

// The order matters: the question about unregistered phrases comes before the selection can
// change, then the base class moves the current row, and only then does ListBox1MouseDown read
// that row.
void GroupListBox::mousePressEvent(QMouseEvent* e) {
    bool stopped = false;
    try {
        // True means that the user chose to register, and the press is used up by that; the list
        // never sees it.
        stopped = dlg_->is_memo1change();
    } catch (const std::exception& ex) {
        plat::reportTopLevel(ex);
        return;
    }
    if (stopped) return;
    // A plain right press only opens the menu and leaves the selection as it is.
    if (!(e->button() == Qt::RightButton && e->modifiers() == Qt::NoModifier)) QListWidget::mousePressEvent(e);
    try {
        dlg_->ListBox1MouseDown(e->button(), e->modifiers());
    } catch (const std::exception& ex) {
        plat::reportTopLevel(ex);
    }
}

void GroupListBox::dragEnterEvent(QDragEnterEvent* e) {
    if (dlg_->ListBox1DragOver(e->source())) {
        e->setDropAction(Qt::CopyAction);
        e->accept();
    } else {
        e->ignore();
    }
}

void GroupListBox::dragMoveEvent(QDragMoveEvent* e) {
    QListWidget::dragMoveEvent(e);  // autoscroll and the drop indicator
    // This verdict has to come after the base call, which sets its own on the same event.
    if (dlg_->ListBox1DragOver(e->source())) {
        e->setDropAction(Qt::CopyAction);
        e->accept();
    } else {
        e->ignore();
    }
}

void GroupListBox::dropEvent(QDropEvent* e) {
    e->setDropAction(Qt::CopyAction);
    e->accept();
    // QListWidget::dropEvent is not called, so the autoscroll begun in dragMoveEvent and the drawn
    // indicator have to be ended here.
    stopAutoScroll();
    viewport()->update();
    // Copied now because the event is gone when the queued call runs. That call refills the list,
    // which should not happen while the view is still handling the drop.
    const QPoint pos = e->position().toPoint();
    // The move is ours; the view must not move or copy items itself.
    QMetaObject::invokeMethod(
        this,
        [this, pos] {
            // The queued call starts from the event loop, outside any handler, so it needs its own
            // catch.
            try {
                dlg_->ListBox1DragDrop(pos);
            } catch (const std::exception& ex) {
                plat::reportTopLevel(ex);
            }
        },
        Qt::QueuedConnection);
}

// ---- the editor window ----

template <class F>
void Tinputmaster2Dlg::fromEvent(F&& body) {
    // Qt does not support exceptions that pass through its event dispatch, so they end here,
    // outside the guard of the handler. Only std::exception and types derived from it are caught.
    try {
        std::forward<F>(body)();
    } catch (const std::exception& e) {
        plat::reportTopLevel(e);
    }
}

// editor_ is initialized from host_.dialogs(), so host_ must stay declared ahead of it in the
// class. The widgets are children of the window or of tcPanel and are freed with them; the slots
// are left to createSlots.
Tinputmaster2Dlg::Tinputmaster2Dlg(QWidget* parent, Inputmaster2Host host)
    : QDialog(parent, fixedDialogFlags()), host_(std::move(host)) {
    setWindowTitle(QStringLiteral("入力語句マスタ設定　"));
    setFixedSize(760, 430);

    Label8 = new QLabel(QStringLiteral("分類"), this);
    Label8->setGeometry(12, 8, 200, 16);
    tc = new QTabBar(this);
    // The bar ends at 26 + 24 = 50, one pixel below the top of the panel at 49, so the tabs meet
    // the frame without a gap.
    tc->setGeometry(10, 26, 300, 24);
    tc->setExpanding(false);
    tc->setUsesScrollButtons(true);
    tc->setDrawBase(false);
    tcPanel = new QFrame(this);
    static_cast<QFrame*>(tcPanel)->setFrameShape(QFrame::StyledPanel);
    tcPanel->setGeometry(10, 49, 300, 305);
    Label3 = new QLabel(QStringLiteral("＜ｺﾒﾝﾄの位置＞"), tcPanel);
    Label3->setGeometry(15, 6, 108, 16);
    Label4 = new QLabel(QStringLiteral("＜使用する語句群＞"), tcPanel);
    Label4->setGeometry(125, 6, 160, 16);
    kousyulisthensyuuButton = new QPushButton(QStringLiteral("分類リスト編集"), this);
    kousyulisthensyuuButton->setGeometry(10, 362, 140, 26);

    Label1 = new QLabel(QStringLiteral("語句群リスト"), this);
    Label1->setGeometry(322, 30, 180, 16);
    ListBox1 = new GroupListBox(this, this);
    ListBox1->setFont(namedFont(QStringLiteral("ＭＳ ゴシック")));
    ListBox1->setGeometry(320, 49, 190, 305);
    gokugunlisthensyuuButton = new QPushButton(QStringLiteral("語句群リスト編集"), this);
    gokugunlisthensyuuButton->setGeometry(320, 362, 140, 26);

    tourokuButton = new QPushButton(QStringLiteral("語句登録"), this);
    tourokuButton->setGeometry(658, 4, 90, 26);
    Label2 = new QLabel(QStringLiteral("選択された語句群に登録されている語句"), this);
    Label2->setGeometry(522, 30, 230, 16);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setFont(namedFont(QStringLiteral("ＭＳ ゴシック")));
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setGeometry(520, 49, 228, 305);
    // Two filters are needed: focus events arrive at the edit itself, mouse presses at its
    // viewport.
    Memo1->installEventFilter(this);
    Memo1->viewport()->installEventFilter(this);

    helpPanel = new QPushButton(QStringLiteral("ヘルプ"), this);
    helpPanel->setGeometry(560, 392, 90, 28);
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setGeometry(658, 392, 90, 28);
    OKBtn->setDefault(true);

    // PopupMenu1 acts on the classification tabs, PopupMenu2 on the group list. Their Cancel
    // entries are not connected to anything; choosing one just closes the menu.
    PopupMenu1 = new QMenu(this);
    tuikapop = PopupMenu1->addAction(QStringLiteral("追加"));
    Insertpop = PopupMenu1->addAction(QStringLiteral("挿入"));
    renamepop = PopupMenu1->addAction(QStringLiteral("名称変更"));
    Deletepop = PopupMenu1->addAction(QStringLiteral("削除"));
    Cancelpop = PopupMenu1->addAction(QStringLiteral("Cancel"));
    PopupMenu2 = new QMenu(this);
    tuikapopup2 = PopupMenu2->addAction(QStringLiteral("追加"));
    insertpopup2 = PopupMenu2->addAction(QStringLiteral("挿入"));
    renamepopup2 = PopupMenu2->addAction(QStringLiteral("名称変更"));
    movepopup2 = PopupMenu2->addAction(QStringLiteral("移動"));
    deletepopup2 = PopupMenu2->addAction(QStringLiteral("削除"));
    MenuItem5 = PopupMenu2->addAction(QStringLiteral("Cancel"));

    // Both timers repeat by default, so their handlers stop them on the first tick to act once per
    // start.
    dragmodeTimer = new QTimer(this);
    dragmodeTimer->setInterval(300);
    showTimer = new QTimer(this);
    showTimer->setInterval(300);

    // The inner lambda takes no arguments, so a signal's own ones, such as the checked state of
    // clicked, are dropped and plain member handlers fit.
    auto on = [this](auto* sender, auto signal, void (Tinputmaster2Dlg::*handler)()) {
        connect(sender, signal, this, [this, handler] { fromEvent([&] { (this->*handler)(); }); });
    };
    on(OKBtn, &QPushButton::clicked, &Tinputmaster2Dlg::OKBtnClick);
    on(kousyulisthensyuuButton, &QPushButton::clicked, &Tinputmaster2Dlg::kousyulisthensyuuButtonClick);
    on(gokugunlisthensyuuButton, &QPushButton::clicked, &Tinputmaster2Dlg::gokugunlisthensyuuButtonClick);
    on(tourokuButton, &QPushButton::clicked, &Tinputmaster2Dlg::tourokuButtonClick);
    on(tuikapop, &QAction::triggered, &Tinputmaster2Dlg::tuikapopClick);
    on(Insertpop, &QAction::triggered, &Tinputmaster2Dlg::InsertpopClick);
    on(renamepop, &QAction::triggered, &Tinputmaster2Dlg::renamepopClick);
    on(Deletepop, &QAction::triggered, &Tinputmaster2Dlg::DeletepopClick);
    on(tuikapopup2, &QAction::triggered, &Tinputmaster2Dlg::tuikapopup2Click);
    on(insertpopup2, &QAction::triggered, &Tinputmaster2Dlg::insertpopup2Click);
    on(renamepopup2, &QAction::triggered, &Tinputmaster2Dlg::renamepopup2Click);
    on(movepopup2, &QAction::triggered, &Tinputmaster2Dlg::movepopup2Click);
    on(deletepopup2, &QAction::triggered, &Tinputmaster2Dlg::deletepopup2Click);
    connect(helpPanel, &QPushButton::clicked, this, [this] {
        if (host_.program) host_.program->openHelp(1001);
    });
    connect(tc, &QTabBar::currentChanged, this, [this] {
        // Refilling the bar changes the current tab several times over. Without this test each
        // change would run tcChange, which writes a setting and reloads the lists.
        if (!fillingTabs_) fromEvent([this] { tcChange(); });
    });
    // Gives the list back its dragging, which is_memo1change switched off 300 ms earlier.
    connect(dragmodeTimer, &QTimer::timeout, this, [this] {
        fromEvent([this] {
            plat::guarded(10628, [this] {
                dragmodeTimer->stop();
                ListBox1->setDragEnabled(true);
            });
        });
    });
    connect(showTimer, &QTimer::timeout, this, [this] {
        fromEvent([this] {
            plat::guarded(10629, [this] {
                showTimer->stop();
                if (host_.program) host_.program->showGuideOnce(50);
            });
        });
    });
}

Tinputmaster2Dlg::~Tinputmaster2Dlg() = default;

void Tinputmaster2Dlg::plain(const QString& text) const {
    if (host_.program) host_.program->dialogs().plain(text);
}

void Tinputmaster2Dlg::inform(const QString& text) const {
    if (host_.program) host_.program->dialogs().information(text);
}

bool Tinputmaster2Dlg::ask(const QString& text) const {
    // Without a program the answer is No, so is_memo1change then clears the flag and lets its
    // caller go on.
    return host_.program && host_.program->dialogs().yesNo(text);
}

// Escape ends up here and does nothing. done() does not pass through reject, which is how
// OKBtnClick and the failed load in FormShow still close the window.
void Tinputmaster2Dlg::reject() {}

void Tinputmaster2Dlg::closeEvent(QCloseEvent* e) { e->ignore(); }

void Tinputmaster2Dlg::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Spontaneous events come from the window system, for example on restoring a minimized window.
    // Running FormShow then would reload everything and lose the text being edited.
    if (e->spontaneous()) return;
    centre(this);
    fromEvent([this] { FormShow(); });
}

void Tinputmaster2Dlg::hideEvent(QHideEvent* e) {
    QDialog::hideEvent(e);
    // Minimizing must not free the slots, since the matching show event would not create them
    // again.
    if (e->spontaneous()) return;
    fromEvent([this] { FormHide(); });
}

bool Tinputmaster2Dlg::eventFilter(QObject* o, QEvent* e) {
    if (o == Memo1->viewport() && e->type() == QEvent::MouseButtonPress) {
        // value() gives an empty name for an index outside the list, so -1 is no problem here.
        const bool fixed = is_fixed_group(editor_.groups.value(shown_group_index));
        fromEvent([this] { Memo1Click(); });
        return fixed;  // a refused click does not reach the text
    }
    if (o == Memo1 && e->type() == QEvent::FocusIn) {
        // Reaching the phrases with the keyboard counts as clicking into them.
        const auto reason = static_cast<QFocusEvent*>(e)->reason();
        // Other reasons, such as the window becoming active again, must not mark the phrases as
        // changed; mouse presses are handled above.
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason)
            fromEvent([this] { Memo1Click(); });
    }
    return QDialog::eventFilter(o, e);
}

void Tinputmaster2Dlg::createSlots() {
    // Frees any earlier set first, so a repeated call does not leave widgets behind.
    freeSlots();
    const QFont mincho = namedFont(QStringLiteral("ＭＳ 明朝"));
    // Slot 1 lands at 50 - 23 = 27 and slot 9 at 50 + 240 - 23 = 267, so the last field ends at
    // 287 inside the panel's height of 305.
    for (int n = 1; n <= 9; ++n) {
        auto* edit = new SlotEdit(this, n, tcPanel);
        // Offsets within the tab control, whose tabs stand above this page.
        edit->setGeometry(125, 50 + 30 * (n - 1) - kTabsHeight, 140, 20);
        auto* label = new QLabel(phrase_slot_labels[n - 1], tcPanel);
        label->setFont(mincho);
        label->setGeometry(15, 53 + 30 * (n - 1) - kTabsHeight, 108, 16);
        // Widgets added to a parent that is already visible stay hidden until they are shown
        // explicitly.
        edit->show();
        label->show();
        slot_edits[n - 1] = edit;
        slot_labels[n - 1] = label;
    }
}

void Tinputmaster2Dlg::freeSlots() {
    // The pointers are set to null so that a second call deletes nothing and loadSlots can skip
    // missing fields.
    for (auto& e : slot_edits) delete e, e = nullptr;
    for (auto& l : slot_labels) delete l, l = nullptr;
}

// Row i of the list must always be editor_.groups[i]; the handlers index one with the row of the
// other. Clearing also loses the current row, so callers select one afterwards.
void Tinputmaster2Dlg::fillGroups() {
    ListBox1->clear();
    ListBox1->addItems(editor_.groups);
}

// The tab signal is muted throughout, so callers run tcChange themselves once the bar is complete.
void Tinputmaster2Dlg::fillTabs(int current) {
    fillingTabs_ = true;
    while (tc->count() > 0) tc->removeTab(0);
    for (const QString& t : editor_.tabs) tc->addTab(t);
    // The first tab added to an empty bar becomes current on its own, so an index out of range
    // leaves tab 0 chosen.
    if (current >= 0 && current < tc->count()) tc->setCurrentIndex(current);
    fillingTabs_ = false;
}

// Returned by reference so that the assignment in tcChange writes the engine's own field, or
// worktype_ when there is no engine.
QString& Tinputmaster2Dlg::worktype() { return host_.engine ? host_.engine->photo_phrase_worktype : worktype_; }

void Tinputmaster2Dlg::reloadPhraseLists() {
    if (host_.engine) host_.engine->load_photo_phrase_lists();
}

void Tinputmaster2Dlg::loadSlots() {
    const QString c = worktype();
    // The name becomes part of a path, so it is checked before the file is looked up.
    if (c.isEmpty() || !is_safe_name(c) || !QFile::exists(phrase_folder() + u'/' + c + QStringLiteral(".txt")))
        return;
    // Entries 0 to 8 are read without a check, so slots_of has to return at least nine.
    const QStringList s = editor_.slots_of(c);
    for (int i = 0; i < 9; ++i)
        if (slot_edits[i]) slot_edits[i]->setText(s[i]);
}

// The selection is cleared even when the row is out of range. Selecting in code raises no mouse
// press, so callers have to follow up with show_group.
void Tinputmaster2Dlg::selectOnly(int row) {
    ListBox1->clearSelection();
    if (row < 0 || row >= ListBox1->count()) return;
    ListBox1->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
}

QString Tinputmaster2Dlg::currentGroup() const {
    const int i = ListBox1->currentRow();
    return i >= 0 && i < editor_.groups.size() ? editor_.groups[i] : QString();
}

// Gives a screen position to the right of a direct child of the window: with the window at x =
// 100, ListBox1 (320, width 190) yields 610.
QPoint Tinputmaster2Dlg::menuPoint(QWidget* beside) const {
    return QPoint(x() + beside->x() + beside->width(), y() + 100);
}

// Replaces the text of Memo1 without asking; the question belongs to is_memo1change, which the
// list runs before a press gets this far.
void Tinputmaster2Dlg::show_group(int index) {
    // Both indexes are stored before the range check, so show_group(-1) leaves an empty Memo1 and
    // tourokuButtonClick then registers nothing.
    clistbox1_itemindex = index;
    shown_group_index = index;
    Memo1->clear();
    // Undoes the read-only state that a fixed or unreadable group shown before may have left.
    Memo1->setReadOnly(false);
    if (index < 0 || index >= editor_.groups.size()) return;
    Memo1->setReadOnly(is_fixed_group(editor_.groups[index]));
    QString fault;
    const QStringList phrases = editor_.phrases(editor_.groups[index], &fault);
    if (!fault.isEmpty()) {
        // Shown empty and editable, registering would write over the file.
        Memo1->setReadOnly(true);
        inform(unreadable_phrase_file_message(phrase_group_folder() + u'/' + editor_.groups[index] + QStringLiteral(".txt"),
                                              fault, QStringLiteral("この語句群の語句は表示も登録もしません。")));
        return;
    }
    if (phrases.size() >= 10000) plain(QStringLiteral("error #bg1212"));
    Memo1->setPlainText(phrases.join(u'\n'));
}

void Tinputmaster2Dlg::FormShow() {
    plat::guarded(10600, [this] {
        inputmaster2dlg = this;
        // Must precede tcChange, because loadSlots fills only fields that exist.
        createSlots();
        if (!editor_.load()) {
            // Lists that cannot be read are neither shown empty nor written over: the window goes.
            inform(editor_.load_fault());
            // Queued because this runs inside showEvent, before a modal exec() has entered its
            // event loop; finishing now would be too early to end that loop.
            QMetaObject::invokeMethod(this, [this] { done(QDialog::Rejected); }, Qt::QueuedConnection);
            return;
        }
        if (editor_.groups.size() >= 10000) plain(QStringLiteral("error #abc1212"));
        fillGroups();
        Memo1->clear();
        flagmemo1_changed = false;
        if (ListBox1->count() > 0) {
            selectOnly(0);
            show_group(0);
        }
        // Without this file the groups stay on display, but no tabs are filled and the timer for
        // the guide is not started.
        if (!QFile::exists(phrase_folder() + QStringLiteral("/kousyulist.txt"))) {
            plain(QStringLiteral("error #2933"));
            return;
        }
        if (editor_.tabs.size() >= 10000) plain(QStringLiteral("error #bd1212"));
        // Finds the last match if a name occurs twice; a work type that is not among the tabs
        // gives -1 and falls back to the first tab.
        const int at = editor_.tabs.lastIndexOf(worktype());
        fillTabs(at >= 0 ? at : 0);
        tcChange();
        showTimer->start();
    });
}

void Tinputmaster2Dlg::FormHide() {
    plat::guarded(10604, [this] {
        if (host_.program) host_.program->closeGuide(1005);
        freeSlots();
    });
}

// The work type has to be stored first: the reload, the saved setting and loadSlots all follow
// from it. An empty bar has index -1 and changes nothing.
void Tinputmaster2Dlg::tcChange() {
    plat::guarded(10614, [this] {
        const int i = tc->currentIndex();
        if (i < 0 || i >= editor_.tabs.size()) return;
        worktype() = editor_.tabs[i];
        reloadPhraseLists();
        write_setting(QStringLiteral("環境"), QStringLiteral("工種2"), worktype());
        loadSlots();
    });
}

void Tinputmaster2Dlg::_EditDragDrop(int slot, QObject* source) {
    plat::guarded(10601, [&] {
        const QString c = worktype();
        if (slot < 1 || slot > 9 || c.isEmpty()) return;
        const bool fromList = qobject_cast<QListWidget*>(source) != nullptr;
        if (slot == 4 || slot == 5 || !fromList) {
            // The operation shows the refusal of the fixed slots.
            if (slot == 4 || slot == 5) editor_.drop_on_slot(c, slot, QString());
            return;
        }
        // Takes the current row, not the selection: with several groups selected, one goes into
        // the slot.
        const int i = ListBox1->currentRow();
        if (i < 0 || i >= editor_.groups.size()) return;
        if (editor_.drop_on_slot(c, slot, editor_.groups[i])) loadSlots();
    });
}

bool Tinputmaster2Dlg::ListBox1DragOver(QObject* source) const {
    // The source is null for a drag from another application, and the cast then gives null, so
    // such drags are refused.
    return plat::guarded(10625, [&] { return qobject_cast<QListWidget*>(source) != nullptr; });
}

bool Tinputmaster2Dlg::_EditDragOver(QObject* source) const {
    return plat::guarded(10602, [&] { return qobject_cast<QListWidget*>(source) != nullptr; });
}

void Tinputmaster2Dlg::_EditClick(int) {
    plat::guarded(10622, [this] {
        inform(QStringLiteral("ここはクリックしてはいけません。\r\rここの内容を変更したい場合には語句群リストから\r"
                              "ドラッグ＆ドロップで希望の語句群を持ってきて下さい。"));
    });
}

void Tinputmaster2Dlg::ListBox1MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers mods) {
    plat::guarded(10611, [&] {
        // Kept apart from shown_group_index: a plain right press updates this row only, while
        // Memo1 goes on showing its group.
        clistbox1_itemindex = ListBox1->currentRow();
        if (button == Qt::RightButton && mods == Qt::NoModifier) {
            PopupMenu2->popup(menuPoint(ListBox1));
            return;
        }
        show_group(ListBox1->currentRow());
    });
}

void Tinputmaster2Dlg::ListBox1DragDrop(const QPoint& pos) {
    plat::guarded(10626, [&] {
        // Only the ends of the selection are passed on: with rows 2 and 5 selected, move_groups
        // gets 2 and 5 and is not told that 3 and 4 were left out. A drop below the last item
        // gives target -1.
        int first = -1, last = -1;
        for (int i = 0; i < ListBox1->count(); ++i)
            if (ListBox1->item(i)->isSelected()) {
                if (first < 0) first = i;
                last = i;
            }
        const QModelIndex at = ListBox1->indexAt(pos);
        const int target = at.isValid() ? at.row() : -1;
        // Happens before the move is tried, so the selection is gone even when the move is
        // refused.
        ListBox1->clearSelection();
        if (first < 0 || !editor_.move_groups(first, last, target)) return;
        fillGroups();
        selectOnly(0);
        show_group(0);
    });
}

// Goes by the shown group, as the current row may be another one. Entering the text is enough to
// set the flag, so the question can come up although nothing was typed.
void Tinputmaster2Dlg::Memo1Click() {
    plat::guarded(10623, [this] {
        const int i = shown_group_index;
        if (i >= 0 && i < editor_.groups.size() && is_fixed_group(editor_.groups[i])) {
            inform(QStringLiteral("写真-大分類と写真区分の語句は変更できません。"));
            ListBox1->setFocus();
            return;
        }
        flagmemo1_changed = true;
    });
}

// True tells the caller to stop: the user chose to register, and the action has to be started
// again afterwards. After No the flag is cleared and the caller goes on, which gives up the edits.
bool Tinputmaster2Dlg::is_memo1change() {
    return plat::guarded(10610, [this] {
        if (clistbox1_itemindex < 0 || !flagmemo1_changed) return false;
        if (!ask(kMemoQuestion)) {
            flagmemo1_changed = false;
            return false;
        }
        // Puts the selection back on the stored row, since a caller may have been reached after it
        // moved.
        selectOnly(clistbox1_itemindex);
        // The press that asked must not start a drag.
        ListBox1->setDragEnabled(false);
        dragmodeTimer->start();
        tourokuButtonClick();
        // Returned whether or not the registering succeeded; on failure the flag is still set and
        // the question comes again.
        return true;
    });
}

void Tinputmaster2Dlg::tourokuButtonClick() {
    plat::guarded(10612, [this] {
        const int i = shown_group_index;
        if (i < 0 || i >= editor_.groups.size()) return;
        // Each line becomes one entry, empty ones included: "a\nb\n" is passed as "a", "b" and "".
        // An empty Memo1 gives a single empty entry.
        if (!editor_.register_phrases(editor_.groups[i], Memo1->toPlainText().split(u'\n'))) return;
        // Cleared only after success, so a refused registration still counts as unregistered.
        flagmemo1_changed = false;
        if (uwagakidlg) plain(QStringLiteral("error #2969"));
        show_uwagakidlg(QStringLiteral("登録しました。"));
    });
}

void Tinputmaster2Dlg::gokugunlisthensyuuButtonClick() {
    plat::guarded(10613, [this] {
        if (is_fixed_group(currentGroup())) {
            inform(kFixedGroupMessage);
            return;
        }
        // After Yes the menu does not open; the button has to be pressed once more.
        if (is_memo1change()) return;
        PopupMenu2->popup(menuPoint(ListBox1));
    });
}

void Tinputmaster2Dlg::kousyulisthensyuuButtonClick() {
    plat::guarded(10603, [this] {
        if (is_memo1change()) return;
        PopupMenu1->popup(QPoint(x() + tc->x() + tcPanel->width(), y() + 100));
    });
}

void Tinputmaster2Dlg::tuikapopup2Click() {
    plat::guarded(10605, [this] {
        if (kousyutuikadlg) plain(QStringLiteral("error #74273"));
        Tkousyutuikadlg dlg(this);
        kousyutuikadlg = &dlg;
        dlg.setWindowTitle(QStringLiteral("語句群追加"));
        dlg.Edit1->clear();
        if (dlg.exec() != QDialog::Accepted) return;
        // The editor refuses a name by returning false, and the list then stays as it was.
        if (!editor_.add_group(dlg.Edit1->text())) return;
        fillGroups();
        // A group added without a position goes to the end: when there are now 7 groups, the new
        // one is row 6.
        const int row = int(editor_.groups.size()) - 1;
        selectOnly(row);
        show_group(row);
    });
}

void Tinputmaster2Dlg::insertpopup2Click() {
    plat::guarded(10606, [this] {
        const int at = ListBox1->currentRow();
        if (at < 0) return;
        if (kousyuinsertdlg) plain(QStringLiteral("error #219"));
        Tkousyuinsertdlg dlg(this);
        kousyuinsertdlg = &dlg;
        dlg.setWindowTitle(QStringLiteral("語句群挿入"));
        if (dlg.exec() != QDialog::Accepted) return;
        // The new group takes the current row, so the same index is selected again after the
        // refill.
        if (!editor_.add_group(dlg.Edit1->text(), at)) return;
        fillGroups();
        selectOnly(at);
        show_group(at);
    });
}

void Tinputmaster2Dlg::renamepopup2Click() {
    plat::guarded(10607, [this] {
        const int i = ListBox1->currentRow();
        // The row is -1 when nothing is current. This check has to turn that down, because
        // editor_.groups[i] is read below.
        if (!editor_.can_rename_group(i)) return;
        if (kousyumeihenkoudlg) plain(QStringLiteral("error #23222"));
        TkousyumeihenkouDlg dlg(this);
        kousyumeihenkoudlg = &dlg;
        dlg.setWindowTitle(QStringLiteral("語句群名称変更"));
        dlg.zenLabel->setText(editor_.groups[i]);
        dlg.Edit1->setText(editor_.groups[i]);
        if (dlg.exec() != QDialog::Accepted) return;
        if (!editor_.rename_group(i, dlg.Edit1->text())) return;
        fillGroups();
        // A slot may hold the renamed group, so the fields are read again.
        loadSlots();
        selectOnly(i);
        show_group(i);
    });
}

void Tinputmaster2Dlg::movepopup2Click() {
    plat::guarded(10627, [this] { inform(QStringLiteral("ドラッグ＆ドロップで移動させてください。")); });
}

void Tinputmaster2Dlg::deletepopup2Click() {
    plat::guarded(10609, [this] {
        if (!editor_.delete_group(ListBox1->currentRow())) return;
        fillGroups();
        loadSlots();
        selectOnly(0);
        // Deleting the last group passes -1, which empties Memo1 and leaves no group to register
        // into.
        show_group(ListBox1->count() > 0 ? 0 : -1);
    });
}

void Tinputmaster2Dlg::tuikapopClick() {
    plat::guarded(10617, [this] {
        if (kousyutuikadlg) plain(QStringLiteral("error #7425"));
        Tkousyutuikadlg dlg(this);
        kousyutuikadlg = &dlg;
        dlg.setWindowTitle(QStringLiteral("工種追加"));
        if (dlg.exec() != QDialog::Accepted) return;
        if (!editor_.add_classification(dlg.Edit1->text())) return;
        fillTabs(int(editor_.tabs.size()) - 1);
        // Needed because fillTabs muted the signal; this makes the new classification the work
        // type and loads its slots.
        tcChange();
    });
}

void Tinputmaster2Dlg::InsertpopClick() {
    plat::guarded(10618, [this] {
        const int at = tc->currentIndex();
        if (at < 0) return;
        if (kousyuinsertdlg) plain(QStringLiteral("error #2139"));
        Tkousyuinsertdlg dlg(this);
        kousyuinsertdlg = &dlg;
        dlg.setWindowTitle(QStringLiteral("工種挿入"));
        if (dlg.exec() != QDialog::Accepted) return;
        if (!editor_.add_classification(dlg.Edit1->text(), at)) return;
        fillTabs(at);
        tcChange();
    });
}

void Tinputmaster2Dlg::renamepopClick() {
    plat::guarded(10619, [this] {
        const int i = tc->currentIndex();
        if (i < 0) return;
        if (kousyumeihenkoudlg) plain(QStringLiteral("error #23922-2"));
        TkousyumeihenkouDlg dlg(this);
        kousyumeihenkoudlg = &dlg;
        dlg.setWindowTitle(QStringLiteral("工種名称変更"));
        // Relies on the bar and editor_.tabs having the same order, which fillTabs establishes.
        dlg.zenLabel->setText(editor_.tabs[i]);
        dlg.Edit1->setText(editor_.tabs[i]);
        if (dlg.exec() != QDialog::Accepted) return;
        if (!editor_.rename_classification(i, dlg.Edit1->text())) return;
        fillTabs(i);
        // The index is unchanged but the name is not, so the work type and the saved setting have
        // to be written again.
        tcChange();
    });
}

void Tinputmaster2Dlg::DeletepopClick() {
    plat::guarded(10620, [this] {
        if (!editor_.delete_classification(tc->currentIndex())) return;
        // The deleted tab was the current one, so the first of the remaining tabs takes over.
        fillTabs(0);
        tcChange();
    });
}

void Tinputmaster2Dlg::OKBtnClick() {
    plat::guarded(10615, [this] {
        // Answering Yes registers the phrases but leaves the window open; OK has to be pressed
        // again.
        if (is_memo1change()) return;
        const int i = tc->currentIndex();
        const QString current = i >= 0 && i < editor_.tabs.size() ? editor_.tabs[i] : QString();
        if (!editor_.ok(current)) return;
        // tcChange reloads only on a change of tab, so edits made since then reach the engine
        // here.
        if (!current.isEmpty()) reloadPhraseLists();
        done(QDialog::Accepted);
    });
}

bool open_inputmaster2dlg(QWidget* parent, Inputmaster2Host host, const std::function<int(QDialog*)>& exec) {
    if (inputmaster2dlg) {
        if (host.program) host.program->dialogs().plain(QStringLiteral("error #5493"));
        return false;
    }
    // Checked before the window is built, so unreadable lists bring up the message without the
    // editor flashing on screen.
    if (const QString fault = phrase_master_lists_fault(); !fault.isEmpty()) {
        if (host.program) host.program->dialogs().information(fault);
        return false;
    }
    // Lives on the stack, so it is destroyed on return, which also clears inputmaster2dlg for the
    // next call. The dialog's result code is not passed on.
    Tinputmaster2Dlg dlg(parent, std::move(host));
    if (exec) exec(&dlg);
    else dlg.exec();
    return true;
}

// The engine is not asked for, since worktype() falls back to the window's own field without one.
QStringList missing_inputmaster2_host(const Inputmaster2Host& h) {
    return h.program ? QStringList() : QStringList{QStringLiteral("program")};
}

}  // namespace t4
