#include "delivery/viewercopy.h"

#include "common/programinfo.h"
#include "delivery/deliveryfiles.h"
#include "platform/atomicfile.h"
#include "platform/errorchain.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <sys/statvfs.h>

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

// One file of the copy, and the folders it is made in.
struct tcopy_job {
    QString source, target;
};

// The files of a folder tree, to be copied below `to`; symbolic links are left out.
void plan_tree(const QString& from, const QString& to, QList<tcopy_job>* jobs, QStringList* folders) {
    *folders << to;
    for (const QFileInfo& fi :
         QDir(from).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name)) {
        if (fi.isSymLink()) continue;
        if (fi.isDir())
            plan_tree(fi.filePath(), to + QLatin1Char('/') + fi.fileName(), jobs, folders);
        else
            jobs->push_back({fi.filePath(), to + QLatin1Char('/') + fi.fileName()});
    }
}

// Bytes the copy takes on a file system of the block size: each file and folder in whole blocks.
qint64 space_needed(const QList<tcopy_job>& jobs, int folders, qint64 block) {
    qint64 bytes = qint64(folders) * block;
    for (const tcopy_job& j : jobs) bytes += (qMax<qint64>(file_size(j.source), 0) + block - 1) / block * block;
    return bytes;
}

// Free bytes and block size of the file system of the folder; false when they cannot be learnt.
bool free_space(const QString& folder, qint64* free, qint64* block) {
    struct statvfs st {};
    if (::statvfs(QFile::encodeName(folder).constData(), &st) != 0) return false;
    *block = st.f_frsize > 0 ? qint64(st.f_frsize) : 4096;
    *free = qint64(st.f_bavail) * *block;
    return true;
}

QString megabytes(qint64 bytes) { return QString::number((bytes + 999999) / 1000000); }

// The refusal when the folder the delivery is made in has no room for the viewer.
[[noreturn]] void fail_no_room(const QString& diskfolder, qint64 needed, qint64 free) {
    plat::fail(QStringLiteral("電子成果を作成できません。\rビューワのコピー（%1 MB）を書き込む空き容量がありません（空き容量 %2 MB）。"
                              "\r保存先のフォルダ：%3")
                   .arg(megabytes(needed), QString::number(free / 1000000), QFileInfo(diskfolder).path()));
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
    const QString e = v + QStringLiteral("/entity");
    // Top level: every file and folder except the autorun folder, the editor, the list of
    // carried files and what the list carries in its place (the program without debugging
    // information). Then the libraries, Qt's plugins and translations and the font: the program
    // finds the libraries through its RPATH ($ORIGIN/lib), Qt the rest through qt.conf.
    QList<tcopy_job> jobs;
    QStringList folders{v, e};
    QStringList left = {QStringLiteral("autorun"), QStringLiteral("tessel4koutei"), kCarriedFilesName};
    for (const tcarried_file& c : carried) left << c.target;
    for (const QFileInfo& fi : QDir(source).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name)) {
        if (fi.isSymLink() || left.contains(fi.fileName())) continue;
        if (fi.isDir())
            plan_tree(fi.filePath(), e + QLatin1Char('/') + fi.fileName(), &jobs, &folders);
        else
            jobs.push_back({fi.filePath(), e + QLatin1Char('/') + fi.fileName()});
    }
    for (const tcarried_file& c : carried) {
        const QString target = e + QLatin1Char('/') + c.target;
        for (QString f = QFileInfo(target).path(); f.size() > e.size() && !folders.contains(f); f = QFileInfo(f).path())
            folders << f;
        jobs.push_back({c.source, target});
    }
    // Room for the whole copy before the first file, and again when a file cannot be written.
    qint64 free = 0, block = 4096;
    const bool known = free_space(diskfolder, &free, &block);
    // The three small files of ours and the folders too.
    const qint64 needed = space_needed(jobs, int(folders.size()), block) + 3 * block;
    if (known && free < needed) fail_no_room(diskfolder, needed, free);
    make_folder(v);
    make_folder(e);
    qint64 written = 0;
    for (const tcopy_job& j : jobs) {
        try {
            make_folder_path(QFileInfo(j.target).path());
            copy_file(j.source, j.target);
        } catch (const plat::Error& err) {
            if (free_space(diskfolder, &free, &block) && free < needed - written) fail_no_room(diskfolder, needed, free + written);
            plat::fail(QStringLiteral("電子成果を作成できません。\rビューワをコピーできません。\r") + err.message());
        }
        written += (qMax<qint64>(file_size(j.source), 0) + block - 1) / block * block;
    }
    QFile::setPermissions(e + QStringLiteral("/tessel4viewer"),
                          QFile::permissions(program) | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther);
    write_script(e + QStringLiteral("/qt.conf"), "[Paths]\nPrefix=.\nPlugins=plugins\nTranslations=translations\n", false);
    write_script(v + QStringLiteral("/VIEWER.sh"), kViewerLauncher);
    if (autorun)
        write_script(diskfolder + QStringLiteral("/autorun.sh"), "#!/bin/sh\nexec sh \"$(dirname \"$0\")/VIEWER/VIEWER.sh\"\n");
}

}  // namespace t4
