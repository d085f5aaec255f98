/*
 * Lets the user classify one photo in six fields, filled by typing, from phrase lists or from a
 * template tree. FormShow_entity loads the fields from sdatano, daibunruii, kubunn and
 * currentkousyu, which must therefore be set before the dialog is shown; it runs on each showing
 * and again after a change of template or usage conditions. Entering a field brings up its phrases
 * and rules. The chosen template and floor range go into the ledger state at once, while the
 * photo's record is changed only when kousyuOKButtonClick has passed its checks.
 */
#include "photoin/kousyuform.h"

#include "ledger/classification.h"
#include "common/mainsettings.h"
#include "common/oneatatime.h"
#include "common/paths.h"
#include "common/settings.h"
#include "common/textutil.h"
#include "common/userdialogs.h"
#include "commonui/messages.h"
#include "commonui/programservices.h"
#include "commonui/treeicons.h"
#include "ledger/albumtree.h"
#include "ledger/ledgerservices.h"
#include "ledger/ledgerstate.h"
#include "ledger/treefile.h"
#include "photoin/kousyulogic.h"
#include "photoin/missingphoto.h"
#include "photoin/photoinhost.h"
#include "photoin/qaform.h"
#include "platform/errorchain.h"
#include "platformui/screenfit.h"
#include "platformui/windowplace.h"

#include <QApplication>
#include <QGuiApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QProgressBar>
#include <QDir>
#include <QEvent>
#include <QShowEvent>
#include <QTimer>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace t4 {


namespace {
const QString kEnv = QStringLiteral("環境");
const QString kBuildingTree = QStringLiteral("「工事写真の撮り方」フォルダ構成例.tree");
const QString kDobokuTree = QStringLiteral("１９年度版新土木工事積算体系.tree");
const QString kKoujiTree = QStringLiteral("工事工種体系ツリー.tree");
const QString kOther = QStringLiteral("その他");
// In a phrase list ■ ends each entry, headings included. The ＜ marks a heading, which takeEntry
// refuses to put into a field.
const QString kRegistered = QStringLiteral("＜登録されている語句＞■");
const QString kRecent = QStringLiteral("＜最近入力された語句＞■");
// Index 0 is empty so that the index is the field number, 1 to 6, as in edit and kousyugokulist.
const char* const kFieldNames[] = {"", "大分類", "写真区分", "工種", "種別", "細別", "工種区分予備"};
// Full-width characters a field shows whole.
constexpr int kReadableChars = 16;
}  // namespace

// ---------------------------------------------------------------- building floors

Tkousyu_tatemonokouzouDlg::Tkousyu_tatemonokouzouDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("建物階層構造"));
    // Without the close button the dialog can still be rejected with Esc; treeselectCBChange then
    // takes no template.
    setWindowFlags(windowFlags() & ~Qt::WindowCloseButtonHint);
    setFixedSize(319, 165);
    auto* group = new QGroupBox(QStringLiteral("建物構造"), this);
    kairb1 = new QRadioButton(QStringLiteral("平屋"), group);
    kairb2 = new QRadioButton(QStringLiteral("その他"), group);
    saigekaiCB = new QComboBox(group);
    saijyoukaiCB = new QComboBox(group);
    for (QComboBox* cb : {saigekaiCB, saijyoukaiCB}) {
        cb->addItems(floor_items());
        cb->installEventFilter(this);
        connect(cb, &QComboBox::activated, this, [this] { kairb2->setChecked(true); });
        // The indices preset further down change before the dialog is visible and must not count
        // as the user's choice.
        connect(cb, &QComboBox::currentIndexChanged, this, [this] { if (isVisible()) kairb2->setChecked(true); });
    }
    auto* g = new QGridLayout(group);
    g->addWidget(kairb1, 0, 0);
    g->addWidget(kairb2, 1, 0);
    auto* panel = new QHBoxLayout;
    panel->addWidget(saigekaiCB);
    panel->addWidget(new QLabel(QStringLiteral("～"), group));
    panel->addWidget(saijyoukaiCB);
    g->addLayout(panel, 1, 1);
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setDefault(true);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    auto* v = new QVBoxLayout(this);
    v->addWidget(group);
    v->addWidget(OKBtn, 0, Qt::AlignRight);
    // FormShow
    saigekaiCB->setCurrentIndex(3);
    saijyoukaiCB->setCurrentIndex(9);
    kairb1->setChecked(true);
    // A fixed dialog centred on the screen, not over the classification screen; made first, so
    // that it is centred by the frame it is shown with.
    winId();
    plat::centre_inside_screen(this);
}

// Merely stepping into a floor box picks the choice that uses it. The event is passed on, so the
// box gets its focus as usual.
bool Tkousyu_tatemonokouzouDlg::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::FocusIn && (o == saigekaiCB || o == saijyoukaiCB)) kairb2->setChecked(true);
    return QDialog::eventFilter(o, e);
}

// ---------------------------------------------------------------- usage conditions

Tkousyu_kankyoudlg::Tkousyu_kankyoudlg(const PhotoinHost& host, QWidget* parent) : QDialog(parent), host_(host) {
    setWindowTitle(QStringLiteral("使用条件変更"));
    mainsettings& cs = currentsettings;
    // Builds one titled group of radio buttons. A button's id is its position in items, which is
    // why the handlers below read id 0 as the first answer; group is a reference because the
    // member is created here.
    auto radios = [this](const QString& caption, const QStringList& items, QButtonGroup*& group, QVBoxLayout* into) {
        auto* box = new QGroupBox(caption, this);
        group = new QButtonGroup(box);
        auto* l = new QVBoxLayout(box);
        for (int i = 0; i < items.size(); ++i) {
            auto* b = new QRadioButton(items[i], box);
            group->addButton(b, i);
            l->addWidget(b);
        }
        into->addWidget(box);
    };
    auto* v = new QVBoxLayout(this);
    radios(QStringLiteral("工種ツリー表示"), {QStringLiteral("工種ツリーを表示する"), QStringLiteral("工種ツリーを表示しない")}, treerg, v);
    heightGroup = new QGroupBox(QStringLiteral("工種ツリーの高さ（ピクセル）"), this);
    kousyutreegbheightEdit = new QLineEdit(heightGroup);
    (new QVBoxLayout(heightGroup))->addWidget(kousyutreegbheightEdit);
    v->addWidget(heightGroup);
    radios(QStringLiteral("入力規定表示"), {QStringLiteral("入力規定を表示する"), QStringLiteral("入力規定を表示しない")}, kiteirg, v);
    radios(QStringLiteral("入力規定で目安が○と規定されている入力項目でデータが入力されていない場合の処置"),
           {QStringLiteral("それに構わずそのまま入力する"), QStringLiteral("その通りに入力して良いか問い合わせる画面を表示する"),
            QStringLiteral("エラーメッセージを表示し、その入力操作を受け付けない")},
           meyasuRG, v);
    helpPanel = new QPushButton(QStringLiteral("ヘルプ"), this);
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    CancelBtn = new QPushButton(QStringLiteral("キャンセル"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(helpPanel);
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    v->addLayout(buttons);
    // Showing.
    if (auto* b = meyasuRG->button(cs.kousyumeyasu)) b->setChecked(true);
    kousyutreegbheightEdit->setText(QString::number(cs.kousyutreegbheight));
    treerg->button(cs.kousyutreehyouji ? 0 : 1)->setChecked(true);
    heightGroup->setVisible(cs.kousyutreehyouji);
    kiteirg->button(cs.kiteihyouji2 ? 0 : 1)->setChecked(true);
    // Each choice is stored at once.
    connect(treerg, &QButtonGroup::idClicked, this, [this](int id) {
        currentsettings.kousyutreehyouji = id == 0;
        write_setting(kEnv, QStringLiteral("工種ツリー表示"), id == 0 ? QStringLiteral("要") : QStringLiteral("否"));
        // The height matters only while the tree is shown, so its field comes and goes with the
        // choice.
        heightGroup->setVisible(id == 0);
    });
    connect(kiteirg, &QButtonGroup::idClicked, this, [](int id) {
        currentsettings.kiteihyouji2 = id == 0;
        write_setting(kEnv, QStringLiteral("写真帳規定表示2"), id == 0 ? QStringLiteral("要") : QStringLiteral("否"));
    });
    connect(meyasuRG, &QButtonGroup::idClicked, this, [](int id) {
        currentsettings.kousyumeyasu = id;
        write_setting(kEnv, QStringLiteral("工種入力目安"), QString::number(id));
    });
    connect(OKBtn, &QPushButton::clicked, this, &Tkousyu_kankyoudlg::OKBtnClick);
    // Cancelling drops only a changed tree height; the radio choices were stored when they were
    // clicked.
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(helpPanel, &QPushButton::clicked, this, [this] { host_.help(510); });
}

// With the tree switched off the height field is hidden, so its text is neither checked nor
// stored. Otherwise an invalid height keeps the dialog open until it is corrected or cancelled.
void Tkousyu_kankyoudlg::OKBtnClick() {
    if (!currentsettings.kousyutreehyouji) {
        accept();
        return;
    }
    int h = 0;
    if (!valid_tree_height(kousyutreegbheightEdit->text(), h)) {
        host_.box(kTreeHeightMessage);
        return;
    }
    currentsettings.kousyutreegbheight = h;
    write_setting(kEnv, QStringLiteral("kousyutreegbheight"), QString::number(h));
    accept();
}

// ---------------------------------------------------------------- classification screen

TkousyuForm::TkousyuForm(const PhotoinHost& host, QWidget* parent)
    : QDialog(parent), host_(host), tree_(std::make_unique<AlbumTree>()) {
    setWindowTitle(QStringLiteral("大分類・写真区分・工種・種別・細別データ入力"));
    inputGroup = new QGroupBox(QStringLiteral("データー入力部"), this);
    auto* grid = new QGridLayout(inputGroup);
    for (int i = 1; i <= 6; ++i) {
        edit[i] = new QLineEdit(inputGroup);
        edit[i]->setObjectName(QStringLiteral("Edit%1").arg(i));
        // The filter turns a field's FocusIn into Edit1Enter with its number.
        edit[i]->installEventFilter(this);
        grid->addWidget(new QLabel(QString::fromUtf8(kFieldNames[i]), inputGroup), i - 1, 0);
        grid->addWidget(edit[i], i - 1, 1);
    }
    // The fields and the phrase list keep room for a classification written out whatever else
    // the screen shows (a wide or narrow tree file, the Q&A button or not): the screen's least
    // width holds them, so they are never squeezed below it.
    const int readable = edit[1]->fontMetrics().horizontalAdvance(QString(kReadableChars, u'あ')) + 12;
    for (int i = 1; i <= 6; ++i) edit[i]->setMinimumWidth(readable);
    gokuListBox = new QListWidget(inputGroup);
    gokuListBox->hide();
    // The phrases of the field entered, which the user clicks: a guide about classifying keeps off it.
    gokuListBox->setProperty(plat::kNamedBy, QStringLiteral("写真区分|工種"));
    grid->addWidget(gokuListBox, 6, 0, 1, 2);
    qaButton = new QPushButton(QStringLiteral("更に詳しい入力規定を知るため国交省のＱ＆Ａを見る"), inputGroup);
    grid->addWidget(qaButton, 7, 0, 1, 2);
    // The phrase list's row takes the spare height; the fields keep theirs.
    grid->setRowStretch(6, 1);

    treeGroup = new QGroupBox(QStringLiteral("工種ツリー"), this);
    treeselectCB = new QComboBox(treeGroup);
    kousyuTree = new QTreeWidget(treeGroup);
    kousyuTree->setHeaderHidden(true);
    auto* tv = new QVBoxLayout(treeGroup);
    tv->addWidget(treeselectCB);
    tv->addWidget(kousyuTree);
    treeGroup->setFixedWidth(260);

    kiteiGroup = new QGroupBox(QStringLiteral("入力規定"), this);
    kiteiGroup->setFixedWidth(300);
    kiteiLabel = new QLabel(kiteiGroup);
    kiteiLabel->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    // The rules a guide tells the user to read: the label is as high as its text, which a guide
    // speaking of them keeps off.
    kiteiLabel->setProperty(plat::kNamedBy, QStringLiteral("入力規定"));
    commentbtn = new QPushButton(kiteiGroup);
    auto* kv = new QVBoxLayout(kiteiGroup);
    kv->addWidget(kiteiLabel);
    kv->addStretch(1);
    kv->addWidget(commentbtn);

    kousyuOKButton = new QPushButton(QStringLiteral("入力完了"), this);
    cancelButton = new QPushButton(QStringLiteral("キャンセル"), this);
    kankyouButton = new QPushButton(QStringLiteral("本画面使用条件変更"), this);
    helpPanel = new QPushButton(QStringLiteral("ヘルプ"), this);
    auto* groups = new QHBoxLayout;
    groups->addWidget(treeGroup);
    // The tree and rule panels have fixed widths, so the input fields take whatever width is left.
    groups->addWidget(inputGroup, 1);
    groups->addWidget(kiteiGroup);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(kankyouButton);
    buttons->addWidget(helpPanel);
    buttons->addStretch();
    buttons->addWidget(kousyuOKButton);
    buttons->addWidget(cancelButton);
    auto* v = new QVBoxLayout(this);
    v->addLayout(groups, 1);
    v->addLayout(buttons);

    connect(kousyuOKButton, &QPushButton::clicked, this, [this] {
        // Exceptions must not pass through Qt's event handling, so they are reported here;
        // showEvent does the same for FormShow.
        try {
            kousyuOKButtonClick();
        } catch (const std::exception& e) {
            plat::reportTopLevel(e);
        }
    });
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(treeselectCB, &QComboBox::activated, this, [this] { treeselectCBChange(); });
    connect(kousyuTree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* i) { treeItemClicked(i); });
    // An entry chosen by the mouse or, in the list, by the keys goes into the field.
    auto takeEntry = [this](QListWidgetItem* item) {
        // There may be no current item, for instance when the list is emptied, and a heading is no
        // value.
        if (!item || item->text().contains(QStringLiteral("＜"))) return;
        // current_i is the field entered last, whose phrases the list shows.
        edit[current_i]->setText(item->text());
        gokuListBox->hide();
    };
    connect(gokuListBox, &QListWidget::itemClicked, this, takeEntry);
    connect(gokuListBox, &QListWidget::currentItemChanged, this, [this, takeEntry](QListWidgetItem* item) {
        // Only key movement counts here. While a mouse button is down itemClicked takes the entry,
        // and without focus the change comes from code filling the list.
        if (gokuListBox->hasFocus() && QGuiApplication::mouseButtons() == Qt::NoButton) takeEntry(item);
    });
    connect(kankyouButton, &QPushButton::clicked, this, [this] {
        {
            // The inner block ends both this guard and the dialog before the screen is laid out
            // again below.
            const OneAtATime one(dialog_kind<Tkousyu_kankyoudlg>());
            if (one.another()) host_.box(QStringLiteral("error #4444"));
            Tkousyu_kankyoudlg dlg(host_, this);
            // execKankyou, when set, runs the dialog instead of exec(); execQa and execFloors do
            // the same for theirs.
            if (execKankyou) execKankyou(dlg);
            else dlg.exec();
        }
        host_.services().trace(QStringLiteral("FormShow_entityyyyyyy#1"));
        // The conditions decide which panels are shown and how high the tree is, so the screen is
        // laid out anew.
        FormShow_entity();
    });
    connect(qaButton, &QPushButton::clicked, this, [this] {
        const OneAtATime one(dialog_kind<Tq_aForm>());
        if (one.another()) host_.box(QStringLiteral("error #6654"));
        if (execQa) {
            Tq_aForm form(this);
            execQa(form);
        } else {
            show_q_aform(this);
        }
    });
    connect(helpPanel, &QPushButton::clicked, this, [this] { host_.help(509); });
}

// Defined here because destroying tree_ needs the complete AlbumTree type.
TkousyuForm::~TkousyuForm() = default;

QString TkousyuForm::templateFolder() const { return datafolder + QStringLiteral("/テンプレートツリー"); }

void TkousyuForm::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (e->spontaneous()) return;  // shown again after being minimised: nothing to refill
    try {
        FormShow();
    } catch (const std::exception& ex) {
        plat::reportTopLevel(ex);
    }
}

void TkousyuForm::FormShow() {
    // An exception during an earlier template load could have left the flag set, which would stop
    // later refreshes.
    flagfreeze_FormShow_entity = false;
    QStringList items = QDir(templateFolder()).entryList({QStringLiteral("*.tree")}, QDir::Files, QDir::Name);
    items << kOther;
    QStringList current;
    for (int i = 0; i < treeselectCB->count(); ++i) current << treeselectCB->itemText(i);
    // With an unchanged folder the selection and the loaded tree stay, so the template is not read
    // again. A rebuilt list has no selection, which makes FormShow_entity load the template
    // afresh.
    if (current != items) {
        treeselectCB->clear();
        treeselectCB->addItems(items);
        treeselectCB->setCurrentIndex(-1);
    }
    FormShow_entity();
    // Each showing starts in 大分類 with its rules, not where the last one was left.
    edit[1]->setFocus(Qt::OtherFocusReason);
    // Called directly as well, since setFocus brings no FocusIn when the field already has the
    // focus or the window is not yet active.
    Edit1Enter(1);
}

namespace {

// The helper windows up (a guide) step off the screen's controls where it stands now.
void helpersStepOff(const QWidget* screen) {
    // Only visible top-level windows marked as helpers move; the screen itself stays where it is.
    for (QWidget* h : QApplication::topLevelWidgets())
        if (h != screen && h->isVisible() && h->property(plat::kHelperWindow).toBool()) plat::move_helper_off(h);
}

}  // namespace

// Brings the whole screen in line with the photo, the settings and the template. The order
// matters: the guide is settled first because flagguideshowing opens the tree and the rules even
// where the settings hide them; then come the phrases, the fields and the panels; the size and
// place come last, as they depend on what is visible.
void TkousyuForm::FormShow_entity() {
    LedgerState& st = host_.st();
    const LedgerServices& svc = host_.services();
    mainsettings& cs = currentsettings;
    svc.trace(QStringLiteral("FormShow_entityyyyyyy start"));
    flagguideshowing = false;
    host_.guideClose(55);
    // The first photo filed as a submission photo, or any photo that is not one, gets its guide
    // once; a guide on screen opens the tree and the rules beside it.
    {
        const tsdata* d = st.photos.sdata(sdatano);
        auto hasPicture = [&](int n) {
            const tsdata* r = st.photos.sdata(n);
            return r && !svc.blank(r->filename);
        };
        const bool photo = d && hasPicture(sdatano);
        const bool firstSubmission = photo && sdatano == 1 && d->flagteisyutu && !hasPicture(2) && !hasPicture(3);
        // Photo 1 filed for submission, with records 2 and 3 still without pictures, gets guide
        // 24. A photo not filed for submission gets 170 whatever its number; photo 5 filed for
        // submission gets none.
        if (firstSubmission || (photo && !d->flagteisyutu)) {
            host_.guideOnce(firstSubmission ? 24 : 170);
            // guideOnce may have had nothing left to show, so what counts is whether a guide is
            // really up.
            flagguideshowing = host_.program && host_.program->guideShowing();
        }
    }
    gokuListBox->hide();
    host_.hidePhrasePanel();
    // Phrase lists.
    kousyugokulist[1] = kRegistered;
    for (const QString& w : daibunrui_table()) kousyugokulist[1] += w + QStringLiteral("■");
    kousyugokulist[2] = kRegistered;
    // The categories in force come first, in the stored format of entries ended by ■, so that
    // Edit1Enter can split fixed and recent phrases alike.
    for (const QString& w : syasinkubun_list_in_force()) kousyugokulist[2] += w + QStringLiteral("■");
    const QString rec2 = read_setting(kEnv, QStringLiteral("工種記録2"), QString());
    // The heading for recent phrases is left out where there are none; for fields 3 to 6 below it
    // is always put in.
    if (!rec2.isEmpty()) kousyugokulist[2] += kRecent + rec2;
    for (int i = 3; i <= 6; ++i)
        kousyugokulist[i] = kRecent + read_setting(kEnv, QStringLiteral("工種記録%1").arg(i), QString());
    // Values.
    edit[1]->setText(daibunruii.contains(QStringLiteral("未入力")) ? QString() : daibunruii);
    // The marker 未入力 stands for a value not entered and is shown as an empty field, here as in 大分類
    // above.
    edit[2]->setText(kubunn.contains(QStringLiteral("未入力")) ? QString() : kubunn);
    const auto parts = split_currentkousyu(currentkousyu);
    // The three parts of currentkousyu fill 工種, 種別 and 細別, fields 3 to 5.
    for (int i = 0; i < 3; ++i) edit[3 + i]->setText(parts[i]);
    const tsdata* d = st.photos.sdata(sdatano);
    // Field 6 has no place in the classification path; it lives in the photo's memo lines, from
    // which it is read here and into which the OK button writes it.
    edit[6]->setText(d ? yobi_from_memo(d->othersmemolist) : QString());
    // Template tree.
    if (cs.kousyutreehyouji || flagguideshowing) {
        // The work keeps its template as long as the file exists. Otherwise one is chosen by the
        // kind of work: types 4 and 5 take the building tree when mototreekind is 2, types from 6
        // up take kKoujiTree, and the rest take kDobokuTree.
        if (st.kousyutreefilename.isEmpty() || !QFileInfo(templateFolder() + QLatin1Char('/') + st.kousyutreefilename).isFile()) {
            QString name = kDobokuTree;
            if (st.worktype == 4 || st.worktype == 5) name = st.mototreekind == 2 ? kBuildingTree : kDobokuTree;
            else if (st.worktype >= 6) name = kKoujiTree;
            if (!QFileInfo::exists(templateFolder() + QLatin1Char('/') + name)) {
                if (name == kKoujiTree)
                    host_.info(QStringLiteral("工事工種体系ツリー.treehはまだ準備できておりません。数ヶ月内に準備しますのでお待ち願います"));
                else
                    host_.box(QStringLiteral("error #5433-3 ") + name);
                // An empty name skips the selection below; the panel is still shown.
                name.clear();
            }
            st.kousyutreefilename = name;
        }
        if (!st.kousyutreefilename.isEmpty()) {
            const int idx = treeselectCB->findText(st.kousyutreefilename);
            if (idx < 0) {
                host_.box(QStringLiteral("error#5543"));
            } else if (idx != treeselectCB->currentIndex()) {
                // setCurrentIndex does not emit activated, so the handler is called by hand.
                treeselectCB->setCurrentIndex(idx);
                // Keeps treeselectCBChange from calling this method again while it is still
                // running.
                flagfreeze_FormShow_entity = true;
                treeselectCBChange();
                flagfreeze_FormShow_entity = false;
            }
        }
        treeGroup->show();
        treeGroup->setFixedHeight(cs.kousyutreegbheight);
    } else {
        treeGroup->hide();
    }
    kiteiGroup->setVisible(cs.kiteihyouji2 || flagguideshowing);
    commentbtn->hide();
    // Must follow the line that shows or hides the rule panel, whose visibility it asks for.
    qaButton->setVisible(st.kousyutreefilename == kDobokuTree && kiteiGroup->isVisible());
    // The panels shown have just been settled; the placing below needs the resulting size.
    adjustSize();
    // Beside a guide the screen stands at the screen's top left, out of the guide's way; placed
    // so, it is not centred again with the guide as a pair.
    if (flagguideshowing) {
        move(plat::work_area(this).topLeft());
        setProperty(plat::kPlacedOverOpener, false);
        // Drops the filter of an earlier showing first, so that one window at most is being
        // watched.
        if (mapping_) mapping_->removeEventFilter(this);
        // A window not yet exposed may still be placed elsewhere by the window system. eventFilter
        // waits for its first exposure and then puts it back at the top left.
        mapping_ = windowHandle() && !windowHandle()->isExposed() ? windowHandle() : nullptr;
        if (mapping_) mapping_->installEventFilter(this);
        // A guide already up chose its place before the screen was laid out and moved here.
        helpersStepOff(this);
    }
    plat::keep_inside_screen(this);
}

// Makes i the current field, the one that the phrase list and the rules refer to. FocusIn on a
// field calls it, as does FormShow for the first field.
void TkousyuForm::Edit1Enter(int i) {
    current_i = i;
    kiteiGroup->setTitle(QStringLiteral("入力規定 《 %1 》").arg(QString::fromUtf8(kFieldNames[i])));
    if (i >= 3) {
        const tsdata* d = host_.st().photos.sdata(sdatano);
        const bool teisyutu = d && d->flagteisyutu;
        // For a submission photo under 工事 the category must be a registered one before the finer
        // fields can be worked on; the message takes the place of their phrases and rules.
        if (edit[1]->text() == QStringLiteral("工事") && teisyutu &&
            !syasinkubun_list_in_force().contains(edit[2]->text())) {
            host_.info(QStringLiteral("大分類が「工事」の場合には写真区分の所は登録されている語句のいずれかでなければいけません。\r"
                                      "今はそうではありませんので、先ず写真区分の所のデータを修正してください。"));
            return;
        }
    }
    gokuListBox->clear();
    // The text ends with ■, so splitting leaves an empty last part, where the loop stops: "A■B■"
    // gives A, B and an empty part.
    for (const QString& e : kousyugokulist[i].split(QStringLiteral("■"))) {
        if (e.isEmpty()) break;
        gokuListBox->addItem(e);
    }
    gokuListBox->show();
    kiteihyouji_changed();
    plat::keep_inside_screen(this);  // the list and the rule panel make the screen taller
}

// Fills the rule panel for current_i: the rule lines, wrapped to the panel, and the guidance on
// the button, which depends on what the first two fields hold and on whether the photo is for
// submission.
void TkousyuForm::kiteihyouji_changed() {
    // Beside a photo guide the rules stay open whatever the setting.
    if (!currentsettings.kiteihyouji2 && !flagguideshowing) {
        host_.services().trace(QStringLiteral("kiteihyouji_changedddd#10"));
        kiteiGroup->hide();
        return;
    }
    const int kind = host_.st().kijyunkind;
    if (kind < 0 || kind > 4) host_.box(QStringLiteral("error #7744"));
    const QFontMetrics fm(kiteiLabel->font());
    const int w = fm.horizontalAdvance(QStringLiteral("あ"));
    // Four full-width characters are kept free for the margins: at 12 pixels a character, the
    // 300-pixel panel leaves 252 for text.
    const int L = kiteiGroup->width() - 4 * w;
    const QStringList lines =
        kitei_lines(current_i, kind, L, [&](const QString& s) { return fm.horizontalAdvance(s); });
    QString text;
    // Lines opening with 【 are headings and stand flush left; the others are indented by a space.
    for (const QString& l : lines) text += (l.startsWith(QStringLiteral("【")) ? l : QLatin1Char(' ') + l) + QLatin1Char('\n');
    kiteiLabel->setText(text);
    const tsdata* d = host_.st().photos.sdata(sdatano);
    QString err;
    const QString guidance = kitei_guidance(current_i, edit[1]->text(), edit[2]->text(), d && d->flagteisyutu, &err);
    if (!err.isEmpty()) host_.box(err);
    QString caption = guidance;
    if (fm.horizontalAdvance(guidance) > L) {
        // Guidance too wide for one line is cut near its middle: 31 characters become 16 and 15.
        const int per = int(guidance.size()) / 2 + 1;
        caption = guidance.left(per) + QLatin1Char('\n') + guidance.mid(per);
    }
    commentbtn->setText(caption);
    // The button belongs to fields 2 to 5; 大分類 and the reserve field show the rules alone.
    commentbtn->setVisible(current_i >= 2 && current_i <= 5);
}

// Reads a template into tree_. The file is read into a local tree that replaces the old one at the
// end, so an unreadable head leaves the loaded tree and its level as they were. A node count that
// differs from the head is reported, but the tree is still used.
bool TkousyuForm::opentree(const QString& file) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Restores the cursor on both returns and when reading throws.
    const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    const std::optional<TreeFileHead> head = read_tree_head(file);
    if (!head) {
        host_.box(QStringLiteral("error #3331"));
        return false;
    }
    // The level at which work types begin in this template; fillTree picks icons by it and
    // treeItemClicked maps levels to fields with it.
    kousyulevel = head->level;
    AlbumTree t;
    read_mototree_file(t, file, false, host_.services());
    if (head->count != t.count()) host_.box(QStringLiteral("error #432"));
    *tree_ = std::move(t);
    return true;
}

// Rebuilds the tree widget from tree_. In preorder a parent comes before its children, so its item
// is already in byIndex when a child needs it, at the node's absolute index.
void TkousyuForm::fillTree() {
    kousyuTree->clear();
    std::vector<QTreeWidgetItem*> byIndex;
    const auto& levels = tree_->levels();
    for (TreeNode* n : tree_->preorder()) {
        QTreeWidgetItem* parent = nullptr;
        if (n->parent()) parent = byIndex[tree_->absoluteIndex(n->parent())];
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(kousyuTree);
        // Read before push_back, while the size of byIndex is still the index of the present node.
        const int level = levels[byIndex.size()];
        item->setText(0, host_.services().strip(n->text));
        item->setData(0, Qt::UserRole, level);
        item->setIcon(0, tree_node_icon(kousyu_tree_imageindex(level, kousyulevel), 0));
        byIndex.push_back(item);
    }
    // The flags hold one character per node in preorder. Those kept with the work count only if
    // their length fits this tree, otherwise the ones that came with the template are tried; if
    // those do not fit either, the tree stays closed. With three nodes, "101" opens the first and
    // the third.
    const QString& flags = host_.st().kousyutreeexpand.size() == int(byIndex.size()) ? host_.st().kousyutreeexpand
                                                                                      : tree_->pendingexpandflags;
    for (size_t k = 0; k < byIndex.size(); ++k)
        byIndex[k]->setExpanded(flags.size() == int(byIndex.size()) && flags.at(int(k)) == QLatin1Char('1'));
}

// Gives the open and closed nodes as a string of 1 and 0 in the order fillTree expects. Returns
// false and leaves flags untouched when the panel is hidden or the tree is empty, so a caller can
// keep what it had.
bool TkousyuForm::treeExpansion(QString& flags) const {
    // The panel's own visibility: the form may be closed between uses.
    if (!treeGroup->isVisibleTo(this) || kousyuTree->topLevelItemCount() == 0) return false;
    QString out;
    for (QTreeWidgetItemIterator it(kousyuTree); *it; ++it) out += (*it)->isExpanded() ? u'1' : u'0';
    flags = out;
    return true;
}

// Loads the template chosen in the box, asking for the building's floors first where it needs
// them, and then refreshes the screen. FormShow_entity also calls it, with the freeze flag set.
void TkousyuForm::treeselectCBChange() {
    LedgerState& st = host_.st();
    // The tree hidden while it is built, under the hourglass (not over the questions asked).
    kousyuTree->hide();
    // Covers returns and exceptions; the normal paths show the tree themselves, earlier.
    const auto showTree = qScopeGuard([this] { kousyuTree->show(); });
    const QString name = treeselectCB->currentText();
    st.kousyutreefilename = name;
    if (name == kOther) {
        host_.info(QStringLiteral("自社用ツリーを作成してください。新ガイド作成予定箇所"));
        tree_->clear();
        kousyuTree->clear();
        treeselectCB->setCurrentIndex(-1);
    } else {
        const QString file = templateFolder() + QLatin1Char('/') + name;
        // A lowest floor below -100 counts as not chosen yet. The answer is stored in the ledger
        // state, so the question is not asked again while it stands.
        if (name == kBuildingTree && st.tatemonosaigekai < -100) {
            Tkousyu_tatemonokouzouDlg dlg(this);
            const int r = execFloors ? execFloors(dlg) : dlg.exec();
            if (r != QDialog::Accepted) {
                tree_->clear();
                kousyuTree->clear();
                treeselectCB->setCurrentIndex(-1);
                kousyuTree->show();
                // This return skips the end of the method, so the refresh is made here, under the
                // same condition.
                if (!flagfreeze_FormShow_entity) FormShow_entity();
                return;
            }
            const auto [lo, hi] = floors_from_dialog(dlg.kairb1->isChecked(), dlg.saigekaiCB->currentIndex(),
                                                     dlg.saijyoukaiCB->currentIndex());
            st.tatemonosaigekai = lo;
            st.tatemonosaijyoukai = hi;
        }
        if (!QFileInfo::exists(file)) {
            host_.box(QStringLiteral("error#4433"));
        } else if (opentree(file)) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
            if (name == kBuildingTree) {
                if (printtyuuform) host_.box(QStringLiteral("error #4443"));
                TprinttyuuForm progress;
                progress.setWindowTitle(QStringLiteral("　　　　　　　　　　　　　　　　　読み込み中"));
                progress.ProgressBar1->setVisible(true);
                progress.show();
                // The floors are added to tree_ before fillTree, which makes its items from that
                // tree; nodes added later would not appear.
                expand_floor_nodes(*tree_, st.tatemonosaigekai, st.tatemonosaijyoukai,
                                   [&progress](int percent) { progress.setProgress(percent); });
            }
            fillTree();
        }
    }
    // Shown again before the refresh, because a layout leaves hidden widgets out of the size that
    // adjustSize works from.
    kousyuTree->show();
    host_.services().trace(QStringLiteral("FormShow_entityyyyyyy#3"));
    // When FormShow_entity itself made the call, it carries on with the rest of the refresh.
    if (!flagfreeze_FormShow_entity) FormShow_entity();
}

// Copies the clicked node and its ancestors into the fields, according to their levels. A node
// above the work types fills nothing and leaves the fields as they are.
void TkousyuForm::treeItemClicked(QTreeWidgetItem* item) {
    const int v = item->data(0, Qt::UserRole).toInt();
    if (v < kousyulevel) return;
    // Cleared first, so that a shallower choice does not keep the finer fields of the one before.
    for (int i = 3; i <= 6; ++i) edit[i]->clear();
    std::vector<QTreeWidgetItem*> chain;  // item and its ancestors
    for (QTreeWidgetItem* p = item; p; p = p->parent()) chain.push_back(p);
    // The chain starts at the clicked node, so the ancestor at a given level lies v - level places
    // on. With work types at level 2 and a click at level 4, places 2, 1 and 0 fill fields 3, 4
    // and 5.
    auto at = [&](int level) { return chain.at(size_t(v - level))->text(0); };
    // Fields 3 to 6 hold four levels; a click deeper than that still fills them from its
    // ancestors.
    const int depth = std::min(v - kousyulevel, 3);
    if (depth == 3) edit[6]->setText(at(kousyulevel + 3));
    if (depth >= 2) edit[5]->setText(at(kousyulevel + 2));
    if (depth >= 1) edit[4]->setText(at(kousyulevel + 1));
    edit[3]->setText(at(kousyulevel));
    // An empty 大分類 or 写真区分 takes the levels above the work types, when they are words of
    // those lists; a value already there stays.
    const QString top = kousyulevel >= 1 ? at(0) : QString();
    if (edit[1]->text().trimmed().isEmpty() && daibunruiWords().contains(top)) edit[1]->setText(top);
    // The category is taken only when 大分類 agrees with the top of this branch, so that words of two
    // branches do not mix.
    if (kousyulevel >= 2 && edit[2]->text().trimmed().isEmpty() && edit[1]->text().trimmed() == top) {
        const QString kubun = at(1);
        // Under 工事 the word must be among the categories in force; under other headings the node's
        // text is taken as it is.
        if (top != QStringLiteral("工事") || syasinkubun_list_in_force().contains(kubun)) edit[2]->setText(kubun);
    }
}

// Checks the entries and then files the photo. The checks come first, and a return from one of
// them leaves the record, the tree and the stored phrases unchanged and the screen open for
// correction.
void TkousyuForm::kousyuOKButtonClick() {
    plat::guarded(12101, [&] {
        LedgerState& st = host_.st();
        const LedgerServices& svc = host_.services();
        std::array<QString, 7> v;
        for (int i = 1; i <= 6; ++i) {
            // Entries are trimmed and converted first, so that the checks, the recent phrases and
            // the path work with the same text.
            v[i] = convert_zenhan(trim_spaces(edit[i]->text()));
            QString msg;
            // Entries become folder names in the album tree, so they must be acceptable as such;
            // empty ones are skipped.
            if (!v[i].isEmpty() && st.tree.check_folder_name(v[i], svc, &msg)) {  // true: refused
                host_.info(msg);
                return;
            }
        }
        // Without a dialogs object the silent ones answer, so the checks run without a null test.
        UserDialogs& dialogs = host_.dialogs() ? *host_.dialogs() : silent_dialogs();
        if (!check_daibunrui(dialogs, QStringLiteral("大分類の所には入力されているデータが異常です。下記のいずれかを入力して下さい。"), v[1]))
            return;
        const tsdata* edited = st.photos.sdata(sdatano);
        if (v[1] == QStringLiteral("工事") &&
            (!check_syasinkubun_for_kouji(dialogs, v[1], v[2], false, !edited || edited->flagteisyutu) ||
             !check_kousyu_meyasu(dialogs, v[1], v[2], v[3], false, v[4], v[5])))
            return;
        for (int i = 2; i <= 6; ++i) {
            // A category already in the registered list is offered anyway and is not remembered a
            // second time as recent.
            if (v[i].isEmpty() || (i == 2 && syasinkubun_list_in_force().contains(v[i]))) continue;
            write_setting(kEnv, QStringLiteral("工種記録%1").arg(i), recent_after_entry(kousyugokulist[i], v[i]));
        }
        // The page is saved before the record changes, so saving it cannot come after the new
        // classification.
        host_.savePage(12101);
        classify_photo(st, sdatano, kousyu_path(v[1], v[2], v[3], v[4], v[5]), svc);
        // Looked up anew instead of using edited, which was taken before savePage and
        // classify_photo worked on the state.
        tsdata* d = st.photos.sdata(sdatano);
        if (d) {
            // The memo as the photo screen shows it: a record without lines shows "(その他未入力)".
            const QStringList shown = shown_othersmemo(d->othersmemolist);
            if (shown.isEmpty()) host_.box(QStringLiteral("error #9987"));
            // The reserve field is merged into the shown form of the memo, which is then turned
            // back into its stored form.
            d->othersmemolist = stored_othersmemo(memo_with_yobi(shown, v[6]));
        }
        // The tree's selection follows the photo to the node it is now filed under.
        if (d) st.tree.selected = st.tree.nodeAt(d->kousyuno);
        host_.photosChanged(this, QStringLiteral("            syasintyouform.updatedisplay#9"));
        host_.guideClose(54);
        const int count = read_setting(QStringLiteral("ツリー"), QStringLiteral("自動作成回数"), QStringLiteral("0")).toInt();
        // The count stops at 10. The guide below is asked for from the fifth time on, when 4 is
        // stored and count + 1 is 5, provided the tree has more than ten nodes.
        if (count < 10) write_setting(QStringLiteral("ツリー"), QStringLiteral("自動作成回数"), QString::number(count + 1));
        if (count + 1 > 4 && st.tree.count() > 10) host_.guideOnce(126);
        host_.flageditt();
        // The tree guide speaks of the photo screen: shown once this screen has gone.
        accept();
        host_.guideOnce(28);
    });
}

// Serves two purposes: the first exposure of the screen's own window puts it back beside the
// guide, and focus entering a field switches the phrases and rules to it.
bool TkousyuForm::eventFilter(QObject* o, QEvent* e) {
    if (o && o == mapping_ && e->type() == QEvent::Expose) {
        // The filter is removed before anything moves, so this happens once and later exposures
        // leave the screen where the user puts it.
        mapping_->removeEventFilter(this);
        mapping_ = nullptr;
        // Put off until the exposure has been handled; with this as context, the call is dropped
        // if the screen is destroyed first.
        QTimer::singleShot(0, this, [this] {
            // At the top left, or a title bar below it (off its opener's title bar).
            const QRect f = plat::framed(this), area = plat::work_area(this);
            if (!isVisible() || (f.left() == area.left() && f.top() <= area.top() + plat::frame_margins(this).top())) return;
            move(plat::work_area(this).topLeft());
            plat::keep_inside_screen(this);
            helpersStepOff(this);
        });
        return false;
    }
    if (e->type() == QEvent::FocusIn) {
        // The event still goes on to the base class, so the field receives its focus normally.
        for (int i = 1; i <= 6; ++i)
            if (o == edit[i]) Edit1Enter(i);
    }
    return QDialog::eventFilter(o, e);
}

}  // namespace t4
