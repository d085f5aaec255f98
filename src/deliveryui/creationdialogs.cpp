/*
 * Builds and runs the modal dialog that asks where and how a delivery is written, with one shared
 * base and a form each for construction and design work. A derived constructor calls buildTop,
 * adds its file groups with addKind, sets photoYes and only then calls buildBottom, which finds
 * the photo group by that pointer. Showing the dialog presets the widgets from stored choices and
 * entry states. OK checks the input, stores the choices, prepares the target folder and accepts.
 * The caller then reads the outcome through options(), which joins the widgets' state with fields
 * that OK has set.
 */
#include "deliveryui/creationdialogs.h"

#include "common/fileutil.h"
#include "commonui/filedialogs.h"
#include "commonui/messages.h"
#include "common/settings.h"
#include "delivery/deliveryfiles.h"
#include "ledger/ledgerstate.h"
#include "platform/delphi.h"
#include "platform/errorchain.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

namespace t4 {

namespace {

// Hands back the same pointer with its own type, so a widget is made, named and assigned in one
// expression.
template <class W>
W* named(W* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// Whatever is not kAnswerYes counts as no.
bool askYesNo(const QString& text) { return ask_question(text, QStringLiteral("mbyes,mbno")) == kAnswerYes; }

}  // namespace

TxmlsakuseiDlgBase::TxmlsakuseiDlgBase(const tdeliveryui_context& ctx, bool design, QWidget* parent)
    : QDialog(parent), ctx_(ctx), design_(design) {
    const int kijyunkind = ctx.ledger() ? ctx.ledger()->kijyunkind : 0;
    setWindowTitle(dialog_caption(design, kijyunkind));
    setObjectName(design ? QStringLiteral("xmlsakuseidDlg") : QStringLiteral("xmlsakuseicDlg"));
    // Started at the end of FormShow. Its timeout comes from the event loop, so it marks the point
    // where the showing is over.
    showTimer = new QTimer(this);
    showTimer->setSingleShot(true);
    showTimer->setInterval(10);
    connect(showTimer, &QTimer::timeout, this, [this] { guardedHandler(numbers().showTimer, [this] { showTimerTimer(); }); });
}

// The values are positional and must follow the field order of tnumbers. The leading 0 of the
// construction set makes guardedHandler run that one handler without plat::guarded.
TxmlsakuseiDlgBase::tnumbers TxmlsakuseiDlgBase::numbers() const {
    if (design_) return {11437, 11438, 11439, 11440, 11441, 11442, 11443, 11444, 11445, 11446};
    return {0, 11427, 11428, 11429, 11430, 11431, 11432, 11433, 11434, 11435};
}

// Slots and filtered events do their work through here, so that an exception is reported and does
// not unwind through Qt's event loop. Number 0 means no plat::guarded around the body, but the
// catch still applies.
void TxmlsakuseiDlgBase::guardedHandler(int number, const std::function<void()>& body) {
    try {
        if (number)
            plat::guarded(number, body);
        else
            body();
    } catch (const std::exception& e) {
        plat::reportTopLevel(e);
    }
}

// Has to be the first step of a derived constructor, as it makes the layouts that addKind and
// buildBottom fill. It ends by adding the index group, which is therefore the first kind; both
// constructors take kinds().front() as GroupBox2.
void TxmlsakuseiDlgBase::buildTop() {
    mainLayout_ = new QVBoxLayout(this);

    auto* targetRow = new QHBoxLayout;
    Label1 = named(new QLabel(QStringLiteral("電子成果作成場所"), this), "Label1");
    hozonbasyoEdit = named(new QLineEdit(this), "hozonbasyoEdit");
    hozonbasyoEdit->setReadOnly(true);
    // Shown as the read-only field it is: the target changes only through 参照.
    hozonbasyoEdit->setFocusPolicy(Qt::NoFocus);
    {
        QPalette p = hozonbasyoEdit->palette();
        p.setColor(QPalette::Base, p.color(QPalette::Window));
        hozonbasyoEdit->setPalette(p);
    }
    hozonbasyoEdit->setMinimumWidth(420);
    // The field takes no focus or typing, so the filter is what notices a click on it and explains
    // why nothing happens.
    hozonbasyoEdit->installEventFilter(this);
    // A path longer than the field can still be read in full from the tooltip.
    connect(hozonbasyoEdit, &QLineEdit::textChanged, this, [this](const QString& t) { hozonbasyoEdit->setToolTip(t); });
    sansyouButton = named(new QPushButton(QStringLiteral("参照"), this), "sansyouButton");
    connect(sansyouButton, &QPushButton::clicked, this, [this] {
        guardedHandler(numbers().picker, [this] { sansyouButtonClick(); });
    });
    targetRow->addWidget(Label1);
    targetRow->addWidget(hozonbasyoEdit, 1);
    targetRow->addWidget(sansyouButton);
    mainLayout_->addLayout(targetRow);

    GroupBox1 = named(new QGroupBox(design_ ? QStringLiteral("使用する納品媒体")
                                            : QStringLiteral("客先に納入する時に使用する電子媒体"),
                                    this),
                      "GroupBox1");
    auto* mediumRow = new QHBoxLayout(GroupBox1);
    baitairb1 = named(new QRadioButton(QStringLiteral("CD-R"), GroupBox1), "baitairb1");
    baitairb2 = named(new QRadioButton(QStringLiteral("DVD-R"), GroupBox1), "baitairb2");
    auto* mediumGroup = new QButtonGroup(GroupBox1);
    mediumGroup->addButton(baitairb1);
    mediumGroup->addButton(baitairb2);
    baitaiPanel1 = named(new QWidget(GroupBox1), "baitaiPanel1");
    auto* p1 = new QHBoxLayout(baitaiPanel1);
    p1->setContentsMargins(0, 0, 0, 0);
    baitaiComboBox1 = named(new QComboBox(baitaiPanel1), "baitaiComboBox1");
    baitaiComboBox1->addItems(cd_items());
    baitaiEdit1 = named(new QLineEdit(baitaiPanel1), "baitaiEdit1");
    baitaiEdit1->setMaximumWidth(70);
    baitaiLabel1 = named(new QLabel(QStringLiteral("MB"), baitaiPanel1), "baitaiLabel1");
    p1->addWidget(baitaiComboBox1);
    p1->addWidget(baitaiEdit1);
    p1->addWidget(baitaiLabel1);
    baitaiPanel2 = named(new QWidget(GroupBox1), "baitaiPanel2");
    auto* p2 = new QHBoxLayout(baitaiPanel2);
    p2->setContentsMargins(0, 0, 0, 0);
    baitaiComboBox2 = named(new QComboBox(baitaiPanel2), "baitaiComboBox2");
    baitaiComboBox2->addItems(dvd_items());
    baitaiEdit2 = named(new QLineEdit(baitaiPanel2), "baitaiEdit2");
    baitaiEdit2->setMaximumWidth(70);
    baitaiLabel2 = named(new QLabel(QStringLiteral("GB"), baitaiPanel2), "baitaiLabel2");
    p2->addWidget(baitaiComboBox2);
    p2->addWidget(baitaiEdit2);
    p2->addWidget(baitaiLabel2);
    mediumRow->addWidget(baitairb1);
    mediumRow->addWidget(baitairb2);
    mediumRow->addWidget(baitaiPanel1);
    mediumRow->addWidget(baitaiPanel2);
    mediumRow->addStretch(1);
    mainLayout_->addWidget(GroupBox1);

    // clicked and activated come from the user's own actions, not from setChecked or
    // setCurrentIndex. FormShow can thus preset these widgets without starting the handlers, and
    // code that needs a handler's effect must call it directly.
    const tnumbers n = numbers();
    connect(baitairb1, &QRadioButton::clicked, this, [this, n] { guardedHandler(n.cdRadio, [this] { baitairb1MouseDown(); }); });
    connect(baitairb2, &QRadioButton::clicked, this, [this, n] { guardedHandler(n.dvdRadio, [this] { baitairb2MouseDown(); }); });
    connect(baitaiComboBox1, &QComboBox::activated, this,
            [this, n] { guardedHandler(n.cdList, [this] { baitaiComboBox1Change(); }); });
    connect(baitaiComboBox2, &QComboBox::activated, this,
            [this, n] { guardedHandler(n.dvdList, [this] { baitaiComboBox2Change(); }); });

    kindsLayout = new QGridLayout;
    mainLayout_->addLayout(kindsLayout);

    QRadioButton* no = nullptr;
    tkindgroup& index = addKind(index_group_caption(design_, ctx_.ledger() ? ctx_.ledger()->kijyunkind : 0),
                                design_ ? QStringLiteral("INDEX_D.XML") : QStringLiteral("INDEX_C.XML"), 1, &rb11, &no);
    rb12 = no;
    index.box->setObjectName(QStringLiteral("GroupBox2"));
    rb11->installEventFilter(this);
    rb12->installEventFilter(this);
}

// Makes one file group with its yes and no buttons and enters it in kinds_, the list that
// FormShow, check_and_store and options() walk. Finish with the returned reference before adding
// the next kind, since a growing container may move its elements.
TxmlsakuseiDlgBase::tkindgroup& TxmlsakuseiDlgBase::addKind(const QString& caption, const QString& fileName, int button,
                                                           QRadioButton** yes, QRadioButton** no) {
    tkindgroup k;
    k.box = new QGroupBox(caption, this);
    auto* row = new QHBoxLayout(k.box);
    k.yes = new QRadioButton(QStringLiteral("只今から作成する"), k.box);
    k.no = new QRadioButton(QStringLiteral("作成しない"), k.box);
    auto* group = new QButtonGroup(k.box);
    group->addButton(k.yes);
    group->addButton(k.no);
    row->addWidget(k.yes);
    row->addWidget(k.no);
    row->addStretch(1);
    k.button = button;
    k.fileName = fileName;
    // Two groups to a row: the third kind has at = 2 and lands in row 1, column 0. A group hidden
    // later still has its place in this count.
    const int at = int(kinds_.size());
    kindsLayout->addWidget(k.box, at / 2, at % 2);
    *yes = k.yes;
    *no = k.no;
    kinds_.push_back(k);
    return kinds_.back();
}

// photoYes must already be set. Without a group that matches it no stylesheetCheckBox is made, and
// FormShow and check_and_store use that box without a test.
void TxmlsakuseiDlgBase::buildBottom(QWidget* extra) {
    // The photo group's stylesheet box.
    for (tkindgroup& k : kinds_) {
        if (k.yes != photoYes) continue;
        stylesheetCheckBox = named(new QCheckBox(QStringLiteral("スタイルシート"), k.box), "stylesheetCheckBox");
        // Position 2 is just behind the two radio buttons and before the stretch. The cast holds
        // because addKind gives its boxes a QHBoxLayout.
        static_cast<QHBoxLayout*>(k.box->layout())->insertWidget(2, stylesheetCheckBox);
        connect(stylesheetCheckBox, &QCheckBox::clicked, this, [this] { guardedHandler(0, [this] { stylesheetCheckBoxClick(); }); });
        photoYes->installEventFilter(this);
        photoNo->installEventFilter(this);
    }

    viewerGroup = named(new QGroupBox(QStringLiteral("ビューワも電子媒体に入れるか否か"), this),
                        design_ ? "GroupBox3" : "GroupBox7");
    auto* v = new QHBoxLayout(viewerGroup);
    viewerCheckBox = named(new QCheckBox(QStringLiteral("ビューワを入れる"), viewerGroup), "viewerCheckBox");
    autorunCheckBox = named(new QCheckBox(QStringLiteral("ビューワを自動起動する機能も入れる"), viewerGroup), "autorunCheckBox");
    v->addWidget(viewerCheckBox);
    v->addWidget(autorunCheckBox);
    v->addStretch(1);
    connect(viewerCheckBox, &QCheckBox::clicked, this, [this] { guardedHandler(0, [this] { viewerCheckBoxClick(); }); });
    connect(autorunCheckBox, &QCheckBox::clicked, this, [this] { guardedHandler(0, [this] { autorunCheckBoxClick(); }); });
    mainLayout_->addWidget(viewerGroup);
    if (extra) mainLayout_->addWidget(extra);

    auto* buttons = new QHBoxLayout;
    helpPanel = named(new QPushButton(QStringLiteral("ヘルプ"), this), "helpPanel");
    helpPanel->setFlat(true);
    OKBtn = named(new QPushButton(QStringLiteral("次へ"), this), "OKBtn");
    OKBtn->setDefault(true);
    CancelBtn = named(new QPushButton(QStringLiteral("キャンセル"), this), "CancelBtn");
    buttons->addWidget(helpPanel);
    buttons->addStretch(1);
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    mainLayout_->addLayout(buttons);
    connect(helpPanel, &QPushButton::clicked, this, [this] { guardedHandler(0, [this] { helpPanelClick(); }); });
    connect(OKBtn, &QPushButton::clicked, this, [this] { guardedHandler(numbers().ok, [this] { OKBtnClick(); }); });
    // Leaves without storing anything itself.
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void TxmlsakuseiDlgBase::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // A spontaneous show event comes from the window system, for instance when a minimised window
    // is restored. Running FormShow then would throw away what the user has chosen so far.
    if (!e->spontaneous()) guardedHandler(numbers().formShow, [this] { FormShow(); });
}

// Returning true swallows the event, so the widget never sees it and the handler called here has
// to do the whole job.
bool TxmlsakuseiDlgBase::eventFilter(QObject* o, QEvent* e) {
    if (o == hozonbasyoEdit && e->type() == QEvent::MouseButtonPress) {
        guardedHandler(0, [this] { hozonbasyoEditClick(); });
        return true;
    }
    if (e->type() == QEvent::KeyPress && (o == rb12 || o == rb11)) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        // On rb11 only the arrow keys matter, because they would move the check to rb12; Space
        // passes. On rb12 each key but Tab and Backtab is refused, so the focus can still leave
        // it.
        const bool moves = key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Left || key == Qt::Key_Right;
        // Choosing "作成しない" for the index file with the keyboard is refused at once.
        if (o == rb12 ? key != Qt::Key_Tab && key != Qt::Key_Backtab : moves) {
            guardedHandler(numbers().rb12Key, [this] { rb12KeyDown(); });
            return true;
        }
    }
    // The radio buttons never get the press, so the two handlers set the check themselves.
    // photoYes is tested because the filter is already installed on other widgets before it is
    // assigned.
    if (e->type() == QEvent::MouseButtonPress && photoYes && (o == photoYes || o == photoNo)) {
        guardedHandler(0, [this, o] { o == photoYes ? photoYesMouseDown() : photoNoMouseDown(); });
        return true;
    }
    return QDialog::eventFilter(o, e);
}

void TxmlsakuseiDlgBase::FormShow() {
    // While this is set stylesheetCheckBoxClick returns at once. showTimerTimer clears it.
    flagshowing = true;
    const tcreation_choices c = read_creation_choices(design_);
    viewerCheckBox->setChecked(c.viewer);
    autorunCheckBox->setChecked(c.autorun);

    const QString mototyou = ctx_.ledger() ? ctx_.ledger()->mototyoufilename : QString();
    const QString seika = ctx_.ledger() ? ctx_.ledger()->seikafolder : QString();
    // The field holds the display form of the path. Its readers turn it back with
    // expand_userfolderpath, and code that uses the text as a real path must do so too.
    hozonbasyoEdit->setText(real_display_path(default_target(seika, ledger_name_for_target(mototyou, design_))));

    if (c.medium == tmedium::cd) {
        baitairb1->setChecked(true);
        baitaiPanel1->show();
        baitaiPanel2->hide();
        // A stored index may lie outside the list: -1 selects item 0, and one that is too large
        // selects the kCdOtherItem entry. The index is set before the lines below decide whether
        // the typed capacity is shown.
        baitaiComboBox1->setCurrentIndex(std::clamp(c.cdIndex, 0, kCdOtherItem));
        baitaiEdit1->setText(c.cdCapacity);
        baitaiEdit1->setVisible(baitaiComboBox1->currentIndex() == kCdOtherItem);
        baitaiLabel1->setVisible(baitaiComboBox1->currentIndex() == kCdOtherItem);
    } else {
        baitairb2->setChecked(true);
        baitaiPanel1->hide();
        baitaiPanel2->show();
        baitaiComboBox2->setCurrentIndex(std::clamp(c.dvdIndex, 0, kDvdOtherItem));
        baitaiEdit2->setText(c.dvdCapacity);
        baitaiEdit2->setVisible(baitaiComboBox2->currentIndex() == kDvdOtherItem);
        baitaiLabel2->setVisible(baitaiComboBox2->currentIndex() == kDvdOtherItem);
    }

    for (tkindgroup& k : kinds_) {
        // Only complete data presets yes; partial and missing data both preset no. The index group
        // follows the same rule, so with unfinished index data the user has to choose yes before
        // OK will pass.
        const bool lime = ctx_.state(k.button) == tentrystate::complete;
        (lime ? k.yes : k.no)->setChecked(true);
    }
    stylesheetCheckBox->setChecked(c.stylesheet);
    showTimer->start();
}

// The guide is opened here and not in FormShow, so that the dialog has been shown first.
void TxmlsakuseiDlgBase::showTimerTimer() {
    showTimer->stop();
    flagshowing = false;
    ctx_.showGuide(design_ ? 125 : 120);
}

// Returns false after telling the user why, and the dialog stays open. Choices are stored only
// once the folder, the capacity, the unfinished kinds and the index have passed. It also leaves
// the parent of Disk1 in hozonbasyo, which OKBtnClick needs next.
bool TxmlsakuseiDlgBase::check_and_store() {
    return plat::guarded(numbers().checkAndStore, [&] {
        const QString path = expand_userfolderpath(hozonbasyoEdit->text().trimmed());
        const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
        const QString last = slash < 0 ? path : path.mid(slash + 1).left(1000);
        // For /work/out/Disk1 the last slash is at 9, the last part is Disk1 and hozonbasyo
        // becomes /work/out. A bare Disk1 (slash -1) and /Disk1 (slash 0) are refused, as no
        // parent folder would be left. The comparison is case-sensitive.
        if (slash <= 0 || last != QLatin1String("Disk1")) {
            show_plain_message(disk1_refusal_message());
            return false;
        }
        hozonbasyo = path.left(slash);

        // Only a typed capacity needs a check. Text left in the field while a list entry or the
        // other medium is chosen is ignored.
        if (baitairb1->isChecked() && baitaiComboBox1->currentIndex() == kCdOtherItem) {
            if (const QString problem = cd_capacity_problem(baitaiEdit1->text()); !problem.isEmpty()) {
                show_plain_message(problem);
                return false;
            }
        }
        if (baitairb2->isChecked() && baitaiComboBox2->currentIndex() == kDvdOtherItem) {
            if (const QString problem = dvd_capacity_problem(baitaiEdit2->text()); !problem.isEmpty()) {
                show_plain_message(problem);
                return false;
            }
        }

        for (const tkindgroup& k : kinds_) {
            // isHidden tells whether the group itself was hidden, as the FACILITY group is for
            // other work types, whether or not the dialog is on screen. Such a group may still
            // have yes checked from FormShow and must not raise a question.
            if (k.box->isHidden() || !k.yes->isChecked()) continue;
            if (ctx_.state(k.button) == tentrystate::complete) continue;
            // Asked once for each unfinished kind that is to be made; a single no stops OK.
            if (!askYesNo(not_complete_question(k.fileName))) return false;
        }

        if (!rb11->isChecked()) {
            show_plain_message(index_required_message(design_));
            return false;
        }

        // The values of both media are kept, not just those of the chosen one. This happens before
        // the target folder is prepared, so they stay stored even if OK stops later or the user
        // cancels.
        store_medium_choices(baitairb1->isChecked() ? tmedium::cd : tmedium::dvd, baitaiComboBox1->currentIndex(),
                             baitaiEdit1->text(), baitaiComboBox2->currentIndex(), baitaiEdit2->text());
        // Can become true only together with the photo file. Without photos the stored stylesheet
        // choice is left as it was.
        stylesheetflag = false;
        if (photoYes->isChecked()) {
            store_stylesheet_choice(design_, stylesheetCheckBox->isChecked());
            stylesheetflag = stylesheetCheckBox->isChecked();
        }
        return true;
    });
}

// True means OK may go on. That covers the design dialog, where the cast gives null, and photos
// copied as they are; in both cases pixels keeps the caller's value.
bool TxmlsakuseiDlgBase::copyPixelsChecked(double* pixels) {
    auto* c = qobject_cast<TxmlsakuseicDlg*>(this);
    if (!c || !c->copygasosuurb2->isChecked()) return true;
    const QString problem = check_copy_pixels(c->copygasosuuEdit->text(), pixels);
    if (problem.isEmpty()) return true;
    ctx_.info(problem);
    return false;
}

void TxmlsakuseiDlgBase::OKBtnClick() {
    ctx_.closeGuide(1002);
    // Stays 100.0 unless a reduction is chosen and its text is accepted. It reaches copygasosuu
    // only after the target folder is ready.
    double pixels = 100.0;
    if (!copyPixelsChecked(&pixels)) return;
    if (!check_and_store()) return;

    const QString workfolder = ctx_.ledger() ? ctx_.ledger()->workfolder : QString();
    // Asked before the folder is connected or prepared, so a refused folder has not been touched.
    const QString refusal = refuse_to_empty_reason(hozonbasyo, workfolder);
    if (!refusal.isEmpty()) {
        show_plain_message(refusal + QStringLiteral("\r") + real_display_path(hozonbasyo));
        return;
    }
    // A folder that cannot be seen may lie on a network share that is not connected yet, so a
    // connection is tried before the preparation looks at it.
    if (!QFileInfo::exists(hozonbasyo)) connect_network_folder(hozonbasyo + QStringLiteral("/aa.txt"));
    const QString display = real_display_path(remove_lastbackslash(hozonbasyo));
    // Messages name the folder in its display form.
    const QString raw = QDir::cleanPath(hozonbasyo);
    // The text is taken by value because QString::replace changes the string in place.
    auto shown = [&](QString text) { return text.replace(raw, display); };
    ttarget_request rq;
    rq.hozonbasyo = hozonbasyo;
    rq.workfolder = workfolder;
    rq.oldDisk1Unasked = !design_;
    // These callbacks refer to local variables, so rq must not be kept beyond this function.
    rq.ask = [&](const QString& question) { return askYesNo(shown(question)); };
    rq.tell = [&](const QString& text) { ctx_.info(shown(text)); };
    const ttarget_result prepared = prepare_target_folder(rq);
    // A failed attempt also clears the list of an earlier one. After a success creationCommand
    // takes it over and removes the folders if no delivery gets written.
    madeFolders = prepared.ok ? prepared.made : tmade_folders();
    if (!prepared.ok) {
        // When the user declined or the folder is busy, the reason is shown alone. Other failures
        // put kRestartMessage in front of it.
        if (prepared.declined || prepared.busy)
            show_plain_message(shown(prepared.why));
        else
            show_plain_message(kRestartMessage + QStringLiteral("\r\r") + shown(prepared.why));
        return;
    }

    // The viewer and copy choices are stored only now, unlike the medium, so an OK that failed on
    // the target folder leaves them unchanged.
    store_viewer_choices(viewerCheckBox->isChecked(), autorunCheckBox->isChecked());
    if (auto* c = qobject_cast<TxmlsakuseicDlg*>(this)) {
        const bool reduce = c->copygasosuurb2->isChecked();
        // "2" asks for the reduced pixel count and "1" for photos as they are. options() hands the
        // value on to the writers.
        copygasosuuindex = reduce ? QStringLiteral("2") : QStringLiteral("1");
        if (reduce) copygasosuu = pixels;
        store_copy_choices(reduce, c->copygasosuuEdit->text());
    }
    accept();
}

void TxmlsakuseiDlgBase::sansyouButtonClick() {
    if (!design_) ctx_.closeGuide(42);
    // Construction: the folder the field names (the nearest one of it that is there), else the
    // work's 電子成果 folder, and the folder only on OK. Design work: the work's 電子成果 folder,
    // and the picker's folder field whatever the result. A folder that does not end in Disk1 is
    // shown as chosen; OK refuses it (check_and_store).
    const QString seika = ctx_.ledger() ? ctx_.ledger()->seikafolder : QString();
    QString start = seika;
    if (!design_) {
        const QString named = expand_userfolderpath(hozonbasyoEdit->text().trimmed());
        // Climbs until a folder exists: with /a/b/Disk1 in the field and only /a on disk, near
        // goes to /a/b and then to /a. At the root path() gives back the same string, which ends
        // the loop.
        QString near = named.isEmpty() ? QString() : QDir::cleanPath(named);
        while (!near.isEmpty() && !QFileInfo(near).isDir() && QFileInfo(near).path() != near) near = QFileInfo(near).path();
        // The root is no folder of the work's: the 電子成果 folder says more.
        if (!near.isEmpty() && QFileInfo(near).isDir() && !QFileInfo(near).isRoot()) start = near;
    }
    QString chosen;
    bool ok = false;
    if (ctx_.pick_folder) {
        ok = ctx_.pick_folder(this, start, &chosen);
    } else {
        chosen = existing_folder(this, QStringLiteral("参照"), start);
        ok = !chosen.isEmpty();
    }
    if (!(ok || (design_ && !chosen.isEmpty()))) return;
    hozonbasyoEdit->setText(real_display_path(QDir::cleanPath(chosen)));
}

void TxmlsakuseiDlgBase::hozonbasyoEditClick() {
    ctx_.info(kNotEditableMessage);
    helpPanel->setFocus();
}

void TxmlsakuseiDlgBase::helpPanelClick() {
    ctx_.openHelp(design_ ? 57 : 39);
}

void TxmlsakuseiDlgBase::baitairb1MouseDown() {
    baitairb1->setChecked(true);
    baitaiPanel1->show();
    baitaiPanel2->hide();
    // The stored index is read again at each click, so a list entry picked but not yet stored is
    // lost when the CD button is clicked.
    baitaiComboBox1->setCurrentIndex(std::clamp(stored_cd_index_on_click(), 0, kCdOtherItem));
    // setCurrentIndex does not emit activated, so the handler is called by hand to bring the
    // capacity field in line with the new entry.
    baitaiComboBox1Change();
}

void TxmlsakuseiDlgBase::baitairb2MouseDown() {
    baitairb2->setChecked(true);
    baitaiPanel2->show();
    baitaiPanel1->hide();
    // The DVD entry likewise goes back to the stored one, limited to the range of the list.
    baitaiComboBox2->setCurrentIndex(std::clamp(read_creation_choices(design_).dvdIndex, 0, kDvdOtherItem));
    baitaiComboBox2Change();
}

void TxmlsakuseiDlgBase::baitaiComboBox1Change() {
    const bool other = baitaiComboBox1->currentIndex() == kCdOtherItem;
    // Choosing the "other" entry brings back the stored capacity and replaces text typed since.
    // Other entries leave the text alone and merely hide the field.
    if (other) baitaiEdit1->setText(read_creation_choices(design_).cdCapacity);
    baitaiEdit1->setVisible(other);
    baitaiLabel1->setVisible(other);
}

void TxmlsakuseiDlgBase::baitaiComboBox2Change() {
    const bool other = baitaiComboBox2->currentIndex() == kDvdOtherItem;
    // Works as for the CD field, with the capacity stored for DVD.
    if (other) baitaiEdit2->setText(read_creation_choices(design_).dvdCapacity);
    baitaiEdit2->setVisible(other);
    baitaiLabel2->setVisible(other);
}

// The filter has already swallowed the key. Yes is checked and focused again, so the next key
// press does not meet the refused button once more.
void TxmlsakuseiDlgBase::rb12KeyDown() {
    show_plain_message(kNotSelectableMessage);
    rb11->setChecked(true);
    rb11->setFocus();
}

void TxmlsakuseiDlgBase::viewerCheckBoxClick() {
    // Autorun without the viewer is not allowed, so taking the viewer away takes autorun with it.
    if (!viewerCheckBox->isChecked()) autorunCheckBox->setChecked(false);
}

void TxmlsakuseiDlgBase::autorunCheckBoxClick() {
    // The other half of that rule: ticking autorun alone is explained and undone, and the viewer
    // is not ticked on the user's behalf.
    if (autorunCheckBox->isChecked() && !viewerCheckBox->isChecked()) {
        ctx_.closeGuide(1010);
        ctx_.info(kAutorunWithoutViewerMessage);
        autorunCheckBox->setChecked(false);
    }
}

void TxmlsakuseiDlgBase::stylesheetCheckBoxClick() {
    if (flagshowing) return;
    // Only the ticking is checked here. If photos are switched off afterwards the box stays
    // ticked, and check_and_store then leaves stylesheetflag false.
    if (stylesheetCheckBox->isChecked() && !photoYes->isChecked()) {
        ctx_.info(kStylesheetWithoutPhotoMessage);
        stylesheetCheckBox->setChecked(false);
    }
}

void TxmlsakuseiDlgBase::photoYesMouseDown() {
    // Only missing data blocks the choice. Unfinished photo data may be chosen and leads to a
    // question on OK.
    if (ctx_.state(photoButton) == tentrystate::nodata) {
        ctx_.info(kNoPhotoDataMessage);
        photoNo->setChecked(true);
    } else {
        photoYes->setChecked(true);
    }
}

void TxmlsakuseiDlgBase::photoNoMouseDown() { photoNo->setChecked(true); }

// Meant for after an accepted OK, since madeFolders, stylesheetflag and the pixel values are set
// there. It is called more than once for a single creation, so it must not change anything.
tcreation_options TxmlsakuseiDlgBase::options() const {
    tcreation_options o;
    if (ctx_.ledger()) {
        o.kijyunkind = ctx_.ledger()->kijyunkind;
        o.worktype = ctx_.ledger()->worktype;
        o.exefolder = ctx_.ledger()->exefolder;
        o.workfolder = ctx_.ledger()->workfolder;
        o.versionLabel = ctx_.ledger()->versionLabel;
    }
    o.target = expand_userfolderpath(hozonbasyoEdit->text().trimmed());
    o.madeFolders = madeFolders;
    if (baitairb1->isChecked()) {
        o.medium = tmedium::cd;
        o.mediumItem = baitaiComboBox1->currentIndex();
        // A CD capacity is read as whole MB, while a DVD capacity below may have decimals and
        // counts in GB. typedCapacity therefore means something only together with medium. For the
        // fixed entries it keeps its default and mediumItem decides.
        if (o.mediumItem == kCdOtherItem) o.typedCapacity = plat::delphi::strToIntDef(baitaiEdit1->text(), 0);
    } else {
        o.medium = tmedium::dvd;
        o.mediumItem = baitaiComboBox2->currentIndex();
        if (o.mediumItem == kDvdOtherItem) plat::delphi::tryStrToFloat(baitaiEdit2->text(), o.typedCapacity);
    }
    o.viewer = viewerCheckBox->isChecked();
    // The dependencies are applied once more here, so the writers never get autorun without the
    // viewer or a stylesheet without photos.
    o.autorun = o.viewer && autorunCheckBox->isChecked();
    o.photo = photoYes->isChecked();
    o.stylesheet = o.photo && stylesheetflag;
    // The design dialog has no pixel choice, so its photos are passed on as unreduced.
    o.copygasosuuindex = design_ ? QStringLiteral("1") : copygasosuuindex;
    o.copygasosuu = copygasosuu;
    o.displayPath = [](const QString& p) { return real_display_path(p); };
    // The document kinds chosen; the road-facility choice (rb73) gets its folder from the
    // command. Kinds this version has no writer for are named so the final message can say so.
    for (const tkindgroup& k : kinds_) {
        // The index has no switch because check_and_store insists on it, and photos were handled
        // above. A hidden group leaves its option at the default even if its yes is checked.
        if (k.box->isHidden() || k.yes == rb11 || k.yes == photoYes) continue;
        // rb73 shares a button group with the OTHRS yes, so choosing it makes this false. The
        // folder then reaches the writers through roadOthrsFolder.
        const bool chosen = k.yes->isChecked();
        if (k.fileName == QLatin1String("MEET.XML"))
            o.meet = chosen;
        else if (k.fileName == QLatin1String("PLAN.XML"))
            o.plan = chosen;
        else if (k.fileName == QLatin1String("OTHRS.XML"))
            o.othrs = chosen;
        else if (k.fileName == QLatin1String("FACILITY.XML"))
            o.facility = chosen;
        else if (k.fileName == QLatin1String("REPORT.XML"))
            o.report = chosen;
        else if (k.fileName == QLatin1String("DRAWINGS.XML"))
            o.drawings = chosen;
        else if (k.fileName == QLatin1String("DRAWINGF.XML"))
            o.drawingf = chosen;
        else if (k.fileName == QLatin1String("DRAWING.XML"))
            o.drawing = chosen;
        else if (chosen || (k.extra && k.extra->isChecked()))
            o.unbuiltKinds << k.fileName;
    }
    return o;
}

// ---- construction

TxmlsakuseicDlg::TxmlsakuseicDlg(const tdeliveryui_context& ctx, QWidget* parent)
    : TxmlsakuseiDlgBase(ctx, false, parent) {
    buildTop();
    GroupBox2 = kinds().front().box;
    // The number is the panel button whose entry state decides the preset and the question on OK.
    // options() compares the file name literally, so a changed spelling would land the kind in
    // unbuiltKinds.
    addKind(QStringLiteral("発注図面管理ファイル(DRAWINGS.XML)"), QStringLiteral("DRAWINGS.XML"), 2, &rb21, &rb22)
        .box->setObjectName(QStringLiteral("GroupBox3"));
    addKind(QStringLiteral("打合せ簿管理ファイル(MEET.XML)"), QStringLiteral("MEET.XML"), 3, &rb31, &rb32)
        .box->setObjectName(QStringLiteral("GroupBox5"));
    addKind(QStringLiteral("施工計画書管理ファイル(PLAN.XML)"), QStringLiteral("PLAN.XML"), 4, &rb41, &rb42)
        .box->setObjectName(QStringLiteral("GroupBox4"));
    addKind(QStringLiteral("完成図面管理ファイル(DRAWINGF.XML)"), QStringLiteral("DRAWINGF.XML"), 5, &rb51, &rb52)
        .box->setObjectName(QStringLiteral("GroupBox6"));
    addKind(QStringLiteral("写真属性情報ファイル(PHOTO.XML)"), QStringLiteral("PHOTO.XML"), 6, &Rb61, &rb62)
        .box->setObjectName(QStringLiteral("syasinkijunGroupBox"));
    tkindgroup& othrs = addKind(QStringLiteral("その他管理ファイル(OTHRS.XML)"), QStringLiteral("OTHRS.XML"), 7, &rb71, &rb72);
    othrs.box->setObjectName(QStringLiteral("GroupBox8"));
    rb73 = named(new QRadioButton(QStringLiteral("道路施設基本データ取り込み"), othrs.box), "rb73");
    // Joins the group of yes and no, so that exactly one of the three can be checked.
    othrs.yes->group()->addButton(rb73);
    static_cast<QHBoxLayout*>(othrs.box->layout())->insertWidget(2, rb73);
    othrs.extra = rb73;
    tkindgroup& fclt =
        addKind(QStringLiteral("設備図書管理ファイル(FACILITY.XML)"), QStringLiteral("FACILITY.XML"), kButtonF, &RB81, &RB82);
    GroupBox9 = fclt.box;
    GroupBox9->setObjectName(QStringLiteral("GroupBox9"));
    // Without a ledger the group is hidden too. It stays in kinds_, and the loops that ask
    // questions or build the options skip it by isHidden.
    if (!(ctx.ledger() && ctx.ledger()->worktype == 3)) GroupBox9->hide();

    const std::pair<QRadioButton*, const char*> names[] = {
        {rb21, "rb21"}, {rb22, "rb22"}, {rb31, "rb31"}, {rb32, "rb32"}, {rb41, "rb41"}, {rb42, "rb42"},
        {rb51, "rb51"}, {rb52, "rb52"}, {Rb61, "Rb61"}, {rb62, "rb62"}, {rb71, "rb71"}, {rb72, "rb72"},
        {RB81, "RB81"}, {RB82, "RB82"}, {rb11, "rb11"}, {rb12, "rb12"}};
    // addKind gives its radio buttons no object names, so they are set here in one go.
    for (const auto& [r, n] : names) r->setObjectName(QString::fromLatin1(n));
    // These have to be known before buildBottom runs. photoButton must be the number given to
    // addKind for PHOTO.XML, or the photo handler would ask for the state of another kind.
    photoYes = Rb61;
    photoNo = rb62;
    photoButton = 6;

    GroupBox10 = named(new QGroupBox(QStringLiteral("写真をコピーして取り込む場合の画素数"), this), "GroupBox10");
    auto* row = new QHBoxLayout(GroupBox10);
    copygasosuurb1 = named(new QRadioButton(QStringLiteral("元写真通り"), GroupBox10), "copygasosuurb1");
    // Has no text of its own: the number field and the label to its right complete the caption.
    copygasosuurb2 = named(new QRadioButton(GroupBox10), "copygasosuurb2");
    copygasosuuEdit = named(new QLineEdit(GroupBox10), "copygasosuuEdit");
    copygasosuuEdit->setMaximumWidth(70);
    Label3 = named(new QLabel(QStringLiteral("万画素"), GroupBox10), "Label3");
    row->addWidget(copygasosuurb1);
    row->addWidget(copygasosuurb2);
    row->addWidget(copygasosuuEdit);
    row->addWidget(Label3);
    row->addStretch(1);
    buildBottom(GroupBox10);

    // Copy-pixel choice as stored.
    const tcreation_choices c = read_creation_choices(false);
    // Only a stored "1" selects the unreduced copy; any other value selects copygasosuurb2. The
    // field keeps the stored text until OK writes "1" or "2".
    copygasosuuindex = c.copyIndex;
    double v = 100.0;
    // A stored text that is not a number falls back to 100.0, whatever the failed conversion left
    // in v.
    copygasosuu = plat::delphi::tryStrToFloat(c.copyPixels, v) ? v : 100.0;
    (c.copyIndex == QLatin1String("1") ? copygasosuurb1 : copygasosuurb2)->setChecked(true);
    copygasosuuEdit->setText(copy_pixels_display(c.copyPixels));
}

void TxmlsakuseicDlg::FormClose() { ctx_.closeGuide(1); }

// QDialog's accept and reject both end here, so the guide is closed after OK, Cancel and Escape
// alike.
void TxmlsakuseicDlg::done(int r) {
    FormClose();
    TxmlsakuseiDlgBase::done(r);
}

// ---- design work

TxmlsakuseidDlg::TxmlsakuseidDlg(const tdeliveryui_context& ctx, QWidget* parent)
    : TxmlsakuseiDlgBase(ctx, true, parent) {
    buildTop();
    GroupBox2 = kinds().front().box;
    // The numbers count the design panel's buttons: 2 is REPORT.XML here but DRAWINGS.XML in the
    // construction dialog. state() is not told the mode, so the entry_state hook has to answer for
    // the panel in use.
    addKind(QStringLiteral("報告書管理ファイル(REPORT.XML)"), QStringLiteral("REPORT.XML"), 2, &rb21, &rb22)
        .box->setObjectName(QStringLiteral("GroupBox5"));
    addKind(QStringLiteral("図面管理ファイル(DRAWING.XML)"), QStringLiteral("DRAWING.XML"), 3, &rb31, &rb32)
        .box->setObjectName(QStringLiteral("GroupBox6"));
    addKind(QStringLiteral("写真属性情報ファイル(PHOTO.XML)"), QStringLiteral("PHOTO.XML"), 4, &Rb41, &rb42)
        .box->setObjectName(QStringLiteral("GroupBox7"));
    const std::pair<QRadioButton*, const char*> names[] = {{rb11, "rb11"}, {rb12, "rb12"}, {rb21, "rb21"},
                                                           {rb22, "rb22"}, {rb31, "rb31"}, {rb32, "rb32"},
                                                           {Rb41, "Rb41"}, {rb42, "rb42"}};
    for (const auto& [r, n] : names) r->setObjectName(QString::fromLatin1(n));
    // As in the construction dialog, set before buildBottom and with the button number that
    // PHOTO.XML was given, here 4.
    photoYes = Rb41;
    photoNo = rb42;
    photoButton = 4;
    // No extra group is passed: this dialog offers no pixel choice, and copyPixelsChecked lets it
    // through.
    buildBottom(nullptr);
}

}  // namespace t4
