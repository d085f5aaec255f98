#include "inputassist/services.h"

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
    return ia_hooks().read_setting ? ia_hooks().read_setting(section, key, def) : def;
}

void ia_write_setting(const QString& section, const QString& key, const QString& value) {
    if (ia_hooks().write_setting) ia_hooks().write_setting(section, key, value);
}

void ia_log(const QString& line) {
    if (ia_hooks().append_log) ia_hooks().append_log(line);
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

namespace {

// Full-width forms of U+FF61..U+FF9F.
const char16_t kKanaFull[] =
    u"。「」、・ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモヤユヨラリルレロワン゛゜";

// Stand-in for the shared half-width/full-width fold, used until the main program sets the hook.
QString fold_zenhan(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c >= 0xFF61 && c <= 0xFF9F) {
            char16_t full = kKanaFull[c - 0xFF61];
            const char16_t next = i + 1 < text.size() ? text.at(i + 1).unicode() : 0;
            if (next == 0xFF9E) {  // voiced mark
                if (full == u'ウ') { out += QChar(u'ヴ'); ++i; continue; }
                if ((full >= u'カ' && full <= u'ト') || (full >= u'ハ' && full <= u'ホ')) {
                    const bool voiceable = (full >= u'ハ') ? ((full - u'ハ') % 3 == 0)
                                                          : (QStringView(u"カキクケコサシスセソタチツテト").contains(QChar(full)));
                    if (voiceable) { out += QChar(char16_t(full + 1)); ++i; continue; }
                }
            } else if (next == 0xFF9F && full >= u'ハ' && full <= u'ホ' && (full - u'ハ') % 3 == 0) {
                out += QChar(char16_t(full + 2));
                ++i;
                continue;
            }
            if (c == 0xFF9E || c == 0xFF9F) {  // a sound mark that joins nothing stays half-width
                out += QChar(c);
                continue;
            }
            out += QChar(full);
        } else if ((c >= 0xFF10 && c <= 0xFF19) || (c >= 0xFF21 && c <= 0xFF3A) || (c >= 0xFF41 && c <= 0xFF5A)) {
            out += QChar(char16_t(c - 0xFEE0));
        } else {
            out += QChar(c);
        }
    }
    return out;
}

}  // namespace

QString ia_convert_zenhan_sub(const QString& text) {
    return ia_hooks().convert_zenhan_sub ? ia_hooks().convert_zenhan_sub(text) : fold_zenhan(text);
}

QDateTime ia_now() {
    return ia_hooks().now ? ia_hooks().now() : QDateTime::currentDateTime();
}

QString trim_blanks(const QString& text) {
    int b = 0, e = text.size();
    auto blank = [](QChar c) { return c == QChar(0x20) || c == QChar(0x3000); };
    while (b < e && blank(text.at(b))) ++b;
    while (e > b && blank(text.at(e - 1))) --e;
    return text.mid(b, e - b);
}

}  // namespace t4
