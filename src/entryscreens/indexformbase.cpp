/*
 * Builds and runs an index entry screen whose fields, pages and captions come from a spec class
 * and from lists given by the derived form. Data moves in a fixed cycle: pull() copies the widgets
 * into model_, an operation changes the model, and push() writes the model back. The tab and group
 * handlers keep that order, because push() without a prior pull() replaces what was just typed.
 * build() must run before the form is shown, since showEvent uses the widgets and engine_.
 * showEvent then opens the model and sets shown_, which holds back reloads and engine updates
 * until then.
 */
#include "entryscreens/indexformbase.h"

#include "platformui/screenfit.h"
#include "common/settings.h"

#include "entryscreens/indexdatasource.h"
#include "commonui/makatibutton.h"
#include "entryscreens/codeexplanation.h"
#include "entryscreens/entryhost.h"
#include "inputassist/autoinput.h"
#include "inputassistui/qtengine.h"
#include "inputassist/validation.h"
#include "platform/errorchain.h"
#include "platformui/screenfit.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace t4 {

namespace {

// The words by which guides speak of the fields filled from code lists.
const QString kCodeWords = QStringLiteral("コード");
// The marks beside what the import fills: spoken of as the import and as the items to check.
const QString kMarkWords = kCodeWords + QStringLiteral("|CORINS|入力漏れ");

// These three tables and the arrays in tindexnumbers are indexed by the value of tentrygroup, so
// their order must stay that of the enumeration. A new group needs an entry in each of them.
const char* const kTabBase[kEntryGroupCount] = {"工種・工法型式", "住所情報", "水系・路線情報", "測点情報",
                                                "距離標情報"};
const char* const kTabName[kEntryGroupCount] = {"kousyuTabControl", "jyuusyoTabControl", "suikeirosenTabControl",
                                                "sokutenTabControl", "kyorihyouTabControl"};
const char* const kButtonPrefix[kEntryGroupCount] = {"kousyu", "jyuusyo", "suikeirosen", "sokuten", "kyorihyou"};

QDateEdit* make_date_edit(QWidget* parent, const QString& name) {
    auto* d = new QDateEdit(parent);
    d->setObjectName(name);
    d->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
    d->setCalendarPopup(true);
    return d;
}

// Handler numbers of the routines of each screen ("Error #" chain).
struct tindexnumbers {
    // Filled by position in numbers_of, so reordering or inserting members shifts the numbers
    // without an error from the compiler. In the indexc_spec set, for example, 11545 falls to
    // formShow, the first member, and 11555 to formClose, the eighth.
    int formShow, editsKaitou, errorDisplay, initialise, ok, saveData, sample, formClose;
    int add[kEntryGroupCount], insert[kEntryGroupCount], remove[kEntryGroupCount], tabChange[kEntryGroupCount];
    int formCreate, formDestroy, showTimer;
    EngineScreen::HandlerNumbers fields;  // enter, mouse press, key, exit
    int tabChanging[kEntryGroupCount];    // the check on leaving an entry, before the change
};

// Declared without a body, so a further spec class does not build until it has its own set of
// numbers.
template <class S>
constexpr tindexnumbers numbers_of();

template <>
constexpr tindexnumbers numbers_of<indexc_spec>() {
    // groups: kousyu, jyuusyo, route, point, marker
    return {11545, 11546, 11553, 11552, 11547, 11548, 11549, 11555,
            {11559, 11564, 11579, 11569, 11574},
            {11562, 11565, 11580, 11570, 11575},
            {11563, 11566, 11581, 11571, 11576},
            {11561, 11568, 11583, 11573, 11578},
            11558, 11584, 11554,
            {11543, 11544, 11550, 11586},
            {11560, 11567, 11582, 11572, 11577}};
}

// The leading 0 in each group array fills the kousyu place. The pages of the design screen contain
// no tabs of that group, so no button or tab there asks for it.
template <>
constexpr tindexnumbers numbers_of<indexd_spec>() {
    // groups: (no work-type group), address, route, point, marker
    return {11591, 11592, 11595, 11596, 11600, 11601, 11602, 11604,
            {0, 11608, 11611, 11614, 11616},
            {0, 11609, 11612, 11593, 11617},
            {0, 11610, 11613, 11615, 11618},
            {0, 11620, 11622, 11624, 11626},
            11607, 11627, 11603,
            {11597, 11598, 11599, 11628},
            {0, 11619, 11621, 11623, 11625}};
}

}  // namespace

// Links the form and the work in both directions. telling_ is true while the form reports its own
// edit, so a deliveryChanged sent during that call does not make the form reload itself. The
// rollback object restores the flag even if deliveryEdited() throws.
TindexformSignals::TindexformSignals(Work& work, QWidget* parent) : QDialog(parent), work_(work) {
    connect(this, &TindexformSignals::modified, &work, [this] {
        const QScopedValueRollback<bool> own(telling_, true);
        work_.deliveryEdited();
    });
    connect(&work, &Work::deliveryChanged, this, [this] {
        if (!telling_) followWork();
    });
}

// Prepares the timer and the callbacks of the model but creates no widgets; the derived
// constructor has to call build() for that. The callbacks capture this and are held by a member,
// so they do not outlive the form.
template <class S>
TindexformBase<S>::TindexformBase(const EntryHost& host, Work& work, QWidget* parent)
    : TindexformSignals(work, parent), host_(host), model_(work.records()) {
    showTimer.setSingleShot(true);
    showTimer.setInterval(300);
    QObject::connect(&showTimer, &QTimer::timeout, this, [this] {
        // Qt does not support exceptions that leave a slot, so whatever passes through guarded is
        // reported here and goes no further.
        try {
            plat::guarded(numbers_of<S>().showTimer, [this] { showTimerTimer(); });
        } catch (const std::exception& e) {
            plat::reportTopLevel(e);
        }
    });
    model_.check_range = [this](int first, int last) { return check_edit_range(*host_.engine, S::screen, first, last, true); };
    model_.modified = [this] { emit modified(); };
}

// An exception leaving a destructor would end the program, hence the catch. engine_ is null when
// build() did not get as far as creating it. A form closed through done() has ended its engine
// already, so end() has to bear a second call.
template <class S>
TindexformBase<S>::~TindexformBase() {
    try {
        plat::guarded(numbers_of<S>().formDestroy, [this] {
            if (engine_) engine_->end();
        });
    } catch (const std::exception& e) {
        plat::reportTopLevel(e);
    }
}

// Wraps the construction so that errors in it carry the formCreate number; the work is in
// buildForm.
template <class S>
void TindexformBase<S>::build(const std::array<QString, 3>& pagenames, const std::array<QList<tpageitem>, 3>& pages,
                              const std::array<QString, S::editcount + 1>& captions, const QStringList& importcaption,
                              const QString& importnote, int importnotemark) {
    plat::guarded(numbers_of<S>().formCreate,
                  [&] { buildForm(pagenames, pages, captions, importcaption, importnote, importnotemark); });
}

template <class S>
void TindexformBase<S>::buildForm(const std::array<QString, 3>& pagenames, const std::array<QList<tpageitem>, 3>& pages,
                                  const std::array<QString, S::editcount + 1>& captions, const QStringList& importcaption,
                                  const QString& importnote, int importnotemark) {
    auto* outer = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    outer->addWidget(PageControl1, 1);

    // Fields are numbered from 1 and slot 0 is unused. They start as children of the dialog and
    // move to a page when its grid takes them, so a field named on no page would remain in the
    // corner of the dialog.
    for (int n = 1; n <= S::editcount; ++n) {
        edits[n] = new QLineEdit(this);
        edits[n]->setObjectName(QStringLiteral("Edit%1").arg(n));
        labels[n] = new QLabel(captions[n], this);
        labels[n]->setObjectName(QStringLiteral("Label%1").arg(n));
    }
    fromDateTimePicker = make_date_edit(this, QStringLiteral("fromDateTimePicker"));
    toDateTimePicker = make_date_edit(this, QStringLiteral("toDateTimePicker"));
    for (int k = 0; k < 2; ++k) {
        dateproblemlabels[k] = new QLabel(this);
        dateproblemlabels[k]->setObjectName(k == 0 ? QStringLiteral("fromDateProblem") : QStringLiteral("toDateProblem"));
        dateproblemlabels[k]->setStyleSheet(QStringLiteral("QLabel { color: red; }"));
        dateproblemlabels[k]->setWordWrap(true);
        dateproblemlabels[k]->hide();
    }

    // S::memo also serves as the switch between the two screens here: it selects the mark letter,
    // the object names, the captions of the dates and the name of the import button.
    const QString markName = S::memo ? QStringLiteral("TLabel%1") : QStringLiteral("cLabel%1");
    auto markLabel = [&](QWidget* owner, int number) {
        auto* l = new QLabel(S::memo ? QStringLiteral("T") : QStringLiteral("C"), owner);
        l->setObjectName(markName.arg(number));
        l->setStyleSheet(QStringLiteral("QLabel { background-color: lime; padding: 0 2px; }"));
        l->setAlignment(Qt::AlignCenter);
        l->setFixedWidth(l->fontMetrics().horizontalAdvance(l->text()) + 10);
        // Collected so that a form can hide the marks as a group, as the design screen does for
        // work type 8.
        importmarks << l;
        // What the import fills comes from code lists: a guide speaking of them keeps off it.
        l->setProperty(plat::kNamedBy, kMarkWords);
        return l;
    };

    for (int p = 0; p < 3; ++p) {
        auto* page = new QWidget;
        page->setObjectName(QStringLiteral("TabSheet%1").arg(p + 1));
        auto* grid = new QGridLayout(page);
        grid->setColumnStretch(2, 1);
        // Next free grid row. Each item advances it by the rows it used, two for Dates. Column 0
        // holds the caption, column 1 the mark and column 2 the input, while headings, notes and
        // tab lines span all three.
        int row = 0;
        for (const tpageitem& it : pages[p]) {
            switch (it.kind) {
            case tpageitem::Field: {
                const int n = it.value;
                grid->addWidget(labels[n], row, 0);
                if (it.mark > 0) {
                    grid->addWidget(markLabel(page, it.mark), row, 1);
                    edits[n]->setProperty(plat::kNamedBy, kCodeWords);
                }
                grid->addWidget(edits[n], row, 2);
                ++row;
                break;
            }
            case tpageitem::Heading: {
                auto* h = new QLabel(QStringLiteral("<b>%1</b>").arg(it.text), page);
                grid->addWidget(h, row++, 0, 1, 3);
                break;
            }
            case tpageitem::Note: {
                auto* h = new QLabel(it.text, page);
                h->setWordWrap(true);
                if (it.mark > 0) {
                    h->setObjectName(markName.arg(it.mark));
                    importmarks << h;
                }
                grid->addWidget(h, row++, 0, 1, 3);
                break;
            }
            case tpageitem::Tabs: {
                const int g = it.value;
                auto* bar = new QTabBar(page);
                bar->setObjectName(QString::fromLatin1(kTabName[g]));
                bar->setExpanding(false);
                bar->setUsesScrollButtons(true);
                // A group without a Tabs item on its pages gets no bar, which is why rebuildTabs
                // tests the pointer.
                tabcontrols[g] = bar;
                auto* line = new QHBoxLayout;
                if (it.mark > 0) line->addWidget(markLabel(page, it.mark));
                line->addWidget(bar, 1);
                const char* const bnames[3] = {"addButton", "insertButton", "deleteButton"};
                const QString bcaptions[3] = {QStringLiteral("追加"), QStringLiteral("挿入"), QStringLiteral("削除")};
                for (int b = 0; b < 3; ++b) {
                    auto* btn = new QPushButton(bcaptions[b], page);
                    btn->setObjectName(QString::fromLatin1(kButtonPrefix[g]) + QString::fromLatin1(bnames[b]));
                    // Buttons in a QDialog are auto-default, so without this the Enter key in an
                    // edit field could press one of them.
                    btn->setAutoDefault(false);
                    groupbuttons[g][b] = btn;
                    line->addWidget(btn);
                }
                grid->addLayout(line, row++, 0, 1, 3);
                const auto group = tentrygroup(g);
                // The bar is still empty at this point. rebuildTabs fills it with signals blocked,
                // so creating the tabs does not look like a change by the user.
                QObject::connect(bar, &QTabBar::currentChanged, this, [this, group](int i) { tabChanged(group, i); });
                QObject::connect(groupbuttons[g][0], &QPushButton::clicked, this, [this, group] { groupAdd(group); });
                QObject::connect(groupbuttons[g][1], &QPushButton::clicked, this, [this, group] { groupInsert(group); });
                QObject::connect(groupbuttons[g][2], &QPushButton::clicked, this, [this, group] { groupDelete(group); });
                break;
            }
            case tpageitem::Dates: {
                const QString names[2] = {S::memo ? QStringLiteral("履行期間-着手") : QStringLiteral("工期開始日"),
                                          S::memo ? QStringLiteral("履行期間-完了") : QStringLiteral("工期終了日")};
                QDateEdit* pickers[2] = {fromDateTimePicker, toDateTimePicker};
                for (int k = 0; k < 2; ++k) {
                    grid->addWidget(new QLabel(names[k], page), row, 0);
                    // A Dates item carries two mark numbers. The item with 7 and 8, for example,
                    // puts mark 7 beside the start date and mark 8 beside the end date; 0 leaves
                    // the mark out.
                    const int number = k == 0 ? it.mark : it.mark2;
                    if (number > 0) {
                        grid->addWidget(markLabel(page, number), row, 1);
                        pickers[k]->setProperty(plat::kNamedBy, kCodeWords);
                    }
                    auto* line = new QHBoxLayout;
                    line->addWidget(pickers[k]);
                    line->addWidget(dateproblemlabels[k], 1);
                    grid->addLayout(line, row++, 2);
                }
                break;
            }
            case tpageitem::Memo: {
                // Created only when a page lists a Memo item, so pull() and push() test the
                // pointer first.
                Memo1 = new QPlainTextEdit(page);
                Memo1->setObjectName(QStringLiteral("Memo1"));
                Memo1->setFixedHeight(90);
                grid->addWidget(new QLabel(QStringLiteral("業務概要\n(300文字\n以内)"), page), row, 0);
                if (it.mark > 0) grid->addWidget(markLabel(page, it.mark), row, 1);
                grid->addWidget(Memo1, row++, 2);
                break;
            }
            }
        }
        // The empty row after the last item takes the spare height, which keeps the items together
        // at the top.
        grid->setRowStretch(row, 1);
        // A page taller than a small screen scrolls instead of pushing the screen past its edge.
        auto* scroll = new QScrollArea;
        scroll->setObjectName(QStringLiteral("TabScroll%1").arg(p + 1));
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setWidget(page);
        PageControl1->addTab(scroll, pagenames[p]);
    }

    // Import button with its explanation, the command panels.
    auto* bottom = new QHBoxLayout;
    importButton = new TMakatiButton(this);
    importButton->setObjectName(S::memo ? QStringLiteral("tecrisButton") : QStringLiteral("corinsButton"));
    importButton->setCaptionLines(importcaption);
    importButton->setMinimumSize(170, 44);
    bottom->addWidget(importButton);
    auto* note = new QLabel(importnote, this);
    note->setObjectName(markName.arg(importnotemark));
    note->setWordWrap(true);
    importmarks << note;
    bottom->addWidget(note, 1);
    MakatiButton1 = new TMakatiButton(this);
    MakatiButton1->setObjectName(QStringLiteral("MakatiButton1"));
    MakatiButton1->setCaptionLines({QStringLiteral("境界座標入力支援サービス"), QStringLiteral("を利用して座標を求める")});
    MakatiButton1->setMinimumSize(190, 44);
    bottom->addWidget(MakatiButton1);
    outer->addLayout(bottom);

    auto* panels = new QHBoxLayout;
    auto panel = [&](const QString& name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        b->setMinimumHeight(34);
        panels->addWidget(b);
        return b;
    };
    initaializePanel = panel(QStringLiteral("initaializePanel"), QStringLiteral("入力値初期化"));
    showerrorPanel = panel(QStringLiteral("showerrorPanel"), QStringLiteral("入力ｴﾗｰ内容表示"));
    sampledatainputPanel = panel(QStringLiteral("sampledatainputPanel"), QStringLiteral("ｻﾝﾌﾟﾙﾃﾞｰﾀ入力"));
    modoruPanel = panel(QStringLiteral("modoruPanel"), QStringLiteral("入力データ復元"));
    helpPanel = panel(QStringLiteral("helpPanel"), QStringLiteral("ヘルプ"));
    okPanel = panel(QStringLiteral("okPanel"), QStringLiteral("入力完了"));
    outer->addLayout(panels);
    // There is nothing to restore until sample data have been put in.
    setModoruEnabled(false);

    // Lies outside the visible area, from x -200 to -190. showEvent gives it the focus so that no
    // entry field starts out focused.
    dummyEdit = new QLineEdit(this);
    dummyEdit->setObjectName(QStringLiteral("dummyEdit"));
    dummyEdit->setGeometry(-200, 0, 10, 10);

    // Turns a member function into a slot that lets no exception out into Qt. modoruPanelClick has
    // no guarded call of its own and depends on this catch alone.
    auto guardedSlot = [this](auto f) {
        return [this, f] {
            try {
                (this->*f)();
            } catch (const std::exception& e) {
                plat::reportTopLevel(e);
            }
        };
    };
    QObject::connect(initaializePanel, &QPushButton::clicked, this, guardedSlot(&TindexformBase::initaializePanelClick));
    QObject::connect(showerrorPanel, &QPushButton::clicked, this, guardedSlot(&TindexformBase::showerrorPanelClick));
    QObject::connect(okPanel, &QPushButton::clicked, this, guardedSlot(&TindexformBase::okPanelClick));
    QObject::connect(sampledatainputPanel, &QPushButton::clicked, this,
                     guardedSlot(&TindexformBase::sampledatainputPanelClick));
    QObject::connect(modoruPanel, &QPushButton::clicked, this, guardedSlot(&TindexformBase::modoruPanelClick));
    QObject::connect(helpPanel, &QPushButton::clicked, this, [this] {
        host_.help(helpTopic());
    });
    QObject::connect(importButton, &QPushButton::clicked, this, [this] {
        try {
            importClick();
        } catch (const std::exception& e) {
            plat::reportTopLevel(e);
        }
    });
    QObject::connect(MakatiButton1, &QPushButton::clicked, this, [this] { host_.open(QUrl(kBoundaryServiceUrl)); });
    // Connected after the pages were added, because adding the first page already makes it current
    // and would otherwise call pageChanged.
    QObject::connect(PageControl1, &QTabWidget::currentChanged, this, [this](int p) { pageChanged(p); });

    // The engine sees every edit field under its field number.
    engine_ = new EngineScreen(*host_.engine, S::screen, this);
    engine_->setHandlerNumbers(numbers_of<S>().fields);
    engine_->setHintHiddenOnExit(true);
    for (int n = 1; n <= S::editcount; ++n) engine_->attach(n, edits[n], labels[n]);
}

// Copies the widgets into the model without checking or storing anything. It has to run before the
// model acts on the current entry, or the model would work with older text.
template <class S>
void TindexformBase<S>::pull() {
    for (int n = 1; n <= S::editcount; ++n) model_.edit[n] = edits[n]->text();
    model_.fromdate = fromDateTimePicker->date();
    model_.todate = toDateTimePicker->date();
    if (Memo1) {
        QStringList lines = Memo1->toPlainText().split(u'\n');
        // Splitting an empty text gives one empty line, so the list is cleared to make an empty
        // memo mean no lines. "a\nb" gives two.
        if (Memo1->toPlainText().isEmpty()) lines.clear();
        model_.memo = lines;
    }
}

// Writes the model back to the widgets and rebuilds the tabs from it. syncing_ is set meanwhile,
// so a tab signal raised by this update is not taken for a choice of the user.
template <class S>
void TindexformBase<S>::push() {
    syncing_ = true;
    // Unchanged fields are left alone, because setText would move the cursor and drop the undo
    // history even for equal text.
    for (int n = 1; n <= S::editcount; ++n)
        if (edits[n]->text() != model_.edit[n]) edits[n]->setText(model_.edit[n]);
    // An invalid date is not written, so the picker keeps the date it had, and the next pull()
    // copies that date into the model.
    if (model_.fromdate.isValid()) fromDateTimePicker->setDate(model_.fromdate);
    if (model_.todate.isValid()) toDateTimePicker->setDate(model_.todate);
    if (Memo1) Memo1->setPlainText(model_.memo.join(u'\n'));
    rebuildTabs();
    showDateProblems();
    syncing_ = false;
}

// Makes each bar match the number of entries and the current index of the model. A group with no
// entries still shows one tab. Three address entries give "住所情報 1 ", "2" and "3".
template <class S>
void TindexformBase<S>::rebuildTabs() {
    for (int g = 0; g < kEntryGroupCount; ++g) {
        QTabBar* bar = tabcontrols[g];
        if (!bar) continue;
        // Adding and removing tabs can change the current one; unblocked, that would reach
        // tabChanged while the bar is half rebuilt.
        const QSignalBlocker block(bar);
        const int n = std::max(1, model_.count(tentrygroup(g)));
        while (bar->count() > n) bar->removeTab(bar->count() - 1);
        for (int i = 0; i < n; ++i) {
            const QString caption = i == 0 ? QString::fromUtf8(kTabBase[g]) + QStringLiteral(" 1 ") : QString::number(i + 1);
            if (i < bar->count()) bar->setTabText(i, caption);
            else bar->addTab(caption);
        }
        // The index is kept within 0 to n - 1, so an index of 3 with two tabs selects the second.
        bar->setCurrentIndex(std::clamp(model_.index(tentrygroup(g)), 0, n - 1));
    }
}

// An empty problem text hides its label. The tooltip repeats the text shown.
template <class S>
void TindexformBase<S>::showDateProblems() {
    for (int k = 0; k < 2; ++k) {
        dateproblemlabels[k]->setText(model_.dateproblem[k]);
        dateproblemlabels[k]->setVisible(!model_.dateproblem[k].isEmpty());
        dateproblemlabels[k]->setToolTip(model_.dateproblem[k]);
    }
}

template <class S>
void TindexformBase<S>::setModoruEnabled(bool on) {
    modoruPanel->setEnabled(on);
    modoruPanel->setStyleSheet(on ? QString() : QStringLiteral("QPushButton { background-color: silver; }"));
}

// Takes over the screen, stores it through the model and shows the result. On a plat::Error it
// tells the user and returns false before push(), so the typed values stay on the screen. Callers
// must stop on false, as the records then may not match the screen.
template <class S>
bool TindexformBase<S>::save_data() {
    return plat::guarded(numbers_of<S>().saveData, [&] {
        pull();
        try {
            model_.save_data();
        } catch (const plat::Error& e) {
            host_.info(QStringLiteral("入力データを保存できません。\r") + e.message());
            return false;
        }
        if constexpr (S::screen == indexc_spec::screen)
            append_log(QStringLiteral("saveeeee indexcdata.edits=") + model_.stored_edits());
        push();
        // Skipped before the first show, when the engine has not been started.
        if (engine_ && shown_) engine_->engine().update_alledit_quiet(0);
        return true;
    });
}

// With flagg false the widgets are not refreshed, so the caller has to push() if it wants the
// result on the screen. A warning comes after the refresh and so appears over the updated fields.
template <class S>
void TindexformBase<S>::edits_kaitou(bool flagg) {
    plat::guarded(numbers_of<S>().editsKaitou, [&] {
        const QString warning = model_.edits_kaitou(flagg);
        if (flagg) push();
        if (!warning.isEmpty()) host_.plain(warning);
    });
}

template <class S>
void TindexformBase<S>::updatedisplay() {
    const QString warning = model_.updatedisplay();
    push();
    if (!warning.isEmpty()) host_.plain(warning);
}

// Runs when the work reports a change that this form did not make. Before the first show it does
// nothing, because showEvent opens the model anyway. There is no pull() first, so typed text that
// the model has not taken over gives way to what open() loads.
template <class S>
void TindexformBase<S>::followWork() {
    if (!shown_) return;
    try {
        plat::guarded(numbers_of<S>().formShow, [&] {
            const QString warning = model_.open(QDate::currentDate());
            push();
            if (!warning.isEmpty()) host_.plain(warning);
        });
    } catch (const std::exception& e) {
        plat::reportTopLevel(e);
    }
}

// The route group is left out, so choosing or adding a route does not move the focus. A group
// without a first field, or a form not yet visible, is passed over too.
template <class S>
void TindexformBase<S>::focusGroup(tentrygroup g) {
    if (g == tentrygroup::route) return;
    const int f = Model::first_field(g);
    if (f > 0 && isVisible()) edits[f]->setFocus();
}

// Checks the fields of one group only. The last field is first + span - 1, so a first field of 13
// with a span of 4 covers 13 to 16.
template <class S>
void TindexformBase<S>::quietCheck(tentrygroup g) {
    const int f = Model::first_field(g);
    if (f > 0 && shown_) check_edit_range(*host_.engine, S::screen, f, f + Model::field_span(g) - 1, false);
}

// Works in two guarded steps, leaving the old entry and showing the new one, so that errors carry
// different numbers. When the signal arrives the bar has already moved, but the edits still hold
// the old entry.
template <class S>
void TindexformBase<S>::tabChanged(tentrygroup g, int index) {
    if (syncing_) return;
    const bool left = plat::guarded(numbers_of<S>().tabChanging[int(g)], [&] {
        // Takes the text into the entry being left; after change_entry it would land in the wrong
        // one.
        pull();
        if (model_.change_entry(g, index)) return true;
        push();  // the tab stays where it was
        return false;
    });
    // The model refused the change, and push() has already set the bar back to the entry of the
    // model.
    if (!left) return;
    plat::guarded(numbers_of<S>().tabChange[int(g)], [&] {
        push();
        if (g != tentrygroup::route) {
            quietCheck(g);
            focusGroup(g);
        }
    });
}

// push() runs whether or not the entry was added, so the screen matches the model in both cases. A
// refusal is shown only if the model gives a text for it, and the focus moves only on success.
template <class S>
void TindexformBase<S>::groupAdd(tentrygroup g) {
    plat::guarded(numbers_of<S>().add[int(g)], [&] {
        pull();
        const bool ok = model_.add(g);
        push();
        if (!ok && !model_.refused.isEmpty()) host_.info(model_.refused);
        if (ok) focusGroup(g);
    });
}

// Follows the same steps as groupAdd, with the model deciding where the new entry goes.
template <class S>
void TindexformBase<S>::groupInsert(tentrygroup g) {
    plat::guarded(numbers_of<S>().insert[int(g)], [&] {
        pull();
        const bool ok = model_.insert(g);
        push();
        if (!ok && !model_.refused.isEmpty()) host_.info(model_.refused);
        if (ok) focusGroup(g);
    });
}

// The outcome of remove() is not examined; the screen is refreshed and the focus set either way.
// No confirmation is asked at this level.
template <class S>
void TindexformBase<S>::groupDelete(tentrygroup g) {
    plat::guarded(numbers_of<S>().remove[int(g)], [&] {
        pull();
        model_.remove(g);
        push();
        focusGroup(g);
    });
}

// Clears through the engine once the form has been shown and directly before that. The closing
// pull() gives the model the cleared fields, so a later push() does not bring the old text back.
// Nothing is stored until save_data runs.
template <class S>
void TindexformBase<S>::initaializePanelClick() {
    plat::guarded(numbers_of<S>().initialise, [&] {
        if (engine_ && shown_) {
            engine_->engine().clear_alledit();
        } else {
            for (int n = 1; n <= S::editcount; ++n) edits[n]->clear();
        }
        pull();
    });
}

// Saving comes first because check_form_input reads the index strings from the records, not from
// the widgets. The message that there are no errors appears only when saving and both checks
// succeed.
template <class S>
void TindexformBase<S>::showerrorPanelClick() {
    plat::guarded(numbers_of<S>().errorDisplay, [&] {
        if (!save_data()) return;
        if (!check_form_input(*host_.engine, records_data_source(model_.records()), S::screen, 0, QString(), report_(), false)) return;
        if (!corinsCheck()) return;
        host_.info(QStringLiteral("入力エラーはありません。"));
    });
}

// Runs the same sequence as the error display, but passes true as the last argument and closes the
// form at the end. If a check fails the dialog stays open, although save_data has already stored
// the values.
template <class S>
void TindexformBase<S>::okPanelClick() {
    plat::guarded(numbers_of<S>().ok, [&] {
        if (!save_data()) return;
        if (!check_form_input(*host_.engine, records_data_source(model_.records()), S::screen, 0, QString(), report_(), true)) return;
        if (!corinsCheck()) return;
        accept();
    });
}

// pull() hands the typed values to the model before the sample replaces them. If put_sample fails
// with a plat::Error, the restore button is disabled again and the widgets are not rewritten.
template <class S>
void TindexformBase<S>::sampledatainputPanelClick() {
    plat::guarded(numbers_of<S>().sample, [&] {
        setModoruEnabled(true);
        pull();
        try {
            model_.put_sample(sampleRow(), sampleFrom(), sampleTo(), sampleMemo());
        } catch (const plat::Error& e) {
            setModoruEnabled(false);
            host_.info(QStringLiteral("入力データを保存できません。\r") + e.message());
            return;
        }
        push();
        if (engine_ && shown_) engine_->engine().update_alledit_quiet(0);
    });
}

// Restores once: the button is disabled afterwards, until sample data are put in again.
template <class S>
void TindexformBase<S>::modoruPanelClick() {
    const QString warning = model_.restore();
    push();
    if (!warning.isEmpty()) host_.plain(warning);
    setModoruEnabled(false);
}

// Does its work on the first show only; when the form is hidden and shown again, the values on the
// screen stay.
template <class S>
void TindexformBase<S>::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (shown_) return;
    shown_ = true;
    try {
        plat::guarded(numbers_of<S>().formShow, [&] {
            move(0, y());
            PageControl1->setCurrentIndex(0);
            formShowSteps();
            // The model is opened and its values are on the screen before the engine begins, so
            // the engine starts on filled fields. The timer starts last, so showTimerTimer finds a
            // form that is ready.
            const QString warning = model_.open(QDate::currentDate());
            push();
            if (!warning.isEmpty()) host_.plain(warning);
            dummyEdit->setFocus();
            engine_->begin();
            showTimer.start();
        });
    } catch (const std::exception& ex) {
        plat::reportTopLevel(ex);
    }
}

// accept() and reject() both end here, so the engine and the guide are closed whichever way the
// dialog ends. The engine is stopped before QDialog::done hides the form.
template <class S>
void TindexformBase<S>::done(int r) {
    plat::guarded(numbers_of<S>().formClose, [&] {
        if (engine_) engine_->end();
        host_.closeGuideOn(closeGuideEntry());
        QDialog::done(r);
    });
}

// Centres the form vertically in the work area, and horizontally over the main window only when
// hints are on for this screen. A main window at x 100 and 1000 wide puts a form 820 wide at 190
// with hints and at 100 without. With no main window, x stays unchanged.
void place_index_screen(QWidget& form, const QWidget* mainwindow, int formno) {
    const QRect area = plat::work_area(mainwindow);
    int x = form.x();
    if (mainwindow)
        x = is_hint_display_on(formno) ? mainwindow->x() + (mainwindow->width() - form.width()) / 2 : mainwindow->x();
    form.move(x, area.y() + (area.height() - form.height()) / 2);
}

// The member bodies are in this source file, so both versions have to be instantiated here for the
// derived forms to link. A further spec class needs a line here too.
template class TindexformBase<indexc_spec>;
template class TindexformBase<indexd_spec>;

}  // namespace t4
