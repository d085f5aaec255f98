/*
 * Turns option fields into their stored forms and back, and checks them, keeping no state.
 */
#include "mainwindow/options.h"

#include "common/textutil.h"

namespace t4 {

QString kinsidrive_letters(const QString& stored) {
    QStringList letters;
    // Position p stands for the letter B + p: "1001" gives "B,E".
    for (int p = 0; p < stored.size() && p < 25; ++p)
        if (stored[p] == u'1') letters << QString(QChar(u'B' + p));
    return letters.join(u',');
}

bool parse_kinsidrive(const QString& field, QString& stored) {
    stored = QString(25, u'0');
    const QString text = trim_spaces(field);
    if (text.isEmpty()) return true;
    for (const QString& part : text.split(u',')) {
        // Blanks inside count, so "E, G" fails on its second part, and "E,,G" on the empty one.
        if (part.size() != 1) return false;
        const QChar c = part[0].toUpper();
        if (c < u'A' || c > u'Z') return false;
        // A is accepted but has no position, so "A,E" stores E alone.
        if (c != u'A') stored[c.unicode() - u'B'] = u'1';
    }
    return true;
}

bool is_valid_file_filter(const QString& field) {
    if (field == kFilterUnset) return true;
    // An empty field splits into one empty item and is therefore refused.
    for (const QString& item : field.split(u','))
        if (!item.startsWith(QLatin1String("*."))) return false;
    return true;
}

bool parse_backup_number(const QString& field, int& value) {
    bool ok = false;
    // On failure value becomes 0.
    value = field.trimmed().toInt(&ok);
    return ok;
}

QString filter_error_message(const QString& field) {
    return QStringLiteral("＜ファイル選択＞サブ画面の\"保存されているﾌｧｲﾙﾘｽﾄ\"に表示するファイル限定\r"
                          "の所の下記の入力値はそこに表示している入力規則に反していますので修正して下さい。\r    ") +
           field;
}

}  // namespace t4
