#include "delivery/viewercopy.h"

#include "common/programinfo.h"
#include "delivery/deliveryfiles.h"
#include "platform/atomicfile.h"
#include "platform/errorchain.h"

#include <QDir>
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
// the one above that. The launcher stays until the viewer ends, so that a signal to it ends the
// viewer too. Where the medium keeps no execute permission (a FAT stick, a noexec mount: the
// shell says 126), a copy of the viewer runs instead, told the index file, from the first of
// TMPDIR (else /tmp), XDG_RUNTIME_DIR and XDG_CACHE_HOME (else ~/.cache) that has room for it and
// lets a program run; the copy goes when the viewer ends or the launcher is stopped by a signal,
// and one left by a launcher killed outright goes at the next start. The room the copy takes is
// written in by the delivery (du would count the blocks of the medium's file system, a quarter
// of the bytes on some CD mounts). Where no place serves, the reasons are told on stderr and in a
// window of whichever dialog program the desktop has.
constexpr char kViewerLauncher[] = R"sh(#!/bin/sh
cd "$(dirname "$0")/entity" || exit 1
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
trap 'stop 1' HUP
trap 'stop 2' INT
trap 'stop 15' TERM
./tessel4viewer &
viewer=$!
wait "$viewer"
status=$?
viewer=
[ $status -eq 126 ] || exit $status
index=
for f in ../INDEX_C.XML ../INDEX_D.XML ../INDEX_EC.XML ../INDEX_ED.XML \
         ../../INDEX_C.XML ../../INDEX_D.XML ../../INDEX_EC.XML ../../INDEX_ED.XML; do
  if [ -f "$f" ]; then index="$(cd "$(dirname "$f")" && pwd)/$(basename "$f")"; break; fi
done
title='テッセル電子納品4ビューワ'
need=@NEED_KB@
needmb=$(( (need + 1023) / 1024 ))
trap remove_copy EXIT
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
    if ! echo $$ 2>/dev/null > "$copy/.launcher" || ! printf '#!/bin/sh\n' 2>/dev/null > "$copy/.probe"; then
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
if ! echo $viewer 2>/dev/null >> "$copy/.launcher"; then
  printf '%s\n' "ビューワの起動を $copy/.launcher に記録できません。ビューワを終了するまでこの端末を閉じないでください。" >&2
fi
wait "$viewer"
status=$?
viewer=
exit $status
)sh";

// One file of the copy, and the folders it is made in.
struct tcopy_job {
    QString source, target;
};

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
    const QList<tcarried_file> carried = read_carried_files(source);
    const QString list = source + QLatin1Char('/') + kCarriedFilesName;
    const QString program = QStringLiteral("tessel4viewer");
    QString programSource;
    for (const tcarried_file& c : carried)
        if (c.target == program) programSource = c.source;
    if (programSource.isEmpty()) plat::fail(QStringLiteral("ファイル %1 に %2 がありません").arg(list, program));
    const QString v = diskfolder + QStringLiteral("/VIEWER");
    const QString e = v + QStringLiteral("/entity");
    // The files the list names and nothing else (what a program wrote into its folder at run time
    // stays behind): the program without debugging information, the shipped data, the libraries,
    // Qt's plugins and translations and the font. The program finds the libraries through its
    // RPATH ($ORIGIN/lib), Qt the rest through qt.conf.
    QList<tcopy_job> jobs;
    QStringList folders{v, e};
    for (const tcarried_file& c : carried) {
        const QString target = e + QLatin1Char('/') + c.target;
        QStringList made;
        for (QString f = QFileInfo(target).path(); f.size() > e.size() && !folders.contains(f); f = QFileInfo(f).path())
            made.prepend(f);
        folders << made;
        jobs.push_back({c.source, target});
    }
    // Room for the whole copy before the first file, and again when a file cannot be written.
    qint64 free = 0, block = 4096;
    const bool known = free_space(diskfolder, &free, &block);
    // The three small files of ours and the folders too.
    const qint64 needed = space_needed(jobs, int(folders.size()), block) + 3 * block;
    if (known && free < needed) fail_no_room(diskfolder, needed, free);
    // What the launcher's copy of the program folder takes in 4 KiB blocks: its files, folders,
    // qt.conf and the launcher's two small files.
    const qint64 copyKB = (space_needed(jobs, int(folders.size()) - 1, 4096) + 3 * 4096) / 1024;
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
    QFile::setPermissions(e + QLatin1Char('/') + program,
                          QFile::permissions(programSource) | QFile::ReadOwner | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther);
    write_script(e + QStringLiteral("/qt.conf"), "[Paths]\nPrefix=.\nPlugins=plugins\nTranslations=translations\n", false);
    write_script(v + QStringLiteral("/VIEWER.sh"), QByteArray(kViewerLauncher).replace("@NEED_KB@", QByteArray::number(copyKB)));
    if (autorun)
        write_script(diskfolder + QStringLiteral("/autorun.sh"), "#!/bin/sh\nexec sh \"$(dirname \"$0\")/VIEWER/VIEWER.sh\"\n");
}

}  // namespace t4
