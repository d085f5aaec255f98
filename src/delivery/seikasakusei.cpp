/*
 * Creates an electronic delivery as a set of Disk folders and readies the folder that will hold
 * them. Both entry points start a tcreation_run, whose run() goes through check, target, build,
 * validation, swap and report in that order. The writers share state_, which holds the range of
 * disks in use, and note in folders_ what they produced, so the index has to be written after
 * them. A run that stops on a problem returns a result with the reasons in it, while hard failures
 * are thrown. prepare_target_folder() stands apart: it empties the target with the user's consent
 * and reports its outcome in its result.
 */
#include "delivery/seikasakusei.h"

#include "delivery/deliverycheck.h"
#include "delivery/deliveryfiles.h"
#include "delivery/deliveryswap.h"
#include "delivery/xmlvalidate.h"
#include "delivery/viewercopy.h"
#include "platform/errorchain.h"

#include <QDir>
#include <QScopeGuard>
#include <QFileInfo>

#include <optional>

namespace t4 {

// One trailing slash is tolerated, and the match is exact in case: C:/out/Disk1/ passes,
// C:/out/disk1 does not. A bare Disk1 is refused too, because the part before it is needed as the
// folder that holds the Disk folders.
bool target_ends_in_disk1(const QString& target) {
    const QString t = target.endsWith(QLatin1Char('/')) ? target.chopped(1) : target;
    return t.section(QLatin1Char('/'), -1) == QStringLiteral("Disk1") && t.contains(QLatin1Char('/'));
}

// Picks the documents to check and write, so that a kind not chosen cannot stop the creation with
// its problems. The settings of the drawing folders are copied whatever is chosen. List 0 belongs
// to the drawing option, 1 to drawings and 2 to drawingf; a design delivery returns early and
// never looks at the construction options.
tdocuments_input chosen_documents(const tcreation_options& o, bool design, const tdocuments_input& all) {
    tdocuments_input c;
    c.drawings.commoninfo = all.drawings.commoninfo;
    c.drawings.tuikakousyu = all.drawings.tuikakousyu;
    c.drawings.subfolder = all.drawings.subfolder;
    if (design) {
        if (o.report) c.report = all.report;
        if (o.drawing) c.drawings.lists[0] = all.drawings.lists[0];
        return c;
    }
    if (o.drawings) {
        c.drawings.lists[1] = all.drawings.lists[1];
        c.drawings.specfilelist = all.drawings.specfilelist;
    }
    if (o.drawingf) c.drawings.lists[2] = all.drawings.lists[2];
    if (o.meet) c.meet = all.meet;
    if (o.plan) c.plan = all.plan;
    // A road folder takes the place of the registered OTHRS documents, so they are left out here
    // and their names with them.
    if (o.othrs && o.roadOthrsFolder.isEmpty()) {
        c.othrs = all.othrs;
        c.othrs_subfoldernames = all.othrs_subfoldernames;
    }
    // The same condition guards the FACILITY.XML writer later; if the two drift apart, the writer
    // would run on an empty list or chosen documents would be lost.
    if (o.facility && o.worktype == 3) c.fclt = all.fclt;
    return c;
}

// Reads content.design, which must therefore be set beforehand. OTHRS does not count as chosen
// when a road folder replaces it.
void mark_chosen_kinds(tdelivery_content& content, const tcreation_options& o) {
    content.meet = !content.design && o.meet;
    content.plan = !content.design && o.plan;
    content.othrs = !content.design && o.othrs && o.roadOthrsFolder.isEmpty();
}

// Three disks give Disk1,Disk2,Disk3 in the first line. The lists of written and left-out items
// appear only when they hold something, and the closing request switches between singular and
// plural by the number of disks.
QString creation_message(int disks, const QString& displayHozonbasyo, const QStringList& leftout,
                         const QStringList& written) {
    QString m = QStringLiteral("下記のフォルダにDisk1");
    for (int n = 2; n <= disks; ++n) m += QStringLiteral(",Disk%1").arg(n);
    m += QStringLiteral("のフォルダを作成し、その中に電子成果を入れました。\r    ") + displayHozonbasyo + QStringLiteral("\r\r");
    if (!written.isEmpty())
        m += QStringLiteral("作成したファイル：\r    ") + written.join(QStringLiteral("\r    ")) + QStringLiteral("\r\r");
    m += disks == 1 ? QStringLiteral("それをCDやMOを入れて客先へ提出してください。")
                    : QStringLiteral("それらをCDやMOを入れて客先へ提出してください。");
    if (!leftout.isEmpty())
        m += QStringLiteral("\r\r次のものは電子成果に入っていません。\r") + leftout.join(QStringLiteral("\r"));
    return m;
}

namespace {

// The kind decides which index is composed and which documents are written; gyoumu also marks the
// content as design.
enum class tkind { kouji, gyoumu };

// One creation run: checked before anything is written, built in a staging folder beside the
// Disk folders, validated, swapped into place and reported.
class tcreation_run {
public:
    // The options, the services and the photo records are held by reference or pointer, so they
    // must outlive the run. With the photo option on, kouji writes PHOTO.XML even for an empty
    // album, whereas gyoumu needs at least one record. The design flag is set before
    // mark_chosen_kinds() because that function reads it.
    tcreation_run(tkind kind, const tcreation_options& o, const std::vector<tphotoxml_record>& photos,
                  const tindex_input& index, const tdeliveryservices& svc, const tdocuments_input& docs)
        : kind_(kind),
          o_(o),
          svc_(svc),
          photoWanted_(o.photo && (kind == tkind::kouji || !photos.empty())),
          made_(o.madeFolders) {
        dopt_.versionLabel = o.versionLabel;
        dopt_.exefolder = o.exefolder;
        content_.design = kind == tkind::gyoumu;
        content_.kijyunkind = o.kijyunkind;
        content_.index = index;
        content_.photo = photoWanted_;
        content_.keptPhotos = &photos;
        content_.documents = chosen_documents(o, kind == tkind::gyoumu, docs);
        mark_chosen_kinds(content_, o);
    }

    // Returns early with the reasons in result_ when a step refuses; report() is the one step that
    // sets ok.
    tcreation_result run() {
        // A creation that puts nothing in place leaves no folder it made.
        bool placed = false;
        // Declared before the staging folder on purpose: locals are destroyed in reverse, so the
        // staging folder is gone before the folders around it are removed.
        const auto tidy = qScopeGuard([&] {
            if (!placed) remove_made_folders(made_);
        });
        if (!precheck()) return result_;
        open_target();
        // Staging folder on the same file system, so the Disk folders move into place by renaming.
        std::optional<tstaging_folder> staging;
        try {
            staging.emplace(hozonbasyo_, o_.workfolder);
            if (!build(staging->path())) return result_;
            if (!validate(staging->path())) return result_;
            // The last use of the parse ahead was in validate(), which needs it alive until then.
            photoParse_.reset();
        } catch (const std::exception& e) {
            // Nothing outside the staging folder was touched. The staging folder goes with the
            // failure, so a path in it is told as the place in the chosen folder it stood for.
            QString text = plat::failureText(e);
            if (staging) text.replace(staging->path(), hozonbasyo_);
            plat::fail(text + QStringLiteral("\r\r作成場所のフォルダの中はこれまでのままです。"));
        }
        // Outside the try, because its handler tells the user that the target is unchanged, and
        // that no longer holds once folders are being moved.
        swap(staging->path());
        placed = true;
        report();
        return result_;
    }

private:
    bool precheck();
    void open_target();
    bool build(const QString& staging);
    bool write_documents_before_photos();
    bool write_photos();
    bool write_documents_after_photos();
    void write_index();
    bool validate(const QString& staging);
    void swap(const QString& staging);
    void report();

    // A document writer that refuses stops the creation; its notice has said why.
    bool take(const tdocxml_result& r, const QString& file, const QString& what);
    // A drawing writer that refuses stops the creation; its notice has said why.
    bool drawings(int mode, bool* folder);

    const tkind kind_;
    const tcreation_options& o_;
    const tdeliveryservices& svc_;
    const bool photoWanted_;
    // What is written: the caller's records, or copies with the characters replaced that the
    // user agreed to; the documents of the kinds chosen.
    tdelivery_content content_;
    // Filled step by step, so a run that stops halfway still returns what was gathered up to then.
    tcreation_result result_;
    QString hozonbasyo_;
    // Started by build(); validate(), swap() and report() then read its first and last disk
    // number.
    tdeliverystate state_;
    // Each record's photo file, looked up once for the checks and the copy, and its stamp then.
    std::vector<QString> photoFiles_;
    std::vector<plat::FileStamp> photoStamps_;
    // PHOTO.XML parsed for its check while it is written.
    std::optional<txml_parse_ahead> photoParse_;
    // Set by each writer that ran and turned into the index's folder lines by write_index().
    tindex_folders folders_;
    tdocxml_options dopt_;
    // Starts with the folders the caller had already made, so a failed run removes those as well
    // as its own.
    tmade_folders made_;
};

// The target ends in Disk1; nothing is written while a required value is missing or a value
// holds a character that may not be delivered (unless the user has it replaced).
bool tcreation_run::precheck() {
    if (!target_ends_in_disk1(o_.target))
        plat::fail(QStringLiteral("作成場所の最後は\\Disk1でなければなりません。\r") + o_.target);
    // C:/out/Disk1/ is cleaned to C:/out/Disk1 and cut to C:/out, the folder in which the staging
    // folder and the Disk folders stand.
    hozonbasyo_ = QDir::cleanPath(o_.target).section(QLatin1Char('/'), 0, -2);
    result_.hozonbasyo = hozonbasyo_;

    if (photoWanted_) {
        // content_ gets pointers to these two members, so the run object must not be copied or
        // moved from here on. They are set before check_content(), which works on the content.
        photoFiles_ = delivered_photo_files(content_.checked_photos(), svc_, &photoStamps_);
        content_.photoFiles = &photoFiles_;
        content_.photoStamps = &photoStamps_;
    }
    const tcontent_check checked = check_content(content_, svc_, o_.replaceChars);
    // A refusal is not thrown: title, lines and message go back in the result, and nothing has
    // been created yet.
    if (!checked.go) {
        result_.problemsTitle = checked.title;
        result_.problems = checked.lines;
        result_.stopMessage = checked.message;
        return false;
    }
    // Writing may start: from here on the progress is told.
    if (svc_.progress) svc_.progress(kCreatingCaption, 0);
    // Every photo is read to its end before any is copied: a damaged one stops the creation.
    result_.problems = damaged_photo_lines(content_, svc_);
    if (!result_.problems.isEmpty()) {
        result_.problemsTitle = kDamagedPhotosTitle;
        return false;
    }
    return true;
}

// The folder of the Disk folders, free of another creation; what a creation cut short left
// there is put right before anything else.
void tcreation_run::open_target() {
    make_folder_path(hozonbasyo_, &made_);
    // Must come before the recovery, which would otherwise take the half-built folders of a
    // creation still at work for leftovers.
    if (creation_running(hozonbasyo_)) plat::fail(kCreationRunningMessage + QStringLiteral("\r") + hozonbasyo_);
    const QStringList recovered = recover_interrupted_creation(hozonbasyo_, o_.workfolder);
    if (!recovered.isEmpty() && svc_.notice) svc_.notice(recovered.join(QStringLiteral("\r\r")));
}

// Writes the whole delivery into the staging folder; false when a writer refused.
bool tcreation_run::build(const QString& staging) {
    // Has to be the first step, since the viewer copy needs the disk folder it sets up and the
    // parser needs the DTD folder.
    state_.start(staging, media_capacity(o_.medium, o_.mediumItem, o_.typedCapacity),
                 dtd_source_folder(o_.exefolder, o_.kijyunkind));
    // The viewer goes onto the first disk before any document, and its size in MB becomes the
    // starting value of siyouryou, so the space it takes is counted from the beginning.
    if (o_.viewer) {
        copy_viewer_to_media(viewer_source_folder(o_.exefolder), state_.diskfolder, o_.autorun);
        state_.siyouryou = to_mb(get_foldersize(state_.diskfolder));
    }
    // Created even when no photos are wanted, because validate() dereferences it in any case.
    photoParse_.emplace(QStringLiteral("PHOTO.XML"), state_.dtdsourcefolder + QStringLiteral("/PHOTO05.DTD"));
    for (const QString& k : o_.unbuiltKinds)
        result_.leftout << k + QStringLiteral("（このバージョンでは作成できません）");
    // The first writer that refuses ends the chain, and the later ones do not run. The index comes
    // last because its folder lines depend on what the writers report in folders_.
    if (!write_documents_before_photos() || !write_photos() || !write_documents_after_photos()) return false;
    write_index();
    return true;
}

// Left-out items are recorded even when the writer stopped. Three meeting records give
// MEET.XML（打合せ簿 3件）; with an empty description the file name stands alone, as for the road data.
bool tcreation_run::take(const tdocxml_result& r, const QString& file, const QString& what) {
    result_.leftout << r.leftout;
    if (r.written) result_.written << (what.isEmpty() ? file : QStringLiteral("%1（%2 %3件）").arg(file, what).arg(r.documents));
    return !r.stopped;
}

// Modes 1, 2 and 3 stand for the drawing, drawings and drawingf options, whose records lie in
// lists 0, 1 and 2.
bool tcreation_run::drawings(int mode, bool* folder) {
    const tdrawxml_result r = make_DRAWING_XML(state_, mode, content_.documents.drawings, o_.kijyunkind, svc_);
    result_.leftout << r.leftout;
    if (r.written) result_.written << QStringLiteral("%1（図面 %2件）").arg(drawing_xml_name(mode)).arg(r.drawings);
    if (r.specfiles > 0) result_.written << QStringLiteral("DRAWINGS\\SPEC（特記仕様書 %1件）").arg(r.specfiles);
    // The note that no drawings are registered is added only if there is neither a file nor a
    // folder and the writer did not stop, so it never contradicts another message.
    if (!r.written && !r.folder && !r.stopped)
        result_.leftout << drawing_xml_name(mode) + QStringLiteral("（図面が登録されていないため作成していません）");
    *folder = r.folder;
    // Only mode 2 may set this; otherwise the later call with mode 3 would overwrite the answer.
    if (mode == 2) folders_.spec = r.specfiles > 0;
    return !r.stopped;
}

// The sequence here is also the order in which the files appear in the closing message. Each
// folder flag is set after its writer has agreed to go on, and a kind that was not chosen leaves
// its flag untouched.
bool tcreation_run::write_documents_before_photos() {
    if (kind_ == tkind::kouji) {
        if (o_.drawings && !drawings(2, &folders_.drawings)) return false;
        if (o_.meet) {
            const tdocxml_result r = make_MEET_XML(state_, content_.documents.meet, dopt_, svc_);
            if (!take(r, QStringLiteral("MEET.XML"), QStringLiteral("打合せ簿"))) return false;
            folders_.meet = r.written;
        }
        if (o_.plan) {
            const tdocxml_result r = make_PLAN_XML(state_, content_.documents.plan, dopt_, svc_);
            if (!take(r, QStringLiteral("PLAN.XML"), QStringLiteral("施工計画書"))) return false;
            folders_.plan = r.written;
        }
        if (o_.drawingf && !drawings(3, &folders_.drawingf)) return false;
    } else {
        if (o_.report) {
            const tdocxml_result r = make_REPORT_XML(state_, content_.documents.report, dopt_, svc_);
            if (!take(r, QStringLiteral("REPORT.XML"), QStringLiteral("報告書"))) return false;
            folders_.report = r.written;
        }
        if (o_.drawing && !drawings(1, &folders_.drawing)) return false;
    }
    return true;
}

bool tcreation_run::write_photos() {
    // Not wanting photos is no refusal, so the build goes on.
    if (!photoWanted_) return true;
    tphotoxml_options po;
    po.kijyunkind = o_.kijyunkind;
    po.stylesheetflag_kouji = kind_ == tkind::kouji && o_.stylesheet;
    po.stylesheetflag_gyoumu = kind_ == tkind::gyoumu && o_.stylesheet;
    // The option counts for kouji alone; gyoumu always passes "1".
    po.copygasosuuindex = kind_ == tkind::kouji ? o_.copygasosuuindex : QStringLiteral("1");
    po.copygasosuu = o_.copygasosuu;
    po.exefolder = o_.exefolder;
    po.versionLabel = o_.versionLabel;
    po.copythreads = o_.copythreads;
    // Points into the optional that build() filled. It has to stay in place until validate() has
    // used the result.
    po.parseAhead = &*photoParse_;
    po.photoFiles = &photoFiles_;
    // The records are fetched again after the check, since characters may have been replaced in
    // copies. photoFiles_ was looked up before that, so both must keep the same order.
    const tphotoxml_result pr = make_PHOTO_XML(state_, content_.checked_photos(), po, svc_);
    if (!pr.written) return false;  // the writer has said why
    folders_.photo = true;
    result_.photos = pr.photos;
    result_.written << QStringLiteral("PHOTO.XML（写真 %1枚）").arg(pr.photos);
    result_.leftout << pr.leftout;
    return true;
}

bool tcreation_run::write_documents_after_photos() {
    if (kind_ != tkind::kouji) return true;
    // A road folder wins over the registered OTHRS documents and is written even if the othrs
    // option is off.
    if (!o_.roadOthrsFolder.isEmpty()) {
        const tdocxml_result r = make_OTHRS_XML_douro(state_, o_.roadOthrsFolder, dopt_, svc_);
        if (!take(r, QStringLiteral("OTHRS（道路施設基本データ）"), QString())) return false;
        folders_.othrs = r.written;
        // The subfolder names come from the writer's result and not from the records, so the index
        // follows what was really delivered.
        folders_.othrs_subfoldernames = r.othrs_subfolders;
    } else if (o_.othrs) {
        const tdocxml_result r = make_OTHRS_XML(state_, content_.documents.othrs, content_.documents.othrs_subfoldernames, dopt_, svc_);
        if (!take(r, QStringLiteral("OTHRS.XML"), QStringLiteral("その他資料"))) return false;
        folders_.othrs = r.written;
        folders_.othrs_subfoldernames = r.othrs_subfolders;
    }
    if (o_.facility && o_.worktype == 3) {
        const tdocxml_result r = make_FACILITY_XML(state_, content_.documents.fclt, dopt_, svc_);
        if (!take(r, QStringLiteral("FACILITY.XML"), QStringLiteral("設備図書"))) return false;
        folders_.facility = r.written;
    }
    return true;
}

// Both branches fill the same variables, and the shared call at the end writes them to the disks.
// The folder lines are passed apart from the main text, with a tab depth of 1 for the C index and
// 2 for the D index.
void tcreation_run::write_index() {
    QStringList lines;
    QString fileName, dtd;
    int mediaTabs = 1;
    QStringList folderLines;
    if (kind_ == tkind::kouji) {
        lines = compose_INDEX_C_XML(content_.index, o_.kijyunkind, o_.versionLabel, svc_);
        fileName = index_c_filename(o_.kijyunkind);
        dtd = index_c_dtd(o_.kijyunkind);
        folderLines = index_c_folder_lines(folders_, svc_);
    } else {
        lines = compose_INDEX_D_XML(content_.index, o_.kijyunkind, o_.versionLabel, svc_);
        fileName = index_d_filename(o_.kijyunkind);
        dtd = index_d_dtd(o_.kijyunkind);
        mediaTabs = 2;
        folderLines = index_d_folder_lines(folders_);
    }
    write_index_to_disks(state_, lines, fileName, dtd, mediaTabs, folderLines);
    // Written last but listed first, hence prepend.
    result_.written.prepend(fileName);
}

// Every XML file must pass its DTD before the delivery counts as complete.
bool tcreation_run::validate(const QString& staging) {
    // Goes through all disks, both ends included, before deciding, so the user sees the problems
    // of the whole delivery at once. The parse ahead is passed along for PHOTO.XML, and the
    // staging path for wording each problem.
    for (int r = state_.diskno_first; r <= state_.diskno; ++r) {
        for (const txml_problem& p : validate_disk_folder(state_.disk_path(r), &*photoParse_))
            result_.problems << format_xml_problem(p, staging);
    }
    if (result_.problems.isEmpty()) return true;
    result_.problemsTitle = QStringLiteral("電子成果のXMLファイルがDTDに適合しません");
    svc_.trace(QStringLiteral("電子成果XML検証エラー ") + result_.problems.join(QStringLiteral(" / ")));
    return false;
}

// Complete and checked: only now is the earlier delivery replaced.
void tcreation_run::swap(const QString& staging) {
    // The names follow the same range of numbers that was validated: first 1 and last 3 give
    // Disk1, Disk2 and Disk3.
    QStringList disks;
    for (int r = state_.diskno_first; r <= state_.diskno; ++r) disks << QStringLiteral("Disk%1").arg(r);
    swap_delivery(hozonbasyo_, staging, disks, o_.workfolder, o_.step);
}

void tcreation_run::report() {
    result_.ok = true;
    // Both ends count, so disks 1 to 3 make 3. The message below needs this number, so it is set
    // first.
    result_.disks = state_.diskno - state_.diskno_first + 1;
    result_.message = creation_message(result_.disks, o_.displayPath ? o_.displayPath(hozonbasyo_) : hozonbasyo_,
                                       result_.leftout, result_.written);
}

tcreation_result run_creation(tkind kind, const tcreation_options& o, const std::vector<tphotoxml_record>& photos,
                              const tindex_input& index, const tdeliveryservices& svc, const tdocuments_input& docs) {
    return tcreation_run(kind, o, photos, index, svc, docs).run();
}

}  // namespace

// The index input must be the one for INDEX_C. Both kinds share one type, so the compiler will not
// notice a mix-up.
tcreation_result seika_sakusei_kouji(const tcreation_options& o, const std::vector<tphotoxml_record>& photos,
                                     const tindex_input& indexc, const tdeliveryservices& svc,
                                     const tdocuments_input& documents) {
    return plat::guarded(11411, [&] { return run_creation(tkind::kouji, o, photos, indexc, svc, documents); });
}

// Expects the input from indexd_input_from(), which also fills the route code that the C version
// leaves empty.
tcreation_result seika_sakusei_gyoumu(const tcreation_options& o, const std::vector<tphotoxml_record>& photos,
                                      const tindex_input& indexd, const tdeliveryservices& svc,
                                      const tdocuments_input& documents) {
    return plat::guarded(11423, [&] { return run_creation(tkind::gyoumu, o, photos, indexd, svc, documents); });
}

}  // namespace t4

namespace t4 {

// Ends in one of several ways: ok, busy with another creation, declined by the user, or a failure
// told in why. Exceptions from the work inside the try are turned into that text and not passed
// on.
ttarget_result prepare_target_folder(const ttarget_request& rq) {
    ttarget_result result;
    const QString folder = QDir::cleanPath(rq.hozonbasyo);
    // Asked before anything is created or deleted, so a refusal needs no tidying.
    const QString reason = refuse_to_empty_reason(folder, rq.workfolder);
    if (!reason.isEmpty()) {
        result.why = reason + QLatin1Char('\r') + folder;
        return result;
    }
    // What it made goes again unless the folder is ready.
    const auto tidy = qScopeGuard([&] {
        if (!result.ok) remove_made_folders(result.made);
    });
    try {
        make_folder_path(folder, &result.made);
        if (creation_running(folder)) {
            result.busy = true;
            result.why = kCreationRunningMessage + QStringLiteral("\r   ") + folder;
            return result;
        }
        const QStringList recovered = recover_interrupted_creation(folder, rq.workfolder);
        if (!recovered.isEmpty() && rq.tell) rq.tell(recovered.join(QStringLiteral("\r\r")));

        // Listed after the recovery, which may have changed which Disk folders stand here.
        const QStringList ours = delivered_disk_folders(folder);
        QList<QFileInfo> found;
        // Hidden and system entries are included, so the question does not pass over files the
        // user may not know are there.
        for (const QFileInfo& e : QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden |
                                                                 QDir::System, QDir::Name)) {
            // Only a Disk1 recognised as an earlier delivery is passed over, and only when the
            // caller wishes it. A Disk1 of other origin, or an old Disk2, still leads to the
            // question.
            if (rq.oldDisk1Unasked && e.fileName() == QStringLiteral("Disk1") && ours.contains(e.fileName())) continue;
            found << e;
        }
        // Empty, or nothing but the old Disk1 passed over above: ready without asking.
        if (found.isEmpty()) {
            result.ok = true;
            return result;
        }

        QString q = QStringLiteral("下記のフォルダの中には既にファイルやフォルダが存在します。\r"
                                   "それらを今から全て削除してから、この中に電子成果を作り直しますがよろしいですか？\r   ") +
                    folder + QStringLiteral("\r\rフォルダの中にあるもの：");
        const int shown = 10;
        // At most ten names are shown; with 13 entries the text ends with ほか 3 件.
        for (int i = 0; i < found.size() && i < shown; ++i) {
            const QFileInfo& e = found[i];
            q += QStringLiteral("\r   ") + e.fileName();
            // Tested before the folder mark, so that an earlier delivery is announced as replaced
            // later and not as an ordinary folder.
            if (ours.contains(e.fileName()))
                q += QStringLiteral("（前回作成した電子成果。新しい電子成果ができてから入れ替えます）");
            else if (e.isDir() && !e.isSymLink())
                q += QStringLiteral("（フォルダ）");
        }
        if (found.size() > shown) q += QStringLiteral("\r   ほか %1 件").arg(found.size() - shown);
        // Without an ask callback the answer counts as no: nothing is deleted unless someone
        // agreed.
        if (!rq.ask || !rq.ask(q)) {
            result.declined = true;
            result.why = QStringLiteral("フォルダの中のものを削除しないため、電子成果は作成しませんでした。\r"
                                        "別の作成場所を選ぶか、フォルダの中を整理してからもう一度作成してください。\r   ") +
                         folder;
            return result;
        }
        for (const QFileInfo& e : found) {
            // Earlier Disk folders survive this step, as the question promised; they are exchanged
            // once the new delivery exists.
            if (ours.contains(e.fileName())) continue;
            // A link to a folder takes the other branch, so the link itself is removed and the
            // tree it points to is not walked. If one entry fails, the loop ends there, and what
            // was deleted before it stays deleted.
            if (e.isDir() && !e.isSymLink())
                remove_folder_tree(e.absoluteFilePath(), rq.workfolder);
            else if (!QFile::remove(e.absoluteFilePath()))
                plat::fail(QStringLiteral("ファイル %1 が削除できません").arg(e.absoluteFilePath()));
        }
    } catch (const std::exception& e) {
        result.why = plat::failureText(e);
        return result;
    }
    // Set only after the last deletion; until then the guard treats the folder as not ready and
    // removes what was made.
    result.ok = true;
    return result;
}

}  // namespace t4
