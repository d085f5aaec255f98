/*
 * Builds the sorter's dialogs and supplies the program's message, help, printing and progress
 * services with their windows. The input dialogs check what was entered in their OK handlers,
 * report a problem through the UserDialogs they were given and stay open; they accept once the
 * checks pass, and the caller then reads the result from a field or an accessor. In the folder
 * dialogs a selection in the tree drives the edit field and its cached path, and OK works from
 * those. Names and folders the sorter will keep go through sorter_path_problem before they are
 * accepted. Handlers run inside wrappers that label a failure with a number or a handler name.
 */
#include "sorter/sorterforms.h"
#include "commonui/timednotice.h"

#include "commonui/foldermodel.h"
#include "commonui/foldertree.h"

#include "common/fileutil.h"
#include "commonui/makatibutton.h"
#include "commonui/messages.h"
#include "commonui/printlines.h"
#include "sorterdata/guidedata.h"
#include "sorter/mainform.h"
#include "sorter/helptopics.h"
#include "common/helptopics.h"
#include <QFileInfo>
#include "platform/toplevelbox.h"
#include "platform/pathutil.h"
#include "platformui/windowplace.h"
#include "sorterdata/sortcommon.h"
#include "sorter/sortsession.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QEventLoop>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QScreen>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>
#include <QPointer>
#include <QUrl>
#include <QTreeView>
#include <QVBoxLayout>

namespace sorter {

namespace {

// The memo comes back read-only; a caller that wants it editable switches that off again, as
// TnodenameinputmultiDlg does for its examples.
QPlainTextEdit* paleMemo(const QStringList& lines, QWidget* parent) {
    auto* m = new QPlainTextEdit(lines.join(QLatin1Char('\n')), parent);
    m->setReadOnly(true);
    QPalette p = m->palette();
    p.setColor(QPalette::Base, QColor(0xff, 0xff, 0xe8));
    m->setPalette(p);
    return m;
}

// The model is handed back through the reference because the dialogs need it to turn tree indexes
// into paths.
QTreeView* folderTree(t4::FolderTreeModel*& model, QWidget* parent) {
    auto* t = new QTreeView(parent);
    model = t4::show_folders_in(t);
    t->header()->hide();
    t->setRootIsDecorated(true);
    return t;
}

// Selecting a folder does not open it, so it is expanded as well to put its subfolders within
// reach; a path that cannot be selected is not expanded.
void goTo(QTreeView* t, t4::FolderTreeModel* m, const QString& path) {
    if (!t4::select_folder_in_tree(t, m, path)) return;
    t->expand(m->index(path));
}

// A handler of the folder dialogs; a failure is shown with the handler's name in front.
template <class F>
void sansyouHandler(const char* name, F&& body) {
    // The name is added inside reportFailures. The other way round, the failure would be shown
    // before it carried the name.
    plat::reportFailures([&] { guardedText(QStringLiteral("Error on sansyouDlg.") + QLatin1String(name), body); });
}
template <class F>
void nodenameHandler(const char* name, F&& body) {
    plat::reportFailures([&] { guardedText(QStringLiteral("Error on nodenameinputDlg.") + QLatin1String(name), body); });
}
}  // namespace

QStringList sansyou_memo(bool destination) {
    const QString documents = destination ? QStringLiteral("ドキュメント") : QStringLiteral("マイ ドキュメント");
    const QString year = destination ? QStringLiteral("平成２８年度工事") : QStringLiteral("平成１９年度工事");
    // The worked example differs between the two uses of the dialog; the folder names are
    // substituted everywhere from the same two variables, so that the steps and the example agree.
    return {QStringLiteral("＜＜操作要領＞＞"),
            QStringLiteral("１）左のフォルダツリーで、フォルダを作る所（親のフォルダ）をクリックします。"),
            QStringLiteral("２）上の「追加フォルダ名」の所に、作るフォルダの名前を入力します。"),
            QStringLiteral("３）【フォルダ追加実行】ボタンをクリックします。フォルダが作られ、ツリーでそのフォルダが選ばれます。"),
            QString(),
            QStringLiteral("（例）%1の中に %2 と云う名のフォルダを作り、更にその中に ○○工事 と云う名のフォルダを作る場合").arg(documents, year),
            QStringLiteral("　①左のツリーで %1 をクリックし、「追加フォルダ名」に %2 と入力して【フォルダ追加実行】ボタンをクリックします。")
                .arg(documents, year),
            QStringLiteral("　②%1 が選ばれた状態で【フォルダ追加】ボタンをクリックし、「追加フォルダ名」に ○○工事 と入力して【フォルダ追加実行】ボタンをクリックします。")
                .arg(year)};
}

void show_messageform(const QString& text) {
    guardedText(QStringLiteral("Error #10334-1"), [&] { t4::show_messageform(text, message_box_host()); });
}

void show_timed_notice(const QString& text, int ms) {
    t4::TtimedNotice::showFor(text, ms, [](const QString& t) { show_messageform(t); });
}

void open_help(int context, const QString& screenName, const QRect& place) {
    t4::show_help_window(kSorterTitle + QStringLiteral(" ヘルプ"), env().sortprogramfolder, context, screenName, place,
                         true);
    // The window gets its place in desktop coordinates. For the log the primary screen's origin is
    // subtracted first, so a primary screen that does not start at 0,0 logs the same units as one
    // that does.
    append_log(QStringLiteral("sethelpwindowpos_pixel main units=%1").arg([&] {
        const QRect scr = QGuiApplication::primaryScreen()->geometry();
        const QRect u = help_window_units(place.translated(-scr.topLeft()), scr.width(), scr.height());
        return QStringLiteral("%1,%2,%3,%4").arg(u.x()).arg(u.y()).arg(u.width()).arg(u.height());
    }()));
}

QWidget* help_window() { return t4::help_window(); }

void open_help_contents() {
    QTextBrowser* w = t4::show_help_window(kSorterTitle + QStringLiteral(" ヘルプ"), env().sortprogramfolder,
                                           kHelpBaseFolderDialog, QStringLiteral("ヘルプの目次"), QRect(), true);
    const QString contents = env().sortprogramfolder + QStringLiteral("/help/") + QLatin1String(t4::kHelpContentsPage);
    // The window opens on the base folder topic and moves to the contents page if that page is on
    // disk; otherwise the topic stays in view.
    if (w && QFileInfo(contents).isFile()) w->setSource(QUrl::fromLocalFile(contents));
}

void printstringlist(const QStringList& alist, int starty, QWidget* parent, const t4::PrinterChooser& choose) {
    // After 50 lines a new job begins with the counter at 0: its first line stands at starty.
    plat::guarded(11175, [&] { t4::printstringlist(alist, starty, parent, choose, 0); });
}

t4::MessageBoxHost message_box_host(const t4::PrinterChooser& choose) {
    t4::MessageBoxHost host;
    host.printButtonMinLines = 10;
    host.informationLeft = 10;
    // Looked up on each call and not stored, because the guide form can open or close while the
    // host is in use. Null means that none is visible.
    host.guideWindow = []() -> QWidget* {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<TguideForm*>(w) && w->isVisible()) return w;
        return nullptr;
    };
    // The chooser is copied into the closure, since the host is returned and used after the
    // reference parameter may have gone. A printing failure derived from std::exception is
    // reported here and does not travel through the message box that asked for the printing.
    host.printLines = [choose](const QStringList& lines, int starty) {
        try {
            printstringlist(lines, starty, QApplication::activeModalWidget(), choose);
        } catch (const std::exception& e) {
            plat::reportTopLevel(e);
        }
    };
    return host;
}

void SorterDialogs::information(const QString& text) { show_messageform(text); }

ProgramWiring::ProgramWiring() {
    // The program is given the address of a member, so this object has to live as long as anything
    // uses ui().
    setUi(&ui_);
}

ProgramWiring::~ProgramWiring() {
    // Withdrawn only while it is still the installed one; another SortUi set in the meantime stays
    // in place.
    if (&ui() == &ui_) setUi(nullptr);
}

// Names the services that have not been installed; an empty list means that all three are there.
QStringList ProgramWiring::missing() {
    QStringList out;
    if (!t4::program_dialogs_set()) out << QStringLiteral("program dialogs");
    if (!uiInstalled()) out << QStringLiteral("SortUi");
    if (!plat::topLevelBoxSet()) out << QStringLiteral("top-level failure box");
    return out;
}

// Both arguments are ignored: QApplication::beep takes none and sounds the system's own alert.
void WidgetSortUi::beep(int, int) { QApplication::beep(); }
void WidgetSortUi::progressOpen(const QString& caption) {
    // A second open while the window is up keeps the first window and its caption. Opens are not
    // counted, so a single progressClose ends them all.
    if (progress_) return;
    progress_ = new t4::TprinttyuuForm;
    progress_->setWindowTitle(caption);
    progress_->show();
}
void WidgetSortUi::progressSet(int percent) {
    if (progress_) progress_->setProgress(percent);
}
void WidgetSortUi::progressClose() {
    // Closing without an open window is harmless, as deleting null does nothing. Clearing the
    // pointer turns a late progressSet into a no-op and lets the next progressOpen build a new
    // window.
    delete progress_;
    progress_ = nullptr;
}

// ---- start dialog

TstartForm::TstartForm(t4::UserDialogs& dialogs, const QStringList& folders, const QStringList& gone, QWidget* parent)
    : QDialog(parent), dialogs_(dialogs) {
    setWindowTitle(QStringLiteral("スタート　     Ver") + kVersionText.left(4));
    resize(636, 360);
    auto* v = new QVBoxLayout(this);
    auto* sinkiButton = new QPushButton(QStringLiteral("新規の仕分け先を指定して仕分けを開始する"), this);
    sinkiButton->setMinimumHeight(40);
    v->addWidget(sinkiButton);
    v->addWidget(new QLabel(QStringLiteral("既に仕分けしたことのある所の仕分けを再開する"), this));
    QStringList memo;
    // Three openings are told apart: no destination was ever used, all known ones are out of
    // reach, or at least one can be reopened.
    if (folders.isEmpty() && gone.isEmpty()) {
        memo << QStringLiteral("未だ本ソフトで仕分けたことがありません。")
             << QStringLiteral("従って、上の【新規の仕分け先を指定して仕分けを開始する】ボタンをクリックして下さい。");
    } else if (folders.isEmpty()) {
        // Sorted before, on a drive not there now: that is said, not "never sorted".
        memo << QStringLiteral("以下の過去に指定した仕分け先は、どれも仕分け基フォルダが見つかりません"
                               "（取り外したドライブやネットワーク上の場所かもしれません）。")
             << QStringLiteral("そのドライブ（USBメモリなど）をつないでからクリックすると、そこの仕分けを再開します。");
    } else {
        memo << QStringLiteral("以下に過去に指定した仕分け先が表示されています。")
             << QStringLiteral("そのいずれかをクリックすると、そこの仕分けを再開します。");
        if (!gone.isEmpty())
            memo << QStringLiteral("（見つかりません）の付いた仕分け先は、そのドライブ（USBメモリなど）をつないでからクリックしてください。");
    }
    Memo1 = paleMemo(memo, this);
    // Every line in view, wrapped where the dialog is narrower.
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Allows one line more than the memo has entries, plus the frame and the document margins: two
    // entries get the height of three lines. Longer wrapped text scrolls vertically.
    Memo1->setMaximumHeight(Memo1->fontMetrics().lineSpacing() * (int(memo.size()) + 1) + 2 * Memo1->frameWidth() +
                            int(2 * Memo1->document()->documentMargin()));
    v->addWidget(Memo1);
    ListBox1 = new QListWidget(this);
    for (const QString& f : folders) {
        auto* item = new QListWidgetItem(f, ListBox1);
        // The bare path is stored beside the visible text because the entries in the second loop
        // show a remark after it; folderOf reads the path from here.
        item->setData(Qt::UserRole, f);
    }
    for (const QString& f : gone) {
        auto* item = new QListWidgetItem(f + QStringLiteral("　（見つかりません）"), ListBox1);
        item->setData(Qt::UserRole, f);
        item->setForeground(QColor(0x80, 0x80, 0x80));
    }
    v->addWidget(ListBox1);
    auto* cancelButton = new QPushButton(QStringLiteral("キャンセル"), this);
    v->addWidget(cancelButton, 0, Qt::AlignRight);
    // The dialog's result tells the caller which way was taken: 6 for a new destination, 2 for
    // cancel, and 1 from choose() when a listed folder was taken.
    connect(sinkiButton, &QPushButton::clicked, this, [this] { done(6); });
    connect(cancelButton, &QPushButton::clicked, this, [this] { done(2); });
    connect(ListBox1, &QListWidget::itemClicked, this, &TstartForm::choose);
    // A fixed dialog: no resize handle under it.
    setFixedSize(size().expandedTo(minimumSizeHint()));
    plat::centre_inside_screen(this);
}

QString TstartForm::folderOf(const QListWidgetItem* item) {
    // An item without a stored path falls back on its visible text.
    const QVariant v = item->data(Qt::UserRole);
    return v.isValid() ? v.toString() : item->text();
}

void TstartForm::choose(QListWidgetItem* item) {
    const QString folder = folderOf(item);
    // Tested at the moment of the choice and not from the list's state, so a drive plugged in
    // since the dialog opened works at once. A folder that is not there leaves the dialog open for
    // another choice.
    if (QFileInfo(folder).isDir()) {
        chosen_ = folder;
        done(1);
    } else {
        dialogs_.plain(QStringLiteral("無効な所をクリックしました。"));
    }
}

void TstartForm::keyPressEvent(QKeyEvent* e) {
    // With the keys: the arrows move through the list, Enter takes the entry reached and presses
    // no button.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && focusWidget() == ListBox1 && ListBox1->currentItem()) {
        // Handled before QDialog sees the key, because its own handling of Enter clicks the
        // default button. With the focus elsewhere, or no current entry, the usual handling
        // applies.
        e->accept();
        choose(ListBox1->currentItem());
        return;
    }
    QDialog::keyPressEvent(e);
}

// ---- destination / base-folder dialog

TsansyoutreeDlg::TsansyoutreeDlg(t4::UserDialogs& dialogs, bool destination, QWidget* parent)
    : QDialog(parent), dialogs_(dialogs) {
    setWindowTitle(destination ? QStringLiteral("写真仕分け先指定") : QStringLiteral("ツリー表示場所指定"));
    resize(640, 560);
    auto* v = new QVBoxLayout(this);
    // The two uses of this dialog differ in their parts: a destination gets this memo and
    // whereLabel, the other use gets the help button. showWhere and OKBtnClick tell them apart by
    // whether whereLabel is set.
    if (destination) {
        auto* memo2 = paleMemo({QStringLiteral("この画面で仕分け先のフォルダを指定すると、その中に【仕分け基フォルダ】と云う名のサブフォルダが自動的に作成され、"),
                                QStringLiteral("その中に仕分けた写真を保存するサブフォルダが作成されてゆきます。")},
                               this);
        memo2->setObjectName(QStringLiteral("Memo2"));
        // Its two lines, wrapped, leave the height to the tree.
        memo2->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        memo2->setFixedHeight(memo2->fontMetrics().lineSpacing() * 4 + 2 * memo2->frameWidth() + 8);
        v->addWidget(memo2);
    }
    v->addWidget(new QLabel(QStringLiteral("フォルダツリー"), this));
    tree_ = folderTree(model_, this);
    // The panel for a new folder opens beside the tree, whose folders its memo asks to click.
    auto* treeRow = new QHBoxLayout;
    treeRow->addWidget(tree_, 1);
    v->addLayout(treeRow, 1);
    v->addWidget(new QLabel(destination ? QStringLiteral("写真仕分け先として指定されたフォルダ")
                                        : QStringLiteral("選択されているフォルダ"),
                            this));
    // Shows the folder chosen in the tree.
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    // Read-only because folder() returns this text as the dialog's answer; it changes through the
    // tree or setFolder, not by typing.
    Edit2->setReadOnly(true);
    v->addWidget(Edit2);
    if (destination) {
        whereLabel = new QLabel(this);
        whereLabel->setObjectName(QStringLiteral("whereLabel"));
        whereLabel->setWordWrap(true);
        v->addWidget(whereLabel);
    }
    mkdirButton = new QPushButton(QStringLiteral("フォルダ追加"), this);
    if (destination) {
        v->addWidget(mkdirButton, 0, Qt::AlignLeft);
    } else {
        auto* row = new QHBoxLayout;
        row->addWidget(mkdirButton);
        row->addStretch();
        helpPanel = new QPushButton(QStringLiteral("ヘルプ"), this);
        helpPanel->setObjectName(QStringLiteral("helpPanel"));
        helpPanel->setFlat(true);
        helpPanel->setAutoFillBackground(true);
        row->addWidget(helpPanel);
        v->addLayout(row);
        connect(helpPanel, &QPushButton::clicked, this, [] {
            // help_window_rect knows just a width and a height, so its rectangle is moved to the
            // primary screen's origin before it is used as a desktop position.
            const QRect scr = QGuiApplication::primaryScreen()->geometry();
            open_help(kHelpBaseFolderDialog, QStringLiteral("全写真保存基フォルダ指定"),
                      help_window_rect(scr.width(), scr.height()).translated(scr.topLeft()));
        });
    }
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedWidth(300);
    auto* pv = new QVBoxLayout(Panel1);
    pv->setContentsMargins(0, 0, 0, 0);
    pv->addWidget(new QLabel(QStringLiteral("追加フォルダ名"), Panel1));
    Edit1 = new QLineEdit(Panel1);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    pv->addWidget(Edit1);
    auto* ph = new QHBoxLayout;
    auto* tuikaButton = new QPushButton(QStringLiteral("フォルダ追加実行"), Panel1);
    tuikaButton->setObjectName(QStringLiteral("tuikaButton"));
    auto* button1 = new QPushButton(QStringLiteral("CANCEL"), Panel1);
    ph->addWidget(tuikaButton);
    ph->addWidget(button1);
    ph->addStretch();
    pv->addLayout(ph);
    Memo1 = paleMemo(sansyou_memo(destination), Panel1);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    pv->addWidget(Memo1, 1);
    // Hidden until the add-folder button shows it. OKBtnClick takes a visible panel with text in
    // it as a folder still to be made, so the visibility is state and not just appearance.
    Panel1->hide();
    treeRow->addWidget(Panel1);
    auto* box = new QDialogButtonBox(this);
    auto* ok = box->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    auto* cancel = box->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
    // Enter in the name field of the panel therefore presses OK, not the add button; OKBtnClick
    // answers that with a reminder while a name is pending.
    ok->setDefault(true);
    v->addWidget(box);
    connect(ok, &QPushButton::clicked, this, [this] { OKBtnClick(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(mkdirButton, &QPushButton::clicked, this, [this] {
        sansyouHandler("mkdirButtonClick", [&] {
            // The old name is cleared each time the panel opens, so a leftover from a cancelled
            // attempt can neither be made by mistake nor hold up OK.
            Edit1->clear();
            Panel1->show();
            Edit1->setFocus();
        });
    });
    connect(button1, &QPushButton::clicked, this, [this] { sansyouHandler("Button1Click", [&] { Panel1->hide(); }); });
    connect(tuikaButton, &QPushButton::clicked, this, [this] { sansyouHandler("tuikaButtonClick", [&] { tuikaButtonClick(); }); });
    // The selection model belongs to the model folderTree has set; giving the view another model
    // would replace it and silence this connection.
    connect(tree_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& i) {
        sansyouHandler("FolderView1Change", [&] {
            const QString p = model_->filePath(i);
            // An entry that is not an existing folder empties the field, and OK is then refused.
            Edit2->setText(QFileInfo(p).isDir() ? p : QString());
            showWhere();
        });
    });
    // The user's pictures (or home) folder stands where the first fixed drive's root would.
    setFolder(t4::default_picker_folder());
    plat::centre_inside_screen(this);
}

void TsansyoutreeDlg::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // The tree has its size only now: the chosen folder is scrolled into view again.
    QTimer::singleShot(0, this, [this] {
        if (tree_->currentIndex().isValid()) tree_->scrollTo(tree_->currentIndex(), QAbstractItemView::PositionAtCenter);
    });
}

QString TsansyoutreeDlg::folder() const {
    // cleanPath removes a trailing slash except from a root such as D:/, which is why
    // tuikaButtonClick looks for one before it joins a name on.
    const QString t = Edit2->text().trimmed();
    return t.isEmpty() ? QString() : QDir::cleanPath(t);
}

void TsansyoutreeDlg::setFolder(const QString& path) {
    // The text is set before the tree moves, because selecting the folder fires the change
    // handler, which writes the model's path over it. If the tree cannot go there, the given path
    // stays; the final showWhere covers the case where no change was fired.
    Edit2->setText(path);
    goTo(tree_, model_, path);
    showWhere();
}

// Tells the user in advance what OK will lead to: the existing root folder being used, or a new
// one being made at the place shown. Nothing is created here, and without the label there is
// nothing to do.
void TsansyoutreeDlg::showWhere() {
    if (!whereLabel) return;
    const QString f = folder();
    if (f.isEmpty() || !QFileInfo(f).isDir()) {
        whereLabel->setText(QStringLiteral("指定されたフォルダはありません。ツリーでフォルダを選んでください。"));
        whereLabel->setStyleSheet(QStringLiteral("color:#c00000;"));
        return;
    }
    const QString root = plat::joinPath(f, kRootFolderName);
    whereLabel->setText(QFileInfo(root).isDir()
                            ? QStringLiteral("【ＯＫ】で次の仕分け基フォルダを使います：\n") + root
                            : QStringLiteral("【ＯＫ】で次の場所に仕分け基フォルダを作ります：\n") + root);
    // Clears the red left by an earlier invalid folder.
    whereLabel->setStyleSheet(QString());
}

// Goes through the characters of the name, the sorter's own limits, the parent folder and an
// existing folder of that name, in that order. Each refusal leaves the panel and the typed name as
// they are; the panel closes and the tree moves on only after the folder has been made.
void TsansyoutreeDlg::tuikaButtonClick() {
    const QString name = trim_spaces(Edit1->text());
    // The second test is skipped for an empty name, which is answered further down by the message
    // that the folder already exists.
    if (is_kinsimoji_included(1, name) || (!name.isEmpty() && !t4::is_safe_name(name, true))) {
        dialogs_.information(QStringLiteral("追加するフォルダー名に下記のいずれかの禁止文字が含まれています。 \r   \\/:*?\"<>|"));
        return;
    }
    if (const QString why = sorter_path_problem(QStringLiteral("追加フォルダ名"), name); !why.isEmpty()) {
        dialogs_.information(why);
        return;
    }
    if (folder().isEmpty() || !QFileInfo(folder()).isDir()) {
        dialogs_.information(QStringLiteral("未だディレクトリーリストボックスでディレクトリーが選択されていません"));
        return;
    }
    // Without a name the path is the chosen folder itself, which exists.
    const QString path = folder().endsWith(QLatin1Char('/')) ? folder() + name : folder() + QLatin1Char('/') + name;
    if (QFileInfo::exists(path)) {
        dialogs_.information(path + QStringLiteral("のディレクトリーは既に存在します"));
        return;
    }
    // mkdir makes a single level, which is enough because the parent was checked above. It can
    // still fail, for instance where the user may not write.
    if (!QDir().mkdir(path)) {
        dialogs_.information(QStringLiteral("フォルダ %1 が作成できません").arg(path));
        return;
    }
    Panel1->hide();
    setFolder(path);
}

void TsansyoutreeDlg::OKBtnClick() {
    // Accepting now would silently drop a name that was typed but never made into a folder.
    if (Panel1->isVisible() && !Edit1->text().isEmpty()) {
        dialogs_.information(QStringLiteral("追加フォルダの所に入力されていますが、未だ【フォルダ追加】ボタンがクリックされていません。\r"
                                            "【フォルダ追加】ボタンをクリックし、フォルダを追加してから再度このボタンをクリック下さい。"));
        return;
    }
    // Tested again at OK, since the folder may have been removed or its drive unplugged after it
    // was selected.
    if (!folder().isEmpty() && QFileInfo(folder()).isDir()) {
        // The sorter keeps the folder in its lists: one they cannot hold is refused here, before
        // anything is made in it.
        if (const QString why = sorter_path_problem(whereLabel ? QStringLiteral("写真仕分け先として指定されたフォルダ")
                                                              : QStringLiteral("選択されているフォルダ"),
                                                    folder());
            !why.isEmpty()) {
            dialogs_.information(why);
            return;
        }
        accept();
        return;
    }
    dialogs_.information(QStringLiteral("\"選択されているフォルダ\"に入力されているフォルダは存在しません。"));
}

// ---- copy target before sorting

ThozonsakisiteiForm::ThozonsakisiteiForm(t4::UserDialogs& dialogs, const QString& rootfolder, QWidget* parent)
    : QDialog(parent), dialogs_(dialogs) {
    setWindowTitle(QStringLiteral("仕分け前写真保存先指定"));
    resize(560, 520);
    auto* v = new QVBoxLayout(this);
    v->addWidget(paleMemo({QStringLiteral("【Ｏ Ｋ】ボタンをクリックすると、下記の保存基フォルダの中に下記の名前のサブフォルダが作成され、"),
                           QStringLiteral("そこに今回の写真がすべてコピーされます。")},
                          this));
    auto* g1 = new QGroupBox(QStringLiteral("保存基フォルダ"), this);
    auto* g1v = new QVBoxLayout(g1);
    RadioButton1 = new QRadioButton(QStringLiteral("仕分け先と同じ所"), g1);
    Edit3 = new QLineEdit(g1);
    Edit3->setReadOnly(true);
    RadioButton2 = new QRadioButton(QStringLiteral("その他"), g1);
    Edit1 = new QLineEdit(g1);
    auto* button1 = new QPushButton(QStringLiteral("参照"), g1);
    auto* h = new QHBoxLayout;
    h->addWidget(Edit1, 1);
    h->addWidget(button1);
    g1v->addWidget(RadioButton1);
    g1v->addWidget(Edit3);
    g1v->addWidget(RadioButton2);
    g1v->addLayout(h);
    v->addWidget(g1);
    auto* g2 = new QGroupBox(QStringLiteral("サブフォルダ名"), this);
    auto* g2v = new QVBoxLayout(g2);
    g2v->addWidget(new QLabel(QStringLiteral("上記の保存基フォルダに既に存在するサブフォルダ"), g2));
    Memo2 = new QPlainTextEdit(g2);
    Memo2->setReadOnly(true);
    // Mouse presses in a text edit arrive at its viewport, so a filter on Memo2 itself would not
    // see them.
    Memo2->viewport()->installEventFilter(this);
    g2v->addWidget(Memo2);
    g2v->addWidget(new QLabel(QStringLiteral("今回の写真を保存するサブフォルダの名前"), g2));
    Edit2 = new QLineEdit(g2);
    g2v->addWidget(Edit2);
    v->addWidget(g2);
    auto* okbutton = new QPushButton(QStringLiteral("Ｏ Ｋ"), this);
    auto* cancelButton = new QPushButton(QStringLiteral("キャンセル"), this);
    auto* bh = new QHBoxLayout;
    bh->addStretch();
    bh->addWidget(okbutton);
    bh->addWidget(cancelButton);
    v->addLayout(bh);
    connect(okbutton, &QPushButton::clicked, this, [this] { okbuttonClick(); });
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(button1, &QPushButton::clicked, this, [this] {
        // The folder dialog is opened in its general form under another title. Writing its answer
        // into Edit1 fires textChanged below, which lists the subfolders of the new place.
        TsansyoutreeDlg d(dialogs_, false, this);
        d.setWindowTitle(QStringLiteral("全写真保存基フォルダ指定"));
        d.mkdirButton->show();
        if (d.exec() == QDialog::Accepted) Edit1->setText(trim_spaces(d.folder()));
    });
    connect(Edit1, &QLineEdit::textChanged, this, [this] {
        const QString t = trim_spaces(Edit1->text());
        // Half-typed paths are not folders and pass without effect. sold holds the folder listed
        // last from this field, so a change that leaves the trimmed path the same does not read
        // the disk again.
        if (RadioButton2->isChecked() && QFileInfo(t).isDir() && t != sold) {
            sold = t;
            listSubfolders(t);
        }
    });
    connect(RadioButton1, &QRadioButton::toggled, this, [this](bool on) {
        // toggled also fires when the button is switched off; just the switch to this button lists
        // its folder.
        if (on) listSubfolders(Edit3->text());
    });

    // Everything from the root folder's name on is cut off: D:/work/ followed by kRootFolderName
    // leaves D:/work, and the folder for unsorted photos is made beside the root folder. A path
    // without that name is reported and then used whole.
    const int cut = rootfolder.indexOf(QLatin1Char('/') + kRootFolderName);
    if (cut < 0) dialogs_.plain(QStringLiteral("error#81832"));
    const QString base = (cut < 0 ? rootfolder : rootfolder.left(cut)) + QStringLiteral("/未仕分け写真");
    // Made while the dialog is being built, so it is there even if the user cancels; an existing
    // folder counts as success.
    QDir().mkpath(base);
    Edit3->setText(base);
    Edit2->setText(get_today_yyyymmdd());
    // Edit3 has to be filled by now, because checking the button fires toggled, which lists the
    // folder named there.
    RadioButton1->setChecked(true);
    listSubfolders(base);
}

void ThozonsakisiteiForm::listSubfolders(const QString& folder) {
    QStringList names;
    // Base folders are kept out of the list, but okbuttonClick still refuses their names, as it
    // also looks on the disk.
    for (const QString& n : QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        if (!n.contains(QStringLiteral("基フォルダ"))) names << n;
    Memo2->setPlainText(names.join(QLatin1Char('\n')));
}

bool ThozonsakisiteiForm::eventFilter(QObject* o, QEvent* e) {
    if (o == Memo2->viewport() && e->type() == QEvent::MouseButtonPress) {
        dialogs_.plain(QStringLiteral("ここは編集できません"));
        Edit2->setFocus();
        // Returning true swallows the press, so the list takes neither the focus nor a caret; the
        // focus goes to the field where the new name belongs.
        return true;
    }
    return QDialog::eventFilter(o, e);
}

// Checks the other base folder if that is chosen, then the name, then whether the sorter can keep
// both, and last whether the name is taken. Each refusal returns with the dialog open and the
// fields untouched; the folder is made only when all of them pass.
void ThozonsakisiteiForm::okbuttonClick() {
    if (RadioButton2->isChecked() && !QFileInfo(trim_spaces(Edit1->text())).isDir()) {
        dialogs_.plain(Edit1->text() + QStringLiteral("のフォルダは存在しません。"));
        return;
    }
    const QString name = trim_spaces(Edit2->text());
    if (name.isEmpty()) {
        dialogs_.plain(QStringLiteral("\"保存するサブフォルダ名\"の所が未入力です。"));
        return;
    }
    if (!t4::is_safe_name(name, true)) {
        dialogs_.plain(QStringLiteral("追加するフォルダー名に下記のいずれかの禁止文字が含まれています。 \r   \\/:*?\"<>|"));
        return;
    }
    // The folder made here may become the folder of the photos to sort, which the sorter keeps.
    if (const QString why = sorter_path_problem(QStringLiteral("今回の写真を保存するサブフォルダの名前"), name); !why.isEmpty()) {
        dialogs_.plain(why);
        return;
    }
    const QString base = RadioButton1->isChecked() ? Edit3->text() : trim_spaces(Edit1->text());
    if (const QString why = sorter_path_problem(QStringLiteral("保存基フォルダ"), base); !why.isEmpty()) {
        dialogs_.plain(why);
        return;
    }
    // The disk is asked first, then the listed names are compared without regard to case, so ABC
    // in the list refuses abc even where the file system tells the two apart.
    bool present = QFileInfo::exists(base + QLatin1Char('/') + name);
    for (const QString& l : Memo2->toPlainText().split(QLatin1Char('\n')))
        present = present || trim_spaces(l).compare(name, Qt::CaseInsensitive) == 0;
    if (present) {
        dialogs_.plain(QStringLiteral("\"今回の写真を保存するサブフォルダの名前\"の所に入力した名前のサブフォルダは既に存在します。\r別名を入力してください。"));
        return;
    }
    // Filled before the folder is made, so the caller may rely on it only after the dialog was
    // accepted.
    hozonsakistring = base + QLatin1Char('/') + name;
    // mkpath also makes missing folders above the new one, such as a base folder removed while the
    // dialog was open.
    if (!QDir().mkpath(hozonsakistring)) {
        dialogs_.plain(QStringLiteral("フォルダ %1 が作成できません").arg(hozonsakistring));
        return;
    }
    accept();
}

// ---- photo source folder

Tsansyou2Dlg::Tsansyou2Dlg(t4::UserDialogs& dialogs, QWidget* parent) : QDialog(parent), dialogs_(dialogs) {
    setWindowTitle(QStringLiteral("写真が保存されている場所指定"));
    resize(734, 550);
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setFont(QFont(QStringLiteral("ＭＳ Ｐゴシック")));
    auto* v = new QVBoxLayout(this);
    auto* h = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("写真が保存されている場所指定"), this));
    tree_ = folderTree(model_, this);
    left->addWidget(tree_, 1);
    auto* right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("保存されているファイル"), this));
    FileListBox1 = new QListWidget(this);
    right->addWidget(FileListBox1, 1);
    h->addLayout(left, 3);
    h->addLayout(right, 2);
    v->addLayout(h, 1);
    v->addWidget(new QLabel(QStringLiteral("選択されているフォルダ"), this));
    // Shows the folder chosen in the tree.
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setEnabled(false);
    v->addWidget(Edit1);
    auto* box = new QDialogButtonBox(this);
    auto* ok = box->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    auto* cancel = box->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    v->addWidget(box);
    connect(ok, &QPushButton::clicked, this, [this] {
        // foldernamee is kept by selectionChanged; while it is empty the tree's current entry is
        // asked directly.
        const QString chosen = foldernamee.isEmpty() ? model_->filePath(tree_->currentIndex()) : foldernamee;
        // The folder of the photos to sort is kept in the sorter's files.
        if (const QString why = sorter_path_problem(QStringLiteral("選択されているフォルダ"), chosen); !why.isEmpty()) {
            dialogs_.information(why);
            return;
        }
        // Stored on OK and not on each selection, so cancelling keeps the folder that
        // showTimerTimer opens at the next time.
        write_setting(QStringLiteral("環境"), QStringLiteral("sansyou2Dlgpath"), chosen);
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(tree_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { plat::reportFailures([this] { selectionChanged(); }); });
    connect(FileListBox1, &QListWidget::itemClicked, this, [this] {
        plat::guarded(11664, [this] {
            // The file list is there to look at: a click in it explains that this dialog chooses a
            // folder and changes nothing.
            dialogs_.information(QStringLiteral("この画面は写真が保存されている場所を指定することだけを\r"
                                                "目的とした画面ですので、ここをクリックしても意味がありません。"));
        });
    });
    plat::centre_inside_screen(this);
}

void Tsansyou2Dlg::presetPath(const QString& path) {
    // Marks that the caller has named a place, so showTimerTimer does not replace it with the
    // default folder. A folder saved from an earlier OK still takes precedence if it exists.
    preset_ = true;
    goTo(tree_, model_, path);
}

void Tsansyou2Dlg::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    plat::guarded(11660, [this] {
        // Runs 300 ms after each show, so the saved folder is selected in a tree that is already
        // on the screen; the dialog as context cancels the call if it is destroyed first.
        QTimer::singleShot(300, this, [this] { plat::reportFailures([this] { showTimerTimer(); }); });
    });
}

void Tsansyou2Dlg::showTimerTimer() {
    plat::guarded(11661, [this] {
        const QString saved = remove_lastbackslash(read_setting(QStringLiteral("環境"), QStringLiteral("sansyou2Dlgpath"),
                                                                QStringLiteral("c:\\_バラ写真\\ベスト写真")));
        // The saved folder comes first, then the place given through presetPath, which is already
        // selected, and the default folder last.
        if (QFileInfo(saved).isDir()) goTo(tree_, model_, saved);
        else if (!preset_) goTo(tree_, model_, t4::default_picker_folder());
        // Called directly because going to an entry that is already current fires no change, and
        // the field and the file list would then stay empty.
        selectionChanged();
    });
}

// Brings foldernamee and the edit field into line with the tree. An entry that is not a folder
// empties both, so an earlier choice does not linger.
void Tsansyou2Dlg::selectionChanged() {
    plat::guarded(11659, [this] {
        QString p = tree_->currentIndex().isValid() ? model_->filePath(tree_->currentIndex()) : QString();
        if (!QFileInfo(p).isDir()) p.clear();
        // A path of a single character, the root /, is left alone, as removing its slash would
        // leave nothing.
        if (p.size() > 1) p = remove_lastbackslash(p);
        foldernamee = p;
        Edit1->setText(p);
        // The listing waits so that moving quickly through the tree is not held up by reading each
        // folder. Earlier timers are not cancelled, but each reads foldernamee when it fires, so a
        // late one lists the current folder and not the one that started it.
        QTimer::singleShot(300, this, [this] { dirchangeTimerTimer(); });
    });
}

void Tsansyou2Dlg::dirchangeTimerTimer() {
    // The list only shows what the folder holds: a failure to list it is let go.
    try {
        plat::guarded(11658, [this] {
            // Cleared before the folder is read, so a folder that cannot be listed shows an empty
            // list and not the files of the previous one.
            FileListBox1->clear();
            if (QFileInfo(foldernamee).isDir()) FileListBox1->addItems(QDir(foldernamee).entryList(QDir::Files, QDir::Name));
        });
    } catch (const std::exception&) {
    }
}

// ---- folder names

TnodenameinputDlg::TnodenameinputDlg(t4::UserDialogs& dialogs, const QString& parentName, QWidget* parent)
    : QDialog(parent), dialogs_(dialogs) {
    setWindowTitle(QStringLiteral("フォルダ名入力"));
    resize(465, 165);
    auto* v = new QVBoxLayout(this);
    auto* memo = paleMemo({QStringLiteral("この画面で【OK】ボタンをクリックすると、ここで入力した名前が付けら他フォルダが"),
                           QStringLiteral("   【") + parentName + QStringLiteral("】"),
                           QStringLiteral("のサブフォルダとして作成されます。")},
                          this);
    v->addWidget(memo);
    auto* h = new QHBoxLayout;
    h->addWidget(new QLabel(QStringLiteral("フォルダ名"), this));
    edit1 = new QLineEdit(this);
    h->addWidget(edit1, 1);
    v->addLayout(h);
    auto* box = new QDialogButtonBox(this);
    auto* ok = box->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    auto* cancel = box->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
    v->addWidget(box);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ok, &QPushButton::clicked, this, [this] {
        nodenameHandler("OKBtnClick", [this] {
            // The checks work on the trimmed name, so a name made of blanks counts as not entered.
            const QString name = trim_spaces(edit1->text());
            if (name.isEmpty()) {
                dialogs_.plain(QStringLiteral("未入力です"));
            } else if (!t4::is_safe_name(name, true)) {
                dialogs_.information(QStringLiteral("下記のいずれかの禁止文字が含まれています。 \r   \\/:*?\"<>|"));
            } else if (const QString why = sorter_path_problem(QStringLiteral("フォルダ名"), name); !why.isEmpty()) {
                // The name typed stays in the field to be put right.
                dialogs_.information(why);
            } else {
                // The trimmed name is written back, so a caller reading the field gets exactly the
                // text that was checked.
                edit1->setText(name);
                accept();
            }
        });
    });
    // Centred on the screen, not over the title bar of the window behind it; made first, so that
    // it is centred by the frame it is shown with.
    winId();
    plat::centre_inside_screen(this);
}

void TnodenameinputDlg::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // The focus is set on each show, so the name can be typed at once wherever the focus was left
    // before.
    nodenameHandler("FormShow", [this] { edit1->setFocus(); });
}

TnodenameinputmultiDlg::TnodenameinputmultiDlg(t4::UserDialogs& dialogs, const QString& rootfolder,
                                               const QStringList& examples, QWidget* parent)
    : QDialog(parent), dialogs_(dialogs) {
    setWindowTitle(QStringLiteral("今度は、仕分けた写真を保存するフォルダの名前を入力してください"));
    resize(720, 520);
    auto* v = new QVBoxLayout(this);
    Memo3 = paleMemo({QStringLiteral("今行った操作で"), QStringLiteral("  ") + rootfolder,
                      QStringLiteral("が写真仕分け先としてされました。"),
                      QStringLiteral("今度は、仕分け先のフォルダの名前をこの画面で入力してください。"), QString(),
                      QStringLiteral("この画面で【OK】ボタンをクリックすると、この画面で入力した名前の数だけの"),
                      QStringLiteral("フォルダが上記の仕分け先の中に作成されます。"),
                      QStringLiteral("そして、その後に行われる操作によって、それらのフォルダに仕分けた写真が"),
                      QStringLiteral("保存されてゆきます。")},
                     this);
    Memo3->setMaximumHeight(170);
    v->addWidget(Memo3);
    auto* h = new QHBoxLayout;
    Memo1 = new QPlainTextEdit(this);
    // The fixed examples come first and the caller's follow, one to a line, ready to be copied
    // across as folder names.
    Memo2 = paleMemo(QStringList{QStringLiteral("着工・竣工"), QStringLiteral("安全管理"), QStringLiteral("使用材料"),
                                 QStringLiteral("水質管理"), QStringLiteral("測点管理"), QStringLiteral("出来高管理")} +
                         examples,
                     this);
    // The examples keep the pale colour but can be edited, since the user may adapt them before
    // copying, and the other button writes into this field.
    Memo2->setReadOnly(false);
    auto* mid = new QVBoxLayout;
    auto* b1 = new t4::TMakatiButton(this);
    b1->setCaptionLines({QStringLiteral("→"), QStringLiteral("コピー")});
    auto* b2 = new t4::TMakatiButton(this);
    b2->setCaptionLines({QStringLiteral("←"), QStringLiteral("コピー")});
    b1->setMinimumSize(60, 44);
    b2->setMinimumSize(60, 44);
    mid->addStretch();
    mid->addWidget(b1);
    mid->addWidget(b2);
    mid->addStretch();
    auto* l = new QVBoxLayout;
    l->addWidget(new QLabel(QStringLiteral("フォルダ名（１行に１つ）"), this));
    l->addWidget(Memo1);
    auto* r = new QVBoxLayout;
    r->addWidget(new QLabel(QStringLiteral("入力例"), this));
    r->addWidget(Memo2);
    h->addLayout(l, 1);
    h->addLayout(mid);
    h->addLayout(r, 1);
    v->addLayout(h, 1);
    auto* box = new QDialogButtonBox(this);
    auto* ok = box->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    auto* cancel = box->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
    v->addWidget(box);
    // Replaces the whole list of names, with no check at this point; the copied names are checked
    // when OK is pressed.
    connect(b2, &QPushButton::clicked, this, [this] { Memo1->setPlainText(Memo2->toPlainText()); });
    connect(b1, &QPushButton::clicked, this, [this] {
        // checkk has already put the cleaned names back into Memo1, so the cleaned list is copied
        // and a refused one is not.
        if (checkk()) Memo2->setPlainText(Memo1->toPlainText());
    });
    connect(ok, &QPushButton::clicked, this, [this] {
        if (checkk()) accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Passes the lines to check_multi_foldernames and, when they are accepted, replaces the text with
// the names it returned. On a refusal the text stays for correction, and info selects which kind
// of box shows the message.
bool TnodenameinputmultiDlg::checkk() {
    QStringList names;
    QString msg;
    bool info = false;
    if (!check_multi_foldernames(Memo1->toPlainText().split(QLatin1Char('\n')), &names, &msg, &info)) {
        info ? dialogs_.information(msg) : dialogs_.plain(msg);
        return false;
    }
    Memo1->setPlainText(names.join(QLatin1Char('\n')));
    return true;
}

// Trims and skips blank lines itself, so the result holds no empty names even if checkk has not
// run on the present text.
QStringList TnodenameinputmultiDlg::names() const {
    QStringList out;
    for (const QString& l : Memo1->toPlainText().split(QLatin1Char('\n')))
        if (!trim_spaces(l).isEmpty()) out << trim_spaces(l);
    return out;
}

// ---- page jump

TpagejumpDlg::TpagejumpDlg(t4::UserDialogs& dialogs, int pages, QWidget* parent)
    : QDialog(parent), pe(pages), dialogs_(dialogs) {
    setWindowTitle(QStringLiteral("ページジャンプ先指定"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    auto* v = new QVBoxLayout(this);
    hanniLabel = new QLabel(QStringLiteral("現存する 1～%1 の範囲内の数字を入力してください。").arg(pe), this);
    v->addWidget(hanniLabel);
    Edit1 = new QLineEdit(this);
    // Keeps the input method out of the field, so digits arrive as typed and are not composed into
    // full-width characters first.
    Edit1->setAttribute(Qt::WA_InputMethodEnabled, false);
    v->addWidget(Edit1);
    auto* box = new QDialogButtonBox(this);
    auto* ok = box->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    auto* cancel = box->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
    v->addWidget(box);
    Edit1->setFocus();
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ok, &QPushButton::clicked, this, [this] {
        QString msg;
        // Zero stands for a refusal and cannot be mistaken for a page, as the range starts at 1.
        // After accept() page holds the target; after a refusal it is 0 and the dialog stays open.
        page = check_pagejump(Edit1->text(), pe, &msg);
        if (page == 0)
            dialogs_.plain(msg);
        else
            accept();
    });
}

void TpagejumpDlg::FormShow() {
    plat::guarded(11438, [this] {
        if (const QScreen* s = QGuiApplication::primaryScreen()) {
            const QRect g = s->availableGeometry();
            // Centres the window, frame included, in the area left free by the taskbar: 1920
            // pixels available and a frame of 400 give 760 from the left edge. Adding g.x() and
            // g.y() matters when that area does not start at 0,0.
            move(g.x() + (g.width() - frameGeometry().width()) / 2, g.y() + (g.height() - frameGeometry().height()) / 2);
        }
    });
}

void TpagejumpDlg::FormActivate() {
    plat::guarded(11437, [this] { Edit1->setFocus(); });
}

void TpagejumpDlg::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Placing and focusing are repeated on every show, so a dialog that was moved and hidden comes
    // back centred with the field ready for typing.
    FormShow();
    FormActivate();
}

}  // namespace sorter
