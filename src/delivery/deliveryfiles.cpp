#include "delivery/deliveryfiles.h"

#include "platform/errorchain.h"

#include <QDir>
#include <QFileInfo>

#include <filesystem>
#include <sys/stat.h>
#include <sys/time.h>

namespace fs = std::filesystem;

namespace t4 {

namespace {
fs::path native(const QString& p) { return fs::path(p.toStdString()); }
}  // namespace

void copy_file(const QString& source, const QString& target) {
    std::error_code ec;
    const auto st = fs::status(native(source), ec);
    if (ec || !fs::is_regular_file(st)) plat::fail(QStringLiteral("ファイル %1 は開けません").arg(source));
    // Replace a target that is a link without writing through it.
    if (fs::is_symlink(fs::symlink_status(native(target), ec))) fs::remove(native(target), ec);
    ec.clear();
    if (!fs::copy_file(native(source), native(target), fs::copy_options::overwrite_existing, ec) || ec) {
        // Tell an unreadable source from an unwritable target.
        QFile probe(source);
        if (!probe.open(QIODevice::ReadOnly)) plat::fail(QStringLiteral("ファイル %1 は開けません").arg(source));
        QFile::remove(target);
        plat::fail(QStringLiteral("ファイル %1 が作成できません").arg(target) +
                   QStringLiteral("\r") + QString::fromStdString(ec.message()));
    }
}

QString copy_file_into(const QString& source, const QString& folder) {
    const QString target = folder + "/" + QFileInfo(source).fileName();
    copy_file(source, target);
    return target;
}

void move_file(const QString& source, const QString& target) {
    std::error_code ec;
    if (fs::exists(fs::symlink_status(native(target), ec)))
        plat::fail(QStringLiteral("ファイル %1 は既に存在します").arg(target));
    if (!QFileInfo::exists(source)) plat::fail(QStringLiteral("ファイル %1 がありません").arg(source));
    fs::rename(native(source), native(target), ec);
    if (ec) {
        // Another file system: copy, then remove the source.
        copy_file(source, target);
        QFile::remove(source);
    }
}

qint64 file_size(const QString& path) {
    QFileInfo fi(path);
    return fi.isFile() ? fi.size() : -1;
}

void make_folder_path(const QString& folder) {
    if (QFileInfo(folder).isDir()) return;
    if (!QDir().mkpath(folder)) plat::fail(QStringLiteral("フォルダ %1 が作成できません").arg(folder));
}

bool set_file_mtime(const QString& path, const QDateTime& when) {
    if (!when.isValid()) return false;
    const qint64 ms = when.toMSecsSinceEpoch();
    struct timeval tv[2];
    tv[0].tv_sec = tv[1].tv_sec = time_t(ms / 1000);
    tv[0].tv_usec = tv[1].tv_usec = suseconds_t((ms % 1000) * 1000);
    return ::utimes(QFile::encodeName(path).constData(), tv) == 0;
}

QString refuse_to_empty_reason(const QString& folder, const QString& workfolder) {
    return refuse_delete_reason(folder, {QStringList(), workfolder});
}

void remove_folder_tree(const QString& folder, const QString& workfolder) {
    const QString why = refuse_to_empty_reason(folder, workfolder);
    if (!why.isEmpty()) plat::fail(why + "\r" + folder);
    const QFileInfo fi(folder);
    if (!fi.exists() && !fi.isSymLink()) return;
    QString refused, failed;
    if (delete_tree_guarded(folder, {QStringList(), workfolder}, &refused, &failed)) return;
    if (!refused.isEmpty()) plat::fail(refused + "\r" + folder);
    plat::fail(QStringLiteral("フォルダ %1 が削除できません\r").arg(folder) + failed);
}

}  // namespace t4
