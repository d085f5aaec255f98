#include "platformui/filedialogcolumns.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <memory>

namespace plat {

namespace {

constexpr int kNameColumn = 0;
constexpr char kColumnsFitted[] = "columnsFitted";

// The widest cell of a column among the rows shown, as the view's delegate lays it out (the text
// with its margins; a pixel more for texts as wide to the pixel, the layout counting its
// fractions), and its header.
int widestOf(const QTreeView* view, int column) {
    const QFontMetrics fm(view->font());
    const QAbstractItemModel* m = view->model();
    const QModelIndex root = view->rootIndex();
    QModelIndex widestCell;
    int widestText = -1;
    for (int r = 0, n = std::min(m->rowCount(root), 5000); r < n; ++r) {
        const QModelIndex cell = m->index(r, column, root);
        if (const int w = fm.horizontalAdvance(cell.data().toString()); w > widestText) {
            widestText = w;
            widestCell = cell;
        }
    }
    const int header = view->header()->sectionSizeHint(column);
    return widestCell.isValid() ? std::max(header, view->sizeHintForIndex(widestCell).width() + 1) : header;
}

// Qt sizes the columns for English texts ("128.88 GB", "mp3Folder", "10/29/81 02:02PM"): a size in
// KiB, a Japanese type or a date with its time would be cut in the middle.
void fit(QTreeView* view) {
    QHeaderView* header = view->header();
    for (int c = 0; c < header->count(); ++c)
        if (c != kNameColumn && !header->isSectionHidden(c)) header->resizeSection(c, widestOf(view, c));
}

}  // namespace

void fit_file_dialog_columns(QFileDialog* dialog) {
    if (!dialog || dialog->property(kColumnsFitted).toBool()) return;
    auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
    QAbstractItemModel* model = view ? view->model() : nullptr;
    if (!model || view->header()->count() <= kNameColumn + 1) return;
    dialog->setProperty(kColumnsFitted, true);
    QHeaderView* header = view->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(kNameColumn, QHeaderView::Stretch);
    fit(view);
    // The rows come as the folder is read, their sizes and types a little later: fitted once
    // after each batch.
    auto pending = std::make_shared<bool>(false);
    auto later = [view, pending] {
        if (*pending) return;
        *pending = true;
        QTimer::singleShot(0, view, [view, pending] {
            *pending = false;
            fit(view);
        });
    };
    QObject::connect(model, &QAbstractItemModel::rowsInserted, view, later);
    QObject::connect(model, &QAbstractItemModel::dataChanged, view, later);
    QObject::connect(model, &QAbstractItemModel::layoutChanged, view, later);
    QObject::connect(model, &QAbstractItemModel::modelReset, view, later);
    QObject::connect(dialog, &QFileDialog::directoryEntered, view, later);
    if (auto* files = dialog->findChild<QFileSystemModel*>())
        QObject::connect(files, &QFileSystemModel::directoryLoaded, view, later);
}

}  // namespace plat
