/*
 * Shows the dialog that begins an editing session and carries its answer out on the drawing
 * document. The dialog only gathers a choice and draws a preview with an engine of its own, so
 * browsing leaves the document untouched. Its lists are filled on first show, and a short timer
 * then picks the opening choice. After the dialog is accepted, run_editor_start_dialog reads the
 * checked radio button and the selected row, then opens a drawing through its lock, begins one
 * from a template or begins an empty one. A choice that cannot be carried out brings up a fresh
 * dialog.
 */
#include "viewer/editorstart.h"

#include "common/oneatatime.h"
#include "common/userdialogs.h"
#include "commonui/filedialogs.h"
#include "commonui/helpwindow.h"
#include "editor/drawingdoc.h"
#include "editor/drawingfile.h"
#include "editor/netlock.h"
#include "editor/previewfit.h"
#include "pageengine/gazou.h"
#include "viewer/editorcommands.h"
#include "viewer/listchoice.h"
#include "viewer/pictures.h"
#include "editor/templates.h"
#include "pageengine/pagetext.h"
#include "pageengine/painter.h"
#include "platform/atomicfile.h"
#include "platform/linereader.h"
#include "platform/errorchain.h"
#include "platform/pathutil.h"
#include "platformui/screenfit.h"
#include "platformui/windowplace.h"
#include "viewer/shellrules.h"
#include "viewer/viewersettings.h"
#include "views/xmlframe.h"

#include <QApplication>
#include <algorithm>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

namespace viewer {

namespace {

// The whole width of the dialog without its preview. The chooser column gets this less the two
// margins of 6, so 170.
constexpr int kNarrowWidth = 182;
constexpr int kListWidth = 300;
// Three buttons in the narrow dialog's row (its margins 6 on either side).
constexpr int kButtonSpacing = 6;
// Integer division rounds down: (182 - 12 - 12) / 3 = 158 / 3 = 52. Three such buttons and two
// gaps take 168 of the 170 available, so the row does not force the narrow dialog wider.
constexpr int kButtonWidth = (kNarrowWidth - 12 - 2 * kButtonSpacing) / 3;

// Every entry carries its whole name as its tip, for names longer than the list is wide.
void tipNames(QListWidget* list) {
    for (int i = 0; i < list->count(); ++i) list->item(i)->setToolTip(list->item(i)->text());
}

// The timer is returned stopped and belongs to the parent. Two of the three timers made here do no
// work on timeout: the code only asks isActive() to see whether their time has passed.
QTimer* oneShot(QObject* parent, int ms) {
    auto* t = new QTimer(parent);
    t->setSingleShot(true);
    t->setInterval(ms);
    return t;
}

// The work area of the screen a window shows on.
QRect workArea(const QWidget* w) {
    return plat::work_area(w);
}

}  // namespace

// Builds the widgets and connections but reads no folder. usertemplatefolder is not an argument
// and is set by the caller afterwards, so filling the lists has to wait for showEvent.
TstartDlg::TstartDlg(QString currentfilename, QString templatefolder, QString documentfolder, QString programfolder,
                     QWidget* parent)
    : QDialog(parent),
      currentfilename_(std::move(currentfilename)),
      templatefolder_(std::move(templatefolder)),
      documentfolder_(std::move(documentfolder)),
      programfolder_(std::move(programfolder)) {
    setWindowTitle(QStringLiteral("スタート"));
    preview.settings.buildmode = 1;

    RB1 = new QRadioButton(QStringLiteral("前回のファイルを開く"), this);
    filenameLabel = new QLabel(this);
    filenameLabel->setStyleSheet(QStringLiteral("color: blue;"));
    filenameLabel->setWordWrap(true);
    RB2 = new QRadioButton(QStringLiteral("既存のファイルを開く"), this);
    ListBox2 = new QListWidget(this);
    RB3 = new QRadioButton(QStringLiteral("テンプレートを使って"), this);
    Label2 = new QLabel(QStringLiteral("新規のファイルを作成する"), this);
    ListBox1 = new QListWidget(this);
    RB4 = new QRadioButton(QStringLiteral("テンプレートを使わず"), this);
    Label1 = new QLabel(QStringLiteral("新規のファイルを作成する"), this);
    for (QLabel* l : {Label1, Label2}) {
        // These labels are the second line of the radio buttons' captions. The indent lines them
        // up under the caption, and the event filter makes a press on them count as a press on the
        // button.
        l->setIndent(20);
        l->installEventFilter(this);
    }
    Label3 = new QLabel(QStringLiteral("＜＜　プレビュー画面　＞＞"), this);
    Label3->setAlignment(Qt::AlignCenter);
    Image1 = new QLabel(this);
    Image1->setFixedSize(kPreviewWidth, kPreviewHeight);
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setWordWrap(true);
    nextButton = new QPushButton(QStringLiteral("次へ"), this);
    nextButton->setDefault(true);
    cancelButton = new QPushButton(QStringLiteral("終了"), this);
    helpPanel = new QPushButton(QStringLiteral("ヘルプ"), this);
    // An auto-default button becomes the default one when it gets the focus. Switching that off
    // keeps Enter from opening the help in place of accepting the dialog.
    helpPanel->setAutoDefault(false);
    showTimer = oneShot(this, 100);
    shownTimer = oneShot(this, 300);
    listbox2clickedTimer = oneShot(this, 300);

    auto* chooser = new QWidget(this);
    chooser_ = chooser;
    chooser->setFixedWidth(kNarrowWidth - 12);
    auto* c = new QVBoxLayout(chooser);
    c->setContentsMargins(0, 0, 0, 0);
    c->addWidget(RB1);
    c->addWidget(filenameLabel);
    c->addSpacing(8);
    c->addWidget(RB2);
    c->addWidget(ListBox2, 1);
    c->addSpacing(8);
    c->addWidget(RB3);
    c->addWidget(Label2);
    c->addWidget(ListBox1, 1);
    c->addSpacing(8);
    c->addWidget(RB4);
    c->addWidget(Label1);

    previewColumn_ = new QWidget(this);
    auto* pv = new QVBoxLayout(previewColumn_);
    pv->setContentsMargins(0, 0, 0, 0);
    pv->addWidget(Label3);
    pv->addWidget(Image1);

    auto* upper = new QHBoxLayout;
    upper->addWidget(chooser);
    upper->addWidget(previewColumn_);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(kButtonSpacing);
    buttons->addStretch();
    // The buttons are as wide in either look and the row is centred in a centred dialog: when
    // the dialog narrows, 次へ stays where it was, under the pointer.
    for (QPushButton* b : {nextButton, cancelButton, helpPanel}) {
        b->setFixedWidth(kButtonWidth);
        buttons->addWidget(b);
    }
    buttons->addStretch();
    auto* all = new QVBoxLayout(this);
    all->setContentsMargins(6, 6, 6, 6);
    all->addLayout(upper, 1);
    all->addLayout(buttons);

    connect(RB1, &QRadioButton::clicked, this, &TstartDlg::RB1Click);
    connect(RB2, &QRadioButton::clicked, this, &TstartDlg::RB2Click);
    connect(RB3, &QRadioButton::clicked, this, &TstartDlg::RB3Click);
    connect(RB4, &QRadioButton::clicked, this, &TstartDlg::RB4Click);
    // Rows set by the dialog itself are set with the lists' signals blocked.
    connect_list_choice(ListBox1, this, [this] { ListBox1Click(); });
    connect_list_choice(ListBox2, this, [this] { ListBox2Click(); });
    // A double click accepts the dialog as 次へ does. The chosen name is not passed along: the
    // caller reads the current row and the checked button once the dialog has closed.
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    connect(ListBox2, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    connect(nextButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(showTimer, &QTimer::timeout, this, &TstartDlg::showTimerTimer);
    connect(helpPanel, &QPushButton::clicked, this, [this] {
        const QRect g = plat::screen_geometry();
        // QRect::right() is the last column inside the rectangle, hence the + 1. On a 1920 x 1080
        // screen starting at 0,0 the help stands at x = 1919 + 1 - 500 = 1420 and y = (1080 - 570)
        // / 2 = 255, flush with the right edge. The dialog then moves to x = 0 to make room for
        // it.
        const QRect place(g.right() + 1 - 500, g.top() + (g.height() - 570) / 2, 500, 570);
        t4::show_help_window(QStringLiteral("工程表 ヘルプ"), programfolder_, kHelpContents, windowTitle(), place);
        move(0, y());
    });
    setWide(true);
}

// setChecked() does not emit clicked(), so the handler is called by hand after it. The event is
// passed on to the base class in either case.
bool TstartDlg::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::MouseButtonPress) {
        if (o == Label2) {
            RB3->setChecked(true);
            RB3Click();
        } else if (o == Label1) {
            RB4->setChecked(true);
            RB4Click();
        }
    }
    return QDialog::eventFilter(o, e);
}

void TstartDlg::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // A later show, such as after being hidden, must not refill the lists, as that would lose the
    // user's selection.
    if (!flagfirst) return;
    flagfirst = false;
    preview.store.flag_alllayers = true;
    // What template and drawing saves cut short left in the two folders.
    plat::removeLeftoverTemporaries(templatefolder_);
    if (!usertemplatefolder.isEmpty()) plat::removeLeftoverTemporaries(usertemplatefolder);
    plat::removeLeftoverTemporaries(documentfolder_);
    ListBox1->clear();
    bool cut = false;
    ListBox1->addItems(ed::list_templates({templatefolder_, usertemplatefolder}, &cut));
    if (cut) t4::program_dialogs().information(QStringLiteral("error #53612"));
    // With a single template no row is selected here. RB3Click selects row 0 itself when it finds
    // none current.
    if (ListBox1->count() > 1) {
        const QSignalBlocker quiet(ListBox1);
        ListBox1->setCurrentRow(0);
    }
    tipNames(ListBox1);
    ListBox2->clear();
    const QStringList drawings = ed::list_files_with_extension(documentfolder_, QStringLiteral(".dvr"), &cut);
    if (cut) t4::program_dialogs().information(QStringLiteral("error #53212"));
    // The entry for another file is added only when there are drawings, so the list is either
    // empty or has that entry in row 0 and the first drawing in row 1. RB2Click relies on this
    // order.
    if (!drawings.isEmpty()) {
        ListBox2->addItem(kOtherFileEntry);
        ListBox2->addItems(drawings);
        tipNames(ListBox2);
    }
    // The first choice reads and draws a file, so it is left until 100 ms after the show event.
    // Until the timer fires no radio button has been checked by the dialog.
    showTimer->start();
}

// Prefers the previous file while it still exists, otherwise the templates. If there are no
// templates, RB3Click moves on to RB4, so one of the buttons ends up checked in each case.
void TstartDlg::showTimerTimer() {
    showTimer->stop();
    if (!currentfilename_.isEmpty() && QFileInfo::exists(currentfilename_)) {
        RB1->setChecked(true);
        RB1Click();
        filenameLabel->setText(QStringLiteral("( ") + QFileInfo(currentfilename_).fileName() + QStringLiteral(" )"));
        filenameLabel->show();
    } else {
        RB3->setChecked(true);
        RB3Click();
        filenameLabel->hide();
    }
}

// Switches between the look with the preview and the narrow one, and fixes the dialog's size for
// it. Callers do this before drawing, because fitAndDraw takes its size from Image1, which may be
// resized here.
void TstartDlg::setWide(bool wide) {
    wide_ = wide;
    previewColumn_->setVisible(wide);
    // Beside the preview the lists are wide enough for whole template and drawing names.
    chooser_->setFixedWidth(wide ? kListWidth : kNarrowWidth - 12);
    // The preview is drawn at its designed size, smaller (same shape) where the screen is
    // too small for it.
    // The column's layout is brought up to date first, so that the dialog's sees the new size.
    auto relayout = [this] {
        previewColumn_->layout()->activate();
        layout()->activate();
    };
    // Back to full size before measuring. The size hint below must include the full preview, or a
    // preview shrunk by an earlier call would distort the scale.
    Image1->setFixedSize(kPreviewWidth, kPreviewHeight);
    relayout();
    const QRect area = workArea(this);
    // An empty work area means the screen is unknown. The room is then unlimited, and neither
    // shrinking nor the even-width step applies.
    const QSize room = area.isEmpty() ? QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX) : area.size().shrunkBy(plat::frame_margins(this));
    if (wide && !area.isEmpty()) {
        const QSize need = minimumSizeHint();
        // Only the preview can give way, so the whole excess is taken from it. If the dialog is
        // too tall by a tenth of kPreviewHeight and fits in width, the scale is 0.9 for both
        // sides. The excess may exceed the preview itself and make the scale negative, which the
        // lower limits of 80 and 60 catch.
        const double scale = std::min({1.0, 1.0 - double(need.width() - room.width()) / kPreviewWidth,
                                       1.0 - double(need.height() - room.height()) / kPreviewHeight});
        if (scale < 1.0) {
            Image1->setFixedSize(std::max(80, int(kPreviewWidth * scale)), std::max(60, int(kPreviewHeight * scale)));
            relayout();
        }
    }
    // expandedTo comes last, so the contents' minimum wins over the room on a very small screen.
    QSize size = wide ? QSize(900, 603).boundedTo(room).expandedTo(minimumSizeHint()) : QSize(kNarrowWidth, 603);
    // With an even width left beside it, the frame stands in the middle to the pixel.
    if (wide && !area.isEmpty() && (room.width() - size.width()) % 2 != 0 && size.width() < room.width()) size.rwidth() += 1;
    setFixedSize(size.width(), std::max(size.height(), minimumSizeHint().height()));
    // Centred with its frame and inside the work area, whether or not the window system has framed
    // it yet: its client geometry is set, never its frame position.
    plat::centre_inside_screen(this);
}

// The file is tested again because it can disappear while the dialog is open. In that case the
// choice falls to RB4, which narrows the dialog and clears the preview.
void TstartDlg::RB1Click() {
    if (currentfilename_.isEmpty() || !QFileInfo::exists(currentfilename_)) {
        t4::program_dialogs().information(kNoPreviousFile);
        RB4->setChecked(true);
        RB4Click();
        return;
    }
    setWide(true);
    // A drawing file shows its current page; a template its one page.
    if (ed::is_template_path(currentfilename_))
        openn_template(currentfilename_);
    else
        showw(currentfilename_);
}

void TstartDlg::RB2Click() {
    // For 300 ms after a choice in the list this click is ignored. Otherwise it would move the
    // selection from the row just chosen to row 1.
    if (listbox2clickedTimer->isActive()) return;
    setWide(true);
    const QString first = ListBox2->count() > 1 ? ListBox2->item(1)->text() : QString();
    const QString path = first.isEmpty() ? QString() : plat::joinPath(documentfolder_, first);
    // Without the blocker, setting the row would run ListBox2Click as if the user had chosen it,
    // drawing again and starting its timer.
    const QSignalBlocker quiet(ListBox2);
    if (!path.isEmpty() && QFileInfo::exists(path)) {
        ListBox2->setCurrentRow(1);
        showw(path);
    } else {
        // When the first drawing is gone, the row for another file is selected, so that accepting
        // the dialog asks for a file.
        if (ListBox2->count() > 0) ListBox2->setCurrentRow(0);
        clearPreview();
    }
}

void TstartDlg::RB3Click() {
    // Without templates this choice has nothing to offer, so it passes to the empty drawing.
    if (ListBox1->count() == 0) {
        RB4->setChecked(true);
        RB4Click();
        return;
    }
    setWide(true);
    if (ListBox1->currentRow() < 0) {
        const QSignalBlocker quiet(ListBox1);
        ListBox1->setCurrentRow(0);
    }
    ListBox1Click();
}

void TstartDlg::RB4Click() {
    RB4->setChecked(true);
    setWide(false);
    clearPreview();
}

void TstartDlg::ListBox1Click() {
    if (ListBox1->count() == 0) return;
    // Choosing a row also chooses its radio button, which decides what the caller does. As
    // setChecked() emits no clicked(), this does not call RB3Click back.
    RB3->setChecked(true);
    setWide(true);
    openn_template(ed::template_file({templatefolder_, usertemplatefolder}, selectedTemplate()));
}

void TstartDlg::ListBox2Click() {
    setWide(true);
    const QString name = selectedDrawing();
    const QString path = name.isEmpty() || name == kOtherFileEntry ? QString() : plat::joinPath(documentfolder_, name);
    if (!path.isEmpty() && QFileInfo::exists(path))
        showw(path);
    else
        clearPreview();
    listbox2clickedTimer->start();
    RB2->setChecked(true);
}

QString TstartDlg::selectedTemplate() const {
    return ListBox1->currentItem() ? ListBox1->currentItem()->text() : QString();
}

QString TstartDlg::selectedDrawing() const {
    return ListBox2->currentItem() ? ListBox2->currentItem()->text() : QString();
}

void TstartDlg::clearPreview(const QString& why) {
    // A QLabel shows either a picture or a text, so the picture is taken away first and the text
    // set last. With no reason given the area is left blank.
    previewImage = QImage();
    Image1->setPixmap(QPixmap());
    Image1->setText(why);
}

// Only the first line is read, as code page 932, since a template keeps its page there. A line
// that cannot be split brings a message box, while a read or layout failure is written into the
// preview area.
void TstartDlg::openn_template(const QString& afilename) {
    try {
        const QString line = plat::readCp932FirstLine(afilename);
        QString pagetext;
        if (!ed::split_template_line(line, pagetext)) {
            t4::program_dialogs().information(QStringLiteral("error #9379"));
            clearPreview();
            return;
        }
        preview.reset();
        // A template without page text leaves the engine as reset() made it, and that page is
        // drawn.
        if (!pagetext.isEmpty()) pe::make_byougagamen_from_string(preview, false, pagetext, afilename);
        preview.store.kakudaiflag = 0;
        fitAndDraw();
    } catch (const std::exception& e) {
        clearPreview(QStringLiteral("このファイルはプレビューできません。\n") + plat::failureText(e).replace(QLatin1Char('\r'), QLatin1Char('\n')));
    }
}

void TstartDlg::showw(const QString& afilename) {
    // The timer starts after each attempt, failed ones included, so two drawing files are read at
    // least 300 ms apart.
    if (shownTimer->isActive()) return;
    try {
        ed::DrawingData d = ed::read_drawing_file(afilename);
        ed::apply_drawing(preview, std::move(d));
        fitAndDraw();
    } catch (const std::exception& e) {
        clearPreview(QStringLiteral("このファイルはプレビューできません。\n") + plat::failureText(e).replace(QLatin1Char('\r'), QLatin1Char('\n')));
    }
    shownTimer->start();
}

void TstartDlg::fitAndDraw() {
    // The paper size comes from the store, so the page must be loaded before this call.
    ed::fit_preview(preview.view, preview.store.paperwidthmm, preview.store.paperheightmm, Image1->width(),
                    Image1->height());
    // Multi-line texts and pictures as the page shows them.
    previewImage = pe::render_page_image(preview, pe::standard_render_hooks(viewer_picture));
    Image1->setText(QString());
    Image1->setPixmap(QPixmap::fromImage(previewImage));
}

// Runs the dialog until a drawing stands or the user quits. Members of how that are set replace
// the real dialogs and settings; doc and locks are dereferenced at once and must be set.
EditorStartResult run_editor_start_dialog(const EditorStart& how) {
    ed::DrawingDoc& doc = *how.doc;
    ed::NetLocks& locks = *how.locks;
    const QString templatefolder =
        how.templatefolder.isEmpty() ? plat::joinPath(how.programfolder, ed::kTemplateFolderName) : how.templatefolder;

    auto shown = [&] {
        if (how.show_byouga) how.show_byouga();
    };
    // A drawing file read whole; false brings the dialog back.
    auto readDrawing = [&](const QString& path) {
        try {
            doc.openn(path);
        } catch (const std::exception& e) {
            t4::program_dialogs().information(plat::failureText(e));
            return false;
        }
        shown();
        doc.add_undolist();
        // Cleared last, so that neither the display nor the first undo entry leaves a freshly
        // opened drawing marked as modified.
        doc.flag_modified = false;
        return true;
    };
    auto openExisting = [&](const QString& path) {
        // Any outcome other than opened, be it from the lock or from the reader, counts as failure
        // and leads back to the dialog.
        return open_through_lock(doc, locks, path, [&] { return readDrawing(path); }) == OpenThroughLock::opened;
    };
    // A template begins a drawing of its own, so the previous one's lock goes.
    auto startFromLine = [&](const QString& path) {
        try {
            doc.start_from_first_line(path);
        } catch (const std::exception& e) {
            t4::program_dialogs().information(plat::failureText(e));
            return false;
        }
        // Released only after the template has been read. If reading throws, the function has
        // returned already and the previous drawing keeps its lock.
        locks.release_for_new_document();
        shown();
        return true;
    };

    for (;;) {
        // Asked for again on each round, so the new dialog lists the folder as it is set at that
        // moment.
        const QString folder = how.documentfolder ? how.documentfolder()
                                                  : read_setting(QStringLiteral("環境設定"), QStringLiteral("currentfile保存場所"), QString());
        // Lives to the end of the round, so it also covers the file dialog further down. Finding
        // another one only brings a message; this dialog still opens.
        const t4::OneAtATime one(t4::dialog_kind<TstartDlg>());
        if (one.another()) t4::program_dialogs().information(QStringLiteral("error #1995"));
        TstartDlg dlg(doc.currentfilename, templatefolder, folder, how.programfolder, how.parent);
        dlg.usertemplatefolder = how.usertemplatefolder;
        const int result = how.run ? how.run(dlg) : dlg.exec();
        doc.flag_modified = false;
        if (result != QDialog::Accepted) return EditorStartResult::quit;

        // A copy, so the path handed to the readers stays the same whatever they do to
        // doc.currentfilename.
        const QString previous = doc.currentfilename;
        bool askFile = false;
        if (dlg.RB1->isChecked()) {
            if (!previous.isEmpty() && QFileInfo::exists(previous)) {
                // A previous template begins a new drawing from its line, as a template chosen in
                // the list does: it is never written, so it takes no lock (a shipped one lies in
                // the program's folder). The previous drawing is read through its lock.
                if (ed::is_template_path(previous)) {
                    if (startFromLine(previous)) return EditorStartResult::started;
                    continue;
                }
                if (open_through_lock(doc, locks, previous, [&] { return readDrawing(previous); }) == OpenThroughLock::opened)
                    return EditorStartResult::started;
                continue;
            }
            // The previous file is missing by now, so the user is asked for one instead. The same
            // happens in the next branch for a drawing that has gone, for no selection and for the
            // entry for another file.
            askFile = true;
        } else if (dlg.RB2->isChecked()) {
            const QString name = dlg.selectedDrawing();
            const QString candidate = name.isEmpty() ? QString() : plat::joinPath(folder, name);
            if (!candidate.isEmpty() && name != kOtherFileEntry && QFileInfo::exists(candidate)) {
                if (openExisting(candidate)) return EditorStartResult::started;
                continue;
            }
            askFile = true;
        } else if (dlg.RB3->isChecked()) {
            const QString name = dlg.selectedTemplate();
            if (name.isEmpty()) continue;
            // Set before the template is read, so it stays set even when reading fails. The RB4
            // branch clears it.
            doc.chosentemplatename = name;
            if (startFromLine(ed::template_file({templatefolder, how.usertemplatefolder}, name)))
                return EditorStartResult::started;
            continue;
        } else if (dlg.RB4->isChecked()) {
            // Leaving the page-format dialog without agreeing ends the program's start; it does
            // not return to this dialog.
            if (how.pageFormat && !how.pageFormat()) return EditorStartResult::quit;
            doc.start_empty();
            doc.chosentemplatename.clear();
            locks.release_for_new_document();
            shown();
            return EditorStartResult::started;
        } else {
            // No button was checked: the document stays as it is and the caller goes on with it.
            return EditorStartResult::started;
        }

        if (askFile) {
            const QString chosen =
                how.askOpenFile ? how.askOpenFile(folder)
                                : t4::open_file_name(how.parent, QString(), folder,
                                                               ed::kDrawingFilter + QStringLiteral(";;すべてのファイル (*)"));
            // Cancelling the file dialog goes back to the start dialog. So does a file that fails
            // to open, by running off the end of the loop body.
            if (chosen.isEmpty()) continue;
            if (openExisting(chosen)) return EditorStartResult::started;
        }
    }
}

}  // namespace viewer
