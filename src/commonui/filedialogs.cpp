#include "commonui/filedialogs.h"

#include "platformui/filedialogcolumns.h"
#include "platformui/screenfit.h"
#include "platformui/windowplace.h"

#include <QDateTime>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLayout>
#include <QLocale>
#include <QScrollBar>
#include <QSplitter>
#include <QTreeView>

#include <algorithm>

namespace t4 {

namespace {

enum Column { name, size, type, date };

// Width of a column's widest text among the rows the view holds, with the cell's margins.
int textWidth(QTreeView* view, int column, const QString& least) {
    const QFontMetrics fm(view->font());
    int widest = fm.horizontalAdvance(least);
    const QAbstractItemModel* m = view->model();
    const QModelIndex root = view->rootIndex();
    for (int r = 0, n = std::min(m->rowCount(root), 2000); r < n; ++r)
        widest = std::max(widest, fm.horizontalAdvance(m->index(r, column, root).data().toString()));
    return widest + 3 * fm.averageCharWidth();
}

// The dialog wide enough for the type and date columns' Japanese texts (a type as long as
// "平文テキストドキュメント", a date with its time) and a name of some twenty Japanese characters
// beside them, within the screen; the columns then take their widest texts of the folder shown
// (plat::fit_file_dialog_columns) and the name what is left.
void fitColumns(QFileDialog& dlg) {
    auto* view = dlg.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!view || !view->model() || view->header()->count() <= date) return;
    QHeaderView* header = view->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(name, QHeaderView::Stretch);
    const QString longType = QStringLiteral("平文テキストドキュメント");
    const QString longDate = QLocale::system().toString(QDateTime(QDate(2026, 12, 28), QTime(23, 58)), QLocale::ShortFormat);
    // Qt's widths of a new dialog, not those an earlier one left in Qt's settings: the dialog is
    // as wide whatever the columns were fitted to before.
    const QFontMetrics fm(dlg.font());
    const int sizeWidth = fm.horizontalAdvance(QStringLiteral("128.88 GB"));
    const int typeWidth = std::max(fm.horizontalAdvance(QStringLiteral("mp3Folder")), textWidth(view, type, longType));
    const int dateWidth = std::max(fm.horizontalAdvance(QStringLiteral("10/29/81 02:02PM")), textWidth(view, date, longDate));
    // The view beside the side bar, between the dialog's margins.
    auto* sidebar = dlg.findChild<QWidget*>(QStringLiteral("sidebar"));
    auto* splitter = dlg.findChild<QSplitter*>(QStringLiteral("splitter"));
    if (sidebar && splitter && dlg.layout()) {
        const int columns = QFontMetrics(view->font()).horizontalAdvance(QString(20, QChar(0x3042))) +
                            sizeWidth + typeWidth + dateWidth;
        const QMargins margins = dlg.layout()->contentsMargins();
        const int wanted = margins.left() + sidebar->sizeHint().width() + splitter->handleWidth() + columns +
                           view->verticalScrollBar()->sizeHint().width() + 2 * view->frameWidth() + margins.right();
        const int most = std::max(dlg.width(), plat::work_area().width() * 9 / 10);
        dlg.resize(std::clamp(wanted, dlg.width(), most), dlg.height());
    }
    plat::fit_file_dialog_columns(&dlg);
}

}  // namespace

void place_file_dialog(QFileDialog& dlg) {
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    // At the size it shows with, framed as the window system frames the program's dialogs.
    dlg.adjustSize();
    fitColumns(dlg);
    dlg.winId();
    QWidget* opener = dlg.parentWidget() ? dlg.parentWidget()->window() : nullptr;
    const bool shown = opener && opener->isVisible() && !opener->isMinimized();
    plat::centre_beside_helper(&dlg, shown ? plat::framed(opener) : QRect());
}

namespace {

QString run_dialog(QFileDialog& dlg) {
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return QString();
    return dlg.selectedFiles().first();
}

}  // namespace

QString run_file_dialog(QFileDialog& dlg) {
    place_file_dialog(dlg);
    return run_dialog(dlg);
}

QString open_file_name(QWidget* parent, const QString& caption, const QString& folder, const QString& filter,
                       QFileDialog::Options options) {
    QFileDialog dlg(parent, caption, folder, filter);
    dlg.setOptions(options);
    dlg.setFileMode(QFileDialog::ExistingFile);
    return run_file_dialog(dlg);
}

QString save_file_name(QWidget* parent, const QString& caption, const QString& folder, const QString& filter,
                       QFileDialog::Options options, const QString& name) {
    QFileDialog dlg(parent, caption, folder, filter);
    dlg.setOptions(options);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    if (!name.isEmpty()) dlg.selectFile(name);
    return run_file_dialog(dlg);
}

QString existing_folder(QWidget* parent, const QString& caption, const QString& folder) {
    QFileDialog dlg(parent, caption, folder);
    dlg.setOptions(QFileDialog::ShowDirsOnly);
    dlg.setFileMode(QFileDialog::Directory);
    return run_file_dialog(dlg);
}

std::optional<SideBySide> side_by_side(const QRect& area, const QSize& dialog, int dialogLeast, const QRect& window,
                                       int windowLeast) {
    if (area.isEmpty()) return std::nullopt;
    const int dialogWidth = std::min(dialog.width(), area.width() - windowLeast);
    if (dialogWidth < dialogLeast) return std::nullopt;
    SideBySide s;
    const int dialogHeight = std::min(dialog.height(), area.height());
    s.dialog = QRect(area.left(), area.top() + (area.height() - dialogHeight) / 2, dialogWidth, dialogHeight);
    const int height = std::min(window.height(), area.height());
    const int top = std::clamp(window.top(), area.top(), area.bottom() + 1 - height);
    s.window = QRect(s.dialog.right() + 1, top, area.right() - s.dialog.right(), height);
    return s;
}

QString save_file_name_beside(QWidget* inSight, const QString& caption, const QString& folder, const QString& filter,
                              QFileDialog::Options options) {
    QWidget* window = inSight ? inSight->window() : nullptr;
    QFileDialog dlg(window, caption, folder, filter);
    dlg.setOptions(options);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.adjustSize();
    fitColumns(dlg);
    dlg.winId();
    if (!window || !window->isVisible() || window->isMinimized()) return run_file_dialog(dlg);
    const QMargins dialogFrame = plat::frame_margins(&dlg), windowFrame = plat::frame_margins(window);
    // The window keeps room for what it shows beside `inSight` and a third of the screen for it.
    const QRect area = plat::work_area(window);
    const int around = plat::framed(window).width() - inSight->width();
    const int windowLeast = std::max(window->minimumSizeHint().width() + windowFrame.left() + windowFrame.right(),
                                     around + area.width() / 3);
    const int dialogLeast = dlg.minimumSizeHint().width() + dialogFrame.left() + dialogFrame.right();
    const std::optional<SideBySide> s =
        side_by_side(area, plat::framed(&dlg).size(), dialogLeast, plat::framed(window), windowLeast);
    if (!s) return run_file_dialog(dlg);
    const bool maximized = window->isMaximized();
    const QRect before = window->geometry();
    if (maximized) window->showNormal();
    window->setGeometry(s->window.marginsRemoved(windowFrame));
    dlg.setGeometry(s->dialog.marginsRemoved(dialogFrame));
    const QString chosen = run_dialog(dlg);
    if (maximized)
        window->showMaximized();
    else
        window->setGeometry(before);
    return chosen;
}

}  // namespace t4
