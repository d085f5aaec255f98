/*
 * Runs the data screen of one drawing and a dialog for the information common to a whole drawing
 * list. The screen works on model_: pull() copies the 26 edits into it, a model call changes it,
 * push() copies it back to edits, tab bars and attachment list, and entry operations keep that
 * order. The selection screen's row decides which drawing is loaded, and save_data() puts the
 * model into the record. Engine checks and refreshes wait until the first show sets shown_. The
 * dialog has no model: it fills its grids from the records and writes them back on OK, once
 * check_drawing_commoninfo() has accepted the whole input.
 */
#include "entryscreens/drawingform.h"

#include "entryscreens/indexdatasource.h"
#include "common/oneatatime.h"
#include "common/textutil.h"
#include "entry/documentlists.h"
#include "entryscreens/entryhost.h"
#include "entryscreens/fileselectform.h"
#include "inputassist/autoinput.h"
#include "inputassist/engine.h"
#include "inputassist/validation.h"
#include "inputassist/valuecheck.h"
#include "inputassistui/qtengine.h"
#include "platform/errorchain.h"
#include "platform/keptformats.h"
#include "common/mainsettings.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace t4 {

namespace {

// Indexed by field number, the same number that indexes edits, labels and model_.screen.edit;
// entry 0 is a filler because fields count from 1. The strings go through QString::fromUtf8, and a
// \n inside one breaks the label into two lines.
const char* const kCaptions[27] = {
    "", "図面名", "ライフサイクル", "整理番号", "図面種類", "図面番号", "改訂履歴", "作成者",
    "図面ファイル作成ソフトウエア名", "縮尺", "図面番号", "対象工種\n(数値)", "格納\nｻﾌﾞﾌｫﾙﾀﾞ", "略語", "概要",
    "測地系", "緯度", "経度", "座標系番号", "X座標", "Y座標", "略語", "概要", "受注者説明文", "発注者説明文",
    "予備", "ＳＦＸ\nﾊﾞｰｼﾞｮﾝ"};

// Indexed by tgroup, like the handler tables below, so the order has to follow latlong, plane,
// layer. Just the first tab of a bar has such a title; push() gives the later ones bare numbers.
const char* const kFirstTab[3] = {"緯度経度 1 ", "直角座標系 1 ", "新規レイヤ 1 "};

// Handler numbers by group (latitude/longitude, plane coordinates, new layers): the tab
// control's check on leaving an entry and its change, and the group's three buttons.
constexpr int kTabLeaveNumber[3] = {11485, 11486, 11487};
constexpr int kTabChangeNumber[3] = {11482, 11483, 11484};
constexpr int kAddNumber[3] = {11489, 11492, 11495};
constexpr int kInsertNumber[3] = {11490, 11493, 11496};
constexpr int kDeleteNumber[3] = {11491, 11494, 11497};

QString file_name(const QString& path) { return QFileInfo(path).fileName(); }

}  // namespace

// ---- drawing data screen ----

Txml_drawingForm::Txml_drawingForm(const EntryHost& host, Work& work, int kind, TfileselectForm* selection,
                                   QWidget* parent, FileSelectHost files)
    : TdataScreen(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint), host_(host),
      work_(work), records_(work.records()), kind_(kind), list_(std::max(0, drawing_mode_of(kind))), selection_(selection),
      files_(std::move(files)), model_(records_) {
    plat::guarded(11470, [&] {
        setObjectName(QStringLiteral("xml_drawingForm"));
        setWindowTitle(QStringLiteral("＜図面ﾃﾞｰﾀ入力＞サブ画面"));
        // The list mode is one field of the shared records, so it is set here and again at each
        // updatedata().
        records_.drawing_list_mode = list_;
        // The model knows no widgets; through this callback its changes reach the modified()
        // signal of the screen.
        model_.modified = [this] { emit modified(); };
        showTimer.setSingleShot(true);
        showTimer.setInterval(300);
        QObject::connect(&showTimer, &QTimer::timeout, this, [this] { host_.guide(160); });
        build();
    });
}

// An exception leaving a destructor would end the program, so standard exceptions are caught and
// reported here instead of passed on.
Txml_drawingForm::~Txml_drawingForm() {
    try {
        plat::guarded(11480, [&] {
            // The groups live on in the drawing's `edits`.
            plat::guarded(11479, [&] { model_.clear_memory(); });
            // engine_ is created near the end of build(), so it is tested before use.
            if (engine_) engine_->end();
        });
    } catch (const std::exception& e) {
        plat::reportTopLevel(e);
    }
}

// The attachment list is for display: when it gets the focus the user is pointed to the edit
// button and the focus moves on to dummyEdit. The event is not swallowed; the base class still
// decides the result.
bool Txml_drawingForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == myrasterListBox && event->type() == QEvent::FocusIn) {
        host_.info(QStringLiteral("ここにデータ入力したい場合は【編集】ボタンをクリックしてください。"));
        dummyEdit->setFocus();
    }
    return TdataScreen::eventFilter(watched, event);
}

// The order matters: the 26 edits and labels come first because row() and group() take them from
// the arrays, and the engine is attached once all fields exist. Edits start as children of the
// screen and move under the fields panel when their layouts are installed there.
void Txml_drawingForm::build() {
    for (int n = 1; n <= 26; ++n) {
        edits[n] = new QLineEdit(this);
        edits[n]->setObjectName(QStringLiteral("Edit%1").arg(n));
        labels[n] = new QLabel(QString::fromUtf8(kCaptions[n]), this);
        labels[n]->setObjectName(n == 26 ? QStringLiteral("Label126") : QStringLiteral("Label%1").arg(n));
    }
    // The fields scroll on a small screen; the command panels below them stay in sight.
    auto* root = new QVBoxLayout(this);
    auto* fields = new QWidget;
    fields->setObjectName(QStringLiteral("fieldsPanel"));
    auto* outer = new QVBoxLayout(fields);
    outer->setContentsMargins(0, 0, 0, 0);
    auto grid = [](QWidget* parent = nullptr) {
        auto* g = parent ? new QGridLayout(parent) : new QGridLayout;
        g->setColumnStretch(1, 1);
        return g;
    };
    // An empty QGridLayout already reports one row, so the first field lands in row 1, row 0 stays
    // empty without height, and each later call appends: in `mid`, field 7 is in row 1 and field 8
    // in row 2.
    auto row = [&](QGridLayout* g, int n) {
        const int r = g->rowCount();
        g->addWidget(labels[n], r, 0);
        g->addWidget(edits[n], r, 1);
    };

    auto* top = grid();
    row(top, 1);
    outer->addLayout(top);
    auto* nameBox = new QGroupBox(QStringLiteral("図面ファイル名"), this);
    auto* nameRow = new QHBoxLayout(nameBox);
    for (int n = 2; n <= 6; ++n) {
        auto* col = new QVBoxLayout;
        col->addWidget(labels[n]);
        col->addWidget(edits[n]);
        nameRow->addLayout(col);
    }
    outer->addWidget(nameBox);
    auto* mid = grid();
    for (int n : {7, 8, 9, 10, 11, 12, 26}) row(mid, n);
    outer->addLayout(mid);

    tuikazumensyuruiGroupBox = new QGroupBox(QStringLiteral("追加図面種類"), this);
    tuikazumensyuruiGroupBox->setObjectName(QStringLiteral("tuikazumensyuruiGroupBox"));
    auto* tg = grid(tuikazumensyuruiGroupBox);
    row(tg, 13);
    row(tg, 14);
    outer->addWidget(tuikazumensyuruiGroupBox);

    // One tab bar a group, its fields below it and the three entry buttons beside.
    auto group = [&](tdrawing_model::tgroup g, QWidget* parent, QGridLayout* into) {
        auto* bar = new QTabBar(parent);
        bar->setObjectName(g == tdrawing_model::latlong ? QStringLiteral("keidoidotc")
                           : g == tdrawing_model::plane ? QStringLiteral("zahyoutc")
                                                        : QStringLiteral("layertc"));
        bar->setExpanding(false);
        bar->setUsesScrollButtons(true);
        bar->addTab(QString::fromUtf8(kFirstTab[g]));
        tabs[g] = bar;
        // The bar takes row r, its fields row r + 1, both over columns 0 and 1, and the buttons
        // span the two rows in column 2. In the reference box field 15 is in row 1, so the first
        // bar gets row 2, its fields row 3, and the second bar row 4.
        const int r = into->rowCount();
        into->addWidget(bar, r, 0, 1, 2);
        auto* page = new QGridLayout;
        page->setColumnStretch(1, 1);
        for (int n : tdrawing_model::fields(g)) row(page, n);
        into->addLayout(page, r + 1, 0, 1, 2);
        auto* buttons = new QVBoxLayout;
        const QString names[3] = {QStringLiteral("追加"), QStringLiteral("挿入"), QStringLiteral("削除")};
        for (int b = 0; b < 3; ++b) {
            auto* p = new QPushButton(names[b], parent);
            p->setObjectName(QStringLiteral("%1Button%2").arg(bar->objectName()).arg(b + 1));
            p->setAutoDefault(false);
            buttons->addWidget(p);
            groupButtons[g][b] = p;
        }
        into->addLayout(buttons, r, 2, 2, 1);
        // push() adds, removes and selects tabs itself; syncing_ keeps those changes from being
        // taken for the user's. As in the other slots, reportFailures() stands outermost because
        // an exception must not travel through Qt's signal delivery.
        QObject::connect(bar, &QTabBar::currentChanged, this, [this, g](int i) {
            plat::reportFailures([&] {
                if (!syncing_) changeEntry(g, i);
            });
        });
        QObject::connect(groupButtons[g][0], &QPushButton::clicked, this, [this, g] { plat::reportFailures([&] { addEntry(g); }); });
        QObject::connect(groupButtons[g][1], &QPushButton::clicked, this, [this, g] { plat::reportFailures([&] { insertEntry(g); }); });
        QObject::connect(groupButtons[g][2], &QPushButton::clicked, this, [this, g] { plat::reportFailures([&] { deleteEntry(g); }); });
    };

    auto* refBox = new QGroupBox(QStringLiteral("基準点情報"), this);
    auto* rg = grid(refBox);
    row(rg, 15);
    group(tdrawing_model::latlong, refBox, rg);
    group(tdrawing_model::plane, refBox, rg);
    outer->addWidget(refBox);

    auto* otherBox = new QGroupBox(QStringLiteral("その他"), this);
    auto* og = grid(otherBox);
    group(tdrawing_model::layer, otherBox, og);
    for (int n : {23, 24, 25}) row(og, n);
    outer->addWidget(otherBox);

    auto* fileBox = new QGroupBox(QStringLiteral("SAFファイル・ラスタファイル"), this);
    auto* fl = new QHBoxLayout(fileBox);
    myrasterListBox = new QListWidget(fileBox);
    myrasterListBox->setObjectName(QStringLiteral("myrasterListBox"));
    myrasterListBox->setMaximumHeight(70);
    myrasterListBox->installEventFilter(this);
    // With ClickFocus the Tab key passes over the list, so tabbing through the fields does not
    // bring up the message of eventFilter().
    myrasterListBox->setFocusPolicy(Qt::ClickFocus);
    fl->addWidget(myrasterListBox, 1);
    Button1 = new QPushButton(QStringLiteral("編集"), fileBox);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setAutoDefault(false);
    fl->addWidget(Button1);
    outer->addWidget(fileBox);
    outer->addStretch(1);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("fieldsScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll area takes ownership of `fields`, which was created without a parent.
    scroll->setWidget(fields);
    root->addWidget(scroll, 1);
    QObject::connect(Button1, &QPushButton::clicked, this, [this] { plat::reportFailures([&] { Button1Click(); }); });

    auto* panels = new QHBoxLayout;
    auto panel = [&](const QString& name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        b->setMinimumHeight(30);
        panels->addWidget(b);
        return b;
    };
    initaializePanel = panel(QStringLiteral("initaializePanel"), QStringLiteral("入力値初期化"));
    showerrorPanel = panel(QStringLiteral("showerrorPanel"), QStringLiteral("入力ｴﾗｰ内容表示"));
    sampledatainputPanel = panel(QStringLiteral("sampledatainputPanel"), QStringLiteral("ｻﾝﾌﾟﾙﾃﾞｰﾀ入力"));
    modoruPanel = panel(QStringLiteral("modoruPanel"), QStringLiteral("入力データ復元"));
    helpPanel = panel(QStringLiteral("helpPanel"), QStringLiteral("ヘルプ"));
    root->addLayout(panels);
    setModoruEnabled(false);
    QObject::connect(initaializePanel, &QPushButton::clicked, this, [this] { plat::reportFailures([&] { initaializePanelClick(); }); });
    QObject::connect(showerrorPanel, &QPushButton::clicked, this, [this] { plat::reportFailures([&] { showerrorPanelClick(); }); });
    QObject::connect(sampledatainputPanel, &QPushButton::clicked, this,
                     [this] { plat::reportFailures([&] { sampledatainputPanelClick(); }); });
    QObject::connect(modoruPanel, &QPushButton::clicked, this, [this] { plat::reportFailures([&] { modoruPanelClick(); }); });
    QObject::connect(helpPanel, &QPushButton::clicked, this, [this] {
        host_.help(list_ == 0 ? 55 : list_ == 1 ? 29 : 34);
    });

    // Lies outside the visible area and in no layout, yet can hold the keyboard focus, so the
    // focus can be parked without entering a real field.
    dummyEdit = new QLineEdit(this);
    dummyEdit->setObjectName(QStringLiteral("dummyEdit"));
    dummyEdit->setGeometry(-200, 0, 10, 10);

    const QString file = list_ == 0 ? QStringLiteral("DRAWING") : list_ == 1 ? QStringLiteral("DRAWINGS") : QStringLiteral("DRAWINGF");
    setWindowTitle(QStringLiteral("図面ﾃﾞｰﾀ入力　（%1.XML作成・編集）").arg(file));
    // Hiding the box leaves fields 13 and 14 in existence: pull() and push() still carry their
    // values.
    tuikazumensyuruiGroupBox->setVisible(host_.engine->guideline_family() == 0);

    // The same 3 goes to check_edit_range(), check_form_input() and the automatic input lookup in
    // showEvent(), so a change here has to be made there too.
    engine_ = new EngineScreen(*host_.engine, 3, this);
    engine_->setHandlerNumbers({11471, 11473, 11472, 11498, 11474});  // enter, mouse, key, exit, double click
    engine_->setHintHiddenOnExit(true);
    // Attaching only ties the fields to the engine; it starts with begin() at the first show.
    for (int n = 1; n <= 26; ++n) engine_->attach(n, edits[n], labels[n]);
    resize(620, 760);
}

// The silver sheet marks the disabled state, and an empty sheet brings back the normal look. The
// sample button turns restoring on, and a restore turns it off again.
void Txml_drawingForm::setModoruEnabled(bool on) {
    modoruPanel->setEnabled(on);
    modoruPanel->setStyleSheet(on ? QString() : QStringLiteral("QPushButton { background-color: silver; }"));
}

// Counted from 0, negative when nothing is selected. Without a selection screen it is 0, so the
// first drawing is used.
int Txml_drawingForm::row() const { return selection_ ? selection_->clistbox2_itemindex : 0; }

// Copies the edits alone: the attachment list is changed directly in model_.screen by
// Button1Click(), and the current entry of each group is kept by the model.
void Txml_drawingForm::pull() {
    for (int n = 1; n <= 26; ++n) model_.screen.edit[n] = edits[n]->text();
}

// Shows the model's whole screen, so any text typed since the last pull() is replaced. An
// unchanged edit is left alone, since setText() would move its cursor and drop its undo history.
void Txml_drawingForm::push() {
    syncing_ = true;
    for (int n = 1; n <= 26; ++n)
        if (edits[n]->text() != model_.screen.edit[n]) edits[n]->setText(model_.screen.edit[n]);
    for (tdrawing_model::tgroup g : {tdrawing_model::latlong, tdrawing_model::plane, tdrawing_model::layer}) {
        QTabBar* bar = tabs[g];
        // A group without entries still shows one tab. Tabs come and go at the end, so the first
        // keeps its title: from 1 to 3 entries the tabs "2" and "3" are added, from 3 to 1 they
        // are removed. The count has to be right before setCurrentIndex(), which ignores an index
        // that does not exist.
        const int count = std::max(1, model_.count(g));
        while (bar->count() > count) bar->removeTab(bar->count() - 1);
        while (bar->count() < count) bar->addTab(QString::number(bar->count() + 1));
        bar->setCurrentIndex(model_.current[g]);
    }
    myrasterListBox->clear();
    for (const QString& p : model_.screen.myrasterlist) myrasterListBox->addItem(file_name(p));
    syncing_ = false;
}

// Replaces the screen with the selected drawing without storing what was there, so a caller that
// wants to keep the input calls save_data() first. With no row selected the old contents stay.
void Txml_drawingForm::updatedata() {
    plat::guarded(11488, [&] {
        records_.drawing_list_mode = list_;
        const int r = row();
        if (r < 0) return;
        FieldEngine& e = *host_.engine;
        const bool live = shown_;
        // Has to precede push(), which changes the texts of the fields the engine is attached to.
        if (live) e.engine_suspended = true;
        // Rows count from 0 and drawings from 1: row 2 loads drawing 3.
        model_.load(r + 1);
        push();
        // Each missing attachment gets its own message, but it stays in the list and loading goes
        // on.
        for (const QString& p : model_.screen.myrasterlist)
            if (!QFileInfo::exists(p)) host_.plain(QStringLiteral("error #3333 filename=") + p);
        if (live) {
            QStringList scratch;
            e.update_alledit(0, scratch);
            dummyEdit->setFocus();
            e.start_timer(FieldEngine::SetFocusTimer);
        }
    });
}

// Without a loaded drawing there is nothing to store, and true lets the caller go on. A
// plat::Error from the model becomes a message and false; other exceptions are not turned into a
// result here.
bool Txml_drawingForm::save_data() {
    return plat::guarded(11468, [&] {
        if (!model_.drawing()) return true;
        pull();
        try {
            model_.save();
        } catch (const plat::Error& e) {
            host_.info(QStringLiteral("入力データを保存できません。\r") + e.message());
            return false;
        }
        return true;
    });
}

// Before the first show the engine has not begun, so the group counts as correct. The fields are
// handed over as a range from first to last number, so fields(g) has to list consecutive numbers
// in rising order.
bool Txml_drawingForm::checkGroup(tdrawing_model::tgroup g, bool report) {
    if (!shown_) return true;
    const QList<int> f = tdrawing_model::fields(g);
    return check_edit_range(*host_.engine, 3, f.front(), f.back(), report);
}

// Leaves one entry for another in two steps, each under its own handler number. Going from tab 0
// to tab 2, entry 0 is checked first; if it fails, the bar returns to 0 and the result is false,
// otherwise pull() keeps entry 0's texts, show() moves the model to entry 2 and push() displays
// it. An index equal to the current one counts as done.
bool Txml_drawingForm::changeEntry(tdrawing_model::tgroup g, int index) {
    if (index < 0 || index == model_.current[g]) return true;
    const bool left = plat::guarded(kTabLeaveNumber[g], [&] {
        if (checkGroup(g, true)) return true;
        // The bar has already moved when currentChanged arrives, so it is set back here; blocked
        // signals keep that from calling the slot again from within itself.
        const QSignalBlocker block(tabs[g]);
        tabs[g]->setCurrentIndex(model_.current[g]);
        return false;
    });
    if (!left) return false;
    return plat::guarded(kTabChangeNumber[g], [&] {
        // Has to come before show(): the edits still hold the entry being left, and push() is
        // about to overwrite them.
        pull();
        model_.show(g, index);
        push();
        // A layer shows its values only: no check, the focus stays.
        if (g != tdrawing_model::layer) {
            // The result is ignored: an entry with errors may be shown, and the check that can
            // refuse comes on leaving it.
            checkGroup(g, false);
            edits[tdrawing_model::fields(g).front()]->setFocus();
        }
        return true;
    });
}

// The entry on screen must pass its check before another is added. At the limit the model refuses,
// the user is told the maximum, and tabs and texts stay as they are.
bool Txml_drawingForm::addEntry(tdrawing_model::tgroup g) {
    return plat::guarded(kAddNumber[g], [&] {
        if (!checkGroup(g, true)) return false;
        pull();
        if (!model_.add(g)) {
            host_.info(QStringLiteral("これ以上は追加できません（%1件まで）。").arg(kMaxGroupEntries));
            return false;
        }
        push();
        edits[g == tdrawing_model::latlong ? 17 : g == tdrawing_model::plane ? 18 : 21]->setFocus();
        return true;
    });
}

// Goes the same way as addEntry(), differing in the model call, which decides where the new entry
// goes.
bool Txml_drawingForm::insertEntry(tdrawing_model::tgroup g) {
    return plat::guarded(kInsertNumber[g], [&] {
        if (!checkGroup(g, true)) return false;
        pull();
        if (!model_.insert(g)) {
            host_.info(QStringLiteral("これ以上は挿入できません（%1件まで）。").arg(kMaxGroupEntries));
            return false;
        }
        push();
        edits[g == tdrawing_model::latlong ? 17 : g == tdrawing_model::plane ? 18 : 21]->setFocus();
        return true;
    });
}

// Unlike adding and inserting, this asks for no check, so an entry with errors can be deleted
// without correcting it first.
void Txml_drawingForm::deleteEntry(tdrawing_model::tgroup g) {
    plat::guarded(kDeleteNumber[g], [&] {
        // Needed although the entry goes away: push() rewrites all 26 edits, and text just typed
        // in other fields would fall back to the model's older values.
        pull();
        model_.remove(g);
        push();
        edits[g == tdrawing_model::latlong ? 17 : g == tdrawing_model::plane ? 18 : 21]->setFocus();
    });
}

void Txml_drawingForm::responce_to_doubleclick(int field) {
    plat::guarded(11469, [&] {
        if (field < 1 || field > 26) return;
        pull();
        const int r = row();
        // r counts from 0 and the drawings from 1, so r itself is the number of the drawing above:
        // on row 2, which is drawing 3, this fetches drawing 2. Row 0 has none above and gets a
        // null pointer.
        const tdrawingdata* above = r > 0 ? records_.get_drawingdata(r) : nullptr;
        // A non-empty message means that nothing is to be copied; otherwise the new value is in
        // model_.screen and the one edit concerned is updated, without a full push().
        const QString message = model_.copy_from_previous(field, above ? above->edits : QString(), r <= 0);
        if (!message.isEmpty()) {
            host_.info(message);
            return;
        }
        edits[field]->setText(model_.screen.edit[field]);
    });
}

void Txml_drawingForm::sampledatainputPanelClick() {
    plat::guarded(11478, [&] {
        // The stored edits of the drawing are what modoruPanelClick() goes back to, so the user's
        // input is saved before the sample covers it. If saving fails, the screen stays as it is
        // and restoring is not enabled.
        if (!save_data()) return;
        setModoruEnabled(true);
        model_.sample(list_, work_.st().worktype);
        push();
        if (shown_) host_.engine->update_alledit_quiet(0);
    });
}

// Unpacks the drawing's stored edits over whatever is on the screen, including changes made to the
// sample. Without a drawing the model's present values are simply shown again.
void Txml_drawingForm::modoruPanelClick() {
    if (tdrawingdata* d = model_.drawing()) model_.unpack(d->edits);
    push();
    if (shown_) host_.engine->update_alledit_quiet(0);
    setModoruEnabled(false);
}

// Once shown, the fields are cleared through the engine; before that it has not begun and the
// edits are cleared directly. There is no pull() or save here, so the record keeps its values
// until the screen is next saved.
void Txml_drawingForm::initaializePanelClick() {
    plat::guarded(11476, [&] {
        if (shown_) {
            host_.engine->clear_alledit();
        } else {
            for (int n = 1; n <= 26; ++n) edits[n]->clear();
        }
    });
}

void Txml_drawingForm::showerrorPanelClick() {
    plat::guarded(11477, [&] {
        // check_form_input() reads its data from the records and not from the widgets, so the
        // screen is stored first; otherwise it would judge older values.
        if (!save_data()) return;
        if (check_form_input(*host_.engine, records_data_source(records_), 3, drawkind(), QString(), report_(), false)) host_.info(QStringLiteral("入力エラーはありません。"));
    });
}

void Txml_drawingForm::Button1Click() {
    host_.closeGuideOn(1020);
    // One attachment window at a time; a second one is told before it opens all the same.
    struct AttachmentWindow {};
    // The attachment window works on a copy, so cancelling leaves the model's list untouched.
    QStringList files = model_.screen.myrasterlist;
    bool accepted = false;
    {
        // The inner block ends the lifetime of `one` as soon as the window has closed, before the
        // result is used.
        const OneAtATime one(dialog_kind<AttachmentWindow>());
        if (one.another()) host_.plain(QStringLiteral("error #4445"));
        accepted = files_.drawing_attachments(this, files, edits[26]->text());
    }
    if (!accepted) return;
    // The list goes into the model's screen only and reaches the record with the next save. It
    // keeps full paths, while the list box shows bare file names.
    model_.screen.myrasterlist = files;
    myrasterListBox->clear();
    for (const QString& p : files) myrasterListBox->addItem(file_name(p));
}

void Txml_drawingForm::showEvent(QShowEvent* e) {
    TdataScreen::showEvent(e);
    // A widget can be shown many times, for instance after being hidden, but the engine may begin
    // only once.
    if (shown_) return;
    plat::reportFailures([&] {
        plat::guarded(11467, [&] {
            // From here on checkGroup() really checks and the panel handlers go through the
            // engine.
            shown_ = true;
            engine_->binding().doubleclick_response = [this](int field) { responce_to_doubleclick(field); };
            // ライフサイクル: automatic input puts D for DRAWING and C for the construction lists.
            if (tautoinput* rule = autoinput_tables().edit(host_.engine->guideline_family(), 3, 2)) rule->selected = list_ == 0 ? 0 : 1;
            dummyEdit->setFocus();
            engine_->begin();
            showTimer.start();
        });
    });
}

// The screen is left through the selection screen only, which frees it.
void Txml_drawingForm::closeEvent(QCloseEvent* e) { e->ignore(); }

// ---- common drawing information ----

tcommoninfo_check check_drawing_commoninfo(const QString& taisyoukousyu, const QList<QStringList>& kousyuRows,
                                           const QList<QStringList>& subfolderRows) {
    // Checks the text, then the work type rows, then the subfolder rows, and stops at the first
    // failure. The lists may then already hold rows accepted earlier, so a caller has to look at
    // `ok` before using them.
    tcommoninfo_check r;
    // `info` picks the kind of message okButtonClick() shows; it is false for the messages that
    // list forbidden characters.
    auto refuse = [&](const QString& m, bool info = true) {
        r.message = m;
        r.info = info;
        return r;
    };
    // Compares with '0' to '9' because QChar::isDigit() would accept full-width digits too. With
    // low = 1, "007" passes as 7, "000" is below the range, and "12" and "1000" fail on their
    // length.
    auto three_digits = [](const QString& s, int low) {
        if (s.size() != 3) return false;
        for (QChar c : s)
            if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
        const int v = s.toInt();
        return v >= low && v <= 999;
    };
    // Names each offending character once, in order of first appearance: a, b, a is reduced to a,
    // b.
    auto once = [](const QStringList& chars) {
        QStringList seen;
        for (const QString& c : chars)
            if (!seen.contains(c)) seen << c;
        return plat::visibleCharacters(seen).join(QLatin1Char(','));
    };
    const QString text = trim_spaces(taisyoukousyu);
    if (text.isEmpty()) return refuse(QStringLiteral("対象工種が未入力です。"));
    // The items are not trimmed singly and empty ones are not skipped: "001," yields "001" and an
    // empty item, and is refused.
    for (const QString& item : text.split(QLatin1Char(','))) {
        if (!three_digits(item, 1))
            return refuse(QStringLiteral("入力された工種の内、下記の工種は入力ミスです。001～999の値でなければいけません。\r        ") + item);
    }
    for (int i = 0; i < kousyuRows.size(); ++i) {
        // Blank rows count too, so the number in a message is the row the user sees in the grid.
        const int rno = i + 1;
        const QString no = trim_spaces(kousyuRows[i].value(0));
        if (no.isEmpty()) continue;
        // The number is checked before the summary is looked at: a wrong number is refused even in
        // a row without summary, while a valid number without summary is dropped without a
        // message.
        if (!three_digits(no, 100))
            return refuse(QStringLiteral("追加工種のリストの%1行目の数値が入力ミスです。100～999の範囲内の半角数字でなければいけません。").arg(rno));
        const QString sum = trim_spaces(kousyuRows[i].value(1));
        if (sum.isEmpty()) continue;
        QStringList bad;
        if (find_forbidden_chars(sum, bad))
            return refuse(QStringLiteral("追加工種のリストの%1行目の概要に右記の使用禁止文字が含まれています。：").arg(rno) + once(bad), false);
        // Counts QString units, so a common full-width character is one: 127 pass, 128 are
        // refused.
        if (sum.size() > 127) return refuse(QStringLiteral("追加工種のリストの%1行目の概要は規定文字数の127を超えています。").arg(rno));
        // Number and summary are stored one after the other, the flat form fill() reads. Skipped
        // rows leave no gap, so input in rows 1 and 3 comes back in rows 1 and 2.
        r.tuikakousyu << no << sum;
    }
    for (int i = 0; i < subfolderRows.size(); ++i) {
        const int rno = i + 1;
        const QString name = trim_spaces(subfolderRows[i].value(0));
        if (name.isEmpty()) continue;
        QStringList bad;
        // The two finders are read in opposite senses here: false from find_nonascii_chars()
        // refuses the name, true from find_forbidden_chars() refuses the summary.
        if (!find_nonascii_chars(name, bad))
            return refuse(QStringLiteral("追加サブファルダのリストの%1行目の概要に右記の使用禁止文字が含まれています。：").arg(rno) + once(bad), false);
        const QString sum = trim_spaces(subfolderRows[i].value(1));
        if (sum.isEmpty()) continue;
        // Emptied so that a message about the summary lists no characters found in the name.
        bad.clear();
        if (find_forbidden_chars(sum, bad))
            return refuse(QStringLiteral("追加サブファルダのリストの%1行目の概要に右記の使用禁止文字が含まれています。：").arg(rno) + once(bad), false);
        if (sum.size() > 127)
            return refuse(QStringLiteral("追加サブフォルダのリストの%1行目の概要は規定文字数の127を超えています。").arg(rno));
        r.subfolder << name << sum;
    }
    r.ok = true;
    r.commoninfo = text;
    return r;
}

// Builds the widgets first and then fills them from the records of list d. The timer is started
// here rather than in a show event, so the guide follows about 300 ms after the event loop gets
// control.
Txml_drawingform2::Txml_drawingform2(const EntryHost& host, tdeliveryrecords& records, int d, QWidget* parent)
    : QDialog(parent), dno(d), host_(host), records_(records) {
    plat::guarded(11461, [&] {
        setObjectName(QStringLiteral("xml_drawingform2"));
        setWindowTitle(QStringLiteral("図面共通情報入力"));
        auto* outer = new QVBoxLayout(this);
        auto* top = new QHBoxLayout;
        top->addWidget(new QLabel(QStringLiteral("対象工種"), this));
        taisyoukousyuEdit = new QLineEdit(this);
        taisyoukousyuEdit->setObjectName(QStringLiteral("taisyoukousyuEdit"));
        top->addWidget(taisyoukousyuEdit, 1);
        outer->addLayout(top);
        outer->addWidget(new QLabel(QStringLiteral("複数の工種はカンマで区切って入力してください。（例）001,002,003"), this));
        auto table = [&](const QString& name, const QString& title, const QString& h0, const QString& h1) {
            auto* box = new QGroupBox(title, this);
            auto* l = new QVBoxLayout(box);
            auto* t = new QTableWidget(49, 2, box);
            t->setObjectName(name);
            t->setHorizontalHeaderLabels({h0, h1});
            t->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
            t->setEditTriggers(QAbstractItemView::AllEditTriggers);
            l->addWidget(t);
            outer->addWidget(box, 1);
            return t;
        };
        sg = table(QStringLiteral("sg"), QStringLiteral("追加工種"), QStringLiteral("（数値）"), QStringLiteral("（概要）"));
        sg2 = table(QStringLiteral("sg2"), QStringLiteral("追加サブフォルダ"), QStringLiteral("（名称）"), QStringLiteral("（概要）"));
        auto* buttons = new QHBoxLayout;
        auto button = [&](const QString& name, const QString& caption) {
            auto* b = new QPushButton(caption, this);
            b->setObjectName(name);
            // Push buttons in a QDialog are auto-default, so Enter in the text box would press one
            // of them; turned off, Enter does not trigger a button.
            b->setAutoDefault(false);
            buttons->addWidget(b);
            return b;
        };
        sampledatainputPanel = button(QStringLiteral("sampledatainputPanel"), QStringLiteral("ｻﾝﾌﾟﾙﾃﾞｰﾀ入力"));
        modoruPanel = button(QStringLiteral("modoruPanel"), QStringLiteral("入力データ復元"));
        initaializePanel = button(QStringLiteral("initaializePanel"), QStringLiteral("入力値初期化"));
        Panel1 = button(QStringLiteral("Panel1"), QStringLiteral("ヘルプ"));
        okButton = button(QStringLiteral("okButton"), QStringLiteral("OK"));
        Button1 = button(QStringLiteral("Button1"), QStringLiteral("ｷｬﾝｾﾙ"));
        outer->addLayout(buttons);
        setModoruEnabled(false);
        QObject::connect(okButton, &QPushButton::clicked, this, [this] { plat::reportFailures([&] { okButtonClick(); }); });
        QObject::connect(Button1, &QPushButton::clicked, this, [this] { reject(); });
        QObject::connect(initaializePanel, &QPushButton::clicked, this,
                         [this] { plat::reportFailures([&] { initaializePanelClick(); }); });
        QObject::connect(sampledatainputPanel, &QPushButton::clicked, this,
                         [this] { plat::reportFailures([&] { sampledatainputPanelClick(); }); });
        QObject::connect(modoruPanel, &QPushButton::clicked, this, [this] { plat::reportFailures([&] { modoruPanelClick(); }); });
        QObject::connect(Panel1, &QPushButton::clicked, this, [this] {
            host_.help(35);
        });
        showTimer.setSingleShot(true);
        showTimer.setInterval(300);
        QObject::connect(&showTimer, &QTimer::timeout, this,
                         [this] { plat::reportFailures([&] { plat::guarded(11465, [&] { host_.guide(162); }); }); });

        if (host_.engine && host_.engine->hint) host_.engine->hint->close_hint_window();
        // Turns the list number 1 to 3 into an array index and keeps odd values inside the arrays:
        // 2 gives 1, 0 gives 0, 9 gives 2. okButtonClick() must use the same formula to write back
        // to the same list.
        const int m = std::clamp(dno, 1, 3) - 1;
        taisyoukousyuEdit->setText(records_.drawing_commoninfo[size_t(m)]);
        fill(sg, records_.drawing_tuikakousyu[size_t(m)]);
        fill(sg2, records_.drawing_subfolder[size_t(m)]);
        resize(560, 620);
        showTimer.start();
    });
}

void Txml_drawingform2::setModoruEnabled(bool on) {
    modoruPanel->setEnabled(on);
    modoruPanel->setStyleSheet(on ? QString() : QStringLiteral("QPushButton { background-color: silver; }"));
}

// Returns every row with exactly two strings, blank rows included, so positions are kept for the
// row numbers in messages and for restoring. A cell that was never filled has no item and counts
// as empty text.
QList<QStringList> Txml_drawingform2::rowsOf(const QTableWidget* t) {
    QList<QStringList> rows;
    for (int r = 0; r < t->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < 2; ++c) cells << (t->item(r, c) ? t->item(r, c)->text() : QString());
        rows << cells;
    }
    return rows;
}

// Overwrites only the cells the list reaches and clears nothing, so a grid with old contents has
// to be cleared first. The table owns the new items and deletes those they replace.
void Txml_drawingform2::fill(QTableWidget* t, const QStringList& flat) {
    // Item i goes to column i mod 2 of data row i div 2; a longer list grows the grid.
    const int rows = int((flat.size() + 1) / 2);
    // The grids start with 49 rows, enough for 98 strings; 100 strings need 50 rows and make the
    // grid grow. An odd count is rounded up: 5 strings take 3 rows.
    if (rows > t->rowCount()) t->setRowCount(rows);
    for (int i = 0; i < flat.size(); ++i) t->setItem(i / 2, i % 2, new QTableWidgetItem(flat[i]));
}

void Txml_drawingform2::okButtonClick() {
    plat::guarded(11464, [&] {
        const tcommoninfo_check c = check_drawing_commoninfo(taisyoukousyuEdit->text(), rowsOf(sg), rowsOf(sg2));
        // A refusal leaves the dialog open and the records untouched; the three assignments below
        // come only after everything has passed.
        if (!c.ok) {
            c.info ? host_.info(c.message) : host_.plain(c.message);
            return;
        }
        const size_t m = size_t(std::clamp(dno, 1, 3) - 1);
        records_.drawing_commoninfo[m] = c.commoninfo;
        records_.drawing_tuikakousyu[m] = c.tuikakousyu;
        records_.drawing_subfolder[m] = c.subfolder;
        emit modified();
        accept();
    });
}

// Takes a snapshot into the dialog's own members for modoruPanelClick(); the records are not
// touched. Blank cells are included, so 49 rows give 98 strings and each cell returns to its own
// place.
void Txml_drawingform2::save_data() {
    sg_rowcount = sg->rowCount();
    sg2_rowcount = sg2->rowCount();
    taisyoukousyuEdit_Text = taisyoukousyuEdit->text();
    sgdata.clear();
    sg2data.clear();
    for (const QStringList& r : rowsOf(sg)) sgdata << r;
    for (const QStringList& r : rowsOf(sg2)) sg2data << r;
}

void Txml_drawingform2::initaializePanelClick() {
    plat::guarded(11462, [&] {
        taisyoukousyuEdit->clear();
        // clearContents() removes the items but keeps the row count and the headers.
        for (QTableWidget* t : {sg, sg2}) t->clearContents();
    });
}

void Txml_drawingform2::sampledatainputPanelClick() {
    plat::guarded(11463, [&] {
        setModoruEnabled(true);
        // Has to run before initaializePanelClick(), or the snapshot would hold the emptied boxes.
        save_data();
        initaializePanelClick();
        taisyoukousyuEdit->setText(QStringLiteral("001,002,003"));
        const int k = host_.engine->guideline_family();
        // Family 1 takes the `tel` texts, families 3 and 4 only change the number to 600. So
        // family 3 gets 600 with 道路網・路線計画 and ROAD01, while family 1 gets 100 with ○○○ and BOX01.
        const bool tel = k == 1, farm = k == 3 || k == 4;
        fill(sg, {farm ? QStringLiteral("600") : QStringLiteral("100"),
                  tel ? QStringLiteral("○○○") : QStringLiteral("道路網・路線計画")});
        fill(sg2, {tel ? QStringLiteral("BOX01") : QStringLiteral("ROAD01"),
                   tel ? QStringLiteral("○○共同溝01路線") : QStringLiteral("○○道路計画1工区")});
    });
}

// Clears first because fill() does not, and sets the old row counts before filling, which also
// drops rows added since. It relies on a snapshot: the button is enabled by the same handler that
// takes one.
void Txml_drawingform2::modoruPanelClick() {
    initaializePanelClick();
    sg->setRowCount(sg_rowcount);
    sg2->setRowCount(sg2_rowcount);
    taisyoukousyuEdit->setText(taisyoukousyuEdit_Text);
    fill(sg, sgdata);
    fill(sg2, sg2data);
    setModoruEnabled(false);
}

}  // namespace t4
