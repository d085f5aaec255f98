#include "common/paths.h"

#include "common/programinfo.h"
#include "common/settings.h"
#include "platform/atomicfile.h"
#include "platform/errorchain.h"
#include "platform/pathutil.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace t4 {

QString exefolder;
QString datafolder;
QString documentsfolder;
QString picturesfolder;
QString makerfolder;
QString userdatafolder;
QString guidekoujifolder;
QString settingsfolder;
QString settingsfilename;
QString todoufukeninipath;
QString logfilename;
bool vistalayoutflag = false;
QString developer_todoufuken_folder = QStringLiteral("/_都道府県");

namespace {

void makeFolder(const QString& path) {
    if (!path.isEmpty()) QDir().mkpath(path);
}

QString withoutTrailingSlash(QString path) {
    while (path.size() > 1 && path.endsWith(QLatin1Char('/'))) path.chop(1);
    return path;
}

}  // namespace

QString setup_userfolders() {
    if (exefolder.isEmpty() && QCoreApplication::instance())
        exefolder = withoutTrailingSlash(QCoreApplication::applicationDirPath());

    vistalayoutflag = true;
    QString base = withoutTrailingSlash(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    if (base.isEmpty()) show_plain_message(QStringLiteral("error#4543"));

    QString documents = withoutTrailingSlash(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    picturesfolder = withoutTrailingSlash(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation));

    makeFolder(base);
    makerfolder = base + QLatin1Char('/') + kMakerFolderName;
    makeFolder(makerfolder);
    userdatafolder = makerfolder + QStringLiteral("/tesseldensinouhin4");
    makeFolder(userdatafolder);
    datafolder = userdatafolder;
    makeFolder(userdatafolder + QStringLiteral("/作業用"));
    makeFolder(userdatafolder + QStringLiteral("/zguidestringbackup"));
    guidekoujifolder = userdatafolder + QStringLiteral("/ガイド用工事");
    makeFolder(guidekoujifolder);
    return documents;
}

void set_settings_paths() {
    plat::guarded(10193, [] {
        settingsfolder = makerfolder;
        settingsfilename = settingsfolder + QStringLiteral("/tessel4.ini");
        const QString perUser = userdatafolder + QStringLiteral("/都道府県");
        todoufukeninipath = perUser + QStringLiteral("/todoufuken.ini");
        if (is_developer_folder() && QFileInfo(developer_todoufuken_folder).isDir())
            todoufukeninipath = developer_todoufuken_folder + QStringLiteral("/todoufuken.ini");
        makeFolder(perUser);
        // What settings saves cut short left behind.
        for (const QString& f : {settingsfolder, userdatafolder, perUser}) plat::removeLeftoverTemporaries(f);
    });
}

void set_settings_folder() {
    plat::guarded(10202, [] { settingsfolder = makerfolder; });
}

void setup_program_paths() {
    documentsfolder = setup_userfolders();
    logfilename = datafolder + QStringLiteral("/_log.txt");
    // A log that cannot be emptied is reported once the settings paths are set, so start-up
    // can go on with them.
    std::exception_ptr logFailure;
    try {
        clear_log();
    } catch (const plat::Error&) {
        logFailure = std::current_exception();
    }
    set_settings_paths();
    set_settings_folder();
    if (logFailure) std::rethrow_exception(logFailure);
}

bool is_winnt() {
    return plat::guarded(10192, [] { return true; });
}

bool is_developer_folder() {
    return exefolder.contains(QStringLiteral("/_tessel"));
}

}  // namespace t4
