/*
 * Binds settings, trace log and number checks to the running program's own files: writes go on to
 * the path-taking routines of settingsfile, which do the refusing and raising, while reads go
 * straight to plat::iniRead.
 */
#include "common/settings.h"

#include "common/paths.h"
#include "common/settingsfile.h"
#include "platform/delphi.h"
#include "platform/errorchain.h"
#include "platform/inifile.h"

#include <QFile>
#include <QFileInfo>

namespace t4 {

QString read_setting(const QString& section, const QString& key, const QString& def) {
    return plat::guarded(10194, [&] { return plat::iniRead(settingsfilename, section, key, def); });
}

void write_setting(const QString& section, const QString& key, const QString& value) {
    write_setting_file(settingsfilename, section, key, value);
}

QString read_todoufuken_setting(const QString& section, const QString& key, const QString& def) {
    // Only a missing file is created; an existing one is never opened for writing here. A failed
    // creation is passed over, and the read still follows.
    if (!todoufukeninipath.isEmpty() && !QFileInfo::exists(todoufukeninipath)) {
        QFile f(todoufukeninipath);
        if (f.open(QIODevice::WriteOnly)) f.close();
    }
    return plat::iniRead(todoufukeninipath, section, key, def);
}

void append_log(const QString& text) {
    // Without a log path, tracing is skipped silently; clear_log has no such exit and raises.
    if (logfilename.isEmpty()) return;
    append_log_file(logfilename, text);
}

void clear_log() {
    clear_log_file(logfilename);
}

int strtoint_checked(const QString& text, const QString& tag) {
    return plat::guarded(10191, [&] {
        int v = 0;
        if (plat::delphi::tryStrToInt(text, v)) return v;
        show_plain_message(QStringLiteral("strtoint_error #") + tag + QStringLiteral("  ") + text);
        return 0;
    });
}

}  // namespace t4
