/*
 * Joins, normalises, looks up and judges paths and names. The case-insensitive lookup turns
 * separators to "/" first, then walks down from the root or the current folder, building the real
 * path one component at a time with joinPath.
 */
#include "platform/pathutil.h"

#include <QDir>
#include <QFileInfo>

namespace plat {

QString findPathCaseInsensitive(const QString& path) {
    if (path.isEmpty()) return QString();
    if (QFileInfo::exists(path)) return path;
    const QString p = toInternalPath(path);
    const bool absolute = p.startsWith(QLatin1Char('/'));
    const QStringList parts = p.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString cur = absolute ? QStringLiteral("/") : QStringLiteral(".");
    for (const QString& part : parts) {
        const QString direct = joinPath(cur, part);
        if (QFileInfo::exists(direct)) {
            cur = direct;
            continue;
        }
        // The folder is listed only when the component does not exist as written, so an exact
        // match wins over one differing in case.
        const QStringList entries =
            QDir(cur).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        QString match;
        for (const QString& e : entries)
            if (e.compare(part, Qt::CaseInsensitive) == 0) {
                match = e;
                break;
            }
        if (match.isEmpty()) return QString();
        cur = joinPath(cur, match);
    }
    // Takes off the "." the walk began with, so a relative path comes back relative: "./Foo/x"
    // becomes "Foo/x".
    if (!absolute && cur.startsWith(QLatin1String("./"))) cur = cur.mid(2);
    return cur;
}

bool liesInside(const QString& path, const QString& folder) {
    const QString target = QFileInfo(path).canonicalFilePath();
    const QString root = QFileInfo(folder).canonicalFilePath();
    if (target.isEmpty() || root.isEmpty()) return false;
    // The separator is added before comparing, so that "/a/bc" does not count as inside "/a/b";
    // the root folder already ends in one.
    return target == root || target.startsWith(root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/'));
}

QString joinPath(const QString& folder, const QString& name) {
    if (folder.isEmpty()) return name;
    // Leading slashes of the name go, so even an absolute name lands below the folder.
    QString n = name;
    while (n.startsWith(QLatin1Char('/'))) n.remove(0, 1);
    return folder.endsWith(QLatin1Char('/')) ? folder + n : folder + QLatin1Char('/') + n;
}

QString toInternalPath(const QString& path) {
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return p;
}

NameFault nameFault(const QString& name, bool windowsChars) {
    if (name.isEmpty()) return NameFault::empty;
    if (name == QLatin1String(".") || name == QLatin1String("..")) return NameFault::dots;
    static const QString windows = QStringLiteral("*?\"<>|");
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.unicode() < 0x20 ||
            c.unicode() == 0x7f)
            return NameFault::character;
        if (windowsChars && windows.contains(c)) return NameFault::character;
    }
    return NameFault::none;
}

}  // namespace plat
