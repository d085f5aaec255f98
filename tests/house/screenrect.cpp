#include "screenrect.h"

#include <QRegularExpression>

namespace house {

QStringList screenStandIns(const std::vector<SourceFile>& files) {
    // A screen's geometry (or one of its sizes) with a made-up one behind the ':' of a conditional.
    static const QRegularExpression fallback(
        QStringLiteral(R"((?:availableGeometry|->geometry)\(\)(?:\.\w+\(\))?(?:\s*[-+]\s*\d+)?\s*:\s*(?:QRect|\d))"));
    // A rectangle at the origin as large as a screen (640 x 480 and up).
    static const QRegularExpression screenRect(
        QStringLiteral(R"(QRect(?:\s+\w+)?\s*[({]\s*0\s*,\s*0\s*,\s*(\d+)\s*,\s*(\d+)\s*[)}])"));
    QStringList out;
    for (const SourceFile& f : files) {
        const QStringList lines = f.text.split(u'\n');
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QString& line = lines[i];
            const QString code = line.trimmed();
            if (code.startsWith(QStringLiteral("//"))) continue;
            bool found = fallback.match(line).hasMatch();
            for (auto m = screenRect.globalMatch(line); m.hasNext() && !found;) {
                const auto r = m.next();
                found = r.captured(1).toInt() >= 640 && r.captured(2).toInt() >= 480;
            }
            if (found) out << QStringLiteral("%1:%2: %3").arg(f.path).arg(i + 1).arg(code);
        }
    }
    return out;
}

}  // namespace house
