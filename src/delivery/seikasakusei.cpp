#include "delivery/seikasakusei.h"

#include "delivery/deliverycheck.h"
#include "delivery/deliveryfiles.h"
#include "delivery/deliveryswap.h"
#include "delivery/xmlvalidate.h"
#include "delivery/viewercopy.h"
#include "platform/errorchain.h"

#include <QDir>
#include <QFileInfo>

namespace t4 {

bool target_ends_in_disk1(const QString& target) {
    const QString t = target.endsWith('/') ? target.chopped(1) : target;
    return t.section('/', -1) == QStringLiteral("Disk1") && t.contains('/');
}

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
    if (o.othrs && o.roadOthrsFolder.isEmpty()) {
        c.othrs = all.othrs;
        c.othrs_subfoldernames = all.othrs_subfoldernames;
    }
    if (o.facility && o.worktype == 3) c.fclt = all.fclt;
    return c;
}

void mark_chosen_kinds(tdelivery_content& content, const tcreation_options& o) {
    content.meet = !content.design && o.meet;
    content.plan = !content.design && o.plan;
    content.othrs = !content.design && o.othrs && o.roadOthrsFolder.isEmpty();
}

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

enum class tkind { kouji, gyoumu };

tcreation_result run_creation(tkind kind, const tcreation_options& o, const std::vector<tphotoxml_record>& photos,
                              const tindex_input& index, const tdeliveryservices& svc, const tdocuments_input& docs) {
    tcreation_result result;
    if (!target_ends_in_disk1(o.target))
        plat::fail(QStringLiteral("作成場所の最後は\\Disk1でなければなりません。\r") + o.target);
    const QString hozonbasyo = QDir::cleanPath(o.target).section('/', 0, -2);
    result.hozonbasyo = hozonbasyo;

    // Nothing is written while a required value is missing or a value holds a character that
    // may not be delivered.
    const bool photoWanted = o.photo && (kind == tkind::kouji || !photos.empty());
    {
        tdelivery_content content;
        content.design = kind == tkind::gyoumu;
        content.kijyunkind = o.kijyunkind;
        content.index = index;
        content.photo = photoWanted;
        content.photos = photos;
        content.documents = chosen_documents(o, kind == tkind::gyoumu, docs);
        mark_chosen_kinds(content, o);
        result.problems = creation_problems(content, svc);
        if (!result.problems.isEmpty()) {
            result.problemsTitle = QStringLiteral("電子成果に書き込めないデータがあります");
            return result;
        }
    }
    make_folder_path(hozonbasyo);
    if (creation_running(hozonbasyo)) plat::fail(kCreationRunningMessage + QStringLiteral("\r") + hozonbasyo);
    // What a creation cut short left here is put right before anything else.
    const QStringList recovered = recover_interrupted_creation(hozonbasyo, o.workfolder);
    if (!recovered.isEmpty() && svc.notice) svc.notice(recovered.join(QStringLiteral("\r\r")));

    // Staging folder on the same file system, so the Disk folders move into place by renaming.
    tstaging_folder staging(hozonbasyo, o.workfolder);

    tdeliverystate state;
    try {
        state.start(staging.path(), media_capacity(o.medium, o.mediumItem, o.typedCapacity),
                    dtd_source_folder(o.exefolder, o.kijyunkind));

        if (o.viewer) {
            copy_viewer_to_media(viewer_source_folder(o.exefolder), state.diskfolder, o.autorun);
            state.siyouryou = to_mb(get_foldersize(state.diskfolder));
        }

        txml_parse_ahead photoParse(QStringLiteral("PHOTO.XML"));
        tindex_folders folders;
        for (const QString& k : o.unbuiltKinds)
            result.leftout << k + QStringLiteral("（このバージョンでは作成できません）");

        tdocxml_options dopt;
        dopt.versionLabel = o.versionLabel;
        dopt.exefolder = o.exefolder;
        // A document writer that refuses stops the creation; its notice has said why.
        auto take = [&](const tdocxml_result& r, const QString& file, const QString& what) {
            result.leftout << r.leftout;
            if (r.written) result.written << (what.isEmpty() ? file : QStringLiteral("%1（%2 %3件）").arg(file, what).arg(r.documents));
            return !r.stopped;
        };
        // A drawing writer that refuses stops the creation; its notice has said why.
        auto drawings = [&](int mode, bool* folder) {
            const tdrawxml_result r = make_DRAWING_XML(state, mode, docs.drawings, o.kijyunkind, svc);
            result.leftout << r.leftout;
            if (r.written) result.written << QStringLiteral("%1（図面 %2件）").arg(drawing_xml_name(mode)).arg(r.drawings);
            if (r.specfiles > 0) result.written << QStringLiteral("DRAWINGS\\SPEC（特記仕様書 %1件）").arg(r.specfiles);
            if (!r.written && !r.folder && !r.stopped)
                result.leftout << drawing_xml_name(mode) + QStringLiteral("（図面が登録されていないため作成していません）");
            *folder = r.folder;
            return !r.stopped;
        };
        if (kind == tkind::kouji) {
            if (o.drawings && !drawings(2, &folders.drawings)) return result;
            if (o.meet) {
                const tdocxml_result r = make_MEET_XML(state, docs.meet, dopt, svc);
                if (!take(r, QStringLiteral("MEET.XML"), QStringLiteral("打合せ簿"))) return result;
                folders.meet = r.written;
            }
            if (o.plan) {
                const tdocxml_result r = make_PLAN_XML(state, docs.plan, dopt, svc);
                if (!take(r, QStringLiteral("PLAN.XML"), QStringLiteral("施工計画書"))) return result;
                folders.plan = r.written;
            }
            if (o.drawingf && !drawings(3, &folders.drawingf)) return result;
        } else {
            if (o.report) {
                const tdocxml_result r = make_REPORT_XML(state, docs.report, dopt, svc);
                if (!take(r, QStringLiteral("REPORT.XML"), QStringLiteral("報告書"))) return result;
                folders.report = r.written;
            }
            if (o.drawing && !drawings(1, &folders.drawing)) return result;
        }

        if (photoWanted) {
            tphotoxml_options po;
            po.kijyunkind = o.kijyunkind;
            po.stylesheetflag_kouji = kind == tkind::kouji && o.stylesheet;
            po.stylesheetflag_gyoumu = kind == tkind::gyoumu && o.stylesheet;
            po.copygasosuuindex = kind == tkind::kouji ? o.copygasosuuindex : QStringLiteral("1");
            po.copygasosuu = o.copygasosuu;
            po.exefolder = o.exefolder;
            po.versionLabel = o.versionLabel;
            po.copythreads = o.copythreads;
            po.parseAhead = &photoParse;
            const tphotoxml_result pr = make_PHOTO_XML(state, photos, po, svc);
            if (!pr.written) return result;  // the writer has said why
            folders.photo = true;
            result.photos = pr.photos;
            result.written << QStringLiteral("PHOTO.XML（写真 %1枚）").arg(pr.photos);
            result.leftout << pr.leftout;
        }

        if (kind == tkind::kouji) {
            if (!o.roadOthrsFolder.isEmpty()) {
                const tdocxml_result r = make_OTHRS_XML_douro(state, o.roadOthrsFolder, dopt, svc);
                if (!take(r, QStringLiteral("OTHRS（道路施設基本データ）"), QString())) return result;
                folders.othrs = r.written;
                folders.othrs_subfoldernames = r.othrs_subfolders;
            } else if (o.othrs) {
                const tdocxml_result r = make_OTHRS_XML(state, docs.othrs, docs.othrs_subfoldernames, dopt, svc);
                if (!take(r, QStringLiteral("OTHRS.XML"), QStringLiteral("その他資料"))) return result;
                folders.othrs = r.written;
                folders.othrs_subfoldernames = r.othrs_subfolders;
            }
            if (o.facility && o.worktype == 3) {
                const tdocxml_result r = make_FACILITY_XML(state, docs.fclt, dopt, svc);
                if (!take(r, QStringLiteral("FACILITY.XML"), QStringLiteral("設備図書"))) return result;
                folders.facility = r.written;
            }
        }

        QStringList lines;
        QString fileName, dtd;
        int mediaTabs = 1;
        QStringList folderLines;
        if (kind == tkind::kouji) {
            lines = compose_INDEX_C_XML(index, o.kijyunkind, o.versionLabel, svc);
            fileName = index_c_filename(o.kijyunkind);
            dtd = index_c_dtd(o.kijyunkind);
            folderLines = index_c_folder_lines(folders, svc);
        } else {
            lines = compose_INDEX_D_XML(index, o.kijyunkind, o.versionLabel, svc);
            fileName = index_d_filename(o.kijyunkind);
            dtd = index_d_dtd(o.kijyunkind);
            mediaTabs = 2;
            folderLines = index_d_folder_lines(folders);
        }
        write_index_to_disks(state, lines, fileName, dtd, mediaTabs, folderLines);
        result.written.prepend(fileName);

        // Every XML file must pass its DTD before the delivery counts as complete.
        for (int r = state.diskno_first; r <= state.diskno; ++r) {
            for (const txml_problem& p : validate_disk_folder(state.disk_path(r), &photoParse))
                result.problems << format_xml_problem(p, staging.path());
        }
        if (!result.problems.isEmpty()) {
            result.problemsTitle = QStringLiteral("電子成果のXMLファイルがDTDに適合しません");
            svc.trace(QStringLiteral("電子成果XML検証エラー ") + result.problems.join(QStringLiteral(" / ")));
            return result;
        }
    } catch (const std::exception& e) {
        // Nothing outside the staging folder was touched.
        plat::fail(plat::failureText(e) + QStringLiteral("\r\r作成場所のフォルダの中はこれまでのままです。"));
    }

    // Complete and checked: only now is the earlier delivery replaced.
    QStringList disks;
    for (int r = state.diskno_first; r <= state.diskno; ++r) disks << QStringLiteral("Disk%1").arg(r);
    swap_delivery(hozonbasyo, staging.path(), disks, o.workfolder, o.step);

    result.ok = true;
    result.disks = state.diskno - state.diskno_first + 1;
    result.message = creation_message(result.disks, o.displayPath ? o.displayPath(hozonbasyo) : hozonbasyo,
                                      result.leftout, result.written);
    return result;
}

}  // namespace

tcreation_result seika_sakusei_kouji(const tcreation_options& o, const std::vector<tphotoxml_record>& photos,
                                     const tindex_input& indexc, const tdeliveryservices& svc,
                                     const tdocuments_input& documents) {
    return plat::guarded(11411, [&] { return run_creation(tkind::kouji, o, photos, indexc, svc, documents); });
}

tcreation_result seika_sakusei_gyoumu(const tcreation_options& o, const std::vector<tphotoxml_record>& photos,
                                      const tindex_input& indexd, const tdeliveryservices& svc,
                                      const tdocuments_input& documents) {
    return plat::guarded(11423, [&] { return run_creation(tkind::gyoumu, o, photos, indexd, svc, documents); });
}

}  // namespace t4

namespace t4 {

ttarget_result prepare_target_folder(const ttarget_request& rq) {
    ttarget_result result;
    const QString folder = QDir::cleanPath(rq.hozonbasyo);
    const QString reason = refuse_to_empty_reason(folder, rq.workfolder);
    if (!reason.isEmpty()) {
        result.why = reason + "\r" + folder;
        return result;
    }
    try {
        make_folder_path(folder);
        if (creation_running(folder)) {
            result.busy = true;
            result.why = kCreationRunningMessage + QStringLiteral("\r   ") + folder;
            return result;
        }
        const QStringList recovered = recover_interrupted_creation(folder, rq.workfolder);
        if (!recovered.isEmpty() && rq.tell) rq.tell(recovered.join(QStringLiteral("\r\r")));

        const QStringList ours = delivered_disk_folders(folder);
        QList<QFileInfo> found;
        for (const QFileInfo& e : QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden |
                                                                 QDir::System, QDir::Name)) {
            if (rq.oldDisk1Unasked && e.fileName() == QStringLiteral("Disk1") && ours.contains(e.fileName())) continue;
            found << e;
        }
        if (found.isEmpty()) {
            result.ok = true;
            return result;
        }

        QString q = QStringLiteral("下記のフォルダの中には既にファイルやフォルダが存在します。\r"
                                   "それらを今から全て削除してから、この中に電子成果を作り直しますがよろしいですか？\r   ") +
                    folder + QStringLiteral("\r\rフォルダの中にあるもの：");
        const int shown = 10;
        for (int i = 0; i < found.size() && i < shown; ++i) {
            const QFileInfo& e = found[i];
            q += QStringLiteral("\r   ") + e.fileName();
            if (ours.contains(e.fileName()))
                q += QStringLiteral("（前回作成した電子成果。新しい電子成果ができてから入れ替えます）");
            else if (e.isDir() && !e.isSymLink())
                q += QStringLiteral("（フォルダ）");
        }
        if (found.size() > shown) q += QStringLiteral("\r   ほか %1 件").arg(found.size() - shown);
        if (!rq.ask || !rq.ask(q)) {
            result.declined = true;
            result.why = QStringLiteral("フォルダの中のものを削除しないため、電子成果は作成しませんでした。\r"
                                        "別の作成場所を選ぶか、フォルダの中を整理してからもう一度作成してください。\r   ") +
                         folder;
            return result;
        }
        for (const QFileInfo& e : found) {
            if (ours.contains(e.fileName())) continue;
            if (e.isDir() && !e.isSymLink())
                remove_folder_tree(e.absoluteFilePath(), rq.workfolder);
            else if (!QFile::remove(e.absoluteFilePath()))
                plat::fail(QStringLiteral("ファイル %1 が削除できません").arg(e.absoluteFilePath()));
        }
    } catch (const std::exception& e) {
        result.why = plat::failureText(e);
        return result;
    }
    result.ok = true;
    return result;
}

}  // namespace t4
