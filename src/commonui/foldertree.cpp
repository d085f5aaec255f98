#include "commonui/foldertree.h"

#include "commonui/foldermodel.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTimer>
#include <QTreeView>

namespace t4 {

namespace {

// Keeps a tree's folder chosen and in view until the user takes the tree over: a scroll, a press,
// a wheel turn or a key in it, another folder chosen, or a few seconds gone by. The view takes its
// last size only once its window is framed: the folder is shown again then.
class FolderFollower : public QObject {
public:
    static constexpr const char* kName = "folderTreeFollower";

    FolderFollower(QTreeView* tree, FolderTreeModel* model, QString path)
        : QObject(tree), tree_(tree), model_(model), path_(std::move(path)) {
        setObjectName(QString::fromLatin1(kName));
        auto again = [this] { QTimer::singleShot(0, this, [this] { show(); }); };
        connect(model, &QAbstractItemModel::layoutChanged, this, again);
        connect(model, &QAbstractItemModel::rowsInserted, this, again);
        connect(tree->verticalScrollBar(), &QAbstractSlider::actionTriggered, this, [this] { stop(); });
        if (tree->selectionModel())
            connect(tree->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& now) {
                if (now.isValid() && now != model_->index(path_)) stop();
            });
        tree->viewport()->installEventFilter(this);
        tree->installEventFilter(this);
        QTimer::singleShot(5000, this, [this] { stop(); });
        show();
    }

    // Shows nothing more (a show already queued included) and goes.
    void stop() {
        stopped_ = true;
        setObjectName(QString());
        deleteLater();
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::Wheel:
        case QEvent::KeyPress:
            stop();
            break;
        case QEvent::Resize:
        case QEvent::Show:
            if (o == tree_->viewport() || o == tree_) QTimer::singleShot(0, this, [this] { show(); });
            break;
        default:
            break;
        }
        return false;
    }

private:
    void show() {
        if (stopped_) return;
        const QModelIndex i = model_->index(path_);
        if (!i.isValid()) return;
        for (QModelIndex p = i.parent(); p.isValid(); p = p.parent())
            if (!tree_->isExpanded(p)) tree_->expand(p);
        if (tree_->currentIndex() != i) tree_->setCurrentIndex(i);
        tree_->scrollTo(i, QAbstractItemView::PositionAtCenter);
    }

    QTreeView* tree_;
    FolderTreeModel* model_;
    QString path_;
    bool stopped_ = false;
};

}  // namespace

QString default_picker_folder() {
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (!pictures.isEmpty() && QFileInfo(pictures).isDir()) return pictures;
    return QDir::homePath();
}

bool select_folder_in_tree(QTreeView* tree, FolderTreeModel* model, const QString& folder) {
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) return false;
    const QString path = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    // One follower per tree: the folder chosen last is the one kept in view.
    if (auto* before = static_cast<FolderFollower*>(
            tree->findChild<QObject*>(QString::fromLatin1(FolderFollower::kName), Qt::FindDirectChildrenOnly)))
        before->stop();
    // The folder the user has just chosen in a tree on the screen stays where it is, under the
    // pointer, for the second click of a double click.
    const QModelIndex i = model->index(path);
    if (tree->isVisible() && i.isValid() && tree->currentIndex() == i &&
        tree->viewport()->rect().contains(tree->visualRect(i)))
        return true;
    new FolderFollower(tree, model, path);
    return true;
}

void on_folder_chosen(QTreeView* tree, QObject* context, std::function<void(const QModelIndex&)> chosen) {
    QObject::connect(tree, &QTreeView::clicked, context, chosen);
    QObject::connect(tree->selectionModel(), &QItemSelectionModel::currentChanged, context,
                     [tree, chosen](const QModelIndex& now) {
                         if (tree->hasFocus() && now.isValid()) chosen(now);
                     });
}

}  // namespace t4
