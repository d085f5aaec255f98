/*
 * Registers the page shown in the editor as a template file. The command first settles the two
 * destinations, then finds the name of the page's paper, makes the template folder and asks for a
 * file name until one is acceptable, and at last lets the document write the template. Each
 * callback set in TemplateRegistration takes the place of the matching dialog. Cancelling or
 * failing at a step returns false and skips the steps after it.
 */
#include "viewer/templatedlg.h"

#include "common/oneatatime.h"
#include "common/userdialogs.h"
#include "commonui/filedialogs.h"
#include "commonui/helpwindow.h"
#include "common/settings.h"
#include "editor/drawingdoc.h"
#include "editor/templates.h"
#include "pageengine/engine.h"
#include "platform/errorchain.h"
#include "platform/pathutil.h"
#include "views/xmlframe.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace viewer {

TtemplateDlg::TtemplateDlg(QString programfolder, QWidget* parent) : QDialog(parent), programfolder_(std::move(programfolder)) {
    setWindowTitle(QStringLiteral("テンプレート登録"));
    GroupBox1 = new QGroupBox(QStringLiteral("現在表示されているこの頁の内容を・・・"), this);
    cb1 = new QCheckBox(QStringLiteral("＜スタート＞画面で表示される標準テンプレートとして登録する"), GroupBox1);
    cb2 = new QCheckBox(QStringLiteral("この工程表のテンプレートとして登録する"), GroupBox1);
    // Ticked from the start because OKBtnClick() refuses to close without it.
    cb1->setChecked(true);
    auto* g = new QVBoxLayout(GroupBox1);
    g->addWidget(cb1);
    g->addWidget(cb2);
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("キャンセル"), this);
    Panel1 = new QPushButton(QStringLiteral("ヘルプ"), this);
    Panel1->setAutoDefault(false);
    auto* low = new QHBoxLayout;
    low->addStretch();
    low->addWidget(OKBtn);
    low->addWidget(CancelBtn);
    low->addWidget(Panel1);
    auto* all = new QVBoxLayout(this);
    all->addWidget(GroupBox1);
    all->addLayout(low);
    // The size is fixed, so it takes the larger of the layout's wish and 443 x 159 in each
    // direction; a wider font then still finds room for the long captions.
    setFixedSize(sizeHint().expandedTo(QSize(443, 159)));

    connect(OKBtn, &QPushButton::clicked, this, &TtemplateDlg::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(Panel1, &QPushButton::clicked, this, &TtemplateDlg::Panel1Click);
}

void TtemplateDlg::OKBtnClick() {
    // The case of no tick at all comes first because it has a message of its own; the next test is
    // then reached without cb1 only when cb2 alone is ticked.
    if (!cb1->isChecked() && !cb2->isChecked()) {
        t4::program_dialogs().information(kNothingTicked);
        return;
    }
    if (!cb1->isChecked()) {
        t4::program_dialogs().information(kStartTemplateMustBeTicked);
        return;
    }
    accept();
}

void TtemplateDlg::Panel1Click() {
    // The help window covers x 10 to 479 (10 + 470 = 480), and the dialog is moved to x 480 below,
    // so the two stand side by side. On a screen 1080 high starting at 0 the top becomes (1080 -
    // 570) / 2 = 255.
    QRect place(10, 0, 470, 570);
    if (QScreen* s = QGuiApplication::primaryScreen()) place.moveTop(s->geometry().top() + (s->geometry().height() - 570) / 2);
    t4::show_help_window(QStringLiteral("工程表 ヘルプ"), programfolder_, 1041, windowTitle(), place);
    move(480, y());
}

bool templatetourokuPanelClick(ed::DrawingDoc& doc, const TemplateRegistration& how) {
    // These are the values askWhere starts from. What it returns is used as it is, without the
    // tick rules of OKBtnClick().
    bool cb1 = true, cb2 = false;
    const t4::OneAtATime one(t4::dialog_kind<TtemplateDlg>());
    if (one.another()) t4::program_dialogs().information(QStringLiteral("error #9973"));
    if (how.askWhere) {
        if (!how.askWhere(cb1, cb2)) return false;
    } else {
        TtemplateDlg dlg(how.programfolder, how.parent);
        if (dlg.exec() != QDialog::Accepted) return false;
        cb1 = dlg.cb1->isChecked();
        cb2 = dlg.cb2->isChecked();
    }
    const pe::PageStore& st = doc.engine.store;
    const QString paper = ed::paper_name(st.paperwidthmm, st.paperheightmm);
    // A page size without a paper name ends the command here, before a folder is made or a file
    // name asked.
    if (paper.isEmpty()) {
        t4::program_dialogs().information(ed::paper_name_refusal(st.paperwidthmm, st.paperheightmm));
        return false;
    }
    // mkpath() also succeeds when the folder is already there.
    if (!QDir().mkpath(how.templatefolder)) {
        t4::program_dialogs().information(QStringLiteral("テンプレートフォルダ「%1」を作れません。").arg(how.templatefolder));
        return false;
    }
    const QString prefix = paper + QLatin1Char('-');
    // Only a refused file name goes round again; cancelling, declining to overwrite, a write error
    // and success all leave the loop.
    for (;;) {
        // The drawing's own template, else the paper's prefix, each time the name is asked.
        const QString proposed = !doc.templatename.isEmpty() ? doc.templatename : prefix;
        const QString start = plat::joinPath(how.templatefolder, proposed);
        // The page being registered stays in sight beside the dialog.
        QString name = how.askFileName
                           ? how.askFileName(start)
                           : t4::save_file_name_beside(how.page ? how.page : how.parent, QString(), start, ed::kTemplateFilter,
                                                       QFileDialog::DontConfirmOverwrite);
        if (name.isEmpty()) return false;
        // The extension is added before the checks, so that the refusal test and the existence
        // test see the name that is really written.
        name = ed::with_template_extension(name);
        const QString refusal = ed::template_name_refusal(name, paper);
        if (!refusal.isEmpty()) {
            t4::program_dialogs().information(refusal);
            continue;
        }
        // The file dialog is told not to confirm overwriting, so the question is put here, and it
        // also covers a name that gained its extension only afterwards. Answering no ends the
        // whole command.
        if (QFileInfo::exists(name)) {
            const QString q = QStringLiteral("このファイル名のテンプレートは既に存在します。上書きしていいですか？");
            const bool yes = how.askYesNo ? how.askYesNo(q) : t4::ask_question(q, QStringLiteral("mbyes,mbno")) == t4::kAnswerYes;
            if (!yes) return false;
        }
        // A plat::Error is shown with its own text and ends the command; the success message is
        // reached only when the call returns normally.
        try {
            doc.register_template(name, cb1, cb2);
        } catch (const plat::Error& e) {
            t4::program_dialogs().information(e.message());
            return false;
        }
        t4::program_dialogs().information(QStringLiteral("テンプレートとして登録しました。"));
        return true;
    }
}

}  // namespace viewer
