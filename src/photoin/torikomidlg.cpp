/*
 * Runs the modal dialog that copies photos from a source folder into a new folder under a parent
 * folder, and lists, renames and deletes the folders there. The two path fields keep their full
 * path in the tooltip, which the other methods read back through sourceFolder() and
 * parentFolder(). On the first show FormShow restores the saved settings and fills the lists; the
 * button slots then work from those fields and lists and reload them after a change. Slots that
 * touch files do their work inside handler, so a failure becomes a message instead of escaping
 * into Qt. A file-level pointer tracks the open dialog.
 */
#include "photoin/torikomidlg.h"

#include "common/fileutil.h"
#include "commonui/messages.h"
#include "common/oneatatime.h"
#include "common/paths.h"
#include "common/settings.h"
#include "common/textutil.h"
#include "ledger/shootingdate.h"
#include "ledger/ledgerservices.h"
#include "photoin/damagedphotos.h"
#include "photoin/photoinhost.h"
#include "photoin/sourceform.h"
#include "platform/delphi.h"
#include "platform/errorchain.h"

#include <QDir>
#include <QGuiApplication>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <memory>

namespace t4 {

namespace {

// FormShow reads the folders, the naming choice and the digit count from this settings section;
// only an import that ran to its end writes them back.
const QString kSection = QStringLiteral("取込み");
// Set at the end of the constructor and cleared by the destructor, so it is null when no dialog
// exists. show_torikomidlg depends on this to notice one that is still there.
TtorikomiDlg* torikomiDlg = nullptr;
// The two folder choices of the dialog are one kind: one of them open at a time.
struct FolderDialog {};

// Runs a handler body; a failure is shown the way the top-level handler shows it.
template <class F>
void handler(int number, F&& body) {
    // A return inside the body leaves only the lambda, which is how the slots stop early.
    // Exceptions derived from std::exception end here and are reported; another type would pass on
    // to the caller.
    try {
        plat::guarded(number, std::forward<F>(body));
    } catch (const std::exception& e) {
        plat::reportTopLevel(e);
    }
}

// Month and day are padded to two digits, so 5 March 2024 gives 20240305 and the texts sort by
// date.
QString yyyymmdd(const QDate& d) {
    return QStringLiteral("%1%2%3").arg(d.year()).arg(d.month(), 2, 10, QLatin1Char('0')).arg(d.day(), 2, 10, QLatin1Char('0'));
}

bool photoFolderDialog(const PhotoinHost& host, QWidget* parent, const QString& caption, const QString& start,
                       QString& chosen) {
    // The dialog lives on the stack and its result is copied out before it goes. On cancel chosen
    // is left untouched, so callers must test the return value first.
    Tsansyou2Dlg dlg(host, parent);
    dlg.setWindowTitle(caption);
    dlg.myfnoo = 0;
    dlg.setStartFolder(start);
    if (dlg.exec() != QDialog::Accepted) return false;
    chosen = dlg.foldernamee;
    return true;
}

}  // namespace

TtorikomiDlg::TtorikomiDlg(const PhotoinHost& host, QWidget* parent) : QDialog(parent), host_(host) {
    setWindowTitle(QStringLiteral("写真取り込み"));
    auto* mainLayout = new QVBoxLayout(this);

    auto* motoBox = new QGroupBox(QStringLiteral("写真取り込み元"), this);
    motoEdit = new QLineEdit(motoBox);
    motoEdit->setReadOnly(true);
    motoButton = new QPushButton(QStringLiteral("参照"), motoBox);
    syasinListBox = new QListWidget(motoBox);
    auto* g1 = new QGridLayout(motoBox);
    g1->addWidget(motoEdit, 0, 0);
    g1->addWidget(motoButton, 0, 1);
    g1->addWidget(syasinListBox, 1, 0, 1, 2);

    auto* oyaBox = new QGroupBox(QStringLiteral("親フォルダ名"), this);
    oyaEdit = new QLineEdit(oyaBox);
    oyaEdit->setReadOnly(true);
    oyaButton = new QPushButton(QStringLiteral("参照"), oyaBox);
    folderListBox = new QListWidget(oyaBox);
    naiyouListBox = new QListWidget(oyaBox);
    renameButton = new QPushButton(QStringLiteral("フォルダ名変更"), oyaBox);
    deleteButton = new QPushButton(QStringLiteral("フォルダ削除"), oyaBox);
    auto* g2 = new QGridLayout(oyaBox);
    g2->addWidget(oyaEdit, 0, 0);
    g2->addWidget(oyaButton, 0, 1);
    g2->addWidget(folderListBox, 1, 0);
    g2->addWidget(naiyouListBox, 1, 1);
    auto* folderButtons = new QHBoxLayout;
    folderButtons->addWidget(renameButton);
    folderButtons->addWidget(deleteButton);
    folderButtons->addStretch();
    g2->addLayout(folderButtons, 2, 0, 1, 2);

    auto* sakiBox = new QGroupBox(QStringLiteral("保存フォルダ名"), this);
    sakiEdit = new QLineEdit(sakiBox);
    filenamerb1 = new QRadioButton(QStringLiteral("変更しないで取り込む"), sakiBox);
    filenamerb2 = new QRadioButton(QStringLiteral("頭文字列"), sakiBox);
    kasiraEdit = new QLineEdit(sakiBox);
    ketasuuEdit = new QLineEdit(sakiBox);
    startnoEdit = new QLineEdit(sakiBox);
    for (QLineEdit* e : {ketasuuEdit, startnoEdit}) e->setFixedWidth(50);
    auto* g3 = new QGridLayout(sakiBox);
    g3->addWidget(sakiEdit, 0, 0, 1, 6);
    g3->addWidget(new QLabel(QStringLiteral("ファイル名"), sakiBox), 1, 0);
    g3->addWidget(filenamerb1, 1, 1, 1, 5);
    g3->addWidget(filenamerb2, 2, 1);
    g3->addWidget(kasiraEdit, 2, 2);
    g3->addWidget(new QLabel(QStringLiteral("桁数"), sakiBox), 2, 3);
    g3->addWidget(ketasuuEdit, 2, 4);
    g3->addWidget(new QLabel(QStringLiteral("開始番号"), sakiBox), 3, 3);
    g3->addWidget(startnoEdit, 3, 4);

    torikomiButton = new QPushButton(QStringLiteral("写真取込み実行"), this);
    closeButton = new QPushButton(QStringLiteral("閉じる"), this);
    helpPanel = new QPushButton(QStringLiteral("ヘルプ"), this);
    helpPanel->setFlat(true);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(helpPanel);
    bottom->addStretch();
    bottom->addWidget(torikomiButton);
    bottom->addWidget(closeButton);

    auto* upper = new QHBoxLayout;
    upper->addWidget(motoBox, 1);
    upper->addWidget(oyaBox, 2);
    mainLayout->addLayout(upper, 1);
    mainLayout->addWidget(sakiBox);
    mainLayout->addLayout(bottom);

    // The rename panel is a child of the dialog but belongs to no layout. It floats over the other
    // controls, so renameButtonClick has to place and raise it each time.
    renamePanel = new QFrame(this);
    static_cast<QFrame*>(renamePanel)->setFrameShape(QFrame::Box);
    renamePanel->setAutoFillBackground(true);
    beforeEdit = new QLineEdit(renamePanel);
    beforeEdit->setReadOnly(true);
    afterEdit = new QLineEdit(renamePanel);
    renameOKBtn = new QPushButton(QStringLiteral("Ｏ Ｋ"), renamePanel);
    renameCancelBtn = new QPushButton(QStringLiteral("キャンセル"), renamePanel);
    auto* rp = new QGridLayout(renamePanel);
    rp->addWidget(new QLabel(QString(QChar(0x3000)) + QStringLiteral("フォルダ名変更"), renamePanel), 0, 0, 1, 2);
    rp->addWidget(new QLabel(QStringLiteral("変更前"), renamePanel), 1, 0);
    rp->addWidget(beforeEdit, 1, 1);
    rp->addWidget(new QLabel(QStringLiteral("変更後"), renamePanel), 2, 0);
    rp->addWidget(afterEdit, 2, 1);
    auto* rb = new QHBoxLayout;
    rb->addStretch();
    rb->addWidget(renameOKBtn);
    rb->addWidget(renameCancelBtn);
    rp->addLayout(rb, 3, 0, 1, 2);
    renamePanel->resize(360, 140);
    renamePanel->hide();

    resize(900, 560);

    // The path fields are read-only, yet a click on them should still tell the user where to go;
    // eventFilter catches the press.
    motoEdit->installEventFilter(this);
    oyaEdit->installEventFilter(this);
    connect(motoButton, &QPushButton::clicked, this, &TtorikomiDlg::motoButtonClick);
    connect(oyaButton, &QPushButton::clicked, this, &TtorikomiDlg::oyaButtonClick);
    connect(folderListBox, &QListWidget::itemClicked, this, &TtorikomiDlg::folderListBoxClick);
    // A folder chosen with the keys is listed as a clicked one is.
    connect(folderListBox, &QListWidget::currentItemChanged, this, [this] {
        // A mouse click already arrives through itemClicked, and code that sets the row calls
        // folderListBoxClick itself. Requiring the focus and no pressed button leaves the keyboard
        // moves, so a click does not read the folder twice.
        if (folderListBox->hasFocus() && QGuiApplication::mouseButtons() == Qt::NoButton) folderListBoxClick();
    });
    connect(torikomiButton, &QPushButton::clicked, this, &TtorikomiDlg::torikomiButtonClick);
    connect(renameButton, &QPushButton::clicked, this, &TtorikomiDlg::renameButtonClick);
    connect(deleteButton, &QPushButton::clicked, this, &TtorikomiDlg::deleteButtonClick);
    connect(renameOKBtn, &QPushButton::clicked, this, &TtorikomiDlg::renameOKBtnClick);
    // Cancel only hides the panel. Nothing needs resetting, because renameButtonClick fills both
    // edits again at the next opening.
    connect(renameCancelBtn, &QPushButton::clicked, renamePanel, &QWidget::hide);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(helpPanel, &QPushButton::clicked, this, [this] {
        host_.help(503);
    });
    torikomiDlg = this;
}

TtorikomiDlg::~TtorikomiDlg() {
    if (torikomiDlg == this) torikomiDlg = nullptr;
}

// The visible text may be shortened to fit the field, so the path has to come from the tooltip.
QString TtorikomiDlg::sourceFolder() const { return expand_userfolderpath(motoEdit->toolTip()); }
QString TtorikomiDlg::parentFolder() const { return expand_userfolderpath(oyaEdit->toolTip()); }

// Stores the full path in the tooltip and shows a version fitted to the field. Setting the text
// alone would leave sourceFolder() or parentFolder() on the old path.
void TtorikomiDlg::setPathField(QLineEdit* edit, const QString& folder) {
    const QString hint = real_display_path(folder);
    edit->setToolTip(hint);
    const QFontMetrics fm(edit->font());
    // Eight pixels are kept free, with a floor of 50 for a very narrow field: a width of 300 gives
    // 292, a width of 40 gives 50 rather than 32.
    const int width = std::max(50, edit->width() - 8);
    edit->setText(modify_path(hint, width, [&](const QString& s) { return fm.horizontalAdvance(s); }));
}

void TtorikomiDlg::setSourceFolder(const QString& folder) { setPathField(motoEdit, folder); }
void TtorikomiDlg::setParentFolder(const QString& folder) { setPathField(oyaEdit, folder); }

void TtorikomiDlg::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Show events can come again after the dialog was hidden. The flag keeps a later one from
    // resetting what the user has chosen or typed.
    if (!shown_) {
        shown_ = true;
        handler(50301, [&] { FormShow(); });
    }
}

void TtorikomiDlg::FormShow() {
    QString moto = read_setting(kSection, QStringLiteral("元"), QString());
    // A camera is searched for only when no source folder has been saved. After the first
    // completed import the saved folder is used instead.
    if (moto.isEmpty()) {
        QString found;
        const std::vector<CameraVolume> vols = volumes ? volumes() : mounted_volumes();
        if (find_camera_folder(1, found, vols, [this](const QString& s) { host_.services().trace(s); })) moto = found;
    }
    setSourceFolder(expand_userfolderpath(moto));
    QString oya = read_setting(kSection, QStringLiteral("親"), QString());
    if (oya.isEmpty()) {
        oya = picturesfolder;
        // A new home folder may not have its Pictures folder yet: make it as the desktop would.
        if (!QFileInfo(oya).isDir() && !QDir().mkpath(oya)) host_.info(QStringLiteral("error #7744"));
    }
    setParentFolder(expand_userfolderpath(oya));
    // These must be cleared before show_syasinlist, which fills them from the first photo. With no
    // photos they stay empty.
    sakiEdit->clear();
    kasiraEdit->clear();
    // Only a saved "1" selects renaming; a missing or different value keeps the file names.
    const bool rename = read_setting(kSection, QStringLiteral("index"), QStringLiteral("0")) == QLatin1String("1");
    filenamerb2->setChecked(rename);
    filenamerb1->setChecked(!rename);
    ketasuuEdit->setText(QString::number(digits_at_opening(read_setting(kSection, QStringLiteral("桁数"), QStringLiteral("4")))));
    // The start number is not saved, so each newly opened dialog begins at 1 again.
    startnoEdit->setText(QStringLiteral("1"));
    show_syasinlist();
    show_folderlist();
    selectLastFolder();
}

// Reloads the photos of the source folder and keeps sources in step with the rows shown;
// torikomiButtonClick imports from sources, not from the list widget. The folder name and prefix
// are proposed from the date of the first entry, overwriting typed text. An empty result leaves
// both as they were.
void TtorikomiDlg::show_syasinlist() {
    sources = list_import_sources(sourceFolder());
    syasinListBox->clear();
    for (const ImportSource& s : sources) syasinListBox->addItem(s.display);
    if (!sources.empty()) {
        sakiEdit->setText(default_folder_name(sources.front().date));
        kasiraEdit->setText(default_prefix(sources.front().date));
    }
}

QStringList TtorikomiDlg::folderNames() const {
    const QString parent = parentFolder();
    // An empty path has to be stopped here, because QDir would take it as the current directory
    // and list unrelated folders.
    if (parent.isEmpty() || !QFileInfo(parent).isDir()) return {};
    // Hidden folders are included so that their names also count as taken when a rename is
    // checked. Sorting by name decides which folder selectLastFolder picks.
    return QDir(parent).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

void TtorikomiDlg::show_folderlist() {
    folderListBox->clear();
    folderListBox->addItems(folderNames());
}

void TtorikomiDlg::selectLastFolder() {
    if (folderListBox->count() > 0) {
        // The rows are in name order, so this is the highest name: of 20240305 and 20240412, the
        // second. Setting the row emits no itemClicked, hence the direct call that fills the
        // contents list.
        folderListBox->setCurrentRow(folderListBox->count() - 1);
        folderListBoxClick();
    } else {
        naiyouListBox->clear();
    }
}

// Rebuilds the contents list for the current folder: subfolders first, then the pictures with
// their shooting date. With no current row the list is just emptied.
void TtorikomiDlg::folderListBoxClick() {
    handler(50302, [&] {
        naiyouListBox->clear();
        QListWidgetItem* item = folderListBox->currentItem();
        if (!item) return;
        QDir dir(parentFolder() + QLatin1Char('/') + item->text());
        naiyouListBox->addItem(QStringLiteral("《フォルダ》"));
        for (const QString& sub : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name))
            naiyouListBox->addItem(QStringLiteral("  ") + sub);
        naiyouListBox->addItem(QStringLiteral("《ファイル》"));
        const QFileInfoList files = dir.entryInfoList(QDir::Files | QDir::Hidden, QDir::Name);
        for (int i = 0; i < files.size(); ++i) {
            const QString name = files[i].fileName();
            const QString ext = name.mid(name.lastIndexOf(QLatin1Char('.'))).toLower();
            // The extension was lowercased above, so A.JPG is listed, while A.JPEG and drawing
            // files are left out of this view.
            if (ext != QLatin1String(".bmp") && ext != QLatin1String(".jpg") && ext != QLatin1String(".tif")) continue;
            const QString path = files[i].absoluteFilePath();
            // The index counts all files of the folder, not the rows shown. A dddd1 line without
            // its dddd2 partner marks a file that gave no valid shooting date.
            host_.services().trace(QStringLiteral("dddd1 i=%1 s=%2").arg(i).arg(path));
            const QDateTime when = get_satueibi(path);
            // A picture without a valid date gets no row, so the list can show fewer files than
            // the folder holds.
            if (!when.isValid()) continue;
            host_.services().trace(QStringLiteral("dddd2 i=%1 s=%2").arg(i).arg(path));
            naiyouListBox->addItem(QStringLiteral("  %1 (%2)").arg(name, yyyymmdd(when.date())));
        }
    });
}

void TtorikomiDlg::motoButtonClick() {
    handler(50303, [&] {
        QString chosen;
        bool ok = false;
        {
            // The guard lives only in this block, so it is released as soon as the folder dialog
            // closes and before the photos are read.
            const OneAtATime one(dialog_kind<FolderDialog>());
            if (one.another()) host_.box(QStringLiteral("42567"));
            ok = photoFolderDialog(host_, this, QStringLiteral("写真が保存されている場所指定"), sourceFolder(), chosen);
        }
        // Cancel leaves the source folder, the photo list and the proposed names unchanged.
        if (!ok) return;
        setSourceFolder(chosen);
        show_syasinlist();
    });
}

void TtorikomiDlg::oyaButtonClick() {
    handler(50304, [&] {
        QString chosen;
        bool ok = false;
        {
            const OneAtATime one(dialog_kind<FolderDialog>());
            if (one.another()) host_.box(QStringLiteral("42567"));
            // The host's own folder picker is used when host_.program is set, otherwise the dialog
            // shared with the source folder. Both report the choice through ok and chosen.
            if (host_.program) ok = host_.pickFolder(this, parentFolder(), chosen);
            else ok = photoFolderDialog(host_, this, QStringLiteral("親フォルダ名"), parentFolder(), chosen);
        }
        if (ok) {
            setParentFolder(chosen);
            show_folderlist();
        }
        // This runs after a cancel too: the folder list is then not reloaded, but the selection
        // still moves to the last row.
        selectLastFolder();
    });
}

// Collects the controls into a request, has it checked, asks about damaged photos, copies with a
// progress window, then saves the settings and selects the new folder. The early returns all come
// before copying starts, so a refusal or cancel changes neither files nor settings.
void TtorikomiDlg::torikomiButtonClick() {
    handler(50305, [&] {
        ImportRequest req;
        req.sourceFolder = sourceFolder();
        // This is a copy. Dropping damaged photos from it later does not disturb sources or the
        // rows on screen.
        req.sources = sources;
        req.parentFolder = parentFolder();
        // The existing names come from the list on screen, not from a fresh look at the disk.
        for (int i = 0; i < folderListBox->count(); ++i) req.existingFolders << folderListBox->item(i)->text();
        req.newName = sakiEdit->text();
        req.rename = filenamerb2->isChecked();
        req.prefix = kasiraEdit->text();
        req.digits = ketasuuEdit->text();
        req.startno = startnoEdit->text();
        bool plain = false;
        // An empty text means the request may go ahead. Otherwise plain selects which of the two
        // message styles shows the refusal.
        const QString refusal = check_import(req, &plain);
        if (!refusal.isEmpty()) {
            if (plain) host_.box(refusal);
            else host_.info(refusal);
            return;
        }
        QStringList pictures;
        // Drawings with the extension .dxf, in either case, are not pictures and skip the damage
        // check, but they stay in the request and are still imported.
        for (const ImportSource& s : req.sources)
            if (!s.name.endsWith(QLatin1String(".dxf"), Qt::CaseInsensitive))
                pictures << req.sourceFolder + QLatin1Char('/') + s.name;
        const DamagedPhotoAnswer damaged = ask_about_damaged_photos(host_, pictures, DamagedAct::import);
        if (damaged.choice == DamagedChoice::cancel) return;
        if (damaged.choice == DamagedChoice::skipDamaged) {
            // The path must be put together exactly as for pictures above, since the damaged
            // entries are matched by the whole string.
            std::erase_if(req.sources, [&](const ImportSource& s) {
                return damaged.damaged.contains(req.sourceFolder + QLatin1Char('/') + s.name);
            });
            // When every entry was damaged, stop here rather than start an import with nothing to
            // copy.
            if (req.sources.empty()) {
                host_.info(QStringLiteral("壊れた写真を除くと、取り込む写真がありません。"));
                return;
            }
        }
        if (printtyuuform) {
            host_.box(QStringLiteral("error #11812"));
            delete printtyuuform;
        }
        auto progress = std::make_unique<TprinttyuuForm>(this);
        progress->setWindowTitle(QString(15, QChar(0x3000)) + QStringLiteral("コピー中です"));
        progress->ProgressBar1->setValue(0);
        progress->show();
        // The callbacks hold references to progress and damaged, so both must outlive
        // execute_torikomi.
        ImportCallbacks cb;
        cb.progress = [&](int percent) { progress->setProgress(percent); };
        cb.plainBox = [&](const QString& m) { host_.box(m); };
        cb.copied = [&](const QString& source, const QString& copy) { damaged.copied(source, copy); };
        try {
            execute_torikomi(req, cb);
        } catch (...) {
            // Some files may already have been copied when the failure comes, so their records are
            // saved on this path as well. The progress window is closed before rethrowing so that
            // it does not stand beside the error message.
            damaged.save_copies();
            progress.reset();
            throw;
        }
        damaged.save_copies();
        progress.reset();
        // The tooltip is saved because the visible text may be shortened and could not be opened
        // again. A failed import never gets here and leaves the old settings in place.
        write_setting(kSection, QStringLiteral("元"), motoEdit->toolTip());
        write_setting(kSection, QStringLiteral("親"), oyaEdit->toolTip());
        write_setting(kSection, QStringLiteral("index"), req.rename ? QStringLiteral("1") : QStringLiteral("0"));
        if (req.rename) {
            write_setting(kSection, QStringLiteral("指定文字列"), kasiraEdit->text());
            write_setting(kSection, QStringLiteral("桁数"), ketasuuEdit->text().trimmed());
        }
        show_folderlist();
        const QString made = trim_spaces(req.newName);
        // Reloading the list dropped the selection, so the new folder is looked up by its exact
        // name, without the spaces typed around it. If it is not found, no row is selected.
        const auto hits = folderListBox->findItems(made, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (!hits.isEmpty()) {
            folderListBox->setCurrentItem(hits.front());
            folderListBoxClick();
        }
        if (damaged.choice == DamagedChoice::skipDamaged)
            host_.info(QStringLiteral("写真取り込み完了（壊れた写真%1枚は取り込んでいません）").arg(damaged.damaged.size()));
        else
            host_.info(QStringLiteral("写真取り込み完了"));
    });
}

void TtorikomiDlg::renameButtonClick() {
    QListWidgetItem* item = folderListBox->currentItem();
    if (!item) return;
    // Centres the panel at the dialog's present size: at 900 by 560 the 360 by 140 panel goes to
    // 270, 210.
    renamePanel->move((width() - renamePanel->width()) / 2, (height() - renamePanel->height()) / 2);
    // renameOKBtnClick renames the folder named here, not the current row, so a selection changed
    // while the panel is open does not redirect the rename.
    beforeEdit->setText(item->text());
    afterEdit->setText(item->text());
    renamePanel->show();
    renamePanel->raise();
    afterEdit->setFocus();
}

void TtorikomiDlg::renameOKBtnClick() {
    handler(50306, [&] {
        const QString name = trim_spaces(afterEdit->text());
        // The taken names are read from the disk again at this moment. A refusal leaves the panel
        // open, so the user can correct the name.
        const QString refusal = check_folder_rename(name, folderNames());
        if (!refusal.isEmpty()) {
            host_.info(refusal);
            return;
        }
        const QString parent = parentFolder();
        if (!QDir(parent).rename(beforeEdit->text(), name))
            plat::fail(QStringLiteral("フォルダ「%1」の名前を「%2」に変更できません。").arg(beforeEdit->text(), name));
        renamePanel->hide();
        show_folderlist();
        const auto hits = folderListBox->findItems(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (!hits.isEmpty()) {
            folderListBox->setCurrentItem(hits.front());
            folderListBoxClick();
        }
        host_.info(QStringLiteral("フォルダ名を変更しました。"));
    });
}

// Deletes the selected folder after two separate confirmations; a no to either one ends it.
void TtorikomiDlg::deleteButtonClick() {
    handler(50307, [&] {
        QListWidgetItem* item = folderListBox->currentItem();
        if (!item) return;
        const QString name = item->text();
        if (!host_.ask(name + QStringLiteral("を削除していいですか？"))) return;
        if (!host_.ask(name + QStringLiteral("を削除して本当にいいのですか？"))) return;
        const QString folder = parentFolder() + QLatin1Char('/') + name;
        // Checked before deleting, because removing a folder that holds the import source would
        // take the photos still to be imported with it.
        if (folder_holds_source(folder, sourceFolder())) {
            host_.info(QStringLiteral("写真取り込み元のフォルダを削除することになりますので、今は削除できません。"));
            return;
        }
        if (!deleteall_foldertree(50307, folder, {parentFolder()}))
            host_.info(QStringLiteral("フォルダ「%1」は削除できませんでした。").arg(name));
        // The list is reloaded after a failed deletion as well, so that it shows what is really on
        // the disk.
        show_folderlist();
        selectLastFolder();
    });
}

bool TtorikomiDlg::eventFilter(QObject* o, QEvent* e) {
    if ((o == motoEdit || o == oyaEdit) && e->type() == QEvent::MouseButtonPress) {
        host_.info(QStringLiteral("ここを変更したい場合は【参照】ボタンをクリックしてください。"));
        (o == motoEdit ? motoButton : oyaButton)->setFocus();
        // The press is swallowed, so the field does not react to it; the focus goes to the browse
        // button that belongs to the field.
        return true;
    }
    return QDialog::eventFilter(o, e);
}

void show_torikomidlg(const PhotoinHost& host, QWidget* parent) {
    if (torikomiDlg) {
        host.box(QStringLiteral("error #4322"));
        // The destructor clears torikomiDlg, and the constructor below sets it to the new dialog.
        delete torikomiDlg;
    }
    auto* dlg = new TtorikomiDlg(host, parent);
    dlg->exec();
    // Deleted by hand, because the parent would otherwise keep each closed dialog until it is
    // destroyed itself.
    delete dlg;
}

}  // namespace t4
