/*
 * Holds the standard values, the settings path and the input mode as function-local statics: each
 * is created on first use and shared by all callers through the returned reference. Until a path
 * is set, reads give back the caller's default and writes do nothing.
 */
#include "editor/elementdefaults.h"

#include "platform/errorchain.h"
#include "platform/inifile.h"

namespace ed {

hyoujuntiset& hyoujunti() {
    static hyoujuntiset h;
    return h;
}

QString& element_settings_path() {
    static QString path;
    return path;
}

QString read_element_setting(const QString& section, const QString& key, const QString& def) {
    if (element_settings_path().isEmpty()) return def;
    return plat::iniRead(element_settings_path(), section, key, def);
}

void write_element_setting(const QString& section, const QString& key, const QString& value) {
    if (element_settings_path().isEmpty()) return;
    QString error;
    if (!plat::iniWrite(element_settings_path(), section, key, value, &error))
        throw plat::Error(QStringLiteral("Error #10195\r") + error);
}

QString general_number(double v) {
    QString s = QString::number(v, 'g', 15);
    // Very small or large values come out with an exponent, so 0.0000001 becomes "1E-07".
    if (s.contains(QLatin1Char('e'))) s = s.toUpper();
    return s;
}

QString hex_colour(int colour) {
    // The cast keeps a negative colour in 32-bit form: -1 gives "$FFFFFFFF".
    return QStringLiteral("$") + QString::number(static_cast<unsigned>(colour), 16).toUpper();
}

int& mojirenzokuinputmode() {
    static int mode = kRenzokuBelow;
    return mode;
}

void choose_mojirenzoku_mode(int index) {
    if (index < kRenzokuBelow || index > kRenzokuByMouse) return;
    mojirenzokuinputmode() = index;
    write_element_setting(QStringLiteral("環境"), QStringLiteral("一行文字連続入力モード"), QString::number(index));
}

}  // namespace ed
