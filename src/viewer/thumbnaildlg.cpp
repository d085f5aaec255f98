/*
 * Lets the user set up a page of thumbnails, for photos or for reference drawings, and then either
 * builds the pages or saves the setup as a template file. The common base holds the paper, margin,
 * spacing and grid fields; each derived dialog supplies checkk(), which validates the input and
 * fills layout, and the later steps work from layout. On OK, runLoop() calls check_and_store() and
 * shows the dialog again until the pages are built or the user cancels. Registering a template
 * closes the dialog as rejected, so no pages are reported. The photo dialog can also narrow the
 * shared photo list, which is restored when it ends without pages.
 */
#include "viewer/thumbnaildlg.h"

#include "common/oneatatime.h"
#include "common/settings.h"
#include "common/userdialogs.h"
#include "commonui/filedialogs.h"
#include "commonui/helpwindow.h"
#include "platform/delphi.h"
#include "platform/errorchain.h"
#include "platform/pathutil.h"
#include "viewer/displayitems.h"
#include "viewer/displayitemsdlg.h"
#include "viewer/viewersettings.h"
#include "views/templatepage.h"
#include "views/xmlframe.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QVBoxLayout>

namespace viewer {
namespace {

constexpr int kHelpThumbnail = 32;

QString chooseSaveFile(QWidget* parent, const QString& folder, const QString& proposed) {
    // Overwriting is asked afterwards in the program's own words.
    return t4::save_file_name(parent, QStringLiteral("様式ファイルの保存"), folder, QStringLiteral("様式ファイル(*.dvrt)"),
                              QFileDialog::DontConfirmOverwrite, proposed);
}

// Writes a setting; a file that cannot be written is reported and the work goes on.
void store(const QString& section, const QString& key, const QString& value) {
    // Every failing call shows its own message, so storeCommon() on an unwritable file can show
    // one for each of its ten values.
    try {
        write_setting(section, key, value);
    } catch (const plat::Error& e) {
        t4::program_dialogs().information(e.message());
    }
}

QLineEdit* numberEdit(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setMaximumWidth(70);
    e->setAlignment(Qt::AlignRight);
    return e;
}

// Returns the cleaned absolute folder of a file path, for the comparison in templateButtonClick().
// It works on the text alone: a symbolic link to the same folder, or another spelling in upper and
// lower case, counts as different.
QString sameFolder(const QString& path) { return QDir::cleanPath(QFileInfo(path).absolutePath()); }

}  // namespace

// No widgets are made here. A derived constructor has to call buildCommonPanel() and
// buildButtons() before the member pointers can be used.
ThumbnailDlgBase::ThumbnailDlgBase(deliverystate& d, pe::Engine& engine, thumbkind kind, QWidget* parent)
    : QDialog(parent), d_(d), engine_(engine), kind_(kind) {}

// Creates the fields that input(), loadCommon() and storeCommon() work on, so it must run before
// them. Only the captions that name photos or drawings are passed in; the returned panel has this
// dialog as its parent.
QWidget* ThumbnailDlgBase::buildCommonPanel(const QString& spacingCaption, const QString& spacexCaption,
                                            const QString& spaceyCaption, const QString& gridCaption) {
    auto* panel = new QWidget(this);
    auto* col = new QVBoxLayout(panel);
    col->setContentsMargins(0, 0, 0, 0);

    auto* paper = new QGroupBox(QStringLiteral("用紙"), panel);
    yousisizeComboBox = new QComboBox(paper);
    yousisizeComboBox->setObjectName(QStringLiteral("yousisizeComboBox"));
    // These texts are also the values stored in the settings and looked up again by loadCommon(),
    // so a changed entry would no longer match what users have saved.
    yousisizeComboBox->addItems({QStringLiteral("A4"), QStringLiteral("A3"), QStringLiteral("B5"), QStringLiteral("B4")});
    tateyokoComboBox = new QComboBox(paper);
    tateyokoComboBox->setObjectName(QStringLiteral("tateyokoComboBox"));
    // loadCommon() relies on this order: index 0 is portrait, index 1 landscape.
    tateyokoComboBox->addItems({QStringLiteral("縦"), QStringLiteral("横")});
    auto* pl = new QHBoxLayout(paper);
    pl->addWidget(yousisizeComboBox);
    pl->addWidget(tateyokoComboBox);
    pl->addStretch();
    col->addWidget(paper);

    auto* margins = new QGroupBox(QStringLiteral("余白(mm)"), panel);
    upperEdit = numberEdit(margins, "upperEdit");
    lowerEdit = numberEdit(margins, "lowerEdit");
    leftEdit = numberEdit(margins, "leftEdit");
    rightEdit = numberEdit(margins, "rightEdit");
    auto* ml = new QGridLayout(margins);
    ml->addWidget(new QLabel(QStringLiteral("上"), margins), 0, 0);
    ml->addWidget(upperEdit, 0, 1);
    ml->addWidget(new QLabel(QStringLiteral("下"), margins), 0, 2);
    ml->addWidget(lowerEdit, 0, 3);
    ml->addWidget(new QLabel(QStringLiteral("左"), margins), 1, 0);
    ml->addWidget(leftEdit, 1, 1);
    ml->addWidget(new QLabel(QStringLiteral("右"), margins), 1, 2);
    ml->addWidget(rightEdit, 1, 3);
    ml->setColumnStretch(4, 1);
    col->addWidget(margins);

    auto* spacing = new QGroupBox(spacingCaption, panel);
    spacexEdit = numberEdit(spacing, "spacexEdit");
    spaceyEdit = numberEdit(spacing, "spaceyEdit");
    auto* sl = new QGridLayout(spacing);
    sl->addWidget(new QLabel(spacexCaption, spacing), 0, 0);
    sl->addWidget(spacexEdit, 0, 1);
    sl->addWidget(new QLabel(spaceyCaption, spacing), 1, 0);
    sl->addWidget(spaceyEdit, 1, 1);
    sl->setColumnStretch(2, 1);
    col->addWidget(spacing);

    auto* grid = new QGroupBox(gridCaption, panel);
    // Both boxes are limited to 0 to 30 below, so the largest grid is 30 x 30 = 900 pictures. A 0
    // can be entered and reaches checkk().
    retuEdit = new QSpinBox(grid);
    retuEdit->setObjectName(QStringLiteral("retuEdit"));
    gyouedit = new QSpinBox(grid);
    gyouedit->setObjectName(QStringLiteral("gyouedit"));
    // The page holds at most 1000 pictures.
    for (QSpinBox* s : {retuEdit, gyouedit}) s->setRange(0, 30);
    auto* gl = new QHBoxLayout(grid);
    gl->addWidget(new QLabel(QStringLiteral("列数"), grid));
    gl->addWidget(retuEdit);
    gl->addSpacing(12);
    gl->addWidget(new QLabel(QStringLiteral("行数"), grid));
    gl->addWidget(gyouedit);
    gl->addStretch();
    col->addWidget(grid);
    return panel;
}

QWidget* ThumbnailDlgBase::buildButtons() {
    auto* row = new QWidget(this);
    auto* l = new QHBoxLayout(row);
    l->setContentsMargins(0, 0, 0, 0);
    OKBtn = new QPushButton(QStringLiteral("OK"), row);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("キャンセル"), row);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    templateButton = new QPushButton(QStringLiteral("新様式登録"), row);
    templateButton->setObjectName(QStringLiteral("templateButton"));
    Panel1 = new QPushButton(QStringLiteral("ヘルプ"), row);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    l->addWidget(templateButton);
    l->addWidget(Panel1);
    l->addStretch();
    l->addWidget(OKBtn);
    l->addWidget(CancelBtn);
    // OK closes the dialog without checking anything. The check follows in runLoop(), which opens
    // the same dialog again, its fields unchanged, when it fails.
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(templateButton, &QPushButton::clicked, this, &ThumbnailDlgBase::templateButtonClick);
    connect(Panel1, &QPushButton::clicked, this, [this] {
        // 550 × 650 at the right edge of the screen, vertically centred.
        QRect place;
        if (QScreen* s = QGuiApplication::primaryScreen()) {
            const QRect g = s->geometry();
            place = QRect(g.right() + 1 - 550, g.top() + (g.height() - 650) / 2, 550, 650);
        }
        t4::show_help_window(QStringLiteral("テッセル電子納品4ビューワ ヘルプ"), d_.programfolder, kHelpThumbnail,
                             windowTitle(), place);
    });
    return row;
}

// Collects the fields as they stand. Margins and spacings stay text, exactly as typed, and are
// turned into numbers only by the check.
thumbinput ThumbnailDlgBase::input() const {
    thumbinput in;
    // No paper is selected when the stored size was unknown to loadCommon(); the empty text
    // carries that state to the check.
    in.yousi = yousisizeComboBox->currentIndex() >= 0 ? yousisizeComboBox->currentText() : QString();
    in.tateyoko = tateyokoComboBox->currentText();
    in.upper = upperEdit->text();
    in.lower = lowerEdit->text();
    in.left = leftEdit->text();
    in.right = rightEdit->text();
    in.spacex = spacexEdit->text();
    in.spacey = spaceyEdit->text();
    in.cols = retuEdit->value();
    in.rows = gyouedit->value();
    return in;
}

// Fills the fields from settings section s, with a default for each key. The two dialogs pass
// different sections and so keep separate values.
void ThumbnailDlgBase::loadCommon(const QString& s) {
    const QString paper = read_setting(s, QStringLiteral("用紙"), QStringLiteral("A4"));
    yousisizeComboBox->setCurrentIndex(yousisizeComboBox->findText(paper));  // -1: none chosen
    // Any stored value other than 縦 selects landscape.
    const bool tate = read_setting(s, QStringLiteral("縦横"), QStringLiteral("縦")) == QStringLiteral("縦");
    tateyokoComboBox->setCurrentIndex(tate ? 0 : 1);
    // storeCommon() pads its numbers with blanks, 10.0 becoming three blanks and "10.0", so they
    // are trimmed before being shown.
    upperEdit->setText(read_setting(s, QStringLiteral("上余白"), QStringLiteral("10.0")).trimmed());
    lowerEdit->setText(read_setting(s, QStringLiteral("下余白"), QStringLiteral("5.0")).trimmed());
    leftEdit->setText(read_setting(s, QStringLiteral("左余白"), QStringLiteral("15.0")).trimmed());
    rightEdit->setText(read_setting(s, QStringLiteral("右余白"), QStringLiteral("5.0")).trimmed());
    spacexEdit->setText(read_setting(s, QStringLiteral("間隔x"), QStringLiteral("10")).trimmed());
    spaceyEdit->setText(read_setting(s, QStringLiteral("間隔y"), QStringLiteral("10")).trimmed());
    // Text that is no number gives 3, and the spin box then clamps to its range: a stored 50 is
    // shown as 30.
    retuEdit->setValue(plat::delphi::strToIntDef(read_setting(s, QStringLiteral("列数"), QStringLiteral("3")), 3));
    gyouedit->setValue(plat::delphi::strToIntDef(read_setting(s, QStringLiteral("行数"), QStringLiteral("5")), 5));
}

// Apart from the two paper choices the values come from layout and not from the fields, so a
// successful checkk() must come first; otherwise an older layout would be written.
void ThumbnailDlgBase::storeCommon(const QString& s) {
    const thumblayout& l = layout;
    store(s, QStringLiteral("用紙"), yousisizeComboBox->currentText());
    store(s, QStringLiteral("縦横"), tateyokoComboBox->currentText());
    store(s, QStringLiteral("上余白"), QString::asprintf("%7.1f", l.topmm));
    store(s, QStringLiteral("下余白"), QString::asprintf("%7.1f", l.bottommm));
    store(s, QStringLiteral("左余白"), QString::asprintf("%7.1f", l.leftmm));
    store(s, QStringLiteral("右余白"), QString::asprintf("%7.1f", l.rightmm));
    // Spacings are rounded to whole percents: 12.4 is stored as 12, while margins keep one
    // decimal.
    store(s, QStringLiteral("間隔x"), QString::asprintf("%4.0f", l.gx));
    store(s, QStringLiteral("間隔y"), QString::asprintf("%4.0f", l.gy));
    store(s, QStringLiteral("列数"), QString::number(l.cols));
    store(s, QStringLiteral("行数"), QString::number(l.rows));
}

// Saves the present setup as a template file. Each refusal returns with the dialog still open and
// the input kept, so the user can correct it and press the button again.
void ThumbnailDlgBase::templateButtonClick() {
    // The order matters: mayRegister() of the photo dialog looks at layout.items, which checkk()
    // has just filled.
    if (!checkk() || !mayRegister()) return;
    // write_template_file() below saves engine_.store, so the page has to be built in the engine
    // first. The later returns do not undo this step.
    if (!build_template_page(d_, engine_, layout)) return;
    // A user template folder, when set, takes precedence over the one derived from the program
    // folder. It is created if needed, so that the file dialog can start in it.
    const QString folder = d_.usertemplatefolder.isEmpty() ? template_folder(d_.programfolder) : d_.usertemplatefolder;
    QDir().mkpath(folder);
    const QString proposed =
        proposed_template_name(yousisizeComboBox->currentText(), tateyokoComboBox->currentText(), layout.cols, layout.rows, kind_);
    // A chooser that has been set replaces the file dialog; from either one an empty path means
    // cancelled.
    QString path = chooseTemplateFile ? chooseTemplateFile(this, folder, proposed) : chooseSaveFile(this, folder, proposed);
    if (path.isEmpty()) return;
    QString name = QFileInfo(path).fileName();
    const QString refusal = template_name_refusal(name, kind_);
    if (!refusal.isEmpty()) {
        t4::program_dialogs().information(refusal);
        return;
    }
    // The menu lists the templates of its own folder only.
    if (sameFolder(path) != QDir::cleanPath(QFileInfo(folder).absoluteFilePath())) {
        t4::program_dialogs().information(QStringLiteral("様式ファイルは下記のフォルダに保存して下さい。\n   ") + folder);
        return;
    }
    // The path is put together again from the folder and the name with its extension, so the
    // existence test, the question and the writing all concern the same file.
    path = plat::joinPath(folder, with_dvrt_extension(name));
    if (QFileInfo::exists(path) &&
        t4::ask_question(QStringLiteral("下記のファイルは既に存在します。上書き保存していいですか？\n   ") + path,
                         QStringLiteral("mbyes,mbno")) != t4::kAnswerYes)
        return;
    QString error;
    if (!write_template_file(engine_.store, path, &error)) {
        t4::program_dialogs().information(QStringLiteral("様式ファイルを保存できませんでした。\n") + path + QStringLiteral("\n") + error);
        return;
    }
    // Stored only after the file has been written, so the setting never names a template whose
    // saving failed.
    store(QStringLiteral("環境"), QStringLiteral("xmlmenuname"), xmlmenuname_of_template(path));
    afterRegister();
    // Closing as rejected makes runLoop() return false: a template was saved, but no thumbnail
    // pages were built. For photos this also leads to the photo list being restored.
    reject();
}

// ---- Photos ----

QStringList TxmlthumbnailDlg::candidates() {
    // The list of the display-item dialog, with the source-file names and without 提出頻度写真.
    QStringList c = display_item_candidates();
    // Removing comes first because it can shift the places the inserts count from. The insert at 3
    // lands directly after the one at 2, and the list needs at least two entries left for the
    // first insert to be valid.
    c.removeAll(QStringLiteral("提出頻度写真"));
    c.insert(2, QStringLiteral("元写真ファイル名（パスなし）"));
    c.insert(3, QStringLiteral("元写真ファイル名（パス付き）"));
    return c;
}

TxmlthumbnailDlg::TxmlthumbnailDlg(deliverystate& d, pe::Engine& engine, QWidget* parent)
    : ThumbnailDlgBase(d, engine, thumbkind::photo, parent) {
    setWindowTitle(QStringLiteral("写真サムネール印刷の様式設定"));
    QWidget* left = buildCommonPanel(QStringLiteral("写真間最小間隔"), QStringLiteral("横方向（写真の横寸法に対する％）"),
                                     QStringLiteral("縦方向（写真の縦寸法に対する％）"), QStringLiteral("写真配置列数・行数"));
    auto* target = new QGroupBox(QStringLiteral("対象写真"), this);
    taisyouAll = new QRadioButton(QStringLiteral("すべての写真"), target);
    taisyouAll->setObjectName(QStringLiteral("taisyouAll"));
    taisyouDaihyou = new QRadioButton(QStringLiteral("代表写真のみ"), target);
    taisyouDaihyou->setObjectName(QStringLiteral("taisyouDaihyou"));
    auto* tl = new QHBoxLayout(target);
    tl->addWidget(taisyouAll);
    tl->addWidget(taisyouDaihyou);
    tl->addStretch();
    // The cast depends on buildCommonPanel() giving its panel a QVBoxLayout; another layout type
    // there would make it invalid.
    static_cast<QVBoxLayout*>(left->layout())->addWidget(target);
    static_cast<QVBoxLayout*>(left->layout())->addStretch();

    auto* data = new QGroupBox(QStringLiteral("各写真の下に表示するデータ"), this);
    ListBox2 = new ChosenItemsList(data);
    ListBox2->setObjectName(QStringLiteral("ListBox2"));
    ListBox1 = new QListWidget(data);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListBox1->setDragEnabled(true);
    ListBox1->setDragDropMode(QAbstractItemView::DragOnly);
    ListBox1->addItems(candidates());
    ListBox2->candidates = ListBox1;
    auto* memo = new QLabel(QStringLiteral("・表示するデータは＜候補＞からドラッグ＆ドロップで追加します（６つまで）。\n"
                                           "・順序の変更もドラッグ＆ドロップで行います。\n"
                                           "・削除はその項目を右クリックし【削除】をクリックします。\n"
                                           "・【OK】でこの様式の頁を作り、【新様式登録】でメニューに登録します。"),
                            data);
    memo->setObjectName(QStringLiteral("Memo1"));
    memo->setWordWrap(true);
    memo->setStyleSheet(QStringLiteral("background: #d3d3d3; padding: 4px;"));
    auto* dl = new QGridLayout(data);
    dl->addWidget(new QLabel(QStringLiteral("＜＜表示するデータ＞＞"), data), 0, 0);
    dl->addWidget(new QLabel(QStringLiteral("＜＜候補＞＞"), data), 0, 1);
    dl->addWidget(ListBox2, 1, 0);
    dl->addWidget(ListBox1, 1, 1);
    dl->addWidget(memo, 2, 0, 1, 2);

    auto* top = new QHBoxLayout;
    top->addWidget(left);
    top->addWidget(data, 1);
    auto* all = new QVBoxLayout(this);
    all->addLayout(top, 1);
    all->addWidget(buildButtons());
    resize(850, 388);

    // FormShow (the dialog is made for one use)
    ListBox2->setItems(kaiseki_hyoujikoumokustring(startup().displayitemstrings[5]));
    // Only a stored 1 selects the representative photos; any other value, or text that is no
    // number, selects all. Whether there are any representative photos is not tested here.
    const int taisyou = plat::delphi::strToIntDef(read_setting(QStringLiteral("サムネール"), QStringLiteral("対象写真"), QStringLiteral("0")), 0);
    (taisyou == 1 ? taisyouDaihyou : taisyouAll)->setChecked(true);
    loadCommon(QStringLiteral("サムネール"));
    // clicked is sent for the user's clicks and not for setChecked(), so neither the preselection
    // above nor the switch back inside the handler calls the handler.
    connect(taisyouDaihyou, &QRadioButton::clicked, this, &TxmlthumbnailDlg::taisyouRadioGroupClick);
}

int TxmlthumbnailDlg::taisyouIndex() const { return taisyouDaihyou->isChecked() ? 1 : 0; }

void TxmlthumbnailDlg::taisyouRadioGroupClick() {
    if (taisyouIndex() == 1 && !has_daihyousyasin(d_.xmlphotofunc)) {
        t4::program_dialogs().information(QStringLiteral("代表写真は１つもありませんのでここは選択できません。"));
        taisyouAll->setChecked(true);
    }
}

// Validates the fields together with the chosen items and fills layout. On failure the message is
// shown and layout keeps its former content. Both ways out of the dialog, OK and template
// registration, pass through here.
bool TxmlthumbnailDlg::checkk() {
    thumbinput in = input();
    in.items = ListBox2->items();
    // The qualifier is needed: inside the class the plain name would find this member and not the
    // free function.
    const thumbcheck r = viewer::checkk(in, thumbkind::photo);
    if (!r.ok) {
        t4::program_dialogs().information(r.message);
        return false;
    }
    const QString joined = join_display_items(in.items);
    // A reference into the startup settings, so the assignment below changes the program's running
    // state as well as the file. The next opening then shows the same items, and an unchanged list
    // saves a write.
    QString& list5 = startup().displayitemstrings[5];
    if (joined != list5) {
        list5 = joined;
        store(QStringLiteral("環境"), QStringLiteral("表示項目string5"), joined);
    }
    layout = r.layout;
    // Read back from the joined string and not taken from the list box, so layout holds the items
    // just as the next opening will load them.
    layout.items = kaiseki_hyoujikoumokustring(list5);
    // Item names are switched off only by a stored 0; a value that is no number counts as 1.
    layout.itemnames =
        plat::delphi::strToIntDef(read_setting(QStringLiteral("環境"), QStringLiteral("項目名表示"), QStringLiteral("1")), 1) != 0;
    return true;
}

// Carries out an OK: check, store the settings, choose the photos, build the pages. The settings
// are stored before building, so they are kept even when building fails. False makes runLoop()
// show the dialog again.
bool TxmlthumbnailDlg::check_and_store() {
    if (!checkk()) return false;
    const QString s = QStringLiteral("サムネール");
    storeCommon(s);
    store(s, QStringLiteral("対象写真"), QString::number(taisyouIndex()));
    txmlphotofunc& f = d_.xmlphotofunc;
    if (taisyouIndex() == 1) {
        // Tested again because a stored setting can preselect this choice without a click, and
        // then taisyouRadioGroupClick() has not run.
        if (!has_daihyousyasin(f)) {
            t4::program_dialogs().information(QStringLiteral("代表写真は１つもありませんのでここは選択できません。"));
            taisyouAll->setChecked(true);
            return false;
        }
        // The list belongs to d_, from which the grid is prepared below, so it has to be narrowed
        // or restored before that call. If an earlier round narrowed it and then failed to build,
        // switching to all photos brings the full list back.
        narrow_to_daihyousyasin(f);
    } else {
        f.restore_sdata();  // an earlier narrowing of this dialog
    }
    thumbbuild outcome;
    const bool built = prepare_thumbnail_grid(d_, engine_, layout, &outcome);
    // Set whether or not the pages were built; runLoop() hands it on only after success.
    missingfile = !outcome.missing.isEmpty();
    return built;
}

bool TxmlthumbnailDlg::mayRegister() {
    // Works on layout.items and the chosen photo target, so checkk() must have succeeded just
    // before.
    const QString refusal = template_contents_refusal(layout.items, taisyouIndex());
    if (refusal.isEmpty()) return true;
    t4::program_dialogs().information(refusal);
    return false;
}

void TxmlthumbnailDlg::afterRegister() {
    // Registration does not go through check_and_store(), so the photo target is stored here.
    store(QStringLiteral("サムネール"), QStringLiteral("対象写真"), QString::number(taisyouIndex()));
}

// ---- Reference drawings ----

Txmlthumbnail2Dlg::Txmlthumbnail2Dlg(deliverystate& d, pe::Engine& engine, QWidget* parent)
    : ThumbnailDlgBase(d, engine, thumbkind::drawing, parent) {
    setWindowTitle(QStringLiteral("参考図サムネール印刷の様式設定"));
    QWidget* panel = buildCommonPanel(QStringLiteral("参考図間最小間隔"), QStringLiteral("横方向（参考図の横寸法に対する％）"),
                                      QStringLiteral("縦方向（参考図の縦寸法に対する％）"), QStringLiteral("参考図配置列数・行数"));
    auto* all = new QVBoxLayout(this);
    all->addWidget(panel, 1);
    all->addWidget(buildButtons());
    resize(422, 323);
    // Has to come after buildCommonPanel(), which creates the fields filled here. The section
    // differs from the photo dialog's, so the two setups do not overwrite each other.
    loadCommon(QStringLiteral("サムネール2"));
}

// Drawings have no item list, so the common fields are the whole input; layout is replaced only
// when they pass.
bool Txmlthumbnail2Dlg::checkk() {
    const thumbcheck r = viewer::checkk(input(), thumbkind::drawing);
    if (!r.ok) {
        t4::program_dialogs().information(r.message);
        return false;
    }
    layout = r.layout;
    return true;
}

bool Txmlthumbnail2Dlg::check_and_store() {
    if (!checkk()) return false;
    // Stored ahead of the building, as in the photo dialog, so the entries survive a failed build.
    storeCommon(QStringLiteral("サムネール2"));
    thumbbuild outcome;
    const bool built = prepare_thumbnail_grid(d_, engine_, layout, &outcome);
    missingfile = !outcome.missing.isEmpty();
    return built;
}

// ---- The dialog loops ----

namespace {

bool runLoop(ThumbnailDlgBase& dlg, bool* filesmissing) {
    // Set at the start so that the caller also finds a defined value after a cancel. The pointer
    // may be null when the caller does not want the answer.
    if (filesmissing) *filesmissing = false;
    // The same dialog object is shown each time. After an OK with a refused margin, for example,
    // the message appears, the loop continues and the user finds all the entries still in place.
    while (dlg.exec() == QDialog::Accepted) {
        if (!dlg.check_and_store()) continue;
        if (filesmissing) *filesmissing = dlg.missingfile;
        return true;
    }
    return false;
}

}  // namespace

bool run_photo_thumbnail_dialog(deliverystate& d, pe::Engine& engine, QWidget* parent, const TemplateSaveChooser& chooser,
                                bool* filesmissing) {
    const t4::OneAtATime one(t4::dialog_kind<TxmlthumbnailDlg>());
    // Only a notice: the dialog is opened all the same.
    if (one.another()) t4::program_dialogs().information(QStringLiteral("#8843"));
    TxmlthumbnailDlg dlg(d, engine, parent);
    // An empty chooser leaves the normal file dialog in use for template registration.
    dlg.chooseTemplateFile = chooser;
    // After success with representative photos only, the list in d stays narrowed when this
    // function returns.
    const bool built = runLoop(dlg, filesmissing);
    // Left without pages: the other views must see every photo again.
    if (!built) d.xmlphotofunc.restore_sdata();
    return built;
}

// The counterpart for reference drawings. This dialog does not narrow the photo list, so nothing
// has to be restored and the loop's result is returned directly.
bool run_drawing_thumbnail_dialog(deliverystate& d, pe::Engine& engine, QWidget* parent, const TemplateSaveChooser& chooser,
                                  bool* filesmissing) {
    const t4::OneAtATime one(t4::dialog_kind<Txmlthumbnail2Dlg>());
    if (one.another()) t4::program_dialogs().information(QStringLiteral("#8843"));
    Txmlthumbnail2Dlg dlg(d, engine, parent);
    dlg.chooseTemplateFile = chooser;
    return runLoop(dlg, filesmissing);
}

}  // namespace viewer
