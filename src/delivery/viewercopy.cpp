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
// the shell says 126), a copy of the viewer runs instead, told the index file, from the first of
// TMPDIR (else /tmp), XDG_RUNTIME_DIR and XDG_CACHE_HOME (else ~/.cache) that has room for it and
// lets a program run; the copy goes when the viewer ends or the launcher is stopped by a signal,
// and one left by a launcher killed outright goes at the next start. Where no place serves, the
// reasons are told on stderr and in a window of whichever dialog program the desktop has.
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
title='テッセル電子納品4ビューワ'
need=$(du -sk . | cut -f1)
needmb=$(( (need + 1023) / 1024 ))
copy=
viewer=
remove_copy() {
  if [ -n "$copy" ]; then rm -rf "$copy"; copy=; fi
}
# A signal ends the viewer too; then its copy goes.
stop() {
  if [ -n "$viewer" ]; then kill -TERM "$viewer" 2>/dev/null; wait "$viewer" 2>/dev/null; fi
  remove_copy
  trap - EXIT
  exit $((128 + $1))
}
trap remove_copy EXIT
trap 'stop 1' HUP
trap 'stop 2' INT
trap 'stop 15' TERM
# Copies left by a launcher that could not clean up (killed outright) whose launcher and viewer
# have both ended.
sweep() {
  for old in "$1"/tessel4viewer.??????; do
    [ -d "$old" ] && [ ! -L "$old" ] && [ -O "$old" ] && [ -f "$old/.launcher" ] || continue
    alive=
    for p in $(cat "$old/.launcher"); do kill -0 "$p" 2>/dev/null && alive=1; done
    [ -n "$alive" ] || rm -rf "$old"
  done
}
# The first place that takes the copy and lets it run.
tried=
reasons=
places=
for place in "${TMPDIR:-/tmp}" "$XDG_RUNTIME_DIR" "${XDG_CACHE_HOME:-$HOME/.cache}"; do
  [ -n "$place" ] || continue
  case "
$tried
" in *"
$place
"*) continue ;; esac
  tried="$tried
$place"
  why=
  if ! mkdir -p "$place" 2>/dev/null || ! copy=$(mktemp -d "$place/tessel4viewer.XXXXXX" 2>/dev/null); then
    copy=
    why='書き込めません'
  else
    sweep "$place"
    if ! echo $$ > "$copy/.launcher" || ! printf '#!/bin/sh\n' > "$copy/.probe" 2>/dev/null; then
      why='書き込めません（空き容量がありません）'
    elif ! chmod +x "$copy/.probe" || ! "$copy/.probe" 2>/dev/null; then
      why='プログラムを実行できないフォルダです'
    else
      rm -f "$copy/.probe"
      free=$(df -Pk "$copy" 2>/dev/null | { read -r _; read -r _ _ _ avail _; echo "$avail"; })
      if [ -n "$free" ] && [ "$free" -lt "$need" ]; then
        why="空き容量が足りません（空き $((free / 1024)) MB）"
      elif ! err=$(cp -R . "$copy" 2>&1) || ! chmod +x "$copy/tessel4viewer"; then
        why="コピーできません（$(printf '%s\n' "$err" | head -n 1)）"
      fi
    fi
  fi
  [ -z "$why" ] && break
  remove_copy
  reasons="$reasons
・$place：$why"
  places="$places $place"
done
if [ -z "$copy" ]; then
  text="ビューワを起動できません。
この媒体ではプログラムを実行できないため、ビューワ（約 $needmb MB）をコピーして起動しようとしましたが、コピーして起動できるフォルダがありませんでした。$reasons

空き容量が $needmb MB 以上あり、プログラムを実行できるフォルダを環境変数 TMPDIR に指定して、もう一度 VIEWER.sh を起動してください。"
  printf '%s\n' "$text" >&2
  if [ -n "$DISPLAY$WAYLAND_DISPLAY" ]; then
    if command -v zenity >/dev/null 2>&1; then zenity --error --no-markup --title="$title" --text="$text"
    elif command -v kdialog >/dev/null 2>&1; then kdialog --title "$title" --error "$text"
    elif command -v gxmessage >/dev/null 2>&1; then gxmessage -center -title "$title" "$text"
    elif command -v notify-send >/dev/null 2>&1; then notify-send -u critical "$title" "$text"
    elif command -v xmessage >/dev/null 2>&1; then
      # Its X core fonts seldom have kana or kanji: the reason in English.
      xmessage -center "The viewer cannot start: this medium lets no program run, and no folder of
$places
takes a copy of the viewer ($needmb MB) and lets it run. Set TMPDIR to a folder with $needmb MB free
where programs may run, then start VIEWER.sh again."
    fi >/dev/null 2>&1
  fi
  exit 1
fi
"$copy/tessel4viewer" ${index:+"$index"} &
viewer=$!
echo $viewer >> "$copy/.launcher"
wait "$viewer"
status=$?
viewer=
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
