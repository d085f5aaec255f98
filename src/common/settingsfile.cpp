/*
 * Stores single settings and appends trace lines, turning each failure into a raised error with a
 * Japanese reason. A setting is checked in full before the file is touched, so a refusal leaves
 * the old value standing. The log is opened and closed again for each line, so no handle stays
 * open between calls.
 */
#include "common/settingsfile.h"

#include "platform/cp932.h"
#include "platform/errorchain.h"
#include "platform/inifile.h"
#include "platform/keptformats.h"
#include "platform/userfile.h"

#include <QFile>

namespace t4 {

QString refuse_setting_reason(const QString& section, const QString& key, const QString& value) {
    if (value.contains(QLatin1Char('\r')) || value.contains(QLatin1Char('\n')))
        return QStringLiteral("設定値に改行を含めることはできません（%1/%2）。").arg(section, key);
    // The message names the offending character as well as the value, since it may be hard to spot
    // in a long text.
    if (const plat::Unheld u = plat::firstCp932Unheld(value))
        return QStringLiteral("設定値「%1」には設定ファイルに保存できない文字%2 が含まれています（%3/%4）。")
            .arg(value, plat::characterForMessage(u.what), section, key);
    return QString();
}

void write_setting_file(const QString& path, const QString& section, const QString& key, const QString& value) {
    plat::guarded(10195, [&] {
        if (path.isEmpty()) plat::fail(QStringLiteral("設定ファイルの場所が決まっていないため、設定を保存できません。"));
        const QString why = refuse_setting_reason(section, key, value);
        if (!why.isEmpty()) plat::fail(why);
        // iniWrite fills reason only for the message; its return value decides.
        QString reason;
        if (!plat::iniWrite(path, section, key, value, &reason))
            plat::fail(QStringLiteral("設定ファイル %1 に書き込めませんでした（%2）。").arg(path, reason));
    });
}

void append_log_file(const QString& path, const QString& text) {
    plat::guarded(10190, [&] {
        // A pipe in the log's place would hold the program until someone read it.
        if (const QString why = plat::notRegularFileReason(path); !why.isEmpty())
            plat::fail(QStringLiteral("ログファイル %1 に書き込めませんでした（%2）。").arg(path, why));
        QFile f(path);
        // The file is opened without Text mode, so the CR LF added below reaches the disk
        // unchanged on every platform.
        if (path.isEmpty() || !f.open(QIODevice::WriteOnly | QIODevice::Append))
            plat::fail(QStringLiteral("ログファイル %1 に書き込めませんでした（%2）。").arg(path, f.errorString()));
        const QByteArray line = plat::toCp932(text) + "\r\n";
        // QFile buffers writes, so a full disk may show only at the flush; both results are needed
        // to know that the line was stored.
        if (f.write(line) != line.size() || !f.flush())
            plat::fail(QStringLiteral("ログファイル %1 に書き込めませんでした（%2）。").arg(path, f.errorString()));
    });
}

void clear_log_file(const QString& path) {
    QFile f(path);
    if (path.isEmpty() || !f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        plat::fail(QStringLiteral("ログファイル %1 を作成できませんでした（%2）。").arg(path, f.errorString()));
}

}  // namespace t4
