#include "delivery/viewercopy.h"

#include "common/programinfo.h"
#include "delivery/deliveryfiles.h"
#include "platform/atomicfile.h"
#include "platform/errorchain.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

namespace t4 {

namespace {

void write_script(const QString& path, const QByteArray& text) {
    if (QFileInfo::exists(path)) plat::fail(QStringLiteral("ファイル %1 は既に存在します").arg(path));
    QString error;
    if (!plat::writeFileAtomic(path, text, &error))
        plat::fail(QStringLiteral("ファイル %1 が作成できません\r").arg(path) + error);
    QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther);
}

// Copies the files of a folder tree; symbolic links are left out.
void copy_tree(const QString& from, const QString& to) {
    make_folder_path(to);
    const QDir src(from);
    for (const QFileInfo& fi : src.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name)) {
        if (fi.isSymLink()) continue;
        if (fi.isDir()) {
            copy_tree(fi.filePath(), to + QLatin1Char('/') + fi.fileName());
        } else {
            copy_file(fi.filePath(), to + QLatin1Char('/') + fi.fileName());
        }
    }
}

}  // namespace

QString viewer_source_folder(const QString& exefolder) { return exefolder + QLatin1Char('/') + kViewerFolderName; }

void copy_viewer_to_media(const QString& source, const QString& diskfolder, bool autorun) {
    const QString program = source + QStringLiteral("/tessel4viewer");
    if (!QFileInfo(program).isFile()) plat::fail(QStringLiteral("ファイル %1 は開けません").arg(program));
    const QString v = diskfolder + QStringLiteral("/VIEWER");
    make_folder(v);
    const QString e = v + QStringLiteral("/entity");
    make_folder(e);
    // Top level: every file and folder except the autorun folder.
    for (const QFileInfo& fi : QDir(source).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name)) {
        if (fi.isSymLink()) continue;
        if (fi.isDir()) {
            if (fi.fileName() != QStringLiteral("autorun")) copy_tree(fi.filePath(), e + QLatin1Char('/') + fi.fileName());
        } else {
            copy_file(fi.filePath(), e + QLatin1Char('/') + fi.fileName());
        }
    }
    QFile::setPermissions(e + QStringLiteral("/tessel4viewer"),
                          QFile::permissions(program) | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther);
    // The viewer finds the index file two folders above its program file.
    write_script(v + QStringLiteral("/VIEWER.sh"),
                 "#!/bin/sh\ncd \"$(dirname \"$0\")/entity\" && exec ./tessel4viewer\n");
    if (autorun)
        write_script(diskfolder + QStringLiteral("/autorun.sh"),
                     "#!/bin/sh\ncd \"$(dirname \"$0\")/VIEWER/entity\" && exec ./tessel4viewer\n");
}

}  // namespace t4
