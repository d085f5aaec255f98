/*
 * Asks for the name of a work and the folder to save it in, then creates the work's folders.
 * Typing a name rebuilds the place from the standard folder, while picking a folder can set the
 * name, and a short timer keeps the second path from setting off the first. OKBtnClick checks the
 * place, creates the folders and stores the results in folders and place, which are meant to be
 * read after the dialog is accepted. An odd worktype gives the 工事 wording, an even one the 業務
 * wording.
 */
#include "mainwindow/hozonbasyodlg.h"
#include "guide/guideform.h"
#include "guide/guideservice.h"

#include "common/fileutil.h"
#include "common/oneatatime.h"
#include "mainwindow/helpdisplay.h"
#include "mainwindow/mainhooks.h"
#include "mainwindow/sansyoudlg.h"
#include "common/paths.h"
#include "common/settings.h"
#include "common/textutil.h"
#include "platform/errorchain.h"
#include "platformui/screenfit.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace t4 {

// pickerStart and dialogs are kept as references, so both must outlive the dialog.
ThozonbasyoDlg::ThozonbasyoDlg(int worktype, const QString& exefolder, UserDialogs& dialogs,
                               const FolderPickerStart& pickerStart, QWidget* parent)
    : QDialog(parent), dialogs_(dialogs), pickerStart_(pickerStart), worktype_(worktype), exefolder_(exefolder) {
    setObjectName(QStringLiteral("hozonbasyoDlg"));
    setWindowTitle(QStringLiteral("工事名とデータ保存場所指定"));
    setFixedSize(640, 200);
    koujimeiLabel = new QLabel(QStringLiteral("工事名"), this);
    koujimeiLabel->setGeometry(16, 12, 600, 20);
    koujimeiEdit = new QLineEdit(this);
    koujimeiEdit->setObjectName(QStringLiteral("koujimeiEdit"));
    koujimeiEdit->setGeometry(16, 34, 608, 26);
    hozonbasyoLabel = new QLabel(this);
    hozonbasyoLabel->setGeometry(16, 72, 608, 20);
    hozonbasyoEdit = new QLineEdit(this);
    hozonbasyoEdit->setObjectName(QStringLiteral("hozonbasyoEdit"));
    hozonbasyoEdit->setGeometry(16, 94, 530, 26);
    sansyouButton1 = new QPushButton(QStringLiteral("参照"), this);
    sansyouButton1->setObjectName(QStringLiteral("sansyouButton1"));
    sansyouButton1->setGeometry(554, 94, 70, 26);
    helpPanel = new QPushButton(QStringLiteral("ヘルプ"), this);
    helpPanel->setGeometry(16, 154, 80, 30);
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setGeometry(440, 154, 85, 30);
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("キャンセル"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    CancelBtn->setGeometry(536, 154, 88, 30);
    koujimeichangefreezeTimer = new QTimer(this);
    koujimeichangefreezeTimer->setSingleShot(true);
    // The freeze need only cover the setText calls in takeChosenFolder; it ends by itself after
    // 300 ms.
    koujimeichangefreezeTimer->setInterval(300);

    connect(koujimeiEdit, &QLineEdit::textChanged, this, [this] { koujimeiEditChange(); });
    connect(sansyouButton1, &QPushButton::clicked, this, [this] { sansyouButton1Click(); });
    connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { reject(); });
    connect(helpPanel, &QPushButton::clicked, this, [] { open_help(4); });
    // Runs after all widgets exist, and puts title and texts in place before the dialog is first
    // shown.
    FormShow();
}

// accept and reject both end up here, so the guide is closed in one place.
void ThozonbasyoDlg::done(int r) {
    guide::zclose_guide_on_enter(27);
    QDialog::done(r);
}

void ThozonbasyoDlg::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Centred on the screen: the main window stands out of sight while it is shown.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect g = screen->geometry();
        move(g.x() + (g.width() - width()) / 2, g.y() + (g.height() - height()) / 2);
    }
    // Passing this as context drops the pending call if the dialog is destroyed within the 300 ms.
    QTimer::singleShot(300, this, [this] {
        plat::guarded(10565, [&] {
            // FormShow set the title, so it tells the wording apart: guide 3 for 工事, guide 4 for
            // 業務.
            guide::zshow_guide(windowTitle().contains(QStringLiteral("工事")) ? 3 : 4);
            // The guide right below the dialog, centred across the screen; where the screen is too
            // low for both, the dialog goes up as far as it must, so the guide covers none of it.
            if (guide::TzguideForm* g = guide::current_guideform(); g && g->isVisible() && g->screen()) {
                const QRect area = g->screen()->availableGeometry();
                const QRect frame = plat::framed(g);
                const QRect dialog = plat::framed(this);
                // QRect::bottom() is the last row inside, hence the + 1 on both sides. With the
                // dialog's bottom at 619, a guide 500 high and an area ending at 1039, over is 620
                // + 500 - 1040 = 80, so the dialog goes up 80 pixels, or less if its top reaches
                // the area's top first.
                if (const int over = dialog.bottom() + 1 + frame.height() - (area.bottom() + 1); over > 0)
                    move(pos() - QPoint(0, std::min(over, dialog.top() - area.top())));
                // The dialog's frame is measured again because it may just have moved. The guide
                // is shifted by the distance between its frame's present corner and the wanted
                // one, so the window border is allowed for.
                g->move(g->pos() + QPoint(area.x() + (area.width() - frame.width()) / 2 - frame.x(),
                                          plat::framed(this).bottom() + 1 - frame.y()));
                plat::move_helper_off(g);
            }
            // Set after the guide is shown, so the user can type the name straight away.
            koujimeiEdit->setFocus();
        });
    });
}

void ThozonbasyoDlg::FormShow() {
    plat::guarded(10562, [&] {
        hyoujunhozonbasyo = remove_lastbackslash(read_setting(QStringLiteral("環境"), QStringLiteral("標準保存場所"), QString()));
        // An unset standard place, or one that is no longer a folder, is replaced by the documents
        // folder.
        if (hyoujunhozonbasyo.isEmpty() || !QFileInfo(hyoujunhozonbasyo).isDir()) hyoujunhozonbasyo = documentsfolder;
        const QString note = QStringLiteral("　　《注》右の【参照】ボタンをクリックすれば、任意の場所に変更できます。");
        if (worktype_ % 2 == 0) {
            setWindowTitle(QStringLiteral("業務名とデータ保存場所の指定"));
            koujimeiLabel->setText(QStringLiteral("業務名"));
            hozonbasyoLabel->setText(QStringLiteral("本業務のデータ保存場所") + note);
        } else {
            setWindowTitle(QStringLiteral("工事名とデータ保存場所の指定"));
            koujimeiLabel->setText(QStringLiteral("工事名"));
            hozonbasyoLabel->setText(QStringLiteral("本工事データ保存場所") + note);
        }
        // Without the block, clearing a filled name would run koujimeiEditChange and write the
        // place too early.
        koujimeiEdit->blockSignals(true);
        koujimeiEdit->clear();
        koujimeiEdit->blockSignals(false);
        // The closing slash shows that the work's name is to follow.
        hozonbasyoEdit->setText(real_display_path(hyoujunhozonbasyo) + u'/');
    });
}

// With the standard place D:/work and the name A the place becomes D:/work/A, replacing whatever
// stood in the field. While the timer runs the place is left alone and only the tooltips follow.
void ThozonbasyoDlg::koujimeiEditChange() {
    if (!koujimeichangefreezeTimer->isActive())
        hozonbasyoEdit->setText(real_display_path(hyoujunhozonbasyo) + u'/' + koujimeiEdit->text());
    koujimeiEdit->setToolTip(koujimeiEdit->text());
    hozonbasyoEdit->setToolTip(hozonbasyoEdit->text());
}

// The picker gets the current name before it opens, and only an accepted choice is taken over. The
// message about another picker does not stop this one.
void ThozonbasyoDlg::sansyouButton1Click() {
    plat::guarded(10563, [&] {
        guide::zclose_guide_on_enter(28);
        const OneAtATime one(dialog_kind<TsansyouDlg>());
        if (one.another()) dialogs_.plain(QStringLiteral("4197"));
        TsansyouDlg dlg(dialogs_, this, pickerStart_.folder());
        dlg.flaghozonbasyo = true;
        dlg.koujimei = koujimeiEdit->text();
        if (dlg.exec() == QDialog::Accepted) takeChosenFolder(dlg.Edit2->text());
    });
}

// An empty choice is ignored, and one without a slash or a last part is refused with both fields
// unchanged. D:/data/bridge with no name typed yet makes the name "bridge"; with another name
// typed, the user is asked first.
void ThozonbasyoDlg::takeChosenFolder(const QString& folder) {
    const QString chosen = remove_lastbackslash(folder);
    if (chosen.isEmpty()) return;
    const QString last = get_lastpathpart(chosen);
    if (!chosen.contains(u'/') || last.isEmpty()) {
        dialogs_.information(QStringLiteral("error #4433"));
        return;
    }
    const bool design = worktype_ % 2 == 0;
    if (koujimeiEdit->text().isEmpty()) {
        // Must start before setText, which calls koujimeiEditChange at once; otherwise that would
        // rebuild the place from the standard folder.
        koujimeichangefreezeTimer->start();
        koujimeiEdit->setText(last);
    } else if (koujimeiEdit->text() != last) {
        const QString q = design ? QStringLiteral("＜参照＞画面で今指定した本業務のデータ保存場所の最後のフォルダ名は\r      ") +
                                       last + u'\r' + QStringLiteral("ですが、これに合うように業務名も変更しますか？")
                                 : QStringLiteral("＜参照＞画面で今指定した本工事のデータ保存場所の最後のフォルダ名は\r      ") +
                                       last + u'\r' + QStringLiteral("ですが、これに合うように工事名も変更しますか？");
        // The dialog goes up, so the question does not hide it.
        move(x(), 100);
        if (dialogs_.yesNo(q)) {
            koujimeichangefreezeTimer->start();
            koujimeiEdit->setText(last);
        }
    }
    // The chosen folder is taken even if the user kept a different name, so name and last folder
    // may differ.
    hozonbasyoEdit->setText(real_display_path(chosen));
}

// Each test that fails returns to the open dialog, and nothing is created on disk by this method
// until make_work_folders. The order matters: the later steps work on a place that
// check_hozonbasyo has accepted.
void ThozonbasyoDlg::OKBtnClick() {
    plat::guarded(10561, [&] {
        const QString p = normalize_place(hozonbasyoEdit->text());
        const PlaceVerdict v = check_hozonbasyo(p, exefolder_);
        if (v.check != PlaceCheck::ok) {
            dialogs_.information(v.message);
            return;
        }
        // A guide folder is allowed, but only after the user confirms it.
        if (is_guide_folder(p) && !dialogs_.yesNo(guide_folder_question())) return;
        const QString ledgers = existing_ledgers_message(p);
        if (!ledgers.isEmpty()) {
            dialogs_.information(ledgers);
            return;
        }
        const WorkFolders f = work_folders_for(p);
        QString why;
        if (!make_work_folders(f, &why)) {
            dialogs_.information(why);
            return;
        }
        // The path is filled in last, so a percent sign and digit in a folder name are not taken
        // for a placeholder.
        append_log(QStringLiteral("gyoumuornot_index=%1 hozonbasyoroot[gyoumuornot_index]=%2").arg(worktype_).arg(p));
        // The place is remembered per worktype, for example under hozonbasyoroot1 for worktype 1.
        write_setting(QStringLiteral("ガイド"), QStringLiteral("hozonbasyoroot") + QString::number(worktype_), p);
        // Set only when the folders were made, so after a cancel both members are still empty
        // unless a caller filled them.
        folders = f;
        place = p;
        accept();
    });
}

}  // namespace t4
