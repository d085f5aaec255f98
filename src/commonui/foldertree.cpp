#include "commonui/foldertree.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QStandardPaths>
#include <QTimer>
#include <QTreeView>

namespace t4 {

QString default_picker_folder() {
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (!pictures.isEmpty() && QFileInfo(pictures).isDir()) return pictures;
    return QDir::homePath();
}

bool select_folder_in_tree(QTreeView* tree, QFileSystemModel* model, const QString& folder) {
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) return false;
    const QString path = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    auto show = [tree, model, path] {
        const QModelIndex i = model->index(path);
        if (!i.isValid()) return;
        for (QModelIndex p = i.parent(); p.isValid(); p = p.parent()) tree->expand(p);
        tree->setCurrentIndex(i);
        tree->scrollTo(i, QAbstractItemView::PositionAtCenter);
    };
    show();
    // Rows arrive while the model reads each folder of the path: show the folder again then.
    // One watcher per tree; it ends after a few seconds.
    const QString name = QStringLiteral("folderTreeWatcher");
    delete tree->findChild<QObject*>(name, Qt::FindDirectChildrenOnly);
    auto* watcher = new QObject(tree);
    watcher->setObjectName(name);
    const QString parent = QFileInfo(path).absolutePath();
    QObject::connect(model, &QFileSystemModel::directoryLoaded, watcher, [path, parent, show, watcher](const QString& loaded) {
        const QString dir = QDir::cleanPath(loaded);
        const bool onPath = path == dir || path.startsWith(dir.endsWith(QLatin1Char('/')) ? dir : dir + QLatin1Char('/'));
        if (!onPath) return;
        show();
        if (dir == parent || dir == path) watcher->deleteLater();  // the folder's own row is there now
    });
    QTimer::singleShot(5000, watcher, [watcher] { watcher->deleteLater(); });
    return true;
}

}  // namespace t4
