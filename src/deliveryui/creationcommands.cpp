/*
 * Takes one press of a panel's creation button through to a finished delivery.
 * run_delivery_creation catches what fails; inside it creationCommand checks the entry state and
 * the saved ledger, runs the modal dialog and hands the accepted dialog to run_creation_driver.
 * The driver turns the ledger and the records into the writers' inputs, calls one of the two
 * seika_sakusei functions and shows the result. The dialog has to live until the driver returns,
 * because its widgets are still read there. The ledger is saved after the driver, which has by
 * then put the new delivery folder into it.
 */
#include "deliveryui/creationcommands.h"

#include "common/fileutil.h"
#include "commonui/filedialogs.h"
#include "commonui/messages.h"
#include "common/settings.h"
#include "delivery/deliverycheck.h"
#include "delivery/recordadapters.h"
#include "delivery/seikasakusei.h"
#include "deliveryui/creationdialogs.h"
#include "entry/deliveryrecords.h"
#include "inputassist/validation.h"
#include "ledger/ledgerfile.h"
#include "ledger/ledgerservices.h"
#include "ledger/ledgerstate.h"
#include "ledger/linkedfiles.h"
#include "ledger/photofiles.h"
#include "ledger/work.h"
#include "platform/errorchain.h"
#include "platform/pathutil.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QScopeGuard>
#include <QUrl>
#include <memory>
#include <optional>

namespace t4 {

namespace {

// The progress window of the creation, closed on every path.
class tprogress {
public:
    explicit tprogress(QWidget* parent) {
        form_ = new TprinttyuuForm(parent);
        form_->setWindowTitle(QString(17, QChar(0x3000)) + QStringLiteral("電子成果作成中です"));
        caption(kCreatingCaption);
        form_->show();
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The writers run on this same thread, so the window gets its chance to paint here. User
        // input is left out, or a click could start another command in the middle of this one.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    // Override cursors form a stack: the constructor pushed one and this pops it, so the two must
    // stay paired.
    ~tprogress() {
        QApplication::restoreOverrideCursor();
        delete form_;
    }
    void caption(const QString& text) {
        // An empty text keeps the caption that is there, so set("", 40) moves only the bar.
        if (!form_ || text.isEmpty() || form_->Label1->text() == text) return;
        form_->Label1->setText(text);
        form_->Label1->adjustSize();
    }
    void set(const QString& text, int percent) {
        if (!form_) return;
        caption(text);
        form_->setProgress(percent);
    }

private:
    // The parent widget owns the form too. If it goes first the pointer turns null, the setters do
    // nothing and the delete has no effect.
    QPointer<TprinttyuuForm> form_;
};

// Callers must test the return value, not the string: the hook may fill chosen on a cancel as
// well. With the system dialog, a non-empty path is what counts as OK.
bool pickFolder(const tdeliveryui_context& ctx, QWidget* parent, const QString& start, QString* chosen) {
    if (ctx.pick_folder) return ctx.pick_folder(parent, start, chosen);
    *chosen = existing_folder(parent, QStringLiteral("参照"), start);
    return !chosen->isEmpty();
}

// The hook goes first, then mototyousavee on the ledger's current file name. With no hook and no
// ledger or services, nothing is saved and nothing is said.
void saveLedger(const tdeliveryui_context& ctx) {
    if (ctx.save_ledger) {
        ctx.save_ledger();
    } else if (ctx.ledger() && ctx.ledgerServices) {
        mototyousavee(*ctx.ledger(), ctx.ledger()->mototyoufilename, false, *ctx.ledgerServices);
    }
}

// A list of problems in the error report window (an information box when none is given).
void show_problem_report(InputErrorReport* report, const QString& title, const QStringList& lines) {
    if (report)
        report->show(titled_report_lines(title, lines), false);
    else
        show_messageform(title + QStringLiteral("\r\r") + lines.join(QStringLiteral("\r")));
}

}  // namespace

QStringList missing_creation_context(const tdeliveryui_context& ctx) {
    QStringList missing;
    auto need = [&missing](bool set, const char* name) {
        if (!set) missing << QString::fromLatin1(name);
    };
// Passes a member's truth value together with its spelling, so an empty boxes.guideWindow is
// listed under exactly that name. bool() serves raw pointers and std::function members alike.
#define T4_NEED(m) need(bool(ctx.m), #m)
    T4_NEED(work); T4_NEED(ledgerServices); T4_NEED(entry_state); T4_NEED(flagedit); T4_NEED(save_command);
    T4_NEED(report); T4_NEED(program); T4_NEED(pick_folder); T4_NEED(boxes.guideWindow);
    T4_NEED(boxes.showGuideButtons); T4_NEED(boxes.startGuideButtonsTimer); T4_NEED(checksUnkeptTold);
#undef T4_NEED
    return missing;
}

// Null without a work. The pointers are not const even on a const context, which is how the driver
// can write the delivery folder into the ledger.
LedgerState* tdeliveryui_context::ledger() const { return work ? &work->st() : nullptr; }
tdeliveryrecords* tdeliveryui_context::records() const { return work ? &work->records() : nullptr; }

namespace {

// The open work's records; a context without the work is a wiring fault.
tdeliveryrecords& work_records(const tdeliveryui_context& ctx) {
    // The dereference below relies on plat::fail not returning.
    if (!ctx.records())
        plat::fail(QStringLiteral("電子成果を作成できません。開いている成果元帳の電子納品データが渡されていません。"));
    return *ctx.records();
}

void creationCommand(const tdeliveryui_context& ctx, QWidget* parent, bool design) {
    // Called for its check alone, so that a missing work fails before a guide is closed or a
    // question asked.
    work_records(ctx);
    ctx.closeGuide(design ? 15 : 14);
    const int kijyunkind = ctx.ledger() ? ctx.ledger()->kijyunkind : 0;
    // Button 1 stands for the index file, which the dialog insists on. Partly filled index data
    // passes here, and check_and_store asks about it later.
    if (ctx.state(1) == tentrystate::nodata) {
        show_plain_message(no_index_data_message(design, kijyunkind));
        return;
    }
    const QString mototyou = ctx.ledger() ? ctx.ledger()->mototyoufilename : QString();
    if (mototyou.isEmpty() || !QFileInfo(mototyou).isFile()) {
        show_plain_message(kNeverSavedMessage);
        return;
    }
    // Either answer goes on, because the writers take their records from the open work in memory
    // and not from the ledger file.
    if (ctx.flagedit && ctx.flagedit()) {
        if (ask_question(kSaveQuestion, QStringLiteral("mbyes,mbno")) == kAnswerYes && ctx.save_command)
            ctx.save_command();
    }

    std::unique_ptr<TxmlsakuseiDlgBase> dlg;
    if (design)
        dlg = std::make_unique<TxmlsakuseidDlg>(ctx, parent);
    else
        dlg = std::make_unique<TxmlsakuseicDlg>(ctx, parent);
    if (dlg->exec() != QDialog::Accepted) return;
    // The folders OK made go again when the creation is not reached or writes nothing.
    bool written = false;
    // Runs on each later return and also when an exception passes through. The list is copied, so
    // it does not depend on dlg, while written is read by reference at the moment of leaving.
    const auto tidy = qScopeGuard([&, made = dlg->madeFolders] {
        if (!written) remove_made_folders(made);
    });

    // Both values are taken now because dlg is destroyed before the preview needs them.
    const QString target = expand_userfolderpath(dlg->hozonbasyoEdit->text().trimmed());
    const bool stylesheet = dlg->options().stylesheet;
    QString road;
    if (!design) {
        auto* c = static_cast<TxmlsakuseicDlg*>(dlg.get());
        if (c->rb73->isChecked()) {
            ctx.info(kRoadDataNotice);
            if (!pickFolder(ctx, parent, QString(), &road)) return;
            road = expand_userfolderpath(road);
            if (!is_road_othrs_folder(road)) {
                ctx.info(kRoadFolderWrongMessage);
                return;
            }
        }
    }

    if (!run_creation_driver(ctx, *dlg, parent, road)) return;
    // Set before the ledger is saved: if that save throws, the finished delivery must not lose its
    // folders.
    written = true;

    saveLedger(ctx);
    if (design)
        ctx.showGuide(126);
    else
        ctx.showGuideOnce(121);
    dlg.reset();

    if (stylesheet) {
        // target ends in Disk1, as the dialog demands, so /work/out/Disk1 leads to
        // /work/out/Disk1/PHOTO/PHOTO.XML.
        const QString file = plat::findPathCaseInsensitive(target + QStringLiteral("/PHOTO/PHOTO.XML"));
        if (ctx.call_internetexploler)
            ctx.call_internetexploler(file);
        else
            show_photo_xml_in_browser(file);
    }
}

}  // namespace

// A hook of the context comes first, then a lookup built on the open ledger, then the default. The
// lookups keep raw pointers to the ledger and its services, so the result must not outlive them.
tdeliveryservices creation_services(const tdeliveryui_context& ctx) {
    tdeliveryservices s = default_delivery_services();
    const tdeliveryservices& o = ctx.services;
    if (o.convert_zenhan) s.convert_zenhan = o.convert_zenhan;
    if (o.clear_if_minyuuryoku) s.clear_if_minyuuryoku = o.clear_if_minyuuryoku;
    if (o.trim_spaces) s.trim_spaces = o.trim_spaces;
    if (o.photo_checks) s.photo_checks = o.photo_checks;
    if (o.resolve_file) {
        s.resolve_file = o.resolve_file;
    } else if (ctx.ledger() && ctx.ledgerServices) {
        const LedgerState* st = ctx.ledger();
        const LedgerServices* ls = ctx.ledgerServices;
        s.resolve_file = [st, ls](const QString& stored, plat::FileStamp* stamp) {
            // A photo where its stored name says, as most are, is looked up once, its stamp
            // taken then; any other through the ledger's search (its stamp left to the checks).
            if (!ls->blank(stored) && QDir::isAbsolutePath(stored) && plat::regularFileStamp(stored, stamp)) return stored;
            QString resolved;
            return get_gazoufilename(stored, resolved, *st, *ls) ? resolved : QString();
        };
    }
    if (o.resolve_linkedfile) {
        s.resolve_linkedfile = o.resolve_linkedfile;
    } else if (ctx.ledger() && ctx.ledgerServices) {
        LinkContext link = ctx.ledger()->linkContext(*ctx.ledgerServices);
        link.list = nullptr;
        s.resolve_linkedfile = [link](const QString& stored) {
            // The answer is tested on disk: a folder or a missing path comes out as an empty
            // string.
            const QString p = resolve_linkedfile(stored, QString(), QString(), false, link);
            return QFileInfo(p).isFile() ? p : QString();
        };
    }
    if (o.is_blank_picture) s.is_blank_picture = o.is_blank_picture;
    if (o.reduce_to_pixel_count) s.reduce_to_pixel_count = o.reduce_to_pixel_count;
    // A date given by the caller wins over the default read from the open photo.
    if (o.shooting_date || o.shooting_date_fd) {
        if (o.shooting_date) s.shooting_date = o.shooting_date;
        // Assigned even when empty. With only shooting_date given, this clears the default
        // shooting_date_fd so that it cannot answer in its place.
        s.shooting_date_fd = o.shooting_date_fd;
    }
    if (o.rasterize_dxf) s.rasterize_dxf = o.rasterize_dxf;
    s.notice = o.notice ? o.notice
                        : std::function<void(const QString&)>([boxes = ctx.boxes](const QString& t) { show_messageform(t, boxes); });
    // Said once a run when the program keeps the memory of it; at every creation otherwise.
    s.checks_unkept = o.checks_unkept ? o.checks_unkept
                                      : std::function<void(const QString&)>([boxes = ctx.boxes,
                                                                             told = ctx.checksUnkeptTold](const QString& t) {
                                            if (told && *told) return;
                                            // Set before the box opens, so a second call that
                                            // arrives while it is open stays silent.
                                            if (told) *told = true;
                                            show_messageform(t, boxes);
                                        });
    s.log = o.log ? o.log : std::function<void(const QString&)>([](const QString& t) { append_log(t); });
    // May be empty; run_creation_driver tests it before calling.
    s.progress = o.progress;
    return s;
}

bool run_creation_driver(const tdeliveryui_context& ctx, const TxmlsakuseiDlgBase& dlg, QWidget* parent,
                         const QString& roadFolder) {
    const bool design = dlg.isDesign();
    tcreation_options o = dlg.options();
    if (!design && !roadFolder.isEmpty()) o.roadOthrsFolder = roadFolder;
    // The creation checks what it is about to write; the list it finds is shown here and the user
    // decides on the replacement of characters.
    o.replaceChars = [&ctx](const QString& title, const QStringList& lines, const QString& question) {
        show_problem_report(ctx.report, title, lines);
        return ask_question(question, QStringLiteral("mbyes,mbno")) == kAnswerYes;
    };
    const tdeliveryrecords& rec = work_records(ctx);
    // Lives to the end of the function because ls may refer to it.
    LedgerServices fallback;
    const LedgerServices& ls = ctx.ledgerServices ? *ctx.ledgerServices : fallback;
    std::vector<tphotoxml_record> photos;
    if (ctx.ledger()) photos = photoxml_records_from(ctx.ledger()->photos, ctx.ledger()->tree, ls);
    const tindex_input index = design ? indexd_input_from(rec) : indexc_input_from(rec);
    const tdocuments_input documents = documents_input_from(rec);

    // Declared outside the block, whose end closes the progress window and restores the cursor
    // before any result is shown.
    tcreation_result r;
    {
        // Shown once the checks have passed and the creation tells its first progress.
        std::optional<tprogress> progress;
        // Declared after progress and therefore destroyed before it, since its hook refers to that
        // optional.
        tdeliveryservices svc = creation_services(ctx);
        // The caller's hook is copied before it is replaced; otherwise the new one would have
        // nothing to pass on to.
        const auto outer = svc.progress;
        svc.progress = [&progress, parent, outer](const QString& caption, int percent) {
            if (!progress) progress.emplace(parent);
            progress->set(caption, percent);
            if (outer) outer(caption, percent);
        };
        svc.trace(QStringLiteral("電子成果作成開始 ") + o.target);
        r = design ? seika_sakusei_gyoumu(o, photos, index, svc, documents)
                   : seika_sakusei_kouji(o, photos, index, svc, documents);
        svc.trace(r.ok ? QStringLiteral("電子成果作成終了") : QStringLiteral("電子成果作成中止"));
    }
    if (!r.ok && !r.problems.isEmpty()) {
        // What to do about the list closes it, read while the list is still there.
        const QString closing = r.stopMessage.isEmpty() ? kNotCompleteMessage : r.stopMessage;
        // Problems p1 and p2 with the stop message "A\r\rB" give the lines p1, p2, an empty one, A
        // and B; blank parts of the message are dropped.
        show_problem_report(ctx.report, r.problemsTitle,
                            r.problems + QStringList{QString()} + closing.split(QLatin1Char('\r'), Qt::SkipEmptyParts));
    }
    if (!r.ok) return false;
    // Changed in memory only and only on success. creationCommand saves it afterwards.
    if (ctx.ledger()) ctx.ledger()->deliveryfolder = r.hozonbasyo;
    ctx.info(r.message);
    return true;
}

void cbtn8Click(const tdeliveryui_context& ctx, QWidget* parent) { run_delivery_creation(ctx, parent, false); }

void gbtn7Click(const tdeliveryui_context& ctx, QWidget* parent) { run_delivery_creation(ctx, parent, true); }

void run_delivery_creation(const tdeliveryui_context& ctx, QWidget* parent, bool design) {
    try {
        // An exception must not travel on into Qt's event loop, so whatever plat::guarded lets
        // through ends in the catch below.
        plat::guarded(design ? 10890 : 10887, [&] { creationCommand(ctx, parent, design); });
    } catch (const std::exception& e) {
        plat::reportTopLevel(e);
    }
}

void show_photo_xml_in_browser(const QString& file) {
    plat::guarded(90887, [&] {
        if (ask_question(kPreviewQuestion, QStringLiteral("mbyes,mbno")) != kAnswerYes) return;
        if (!QFileInfo::exists(file)) show_plain_message(QStringLiteral("error#4444 afilename=") + file);
        // fromLocalFile builds a proper file URL, so a drive letter is not taken for a scheme.
        if (!QDesktopServices::openUrl(QUrl::fromLocalFile(file))) show_plain_message(QStringLiteral("error #77423-1"));
    });
}

}  // namespace t4
