#include "elementdialogs/palettewindow.h"

#include "pageengine/message.h"
#include "platformui/screenfit.h"

#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace edlg {

void show_palette_beside(QDialog* palette, QWidget* owner) {
    palette->show();
    if (owner) {
        // Right of the owner, or left of it when the screen ends first; always inside the screen.
        const QRect o = owner->frameGeometry();
        const int width = palette->frameGeometry().width();
        const QScreen* s = owner->screen() ? owner->screen() : QGuiApplication::primaryScreen();
        const QRect area = s ? s->availableGeometry() : QRect();
        int left = o.right() + 4;
        if (!area.isEmpty() && left + width - 1 > area.right() && o.left() - 4 - width >= area.left()) left = o.left() - 4 - width;
        palette->move(left, o.top());
        plat::keep_inside_screen(palette);
    }
    palette->raise();
    palette->activateWindow();
}

PaletteTopRow make_palette_top_row(QDialog* palette, const QString& what) {
    PaletteTopRow row;
    row.layout = new QHBoxLayout;
    auto* modes = new QGroupBox(QStringLiteral("モード"), palette);
    auto* mh = new QHBoxLayout(modes);
    row.select = new QRadioButton(what + QStringLiteral("選択"), modes);
    row.edit = new QRadioButton(what + QStringLiteral("編集"), modes);
    mh->addWidget(row.select);
    mh->addWidget(row.edit);
    row.layout->addWidget(modes);
    row.add = new QPushButton(what + QStringLiteral("追加"), palette);
    row.remove = new QPushButton(what + QStringLiteral("削除"), palette);
    row.help = new QPushButton(QStringLiteral("ヘルプ"), palette);
    row.layout->addWidget(row.add);
    row.layout->addWidget(row.remove);
    row.layout->addWidget(row.help);
    return row;
}

void PaletteGrid::keyPressEvent(QKeyEvent* e) {
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && state() != EditingState) {
        if (enterPressed && currentRow() >= 0) enterPressed(currentRow(), currentColumn());
        return;
    }
    QTableWidget::keyPressEvent(e);
}

void PaletteGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    // The item delegate ends an edit with SubmitModelCache only on Enter, after committing the text.
    const int row = currentRow();
    const int column = currentColumn();
    QTableWidget::closeEditor(editor, hint);
    if (hint == QAbstractItemDelegate::SubmitModelCache && enterPressed && row >= 0) enterPressed(row, column);
}

PaletteReturn::PaletteReturn(QDialog* palette, QTableWidget* grid, std::function<void()> editMode)
    : returnTimer(new QTimer(palette)), returnTimer2(new QTimer(palette)), grid_(grid), editMode_(std::move(editMode)) {
    returnTimer->setSingleShot(true);
    returnTimer->setInterval(100);
    returnTimer2->setSingleShot(true);
    returnTimer2->setInterval(100);
    QObject::connect(returnTimer, &QTimer::timeout, palette, [this] {
        if (editMode_) editMode_();
        if (row_ < grid_->rowCount() && column_ < grid_->columnCount()) {
            grid_->setCurrentCell(row_, column_);
            if (QTableWidgetItem* it = grid_->item(row_, column_)) grid_->editItem(it);
        }
        pending_ = false;
        ignoring_ = true;
        returnTimer2->start();
    });
    QObject::connect(returnTimer2, &QTimer::timeout, palette, [this] { ignoring_ = false; });
}

void PaletteReturn::refuse(int row, int column, const QString& message) {
    row_ = row;
    column_ = column;
    pending_ = true;
    returnTimer->stop();
    pe::showMessage(message);
    returnTimer->start();
}

void PaletteReturn::back(int row, int column) {
    row_ = row;
    column_ = column;
    pending_ = true;
    returnTimer->start();
}

}  // namespace edlg
