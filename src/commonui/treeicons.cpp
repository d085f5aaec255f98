/*
 * Builds tree node icons with a normal and a selected picture from numbered PNG files. The
 * pictures are loaded together on first use into a cache that later calls share.
 */
#include "commonui/treeicons.h"

#include "common/paths.h"

#include <QPixmap>
#include <array>

namespace t4 {

namespace {

struct Pictures {
    QString folder;
    std::array<QPixmap, kTreeIconCount> pixmaps;
};

const QPixmap& picture(int index) {
    static Pictures cache;
    static const QPixmap none;
    if (index < 0 || index >= kTreeIconCount) return none;
    const QString folder = exefolder + QStringLiteral("/treeicons");
    // The cached folder name starts empty, so the first valid request loads; later ones reload
    // only when exefolder has changed.
    if (cache.folder != folder) {
        cache.folder = folder;
        for (int i = 0; i < kTreeIconCount; ++i)
            cache.pixmaps[size_t(i)] = QPixmap(folder + QStringLiteral("/%1.png").arg(i, 2, 10, QLatin1Char('0')));
    }
    return cache.pixmaps[size_t(index)];
}

}  // namespace

QIcon tree_node_icon(int image, int selected) {
    const QPixmap& normal = picture(image);
    if (normal.isNull()) return {};
    QIcon icon;
    icon.addPixmap(normal, QIcon::Normal);
    const QPixmap& chosen = picture(selected);
    icon.addPixmap(chosen.isNull() ? normal : chosen, QIcon::Selected);
    return icon;
}

}  // namespace t4
