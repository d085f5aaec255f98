#include "common/settings.h"

#include "common/paths.h"
#include "platform/cp932.h"
#include "platform/delphi.h"
#include "platform/errorchain.h"
#include "platform/inifile.h"

#include <QFile>
#include <QFileInfo>

namespace t4 {

MessageBoxHook messagebox_hook;
QuestionHook question_hook;
MessageBoxHook default_messagebox;
QuestionHook default_question;

int ask_question(const QString& text, const QString& buttons) {
    if (question_hook) return question_hook(text, buttons);
    return default_question ? default_question(text, buttons) : 0;
}

void show_plain_message(const QString& text) {
    if (messagebox_hook)
        messagebox_hook(text);
    else if (default_messagebox)
        default_messagebox(text);
    else
        qWarning("%s", qPrintable(text));
}

QString read_setting(const QString& section, const QString& key, const QString& def) {
    return plat::guarded(10194, [&] { return plat::iniRead(settingsfilename, section, key, def); });
}

void write_setting(const QString& section, const QString& key, const QString& value) {
    plat::guarded(10195, [&] {
        if (settingsfilename.isEmpty())
            plat::fail(QStringLiteral("設定ファイルの場所が決まっていないため、設定を保存できません。"));
        // A line break would split the value into lines of its own; a character without a CP932
        // form would be stored as "?". Both are refused rather than stored wrongly.
        if (value.contains(QLatin1Char('\r')) || value.contains(QLatin1Char('\n')))
            plat::fail(QStringLiteral("設定値に改行を含めることはできません（%1/%2）。").arg(section, key));
        if (!plat::hasCp932Form(value))
            plat::fail(QStringLiteral("設定値「%1」には設定ファイルに保存できない文字が含まれています（%2/%3）。").arg(value, section, key));
        QString reason;
        if (!plat::iniWrite(settingsfilename, section, key, value, &reason))
            plat::fail(QStringLiteral("設定ファイル %1 に書き込めませんでした（%2）。").arg(settingsfilename, reason));
    });
}

QString read_todoufuken_setting(const QString& section, const QString& key, const QString& def) {
    if (!todoufukeninipath.isEmpty() && !QFileInfo::exists(todoufukeninipath)) {
        QFile f(todoufukeninipath);
        if (f.open(QIODevice::WriteOnly)) f.close();
    }
    return plat::iniRead(todoufukeninipath, section, key, def);
}

void append_log(const QString& text) {
    plat::guarded(10190, [&] {
        QFile f(logfilename);
        if (logfilename.isEmpty() || !f.open(QIODevice::WriteOnly | QIODevice::Append))
            plat::fail(QStringLiteral("ログファイル %1 に書き込めませんでした（%2）。").arg(logfilename, f.errorString()));
        const QByteArray line = plat::toCp932(text) + "\r\n";
        if (f.write(line) != line.size() || !f.flush())
            plat::fail(QStringLiteral("ログファイル %1 に書き込めませんでした（%2）。").arg(logfilename, f.errorString()));
    });
}

void clear_log() {
    QFile f(logfilename);
    if (logfilename.isEmpty() || !f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        plat::fail(QStringLiteral("ログファイル %1 を作成できませんでした（%2）。").arg(logfilename, f.errorString()));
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
