#include "entryscreens/documentform.h"

#include "entryscreens/indexdatasource.h"
#include "common/oneatatime.h"
#include "common/textutil.h"
#include "entryscreens/entryhost.h"
#include "entryscreens/outofsight.h"
#include "inputassist/engine.h"
#include "inputassist/validation.h"
#include "inputassistui/qtengine.h"
#include "platform/errorchain.h"
#include "common/settings.h"

#include <QCloseEvent>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace t4 {

namespace {

const QString kGrey = QStringLiteral("QLineEdit { background-color: #c0c0c0; color: black; }");
const QString kFuchsia = QStringLiteral("QLabel { color: #ff00ff; }");

// Captions of the fields by kind; empty: the field has no control.
QStringList captions_of(int kind) {
    switch (kind) {
    case kMeetKind:
        return {QString(), QStringLiteral("シリアル番号"), QStringLiteral("上位打合せ簿シリアル番号"),
                QStringLiteral("下位打合せ簿シリアル番号"), QStringLiteral("打合せ簿種類"), QStringLiteral("管理区分"),
                QStringLiteral("図面ファイル名"), QStringLiteral("シリアル番号"), QStringLiteral("請負者説明文"),
                QStringLiteral("発注者説明文"), QStringLiteral("予備"), QStringLiteral("提出先"),
                QStringLiteral("打合せ簿ｵﾘｼﾞﾅﾙﾌｧｲﾙ日本語名"), QStringLiteral("打合せ簿ｵﾘｼﾞﾅﾙﾌｧｲﾙ作成ｿﾌﾄﾊﾞｰｼﾞｮﾝ情報"),
                QStringLiteral("ｵﾘｼﾞﾅﾙﾌｧｲﾙ内容"), QStringLiteral("作成者")};
    case kPlanKind:
    case kFacilityKind: {
        const QString w = kind == kPlanKind ? QStringLiteral("施工計画書") : QStringLiteral("設備図書");
        return {QString(), QString(), QString(), QStringLiteral("請負者説明文"), QStringLiteral("発注者説明文"),
                QStringLiteral("予備"), w + QStringLiteral("ｵﾘｼﾞﾅﾙﾌｧｲﾙ日本語名"),
                w + QStringLiteral("ｵﾘｼﾞﾅﾙﾌｧｲﾙ作成ｿﾌﾄﾊﾞｰｼﾞｮﾝ情報"), QStringLiteral("ｵﾘｼﾞﾅﾙﾌｧｲﾙ内容")};
    }
    case kOthrsKind:
        return {QString(), QStringLiteral("(XMLﾌｧｲﾙ内)"), QStringLiteral("ｵﾘｼﾞﾅﾙﾌｧｲﾙ日本語名"),
                QStringLiteral("ｵﾘｼﾞﾅﾙﾌｧｲﾙ作成ｿﾌﾄﾊﾞｰｼﾞｮﾝ情報"), QStringLiteral("ｵﾘｼﾞﾅﾙﾌｧｲﾙ内容"), QStringLiteral("予備"),
                QStringLiteral("請負者説明文"), QStringLiteral("発注者説明文")};
    case kReportKind:
        return {QString(), QStringLiteral("報告書ファイル日本語名"), QStringLiteral("報告書副題"),
                QStringLiteral("報告書ファイル作成ソフトウェア名"), QStringLiteral("設計項目"), QStringLiteral("成果品項目"),
                QStringLiteral("報告書ｵﾘｼﾞﾅﾙﾌｧｲﾙ日本語名"), QStringLiteral("報告書ｵﾘｼﾞﾅﾙﾌｧｲﾙ作成ｿﾌﾄｳｪｱ名"),
                QStringLiteral("受注者説明文"), QStringLiteral("予備")};
    default:
        return {};
    }
}

// How the single fields stand on the screen: plain rows, then named groups.
struct tfieldplace {
    QList<int> top;
    QList<std::pair<QString, QList<int>>> groups;
    QList<int> bottom;
};

tfieldplace places_of(int kind) {
    const QString other = QStringLiteral("その他");
    switch (kind) {
    case kMeetKind: return {{1, 2, 3, 4, 5}, {{QStringLiteral("関連資料"), {6, 7}}, {other, {8, 9, 10}}}, {11, 15}};
    case kPlanKind:
    case kFacilityKind: return {{}, {{other, {3, 4, 5}}}, {}};
    case kOthrsKind: return {{}, {{other, {5, 6, 7}}}, {}};
    case kReportKind: return {{1, 2, 3, 4, 5}, {{other, {8, 9}}}, {}};
    default: return {};
    }
}

QString edit99_caption(int kind) {
    switch (kind) {
    case kMeetKind: return QStringLiteral("打合せ簿ｵﾘｼﾞﾅﾙﾌｧｲﾙ名  （元の名称）");
    case kPlanKind: return QStringLiteral("施工計画書ｵﾘｼﾞﾅﾙﾌｧｲﾙ名  （元の名称)");
    case kFacilityKind: return QStringLiteral("設備図書ｵﾘｼﾞﾅﾙﾌｧｲﾙ名  （元の名称)");
    case kOthrsKind: return QStringLiteral("ｵﾘｼﾞﾅﾙﾌｧｲﾙ名　（元のファイル名） ");
    default: return QStringLiteral("報告書ｵﾘｼﾞﾅﾙﾌｧｲﾙ名  （元の名称）");
    }
}

QLineEdit* grey_box(QWidget* parent, const QString& name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setEnabled(false);
    e->setStyleSheet(kGrey);
    return e;
}

QDateEdit* date_picker(QWidget* parent, const QString& name) {
    auto* d = new QDateEdit(parent);
    d->setObjectName(name);
    d->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
    d->setCalendarPopup(true);
    return d;
}

}  // namespace

Txml_documentForm::Txml_documentForm(const EntryHost& host, Work& work, int kind, tdocumentsource source,
                                     QWidget* parent)
    : TdataScreen(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint), host_(host),
      work_(work), records_(work.records()), kind_(kind), source_(std::move(source)), model_(records_, kind) {
    plat::guarded(number(11652, 11709, 11682, 11740, 11515), [&] {
        setObjectName(kind == kMeetKind      ? QStringLiteral("xml_meetForm")
                      : kind == kPlanKind    ? QStringLiteral("xml_planForm")
                      : kind == kOthrsKind   ? QStringLiteral("xml_othrsForm")
                      : kind == kReportKind  ? QStringLiteral("xml_reportForm")
                                             : QStringLiteral("xml_fcltForm"));
        setWindowTitle(model_.layout().formcaption);
        model_.modified = [this] { emit modified(); };
        showTimer.setSingleShot(true);
        showTimer.setInterval(300);
        QObject::connect(&showTimer, &QTimer::timeout, this, [this] {
            plat::reportFailures([&] {
                plat::guarded(number(11653, 11726, 11684, 11758, 11532), [&] { host_.guide(model_.layout().formguide); });
            });
        });
        build();
    });
}

Txml_documentForm::~Txml_documentForm() {
    try {
        plat::guarded(number(11654, 11727, 11685, 11759, 11533), [&] {
            if (engine_) engine_->end();  // the hint window goes with it
        });
    } catch (const std::exception& e) {
        plat::reportTopLevel(e);
    }
}

int Txml_documentForm::number(int meet, int plan, int othrs, int report, int fclt) const {
    switch (kind_) {
    case kMeetKind: return meet;
    case kPlanKind: return plan;
    case kOthrsKind: return othrs;
    case kReportKind: return report;
    default: return fclt;
    }
}

void Txml_documentForm::build() {
    const QStringList captions = captions_of(kind_);
    const tdocumentlayout& l = model_.layout();
    for (int n = 1; n < captions.size(); ++n) {
        if (captions[n].isEmpty()) continue;
        edits[n] = new QLineEdit(this);
        edits[n]->setObjectName(QStringLiteral("Edit%1").arg(n));
        labels[n] = new QLabel(captions[n], this);
        labels[n]->setObjectName(QStringLiteral("Label%1").arg(n));
    }
    auto* outer = new QVBoxLayout(this);

    if (kind_ == kReportKind) {
        auto* g = new QGridLayout;
        Edit97 = grey_box(this, QStringLiteral("Edit97"));
        Edit98 = grey_box(this, QStringLiteral("Edit98"));
        g->addWidget(new QLabel(QStringLiteral("報告書ファイル名　　（元の名称）"), this), 0, 0);
        g->addWidget(Edit97, 0, 1);
        g->addWidget(new QLabel(QStringLiteral("（ＸＭＬファイル内）"), this), 1, 0);
        g->addWidget(Edit98, 1, 1);
        outer->addLayout(g);
    }

    const tfieldplace places = places_of(kind_);
    auto rows = [&](QGridLayout* grid, const QList<int>& fields) {
        for (int n : fields) {
            const int r = grid->rowCount();
            grid->addWidget(labels[n], r, 0);
            grid->addWidget(edits[n], r, 1);
        }
    };
    if (!places.top.isEmpty()) {
        auto* grid = new QGridLayout;
        grid->setColumnStretch(1, 1);
        rows(grid, places.top);
        outer->addLayout(grid);
    }
    for (const auto& [title, fields] : places.groups) {
        auto* box = new QGroupBox(title, this);
        auto* grid = new QGridLayout(box);
        grid->setColumnStretch(1, 1);
        rows(grid, fields);
        outer->addWidget(box);
    }
    if (!places.bottom.isEmpty()) {
        auto* grid = new QGridLayout;
        grid->setColumnStretch(1, 1);
        rows(grid, places.bottom);
        outer->addLayout(grid);
    }

    // One tab per original file.
    tcc = new QTabBar(this);
    tcc->setObjectName(QStringLiteral("tcc"));
    tcc->setExpanding(false);
    tcc->setUsesScrollButtons(true);
    outer->addWidget(tcc);
    tabPage = new QGroupBox(this);
    tabPage->setObjectName(QStringLiteral("tccPage"));
    auto* tg = new QGridLayout(tabPage);
    tg->setColumnStretch(1, 1);
    Edit99 = grey_box(tabPage, QStringLiteral("Edit99"));
    tg->addWidget(new QLabel(edit99_caption(kind_), tabPage), 0, 0);
    tg->addWidget(Edit99, 0, 1);
    if (kind_ == kOthrsKind) {
        tg->addWidget(labels[1], 1, 0);
        tg->addWidget(edits[1], 1, 1);
    } else {
        Edit100 = grey_box(tabPage, QStringLiteral("Edit100"));
        tg->addWidget(new QLabel(QStringLiteral("(XMLﾌｧｲﾙ内)"), tabPage), 1, 0);
        tg->addWidget(Edit100, 1, 1);
    }
    for (int f : l.perfile) {
        if (kind_ == kOthrsKind && f == 1) continue;
        const int r = tg->rowCount();
        tg->addWidget(labels[f], r, 0);
        tg->addWidget(edits[f], r, 1);
    }
    outer->addWidget(tabPage);
    QObject::connect(tcc, &QTabBar::currentChanged, this, [this](int i) { plat::reportFailures([&] { tccChange(i); }); });

    if (kind_ == kMeetKind) {
        edits[1]->setEnabled(false);
        edits[1]->setStyleSheet(kGrey);
        auto* dates = new QHBoxLayout;
        hakkouDateTimePicker = date_picker(this, QStringLiteral("hakkouDateTimePicker"));
        jyuriDateTimePicker = date_picker(this, QStringLiteral("jyuriDateTimePicker"));
        kanryouDateTimePicker = date_picker(this, QStringLiteral("kanryouDateTimePicker"));
        auto* hl = new QLabel(QStringLiteral("発行日付"), this);
        auto* jl = new QLabel(QStringLiteral("受理日付"), this);
        hl->setStyleSheet(kFuchsia);
        jl->setStyleSheet(kFuchsia);
        dates->addWidget(hl);
        dates->addWidget(hakkouDateTimePicker);
        dates->addWidget(jl);
        dates->addWidget(jyuriDateTimePicker);
        auto* kanryou = new QGroupBox(QStringLiteral("完了日付"), this);
        auto* kl = new QHBoxLayout(kanryou);
        kanryouhizukerb1 = new QRadioButton(QStringLiteral("入力しない"), kanryou);
        kanryouhizukerb1->setObjectName(QStringLiteral("kanryouhizukerb1"));
        kanryouhizukerb2 = new QRadioButton(QStringLiteral("入力する"), kanryou);
        kanryouhizukerb2->setObjectName(QStringLiteral("kanryouhizukerb2"));
        kl->addWidget(kanryouhizukerb1);
        kl->addWidget(kanryouhizukerb2);
        kl->addWidget(kanryouDateTimePicker);
        dates->addWidget(kanryou, 1);
        outer->addLayout(dates);
        QObject::connect(kanryouhizukerb1, &QRadioButton::clicked, this, [this] { kanryouhizukerb1MouseDown(); });
        QObject::connect(kanryouhizukerb2, &QRadioButton::clicked, this, [this] { kanryouhizukerb2MouseDown(); });
    }

    if (kind_ == kOthrsKind) {
        auto* box = new QGroupBox(QStringLiteral("このそのた資料が保存されているサブフォルダ"), this);
        auto* g = new QGridLayout(box);
        Edit96 = new QLineEdit(box);
        Edit96->setObjectName(QStringLiteral("Edit96"));
        Edit96->setStyleSheet(kGrey);
        Edit97 = new QLineEdit(box);
        Edit97->setObjectName(QStringLiteral("Edit97"));
        Edit97->setStyleSheet(kGrey);
        auto* l96 = new QLabel(QStringLiteral("その他サブフォルダ名"), box);
        auto* l97 = new QLabel(QStringLiteral("その他サブフォルダ日本語名"), box);
        l96->setStyleSheet(kFuchsia);
        l97->setStyleSheet(kFuchsia);
        g->addWidget(l96, 0, 0);
        g->addWidget(Edit96, 0, 1);
        g->addWidget(l97, 1, 0);
        g->addWidget(Edit97, 1, 1);
        changesubfolderButton = new QPushButton(QStringLiteral("上記データ変更"), box);
        changesubfolderButton->setObjectName(QStringLiteral("changesubfolderButton"));
        changesubfolderButton->setAutoDefault(false);
        g->addWidget(changesubfolderButton, 0, 2, 2, 1);
        outer->addWidget(box);
        QObject::connect(changesubfolderButton, &QPushButton::clicked, this,
                         [this] { plat::reportFailures([&] { changesubfolderButtonClick(); }); });
    }

    auto* panels = new QHBoxLayout;
    auto panel = [&](const QString& name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        b->setMinimumHeight(30);
        panels->addWidget(b);
        return b;
    };
    sampledatainputPanel = panel(QStringLiteral("sampledatainputPanel"), QStringLiteral("ｻﾝﾌﾟﾙﾃﾞｰﾀ入力"));
    modoruPanel = panel(QStringLiteral("modoruPanel"), QStringLiteral("入力データ復元"));
    initaializePanel = panel(QStringLiteral("initaializePanel"), QStringLiteral("入力値初期化"));
    showerrorPanel = panel(QStringLiteral("showerrorPanel"), QStringLiteral("入力ｴﾗｰ内容表示"));
    helpPanel = panel(QStringLiteral("helpPanel"), QStringLiteral("ヘルプ"));
    outer->addStretch(1);
    outer->addLayout(panels);
    setModoruEnabled(false);
    QObject::connect(sampledatainputPanel, &QPushButton::clicked, this,
                     [this] { plat::reportFailures([&] { sampledatainputPanelClick(); }); });
    QObject::connect(modoruPanel, &QPushButton::clicked, this, [this] { plat::reportFailures([&] { modoruPanelClick(); }); });
    QObject::connect(initaializePanel, &QPushButton::clicked, this,
                     [this] { plat::reportFailures([&] { initaializePanelClick(); }); });
    QObject::connect(showerrorPanel, &QPushButton::clicked, this,
                     [this] { plat::reportFailures([&] { showerrorPanelClick(); }); });
    QObject::connect(helpPanel, &QPushButton::clicked, this, [this] {
        host_.help(model_.layout().formhelp);
    });

    dummyEdit = new QLineEdit(this);
    dummyEdit->setObjectName(QStringLiteral("dummyEdit"));
    dummyEdit->setGeometry(-200, 0, 10, 10);

    engine_ = new EngineScreen(*host_.engine, l.screen, this);
    // enter, mouse press, key, exit; a click counted and a double click as a release
    EngineScreen::HandlerNumbers numbers{number(11636, 11718, 11672, 11745, 11524), number(11638, 11720, 11673, 11747, 11526),
                                         number(11637, 11719, 11683, 11746, 11525), number(11660, 11733, 11692, 11764, 11540)};
    numbers.release = number(11639, 11721, 11674, 11748, 11527);
    engine_->setHandlerNumbers(numbers);
    engine_->setHintHiddenOnExit(true);
    for (int n = 1; n <= l.fieldcount; ++n)
        if (edits[n]) engine_->attach(n, edits[n], labels[n]);
    resize(560, kind_ == kMeetKind ? 640 : 520);
}

void Txml_documentForm::setModoruEnabled(bool on) {
    modoruPanel->setEnabled(on);
    modoruPanel->setStyleSheet(on ? QString() : QStringLiteral("QPushButton { background-color: silver; }"));
}

void Txml_documentForm::set_serial(int n) {
    if (kind_ == kMeetKind) edits[1]->setText(QString::number(n));
}

void Txml_documentForm::pull() {
    for (int n = 1; n <= 15; ++n)
        if (edits[n] && !(kind_ == kMeetKind && n == 1)) model_.screen.edit[n] = edits[n]->text();
    if (kind_ == kMeetKind) {
        model_.screen.hakkoudate = hakkouDateTimePicker->date();
        model_.screen.jyuridate = jyuriDateTimePicker->date();
        model_.screen.kanryou_entered = kanryouhizukerb2->isChecked();
        model_.screen.kanryoudate = kanryouDateTimePicker->date();
    }
    if (kind_ == kOthrsKind) {
        model_.subfolder = Edit96->text();
        model_.subfoldername = Edit97->text();
    }
}

void Txml_documentForm::push() {
    syncing_ = true;
    for (int n = 1; n <= 15; ++n)
        if (edits[n] && !(kind_ == kMeetKind && n == 1) && edits[n]->text() != model_.screen.edit[n])
            edits[n]->setText(model_.screen.edit[n]);
    if (kind_ == kMeetKind) {
        hakkouDateTimePicker->setDate(model_.screen.hakkoudate);
        jyuriDateTimePicker->setDate(model_.screen.jyuridate);
        kanryouDateTimePicker->setDate(model_.screen.kanryoudate);
        kanryouhizukerb1->setChecked(!model_.screen.kanryou_entered);
        kanryouhizukerb2->setChecked(model_.screen.kanryou_entered);
        kanryouDateTimePicker->setVisible(model_.screen.kanryou_entered);
    }
    if (kind_ == kOthrsKind) {
        Edit96->setText(model_.subfolder);
        Edit97->setText(model_.subfoldername);
    }
    if (kind_ == kReportKind) {
        Edit97->setText(file_name_only(model_.reportFile()));
        Edit98->setText(model_.reportXmlName());
    }
    const int tabs = model_.tabCount();
    {
        const QSignalBlocker block(tcc);
        while (tcc->count() > tabs) tcc->removeTab(tcc->count() - 1);
        for (int i = 0; i < tabs; ++i) {
            const QString caption = i > 0 ? QStringLiteral(" %1 ").arg(i + 1)
                                    : kind_ == kReportKind ? QStringLiteral("報告書ｵﾘｼﾞﾅﾙﾌｧｲﾙ情報 1 ")
                                                           : QStringLiteral("ｵﾘｼﾞﾅﾙﾌｧｲﾙ情報 1 ");
            if (i < tcc->count()) tcc->setTabText(i, caption);
            else tcc->addTab(caption);
        }
        tcc->setCurrentIndex(tabs > 0 ? model_.tab : -1);
    }
    shownTab_ = model_.tab;
    // REPORT without original files shows no tabs.
    const bool showTabs = !(kind_ == kReportKind && tabs == 0);
    tcc->setVisible(showTabs);
    tabPage->setVisible(showTabs);
    Edit99->setText(file_name_only(model_.tabFile(model_.tab)));
    if (Edit100) Edit100->setText(model_.tabXmlName(model_.tab));
    syncing_ = false;
}

void Txml_documentForm::updatedata() {
    plat::guarded(number(11633, 11706, 11665, 11738, 11512), [&] {
        const int row = source_.clistbox3_itemindex ? source_.clistbox3_itemindex() : -1;
        const int n = row >= 0 && source_.getsyoruino ? source_.getsyoruino(row) : 0;
        if (n < 1) return;
        FieldEngine& e = *host_.engine;
        const bool live = engine_ && shown_;
        if (live) e.engine_suspended = true;
        const QString warning = model_.load(n, row);
        if (kind_ == kFacilityKind)
            for (int k = 1; k <= model_.list().filecount(n); ++k)
                append_log(QStringLiteral("kkkkkk=%1 j=%2 nigongomei=%3").arg(n).arg(k).arg(model_.list().member(n, k, 6)));
        push();
        if (live) {
            QStringList scratch;
            e.update_alledit(0, scratch);
            dummyEdit->setFocus();
            e.start_timer(FieldEngine::SetFocusTimer);
        }
        if (!warning.isEmpty()) host_.info(warning);
        reportLoadFailure();
    });
}

// A stored subfolder without a name fails the load the way a failure reaches the top level, but
// only once the document is shown whole: the selection screen goes on with its files, and the
// document cannot be left until its subfolder is chosen again.
void Txml_documentForm::reportLoadFailure() {
    if (model_.loadFailure.isEmpty()) return;
    plat::reportTopLevel(plat::Error(plat::chainText(11665, model_.loadFailure)));
}

bool Txml_documentForm::save_data() {
    return plat::guarded(number(11634, 11707, 11666, 11739, 11513), [&] {
        if (model_.record() < 1) return true;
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

void Txml_documentForm::quietTabCheck() {
    if (!shown_) return;
    const QList<int>& pf = model_.layout().perfile;
    const int last = kind_ == kOthrsKind ? 5 : pf.back();
    check_edit_range(*host_.engine, model_.layout().screen, pf.front(), last, false);
}

bool Txml_documentForm::tccChanging() {
    return plat::guarded(number(11658, 11731, 11689, 11762, 11537), [&] {
        if (!shown_) return true;
        const QList<int>& pf = model_.layout().perfile;
        return check_edit_range(*host_.engine, model_.layout().screen, pf.front(), pf.back(), true);
    });
}

void Txml_documentForm::tccChange(int index) {
    plat::guarded(number(11659, 11732, 11690, 11763, 11538), [&] {
        if (syncing_ || index < 0 || index == shownTab_) return;
        if (!tccChanging()) {
            const QSignalBlocker block(tcc);
            tcc->setCurrentIndex(shownTab_);
            return;
        }
        pull();
        model_.changeTab(index);
        push();
        quietTabCheck();
    });
}

void Txml_documentForm::response_to_Edit_doubleclick(int field) {
    plat::guarded(number(11631, 11704, 11663, 11736, 11510), [&] {
        if (field < 1 || field > 15 || !edits[field]) return;
        pull();
        const int row = source_.clistbox3_itemindex ? source_.clistbox3_itemindex() : 0;
        const int previous = row > 0 && source_.getsyoruino ? source_.getsyoruino(row - 1) : 0;
        const QString message = model_.copyFromPrevious(field, previous);
        if (!message.isEmpty()) {
            host_.info(message);
            return;
        }
        edits[field]->setText(model_.screen.edit[field]);
    });
}

void Txml_documentForm::sampledatainputPanelClick() {
    plat::guarded(number(11648, 11722, 11671, 11741, 11528), [&] {
        setModoruEnabled(true);
        if (!save_data()) {
            setModoruEnabled(false);
            return;
        }
        model_.putSample(work_.st().worktype);
        push();
        if (shown_) host_.engine->update_alledit_quiet(0);
    });
}

void Txml_documentForm::modoruPanelClick() {
    const QString warning = model_.restore();
    push();
    if (shown_) host_.engine->update_alledit_quiet(0);
    setModoruEnabled(false);
    if (!warning.isEmpty()) host_.info(warning);
    reportLoadFailure();
}

void Txml_documentForm::initaializePanelClick() {
    plat::guarded(number(11649, 11723, 11670, 11742, 11529), [&] {
        if (shown_) {
            host_.engine->clear_alledit();
        } else {
            for (int n = model_.layout().firstrule; n <= 15; ++n)
                if (edits[n]) edits[n]->clear();
            if (kind_ == kMeetKind) kanryouhizukerb1MouseDown();
        }
    });
}

void Txml_documentForm::showerrorPanelClick() {
    plat::guarded(number(11650, 11724, 11669, 11743, 11530), [&] {
        if (!save_data()) return;
        if (check_form_input(*host_.engine, records_data_source(records_), model_.layout().screen, 0, QString(), report_(), false))
            host_.info(QStringLiteral("入力エラーはありません。"));
    });
}

bool Txml_documentForm::is_subfolder_inputed() {
    return plat::guarded(11691, [&] {
        if (kind_ != kOthrsKind) return true;
        if (!Edit96->text().isEmpty() && !Edit97->text().isEmpty()) return true;
        host_.info(QStringLiteral("\"その他サブフォルダ名\"や\"その他サブフォルダ日本語名\"が未入力です。\r"
                               "【上記データ変更】ボタンをクリックして入力してください。"));
        return false;
    });
}

void Txml_documentForm::changesubfolderButtonClick() {
    plat::guarded(11688, [&] {
        QString row;
        {
            const OutOfSight aside(this);
            const OneAtATime one(dialog_kind<Txml_othrs_sub1Dlg>());
            if (one.another()) host_.plain(QStringLiteral("error #6633"));
            Txml_othrs_sub1Dlg dlg(host_, records_.othrs_subfoldernames, Edit97->text(), this);
            if (host_.exec(&dlg) != QDialog::Accepted) return;
            QListWidgetItem* item = dlg.ListBox1->currentItem();
            if (!item || !item->isSelected()) return;
            row = item->text();
        }
        Edit96->setText(trim_spaces(row.left(10)));
        Edit97->setText(trim_spaces(row.mid(10)));
    });
}

void Txml_documentForm::kanryouhizukerb1MouseDown() {
    kanryouhizukerb1->setChecked(true);
    kanryouDateTimePicker->hide();
}

void Txml_documentForm::kanryouhizukerb2MouseDown() {
    kanryouhizukerb2->setChecked(true);
    kanryouDateTimePicker->setDate(jyuriDateTimePicker->date());
    kanryouDateTimePicker->show();
}

void Txml_documentForm::showEvent(QShowEvent* e) {
    TdataScreen::showEvent(e);
    if (shown_) return;
    plat::reportFailures([&] {
        plat::guarded(number(11635, 11708, 11667, 11757, 11514), [&] {
            if (source_.selected_row && source_.selected_row() < 0) {
                host_.plain(QStringLiteral("error #5444"));
                return;
            }
            shown_ = true;
            ScreenBinding& b = engine_->binding();
            b.doubleclick_response = [this](int field) { response_to_Edit_doubleclick(field); };
            if (kind_ == kMeetKind) {
                b.clear_meet_extras = [this] {
                    const QDate today = QDate::currentDate();
                    hakkouDateTimePicker->setDate(today);
                    jyuriDateTimePicker->setDate(today);
                    kanryouDateTimePicker->setDate(today);
                    kanryouhizukerb1MouseDown();
                };
            }
            dummyEdit->setFocus();
            engine_->begin();
            showTimer.start();
        });
    });
}

// The screen is left through the selection screen only, which frees it.
void Txml_documentForm::closeEvent(QCloseEvent* e) { e->ignore(); }

// ---- subfolder choice ----

Txml_othrs_sub1Dlg::Txml_othrs_sub1Dlg(const EntryHost& host, QStringList& names, const QString& current,
                                       QWidget* parent)
    : QDialog(parent), host_(host), names_(names) {
    setObjectName(QStringLiteral("xml_othrs_sub1Dlg"));
    setWindowTitle(QStringLiteral("サブフォルダ選択"));
    auto* outer = new QVBoxLayout(this);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setFixedHeight(80);
    Memo1->setStyleSheet(QStringLiteral("QPlainTextEdit { background-color: #c0c0c0; }"));
    outer->addWidget(Memo1);
    auto* box = new QGroupBox(QStringLiteral("登録されているサブフォルダリスト"), this);
    auto* bl = new QVBoxLayout(box);
    auto* heads = new QHBoxLayout;
    heads->addWidget(new QLabel(QStringLiteral("<その他ｻﾌﾞﾌｫﾙﾀﾞ名>"), box));
    heads->addWidget(new QLabel(QStringLiteral("<その他ｻﾌﾞﾌｫﾙﾀﾞ日本語名>"), box), 1);
    bl->addLayout(heads);
    ListBox1 = new QListWidget(box);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    bl->addWidget(ListBox1);
    outer->addWidget(box, 1);
    auto* buttons = new QHBoxLayout;
    gbtn3 = new QPushButton(QStringLiteral("サブフォルダ\nリスト編集"), this);
    gbtn3->setObjectName(QStringLiteral("gbtn3"));
    OKBtn = new QPushButton(QStringLiteral("ＯＫ"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    CancelBtn = new QPushButton(QStringLiteral("キャンセル"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    Panel1 = new QPushButton(QStringLiteral("ヘルプ"), this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    for (QPushButton* b : {gbtn3, OKBtn, CancelBtn, Panel1}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    outer->addLayout(buttons);
    QObject::connect(gbtn3, &QPushButton::clicked, this, [this] { plat::reportFailures([&] { gbtn3Click(); }); });
    QObject::connect(OKBtn, &QPushButton::clicked, this, [this] { plat::reportFailures([&] { OKBtnClick(); }); });
    QObject::connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    QObject::connect(Panel1, &QPushButton::clicked, this, [this] { host_.help(361); });
    resize(520, 420);
    plat::guarded(11697, [&] { fill(current, true); });
}

void Txml_othrs_sub1Dlg::fill(const QString& current, bool selectFirst) {
    ListBox1->clear();
    int select = -1;
    for (int k = 1; k <= names_.size(); ++k) {
        if (names_[k - 1].isEmpty()) continue;
        ListBox1->addItem(othrs_subfolder_row(k, names_[k - 1]));
        if (select < 0 && !current.isEmpty() && names_[k - 1] == current) select = ListBox1->count() - 1;
    }
    if (select < 0 && selectFirst && ListBox1->count() > 0) select = 0;
    if (select >= 0) {
        ListBox1->setCurrentRow(select);
        ListBox1->item(select)->setSelected(true);
    } else {
        ListBox1->setCurrentRow(-1);
        ListBox1->clearSelection();
    }
    change_memo1_message();
}

void Txml_othrs_sub1Dlg::change_memo1_message() {
    plat::guarded(11698, [&] {
        if (ListBox1->count() > 0)
            Memo1->setPlainText(QStringLiteral("以下のサブフォルダリストの中でどれかの行をクリックした後、【ＯＫ】ボタンをクリックしてください。\n\n"
                                               "サブフォルダリストの内容を変更したい場合には、その操作の前に【サブフォルダリスト編集】ボタンをクリックしてください。。"));
        else
            Memo1->setPlainText(QStringLiteral("【サブフォルダリスト編集】ボタンをクリックして、先ずサブフォルダリストを登録してください。\n\n"
                                               "その後で、以下のサブフォルダリストの中でどれかの行をクリックした後、【ＯＫ】ボタンをクリックしてください。"));
    });
}

void Txml_othrs_sub1Dlg::gbtn3Click() {
    plat::guarded(11696, [&] {
        const OneAtATime one(dialog_kind<Txml_othrs_sub2Dlg>());
        if (one.another()) host_.plain(QStringLiteral("error #8432"));
        const OutOfSight aside(this);
        Txml_othrs_sub2Dlg editor(host_, names_, this);
        if (host_.exec(&editor) != QDialog::Accepted) return;
        fill(QString(), false);
    });
}

void Txml_othrs_sub1Dlg::OKBtnClick() {
    plat::guarded(11699, [&] {
        QListWidgetItem* item = ListBox1->currentItem();
        if (!item || !item->isSelected()) {
            host_.infoAt(QStringLiteral("どれか行をクリックして下さい。"), QPoint(200, 0));
            return;
        }
        accept();
    });
}

// ---- subfolder list editor ----

Txml_othrs_sub2Dlg::Txml_othrs_sub2Dlg(const EntryHost& host, QStringList& names, QWidget* parent)
    : QDialog(parent), host_(host), names_(names) {
    setObjectName(QStringLiteral("xml_othrs_sub2Dlg"));
    setWindowTitle(QStringLiteral("サブフォルダリスト編集"));
    auto* outer = new QVBoxLayout(this);
    sg = new QTableWidget(999, 2, this);
    sg->setObjectName(QStringLiteral("sg"));
    sg->setHorizontalHeaderLabels({QStringLiteral("その他ｻﾌﾞﾌｫﾙﾀﾞ名"), QStringLiteral("その他ｻﾌﾞﾌｫﾙﾀﾞ日本語名")});
    sg->verticalHeader()->hide();
    sg->setColumnWidth(0, 100);
    sg->setColumnWidth(1, 212);
    plat::guarded(11701, [&] {
        for (int k = 1; k <= 999; ++k) {
            auto* head = new QTableWidgetItem(QStringLiteral("      ORG%1").arg(k, 3, 10, QLatin1Char('0')));
            head->setFlags(Qt::ItemIsEnabled);
            head->setBackground(QColor(0xc0, 0xc0, 0xc0));
            sg->setItem(k - 1, 0, head);
            sg->setItem(k - 1, 1, new QTableWidgetItem(names_.value(k - 1)));
        }
    });
    sg->setCurrentCell(0, 1);
    outer->addWidget(sg, 1);
    auto* buttons = new QHBoxLayout;
    OKBtn = new QPushButton(QStringLiteral("ＯＫ"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    CancelBtn = new QPushButton(QStringLiteral("キャンセル"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    Panel1 = new QPushButton(QStringLiteral("ヘルプ"), this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    for (QPushButton* b : {OKBtn, CancelBtn, Panel1}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    outer->addLayout(buttons);
    QObject::connect(OKBtn, &QPushButton::clicked, this, [this] { plat::reportFailures([&] { OKBtnClick(); }); });
    QObject::connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    QObject::connect(Panel1, &QPushButton::clicked, this, [this] { host_.help(362); });
    resize(380, 480);
    sg->setFocus();
}

void Txml_othrs_sub2Dlg::OKBtnClick() {
    plat::guarded(11702, [&] {
        QStringList out;
        for (int k = 1; k <= 999; ++k) {
            const QTableWidgetItem* item = sg->item(k - 1, 1);
            const QString name = trim_spaces(item ? item->text() : QString());
            const QString problem = edits_value_problem(name);
            if (!problem.isEmpty()) {
                host_.info(QStringLiteral("ORG%1: ").arg(k, 3, 10, QLatin1Char('0')) + problem);
                sg->setCurrentCell(k - 1, 1);
                return;
            }
            out << name;
        }
        names_ = out;
        accept();
    });
}

}  // namespace t4
