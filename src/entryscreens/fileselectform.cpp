/*
 * Lets the user link files to the documents or drawings of a delivery and then enter data for
 * them. In file mode, rows dragged from the folder listing ListBox1 go into ListBox2, whose full
 * paths stand in parallel in fileselect_filelist; updatedata writes that list to the records. In
 * data mode the left half is hidden, the lists are locked and a separate data screen follows the
 * clicked row. ListBox3 rows are matched to records by name, and syorui_numbering carries their
 * order over. Leaving data mode requires saving and the checks to succeed, except when the work
 * itself was changed from elsewhere.
 */
#include "entryscreens/fileselectform.h"
#include "platformui/screenfit.h"
#include "entryscreens/datascreenkind.h"
#include "entryscreens/drawingform.h"
#include "entryscreens/indexdatasource.h"
#include "platformui/screenfit.h"

#include "common/mainsettings.h"
#include "common/oneatatime.h"
#include "common/paths.h"
#include "common/settings.h"
#include "common/textutil.h"
#include "commonui/foldermodel.h"
#include "commonui/foldertree.h"
#include "commonui/makatibutton.h"
#include "entryscreens/documentform.h"
#include "entryscreens/entryhost.h"
#include "entryscreens/outofsight.h"
#include "inputassist/engine.h"
#include "inputassist/validation.h"
#include "inputassist/valuecheck.h"
#include "platform/cp932.h"
#include "platform/keptformats.h"
#include "platform/errorchain.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QScopedValueRollback>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

namespace t4 {

namespace {

const QString kAllFiles = QStringLiteral("全てのファイルを表示");
// Stands as the second row of the filter box when no filter is configured; the handlers compare
// the text with it to recognise that case.
const QString kFilterUnset = QStringLiteral("ファイル限定の条件未設定");
const QColor kModeColour(221, 255, 255);
// Rows of ListBox1 begin with one of these two marks. Both must stay one character long, because
// markedName drops exactly one character to get the file name back.
const QString kMarked = QStringLiteral("■");
const QString kUnmarked = QStringLiteral("　");

// Rows come out in ascending order, whatever order they were clicked in. Callers rely on this when
// they delete from the back or take the first entry as the topmost one.
QList<int> selected_rows(const QListWidget* box) {
    QList<int> out;
    for (int i = 0; i < box->count(); ++i)
        if (box->item(i)->isSelected()) out << i;
    return out;
}

// The document whose files the linked-file list shows: the current row when it is selected,
// else the first selected row; -1 for none.
int shown_row(const QListWidget* box) {
    // With extended selection the current row can be an unselected one, for example after
    // Ctrl+click has taken it out of the selection. It then does not count as shown.
    const int current = box->currentRow();
    if (current >= 0 && box->item(current)->isSelected()) return current;
    const QList<int> sel = selected_rows(box);
    return sel.isEmpty() ? -1 : sel.front();
}

QString folder_of(const QString& path) { return QFileInfo(path).absolutePath(); }

// The size test keeps the root folder: "/" stays as it is, while "/data//" becomes "/data".
QString without_trailing_slash(QString folder) {
    while (folder.size() > 1 && folder.endsWith(u'/')) folder.chop(1);
    return folder;
}

// Adds a slash only where the folder lacks one, so "/" with "a.pdf" gives "/a.pdf" and "/data"
// gives "/data/a.pdf".
QString join_path(const QString& folder, const QString& name) {
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

}  // namespace

// ---- drop list ----

void TdropListBox::keyPressEvent(QKeyEvent* e) {
    // The row is compared around the base call, so keyed runs for keys that really move the
    // current row and not for the others, nor for an arrow key pressed at the end of the list.
    const int before = currentRow();
    QListWidget::keyPressEvent(e);
    if (keyed && currentRow() >= 0 && currentRow() != before) keyed(currentRow());
}

// Entering and moving must give the same answer, since a widget that refuses the enter event is
// offered neither moves nor the drop.
void TdropListBox::dragEnterEvent(QDragEnterEvent* e) { dragMoveEvent(e); }

void TdropListBox::dragMoveEvent(QDragMoveEvent* e) {
    auto* source = qobject_cast<QListWidget*>(e->source());
    // A drag from another program has no source widget and is refused, as is one from a list in
    // another window. Without an accepts callback, any list of this window may be dropped here.
    if (source && source->window() == window() && (!accepts || accepts(source))) {
        // Forced to a copy because after a move the source view would remove its dragged rows by
        // itself, while the dropped handler is meant to make all changes to the lists.
        e->setDropAction(Qt::CopyAction);
        e->accept();
    } else {
        e->ignore();
    }
}

void TdropListBox::dropEvent(QDropEvent* e) {
    auto* source = qobject_cast<QListWidget*>(e->source());
    const QModelIndex at = indexAt(e->position().toPoint());
    // A drop below the last row means appending: the row is then count(), one past the end.
    // Handlers therefore have to accept that value.
    const int row = at.isValid() ? at.row() : count();
    e->setDropAction(Qt::CopyAction);
    e->accept();
    // The lists change once the drag has ended.
    if (dropped && source) QTimer::singleShot(0, this, [this, source = QPointer<QListWidget>(source), row] {
            // The source list may be gone before the timer fires; the QPointer is then null and
            // the drop is discarded. With this list as the timer's context, its own destruction
            // cancels the call too.
            if (source) plat::reportFailures([&] { dropped(source, row); });
        });
}

// Returns the first problem found, or an empty string when the name can be used. The order is
// empty name, duplicate, forbidden characters, length, and last what edits_value_problem objects
// to. The length is rounded up: with a limit of 3, a cp932Length of 5 gives (5 + 1) / 2 = 3 and
// passes, while 7 gives 4 and is refused. rename changes only the wording for an empty name.
QString document_name_problem(const QString& name, const QStringList& rows, int limit, bool rename) {
    if (name.isEmpty()) return rename ? QStringLiteral("変更後の名称未入力") : QStringLiteral("名称未入力");
    if (rows.contains(name)) return QStringLiteral("同名のものが既にあります。");
    QStringList forbidden;
    if (find_forbidden_chars(name, forbidden))
        return QStringLiteral("右記の使用禁止文字が含まれています　：　") + plat::visibleCharacters(forbidden).join(u',');
    // Full-width characters count as one, half-width ones as half.
    if ((plat::cp932Length(name) + 1) / 2 > limit) return QStringLiteral("文字数が規定の%1を超えています。").arg(limit);
    return edits_value_problem(name);
}

// ---- the form ----

TfileselectForm::TfileselectForm(const EntryHost& host, Work& work, int kind, QWidget* parent, FileSelectHost files)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), host_(host), work_(work),
      records_(work.records()), kind_(kind), files_(std::move(files)), list_(tdocumentlist::of(records_, kind)) {
    connect(this, &TfileselectForm::modified, &work, [this] {
        // Set while the work is told of an edit made here, so that a deliveryChanged raised during
        // the call is not taken by followWork for a change from elsewhere. The rollback resets it
        // on an exception as well.
        const QScopedValueRollback<bool> own(telling_, true);
        work_.deliveryEdited();
    });
    connect(&work, &Work::deliveryChanged, this, [this] { followWork(); });
    setObjectName(QStringLiteral("fileselectForm"));
    // Each selectFolder restarts this one-shot timer, so moving quickly through the tree lists
    // only the folder that stays chosen for 300 ms.
    dirchangeTimer.setSingleShot(true);
    dirchangeTimer.setInterval(300);
    showTimer.setSingleShot(true);
    showTimer.setInterval(300);
    QObject::connect(&dirchangeTimer, &QTimer::timeout, this, [this] { dirchangeTimerTimer(); });
    QObject::connect(&showTimer, &QTimer::timeout, this, [this] {
        plat::reportFailures([&] { plat::guarded(10307, [&] { host_.guide(document_layout(kind_).guide); }); });
    });
    build();
}

TfileselectForm::~TfileselectForm() {
    // An exception leaving a destructor would end the program, so a failure while closing the data
    // screen is reported here and goes no further.
    try {
        plat::guarded(10330, [&] { releaseDataScreen(); });
    } catch (const std::exception& e) {
        plat::reportTopLevel(e);
    }
}

TdataScreen* TfileselectForm::dataScreen() const { return dataScreen_.data(); }

void TfileselectForm::build() {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 3);

    topPanel = new QWidget(this);
    auto* top = new QHBoxLayout(topPanel);
    top->setContentsMargins(0, 0, 0, 0);
    auto mode = [&](const char* name, const QStringList& lines) {
        auto* b = new TMakatiButton(topPanel);
        b->setObjectName(QString::fromLatin1(name));
        b->setCaptionLines(lines);
        b->setMinimumSize(120, 44);
        top->addWidget(b);
        return b;
    };
    top->addStretch(1);
    MakatiButton1 = mode("MakatiButton1", {QStringLiteral("ファイル選択"), QStringLiteral("モード")});
    MakatiButton2 = mode("MakatiButton2", {QStringLiteral("データ"), QStringLiteral("入力モード")});
    MakatiButton4 = mode("MakatiButton4", {QStringLiteral("共通情報"), QStringLiteral("入力モード")});
    top->addStretch(1);
    outer->addWidget(topPanel);

    auto* middle = new QHBoxLayout;
    middle->setSpacing(4);
    leftPanel = new QWidget(this);
    leftPanel->setObjectName(QStringLiteral("leftPanel"));
    leftPanel->setFixedWidth(520);
    auto* left = new QHBoxLayout(leftPanel);
    left->setContentsMargins(0, 0, 0, 0);
    auto* folderBox = new QGroupBox(QStringLiteral("フォルダ選択"), leftPanel);
    folderBox->setFixedWidth(310);
    auto* fl = new QVBoxLayout(folderBox);
    ShellTreeView1 = new QTreeView(folderBox);
    ShellTreeView1->setObjectName(QStringLiteral("ShellTreeView1"));
    folderModel = show_folders_in(ShellTreeView1);
    ShellTreeView1->header()->hide();
    // How guides speak of the tree and the lists.
    ShellTreeView1->setProperty(plat::kNamedBy, QStringLiteral("フォルダを選"));
    fl->addWidget(ShellTreeView1);
    left->addWidget(folderBox);
    auto* savedBox = new QGroupBox(QStringLiteral("保存されているファイル"), leftPanel);
    auto* sl = new QVBoxLayout(savedBox);
    allpasteBtn = new QPushButton(savedBox);
    allpasteBtn->setObjectName(QStringLiteral("allpasteBtn"));
    // Push buttons in a dialog are auto-default, so Enter pressed elsewhere in the window could
    // trigger one. This turns it off, as the button helper below does for the buttons it makes.
    allpasteBtn->setAutoDefault(false);
    sl->addWidget(allpasteBtn);
    ListBox1 = new TdropListBox(savedBox);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Files are only dragged out of this list. It takes no drops, which is why it gets no dropped
    // or accepts handler.
    ListBox1->setDragDropMode(QAbstractItemView::DragOnly);
    ListBox1->setProperty(plat::kNamedBy, QStringLiteral("ファイルの一覧"));
    sl->addWidget(ListBox1, 1);
    fileselectComboBox = new QComboBox(savedBox);
    fileselectComboBox->setObjectName(QStringLiteral("fileselectComboBox"));
    sl->addWidget(fileselectComboBox);
    left->addWidget(savedBox, 1);
    middle->addWidget(leftPanel);

    rightPanel = new QWidget(this);
    rightPanel->setObjectName(QStringLiteral("rightPanel"));
    rightPanel->setFixedWidth(236);
    auto* right = new QVBoxLayout(rightPanel);
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(10);
    auto button = [](QWidget* owner, const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, owner);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        return b;
    };
    syoruiGroupBox = new QGroupBox(rightPanel);
    syoruiGroupBox->setObjectName(QStringLiteral("syoruiGroupBox"));
    syoruiGroupBox->setFixedHeight(130);
    auto* dl = new QVBoxLayout(syoruiGroupBox);
    auto* db = new QHBoxLayout;
    tuikaButton2 = button(syoruiGroupBox, "tuikaButton2", QStringLiteral("追 加"));
    renameButton2 = button(syoruiGroupBox, "renameButton2", QStringLiteral("名称変更"));
    deleteButton2 = button(syoruiGroupBox, "deleteButton2", QStringLiteral("削除"));
    db->addWidget(tuikaButton2);
    db->addWidget(renameButton2);
    db->addWidget(deleteButton2);
    dl->addLayout(db);
    ListBox3 = new TdropListBox(syoruiGroupBox);
    ListBox3->setObjectName(QStringLiteral("ListBox3"));
    dl->addWidget(ListBox3);
    right->addWidget(syoruiGroupBox);
    fileGroupBox = new QGroupBox(rightPanel);
    fileGroupBox->setObjectName(QStringLiteral("fileGroupBox"));
    auto* gl = new QVBoxLayout(fileGroupBox);
    deleteButton = button(fileGroupBox, "deleteButton", QStringLiteral("削除"));
    gl->addWidget(deleteButton, 0, Qt::AlignRight);
    ListBox2 = new TdropListBox(fileGroupBox);
    ListBox2->setObjectName(QStringLiteral("ListBox2"));
    ListBox2->setProperty(plat::kNamedBy, QStringLiteral("右の一覧|右下の一覧"));
    gl->addWidget(ListBox2, 1);
    right->addWidget(fileGroupBox, 1);
    specGroupBox = new QGroupBox(QStringLiteral("\\DRAWINGS\\SPECに入れるファイル"), rightPanel);
    specGroupBox->setObjectName(QStringLiteral("specGroupBox"));
    specGroupBox->setFixedHeight(150);
    auto* pl = new QVBoxLayout(specGroupBox);
    Button2 = button(specGroupBox, "Button2", QStringLiteral("削除"));
    pl->addWidget(Button2, 0, Qt::AlignRight);
    specListBox = new TdropListBox(specGroupBox);
    specListBox->setObjectName(QStringLiteral("specListBox"));
    specListBox->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Rows come in from ListBox1 but cannot be dragged out or reordered here.
    specListBox->setDragDropMode(QAbstractItemView::DropOnly);
    pl->addWidget(specListBox);
    right->addWidget(specGroupBox);
    middle->addWidget(rightPanel);
    outer->addLayout(middle, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    okButton = button(this, "okButton", QStringLiteral("入力完了"));
    okButton->setMinimumSize(120, 34);
    helpPanel1 = button(this, "helpPanel1", QStringLiteral("ヘルプ"));
    helpPanel1->setMinimumSize(80, 34);
    bottom->addWidget(okButton);
    bottom->addWidget(helpPanel1);
    bottom->addStretch(1);
    outer->addLayout(bottom);

    // The add and rename panels stand over the lists.
    auto panel = [&](const char* name, QLabel*& caption) {
        // A child of the form that belongs to no layout, so its position has to be set by hand
        // each time it is shown.
        auto* f = new QFrame(this);
        f->setObjectName(QString::fromLatin1(name));
        f->setFrameShape(QFrame::Panel);
        f->setFrameShadow(QFrame::Raised);
        f->setAutoFillBackground(true);
        f->setFixedSize(420, 150);
        caption = new QLabel(f);
        caption->setStyleSheet(QStringLiteral("QLabel { font-weight: bold; }"));
        f->hide();
        return f;
    };
    tuikaPanel = panel("tuikaPanel", tuikaCaption);
    {
        auto* l = new QVBoxLayout(tuikaPanel);
        l->addWidget(tuikaCaption);
        tuikaPrompt = new QLabel(tuikaPanel);
        tuikaPrompt->setWordWrap(true);
        l->addWidget(tuikaPrompt);
        tuikanameEdit = new QLineEdit(tuikaPanel);
        tuikanameEdit->setObjectName(QStringLiteral("tuikanameEdit"));
        l->addWidget(tuikanameEdit);
        auto* b = new QHBoxLayout;
        auto* ok = button(tuikaPanel, "tuikaOkButton", QStringLiteral("Ｏ Ｋ"));
        auto* cancel = button(tuikaPanel, "tuikaCancelButton", QStringLiteral("ｷｬﾝｾﾙ"));
        b->addStretch(1);
        b->addWidget(ok);
        b->addWidget(cancel);
        l->addLayout(b);
        QObject::connect(ok, &QPushButton::clicked, this, [this] { plat::reportFailures([&] { tuikaOkClick(); }); });
        QObject::connect(cancel, &QPushButton::clicked, tuikaPanel, &QWidget::hide);
    }
    renamePanel = panel("renamePanel", renameCaption);
    {
        auto* l = new QGridLayout(renamePanel);
        l->addWidget(renameCaption, 0, 0, 1, 2);
        henkouzenEdit = new QLineEdit(renamePanel);
        henkouzenEdit->setObjectName(QStringLiteral("henkouzenEdit"));
        henkouzenEdit->setReadOnly(true);
        henkougoEdit = new QLineEdit(renamePanel);
        henkougoEdit->setObjectName(QStringLiteral("henkougoEdit"));
        l->addWidget(new QLabel(QStringLiteral("変更前"), renamePanel), 1, 0);
        l->addWidget(henkouzenEdit, 1, 1);
        l->addWidget(new QLabel(QStringLiteral("変更後"), renamePanel), 2, 0);
        l->addWidget(henkougoEdit, 2, 1);
        auto* b = new QHBoxLayout;
        auto* ok = button(renamePanel, "renameOkButton", QStringLiteral("Ｏ Ｋ"));
        auto* cancel = button(renamePanel, "renameCancelButton", QStringLiteral("ｷｬﾝｾﾙ"));
        b->addStretch(1);
        b->addWidget(ok);
        b->addWidget(cancel);
        l->addLayout(b, 3, 0, 1, 2);
        QObject::connect(ok, &QPushButton::clicked, this, [this] { plat::reportFailures([&] { renameOkClick(); }); });
        QObject::connect(cancel, &QPushButton::clicked, renamePanel, &QWidget::hide);
    }

    // Events.
    auto on = [this](auto* sender, auto signal, auto f) {
        // Runs the handler inside reportFailures, because exceptions must not travel through Qt's
        // signal delivery and event loop. New handlers that can throw should be connected through
        // this helper or wrapped in the same way.
        QObject::connect(sender, signal, this, [this, f] { plat::reportFailures([&] { (this->*f)(); }); });
    };
    on(MakatiButton1, &QPushButton::clicked, &TfileselectForm::MakatiButton1Click);
    on(MakatiButton2, &QPushButton::clicked, &TfileselectForm::MakatiButton2Click);
    on(MakatiButton4, &QPushButton::clicked, &TfileselectForm::MakatiButton4Click);
    on(allpasteBtn, &QPushButton::clicked, &TfileselectForm::allpasteBtnClick);
    on(deleteButton, &QPushButton::clicked, &TfileselectForm::deleteButtonClick);
    on(Button2, &QPushButton::clicked, &TfileselectForm::Button2Click);
    on(tuikaButton2, &QPushButton::clicked, &TfileselectForm::tuikaButton2Click);
    on(renameButton2, &QPushButton::clicked, &TfileselectForm::renameButton2Click);
    on(deleteButton2, &QPushButton::clicked, &TfileselectForm::deleteButton2Click);
    on(okButton, &QPushButton::clicked, &TfileselectForm::okButtonClick);
    QObject::connect(helpPanel1, &QPushButton::clicked, this, [this] {
        host_.help(document_layout(kind_).helptopic);
    });
    on_folder_chosen(ShellTreeView1, this,
                     [this](const QModelIndex& i) { plat::reportFailures([&] { selectFolder(folderModel->filePath(i)); }); });
    // activated is emitted for choices of the user and not for setCurrentIndex, so filling the box
    // in fileselectform_show does not write the setting.
    QObject::connect(fileselectComboBox, &QComboBox::activated, this,
                     [this](int i) { plat::reportFailures([&] { fileselectComboBoxChange(i); }); });
    QObject::connect(ListBox3, &QListWidget::itemClicked, this,
                     [this](QListWidgetItem* it) { plat::reportFailures([&] { ListBox3Click(ListBox3->row(it)); }); });
    QObject::connect(ListBox2, &QListWidget::itemClicked, this,
                     [this](QListWidgetItem* it) { plat::reportFailures([&] { ListBox2Click(ListBox2->row(it)); }); });
    // Mouse clicks arrive through itemClicked and the keyboard through keyed. Neither is raised by
    // setCurrentRow, so code that sets a row itself calls the click handler afterwards.
    ListBox3->keyed = [this](int row) { plat::reportFailures([&] { ListBox3Click(row); }); };
    ListBox2->keyed = [this](int row) { plat::reportFailures([&] { ListBox2Click(row); }); };
    ListBox2->dropped = [this](QListWidget* s, int row) { dropOnListBox2(s, row); };
    // ListBox2 takes new files from ListBox1 and its own rows for reordering. The drop handlers
    // test datamode_ once more, since they run after the drag has ended.
    ListBox2->accepts = [this](QListWidget* s) { return !datamode_ && (s == ListBox1 || s == ListBox2); };
    ListBox3->dropped = [this](QListWidget* s, int row) { dropOnListBox3(s, row); };
    // Any list of the window is let through, so that a mistaken drop gets a message from
    // dropOnListBox3 and is not just silently refused.
    ListBox3->accepts = [this](QListWidget*) { return !datamode_; };
    specListBox->dropped = [this](QListWidget* s, int row) { dropOnSpecListBox(s, row); };
    specListBox->accepts = [this](QListWidget* s) { return !datamode_ && s == ListBox1; };
    // The panels take 520 and 236, the gap between them 4 and the two side margins 8, together
    // 768; a width of 776 leaves a little room.
    resize(776, 650);
}

// The close box and Alt+F4 act as 入力完了: the screen closes, or its message says why not.
void TfileselectForm::closeEvent(QCloseEvent* e) {
    // The event is refused in every case. When all checks pass, accept() in okButtonClick ends the
    // dialog; when they fail, the window simply stays. The visibility test keeps a close event for
    // a hidden window from running the checks.
    e->ignore();
    plat::reportFailures([&] {
        plat::guarded(10308, [&] {
            if (isVisible()) okButtonClick();
        });
    });
}

// The names of ListBox3 from top to bottom. Both the order and the names matter: the lookup and
// the numbering use this list to find the records.
QStringList TfileselectForm::rows() const {
    QStringList out;
    for (int i = 0; i < ListBox3->count(); ++i) out << ListBox3->item(i)->text();
    return out;
}

QString TfileselectForm::markedName(const QListWidgetItem* item) const { return item->text().mid(1); }

void TfileselectForm::markModified() { emit modified(); }

// An open data screen showed an entry of the records before: it goes, unsaved and unchecked.
void TfileselectForm::followWork() {
    // An edit made on this screen can come back through the same signal. Reloading for it would
    // drop the user's selection and close the data screen being typed in.
    if (telling_) return;
    plat::reportFailures([&] {
        plat::guarded(10326, [&] {
            // fileselectform_show ends in MakatiButton1Click, which normally saves and checks when
            // it leaves data mode. This flag makes it skip that, since the data screen was just
            // released and its entry belonged to the former records.
            const QScopedValueRollback<bool> following(following_, true);
            releaseDataScreen();
            fileselectform_show();
        });
    });
}

void TfileselectForm::setModeColours(bool data) {
    const QColor face = palette().color(QPalette::Button);
    MakatiButton1->setColor(data ? face : kModeColour);
    MakatiButton2->setColor(data ? kModeColour : face);
}

// Loads the whole screen from the records and puts it into file mode. It runs at opening and again
// from followWork, so it has to clear whatever an earlier load left in the lists.
void TfileselectForm::fileselectform_show() {
    plat::guarded(10280, [&] {
        const tdocumentlayout& l = document_layout(kind_);
        fileselect_filelist.clear();
        setWindowTitle(QStringLiteral("＜ファイル選択＞サブ画面"));
        ListBox2->setSelectionMode(QAbstractItemView::ExtendedSelection);
        ListBox2->setDragDropMode(QAbstractItemView::DragDrop);
        ListBox3->setSelectionMode(QAbstractItemView::ExtendedSelection);
        ListBox3->setDragDropMode(QAbstractItemView::DragDrop);

        {
            const QSignalBlocker block(fileselectComboBox);
            fileselectComboBox->clear();
            fileselectComboBox->addItem(kAllFiles);
            // filtersetting counts from 1. The same position picks the filter text in filegentei
            // and the flag character in filegenteisentaku: with filtersetting 3, pos is 2, and the
            // string "001000" selects the filter row.
            const int pos = l.filtersetting - 1;
            const QString value = currentsettings.filegentei[pos].isEmpty() ? kFilterUnset : currentsettings.filegentei[pos];
            fileselectComboBox->addItem(value);
            const QString sel = currentsettings.filegenteisentaku;
            // A stored string too short to hold the flag counts as not chosen, and an unconfigured
            // filter is not selected even when its flag is 1.
            fileselectComboBox->setCurrentIndex(pos < sel.size() && sel[pos] == u'1' && value != kFilterUnset ? 1 : 0);
        }

        fileGroupBox->setTitle(l.filecaption);
        if (is_drawing_kind(kind_)) {
            // The drawing calls on the records work on the list this value selects, so it must be
            // set before the first of them.
            records_.drawing_list_mode = drawing_mode_of(kind_);
            syoruiGroupBox->hide();
            MakatiButton4->show();
            allpasteBtn->setText(QStringLiteral("ここの全てのﾌｧｲﾙを右に追加"));
            const bool spec = kind_ == kDrawingsKind;
            specGroupBox->setVisible(spec);
            specListBox->clear();
            if (spec)
                for (const QString& f : records_.specfilelist) specListBox->addItem(file_name_only(f));
            set_xmlfilelist_listbox2();
            updatedata();
            if (!fileselect_filelist.isEmpty()) listFolderOfFirstFile();
            refreshfilelistbox1();
        } else {
            syoruiGroupBox->show();
            syoruiGroupBox->setTitle(l.listcaption);
            MakatiButton4->hide();
            specGroupBox->hide();
            allpasteBtn->setText(QStringLiteral("ここの全てのﾌｧｲﾙを右下に追加"));
            ListBox1->clear();
            ListBox2->clear();
            ListBox3->clear();
            // Lists the documents by their order value: for each place o the first record holding
            // it is added. A record whose order lies outside 1 to count does not appear. With
            // orders 2, 0 and 1 for records 1 to 3, the rows are record 3 and then record 1.
            const int count = list_->count();
            for (int o = 1; o <= count; ++o)
                for (int n = 1; n <= count; ++n)
                    if (list_->order(n) == o) {
                        ListBox3->addItem(list_->name(n));
                        break;
                    }
            if (ListBox3->count() > 0) {
                ListBox3->setCurrentRow(0);
                ListBox3Click(0);
            }
        }
        // No linked file to start from: the tree opens at the user's documents, listed.
        if (fileselectfoldername.isEmpty()) selectFolder(QFileInfo(documentsfolder).isDir() ? documentsfolder : QDir::homePath());
        // Sets buttons and lists to file mode. Coming from followWork with data mode still on, it
        // also gives the window its former width and shows the left half again.
        MakatiButton1Click();
    });
}

int TfileselectForm::getsyoruino(int indexx) {
    return plat::guarded(10304, [&] { return getsyoruino_entity(indexx); });
}

// Turns a row of ListBox3 into the number of its record, counted from 1, with 0 for none. Drawing
// kinds have no document rows and give 0 without a message. An empty list is reported for the
// other kinds; a row without a record is reported for three of them.
int TfileselectForm::getsyoruino_entity(int indexx) {
    if (is_drawing_kind(kind_)) return 0;
    const QStringList r = rows();
    if (r.isEmpty()) {
        host_.plain(QStringLiteral("error #7743-1"));
        return 0;
    }
    const int n = t4::getsyoruino(*list_, r, indexx);
    if (n == 0) {
        const QString row = r.value(indexx);
        if (kind_ == kReportKind) host_.plain(QStringLiteral("error #3211 s=") + row);
        else if (kind_ == kMeetKind) host_.plain(QStringLiteral("error #3212-5 =") + row);
        else if (kind_ == kOthrsKind) host_.plain(QStringLiteral("error #3213 s=") + row);
    }
    return n;
}

// Carries the row order of ListBox3 into the records. Moving or deleting rows changes the list box
// alone, so this has to run before the order in the records is relied on. Without a document list
// there is nothing to number.
void TfileselectForm::syorui_numbering() {
    plat::guarded(10305, [&] {
        if (list_) t4::syorui_numbering(*list_, rows());
    });
}

// Reads the paths of the shown entry from the records into fileselect_filelist and puts their bare
// names into ListBox2. The two must keep the same length and order, because a row of one is used
// as an index into the other. Both are cleared first, so they end up empty when no document is
// shown or found.
void TfileselectForm::set_xmlfilelist_listbox2() {
    plat::guarded(10281, [&] {
        fileselect_filelist.clear();
        ListBox2->clear();
        if (is_drawing_kind(kind_)) {
            for (int i = 1; i <= records_.get_drawingdatasuu(); ++i)
                if (const tdrawingdata* d = records_.get_drawingdata(i)) fileselect_filelist << d->filename;
        } else {
            const int row = shown_row(ListBox3);
            if (row < 0) return;
            const int n = t4::getsyoruino(*list_, rows(), row);
            if (n < 1) return;
            fileselect_filelist = list_->files(n);
        }
        for (const QString& f : fileselect_filelist) ListBox2->addItem(file_name_only(f));
    });
}

// Goes the opposite way to set_xmlfilelist_listbox2 and writes fileselect_filelist to the records,
// for the drawing list of this kind or for the document shown. Call it after a change to that
// list. For document kinds a row must be shown, otherwise it reports an error and stores nothing.
void TfileselectForm::updatedata() {
    plat::guarded(10282, [&] {
        if (is_drawing_kind(kind_)) {
            records_.drawing_list_mode = drawing_mode_of(kind_);
            records_.resync_drawingdata(fileselect_filelist);
            return;
        }
        const int row = shown_row(ListBox3);
        const int n = row < 0 ? 0 : t4::getsyoruino(*list_, rows(), row);
        if (n < 1) {
            host_.plain(QStringLiteral("error #2777"));
            return;
        }
        list_->resync(n, fileselect_filelist);
    });
}

// The gate for leaving data mode or the whole screen. It returns true after everything passed, and
// the data screen is then gone; on false the data screen is still open. The order matters: the
// checks read the records, so the rows are numbered and the typed values saved before they run.
bool TfileselectForm::new_inputcheck_and_formrelease(const QString& syoruimei) {
    return plat::guarded(10283, [&] {
        syorui_numbering();
        if (dataScreen_ && !dataScreen_->save_data()) return false;
        const int screen = document_layout(kind_).screen;
        // drawing_mode_of counts the lists from 0 and the checks count from 1, which leaves 0 to
        // mean a document kind.
        const int drawkind = is_drawing_kind(kind_) ? drawing_mode_of(kind_) + 1 : 0;
        if (!is_anything_entered(host_.engine->guideline_family(), records_data_source(records_), screen, drawkind, report_(), true)) return false;
        if (!check_form_input(*host_.engine, records_data_source(records_), screen, drawkind, syoruimei, report_(), true)) return false;
        releaseDataScreen();
        return true;
    });
}

void TfileselectForm::releaseDataScreen() {
    plat::guarded(10325, [&] {
        if (!dataScreen_) return;
        TdataScreen* s = dataScreen_;
        // Cleared before the deletion, so that code run by hide() or by the destructor finds no
        // data screen and a nested call returns at once.
        dataScreen_ = nullptr;
        s->hide();
        delete s;
    });
}

// Marks and selects those files of the open folder that are already linked. Full paths are
// compared without regard to case, so "/d/Plan.PDF" matches "/d/plan.pdf". The selection in
// ListBox1 is replaced, because each row is set to selected or unselected by this test.
void TfileselectForm::refreshfilelistbox1() {
    plat::guarded(10284, [&] {
        const QSignalBlocker block(ListBox1);
        for (int i = 0; i < ListBox1->count(); ++i) {
            QListWidgetItem* item = ListBox1->item(i);
            const QString name = markedName(item);
            const QString full = join_path(fileselectfoldername, name);
            bool linked = false;
            for (const QString& f : fileselect_filelist)
                if (f.compare(full, Qt::CaseInsensitive) == 0) linked = true;
            item->setSelected(linked);
            item->setText((linked ? kMarked : kUnmarked) + name);
        }
    });
}

// ---- folder listing ----

void TfileselectForm::selectFolder(const QString& folder) {
    // Makes the folder the current one and has it listed after the timer's delay; callers that
    // need the rows at once call dirchangeTimerTimer afterwards. A missing folder empties the
    // listing but leaves fileselectfoldername as it was.
    plat::guarded(10285, [&] {
        if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
            ListBox1->clear();
            return;
        }
        fileselectfoldername = without_trailing_slash(folder);
        select_folder_in_tree(ShellTreeView1, folderModel, fileselectfoldername);
        dirchangeTimer.start();
    });
}

void TfileselectForm::dirchangeTimerTimer() {
    // Also called directly, when the timer started by selectFolder may still be running. Stopping
    // it saves a second listing of the same folder.
    dirchangeTimer.stop();
    try {
        const QStringList exts = file_filter_extensions(fileselectComboBox->currentText());
        if (!QFileInfo(fileselectfoldername).isDir()) return;
        ListBox1->clear();
        const QDir dir(fileselectfoldername);
        const QFileInfoList entries =
            dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
        for (const QFileInfo& fi : entries)
            if (file_passes_filter(fi.fileName(), exts)) ListBox1->addItem(kUnmarked + fi.fileName());
        // The new rows all start unmarked; this sets the marks for the files that are already
        // linked.
        refreshfilelistbox1();
    } catch (const std::exception&) {
        host_.plain(QStringLiteral("error #9921"));
    }
}

void TfileselectForm::fileselectComboBoxChange(int index) {
    plat::guarded(10286, [&] {
        if (fileselectComboBox->count() != 2) return;
        // The second row holds only a hint while no filter is configured. The user is told where
        // to set one, and the box goes back to showing all files.
        if (fileselectComboBox->currentText() == kFilterUnset) {
            host_.info(QStringLiteral("【環境設定】メニューをクリックすると表示される＜環境設定＞画面\r"
                                   "で条件設定すれば、ここに表示するファイルを特定の拡張子のものだ\r"
                                   "けに限定することができます。\r\r"
                                   "今はその条件が未設定ですので、ここは選択できません。"));
            const QSignalBlocker block(fileselectComboBox);
            fileselectComboBox->setCurrentIndex(0);
            return;
        }
        const int pos = document_layout(kind_).filtersetting - 1;
        // The setting holds one flag character per filter position. A short stored string is first
        // filled with zeros up to six characters, so that the position exists: an empty string
        // with pos 2 and the second row chosen becomes "001000".
        QString sel = currentsettings.filegenteisentaku;
        while (sel.size() < 6) sel += u'0';
        sel[pos] = index == 1 ? u'1' : u'0';
        currentsettings.filegenteisentaku = sel;
        // Without a settings file the choice is kept in currentsettings alone and is lost when the
        // program ends.
        if (!settingsfilename.isEmpty()) write_setting(QStringLiteral("環境"), QStringLiteral("ファイル限定選択値"), sel);
        dirchangeTimerTimer();
    });
}

// Opens the folder of the first linked file, so that the user starts where the files of this entry
// lie. If that folder no longer exists, the tree and the listing stay as they are.
void TfileselectForm::listFolderOfFirstFile() {
    plat::guarded(10306, [&] {
        if (fileselect_filelist.isEmpty()) return;
        const QString folder = folder_of(fileselect_filelist.front());
        if (QFileInfo(folder).isDir()) {
            selectFolder(folder);
            // selectFolder alone would list the folder after its delay, but callers go on to mark
            // the linked files and need the rows now.
            dirchangeTimerTimer();
        }
    });
}

// ---- linking files ----

bool TfileselectForm::oneDocumentSelected() {
    // Files are linked to one document at a time, so linking needs exactly one selected row; with
    // none or several it tells the user and returns false. Drawing kinds link files directly to
    // the list and pass without this test.
    if (is_drawing_kind(kind_)) return true;
    const QString caption = document_layout(kind_).listcaption;
    const int n = int(selected_rows(ListBox3).size());
    if (n == 1) return true;
    if (n == 0 && ListBox3->count() == 0)
        host_.info(caption + QStringLiteral("の【追加】ボタンをクリックして\r書類を登録してからこの操作を行ってください。"));
    else
        host_.info(caption + QStringLiteral("のどこかの１行を選択してからこの操作を行ってください。"));
    return false;
}

void TfileselectForm::moveRows(QListWidget* box, QStringList* paths, int t) {
    plat::guarded(10309, [&] { moveRows_entity(box, paths, t); });
}

// Moves the selected rows to row t and applies the same rearrangement to paths, when given, so
// that names and paths stay paired. order holds old row numbers in their new sequence: for three
// rows, 2, 0, 1 puts the last row first. An empty order leaves the rows alone, but the selection
// has been cleared by then.
void TfileselectForm::moveRows_entity(QListWidget* box, QStringList* paths, int t) {
    const QList<int> sel = selected_rows(box);
    box->clearSelection();
    const QList<int> order = reorder_rows(box->count(), sel, t);
    if (order.isEmpty()) return;
    QStringList texts;
    for (int i = 0; i < box->count(); ++i) texts << box->item(i)->text();
    QStringList newtexts, newpaths;
    for (int i : order) {
        newtexts << texts[i];
        if (paths) newpaths << paths->value(i);
    }
    const QSignalBlocker block(box);
    box->clear();
    box->addItems(newtexts);
    if (paths) *paths = newpaths;
}

// Adds files dragged from ListBox1 at the drop position, or reorders the rows of ListBox2 itself.
// The tests for duplicates and for the limit come before the first insertion, so a refused drop
// adds none of its files.
void TfileselectForm::dropOnListBox2(QListWidget* source, int row) {
    plat::guarded(10287, [&] {
        if (datamode_) return;
        if (!oneDocumentSelected()) return;
        if (source == ListBox1) {
            const QList<int> sel = selected_rows(ListBox1);
            QStringList names, paths;
            for (int i : sel) {
                names << markedName(ListBox1->item(i));
                paths << join_path(fileselectfoldername, names.back());
            }
            for (int i = 0; i < paths.size(); ++i) {
                if (fileselect_filelist.contains(paths[i])) {
                    host_.info(names[i] + QStringLiteral("は既に選択されています。重複して選択はできません。"));
                    ListBox1->clearSelection();
                    return;
                }
            }
            // The drop is taken whole or not at all: with a limit of 10, 8 files linked and 3
            // dragged, 11 exceeds it and none is added.
            const int cap = is_drawing_kind(kind_) ? kMaxDrawings : kMaxDocumentFiles;
            if (fileselect_filelist.size() + paths.size() > cap) {
                host_.info(QStringLiteral("関連付けられるファイルは%1個までです。今回のファイルは追加しませんでした。").arg(cap));
                return;
            }
            // The drop is carried out after the drag has ended, so the row is fitted to the list
            // as it is now: row 7 in a list of 4 becomes 4, the end.
            int pos = std::clamp(row, 0, int(ListBox2->count()));
            for (int i = 0; i < paths.size(); ++i, ++pos) {
                ListBox1->item(sel[i])->setSelected(false);
                ListBox2->insertItem(pos, names[i]);
                // A failed import is shown to the user, but the link is still entered and the loop
                // goes on with the next file. Exceptions of other types leave the loop.
                try {
                    host_.torikomi(paths[i]);
                } catch (const plat::Error& e) {
                    host_.info(e.message());
                }
                // Inserted at the same position as in ListBox2, which keeps the two in step.
                fileselect_filelist.insert(pos, paths[i]);
            }
            refreshfilelistbox1();
        } else if (source == ListBox2) {
            moveRows(ListBox2, &fileselect_filelist, row);
        } else {
            return;
        }
        // The records are brought up to date before modified goes out, so whoever reacts to the
        // signal reads the new state.
        updatedata();
        markModified();
    });
}

// Reorders the documents and nothing else. The new order stays in the list box until the next
// syorui_numbering. Names are unique, so comparing the rows before and after is enough to
// recognise a drop that changed nothing; the work is then not marked as edited.
void TfileselectForm::dropOnListBox3(QListWidget* source, int row) {
    plat::guarded(10288, [&] {
        if (datamode_) return;
        if (source != ListBox3) {
            host_.info(QStringLiteral("操作ミスです。"));
            return;
        }
        const QStringList before = rows();
        moveRows(ListBox3, nullptr, row);
        if (rows() == before) return;
        // moveRows refilled the list box and left nothing selected, so the first document becomes
        // the one shown and its files are loaded.
        if (ListBox3->count() > 0) {
            ListBox3->setCurrentRow(0);
            ListBox3Click(0);
        }
        markModified();
    });
}

// Adds files to the extra list of this drawing kind. Here a file already present is reported and
// skipped while the others are still added. Presence is judged by the bare name, so two files of
// one name from different folders cannot both be listed.
void TfileselectForm::dropOnSpecListBox(QListWidget* source, int row) {
    plat::guarded(10289, [&] {
        if (datamode_ || kind_ != kDrawingsKind || source != ListBox1) return;
        int pos = std::clamp(row, 0, int(specListBox->count()));
        for (int i : selected_rows(ListBox1)) {
            const QString name = markedName(ListBox1->item(i));
            bool present = false;
            for (int k = 0; k < specListBox->count(); ++k)
                if (specListBox->item(k)->text() == name) present = true;
            if (present) {
                host_.info(name + QStringLiteral("は既にこのリストに存在します。"));
                continue;
            }
            const QString full = join_path(fileselectfoldername, name);
            specListBox->insertItem(pos, name);
            try {
                host_.torikomi(full);
            } catch (const plat::Error& e) {
                host_.info(e.message());
            }
            // specfilelist must match specListBox row by row, because remove_selected_files
            // removes from both by the same index. pos advances only for files really added, which
            // keeps them together and in their order.
            records_.specfilelist.insert(pos, full);
            ++pos;
        }
        markModified();
    });
}

// Links all files in the listing at once. Those already linked are first taken out of the kept
// list and come back at the end, so none appears twice and each counts once toward the limit. With
// a, b, c linked and b, d listed, the result is a, c, b, d.
void TfileselectForm::allpasteBtnClick() {
    plat::guarded(10290, [&] {
        if (datamode_ || !oneDocumentSelected()) return;
        QStringList paths, names;
        for (int i = 0; i < ListBox1->count(); ++i) {
            names << markedName(ListBox1->item(i));
            paths << join_path(fileselectfoldername, names.back());
        }
        QStringList kept = fileselect_filelist;
        QStringList keptNames;
        // Runs from the back, so that a removal does not shift the entries still to be visited.
        for (int i = kept.size() - 1; i >= 0; --i)
            if (paths.contains(kept[i])) kept.removeAt(i);
        const int cap = is_drawing_kind(kind_) ? kMaxDrawings : kMaxDocumentFiles;
        if (kept.size() + paths.size() > cap) {
            host_.info(QStringLiteral("関連付けられるファイルは%1個までです。今回のファイルは追加しませんでした。").arg(cap));
            return;
        }
        fileselect_filelist = kept + paths;
        ListBox2->clear();
        for (const QString& f : fileselect_filelist) ListBox2->addItem(file_name_only(f));
        updatedata();
        markModified();
        refreshfilelistbox1();
    });
}

namespace {
// Removes the selected rows of the list box and of the file list behind it, after asking; false
// when nothing was selected or the user said no.
bool remove_selected_files(const EntryHost& host, QListWidget* box, QStringList& files) {
    const QList<int> sel = selected_rows(box);
    if (sel.isEmpty()) {
        host.info(QStringLiteral("【削除】ボタンをクリックする前に削除したいファイルをクリックしてク下さい。"));
        return false;
    }
    // The question names the last selected row, and 等 after it tells that more than one file will
    // go.
    const QString question = box->item(sel.back())->text() + (sel.size() > 1 ? QStringLiteral("等") : QString()) +
                             QStringLiteral("を削除してもいいですか？");
    if (!host.askYesNo(question)) return false;
    // Removed from the back, so the row numbers still to come stay valid: with rows 1 and 3,
    // removing 1 first would turn 3 into 2.
    for (int k = sel.size() - 1; k >= 0; --k) {
        // takeItem hands the item over to the caller, so it has to be deleted here.
        delete box->takeItem(sel[k]);
        if (sel[k] < files.size()) files.removeAt(sel[k]);
    }
    return true;
}
}  // namespace

void TfileselectForm::deleteButtonClick() {
    plat::guarded(10291, [&] {
        if (datamode_) return;
        if (!remove_selected_files(host_, ListBox2, fileselect_filelist)) return;
        updatedata();
        markModified();
        refreshfilelistbox1();
    });
}

void TfileselectForm::Button2Click() {
    plat::guarded(10292, [&] {
        if (datamode_) return;
        if (!remove_selected_files(host_, specListBox, records_.specfilelist)) return;
        updatedata();
        markModified();
        refreshfilelistbox1();
    });
}

// ---- documents ----

void TfileselectForm::tuikaButton2Click() {
    // Only opens the panel; the adding is done in tuikaOkClick. The panel is a plain frame and
    // does not block the lists, so the add and rename panels hide each other when one is opened.
    plat::guarded(10293, [&] {
        if (datamode_ || !list_) return;
        const tdocumentlayout& l = document_layout(kind_);
        tuikaCaption->setText(l.addcaption);
        tuikaPrompt->setText(l.addprompt);
        // A suggested name, selected further down so that typing replaces it. Reports of work type
        // 2 get one of their own.
        tuikanameEdit->setText(kind_ == kReportKind && work_.st().worktype == 2 ? QStringLiteral("電気通信設備設計概要")
                                                                         : l.samplename);
        renamePanel->hide();
        // Below an operation guide's window the panel stands near the top, clear of it.
        tuikaPanel->move((width() - tuikaPanel->width()) / 2,
                         host_.guideShowing() ? 100 : (height() - tuikaPanel->height()) / 2);
        tuikaPanel->show();
        tuikaPanel->raise();
        tuikanameEdit->setFocus();
        tuikanameEdit->selectAll();
    });
}

void TfileselectForm::tuikaOkClick() {
    plat::guarded(10294, [&] {
        const QString name = trim_spaces(tuikanameEdit->text());
        const QString problem = document_name_problem(name, rows(), document_layout(kind_).namelimit, false);
        if (!problem.isEmpty()) {
            host_.info(problem);
            return;
        }
        // The record is added before anything on the screen changes. When append refuses with a
        // plat::Error, the panel stays open with the typed name and the lists are as before.
        try {
            list_->append(name);
        } catch (const plat::Error& e) {
            host_.info(e.message());
            return;
        }
        // The new document becomes the one shown. It has no files yet, so ListBox2 and the path
        // list are both emptied and the marks in ListBox1 then disappear.
        ListBox3->clearSelection();
        ListBox3->addItem(name);
        ListBox3->setCurrentRow(ListBox3->count() - 1);
        ListBox3->item(ListBox3->count() - 1)->setSelected(true);
        ListBox2->clear();
        fileselect_filelist.clear();
        refreshfilelistbox1();
        tuikaPanel->hide();
        markModified();
    });
}

void TfileselectForm::renameButton2Click() {
    plat::guarded(10295, [&] {
        if (datamode_ || !list_) return;
        if (ListBox3->count() == 0) {
            host_.info(QStringLiteral("何も書類が登録されていなのでこの操作は無効です。"));
            return;
        }
        const QList<int> sel = selected_rows(ListBox3);
        if (sel.isEmpty()) {
            host_.info(QStringLiteral("書類を選択してからこのボタンをクリック下さい。"));
            return;
        }
        renameCaption->setText(document_layout(kind_).renamecaption);
        // With several rows selected, the topmost one is taken; renameOkClick chooses in the same
        // way.
        henkouzenEdit->setText(ListBox3->item(sel.front())->text());
        henkougoEdit->setText(ListBox3->item(sel.front())->text());
        tuikaPanel->hide();
        renamePanel->move((width() - renamePanel->width()) / 2, (height() - renamePanel->height()) / 2);
        renamePanel->show();
        renamePanel->raise();
        henkougoEdit->setFocus();
    });
}

void TfileselectForm::renameOkClick() {
    plat::guarded(10296, [&] {
        // The list can still be used while the panel is open, so the selection is read anew and
        // may be empty by now. The panel then just closes.
        const QList<int> sel = selected_rows(ListBox3);
        if (sel.isEmpty()) {
            renamePanel->hide();
            return;
        }
        const QString name = trim_spaces(henkougoEdit->text());
        // rows() still contains the present name, so confirming without a change is answered as a
        // duplicate.
        const QString problem = document_name_problem(name, rows(), document_layout(kind_).namelimit, true);
        if (!problem.isEmpty()) {
            host_.info(problem);
            return;
        }
        // The record is still stored under the old name, so that text is kept for the lookup,
        // which is given a list of this one name and index 0. A result of 0 means no record was
        // found, and then only the row changes.
        const QString old = ListBox3->item(sel.front())->text();
        ListBox3->item(sel.front())->setText(name);
        if (const int n = t4::getsyoruino(*list_, QStringList{old}, 0)) list_->setName(n, name);
        renamePanel->hide();
        markModified();
    });
}

void TfileselectForm::deleteButton2Click() {
    plat::guarded(10297, [&] {
        if (datamode_ || !list_) return;
        const QList<int> sel = selected_rows(ListBox3);
        if (sel.isEmpty()) {
            host_.info(QStringLiteral("書類を選択してからこのボタンをクリック下さい。"));
            return;
        }
        if (!host_.askYesNo(ListBox3->item(sel.front())->text() + QStringLiteral("　を削除しますが、よろしいですか？"))) return;
        // The records stay; the next numbering leaves them out.
        for (int k = sel.size() - 1; k >= 0; --k) delete ListBox3->takeItem(sel[k]);
        // Another document takes over as the one shown. With none left, the path list must be
        // emptied too, or it would still hold the files of the deleted document.
        if (ListBox3->count() > 0) {
            ListBox3->setCurrentRow(0);
            ListBox3Click(0);
        } else {
            ListBox1->clear();
            ListBox2->clear();
            fileselect_filelist.clear();
        }
        markModified();
    });
}

// Makes the document of this row the one shown and loads its files. In data mode the document
// being left is first saved and checked; if that fails, the list returns to the old row and
// nothing is loaded. Mode changes and reloads call it too, to show the first row. An index out of
// range is ignored.
void TfileselectForm::ListBox3Click(int row) {
    plat::guarded(10298, [&] {
        if (row < 0 || row >= ListBox3->count()) return;
        if (datamode_ && dataScreen_) {
            // The index is -1 right after data mode is entered: no document has been loaded yet,
            // so there is none to save or check.
            if (clistbox3_itemindex >= 0 && clistbox3_itemindex < ListBox3->count()) {
                const QString previous = ListBox3->item(clistbox3_itemindex)->text();
                // The click has already moved the current row, so a refusal must put it back.
                // Signals are blocked meanwhile.
                auto stay = [&] {
                    const QSignalBlocker block(ListBox3);
                    ListBox3->setCurrentRow(clistbox3_itemindex);
                };
                // save_data has to come first, because the check after it reads the records and
                // not the fields. The first failure ends the whole click.
                if (!dataScreen_->save_data() || !dataScreen_->may_leave()) return stay();
                if (!check_form_input(*host_.engine, records_data_source(records_), document_layout(kind_).screen, 0, previous, report_(), true)) return stay();
            }
            // Set before the screen is updated, since the document screen learns its row through
            // the callback that returns this index.
            clistbox3_itemindex = row;
            {
                const QSignalBlocker block(ListBox3);
                ListBox3->setCurrentRow(row);
            }
            // Rows count from 0, the serial number handed to the screen from 1.
            dataScreen_->set_serial(row + 1);
            dataScreen_->updatedata();
            dataScreen_->disable_restore();
        } else if (!ListBox3->item(row)->isSelected() || ListBox3->currentRow() != row) {
            // A click keeps the rows the user selected with it; the clicked one is shown.
            const QSignalBlocker block(ListBox3);
            if (!ListBox3->item(row)->isSelected()) ListBox3->clearSelection();
            // Select adds the row to the selection without clearing other rows, as the kept
            // selection requires.
            ListBox3->setCurrentRow(row, QItemSelectionModel::Select);
        }
        // The row is found through shown_row, so this has to follow the settling of the current
        // row and selection above.
        set_xmlfilelist_listbox2();
        updatedata();
        if (!fileselect_filelist.isEmpty()) listFolderOfFirstFile();
        refreshfilelistbox1();
    });
}

// The full path serves as the drawing's name in the checks; a row outside the list gives an empty
// string.
QString TfileselectForm::drawingName(int row) const { return fileselect_filelist.value(row); }

// In file mode, opens the folder of the clicked file and renews the marks. In data mode, for
// drawings, it saves and checks the drawing being left and then loads the clicked one; a failure
// puts the current row back.
void TfileselectForm::ListBox2Click(int row) {
    plat::guarded(10299, [&] {
        if (row < 0 || row >= ListBox2->count()) return;
        if (!datamode_) {
            const QString folder = folder_of(fileselect_filelist.value(row));
            if (QFileInfo(folder).isDir()) {
                selectFolder(folder);
                dirchangeTimerTimer();
            }
            refreshfilelistbox1();
            return;
        }
        // The files linked to a document have no data of their own to enter, so in data mode a
        // click on them does nothing.
        if (!is_drawing_kind(kind_) || !dataScreen_) return;
        if (clistbox2_itemindex >= 0) {
            auto stay = [&] {
                const QSignalBlocker block(ListBox2);
                ListBox2->setCurrentRow(clistbox2_itemindex);
            };
            if (!dataScreen_->save_data()) return stay();
            if (!check_form_input(*host_.engine, records_data_source(records_), 3, drawing_mode_of(kind_) + 1, drawingName(clistbox2_itemindex), report_(), true))
                return stay();
        }
        // The drawing screen shows the row this index names, so it must be set before updatedata.
        clistbox2_itemindex = row;
        dataScreen_->updatedata();
    });
}

// ---- modes ----

void TfileselectForm::MakatiButton2Click() {
    // Switches to data mode. What must hold is tested first, and a failed test leaves file mode
    // untouched: a drawing list needs a file, each document needs one, and the first file of a
    // report must be a PDF. After that the lists are locked, the window is narrowed, the data
    // screen is created beside it and the first row is loaded.
    plat::guarded(10300, [&] {
        if (datamode_) {
            host_.info(QStringLiteral("只今既にデータ入力モードになっていますので、この操作は無意味です。"));
            return;
        }
        const tdocumentlayout& l = document_layout(kind_);
        if (is_drawing_kind(kind_)) {
            if (ListBox2->count() == 0) {
                host_.info(QStringLiteral("\"") + l.filecaption + QStringLiteral("\"に未だ何もファイルがありませんので、この操作は無効です。\r"
                                                                           "左端でフォルダを選択の上、\"保存されているﾌｧｲﾙﾘｽﾄ\"の所からファイルをここへ\r"
                                                                           "ドラッグ＆ドロップで入れる操作を先に行って下さい。"));
                return;
            }
        } else {
            if (ListBox3->count() == 0) {
                host_.info(QStringLiteral("\"") + l.listcaption + QStringLiteral("\"に未だ書類が登録されていません。\r"
                                                                           "【追加】ボタンを押して先ず書類を登録してください。"));
                return;
            }
            const QStringList r = rows();
            for (int i = 0; i < r.size(); ++i) {
                const int n = t4::getsyoruino(*list_, r, i);
                const QStringList files = n > 0 ? list_->files(n) : QStringList();
                if (files.isEmpty()) {
                    host_.info(r[i] + QStringLiteral("には未だ何もファイルが関連付けられていません。"));
                    return;
                }
                // Only the first file is tested, and in lower case, so ".PDF" passes as well as
                // ".pdf".
                if (kind_ == kReportKind && file_extension(files.front()).toLower() != QStringLiteral(".pdf")) {
                    host_.info(r[i] + QStringLiteral("では\"報告書に関連付けるファイル\"の１行目に\r現在 ") +
                            file_name_only(files.front()) + QStringLiteral(" が置いてありますが、ここにはPDFファイルを置いて下さい。"));
                    return;
                }
            }
        }
        syorui_numbering();
        QString told;
        // Kept in a unique_ptr until the screen exists and then made its child, so it lasts as
        // long as the screen and is also freed if an exception comes in between. A text in told is
        // shown but does not stop the opening.
        std::unique_ptr<QObject> held = hold_datascreen_kind(kind_, &told);
        if (!told.isEmpty()) host_.plain(told);
        datamode_ = true;
        setModeColours(true);
        // Locks what changes the lists. The data screen finds its entry by row, so adding, moving
        // or removing a row under it could lead it to a different entry.
        for (QWidget* w : {static_cast<QWidget*>(deleteButton), static_cast<QWidget*>(Button2),
                           static_cast<QWidget*>(tuikaButton2), static_cast<QWidget*>(renameButton2),
                           static_cast<QWidget*>(deleteButton2), static_cast<QWidget*>(allpasteBtn)})
            w->setEnabled(false);
        for (QListWidget* b : {static_cast<QListWidget*>(ListBox2), static_cast<QListWidget*>(ListBox3)}) {
            b->setSelectionMode(QAbstractItemView::SingleSelection);
            b->setDragEnabled(false);
            b->setDragDropMode(QAbstractItemView::NoDragDrop);
        }
        leftPanel->hide();
        // Remembered for MakatiButton1Click, which gives the window this width again.
        fileWidth_ = width();
        // Narrowed to the lists, but never below the mode buttons above them.
        setFixedWidth(std::max(rightPanel->width(), topPanel->minimumSizeHint().width()) + 10);

        TdataScreen* screen = nullptr;
        if (is_drawing_kind(kind_)) {
            screen = new Txml_drawingForm(host_, work_, kind_, this, this, files_);
        } else {
            tdocumentsource source;
            // Passed as callbacks and not as values, because the row changes with the clicks while
            // the screen stays open.
            source.clistbox3_itemindex = [this] { return clistbox3_itemindex; };
            source.getsyoruino = [this](int r) { return getsyoruino(r); };
            source.selected_row = [this] { return shown_row(ListBox3); };
            screen = new Txml_documentForm(host_, work_, kind_, source, this);
            // The screen opens on a selected document.
            if (shown_row(ListBox3) < 0) {
                const QSignalBlocker block(ListBox3);
                ListBox3->setCurrentRow(0);
            }
        }
        held.release()->setParent(screen);
        // Edits on the data screen go out as this form's own modified signal, so they too reach
        // the work with telling_ set.
        connect(screen, &TdataScreen::modified, this, &TfileselectForm::modified);
        dataScreen_ = screen;
        placeSideBySide();
        if (dataScreen_) dataScreen_->show();
        if (is_drawing_kind(kind_)) {
            // Without the -1, the click below would try to save and check an entry that was not
            // loaded yet.
            clistbox2_itemindex = -1;
            ListBox2->setCurrentRow(0);
            ListBox2Click(0);
        } else {
            clistbox3_itemindex = -1;
            ListBox3->setCurrentRow(0);
            ListBox3Click(0);
        }
    });
}

void TfileselectForm::placeSideBySide() {
    plat::guarded(10323, [&] { placeSideBySide_entity(); });
}

// Works out a left edge from the width of the data screen and puts that screen directly at the
// right edge of this window. With a work area 1920 wide starting at 0 and a screen of 600, g is
// min(230, 720) = 230 and left is (1920 - 1200 - 230) / 2 = 245. With an area of 1000 both
// differences are negative, the max calls turn them into 0, and the pair starts at the left edge.
void TfileselectForm::placeSideBySide_entity() {
    if (!dataScreen_) return;
    const QRect area = plat::work_area(this);
    const int w = dataScreen_->width();
    const int g = std::min(230, std::max(0, area.width() - 2 * w));
    const int left = area.left() + std::max(0, (area.width() - 2 * w - g) / 2);
    move(left, y());
    dataScreen_->move(left + frameGeometry().width(), y());
}

// Returns to file mode, and also sets that mode up when the screen is first shown. Coming from
// data mode, saving and the checks must succeed, otherwise data mode stays as it is. followWork
// comes here with following_ set and skips them.
void TfileselectForm::MakatiButton1Click() {
    plat::guarded(10301, [&] {
        if (datamode_ && !following_) {
            const QString name = is_drawing_kind(kind_)
                                     ? drawingName(clistbox2_itemindex)
                                     : (clistbox3_itemindex >= 0 && clistbox3_itemindex < ListBox3->count()
                                            ? ListBox3->item(clistbox3_itemindex)->text()
                                            : QString());
            if (!new_inputcheck_and_formrelease(name)) return;
        }
        // Remembered because the part at the end is for a real return from data mode: fileWidth_
        // gets its value on entering that mode, so resizing to it at the first show would be
        // wrong.
        const bool wasData = datamode_;
        datamode_ = false;
        setModeColours(false);
        for (QWidget* w : {static_cast<QWidget*>(deleteButton), static_cast<QWidget*>(Button2),
                           static_cast<QWidget*>(tuikaButton2), static_cast<QWidget*>(renameButton2),
                           static_cast<QWidget*>(deleteButton2), static_cast<QWidget*>(allpasteBtn)})
            w->setEnabled(true);
        for (QListWidget* b : {static_cast<QListWidget*>(ListBox2), static_cast<QListWidget*>(ListBox3)}) {
            b->setSelectionMode(QAbstractItemView::ExtendedSelection);
            b->setDragDropMode(QAbstractItemView::DragDrop);
        }
        if (wasData) {
            // setFixedWidth had set both the minimum and the maximum, so both limits are lifted
            // before resize can widen the window.
            setMinimumWidth(0);
            setMaximumWidth(QWIDGETSIZE_MAX);
            leftPanel->show();
            resize(fileWidth_, height());
            clistbox3_itemindex = -1;
            clistbox2_itemindex = -1;
            if (!is_drawing_kind(kind_) && ListBox3->count() > 0) {
                ListBox3->clearSelection();
                ListBox3->setCurrentRow(0);
                ListBox3Click(0);
            }
        }
    });
}

void TfileselectForm::MakatiButton4Click() {
    plat::guarded(10302, [&] {
        if (!is_drawing_kind(kind_)) return;
        withDataScreenAside([&] {
            // The dialog counts the lists from 1, drawing_mode_of from 0. It runs modally, so it
            // can live on the stack.
            Txml_drawingform2 dlg(host_, records_, drawing_mode_of(kind_) + 1, this);
            connect(&dlg, &Txml_drawingform2::modified, this, &TfileselectForm::modified);
            host_.exec(&dlg);
        });
    });
}

void TfileselectForm::withDataScreenAside(const std::function<void()>& act) {
    plat::guarded(10324, [&] {
        // The object lives exactly as long as act() runs, so what it does to the data screen ends
        // afterwards even when act() throws.
        const OutOfSight aside(dataScreen_);
        act();
    });
}

// Finishes the screen; closeEvent leads here as well. A drawing list with files needs its common
// information first, and then the same checks apply as for leaving data mode. If either is
// missing, the screen stays open.
void TfileselectForm::okButtonClick() {
    plat::guarded(10303, [&] {
        host_.closeGuideOn(39);
        if (is_drawing_kind(kind_) && ListBox2->count() > 0 &&
            records_.drawing_commoninfo[drawing_mode_of(kind_)].isEmpty()) {
            withDataScreenAside([&] {
                host_.info(QStringLiteral("図面共通情報が未入力です。【共通情報入力ﾓｰﾄﾞ】ボタンをクリックして入力してください。"));
            });
            return;
        }
        if (!new_inputcheck_and_formrelease(QString())) return;
        datamode_ = false;
        setModeColours(false);
        accept();
    });
}

// Runs the screen from creation to closing and returns only then, since the form lives on the
// stack. prepare is called before the lists are loaded, so what it sets on the form is in place
// for the first load.
void show_file_selection(const EntryHost& host, QWidget* parent, int kind, const FileSelectHost& files, Work& work,
                         const std::function<void(TfileselectForm&)>& prepare) {
    const OneAtATime one(dialog_kind<TfileselectForm>());
    if (one.another()) host.plain(QStringLiteral("error #3322-1"));
    TfileselectForm form(host, work, kind, parent, files);
    if (prepare) prepare(form);
    form.fileselectform_show();
    // The main window stands out of sight meanwhile: centre on the screen, not on it.
    form.move(plat::work_area(parent).center() - QPoint(form.width() / 2, form.height() / 2));
    // Started before the modal loop, within which it fires: the guide opens 300 ms later, once the
    // window can be on the screen.
    form.showTimer.start();
    host.exec(&form);
}

}  // namespace t4
