/*
 * Finds the index file of a delivery on a removable medium, or lets the user browse for it in a
 * folder tree with a file list. Both ways end in check_selectedfilename, which compares the
 * medium's number with the one asked for and its name with that of the first medium, and fills the
 * shared delivery state from medium 1. The medium dialog is accepted only after that check has
 * passed. Its look depends on flagfirstt and diskno, which therefore have to be set before it is
 * shown.
 */
#include "viewer/driveselect.h"
#include "common/oneatatime.h"
#include "common/userdialogs.h"
#include "commonui/helpwindow.h"

#include "platform/pathutil.h"
#include "viewer/loader.h"
#include "viewer/shellrules.h"
#include "viewer/viewersettings.h"
#include "views/indexcheck.h"
#include "views/viewercommon.h"
#include "views/xmlframe.h"
#include "commonui/foldermodel.h"
#include "commonui/foldertree.h"
#include "platformui/screenfit.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStorageInfo>
#include <QSignalBlocker>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

namespace viewer {
namespace {

// Kept in lower case because names are lowered before the comparison. The order is also the
// priority when a folder holds several of these files.
const QStringList kIndexNames{QStringLiteral("index_d.xml"), QStringLiteral("index_c.xml"),
                              QStringLiteral("index_ed.xml"), QStringLiteral("index_ec.xml")};

QString lines(std::initializer_list<const char*> parts) {
    QStringList l;
    for (const char* p : parts) l << QString::fromUtf8(p);
    return l.join(QLatin1Char('\n'));
}

// The size test keeps the root folder: "/media/x/" becomes "/media/x", while "/" stays "/".
QString withoutTrailingSlash(QString s) {
    while (s.size() > 1 && s.endsWith(QLatin1Char('/'))) s.chop(1);
    return s;
}

}  // namespace

// Lists the mounted volumes that look like exchangeable media. Optical discs are known by their
// file system or device name; other volumes need both a usual mount folder and a positive
// is_removable answer.
std::vector<mediumentry> removable_media() {
    std::vector<mediumentry> out;
    const loaderhooks hooks = default_loaderhooks(QString());
    for (const QStorageInfo& v : QStorageInfo::mountedVolumes()) {
        if (!v.isValid() || !v.isReady()) continue;
        const QString type = QString::fromUtf8(v.fileSystemType());
        const bool cd = type == QLatin1String("iso9660") || type == QLatin1String("udf") ||
                        QString::fromUtf8(v.device()).startsWith(QLatin1String("/dev/sr"));
        const QString root = v.rootPath();
        const bool media = root.startsWith(QLatin1String("/media/")) || root.startsWith(QLatin1String("/run/media/")) ||
                           root.startsWith(QLatin1String("/mnt/"));
        if (!cd && !media) continue;
        // An optical disc is kept even if is_removable says no.
        if (!hooks.is_removable(root) && !cd) continue;
        out.push_back({root, cd ? QStringLiteral("CDROM") : QStringLiteral("REMOVABLE")});
    }
    // The fixed order matters because the dialog stores the chosen drive as a position in this
    // list: with the same media mounted, the position means the same drive again.
    std::sort(out.begin(), out.end(), [](const mediumentry& a, const mediumentry& b) { return a.root < b.root; });
    return out;
}

bool is_index_file_name(const QString& name) { return kIndexNames.contains(name.toLower()); }

// Compares without regard to case and returns the name as it is really spelled, which a
// case-sensitive file system needs. The outer loop runs over the wanted names, so index_d.xml wins
// over index_c.xml whatever the order in the folder.
QString find_index_file_in(const QString& folder) {
    // An empty path would make QDir search the current directory.
    if (folder.isEmpty()) return QString();
    const QStringList entries = QDir(folder).entryList(QDir::Files);
    for (const QString& want : kIndexNames)
        for (const QString& e : entries)
            if (e.toLower() == want) return plat::joinPath(folder, e);
    return QString();
}

// ---- file chooser

Tfileselect2Dlg::Tfileselect2Dlg(const QString& programfolder, QWidget* parent)
    : QDialog(parent), programfolder_(programfolder) {
    setWindowTitle(QStringLiteral("ファイル選択"));
    resize(640, 440);
    ShellTreeView1 = new QTreeView(this);
    ShellTreeView1->setObjectName(QStringLiteral("ShellTreeView1"));
    model_ = t4::show_folders_in(ShellTreeView1);
    ShellTreeView1->setHeaderHidden(true);
    FileListBox1 = new QListWidget(this);
    FileListBox1->setObjectName(QStringLiteral("FileListBox1"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    CancelBtn = new QPushButton(QStringLiteral("キャンセル"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    help2Panel = new QPushButton(QStringLiteral("ヘルプ"), this);
    help2Panel->setObjectName(QStringLiteral("help2Panel"));
    help2Panel->setFlat(true);
    // Keeps Enter from opening the help while this button has the focus.
    help2Panel->setAutoDefault(false);
    dirchangeTimer = new QTimer(this);
    dirchangeTimer->setSingleShot(true);
    dirchangeTimer->setInterval(100);

    auto* lists = new QHBoxLayout;
    lists->addWidget(ShellTreeView1, 1);
    lists->addWidget(FileListBox1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(help2Panel);
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    auto* all = new QVBoxLayout(this);
    all->addLayout(lists, 1);
    all->addWidget(Edit1);
    all->addLayout(buttons);

    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(help2Panel, &QPushButton::clicked, this, [this] {
        // 550 × 330 at the right edge of the screen, vertically centred.
        const QRect g = plat::screen_geometry();
        // right() is the last pixel column, hence the + 1. On a 1920 × 1080 screen at 0, 0 this
        // gives x = 1919 + 1 - 550 = 1370 and y = (1080 - 330) / 2 = 375.
        const QRect place(g.right() + 1 - 550, g.top() + (g.height() - 330) / 2, 550, 330);
        t4::show_help_window(QStringLiteral("テッセル電子納品4ビューワ ヘルプ"), programfolder_, kHelpFileChooser,
                             QStringLiteral("ファイル選択"), place);
    });
    // A view has a selection model only once it has a model, so this has to follow the
    // show_folders_in call.
    connect(ShellTreeView1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& i) {
                foldernamee = withoutTrailingSlash(model_->filePath(i));
                // Each change of folder restarts the 100 ms wait, so moving quickly through the
                // tree lists only the folder where the user stops. foldernamee itself changes at
                // once, ahead of the file list.
                dirchangeTimer->start();
            });
    connect(dirchangeTimer, &QTimer::timeout, this, &Tfileselect2Dlg::showFolderFiles);
    // The file chosen by the keys too.
    connect(FileListBox1, &QListWidget::itemClicked, this, &Tfileselect2Dlg::fileClicked);
    // Both signals are needed: the keys raise no click, and a click on the file already selected
    // raises no selection change but should fill in the name again after it was edited. An
    // ordinary click may run the slot twice, which gives the same text.
    connect(FileListBox1, &QListWidget::itemSelectionChanged, this, &Tfileselect2Dlg::fileClicked);
}

// Selection mode and start folder are applied here and not in the constructor, because callers set
// flagmultiselect and inidir on the finished dialog.
void Tfileselect2Dlg::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    FileListBox1->setSelectionMode(flagmultiselect ? QAbstractItemView::ExtendedSelection
                                                   : QAbstractItemView::SingleSelection);
    if (!inidir.isEmpty() && t4::select_folder_in_tree(ShellTreeView1, model_, inidir))
        ShellTreeView1->expand(model_->index(inidir));
}

void Tfileselect2Dlg::showFolderFiles() {
    // Another folder's files leave the chosen name as it is.
    const QSignalBlocker quiet(FileListBox1);
    // With signals on, clearing a selection would run fileClicked, which in multiple selection
    // would empty Edit1. The list is cleared before the folder test, so a folder that has vanished
    // shows no files.
    FileListBox1->clear();
    if (!QFileInfo(foldernamee).isDir()) return;
    FileListBox1->addItems(QDir(foldernamee).entryList(QDir::Files, QDir::Name));
}

// Single selection puts the full path into Edit1; multiple selection puts in bare names, such as
// "a.jpg, b.jpg", and the folder has to be taken from foldernamee.
void Tfileselect2Dlg::fileClicked() {
    if (!flagmultiselect) {
        QListWidgetItem* it = FileListBox1->currentItem();
        if (!it) return;
        const QString path = plat::joinPath(foldernamee, it->text());
        // If the file has disappeared since the folder was listed, the earlier name stays.
        if (QFileInfo::exists(path)) Edit1->setText(path);
        return;
    }
    QStringList names;
    for (QListWidgetItem* it : FileListBox1->selectedItems()) names << it->text();
    Edit1->setText(names.join(QStringLiteral(", ")));
}

// ---- medium selection

TXMLDriveselectDlg::TXMLDriveselectDlg(deliverystate& d, QWidget* parent) : QDialog(parent), d_(d) {
    setWindowTitle(QStringLiteral("メディア選択　"));
    // The source of the media list can be replaced from outside; showEvent calls it on each show
    // and treats an unset function as no media.
    listmedia = [] { return removable_media(); };
    Memo1 = new QLabel(lines({"チェックするCDやDVD等のメディアをドライブに挿入し、そのドライブが",
                              "どのドライブかを以下で指定した上で【OK】ボタンをクリックしてください。", "",
                              "なお、この操作が有効なのは、そのメディアのルートディレクトリに",
                              "INDEX_C.XML又はINDEX_D.XMLが保存されいる場合だけです。",
                              "INDEX_C.XML又はINDEX_D.XMLがハードディスクに保存されている場合",
                              "とか、CDやDVDには入っているが、ルートディレクトリ以外に保存されて",
                              "いる場合は、【参照】ボタンをクリックしてそれを指定して下さい。"}),
                       this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setStyleSheet(QStringLiteral("background: white; padding: 4px;"));
    Memo2 = new QLabel(lines({"2枚目のメディアをドライプに挿入した上で", "【OK】ボタンをクリックしてください。"}), this);
    Memo2->setObjectName(QStringLiteral("Memo2"));
    Memo2->setStyleSheet(QStringLiteral("background: white; padding: 4px;"));
    driveComboBox = new QComboBox(this);
    driveComboBox->setObjectName(QStringLiteral("driveComboBox"));
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("キャンセル"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    sansyoubtn = new QPushButton(QStringLiteral("参照"), this);
    sansyoubtn->setObjectName(QStringLiteral("sansyoubtn"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    buttons->addWidget(sansyoubtn);
    buttons->addStretch();
    auto* all = new QVBoxLayout(this);
    all->addWidget(Memo1);
    all->addWidget(Memo2);
    all->addWidget(driveComboBox);
    all->addLayout(buttons);

    connect(OKBtn, &QPushButton::clicked, this, &TXMLDriveselectDlg::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(sansyoubtn, &QPushButton::clicked, this, &TXMLDriveselectDlg::sansyoubtnClick);
}

void TXMLDriveselectDlg::showEvent(QShowEvent* e) {
    // Runs before the fields below are read, so the callback can still change what the dialog
    // shows.
    if (onshow) onshow();
    // Only the first look at medium 1 offers the drive list and the browse button; otherwise the
    // user is just asked to insert medium number diskno.
    const bool firstLook = flagfirstt && diskno == 1;
    Memo1->setVisible(firstLook);
    driveComboBox->setVisible(firstLook);
    sansyoubtn->setVisible(firstLook);
    Memo2->setVisible(!firstLook);
    if (!firstLook) {
        Memo2->setText(QString::number(diskno) + QStringLiteral("枚目のメディアをドライブに挿入して\n") +
                       QStringLiteral("【OK】ボタンをクリックしてください。"));
    }
    // Scanned again on each show, as media may have been exchanged. media_ and the combo box are
    // filled in the same order, since OKBtnClick uses the box's index in media_.
    media_ = listmedia ? listmedia() : std::vector<mediumentry>{};
    driveComboBox->clear();
    for (const mediumentry& m : media_) driveComboBox->addItem(m.root + QLatin1Char(' ') + m.kind);
    const int saved = strtoint_checked(read_setting(QStringLiteral("環境"), QStringLiteral("データ読み込みドライブindex"),
                                                    QStringLiteral("-1")),
                                       QStringLiteral("データ読み込みドライブindex"));
    if (media_.empty()) {
        t4::program_dialogs().information(QStringLiteral("error #5543"));
    } else {
        // A stored position that no longer fits falls back to the first medium: 2 with only two
        // media mounted gives 0, as does the default of -1.
        driveComboBox->setCurrentIndex(saved >= 0 && saved < int(media_.size()) ? saved : 0);
    }
    // Comes after the labels were shown or hidden, so that the size fits the visible ones.
    adjustSize();
    QDialog::showEvent(e);
}

// Decides whether selectedfilename is the medium asked for, telling the user about a wrong number
// or a foreign name. Both ways of choosing a file go through here before the dialog is accepted.
bool TXMLDriveselectDlg::check_selectedfilename() {
    // An index file that cannot be read is named with the reason the loader would give.
    if (const QString why = unreadable_delivery_reason(selectedfilename); !why.isEmpty()) {
        t4::program_dialogs().information(why);
        return false;
    }
    int mediano = 0, kind = 0, count = 0;
    QString name;
    if (!get_disk_info(selectedfilename, mediano, kind, name, count, append_log)) return false;
    // Tested before the name is recorded, so a medium with the wrong number cannot set the name
    // that later ones are compared with.
    if (mediano != diskno) {
        t4::program_dialogs().information(QStringLiteral("これは") + QString::number(mediano) + QStringLiteral("枚目のメディアです。\r") +
                         QString::number(diskno) + QStringLiteral("枚目のメディアと入れ替えて下さい。"));
        return false;
    }
    // The first medium to get this far sets the name; the following ones have to carry exactly the
    // same one.
    if (d_.firstmedianame.isEmpty()) d_.firstmedianame = name;
    if (name != d_.firstmedianame) {
        t4::program_dialogs().information((d_.flag_indexd ? QStringLiteral("最初に選択したメディアは業務名称が下記のものです。\r")
                                    : QStringLiteral("最初に選択したメディアは工事名称が下記のものです。\r")) +
                         QStringLiteral("   ") + d_.firstmedianame + QStringLiteral("\r\r") +
                         QStringLiteral("これに関係しないメディアが只今選択されました。それは受付できません。"));
        return false;
    }
    // Only medium 1 sets the number of media and the type of index. The wording of the message
    // above relies on that type when a later medium is refused.
    if (diskno == 1) {
        d_.mediacount = count;
        d_.flag_indexd = kind == 1;
    }
    return true;
}

void TXMLDriveselectDlg::OKBtnClick() {
    const bool firstLook = flagfirstt && diskno == 1;
    // Roots to look in: the chosen medium; for a further medium (the drive list is hidden) the
    // medium of the file the viewer started with, then every removable medium.
    QStringList roots;
    if (firstLook) {
        // The index is -1 when no medium was listed; roots then stays empty and the message about
        // a missing index file follows.
        const int i = driveComboBox->currentIndex();
        if (i >= 0 && i < int(media_.size())) roots << media_[size_t(i)].root;
    } else {
        if (!startedwithfile.isEmpty()) roots << QStorageInfo(startedwithfile).rootPath();
        for (const mediumentry& m : media_) roots << m.root;
    }
    QString found;
    for (const QString& root : roots) {
        const QString f = find_index_file_in(root);
        if (f.isEmpty()) continue;
        // The first index file found is kept as a fallback. If no root holds medium diskno, the
        // check below gets this file and can tell the user which medium is inserted instead.
        if (found.isEmpty()) found = f;
        int mediano = 0, kind = 0, count = 0;
        QString name;
        // Looks for the root that really holds medium diskno. With diskno 2, medium 1 in /media/a
        // and medium 2 in /media/b, found is first the file in /media/a and is then replaced by
        // the one in /media/b. Unreadable files are passed over here without a message.
        if (!firstLook && unreadable_delivery_reason(f).isEmpty() && get_disk_info(f, mediano, kind, name, count, append_log) &&
            mediano == diskno) {
            found = f;
            break;
        }
    }
    if (found.isEmpty()) {
        t4::program_dialogs().information(QStringLiteral("メディアのルートディレクトリに INDEX_D.XML、INDEX_C.XML、INDEX_ED.XML、"
                                        "INDEX_EC.XML のいずれもありません。\r"
                                        "メディア内のフォルダにあるインデックスファイルは【参照】ボタンで指定して下さい。"));
        return;
    }
    // Has to be set before the check, which takes the file from this member and not from a
    // parameter.
    selectedfilename = found;
    d_.selectedindexfilename = found;
    if (!check_selectedfilename()) return;
    // The drive is remembered only after a successful check, and only if the drive list was on
    // view to choose from.
    if (firstLook)
        write_setting(QStringLiteral("環境"), QStringLiteral("データ読み込みドライブindex"),
                      QString::number(driveComboBox->currentIndex()));
    accept();
}

// Lets the user pick the index file in the file chooser. An empty name brings the chooser up
// again; other refusals return to the medium dialog, which stays open.
void TXMLDriveselectDlg::sansyoubtnClick() {
    const t4::OneAtATime one(t4::dialog_kind<Tfileselect2Dlg>());
    if (one.another()) t4::program_dialogs().information(QStringLiteral("error #8546"));
    // One chooser serves all rounds of the loop, so its fields are set afresh in each round.
    Tfileselect2Dlg chooser(d_.programfolder, this);
    for (;;) {
        chooser.flagmultiselect = false;
        const QString current = QFileInfo(d_.currentindexfilename).absolutePath();
        const QString saved = read_setting(QStringLiteral("環境"), QStringLiteral("参照フォルダ"), QString());
        // Start folder in order of preference: that of the index file now in use, the one stored
        // in the settings, the home folder. The first two are skipped if they no longer exist.
        if (!d_.currentindexfilename.isEmpty() && QFileInfo(current).isDir())
            chooser.inidir = current;
        else if (!saved.isEmpty() && QFileInfo(saved).isDir())
            chooser.inidir = saved;
        else
            chooser.inidir = QDir::homePath();
        // Clears the name left from the round before, so that OK without a new choice is noticed
        // as empty.
        chooser.Edit1->clear();
        if (chooser.exec() != QDialog::Accepted) return;
        const QString file = chooser.Edit1->text();
        if (file.isEmpty()) {
            t4::program_dialogs().information(QStringLiteral("未だファイルが選択されていません。"));
            continue;
        }
        if (!QFileInfo(file).isFile()) {
            t4::program_dialogs().information(QStringLiteral("error #12191 ファイルが存在しません。 filename=") + file);
            return;
        }
        // Goes by the file name alone, without regard to case; the content is examined in
        // check_selectedfilename.
        if (!is_index_file_name(QFileInfo(file).fileName())) {
            t4::program_dialogs().information(QStringLiteral("INDEX_D.XML、INDEX_C.XML、INDEX_ED.XML、INDEX_EC.XML の"
                                            "いずれかのファイルを選択して下さい。"));
            return;
        }
        selectedfilename = file;
        d_.selectedindexfilename = file;
        if (check_selectedfilename()) {
            const QString folder = QFileInfo(file).absolutePath();
            // Only a path with a folder whose name starts with "disk", in upper or lower case, is
            // stored as the next start folder: "/home/data/DISK1" is saved as "/home/data/DISK1/",
            // while "/home/data/photos" is not saved.
            if (folder.toLower().contains(QLatin1String("/disk")))
                write_setting(QStringLiteral("環境"), QStringLiteral("参照フォルダ"), folder + QLatin1Char('/'));
            accept();
        }
        // Reached after a refused check too; the message has been shown by then, and the user can
        // choose again from the medium dialog.
        return;
    }
}

}  // namespace viewer
