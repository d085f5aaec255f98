// Field events of the photo input screen: the rule engine's screen 4, the phrase panel, the
// ditto of the previous photo and the memo clicks.
#include "album/gokulist.h"
#include "album/syasintyouform.h"

#include "album/photovalidation.h"

#include "common/fileutil.h"
#include "common/mainsettings.h"
#include "common/textutil.h"
#include "commonui/messages.h"
#include "inputassist/autoinput.h"
#include "inputassist/engine.h"
#include "inputassist/phraseeditor.h"
#include "inputassistui/qtengine.h"
#include "ledger/ledgerservices.h"
#include "ledger/ledgerstate.h"
#include "ledger/work.h"
#include "photoin/thumbform.h"
#include "platform/errorchain.h"

#include <QApplication>
#include <QFontMetrics>
#include <QScreen>
#include <QVBoxLayout>

namespace t4 {

namespace {
// The added slash puts a separator in front of a name that has no folder.
QString baseName(const QString& path) { return get_lastpathpart(QStringLiteral("/") + path); }
QString shownOr(const QString& value, const QString& placeholder) { return value.isEmpty() ? placeholder : value; }
}  // namespace

FieldEngine& TsyasintyouForm::engine() const { return *host_.engine; }

// Translates the engine's field number into a control. Each slot has ten numbers: 17 is slot 2,
// field 7, and 20 is slot 2, field 10. Fields 1 to 8 are the edits, 9 the kousyuEdit and 10 the
// hidden edit; numbers outside 1 to 30 give null.
QLineEdit* TsyasintyouForm::fieldEdit(int e) const {
    if (e < 1 || e > 30) return nullptr;
    const int s = (e - 1) / 10 + 1;
    const int k = (e - 1) % 10 + 1;
    if (k <= 8) return slot[s].edit[k];
    return k == 9 ? slot[s].kousyuEdit : slot[s].hiddenEdit;
}

// The reverse of fieldEdit, by search. s and k hold the position only when true is returned; after
// a failed search they stand past their ranges and must not be used as indexes. A null control
// matches nothing.
bool TsyasintyouForm::findField(const QObject* c, int& s, int& k) const {
    for (s = 1; s <= kSlots; ++s)
        for (k = 1; k <= 10; ++k)
            if (c && fieldEdit((s - 1) * 10 + k) == c) return true;
    return false;
}

void TsyasintyouForm::shyasintyou_preparation_onshow() {
    plat::guarded(11247, [&] {
        host_.svc->trace(QStringLiteral("currentform:=syasintyouformmmmm#1"));
        FieldEngine& eng = engine();
        // Calling this again while the screen already holds the engine changes nothing, so click
        // handlers can call it freely.
        if (engine_ && engine_->holdsEngine()) return;
        // Another input screen holds the engine: it keeps it until it ends.
        if (eng.binding()) return;
        // The old EngineScreen is destroyed before the new one is made, so that the two never
        // share the engine.
        engine_.reset();
        engine_ = std::make_unique<EngineScreen>(eng, 4, this);
        for (int e = 1; e <= 30; ++e) engine_->attach(e, fieldEdit(e));
        engine_->setPhotoSheet(this);
        engine_->binding().doubleclick_response = [this](int e) { response_to_Edit_doubleclick(e); };
        // The engine counts fields over the whole page and the check counts within a slot: 18
        // becomes 8. Fields 9 and 10 are outside the checked range and give no problem.
        engine_->binding().value_problem = [](int e, const QString& t) {
            return photo_sheet_value_problem((e - 1) % 10 + 1, t);
        };
        if (host_.hint) eng.hint = host_.hint;
        // Comes last, after the fields and callbacks are in place, since input can reach them from
        // here on.
        engine_->begin();
    });
}

bool TsyasintyouForm::photo_blank(int s) const { return !hasPhoto(recordOf(s)); }

bool TsyasintyouForm::reference_drawing_blank(int s) const {
    const tsdata* r = host_.work->st().photos.sdata(recordOf(s));
    // A missing record counts as blank, and so does a tab beyond the end of the drawing list, for
    // which value() gives an empty text.
    return !r || host_.svc->blank(r->sankouzufilenamelist.value(slot[s].currentTab));
}

void TsyasintyouForm::open_kousyu_dialog(int s) {
    // Typed text goes into the records first, so the dialog does not start from older values.
    save_currentpage(0);
    if (host_.openKousyuDialog) host_.openKousyuDialog(s);
}

// The dialog writes the field itself and marks the ledger modified on a change.
std::optional<QString> TsyasintyouForm::management_value_dialog(const QString&) {
    // The field is taken from the engine, not from the argument. Just field 6 of each slot has
    // this dialog: 16 / 10 + 1 gives slot 2.
    const int e = engine().cur_editno;
    if (e == 6 || e == 16 || e == 26) kanritiClick(e / 10 + 1);
    return std::nullopt;
}

// The index and document screens are modal: none is open while this screen takes clicks.
bool TsyasintyouForm::delivery_screen_exists() const { return false; }

// The notice shows for a moment and goes by itself; the slot is drawn again from its record.
void TsyasintyouForm::notify_syasin_miharitsuke(int s) {
    t4::notify_syasin_miharitsuke();
    showSlot(s);
}

void TsyasintyouForm::notify_sankouzu_miharitsuke(int s) {
    (void)s;
    t4::notify_sankouzu_miharitsuke();
}

// Remembers the text of the field being left in previousgoku; gokupanel_visible_false later files
// it among the recent phrases. A placeholder is no phrase, so it leaves the remembered text
// unchanged.
void TsyasintyouForm::Edit1Exit(int e) {
    FieldEngine& eng = engine();
    if (eng.hint) eng.hint->close_hint_window();
    const QLineEdit* f = fieldEdit(e);
    if (!f) return;
    const QString t = trim_spaces(f->text());
    if (!t.contains(QStringLiteral("未入力")) && !t.contains(QStringLiteral("未指定"))) previousgoku = t;
}

// ---- phrase panel ----

void TsyasintyouForm::buildGokuPanel() {
    // Creates the controls of the panel once, hidden. The lists, the rule group and the button row
    // get their final places in show_gokulist, because their heights depend on the field.
    gokuPanel = new QFrame(this);
    gokuPanel->setObjectName(QStringLiteral("gokuPanel"));
    gokuPanel->setFrameShape(QFrame::Box);
    gokuPanel->setAutoFillBackground(true);
    gokuPanel->setGeometry(87, 33, 215, 519);
    gokuPanel->hide();
    gokutopPanel = new QLabel(QStringLiteral(" 入力補助"), gokuPanel);
    gokutopPanel->setStyleSheet(QStringLiteral("background:#000080; color:white"));
    gokutopPanel->setGeometry(1, 1, 213, 22);
    GroupBox1 = new QGroupBox(QStringLiteral("登録されている語句"), gokuPanel);
    gokuListBox1 = new QListWidget(GroupBox1);
    GroupBox2 = new QGroupBox(QStringLiteral("最近入力した語句"), gokuPanel);
    gokuListBox2 = new QListWidget(GroupBox2);
    imanofilenameButton = new QPushButton(gokuPanel);
    btnPanel = new QWidget(gokuPanel);
    gokutourokuButton = new QPushButton(QStringLiteral("語句登録"), btnPanel);
    gokutourokuButton->setGeometry(2, 2, 64, 24);
    gokucloseButton = new QPushButton(QStringLiteral("閉じる"), btnPanel);
    gokucloseButton->setGeometry(68, 2, 48, 24);
    kiteiPanel = new QPushButton(QStringLiteral("規定表示"), btnPanel);
    kiteiPanel->setGeometry(118, 2, 56, 24);
    hojyohelpPanel = new QPushButton(QStringLiteral("ヘルプ"), btnPanel);
    hojyohelpPanel->setGeometry(176, 2, 36, 24);
    btnPanel->resize(215, 28);
    annaiPanel = new QLabel(QStringLiteral("最近入力した語句の中で登録\nしたい語句をクリックください"), gokuPanel);
    annaiPanel->setStyleSheet(QStringLiteral("background:#FFFF80; border:1px solid black"));
    annaiPanel->setGeometry(18, 59, 178, 40);
    annaiPanel->hide();
    GroupBox3 = new QGroupBox(QStringLiteral("入力規定"), gokuPanel);
    kiteiLabel = new QLabel(GroupBox3);
    kiteiLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    connect(gokucloseButton, &QPushButton::clicked, this, &TsyasintyouForm::gokucloseButtonClick);
    connect(gokutourokuButton, &QPushButton::clicked, this, &TsyasintyouForm::gokutourokuButtonClick);
    connect(kiteiPanel, &QPushButton::clicked, this, &TsyasintyouForm::kiteiPanelClick);
    connect(hojyohelpPanel, &QPushButton::clicked, this, [this] {
        if (host_.program) host_.program->openHelp(517);
    });
    connect(imanofilenameButton, &QPushButton::clicked, this, &TsyasintyouForm::imanofilenameButtonClick);
    connect(gokuListBox1, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* it) { gokuListBox1Click(gokuListBox1->row(it)); });
    connect(gokuListBox2, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* it) { gokuListBox2Click(gokuListBox2->row(it)); });
    // A phrase chosen with the keys in a list counts as clicked.
    connect(gokuListBox1, &QListWidget::currentRowChanged, this, [this](int row) {
        // show_gokulist also changes the row when it fills the list; without the focus test that
        // would count as a choice. The mouse test leaves clicks to itemClicked, so a phrase is not
        // taken twice.
        if (gokuListBox1->hasFocus() && QGuiApplication::mouseButtons() == Qt::NoButton) gokuListBox1Click(row);
    });
    connect(gokuListBox2, &QListWidget::currentRowChanged, this, [this](int row) {
        if (gokuListBox2->hasFocus() && QGuiApplication::mouseButtons() == Qt::NoButton) gokuListBox2Click(row);
    });
    // The panel serves the field it was opened for: the focus moved on to another control of the
    // screen (Tab to the date) takes it away, so that its header never names a field left behind.
    connect(qApp, &QApplication::focusChanged, gokuPanel, [this](QWidget*, QWidget* now) {
        // The panel stays when the focus leaves the application, goes outside this screen or moves
        // into the panel itself.
        if (!gokuPanel->isVisible() || !now || !isAncestorOf(now) || gokuPanel->isAncestorOf(now)) return;
        if (now == fieldEdit(gokupanel_ceditno)) return;
        gokupanel_visible_false(false);
    });
}

void TsyasintyouForm::show_gokulist(int e) {
    plat::guarded(10633, [&] {
        // A panel already open for this field is left as it is. Callers that need it rebuilt must
        // hide it first.
        if (gokuPanel->isVisible() && gokupanel_ceditno == e) return;
        gokupanel_ceditno = e;
        // Must run before previouseditno is set to e below: the remembered text belongs to the
        // field just left and is filed under that field's number.
        gokupanel_visible_false(false);
        // One helper at a time: the hint window goes when the phrase panel comes.
        if (engine().hint) engine().hint->close_hint_window();
        annaiPanel->hide();
        previouseditno = e;
        flaggokutourokuwaiting = false;
        const int k = e % 10;
        const QString header = goku_panel_header(k);
        // Without a header for this field the earlier text stays.
        if (!header.isEmpty()) gokutopPanel->setText(header);
        const QLineEdit* f = fieldEdit(e);
        const QString current = f ? f->text() : QString();

        const tautoinput* rule = field_rule(engine().guideline_family(), 4, e);
        const PhraseChoice reg = registered_phrases(rule ? rule->datalist : QStringList(), current);
        gokuListBox1->clear();
        gokuListBox1->addItems(reg.items);
        if (reg.selected >= 0) gokuListBox1->setCurrentRow(reg.selected);
        else gokuListBox1->setCurrentRow(-1);
        gokuListBox2->clear();
        // The recent phrases are kept per field kind, shared by the three slots: fields 2, 12 and
        // 22 use list 1. Other fields get an empty second list.
        if (k >= 1 && k <= 8) {
            const PhraseChoice rec = recent_phrases(currentsettings.inputedgokulist[k - 1], current);
            gokuListBox2->addItems(rec.items);
            gokuListBox2->setCurrentRow(rec.selected);
        }

        // A height of -1 tells the layout that the rule group is absent; fileH uses the same sign
        // for the file name button.
        int group3H = -1;
        if (currentsettings.kiteihyouji && rule) {
            const QFontMetrics fm(kiteiLabel->font());
            const int W = 215 - 4;  // the group spans the panel
            // The lines are broken by measured text width, so they depend on the label's font.
            const QStringList lines =
                kitei_lines(*rule, [&fm](const QString& t) { return fm.horizontalAdvance(t); }, W,
                            fm.horizontalAdvance(QStringLiteral("あ")));
            kiteiLabel->setText(kitei_label_text(lines));
            const QScreen* scr = screen();
            const double dpi = scr ? scr->logicalDotsPerInchY() : 96.0;
            group3H = kitei_group_height(int(lines.size()), kiteiLabel->font().pointSizeF(), dpi);
            GroupBox3->show();
        } else {
            GroupBox3->hide();
        }
        const QString fileCaption = imanofilename_caption(k);
        imanofilenameButton->setVisible(!fileCaption.isEmpty());
        imanofilenameButton->setText(fileCaption);
        const int fileH = fileCaption.isEmpty() ? -1 : 26;
        const QScreen* scr = screen();
        const double dpi = scr ? scr->logicalDotsPerInchY() : 96.0;
        // Turns the font size from points into pixels: 9 points at 96 dpi are 9 / 72 * 96 = 12
        // pixels.
        const double h1 = gokuListBox1->font().pointSizeF() / 72.0 * dpi;
        const GokuPanelLayout l = goku_panel_layout(gokuListBox1->count(), gokuListBox2->count(), h1,
                                                    gokutopPanel->height() + 2, btnPanel->height(), group3H, fileH,
                                                    goku_panel_room(27, height()));
        const int w = 215;
        GroupBox1->setGeometry(2, gokutopPanel->height() + 2, w - 4, l.box1);
        // The list fills the group below its title; a group under 20 pixels high gives height 0
        // instead of a negative one.
        gokuListBox1->setGeometry(4, 18, w - 12, std::max(0, l.box1 - 20));
        GroupBox2->setGeometry(2, l.box2Top, w - 4, l.box2);
        gokuListBox2->setGeometry(4, 18, w - 12, std::max(0, l.box2 - 20));
        if (fileH >= 0) imanofilenameButton->setGeometry(6, l.fileButtonTop, w - 12, fileH);
        btnPanel->move(0, l.btnPanelTop);
        if (group3H >= 0) {
            GroupBox3->setGeometry(2, l.group3Top, w - 4, group3H);
            kiteiLabel->setGeometry(4, 16, w - 12, std::max(0, group3H - 18));
        }
        const int top = goku_panel_top(slot[1].blockPanel->y(), slot[1].blockPanel->height(), e, l.height, 27, height());
        // The panel is cut off at the window's lower edge: with top 300 and a window height of
        // 600, at most 300 pixels remain.
        gokuPanel->setGeometry(2, top, w, std::min(l.height, height() - top));
        gokuPanel->raise();
        gokuPanel->show();

        if (host_.program) host_.program->closeGuide(37);
        // hasPhoto takes record numbers, so this looks at the first three records of the album,
        // not at the slots of the shown page.
        if (e == 2 && hasPhoto(1) && !hasPhoto(2) && !hasPhoto(3) && host_.program) {
            const QString blink = host_.readSetting ? host_.readSetting(QStringLiteral("環境"), QStringLiteral("titleedit点滅"))
                                                    : QString();
            // Without a setting, or without a function to read it, guide 19 is used; a value other
            // than 要 gives guide 20.
            host_.program->showGuideOnce(blink.isEmpty() || blink == QStringLiteral("要") ? 19 : 20);
            // The guide stands beside the title: the panel starts near the top.
            if (host_.program->guideShowing()) gokuPanel->move(gokuPanel->x(), 30);
        }
    });
}

// Hides the panel and files the remembered phrase of the field just left under its kind. With
// force the phrase is filed even if the engine is still in that field; without it the input there
// counts as unfinished and just the hiding takes place.
void TsyasintyouForm::gokupanel_visible_false(bool force) {
    gokuPanel->hide();
    if (!force && engine().cur_editno == previouseditno) return;
    // A name put in by the file name button is not recorded as a phrase. The flag covers one call
    // and is used up here.
    if (flagimanofilename) {
        flagimanofilename = false;
        return;
    }
    const int k = previouseditno % 10;
    // k - 1 is the index into the recent lists below, so a k of 0 must not get past this line.
    if (!records_recent_phrases(k)) return;
    const QString t = trim_spaces(previousgoku);
    // Cleared once taken, so the same text is not filed again at the next call.
    previousgoku.clear();
    const tautoinput* rule = field_rule(engine().guideline_family(), 4, previouseditno);
    record_recent_phrase(k, t, rule ? rule->datalist : QStringList(), currentsettings.inputedgokulist[k - 1]);
}

void TsyasintyouForm::gokucloseButtonClick() {
    // Hides the panel directly instead of through gokupanel_visible_false, so closing it files no
    // phrase.
    gokuPanel->hide();
    if (host_.program) host_.program->closeGuide(35);
}

namespace {
// Puts a phrase into a field as typed text: the ledger is marked modified.
void putPhrase(QLineEdit* f, const QString& text) {
    // Sets the text and nothing more: the callers call modified() themselves. A null field is
    // ignored.
    if (f) f->setText(text);
}
}  // namespace

void TsyasintyouForm::gokuListBox1Click(int index) {
    // Clearing the list or taking away its selection can report row -1, which is not a choice.
    if (index < 0 || index >= gokuListBox1->count()) return;
    QLineEdit* f = fieldEdit(gokupanel_ceditno);
    const QString text = gokuListBox1->item(index)->text();
    // Compared before the text is set; afterwards both would be equal and the change would go
    // unmarked.
    const bool changed = f && f->text() != text;
    putPhrase(f, text);
    gokuPanel->hide();
    if (changed && !flagupdatedisplaying) modified();
}

void TsyasintyouForm::gokutourokuButtonClick() {
    // Until this is reset, a click in the recent list registers the phrase instead of putting it
    // into the field.
    flaggokutourokuwaiting = true;
    annaiPanel->move(18, 50);
    annaiPanel->raise();
    annaiPanel->show();
}

void TsyasintyouForm::gokuListBox2Click(int index) {
    // The list serves two purposes. Normally a click puts the phrase into the field and closes the
    // panel; after the register button it adds the phrase to the registered ones and takes it off
    // the recent list.
    plat::guarded(10634, [&] {
        if (index < 0 || index >= gokuListBox2->count()) return;
        const QString x = gokuListBox2->item(index)->text();
        const int e = gokupanel_ceditno;
        const int k = e % 10;
        if (!flaggokutourokuwaiting) {
            QLineEdit* f = fieldEdit(e);
            const bool changed = f && f->text() != x;
            putPhrase(f, x);
            gokuPanel->hide();
            if (changed && !flagupdatedisplaying) modified();
            return;
        }
        annaiPanel->hide();
        flaggokutourokuwaiting = false;
        QString error;
        QString setname = currentsettings.kousyu2;
        // The work type chosen in the settings goes first; the engine's own one fills in when that
        // is empty.
        if (setname.isEmpty()) setname = engine().photo_phrase_worktype;
        if (!register_photo_phrase(engine().guideline_family(), k, x, setname, &error)) box(error);
        if (k >= 1 && k <= 8) {
            QStringList& recent = currentsettings.inputedgokulist[k - 1];
            const qsizetype i = recent.indexOf(x);
            if (i < 0) inform(QStringLiteral("error#4444"));
            else recent.removeAt(i);
        }
        // Hidden first, because show_gokulist returns at once while the panel is visible for the
        // same field. The rebuilt lists then show the new state.
        gokuPanel->hide();
        show_gokulist(e);
    });
}

void TsyasintyouForm::imanofilenameButtonClick() {
    // Makes gokupanel_visible_false skip recording once, since a file name is not a phrase.
    flagimanofilename = true;
    const int e = gokupanel_ceditno;
    const int k = e % 10;
    // Field 17 gives k = 7 and slot 2. This short form holds for fields 1 to 9 of a slot; the
    // button serves 1 and 7.
    const int s = e / 10 + 1;
    const tsdata* r = host_.work->st().photos.sdata(recordOf(s));
    QLineEdit* f = fieldEdit(e);
    if (k == 1) {
        if (!hasPhoto(recordOf(s))) {
            inform(QStringLiteral("写真が貼り付けてありませんのでこの操作は無効です。"));
            return;
        }
        putPhrase(f, baseName(r->filename));
    } else if (k == 7) {
        // The drawing is the one on the tab shown. A missing record gives an empty name, which is
        // treated like a missing drawing.
        const QString d = r ? r->sankouzufilenamelist.value(slot[s].currentTab) : QString();
        if (host_.svc->blank(d)) {
            inform(QStringLiteral("参考図が貼り付けてありませんのでこの操作は無効です。"));
            return;
        }
        putPhrase(f, baseName(d));
    } else {
        return;
    }
    if (!flagupdatedisplaying) modified();
}

void TsyasintyouForm::kiteiPanelClick() {
    // The caption names the present state, so a click while it reads 規定表示 turns the rule display
    // off.
    const bool on = kiteiPanel->text() != QStringLiteral("規定表示");
    currentsettings.kiteihyouji = on;
    if (host_.writeSetting)
        host_.writeSetting(QStringLiteral("環境"), QStringLiteral("写真帳規定表示1"),
                           on ? QStringLiteral("要") : QStringLiteral("否"));
    kiteiPanel->setText(on ? QStringLiteral("規定表示") : QStringLiteral("規定非表示"));
    const int e = gokupanel_ceditno;
    // Hiding comes first, or show_gokulist would return without laying out the panel again.
    gokuPanel->hide();
    show_gokulist(e);
}

// ---- ditto ----

void TsyasintyouForm::response_to_Edit_doubleclick(int e) {
    // Copies from the photo before in three ways. The classification fields copy between records
    // and refile the photo in the tree, the other fields up to 6 copy a text, and fields 7 and 8
    // copy from the previous drawing tab of the same photo.
    plat::guarded(10635, [&] {
        if (e < 1 || e > 30) return;
        const int s = (e - 1) / 10 + 1;
        const int k = (e - 1) % 10 + 1;
        LedgerState& st = host_.work->st();
        const int n = recordOf(s);
        const int P = st.photos.currentsyasinpage;
        const QString firstPhoto = QStringLiteral("１頁目の最初の写真の所ではその前の写真がありませんので、この操作は無効です。");
        if (k == 10) return;
        if (!hasPhoto(n)) {
            notify_syasin_miharitsuke(s);
            return;
        }
        tsdata* r = st.photos.sdata(n);
        const bool sinhousiki = st.tree.flagsinhousiki;
        // Field 5 copies the node in either mode, field 4 just with flagsinhousiki. In that mode
        // daibunrui and kubun are copied along with the node, so the three stay together.
        if (k == 9 || k == 5 || (k == 4 && sinhousiki)) {
            if (s == 1 && P == 1) {
                inform(firstPhoto);
                return;
            }
            // For slot 1 this is the last slot of the page before: page 2, slot 1 is record 4 and
            // takes from record 3.
            const tsdata* prev = st.photos.sdata(n - 1);
            // The photo leaves its old node's list while kousyuno still names that node; after the
            // assignment below the old list could no longer be found.
            if (r->kousyuno >= 0) {
                TreeNode* old = st.tree.nodeAt(r->kousyuno);
                const qsizetype i = old && old->data ? old->data->alist.indexOf(r->filename) : -1;
                if (i < 0) box(QStringLiteral("error #3381-2"));
                else old->data->alist.removeAt(i);
            }
            r->kousyuno = prev->kousyuno;
            slot[s].kousyuEdit->setText(r->kousyuno >= 0 && r->kousyuno < st.tree.count()
                                            ? st.tree.getkousyu_sub(r->kousyuno, *host_.svc).kousyu
                                            : placeholder::kousyu);
            if (sinhousiki) {
                // Screen and record are both set, so the tree and the other windows refreshed
                // below already find the new values.
                slot[s].edit[4]->setText(prev->daibunrui);
                slot[s].edit[5]->setText(prev->kubun);
                r->daibunrui = prev->daibunrui;
                r->kubun = prev->kubun;
            }
            if (r->kousyuno > 0) {
                // The node list follows the order of the records, so the place is the number of
                // earlier records under the same node. With records 1 and 4 filed there, record 6
                // goes in at index 2. The cap keeps the index within a shorter list.
                int c = 0;
                for (int i = 1; i < n; ++i)
                    if (st.photos.sdata(i)->kousyuno == r->kousyuno) ++c;
                if (TreeNode* node = st.tree.nodeAt(r->kousyuno); node && node->data)
                    node->data->alist.insert(std::min<qsizetype>(c, node->data->alist.size()), r->filename);
            }
            st.tree.treeUpdatedisplay(*host_.svc);
            host_.svc->trace(QStringLiteral("thumbform.thumbupdatedisplay#8"));
            tellOthers();
            modified();
            return;
        }
        if (k <= 6) {
            QLineEdit* f = slot[s].edit[k];
            if (s > 1) {
                // The slot above is on screen, so its text is taken as it stands, including typing
                // not yet saved. For slot 1 the source is on the page before and comes from the
                // record.
                f->setText(slot[s - 1].edit[k]->text());
            } else if (P == 1) {
                inform(firstPhoto);
                return;
            } else {
                const tsdata* prev = st.photos.sdata(n - 1);
                // Indexed by the field number k. Entries 0 and 5 are fillers: there is no field 0,
                // and field 5 was handled above.
                const QString values[] = {QString(), prev->nihongofilename, prev->title, prev->satueikasyo,
                                          prev->daibunrui, QString(), prev->kanriti};
                f->setText(values[k]);
            }
            modified();
            return;
        }
        // Reference drawing fields 7 and 8.
        const int t = slot[s].currentTab;
        // Tabs count from 0, so the first drawing has no earlier one to copy from.
        if (t == 0) {
            inform(QStringLiteral("このでダブルクリックした場合に前の参考図のデータをコピーしします。\r参考図1には前の参考図はありませんので、この操作は無効です。"));
            return;
        }
        if (host_.svc->blank(r->sankouzufilenamelist.value(t))) {
            inform(QStringLiteral("まだ図面が貼り付けてありませんので、この操作は無効です。"));
            return;
        }
        // An empty source shows the placeholder in the field instead of a bare blank.
        if (k == 7)
            slot[s].edit[7]->setText(shownOr(r->sankouzunihongofilenamelist.value(t - 1), placeholder::sankouzuNihongo));
        else
            slot[s].edit[8]->setText(shownOr(r->sankouzutitlelist.value(t - 1), placeholder::sankouzuTitle));
        modified();
    });
}

// Takes over title, place, classification and node from the photo before in one step, and moves
// the photo to that node in the tree. The file name and the management value are not copied.
void TsyasintyouForm::doujyouButton1Click(int s) {
    gokupanel_visible_false(true);
    LedgerState& st = host_.work->st();
    const int n = recordOf(s);
    if (!hasPhoto(n)) {
        notify_syasin_miharitsuke(s);
        return;
    }
    // Saved before the records are read: the previous photo may be in the slot above, with text
    // typed but not yet in its record.
    save_currentpage(0);
    if (n - 1 < 1) {
        inform(QStringLiteral("同上の対象となるデータがありません。"));
        return;
    }
    tsdata* r = st.photos.sdata(n);
    const tsdata* prev = st.photos.sdata(n - 1);
    Slot& sl = slot[s];
    // Title and node go into the record here; place and the two classes are put just into the
    // fields.
    r->title = prev->title;
    sl.edit[2]->setText(shownOr(prev->title, placeholder::title));
    sl.edit[3]->setText(shownOr(prev->satueikasyo, placeholder::satueikasyo));
    sl.edit[4]->setText(prev->daibunrui);
    sl.edit[5]->setText(prev->kubun);
    // The old entry is removed before kousyuno changes. Here node 0 is not searched, while the
    // insertion below accepts it.
    if (r->kousyuno >= 1) {
        TreeNode* old = st.tree.nodeAt(r->kousyuno);
        const qsizetype i = old && old->data ? old->data->alist.indexOf(r->filename) : -1;
        if (i < 0) box(QStringLiteral("error #9435"));
        else old->data->alist.removeAt(i);
    }
    r->kousyuno = prev->kousyuno;
    if (r->kousyuno >= 0) {
        TreeNode* node = st.tree.nodeAt(r->kousyuno);
        st.tree.selected = node;
        // Counts the earlier records of the node to find the photo's place: if records 2 and 3 are
        // filed there, record 5 goes in at index 2.
        int c = 0;
        for (int i = 1; i < n; ++i)
            if (st.photos.sdata(i)->kousyuno == r->kousyuno) ++c;
        if (node && node->data) node->data->alist.insert(std::min<qsizetype>(c, node->data->alist.size()), r->filename);
    }
    sl.kousyuEdit->setText(r->kousyuno >= 0 && r->kousyuno < st.tree.count()
                               ? st.tree.getkousyu_sub(r->kousyuno, *host_.svc).kousyu
                               : placeholder::kousyu);
    st.tree.treeUpdatedisplay(*host_.svc);
    tellOthers();
    if (!flagupdatedisplaying) modified();
}

void TsyasintyouForm::fillMemo(int s, const QStringList& lines) {
    // A split of an empty text gives one empty line, so that case counts as no memo too.
    const bool none = lines.isEmpty() || (lines.size() == 1 && lines[0].isEmpty());
    // Each line of the hint ends in a carriage return, the last one as well: A and B give A,
    // return, B, return.
    showMemo(s, none ? QStringList() : lines, none ? QString() : lines.join(QLatin1Char('\r')) + QLatin1Char('\r'));
}

void TsyasintyouForm::showMemo(int s, const QStringList& lines, const QString& hint) {
    Slot& sl = slot[s];
    sl.othersmemo->setPlainText(lines.isEmpty() ? placeholder::othersmemo : lines.join(QLatin1Char('\n')));
    sl.memoHint = hint;
    QString tip = hint;
    // replace changes its string in place, so it works on the copy; memoHint keeps the carriage
    // returns.
    sl.othersmemo->setToolTip(tip.replace(QLatin1Char('\r'), QLatin1Char('\n')).trimmed());
    // Both bars over more than three lines, else the horizontal one alone (the lines never wrap).
    sl.othersmemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    sl.othersmemo->setVerticalScrollBarPolicy(lines.size() > 3 ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

void TsyasintyouForm::othersMemoMouseDown_entity(int s, bool doubleClick) {
    const int n = recordOf(s);
    if (!hasPhoto(n)) {
        notify_syasin_miharitsuke(s);
        return;
    }
    // A single click opens the memo; a double click copies the memo of the photo before.
    if (!doubleClick) {
        othersMemoClick(s);
        host_.svc->trace(QStringLiteral("shyasintyou_preparation_onshowwwwww#3"));
        // Takes the engine back if this screen no longer holds it after the memo click; otherwise
        // the call changes nothing.
        shyasintyou_preparation_onshow();
        return;
    }
    if (s == 1 && host_.work->st().photos.currentsyasinpage == 1) {
        inform(QStringLiteral("１頁目の最初の写真の所ではその前の写真がありませんので、この操作は無効です。"));
        return;
    }
    // Slot 1 reads the last record of the page before; the other slots take the text shown above
    // them, saved or not.
    const QStringList lines = s == 1 ? host_.work->st().photos.sdata(n - 1)->othersmemolist
                                     : slot[s - 1].othersmemo->toPlainText().split(QLatin1Char('\n'));
    fillMemo(s, lines);
    modified();
}

void TsyasintyouForm::XMLCheckBox1MouseDown(int s) {
    if (!hasPhoto(recordOf(s))) {
        notify_syasin_miharitsuke(s);
        return;
    }
    // The handler flips the box itself, after the photo test, so a slot without a photo keeps its
    // state.
    slot[s].XMLCheckBox->toggle();
    if (!flagupdatedisplaying) modified();
    // The photo's thumbnail in the pane takes the box's new state.
    const int j = thumbOf(recordOf(s));
    // A negative index is reported as an error, 0 is passed over silently, and a positive one has
    // its mark updated if the pane exists.
    if (j < 0) box(QStringLiteral("error #7163"));
    else if (j > 0 && thumbPane()) thumbPane()->showXmlMark(j, slot[s].XMLCheckBox->isChecked());
}

}  // namespace t4
