/*
 * Shows three photo records of the current album page in three slots and turns button presses,
 * menu picks, drags and wheel turns into changes of the shared Work state. Data runs both ways:
 * updatedisplay fills the controls through showSlot, and save_currentpage writes the controls back
 * to the records. Handlers that change pages or photos therefore save first, then change the
 * records, then redraw; without that order typed text would be overwritten. While controls are
 * being filled, flagupdatedisplaying keeps their signals from counting as user input. Changes are
 * announced through Work::showPhotos with this form as sender, so that it does not redraw itself
 * again.
 */
#include "album/syasintyouform.h"
#include "common/userdialogs.h"

#include "album/albumdialogs.h"
#include "album/othersmemo.h"
#include "album/pageguides.h"
#include "album/pageops.h"
#include "album/photovalidation.h"
#include "inputassist/validation.h"
#include "ledger/classification.h"
#include "common/fileutil.h"
#include "common/mainsettings.h"
#include "common/oneatatime.h"
#include "inputassistui/qtengine.h"
#include "platformui/screenfit.h"
#include "ledger/ledgerservices.h"
#include "ledger/ledgerstate.h"
#include "ledger/linkedfiles.h"
#include "ledger/work.h"
#include "platform/delphi.h"
#include "platform/errorchain.h"
#include "photoin/photoinhost.h"
#include "photoin/photolist.h"
#include "photoin/thumbform.h"

#include <QScreen>
#include <cmath>
#include <QSignalBlocker>
#include <QApplication>
#include <QCheckBox>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QMouseEvent>
#include <QWheelEvent>

namespace t4 {

namespace {
// Two drag payloads a picture accepts. The slot format carries the source slot number as decimal
// text; the tree format is only tested for presence, because the drop then works on the tree's
// selected node.
const QString kSlotMime = QStringLiteral("application/x-tessel-slot");
const QString kTreeMime = QStringLiteral("application/x-tessel-treenode");
const QColor kAqua(0x00, 0xFF, 0xFF);
const QColor kSilver(0xC0, 0xC0, 0xC0);

// Counterpart of stored(): an empty value turns into the placeholder here and the placeholder
// turns back into an empty value there, so an untouched field makes a round trip without counting
// as a change.
QString shown(const QString& value, const QString& placeholder) { return value.isEmpty() ? placeholder : value; }
// The placeholder field k (1..8) shows for an empty value.
const QString& placeholderOf(int k) {
    // The function returns a reference, so the default case needs an object that outlives the
    // call.
    static const QString none;
    switch (k) {
    case 1: return placeholder::nihongofilename;
    case 2: return placeholder::title;
    case 3: return placeholder::satueikasyo;
    case 4:
    case 5: return placeholder::bunrui;
    case 6: return placeholder::kanriti;
    case 7: return placeholder::sankouzuNihongo;
    case 8: return placeholder::sankouzuTitle;
    default: return none;
    }
}
// The value field k gives its record: empty for the field's own placeholder, else the text as
// typed (a title such as 「配筋(一部未入力)」 is a title).
QString stored(int k, const QString& text) { return text == placeholderOf(k) ? QString() : text; }
// The added slash makes sure there is a separator to cut at, so a bare file name is handled in the
// same way as a full path.
QString baseName(const QString& path) { return get_lastpathpart(QStringLiteral("/") + path); }

// The caption is data as well as decoration: save_currentpage reads the record's flags back from
// the button text, so callers must pass exactly the captions it compares with.
void paint(QPushButton* b, const QString& caption, const QColor& c) {
    b->setText(caption);
    b->setStyleSheet(QStringLiteral("background:%1").arg(c.name()));
}
// Day numbers count from 30 December 1899, so 45292 is 1 January 2024. The cast drops a time of
// day: 45292.75 gives the same date.
QDate dateOf(double days) { return QDate(1899, 12, 30).addDays(qint64(days)); }
// The picker's lowest date stands for no date: an empty slot's picker shows nothing.
const QDate kNoDate(1752, 9, 14);
// Inverse of dateOf for whole days. It cannot give back a time of day, which is why
// save_currentpage compares against the truncated record value.
double daysOf(const QDate& d) { return double(QDate(1899, 12, 30).daysTo(d)); }
}  // namespace

// Signals at the press, not at the release, so the form has already made this slot's record the
// current one when a drag starts from it; dropSlotOnSlot checks for that.
void SlotPicture::mousePressEvent(QMouseEvent* e) {
    pressPos_ = e->position().toPoint();
    pressed_ = e->button() == Qt::LeftButton;
    emit pressed(slot, e->button(), e->modifiers(), pressPos_);
}

void SlotPicture::mouseMoveEvent(QMouseEvent* e) {
    // Only a left press arms a drag, and it stays a click until the pointer has gone far enough.
    // With a start distance of 10, a move of 6 across and 3 down measures 9 and starts nothing.
    if (!pressed_ || (e->position().toPoint() - pressPos_).manhattanLength() < QApplication::startDragDistance()) return;
    // Disarmed before exec, which runs until the drop; later moves of the same press must not
    // start a second drag.
    pressed_ = false;
    auto* drag = new QDrag(this);
    auto* mime = new QMimeData;
    mime->setData(kSlotMime, QByteArray::number(slot));
    // The drag takes ownership of the mime data and Qt disposes of the drag itself after exec, so
    // neither is deleted here.
    drag->setMimeData(mime);
    drag->exec(Qt::MoveAction);
}

void SlotPicture::dragEnterEvent(QDragEnterEvent* e) {
    // Without this acceptance Qt would deliver no drop event to the picture.
    if (e->mimeData()->hasFormat(kSlotMime) || e->mimeData()->hasFormat(kTreeMime)) e->acceptProposedAction();
}

void SlotPicture::dropEvent(QDropEvent* e) {
    // The second argument tells the form what was dropped: a slot number as text, or the word
    // tree. Dragging slot 2 onto slot 3 emits 3 and "2".
    if (e->mimeData()->hasFormat(kSlotMime)) emit dropped(slot, QString::fromLatin1(e->mimeData()->data(kSlotMime)));
    else if (e->mimeData()->hasFormat(kTreeMime)) emit dropped(slot, QStringLiteral("tree"));
    e->acceptProposedAction();
}

// The host is moved into host_ before the body runs, so everything below must read host_ and not
// the parameter.
TsyasintyouForm::TsyasintyouForm(AlbumHost host, QWidget* parent) : QWidget(parent), host_(std::move(host)) {
    setObjectName(QStringLiteral("syasintyouForm"));
    setWindowTitle(QStringLiteral("＜写真属性情報入力＞サブ画面"));
    // The page follows the work; a change made here is already shown.
    connect(host_.work, &Work::photosChanged, this, [this] {
        if (host_.work->changedBy() != this) updatedisplay(0);
    });
    // A newly begun work redraws the page whoever began it, so there is no sender check as there
    // is above.
    connect(host_.work, &Work::begun, this, [this] { updatedisplay(0); });
    resize(682, 622);
    auto* top = new QWidget(this);
    top->setObjectName(QStringLiteral("syasintyoutopPanel"));
    top->setGeometry(0, 0, 682, 27);
    priorpagebtn = new QPushButton(QStringLiteral("◀"), top);
    priorpagebtn->setToolTip(QStringLiteral("前頁"));
    priorpagebtn->setGeometry(4, 2, 28, 23);
    nextpagebtn = new QPushButton(QStringLiteral("▶"), top);
    nextpagebtn->setToolTip(QStringLiteral("次頁"));
    nextpagebtn->setGeometry(34, 2, 28, 23);
    (new QLabel(QStringLiteral("頁"), top))->setGeometry(66, 6, 14, 16);
    pageEdit = new QLineEdit(top);
    // Read-only because the box works as a button: the event filter turns a press on it into
    // pageEditClick, and the page number is typed in that dialog.
    pageEdit->setReadOnly(true);
    pageEdit->setToolTip(QStringLiteral("ここをクリックすると希望のページへ移動することができます。"));
    pageEdit->setGeometry(82, 3, 40, 21);
    pageEdit->installEventFilter(this);
    (new QLabel(QStringLiteral("/"), top))->setGeometry(126, 6, 8, 16);
    zenpageEdit = new QLineEdit(top);
    zenpageEdit->setEnabled(false);
    zenpageEdit->setToolTip(QStringLiteral("ここには全体のページ数が表示されています。"));
    zenpageEdit->setGeometry(136, 3, 40, 21);
    buildTopButtons(top);
    connect(priorpagebtn, &QPushButton::clicked, this, &TsyasintyouForm::priorpagebtnClick);
    connect(nextpagebtn, &QPushButton::clicked, this, &TsyasintyouForm::nextpagebtnClick);
    connect(showerrorbtn, &QPushButton::clicked, this, &TsyasintyouForm::showerrorbtnClick);

    // Blocks are 197 high and start below the 27 pixel button row, at 27, 224 and 421. The last
    // one ends at 618, just inside the form's height of 622.
    for (int s = 1; s <= kSlots; ++s) buildSlot(s, this, 27 + (s - 1) * 197);
    buildGokuPanel();

    PopupMenu1 = new QMenu(this);
    // Handlers that need a target take it from currentsdatano, which the right press sets before
    // the menu opens. A new entry needs only a caption and a member function without arguments.
    const std::pair<QString, void (TsyasintyouForm::*)()> entries[] = {
        {QStringLiteral("写真挿入"), &TsyasintyouForm::itimaisounyuupopupmuenuClick},
        {QStringLiteral("写真上下入替え"), &TsyasintyouForm::idou1popupmenuClick},
        {QStringLiteral("写真移動"), &TsyasintyouForm::idou2popupmenuClick},
        {QStringLiteral("写真削除"), &TsyasintyouForm::itimaideletepopupmenuClick},
        {QStringLiteral("１ページ挿入"), &TsyasintyouForm::itipagesounyuupopupmuenuClick},
        {QStringLiteral("１ページ移動"), &TsyasintyouForm::pageidoupopupmenuClick},
        {QStringLiteral("１ページ削除"), &TsyasintyouForm::itipagedeletepopupmenuClick},
        {QStringLiteral("複数ページ挿入"), &TsyasintyouForm::fukusuupagesounyuupopupmuenuClick},
        {QStringLiteral("複数ページ移動"), &TsyasintyouForm::fukusuupageidoupopupmenuClick},
        {QStringLiteral("複数ページ削除"), &TsyasintyouForm::fukusuupagedeletepopupmenuClick},
        {QStringLiteral("全ページ削除"), &TsyasintyouForm::allpagedeletepopupmenuClick},
    };
    for (const auto& [text, fn] : entries) {
        // Copied to a plain variable because a structured binding cannot be captured portably by a
        // lambda.
        auto f = fn;
        PopupMenu1->addAction(text, this, [this, f] { (this->*f)(); });
    }
    // The zoom views of the photo under the right press (as Ctrl and Shift presses give them).
    PopupMenu1->addAction(QStringLiteral("拡大表示１"), this, [this] {
        if (!hasPhoto(currentsdatano)) return;
        // Typed text goes to the record before the zoom view opens, as on a Ctrl press.
        save_currentpage(0);
        kakudaihyouji(currentsdatano);
    });
    PopupMenu1->addAction(QStringLiteral("拡大表示２"), this, [this] {
        if (hasPhoto(currentsdatano)) kakudaihyouji2(currentsdatano, currentx_for_zoom, currenty_for_zoom);
    });
    // Each drawing that is loaded restarts this single-shot timer, so filling three slots in a row
    // leads to one correction pass after the last of them.
    itisyuuseiTimer.setSingleShot(true);
    itisyuuseiTimer.setInterval(300);
    connect(&itisyuuseiTimer, &QTimer::timeout, this, [this] { itisyuuseiTimerTimer(); });
    mousewheelfreezeTimer_.setSingleShot(true);
    mousewheelfreezeTimer_.setInterval(300);
    // Holds back the action for a single click on a date, so that a double click arriving
    // meanwhile can cancel it.
    nohizukeTimer_.setSingleShot(true);
    nohizukeTimer_.setInterval(300);
    connect(&nohizukeTimer_, &QTimer::timeout, this, [this] { plat::guarded(10640, [&] { nohizukeTimerTimer(); }); });
    thumbshowwakuTimer.setSingleShot(true);
    thumbshowwakuTimer.setInterval(300);
    connect(&thumbshowwakuTimer, &QTimer::timeout, this, [this] {
        // The pane is looked up when the timer fires, not when it is started, because it may be
        // absent by then.
        if (TthumbForm* t = thumbPane()) t->thumbshowwaku(thumbshowwaku_index, thumbshowwaku_index);
    });
    // No interval is set here: the event filter passes the system's double-click time on each
    // start.
    memoClickTimer_.setSingleShot(true);
    connect(&memoClickTimer_, &QTimer::timeout, this, [this] {
        plat::guarded(10631, [&] { othersMemoMouseDown_entity(memoClickSlot_, false); });
    });
}

TsyasintyouForm::~TsyasintyouForm() {
    movingform2_close();
    // Unbinds the fields; another screen holding the engine by now keeps it.
    engine_.reset();
}

// Creates the controls of slot s inside one block at the given top and binds their signals to the
// slot number. Positions are relative to the block, so the three slots share the same layout
// numbers.
void TsyasintyouForm::buildSlot(int s, QWidget* parent, int top) {
    Slot& sl = slot[s];
    sl.blockPanel = new QWidget(parent);
    sl.blockPanel->setObjectName(QStringLiteral("blockPanel%1").arg(s));
    sl.blockPanel->setGeometry(0, top, 682, 197);
    QWidget* b = sl.blockPanel;
    sl.wakuPanel = new QWidget(b);
    sl.wakuPanel->setAutoFillBackground(true);
    sl.wakuPanel->setGeometry(0, 0, 230, 174);
    sl.vimagekit = new SlotPicture(s, b);
    sl.vimagekit->setScaledContents(true);
    sl.vimagekit->setGeometry(2, 4, 226, 170);
    // The slots' pictures are where guides tell the user to drop photos, the first one first.
    sl.vimagekit->setProperty(plat::kNamedBy, s == 1 ? QStringLiteral("上段の枠|写真帳") : QStringLiteral("写真帳"));
    sl.filenamelabel = new FileNameLabel(b);
    sl.filenamelabel->setGeometry(233, 6, 74, 16);
    sl.mbDaihyou = new QPushButton(b);
    sl.mbDaihyou->setGeometry(308, 1, 28, 21);
    sl.mbTeisyutu = new QPushButton(b);
    sl.mbTeisyutu->setGeometry(336, 1, 28, 21);
    sl.XMLCheckBox = new QCheckBox(b);
    sl.XMLCheckBox->hide();
    auto edit = [&](int k, int x, int y, int w) {
        auto* e = new QLineEdit(b);
        // Object names number the fields through all slots: field 3 of slot 2 is Edit13. The
        // hidden field further down takes the round number, such as Edit20, and the event filter
        // uses the same formula for its field numbers.
        e->setObjectName(QStringLiteral("Edit%1").arg((s - 1) * 10 + k));
        e->setGeometry(x, y, w, 21);
        sl.edit[k] = e;
        e->installEventFilter(this);
    };
    edit(1, 365, 1, 127);
    sl.doujyoubutton = new QPushButton(QStringLiteral("同上"), b);
    sl.doujyoubutton->setGeometry(493, 2, 32, 20);
    edit(2, 233, 23, 153);
    (new QLabel(QStringLiteral("撮影日"), b))->setGeometry(397, 28, 40, 16);
    sl.datepicker = new QDateEdit(b);
    sl.datepicker->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
    sl.datepicker->setButtonSymbols(QAbstractSpinBox::NoButtons);  // the whole date fits the field
    sl.datepicker->setMinimumDate(kNoDate);
    // Qt shows this text in place of the date when the picker stands at its minimum. It is a blank
    // and not an empty string, because an empty one would switch the feature off and show the
    // minimum date.
    sl.datepicker->setSpecialValueText(QStringLiteral(" "));
    sl.datepicker->setGeometry(439, 23, 86, 21);
    sl.datepicker->installEventFilter(this);
    // The date text is an inner line edit: its presses and double clicks are the picker's.
    if (auto* inner = sl.datepicker->findChild<QLineEdit*>()) inner->installEventFilter(this);
    edit(3, 233, 45, 291);
    (new QLabel(QStringLiteral("大分類"), b))->setGeometry(234, 72, 38, 16);
    edit(4, 273, 68, 73);
    (new QLabel(QStringLiteral("区分"), b))->setGeometry(364, 72, 28, 16);
    edit(5, 392, 68, 129);
    edit(6, 233, 90, 291);
    sl.othersmemo = new QPlainTextEdit(b);
    sl.othersmemo->setGeometry(233, 111, 292, 63);
    sl.othersmemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    sl.othersmemo->setReadOnly(true);
    // A text edit gets its mouse events on the viewport, so the filter must sit there and not on
    // the widget itself.
    sl.othersmemo->viewport()->installEventFilter(this);
    sl.kousyuEdit = new QLineEdit(b);
    sl.kousyuEdit->setReadOnly(true);
    sl.kousyuEdit->setGeometry(2, 175, 520, 20);
    sl.kousyuEdit->setStyleSheet(QStringLiteral("background:#D3D3D3"));
    sl.tabcontrol = new QTabBar(b);
    for (const char* t : {"参考図1", "2", "3", "4", "5"}) sl.tabcontrol->addTab(QString::fromUtf8(t));
    // Five tabs in 151 pixels: tight padding and no scroll arrows.
    sl.tabcontrol->setUsesScrollButtons(false);
    sl.tabcontrol->setElideMode(Qt::ElideNone);
    sl.tabcontrol->setExpanding(false);
    sl.tabcontrol->setDrawBase(false);
    sl.tabcontrol->setStyleSheet(QStringLiteral(
        "QTabBar::tab { padding: 1px 3px; margin: 0px; min-width: 0px; border: 1px solid #A0A0A0;"
        " border-bottom: none; background: #E4E4E4; }"
        "QTabBar::tab:selected { background: white; }"));
    {
        QFont f = sl.tabcontrol->font();
        // The floor of 6 also covers a font sized in pixels, whose point size reads as -1: the
        // larger of 6 and -2 is 6.
        f.setPointSizeF(std::max(6.0, f.pointSizeF() - 1));
        sl.tabcontrol->setFont(f);
    }
    sl.tabcontrol->setGeometry(528, 3, 151, 22);
    sl.sankouzufilenamelabel = new FileNameLabel(b);
    sl.sankouzufilenamelabel->setGeometry(532, 26, 143, 16);
    edit(7, 532, 42, 143);
    edit(8, 532, 62, 143);
    sl.hiddenEdit = new QLineEdit(b);
    sl.hiddenEdit->setObjectName(QStringLiteral("Edit%1").arg(s * 10));
    sl.hiddenEdit->hide();
    sl.kousyuEdit->setObjectName(QStringLiteral("kousyuEdit%1").arg(s));
    sl.kousyuEdit->setCursor(Qt::ArrowCursor);
    sl.sankouzuvimagekit = new SlotPicture(s, b);
    sl.sankouzuvimagekit->setScaledContents(true);
    sl.sankouzuvimagekit->setGeometry(532, 81, 143, 108);
    connect(sl.vimagekit, &SlotPicture::pressed, this, &TsyasintyouForm::VImageKit1MouseDown);
    connect(sl.vimagekit, &SlotPicture::dropped, this, [this](int to, const QString& kind) {
        // A drop from the tree files the photo under a folder; any other text is the source slot's
        // number, and the photo is moved.
        if (kind == QStringLiteral("tree")) dropTreeNodeOnSlot(to);
        else dropSlotOnSlot(kind.toInt(), to);
    });
    connect(sl.mbDaihyou, &QPushButton::clicked, this, [this, s] { change_daihyoumb(s); });
    connect(sl.mbTeisyutu, &QPushButton::clicked, this, [this, s] { change_teisyutumb(s); });
    connect(sl.doujyoubutton, &QPushButton::clicked, this, [this, s] {
        plat::guarded(10632, [&] { doujyouButton1Click(s); });
    });
    connect(sl.tabcontrol, &QTabBar::currentChanged, this, [this, s](int t) {
        // showSlot sets the first tab itself; without this test that would store the outgoing
        // record's drawing texts into the new one.
        if (flagupdatedisplaying) return;
        // The tab bar has already switched when this signal comes, so the tab being left is known
        // only from currentTab. Its texts must be stored first, since tabChange overwrites both
        // the fields and currentTab.
        tabChanging(s, slot[s].currentTab);
        tabChange(s, t);
    });
    connect(sl.datepicker, &QDateEdit::dateChanged, this, [this, s] {
        if (flagupdatedisplaying) return;
        // A slot without a photo has no date to change: the user is told, and the work is not
        // marked as changed.
        if (!hasPhoto(recordOf(s))) {
            notify_syasin_miharitsuke(s);
            return;
        }
        modified();
    });
    // textEdited fires for typing but not for setText. Code that fills a field on the user's
    // behalf, as kanritiClick does, has to call modified() itself.
    for (int k : {1, 2, 3, 4, 5, 6, 7, 8})
        connect(sl.edit[k], &QLineEdit::textEdited, this, [this] {
            if (!flagupdatedisplaying) modified();
        });
}

// Records count from 1 through the whole album, three to a page: slot 2 of page 3 is 3 * 2 + 2 =
// 8.
int TsyasintyouForm::recordOf(int s) const { return 3 * (host_.work->st().photos.currentsyasinpage - 1) + s; }

// False both for a number without a record and for a record whose file name counts as blank.
// Callers rely on it to know that sdata(n) is not null.
bool TsyasintyouForm::hasPhoto(int n) const {
    const tsdata* r = host_.work->st().photos.sdata(n);
    return r && !host_.svc->blank(r->filename);
}

void TsyasintyouForm::box(const QString& t) const { host_.program->dialogs().plain(t); }
void TsyasintyouForm::inform(const QString& t) const { host_.program->dialogs().information(t); }
void TsyasintyouForm::colourFields() {
    // The form number is compared because the engine may be holding another window's fields, as it
    // does while the memo dialog is open; those must not be recoloured from here.
    if (engine_ && engine().cur_formno == 4) engine().update_alledit_quiet(0);
}

// Checks the records and not the controls, so callers save the page first to have the latest
// typing judged.
bool TsyasintyouForm::validdata(bool onlyCurrentPage, bool select) {
    colourFields();
    // Fallback when the host supplies no report: messages go to plain boxes. It is a local object
    // that has to last until the check returns.
    BoxReport plain([this](const QString& t) { box(t); });
    InputErrorReport* report = host_.report ? host_.report : &plain;
    return is_validdata(engine().guideline_family(), host_.work->st().photos, host_.work->st().tree, *host_.svc, onlyCurrentPage, report,
                        select);
}

void TsyasintyouForm::modified() {
    if (host_.flageditt) host_.flageditt();
}

// Passing this form as the sender lets the photosChanged handler recognise its own change and skip
// a second redraw.
void TsyasintyouForm::tellOthers() { host_.work->showPhotos(this); }
bool TsyasintyouForm::runDialog(QDialog* d) {
    // Dialogs run through the program object when there is one, else through their own loop;
    // either way only an accepted dialog counts as true.
    return (host_.program ? host_.program->execDialog(*d) : d->exec()) == QDialog::Accepted;
}
// Made anew for each use instead of being kept as a member, so it works on whatever state the Work
// returns at that moment.
PageOps TsyasintyouForm::ops() { return PageOps(host_.work->st().photos, host_.work->st().tree, *host_.svc); }

// Common ending of the page operations. Pass tree as true when folder lists changed too: the tree
// is then redrawn before the page, and the other screens are told after it. The two tags only
// select trace lines and do not alter what is redrawn.
void TsyasintyouForm::refresh(bool tree, int updTag, int thumbTag) {
    if (tree) host_.work->st().tree.treeUpdatedisplay(*host_.svc);
    if (updTag > 0) host_.svc->trace(QStringLiteral("            syasintyouform.updatedisplay#%1").arg(updTag));
    updatedisplay(updTag);
    if (tree) {
        if (thumbTag > 0) host_.svc->trace(QStringLiteral("thumbform.thumbupdatedisplay#%1").arg(thumbTag));
        tellOthers();
    }
    showwaku(false, false, false);
}

void TsyasintyouForm::initialize_one_syasin_block(int s) { showSlot(s); }

// A slot without a photo shows the placeholders and blank pictures; its date picker and its
// drawing tab stay as they are.
void TsyasintyouForm::clearSlot(int s) {
    Slot& sl = slot[s];
    sl.filenamelabel->setName(QString());
    sl.filenamelabel->setStyleSheet(QString());
    sl.XMLCheckBox->setChecked(false);
    paint(sl.mbDaihyou, QStringLiteral("非代"), kSilver);
    paint(sl.mbTeisyutu, QStringLiteral("非提"), kSilver);
    sl.edit[1]->setText(placeholder::nihongofilename);
    sl.edit[2]->setText(placeholder::title);
    sl.edit[3]->setText(placeholder::satueikasyo);
    sl.edit[4]->setText(placeholder::bunrui);
    sl.edit[5]->setText(placeholder::bunrui);
    sl.edit[6]->setText(placeholder::kanriti);
    sl.othersmemo->setPlainText(placeholder::othersmemo);
    sl.memoHint.clear();
    sl.othersmemo->setToolTip(QString());
    sl.kousyuEdit->setText(placeholder::kousyu);
    sl.sankouzufilenamelabel->setName(QString());
    sl.edit[7]->setText(placeholder::sankouzuNihongo);
    sl.edit[8]->setText(placeholder::sankouzuTitle);
    // An empty name makes both loaders fall back to the blank picture, which also puts the picture
    // sizes back to the full boxes.
    ikdisploadfromfile(s, QString());
    sankouzuikdisploadfromfile(s, QString());
}

// Shows the picture for a stored name, scaled to fit the photo box and centred in it, and resizes
// the coloured frame panel behind it to match. An empty or blank name shows the blank picture.
void TsyasintyouForm::ikdisploadfromfile(int s, const QString& name) {
    Slot& sl = slot[s];
    const bool blank = host_.svc->blank(name);
    const QString file = blank ? host_.cell.blankPicture() : album_cell_image(name, host_.cell);
    const QImage img = load_cell_image(file);
    sl.vimagekit->file = file;
    // The blank picture and an image that failed to load take the whole box. This also keeps a
    // null image, which has no size, away from the scaling.
    const QSize size = file == host_.cell.blankPicture() || img.isNull() ? photoBox : fit_into_box(img.size(), photoBox);
    sl.vimagekit->setPixmap(QPixmap::fromImage(img));
    // Half of the unused space goes to each side: a picture 20 narrower than the box has its frame
    // at x 10 and itself at x 12.
    const int left = (photoBox.width() - size.width()) / 2;
    const int topp = (photoBox.height() - size.height()) / 2;
    // The panel is 4 pixels larger each way and the picture sits 2 pixels inside it. That leaves
    // the 2 pixel rim which showwaku colours.
    sl.wakuPanel->setGeometry(left, topp, size.width() + 4, size.height() + 4);
    sl.vimagekit->setGeometry(left + 2, topp + 2, size.width(), size.height());
}

void TsyasintyouForm::sankouzuikdisploadfromfile(int s, const QString& stored) {
    Slot& sl = slot[s];
    // The drawing at the place a PHOTO.XML link takes it from (the imported copy first), unlisted.
    LinkContext link = host_.work->st().linkContext(*host_.svc);
    link.list = nullptr;
    const QString name = resolve_linkedfile(stored, QStringLiteral("PHOTO.XML"), QStringLiteral("P?"), false, link);
    const QString ext = QFileInfo(name).suffix().toLower();
    const QStringList kinds{QStringLiteral("jpg"), QStringLiteral("bmp"), QStringLiteral("dxf"), QStringLiteral("tif")};
    // A drawing of another kind, such as pdf, shows the blank picture even when its file is found.
    // The suffix was put in lower case above, so JPG and jpg are treated alike.
    const bool ok = !host_.svc->blank(name) && kinds.contains(ext);
    const QString file = ok ? album_cell_image(name, host_.cell) : host_.cell.blankPicture();
    const QImage img = load_cell_image(file);
    sl.sankouzuvimagekit->file = file;
    const QSize size = file == host_.cell.blankPicture() || img.isNull() ? drawingBox : fit_into_box(img.size(), drawingBox);
    sl.sankouzuvimagekit->setPixmap(QPixmap::fromImage(img));
    // Centres the drawing in its box like the photo. The x position stays, but the y position is
    // provisional until the correction timer fires.
    sl.sankouzuvimagekit->setGeometry(528 + (drawingBox.width() - size.width()) / 2 + 4,
                                      3 + (drawingBox.height() - size.height()) / 2 + 78, size.width(), size.height());
    // That top reaches into field 8: the correction follows every time, not only after a drop.
    itisyuuseiTimer.start();
}

void TsyasintyouForm::itisyuuseiTimerTimer() {
    itisyuuseiTimer.stop();
    for (int s = 1; s <= kSlots; ++s) {
        Slot& sl = slot[s];
        if (!sl.sankouzuvimagekit || !sl.edit[8]) continue;
        // Puts the drawing 5 pixels below field 8's last row. That field starts at 62 and is 21
        // high, so its bottom is 82 and the drawing's top becomes 87, whatever the drawing's
        // height.
        sl.sankouzuvimagekit->move(sl.sankouzuvimagekit->x(), sl.edit[8]->geometry().bottom() + 1 + 4);
    }
}

// Fills slot s from its record. The change signals of the controls are quiet meanwhile.
void TsyasintyouForm::showSlot(int s) {
    // The earlier state is remembered because this runs both on its own and inside updatedisplay,
    // where the flag is already up. Simply clearing it at the end would let signals through while
    // the remaining slots are filled.
    const bool wasDisplaying = flagupdatedisplaying;
    flagupdatedisplaying = true;
    LedgerState& st = host_.work->st();
    Slot& sl = slot[s];
    // Null when the album has no record for this slot; the slot is then cleared like an empty one.
    const tsdata* r = st.photos.sdata(recordOf(s));
    // Only a slot whose record holds neither a photo nor entries is reset: a record without a
    // photo of its own, whatever its photo name, shows and so keeps its texts and flags.
    if (!r || (host_.svc->blank(r->filename) && !holds_entries(*r, *host_.svc))) {
        clearSlot(s);
        flagupdatedisplaying = wasDisplaying;
        return;
    }
    // The placeholder picture a record without a photo names is no file of its own.
    const bool photo = !host_.svc->blank(r->filename);
    // From here on photo decides only the file name and its colour. Texts, flags, memo and
    // drawings are shown for a record with entries but without a photo as well.
    sl.filenamelabel->setName(photo ? baseName(r->filename) : QString());
    paint(sl.mbDaihyou, r->flagdaihyou ? QStringLiteral("代表") : QStringLiteral("非代"), r->flagdaihyou ? kAqua : kSilver);
    paint(sl.mbTeisyutu, r->flagteisyutu ? QStringLiteral("提出") : QStringLiteral("非提"),
          r->flagteisyutu ? kAqua : kSilver);
    sl.edit[1]->setText(shown(r->nihongofilename, placeholder::nihongofilename));
    ikdisploadfromfile(s, r->filename);
    sl.XMLCheckBox->setChecked(r->flagXML);
    sl.edit[2]->setText(shown(r->title, placeholder::title));
    const QString colour = r->flagXML ? QStringLiteral("color:black") : QStringLiteral("color:#AA0000");
    sl.filenamelabel->setStyleSheet(photo ? colour : QString());
    {
        // Under the field engine's colours, which the checks below set.
        QPalette pal = sl.edit[2]->palette();
        pal.setColor(QPalette::Text, r->flagXML ? QColor(Qt::black) : QColor(0xAA, 0x00, 0x00));
        sl.edit[2]->setPalette(pal);
    }
    sl.datepicker->setDate(dateOf(r->satueibi));
    // The grey style is also the mark for an undated photo: datePickerWhite treats a picker with
    // any style sheet as undated, so styling it for another purpose would change how clicks
    // behave.
    sl.datepicker->setStyleSheet(r->flagnosatueibi ? QStringLiteral("background:grey") : QString());
    sl.edit[3]->setText(shown(r->satueikasyo, placeholder::satueikasyo));
    // The two classification fields show the record's value as it is, without a placeholder for an
    // empty one. For this reason putText is given no placeholder for them when it restores a
    // refused value.
    sl.edit[4]->setText(r->daibunrui);
    sl.edit[5]->setText(r->kubun);
    // Both ends are tested: a negative number means the photo is in no folder, and a number past
    // the tree's end cannot be looked up. Either shows the placeholder.
    sl.kousyuEdit->setText(r->kousyuno >= 0 && r->kousyuno < st.tree.count()
                               ? st.tree.getkousyu_sub(r->kousyuno, *host_.svc).kousyu
                               : placeholder::kousyu);
    sl.edit[6]->setText(shown(r->kanriti, placeholder::kanriti));
    sl.tabcontrol->setCurrentIndex(0);
    // Set by hand because the tab bar's signal is ignored while the slot is filled. A stale index
    // would make the next save write these texts to another drawing.
    sl.currentTab = 0;
    // value() yields an empty string for a list that is too short, so a record without drawings
    // needs no special case.
    const QString d0 = r->sankouzufilenamelist.value(0);
    sl.sankouzufilenamelabel->setName(d0.isEmpty() ? QString() : baseName(d0));
    sankouzuikdisploadfromfile(s, d0);
    sl.edit[7]->setText(shown(r->sankouzunihongofilenamelist.value(0), placeholder::sankouzuNihongo));
    sl.edit[8]->setText(shown(r->sankouzutitlelist.value(0), placeholder::sankouzuTitle));
    showMemo(s, r->othersmemolist, othersmemo_hint(r->othersmemolist));
    flagupdatedisplaying = wasDisplaying;
}

// Redraws the whole page from the records and overwrites whatever the controls hold, so unsaved
// typing must be stored beforehand. The number passed in appears only in the trace.
void TsyasintyouForm::updatedisplay(int enterno) {
    plat::guarded(10620, [&] {
        host_.svc->trace(QStringLiteral("syasintyou_updatedisplayyyyyy start enterno=%1").arg(enterno));
        flagupdatedisplaying = true;
        LedgerState& st = host_.work->st();
        // The first display finishes the screen's set-up: its fields go to the engine.
        if (!setUp_) {
            setUp_ = true;
            host_.svc->trace(QStringLiteral("shyasintyou_preparation_onshowwwwww#2"));
        }
        // Done on each display and not just the first, so that this screen has its fields back in
        // the engine before they are filled.
        shyasintyou_preparation_onshow();
        for (int s = 1; s <= kSlots; ++s) showSlot(s);
        const int P = st.photos.currentsyasinpage;
        pageEdit->setText(QStringLiteral("%1").arg(P, 3));
        // The record count is a multiple of the page size, so 12 records give 4 pages. The width
        // of 3 pads with blanks on the left.
        zenpageEdit->setText(QStringLiteral("%1").arg(st.photos.sdatasuu / 3, 3));
        priorpagebtn->setEnabled(P > 1);
        // Slot 1 takes its predecessor from the page before, which page 1 does not have. The other
        // slots have theirs on the same page, so their buttons stay as they are.
        slot[1].doujyoubutton->setEnabled(P > 1);
        setWindowTitle(QStringLiteral("＜写真データ入力＞サブ画面　　") + baseName(st.mototyoufilename));
        if (TthumbForm* t = thumbPane()) t->thumbshowwaku(0, 0);
        showwaku(false, false, false);
        // Comes after the slots are filled, because the colours have to reflect the texts just
        // shown.
        if (engine_ && engine().cur_formno == 4) engine().update_alledit_quiet(0);
        flagupdatedisplaying = false;
    });
}

// Every slot of the page is written back: one whose record has no photo file shows, and so gives
// back, that record's texts; a slot without any file shows the empty state. A placeholder the
// screen shows for an empty value is stored as empty.
void TsyasintyouForm::save_currentpage(int tag) {
    host_.svc->trace(QStringLiteral("save_currentpageeee enterno=%1").arg(tag));
    host_.svc->trace(QStringLiteral("save_currentpageeee#2"));
    LedgerState& st = host_.work->st();
    // What the page holds that its records did not marks the work changed; the same values
    // written back change nothing.
    bool changed = false;
    // Compares before it assigns, so only a real difference raises the changed flag. Anything
    // added to the save should go through here, or saving an untouched page could mark the work as
    // changed.
    auto put = [&changed](auto& field, auto value) {
        if (field == value) return;
        field = std::move(value);
        changed = true;
    };
    // A typed value a format it reaches cannot hold is refused, naming the field and the
    // character: the field gets the record's value back and the record keeps it.
    QStringList refusals;
    const auto putText = [&](int s, int k, QString& field, const QString& placeholder) {
        // The placeholder is turned into an empty value before the comparison, so a field the user
        // never touched equals an empty record value.
        const QString value = stored(k, slot[s].edit[k]->text());
        // Equal values leave before the format check. A value the record already held is therefore
        // not refused merely because the page is saved; only new typing is judged.
        if (value == field) return;
        if (const QString why = photo_sheet_value_problem(k, value); !why.isEmpty()) {
            // Reasons are collected over all slots and shown in one message at the end, so one
            // save does not open a box for each field.
            refusals << why;
            slot[s].edit[k]->setText(placeholder.isEmpty() ? field : shown(field, placeholder));
            return;
        }
        put(field, value);
    };
    for (int s = 1; s <= kSlots; ++s) {
        tsdata* r = st.photos.sdata(recordOf(s));
        // Records are numbered without gaps, so once one slot has none the later slots have none
        // either.
        if (!r) break;
        const Slot& sl = slot[s];
        putText(s, 1, r->nihongofilename, placeholder::nihongofilename);
        putText(s, 2, r->title, placeholder::title);
        putText(s, 3, r->satueikasyo, placeholder::satueikasyo);
        putText(s, 4, r->daibunrui, {});
        putText(s, 5, r->kubun, {});
        putText(s, 6, r->kanriti, placeholder::kanriti);
        // The buttons change only their captions when clicked; this is where the flags reach the
        // record.
        put(r->flagdaihyou, sl.mbDaihyou->text() == QStringLiteral("代表"));
        put(r->flagteisyutu, sl.mbTeisyutu->text() == QStringLiteral("提出"));
        put(r->flagXML, true);  // a photo on the screen is one to deliver
        // A slot without a photo keeps the picker of the photo shown there before: its record
        // keeps its own date, so a photo pasted there later never takes another's.
        if (hasPhoto(recordOf(s)) && sl.datepicker->date() != kNoDate) {
            // The ledger keeps the day: a time of day dropped is no change.
            const double day = daysOf(sl.datepicker->date());
            // A record at 45292.75 and a picker at 1 January 2024 both come to 45292. The record
            // then loses its fraction, but the work is not marked as changed.
            if (std::trunc(r->satueibi) != day) changed = true;
            r->satueibi = day;
        }
        put(r->flagnosatueibi, false);
        // The drawing lists may be shorter than the open tab's index. With one entry and tab index
        // 3, three empty entries are appended so that index 3 can be written.
        const int t = sl.currentTab;
        while (r->sankouzufilenamelist.size() <= t) r->sankouzufilenamelist.append(QString());
        while (r->sankouzunihongofilenamelist.size() <= t) r->sankouzunihongofilenamelist.append(QString());
        while (r->sankouzutitlelist.size() <= t) r->sankouzutitlelist.append(QString());
        putText(s, 7, r->sankouzunihongofilenamelist[t], placeholder::sankouzuNihongo);
        putText(s, 8, r->sankouzutitlelist[t], placeholder::sankouzuTitle);
        const QStringList memo = sl.othersmemo->toPlainText().split(QLatin1Char('\n'));
        // Splitting an empty text gives one empty line, not an empty list, so no memo has to be
        // recognised as a single line that is empty or holds one of the two placeholder texts.
        const bool none = memo.size() == 1 && (memo[0].isEmpty() || memo[0] == placeholder::othersmemo ||
                                               memo[0] == QStringLiteral("（その他未入力）"));
        if (const QString why = none ? QString() : photo_sheet_value_problem(0, memo.join(QLatin1Char('\n')));
            why.isEmpty()) {
            put(r->othersmemolist, none ? QStringList() : memo);
        } else if (memo != r->othersmemolist) {
            // Refused only when it differs from the record, as with the other fields. The control
            // then gets the record's memo back, so screen and record agree again.
            refusals << why;
            showMemo(s, r->othersmemolist, othersmemo_hint(r->othersmemolist));
        }
    }
    // Called once after all slots, so one save marks the work at most once however many fields
    // differ.
    if (changed) modified();
    // The message comes last, when records and controls are settled, because the user can be kept
    // waiting in it.
    if (!refusals.isEmpty()) inform(refusals.join(QLatin1Char('\r')));
}

void TsyasintyouForm::showwaku(bool f1, bool f2, bool f3) {
    // The first entry is filler, so that slot numbers from 1 can be used directly as indexes.
    const bool f[] = {false, f1, f2, f3};
    for (int s = 1; s <= kSlots; ++s) {
        QPalette p = slot[s].wakuPanel->palette();
        // A slot that is not framed gets the form's own button colour, which makes the rim blend
        // into the background. The panel stays visible in both cases.
        p.setColor(QPalette::Window, f[s] ? QColor(0xFF, 0x00, 0xFF) : palette().color(QPalette::Button));
        slot[s].wakuPanel->setPalette(p);
    }
}

namespace {
QRect globalRect(const QWidget* w) {
    // A hidden or absent widget gives an empty rectangle, so callers do not take the position of
    // something that cannot be seen.
    if (!w || !w->isVisible()) return {};
    return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
}
bool validSlot(int s) { return s >= 1 && s <= TsyasintyouForm::kSlots; }
}  // namespace

QRect TsyasintyouForm::slotPictureRect(int s) const { return validSlot(s) ? globalRect(slot[s].vimagekit) : QRect(); }
QRect TsyasintyouForm::slotDrawingRect(int s) const {
    return validSlot(s) ? globalRect(slot[s].sankouzuvimagekit) : QRect();
}
// An invalid slot gives 0, the same as the first tab, so the result alone does not tell whether
// the slot number was valid.
int TsyasintyouForm::slotDrawingTab(int s) const { return validSlot(s) ? slot[s].currentTab : 0; }
void TsyasintyouForm::frameSlot(int s) { showwaku(s == 1, s == 2, s == 3); }

// Gate for leaving the page: only the current page is checked. Call save_currentpage first, since
// the check sees what the records hold.
bool TsyasintyouForm::validPage() {
    return validdata(true, true);
}

// Each step depends on the one before: the typing is stored, then checked, then the page changes,
// then the new page is shown. When the check or the move fails, the page stays but its texts are
// already in the records.
void TsyasintyouForm::nextpagebtnClick() {
    gokupanel_visible_false(true);
    save_currentpage(14);
    if (!validPage()) return;
    QString why;
    if (!ops().nextPage(&why)) {
        inform(why);
        return;
    }
    updatedisplay(5);
    disableModoru();
}

void TsyasintyouForm::priorpagebtnClick() {
    gokupanel_visible_false(true);
    save_currentpage(15);
    if (!validPage()) return;
    // A refusal ends without a message. The button is disabled on page 1, but a wheel turn can
    // still lead here.
    if (!ops().priorPage()) return;
    updatedisplay(6);
    disableModoru();
}

void TsyasintyouForm::pageEditClick() {
    gokupanel_visible_false(true);
    save_currentpage(0);
    if (!validPage()) return;
    // Holds the place for this kind of dialog until the method returns. Finding another one is
    // reported, but the dialog still opens.
    const OneAtATime one(dialog_kind<TpagejumpDlg>());
    if (one.another()) box(QStringLiteral("error #4983"));
    TpagejumpDlg dlg(this);
    int page = 0;
    // The same dialog is shown again after a bad entry, so the typed number is still there to
    // correct. The loop ends with a cancel or with an entry the check accepts, which also fills
    // page.
    for (;;) {
        if (!runDialog(&dlg)) return;
        const QString msg = ops().checkPageJump(dlg.Edit1->text(), &page);
        if (msg.isEmpty()) break;
        box(msg);
    }
    QString why;
    if (!ops().jumpToPage(page, &why)) {
        inform(why);
        return;
    }
    updatedisplay(0);
    // Only a jump that happened takes back the undo of a sample-data input.
    disableModoru();
}

void TsyasintyouForm::showerrorbtnClick() {
    gokupanel_visible_false(true);
    save_currentpage(0);
    // Looks at the whole album, not just this page. Errors are reported during the check itself,
    // so only the clean result needs a message here.
    if (validdata(false, false)) inform(QStringLiteral("入力エラーはありません。"));
}

void TsyasintyouForm::itimaisounyuupopupmuenuClick() {
    save_currentpage(0);
    QString why;
    if (!ops().insertPhoto(currentsdatano, &why)) {
        inform(why);
        return;
    }
    // An inserted place changes no folder list, so the tree and the other screens are left out of
    // the redraw.
    refresh(false, 14);
    modified();
}

void TsyasintyouForm::idou1popupmenuClick() {
    save_currentpage(0);
    bool listChanged = false;
    if (!ops().swapPhoto(currentsdatano, &listChanged)) return;
    // The folder's list changed order: the thumbnail pane showing that folder follows.
    const tsdata* moved = host_.work->st().photos.sdata(currentsdatano + 1);
    const AlbumTree& tree = host_.work->st().tree;
    // The pane shows the selected folder, so it is told only when that is the photo's folder. The
    // separate test of selected matters: without it, no selection and a photo in no folder could
    // both be null and seem to match.
    if (listChanged && moved && tree.selected && tree.selected == tree.nodeAt(moved->kousyuno)) {
        host_.svc->trace(QStringLiteral("&thumbform.thumbupdatedisplay#14"));
        tellOthers();
    }
    refresh(false, 19);
    modified();
}

// First half of a move in two steps: it remembers the source and puts up a guide if the user wants
// one. The next press on a photo picture is taken as the target by VImageKit1MouseDown.
void TsyasintyouForm::idou2popupmenuClick() {
    save_currentpage(0);
    if (currentsettings.syasinidouform) {
        // A guide still up from a move not finished gives way to a new one.
        if (syasinindouForm) {
            box(QStringLiteral("error #8422"));
            delete syasinindouForm;
        }
        syasinindouForm = new TsyasinindouForm(this);
        const QPoint topLeft = mapToGlobal(QPoint(0, 0));
        // To the left of the form and centred on its height: a guide 222 high beside a form 622
        // high starts 200 below the form's top.
        syasinindouForm->move(topLeft.x() - syasinindouForm->width(),
                              topLeft.y() + (height() - syasinindouForm->height()) / 2);
        syasinindouForm->show();
    }
    photoMovePending = true;
    // A record number and not a slot number, so it still names the same photo when the user turns
    // the page before choosing the target.
    moveSource_ = currentsdatano;
}

void TsyasintyouForm::itimaideletepopupmenuClick() {
    save_currentpage(0);
    ops().deletePhoto(currentsdatano);
    refresh(true, 15, 12);
    modified();
}

void TsyasintyouForm::itipagesounyuupopupmuenuClick() {
    save_currentpage(0);
    QString why;
    if (!ops().insertPage(PhotoArray::pageOf(currentsdatano), &why)) {
        inform(why);
        return;
    }
    refresh(false, 16);
    modified();
}

void TsyasintyouForm::pageidoupopupmenuClick() {
    // Without a settings reader the answer is empty, which differs from the switch-off word, so
    // the guide is shown.
    const QString guide = host_.readSetting ? host_.readSetting(QStringLiteral("ガイド"), QStringLiteral("ページ移動")) : QString();
    if (guide != QStringLiteral("否")) {
        const OneAtATime one(dialog_kind<TmovepageDlg>());
        if (one.another()) box(QStringLiteral("error#67986"));
        TmovepageDlg dlg(this);
        if (!runDialog(&dlg)) return;
        if (dlg.CheckBox1->isChecked() && host_.writeSetting)
            host_.writeSetting(QStringLiteral("ガイド"), QStringLiteral("ページ移動"), QStringLiteral("否"));
    }
    // Saved after the guide is accepted; cancelling it leaves the records as they were.
    save_currentpage(0);
    if (!ops().swapPageWithNext(host_.work->st().photos.currentsyasinpage)) return;
    refresh(false);
    modified();
}

void TsyasintyouForm::itipagedeletepopupmenuClick() {
    save_currentpage(0);
    ops().deletePage(PhotoArray::pageOf(currentsdatano));
    refresh(true, 20, 15);
    modified();
}

void TsyasintyouForm::fukusuupagesounyuupopupmuenuClick() {
    // Declared before the dialog because the dialog's check keeps a reference to it and may use it
    // for as long as the dialog lives.
    PageOps o = ops();
    const OneAtATime one(dialog_kind<TpagerangeDlg>());
    if (one.another()) box(QStringLiteral("error #4353"));
    TpagerangeDlg dlg(QStringLiteral("複数ページ挿入"), QStringLiteral("ページの前に"), QStringLiteral("ページ挿入"),
                      [&o](const QString& a, const QString& b) { return o.checkInsertPages(a, b); }, this);
    dlg.showMessage = [this](const QString& t) { box(t); };
    // Proposes the page of the photo that was right-clicked and a count of 2; the user can change
    // both.
    dlg.Edit1->setText(QString::number(PhotoArray::pageOf(currentsdatano)));
    dlg.Edit2->setText(QStringLiteral("2"));
    if (!runDialog(&dlg)) return;
    save_currentpage(0);
    QString why;
    if (!o.insertPages(dlg.startpageno, dlg.pagesuu, &why)) {
        inform(why);
        return;
    }
    refresh(false, 17);
    modified();
}

void TsyasintyouForm::fukusuupageidoupopupmenuClick() {
    PageOps o = ops();
    const OneAtATime one(dialog_kind<TmultipagemoveDlg>());
    if (one.another()) box(QStringLiteral("error #7403"));
    TmultipagemoveDlg dlg(host_.work->st().photos.sdatasuu / 3, this);
    // Reopens with the entries kept until they pass the check or the user cancels. The number
    // conversions below have no error handling of their own and depend on this check.
    for (;;) {
        if (!runDialog(&dlg)) return;
        const QString msg = o.checkMultiPageMove(dlg.idoumotoEdit1->text(), dlg.idoumotoEdit2->text(), dlg.idousakiEdit->text());
        if (msg.isEmpty()) break;
        box(msg);
    }
    save_currentpage(0);
    o.multiPageMove(dlg.idoumotoEdit1->text().toInt(), dlg.idoumotoEdit2->text().toInt(), dlg.idousakiEdit->text().toInt());
    refresh(false);
    modified();
}

void TsyasintyouForm::fukusuupagedeletepopupmenuClick() {
    save_currentpage(0);
    PageOps o = ops();
    const OneAtATime one(dialog_kind<TpagerangeDlg>());
    if (one.another()) box(QStringLiteral("error #4353"));
    TpagerangeDlg dlg(QStringLiteral("複数ページ削除"), QStringLiteral("ページから"), QStringLiteral("ページを削除"),
                      [&o](const QString& a, const QString& b) { return o.checkDeletePages(a, b); }, this);
    dlg.showMessage = [this](const QString& t) { box(t); };
    dlg.Edit1->setText(QString::number(PhotoArray::pageOf(currentsdatano)));
    dlg.Edit2->setText(QStringLiteral("2"));
    if (!runDialog(&dlg)) return;
    o.deletePages(dlg.startpageno, dlg.pagesuu);
    refresh(true, 18, 13);
    modified();
}

void TsyasintyouForm::allpagedeletepopupmenuClick() {
    const auto ask = [this](const QString& q) { return host_.program->dialogs().yesNo(q); };
    if (!ask(QStringLiteral("全ページ削除しますが、良いですか？"))) return;
    // Asked twice because this removes every page. Either refusal returns before anything is saved
    // or changed.
    if (!ask(QStringLiteral("全ページ削除しますが、本当に良いですか？"))) return;
    save_currentpage(0);
    ops().deleteAllPages();
    refresh(true);
    modified();
}

// A press is read in a fixed order: as the target of a pending move, then as a zoom with Ctrl or
// Shift, and only then as a selection. A modifier key therefore has no effect while a move is
// waiting for its target.
void TsyasintyouForm::VImageKit1MouseDown(int s, Qt::MouseButton b, Qt::KeyboardModifiers mods, QPoint pos) {
    gokupanel_visible_false(true);
    const int n = recordOf(s);
    if (photoMovePending) {
        // Cleared at the start, so this one press uses up the pending move and the next one
        // selects again.
        photoMovePending = false;
        save_currentpage(0);
        ops().movePhoto(moveSource_, n);
        refresh(false);
        if (syasinindouForm) {
            if (syasinindouForm->CheckBox1->isChecked()) {
                if (host_.writeSetting) host_.writeSetting(QStringLiteral("環境"), QStringLiteral("syasinidouform"), QStringLiteral("否"));
                // The stored setting serves later sessions; this copy makes the choice count at
                // once, as idou2popupmenuClick reads it.
                currentsettings.syasinidouform = false;
            }
            delete syasinindouForm;
            syasinindouForm = nullptr;
        }
        modified();
        return;
    }
    drag_state().flagzoomview = false;
    if (mods & Qt::ControlModifier) {
        if (hasPhoto(n)) {
            save_currentpage(0);
            kakudaihyouji(n);
        }
        return;
    }
    if (mods & Qt::ShiftModifier) {
        if (hasPhoto(n)) kakudaihyouji2(n, pos.x(), pos.y());
        return;
    }
    const tsdata* r = host_.work->st().photos.sdata(n);
    // The number can be negative for a photo that is in no folder. The record is not null here,
    // because hasPhoto is tested first.
    const bool filed = hasPhoto(n) && r->kousyuno >= 0;
    // A right press frames the slot and opens the menu even without a photo, since commands such
    // as inserting a photo or a page make sense there too.
    if (b == Qt::RightButton || filed) {
        showwaku(s == 1, s == 2, s == 3);
        if (filed) {
            TreeNode* node = host_.work->st().tree.nodeAt(r->kousyuno);
            if (node && host_.work->st().tree.selected != node) {
                // The folder is selected before the thumbnail is looked up: thumbOf gives 0 unless
                // the photo's own folder is the selected one.
                host_.work->st().tree.selected = node;
                host_.svc->trace(QStringLiteral("thumbform.thumbupdatedisplay#11"));
                tellOthers();
            }
            // The pane frames the photo's thumbnail once it has redrawn.
            if (TthumbForm* t = thumbPane(); t && thumbOf(n) > 0) {
                thumbshowwaku_index = thumbOf(n);
                t->fromno = t->tono = thumbshowwaku_index;
                thumbshowwakuTimer.start();
            }
        }
        if (b == Qt::RightButton) {
            // Kept in members because popup() returns at once and the chosen command runs later,
            // when this press and its position are gone.
            currentsdatano = n;
            currentx_for_zoom = pos.x();
            currenty_for_zoom = pos.y();
            PopupMenu1->popup(QCursor::pos());
            disableModoru();
        } else {
            save_currentpage(0);
            currentsdatano = n;
        }
    } else {
        // A left press makes even an empty or unfiled slot current, so a drag starting from it
        // passes the check in dropSlotOnSlot.
        if (b == Qt::LeftButton) currentsdatano = n;
        showwaku(false, false, false);
        if (TthumbForm* t = thumbPane()) t->thumbshowwaku(0, 0);
    }
}

// Three kinds of answer: 0 when there is no pane or it does not show this photo's folder, -1 when
// it shows the folder but does not list the photo, else the position from 1. The third entry gives
// 3.
int TsyasintyouForm::thumbOf(int n) const {
    const TthumbForm* t = thumbPane();
    const LedgerState& st = host_.work->st();
    const tsdata* r = st.photos.sdata(n);
    if (!t || !r || t->thumbzumenlist.isEmpty() || !st.tree.selected || r->kousyuno < 0 ||
        st.tree.selected != st.tree.nodeAt(r->kousyuno))
        return 0;
    const int i = int(t->thumbzumenlist.indexOf(r->filename));
    return i < 0 ? -1 : i + 1;
}

void TsyasintyouForm::Edit2KeyUp(int s) {
    plat::guarded(10641, [&] {
        const int n = recordOf(s);
        const int j = thumbOf(n);
        if (j == 0) return;
        // Unlike 0, which is an ordinary case, this means the folder's list and the pane disagree
        // about the photo, so it is reported.
        if (j < 0) {
            box(QStringLiteral("error #7733"));
            return;
        }
        save_currentpage(0);
        // Read after the save, because a refused title has by then been replaced in the field by
        // the record's own.
        const QString title = stored(2, slot[s].edit[2]->text());
        if (TthumbForm* t = thumbPane()) t->showTitle(j, title);
    });
}

void TsyasintyouForm::dropSlotOnSlot(int from, int to) {
    gokupanel_visible_false(true);
    // A payload that is not a number converts to 0 and is dropped here, as is a drop on the slot
    // the drag came from.
    if (from == to || from < 1 || from > 3) return;
    const int r = recordOf(from);
    // The press that began the drag should have made this record current. A mismatch is reported,
    // but the move still uses the slot from the drag data.
    if (currentsdatano != r) box(QStringLiteral("error #8855"));
    save_currentpage(0);
    ops().movePhoto(r, recordOf(to));
    updatedisplay(4);
    showwaku(false, false, false);
    modified();
}

// Files the slot's photo under the selected folder. All checks run before the first change, so a
// refusal leaves lists and record alone; afterwards the photo leaves its old folder's list, gets
// the new folder number and enters the new list.
void TsyasintyouForm::dropTreeNodeOnSlot(int s) {
    gokupanel_visible_false(true);
    LedgerState& st = host_.work->st();
    TreeNode* node = st.tree.selected;
    if (!node) return;
    if (st.gamenstyleno != 2) {
        box(QStringLiteral("error #1231"));
        return;
    }
    const int idx = st.tree.absoluteIndex(node);
    const AlbumTree::Kousyu k = st.tree.getkousyu_sub(idx, *host_.svc);
    const QString A = k.daibunrui;
    const QString B = k.syasinkubun;
    UserDialogs& dialogs = host_.program->dialogs();
    if (!check_daibunrui(dialogs, QStringLiteral("今ドラッグしたツリーの第１階層のフォルダ名は") + A + QStringLiteral("ですが\r大分類として認められる下記のいずれでもありませんので、この操作は無効です。"), A))
        return;
    QString kousyu, syubetu, saibetu;
    st.tree.get_kousyu_syubetu_saibetu(idx, kousyu, syubetu, saibetu, *host_.svc);
    // A folder name with this word stands for no choice, so the guideline check below is given an
    // empty name.
    if (kousyu.contains(QStringLiteral("未指定"))) kousyu.clear();
    const int n = recordOf(s);
    tsdata* r = st.photos.sdata(n);
    // The slot's 提出 button may be ahead of the record until the page is saved.
    const bool teisyutu = !r || slot[s].mbTeisyutu->text() == QStringLiteral("提出");
    // The finer classification checks apply to this main class alone; the other accepted classes
    // skip them.
    if (A == QStringLiteral("工事") &&
        (!check_syasinkubun_for_kouji(dialogs, A, B, true, teisyutu) ||
         !check_kousyu_meyasu(dialogs, A, B, kousyu, true, syubetu, saibetu)))
        return;
    if (!r || !hasPhoto(n)) {
        inform(QStringLiteral("写真が未だ貼り付けられていないところにはドラッグ＆ドロップできません"));
        return;
    }
    save_currentpage(0);
    if (r->kousyuno >= 0) {
        TreeNode* old = st.tree.nodeAt(r->kousyuno);
        // -1 covers a folder that no longer exists, one without data and one that does not list
        // the photo.
        const int i = old && old->data ? old->data->alist.indexOf(r->filename) : -1;
        if (i < 0) box(QStringLiteral("error #3381-1"));
        else old->data->alist.removeAt(i);
    }
    // Under the other scheme the classification fields keep what was typed, and only the folder
    // number changes.
    if (st.tree.flagsinhousiki) {
        r->daibunrui = A;
        r->kubun = B;
    }
    r->kousyuno = idx;
    // Folder lists follow album order, so the place is the number of earlier photos in the same
    // folder. With records 2 and 5 in it, a drop on record 7 counts 2 and inserts at index 2. A
    // shorter list caps the index at its end.
    int c = 0;
    for (int k2 = 1; k2 < n; ++k2)
        if (st.photos.sdata(k2)->kousyuno == idx) ++c;
    node->data->alist.insert(std::min<qsizetype>(c, node->data->alist.size()), r->filename);
    r->flagXML = true;
    refresh(true);
    modified();
}

// Switches the button only. The record gets the flag on the next save, which reads the caption.
void TsyasintyouForm::change_daihyoumb(int s) {
    QPushButton* b = slot[s].mbDaihyou;
    if (b->text() == QStringLiteral("非代")) paint(b, QStringLiteral("代表"), kAqua);
    else paint(b, QStringLiteral("非代"), kSilver);
    modified();
}

void TsyasintyouForm::change_teisyutumb(int s) {
    QPushButton* b = slot[s].mbTeisyutu;
    if (b->text() == QStringLiteral("非提")) paint(b, QStringLiteral("提出"), kAqua);
    else paint(b, QStringLiteral("非提"), kSilver);
    modified();
}

void TsyasintyouForm::othersMemoClick(int s) {
    if (!hasPhoto(recordOf(s))) {
        box(QStringLiteral("  写真未貼付け"));
        return;
    }
    Slot& sl = slot[s];
    bool accepted = false;
    {
        // The inner block ends the dialog, and with it the dialog's use of the engine, before this
        // screen binds its own fields again below.
        const OneAtATime one(dialog_kind<TinputsubForm>());
        if (one.another()) box(QStringLiteral("error #2991"));
        TinputsubForm dlg(this, &engine(), [this](int topic) {
            if (host_.program) host_.program->openHelp(topic);
        });
        dlg.setMemo(sl.othersmemo->toPlainText().split(QLatin1Char('\n')), sl.memoHint);
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect area = screen->availableGeometry();
            // Centred, then moved left by half of 230: on a 1920 wide screen a 400 wide dialog is
            // placed 645 from the left edge instead of 760.
            dlg.move(area.left() + (area.width() - dlg.width() - 230) / 2, area.top() + (area.height() - dlg.height()) / 2);
        }
        accepted = runDialog(&dlg);
        if (accepted) {
            showMemo(s, dlg.memoLines, dlg.memoHint);
            if (dlg.changed && !flagupdatedisplaying) modified();
        }
    }
    // The window had the engine: this screen takes its fields back.
    host_.svc->trace(QStringLiteral("shyasintyou_preparation_onshowwwwww#3"));
    // Needed after a cancel as well, since the dialog had the engine either way.
    shyasintyou_preparation_onshow();
}

void TsyasintyouForm::kanritiClick(int s) {
    if (!hasPhoto(recordOf(s))) return;
    const OneAtATime one(dialog_kind<TsekoukanritiinputForm>());
    if (one.another()) box(QStringLiteral("error#2132"));
    TsekoukanritiinputForm dlg(this);
    dlg.resultstring = slot[s].edit[6]->text();
    dlg.showMessage = [this](const QString& t) { box(t); };
    if (host_.readSetting) dlg.readNames = [this] { return host_.readSetting(QStringLiteral("施工管理値"), QStringLiteral("項目名")); };
    if (host_.writeSetting)
        dlg.writeNames = [this](const QString& v) { host_.writeSetting(QStringLiteral("施工管理値"), QStringLiteral("項目名"), v); };
    dlg.load();
    if (!runDialog(&dlg)) return;
    const QString v = shown(dlg.resultstring, placeholder::kanriti);
    // An unchanged result does not mark the work. The placeholder is put in before the comparison,
    // so an empty result over an empty field counts as unchanged.
    if (v != slot[s].edit[6]->text()) {
        slot[s].edit[6]->setText(v);
        modified();
    }
}

// Copies the date of the photo before this one. Slot 1 takes it from the last record of the
// previous page, the other slots from the picker above them, so a date just changed there is used
// even before it is saved.
void TsyasintyouForm::datePickerDoubleClick(int s) {
    // The first half of the double click has started the single-click timer; left running, it
    // would add its message after the date was copied.
    nohizukeTimer_.stop();
    if (!datePickerWhite(s)) return;
    const int n = recordOf(s);
    if (!hasPhoto(n)) {
        notify_syasin_miharitsuke(s);
        return;
    }
    const int P = host_.work->st().photos.currentsyasinpage;
    if (s == 1 && P == 1) {
        inform(QStringLiteral("１頁目の最初の撮影日入力箇所ではその前の写真がありませんので、この操作は無効です。"));
        return;
    }
    if (s == 1) {
        // The previous record exists because page 1 was ruled out above: on page 2 this is record
        // 4, so record 3 is read.
        const tsdata* prev = host_.work->st().photos.sdata(n - 1);
        if (prev->flagnosatueibi) inform(QStringLiteral("前の写真は撮影日が未入力状態ですのでこの操作は無効です。"));
        else slot[1].datepicker->setDate(dateOf(prev->satueibi));
        return;
    }
    if (datePickerWhite(s - 1)) slot[s].datepicker->setDate(slot[s - 1].datepicker->date());
    else inform(QStringLiteral("前の写真は撮影日が未入力状態ですのでこの操作は無効です。"));
}

// True for a picker that shows a real date: neither greyed for an undated photo nor at the lowest
// date, which displays as blank.
bool TsyasintyouForm::datePickerWhite(int s) const {
    const QDateEdit* p = slot[s].datepicker;
    return p->styleSheet().isEmpty() && p->date() != kNoDate;
}

// Only notes the slot and starts the delay; nohizukeTimerTimer acts if no double click stops it.
void TsyasintyouForm::datePickerClick(int s) {
    nohizukeSlot_ = s;
    nohizukeTimer_.start();
}

void TsyasintyouForm::nohizukeTimerTimer() {
    nohizukeTimer_.stop();
    const int s = nohizukeSlot_;
    if (s < 1 || s > kSlots) return;
    if (datePickerWhite(s)) {
        inform(QStringLiteral("今までここをクリックすると撮影日時のデータはなしの状態にする\rことができましたが、平成１８年１月以降に納品する電子成果では\r撮影日時は必須入力に変わりましたので、この機能は削除しました。"));
        return;
    }
    // Taking the grey away is what makes the picker count as dated again; the record's flag
    // follows below so that a redraw does not bring the grey back.
    slot[s].datepicker->setStyleSheet(QString());
    if (tsdata* r = host_.work->st().photos.sdata(recordOf(s)); r && hasPhoto(recordOf(s))) {
        r->flagnosatueibi = false;
        if (!flagupdatedisplaying) modified();
    }
}

// Stores the two drawing texts of tab t, the one being left, in the slot's record. The drawing's
// file name cannot be edited in these fields, so its list is not touched.
void TsyasintyouForm::tabChanging(int s, int t) {
    tsdata* r = host_.work->st().photos.sdata(recordOf(s));
    if (!r) return;
    while (r->sankouzunihongofilenamelist.size() <= t) r->sankouzunihongofilenamelist.append(QString());
    while (r->sankouzutitlelist.size() <= t) r->sankouzutitlelist.append(QString());
    // As on saving the page: the placeholder is no value, and a value a format it reaches cannot
    // hold is refused naming field and character, the record keeping what it held.
    QStringList refusals;
    const auto take = [&](int k, QString& field) {
        const QString value = stored(k, slot[s].edit[k]->text());
        if (value == field) return;
        if (const QString why = photo_sheet_value_problem(k, value); !why.isEmpty()) {
            // The field is not put back here as it is on saving the page, because tabChange
            // refills it straight afterwards.
            refusals << why;
            return;
        }
        field = value;
        modified();
    };
    take(7, r->sankouzunihongofilenamelist[t]);
    take(8, r->sankouzutitlelist[t]);
    if (!refusals.isEmpty()) inform(refusals.join(QLatin1Char('\r')));
}

void TsyasintyouForm::tabChange(int s, int t) {
    Slot& sl = slot[s];
    // Set even when the slot has no record, so the next change of tab still knows which one it
    // leaves.
    sl.currentTab = t;
    tsdata* r = host_.work->st().photos.sdata(recordOf(s));
    if (!r) return;
    // A tab without a drawing yet: all three lists are lengthened together to include it. With one
    // drawing and tab index 2 they grow to 3 entries, so later saves can write to this tab.
    if (t > r->sankouzufilenamelist.size() - 1) {
        while (r->sankouzufilenamelist.size() < t + 1) r->sankouzufilenamelist.append(QString());
        while (r->sankouzunihongofilenamelist.size() < t + 1) r->sankouzunihongofilenamelist.append(QString());
        while (r->sankouzutitlelist.size() < t + 1) r->sankouzutitlelist.append(QString());
        sl.sankouzufilenamelabel->setName(QString());
        sl.edit[7]->setText(placeholder::sankouzuNihongo);
        sl.edit[8]->setText(placeholder::sankouzuTitle);
        sankouzuikdisploadfromfile(s, QString());
        return;
    }
    const QString f = r->sankouzufilenamelist[t];
    sl.sankouzufilenamelabel->setName(f.isEmpty() ? QString() : baseName(f));
    // value() is used because the text lists can be shorter than the file list, which the test
    // above has checked; a gap then shows the placeholder.
    sl.edit[7]->setText(shown(r->sankouzunihongofilenamelist.value(t), placeholder::sankouzuNihongo));
    sl.edit[8]->setText(shown(r->sankouzutitlelist.value(t), placeholder::sankouzuTitle));
    sankouzuikdisploadfromfile(s, f);
}

void TsyasintyouForm::wheelPage(bool down) {
    // Turning the wheel sends events in quick bursts. Those within 300 ms of the last accepted one
    // are dropped, so one turn does not run through several pages.
    if (mousewheelfreezeTimer_.isActive()) return;
    mousewheelfreezeTimer_.start();
    if (down) priorpagebtnClick();
    else nextpagebtnClick();
}

void TsyasintyouForm::wheelEvent(QWheelEvent* e) {
    wheelPage(e->angleDelta().y() < 0);
    e->accept();
}

// Gives plain widgets their click behaviour: the page box, the memos, the numbered fields and the
// date pickers. Returning true swallows the event; returning false lets the widget handle it as
// usual.
bool TsyasintyouForm::eventFilter(QObject* o, QEvent* e) {
    const QEvent::Type t = e->type();
    if (t == QEvent::MouseButtonPress && o == pageEdit) {
        pageEditClick();
        return true;
    }
    for (int s = 1; s <= kSlots; ++s) {
        if (o != slot[s].othersmemo->viewport()) continue;
        // While the partial zoom window is open the memos take no presses.
        if (t == QEvent::MouseButtonPress) gokupanel_visible_false(true);
        const bool mouse = t == QEvent::MouseButtonPress || t == QEvent::MouseButtonRelease || t == QEvent::MouseButtonDblClick;
        // Tested after the partial zoom panel has been closed, so a press still closes that panel
        // even when the memo itself ignores it.
        if (movingForm2 && mouse) return true;
        if (t == QEvent::MouseButtonPress) {
            const auto* me = static_cast<QMouseEvent*>(e);
            // Only a plain left press opens the memo. Other presses get a message and go no
            // further.
            if (me->button() != Qt::LeftButton || (me->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier))) {
                inform(QStringLiteral("ここではこの操作は無効です。"));
                return true;
            }
        } else if (t == QEvent::MouseButtonRelease) {
            // A single click waits for the double-click time, so that a double click counts once.
            memoClickSlot_ = s;
            memoClickTimer_.start(QApplication::doubleClickInterval());
            return true;
        } else if (t == QEvent::MouseButtonDblClick) {
            memoClickTimer_.stop();
            othersMemoMouseDown_entity(s, true);
            return true;
        }
        return false;
    }
    int s = 0, k = 0;
    if (findField(o, s, k)) {
        // Same numbering as the object names: field 5 of slot 2 is 15.
        const int field = (s - 1) * 10 + k;
        if (t == QEvent::FocusIn && k <= 8) {
            flagimanofilename = false;
        } else if (t == QEvent::FocusOut && k <= 8) {
            Edit1Exit(field);
        } else if (t == QEvent::MouseButtonRelease && k == 6 && !engine_) {
            kanritiClick(s);
        } else if (t == QEvent::KeyRelease && k == 2) {
            Edit2KeyUp(s);
        }
        // The fields still get each event themselves, so typing and focus work normally beside the
        // handling above.
        return false;
    }
    for (int s2 = 1; s2 <= kSlots; ++s2) {
        QDateEdit* p = slot[s2].datepicker;
        // Accepts the picker and its direct children, because a click on the date text arrives at
        // the inner line edit.
        if (o != p && o->parent() != p) continue;
        if (t == QEvent::MouseButtonDblClick) {
            datePickerDoubleClick(s2);
            // Swallowed so that the double click does not also select part of the date. The single
            // press is passed on, and the cursor can still be placed.
            return true;
        }
        if (t == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton)
            datePickerClick(s2);
        break;
    }
    return QWidget::eventFilter(o, e);
}

}  // namespace t4
