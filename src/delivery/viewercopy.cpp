#include "delivery/viewercopy.h"

#include "common/programinfo.h"
#include "delivery/deliveryfiles.h"
#include "platform/atomicfile.h"
#include "platform/errorchain.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace t4 {

namespace {

// Writes a small file of ours, executable (a launcher) unless it is data.
void write_script(const QString& path, const QByteArray& text, bool executable = true) {
    if (QFileInfo::exists(path)) plat::fail(QStringLiteral("ファイル %1 は既に存在します").arg(path));
    QString error;
    if (!plat::writeFileAtomic(path, text, &error))
        plat::fail(QStringLiteral("ファイル %1 が作成できません\r").arg(path) + error);
    if (executable)
        QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther);
}

// The medium's launcher. The viewer finds the index file in the folder above its program's or
// the one above that. Where the medium keeps no execute permission (a FAT stick, a noexec mount:
// the shell says 126), a copy of the viewer in a temporary folder runs instead, told the index
// file, and the copy is removed when it ends.
constexpr char kViewerLauncher[] = R"sh(#!/bin/sh
cd "$(dirname "$0")/entity" || exit 1
./tessel4viewer
status=$?
[ $status -eq 126 ] || exit $status
index=
for f in ../INDEX_C.XML ../INDEX_D.XML ../INDEX_EC.XML ../INDEX_ED.XML \
         ../../INDEX_C.XML ../../INDEX_D.XML ../../INDEX_EC.XML ../../INDEX_ED.XML; do
  if [ -f "$f" ]; then index="$(cd "$(dirname "$f")" && pwd)/$(basename "$f")"; break; fi
done
copy=$(mktemp -d) || exit 1
cp -R . "$copy" && chmod +x "$copy/tessel4viewer" && "$copy/tessel4viewer" ${index:+"$index"}
status=$?
rm -rf "$copy"
exit $status
)sh";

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

QList<tcarried_file> read_carried_files(const QString& source) {
    const QString list = source + QLatin1Char('/') + kCarriedFilesName;
    QFile f(list);
    if (!QFileInfo(list).isFile() || !f.open(QIODevice::ReadOnly))
        plat::fail(QStringLiteral("ファイル %1 は開けません").arg(list));
    QList<tcarried_file> files;
    int lineNo = 0;
    for (const QByteArray& raw : f.readAll().split('\n')) {
        ++lineNo;
        if (raw.trimmed().isEmpty()) continue;
        const QList<QByteArray> parts = raw.split('\t');
        const QString target = parts.size() == 2 ? QString::fromUtf8(parts[0]) : QString();
        QString from = parts.size() == 2 ? QString::fromUtf8(parts[1]) : QString();
        // A place inside the copy's program folder, and a file named by its path.
        const bool inside = !target.isEmpty() && !QDir::isAbsolutePath(target) && QDir::cleanPath(target) == target &&
                            !target.split(QLatin1Char('/')).contains(QStringLiteral(".."));
        if (!inside || from.isEmpty())
            plat::fail(QStringLiteral("ファイル %1 の %2 行目が読めません").arg(list).arg(lineNo));
        if (!QDir::isAbsolutePath(from)) from = QDir::cleanPath(source + QLatin1Char('/') + from);
        files.push_back({target, from});
    }
    return files;
}

void copy_viewer_to_media(const QString& source, const QString& diskfolder, bool autorun) {
    const QString program = source + QStringLiteral("/tessel4viewer");
    if (!QFileInfo(program).isFile()) plat::fail(QStringLiteral("ファイル %1 は開けません").arg(program));
    const QList<tcarried_file> carried = read_carried_files(source);
    const QString v = diskfolder + QStringLiteral("/VIEWER");
    make_folder(v);
    const QString e = v + QStringLiteral("/entity");
    make_folder(e);
    // Top level: every file and folder except the autorun folder, the editor, the list of
    // carried files and what the list carries in its place (the program without debugging
    // information).
    QStringList left = {QStringLiteral("autorun"), QStringLiteral("tessel4koutei"), kCarriedFilesName};
    for (const tcarried_file& c : carried) left << c.target;
    for (const QFileInfo& fi : QDir(source).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name)) {
        if (fi.isSymLink() || left.contains(fi.fileName())) continue;
        if (fi.isDir()) {
            copy_tree(fi.filePath(), e + QLatin1Char('/') + fi.fileName());
        } else {
            copy_file(fi.filePath(), e + QLatin1Char('/') + fi.fileName());
        }
    }
    // The libraries, Qt's plugins and translations: the program finds the libraries through its
    // RPATH ($ORIGIN/lib), Qt the rest through qt.conf.
    for (const tcarried_file& c : carried) {
        const QString target = e + QLatin1Char('/') + c.target;
        make_folder_path(QFileInfo(target).absolutePath());
        copy_file(c.source, target);
    }
    QFile::setPermissions(e + QStringLiteral("/tessel4viewer"),
                          QFile::permissions(program) | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther);
    write_script(e + QStringLiteral("/qt.conf"), "[Paths]\nPrefix=.\nPlugins=plugins\nTranslations=translations\n", false);
    write_script(v + QStringLiteral("/VIEWER.sh"), kViewerLauncher);
    if (autorun)
        write_script(diskfolder + QStringLiteral("/autorun.sh"), "#!/bin/sh\nexec sh \"$(dirname \"$0\")/VIEWER/VIEWER.sh\"\n");
}

}  // namespace t4
