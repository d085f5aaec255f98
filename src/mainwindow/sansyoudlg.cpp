/*
 * Lets the user choose one folder from a tree, with an optional step that adds a sub-folder, and
 * works out where that tree starts. pick_folder_from builds the dialog, runs it modally and reads
 * the result from Edit2. Edit2 is the state the handlers share: the tree's selection and
 * gotoFolder write it, tuikaButtonClick uses it as the parent of a new folder, and OKBtnClick
 * checks it before accepting. koujimei and flaghozonbasyo have to be set before the timer started
 * in showEvent reads them.
 */
#include "mainwindow/sansyoudlg.h"

#include "commonui/foldermodel.h"
#include "commonui/foldertree.h"

#include "common/fileutil.h"
#include "mainwindow/helpdisplay.h"
#include "mainwindow/mainhooks.h"
#include "common/paths.h"
#include "common/settings.h"
#include "common/textutil.h"
#include "platform/errorchain.h"
#include "platform/pathutil.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStorageInfo>
#include <QTimer>
#include <QTreeView>

namespace t4 {

FolderPickerStart::FolderPickerStart(std::function<QString()> programFolder, std::function<QString()> deliveryFolder)
    : programFolder_(std::move(programFolder)), deliveryFolder_(std::move(deliveryFolder)) {}

// The two functions are called again on each request, so a picker opened later sees a changed
// folder. In the programDrive state the answer is the root of the volume that holds the program:
// /mnt/d for a program in /mnt/d/app when /mnt/d is a mount point. An empty program path or an
// invalid volume gives "/".
QString FolderPickerStart::folder() const {
    if (start_ == Start::deliveryFolder) return deliveryFolder_ ? deliveryFolder_() : QString();
    const QString program = programFolder_ ? programFolder_() : QString();
    const QStorageInfo drive(program);
    return !program.isEmpty() && drive.isValid() ? drive.rootPath() : QStringLiteral("/");
}

// chosen is written without a null test, so the caller must pass a valid pointer. Its earlier
// value is lost on cancel as well; only the return value tells the two cases apart.
bool pick_folder_from(UserDialogs& dialogs, QWidget* parent, const QString& start, QString* chosen) {
    TsansyouDlg dlg(dialogs, parent, start);
    const bool ok = dlg.exec() == QDialog::Accepted;
    *chosen = dlg.Edit2->text();
    return ok;
}

TsansyouDlg::TsansyouDlg(UserDialogs& dialogs, QWidget* parent, const QString& startFolder)
    : QDialog(parent), dialogs_(dialogs), startFolder_(startFolder) {
    setObjectName(QStringLiteral("sansyouDlg"));
    setWindowTitle(QStringLiteral("参照"));
    setFixedSize(620, 520);
    auto* l1 = new QLabel(QStringLiteral("フォルダーツリー"), this);
    l1->setGeometry(12, 8, 300, 20);
    ShellTreeView1 = new QTreeView(this);
    ShellTreeView1->setObjectName(QStringLiteral("ShellTreeView1"));
    model_ = show_folders_in(ShellTreeView1);
    ShellTreeView1->header()->hide();
    ShellTreeView1->setGeometry(12, 30, 596, 340);
    auto* l2 = new QLabel(QStringLiteral("選択されたフォルダ"), this);
    l2->setGeometry(12, 378, 300, 20);
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setReadOnly(true);
    Edit2->setGeometry(12, 400, 596, 26);
    mkdirButton = new QPushButton(QStringLiteral("フォルダ追加"), this);
    mkdirButton->setObjectName(QStringLiteral("mkdirButton"));
    mkdirButton->setGeometry(12, 440, 120, 30);
    // Stays hidden until the timer in showEvent has decided whether this use of the dialog may add
    // folders.
    mkdirButton->hide();
    auto* help = new QPushButton(QStringLiteral("ヘルプ"), this);
    help->setGeometry(12, 480, 80, 30);
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setGeometry(424, 480, 85, 30);
    CancelBtn = new QPushButton(QStringLiteral("キャンセル"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    CancelBtn->setGeometry(520, 480, 88, 30);

    // Panel1 lies over the lower part of the tree (y 200 to 390 against 30 to 370), so it fills
    // its own background; without that the tree would show between its controls.
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setAutoFillBackground(true);
    Panel1->setGeometry(140, 200, 460, 190);
    auto* l3 = new QLabel(QStringLiteral("追加フォルダ名"), Panel1);
    l3->setGeometry(8, 6, 200, 20);
    Edit1 = new QLineEdit(Panel1);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(8, 28, 300, 26);
    tuikaButton = new QPushButton(QStringLiteral("OK"), Panel1);
    tuikaButton->setObjectName(QStringLiteral("tuikaButton"));
    tuikaButton->setGeometry(316, 28, 64, 26);
    Button1 = new QPushButton(QStringLiteral("CANCEL"), Panel1);
    Button1->setGeometry(386, 28, 66, 26);
    auto* memo = new QPlainTextEdit(Panel1);
    memo->setReadOnly(true);
    memo->setGeometry(8, 62, 444, 120);
    memo->setPlainText(QStringLiteral("＜＜操作要領＞＞\n"
                                      "①左のフォルダーツリーで追加するフォルダの親フォルダをクリックします。\n"
                                      "②追加フォルダ名を入力して【OK】ボタンをクリックします。\n"
                                      "例：ドキュメントのフォルダの下に 工事写真帳 というフォルダを追加する場合は、\n"
                                      "　　ドキュメントをクリックし、工事写真帳 と入力して【OK】をクリックします。"));
    Panel1->hide();

    // A view gets its selection model together with its model, so this connection must come after
    // show_folders_in. From here on Edit2 follows the tree's current folder.
    connect(ShellTreeView1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& cur) { Edit2->setText(model_->filePath(cur)); });
    connect(mkdirButton, &QPushButton::clicked, this, [this] { mkdirButtonClick(); });
    connect(tuikaButton, &QPushButton::clicked, this, [this] { tuikaButtonClick(); });
    // CANCEL only hides the panel and leaves the typed name in Edit1, which is why OKBtnClick
    // tests the panel's visibility as well as the text.
    connect(Button1, &QPushButton::clicked, Panel1, &QWidget::hide);
    connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [] { open_help(89); });
}

bool TsansyouDlg::gotoFolder(const QString& folder) {
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        Edit2->clear();
        return false;
    }
    select_folder_in_tree(ShellTreeView1, model_, folder);
    // As a desktop folder tree does, the folder shows its sub-folders.
    ShellTreeView1->expand(model_->index(QDir::cleanPath(QFileInfo(folder).absoluteFilePath())));
    // Set after the selection, whose change signal may already have put the model's own path in
    // Edit2. If removing the last separator leaves nothing, as it can for a root folder, the
    // folder is shown as it was given.
    Edit2->setText(remove_lastbackslash(folder).isEmpty() ? folder : remove_lastbackslash(folder));
    return true;
}

void TsansyouDlg::FormActivate() { gotoFolder(startFolder_); }

// Every activation, also the one after a message box of its own, goes back to the start folder.
bool TsansyouDlg::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate) FormActivate();
    return QDialog::event(e);
}

void TsansyouDlg::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // The tree takes a first folder by itself when it gets the focus without one chosen: the
    // focus starts on OK, so a start folder that does not exist leaves the field empty.
    OKBtn->setFocus();
    Edit2->clear();
    FormActivate();
    // The timer is tied to this dialog, so it does not fire once the dialog is destroyed. With
    // koujimei and flaghozonbasyo at their defaults, as in pick_folder_from, it only brings up
    // mkdirButton and leaves the tree alone.
    QTimer::singleShot(300, this, [this] {
        if (koujimei == QStringLiteral("既存営繕成果親フォルダ選択")) return;
        mkdirButton->show();
        if (flaghozonbasyo) {
            QString standard = remove_lastbackslash(
                read_setting(QStringLiteral("環境"), QStringLiteral("標準保存場所"), QString()));
            if (standard.isEmpty() || !QFileInfo(standard).isDir()) standard = documentsfolder;
            // Only a standard folder that exists moves the tree; the start folder stays otherwise.
            if (QFileInfo(standard).isDir()) gotoFolder(standard);
        }
    });
}

void TsansyouDlg::mkdirButtonClick() {
    Edit1->clear();
    Panel1->show();
    Panel1->raise();
    Edit1->setFocus();
}

void TsansyouDlg::tuikaButtonClick() {
    const QString name = trim_spaces(Edit1->text());
    if (plat::nameFault(name, true) == plat::NameFault::character) {
        dialogs_.plain(QStringLiteral("追加するフォルダー名に下記のいずれかの禁止文字が含まれています。 \r   \\/:*?\"<>|"));
        return;
    }
    if (Edit2->text().isEmpty()) {
        dialogs_.plain(QStringLiteral("未だディレクトリーリストボックスでディレクトリーが選択されていません"));
        return;
    }
    QString path = Edit2->text();
    if (!path.endsWith(u'/')) path += u'/';
    path += name;
    // An empty name ends here too: with /data in Edit2 the path becomes "/data/", which without
    // its last separator is the existing parent. "." and ".." are refused by name, whatever the
    // disk holds.
    if (QFileInfo::exists(remove_lastbackslash(path)) || name == QLatin1String(".") || name == QLatin1String("..")) {
        dialogs_.plain(remove_lastbackslash(path) + QStringLiteral("のディレクトリーは既に存在します"));
        return;
    }
    // mkdir creates a single level, so it fails when the parent has vanished since it was
    // selected. The panel then stays open with the name still in it.
    if (!QDir().mkdir(path)) {
        dialogs_.information(QStringLiteral("Error #10567\rフォルダを作成できませんでした。\r") + path);
        return;
    }
    Panel1->hide();
    gotoFolder(path);
}

void TsansyouDlg::OKBtnClick() {
    if (Panel1->isVisible() && !Edit1->text().isEmpty()) {
        dialogs_.information(QStringLiteral("追加フォルダの所に入力されていますが、未だ【フォルダ追加】ボタンがクリックされていません。\r"
                               "【フォルダ追加】ボタンをクリックし、フォルダを追加してから再度このボタンをクリック下さい。"));
        return;
    }
    // The tree shows the folders as they were when it read them: one removed or renamed since
    // is not taken.
    const QString chosen = Edit2->text();
    // An empty field passes this test and is accepted, so a caller can get true together with an
    // empty path.
    if (!chosen.isEmpty() && !QFileInfo(chosen).isDir()) {
        dialogs_.information(QStringLiteral("選択したフォルダは、一覧を表示した後に削除されたか名前が変わったため、見つかりません。\r"
                                            "別のフォルダを選択してください。\r   ") +
                             chosen);
        return;
    }
    accept();
}

}  // namespace t4
