#include "inputassist/services.h"

#include "common/paths.h"
#include "common/settings.h"
#include "common/textutil.h"

#include <QDebug>

namespace t4 {

InputAssistEnv& ia_env() {
    static InputAssistEnv env;
    return env;
}

InputAssistHooks& ia_hooks() {
    static InputAssistHooks hooks;
    return hooks;
}

QString ia_read_setting(const QString& section, const QString& key, const QString& def) {
    if (ia_hooks().read_setting) return ia_hooks().read_setting(section, key, def);
    return settingsfilename.isEmpty() ? def : read_setting(section, key, def);
}

void ia_write_setting(const QString& section, const QString& key, const QString& value) {
    if (ia_hooks().write_setting)
        ia_hooks().write_setting(section, key, value);
    else if (!settingsfilename.isEmpty())
        write_setting(section, key, value);
}

void ia_log(const QString& line) {
    if (ia_hooks().append_log)
        ia_hooks().append_log(line);
    else if (!logfilename.isEmpty())
        append_log(line);
}

void ia_message(const QString& text) {
    if (ia_hooks().show_message)
        ia_hooks().show_message(text);
    else
        qWarning().noquote() << text;
}

void ia_messageform(const QString& text) {
    if (ia_hooks().show_messageform)
        ia_hooks().show_messageform(text);
    else
        ia_message(text);
}

bool ia_ask(const QString& text) {
    return ia_hooks().ask_yes_no ? ia_hooks().ask_yes_no(text) : false;
}

QString ia_convert_zenhan_sub(const QString& text) {
    if (ia_hooks().convert_zenhan_sub) return ia_hooks().convert_zenhan_sub(text);
    QString converted;
    convert_zenhan_sub(text, converted);
    return converted;
}

QDateTime ia_now() {
    return ia_hooks().now ? ia_hooks().now() : QDateTime::currentDateTime();
}

}  // namespace t4
