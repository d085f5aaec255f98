/*
 * Resets an opened delivery, names its document files and turns a picture name into a full path.
 * getfullpicdrafilemei picks the subfolder from the first letter of the name, then tries one
 * folder after another through existing(), where an empty string means going on to the next.
 */
#include "views/deliverystate.h"

#include "common/userdialogs.h"
#include "platform/pathutil.h"
#include "views/xmlframe.h"

#include <QFileInfo>

namespace viewer {

// The enum value is the index, so the rows must keep the order of docfile: meet is 3 and gives
// meet/meet.xml.
QString docfile_relative_path(docfile f) {
    static const char* const paths[kDocFileCount] = {
        "report/report.xml", "drawing/drawing.xml", "drawings/drawings.xml",
        "meet/meet.xml",     "plan/plan.xml",       "drawingf/drawingf.xml",
        "photo/photo.xml",   "othrs/othrs.xml",     "facility/facility.xml"};
    return QString::fromLatin1(paths[static_cast<int>(f)]);
}

// Assigning a fresh object resets every member, later additions included; the two folders survive
// only through the copies taken first.
void deliverystate::clear() {
    const QString keep = programfolder, user = usertemplatefolder;
    *this = deliverystate();
    programfolder = keep;
    usertemplatefolder = user;
}

namespace {
// Existing file: the name as written, else looked up without regard to case (media written on
// Windows keep their own case). A link that leads out of the medium's folder is not followed.
QString existing(const QString& folder, const QString& sub, const QString& name) {
    const QString p = plat::joinPath(plat::joinPath(folder, sub), name);
    QString found = p;
    if (!QFileInfo(p).isFile()) {
        found = plat::findPathCaseInsensitive(p);
        if (found.isEmpty() || !QFileInfo(found).isFile()) return QString();
    }
    // Tested on the path found, so both ways of finding it are covered; a refused file counts as
    // not found.
    return plat::liesInside(found, folder) ? found : QString();
}
}  // namespace

// True can come with an empty path, so a caller has to test both; on false fullpathname is left
// untouched.
bool getfullpicdrafilemei(const deliverystate& d, const QString& picdrafilemei, QString& fullpathname) {
    if (picdrafilemei.isEmpty()) {
        fullpathname = plat::joinPath(d.programfolder, QStringLiteral("blank.jpg"));
        return true;
    }
    // Names from a delivery are plain file names inside its folders.
    if (!plat::isSafeName(picdrafilemei)) return false;
    const QChar kind = picdrafilemei[0].toLower();
    QString mediumSub, storeSub;
    if (kind == QLatin1Char('p')) {
        mediumSub = QStringLiteral("photo/pic");
        storeSub = QStringLiteral("pic");
    } else if (kind == QLatin1Char('d')) {
        mediumSub = QStringLiteral("photo/dra");
        storeSub = QStringLiteral("dra");
    } else {
        t4::program_dialogs().information(QStringLiteral("error #2243 filename=") + picdrafilemei);
        fullpathname.clear();
        return true;
    }
    // The first hit wins, so the current medium goes before others that hold the same name.
    QString found = existing(d.deliveryfolder, mediumSub, picdrafilemei);
    for (int i = 0; found.isEmpty() && i < d.deliveryfolderlist.size(); ++i)
        found = existing(d.deliveryfolderlist[i], mediumSub, picdrafilemei);
    if (found.isEmpty() && !d.tempstorefolder.isEmpty()) found = existing(d.tempstorefolder, storeSub, picdrafilemei);
    if (found.isEmpty() && kind == QLatin1Char('p') &&
        d.deliveryfolder.contains(d.programfolder + QStringLiteral("/スポットガイド関係/○○業務/Disk1")))
        found = existing(d.programfolder + QStringLiteral("/スポットガイド関係/○○工事/Disk1"), mediumSub, picdrafilemei);
    if (found.isEmpty()) return false;
    fullpathname = found;
    return true;
}

}  // namespace viewer
