/*
 * Small stateless helpers: they decode a path argument, read media data from an index file, wrap
 * text, delete a folder tree and test file names. An index file comes in as lines from
 * read_xml_lines, and each leaf is then cut out by get_tag_value, so a tag and its value have to
 * stand on one line. Failures are shown in a box from t4::program_dialogs and passed on as false,
 * while an index file that cannot be opened goes to plat::fail.
 */
#include "views/viewercommon.h"

#include "common/fileutil.h"
#include "common/userdialogs.h"
#include "platform/delphi.h"
#include "platform/errorchain.h"
#include "views/xmlframe.h"

namespace viewer {

QString decode_command_line(const QString& argument) {
    QString result;
    QString rest = argument;
    qsizetype at;
    // The search goes on behind each replaced pair, so pairs never overlap: "a___b" becomes "a
    // _b", and "a____b" gets two blanks.
    while ((at = rest.indexOf(QLatin1String("__"))) >= 0) {
        result += rest.left(at) + QLatin1Char(' ');
        rest = rest.mid(at + 2);
    }
    return result + rest;
}

bool get_tag_intvalue(const QString& line, const QString& tag, int& value) {
    QString text;
    // get_tag_value has already shown its own box here, so the failure is passed on without a
    // second one.
    if (!get_tag_value(line, tag, text)) return false;
    if (!plat::delphi::tryStrToInt(text, value)) {
        t4::program_dialogs().information(QStringLiteral("error #22181 astring=%1  atag=%2").arg(line, tag));
        return false;
    }
    return true;
}

bool get_disk_info(const QString& indexfile, int& mediano, int& kind, QString& name, int& mediacount,
                   const std::function<void(const QString&)>& log) {
    if (log) log(QStringLiteral("getdisknooo#1 afilename=") + indexfile);
    bool ok = false;
    const QStringList lines = read_xml_lines(indexfile, &ok);
    if (!ok) plat::fail(QStringLiteral("ファイルを開けません: ") + indexfile);
    int count = 0;
    for (const QString& line : lines) {
        // The 1001st line ends the search, so a long file without a name is not scanned to its
        // end.
        if (++count > 1000) {
            if (log)
                log(QStringLiteral("getdisknooo error #3321 diskno=%1 mytotaldisksuu=%2 gyoumumeisyou=%3")
                        .arg(mediano)
                        .arg(mediacount)
                        .arg(name));
            t4::program_dialogs().information(QStringLiteral("error #3321"));
            return false;
        }
        if (line.contains(QStringLiteral("<メディア番号>")) &&
            !get_tag_intvalue(line, QStringLiteral("<メディア番号>"), mediano))
            return false;
        if (line.contains(QStringLiteral("<メディア総枚数>")) &&
            !get_tag_intvalue(line, QStringLiteral("<メディア総枚数>"), mediacount))
            return false;
        // The name ends the reading. Media number and count are taken only if their tags come no
        // later than this line; otherwise the caller's values stay.
        if (line.contains(QStringLiteral("<業務名称>"))) {
            kind = 1;
            return get_tag_value(line, QStringLiteral("<業務名称>"), name);
        }
        if (line.contains(QStringLiteral("<工事名称>"))) {
            kind = 0;
            return get_tag_value(line, QStringLiteral("<工事名称>"), name);
        }
    }
    t4::program_dialogs().information(QStringLiteral("error #33221"));
    return false;
}

void wrap_text_to_lines(const QString& text, int maxlines, int width, QStringList& list) {
    list.clear();
    if (maxlines < 1) maxlines = 1;
    const int n = static_cast<int>(text.size());
    if (width >= n) {
        list << text;
        return;
    }
    // The division rounds down and the last line takes the remainder: 25 characters with width 5
    // and 3 lines give width 8, hence lines of 8, 8 and 9.
    if (maxlines * width < n) width = n / maxlines;
    if (width < 1) width = 1;
    QString line;
    for (int i = 0; i < n; ++i) {
        // The list grows only when a full line has just been moved into it, so line is empty here
        // and i is the first character not yet placed.
        if (list.size() == maxlines - 1) {
            list << text.mid(i, kLastLineLimit);
            return;
        }
        line += text[i];
        if (line.size() == width) {
            list << line;
            line.clear();
        }
    }
    if (!line.isEmpty()) list << line;
}

bool delete_folder_contents(const QString& folder, const QStringList& roots) {
    t4::UserDialogs& boxes = t4::program_dialogs();
    const t4::TreeDeletion r = t4::delete_tree_by_levels(folder, {roots, QString()}, boxes);
    // A refusal or a failure is reported alone; the leftovers below are named only when neither is
    // set.
    if (!r.refused.isEmpty()) {
        boxes.information(folder + QStringLiteral(" は削除できません。\r") + r.refused);
        return false;
    }
    if (!r.failure.isEmpty()) {
        boxes.information(r.failure);
        return false;
    }
    for (const QString& f : r.unremovedFolders) boxes.information(QStringLiteral("error #3212  ") + f);
    if (!r.leftFiles.isEmpty()) boxes.information(t4::paths_box_text(QStringLiteral("error #2521"), r.leftFiles));
    for (const QString& f : r.leftFolders) boxes.information(QStringLiteral("error #2e221 ") + f);
    return r.whole();
}

bool is_dxf_file(const QString& name) {
    return name.toLower().endsWith(QLatin1String(".dxf"));
}

bool is_tif_file(const QString& name) {
    return name.toLower().endsWith(QLatin1String(".tif"));
}

bool is_blank_picture(const QString& name) {
    const QString n = name.trimmed().toLower();
    // The test is "contains", so a name with a folder in front of blank.jpg counts too.
    return n.isEmpty() || n.contains(QLatin1String("blank.jpg"));
}

}  // namespace viewer
